/*
 * Gathers written bytes in a buffer of 64 KiB and puts them into a hidden file beside the target,
 * which a rename then moves into the target's place. Steps report an errno, 0 for success; a
 * failed write, sync or rename ends in scheitere, which keeps the first reason and removes the
 * hidden file. The calls go open, write or seek, then commit or its two halves in order. g_offene
 * links live writers to their hidden files under a mutex, so that VerwerfeOffeneSchreiber can drop
 * them from another thread. Appending and creating folders work without the writer class.
 */
#include "platform/DateiSchreiber.h"

#include "platform/SystemFehler.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<int(SchreibSchritt, const QString&)> g_fehlerHook;

constexpr qsizetype kPuffer = 64 * 1024;  // bytes gathered before they go to the disk
constexpr qsizetype kMaxNamensteil = 200;  // of the target's name in the temporary name (NAME_MAX 255)

int Eingespielt(SchreibSchritt schritt, const QString& datei) {
  return g_fehlerHook ? g_fehlerHook(schritt, datei) : 0;
}


// A file system that cannot sync (some FUSE ones) has nothing more to do.
int Synchronisiere(int fd) {
  if (::fsync(fd) == 0 || errno == EINVAL) return 0;
  return errno;
}

// The rename is only lasting once the folder is synced too; a failure here
// leaves a whole file either way, so it is not reported.
void SynchronisiereOrdner(const QString& ordner) {
  const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The temporary files being written now, for VerwerfeOffeneSchreiber.
std::mutex g_offeneMutex;
// Keyed by the writer's address, so the entry has to go before the object does; the destructor
// sees to that through verwerfe.
std::map<const TDateiSchreiber*, QByteArray> g_offene;

void Anmelden(const TDateiSchreiber* s, const QString& temp) {
  const std::lock_guard<std::mutex> sperre(g_offeneMutex);
  g_offene[s] = QFile::encodeName(temp);
}

void Abmelden(const TDateiSchreiber* s) {
  const std::lock_guard<std::mutex> sperre(g_offeneMutex);
  g_offene.erase(s);
}

} // namespace

int SchreibeAlles(int fd, const char* p, qint64 n, qint64 ab) {
  while (n > 0) {
    // ab < 0 writes at the descriptor's own position, which O_APPEND makes the end. A short write
    // goes round again: of 100 bytes at offset 0 with 60 taken, 40 are left for offset 60.
    const ssize_t w = ab < 0 ? ::write(fd, p, size_t(n)) : ::pwrite(fd, p, size_t(n), off_t(ab));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return ENOSPC;
    p += w;
    n -= w;
    if (ab >= 0) ab += w;
  }
  return 0;
}

void VerwerfeOffeneSchreiber() {
  const std::lock_guard<std::mutex> sperre(g_offeneMutex);
  // The lock is held throughout: a writer being destroyed waits in Abmelden, so the pointers here
  // stay valid. Descriptor and buffer are left to the writer's own thread, which frees them once
  // it sees m_verworfen.
  for (auto& [schreiber, temp] : g_offene) {
    const_cast<TDateiSchreiber*>(schreiber)->m_verworfen = true;
    ::unlink(temp.constData());
  }
  g_offene.clear();
}

void SetzeDateiSchreiberFehler(std::function<int(SchreibSchritt, const QString&)> hook) {
  g_fehlerHook = std::move(hook);
}

TDateiSchreiber::TDateiSchreiber(const QString& ziel) : m_ziel(ziel) {}

TDateiSchreiber::~TDateiSchreiber() { verwerfe(); }

bool TDateiSchreiber::scheitere(int nr) {
  if (m_fehler.isEmpty()) m_fehler = SystemFehlerText(nr);
  setErrorString(m_fehler);
  verwerfe();
  return false;
}

// May run more than once and at different stages: fields already cleared are passed over. After a
// successful commit m_temp is empty, so the destructor removes nothing.
void TDateiSchreiber::verwerfe() {
  Abmelden(this);
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.isEmpty()) ::unlink(QFile::encodeName(m_temp).constData());
  m_temp.clear();
  m_puffer.clear();
  if (isOpen()) QIODevice::close();
}

bool TDateiSchreiber::open(OpenMode modus) {
  if (isOpen() || (modus & ~(WriteOnly | Truncate | Text | Unbuffered)) != 0 || !(modus & WriteOnly)) {
    m_fehler = SystemFehlerText(EINVAL);
    setErrorString(m_fehler);
    return false;
  }
  m_fehler.clear();
  // A link is followed: the file it names is replaced, the link stays.
  const QFileInfo info(m_ziel);
  if (info.isSymLink()) m_ziel = info.symLinkTarget();
  if (const int nr = Eingespielt(SchreibSchritt::Oeffnen, m_ziel)) return scheitere(nr);
  const QByteArray ziel = QFile::encodeName(m_ziel);
  struct stat alt {};
  const bool vorhanden = ::stat(ziel.constData(), &alt) == 0;
  if (vorhanden && S_ISDIR(alt.st_mode)) return scheitere(EISDIR);
  // The rename needs rights to the folder alone, so without this check a write-protected target
  // would be replaced.
  if (vorhanden && ::access(ziel.constData(), W_OK) != 0) return scheitere(errno);
  const QFileInfo zielInfo(m_ziel);
  const QString ordner = zielInfo.absolutePath();
  // Hidden, so that a folder's list or a watched folder never shows it.
  const QString basis = QStringLiteral("/.") + zielInfo.fileName().left(kMaxNamensteil) + u'.';
  for (int versuch = 0; versuch < 100 && m_fd < 0; ++versuch) {
    m_temp = ordner + basis + QString::number(QRandomGenerator::global()->generate() & 0xffffff, 36);
    // O_EXCL makes sure the file is new; a name already taken (EEXIST) leads to another random
    // one, up to 100 tries.
    m_fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0 && errno != EEXIST) {
      m_temp.clear();
      return scheitere(errno);
    }
  }
  if (m_fd < 0) {
    // Cleared first, since verwerfe would otherwise unlink a name this writer did not create.
    m_temp.clear();
    return scheitere(EEXIST);
  }
  Anmelden(this, m_temp);
  // The new file keeps the old one's permissions.
  if (vorhanden) ::fchmod(m_fd, alt.st_mode & 07777);
  m_puffer.clear();
  m_pufferAb = 0;
  m_groesse = 0;
  return QIODevice::open(WriteOnly | Unbuffered);
}

bool TDateiSchreiber::schreibePuffer(SchreibSchritt schritt) {
  if (m_verworfen) return scheitere(ECANCELED);
  if (m_puffer.isEmpty()) return true;
  // schreibeFertig has already asked the hook for Leeren; asking again would count the step twice.
  int nr = schritt == SchreibSchritt::Leeren ? 0 : Eingespielt(schritt, m_ziel);
  if (nr == 0) nr = SchreibeAlles(m_fd, m_puffer.constData(), m_puffer.size(), m_pufferAb);
  if (nr != 0) return scheitere(nr);
  m_pufferAb += m_puffer.size();
  // After a seek back the offset lies below the size: 1000 bytes on disk, 10 rewritten at 0, and
  // the size stays 1000.
  m_groesse = qMax(m_groesse, m_pufferAb);
  m_puffer.resize(0);
  return true;
}

qint64 TDateiSchreiber::writeData(const char* daten, qint64 laenge) {
  if (m_fd < 0) return -1;
  if (m_verworfen) {
    scheitere(ECANCELED);
    return -1;
  }
  if (laenge >= kPuffer) {
    // A large piece goes out as it is, after what was gathered before it.
    if (!schreibePuffer(SchreibSchritt::Schreiben)) return -1;
    int nr = Eingespielt(SchreibSchritt::Schreiben, m_ziel);
    if (nr == 0) nr = SchreibeAlles(m_fd, daten, laenge, m_pufferAb);
    if (nr != 0) {
      scheitere(nr);
      return -1;
    }
    m_pufferAb += laenge;
    m_groesse = qMax(m_groesse, m_pufferAb);
    return laenge;
  }
  m_puffer.append(daten, laenge);
  if (m_puffer.size() >= kPuffer && !schreibePuffer(SchreibSchritt::Schreiben)) return -1;
  return laenge;
}

bool TDateiSchreiber::seek(qint64 pos) {
  if (m_fd < 0 || pos < 0) return false;
  // The buffer is one unbroken range from m_pufferAb, so it must be out before the offset moves.
  if (!schreibePuffer(SchreibSchritt::Schreiben)) return false;
  m_pufferAb = pos;
  return QIODevice::seek(pos);
}

qint64 TDateiSchreiber::size() const { return qMax(m_groesse, m_pufferAb + m_puffer.size()); }

bool TDateiSchreiber::commit() { return schreibeFertig() && ersetzeZiel(); }

bool TDateiSchreiber::schreibeFertig() {
  if (m_fd < 0) {
    if (m_fehler.isEmpty()) m_fehler = QStringLiteral("Die Datei ist nicht zum Schreiben geöffnet");
    setErrorString(m_fehler);
    return false;
  }
  int nr = Eingespielt(SchreibSchritt::Leeren, m_ziel);
  if (nr != 0) return scheitere(nr);
  if (!schreibePuffer(SchreibSchritt::Leeren)) return false;
  nr = Eingespielt(SchreibSchritt::Sync, m_ziel);
  // Synced before the rename, or a power cut could leave the target's name on a file without its
  // contents.
  if (nr == 0) nr = Synchronisiere(m_fd);
  if (nr == 0) {
    // close() reports what a network file system could not write.
    const int r = ::close(m_fd);
    // Set whatever close() returned: the descriptor is gone, and verwerfe must not close a number
    // that may meanwhile belong to another file.
    m_fd = -1;
    if (r != 0) nr = errno;
  }
  return nr == 0 || scheitere(nr);
}

bool TDateiSchreiber::ersetzeZiel() {
  // Turns away a call before schreibeFertig (descriptor still open) and one after the rename or a
  // failure (no hidden file left).
  if (m_fd >= 0 || m_temp.isEmpty()) {
    if (m_fehler.isEmpty()) m_fehler = QStringLiteral("Die Datei ist nicht fertig geschrieben");
    setErrorString(m_fehler);
    return false;
  }
  int nr = Eingespielt(SchreibSchritt::Umbenennen, m_ziel);
  // The hidden file is already unlinked then; ECANCELED names the cause where rename would say
  // ENOENT.
  if (nr == 0 && m_verworfen) nr = ECANCELED;
  if (nr == 0 && ::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_ziel).constData()) != 0) nr = errno;
  if (nr != 0) return scheitere(nr);
  Abmelden(this);
  m_temp.clear();
  SynchronisiereOrdner(QFileInfo(m_ziel).absolutePath());
  QIODevice::close();
  return true;
}

void TDateiSchreiber::cancelWriting() { verwerfe(); }

bool SichereDatei(const QString& datei, const std::function<bool(QIODevice&)>& schreiben, QString* fehler) {
  TDateiSchreiber f(datei);
  const bool ok = f.open(QIODevice::WriteOnly) && schreiben(f) && f.commit();
  // A writer that gave up by itself (a picture it could not encode) leaves no system error.
  if (!ok && fehler) *fehler = f.Fehler().isEmpty() ? QStringLiteral("Schreibfehler") : f.Fehler();
  return ok;
}

bool SichereDatei(const QString& datei, const QByteArray& daten, QString* fehler) {
  return SichereDatei(datei, [&daten](QIODevice& d) { return d.write(daten) == daten.size(); }, fehler);
}

bool HaengeAnDatei(const QString& datei, const QByteArray& daten, QString* fehler) {
  const QByteArray name = QFile::encodeName(datei);
  int nr = Eingespielt(SchreibSchritt::Oeffnen, datei);
  bool neu = false;
  int fd = -1;
  if (nr == 0) {
    // Tried without O_CREAT first, to learn whether the file is new: a failed append removes a new
    // file but cuts an old one back.
    fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      neu = fd >= 0;
    }
    if (fd < 0) nr = errno;
  }
  struct stat alt {};
  if (nr == 0 && ::fstat(fd, &alt) != 0) nr = errno;
  if (nr == 0) nr = Eingespielt(SchreibSchritt::Schreiben, datei);
  if (nr == 0) nr = SchreibeAlles(fd, daten.constData(), daten.size(), -1);
  if (nr == 0) nr = Eingespielt(SchreibSchritt::Sync, datei);
  if (nr == 0) nr = Synchronisiere(fd);
  if (nr != 0 && fd >= 0) {
    // Back to what it was: no half entry stays behind.
    if (neu) ::unlink(name.constData());
    else (void)::ftruncate(fd, alt.st_size);
  }
  if (fd >= 0 && ::close(fd) != 0 && nr == 0) nr = errno;
  if (nr != 0 && fehler) *fehler = SystemFehlerText(nr);
  return nr == 0;
}

bool ErstelleOrdner(const QString& ordner, QString* fehler) {
  const auto scheitert = [fehler](int nr) {
    if (fehler) *fehler = SystemFehlerText(nr);
    return false;
  };
  if (ordner.isEmpty()) return scheitert(ENOENT);
  const QString absolut = QFileInfo(ordner).absoluteFilePath();
  // Each level from the top, so that the failing one gives its own reason.
  qsizetype ab = 1;
  for (;;) {
    // For /a/b the levels are /a, then /a/b; ab starts at 1 to pass over the leading slash.
    const qsizetype ende = absolut.indexOf(u'/', ab);
    const QString stufe = ende < 0 ? absolut : absolut.left(ende);
    if (!stufe.isEmpty() && !stufe.endsWith(u'/')) {
      const QByteArray name = QFile::encodeName(stufe);
      if (::mkdir(name.constData(), 0777) != 0) {
        // Saved before stat overwrites errno. An existing folder fails in mkdir too, so stat
        // decides: a folder, or a link to one, is fine.
        const int nr = errno;
        struct stat st {};
        if (::stat(name.constData(), &st) != 0) return scheitert(nr);
        if (!S_ISDIR(st.st_mode)) return scheitert(ENOTDIR);
      }
    }
    if (ende < 0) return true;
    ab = ende + 1;
  }
}

QString SchreibschutzGrund(const QString& datei) {
  if (const int nr = Eingespielt(SchreibSchritt::Oeffnen, datei)) return SystemFehlerText(nr);
  if (::access(QFile::encodeName(datei).constData(), W_OK) != 0) return SystemFehlerText(errno);
  // Reached when access allows the writing after all, as it may for root; the caller still gets a
  // reason.
  return SystemFehlerText(EACCES);
}
