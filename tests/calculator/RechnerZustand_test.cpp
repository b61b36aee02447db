/*
 * Drives the calculator's state machine by keys alone, without a window, and compares the texts it
 * shows. Lauf owns a RechnerZustand, counts its beeps and turns a blank-separated string into key
 * calls. The table covers arithmetic, errors and memory, each row on a fresh state. The later
 * cases keep one state over several steps, because they are about what an earlier result leaves
 * behind.
 */
#include "calculator/RechnerZustand.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the global
// namespace where QString lives.
void PrintTo(const QString& text, std::ostream* aus) { *aus << '"' << text.toStdString() << '"'; }

namespace {

using Taste = RechnerZustand::Taste;

struct Lauf {
  RechnerZustand rechner;
  int piepser = 0;

  // The callback captures this, so a copied Lauf would go on counting in the object it was copied
  // from.
  Lauf() { rechner.piep = [this] { ++piepser; }; }

  // Blank-separated keys; a number with an exponent is pasted, other tokens typed.
  void tippe(const QString& folge) {
    // Operators such as +, x and = are missing here on purpose: they are typed as characters,
    // while ÷ is pressed as a key.
    static const QHash<QString, Taste> namen = {
        {"÷", Taste::Geteilt}, {"Mod", Taste::Mod}, {"AC", Taste::AC}, {"C", Taste::C},
        {"MC", Taste::MC}, {"MR", Taste::MR}, {"M+", Taste::MPlus}, {"M-", Taste::MMinus},
        {"x²", Taste::Quadrat}, {"√", Taste::Wurzel}, {"±", Taste::Vorzeichen}, {"pi", Taste::Pi},
        {"<-", Taste::Ruecktaste}, {"%", Taste::Prozent}, {"1/x", Taste::Kehrwert},
        {"W12", Taste::Waehrung1Zu2}, {"W21", Taste::Waehrung2Zu1}};
    for (const QString& token : folge.split(u' ', Qt::SkipEmptyParts)) {
      // Named keys are looked up first. A token such as 1e19 is then pasted as a whole, and
      // whatever is left goes in character by character.
      if (namen.contains(token)) {
        rechner.taste(namen.value(token));
      } else if (token.contains(u'e')) {
        ASSERT_TRUE(rechner.einfuegen(token)) << qPrintable(token);
      } else {
        for (QChar c : token) ASSERT_TRUE(rechner.zeichen(c)) << qPrintable(token);
      }
    }
  }
};

}  // namespace

TEST(RechnerZustand, Tastenfolgen) {
  struct Fall {
    const char* folge;
    // A nonzero index n means n - 1 decimals: index 3 shows 19.56 and index 11 shows ten digits
    // after the point.
    int stellenIndex;  // 0 = Auto
    const char* anzeige;
    const char* puffer;
    const char* operation;
    int status;
  };
  // Mod cuts both operands to whole numbers: 7.9 Mod 2.5 is 7 Mod 2 = 1, and 7 Mod 0.5 divides by
  // 0 and gives Error. Its result takes the sign of the first operand, so -7 Mod 3 is -1. 1e19 is
  // beyond a signed 64-bit number, 9.2e18 still fits. For percent, 10 % of 200 gives 20 at once.
  const Fall faelle[] = {
      {"2 + 3 x", 0, "5", "5", "x  ", 2},
      {"2 + 3 x 4 =", 0, "20", "5", "=  ", 1},
      {"7 + = =", 0, "7", "7", "=  ", 1},
      {"9 =", 0, "9", "", "", 1},
      {"5 ÷ 0 =", 0, "Error", "5", "÷  ", 1},
      {"5 ÷ 0 = 3", 0, "3", "5", "÷  ", 1},
      {"200 + 10 %", 0, "20", "200", "=  ", 1},
      {"2 + 3 =", 1, " 5", "2", "=  ", 1},
      {"2 + 3 = 4", 0, "4", "2", "", 1},
      {"2 + 3 = x 4 =", 0, "20", "5", "=  ", 1},
      {"2 + - 3 =", 0, "-1", "2", "=  ", 1},
      {"7 ± Mod 3 =", 0, "-1", "-7", "=  ", 1},
      {"7.9 Mod 2.5 =", 0, "1", "7", "=  ", 1},
      {"7 Mod 0.5 =", 0, "Error", "7", "M  ", 1},
      {"1e19 Mod 3 =", 0, "Error", "1E19", "M  ", 1},
      {"9.2e18 Mod 7 =", 0, "5", "9.2E18", "=  ", 1},
      {"2 √", 0, "1.4142135623731", "", "", 1},
      {"1e200 x²", 0, "Error", "", "", 1},
      {"0 1/x", 0, "Error", "", "", 1},
      {"4 ± √", 0, "Error", "", "", 1},
      {"4 ± ±", 0, "4", "", "", 1},
      {"5 ÷ 0 = ±", 0, "Error", "5", "÷  ", 1},
      {"5 ÷ 0 = +", 0, "Error", "5", "+  ", 2},
      {"007.50", 0, "007.50", "", "", 1},
      {".", 0, ".", "", "", 1},
      {"123 <- <-", 0, "1", "", "", 1},
      {"2 + 3 AC", 0, "0", "", "", 1},
      {"2 + 3 C 4 =", 0, "6", "2", "=  ", 1},
      {"2 M+ M+ C 5 M- AC MR", 0, "-1", "", "", 1},
      {"pi", 0, "3.14159265358979", "", "", 1},
      {"1.95583 W12", 0, "1", "", "", 1},
      {"10 W21", 3, "19.56", "", "", 1},
      {"1 ÷ 3 =", 11, "0.3333333333", "1", "=  ", 1},
  };
  for (const Fall& f : faelle) {
    Lauf lauf;
    // As at window creation: decimals first, then the operands start empty.
    if (f.stellenIndex) {
      lauf.rechner.setzeStellenIndex(f.stellenIndex);
      lauf.tippe("AC");
    }
    lauf.tippe(QString::fromUtf8(f.folge));
    const RechnerZustand& r = lauf.rechner;
    SCOPED_TRACE(f.folge);
    EXPECT_EQ(r.anzeige(), QString::fromUtf8(f.anzeige));
    EXPECT_EQ(r.zwischenspeicher(), QString::fromUtf8(f.puffer));
    EXPECT_EQ(r.operation(), QString::fromUtf8(f.operation));
    EXPECT_EQ(r.eingabeStatus(), f.status);
    // An Error in the display makes no beep; beeps are for refused keys.
    EXPECT_EQ(lauf.piepser, 0);
  }
}

TEST(RechnerZustand, OperandenNachErgebnisUndFehler) {
  Lauf lauf;
  lauf.tippe("7 + = =");
  // The second = does not add again, so the operand is still 7.
  EXPECT_EQ(lauf.rechner.operand1(), QStringLiteral("7"));
  lauf.tippe("AC 5 ÷ 0 =");
  // After a division by zero the first operand is gone, but the divisor and the operator remain
  // readable.
  EXPECT_TRUE(lauf.rechner.operand1().isEmpty());
  EXPECT_EQ(lauf.rechner.operand2(), QStringLiteral("0"));
  EXPECT_EQ(lauf.rechner.rechenZeichen(), QChar(u'÷'));
}

TEST(RechnerZustand, PieptBeiZwanzigstemZeichenUndZweitemPunkt) {
  Lauf lauf;
  lauf.tippe("1234567890123456789");
  EXPECT_EQ(lauf.piepser, 0);
  lauf.tippe("0");
  EXPECT_EQ(lauf.piepser, 1);
  EXPECT_EQ(lauf.rechner.anzeige(), QStringLiteral("1234567890123456789"));
  lauf.tippe("+ 1.5 .");
  // The count runs on from the first beep, so the second decimal point adds one more.
  EXPECT_EQ(lauf.piepser, 2);
  EXPECT_EQ(lauf.rechner.operand2(), QStringLiteral("1.5"));

  // A 19-character result refuses digits until C ends it.
  Lauf lang;
  lang.tippe("1234567 ± x 1e-20 =");
  ASSERT_EQ(lang.rechner.anzeige(), QStringLiteral("-1.234567E-14"));
  lang.tippe("123456 x 1e300 =");
  EXPECT_EQ(lang.piepser, 0);
  Lauf voll;
  voll.tippe("1.23456789012345 ± ÷ 1e100 =");
  // This text has 22 characters, more than the 19 that can be typed. A digit after = normally
  // starts a new number, but here it beeps until C has emptied the display.
  ASSERT_EQ(voll.rechner.anzeige(), QStringLiteral("-1.23456789012345E-100"));
  voll.tippe("5");
  EXPECT_EQ(voll.piepser, 1);
  voll.tippe("C 5");
  EXPECT_EQ(voll.rechner.anzeige(), QStringLiteral("5"));
}

TEST(RechnerZustand, StellenwechselSchreibtAlleZahlenNeu) {
  Lauf lauf;
  lauf.tippe("2 M+ C 1 ÷ 8 =");
  lauf.rechner.setzeStellenIndex(3);  // 2 decimals
  EXPECT_EQ(lauf.rechner.anzeige(), QStringLiteral("0.13"));
  EXPECT_EQ(lauf.rechner.speicher(), QStringLiteral("2.00"));
  EXPECT_EQ(lauf.rechner.zwischenspeicher(), QStringLiteral("1.00"));
  // Going back to Auto does not bring back the digits lost in rounding: 1 ÷ 8 was 0.125 and stays
  // 0.13.
  lauf.rechner.setzeStellenIndex(0);
  EXPECT_EQ(lauf.rechner.anzeige(), QStringLiteral("0.13"));
  EXPECT_EQ(lauf.rechner.operand2(), QStringLiteral("0"));
  EXPECT_EQ(lauf.rechner.anzeigeStellen(), -1);
}

TEST(RechnerZustand, EinfuegenNurGanzeZahl) {
  Lauf lauf;
  lauf.tippe("2 +");
  EXPECT_FALSE(lauf.rechner.einfuegen(QStringLiteral("12abc")));
  // A refused paste must leave the display and the waiting operation as they were, since the next
  // paste continues the same sum.
  EXPECT_EQ(lauf.rechner.anzeige(), QStringLiteral("2"));
  EXPECT_TRUE(lauf.rechner.einfuegen(QStringLiteral(" 1.50E1\n")));
  // Surrounding white space is dropped and the number is rewritten, so 1.50E1 arrives as 15 and
  // the sum becomes 2 + 15 = 17.
  EXPECT_EQ(lauf.rechner.operand2(), QStringLiteral("15"));
  lauf.tippe("=");
  EXPECT_EQ(lauf.rechner.anzeige(), QStringLiteral("17"));
  EXPECT_FALSE(lauf.rechner.zeichen(u'q'));
}
