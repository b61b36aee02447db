/*
 * Turns inotify records into file and folder events for the handler OnNotify. SetPathList prepares
 * the roots, SetActive(true) watches them, and the socket notifier then calls lese(), which splits
 * what it reads into records for verarbeite(). A record names only a watch number and an entry, so
 * m_ueberwachungen supplies the path and must follow renames. The first half of a move waits in
 * m_verschoben for its partner, a later record or the timer. Changing the paths or events switches
 * the watch off; SetActive(true) has to follow.
 */
#include "common/ShellNotify.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// A rename arrives as two inotify records with one cookie; when the second is not
// in the same read, it is waited for this long before the first counts as a delete.
constexpr int kPaarWarteMs = 20;
constexpr size_t kLesePuffer = 64 * 1024;  // bytes per read()

QString verbinde(const QString& ordner, const QString& name) {
  // Records about the watched item itself carry no name.
  if (name.isEmpty()) return ordner;
  return ordner.endsWith(u'/') ? QString(ordner + name) : QString(ordner + u'/' + name);
}

bool liegtIn(const QString& pfad, const QString& ordner) {
  // The slash keeps "/a/bc" from counting as inside "/a/b".
  return pfad == ordner || pfad.startsWith(ordner.endsWith(u'/') ? ordner : QString(ordner + u'/'));
}
} // namespace

TShellNotify::TShellNotify(QObject* owner)
    : QObject(owner),
      m_events{neCreate, neDelete, neMkDir, neRenameFolder, neRenameItem, neRmDir},
      m_paarTimer(new QTimer(this)) {
  m_paarTimer->setSingleShot(true);
  m_paarTimer->setInterval(kPaarWarteMs);
  connect(m_paarTimer, &QTimer::timeout, this, [this] { verschobenOhnePartner(); });
  SetPathList({});
}

TShellNotify::~TShellNotify() { SetActive(false); Close(); }

void TShellNotify::SetNotifyEvents(const TShellNotifyEvents& events) {
  if (events == m_events) return;
  // The inotify mask is fixed when a watch is added, so new events need a fresh Open().
  SetActive(false);
  m_events = events;
}

void TShellNotify::SetPathList(const QStringList& pfade) {
  SetActive(false);
  Close();
  // Thrown before anything is assigned: the old list stays, but the watch is already off.
  if (pfade.size() > kMaxPfade) throw std::out_of_range("TShellNotify: mehr als 1024 Pfade");
  m_pathList = pfade;
  m_eintraege.clear();
  for (const QString& p : pfade) {
    if (p.isEmpty()) continue;
    m_eintraege.push_back({QDir::cleanPath(QFileInfo(p).absoluteFilePath()), m_recursive});
  }
}

void TShellNotify::SetActive(bool active) {
  if (active == m_active) return;
  if (active) Open();
  else Close();
  m_active = active;
}

quint32 TShellNotify::inotifyMaske() const {
  // Creates and moves are always needed: they pair renames and follow new subfolders.
  quint32 m = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;
  // An empty event set means all events, here and in melde().
  if (m_events.istLeer() || m_events.enthaelt(neAttributes)) m |= IN_ATTRIB;
  if (m_events.istLeer() || m_events.enthaelt(neUpdateItem)) m |= IN_CLOSE_WRITE;
  return m;
}

void TShellNotify::Open() {
  Close();
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) return;  // no registration; the component stays quiet
  // Open() and Close() both change the number, by which lese() notices that a handler replaced or
  // closed the descriptor.
  ++m_generation;
  for (const Eintrag& e : m_eintraege) ueberwache(e.pfad, e.rekursiv, true);
  m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] { lese(); });
}

void TShellNotify::Close() {
  // A move still waiting for its partner is dropped without a report.
  m_paarTimer->stop();
  m_hatVerschoben = false;
  if (m_fd < 0) return;
  // Close may run inside the notifier's own signal (a handler switching the watch off).
  m_notifier->setEnabled(false);
  m_notifier->deleteLater();
  m_notifier = nullptr;
  ::close(m_fd);
  m_fd = -1;
  ++m_generation;
  m_ueberwachungen.clear();
}

void TShellNotify::ueberwache(const QString& pfad, bool rekursiv, bool wurzel) {
  const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(pfad).constData(), inotifyMaske());
  if (wd < 0) return;  // a path that cannot be watched is not reported
  // inotify returns the same number when a folder is added twice. A root replaces an entry found
  // by walking a tree, never the other way round, so with roots "/a" and "/a/b" the latter stays a
  // root in either order.
  if (!m_ueberwachungen.contains(wd) || wurzel) m_ueberwachungen.insert(wd, {pfad, rekursiv, wurzel});
  if (!rekursiv || !QFileInfo(pfad).isDir()) return;
  // Symbolic links to folders are not followed, so a link loop cannot recurse.
  QDirIterator it(pfad, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  while (it.hasNext()) ueberwache(it.next(), true, false);
}

// Roots inside the tree stay, as they were asked for by themselves. The IN_IGNORED that follows
// each removal finds no entry any more and is skipped in verarbeite().
void TShellNotify::entferneBaum(const QString& pfad) {
  for (auto it = m_ueberwachungen.begin(); it != m_ueberwachungen.end();) {
    if (!it->wurzel && liegtIn(it->pfad, pfad)) {
      ::inotify_rm_watch(m_fd, it.key());
      it = m_ueberwachungen.erase(it);
    } else {
      ++it;
    }
  }
}

// A watch stays with its folder when that is renamed, so only the stored path changes: from "/a/x"
// to "/a/y", "/a/x/z" becomes "/a/y" + "/z".
void TShellNotify::benenneBaumUm(const QString& alt, const QString& neu) {
  for (Ueberwachung& u : m_ueberwachungen)
    if (!u.wurzel && liegtIn(u.pfad, alt)) u.pfad = neu + u.pfad.mid(alt.size());
}

void TShellNotify::melde(TShellNotifyEvent e, const QString& p1, const QString& p2) {
  // inotifyMaske() asks for more than the caller wants, so unwanted events are held back here.
  if (!m_events.istLeer() && !m_events.enthaelt(e)) return;
  if (p1.isEmpty() && p2.isEmpty()) return;
  if (OnNotify) OnNotify(this, e, p1, p2);
}

void TShellNotify::verschobenOhnePartner() {
  if (!m_hatVerschoben) return;
  // Cleared and copied before the report, since the handler may close or reopen the watch.
  m_hatVerschoben = false;
  const Verschoben v = m_verschoben;
  if (v.ordner && v.rekursiv) entferneBaum(v.pfad);
  melde(v.ordner ? neRmDir : neDelete, v.pfad, QString());
}

void TShellNotify::lese() {
  const quint64 generation = m_generation;
  alignas(inotify_event) char puffer[kLesePuffer];
  for (;;) {
    const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
    if (n <= 0) break;  // EAGAIN: all read
    for (ssize_t pos = 0; pos < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(puffer + pos);
      // Records vary in length: the name follows the fixed part and len counts its padding too.
      pos += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      const QString name = ev->len ? QFile::decodeName(ev->name) : QString();
      verarbeite(ev->wd, ev->mask, ev->cookie, name);
      if (generation != m_generation) return;  // a handler closed or reopened the watch
    }
  }
  // The second half may come with a later read, so the wait begins only once everything available
  // has been handled.
  if (m_hatVerschoben) m_paarTimer->start();
}

void TShellNotify::verarbeite(int wd, quint32 maske, quint32 cookie, const QString& name) {
  // Tested before the lookup, because an overflow record belongs to no watch.
  if (maske & IN_Q_OVERFLOW) {
    // Events were lost: every watched folder counts as changed.
    for (const Eintrag& e : m_eintraege) melde(neUpdateDir, e.pfad, QString());
    return;
  }
  const auto it = m_ueberwachungen.constFind(wd);
  if (it == m_ueberwachungen.constEnd()) return;
  // A copy, because ueberwache() and handlers can change the table while the entry is still
  // needed.
  const Ueberwachung u = *it;
  if (maske & IN_IGNORED) {
    m_ueberwachungen.remove(wd);
    return;
  }
  const QString pfad = verbinde(u.pfad, name);
  const bool ordner = maske & IN_ISDIR;

  if (maske & IN_MOVED_TO) {
    if (m_hatVerschoben && m_verschoben.cookie == cookie) {
      m_hatVerschoben = false;
      m_paarTimer->stop();
      if (ordner) {
        // Between two recursive areas the watches move along with new paths. A folder leaving for
        // a non-recursive one loses its watches, and one coming from there gets them for the first
        // time.
        if (u.rekursiv && m_verschoben.rekursiv) benenneBaumUm(m_verschoben.pfad, pfad);
        else if (m_verschoben.rekursiv) entferneBaum(m_verschoben.pfad);
        else if (u.rekursiv) ueberwache(pfad, true, false);
      }
      melde(ordner ? neRenameFolder : neRenameItem, m_verschoben.pfad, pfad);
      return;
    }
    // Without a matching cookie the entry came from an unwatched place and counts as created; an
    // older half still waiting is reported first.
    verschobenOhnePartner();
    if (ordner && u.rekursiv) ueberwache(pfad, true, false);
    melde(ordner ? neMkDir : neCreate, pfad, QString());
    return;
  }
  if (maske & IN_MOVED_FROM) {
    verschobenOhnePartner();
    // Nothing is reported yet: only the next record or the timer shows whether this is a rename or
    // a removal.
    m_verschoben = {cookie, pfad, ordner, u.rekursiv};
    m_hatVerschoben = true;
    return;
  }
  // Any other record ends the wait, so the events keep their order.
  verschobenOhnePartner();
  if (maske & IN_CREATE) {
    if (ordner && u.rekursiv) ueberwache(pfad, true, false);
    melde(ordner ? neMkDir : neCreate, pfad, QString());
  } else if (maske & IN_DELETE) {
    melde(ordner ? neRmDir : neDelete, pfad, QString());
  } else if (maske & IN_ATTRIB) {
    melde(neAttributes, pfad, QString());
  } else if (maske & IN_CLOSE_WRITE) {
    melde(neUpdateItem, pfad, QString());
  } else if (u.wurzel && (maske & IN_DELETE_SELF)) {
    // Only roots report on themselves; for a subfolder the watch on its parent already does.
    melde(neRmDir, u.pfad, QString());
  } else if (u.wurzel && (maske & IN_MOVE_SELF)) {
    // The record does not tell the new place, so the second path stays empty.
    melde(neRenameFolder, u.pfad, QString());
  } else if (u.wurzel && (maske & IN_UNMOUNT)) {
    melde(neMediaRemoved, u.pfad, QString());
  }
}

QStringList OrdnerUndEltern(const QString& ordner) {
  QStringList liste;
  QString p = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
  for (;;) {
    liste.append(p);
    if (p == QLatin1String("/")) break;
    const qsizetype t = p.lastIndexOf(u'/');
    // "/a/b" gives "/a/b", "/a" and "/". A slash at position 0 would leave an empty path, so the
    // root is set instead, which also ends the loop.
    p = t <= 0 ? QStringLiteral("/") : p.left(t);
  }
  return liste;
}
