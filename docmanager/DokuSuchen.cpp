/*
 * Builds the document manager window and runs its life from opening to closing. The constructor
 * creates the widgets and then the start state; the first show reads the saved view, and Oeffne
 * hands over the document file, lets the layout follow resizes and starts reading the assignment
 * list. FormResize applies the sizes computed by the layout functions, with three remembered
 * splitter values as input. Closing runs through closeEvent, which waits for running work, asks
 * about unsaved changes and ends in FormClose. The editor data module is shared with other
 * windows, so it is taken on activation and released on closing.
 */
#include "docmanager/DokuSuchen.h"
#include "docmanager/VorschauBereich.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "docmanager/DokuLayout.h"
#include "docmanager/DokuTabelleB.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "common/FontComboBox.h"
#include "common/LeistenMenue.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QThreadPool>
#include <QVBoxLayout>

#include <malloc.h>

using namespace doku;

namespace {
// Help context numbers. Tool buttons carry theirs in the property Tag and other widgets in
// HelpContext, because DirektHilfePopup chooses the property by the kind of widget; a number put
// in the other one would be read as 0.
constexpr int kHilfeFenster = 5320;
constexpr int kHilfeListen = 5420;
constexpr int kHilfeBaum = 5520;
constexpr int kHilfeZuordnung = 5620;
constexpr int kHilfeVorschau = 5720;
constexpr int kHoeheKopf = 24;

// The carriage returns are line ends, which FormCreate turns into line feeds for the label. It
// reads the bytes as UTF-8, so the umlauts depend on the compiler storing this literal as UTF-8.
const char* const kInfoText =
    "Ablauf Dateien/Dokumente dem CNC Programm zuordnen:\r \rIm obersten linken bereich sind die aktuellen "
    "Zuordnungen gelistet, diese kann man mit Verkn\u00fcpfungen vergleichen.\r \rAuf der linken Seite, eine "
    "Datei/en die Sie zuordnen m\u00f6chten aussuchen/markieren\rMit der Leertaste, rechte Maustaste oder "
    "Seiten-Lupe-Symbol, k\u00f6nnen Sie sich die Datei in der Vorschau anzeigen lassen\r \r \rM\u00f6chten Sie "
    "diese Datei/en zuordnen, dann haben Sie folgende M\u00f6glichkeiten:\r \r- die Datei kopieren, Strg+C oder "
    "rechte Maustaste, und im obersten Fensterbereich, mit Strg+V oder rechten Maustaste, einf\u00fcgen\r \r- die "
    "Datei mit der Maus, einfach in das obersten Fenster, ziehen\r \rHaben Sie alle Dateien zugeordnet, m\u00fcssen "
    "Sie die Zuordnung noch sichern. (rechte Maustaste oder Sichern Symbol)";

// Creates a named child that Qt deletes with its parent. With a splitter as parent the new widget
// also becomes its next pane, so the order of these calls fixes the pane indexes used later: in
// SplitterR, 0 is the assignment side and 1 the preview.
template <typename T>
T* neu(QWidget* eltern, const char* name) {
  auto* w = new T(eltern);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

} // namespace

// The widgets must stand before FormCreate, which moves and fills them. With WA_DeleteOnClose Qt
// deletes the window after an accepted close, so it must live on the heap, and a plain pointer to
// it ends with the close.
TDokuSuchen::TDokuSuchen(const DokuHaken& haken, QWidget* parent) : QMainWindow(parent), Haken(haken) {
  m_escBeimOeffnen = tastenStatus().druecke(Taste::Esc);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("DokuSuchen"));
  ErzeugeOberflaeche();
  FormCreate();
}

TDokuSuchen::~TDokuSuchen() {
  // Covers a window that is destroyed without a close event, for example together with its parent.
  if (!m_geschlossen) FormClose();
  // Deleting the children moves the focus; the window must not hear of it any more.
  disconnect(m_fokusWechsel);
  // The lists ask us for their icons while they are deleted.
  TabelleB1->OnGetImage = nullptr;
  // These two filters end in eventFilter, which rewrites the caption and measures the preview's
  // layout. Once they are removed, resize and layout events sent while the children go can no
  // longer start that.
  GroupBoxBO->removeEventFilter(this);
  PanelErgVor->removeEventFilter(this);
  if (VorschauBereich) VorschauBereich->Abbauen();
  // The views' worker threads end before the views go.
  OrdnerExplorerVT1->MemoryFree();
  OrdnerExplorerVT3->MemoryFree();
  PathExplorerVT1->MemoryFree();
  // A large assignment list's memory goes back to the system, not only to the heap.
  if (TabelleB1->GetFirst()) {
    // Frees the entries before the trim is queued. The trim runs on a pool thread so that closing
    // does not wait for it; its lambda captures nothing and may outlive the window.
    TabelleB1->SetzeEintraege({});
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
  }
}

// The order of construction matters: the later setup calls and the event filters use widgets made
// before them. TabelleZ and OrdnerExplorerVT3, for example, come from ErzeugeVorschauBereich, so
// that call stands ahead of TabelleZEinrichten and of the loop that installs the filters.
void TDokuSuchen::ErzeugeOberflaeche() {
  setWindowTitle(QStringLiteral("Dokumentenmanager"));
  setMinimumSize(600, 400);
  resize(865, 659);

  // Main toolbar: close, help, selection, edit actions, folder panes, settings, saving.
  ToolBarA = new QToolBar(QStringLiteral("ToolBarA"), this);
  ToolBarA->setObjectName(QStringLiteral("ToolBarA"));
  ToolBarA->setMovable(false);
  ToolBarA->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addToolBar(Qt::TopToolBarArea, ToolBarA);
  // Adds each action to the window itself, so its shortcut works in the whole window and not just
  // where a toolbar shows the action. An empty key sequence leaves the action without a shortcut;
  // AlleAnW1 passes one and then gets its two keys at once.
  auto aktion = [this](const char* name, const QString& text, const QString& hinweis, const QKeySequence& taste) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hinweis);
    a->setStatusTip(hinweis);
    if (!taste.isEmpty()) {
      a->setShortcut(taste);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(a);
    return a;
  };
  Beenden1 = aktion("Beenden1", QStringLiteral("  F6  "), QStringLiteral("Beenden/Fenster schlie\u00dfen (F6)"),
                    QKeySequence(Qt::Key_F6));
  Hilfe1 = aktion("Hilfe1", QStringLiteral("  F1  "), QStringLiteral("Hilfestellung (F1)"), QKeySequence(Qt::Key_F1));
  // F8 with or without Shift: with Shift a folder list selects by type.
  AlleAnW1 = aktion("AlleAnW1", QStringLiteral("  F8  "),
                    QStringLiteral("Alle Eintr\u00e4ge anw\u00e4hlen (F8), mit Shift nach Typ anw\u00e4hlen"), {});
  AlleAnW1->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::SHIFT | Qt::Key_F8)});
  AlleAbW1 = aktion("AlleAbW1", QStringLiteral("Strg+F8"), QStringLiteral("Alle Eintr\u00e4ge abw\u00e4hlen (Strg+F8)"),
                    QKeySequence(Qt::CTRL | Qt::Key_F8));
  Ausschneiden = aktion("Ausschneiden", QStringLiteral("Ausschneiden"),
                        QStringLiteral("Die markierten Objekte in die Zwischenablage ausschneiden (Strg+X)"), {});
  Kopieren = aktion("Kopieren", QStringLiteral("Kopieren"),
                    QStringLiteral("Die markierten Objekte in die Zwischenablage kopieren (Strg+C)"), {});
  Einfuegen = aktion("Einfuegen", QStringLiteral("Einf\u00fcgen"),
                     QStringLiteral("Die Objekte der Zwischenablage einf\u00fcgen (Strg+V)"), {});
  Loeschen = aktion("Loeschen", QStringLiteral("L\u00f6schen"), QStringLiteral("Die markierten Objekte l\u00f6schen (Entf)"), {});
  OrdnerAnzeigen = aktion("OrdnerAnzeigen", QStringLiteral("Ordner"), QStringLiteral("Ordneransicht Ein/Aus blenden"), {});
  Einstellungen = aktion("Einstellungen", QStringLiteral("Einstellung"), QStringLiteral("Ansicht Einstellungen"), {});
  for (QAction* a : {Beenden1, Hilfe1}) ToolBarA->addAction(a);
  ToolBarA->addSeparator();
  for (QAction* a : {AlleAnW1, AlleAbW1}) ToolBarA->addAction(a);
  ToolBarA->addSeparator();
  for (QAction* a : {Ausschneiden, Kopieren, Einfuegen, Loeschen}) ToolBarA->addAction(a);
  ToolBarA->addSeparator();
  ToolBarA->addAction(OrdnerAnzeigen);
  PopupMenuE = new QMenu(this);
  PopupMenuE->setObjectName(QStringLiteral("PopupMenuE"));
  // haken makes the entry checkable. eventFilter uses exactly this to tell the autosave switches
  // from plain commands such as reset and cancel, so a new command must be added with false.
  auto eintrag = [this](const char* name, const QString& text, bool haken) {
    auto* a = PopupMenuE->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(haken);
    return a;
  };
  AnsichtAllesSichern1 = eintrag("AnsichtAllesSichern1", QStringLiteral("Ansicht alles sichern"), true);
  AnsichtFensterPosUndGroeseSichern1 = eintrag("AnsichtFensterPosUndGroeseSichern1",
                                               QStringLiteral("Ansicht Fenster Pos und Gr\u00f6\u00dfe sichern"), true);
  AnsichtFensterAufteilungSichern1 =
      eintrag("AnsichtFensterAufteilungSichern1", QStringLiteral("Ansicht Fenster Aufteilung sichern"), true);
  AnsichtPfadEinstellungenSichern1 =
      eintrag("AnsichtPfadEinstellungenSichern1", QStringLiteral("Ansicht Pfad-Einstellungen sichern"), true);
  AnsichtVorschauEinstelungenSichern1 =
      eintrag("AnsichtVorschauEinstelungenSichern1", QStringLiteral("Vorschau-Einstelungen sichern"), true);
  PopupMenuE->addSeparator();
  Ansichtzurcksetzen1 =
      eintrag("Ansichtzurcksetzen1", QStringLiteral("Ansicht/Einstellungen zur\u00fccksetzen"), false);
  PopupMenuE->addSeparator();
  MenuItem9 = eintrag("MenuItem9", QStringLiteral("Abbruch"), false);
  PopupMenuE->installEventFilter(this);
  ToolButtonEinstellung = new QToolButton(ToolBarA);
  ToolButtonEinstellung->setObjectName(QStringLiteral("ToolButtonEinstellung"));
  ToolButtonEinstellung->setDefaultAction(Einstellungen);
  ToolButtonEinstellung->setPopupMode(QToolButton::MenuButtonPopup);
  ToolButtonEinstellung->setMenu(PopupMenuE);
  ToolBarA->addWidget(ToolButtonEinstellung);
  ToolBarA->addSeparator();
  ToolButton8 = new QToolButton(ToolBarA);
  ToolButton8->setObjectName(QStringLiteral("ToolButton8"));
  ToolButton8->setText(QStringLiteral("Sichern"));
  ToolButton8->setToolTip(QStringLiteral("Dokumentenzuordnung sichern"));
  ToolButton9 = new QToolButton(ToolBarA);
  ToolButton9->setObjectName(QStringLiteral("ToolButton9"));
  ToolButton9->setText(QStringLiteral("Sichern als"));
  ToolButton9->setToolTip(QStringLiteral("Dokumentenzuordnung sichern als ..."));
  ToolBarA->addWidget(ToolButton8);
  ToolBarA->addWidget(ToolButton9);
  // findChildren also returns the buttons the toolbar made by itself for its actions, so the loop
  // has to come after the last button was added.
  for (QWidget* w : ToolBarA->findChildren<QToolButton*>()) {
    w->setProperty("Tag", kHilfeFenster);
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { DirektHilfePopup(w, w->mapToGlobal(p)); });
  }

  StatusBar = new TStatusBar({500, 10, 0}, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  setStatusBar(StatusBar);

  // Left: assignment list over the folder list, the folder tree below; right: the preview.
  SplitterR = new QSplitter(Qt::Horizontal, this);
  SplitterR->setObjectName(QStringLiteral("SplitterR"));
  SplitterR->setChildrenCollapsible(false);
  SplitterR->setHandleWidth(kSplitterDicke);
  setCentralWidget(SplitterR);
  GroupBoxBO = neu<QGroupBox>(SplitterR, "GroupBoxBO");
  GroupBoxBO->setTitle(QStringLiteral(" Zuordnung zu"));
  GroupBoxBO->setMinimumWidth(100);
  auto* boLayout = new QVBoxLayout(GroupBoxBO);
  boLayout->setContentsMargins(2, 2, 2, 2);
  PanelLO = neu<QWidget>(GroupBoxBO, "PanelLO");
  boLayout->addWidget(PanelLO);
  auto* loLayout = new QVBoxLayout(PanelLO);
  loLayout->setContentsMargins(0, 0, 0, 0);
  SplitterLO = new QSplitter(Qt::Vertical, PanelLO);
  SplitterLO->setObjectName(QStringLiteral("SplitterLO"));
  SplitterLO->setChildrenCollapsible(false);
  SplitterLO->setHandleWidth(kSplitterDicke);
  loLayout->addWidget(SplitterLO);
  PanelPVT1 = neu<QWidget>(SplitterLO, "PanelPVT1");
  PanelPVT1->setMinimumHeight(kMinHoeheBaum);
  auto* pvtLayout = new QVBoxLayout(PanelPVT1);
  pvtLayout->setContentsMargins(0, 0, 0, 0);
  SplitterPVT1 = new QSplitter(Qt::Vertical, PanelPVT1);
  SplitterPVT1->setObjectName(QStringLiteral("SplitterPVT1"));
  SplitterPVT1->setChildrenCollapsible(false);
  SplitterPVT1->setHandleWidth(kSplitterDicke);
  pvtLayout->addWidget(SplitterPVT1);

  TabelleB1 = neu<TTabelleB1>(SplitterPVT1, "TabelleB1");
  TabelleB1->setStatusTip(QStringLiteral("Mit Shift Taste zu dem Ordner wechseln"));
  TabelleB1->setProperty("HelpContext", kHilfeZuordnung);
  // The rule for this list may return 0 when the panel is low, so the list must not hold on to a
  // minimum height of its own.
  TabelleB1->setMinimumHeight(0);

  PanelOVT1 = neu<QWidget>(SplitterPVT1, "PanelOVT1");
  auto* ovtLayout = new QVBoxLayout(PanelOVT1);
  ovtLayout->setContentsMargins(0, 0, 0, 0);
  ovtLayout->setSpacing(0);
  PanelO1Kopf = neu<QWidget>(PanelOVT1, "PanelO1Kopf");
  PanelO1Kopf->setFixedHeight(kHoeheKopf);
  auto* kopfLayout = new QHBoxLayout(PanelO1Kopf);
  kopfLayout->setContentsMargins(0, 0, 0, 0);
  kopfLayout->setSpacing(1);
  ToolBarVT1 = new QToolBar(PanelO1Kopf);
  ToolBarVT1->setObjectName(QStringLiteral("ToolBarVT1"));
  ToolBarVT1->setFixedWidth(113);
  ToolBarVT1->setIconSize(QSize(16, 16));
  // No grip and no margins: the three buttons must fit the fixed width, else
  // "Filter" lands behind the overflow arrow.
  ToolBarVT1->setMovable(false);
  ToolBarVT1->setContentsMargins(0, 0, 0, 0);
  ToolBarVT1->layout()->setContentsMargins(0, 0, 0, 0);
  ToolBarVT1->layout()->setSpacing(0);
  LeistenMenue(ToolBarVT1);
  auto knopf = [this](const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QToolButton(ToolBarVT1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hinweis);
    // Text buttons take the style's wide minimum; size them to their text.
    b->setFixedWidth(std::max(24, b->fontMetrics().horizontalAdvance(text) + 14));
    ToolBarVT1->addWidget(b);
    return b;
  };
  VerlaufZurueckVT1 = knopf("VerlaufZurueckVT1", QStringLiteral("<"), QStringLiteral("Zur\u00fcck"));
  VerlaufZurueckVT1->setProperty("Tag", 1);
  VerlaufVorVT1 = knopf("VerlaufVorVT1", QStringLiteral(">"), QStringLiteral("Vorw\u00e4rts"));
  VerlaufVorVT1->setProperty("Tag", 0);
  FilterVT1 = knopf("FilterVT1", QStringLiteral("Filter"), QStringLiteral("Ansicht Filter und Einstellungen"));
  FilterVT1->setCheckable(true);
  kopfLayout->addWidget(ToolBarVT1);
  ComboBoxVT1 = neu<TCComboboxDraw>(PanelO1Kopf, "ComboBoxVT1");
  ComboBoxVT1->SetStyle(TComboBoxStyle::csSimple);
  // The path box takes any path: no suggestions that take the keys while typing.
  ComboBoxVT1->SetAutoCompleteOptions({});
  ComboBoxVT1->setMaxVisibleItems(20);
  kopfLayout->addWidget(ComboBoxVT1, 1);
  ovtLayout->addWidget(PanelO1Kopf);
  OrdnerExplorerVT1 = neu<TOrdnerExplorerVT>(PanelOVT1, "OrdnerExplorerVT1");
  OrdnerExplorerVT1->setMinimumHeight(kMinHoeheOrdnerListe);
  OrdnerExplorerVT1->SetHeaderCheckBox(true);
  OrdnerExplorerVT1->setProperty("HelpContext", kHilfeListen);
  ovtLayout->addWidget(OrdnerExplorerVT1, 1);
  SplitterPVT1->setStretchFactor(0, 0);
  SplitterPVT1->setStretchFactor(1, 1);

  PathExplorerVT1 = neu<TPathExplorerVT>(SplitterLO, "PathExplorerVT1");
  PathExplorerVT1->setMinimumHeight(kMinHoeheBaum);
  PathExplorerVT1->setProperty("HelpContext", kHilfeBaum);
  SplitterLO->setStretchFactor(0, 0);
  SplitterLO->setStretchFactor(1, 1);

  // Its minimum width is what its controls need, at least 290 (a strut below).
  PanelErgVor = neu<QWidget>(SplitterR, "PanelErgVor");
  SplitterR->setStretchFactor(0, 1);
  SplitterR->setStretchFactor(1, 0);
  ErzeugeVorschauBereich();

  // splitterMoved comes from dragging and not from setSizes, so these three values hold what the
  // user chose and not what a small window forced. The list height is kept in pixels, the other
  // two as percentages: an upper panel of 300 in a pane of 605 is stored as 300 / 6 = 50.
  connect(SplitterPVT1, &QSplitter::splitterMoved, this, [this] { TabelleB1HorHeightSave = SplitterPVT1->sizes().value(0); });
  connect(SplitterLO, &QSplitter::splitterMoved, this, [this] {
    PanelPVT1HorHeightSave = PanelPVT1Prozent(SplitterLO->sizes().value(0), PanelLO->height());
    PruefeSetzeSplitterPVT1();
  });
  connect(SplitterR, &QSplitter::splitterMoved, this, [this] {
    // width() is also the base PanelErgVorBreite gets in SetzePanelErgVorWidth, so a dragged width
    // of 400 in a window 1000 wide is stored as 40 and comes back as 400.
    PanelErgVorWidthSave = PanelErgVorProzent(SplitterR->sizes().value(1), width());
    SetzeGroupBoxBOCaption();
  });
  connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Execute(); });
  connect(Hilfe1, &QAction::triggered, this, [this] { AHilfeClick(); });
  connect(OrdnerAnzeigen, &QAction::triggered, this, [this] { OrdnerAnzeigenClick(); });
  connect(Einstellungen, &QAction::triggered, this, [this] { EinstellungenClick(); });
  connect(PopupMenuE, &QMenu::aboutToShow, this, [this] { PopupMenuEPopup(); });
  // Reached for a choice by key or by a click beside the tick; eventFilter has already dealt with
  // clicks on it. The -1 says that there is no click position in the tick column. MenuItem9 just
  // closes the menu.
  connect(PopupMenuE, &QMenu::triggered, this, [this](QAction* a) {
    if (a == Ansichtzurcksetzen1) Ansichtzurcksetzen1Click();
    else if (a != MenuItem9) AnsichtSichernClick(a, -1);
  });
  connect(ToolButton8, &QToolButton::clicked, this, [this] { ToolButton8Click(); });
  connect(ToolButton9, &QToolButton::clicked, this, [this] { ToolButton9Click(); });
  ErzeugeSpaltenMenue();
  TabelleB1Einrichten();
  TabelleZEinrichten();
  ErzeugeAktionen();
  ErzeugeExplorer();
  ErzeugeFilterPanel();
  for (QWidget* w : {static_cast<QWidget*>(TabelleB1), static_cast<QWidget*>(OrdnerExplorerVT1),
                     static_cast<QWidget*>(PathExplorerVT1), static_cast<QWidget*>(OrdnerExplorerVT3),
                     static_cast<QWidget*>(TabelleZ)})
    w->installEventFilter(this);
  // The splitter also moves when the preview needs more room: the caption follows the width.
  GroupBoxBO->installEventFilter(this);
  PanelErgVor->installEventFilter(this);
}

// Fills the right pane from top to bottom: view buttons, controls, then the views. The views share
// one layout, each with stretch 1, and all but LabelKInfo start hidden, so the one shown gets the
// whole rest of the height. Showing a second view without hiding the first would split that room.
void TDokuSuchen::ErzeugeVorschauBereich() {
  auto* ergLayout = new QVBoxLayout(PanelErgVor);
  ergLayout->setContentsMargins(0, 0, 0, 0);
  // The strut makes 290 part of the layout's minimum width, so VorschauBreiteHalten measures at
  // least that even when the controls need less.
  ergLayout->addStrut(kMinBreiteVorschau);
  GroupBoxVor = neu<QGroupBox>(PanelErgVor, "GroupBoxVor");
  GroupBoxVor->setTitle(QStringLiteral(" Vorschau "));
  ergLayout->addWidget(GroupBoxVor);
  auto* vor = new QVBoxLayout(GroupBoxVor);
  vor->setContentsMargins(2, 2, 2, 2);
  vor->setSpacing(2);

  PanelVTop = neu<QWidget>(GroupBoxVor, "PanelVTop");
  PanelVTop->setFixedHeight(kHoeheKopf);
  auto* topLayout = new QHBoxLayout(PanelVTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  ToolBarV = new QToolBar(PanelVTop);
  ToolBarV->setObjectName(QStringLiteral("ToolBarV"));
  ToolBarV->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto ansicht = [this](const char* name, const QString& text) {
    auto* b = new QToolButton(ToolBarV);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(true);
    b->setProperty("Tag", kHilfeVorschau);
    ToolBarV->addWidget(b);
    return b;
  };
  ToolButtonVAuto = ansicht("ToolButtonVAuto", QStringLiteral(" Auto"));
  ToolButtonVAuto->setChecked(true);
  ToolButtonVText = ansicht("ToolButtonVText", QStringLiteral(" TXT"));
  ToolButtonVBild = ansicht("ToolButtonVBild", QStringLiteral(" Bild"));
  ToolButtonVPDF = ansicht("ToolButtonVPDF", QStringLiteral(" PDF"));
  ToolButtonVOLE = ansicht("ToolButtonVOLE", QStringLiteral(" OLE"));
  ToolButtonVMedia = ansicht("ToolButtonVMedia", QStringLiteral(" Media"));
  ToolButtonVZip = ansicht("ToolButtonVZip", QStringLiteral(" Zip"));
  ToolButtonVHex = ansicht("ToolButtonVHex", QStringLiteral(" HEX"));
  topLayout->addWidget(ToolBarV);
  LeistenMenue(ToolBarV);
  vor->addWidget(PanelVTop);

  PanelVor = neu<QWidget>(GroupBoxVor, "PanelVor");
  PanelVor->setFixedHeight(114);
  auto* knoepfe = new QGridLayout(PanelVor);
  knoepfe->setContentsMargins(0, 0, 0, 0);
  auto knopf = [this](const char* name, const QString& text, const QString& hinweis) {
    auto* b = neu<QPushButton>(PanelVor, name);
    b->setText(text);
    b->setToolTip(hinweis);
    b->setProperty("HelpContext", kHilfeVorschau);
    return b;
  };
  auto kasten = [this](const char* name, const QString& text, bool an) {
    auto* c = neu<QCheckBox>(PanelVor, name);
    c->setText(text);
    c->setChecked(an);
    c->setProperty("HelpContext", kHilfeVorschau);
    return c;
  };
  BitBtn9 = knopf("BitBtn9", QStringLiteral("Vorschau"), QStringLiteral("Aktuelles Objekt in Vorschau anzeigen (Leertaste)"));
  BitBtn7 = knopf("BitBtn7", QStringLiteral("+"), QStringLiteral("Vergr\u00f6\u00dfern"));
  BitBtn8 = knopf("BitBtn8", QStringLiteral("-"), QStringLiteral("Verkleinern"));
  BitBtnZeitVorschau = knopf("BitBtnZeitVorschau", QStringLiteral("Zeit"), QStringLiteral("Zeitgesteuerte Vorschau"));
  Baumansicht = knopf("Baumansicht", QStringLiteral("Baumansicht"), QStringLiteral("Baumansicht"));
  Listenansicht = knopf("Listenansicht", QStringLiteral("Listenansicht"), QStringLiteral("Listenansicht"));
  // Both buttons sit in the same grid cell, so one of them has to be hidden. Baumansicht starts
  // hidden because the archive table starts as a tree, see TabelleZBaumAnsicht in FormCreate.
  Baumansicht->setVisible(false);
  CheckBoxAutovorschau = kasten("CheckBoxAutovorschau", QStringLiteral("Auto Vorschau"), true);
  CheckBoxO = kasten("CheckBoxO", QStringLiteral("Bild Optimiert"), true);
  CheckBoxZU = kasten("CheckBoxZU", QStringLiteral("Zeilenumbruch"), false);
  CheckBoxFarbigS = kasten("CheckBoxFarbigS", QStringLiteral("Farbig"), true);
  ZoomDauerhaft = kasten("ZoomDauerhaft", QStringLiteral("Zoom dauerhaft"), false);
  RotationDauerhaft = kasten("RotationDauerhaft", QStringLiteral("Rotation dauerhaft"), false);
  ZoomBox = neu<QComboBox>(PanelVor, "ZoomBox");
  ZoomBox->setEditable(true);
  ZoomBox->addItems({QStringLiteral("Optimal"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"),
                     QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("400")});
  ZeitVorschauZeit = neu<QSpinBox>(PanelVor, "ZeitVorschauZeit");
  ZeitVorschauZeit->setRange(1, 3600);
  ZeitVorschauZeit->setValue(1);
  knoepfe->addWidget(BitBtn9, 0, 0);
  knoepfe->addWidget(BitBtn7, 0, 1);
  knoepfe->addWidget(BitBtn8, 0, 2);
  knoepfe->addWidget(ZoomBox, 0, 3);
  knoepfe->addWidget(CheckBoxAutovorschau, 1, 0);
  knoepfe->addWidget(CheckBoxO, 1, 1);
  knoepfe->addWidget(CheckBoxZU, 1, 2);
  knoepfe->addWidget(CheckBoxFarbigS, 1, 3);
  knoepfe->addWidget(ZoomDauerhaft, 2, 0);
  knoepfe->addWidget(RotationDauerhaft, 2, 1);
  knoepfe->addWidget(BitBtnZeitVorschau, 2, 2);
  knoepfe->addWidget(ZeitVorschauZeit, 2, 3);
  knoepfe->addWidget(Baumansicht, 3, 0);
  knoepfe->addWidget(Listenansicht, 3, 0);
  vor->addWidget(PanelVor);
  // findChildren also reaches the inner parts of ZoomBox and ZeitVorschauZeit. Only push buttons
  // and check boxes get the help menu here, so the text fields keep their usual context menu.
  for (QWidget* w : PanelVor->findChildren<QWidget*>()) {
    if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QCheckBox*>(w)) continue;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { DirektHilfePopup(w, w->mapToGlobal(p)); });
  }
  for (QToolButton* b : ToolBarV->findChildren<QToolButton*>()) {
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this,
            [this, b](const QPoint& p) { DirektHilfePopup(b, b->mapToGlobal(p)); });
  }

  PopupMenuV = new QMenu(this);
  PopupMenuV->setObjectName(QStringLiteral("PopupMenuV"));
  auto auto_ = [this](const char* name, const QString& text, bool an) {
    auto* a = PopupMenuV->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setChecked(an);
    return a;
  };
  AutoKeineDateien1 = auto_("AutoKeineDateien1", QStringLiteral("Auto - keine Dateien"), false);
  AutoAlleDateien1 = auto_("AutoAlleDateien1", QStringLiteral("Auto - alle Dateien"), false);
  AutoAlleBekanntenDateien1 = auto_("AutoAlleBekanntenDateien1", QStringLiteral("Auto - alle bekannten Dateien"), true);
  AutoMarkiertenTypen1 = auto_("AutoMarkiertenTypen1", QStringLiteral("Auto - markierten Typen"), false);
  PopupMenuV->addSeparator();
  AutoAlleTextDateien1 = auto_("AutoAlleTextDateien1", QStringLiteral("alle Text Dateien"), true);
  AutoAlleBildDateien1 = auto_("AutoAlleBildDateien1", QStringLiteral("alle Bild Dateien"), true);
  AutoAllePDFDateien1 = auto_("AutoAllePDFDateien1", QStringLiteral("alle PDF Dateien"), false);
  AutoAlleOLEDateien1 = auto_("AutoAlleOLEDateien1", QStringLiteral("alle OLE Dateien"), false);
  AutoAlleMediaDateien1 = auto_("AutoAlleMediaDateien1", QStringLiteral("alle Media Dateien"), false);
  AutoAlleZIPDateien1 = auto_("AutoAlleZIPDateien1", QStringLiteral("alle ZIP Dateien"), true);
  AutoAlleOrdner1 = auto_("AutoAlleOrdner1", QStringLiteral("alle Ordner"), true);
  ToolButtonVAuto->setMenu(PopupMenuV);
  ToolButtonVAuto->setPopupMode(QToolButton::MenuButtonPopup);

  // The views; at most one shows at a time.
  LabelKInfo = neu<QLabel>(GroupBoxVor, "LabelKInfo");
  LabelKInfo->setWordWrap(true);
  LabelKInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  vor->addWidget(LabelKInfo, 1);
  PanelSynMemo = neu<QWidget>(GroupBoxVor, "PanelSynMemo");
  auto* memoLayout = new QVBoxLayout(PanelSynMemo);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  SynMemo1 = neu<TSynEdit>(PanelSynMemo, "SynMemo1");
  SynMemo1->setReadOnly(true);
  memoLayout->addWidget(SynMemo1);
  PanelSynMemo->setVisible(false);
  vor->addWidget(PanelSynMemo, 1);
  TabelleZ = neu<QTreeView>(GroupBoxVor, "TabelleZ");
  TabelleZ->setProperty("HelpContext", kHilfeListen);
  TabelleZ->setVisible(false);
  vor->addWidget(TabelleZ, 1);
  OrdnerExplorerVT3 = neu<TOrdnerExplorerVT>(GroupBoxVor, "OrdnerExplorerVT3");
  OrdnerExplorerVT3->setProperty("HelpContext", kHilfeListen);
  OrdnerExplorerVT3->setVisible(false);
  vor->addWidget(OrdnerExplorerVT3, 1);
  for (QWidget** p : {&PanelBMP, &PanelPDFViewer1, &PanelMedia, &ScrollBoxOle}) {
    *p = new QWidget(GroupBoxVor);
    (*p)->setVisible(false);
    vor->addWidget(*p, 1);
  }
  PanelBMP->setObjectName(QStringLiteral("PanelBMP"));
  PanelPDFViewer1->setObjectName(QStringLiteral("PanelPDFViewer1"));
  PanelMedia->setObjectName(QStringLiteral("PanelMedia"));
  ScrollBoxOle->setObjectName(QStringLiteral("ScrollBoxOle"));
  // Hidden edits that hold the focus while a picture, OLE object or PDF page shows.
  for (auto [feld, name] : {std::pair{&DummyImageEdit, "DummyImageEdit"}, std::pair{&DummyOleEdit, "DummyOleEdit"},
                            std::pair{&DummyPDFEdit, "DummyPDFEdit"}}) {
    *feld = neu<QLineEdit>(GroupBoxVor, name);
    (*feld)->setFixedSize(20, 20);
  }
  VorschauBereich = new TVorschauBereich(*this);
}

void TDokuSuchen::BitBtn9Click(QObject* Sender) { VorschauBereich->BitBtn9Click(Sender); }

// --- lifecycle -----------------------------------------------------------------------

void TDokuSuchen::FormCreate() {
  // An exception in here is swallowed: the steps after it are left out, and the window opens with
  // what was set until then.
  try {
    move(0, 0);
    // Oeffne and SetzeDaten set this to true; until then FormResize just records the window size,
    // so early resize events leave the splitters alone.
    FormResizeEnabled = false;
    ZuordnungGeaendert = false;
    PopupMenuColumAuswahl = 0;
    SortFolgeAufB = SortFolgeAufZ = 1;
    LastSortedB = LastSortedZ = -1;
    TabelleB1AutoFitColumns = TabelleZAutoFitColumns = true;
    AutoVorschau = TabelleZBaumAnsicht = true;
    // Moved out of sight instead of hidden, because a hidden widget cannot take the focus in Qt.
    for (QLineEdit* e : {DummyImageEdit, DummyOleEdit, DummyPDFEdit}) e->move(-100, -50);
    // The module may be missing, so each use tests it. Editor and file name are set before the
    // load call, which gets neither as an argument. The flag found afterwards is copied to
    // SynEditFormatierungAutoSave, the window's own value: FormDeactivate refreshes it and
    // FormActivate puts it back.
    if (SynEditDataModule1) {
      SynEditDataModule1->SynEdit = SynMemo1;
      SynEditDataModule1->SynEditVergleich = nullptr;
      SynEditDataModule1->SynEditInifileName = DokuProgPfad + QStringLiteral("ArdovinEditor.INI");
      SynEditDataModule1->SynEditOptionenLoadFromIni();
      SynEditDataModule1->SetBlockTextHighlight(SynMemo1, QString());
      SynEditFormatierungAutoSave = SynEditDataModule1->SynEditFormatierungAuto;
    }
    LabelKInfo->setText(QString::fromUtf8(kInfoText).replace(u'\r', u'\n'));
  } catch (...) {
  }
  // Stands outside the try block, so it is set even when a step above failed; FormClose switches
  // it off again.
  ActionListAUpdateEnabled = true;
}

void TDokuSuchen::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Qt sends a show event again after hiding or minimising, so the flag lets FormShow run just
  // once.
  if (m_gezeigt) return;
  m_gezeigt = true;
  FormShow();
}

void TDokuSuchen::FormShow() {
  try {
    LeseAnsichtEinstellungen();
    // isVisibleTo asks whether the tree would show together with the window, so the answer does
    // not depend on the window being on screen yet. With the tree folded away the assignment list
    // takes the focus.
    if (PathExplorerVT1->isVisibleTo(this)) PathExplorerVT1->setFocus();
    else TabelleB1->setFocus();
    SetzeStatusText(0, QString());
  } catch (...) {
  }
}

void TDokuSuchen::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) FormActivate();
  else FormDeactivate();
}

// The editor data module serves one editor at a time: each window takes it for
// its text preview whenever it becomes active.
void TDokuSuchen::FormActivate() {
  if (!SynEditDataModule1) return;
  SynEditDataModule1->SynEditInifileName = DokuProgPfad + QStringLiteral("ArdovinEditor.INI");
  SynEditDataModule1->SynEditFormatierungAuto = SynEditFormatierungAutoSave;
  SynEditDataModule1->SynEdit = SynMemo1;
  SynEditDataModule1->SynEditVergleich = nullptr;
}

void TDokuSuchen::FormDeactivate() {
  // The flag is this window's only while the module still serves this editor. If another window
  // was activated first and took the module, its value must not be saved here.
  if (SynEditDataModule1 && SynEditDataModule1->SynEdit == SynMemo1)
    SynEditFormatierungAutoSave = SynEditDataModule1->SynEditFormatierungAuto;
}

// Checks in a fixed order: waiting list work, a running preview, then the questions to the user.
// The first two ignore the event and note that the window is to close later. When the program
// ends, FormClose runs there already; with the later close it is called a second time, and its own
// flag makes it return at once.
void TDokuSuchen::closeEvent(QCloseEvent* e) {
  // The list's work waits with the window on its stack: the window closes after it.
  if (m_warten > 0) {
    e->ignore();
    m_schliessenDanach = true;
    // The program ends: let go of what the main window frees now.
    if (m_ohneFrage) FormClose();
    return;
  }
  // A preview waiting for the PDF helper gives up first (ending it); then the window closes.
  if (VorschauBereich && VorschauBereich->Laeuft()) {
    e->ignore();
    VorschauBereich->SchliessenNachLauf();
    // The program ends: let go of what the main window frees now; the window follows.
    if (m_ohneFrage) FormClose();
    return;
  }
  // Without the questions, the saving of the view settings is left out too, because FormCloseQuery
  // does both.
  if (!m_ohneFrage && !FormCloseQuery()) {
    e->ignore();
    return;
  }
  e->accept();
  FormClose();
}

bool TDokuSuchen::FormCloseQuery() {
  // An unsaved edit in the preview is asked for as before another object is shown.
  if (VorschauBereich && !VorschauBereich->AenderungDarfVerlorenGehen(QStringLiteral(" Fenster schlie\u00dfen abbrechen?\r")))
    return false;
  if (ZuordnungGeaendert) {
    const int antwort = MessageDlg(QStringLiteral("\u00c4nderungen der Dokumentenzuordnung speichern ?"),
                                   dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen);
    // Kein is treated like Abbrechen: the window stays open and the changes are kept. Only Nein
    // goes on without saving them.
    if (antwort == dlg::Abbrechen || antwort == dlg::Kein) return false;
    // A failed save is reported; the window stays open so nothing is lost.
    if (antwort == dlg::Ja && !ToolButton8Click()) return false;
  }
  try {
    // Reached once the user has agreed to close. Without UserIni nothing is written, and an
    // exception while writing is swallowed, so the settings cannot keep the window open.
    if (UserIni) {
      SchreibeAutosaveSchalter(*UserIni);
      if (AnsichtAllesSichern) SichereAnsichtEinstellungen(AnsichtAllesSichern1);
      else {
        if (AnsichtFensterPosUndGroeseSichern) SichereAnsichtEinstellungen(AnsichtFensterPosUndGroeseSichern1);
        if (AnsichtFensterAufteilungSichern) SichereAnsichtEinstellungen(AnsichtFensterAufteilungSichern1);
        if (AnsichtPfadEinstellungenSichern) SichereAnsichtEinstellungen(AnsichtPfadEinstellungenSichern1);
        if (AnsichtVorschauEinstelungenSichern) SichereAnsichtEinstellungen(AnsichtVorschauEinstelungenSichern1);
        UserIni->UpdateFile();
      }
    }
  } catch (...) {
  }
  return true;
}

// close() delivers the close event at once, but closeEvent may still put it off while work is
// running. The caller therefore cannot rely on the window being closed on return; FormClose,
// however, has run in each of those cases.
void TDokuSuchen::SchliessenBeimBeenden() {
  m_ohneFrage = true;
  close();
}

void TDokuSuchen::FormClose() {
  // closeEvent and the destructor both come here, so the flag keeps the work to one run.
  if (m_geschlossen) return;
  m_geschlossen = true;
  ActionListAUpdateEnabled = false;
  // A reading under way ends on its own; nothing it read is wanted any more.
  TabelleBLesenBeenden();
  // Another window or the main window may have taken the module meanwhile.
  if (SynEditDataModule1) {
    // SynMemo1 is deleted with the window, so the module must not keep pointing to it. A module
    // that already points to another editor is left untouched.
    if (SynEditDataModule1->SynEdit == SynMemo1) SynEditDataModule1->SynEdit = nullptr;
    if (SynEditDataModule1->SynEditVergleich == SynMemo1) SynEditDataModule1->SynEditVergleich = nullptr;
  }
}

// GeladeneDokuDatei has to be set before SetzeDaten, because the call that reads the list gets no
// file as an argument. FormResize runs on both sides of SetzeDaten, since that may hide the folder
// panes and so change the room to be shared out.
void TDokuSuchen::Oeffne(const DokuOeffnenDaten& d) {
  if (!d.Symbol.isNull()) setWindowIcon(d.Symbol);
  raise();
  activateWindow();
  if (d.VorschauBreiteSetzen) SetzePanelErgVorWidth();
  GeladeneDokuDatei = d.GeladeneDokuDatei;
  setWindowTitle(QStringLiteral("Dokumentenmanager f\u00fcr Programm: ") + d.ProgrammDokuDatei);
  FormResizeEnabled = true;
  FormResize();
  SetzeDaten(nullptr);
  FormResize();
  // The opener's page may still offer "create" for a file this or another window
  // has saved since: the program and remark are then in the file already.
  if (d.NeueZuordnung && !QFileInfo::exists(GeladeneDokuDatei)) {
    if (!d.BemerkungDatei.isEmpty()) TabelleBAddEintrag(d.BemerkungDatei, kPrefixBemerkung);
    if (!d.Programm.isEmpty()) TabelleBAddEintrag(d.Programm, kPrefixProgramm);
  }
}

void TDokuSuchen::SetzeDaten(QObject*) {
  SetzeExplorerDaten();
  FormResizeEnabled = true;
  // The stored value defaults to showing the panes. OrdnerAnzeigenClick toggles, so this line
  // hides them only if they show at this moment, as they do in a newly built window.
  if (UserIni && !UserIni->ReadBool(kAbschnitt, QStringLiteral("OrdnerAnsicht"), true)) OrdnerAnzeigenClick();
  // The list takes the focus with its first entry once it is read.
  TabelleBLesen();
}

// --- layout ------------------------------------------------------------------------

void TDokuSuchen::SetzeDefaultPanelSaveWerte() {
  // The first two are percentages and the third is a height in pixels, matching what the
  // splitterMoved handlers store.
  PanelPVT1HorHeightSave = kStandardProzentPVT1;
  PanelErgVorWidthSave = kStandardProzentVorschau;
  TabelleB1HorHeightSave = TabelleB1->height();
}

// Takes the wanted width from the percentage and then caps it so that the left side keeps its
// minimum of 100, though the cap does not fall below 290. With window and splitter 600 wide and 90
// percent, 540 is wanted; 600 - 5 = 595 is there to share, so the preview gets 495 and the left
// side 100.
void TDokuSuchen::SetzePanelErgVorWidth() {
  const int gesamt = SplitterR->width() - SplitterR->handleWidth();
  const int b = std::min(PanelErgVorBreite(width(), PanelErgVorWidthSave, PanelErgVor->minimumWidth()),
                         std::max(gesamt - GroupBoxBO->minimumWidth(), kMinBreiteVorschau));
  SplitterR->setSizes({gesamt - b, b});
}

// The preview keeps the widest room its views have needed, so that it does not
// change its width with each kind of document shown.
void TDokuSuchen::VorschauBreiteHalten() {
  const int noetig = PanelErgVor->layout()->minimumSize().width();
  // Only growth is applied. eventFilter calls this for each LayoutRequest of the panel, and a call
  // that finds no greater need changes nothing, so the requests come to rest.
  if (noetig > PanelErgVor->minimumWidth()) PanelErgVor->setMinimumWidth(noetig);
}

void TDokuSuchen::SetzePanelPVT1Height() {
  if (!PathExplorerVT1->isVisibleTo(this)) return;
  const int lo = PanelLO->height();
  const int h = PanelPVT1Hoehe(lo, PanelPVT1HorHeightSave);
  // The new sizes must be in the splitter first, since PruefeSetzeSplitterPVT1 reads the panel
  // height back from it.
  SplitterLO->setSizes({h, lo - h - SplitterLO->handleWidth()});
  PruefeSetzeSplitterPVT1();
}

void TDokuSuchen::PruefeSetzeSplitterPVT1() {
  if (!PanelOVT1->isVisibleTo(this)) return;
  const QList<int> g = SplitterPVT1->sizes();
  if (g.size() < 2) return;
  // Computed from the sizes just set: the nested layouts follow only later.
  const int P = PathExplorerVT1->isVisibleTo(this) ? SplitterLO->sizes().value(0) : PanelLO->height();
  const int B = g[0];
  // What is left for the folder list after handle, assignment list and head row. For P 400, B 150
  // and a head of 24 that is 221. If the user chose 200 before, the list could grow to 150 + 221 -
  // 80 = 291, is held at 200, and the folder side gets 400 - 200 - 5 = 195.
  const int L = P - SplitterPVT1->handleWidth() - B - PanelO1Kopf->height();
  const int neu = TabelleB1HoeheNachPruefung(L, B, P, TabelleB1HorHeightSave, PanelO1Kopf->height());
  const int b = neu < 0 ? B : neu;
  SplitterPVT1->setSizes({b, P - b - SplitterPVT1->handleWidth()});
}

void TDokuSuchen::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FormResize();
}

void TDokuSuchen::FormResize() {
  if (FormResizeEnabled) {
    SetzePanelErgVorWidth();
    SetzePanelPVT1Height();
    // SetzePanelPVT1Height returns before its own check when the tree is hidden, so the check is
    // called here as well.
    PruefeSetzeSplitterPVT1();
  }
  // Recorded even while the layout is switched off. frameGeometry includes the window frame, so
  // the status text shows the outer size.
  LastFormResizeHeight = frameGeometry().height();
  LastFormResizeWidth = frameGeometry().width();
  if (!FormResizeEnabled) return;
  if (PanelOptionenVT && PanelOptionenVT->isVisible()) CheckBoxDateiTypFilterVTClick(nullptr);
  SetzeGroupBoxBOCaption();
  SetzeStatusText(0, FensterGroesseText(LastFormResizeWidth, LastFormResizeHeight));
}

// Toggles both panes together and looks at PanelOVT1 alone to decide the direction. Hiding leaves
// the remembered sizes untouched, so showing can restore them.
void TDokuSuchen::OrdnerAnzeigenClick() {
  if (!PanelOVT1->isVisibleTo(this)) {
    PanelOVT1->setVisible(true);
    PathExplorerVT1->setVisible(true);
    const int lo = PanelLO->height();
    const int h = PanelPVT1Hoehe(lo, PanelPVT1HorHeightSave);
    SplitterLO->setSizes({h, lo - h - SplitterLO->handleWidth()});
    SplitterPVT1->setSizes({TabelleB1HorHeightSave, h - TabelleB1HorHeightSave - SplitterPVT1->handleWidth()});
    // The remembered list height may be too much for the panel height just computed, so the layout
    // rules run once more over the sizes set above.
    SetzePanelPVT1Height();
  } else {
    PanelOVT1->setVisible(false);
    PathExplorerVT1->setVisible(false);
  }
}

void TDokuSuchen::SetzeStatusText(int panel, const QString& text) { StatusBar->SetPanelText(panel, text); }

// --- focus and help -----------------------------------------------------------------

void TDokuSuchen::SetzeLastFocus() {
  try {
    // The focus is given back only while this window is active, so it is not pulled away from
    // another window or a dialog.
    if (!isVisible() || QApplication::activeWindow() != this || !LastFocus) return;
    for (QWidget* w : {static_cast<QWidget*>(TabelleZ), TabelleH.data(), static_cast<QWidget*>(OrdnerExplorerVT1),
                       static_cast<QWidget*>(OrdnerExplorerVT3), static_cast<QWidget*>(SynMemo1)}) {
      // LastFocus is just compared with the known widgets; TabelleH may be null and is then
      // skipped. A match that is not visible ends the search without moving the focus.
      if (!w || w != LastFocus) continue;
      const bool sichtbar = w == SynMemo1 ? PanelSynMemo->isVisible() : w->isVisible();
      if (sichtbar) w->setFocus();
      return;
    }
  } catch (...) {
  }
}

// The focus may sit on an inner widget of the editor, so its descendants count too.
bool TDokuSuchen::IstTextVorschau(QWidget* w) const { return w && (w == SynMemo1 || SynMemo1->isAncestorOf(w)); }

void TDokuSuchen::AHilfeClick() {
  if (Haken.HilfeZeigen) Haken.HilfeZeigen(5310);
}

void TDokuSuchen::Beenden1Execute() { close(); }

void TDokuSuchen::DirektHilfePopup(QWidget* Sender, const QPoint& globalPos) {
  // An unset property gives an invalid value, which toInt() turns into 0. The number is handed
  // over before the menu opens, so it is in place when a command is chosen there.
  const QVariant tag = Sender->property(qobject_cast<QToolButton*>(Sender) ? "Tag" : "HelpContext");
  if (Haken.SetzeToolHelpContext) Haken.SetzeToolHelpContext(tag.toInt());
  if (Haken.DirektHilfeMenue) Haken.DirektHilfeMenue->popup(globalPos);
}

bool TDokuSuchen::eventFilter(QObject* obj, QEvent* ev) {
  // The handlers of the single parts come first; the first that returns true consumes the event,
  // and neither the others nor the code below see it. The checks below, apart from the click on a
  // tick, just look on and pass the event along.
  if (TabelleZEreignis(obj, ev) || ExplorerEreignis(obj, ev) || FilterEreignis(obj, ev)) return true;
  if (obj == PopupMenuE && ev->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(ev);
    QAction* a = PopupMenuE->actionAt(me->position().toPoint());
    // A click beside the tick is passed on, so the menu closes as usual and its triggered signal
    // brings the choice.
    if (a && a->isCheckable() && KlickInHakenSpalte(int(me->position().x()), 0)) {
      // A click on the tick toggles the autosave switch; the menu stays open showing it.
      AnsichtSichernClick(a, int(me->position().x()));
      return true;
    }
  }
  if (obj == GroupBoxBO && ev->type() == QEvent::Resize) SetzeGroupBoxBOCaption();
  if (obj == PanelErgVor && ev->type() == QEvent::LayoutRequest) VorschauBreiteHalten();
  if (obj == TabelleB1 && ev->type() == QEvent::FocusIn) TabelleB1Enter();
  if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::MouseButtonPress) {
    // A mouse press is noted as well, since a click into a list that already has the focus brings
    // no new focus event.
    if (obj == TabelleB1 || obj == TabelleZ || obj == OrdnerExplorerVT1 || obj == OrdnerExplorerVT3)
      LastFocus = static_cast<QWidget*>(obj);
  }
  return QMainWindow::eventFilter(obj, ev);
}
