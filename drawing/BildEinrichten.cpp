// The print set-up window: creation, closing, the caller's steps and the
// choice of printer, paper, source and orientation.
#include "drawing/BildEinrichten.h"

#include "common/Doku_VAR.h"
#include "common/HilfeKontext.h"
#include "common/Mil_VAR.h"
#include "common/SteuerelementeTrennen.h"
#include "drawing/QRStandardPreview.h"
#include "drawing/SeitenAnsicht.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// Builds and runs the modal window in which a caller's text or picture is laid out for printing.
// ZeigeBildEinrichten creates the window, lets the caller fill it and blocks until it closes;
// FormCreate builds the controls and wires their signals to the handlers. Printer, paper and
// orientation handlers update the shared state (Layout, Metrik, PrinterSettings, PageQuer) first
// and then call SeiteNeuLegen, which fits the view to it. PaintBox1PaintErlaubt is off while that
// state is half changed. Closing waits for a running output, stores the window settings, stops the
// timers and detaches the controls. This pointer names the window in use and becomes null by
// itself when the window is destroyed.
QPointer<TBildEinrichten> BildEinrichten;

namespace {

// The flag for remembering position and size lives as long as the program.
bool PosUndGroesseMerken = true;

// Push buttons inside a QDialog are auto-default from the start, so Enter pressed in a number
// field or in the zoom box would click one of them. Turning that off here covers each button made
// through this helper.
QPushButton* Knopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis) {
  auto* b = new QPushButton(text, eltern);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hinweis);
  b->setAutoDefault(false);
  return b;
}

// Buttons with a symbol or a short caption are only as wide as it needs, so the
// tool rows fit the window's smallest width.
void Kompakt(std::initializer_list<QPushButton*> knoepfe) {
  // The width comes from the caption at the moment of the call, with 28 pixels as the floor: a
  // caption 8 pixels wide would give 26 and gets 28, one of 30 pixels gets 48. A caption changed
  // later needs another call.
  for (QPushButton* b : knoepfe)
    b->setFixedWidth(std::max(28, b->fontMetrics().horizontalAdvance(b->text()) + 18));
}

// A page of the option tabs: on a low window it scrolls rather than squeezing its lists.
QWidget* NeueSeite(QTabWidget* tabs, const char* name, const QString& titel) {
  // The scroll area is what the tab holds, while the object name goes to the page inside it.
  // Callers put their layout and controls on the returned page, not on the scroll area.
  auto* rollen = new QScrollArea(tabs);
  rollen->setWidgetResizable(true);
  rollen->setFrameShape(QFrame::NoFrame);
  rollen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made without a parent because setWidget below hands its ownership to the scroll area.
  auto* seite = new QWidget;
  seite->setObjectName(QString::fromLatin1(name));
  rollen->setWidget(seite);
  tabs->addTab(rollen, titel);
  return seite;
}

// A list shows at least this many rows.
void Zeilen(QListWidget* liste, int zeilen) {
  // Rows times font height, plus the frame on both sides and 4 pixels of slack. With a font height
  // of 20, a frame of 1 and three rows this gives 60 + 2 + 4 = 66.
  liste->setMinimumHeight(liste->fontMetrics().height() * zeilen + 2 * liste->frameWidth() + 4);
  // Lifts a maximum that lies below the new minimum, so a list capped at 60 ends up at 66 in the
  // example above. Callers therefore set their maximum first and call this afterwards; the other
  // way round the cap would win back.
  liste->setMaximumHeight(std::max(liste->maximumHeight(), liste->minimumHeight()));
}

// A narrow line edit without a validator: any text can be typed, so a handler that reads a number
// from it has to deal with empty and unreadable input itself.
QLineEdit* Zahlfeld(QWidget* eltern, const char* name, const QString& hinweis) {
  auto* e = new QLineEdit(eltern);
  e->setObjectName(QString::fromLatin1(name));
  e->setToolTip(hinweis);
  e->setMaximumWidth(70);
  return e;
}

// Returns the same pointer with its own type, so a control can be created, named and stored in its
// member in one expression.
template <typename T>
T* Benannt(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

} // namespace

// A null service from the caller is replaced by the Qt one. That happens in the initialiser list,
// so m_dienst is already set when FormCreate builds the window.
TBildEinrichten::TBildEinrichten(QWidget* parent, std::unique_ptr<TDruckerDienst> dienst)
    : QDialog(parent), m_dienst(dienst ? std::move(dienst) : ErzeugeQtDruckerDienst()) {
  // The window must live on the heap, since it deletes itself once closed. With exec() that
  // happens before the call returns, so a plain pointer to the window must not be used after it.
  setAttribute(Qt::WA_DeleteOnClose);
  FormCreate();
}

TBildEinrichten::~TBildEinrichten() {
  // The comparison keeps a window that is not the current one from clearing the pointer to
  // another.
  if (BildEinrichten == this) BildEinrichten = nullptr;
  // The controls go after this window's own parts: a focused field that ends
  // its editing then must not reach the window any more.
  TrenneSteuerelemente(*this);
}

// --- creation ------------------------------------------------------------------------------

void TBildEinrichten::FormCreate() {
  setObjectName(QStringLiteral("BildEinrichten"));
  setWindowTitle(QStringLiteral("Einrichten für Druck"));
  setMinimumSize(625, 540);
  resize(900, 680);
  // The clock is kept as a callable, so each use reads the time of that moment and another source
  // of time can be put in its place.
  Jetzt = [] { return QDateTime::currentDateTime(); };
  VorschauZeigen = [this](TSeitenBericht& bericht, TVorschauEinstellungen& einstellungen) {
    // The preview is a local object and the handlers below hold references to it. This holds
    // because exec() blocks until the preview is closed, so none of them is needed after the
    // object is gone.
    TQRStandardPreview v(bericht, einstellungen, this);
    // The set-up window is hidden meanwhile: the preview shows the progress.
    v.Drucken = [this, &v](TSeitenBericht& b) { DruckeBericht(b, false, v.StatusBar); };
    v.DruckerEinrichten = [this] { DruckerEinrichtenFuerBericht(); };
    v.SetzeSpeichernLaden([this, &v](bool oeffnen) { VorschauSpeichern(v.Bericht(), oeffnen); },
                          [this, &v] {
                            // Loading goes into a fresh report which the preview takes over only
                            // on success. If VorschauLaden returns false, the new report is
                            // dropped and the preview keeps showing the old one.
                            auto geladen = std::make_unique<TSeitenBericht>();
                            QString titel;
                            if (VorschauLaden(*geladen, titel)) v.ZeigeGeladen(std::move(geladen), titel);
                          });
    v.exec();
  };
  QuickRep1.Memo.Sichtbar = false;
  // Starting fonts: a fixed-width one for the document text, the dialog's own for the header line.
  // The size boxes on the text tab later change just the point size of these.
  QRMemo1.Schrift = QFont(QStringLiteral("Courier New"), 10);
  QRLabel1.Font = font();

  auto* haupt = new QVBoxLayout(this);
  // The order of the building steps matters. Each Baue method creates the group box that is put
  // into the layout right after it, and BaueSeite also creates GroupBox2, which goes into the
  // right-hand column further down.
  BaueWerkzeuge();
  haupt->addWidget(GroupBox1);
  auto* mitte = new QHBoxLayout;
  haupt->addLayout(mitte, 1);
  BaueSeite();
  mitte->addWidget(GBox2, 1);
  auto* rechts = new QVBoxLayout;
  mitte->addLayout(rechts);
  // Must exist before the next three calls, which add their tabs to it. BaueDrucker has to come
  // before BaueVoreinstellungen, because the latter connects ListBox4, a list the former creates.
  PageControl1 = Benannt(new QTabWidget(this), "PageControl1");
  PageControl1->setMaximumWidth(330);
  BaueDrucker();
  BaueTextformat();
  BaueVoreinstellungen();
  rechts->addWidget(GroupBox2);
  rechts->addWidget(PageControl1, 1);
  StatusBar = Benannt(new QStatusBar(this), "StatusBar");
  haupt->addWidget(StatusBar);

  // A field that can hold the keyboard focus without being seen: at -100, -50 with a size of 20 by
  // 20 it ends at -80, -30, outside the window. Its events pass through this window's event
  // filter, and it stays out of the layouts so that none moves it into view.
  DummyImageEdit = Benannt(new QLineEdit(this), "DummyImageEdit");
  DummyImageEdit->setGeometry(-100, -50, 20, 20);
  DummyImageEdit->installEventFilter(this);

  Timer2 = Benannt(new QTimer(this), "Timer2");
  // Single shot, and each start() begins the wait anew. Several changes in quick succession thus
  // lead to one Timer2Timer call, 300 ms after the last of them.
  Timer2->setInterval(300);
  Timer2->setSingleShot(true);
  connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
  // Button enabling and mouse routing run when the program is idle.
  ActionList1 = Benannt(new QTimer(this), "ActionList1");
  // Fires ten times a second from here until FormClose stops it, so whatever ActionList1Update
  // does has to be quick.
  ActionList1->setInterval(100);
  connect(ActionList1, &QTimer::timeout, this, [this] { ActionList1Update(); });
  ActionList1->start();

  PopupMenuZoom = Benannt(new QMenu(this), "PopupMenuZoom");
  QAction* zoom = PopupMenuZoom->addAction(QStringLiteral("Zoom Auswahl"));
  zoom->setToolTip(QStringLiteral("Zoom nach Auswahl Rechteck"));
  PopupMenuZoom->addSeparator();
  PopupMenuZoom->addAction(QStringLiteral("Abbruch"))->setToolTip(QStringLiteral("Popup schließen ohne Aktion"));
  // exec() returns the chosen entry, or null if the menu is dismissed. The cancel entry needs no
  // handler, since anything other than the zoom entry gives false.
  ZoomAuswahlFragen = [this, zoom] { return PopupMenuZoom->exec(QCursor::pos()) == zoom; };
  PopupMenu2 = Benannt(new QMenu(this), "PopupMenu2");
  PopupMenu2->addAction(QStringLiteral("&Direkthilfe"), this, [this] { Direkthilfe1Click(); });

  // Remembered across windows while the program runs.
  CheckBox1->setChecked(PosUndGroesseMerken);
  const QString vorgabe = QStringLiteral("Automatisch");
  const QString abschnitt = QStringLiteral("Einstellungen-Druck-Einrichten");
  // Without an ini file the three labels show the same default text that a missing key would give.
  TMemIniFile* ini = ::UserIni;
  LabelText->setText(ini ? ini->ReadString(abschnitt, QStringLiteral("Einstellungen-Text"), vorgabe) : vorgabe);
  LabelBild->setText(ini ? ini->ReadString(abschnitt, QStringLiteral("Einstellungen-Bild"), vorgabe) : vorgabe);
  LabelPDF->setText(ini ? ini->ReadString(abschnitt, QStringLiteral("Einstellungen-PDF"), vorgabe) : vorgabe);
  // Kept for closing: FormClose writes the window settings only if this is set, so a window
  // without an ini file stores nothing.
  UserIni = ini;
  setToolTipDuration(HinweiseZeigen ? -1 : 0);

  ComboBoxQ->setCurrentIndex(0);
  PaintBox1->setGeometry(0, 0, 0, 0);
  // Walks the children that exist at this point, so it has to run after all the building steps. A
  // control created later would not get the help popup unless it is connected by itself.
  for (QWidget* w : findChildren<QWidget*>()) {
    // The hidden focus field is never under the mouse and needs no popup.
    if (w == DummyImageEdit) continue;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
      // The control's help topic is the one the popup's only item shows.
      if (ToolHelpContextSetzen && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                    qobject_cast<QListWidget*>(w)))
        ToolHelpContextSetzen(HilfeKontextVon(w));
      PopupMenu2->popup(w->mapToGlobal(p));
    });
  }
  // Has to follow the loop, which gave these two the popup policy as well. The page view goes back
  // to handling the context menu event itself, and the picture area on top of it leaves that event
  // to its parent, which is the page view.
  QuickRep1Ansicht->setContextMenuPolicy(Qt::DefaultContextMenu);
  PaintBox1->setContextMenuPolicy(Qt::NoContextMenu);
  setProperty("HelpContext", 5910);
  QuickRep1Ansicht->setProperty("HelpContext", 5911);
}

// Creates the controls, arranges them in rows and connects them last. Filling the boxes and
// setting the start values therefore does not call the handlers while parts of the window are
// still unbuilt.
void TBildEinrichten::BaueWerkzeuge() {
  GroupBox1 = Benannt(new QGroupBox(this), "GroupBox1");
  auto* l = new QVBoxLayout(GroupBox1);
  l->setContentsMargins(4, 4, 4, 4);
  QWidget* g = GroupBox1;
  DruckAusg = Knopf(g, "DruckAusg", QStringLiteral("Drucken"), QStringLiteral("Aktuelle Ansicht direkt auf Drucker ausgeben"));
  BitBtn15 = Knopf(g, "BitBtn15", QStringLiteral("Dialog"), QStringLiteral("Aktuelle Ansicht über Druckerdialog auf Drucker ausgeben"));
  BitBtn12 = Knopf(g, "BitBtn12", QStringLiteral("Vorschau"), QStringLiteral("Aktuelle Ansicht auf Bildschirm ausgeben"));
  Speichern = Knopf(g, "Speichern", QStringLiteral("Speichern"), QStringLiteral("Ausdruck in Datei Speichern "));
  SpeichernOeffnen = Knopf(g, "SpeichernOeffnen", QStringLiteral("Öffnen"),
                           QStringLiteral("Ausdruck in Datei Speichern und mit Standardanwendung öffnen "));
  BitBtn6 = Knopf(g, "BitBtn6", QStringLiteral("Max"), QStringLiteral("Zoom-Faktor Max und Zentrieren"));
  BitBtn11 = Knopf(g, "BitBtn11", QStringLiteral("1:1"), QStringLiteral("1:1 Ansicht (Pixel Dokument zur Pixel Drucker)"));
  BitBtn2 = Knopf(g, "BitBtn2", QStringLiteral("↔"), QStringLiteral("Zentrieren in breite"));
  BitBtn23 = Knopf(g, "BitBtn23", QStringLiteral("↕"), QStringLiteral("Zentrieren in höhe"));
  BitBtn24 = Knopf(g, "BitBtn24", QStringLiteral("╬"), QStringLiteral("Zentrieren"));
  BitBtn4 = Knopf(g, "BitBtn4", QStringLiteral("|←"), QStringLiteral("Linksbündig"));
  BitBtn5 = Knopf(g, "BitBtn5", QStringLiteral("→|"), QStringLiteral("Rechtsbündig"));
  BitBtn9 = Knopf(g, "BitBtn9", QStringLiteral("↑"), QStringLiteral("Oben bündig"));
  BitBtn10 = Knopf(g, "BitBtn10", QStringLiteral("↓"), QStringLiteral("Unten bündig"));
  BitBtn7 = Knopf(g, "BitBtn7", QStringLiteral("+"), QStringLiteral("Vergrößern (\"+\" Taste)"));
  BitBtn8 = Knopf(g, "BitBtn8", QStringLiteral("-"), QStringLiteral("Verkleinern (\"-\" Taste)"));
  ZoomBox = Benannt(new QComboBox(g), "ZoomBox");
  ZoomBox->setEditable(true);
  ZoomBox->setToolTip(QStringLiteral("Zoom-Faktor in %"));
  ZoomBox->addItems({"2", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120", "130",
                     "140", "150", "200", "250", "300", "350", "400", "500"});
  // Adding entries to an empty box selects the first one, here 2. The selection is cleared so that
  // the text 100, set next, is not tied to a wrong list entry.
  ZoomBox->setCurrentIndex(-1);
  ZoomBox->setEditText(QStringLiteral("100"));
  // Any percentage may be typed; this keeps Enter from adding the typed value to the list.
  ZoomBox->setInsertPolicy(QComboBox::NoInsert);
  auto* zoomLabel = new QLabel(QStringLiteral("Zoo&m"), g);
  zoomLabel->setBuddy(ZoomBox);
  LabelZoomTyp = Benannt(new QLabel(QStringLiteral("breite"), g), "LabelZoomTyp");
  BitBtn21 = Knopf(g, "BitBtn21", QStringLiteral("90°"), QStringLiteral("Ansicht um 90° nach rechts Drehen, mit Shift nach links"));
  CheckBoxO = Benannt(new QCheckBox(QStringLiteral("Bild Optimiert"), g), "CheckBoxO");
  CheckBoxO->setToolTip(QStringLiteral("Bild Rendern"));
  CheckBoxO->setChecked(true);
  Label28 = Benannt(new QLabel(QStringLiteral("Ausgabequalität"), g), "Label28");
  ComboBoxQ = Benannt(new QComboBox(g), "ComboBoxQ");
  ComboBoxQ->setToolTip(QStringLiteral("Objekt  Ausgabequalität"));
  ComboBoxQ->addItems({QStringLiteral("Automatisch (in Datei = Bildschirm) (auf Drucker = Original)"),
                       QStringLiteral("Originalauflösung (Datengröße wie Original)"),
                       QStringLiteral("Bildschirmauflösung (kleine Datengröße)"),
                       QStringLiteral("Druckerauflösung (sehr große Datenmenge)")});
  BitBtn1 = Knopf(g, "BitBtn1", QStringLiteral("&Beenden"), QStringLiteral("Fenster schließen"));
  // Three rows: outputs; zoom, turn and alignment; quality.
  Kompakt({BitBtn6, BitBtn11, BitBtn2, BitBtn23, BitBtn24, BitBtn4, BitBtn5, BitBtn9, BitBtn10, BitBtn7, BitBtn8, BitBtn21});
  auto* oben = new QHBoxLayout;
  auto* mitte = new QHBoxLayout;
  auto* unten = new QHBoxLayout;
  mitte->setSpacing(3);
  for (QBoxLayout* zeile : {oben, mitte, unten}) l->addLayout(zeile);
  for (QWidget* w : std::initializer_list<QWidget*>{DruckAusg, BitBtn15, BitBtn12, Speichern, SpeichernOeffnen})
    oben->addWidget(w);
  // The stretch takes the spare width, which pushes the closing button to the right edge, away
  // from the output buttons.
  oben->addStretch(1);
  oben->addWidget(BitBtn1);
  ZoomBox->setMinimumWidth(72);
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn7, BitBtn8, zoomLabel, ZoomBox}) mitte->addWidget(w);
  mitte->addWidget(new QLabel(QStringLiteral("%"), g));
  for (QWidget* w : std::initializer_list<QWidget*>{LabelZoomTyp, BitBtn21, BitBtn6, BitBtn11, BitBtn2, BitBtn23, BitBtn24,
                                                    BitBtn4, BitBtn5, BitBtn9, BitBtn10})
    mitte->addWidget(w);
  mitte->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxO, Label28}) unten->addWidget(w);
  // Its texts are long; the list opens wide enough to read them.
  ComboBoxQ->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboBoxQ->setMinimumContentsLength(24);
  unten->addWidget(ComboBoxQ, 1);

  // Uses close() rather than accept() or reject(), so the click passes through closeEvent and is
  // deferred like any other close while an output is running.
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  // This button and the next share one handler; the flag says whether the printer dialog comes
  // first. The two save buttons work the same way, with the flag for opening the file afterwards.
  connect(DruckAusg, &QPushButton::clicked, this, [this] { DruckAusgClick(false); });
  connect(BitBtn15, &QPushButton::clicked, this, [this] { DruckAusgClick(true); });
  connect(BitBtn12, &QPushButton::clicked, this, [this] { BitBtn12Click(); });
  connect(Speichern, &QPushButton::clicked, this, [this] { SpeichernClick(false); });
  connect(SpeichernOeffnen, &QPushButton::clicked, this, [this] { SpeichernClick(true); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(BitBtn6); });
  connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(BitBtn11); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
  // Same handler as the button before: the button passed along tells centring across the width
  // from centring over the height.
  connect(BitBtn23, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn23); });
  connect(BitBtn24, &QPushButton::clicked, this, [this] { BitBtn24Click(BitBtn24); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(BitBtn4); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(BitBtn5); });
  connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(BitBtn9); });
  connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(BitBtn10); });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
  connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
  // The Shift key is read at the moment of the click, because the clicked signal does not carry
  // the modifiers.
  connect(BitBtn21, &QPushButton::clicked, this,
          [this] { BitBtn21Click(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
  connect(ZoomBox, &QComboBox::currentTextChanged, this, [this] { ZoomBoxChange(); });
  // The line edit inside an editable box receives its own key and focus events, which a filter on
  // the box alone would not see. Hence both are watched.
  ZoomBox->lineEdit()->installEventFilter(this);
  ZoomBox->installEventFilter(this);
}

void TBildEinrichten::BaueSeite() {
  GBox2 = Benannt(new QGroupBox(QStringLiteral("Datei"), this), "GBox2");
  auto* g = new QGridLayout(GBox2);
  auto* flaeche = Benannt(new QWidget(GBox2), "Panel1");
  // The page view is a child of the plain area widget, which gets no layout here, so the view's
  // place and size inside it do not follow from the grid. The grid manages just the area and the
  // two scroll bars.
  QuickRep1Ansicht = new TSeitenAnsicht(*this, flaeche);
  QuickRep1Ansicht->setObjectName(QStringLiteral("QuickRep1"));
  PaintBox1 = Benannt(new QWidget(QuickRep1Ansicht), "PaintBox1");
  // Mouse events fall through to the page view below, which is the parent of this area, so they
  // are handled in one place.
  PaintBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
  ScrollBar1 = Benannt(new QScrollBar(Qt::Horizontal, GBox2), "ScrollBar1");
  ScrollBar2 = Benannt(new QScrollBar(Qt::Vertical, GBox2), "ScrollBar2");
  g->addWidget(flaeche, 0, 0);
  g->addWidget(ScrollBar2, 0, 1);
  g->addWidget(ScrollBar1, 1, 0);
  // actionTriggered comes from the user's scrolling and not from setValue, so moving the bar from
  // code does not call the handler. It is sent before the bar takes over its new value, though;
  // the zero-length timer postpones reading value() until that is done. The window as context
  // drops the call if it is destroyed first.
  connect(ScrollBar1, &QScrollBar::actionTriggered, this, [this] {
    QTimer::singleShot(0, this, [this] { ScrollBar1Scroll(ScrollBar1->value()); });
  });
  connect(ScrollBar2, &QScrollBar::actionTriggered, this, [this] {
    QTimer::singleShot(0, this, [this] { ScrollBar2Scroll(ScrollBar2->value()); });
  });
  flaeche->installEventFilter(this);

  GroupBox2 = Benannt(new QGroupBox(QStringLiteral("D&okument"), this), "GroupBox2");
  GroupBox2->setMaximumWidth(330);
  auto* d = new QGridLayout(GroupBox2);
  d->addWidget(new QLabel(QStringLiteral("Bezogen auf die Seite (in mm):"), GroupBox2), 0, 0, 1, 4);
  Edit1 = Zahlfeld(GroupBox2, "Edit1", QStringLiteral("Links"));
  Edit2 = Zahlfeld(GroupBox2, "Edit2", QStringLiteral("Oben"));
  Edit3 = Zahlfeld(GroupBox2, "Edit3", QStringLiteral("Breite"));
  Edit4 = Zahlfeld(GroupBox2, "Edit4", QStringLiteral("Höhe"));
  d->addWidget(new QLabel(QStringLiteral("Links"), GroupBox2), 1, 0);
  d->addWidget(Edit1, 1, 1);
  d->addWidget(new QLabel(QStringLiteral("Oben"), GroupBox2), 1, 2);
  d->addWidget(Edit2, 1, 3);
  d->addWidget(new QLabel(QStringLiteral("Breite"), GroupBox2), 2, 0);
  d->addWidget(Edit3, 2, 1);
  d->addWidget(new QLabel(QStringLiteral("Höhe"), GroupBox2), 2, 2);
  d->addWidget(Edit4, 2, 3);
  CheckBoxSV = Benannt(new QCheckBox(QStringLiteral("Seitenverhältnis"), GroupBox2), "CheckBoxSV");
  CheckBoxSV->setToolTip(QStringLiteral("Bei Aktivierung wird das Seitenverhältnis beibehalten"));
  CheckBoxSV->setChecked(true);
  CheckBox5 = Benannt(new QCheckBox(QStringLiteral("Rahmen"), GroupBox2), "CheckBox5");
  CheckBox5->setToolTip(QStringLiteral("Bei Aktivierung wird ein Rahmen um das Dokument gezogen"));
  d->addWidget(CheckBoxSV, 3, 0, 1, 2);
  d->addWidget(CheckBox5, 3, 2, 1, 2);
  connect(CheckBoxSV, &QCheckBox::clicked, this, [this] { CheckBoxSVClick(); });
  connect(CheckBox5, &QCheckBox::clicked, this, [this] { CheckBox5Click(); });
  // textEdited reports typing but not setText, so values the program writes into these fields do
  // not come back as input. Each keystroke goes to Edit1Change with its field; Enter or loss of
  // focus then recalculates with no field named.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this, e] { Edit1Change(e); });
    connect(e, &QLineEdit::editingFinished, this, [this] { DruckPosBerechen(nullptr); });
  }
}

void TBildEinrichten::BaueDrucker() {
  auto* seite = NeueSeite(PageControl1, "TabSheet1", QStringLiteral("&Drucker"));
  auto* g = new QGridLayout(seite);
  ListBox1 = Benannt(new QListWidget(seite), "ListBox1");
  ListBox1->setMaximumHeight(70);
  // Comes after the maximum of 70 because it may have to raise it for a large font.
  Zeilen(ListBox1, 3);
  g->addWidget(ListBox1, 0, 0, 1, 4);
  RadioButton1 = Benannt(new QRadioButton(QStringLiteral("&Hoch"), seite), "RadioButton1");
  RadioButton1->setToolTip(QStringLiteral("Hochformat"));
  // The three orientation buttons share one parent and exclude each other by that. Portrait is the
  // start value, set before the clicked signals are connected further down.
  RadioButton1->setChecked(true);
  RadioButton2 = Benannt(new QRadioButton(QStringLiteral("&Quer"), seite), "RadioButton2");
  RadioButton2->setToolTip(QStringLiteral("Querformat"));
  RadioButton9 = Benannt(new QRadioButton(QStringLiteral("&Auto"), seite), "RadioButton9");
  RadioButton9->setToolTip(QStringLiteral("Hoch/Quer Automatisch ermitteln"));
  g->addWidget(RadioButton1, 1, 0);
  g->addWidget(RadioButton2, 1, 1);
  g->addWidget(RadioButton9, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Ränder (in mm):"), seite), 2, 0, 1, 4);
  Edit7 = Zahlfeld(seite, "Edit7", QStringLiteral("Links"));
  Edit8 = Zahlfeld(seite, "Edit8", QStringLiteral("Rechts"));
  Edit9 = Zahlfeld(seite, "Edit9", QStringLiteral("Oben"));
  Edit10 = Zahlfeld(seite, "Edit10", QStringLiteral("Unten"));
  g->addWidget(new QLabel(QStringLiteral("Links"), seite), 3, 0);
  g->addWidget(Edit7, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("Rechts"), seite), 3, 2);
  g->addWidget(Edit8, 3, 3);
  g->addWidget(new QLabel(QStringLiteral("Oben"), seite), 4, 0);
  g->addWidget(Edit9, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Unten"), seite), 4, 2);
  g->addWidget(Edit10, 4, 3);
  SpinButton1Up = Benannt(new QToolButton(seite), "SpinButton1Up");
  SpinButton1Up->setArrowType(Qt::UpArrow);
  SpinButton1Down = Benannt(new QToolButton(seite), "SpinButton1Down");
  SpinButton1Down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {SpinButton1Up, SpinButton1Down}) b->setToolTip(QStringLiteral("Alle Ränder erhöhen/erniedrigen"));
  BitBtn20 = Knopf(seite, "BitBtn20", QStringLiteral("Minimale Ränder"), QStringLiteral("Minimale Ränder"));
  auto* spin = new QHBoxLayout;
  spin->addWidget(SpinButton1Up);
  spin->addWidget(SpinButton1Down);
  spin->addWidget(BitBtn20);
  g->addLayout(spin, 5, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Seitenformat:"), seite), 6, 0, 1, 4);
  ListBox2 = Benannt(new QListWidget(seite), "ListBox2");
  ListBox2->setToolTip(QStringLiteral("Seitenformat, soweit vom Drucker unterstützt"));
  ListBox2->setMaximumHeight(90);
  Zeilen(ListBox2, 4);
  g->addWidget(ListBox2, 7, 0, 1, 4);
  Edit5 = Zahlfeld(seite, "Edit5", QStringLiteral("Breite"));
  Edit6 = Zahlfeld(seite, "Edit6", QStringLiteral("Höhe"));
  g->addWidget(new QLabel(QStringLiteral("Breite"), seite), 8, 0);
  g->addWidget(Edit5, 8, 1);
  g->addWidget(new QLabel(QStringLiteral("Höhe"), seite), 8, 2);
  g->addWidget(Edit6, 8, 3);
  LabelSeite = Benannt(new QLabel(QStringLiteral("Breite: Höhe:"), seite), "LabelSeite");
  g->addWidget(LabelSeite, 9, 0, 1, 4);
  BitBtn3 = Knopf(seite, "BitBtn3", QStringLiteral("Drucker Eigenschaften"), QStringLiteral("Drucker Eigenschaften"));
  g->addWidget(BitBtn3, 10, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Kopien:"), seite), 11, 0);
  SpinEdit1 = Benannt(new QSpinBox(seite), "SpinEdit1");
  // At least one copy. setValue clamps to this range, so a stored count of 0 would be shown as 1.
  SpinEdit1->setRange(1, 9999);
  SpinEdit1->setToolTip(QStringLiteral("Anzahl Kopien"));
  g->addWidget(SpinEdit1, 11, 1);
  CheckBox4 = Benannt(new QCheckBox(QStringLiteral("Sort"), seite), "CheckBox4");
  CheckBox4->setToolTip(QStringLiteral("Bei Aktivierung werden die Kopien sortiert"));
  CheckBox4->setChecked(true);
  g->addWidget(CheckBox4, 11, 2);
  g->addWidget(new QLabel(QStringLiteral("Papierquelle:"), seite), 12, 0);
  Papierquelle = Benannt(new QComboBox(seite), "Papierquelle");
  Papierquelle->setToolTip(QStringLiteral("Papierquelle, soweit vom Drucker unterstützt"));
  g->addWidget(Papierquelle, 12, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Voreinstellungen:"), seite), 13, 0, 1, 4);
  ListBox4 = Benannt(new QListWidget(seite), "ListBox4");
  ListBox4->setMaximumHeight(60);
  Zeilen(ListBox4, 3);
  g->addWidget(ListBox4, 14, 0, 1, 4);

  // itemClicked comes from the mouse alone. DruckerSetzen and ListBox2Click can therefore rebuild
  // these lists and select rows without calling themselves again.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { DruckerSetzen(ListBox1); });
  connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(ListBox2); });
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton9})
    connect(r, &QRadioButton::clicked, this, [this, r] { RadioButton1Click(r); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn20, &QPushButton::clicked, this, [this] { BitBtn20Click(); });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { SpinButton1UpClick(); });
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { SpinButton1DownClick(); });
  // Unlike the list signals, valueChanged also fires for setValue from code, which is why
  // DruckerSetzen blocks it while it shows the stored number.
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
  connect(CheckBox4, &QCheckBox::clicked, this, [this] { CheckBox4Click(); });
  // activated is sent for a choice by the user, not when the box is cleared and refilled. With
  // currentIndexChanged, each change of printer would overwrite the stored paper source.
  connect(Papierquelle, &QComboBox::activated, this, [this] { PapierquelleChange(); });
  // The margin fields share Edit1Change with the position fields of the document group, while the
  // paper's width and height below have a handler of their own.
  for (QLineEdit* e : {Edit7, Edit8, Edit9, Edit10}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this, e] { Edit1Change(e); });
    connect(e, &QLineEdit::editingFinished, this, [this] { DruckPosBerechen(nullptr); });
  }
  for (QLineEdit* e : {Edit5, Edit6}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this, e] { Edit6Change(e); });
    connect(e, &QLineEdit::editingFinished, this, [this] { DruckPosBerechen(nullptr); });
  }
}

void TBildEinrichten::BaueTextformat() {
  auto* seite = NeueSeite(PageControl1, "TabSheet2", QStringLiteral("&Textformat"));
  auto* v = new QVBoxLayout(seite);
  auto* text = new QGroupBox(QStringLiteral("Textdarstellung Dokument:"), seite);
  auto* t = new QGridLayout(text);
  BitBtn13 = Knopf(text, "BitBtn13", QStringLiteral("Schrift"), QStringLiteral("Schriftart auswählen"));
  Edit11 = Benannt(new QLineEdit(text), "Edit11");
  // Disabled because it just shows text; the font is changed through the button and the size box
  // beside it.
  Edit11->setEnabled(false);
  SpinEdit2 = Benannt(new QSpinBox(text), "SpinEdit2");
  SpinEdit2->setRange(1, 400);
  SpinEdit2->setToolTip(QStringLiteral("Schriftgröße verändern"));
  t->addWidget(BitBtn13, 0, 0);
  t->addWidget(Edit11, 0, 1);
  t->addWidget(SpinEdit2, 0, 2);
  RadioButton3 = Benannt(new QRadioButton(QStringLiteral("Linksbündig"), text), "RadioButton3");
  RadioButton4 = Benannt(new QRadioButton(QStringLiteral("Mittig"), text), "RadioButton4");
  RadioButton5 = Benannt(new QRadioButton(QStringLiteral("Rechtsbündig"), text), "RadioButton5");
  RadioButton3->setChecked(true);
  t->addWidget(RadioButton3, 1, 0);
  t->addWidget(RadioButton4, 1, 1);
  t->addWidget(RadioButton5, 1, 2);
  SpinEdit4 = Benannt(new QSpinBox(text), "SpinEdit4");
  // The unit is a tenth of a millimetre, so the range runs from -10 mm, which pulls characters
  // together, to 100 mm. The line spacing below uses the same unit and range.
  SpinEdit4->setRange(-100, 1000);
  SpinEdit4->setToolTip(QStringLiteral("Laufweite / Zeichenzwischenabstand (0,1 mm je Zeichen)"));
  SpinEdit5 = Benannt(new QSpinBox(text), "SpinEdit5");
  SpinEdit5->setRange(-100, 1000);
  SpinEdit5->setToolTip(QStringLiteral("Laufhöhe / Zeilenzwischenabstand (0,1 mm je Zeile)"));
  t->addWidget(new QLabel(QStringLiteral("Laufweite"), text), 2, 0);
  t->addWidget(SpinEdit4, 2, 1);
  t->addWidget(new QLabel(QStringLiteral("Laufhöhe"), text), 3, 0);
  t->addWidget(SpinEdit5, 3, 1);
  v->addWidget(text);

  auto* kopf = new QGroupBox(QStringLiteral("Kopf Zeile:"), seite);
  auto* k = new QGridLayout(kopf);
  CheckBox2 = Benannt(new QCheckBox(QStringLiteral("Aktiv"), kopf), "CheckBox2");
  CheckBox2->setChecked(true);
  CheckBox2->setToolTip(QStringLiteral("Bei Aktivierung wird  die Kopf/Fußzeile gedruckt"));
  // The start pattern of the header line. The markers in it are those the label below explains;
  // whatever else is in the text has no marker meaning.
  Edit13 = Benannt(new QLineEdit(QStringLiteral("&f     Gedruckt: &d &t   Seite &s   Datei: &n"), kopf), "Edit13");
  Label23 = Benannt(new QLabel(QStringLiteral("&&d =Datum  &&t =Uhrzeit   &&s =Seite  &&f =Firmenname  &&n =Dateiname    "
                                              "&&p =Pfad+Dateiname    &&u =User    &&r =Rechner"),
                               kopf),
                    "Label23");
  Label23->setTextFormat(Qt::PlainText);
  Label23->setWordWrap(true);
  BitBtn14 = Knopf(kopf, "BitBtn14", QStringLiteral("Schrift"), QStringLiteral("Schriftart auswählen"));
  Edit12 = Benannt(new QLineEdit(kopf), "Edit12");
  Edit12->setEnabled(false);
  SpinEdit3 = Benannt(new QSpinBox(kopf), "SpinEdit3");
  SpinEdit3->setRange(1, 400);
  SpinEdit3->setToolTip(QStringLiteral("Schriftgröße verändern"));
  RadioButton8 = Benannt(new QRadioButton(QStringLiteral("Linksbündig"), kopf), "RadioButton8");
  RadioButton7 = Benannt(new QRadioButton(QStringLiteral("Mittig"), kopf), "RadioButton7");
  RadioButton6 = Benannt(new QRadioButton(QStringLiteral("Rechtsbündig"), kopf), "RadioButton6");
  RadioButton8->setChecked(true);
  ComboBox1 = Benannt(new QComboBox(kopf), "ComboBox1");
  ComboBox1->setToolTip(QStringLiteral("Drehen in °"));
  ComboBox1->addItems({"0", "90", "180", "270"});
  Edit14 = Zahlfeld(kopf, "Edit14", QStringLiteral("Links"));
  Edit15 = Zahlfeld(kopf, "Edit15", QStringLiteral("Oben"));
  Edit14->setText(QStringLiteral("0.00"));
  Edit15->setText(QStringLiteral("0.00"));
  k->addWidget(CheckBox2, 0, 0);
  k->addWidget(Edit13, 1, 0, 1, 3);
  k->addWidget(Label23, 2, 0, 1, 3);
  k->addWidget(BitBtn14, 3, 0);
  k->addWidget(Edit12, 3, 1);
  k->addWidget(SpinEdit3, 3, 2);
  k->addWidget(RadioButton8, 4, 0);
  k->addWidget(RadioButton7, 4, 1);
  k->addWidget(RadioButton6, 4, 2);
  k->addWidget(ComboBox1, 5, 0);
  auto* pos = new QHBoxLayout;
  pos->addWidget(new QLabel(QStringLiteral("Links"), kopf));
  pos->addWidget(Edit14);
  pos->addWidget(new QLabel(QStringLiteral("Oben"), kopf));
  pos->addWidget(Edit15);
  k->addLayout(pos, 5, 1, 1, 2);
  v->addWidget(kopf);
  v->addStretch(1);

  // Alignment groups apart from the header's.
  for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton5}) r->setAutoExclusive(true);
  auto* gruppe = new QWidget(text);
  gruppe->hide();
  // Copies the current font and changes its size alone, so family and style stay as chosen. The
  // box's lower limit of 1 matters here, since Qt does not accept a point size of 0 or less.
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [this](int v) {
    QFont f = QRMemo1.Schrift;
    f.setPointSize(v);
    SetzeMemoSchrift(f);
  });
  connect(SpinEdit4, &QSpinBox::valueChanged, this, [this](int v) {
    QRMemo1.Zeichenabstand = v;
    QuickRep1Ansicht->update();
  });
  connect(SpinEdit5, &QSpinBox::valueChanged, this, [this](int v) {
    QRMemo1.Zeilenabstand = v;
    QuickRep1Ansicht->update();
  });
  for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton5})
    connect(r, &QRadioButton::clicked, this, [this, r] {
      // Left is the fallback: a button other than the middle or the right one gives left
      // alignment.
      QRMemo1.Ausrichtung = r == RadioButton4   ? TBerichtAusrichtung::Mitte
                            : r == RadioButton5 ? TBerichtAusrichtung::Rechts
                                                : TBerichtAusrichtung::Links;
      QuickRep1Ansicht->update();
    });
  // textChanged also fires when the program sets the text, so a pattern put in from code takes
  // effect like a typed one. The check box shares the handler, because switching the line on or
  // off changes the same output.
  connect(Edit13, &QLineEdit::textChanged, this, [this] { Edit13Change(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { Edit13Change(); });
  connect(SpinEdit3, &QSpinBox::valueChanged, this, [this](int v) {
    QFont f = QRLabel1.Font;
    f.setPointSize(v);
    QRLabel1.Font = f;
    SetzeQRLabel1();
  });
  for (QRadioButton* r : {RadioButton8, RadioButton7, RadioButton6})
    connect(r, &QRadioButton::clicked, this, [this, r] {
      QRLabel1.Alignment = r == RadioButton7   ? TBerichtAusrichtung::Mitte
                           : r == RadioButton6 ? TBerichtAusrichtung::Rechts
                                               : TBerichtAusrichtung::Links;
      QuickRep1Ansicht->update();
    });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  for (QLineEdit* e : {Edit14, Edit15}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this, e] {
      // An emptied field is left alone, so the user can delete the old number and type a new one
      // without a value being forced in between.
      if (e->text().isEmpty() || !e->isModified()) return;
      e->setModified(false);
      bool ok = false;
      const double wert = e->text().toDouble(&ok);
      if (!ok) {
        e->setText(QStringLiteral("0.00"));
        return;
      }
      // moveLeft and moveTop shift the rectangle and leave its width and height as they are.
      if (e == Edit14)
        QRLabel1.Size.moveLeft(wert);
      else
        QRLabel1.Size.moveTop(wert);
      SetzeQRLabel1();
      DruckPosBerechen(e);
    });
    connect(e, &QLineEdit::editingFinished, this, [this] { DruckPosBerechen(nullptr); });
  }
  // A spin box receives typed keys in an inner line edit, so the event filter has to sit there to
  // see them.
  for (QSpinBox* s : {SpinEdit4, SpinEdit5}) s->findChild<QLineEdit*>()->installEventFilter(this);
}

void TBildEinrichten::BaueVoreinstellungen() {
  auto* seite = NeueSeite(PageControl1, "TabSheet3", QStringLiteral("&Voreinstellungen"));
  auto* v = new QVBoxLayout(seite);
  auto* vorgaben = new QGridLayout;
  // These three labels stay empty here; FormCreate fills them from the ini file once all tabs are
  // built.
  LabelText = Benannt(new QLabel(seite), "LabelText");
  LabelBild = Benannt(new QLabel(seite), "LabelBild");
  LabelPDF = Benannt(new QLabel(seite), "LabelPDF");
  vorgaben->addWidget(new QLabel(QStringLiteral("Text:"), seite), 0, 0);
  vorgaben->addWidget(LabelText, 0, 1);
  vorgaben->addWidget(new QLabel(QStringLiteral("Bild:"), seite), 1, 0);
  vorgaben->addWidget(LabelBild, 1, 1);
  vorgaben->addWidget(new QLabel(QStringLiteral("PDF:"), seite), 2, 0);
  vorgaben->addWidget(LabelPDF, 2, 1);
  v->addLayout(vorgaben);
  v->addWidget(new QLabel(QStringLiteral("Aktuelle/Neue Einstellung:"), seite));
  Edit16 = Benannt(new QLineEdit(seite), "Edit16");
  v->addWidget(Edit16);
  v->addWidget(new QLabel(QStringLiteral("Vorhandene Einstellungen:"), seite));
  ListBox3 = Benannt(new QListWidget(seite), "ListBox3");
  v->addWidget(ListBox3, 1);
  BitBtn18 = Knopf(seite, "BitBtn18", QStringLiteral("Aktuelle Einstellungen als ... sichern"), QString());
  BitBtn19 = Knopf(seite, "BitBtn19", QStringLiteral("Aktuelle Einstellung löschen"), QString());
  BitBtn16 = Knopf(seite, "BitBtn16", QStringLiteral("Als Standard für Text"), QString());
  BitBtn17 = Knopf(seite, "BitBtn17", QStringLiteral("Als Standard für Bild"), QString());
  BitBtn22 = Knopf(seite, "BitBtn22", QStringLiteral("Als Standard für PDF"), QString());
  // The five buttons share one handler, which gets the clicked button to tell saving, deleting and
  // the three defaults apart.
  for (QPushButton* b : {BitBtn18, BitBtn19, BitBtn16, BitBtn17, BitBtn22}) {
    v->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { BitBtn16Click(b); });
  }
  // ListBox4 sits on the printer tab and was made by BaueDrucker. Both lists lead to the same
  // handler, which is told which of them was clicked.
  for (QListWidget* l : {ListBox3, ListBox4})
    connect(l, &QListWidget::itemClicked, this, [this, l] { ListBox3Click(l); });
  CheckBox1 = Benannt(new QCheckBox(QStringLiteral("Fensterposition und Größe merken"), seite), "CheckBox1");
  v->addWidget(CheckBox1);
  Edit17 = Benannt(new QLineEdit(seite), "Edit17");
  Edit17->setToolTip(QStringLiteral("Dateiname des Bildes"));
  BitBtn25 = Knopf(seite, "BitBtn25", QStringLiteral("Öffnen"), QStringLiteral("Hintergrundbild öffnen"));
  CheckBox3 = Benannt(new QCheckBox(QStringLiteral("Hintergrundbild"), seite), "CheckBox3");
  auto* hg = new QHBoxLayout;
  hg->addWidget(Edit17);
  hg->addWidget(BitBtn25);
  v->addLayout(hg);
  v->addWidget(CheckBox3);
  connect(Edit17, &QLineEdit::editingFinished, this, [this] {
    // editingFinished comes on Enter and again when the field loses the focus. The modified flag
    // makes a typed file name load once, and merely tabbing through the field loads nothing.
    if (!Edit17->isModified()) return;
    Edit17->setModified(false);
    LadeHintergrundbild(Edit17);
  });
  connect(BitBtn25, &QPushButton::clicked, this, [this] {
    const QString datei = dialoge().oeffneDatei(QStringLiteral("Hintergrundbild öffnen"), Edit17->text(),
                                                QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.png *.tif *.tiff *.gif)"));
    // A cancelled dialog returns an empty name; the current picture and its name then stay.
    if (datei.isEmpty()) return;
    // setText also resets the field's modified flag, so leaving the field later does not load the
    // same picture a second time.
    Edit17->setText(datei);
    // The box is ticked just after a successful load. After a failure it keeps its earlier state.
    if (LadeHintergrundbild(BitBtn25)) CheckBox3->setChecked(true);
  });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { PaintBox1->update(); });
}

// --- the caller's side ------------------------------------------------------------------------

void TBildEinrichten::SetzeDateiname(const QString& pfad) {
  m_dateiname = pfad;
  GBox2->setTitle(pfad.isEmpty() ? QStringLiteral("Datei") : pfad);
}

QString TBildEinrichten::Dateiname() const { return m_dateiname; }

// The text change reaches ZoomBoxChange through the box's signal, just as typing does. Setting the
// text that is already there changes nothing and sends no signal.
void TBildEinrichten::SetzeZoomText(const QString& text) { ZoomBox->setEditText(text); }

// Runs one whole session: the window is created, filled by the caller, named, set to 100 percent
// and shown until it is closed. A standard exception on the way is passed to the error callback
// and the window is removed; it does not reach the caller.
void ZeigeBildEinrichten(const std::function<void(TBildEinrichten&)>& fuellen, const QString& dateiname,
                         const std::function<void(const QString&, const QString&)>& fehler,
                         std::unique_ptr<TDruckerDienst> dienst) {
  SetzeSanduhr(true);
  // Records whether the hourglass is still on, so the handler below takes back exactly this one
  // call and does not switch it off twice after an error in exec().
  bool sanduhr = true;
  try {
    BildEinrichten = new TBildEinrichten(QApplication::activeWindow(), std::move(dienst));
    // Set before the window is filled, so problems that come up while filling can already be
    // reported.
    BildEinrichten->FehlerProdo = fehler;
    fuellen(*BildEinrichten);
    BildEinrichten->SetzeDateiname(dateiname);
    BildEinrichten->SetzeZoomText(QStringLiteral("100"));
    SetzeSanduhr(false);
    sanduhr = false;
    BildEinrichten->exec();
  } catch (const std::exception& e) {
    if (sanduhr) SetzeSanduhr(false);
    // Logged before the window goes, so the cause is not lost with it.
    if (fehler) fehler(QStringLiteral("Fehler Druck-Einrichten"), QString::fromLocal8Bit(e.what()));
    // data() is null if the window is already gone, and deleting null does nothing.
    delete BildEinrichten.data();
  }
  BildEinrichten = nullptr;
}

// --- closing -------------------------------------------------------------------------------

void TBildEinrichten::closeEvent(QCloseEvent* e) {
  // No second output may start, and none may be cut off by closing: a close
  // asked for meanwhile (the window manager's may come while the preview's
  // run is still ending) is carried out when the output is done.
  if (AusgabeLaeuft) {
    // Noted for the end of the output; the event itself is refused, so the window and the controls
    // the output works with stay alive until then.
    m_schliessenNachAusgabe = true;
    e->ignore();
    return;
  }
  // Runs before the controls are detached, because it still reads the check box and stores the
  // window settings.
  FormClose();
  // Closed is done: a field that had the focus ends its editing as the window
  // hides, and neither a layout nor a picture load may follow then.
  TrenneSteuerelemente(*this);
  QDialog::closeEvent(e);
}

// Unwinds the hourglass to depth zero, however many calls are still open, and stores the settings.
// Errors are swallowed so that a failed write cannot keep the window from closing. The timers are
// stopped after the try block, so they stop in that case too.
void TBildEinrichten::FormClose() {
  try {
    while (SanduhrTiefe() > 0) SetzeSanduhr(false);
    BildEinrichtenAktiv = false;
    // Kept in the file-wide flag, from which the next window takes the start state of its check
    // box.
    PosUndGroesseMerken = CheckBox1->isChecked();
    if (UserIni) SchreibeFensterEinstellungen();
  } catch (...) {
  }
  ActionList1->stop();
  Timer2->stop();
}

// --- printer, paper, orientation ------------------------------------------------------------

bool TBildEinrichten::IstBenutzerformat() const { return PagePaperSize == BenutzerPapierCode; }

// Brings paper sources, paper sizes, printer metrics, margins and page in line with the chosen
// printer. Sender decides the direction: for BitBtn3 the printer and paper already stored in
// PrinterSettings are taken and shown in the lists; otherwise the row selected in ListBox1 is the
// input. Painting is off until the end, because Layout passes through states that do not fit
// together.
void TBildEinrichten::DruckerSetzen(QObject* Sender) {
  PaintBox1PaintErlaubt = false;
  const bool eigenschaften = Sender == BitBtn3;
  try {
    // The old page size is kept to move the header line by the difference at the end.
    const double altBreite = Layout.Breite, altLaenge = Layout.Laenge;
    const QStringList drucker = m_dienst->Drucker();
    if (!eigenschaften) {
      const int i = ListBox1->currentRow();
      // No selection, or a row beyond the printers now present, falls back to the first printer.
      PrinterSettings.PrinterIndex = i >= 0 && i < drucker.size() ? i : 0;
      PrinterSettings.UseCustomBinCode = false;
    }
    const QString name = drucker.value(PrinterSettings.PrinterIndex);
    // Paper sources.
    Papierquellen = m_dienst->Papierquellen(name);
    Papierquelle->clear();
    for (const TPapierquelle& q : Papierquellen) Papierquelle->addItem(q.Name, q.Nummer);
    Papierquelle->setCurrentIndex(Papierquellen.isEmpty() ? -1 : 0);
    // Paper sizes.
    const int row = ListBox2->currentRow();
    // The paper's number is remembered before the list is rebuilt, because the same row can mean
    // another paper on the new printer. 0 stands for no selection.
    const int gemerkt = row >= 0 && row < Papierformate.size() ? Papierformate[row].Nummer : 0;
    Papierformate = LesePapierformate(*m_dienst, name);
    ListBox2->clear();
    for (const TPapierquelle& p : Papierformate) ListBox2->addItem(p.Name);
    int wahl = 0;
    if (!eigenschaften) {
      // The new printer's list is searched for the remembered paper. Position 0 counts as a hit
      // only if nothing was remembered. If paper 9 stood in row 5 and the new printer has it in
      // row 2, row 2 is chosen; if the printer lacks it, the choice stays at row 0.
      const int i = PapierEintragMitCode(Papierformate, gemerkt);
      if (i > 0 || gemerkt == 0) {
        wahl = i;
        PrinterSettings.UseCustomPaperCode = true;
        PrinterSettings.CustomPaperCode = gemerkt;
      }
    } else if (PrinterSettings.UseCustomPaperCode) {
      wahl = PapierEintragMitCode(Papierformate, PrinterSettings.CustomPaperCode);
    } else {
      wahl = PapierEintragMitCode(Papierformate, PagePaperSize);
    }
    ListBox2->setCurrentRow(wahl);
    // Metrics of the paper the printer would take, in page orientation.
    const int code = Papierformate.value(wahl).Nummer;
    // The metrics are brought into the page's orientation before they go into Layout, where page
    // size, border and margins are all held in that orientation.
    Metrik = BerechneDruckerMetrik(m_dienst->Metrik(name, code), PageQuer);
    Layout.PrinterLeftMM = Metrik.PrinterLeftMM;
    Layout.PrinterTopMM = Metrik.PrinterTopMM;
    Layout.PrinterPageWidthMM = Metrik.PrinterPageWidthMM;
    Layout.PrinterPageLengthMM = Metrik.PrinterPageHeightMM;
    QuickRep1.Titel = QFileInfo(m_dateiname).fileName();
    // Without the block, setValue would call SpinEdit1Change, which would write the number back
    // after it was clamped to the box's range.
    SpinEdit1->blockSignals(true);
    SpinEdit1->setValue(PrinterSettings.Copies);
    SpinEdit1->blockSignals(false);
    CheckBox4->setChecked(PrinterSettings.Collate == 1);
    ListBox1->setCurrentRow(PrinterSettings.PrinterIndex);
    // GetAutoPapierformat returns true for portrait and PageQuer is true for landscape, so equal
    // values mean that the page and the buttons disagree. The button is then set to match the page
    // and the margins are turned with it. setChecked sends no clicked signal, so RadioButton1Click
    // does not turn the page back.
    if (eigenschaften && PageQuer == GetAutoPapierformat()) {
      (PageQuer ? RadioButton2 : RadioButton1)->setChecked(true);
      const TRaender r = TauscheRaender({Layout.RandLinks, Layout.RandOben, Layout.RandRechts, Layout.RandUnten});
      Layout.RandLinks = r.Links, Layout.RandOben = r.Oben, Layout.RandRechts = r.Rechts, Layout.RandUnten = r.Unten;
    }
    if (!Papierquellen.isEmpty()) {
      for (int i = 0; i < Papierquellen.size(); ++i)
        if (Papierquellen[i].Nummer == PrinterSettings.CustomBinCode) {
          // The stored source is selected again if this printer has one with the same number.
          // Otherwise the first entry stays, and after a change of printer the custom source stays
          // off.
          Papierquelle->setCurrentIndex(i);
          PrinterSettings.UseCustomBinCode = true;
          break;
        }
    }
    // With a null sender it takes over size and codes of the selected paper without a new layout;
    // margins, layout and header line follow below, once all values are in place.
    ListBox2Click(nullptr);
    // A PDF page is printed as it is, so its margins may lie in the printer's border.
    const bool pdf = PdfAktiv() && !TextModusAktiv;
    TRaender r{Layout.RandLinks, Layout.RandOben, Layout.RandRechts, Layout.RandUnten};
    r = PasseRaenderAn(r, Metrik, Layout.Breite, Layout.Laenge, !eigenschaften && !pdf);
    Layout.RandLinks = r.Links, Layout.RandOben = r.Oben, Layout.RandRechts = r.Rechts, Layout.RandUnten = r.Unten;
    SeiteNeuLegen(Sender);
    // The header line is told how much the page grew or shrank. From 210 by 297 to 297 by 210 the
    // two differences are 87 and -87.
    SetzeQRLabel1NeuePosition(0, Layout.Breite - altBreite, 0, Layout.Laenge - altLaenge);
    if (Sender && !eigenschaften && !EinstellungenLesenActiv) Timer2->start();
    if (Sender == ListBox1) ListBox1->setFocus();
  } catch (...) {
  }
  // Stands after the handler so that painting is allowed again even if a step above failed.
  PaintBox1PaintErlaubt = true;
}

// The shared last step after a change of printer, paper or orientation; Layout and Metrik have to
// be complete before the call. The view is fitted to the page first, as the ratio, the alignment
// and the position are worked out after it and the repaint shows the result.
void TBildEinrichten::SeiteNeuLegen(QObject* Sender) {
  FormResize(nullptr);
  if (TextModusAktiv) BerechneRatioNeu(!CheckBoxSV->isChecked());
  SetzeAutoAusrichtungen(Sender);
  DruckPosBerechen(nullptr);
  QuickRep1Ansicht->update();
}

void TBildEinrichten::BitBtn3Click() {
  // The printer's own properties are the system's business; the dialog service
  // offers the choice of printer, copies and collation.
  if (!DruckerEinrichtenFuerBericht()) {
    // After a cancelled dialog nothing is recalculated; the focus just returns to the hidden
    // field, whose keys the window's event filter watches.
    DummyImageEditSetFocus();
    return;
  }
  DruckerSetzen(BitBtn3);
  if (!TextModusAktiv) PaintBox1->update();
}

// Takes the selected paper into PrinterSettings and, unless it is the user format, its size into
// Layout. With a sender it also lays the page out anew; with null that is left to DruckerSetzen,
// which also looks after the painting flag.
void TBildEinrichten::ListBox2Click(QObject* Sender) {
  if (Sender) PaintBox1PaintErlaubt = false;
  const double altBreite = Layout.Breite, altLaenge = Layout.Laenge;
  // Without a selection the first entry is used. If the list itself is empty, value() gives a
  // default entry instead of reading past the end.
  const int row = std::max(0, ListBox2->currentRow());
  const int code = Papierformate.value(row).Nummer;
  // The last row is treated as the user format, so the paper list has to end with that entry.
  const bool letzter = row == Papierformate.size() - 1;
  PrinterSettings.UseCustomPaperCode = true;
  PrinterSettings.CustomPaperCode = code;
  PrinterSettings.PaperSize = 0;
  // A standard paper of Qt's list goes by its code; others stay a custom code.
  if (code > 0 && code != BenutzerPapierCode && QPageSize::id(code) != QPageSize::Custom) {
    PrinterSettings.UseCustomPaperCode = false;
    PrinterSettings.PaperSize = code;
  }
  // PagePaperSize still holds the previous paper here. Leaving the user format for another row
  // therefore switches the custom code on, even for a standard paper handled just above.
  if (IstBenutzerformat() && !letzter) PrinterSettings.UseCustomPaperCode = true;
  // If the user format was already active and is chosen again, this part is skipped and the typed
  // width and height survive.
  if (!(IstBenutzerformat() && letzter)) {
    // The paper's size in millimetres as the printer reports it, in page orientation.
    const QString name = m_dienst->Drucker().value(PrinterSettings.PrinterIndex);
    TDruckerMetrik m = BerechneDruckerMetrik(m_dienst->Metrik(name, code), PageQuer);
    // Going to the user format leaves Layout as it is, so editing starts from the size of the
    // paper chosen before. Other papers replace page size and printer border together.
    if (code != BenutzerPapierCode) {
      Layout.Breite = m.PrinterPageWidthMM;
      Layout.Laenge = m.PrinterPageHeightMM;
      Metrik = m;
      Layout.PrinterLeftMM = m.PrinterLeftMM;
      Layout.PrinterTopMM = m.PrinterTopMM;
      Layout.PrinterPageWidthMM = m.PrinterPageWidthMM;
      Layout.PrinterPageLengthMM = m.PrinterPageHeightMM;
    }
    PagePaperSize = code == BenutzerPapierCode ? PagePaperSize : code;
  }
  if (letzter) PagePaperSize = BenutzerPapierCode;
  const bool editierbar = IstBenutzerformat() && letzter;
  // The width and height fields accept typing in the user format alone; for other papers they just
  // show the size.
  for (QLineEdit* e : {Edit5, Edit6}) e->setReadOnly(!editierbar);
  if (Sender) {
    SeiteNeuLegen(Sender);
    SetzeQRLabel1NeuePosition(0, Layout.Breite - altBreite, 0, Layout.Laenge - altLaenge);
    if (!EinstellungenLesenActiv) Timer2->start();
    if (Sender == ListBox2) ListBox2->setFocus();
    PaintBox1PaintErlaubt = true;
  }
}

// Returns true for portrait. The decision gets the text mode, the automatic and landscape buttons
// and the picture's size, so in automatic mode the picture's proportions can count.
bool TBildEinrichten::GetAutoPapierformat() const {
  return ::GetAutoPapierformat(TextModusAktiv, RadioButton9->isChecked(), RadioButton2->isChecked(),
                               PaintBox1PictureWidth, PaintBox1PictureHeight);
}

void TBildEinrichten::RadioButton1Click(QObject* Sender) {
  const bool hoch = GetAutoPapierformat();
  // The page already lies the wanted way. Leaving here matters, since the swaps below would
  // otherwise turn it away from the chosen orientation.
  if (hoch == !PageQuer) return;
  PaintBox1PaintErlaubt = false;
  const double altBreite = Layout.Breite, altLaenge = Layout.Laenge;
  // Turning the page means turning everything measured on it: printer metrics with their copies in
  // Layout, page size and margins. All are swapped in one go, so 210 by 297 becomes 297 by 210,
  // and a part left out would still refer to the old orientation.
  Metrik.Tausche();
  Layout.PrinterLeftMM = Metrik.PrinterLeftMM;
  Layout.PrinterTopMM = Metrik.PrinterTopMM;
  Layout.PrinterPageWidthMM = Metrik.PrinterPageWidthMM;
  Layout.PrinterPageLengthMM = Metrik.PrinterPageHeightMM;
  PageQuer = !hoch;
  std::swap(Layout.Breite, Layout.Laenge);
  const TRaender r = TauscheRaender({Layout.RandLinks, Layout.RandOben, Layout.RandRechts, Layout.RandUnten});
  Layout.RandLinks = r.Links, Layout.RandOben = r.Oben, Layout.RandRechts = r.Rechts, Layout.RandUnten = r.Unten;
  SeiteNeuLegen(Sender);
  SetzeQRLabel1NeuePosition(0, Layout.Breite - altBreite, 0, Layout.Laenge - altLaenge);
  if (!EinstellungenLesenActiv) Timer2->start();
  PaintBox1PaintErlaubt = true;
}

void TBildEinrichten::SpinEdit1Change() { PrinterSettings.Copies = SpinEdit1->value(); }
// Stored as 1 or 0, the form in which DruckerSetzen compares it.
void TBildEinrichten::CheckBox4Click() { PrinterSettings.Collate = CheckBox4->isChecked() ? 1 : 0; }

void TBildEinrichten::PapierquelleChange() {
  const int i = Papierquelle->currentIndex();
  // An empty box has index -1 and switches the custom source off. Other indexes fit Papierquellen
  // directly, because DruckerSetzen fills the box from it in the same order; both must be changed
  // together.
  PrinterSettings.UseCustomBinCode = i >= 0;
  if (i >= 0) PrinterSettings.CustomBinCode = Papierquellen.value(i).Nummer;
}

void TBildEinrichten::Direkthilfe1Click() {
  if (HilfeZeigen) HilfeZeigen(-1); // the number the popup stored in the main window
}

// A picture caller's last step: the picture's size, and the page drawn anew.
void TBildEinrichten::SetzePaintBoxBild() {
  // The size is read from the picture just when none has been set yet, so a size the caller gave
  // beforehand is kept.
  if (PaintBox1Picture && PaintBox1PictureWidth <= 0) {
    PaintBox1PictureWidth = PaintBox1Picture->Width();
    PaintBox1PictureHeight = PaintBox1Picture->Height();
  }
  // An empty picture counts as none, even though the object exists.
  PaintBoxBildGesetzt = PaintBox1Picture && !PaintBox1Picture->Empty();
  PaintBox1->update();
  QuickRep1Ansicht->update();
}
