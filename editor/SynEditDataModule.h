#pragma once
// The editor services module: one object without a window that serves every
// text editor of the program. A caller makes its editor the current editor
// (SynEdit, and SynEditVergleich for a compare partner) and names its options
// file, then calls an operation; the context menu acts on the current editor.
// It holds the highlighters, the exporters, the search engines, the options
// dialog, the context menus and the standard edit actions.
#include "editor/SynEdit.h"
#include "editor/SynEditKodierung.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QIODevice;
class QMenu;
class QsciLexer;
class QRect;
class TConfirmReplaceDialog;
class TStatusBar;
class TSynCNCSyn;
class TSynEditOptionsDialog;
class TSynEditorOptionsContainer;
class TSynEditSearch;
class TSynEditRegexSearch;
class TSynEditWildcardSearch;

// A highlighter with the name it is listed under.
struct THighlighterEintrag {
  QString Name;
  QsciLexer* Highlighter = nullptr;
};
using THighlighterListe = QVector<THighlighterEintrag>;

// The answer to the editor for one match of a prompted replace.
enum TSynReplaceAction : int { raCancel = 0, raSkip = 1, raReplace = 2, raReplaceAll = 3 };

// Formats of the clipboard and stream export.
enum TExportTyp : int { etRtfFormatiert = 1, etHtmlFormatiert = 2, etRtfQuelltext = 3, etHtmlQuelltext = 4 };

class TSynEditDataModule1 : public QObject {
  Q_OBJECT
public:
  explicit TSynEditDataModule1(QObject* owner = nullptr);
  ~TSynEditDataModule1() override;

  // --- state ------------------------------------------------------------------------
  // The current editor; a destroyed editor reads as none.
  QPointer<TSynEdit> SynEdit;
  QPointer<TSynEdit> SynEditVergleich;
  THighlighterListe SynEditHighlightersList;
  bool SynEditFormatierungAuto = true;
  QString SynEditInifileName;
  QPoint APosReplaceDialog;
  // Exist only while the options dialog runs.
  std::unique_ptr<TSynEditorOptionsContainer> EditOptions;
  std::unique_ptr<TSynEditorOptionsContainer> EditOptionsSave;

  // --- components -------------------------------------------------------------------
  QVector<QsciLexer*> Highlighters() const { return m_highlighter; }
  QsciLexer* Komponente(const QString& name) const;
  TSynCNCSyn* SynCNCSyn1 = nullptr;
  QsciLexer* SynDfmSyn1 = nullptr;
  TSynEditSearch* SynEditSearch1 = nullptr;
  TSynEditRegexSearch* SynEditRegexSearch1 = nullptr;
  TSynEditOptionsDialog* SynEditOptionsDialog1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  // The engines of the module's own: wildcard search and replace, the search-text
  // highlights and the block-text highlight.
  TSynEditWildcardSearch* SynEditWildcardSearch1 = nullptr;
  TSynEditSearch* SearchTextSearch = nullptr;
  TSynEditWildcardSearch* SearchTextWildcardSearch = nullptr;
  TSynEditRegexSearch* SearchTextRegexSearch = nullptr;
  TSynEditSearch* BlockTextSearch = nullptr;
  // Standard edit actions (category "Bearbeiten"); they act on the focused editor.
  QAction *BearbeitenEditCut1 = nullptr, *BearbeitenEditCopy1 = nullptr, *BearbeitenEditPaste1 = nullptr,
          *BearbeitenEditUndo1 = nullptr, *BearbeitenEditDelete1 = nullptr, *EditSelectAll1 = nullptr;

  // Gives an editor the module's context menu and hands its dropped files to
  // SynEditDropFiles.
  void VerbindeEditor(TSynEdit* editor);

  // --- highlighters -----------------------------------------------------------------
  // Friendly names of the listed highlighters, in list order.
  void SetListHighlightersFriendlyName(THighlighterListe& StringList) const;
  QsciLexer* GetHighlighterForFile(const QString& AFileName) const;
  QsciLexer* GetHighlighterFromName(const QString& LanguageName) const;
  QsciLexer* GetHighlighterFromFriendlyName(const QString& LanguageName) const;

  // --- dropped files ----------------------------------------------------------------
  // Inserts the text of each existing file at the drop point, in list order.
  // False with the reason when a file could not be read; what came before stays.
  bool SynEditDropFiles(TSynEdit* Sender, int X, int Y, const QStringList& AFiles, QString* fehler = nullptr);

  // --- encodings and line-break formats ---------------------------------------------
  void SetComboBoxEncodingStrings(QComboBox* ComboBoxEncoding) const;
  void SetComboBoxEncodingIndex(QComboBox* ComboBoxEncoding) const;
  // The encoding of a row; sets the current editor's byte-order-mark flag.
  TSynEncoding GetEncoding(int Index);
  void SetComboBoxFileFormatStrings(QComboBox* ComboBoxFileFormat) const;
  void SetComboBoxFileFormatIndex(QComboBox* ComboBoxFileFormat) const;
  void SetFileFormat(int Index);

  // --- highlights -------------------------------------------------------------------
  void SetSearchTextHighlight(TSynEdit* Sender, const QString& FindText);
  void SetBlockTextHighlight(TSynEdit* Sender, const QString& BlockText);

  // --- search and replace (SynEditSuchenErsetzen.cpp) ---------------------------------
  // Searches or replaces in Sender from its caret or selection and reports in
  // panel 4 of StatusBar (when given); the number of matches found or replaced.
  // With ssoPrompt each match is confirmed through OnReplaceText (the editor's
  // replace-text event; without one every match is replaced).
  int SearchReplaceSynEdit(TSynEdit* Sender, TStatusBar* StatusBar, const QString& FindText, const QString& ReplaceText,
                           TSynSearchOptions Options1);
  // Asks whether one match is to be replaced.
  void SynEditReplaceText(TSynEdit* Sender, const QString& ASearch, const QString& AReplace, int Line, int Column,
                          TSynReplaceAction& Action, const QRect& Monitor);
  // The editor's replace-text event for the running replace.
  std::function<void(TSynEdit* Sender, const QString& ASearch, const QString& AReplace, int Line, int Column,
                     TSynReplaceAction& Action)>
      OnReplaceText;
  // Shows the confirmation modally and gives its result; tests put their own here.
  std::function<int(TConfirmReplaceDialog& Dialog)> ErsetzenDialogZeigen;

  // --- status bar -------------------------------------------------------------------
  void StatusBarPanelsUpdate(TStatusBar* StatusBar, TSynEdit* Editor) const;

  // --- editor options file and dialog -----------------------------------------------
  void SynEditOptionenLoadFromIni();
  void SynEditOptionenSaveToIni();
  int SynEditOptionenDialog();

  // --- context menu and export ------------------------------------------------------
  void ExportToStreamFormatiert(int Typ, QIODevice* Stream);
  void PopupMenu1Popup();
  void PopupMenuTastaturKommandoClick(QAction* Sender);
  void Zwischenablage1Click(QAction* Sender);
  void PopupMenu2Popup();
  void AlsreinenText1Click(QAction* Sender);
  // Menu entries by component name ("Wiederholen1", "TastaturBewegen1", ...).
  QAction* MenuEintrag(const QString& name) const;
  QMenu* UnterMenu(const QString& name) const;

private:
  void MenusAufbauen();
  void AktionenAufbauen();
  void TastaturMenusLeeren();
  QByteArray Exportieren(int Typ);
  void TextFunktionAusfuehren(QAction* eintrag, int tag);

  QVector<QsciLexer*> m_highlighter;
};

// The one instance; created by the program entry after the main window.
extern TSynEditDataModule1* SynEditDataModule1;

// Tag of a menu entry or a menu (0 when it has none).
int TagVon(const QObject* o);
void SetzeTag(QObject* o, int tag);
