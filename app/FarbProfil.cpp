/*
 * Builds, stores and reloads the colour profile, and ties the rows of the colour list to its
 * entries. Class colours sit in slots 22 to 30 of the same 256-entry array that holds the colour
 * of each character code, and FarbGruppen is the single map from a code to the entry it follows.
 * Writer and reader share the section names and the key scheme, so the two have to change
 * together. FarbListenTexte and ZeilenFarbe are likewise a pair: row n of the one names the colour
 * that the other returns for n.
 */
#include "app/FarbProfil.h"

#include "common/SteuerzeichenText.h"
#include "editor/SynEditTypen.h"
#include "platform/MemIniFile.h"


namespace {

const QString kFarbenBearbeiten = QStringLiteral("Farben-Bearbeiten");
const QString kFarbenZeichenfolge = QStringLiteral("Farben-Zeichenfolge");
const QString kSchriftart = QStringLiteral("Schriftart");
const QString kListenFunktionen = QStringLiteral("Listen-Funktionen");

constexpr int kDollar = 36;
constexpr int kMarker = 138;  // the marker character in the code page
constexpr int kLeerzeichen = 32;
constexpr int kA = 65;

// Schluessel("Farbe-", 36) gives "Farbe-36"; numbers are not padded, and existing settings files
// are found only by exactly this form.
QString Schluessel(const char* vor, int nr) { return QLatin1String(vor) + QString::number(nr); }

}  // namespace


TFarbProfil StandardFarbProfil() {
  TFarbProfil p;
  auto& z = p.ZFarben;
  z.fill(clBlack);
  z[fkHintergrund] = clWhite;
  z[fkSteuerzeichen] = clRed;
  z[fkDateiname] = FarbeAusRgb(0xFF, 0x00, 0x80);
  z[fkSonstige] = clBlack;
  z[fkKommentar] = clGray;
  z[fkKomma] = clBlue;
  z[fkMinus] = clRed;
  z[fkPunkt] = clBlue;
  z[fkZahlen] = clBlue;
  // Entries by character code: 32 is the space, 36 "$", 45 "-" and 46 ".". The space gets the
  // green of the letter A, which it also follows in FarbGruppen.
  z[32] = clGreen;
  z[36] = clRed;
  z[45] = clRed;
  z[46] = clBlue;
  z[kMarker] = clRed;
  for (int c = '0'; c <= '9'; ++c) z[c] = clBlue;
  for (int c = 'A'; c <= 'Z'; ++c) z[c] = clGreen;
  for (int c = 'a'; c <= 'z'; ++c) z[c] = clGreen;
  p.ZFarbenZeichenfolge.fill(clBlack);
  return p;
}

// Works from the general to the particular: first each code stands for itself, then everything
// from 33 up that is no letter goes to fkSonstige, and the later lines take single codes out of
// that group again. Moving the broad loop further down would wipe out digits, comma, minus and
// point. Example: "5" (53) is first set to 25 and ends as 30; "c" (99) ends as 67, the capital C.
std::array<quint8, 256> FarbGruppen() {
  std::array<quint8, 256> g;
  for (int c = 0; c < 256; ++c) g[c] = quint8(c);
  g[kLeerzeichen] = kA;
  for (int c = 33; c <= 255; ++c)
    if (c <= 64 || (c >= 91 && c <= 96) || c >= 123) g[c] = fkSonstige;
  g[kDollar] = fkSteuerzeichen;
  g[kMarker] = fkSteuerzeichen;
  for (int c = '0'; c <= '9'; ++c) g[c] = fkZahlen;
  g[','] = fkKomma;
  g['-'] = fkMinus;
  g['.'] = fkPunkt;
  for (int c = 'a'; c <= 'z'; ++c) g[c] = quint8(c - 32);
  return g;
}

// Can work in place because each entry named in the map stands for itself there: slots 22 to 30
// and the capitals are never changed while others copy from them. A new group must keep this, or
// the result would depend on the order of the loop.
void FarbenZuweisen(std::array<TColor, 256>& z) {
  const std::array<quint8, 256> g = FarbGruppen();
  for (int c = 0; c < 256; ++c) z[c] = z[g[c]];
}

void SchreibeFarbProfil(TMemIniFile& ini, const TFarbProfil& p) {
  for (int i = 0; i < 256; ++i) ini.WriteString(kFarbenBearbeiten, Schluessel("Farbe-", i), FarbeZuText(p.ZFarben[i]));
  // "$" is stored with the marker's colour: the two always share it.
  ini.WriteString(kFarbenBearbeiten, Schluessel("Farbe-", kDollar), FarbeZuText(p.ZFarben[kMarker]));
  ini.WriteString(kFarbenBearbeiten, QStringLiteral("Farbe-HV"), FarbeZuText(p.ZFarbenHV));
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i)
    ini.WriteString(kFarbenZeichenfolge, Schluessel("Farbe-", i), FarbeZuText(p.ZFarbenZeichenfolge[i]));
  // Texts pass through ErstelleIniTextmitLehrzeichen here and GebeIniTextmitLehrzeichen when read,
  // so neither can be changed alone. Index 0 is neither written nor read.
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i)
    ini.WriteString(kFarbenZeichenfolge, Schluessel("Text-", i), ErstelleIniTextmitLehrzeichen(p.Zeichenfolge[i]));
  ini.WriteString(kSchriftart, QStringLiteral("Groese"), p.Groese);
  ini.WriteBool(kSchriftart, QStringLiteral("Fett"), p.Fett);
}

std::optional<QString> LeseFarbProfil(const TMemIniFile& ini, TFarbProfil& p) {
  // Leaves the target untouched when the text is no colour. The default goes through the same text
  // conversion as a stored value.
  auto lese = [&](const QString& abschnitt, const QString& schluessel, const QString& vorgabe,
                  TColor& ziel) -> bool {
    const auto f = TextZuFarbe(ini.ReadString(abschnitt, schluessel, vorgabe));
    if (!f) return false;
    ziel = *f;
    return true;
  };
  // A missing key takes the colour a fresh start writes for it: black for
  // every key would paint the background black under black text.
  const TFarbProfil standard = StandardFarbProfil();
  for (int i = 0; i < 256; ++i) {
    const QString k = Schluessel("Farbe-", i);
    if (!lese(kFarbenBearbeiten, k, FarbeZuText(standard.ZFarben[i]), p.ZFarben[i])) return k;
  }
  // The space follows the letter A, as in FarbGruppen, whatever its own key holds.
  p.ZFarben[kLeerzeichen] = p.ZFarben[kA];
  // Has to come after the loop: the marker's entry 138 is replaced by the colour under "Farbe-36",
  // so that "$" and marker agree after loading.
  if (!lese(kFarbenBearbeiten, Schluessel("Farbe-", kDollar), FarbeZuText(standard.ZFarben[kMarker]),
            p.ZFarben[kMarker]))
    return Schluessel("Farbe-", kDollar);
  // Unlike the keys above, a missing one keeps the value p came with, not that of the standard
  // profile.
  if (!lese(kFarbenBearbeiten, QStringLiteral("Farbe-HV"), FarbeZuText(p.ZFarbenHV), p.ZFarbenHV))
    return QStringLiteral("Farbe-HV");
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i) {
    const QString k = Schluessel("Farbe-", i);
    if (!lese(kFarbenZeichenfolge, k, FarbeZuText(standard.ZFarbenZeichenfolge[i]), p.ZFarbenZeichenfolge[i]))
      return k;
  }
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i)
    p.Zeichenfolge[i] = GebeIniTextmitLehrzeichen(ini.ReadString(kFarbenZeichenfolge, Schluessel("Text-", i), QString()));
  p.Groese = ini.ReadString(kSchriftart, QStringLiteral("Groese"), QStringLiteral("9"));
  p.Fett = ini.ReadBool(kSchriftart, QStringLiteral("Fett"), true);
  return std::nullopt;
}

void SchreibeAuswahlListen(TMemIniFile& ini, const TAuswahlListen& l) {
  for (int k = 0; k < kAnzahlListen; ++k) {
    // Lists count from 0 in memory and from 1 in the file: k = 0, n = 5 gives "Liste1-Wert-5" and
    // "Liste1-Bem-5".
    const QString liste = QStringLiteral("Liste%1-").arg(k + 1);
    for (int n = 1; n <= kAnzahlListenZeilen; ++n) {
      ini.WriteString(kListenFunktionen, liste + QStringLiteral("Wert-") + QString::number(n), l.Liste[k][n].Wert);
      ini.WriteString(kListenFunktionen, liste + QStringLiteral("Bem-") + QString::number(n), l.Liste[k][n].Bem);
    }
  }
}

void LeseAuswahlListen(const TMemIniFile& ini, TAuswahlListen& l) {
  for (int k = 0; k < kAnzahlListen; ++k) {
    const QString liste = QStringLiteral("Liste%1-").arg(k + 1);
    for (int n = 1; n <= kAnzahlListenZeilen; ++n) {
      l.Liste[k][n].Wert = ini.ReadString(kListenFunktionen, liste + QStringLiteral("Wert-") + QString::number(n), QString());
      l.Liste[k][n].Bem = ini.ReadString(kListenFunktionen, liste + QStringLiteral("Bem-") + QString::number(n), QString());
    }
  }
}

QStringList FarbListenTexte() {
  QStringList l = {QStringLiteral("  (Hindergrund-Vergleich)"), QStringLiteral("  (Hindergrundfarbe)"),
                   QStringLiteral("\u0160 (Steuerzeichen \u0160XX)"), QStringLiteral("x (Dateiname)"),
                   QStringLiteral("x (Sonstige Zeichen)"),        QStringLiteral("; (Kommentar)"),
                   QStringLiteral(", (Komma)"),                   QStringLiteral("- (Minus)"),
                   QStringLiteral(". (Punkt)"),                   QStringLiteral("0 (Zahlen 0..9)")};
  for (char c = 'A'; c <= 'Z'; ++c) l << QChar(c) + QStringLiteral(" (Zeichen)");
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i) l << QStringLiteral("x (Zeichenfolge %1)").arg(i);
  return l;
}

// Rows 1 to 9 are the slots 22 to 30, rows 10 to 35 the letters A to Z, rows 36 to 55 the user
// strings 1 to 20. Row 3 gives 22 + 3 - 1 = 24, row 12 the letter C, row 36 string 1. Rows outside
// the list end at its first or last colour. The reference points into p and lives no longer than
// p.
TProfilFarbe& ZeilenFarbe(TFarbProfil& p, int zeile) {
  if (zeile <= 0) return p.ZFarbenHV;
  if (zeile <= 9) return p.ZFarben[fkHintergrund + zeile - 1];
  if (zeile <= 35) return p.ZFarben['A' + zeile - 10];
  return p.ZFarbenZeichenfolge[qMin(zeile - 35, kAnzahlZeichenfolgen)];
}

QStringList StandardFarbAuswahl() {
  QStringList l;
  // Blue is the high byte and red the low one: 0x0000FF is red, 0xFF0000 blue.
  for (TProfilFarbe f : {0x000000u, 0x0000FFu, 0x008000u, 0x00FFFFu, 0xFF0000u, 0xFFFFFFu, 0x808080u, 0xFF00FFu,
                         0x808000u, 0x800000u, 0x000080u, 0x00FF00u, 0x008080u, 0x800080u, 0xC0C0C0u, 0xFFFF00u})
    l << FarbeZuText(f);
  return l;
}
