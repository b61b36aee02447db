// Stand-ins for the neighbours of the main window that join later: the
// sockets, the transfer engine, the background channels, the editor and the
// print set-up window. Each function here is the
// one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "app/DatenPfad.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "transfer/EmpfangsEngine.h"

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>


// --- sockets and the print set-up ---------------------------------------------------------

void TSendEmpf1::ErzeugeDruckEinrichtung() {
  DruckEinrichtungZeigen = [](const LogDruckAuftrag& auftrag) {
    // Until the print set-up window joins, the log goes straight to the printer.
    TDrucken1 drucken;
    Drucken1 = &drucken;
    drucken.MemoDrucken(auftrag.QRMemo1, QFont(QStringLiteral("Courier New"), 10));
  };
}


// --- transfer engine -------------------------------------------------------------------------

void TSendEmpf1::OrdnerUeberwTimerFree() {
  delete OrdnerUeberwTimer;
  OrdnerUeberwTimer = nullptr;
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
void TSendEmpf1::ManagerFensterSchliessen() {
  KermitManagerAnzeigen(false);
  LSV2ManagerAnzeigen(false);
}
void TSendEmpf1::BildschirmschonerAusblenden() {}

// --- remote status ----------------------------------------------------------------

bool TSendEmpf1::PruefeUndSetzteRemoteStatusSenden(bool, const QString&) { return false; }
void TSendEmpf1::OrdnerUeberwTimerCreate() {}
void TSendEmpf1::SetzeDokuStatusUndDateiname(const QString&, QWidget*) {}

// The settings page joins with its controls; until then there is nothing to show or take back.
void TSendEmpf1::EinstellungUebergeben() {}
bool TSendEmpf1::EinstellungUebernehmen() { return true; }
