#include "common/EingabeHilfen.h"
#include "support/TestHelpers.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

// A status memo on a page the user does not look at keeps its old layout
// until its page is shown; then it shows the last text it was given, and
// while shown it follows every change at once.
TEST(EingabeHilfen, AHiddenStatusMemoShowsItsLastTextWhenItsPageIsShown) {
  QTabWidget seiten;
  auto* vorne = new QWidget;
  auto* hinten = new QWidget;
  seiten.addTab(vorne, QStringLiteral("vorne"));
  seiten.addTab(hinten, QStringLiteral("hinten"));
  auto* memo = new QPlainTextEdit(hinten);
  seiten.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&seiten));
  ASSERT_FALSE(memo->isVisible());

  SetzeStatusTextBeimZeigen(memo, QStringLiteral("Remote  Port      : 1"));
  SetzeStatusTextBeimZeigen(memo, QStringLiteral("Remote  Port      : 2"));
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_EQ(StatusTextBeimZeigen(memo), QStringLiteral("Remote  Port      : 2"));

  seiten.setCurrentWidget(hinten);
  ASSERT_TRUE(memo->isVisible());
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Remote  Port      : 2"));
  SetzeStatusTextBeimZeigen(memo, QStringLiteral("Remote  Port      : 3"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Remote  Port      : 3"));

  // Hidden again and shown: a text set while shown is not replaced by an older one.
  seiten.setCurrentWidget(vorne);
  seiten.setCurrentWidget(hinten);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Remote  Port      : 3"));
  EXPECT_EQ(StatusTextBeimZeigen(memo), QStringLiteral("Remote  Port      : 3"));
}
