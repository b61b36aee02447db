#pragma once
// A document manager window in a private folder, with its settings file and
// the editor data module, opened as the main window opens it.
#include "common/Doku_VAR.h"
#include "docmanager/DokuAnsicht.h"
#include "docmanager/DokuSuchen.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <memory>

class DokuSuchenTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    modul = std::make_unique<TSynEditDataModule1>();
    SynEditDataModule1 = modul.get();
    ini = std::make_unique<TMemIniFile>(pfad("Ardovin.INI"));
    UserIni = ini.get();
    AnsichtAllesSichern = AnsichtFensterAufteilungSichern = AnsichtPfadEinstellungenSichern =
        AnsichtVorschauEinstelungenSichern = false;
    AnsichtFensterPosUndGroeseSichern = true;
    haken.DokuPfad = pfad("Dokumente");
    haken.DokuExt = QStringLiteral("Dokumentenzuordnung-Dateien (*.DZO)|*.DZO");
    QDir().mkpath(haken.DokuPfad);
  }
  void TearDown() override {
    for (QPointer<TDokuSuchen>& w : fenster)
      if (w) delete w.data();
    UserIni = nullptr;
    SynEditDataModule1 = nullptr;
    modul.reset();
    MilloraTest::TearDown();
  }
  // Opened as the main window opens it, for the program TEIL1.NC in the test folder.
  TDokuSuchen& oeffne(bool neu = false, bool lesenAbwarten = true) {
    auto* w = new TDokuSuchen(haken);
    fenster.append(w);
    w->show();
    DokuOeffnenDaten d;
    d.GeladeneDokuDatei = pfad("TEIL1.DZO");
    d.ProgrammDokuDatei = QStringLiteral("TEIL1.NC");
    d.Programm = pfad("TEIL1.NC");
    d.BemerkungDatei = pfad("TEIL1.BEM");
    d.NeueZuordnung = neu;
    w->Oeffne(d);
    // The assignment file is read in the background; the tests look at the list once read.
    if (lesenAbwarten) {
      EXPECT_TRUE(QTest::qWaitFor([w] { return !w->ZuordnungWirdGelesen(); }, 20000));
    }
    // The actions and keys follow the focus, which only an active window has.
    QApplication::setActiveWindow(w);
    return *w;
  }
  // configparser's view of a section (case kept, no interpolation, cp1252).
  QMap<QString, QString> abschnitt(const QString& name) {
    const QByteArray aus = FuehreAus(
        "/usr/bin/python3",
        {"-c",
         "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
         "c.read(sys.argv[1],encoding='cp1252')\nfor k,v in c[sys.argv[2]].items(): print(k+'\\t'+v)\n",
         pfad("Ardovin.INI"), name});
    QMap<QString, QString> m;
    for (const QString& z : QString::fromUtf8(aus).split(u'\n', Qt::SkipEmptyParts)) m.insert(z.section(u'\t', 0, 0), z.section(u'\t', 1));
    return m;
  }

  std::unique_ptr<TSynEditDataModule1> modul;
  std::unique_ptr<TMemIniFile> ini;
  DokuHaken haken;
  QList<QPointer<TDokuSuchen>> fenster;
};

