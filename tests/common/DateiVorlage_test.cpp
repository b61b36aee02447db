/*
 * Checks how file name templates are expanded and how pattern replacement picks its matches. Table
 * rows hand a template, a file name and the check switch to ErweitereDateinamenVorlage and compare
 * the whole resulting text. The date and week placeholders are read while a TestUhr sets the time,
 * so their results are fixed. PlatzhalterErsetzen, the search and replace with one wildcard, gets
 * its own table for match order, wildcard position and empty input.
 */
#include "common/DateiVorlage.h"
#include "support/TestHelpers.h"

namespace {
struct VorlageFall {
  const char* name;
  const char* vorlage;
  const char* dateiname;
  // Third argument of the call. The same folder template with the name 123 gives 01\123.H when
  // this is false and the text Fehler_Dateiname_Aufbau when it is true.
  bool pruefen;
  const char* erwartet;
};
} // namespace

TEST(ErweitereDateinamenVorlage, ExpandsEachPlaceholderKind) {
  // Copy positions count from 1, so 2,3 on ABCDEF takes BCD. REPLACE works on text that is already
  // expanded: axb first becomes AXB, and only then does the capital X match and give AYB.
  const VorlageFall faelle[] = {
      {"empty template", "", "O1", false, "O1"},
      {"plain name placeholder", "(%DATEINAME%)", "O1234", true, "O1234"},
      {"no placeholder", "Programm.NC", "O1", false, "Programm.NC"},
      {"folder of short name", "(%ORDNER4in2%)\\(%DATEINAME%).H", "123", false, "01\\123.H"},
      {"folder part fails the check", "(%ORDNER4in2%)\\(%DATEINAME%).H", "123", true, "Fehler_Dateiname_Aufbau"},
      {"folder of long name", "(%ORDNER4in2%)", "4711", false, "47"},
      {"upper and lower case", "(%LOWERCASE-DATEINAME%)_(%UPPERCASE-DATEINAME%)", "AbC", true, "abc_ABC"},
      {"every occurrence", "(%DATEINAME%)-(%DATEINAME%)", "P", true, "P-P"},
      {"copy by position", "(%COPY-DATEINAME,2,3%)", "ABCDEF", false, "BCD"},
      {"copy length 0 takes the rest", "(%COPY-DATEINAME,5,0%)", "ABCDEF", false, "EF"},
      {"copy beyond the end", "(%COPY-DATEINAME,9,2%)", "ABCDEF", false, "?"},
      {"copy after a text", "(%COPY-DATEINAME,\"_\",\"\"%)", "ABC_123", false, "123"},
      {"copy between texts, any case", "(%COPY-DATEINAME,\"b\",\"E\"%)", "aBcdEf", false, "cd"},
      {"copy after a missing text", "(%COPY-DATEINAME,\"X\",2%)", "ABCD", false, "AB"},
      {"copy without end stays", "(%COPY-DATEINAME,2", "ABCD", false, "(%COPY-DATEINAME,2"},
      {"replace after upper case", "(%UPPERCASE-DATEINAME%)(%REPLACE,X,Y%)", "axb", false, "AYB"},
      {"replace with a wildcard", "(%DATEINAME%)(%REPLACE,((%??%)),%)", "N1(AB)G0", false, "N1G0"},
      {"name that recreates its placeholder", "A(%DATEINAME%)", "(%DATEINAME%)", false, "(%DATEINAME%)"},
  };
  for (const VorlageFall& f : faelle)
    EXPECT_EQ(ErweitereDateinamenVorlage(QString::fromUtf8(f.vorlage), QString::fromUtf8(f.dateiname), f.pruefen),
              QString::fromUtf8(f.erwartet))
        << f.name;
}

TEST(ErweitereDateinamenVorlage, DateAndWeekComeFromTheProgramClock) {
  TestUhr zeit;  // 02.03.2026 08:00 + 1000 s: Monday of ISO week 10
  EXPECT_EQ(ErweitereDateinamenVorlage("P(%DATUM-yyyymmdd-hhnnss%).NC", "X", true),
            QStringLiteral("P-20260302-081640.NC"));
  EXPECT_EQ(ErweitereDateinamenVorlage("KW(%KW%)_(%DATEINAME%)", "X", true), QStringLiteral("KW10_X"));
  zeit.vor(qint64(6) * 24 * 3600 * 1000);  // Sunday, still week 10
  EXPECT_EQ(ErweitereDateinamenVorlage("(%KW%)", "X", false), QStringLiteral("10"));
  // One more day reaches Monday 9 March, and ISO weeks change on Monday, so 10 becomes 11.
  zeit.vor(qint64(24) * 3600 * 1000);
  EXPECT_EQ(ErweitereDateinamenVorlage("(%KW%)", "X", false), QStringLiteral("11"));
}

TEST(ErweitereDateinamenVorlage, KeepsAtMostAThousandCharactersBehindAPlaceholder) {
  // Of these 1500 characters 1000 survive; the expanded name is not counted, so the result has
  // 1001.
  const QString rest(1500, u'x');
  EXPECT_EQ(ErweitereDateinamenVorlage("(%DATEINAME%)" + rest, "N", false), "N" + rest.left(1000));
}

TEST(PlatzhalterErsetzen, ReplacesLeftmostMatchesWithoutOverlap) {
  struct Fall {
    const char* name;
    QString quelle, muster, ersatz, erwartet;
  };
  const Fall faelle[] = {
      {"bracket comment removed", "N10 (ABC) G0", "((%??%))", "", "N10  G0"},
      {"failed start is retried", "aab", "ab", "X", "aX"},
      {"longer failed start", "AAAB", "AAB", "X", "AX"},
      {"every match", "ab ab", "ab", "X", "X X"},
      {"leading wildcard dropped", "xENDyEND", "(%??%)END", "-", "x-y-"},
      {"trailing wildcard matches the prefix only", "ABxAB", "AB(%??%)", "_", "_x_"},
      {"suffix sought after the prefix", "N1 N2 X", "N(%??%)N", "#", "#2 X"},
      {"match across line ends", "G0 N10 X5\r\nY1\r\nN20\r\n", "N(%??%)\r\n", "", "G0 Y1\r\n"},
      {"suffix never comes", "(a) (b", "((%??%))", "X", "X (b"},
      {"second wildcard is literal", "A(%??%)B AB", "(%??%)A(%??%)", "-", "-B AB"},
      {"prefix absent", "G1 X1", "Z", "Y", "G1 X1"},
      {"only the wildcard", "G1", "(%??%)", "Y", "G1"},
      {"empty pattern", "G1", "", "Y", "G1"},
      {"empty text", "", "G", "Y", ""},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(PlatzhalterErsetzen(f.quelle, f.muster, f.ersatz), f.erwartet) << f.name;
}
