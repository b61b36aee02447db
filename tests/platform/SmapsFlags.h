#pragma once
// The flags ("VmFlags: ...") of the mapping that holds an address, from
// /proc/self/smaps; " hg" among them marks the huge-page hint.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cctype>
#include <cstdint>

inline QByteArray FlagsDerAbbildung(const void* p) {
  QFile f(QStringLiteral("/proc/self/smaps"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  bool drin = false;
  for (const QByteArray& zeile : f.readAll().split('\n')) {
    const qsizetype strich = zeile.indexOf('-');
    const qsizetype leer = zeile.indexOf(' ');
    if (strich > 0 && leer > strich && !std::isupper(uchar(zeile[0]))) {  // "von-bis rw-p ..."
      bool ok1 = false, ok2 = false;
      const auto von = zeile.left(strich).toULongLong(&ok1, 16);
      const auto bis = zeile.mid(strich + 1, leer - strich - 1).toULongLong(&ok2, 16);
      drin = ok1 && ok2 && a >= von && a < bis;
    } else if (drin && zeile.startsWith("VmFlags:")) {
      return zeile;
    }
  }
  return {};
}
