#pragma once
// Reading a folder for the folder list in worker threads: the reading thread
// (full read and refresh), the folder-size thread, stopping them with time-outs,
// and the GUI-side steps that put their results into the rows. Workers hand
// everything over by queued signals; only the GUI thread touches rows.
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>

#include "common/ShellNotify.h"
#include "shell/OrdnerListeDaten.h"
#include "shell/OrdnerListeSortierung.h"

class QTimer;

// Where a folder's entries come from.
class TOrdnerQuelle {
public:
  virtual ~TOrdnerQuelle() = default;
  virtual TOrdnerArt Art() const = 0;
  // The folder watched after a completed read; empty: none.
  virtual QString Pfad() const = 0;
  // Builds a row per entry and hands it to je until je answers false. Runs in
  // the reading thread.
  virtual void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter& filter,
                          const std::function<bool(TShellItem&&)>& je) = 0;
  // The text of the folder's detail column c for one of its rows.
  virtual QString Detail(const TShellItem&, int) const { return {}; }
  // Fills column spalte of one of its rows with detail c.
  virtual void DetailSetzen(TShellItem& item, int spalte, int c) const {
    ZelleLeeren(item, spalte);
    item.ShellData[spalte] = Detail(item, c);
  }
};

// The entries of a folder of the file system.
class TDateiordnerQuelle final : public TOrdnerQuelle {
public:
  explicit TDateiordnerQuelle(const QString& pfad) : m_pfad(pfad) {}
  TOrdnerArt Art() const override { return TOrdnerArt::Dateiordner; }
  QString Pfad() const override { return m_pfad; }
  void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter& filter,
                  const std::function<bool(TShellItem&&)>& je) override;
  QString Detail(const TShellItem& item, int c) const override { return DateiDetail(item, c); }
  void DetailSetzen(TShellItem& item, int spalte, int c) const override { DateiDetailSetzen(item, spalte, c); }

private:
  QString m_pfad;
};

// Esc for the reading thread: the window layer sets the key state and whether
// the application is the active one; the list sets abgebrochen when the
// program's key tracker saw Esc held or tapped since the read began (a key
// that went to another widget, or one the window has not handed on yet).
struct TEscZustand {
  std::atomic<bool> escGedrueckt{false};
  std::atomic<bool> anwendungAktiv{true};
  std::atomic<bool> abgebrochen{false};
  bool IsEscPressed() const { return abgebrochen.load() || (escGedrueckt.load() && anwendungAktiv.load()); }
};

// What a refresh hands the list: the folder as read now, merged and sorted.
struct TAbgleichErgebnis {
  TOrdnerZeilen zeilen;
  QSet<QString> neu;  // paths of the rows that are new
  QHash<QString, int> orte;  // their rows, when they are few, and that of fokusNach
  std::vector<char> markiert;  // each row's selection as merged
  TBekannteZeilen bekannt;  // for the next refresh
};

class TReadShellItemListThread final : public QThread {
  Q_OBJECT
public:
  TReadShellItemListThread(std::shared_ptr<TOrdnerQuelle> quelle, const TOrdnerSpalten& spalten,
                           const TOrdnerFilter& filter, bool komplett, bool updateAktiv,
                           std::shared_ptr<const TEscZustand> esc, std::optional<TSortierFolge> folge = {},
                           std::shared_ptr<TAbgleich> abgleich = {});
  const bool FMitProperties;
  const bool FUpdateAktiv;
  // A full read keeps its rows itself, sorts them by this order and hands the
  // list all of them (a copy while it reads, its own at the end), so that the
  // window's thread neither sorts nor appends a million rows.
  const std::optional<TSortierFolge> Folge;
  // A refresh merges against this and sorts here too: the window's thread
  // only takes the finished rows. Its paths are let go once merged.
  const std::shared_ptr<TAbgleich> Abgleich;
  QString ModusText() const;

Q_SIGNALS:
  void Sanduhr(bool an);
  void SetDataTree(QList<TShellItem> items);  // a hand-over; the last one comes with the end
  // A sorted full read: every row so far, the back entries first.
  void SetDataRows(std::shared_ptr<std::vector<TOrdnerZeile>> zeilen);
  // The paths and names of a sorted full read's rows, before its last SetDataRows.
  void SetDataPaths(TBekannteZeilen bekannt);
  // A refresh's rows, at its end.
  void SetDataMerged(std::shared_ptr<TAbgleichErgebnis> ergebnis);
  void Fehler(QString text);
  void AfterEnd(bool vollstaendig);

protected:
  void run() override;

private:
  std::shared_ptr<TOrdnerQuelle> m_quelle;
  TOrdnerSpalten m_spalten;
  TOrdnerFilter m_filter;
  std::shared_ptr<const TEscZustand> m_esc;
};

class TFolderSizeThread final : public QThread {
  Q_OBJECT
public:
  explicit TFolderSizeThread(QStringList ordner) : m_ordner(std::move(ordner)) {}
  void Abbrechen() { m_abbruch = true; }

Q_SIGNALS:
  void Berechne(QString pfad);
  void Groesse(QString pfad, qint64 bytes);
  void Fehler(QString text);

protected:
  void run() override;

private:
  QStringList m_ordner;
  std::atomic<bool> m_abbruch{false};
};

// One reported change, waiting for the notification timer.
struct TShellNotifyData {
  TShellNotifyEvent Event = neOther;
  QString Path1, Path2;
};

// The folder list's reading side: rows, columns, filters, threads and log.
class TOrdnerLeser : public QObject {
  Q_OBJECT
public:
  explicit TOrdnerLeser(const QString& name, QObject* parent = nullptr);
  ~TOrdnerLeser() override;

  TOrdnerZeilen Zeilen;
  TOrdnerSpalten Spalten;
  TOrdnerFilter Filter;
  TEreignisLog Log;
  std::shared_ptr<TEscZustand> Esc = std::make_shared<TEscZustand>();

  bool OrdnerObenListenVT = true;
  bool PopulateIDListActive = false;
  bool UpdateIDListActive = false;
  bool UpdateIDListKomplett = false;
  // The special date order of the header menu, kept for the sorts it starts.
  TDatumFolge DatumFolge = TDatumFolge::Normal;
  QString Spalte0Titel;  // the header title of column 0 as shown now
  QString OldName;

  // Hooks and events of the host; any may be unset.
  std::function<void(bool)> SetErrorModeGlobal;
  std::function<void(bool)> SetSaveCursorGlobal;
  std::function<void(QObject* sender)> OnClick;
  std::function<void(QObject* sender)> OnAfterSetPhathThread;
  // The view: rows changed (reset), the cursor, a new row to rename, sorting.
  std::function<void()> ZeilenGeaendert;
  // Rows changed their texts only: the same rows in the same places with the
  // same selection. Unset: ZeilenGeaendert.
  std::function<void()> TexteGeaendert;
  std::function<void(bool)> SetzeSanduhr;
  std::function<void(int zeile)> UmbenennenStarten;
  std::function<void()> Sortieren;  // unset: by the saved sort column
  // Whether the view has the input focus (selection rules of the merge).
  std::function<bool()> HatFokus;
  // While ZeilenGeaendert hands a refresh's rows over and their selection is
  // still as merged: that selection, one byte a row, so that the view need
  // not look at every row for it.
  const std::vector<char>* UebergabeMarkiert = nullptr;

  // A full read of the folder (replaces the rows).
  void PopulateIDList(std::shared_ptr<TOrdnerQuelle> quelle);
  // A refresh of the folder shown, merged into the rows.
  void UpdateIDList(bool komplett);
  // Stops the folder-size thread (5 s) and/or the reading thread (10 s); one
  // that does not end is abandoned, logged, and its after-end steps run here.
  enum class Welche { Alle, Groesse, Lesen };
  void StoppThreads(Welche welche = Welche::Alle);
  bool IsReadThreadRunning() const;
  // Fills column index for all rows after the column chooser switched it on.
  void UpdateColumnData(int index);
  // Title and value pairs of one row's details; nothing for a back entry.
  void CreateDefaultColumAndDataList(int zeile, QStringList& columList, QStringList& dataList) const;
  // The shell's further details; there are none here, the lists stay empty.
  void CreateExtendedColumAndDataList(int zeile, QStringList& columList1, QStringList& dataList1,
                                      QStringList& columList2, QStringList& dataList2, bool komplett) const;
  // Refills a row from a path (a rename, a change); false when the entry is
  // gone or a filter drops it now.
  bool ZeileNeuFuellen(int zeile, const QString& pfad);
  // Sorts the rows as the list is sorted now.
  void Sortiere();
  // The order Sortiere sorts by; none when the host sorts by its own hook.
  std::optional<TSortierFolge> AktuelleFolge() const;
  // Measures the listed folders (or only the selected ones).
  void SetFolderSizeThreadStartThread(bool nurAuswahl);
  void Leeren();

  TShellNotify* ShellNotify1() const { return m_notify; }
  // Changes reported for the folder shown wait here; 500 ms after the last one
  // the folder is refreshed once.
  bool AutoUpdateDisabled = false;
  int ShellNotifyWartend() const { return int(ShellNotifySelectList.size()); }
  QList<TShellNotifyData> ShellNotifySelectList;       // waiting for the timer
  QList<TShellNotifyData> ShellNotifySelectListAktiv;  // handed to the next refresh
  // Items that appear through the next changes are selected (paste, drop).
  bool ShellNotifySelectDoWork = false;
  bool ShellNotifyTimmerRunning = false;
  void ShellNotify1Notify(TShellNotifyEvent event, const QString& path1, const QString& path2);
  void ShellNotifyTimmerTimer();
  // Applies changes to the rows they name; false when a refresh must do it
  // (also for more than a few changes at once). nachAktualisierung: the
  // changes a refresh has just read, whose rows are as the folder is now;
  // only the rows it found new are refilled.
  static constexpr int kAnOrtHoechstens = 8;
  bool ShellNotifySetResultsUpdate(const QList<TShellNotifyData>& liste, bool nachAktualisierung = false);
  void FreeShellNotifyList() {
    ShellNotifySelectList.clear();
    ShellNotifySelectListAktiv.clear();
  }
  // The folder shown, for the changes that concern the folder itself.
  QString AktFolder;
  // After a refresh with nothing selected: the row to focus (its path).
  QString NewFocusedNodeAfterUpdate;
  std::function<void(int zeile)> FokusNachAktualisierung;
  QTimer* ShellNotifyTimmer() const { return m_timer; }
  std::shared_ptr<TOrdnerQuelle> Quelle() const { return m_quelle; }

private:
  void Starten(bool update, bool komplett);
  void LeseUebergabe(TReadShellItemListThread* t, QList<TShellItem> items);
  void ZeilenUebergabe(TReadShellItemListThread* t, std::shared_ptr<std::vector<TOrdnerZeile>> zeilen);
  void AbgleichUebergabe(TReadShellItemListThread* t, std::shared_ptr<TAbgleichErgebnis> ergebnis);
  // A refresh that hands no rows over: what it took from the rows goes back.
  void AbgleichVerworfen(TReadShellItemListThread* t);
  // Puts these rows in place of the rows shown; those are freed beside the window.
  void ZeilenTauschen(std::vector<TOrdnerZeile>&& neu);
  void NachUebergabe();
  void LeseEnde(TReadShellItemListThread* t, bool vollstaendig);
  // Asks the key tracker for Esc while a first read runs.
  void EscBeobachten(bool an);
  void NachEnde(bool update);
  void Eintrag(const QString& text) { Log.Eintrag(text); }

  std::shared_ptr<TOrdnerQuelle> m_quelle;
  TReadShellItemListThread* m_leser = nullptr;
  quint64 m_leserNr = 0;  // counts the reading threads started
  TFolderSizeThread* m_groesse = nullptr;
  TShellNotify* m_notify = nullptr;
  QTimer* m_timer = nullptr;
  QTimer* m_escTimer = nullptr;
  quint64 m_escMarke = 0;  // the tracker's count of Esc presses when the read began
  bool m_auswahlGeprueft = false;  // this burst's first new item looked at the selection
  // The paths and names the rows had at the last read or refresh, and the paths rows
  // took since (refilled in place): a refresh takes what is neither as new.
  TBekannteZeilen m_bekannt;
  QSet<QString> m_bekanntDazu;
  // The rows of the few new paths of the last refresh: the changes that
  // waited for it find their rows here instead of among all rows.
  QHash<QString, int> m_orte;
  // Counts the changes of the rows' order and texts; with the flags of the
  // rows and the focus when a refresh started, it tells whether the user
  // changed anything while the refresh ran.
  quint64 m_zeilenNr = 0, m_standNr = 0, m_bekanntNr = 0;  // m_bekanntNr: when m_bekannt was taken
  std::vector<char> m_standBits;
  int m_standFokus = -1;
};
