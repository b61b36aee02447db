/*
 * Builds a window with two editor panes, compares their rows and shows the differences. Each
 * side's controls sit in a Seite, and LastSynMemo names the pane entered last, to which the shared
 * SynEditDataModule1 is tied. VergleichenClick reads the panes without placeholder rows, lets
 * fVergleich compare them, clears the old display and has ErgebnisAnzeigen put in placeholders,
 * then marks and colours. While fLaeuft is set, a second run and closing are refused. SetUserIni
 * has to be called before the window is shown, since showEvent takes the stored place from it;
 * closeEvent writes it back.
 */
#include "compare/Vergleichen.h"

#include "compare/VergleichFensterPlatz.h"
#include "common/FensterPlatz.h"
#include "compare/VergleichenSeite.h"
#include "common/CComboBox.h"
#include "compare/VergleichsPane.h"
#include "compare/VergleichsFortschritt.h"
#include "common/HexCodeText.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "common/PfadTitel.h"
#include "editor/StatusBar.h"
#include "editor/SteuerZeichen.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

// Outlives the single window: closeEvent stores the tick of the "Fenster" box here, and the next
// window starts with it.
bool FensterPosMerken = true;

namespace {

const QString kAbschnitt = QStringLiteral("Einstellungen-VergleichFenster");
constexpr TColor kDifferenzFarbe = 0x00FFFFB7;
constexpr int kMarkenRand = 2;
constexpr int kErsteMarke = 20;  // markers 20 to 23 are the mark kinds 1 to 4

// art runs from 1 to 4 and is used as an index into the colours without a check: green, grey,
// orange, red. Kind 2 is drawn as a bar, the others as dots, so it can be told apart without
// colour.
QPixmap MarkenBild(int art) {
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QColor farben[] = {QColor(0, 150, 0), QColor(150, 150, 150), QColor(230, 140, 0), QColor(200, 0, 0)};
  g.setBrush(farben[art - 1]);
  g.setPen(Qt::NoPen);
  if (art == 2) g.drawRect(2, 5, 10, 4);
  else g.drawEllipse(2, 2, 10, 10);
  return p;
}

} // namespace

// The two Seite objects must exist before OberflaecheAufbauen, because BaueSeite fills them. The
// event filter on the application comes last, when the controls it asks about are there.
TVergleichen1::TVergleichen1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Vergleichen1"));
  setWindowTitle(QStringLiteral("Vergleichen von Dateien/Verzeichnisse"));
  // The window frees itself after an accepted close, so whoever creates it with new does not
  // delete it.
  setAttribute(Qt::WA_DeleteOnClose);
  fSeite1 = std::make_unique<Seite>(1, *this);
  fSeite2 = std::make_unique<Seite>(2, *this);
  OberflaecheAufbauen();
  // Never smaller than its rows need: a smaller size, stored or of a small
  // screen, would cut the captions of the buttons.
  setMinimumSize(QSize(780, 450).expandedTo(layout()->minimumSize()));
  GroupBox1Caption = QStringLiteral("Datei 1");
  GroupBox2Caption = QStringLiteral("Datei 2");
  LastSynMemo = SynMemo1;
  for (TSynEdit* p : {SynMemo1, SynMemo2}) {
    // Placeholder rows exist for the display alone; this test keeps them out when the lines are
    // saved.
    p->Lines().SetNoSaveLine([p](int zeile) { return IstPlatzhalterZeile(*p, zeile); });
    p->setMarginType(kMarkenRand, QsciScintilla::SymbolMargin);
    p->setMarginWidth(kMarkenRand, 16);
    // 0xF shifted by 20 is 0xF00000, the bits of markers 20 to 23, so this margin shows the
    // compare marks and no other markers.
    p->setMarginMarkerMask(kMarkenRand, 0xF << kErsteMarke);
    // Kind 1 becomes marker 20 and kind 4 marker 23; SetzeZeilenMarke and ZeilenMarke count the
    // same way.
    for (int art = 1; art <= 4; ++art) p->markerDefine(MarkenBild(art), kErsteMarke + art - 1);
  }
  if (QScreen* s = screen()) {
    const QRect m = s->availableGeometry();
    // The place for a window without settings: three quarters of the screen, but not below the
    // minimum size. showEvent replaces it when settings are set.
    QRect platz(QPoint(), QSize(m.width() / 4 * 3, m.height() / 4 * 3).expandedTo(minimumSize()));
    platz.moveCenter(m.center());
    setGeometry(FensterImBildschirm(platz, FensterRahmen(*this), m));
  }
  // Both sides are expanded with the tab width of the left pane, so equal rows stay equal. The
  // width is read at each call and follows later changes.
  fVergleich.Expandiere = [this](const QString& z) { return ExpandiereAnzeigeText(z, SynMemo1->TabWidth()); };

  // Data module set-up: options file, combo boxes and the options of each pane.
  if (SynEditDataModule1) {
    SynEditDataModule1->SynEditInifileName = ProgPfad() + QStringLiteral("ArdovinVergleich.INI");
    for (int nr : {1, 2}) {
      Seite& s = seite(nr);
      // The data module works on one editor at a time. Each pane is made its current editor before
      // the combo boxes are filled and the options are loaded, since these calls name no pane.
      SynEditDataModule1->SynEdit = s.pane;
      SynEditDataModule1->SynEditVergleich = nullptr;
      SynEditDataModule1->VerbindeEditor(s.pane);
      THighlighterListe namen;
      SynEditDataModule1->SetListHighlightersFriendlyName(namen);
      for (const auto& n : namen) s.highlighter->addItem(n.Name);
      SynEditDataModule1->SetComboBoxFileFormatStrings(s.format);
      SynEditDataModule1->SetComboBoxFileFormatIndex(s.format);
      SynEditDataModule1->SetComboBoxEncodingStrings(s.encoding);
      SynEditDataModule1->SetComboBoxEncodingIndex(s.encoding);
      SynEditDataModule1->SynEditOptionenLoadFromIni();
      SynEditDataModule1->SetBlockTextHighlight(s.pane, QString());
    }
    // Remembered for this window because other windows change the switch in the shared module;
    // changeEvent restores it.
    SynEditFormatierungAutoSave = SynEditDataModule1->SynEditFormatierungAuto;
  }
  for (QComboBox* c : {CComboBoxHighlighter1, CComboBoxHighlighter2}) {
    // Put in front of the names from the data module, so that index 0 means plain text. The entry
    // is there even without a data module.
    c->insertItem(0, QStringLiteral("Text"));
    c->setCurrentIndex(0);
  }
  // The loop above left the module on the right pane; this ties it to LastSynMemo, the left one,
  // again.
  SetSynEditDataModuleSynMemo();
  SetzeVergleichInfo(InfoNochKeinVergleich, 0);
  CheckBoxFensterPos->setChecked(FensterPosMerken);
  qApp->installEventFilter(this);
}

TVergleichen1::~TVergleichen1() {
  // Done before the members go, so that no key event reaches a window whose parts are already
  // being freed.
  qApp->removeEventFilter(this);
  if (SynEditDataModule1) {
    // Another window may have taken over the module by now; its editor must stay set.
    if (SynEditDataModule1->SynEdit == SynMemo1 || SynEditDataModule1->SynEdit == SynMemo2)
      SynEditDataModule1->SynEdit = nullptr;
    SynEditDataModule1->SynEditVergleich = nullptr;
  }
}

// Whatever is not the right pane counts as side 1, a null pointer included. The overload by number
// follows the same rule.
TVergleichen1::Seite& TVergleichen1::seite(TSynEdit* pane) { return pane == SynMemo2 ? *fSeite2 : *fSeite1; }
TVergleichen1::Seite& TVergleichen1::seite(int nr) { return nr == 2 ? *fSeite2 : *fSeite1; }

// --- controls ------------------------------------------------------------------------------

namespace {

QPushButton* Knopf(QWidget* eltern, const QByteArray& name, const QString& text, const QString& hinweis) {
  QPushButton* b = VergleichKnopf(eltern, name, text, hinweis);
  // A mouse click then leaves the focus in the pane, so a command acts on the pane the user was
  // working in. The button can still be reached with Tab.
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

QComboBox* Auswahl(QWidget* eltern, const QByteArray& name, const QString& hinweis) {
  auto* c = neu<QComboBox>(name.constData(), eltern);
  c->setToolTip(hinweis);
  c->setMaxVisibleItems(20);
  return c;
}

} // namespace

// Creates one side from top to bottom: buttons, pane, status bar, combo boxes. Object names are a
// base plus the side number, such as "SynMemo1". The controls are stored in the Seite; the
// window's own members are copied from it later by OberflaecheAufbauen, which is why the handlers
// read those members at the click and not here.
QWidget* TVergleichen1::BaueSeite(int nr) {
  Seite& s = seite(nr);
  const QString n = QString::number(nr);
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("GroupBox") + n);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->setSpacing(2);

  auto* kopf = new QWidget(box);
  kopf->setObjectName(QStringLiteral("PanelKopf") + n);
  auto* kl = new QHBoxLayout(kopf);
  kl->setContentsMargins(0, 0, 0, 0);
  auto name = [&](const char* basis) { return QByteArray(QByteArray(basis) + n.toLatin1()); };
  s.oeffnen = Knopf(kopf, name("BitBtnDOeffnen"), QStringLiteral("Öffnen"), QStringLiteral("Datei  zum Vergleich öffnen"));
  s.verzeichnis = Knopf(kopf, name("BitBtnVOeffnen"), QStringLiteral("Verz."), QStringLiteral("Verzeichnis zum Vergleich öffnen"));
  s.sichernAls = Knopf(kopf, name("BitBtnSichernAls"), QStringLiteral("Sp. als"), QStringLiteral("Datei speichern als"));
  s.sichern = Knopf(kopf, name("BitBtnSichern"), QStringLiteral("Sp."), QStringLiteral("Datei speichern"));
  s.neu = Knopf(kopf, name("BitBtnNeu"), QStringLiteral("Verw."), QStringLiteral("Geladene Datei/Daten verwerfen"));
  s.drucken = Knopf(kopf, name("BitBtnDrucken"), QStringLiteral("Druck"), QStringLiteral("Daten Drucken"));
  s.uebergeben = Knopf(kopf, name("BitBtnUeberg"), QStringLiteral("(F7)"),
                       nr == 1 ? QStringLiteral("Zeile/Block an rechte Seite übergeben")
                               : QStringLiteral("Zeile/Block an linke Seite übergeben"));
  auto* anfang = Knopf(kopf, name("BitBtnTextanfang"), QStringLiteral("|<"), QStringLiteral("Zum Textanfang"));
  auto* ende = Knopf(kopf, name("BitBtnTextende"), QStringLiteral(">|"), QStringLiteral("Zum Textende"));
  for (QWidget* w : {static_cast<QWidget*>(s.oeffnen), static_cast<QWidget*>(s.verzeichnis),
                     static_cast<QWidget*>(s.sichernAls), static_cast<QWidget*>(s.sichern), static_cast<QWidget*>(s.neu),
                     static_cast<QWidget*>(s.drucken), static_cast<QWidget*>(s.uebergeben),
                     static_cast<QWidget*>(anfang), static_cast<QWidget*>(ende)})
    kl->addWidget(w);
  kl->addStretch();
  lay->addWidget(kopf);

  s.pane = new TSynEdit(box);
  s.pane->setObjectName(QStringLiteral("SynMemo") + n);
  TSynGutter g = s.pane->Gutter();
  g.ShowLineNumbers = true;
  s.pane->SetGutter(g);
  // Added to the options the pane already has, which stay set.
  s.pane->SetOptions(s.pane->Options() | eoAltSetsColumnMode | eoAutoIndent | eoAutoSizeMaxScrollWidth |
                     eoDragDropEditing | eoDropFiles | eoGroupUndo | eoRightMouseMovesCursor | eoScrollPastEol |
                     eoShowScrollHint | eoSmartTabs);
  lay->addWidget(s.pane, 1);

  // The message panel takes what the pane leaves: half a 1024 px screen is less than the fixed widths.
  s.status = new TStatusBar({140, 80, 60, 0, 50}, box);
  s.status->setObjectName(QStringLiteral("StatusBarSynMemo") + n);
  lay->addWidget(s.status);

  auto* fuss = new QWidget(box);
  fuss->setObjectName(nr == 1 ? QStringLiteral("PanelFuss1") : QStringLiteral("Panel2"));
  auto* fl = new QHBoxLayout(fuss);
  fl->setContentsMargins(0, 0, 0, 0);
  s.highlighter = Auswahl(fuss, name("CComboBoxHighlighter"), QStringLiteral("Formatierung / Highlighter"));
  s.encoding = Auswahl(fuss, name("CComboBoxEncoding"),
                       QStringLiteral("Zeichenkodierung / Encoding (wird in der ausgewählten Kodierung gesichert!)"));
  s.format = Auswahl(fuss, name("CComboBoxFileFormat"),
                     QStringLiteral("Dateiformat / Zeilenende (wird im ausgewählten Format gesichert!)"));
  fl->addWidget(s.highlighter, 2);
  fl->addWidget(s.encoding, 2);
  fl->addWidget(s.format, 2);
  lay->addWidget(fuss);
  s.box = box;

  // nr is captured by value because the handler outlives this function. Handlers that capture s by
  // reference are valid too, since the Seite belongs to the window and does not move.
  connect(s.oeffnen, &QPushButton::clicked, this, [this, nr] {
    nr == 1 ? BitBtnDOeffnen1Click(BitBtnDOeffnen1) : BitBtnDOeffnen2Click(BitBtnDOeffnen2);
  });
  connect(s.verzeichnis, &QPushButton::clicked, this, [this, nr] {
    nr == 1 ? BitBtnVOeffnen1Click(BitBtnVOeffnen1) : BitBtnVOeffnen2Click(BitBtnVOeffnen2);
  });
  connect(s.sichernAls, &QPushButton::clicked, this, [this, nr] {
    nr == 1 ? BitBtnSichernAls1Click(BitBtnSichernAls1) : BitBtnSichernAls2Click(BitBtnSichernAls2);
  });
  // Saving and saving under a new name share one handler; the button passed as sender tells them
  // apart.
  connect(s.sichern, &QPushButton::clicked, this, [this, nr] {
    nr == 1 ? BitBtnSichernAls1Click(BitBtnSichern1) : BitBtnSichernAls2Click(BitBtnSichern2);
  });
  connect(s.neu, &QPushButton::clicked, this, [this, nr] { BitBtnNeu1Click(nr == 1 ? BitBtnNeu1 : BitBtnNeu2); });
  connect(s.drucken, &QPushButton::clicked, this, [this, nr] { nr == 1 ? BitBtnDrucken1Click() : BitBtnDrucken2Click(); });
  connect(s.uebergeben, &QPushButton::clicked, this, [this, nr] { nr == 1 ? BitBtnUeberg1Click() : BitBtnUeberg2Click(); });
  connect(anfang, &QPushButton::clicked, this, [&s] {
    s.pane->setFocus();
    s.pane->SetCaretXY({1, 1});
  });
  connect(ende, &QPushButton::clicked, this, [&s] {
    s.pane->setFocus();
    // The column comes first. An empty pane has no rows, so the row is raised to at least 1.
    s.pane->SetCaretXY({1, std::max(1, s.pane->Lines().Count())});
  });
  // activated comes from a choice of the user, not from setCurrentIndex, so filling the box in
  // code does not switch the highlighter.
  connect(s.highlighter, &QComboBox::activated, this, [this, &s](int) {
    if (SynEditDataModule1) s.pane->SetHighlighter(SynEditDataModule1->GetHighlighterFromFriendlyName(s.highlighter->currentText()));
  });
  // The text is the same, but the file would be written with other bytes, so the pane counts as
  // changed.
  connect(s.encoding, &QComboBox::activated, this, [&s](int) { s.pane->SetModified(true); });
  connect(s.format, &QComboBox::activated, this, [this, &s](int i) {
    s.pane->setFocus();
    // SetFileFormat acts on the module's current editor. Focusing a pane that already has the
    // focus sends no FocusIn, so the pane is entered explicitly.
    PaneBetreten(s.pane);
    if (SynEditDataModule1) SynEditDataModule1->SetFileFormat(i);
  });
  s.pane->OnChange = [this, &s] {
    SynMemoChange(s.pane);
    AktualisierungAnstossen();
  };
  s.pane->OnStatusChange = [this, &s] {
    // The pane with the focus leads. The other one also changes its status while being aligned and
    // must not steer back.
    if (s.pane->hasFocus()) SynchronAusrichten(s.pane);
    AktualisierungAnstossen();
  };
  for (QScrollBar* sb : {s.pane->verticalScrollBar(), s.pane->horizontalScrollBar()})
    connect(sb, &QScrollBar::valueChanged, this, [this, &s] {
      // Scrolling the partner moves its scroll bars as well; fSynchronLaeuft stops that echo from
      // starting another alignment.
      if (CheckBoxSynchronChecked && !fSynchronLaeuft) SynchronAusrichten(s.pane);
    });
  s.pane->installEventFilter(this);
  box->installEventFilter(this);
  return box;
}

// Creates the search row, the command row and the state row and connects their handlers. The
// handlers use LastSynMemo, so a command applies to the pane entered last.
QWidget* TVergleichen1::BaueWerkzeugLeiste() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  // Three rows: search and replace, the compare and view commands, then the
  // state with options, help and close; so the window fits a 1024 px screen.
  auto* zeilen = new QVBoxLayout(panel);
  zeilen->setContentsMargins(3, 2, 3, 2);
  zeilen->setSpacing(2);
  auto* suche = new QHBoxLayout;
  auto* lay = new QHBoxLayout;
  auto* stand = new QHBoxLayout;
  zeilen->addLayout(suche);
  zeilen->addLayout(lay);
  zeilen->addLayout(stand);
  CComboBoxSuchtext = new TCComboBox(panel);
  CComboBoxSuchtext->setObjectName(QStringLiteral("CComboBoxSuchtext"));
  // The two boxes share section and ID and differ in this path, which keeps search and replace
  // texts apart.
  CComboBoxSuchtext->SetMruPath(QStringLiteral("SuchTextMemo"));
  CComboBoxErsetztext = new TCComboBox(panel);
  CComboBoxErsetztext->setObjectName(QStringLiteral("CComboBoxErsetztext"));
  CComboBoxErsetztext->SetMruPath(QStringLiteral("ErsetzTextMemo"));
  for (TCComboBox* c : {CComboBoxSuchtext, CComboBoxErsetztext}) {
    // The history of entered texts, loaded whenever the box is entered.
    c->SetMruSection(QStringLiteral("SuchTexteDS"));
    c->SetMruID(QStringLiteral("SuchTextID"));
    c->SetMruLoadOnEnter(true);
    c->SetMaxHistory(25);
    c->SetAutoCompleteOptions(TAutoCompleteOptions{});
    // The combo box must not add entries on Return by itself; the history is handled by
    // TCComboBox.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(25);
    c->setMinimumWidth(120);
    // Return in the line edit starts a search or a replacement; eventFilter catches it there.
    c->lineEdit()->installEventFilter(this);
  }
  CComboBoxSuchtext->setToolTip(QStringLiteral("Suchen Text, Start auch mit Return, Strg+F"));
  CComboBoxSuchtext->lineEdit()->setPlaceholderText(QStringLiteral("Suchtext"));
  CComboBoxErsetztext->setToolTip(QStringLiteral("Ersetzen Text, Start auch mit Return, Strg+H"));
  CComboBoxErsetztext->lineEdit()->setPlaceholderText(QStringLiteral("Ersetztext"));
  auto werkzeug = [panel](const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hinweis);
    return b;
  };
  SpeedButtonSuchenVorw = werkzeug("SpeedButtonSuchenVorw", QStringLiteral(">"), QStringLiteral("Vorwärts suchen, F3"));
  SpeedButtonSuchenRueck = werkzeug("SpeedButtonSuchenRueck", QStringLiteral("<"), QStringLiteral("Rückwärts suchen, Umsch+F3"));
  SpeedButtonSuchenVorw->setCheckable(true);
  SpeedButtonSuchenRueck->setCheckable(true);
  // Of these two buttons one is down at any time, and it stands for the search direction. A click
  // has already switched it when FindDialog1Find runs, and F3 sets it before calling.
  SpeedButtonSuchenVorw->setAutoExclusive(true);
  SpeedButtonSuchenRueck->setAutoExclusive(true);
  SpeedButtonSuchenVorw->setChecked(true);
  SpeedButtonErsetzen = werkzeug("SpeedButtonErsetzen", QStringLiteral("Ersetzen"), QStringLiteral("Suchtext Ersetzen"));
  SpeedButton16 = werkzeug("SpeedButton16", QString(HexCodeZeichen),
                           QStringLiteral("Beginn für HEX Steuer/Sonderzeichen einfügen ( z.B. Suche nach  carriage return "
                                          "<CR> Dez=13 Hex=0D , Eingabe = Š0D )"));
  SpeedButton16->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  auto kasten = [panel, this](const char* name, const QString& text, const QString& hinweis, bool an) {
    auto* c = new QCheckBox(text, panel);
    c->setObjectName(QLatin1String(name));
    c->setToolTip(hinweis);
    c->setChecked(an);
    // clicked and not toggled: a box ticked by code does not call the handler.
    connect(c, &QCheckBox::clicked, this, [this, c] { SuchOptionenGeaendert(c); });
    return c;
  };
  CheckBoxSuchenGanzesWort = kasten("CheckBoxSuchenGanzesWort", QStringLiteral("Ganzes Wort"), QStringLiteral("Nur ganzes Wort suchen"), false);
  CheckBoxSuchenGrossKlein = kasten("CheckBoxSuchenGrossKlein", QStringLiteral("Groß-/Klein"), QStringLiteral("Groß-/Kleinschreibung beachten"), false);
  CheckBoxSuchenPlatzhalter = kasten("CheckBoxSuchenPlatzhalter", QStringLiteral("Platzhalter * ?"), QStringLiteral("Platzhalter * ?"), false);
  CheckBoxSuchenRegulaer = kasten("CheckBoxSuchenRegulaer", QStringLiteral("Reguläre Ausdr."), QStringLiteral("Reguläre Ausdrücke"), false);

  BitBtnNU = Knopf(panel, "BitBtnNU", QStringLiteral("NU (F5)"), QStringLiteral("Nächsten Unterschied anzeigen"));
  BitBtnVU = Knopf(panel, "BitBtnVU", QStringLiteral("VU (F6)"), QStringLiteral("Vorhergehenden Unterschied anzeigen"));
  BitBtnVergl = Knopf(panel, "BitBtnVergl", QStringLiteral("Vergl. (F2)"),
                      QStringLiteral("Aktuelle Dateien/Programme vergleichen (mit Shift  ohne  ZeileNichtVorhanden)"));
  CheckBoxSynchron = new QCheckBox(QStringLiteral("Synchron"), panel);
  CheckBoxSynchron->setObjectName(QStringLiteral("CheckBoxSynchron"));
  CheckBoxSynchron->setToolTip(QStringLiteral("Fenster Synchron scrollen"));
  CheckBoxSynchron->setChecked(true);
  BitBtnAbbruch = Knopf(panel, "BitBtnAbbruch", QStringLiteral("Abbruch"), QStringLiteral("Fenster schließen"));
  BitBtnHilfe = Knopf(panel, "BitBtnHilfe", QStringLiteral("Hilfe"), QStringLiteral("Hilfestellung zum Programm aufrufen"));
  BitBtnAnsichtU = Knopf(panel, "BitBtnAnsichtU", QStringLiteral("="), QStringLiteral("Fenster übereinander anordnen"));
  BitBtnAnsichtN = Knopf(panel, "BitBtnAnsichtN", QStringLiteral("||"), QStringLiteral("Fenster nebeneinander anordnen"));
  BitBtnAnsicht1 = Knopf(panel, "BitBtnAnsicht1", QStringLiteral("1"), QStringLiteral("Nur Fenster 1 anzeigen"));
  BitBtnAnsicht2 = Knopf(panel, "BitBtnAnsicht2", QStringLiteral("2"), QStringLiteral("Nur Fenster 2 anzeigen"));
  BitBtnVNeuL = Knopf(panel, "BitBtnVNeuL", QStringLiteral("Neu"),
                      QStringLiteral("Aktuell markierte Dateien/Programme im neuen Vergleichsfenster öffnen"));
  CheckBoxAutoVergl = new QCheckBox(QStringLiteral("Auto Vergl."), panel);
  CheckBoxAutoVergl->setObjectName(QStringLiteral("CheckBoxAutoVergl"));
  CheckBoxFensterPos = new QCheckBox(QStringLiteral("Fenster"), panel);
  CheckBoxFensterPos->setObjectName(QStringLiteral("CheckBoxFensterPos"));
  CheckBoxFensterPos->setToolTip(QStringLiteral("Fensterposition und Größe merken"));
  CheckBoxFensterPos->setChecked(true);
  BitBtnOptionen = Knopf(panel, "BitBtnOptionen", QStringLiteral("Optionen"), QStringLiteral("Aktuelle Einstellungen Sichern"));
  PanelVInfo = new QLabel(panel);
  PanelVInfo->setObjectName(QStringLiteral("PanelVInfo"));
  // Without this the label would not paint the palette colour that SetzeVergleichInfo sets as the
  // sign of the result.
  PanelVInfo->setAutoFillBackground(true);
  PanelVInfo->setMinimumWidth(160);
  PanelVInfo->setAlignment(Qt::AlignCenter);
  BitBtnZoomM = Knopf(panel, "BitBtnZoomM", QStringLiteral("A-"), QStringLiteral("Schrift verkleinern"));
  BitBtnZoomP = Knopf(panel, "BitBtnZoomP", QStringLiteral("A+"), QStringLiteral("Schrift vergrößern"));

  for (QWidget* w : std::initializer_list<QWidget*>{CComboBoxSuchtext, SpeedButtonSuchenVorw, SpeedButtonSuchenRueck,
                                                    SpeedButton16, CComboBoxErsetztext, SpeedButtonErsetzen,
                                                    CheckBoxSuchenGanzesWort, CheckBoxSuchenGrossKlein,
                                                    CheckBoxSuchenPlatzhalter, CheckBoxSuchenRegulaer})
    suche->addWidget(w);
  suche->setStretchFactor(CComboBoxSuchtext, 1);
  suche->setStretchFactor(CComboBoxErsetztext, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtnNU, BitBtnVU, BitBtnVergl, CheckBoxSynchron, BitBtnVNeuL,
                                                    CheckBoxAutoVergl, CheckBoxFensterPos, BitBtnAnsichtU, BitBtnAnsichtN,
                                                    BitBtnAnsicht1, BitBtnAnsicht2, BitBtnZoomM, BitBtnZoomP})
    lay->addWidget(w);
  lay->addStretch(1);
  // The view buttons carry a sign or two: as wide as that, not as a worded button.
  for (QPushButton* b : {BitBtnAnsichtU, BitBtnAnsichtN, BitBtnAnsicht1, BitBtnAnsicht2, BitBtnZoomM, BitBtnZoomP})
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 28);
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtnOptionen, PanelVInfo, BitBtnHilfe, BitBtnAbbruch})
    stand->addWidget(w);
  stand->setStretchFactor(PanelVInfo, 1);

  connect(BitBtnNU, &QPushButton::clicked, this, &TVergleichen1::BitBtnNUClick);
  connect(BitBtnVU, &QPushButton::clicked, this, &TVergleichen1::BitBtnVUClick);
  // The modifier keys are read from the keyboard at the click. With Shift the rows are compared
  // without inserting placeholder rows, as with Shift+F2.
  connect(BitBtnVergl, &QPushButton::clicked, this,
          [this] { VergleichenClick(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
  connect(BitBtnVNeuL, &QPushButton::clicked, this, &TVergleichen1::BitBtnVNeuLClick);
  connect(BitBtnZoomM, &QPushButton::clicked, this, &TVergleichen1::BitBtnZoomMClick);
  connect(BitBtnZoomP, &QPushButton::clicked, this, &TVergleichen1::BitBtnZoomPClick);
  // Goes through closeEvent, so the questions about unsaved changes are asked here too.
  connect(BitBtnAbbruch, &QPushButton::clicked, this, &QWidget::close);
  connect(BitBtnHilfe, &QPushButton::clicked, this, [this] {
    ZeigeHilfe(6850);
    if (LastSynMemo) LastSynMemo->setFocus();
  });
  connect(BitBtnAnsicht1, &QPushButton::clicked, this, [this] { BitBtnAnsichtClick(1); });
  connect(BitBtnAnsicht2, &QPushButton::clicked, this, [this] { BitBtnAnsichtClick(2); });
  connect(BitBtnAnsichtN, &QPushButton::clicked, this, [this] { BitBtnAnsichtClick(3); });
  connect(BitBtnAnsichtU, &QPushButton::clicked, this, [this] { BitBtnAnsichtClick(4); });
  connect(SpeedButtonSuchenVorw, &QToolButton::clicked, this, &TVergleichen1::FindDialog1Find);
  connect(SpeedButtonSuchenRueck, &QToolButton::clicked, this, &TVergleichen1::FindDialog1Find);
  connect(SpeedButtonErsetzen, &QToolButton::clicked, this, &TVergleichen1::ReplaceDialog1Replace);
  connect(SpeedButton16, &QToolButton::clicked, this, [this] {
    // A tool button takes no focus on a mouse click, so the replace box still has it if the user
    // was typing there. In every other case the character goes into the search box.
    QComboBox* c = CComboBoxErsetztext->lineEdit()->hasFocus() ? CComboBoxErsetztext : CComboBoxSuchtext;
    c->lineEdit()->insert(QString(HexCodeZeichen));
  });
  connect(CComboBoxSuchtext, &QComboBox::editTextChanged, this, [this](const QString& t) {
    if (!SynEditDataModule1) return;
    // Marker groups typed as hex digits become the real characters first; Š0D, for example,
    // highlights a carriage return. Both panes are updated with each keystroke.
    const QString text = HexCodeTextZuSteuerzeichen(t);
    for (TSynEdit* p : {SynMemo1, SynMemo2}) SynEditDataModule1->SetSearchTextHighlight(p, text);
  });
  connect(CheckBoxSynchron, &QCheckBox::clicked, this, [this](bool an) {
    // The box shows the wish, CheckBoxSynchronChecked whether scrolling is really coupled: that
    // needs text in both panes.
    CheckBoxSynchronChecked = an && SynMemo1->HatText() && SynMemo2->HatText();
    if (LastSynMemo) LastSynMemo->setFocus();
    if (an && LastSynMemo) SynchronAusrichten(LastSynMemo);
  });
  for (QCheckBox* c : {CheckBoxAutoVergl, CheckBoxFensterPos})
    connect(c, &QCheckBox::clicked, this, [this] {
      // A check box takes the focus when clicked; it is given back so that typing and the function
      // keys go on working in the pane.
      if (LastSynMemo) LastSynMemo->setFocus();
    });
  connect(BitBtnOptionen, &QPushButton::clicked, this, [this] {
    if (!SynEditDataModule1 || !LastSynMemo) return;
    LastSynMemo->setFocus();
    SynEditDataModule1->SynEdit = LastSynMemo;
    // The dialog gets both panes, the current one and its partner. The partner is removed again
    // afterwards; SetSynEditDataModuleSynMemo sets it when a pane is entered next.
    SynEditDataModule1->SynEditVergleich = anderer(LastSynMemo);
    SynEditDataModule1->SynEditOptionenDialog();
    SynEditDataModule1->SynEditVergleich = nullptr;
  });
  return panel;
}

// Assembles the window: splitter with both sides, tool panel, status bar. The controls kept in
// each Seite are then copied into the numbered members, so both ways lead to the same objects.
void TVergleichen1::OberflaecheAufbauen() {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  SplitterM = new QSplitter(Qt::Horizontal, this);
  SplitterM->setObjectName(QStringLiteral("SplitterM"));
  SplitterM->setHandleWidth(4);
  // Neither side can be dragged down to nothing; hiding one is left to the view buttons.
  SplitterM->setChildrenCollapsible(false);
  GroupBox1 = static_cast<QGroupBox*>(BaueSeite(1));
  GroupBox2 = static_cast<QGroupBox*>(BaueSeite(2));
  SynMemo1 = fSeite1->pane;
  SynMemo2 = fSeite2->pane;
  StatusBarSynMemo1 = fSeite1->status;
  StatusBarSynMemo2 = fSeite2->status;
  BitBtnDOeffnen1 = fSeite1->oeffnen;
  BitBtnDOeffnen2 = fSeite2->oeffnen;
  BitBtnVOeffnen1 = fSeite1->verzeichnis;
  BitBtnVOeffnen2 = fSeite2->verzeichnis;
  BitBtnSichernAls1 = fSeite1->sichernAls;
  BitBtnSichernAls2 = fSeite2->sichernAls;
  BitBtnSichern1 = fSeite1->sichern;
  BitBtnSichern2 = fSeite2->sichern;
  BitBtnNeu1 = fSeite1->neu;
  BitBtnNeu2 = fSeite2->neu;
  BitBtnDrucken1 = fSeite1->drucken;
  BitBtnDrucken2 = fSeite2->drucken;
  BitBtnUeberg1 = fSeite1->uebergeben;
  BitBtnUeberg2 = fSeite2->uebergeben;
  CComboBoxHighlighter1 = fSeite1->highlighter;
  CComboBoxHighlighter2 = fSeite2->highlighter;
  CComboBoxEncoding1 = fSeite1->encoding;
  CComboBoxEncoding2 = fSeite2->encoding;
  CComboBoxFileFormat1 = fSeite1->format;
  CComboBoxFileFormat2 = fSeite2->format;
  SplitterM->addWidget(GroupBox1);
  SplitterM->addWidget(GroupBox2);
  connect(SplitterM, &QSplitter::splitterMoved, this, [this] {
    const bool neben = SplitterM->orientation() == Qt::Horizontal;
    const int ganz = neben ? SplitterM->width() : SplitterM->height();
    const int teil = neben ? GroupBox1->width() : GroupBox1->height();
    // The left or upper share is kept as a percentage so that it survives a resize: 300 of 1000
    // pixels is 30, and at 1500 pixels FormResize gives that side 450.
    if (ganz > 0) fSplitterProzent = qRound(teil * 100.0 / ganz);
    SetzeGroupBoxCaption();
  });
  lay->addWidget(SplitterM, 1);
  lay->addWidget(BaueWerkzeugLeiste());
  StatusBar = new TStatusBar({500, 10, 0}, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  lay->addWidget(StatusBar);
  // Belongs to no layout: it floats above the panes while a run is on, and FormResize keeps it in
  // the middle.
  PanelEsc = new QLabel(QStringLiteral("Aktion - Abbruch mit ESC"), this);
  PanelEsc->setObjectName(QStringLiteral("PanelEsc"));
  PanelEsc->setAlignment(Qt::AlignCenter);
  PanelEsc->setAutoFillBackground(true);
  PanelEsc->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelEsc->resize(300, 40);
  PanelEsc->hide();
  // They start disabled. The function keys in eventFilter ask for the same enabled state, so F2,
  // F5 and F6 are blocked along with their buttons.
  for (QPushButton* b : {BitBtnDrucken1, BitBtnDrucken2, BitBtnSichern1, BitBtnSichern2, BitBtnNU, BitBtnVU,
                         BitBtnVergl, BitBtnVNeuL})
    b->setEnabled(false);

  // Help topics (F1 and the direct help): the window, the frames of the two
  // sides, what lies in them, the tool panel and in it the search and compare commands.
  setProperty("HelpContext", 6850);
  for (Seite* s : {fSeite1.get(), fSeite2.get()}) {
    s->box->setProperty("HelpContext", 6853);
    // Direct children only: a control deeper inside keeps no topic of its own from here, while the
    // frame itself has 6853.
    for (QWidget* w : s->box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setProperty("HelpContext", 6851);
  }
  if (QWidget* panel = findChild<QWidget*>(QStringLiteral("Panel1"))) panel->setProperty("HelpContext", 6854);
  for (QWidget* w : std::initializer_list<QWidget*>{CComboBoxSuchtext, CComboBoxErsetztext, SpeedButtonSuchenVorw,
                                                    SpeedButtonSuchenRueck, SpeedButtonErsetzen, SpeedButton16,
                                                    CheckBoxSuchenGanzesWort, CheckBoxSuchenGrossKlein,
                                                    CheckBoxSuchenPlatzhalter, CheckBoxSuchenRegulaer, BitBtnNU,
                                                    BitBtnVU, BitBtnVergl, BitBtnVNeuL})
    w->setProperty("HelpContext", 6852);
}

// --- settings, placement and layout --------------------------------------------------------

void TVergleichen1::SetUserIni(TMemIniFile* ini) {
  // Null merely detaches the window from the settings; its current state stays.
  fUserIni = ini;
  if (!ini) return;
  // 3 is side by side, 4 one above the other. Views 1 and 2 with a single pane are not stored:
  // closeEvent writes true for them, so the next window opens side by side.
  FensterAnordnen = ini->ReadBool(kAbschnitt, QStringLiteral("Nebeneinander"), true) ? 3 : 4;
  CheckBoxAutoVergl->setChecked(ini->ReadBool(kAbschnitt, QStringLiteral("AutoVergleich"), false));
  CheckBoxSynchron->setChecked(ini->ReadBool(kAbschnitt, QStringLiteral("Synchron"), true));
  CheckBoxSynchronChecked = CheckBoxSynchron->isChecked();
  // Taken from the program-wide flag, not from the settings read here.
  CheckBoxFensterPos->setChecked(FensterPosMerken);
  FormResize();
}

void TVergleichen1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A spontaneous show comes from the window system, for instance after being minimised. The place
  // must not be set again then, or the window would jump back.
  if (e->spontaneous()) return;
  if (fUserIni) {
    const QRect m = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    TVergleichFensterPlatz p = GespeicherterVergleichPlatz(*fUserIni, kAbschnitt, m);
    // A reference into p, so the corrections below reach SetzeVergleichPlatz.
    QRect& r = p.Platz;
    // At least 50 pixels must lie on the desktop, otherwise the window moves to the screen's edge.
    // With the desktop starting at 0, top = -700 and height = 720 give -30, which is below 0, so
    // the top is reset.
    if (r.top() + r.height() - 50 < DesktopOben() || r.top() > DesktopUnten() - 50) r.moveTop(m.top());
    if (r.left() + r.width() - 50 < DesktopLinks() || r.left() > DesktopRechts() - 50) r.moveLeft(m.left());
    SetzeVergleichPlatz(*this, p, m);
  }
  FormResize();
  if (LastSynMemo) LastSynMemo->setFocus();
  AktualisierungAnstossen();
}

void TVergleichen1::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !SynEditDataModule1) return;
  // Each window keeps its own automatic-highlighter switch although the module is shared.
  if (isActiveWindow()) {
    // The module is shared, so the window that becomes active sets its options file, its switch
    // and its panes anew; the one that loses activation saves its switch below.
    SynEditDataModule1->SynEditInifileName = ProgPfad() + QStringLiteral("ArdovinVergleich.INI");
    SynEditDataModule1->SynEditFormatierungAuto = SynEditFormatierungAutoSave;
    SetSynEditDataModuleSynMemo();
  } else {
    SynEditFormatierungAutoSave = SynEditDataModule1->SynEditFormatierungAuto;
  }
}

void TVergleichen1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

// Applies FensterAnordnen: 1 shows the left side alone, 2 the right one alone, 3 both side by
// side, 4 both one above the other. It runs after resizing, showing, a change of view and loading
// of the settings.
void TVergleichen1::FormResize() {
  PanelEsc->move((width() - PanelEsc->width()) / 2, (height() - PanelEsc->height()) / 2);
  GroupBox1->setVisible(FensterAnordnen != 2);
  GroupBox2->setVisible(FensterAnordnen != 1);
  if (FensterAnordnen >= 3) {
    const Qt::Orientation o = FensterAnordnen == 3 ? Qt::Horizontal : Qt::Vertical;
    if (SplitterM->orientation() != o) {
      SplitterM->setOrientation(o);
      // A share of the width says nothing about the height, so turning the splitter starts again
      // with equal halves.
      fSplitterProzent = -1;
    }
    const int ganz = o == Qt::Horizontal ? SplitterM->width() : SplitterM->height();
    // 4 is the width of the splitter handle. Without a stored share, 1004 pixels give (1004 - 4) /
    // 2 = 500 for the first side and 500 for the second.
    const int erste = fSplitterProzent >= 0 ? qRound(ganz * fSplitterProzent / 100.0) : (ganz - 4) / 2;
    SplitterM->setSizes({erste, std::max(0, ganz - 4 - erste)});
  }
  SetzeGroupBoxCaption();
}

void TVergleichen1::BitBtnAnsichtClick(int Anordnung) {
  FensterAnordnen = Anordnung;
  FormResize();
  // A single view puts the focus into the visible pane, since LastSynMemo may be the hidden one.
  // With both visible the last pane keeps it.
  TSynEdit* ziel = Anordnung == 1 ? SynMemo1 : Anordnung == 2 ? SynMemo2 : LastSynMemo.data();
  if (ziel) ziel->setFocus();
}

// Sets both titles from path and suffix. It runs again whenever the width of a side changes, from
// FormResize and from the splitter.
void TVergleichen1::SetzeGroupBoxCaption() {
  for (int nr : {1, 2}) {
    Seite& s = seite(nr);
    const QString& ex = nr == 1 ? GroupBox1CaptionEx : GroupBox2CaptionEx;
    const QString& pfad = nr == 1 ? GroupBox1Caption : GroupBox2Caption;
    SetzePfadTitel(s.box, QStringLiteral(" "), pfad, ex + QLatin1Char(' '));
  }
}

// --- closing --------------------------------------------------------------------------------

QPushButton* VergleichKnopf(QWidget* eltern, const QByteArray& name, const QString& text, const QString& hinweis) {
  auto* b = neu<QPushButton>(name.constData(), text, eltern);
  b->setToolTip(hinweis);
  // A crowded row may narrow a button to its text, never below it.
  QString ohneKuerzel = text;
  // The ampersand marks the shortcut letter and is not drawn, so it is not measured: "&Neu" counts
  // as "Neu". The 16 pixels are room beside the text.
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(ohneKuerzel.remove(u'&')) + 16);
  return b;
}

// Returns true when the changes may be lost. The button labels do not follow the codes: Ja reads
// "Abbrechen" and Nein reads "Verwerfen", so Nein is the answer that lets the caller go on.
bool AenderungenVerwerfenFrage(const QString& DateiName) {
  bool merken = false;
  const int r = MeldungMitMerken(
      QStringLiteral("Die Datei \"") + QFileInfo(DateiName).fileName() +
          QStringLiteral("\" wurde verändert!\r\rWenn Sie jetzt nicht abbrechen, gehen diese Änderungen verloren!"),
      dlg::Typ::Warnung, dlg::Ja | dlg::Nein, 0, dlg::Ja, {QStringLiteral("Abbrechen"), QStringLiteral("Verwerfen")},
      merken, {}, {}, nullptr, dlg::Ja);  // Esc and close keep the changes
  return r == dlg::Nein;  // "Verwerfen"
}

bool TVergleichen1::SchliessenFrage(int nr) {
  Seite& s = seite(nr);
  // True means the side may be closed. The question appears only if a file is loaded and the pane
  // was changed, because the conditions before it end the evaluation.
  return s.geladen.isEmpty() || !s.pane->Modified() || AenderungenVerwerfenFrage(s.geladen);
}

// A running compare refuses without asking. If the user keeps the changes of side 1, side 2 is not
// asked about any more.
bool TVergleichen1::FormCloseQuery() { return !fLaeuft && SchliessenFrage(1) && SchliessenFrage(2); }

void TVergleichen1::SchliessenBeimBeenden() {
  fOhneFrage = true;
  // A running compare makes closeEvent refuse even here. The window then lets go of the settings,
  // so that a later close does not write to a freed object.
  if (!close()) fUserIni = nullptr;  // the object is freed next
}

void TVergleichen1::closeEvent(QCloseEvent* e) {
  // fOhneFrage skips the questions but not the check for a running compare, which still uses the
  // panes and must return first.
  if (fLaeuft || (!fOhneFrage && !FormCloseQuery())) {
    e->ignore();
    return;
  }
  if (SynEditDataModule1) {
    // The shared module must not keep pointers to panes that are deleted after closing.
    SynEditDataModule1->SynEdit = nullptr;
    SynEditDataModule1->SynEditVergleich = nullptr;
  }
  if (fUserIni) {
    fUserIni->WriteBool(kAbschnitt, QStringLiteral("Nebeneinander"), FensterAnordnen != 4);
    fUserIni->WriteBool(kAbschnitt, QStringLiteral("AutoVergleich"), CheckBoxAutoVergl->isChecked());
    fUserIni->WriteBool(kAbschnitt, QStringLiteral("Synchron"), CheckBoxSynchron->isChecked());
    fUserIni->WriteBool(kAbschnitt, QStringLiteral("PosUndGroeseMerken"), CheckBoxFensterPos->isChecked());
    if (CheckBoxFensterPos->isChecked()) {
      // For a maximised window the size it returns to is stored, not the size of the screen.
      const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
      // Position and size are those of the inner rectangle, without the frame, which is what
      // setGeometry expects when they are read back.
      fUserIni->WriteInteger(kAbschnitt, QStringLiteral("Top"), r.top());
      fUserIni->WriteInteger(kAbschnitt, QStringLiteral("Left"), r.left());
      fUserIni->WriteInteger(kAbschnitt, QStringLiteral("Width"), r.width());
      fUserIni->WriteInteger(kAbschnitt, QStringLiteral("Height"), r.height());
      // A minimised window leaves the stored state as it was, so the next window does not open
      // minimised.
      if (isMaximized()) fUserIni->WriteString(kAbschnitt, QStringLiteral("WindowState"), QStringLiteral("wsMaximized"));
      else if (!isMinimized()) fUserIni->WriteString(kAbschnitt, QStringLiteral("WindowState"), QStringLiteral("wsNormal"));
    }
    fUserIni->UpdateFile();  // a failed write costs only the window settings
    // A further close event then finds no settings and writes nothing.
    fUserIni = nullptr;
  }
  FensterPosMerken = CheckBoxFensterPos->isChecked();
  e->accept();
}

// --- focus, data module, keys ------------------------------------------------------------

void TVergleichen1::SetSynEditDataModuleSynMemo() {
  // The pane entered last becomes the module's editor and the other its compare partner. Before
  // the first pane is known, or without a module, nothing happens.
  if (!SynEditDataModule1 || !LastSynMemo) return;
  SynEditDataModule1->SynEdit = LastSynMemo;
  SynEditDataModule1->SynEditVergleich = anderer(LastSynMemo);
}

// Has to run at every change of pane: search, options and file format reach their pane through
// LastSynMemo or the data module.
void TVergleichen1::PaneBetreten(TSynEdit* pane) {
  LastSynMemo = pane;
  SetSynEditDataModuleSynMemo();
}

TStatusBar* TVergleichen1::GetAktStatusBar() const {
  return LastSynMemo == SynMemo2 ? StatusBarSynMemo2 : StatusBarSynMemo1;
}

// Installed on the application as well as on single controls, so it sees the events of all
// windows. Returning true uses up the key; everything not handled goes on to its control.
bool TVergleichen1::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (o == SynMemo1 || o == SynMemo2) PaneBetreten(static_cast<TSynEdit*>(o));
  } else if (e->type() == QEvent::MouseButtonPress && (o == GroupBox1 || o == GroupBox2)) {
    (o == GroupBox1 ? SynMemo1 : SynMemo2)->setFocus();
  } else if (e->type() == QEvent::KeyPress && isActiveWindow()) {
    // The window sees keys before its controls.
    auto* k = static_cast<QKeyEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    // Leaves out keys meant for dialogs and other windows.
    if (w && w->window() == this) {
      const bool returnInBox = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                               (o == CComboBoxSuchtext->lineEdit() || o == CComboBoxErsetztext->lineEdit());
      if (returnInBox) {
        o == CComboBoxSuchtext->lineEdit() ? FindDialog1Find() : ReplaceDialog1Replace();
        return true;
      }
      // Other modifiers, such as the one for the number pad, are dropped so that they do not spoil
      // the comparisons below.
      const Qt::KeyboardModifiers mod = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
      QWidget* aktiv = QApplication::focusWidget();
      switch (k->key()) {
      case Qt::Key_F2:
        // While the button is disabled the key is not used up and goes to the control as usual.
        if ((mod == Qt::NoModifier || mod == Qt::ShiftModifier) && BitBtnVergl->isEnabled()) {
          VergleichenClick(mod == Qt::ShiftModifier);
          return true;
        }
        break;
      case Qt::Key_F5:
        if (mod == Qt::NoModifier && BitBtnNU->isEnabled()) {
          BitBtnNUClick();
          return true;
        }
        break;
      case Qt::Key_F6:
        if (mod == Qt::NoModifier && BitBtnVU->isEnabled()) {
          BitBtnVUClick();
          return true;
        }
        break;
      case Qt::Key_F7:
        // The direction follows the focus: the left pane hands its row or block to the right, the
        // right pane to the left. With the focus elsewhere F7 does nothing here.
        if (mod == Qt::NoModifier && aktiv == SynMemo1 && BitBtnUeberg1->isEnabled()) {
          BitBtnUeberg1Click();
          return true;
        }
        if (mod == Qt::NoModifier && aktiv == SynMemo2 && BitBtnUeberg2->isEnabled()) {
          BitBtnUeberg2Click();
          return true;
        }
        break;
      case Qt::Key_F:
      case Qt::Key_H:
        // These apply in the pane only; in the search boxes the keys keep their usual meaning.
        if (mod == Qt::ControlModifier && aktiv && aktiv == LastSynMemo) {
          k->key() == Qt::Key_F ? SuchenTextDialogClick() : ErsetzenTextDialogClick();
          return true;
        }
        break;
      case Qt::Key_F3:
        // F3 works from the pane and from both text boxes. Shift chooses backwards by pressing the
        // matching direction button first, because the search takes its direction from there.
        if (!(mod & Qt::ControlModifier) &&
            (aktiv == LastSynMemo || aktiv == CComboBoxSuchtext->lineEdit() || aktiv == CComboBoxErsetztext->lineEdit())) {
          (mod & Qt::ShiftModifier ? SpeedButtonSuchenRueck : SpeedButtonSuchenVorw)->setChecked(true);
          // Without a search text F3 leads the user into the search box instead of searching.
          if (!CComboBoxSuchtext->currentText().isEmpty()) FindDialog1Find();
          else CComboBoxSuchtext->setFocus();
          return true;
        }
        break;
      default: break;
      }
    }
  }
  return QWidget::eventFilter(o, e);
}

void TVergleichen1::keyPressEvent(QKeyEvent* e) { QWidget::keyPressEvent(e); }

void TVergleichen1::FehlerMelden(const QString& wo, const QString& was) const {
  if (FOnFehlerProdoEvent) FOnFehlerProdoEvent(wo, was);
}

// --- the compare run ------------------------------------------------------------------------

void TVergleichen1::SetzeVergleichInfo(int Typ, int Count) {
  // Guards the colour table below, which is indexed with Typ - 1. A type out of range leaves the
  // display as it is.
  if (Typ < InfoNochKeinVergleich || Typ > InfoUngleich) return;
  StatusBar->SetPanelText(2, VergleichInfoText(Typ, Count));
  PanelVInfo->setText(VergleichInfoPanelText(Typ));
  static const QColor farben[] = {QColor(153, 180, 209), QColor(255, 128, 0), Qt::red, Qt::red, QColor(0, 128, 0),
                                  Qt::yellow};
  QPalette p = PanelVInfo->palette();
  p.setColor(QPalette::Window, farben[Typ - 1]);
  PanelVInfo->setPalette(p);
  // For these states there are no results per side, so the texts of an earlier compare are removed
  // from both status bars.
  if (Typ <= InfoFehler) {
    StatusBarSynMemo1->SetPanelText(4, QString());
    StatusBarSynMemo2->SetPanelText(4, QString());
  }
}

void TVergleichen1::LoescheVergleichsDarstellung(TSynEdit* pane) {
  // Placeholder rows are taken out only while a compare is marked as shown. VergleichenClick
  // removes them itself and clears Verglichen first, so they are not searched for twice.
  if (Verglichen) PlatzhalterZeilenEntfernen(*pane);
  TSynEditStringList& l = pane->Lines();
  // Spares a walk over all rows when nothing is coloured.
  if (l.HatSpecials()) {
    l.BeginUpdate();
    for (int i = 0; i < l.Count(); ++i)
      if (l.GetSpecial(i)) l.PutSpecial(i, nullptr);
    l.EndUpdate();
  }
  for (int art = 1; art <= 4; ++art) pane->markerDeleteAll(kErsteMarke + art - 1);
}

// Zeile counts from 1 here, while the editor's markers count from 0. Art 0 together with
// ZeileLoeschen just removes the marks of the row.
void TVergleichen1::SetzeZeilenMarke(TSynEdit* SynMemo, int Zeile, int Art, bool ZeileLoeschen) {
  if (!SynMemo || Zeile < 1) return;
  if (ZeileLoeschen)
    for (int art = 1; art <= 4; ++art) SynMemo->markerDelete(Zeile - 1, kErsteMarke + art - 1);
  if (Art >= 1 && Art <= 4) SynMemo->markerAdd(Zeile - 1, kErsteMarke + Art - 1);
}

// Zeile counts from 0, unlike in SetzeZeilenMarke. Marker 22 alone gives 4 after the shift, which
// is bit 2 and so kind 3. If a row carries several kinds, the lowest is returned; 0 means none.
int TVergleichen1::ZeilenMarke(TSynEdit* SynMemo, int Zeile) const {
  const unsigned m = SynMemo->markersAtLine(Zeile) >> kErsteMarke;
  for (int art = 1; art <= 4; ++art)
    if (m & (1u << (art - 1))) return art;
  return 0;
}

// Adds one coloured range to the row, counted from 0. Several calls for a row add up, until
// LoescheHindergrundFarbeZeile or LoescheVergleichsDarstellung clears them.
void TVergleichen1::SetzeHindergrundFarbeZeichen(int Zeile, int AbZeichen, int BisZeichen, TSynEdit* SynMemo) {
  SynMemo->Lines().AddSpecialDraw(Zeile, {AbZeichen, BisZeichen, kDifferenzFarbe, SynMemo->FontColor()});
}

void TVergleichen1::LoescheHindergrundFarbeZeile(int Zeile, TSynEdit* SynMemo) {
  if (SynMemo->Lines().GetSpecial(Zeile)) SynMemo->Lines().PutSpecial(Zeile, nullptr);
}

void TVergleichen1::VergleichenClick(bool nurZeilen) {
  // A start from the event processing of a running compare does nothing.
  if (fLaeuft) return;
  // Set before the first processEvents, which could deliver another F2 or a close request.
  fLaeuft = true;
  TSynEdit* letzter = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  letzter->setFocus();
  SetzeVergleichInfo(InfoInArbeit, 0);
  setToolTip(QStringLiteral("Vergleichen, Abbruch mit Esc"));
  PanelEsc->setText(QStringLiteral("Vergleichen - Abbruch mit Esc"));
  PanelEsc->raise();
  PanelEsc->show();
  QCoreApplication::processEvents();
  SetzeSanduhr(true);
  // These stay at the start of the text for a first compare. When a shown compare is repeated, the
  // view of the last pane is remembered, because the rows are rebuilt below.
  int oben = 0, caretZeile = 1, caretSpalte = 1, links = 0;
  if (Verglichen) {
    oben = letzter->firstVisibleLine();
    links = int(letzter->SendScintilla(QsciScintilla::SCI_GETXOFFSET));
    caretZeile = letzter->CaretY();
    caretSpalte = letzter->CaretX();
  }
  VergleichsFortschritt fortschritt(PanelEsc);
  // Progress and stop hooks both use the local fortschritt object, so they are valid during this
  // call only and are cleared after the run.
  fVergleich.Fortschritt = fortschritt.Meldung();
  // Esc, tapped or held, in the steps after the search asks first; a "Nein"
  // lets the run go on as if the key had not been pressed.
  fVergleich.Abbruch = [&fortschritt] {
    if (!fortschritt.EscGedrueckt()) return false;
    if (EscAbbruchBestaetigt(QStringLiteral("Daten Vergleichen"))) return true;
    fortschritt.Weiter();
    return false;
  };
  bool ohneErgebnis = false;
  try {
    // After a compare the placeholder rows are no rows of the files.
    // The line hashes come with the rows, made from the panes' bytes.
    const bool mitHashes = !VerzeichnisGeladen && !nurZeilen;
    // Verglichen tells the sources whether the panes hold placeholder rows that have to be
    // skipped.
    PaneZeilenQuelle z1(*SynMemo1, Verglichen), z2(*SynMemo2, Verglichen);
    PaneZeilenQuelle::TexteUndHashes(z1, z2);
    // Kept in locals because the run receives pointers to them. With folders or a compare of the
    // rows alone no hashes are passed.
    const THashListe h1 = z1.Hashes(), h2 = z2.Hashes();
    fVergleich.VerzeichnisGeladen = VerzeichnisGeladen;
    const DateiVergleichErgebnis e = fVergleich.Vergleichen(z1.Texte(), z2.Texte(), nurZeilen, mitHashes ? &h1 : nullptr,
                                                            mitHashes ? &h2 : nullptr);
    if (!e.abgewiesen && (z1.Veraltet() || z2.Veraltet())) {
      // A pane edited while the run let events through: the result fits it
      // no more. The panes stay as they were, with or without a compare.
      SetzeVergleichInfo(InfoAbgebrochen, 0);
      // With no earlier compare this reports none; with one, the old display is still in place and
      // Verglichen stays true at the end.
      ohneErgebnis = !Verglichen;
    } else if (!e.abgewiesen) {
      // A stop is told at once; the panes then keep their rows only, and no
      // later upkeep may even their lengths out.
      auto stoppMelden = [&] {
        // Used both for a stop during the search and for one while the result goes in. Hiding the
        // panel and repainting comes before the clean-up, so the user sees the stop at once.
        SetzeVergleichInfo(InfoAbgebrochen, 0);
        PanelEsc->hide();
        fortschritt.Verbergen();
        repaint();
        ohneErgebnis = true;
      };
      if (e.abgebrochen) stoppMelden();  // in the search or the steps after it
      // The old placeholder rows go before the new ones come in at their rows.
      const bool altePlatzhalter = Verglichen;
      // Cleared before the clean-up, otherwise LoescheVergleichsDarstellung would remove the
      // placeholder rows a second time.
      Verglichen = false;
      for (TSynEdit* p : {SynMemo1, SynMemo2}) {
        if (altePlatzhalter) PlatzhalterZeilenEntfernen(*p);
        LoescheVergleichsDarstellung(p);
        fortschritt.Melde(VergleichsAbschnitt::Anzeigen, 0, 1);
      }
      if (!e.abgebrochen && !ErgebnisAnzeigen(e, fortschritt)) {
        // Stopped while the result went in.
        stoppMelden();
        for (TSynEdit* p : {SynMemo1, SynMemo2}) {
          PlatzhalterZeilenEntfernen(*p);
          LoescheVergleichsDarstellung(p);
        }
      }
    }
  } catch (const std::exception& ex) {
    // The error is reported through the hook and not passed on, so the clean-up below runs after a
    // failure as well.
    FehlerMelden(QStringLiteral("Fehler Datei-Vergleich"),
                 QStringLiteral("Fehler beim Datei-Vergleich! ") + QString::fromLocal8Bit(ex.what()));
    SetzeVergleichInfo(InfoAbgebrochen, 0);
  }
  // Both functions refer to fortschritt on this stack frame and must not be left behind.
  fVergleich.Fortschritt = nullptr;
  fVergleich.Abbruch = nullptr;
  SetzeSanduhr(false);
  for (TSynEdit* p : {SynMemo1, SynMemo2}) {
    // The panes may be shorter than before: caret row 120 in a pane of 80 rows becomes 80, and an
    // empty pane gets row 1.
    p->SetCaretXY({caretSpalte, std::min(caretZeile, std::max(1, p->Lines().Count()))});
    // After the caret, because setting the caret scrolls it into view and would undo the restored
    // position.
    p->setFirstVisibleLine(oben);
    p->SendScintilla(QsciScintilla::SCI_SETXOFFSET, links);
  }
  Verglichen = !ohneErgebnis;
  Uebergeben = !ohneErgebnis;
  setToolTip(QString());
  PanelEsc->hide();
  // From here on a new run and closing are possible again.
  fLaeuft = false;
  AktualisierungAnstossen();
}

// Puts the result into both panes and returns false when Esc stopped it. What was put in until
// then stays, and VergleichenClick removes it. The placeholders must come first, since the rows of
// marks and colours are counted with them.
bool TVergleichen1::ErgebnisAnzeigen(const DateiVergleichErgebnis& e, VergleichsFortschritt& fortschritt) {
  // Large results take seconds to go in: the bar goes on, and Esc, held or
  // tapped, stops it after any piece as it stops the search.
  constexpr int kStueck = VergleichsFortschritt::kAnzeigeStueck;
  // Every placeholder, mark and coloured range counts as one step. The sum is made in 64 bits from
  // the first term on.
  const qint64 gesamt = qint64(e.platzhalter1.size()) + e.platzhalter2.size() + e.marken1.size() + e.marken2.size() +
                        e.farben1.size() + e.farben2.size();
  qint64 erledigt = 0;
  auto weiter = [&](qint64 dazu) {
    erledigt += dazu;
    return fortschritt.Anzeigen(erledigt, gesamt);
  };
  // The panes show the rows the run was given; only the new placeholders go in.
  for (auto [p, zeilen, platzhalter] : {std::tuple{SynMemo1, &e.zeilen1, &e.platzhalter1},
                                        std::tuple{SynMemo2, &e.zeilen2, &e.platzhalter2}}) {
    // The insertion reports progress for its own pane only; the steps done before are added so
    // that the bar does not jump back for the second pane.
    const qint64 vorher = erledigt;
    PlatzhalterZeilenEinfuegen(*p, *platzhalter, [&](qint64 drin, qint64) {
      fortschritt.Melde(VergleichsAbschnitt::Anzeigen, vorher + drin, gesamt);
    });
    erledigt = vorher + platzhalter->size();
    // If the row count does not match the result, marks and colours would land on wrong rows. The
    // whole text is then set from the result, and its placeholder rows are flagged again.
    if (p->Lines().Count() != zeilen->size()) {
      PaneZeilenSetzen(*p, *zeilen);
      for (int z : *platzhalter) SetzePlatzhalterZustand(*p, z, true);
    }
    // Adds no steps; it gives Esc a chance between the panes.
    if (!weiter(0)) return false;
  }
  for (TSynEdit* p : {SynMemo1, SynMemo2}) {
    const auto& marken = p == SynMemo1 ? e.marken1 : e.marken2;
    const auto& farben = p == SynMemo1 ? e.farben1 : e.farben2;
    for (qsizetype i = 0; i < marken.size(); ++i) {
      // The result counts rows from 0, SetzeZeilenMarke from 1.
      SetzeZeilenMarke(p, marken[i].zeile + 1, marken[i].art, false);
      if ((i + 1) % kStueck == 0 && !weiter(kStueck)) return false;
    }
    // Adds the remainder after the last full piece: with pieces of 1000, for example, 2500 marks
    // report 1000 twice and then 500.
    if (!weiter(marken.size() % kStueck)) return false;
    TSynEditStringList& l = p->Lines();
    // Each way out of the loop needs the matching EndUpdate, the early return after a stop
    // included.
    l.BeginUpdate();
    for (qsizetype i = 0; i < farben.size(); ++i) {
      const FarbBereich& f = farben[i];
      // A range beyond the last row of the pane is skipped.
      if (f.zeile < l.Count()) SetzeHindergrundFarbeZeichen(f.zeile, f.ab, f.bis, p);
      if ((i + 1) % kStueck == 0 && !weiter(kStueck)) {
        l.EndUpdate();
        return false;
      }
    }
    l.EndUpdate();
    if (!weiter(farben.size() % kStueck)) return false;
  }
  // Comes after all rows, so a stopped run never shows a finished result.
  SetzeVergleichInfo(e.infoTyp, e.infoAnzahl);
  if (e.infoTyp == InfoUngleich) {
    StatusBarSynMemo1->SetPanelText(4, e.panel1);
    StatusBarSynMemo2->SetPanelText(4, e.panel2);
  }
  if (e.identisch) {
    // Equal rows do not mean equal files: a different encoding or line end chosen for the two
    // sides is passed on here so that it can be pointed out.
    const QStringList hinweise = GleichheitsHinweise(
        VergleichKodZeilGemeldet, VerzeichnisGeladen, GeladenerDateiName1, GeladenerDateiName2,
        CComboBoxEncoding1->currentIndex() != CComboBoxEncoding2->currentIndex(),
        CComboBoxFileFormat1->currentIndex() != CComboBoxFileFormat2->currentIndex());
    for (const QString& h : hinweise) MessageDlg(h, dlg::Typ::Warnung, dlg::OK);
  }
  return true;
}
