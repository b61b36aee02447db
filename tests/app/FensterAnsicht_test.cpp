// Every window and dialog of the program, with each page of its page controls,
// at the size it opens with (ctest gives the test a 1600x1200 screen), restored
// to its own size when it opens maximized, and at
// the largest size a 1024x768 screen with a title bar and a panel leaves: no
// control covers another, no caption is cut, no English word, and each window
// fits that small screen. A picture of each goes to build/testausgabe/fenster.
#include "LayoutPruefung.h"
#include "ProgrammFenster.h"

#include "app/ProgrammStart.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <cstdio>

namespace {

// 1024x768 less a title bar (about 30 px) and a panel (about 48 px).
const QSize kKleinerBildschirm(1024, 768 - 30 - 48);
// Pictures of windows that open maximized, restored to their own size.
const QString kNormal = QStringLiteral("normal");

QString OhneKuerzel(QString t) { return t.remove(u'&').trimmed(); }

class FensterAnsicht : public ProgrammFensterTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(LadeQtUebersetzungen()) << "Qt's German translations are not installed";
    SetzeDeutscheSprache();  // as the program starts: type names and numbers in German
    ProgrammFensterTest::SetUp();
    const QSize b = QGuiApplication::primaryScreen()->size();
    m_ordner = QStringLiteral(MILLORA_TESTAUSGABE "/") + ordnerName() + u'/';
    QDir(m_ordner).removeRecursively();
    m_standard = QStringLiteral("%1x%2").arg(b.width()).arg(b.height());
    QDir().mkpath(m_ordner + m_standard);
    QDir().mkpath(m_ordner + QStringLiteral("1024x768"));
    QDir().mkpath(m_ordner + kNormal);
    std::printf("Bildschirm %dx%d, Bilder in %s\n", b.width(), b.height(), qPrintable(m_ordner));
  }

  void TearDown() override {
    ProgrammFensterTest::TearDown();
    QLocale::setDefault(QLocale::c());
  }
  virtual QString ordnerName() const { return QStringLiteral("fenster"); }

  // Each page of the window's page controls in turn, inner ones within outer ones.
  void jedeSeite(QWidget* bereich, const QString& name, const std::function<void(const QString&)>& tue) {
    QList<QTabWidget*> aeussere;
    for (QTabWidget* t : bereich->findChildren<QTabWidget*>()) {
      if (!t->isVisible()) continue;
      bool innen = false;
      for (QWidget* p = t->parentWidget(); p && p != bereich; p = p->parentWidget())
        innen = innen || qobject_cast<QTabWidget*>(p);
      if (!innen) aeussere << t;
    }
    if (aeussere.isEmpty()) {
      tue(name);
      return;
    }
    for (QTabWidget* t : aeussere) {
      const int vorher = t->currentIndex();
      for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i)) continue;
        t->setCurrentIndex(i);
        QApplication::processEvents();
        jedeSeite(t->widget(i), name + u'-' + OhneKuerzel(t->tabText(i)), tue);
      }
      t->setCurrentIndex(vorher);
    }
  }

  void pruefe(QWidget* w, const QString& name, const QString& groesse) {
    jedeSeite(w, name, [&](const QString& seite) {
      const std::string wo = QString(seite + QStringLiteral(" bei ") + groesse).toStdString();
      // A text set a moment ago (a picture loaded in the background) is laid
      // out before the user sees it; so is it here.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      EXPECT_EQ(Ueberlappungen(w, false).join("; ").toStdString(), "") << wo;
      EXPECT_EQ(AbgeschnitteneTexte(w).join("; ").toStdString(), "") << wo;
      EXPECT_EQ(EnglischeTexte(w).join("; ").toStdString(), "") << wo;
      QString datei = seite;
      datei.replace(QRegularExpression(QStringLiteral("[^\\w-]+"), QRegularExpression::UseUnicodePropertiesOption), QStringLiteral("_"));
      w->grab().save(m_ordner + groesse + u'/' + datei + QStringLiteral(".png"));
    });
  }

  // Each state of the window, or the window as it is.
  void pruefeZustaende(QWidget* w, const QString& name, const QString& groesse, const ProgrammFenster* fe) {
    if (fe && fe->zustaende)
      fe->zustaende(w, [&](const QString& zustand) { pruefe(w, name + u'-' + zustand, groesse); });
    else
      pruefe(w, name, groesse);
  }

  // At the size it opened with, then as large as the small screen allows.
  void pruefeBeideGroessen(QWidget* w, const QString& name, const ProgrammFenster* fe = nullptr) {
    QApplication::processEvents();
    pruefeZustaende(w, name, m_standard, fe);
    if (w->isMaximized()) {
      // Restored from maximized, a window has the size it was made with.
      w->showNormal();
      EXPECT_TRUE(QTest::qWaitFor([w] { return !w->isMaximized() && w->size() == w->normalGeometry().size(); }, 20000))
          << name.toStdString();
      pruefeZustaende(w, name, kNormal, fe);
    }
    w->resize(w->size().boundedTo(kKleinerBildschirm));
    QApplication::processEvents();
    const QSize s = w->frameGeometry().size();
    EXPECT_LE(w->width(), kKleinerBildschirm.width()) << name.toStdString() << " is " << s.width() << "x" << s.height();
    EXPECT_LE(w->height(), kKleinerBildschirm.height()) << name.toStdString() << " is " << s.width() << "x" << s.height();
    pruefeZustaende(w, name, QStringLiteral("1024x768"), fe);
  }

  // The Kermit manager opens where the send page's buttons and status fields stay in sight.
  void pruefeSendeSeiteFrei(QWidget* w, const ProgrammFenster& fe) {
    if (QLatin1String(fe.name) != QLatin1String("Kermit-Manager")) return;
    f().PageControl1->setCurrentWidget(f().TabSheet3);
    QApplication::processEvents();
    QList<QWidget*> frei{f().EditS2, f().EditS3};
    for (QPushButton* b : f().findChildren<QPushButton*>())
      if (b->isVisible() && b->window() == &f()) frei << b;
    for (QWidget* x : frei) {
      const QRect r(x->mapToGlobal(QPoint(0, 0)), x->size());
      EXPECT_FALSE(w->frameGeometry().intersects(r)) << fe.name << " covers " << x->objectName().toStdString() << " "
                                                     << x->property("text").toString().toStdString();
    }
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
    w->grab().save(m_ordner + m_standard + QStringLiteral("/Kermit-Manager-Platz.png"));
  }
  QString m_ordner;
  QString m_standard;
};

TEST_F(FensterAnsicht, EveryWindowShowsWholeCaptionsAtBothSizes) {
  f().SynMemoS->setPlainText(QString::fromLatin1(LeseDatei(pfad("A.NC"))));
  f().CheckBox21->setChecked(true);  // the terminal tab too
  f().CheckBox21Click();
  pruefeBeideGroessen(&f(), QStringLiteral("Hauptfenster"));
  // The context menus that belong to no window (the editors' menu) speak German too.
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(t))
      EXPECT_EQ(EnglischeTexte(m).join("; ").toStdString(), "") << m->objectName().toStdString();
  for (const ProgrammFenster& fe : fenster()) {
    if (fe.modal) {
      EXPECT_GT(BedieneModal(fe, [&](QWidget* d) { pruefeBeideGroessen(d, QLatin1String(fe.name), &fe); }), 0) << fe.name;
      continue;
    }
    QWidget* w = fe.oeffne();
    ASSERT_TRUE(w) << fe.name;
    pruefeSendeSeiteFrei(w, fe);
    pruefeBeideGroessen(w, QLatin1String(fe.name), &fe);
    w->close();
    QApplication::processEvents();
  }
}

// Each window as it opens on a 1024x768 screen (ctest gives this suite one),
// opened as the user opens it: whole on the screen, and at the size it opens
// with no caption cut and no control over another.
class FensterAnsichtKlein : public FensterAnsicht {
protected:
  QString ordnerName() const override { return QStringLiteral("fenster-klein"); }
  void pruefeAufDemBildschirm(QWidget* w, const ProgrammFenster& fe) {
    QApplication::processEvents();
    const QRect bild = w->screen()->availableGeometry();
    const QRect r = w->frameGeometry();
    EXPECT_TRUE(bild.contains(r)) << fe.name << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    pruefeZustaende(w, QLatin1String(fe.name), m_standard, &fe);
  }
};

TEST_F(FensterAnsichtKlein, EveryWindowOpensWholeAtItsOwnSize) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768)) << "ctest gives this suite a 1024x768 screen";
  f().SynMemoS->setPlainText(QString::fromLatin1(LeseDatei(pfad("A.NC"))));
  for (const ProgrammFenster& fe : fenster()) {
    if (fe.modal) {
      BedieneModal(fe, [&](QWidget* d) { pruefeAufDemBildschirm(d, fe); });
      continue;
    }
    QWidget* w = fe.oeffne();
    ASSERT_TRUE(w) << fe.name;
    pruefeSendeSeiteFrei(w, fe);
    pruefeAufDemBildschirm(w, fe);
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      // A window that stays on top leaves the settings page's buttons free:
      // choosing its protocol there is what opens it.
      f().PageControl1->setCurrentWidget(f().TabSheet2);
      QApplication::processEvents();
      for (const char* name : {"BitBtn23", "BitBtn21", "BitBtn22", "BitBtn13"}) {
        auto* b = f().findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(b && b->isVisible()) << name;
        const QRect knopf(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_FALSE(w->frameGeometry().intersects(knopf)) << fe.name << " covers " << name;
      }
      f().PageControl1->setCurrentWidget(f().TabSheet3);
    }
    w->close();
    QApplication::processEvents();
  }
}

} // namespace
