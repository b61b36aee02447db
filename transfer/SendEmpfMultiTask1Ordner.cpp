// Folder monitoring of a background channel: the shared monitoring core on the
// channel's own settings, port and timer. No window is locked or shown; the
// loops end when the channel's port is gone.
#include "transfer/SendEmpfMultiTask1.h"

#include "platform/Cp1252.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerUeberwachung.h"

#include <QTimer>

namespace {

class KanalOrdnerUeberwSenke final : public TOrdnerUeberwSenkeVon<TSendEmpfMultiTask1> {
public:
  using TOrdnerUeberwSenkeVon::TOrdnerUeberwSenkeVon;
  // A channel has no disconnect button: its waits and loops end on a lost port.
  bool TrennenClickAktiv() override { return !W.IfConnected(); }
  void DurchgangBeginnt(int) override {}
  void DurchgangEndet() override {}
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, W.Umgebung());
  }
  void KonvertiereDatenSenden(int Typ, QString& Daten) override {
    ::KonvertiereDatenSenden(W.HurcoZeichen, Typ, Daten, W.Umgebung());
  }
  void EmpfangStueck(const QString& Stueck) override {
    const std::u16string bytes = cp1252::alsLeitungsBytes(Stueck);
    W.CpDrvReceiveData(bytes.data(), quint32(bytes.size()), 0);
  }
  bool SendeDatei(const QString& P) override {
    if (!W.DatenLadenZumSenden(P)) return false;
    // A send that does not start counts as failed.
    W.DatenSendenFehler = true;
    W.DatenSenden();
    return !W.DatenSendenFehler;
  }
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
  return OrdnerUeberwEinstellungenAus(Einst.F, Einst.U);
}

void TSendEmpfMultiTask1::OrdnerUeberwTimerCreate() {
  const int ms = m_eingerichtet ? OrdnerUeberwKern().StartIntervall(OrdnerUeberwEinstellungenKanal()) : 0;
  OrdnerUeberwTimerStellen(OrdnerUeberwTimer, *this, ms, [this](QTimer*) { OrdnerUeberwTimerTimer(); });
}

void TSendEmpfMultiTask1::OrdnerUeberwTimerFree() { OrdnerUeberwTimerFreigeben(OrdnerUeberwTimer); }

void TSendEmpfMultiTask1::OrdnerUeberwTimerTimer() {
  OrdnerUeberwTimerDurchgang(OrdnerUeberwTimer, [this] {
    try {
      return OrdnerUeberwKern().Durchgang(OrdnerUeberwEinstellungenKanal());
    } catch (...) {
      // The core reports what it catches in its loop; this is what escaped it.
      FehlerProdo(QStringLiteral("Fehler \u00dcberwachung aktiv"),
                  QStringLiteral("Unerwarteter Fehler bei der Abarbeitung \"\u00dcberwachung aktiv\"\r\n"));
      return false;
    }
  });
}
