/*
 * Holds a copy of a TSynEdit's display, option and key settings and edits it in a modal dialog
 * with live preview. AssignFrom fills the container from an editor; Execute moves it into the
 * widgets with PutData, and GetData reads the widgets back, for previews as well as at the end,
 * while key assignments are edited directly in the container. AssignToSources carries the values
 * to the editor and an optional second one. A further container, expected to hold the settings as
 * they were, puts the editors back on cancel. FFormShowReady blocks previews until the dialog is
 * shown, and InChanging marks selection changes made by code.
 */
#include "editor/SynEditOptionsDialog.h"

#include "editor/SynEditModulLogik.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Label of the last row in a colour box. The row is recognised by this text and carries no colour
// data, and SetzeFarbe relies on it being last when it inserts further colours.
const QString kBenutzerFarbe = QStringLiteral("Benutzerdefiniert...");

// Pairs a colour value with its shown name. The value has red in the lowest byte and blue in the
// third: 0x000000FF is clRed and 0x00800000 is clNavy, so channels are taken out with RotVon,
// GruenVon and BlauVon, not by reading the number as RRGGBB.
struct FarbName {
  TColor farbe;
  const char* name;
};
// Standard, extended and system colours with the names the colour boxes show.
const FarbName kFarben[] = {
    {0x00000000, "clBlack"},       {0x00000080, "clMaroon"},       {0x00008000, "clGreen"},
    {0x00008080, "clOlive"},       {0x00800000, "clNavy"},         {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},        {0x00808080, "clGray"},         {0x00C0C0C0, "clSilver"},
    {0x000000FF, "clRed"},         {0x0000FF00, "clLime"},         {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},        {0x00FF00FF, "clFuchsia"},      {0x00FFFF00, "clAqua"},
    {0x00FFFFFF, "clWhite"},       {0x00C0DCC0, "clMoneyGreen"},   {0x00F0CAA6, "clSkyBlue"},
    {0x00F0FBFF, "clCream"},       {0x00A4A0A0, "clMedGray"},      {clNone, "clNone"},
    {clWindow, "clWindow"},        {clWindowText, "clWindowText"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clGrayText, "clGrayText"},
    {clInfoBk, "clInfoBk"},
};

// Builds a colour box whose rows carry the colour number as item data, so the rest of the dialog
// works with numbers and not with names. The parent widget owns the box.
QComboBox* FarbBox(QWidget* eltern, const QString& name) {
  auto* box = new QComboBox(eltern);
  box->setObjectName(name);
  for (const FarbName& f : kFarben) {
    QPixmap muster(12, 12);
    // clNone has no colour to draw and gets a transparent swatch. The other values go through
    // FarbeAufgeloest first, because the system colours in the table must become real RGB values
    // before their channels can be read.
    muster.fill(f.farbe == clNone ? QColor(Qt::transparent) : [&] {
      const TColor c = FarbeAufgeloest(f.farbe);
      return QColor(RotVon(c), GruenVon(c), BlauVon(c));
    }());
    // The number is stored as uint, the same type SetzeFarbe searches with and FarbeVon reads
    // back; keep the three in step or known colours are no longer found.
    box->addItem(QIcon(muster), QString::fromLatin1(f.name), QVariant::fromValue(uint(f.farbe)));
  }
  box->addItem(kBenutzerFarbe);
  // activated is sent when the user picks a row, not when setCurrentIndex is called, so filling
  // the box from code does not open the colour dialog.
  QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [box](int i) {
    if (box->itemText(i) != kBenutzerFarbe) return;
    const TColor alt = FarbeAufgeloest(TfmEditorOptionsDialog::FarbeVon(box));
    const QColor neu = QColorDialog::getColor(QColor(RotVon(alt), GruenVon(alt), BlauVon(alt)), box);
    TfmEditorOptionsDialog::SetzeFarbe(box, neu.isValid() ? FarbeAusRgb(neu.red(), neu.green(), neu.blue()) : alt);
  });
  return box;
}

// Reads a number field, ignoring surrounding blanks. The default steps in only when
// DelphiTextZuInt rejects the text; a number that parses is returned as it is, without a range
// check.
int ZahlOder(const QLineEdit* feld, int vorgabe) {
  int wert = 0;
  return DelphiTextZuInt(feld->text().trimmed(), wert) ? wert : vorgabe;
}

} // namespace

// --- the options container ---------------------------------------------------------------------

TSynEditorOptionsContainer::TSynEditorOptionsContainer(QObject* owner) : QObject(owner) {
  // Starting values for a container that has not been filled yet; AssignFrom replaces all of those
  // set here when it gets an editor.
  Font = QFont(QStringLiteral("Courier New"), 8);
  Options = eoAltSetsColumnMode | eoAutoIndent | eoDragDropEditing | eoDropFiles | eoKeepCaretX | eoScrollPastEol |
            eoShowScrollHint | eoSmartTabs | eoTabsToSpaces | eoTrimTrailingSpaces;
  Gutter.Color = clBtnFace;
}

// Takes the values from the first editor only. The second is merely remembered as a further
// target, so AssignToSources later gives it the first one's settings.
void TSynEditorOptionsContainer::AssignFrom(TSynEdit* source, TSynEdit* sourceV) {
  SourceSynEdit = source;
  SourceSynEditVergleich = sourceV;
  // The two targets are already stored at this point, so a null source unbinds the first editor
  // while the container keeps its former values.
  if (!source) return;
  Font = source->Font();
  FontColor = source->FontColor();
  BookMarkOptions = source->BookMarkOptions();
  Gutter = source->Gutter();
  Keystrokes = source->Keystrokes();
  SelectedColorForeground = source->SelectedColorForeground();
  SelectedColorBackground = source->SelectedColorBackground();
  ActiveLineColor = source->ActiveLineColor();
  Color = source->Color();
  Options = source->Options();
  ExtraLineSpacing = source->ExtraLineSpacing();
  HideSelection = source->HideSelection();
  InsertCaret = source->InsertCaret();
  OverwriteCaret = source->OverwriteCaret();
  MaxScrollWidth = source->MaxScrollWidth();
  MaxUndo = source->MaxUndo();
  RightEdge = source->RightEdge();
  RightEdgeColor = source->RightEdgeColor();
  TabWidth = source->TabWidth();
  WantTabs = source->WantTabs();
}

// Counterpart of AssignFrom: a setting added to one must be added to the other, otherwise it is
// lost on the way through the dialog. A null editor throws here, whereas AssignFrom accepts one.
void TSynEditorOptionsContainer::AssignTo(TSynEdit* dest) const {
  if (!dest) throw std::invalid_argument("TSynEditorOptionsContainer kann keinem Nicht-Editor zugewiesen werden");
  dest->SetFont(Font);
  dest->SetFontColor(FontColor);
  dest->SetBookMarkOptions(BookMarkOptions);
  dest->SetGutter(Gutter);
  dest->SetKeystrokes(Keystrokes);
  // One setter takes both selection colours, although AssignFrom reads them through two getters;
  // foreground comes first.
  dest->SetSelectedColor(SelectedColorForeground, SelectedColorBackground);
  dest->SetActiveLineColor(ActiveLineColor);
  dest->SetColor(Color);
  dest->SetOptions(Options);
  dest->SetExtraLineSpacing(ExtraLineSpacing);
  dest->SetHideSelection(HideSelection);
  dest->SetInsertCaret(InsertCaret);
  dest->SetOverwriteCaret(OverwriteCaret);
  dest->SetMaxScrollWidth(MaxScrollWidth);
  dest->SetMaxUndo(MaxUndo);
  dest->SetRightEdge(RightEdge);
  dest->SetRightEdgeColor(RightEdgeColor);
  dest->SetTabWidth(TabWidth);
  dest->SetWantTabs(WantTabs);
}

// Writes the same values to both remembered editors. The checks are needed because AssignTo throws
// on null, and the second editor is optional.
void TSynEditorOptionsContainer::AssignToSources() const {
  if (SourceSynEdit) AssignTo(SourceSynEdit);
  if (SourceSynEditVergleich) AssignTo(SourceSynEditVergleich);
}

// --- the window --------------------------------------------------------------------------------

TfmEditorOptionsDialog::TfmEditorOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmEditorOptionsDialog"));
  setWindowTitle(QStringLiteral("Editor Einstellungen"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // InChanging covers the construction, so that a selection change during it is not taken for the
  // user leaving a key line.
  InChanging = true;
  Aufbauen();
  InChanging = false;
}

TfmEditorOptionsDialog::~TfmEditorOptionsDialog() = default;

// Table linking check boxes to option flags, used by PutData and GetData alike so that reading and
// writing cannot drift apart. It holds the addresses of the pointer members, which is why callers
// dereference twice. ckWantTabs is absent because WantTabs is a separate value of the container,
// not a flag in Options. The const_cast lets this const method hand out those addresses.
QVector<TfmEditorOptionsDialog::OptionBox> TfmEditorOptionsDialog::OptionBoxen() const {
  auto* self = const_cast<TfmEditorOptionsDialog*>(this);
  return {
      {&self->ckAutoIndent, eoAutoIndent},
      {&self->ckDragAndDropEditing, eoDragDropEditing},
      {&self->ckAutoSizeMaxWidth, eoAutoSizeMaxScrollWidth},
      {&self->ckHalfPageScroll, eoHalfPageScroll},
      {&self->ckEnhanceEndKey, eoEnhanceEndKey},
      {&self->ckScrollByOneLess, eoScrollByOneLess},
      {&self->ckScrollPastEOF, eoScrollPastEof},
      {&self->ckScrollPastEOL, eoScrollPastEol},
      {&self->ckShowScrollHint, eoShowScrollHint},
      {&self->ckSmartTabs, eoSmartTabs},
      {&self->ckTabsToSpaces, eoTabsToSpaces},
      {&self->ckTrimTrailingSpaces, eoTrimTrailingSpaces},
      {&self->ckAltSetsColumnMode, eoAltSetsColumnMode},
      {&self->ckKeepCaretX, eoKeepCaretX},
      {&self->ckScrollHintFollows, eoScrollHintFollows},
      {&self->ckGroupUndo, eoGroupUndo},
      {&self->ckSmartTabDelete, eoSmartTabDelete},
      {&self->ckRightMouseMoves, eoRightMouseMovesCursor},
      {&self->ckEnhanceHomeKey, eoEnhanceHomeKey},
      {&self->ckHideShowScrollbars, eoHideShowScrollbars},
      {&self->ckDisableScrollArrows, eoDisableScrollArrows},
      {&self->ckShowSpecialChars, eoShowSpecialChars},
  };
}

// Creates the pages and buttons once, in the constructor; PutData and GetData use these widgets
// without checking them. Signals are connected after the widgets they belong to exist, and Qt
// parents own everything created here.
void TfmEditorOptionsDialog::Aufbauen() {
  auto* haupt = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  haupt->addWidget(PageControl1);

  // Connects the change signal that fits the widget's class to the preview; a widget of another
  // class is left unconnected. These signals also fire when code sets a value, which is why
  // btnVorschau1Click has to check FFormShowReady.
  auto vorschau = [this](QWidget* w) {
    if (auto* c = qobject_cast<QCheckBox*>(w)) connect(c, &QCheckBox::toggled, this, [this] { btnVorschau1Click(); });
    else if (auto* b = qobject_cast<QComboBox*>(w))
      connect(b, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { btnVorschau1Click(); });
    else if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, [this] { btnVorschau1Click(); });
  };
  // Creates the box in the member passed by reference and returns it as well, so it can be created
  // inside the addWidget call.
  auto check = [&](QCheckBox*& box, const char* name, const QString& text, QWidget* eltern) {
    box = new QCheckBox(text, eltern);
    box->setObjectName(QLatin1String(name));
    return box;
  };
  auto zeile = [](QWidget* eltern, const char* name) {
    auto* e = new QLineEdit(eltern);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(60);
    return e;
  };

  // Page "Anzeige"
  auto* anzeige = new QWidget;
  anzeige->setObjectName(QStringLiteral("Display"));
  auto* ag = new QGridLayout(anzeige);

  auto* gRand = new QGroupBox(QStringLiteral(" Rechter Rand Linie "), anzeige);
  auto* lRand = new QGridLayout(gRand);
  eRightEdge = zeile(gRand, "eRightEdge");
  cRightEdgeColor = FarbBox(gRand, QStringLiteral("cRightEdgeColor"));
  lRand->addWidget(new QLabel(QStringLiteral("Abstand:"), gRand), 0, 0);
  lRand->addWidget(eRightEdge, 0, 1);
  lRand->addWidget(new QLabel(QStringLiteral("Farbe:"), gRand), 1, 0);
  lRand->addWidget(cRightEdgeColor, 1, 1);
  ag->addWidget(gRand, 0, 0);

  auto* gGutter = new QGroupBox(QStringLiteral(" Nummerierung/Leiste "), anzeige);
  auto* lGutter = new QGridLayout(gGutter);
  lGutter->addWidget(check(ckGutterAutosize, "ckGutterAutosize", QStringLiteral("Größe automatisch anpassen"), gGutter), 0, 0);
  lGutter->addWidget(check(ckGutterShowLineNumbers, "ckGutterShowLineNumbers", QStringLiteral("Zeilennummern anzeigen"), gGutter), 1, 0);
  lGutter->addWidget(check(ckGutterShowLeaderZeros, "ckGutterShowLeaderZeros", QStringLiteral("Führende Nullen anzeigen"), gGutter), 2, 0);
  lGutter->addWidget(check(ckGutterStartAtZero, "ckGutterStartAtZero", QStringLiteral("Bei Null starten"), gGutter), 3, 0);
  lGutter->addWidget(check(ckGutterVisible, "ckGutterVisible", QStringLiteral("Sichtbar"), gGutter), 4, 0);
  lGutter->addWidget(check(cbGutterFont, "cbGutterFont", QStringLiteral("Schriftart benützen"), gGutter), 5, 0);
  btnGutterFont = new QPushButton(QStringLiteral("Font"), gGutter);
  btnGutterFont->setObjectName(QStringLiteral("btnGutterFont"));
  lblGutterFont = new QLabel(gGutter);
  lblGutterFont->setObjectName(QStringLiteral("lblGutterFont"));
  lGutter->addWidget(btnGutterFont, 5, 1);
  lGutter->addWidget(lblGutterFont, 6, 0, 1, 2);
  eGutterSize = zeile(gGutter, "eGutterSize");
  lGutter->addWidget(new QLabel(QStringLiteral("Breite (Stellen):"), gGutter), 0, 1);
  lGutter->addWidget(eGutterSize, 1, 1);
  cGutterColor = FarbBox(gGutter, QStringLiteral("cGutterColor"));
  lGutter->addWidget(new QLabel(QStringLiteral("Farbe:"), gGutter), 2, 1);
  lGutter->addWidget(cGutterColor, 3, 1);
  // Spans rows 0 to 2, next to the three groups in the left column.
  ag->addWidget(gGutter, 0, 1, 3, 1);

  auto* gLesez = new QGroupBox(QStringLiteral(" Lesezeichen/Sprungmarke "), anzeige);
  auto* lLesez = new QVBoxLayout(gLesez);
  lLesez->addWidget(check(ckBookmarkKeys, "ckBookmarkKeys", QStringLiteral("über Tastatur"), gLesez));
  lLesez->addWidget(check(ckBookmarkVisible, "ckBookmarkVisible", QStringLiteral("Sichtbar"), gLesez));
  ag->addWidget(gLesez, 1, 0);

  auto* gSchrift = new QGroupBox(QStringLiteral(" Editor Schriftart/Farbe "), anzeige);
  auto* lSchrift = new QHBoxLayout(gSchrift);
  labFont = new QLabel(gSchrift);
  labFont->setObjectName(QStringLiteral("labFont"));
  btnFont = new QPushButton(QStringLiteral("Font"), gSchrift);
  btnFont->setObjectName(QStringLiteral("btnFont"));
  lSchrift->addWidget(labFont, 1);
  lSchrift->addWidget(btnFont);
  ag->addWidget(gSchrift, 2, 0);

  auto* gAbstand = new QGroupBox(QStringLiteral(" Zeilenabstand / Tab Abstand "), anzeige);
  auto* lAbstand = new QGridLayout(gAbstand);
  eLineSpacing = zeile(gAbstand, "eLineSpacing");
  eTabWidth = zeile(gAbstand, "eTabWidth");
  lAbstand->addWidget(new QLabel(QStringLiteral("Zwischenabstand:"), gAbstand), 0, 0);
  lAbstand->addWidget(eLineSpacing, 0, 1);
  lAbstand->addWidget(new QLabel(QStringLiteral("Tab Breite:"), gAbstand), 1, 0);
  lAbstand->addWidget(eTabWidth, 1, 1);
  ag->addWidget(gAbstand, 3, 0);

  auto* gAuswahl = new QGroupBox(QStringLiteral(" Selektierung "), anzeige);
  auto* lAuswahl = new QGridLayout(gAuswahl);
  cSelectedColorForeground = FarbBox(gAuswahl, QStringLiteral("cSelectedColorForeground"));
  cSelectedColorBackground = FarbBox(gAuswahl, QStringLiteral("cSelectedColorBackground"));
  cActiveLineColor = FarbBox(gAuswahl, QStringLiteral("cActiveLineColor"));
  lAuswahl->addWidget(new QLabel(QStringLiteral("Vordergrund:"), gAuswahl), 0, 0);
  lAuswahl->addWidget(cSelectedColorForeground, 0, 1);
  lAuswahl->addWidget(new QLabel(QStringLiteral("Hintergrund:"), gAuswahl), 1, 0);
  lAuswahl->addWidget(cSelectedColorBackground, 1, 1);
  lAuswahl->addWidget(new QLabel(QStringLiteral("Aktive Zeile:"), gAuswahl), 2, 0);
  lAuswahl->addWidget(cActiveLineColor, 2, 1);
  ag->addWidget(gAuswahl, 3, 1);
  PageControl1->addTab(anzeige, QStringLiteral("Anzeige"));

  // Page "Einstellungen"
  auto* einst = new QWidget;
  einst->setObjectName(QStringLiteral("Options"));
  auto* el = new QVBoxLayout(einst);
  auto* gOpt = new QGroupBox(QStringLiteral(" Optionen "), einst);
  auto* lOpt = new QGridLayout(gOpt);
  struct Box {
    QCheckBox** box;
    const char* name;
    const char16_t* text;
  };
  // Labels and layout order of the option boxes. A new option needs a row here and one in
  // OptionBoxen; without the row here its pointer is not set when PutData dereferences it.
  const Box boxen[] = {
      {&ckAutoIndent, "ckAutoIndent", u"Auto Einrücken "},
      {&ckDragAndDropEditing, "ckDragAndDropEditing", u"Drag und Drop Bearbeitung (Maus)"},
      {&ckAutoSizeMaxWidth, "ckAutoSizeMaxWidth", u"Auto Scroll Breite"},
      {&ckHalfPageScroll, "ckHalfPageScroll", u"Halbe Seite blättern"},
      {&ckEnhanceEndKey, "ckEnhanceEndKey", u"Optimierung der Ende-Taste"},
      {&ckScrollByOneLess, "ckScrollByOneLess", u"Langsammer Scrollen"},
      {&ckScrollPastEOF, "ckScrollPastEOF", u"Einfügemarke ende Seite Scrollen"},
      {&ckScrollPastEOL, "ckScrollPastEOL", u"Einfügemarke ende Zeile Scrollen"},
      {&ckShowScrollHint, "ckShowScrollHint", u"Scroll Hinweis anzeigen"},
      {&ckSmartTabs, "ckSmartTabs", u"Tabulatortaste einrücken"},
      {&ckTabsToSpaces, "ckTabsToSpaces", u"Tabs in Leerzeichen"},
      {&ckTrimTrailingSpaces, "ckTrimTrailingSpaces", u"Trimmen Leerzeichen am Z.-Ende"},
      {&ckWantTabs, "ckWantTabs", u"Tabulator erlauben"},
      {&ckAltSetsColumnMode, "ckAltSetsColumnMode", u"Alt+Strg Spaltenformat (Maus)"},
      {&ckKeepCaretX, "ckKeepCaretX", u"Beibehalten der Spalten"},
      {&ckScrollHintFollows, "ckScrollHintFollows", u"Scroll Hinweis folgt der Maus"},
      {&ckGroupUndo, "ckGroupUndo", u"Rückgängigmachen Gruppe"},
      {&ckSmartTabDelete, "ckSmartTabDelete", u"Tab einrücken beim löschen"},
      {&ckRightMouseMoves, "ckRightMouseMoves", u"Rechte Maus Einfügemarke"},
      {&ckEnhanceHomeKey, "ckEnhanceHomeKey", u"Optimierung der Pos1 Taste"},
      {&ckHideShowScrollbars, "ckHideShowScrollbars", u"Bildlaufleisten ausblenden"},
      {&ckDisableScrollArrows, "ckDisableScrollArrows", u"Bildlauf Pfeiltasten aus"},
      {&ckShowSpecialChars, "ckShowSpecialChars", u"Sonderzeichen anzeigen"},
  };
  int n = 0;
  for (const Box& b : boxen) {
    *b.box = check(*b.box, b.name, QString::fromUtf16(b.text), gOpt);
    // Fills the grid column by column with twelve rows each: entry 11 lands in row 11 of column 0,
    // entry 12 (ckWantTabs) in row 0 of column 1, and entry 22 in row 10 of column 1.
    lOpt->addWidget(*b.box, n % 12, n / 12);
    ++n;
  }
  el->addWidget(gOpt);
  auto* gCaret = new QGroupBox(QStringLiteral(" Einfügemarke (Cursor) "), einst);
  auto* lCaret = new QGridLayout(gCaret);
  // The order is part of the data: PutData and GetData convert between row and TSynEditCaretType
  // by number, so rows 0 to 3 must follow the enum's values.
  const QStringList caretArten = {QStringLiteral("Vertical Line"), QStringLiteral("Horizontal Line"),
                                  QStringLiteral("Half Block"), QStringLiteral("Block")};
  cInsertCaret = new QComboBox(gCaret);
  cInsertCaret->setObjectName(QStringLiteral("cInsertCaret"));
  cInsertCaret->addItems(caretArten);
  cOverwriteCaret = new QComboBox(gCaret);
  cOverwriteCaret->setObjectName(QStringLiteral("cOverwriteCaret"));
  cOverwriteCaret->addItems(caretArten);
  lCaret->addWidget(new QLabel(QStringLiteral("Einfügen:"), gCaret), 0, 0);
  lCaret->addWidget(cInsertCaret, 0, 1);
  lCaret->addWidget(new QLabel(QStringLiteral("Überschreiben:"), gCaret), 1, 0);
  lCaret->addWidget(cOverwriteCaret, 1, 1);
  el->addWidget(gCaret);
  PageControl1->addTab(einst, QStringLiteral("Einstellungen"));

  // Page "Tastenkombinationen"
  auto* tasten = new QWidget;
  tasten->setObjectName(QStringLiteral("Keystrokes"));
  auto* tl = new QGridLayout(tasten);
  KeyList = new QTreeWidget(tasten);
  KeyList->setObjectName(QStringLiteral("KeyList"));
  KeyList->setHeaderLabels({QStringLiteral("Ereignis"), QStringLiteral("Tastenkombinationen")});
  KeyList->setRootIsDecorated(false);
  // Lines are changed through the fields below the list only. Text edited in the list itself would
  // not reach Keystrokes.
  KeyList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KeyList->header()->setSectionResizeMode(QHeaderView::Stretch);
  tl->addWidget(KeyList, 0, 0, 1, 2);
  btnAddKey = new QPushButton(QStringLiteral("Neu"), tasten);
  btnAddKey->setObjectName(QStringLiteral("btnAddKey"));
  btnRemKey = new QPushButton(QStringLiteral("Löschen"), tasten);
  btnRemKey->setObjectName(QStringLiteral("btnRemKey"));
  tl->addWidget(btnAddKey, 1, 0);
  tl->addWidget(btnRemKey, 1, 1);
  auto* gBearb = new QGroupBox(QStringLiteral("Bearbeiten"), tasten);
  gBearb->setObjectName(QStringLiteral("gbKeyStrokes"));
  auto* lBearb = new QGridLayout(gBearb);
  cKeyCommand = new QComboBox(gBearb);
  cKeyCommand->setObjectName(QStringLiteral("cKeyCommand"));
  eKeyShort1 = new QKeySequenceEdit(gBearb);
  eKeyShort1->setObjectName(QStringLiteral("eKeyShort1"));
  eKeyShort2 = new QKeySequenceEdit(gBearb);
  eKeyShort2->setObjectName(QStringLiteral("eKeyShort2"));
  for (QKeySequenceEdit* e : {eKeyShort1, eKeyShort2}) {
    e->setToolTip(QStringLiteral("Bitte Tastenkombinationen auf Tastatur Drücken"));
    e->setFixedSize(170, 21);
    // One key combination per field.
    connect(e, &QKeySequenceEdit::keySequenceChanged, e, [e](const QKeySequence& s) {
      // QKeySequenceEdit can record several combinations in a row, so everything after the first
      // is cut off. Setting the shortened sequence sends this signal again, but then with a count
      // of 1, which ends the recursion.
      if (s.count() > 1) e->setKeySequence(QKeySequence(s[0]));
    });
  }
  btnUpdateKey = new QPushButton(QStringLiteral("Übernehmen"), gBearb);
  btnUpdateKey->setObjectName(QStringLiteral("btnUpdateKey"));
  lBearb->addWidget(new QLabel(QStringLiteral("Ereignis:"), gBearb), 0, 0);
  lBearb->addWidget(cKeyCommand, 0, 1);
  lBearb->addWidget(new QLabel(QStringLiteral("Tasten K. 1:"), gBearb), 1, 0);
  lBearb->addWidget(eKeyShort1, 1, 1);
  lBearb->addWidget(new QLabel(QStringLiteral("Tasten K. 2:"), gBearb), 2, 0);
  lBearb->addWidget(eKeyShort2, 2, 1);
  lBearb->addWidget(btnUpdateKey, 3, 1);
  tl->addWidget(gBearb, 2, 0, 1, 2);
  PageControl1->addTab(tasten, QStringLiteral("Tastenkombinationen"));

  // Page "Formatierung/Highlighter"
  auto* format = new QWidget;
  format->setObjectName(QStringLiteral("Highlighter"));
  auto* fl = new QVBoxLayout(format);
  auto* gStandard = new QGroupBox(QStringLiteral(" Standard einstellung "), format);
  auto* lStandard = new QVBoxLayout(gStandard);
  lStandard->addWidget(check(ckFormatierungAuto, "ckFormatierungAuto", QStringLiteral("Automatische erkennung"), gStandard));
  fl->addWidget(gStandard);
  fl->addStretch();
  PageControl1->addTab(format, QStringLiteral("Formatierung/Highlighter"));

  // Buttons
  auto* knoepfe = new QHBoxLayout;
  // Creates one button and ties it to the result code that Execute returns. The code is captured
  // by value because the click comes long after this lambda's arguments are gone.
  auto knopf = [&](QPushButton*& b, const char* name, const QString& text, const QString& hinweis, int ergebnis) {
    b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hinweis);
    // Buttons in a QDialog become auto-default by themselves and would take Enter when focused;
    // switching that off leaves btnOk, set as default below, as the one Enter triggers.
    b->setAutoDefault(false);
    knoepfe->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, ergebnis] {
      // Both OK results do the same here, taking over the widgets and writing to the editors; the
      // caller tells them apart by the returned code. The editors are written only when Execute
      // was given a container to restore from, the same condition the preview uses.
      if (ergebnis == orOK || ergebnis == orOKSichern) {
        GetData();
        if (FSynEditSave) FSynEdit->AssignToSources();
      }
      // Leads to the overridden done, which puts the editors back for orAbbrechen and orStandard.
      done(ergebnis);
    });
  };
  knopf(btnNo, "btnNo", QStringLiteral("Standard setzen"),
        QStringLiteral("Änderungen verwerfen und Standarteinstellungen wieder setzen"), orStandard);
  knoepfe->addStretch();
  knopf(btnYes, "btnYes", QStringLiteral("OK + Sichern"), QStringLiteral("Änderungen Speichern und übernehmen"), orOKSichern);
  knopf(btnOk, "btnOk", QStringLiteral("OK"), QStringLiteral("Änderungen Temporär für diese Sitzung übernehmen"), orOK);
  knopf(btnCancel, "btnCancel", QStringLiteral("Abbrechen"), QStringLiteral("Änderungen verwerfen"), orAbbrechen);
  // Set after all buttons exist. The event filter on cKeyCommand keeps Enter in that box from
  // ending up here.
  btnOk->setDefault(true);
  haupt->addLayout(knoepfe);

  // What is shown at once in the editors.
  for (QWidget* w : std::initializer_list<QWidget*>{
           eRightEdge, cRightEdgeColor, ckGutterAutosize, ckGutterShowLineNumbers, ckGutterShowLeaderZeros,
           ckGutterStartAtZero, ckGutterVisible, cbGutterFont, eGutterSize, cGutterColor, ckBookmarkVisible,
           eLineSpacing, eTabWidth, cSelectedColorForeground, cSelectedColorBackground, cActiveLineColor,
           ckAutoSizeMaxWidth, ckTabsToSpaces, ckTrimTrailingSpaces, ckHideShowScrollbars, ckDisableScrollArrows,
           ckShowSpecialChars, cInsertCaret, cOverwriteCaret})
    vorschau(w);
  connect(cbGutterFont, &QCheckBox::toggled, this, [this] { GutterSchriftFreigeben(); });
  connect(btnFont, &QPushButton::clicked, this, [this] { SchriftWaehlen(labFont); });
  connect(btnGutterFont, &QPushButton::clicked, this, [this] { SchriftWaehlen(lblGutterFont); });
  // The signal passes the new line first and the line being left second, in the order
  // KeyListSelectItem expects.
  connect(KeyList, &QTreeWidget::currentItemChanged, this, &TfmEditorOptionsDialog::KeyListSelectItem);
  connect(btnUpdateKey, &QPushButton::clicked, this, &TfmEditorOptionsDialog::btnUpdateKeyClick);
  // The combo box sends its key events through eventFilter first, where Enter is given its own
  // meaning.
  cKeyCommand->installEventFilter(this);
  connect(btnAddKey, &QPushButton::clicked, this, &TfmEditorOptionsDialog::btnAddKeyClick);
  connect(btnRemKey, &QPushButton::clicked, this, &TfmEditorOptionsDialog::btnRemKeyClick);
}

// Gives clNone when the current row carries no data, which covers both an empty selection and the
// "Benutzerdefiniert..." row. Static, so that the handler in FarbBox can use it too.
TColor TfmEditorOptionsDialog::FarbeVon(const QComboBox* box) {
  const QVariant v = box->currentData();
  return v.isValid() ? TColor(v.toUInt()) : clNone;
}

// Selects the row of a colour and adds one if the box does not know it. Added rows stay in the
// box, so the same colour is found by its data next time.
void TfmEditorOptionsDialog::SetzeFarbe(QComboBox* box, TColor farbe) {
  int i = box->findData(QVariant::fromValue(uint(farbe)));
  if (i < 0) {
    QPixmap muster(12, 12);
    const TColor c = FarbeAufgeloest(farbe);
    muster.fill(QColor(RotVon(c), GruenVon(c), BlauVon(c)));
    // The 28 table colours take rows 0 to 27 and "Benutzerdefiniert..." row 28. The first added
    // colour therefore goes to row 28 and pushes the custom row to 29, which keeps that row last.
    i = box->count() - 1;  // before "Benutzerdefiniert..."
    // The name is the value as eight hex digits: 0x00ABCDEF is shown as "$00ABCDEF", blue before
    // green before red.
    box->insertItem(i, QIcon(muster), QStringLiteral("$%1").arg(farbe, 8, 16, QLatin1Char('0')).toUpper(),
                    QVariant::fromValue(uint(farbe)));
  }
  // A changed row sends currentIndexChanged, so in a box connected to the preview the new colour
  // reaches the editors without a further call.
  box->setCurrentIndex(i);
}

// The label is not only a sample but also the place where the chosen font is kept: GetData reads
// it back with font(). Changing the label's font for looks would change the setting.
void TfmEditorOptionsDialog::SetzeSchriftProbe(QLabel* probe, const QFont& schrift) {
  probe->setFont(schrift);
  probe->setText(QStringLiteral("%1 %2pt").arg(schrift.family()).arg(schrift.pointSize()));
}

void TfmEditorOptionsDialog::GutterSchriftFreigeben() {
  lblGutterFont->setEnabled(cbGutterFont->isChecked());
  btnGutterFont->setEnabled(cbGutterFont->isChecked());
}

// Starts from the font the label holds and leaves it alone when the font dialog is cancelled.
void TfmEditorOptionsDialog::SchriftWaehlen(QLabel* probe) {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, probe->font(), this, QString(), QFontDialog::MonospacedFonts);
  if (!ok) return;
  SetzeSchriftProbe(probe, f);
  // Called directly because a label sends no change signal that the preview could be connected to.
  btnVorschau1Click();
}

// Copies the container into the widgets; FSynEdit must be set. FFormShowReady must be false
// meanwhile: setting the first widget would otherwise start a preview, whose GetData would
// overwrite the container with the old contents of the widgets not yet filled.
void TfmEditorOptionsDialog::PutData() {
  TSynEditorOptionsContainer& c = *FSynEdit;
  ckGutterVisible->setChecked(c.Gutter.Visible);
  eGutterSize->setText(QString::number(c.Gutter.DigitCount));
  ckGutterAutosize->setChecked(c.Gutter.AutoSize);
  ckGutterShowLineNumbers->setChecked(c.Gutter.ShowLineNumbers);
  ckGutterShowLeaderZeros->setChecked(c.Gutter.LeadingZeros);
  ckGutterStartAtZero->setChecked(c.Gutter.ZeroStart);
  cbGutterFont->setChecked(c.Gutter.UseFontStyle);
  SetzeFarbe(cGutterColor, c.Gutter.Color);
  SetzeSchriftProbe(lblGutterFont, c.Gutter.Font);
  // No widget holds the font colours. They are kept in members, here and for the editor font
  // below, so that GetData can write them back unchanged.
  m_gutterSchriftFarbe = c.Gutter.FontColor;
  SetzeFarbe(cSelectedColorForeground, c.SelectedColorForeground);
  SetzeFarbe(cSelectedColorBackground, c.SelectedColorBackground);
  SetzeFarbe(cActiveLineColor, c.ActiveLineColor);
  eRightEdge->setText(QString::number(c.RightEdge));
  SetzeFarbe(cRightEdgeColor, c.RightEdgeColor);
  eLineSpacing->setText(QString::number(c.ExtraLineSpacing));
  eTabWidth->setText(QString::number(c.TabWidth));
  ckBookmarkKeys->setChecked(c.BookMarkOptions.EnableKeys);
  ckBookmarkVisible->setChecked(c.BookMarkOptions.GlyphsVisible);
  SetzeSchriftProbe(labFont, c.Font);
  m_schriftFarbe = c.FontColor;
  for (const OptionBox& o : OptionBoxen()) (*o.box)->setChecked(c.Options.testFlag(o.option));
  ckWantTabs->setChecked(c.WantTabs);
  cInsertCaret->setCurrentIndex(int(c.InsertCaret));
  cOverwriteCaret->setCurrentIndex(int(c.OverwriteCaret));
  // Called explicitly because toggled is not sent when the box already had the state just set.
  GutterSchriftFreigeben();

  KeyList->clear();
  // No line's keys are in the fields yet, so no line may be compared with them.
  OldSelected = -1;
  for (int i = 0; i < c.Keystrokes.Count(); ++i) {
    // An item created with the list as parent appends itself. That keeps the rule the whole key
    // page rests on: row i of KeyList shows entry i of Keystrokes.
    auto* item = new QTreeWidgetItem(KeyList);
    Q_UNUSED(item);
    FillInKeystrokeInfo(i);
  }
  // Selecting a line fills the key fields through KeyListSelectItem. The command box may still be
  // empty now, which is why showEvent selects the line again.
  if (KeyList->topLevelItemCount() > 0) KeyList->setCurrentItem(KeyList->topLevelItem(0));
}

// Copies the widgets into the container. Keystrokes are not touched, since the key page changes
// them in place, and ckFormatierungAuto is read by Execute because it is not part of the
// container.
void TfmEditorOptionsDialog::GetData() {
  TSynEditorOptionsContainer& c = *FSynEdit;
  c.Gutter.Visible = ckGutterVisible->isChecked();
  // The fallbacks also apply during a preview, while the user is still typing: text that cannot be
  // read as a number counts as 12 digits here, 80 for the right edge, 0 for the line spacing and 8
  // for the tab width.
  c.Gutter.DigitCount = ZahlOder(eGutterSize, 12);
  c.Gutter.AutoSize = ckGutterAutosize->isChecked();
  c.Gutter.ShowLineNumbers = ckGutterShowLineNumbers->isChecked();
  c.Gutter.LeadingZeros = ckGutterShowLeaderZeros->isChecked();
  c.Gutter.ZeroStart = ckGutterStartAtZero->isChecked();
  c.Gutter.UseFontStyle = cbGutterFont->isChecked();
  c.Gutter.Color = FarbeVon(cGutterColor);
  c.Gutter.Font = lblGutterFont->font();
  c.Gutter.FontColor = m_gutterSchriftFarbe;
  c.SelectedColorForeground = FarbeVon(cSelectedColorForeground);
  c.SelectedColorBackground = FarbeVon(cSelectedColorBackground);
  c.ActiveLineColor = FarbeVon(cActiveLineColor);
  c.RightEdge = ZahlOder(eRightEdge, 80);
  c.RightEdgeColor = FarbeVon(cRightEdgeColor);
  c.ExtraLineSpacing = ZahlOder(eLineSpacing, 0);
  c.TabWidth = ZahlOder(eTabWidth, 8);
  c.BookMarkOptions.EnableKeys = ckBookmarkKeys->isChecked();
  c.BookMarkOptions.GlyphsVisible = ckBookmarkVisible->isChecked();
  c.Font = labFont->font();
  c.FontColor = m_schriftFarbe;
  for (const OptionBox& o : OptionBoxen()) c.Options.setFlag(o.option, (*o.box)->isChecked());
  c.WantTabs = ckWantTabs->isChecked();
  // A combo box without a selection has index -1, which qBound turns into 0; the cast thus stays
  // within the four caret types.
  c.InsertCaret = TSynEditCaretType(qBound(0, cInsertCaret->currentIndex(), 3));
  c.OverwriteCaret = TSynEditCaretType(qBound(0, cOverwriteCaret->currentIndex(), 3));
}

// Shows the current widget values in the editors at once. Each preview writes into the edited
// container itself, so the earlier state can come only from FSynEditSave; without it there is no
// preview, because there would be no way back.
void TfmEditorOptionsDialog::btnVorschau1Click() {
  if (!FFormShowReady || !FSynEditSave || !FSynEdit) return;
  GetData();
  FSynEdit->AssignToSources();
}

// Runs the dialog over EditOptions and returns the code of the button. EditOptionsSave may be
// null; then the editors are not written at all, and the values end up in EditOptions only.
// FormatierungAuto is input and output and stays unchanged on cancel.
int TfmEditorOptionsDialog::Execute(TSynEditorOptionsContainer* EditOptions,
                                    TSynEditorOptionsContainer* EditOptionsSave, bool& FormatierungAuto) {
  if (!EditOptions) return orAbbrechen;
  FSynEdit = EditOptions;
  FSynEditSave = EditOptionsSave;
  // Must come before PutData; showEvent sets it again once everything is filled.
  FFormShowReady = false;
  InChanging = true;
  PutData();
  ckFormatierungAuto->setChecked(FormatierungAuto);
  InChanging = false;
  // Blocks until done is called. showEvent runs inside this call, so the command box is filled
  // after PutData and not before.
  const int ergebnis = exec();
  if (ergebnis == orOK || ergebnis == orOKSichern || ergebnis == orStandard) {
    // The widgets keep their values after the dialog is hidden, so they can still be read. By now
    // done has already restored the editors in the orStandard case; this call changes only the
    // container.
    GetData();
    FormatierungAuto = ckFormatierungAuto->isChecked();
  }
  // The form outlives the call while the containers belong to the caller. With the pointers
  // cleared, handlers that check FSynEdit do nothing until the next Execute.
  FSynEdit = nullptr;
  FSynEditSave = nullptr;
  return ergebnis;
}

// Fills the command box on showing rather than on building, because the names depend on
// UseExtendedStrings and the user commands come from a callback that can be set after
// construction.
void TfmEditorOptionsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  InChanging = true;
  cKeyCommand->clear();
  // The text must be built by the same rule as in BefehlName, because KeyListSelectItem finds a
  // line's command by its name. The number travels along as item data and is what Uebernehmen
  // stores.
  for (int befehl : BenannteEditorCommands())
    cKeyCommand->addItem(UseExtendedStrings ? EditorCommandToName(befehl) : EditorCommandToIdent(befehl), befehl);
  if (GetAllUserCommands) {
    QStringList namen;
    QVector<int> befehle;
    GetAllUserCommands(namen, befehle);
    // Stops at the shorter list, so a callback that delivers unequal counts causes no access past
    // the end.
    for (int i = 0; i < namen.size() && i < befehle.size(); ++i) cKeyCommand->addItem(namen[i], befehle[i]);
  }
  if (QTreeWidgetItem* erste = KeyList->topLevelItem(0)) {
    // PutData has already made this line current, and selecting a current line again sends no
    // signal. Dropping the selection first makes KeyListSelectItem run, now with a filled command
    // box.
    KeyList->setCurrentItem(nullptr);
    KeyList->setCurrentItem(erste);
    KeyList->scrollToItem(erste);
  }
  InChanging = false;
  PageControl1->setCurrentIndex(0);
  // Last step: from here on a changed widget may write to the container and the editors.
  FFormShowReady = true;
}

// Common way out for all buttons. Previews are switched off first, so nothing can overwrite the
// editors after they have been restored.
void TfmEditorOptionsDialog::done(int r) {
  FFormShowReady = false;
  if ((r == orAbbrechen || r == orStandard) && FSynEditSave) {
    try {
      // An exception is dropped here so that QDialog::done still runs and exec returns.
      FSynEditSave->AssignToSources();
    } catch (...) {
    }
  }
  QDialog::done(r);
}

// --- keystroke page ----------------------------------------------------------------------------

// Enter released in the command box takes the line as "Übernehmen" does; its
// press must not reach the dialog's default button.
bool TfmEditorOptionsDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == cKeyCommand && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
    const int taste = static_cast<QKeyEvent*>(e)->key();
    // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter.
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
      if (e->type() == QEvent::KeyRelease) btnUpdateKeyClick();
      // Press and release are both consumed, so the combo box does not see them either. Other keys
      // take the normal path below.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Name shown for a command number. Numbers above 1000 are user commands, 1000 itself still is an
// editor command. GetUserCommand may replace the preset text; without the callback the preset
// remains. An editor command without a name is shown as its number.
QString TfmEditorOptionsDialog::BefehlName(int befehl) const {
  if (befehl > 1000) {
    QString name = QStringLiteral("Benutzer-Befehl");
    if (GetUserCommand) GetUserCommand(befehl, name);
    return name;
  }
  const QString name = UseExtendedStrings ? EditorCommandToName(befehl) : EditorCommandToIdent(befehl);
  return name.isEmpty() ? QString::number(befehl) : name;
}

// Redraws one line from its Keystrokes entry. Rows without an item or entry are ignored.
void TfmEditorOptionsDialog::FillInKeystrokeInfo(int zeile) {
  QTreeWidgetItem* item = KeyList->topLevelItem(zeile);
  if (!item || !FSynEdit || zeile >= FSynEdit->Keystrokes.Count()) return;
  const TSynEditKeyStroke& k = FSynEdit->Keystrokes[zeile];
  item->setText(0, BefehlName(k.Command));
  QString tasten;
  if (!k.ShortCut.isEmpty()) {
    tasten = ShortCutToText(k.ShortCut);
    // The second combination is shown only behind a first one, separated by three blanks; an entry
    // with nothing but ShortCut2 shows an empty column.
    if (!k.ShortCut2.isEmpty()) tasten += QStringLiteral("   ") + ShortCutToText(k.ShortCut2);
  }
  item->setText(1, tasten);
}

// Reacts to a changed selection in the key list: first it looks at the line being left, then it
// loads the new one into the fields. The first part is skipped when code moves the selection under
// InChanging, while the second part runs regardless.
void TfmEditorOptionsDialog::KeyListSelectItem(QTreeWidgetItem* aktuell, QTreeWidgetItem* vorher) {
  // The line being left keeps what its fields show.
  if (vorher && !InChanging && isVisible() && FSynEdit) {
    const int z = KeyList->indexOfTopLevelItem(vorher);
    // The fields can be compared with the left line only if they were filled from it, which
    // OldSelected records.
    if (z >= 0 && z == OldSelected && z < FSynEdit->Keystrokes.Count()) {
      const TSynEditKeyStroke& k = FSynEdit->Keystrokes[z];
      // An empty key field does not count as a difference. A line with a stored key whose field is
      // empty and whose command matches is therefore treated as unchanged.
      const bool anders = vorher->text(0) != cKeyCommand->currentText() ||
                          (!eKeyShort1->keySequence().isEmpty() && eKeyShort1->keySequence() != k.ShortCut) ||
                          (!eKeyShort2->keySequence().isEmpty() && eKeyShort2->keySequence() != k.ShortCut2);
      if (anders) {
        const int merke = OldSelected;
        OldSelected = z;
        InChanging = true;
        KeyList->setCurrentItem(vorher);
        Uebernehmen(false);
        KeyList->setCurrentItem(aktuell);
        InChanging = false;
        OldSelected = merke;
      }
    }
  }
  if (!aktuell || !FSynEdit) {
    // No line: the fields show no keys of a line that is not selected.
    OldSelected = -1;
    eKeyShort1->clear();
    eKeyShort2->clear();
    return;
  }
  const int z = KeyList->indexOfTopLevelItem(aktuell);
  if (z < 0 || z >= FSynEdit->Keystrokes.Count()) return;
  const TSynEditKeyStroke& k = FSynEdit->Keystrokes[z];
  // A name missing from the box gives index -1, so no command is selected and Uebernehmen does
  // nothing for this line until one is chosen.
  cKeyCommand->setCurrentIndex(cKeyCommand->findText(aktuell->text(0)));
  eKeyShort1->setKeySequence(k.ShortCut);
  eKeyShort2->setKeySequence(k.ShortCut2);
  // Set last, once the fields really show this line.
  OldSelected = z;
}

// Writes the fields into the current key line. ausNeu tells that NeueZeile is the caller and stops
// the two from calling each other without end: with no line selected, the button's path creates
// one, and NeueZeile then calls back with true.
void TfmEditorOptionsDialog::Uebernehmen(bool ausNeu) {
  if (!FSynEdit) return;
  QTreeWidgetItem* item = KeyList->currentItem();
  if (!item) {
    if (!ausNeu) NeueZeile(true);
    return;
  }
  if (cKeyCommand->currentIndex() < 0) return;
  const int z = KeyList->indexOfTopLevelItem(item);
  // A copy, because Set below changes this entry while its old keys are still needed.
  const TSynEditKeyStroke alt = FSynEdit->Keystrokes[z];
  // An empty field means "keep the key": if the line has Ctrl+C and field 1 is empty, Ctrl+C is
  // stored again. Emptying a field thus does not remove a key; Löschen removes the whole line.
  const QKeySequence t1 = eKeyShort1->keySequence().isEmpty() ? alt.ShortCut : eKeyShort1->keySequence();
  const QKeySequence t2 = eKeyShort2->keySequence().isEmpty() ? alt.ShortCut2 : eKeyShort2->keySequence();
  try {
    // Set can refuse the assignment with ESynKeyError. The message is shown and the fields are
    // left as they are, so the user can correct the entry and try again.
    FSynEdit->Keystrokes.Set(z, cKeyCommand->currentData().toInt(), t1, t2);
  } catch (const ESynKeyError& e) {
    MessageDlg(QString::fromStdString(e.what()), dlg::Typ::Fehler, dlg::OK);
    return;
  }
  FillInKeystrokeInfo(z);
}

void TfmEditorOptionsDialog::btnUpdateKeyClick() { Uebernehmen(false); }

void TfmEditorOptionsDialog::btnAddKeyClick() { NeueZeile(false); }

// Appends a line and fills it from the fields. ausUebernehmen is true when Uebernehmen found no
// selected line; the typed keys are then meant for the new line and must survive.
void TfmEditorOptionsDialog::NeueZeile(bool ausUebernehmen) {
  if (!FSynEdit) return;
  // From the button the new line takes the chosen command only: the keys shown
  // belong to another line, which keeps them.
  if (!ausUebernehmen) {
    eKeyShort1->clear();
    eKeyShort2->clear();
  }
  FSynEdit->Keystrokes.Add(ecNone);
  // Add appends, and so does the tree item below, so the new entry and its row share the index
  // Count() - 1.
  const int z = FSynEdit->Keystrokes.Count() - 1;
  {
    // The new line takes what the fields show, so selecting it must not refill them.
    const QSignalBlocker still(KeyList);
    auto* item = new QTreeWidgetItem(KeyList);
    FillInKeystrokeInfo(z);
    // Blocking the list's own signals keeps KeyListSelectItem from running; the selection itself
    // still changes, and Uebernehmen needs it because it works on the current item.
    KeyList->setCurrentItem(item);
    KeyList->scrollToItem(item);
  }
  // Done by hand because the blocked handler would otherwise have set it.
  OldSelected = z;
  // With true, so that a failed selection cannot create yet another line.
  Uebernehmen(true);
}

// Deletes the selected line from the container and the list. The row has to be looked up first, as
// the item no longer has one afterwards.
void TfmEditorOptionsDialog::btnRemKeyClick() {
  QTreeWidgetItem* item = KeyList->currentItem();
  if (!item || !FSynEdit) return;
  const int z = KeyList->indexOfTopLevelItem(item);
  FSynEdit->Keystrokes.Delete(z);
  InChanging = true;
  // Deleting the item can move the selection and run the handler while list and container are one
  // line apart. InChanging keeps it from comparing the fields with a wrong entry.
  delete item;
  InChanging = false;
  // The remaining rows have moved up: after deleting row 2, the former row 3 is row 2, so the old
  // index would point to a different line.
  OldSelected = -1;
  // Loads the fields again now that rows and entries match. No left line is passed, because the
  // deleted one has nothing to keep.
  if (QTreeWidgetItem* neu = KeyList->currentItem()) KeyListSelectItem(neu, nullptr);
}

// --- the component -----------------------------------------------------------------------------

TSynEditOptionsDialog::TSynEditOptionsDialog(QObject* owner) : QObject(owner), FForm(new TfmEditorOptionsDialog) {
  setObjectName(QStringLiteral("SynEditOptionsDialog1"));
}

// The form was created without a parent widget, so no one else deletes it.
TSynEditOptionsDialog::~TSynEditOptionsDialog() { delete FForm; }

int TSynEditOptionsDialog::Execute(TSynEditorOptionsContainer* EditOptions, TSynEditorOptionsContainer* EditOptionsSave,
                                   bool& FormatierungAuto) {
  // The same form serves every call; Execute refills its widgets from the container passed in,
  // while colours added to the boxes earlier remain available.
  return FForm->Execute(EditOptions, EditOptionsSave, FormatierungAuto);
}
