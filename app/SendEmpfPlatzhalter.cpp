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
#include <QPlainTextEdit>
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

void TSendEmpf1::RemoteAnforderungLeeren() {}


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

// --- saving, remote status ----------------------------------------------------------------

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
bool TSendEmpf1::PruefeUndSetzteRemoteStatusSenden(bool, const QString&) { return false; }
void TSendEmpf1::OrdnerUeberwTimerCreate() {}
void TSendEmpf1::SetzeDokuStatusUndDateiname(const QString&, QWidget*) {}
// Until the document manager joins, a program has no remark and no document assignment.
void TSendEmpf1::ProgBemLesen(const QString&, QWidget* Edit) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(Edit)) memo->clear();
}
void TSendEmpf1::ProgBemSichern(const QString&, const QString&) {}
void TSendEmpf1::LoescheDokuDatei(const QString&) {}

// The settings page joins with its controls; until then there is nothing to show or take back.
void TSendEmpf1::EinstellungUebergeben() {}
bool TSendEmpf1::EinstellungUebernehmen() { return true; }
