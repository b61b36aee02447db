// The main window's side of the block protocol's orders: a thin window for
// the request handling of port/BLOCKDateiAnfragen and the test request button.
#include "app/SendEmpf.h"

#include "port/BLOCKDateiAnfragen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Lets TBLOCKDateiAnfragen work through the TBLOCKFenster interface without knowing the main
// window. It holds a plain reference, so the main window must outlive it.
class FensterBLOCK final : public TBLOCKFenster {
public:
  explicit FensterBLOCK(TSendEmpf1& f) : W(f) {}
  void ZeigeSeite(Seite seite) override {
    W.PageControl1->setCurrentWidget(seite == Seite::Senden ? W.TabSheet3 : W.TabSheet1);
  }
  QString SendeStatus() const override { return W.EditS2->text(); }
  void SetzeSendeStatus(const QString& text) override { W.EditS2->setText(text); }
  void SetzeSendeErgebnis(const QString& text, int farbe) override {
    W.EditS3->setText(text);
    W.SetzeFarbeEdit(farbe, W.EditS3);
  }
  void SetzeEmpfangsStatus(const QString& text) override { W.EditE2->setText(text); }
  void LeereDateiEingabe() override {
    // Set before clear(), so whatever reacts to the text change already finds the flag set.
    W.EditFileModified = true;
    W.EditFile->clear();
  }
  void SetzeEnabled(bool setze) override { W.SetzeEnabled(setze); }
  // Files to send come from DatenPfadO and received ones belong to DatenPfadS; swapping the two
  // would mix up the directions.
  QString SendeOrdner() const override { return W.ErstelleDatenPfad(W.DatenPfadO); }
  QString EmpfangsOrdner() const override { return W.ErstelleDatenPfad(W.DatenPfadS); }
  bool DatenLadenZumSenden(const QString& pfad) override {
    W.DatenLadenZumSenden(pfad);
    // The load call's own result is not used here; Geladen() decides whether there is something to
    // send.
    return W.Geladen();
  }
  void DatenSenden() override { W.DatenSenden(nullptr); }
  void LogfileSenden(const QString& text) override { W.LogfileSenden(text); }
  void LogfileEmpfangen(const QString& text) override { W.LogfileEmpfangen(text); }
  void FehlerProdo(const QString& wo, const QString& was) override { W.FehlerProdo(wo, was); }

private:
  TSendEmpf1& W;
};

} // namespace

void TSendEmpf1::BLOCKEinrichten() {
  // The order matters: the request handling takes references to the driver and to this adapter, so
  // both must exist first. The driver's callback follows last, because it uses BLOCKAnfragen.
  BLOCKFenster = std::make_shared<FensterBLOCK>(*this);
  BLOCKAnfragen = std::make_shared<TBLOCKDateiAnfragen>(*CpDrv, *BLOCKFenster);
  CpDrv->OnBLOCKOrder = [this](TCommPortDriver* s, const QString& f, const QString& daten, QString& e) {
    CpDrvBLOCKOrder(s, f, daten, e);
  };
  Button4 = new QPushButton(QStringLiteral("Test BLOCK Anfordern"), TabSheet3);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setVisible(false);
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

void TSendEmpf1::CpDrvBLOCKOrder(TCommPortDriver*, const QString& TelegrammFunktion, const QString& Daten,
                                 QString& Error) {
  // Error is passed on by reference, so a text set by the request handling reaches the driver that
  // raised the order.
  BLOCKAnfragen->CpDrvBLOCKOrder(TelegrammFunktion, Daten, Error);
}

void TSendEmpf1::Button4Click() { BLOCKAnfragen->TestAnfordern(); }
