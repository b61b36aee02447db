#include "app/ProgrammStart.h"

#include "app/Anwendung.h"
#include "app/EditorModul.h"
#include "app/SendEmpf.h"
#include "platform/BeendenSignal.h"
#include "platform/LaufendesProgramm.h"
#include "platform/QtDialoge.h"
#include "platform/QtDruckDialog.h"
#include "platform/TastenVerfolger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <memory>

bool LadeQtUebersetzungen() {
  // Qt's own dialogs, buttons and context menus, and those of the editor component.
  static QTranslator qt, editor;
  static bool geladen = false;
  if (geladen) return true;
  const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  geladen = qt.load(QStringLiteral("qtbase_de"), ordner) && QCoreApplication::installTranslator(&qt);
  if (editor.load(QStringLiteral("qscintilla_de"), ordner)) QCoreApplication::installTranslator(&editor);
  return geladen;
}

void SetzeDeutscheUmgebung() {
  // Qt's file dialogs take their "Bytes" and dates from the system locale,
  // which Qt reads from these variables when the application starts. Numbers
  // (LC_NUMERIC) stay as the user has them: the C library must keep reading
  // and writing '.' as the decimal separator.
  const QByteArray alle = qgetenv("LC_ALL");
  if (!alle.isEmpty()) {
    qputenv("LANG", alle);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_MESSAGES", "de_DE.UTF-8");
  qputenv("LC_TIME", "de_DE.UTF-8");
}

void SetzeDeutscheSprache() {
  LadeQtUebersetzungen();
  // Qt's own texts follow the default locale: sizes and dates in the file
  // dialogs, type descriptions of the MIME database, the calendar. The
  // program's numbers and dates keep their own formats ('.' as decimal
  // separator), which never go through the locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Programs the desktop starts for us (viewers, file managers) speak German too.
  if (!qEnvironmentVariableIsSet("LANGUAGE")) qputenv("LANGUAGE", "de_DE:de");
}

QIcon ProgrammSymbol() {
  // Drawn rather than shipped: a blue tile with two arrows, PC and machine exchanging data.
  QIcon symbol;
  for (const int n : {16, 32, 48, 64}) {
    QPixmap bild(n, n);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x4E, 0x9C));
    p.drawRoundedRect(QRectF(0, 0, n, n), n / 6.0, n / 6.0);
    p.setPen(QPen(Qt::white, qMax(1.5, n / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double a = n * 0.2, b = n * 0.8, o = n * 0.36, u = n * 0.64, s = n * 0.12;
    p.drawLine(QPointF(a, o), QPointF(b, o));
    p.drawPolyline(QPolygonF{QPointF(b - s, o - s), QPointF(b, o), QPointF(b - s, o + s)});
    p.drawLine(QPointF(b, u), QPointF(a, u));
    p.drawPolyline(QPolygonF{QPointF(a + s, u - s), QPointF(a, u), QPointF(a + s, u + s)});
    p.end();
    symbol.addPixmap(bild);
  }
  return symbol;
}

void RichteAnwendungEin(QApplication& app) {
  app.setApplicationName(QStringLiteral("Millora"));
  app.setWindowIcon(ProgrammSymbol());
  SetzeDeutscheSprache();
  static QtDialoge dialoge;
  setzeDialoge(&dialoge);
  static QtDruckDialog druckDialog;
  SetzeDruckDialog(&druckDialog);
  new TastenVerfolger(&app);
}

namespace {
// A window that first finishes what it runs (the document manager's preview
// gives up its wait) is waited for this long at most.
constexpr int kFensterFristMs = 5000;
constexpr int kFensterPruefenMs = 20;

bool FensterOffen() {
  const QWidgetList alle = QApplication::topLevelWidgets();
  return std::any_of(alle.cbegin(), alle.cend(), [](const QWidget* w) { return w->isVisible(); });
}
} // namespace

void BeendeProgramm() {
  // The other windows close as the user would close them (the calculator
  // stores its place). None keeps the program running: quit() would give up
  // at the first window that refuses its close and leave the program running
  // without its main window.
  QList<QPointer<QWidget>> offen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) offen.append(w);
  for (const QPointer<QWidget>& w : offen)
    if (w && w->isVisible()) w->close();
  if (!FensterOffen()) {
    QCoreApplication::exit(0);
    return;
  }
  auto* pruefen = new QTimer(qApp);
  QElapsedTimer seit;
  seit.start();
  QObject::connect(pruefen, &QTimer::timeout, qApp, [pruefen, seit] {
    if (FensterOffen() && seit.elapsed() < kFensterFristMs) return;
    pruefen->deleteLater();
    QCoreApplication::exit(0);
  });
  pruefen->start(kFensterPruefenMs);
}

void VerbindeProgrammEnde(TSendEmpf1& fenster) {
  // After the main window's own close, which has asked its questions and
  // written its logs.
  QObject::connect(&fenster, &TSendEmpf1::Geschlossen, qApp, [] { BeendeProgramm(); }, Qt::QueuedConnection);
}

int StarteProgramm(int argc, char** argv) {
  SetzeDeutscheUmgebung();
  TMilloraAnwendung app(argc, argv);
  RichteAnwendungEin(app);
  auto fenster = std::make_unique<TSendEmpf1>();
  fenster->Befehlszeile = app.arguments().mid(1);
  ErzeugeEditorModul();
  VerbindeProgrammEnde(*fenster);
  // Tells the update wizard that the program runs, until it ends.
  LaufendesProgrammSignal laeuft;
  laeuft.NachVorne = [f = fenster.get()] {
    if (f->isMinimized()) f->showNormal();
    f->raise();
    f->activateWindow();
  };
  // SIGTERM and SIGHUP end the program in its event loop, as "Ende" would.
  TBeendenSignal signale;
  signale.Beenden = [f = fenster.get()](int, bool) { f->BeendeAufSignal(); };
  fenster->show();
  const int ergebnis = app.exec();
  signale.Beenden = nullptr;
  FreigebenEditorModul();
  fenster.reset();
  setzeDialoge(nullptr);
  return ergebnis;
}
