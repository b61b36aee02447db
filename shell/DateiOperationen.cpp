/*
 * Carries out copy, move, rename, create and delete on the file system and runs them in the
 * background. A paste begins in PlaneEinfuegen, which settles name conflicts with the user and
 * returns a list of steps; Einfuegen then hands these steps to a single worker thread. The free
 * functions report failure as false or an empty path, with the reason in an optional string. The
 * service collects such outcomes into one TDateiOpErgebnis per job and emits Fertig in its own
 * thread, where the counter of open jobs is also kept.
 */
#include "shell/DateiOperationen.h"

#include "platform/Dialoge.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemFehler(int nummer) { return QString::fromLocal8Bit(std::strerror(nummer)); }

// Returns false in every case, so a failing operation can store its reason and leave in one return
// statement. A null ziel drops the text.
bool setze(QString* ziel, const QString& text) {
  if (ziel) *ziel = text;
  return false;
}

// lstat looks at the entry itself, so a link whose target is gone still counts as present and is
// not overlooked as a name conflict.
bool lstatVon(const QString& pfad, struct stat& st) { return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0; }
bool vorhanden(const QString& pfad) {
  struct stat st;
  return lstatVon(pfad, st);
}

// rename that refuses to replace: RENAME_NOREPLACE through renameat2.
int umbenennenOhneErsetzen(const QString& alt, const QString& neu) {
#ifdef RENAME_NOREPLACE
  // The kernel checks and renames in one step, so an entry that appears at the last moment is not
  // replaced; the call then fails with EEXIST.
  return ::renameat2(AT_FDCWD, QFile::encodeName(alt).constData(), AT_FDCWD, QFile::encodeName(neu).constData(), RENAME_NOREPLACE);
#else
  return ::renameat2(AT_FDCWD, QFile::encodeName(alt).constData(), AT_FDCWD, QFile::encodeName(neu).constData(), 1);
#endif
}

// Compares cleaned paths as text; links are not resolved. The added slash keeps "/a/bc" from
// counting as inside "/a/b", while "/a/b" and "/a/b/c" do. The root already ends in a slash and
// gets no second one.
bool liegtIn(const QString& pfad, const QString& ordner) {
  const QString p = QDir::cleanPath(pfad), o = QDir::cleanPath(ordner);
  return p == o || p.startsWith(o == QLatin1String("/") ? o : o + u'/');
}

QString zielIn(const QString& ordner, const QString& name) { return QDir(ordner).filePath(name); }

bool kopiereDatei(const QString& quelle, const QString& ziel, bool ueberschreiben, QString* fehler) {
  // Into a temporary name beside the target first, so a failed copy leaves nothing half-written.
  const QString temp = zielIn(QFileInfo(ziel).absolutePath(),
                              QStringLiteral(".%1.millora-%2").arg(QFileInfo(ziel).fileName()).arg(QRandomGenerator::global()->generate(), 0, 16));
  // The temporary name lies in the target's folder, so the final rename stays within one file
  // system and the target appears complete or not at all.
  QFile q(quelle);
  if (!QFile::copy(quelle, temp)) return setze(fehler, QStringLiteral("Kopieren von „%1“ fehlgeschlagen").arg(quelle));
  QFile::setPermissions(temp, q.permissions());
  const int r = ueberschreiben ? std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(ziel).constData())
                               : umbenennenOhneErsetzen(temp, ziel);
  if (r != 0) {
    // errno is kept before the temporary file is removed, because that call may change it.
    const int e = errno;
    QFile::remove(temp);
    return setze(fehler, QStringLiteral("„%1“: %2").arg(ziel, systemFehler(e)));
  }
  return true;
}
} // namespace

QString KopieName(const QString& ordner, const QString& name) {
  const bool istOrdner = QFileInfo(zielIn(ordner, name)).isDir();
  // A dot in a folder's name is no extension. For files the last dot counts: "a.tar.gz" becomes
  // "a.tar - Kopie.gz". A leading dot as in ".profil" is at position 0 and leaves the whole name
  // as the stem.
  qsizetype punkt = istOrdner ? -1 : name.lastIndexOf(u'.');
  if (punkt <= 0) punkt = name.size();
  const QString stamm = name.left(punkt), endung = name.mid(punkt);
  // The name is only looked up, not reserved. With "teil.cnc" the first candidate is "teil -
  // Kopie.cnc", the next "teil - Kopie (2).cnc".
  for (int n = 1;; ++n) {
    const QString kandidat = stamm + QStringLiteral(" - Kopie") + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + endung;
    if (!vorhanden(zielIn(ordner, kandidat))) return kandidat;
  }
}

bool BenenneUm(const QString& alterPfad, const QString& neuerName, QString* fehler, QString* neuerPfad) {
  // A slash would turn the rename into a move to another folder, and the two dot names stand for
  // folders that exist already.
  if (neuerName.isEmpty() || neuerName.contains(u'/') || neuerName == QLatin1String(".") || neuerName == QLatin1String(".."))
    return setze(fehler, QStringLiteral("Ungültiger Name: „%1“").arg(neuerName));
  const QString ziel = zielIn(QFileInfo(alterPfad).absolutePath(), neuerName);
  if (umbenennenOhneErsetzen(alterPfad, ziel) != 0) {
    const int e = errno;
    return setze(fehler, e == EEXIST ? QStringLiteral("„%1“ ist schon vorhanden.").arg(neuerName)
                                     : QStringLiteral("„%1“: %2").arg(alterPfad, systemFehler(e)));
  }
  if (neuerPfad) *neuerPfad = ziel;
  return true;
}

QString ErzeugeNeuenOrdner(const QString& ordner, QString* fehler) {
  for (int n = 1; n < 10000; ++n) {
    const QString name = n == 1 ? QStringLiteral("Neuer Ordner") : QStringLiteral("Neuer Ordner (%1)").arg(n);
    const QString pfad = zielIn(ordner, name);
    // mkdir fails on an existing name, so nothing is ever taken over.
    if (::mkdir(QFile::encodeName(pfad).constData(), 0777) == 0) return pfad;
    // Only a taken name is worth another number. Any other error, such as a missing write
    // permission, would come back for each of them.
    if (errno != EEXIST) {
      setze(fehler, QStringLiteral("„%1“: %2").arg(pfad, systemFehler(errno)));
      return {};
    }
  }
  setze(fehler, QStringLiteral("Kein freier Name in „%1“").arg(ordner));
  return {};
}

// Works depth first, since rmdir takes only empty folders. It stops at the first failure; what was
// removed until then stays removed.
bool LoescheEndgueltig(const QString& pfad, QString* fehler) {
  struct stat st;
  if (!lstatVon(pfad, st)) return setze(fehler, QStringLiteral("„%1“: %2").arg(pfad, systemFehler(errno)));
  if (S_ISDIR(st.st_mode)) {
    // Hidden and System bring in dot files, broken links and special files; one left out would
    // make the rmdir below fail.
    QDirIterator it(pfad, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList eintraege;
    while (it.hasNext()) eintraege << it.next();
    // The names were collected first, so the folder is not changed while it is being read.
    for (const QString& e : eintraege)
      if (!LoescheEndgueltig(e, fehler)) return false;
    if (::rmdir(QFile::encodeName(pfad).constData()) != 0) return setze(fehler, QStringLiteral("„%1“: %2").arg(pfad, systemFehler(errno)));
    return true;
  }
  if (::unlink(QFile::encodeName(pfad).constData()) != 0) return setze(fehler, QStringLiteral("„%1“: %2").arg(pfad, systemFehler(errno)));
  return true;
}

// Tests the link first, then the folder, then the regular file, as each kind is made differently.
// With ueberschreiben a folder is merged into an existing one: files of the same name are
// replaced, others in the target stay.
bool KopiereEintrag(const QString& quelle, const QString& ziel, bool ueberschreiben, QString* fehler) {
  struct stat st, zst;
  if (!lstatVon(quelle, st)) return setze(fehler, QStringLiteral("„%1“: %2").arg(quelle, systemFehler(errno)));
  const bool zielDa = lstatVon(ziel, zst);
  if (zielDa && !ueberschreiben) return setze(fehler, QStringLiteral("„%1“ ist schon vorhanden.").arg(ziel));
  if (S_ISLNK(st.st_mode)) {
    const QByteArray z = QFile::encodeName(quelle);
    QByteArray verweis(4096, '\0');
    const ssize_t n = ::readlink(z.constData(), verweis.data(), size_t(verweis.size()));
    if (n < 0) return setze(fehler, QStringLiteral("„%1“: %2").arg(quelle, systemFehler(errno)));
    // readlink returns the length and writes no terminating zero, so the buffer is cut to the n
    // bytes read.
    verweis.truncate(n);
    if (zielDa && (S_ISDIR(zst.st_mode) || !LoescheEndgueltig(ziel, fehler))) return setze(fehler, QStringLiteral("„%1“ ist schon vorhanden.").arg(ziel));
    if (::symlink(verweis.constData(), QFile::encodeName(ziel).constData()) != 0)
      return setze(fehler, QStringLiteral("„%1“: %2").arg(ziel, systemFehler(errno)));
    return true;
  }
  if (S_ISDIR(st.st_mode)) {
    // Copying "/a/b" to "/a/b/c" would meet its own new folder while reading and go on without
    // end.
    if (liegtIn(ziel, quelle)) return setze(fehler, QStringLiteral("„%1“ kann nicht in sich selbst kopiert werden.").arg(quelle));
    if (zielDa && !S_ISDIR(zst.st_mode)) return setze(fehler, QStringLiteral("„%1“ ist schon vorhanden.").arg(ziel));
    // The new folder takes the source's permission bits without setuid and setgid: 02775 is passed
    // as 0775, from which the process's umask is still taken.
    if (!zielDa && ::mkdir(QFile::encodeName(ziel).constData(), st.st_mode & 07777 & ~06000) != 0)
      return setze(fehler, QStringLiteral("„%1“: %2").arg(ziel, systemFehler(errno)));
    QDirIterator it(quelle, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // A failed entry does not stop its siblings. The result is then false, and fehler holds the
    // reason reported last.
    bool alles = true;
    while (it.hasNext()) {
      it.next();
      if (!KopiereEintrag(it.filePath(), zielIn(ziel, it.fileName()), ueberschreiben, fehler)) alles = false;
    }
    return alles;
  }
  // Pipes, sockets and devices are refused; reading a pipe could block the worker.
  if (!S_ISREG(st.st_mode)) return setze(fehler, QStringLiteral("„%1“ ist keine gewöhnliche Datei.").arg(quelle));
  if (zielDa && S_ISDIR(zst.st_mode)) return setze(fehler, QStringLiteral("„%1“ ist ein Ordner.").arg(ziel));
  return kopiereDatei(quelle, ziel, ueberschreiben, fehler);
}

// Tries a plain rename first and falls back to copy and delete. When that delete fails, the result
// is false although the copy is complete, and what is left of the source stays.
bool VerschiebeEintrag(const QString& quelle, const QString& ziel, bool ueberschreiben, QString* fehler) {
  struct stat st, zst;
  if (!lstatVon(quelle, st)) return setze(fehler, QStringLiteral("„%1“: %2").arg(quelle, systemFehler(errno)));
  if (S_ISDIR(st.st_mode) && liegtIn(ziel, quelle))
    return setze(fehler, QStringLiteral("„%1“ kann nicht in sich selbst verschoben werden.").arg(quelle));
  const bool zielDa = lstatVon(ziel, zst);
  if (zielDa && !ueberschreiben) return setze(fehler, QStringLiteral("„%1“ ist schon vorhanden.").arg(ziel));
  // A free target uses the rename that refuses to replace. File and folder do not replace each
  // other. For two folders errno is set by hand, which leads into the copy below; otherwise rename
  // replaces the target in one step.
  int r;
  if (!zielDa) r = umbenennenOhneErsetzen(quelle, ziel);
  else if (S_ISDIR(st.st_mode) != S_ISDIR(zst.st_mode)) return setze(fehler, QStringLiteral("„%1“ ist schon vorhanden.").arg(ziel));
  else if (S_ISDIR(st.st_mode)) r = -1, errno = EXDEV;  // folders merge through a copy
  else r = std::rename(QFile::encodeName(quelle).constData(), QFile::encodeName(ziel).constData());
  if (r == 0) return true;
  // EEXIST also goes on to the copy: if the target appeared after the check above, KopiereEintrag
  // looks again and refuses it unless ueberschreiben is set.
  if (errno != EXDEV && errno != ENOTEMPTY && errno != EEXIST)
    return setze(fehler, QStringLiteral("„%1“: %2").arg(quelle, systemFehler(errno)));
  // Across file systems: the source goes only after a complete copy.
  if (!KopiereEintrag(quelle, ziel, ueberschreiben, fehler)) return false;
  return LoescheEndgueltig(quelle, fehler);
}

// Changes nothing on disk; it only asks and lists. All questions are thus answered before the
// worker starts, which cannot show dialogs.
EinfuegePlan PlaneEinfuegen(const QStringList& quellen, const QString& zielOrdner, bool verschieben) {
  EinfuegePlan plan;
  plan.verschieben = verschieben;
  const QString ordner = QDir::cleanPath(zielOrdner);
  int fuerAlle = dlg::Kein;  // JaFuerAlle or NeinFuerAlle once chosen
  for (const QString& roh : quellen) {
    // Cleaning removes a trailing slash; with it fileName() would be empty and the folder would be
    // skipped.
    const QString quelle = QDir::cleanPath(roh);
    const QFileInfo fi(quelle);
    if (!vorhanden(quelle)) continue;
    const QString name = fi.fileName();  // the base name only, whatever the list said
    if (name.isEmpty()) continue;
    if (QDir::cleanPath(fi.absolutePath()) == ordner) {
      if (!verschieben) plan.schritte.push_back({quelle, zielIn(ordner, KopieName(ordner, name)), false});
      continue;  // a move into its own folder changes nothing
    }
    EinfuegeSchritt s{quelle, zielIn(ordner, name), false};
    // Looks at the disk, not at earlier steps. "/a/x" and "/b/x" pasted into an empty "/z" both
    // get the target "/z/x" without a question, and the second step then fails instead of
    // replacing the first.
    if (vorhanden(s.ziel)) {
      int antwort = fuerAlle;
      if (antwort == dlg::Kein) {
        Nachricht n;
        n.titel = QStringLiteral("Einfügen");
        n.text = QStringLiteral("„%1“ ist in „%2“ schon vorhanden.\n\nSoll es ersetzt werden?").arg(name, ordner);
        n.typ = dlg::Typ::Bestaetigung;
        n.knoepfe = dlg::Ja | dlg::Nein | dlg::Abbrechen | dlg::JaFuerAlle | dlg::NeinFuerAlle;
        n.standard = dlg::Nein;
        antwort = dialoge().zeige(n);
        if (antwort == dlg::JaFuerAlle || antwort == dlg::NeinFuerAlle) fuerAlle = antwort;
      }
      if (antwort == dlg::Ja || antwort == dlg::JaFuerAlle) s.ueberschreiben = true;
      else if (antwort == dlg::Nein || antwort == dlg::NeinFuerAlle) continue;
      else {
        // Cancelling also drops the steps already agreed, so a cancelled plan does nothing even if
        // it is run.
        plan.abgebrochen = true;
        plan.schritte.clear();
        return plan;
      }
    }
    plan.schritte.push_back(s);
  }
  return plan;
}

// --- the service -------------------------------------------------------------------------------

TDateiOperationen::TDateiOperationen(QObject* parent) : QObject(parent), m_pool(new QThreadPool(this)) {
  // Lets the result type travel through queued signal connections.
  qRegisterMetaType<TDateiOpErgebnis>();
  m_pool->setMaxThreadCount(1);  // one after the other, as the user gave them
}

// The running jobs hold a pointer to this object, so it must outlive them.
TDateiOperationen::~TDateiOperationen() { m_pool->waitForDone(); }

// Made on first use as a child of the application object, which must exist by then and deletes the
// service at its end.
TDateiOperationen& TDateiOperationen::Standard() {
  static TDateiOperationen* dienst = new TDateiOperationen(QCoreApplication::instance());
  return *dienst;
}

bool TDateiOperationen::Laeuft() const { return m_offen > 0; }

// Must run in the owning thread: the counter falls only when that thread processes the queued
// report, so sleeping alone would not end the loop.
void TDateiOperationen::Warte() {
  while (m_offen > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (m_offen > 0) QThread::msleep(1);
  }
}

// Call it from the owning thread. The counter goes up here and down in the queued report, both in
// that thread, so it needs no lock. The work gets copies of its arguments, as the caller's may be
// gone when it runs.
void TDateiOperationen::starte(std::function<TDateiOpErgebnis()> arbeit) {
  ++m_offen;
  m_pool->start([this, arbeit = std::move(arbeit)] {
    const TDateiOpErgebnis r = arbeit();
    QMetaObject::invokeMethod(this, [this, r] {
      // Counted down before the signal, so a slot that asks Laeuft() no longer finds this job.
      --m_offen;
      Q_EMIT Fertig(r);
    }, Qt::QueuedConnection);
  });
}

void TDateiOperationen::Einfuegen(const EinfuegePlan& plan) {
  starte([plan] {
    TDateiOpErgebnis r;
    r.art = TDateiOpErgebnis::Einfuegen;
    // A failed step does not stop the rest. fehlgeschlagen and fehler grow together, so equal
    // positions belong to the same source.
    for (const EinfuegeSchritt& s : plan.schritte) {
      QString fehler;
      const bool ok = plan.verschieben ? VerschiebeEintrag(s.quelle, s.ziel, s.ueberschreiben, &fehler)
                                       : KopiereEintrag(s.quelle, s.ziel, s.ueberschreiben, &fehler);
      if (ok) r.erledigt << s.ziel;
      else r.fehlgeschlagen << s.quelle, r.fehler << fehler;
    }
    return r;
  });
}

void TDateiOperationen::Umbenennen(const QString& pfad, const QString& neuerName) {
  starte([pfad, neuerName] {
    TDateiOpErgebnis r;
    r.art = TDateiOpErgebnis::Umbenennen;
    QString fehler, neu;
    if (BenenneUm(pfad, neuerName, &fehler, &neu)) r.erledigt << neu;
    else r.fehlgeschlagen << pfad, r.fehler << fehler;
    return r;
  });
}

void TDateiOperationen::NeuerOrdner(const QString& ordner) {
  starte([ordner] {
    TDateiOpErgebnis r;
    r.art = TDateiOpErgebnis::NeuerOrdner;
    QString fehler;
    const QString neu = ErzeugeNeuenOrdner(ordner, &fehler);
    if (!neu.isEmpty()) r.erledigt << neu;
    else r.fehlgeschlagen << ordner, r.fehler << fehler;
    return r;
  });
}

// erledigt gets the path the item had before, not its place in the trash; callers recognise their
// job by it.
void TDateiOperationen::InPapierkorb(const QStringList& pfade) {
  starte([pfade] {
    TDateiOpErgebnis r;
    r.art = TDateiOpErgebnis::Papierkorb;
    for (const QString& p : pfade) {
      QFile f(p);
      if (f.moveToTrash()) r.erledigt << p;
      else r.fehlgeschlagen << p, r.fehler << f.errorString();
    }
    return r;
  });
}

void TDateiOperationen::Loeschen(const QStringList& pfade) {
  starte([pfade] {
    TDateiOpErgebnis r;
    r.art = TDateiOpErgebnis::Loeschen;
    for (const QString& p : pfade) {
      QString fehler;
      if (LoescheEndgueltig(p, &fehler)) r.erledigt << p;
      else r.fehlgeschlagen << p, r.fehler << fehler;
    }
    return r;
  });
}
