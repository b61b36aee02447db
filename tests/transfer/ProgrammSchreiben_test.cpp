/*
 * Saves CNC program text to real files and reads them back, so the checks compare bytes on disk
 * and not only the returned result. SchreibeProgramm takes the text, the backup rules and an
 * environment, and hands back ok, the backup state and a reason. The backup is made before the
 * write, and a failed step leaves the existing program as it was. The forced write failure is set
 * through a free function, so it outlasts a test unless the fixture clears it.
 */
#include "transfer/ProgrammSchreiben.h"

#include "platform/Cp1252.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfangsSicherung.h"
#include "TestUmgebung.h"

#include <QFile>

namespace {

class ProgrammSchreibenTest : public MilloraTest {
protected:
  void TearDown() override {
    // An ASSERT can end a test before its own reset, and the next test would then inherit the
    // forced failure.
    SetzeProgrammSchreibenFehler(nullptr);
    MilloraTest::TearDown();
  }
  TestUmgebung t;
};

} // namespace

TEST_F(ProgrammSchreibenTest, WritesEveryByteValueUnchangedAndNothingMore) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle.append(char(i));
  const QString datei = pfad("TEIL1.CNC");
  const ProgrammSchreibErgebnis e = SchreibeProgramm(datei, cp1252::decode(alle), SicherungsRegeln{}, t.umgebung());
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.Sicherung, SicherungsErgebnis::Aus);
  EXPECT_EQ(LeseDatei(datei), alle);
}

// A large program is written while the owner's events run; what those events
// do to the caller's text (a new reception into the same buffer) does not
// reach the file being written.
TEST_F(ProgrammSchreibenTest, ALargeProgramLetsEventsRunAndIsWrittenAsItWasHandedOver) {
  QByteArray bytes;
  // The running number makes the lines differ, so a lost or swapped block shows up. The bytes C4
  // and 80 lie outside ASCII and must survive the code page conversion both ways.
  for (int i = 0; bytes.size() < 3 * (1 << 20) + 17; ++i) bytes += "N" + QByteArray::number(i) + " X1 (\xC4\x80)\r\n";
  QString daten = cp1252::decode(bytes);
  int runden = 0;
  TransferUmgebung u = t.umgebung();
  u.Nachrichten = [&] {
    ++runden;
    // Changes the very string that was passed in; a writer still reading it through the reference
    // would store "neu".
    daten.clear();
    daten += QStringLiteral("neu");
  };
  const QString datei = pfad("GROSS.CNC");
  EXPECT_TRUE(SchreibeProgramm(datei, daten, SicherungsRegeln{}, u).ok);
  EXPECT_GE(runden, 1);
  EXPECT_EQ(LeseDatei(datei), bytes);
}

TEST_F(ProgrammSchreibenTest, AFailedWriteOrBackupLeavesTheOldProgram) {
  const QString datei = pfad("TEIL1.CNC");
  SchreibeDatei(datei, "alt");
  SicherungsRegeln r;
  r.BAKDateiErstellen = true;

  SetzeProgrammSchreibenFehler([](const QString&) { return true; });
  ProgrammSchreibErgebnis e = SchreibeProgramm(datei, "neu", r, t.umgebung());
  EXPECT_FALSE(e.ok);
  EXPECT_FALSE(e.Fehler.isEmpty());
  EXPECT_EQ(LeseDatei(datei), "alt");
  // The backup is there although the write failed, which shows the order of the two steps.
  EXPECT_EQ(LeseDatei(pfad("TEIL1.BAK")), "alt");
  SetzeProgrammSchreibenFehler(nullptr);

  SchreibeDatei(pfad("TEIL1.BAK"), "aelter");
  // With the hook cleared, the read-only backup file is what makes this save fail.
  QFile::setPermissions(pfad("TEIL1.BAK"), QFileDevice::ReadOwner);
  e = SchreibeProgramm(datei, "neu", r, t.umgebung());
  EXPECT_FALSE(e.ok);
  EXPECT_EQ(e.Sicherung, SicherungsErgebnis::Fehler);
  EXPECT_EQ(LeseDatei(datei), "alt");
  // One entry after two failed saves: the forced write failure came back in e.Fehler alone.
  ASSERT_EQ(t.fehler.size(), 1);
  EXPECT_EQ(t.fehler[0].first, "Fehler (119) Sicherungsdatei erstellen");

  r.BAKDateiErstellen = false;
  e = SchreibeProgramm(datei, "neu", r, t.umgebung());
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(LeseDatei(datei), "neu");
}

TEST_F(ProgrammSchreibenTest, AFailedSaveGivesItsReasonInGermanAndTheNameWithVisibleControlCharacters) {
  // A missing folder: the system's reason, in German, also from the thread
  // that writes a large program.
  TransferUmgebung mitNachrichten = t.umgebung();
  mitNachrichten.Nachrichten = [] {};
  ProgrammSchreibErgebnis e;
  for (const QString& programm : {QStringLiteral("G0"), QString(2 << 20, u'X')}) {
    e = SchreibeProgramm(pfad("fehlt/TEIL1.CNC"), programm, SicherungsRegeln{}, mitNachrichten);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.Fehler, QStringLiteral("Datei oder Verzeichnis nicht gefunden")) << programm.size();
  }
  // A NUL that a machine put into the name is shown as its code, never written raw.
  const QString datei = pfad(QStringLiteral("TE") + QChar(0) + QStringLiteral("IL.CNC"));
  e = SchreibeProgramm(datei, "G0", SicherungsRegeln{}, t.umgebung());
  EXPECT_FALSE(e.ok);
  EXPECT_FALSE(e.Fehler.isEmpty());
  const QString text = SichernFehlerText(QStringLiteral("Fehler beim Sichern der Daten"), datei, e.Fehler);
  EXPECT_TRUE(text.contains(QStringLiteral("TE\u016000IL.CNC"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QChar(0)));
}
