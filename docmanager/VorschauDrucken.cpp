#include "docmanager/VorschauDrucken.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"

#include <algorithm>

QStringList DruckTextZeilen(QString text, int tabBreite) {
  text.replace(QChar(0), u' ');
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList zeilen = text.split(u'\n');
  for (QString& z : zeilen) z = ExpandiereTabs(z, tabBreite, u' ');
  return zeilen;
}

QString HexDruckZeile(const QByteArray& daten, int zeile) {
  static const char* const ziffern = "0123456789ABCDEF";
  const qint64 start = qint64(zeile) * 16;
  QString zeichen, hex;
  zeichen.reserve(16);
  hex.reserve(32);
  for (int i = 0; i < 16; ++i) {
    const qint64 pos = start + i;
    if (pos >= daten.size()) {
      zeichen += u' ';
      hex += QStringLiteral("  ");
      continue;
    }
    const auto b = static_cast<unsigned char>(daten.at(pos));
    const QChar c(cp1252::zeichen(b));
    zeichen += b < 32 ? QChar(u'.') : c;
    hex += QChar::fromLatin1(ziffern[b >> 4]);
    hex += QChar::fromLatin1(ziffern[b & 15]);
  }
  return zeichen + u' ' + hex + u' ' + QStringLiteral("%1").arg(start, 8, 16, QChar(u'0')).toUpper();
}

QList<int> HexDruckZeilen(int anzahl, QList<int> markiert) {
  if (markiert.size() > 1) {
    std::sort(markiert.begin(), markiert.end());
    return markiert;
  }
  QList<int> alle;
  alle.reserve(anzahl);
  for (int i = 0; i < anzahl; ++i) alle << i;
  return alle;
}
