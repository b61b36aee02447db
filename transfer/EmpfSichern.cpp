/*
 * Builds and runs the modal window in which received data is saved by hand and the data folders
 * are tidied. The folder in m_verzeichnis drives the display: changing it goes through
 * SetzeVerzeichnis and Aktualisieren, which refill the folder and file lists and then call
 * EditFileChange. That method ties the typed name to a row of the file list, and the remark and
 * delete buttons rely on that row to know their file. The opener must set the public data, options
 * and hooks before the window is shown, because showEvent reads them. Failures end in FehlerProdo,
 * which passes them to the owner's error report and lets no exception out.
 */
#include "transfer/EmpfSichern.h"

#include "settings/MaschinenEinstellungen.h"
#include "common/CFileListBox.h"
#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "transfer/ProgrammSchreiben.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <exception>

TEmpfSichern1* EmpfSichern1 = nullptr;

namespace {

const QString kUngueltig = QStringLiteral("Aktueller Dateiname ung\u00fcltig!");
constexpr int kRand = 30;     // the dialog is this much smaller than the main window
constexpr int kAbstand = 10;  // between folder and file list

QPushButton* knopf(const char* name, const QString& text, const QString& hinweis = QString()) {
  auto* b = neu<QPushButton>(name, text);
  // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the name line would
  // press one of them.
  b->setAutoDefault(false);
  if (!hinweis.isEmpty()) b->setToolTip(hinweis);
  return b;
}

// Rethrows the exception being handled to read its text, so it may be called only from inside a
// catch block; without an active exception the bare throw ends the program. An exception not
// derived from std::exception gives an empty text.
QString AusnahmeText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QString();
  }
}

} // namespace

// Creates the widgets, layout and connections but reads none of the opener's values, which are set
// after construction.
TEmpfSichern1::TEmpfSichern1(const TransferUmgebung& Umgebung, QWidget* parent)
    : QDialog(parent), m_umgebung(Umgebung) {
  setObjectName(QStringLiteral("EmpfSichern1"));
  setWindowTitle(QStringLiteral("Empfangene Daten Sichern"));

  DirectoryListBox1 = neu<QListWidget>("DirectoryListBox1");
  LabelVerzeichnis = neu<QLabel>("LabelVerzeichnis");
  FileListBox1 = neu<TCFileListBox>("FileListBox1");
  FilterComboBox1 = neu<QComboBox>("FilterComboBox1");
  EditFile = neu<QLineEdit>("EditFile");
  EditSBem = neu<QPlainTextEdit>("EditSBem");
  EditSBem->setToolTip(QStringLiteral("Programm Bemerkung/Info"));
  Sichern1 = knopf("Sichern1", QStringLiteral("&Sichern (F2)"));
  Abbrechen1 = knopf("Abbrechen1", QStringLiteral("&Abbrechen (Esc)"));
  Button1 = knopf("Button1", QStringLiteral("Neues Verzeichnis"));
  Button2 = knopf("Button2", QStringLiteral("Verzeichnis L\u00f6schen"),
                  QStringLiteral("L\u00f6schen des aktuell markierten Verzeichnisses (leeres Verzeichnis)"));
  Button3 = knopf("Button3", QStringLiteral("Datei l\u00f6schen"));
  BitBtn35 = knopf("BitBtn35", QStringLiteral("(F5)"));
  // Stays off until the user edits the remark; the textChanged handler below switches it on.
  BitBtn35->setEnabled(false);
  BitBtn4 = knopf("BitBtn4", QStringLiteral("Hilfe (F1)"));

  auto* listen = new QGridLayout;
  listen->addWidget(LabelVerzeichnis, 0, 0);
  listen->addWidget(FilterComboBox1, 0, 1);
  listen->addWidget(DirectoryListBox1, 1, 0);
  listen->addWidget(FileListBox1, 1, 1);
  listen->setHorizontalSpacing(kAbstand);
  auto* name = new QHBoxLayout;
  auto* nameLabel = new QLabel(QStringLiteral("&Dateiname:"));
  nameLabel->setBuddy(EditFile);
  name->addWidget(nameLabel);
  name->addWidget(EditFile, 1);
  auto* bemLabel = new QLabel(QStringLiteral("&Programmbemerkung"));
  bemLabel->setBuddy(EditSBem);
  auto* bem = new QHBoxLayout;
  bem->addWidget(bemLabel);
  bem->addStretch(1);
  bem->addWidget(BitBtn35);
  auto* knoepfe = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3}) knoepfe->addWidget(b);
  knoepfe->addStretch(1);
  for (QPushButton* b : {Sichern1, Abbrechen1, BitBtn4}) knoepfe->addWidget(b);
  auto* alles = new QVBoxLayout(this);
  alles->addLayout(listen, 1);
  alles->addLayout(name);
  alles->addLayout(bem);
  alles->addWidget(EditSBem);
  alles->addLayout(knoepfe);

  connect(Sichern1, &QPushButton::clicked, this, [this] { Sichern1Click(); });
  connect(Abbrechen1, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(BitBtn35, &QPushButton::clicked, this, [this] { BitBtn35Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] {
    if (m_umgebung.ZeigeHilfe) m_umgebung.ZeigeHilfe(kHilfeKontext);
  });
  connect(EditFile, &QLineEdit::textChanged, this, [this] { EditFileChange(); });
  connect(EditSBem, &QPlainTextEdit::textChanged, this, [this] {
    if (!EditSBem->hasFocus()) return;  // loading a remark is no change
    BitBtn35->setEnabled(true);
    QPalette p = EditSBem->palette();
    p.setColor(QPalette::Text, Qt::red);
    EditSBem->setPalette(p);
  });
  connect(FileListBox1, &TCFileListBox::itemClicked, this, [this] { FileListBox1Click(); });
  connect(DirectoryListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { DirectoryListBox1Click(DirectoryListBox1->row(it)); });
  // A new mask changes which files are listed, so the row that matches the typed name has to be
  // looked up again.
  connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] {
    FileListBox1->SetMask(FilterComboBox1->currentData().toString());
    EditFileChange();
  });
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
  connect(f2, &QShortcut::activated, this, [this] { Sichern1Click(); });
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // The shortcut belongs to the dialog, not to the button, so the button's enabled state has to be
  // tested here.
  connect(f5, &QShortcut::activated, this, [this] {
    if (BitBtn35->isEnabled()) BitBtn35Click();
  });
  // The dialog watches these widgets for context menu requests, see eventFilter; EditFile and
  // EditSBem are not among them.
  for (QWidget* w : {static_cast<QWidget*>(Sichern1), static_cast<QWidget*>(Abbrechen1),
                     static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3),
                     static_cast<QWidget*>(BitBtn35), static_cast<QWidget*>(BitBtn4),
                     static_cast<QWidget*>(FilterComboBox1), static_cast<QWidget*>(DirectoryListBox1),
                     static_cast<QWidget*>(FileListBox1)})
    w->installEventFilter(this);
}

// Applies the opener's options at every show, so one instance can be reopened with other settings;
// values changed while the window is visible have no effect on the controls set here.
void TEmpfSichern1::showEvent(QShowEvent* ev) {
  if (QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr) {
    resize(haupt->width() - kRand, haupt->height() - kRand);
    if (QScreen* s = haupt->screen()) {
      const QRect m = s->availableGeometry();
      // Centres the dialog horizontally and places it a little above the middle. With 1040 pixels
      // available and a height of 700, the top lies (1040 - 700 - 30) / 2 = 155 below the upper
      // edge.
      move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height() - kRand) / 2);
    }
  }
  FileListBox1->SetTag(DatumUndGroesse ? TCFileListBox::kTagErweitert : 0);
  Button2->setEnabled(DateiLoeschenErlaubt);
  Button3->setEnabled(DateiLoeschenErlaubt);
  {
    // Clearing and refilling would emit currentIndexChanged and set masks for a half-filled box;
    // the mask is set once after this block instead.
    const QSignalBlocker sperre(FilterComboBox1);
    FilterComboBox1->clear();
    for (const QString& f : Filter) {
      // Splits at the first bar: "Alle Dateien (*.*)|*.*" shows "Alle Dateien (*.*)" and keeps
      // "*.*" as the mask. An entry without a bar serves as both.
      const qsizetype t = f.indexOf(u'|');
      FilterComboBox1->addItem(t < 0 ? f : f.left(t), t < 0 ? f : f.mid(t + 1));
    }
  }
  FileListBox1->SetMask(FilterComboBox1->currentData().toString());
  SetzeVerzeichnis(DatenPfad);
  DirectoryListBox1->setFocus();
  EditFileChange();
  QDialog::showEvent(ev);
}

void TEmpfSichern1::resizeEvent(QResizeEvent* ev) {
  // Gives the folder list half of the width left after the margin, 485 of 1000 pixels; the file
  // list gets the rest from the layout.
  const int breite = (width() - kRand) / 2;
  DirectoryListBox1->setFixedWidth(breite);
  QDialog::resizeEvent(ev);
}

// Accepting and rejecting both pass through here, so the file list is emptied whichever way the
// dialog ends.
void TEmpfSichern1::done(int r) {
  FileListBox1->Clear();
  QDialog::done(r);
}

bool TEmpfSichern1::eventFilter(QObject* obj, QEvent* ev) {
  // Sets the help context before the menu request is handled; the event itself is passed on, not
  // consumed.
  if (ev->type() == QEvent::ContextMenu && m_umgebung.SetzeToolHelpContext) m_umgebung.SetzeToolHelpContext(kHilfeKontext);
  return QDialog::eventFilter(obj, ev);
}

void TEmpfSichern1::FuelleVerzeichnisse() {
  DirectoryListBox1->clear();
  LabelVerzeichnis->setText(m_verzeichnis);
  QDir d(m_verzeichnis);
  // The root has no parent, so it gets no ".." row. Row texts are used as relative paths by
  // DirectoryListBox1Click and must stay plain folder names.
  if (!d.isRoot()) DirectoryListBox1->addItem(QStringLiteral(".."));
  const QStringList ordner = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  DirectoryListBox1->addItems(ordner);
}

void TEmpfSichern1::SetzeVerzeichnis(const QString& Ordner) {
  // Makes the path absolute and resolves "..", so "/data/a/.." is stored as "/data". An empty
  // argument means the program's working directory.
  m_verzeichnis = QDir::cleanPath(QDir(Ordner).absolutePath());
  Aktualisieren();
}

void TEmpfSichern1::Aktualisieren() {
  FuelleVerzeichnisse();
  // A folder that cannot be read leaves an empty file list instead of the previous folder's files.
  try {
    FileListBox1->SetDirectory(m_verzeichnis);
  } catch (...) {
    FileListBox1->Clear();
  }
  EditFileChange();
}

void TEmpfSichern1::DirectoryListBox1Click(int Zeile) {
  QListWidgetItem* it = DirectoryListBox1->item(Zeile);
  if (!it) return;
  // A single click enters the folder. The call clears the list and deletes the item, so it must
  // not be used afterwards.
  SetzeVerzeichnis(QDir(m_verzeichnis).filePath(it->text()));
  DirectoryListBox1->scrollToTop();
}

QString TEmpfSichern1::NameMitEndung(const QString& Name) const {
  // A name counts as having no extension when DateinameOhneExt returns it unchanged. With DatenEXT
  // ".MPF", "TEIL1" becomes "TEIL1.MPF"; with "." it stays as typed.
  if (DateinameOhneExt(Name, false) == Name && DatenEXT != u".") return Name + DatenEXT;
  return Name;
}

// Looks up the file that the typed name would be saved as, ignoring case, and selects its row. A
// red name warns that the file already exists. Without a match the current row becomes -1, which
// BitBtn35Click and Button3Click take as no file chosen.
void TEmpfSichern1::EditFileChange() {
  QString n = NameMitEndung(EditFile->text());
  // A trailing dot is dropped for the comparison, so "TEIL1." finds the listed file "TEIL1".
  if (n.endsWith(u'.')) n.chop(1);
  int gefunden = -1;
  for (int i = 0; i < FileListBox1->count() && gefunden < 0; ++i)
    if (FileListBox1->Eintrag(i).compare(n, Qt::CaseInsensitive) == 0) gefunden = i;
  {
    const QSignalBlocker sperre(FileListBox1);
    FileListBox1->setCurrentRow(gefunden);
    if (gefunden < 0) FileListBox1->clearSelection();
  }
  QPalette p = EditFile->palette();
  p.setColor(QPalette::Text, gefunden >= 0 ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  EditFile->setPalette(p);
  // Blocks the change handler, which would otherwise mark a remark loaded here as edited if the
  // memo had the focus.
  const QSignalBlocker sperre(EditSBem);
  EditSBem->clear();
  if (gefunden >= 0 && Doku.ProgBemLesen) Doku.ProgBemLesen(FileListBox1->FileName(), EditSBem);
}

void TEmpfSichern1::FileListBox1Click() {
  const QString datei = FileListBox1->FileName();
  // Setting the text triggers EditFileChange through textChanged, which then loads the remark.
  if (!datei.isEmpty()) EditFile->setText(QFileInfo(datei).fileName());
}

void TEmpfSichern1::Sichern1Click() {
  const QString n = EditFile->text();
  // A name that consists of the extension alone is refused like an empty one.
  if (n.isEmpty() || n == DatenEXT) {
    MessageDlg(kUngueltig, dlg::Typ::Fehler, dlg::OK);
    EditFile->setFocus();
    return;
  }
  EditFile->setText(NameMitEndung(n));
  const QString F = QDir(m_verzeichnis).filePath(EditFile->text());
  const QString name = EditFile->text();
  try {
    const ProgrammSchreibErgebnis r = SchreibeProgramm(F, EmpfDaten, Sicherung, m_umgebung);
    // Turns a reported failure into an exception so that it shares the handler below. accept() is
    // then not reached, and the dialog stays open for another attempt.
    if (!r.ok) throw std::runtime_error(r.Fehler.toLocal8Bit().toStdString());
    Ergebnis = QStringLiteral(", von Hand gesichert (") + name + u')';
    if (!MultitaskAktiv && EmpfangsSeiteGesichert) EmpfangsSeiteGesichert(F, name);
    if (Doku.ProgBemSichern) Doku.ProgBemSichern(F, EditSBem);
    BitBtn35->setEnabled(false);
    accept();
  } catch (...) {
    const QString grund = AusnahmeText();
    FehlerProdo(QStringLiteral("Fehler (114) Auto-Hand-Sichern"),
                IstDateiSchreibgeschuetzt(F)
                    ? QStringLiteral("Fehler beim Auto-Hand-Sichern der Daten (") + F +
                          QStringLiteral(") , Datei ist Schreibgesch\u00fctzt! ") + grund
                    : QStringLiteral("Fehler beim Auto-Hand-Sichern der Daten (") + F + QStringLiteral(")! ") + grund);
  }
}

// Stores the remark of an existing file without saving the received data. The button is switched
// off after the hook has returned, so an exception leaves it enabled.
void TEmpfSichern1::BitBtn35Click() {
  try {
    const QString datei = FileListBox1->currentRow() >= 0 ? FileListBox1->FileName() : QString();
    if (datei.isEmpty()) {
      MessageDlg(QStringLiteral("Keine Datei ausgew\u00e4hlt, das Sichern ist nicht m\u00f6glich!"), dlg::Typ::Fehler,
                 dlg::OK);
      EditSBem->setFocus();
      return;
    }
    if (Doku.ProgBemSichern) Doku.ProgBemSichern(datei, EditSBem);
    BitBtn35->setEnabled(false);
  } catch (...) {
  }
}

void TEmpfSichern1::Button1Click() {
  QString name;
  if (InputQuery(QStringLiteral("Verzeichnis Eingabedialog"), QStringLiteral("Verzeichnis:"), name)) {
    const QString neu = m_verzeichnis + u'/' + name;
    QString grund;
    // An empty name takes the error branch without an attempt to create anything; cancelling the
    // input does neither.
    if (!name.isEmpty() && ErstelleOrdner(neu, &grund)) {
      Aktualisieren();
    } else {
      FehlerProdo(QStringLiteral("Fehler (115) Verzeichnis erstellen"),
                  QStringLiteral("Fehler beim Verzeichnis erstellen, Verzeichnis ") + neu +
                      QStringLiteral(" kann nicht erstellt werden") + (grund.isEmpty() ? QString() : QStringLiteral("! ") + grund));
    }
  }
  DirectoryListBox1->setFocus();
}

void TEmpfSichern1::Button2Click() {
  const QString D = m_verzeichnis;
  // Removes the folder being shown, not a selected row. The view moves to the parent first,
  // "/data/alt" to "/data", so it does not stand in a folder that is gone; the refresh after rmdir
  // then drops its row. rmdir refuses a folder that is not empty.
  SetzeVerzeichnis(QFileInfo(D).absolutePath());
  if (QDir().rmdir(D)) Aktualisieren();
  else FehlerProdo(QStringLiteral("Fehler (116) Verzeichnis l\u00f6schen"),
                   QStringLiteral("Fehler beim l\u00f6schen des Verzeichnisses: ") + D);
  DirectoryListBox1->setFocus();
}

// The remark and document assignment of a deleted file go with it.
void TEmpfSichern1::LoescheMitBemerkung(const QString& Datei) {
  {
    // Emptying the memo is not an edit by the user, so the change handler must not see it. The
    // hook below then receives an empty remark.
    const QSignalBlocker sperre(EditSBem);
    EditSBem->clear();
  }
  if (Doku.ProgBemSichern) Doku.ProgBemSichern(Datei, EditSBem);
  if (Doku.LoescheDokuDatei) Doku.LoescheDokuDatei(Datei);
}

void TEmpfSichern1::Button3Click() {
  const QString datei = FileListBox1->currentRow() >= 0 ? FileListBox1->FileName() : QString();
  if (datei.isEmpty() || !QFileInfo(datei).isFile()) {
    MessageDlg(kUngueltig, dlg::Typ::Fehler, dlg::OK);
    FileListBox1->setFocus();
    return;
  }
  const QString name = QFileInfo(datei).fileName();
  if (MessageDlg(QStringLiteral("Datei \"") + name + QStringLiteral("\" wirklich l\u00f6schen?"),
                 dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) != dlg::Ja)
    return;
  // The remark and document assignment are touched only after the file is gone; a failed removal
  // returns with both intact.
  if (!QFile::remove(datei)) {
    FehlerProdo(QStringLiteral("Fehler (117) Datei l\u00f6schen"), QStringLiteral("Fehler beim l\u00f6schen der Datei: ") + datei);
    FileListBox1->setFocus();
    return;
  }
  LoescheMitBemerkung(datei);
  const QString B = DateinameOhneExtSichern(datei, DatenEXT) + Sicherung.DatenEXTKopie;
  // If the deleted file was itself the backup copy, it no longer exists here and no question is
  // asked.
  if (QFileInfo(B).isFile() &&
      MessageDlg(QStringLiteral("Die Sicherungskopie \"") + QFileInfo(B).fileName() + QStringLiteral("\" auch l\u00f6schen?"),
                 dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) == dlg::Ja) {
    if (QFile::remove(B)) LoescheMitBemerkung(B);
  }
  Aktualisieren();
  FileListBox1->setFocus();
}

// Called from catch blocks and button handlers, so it swallows exceptions of the report itself.
void TEmpfSichern1::FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) {
  try {
    QString text = FehlerM2;
    const qsizetype crlf = text.indexOf(QStringLiteral("\r\n"));
    // Takes out the first line break only: "a\r\nb\r\nc" becomes "ab\r\nc".
    if (crlf >= 0) text.remove(crlf, 2);
    m_umgebung.meldeFehler(FehlerM1, text);
  } catch (...) {
  }
}
