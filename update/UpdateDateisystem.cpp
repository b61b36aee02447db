/*
 * Carries out the update's file operations with direct POSIX calls and Qt's file queries. The
 * operations that can fail return false and put the text for errno into fehler, which stays
 * untouched on success. The class has no data of its own, so one shared object serves all callers.
 */
#include "update/UpdateDateisystem.h"

#include "platform/SystemFehler.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
QString systemFehler(int fehlerNummer) { return SystemFehlerText(fehlerNummer); }
} // namespace

bool UpdateDateisystem::istOrdner(const QString& pfad) { return QFileInfo(pfad).isDir(); }

bool UpdateDateisystem::istDatei(const QString& pfad) { return QFileInfo(pfad).isFile(); }

bool UpdateDateisystem::kopiere(const QString& quelle, const QString& ziel, unsigned modus, QString& fehler) {
  const QByteArray q = QFile::encodeName(quelle);
  const QByteArray z = QFile::encodeName(ziel);
  const int ein = ::open(q.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (ein < 0) {
    fehler = systemFehler(errno);
    return false;
  }
  // O_EXCL: never write through a file or link that someone put in the way.
  const int aus = ::open(z.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (aus < 0) {
    // The reason is fetched before close, which could overwrite errno.
    fehler = systemFehler(errno);
    ::close(ein);
    return false;
  }
  char puffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(ein, puffer, sizeof puffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      fehler = systemFehler(errno);
      ok = false;
      break;
    }
    ssize_t geschrieben = 0;
    // write may take fewer bytes than asked, so the rest is offered again until the block is out.
    while (geschrieben < n) {
      const ssize_t w = ::write(aus, puffer + geschrieben, size_t(n - geschrieben));
      if (w < 0) {
        if (errno == EINTR) continue;
        fehler = systemFehler(errno);
        ok = false;
        break;
      }
      geschrieben += w;
    }
    if (!ok) break;
  }
  // The file is created with 0600 and gets its final bits only once its content is complete;
  // fchmod, unlike the mode given to open, is not reduced by the umask.
  if (ok && ::fchmod(aus, modus & 07777) != 0) {
    fehler = systemFehler(errno);
    ok = false;
  }
  if (ok && ::fsync(aus) != 0) {
    fehler = systemFehler(errno);
    ok = false;
  }
  // A late write error can surface at close, so it counts as a failure, but an earlier reason is
  // not overwritten.
  if (::close(aus) != 0 && ok) {
    fehler = systemFehler(errno);
    ok = false;
  }
  ::close(ein);
  // This point is reached only after O_EXCL has created the target, so the half-written file
  // removed here is the one made by this call.
  if (!ok) ::unlink(z.constData());
  return ok;
}

bool UpdateDateisystem::benenneUm(const QString& alt, const QString& neu, QString& fehler) {
  if (::rename(QFile::encodeName(alt).constData(), QFile::encodeName(neu).constData()) == 0) return true;
  fehler = systemFehler(errno);
  return false;
}

bool UpdateDateisystem::freierPlatz(const QString& pfad, qint64& frei, QString& fehler) {
  // Climbs to the nearest existing parent, since statvfs needs an existing path: /opt/a/b becomes
  // /opt if a is missing.
  QString ort = pfad;
  while (!QFileInfo::exists(ort) && QFileInfo(ort).path() != ort) ort = QFileInfo(ort).path();
  struct statvfs st{};
  if (::statvfs(QFile::encodeName(ort).constData(), &st) != 0) {
    fehler = systemFehler(errno);
    return false;
  }
  // f_bavail counts units of f_frsize: 1000 units of 4096 give 4096000 bytes.
  frei = qint64(st.f_bavail) * qint64(st.f_frsize);
  return true;
}

UpdateDateisystem& echtesDateisystem() {
  static UpdateDateisystem echt;
  return echt;
}
