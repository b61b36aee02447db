#pragma once
// Renumbering the block numbers of a range of program lines after a number
// format such as "N XXX ": letter, prefix, digit field, suffix.
#include <QString>
#include <QStringList>
#include <QStringView>

struct TNummerFormat {
  QChar Buchstabe;     // L: the first character of the format
  QString Praefix;     // P: the format before the first "X"
  int Breite = 0;      // W: the digit field, numbers right-aligned in it
  QString Suffix;      // S: the format after the digit field
  bool LeerAmEnde = false;  // B: the format ends with a blank
};

// Reads a format; a format without "X" has no digit field: the number follows the whole format.
TNummerFormat LeseNummerFormat(const QString& format);

// The editor's text split at CR LF, CR or LF.
QStringList TeileInZeilen(const QString& text);
// Calls zeile(QStringView) for each of those lines, without a list of them:
// empty lines count, a break at the very end adds no empty line.
template <class F>
void FuerJedeZeile(QStringView text, F&& zeile) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    zeile(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) zeile(text.mid(start));
}

// Proposals for the range (1-based): the first / last line beginning with the
// letter, else the first / last line.
int VorschlagBeginnZeile(const QStringList& zeilen, QChar buchstabe);
int VorschlagEndeZeile(const QStringList& zeilen, QChar buchstabe);
// A line number from the dialog held to 1 .. count (count 0 gives 0).
int BegrenzeZeile(int zeile, int anzahl);

// The number on the line before the range, or 0.
int StartNummer(const QStringList& zeilen, int beginnZeile, QChar buchstabe);

// Renumbers lines beginnZeile..endeZeile (1-based) in place. Returns 0, or the
// number of the line whose number left the integer range; lines before it keep
// their new numbers, it and the rest stay as they were.
int Nummeriere(QStringList& zeilen, const TNummerFormat& format, int beginnZeile, int endeZeile, int schritt,
               bool alle, int startNummer);
