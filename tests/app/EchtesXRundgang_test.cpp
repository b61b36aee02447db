// A walk through the main window and its windows on a real X server, where
// Qt paints through the xcb platform as for the user (the other tests paint
// offscreen): tabs switched in varied order, each editor typed into, the
// windows opened and closed in varied order. The test starts Xvfb itself
// (and openbox for the second case) and runs the walk as a child process of
// this test program under xcb; it fails on an abort, a sanitizer report or
// the window not answering. The order comes from a seed that the test prints;
// MILLORA_RUNDGANG_SEED=<seed> replays it.
#include "ProgrammFenster.h"

#include "calculator/TaschenRechner.h"
#include "drawing/BildEinrichten.h"
#include "drawing/QRStandardPreview.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTabBar>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr char kKindVariable[] = "MILLORA_ECHTES_X_KIND";
constexpr char kSeedVariable[] = "MILLORA_RUNDGANG_SEED";
constexpr char kFensterManagerVariable[] = "MILLORA_ECHTES_X_WM";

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
    if (mitFensterManager) u.insert(QString::fromLatin1(kFensterManagerVariable), QStringLiteral("1"));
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

  // --- closing every window every way ------------------------------------------------------------

  enum class Weg { Esc, Knopf, FensterManager };

  static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
  }
  // The close through the X server: with a window manager the request a task
  // bar sends it (the manager then sends the window its close message),
  // without one the close message itself, as a manager sends it.
  static void FensterManagerSchliessen(QWidget* w) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    xcb_connection_t* c = x11->connection();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(w->winId());
    xcb_window_t ziel = ev.window;
    uint32_t maske = XCB_EVENT_MASK_NO_EVENT;
    if (qEnvironmentVariableIsSet(kFensterManagerVariable)) {
      ev.type = Atom(c, "_NET_CLOSE_WINDOW");
      ev.data.data32[0] = XCB_CURRENT_TIME;
      ev.data.data32[1] = 2;  // from a pager or task bar
      ziel = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
      maske = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    } else {
      ev.type = Atom(c, "WM_PROTOCOLS");
      ev.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
      ev.data.data32[1] = XCB_CURRENT_TIME;
    }
    xcb_send_event(c, 0, ziel, maske, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
  }
  // A key goes to the window that has the X server's keyboard focus. A window
  // manager may still move the focus after the window took it in Qt's view
  // (a window unmapped a moment before): the key waits until the focus is there.
  static void XTasteAn(QWidget* fenster, const QString& taste) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto fokusDa = [&] {
      auto* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
      const bool da = r && r->focus == xcb_window_t(fenster->winId());
      std::free(r);
      return da;
    };
    for (int versuch = 0; versuch < 5 && !fokusDa(); ++versuch) {
      NachVorn(fenster);
      if (QTest::qWaitFor(fokusDa, 2000)) break;
    }
    EXPECT_TRUE(fokusDa()) << "the X server's focus did not come to the window";
    XEingabe({QStringLiteral("key"), taste});
  }
  // Closes the window the given way once it is in sight; true when it went.
  static bool Schliesse(QWidget* fenster, QAbstractButton* knopf, Weg weg) {
    const QPointer<QWidget> f(fenster);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(fenster, 10000));
    switch (weg) {
    case Weg::Esc: XTasteAn(fenster, QStringLiteral("Escape")); break;
    case Weg::Knopf: XKlick(knopf, knopf->rect().center()); break;
    case Weg::FensterManager: FensterManagerSchliessen(fenster); break;
    }
    if (QTest::qWaitFor([&] { return !f || !f->isVisible(); }, 10000)) return true;
    // Lost: closed from inside, so that the modal loops end and the walk reports it.
    if (auto* d = qobject_cast<QDialog*>(f.data())) d->reject();
    else if (f) f->close();
    return false;
  }
  static TQRStandardPreview* OffeneVorschau() {
    auto* v = qobject_cast<TQRStandardPreview*>(QApplication::activeModalWidget());
    return v && v->isVisible() && v->Bereit() ? v : nullptr;
  }

  // The print set-up from the send tab, its preview, the calculator and at last
  // the main window, each closed by Esc, its own button or the window
  // manager, in rotating order; every close must come through.
  void SchliesseJedesFenster() {
    TSendEmpf1& w = f();
    KlickeRegister(w.TabSheet3);
    w.SynMemoS->setPlainText(QStringLiteral("N10 G0 X0\nN20 G1 X10 F200\nN30 M30"));
    const Weg wege[] = {Weg::Esc, Weg::Knopf, Weg::FensterManager};
    const char* namen[] = {"Esc", "button", "window manager"};
    for (int runde = 0; runde < 6; ++runde) {
      const int vorschauWeg = runde % 3, einrichtenWeg = (runde + 1) % 3, rechnerWeg = 1 + runde % 2;
      std::cout << "  preview by " << namen[vorschauWeg] << ", set-up by " << namen[einrichtenWeg]
                << ", calculator by " << namen[rechnerWeg] << std::endl;
      bool vorschauZu = false, einrichtenZu = false;
      QPointer<TBildEinrichten> einrichten;
      Sobald(&w, [] { return BildEinrichten && BildEinrichten->isVisible(); }, [&] {
        einrichten = BildEinrichten.data();
        Sobald(&w, [] { return OffeneVorschau() != nullptr; }, [&] {
          TQRStandardPreview* v = OffeneVorschau();
          vorschauZu = Schliesse(v, v->ExitButton, wege[vorschauWeg]);
          // Back in the set-up window's loop, shown again.
          Sobald(&w, [&] { return einrichten && einrichten->isVisible() && QApplication::activeModalWidget() == einrichten; },
                 [&] { einrichtenZu = Schliesse(einrichten, einrichten->BitBtn1, wege[einrichtenWeg]); });
        });
        XKlick(einrichten->BitBtn12, einrichten->BitBtn12->rect().center());
      });
      NachVorn(&w);
      XKlick(w.BitBtn30, w.BitBtn30->rect().center());
      ASSERT_TRUE(QTest::qWaitFor([] { return !BildEinrichten; }, 60000)) << "the print set-up did not go";
      EXPECT_TRUE(vorschauZu) << "the preview's close by " << namen[vorschauWeg] << " was lost";
      EXPECT_TRUE(einrichtenZu) << "the set-up's close by " << namen[einrichtenWeg] << " was lost";

      XTasteAn(&w, QStringLiteral("F8"));
      ASSERT_TRUE(QTest::qWaitFor([] { return TRechner && TRechner->isVisible(); }, 10000)) << "F8 was lost";
      EXPECT_TRUE(Schliesse(TRechner, TRechner->BitBtn3, wege[rechnerWeg]))
          << "the calculator's close by " << namen[rechnerWeg] << " was lost";
    }
    QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
    dialoge().reset();  // no question holds the close
    EXPECT_TRUE(Schliesse(&w, w.BitBtn3, Weg::FensterManager)) << "the main window's close was lost";
    EXPECT_EQ(geschlossen.count(), 1);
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

TEST_F(EchtesXRundgang, EveryWindowClosesEveryWayWithoutWindowManager) {
  if (IstKind()) SchliesseJedesFenster();
  else FuehreKindAus(false);
}

TEST_F(EchtesXRundgang, EveryWindowClosesEveryWayWithOpenbox) {
  if (IstKind()) SchliesseJedesFenster();
  else FuehreKindAus(true);
}

} // namespace
