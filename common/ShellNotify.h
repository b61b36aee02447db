#pragma once
// Reports changes below a list of folders, one event per change with the paths
// involved: files created, deleted or renamed, folders made, removed or renamed,
// attributes and contents changed. Built on inotify; the events arrive in the
// thread that created the component (the GUI thread).
//
// The event kinds keep the full list the program has always known. Those that
// have no source on Linux (associations, drives, media, network shares, free
// space, the extended kinds) are accepted in NotifyEvents and never raised. An
// empty path list watches nothing here; a whole drive cannot be watched, so the
// owner watches the shown folder and its parents instead (OrdnerUndEltern).
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QSocketNotifier;
class QTimer;

enum TShellNotifyEvent {
  neAssocChanged, neAttributes, neCreate, neDelete, neDriveAdd, neDriveAddGUI, neDriveRemoved,
  neMediaInserted, neMediaRemoved, neMkDir, neNetShare, neNetUnshare, neRenameFolder, neRenameItem,
  neRmDir, neServerDisconnect, neUpdateDir, neUpdateImage, neUpdateItem, neOther, neFreeSpace,
  neExtended_Event, neExtendet_Event_IE4, neDiskEvents, neGlobalEvents
};

class TShellNotifyEvents {
public:
  TShellNotifyEvents() = default;
  TShellNotifyEvents(std::initializer_list<TShellNotifyEvent> ereignisse) {
    for (TShellNotifyEvent e : ereignisse) m_bits |= bit(e);
  }
  bool enthaelt(TShellNotifyEvent e) const { return m_bits & bit(e); }
  bool istLeer() const { return m_bits == 0; }
  bool operator==(const TShellNotifyEvents&) const = default;

private:
  static quint32 bit(TShellNotifyEvent e) { return 1u << static_cast<int>(e); }
  quint32 m_bits = 0;
};

using TSHNotifyEvent =
    std::function<void(QObject* sender, TShellNotifyEvent event, const QString& path1, const QString& path2)>;

class TShellNotify : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxPfade = 1024;

  explicit TShellNotify(QObject* owner = nullptr);
  ~TShellNotify() override;

  // Default: create, delete, make folder, rename folder, rename item, remove folder.
  // An empty set stands for every kind. Changing it switches the watch off.
  TShellNotifyEvents NotifyEvents() const { return m_events; }
  void SetNotifyEvents(const TShellNotifyEvents& events);
  // Takes effect at the next SetPathList.
  bool Recursive() const { return m_recursive; }
  void SetRecursive(bool recursive) { m_recursive = recursive; }
  // Switches the watch off and takes the list; more than kMaxPfade folders throw std::out_of_range.
  const QStringList& PathList() const { return m_pathList; }
  void SetPathList(const QStringList& pfade);
  bool Active() const { return m_active; }
  void SetActive(bool active);

  void Open();
  void Close();

  TSHNotifyEvent OnNotify;

private:
  struct Eintrag {
    QString pfad;
    bool rekursiv = false;
  };
  struct Ueberwachung {
    QString pfad;
    bool rekursiv = false;
    bool wurzel = false;
  };
  struct Verschoben {
    quint32 cookie = 0;
    QString pfad;
    bool ordner = false;
    bool rekursiv = false;
  };

  void lese();
  void verarbeite(int wd, quint32 maske, quint32 cookie, const QString& name);
  void ueberwache(const QString& pfad, bool rekursiv, bool wurzel);
  void entferneBaum(const QString& pfad);
  void benenneBaumUm(const QString& alt, const QString& neu);
  void verschobenOhnePartner();
  void melde(TShellNotifyEvent e, const QString& p1, const QString& p2);
  quint32 inotifyMaske() const;

  bool m_active = false;
  bool m_recursive = false;
  TShellNotifyEvents m_events;
  QStringList m_pathList;
  std::vector<Eintrag> m_eintraege;
  int m_fd = -1;  // the registration; -1 when none
  QSocketNotifier* m_notifier = nullptr;
  QTimer* m_paarTimer = nullptr;
  QHash<int, Ueberwachung> m_ueberwachungen;
  Verschoben m_verschoben;
  bool m_hatVerschoben = false;
  quint64 m_generation = 0;  // counts registrations, so a handler that closes the watch stops the reading
};

// The shown folder and each folder above it, up to "/".
QStringList OrdnerUndEltern(const QString& ordner);
