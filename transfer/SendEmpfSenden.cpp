// The main window's side of sending: the send tab's controls, the window sink
// of the send engine, loading a program for sending, the send commands with
// their checks, several programs in one go, the reset of the send side and
// the deletion of a program.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "common/EingabeHilfen.h"
#include "common/CFileListBox.h"
#include "common/LSV2Felder.h"
#include "common/Meldungen.h"
#include "common/MilLed.h"
#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "compare/VergleichStart.h"
#include "platform/Cp1252.h"
#include "platform/Cp1252Datei.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerListe.h"
#include "transfer/SendeEngine.h"
#include "transfer/StueckweiseAnzeige.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// The reset in BitBtn28Click shows both ready texts, the send one only while the port is
// connected; otherwise it writes "nicht bereit".
const QString kBereitSenden = QStringLiteral("bereit zum senden");
const QString kBereitEmpfangen = QStringLiteral("bereit zum empfangen");

// Passes all waiting events, the user's keys and clicks included, unlike the pass in leseProgramm.
// Handlers can therefore run inside the caller, so the send commands lock the window before they
// call it.
void nachrichten() { QCoreApplication::processEvents(); }

// The Hurco code table of the main window, filled once.
const THurcoZeichen& hurcoTabelle() {
  static THurcoZeichen t;
  if (!t.gefuellt()) t.Fuellen();
  return t;
}

// The engine's view of the main window.
class FensterSendeSenke final : public TSendeSenke {
public:
  // Keeps only a reference, so the window must outlive the sink. The sink is created in
  // SendenEinrichten with the window itself.
  explicit FensterSendeSenke(TSendEmpf1& f) : W(f) {}
  void Nachrichten() override { nachrichten(); }
  bool IfConnected() override { return W.IfConnected(); }
  bool EscGedrueckt() override { return W.TerminalEscGedrueckt(); }
  int TCPIPSendeBytes(const QByteArray& Bytes) override { return W.TCPIPSendeBytes(Bytes); }
  void StarteTimerCTSTimeout() override {
    // A timer that is already running is left alone, so repeated requests during one wait do not
    // start the time-out anew.
    if (!W.CTSTimer->isActive()) W.StarteTimerCTSTimeout();
  }
  void StoppeTimerCTSTimeout() override { W.CTSTimer->stop(); }
  bool CTSTimeout() const override { return W.CTSTimeout; }
  // The flag lives in the window and is shared: ProtokollAbschluss clears it before and after its
  // own wait.
  void SetzeCTSTimeout(bool An) override { W.CTSTimeout = An; }
  void SetzeSendeStatus(const QString& Text) override { SetzeStatusText(W.EditS2, Text); }
  void SetzeEmpfangsStatus(const QString& Text) override { SetzeStatusText(W.EditE2, Text); }
  // Farbe is a colour number for SetzeFarbeEdit; loading and reset use 1 for the result field, a
  // protocol error uses 3.
  void SetzeSendeErgebnis(const QString& Text, int Farbe) override {
    W.EditS3->setText(Text);
    W.SetzeFarbeEdit(Farbe, W.EditS3);
  }
  void SetzeCTSLampe(bool An) override { W.MilLed5->SetLedOn(An); }
  void ZeigeFortschritt(bool Zeigen) override { W.ProgressBarSendestatus1->setVisible(Zeigen); }
  void SetzeFortschrittMax(int Max) override { W.ProgressBarSendestatus1->setMaximum(Max); }
  void SetzeFortschritt(int Position) override { W.ProgressBarSendestatus1->setValue(Position); }
  void SetzeLSV2ManagerStatus(const QString& Text) override {
    // The LSV2 manager need not exist; without it the text is dropped.
    if (LSV2Manager1) LSV2Manager1->SetzeEditSText(Text);
  }
  void FehlerProdo(const QString& M1, const QString& M2) override { W.FehlerProdo(M1, M2); }
  void LogfileSenden(const QString& Text) override { W.LogfileSenden(Text); }
  QString DateiInfo() const override { return W.Label18->text(); }
  // The sender decides how far the reset goes: with null, BitBtn28Click leaves the folder list and
  // the focus alone.
  void SendeSeiteZuruecksetzen(QObject* Sender) override { W.BitBtn28Click(Sender); }
  // Handed on to the reception's sink, so both directions replace text by the same code. That sink
  // must exist before a send asks for this.
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    W.EmpfangsSenke->SetzeFilterDaten(Suchen, Ersetzen, Daten);
  }
  // The call in the body needs its leading colons: without them the name would find this member,
  // which hides the free function. Errors of the conversion come back through the window's
  // FehlerProdo.
  void KonvertiereDatenSenden(int Typ, QString& Daten) override {
    TransferUmgebung u;
    u.FehlerProdo = [this](const QString& m1, const QString& m2) { W.FehlerProdo(m1, m2); };
    ::KonvertiereDatenSenden(hurcoTabelle(), Typ, Daten, u);
  }
  QString HEXStriToStri(const QString& HStri) override { return W.HEXStriToStri(HStri); }

private:
  TSendEmpf1& W;
};

// Runs a handler when the watched control gets the focus.
class FokusBeobachter final : public QObject {
public:
  // The parent owns the observer, so it is deleted along with the watched control. The handler
  // must not be empty, as it is called without a test.
  FokusBeobachter(QObject* parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) m_f();
    // Returning false lets the event go on to the control, which still has to take the focus
    // itself.
    return false;
  }

private:
  std::function<void()> m_f;
};

} // namespace

// Creates the controls, lays them out, builds the engine and connects the signals last, so that
// filling the controls does not already run their handlers. TabSheet3 and CpDrv must exist before
// the call.
void TSendEmpf1::SendenEinrichten() {
  // Null when the tab has no box layout. The controls are then still created and connected, only
  // the arranging is skipped.
  auto* seite = qobject_cast<QBoxLayout*>(TabSheet3->layout());
  // Folder, filter, file list and the typing edits.
  DirectoryListBox1 = neu<TDirectoryListBox>("DirectoryListBox1");
  FileListBox1 = neu<TCFileListBox>("FileListBox1");
  FileListBox1->SetTag(TCFileListBox::kTagErweitert);
  // The list is then filled while the window goes on working; OnGelesen, set further down, is
  // where the end of such a read is handled.
  FileListBox1->SetImHintergrund(true);
  FilterComboBox1 = neu<QComboBox>("FilterComboBox1");
  EditFile = neu<QLineEdit>("EditFile");
  EditFile->setToolTip(QStringLiteral("Handeingabe/Suchen des Programms"));
  EditFolder = neu<QLineEdit>("EditFolder");
  EditFolder->setToolTip(QStringLiteral("Handeingabe/Suchen des Ordners"));
  ComboBoxSort = neu<QComboBox>("ComboBoxSort");
  ComboBoxSort->setToolTip(QStringLiteral("Dateien Sortieren"));
  ComboBoxSort->addItems({QStringLiteral("Standard"), QStringLiteral("< Name"), QStringLiteral("> Name"),
                          QStringLiteral("< Datum"), QStringLiteral("> Datum"), QStringLiteral("< Gr\u00f6\u00dfe"),
                          QStringLiteral("> Gr\u00f6\u00dfe")});
  ComboBoxSort->setCurrentIndex(0);
  CheckBox10 = neu<QCheckBox>("CheckBox10", QStringLiteral("Auto"));
  CheckBox10->setToolTip(QStringLiteral("Programm bei Auswahl automatisch Laden"));
  CheckBox19 = neu<QCheckBox>("CheckBox19", QStringLiteral("Datei-L\u00f6schen erlauben"));
  CheckBox19->setChecked(true);
  Label17 = neu<QLabel>("Label17", QStringLiteral("Ordner / Datei:"));
  SpeedButtonHomeV = neu<QPushButton>("SpeedButtonHomeV", QStringLiteral("Home"));
  SpeedButtonHomeV->setToolTip(QStringLiteral("Home Ordner"));
  SpeedButtonOrdnerAktuallisieren = neu<QPushButton>("SpeedButtonOrdnerAktuallisieren", QStringLiteral("Aktualisieren"));
  SpeedButtonOrdnerAktuallisieren->setToolTip(QStringLiteral("Ordner und Datei anzeige aktualisieren"));
  LabelMehrfachInfo = neu<QLabel>("LabelMehrfachInfo");
  // Commands.
  BitBtn31 = neu<QPushButton>("BitBtn31", QStringLiteral("&Laden (F7)"));
  BitBtn20 = neu<QPushButton>("BitBtn20", QStringLiteral("Bearbeiten"));
  BitBtn34 = neu<QPushButton>("BitBtn34", QStringLiteral("L&aden und Senden (F2)"));
  BitBtn32 = neu<QPushButton>("BitBtn32", QStringLiteral("Datei-L\u00f6schen"));
  BitBtn33 = neu<QPushButton>("BitBtn33", QStringLiteral("Sen&den (F4)"));
  BitBtn29 = neu<QPushButton>("BitBtn29", QStringLiteral("&Hand-Laden"));
  BitBtn28 = neu<QPushButton>("BitBtn28", QStringLiteral("&Zur\u00fccksetzen"));
  BitBtn44 = neu<QPushButton>("BitBtn44", QStringLiteral("Empf. Simulieren"));
  BitBtn47 = neu<QPushButton>("BitBtn47", QStringLiteral("Multi Empf. Simulieren"));
  BitBtn47->setToolTip(QStringLiteral("Das aktuelle Programm, als Empfang simulieren"));
  // Only a local pointer: the connection below looks the button up by its name, so both strings
  // must stay the same.
  auto* BitBtn43 = neu<QPushButton>("BitBtn43", QStringLiteral("Su&chen nach"));
  BitBtn43->setToolTip(QStringLiteral("Nach Programmbemerkungen und Text in Programmen suchen"));
  BitBtn30 = neu<QPushButton>("BitBtn30", QStringLiteral("Druc&ken"));
  BitBtn30->setToolTip(QStringLiteral("Druck den Inhalt des Kontrollfensters aus"));
  ButtonTestBlockS = neu<QPushButton>("ButtonTestBlockS", QStringLiteral("Test BLOCK Senden"));
  // The button is more than a trigger: DatenSenden compares its sender with it to tell a test send
  // from a normal one.
  ButtonTestBlockS->setVisible(false);
  // For BitBtn33 this is also the state "nothing loaded", because Geladen() reads the button's own
  // disabled mark.
  for (QPushButton* b : {BitBtn31, BitBtn20, BitBtn34, BitBtn32, BitBtn33, BitBtn44}) b->setEnabled(false);
  // Displays.
  EditSBem = neu<QPlainTextEdit>("EditSBem");
  EditSBem->setMaximumHeight(60);
  EditSBem->setToolTip(QStringLiteral("Bemerkung zum Programm"));
  BitBtn35 = neu<QPushButton>("BitBtn35", QStringLiteral("Bem. sichern (F5)"));
  BitBtn62 = neu<QPushButton>("BitBtn62", QStringLiteral("Doku (F6)"));
  BitBtn62->setToolTip(QStringLiteral("Dokumenten-Manager"));
  BitBtn63 = neu<QPushButton>("BitBtn63", QStringLiteral("Doku +"));
  BitBtn63->setToolTip(QStringLiteral("Dokumente zuordnen"));
  SpeedButtonEditSBem = neu<QPushButton>("SpeedButtonEditSBem", QStringLiteral("+"));
  SpeedButtonEditSBem->setToolTip(QStringLiteral("Bemerkung auf-/zuklappen"));
  // The document buttons come alive with a loaded program.
  for (QPushButton* b : {BitBtn35, BitBtn62, BitBtn63}) b->setEnabled(false);
  Label18 = neu<QLabel>("Label18");
  LabelBakInfo = neu<QLabel>("LabelBakInfo");
  EditS3 = neu<QLineEdit>("EditS3");
  EditS3->setReadOnly(true);
  OhneFormung(EditS3);
  ProgressBarSendestatus1 = neu<QProgressBar>("ProgressBarSendestatus1");
  ProgressBarSendestatus1->setVisible(false);
  MilLed5 = neu<TMilLed>("MilLed5");
  LabelCTSLed5 = neu<QLabel>("LabelCTSLed5", QStringLiteral("CTS"));
  MilLed5->setToolTip(QStringLiteral("Maschine ist empfangsbereit"));
  MilLed5->SetLedOn(true);
  ComboBoxS = neu<QComboBox>("ComboBoxS");
  CheckBox2 = neu<QCheckBox>("CheckBox2", QStringLiteral("Zeilenumbr&uch"));
  SynMemoS = neu<QPlainTextEdit>("SynMemoS");
  SynMemoS->setReadOnly(true);
  // Without undo the control window keeps no history of its contents, which would cost memory with
  // large programs.
  SynMemoS->setUndoRedoEnabled(false);
  SynMemoS->setLineWrapMode(QPlainTextEdit::NoWrap);

  if (seite) {
    auto* oben = new QHBoxLayout;
    auto* ordner = new QVBoxLayout;
    auto* ordnerKopf = new QHBoxLayout;
    ordnerKopf->addWidget(Label17, 1);
    ordnerKopf->addWidget(SpeedButtonOrdnerAktuallisieren);
    ordnerKopf->addWidget(SpeedButtonHomeV);
    ordner->addLayout(ordnerKopf);
    ordner->addWidget(EditFolder);
    ordner->addWidget(DirectoryListBox1, 1);
    ordner->addWidget(FilterComboBox1);
    oben->addLayout(ordner, 1);
    auto* dateien = new QVBoxLayout;
    dateien->addWidget(EditFile);
    dateien->addWidget(FileListBox1, 1);
    dateien->addWidget(LabelMehrfachInfo);
    auto* optionen = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ComboBoxSort), static_cast<QWidget*>(CheckBox10),
                       static_cast<QWidget*>(CheckBox19)})
      optionen->addWidget(w);
    dateien->addLayout(optionen);
    oben->addLayout(dateien, 2);
    // Close rows keep the tab within a 1024x768 screen.
    auto* knoepfe = new QVBoxLayout;
    knoepfe->setSpacing(2);
    for (QPushButton* b : {BitBtn31, BitBtn20, BitBtn34, BitBtn32, BitBtn33, BitBtn29, BitBtn28, BitBtn43, BitBtn44,
                           BitBtn47, ButtonTestBlockS})
      knoepfe->addWidget(b);
    knoepfe->addWidget(EditSBem);
    auto* bemerkung = new QGridLayout;
    bemerkung->addWidget(SpeedButtonEditSBem, 0, 0);
    bemerkung->addWidget(BitBtn35, 0, 1);
    bemerkung->addWidget(BitBtn62, 1, 0);
    bemerkung->addWidget(BitBtn63, 1, 1);
    knoepfe->addLayout(bemerkung);
    oben->addLayout(knoepfe);
    // Counts the position in the tab's layout: the upper block goes to 0, the file information to
    // 1, position 2 is left to the existing status line, then come the result line at 3, the
    // control window's head at 4 and SynMemoS at 5.
    int i = 0;
    seite->insertLayout(i++, oben, 2);
    auto* info = new QHBoxLayout;
    info->addWidget(Label18, 1);
    info->addWidget(LabelBakInfo);
    seite->insertLayout(i++, info);
    // The status line the reception made is next; result, progress and lamp below it.
    ++i;
    auto* ergebnis = new QHBoxLayout;
    ergebnis->addWidget(EditS3, 1);
    ergebnis->addWidget(ProgressBarSendestatus1);
    ergebnis->addWidget(LabelCTSLed5);
    ergebnis->addWidget(MilLed5);
    seite->insertLayout(i++, ergebnis);
    auto* kontroll = new QHBoxLayout;
    kontroll->addWidget(new QLabel(QStringLiteral("Kontrollfenster")));
    kontroll->addWidget(ComboBoxS);
    kontroll->addWidget(CheckBox2);
    kontroll->addWidget(BitBtn30);
    kontroll->addStretch(1);
    seite->insertLayout(i++, kontroll);
    seite->insertWidget(i++, SynMemoS, 3);
  }

  // The sink comes first because the engine is built on it. DatenSendenFehler, handed to the
  // engine in the next line, is what BitBtn33Click and ProtokollAbschluss look at after a send.
  SendeSenke = std::make_shared<FensterSendeSenke>(*this);
  Senden = std::make_shared<TSendeEngine>(*SendeSenke, SendEmpfVariablen, *CpDrv, DatenSendenAktiv, DatenSendenFehler);

  // Only this button takes the way through BitBtn33ExClick, which first reads a changed file
  // again. BitBtn34 and the block test call BitBtn33Click directly.
  connect(BitBtn33, &QPushButton::clicked, this, [this] { BitBtn33ExClick(BitBtn33); });
  connect(BitBtn34, &QPushButton::clicked, this, [this] { BitBtn34Click(); });
  connect(BitBtn31, &QPushButton::clicked, this, [this] { BitBtn31Click(BitBtn31); });
  connect(BitBtn20, &QPushButton::clicked, this, [this] { BitBtn20Click(BitBtn20); });
  connect(BitBtn29, &QPushButton::clicked, this, [this] { BitBtn29Click(BitBtn29); });
  connect(BitBtn28, &QPushButton::clicked, this, [this] { BitBtn28Click(BitBtn28); });
  connect(BitBtn32, &QPushButton::clicked, this, [this] { BitBtn32Click(); });
  connect(BitBtn44, &QPushButton::clicked, this, [this] { Button6Click(); });
  if (auto* b = findChild<QPushButton*>(QStringLiteral("BitBtn43")))
    connect(b, &QPushButton::clicked, this, [this] { BemSuchenStarten(*this); });
  connect(BitBtn47, &QPushButton::clicked, this, [this] { BitBtn47Click(); });
  connect(ButtonTestBlockS, &QPushButton::clicked, this, [this] { ButtonTestBlockSClick(); });
  connect(FileListBox1, &TCFileListBox::itemDoubleClicked, this, [this] { FileListBox1DblClick(); });
  // A click or a key in the list; the program's own changes of the row do not count.
  connect(FileListBox1, &TCFileListBox::currentRowChanged, this, [this] {
    if (FileListBox1->hasFocus()) FileListBox1Change(FileListBox1);
  });
  // A click on the row that is already current changes no row but still chooses the entry.
  connect(FileListBox1, &TCFileListBox::itemClicked, this, [this](int zeile) {
    // A negative row is refused before the list is asked for its entry, and an entry whose name
    // already stands in EditFile is not chosen again.
    if (zeile >= 0 && EditFile->text() != FileListBox1->Eintrag(zeile)) FileListBox1Change(FileListBox1);
  });
  // The folder is read beside the window; a refresh that asked for it then
  // finds the typed name again. A change that came during the read, or a
  // read that ends during a transfer, goes the way of every folder change:
  // once the window is free and the watcher's pause is over.
  FileListBox1->OnGelesen = [this] {
    // The request is taken and cleared in one step, so each finished read answers it at most once.
    const bool abgleichen = std::exchange(SendeListeAbgleichen, false);
    // A transfer or another lock counts as not free; matching the typed name would then change the
    // send side in the middle of it.
    const bool frei = SperrTiefe == 0 && PageControl1->isEnabled();
    // The exchange stands first in the condition, so SendeListeNochmal is cleared after every
    // read, whatever the other two values are. Behind the || it could be skipped and cause a
    // needless extra read later.
    if (std::exchange(SendeListeNochmal, false) || (abgleichen && !frei)) {
      ShellNotifyDNotify(nullptr, neUpdateDir, QString(), QString());
      return;
    }
    if (!abgleichen) return;
    // Set before the call because EditFileChange runs at once; BitBtn29Click and BitBtn32Click
    // keep the same order before they clear EditFile.
    EditFileModified = true;
    EditFileChange(nullptr);
  };
  DirectoryListBox1->OnChange = [this] { FileListBox1Change(DirectoryListBox1); };
  connect(DirectoryListBox1, &QListWidget::itemClicked, this, [this] { DirectoryListBox1MouseUp(); });
  connect(FilterComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& maske) {
    // Takes the part after the last bar: "CNC|*.MPF" gives "*.MPF", and a text without a bar is
    // used whole. An empty text, as when the box is cleared, starts no read.
    if (!maske.isEmpty()) SendeDateiListeLesen([this, maske] { FileListBox1->SetMask(maske.section(u'|', -1)); });
    FileListBox1Change(FilterComboBox1);
  });
  connect(ComboBoxSort, &QComboBox::currentIndexChanged, this, [this] { ComboBoxSortChange(); });
  connect(EditFile, &QLineEdit::textChanged, this, [this] { EditFileChange(EditFile); });
  connect(EditFolder, &QLineEdit::textChanged, this, [this] { EditFolderChange(); });
  // The observer is a child of EditFolder and needs no deletion of its own.
  EditFolder->installEventFilter(new FokusBeobachter(EditFolder, [this] { EditFolderEnter(); }));
  KontrollfensterEinrichten();
  BLOCKEinrichten();
}

// Returns the engine's own buffer, not a copy: what the loaders write here is what the next send
// transmits. Senden must already be set.
QByteArray& TSendEmpf1::SendDaten() { return Senden->SendDaten; }

// Asks for the button's own disabled mark instead of isEnabled(), which is also false while a
// parent is disabled. The answer therefore stays right inside a locked window, where sending
// several programs needs it after each load.
bool TSendEmpf1::Geladen() const { return BitBtn33 && !BitBtn33->testAttribute(Qt::WA_ForceDisabled); }

// --- sending -------------------------------------------------------------------------------

void TSendEmpf1::DatenSenden(QObject* Sender) {
  EscMarkeSetzen();
  // The settings are handed over anew at the start of each send, so a change made in the window
  // takes effect with the next one.
  Senden->TCPIPSendeBlocklaenge = TCPIPSendeBlocklaenge;
  // True only for a protocol other than UDP with the baud rate emulation off; either UDP or the
  // emulation alone makes it false.
  Senden->TCPIPStrom = AktTCPProdokollType != ptUDP && !TCPIPBaudrateEmulieren;
  Senden->SendFensterZuruecksetzen = SendFensterZuruecksetzen;
  Senden->SendenKonvertierenTyp = SendenKonvertierenTyp;
  // A Kermit send gives the events a pass only while a packet travels: the
  // control windows' filling waits until the send is over. Any other send
  // lets it go on slowly.
  std::optional<TStueckweiseAnzeige::Pause> pause;
  // Exactly one of the two is filled below. As locals of the function they last until the engine
  // returns, also when it ends with an exception.
  std::optional<TStueckweiseAnzeige::Langsam> langsam;
  if (CpDrv->ProtokollMode() == pkmKermit)
    pause.emplace();
  else
    langsam.emplace();
  // The second argument is true only for the block test button; a null sender counts as a normal
  // send.
  Senden->DatenSenden(Sender, Sender && Sender == ButtonTestBlockS);
}

// Sends what is on disk now: when the file's time differs from the one noted at loading, older or
// newer, it is read again first. A program loaded at 10:00 and saved at 10:05 goes out in its
// 10:05 state. Without a noted name or time the buffer is sent as it is.
void TSendEmpf1::BitBtn33ExClick(QObject* Sender) {
  if (!DatenGeladenDateinameMitPfad.isEmpty() && GeladenFileAge.isValid() &&
      GebeDateiAlter(DatenGeladenDateinameMitPfad) != GeladenFileAge) {
    // The argument is the member itself, passed by reference. DatenLadenZumSenden must therefore
    // not clear that member before the file is read and shown.
    DatenLadenZumSenden(DatenGeladenDateinameMitPfad);
    if (!Geladen()) {
      LoescheDialogBeiMaus();
      MessageDlg(QStringLiteral("Das Senden, wurde durch einen Ladefehler (siehe Logfile) abgebrochen!"),
                 dlg::Typ::Information, dlg::OK);
      return;
    }
  }
  BitBtn33Click(Sender);
}

namespace {
// Esc, a lost port or the send time-out end a protocol's completion too.
struct AbschlussAbbruch {
  TSendEmpf1& W;
  bool operator()() const { return W.CTSTimeout || !W.IfConnected() || W.TerminalEscGedrueckt(); }
};
} // namespace

// Completion of a protocol file after DatenSenden; true when the protocol reported an error.
static bool ProtokollAbschluss(TSendEmpf1& W, const QString& Kopf) {
  TCommPortDriver& d = *W.CpDrv;
  // Copied before the loop below passes events, so that the error message names the file that was
  // sent even if the label changes meanwhile.
  const QString info = W.Label18->text();
  auto fehler = [&](const QString& text) {
    W.EditS3->setText(QStringLiteral("Fehler beim senden"));
    W.SetzeFarbeEdit(3, W.EditS3);
    W.FehlerProdo(Kopf, QStringLiteral("Fehler beim Senden (") + text + QStringLiteral(") Datei: ") + info);
  };
  switch (d.ProtokollMode()) {
  case pkmKermit: {
    // A send that failed before its first character reached the engine has no
    // file at the other side to end: ending it would leave an empty one there.
    // One that the engine ended with an error is reported here.
    if (W.DatenSendenFehler && d.FKermitSendError.isEmpty() && d.KermitSendStatus == kssNoStatus &&
        !d.FKermitSendDateiendeFinished)
      return false;
    // The completion gets a time-out of its own. A mark left over from the sending would end the
    // loop in its first round, hence the clearing before the timer starts.
    const AbschlussAbbruch abbruch{W};
    W.CTSTimeout = false;
    W.StarteTimerCTSTimeout();
    // Runs until the driver has finished both the end of the file and the end of the transfer, or
    // has set an error text. The caller must have set FKermitSendDateiende and
    // FKermitSendUebertragungsEnde before, as the senden lambda in BitBtn33Click does.
    while (!(d.FKermitSendDateiendeFinished && d.FKermitSendUebertragungsendeFinished) &&
           d.FKermitSendError.isEmpty()) {
      nachrichten();
      d.HandleKermitSend();
      if (!d.FKermitSendError.isEmpty() || !abbruch()) continue;
      // A time-out and a lost port set the error text here, which ends the loop. Esc on a live
      // port only asks the driver to cancel; the loop goes on until the driver reports an error or
      // both ends.
      if (W.CTSTimeout)
        d.FKermitSendError = QStringLiteral("Timeout");
      else if (W.IfConnected())
        d.KermitSendAbbrechen();  // Esc: the other side hears of it too
      else
        d.FKermitSendError = QStringLiteral("Abbruch");
    }
    // Timer and mark are put back on success and on error alike, so that the next wait does not
    // begin with an old time-out.
    W.CTSTimer->stop();
    W.CTSTimeout = false;
    if (d.FKermitSendError.isEmpty()) return false;
    fehler(d.FKermitSendError);
    return true;
  }
  // Both protocols leave their error in FLSV2SendError, but only LSV2 has a manager window that
  // shows it too.
  case pkmLSV2_H:
  case pkmBLOCK_H:
    if (d.FLSV2SendError.isEmpty()) return false;
    if (d.ProtokollMode() == pkmLSV2_H && LSV2Manager1)
      LSV2Manager1->SetzeEditSText(QStringLiteral("Datei senden (") + d.FProtokollSendDateiname +
                                   QStringLiteral("): Fehler , ") + d.FLSV2SendError);
    fehler(d.FLSV2SendError);
    return true;
  // Without a protocol there is nothing to complete; an error of such a send shows in
  // DatenSendenFehler alone.
  case pkmNone: break;
  }
  return false;
}

// The way of all send commands: it refuses while the send side is busy, asks about a missing
// machine folder, locks the window, waits if set, then sends the marked programs one by one or the
// loaded one. Sender is only passed on to DatenSenden.
void TSendEmpf1::BitBtn33Click(QObject* Sender) {
  // A second send on the same port would interleave with the first (function
  // keys are not locked), and one from a timer inside a load would send a
  // program that is only half read.
  if (SendeSeiteBelegt()) return;
  // True means "do not send". A missing field or a filled one passes without a question, an empty
  // one passes only if the user answers Ja.
  auto verzeichnisFehlt = [this](QLineEdit* aktVerz) {
    if (!aktVerz || !aktVerz->text().isEmpty()) return false;
    LoescheDialogBeiMaus();
    const int a = MessageDlg(QStringLiteral("Warnung! Im Remote Maschinen Manager ist kein aktuelles Maschinen "
                                            "Verzeichnis eingestellt!\n\nProgramm trotzdem Senden?"),
                             dlg::Typ::Warnung, dlg::Ja | dlg::Nein);
    if (a == dlg::Ja) return false;
    if (PageControl1->currentWidget() == TabSheet3) DirectoryListBox1->setFocus();
    return true;
  };
  const TProtokollMode modus = CpDrv->ProtokollMode();
  if (modus == pkmKermit && KermitManager1 && verzeichnisFehlt(KermitManager1->AktVerz)) return;
  if (modus == pkmLSV2_H && LSV2Manager1) {
    // Ctrl held down while the command starts switches this one send to the DNC block mode; it is
    // switched off again on every way out.
    if (tastenStatus().gedrueckt(Taste::Strg)) {
      CpDrv->LSV2BlockRecord.DNCModusAktiv = true;
      LSV2Manager1->SetzeEditSText(QStringLiteral("Datei senden im DNC Blockweise Modus aktiv"));
    }
    if (verzeichnisFehlt(LSV2Manager1->AktVerz)) {
      // The guard that normally switches the mode off is created further down, so this early
      // return has to do it itself.
      CpDrv->LSV2BlockRecord.DNCModusAktiv = false;
      return;
    }
  }

  // The file's end and the transfer's end too (see DatenSenden), and the
  // window's own passes around them: a piece of the control window's filling
  // would hold up the first packet, and the window's release after the last.
  std::optional<TStueckweiseAnzeige::Pause> pause;
  // Declared before the guard below and therefore destroyed after it: the guard's own pass of
  // events still runs with the filling held back.
  if (modus == pkmKermit) pause.emplace();
  SetzeEnabled(false);
  nachrichten();
  // Runs on every way out from here on, the returns inside the loop included. The window is
  // released first, because a disabled control cannot take the focus that is set at the end.
  const auto ende = qScopeGuard([this, modus] {
    SetzeEnabled(true);
    nachrichten();
    CpDrv->LSV2BlockRecord.DNCModusAktiv = false;
    if (modus == pkmLSV2_H && LSV2Manager1) LSV2Manager1->SpeedButton1Click();
    if (PageControl1->currentWidget() == TabSheet3) DirectoryListBox1->setFocus();
  });

  if (WarteZeitVorSenden > 0) {
    EditS2->setText(QStringLiteral("Wartezeit: Warte ") + QString::number(WarteZeitVorSenden) + QStringLiteral(" sec."));
    // The setting is in seconds, the wait in milliseconds: 5 becomes 5000. The cast before the
    // multiplication keeps a large value from overflowing int.
    WarteMitNachrichten(qint64(WarteZeitVorSenden) * 1000);
    EditS2->setText(QStringLiteral("Wartezeit beendet"));
  }

  // One file from start to end mark. The driver's Kermit state is reset before the new name is
  // set, and the two end requests follow the data; ProtokollAbschluss then waits until they are
  // carried out.
  const auto senden = [this, Sender](const QString& name) {
    CpDrv->ResetKermit();
    CpDrv->FProtokollSendDateiname = name;
    DatenSenden(Sender);
    CpDrv->FKermitSendDateiende = true;
    CpDrv->FKermitSendUebertragungsEnde = true;
  };

  // Needs at least two marked rows. With a single one the program already loaded is sent, even if
  // the marked row is a different file.
  if (MehrfachauswahlBeimSenden && FileListBox1->AusgewaehltAnzahl() > 1) {
    bool erstes = true;
    // A copy taken before the loop passes events, so a change of the folder in between cannot send
    // the remaining names to another path.
    const QString ordner = FileListBox1->Directory();
    for (const QString& name : FileListBox1->AusgewaehlteEintraege()) {
      nachrichten();
      // No wait before the first program: three marked programs give two waits.
      if (!erstes && WartezeitMehrfachSenden > 0) uhr().schlafe(WartezeitMehrfachSenden);
      erstes = false;
      // Every program goes through the same single buffer, so it is loaded just before its own
      // send. After the run the last one stays loaded.
      DatenLadenZumSenden(QDir(ordner).filePath(name));
      // A failed load ends the whole run. If the second of three files cannot be read, the first
      // has been sent and the third is not tried.
      if (!Geladen()) {
        LoescheDialogBeiMaus();
        MessageDlg(QStringLiteral("Das Mehrfachsenden, wurde durch einen Ladefehler (siehe Logfile) abgebrochen!"),
                   dlg::Typ::Information, dlg::OK);
        return;
      }
      senden(DatenGeladenDateiname);
      // A protocol error found only at completion is added to the engine's flag, so the one test
      // below stops the run for both kinds. The flag is never cleared here.
      if (ProtokollAbschluss(*this, QStringLiteral("Fehler (106.1) Senden"))) DatenSendenFehler = true;
      if (DatenSendenFehler) {
        CpDrv->FKermitSendDateiende = true;
        CpDrv->FKermitSendUebertragungsEnde = true;
        LoescheDialogBeiMaus();
        MessageDlg(QStringLiteral("Das Mehrfachsenden, wurde durch einen Sendefehler (siehe Logfile) abgebrochen!"),
                   dlg::Typ::Information, dlg::OK);
        return;
      }
    }
    return;
  }
  senden(DatenGeladenDateiname);
  // The result is not needed: ProtokollAbschluss has already shown and reported the error, and no
  // further program follows.
  ProtokollAbschluss(*this, modus == pkmKermit ? QStringLiteral("Fehler (106.2) Senden")
                                               : QStringLiteral("Fehler (106.1) Senden"));
}

void TSendEmpf1::ButtonTestBlockSClick() { BitBtn33Click(ButtonTestBlockS); }

// Loads first, then sends. A load that fails leaves BitBtn33 disabled, so Geladen() prevents the
// send. The check of the file's time is left out, as the file has just been read.
void TSendEmpf1::BitBtn34Click() {
  try {
    BitBtn31Click(nullptr);
    if (Geladen()) BitBtn33Click(BitBtn34);
  } catch (...) {
  }
}

void TSendEmpf1::FileListBox1DblClick() { BitBtn31Click(nullptr); }

// --- loading -------------------------------------------------------------------------------

namespace {
// The file's text as the machine sees it: one byte per character. The read
// passes the events, but not the user's keys and clicks, which wait for its
// end: none of them can start a second load or send inside this one.
QByteArray leseProgramm(TSendEmpf1& W, const QString& FileName) {
  QFile f(FileName);
  // The text is packed as local 8-bit because the loaders unpack what() with fromLocal8Bit;
  // another encoding on one side would spoil umlauts in the message.
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toLocal8Bit().toStdString());
  QByteArray text;
  // The earlier value is put back instead of false, so a load inside another one does not remove
  // the outer one's mark.
  const bool vorher = std::exchange(W.SendeDatenLaden, true);
  const auto fertig = qScopeGuard([&W, vorher] { W.SendeDatenLaden = vorher; });
  // A pass after each megabyte: a 100 MB program takes a quarter of a second
  // and more (most of it the kernel clearing fresh pages), which the window
  // would otherwise stand still for.
  const auto zwischendurch = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  // On a read error the part already read is thrown away with the local buffer; the caller's send
  // buffer never receives half a program.
  if (!cp1252::leseGanz(f, text, zwischendurch))
    throw std::runtime_error(f.errorString().toLocal8Bit().toStdString());
  return text;
}
} // namespace

// Steps shared by both loaders once the text is read: names, file
// information, backup hint, control window, Hurco check and the buttons.
static void ZeigeGeladen(TSendEmpf1& W, const QString& FileName) {
  const QFileInfo fi(FileName);
  // Two forms are kept: the bare name goes to the protocols as the file's name, the full path lets
  // BitBtn33ExClick find the file again.
  W.DatenGeladenDateiname = fi.fileName();
  W.DatenGeladenDateinameMitPfad = FileName;
  try {
    W.Label18->setText(fi.fileName() + QStringLiteral(" (") + QString::number(fi.size()) + QStringLiteral(" Byte)  ") +
                       GebeDateiDatumText(FileName));
    W.GeladenFileAge = GebeDateiAlter(FileName);
  } catch (...) {
  }
  // A backup itself gets no hint. If DatenEXTKopie were ".BAK", "TEIL.bak" would be skipped, as
  // case does not count, while for "TEIL.MPF" a backup with that extension is looked for. The
  // setting includes its dot, the suffix does not, hence the added one.
  if (fi.suffix().isEmpty() || (u'.' + fi.suffix()).toUpper() != W.DatenEXTKopie.toUpper()) {
    const QString bak = W.DateinameOhneExtSichern(FileName, false) + W.DatenEXTKopie;
    if (QFile::exists(bak))
      W.LabelBakInfo->setText(QStringLiteral("Info: F\u00fcr dieses Programm exisitiert eine Sicherungskopie! (") +
                              W.DatenEXTKopie + u')');
  }
  // Shows the send buffer, not the file, so the buffer must be complete before this function is
  // called.
  W.DatenAnSynMemo(u'$', W.ComboBoxS->currentIndex(), W.SendDaten(), W.SynMemoS);
  // This enabling is what makes Geladen() true, so it comes after names, time and display are set.
  // Simulated reception is offered only without a protocol.
  W.BitBtn33->setEnabled(true);
  W.BitBtn44->setEnabled(W.CpDrv->ProtokollMode() == pkmNone);
}

// Used for a single load, for reading a changed file again and for each program of a run. Buffer
// and buttons are cleared before the read, so a failure leaves "nothing loaded" and not the
// previous program. Errors are reported here and not thrown; callers must ask Geladen().
void TSendEmpf1::DatenLadenZumSenden(const QString& FileName) {
  SendDaten().clear();
  SynMemoS->clear();
  BitBtn33->setEnabled(false);
  BitBtn44->setEnabled(false);
  EditS3->clear();
  SetzeFarbeEdit(1, EditS3);
  try {
    SendDaten() = leseProgramm(*this, FileName);
    // Before ZeigeGeladen, so that the control window is filled from the buffer as it stands after
    // this step.
    if (ChecksummeDeckelDialog11) FillNcChecksum(SendDaten());
    LabelBakInfo->clear();
    ZeigeGeladen(*this, FileName);
    BitBtn31->setEnabled(false);
    BitBtn34->setEnabled(false);
  } catch (const std::exception& e) {
    // Repeated here for an exception that comes after ZeigeGeladen has already enabled the button;
    // Geladen() must be false after every error.
    BitBtn33->setEnabled(false);
    FehlerProdo(QStringLiteral("Fehler (109) Daten-Laden"), QStringLiteral("Fehler beim Laden der Datei (") + FileName +
                                                                QStringLiteral(")! ") + QString::fromLocal8Bit(e.what()));
  }
}

void TSendEmpf1::BitBtn31Click(QObject*) {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  // With multiple selection the current row need not be marked, for example after a Ctrl click has
  // unmarked it; then there is no valid choice. With single selection the current row is enough.
  if (FileListBox1->currentRow() < 0 ||
      (FileListBox1->selectionMode() != QAbstractItemView::SingleSelection &&
       !FileListBox1->IstAusgewaehlt(FileListBox1->currentRow()))) {
    MessageDlg(QStringLiteral("Dateiname ung\u00fcltig!"), dlg::Typ::Fehler, dlg::OK);
    if (PageControl1->currentWidget() == TabSheet3) EditFile->setFocus();
    return;
  }
  const QString name = FileListBox1->FileName();
  if (!name.isEmpty()) DatenLadenZumSenden(name);
}

void TSendEmpf1::BitBtn29Click(QObject* Sender) {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([this] {
    if (PageControl1->currentWidget() == TabSheet3) DirectoryListBox1->setFocus();
    SetzeSanduhr(false);
  });
  QString datei = OpenDialog1FileName;
  // BitBtn10 loads the last hand-picked file again without a dialog; every other sender gets the
  // dialog. Null is tested first because findChild also returns null when there is no such button,
  // and the two would then count as equal.
  if (Sender == nullptr || Sender != findChild<QObject*>(QStringLiteral("BitBtn10"))) {
    const QString start = datei.isEmpty() ? AngezeigterSendeOrdner() : QFileInfo(datei).absolutePath();
    // The load extensions of the machine settings, as the file list shows them.
    const QString maske = DatenEXTLadenStern.isEmpty() ? QStringLiteral("*.MPF") : DatenEXTLadenStern;
    // Both places marked %1 get the mask: with "*.MPF" the first entry becomes "CNC-Dateien
    // (*.MPF)|*.MPF".
    datei = dialoge().oeffneDatei(QString(), start,
                                  QStringLiteral("CNC-Dateien (%1)|%1|Alle-Dateien (*.*)|*.*").arg(maske));
    // Cancelling ends here, before anything is cleared, so the program loaded earlier stays ready
    // to send.
    if (datei.isEmpty()) return;
    OpenDialog1FileName = datei;
  }
  // Setting the folder back is only a convenience; if it fails, the chosen file is loaded all the
  // same.
  try {
    DirectoryListBox1->SetDirectory(ErstelleDatenPfad(DatenPfadO));
    SetzeShellNotifyO(true);
  } catch (...) {
  }
  // Must come before the clearing, since clear() on a filled field emits textChanged and runs
  // EditFileChange immediately.
  EditFileModified = true;
  EditFile->clear();
  SendDaten().clear();
  SynMemoS->clear();
  BitBtn33->setEnabled(false);
  BitBtn44->setEnabled(false);
  try {
    SendDaten() = leseProgramm(*this, datei);
    ZeigeGeladen(*this, datei);
    ProgBemLesen(datei, EditSBem);
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (110) Daten-Laden"), QStringLiteral("Fehler beim Hand-Laden der Datei (") + datei +
                                                                QStringLiteral(")! ") + QString::fromLocal8Bit(e.what()));
  }
}

// Clears everything that belongs to the loaded program. The sender sets the extent: null leaves
// folder and focus as they are, BitBtn32 leaves the folder and its own button alone, any other
// sender also goes back to the set folder.
void TSendEmpf1::BitBtn28Click(QObject* Sender) {
  try {
    SynMemoS->clear();
    SendDaten().clear();
    EditE2->setText(kBereitEmpfangen);
    EditS2->setText(IfConnected() ? kBereitSenden : QStringLiteral("nicht bereit"));
    EditS3->clear();
    SetzeFarbeEdit(1, EditS3);
    EditSBem->clear();
    GeladenerBemerkungDateiName.clear();
    SetzeDokuStatusUndDateiname(QString(), EditSBem);
    Label18->clear();
    LabelBakInfo->clear();
    DatenGeladenDateiname.clear();
    DatenGeladenDateinameMitPfad.clear();
    // An invalid time, like the empty path above it, tells BitBtn33ExClick that there is no file
    // to compare with.
    GeladenFileAge = QDateTime();
    // Disabling BitBtn33 is what turns Geladen() false, so after a reset no send is started that
    // depends on it.
    for (QPushButton* b : {BitBtn33, BitBtn44, BitBtn20, BitBtn31, BitBtn34}) b->setEnabled(false);
    if (Sender && Sender != BitBtn32) {
      BitBtn32->setEnabled(false);
      DirectoryListBox1->SetDirectory(ErstelleDatenPfad(DatenPfadO));
      SetzeShellNotifyO(true);
    }
    if (Sender && PageControl1->currentWidget() == TabSheet3) DirectoryListBox1->setFocus();
  } catch (...) {
  }
}

void TSendEmpf1::BitBtn32Click() {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  const QString datei = FileListBox1->FileName();
  // The same rule as in BitBtn31Click: outside single selection the current row must also be
  // marked, so that no unmarked file is deleted.
  const bool gewaehlt = FileListBox1->currentRow() >= 0 &&
                        (FileListBox1->selectionMode() == QAbstractItemView::SingleSelection ||
                         FileListBox1->IstAusgewaehlt(FileListBox1->currentRow()));
  // The list can be older than the disk: a file that has vanished since, or a name that is a
  // folder, is refused here before the question.
  if (!gewaehlt || datei.isEmpty() || !QFileInfo(datei).isFile()) {
    MessageDlg(QStringLiteral("Aktueller Dateiname ung\u00fcltig!"), dlg::Typ::Fehler, dlg::OK);
    if (PageControl1->currentWidget() == TabSheet3) EditFile->setFocus();
    return;
  }
  const QString frage = QStringLiteral("Datei \"") + QFileInfo(datei).fileName() + QStringLiteral("\" wirklich l\u00f6schen?");
  // Only an explicit Ja deletes; closing the dialog counts as no.
  if (MessageDlg(frage, dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) != dlg::Ja) return;
  if (!QFile::remove(datei)) {
    FehlerProdo(QStringLiteral("Fehler (111) Datei-L\u00f6schen"),
                QStringLiteral("Fehler beim L\u00f6schen der Datei (") + datei + QStringLiteral(")!"));
  } else {
    // Remark and document entry follow only after the file is really gone; if the deletion fails,
    // both stay with it.
    EditSBem->clear();
    GeladenerBemerkungDateiName.clear();
    ProgBemSichern(datei, QString());
    LoescheDokuDatei(datei, EditSBem);
    // If the deleted file was the backup itself, this gives the same name again. It no longer
    // exists, so no second question appears.
    const QString bak = DateinameOhneExtSichern(datei, false) + DatenEXTKopie;
    if (QFileInfo(bak).isFile() &&
        MessageDlg(QStringLiteral("Die Sicherungskopie \"") + QFileInfo(bak).fileName() + QStringLiteral("\" auch l\u00f6schen?"),
                   dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) == dlg::Ja) {
      QFile::remove(bak);
      ProgBemSichern(bak, QString());
      LoescheDokuDatei(bak, EditSBem);
    }
  }
  // From here on both outcomes share the way: the name field is emptied and the list read again
  // after a failed deletion too, so that it shows what is on disk.
  EditFileModified = true;
  EditFile->clear();
  SendeDateiListeLesen([this] { FileListBox1->Update(); });
  if (PageControl1->currentWidget() == TabSheet3) FileListBox1->setFocus();
}
