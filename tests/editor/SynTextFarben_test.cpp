#include "editor/SynCNCScanner.h"
#include "editor/SynTextFarben.h"
#include "support/MalZaehler.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <QtGui/private/qtextdocument_p.h>

#include <gtest/gtest.h>

namespace {
// Whether the line has a layout, without making one as QTextBlock::layout() would.
bool HatLayout(const QTextBlock& b) {
  return QTextDocumentPrivate::get(b.document())->blockMap().fragment(uint(b.fragmentIndex()))->layout != nullptr;
}
int ZeilenMitLayout(const QTextDocument* d) {
  int n = 0;
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) n += HatLayout(b);
  return n;
}
} // namespace

// Once the visible lines are coloured the view rests: colouring a line again
// on every paint asked for the next paint, and the window painted without end.
TEST(SynTextFarben, ColouredLinesShowOnceAndTheViewThenRests) {
  TSynCNCScanner scanner;
  scanner.AddKeyWord("g", clNone, clRed, 0);
  QPlainTextEdit ansicht;
  ansicht.resize(400, 300);
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("N%1 G01 X12.5 (TEXT)\n").arg(i);
  ansicht.setPlainText(text);
  new TSynTextFarben(scanner, &ansicht);
  MalZaehler zaehler;
  ansicht.viewport()->installEventFilter(&zaehler);
  ansicht.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ansicht));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const QTextBlock erste = ansicht.document()->firstBlock();
  EXPECT_FALSE(erste.layout()->formats().isEmpty()) << "the first line is not coloured";
  EXPECT_TRUE(ansicht.document()->lastBlock().previous().layout()->formats().isEmpty())
      << "a line out of sight was coloured";

  zaehler.anzahl = 0;
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(zaehler.anzahl, 0);

  // A changed line is coloured again when it is shown.
  QTextCursor c(ansicht.document()->firstBlock());
  c.movePosition(QTextCursor::EndOfBlock);
  c.insertText(QStringLiteral(" G02"));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const QList<QTextLayout::FormatRange> f = ansicht.document()->firstBlock().layout()->formats();
  ASSERT_FALSE(f.isEmpty());
  EXPECT_EQ(f.back().start + f.back().length, ansicht.document()->firstBlock().text().size())
      << "the new G is not coloured";
  zaehler.anzahl = 0;
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(zaehler.anzahl, 0);

  // Scrolled to the middle: the lines now in view are coloured, the last
  // line stays as it was, and the view rests again.
  ansicht.verticalScrollBar()->setValue(100);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const QTextBlock mitte = ansicht.document()->findBlockByNumber(100);
  EXPECT_FALSE(mitte.layout()->formats().isEmpty()) << "the first line in view is not coloured";
  EXPECT_FALSE(mitte.next().next().layout()->formats().isEmpty());
  EXPECT_TRUE(ansicht.document()->lastBlock().previous().layout()->formats().isEmpty());
  zaehler.anzahl = 0;
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(zaehler.anzahl, 0);
}

// A line added in view is coloured as it comes, before the window lays it
// out: coloured at the next paint instead, a long line of binary data was
// laid out twice, plain and coloured, and held the window twice as long.
TEST(SynTextFarben, ALineAddedInViewIsColouredBeforeItIsLaidOut) {
  TSynCNCScanner scanner;
  scanner.AddKeyWord("g", clNone, clRed, 0);
  QPlainTextEdit ansicht;
  ansicht.resize(400, 300);
  new TSynTextFarben(scanner, &ansicht);
  ansicht.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ansicht));
  QTextCursor c(ansicht.document());
  c.insertText(QStringLiteral("N1 G01 X1\n"));
  const QTextBlock neu = ansicht.document()->firstBlock();
  EXPECT_FALSE(neu.layout()->formats().isEmpty()) << "the new line in view is not coloured";
  // Far below the view a line stays plain until it is shown.
  QString viele;
  for (int i = 0; i < 500; ++i) viele += QStringLiteral("N%1 G01 X12.5\n").arg(i);
  c.movePosition(QTextCursor::End);
  c.insertText(viele);
  EXPECT_TRUE(ansicht.document()->lastBlock().previous().layout()->formats().isEmpty());
}

// Lines out of sight get no layout of their own, neither when they come nor
// when the colouring starts on a filled view: a syntax highlighter made one
// for every line, a few hundred bytes each, 12 MB for the control window's
// megabyte. Taken away, the colouring leaves the coloured lines plain.
TEST(SynTextFarben, LinesOutOfSightGetNoLayoutAndRemovedTheColouringLeavesThemPlain) {
  TSynCNCScanner scanner;
  scanner.AddKeyWord("g", clNone, clRed, 0);
  QString stueck;
  for (int i = 0; i < 100; ++i) stueck += QStringLiteral("N%1 G01 X12.5\n").arg(i);
  // The view filled in pieces as the control windows fill; the lines with a
  // layout afterwards, and the view's first line.
  const auto fuelle = [&](QPlainTextEdit& ansicht, bool farbig, bool danach) {
    ansicht.resize(400, 300);
    TSynTextFarben* farben = farbig && !danach ? new TSynTextFarben(scanner, &ansicht) : nullptr;
    ansicht.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ansicht));
    QTextCursor c(ansicht.document());
    for (int i = 0; i < 50; ++i) {
      c.movePosition(QTextCursor::End);
      c.insertText(stueck);
      QCoreApplication::processEvents();
    }
    if (farbig && danach) farben = new TSynTextFarben(scanner, &ansicht);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return std::pair{ZeilenMitLayout(ansicht.document()), farben};
  };
  for (const bool danach : {false, true}) {
    SCOPED_TRACE(danach ? "colouring on a filled view" : "lines added to a coloured view");
    QPlainTextEdit schlicht, bunt;
    const int ohne = fuelle(schlicht, false, danach).first;
    const auto [mit, farben] = fuelle(bunt, true, danach);
    EXPECT_LE(mit, ohne + 50) << "of " << bunt.document()->blockCount() << " lines";
    const QTextBlock erste = bunt.document()->firstBlock();
    EXPECT_FALSE(erste.layout()->formats().isEmpty()) << "the first line is not coloured";
    delete farben;
    EXPECT_TRUE(erste.layout()->formats().isEmpty()) << "the line stays coloured without its colouring";
  }
}
