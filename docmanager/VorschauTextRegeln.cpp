/*
 * Decides from a size, a line length or the first bytes alone; exactly 2 MiB still keeps the wrap,
 * and the form keyword is compared without BOM, leading blanks or case.
 */
#include "docmanager/VorschauTextRegeln.h"

bool ZeilenumbruchAbschalten(qint64 dateiGroesse) { return double(dateiGroesse) / 1048576.0 > 2.0; }

int ScrollBreiteFuer(int laengsteZeile) { return qMax(256, laengsteZeile); }

bool IstBinaereFormDatei(const QByteArray& anfang) {
  QByteArray text = anfang.startsWith("\xEF\xBB\xBF") ? anfang.mid(3) : anfang;
  text = text.trimmed().toLower();
  for (const char* wort : {"object", "inherited", "inline"})
    if (text.startsWith(wort)) return false;
  return true;
}
