// The reception engine on a recording sink and a scripted port.
#include "TestUmgebung.h"
#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/GedrosselteAnzeige.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Records what the engine shows, logs and saves.
struct TestSenke final : TEmpfangsSenke {
  int sperre = 0;          // current lock depth
  int sperrAufrufe = 0;
  QString sendeStatus, empfStatus, ergebnis;
  int empfStatusSchreiben = 0;
  QString empfStatusBeimSichern;  // what the status line showed when saving began
  int farbe = 0;
  QStringList gesichert, logs, gezeigt, manager;
  int mehrfach = 0;
  QList<QPair<QString, QString>> fehler;
  QList<QPair<bool, QString>> remoteStatus;
  int begonnen = 0;
  // The result text saving would leave.
  QString sicherErgebnis = QStringLiteral("gesichert");
  TEmpfangsEngine* engine = nullptr;

  void SetzeEnabled(bool s) override {
    ++sperrAufrufe;
    sperre += s ? -1 : 1;
  }
  void Nachrichten() override {}
  void SetzeSendeStatus(const QString& t) override { sendeStatus = t; }
  void SetzeEmpfangsStatus(const QString& t) override {
    empfStatus = t;
    ++empfStatusSchreiben;
  }
  QString EmpfangsStatus() const override { return empfStatus; }
  void SetzeEmpfangsErgebnis(const QString& t, int f) override {
    ergebnis = t;
    if (f) farbe = f;
  }
  QString EmpfangsErgebnis() const override { return ergebnis; }
  void EmpfangBeginnt() override { ++begonnen; }
  void ZeigeEmpfangsSeite() override {}
  void BildschirmschonerAusblenden() override {}
  void ZeigeDaten(const QString& d) override { gezeigt.append(d); }
  void ZeigeInfoLabelMultiTaskStatus(int, const QString&) override {}
  void FehlerProdo(const QString& a, const QString& b) override { fehler.append({a, b}); }
  void LogfileEmpfangen(const QString& t) override { logs.append(t); }
  void EmpfDatenSichern() override {
    empfStatusBeimSichern = empfStatus;
    gesichert.append(engine->EmpfDaten);
    ergebnis = sicherErgebnis;
  }
  void EmpfDatenMehrfacherkennungSichern() override {
    ++mehrfach;
    gesichert.append(engine->EmpfDaten);
  }
  void PruefeUndSetzteRemoteStatusSenden(bool f, const QString& s) override { remoteStatus.append({f, s}); }
  void SetzeFilterDaten(const QString& such, const QString& ersetz, QString& d) override { d.replace(such, ersetz); }
  QString HEXStriToStri(const QString& h) override {
    const QString t = TestUmgebung::wandleHex(h);
    return t == h ? QStringLiteral(" ") : t;
  }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override { return TestUmgebung::wandleHex(s); }
  void SetzeManagerStatus(bool, const QString& t) override { manager.append(t); }
};

class EmpfangsEngineTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    port = InstalliereTestPort();
    ASSERT_TRUE(drv.Connect());
    e.EmpfAbschlussZ = QStringLiteral("$1A");
    senke.engine = &engine;
  }
  void TearDown() override {
    drv.Disconnect();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }
  void paket(const QString& t, quint32 fehler = 0) {
    const std::u16string bytes = cp1252::alsLeitungsBytes(t);
    engine.PaketEmpfangen(bytes.data(), quint32(bytes.size()), fehler);
  }
  // A line protocol's end signal.
  void uebertragungsEnde() {
    drv.FProtokollUebertragungsEnde = true;
    engine.PaketEmpfangen(nullptr, 0, 0);
    drv.FProtokollUebertragungsEnde = false;
  }

  TestUhr uhr;
  std::shared_ptr<TestPortZustand> port;
  TCommPortDriver drv;
  MaschinenVariablen e;
  TestSenke senke;
  QTimer timer1;
  TEmpfangsEngine engine{senke, e, drv, &timer1};
};

TEST_F(EmpfangsEngineTest, EndCharacterAtThePacketEndSavesTheProgramWithoutIt) {
  paket("%\r\nG0\r\n");
  EXPECT_TRUE(engine.EmpfDatenAktiv);
  EXPECT_EQ(senke.sperre, 1);
  EXPECT_EQ(senke.sendeStatus, "bereit zum senden");
  EXPECT_TRUE(timer1.isActive());
  EXPECT_EQ(timer1.interval(), 5000);
  EXPECT_EQ(senke.empfStatus, "empfange Daten: 7 Byte (0.000 sec)");
  uhr.vor(1234);
  const int geleert = port->eingangGeleert;
  paket("M30\r\n\x1A");
  EXPECT_EQ(senke.gesichert, QStringList{"%\r\nG0\r\nM30\r\n"});
  EXPECT_EQ(senke.logs, QStringList{"gesichert"});
  EXPECT_FALSE(engine.EmpfDatenAktiv);
  EXPECT_FALSE(timer1.isActive());
  EXPECT_EQ(senke.sperre, 0);
  EXPECT_EQ(port->eingangGeleert, geleert + 1);  // characters queued behind the end are dropped
  // The next packet starts a new reception.
  paket("N1");
  EXPECT_EQ(engine.EmpfDaten, "N1");
  EXPECT_EQ(senke.begonnen, 2);
}

TEST_F(EmpfangsEngineTest, EndCharactersAreFoundOnlyAtAPacketsTail) {
  struct Fall {
    const char* name;
    QString ende;
    QStringList pakete;
    int gesichert;
  };
  const Fall faelle[] = {
      {"followed by more data", "$1A", {"%\r\nG0\x1A" "G1\r\n"}, 0},
      {"split over two packets", "$0D$1A", {"%\r\nG0\r", "\x1A"}, 1},
      {"in the last packet", "$1A", {"%\r\nG0\r\n\x1A"}, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    engine.Zuruecksetzen();
    senke.gesichert.clear();
    e.EmpfAbschlussZ = f.ende;
    for (const QString& p : f.pakete) paket(p);
    EXPECT_EQ(senke.gesichert.size(), f.gesichert);
    EXPECT_EQ(engine.EmpfDatenAktiv, f.gesichert == 0);
  }
}

TEST_F(EmpfangsEngineTest, AReceptionBelowTheMinimumIsDiscardedAndOneAtItIsSaved) {
  paket("G0\r\x1A");
  EXPECT_EQ(senke.ergebnis, "empfangene Daten: 4 Byte beendet, und verworfen (min 5 Byte) !");
  EXPECT_EQ(senke.farbe, 3);
  EXPECT_EQ(senke.empfStatus, "bereit zum empfangen ");
  EXPECT_TRUE(senke.gesichert.isEmpty());
  EXPECT_TRUE(senke.logs.isEmpty());
  EXPECT_EQ(senke.gezeigt, QStringList{"G0\r\x1A"});
  EXPECT_EQ(engine.EmpfDaten, "G0\r\x1A");  // kept for saving by hand
  EXPECT_EQ(senke.sperre, 0);
  paket("G01\r\x1A");
  EXPECT_EQ(senke.gesichert, QStringList{"G01\r"});
}

TEST_F(EmpfangsEngineTest, EndCharactersStayWhenTheSettingKeepsThem) {
  e.EmpfAbschlussZEntf = false;
  e.EmpfangenInBufferLoeschen = false;
  const int geleert = port->eingangGeleert;
  paket("%\r\nG0\r\n\x1A");
  EXPECT_EQ(senke.gesichert, QStringList{"%\r\nG0\r\n\x1A"});
  EXPECT_EQ(port->eingangGeleert, geleert);
}

TEST_F(EmpfangsEngineTest, LoneFlowControlCharactersNeitherStartNorExtendAReception) {
  drv.SetSwFlow(sfXONXOFF);
  paket("\x13");
  paket("\x11");
  EXPECT_FALSE(engine.EmpfDatenAktiv);
  EXPECT_EQ(senke.begonnen, 0);
  paket("G0\x13");
  paket("\x11");
  EXPECT_EQ(engine.EmpfDaten, "G0\x13");
}

TEST_F(EmpfangsEngineTest, AConfiguredPacketIsAnsweredAndConsumed) {
  e.BeimEmpfVon = QStringLiteral("$05");
  e.BeimEmpfVonSendenVon = QStringLiteral("$06");
  paket("\x05");
  EXPECT_EQ(port->geschrieben, "\x06");
  EXPECT_FALSE(engine.EmpfDatenAktiv);
  paket("A\x05");
  EXPECT_EQ(engine.EmpfDaten, "A\x05");
  EXPECT_EQ(port->geschrieben, "\x06");
}

TEST_F(EmpfangsEngineTest, NulCharactersByMode) {
  const QString mitNul = QString::fromUtf16(u"N1\0N2", 5);
  struct Fall {
    const char* name;
    TProtokollMode mode;
    bool nulEntfernen;
    QString erwartet;
  };
  const Fall faelle[] = {
      {"LSV2: each NUL and the transfer's end are line ends", pkmLSV2_H, false, "N1\r\nN2\r\n"},
      {"block protocol likewise", pkmBLOCK_H, false, "N1\r\nN2\r\n"},
      {"plain, dropped", pkmNone, true, "N1N2"},
      {"plain, kept", pkmNone, false, mitNul},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    engine.Zuruecksetzen();
    drv.SetProtokollMode(f.mode);
    e.NullZeichenEmpfEntfernen = f.nulEntfernen;
    paket(mitNul);
    if (f.mode != pkmNone) {
      uebertragungsEnde();
      EXPECT_EQ(senke.gesichert.last(), f.erwartet);
    } else {
      EXPECT_EQ(engine.EmpfDaten, f.erwartet);
    }
  }
}

// Where a line protocol's packets end says nothing of where lines end for a
// machine that ends its lines itself: it may send its file as a stream in
// blocks of a fixed size. One that sends a line per packet and ends none
// gets a line end after each.
TEST_F(EmpfangsEngineTest, LineEndsOfLineProtocolsAcrossPackets) {
  e.EmpfAbschlussZ.clear();
  struct Fall {
    const char* name;
    TProtokollMode mode;
    QStringList pakete;
    QString gesichert;
  };
  const Fall faelle[] = {
      {"stream with CR LF, a coordinate split", pkmLSV2_H, {"%\r\nN10 G01 X12", "3.5 Y1\r\nN20 M30\r\n"},
       "%\r\nN10 G01 X123.5 Y1\r\nN20 M30\r\n"},
      {"stream with CR LF split between CR and LF, no last line end", pkmLSV2_H, {"N10\r", "\nN20"}, "N10\r\nN20"},
      {"stream with NUL line ends, a line split", pkmLSV2_H,
       {"N10 G01 X12", QString::fromUtf16(u"3.5 Y1\0N20\0", 11)}, "N10 G01 X123.5 Y1\r\nN20\r\n"},
      {"stream of small blocks, the first line over three", pkmLSV2_H, {"N10 G01", " X123.5", " Y1\r\nN20", " M30\r\n"},
       "N10 G01 X123.5 Y1\r\nN20 M30\r\n"},
      {"NUL-ended stream, the first line over three", pkmLSV2_H, {"N10 G0", "1 X123", QString::fromUtf16(u".5\0", 3)},
       "N10 G01 X123.5\r\n"},
      {"NUL-ended line split over two telegrams", pkmLSV2_H,
       {QString::fromUtf16(u"N10\0N20 X1", 10), QString::fromUtf16(u"2.5\0", 4)}, "N10\r\nN20 X12.5\r\n"},
      {"a line and a NUL per telegram", pkmLSV2_H,
       {QString::fromUtf16(u"N1\0", 3), QString::fromUtf16(u"N2\0", 3)}, "N1\r\nN2\r\n"},
      {"a line per telegram without line ends", pkmBLOCK_H, {"N1", "N2", "N3"}, "N1\r\nN2\r\nN3\r\n"},
      {"a line with its CR LF per telegram", pkmBLOCK_H, {"N1\r\n", "N2\r\n"}, "N1\r\nN2\r\n"},
      {"a first line with its CR LF, then lines without", pkmBLOCK_H, {"%\r\n", "N10 G01 X1", "N20 G1 Y2"},
       "%\r\nN10 G01 X1\r\nN20 G1 Y2\r\n"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    drv.SetProtokollMode(f.mode);
    for (const QString& p : f.pakete) paket(p);
    uebertragungsEnde();
    EXPECT_EQ(senke.gesichert.value(senke.gesichert.size() - 1), f.gesichert);
    EXPECT_FALSE(engine.EmpfDatenAktiv);
  }
}

// A stream's first line may span any number of blocks before its line end
// shows that the machine ends its lines itself: the program is saved as it
// was sent, however many borders had to wait for that.
TEST_F(EmpfangsEngineTest, AFirstLineOverAnyNumberOfBlocksIsSavedAsSent) {
  e.EmpfAbschlussZ.clear();
  struct Fall {
    int bloecke;  // blocks the first line spans
    int groesse;  // characters per block
  };
  const Fall faelle[] = {{1, 7}, {2, 7}, {256, 7}, {257, 7}, {258, 7}, {300, 7}, {300, 1000}, {10000, 7}, {10000, 1000}};
  for (const TProtokollMode mode : {pkmLSV2_H, pkmBLOCK_H}) {
    for (const bool nul : {false, true}) {
      for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1, %2 blocks of %3, line ends %4")
                         .arg(mode == pkmLSV2_H ? "LSV2" : "BLOCK")
                         .arg(f.bloecke)
                         .arg(f.groesse)
                         .arg(nul ? "NUL" : "CR LF")
                         .toStdString());
        drv.SetProtokollMode(mode);
        const QString ende = nul ? QString(QChar(0)) : QStringLiteral("\r\n");
        // The first line end falls into the last of the first line's blocks.
        const QString erste = QString(qsizetype(f.bloecke - 1) * f.groesse + 3, u'X');
        const QString strom = erste + ende + QStringLiteral("N20 M30") + ende;
        for (qsizetype i = 0; i < strom.size(); i += f.groesse) paket(strom.mid(i, f.groesse));
        uebertragungsEnde();
        const QString gesichert = erste + QStringLiteral("\r\nN20 M30\r\n");
        ASSERT_EQ(senke.gesichert.size(), 1);
        EXPECT_EQ(senke.gesichert[0].size(), gesichert.size());
        EXPECT_TRUE(senke.gesichert[0] == gesichert);
        senke.gesichert.clear();
      }
    }
  }
  // A machine that ends no line itself sends a line per block, however many.
  drv.SetProtokollMode(pkmBLOCK_H);
  QString zeilen;
  for (int i = 0; i < 10000; ++i) {
    paket(QStringLiteral("N%1").arg(i));
    zeilen += QStringLiteral("N%1\r\n").arg(i);
  }
  uebertragungsEnde();
  ASSERT_EQ(senke.gesichert.size(), 1);
  EXPECT_TRUE(senke.gesichert[0] == zeilen);
}

// A machine that sends a line per block keeps a line per block, however many
// blocks without a line end came first, whatever a later block holds: a last
// "%" with its CR LF, the last line's own CR LF, a CR in a comment. The same
// programs sent as a stream in blocks of one size are saved as they were.
TEST_F(EmpfangsEngineTest, ALinePerBlockStaysALinePerBlockAndAStreamStaysAStream) {
  e.EmpfAbschlussZ.clear();
  // The same few lengths at the start, as "N10 G01 X1" to "N90 G01 X9" have.
  const auto gleich = [](int i) { return QStringLiteral("N%1 G01 X%2").arg((i + 1) * 10).arg(i + 1); };
  // A workpiece program, lines of many lengths.
  const auto werkstueck = [](int i) -> QString {
    if (i == 0) return QStringLiteral("%");
    if (i == 1) return QStringLiteral("O4711 (HALTER LINKS)");
    const int z = (i * 7919) % 9973;
    const QString n = QStringLiteral("N%1 ").arg(i * 10);
    switch (i % 4) {
    case 0: return n + QStringLiteral("G1 X%1 Y-%2 F%3").arg(z / 100.0).arg(z % 97).arg(100 + z % 400);
    case 1: return n + QStringLiteral("G2 X%1 Y%2 I%3 J0").arg(z % 311).arg(z / 1000.0).arg(z % 13);
    case 2: return n + QStringLiteral("Z-%1").arg(z % 7);
    default: return n + QStringLiteral("T%1 M6").arg(z % 20);
    }
  };
  const std::function<QString(int)> programme[] = {gleich, werkstueck};
  enum Schluss { Prozent, EigenesZeilenende, CRImKommentar };
  for (const TProtokollMode mode : {pkmLSV2_H, pkmBLOCK_H}) {
    drv.SetProtokollMode(mode);
    for (int prog = 0; prog < 2; ++prog) {
      for (const int anzahl : {1, 2, 3, 9, 10, 256, 257, 300, 3000, 10000}) {
        QStringList zeilen;
        for (int i = 0; i < anzahl; ++i) zeilen << programme[prog](i);
        for (const Schluss schluss : {Prozent, EigenesZeilenende, CRImKommentar}) {
          SCOPED_TRACE(QStringLiteral("%1, program %2, %3 lines, end %4")
                           .arg(mode == pkmLSV2_H ? "LSV2" : "BLOCK")
                           .arg(prog)
                           .arg(anzahl)
                           .arg(int(schluss))
                           .toStdString());
          QStringList bloecke = zeilen;
          if (schluss == Prozent) bloecke << QStringLiteral("%");
          if (schluss == CRImKommentar) bloecke[anzahl / 2] += QStringLiteral(" (SPANNEN\rLOESEN)");
          const QString gesichert = bloecke.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
          if (schluss != CRImKommentar) bloecke.last() += QStringLiteral("\r\n");
          for (const QString& b : bloecke) paket(b);
          uebertragungsEnde();
          ASSERT_EQ(senke.gesichert.size(), 1);
          EXPECT_EQ(senke.gesichert[0].size(), gesichert.size());
          EXPECT_TRUE(senke.gesichert[0] == gesichert);
          senke.gesichert.clear();
        }
      }
    }
    // The same program as a stream, cut into blocks of one size.
    const QString ze[] = {QStringLiteral("\r\n"), QString(QChar(0))};
    for (int prog = 0; prog < 2; ++prog) {
      for (const QString& ende : ze) {
        for (const int groesse : {3, 7, 16, 1000}) {
          SCOPED_TRACE(QStringLiteral("stream of program %1 in blocks of %2").arg(prog).arg(groesse).toStdString());
          QStringList zeilen;
          for (int i = 0; i < 3000; ++i) zeilen << programme[prog](i);
          const QString strom = zeilen.join(ende) + ende;
          for (qsizetype i = 0; i < strom.size(); i += groesse) paket(strom.mid(i, groesse));
          uebertragungsEnde();
          const QString gesichert = zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
          ASSERT_EQ(senke.gesichert.size(), 1);
          EXPECT_EQ(senke.gesichert[0].size(), gesichert.size());
          EXPECT_TRUE(senke.gesichert[0] == gesichert);
          senke.gesichert.clear();
        }
      }
    }
  }
}

// A block answered and consumed amid blocks without a line end leaves the
// borders around it as lines, the text whole.
TEST_F(EmpfangsEngineTest, AnAnsweredBlockAmidBlocksWithoutLineEndsLeavesLines) {
  e.EmpfAbschlussZ.clear();
  e.BeimEmpfVon = QStringLiteral("$0D$0AXXXX");
  drv.SetProtokollMode(pkmLSV2_H);
  for (const QString& b : {"AAAA", "XXXX", "AAAB", "CC\r\nDD"}) paket(b);
  uebertragungsEnde();
  ASSERT_EQ(senke.gesichert.size(), 1);
  EXPECT_EQ(senke.gesichert[0], "AAAA\r\nAAAB\r\nCC\r\nDD\r\n");
}

TEST_F(EmpfangsEngineTest, SilenceEndsAReceptionAsAutoEmpfEndeSays) {
  e.EmpfAbschlussZ.clear();
  paket("%\r\nG0\r\nM30\r\n");
  EXPECT_EQ(timer1.interval(), 5000);
  engine.Timer1Timer();
  EXPECT_EQ(senke.gesichert, QStringList{"%\r\nG0\r\nM30\r\n"});
  EXPECT_EQ(senke.ergebnis, "gesichert (nach 5 sec. Auto-Empfangsende)");
  EXPECT_EQ(senke.logs, QStringList{senke.ergebnis});
  EXPECT_FALSE(engine.EmpfDatenAktiv);
  EXPECT_EQ(senke.sperre, 0);

  // 0: a 60 s safety time-out that never saves.
  e.AutoEmpfEnde = 0;
  senke.gesichert.clear();
  paket("%\r\nG1\r\n");
  EXPECT_EQ(timer1.interval(), 60000);
  engine.Timer1Timer();
  EXPECT_TRUE(senke.gesichert.isEmpty());
  EXPECT_EQ(senke.ergebnis, "empfangene Daten (7 Byte) (Empfangsabbruch nach 60 sec.) wurden nicht gesichert!");
  EXPECT_EQ(senke.farbe, 3);
  EXPECT_EQ(senke.remoteStatus.size(), 1);
  EXPECT_EQ(senke.gezeigt.last(), "%\r\nG1\r\n");
}

TEST_F(EmpfangsEngineTest, ARemoteIdentifierSplitOverPacketsShortensTheSilence) {
  e.RemoteSenden = true;
  e.RemoteIdentifizierung = QStringLiteral(";DNC-REMOTEMODUS;");
  e.EmpfAbschlussZ.clear();
  paket("%\r\n;DNC-REMO");
  EXPECT_EQ(timer1.interval(), 5000);
  paket("TEMODUS;\r\n");
  EXPECT_EQ(timer1.interval(), 2000);
  paket("N10\r\n");
  EXPECT_EQ(timer1.interval(), 2000);
}

TEST_F(EmpfangsEngineTest, ProtocolEndSavesOnlyAnActiveReception) {
  drv.SetProtokollMode(pkmKermit);
  drv.FProtokollUebertragungsEnde = true;
  engine.PaketEmpfangen(nullptr, 0, 0);
  EXPECT_TRUE(senke.gesichert.isEmpty());
  drv.FProtokollUebertragungsEnde = false;
  engine.EmpfRemoteDateiAktiv = true;
  paket("%\r\nG0\r\n");
  drv.FProtokollUebertragungsEnde = true;
  engine.PaketEmpfangen(nullptr, 0, 0);
  EXPECT_EQ(senke.gesichert, QStringList{"%\r\nG0\r\n"});
  EXPECT_EQ(senke.manager, QStringList{"Datei-Anforderung: beendet!"});
  EXPECT_FALSE(engine.EmpfDatenAktiv);
  EXPECT_FALSE(engine.EmpfRemoteDateiAktiv);
}

TEST_F(EmpfangsEngineTest, PortErrorsAreCollectedOnceAndReportedAtTheEnd) {
  const quint32 paritaet = PortFehler::Paritaet;
  ASSERT_FALSE(TCommPortDriver::GetComErrorText(paritaet).isEmpty());
  paket("%\r\nG0", paritaet);
  paket("\r\nG1", paritaet);
  EXPECT_EQ(engine.ReceiveDataErrorList.size(), 1);
  paket("\r\n\x1A");
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (122) Empfang");
  EXPECT_TRUE(senke.fehler[0].second.startsWith(
      "Beim Empfang wurden folgende Fehler erkannt (Daten bitte pr\u00fcfen): \r\n\r\n" +
      TCommPortDriver::GetComErrorText(paritaet) + "\r\n"));
  EXPECT_EQ(senke.gesichert.size(), 1);
}

TEST_F(EmpfangsEngineTest, SeveralProgramsGoToTheSeveralProgramsSaving) {
  e.MehrfacherkennungBeimEmpf = true;
  paket("%1\r\nM30\r\n%2\r\nM30\r\n\x1A");
  EXPECT_EQ(senke.mehrfach, 1);
  EXPECT_TRUE(senke.logs.isEmpty());
}

TEST_F(EmpfangsEngineTest, ResetDropsTheReceptionAndReleasesTheLock) {
  paket("%\r\nG0");
  engine.Zuruecksetzen();
  EXPECT_FALSE(timer1.isActive());
  EXPECT_EQ(senke.sperre, 0);
  paket("N5\r\n");
  EXPECT_EQ(engine.EmpfDaten, "N5\r\n");
}

TEST(IntervallTimer, ZeroNeverFiresAndAPositiveIntervalDoes) {
  TIntervallTimer t;
  QSignalSpy spy(t.timer(), &QTimer::timeout);
  t.setInterval(0);
  t.start();
  EXPECT_FALSE(t.isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 0);
  t.setInterval(1);
  t.start();
  EXPECT_TRUE(spy.wait(1000));
  t.setInterval(-5);
  EXPECT_FALSE(t.isActive());
}

} // namespace

// What a background channel's engine does differently from the main window's.
TEST_F(EmpfangsEngineTest, ChannelModeDiffersFromWindowModeWhereItShould) {
  struct Fall {
    const char* name;
    bool kanal;
    bool stille;  // ended by silence, else by the end character
    QStringList gesichert;
    bool verworfenText;
    TProtokollMode mode;
    QString fehler;  // the error-log entry, empty for none
  };
  e.EmpfDatenVerwerfenByte = 5;
  const QString abbruch = QStringLiteral("Empfangsabbruch nach 5 sec. wurden nicht gesichert!");
  const Fall faelle[] = {
      {"window, end character, too short", false, false, {}, true, pkmNone, {}},
      {"channel, end character, too short", true, false, {"G0"}, false, pkmNone, {}},
      {"window, silence, too short", false, true, {}, true, pkmNone, {}},
      {"channel, silence, too short", true, true, {}, false, pkmNone, {}},
      {"window, protocol stopped by silence", false, true, {}, false, pkmKermit, {}},
      {"channel, protocol stopped by silence", true, true, {}, false, pkmKermit, abbruch},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    senke = TestSenke();
    senke.engine = &engine;
    engine.KanalModus = f.kanal;
    drv.SetProtokollMode(f.mode);
    if (f.mode != pkmNone) paket(QStringLiteral("%\r\nG0\r\n"));
    else paket(f.stille ? QStringLiteral("G0") : QStringLiteral("G0\x1A"));
    if (f.stille) engine.Timer1Timer();
    EXPECT_FALSE(engine.EmpfDatenAktiv);
    EXPECT_EQ(senke.gesichert, f.gesichert);
    EXPECT_EQ(senke.ergebnis.contains("verworfen"), f.verworfenText) << senke.ergebnis.toStdString();
    if (f.mode != pkmNone) {
      // Both modes log the unsaved protocol reception red.
      EXPECT_EQ(senke.logs, QStringList{"empfangene Daten (7 Byte) (Empfangsabbruch nach 5 sec.) wurden nicht gesichert!"});
      EXPECT_EQ(senke.farbe, 3);
    }
    if (f.fehler.isEmpty()) {
      EXPECT_TRUE(senke.fehler.isEmpty());
    } else {
      ASSERT_EQ(senke.fehler.size(), 1);
      EXPECT_EQ(senke.fehler[0], qMakePair(QStringLiteral("Fehler (102) Empfang"), f.fehler));
    }
  }
  drv.SetProtokollMode(pkmNone);
}

// A flood of small packets lays out the progress text once per interval, and
// the text that stands when the reception ends is the whole count.
TEST_F(EmpfangsEngineTest, TheProgressOfAFloodShowsOncePerIntervalAndItsLastCountAtTheEnd) {
  e.EmpfAbschlussZ.clear();
  for (int i = 0; i < 500; ++i) paket("N10 G1\r\n");
  EXPECT_EQ(senke.empfStatus, "empfange Daten: 8 Byte (0.000 sec)");
  EXPECT_EQ(senke.empfStatusSchreiben, 2);  // the start text and the first count
  uhr.vor(TGedrosselteAnzeige::kIntervallMs);
  paket("N10 G1\r\n");
  EXPECT_EQ(senke.empfStatus, "empfange Daten: 4008 Byte (0.100 sec)");
  for (int i = 0; i < 9; ++i) paket("N10 G1\r\n");
  uhr.vor(5000);
  engine.Timer1Timer();
  EXPECT_EQ(senke.empfStatusBeimSichern, "empfange Daten: 4080 Byte (0.100 sec)");
  EXPECT_EQ(senke.gesichert.size(), 1);
  EXPECT_EQ(senke.empfStatusSchreiben, 4);
}

// A held text reaches the line by itself once the interval is over, and a
// new start drops it.
TEST(GedrosselteAnzeige, AHeldTextShowsAfterTheIntervalUnlessDropped) {
  TestUhr uhr;
  QStringList gezeigt;
  TGedrosselteAnzeige a([&](const QString& t) { gezeigt.append(t); }, 5);
  a.Setze("1");
  a.Setze("2");
  a.Setze("3");
  EXPECT_EQ(gezeigt, QStringList{"1"});
  EXPECT_TRUE(a.Gehalten());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gezeigt.size() == 2; }, 20000));
  EXPECT_EQ(gezeigt, (QStringList{"1", "3"}));
  a.Setze("4");
  a.Verwerfen();
  a.Setze("5");  // the first after dropping shows at once
  QTest::qWait(20);
  EXPECT_EQ(gezeigt, (QStringList{"1", "3", "5"}));
  a.Setze("6");
  a.Nachreichen();
  EXPECT_EQ(gezeigt, (QStringList{"1", "3", "5", "6"}));
}

namespace {
// A reception past the limit is no program (a flood, a junk stream): it ends
// as failed with a message naming the size, its memory goes back, the window
// is released, and a program after it arrives whole.
TEST_F(EmpfangsEngineTest, AReceptionPastTheLimitEndsAsFailedAndTheNextIsWhole) {
  TEmpfangsEngine::SetzeEmpfangsObergrenze(1000);
  e.EmpfAbschlussZ.clear();
  const QString flut(600, u'x');
  paket(flut);
  engine.TextEmpfangen(flut);
  EXPECT_FALSE(engine.EmpfDatenAktiv);
  EXPECT_EQ(engine.EmpfDaten.capacity(), 0);
  EXPECT_EQ(senke.sperre, 0);
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].second,
            "empfangene Daten (1200 Byte) \u00fcber der Obergrenze von 1000 Byte, Empfang abgebrochen und verworfen!");
  EXPECT_EQ(senke.logs, QStringList{senke.fehler[0].second});
  EXPECT_EQ(senke.farbe, 3);
  EXPECT_TRUE(senke.gesichert.isEmpty());
  // One that lost datagrams on its way names them in the same message.
  paket(flut);
  engine.DatagrammeVerloren(4);
  engine.TextEmpfangen(flut);
  ASSERT_EQ(senke.fehler.size(), 2);
  EXPECT_TRUE(senke.fehler[1].second.endsWith(QStringLiteral("verworfen! (4 Datagramme verloren)")))
      << senke.fehler[1].second.toStdString();

  const QString programm = QStringLiteral("%_N_A_MPF\r\nN1 G1 X1\r\n") + QString(900, u'y');
  paket(programm.left(500));
  paket(programm.mid(500));
  engine.Timer1Timer();
  EXPECT_EQ(senke.gesichert, QStringList{programm});
  TEmpfangsEngine::SetzeEmpfangsObergrenze(0);
  EXPECT_GE(TEmpfangsEngine::EmpfangsObergrenze(), TEmpfangsEngine::kObergrenzeMin);
}
} // namespace
