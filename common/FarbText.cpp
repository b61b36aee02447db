/*
 * Converts colour values between numbers, text and QColor. One table of names serves both text
 * directions, so a named colour comes back with the same value after being written and read.
 * System colours are looked up in the application's palette at each call, so their result follows
 * a palette change. A QColor no longer knows which system colour it came from; converting it back
 * gives a plain value.
 */
#include "common/FarbText.h"

#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

namespace {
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

} // namespace

QString FarbeZuText(quint32 farbe) {
  for (const FarbName& f : kFarbNamen)
    if (f.wert == farbe) return QLatin1String(f.name);
  // Always eight digits: 0x123456 becomes "$00123456", which TextZuFarbe reads back to the same
  // value.
  return QStringLiteral("$%1").arg(farbe, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<quint32> TextZuFarbe(const QString& text) {
  const QString t = text.trimmed();
  // Names are tried before numbers, ignoring case and surrounding blanks.
  for (const FarbName& f : kFarbNamen)
    if (t.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return quint32(f.wert);
  // Numbers as the class library reads them: decimal or "$"/"0x" hex, 32 bits.
  bool ok = false;
  qint64 wert = 0;
  if (t.startsWith(QLatin1Char('$')))
    wert = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    wert = t.mid(2).toLongLong(&ok, 16);
  else
    wert = t.toLongLong(&ok, 10);
  // The range takes in signed and unsigned 32-bit notation. Empty or unreadable text leaves ok
  // false and gives no value.
  if (!ok || wert < INT32_MIN || wert > qint64(UINT32_MAX)) return std::nullopt;
  // A negative number wraps to its 32-bit pattern: -16777201 becomes 0xFF00000F, which is
  // clBtnFace.
  return quint32(quint32(wert));
}

// Several indices share a palette role, so different system colours may come out equal; an index
// without a case gets the window text colour.
QColor SystemFarbe(int index) {
  const QPalette p = QGuiApplication::palette();
  switch (index) {
  case 5: return p.color(QPalette::Base);                     // window
  case 8: return p.color(QPalette::Text);                     // window text
  case 13: return p.color(QPalette::Highlight);
  case 14: return p.color(QPalette::HighlightedText);
  case 15: return p.color(QPalette::Button);                  // button face
  case 16: return p.color(QPalette::Mid);                     // button shadow
  case 17: return p.color(QPalette::Disabled, QPalette::Text);
  case 18: return p.color(QPalette::ButtonText);
  case 20: return p.color(QPalette::Light);                   // button highlight
  case 21: return p.color(QPalette::Shadow);                  // dark 3D shadow
  case 22: return p.color(QPalette::Midlight);                // 3D light
  case 23: return p.color(QPalette::ToolTipText);
  case 24: return p.color(QPalette::ToolTipBase);
  case 0: case 1: case 12: return p.color(QPalette::Window);   // scroll bar, desktop, workspace
  default: return p.color(QPalette::WindowText);
  }
}

quint32 FarbeAufgeloest(quint32 c) {
  // Only a high byte of 0xFF marks a system colour. clNone (0x1FFFFFFF) and clDefault (0x20000000)
  // pass unchanged, and FarbeZuQColor then uses just their lower three bytes, giving white and
  // black.
  if ((c & 0xFF000000) != 0xFF000000) return c;
  return QColorZuFarbe(SystemFarbe(int(c & 0xFF)));
}

QColor FarbeZuQColor(quint32 c) {
  c = FarbeAufgeloest(c);
  // Red sits in the lowest byte: 0x000080 gives red 128, green 0, blue 0.
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Transparency is dropped and the high byte stays 0, so the result is never taken for a system
// colour.
quint32 QColorZuFarbe(const QColor& c) {
  return quint32(c.red() & 0xFF) | (quint32(c.green() & 0xFF) << 8) | (quint32(c.blue() & 0xFF) << 16);
}
