// Stand-ins for the neighbours of the main window that join later: the
// sockets, the transfer engine, the background channels and the editor. Each
// function here is the one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "settings/DatenPfad.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "transfer/EmpfangsEngine.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>


// --- background channels, editor, settings, manager windows --------------------------------

void TSendEmpf1::ProtokollListenFreigeben() {}
void TSendEmpf1::ManagerFensterSchliessen() {
  KermitManagerAnzeigen(false);
  LSV2ManagerAnzeigen(false);
}
