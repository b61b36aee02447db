/*
 * Builds the pocket calculator's window and connects it to the state machine m_zustand. Buttons,
 * menu items and keys end in the same handlers, which pass a token to m_zustand and then copy its
 * texts into the labels. The constructor creates the widgets first and then loads the saved
 * options through FormCreate; the first show places the window, and closing writes the options
 * back. Two side areas exclude each other, and the window changes its width with them. The
 * currency lives outside the window and is shared by successive ones.
 */
#include "calculator/TaschenRechner.h"

#include "calculator/AboutBox.h"
#include "calculator/RechnerOptionen.h"
#include "calculator/Zahlentext.h"
#include "common/DEdit.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "common/ZEdit.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QPen>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

// The window deletes itself on closing, so the destructor clears this pointer to keep it from
// dangling, but only if it still names the window being destroyed.
TTRechner* TRechner = nullptr;

namespace {

using Taste = RechnerZustand::Taste;

// Window measures in pixels: the calculator's labels and lower buttons end at x = 252, inside 260,
// and its lowest buttons at y = 370, inside 376. The larger width makes room for one side area.
constexpr int kRechnerBreite = 260;
constexpr int kBreiteMitBereich = 750;
constexpr int kKlientHoehe = 376;

// Currency of the program run: successive windows keep it.
struct Waehrung {
  double faktor = 1.95583;
  QString einheit1 = QStringLiteral("DM");
  QString einheit2 = QStringLiteral("€");
};
// Created on first use and alive until the program ends. The reference lets callers change the
// shared values in place.
Waehrung& waehrung() {
  static Waehrung w;
  return w;
}

}  // namespace

QIcon RechnerSymbol(RechnerSymbolArt art) {
  QPixmap bild(20, 20);
  // A new pixmap has undefined content; without this fill the corners around the drawing would
  // show garbage.
  bild.fill(Qt::transparent);
  QPainter maler(&bild);
  maler.setPen(QPen(Qt::black, 1));
  if (art == RechnerSymbolArt::Drucker) {
    maler.setBrush(Qt::white);
    maler.drawRect(5, 2, 10, 6);    // paper
    maler.setBrush(QColor(160, 160, 160));
    maler.drawRect(2, 8, 16, 7);    // body
    maler.setBrush(Qt::white);
    maler.drawRect(5, 13, 10, 5);   // sheet out
  } else {
    maler.setBrush(Qt::white);
    maler.drawRect(2, 3, 16, 15);
    maler.fillRect(3, 4, 15, 4, QColor(192, 0, 0));
    for (int z = 0; z < 2; ++z)
      for (int s = 0; s < 4; ++s) maler.fillRect(4 + s * 4, 10 + z * 4, 2, 2, Qt::black);
  }
  return QIcon(bild);
}

namespace {

// The program's help topic property: F1 reads it as well.
void SetzeHilfe(QWidget* w, int kontext) { w->setProperty("HelpContext", kontext); }

// Climbs from the widget through its parents to the first one with a topic, so a control without
// its own gets that of its container. A null widget, as when nothing has the focus, gives 9900.
int HilfeVon(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property("HelpContext");
    if (v.isValid()) return v.toInt();
  }
  return 9900;
}

}  // namespace

TTRechner::TTRechner(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TRechner"));
  // Closing also deletes the window, so whoever opened it must not use its pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Taschenrechner"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
  SetzeHilfe(this, 9900);
  m_zustand.piep = [] { Beep(); };
  // The print dialog sits behind a callable member that BitBtn5Click hands on to the printing
  // code. It returns false when the user cancels.
  DruckDialog = [this](QPrinter& drucker) {
    QPrintDialog dialog(&drucker, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintSelection);
    return dialog.exec() == QDialog::Accepted;
  };

  // The central widget has to exist before the calculator part is built, because ErzeugeRechner()
  // takes it as parent.
  auto* klient = new QWidget(this);
  klient->setObjectName(QStringLiteral("Klient"));
  klient->setFixedSize(742, kKlientHoehe);
  setCentralWidget(klient);
  ErzeugeMenue();
  ErzeugeRechner();
  ErzeugeGeometrieBereich();
  ErzeugeSpezialBereich();

  // Keys of the form and its calculator buttons, and the short-cut rule over all controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Runs last, since it sets combo boxes and menu ticks and calls page handlers that need the
  // finished widgets. The event filter above covers just the children existing at that moment; a
  // control created later would need its own installEventFilter.
  FormCreate();
}

TTRechner::~TTRechner() {
  if (TRechner == this) TRechner = nullptr;
}

// --- building --------------------------------------------------------------------------------

void TTRechner::ErzeugeMenue() {
  QMenuBar* leiste = menuBar();
  QMenu* datei = leiste->addMenu(QStringLiteral("&Datei"));
  Aus1 = datei->addAction(QStringLiteral("&Aus"), this, [this] { BitBtn3Click(); });
  QMenu* bearbeiten = leiste->addMenu(QStringLiteral("&Bearbeiten"));
  Kopieren1 = bearbeiten->addAction(QStringLiteral("&Kopieren"), this, [this] { BitBtn1Click(); });
  Einfuegen1 = bearbeiten->addAction(QStringLiteral("&Einfügen"), this, [this] { BitBtn2Click(); });
  QMenu* optionen = leiste->addMenu(QStringLiteral("&Optionen"));
  // Makes a tickable option. The inner lambda copies klick because it outlives this function,
  // while the outer one may hold references.
  const auto haken = [&](const char* name, const QString& text, void (TTRechner::*klick)()) {
    QAction* a = optionen->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    // The signal triggered comes from the user's choice and not from setChecked(), so FormCreate
    // has to call the handlers itself after setting the ticks.
    if (klick) connect(a, &QAction::triggered, this, [this, klick] { (this->*klick)(); });
    return a;
  };
  // No handler: this tick is merely read, when the window is first shown and when it closes.
  CheckBox4 = haken("CheckBox4", QStringLiteral("&Bildschirmposition merken"), nullptr);
  CheckBox2 = haken("CheckBox2", QStringLiteral("&Auto Größe beim Wechsel zwischen Fenstern"), &TTRechner::CheckBox2Click);
  CheckBox1 = haken("CheckBox1", QStringLiteral("&Immer im Vordergrund"), &TTRechner::CheckBox1Click);
  CheckBox3 = haken("CheckBox3", QStringLiteral("&Kurzhinweise zeigen"), &TTRechner::CheckBox3Click);
  optionen->addSeparator();
  Geometrieberechnungenanzeigen1 = optionen->addAction(QStringLiteral("Geometrieberechnungen anzeigen"), this,
                                                       [this] { Geometrieberechnungenanzeigen1Click(); });
  Geometrieberechnungenanzeigen1->setCheckable(true);
  Spezialberechnungenanzeigen1 = optionen->addAction(QStringLiteral("Spezialberechnungen anzeigen"), this,
                                                     [this] { Spezialberechnungenanzeigen1Click(); });
  Spezialberechnungenanzeigen1->setCheckable(true);
  optionen->addSeparator();
  Whrungsumrechnungndern1 = optionen->addAction(QStringLiteral("Währungsumrechnung ändern"), this,
                                                [this] { Whrungsumrechnungndern1Click(); });
  QMenu* hilfe = leiste->addMenu(QStringLiteral("&Hilfe"));
  Inhalt1 = hilfe->addAction(QStringLiteral("&Inhalt"), this, [this] {
    if (HilfeZeigen) HilfeZeigen(9900);
  });
  Info1 = hilfe->addAction(QStringLiteral("In&fo..."), this, [this] { Info1Click(); });
  Aus1->setObjectName(QStringLiteral("Aus1"));
  Kopieren1->setObjectName(QStringLiteral("Kopieren1"));
  Einfuegen1->setObjectName(QStringLiteral("Einfuegen1"));
  Geometrieberechnungenanzeigen1->setObjectName(QStringLiteral("Geometrieberechnungenanzeigen1"));
  Spezialberechnungenanzeigen1->setObjectName(QStringLiteral("Spezialberechnungenanzeigen1"));
  Whrungsumrechnungndern1->setObjectName(QStringLiteral("Whrungsumrechnungndern1"));
  Inhalt1->setObjectName(QStringLiteral("Inhalt1"));
  Info1->setObjectName(QStringLiteral("Info1"));

  PopupMenu1 = neu<QMenu>("PopupMenu1", this);
  QAction* direkt = PopupMenu1->addAction(QStringLiteral("Direkthilfe"), this, [this] { Direkthilfe1Click(); });
  direkt->setObjectName(QStringLiteral("Direkthilfe1"));
}

QPushButton* TTRechner::NeuerKnopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis,
                                   const QRect& ort, int hilfe) {
  auto* b = neu<QPushButton>(name, text, eltern);
  b->setToolTip(hinweis);
  b->setGeometry(ort);
  b->setAutoDefault(false);
  // Topic 0 means none of its own: the property stays unset and HilfeVon() goes on to the parent.
  if (hilfe) SetzeHilfe(b, hilfe);
  // Right click: focus and the help menu.
  b->setContextMenuPolicy(Qt::CustomContextMenu);
  // The focus has to move before the menu opens, because Direkthilfe1Click() takes its topic from
  // the focused widget.
  connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& p) {
    b->setFocus();
    PopupMenu1->popup(b->mapToGlobal(p));
  });
  return b;
}

void TTRechner::ErzeugeRechner() {
  m_rechnerTeil = new QWidget(centralWidget());
  m_rechnerTeil->setObjectName(QStringLiteral("PanelRechner"));
  m_rechnerTeil->setGeometry(0, 0, kRechnerBreite, kKlientHoehe);
  QWidget* p = m_rechnerTeil;

  const auto anzeige = [&](const char* name, const QString& hinweis, const QRect& ort, int punkt) {
    auto* l = neu<QLabel>(name, p);
    l->setToolTip(hinweis);
    l->setGeometry(ort);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    l->setBackgroundRole(QPalette::Base);
    QFont f = l->font();
    f.setPointSize(punkt);
    l->setFont(f);
    return l;
  };
  Label1 = anzeige("Label1", QStringLiteral("Eingabe/Ergebnis"), QRect(8, 6, 244, 32), 14);
  Label3 = anzeige("Label3", QStringLiteral("Operand"), QRect(8, 42, 40, 20), 9);
  Label2 = anzeige("Label2", QStringLiteral("Inhalt des Zwischenspeichers"), QRect(52, 42, 200, 20), 9);
  Label4 = anzeige("Label4", QStringLiteral("Inhalt des Speichers (MR)"), QRect(64, 66, 100, 22), 9);
  // A hidden helper field that carries text to and from the clipboard. FokusEdit() leaves it out,
  // so it is not mistaken for a field of the pages.
  Edit1 = neu<QLineEdit>("Edit1", p);
  Edit1->hide();

  BitBtn4 = NeuerKnopf(p, "BitBtn4", QString(), QStringLiteral("Geometrieberechnungen an/aus"), QRect(8, 66, 24, 22), 9936);
  BitBtn4->setText(QStringLiteral("△"));
  BitBtn7 = NeuerKnopf(p, "BitBtn7", QString(), QStringLiteral("Spezialberechnungen an/aus"), QRect(36, 66, 24, 22), 9940);
  BitBtn7->setText(QStringLiteral("∑"));
  // The menu item ticks itself; the buttons toggle its tick first.
  connect(BitBtn4, &QPushButton::clicked, this, [this] {
    Geometrieberechnungenanzeigen1->setChecked(!Geometrieberechnungenanzeigen1->isChecked());
    Geometrieberechnungenanzeigen1Click();
  });
  connect(BitBtn7, &QPushButton::clicked, this, [this] {
    Spezialberechnungenanzeigen1->setChecked(!Spezialberechnungenanzeigen1->isChecked());
    Spezialberechnungenanzeigen1Click();
  });

  ComboBox1 = neu<QComboBox>("ComboBox1", p);
  ComboBox1->addItem(QStringLiteral("Auto"));
  // The item's index is what setzeStellenIndex() expects: "Auto" is 0, "0" is 1 and "10" is 11.
  // Inserting an item elsewhere would shift the decimals and the saved option.
  for (int i = 0; i <= 10; ++i) ComboBox1->addItem(QString::number(i));
  ComboBox1->setToolTip(QStringLiteral("Anzahl Dezimalstellen (gerundet)"));
  ComboBox1->setGeometry(172, 66, 80, 22);
  SetzeHilfe(ComboBox1, 9931);
  ComboBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ComboBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    ComboBox1->setFocus();
    PopupMenu1->popup(ComboBox1->mapToGlobal(pos));
  });
  // The signal activated does not come when the program sets the index, so FormCreate calls
  // ComboBox1Change() itself.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

  struct Knopf {
    int nummer;
    const char* text;
    const char* hinweis;
    int zeile, spalte, hilfe;
  };
  // The first number is the button's place in Button[] and part of its object name. The handlers
  // rely on it: 1 to 9 are the digits, 10 is zero and 11 the point. Numbers 18 and 28 are not in
  // the table; they are the wide currency buttons created further down.
  static const Knopf knoepfe[] = {
      {20, "MC", "Speicher löschen (Taste M)", 0, 0, 9907},
      {21, "MR", "Inhalt vom Speicher in die Eingabezeile", 0, 1, 9912},
      {22, "M-", "Inhalt vom Speicher - Eingabezeile", 0, 2, 9916},
      {23, "M+", "Inhalt vom Speicher + Eingabezeile", 0, 3, 9917},
      {29, "←", "Löscht das letzte Zeichen im Eingabefeld", 0, 4, 9923},
      {7, "7", "", 1, 0, 9902}, {8, "8", "", 1, 1, 9902}, {9, "9", "", 1, 2, 9902},
      {13, "÷", "Division", 1, 3, 9911},
      {17, "AC", "Eingabe und Zwischenspeicher löschen (Taste A)", 1, 4, 9909},
      {4, "4", "", 2, 0, 9902}, {5, "5", "", 2, 1, 9902}, {6, "6", "", 2, 2, 9902},
      {12, "x", "Multiplikation", 2, 3, 9910},
      {19, "C", "Eingabe löschen (Taste C)", 2, 4, 9906},
      {1, "1", "", 3, 0, 9902}, {2, "2", "", 3, 1, 9902}, {3, "3", "", 3, 2, 9902},
      {15, "-", "Subtraktion", 3, 3, 9915},
      {25, "√", "Wurzel Funktion", 3, 4, 9913},
      {10, "0", "", 4, 0, 9902}, {11, ".", "", 4, 1, 9902},
      {26, "±", "Vorzeichen umkehren", 4, 2, 9918},
      {14, "+", "Addition", 4, 3, 9914},
      {24, "x²", "Quadrat Funktion", 4, 4, 9908},
      {30, "%", "Prozent Berechnung", 5, 0, 9925},
      {31, "1/x", "Kehrwert des Eingabefeldes", 5, 1, 9924},
      {27, "π", "Pi in die Eingabezeile", 5, 2, 9920},
      {32, "Mod", "Modulowert (Rest von x/y)", 5, 3, 9926},
      {16, "=", "Berechnung/Ergebnis", 5, 4, 9919},
  };
  for (const Knopf& k : knoepfe) {
    const QByteArray name = "Button" + QByteArray::number(k.nummer);
    // The grid steps by 49 across and 31 down. "=" in row 5, column 4 lies at x = 8 + 196 = 204
    // and y = 94 + 155 = 249 and ends at y = 277, just above the currency buttons at 282.
    QPushButton* b = NeuerKnopf(p, name.constData(), QString::fromUtf8(k.text), QString::fromUtf8(k.hinweis),
                                QRect(8 + k.spalte * 49, 94 + k.zeile * 31, 46, 28), k.hilfe);
    Button[k.nummer] = b;
  }
  for (int n = 1; n <= 11; ++n)
    connect(Button[n], &QPushButton::clicked, this, [this, n] { ZeiButtonClick(Button[n]); });
  for (int n : {12, 13, 14, 15, 32})
    connect(Button[n], &QPushButton::clicked, this, [this, n] { OpButtonClick(Button[n]); });
  connect(Button[16], &QPushButton::clicked, this, [this] { IstButtonClick(); });
  const std::pair<int, Taste> tasten[] = {
      {17, Taste::AC},      {19, Taste::C},        {20, Taste::MC},     {21, Taste::MR},
      {22, Taste::MMinus},  {23, Taste::MPlus},    {24, Taste::Quadrat}, {25, Taste::Wurzel},
      {26, Taste::Vorzeichen}, {27, Taste::Pi},    {29, Taste::Ruecktaste}, {30, Taste::Prozent},
      {31, Taste::Kehrwert},
  };
  for (const auto& [n, t] : tasten) {
    // A structured binding cannot be captured by a lambda in C++17, hence the named copy.
    const Taste taste = t;
    connect(Button[n], &QPushButton::clicked, this, [this, taste] { TasteClick(taste); });
  }

  // Created without text or hint: WhrungSetzen() fills in both from the current currency names.
  Button[18] = NeuerKnopf(p, "Button18", QString(), QString(), QRect(8, 282, 120, 26), 9921);
  Button[28] = NeuerKnopf(p, "Button28", QString(), QString(), QRect(132, 282, 120, 26), 9922);
  connect(Button[18], &QPushButton::clicked, this, [this] { TasteClick(Taste::Waehrung1Zu2); });
  connect(Button[28], &QPushButton::clicked, this, [this] { TasteClick(Taste::Waehrung2Zu1); });

  BitBtn1 = NeuerKnopf(p, "BitBtn1", QStringLiteral("&Kopieren (Strg+C)"),
                       QStringLiteral("Inhalt der Eingabezeile in die Zwischenablage"), QRect(8, 314, 120, 26), 9904);
  BitBtn2 = NeuerKnopf(p, "BitBtn2", QStringLiteral("&Einfügen (Strg+V)"),
                       QStringLiteral("Inhalt der Zwischenablage in die Eingabezeile"), QRect(8, 344, 120, 26), 9905);
  BitBtn3 = NeuerKnopf(p, "BitBtn3", QStringLiteral("Aus (Strg+A)"), QStringLiteral("Taschenrechner beenden"),
                       QRect(132, 314, 120, 56), 9903);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// --- life cycle ------------------------------------------------------------------------------

void TTRechner::FormCreate() {
  // The options object stays open for the window's life; FormCloseQuery() writes it and lets it
  // go.
  RechnerIni = std::make_unique<TMemIniFile>(RechnerIniPfad());
  // The currency of the program run goes in as the default, so a window opened later starts with
  // the values of the one before it where the options hold none.
  RechnerOptionen vorgabe;
  vorgabe.WEFaktor = waehrung().faktor;
  vorgabe.WEEinheit1 = waehrung().einheit1;
  vorgabe.WEEinheit2 = waehrung().einheit2;
  const RechnerOptionen o = LeseRechnerOptionen(*RechnerIni, vorgabe);
  m_optionen = o;

  CheckBox4->setChecked(o.PosMerken);

  ComboBox1->setCurrentIndex(o.Stellen);
  ComboBox2->setCurrentIndex(o.StellenDreieck);
  ComboBox2Change(false);

  // The number comes from SichtbareSeite() at the last close. With 0 or an unknown number no page
  // is opened here, and the area code below falls back to Panel7 or Panel12.
  switch (o.BerechnungTyp) {
    case 1: DreickBClick(); break;
    case 2: RechteckBClick(); break;
    case 3: KreisBClick(); break;
    case 4: BarcodeBClick(); break;
    case 5: DatumUhrBClick(); break;
    case 6: ZahlensystemeBClick(); break;
    default: break;
  }
  // Setting the index above told m_zustand nothing, so the decimals are passed on here.
  ComboBox1Change();

  CheckBox1->setChecked(o.Vordergrund);
  CheckBox1Click();
  CheckBox2->setChecked(o.AutoGroesse);
  CheckBox2Click();
  CheckBox3->setChecked(o.KurzHinweis);
  CheckBox3Click();

  m_zustand.taste(Taste::AC);
  // The values read go into the shared currency first, because WhrungSetzen() takes the button
  // texts and the factor from there.
  waehrung().faktor = o.WEFaktor;
  waehrung().einheit1 = o.WEEinheit1;
  waehrung().einheit2 = o.WEEinheit2;
  WhrungSetzen();

  Geometrieberechnungenanzeigen1->setChecked(o.Geometrie);
  Spezialberechnungenanzeigen1->setChecked(o.Spezial);
  Panel6->hide();
  Panel10->hide();
  // Starts from the wide layout with both areas hidden; the width shrinks below only if neither
  // tick is left.
  SetzeBreite(kBreiteMitBereich);
  // Geometry wins when both ticks were stored: it clears the other tick before that one is tested,
  // so a single area is shown.
  if (Geometrieberechnungenanzeigen1->isChecked()) {
    Panel6->show();
    if (Panel7->isHidden() && Panel8->isHidden() && Panel9->isHidden()) Panel7->show();
    Spezialberechnungenanzeigen1->setChecked(false);
  }
  if (Spezialberechnungenanzeigen1->isChecked()) {
    Panel10->show();
    if (Panel11->isHidden() && Panel12->isHidden() && Panel13->isHidden()) Panel12->show();
  }
  if (!Geometrieberechnungenanzeigen1->isChecked() && !Spezialberechnungenanzeigen1->isChecked())
    SetzeBreite(kRechnerBreite);

  ComboBox4->setCurrentIndex(0);
  DEdit1->SetDateTime(uhr().jetzt());
  DEdit1Change();
  ZeigeZustand();
}

void TTRechner::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A show event also comes when the window is shown again, for example by CheckBox1Click(). The
  // flag limits the placing to the first time, so the window stays where the user moved it.
  if (!m_gezeigt) {
    m_gezeigt = true;
    FormShow();
  }
}

void TTRechner::FormShow() {
  QPoint p(384, 105);
  if (CheckBox4->isChecked()) p = QPoint(m_optionen.PosX, m_optionen.PosY);
  // The frame's size is used, not the client's, so that the title bar counts when the position is
  // fitted to the desktop.
  const QRect fenster(p, frameGeometry().size());
  // The screen is chosen by the window's centre. A saved position on a monitor that is gone has no
  // screen there, and the window's current screen takes its place.
  QScreen* monitor = QGuiApplication::screenAt(fenster.center());
  if (!monitor) monitor = screen();
  const QRect monitorFlaeche = monitor ? monitor->geometry() : QRect();
  move(SichtbarePosition(fenster, DesktopLinks(), DesktopOben(), DesktopRechts(), DesktopUnten(), monitorFlaeche));
}

// Blocks the caller in a local event loop until the window closes. The loop ends on Geschlossen
// or, if the window is deleted without a close, on destroyed. Nothing of this object may be used
// after exec(), because the window may be gone by then.
void TTRechner::ZeigeModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop schleife;
  connect(this, &QObject::destroyed, &schleife, &QEventLoop::quit);
  connect(this, &TTRechner::Geschlossen, &schleife, &QEventLoop::quit);
  show();
  schleife.exec();
}

void TTRechner::closeEvent(QCloseEvent* e) {
  // The options are saved first, while the widgets they are read from still exist and show the
  // user's last state.
  FormCloseQuery();
  e->accept();
  QMainWindow::closeEvent(e);
  Q_EMIT Geschlossen();
}

void TTRechner::FormCloseQuery() {
  // The options object is released after the first pass, so a further close event writes nothing.
  if (!RechnerIni) return;
  // An exception while saving is swallowed: an options file that cannot be written must not keep
  // the window from closing. The release below happens either way.
  try {
    RechnerOptionen o;
    o.PosMerken = CheckBox4->isChecked();
    o.AutoGroesse = CheckBox2->isChecked();
    o.Vordergrund = CheckBox1->isChecked();
    o.KurzHinweis = CheckBox3->isChecked();
    // pos() includes the frame, as move() in FormShow() does; client coordinates would let the
    // window creep by the title bar's height with each run.
    o.PosX = pos().x();
    o.PosY = pos().y();
    o.Stellen = ComboBox1->currentIndex();
    o.StellenDreieck = ComboBox2->currentIndex();
    o.BerechnungTyp = SichtbareSeite();
    o.WEFaktor = waehrung().faktor;
    o.WEEinheit1 = waehrung().einheit1;
    o.WEEinheit2 = waehrung().einheit2;
    o.Geometrie = Geometrieberechnungenanzeigen1->isChecked();
    o.Spezial = Spezialberechnungenanzeigen1->isChecked();
    SchreibeRechnerOptionen(*RechnerIni, o);
    RechnerIni->UpdateFile();
  } catch (...) {
  }
  RechnerIni.reset();
}

int TTRechner::SichtbareSeite() const {
  // The last visible one in this order, by the page's own visibility.
  int typ = 0;
  // This order is the numbering used by the switch in FormCreate(). Pages in a hidden area count
  // too: with Panel8 and Panel12 both left open the result is 5.
  const QFrame* seiten[] = {Panel7, Panel8, Panel9, Panel11, Panel12, Panel13};
  for (int i = 0; i < 6; ++i)
    if (!seiten[i]->isHidden()) typ = i + 1;
  return typ;
}

void TTRechner::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The same event type reports gaining and losing the activation, so the window's present state
  // tells which it was.
  if (e->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) FormActivate();
  else FormDeactivate();
}

void TTRechner::SetzeKlientHoehe(int hoehe) {
  // Height 0 hides the whole content and leaves the title and menu bar. The width is kept, so the
  // side area is back when the window unfolds.
  centralWidget()->setVisible(hoehe > 0);
  setFixedSize(width(), menuBar()->sizeHint().height() + hoehe);
}

void TTRechner::FormActivate() { SetzeKlientHoehe(kKlientHoehe); }

void TTRechner::FormDeactivate() {
  // Its own boxes (currency, print, messages) are no other window: shrunk under them,
  // the window would stay so when the activation does not come back after them.
  for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
    if (w == this) return;
  // When another program is active, activeWindow() is null and the loop above ends at once, so the
  // window folds to its menu bar if the option is ticked.
  if (CheckBox2->isChecked()) SetzeKlientHoehe(0);
}

void TTRechner::SetzeBreite(int breite) {
  // A folded window must stay folded when its width changes. Before the first show no child is
  // visible either, and there the full height is taken instead of 0.
  setFixedSize(breite, menuBar()->sizeHint().height() + (centralWidget()->isVisible() || !isVisible() ? kKlientHoehe : 0));
}

// --- calculator part -------------------------------------------------------------------------

void TTRechner::ZeigeZustand() {
  // Handlers call this after each token; m_zustand itself does not know the labels.
  Label1->setText(m_zustand.anzeige());
  Label2->setText(m_zustand.zwischenspeicher());
  Label3->setText(m_zustand.operation());
  Label4->setText(m_zustand.speicher());
}

void TTRechner::ZeiButtonClick(QPushButton* Sender) {
  // Button[10] is the zero key: 10 % 10 = 0, while 1 to 9 stay as they are.
  if (Sender == Button[11]) m_zustand.taste(Taste::Punkt);
  else for (int n = 1; n <= 10; ++n)
      if (Sender == Button[n]) m_zustand.ziffer(n % 10);
  ZeigeZustand();
}

void TTRechner::OpButtonClick(QPushButton* Sender) {
  if (Sender == Button[14]) m_zustand.taste(Taste::Plus);
  else if (Sender == Button[15]) m_zustand.taste(Taste::Minus);
  else if (Sender == Button[12]) m_zustand.taste(Taste::Mal);
  else if (Sender == Button[13]) m_zustand.taste(Taste::Geteilt);
  else if (Sender == Button[32]) m_zustand.taste(Taste::Mod);
  // Moves the focus to the operator, also when the handler was not reached by a mouse click.
  if (Sender) Sender->setFocus();
  ZeigeZustand();
}

void TTRechner::IstButtonClick() {
  m_zustand.taste(Taste::Gleich);
  ZeigeZustand();
}

void TTRechner::TasteClick(Taste t) {
  // m_zustand holds its own copy of the factor. It is renewed before the token because the
  // currency keys compute with it and the shared value may have changed since.
  m_zustand.weFaktor = waehrung().faktor;
  m_zustand.taste(t);
  ZeigeZustand();
}

void TTRechner::ComboBox1Change() {
  m_zustand.setzeStellenIndex(ComboBox1->currentIndex());
  ZeigeZustand();
}

// Gives the line edit with the focus if it belongs to this window, else null. The clipboard
// handlers use it to choose between a page's field and the display.
QLineEdit* TTRechner::FokusEdit() const {
  auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  return e && e != Edit1 && isAncestorOf(e) ? e : nullptr;
}

// Wider than FokusEdit(): combo boxes count as well, because they need Enter and Backspace for
// themselves.
bool TTRechner::FokusInEingabe() const {
  QWidget* f = QApplication::focusWidget();
  return f && isAncestorOf(f) && (qobject_cast<QLineEdit*>(f) || qobject_cast<QComboBox*>(f));
}

void TTRechner::BitBtn1Click() {
  // A focused field goes before the display, for instance when the command comes from the menu.
  // Without a selection the clipboard is left as it was.
  if (QLineEdit* e = FokusEdit()) {
    if (e->hasSelectedText()) QApplication::clipboard()->setText(e->selectedText());
    return;
  }
  Edit1->setText(Label1->text());
  Edit1->selectAll();
  QApplication::clipboard()->setText(Edit1->selectedText());
}

void TTRechner::BitBtn2Click() {
  if (QLineEdit* e = FokusEdit()) {
    // Both classes are line edits with their own way of pasting, so they have to be tested before
    // the plain paste() is used.
    if (auto* z = qobject_cast<TZEdit*>(e)) z->Einfuegen();
    else if (auto* d = qobject_cast<TDEdit*>(e)) d->Einfuegen();
    else e->paste();
    return;
  }
  Edit1->clear();
  Edit1->setText(QApplication::clipboard()->text());
  // Text that is not one number is refused as a whole, and the display stays unchanged.
  if (m_zustand.einfuegen(Edit1->text())) ZeigeZustand();
}

void TTRechner::BitBtn3Click() { close(); }

// --- currency --------------------------------------------------------------------------------

void TTRechner::WhrungSetzen() {
  const Waehrung& w = waehrung();
  Button[18]->setText(w.einheit1 + QStringLiteral(" => ") + w.einheit2);
  Button[18]->setToolTip(w.einheit1 + QStringLiteral(" in ") + w.einheit2 + QStringLiteral(" umrechnen"));
  Button[28]->setText(w.einheit2 + QStringLiteral(" => ") + w.einheit1);
  Button[28]->setToolTip(w.einheit2 + QStringLiteral(" in ") + w.einheit1 + QStringLiteral(" umrechnen"));
  Whrungsumrechnungndern1->setText(QStringLiteral("Währungsumrechnung ändern (") + DelphiFloatZuText(w.faktor) + u')');
  m_zustand.weFaktor = w.faktor;
  // The new hints set above would show although hints are switched off. This puts them aside
  // again, in place of the old texts.
  if (!m_hinweiseAn) SetzeHinweise(false);
}

void TTRechner::Whrungsumrechnungndern1Click() {
  const QString titel = QStringLiteral("Währungsumrechnung ändern");
  Waehrung& w = waehrung();
  // The lambda is called at once so that a return leaves the questions but not the function.
  // Answers given before a cancel are kept: stopping at the factor leaves the new names with the
  // old factor, and WhrungSetzen() below still brings the buttons up to date.
  [&] {
    QString text = w.einheit1;
    if (!InputQuery(titel, QStringLiteral("Bezeichnung Währung 1 eingeben!"), text)) return;
    w.einheit1 = text;
    text = w.einheit2;
    if (!InputQuery(titel, QStringLiteral("Bezeichnung Währung 2 eingeben!"), text)) return;
    w.einheit2 = text;
    text = DelphiFloatZuText(w.faktor);
    if (!InputQuery(titel, QStringLiteral("Faktor ") + w.einheit1 + QStringLiteral(" / x = ") + w.einheit2 +
                               QStringLiteral(" eingeben!"),
                    text))
      return;
    double faktor = 0;
    // 0 would make the currency key divide by zero: refused like a text that is no number.
    if (!DelphiTextZuFloat(text, faktor) || !IstWaehrungsFaktor(faktor)) {
      MessageDlg(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text), dlg::Typ::Fehler, dlg::OK);
      return;
    }
    w.faktor = faktor;
  }();
  WhrungSetzen();
}

// --- options ---------------------------------------------------------------------------------

// The menu item has ticked or cleared itself before these run.
void TTRechner::CheckBox1Click() {
  // Changing a window flag hides a visible window, so the state is read beforehand and the window
  // shown again. During FormCreate() it is not visible yet and stays that way.
  const bool sichtbar = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, CheckBox1->isChecked());
  if (sichtbar) show();
}

void TTRechner::CheckBox2Click() {
  // Switching the option off unfolds the window at once; switching it on has no effect until the
  // next deactivation.
  if (!CheckBox2->isChecked()) SetzeKlientHoehe(kKlientHoehe);
}

void TTRechner::CheckBox3Click() {
  SetzeHinweise(CheckBox3->isChecked());
}

void TTRechner::SetzeHinweise(bool an) {
  m_hinweiseAn = an;
  // Hidden hints are kept aside, so that switching back shows them again.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (an) {
      const QVariant v = w->property("hinweis");
      if (v.isValid()) {
        // A hint that was set while hints were off is newer than the one kept aside and is not
        // overwritten.
        if (w->toolTip().isEmpty()) w->setToolTip(v.toString());
        // An invalid QVariant removes the property, so the same text is not restored a second
        // time.
        w->setProperty("hinweis", QVariant());
      }
    } else if (!w->toolTip().isEmpty()) {
      // Widgets with an empty hint are passed over, so switching off twice does not replace the
      // kept text with nothing.
      w->setProperty("hinweis", w->toolTip());
      w->setToolTip(QString());
    }
  }
}

// --- areas -----------------------------------------------------------------------------------

// Shows the area of the ticked item with one of its pages (vorgabe when none is
// visible) and hides the other area; false when the tick is off.
bool TTRechner::SchalteBereich(QAction* haken, QAction* andererHaken, QFrame* bereich, QFrame* andererBereich,
                               std::initializer_list<QFrame*> seiten, QFrame* vorgabe) {
  // setChecked() does not raise triggered, so the other area's handler does not run and cannot
  // switch this one off in turn.
  andererHaken->setChecked(false);
  andererBereich->hide();
  if (!haken->isChecked()) {
    bereich->hide();
    SetzeBreite(kRechnerBreite);
    return false;
  }
  SetzeBreite(kBreiteMitBereich);
  bereich->show();
  // isHidden() tells a page's own state even while its area is hidden. If Panel8 was open when the
  // area was switched off, it is back when the area returns, and the default page is not added.
  if (std::all_of(seiten.begin(), seiten.end(), [](QFrame* s) { return s->isHidden(); })) vorgabe->show();
  return true;
}

void TTRechner::Geometrieberechnungenanzeigen1Click() {
  // The focus moves only when the area was switched on; after switching off there is no field to
  // enter.
  if (SchalteBereich(Geometrieberechnungenanzeigen1, Spezialberechnungenanzeigen1, Panel6, Panel10,
                     {Panel7, Panel8, Panel9}, Panel7))
    FokusErstesGeometrieFeld();
}

void TTRechner::Spezialberechnungenanzeigen1Click() {
  if (!SchalteBereich(Spezialberechnungenanzeigen1, Geometrieberechnungenanzeigen1, Panel10, Panel6,
                      {Panel11, Panel12, Panel13}, Panel12))
    return;
  // Runs after the area and its page have been shown. The first open page in this order gets the
  // focus in its entry field.
  if (!Panel11->isHidden()) Edit2->setFocus();
  else if (!Panel12->isHidden()) DEdit1->setFocus();
  else if (!Panel13->isHidden()) Edit9->setFocus();
}

// --- help and info ---------------------------------------------------------------------------

void TTRechner::Direkthilfe1Click() {
  // The help callback may be unset; then the menu item does nothing.
  if (HilfeZeigen) HilfeZeigen(HilfeVon(QApplication::focusWidget()));
}

void TTRechner::Info1Click() {
  auto* box = new TAboutBox(nullptr, Hauptfenster);
  AboutBox = box;
  box->exec();
}

// --- printing --------------------------------------------------------------------------------

QImage TTRechner::SeitenBild() const {
  // Picks the page to print. If several are open the last in this order is taken, matching
  // SichtbareSeite(), but here pages in a hidden area are left out. With no open page the result
  // is a null image.
  const QFrame* seiten[] = {Panel7, Panel8, Panel9, Panel11, Panel12, Panel13};
  QImage bild;
  for (const QFrame* s : seiten) {
    // isVisibleTo() asks whether the page would show if the window did, so the choice does not
    // depend on the window itself being on screen.
    if (!s->isVisibleTo(const_cast<TTRechner*>(this)) || s->parentWidget()->isHidden()) continue;
    bild = const_cast<QFrame*>(s)->grab().toImage();
  }
  return bild;
}

void TTRechner::BitBtn5Click() {
  // Qt does not support exceptions passing through its event loop, so a printing error is caught
  // here and shown as a message.
  try {
    TDrucken1 drucken;
    drucken.PrintDialog1 = DruckDialog;
    drucken.BildDrucken(SeitenBild(), logicalDpiX(), logicalDpiY());
  } catch (const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), dlg::Typ::Fehler, dlg::OK);
  }
}

// --- keys ------------------------------------------------------------------------------------

bool TTRechner::IstRechnerTaste(QObject* o) const {
  // Tells whether calculator keys may act while this object has the focus: the window itself, or a
  // push button lying directly on the calculator part. The two area buttons and the decimals box
  // are excluded and keep their keys.
  if (o == this || o == BitBtn1 || o == BitBtn2 || o == BitBtn3) return true;
  auto* b = qobject_cast<QPushButton*>(o);
  return b && b->parentWidget() == m_rechnerTeil && b != BitBtn4 && b != BitBtn7;
}

bool TTRechner::FormShortCut(QKeyEvent* e) {
  // In a field or combo box Enter and Backspace belong to that control, for example to delete a
  // character there.
  if (FokusInEingabe()) return false;
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  // Qt reports the main Enter key and the one on the number pad as two different keys.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Button[16]->setFocus();
    IstButtonClick();
    return true;
  }
  if (e->key() == Qt::Key_Backspace) {
    Button[29]->setFocus();
    TasteClick(Taste::Ruecktaste);
    return true;
  }
  return false;
}

bool TTRechner::Button7KeyDown(QKeyEvent* e) {
  const bool strg = e->modifiers() & Qt::ControlModifier;
  if (strg && e->key() == Qt::Key_A) {
    // close() schedules the deletion for later, so the callers can still return through this
    // object.
    close();
    return true;
  }
  // Copy and paste are left to a focused field; Ctrl+A above is tested first and does not depend
  // on this.
  if (FokusInEingabe()) return false;
  if (strg && e->key() == Qt::Key_C) {
    BitBtn1Click();
    return true;
  }
  if (strg && e->key() == Qt::Key_V) {
    BitBtn2Click();
    return true;
  }
  return false;
}

bool TTRechner::FormKeyPress(QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const QString text = e->text();
  // Arrow, function and modifier keys carry no text, and input of several characters is no
  // calculator key.
  if (text.size() != 1) return false;
  const QChar c = text[0];
  // Handled here so that typing "=" moves the focus and takes the same path as the button.
  if (c == u'=') {
    Button[16]->setFocus();
    IstButtonClick();
    return true;
  }
  const bool operatorTaste = QStringLiteral("*x+-/÷").contains(c);
  // false leaves the key unused, so it goes on to the normal handling. The focus moves further
  // down only after the state machine has taken the character.
  if (!m_zustand.zeichen(c)) return false;
  if (operatorTaste) {
    // "*" and "x" are what is left for Button[12] once plus, minus and both division signs have
    // been sorted out.
    QPushButton* b = c == u'+' ? Button[14] : c == u'-' ? Button[15] : (c == u'/' || c == u'÷') ? Button[13] : Button[12];
    b->setFocus();
  }
  ZeigeZustand();
  return true;
}

void TTRechner::keyPressEvent(QKeyEvent* e) {
  // Keys that other controls passed on are not the form's: it does not preview keys.
  QWidget* fokus = QApplication::focusWidget();
  // The short-cut rule below applies wherever the key came from, while copying, closing and digits
  // need the focus on the window or a calculator button, or no focus at all.
  const bool eigene = !fokus || fokus == this || IstRechnerTaste(fokus);
  if (FormShortCut(e) || (eigene && (Button7KeyDown(e) || FormKeyPress(e)))) return;
  QMainWindow::keyPressEvent(e);
}

bool TTRechner::eventFilter(QObject* o, QEvent* e) {
  // A new entry into the refused field may be refused with a message again. The
  // message box itself takes the focus from the field and gives it back: that
  // is no new entry, or each box would bring the next one at the next key.
  if (e->type() == QEvent::FocusOut && o == m_abgelehntesFeld && FokusWechselt(static_cast<QFocusEvent*>(e)))
    m_abgelehntesFeld = nullptr;
  // Only the key's first receiver: not menus, and not again while it is passed to the parents.
  if (e->type() == QEvent::KeyPress && o == QApplication::focusWidget()) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Returning true keeps the key from the focused control. The order matters: first the
    // short-cut rule, then the calculator keys, and FeldTaste() gets what is left. "5" typed on a
    // focused button becomes a digit and does not reach the button.
    if (o != this && FormShortCut(k)) return true;
    if (o != this && IstRechnerTaste(o) && (Button7KeyDown(k) || FormKeyPress(k))) return true;
    if (FeldTaste(o, k)) return true;
  }
  return QMainWindow::eventFilter(o, e);
}
