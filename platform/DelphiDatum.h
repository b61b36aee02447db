#pragma once
// Date and time texts as the program has always written them: the format
// patterns of its logs and name templates ("dd.mm.yyyy  hh:nn:ss"), with '.' as
// date separator and German day and month names.
#include <QDateTime>
#include <QString>

#include <ctime>

// Pattern letters: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after
// an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm, a/p, ampm,
// "/" and ":" as the date and time separators, '...' and "..." as literals.
QString FormatDateTime(const QString& format, const QDateTime& zeit);

// "dd.mm.yyyy hh:nn:ss" of a file time (seconds since 1970) in local time, or
// the date alone; empty when the system cannot convert it. For lists of many
// files: a QDateTime's local conversion asks the system for its zone file on
// every call.
QString DatumZeitText(qint64 sekunden, bool datumAllein = false);
// The same of a time already broken down into local time.
QString DatumZeitText(const struct tm& lokal, bool datumAllein = false);

// Reads "d.m.yyyy" (two-digit years within 50 years of now); false when invalid.
bool TextZuDatum(const QString& text, QDate& datum);
// Reads a date with an optional time "h:n[:s]"; false when invalid.
bool TextZuDatumZeit(const QString& text, QDateTime& zeit);

extern const char* const kKurzeTagNamen[7];   // Sunday first, as the date routines count
extern const char* const kLangeTagNamen[7];
extern const char* const kKurzeMonatsNamen[12];
extern const char* const kLangeMonatsNamen[12];
