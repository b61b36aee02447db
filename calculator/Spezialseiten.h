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

// The twelve fixed-base forms of the number-system page.
inline std::optional<QString> BinZuHex(const QString& z) { return BaseNConvert(2, 16, z); }
inline std::optional<QString> BinZuDez(const QString& z) { return BaseNConvert(2, 10, z); }
inline std::optional<QString> BinZuOkt(const QString& z) { return BaseNConvert(2, 8, z); }
inline std::optional<QString> OktZuHex(const QString& z) { return BaseNConvert(8, 16, z); }
inline std::optional<QString> OktZuDez(const QString& z) { return BaseNConvert(8, 10, z); }
inline std::optional<QString> OktZuBin(const QString& z) { return BaseNConvert(8, 2, z); }
inline std::optional<QString> DezZuHex(const QString& z) { return BaseNConvert(10, 16, z); }
inline std::optional<QString> DezZuOkt(const QString& z) { return BaseNConvert(10, 8, z); }
inline std::optional<QString> DezZuBin(const QString& z) { return BaseNConvert(10, 2, z); }
inline std::optional<QString> HexZuDez(const QString& z) { return BaseNConvert(16, 10, z); }
inline std::optional<QString> HexZuOkt(const QString& z) { return BaseNConvert(16, 8, z); }
inline std::optional<QString> HexZuBin(const QString& z) { return BaseNConvert(16, 2, z); }

// The four number fields, in the order of their edits: decimal, hex, base 2, octal.
enum class ZahlFeld { Dez, Hex, Bin, Okt };
struct ZahlFelder {
  QString dez, hex, bin, okt;
};
// The other three fields from the one the user changed (kept as typed); all three
// empty when the text is no number of that base.
ZahlFelder WandleZahlensystem(ZahlFeld geaendert, const QString& text);

// "Sonntag" .. "Samstag"; empty for no date.
QString Wochentag(const QDate& datum);
// Whole days from the date to today, negative for future dates.
qint64 TageBisHeute(const QDate& datum, const QDate& heute);

enum class BarcodeTyp { Code39, Interleaved25, EAN };
struct BarcodeErgebnis {
  QString pruefzeichen;   // Edit3
  QString mitPruefzeichen;  // Edit4: the code with its check character, or an error text
  bool code39Fehler = false;  // a character outside the Code 39 alphabet: the window shows its message
};
BarcodeErgebnis BerechneBarcode(BarcodeTyp typ, const QString& eingabe);
extern const QString kCode39Fehler;

// Degrees and radians, each as "%8.6f"; nullopt when the text is no number.
std::optional<QString> WinkelZuBogenmass(const QString& grad);
std::optional<QString> BogenmassZuWinkel(const QString& bogen);
struct WinkelWerte {
  QString sinus, cosinus, tangens;
};
std::optional<WinkelWerte> WinkelFunktionen(const QString& grad);

// The key filters of the number fields. Enter and Esc are swallowed silently,
// other keys outside the set with a beep.
enum class TastenFilter { GanzeZahl, HexZahl, BinZahl, RealZahl };
struct FilterTaste {
  enum Art { Annehmen, Schlucken, Piepen } art = Annehmen;
  QChar zeichen;  // the character to take; "," becomes "." for real numbers
};
FilterTaste PruefeFilterTaste(TastenFilter filter, QChar taste);
