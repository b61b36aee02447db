/*
 * Shows a folder as the chain of its parents from the root down, followed by its subfolders.
 * SetDirectory builds the chain at once and leaves reading the subfolders to a thread, whose
 * finished signal brings the names into the list. m_ordnerIndex is the row of the folder itself;
 * rows up to it are the chain, rows behind it the subfolders. m_thread names the one reading that
 * still counts.
 */
#include "transfer/OrdnerListe.h"

#include "common/CFileListBox.h"
#include "platform/ThreadEnde.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QThread>
#include <algorithm>
#include <memory>

namespace {
constexpr int kRollePfad = Qt::UserRole + 1;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {}

TDirectoryListBox::~TDirectoryListBox() {
  if (m_thread) {
    // Cut off first, so that the finished handler cannot run on a list being destroyed.
    m_thread->disconnect(this);
    ThreadBeenden(std::exchange(m_thread, nullptr), 2000);
  }
}

void TDirectoryListBox::beendeThread() {
  if (!m_thread) return;
  QThread* t = std::exchange(m_thread, nullptr);
  t->disconnect(this);
  ThreadBeenden(t, 0);
}

QString TDirectoryListBox::Pfad(int Index) const {
  const QListWidgetItem* it = item(Index);
  return it ? it->data(kRollePfad).toString() : QString();
}

void TDirectoryListBox::SetDirectory(const QString& Ordner) {
  const QString neu = QDir::cleanPath(QFileInfo(Ordner).absoluteFilePath());
  const bool geaendert = neu != m_directory;
  m_directory = neu;
  beendeThread();
  // The same folder again keeps its subfolders until they are found anew.
  QStringList bisher;
  // Must be read before clear() and while m_ordnerIndex still belongs to the old rows.
  if (!geaendert)
    for (int i = m_ordnerIndex + 1; i < count(); ++i) bisher << item(i)->text();
  clear();
  QStringList kette;
  for (QDir d(neu);; ) {
    kette.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  int tiefe = 0;
  for (const QString& p : kette) {
    // A root has no file name, so its path is shown instead.
    const QString name = QFileInfo(p).fileName().isEmpty() ? p : QFileInfo(p).fileName();
    auto* it = new QListWidgetItem(name, this);
    it->setData(kRollePfad, p);
    it->setData(Qt::AccessibleDescriptionRole, tiefe++);
  }
  m_ordnerIndex = count() - 1;
  setzeUnterordner(bisher);
  setCurrentRow(m_ordnerIndex);

  // Shared with the thread, which captures neither the list nor its members; the names stay valid
  // whichever side ends first.
  auto gefunden = std::make_shared<QStringList>();
  QThread* t = QThread::create([neu, gefunden] {
    try {
      TDateiListenAuftrag a;
      a.ordner = neu;
      a.maske = QStringLiteral("*");
      a.fileType = ftDirectory | ftHidden;
      QThread* ich = QThread::currentThread();
      for (TDateiListenEintrag& e : LeseDateiListe(a, [ich] { return ich->isInterruptionRequested(); }))
        gefunden->append(e.text.mid(1, e.text.size() - 2));  // "[name]"
    } catch (...) {
      // a folder that cannot be read has no subfolders to show
    }
  });
  m_thread = t;
  connect(t, &QThread::finished, this, [this, t, gefunden] {
    // A reading that has been replaced by a newer one must not fill the list.
    if (t != m_thread) return;
    beendeThread();
    // A subfolder chosen meanwhile stays chosen by its name.
    const QString gewaehlt = currentRow() > m_ordnerIndex ? currentItem()->text() : QString();
    // Read before the rows are exchanged, since removing them moves the current row.
    const int aktuell = currentRow();
    setzeUnterordner(*gefunden);
    const int wieder = gewaehlt.isEmpty() ? -1 : int(gefunden->indexOf(gewaehlt));
    const QSignalBlocker still(this);
    // A chosen subfolder that no longer exists falls back to the folder itself; a chosen parent
    // row stays.
    setCurrentRow(wieder >= 0 ? m_ordnerIndex + 1 + wieder : std::min(aktuell, m_ordnerIndex));
  });
  t->start();
  // Called last, when the list stands and the thread runs, so a handler may change the folder
  // again. The new subfolders are not in the list yet.
  if (geaendert && OnChange) OnChange();
}

// Replaces just the rows behind the folder, so m_directory and m_ordnerIndex must be set before.
// Signals are blocked, as the exchange is no choice by the user.
void TDirectoryListBox::setzeUnterordner(const QStringList& namen) {
  const QSignalBlocker still(this);
  while (count() > m_ordnerIndex + 1) delete takeItem(count() - 1);
  for (const QString& n : namen) {
    auto* it = new QListWidgetItem(n, this);
    it->setData(kRollePfad, QDir(m_directory).filePath(n));
  }
}

void TDirectoryListBox::OpenCurrent() {
  // Without a current row the path is empty and nothing happens.
  const QString p = Pfad(currentRow());
  if (!p.isEmpty()) SetDirectory(p);
}
