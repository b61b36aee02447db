#pragma once
// n assignment entries spread over 100 folders; gemischt: the display names
// come in no order, so that sorting has work to do.
#include "docmanager/DokuZuordnung.h"

inline QList<TMySatzB> ZuordnungsEintraege(int n, bool gemischt = false) {
  QList<TMySatzB> l;
  l.reserve(n);
  for (int i = 0; i < n; ++i) {
    TMySatzB s;
    s.s[0] = QStringLiteral("Zeichnung %1").arg(gemischt ? qint64(i) * 7919 % n : i);
    s.s[1] = QStringLiteral("TEIL%1.PDF").arg(i);
    s.s[2] = QStringLiteral("/daten/Dokumente/Teil%1/").arg(i % 100);
    l.append(s);
  }
  return l;
}
