/*
 * Checks free helper functions one by one: the nested wait cursor, text and number conversions,
 * check digit, calendar week, picture rotation, palettes and waiting. The cursor depth is global
 * state, so the calls that switch it have to balance; the conversions are compared with fixed
 * values, the calendar week also with an outside program.
 */
#include "common/Mil_VAR.h"
#include "support/TestHelpers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QImage>

TEST(Sanduhr, NestsAndRestoresTheCursorOnlyAtTheOuterLevel) {
  ASSERT_EQ(SanduhrTiefe(), 0);
  SetzeSanduhr(true);
  SetzeSanduhr(true);
  SetzeSanduhr(false);
  // Two calls on and one off leave a depth of 1, so the cursor must still be there.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  SetzeSanduhr(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  SetzeSanduhr(false);  // unpaired: changes nothing
  EXPECT_EQ(SanduhrTiefe(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TextZuGanzzahl, ReadsIntegersHexAndRoundsDecimalsToEven) {
  struct Fall { const char* text; int wert; };
  // The point is the decimal sign, so "12,7" is unreadable and gives 0, as other unreadable text
  // does. Halves go to the even neighbour: 12.5 to 12, 13.5 to 14.
  const Fall faelle[] = {{"12,7", 0}, {"12.5", 12}, {"13.5", 14}, {"$1F", 31}, {"", 0},
                         {"-4", -4}, {"1e3", 1000}, {"abc", 0}};
  for (const Fall& f : faelle) EXPECT_EQ(TextZuGanzzahl(f.text), f.wert) << f.text;
  EXPECT_THROW(TextZuGanzzahl("3e10"), std::out_of_range);
}

TEST(Umrechnungen, SmallConversionsKeepTheirContracts) {
  EXPECT_EQ(WandleMillisekundenInSekundenText(5), QStringLiteral("0.005"));
  EXPECT_EQ(WandleMillisekundenInSekundenText(1234), QStringLiteral("1.234"));
  EXPECT_EQ(WandleMillisekundenInSekundenText(4294967295u), QStringLiteral("4294967.295"));
  EXPECT_TRUE(AlleZeichenEnthalten("G1X", "XYZG"));
  EXPECT_FALSE(AlleZeichenEnthalten("", "XYZG"));
  EXPECT_FALSE(AlleZeichenEnthalten("GA", "XYZG"));
  EXPECT_TRUE(NurLeerzeichen(QString("  ") + QChar(0)));
  EXPECT_TRUE(NurLeerzeichen(QString(300, u' ')));
  EXPECT_FALSE(NurLeerzeichen(" x"));
  EXPECT_EQ(WandleSZZeichen(138), 352);
  EXPECT_EQ(WandleSZZeichen(65), 65);
  EXPECT_EQ(ZeichenZuAnsiByte(QChar(0x20AC)), 0x80);
  const QString mehrzeilig = "a\r\nb";
  // CR and LF become one character each, 209 and 208, which is why the encoded break below turns
  // into two blanks.
  EXPECT_EQ(ZeilenumbruchKodieren(mehrzeilig), QString("a") + QChar(209) + QChar(208) + "b");
  EXPECT_EQ(ZeilenumbruchDekodieren(ZeilenumbruchKodieren(mehrzeilig)), mehrzeilig);
  EXPECT_EQ(WandleZeilenumbruecheInLeerzeichen(ZeilenumbruchKodieren(mehrzeilig) + "\n"), QStringLiteral("a  b "));
  // PosAbOffset returns a zero-based index and -1 for a miss; PosNachOffset counts from 1 and
  // returns 0, so the same hit is 4 here and 5 there.
  EXPECT_EQ(PosAbOffset("b", QString("abcab"), 2), 4);
  EXPECT_EQ(PosAbOffset("b", QString("a") + QChar(0) + "b", 0), -1);  // stops at #0
  EXPECT_EQ(PosNachOffset("b", "abcab", 2), 5);
  EXPECT_EQ(PosNachOffset("x", "abcab", 0), 0);
  EXPECT_EQ(ExpandiereTabs("a\tb", 4, u' '), QStringLiteral("a   b"));
  // A tab fills up to the next multiple of the width. After four characters the column is already
  // on a stop, so a full four blanks follow.
  EXPECT_EQ(ExpandiereTabs("abcd\tb", 4, u' '), QStringLiteral("abcd    b"));
  EXPECT_EQ(ExpandiereTabs("a\tb", 3, u'.'), QStringLiteral("a..b"));
  // The point separates both thousands and decimals, and the exact half .25 rounds up to .3.
  EXPECT_EQ(ZahlMitTausendern(1234567.25, 1), QStringLiteral("1.234.567.3"));
}

TEST(EANPruefziffer, ChecksTheLastDigit) {
  QString p;
  EXPECT_TRUE(EANPruefziffer("4006381333931", p));
  EXPECT_EQ(p, QStringLiteral("1"));
  // A wrong last digit still yields the correct one in p; input with a non-digit empties p.
  EXPECT_FALSE(EANPruefziffer("4006381333932", p));
  EXPECT_EQ(p, QStringLiteral("1"));
  EXPECT_TRUE(EANPruefziffer("0", p));
  EXPECT_FALSE(EANPruefziffer("40063x1333931", p));
  EXPECT_TRUE(p.isEmpty());
  EXPECT_FALSE(EANPruefziffer("", p));
}

TEST(GebeKalenderwoche, EqualsGnuDateForEveryDayFrom2000To2040) {
  QByteArray eingabe;
  QStringList texte;
  for (QDate d(2000, 1, 1); d <= QDate(2040, 12, 31); d = d.addDays(1)) {
    eingabe += d.toString("yyyy-MM-dd").toLatin1() + '\n';
    texte.append(d.toString("dd.MM.yyyy"));
  }
  // date reads one day per line and prints the two-digit ISO year and week. The output ends in a
  // newline, so split may yield one extra empty item.
  const QList<QByteArray> gnu = FuehreAus("date", {"-f", "-", "+%g/%V"}, eingabe).split('\n');
  ASSERT_GE(gnu.size(), texte.size());
  int abweichungen = 0;
  for (int i = 0; i < texte.size(); ++i)
    if (GebeKalenderwoche(texte[i]) != QString::fromLatin1(gnu[i])) ++abweichungen;
  EXPECT_EQ(abweichungen, 0);
  EXPECT_EQ(GebeKalenderwoche("01.01.2021"), QStringLiteral("20/53"));
  EXPECT_THROW(GebeKalenderwoche("32.01.2021"), std::invalid_argument);
}

TEST(SetzeDrehung, TurnsByQuartersAroundThePictureSize) {
  QImage bild(4, 2, QImage::Format_RGB32);
  QPainter p(&bild);
  SetzeDrehung(p, 4, 2, 90);
  EXPECT_EQ(p.worldTransform().map(QPointF(0, 0)), QPointF(4, 0));
  EXPECT_NEAR(p.worldTransform().map(QPointF(1, 0)).y(), 1.0, 1e-6);
  // The second call replaces the first rotation. Added to the 90 degrees, it would send the origin
  // to (2, 4).
  SetzeDrehung(p, 4, 2, 180);
  EXPECT_EQ(p.worldTransform().map(QPointF(0, 0)), QPointF(4, 2));
}

TEST(Paletten, HoldTheColourCubeGreysAndBlackWhite) {
  const auto& p = Palette256();
  ASSERT_EQ(p.size(), 256);
  // Colour cube index: 36 * red + 6 * green + blue, with levels 0 to 5 in steps of 51. Index 181
  // is therefore red 5, blue 1.
  EXPECT_EQ(p[36 * 5 + 6 * 0 + 1], qRgb(255, 0, 51));
  EXPECT_EQ(p[216], qRgb(10, 10, 10));
  EXPECT_EQ(p[239], qRgb(240, 240, 240));
  EXPECT_EQ(p[255], qRgb(255, 255, 255));
  EXPECT_EQ(PaletteSchwarzWeiss(), (QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
}

TEST(Warten, WaitsOnTheProgramClockWhileProcessingEvents) {
  TestUhr u;
  const qint64 start = GebeTickCount();
  WarteMitNachrichten(50);
  EXPECT_GE(GebeTickCount() - start, 50);
  EXPECT_LE(GebeTickCount() - start, 52);
  WarteGenau(0);
}
