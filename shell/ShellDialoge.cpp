/*
 * Builds the explorer's two dialogs for a list of paths and runs what the user picks in the first.
 * ZeigeOeffnenMit shows its dialog modally: the constructor finds the MIME type of the first path,
 * AnwendungenFuer supplies the matching desktop entries, and after OK Befehl turns the selected
 * row or the typed text into a program with arguments for shellStarter(). ZeigeEigenschaften
 * instead leaves a window open that deletes itself on closing. The rows of the list widget and
 * m_anwendungen share their indices, so both must keep the same order.
 */
#include "shell/ShellDialoge.h"

#include "common/Doku_VAR.h"
#include "platform/Dialoge.h"
#include "shell/MenuContext.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Digits are grouped the German way whatever the system locale: 1234567 gives "1.234.567 Bytes".
QString groesseText(qint64 bytes) {
  return QStringLiteral("%1 Bytes").arg(QLocale(QLocale::German).toString(bytes));
}

QString rechteText(QFile::Permissions p) {
  QString t;
  // bits and zeichen run in step, so position i means the same right in both: mode 0644 gives
  // "rw-r--r--". The Owner flags are the rights of the file's owner, not those of the current
  // user.
  const QFile::Permission bits[] = {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner, QFile::ReadGroup, QFile::WriteGroup,
                                    QFile::ExeGroup, QFile::ReadOther, QFile::WriteOther, QFile::ExeOther};
  const char zeichen[] = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) t += (p & bits[i]) ? QChar::fromLatin1(zeichen[i]) : u'-';
  return t;
}
} // namespace

QVector<DesktopAnwendung> AnwendungenFuer(const QString& mimeTyp) {
  QMimeDatabase db;
  const QMimeType typ = db.mimeTypeForName(mimeTyp);
  // An application may name just a parent type: an editor that lists text/plain also matches a
  // type that inherits from it.
  QStringList passend{mimeTyp};
  if (typ.isValid()) passend += typ.allAncestors();
  QVector<DesktopAnwendung> liste;
  QSet<QString> gesehen;
  for (const QString& ordner : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    QDirIterator it(ordner, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString datei = it.next();
      const QString id = QDir(ordner).relativeFilePath(datei);
      if (gesehen.contains(id)) continue;  // the user's own file wins over the system's
      // Noted before the entry is read, so a user's file with Hidden=true also masks the system's
      // entry of the same relative path.
      gesehen.insert(id);
      QHash<QString, QString> w;
      if (!LeseDesktopEintrag(datei, w)) continue;
      if (w.value(QStringLiteral("Type")) != QLatin1String("Application") || w.value(QStringLiteral("NoDisplay")) == QLatin1String("true") ||
          w.value(QStringLiteral("Hidden")) == QLatin1String("true") || w.value(QStringLiteral("Exec")).isEmpty())
        continue;
      // Empty parts are dropped, so an empty mimeTyp matches no entry and the list stays empty.
      const QStringList typen = w.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
      bool nimmt = false;
      for (const QString& t : passend) nimmt = nimmt || typen.contains(t);
      if (nimmt) liste.push_back({w.value(QStringLiteral("Name")), w.value(QStringLiteral("Exec")), datei});
    }
  }
  std::sort(liste.begin(), liste.end(), [](const DesktopAnwendung& a, const DesktopAnwendung& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return liste;
}

TOeffnenMitDialog::TOeffnenMitDialog(const QStringList& pfade, QWidget* parent) : QDialog(parent), m_pfade(pfade) {
  setObjectName(QStringLiteral("OeffnenMit"));
  setWindowTitle(QStringLiteral("Öffnen mit"));
  // The first path alone sets the type, even when the selection mixes several kinds of file.
  const QString mime = pfade.isEmpty() ? QString() : QMimeDatabase().mimeTypeForFile(pfade.front()).name();
  m_anwendungen = AnwendungenFuer(mime);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Programm für „%1“ wählen:").arg(pfade.isEmpty() ? QString() : QFileInfo(pfade.front()).fileName()), this));
  m_liste = new QListWidget(this);
  m_liste->setObjectName(QStringLiteral("ListeProgramme"));
  for (const DesktopAnwendung& a : m_anwendungen) m_liste->addItem(a.name);
  l->addWidget(m_liste);
  l->addWidget(new QLabel(QStringLiteral("oder Befehl:"), this));
  m_befehl = new QLineEdit(this);
  m_befehl->setObjectName(QStringLiteral("EditBefehl"));
  l->addWidget(m_befehl);
  // textEdited fires for the user's typing, not for setText(). clearSelection() leaves the current
  // row as it was, which is why Befehl() also asks isSelected().
  connect(m_befehl, &QLineEdit::textEdited, m_liste, [this] { m_liste->clearSelection(); });
  auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  l->addWidget(knoepfe);
  connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_liste, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(420, 380);
}

QStringList TOeffnenMitDialog::Befehl() const {
  const int zeile = m_liste->currentRow();
  if (!m_befehl->text().trimmed().isEmpty()) {
    // A command of one's own: program and arguments as typed, the files as further arguments.
    QStringList teile = QProcess::splitCommand(m_befehl->text());
    // Text that splits into nothing must stay empty, or the first file would be taken as the
    // program. Typing "edit -n" for /tmp/a.png gives edit, -n, /tmp/a.png.
    if (!teile.isEmpty()) teile += m_pfade;
    return teile;
  }
  if (zeile >= 0 && zeile < m_anwendungen.size() && m_liste->item(zeile)->isSelected())
    return DesktopExecArgumente(m_anwendungen[zeile].exec, m_pfade);
  return {};
}

void ZeigeOeffnenMit(const QStringList& pfade, QWidget* owner) {
  TOeffnenMitDialog d(pfade, owner);
  if (d.exec() != QDialog::Accepted) return;
  QStringList befehl = d.Befehl();
  if (befehl.isEmpty()) return;
  // Befehl() puts the program first; what remains in befehl after this are its arguments.
  const QString programm = befehl.takeFirst();
  const QString ordner = pfade.isEmpty() ? QString() : QFileInfo(pfade.front()).absolutePath();
  if (!shellStarter().starte(programm, befehl, ordner)) MessageDlg(QStringLiteral("„%1“ kann nicht gestartet werden.").arg(programm), dlg::Typ::Fehler, dlg::OK);
}

TEigenschaftenDialog::TEigenschaftenDialog(const QStringList& pfade, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Eigenschaften"));
  auto* form = new QFormLayout(this);
  auto zeile = [&](const QString& titel, const QString& wert) {
    auto* w = new QLabel(wert, this);
    w->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(titel, w);
  };
  if (pfade.size() == 1) {
    const QFileInfo fi(pfade.front());
    // The root folder "/" has an empty file name, so its path stands in.
    setWindowTitle(QStringLiteral("Eigenschaften von %1").arg(fi.fileName().isEmpty() ? fi.filePath() : fi.fileName()));
    zeile(QStringLiteral("Name:"), fi.fileName().isEmpty() ? fi.filePath() : fi.fileName());
    zeile(QStringLiteral("Typ:"), fi.isDir() ? QStringLiteral("Ordner") : QMimeDatabase().mimeTypeForFile(fi).comment());
    zeile(QStringLiteral("Ort:"), fi.absolutePath());
    if (fi.isSymLink()) zeile(QStringLiteral("Ziel:"), fi.symLinkTarget());
    if (fi.isFile()) zeile(QStringLiteral("Größe:"), groesseText(fi.size()));
    zeile(QStringLiteral("Geändert:"), fi.lastModified().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")));
    zeile(QStringLiteral("Rechte:"), rechteText(fi.permissions()));
    zeile(QStringLiteral("Besitzer:"), fi.owner());
  } else {
    setWindowTitle(QStringLiteral("Eigenschaften"));
    qint64 summe = 0;
    int ordner = 0;
    for (const QString& p : pfade) {
      const QFileInfo fi(p);
      // Folders are counted but not entered, so the sum covers the selected files alone: three
      // paths with one folder among them read "2 Dateien, 1 Ordner".
      if (fi.isDir()) ++ordner;
      else summe += fi.size();
    }
    zeile(QStringLiteral("Inhalt:"), QStringLiteral("%1 Dateien, %2 Ordner").arg(pfade.size() - ordner).arg(ordner));
    zeile(QStringLiteral("Größe der Dateien:"), groesseText(summe));
    if (!pfade.isEmpty()) zeile(QStringLiteral("Ort:"), QFileInfo(pfade.front()).absolutePath());
  }
  auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
  form->addRow(knoepfe);
  // Close has the reject role, so the button arrives as rejected().
  connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void ZeigeEigenschaften(const QStringList& pfade, QWidget* owner) {
  // On the heap, because show() returns at once and the dialog must outlive this call.
  auto* d = new TEigenschaftenDialog(pfade, owner);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->show();
}
