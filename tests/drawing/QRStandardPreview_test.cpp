#include "drawing/QRStandardPreview.h"
#include "drawing/AusgabeFortschritt.h"
#include "drawing/BildEinrichten.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

class Vorschau : public MilloraTest {
protected:
  // A text report of the given number of pages, 40 lines each.
  void bericht(int seiten) {
    m_bericht.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    m_bericht.Memo.RechteckMM = QRectF(10, 10, 190, 40 * m_bericht.ZeilenhoeheMM());
    for (int i = 1; i <= seiten * 40; ++i) m_bericht.Memo.Zeilen << QStringLiteral("Zeile %1").arg(i);
    m_bericht.Titel = "Plan.nc";
  }
  TQRStandardPreview& fenster() {
    m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
    m_fenster->SeitenProSchritt = 1;
    m_fenster->show();
    while (!m_fenster->Bereit()) QCoreApplication::processEvents();
    return *m_fenster;
  }
  TSeitenBericht m_bericht;
  TVorschauEinstellungen m_einstellungen;
  std::unique_ptr<TQRStandardPreview> m_fenster;
};

TEST(VorschauZoom, StepsInAndOut) {
  const struct { int von; bool rein; int nach; } faelle[] = {
      {45, true, 50}, {50, true, 60}, {8, true, 9},  {9, true, 10},   {1000, true, 1000},
      {12, false, 7}, {10, false, 5}, {5, false, 5}, {55, false, 45}, {6, false, 5}};
  for (const auto& f : faelle) EXPECT_EQ(VorschauZoomSchritt(f.von, f.rein), f.nach) << f.von << " " << f.rein;
}

TEST_F(Vorschau, PagesKeysAndGoTo) {
  bericht(3);
  TQRStandardPreview& v = fenster();
  EXPECT_EQ(v.Seitenzahl(), 3);
  EXPECT_EQ(v.windowTitle(), "Druck Vorschau : Plan.nc");
  EXPECT_EQ(v.Panel1->text(), "Seite 1 von 3");
  EXPECT_TRUE(v.Tabs->isVisible());
  v.ZoomTo100Click();
  dialoge().antworteEingabe("0");
  v.GotoPageButtonClick();
  EXPECT_EQ(v.AktuelleSeite(), 1);
  dialoge().antworteEingabe("3");
  v.GotoPageButtonClick();
  EXPECT_EQ(v.AktuelleSeite(), 3);
  QScrollBar* s = v.QRPreview->verticalScrollBar();
  ASSERT_GT(s->maximum(), 0);
  s->setValue(0);
  QTest::keyClick(&v, Qt::Key_Up);
  EXPECT_EQ(v.AktuelleSeite(), 2);
  EXPECT_EQ(s->value(), s->maximum());
  QTest::keyClick(&v, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(v.AktuelleSeite(), 1);
  s->setValue(0);
  QTest::keyClick(&v, Qt::Key_Up);
  EXPECT_EQ(v.AktuelleSeite(), 1);
  EXPECT_EQ(s->value(), 0);
  QTest::keyClick(&v, Qt::Key_End);
  EXPECT_EQ(v.Panel1->text(), "Seite 3 von 3");
}

TEST_F(Vorschau, SearchListsPagesOrSaysNothingFound) {
  bericht(3);
  TQRStandardPreview& v = fenster();
  v.SearchText->setText("Zeile 85");
  v.FindButtonClick(false);
  ASSERT_EQ(v.SearchResultBox->count(), 1);
  EXPECT_EQ(v.SearchResultBox->item(0)->text(), "Seite 3");
  v.SuchDialog = [](QString& text, Qt::CaseSensitivity& fall) {
    text = "ZEILE 1";
    fall = Qt::CaseSensitive;
    return true;
  };
  v.FindButtonClick(true);
  ASSERT_EQ(v.SearchResultBox->count(), 1);
  EXPECT_EQ(v.SearchResultBox->item(0)->text(), "Suchtext nicht gefunden");
  EXPECT_FALSE(v.SearchResultBox->isEnabled());
}

TEST_F(Vorschau, OnePageKeepsTheSidePanelHiddenAndClosingHandsBackTheSettings) {
  bericht(1);
  m_einstellungen.Maximiert = false;
  m_einstellungen.Breite = 700;
  m_einstellungen.Hoehe = 500;
  TQRStandardPreview& v = fenster();
  EXPECT_FALSE(v.Tabs->isVisible());
  EXPECT_TRUE(v.ZoomFit->isChecked());
  v.ZoomToWidthClick();
  v.resize(640, 480);
  v.close();
  EXPECT_EQ(m_einstellungen.Breite, 640);
  EXPECT_EQ(m_einstellungen.Hoehe, 480);
  EXPECT_FALSE(m_einstellungen.Maximiert);
  EXPECT_EQ(m_einstellungen.ZoomModus, TVorschauEinstellungen::Zoom::Width);
}

TEST_F(Vorschau, ProgressMovesInStepsOfFiveAndCancelEndsThePreparation) {
  bericht(30);
  m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
  TQRStandardPreview& v = *m_fenster;
  EXPECT_FALSE(v.Bereit());
  EXPECT_TRUE(v.CancelButton->isEnabled());
  EXPECT_FALSE(v.Print->isEnabled());
  v.QRPreviewProgressUpdate(3);
  EXPECT_EQ(v.Panel0->text(), "");
  v.QRPreviewProgressUpdate(5);
  EXPECT_EQ(v.Panel0->text(), "5%");
  v.QRPreviewProgressUpdate(9);
  EXPECT_EQ(v.Panel0->text(), "5%");
  v.QRPreviewProgressUpdate(100);
  EXPECT_EQ(v.Panel0->text(), "");
  v.CancelButtonClick();
  EXPECT_TRUE(v.Bereit());
  EXPECT_TRUE(v.Print->isEnabled());
  EXPECT_TRUE(v.close());
}

// A close request while the pages are still prepared is honoured: it ends the
// preparation as the cancel button does, and the window closes at once.
TEST_F(Vorschau, ClosingWhilePreparingEndsThePreparationAndCloses) {
  bericht(30);
  m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
  TQRStandardPreview& v = *m_fenster;
  v.SeitenProSchritt = 1;
  v.show();
  ASSERT_FALSE(v.Bereit());
  EXPECT_TRUE(v.close());
  EXPECT_FALSE(v.isVisible());
  EXPECT_TRUE(v.Bereit());
  const int seiten = v.Seitenzahl();
  QTest::qWait(50);  // no slice runs after the close
  EXPECT_EQ(v.Seitenzahl(), seiten);
}

// A close request while a print runs (its dialog's loop lets one through)
// does not cut the print off: the window closes once the print is done.
TEST_F(Vorschau, ClosingDuringAPrintClosesWhenThePrintIsDone) {
  bericht(3);
  m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
  TQRStandardPreview& v = *m_fenster;
  v.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v.Bereit(); }, 5000));
  bool offenWaehrendDesDrucks = false;
  v.Drucken = [&](TSeitenBericht&) {
    v.close();
    offenWaehrendDesDrucks = v.isVisible();
  };
  v.PrintClick();
  EXPECT_TRUE(offenWaehrendDesDrucks);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !v.isVisible(); }, 5000));
}

// Esc during a print or a save started from the preview stops that output
// (which watches for it) and leaves the preview open.
TEST_F(Vorschau, EscDuringAPrintOrASaveLeavesThePreviewOpen) {
  for (const bool speichern : {false, true}) {
    SCOPED_TRACE(speichern);
    bericht(3);
    m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
    TQRStandardPreview& v = *m_fenster;
    v.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.Bereit(); }, 5000));
    const auto ausgabe = [&] {
      QTest::keyClick(&v, Qt::Key_Escape);
      QCoreApplication::processEvents();
    };
    v.Drucken = [&](TSeitenBericht&) { ausgabe(); };
    v.SetzeSpeichernLaden([&](bool) { ausgabe(); }, [] {});
    if (speichern)
      v.SaveReport->click();
    else
      v.PrintClick();
    QTest::qWait(100);
    EXPECT_TRUE(v.isVisible());
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.isVisible(); }, 5000));
  }
}

// The window's own close button is in sight at the size the preview opens
// with and on a small screen, not behind the tool bar's extension, and it closes.
TEST_F(Vorschau, TheCloseButtonIsInSightAtTheOpeningSizeAndCloses) {
  for (const QSize groesse : {QSize(800, 600), QSize(640, 480)}) {
    SCOPED_TRACE(groesse.width());
    bericht(3);
    m_einstellungen.Maximiert = false;
    m_einstellungen.Breite = groesse.width();
    m_einstellungen.Hoehe = groesse.height();
    m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
    TQRStandardPreview& v = *m_fenster;
    v.SetzeSpeichernLaden([](bool) {}, [] {});  // all buttons, as the print set-up opens it
    v.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.Bereit(); }, 5000));
    for (QToolButton* b : {v.ExitButton, v.CancelButton}) {
      EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
      EXPECT_TRUE(v.rect().contains(QRect(b->mapTo(&v, QPoint(0, 0)), b->size()))) << b->objectName().toStdString();
    }
    QTest::mouseClick(v.ExitButton, Qt::LeftButton);
    EXPECT_FALSE(v.isVisible());
  }
}

// The progress of a print or export from the preview and its stop message
// have their place in the status bar beside the zoom and the page: on a
// large and on a small screen each field shows its text whole and none
// covers another. The stop message goes with the next output.
TEST_F(Vorschau, TheProgressLeavesTheStatusFieldsReadable) {
  bericht(400);
  m_einstellungen.Maximiert = false;
  const auto pruefe = [](TQRStandardPreview& v, const QStringList& texte) {
    QList<QWidget*> felder;
    for (QWidget* w : v.StatusBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QProgressBar*>(w))) felder << w;
    QStringList gesehen;
    for (QWidget* w : felder) {
      if (auto* l = qobject_cast<QLabel*>(w)) {
        gesehen << l->text();
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
      }
      for (QWidget* anderes : felder)
        if (anderes != w) {
          EXPECT_FALSE(w->geometry().intersects(anderes->geometry()))
              << w->objectName().toStdString() << " / " << anderes->objectName().toStdString();
        }
    }
    for (const QString& t : texte) EXPECT_TRUE(gesehen.contains(t)) << t.toStdString() << " in " << gesehen.join(" | ").toStdString();
  };
  for (const QSize groesse : {QSize(1600, 1150), QSize(1024, 740)}) {
    SCOPED_TRACE(groesse.width());
    m_einstellungen.Breite = groesse.width();
    m_einstellungen.Hoehe = groesse.height();
    TQRStandardPreview& v = fenster();
    v.SelectPage(288);
    QCoreApplication::processEvents();
    const QString seite = v.Panel1->text();
    ASSERT_EQ(seite, "Seite 288 von 400");
    {
      TAusgabeFortschritt f(v.StatusBar, QStringLiteral("Druckausgabe in Datei"), 400);
      QTest::qWait(TAusgabeFortschritt::kAnzeigeAbMs + 100);
      f.Seite(288);
      QCoreApplication::processEvents();
      pruefe(v, {seite, "Druckausgabe in Datei... Seite 288 von 400 (Abbruch mit ESC)"});
      f.MeldeAbbruch();
    }
    QCoreApplication::processEvents();
    pruefe(v, {seite, "Druckausgabe in Datei mit der ESC Taste abgebrochen!"});
    { TAusgabeFortschritt neu(v.StatusBar, QStringLiteral("Drucken"), 1); }
    QCoreApplication::processEvents();
    EXPECT_EQ(TAusgabeFortschritt::TextFeld(v.StatusBar), nullptr);
    pruefe(v, {seite});
  }
}

// Opens the bar's extension menu as a click does, returns the texts of its
// entries and chooses the entry with the text `waehle`, if any.
QStringList WaehleAusErweiterung(QToolBar* leiste, const QString& waehle = {}) {
  auto* mehr = leiste->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  if (!mehr || !mehr->isVisible()) return {};
  QStringList texte;
  QTimer::singleShot(0, [&] {
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menue) return;
    QAction* gewaehlt = nullptr;
    for (QAction* a : menue->actions()) {
      if (a->isSeparator()) continue;
      texte << a->text();
      if (a->text() == waehle && a->isEnabled()) gewaehlt = a;
    }
    menue->close();
    if (gewaehlt) gewaehlt->trigger();
  });
  QTest::mouseClick(mehr, Qt::LeftButton);
  QCoreApplication::processEvents();
  return texte;
}

// A window 1024 pixels wide cannot show the whole bar: every button is then
// either in sight or offered by the extension button, and choosing it there
// does what the button does. Buttons the caller offers no handler for are in
// neither place.
TEST_F(Vorschau, EveryToolButtonIsReachableInANarrowWindow) {
  for (const bool mitDatei : {true, false}) {
    SCOPED_TRACE(mitDatei);
    bericht(3);
    m_einstellungen.Maximiert = false;
    m_einstellungen.Breite = 1024;
    m_einstellungen.Hoehe = 740;
    m_fenster = std::make_unique<TQRStandardPreview>(m_bericht, m_einstellungen);
    TQRStandardPreview& v = *m_fenster;
    std::vector<bool> gespeichert;
    if (mitDatei) v.SetzeSpeichernLaden([&](bool oeffnen) { gespeichert.push_back(oeffnen); }, [] {});
    v.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.Bereit(); }, 5000));

    QStringList erreichbar;
    for (QToolBar* leiste : v.findChildren<QToolBar*>()) {
      const QStringList imMenue = WaehleAusErweiterung(leiste);
      erreichbar << imMenue;
      for (QAction* a : leiste->actions()) {
        auto* knopf = qobject_cast<QToolButton*>(leiste->widgetForAction(a));
        if (!knopf) continue;
        const bool zuSehen = knopf->isVisible() && v.rect().contains(QRect(knopf->mapTo(&v, QPoint(0, 0)), knopf->size()));
        if (zuSehen) erreichbar << knopf->text();
        EXPECT_EQ(a->isVisible(), zuSehen || imMenue.contains(knopf->text())) << knopf->text().toStdString();
      }
    }
    for (QToolButton* b : {v.LoadReport, v.SaveReport, v.SaveReportOpen})
      EXPECT_EQ(erreichbar.contains(b->text()), mitDatei) << b->text().toStdString();
    if (!mitDatei) continue;
    // At this width the saving buttons are the ones that do not fit.
    QToolBar* leiste = qobject_cast<QToolBar*>(v.SaveReport->parentWidget());
    ASSERT_TRUE(WaehleAusErweiterung(leiste).contains("Speichern"));
    WaehleAusErweiterung(leiste, "Speichern");
    WaehleAusErweiterung(leiste, QString::fromUtf8("Öffnen"));
    EXPECT_EQ(gespeichert, (std::vector<bool>{false, true}));
  }
}

} // namespace
