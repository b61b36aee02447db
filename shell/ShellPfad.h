#pragma once
// The explorer's namespace and the paths into it.
//
// The namespace: a virtual root "Desktop" holding the home folder, the desktop
// folder (when it exists and is not the home folder), "Computer" and
// "Netzwerk"; Computer holds "/" and the mounted drives (block devices, network
// file systems and anything mounted below /media, /mnt, /run/media or the home
// folder); Netzwerk holds the mounted network shares (network file systems and
// what GVfs mounts below its folder). Every other item is a file or folder
// below one of these. A file-system path parses through Computer and the drive
// it lies on; network names ("\\server", "smb://") do not parse; archives are
// never folders here.
//
// A ShellPfad is a value: a run of items from some folder down. The empty list
// (Wurzel) is the root; a default-made ShellPfad is "no list", which is not the
// root. All of this is plain data and may be used from any thread.
#include "common/Doku_VAR.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

struct ShellElement {
  enum class Art : quint8 { Heim, Schreibtisch, Computer, Laufwerk, Eintrag, Netzwerk, Freigabe };
  Art art = Art::Eintrag;
  // Eintrag: its name in the folder; Laufwerk and Freigabe: the mount point;
  // Heim and Schreibtisch: the folder's path; Computer and Netzwerk: empty.
  QString name;
  bool operator==(const ShellElement&) const = default;
};

class ShellPfad {
public:
  ShellPfad() = default;  // no list
  static ShellPfad Wurzel();
  static ShellPfad Aus(QVector<ShellElement> elemente);
  static ShellPfad Element(ShellElement e) { return Aus({std::move(e)}); }

  bool IstNil() const { return !m_gueltig; }
  bool IstWurzel() const { return m_gueltig && m_elemente.isEmpty(); }
  int Anzahl() const { return int(m_elemente.size()); }
  const QVector<ShellElement>& Elemente() const { return m_elemente; }
  const ShellElement& Letztes() const { return m_elemente.back(); }

  // For an absolute list: the file-system path, empty for Computer. The root
  // stands for the desktop folder (the home folder when there is none).
  QString DateiPfad() const;
  // Readable form for logs.
  QString Text() const;

  bool operator==(const ShellPfad& o) const { return m_gueltig == o.m_gueltig && m_elemente == o.m_elemente; }
  bool operator!=(const ShellPfad& o) const { return !(*this == o); }

private:
  friend void StripLastIdListItem(ShellPfad& liste);
  bool m_gueltig = false;
  QVector<ShellElement> m_elemente;
};

size_t qHash(const ShellPfad& p, size_t seed = 0);

int IdListItemCount(const ShellPfad& liste);
// The first list followed by the second; no first list gives the second, no second counts as the root.
ShellPfad JoinIdLists(const ShellPfad& erste, const ShellPfad& zweite);
// Removes the last item in place; no list and the root stay as they are.
void StripLastIdListItem(ShellPfad& liste);
// A single-item list of the last item; the root for the root, no list for no list.
ShellPfad CopyLastIdListItem(const ShellPfad& liste);
// All ancestors as absolute lists, the root first, the list itself left out; the root alone for the root.
QVector<ShellPfad> IdListParentChain(const ShellPfad& liste);
// Single-item lists of every item, the root's first; the root alone for the root.
QVector<ShellPfad> IdListItemChain(const ShellPfad& liste);

// Removes the direction marks (and the "?" that stands for them in narrow text)
// that precede dates, sizes and numbers in detail columns.
QString StrRetToText(const QString& text);

// --- folders ------------------------------------------------------------------------

// Attribute bits of an item.
namespace ShellAttr {
constexpr quint32 KannKopieren = 0x1;
constexpr quint32 KannVerschieben = 0x2;
constexpr quint32 KannUmbenennen = 0x10;
constexpr quint32 KannLoeschen = 0x20;
constexpr quint32 System = 0x1000;
constexpr quint32 Verschluesselt = 0x2000;
constexpr quint32 Abgeblendet = 0x8000;
constexpr quint32 Verknuepfung = 0x10000;
constexpr quint32 Freigabe = 0x20000;
constexpr quint32 Schreibgeschuetzt = 0x40000;
constexpr quint32 Versteckt = 0x80000;
constexpr quint32 Strom = 0x400000;
constexpr quint32 Ordner = 0x20000000;
constexpr quint32 Dateisystem = 0x40000000;
constexpr quint32 HatUnterordner = 0x80000000;
} // namespace ShellAttr

// What a listing returns.
namespace ShellListe {
constexpr quint32 Ordner = 0x20;
constexpr quint32 Dateien = 0x40;
constexpr quint32 Versteckte = 0x80;
constexpr quint32 Systemdateien = 0x10800;
} // namespace ShellListe

// Forms of an item's name.
namespace ShellName {
constexpr quint32 Normal = 0;
constexpr quint32 ImOrdner = 0x1;
constexpr quint32 ZumBearbeiten = 0x1000;
constexpr quint32 FuerAdresszeile = 0x4000;
constexpr quint32 ZumParsen = 0x8000;
} // namespace ShellName

struct ShellLaufwerk {
  QString mountPunkt;
  QString anzeige;  // "Label (/media/x)", "Dateisystem (/)"
  bool nurLesen = false;
};
// The drives Computer holds, "/" first, then by mount point. The table is read
// again at most once a second unless frisch asks for it now.
QVector<ShellLaufwerk> ShellLaufwerke(bool frisch = false);
// The shares Netzwerk holds, by mount point: the mounted network file systems,
// every mount below the GVfs folder and, where that folder is GVfs's own
// mount, each share it shows. Read with the drives.
QVector<ShellLaufwerk> ShellFreigaben(bool frisch = false);
// GVfs's folder, /run/user/<uid>/gvfs; tests put another in its place.
QString GvfsOrdner();
void SetzeGvfsOrdner(const QString& ordner);

class ShellOrdner;
using ShellOrdnerPtr = std::shared_ptr<const ShellOrdner>;

// A folder of the namespace (the root, Computer, a drive or a real folder). Item
// lists handed to it are relative to it; it is immutable and safe in any thread.
class ShellOrdner {
public:
  explicit ShellOrdner(ShellPfad absolut);
  const ShellPfad& Pfad() const { return m_pfad; }
  bool IstDesktop() const { return m_pfad.IstWurzel(); }
  QString DateiPfad() const { return m_pfad.DateiPfad(); }

  // Hands each child (a single-item list) to nimm until it answers false; false
  // when the folder cannot be listed. Children come in no particular order.
  bool Auflisten(quint32 flags, const std::function<bool(const ShellPfad&)>& nimm) const;
  QString GetDisplayNameOf(const ShellPfad& item, quint32 flags) const;
  // The wanted bits that apply to the item.
  quint32 GetAttributesOf(const ShellPfad& item, quint32 gewuenscht) const;
  // The root takes absolute paths, "::{Desktop}" and "::{Computer}"; other folders
  // a name or a path below them. Network names ("\\server", "smb://") give no list.
  ShellPfad ParseDisplayName(const QString& text) const;
  // Negative, 0 or positive; 0 only for the same item.
  int CompareIDs(const ShellPfad& a, const ShellPfad& b) const;
  // The item's own folder object; nullptr when it is no folder.
  ShellOrdnerPtr BindToObject(const ShellPfad& item) const;

private:
  ShellPfad m_pfad;
};

ShellOrdnerPtr ShellDesktop();

// Binding from a path or a list to the folder that holds a chosen level of it.
// Level 0: the folder holding the last item, with that item; -1: the folder the
// path names itself; 1: the grandparent, with the parent's item.
ShellOrdnerPtr BindToChildFolder(const ShellOrdnerPtr& wurzel, const ShellOrdnerPtr& parent, const ShellPfad& item);
bool PathToParentFolder(int level, const QString& pfad, ShellOrdnerPtr& ordner, ShellPfad& kind);
bool IdListToParentFolderAndItem(int level, const ShellPfad& liste, ShellOrdnerPtr& ordner, ShellPfad& kind);
ShellOrdnerPtr IdListToParentFolder(int level, const ShellPfad& liste);
// The desktop's parse of a path; no list when it does not parse.
ShellPfad ShellPfadVonName(const QString& pfad);

// --- links -----------------------------------------------------------------------------

struct TShellLinkInfo : VerknuepfungsInfo {
  ShellPfad IdList;  // the target, when it parses
};
// Fills info from the link named in info.linkDatei; a file that is no link
// leaves the texts empty.
void ReadShellLink(TShellLinkInfo& info);
