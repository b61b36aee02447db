/*
 * Walks one folder with opendir and readdir and hands each name to a callback; the QString form
 * only encodes the path first.
 */
#include "platform/OrdnerLesen.h"

#include <QFile>

#include <dirent.h>

bool JederOrdnerEintrag(const QString& ordner, const std::function<bool(int ordnerFd, const char* name)>& je) {
  return JederOrdnerEintrag(QFile::encodeName(ordner), je);
}

bool JederOrdnerEintrag(const QByteArray& ordner, const std::function<bool(int ordnerFd, const char* name)>& je) {
  DIR* d = ::opendir(ordner.constData());
  if (!d) return false;
  struct Schliessen {
    DIR* d;
    ~Schliessen() { ::closedir(d); }
  } schliessen{d};
  // The descriptor belongs to d and closes with it, so je must not close or keep it.
  const int fd = ::dirfd(d);
  while (const dirent* eintrag = ::readdir(d)) {
    const char* n = eintrag->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (!je(fd, n)) break;
  }
  return true;
}
