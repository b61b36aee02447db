// Context help, the information tab, the log tab's viewers and machine-log
// browser, the option boxes that act at once, the send tab's folder buttons and
// the small buttons of the frame.
#include "app/SendEmpf.h"
#include "common/HilfeKontext.h"

#include "common/EingabeHilfen.h"
#include "common/NeuesElement.h"
#include "port/LSV2DateiDienst.h"
#include "transfer/OrdnerListe.h"

#include "app/ProgrammStart.h"
#include "calculator/TaschenRechner.h"
#include "common/SystemSpeicher.h"
#include "common/CFileListBox.h"
#include "common/Mil_VAR.h"
#include "common/MilLed.h"
#include "common/SystemKennung.h"
#include "editor/HurcoBaum.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QToolBar>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>

namespace {
// Label128 shows this constant as its text and Label128Click opens it, so the visible link and the
// page opened cannot differ.
const QString kSupportSeite = QStringLiteral("https://www.millora.de/support");
const QString kVersionsZeile = QStringLiteral("Version 1.0 f\u00fcr Linux");
const QString kDatumsZeile = QStringLiteral("Stand: Dezember 2026");
constexpr int kLogListeBreite = 400;  // horizontal scroll extent of the machine-log list (pixels)

constexpr int kLampe = 16;        // size of a port lamp (pixels)
constexpr int kLampenLinks = 8;
// The lamps begin 3 pixels below Label84 and are 16 high. A label 17 pixels high at y 4 ends at
// 20, so its lamps cover 23 to 38 and the memo at 46 is free of them. A label higher than 24
// pixels would push the lamps into the memo, so a larger font needs a larger value here.
constexpr int kTCPIPInfoOben = 46;  // below the lamps

// The lamp gets a size but no place: it sits in no layout, so the caller has to move it.
TMilLed* neueLed(const char* name, const QString& hinweis, QWidget* eltern) {
  auto* led = neu<TMilLed>(name, eltern);
  led->setToolTip(hinweis);
  led->SetLedColor(Qt::green);
  led->SetLedBack(Qt::red);
  led->resize(kLampe, kLampe);
  return led;
}

// The application's override cursor is the only record of the help mode: DirekthilfeMausClick sets
// it, and HilfeMessage and a second DirekthilfeMausClick take it away. The shape is compared
// because another override, such as a wait cursor, must not count as help mode.
bool istHilfeCursor() {
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WhatsThisCursor;
}
} // namespace

bool DirekthilfeKlasse(const QWidget* w) {
  // A radio button is a QAbstractButton too, so it has to be turned away before the next test
  // would accept it.
  if (!w || qobject_cast<const QRadioButton*>(w)) return false;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QTabWidget*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractItemView*>(w))
    return true;
  // Tab pages: the pages of a page control.
  const QWidget* eltern = w->parentWidget();
  // QTabWidget keeps its pages in an inner stack, so a page's parent is that stack and the tab
  // widget is its grandparent. A control placed on a page is one level deeper and does not match.
  return eltern && qobject_cast<const QTabWidget*>(eltern->parentWidget());
}

// --- creation ---------------------------------------------------------------------------------

void TSendEmpf1::ErzeugeHilfe() {
  DirekthilfeMaus = neu<QPushButton>("DirekthilfeMaus", QStringLiteral("?"));
  DirekthilfeMaus->setToolTip(QStringLiteral("Direkthilfe aufrufen"));
  // BitBtn45 has to be in the KopfKnoepfe layout already for the button to land right behind it.
  // If it is not, indexOf gives -1 and the button goes to position 0, the front of the row.
  if (auto* kopf = findChild<QWidget*>(QStringLiteral("PanelKopf")))
    if (auto* l = kopf->findChild<QBoxLayout*>(QStringLiteral("KopfKnoepfe")))
      l->insertWidget(l->indexOf(BitBtn45) + 1, DirekthilfeMaus);
  connect(DirekthilfeMaus, &QPushButton::clicked, this, [this] { DirekthilfeMausClick(); });
  // TasteVorschau opens this menu on a right click, after DirektHilfePopup has stored the topic
  // that its one entry will show.
  PopupMenu2 = neu<QMenu>("PopupMenu2", this);
  Direkthilfe1 = PopupMenu2->addAction(QStringLiteral("&Direkthilfe"));
  Direkthilfe1->setObjectName(QStringLiteral("Direkthilfe1"));
  connect(Direkthilfe1, &QAction::triggered, this, [this] { Direkthilfe1Click(); });
}

// Builds the information tab and then adds to the log tab. BitBtn11, the layouts of TabSheet4 and
// TabSheetMaschinenLogfile, and PageControlLogfile must therefore exist before the call. The
// handlers are connected after the option widgets have their texts and entries, so building them
// runs none of these.
void TSendEmpf1::ErzeugeInfoRegister() {
  // Left the program and the system, right the port lamps; below them the options.
  auto* l = new QGridLayout(TabSheet5);

  Panel1 = neu<QFrame>("Panel1");
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* p1 = new QVBoxLayout(Panel1);
  auto* symbol = neu<QLabel>("ImageProgramm");
  symbol->setPixmap(ProgrammSymbol().pixmap(48, 48));
  p1->addWidget(symbol);
  auto* titel = new QLabel(QString::fromUtf8(kProgrammTitel));
  QFont f = titel->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  titel->setFont(f);
  p1->addWidget(titel);
  p1->addWidget(new QLabel(kVersionsZeile));
  p1->addWidget(new QLabel(kDatumsZeile));
  l->addWidget(Panel1, 0, 0);

  auto* system = neu<QGroupBox>("GroupBoxSystem", QStringLiteral("System"));
  auto* sg = new QGridLayout(system);
  sg->addWidget(new QLabel(QStringLiteral("Arbeitsspeicher:")), 0, 0);
  PhysMem = neu<QLabel>("PhysMem");
  sg->addWidget(PhysMem, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("Speicherauslastung:")), 1, 0);
  FreeRes = neu<QLabel>("FreeRes");
  sg->addWidget(FreeRes, 1, 1);
  Label35 = neu<QLabel>("Label35");
  Label35->setWordWrap(true);
  sg->addWidget(Label35, 2, 0, 1, 2);
  sg->setRowStretch(3, 1);
  l->addWidget(system, 1, 0);

  // The port lamps and, over TCP/IP, the connection's information sit at fixed places.
  Panel2 = neu<QFrame>("Panel2");
  Panel2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // Panel2 has no layout, so its children give it no size. The minimum keeps room for the lamps
  // and for the memo that InfoRegisterAktualisieren moves in.
  Panel2->setMinimumSize(340, 260);
  // The lamps sit under the names of their lines, the connection's information below them.
  Label84 = neu<QLabel>("Label84", QStringLiteral("CTS <-     DSR <-        RTS ->      DTR ->"), Panel2);
  Label84->move(kLampenLinks, 4);
  // Outside a layout the label does not fit itself to its text. The lamps are placed by its lower
  // edge, so its size must be settled before they are moved.
  Label84->adjustSize();
  // CTS and DSR come from the machine, RTS and DTR from the program.
  MilLed1 = neueLed("MilLed1", QStringLiteral("Maschine ist empfangsbereit"), Panel2);
  MilLed2 = neueLed("MilLed2", QStringLiteral("Software ist empfangsbereit"), Panel2);
  MilLed3 = neueLed("MilLed3", QStringLiteral("Maschine ist mit Schnittstelle verbunden"), Panel2);
  MilLed4 = neueLed("MilLed4", QStringLiteral("Software ist mit Schnittstelle verbunden"), Panel2);
  const QFontMetrics fm(Label84->font());
  const QString text = Label84->text();
  // The order is that of the names in Label84, not of the lamp numbers: MilLed3 stands second and
  // MilLed2 third. Each name must occur in the label's text exactly as written here, since its
  // position there places the lamp.
  const struct { TMilLed* led; const char* name; } folge[] = {
      {MilLed1, "CTS"}, {MilLed3, "DSR"}, {MilLed2, "RTS"}, {MilLed4, "DTR"}};
  for (const auto& [led, name] : folge) {
    const qsizetype i = text.indexOf(QString::fromLatin1(name));
    // Centres the lamp under its name: the label's x, plus the width of the text before the name,
    // plus half the difference between name and lamp. With 60 pixels before a name 24 wide this
    // gives 8 + 60 + (24 - 16) / 2 = 72. Measuring with the label's own font keeps the lamps in
    // place when the font changes.
    led->move(Label84->x() + fm.horizontalAdvance(text.left(i)) + (fm.horizontalAdvance(QString::fromLatin1(name)) - kLampe) / 2,
              Label84->geometry().bottom() + 3);
  }
  // Spans two rows, so the lamp panel stands beside both the program's frame and the system box.
  l->addWidget(Panel2, 0, 1, 2, 1);

  auto* optionen = neu<QGroupBox>("GroupBoxOptionen", QStringLiteral("Programm Optionen"));
  auto* og = new QGridLayout(optionen);
  CheckBox3 = neu<QCheckBox>("CheckBox3", QStringLiteral("Programm Maximiert starten"));
  CheckBox4 = neu<QCheckBox>("CheckBox4", QStringLiteral("Programm Fensterposition merken"));
  CheckBox18 = neu<QCheckBox>("CheckBox18", QStringLiteral("Bei Empfang Fenster aktivieren"));
  CheckBoxImportierenDisketteDialog =
      neu<QCheckBox>("CheckBoxImportierenDisketteDialog", QStringLiteral("Importieren mit Dialog"));
  CheckBox16 = neu<QCheckBox>("CheckBox16", QStringLiteral("XP/Vista-Style aktivieren"));
  CheckBox17 = neu<QCheckBox>("CheckBox17", QStringLiteral("Datum und Gr\u00f6\u00dfe einblenden"));
  CheckBox20 = neu<QCheckBox>("CheckBox20", QStringLiteral("Einstellung/Maschine als Liste anzeigen"));
  EditEBreite = neu<QLineEdit>("EditEBreite", QStringLiteral("150"));
  EditEBreite->setToolTip(QStringLiteral("Breite der Liste in Pixel"));
  EditEBreite->setMaximumWidth(60);
  ComboBoxStartRegister = neu<QComboBox>("ComboBoxStartRegister");
  ComboBoxStartRegister->addItems({QStringLiteral("Senden"), QStringLiteral("Empfangen"), QStringLiteral("Bearbeiten"),
                                   QStringLiteral("Terminal"), QStringLiteral("Logfile"), QStringLiteral("Info")});
  og->addWidget(CheckBox3, 0, 0);
  og->addWidget(CheckBox4, 1, 0);
  og->addWidget(CheckBox18, 2, 0);
  og->addWidget(CheckBoxImportierenDisketteDialog, 0, 1);
  og->addWidget(CheckBox16, 1, 1);
  og->addWidget(CheckBox17, 2, 1);
  auto* liste = new QHBoxLayout;
  liste->addWidget(CheckBox20);
  liste->addWidget(EditEBreite);
  liste->addStretch(1);
  og->addLayout(liste, 0, 2);
  auto* start = new QHBoxLayout;
  start->addWidget(new QLabel(QStringLiteral("Start-Register:")));
  start->addWidget(ComboBoxStartRegister);
  start->addStretch(1);
  og->addLayout(start, 1, 2);
  l->addWidget(optionen, 2, 0, 1, 2);

  auto* unten = new QHBoxLayout;
  Button2 = neu<QPushButton>("Button2", QStringLiteral("Danke und Info"));
  // One arg() call fills both places of %1, the link's target and its visible text. The label does
  // not open links by itself; it reports the click through linkActivated, and Label128Click
  // decides how the page is opened.
  Label128 = neu<QLabel>("Label128", QStringLiteral("<a href=\"%1\">%1</a>").arg(kSupportSeite));
  Label128->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  Label128->setCursor(Qt::PointingHandCursor);
  unten->addWidget(Button2);
  unten->addStretch(1);
  unten->addWidget(Label128);
  l->addLayout(unten, 3, 0, 1, 2);
  l->setRowStretch(4, 1);
  l->setColumnStretch(0, 1);

  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Label128, &QLabel::linkActivated, this, [this] { Label128Click(); });
  // toggled also fires when code changes the box, so loading stored options applies them through
  // these same handlers. A handler that should react to the user alone has to check for that
  // itself, as CheckBox20Click does.
  connect(CheckBox16, &QCheckBox::toggled, this, [this] { CheckBox16Click(); });
  connect(CheckBox17, &QCheckBox::toggled, this, [this] { CheckBox17Click(); });
  connect(CheckBox20, &QCheckBox::toggled, this, [this] { CheckBox20Click(); });
  connect(EditEBreite, &QLineEdit::textChanged, this, [this] { CheckBox20Click(); });

  // Log tab: word wrap of the viewers and the list of yearly machine logs.
  CheckBox11 = neu<QCheckBox>("CheckBox11", QStringLiteral("Zeilenumbr&uch"));
  // BitBtn11 sits in one of the rows nested in the tab's box layout, so the rows are searched for
  // it. Items that are plain widgets have no layout, give null in the cast and are passed over.
  if (auto* knoepfe = BitBtn11->parentWidget() ? qobject_cast<QBoxLayout*>(TabSheet4->layout()) : nullptr)
    for (int i = 0; i < knoepfe->count(); ++i)
      if (auto* reihe = qobject_cast<QBoxLayout*>(knoepfe->itemAt(i)->layout()); reihe && reihe->indexOf(BitBtn11) >= 0) {
        reihe->insertWidget(reihe->indexOf(BitBtn11) + 1, CheckBox11);
        break;
      }
  connect(CheckBox11, &QCheckBox::toggled, this, [this] { CheckBox11Click(); });
  FileListBoxMLogfile = neu<TCFileListBox>("FileListBoxMLogfile");
  FileListBoxMLogfile->SetMask(QStringLiteral("*.LOG"));
  FileListBoxMLogfile->setMaximumHeight(110);
  if (auto* ml = qobject_cast<QBoxLayout*>(TabSheetMaschinenLogfile->layout())) ml->insertWidget(0, FileListBoxMLogfile);
  // itemClicked comes from the mouse only, so PageControlLogfileChange can fill the list and reset
  // its row without a file being read.
  connect(FileListBoxMLogfile, &TCFileListBox::itemClicked, this, [this] { FileListBoxMLogfileChange(); });
  connect(PageControlLogfile, &QTabWidget::currentChanged, this, [this] { PageControlLogfileChange(); });
}

// --- context help -------------------------------------------------------------------------------

void TSendEmpf1::DirektHilfePopup(QWidget* Sender) {
  // Only stores the topic. The menu entry is triggered later, when the control clicked is no
  // longer known, so Direkthilfe1Click relies on ToolHelpContext. A sender that does not qualify
  // leaves the former value untouched.
  try {
    if (!DirekthilfeKlasse(Sender)) return;
    // Tool buttons keep their topic in their tag.
    const QVariant tag = Sender->property("Tag");
    // A tag that is set wins even when it is 0; only a control without the property is looked up
    // by HilfeKontextVon.
    ToolHelpContext = tag.isValid() ? tag.toInt() : HilfeKontextVon(Sender);
  } catch (...) {
  }
}

void TSendEmpf1::Direkthilfe1Click() { HilfeAnzeigen(ToolHelpContext); }

void TSendEmpf1::DirekthilfeMausClick() {
  // The button works as a switch. HilfeMessage already ends the mode on a left press, so the help
  // cursor is still set here after a click without one, for example by the space bar.
  if (istHilfeCursor()) {
    QApplication::restoreOverrideCursor();
    return;
  }
  HelpScreenCursor = QApplication::overrideCursor() ? *QApplication::overrideCursor() : QCursor();
  // Override cursors form a stack, so each call here needs exactly one restoreOverrideCursor. Both
  // places that restore check istHilfeCursor first, so that they do not remove another part's
  // cursor.
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

// Called by TasteVorschau for mouse presses. True means the press was used up for help, so the
// control under the pointer is not operated as well; without the help cursor, or with another
// button, the press goes on as usual.
bool TSendEmpf1::HilfeMessage(QObject* obj, QEvent* ev) {
  try {
    if (ev->type() != QEvent::MouseButtonPress || !istHilfeCursor()) return false;
    auto* maus = static_cast<QMouseEvent*>(ev);
    if (maus->button() != Qt::LeftButton) return false;
    // The mode ends before the topic is looked up, so one click is enough even if no topic is
    // found or the help fails to open.
    QApplication::restoreOverrideCursor();
    auto* w = qobject_cast<QWidget*>(obj);
    // The receiver may be a container, so the child under the pointer is sought in the receiver's
    // own coordinates. childAt gives null where no child lies, and then the receiver itself is the
    // target.
    QWidget* ziel = w ? w->childAt(w->mapFromGlobal(maus->globalPosition().toPoint())) : nullptr;
    if (!ziel) ziel = w;
    const QVariant tag = ziel ? ziel->property("Tag") : QVariant();
    const int kontext = tag.isValid() ? tag.toInt() : HilfeKontextVon(ziel);
    if (kontext != 0) HilfeAnzeigen(kontext);
    return true;
  } catch (...) {
    return false;
  }
}

// --- information tab ----------------------------------------------------------------------------

// The TCP/IP memo and its button go back to their place on the settings page.
void TSendEmpf1::TCPIPInfoZurueckstellen() {
  // The counterpart of the move to Panel2 in InfoRegisterAktualisieren. It prefers PanelTCPIPInfo
  // with its box layout and otherwise uses a fixed place on TabSheet18, or on TabSheet2 if that
  // page is not found. A memo that is already home is left alone.
  if (!MemoTCPIPInfo) return;
  QWidget* platz = findChild<QWidget*>(QStringLiteral("PanelTCPIPInfo"));
  if (platz && MemoTCPIPInfo->parentWidget() == platz) return;
  if (auto* l = platz ? qobject_cast<QBoxLayout*>(platz->layout()) : nullptr) {
    // Inserting into the layout also makes its widget the new parent, so no setParent is needed
    // here. The stretch of 1 gives the memo the spare height and leaves the button its own.
    l->insertWidget(0, MemoTCPIPInfo, 1);
    if (Button1) l->insertWidget(1, Button1, 0, Qt::AlignLeft);
  } else {
    QWidget* tcpSeite = findChild<QWidget*>(QStringLiteral("TabSheet18"));
    if (!tcpSeite) tcpSeite = TabSheet2;
    if (MemoTCPIPInfo->parentWidget() == tcpSeite) return;
    // setParent puts a widget at 0,0 of the new parent and hides it, so the move has to follow it,
    // and the show() calls at the end are needed.
    MemoTCPIPInfo->setParent(tcpSeite);
    MemoTCPIPInfo->move(365, 70);
    if (Button1) {
      Button1->setParent(tcpSeite);
      // bottom() is the last row inside the memo, so + 1 gives the first free row and 6 is the
      // gap. A memo at y 70 with a height of 100 ends at 169, and the button goes to 176.
      Button1->move(MemoTCPIPInfo->x(), MemoTCPIPInfo->geometry().bottom() + 1 + 6);
    }
  }
  MemoTCPIPInfo->show();
  if (Button1) Button1->show();
}

void TSendEmpf1::InfoRegisterAktualisieren(bool VomBenutzer) {
  try {
    if (MemoTCPIPInfo) {
      // Without a main port, as after FreigebenPortTreiber, the memo is treated as for a serial
      // port and goes back to the settings page.
      if (CpDrv && CpDrv->SchnittstType() == stTCPIP) {
        // The move, and with it the filling, happens only on the change to TCP/IP. A later refresh
        // finds the memo in Panel2 and leaves its place and text as they are.
        if (MemoTCPIPInfo->parentWidget() != Panel2) {
          MemoTCPIPInfo->setParent(Panel2);
          MemoTCPIPInfo->move(5, kTCPIPInfoOben);
          MemoTCPIPInfo->show();
          if (Button1) {
            Button1->setParent(Panel2);
            Button1->move(MemoTCPIPInfo->x(), MemoTCPIPInfo->geometry().bottom() + 1 + 6);
            Button1->show();
          }
          // An empty memo (the first showing after a start) is filled as well.
          if (VomBenutzer || StatusTextBeimZeigen(MemoTCPIPInfo).isEmpty()) SetTCPIPInfo(nullptr);
        }
      } else if (MemoTCPIPInfo->parentWidget() == Panel2) {
        // Only a memo standing in Panel2 is sent back; elsewhere it is already out of this tab.
        TCPIPInfoZurueckstellen();
      }
    }
  } catch (...) {
  }
  // Read once for both labels, so that memory size and load belong to the same moment.
  const TSpeicherStand speicher = AktuellerSpeicherStand();
  PhysMem->setText(PhysMemText(speicher));
  FreeRes->setText(SpeicherLastText(speicher));
  Label35->setText(QStringLiteral("System: ") + GebeWindowsName() + QStringLiteral(" ") + GebeWindowsVersionText());
}

void TSendEmpf1::Button2Click() {
  MessageDlg(QString::fromUtf8(kProgrammTitel) +
                 QStringLiteral("\r\n\r\nDanke an alle Anwender, die mit Hinweisen, Tests und Geduld zu diesem "
                                "Programm beigetragen haben.\r\n\r\nMillora baut auf Qt, QScintilla, FreeImage, "
                                "zlib und 7-Zip auf; Dank an deren Entwickler."),
             dlg::Typ::Information, dlg::OK);
}

void TSendEmpf1::Label128Click() {
  const QUrl seite(kSupportSeite);
  // A function set in WebSeiteOeffnen takes the place of the desktop's browser; the desktop is
  // asked only when none is set.
  if (WebSeiteOeffnen) WebSeiteOeffnen(seite);
  else QDesktopServices::openUrl(seite);
}

// --- log tab ----------------------------------------------------------------------------------

void TSendEmpf1::PageControlLogfileChange() {
  // The viewer of the page shown gets the focus and also becomes ActiveSynMemo. The two belong
  // together: FormKeyDown compares the focus with ActiveSynMemo to tell whether a key was pressed
  // in the active editor.
  try {
    QWidget* seite = PageControlLogfile->currentWidget();
    if (seite == TabSheetMaschinenLogfile) {
      // BitBtn2 is off only on the machine-log page; the way through the other pages below
      // switches it on again.
      BitBtn2->setEnabled(false);
      LogfileMaschinenSynMemo1->setFocus();
      // The page opens with an empty viewer and no row chosen; text comes only with a click on a
      // file in the list.
      LogfileMaschinenSynMemo1->clear();
      LogfileMaschinenSynMemo1->setToolTip(QString());
      // Without the log folder the list stays empty rather than showing the working folder.
      if (QDir(LogfilePfad).exists()) {
        FileListBoxMLogfile->SetDirectory(LogfilePfad);
        // Its own try, because a list that cannot be read must not end the method: the outer catch
        // would skip the reset of the row and leave ActiveSynMemo on the page left behind.
        try {
          FileListBoxMLogfile->Update();
        } catch (...) {
        }
      } else {
        FileListBoxMLogfile->Clear();
      }
      FileListBoxMLogfile->setCurrentRow(-1);
      FileListBoxMLogfile->clearSelection();
      FileListBoxMLogfile->horizontalScrollBar()->setRange(0, kLogListeBreite);
      ActiveSynMemo = LogfileMaschinenSynMemo1;
      return;
    }
    BitBtn2->setEnabled(true);
    // Any page other than the two named, and also no page at all, ends at FehlerPSynMemo1. A new
    // log page needs its own case here.
    QPlainTextEdit* memo = seite == TabSheetSendenLogfile     ? LogfileSendenSynMemo1
                           : seite == TabSheetEmpfangenLogfile ? LogfileEmpfangenSynMemo1
                                                               : FehlerPSynMemo1;
    memo->setFocus();
    ActiveSynMemo = memo;
  } catch (...) {
  }
}

void TSendEmpf1::FileListBoxMLogfileChange() {
  const QString datei = FileListBoxMLogfile->FileName();
  // Without a file name the viewer and its tool tip stay as they are.
  if (datei.isEmpty()) return;
  LogfileMaschinenSynMemo1->setToolTip(datei);
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    AppException(FileListBoxMLogfile, QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht gelesen werden!"));
    return;
  }
  // The file is read as raw bytes and decoded as Windows-1252, where one byte is one character:
  // 0xFC becomes the letter u with umlaut, whatever the system's own encoding is.
  LogfileMaschinenSynMemo1->setPlainText(cp1252::decode(f.readAll()));
}

void TSendEmpf1::CheckBox11Click() {
  const auto modus = CheckBox11->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
  // Set on the four viewers at once, so a change of the log page does not have to apply the wrap
  // again.
  for (QPlainTextEdit* m : {FehlerPSynMemo1, LogfileSendenSynMemo1, LogfileEmpfangenSynMemo1, LogfileMaschinenSynMemo1})
    m->setLineWrapMode(modus);
}

// --- option boxes -------------------------------------------------------------------------------

// The desktop's style draws the window; the option is kept for the files only.
// "XP/Vista-Style aktivieren": the function table's tool bar framed on all
// four sides; without it no frame, and the Hurco tree's header flat.
void TSendEmpf1::CheckBox16Click() {
  try {
    // Either tool bar may be missing: findChild gives null if it finds none, and the loop passes
    // over null entries.
    QList<QToolBar*> leisten{ToolBarA};
    if (TabSheet8) leisten << TabSheet8->findChild<QToolBar*>(QStringLiteral("ToolBarA2"));
    for (QToolBar* l : leisten)
      if (l) l->setStyleSheet(CheckBox16->isChecked() ? QStringLiteral("QToolBar { border: 1px solid palette(mid); }") : QString());
    if (CheckBox16->isChecked()) return;
    if (TabelleH && TabelleH->header())
      TabelleH->header()->setStyleSheet(QStringLiteral("QHeaderView::section { border: none; padding: 1px 4px; }"));
  } catch (...) {
  }
}

void TSendEmpf1::CheckBox17Click() {
  // Set before Update() so that reading the list again already finds the new tag.
  FileListBox1->SetTag(CheckBox17->isChecked() ? TCFileListBox::kTagErweitert : 0);
  try {
    // A shown list is read again for its columns; an empty one waits for its folder.
    if (FileListBox1->count() > 0) FileListBox1->Update();
  } catch (...) {
  }
}

// The same switch lets the machine delete files over Kermit and LSV2.
void TSendEmpf1::CheckBox19Click() {
  const bool erlaubt = CheckBox19->isChecked();
  BitBtn32->setEnabled(erlaubt);
  KermitServer.DateiLoeschenErlaubt = erlaubt;
  // Kermit and LSV2 each keep their own copy of the permission, so both have to be set on every
  // change. The LSV2 service may not exist, and then only Kermit takes the value.
  if (LSV2Dienst) LSV2Dienst->DateiLoeschenErlaubt = erlaubt;
}

// Only a change by the user resizes: loading the values at the start does not.
void TSendEmpf1::CheckBox20Click() {
  // The focus stands for the user here: setChecked or setText called by code also raises the
  // signals but does not move the focus into these fields.
  if (CheckBox20->hasFocus() || EditEBreite->hasFocus()) FormResize(nullptr);
}

void TSendEmpf1::ListBoxMEinstItemsAssignComboBox1Items() {
  // Clearing and filling would report changes of the current row. Blocked until the method
  // returns, the list's listeners do not run on a half-filled list.
  const QSignalBlocker sperre(ListBoxMEinst);
  ListBoxMEinst->clear();
  // One row per entry in the order of ComboBox1, with the same call shortening each name.
  for (int i = 0; i < ComboBox1->count(); ++i) ListBoxMEinst->addItem(DateinameOhneExt(ComboBox1->itemText(i), false));
}

// --- send tab's folder buttons --------------------------------------------------------------------

void TSendEmpf1::SpeedButtonOrdnerAktuallisierenClick() {
  // Calls the handler of the folder watcher by hand with an update of the shown folder, so the
  // button takes the same path as a change reported by ShellNotifyO.
  ShellNotifyONotify(SpeedButtonOrdnerAktuallisieren, neUpdateDir, AngezeigterSendeOrdner(), QString());
}

void TSendEmpf1::SpeedButtonHomeVClick() {
  SendeOrdnerZeigen(DatenPfadO);
  try {
    DirectoryListBox1->setFocus();
  } catch (...) {
  }
}

// Shows a folder in the send tab's folder list, watches it and scrolls it to the top.
void TSendEmpf1::SendeOrdnerZeigen(const QString& ordner) {
  // The steps have separate try blocks so that a folder that cannot be shown still lets the
  // watcher and the scroll position be set.
  try {
    const QString pfad = ErstelleDatenPfad(ordner);
    // A new folder in the list reads its files through the list's change handler.
    DirectoryListBox1->SetDirectory(pfad);
    // Otherwise files of the folder shown before could stay listed under a folder that does not
    // exist.
    if (!QDir(pfad).exists()) FileListBox1->Clear();
  } catch (...) {
  }
  try {
    // Comes after SetDirectory because the watcher follows the folder the list shows.
    SetzeShellNotifyO(true);
  } catch (...) {
  }
  try {
    DirectoryListBox1->scrollToTop();
  } catch (...) {
  }
}

// --- small buttons ------------------------------------------------------------------------------

TTRechner* TSendEmpf1::ErzeugeRechner() {
  // The caller keeps the new calculator in TRechner, and RechnerModalZeigen frees it by hand
  // before making another. It holds this window in its help function and in Hauptfenster, so it
  // must not be used after the window is gone.
  auto* r = new TTRechner(nullptr);
  r->HilfeZeigen = [this](int k) { HilfeAnzeigen(k); };
  r->Hauptfenster = this;
  return r;
}

void TSendEmpf1::BitBtn12Click() {
  // Made on the first call and reused afterwards, so closing the calculator and opening it again
  // shows the same object. raise and activateWindow bring forward one that is already open behind
  // other windows.
  if (!TRechner) TRechner = ErzeugeRechner();
  TRechner->show();
  TRechner->raise();
  TRechner->activateWindow();
}

void TSendEmpf1::RechnerModalZeigen() {
  // The modeless window goes before the new one exists: it writes its settings for the
  // new one and is freed now, not at the end of the modal run.
  if (TRechner) {
    // The local pointer keeps the object to delete even if closing it changes TRechner. close()
    // must come before delete, since the settings are written on closing.
    TTRechner* alt = TRechner;
    alt->close();
    delete alt;
  }
  // Replaces the pointer to the window just freed. The new calculator stays in TRechner after the
  // modal run, so the next BitBtn12Click shows it again as a modeless window.
  TRechner = ErzeugeRechner();
  TRechner->ZeigeModal();
}
