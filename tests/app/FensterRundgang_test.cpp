// A tour of every window of the program, as a user makes it: each one opened
// from the main window, typed into, closed one after the other and in reverse,
// and at last the program quit with all of them still open. It fails on a
// crash and, in a sanitizer build (MILLORA_SANITIZE=1), on any report.
#include "ProgrammFenster.h"

namespace {

class FensterRundgang : public ProgrammFensterTest {
protected:
  // Types into the first free text field of the window and visits each page of its page controls.
  static void bediene(QWidget* w) {
    for (QTabWidget* t : w->findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i) {
        t->setCurrentIndex(i);
        QApplication::processEvents();
      }
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
      if (!e->isVisible() || !e->isEnabled() || e->isReadOnly()) continue;
      e->setFocus();
      QTest::keyClicks(e, QStringLiteral("12"));
      QTest::keyClick(e, Qt::Key_Tab);
      break;
    }
    for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>()) {
      if (!e->isVisible() || !e->isEnabled() || e->isReadOnly()) continue;
      QTest::keyClicks(e, QStringLiteral("N99 M30"));
      break;
    }
    QApplication::processEvents();
  }
  // The modal dialogs: opened, typed into and left with Esc from their own
  // loop; any message box that comes before them is answered the same way.
  void modaleDialoge() {
    for (const ProgrammFenster& fe : fenster()) {
      if (fe.modal) {
        EXPECT_GT(BedieneModal(fe, [](QWidget* d) { bediene(d); }), 0) << fe.name;
      }
    }
  }
};

TEST_F(FensterRundgang, EveryWindowOpensTakesInputAndClosesInAnyOrder) {
  f().SynMemoS->setPlainText(QString::fromLatin1(LeseDatei(pfad("A.NC"))));
  // The settings page with each of its sub-tabs, typed into.
  f().PageControl1->setCurrentWidget(f().TabSheet2);
  bediene(f().TabSheet2);
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  modaleDialoge();
  for (int runde = 0; runde < 2; ++runde) {
    QList<QPointer<QWidget>> geoeffnet;
    for (const ProgrammFenster& fe : fenster()) {
      if (fe.modal) continue;
      QWidget* w = fe.oeffne();
      ASSERT_TRUE(w) << fe.name;
      EXPECT_TRUE(w->isVisible()) << fe.name;
      bediene(w);
      geoeffnet << w;
    }
    // First round in order, second in reverse.
    if (runde == 1) std::reverse(geoeffnet.begin(), geoeffnet.end());
    for (const QPointer<QWidget>& w : geoeffnet) {
      if (!w) continue;
      w->close();
      QApplication::processEvents();
    }
    QApplication::processEvents();
  }
}

// The main window activated while a dialog of its own is open (as a window
// manager does it when the dialog goes) keeps an editor of its own: the remark
// search's editor goes with the dialog, and the next search crashed on it.
TEST_F(FensterRundgang, TheWindowActivatedUnderADialogKeepsItsOwnEditor) {
  for (const ProgrammFenster& fe : fenster())
    if (QLatin1String(fe.name) == QLatin1String("Bemerkungssuche"))
      EXPECT_GT(BedieneModal(fe, [&](QWidget*) { f().FormActivate(); }), 0);
  EXPECT_EQ(f().ActiveSynMemo, static_cast<QWidget*>(f().SynMemoB));
  f().SuchenTextDialogClick(nullptr);
}

TEST_F(FensterRundgang, TheProgramQuitsWithEveryWindowOpen) {
  for (const ProgrammFenster& fe : fenster()) {
    if (fe.modal) continue;
    QWidget* w = fe.oeffne();
    ASSERT_TRUE(w) << fe.name;
    bediene(w);
  }
  // "Ende (F10)": the main window closes first, as the program does it, then goes.
  QTest::mouseClick(f().BitBtn3, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(f().isVisible());
  fenster_.reset();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
