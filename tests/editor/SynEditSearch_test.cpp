/*
 * Runs the plain, wildcard and regular expression engines through their common base class and
 * compares the matches as "start:length" texts. An engine takes options and a pattern, then
 * searches a line either in one go or in pieces of limited size. Expression errors surface during
 * the search as an exception whose code selects a German message; the last tests check those texts
 * and the mapping from Qt's own errors.
 */
#include "editor/SynEditSearch.h"
#include "editor/SynRegExpr.h"

#include <gtest/gtest.h>

namespace {

// "start:length" of every match, 1-based as the engines report them.
QStringList Treffer(TSynEditSearchCustom& e, const QString& muster, const QString& text, TSynSearchOptions o = {}) {
  // Options are set on every call, so an engine used several times in a test keeps none from the
  // call before.
  e.SetOptions(o);
  e.SetPattern(muster);
  QStringList l;
  const int n = e.FindAll(text);
  for (int i = 0; i < n; ++i) l << QStringLiteral("%1:%2").arg(e.Results(i)).arg(e.Lengths(i));
  return l;
}

} // namespace

TEST(Suche, PlainEngineFindsEveryOccurrenceIgnoringCaseUnlessAsked) {
  TSynEditSearch e;
  EXPECT_EQ(Treffer(e, "G0", "G0 X1 g01"), QStringList({"1:2", "7:2"}));
  EXPECT_EQ(Treffer(e, "G0", "G0 X1 g01", ssoMatchCase), QStringList({"1:2"}));
  EXPECT_EQ(Treffer(e, "G0", "G0 X1 G01 XG0", ssoWholeWord), QStringList({"1:2"}));
  // The search goes on after the end of a match, so position 2 is not reported.
  EXPECT_EQ(Treffer(e, "aa", "aaaa"), QStringList({"1:2", "3:2"}));
  EXPECT_TRUE(Treffer(e, "", "abc").isEmpty());
}

TEST(Suche, WildcardsStandForRunsAndSingleCharactersOnly) {
  TSynEditWildcardSearch e;
  // The question mark stands for exactly one character, and a blank will do: the first match is
  // "G0" plus the blank after it.
  EXPECT_EQ(Treffer(e, "G0?", "G0 G01 G02"), QStringList({"1:3", "4:3", "8:3"}));
  EXPECT_EQ(Treffer(e, "X*5", "X1.5 Y2"), QStringList({"1:4"}));
  // Other characters are searched as typed: a comment start is no group.
  EXPECT_EQ(Treffer(e, "(Bem*)", "N10 (Bemerkung)"), QStringList({"5:11"}));
  // The dot is literal, so "105" is no match.
  EXPECT_EQ(Treffer(e, "1.5", "X105 X1.5"), QStringList({"7:3"}));
}

TEST(Suche, RegularExpressionEngineFindsMatchesAndSubstitutesGroups) {
  TSynEditRegexSearch e;
  EXPECT_EQ(Treffer(e, "G0[12]", "G00 G01 g02"), QStringList({"5:3", "9:3"}));
  EXPECT_EQ(Treffer(e, "X*", "aXb"), QStringList({"2:1"}));  // empty matches highlight nothing
  e.SetPattern("X(\\d+)");
  EXPECT_EQ(e.Replace("X12", "Y$1"), "Y12");
  // Braces end the group number, so the 0 after them is text and not part of group 10; the
  // backslash makes the second dollar sign literal. Y, 12, 0 and $1 give "Y120$1".
  EXPECT_EQ(e.Replace("X12", "Y${1}0\\$1"), "Y120$1");
}

// A long line is searched a piece at a time; the pieces together are the
// matches of one search, also where a piece ends at a skipped word or an empty match.
TEST(Suche, PiecesFindWhatOneSearchFinds) {
  TSynEditSearch klar;
  TSynEditRegexSearch regulaer;
  TSynEditWildcardSearch wild;
  const QString text = QStringLiteral("G0 XG0 g0 G01 G0\u00c4G0 aaaa");
  struct Fall {
    TSynEditSearchCustom* engine;
    const char* muster;
    TSynSearchOptions optionen;
  } faelle[] = {
      {&klar, "G0", {}}, {&klar, "G0", ssoWholeWord}, {&klar, "aa", ssoMatchCase},
      {&regulaer, "G0\\d?", {}}, {&regulaer, "\\b", {}}, {&regulaer, "a*", {}}, {&wild, "G?", ssoWholeWord},
  };
  for (const Fall& f : faelle) {
    // Empty matches are normally dropped. They are kept here because "\b" yields nothing else, and
    // a search that stands still on them would never end.
    f.engine->LeereTreffer = true;
    const QStringList ganz = Treffer(*f.engine, f.muster, text, f.optionen);
    for (int stueck : {1, 2, 3}) {
      QStringList stuecke;
      f.engine->Beginne(text);
      // Each call replaces the results, with indexes from 0 again but positions counted in the
      // whole text. They must be read after the last call too, which returns false but may still
      // have found something.
      for (bool mehr = true; mehr;) {
        mehr = f.engine->Weiter(stueck);
        EXPECT_LE(f.engine->ResultCount(), stueck);
        for (int i = 0; i < f.engine->ResultCount(); ++i)
          stuecke << QStringLiteral("%1:%2").arg(f.engine->Results(i)).arg(f.engine->Lengths(i));
      }
      EXPECT_EQ(stuecke, ganz) << f.muster << " in pieces of " << stueck;
    }
    f.engine->LeereTreffer = false;
  }
}

TEST(Suche, InvalidExpressionRaisesTheGermanMessageWithPosition) {
  TSynEditRegexSearch e;
  // Setting a broken pattern does not raise yet; the error comes with the first search.
  e.SetPattern("[");
  try {
    e.FindAll("abc");
    FAIL();
  } catch (const ERegExpr& f) {
    EXPECT_EQ(f.ErrorCode, 113);
    EXPECT_EQ(f.Message(), "Reguläre Ausdrücke: nicht vergleichlich [] (pos 1)");
  }
}

TEST(RegExprMeldungen, GiveTheTextOfEachCodeAndThePositionForCompileErrors) {
  // The position appears only for compile errors: 102 shows its 7, while 1005 ignores the 3 it was
  // given.
  EXPECT_EQ(ERegExpr(102, 7).Message(), "Reguläre Ausdrücke: Zu viele () (pos 7)");
  EXPECT_EQ(ERegExpr(1005, 3).Message(), "Reguläre Ausdrücke: Kein Eingang String angegeben");
  EXPECT_EQ(ErrorMsg(103), "Reguläre Ausdrücke:  nicht vergleichlich ()");
  EXPECT_EQ(ErrorMsg(116), "Reguläre Ausdrücke: Nachgestelltes \\");
  EXPECT_EQ(ErrorMsg(2000), "Reguläre Ausdrücke: Ungeeigneten p-Code importiert");
  for (int code : {117, -1, 1, 129, 1009, 1016, 1999})
    EXPECT_EQ(ErrorMsg(code), "Reguläre Ausdrücke: Unbekannter Fehler") << code;
}

// An error with no counterpart gives -1, for which ErrorMsg has the "unknown error" text; a valid
// expression gives 0.
TEST(RegExprMeldungen, MapTheEnginesCompileErrorsToTheNearestCode) {
  const std::pair<const char*, int> faelle[] = {
      {"[", 113}, {"(a", 103}, {"a)", 104}, {"*a", 115}, {"a\\", 116}, {"a{3,1}", 124},
      {"[z-a]", 109}, {"(?#x", 125}, {"(?<", -1}, {"\\x{zz}", 108}, {"\\x{110000}", 112},
  };
  for (const auto& [muster, code] : faelle) {
    const QRegularExpression r(QString::fromLatin1(muster));
    EXPECT_EQ(RegExprFehlerCode(r), code) << muster << ": " << r.errorString().toStdString();
  }
  EXPECT_EQ(RegExprFehlerCode(QRegularExpression("G0.")), 0);
}
