// The main window opens the print set-up window for its logs, its receive and
// send tabs and the editor; the window gets its hooks into the main window here.
#include "app/SendEmpf.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "drawing/BildEinrichten.h"

void TSendEmpf1::ErzeugeDruckEinrichtung() {
  DruckEinrichtungZeigen = [this](const LogDruckAuftrag& auftrag) {
    const auto fuellen = [this, &auftrag](TBildEinrichten& f) {
      f.FirmenName = FirmenName;
      f.UserIni = ::UserIni;
      f.HilfeZeigen = [this](int) { HilfeAnzeigen(ToolHelpContext); };
      f.ToolHelpContextSetzen = [this](int k) { ToolHelpContext = k; };
      f.TextModusAktiv = auftrag.TextModusAktiv;
      QStringList zeilen;
      zeilen.reserve(auftrag.QRMemo1.size());
      for (const QString& z : auftrag.QRMemo1) zeilen.append(ExpandiereTabs(z, 8, u' '));
      f.QRMemo1.Zeilen = std::move(zeilen);
    };
    ZeigeBildEinrichten(fuellen, auftrag.GBox2, [this](const QString& a, const QString& b) { FehlerProdo(a, b); });
  };
}
