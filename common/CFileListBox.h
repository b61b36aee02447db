#pragma once
// The list of the files in a folder that match a mask, as the send tab and the
// save-received-data dialog show it. With Tag -99 every entry also shows the
// file's date and size in two right-aligned columns; six sort orders by name,
// date or size. The folder is always read by its absolute path: the process's
// current folder is never changed.
#include <QListWidget>
#include <QString>
#include <functional>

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

class TCFileListBox : public QListWidget {
  Q_OBJECT
public:
  static constexpr int kTagErweitert = -99;

  explicit TCFileListBox(QWidget* parent = nullptr);
  ~TCFileListBox() override;

  // Each setter re-reads the folder.
  QString Directory() const { return m_directory; }
  void SetDirectory(const QString& ordner);
  QString Mask() const { return m_mask; }
  void SetMask(const QString& maske);
  unsigned FileType() const { return m_fileType; }
  void SetFileType(unsigned typ);
  bool ShowGlyphs() const { return m_showGlyphs; }
  void SetShowGlyphs(bool an);

  // -99 switches the date and size columns on; takes effect at the next read and paint.
  int Tag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }
  // 0: the list's own order (by name without case), 1/2 name, 3/4 date, 5/6 size (ascending/descending).
  int SortType() const { return m_sortType; }
  void SetSortType(int typ) { m_sortType = typ; }

  // Reads the folder again. A folder that cannot be read throws std::runtime_error and leaves the list as it was.
  void ReadFileNames();
  void Update() { ReadFileNames(); }
  void Clear();
  void Sort();
  using TListSortCompare = std::function<int(TCFileListBox* liste, int a, int b)>;
  void QuickSort(int l, int r, const TListSortCompare& compare);
  // Compares two entries by the sort type that Sort set last.
  static int CompareFileItems(TCFileListBox* liste, int a, int b);

  bool Erweitert() const { return m_tag == kTagErweitert; }
  // The record of an entry made in the extended mode; false for other entries.
  bool ExData(int index, TFileListBoxExData& daten) const;
  // Full path of the current entry; empty when there is none.
  QString FileName() const;

  std::function<void()> OnChange;

protected:
  void focusInEvent(QFocusEvent* e) override;

private:
  void tausche(int a, int b);

  QString m_directory;
  QString m_mask = QStringLiteral("*.*");
  unsigned m_fileType = ftNormal;
  bool m_showGlyphs = false;
  int m_tag = 0;
  int m_sortType = 0;
  bool m_liest = false;
};
