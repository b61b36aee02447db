/*
 * Checks the HURCO check digit along two paths: summed over the parsed node tree, where it can
 * also be written into the 255 block, and tested on the coded text of a file. Programs are read
 * from line lists into a tree, the digit is written there, and the tree is then turned back into a
 * coded file whose raw test must find the same number. The digit has to be written before the file
 * is coded, since the file carries whatever the tree holds. The rest covers the wrap of the sum,
 * trees without a usable header or digit line, placeholder nodes, and files cut short.
 */
#include "editor/HurcoPruefziffer.h"

#include "HurcoTestHilfen.h"
#include "editor/HurcoProgramm.h"

#include <gtest/gtest.h>

namespace {

// Reads the lines into a new tree that the caller owns. EXPECT is used because gtest's ASSERT
// macros need a void function, so after a failed read the test carries on with whatever tree there
// is.
std::unique_ptr<THurcoKnoten> baum(const QStringList& zeilen) {
  auto w = std::make_unique<THurcoKnoten>();
  EXPECT_TRUE(HurcoTextEinlesen(HurcoText(zeilen), *w).ok);
  return w;
}

// Reads the first line of the last root block, whatever its type, so it is the digit only when the
// program ends with its 255 block. That block must have a line.
QString ziffer(THurcoGriff w) { return w.letztesKind()->erstesKind()->daten(); }

} // namespace

// The sum wraps only once it exceeds 65536, and then by 65536: 65536 itself stays, 65537 becomes
// 1, and 65500 + 300 = 65800 becomes 264. A plain modulo would turn 65536 into 0.
TEST(HurcoPruefziffer, SumOf65536StaysAndOneMoreGivesOne) {
  std::int32_t s = 65535;
  HurcoSummeAddieren(s, 1);
  EXPECT_EQ(s, 65536);
  HurcoSummeAddieren(s, 1);
  EXPECT_EQ(s, 1);
  s = 65500;
  HurcoSummeAddieren(s, 300);
  EXPECT_EQ(s, 264);
}

// The second argument writes the digit, the third compares it with the stored one. A mismatch
// gives "-1" as the result, while the message still shows both numbers and does not count as an
// error.
TEST(HurcoPruefziffer, MinimalProgramHasDigit2088WrittenAndTested) {
  auto w = baum({"_ULTIMAX3_", "2", "255", "1"});
  THurcoPruefung p = PruefzifferTabelleHBerechen(*w, false, true);
  EXPECT_EQ(p.Status, HurcoPruefStatus::Abweichung);
  EXPECT_EQ(p.Ergebnis, "-1");
  EXPECT_EQ(ziffer(*w), "1");  // a test changes nothing
  const QString m = HurcoPruefMeldung(p).Text;
  EXPECT_TRUE(m.contains("\r\rBerechnet: 2088\rVorhandene: 1\r\r")) << m.toStdString();
  EXPECT_FALSE(HurcoPruefMeldung(p).Fehler);

  p = PruefzifferTabelleHBerechen(*w, true, false);
  EXPECT_EQ(p.Ergebnis, "2088");
  EXPECT_EQ(ziffer(*w), "2088");
  EXPECT_EQ(PruefzifferTabelleHBerechen(*w, false, true).Status, HurcoPruefStatus::Stimmt);
}

TEST(HurcoPruefziffer, TreeSumEqualsTheSumOverTheCodedFile) {
  // The tree sums sub-blocks after their owner's type line, the file in front of
  // it: both must give the same digit, and the written digit must pass the raw test.
  // Also with a line longer than a node keeps in place.
  QStringList lang = HurcoBeispielZeilen();
  // The sample must contain "X1.0", as indexOf would otherwise give -1. The replacement has 27
  // characters.
  lang[lang.indexOf("X1.0")] = "X-123.450 Y-456.780 Z-7.125";
  for (const QStringList& zeilen : {HurcoBeispielZeilen(), lang}) {
    auto w = baum(zeilen);
    const QString summe = PruefzifferTabelleHBerechen(*w, true, false).Ergebnis;
    EXPECT_EQ(summe, ziffer(*w));
    for (int form : {HurcoUebertragungsForm, HurcoDiskForm}) {
      const QString datei = HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(*w), form, 2, "\r\n");
      const THurcoPruefung p = PruefzifferPruefen(HurcoTabelle(), datei);
      EXPECT_EQ(p.Status, HurcoPruefStatus::Stimmt) << form;
      EXPECT_EQ(p.Berechnet, summe) << form;
    }
  }
}

TEST(HurcoPruefziffer, ALargeTreeAddedUpInPartsGivesTheDigitOfTheFile) {
  // Thousands of blocks, so that the tree is added up in parts; the sum wraps
  // many times. The first 255 block takes the digit, also when it stands in
  // a middle part and a later part holds another one.
  auto programm = [](int bloecke, int ziffernBlock) {
    // With ziffernBlock at -1 the loop adds no 255 block, and only the one appended at the end
    // remains.
    QStringList z{"_ULTIMAX3_"};
    for (int i = 0; i < bloecke; ++i) {
      if (i == ziffernBlock) z << "2" << "255" << "0";
      else z << "3" << QString::number(1 + i % 20) << QStringLiteral("X%1.5 Y-%2.25").arg(i).arg(i % 977) << "Z-1";
    }
    return z << "2" << "255" << "0";
  };
  for (int mitte : {-1, 3000}) {
    auto w = baum(programm(6000, mitte));
    const QString summe = PruefzifferTabelleHBerechen(*w, true, false).Ergebnis;
    // The header line is root child 0, so block i is child 1 + i: the middle digit block 3000 is
    // child 3001.
    const THurcoGriff block = mitte < 0 ? w->letztesKind() : w->kind(1 + mitte);
    EXPECT_EQ(block->erstesKind()->daten(), summe) << mitte;
    EXPECT_EQ(ziffer(*w), mitte < 0 ? summe : QStringLiteral("0"));
    const QString datei = HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(*w), HurcoUebertragungsForm, 2, "\r\n");
    const THurcoPruefung p = PruefzifferPruefen(HurcoTabelle(), datei);
    EXPECT_EQ(p.Status, HurcoPruefStatus::Stimmt) << mitte;
    EXPECT_EQ(p.Berechnet, summe) << mitte;
  }
}

// A wrong header or a missing 255 block is reported through the status, and the lines already in
// the tree keep their text.
TEST(HurcoPruefziffer, TreeErrorsAreReportedAndWriteNothing) {
  auto falsch = baum({"_ULTIMAX2_", "2", "255", "7"});
  THurcoPruefung p = PruefzifferTabelleHBerechen(*falsch, true, false);
  EXPECT_EQ(p.Status, HurcoPruefStatus::ErsterFalsch);
  EXPECT_EQ(p.Ergebnis, "0");
  EXPECT_EQ(ziffer(*falsch), "7");
  EXPECT_EQ(HurcoPruefMeldung(p).Text,
            "Fehler beim berechnen der HURCO Prüfziffer!\r\rDer erste Eintrag muss _ULTIMAX3_ sein!");

  auto ohne255 = baum({"_ULTIMAX3_", "2", "0", "A"});
  p = PruefzifferTabelleHBerechen(*ohne255, true, false);
  EXPECT_EQ(p.Status, HurcoPruefStatus::NichtGefunden);
  EXPECT_EQ(HurcoPruefMeldung(p).Text,
            "Fehler beim berechnen der HURCO Prüfziffer!\r\rPüfziffer in den Daten nicht gefunden!");
  EXPECT_EQ(ohne255->letztesKind()->erstesKind()->daten(), "A");

  // A 255 block without its line: no other node receives the digit.
  auto leer = baum({"_ULTIMAX3_", "1", "255", "", "2", "0", "B"});
  // The count of 1 leaves the 255 block childless, followed by a free line and the 0 block.
  // Writing must not run on into these, and testing then reports a mismatch, not a missing digit.
  PruefzifferTabelleHBerechen(*leer, true, false);
  EXPECT_EQ(leer->letztesKind()->erstesKind()->daten(), "B");
  EXPECT_EQ(PruefzifferTabelleHBerechen(*leer, false, true).Status, HurcoPruefStatus::Abweichung);
}

// The digit must stay the same after placeholders are added. The second calculation also runs with
// the first digit already in place of "0", so the stored digit itself must not enter the sum.
TEST(HurcoPruefziffer, PlaceholderNodesAreLeftOut) {
  auto w = baum({"_ULTIMAX3_", "2", "0", "A", "2", "255", "0"});
  const QString ohne = PruefzifferTabelleHBerechen(*w, true, false).Ergebnis;
  auto platz = std::make_unique<THurcoKnoten>();
  platz->setzeDaten(kZeileNichtVorhanden);
  platz->setzePlatzhalter(true);
  platz->setzeIstSatz(HurcoBlock);
  // This child is not marked as a placeholder itself; it stands under one that is.
  platz->anhaengen(std::make_unique<THurcoKnoten>());
  w->einfuegen(1, std::move(platz));
  auto zeile = std::make_unique<THurcoKnoten>();
  zeile->setzeDaten(kZeileNichtVorhanden);
  zeile->setzePlatzhalter(true);
  // The placeholder block inserted at row 1 has moved the 0 block to row 2, so this line joins
  // real data.
  w->kind(2)->anhaengen(std::move(zeile));
  EXPECT_EQ(PruefzifferTabelleHBerechen(*w, true, false).Ergebnis, ohne);
}

// Only the two coded forms are tested; empty input, plain HURCO text and other programs all give
// NichtGeprueft, even where a 255 block is present.
TEST(HurcoPruefziffer, RawDataOfOtherFormsIsNotTested) {
  EXPECT_EQ(PruefzifferPruefen(HurcoTabelle(), "").Status, HurcoPruefStatus::NichtGeprueft);
  EXPECT_EQ(PruefzifferPruefen(HurcoTabelle(), HurcoText({"_ULTIMAX3_", "2", "255", "1"})).Status,
            HurcoPruefStatus::NichtGeprueft);
  EXPECT_EQ(PruefzifferPruefen(HurcoTabelle(), "G0 X1").Status, HurcoPruefStatus::NichtGeprueft);
}

TEST(HurcoPruefziffer, TruncatedRawDataGiveTheMessagesAndNeverReadBeyondTheEnd) {
  auto w = baum(HurcoBeispielZeilen());
  PruefzifferTabelleHBerechen(*w, true, false);
  for (int form : {HurcoUebertragungsForm, HurcoDiskForm}) {
    const QString voll = HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(*w), form, 2, "\r\n");
    // Length up to the end of the pattern in front of the digit, which closes the file. The
    // transfer form takes two characters for each one of the digit, the disk form one, so a
    // four-figure digit takes 8 or 4.
    const qsizetype muster = voll.size() - ziffer(*w).size() * (form == HurcoUebertragungsForm ? 2 : 1);
    for (qsizetype n = 16; n <= voll.size(); ++n) {  // from the whole coded header on
      const THurcoPruefung p = PruefzifferPruefen(HurcoTabelle(), voll.left(n));
      // Cut before the pattern is complete, nothing is found; cut within the digit, the shortened
      // number differs; only the full length matches.
      if (n < muster) {
        EXPECT_EQ(p.Status, HurcoPruefStatus::NichtGefunden) << form << " " << n;
      } else if (n < voll.size()) {
        EXPECT_EQ(p.Status, HurcoPruefStatus::Abweichung) << form << " " << n;
      } else {
        EXPECT_EQ(p.Status, HurcoPruefStatus::Stimmt) << form;
      }
    }
    // Directly behind the pattern nothing is left: an empty stored digit.
    EXPECT_EQ(PruefzifferPruefen(HurcoTabelle(), voll.left(muster)).Vorhanden, "");
  }
  // Odd length: a single code character before the pattern still gives a result.
  QString ungerade = HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(*w), HurcoUebertragungsForm, 2, "\r\n");
  // The extra character shifts the pairs behind it by one, yet the pattern must still be found, so
  // the outcome is a mismatch and not NichtGefunden.
  ungerade.insert(20, u'5');
  EXPECT_EQ(PruefzifferPruefen(HurcoTabelle(), ungerade).Status, HurcoPruefStatus::Abweichung);
}
