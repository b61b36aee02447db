#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The integer written in base von, rewritten in base nach (2..36), in checked
// signed 64-bit arithmetic. Empty on a bad base, an invalid digit or overflow;
// 0 and the empty text give the empty text.
std::optional<QString> BaseNConvert(int von, int nach, const QString& zahl);

// ISO calendar week as two digits and the day of the year; both empty for no date.
QString GebeKalenderwocheUndTag(const QDate& datum, QString* tagImJahr);

// Code 39 check character (mod 43); nullopt on a character outside its alphabet.
std::optional<QChar> Code39Pruefzeichen(const QString& code);
// Interleaved 2 of 5 check digit (3 x odd + even positions from the right); nullopt on a non-digit.
std::optional<int> Interleaved25Pruefziffer(const QString& ziffern);
// EAN check digit over the digits with a placeholder at the check position.
int EANPruefziffer(const QString& ziffernMitPlatzhalter);
