// Folder monitoring of a background channel: the shared monitoring core on the
// channel's own settings, port and timer. No window is locked or shown; the
// loops end when the channel's port is gone.
#include "transfer/SendEmpfMultiTask1.h"

#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerUeberwachung.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class KanalOrdnerUeberwSenke final : public TOrdnerUeberwSenke {
public:
  explicit KanalOrdnerUeberwSenke(TSendEmpfMultiTask1& k) : K(k) {}
  bool IfConnected() override { return K.IfConnected(); }
  bool EmpfDatenAktiv() override { return K.Empfang && K.Empfang->EmpfDatenAktiv; }
  bool DatenSendenAktiv() override { return K.DatenSendenAktiv; }
  // A channel has no disconnect button: its waits and loops end on a lost port.
  bool TrennenClickAktiv() override { return !K.IfConnected(); }
  void Nachrichten() override { QCoreApplication::processEvents(); }
  void FehlerProdo(const QString& m1, const QString& m2) override { K.FehlerProdo(m1, m2); }
  void DurchgangBeginnt(int) override {}
  void DurchgangEndet() override {}
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, K.Umgebung());
  }
  void KonvertiereDatenSenden(int Typ, QString& Daten) override {
    ::KonvertiereDatenSenden(K.HurcoZeichen, Typ, Daten, K.Umgebung());
  }
  QString HEXStriToStri(const QString& HStri) override { return K.HEXStriToStri(HStri); }
  void EmpfangVorbereiten() override { K.EmpfangenerDateiName.clear(); }
  void EmpfangStueck(const QString& Stueck) override {
    K.CpDrvReceiveData(reinterpret_cast<const char16_t*>(Stueck.utf16()), quint32(Stueck.size()), 0);
  }
  bool EmpfangGesichert() override { return !K.EmpfangenerDateiName.isEmpty(); }
  bool SendeDatei(const QString& P) override {
    if (!K.DatenLadenZumSenden(P)) return false;
    // A send that does not start counts as failed.
    K.DatenSendenFehler = true;
    K.DatenSenden();
    return !K.DatenSendenFehler;
  }

private:
  TSendEmpfMultiTask1& K;
};

} // namespace

TOrdnerUeberwachung& TSendEmpfMultiTask1::OrdnerUeberwKern() {
  if (!m_ordner) {
    m_ordnerSenke = std::make_shared<KanalOrdnerUeberwSenke>(*this);
    m_ordner = std::make_shared<TOrdnerUeberwachung>(*m_ordnerSenke);
    m_ordner->KanalModus = true;
  }
  return *m_ordner;
}

OrdnerUeberwEinstellungen TSendEmpfMultiTask1::OrdnerUeberwEinstellungenKanal() const {
  OrdnerUeberwEinstellungen e;
  e.Aktiv = Einst.F.OrdnerUeberwAktiv;
  e.UPfad = Einst.F.OrdnerUeberwUPfad;
  e.VPfad = Einst.F.OrdnerUeberwVPfad;
  e.AlleXSec = Einst.F.OrdnerUeberwAlleXSec;
  e.Dann = Einst.F.OrdnerUeberwDann;
  e.Danach = Einst.F.OrdnerUeberwDanach;
  e.DatenEXTSichern = Einst.F.DatenEXTSichern;
  e.FilterSendenAktiv = Einst.U.FilterSendenAktiv;
  e.FilterSendenSuchen = Einst.U.FilterSendenSuchen;
  e.FilterSendenErsetzen = Einst.U.FilterSendenErsetzen;
  e.SendenKonvertierenTyp = Einst.F.SendenKonvertierenTyp;
  e.SendBeginnZ = Einst.U.SendBeginnZ;
  e.SendAbschlussZ = Einst.U.SendAbschlussZ;
  return e;
}

void TSendEmpfMultiTask1::OrdnerUeberwTimerCreate() {
  const int ms = m_eingerichtet ? OrdnerUeberwKern().StartIntervall(OrdnerUeberwEinstellungenKanal()) : 0;
  if (ms <= 0) {
    OrdnerUeberwTimerFree();
    return;
  }
  if (!OrdnerUeberwTimer) {
    OrdnerUeberwTimer = new QTimer(this);
    OrdnerUeberwTimer->setObjectName(QStringLiteral("OrdnerUeberwTimer"));
    connect(OrdnerUeberwTimer, &QTimer::timeout, this, [this] { OrdnerUeberwTimerTimer(); });
  }
  OrdnerUeberwTimer->setInterval(ms);
  OrdnerUeberwTimer->start();
}

void TSendEmpfMultiTask1::OrdnerUeberwTimerFree() {
  if (!OrdnerUeberwTimer) return;
  OrdnerUeberwTimer->stop();
  // A disconnect may come while a pass of this timer runs.
  OrdnerUeberwTimer->deleteLater();
  OrdnerUeberwTimer = nullptr;
}

void TSendEmpfMultiTask1::OrdnerUeberwTimerTimer() {
  QTimer* t = OrdnerUeberwTimer;
  if (!t) return;
  t->stop();
  bool weiter = false;
  try {
    weiter = OrdnerUeberwKern().Durchgang(OrdnerUeberwEinstellungenKanal());
  } catch (...) {
    // The core reports what it catches in its loop; this is what escaped it.
    FehlerProdo(QStringLiteral("Fehler \u00dcberwachung aktiv"),
                QStringLiteral("Unerwarteter Fehler bei der Abarbeitung \"\u00dcberwachung aktiv\"\r\n"));
  }
  // Stopped or made anew while the pass ran: that timer stays as it is.
  if (weiter && OrdnerUeberwTimer == t) t->start();
}
