// Every tab of the main window after the start: its German caption, and the
// controls do not cover each other. With MILLORA_BILDSCHIRMFOTOS naming a folder, a picture of each tab is
// saved there (for looking at the window under a real display server).
#include "SendEmpfTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTabWidget>

namespace {

// Named controls that share a parent and are shown must not cover each other.
QStringList Ueberlappungen(QWidget* wurzel) {
  QStringList out;
  QList<QWidget*> eltern = wurzel->findChildren<QWidget*>();
  eltern.prepend(wurzel);
  for (QWidget* e : eltern) {
    if (!e->isVisible()) continue;
    QList<QWidget*> kinder;
    for (QObject* o : e->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w->isVisible() && !w->isWindow() && !w->objectName().isEmpty() &&
          !w->objectName().startsWith(QLatin1String("qt_")))
        kinder.append(w);
    }
    for (qsizetype i = 0; i < kinder.size(); ++i)
      for (qsizetype j = i + 1; j < kinder.size(); ++j)
        if (kinder[i]->geometry().intersects(kinder[j]->geometry()))
          out.append(QStringLiteral("%1 (%2,%3 %4x%5) / %6 (%7,%8 %9x%10)")
                         .arg(kinder[i]->objectName())
                         .arg(kinder[i]->x())
                         .arg(kinder[i]->y())
                         .arg(kinder[i]->width())
                         .arg(kinder[i]->height())
                         .arg(kinder[j]->objectName())
                         .arg(kinder[j]->x())
                         .arg(kinder[j]->y())
                         .arg(kinder[j]->width())
                         .arg(kinder[j]->height()));
  }
  return out;
}

class SendEmpfLayoutTest : public SendEmpfTest {};

TEST_F(SendEmpfLayoutTest, EveryTabShowsItsCaptionAndItsControlsWithoutOverlap) {
  // A first start: the options file gets the default colours and lists, as the window shows them.
  QFile::remove(pfad("Millora.INI"));
  TSendEmpf1& w = starte();
  w.CheckBox21->setChecked(true);
  w.CheckBox21Click();
  const QString ordner = qEnvironmentVariable("MILLORA_BILDSCHIRMFOTOS");
  const QStringList beschriftungen = {"&Senden",  "&Empfangen",     "&Bearbeiten", "Farben/Listen", "Funktionen",
                                      "Terminal", "Ei&nstellungen", "Logfile",     " &Info "};
  ASSERT_EQ(w.PageControl1->count(), beschriftungen.size());
  for (int i = 0; i < w.PageControl1->count(); ++i) {
    ASSERT_TRUE(w.PageControl1->isTabVisible(i)) << i;
    EXPECT_EQ(w.PageControl1->tabText(i), beschriftungen[i]);
    w.PageControl1->setCurrentIndex(i);
    QApplication::processEvents();
    const QString name = w.PageControl1->currentWidget()->objectName();
    ASSERT_EQ(w.PageControl1->currentIndex(), i) << name.toStdString();
    EXPECT_EQ(Ueberlappungen(&w).join("; ").toStdString(), "") << name.toStdString();
    // The page is on screen inside the window, not a page of no size.
    QWidget* seite = w.PageControl1->currentWidget();
    EXPECT_TRUE(seite->isVisible()) << name.toStdString();
    const QRect imFenster(seite->mapTo(&w, QPoint()), seite->size());
    EXPECT_TRUE(w.rect().contains(imFenster)) << name.toStdString();
    EXPECT_GT(seite->width() * seite->height(), 0) << name.toStdString();
    if (!ordner.isEmpty()) w.grab().save(ordner + QStringLiteral("/%1-%2.png").arg(i).arg(name));
  }
}

} // namespace
