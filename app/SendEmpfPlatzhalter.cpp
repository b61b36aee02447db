// Stand-ins for the neighbours of the main window that join later: the
// sockets, the transfer engine, the background channels, the editor and the
// print set-up window. Each function here is the
// one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "app/DatenPfad.h"
#include "common/DruckHilfen.h"
#include "transfer/EmpfangsEngine.h"

#include <QLineEdit>

#include <QFont>
#include <QTimer>

void ErzeugeEditorModul() {}
void FreigebenEditorModul() {}

// --- sockets and the print set-up ---------------------------------------------------------

void TSendEmpf1::ErzeugeDruckEinrichtung() {
  DruckEinrichtungZeigen = [](const LogDruckAuftrag& auftrag) {
    // Until the print set-up window joins, the log goes straight to the printer.
    TDrucken1 drucken;
    Drucken1 = &drucken;
    drucken.MemoDrucken(auftrag.QRMemo1, QFont(QStringLiteral("Courier New"), 10));
  };
}

void TSendEmpf1::ErzeugeSockets() {}
void TSendEmpf1::FreigebenSockets() {}

// --- transfer engine -------------------------------------------------------------------------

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
void TSendEmpf1::ManagerFensterSchliessen() {}
void TSendEmpf1::BildschirmschonerAusblenden() {}

// --- saving, remote status, terminal, sockets, folder monitoring -----------------------------

// Until saving joins, a received program is kept in memory in the order of arrival.
void TSendEmpf1::EmpfDatenSichern() {
  EmpfangeneProgramme.append(Empfang ? Empfang->EmpfDaten : QString());
  if (EditE3) {
    EditE3->setText(QStringLiteral("empfangene Daten: ") + QString::number(EmpfangeneProgramme.constLast().size()) +
                    QStringLiteral(" Byte"));
    SetzeFarbeEdit(2, EditE3);
  }
}
void TSendEmpf1::EmpfDatenMehrfacherkennungSichern() { EmpfDatenSichern(); }
void TSendEmpf1::PruefeUndSetzteRemoteStatusSenden(bool, const QString&) {}
void TSendEmpf1::TerminalDatenEmpfangen(const QString& Daten) { TerminalEmpfDaten += Daten; }

// The socket transport is not here yet: a TCP/IP connect opens nothing.
bool TSendEmpf1::TCPIPTransportOeffnen(TTCPProdokollType, QString&) { return true; }
void TSendEmpf1::TCPIPTransportSchliessen(TTCPProdokollType) {}
void TSendEmpf1::SetTCPIPInfo() {}
void TSendEmpf1::OrdnerUeberwTimerCreate() {}
