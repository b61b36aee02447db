/*
 * Turns typed keys, block number formats, function names and search switches into plain values for
 * an editor, with no state kept between calls. Positions handed out count from 1, and a missing
 * result is an empty optional, 0 or an empty string.
 */
#include "editor/Eingabehilfen.h"
#include "common/OhneDateiname.h"

#include "common/Mil_VAR.h"

namespace {
// Widest number field of a block number format.
constexpr int kMaxNummernBreite = 30;
}

// Upper-casing comes first, so with Grossschreibung a typed "ä" is looked up as "Ä" and gives
// "AE". The flag is true only when an umlaut became two letters.
GewandelteTaste WandleTaste(QChar Taste, bool Grossschreibung, bool UmlauteErsetzen, bool KommaGleichPunkt) {
  QChar c = Taste;
  if (c == u'\r') return {QString(c), false};
  if (Grossschreibung) c = c.toUpper();
  if (KommaGleichPunkt && c == u',') c = u'.';
  if (UmlauteErsetzen) {
    static const QString umlaute = QStringLiteral("\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc");
    static const QStringList ersatz = {QStringLiteral("AE"), QStringLiteral("OE"), QStringLiteral("UE"),
                                       QStringLiteral("ae"), QStringLiteral("oe"), QStringLiteral("ue")};
    const qsizetype i = umlaute.indexOf(c);
    if (i >= 0) return {Grossschreibung ? ersatz[i % 3] : ersatz[i], true};
  }
  return {QString(c), false};
}

// Counts on from the number that starts the previous line. Format "NXXXX " with step 10 after
// "N0010 G0" reads "0010 ", adds up to 20 and gives "N  20 ", padded with blanks to the width of
// the X field.
std::optional<QString> BlockNummerPraefix(const QString& VorigeZeile, const QString& Format, const QString& Schritt) {
  if (Format.isEmpty()) return std::nullopt;
  const QChar F = Format[0];
  QString S(F);
  if (!VorigeZeile.isEmpty() && VorigeZeile[0] == F) {
    qsizetype e = 1;
    while (e < VorigeZeile.size() && (VorigeZeile[e].isDigit() || VorigeZeile[e] == u' ')) ++e;
    S = VorigeZeile.mid(1, e - 1);
  }
  // With a format ending in a blank, a previous line such as "N10G0", or one not starting with the
  // format's letter, gets no number.
  if (Format.endsWith(u' ') && !S.isEmpty() && !S.endsWith(u' ')) return std::nullopt;
  if (S == QString(F)) S = QStringLiteral("0");
  bool ok = false;
  const qint64 schritt = Schritt.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  qint64 n = S.trimmed().toLongLong(&ok);
  if (!ok) n = 0;
  n += schritt;
  const qsizetype P = Format.indexOf(u'X');
  if (P < 0) return std::nullopt;
  // The width runs from the first X to the format's end without outer blanks, so other text behind
  // the X counts too.
  const int W = int(Format.mid(P, kMaxNummernBreite).toUpper().trimmed().size());
  return Format.left(P) + QStringLiteral("%1").arg(n, W, 10, QChar(u' ')) + Format.mid(P + W);
}

// The order of KommentarZeichen decides, not the place in the line: "(;" on "X;Y(" gives 4, not 2.
int KommentarAbZeichen(const QString& Stri, const QString& KommentarZeichen) {
  for (const QChar c : KommentarZeichen) {
    const qsizetype p = Stri.indexOf(c);
    if (p >= 0) return int(p + 1);
  }
  return 0;
}

std::optional<FunktionsText> FunktionsTextInZeile(const QString& Zeile, const QStringList& FunktionsNamen,
                                                  const QString& Ersatz, const QString& KommentarZeichen) {
  const QString L = Zeile.toUpper();
  QString name;
  qsizetype frueheste = -1;
  for (const QString& n : FunktionsNamen) {
    // An empty name would be found at position 0 and win over the real ones.
    if (n.isEmpty()) continue;
    const qsizetype p = L.indexOf(n.toUpper());
    if (p >= 0 && (frueheste < 0 || p < frueheste)) {
      frueheste = p;
      name = n;
    }
  }
  if (frueheste < 0) name = Ersatz;
  const qsizetype p = name.isEmpty() ? -1 : L.indexOf(name.toUpper());
  if (p < 0) return std::nullopt;
  int C = KommentarAbZeichen(L, KommentarZeichen);
  // A comment sign before the name does not end the text, which then runs to the line's end. For
  // "G1 CALL A ;X" with name "CALL" and sign ";" the result is start 4, length 7.
  if (C > 0 && C - 1 < p) C = 0;
  const int ende = C > 0 ? C - 1 : int(L.size());
  return FunktionsText{int(p + 1), ende - int(p)};
}

bool ZeileEnthaeltFunktion(const QString& Zeile, const QStringList& FunktionsNamen) {
  const QString L = Zeile.toUpper();
  for (const QString& n : FunktionsNamen)
    if (!n.isEmpty() && L.contains(n.toUpper())) return true;
  return false;
}

// Shift turns a downward search round but leaves an upward one upward.
TSynSearchOptions SuchOptionen(const QString& SuchText, bool Abwaerts, bool Shift, bool GrossKlein, bool GanzesWort) {
  TSynSearchOptions o;
  if (SuchText.contains(u'*') || SuchText.contains(u'?')) o |= ssWildcard;
  if (!Abwaerts || Shift) o |= ssoBackwards;
  if (GrossKlein) o |= ssoMatchCase;
  if (GanzesWort) o |= ssoWholeWord;
  return o;
}

QString CNCDateinamenText(const QString& Caption, const QString& DatenEXTSichern) {
  QString t = Caption;
  if (t != kOhneDateiname && !DatenEXTSichern.isEmpty() && DatenEXTSichern != u"." &&
      t.endsWith(DatenEXTSichern, Qt::CaseInsensitive))
    t.chop(DatenEXTSichern.size());
  // Measured after the extension is cut: with ".CNC", "AB1.CNC" gives an empty string and
  // "TEIL1.CNC" gives "teil1".
  return t.size() < 4 ? QString() : t.toLower();
}

// Text that is no number, or one below 1, falls back to 10.
int SchriftGroesse(const QString& Text) {
  bool ok = false;
  const int n = Text.trimmed().toInt(&ok);
  return ok && n > 0 ? n : 10;
}

QList<QPair<QString, TColor>> StandardZeichenfolgen() {
  QList<QPair<QString, TColor>> l{{QStringLiteral("g"), 0x0000FF}};
  for (const char* s : {"m", "t", "d", "h", "s", "f"}) l.append({QString::fromLatin1(s), 0x000080});
  for (const char* s : {"$0d", "$0a", "$00"}) l.append({QString::fromLatin1(s), 0x808080});
  return l;
}
