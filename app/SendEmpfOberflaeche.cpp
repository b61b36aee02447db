// The frame's widgets: the top area, the tab pages with their captions, the log
// tab and the info panel. The contents of the other tabs come with their subsystems.
#include "app/SendEmpf.h"
#include "common/HilfeKontext.h"
#include "common/EingabeHilfen.h"
#include "common/NeuesElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the main window's widgets and connects many of them to the window's handlers.
// ErzeugeOberflaeche sets the order: header, hidden error hint, tab pages, central widget, status
// bar, and then the info panel, which needs the central widget as its parent. The pointers are
// kept in members that the log, option and panel code uses later, so the construction has to run
// before that code. Page pointers also serve as keys: other methods find the current log by
// comparing them with the current page.
QWidget* neueSeite(QTabWidget* tabs, const char* name, const QString& titel) {
  auto* seite = neu<QWidget>(name);
  tabs->addTab(seite, titel);
  return seite;
}

// The page must not have a layout yet, because the function installs its own and Qt refuses a
// second one. The page owns the memo; the caller only keeps the pointer.
QPlainTextEdit* neuesLogMemo(const char* name, QWidget* seite) {
  auto* memo = neu<QPlainTextEdit>(name, seite);
  memo->setReadOnly(true);
  // The memo follows its log by small edits; an undo history would only grow.
  memo->setUndoRedoEnabled(false);
  // One log line stays one line on the screen; a long one is scrolled sideways instead of being
  // broken.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFont(QStringLiteral("Courier New"), 10));
  auto* l = new QVBoxLayout(seite);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(memo);
  return memo;
}
} // namespace

// Meant to run once: a second call would build another set of widgets and overwrite the member
// pointers.
void TSendEmpf1::ErzeugeOberflaeche() {
  setObjectName(QStringLiteral("SendEmpf1"));
  setWindowTitle(QString::fromUtf8(kProgrammTitel));
  resize(800, 600);
  auto* zentrum = new QWidget(this);
  auto* l = new QVBoxLayout(zentrum);
  l->addWidget(ErzeugeKopfzeile());
  // A hidden widget takes no room in a Qt layout, so the tabs move down only when FehlerAnzeigen
  // makes the hint visible.
  LabelFehlerHinweis = neu<QLabel>("LabelFehlerHinweis");
  LabelFehlerHinweis->setVisible(false);
  l->addWidget(LabelFehlerHinweis);
  ErzeugeRegister();
  // The stretch of 1 gives the spare height to the tabs, while the header and the hint keep their
  // own height.
  l->addWidget(PageControl1, 1);
  setCentralWidget(zentrum);
  StatusBar1 = neu<QStatusBar>("StatusBar1");
  setStatusBar(StatusBar1);
  // Has to follow setCentralWidget: before that call centralWidget() is null and the panel would
  // have no parent inside the window.
  ErzeugeInfoFenster();

  TimerEnter = neu<QTimer>("TimerEnter", this);
  // Single shot, so one start leads to one call of TimerEnterTimer.
  TimerEnter->setSingleShot(true);
  connect(TimerEnter, &QTimer::timeout, this, [this] { TimerEnterTimer(); });
  // The machine settings set their intervals; the transfer runs them.
  Timer1 = neu<QTimer>("Timer1", this);
  // Milliseconds, so 5 s here and 3 s for TimerCTSTimeout. Neither timer is started or connected
  // in this method.
  Timer1->setInterval(5000);
  TimerCTSTimeout = neu<QTimer>("TimerCTSTimeout", this);
  TimerCTSTimeout->setInterval(3000);
}

// Returns the finished row for the caller's layout. Widgets made here without a parent get one
// when they enter a layout that belongs to kopf.
QWidget* TSendEmpf1::ErzeugeKopfzeile() {
  auto* kopf = neu<QWidget>("PanelKopf");
  auto* zeilen = new QVBoxLayout(kopf);
  zeilen->setContentsMargins(0, 0, 0, 0);
  // The connection status has a row of its own: its texts name host and port
  // and would be cut beside the buttons at the window's smallest width.
  Edit1 = neu<QLineEdit>("Edit1");
  Edit1->setReadOnly(true);
  OhneFormung(Edit1);
  zeilen->addWidget(Edit1);
  auto* l = new QHBoxLayout;
  l->setObjectName(QStringLiteral("KopfKnoepfe"));
  zeilen->addLayout(l);
  // The ampersand marks the Alt letter, V here and T on the next button. Function keys named in
  // other captions, such as F10, are plain text: no shortcut is set on those buttons here.
  BitBtn1 = neu<QPushButton>("BitBtn1", QStringLiteral("&Verbinden  "));
  Trennen = neu<QPushButton>("Trennen", QStringLiteral("&Trennen  "));
  Trennen->setToolTip(QStringLiteral("Programm von Schnittstelle trennen / \u00dcbertragung abbrechen"));
  BitBtn3 = neu<QPushButton>("BitBtn3", QStringLiteral("Ende (F10)"));
  BitBtn4 = neu<QPushButton>("BitBtn4", QStringLiteral("Hilfe (F1)"));
  BitBtn12 = neu<QPushButton>("BitBtn12", QStringLiteral("Rechner (F8)"));
  BitBtn12->setToolTip(QStringLiteral("Taschenrechner einblenden"));
  BitBtn45 = neu<QPushButton>("BitBtn45", QStringLiteral("Vergl."));
  BitBtn45->setToolTip(QStringLiteral("Datei/Programm vergleichen"));
  ComboBox1 = neu<QComboBox>("ComboBox1");
  ComboBox1->setMinimumWidth(150);
  // The casts give the braced list one element type; without them the loop would not compile. Only
  // the combo box gets a stretch, so it takes the spare width and the buttons keep theirs.
  for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(Trennen), static_cast<QWidget*>(BitBtn3),
                     static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn12), static_cast<QWidget*>(BitBtn45),
                     static_cast<QWidget*>(ComboBox1)})
    l->addWidget(w, w == ComboBox1 ? 1 : 0);
  connect(Trennen, &QPushButton::clicked, this, [this] { TrennenClick(Trennen); });
  // Goes through close(), so the button ends the window by the same close event as the title bar.
  connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });
  // "Hilfe (F1)" opens the main window's topic; F1 gives the topic of the focused control.
  connect(BitBtn4, &QPushButton::clicked, this, [this] { HilfeAnzeigen(6300); });
  connect(BitBtn45, &QPushButton::clicked, this, [this] { BitBtn45Click(); });
  ComboBox1->setMaxVisibleItems(15);
  // The activated signal comes from a choice by the user, not from setCurrentIndex or from filling
  // the list, so code can change the box without running ComboBox1Change.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(ComboBox1); });
  return kopf;
}

// The order of the neueSeite calls is the order of the tabs. All pages are created before the
// first one is filled, so the methods called below find their page pointer set.
void TSendEmpf1::ErzeugeRegister() {
  PageControl1 = neu<QTabWidget>("PageControl1");
  TabSheet3 = neueSeite(PageControl1, "TabSheet3", QStringLiteral("&Senden"));
  TabSheet1 = neueSeite(PageControl1, "TabSheet1", QStringLiteral("&Empfangen"));
  TabSheet6 = neueSeite(PageControl1, "TabSheet6", QStringLiteral("&Bearbeiten"));
  TabSheet7 = neueSeite(PageControl1, "TabSheet7", QStringLiteral("Farben/Listen"));
  TabSheet8 = neueSeite(PageControl1, "TabSheet8", QStringLiteral("Funktionen"));
  TabSheetTerminal = neueSeite(PageControl1, "TabSheetTerminal", QStringLiteral("Terminal"));
  // The Alt letter is n because E already belongs to "Empfangen"; two tabs with the same letter
  // would make the shortcut ambiguous.
  TabSheet2 = neueSeite(PageControl1, "TabSheet2", QStringLiteral("Ei&nstellungen"));
  TabSheet4 = neueSeite(PageControl1, "TabSheet4", QStringLiteral("Logfile"));
  TabSheet5 = neueSeite(PageControl1, "TabSheet5", QStringLiteral(" &Info "));

  // The receive result and the editor's file name, which the frame reads.
  auto* empfang = new QGridLayout(TabSheet1);
  EditE3 = neu<QLineEdit>("EditE3");
  EditE3->setReadOnly(true);
  OhneFormung(EditE3);
  empfang->addWidget(new QLabel(QStringLiteral("Empfangsergebnis:")), 0, 0);
  empfang->addWidget(EditE3, 0, 1);
  // Row 1 is empty and takes the spare height, which keeps the result line at the top of the page.
  empfang->setRowStretch(1, 1);
  ErzeugeBearbeitenRegister();

  ErzeugeLogfileRegister();
  ErzeugeFunktionsRegister();
}

// Needs TabSheet4 and puts a second tab widget on it, one page per log. GezeigtesLogMemo and
// BitBtn2Click compare the current page with the pointers set here, so a further log page has to
// be added there as well.
void TSendEmpf1::ErzeugeLogfileRegister() {
  auto* l = new QVBoxLayout(TabSheet4);
  PageControlLogfile = neu<QTabWidget>("PageControlLogfile");
  TabSheetFehler = neueSeite(PageControlLogfile, "TabSheetFehler", QStringLiteral("Fehler Logfile"));
  TabSheetSendenLogfile = neueSeite(PageControlLogfile, "TabSheetSendenLogfile", QStringLiteral("Senden Logfile"));
  TabSheetEmpfangenLogfile =
      neueSeite(PageControlLogfile, "TabSheetEmpfangenLogfile", QStringLiteral("Empfangen Logfile"));
  TabSheetMaschinenLogfile =
      neueSeite(PageControlLogfile, "TabSheetMaschinenLogfile", QStringLiteral("Maschinen Logfile"));
  FehlerPSynMemo1 = neuesLogMemo("FehlerPSynMemo1", TabSheetFehler);
  LogfileSendenSynMemo1 = neuesLogMemo("LogfileSendenSynMemo1", TabSheetSendenLogfile);
  LogfileEmpfangenSynMemo1 = neuesLogMemo("LogfileEmpfangenSynMemo1", TabSheetEmpfangenLogfile);
  LogfileMaschinenSynMemo1 = neuesLogMemo("LogfileMaschinenSynMemo1", TabSheetMaschinenLogfile);
  l->addWidget(PageControlLogfile, 1);

  auto* knoepfe = new QHBoxLayout;
  BitBtn2 = neu<QPushButton>("BitBtn2", QStringLiteral("Protokoll &l\u00f6schen"));
  BitBtn11 = neu<QPushButton>("BitBtn11", QStringLiteral("Drucken"));
  BitBtn11->setToolTip(QStringLiteral("Fehlerprotokoll Drucken"));
  CheckBoxProdokollLogfile =
      neu<QCheckBox>("CheckBoxProdokollLogfile", QStringLiteral("Protokoll Logfile aktivieren (nur f\u00fcr Tests)"));
  CheckBox22 = neu<QCheckBox>("CheckBox22", QStringLiteral("Logfiles f\u00fcr jede Maschine erstellen"));
  knoepfe->addWidget(BitBtn2);
  knoepfe->addWidget(BitBtn11);
  knoepfe->addWidget(CheckBoxProdokollLogfile);
  knoepfe->addWidget(CheckBox22);
  // The trailing stretch keeps the controls together on the left when the window gets wider.
  knoepfe->addStretch(1);
  l->addLayout(knoepfe);

  auto* befehl = new QHBoxLayout;
  CheckBoxImFehlerfallAusfuehrenAktiv =
      neu<QCheckBox>("CheckBoxImFehlerfallAusfuehrenAktiv", QStringLiteral("Im Fehlerfall Befehl Ausf\u00fchren"));
  EditImFehlerfallAusfuehrenText = neu<QLineEdit>("EditImFehlerfallAusfuehrenText");
  EditImFehlerfallAusfuehrenText->setToolTip(QStringLiteral("Befehl z.B. eine Datei ausf\u00fchren C:\\Millora\\Fehler.Bat"));
  // Lets eventFilter see the double click that opens the file choice for this field.
  EditImFehlerfallAusfuehrenText->installEventFilter(this);
  BitBtn75 = neu<QPushButton>("BitBtn75", QStringLiteral("Test"));
  BitBtn75->setToolTip(QStringLiteral("Ausf\u00fchren/Senden Testen"));
  CheckBoxInfoFenster = neu<QCheckBox>("CheckBoxInfoFenster", QStringLiteral("Info Fenster beim Empfang einblenden"));
  CheckBoxInfoFenster->setToolTip(QStringLiteral(
      "Nach dem Datenempfang, wir ein gro\u00dfes Info Fenster, mit dem Empfangsergebnis eingeblendet"));
  befehl->addWidget(CheckBoxImFehlerfallAusfuehrenAktiv);
  befehl->addWidget(EditImFehlerfallAusfuehrenText, 1);
  befehl->addWidget(BitBtn75);
  befehl->addWidget(CheckBoxInfoFenster);
  BitBtn46 = neu<QPushButton>("BitBtn46", QStringLiteral("Passwort \u00e4ndern"));
  befehl->addWidget(BitBtn46);
  l->addLayout(befehl);

  // The clear and print buttons have no log of their own; their handlers work on the page that is
  // in front at the time of the click.
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
  connect(BitBtn46, &QPushButton::clicked, this, [this] { BitBtn46Click(); });
  // The button is passed as sender, because SendeImFehlerfallAusfuehren runs the command for it
  // even while the check box is off. So a command can be tried before it is enabled.
  connect(BitBtn75, &QPushButton::clicked, this, [this] { SendeImFehlerfallAusfuehren(BitBtn75); });
}

// The large panel with the receive result: white bold text on the result's colour.
void TSendEmpf1::ErzeugeInfoFenster() {
  // The panel is a child of the central widget but in none of its layouts. It therefore lies over
  // the tabs with a fixed size, and ZeigeInfoFenster has to place it by hand.
  GroupBoxSI = neu<QFrame>("GroupBoxSI", centralWidget());
  GroupBoxSI->setFrameStyle(QFrame::Box | QFrame::Plain);
  GroupBoxSI->setLineWidth(2);
  GroupBoxSI->resize(697, 300);
  // Without this Qt would not paint the palette's window colour for a child widget, and the result
  // colour would not show.
  GroupBoxSI->setAutoFillBackground(true);
  QPalette p = GroupBoxSI->palette();
  p.setColor(QPalette::Window, Qt::black);
  GroupBoxSI->setPalette(p);
  GroupBoxSI->setVisible(false);
  LabelSI = neu<QLabel>("LabelSI", GroupBoxSI);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(37);
  f.setBold(true);
  LabelSI->setFont(f);
  LabelSI->setWordWrap(true);
  LabelSI->setAlignment(Qt::AlignCenter);
  LabelSI->setAutoFillBackground(true);
  auto* l = new QVBoxLayout(GroupBoxSI);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(LabelSI);
  // The label covers nearly the whole frame, so a click usually lands on it. Both need the filter
  // for the panel to close wherever it is clicked.
  GroupBoxSI->installEventFilter(this);
  LabelSI->installEventFilter(this);
  // A QTimer repeats unless told otherwise, so TimerSITimer has to stop it after hiding the panel.
  TimerSI = neu<QTimer>("TimerSI", this);
  connect(TimerSI, &QTimer::timeout, this, [this] { TimerSITimer(); });
}
