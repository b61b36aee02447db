/*
 * Converts and checks the texts of the calculator's special pages without touching a widget. The
 * number-system fields go through a table of fixed-base converters that end in one checked 64-bit
 * routine, and the barcode entry point picks a check-digit function by type and turns its refusal
 * into an error flag or text. The angle functions share one strict reader and one formatter, so
 * text that is no number and results that are not finite both come back as nullopt. The key filter
 * decides on a single character before it reaches a field. No function keeps state between calls.
 */
#include "calculator/Spezialseiten.h"

#include "calculator/Zahlentext.h"
#include "common/Mil_VAR.h"

#include <cmath>

namespace {
const QString kZiffern = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// Reads the digits from the left, multiplying by von and adding, then writes the value by repeated
// division by nach. "1F" from 16 to 10: 1, then 1 * 16 + 15 = 31, which gives the digits 1 and 3,
// prepended to "31". Lower-case digits are accepted; a sign or a blank is not in kZiffern and
// gives nullopt.
std::optional<QString> BaseNConvert(int von, int nach, const QString& zahl) {
  if (von < 2 || nach < 2 || von > 36 || nach > 36) return std::nullopt;
  qint64 wert = 0;
  for (QChar c : zahl.toUpper()) {
    const qsizetype ziffer = kZiffern.indexOf(c);
    if (ziffer < 0 || ziffer >= von) return std::nullopt;
    // The builtins return true on overflow and leave a wrapped value in wert, so the function has
    // to leave before that value is used.
    if (__builtin_mul_overflow(wert, qint64(von), &wert) || __builtin_add_overflow(wert, qint64(ziffer), &wert))
      return std::nullopt;
  }
  QString text;
  while (wert > 0) {
    text.prepend(kZiffern[int(wert % nach)]);
    wert /= nach;
  }
  return text;
}

QString GebeKalenderwocheUndTag(const QDate& datum, QString* tagImJahr) {
  if (!datum.isValid()) {
    if (tagImJahr) tagImJahr->clear();
    return {};
  }
  if (tagImJahr) *tagImJahr = QString::number(datum.dayOfYear());
  // The week can belong to the neighbouring year: 1 January 2021 gives "53" with day of the year
  // "1".
  return QStringLiteral("%1").arg(datum.weekNumber(), 2, 10, QLatin1Char('0'));
}

// A character's value is its place in the alphabet. "AB" gives 10 + 11 = 21, which is L. Lower
// case is refused, and an empty code would give 0.
std::optional<QChar> Code39Pruefzeichen(const QString& code) {
  static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
  int summe = 0;
  for (QChar c : code) {
    const qsizetype wert = alphabet.indexOf(c);
    if (wert < 0) return std::nullopt;
    summe += int(wert);
  }
  // The alphabet has exactly 43 characters, so the remainder is a valid index.
  return alphabet[summe % 43];
}

// Weighs from the right, so the last digit counts three times whatever the length. "123": 3 * (3 +
// 1) + 2 = 14, check digit 6.
std::optional<int> Interleaved25Pruefziffer(const QString& ziffern) {
  int ungerade = 0, gerade = 0;
  for (qsizetype i = 0; i < ziffern.size(); ++i) {
    const QChar c = ziffern[ziffern.size() - 1 - i];
    if (c < u'0' || c > u'9') return std::nullopt;
    (i % 2 == 0 ? ungerade : gerade) += c.unicode() - u'0';
  }
  // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
  return (10 - (3 * ungerade + gerade) % 10) % 10;
}

ZahlFelder WandleZahlensystem(ZahlFeld geaendert, const QString& text) {
  using Wandler = std::optional<QString> (*)(const QString&);
  // Per changed field: what decimal, hex, base 2 and octal get (nullptr: the field itself).
  static const Wandler tabelle[4][4] = {
      {nullptr, DezZuHex, DezZuBin, DezZuOkt},
      {HexZuDez, nullptr, HexZuBin, HexZuOkt},
      {BinZuDez, BinZuHex, nullptr, BinZuOkt},
      {OktZuDez, OktZuHex, OktZuBin, nullptr},
  };
  // The enum value picks the row, so the order of ZahlFeld, of the rows and columns and of the
  // members of ZahlFelder must stay the same.
  const auto& zeile = tabelle[int(geaendert)];
  QString felder[4];
  felder[int(geaendert)] = text;
  for (int i = 0; i < 4; ++i) {
    if (!zeile[i]) continue;
    const std::optional<QString> wert = zeile[i](text);
    // One failure also clears the columns filled before it, so the page shows no half-converted
    // set. The typed field has a nullptr entry and is left alone.
    if (!wert) {
      for (int k = 0; k < 4; ++k)
        if (zeile[k]) felder[k].clear();
      break;
    }
    felder[i] = *wert;
  }
  return {felder[0], felder[1], felder[2], felder[3]};
}

QString Wochentag(const QDate& datum) {
  static const char* const namen[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  if (!datum.isValid()) return {};
  // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to index 0.
  return QString::fromLatin1(namen[datum.dayOfWeek() % 7]);
}

qint64 TageBisHeute(const QDate& datum, const QDate& heute) { return datum.daysTo(heute); }

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source.
const QString kCode39Fehler =
    QStringLiteral("Ungültiger Barcode (nur 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+% erlaubt) ! ");

BarcodeErgebnis BerechneBarcode(BarcodeTyp typ, const QString& eingabe) {
  BarcodeErgebnis e;
  if (eingabe.isEmpty()) return e;
  const auto nurZiffern = [&] {
    for (QChar c : eingabe)
      if (c < u'0' || c > u'9') return false;
    return true;
  };
  switch (typ) {
    case BarcodeTyp::Code39: {
      const std::optional<QChar> c = Code39Pruefzeichen(eingabe);
      if (!c) {
        e.code39Fehler = true;
        return e;
      }
      // A blank would be invisible in its field, so a word stands for it there; the full code gets
      // the real blank.
      e.pruefzeichen = *c == u' ' ? QStringLiteral("LEHRZ.") : QString(*c);
      e.mitPruefzeichen = eingabe + *c;
      return e;
    }
    case BarcodeTyp::Interleaved25: {
      const std::optional<int> z = Interleaved25Pruefziffer(eingabe);
      if (!z) {
        e.mitPruefzeichen = QStringLiteral("Ungültiger Barcode (nur Zahlen)!");
        return e;
      }
      e.pruefzeichen = QString::number(*z);
      e.mitPruefzeichen = eingabe + e.pruefzeichen;
      return e;
    }
    case BarcodeTyp::EAN:
      if (!nurZiffern()) {
        e.mitPruefzeichen = QStringLiteral("Ungültiger Barcode (nur Zahlen)!");
      } else if (eingabe.size() == 7 || eingabe.size() == 12) {
        // The appended 0 fills the place of the check digit and brings the text to 8 or 13 digits,
        // the two EAN lengths.
        EANPruefziffer(eingabe + u'0', e.pruefzeichen);
        e.mitPruefzeichen = eingabe + e.pruefzeichen;
      } else {
        e.mitPruefzeichen = QStringLiteral("Ungültiger Barcode!");
      }
      return e;
  }
  return e;
}

namespace {
constexpr double kGradZuBogen = 0.017453292519943295;
constexpr double kBogenZuGrad = 57.29577951308232;

std::optional<double> realZahl(const QString& text) {
  bool ok = false;
  const double wert = LiesZahlStreng(text, &ok);
  return ok ? std::optional<double>(wert) : std::nullopt;
}

std::optional<QString> sechsStellen(double wert) {
  if (!std::isfinite(wert)) return std::nullopt;
  return FesteZahl(wert, 8, 6);
}
}  // namespace

std::optional<QString> WinkelZuBogenmass(const QString& grad) {
  const std::optional<double> w = realZahl(grad);
  return w ? sechsStellen(*w * kGradZuBogen) : std::nullopt;
}

std::optional<QString> BogenmassZuWinkel(const QString& bogen) {
  const std::optional<double> w = realZahl(bogen);
  return w ? sechsStellen(*w * kBogenZuGrad) : std::nullopt;
}

// Gives all three values or none. At 90 degrees x is only close to pi / 2, so the tangent is huge
// but finite and passes the check.
std::optional<WinkelWerte> WinkelFunktionen(const QString& grad) {
  const std::optional<double> w = realZahl(grad);
  if (!w) return std::nullopt;
  const double x = *w * kGradZuBogen;
  const auto s = sechsStellen(std::sin(x)), c = sechsStellen(std::cos(x)), t = sechsStellen(std::tan(x));
  if (!s || !c || !t) return std::nullopt;
  return WinkelWerte{*s, *c, *t};
}

FilterTaste PruefeFilterTaste(TastenFilter filter, QChar taste) {
  const char16_t c = taste.unicode();
  // Control characters are settled before the filter's own set, so the editing keys work in each
  // kind of field.
  if (c == u'\r' || c == 27) return {FilterTaste::Schlucken, {}};
  // Ctrl+C, Backspace, Ctrl+V, Ctrl+X, Ctrl+Z
  if (c == 3 || c == 8 || c == 22 || c == 24 || c == 26) return {FilterTaste::Annehmen, taste};
  const bool ziffer = c >= u'0' && c <= u'9';
  bool gut = false;
  switch (filter) {
    case TastenFilter::GanzeZahl: gut = ziffer || c == u'-'; break;
    case TastenFilter::HexZahl:
      gut = ziffer || c == u'-' || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
      break;
    case TastenFilter::BinZahl: gut = c == u'0' || c == u'1'; break;
    case TastenFilter::RealZahl:
      if (c == u',') return {FilterTaste::Annehmen, QChar(u'.')};
      gut = ziffer || c == u'-' || c == u'.';
      break;
  }
  return gut ? FilterTaste{FilterTaste::Annehmen, taste} : FilterTaste{FilterTaste::Piepen, {}};
}
