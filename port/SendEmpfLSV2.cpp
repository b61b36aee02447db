// The main window's side of the LSV2 file service: it owns the service on
// its port driver, keeps the service's folders in step with its own and
// passes its logs, converters and error log to it.
#include "app/SendEmpf.h"

#include "common/SteuerzeichenText.h"
#include "port/LSV2DateiDienst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

void TSendEmpf1::LSV2DienstEinrichten() {
  if (!CpDrv) return;
  LSV2Dienst = std::make_shared<TLSV2DateiDienst>(*CpDrv);
  TLSV2DateiDienst& d = *LSV2Dienst;
  d.SetzeServierterOrdner(DatenPfadO);
  d.DatenPfadS = DatenPfadS;
  d.DateiLoeschenErlaubt = CheckBox19 && CheckBox19->isChecked();
  LSV2DienstUmgebung& u = d.Umgebung;
  u.FehlerProdo = [this](const QString& m1, const QString& m2) { FehlerProdo(m1, m2); };
  u.SteuerzeichenAlsHex = [this](const QString& t) { return WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, t); };
  u.SendeLogAnhaengen = [this](const QStringList& zeilen) { LogfileSendenAnhaengen(zeilen); };
  u.OrdnerGewechselt = [this](const QString& o, const QString& s) {
    DatenPfadO = o;
    DatenPfadS = s;
    OrdnerFelderZeigen();
  };
  u.ErstelleBAKDatei = [this](const QString& Datei) { ErstelleBAKDatei(Datei); };
  u.BegleitdateienLoeschen = [this](const QString& Datei) { LoescheBegleitdateien(Datei); };
  u.BemerkungZuruecksetzen = [this] { GeladenerBemerkungDateiName.clear(); };
  // A requested program goes out like one sent by hand: loaded with the send
  // conversions and filters, sent through the window's send engine.
  u.DatenLadenZumSenden = [this](const QString& Datei) {
    DatenLadenZumSenden(Datei);
    return Geladen();
  };
  u.DatenSenden = [this] { DatenSenden(nullptr); };
  u.VorDateianforderung = [this] {
    if (PageControl1 && TabSheet3 && PageControl1->currentWidget() != TabSheet3) PageControl1->setCurrentWidget(TabSheet3);
    EditFileModified = true;
  };
  LSV2ManagerEinhaengen();
  CpDrv->OnLSV2Order = [this](TCommPortDriver* s, TLSV2TelegrammTyp t, const QString& f, const QString& daten,
                              QString& e) { CpDrvLSV2Order(s, t, f, daten, e); };
  CpDrv->OnLSV2Logfile = [this](TCommPortDriver* s, const QString& art, const char16_t* p, quint32 n) {
    CpDrvLSV2Logfile(s, art, p, n);
  };
  // Only the user's click switches the trace, not a change made by the program.
  if (CheckBoxProdokollLogfile)
    connect(CheckBoxProdokollLogfile, &QCheckBox::clicked, this, &TSendEmpf1::CheckBoxProdokollLogfileClick,
            Qt::UniqueConnection);
}

void TSendEmpf1::CpDrvLSV2Order(TCommPortDriver* Sender, TLSV2TelegrammTyp TelegrammTyp,
                                const QString& TelegrammFunktion, const QString& Daten, QString& Error) {
  Error.clear();
  if (!LSV2Dienst) return;
  TLSV2DateiDienst& d = *LSV2Dienst;
  // A send folder that differs from the service's was chosen by the user: it becomes the served folder.
  if (d.DatenPfadO != DatenPfadO) d.SetzeServierterOrdner(DatenPfadO);
  d.DatenPfadS = DatenPfadS;
  d.CpDrvLSV2Order(Sender, TelegrammTyp, TelegrammFunktion, Daten, Error);
}

void TSendEmpf1::CpDrvLSV2Logfile(TCommPortDriver* Sender, const QString& Art, const char16_t* DataPtr,
                                  quint32 DataSize) {
  if (!LSV2Dienst) return;
  LSV2Dienst->AktEinstellung = ComboBox1 ? ComboBox1->currentText() : QString();
  LSV2Dienst->CpDrvLSV2Logfile(Sender, Art, DataPtr, DataSize);
}

void TSendEmpf1::CheckBoxProdokollLogfileClick() {
  if (!CpDrv || !CheckBoxProdokollLogfile) return;
  CpDrv->LSV2LogfileActive = CheckBoxProdokollLogfile->isChecked();
  CpDrv->KermitLogfileActive = CpDrv->LSV2LogfileActive;
}
