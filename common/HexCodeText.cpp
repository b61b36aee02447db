/*
 * Converts text to and from the two notations. The dollar pair does its own parsing and reports
 * nothing on bad input, while the hex-code pair leaves the work to the shared marker routines,
 * turns their exceptions into a message box and hands the input back unchanged.
 */
#include "common/HexCodeText.h"

#include "common/Mil_VAR.h"
#include "common/SteuerzeichenText.h"
#include "platform/Dialoge.h"

#include <exception>

namespace {

int hexWert(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  return -1;
}

// Value of the digits after "$"; -1 when there are none or one is no hex digit.
int leseHexGruppe(QStringView ziffern) {
  if (ziffern.isEmpty()) return -1;
  // The only caller passes at most two digits, so the value stays within 255 and cannot overflow.
  int wert = 0;
  for (QChar c : ziffern) {
    const int z = hexWert(c);
    if (z < 0) return -1;
    wert = wert * 16 + z;
  }
  return wert;
}

void meldeUmwandlungsFehler(const QString& art, const QString& eingabe, const QString& ziel) {
  MessageDlg(QStringLiteral("Fehler bei Umwandlung!\r\nFehler (101) beim Umwandeln des ") + art +
                 QStringLiteral(":\r\n") + eingabe + QStringLiteral("\r\n") + ziel,
             dlg::Typ::Fehler, dlg::OK);
}

} // namespace

QString TextZuHexText(const QString& text) {
  QString out;
  out.reserve(text.size() * 3);
  for (QChar c : text) {
    out += u'$';
    // Two digits for a byte, four for a wider character.
    out += QStringLiteral("%1").arg(c.unicode(), c.unicode() > 0xFF ? 4 : 2, 16, QLatin1Char('0')).toUpper();
  }
  return out;
}

QString HexTextZuText(const QString& hexText) {
  const qsizetype laenge = hexText.size();
  // A remainder adds one or two groups that cannot be valid, so a text whose length is no multiple
  // of three comes back empty: "$41$0" gives 1 + 2 = 3 groups, the third starts at the end (hence
  // qMin), is empty and clears the result.
  const qsizetype gruppen = laenge / 3 + laenge % 3;
  QString out;
  out.reserve(laenge / 3 + 1);
  for (qsizetype k = 0; k < gruppen; ++k) {
    const QStringView gruppe = QStringView(hexText).mid(qMin(k * 3, laenge), 3);
    const int wert = !gruppe.isEmpty() && gruppe[0] == u'$' ? leseHexGruppe(gruppe.mid(1)) : -1;
    if (wert < 0) {
      // Later groups still count: "$41xyz$42" keeps only the character of "$42".
      out.clear();
      continue;
    }
    out += QChar(WandleSZZeichen(wert));
  }
  return out;
}

// The hex-code text is the settings' marker notation without "$".
static_assert(HexCodeZeichen == SZZeichen);

QString SteuerzeichenZuHexCodeText(const QString& text) {
  try {
    return SteuerzeichenAlsGruppen(HexCodeZeichen, text);
  } catch (const std::exception&) {
    meldeUmwandlungsFehler(QStringLiteral("Steuerzeichen-Textes"), text, QStringLiteral("in Hex-Code-Text!"));
    return text;
  }
}

QString HexCodeTextZuSteuerzeichen(const QString& text) {
  try {
    return GruppenAlsSteuerzeichen(text, false);
  } catch (const std::exception&) {
    meldeUmwandlungsFehler(QStringLiteral("Hex-Code-Textes"), text, QStringLiteral("in Steuerzeichen!"));
    return text;
  }
}
