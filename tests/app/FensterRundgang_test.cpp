// A tour of every window of the program, as a user makes it: each one opened
// from the main window, typed into, closed one after the other and in reverse,
// and at last the program quit with all of them still open. It fails on a
// crash and, in a sanitizer build (MILLORA_SANITIZE=1), on any report.
#include "SendEmpfTest.h"

#include "app/EditorModul.h"
#include "app/HilfeFenster.h"
#include "common/Doku_VAR.h"
#include "common/VirtualStringTree.h"
#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "docmanager/BildAnsicht.h"
#include "docmanager/BildQuellen.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleB.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace {

struct Fenster {
  const char* name;
  std::function<QWidget*()> oeffne;
};

class FensterRundgang : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    QDir().mkpath(pfad("HILFE"));
    SchreibeDatei(pfad("HILFE/index.html"), "<html lang=\"de\"><body><h1>Inhalt</h1></body></html>");
    SchreibeDatei(pfad("A.NC"), "%\r\nO1000 (WELLE)\r\nN10 G0 X0 Y0\r\nN20 G1 X10 F200\r\nN30 M30\r\n%");
    SchreibeDatei(pfad("B.NC"), "%\r\nO1000 (WELLE)\r\nN10 G0 X0 Y0\r\nN20 G1 X12 F200\r\nN25 G1 Z-1\r\nN30 M30\r\n%");
    SchreibeDatei(pfad("T.TXT"), "Probe\r\nText\r\n");
    SchreibeDatei(pfad("D.BIN"), QByteArray("\x00\x01\x02\xff\x80Millora", 12));
    QImage bild(64, 48, QImage::Format_RGB32);
    bild.fill(Qt::darkCyan);
    bild.save(pfad("B.PNG"));
    {
      QPdfWriter pdf(pfad("S.PDF"));
      QPainter p(&pdf);
      p.drawText(200, 200, QStringLiteral("Seite 1"));
    }
    SchreibeDatei(pfad("Z.DXF"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
                                 "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n20\n0\nENDSEC\n0\nEOF\n");
    FuehreAus(QStringLiteral("zip"), {QStringLiteral("-q"), pfad("P.ZIP"), pfad("T.TXT")});
    ErzeugeEditorModul();
    starte();
  }
  void TearDown() override {
    schliesseAlle();
    fenster_.reset();
    FreigebenEditorModul();
    SendEmpfTest::TearDown();
  }
  // Windows of the program besides the main window, newest last.
  static QList<QPointer<QWidget>> offeneFenster() {
    QList<QPointer<QWidget>> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<TSendEmpf1*>(w)) r << w;
    return r;
  }
  void schliesseAlle() {
    for (const QPointer<QWidget>& w : offeneFenster())
      if (w) w->close();
    QApplication::processEvents();
  }

  QList<Fenster> fenster() {
    TSendEmpf1& w = f();
    return {
        {"Programmvergleich",
         [&w, this]() -> QWidget* {
           TVergleichen1* v = w.ErzeugeDateiVergleich(nullptr);
           w.DateiVergleichLaden(v, pfad("A.NC"), pfad("B.NC"));
           return v;
         }},
        {"Hurco-Vergleich",
         [&w, this]() -> QWidget* {
           w.VergleichNeuOeffnen(pfad("A.NC"), pfad("B.NC"));
           return neuestes<TVergleichenH1>();
         }},
        {"Dokumenten-Manager",
         [&w, this]() -> QWidget* {
           w.SetzeDokuStatusUndDateiname(pfad("A.NC"), w.EditSBem);
           w.BitBtn62Click();
           auto* d = neuestes<TDokuSuchen>();
           if (!d) return nullptr;
           // One document of each preview kind, each shown in turn.
           for (const char* datei : {"T.TXT", "D.BIN", "B.PNG", "S.PDF", "Z.DXF", "P.ZIP"})
             d->TabelleBAddEintrag(pfad(datei), QStringLiteral("Probe"));
           for (TVirtualNode* n = d->TabelleB1->GetFirst(); n; n = d->TabelleB1->GetNext(n)) {
             d->TabelleB1->setFocus();
             d->TabelleB1->SetFocusedNode(n);
             d->TabelleB1Change(n);
             QTest::qWait(50);
           }
           return d;
         }},
        {"DXF-Ansicht",
         [this]() -> QWidget* {
           auto* a = new TBildAnsicht;
           a->setAttribute(Qt::WA_DeleteOnClose);
           a->LetzteVorschauDatei = pfad("Z.DXF");
           a->SetzeDxf(LadeDxfZeichnung(pfad("Z.DXF")));
           a->show();
           return a;
         }},
        {"Taschenrechner",
         [&w]() -> QWidget* {
           w.BitBtn12Click();
           return neuestes<QMainWindow>();
         }},
        {"LSV2-Manager",
         [&w]() -> QWidget* {
           w.LSV2ManagerAnzeigen(true);
           return LSV2Manager1;
         }},
        {"Kermit-Manager",
         [&w]() -> QWidget* {
           w.KermitManagerAnzeigen(true);
           return KermitManager1;
         }},
        {"Hilfe",
         [&w]() -> QWidget* {
           w.HilfeAnzeigen(6100);
           return w.HilfeFenster;
         }},
    };
  }
  template <class T> static T* neuestes() {
    T* r = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && !qobject_cast<TSendEmpf1*>(w)) r = t;
    return r;
  }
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
    TSendEmpf1& w = f();
    for (const auto& oeffne : {std::function<void()>([&w] { w.SpeedButtonBlochEClick(); }),
                               std::function<void()>([&w] { w.BitBtn30Click(); })}) {
      int gesehen = 0;
      QTimer schliesser;
      schliesser.setInterval(20);
      QObject::connect(&schliesser, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        ++gesehen;
        bediene(d);
        QTest::keyClick(d, Qt::Key_Escape);
        if (d->isVisible()) d->close();
      });
      schliesser.start();
      oeffne();
      schliesser.stop();
      QApplication::processEvents();
      EXPECT_GT(gesehen, 0);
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
    for (const Fenster& fe : fenster()) {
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

TEST_F(FensterRundgang, TheProgramQuitsWithEveryWindowOpen) {
  for (const Fenster& fe : fenster()) {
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
