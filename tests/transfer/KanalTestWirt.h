/*
 * Answers a channel's queries from fields that a test can set and appends what the channel reports
 * to lists that the test reads afterwards. The lists grow in call order and nothing here clears
 * them. The three paths start empty, so a fixture has to fill them before it sets up a channel.
 */
#pragma once
// The main window as a background channel sees it, recording what it gets.
#include "transfer/SendEmpfMultiTask1.h"

#include <QStringList>

struct KanalTestWirt final : TKanalWirt {
  QString prog, einst, logPfad;
  bool maschinenLog = true;
  bool loeschenErlaubt = false;
  QList<QStringList> fehlerLog, sendenLog, empfangenLog;
  QStringList meldungen, status;
  QList<QPair<int, QString>> info;
  int handSichern = 0;
  QString handErgebnis = QStringLiteral(", von Hand nicht gesichert!");

  QString ProgPfad() const override { return prog; }
  QString EinstPfad() const override { return einst; }
  bool ProdokollLogfile() const override { return false; }
  QString DatenEXTDoku() const override { return QStringLiteral(".DZO"); }
  bool MaschinenLogAktiv() const override { return maschinenLog; }
  QString LogfilePfad() const override { return logPfad; }
  void FehlerLogEintrag(const QStringList& e) override { fehlerLog << e; }
  // The flag that comes with the entry is dropped, so tests see only the lines.
  void SendenLogEintrag(const QStringList& e, bool) override { sendenLog << e; }
  void EmpfangenLogEintrag(const QStringList& e) override { empfangenLog << e; }
  void FehlerMelden(bool, const QString& t) override { meldungen << t; }
  void SetzeMultiTaskStatus(const QString& t) override { status << t; }
  void ZeigeInfoLabelMultiTaskStatus(int f, const QString& t) override { info.append({f, t}); }
  void BildschirmschonerAusblenden() override {}
  bool DateiLoeschenErlaubt() const override { return loeschenErlaubt; }
  // Saves nothing: it counts the request and returns the prepared answer, by default the text for
  // a failed save.
  QString HandSichern(TSendEmpfMultiTask1&, const QString&, const QString&) override {
    ++handSichern;
    return handErgebnis;
  }
};
