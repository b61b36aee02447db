#include "common/LeistenMenue.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The texts the extension menu offers, opened as a click does.
QStringList MenueTexte(QToolButton* mehr) {
  QStringList texte;
  QTimer::singleShot(0, [&] {
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menue) return;
    for (QAction* a : menue->actions())
      if (!a->isSeparator()) texte << a->text();
    menue->close();
  });
  QTest::mouseClick(mehr, Qt::LeftButton);
  QCoreApplication::processEvents();
  return texte;
}

} // namespace

// A bar of buttons too wide for its window, as a window outside a main window
// has them: the extension button is usable whenever the bar is, also after the
// bar was laid out anew while it was disabled (an export disables the print
// preview's bars and changes their buttons meanwhile).
TEST(LeistenMenue, TheExtensionButtonFollowsTheBarsEnabledState) {
  QWidget fenster;
  auto* leiste = new QToolBar(&fenster);
  for (int i = 0; i < 12; ++i) {
    auto* knopf = new QToolButton;
    knopf->setText(QStringLiteral("Knopf %1").arg(i));
    leiste->addWidget(knopf);
  }
  LeistenMenue(leiste);
  leiste->setGeometry(0, 0, 260, 40);
  fenster.resize(300, 60);
  fenster.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
  auto* mehr = leiste->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_TRUE(mehr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mehr->isVisible() && mehr->isEnabled(); }, 20000));
  const QStringList vorher = MenueTexte(mehr);
  ASSERT_FALSE(vorher.isEmpty());
  ASSERT_FALSE(vorher.contains(QStringLiteral("Knopf 0")));

  for (const bool neuesLayout : {false, true}) {
    SCOPED_TRACE(neuesLayout);
    leiste->setEnabled(false);
    EXPECT_FALSE(mehr->isEnabled());
    if (neuesLayout) {
      leiste->resize(leiste->width() - 20, leiste->height());
      QCoreApplication::processEvents();
    }
    leiste->setEnabled(true);
    EXPECT_TRUE(mehr->isEnabled());
    EXPECT_TRUE(mehr->isVisible());
    const QStringList nachher = MenueTexte(mehr);
    EXPECT_GE(nachher.size(), vorher.size());
    EXPECT_TRUE(nachher.contains(QStringLiteral("Knopf 11")));
  }
}
