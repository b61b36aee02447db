#include "transfer/OrdnerListe.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kRollePfad = Qt::UserRole + 1;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {}

QString TDirectoryListBox::Pfad(int Index) const {
  const QListWidgetItem* it = item(Index);
  return it ? it->data(kRollePfad).toString() : QString();
}

void TDirectoryListBox::SetDirectory(const QString& Ordner) {
  const QString neu = QDir::cleanPath(QFileInfo(Ordner).absoluteFilePath());
  const bool geaendert = neu != m_directory;
  m_directory = neu;
  clear();
  QStringList kette;
  for (QDir d(neu);; ) {
    kette.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  int tiefe = 0;
  for (const QString& p : kette) {
    const QString name = QFileInfo(p).fileName().isEmpty() ? p : QFileInfo(p).fileName();
    auto* it = new QListWidgetItem(name, this);
    it->setData(kRollePfad, p);
    it->setData(Qt::AccessibleDescriptionRole, tiefe++);
  }
  m_ordnerIndex = count() - 1;
  const QFileInfoList unter =
      QDir(neu).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : unter) {
    auto* it = new QListWidgetItem(fi.fileName(), this);
    it->setData(kRollePfad, fi.absoluteFilePath());
  }
  setCurrentRow(m_ordnerIndex);
  if (geaendert && OnChange) OnChange();
}

void TDirectoryListBox::OpenCurrent() {
  const QString p = Pfad(currentRow());
  if (!p.isEmpty()) SetDirectory(p);
}
