// A walk through the main window and its windows on a real X server, where
// Qt paints through the xcb platform as for the user (the other tests paint
// offscreen): tabs switched in varied order, each editor typed into, the
// windows opened and closed in varied order. The test starts Xvfb itself
// (and openbox for the second case) and runs the walk as a child process of
// this test program under xcb; it fails on an abort, a sanitizer report or
// the window not answering. The order comes from a seed that the test prints;
// MILLORA_RUNDGANG_SEED=<seed> replays it.
#include "ProgrammFenster.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>

#include <atomic>
#include <chrono>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr char kKindVariable[] = "MILLORA_ECHTES_X_KIND";
constexpr char kSeedVariable[] = "MILLORA_RUNDGANG_SEED";

bool IstKind() { return qEnvironmentVariableIsSet(kKindVariable); }

// Watches the GUI thread from a thread of its own: a timer of the GUI thread
// ticks every 50 ms; a pause between two ticks is the window not answering.
// A pause counts when the GUI thread spent more than a second of its own
// processor time in it (busy, whatever the load of the machine), or when it
// stood still for more than 20 s (blocked).
class AntwortWaechter {
public:
  AntwortWaechter() {
    pthread_getcpuclockid(pthread_self(), &m_guiUhr);
    m_tick = jetzt();
    m_tickCpu = guiCpu();
    QObject::connect(&m_takt, &QTimer::timeout, [this] {
      m_tick = jetzt();
      m_tickCpu = guiCpu();
    });
    m_takt.start(50);
    m_faden = std::thread([this] {
      while (!m_ende) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double wand = jetzt() - m_tick, cpu = guiCpu() - m_tickCpu;
        if (cpu > m_schlimmsteCpu) m_schlimmsteCpu = cpu;
        if (wand > m_schlimmsteWand) m_schlimmsteWand = wand;
      }
    });
  }
  ~AntwortWaechter() {
    m_ende = true;
    m_faden.join();
  }
  double SchlimmsteCpu() const { return m_schlimmsteCpu; }
  double SchlimmsteWand() const { return m_schlimmsteWand; }

private:
  static double jetzt() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  double guiCpu() const {
    timespec t{};
    clock_gettime(m_guiUhr, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  }
  clockid_t m_guiUhr{};
  QTimer m_takt;
  std::thread m_faden;
  std::atomic<bool> m_ende{false};
  std::atomic<double> m_tick{0}, m_tickCpu{0}, m_schlimmsteCpu{0}, m_schlimmsteWand{0};
};

class EchtesXRundgang : public ProgrammFensterTest {
protected:
  // The parent only starts the X server and the child: no main window of its own.
  void SetUp() override {
    if (IstKind()) ProgrammFensterTest::SetUp();
  }
  void TearDown() override {
    if (IstKind()) ProgrammFensterTest::TearDown();
  }

  // --- the parent: X server, window manager, child ---------------------------------------------

  struct Prozess {
    QProcess p;
    ~Prozess() {
      if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(5000)) p.kill();
        p.waitForFinished(5000);
      }
    }
  };

  // Starts Xvfb on a free display; the display (":N") or an empty text.
  static QString StarteXvfb(Prozess& x) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return {};
    x.p.setProgram(xvfb);
    x.p.setStandardErrorFile(QProcess::nullDevice());
    x.p.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    x.p.start();
    QByteArray nummer;
    QElapsedTimer uhr;
    uhr.start();
    while (!nummer.contains('\n') && x.p.state() != QProcess::NotRunning && uhr.elapsed() < 60000) {
      x.p.waitForReadyRead(500);
      nummer += x.p.readAllStandardOutput();
    }
    bool ok = false;
    const int n = nummer.trimmed().toInt(&ok);
    return ok ? QStringLiteral(":%1").arg(n) : QString();
  }

  // Runs the walk of this test case as a child under xcb on a fresh X server,
  // with openbox as window manager when asked for.
  void FuehreKindAus(bool mitFensterManager) {
    Prozess x;
    const QString anzeige = StarteXvfb(x);
    if (anzeige.isEmpty()) GTEST_SKIP() << "no Xvfb could be started (scripts/setup installs it)";
    Prozess wm;
    if (mitFensterManager) {
      const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
      if (openbox.isEmpty()) GTEST_SKIP() << "openbox is missing (scripts/setup installs it)";
      QProcessEnvironment u = QProcessEnvironment::systemEnvironment();
      u.insert(QStringLiteral("DISPLAY"), anzeige);
      wm.p.setProcessEnvironment(u);
      wm.p.setStandardOutputFile(QProcess::nullDevice());
      wm.p.setStandardErrorFile(QProcess::nullDevice());
      wm.p.start(openbox, {QStringLiteral("--sm-disable")});
      ASSERT_TRUE(wm.p.waitForStarted(10000));
      QTest::qWait(500);
    }
    const quint32 seed = qEnvironmentVariableIsSet(kSeedVariable) ? quint32(qEnvironmentVariableIntValue(kSeedVariable))
                                                                   : QRandomGenerator::global()->generate();
    std::cout << "Rundgang: " << kSeedVariable << "=" << seed << " on " << anzeige.toStdString()
              << (mitFensterManager ? " with openbox" : " without window manager") << std::endl;

    Prozess kind;
    QProcessEnvironment u = QProcessEnvironment::systemEnvironment();
    u.insert(QStringLiteral("DISPLAY"), anzeige);
    u.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    u.insert(QString::fromLatin1(kKindVariable), QStringLiteral("1"));
    u.insert(QString::fromLatin1(kSeedVariable), QString::number(seed));
    kind.p.setProcessEnvironment(u);
    kind.p.setProcessChannelMode(QProcess::MergedChannels);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    kind.p.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(info->test_suite_name()),
                                                              QString::fromLatin1(info->name()))});
    ASSERT_TRUE(kind.p.waitForStarted(10000));
    // Generous for a loaded machine; the child takes some 20 s.
    const bool fertig = kind.p.waitForFinished(400000);
    const QString ausgabe = QString::fromLocal8Bit(kind.p.readAll());
    const bool bericht = ausgabe.contains(QLatin1String("Sanitizer")) || ausgabe.contains(QLatin1String("runtime error:"));
    EXPECT_TRUE(fertig) << "the walk did not end";
    EXPECT_EQ(kind.p.exitStatus(), QProcess::NormalExit) << "the walk ended by signal " << kind.p.exitCode();
    EXPECT_EQ(kind.p.exitCode(), 0);
    EXPECT_FALSE(bericht) << "a sanitizer report";
    EXPECT_TRUE(ausgabe.contains(QLatin1String("[  PASSED  ] 1 test")));
    for (const QString& zeile : ausgabe.split(u'\n'))
      if (zeile.startsWith(QLatin1String("longest pause"))) std::cout << zeile.toStdString() << std::endl;
    if (HasFailure())
      std::cout << "--- the walk (replay with " << kSeedVariable << "=" << seed << ") ---\n"
                << ausgabe.toStdString() << std::endl;
  }

  // --- the child: the walk -------------------------------------------------------------------

  // Mouse and keys through the X server (XTEST), as the user's come, while
  // the window goes on answering.
  static void XEingabe(const QStringList& argumente) {
    QProcess x;
    x.start(QStringLiteral("xdotool"), argumente);
    EXPECT_TRUE(x.waitForStarted(10000)) << "xdotool is missing (scripts/setup installs it)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.state() == QProcess::NotRunning; }, 30000));
  }
  // A dialog of the program stays above its window (the window manager keeps
  // it there), and where it covers the point to click the user moves it aside.
  static void SchiebeBeiseite(QWidget* ziel, QPoint global) {
    const QWidget* zielFenster = ziel->window();
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (t == zielFenster || !t->isVisible() || !t->parentWidget() || !t->frameGeometry().contains(global)) continue;
      const QRect schirm = t->screen()->availableGeometry();
      t->move(schirm.right() - t->frameGeometry().width(), schirm.bottom() - t->frameGeometry().height());
      if (t->frameGeometry().contains(global)) t->move(schirm.left(), schirm.top());
      QTest::qWait(100);
    }
  }
  // The window manager may still stack a window that just showed above the
  // one brought to the front: the click waits until the point is the widget's.
  static void XKlick(QWidget* w, QPoint wo) {
    const QPoint p = w->mapToGlobal(wo);
    for (int versuch = 0; versuch < 10; ++versuch) {
      SchiebeBeiseite(w, p);
      const QWidget* dort = QApplication::widgetAt(p);
      if (dort && (dort == w || w->isAncestorOf(dort))) break;
      w->window()->raise();
      w->window()->activateWindow();
      QTest::qWait(200);
    }
    XEingabe({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
              QStringLiteral("1")});
  }
  // A window the user clicks into comes to the front first.
  // A window just shown (the help) takes the focus once the X server has
  // mapped it, which may come after: the request is made again then.
  static void NachVorn(QWidget* fenster) {
    bool aktiv = false;
    for (int versuch = 0; versuch < 5 && !aktiv; ++versuch) {
      fenster->raise();
      fenster->activateWindow();
      aktiv = QTest::qWaitForWindowActive(fenster, 2000);
    }
    EXPECT_TRUE(aktiv) << "a window did not come to the front";
  }
  // Clicks a tab of the main window.
  void KlickeRegister(QWidget* seite) {
    NachVorn(&f());
    QTabWidget* t = f().PageControl1;
    const int i = t->indexOf(seite);
    ASSERT_GE(i, 0);
    // A message box may keep the tab (settings left unsaved): it is answered by the scripted dialogs.
    // A click the window manager took for itself (focus changing hands) is given again.
    for (int versuch = 0; versuch < 3; ++versuch) {
      XKlick(t->tabBar(), t->tabBar()->tabRect(i).center());
      if (QTest::qWaitFor([&] { return t->currentWidget() == seite; }, 3000)) {
        std::cout << "  " << t->tabText(i).remove(u'&').toStdString() << std::endl;
        break;
      }
      NachVorn(&f());
    }
  }
  // Clicks into an editor and types at its end.
  static void TippeIn(TSynEdit* e, const QString& text) {
    if (!e || !e->isVisible()) return;
    XKlick(e->viewport(), QPoint(e->viewport()->width() / 2, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return e->hasFocus() && e->window()->isActiveWindow(); }, 5000))
        << "the editor did not take the click";
    XEingabe({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    XEingabe({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
    QTest::qWait(30);
  }
  // Types into the editors of a window (the compare panes, the text preview).
  static void TippeInFenster(QWidget* w) {
    const QList<TSynEdit*> editoren = w->findChildren<TSynEdit*>();
    if (editoren.isEmpty()) return;
    NachVorn(w);
    for (TSynEdit* e : editoren) TippeIn(e, QStringLiteral("N5 G1"));
  }

  void Laufe(quint32 seed) {
    QRandomGenerator zufall(seed);
    TSendEmpf1& w = f();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QList<QWidget*> register_ = {w.TabSheet3, w.TabSheet1, w.TabSheet6, w.TabSheet7,
                                       w.TabSheet8, w.TabSheetTerminal, w.TabSheet4, w.TabSheet5};
    QStringList getippt;
    auto tippeBearbeiten = [&] {
      KlickeRegister(w.TabSheet6);
      const QString zeile = QStringLiteral("N%1 G0 X%2").arg(getippt.size() + 1).arg(zufall.bounded(100));
      TippeIn(w.SynMemoB, zeile);
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.SynMemoB->Text().contains(zeile); }, 5000))
          << zeile.toStdString() << " did not arrive";
      XEingabe({QStringLiteral("key"), QStringLiteral("Return")});
      getippt << zeile;
    };
    // The rounds users reported: typed on the edit tab, away and back.
    tippeBearbeiten();
    KlickeRegister(w.TabSheet1);
    KlickeRegister(w.TabSheet6);
    KlickeRegister(w.TabSheet1);
    KlickeRegister(w.TabSheet3);
    KlickeRegister(w.TabSheet6);

    QList<ProgrammFenster> alle = fenster();
    // The windows open, with their names: a window already open is not opened twice.
    QList<QPair<QString, QPointer<QWidget>>> offen;
    auto istOffen = [&](const char* name) {
      return std::any_of(offen.cbegin(), offen.cend(),
                         [&](const auto& o) { return o.first == QLatin1String(name) && o.second && o.second->isVisible(); });
    };
    for (int schritt = 0; schritt < 60; ++schritt) {
      switch (zufall.bounded(6)) {
      case 0:
      case 1: {  // a tab, and the other editors on it (the control window of the send tab)
        QWidget* seite = register_[zufall.bounded(register_.size())];
        KlickeRegister(seite);
        for (TSynEdit* e : seite->findChildren<TSynEdit*>())
          if (e != w.SynMemoB && e->isVisible() && !e->isReadOnly()) TippeIn(e, QStringLiteral("N7"));
        break;
      }
      case 2: tippeBearbeiten(); break;
      case 3: {  // a window or dialog of the list
        const ProgrammFenster& fe = alle[zufall.bounded(alle.size())];
        if (istOffen(fe.name)) break;
        std::cout << "  " << fe.name << std::endl;
        if (fe.modal) {
          BedieneModal(fe, [](QWidget*) {});
        } else if (QWidget* neu = fe.oeffne(); neu && neu->isVisible()) {  // search and replace only on some tabs
          // Mapped, it may take the focus (the help does): that comes before the next click.
          EXPECT_TRUE(QTest::qWaitForWindowExposed(neu, 10000)) << fe.name;
          QTest::qWait(100);
          TippeInFenster(neu);
          offen.append({QString::fromLatin1(fe.name), neu});
        }
        break;
      }
      case 4:  // one of the open windows closed
        if (!offen.isEmpty()) {
          const QPointer<QWidget> z = offen.takeAt(zufall.bounded(offen.size())).second;
          if (z) z->close();
          QTest::qWait(30);
        }
        break;
      case 5:  // an open window typed into again
        if (!offen.isEmpty())
          if (QWidget* z = offen[zufall.bounded(offen.size())].second; z && z->isVisible()) TippeInFenster(z);
        break;
      }
    }
    for (const auto& [name, z] : offen)
      if (z) z->close();
    KlickeRegister(w.TabSheet6);
    QTest::qWait(100);
    const QString text = w.SynMemoB->Text();
    for (const QString& zeile : getippt)
      EXPECT_TRUE(text.contains(zeile)) << zeile.toStdString() << " is gone; the editor holds: " << text.toStdString();
  }

  void KindLauf() {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const quint32 seed = quint32(qEnvironmentVariableIntValue(kSeedVariable));
    AntwortWaechter waechter;
    Laufe(seed);
    std::cout << "longest pause: " << waechter.SchlimmsteWand() << " s, of it busy " << waechter.SchlimmsteCpu() << " s"
              << std::endl;
    EXPECT_LE(waechter.SchlimmsteCpu(), 1.0) << "the window did not answer";
    EXPECT_LE(waechter.SchlimmsteWand(), 20.0) << "the window did not answer";
  }
};

TEST_F(EchtesXRundgang, WithoutWindowManager) {
  if (IstKind()) KindLauf();
  else FuehreKindAus(false);
}

TEST_F(EchtesXRundgang, WithOpenbox) {
  if (IstKind()) KindLauf();
  else FuehreKindAus(true);
}

} // namespace
