#pragma once
// The list of the files in a folder that match a mask, as the send tab and the
// save-received-data dialog show it. With Tag -99 every entry also shows the
// file's date and size in two right-aligned columns; six sort orders by name,
// date or size. The folder is always read by its absolute path: the process's
// current folder is never changed.
//
// The entries live in a model over one vector, so a folder of a million
// programs costs the view no item objects. With SetImHintergrund the folder
// is read and sorted in a worker thread: the window stays free, the list keeps
// its entries and selection until the new ones arrive, and a read that lasts
// shows its progress in the list and stops at Esc.
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QThread;

// The date and size that an entry of the extended mode carries.
struct TFileListBoxExData {
  QString Date;  // last change, "dd.mm.yyyy hh:nn:ss"
  QString Size;  // bytes in decimal; empty for a folder
};

// File kinds the list shows (FileType), and the attributes of an entry.
enum TFileTypeFlag : unsigned {
  ftReadOnly = 1 << 0,
  ftHidden = 1 << 1,   // names beginning with "."
  ftSystem = 1 << 2,   // devices, pipes, sockets
  ftVolumeID = 1 << 3, // never found here
  ftDirectory = 1 << 4,
  ftArchive = 1 << 5,  // every regular file
  ftNormal = 1 << 6,   // not an attribute: takes every file found
};

// One entry of the list.
struct TDateiListenEintrag {
  QString text;            // the name, or "[name]" for a folder
  qint64 sekunden = 0;
  qint64 groesse = 0;
  bool mitDaten = false;   // made in the extended mode: carries a date-and-size record
  bool hatDatum = false;   // the date could be read
  bool hatGroesse = false; // ... and it has a size (not a folder)
  bool istOrdner = false;
};
using TDateiListe = std::vector<TDateiListenEintrag>;

// What one read of a folder takes; a copy goes to the worker.
struct TDateiListenAuftrag {
  QString ordner;
  QString maske = QStringLiteral("*.*");
  unsigned fileType = ftNormal;
  bool erweitert = false;
  int sortTyp = 0;
  bool operator==(const TDateiListenAuftrag&) const = default;
};

// Reads and sorts a folder as the list shows it. stop() is asked now and then:
// true ends the read early with what was found so far (still sorted).
// gelesen counts the entries looked at. A folder that cannot be read throws
// std::runtime_error.
TDateiListe LeseDateiListe(const TDateiListenAuftrag& auftrag, const std::function<bool()>& stop = {},
                           std::atomic<int>* gelesen = nullptr);
// Sorts by sort type 1 to 6 (0 leaves the order); stable, ties by name without case.
void SortiereDateiListe(TDateiListe& liste, int sortTyp);

class TDateiListenModell final : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& eltern = {}) const override;
  QVariant data(const QModelIndex& index, int rolle) const override;
  const TDateiListe& Liste() const { return *m_liste; }
  // Takes a new list (a reset of the view); hands the old one back.
  std::shared_ptr<const TDateiListe> Setze(std::shared_ptr<const TDateiListe> liste);
  std::shared_ptr<const TDateiListe> Geteilt() const { return m_liste; }
  bool Glyphen = false;

private:
  std::shared_ptr<const TDateiListe> m_liste = std::make_shared<const TDateiListe>();
};

class TCFileListBox : public QListView {
  Q_OBJECT
public:
  static constexpr int kTagErweitert = -99;

  explicit TCFileListBox(QWidget* parent = nullptr);
  ~TCFileListBox() override;

  // Each setter reads the folder again; another folder or mask empties the
  // list at once, so no entry of the old one stays choosable.
  QString Directory() const { return m_directory; }
  void SetDirectory(const QString& ordner);
  QString Mask() const { return m_mask; }
  void SetMask(const QString& maske);
  unsigned FileType() const { return m_fileType; }
  void SetFileType(unsigned typ);
  bool ShowGlyphs() const { return m_modell->Glyphen; }
  void SetShowGlyphs(bool an);

  // -99 switches the date and size columns on; takes effect at the next read and paint.
  int Tag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }
  // 0: the list's own order (by name without case), 1/2 name, 3/4 date, 5/6 size (ascending/descending).
  int SortType() const { return m_sortType; }
  void SetSortType(int typ) { m_sortType = typ; }

  // Reads the folder in the worker thread from now on.
  void SetImHintergrund(bool an) { m_imHintergrund = an; }
  bool ImHintergrund() const { return m_imHintergrund; }
  // A read or sort is under way in the worker.
  bool Liest() const { return m_thread != nullptr; }

  // Reads the folder again, keeping the current and the selected entries by
  // name. Read here, a folder that cannot be read throws std::runtime_error and
  // leaves the list as it was; in the worker it empties the list and OnFehler runs.
  void ReadFileNames();
  void Update() { ReadFileNames(); }
  void Clear();
  void Sort();
  // Compares two entries by a sort type.
  static int CompareFileItems(const TDateiListenEintrag& a, const TDateiListenEintrag& b, int sortTyp);

  bool Erweitert() const { return m_tag == kTagErweitert; }
  // The record of an entry made in the extended mode; false for other entries.
  bool ExData(int index, TFileListBoxExData& daten) const;
  // Full path of the current entry; empty when there is none.
  QString FileName() const;

  // The entries as rows.
  int count() const { return m_modell->rowCount(); }
  QString Eintrag(int zeile) const;
  QStringList Eintraege() const;
  int FindeEintrag(const QString& text) const;  // the first with this text, -1 none
  int currentRow() const;
  void setCurrentRow(int zeile);
  void setCurrentRow(int zeile, QItemSelectionModel::SelectionFlags art);
  // The text of the current entry; empty when there is none.
  QString AktuellerEintrag() const;
  bool IstAusgewaehlt(int zeile) const;
  void SetzeAusgewaehlt(int zeile, bool an);
  // Selects exactly the rows whose text begins with text (without case); the
  // first of them, -1 none. Rows next to each other go in one range.
  int WaehleAnfang(const QString& text, bool auswaehlen);
  int AusgewaehltAnzahl() const;
  QStringList AusgewaehlteEintraege() const;  // in the order of the rows
  // Sets the entries without reading (for lists filled by hand).
  void SetzeEintraege(const QStringList& texte);

  std::function<void()> OnChange;
  // After a read in the worker was put in place (current and selection kept).
  std::function<void()> OnGelesen;
  std::function<void(const QString&)> OnFehler;

Q_SIGNALS:
  void currentRowChanged(int zeile);
  void itemSelectionChanged();
  void itemClicked(int zeile);
  void itemDoubleClicked(int zeile);

protected:
  void focusInEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  struct Lauf;
  TDateiListenAuftrag auftrag() const;
  void neuerOrdner();
  void starte(std::shared_ptr<const TDateiListe> umsortieren);
  void beendeThread();
  void uebernimm(std::shared_ptr<const TDateiListe> liste);
  void fortschritt();

  TDateiListenModell* m_modell;
  QString m_directory;
  QString m_mask = QStringLiteral("*.*");
  unsigned m_fileType = ftNormal;
  int m_tag = 0;
  int m_sortType = 0;
  bool m_liest = false;
  bool m_imHintergrund = false;
  bool m_nochmal = false;  // the folder changed during a read: once more after it
  QThread* m_thread = nullptr;
  std::shared_ptr<Lauf> m_lauf;
  QTimer* m_fortschritt = nullptr;
  QString m_fortschrittText;
};
