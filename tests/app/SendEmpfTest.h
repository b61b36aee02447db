#pragma once
// A main window in a private program folder with a fake clock and scripted dialogs.
#include "transfer/MultiTaskKanal.h"
#include "app/SendEmpf.h"
#include "platform/ProgPfad.h"
#include "settings/SendEmpfVariablen.h"
#include "support/TestHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <memory>

class SendEmpfTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    uhr_ = std::make_unique<TestUhr>();
    // An options file as a program that has run before leaves it; a first start removes it.
    SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\n");
  }
  void TearDown() override {
    fenster_.reset();
    uhr_.reset();
    MilloraTest::TearDown();
  }
  // Created, shown and started as the program does it.
  TSendEmpf1& starte() {
    erzeuge();
    fenster_->show();
    fenster_->TimerEnterTimer();
    return *fenster_;
  }
  TSendEmpf1& f() { return *fenster_; }
  // Started with its logs in the test folder, receptions saved into Empfang
  // there and ended by silence only (no end character).
  TSendEmpf1& starteMitEmpfangsordner() {
    SetzeProgPfad(QString());
    qputenv("MILLORA_HOME", m_dir.path().toLocal8Bit());
    TSendEmpf1& w = starte();
    EmpfAbschlussZ.clear();
    w.DatenPfadS = pfad("Empfang");
    return w;
  }
  // Started with fresh machine variables and an empty settings folder "Konfig".
  TSendEmpf1& starteMitEinstellungsOrdner() {
    SendEmpfVariablen = MaschinenVariablen();
    starte();
    QDir().mkpath(pfad("Konfig"));
    f().EinstPfad = pfad("Konfig") + QLatin1Char('/');
    return f();
  }
  // Created, not yet started.
  TSendEmpf1& erzeuge() {
    fenster_ = std::make_unique<TSendEmpf1>();
    // Without a chosen settings file the start connects the default port: not the machine's real one in a test.
    fenster_->StartVerbindet = false;
    return *fenster_;
  }
  // The time stamp the logs write now.
  QString stempel() const { return LogZeitStempel(uhr_->jetzt()); }
  void waehleEinstellung(const QString& name) {
    f().ComboBox1->addItem(name);
    f().ComboBox1->setCurrentIndex(f().ComboBox1->count() - 1);
  }
  // The error dialogs shown so far.
  QList<Nachricht> fehlerDialoge() {
    QList<Nachricht> out;
    for (const Nachricht& n : dialoge().gezeigt)
      if (n.typ == dlg::Typ::Fehler) out.append(n);
    return out;
  }
  // An executable script that leaves a marker file when it runs.
  QString markierSkript(const QString& name) {
    const QString skript = pfad(name + ".sh");
    SchreibeDatei(skript, QStringLiteral("#!/bin/sh\necho lief > \"%1\"\n").arg(pfad(name + ".lief")).toUtf8());
    QFile::setPermissions(skript, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return skript;
  }
  bool lief(const QString& name) { return QFile::exists(pfad(name + ".lief")); }

  std::unique_ptr<TestUhr> uhr_;
  std::unique_ptr<TSendEmpf1> fenster_;
};

// A background channel that records how it was stopped.
struct TestKanal : MultiTaskKanal {
  explicit TestKanal(const QString& name, bool tcpip = false) : m_tcpip(tcpip) { AktEinstellung = name; }
  ~TestKanal() override {
    if (freigegeben) *freigegeben = true;
    if (getrenntBeimFreigeben) *getrenntBeimFreigeben = getrennt;
  }
  bool IstTCPIP() const override { return m_tcpip; }
  void TrennenClick() override {
    ++getrennt;
    empfingBeimTrennen = EmpfDatenAktiv;
  }
  void FormClose() override { ++geschlossen; }
  bool m_tcpip;
  int getrennt = 0;
  int geschlossen = 0;
  bool empfingBeimTrennen = false;
  bool* freigegeben = nullptr;
  int* getrenntBeimFreigeben = nullptr;
};
