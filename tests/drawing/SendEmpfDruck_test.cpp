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
#include <qpa/qwindowsysteminterface.h>

namespace {

// A close request as a window manager or a task bar sends it: queued for the
// window and handled by whichever event loop runs next, possibly in one batch
// with the requests queued before it.
void SchliessenWieFensterManager(QWidget* w) { QWindowSystemInterface::handleCloseEvent(w->windowHandle()); }

// Runs Tue for every window as it shows, before its event loop runs.
struct BeimZeigen : QObject {
  BeimZeigen() { qApp->installEventFilter(this); }
  ~BeimZeigen() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && Tue) Tue(o);
    return false;
  }
  std::function<void(QObject*)> Tue;
};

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

// A click on the set-up window the moment it shows again after the preview
// is taken: its output buttons are on again as soon as the preview has ended.
TEST_F(SendEmpfDruck, TheSetUpTakesAClickTheMomentItShowsAgainAfterThePreview) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  w.SynMemoS->setPlainText(QStringLiteral("N10 G0 X0\nN20 M30"));
  int vorschauen = 0;
  BeimZeigen beimZeigen;
  beimZeigen.Tue = [&](QObject* o) {
    if (qobject_cast<TQRStandardPreview*>(o)) ++vorschauen;
  };
  // Each preview is closed by Esc as it is ready; the set-up's button is
  // clicked again at once, then the set-up is closed.
  const auto vorschauSchliessen = [&w] {
    Sobald(&w, [] { return OffeneVorschau() != nullptr; },
           [] { QTest::keyClick(OffeneVorschau()->windowHandle(), Qt::Key_Escape); });
  };
  QPointer<TBildEinrichten> einrichten;
  Sobald(&w, [] { return BildEinrichten && BildEinrichten->isVisible(); }, [&] {
    einrichten = BildEinrichten.data();
    // Whatever the window's periodic update would do by then.
    einrichten->findChild<QTimer*>(QStringLiteral("ActionList1"))->stop();
    vorschauSchliessen();
    QTest::mouseClick(einrichten->BitBtn12, Qt::LeftButton);
    Sobald(&w, [&] { return einrichten && einrichten->isVisible(); }, [&] {
      vorschauSchliessen();
      QTest::mouseClick(einrichten->BitBtn12, Qt::LeftButton);
      Sobald(&w, [&] { return einrichten && einrichten->isVisible(); },
             [&] { QTest::mouseClick(einrichten->BitBtn1, Qt::LeftButton); });
    });
  });
  QTimer notbremse;
  notbremse.setSingleShot(true);
  QObject::connect(&notbremse, &QTimer::timeout, [&] {
    for (int i = 0; i < 3; ++i)
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  notbremse.start(20000);
  QTest::mouseClick(w.BitBtn30, Qt::LeftButton);
  EXPECT_TRUE(notbremse.isActive());
  notbremse.stop();
  EXPECT_EQ(vorschauen, 2);
  EXPECT_TRUE(BildEinrichten.isNull());
}

// The print preview, its set-up and the main window each get one close
// request from the window manager, in the orders a user, a task bar or a
// script sends them: every window closes on its first request, the program
// ends on the first one to the main window.
TEST_F(SendEmpfDruck, EachCloseRequestOfTheWindowManagerIsHonouredTheFirstTime) {
  enum class Art {
    VorschauNochInVorbereitung,  // the preview is asked as it shows, before its pages are ready
    EinrichtungGleichDahinter,   // the set-up's request in one batch with the preview's
    EscUndEinrichtungDahinter,   // Esc in the preview, the set-up's request right behind it
    HauptfensterGleichDahinter,  // the main window's request in one batch with the set-up's
  };
  struct Fall {
    const char* name;
    Art art;
  };
  const Fall faelle[] = {
      {"Vorschau noch in Vorbereitung", Art::VorschauNochInVorbereitung},
      {"Einrichtung gleich dahinter", Art::EinrichtungGleichDahinter},
      {"Esc und Einrichtung dahinter", Art::EscUndEinrichtungDahinter},
      {"Hauptfenster gleich dahinter", Art::HauptfensterGleichDahinter},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    TSendEmpf1& w = starte();
    bool beendet = false;
    QObject::connect(&w, &TSendEmpf1::Geschlossen, &w, [&beendet] { beendet = true; });
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    QStringList zeilen;
    for (int i = 1; i <= 400; ++i) zeilen << QStringLiteral("N%1 G1 X%2 Y%3").arg(i * 10).arg(i).arg(i % 7);
    w.SynMemoS->setPlainText(zeilen.join(u'\n'));
    QPointer<TBildEinrichten> einrichten;
    QPointer<TQRStandardPreview> vorschau;
    bool einrichtungWiederDa = false;
    BeimZeigen beimZeigen;
    Sobald(&w, [] { return BildEinrichten && BildEinrichten->isVisible(); }, [&] {
      einrichten = BildEinrichten.data();
      if (fall.art == Art::VorschauNochInVorbereitung) {
        // Asked as it shows, one page per slice: the preparation still runs when the request comes.
        beimZeigen.Tue = [&](QObject* o) {
          auto* v = qobject_cast<TQRStandardPreview*>(o);
          if (!v || vorschau) return;
          vorschau = v;
          v->SeitenProSchritt = 1;
          EXPECT_FALSE(v->Bereit());
          SchliessenWieFensterManager(v);
        };
      } else {
        Sobald(&w, [] { return OffeneVorschau() != nullptr; }, [&] {
          vorschau = OffeneVorschau();
          if (fall.art == Art::EscUndEinrichtungDahinter) {
            QTest::keyClick(vorschau->windowHandle(), Qt::Key_Escape);
          } else {
            SchliessenWieFensterManager(vorschau);
          }
          if (fall.art != Art::HauptfensterGleichDahinter && fall.art != Art::VorschauNochInVorbereitung)
            SchliessenWieFensterManager(einrichten);
        });
      }
      QTest::mouseClick(einrichten->BitBtn12, Qt::LeftButton);
      if (fall.art == Art::HauptfensterGleichDahinter || fall.art == Art::VorschauNochInVorbereitung) {
        Sobald(&w, [&] { return einrichten && einrichten->isVisible(); }, [&] {
          einrichtungWiederDa = true;
          SchliessenWieFensterManager(einrichten);
          if (fall.art == Art::HauptfensterGleichDahinter) SchliessenWieFensterManager(&w);
        });
      }
    });
    // Bounded: a request that is not honoured leaves its window open, which the
    // expectations below report, and the test closes it the way that works.
    QTimer notbremse;
    notbremse.setSingleShot(true);
    QObject::connect(&notbremse, &QTimer::timeout, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    notbremse.start(20000);
    QTest::mouseClick(w.BitBtn30, Qt::LeftButton);
    const bool rechtzeitig = notbremse.isActive();
    notbremse.stop();
    EXPECT_TRUE(rechtzeitig) << "a window stayed open after its close request";
    if (fall.art == Art::HauptfensterGleichDahinter || fall.art == Art::VorschauNochInVorbereitung) {
      EXPECT_TRUE(einrichtungWiederDa);
    }
    EXPECT_TRUE(BildEinrichten.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(einrichten.isNull());
    EXPECT_TRUE(vorschau.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (fall.art != Art::HauptfensterGleichDahinter) {
      // The main window answers again: its calculator opens by a click.
      QTest::mouseClick(w.BitBtn12, Qt::LeftButton);
      EXPECT_TRUE(QTest::qWaitFor([] {
        for (QWidget* t : QApplication::topLevelWidgets())
          if (t->objectName() == QLatin1String("TRechner") && t->isVisible()) return true;
        return false;
      }, 5000));
      SchliessenWieFensterManager(&w);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return beendet; }, 20000));
    EXPECT_FALSE(w.isVisible());
    fenster_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace
