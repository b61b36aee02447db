#include "app/FarbProfil.h"

#include "app/SteuerzeichenText.h"
#include "editor/SynEditTypen.h"
#include "platform/MemIniFile.h"

#include <cstdint>

namespace {

const QString kFarbenBearbeiten = QStringLiteral("Farben-Bearbeiten");
const QString kFarbenZeichenfolge = QStringLiteral("Farben-Zeichenfolge");
const QString kSchriftart = QStringLiteral("Schriftart");
const QString kListenFunktionen = QStringLiteral("Listen-Funktionen");

constexpr int kDollar = 36;
constexpr int kMarker = 138;  // the marker character in the code page
constexpr int kLeerzeichen = 32;
constexpr int kA = 65;

struct FarbName {
  const char* name;
  quint32 wert;
};

// The names the class library gives colours, with their values; system
// colours are 0xFF000000 plus their index.
constexpr FarbName kFarbNamen[] = {
    {"clBlack", 0x000000},        {"clMaroon", 0x000080},       {"clGreen", 0x008000},
    {"clOlive", 0x008080},        {"clNavy", 0x800000},         {"clPurple", 0x800080},
    {"clTeal", 0x808000},         {"clGray", 0x808080},         {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},          {"clLime", 0x00FF00},         {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},         {"clFuchsia", 0xFF00FF},      {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},        {"clMoneyGreen", 0xC0DCC0},   {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},        {"clMedGray", 0xA4A0A0},      {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},    {"clScrollBar", 0xFF000000},  {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},     {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008}, {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B}, {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E}, {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},   {"clBtnText", 0xFF000012},    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},   {"clInfoBk", 0xFF000018},     {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B}, {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
};

QString Schluessel(const char* vor, int nr) { return QLatin1String(vor) + QString::number(nr); }

}  // namespace

QString FarbeZuText(TColor farbe) {
  for (const FarbName& f : kFarbNamen)
    if (f.wert == farbe) return QLatin1String(f.name);
  return QStringLiteral("$%1").arg(farbe, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> TextZuFarbe(const QString& text) {
  const QString t = text.trimmed();
  for (const FarbName& f : kFarbNamen)
    if (t.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return TColor(f.wert);
  // Numbers as the class library reads them: decimal or "$"/"0x" hex, 32 bits.
  bool ok = false;
  qint64 wert = 0;
  if (t.startsWith(QLatin1Char('$')))
    wert = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    wert = t.mid(2).toLongLong(&ok, 16);
  else
    wert = t.toLongLong(&ok, 10);
  if (!ok || wert < INT32_MIN || wert > qint64(UINT32_MAX)) return std::nullopt;
  return TColor(quint32(wert));
}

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

void FarbenZuweisen(std::array<TColor, 256>& z) {
  z[kLeerzeichen] = z[kA];
  for (int c = 33; c <= 255; ++c)
    if (c <= 64 || (c >= 91 && c <= 96) || c >= 123) z[c] = z[fkSonstige];
  z[kDollar] = z[fkSteuerzeichen];
  z[kMarker] = z[fkSteuerzeichen];
  for (int c = '0'; c <= '9'; ++c) z[c] = z[fkZahlen];
  z[','] = z[fkKomma];
  z['-'] = z[fkMinus];
  z['.'] = z[fkPunkt];
  for (int c = 'a'; c <= 'z'; ++c) z[c] = z[c - 32];
}

void SchreibeFarbProfil(TMemIniFile& ini, const TFarbProfil& p) {
  for (int i = 0; i < 256; ++i) ini.WriteString(kFarbenBearbeiten, Schluessel("Farbe-", i), FarbeZuText(p.ZFarben[i]));
  // "$" is stored with the marker's colour: the two always share it.
  ini.WriteString(kFarbenBearbeiten, Schluessel("Farbe-", kDollar), FarbeZuText(p.ZFarben[kMarker]));
  ini.WriteString(kFarbenBearbeiten, QStringLiteral("Farbe-HV"), FarbeZuText(p.ZFarbenHV));
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i)
    ini.WriteString(kFarbenZeichenfolge, Schluessel("Farbe-", i), FarbeZuText(p.ZFarbenZeichenfolge[i]));
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i)
    ini.WriteString(kFarbenZeichenfolge, Schluessel("Text-", i), ErstelleIniTextmitLehrzeichen(p.Zeichenfolge[i]));
  ini.WriteString(kSchriftart, QStringLiteral("Groese"), p.Groese);
  ini.WriteBool(kSchriftart, QStringLiteral("Fett"), p.Fett);
}

std::optional<QString> LeseFarbProfil(const TMemIniFile& ini, TFarbProfil& p) {
  auto lese = [&](const QString& abschnitt, const QString& schluessel, const QString& vorgabe,
                  TColor& ziel) -> bool {
    const auto f = TextZuFarbe(ini.ReadString(abschnitt, schluessel, vorgabe));
    if (!f) return false;
    ziel = *f;
    return true;
  };
  const QString schwarz = QStringLiteral("clBlack");
  for (int i = 0; i < 256; ++i) {
    const QString k = Schluessel("Farbe-", i);
    if (!lese(kFarbenBearbeiten, k, schwarz, p.ZFarben[i])) return k;
  }
  p.ZFarben[kLeerzeichen] = p.ZFarben[kA];
  if (!lese(kFarbenBearbeiten, Schluessel("Farbe-", kDollar), QStringLiteral("clRed"), p.ZFarben[kMarker]))
    return Schluessel("Farbe-", kDollar);
  if (!lese(kFarbenBearbeiten, QStringLiteral("Farbe-HV"), FarbeZuText(p.ZFarbenHV), p.ZFarbenHV))
    return QStringLiteral("Farbe-HV");
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i) {
    const QString k = Schluessel("Farbe-", i);
    if (!lese(kFarbenZeichenfolge, k, schwarz, p.ZFarbenZeichenfolge[i])) return k;
  }
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i)
    p.Zeichenfolge[i] = GebeIniTextmitLehrzeichen(ini.ReadString(kFarbenZeichenfolge, Schluessel("Text-", i), QString()));
  p.Groese = ini.ReadString(kSchriftart, QStringLiteral("Groese"), QStringLiteral("9"));
  p.Fett = ini.ReadBool(kSchriftart, QStringLiteral("Fett"), true);
  return std::nullopt;
}

void SchreibeAuswahlListen(TMemIniFile& ini, const TAuswahlListen& l) {
  for (int k = 0; k < kAnzahlListen; ++k) {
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

TProfilFarbe& ZeilenFarbe(TFarbProfil& p, int zeile) {
  if (zeile <= 0) return p.ZFarbenHV;
  if (zeile <= 9) return p.ZFarben[fkHintergrund + zeile - 1];
  if (zeile <= 35) return p.ZFarben['A' + zeile - 10];
  return p.ZFarbenZeichenfolge[qMin(zeile - 35, kAnzahlZeichenfolgen)];
}

QStringList StandardFarbAuswahl() {
  QStringList l;
  for (TProfilFarbe f : {0x000000u, 0x0000FFu, 0x008000u, 0x00FFFFu, 0xFF0000u, 0xFFFFFFu, 0x808080u, 0xFF00FFu,
                         0x808000u, 0x800000u, 0x000080u, 0x00FF00u, 0x008080u, 0x800080u, 0xC0C0C0u, 0xFFFF00u})
    l << FarbeZuText(f);
  return l;
}
