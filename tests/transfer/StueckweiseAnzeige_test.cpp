// The control window's filling in pieces, and how a running send holds it.
#include "transfer/StueckweiseAnzeige.h"

#include "platform/Cp1252.h"
#include "transfer/KontrollText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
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

TEST(StueckweiseAnzeige, BinaryDataFillInWholeLinesSoThatNoLineIsLaidOutAgainForEveryPiece) {
  // Random bytes as the control window shows them: a line break only at CR
  // LF, so lines run to tens and hundreds of kilobytes, far past a piece.
  QByteArray bytes(kKontrollAnzeigeMax, Qt::Uninitialized);
  quint64 x = 88172645463325252ull;
  for (char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = char(x >> 24);
  }
  const QString daten = cp1252::decode(bytes);
  const QString z = QStringLiteral("\r\n");
  QPlainTextEdit ansicht;
  ansicht.resize(800, 600);
  ansicht.show();
  // Text added to a line already there lays that line out whole again.
  int stuecke = 0;
  QStringList angefuegt;
  QObject::connect(ansicht.document(), &QTextDocument::contentsChange, &ansicht, [&](int von, int, int hinzu) {
    ++stuecke;
    const QTextBlock b = ansicht.document()->findBlock(von);
    if (hinzu > 0 && von > 0 && von != b.position())
      angefuegt << QStringLiteral("%1 characters at column %2").arg(hinzu).arg(von - b.position());
  });
  TStueckweiseAnzeige::Zeige(&ansicht, {{daten, KontrollFormOriginal(u'$', daten, z)}});
  QString erwartet = KontrollTextOriginal(u'$', daten, z);
  erwartet.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ansicht.document()->characterCount() > erwartet.size(); }, 60000));
  EXPECT_GT(stuecke, 3);
  EXPECT_TRUE(angefuegt.isEmpty()) << angefuegt.join(u'\n').toStdString();
  // The raw text: toPlainText would turn the no-break spaces of the data into blanks.
  EXPECT_TRUE(ansicht.document()->toRawText() == erwartet.replace(u'\n', QChar::ParagraphSeparator));
}

} // namespace
