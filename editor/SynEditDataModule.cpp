/*
 * Sets up the shared services object for the editors and carries out operations on an editor
 * passed in or on the current one: choosing a highlighter, inserting dropped files, filling
 * encoding and line-format boxes, highlighting text and showing status. The constructor creates
 * the highlighters first, because the lookups by name read that list, then the search engines, the
 * actions and the menus. VerbindeEditor ties an editor to the finished context menu and routes its
 * drops back here. The combo box methods work on SynEdit, which becomes null when that editor is
 * destroyed, so they test it before use.
 */
#include "editor/SynEditDataModule.h"

#include "editor/StatusBar.h"
#include "editor/SynEditModulLogik.h"
#include "editor/SynEditOptionsDialog.h"
#include "editor/SynEditSearch.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/SynHighlighterListe.h"
#include "editor/dlgConfirmReplace.h"
#include "platform/Dialoge.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

TSynEditDataModule1* SynEditDataModule1 = nullptr;

// The tag is kept as a dynamic Qt property. A null object and an object without the property both
// give 0, so a stored 0 cannot be told from no tag.
int TagVon(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }
// Unlike TagVon, this needs a non-null object.
void SetzeTag(QObject* o, int tag) { o->setProperty("Tag", tag); }

TSynEditDataModule1::TSynEditDataModule1(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("SynEditDataModule1"));
  m_highlighter = ErzeugeHighlighter(this);
  for (QsciLexer* h : std::as_const(m_highlighter)) {
    const QString name = LanguageName(h);
    // A name is listed once: if two highlighters share a language name, the first keeps the entry.
    // The second still stays in m_highlighter and can be reached through Komponente.
    const bool vorhanden = std::any_of(SynEditHighlightersList.cbegin(), SynEditHighlightersList.cend(),
                                       [&](const THighlighterEintrag& e) { return e.Name == name; });
    if (!vorhanden) SynEditHighlightersList.push_back({name, h});
  }
  // Komponente searches m_highlighter, so this must come after ErzeugeHighlighter. The cast passes
  // a null through, so SynCNCSyn1 is null if the object is absent or has another type.
  SynCNCSyn1 = qobject_cast<TSynCNCSyn*>(Komponente(QStringLiteral("SynCNCSyn1")));
  SynDfmSyn1 = Komponente(QStringLiteral("SynDfmSyn1"));

  // The engines get the module as parent, so Qt deletes them with it and the destructor does not
  // mention them.
  SynEditSearch1 = new TSynEditSearch(this);
  SynEditSearch1->setObjectName(QStringLiteral("SynEditSearch1"));
  SynEditRegexSearch1 = new TSynEditRegexSearch(this);
  SynEditRegexSearch1->setObjectName(QStringLiteral("SynEditRegexSearch1"));
  SynEditOptionsDialog1 = new TSynEditOptionsDialog(this);
  SynEditWildcardSearch1 = new TSynEditWildcardSearch(this);
  SearchTextSearch = new TSynEditSearch(this);
  SearchTextWildcardSearch = new TSynEditWildcardSearch(this);
  SearchTextRegexSearch = new TSynEditRegexSearch(this);
  BlockTextSearch = new TSynEditSearch(this);

  AktionenAufbauen();
  MenusAufbauen();
}

// The two popup menus are deleted by hand because a QMenu accepts only a widget as parent and this
// module is not one. TastaturMenusLeeren runs while both menus still exist. The global pointer is
// cleared only if it refers to this object, so destroying a second instance leaves the first one
// reachable.
TSynEditDataModule1::~TSynEditDataModule1() {
  delete ConfirmReplaceDialog;
  TastaturMenusLeeren();
  delete PopupMenu1;
  delete PopupMenu2;
  if (SynEditDataModule1 == this) SynEditDataModule1 = nullptr;
}

// Finds a highlighter by its exact, case-sensitive object name; null when none matches.
QsciLexer* TSynEditDataModule1::Komponente(const QString& name) const {
  for (QsciLexer* h : m_highlighter)
    if (h->objectName() == name) return h;
  return nullptr;
}

// The drop handler captures the module pointer, so the module must exist for as long as the editor
// can report drops. It passes no error string, which means a file that cannot be read is reported
// in a message box.
void TSynEditDataModule1::VerbindeEditor(TSynEdit* editor) {
  if (!editor) return;
  editor->PopupMenu = PopupMenu1;
  editor->OnDropFiles = [this](TSynEdit* sender, int x, int y, const QStringList& dateien) {
    SynEditDropFiles(sender, x, y, dateien);
  };
}

// --- highlighters ----------------------------------------------------------------------------

void TSynEditDataModule1::SetListHighlightersFriendlyName(THighlighterListe& StringList) const {
  // The target is emptied before the source is read, so the caller must not pass
  // SynEditHighlightersList itself.
  StringList.clear();
  for (const THighlighterEintrag& e : SynEditHighlightersList)
    StringList.push_back({FriendlyLanguageName(e.Highlighter), e.Highlighter});
}

QsciLexer* TSynEditDataModule1::GetHighlighterForFile(const QString& AFileName) const {
  // The filters are built in list order, one per entry, so the index found in them is also the
  // index into SynEditHighlightersList: a result of 2 selects the third entry. A negative index
  // means no filter fits and gives null.
  QStringList filter;
  filter.reserve(SynEditHighlightersList.size());
  for (const THighlighterEintrag& e : SynEditHighlightersList) filter << DefaultFilter(e.Highlighter);
  const int i = HighlighterIndexFuerDatei(filter, AFileName);
  return i >= 0 ? SynEditHighlightersList[i].Highlighter : nullptr;
}

// Compares without regard to case and returns the first match. The parameter hides the function of
// the same name, hence the :: in the loop.
QsciLexer* TSynEditDataModule1::GetHighlighterFromName(const QString& LanguageName) const {
  const QString gesucht = LanguageName.toLower();
  for (const THighlighterEintrag& e : SynEditHighlightersList)
    if (::LanguageName(e.Highlighter).toLower() == gesucht) return e.Highlighter;
  return nullptr;
}

// Same search as GetHighlighterFromName, but against the friendly name shown to the user.
QsciLexer* TSynEditDataModule1::GetHighlighterFromFriendlyName(const QString& LanguageName) const {
  const QString gesucht = LanguageName.toLower();
  for (const THighlighterEintrag& e : SynEditHighlightersList)
    if (FriendlyLanguageName(e.Highlighter).toLower() == gesucht) return e.Highlighter;
  return nullptr;
}

// --- dropped files -----------------------------------------------------------------------------

bool TSynEditDataModule1::SynEditDropFiles(TSynEdit* Sender, int X, int Y, const QStringList& AFiles, QString* fehler) {
  // Nothing to insert counts as success, so false is left to mean a file that could not be read.
  if (!Sender || AFiles.isEmpty()) return true;
  // The pixel position is turned into a text position and the caret put there before the loop,
  // because SetSelText inserts at the caret.
  const long pos = Sender->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, X, Y);
  Sender->SetCaretXY(Sender->KoordinateVon(pos));
  for (const QString& name : AFiles) {
    // Folders and names that no longer exist are skipped without an error; the remaining files are
    // still handled.
    if (!QFileInfo(name).isFile()) continue;
    QFile datei(name);
    TSynEditStringList puffer;
    // The first file that cannot be opened or loaded ends the loop. With three files and a failure
    // in the second, the first stays inserted and the third is not tried.
    if (!datei.open(QIODevice::ReadOnly) || !puffer.LoadFromStream(datei)) {
      const QString grund = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(name, datei.errorString());
      if (fehler) *fehler = grund;
      else MessageDlg(grund, dlg::Typ::Fehler, dlg::OK);
      return false;
    }
    const QString text = puffer.Text();
    if (!text.isEmpty()) Sender->SetSelText(text);
  }
  return true;
}

// --- encodings and line-break formats ---------------------------------------------------------

void TSynEditDataModule1::SetComboBoxEncodingStrings(QComboBox* ComboBoxEncoding) const {
  if (!ComboBoxEncoding) return;
  ComboBoxEncoding->clear();
  ComboBoxEncoding->addItems(EncodingTexte());
}

// The row depends on both the encoding and the byte-order-mark flag, so one encoding can have a
// row for each setting. GetEncoding is the way back from row to encoding.
void TSynEditDataModule1::SetComboBoxEncodingIndex(QComboBox* ComboBoxEncoding) const {
  if (!ComboBoxEncoding || !SynEdit) return;
  const TSynEditStringList& l = SynEdit->Lines();
  ComboBoxEncoding->setCurrentIndex(EncodingZeile(l.Encoding(), l.WriteBOM()));
}

// Despite being a getter it changes the current editor's byte-order-mark flag. The encoding itself
// is only returned; applying it is left to the caller.
TSynEncoding TSynEditDataModule1::GetEncoding(int Index) {
  bool bom = true;
  const TSynEncoding e = EncodingDerZeile(Index, bom);
  if (SynEdit) SynEdit->Lines().SetWriteBOM(bom);
  return e;
}

void TSynEditDataModule1::SetComboBoxFileFormatStrings(QComboBox* ComboBoxFileFormat) const {
  if (!ComboBoxFileFormat) return;
  ComboBoxFileFormat->clear();
  ComboBoxFileFormat->addItems(FileFormatTexte());
}

void TSynEditDataModule1::SetComboBoxFileFormatIndex(QComboBox* ComboBoxFileFormat) const {
  if (!ComboBoxFileFormat || !SynEdit) return;
  const int f = int(SynEdit->Lines().FileFormat());
  // Row numbers equal the format values. A value beyond the listed texts selects row -1, which
  // leaves the box without a selection.
  ComboBoxFileFormat->setCurrentIndex(f >= 0 && f < FileFormatTexte().size() ? f : -1);
}

void TSynEditDataModule1::SetFileFormat(int Index) {
  if (!SynEdit) return;
  if (Index >= sffDos && Index <= sffNO) SynEdit->Lines().SetFileFormat(Index);
  SynEdit->viewport()->update();
  SynEdit->SetModified(true);
}

// --- highlights --------------------------------------------------------------------------------

void TSynEditDataModule1::SetSearchTextHighlight(TSynEdit* Sender, const QString& FindText) {
  if (!Sender) return;
  const TSynSearchOptions o = Sender->SearchTextOptions();
  // The wildcard option wins if both flags are set; plain search is used when neither is. The
  // engine is chosen on each call, so changed options take effect only when this is called again.
  TSynEditSearchCustom* engine = o.testFlag(ssWildcard)   ? static_cast<TSynEditSearchCustom*>(SearchTextWildcardSearch)
                                 : o.testFlag(ssRegulaer) ? static_cast<TSynEditSearchCustom*>(SearchTextRegexSearch)
                                                          : static_cast<TSynEditSearchCustom*>(SearchTextSearch);
  if (Sender->SearchTextEngine() != engine) {
    // Another engine finds other places for the same text.
    Sender->SetSearchTextEngine(engine);
    // Emptying the text between the engine change and the new text keeps the old engine's matches
    // from being carried over.
    Sender->SetSearchTextHighlight(QString());
  }
  Sender->SetSearchTextHighlight(FindText);
}

// Same steps as for the search text, but with one fixed engine, so the reset happens only the
// first time an editor is seen or after its engine was changed elsewhere.
void TSynEditDataModule1::SetBlockTextHighlight(TSynEdit* Sender, const QString& BlockText) {
  if (!Sender) return;
  if (Sender->BlockTextEngine() != BlockTextSearch) {
    Sender->SetBlockTextEngine(BlockTextSearch);
    Sender->SetBlockTextHighlight(QString());
  }
  Sender->SetBlockTextHighlight(BlockText);
}

// --- status bar --------------------------------------------------------------------------------

void TSynEditDataModule1::StatusBarPanelsUpdate(TStatusBar* StatusBar, TSynEdit* Editor) const {
  // Indexes 0 to 4 are used below, so a bar with fewer than five panels is left alone.
  if (!StatusBar || StatusBar->PanelCount() < 5) return;
  if (!Editor) {
    // Without an editor panel 4 is cleared too. With one it is left untouched, because the search
    // reports its result there.
    for (int i = 0; i <= 4; ++i) StatusBar->SetPanelText(i, QString());
    return;
  }
  const TBufferCoord caret = Editor->CaretXY();
  StatusBar->SetPanelText(0, StatusPositionText(caret.Line, Editor->Lines().Count(), caret.Char));
  StatusBar->SetPanelText(1, Editor->Modified() ? QStringLiteral("Geändert") : QString());
  // Read-only is tested first, so the insert or overwrite state shows only for an editor that can
  // be changed.
  StatusBar->SetPanelText(2, Editor->ReadOnly()     ? QStringLiteral("Schreib.")
                             : Editor->InsertMode() ? QStringLiteral("Einfg")
                                                    : QStringLiteral("Übers"));
  StatusBar->SetPanelText(3, StatusEncodingText(EncodingName(Editor->Lines().Encoding())));
}

// --- standard edit actions ---------------------------------------------------------------------

namespace {

// The focused editor control, or else the module's current editor.
QWidget* FokusEditor(TSynEditDataModule1* m) {
  // The result can be null when neither an editor nor a line edit has the focus and there is no
  // current editor. The casts in the action handler then both fail and the action does nothing.
  QWidget* w = QApplication::focusWidget();
  if (qobject_cast<TSynEdit*>(w) || qobject_cast<QLineEdit*>(w)) return w;
  return m->SynEdit;
}

} // namespace

void TSynEditDataModule1::AktionenAufbauen() {
  struct Aktion {
    // Address of the member that receives the finished action.
    QAction** ziel;
    const char* name;
    const char16_t* text;
    int befehl;
  };
  const Aktion aktionen[] = {
      {&BearbeitenEditCut1, "BearbeitenEditCut1", u"&Ausschneiden\tStrg+X", ecCut},
      {&BearbeitenEditCopy1, "BearbeitenEditCopy1", u"&Kopieren\tStrg+C", ecCopy},
      {&BearbeitenEditPaste1, "BearbeitenEditPaste1", u"&Einfügen\tStrg+V", ecPaste},
      {&BearbeitenEditUndo1, "BearbeitenEditUndo1", u"&Rückgängig\tStrg+Z", ecUndo},
      {&BearbeitenEditDelete1, "BearbeitenEditDelete1", u"&Löschen\tEntf", ecDeleteChar},
      {&EditSelectAll1, "EditSelectAll1", u"Alles &markieren\tStrg+A", ecSelectAll},
  };
  for (const Aktion& a : aktionen) {
    // Qt menus show the part after the tab in the shortcut column; it binds no key.
    auto* act = new QAction(QString::fromUtf16(a.text), this);
    act->setObjectName(QLatin1String(a.name));
    act->setProperty("Category", QStringLiteral("Bearbeiten"));
    // Copied because the lambda runs long after the local table is gone.
    const int befehl = a.befehl;
    connect(act, &QAction::triggered, this, [this, befehl] {
      QWidget* w = FokusEditor(this);
      if (auto* e = qobject_cast<TSynEdit*>(w)) {
        e->ExecuteCommand(befehl);
      } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
        switch (befehl) {
        case ecCut: l->cut(); break;
        case ecCopy: l->copy(); break;
        case ecPaste: l->paste(); break;
        case ecUndo: l->undo(); break;
        case ecDeleteChar: l->del(); break;
        // Stands for ecSelectAll, the one command of the table without its own case. A new table
        // row needs a case here, or it would select everything in a line edit.
        default: l->selectAll(); break;
        }
      }
    });
    *a.ziel = act;
  }
}
