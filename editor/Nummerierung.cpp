/*
 * Renumbers program lines held as a list of strings. A format text is first split into letter,
 * prefix, digit field and suffix; the letter then finds the proposed range and the number to go on
 * from, and the renumbering replaces the old numbers in that range. Line numbers are 1-based here,
 * list indexes 0-based.
 */
#include "editor/Nummerierung.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

constexpr int kMaxFormatTeil = 30;  // characters of the digit field and of the suffix
constexpr char16_t kLeer[kMaxFormatTeil + 1] = u"                              ";  // fills the digit field
static_assert(std::char_traits<char16_t>::length(kLeer) == kMaxFormatTeil);

bool istZifferOderLeer(QChar c) { return (c >= u'0' && c <= u'9') || c == u' '; }

}  // namespace

TNummerFormat LeseNummerFormat(const QString& format) {
  TNummerFormat f;
  if (format.isEmpty()) return f;
  f.Buchstabe = format[0];
  f.LeerAmEnde = format.endsWith(u' ');
  const qsizetype x = format.indexOf(u'X');
  if (x < 0) {
    f.Praefix = format;
    return f;
  }
  f.Praefix = format.left(x);
  // From the first X to the last non-blank counts as digit field: "N XXX " gives prefix "N ",
  // width 3 and suffix " ".
  f.Breite = int(format.mid(x, kMaxFormatTeil).trimmed().size());
  f.Suffix = format.mid(x + f.Breite, kMaxFormatTeil);
  return f;
}

QStringList TeileInZeilen(const QString& text) {
  QStringList zeilen;
  FuerJedeZeile(text, [&](QStringView zeile) { zeilen.append(zeile.toString()); });
  return zeilen;
}

int VorschlagBeginnZeile(const QStringList& zeilen, QChar buchstabe) {
  for (int i = 0; i < zeilen.size(); ++i)
    if (zeilen[i].startsWith(buchstabe)) return i + 1;
  return 1;
}

int VorschlagEndeZeile(const QStringList& zeilen, QChar buchstabe) {
  for (int i = int(zeilen.size()) - 1; i >= 0; --i)
    if (zeilen[i].startsWith(buchstabe)) return i + 1;
  return int(zeilen.size());
}

// The upper limit comes last, so a count of 0 wins over the 1; std::clamp would be undefined
// there.
int BegrenzeZeile(int zeile, int anzahl) { return std::min(std::max(zeile, 1), anzahl); }

int StartNummer(const QStringList& zeilen, int beginnZeile, QChar buchstabe) {
  if (beginnZeile < 2 || beginnZeile - 2 >= zeilen.size()) return 0;
  const QString& davor = zeilen[beginnZeile - 2];
  if (!davor.startsWith(buchstabe)) return 0;
  qsizetype e = 1;
  while (e < davor.size() && istZifferOderLeer(davor[e])) ++e;
  bool ok = false;
  // "N 120 G1" gives 120; two numbers with a blank between them, as in "N1 2", do not convert and
  // give 0.
  const int n = davor.mid(1, e - 1).trimmed().toInt(&ok);
  return ok ? n : 0;
}

int Nummeriere(QStringList& zeilen, const TNummerFormat& format, int beginnZeile, int endeZeile, int schritt,
               bool alle, int startNummer) {
  qint64 nummer = startNummer;
  const auto naechste = [&]() {
    nummer += schritt;
    return nummer >= std::numeric_limits<int>::min() && nummer <= std::numeric_limits<int>::max();
  };
  // The new line in one allocation: a long program has hundreds of thousands of lines.
  const auto neu = [&](QStringView rest) -> QString {
    char ziffern[24];
    const qsizetype n = std::to_chars(ziffern, ziffern + sizeof ziffern, nummer).ptr - ziffern;
    // 15 in "N XXX " gets one blank of filling; a number wider than the field is written whole.
    const QStringView fuellung = QStringView(kLeer).left(std::max<qsizetype>(0, format.Breite - n));
    return format.Praefix + fuellung + QLatin1StringView(ziffern, n) + format.Suffix + rest;
  };
  const int von = std::max(beginnZeile, 1);
  const int bis = std::min(endeZeile, int(zeilen.size()));
  for (int z = von; z <= bis; ++z) {
    QString& zeile = zeilen[z - 1];
    if (!zeile.isEmpty() && zeile[0] == format.Buchstabe) {
      qsizetype e = 1;
      while (e < zeile.size() && istZifferOderLeer(zeile[e])) ++e;
      const bool rLeer = e == 1;
      const bool zahlDirektVorZeichen = !rLeer && zeile[e - 1] != u' ' && e < zeile.size();
      // With a blank at the format's end, "NAME" and "N10G1" stay as they are and use up no
      // number.
      if (format.LeerAmEnde && (rLeer || zahlDirektVorZeichen)) continue;
      if (!naechste()) return z;
      zeile = neu(QStringView(zeile).mid(e));
    } else if (alle) {
      if (!naechste()) return z;
      zeile = neu(zeile);
    }
  }
  return 0;
}
