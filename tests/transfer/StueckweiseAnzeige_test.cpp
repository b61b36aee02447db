// The control window's filling in pieces, and how a running send holds it.
#include "transfer/StueckweiseAnzeige.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class StueckweiseAnzeigeTest : public ::testing::Test {
protected:
  void SetUp() override {
    QString zeile = QString(70, u'x') + u'\n';
    daten = zeile.repeated(20 * TStueckweiseAnzeige::kStueck / zeile.size());
    TStueckweiseAnzeige::Zeige(&ansicht, {{daten, {[](QStringView d) { return d.toString(); }, QStringLiteral("\n")}}});
  }
  qsizetype gezeigt() const { return ansicht.document()->characterCount(); }
  bool voll() const { return gezeigt() > daten.size(); }

  QPlainTextEdit ansicht;
  QString daten;
};

TEST_F(StueckweiseAnzeigeTest, AFastFillingGoesOnSlowlyWhileASendRunsAndNotAtAllWhileAKermitSendRuns) {
  ASSERT_LT(gezeigt(), 2 * TStueckweiseAnzeige::kStueck) << "the first piece shows at once";
  {
    const TStueckweiseAnzeige::Pause pause;
    const qsizetype vorher = gezeigt();
    QTest::qWait(3 * TStueckweiseAnzeige::kLangsamMs);
    EXPECT_EQ(gezeigt(), vorher);
  }
  {
    const TStueckweiseAnzeige::Langsam langsam;
    QTest::qWait(50);  // a turn due before the send began may still come
    const qsizetype vorher = gezeigt();
    QTest::qWait(4 * TStueckweiseAnzeige::kLangsamMs + 100);
    EXPECT_LE((gezeigt() - vorher) / TStueckweiseAnzeige::kStueck, 6);
    // It goes on, however late a busy machine runs the turns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gezeigt() - vorher >= TStueckweiseAnzeige::kStueck; }, 20000));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return voll(); }, 10000)) << "at full pace again once the send is over";
  EXPECT_TRUE(ansicht.toPlainText() == daten);
}

} // namespace
