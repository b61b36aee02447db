// A background channel's line protocols and file helpers: the LSV2 file
// service and the block-protocol orders on the channel's own port driver,
// the LSV2 trace, and the backup and companion files of its programs. The
// services are the main window's, switched to channel mode; this file only
// wires them to the channel's settings, logs and send engine.
#include "transfer/SendEmpfMultiTask1.h"

#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "port/BLOCKDateiAnfragen.h"
#include "port/CommPortDriver.h"
#include "port/LSV2DateiDienst.h"
#include "transfer/Sicherungskopie.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The block orders' view of a channel: no tabs, no status fields, no lock;
// results live in the channel's fields and logs.
class KanalBLOCKFenster final : public TBLOCKFenster {
public:
  explicit KanalBLOCKFenster(TSendEmpfMultiTask1& k) : K(k) {}
  void ZeigeSeite(Seite) override {}
  QString SendeStatus() const override { return QString(); }
  void SetzeSendeStatus(const QString&) override {}
  void SetzeSendeErgebnis(const QString& text, int) override { K.EditS3Text = text; }
  void SetzeEmpfangsStatus(const QString&) override {}
  void LeereDateiEingabe() override {}
  void SetzeEnabled(bool) override {}
  QString SendeOrdner() const override { return K.Einst.F.DatenPfadO; }
  QString EmpfangsOrdner() const override { return K.Einst.F.DatenPfadS; }
  bool DatenLadenZumSenden(const QString& pfad) override { return K.DatenLadenZumSenden(pfad); }
  void DatenSenden() override { K.DatenSenden(); }
  void LogfileSenden(const QString& text) override { K.LogfileSenden(text); }
  // Messages and refusals of the machine: red in the info panel.
  void LogfileEmpfangen(const QString& text) override { K.LogfileEmpfangen(3, text); }
  void FehlerProdo(const QString& wo, const QString& was) override { K.FehlerProdo(wo, was); }
  void SetzeMultiTaskSendeStatus(bool Unterbrochen, const QString& Daten) override {
    K.Wirt.SetzeMultiTaskStatus(QStringLiteral("Multitask: ") + K.AktEinstellung +
                                (Unterbrochen ? QStringLiteral("  Sende Datei: unterbrochen ") + Daten
                                              : QStringLiteral("  Sende Datei: ") + K.Label18Caption));
  }

private:
  TSendEmpfMultiTask1& K;
};

} // namespace

void TSendEmpfMultiTask1::ProtokolleEinrichten() {
  // The trace is switched once, by the main window's check box at set-up.
  CpDrv->LSV2LogfileActive = Wirt.ProdokollLogfile();

  LSV2Dienst = std::make_shared<TLSV2DateiDienst>(*CpDrv);
  TLSV2DateiDienst& d = *LSV2Dienst;
  d.KanalModus = true;
  LSV2DienstUmgebung& u = d.Umgebung;
  u.FehlerProdo = [this](const QString& m1, const QString& m2) { FehlerProdo(m1, m2); };
  u.ErstelleBAKDatei = [this](const QString& datei) { ErstelleBAKDatei(datei); };
  u.BegleitdateienLoeschen = [this](const QString& datei) {
    LoescheBemDatei(datei);
    LoescheDokuDatei(datei);
  };
  u.OrdnerGewechselt = [this](const QString& o, const QString& s) {
    Einst.F.DatenPfadO = o;
    Einst.F.DatenPfadS = s;
  };
  u.DatenLadenZumSenden = [this](const QString& datei) { return DatenLadenZumSenden(datei); };
  u.DatenSenden = [this] { DatenSenden(); };
  u.DateiInfo = [this] { return Label18Caption; };
  u.SendeErgebnisFehler = [this](const QString& text, const QString& datei) {
    EditS3Text = text;
    LogfileSenden(EditS3Text + QStringLiteral(" Datei: ") + datei);
  };
  u.SteuerzeichenAlsHex = [this](const QString& t) {
    return WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, t,
                                                   [this](const QString& a, const QString& b) { FehlerProdo(a, b); });
  };
  u.SendeLogAnhaengen = [this](const QStringList& zeilen) { Wirt.SendenLogAnhaengen(zeilen); };
  u.SetzeMultiTaskStatus = [this](const QString& t) { Wirt.SetzeMultiTaskStatus(t); };
  CpDrv->OnLSV2Order = [this](TCommPortDriver* s, TLSV2TelegrammTyp t, const QString& f, const QString& daten,
                              QString& e) { CpDrvLSV2Order(s, t, f, daten, e); };
  CpDrv->OnLSV2Logfile = [this](TCommPortDriver* s, const QString& art, const char16_t* p, quint32 n) {
    CpDrvLSV2Logfile(s, art, p, n);
  };

  m_blockFenster = std::make_shared<KanalBLOCKFenster>(*this);
  BLOCKAnfragen = std::make_shared<TBLOCKDateiAnfragen>(*CpDrv, *m_blockFenster);
  BLOCKAnfragen->KanalModus = true;
  CpDrv->OnBLOCKOrder = [this](TCommPortDriver* s, const QString& f, const QString& daten, QString& e) {
    CpDrvBLOCKOrder(s, f, daten, e);
  };
}

void TSendEmpfMultiTask1::ProtokolleAktualisieren() {
  if (!LSV2Dienst) return;
  // A re-read may name another folder: it is the one served from now on.
  LSV2Dienst->SetzeServierterOrdner(Einst.F.DatenPfadO);
  LSV2Dienst->DatenPfadS = EntferneBackslash(Einst.F.DatenPfadS);
  LSV2Dienst->AktEinstellung = AktEinstellung;
}

void TSendEmpfMultiTask1::ProtokolleFreigeben() {
  // The services hold the port driver: they go before it.
  BLOCKAnfragen.reset();
  m_blockFenster.reset();
  LSV2Dienst.reset();
}

void TSendEmpfMultiTask1::CpDrvLSV2Order(TCommPortDriver* Sender, TLSV2TelegrammTyp TelegrammTyp,
                                         const QString& TelegrammFunktion, const QString& Daten, QString& Error) {
  Error.clear();
  if (!LSV2Dienst) return;
  TLSV2DateiDienst& d = *LSV2Dienst;
  // The main window's check box decides at every command, as it does for the main window.
  d.DateiLoeschenErlaubt = Wirt.DateiLoeschenErlaubt();
  d.AktEinstellung = AktEinstellung;
  // A folder changed by other means (the Kermit server) becomes the served folder, as in the main window.
  if (d.DatenPfadO != EntferneBackslash(Einst.F.DatenPfadO)) d.SetzeServierterOrdner(Einst.F.DatenPfadO);
  d.DatenPfadS = EntferneBackslash(Einst.F.DatenPfadS);
  d.CpDrvLSV2Order(Sender, TelegrammTyp, TelegrammFunktion, Daten, Error);
}

void TSendEmpfMultiTask1::CpDrvLSV2Logfile(TCommPortDriver* Sender, const QString& Art, const char16_t* DataPtr,
                                           quint32 DataSize) {
  if (!LSV2Dienst) return;
  LSV2Dienst->AktEinstellung = AktEinstellung;
  LSV2Dienst->CpDrvLSV2Logfile(Sender, Art, DataPtr, DataSize);
}

void TSendEmpfMultiTask1::CpDrvBLOCKOrder(TCommPortDriver*, const QString& TelegrammFunktion, const QString& Daten,
                                          QString& Error) {
  Error.clear();
  if (BLOCKAnfragen) BLOCKAnfragen->CpDrvBLOCKOrder(TelegrammFunktion, Daten, Error);
}

// --- companion files ------------------------------------------------------------------------

void TSendEmpfMultiTask1::ErstelleBAKDatei(const QString& Datei) {
  ::ErstelleBAKDatei(Datei, SicherungsEinstellungenKanal().Kopie, Umgebung());
}

void TSendEmpfMultiTask1::LoescheBemDatei(const QString& Datei) {
  try {
    LoescheBegleitdatei(Datei, Einst.F.DatenEXTBem, SicherungsEinstellungenKanal().Kopie);
  } catch (...) {
  }
}

void TSendEmpfMultiTask1::LoescheDokuDatei(const QString& Datei) {
  try {
    LoescheBegleitdatei(Datei, Wirt.DatenEXTDoku(), SicherungsEinstellungenKanal().Kopie);
  } catch (...) {
  }
}
