/*
 * Models the explorer's name space as lists of elements below a virtual desktop and translates
 * them to and from file-system paths. Text enters through ShellPfadVonName, where parseAbsolut
 * checks the path and hangs it below Computer and the drive with the longest matching mount point;
 * DateiPfad goes the other way. A ShellOrdner holds an absolute list, and its methods join the
 * relative items they are given to it with JoinIdLists. Drives and shares come from one cached
 * mount snapshot guarded by einhaengSperre. A nil list means failure or no place, while an empty
 * valid list is the desktop.
 */
#include "shell/ShellPfad.h"

#include "common/Mil_VAR.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMutex>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <unistd.h>

namespace {
// GetDisplayNameOf hands these out for the virtual places, and ParseDisplayName on the root folder
// compares against the same constants, so the names survive a round trip.
const QString kDesktopParsen = QStringLiteral("::{Desktop}");
const QString kComputerParsen = QStringLiteral("::{Computer}");
const QString kNetzwerkParsen = QStringLiteral("::{Netzwerk}");

QString heimOrdner() { return QDir::cleanPath(QDir::homePath()); }

// The desktop folder when it exists and is not the home folder itself.
QString schreibtischOrdner() {
  const QString p = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  // Were the home folder accepted here, listing the root would show it twice, once as Heim and
  // once as Schreibtisch.
  if (p.isEmpty() || p == heimOrdner() || !QFileInfo(p).isDir()) return {};
  return p;
}

QString verbinde(const QString& ordner, const QString& name) {
  return ordner.endsWith(u'/') ? QString(ordner + name) : QString(ordner + u'/' + name);
}

bool liegtUnter(const QString& pfad, const QString& ordner) {
  if (ordner == QLatin1String("/")) return pfad.startsWith(u'/');
  // The added slash keeps siblings apart: "/mnt/usb2" starts with "/mnt/usb" but does not lie
  // under it. Both paths must be clean, without a trailing slash.
  return pfad == ordner || pfad.startsWith(ordner + u'/');
}

bool istNetzwerkTyp(const QByteArray& typ) {
  static const char* const typen[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "davfs", "fuse.davfs", "9p", "afs", "ceph", "glusterfs", "fuse.glusterfs"};
  for (const char* t : typen)
    if (typ == t) return true;
  return false;
}

// The file-system path of an absolute list; empty where the list names no file-system place.
QString dateiPfadVon(const QVector<ShellElement>& e) {
  // Computer, Laufwerk "/mnt/usb", Eintrag "a" runs through "", "/mnt/usb" and "/mnt/usb/a". The
  // first four kinds below carry a full path as their name and so replace what was gathered.
  QString pfad;
  for (const ShellElement& s : e) {
    switch (s.art) {
    case ShellElement::Art::Heim:
    case ShellElement::Art::Schreibtisch:
    case ShellElement::Art::Laufwerk:
    case ShellElement::Art::Freigabe:
      pfad = s.name;
      break;
    case ShellElement::Art::Computer:
    case ShellElement::Art::Netzwerk:
      pfad.clear();
      break;
    case ShellElement::Art::Eintrag:
      if (pfad.isEmpty()) return {};
      pfad = verbinde(pfad, s.name);
      break;
    }
  }
  return pfad;
}

int artRang(ShellElement::Art a) { return int(a); }

// Gives -1, 0 or 1 for sorting: kinds go by the order in which Art declares them, names without
// regard to case. Names that differ just in case are then compared exactly, so "a" and "A" do not
// count as equal.
int vergleicheElement(const ShellElement& a, const ShellElement& b) {
  if (a.art != b.art) return artRang(a.art) < artRang(b.art) ? -1 : 1;
  if (a.art == ShellElement::Art::Laufwerk) {
    // "/" first, then by mount point.
    const bool aw = a.name == QLatin1String("/"), bw = b.name == QLatin1String("/");
    if (aw != bw) return aw ? -1 : 1;
  }
  const int c = a.name.compare(b.name, Qt::CaseInsensitive);
  if (c != 0) return c < 0 ? -1 : 1;
  const int d = a.name.compare(b.name, Qt::CaseSensitive);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool hatUnterordner(const QString& pfad) {
  QDirIterator it(pfad, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  return it.hasNext();
}

// The absolute list of a clean absolute path that exists, through Computer and its drive.
ShellPfad parseAbsolut(const QString& roh) {
  const QString pfad = QDir::cleanPath(roh);
  if (!pfad.startsWith(u'/') || pfad.startsWith(QLatin1String("//"))) return {};
  // exists() follows links and is false for a dangling one, which is still an item in its folder.
  if (!QFileInfo::exists(pfad) && !QFileInfo(pfad).isSymLink()) return {};
  // The longest mount point wins: with "/" and "/mnt/usb" mounted, "/mnt/usb/a" belongs to the
  // latter. "/" is the fallback that fits every absolute path.
  QString mount = QStringLiteral("/");
  for (const ShellLaufwerk& l : ShellLaufwerke())
    if (liegtUnter(pfad, l.mountPunkt) && l.mountPunkt.size() > mount.size()) mount = l.mountPunkt;
  QVector<ShellElement> e{{ShellElement::Art::Computer, {}}, {ShellElement::Art::Laufwerk, mount}};
  // Skips the mount point and the slash after it: for "/mnt/usb/a" that is mid(9), leaving "a".
  // For "/" the slash is the mount point itself, so 1 is enough.
  const QString rest = pfad.mid(mount == QLatin1String("/") ? 1 : mount.size() + 1);
  for (const QString& teil : rest.split(u'/', Qt::SkipEmptyParts)) e.push_back({ShellElement::Art::Eintrag, teil});
  return ShellPfad::Aus(e);
}
} // namespace

// --- ShellPfad ----------------------------------------------------------------------------

ShellPfad ShellPfad::Wurzel() {
  ShellPfad p;
  p.m_gueltig = true;
  return p;
}

ShellPfad ShellPfad::Aus(QVector<ShellElement> elemente) {
  ShellPfad p;
  p.m_gueltig = true;
  p.m_elemente = std::move(elemente);
  return p;
}

QString ShellPfad::DateiPfad() const {
  if (!m_gueltig) return {};
  if (m_elemente.isEmpty()) {
    const QString s = schreibtischOrdner();
    return s.isEmpty() ? heimOrdner() : s;
  }
  return dateiPfadVon(m_elemente);
}

QString ShellPfad::Text() const {
  if (!m_gueltig) return QStringLiteral("nil");
  QStringList teile{QStringLiteral("Desktop")};
  for (const ShellElement& e : m_elemente)
    teile << (e.art == ShellElement::Art::Computer ? QStringLiteral("Computer")
              : e.art == ShellElement::Art::Netzwerk ? QStringLiteral("Netzwerk")
                                                     : e.name);
  return teile.join(QLatin1String(" > "));
}

size_t qHash(const ShellPfad& p, size_t seed) {
  // Nil goes into the hash because the desktop has no elements either. Each element's hash seeds
  // the next, so order counts, and art helps to keep equal names of different kinds apart.
  size_t h = ::qHash(p.IstNil(), seed);
  for (const ShellElement& e : p.Elemente()) h = ::qHash(e.name, h ^ (size_t(e.art) * 0x9e3779b9u));
  return h;
}

int IdListItemCount(const ShellPfad& liste) { return liste.Anzahl(); }

ShellPfad JoinIdLists(const ShellPfad& erste, const ShellPfad& zweite) {
  // Nil is neutral on the left; two nil lists give the desktop, so the result is never nil.
  if (erste.IstNil()) return zweite.IstNil() ? ShellPfad::Wurzel() : zweite;
  QVector<ShellElement> e = erste.Elemente();
  e += zweite.Elemente();
  return ShellPfad::Aus(std::move(e));
}

void StripLastIdListItem(ShellPfad& liste) {
  // The desktop stays the desktop: it has nothing to remove and does not turn nil.
  if (!liste.m_elemente.isEmpty()) liste.m_elemente.removeLast();
}

ShellPfad CopyLastIdListItem(const ShellPfad& liste) {
  if (liste.IstNil() || liste.IstWurzel()) return liste;
  return ShellPfad::Element(liste.Letztes());
}

QVector<ShellPfad> IdListParentChain(const ShellPfad& liste) {
  if (liste.IstNil()) return {};
  if (liste.IstWurzel()) return {liste};
  QVector<ShellPfad> kette;
  ShellPfad p = liste;
  // Desktop > Computer > / gives Desktop, then Desktop > Computer: outermost first, without the
  // list itself. Every pass drops one element, so the loop ends at the desktop.
  while (!p.IstWurzel()) {
    StripLastIdListItem(p);
    kette.prepend(p);
  }
  return kette;
}

QVector<ShellPfad> IdListItemChain(const ShellPfad& liste) {
  if (liste.IstNil()) return {};
  if (liste.IstWurzel()) return {liste};
  QVector<ShellPfad> kette;
  for (const ShellElement& e : liste.Elemente()) kette << ShellPfad::Element(e);
  return kette;
}

QString StrRetToText(const QString& roh) {
  QString t = roh;
  auto ziffer = [&t] { return t.size() > 1 && t.at(1).isDigit() && t.at(1).unicode() < 128; };
  if (ziffer() && t.at(0) == u'?') t.remove(u'?');
  if (ziffer() && t.at(0) == QChar(0x200E)) t.remove(QChar(0x200E));
  if (ziffer() && t.at(0) == QChar(0x200F)) t.remove(QChar(0x200F));
  return t;
}

// --- drives -----------------------------------------------------------------------------------

namespace {
struct Einhaengungen {
  QVector<ShellLaufwerk> laufwerke, freigaben;
};
Einhaengungen leseEinhaengungen();

// Guards both gvfsOrdner and the snapshot in einhaengungen(). It is not recursive, so GvfsOrdner()
// and einhaengungen() must be called without it held.
QMutex einhaengSperre;
QString gvfsOrdner;  // empty: the user's own

Einhaengungen einhaengungen(bool frisch) {
  // Every path parse asks for the drives; a burst of them must not read the mount table each time.
  static Einhaengungen stand;
  static QElapsedTimer alter;
  QMutexLocker halten(&einhaengSperre);
  // A snapshot serves for one second, so a new mount may show up that much later unless frisch is
  // set. The timer is invalid until the first read.
  if (frisch || !alter.isValid() || alter.elapsed() > 1000) {
    // Reading calls GvfsOrdner(), which takes the same lock, so holding it here would deadlock.
    // Two threads may therefore read at the same time; the one that finishes last sets the
    // snapshot.
    halten.unlock();
    Einhaengungen neu = leseEinhaengungen();
    halten.relock();
    stand = std::move(neu);
    alter.start();
  }
  return stand;
}
} // namespace

QVector<ShellLaufwerk> ShellLaufwerke(bool frisch) { return einhaengungen(frisch).laufwerke; }
QVector<ShellLaufwerk> ShellFreigaben(bool frisch) { return einhaengungen(frisch).freigaben; }

QString GvfsOrdner() {
  QMutexLocker halten(&einhaengSperre);
  return gvfsOrdner.isEmpty() ? QStringLiteral("/run/user/%1/gvfs").arg(::getuid()) : gvfsOrdner;
}

void SetzeGvfsOrdner(const QString& ordner) {
  {
    // This inner scope ends before the reread below, which locks again.
    QMutexLocker halten(&einhaengSperre);
    gvfsOrdner = QDir::cleanPath(ordner);
  }
  // Without the forced read the shares of the former folder could stay for up to a second.
  einhaengungen(true);
}

namespace {
ShellLaufwerk einhaengung(const QString& mp, const QString& name, bool nurLesen) {
  const QString n = !name.isEmpty() ? name : QFileInfo(mp).fileName();
  return {mp, n + QStringLiteral(" (") + mp + u')', nurLesen};
}

Einhaengungen leseEinhaengungen() {
  const QString heim = heimOrdner();
  const QString gvfs = GvfsOrdner();
  Einhaengungen ergebnis;
  QVector<ShellLaufwerk>& liste = ergebnis.laufwerke;
  // Both maps lead from a mount point to its index in the list. The indices hold because nothing
  // is sorted until all mounts are in.
  QHash<QString, int> freigabeBei;
  QHash<QString, int> gesehen;
  liste.push_back({QStringLiteral("/"), QStringLiteral("Dateisystem (/)"), false});
  gesehen.insert(QStringLiteral("/"), 0);
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    const QString mp = QDir::cleanPath(s.rootPath());
    if (mp.isEmpty() || !QFileInfo(mp).isDir()) continue;  // file bind mounts
    const QByteArray geraet = s.device();
    // Network shares: network file systems and GVfs's mounts (below its folder, or its own).
    const bool freigabe = istNetzwerkTyp(s.fileSystemType()) || (liegtUnter(mp, gvfs) && mp != gvfs);
    // No continue here: a share with a network file-system type also passes the test below, so it
    // appears among the drives too.
    if (freigabe) {
      const ShellLaufwerk f = einhaengung(mp, s.name(), s.isReadOnly());
      if (freigabeBei.contains(mp)) ergebnis.freigaben[freigabeBei.value(mp)] = f;
      else {
        freigabeBei.insert(mp, int(ergebnis.freigaben.size()));
        ergebnis.freigaben.push_back(f);
      }
    }
    // Leaves out mounts like proc or a tmpfs on /run: what counts is a device, a network type or a
    // place where media are mounted. A mount on the home folder itself counts just through its
    // device or type.
    const bool zaehlt = geraet.startsWith("/dev/") || istNetzwerkTyp(s.fileSystemType()) ||
                        liegtUnter(mp, QStringLiteral("/media")) || liegtUnter(mp, QStringLiteral("/mnt")) ||
                        liegtUnter(mp, QStringLiteral("/run/media")) || (liegtUnter(mp, heim) && mp != heim);
    if (!zaehlt) continue;
    if (mp == QLatin1String("/")) {
      liste[0].nurLesen = s.isReadOnly();
      continue;
    }
    const ShellLaufwerk l = einhaengung(mp, s.name(), s.isReadOnly());
    if (gesehen.contains(mp)) liste[gesehen.value(mp)] = l;  // mounted over: the last one counts
    else {
      gesehen.insert(mp, int(liste.size()));
      liste.push_back(l);
    }
  }
  // GVfs's own mount reports no size, so the volume list leaves it out: asked by its path.
  if (const QStorageInfo g(gvfs); g.isValid() && QDir::cleanPath(g.rootPath()) == gvfs && g.fileSystemType() == "fuse.gvfsd-fuse") {
    QDirIterator it(gvfs, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
      const QString unter = QDir::cleanPath(it.next());
      if (!freigabeBei.contains(unter)) ergebnis.freigaben.push_back(einhaengung(unter, {}, g.isReadOnly()));
    }
  }
  const auto nachMountPunkt = [](const ShellLaufwerk& a, const ShellLaufwerk& b) { return a.mountPunkt < b.mountPunkt; };
  std::sort(liste.begin() + 1, liste.end(), nachMountPunkt);
  std::sort(ergebnis.freigaben.begin(), ergebnis.freigaben.end(), nachMountPunkt);
  return ergebnis;
}
} // namespace

// --- folders ------------------------------------------------------------------------------------

ShellOrdner::ShellOrdner(ShellPfad absolut) : m_pfad(std::move(absolut)) {}

ShellOrdnerPtr ShellDesktop() {
  // One shared instance, because BindToChildFolder compares folder pointers to tell whether the
  // root was already tried.
  static const ShellOrdnerPtr desktop = std::make_shared<ShellOrdner>(ShellPfad::Wurzel());
  return desktop;
}

// Hands nimm one relative single-element list at a time until it returns false. Stopping early
// still counts as success; false means a nil folder or a directory that is missing or unreadable.
bool ShellOrdner::Auflisten(quint32 flags, const std::function<bool(const ShellPfad&)>& nimm) const {
  if (m_pfad.IstNil()) return false;
  const ShellElement::Art art = m_pfad.IstWurzel() ? ShellElement::Art::Heim : m_pfad.Letztes().art;
  if (m_pfad.IstWurzel()) {
    if (!(flags & ShellListe::Ordner)) return true;
    if (!nimm(ShellPfad::Element({ShellElement::Art::Heim, heimOrdner()}))) return true;
    const QString s = schreibtischOrdner();
    if (!s.isEmpty() && !nimm(ShellPfad::Element({ShellElement::Art::Schreibtisch, s}))) return true;
    if (!nimm(ShellPfad::Element({ShellElement::Art::Computer, {}}))) return true;
    nimm(ShellPfad::Element({ShellElement::Art::Netzwerk, {}}));
    return true;
  }
  if (art == ShellElement::Art::Computer) {
    if (!(flags & ShellListe::Ordner)) return true;
    for (const ShellLaufwerk& l : ShellLaufwerke())
      if (!nimm(ShellPfad::Element({ShellElement::Art::Laufwerk, l.mountPunkt}))) break;
    return true;
  }
  if (art == ShellElement::Art::Netzwerk) {
    if (!(flags & ShellListe::Ordner)) return true;
    for (const ShellLaufwerk& f : ShellFreigaben())
      if (!nimm(ShellPfad::Element({ShellElement::Art::Freigabe, f.mountPunkt}))) break;
    return true;
  }
  const QString pfad = DateiPfad();
  if (pfad.isEmpty() || !QFileInfo(pfad).isDir()) return false;
  QDir::Filters filter = QDir::NoDotAndDotDot;
  if (flags & ShellListe::Systemdateien) filter |= QDir::System;
  if (flags & ShellListe::Ordner) filter |= QDir::Dirs;
  if (flags & ShellListe::Dateien) filter |= QDir::Files;
  if (flags & ShellListe::Versteckte) filter |= QDir::Hidden;
  QDir dir(pfad);
  if (!dir.isReadable()) return false;
  QDirIterator it(pfad, filter);
  while (it.hasNext()) {
    it.next();
    if (!nimm(ShellPfad::Element({ShellElement::Art::Eintrag, it.fileName()}))) break;
  }
  return true;
}

QString ShellOrdner::GetDisplayNameOf(const ShellPfad& item, quint32 flags) const {
  const ShellPfad abs = JoinIdLists(m_pfad, item);
  const bool parsen = flags & ShellName::ZumParsen;
  const bool adresse = flags & ShellName::FuerAdresszeile;
  if (abs.IstWurzel()) return parsen && !adresse ? kDesktopParsen : QStringLiteral("Desktop");
  const ShellElement& e = abs.Letztes();
  switch (e.art) {
  case ShellElement::Art::Computer:
    return parsen && !adresse ? kComputerParsen : QStringLiteral("Computer");
  case ShellElement::Art::Netzwerk:
    return parsen && !adresse ? kNetzwerkParsen : QStringLiteral("Netzwerk");
  case ShellElement::Art::Laufwerk:
  case ShellElement::Art::Freigabe:
    if (parsen) return e.name;
    for (const ShellLaufwerk& l : e.art == ShellElement::Art::Laufwerk ? ShellLaufwerke() : ShellFreigaben())
      if (l.mountPunkt == e.name) return l.anzeige;
    return einhaengung(e.name, {}, false).anzeige;
  case ShellElement::Art::Heim:
  case ShellElement::Art::Schreibtisch:
    return parsen ? e.name : QFileInfo(e.name).fileName();
  case ShellElement::Art::Eintrag:
    if (parsen && !(flags & ShellName::ImOrdner)) return abs.DateiPfad();
    return e.name;
  }
  return {};
}

quint32 ShellOrdner::GetAttributesOf(const ShellPfad& item, quint32 gewuenscht) const {
  const ShellPfad abs = JoinIdLists(m_pfad, item);
  // Gathers what holds and masks it with gewuenscht at the end, so a caller sees just the bits it
  // asked for.
  quint32 a = 0;
  using namespace ShellAttr;
  if (abs.IstWurzel()) {
    a = Ordner | HatUnterordner | Dateisystem;
  } else if (abs.Letztes().art == ShellElement::Art::Computer) {
    a = Ordner | HatUnterordner;
  } else if (abs.Letztes().art == ShellElement::Art::Netzwerk) {
    a = Ordner | (ShellFreigaben().isEmpty() ? 0 : HatUnterordner);
  } else {
    const QString pfad = abs.DateiPfad();
    const QFileInfo fi(pfad);
    if (!fi.exists() && !fi.isSymLink()) return 0;
    a = Dateisystem | KannKopieren;
    if (fi.isDir()) {
      a |= Ordner;
      // Looking for subfolders means opening the directory, so it happens on request only.
      if ((gewuenscht & HatUnterordner) && hatUnterordner(pfad)) a |= HatUnterordner;
    } else {
      a |= Strom;
    }
    if (fi.isSymLink()) a |= Verknuepfung;
    if (!fi.isWritable()) a |= Schreibgeschuetzt;
    const ShellElement::Art art = abs.Letztes().art;
    if (art == ShellElement::Art::Eintrag) {
      if (fi.fileName().startsWith(u'.')) a |= Versteckt | Abgeblendet;
      // Renaming, moving and deleting change the folder that holds the item.
      if (QFileInfo(fi.absolutePath()).isWritable()) a |= KannUmbenennen | KannLoeschen | KannVerschieben;
    } else if (art == ShellElement::Art::Laufwerk || art == ShellElement::Art::Freigabe) {
      for (const ShellLaufwerk& l : art == ShellElement::Art::Laufwerk ? ShellLaufwerke() : ShellFreigaben())
        if (l.mountPunkt == abs.Letztes().name && l.nurLesen) a |= Schreibgeschuetzt;
      if (art == ShellElement::Art::Freigabe) a |= Freigabe;
    }
  }
  return a & gewuenscht;
}

ShellPfad ShellOrdner::ParseDisplayName(const QString& roh) const {
  const QString text = roh.trimmed();
  if (text.isEmpty() || text.startsWith(QLatin1String("\\\\")) || text.startsWith(QLatin1String("//")) ||
      text.contains(QLatin1String("://")))
    return {};
  // The desktop takes the virtual names and absolute paths; other folders take relative text and
  // give a list relative to themselves.
  if (m_pfad.IstWurzel()) {
    if (text == kDesktopParsen) return ShellPfad::Wurzel();
    if (text == kComputerParsen) return ShellPfad::Element({ShellElement::Art::Computer, {}});
    if (text == kNetzwerkParsen) return ShellPfad::Element({ShellElement::Art::Netzwerk, {}});
    if (!text.startsWith(u'/')) return {};
    return parseAbsolut(text);
  }
  const QString basis = DateiPfad();
  if (basis.isEmpty() || text.startsWith(u'/')) return {};
  const QString voll = QDir::cleanPath(verbinde(basis, text));
  // cleanPath() has resolved any "..", so the check sees the resulting place: below /home/a,
  // "../b" becomes /home/b and is refused, while "x/../y" becomes /home/a/y.
  if (!liegtUnter(voll, basis) || voll == basis || !QFileInfo::exists(voll)) return {};
  QVector<ShellElement> e;
  for (const QString& teil : voll.mid(basis == QLatin1String("/") ? 1 : basis.size() + 1).split(u'/', Qt::SkipEmptyParts))
    e.push_back({ShellElement::Art::Eintrag, teil});
  return ShellPfad::Aus(e);
}

int ShellOrdner::CompareIDs(const ShellPfad& a, const ShellPfad& b) const {
  const auto& ea = a.Elemente();
  const auto& eb = b.Elemente();
  const qsizetype n = std::min(ea.size(), eb.size());
  for (qsizetype i = 0; i < n; ++i)
    if (const int c = vergleicheElement(ea[i], eb[i])) return c;
  // With equal beginnings the shorter list comes first, so a folder sorts ahead of what it
  // contains.
  if (ea.size() != eb.size()) return ea.size() < eb.size() ? -1 : 1;
  return 0;
}

ShellOrdnerPtr ShellOrdner::BindToObject(const ShellPfad& item) const {
  if (item.IstNil()) return nullptr;
  const ShellPfad abs = JoinIdLists(m_pfad, item);
  if (!abs.IstWurzel()) {
    const ShellElement::Art art = abs.Letztes().art;
    // Computer and Netzwerk have no path to test; everything else must be a directory or a link to
    // one.
    if (art != ShellElement::Art::Computer && art != ShellElement::Art::Netzwerk && !QFileInfo(abs.DateiPfad()).isDir())
      return nullptr;
  }
  return std::make_shared<ShellOrdner>(abs);
}

// --- binding ----------------------------------------------------------------------------------

ShellOrdnerPtr BindToChildFolder(const ShellOrdnerPtr& wurzel, const ShellOrdnerPtr& parent, const ShellPfad& item) {
  if (!parent) return nullptr;
  if (ShellOrdnerPtr f = parent->BindToObject(item)) return f;
  // Second try from the root with the joined list, skipped when parent is the root and has just
  // said no.
  if (wurzel && wurzel != parent) return wurzel->BindToObject(JoinIdLists(parent->Pfad(), item));
  return nullptr;
}

ShellPfad ShellPfadVonName(const QString& pfad) { return ShellDesktop()->ParseDisplayName(pfad); }

bool IdListToParentFolderAndItem(int level, const ShellPfad& liste, ShellOrdnerPtr& ordner, ShellPfad& kind) {
  ordner = nullptr;
  if (liste.IstNil()) return false;
  const ShellOrdnerPtr desktop = ShellDesktop();
  const QVector<ShellPfad> items = IdListItemChain(liste);
  const int n = int(items.size());
  bool ergebnis = true;
  ShellOrdnerPtr aktuell = desktop;
  int index = n - 1;
  // For Computer, /, a, b (n = 4): level 0 binds three items and gives folder a with kind b; level
  // 1 binds two and gives folder / with kind a; level -1 binds all four, so ordner is b itself.
  for (int i = 0; i <= n - 2 - level; ++i) {
    ShellOrdnerPtr f = BindToChildFolder(desktop, aktuell, items[i]);
    if (!f) {
      ergebnis = false;
      break;
    }
    aktuell = f;
    index = i + 1;
  }
  if (n == 1) ergebnis = true;
  // When all n items were bound, index stands at n, one past the end; the item is still the last
  // one.
  if (level == -1) index = n - 1;
  kind = items[std::clamp(index, 0, n - 1)];
  ordner = aktuell;
  return ergebnis;
}

bool PathToParentFolder(int level, const QString& pfad, ShellOrdnerPtr& ordner, ShellPfad& kind) {
  ordner = nullptr;
  const ShellPfad liste = ShellPfadVonName(pfad);
  if (liste.IstNil()) return false;
  return IdListToParentFolderAndItem(level, liste, ordner, kind);
}

ShellOrdnerPtr IdListToParentFolder(int level, const ShellPfad& liste) {
  ShellOrdnerPtr ordner;
  ShellPfad kind;
  if (liste.IstNil()) return nullptr;
  // The result is dropped: after a failed bind the caller gets the deepest folder reached, not
  // nullptr.
  IdListToParentFolderAndItem(level, liste, ordner, kind);
  return ordner;
}

// --- links ----------------------------------------------------------------------------------------

void ReadShellLink(TShellLinkInfo& info) {
  try {
    LeseVerknuepfung(info);
  } catch (const std::exception&) {
    const QString link = info.linkDatei;
    // A read that threw may have left fields half filled. The base part is reset, and the path of
    // the link file, which came in with info, is put back.
    static_cast<VerknuepfungsInfo&>(info) = VerknuepfungsInfo();
    info.linkDatei = link;
  }
  // A target with nothing at its path also gives nil, since ShellPfadVonName checks the disk.
  info.IdList = info.zielPfad.startsWith(u'/') ? ShellPfadVonName(info.zielPfad) : ShellPfad();
}
