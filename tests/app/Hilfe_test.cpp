// The program's German help: F1 on each tab, the pages the topics lead to, and
// the "Hilfe" button of a message box, which shows the topic and keeps the box.
#include "SendEmpfTest.h"

#include "app/HilfeFenster.h"
#include "platform/QtDialoge.h"

#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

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
      {"logfile.html", "Register Logfile"},        {"info.html", "Register Info"},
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
  // "Hilfe (F1)" shows the main window's page, the contents of the first steps.
  QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
  EXPECT_EQ(w.HilfeFenster->GezeigteSeite(), QStringLiteral("info.html"));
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
  QString seite;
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
    if (w.HilfeFenster) seite = w.HilfeFenster->GezeigteSeite();
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  const int antwort = MessageDlg(QStringLiteral("Fehler (10) Die Programm-Optionen-Datei(INI) ist nicht vorhanden!"),
                                 dlg::Typ::Fehler, dlg::OK | dlg::Hilfe, 8425);
  setzeDialoge(&dialoge());
  EXPECT_EQ(antwort, dlg::OK);
  EXPECT_TRUE(boxBliebOffen);
  EXPECT_EQ(seite, QStringLiteral("fehlermeldungen.html"));
  // That page leads on to the first steps.
  EXPECT_TRUE(w.HilfeFenster->Browser->toHtml().contains(QLatin1String("erste-schritte.html")));
}

TEST_F(HilfeTest, WithoutHelpPagesAHelpRequestOpensNothing) {
  QDir(pfad("HILFE")).removeRecursively();
  TSendEmpf1& w = starte();
  w.HilfeAnzeigen(6100);
  EXPECT_FALSE(w.HilfeFenster);
}

} // namespace
