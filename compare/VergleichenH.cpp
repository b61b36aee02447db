/*
 * Shows two texts in one window, each beside a narrow pane of row numbers, and marks where they
 * differ. The constructor builds both sides, SetProgIni loads the settings, and the first show
 * puts the window at its stored place. A compare aligns the sides with placeholder rows, numbers
 * them and stores difference ranges per row. Colours are not painted then: a new pass number makes
 * rows stale, and VorDekoration colours them as they come into view. RichEdWndProcAktive holds
 * back scroll mirroring while code moves the panes, and Verglichen tells the next run that the
 * panes hold placeholder rows.
 */
#include "compare/VergleichenH.h"

#include "common/FensterPlatz.h"
#include "compare/VergleichFensterPlatz.h"
#include "compare/Vergleichen.h"
#include "compare/VergleichenHSeite.h"
#include "compare/VergleichsPane.h"
#include "compare/VergleichsFortschritt.h"
#include "common/Mil_VAR.h"
#include "editor/HurcoBaum.h"
#include "editor/SteuerZeichen.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// showEvent looks for the window's place under the same section that closeEvent writes to, so both
// must keep using this one name.
const QString kAbschnittH = QStringLiteral("Einstellungen-VergleichFensterH");
// Adding 16 leaves the low four bits free for flags. With a generation of 48, a state of 49 is a
// split row already coloured in that pass, and masking with ~15 gives back 48.
constexpr int kGenerationSchritt = 16;  // line state: bit 0 split row, bit 1 single-line rule, the rest the pass

TColor AlsTColor(TFarbe f) { return TColor(f); }

QPushButton* HKnopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis) {
  return VergleichKnopf(eltern, QByteArray(name), text, hinweis);
}

// A pane gets a document that keeps no style byte beside each text byte: its
// colours are indicators, and a large program would take twice its size, all
// of it zeroed when the text comes. What a document keeps of its own goes over.
void OhneStilSpeicher(TSynEdit& p) {
  using S = QsciScintillaBase;
  // Setters and getters are paired by index: what lesen[i] reads goes back through eigen[i]. An
  // entry added to one list needs its partner at the same place in the other.
  const unsigned int eigen[] = {S::SCI_SETCODEPAGE, S::SCI_SETEOLMODE,      S::SCI_SETTABWIDTH,
                                S::SCI_SETINDENT,   S::SCI_SETUSETABS,      S::SCI_SETTABINDENTS,
                                S::SCI_SETBACKSPACEUNINDENTS, S::SCI_SETREADONLY};
  const unsigned int lesen[] = {S::SCI_GETCODEPAGE, S::SCI_GETEOLMODE,      S::SCI_GETTABWIDTH,
                                S::SCI_GETINDENT,   S::SCI_GETUSETABS,      S::SCI_GETTABINDENTS,
                                S::SCI_GETBACKSPACEUNINDENTS, S::SCI_GETREADONLY};
  long wert[std::size(lesen)];
  // Read before the swap, because afterwards the getters would answer for the new document with
  // its default values.
  for (size_t i = 0; i < std::size(lesen); ++i) wert[i] = p.SendScintilla(lesen[i]);
  const long doc = p.SendScintilla(S::SCI_CREATEDOCUMENT, 0UL, long(S::SC_DOCUMENTOPTION_STYLES_NONE));
  // The control holds the new document and lets the first one go.
  p.SendScintilla(S::SCI_SETDOCPOINTER, 0UL, doc);
  // SCI_CREATEDOCUMENT hands its caller one reference and SCI_SETDOCPOINTER takes another for the
  // control. Giving up the first here leaves the control as sole holder, so the document goes when
  // the pane goes.
  p.SendScintilla(S::SCI_RELEASEDOCUMENT, 0UL, doc);
  for (size_t i = 0; i < std::size(eigen); ++i) p.SendScintilla(eigen[i], static_cast<unsigned long>(wert[i]));
}

} // namespace

// Makes the pane wide enough for its highest number plus two digits and 8 pixels. At least five
// digits are assumed, so the width stays the same up to 99,999 rows; 123,456 rows give six digits
// and a width of eight zeros plus 8. An unchanged width is not set again, which spares the layout
// a pass at each change of the line count.
void NummernBreiteAnpassen(TSynEdit& nummern) {
  const int ziffern = std::max<int>(5, QString::number(std::max(1, nummern.Lines().Count())).size());
  const int breite = QFontMetrics(nummern.Font()).horizontalAdvance(QString(ziffern + 2, u'0')) + 8;
  if (nummern.minimumWidth() != breite || nummern.maximumWidth() != breite) nummern.setFixedWidth(breite);
}

// Both Seite objects must exist before OberflaecheAufbauen, which fills them with controls. The
// application's event filter goes in last, when the pane pointers it compares with are set. As the
// window deletes itself on an accepted close, it has to be created with new and must not be used
// by its owner after that.
TVergleichenH1::TVergleichenH1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("VergleichenH1"));
  setWindowTitle(QStringLiteral("Vergleichen von Programmen/Dateien/Verzeichnisse"));
  setProperty("HelpContext", 6850);
  setAttribute(Qt::WA_DeleteOnClose);
  fSeite1 = std::make_unique<Seite>(1, *this);
  fSeite3 = std::make_unique<Seite>(3, *this);
  OberflaecheAufbauen();
  if (QScreen* sc = screen()) {
    const QRect m = sc->availableGeometry();
    QRect platz(0, 0, 777, 508);
    platz.moveCenter(m.center());
    setGeometry(FensterImBildschirm(platz, FensterRahmen(*this), m));
  }
  BitBtn1->setEnabled(false);
  qApp->installEventFilter(this);
}

// The filter is taken off before any member is destroyed, so the application's events no longer
// reach a half-dismantled window.
TVergleichenH1::~TVergleichenH1() { qApp->removeEventFilter(this); }

// A text pane and its number pane lead to the same side. A pointer that is neither RichEdit3 nor
// RichEdit4, null included, gives side 1.
TVergleichenH1::Seite& TVergleichenH1::seite(TSynEdit* pane) {
  return pane == RichEdit3 || pane == RichEdit4 ? *fSeite3 : *fSeite1;
}
TVergleichenH1::Seite& TVergleichenH1::andere(const Seite& s) { return s.nr == 1 ? *fSeite3 : *fSeite1; }

// Builds one side and wires its signals; nr must be 1 or 3. The text pane is named after nr and
// the number pane after nr + 1, which gives RichEdit1 and 2 on one side, RichEdit3 and 4 on the
// other. The controls are reachable only through Seite until OberflaecheAufbauen copies the
// pointers into the window's members.
QGroupBox* TVergleichenH1::BaueSeite(int nr) {
  Seite& s = nr == 1 ? *fSeite1 : *fSeite3;
  const QString n = QString::number(nr);
  auto* box = new QGroupBox(nr == 1 ? QStringLiteral("Datei 1") : QStringLiteral("Datei 2"), this);
  box->setObjectName(QStringLiteral("GroupBox") + n);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(3, 3, 3, 3);
  lay->setSpacing(2);
  auto* kopf = new QHBoxLayout;
  const bool links = nr == 1;
  s.oeffnen = HKnopf(box, links ? "BitBtn8" : "BitBtn5", links ? QStringLiteral("Öffnen (F3)") : QStringLiteral("Öffnen (F4)"),
                     QStringLiteral("Datei  zum Vergleich öffnen"));
  s.verzeichnis = HKnopf(box, links ? "BitBtn16" : "BitBtn17", QStringLiteral("Verz."), QStringLiteral("Verzeichnis zum vergleich öffnen"));
  s.sichern = HKnopf(box, links ? "BitBtn6" : "BitBtn7", QStringLiteral("Speichern"), QStringLiteral("Datei und Bemerkung speichern als"));
  s.drucken = HKnopf(box, links ? "BitBtn12" : "BitBtn13", QStringLiteral("Druck"), QStringLiteral("Daten Drucken"));
  s.uebergeben = HKnopf(box, links ? "BitBtn10" : "BitBtn11", QStringLiteral("(F7)"),
                        links ? QStringLiteral("Zeile/Block an rechte Seite übergeben") : QStringLiteral("Zeile/Block an linke Seite übergeben"));
  s.verwerfen = HKnopf(box, links ? "BitBtn23" : "BitBtn24", QStringLiteral("Verw."), QStringLiteral("Geladene Datei/Daten verwerfen"));
  for (QPushButton* b : {s.oeffnen, s.verzeichnis, s.sichern, s.drucken, s.uebergeben, s.verwerfen}) kopf->addWidget(b);
  kopf->addStretch();
  lay->addLayout(kopf);
  // The line count stands beside the result, where the buttons leave it room.
  auto* stand = new QHBoxLayout;
  s.ergebnis = new QLabel(box);
  s.ergebnis->setObjectName(QStringLiteral("LabelVergl") + n);
  stand->addWidget(s.ergebnis, 1);
  s.zvz = new QLabel(QStringLiteral("Zeile von Zeilen"), box);
  s.zvz->setObjectName(QStringLiteral("LabelZvZ") + n);
  stand->addWidget(s.zvz);
  lay->addLayout(stand);

  s.panes = new QWidget(box);
  auto* panes = new QHBoxLayout(s.panes);
  panes->setContentsMargins(0, 0, 0, 0);
  panes->setSpacing(0);
  s.nummern = new TSynEdit(s.panes);
  s.nummern->setObjectName(QStringLiteral("RichEdit") + QString::number(nr + 1));
  s.text = new TSynEdit(s.panes);
  s.text->setObjectName(QStringLiteral("RichEdit") + n);
  for (TSynEdit* p : {s.nummern, s.text}) {
    OhneStilSpeicher(*p);
    TSynGutter g = p->Gutter();
    g.Visible = false;
    p->SetGutter(g);
    p->setMarginWidth(1, 0);
    // Tabs typed into a pane stay tab characters, so VorDekoration has to turn character positions
    // into display columns.
    p->SetOptions(p->Options() & ~eoTabsToSpaces);
    p->setWrapMode(QsciScintilla::WrapNone);
  }
  s.nummern->SetReadOnly(true);
  NummernBreiteAnpassen(*s.nummern);
  // Follows later changes of the row count; the call above covers the empty pane. The pane itself
  // is the context object, so the connection ends with it.
  connect(s.nummern, &QsciScintilla::linesChanged, s.nummern, [p = s.nummern] { NummernBreiteAnpassen(*p); });
  // The numbers need no vertical bar, as Spiegeln moves them with the text. The horizontal bar
  // always stays, so the pane gives up the same height as a text pane that shows its own bar, and
  // the last visible rows line up.
  s.nummern->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  s.nummern->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The numbers fit their pane: a caret at a line end must not push them out of sight.
  connect(s.nummern, &QsciScintillaBase::SCN_UPDATEUI, s.nummern, [p = s.nummern](int art) {
    // The test for a non-zero offset ends the chain: setting 0 can raise another update, which
    // then finds 0 and does nothing.
    if ((art & QsciScintillaBase::SC_UPDATE_H_SCROLL) && p->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) != 0)
      p->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
  });
  panes->addWidget(s.nummern);
  panes->addWidget(s.text, 1);
  lay->addWidget(s.panes, 1);
  s.bem = new QPlainTextEdit(box);
  s.bem->setObjectName(QStringLiteral("EditBBem") + n);
  s.bem->setToolTip(QStringLiteral("Programm Bemerkung/Info"));
  s.bem->setMaximumHeight(48);
  lay->addWidget(s.bem);
  s.box = box;

  // Only the text pane gets this hook. The number panes get their red backgrounds directly in
  // ErgebnisAnzeigen and lose them in DifferenzenLoeschen.
  s.text->VorDekoration = [this, p = s.text](int von, int bis) { VorDekoration(p, von, bis); };
  for (TSynEdit* p : {s.text, s.nummern}) {
    // Both panes of a side report their scrolling, so it does not matter over which of them the
    // user turns the wheel.
    connect(p->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, p] { Spiegeln(p, true); });
    connect(p->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, p] { Spiegeln(p, false); });
    p->installEventFilter(this);
  }
  s.text->OnStatusChange = [this, p = s.text] { Spiegeln(p, true); };
  s.text->OnChange = [this] { RichEdit1Change(); };
  s.marken = new TeilungsMarken(*s.text);
  s.text->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(s.text, &QWidget::customContextMenuRequested, this, [this, p = s.text](const QPoint& pos) {
    if (PopupMenu1) PopupMenu1->popup(p->mapToGlobal(pos));
  });
  // The lambdas capture this, not the buttons: BitBtn8 and its like are set only after this method
  // returns, and are read at the click.
  connect(s.oeffnen, &QPushButton::clicked, this, [this, links] { links ? BitBtn8Click(BitBtn8) : BitBtn5Click(BitBtn5); });
  connect(s.verzeichnis, &QPushButton::clicked, this, [this, links] { links ? BitBtn16Click(BitBtn16) : BitBtn17Click(BitBtn17); });
  connect(s.sichern, &QPushButton::clicked, this, [this, links] { links ? BitBtn6Click() : BitBtn7Click(); });
  connect(s.drucken, &QPushButton::clicked, this, [this, links] { links ? BitBtn12Click() : BitBtn13Click(); });
  connect(s.uebergeben, &QPushButton::clicked, this, [this, links] { links ? BitBtn10Click() : BitBtn11Click(); });
  // One handler serves both sides and tells them apart by the button it is given.
  connect(s.verwerfen, &QPushButton::clicked, this, [this, b = s.verwerfen] { BitBtn23Click(b); });
  for (QPushButton* b : {s.sichern, s.drucken, s.uebergeben}) b->setEnabled(false);
  return box;
}

// The side structures are filled first, then their pointers are copied into the window's members.
// Both name the same widgets, which belong to their Qt parents, so nothing is to be freed through
// either. A control added to a side must be copied here too if other methods are to reach it by
// member.
void TVergleichenH1::OberflaecheAufbauen() {
  GroupBox1 = BaueSeite(1);
  GroupBox3 = BaueSeite(3);
  RichEdit1 = fSeite1->text;
  RichEdit2 = fSeite1->nummern;
  RichEdit3 = fSeite3->text;
  RichEdit4 = fSeite3->nummern;
  LabelZvZ1 = fSeite1->zvz;
  LabelZvZ3 = fSeite3->zvz;
  LabelVergl1 = fSeite1->ergebnis;
  LabelVergl3 = fSeite3->ergebnis;
  BitBtn8 = fSeite1->oeffnen;
  BitBtn5 = fSeite3->oeffnen;
  BitBtn16 = fSeite1->verzeichnis;
  BitBtn17 = fSeite3->verzeichnis;
  BitBtn6 = fSeite1->sichern;
  BitBtn7 = fSeite3->sichern;
  BitBtn12 = fSeite1->drucken;
  BitBtn13 = fSeite3->drucken;
  BitBtn10 = fSeite1->uebergeben;
  BitBtn11 = fSeite3->uebergeben;
  BitBtn23 = fSeite1->verwerfen;
  BitBtn24 = fSeite3->verwerfen;
  EditBBem1 = fSeite1->bem;
  EditBBem3 = fSeite3->bem;

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* zeilen = new QVBoxLayout(Panel1);
  zeilen->setContentsMargins(0, 0, 0, 0);
  zeilen->setSpacing(1);
  auto* lay = new QHBoxLayout;
  auto* lay2 = new QHBoxLayout;
  zeilen->addLayout(lay);
  zeilen->addLayout(lay2);
  BitBtn1 = HKnopf(Panel1, "BitBtn1", QStringLiteral("Vergl. (F2)"), QStringLiteral("Aktuelle Dateien/Programme vergleichen"));
  BitBtn3 = HKnopf(Panel1, "BitBtn3", QStringLiteral("NU (F5)"), QStringLiteral("Nächsten Unterschied anzeigen"));
  BitBtn9 = HKnopf(Panel1, "BitBtn9", QStringLiteral("VU (F6)"), QStringLiteral("Vorhergehenden Unterschied anzeigen"));
  auto kasten = [this](const char* name, const QString& text, const QString& hinweis) {
    auto* c = new QCheckBox(text, Panel1);
    c->setObjectName(QLatin1String(name));
    c->setToolTip(hinweis);
    return c;
  };
  CheckBox1 = kasten("CheckBox1", QStringLiteral("Synchron"), QStringLiteral("Fenster Synchron scrollen"));
  CheckBox7 = kasten("CheckBox7", QStringLiteral("Farbig"), QStringLiteral("Text Farbig formatieren/anzeigen"));
  BitBtn22 = HKnopf(Panel1, "BitBtn22", QStringLiteral("F"), QStringLiteral("Text Farbig formatieren/anzeigen"));
  CheckBox2 = kasten("CheckBox2", QStringLiteral("Auto Vergl."),
                     QStringLiteral("Nach dem Laden der zweiten Datei/Verzeichnis wird der Vergleich gestartet"));
  CheckBox3 = kasten("CheckBox3", QStringLiteral("Fenster"), QStringLiteral("Fensterposition und Größe beim Schließen merken"));
  // These defaults stand until SetProgIni has read the stored values. A null settings pointer
  // there leaves them in force.
  CheckBox1->setChecked(true);
  CheckBox7->setChecked(true);
  CheckBox3->setChecked(true);
  LabelVergl = new QLabel(QStringLiteral("Noch kein Vergleich"), Panel1);
  LabelVergl->setObjectName(QStringLiteral("LabelVergl"));
  BitBtn14 = HKnopf(Panel1, "BitBtn14", QStringLiteral("="), QStringLiteral("Fenster übereinander anordnen"));
  BitBtn15 = HKnopf(Panel1, "BitBtn15", QStringLiteral("||"), QStringLiteral("Fenster nebeneinander anordnen"));
  BitBtn18 = HKnopf(Panel1, "BitBtn18", QStringLiteral("Neu"), QStringLiteral("Aktuell markierte Dateien/Programme im neuen Vergleichsfenster öffnen"));
  BitBtn21 = HKnopf(Panel1, "BitBtn21", QStringLiteral("Suchen"), QStringLiteral("Text suchen und ersetzen"));
  BitBtn20 = HKnopf(Panel1, "BitBtn20", QStringLiteral("Schrift"), QStringLiteral("Schriftart auswahlen"));
  BitBtn19 = HKnopf(Panel1, "BitBtn19", QStringLiteral("Standard"), QStringLiteral("Aktuelle Einstellungen Sichern"));
  DirekthilfeMaus = HKnopf(Panel1, "DirekthilfeMaus", QStringLiteral("?"), QStringLiteral("Direkthilfe aufrufen"));
  BitBtn4 = HKnopf(Panel1, "BitBtn4", QStringLiteral("Hilfe (F1)"), QStringLiteral("Hilfe"));
  BitBtn2 = HKnopf(Panel1, "BitBtn2", QStringLiteral("Abbruch"), QStringLiteral("Abbruch, Fenster schließen"));
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn3, BitBtn9, LabelVergl, BitBtn4, BitBtn2})
    lay->addWidget(w);
  // The result label takes the spare width, so long results have room and the help and cancel
  // buttons stay at the right edge.
  lay->setStretchFactor(LabelVergl, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox7, BitBtn22, CheckBox2, CheckBox3, BitBtn14,
                                                    BitBtn15, BitBtn18, BitBtn21, BitBtn20, BitBtn19, DirekthilfeMaus})
    lay2->addWidget(w);
  lay2->addStretch();
  // The two difference buttons wait for a compare; VergleichenClick enables them only when a
  // complete result is on show. F5 and F6 obey the same state through eventFilter.
  for (QPushButton* b : {BitBtn3, BitBtn9, BitBtn18}) b->setEnabled(false);
  // The panel belongs to the window and to no layout, so it can lie over both sides. FormResize
  // keeps it centred and VergleichBeginnen raises it.
  PanelEsc = new QLabel(QStringLiteral("Aktion - Abbruch mit ESC"), this);
  PanelEsc->setObjectName(QStringLiteral("PanelEsc"));
  PanelEsc->setAlignment(Qt::AlignCenter);
  PanelEsc->setAutoFillBackground(true);
  PanelEsc->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelEsc->resize(300, 40);
  PanelEsc->hide();

  connect(BitBtn1, &QPushButton::clicked, this, &TVergleichenH1::VergleichenClick);
  connect(BitBtn22, &QPushButton::clicked, this, [this] { CheckBox7Click(BitBtn22); });
  connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
  connect(BitBtn4, &QPushButton::clicked, this, [this] {
    if (HilfeZeigen) HilfeZeigen(6850);
    RichEdit1->setFocus();
  });
  connect(BitBtn3, &QPushButton::clicked, this, &TVergleichenH1::BitBtn3Click);
  connect(BitBtn9, &QPushButton::clicked, this, &TVergleichenH1::BitBtn9Click);
  connect(BitBtn18, &QPushButton::clicked, this, &TVergleichenH1::BitBtn18Click);
  connect(BitBtn19, &QPushButton::clicked, this, &TVergleichenH1::BitBtn19Click);
  connect(BitBtn20, &QPushButton::clicked, this, &TVergleichenH1::BitBtn20Click);
  connect(BitBtn21, &QPushButton::clicked, this, &TVergleichenH1::BitBtn21Click);
  connect(DirekthilfeMaus, &QPushButton::clicked, this, [this] {
    if (DirekthilfeUmschalten) DirekthilfeUmschalten();
  });
  // The flag alone moves nothing; FormResize reads it, so it must be set before that call. True
  // puts the sides next to each other, false one above the other.
  connect(BitBtn14, &QPushButton::clicked, this, [this] {
    FensterAnordnenN = false;
    FormResize();
    SetzeLetzesRichEdit();
  });
  connect(BitBtn15, &QPushButton::clicked, this, [this] {
    FensterAnordnenN = true;
    FormResize();
    SetzeLetzesRichEdit();
  });
  // clicked is raised by the user only, not by setChecked. Loading the settings or switching the
  // box in code therefore does not start these handlers.
  connect(CheckBox1, &QCheckBox::clicked, this, &TVergleichenH1::CheckBox1Click);
  for (QCheckBox* c : {CheckBox2, CheckBox3, CheckBox7}) connect(c, &QCheckBox::clicked, this, &TVergleichenH1::CheckBox2Click);
  BefehleAufbauen();
  BaeumeAufbauen();
}

// --- settings, placement, layout ------------------------------------------------------------

void TVergleichenH1::SetProgIni(TMemIniFile* ini) {
  // The pointer is kept beyond this call: showEvent reads the stored place from it and closeEvent
  // writes to it. It must stay valid until the window closes. With null the window works on its
  // built-in defaults and stores no place.
  fProgIni = ini;
  if (!ini) return;
  CheckBox3->setChecked(ini->ReadBool(kAbschnittH, QStringLiteral("PosUndGroeseMerken"), true));
  CheckBox7->setChecked(ini->ReadBool(kAbschnittH, QStringLiteral("Farbig"), true));
  CheckBox2->setChecked(ini->ReadBool(kAbschnittH, QStringLiteral("AutoVergleich"), false));
  CheckBox1->setChecked(ini->ReadBool(kAbschnittH, QStringLiteral("Synchron"), true));
  // Spiegeln asks this copy, not the box. setChecked raises no click, so the copy has to be
  // brought in line by hand.
  CheckBox1Checked = CheckBox1->isChecked();
  FensterAnordnenN = ini->ReadBool(kAbschnittH, QStringLiteral("Nebeneinander"), true);
  QFont f(ini->ReadString(kAbschnittH, QStringLiteral("Font-Name"), QStringLiteral("Courier New")));
  f.setStyleHint(QFont::TypeWriter);
  // QFont accepts only sizes above 0, so a stored 0 or negative number becomes 1.
  f.setPointSize(std::max(1, ini->ReadInteger(kAbschnittH, QStringLiteral("Font-Size"), 8)));
  const QString pitch = ini->ReadString(kAbschnittH, QStringLiteral("Font-Pitch"), QStringLiteral("Default"));
  // With "Default" or an unknown word neither branch applies, and the font keeps the pitch Qt
  // gives it.
  if (pitch == QLatin1String("Fixed")) f.setFixedPitch(true);
  else if (pitch == QLatin1String("Variable")) f.setFixedPitch(false);
  f.setBold(ini->ReadBool(kAbschnittH, QStringLiteral("Font-Bold"), false));
  f.setItalic(ini->ReadBool(kAbschnittH, QStringLiteral("Font-Italic"), false));
  f.setUnderline(ini->ReadBool(kAbschnittH, QStringLiteral("Font-Underline"), false));
  f.setStrikeOut(ini->ReadBool(kAbschnittH, QStringLiteral("Font-StrikeOut"), false));
  FontCharset = ini->ReadInteger(kAbschnittH, QStringLiteral("Font-Charset"), 1);
  FontPitch = pitch;
  if (TextZuFarbe)
    if (auto c = TextZuFarbe(ini->ReadString(kAbschnittH, QStringLiteral("Font-Color"), QStringLiteral("clWindowText")))) {
      // The value as read is kept apart from the one the panes draw with, so a system colour is
      // not lost when it is replaced by a plain one below. A text that TextZuFarbe cannot convert
      // leaves both as they were.
      FontColorWert = *c;
      RichEditFontColor = *c == 0xFF000008 ? 0 : *c;  // the system's window text is black
    }
  for (TSynEdit* p : {RichEdit1, RichEdit2, RichEdit3, RichEdit4}) {
    p->SetFont(f);
    p->SetFontColor(AlsTColor(RichEditFontColor));
  }
  // The width depends on the font as well as on the row count, and a new font raises no
  // linesChanged.
  for (TSynEdit* p : {RichEdit2, RichEdit4}) NummernBreiteAnpassen(*p);
  TabelleHExternGesteuert = true;
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) b->SpaltenLesen(*ini);
  TabelleHExternGesteuert = false;
}

// A spontaneous show comes from the window system, for instance after minimising. It is passed
// over so that the place the user has since chosen is not overwritten by the stored one.
void TVergleichenH1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  if (fProgIni) {
    const QRect m = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    TVergleichFensterPlatz p = GespeicherterVergleichPlatz(*fProgIni, kAbschnittH, m);
    QRect& r = p.Platz;
    // A corner off the desktop goes back to 0, each direction for itself. If DesktopRechts() were
    // 1920, a left edge of 1919 would stay and 1920 would become 0.
    if (r.left() < 0 || r.left() >= DesktopRechts()) r.moveLeft(0);
    if (r.top() < 0 || r.top() >= DesktopUnten()) r.moveTop(0);
    // Stored is the place of the frame.
    const QMargins rahmen = FensterRahmen(*this);
    // SetzeVergleichPlatz gets the place of the inner area. With a stored left edge of 100 and a
    // frame 8 wide, that area starts at 108; without the shift the window would creep by the
    // frame's width from one session to the next.
    r.translate(rahmen.left(), rahmen.top());
    SetzeVergleichPlatz(*this, p, m);
  }
  if (EditorVergleichKonvertierenTyp == 2) SetzeTabelleHVisible(true);
  FormResize();
  SetzeFocus(3);
  SetzeFocus(1);
}

// A running compare refuses the close without asking. The second side is asked about only if the
// first agreed, so one refusal ends the questions.
bool TVergleichenH1::FormCloseQuery() {
  return !fVergleich.Laeuft() && SchliessenFrage(*fSeite1) && SchliessenFrage(*fSeite3);
}

// With fOhneFrage set, closeEvent skips the questions and refuses only while a compare runs. In
// that case the settings pointer is dropped here; after an accepted close, closeEvent has already
// done so.
void TVergleichenH1::SchliessenBeimBeenden() {
  fOhneFrage = true;
  if (!close()) fProgIni = nullptr;  // the object is freed next
}

void TVergleichenH1::closeEvent(QCloseEvent* e) {
  // The test for a running compare holds even with fOhneFrage. The run lets events through while
  // it works on the panes, and an accepted close would delete the window beneath it.
  if (fVergleich.Laeuft() || (!fOhneFrage && !FormCloseQuery())) {
    e->ignore();
    return;
  }
  if (fProgIni && CheckBox3->isChecked()) {
    // A maximised window stores its state only, so the last normal place and size stay in the
    // settings. A minimised one stores nothing, since its geometry is not worth restoring.
    if (isMaximized()) {
      fProgIni->WriteString(kAbschnittH, QStringLiteral("WindowState"), QStringLiteral("wsMaximized"));
    } else if (!isMinimized()) {
      fProgIni->WriteString(kAbschnittH, QStringLiteral("WindowState"), QStringLiteral("wsNormal"));
      // x() and y() include the window frame, width() and height() do not. showEvent relies on
      // this when it adds the frame margins to the position alone.
      fProgIni->WriteInteger(kAbschnittH, QStringLiteral("Top"), y());
      fProgIni->WriteInteger(kAbschnittH, QStringLiteral("Left"), x());
      fProgIni->WriteInteger(kAbschnittH, QStringLiteral("Width"), width());
      fProgIni->WriteInteger(kAbschnittH, QStringLiteral("Height"), height());
    }
  }
  fProgIni = nullptr;
  e->accept();
}

// True means the side may be closed. No question comes up when nothing was loaded, even if text
// was typed in, or when the loaded text is unchanged.
bool TVergleichenH1::SchliessenFrage(Seite& s) {
  return s.geladen.isEmpty() || !s.text->Modified() || AenderungenVerwerfenFrage(s.geladen);
}

void TVergleichenH1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

// Places the boxes by fixed arithmetic instead of a layout. Below a width of 773 or a height of
// 504 the sizes stop shrinking, and the window edge cuts the content off.
void TVergleichenH1::FormResize() {
  const int h = height(), w = width();
  PanelEsc->move(w / 2 - PanelEsc->width() / 2, h / 2 - PanelEsc->height() / 2);
  if (FensterAnordnenN) {
    const int hoehe = h <= 504 ? 446 : h - 58;
    // At 1000 by 700 each box is 227 / 2 + 376 = 489 wide and 642 high. The second starts at 7 +
    // 489 + 7 = 503 and ends at 992, and the button panel starts at 646, just below the boxes' end
    // at 645.
    const int breite = w <= 773 ? 376 : (w - 773) / 2 + 376;
    GroupBox1->setGeometry(7, 3, breite, hoehe);
    GroupBox3->setGeometry(w <= 773 ? 390 : 7 + breite + 7, 3, breite, hoehe);
    Panel1->setGeometry(7, h <= 504 ? 452 : h - 54, 2 * breite + 7, 50);
  } else {
    // Half of the extra height goes to each box. At a height of 700 that is 98 + 220 = 318, so the
    // second box starts at 327 and ends at 645, and the panel follows at 648.
    const int hoehe = h <= 504 ? 220 : (h - 504) / 2 + 220;
    const int breite = w <= 773 ? 759 : w - 14;
    GroupBox1->setGeometry(7, 3, breite, hoehe);
    GroupBox3->setGeometry(7, 3 + hoehe + 6, breite, hoehe);
    Panel1->setGeometry(7, h <= 504 ? 452 : h - 52, breite, 50);
  }
}

// --- scroll mirroring and keys ------------------------------------------------------------

void TVergleichenH1::Spiegeln(TSynEdit* quelle, bool senkrecht) {
  // Moving a target raises its own scroll signal, which leads back here; the flag stops that from
  // going round in circles. VergleichenClick and CheckBox7Click set it too, to keep the panes
  // still while they work.
  if (RichEdWndProcAktive) return;
  RichEdWndProcAktive = true;
  // Text and its numbers always move together; the other side while synchronous.
  QList<TSynEdit*> ziele;
  // Sideways only the text panes take part, as a number pane always stays at offset 0. Vertically
  // all four panes can be a source.
  const bool text = quelle == RichEdit1 || quelle == RichEdit3;
  TSynEdit* partner = quelle == RichEdit1 ? RichEdit2 : quelle == RichEdit2 ? RichEdit1 : quelle == RichEdit3 ? RichEdit4 : RichEdit3;
  if (senkrecht) {
    ziele << partner;
    if (CheckBox1Checked)
      ziele << (quelle == RichEdit1 || quelle == RichEdit2 ? QList<TSynEdit*>{RichEdit3, RichEdit4}
                                                           : QList<TSynEdit*>{RichEdit1, RichEdit2});
  } else if (text && CheckBox1Checked) {
    ziele << (quelle == RichEdit1 ? RichEdit3 : RichEdit1);
  }
  QScrollBar* q = senkrecht ? quelle->verticalScrollBar() : quelle->horizontalScrollBar();
  for (TSynEdit* z : ziele) {
    QScrollBar* sb = senkrecht ? z->verticalScrollBar() : z->horizontalScrollBar();
    const int pos = q->value();
    if (sb->value() == pos) continue;
    // A target whose range ends above the position stays where it is.
    if (senkrecht) {
      // Rows count from 0: with 100 rows position 99 is still followed, while 100 is passed over.
      // A shorter side thus waits until the longer one scrolls back into its range.
      if (z->SendScintilla(QsciScintilla::SCI_GETLINECOUNT) - 1 < pos) continue;
      z->setFirstVisibleLine(pos);
    } else {
      z->SendScintilla(QsciScintilla::SCI_SETXOFFSET, pos);
    }
  }
  RichEdWndProcAktive = false;
}

// Sees the events of the whole application as well as those of the panes. Keys are taken only when
// this window is active and the receiver lies inside it, so several compare windows do not answer
// the same key. Focus and mouse events are only watched and then passed on.
bool TVergleichenH1::eventFilter(QObject* o, QEvent* e) {
  // The panes by the object that gets their events (mouse events go to the viewport).
  auto paneVon = [this](QObject* x) -> TSynEdit* {
    for (TSynEdit* p : {RichEdit1, RichEdit2, RichEdit3, RichEdit4})
      if (x == p || x == p->viewport()) return p;
    return nullptr;
  };
  switch (e->type()) {
  case QEvent::KeyPress: {
    auto* w = qobject_cast<QWidget*>(o);
    // Qt can deliver a key to the QWindow before the focused widget gets it. That object is no
    // QWidget, so the failed cast skips it and the command does not run twice.
    if (!isActiveWindow() || !w || w->window() != this) break;
    // The key counts as handled even when the button is disabled, so it does not fall through to
    // the editor and do something else there.
    auto knopf = [](QPushButton* b, auto&& f) {
      if (b->isEnabled()) f();
      return true;
    };
    switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_F2: return knopf(BitBtn1, [this] { VergleichenClick(); });
    case Qt::Key_F3: BitBtn8Click(this); return true;
    case Qt::Key_F4: BitBtn5Click(this); return true;
    case Qt::Key_F5: return knopf(BitBtn3, [this] { BitBtn3Click(); });
    case Qt::Key_F6: return knopf(BitBtn9, [this] { BitBtn9Click(); });
    // F7 hands rows over from the side that has the focus. From any other widget, a number pane
    // included, the key goes on its normal way.
    case Qt::Key_F7:
      if (o == RichEdit1 || o == TabelleH1) return knopf(BitBtn10, [this] { BitBtn10Click(); });
      if (o == RichEdit3 || o == TabelleH3) return knopf(BitBtn11, [this] { BitBtn11Click(); });
      break;
    default: break;
    }
    break;
  }
  case QEvent::FocusIn:
    if (TSynEdit* p = paneVon(o); p && o == p) {
      RichEdit1Enter(p);
    } else if (o == TabelleH1 || o == TabelleH3) {
      // Remembers the table and side last used, for commands that do not name a side themselves.
      TabelleH = static_cast<THurcoBaum*>(o);
      LetztesRTF = o == TabelleH1 ? 1 : 3;
    }
    break;
  case QEvent::KeyRelease:
  case QEvent::MouseButtonRelease:
    // Either kind of release may have moved the caret, so the row display is refreshed afterwards.
    if (paneVon(o)) ZeigeZeilevonZeilen();
    break;
  default: break;
  }
  return QWidget::eventFilter(o, e);
}

// --- colours -------------------------------------------------------------------------------

bool TVergleichenH1::SeiteHatText(const Seite& s) const { return s.text->HatText() || !s.geladen.isEmpty(); }

// Colours no row itself. The higher generation makes the state of each row out of date, and
// VorDekoration then renews the rows as they are shown. The cost of a reset therefore does not
// grow with the length of the text.
void TVergleichenH1::FarbenZuruecksetzen(TSynEdit* p) {
  Seite& s = seite(p);
  s.generation += kGenerationSchritt;
  p->SetColor(CheckBox7->isChecked() ? AlsTColor(Farben.Hintergrund()) : clWhite);
  p->AktualisiereDekorationen();
}

// Starts a new colouring pass for both text panes. The button BitBtn22 also flips the check box
// first. A null Sender, as ErgebnisAnzeigen passes, means a call from code, and the question about
// large texts is left out.
void TVergleichenH1::CheckBox7Click(QObject* Sender) {
  if (Sender == BitBtn22) CheckBox7->setChecked(!CheckBox7->isChecked());
  RichEdWndProcAktive = true;
  const int zeilen = std::max(RichEdit2->Lines().Count(), RichEdit4->Lines().Count());
  // 5000 rows pass without a question, 5001 bring it up. The question offers to stop, so Yes
  // switches colouring off.
  if (CheckBox7->isChecked() && zeilen > 5000 && Sender) {
    if (MessageDlg(QStringLiteral("Die Daten sind relativ groß!\r\rDas farbige Text formatieren kann deshalb relativ "
                                  "lange dauern!\r\rFormatieren abbrechen?"),
                   dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja) {
      CheckBox7->setChecked(false);
      RichEdWndProcAktive = false;
      return;
    }
  }
  QCoreApplication::processEvents();
  FarbenZuruecksetzen(RichEdit1);
  FarbenZuruecksetzen(RichEdit3);
  RichEdWndProcAktive = false;
}

// Rows come into view: those not coloured since the last whole pass get their
// colours and difference backgrounds now, so a pass costs the rows shown.
void TVergleichenH1::VorDekoration(TSynEdit* p, int von, int bis) {
  Seite& s = seite(p);
  TSynEditStringList& l = p->Lines();
  for (int z = von; z <= bis && z < l.Count(); ++z) {
    const int zustand = int(p->SendScintilla(QsciScintilla::SCI_GETLINESTATE, z));
    // Only the pass is compared, without the flag bits. At generation 48 a state of 49 counts as
    // done, while the 2 left by SetzeFarbeZeile masks to 0 and the row is coloured again.
    if ((zustand & ~(kGenerationSchritt - 1)) == s.generation) continue;
    const QString zeile = l.Strings(z);
    QVector<FarbLauf> farben;
    // A row recoloured alone keeps the single-line rule until the next whole pass.
    const bool einzeln = (zustand & 2) && (zustand & ~(kGenerationSchritt - 1)) == 0;
    if (CheckBox7->isChecked()) {
      const bool platzhalter = IstPlatzhalterZeile(*p, z);
      farben = einzeln ? FarbLaeufeEinzelZeile(zeile, platzhalter, Farben, EditKAText)
                       : FarbLaeufeGanzerText(zeile, platzhalter, Farben, EditKAText);
    }
    // The backgrounds are fetched whether or not text colouring is on, so differences stay visible
    // in plain black on white.
    const QVector<FarbLauf> hintergrund = s.differenz.value(z);
    std::unique_ptr<TSynEditSpecial> sp;
    if (!farben.isEmpty() || !hintergrund.isEmpty()) {
      // One text colour and one background per character.
      const int n = int(zeile.size());
      // Runs may overlap; laid out per character, the later run wins. The bound n cuts off a run
      // that reaches past the row's end, as can happen once the row has been shortened.
      QVector<TColor> text(n, clNone), hg(n, clNone);
      for (const FarbLauf& f : farben)
        for (int i = f.ab; i < f.ab + f.laenge && i < n; ++i) text[i] = AlsTColor(f.farbe);
      for (const FarbLauf& f : hintergrund)
        for (int i = f.ab; i < f.ab + f.laenge && i < n; ++i) hg[i] = AlsTColor(f.farbe);
      // The drawing works in display columns, which differ from character positions after a tab.
      // The list must have one entry more than the row has characters, because the last run below
      // reads spalten[n].
      const QVector<int> spalten = AnzeigeSpalten(zeile, p->TabWidth());
      sp = std::make_unique<TSynEditSpecial>();
      // Neighbours with the same pair of colours become one run, its last column included. If a
      // tab's entry is 2 and the next character's is 5, a run of that tab alone covers columns 2
      // to 4.
      for (int i = 0; i < n;) {
        int k = i + 1;
        while (k < n && text[k] == text[i] && hg[k] == hg[i]) ++k;
        if (text[i] != clNone || hg[i] != clNone)
          sp->SpecialDrawArray.append({spalten[i], spalten[k] - 1, hg[i], text[i]});
        i = k;
      }
    }
    // Stored even when it is null, which removes the colours an earlier pass left on a row that
    // now has none.
    l.PutSpecial(z, std::move(sp));
    // Marks the row as done, so the next redraw skips it. The split bit and the placeholder mark
    // survive and the single-line bit goes: at generation 48 a state of 3 becomes 49.
    p->SendScintilla(QsciScintilla::SCI_SETLINESTATE, z, (zustand & (1 | kPlatzhalterZustand)) | s.generation);
  }
}

// Has one row coloured anew, for use after a change to that row alone. Zeile counts from 0, and a
// row outside the text is ignored. The work is done by VorDekoration, which tells such a row by
// pass 0 together with bit 1.
void TVergleichenH1::SetzeFarbeZeile(int Zeile, TSynEdit* RichEditL) {
  if (Zeile < 0 || Zeile >= RichEditL->Lines().Count()) return;
  const int zustand = int(RichEditL->SendScintilla(QsciScintilla::SCI_GETLINESTATE, Zeile));
  // Colour it anew by the single-line rule: a state outside the current pass.
  RichEditL->SendScintilla(QsciScintilla::SCI_SETLINESTATE, Zeile, (zustand & (1 | kPlatzhalterZustand)) | 2);
  RichEditL->AktualisiereDekorationen();
}

// The row is coloured first, because one that was never in view has no stored colours yet. The
// character index is then turned into a display column, as the stored runs use those. An index
// outside the column list gives 0, and where no run covers the column the panes' font colour is
// the answer.
TFarbe TVergleichenH1::AngezeigteTextFarbe(TSynEdit* p, int zeile, int zeichen) {
  VorDekoration(p, zeile, zeile);
  const QString z = p->Lines().Strings(zeile);
  const int spalte = AnzeigeSpalten(z, p->TabWidth()).value(zeichen, 0);
  if (const TSynEditSpecial* sp = p->Lines().GetSpecial(zeile))
    for (const TSynEditSpecialDraw& d : sp->SpecialDrawArray)
      if (spalte >= d.Start && spalte <= d.Ende && d.TextColor != clNone) return TFarbe(d.TextColor);
  return RichEditFontColor;
}

// Works like AngezeigteTextFarbe but looks at the background of each run. Without one it returns
// the pane's own colour, which FarbenZuruecksetzen sets.
TFarbe TVergleichenH1::AngezeigterHintergrund(TSynEdit* p, int zeile, int zeichen) {
  VorDekoration(p, zeile, zeile);
  const QString z = p->Lines().Strings(zeile);
  const int spalte = AnzeigeSpalten(z, p->TabWidth()).value(zeichen, 0);
  if (const TSynEditSpecial* sp = p->Lines().GetSpecial(zeile))
    for (const TSynEditSpecialDraw& d : sp->SpecialDrawArray)
      if (spalte >= d.Start && spalte <= d.Ende && d.BackgroundColor != clNone) return TFarbe(d.BackgroundColor);
  return TFarbe(p->Color());
}

QStringList TVergleichenH1::Zeilen(TSynEdit* RichEditL) const { return RichEditL->Lines().Zeilen(); }

// The text panes lose only their stored ranges here. Backgrounds already drawn there stay until
// FarbenZuruecksetzen starts a new pass. The number panes are not served by VorDekoration, so
// their marks have to be removed row by row.
void TVergleichenH1::DifferenzenLoeschen() {
  fSeite1->differenz.clear();
  fSeite3->differenz.clear();
  for (TSynEdit* p : {RichEdit2, RichEdit4}) {
    TSynEditStringList& l = p->Lines();
    if (!l.HatSpecials()) continue;
    l.BeginUpdate();
    for (int i = 0; i < l.Count(); ++i)
      if (l.GetSpecial(i)) l.PutSpecial(i, nullptr);
    l.EndUpdate();
  }
}

// --- the compare run ------------------------------------------------------------------------

namespace {

// Row starts of a text whose rows are joined by one separator, for ranges by offset.
struct Zeilenanfaenge {
  // Calls f(row, first character, length) for each row piece of the range.
  template <class F> void Teile(const TextBereich& b, F&& f) const {
    // The starts need one closing entry after the last row. Rows "AB", "" and "CDE" have starts 0,
    // 3, 4 and 8. A range at 1 with length 5 gives f(0, 1, 1), nothing for the empty row, and f(2,
    // 0, 2); the separators are left out.
    qsizetype a = b.start;
    const qsizetype e = b.start + b.laenge;
    // The first start beyond the offset belongs to the following row, so one less is the row that
    // holds it. An offset before the first start gives -1, and the loop does not begin.
    int z = int(std::upper_bound(start.begin(), start.end(), a) - start.begin()) - 1;
    while (a < e && z >= 0 && z + 1 < start.size()) {
      const qsizetype zeilenEnde = start[z + 1] - 1;
      const qsizetype bis = std::min(e, zeilenEnde);
      if (bis > a) f(z, int(a - start[z]), int(bis - a));
      a = start[z + 1];
      ++z;
    }
  }
  // Only a reference is held, so the vector must outlive this object.
  const QVector<qsizetype>& start;
};

} // namespace

// The labels back to "no compare", the Esc panel shown and drawn.
void TVergleichenH1::VergleichBeginnen() {
  LabelVergl->setText(QStringLiteral("Noch kein Vergleich"));
  LabelVergl->setStyleSheet(QString());
  LabelVergl1->clear();
  LabelVergl3->clear();
  setToolTip(QStringLiteral("Vergleichen, Abbruch mit Esc"));
  PanelEsc->setText(QStringLiteral("Vergleichen - Abbruch mit Esc"));
  PanelEsc->raise();
  PanelEsc->show();
  // Draws the panel now, before the run keeps the event loop busy.
  QCoreApplication::processEvents();
}

// The result goes into the panes in steps under the bar, the placeholder rows,
// the bulk of a large result, in pieces; false when Esc stopped it.
bool TVergleichenH1::ErgebnisAnzeigen(const ProgrammVergleichErgebnis& e, VergleichsFortschritt& fortschritt) {
  constexpr int kStueck = VergleichsFortschritt::kAnzeigeStueck;
  // One unit per placeholder row, one per number pane, one per background range, and each flag
  // twice, since both number panes are marked. With 10 and 4 placeholders, 6 and 3 ranges and 5
  // flags that is 14 + 2 + 9 + 10 = 35. A step added below must be counted here too, or the bar
  // will not end at its full length.
  const qint64 gesamt = qint64(e.platzhalter1.size()) + e.platzhalter3.size() + 2 + e.hintergrund1.size() +
                       e.hintergrund3.size() + 2 * e.flaggen.size();
  qint64 erledigt = 0;
  for (auto [s, p] : {std::pair{fSeite1.get(), &e.platzhalter1}, std::pair{fSeite3.get(), &e.platzhalter3}}) {
    const qint64 vorher = erledigt;
    // The callback counts within one side only, so what was done before is added to keep the bar
    // from jumping back.
    PlatzhalterSetzen(*s, *p, [&](qint64 drin, qint64) {
      fortschritt.Melde(VergleichsAbschnitt::Anzeigen, vorher + drin, gesamt);
    });
    erledigt += p->size();
    if (!fortschritt.Anzeigen(erledigt, gesamt)) return false;
  }
  for (auto [s, rechts] : {std::pair{fSeite1.get(), false}, std::pair{fSeite3.get(), true}}) {
    // If the pane cannot take the numbers as it is, it is first filled with numbers for e.zeilen
    // rows and the call is repeated.
    if (!NummernInPaneSetzen(*s->nummern, e.zeilen, e.flaggen, rechts)) {
      SetzeZeilenNummern(*s, e.zeilen);
      NummernInPaneSetzen(*s->nummern, e.zeilen, e.flaggen, rechts);
    }
    if (!fortschritt.Anzeigen(++erledigt, gesamt)) return false;
  }
  for (auto [s, anfang, bereiche] : {std::tuple{fSeite1.get(), &e.anfang1, &e.hintergrund1},
                                     std::tuple{fSeite3.get(), &e.anfang3, &e.hintergrund3}}) {
    const Zeilenanfaenge a{*anfang};
    s->differenz.reserve(bereiche->size());
    for (qsizetype i = 0; i < bereiche->size(); ++i) {
      // A range over several rows is split into one run per row, with positions counted from the
      // row's start. VorDekoration looks them up by row when it colours.
      a.Teile((*bereiche)[i], [&](int z, int ab, int n) { s->differenz[z].append({ab, n, Farben.ZFarbenHV}); });
      // Esc is looked at once per kStueck ranges, not for each one. A false return leaves the
      // panes half filled, and the caller must then call ErgebnisZuruecknehmen.
      if ((i + 1) % kStueck == 0 && !fortschritt.Anzeigen(erledigt + i + 1, gesamt)) return false;
    }
    erledigt += bereiche->size();
  }
  for (TSynEdit* p : {RichEdit2, RichEdit4}) {
    TSynEditStringList& l = p->Lines();
    l.BeginUpdate();
    for (qsizetype i = 0; i < e.flaggen.size(); ++i) {
      const int zeile = e.flaggen[i].zeile;
      const int breite = int(l.Strings(zeile).size());
      // Columns count from 1 and the last one is included, so a number row of four characters is
      // red from 1 to 4. An empty row gets no mark.
      if (breite > 0) l.PutSpecial(zeile, std::make_unique<TSynEditSpecial>(TSynEditSpecial{{{1, breite, clNone, clRed}}}));
      if ((i + 1) % kStueck == 0 && !fortschritt.Anzeigen(erledigt + i + 1, gesamt)) {
        // BeginUpdate needs its EndUpdate on this early way out as well.
        l.EndUpdate();
        return false;
      }
    }
    l.EndUpdate();
    erledigt += e.flaggen.size();
    if (!fortschritt.Anzeigen(erledigt, gesamt)) return false;
  }
  // The new ranges show only after a new pass, which this call starts. It comes last, when the
  // ranges of both sides are complete.
  CheckBox7Click(nullptr);
  return true;
}

// Takes back a result shown in part or in full. The placeholder rows go first, then the numbers
// are set for the rows that remain, and last a new pass clears the backgrounds from the text.
// Numbering earlier would still count the placeholder rows.
void TVergleichenH1::ErgebnisZuruecknehmen() {
  DifferenzenLoeschen();
  for (Seite* s : {fSeite1.get(), fSeite3.get()}) {
    s->marken->EigeneAenderung();
    PlatzhalterZeilenEntfernen(*s->text);
    SetzeZeilenNummern(*s, s->text->Lines().Count());
    FarbenZuruecksetzen(s->text);
  }
}

// Runs a compare from the question about very unequal texts to the display of the result, or
// passes on to HurcoVergleichen when the tables are visible. The run lets events through, so a
// second F2 can arrive meanwhile; the first line turns it away.
void TVergleichenH1::VergleichenClick() {
  if (fVergleich.Laeuft()) return;
  if (TabellenSichtbar()) {
    HurcoVergleichen();
    return;
  }
  const int d = std::abs(RichEdit1->Lines().Count() - RichEdit3->Lines().Count());
  if (d > ProgrammVergleich::kGrosseZeilendifferenz &&
      MessageDlg(QStringLiteral("Vergleich\r\rDie Dateien sind sehr unterschiedlich!\r\rDer Vergleich kann deshalb "
                                "relativ lange dauern!\r\rDen Vergleich abbrechen?"),
                 dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja) {
    RichEdit1->setFocus();
    return;
  }
  VergleichBeginnen();
  SetzeSanduhr(true);
  RichEdWndProcAktive = true;
  // Starts with the old state, so a run that is rejected leaves Verglichen as it was, and the next
  // run still knows whether the panes hold placeholder rows.
  bool verglichen = Verglichen;
  VergleichsFortschritt fortschritt(PanelEsc);
  fVergleich.Fortschritt = fortschritt.Meldung();
  // The lambda refers to the local fortschritt. Both callbacks are therefore replaced after the
  // try block, before that object ends.
  fVergleich.Abbruch = [&fortschritt] { return fortschritt.EscGedrueckt(); };
  try {
    DifferenzenLoeschen();
    fVergleich.VerzeichnisGeladen = VerzeichnisGeladen;
    ProgrammVergleichErgebnis e;
    {
      // The rows are read in the panes' documents; after a compare the
      // placeholder rows are no rows of the files.
      const PaneZeilenQuelle z1(*RichEdit1, Verglichen), z3(*RichEdit3, Verglichen);
      // The two sources live only in this inner block. They are gone before ErgebnisAnzeigen
      // changes the documents they read from.
      e = fVergleich.Vergleichen(z1, z3);
      // A side changed while the run let events through: its result fits neither.
      if (z1.Veraltet() || z3.Veraltet()) {
        e = ProgrammVergleichErgebnis();
        e.abgewiesen = true;
      }
    }
    if (!e.abgewiesen) {
      // The order of the conditions matters: the panes are touched only for an aligned result that
      // was not stopped. The outcome is true only if the display also ran to its end.
      verglichen = e.ausgerichtet && !e.abgebrochen && ErgebnisAnzeigen(e, fortschritt);
      if (!verglichen) {
        // Stopped in any step: the sides keep their rows only, and no half
        // result is told as one.
        fortschritt.Verbergen();
        PanelEsc->hide();
        // Paints the window without the panel at once, as taking the rows back can take a while on
        // large texts.
        repaint();
        ErgebnisZuruecknehmen();
        // An empty result takes the place of the stopped one, so the labels below show no counts
        // from it.
        e = ProgrammVergleichErgebnis();
      }
      LabelVergl->setText(e.LabelVergl);
      LabelVergl->setStyleSheet(e.LabelVerglFarbe == LabelFarbe::Rot     ? QStringLiteral("color: red;")
                                : e.LabelVerglFarbe == LabelFarbe::Gruen ? QStringLiteral("color: green;")
                                                                          : QString());
      LabelVergl1->setText(e.LabelVergl1);
      LabelVergl3->setText(e.LabelVergl3);
      BitBtn3->setEnabled(verglichen);
      BitBtn9->setEnabled(verglichen);
    }
  } catch (const std::exception& ex) {
    // The exception ends here, so the steps below still run and give back the cursor, the
    // callbacks and the mirroring.
    Fehler(QStringLiteral("Fehler Datei-Vergleich"),
           QStringLiteral("Fehler beim Datei-Vergleich! ") + QString::fromLocal8Bit(ex.what()));
  }
  fVergleich.Fortschritt = nullptr;
  fVergleich.Abbruch = EscGedrueckt;
  SetzeSanduhr(false);
  // The carets go to the start while mirroring is still held back, so the four moves do not push
  // one another around. For this reason the flag is cleared last.
  for (TSynEdit* p : {RichEdit1, RichEdit2, RichEdit3, RichEdit4}) p->SetCaretXY({1, 1});
  Verglichen = verglichen;
  Uebergeben = verglichen;
  setToolTip(QString());
  PanelEsc->hide();
  RichEdit1->setFocus();
  RichEdWndProcAktive = false;
}
