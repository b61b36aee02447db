#pragma once
// The folder list of the send tab: the folders from the root down to the
// current one, then the current folder's subfolders. A click selects an
// entry; OpenCurrent makes it the current folder. The subfolders are looked
// for in a worker thread: a folder of a million programs would otherwise hold
// the window each time a folder above it changes.
#include <QListWidget>
#include <functional>

class QThread;

class TDirectoryListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);
  ~TDirectoryListBox() override;

  QString Directory() const { return m_directory; }
  // Shows the folder; OnChange runs when it differs from the one shown.
  void SetDirectory(const QString& Ordner);
  // Makes the selected entry the current folder.
  void OpenCurrent();
  // Full path of an entry.
  QString Pfad(int Index) const;
  // Index of the current folder's own entry.
  int OrdnerIndex() const { return m_ordnerIndex; }
  // The subfolders are still being looked for.
  bool Liest() const { return m_thread != nullptr; }

  std::function<void()> OnChange;

private:
  void beendeThread();
  void setzeUnterordner(const QStringList& namen);

  QThread* m_thread = nullptr;
  QString m_directory;
  int m_ordnerIndex = -1;
};
