// The main window's side of folder monitoring: its timer, the settings of a
// pass and the window sink that feeds the reception and sends through the
// send tab.
#include "app/SendEmpf.h"

#include "app/SendEmpfVariablen.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerListe.h"
#include "transfer/OrdnerUeberwachung.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

void nachrichten() { QCoreApplication::processEvents(); }

class FensterOrdnerUeberwSenke final : public TOrdnerUeberwSenke {
public:
  explicit FensterOrdnerUeberwSenke(TSendEmpf1& f) : W(f) {}
  bool IfConnected() override { return W.IfConnected(); }
  bool EmpfDatenAktiv() override { return W.Empfang && W.Empfang->EmpfDatenAktiv; }
  bool DatenSendenAktiv() override { return W.DatenSendenAktiv; }
  bool TrennenClickAktiv() override { return W.TrennenClickAktiv; }
  void Nachrichten() override { nachrichten(); }
  void FehlerProdo(const QString& m1, const QString& m2) override { W.FehlerProdo(m1, m2); }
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
    nachrichten();
  }
  void DurchgangEndet() override {
    if (W.FehlerProdoMessageDlgActivCount > 0) --W.FehlerProdoMessageDlgActivCount;
    W.SetzeEnabled(true);
    nachrichten();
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
  QString HEXStriToStri(const QString& HStri) override { return W.HEXStriToStri(HStri); }
  void EmpfangVorbereiten() override { W.EmpfangenerDateiName.clear(); }
  void EmpfangStueck(const QString& Stueck) override {
    W.CpDrvReceiveData(W.CpDrv, reinterpret_cast<const char16_t*>(Stueck.utf16()), quint32(Stueck.size()), 0);
  }
  // Saving names the program it wrote; a discarded or unsaved reception names none.
  bool EmpfangGesichert() override { return !W.EmpfangenerDateiName.isEmpty(); }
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
    nachrichten();
    // Loaded by its path: the file list may filter it out.
    W.DatenLadenZumSenden(P);
    nachrichten();
    if (!W.Geladen()) return false;
    // A send that does not start (another one runs) counts as failed.
    W.DatenSendenFehler = true;
    W.BitBtn33Click(W.OrdnerUeberwTimer);
    return !W.DatenSendenFehler;
  }

private:
  TSendEmpf1& W;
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
  OrdnerUeberwEinstellungen e;
  e.Aktiv = OrdnerUeberwAktiv;
  e.UPfad = OrdnerUeberwUPfad;
  e.VPfad = OrdnerUeberwVPfad;
  e.AlleXSec = OrdnerUeberwAlleXSec;
  e.Dann = OrdnerUeberwDann;
  e.Danach = OrdnerUeberwDanach;
  e.DatenEXTSichern = DatenEXTSichern;
  e.FilterSendenAktiv = FilterSendenAktiv;
  e.FilterSendenSuchen = FilterSendenSuchen;
  e.FilterSendenErsetzen = FilterSendenErsetzen;
  e.SendenKonvertierenTyp = SendenKonvertierenTyp;
  e.SendBeginnZ = SendBeginnZ;
  e.SendAbschlussZ = SendAbschlussZ;
  return e;
}

void TSendEmpf1::OrdnerUeberwTimerCreate() {
  const int ms = OrdnerUeberwKern().StartIntervall(OrdnerUeberwEinstellungenFenster());
  if (ms <= 0) {
    OrdnerUeberwTimerFree();
    return;
  }
  if (!OrdnerUeberwTimer) {
    OrdnerUeberwTimer = new QTimer(this);
    OrdnerUeberwTimer->setObjectName(QStringLiteral("OrdnerUeberwTimer"));
    QTimer* t = OrdnerUeberwTimer;
    connect(t, &QTimer::timeout, this, [this, t] { OrdnerUeberwTimerTimer(t); });
  }
  OrdnerUeberwTimer->setInterval(ms);
  OrdnerUeberwTimer->start();
}

void TSendEmpf1::OrdnerUeberwTimerFree() {
  if (!OrdnerUeberwTimer) return;
  OrdnerUeberwTimer->stop();
  // A disconnect may come while a pass of this timer runs.
  OrdnerUeberwTimer->deleteLater();
  OrdnerUeberwTimer = nullptr;
}

void TSendEmpf1::OrdnerUeberwTimerTimer(QObject* Sender) {
  QTimer* t = OrdnerUeberwTimer;
  (void)Sender;  // the reception takes its packets from the port driver's place
  if (!t) return;
  t->stop();
  const bool weiter = OrdnerUeberwKern().Durchgang(OrdnerUeberwEinstellungenFenster());
  // Stopped or made anew while the pass ran: that timer stays as it is.
  if (weiter && OrdnerUeberwTimer == t) t->start();
}
