// The main window's side of folder monitoring: its timer, the settings of a
// pass and the window sink that feeds the reception and sends through the
// send tab.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "platform/Cp1252.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerListe.h"
#include "transfer/OrdnerUeberwachung.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

class FensterOrdnerUeberwSenke final : public TOrdnerUeberwSenkeVon<TSendEmpf1> {
public:
  using TOrdnerUeberwSenkeVon::TOrdnerUeberwSenkeVon;
  // A program being read for sending counts as a send: the pass waits for it.
  bool DatenSendenAktiv() override { return W.SendeSeiteBelegt(); }
  bool TrennenClickAktiv() override { return W.TrennenClickAktiv; }
  void DurchgangBeginnt(int Dann) override {
    // Receptions started by the pass neither restore nor raise the window.
    ++W.FehlerProdoMessageDlgActivCount;
    if (Dann == 0) {
      W.PageControl1->setCurrentWidget(W.TabSheet1);
    } else {
      W.PageControl1->setCurrentWidget(W.TabSheet3);
      if (W.DirectoryListBox1) W.DirectoryListBox1->setFocus();
    }
    W.SetzeEnabled(false);
    Nachrichten();
  }
  void DurchgangEndet() override {
    if (W.FehlerProdoMessageDlgActivCount > 0) --W.FehlerProdoMessageDlgActivCount;
    W.SetzeEnabled(true);
    Nachrichten();
  }
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    W.EmpfangsSenke->SetzeFilterDaten(Suchen, Ersetzen, Daten);
  }
  void KonvertiereDatenSenden(int Typ, QString& Daten) override {
    if (!W.HurcoZeichen.gefuellt()) W.HurcoZeichen.Fuellen();
    TransferUmgebung u;
    u.FehlerProdo = [this](const QString& m1, const QString& m2) { W.FehlerProdo(m1, m2); };
    ::KonvertiereDatenSenden(W.HurcoZeichen, Typ, Daten, u);
  }
  void EmpfangStueck(const QString& Stueck) override {
    const std::u16string bytes = cp1252::alsLeitungsBytes(Stueck);
    W.CpDrvReceiveData(W.CpDrv, bytes.data(), quint32(bytes.size()), 0);
  }
  bool SendeDatei(const QString& P) override {
    const QFileInfo fi(P);
    W.BitBtn28Click(nullptr);
    W.EditFileModified = true;
    W.EditFile->clear();
    try {
      W.DirectoryListBox1->SetDirectory(fi.absolutePath());
      W.SetzeShellNotifyO(true);
    } catch (...) {
    }
    W.EditFileModified = true;
    W.EditFile->setText(fi.fileName());
    Nachrichten();
    // Loaded by its path: the file list may filter it out.
    W.DatenLadenZumSenden(P);
    Nachrichten();
    if (!W.Geladen()) return false;
    // A send that does not start (another one runs) counts as failed.
    W.DatenSendenFehler = true;
    W.BitBtn33Click(W.OrdnerUeberwTimer);
    return !W.DatenSendenFehler;
  }
};

} // namespace

TOrdnerUeberwachung& TSendEmpf1::OrdnerUeberwKern() {
  if (!OrdnerUeberwachung) {
    OrdnerUeberwSenke = std::make_shared<FensterOrdnerUeberwSenke>(*this);
    OrdnerUeberwachung = std::make_shared<TOrdnerUeberwachung>(*OrdnerUeberwSenke);
  }
  return *OrdnerUeberwachung;
}

OrdnerUeberwEinstellungen TSendEmpf1::OrdnerUeberwEinstellungenFenster() const {
  return OrdnerUeberwEinstellungenAus(*this, SendEmpfVariablen);
}

void TSendEmpf1::OrdnerUeberwTimerCreate() {
  const int ms = OrdnerUeberwKern().StartIntervall(OrdnerUeberwEinstellungenFenster());
  OrdnerUeberwTimerStellen(OrdnerUeberwTimer, *this, ms, [this](QTimer* t) { OrdnerUeberwTimerTimer(t); });
}

void TSendEmpf1::OrdnerUeberwTimerFree() { OrdnerUeberwTimerFreigeben(OrdnerUeberwTimer); }

void TSendEmpf1::OrdnerUeberwTimerTimer(QObject* Sender) {
  (void)Sender;  // the reception takes its packets from the port driver's place
  OrdnerUeberwTimerDurchgang(OrdnerUeberwTimer,
                             [this] { return OrdnerUeberwKern().Durchgang(OrdnerUeberwEinstellungenFenster()); });
}
