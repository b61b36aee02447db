#pragma once
// The main window as the block orders see it: status fields, logs, the lock
// and, by default, loading a program and sending it through the driver the
// way the transfer engine does.
#include "platform/Cp1252.h"
#include "port/BLOCKDateiAnfragen.h"
#include "port/CommPortDriver.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <functional>

class BLOCKTestFenster final : public TBLOCKFenster {
public:
  explicit BLOCKTestFenster(TCommPortDriver& d) : m_d(d) {}

  void ZeigeSeite(Seite s) override { seite = s; }
  QString SendeStatus() const override { return editS2; }
  void SetzeSendeStatus(const QString& text) override { editS2 = text; }
  void SetzeSendeErgebnis(const QString& text, int farbe) override {
    editS3 = text;
    farbeS3 = farbe;
  }
  void SetzeEmpfangsStatus(const QString& text) override { editE2 = text; }
  void LeereDateiEingabe() override { ++dateiEingabeGeleert; }
  void SetzeEnabled(bool setze) override {
    sperre += setze ? -1 : 1;
    tiefsteSperre = std::max(tiefsteSperre, sperre);
  }
  QString SendeOrdner() const override { return sendeOrdner; }
  QString EmpfangsOrdner() const override { return empfangsOrdner; }
  bool DatenLadenZumSenden(const QString& pfad) override {
    geladen << pfad;
    QFile f(pfad);
    if (!ladenGelingt || !f.open(QIODevice::ReadOnly)) return false;
    sendDaten = cp1252::decode(f.readAll());
    return true;
  }
  void DatenSenden() override {
    ++gesendet;
    if (beimSenden) {
      beimSenden();
      return;
    }
    // The transfer engine: polling paused, init call, one call per character, end call.
    m_d.PausePolling();
    m_d.FLSV2SendError.clear();
    m_d.LSV2BlockRecord.LSV2DateiSendPhase = ldInitphase;
    bool ok = m_d.SendChar(QChar(0));
    for (qsizetype i = 0; ok && i < sendDaten.size(); ++i) ok = m_d.SendChar(sendDaten.at(i));
    if (ok) {
      m_d.LSV2BlockRecord.LSV2DateiSendPhase = ldDateiendephase;
      m_d.SendChar(QChar(0));
    }
    m_d.ContinuePolling();
  }
  void LogfileSenden(const QString& text) override { logSenden << text; }
  void LogfileEmpfangen(const QString& text) override { logEmpfangen << text; }
  void FehlerProdo(const QString& wo, const QString& was) override { fehler << wo + QStringLiteral(" | ") + was; }

  Seite seite = Seite::Empfangen;
  QString editS2, editS3, editE2;
  int farbeS3 = 1;
  int dateiEingabeGeleert = 0;
  int sperre = 0;          // lock depth now
  int tiefsteSperre = 0;   // deepest lock seen
  QString sendeOrdner, empfangsOrdner;
  QStringList geladen;
  bool ladenGelingt = true;
  QString sendDaten;
  int gesendet = 0;
  std::function<void()> beimSenden;  // replaces the send when set
  QStringList logSenden, logEmpfangen, fehler;

private:
  TCommPortDriver& m_d;
};
