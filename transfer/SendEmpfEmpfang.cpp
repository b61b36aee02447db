// The main window's side of reception: the receive tab's controls, the
// window sink of the transfer engine, the port driver's receive event, the
// silence timer and the reset button.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "common/EingabeHilfen.h"
#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/OrdnerUeberwachung.h"
#include "transfer/StueckweiseAnzeige.h"
#include "common/CFileListBox.h"
#include "common/Meldungen.h"
#include "platform/Dialoge.h"

#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The engine's view of the main window.
class FensterSenke final : public TEmpfangsSenke {
public:
  // Keeps only a reference: the window owns this sink through EmpfangsSenke, so W stays valid as
  // long as the sink is used on the window's behalf.
  explicit FensterSenke(TSendEmpf1& f) : W(f) {}
  void SetzeEnabled(bool Setze) override { W.SetzeEnabled(Setze); }
  // Runs waiting handlers in the middle of the engine's work: a button click or a timer can come
  // in before this returns, so the state may have changed for the caller.
  void Nachrichten() override { QCoreApplication::processEvents(); }
  // The same text again after every packet: a line edit lays out and signals even then.
  void SetzeSendeStatus(const QString& Text) override { SetzeStatusText(W.EditS2, Text); }
  void SetzeEmpfangsStatus(const QString& Text) override { SetzeStatusText(W.EditE2, Text); }
  QString EmpfangsStatus() const override { return W.EditE2->text(); }
  // A Farbe of 0 changes the text and leaves the colour from the previous result standing.
  void SetzeEmpfangsErgebnis(const QString& Text, int Farbe) override {
    SetzeStatusText(W.EditE3, Text);
    if (Farbe != 0) W.SetzeFarbeEdit(Farbe, W.EditE3);
  }
  QString EmpfangsErgebnis() const override { return W.EditE3->text(); }
  // Clears what belongs to the previous program: view, name, remark, labels and the edit button,
  // which stays off without a received name. The status and result lines are left alone here.
  void EmpfangBeginnt() override {
    // Emptied as its data are shown: once per interval for a machine's uploads.
    TStueckweiseAnzeige::ZeigeGedrosselt(W.SynMemoE, {});
    W.EmpfangenerDateiName.clear();
    // An empty label stays as it is: clear() lays out the whole tab page
    // again, which repaints the tab widget, for every program received.
    W.LabelBakInfoEmpf->setText(QString());
    LeereMemo(W.EditEBem);
    W.BitBtn19->setEnabled(false);
    W.LabelMehrfachInfoEmpf->setText(QString());
  }
  void ZeigeEmpfangsSeite() override {
    if (W.PageControl1->currentWidget() != W.TabSheet1) W.PageControl1->setCurrentWidget(W.TabSheet1);
  }
  void BildschirmschonerAusblenden() override { W.BildschirmschonerAusblenden(); }
  void ZeigeDaten(const QString& Daten) override {
    // The display mode is read from ComboBoxE at each call, so a changed selection applies from
    // the next data shown.
    W.DatenAnSynMemo(u'$', W.ComboBoxE->currentIndex(), Daten, W.SynMemoE, true);
  }
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) override {
    W.ZeigeInfoLabelMultiTaskStatus(Farbe, Info);
  }
  void FehlerProdo(const QString& M1, const QString& M2) override { W.FehlerProdo(M1, M2); }
  void LogfileEmpfangen(const QString& Text) override { W.LogfileEmpfangen(Text); }
  void EmpfDatenSichern() override { W.EmpfDatenSichern(); }
  void EmpfDatenMehrfacherkennungSichern() override { W.EmpfDatenMehrfacherkennungSichern(); }
  void PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) override {
    W.PruefeUndSetzteRemoteStatusSenden(Fehler, Status);
  }
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    // The environment lives for this one call, which is why its callbacks may capture this. The
    // leading :: below picks the free function; the bare name would find this three-argument
    // method instead and not compile.
    TransferUmgebung u;
    u.FehlerProdo = [this](const QString& m1, const QString& m2) { W.FehlerProdo(m1, m2); };
    u.WandleHEXimStriNachStrimitSteuerzeichen = [this](const QString& t) {
      return W.WandleHEXimStriNachStrimitSteuerzeichen(t);
    };
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, u);
  }
  QString HEXStriToStri(const QString& HStri) override { return W.HEXStriToStri(HStri); }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) override {
    return W.WandleHEXimStriNachStrimitSteuerzeichen(Stri);
  }
  void SetzeManagerStatus(bool Kermit, const QString& Text) override {
    // The second branch tests !Kermit again so that a Kermit text without an open Kermit manager
    // is dropped and does not land in the LSV2 manager.
    if (Kermit && KermitManager1)
      KermitManager1->EditS->setText(Text);
    else if (!Kermit && LSV2Manager1)
      LSV2Manager1->SetzeEditSText(Text);
  }

private:
  TSendEmpf1& W;
};
} // namespace

// Builds the controls of the send and receive tabs first, then the sink and the engine, and last
// the timer and driver callbacks. CpDrv, Timer1, TimerCTSTimeout and the tab pages must exist
// before the call, as they are used without a check.
void TSendEmpf1::TransferEinrichten() {
  // Send tab: its status line.
  auto* senden = TabSheet3->layout() ? static_cast<QBoxLayout*>(nullptr) : new QVBoxLayout(TabSheet3);
  EditS2 = neu<QLineEdit>("EditS2");
  EditS2->setReadOnly(true);
  OhneFormung(EditS2);
  // senden is null when the send tab already has a layout. EditS2 is created in either case
  // because the sink writes to it without a null check; it is just not placed here.
  if (senden) {
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Sendestatus:")));
    zeile->addWidget(EditS2, 1);
    senden->addLayout(zeile);
    senden->addStretch(1);
  }
  // Receive tab, below the result line the frame made.
  auto* empfang = qobject_cast<QGridLayout*>(TabSheet1->layout());
  EditE2 = neu<QLineEdit>("EditE2");
  EditE2->setReadOnly(true);
  OhneFormung(EditE2);
  EditEBem = neu<QPlainTextEdit>("EditEBem");
  EditEBem->setMaximumHeight(60);
  EditEBem->setToolTip(QStringLiteral("Bemerkung zum Programm"));
  EditEEmpfV = neu<QLineEdit>("EditEEmpfV");
  EditEEmpfV->setToolTip(QStringLiteral("Aktuelles Programm Empfangs/Sicherung Verzeichnis"));
  BitBtn60 = neu<QPushButton>("BitBtn60", QStringLiteral("..."));
  BitBtn60->setToolTip(QStringLiteral("Verzeichnis ausw\u00e4hlen"));
  LabelBakInfoEmpf = neu<QLabel>("LabelBakInfoEmpf");
  LabelMehrfachInfoEmpf = neu<QLabel>("LabelMehrfachInfoEmpf");
  BitBtn19 = neu<QPushButton>("BitBtn19", QStringLiteral("Bearbeiten"));
  BitBtn19->setEnabled(false);
  BitBtn25 = neu<QPushButton>("BitBtn25", QStringLiteral("&Hand-Sichern"));
  BitBtn25->setToolTip(QStringLiteral("Sichert die empfangenen Daten unter einen beliebigen Dateinamen"));
  Button6 = neu<QPushButton>("Button6", QStringLiteral("Test Empfangen"));
  BitBtn27 = neu<QPushButton>("BitBtn27", QStringLiteral("&Zur\u00fccksetzen"));
  BitBtn27->setToolTip(QStringLiteral("Setzt den Empfangsmodus zur\u00fcck und verwirft die aktuellen Daten"));
  ComboBoxE = neu<QComboBox>("ComboBoxE");
  SynMemoE = neu<QPlainTextEdit>("SynMemoE");
  SynMemoE->setReadOnly(true);
  // The view is filled by the program alone, so an undo history would only cost memory.
  SynMemoE->setUndoRedoEnabled(false);
  if (empfang) {
    // New rows go below those the frame made. With 3 rows present, z starts at 3: status in row 3,
    // folder in 4, remark in 5, buttons in 6, and the data view in 7 across both columns.
    int z = empfang->rowCount();
    // The old last row gives up its stretch so that it does not compete with the data view for
    // spare height.
    empfang->setRowStretch(z - 1, 0);
    empfang->addWidget(new QLabel(QStringLiteral("Empfangsstatus:")), z, 0);
    empfang->addWidget(EditE2, z++, 1);
    auto* ordner = new QHBoxLayout;
    ordner->addWidget(EditEEmpfV, 1);
    ordner->addWidget(BitBtn60);
    empfang->addLayout(ordner, z++, 1);
    empfang->addWidget(EditEBem, z++, 1);
    auto* knoepfe = new QHBoxLayout;
    // The casts give the list one element type; from the differing pointer types the compiler
    // could not deduce it.
    for (QWidget* w : {static_cast<QWidget*>(BitBtn19), static_cast<QWidget*>(BitBtn25), static_cast<QWidget*>(BitBtn27),
                       static_cast<QWidget*>(Button6),
                       static_cast<QWidget*>(ComboBoxE), static_cast<QWidget*>(LabelBakInfoEmpf),
                       static_cast<QWidget*>(LabelMehrfachInfoEmpf)})
      knoepfe->addWidget(w);
    empfang->addLayout(knoepfe, z++, 1);
    empfang->addWidget(SynMemoE, z, 0, 1, 2);
    empfang->setRowStretch(z, 1);
  }
  // The background channels' status.
  LabelMultiTaskStatus = neu<QLabel>("LabelMultiTaskStatus");
  StatusBar1->addWidget(LabelMultiTaskStatus);
  Edit1->setText(QStringLiteral("nicht verbunden"));
  BitBtn1->setToolTip(QStringLiteral("Programm mit Schnittstelle verbinden"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { VerbindungClick(BitBtn1); });
  connect(BitBtn19, &QPushButton::clicked, this, [this] { BitBtn19Click(BitBtn19); });
  connect(BitBtn25, &QPushButton::clicked, this, [this] { BitBtn25Click(); });
  connect(BitBtn27, &QPushButton::clicked, this, [this] { BitBtn27Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(BitBtn60, &QPushButton::clicked, this, [this] { BitBtn60Click(); });
  // textEdited fires for typing but not for setText, so OrdnerFelderZeigen can fill the field
  // without coming back through EditEEmpfVChange.
  connect(EditEEmpfV, &QLineEdit::textEdited, this, [this] { EditEEmpfVChange(); });
  connect(EditEEmpfV, &QLineEdit::editingFinished, this, [this] { EditEEmpfVExit(); });

  // The sink comes before the engine, which takes it by reference. Both must exist before the
  // timer is connected below, since Timer1Timer uses Empfang without a check.
  EmpfangsSenke = std::make_unique<FensterSenke>(*this);
  Empfang = std::make_unique<TEmpfangsEngine>(*EmpfangsSenke, SendEmpfVariablen, *CpDrv, Timer1);
  CTSTimer = std::make_unique<TIntervallTimer>(TimerCTSTimeout);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(TimerCTSTimeout, &QTimer::timeout, this, [this] { TimerCTSTimeoutTimer(); });
  // The Kermit handlers lock the window and end a reception by silence as a plain one does.
  KermitNachbarn.SetzeEnabled = [this](bool setze) { SetzeEnabled(setze); };
  KermitNachbarn.Timer1Starten = [this](int ms) {
    Empfang->Timer().setInterval(ms);
    Empfang->Timer().start();
  };
  KermitNachbarn.Timer1Stoppen = [this] { Empfang->Timer().stop(); };
  // Shows the folder without changing DatenPfadS, as setText raises no textEdited. A later
  // editingFinished would take the shown text over into DatenPfadS.
  KermitNachbarn.EmpfangsOrdnerZeigen = [this](const QString& pfad) { EditEEmpfV->setText(pfad); };
  CpDrv->OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32 e) {
    CpDrvReceiveData(s, p, n, e);
  };
  CpDrv->OnLeitungGetrennt = [this](TCommPortDriver*) {
    if (Empfang) Empfang->LeitungGetrennt();
  };
}

// Entry for data from the port and from EmpfangFuettern alike. A block goes one of three ways: a
// refused Kermit listing to the directory handler, the terminal page's data to the terminal,
// everything else to the engine.
void TSendEmpf1::CpDrvReceiveData(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize, quint32 Error) {
  // A server that refuses a requested listing answers with E before any
  // listing header: the listing wait ends with its text.
  if (DataSize == 0 && KermitVerzeichnis.EmpfVerzeichnisAktiv && CpDrv->ProtokollMode() == pkmKermit &&
      !CpDrv->FProtokollUebertragungsEnde && !CpDrv->FKermitEmpfangsFehler.isEmpty()) {
    // The empty event is used up here; the return keeps it from reaching the engine as a packet as
    // well.
    CpDrvKermitReceiveDirectory(Sender, DataPtr, DataSize, Error);
    return;
  }
  // Decided anew for each block by the page in front: any page but the terminal leads to the
  // engine, not just the receive tab.
  if (PageControl1->currentWidget() != TabSheetTerminal) {
    Empfang->PaketEmpfangen(DataPtr, DataSize, Error);
    return;
  }
  const bool sniffer = ComboBoxPortSniffler && ComboBoxPortSniffler->isVisible();
  // Paired with ContinuePolling at the end, around output, event processing and delay. Exceptions
  // from the output are caught and reported below, so control still gets to ContinuePolling.
  CpDrv->PausePolling();
  try {
    QString text = cp1252::ausLeitungsBytes(DataPtr, qsizetype(DataSize));
    if (sniffer) text.prepend(QStringLiteral("1:"));
    TerminalDatenEmpfangen(text);
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (102) Terminal Empfang"),
                QStringLiteral("Allgemeiner Fehler beim Terminal Empfang! ") + QString::fromLocal8Bit(e.what()));
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (102) Terminal Empfang"),
                QStringLiteral("Allgemeiner Fehler beim Terminal Empfang! "));
  }
  QCoreApplication::processEvents();
  // The delay grows with the block: 200 characters at a setting of 2 give a sleep value of 400.
  // Zero or less means no delay, and the engine's path does not come through here.
  if (EmpfangVerzoegerung > 0) uhr().schlafe(int(DataSize) * EmpfangVerzoegerung);
  CpDrv->ContinuePolling();
}

void TSendEmpf1::SetzeTimer1Interval() { Empfang->SetzeTimer1Interval(); }

void TSendEmpf1::Timer1Timer() {
  // Noted before the engine's handler runs, because that may change the flag. The lock is released
  // only if a listing was active beforehand and the Kermit listing flag is still set afterwards.
  const bool liste = Empfang->EmpfVerzeichnisAktiv;
  Empfang->Timer1Timer();
  // A listing that timed out gives back the lock of its request.
  if (liste && KermitVerzeichnis.EmpfVerzeichnisAktiv) {
    KermitVerzeichnis.EmpfVerzeichnisAktiv = false;
    SetzeEnabled(true);
  }
}

// The engine is reset first and the fields are written afterwards, so that these texts stand even
// if the reset reports something through the sink.
void TSendEmpf1::BitBtn27Click() {
  try {
    Empfang->Zuruecksetzen();
    EditS2->setText(QStringLiteral("bereit zum senden"));
    EditE2->setText(IfConnected() ? QStringLiteral("bereit zum empfangen") : QStringLiteral("nicht bereit"));
    EditE3->clear();
    SetzeFarbeEdit(1, EditE3);
    EmpfangenerDateiName.clear();
    EditEBem->clear();
    LabelBakInfoEmpf->clear();
    BitBtn19->setEnabled(false);
    LabelMehrfachInfoEmpf->clear();
    SynMemoE->clear();
  } catch (...) {
  }
}

// The text in pieces as the port delivers them.
static void EmpfangFuettern(TSendEmpf1& w, const QString& Daten) {
  // Piece by piece: converting a large program at once would hold the window before the first packet.
  for (qsizetype i = 0; i < Daten.size(); i += TEmpfangsEngine::kSimulationsStueck) {
    // mid() stops at the end of the text, so the last piece may be shorter: 250 characters in
    // pieces of 100 would give 100, 100 and 50. An empty text feeds no packet. The buffer must
    // live until the call below returns, as only its pointer is passed.
    const std::u16string bytes = cp1252::alsLeitungsBytes(QStringView(Daten).mid(i, TEmpfangsEngine::kSimulationsStueck));
    w.CpDrvReceiveData(w.CpDrv, bytes.data(), quint32(bytes.size()), 0);
  }
  // Everything has arrived: the progress shows the whole count.
  w.Empfang->FortschrittNachreichen();
}

void TSendEmpf1::EmpfangSimulieren(const QString& Daten) {
  SetzeEnabled(false);
  // Lets the lock become visible before the feeding keeps the window busy.
  QCoreApplication::processEvents();
  EmpfangFuettern(*this, Daten);
  SetzeEnabled(true);
  QCoreApplication::processEvents();
}

// Loads the selected files one after the other into the send buffer and calls Danach after each;
// false from it ends the run. The outcome of a load is not examined here, so Danach has to ask
// Geladen() itself.
void TSendEmpf1::GewaehlteDateienLaden(const std::function<bool()>& Danach) {
  bool erstes = true;
  // Read once before the loop: events processed between files could switch the list to another
  // folder, and the remaining names would then be joined to the wrong path.
  const QString ordner = FileListBox1->Directory();
  for (const QString& name : FileListBox1->AusgewaehlteEintraege()) {
    QCoreApplication::processEvents();
    // Waits between files, not before the first: three files give two pauses.
    if (!erstes && WartezeitMehrfachSenden > 0) WarteMitNachrichten(WartezeitMehrfachSenden);
    erstes = false;
    DatenLadenZumSenden(QDir(ordner).filePath(name));
    if (!Danach()) return;
  }
}

// Plays the send data back as a reception, without the port: the prepared text goes through
// EmpfangFuettern into the same handler that real data use.
void TSendEmpf1::Button6Click() {
  SetzeEnabled(false);
  QCoreApplication::processEvents();
  try {
    // Filter, conversion, start and end characters as a send would apply them.
    const auto fuettern = [this] {
      // SendDaten() is read when the lambda runs, not when it is made, so each file just loaded is
      // the one fed.
      EmpfangFuettern(*this, OrdnerUeberwKern().SendeText(OrdnerUeberwEinstellungenFenster(), cp1252::decode(SendDaten())));
    };
    // With a single selected file nothing is loaded; what is already in the send buffer is fed.
    if (MehrfachauswahlBeimSenden && FileListBox1->AusgewaehltAnzahl() > 1) {
      GewaehlteDateienLaden([&] {
        if (!Geladen()) {
          LoescheDialogBeiMaus();
          MessageDlg(QStringLiteral("Das Mehrfachsenden, wurde durch einen Ladefehler (siehe Logfile) abgebrochen!"),
                     dlg::Typ::Information, dlg::OK);
          // Stops the whole run, so the files after the one that failed are not loaded.
          return false;
        }
        fuettern();
        return true;
      });
    } else {
      fuettern();
    }
  } catch (...) {
    // The lock must be lifted on this path too; the bare throw then passes the original exception
    // on unchanged.
    SetzeEnabled(true);
    QCoreApplication::processEvents();
    throw;
  }
  SetzeEnabled(true);
  QCoreApplication::processEvents();
}
