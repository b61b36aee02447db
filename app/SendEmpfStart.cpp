// The deferred start-up: runs once, from the first tick of TimerEnter after the
// window is shown, so that dialogs appear over a painted window.
#include "app/SendEmpf.h"
#include "platform/SeriellerPort.h"
#include "transfer/OrdnerListe.h"
#include "transfer/EmpfangsEngine.h"

#include "app/Befehlszeile.h"
#include "common/CFileListBox.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {
constexpr int kTimerEnterNachStartMs = 300;
const QString kNichtBereit = QStringLiteral("nicht bereit");

// Shows a page of a page control that another part of the window owns, when it is there.
void zeigeSeite(QWidget* fenster, const char* name) {
  QWidget* seite = fenster->findChild<QWidget*>(QString::fromLatin1(name));
  if (!seite || !seite->parentWidget()) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(seite->parentWidget()->parentWidget())) tabs->setCurrentWidget(seite);
}

void setzeText(QWidget* fenster, const char* name, const QString& text) {
  QWidget* w = fenster->findChild<QWidget*>(QString::fromLatin1(name));
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}
} // namespace

void TSendEmpf1::StartTabellenFuellen() {
  EmpfangenerDateiName.clear();
  for (const char* name : {"ComboBoxE", "ComboBoxS"})
    if (auto* c = findChild<QComboBox*>(QString::fromLatin1(name)); c && c->count()) c->setCurrentIndex(0);
  FunktionsTabellenAnlegen();
  if (Empfang) Empfang->EmpfDaten.clear();
  SendDaten().clear();
  EmpfDatenVerz.clear();
  FarbProfil = StandardFarbProfil();
  FarbenGeaendert = false;
}

// The settings file to work with: the command line's when it exists, else the
// one used last. A last one that is no longer listed stays shown by name and
// is not loaded.
void TSendEmpf1::StartEinstellungWaehlen(const TBefehlszeile& befehl) {
  const QString name = befehl.Einstellung(Optionen.Einstellung, EinstPfad);
  int i = name.isEmpty() ? -1 : ComboBox1->findText(name, Qt::MatchFixedString);
  const bool gelistet = i >= 0;
  if (!gelistet && !name.isEmpty()) {
    ComboBox1->addItem(name);
    i = ComboBox1->count() - 1;
  }
  ComboBox1->setCurrentIndex(i);
  EinstellungsListeAbgleichen();
  if (gelistet) {
    ComboBox1Change(ComboBox1);
    return;
  }
  SendeOrdnerZeigen(DatenPfadO);
  OrdnerFelderZeigen();
  // Without a machine set up, a COM name stands for no device the user chose:
  // nothing is opened until the user picks one or connects.
  const bool geraetGewaehlt = CpDrv->SchnittstType() != stCOMRS232 || ComPortEingetragen(CpDrv->PortName());
  if (SchnittstelleAutoVerbinden && StartVerbindet && geraetGewaehlt)
    VerbindungClick(this);
  else
    Edit1->setText(QStringLiteral("nicht verbunden"));
}

// An NC program named on the command line ends on the send tab, loaded when it can be.
void TSendEmpf1::StartNCProgrammLaden(const TBefehlszeile& befehl) {
  const QString programm = befehl.NCProgramm(EinstPfad);
  if (programm.isEmpty()) return;
  const QFileInfo info(programm);
  PageControl1->setCurrentWidget(TabSheet3);
  BitBtn28Click(this);
  EditFileModified = true;
  EditFile->clear();
  SendeOrdnerZeigen(info.absolutePath());
  EditFileModified = true;
  EditFile->setText(info.fileName());
  EditFileChange(EditFile);
  try {
    DirectoryListBox1->setFocus();
  } catch (...) {
  }
  if (BitBtn31->isEnabled()) {
    BitBtn31Click(this);
  } else if (FileListBox1->AusgewaehltAnzahl() == 0) {
    // The manual load starts in the program's folder with its name.
    OpenDialog1InitialDir = info.absolutePath();
    OpenDialog1FileName = info.absoluteFilePath();
    BitBtn29Click(this);
  }
}

void TSendEmpf1::TimerEnterTimer() {
  TimerEnter->stop();
  if (StartAusgefuehrt) return;
  StartAusgefuehrt = true;
  TimerEnter->setInterval(kTimerEnterNachStartMs);
  const TBefehlszeile befehl(Befehlszeile);

  try {
    // Nothing is asked until the stored password is read.
    Passwoerter = PasswortStand();
    PasswordDlg1SitzungOK = false;
    StartTabellenFuellen();
    LogfilesLaden();
    ProgrammOptionenOeffnen();

    QStringList einstellungen;
    SucheDateien(EinstPfad + QStringLiteral("*.CNC"), einstellungen);
    ComboBox1->clear();
    ComboBox1->addItems(einstellungen);
    EinstellungsListeAbgleichen();

    PageControl1->setCurrentWidget(TabSheet3);
    for (const char* seite : {"TabSheet10", "TabSheet20"}) zeigeSeite(this, seite);
    PageControlLogfile->setCurrentWidget(TabSheetSendenLogfile);
    for (const char* name : {"EditS2", "EditE2", "LabelTerminalSStatus"}) setzeText(this, name, kNichtBereit);
    setzeText(this, "LabelMehrfachInfoEmpf", QString());
    for (QPushButton* b : {BitBtn33, BitBtn44, BitBtn20, BitBtn31, BitBtn34, BitBtn32}) b->setEnabled(false);

    HurcoZeichen.Fuellen();

    ProgrammOptionenLesen();
    try {
      StartRegisterZeigen();
    } catch (...) {
    }
    FensterpositionAnwenden();
    TastenHandlerAusfuehren(QStringLiteral("SpeedButtonEditSBemClick"));
    TastenHandlerAusfuehren(QStringLiteral("SpeedButtonEditEBemClick"));

    // Command line, first pass: the window state.
    if (befehl.Minimieren()) showMinimized();
    else if (befehl.Maximieren()) showMaximized();
    if (CheckBox3->isChecked() && !isMaximized() && !isMinimized()) showMaximized();
    FormResize(nullptr);

    StartEinstellungWaehlen(befehl);
  } catch (...) {
    SendeOrdnerZeigen(DatenPfadO);
  }

  if (ProgIni) LesePasswortStand(*ProgIni, Passwoerter);
  if (!Passwort(true)) {
    // A refused start password ends the program.
    FormClose();
    hide();
    Q_EMIT Geschlossen();
    return;
  }
  QCoreApplication::processEvents();
  if (PageControl1->currentWidget() == TabSheet3) {
    try {
      DirectoryListBox1->setFocus();
    } catch (...) {
    }
  }
  EditorGesichert = true;

  try {
    StartNCProgrammLaden(befehl);
  } catch (...) {
  }
  StatusBar1->clearMessage();
  PageControl1Change(nullptr);
  TimerLeerlauf->start();
}
