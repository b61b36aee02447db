// The program's German help: F1 on each tab, the pages the topics lead to, and
// the "Hilfe" button of a message box, which shows the topic and keeps the box.
#include "SendEmpfTest.h"

#include "app/HilfeFenster.h"
#include "compare/Vergleichen.h"
#include "editor/SatzEingabeDialog.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"
#include "platform/QtDialoge.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

namespace {

const QString kQuelle = QStringLiteral(MILLORA_HILFE_QUELLE) + u'/';

class HilfeTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    QDir().mkpath(pfad("HILFE"));
    for (const QString& name : QDir(kQuelle).entryList(QDir::Files))
      QFile::copy(kQuelle + name, pfad("HILFE/" + name));
  }
  // F1 pressed on a control of the shown page, with the main window active
  // again (the help window takes the focus when it shows).
  void druckeF1(TSendEmpf1& w) {
    // The offscreen platform gives the activation back only when told.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The innermost shown page: a settings sub-tab has a page of its own.
    QWidget* seite = w.PageControl1->currentWidget();
    while (auto* innen = seite->findChild<QTabWidget*>()) {
      if (!innen->currentWidget()) break;
      seite = innen->currentWidget();
    }
    QWidget* ziel = QApplication::focusWidget();
    if (!ziel || !seite->isAncestorOf(ziel))
      for (QWidget* c : seite->findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) {
          c->setFocus();
          break;
        }
    ziel = QApplication::focusWidget();
    QTest::keyClick(ziel ? ziel : static_cast<QWidget*>(&w), Qt::Key_F1);
  }
  // F1 as the user presses it in a window: to the control that has the focus.
  static void druckeF1In(QWidget* fenster) {
    QApplication::setActiveWindow(fenster);
    EXPECT_TRUE(QTest::qWaitForWindowActive(fenster)) << fenster->objectName().toStdString();
    QWidget* ziel = QApplication::focusWidget();
    QTest::keyClick(ziel ? ziel : fenster, Qt::Key_F1);
  }
  // The page the help shows with its heading, as "page: heading".
  static QString gezeigt(TSendEmpf1& w) {
    if (!w.HilfeFenster || !w.HilfeFenster->isVisible()) return QStringLiteral("(keine Hilfe)");
    return w.HilfeFenster->GezeigteSeite() + QStringLiteral(": ") + w.HilfeFenster->Browser->documentTitle();
  }
  // A dialog with a loop of its own: tue runs in it, then Esc closes it.
  static void imDialog(const std::function<void()>& oeffne, const std::function<void(QWidget*)>& tue) {
    bool gesehen = false;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || gesehen) return;
      gesehen = true;
      tue(d);
      QTest::keyClick(d, Qt::Key_Escape);
      if (d->isVisible()) d->close();
    });
    t.start();
    oeffne();
    t.stop();
    EXPECT_TRUE(gesehen);
  }
};

TEST_F(HilfeTest, F1OnEachTabShowsItsGermanPage) {
  TSendEmpf1& w = starte();
  struct Fall {
    const char* seite;
    const char* ueberschrift;
  };
  const Fall faelle[] = {
      {"senden.html", "Register Senden"},          {"empfangen.html", "Register Empfangen"},
      {"bearbeiten.html", "Register Bearbeiten"},  {"farben-listen.html", "Register Farben/Listen"},
      {"funktionen.html", "Register Funktionen"},  {"terminal.html", "Register Terminal"},
      {"einstellungen-schnittstelle.html", "Einstellungen: Schnittstelle"},
      {"logfile.html", "Register Logfile"},        {"hauptfenster.html", "Register Info"},
  };
  ASSERT_EQ(w.PageControl1->count(), int(std::size(faelle)));
  for (int i = 0; i < w.PageControl1->count(); ++i) {
    w.PageControl1->setCurrentIndex(i);
    QApplication::processEvents();
    druckeF1(w);
    ASSERT_TRUE(w.HilfeFenster) << i;
    EXPECT_TRUE(w.HilfeFenster->isVisible()) << i;
    EXPECT_EQ(w.HilfeFenster->GezeigteSeite().toStdString(), faelle[i].seite) << i;
    EXPECT_TRUE(w.HilfeFenster->Browser->toPlainText().contains(QString::fromUtf8(faelle[i].ueberschrift))) << i;
    // As a user does before the next page: back to the main window, the help closed.
    w.HilfeFenster->close();
    QApplication::processEvents();
  }
  // One window serves every request.
  EXPECT_EQ(w.findChildren<THilfeFenster*>().size(), 1);
  // "Hilfe (F1)" shows the main window's page whatever tab is shown: what the
  // window is, a link to each tab's page, and the info tab.
  for (QWidget* seite : {w.TabSheet3, w.TabSheet5}) {
    w.PageControl1->setCurrentWidget(seite);
    QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(w.HilfeFenster->GezeigteSeite(), "hauptfenster.html");
    EXPECT_EQ(w.HilfeFenster->Browser->documentTitle(), "Das Hauptfenster");
    const QString html = w.HilfeFenster->Browser->toHtml();
    for (const char* tab : {"senden.html", "empfangen.html", "bearbeiten.html", "farben-listen.html", "funktionen.html",
                            "terminal.html", "einstellungen.html", "logfile.html"})
      EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(QLatin1String(tab)))) << tab;
    EXPECT_TRUE(w.HilfeFenster->Browser->toPlainText().contains("Register Info"));
  }
}

// Right after a click on a settings sub-tab, before the focus has gone into its
// page (it stays on the page's tabs or on a button beside them), F1 shows that
// sub-tab's own page, not the settings page's general one.
TEST_F(HilfeTest, F1RightAfterASubTabClickShowsThatTabsPage) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet2);
  QApplication::processEvents();
  auto* aussen = w.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
  auto* schnittstelle = w.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
  auto* uebernehmen = w.findChild<QWidget*>(QStringLiteral("BitBtn23"));
  ASSERT_TRUE(aussen && schnittstelle && uebernehmen);
  struct Fall {
    QTabWidget* tabs;
    const char* reiter;
    const char* seite;
  };
  const Fall faelle[] = {
      {aussen, "Protokoll", "einstellungen-protokoll.html"},
      {aussen, "\u00dcbertragung", "einstellungen-uebertragung.html"},
      {aussen, "Daten", "einstellungen-daten.html"},
      {aussen, "Sonstiges", "einstellungen-sonstiges.html"},
      {aussen, "Schnittstelle", nullptr},  // the page of the shown port tab, below
      {schnittstelle, "TCP/IP", "einstellungen-tcpip.html"},
      {schnittstelle, "COM/RS232", "einstellungen-schnittstelle.html"},
  };
  for (QWidget* fokus : {static_cast<QWidget*>(nullptr), uebernehmen}) {
    for (const Fall& c : faelle) {
      int i = 0;
      while (i < c.tabs->count() && c.tabs->tabText(i).remove(u'&') != QString::fromUtf8(c.reiter)) ++i;
      ASSERT_LT(i, c.tabs->count()) << c.reiter;
      if (!c.tabs->isTabVisible(i)) c.tabs->setTabVisible(i, true);
      QApplication::setActiveWindow(&w);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
      // The focus on the tabs (as after moving there by keys) or on a button beside them.
      (fokus ? fokus : static_cast<QWidget*>(c.tabs->tabBar()))->setFocus(Qt::OtherFocusReason);
      QTest::mouseClick(c.tabs->tabBar(), Qt::LeftButton, {}, c.tabs->tabBar()->tabRect(i).center());
      ASSERT_EQ(c.tabs->currentIndex(), i) << c.reiter;
      if (!c.seite) continue;
      QWidget* ziel = QApplication::focusWidget();
      QTest::keyClick(ziel ? ziel : static_cast<QWidget*>(&w), Qt::Key_F1);
      ASSERT_TRUE(w.HilfeFenster) << c.reiter;
      EXPECT_EQ(w.HilfeFenster->GezeigteSeite().toStdString(), c.seite)
          << c.reiter << (fokus ? " (focus on a button)" : " (focus on the tabs)");
      w.HilfeFenster->close();
      QApplication::processEvents();
    }
  }
}

// F1 and the "Hilfe" buttons in the windows besides the main window, each
// opened as the user opens it: each shows the window's own German page.
TEST_F(HilfeTest, F1AndHelpButtonsInTheOtherWindowsShowTheirOwnPage) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  w.SynMemoS->setPlainText(QStringLiteral("N10 G0 X0\r\nN20 M30\r\n"));  // something to print
  struct Fall {
    const char* name;
    std::function<QWidget*()> oeffne;
    const char* seite;
  };
  const Fall fenster[] = {
      {"Taschenrechner",
       [&] {
         QTest::mouseClick(w.BitBtn12, Qt::LeftButton);
         QWidget* r = nullptr;
         for (QWidget* t : QApplication::topLevelWidgets())
           if (t->objectName() == QLatin1String("TRechner") && t->isVisible()) r = t;
         return r;
       },
       "rechner.html: Taschenrechner"},
      {"Programmvergleich",
       [&] {
         QTest::mouseClick(w.BitBtn45, Qt::LeftButton);
         QWidget* v = nullptr;
         for (QWidget* t : QApplication::topLevelWidgets())
           if (qobject_cast<TVergleichen1*>(t) && t->isVisible()) v = t;
         return v;
       },
       "vergleichen.html: Programme und Ordner vergleichen"},
      {"Kermit-Manager",
       [&] {
         w.KermitManagerAnzeigen(true);
         return static_cast<QWidget*>(KermitManager1);
       },
       "kermit-manager.html: Kermit-Manager"},
      {"LSV2-Manager",
       [&] {
         w.LSV2ManagerAnzeigen(true);
         return static_cast<QWidget*>(LSV2Manager1);
       },
       "lsv2-manager.html: LSV2-Manager"},
  };
  for (const Fall& f : fenster) {
    QWidget* fe = f.oeffne();
    ASSERT_TRUE(fe) << f.name;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fe)) << f.name;
    druckeF1In(fe);
    EXPECT_EQ(gezeigt(w).toStdString(), f.seite) << f.name;
    // In front of the window it was asked from, also of one that stays on top.
    ASSERT_TRUE(w.HilfeFenster->windowHandle()) << f.name;
    EXPECT_EQ(w.HilfeFenster->windowHandle()->transientParent(), fe->windowHandle()) << f.name;
    EXPECT_EQ(w.HilfeFenster->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
              fe->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << f.name;
    w.HilfeFenster->close();
    if (auto* v = qobject_cast<TVergleichen1*>(fe)) {
      QTest::mouseClick(v->BitBtnHilfe, Qt::LeftButton);
      EXPECT_EQ(gezeigt(w).toStdString(), f.seite) << "Hilfe";
      w.HilfeFenster->close();
    }
  }
  // The remote managers open as tool windows of the main window: they stay in
  // front of it while the focus goes back there.
  for (QWidget* m : {static_cast<QWidget*>(KermitManager1), static_cast<QWidget*>(LSV2Manager1)}) {
    ASSERT_TRUE(m && m->windowHandle());
    EXPECT_EQ(m->windowHandle()->transientParent(), w.windowHandle()) << m->objectName().toStdString();
    EXPECT_EQ(m->windowType(), Qt::Tool) << m->objectName().toStdString();
  }
  // The dialogs with loops of their own: the print set-up and "Block Eingabe".
  QString seite;
  imDialog([&] { QTest::mouseClick(w.BitBtn30, Qt::LeftButton); },
           [&](QWidget* d) {
             druckeF1In(d);
             seite = gezeigt(w);
           });
  EXPECT_EQ(seite.toStdString(), "druck.html: Druck einrichten, Vorschau und Export");
  QString mitF1, mitKnopf;
  imDialog([&] { w.SpeedButtonBlochEClick(); },
           [&](QWidget* d) {
             druckeF1In(d);
             mitF1 = gezeigt(w);
             w.HilfeFenster->close();
             QTest::mouseClick(static_cast<TBlockEingabe1*>(d)->BitBtn4, Qt::LeftButton);
             mitKnopf = gezeigt(w);
           });
  EXPECT_EQ(mitF1.toStdString(), "satzeingabe.html: Block Eingabe");
  EXPECT_EQ(mitKnopf, mitF1);
}

// A program folder of its own (MILLORA_HOME) without help pages: the pages
// shipped beside the program serve.
TEST_F(HilfeTest, WithoutPagesInTheProgramFolderTheShippedOnesServe) {
  QDir(pfad("HILFE")).removeRecursively();
  TSendEmpf1& w = starte();
  w.MitgelieferteHilfe = kQuelle;
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  druckeF1(w);
  EXPECT_EQ(gezeigt(w).toStdString(), "senden.html: Register Senden");
}

TEST_F(HilfeTest, EveryTopicAndEveryLinkLeadsToAPageThatExists) {
  QSet<QString> seiten;
  for (int kontext = 1; kontext < 10000; ++kontext) seiten.insert(HilfeSeite(kontext));
  for (const QString& s : seiten) EXPECT_TRUE(QFile::exists(kQuelle + s)) << s.toStdString();
  const QRegularExpression verweis(QStringLiteral("href=\"([^\"#:]+)[\"#]"));
  for (const QString& name : QDir(kQuelle).entryList({"*.html"}, QDir::Files)) {
    const QString text = QString::fromUtf8(LeseDatei(kQuelle + name));
    EXPECT_TRUE(text.contains(QLatin1String("lang=\"de\""))) << name.toStdString();
    for (auto m = verweis.globalMatch(text); m.hasNext();) {
      const QString ziel = m.next().captured(1);
      EXPECT_TRUE(QFile::exists(kQuelle + ziel)) << name.toStdString() << " -> " << ziel.toStdString();
    }
  }
}

TEST_F(HilfeTest, TheHilfeButtonOfAMessageBoxShowsTheTopicAndKeepsTheBox) {
  TSendEmpf1& w = starte();
  QtDialoge echte;
  setzeDialoge(&echte);
  bool boxBliebOffen = false;
  QString seite, html;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    QPushButton* hilfe = nullptr;
    QPushButton* ok = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == QStringLiteral("&Hilfe")) hilfe = qobject_cast<QPushButton*>(b);
      if (b->text() == QStringLiteral("OK")) ok = qobject_cast<QPushButton*>(b);
    }
    ASSERT_TRUE(hilfe && ok);
    QTest::mouseClick(hilfe, Qt::LeftButton);
    QApplication::processEvents();
    boxBliebOffen = box->isVisible();
    if (w.HilfeFenster) {
      seite = w.HilfeFenster->GezeigteSeite();
      html = w.HilfeFenster->Browser->toHtml();
    }
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  const int antwort = MessageDlg(QStringLiteral("Fehler (10) Die Programm-Optionen-Datei(INI) ist nicht vorhanden!"),
                                 dlg::Typ::Fehler, dlg::OK | dlg::Hilfe, 8425);
  setzeDialoge(&dialoge());
  EXPECT_EQ(antwort, dlg::OK);
  EXPECT_TRUE(boxBliebOffen);
  EXPECT_EQ(seite, QStringLiteral("fehlermeldungen.html"));
  // That page leads on to the first steps.
  EXPECT_TRUE(html.contains(QLatin1String("erste-schritte.html")));
}

TEST_F(HilfeTest, WithoutHelpPagesAHelpRequestOpensNothing) {
  QDir(pfad("HILFE")).removeRecursively();
  TSendEmpf1& w = starte();
  w.MitgelieferteHilfe = pfad("nirgends/");
  w.HilfeAnzeigen(6100);
  EXPECT_FALSE(w.HilfeFenster);
}

} // namespace
