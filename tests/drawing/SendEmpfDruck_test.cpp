// The print set-up window as the main window's send tab opens it: modal over
// the main window, with the preview opened from it and closed again.
#include "app/SendEmpfTest.h"
#include "drawing/BildEinrichten.h"
#include "drawing/QRStandardPreview.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Runs the step once the state holds, from the event loop that runs then
// (a modal window's own loop), without waiting in a loop of its own.
void Sobald(QObject* kontext, std::function<bool()> zustand, std::function<void()> schritt) {
  auto* t = new QTimer(kontext);
  t->setInterval(5);
  QObject::connect(t, &QTimer::timeout, t, [t, zustand = std::move(zustand), schritt = std::move(schritt)] {
    if (!zustand()) return;
    t->stop();
    t->deleteLater();
    schritt();
  });
  t->start();
}

TQRStandardPreview* OffeneVorschau() {
  auto* v = qobject_cast<TQRStandardPreview*>(QApplication::activeModalWidget());
  return v && v->isVisible() && v->Bereit() ? v : nullptr;
}

class SendEmpfDruck : public SendEmpfTest {};

TEST_F(SendEmpfDruck, PreviewClosedByEscOrByItsWindowLeavesTheMainWindowAnswering) {
  for (const bool mitEsc : {true, false}) {
    SCOPED_TRACE(mitEsc ? "Esc" : "Fenster schliessen");
    TSendEmpf1& w = starte();
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    w.SynMemoS->setPlainText(QStringLiteral("N10 G0 X0\nN20 M30"));
    QPointer<TBildEinrichten> einrichten;
    bool vorschauZu = false, wiederDa = false;
    Sobald(&w, [] { return BildEinrichten && BildEinrichten->isVisible(); }, [&] {
      einrichten = BildEinrichten.data();
      Sobald(&w, [] { return OffeneVorschau() != nullptr; }, [&] {
        TQRStandardPreview* v = OffeneVorschau();
        if (mitEsc) QTest::keyClick(v->windowHandle(), Qt::Key_Escape);
        else v->windowHandle()->close();
        vorschauZu = true;
      });
      QTest::mouseClick(einrichten->BitBtn12, Qt::LeftButton);
      // Back in the set-up window's own loop: it is shown again and still modal.
      Sobald(&w, [&] { return einrichten && einrichten->isVisible(); }, [&] {
        wiederDa = QApplication::activeModalWidget() == einrichten;
        QTest::mouseClick(einrichten->BitBtn1, Qt::LeftButton);
      });
    });
    QTest::mouseClick(w.BitBtn30, Qt::LeftButton);
    EXPECT_TRUE(vorschauZu);
    EXPECT_TRUE(wiederDa);
    EXPECT_TRUE(BildEinrichten.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(einrichten.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A click on the main window's tabs and F10 reach it as the user gives them.
    QTabBar* reiter = w.PageControl1->tabBar();
    const int ziel = w.PageControl1->indexOf(w.TabSheet1);
    QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(ziel).center());
    EXPECT_EQ(w.PageControl1->currentIndex(), ziel);
    QTest::keyClick(w.windowHandle(), Qt::Key_F10);
    EXPECT_FALSE(w.isVisible());
    fenster_.reset();
  }
}

} // namespace
