// Stand-ins for the neighbours of the main window that join later: the port
// driver, the sockets, the shell change watcher, the document globals, the
// transfer engine, the background channels, the editor, the program options,
// the deferred start-up and the print set-up window. Each function here is the
// one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "common/DruckHilfen.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kSonstiges = QStringLiteral("Sonstiges");
const QString kProgrammStatus = QStringLiteral("Programm-Status");
} // namespace

void ErzeugeEditorModul() {}
void FreigebenEditorModul() {}

// --- port driver, sockets, watchers, document globals -------------------------------------

void TSendEmpf1::ErzeugePortTreiber() {
  CpDrv = nullptr;
  CpDrv2 = nullptr;
}

void TSendEmpf1::ErzeugeDruckEinrichtung() {
  DruckEinrichtungZeigen = [](const LogDruckAuftrag& auftrag) {
    // Until the print set-up window joins, the log goes straight to the printer.
    TDrucken1 drucken;
    Drucken1 = &drucken;
    drucken.MemoDrucken(auftrag.QRMemo1, QFont(QStringLiteral("Courier New"), 10));
  };
}

void TSendEmpf1::FreigebenPortTreiber() {}
void TSendEmpf1::ErzeugeSockets() {}
void TSendEmpf1::FreigebenSockets() {}

void TSendEmpf1::ErzeugeOrdnerWaechter() {
  try {
    ShellNotifyO = std::make_unique<TOrdnerWaechter>();
    ShellNotifyO->Recursive = true;
    ShellNotifyO->SetPathList(ShellNotifyStringListO);
    ShellNotifyO->OnNotify = [this](QObject* s, int e, const QString& p1, const QString& p2) {
      ShellNotifyONotify(s, e, p1, p2);
    };
    NotifyStartTickCountO = 0;
    ShellNotifyD = std::make_unique<TOrdnerWaechter>();
    ShellNotifyD->Recursive = false;
    ShellNotifyD->SetPathList(ShellNotifyStringListD);
    ShellNotifyD->OnNotify = [this](QObject* s, int e, const QString& p1, const QString& p2) {
      ShellNotifyDNotify(s, e, p1, p2);
    };
    NotifyStartTickCountD = 0;
  } catch (...) {
  }
}

void TSendEmpf1::FreigebenOrdnerWaechter() {
  for (auto* w : {ShellNotifyO.get(), ShellNotifyD.get()})
    if (w) w->SetActive(false);
  ShellNotifyO.reset();
  ShellNotifyD.reset();
  ShellNotifyStringListO.clear();
  ShellNotifyStringListD.clear();
}

void TSendEmpf1::ErzeugeDokuVariablen() {}
void TSendEmpf1::FreigebenDokuVariablen() {}
void TSendEmpf1::AusnahmeProtokollEinrichten() {}
void TSendEmpf1::TestKnoepfeVerbergen() {}
bool TSendEmpf1::EntwicklungsumgebungLaeuft() const { return false; }
int TSendEmpf1::ZeigeMeldungMitMerken(Nachricht& n) { return dialoge().zeige(n); }

// --- transfer engine -------------------------------------------------------------------------

void TSendEmpf1::TrennenClick(QObject*) {}

void TSendEmpf1::OrdnerUeberwTimerFree() {
  delete OrdnerUeberwTimer;
  OrdnerUeberwTimer = nullptr;
}

void TSendEmpf1::FreeTimerClientSocketOpen() {
  delete TimerClientSocketOpen;
  TimerClientSocketOpen = nullptr;
}

void TSendEmpf1::EditFileChange(QObject*) {}
void TSendEmpf1::RemoteAnforderungLeeren() {}

QString TSendEmpf1::ErstelleDatenPfad(const QString& Stri) { return Stri.isEmpty() ? ProgPfad : AbsoluterPfad(Stri); }

QString TSendEmpf1::ErstelleKurzenDatenPfad(const QString& Stri) {
  return Stri.startsWith(ProgPfad) ? Stri.mid(ProgPfad.size(), 300) : Stri;
}

QString TSendEmpf1::AngezeigterSendeOrdner() { return ErstelleDatenPfad(DatenPfadO); }
void TSendEmpf1::SendeDateiListeAktualisieren() {}
void TSendEmpf1::SendeOrdnerListeAktualisieren() {}
void TSendEmpf1::SendeDateiListeLeeren() {}

// --- background channels, editor, settings, manager windows --------------------------------

void TSendEmpf1::EditorOptionenLaden() {}
void TSendEmpf1::BitBtn6Click(QObject*) {}
void TSendEmpf1::ASichernClick(QObject*) {}
void TSendEmpf1::FunktionsTabellenFreigeben() {}
void TSendEmpf1::ProtokollListenFreigeben() {}
void TSendEmpf1::ManagerFensterSchliessen() { KermitManagerAnzeigen(false); }
bool TSendEmpf1::Passwort(bool) { return true; }
void TSendEmpf1::BildschirmschonerAusblenden() {}
void TSendEmpf1::AnzeigeOptionenLesen(const TMemIniFile&) {}

// --- program options and the deferred start-up ----------------------------------------------

// Only the options this frame has controls for; the others stay as the file holds them.
void TSendEmpf1::ProgrammOptionenLesen() {
  if (!ProgIni) return;
  const QString einstellung = ProgIni->ReadString(kProgrammStatus, QStringLiteral("Einstellung"), {});
  if (!einstellung.isEmpty() && ComboBox1->findText(einstellung, Qt::MatchFixedString) < 0) ComboBox1->addItem(einstellung);
  ComboBox1->setCurrentIndex(ComboBox1->findText(einstellung, Qt::MatchFixedString));
  CheckBoxInfoFenster->setChecked(ProgIni->ReadBool(kSonstiges, QStringLiteral("BeiEmpfangInfoFenster"), false));
  CheckBox22->setChecked(ProgIni->ReadBool(kSonstiges, QStringLiteral("Logfiles-f\u00fcr-jede-Maschine"), false));
}

void TSendEmpf1::ProgrammOptionenSchreiben() {
  ProgIni->WriteString(kProgrammStatus, QStringLiteral("Einstellung"), ComboBox1->currentText());
  ProgIni->WriteBool(kSonstiges, QStringLiteral("BeiEmpfangInfoFenster"), CheckBoxInfoFenster->isChecked());
  ProgIni->WriteBool(kSonstiges, QStringLiteral("Logfiles-f\u00fcr-jede-Maschine"), CheckBox22->isChecked());
  ProgIni->WriteString(kSonstiges, QStringLiteral("LogfilePfad"), ErstelleKurzenDatenPfad(LogfilePfad));
  ProgIni->WriteBool(kSonstiges, QStringLiteral("ImFehlerfallAusfuehrenAktiv"),
                     CheckBoxImFehlerfallAusfuehrenAktiv->isChecked());
  ProgIni->WriteString(kSonstiges, QStringLiteral("ImFehlerfallAusfuehrenText"), EditImFehlerfallAusfuehrenText->text());
}

void TSendEmpf1::TimerEnterTimer() {
  TimerEnter->stop();
  if (StartAusgefuehrt) return;
  StartAusgefuehrt = true;
  TimerEnter->setInterval(300);
  LogfilesLaden();
  ProgIni = std::make_unique<TMemIniFile>(ProgPfad + QStringLiteral("Millora.INI"));
  ProgrammOptionenLesen();
}
