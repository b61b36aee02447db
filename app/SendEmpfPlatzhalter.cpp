// Stand-ins for the neighbours of the main window that join later: the
// sockets, the transfer engine, the background channels, the editor and the
// print set-up window. Each function here is the
// one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "app/DatenPfad.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "transfer/EmpfangsEngine.h"

#include <QFile>
#include <QFont>
#include <QPlainTextEdit>
#include <QSaveFile>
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


// --- background channels, editor, settings, manager windows --------------------------------

void TSendEmpf1::ProtokollListenFreigeben() {}
void TSendEmpf1::ManagerFensterSchliessen() {
  KermitManagerAnzeigen(false);
  LSV2ManagerAnzeigen(false);
}
