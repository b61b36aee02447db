/*
 * Checks the program's logs from the text of an entry to its display, and the commands run on an
 * error. FehlerEintrag and InfoEintrag lay out lines, TLogListe holds them with the newest on top
 * and loads or saves them, and TLogAnzeige brings a text widget up to date with the list when
 * asked. ZerlegeFehlerBefehle splits a command setting, and DeuteFehlerBefehl decides for one
 * command whether it is started, opened or ignored.
 */
#include "app/LogAnzeige.h"
#include "common/Protokolle.h"
#include "support/TestHelpers.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>

namespace {

// A fixed time with one-digit parts, so that the padding in "07.01.2025  09:05:03" is tested too.
const QDateTime kZeit(QDate(2025, 1, 7), QTime(9, 5, 3));

TEST(FehlerEintrag, LaysOutWhenWhereAndWhatWithIndentedFurtherLines) {
  struct Fall { const char* name; QString was; QStringList aus; };
  const QString wann = "Wann: 07.01.2025  09:05:03";
  const QString wo = "Wo  : Fehler (112) X  (Einstellung: Fraese1.CNC)";
  // Each entry ends with a line of one blank. Empty further lines are dropped, but an empty first
  // line stays as long as another follows, because it carries the "Was : " label.
  const Fall faelle[] = {
      {"empty middle line dropped", "A\n\nB", {wann, wo, "Was : A", "      B", " "}},
      {"empty message has no Was", "", {wann, wo, " "}},
      {"CR LF and CR split too", "A\r\nB\rC", {wann, wo, "Was : A", "      B", "      C", " "}},
      {"empty first line kept", "\nB", {wann, wo, "Was : ", "      B", " "}},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(FehlerEintrag(kZeit, "Fehler (112) X", f.was, "Fraese1.CNC"), f.aus) << f.name;
  EXPECT_EQ(InfoEintrag(kZeit, "gesendet", "Fraese1.CNC"),
            (QStringList{"Wann: 07.01.2025  09:05:03  Einstellung: Fraese1.CNC", "Info: gesendet", " "}));
}

TEST(FehlerEintrag, DropsOnlyTheTwoKindsOfNoise) {
  // The first kind is known by its message text and the second by the other argument. The four
  // blanks before the colon count, as the third case shows.
  EXPECT_TRUE(FehlerMeldungVerwerfen("Allgemeiner Fehler!\r\nE.ClassName    : ComboBoxVT1", "x"));
  EXPECT_TRUE(FehlerMeldungVerwerfen("Fehler (1)", "bei Win32-API-Funktion"));
  EXPECT_FALSE(FehlerMeldungVerwerfen("E.ClassName   : ComboBoxVT1", "x"));  // three blanks only
  EXPECT_FALSE(FehlerMeldungVerwerfen("E.ClassName    : ComboBox1", "x"));
}

TEST(LogListe, KeepsTheNewestTenThousandLines) {
  TLogListe log;
  QStringList alt;
  for (int i = 0; i < kMaxLogZeilen; ++i) alt.append(QString::number(i));
  log.SetzeZeilen(alt);
  log.EintragOben({"1", "2", "3", "4", "5"});
  ASSERT_EQ(log.Anzahl(), kMaxLogZeilen);
  EXPECT_EQ(log.Zeilen().mid(0, 6), (QStringList{"1", "2", "3", "4", "5", "0"}));
  // 10000 old lines numbered 0 to 9999 plus 5 new ones exceed the limit by 5, so 9995 to 9999 fall
  // off the end and 9994 is last.
  EXPECT_EQ(log.Zeilen().last(), QString::number(kMaxLogZeilen - 6));  // the five oldest lines are gone
  // With false the limit is not applied, so the list grows to 10002 lines.
  log.EintragOben({"ohne", "Grenze"}, false);
  EXPECT_EQ(log.Anzahl(), kMaxLogZeilen + 2);
}

TEST(LogListe, ATextWithLineBreaksCountsAsSeveralLines) {
  TLogListe log;
  log.EintragOben({"Wo  : Allgemeiner Fehler!\r\naktives Fenster: X", "Was : y"});
  log.ZeilenAnhaengen({"a\nb"});
  EXPECT_EQ(log.Zeilen(), (QStringList{"Wo  : Allgemeiner Fehler!", "aktives Fenster: X", "Was : y", "a", "b"}));
}

class LogDatei : public MilloraTest {};

TEST_F(LogDatei, RoundTripsTheCodePageAndReadsAnyLineEnd) {
  SchreibeDatei(pfad("log.txt"), QByteArray("Wann: x\r\nInfo: \xC4\x8A\nLF\rCR\r\n \r\n"));
  TLogListe log;
  ASSERT_TRUE(log.Laden(pfad("log.txt")));
  EXPECT_EQ(log.Zeilen(), (QStringList{"Wann: x", "Info: \u00c4\u0160", "LF", "CR", " "}));
  ASSERT_TRUE(log.Sichern(pfad("neu.txt")));
  EXPECT_EQ(LeseDatei(pfad("neu.txt")), QByteArray("Wann: x\r\nInfo: \xC4\x8A\r\nLF\r\nCR\r\n \r\n"));
  EXPECT_FALSE(log.Laden(pfad("fehlt.txt")));
  // A failed load keeps the lines already held.
  EXPECT_EQ(log.Anzahl(), 5);
}

TEST_F(LogDatei, AWriteProtectedLogIsLeftAsItWas) {
  SchreibeDatei(pfad("log.txt"), "alt\r\n");
  QFile::setPermissions(pfad("log.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TLogListe log;
  log.EintragOben({"neu"});
  EXPECT_FALSE(log.Sichern(pfad("log.txt")));
  EXPECT_EQ(LeseDatei(pfad("log.txt")), QByteArray("alt\r\n"));
  // Saving does not make a missing folder, unlike MaschinenLogAnhaengen below.
  EXPECT_FALSE(log.Sichern(pfad("fehlt/log.txt")));
}

TEST_F(LogDatei, TheMachineLogIsNamedByYearAndSettingsAndAppended) {
  const QString name = MaschinenLogDateiname(pfad("Logfile"), QDate(2025, 1, 1), "Fraese1.CNC");
  EXPECT_EQ(name, pfad("Logfile/2025-Fraese1.LOG"));
  ASSERT_TRUE(MaschinenLogAnhaengen(name, {"a", " "}));  // the folder is made
  ASSERT_TRUE(MaschinenLogAnhaengen(name, {"\u00dc"}));
  EXPECT_EQ(LeseDatei(name), QByteArray("a\r\n \r\n\xDC\r\n"));
}

// Compares the view after many random changes with the full text of the list. The fixed seed
// repeats the same sequence in each run, so a failing step number can be reproduced.
TEST(LogAnzeige, FollowsEveryKindOfChangeLikeAFreshView) {
  TLogListe log(30);  // a limit that bites now and then, cutting lines old and new
  QPlainTextEdit memo;
  TLogAnzeige anzeige(log, &memo);
  QRandomGenerator zufall(4711);
  int n = 0;
  auto zeilen = [&](int anzahl) {
    QStringList z;
    for (int i = 0; i < anzahl; ++i) z.append(QStringLiteral("Z%1").arg(++n));
    return z;
  };
  for (int schritt = 0; schritt < 400; ++schritt) {
    switch (zufall.bounded(6)) {
      case 0:
      case 1: log.EintragOben(zeilen(zufall.bounded(1, 6)), true); break;
      case 2: log.EintragOben(zeilen(zufall.bounded(1, 4)), false); break;
      case 3: log.ZeilenAnhaengen(zeilen(zufall.bounded(1, 4))); break;
      // Clearing is kept rare, about one step in 120, so that the list has time to reach its limit
      // of 30 lines.
      case 4: if (zufall.bounded(20) == 0) log.Leeren(); break;
      default: break;
    }
    // Refreshing in only about a third of the steps lets several changes pile up, which the view
    // must then catch up with in one go.
    if (zufall.bounded(3) == 0) {
      anzeige.Aktualisieren();
      ASSERT_EQ(memo.toPlainText(), log.Zeilen().join(u'\n')) << "Schritt " << schritt;
    }
  }
}

TEST(FehlerBefehle, SplitAtSemicolonsKeepingAnEmptyRest) {
  EXPECT_EQ(ZerlegeFehlerBefehle("a.bat;b.exe"), (QStringList{"a.bat", "b.exe"}));
  // A closing semicolon leaves an empty last command, while an empty setting gives no command at
  // all.
  EXPECT_EQ(ZerlegeFehlerBefehle("a.bat;"), (QStringList{"a.bat", ""}));
  EXPECT_EQ(ZerlegeFehlerBefehle(""), QStringList());
}

class FehlerBefehlDeutung : public MilloraTest {};

TEST_F(FehlerBefehlDeutung, StartsExecutablesOpensOtherFilesAndNeverUsesAShell) {
  SchreibeDatei(pfad("melde fehler.sh"), "#!/bin/sh\n");
  // The execute permission makes the difference: this file is started, while the text file without
  // it is opened.
  QFile::setPermissions(pfad("melde fehler.sh"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  SchreibeDatei(pfad("Fehler.txt"), "x");
  const FehlerBefehl skript = DeuteFehlerBefehl(pfad("melde fehler.sh"));  // blanks belong to the name
  EXPECT_EQ(skript.art, FehlerBefehl::Starten);
  EXPECT_EQ(skript.programm, pfad("melde fehler.sh"));
  EXPECT_TRUE(skript.argumente.isEmpty());
  const FehlerBefehl relativ = DeuteFehlerBefehl("Fehler.txt");  // below the program folder
  EXPECT_EQ(relativ.art, FehlerBefehl::Oeffnen);
  EXPECT_EQ(relativ.programm, pfad("Fehler.txt"));
  // Quotes keep a blank or semicolon inside one argument. The $( ) part is merely split at its
  // blanks and handed on as plain words, since no shell interprets it.
  const FehlerBefehl befehl = DeuteFehlerBefehl("notify-send \"Fehler; aus\" $(rm -rf x) ");
  EXPECT_EQ(befehl.art, FehlerBefehl::Starten);
  EXPECT_EQ(befehl.programm, "notify-send");
  EXPECT_EQ(befehl.argumente, (QStringList{"Fehler; aus", "$(rm", "-rf", "x)"}));
  EXPECT_EQ(DeuteFehlerBefehl("https://example.org/x").art, FehlerBefehl::Oeffnen);
  EXPECT_EQ(DeuteFehlerBefehl("  ").art, FehlerBefehl::Nichts);
}

} // namespace
