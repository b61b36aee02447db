#pragma once
// The editor options dialog: an options container holds one complete set of
// editor settings and copies it from and to an editor; the window edits a
// container, previews display changes at once in the editor it came from (and
// its compare partner), and tells how it was left.
#include "editor/SynEdit.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TSynEditorOptionsContainer : public QObject {
  Q_OBJECT
public:
  explicit TSynEditorOptionsContainer(QObject* owner = nullptr);

  // Remembers both editors and copies the settings of source; without a source
  // only the editors are remembered.
  void AssignFrom(TSynEdit* source, TSynEdit* sourceV);
  // Copies the settings into an editor; throws std::invalid_argument without one.
  void AssignTo(TSynEdit* dest) const;
  // The source editor and, when there is one, its compare partner get the settings.
  void AssignToSources() const;

  bool HideSelection = false;
  bool WantTabs = true;
  int MaxUndo = 1024;
  int ExtraLineSpacing = 0;
  int TabWidth = 8;
  int MaxScrollWidth = 1024;
  int RightEdge = 80;
  TColor SelectedColorForeground = clHighlightText;
  TColor SelectedColorBackground = clHighlight;
  TColor ActiveLineColor = clNone;
  TColor RightEdgeColor = clSilver;
  QFont Font;
  TColor FontColor = clWindowText;
  TSynBookMarkOpt BookMarkOptions;
  TSynEditCaretType OverwriteCaret = ctBlock;
  TSynEditCaretType InsertCaret = ctVerticalLine;
  TSynEditKeyStrokes Keystrokes;
  TSynEditorOptions Options;
  TSynGutter Gutter;
  TColor Color = clWindow;
  QPointer<TSynEdit> SourceSynEdit;
  QPointer<TSynEdit> SourceSynEditVergleich;
};

// Modal results of the dialog.
enum TOptionenErgebnis : int { orOK = 1, orAbbrechen = 2, orOKSichern = 6, orStandard = 7 };

class TfmEditorOptionsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TfmEditorOptionsDialog(QWidget* parent = nullptr);
  ~TfmEditorOptionsDialog() override;

  // Shows the window modally on the working container; see TOptionenErgebnis.
  int Execute(TSynEditorOptionsContainer* EditOptions, TSynEditorOptionsContainer* EditOptionsSave,
              bool& FormatierungAuto);

  bool UseExtendedStrings = false;
  std::function<void(int Command, QString& Name)> GetUserCommand;
  std::function<void(QStringList& Namen, QVector<int>& Befehle)> GetAllUserCommands;

  // Controls, named like the window's controls.
  QTabWidget* PageControl1 = nullptr;
  QLineEdit* eRightEdge = nullptr;
  QComboBox* cRightEdgeColor = nullptr;
  QCheckBox *ckGutterAutosize = nullptr, *ckGutterShowLineNumbers = nullptr, *ckGutterShowLeaderZeros = nullptr,
            *ckGutterStartAtZero = nullptr, *ckGutterVisible = nullptr, *cbGutterFont = nullptr;
  QPushButton* btnGutterFont = nullptr;
  QLabel* lblGutterFont = nullptr;
  QLineEdit* eGutterSize = nullptr;
  QComboBox* cGutterColor = nullptr;
  QCheckBox *ckBookmarkKeys = nullptr, *ckBookmarkVisible = nullptr;
  QPushButton* btnFont = nullptr;
  QLabel* labFont = nullptr;
  QLineEdit *eLineSpacing = nullptr, *eTabWidth = nullptr;
  QComboBox *cSelectedColorForeground = nullptr, *cSelectedColorBackground = nullptr, *cActiveLineColor = nullptr;
  QCheckBox *ckAutoIndent = nullptr, *ckDragAndDropEditing = nullptr, *ckAutoSizeMaxWidth = nullptr,
            *ckHalfPageScroll = nullptr, *ckEnhanceEndKey = nullptr, *ckScrollByOneLess = nullptr,
            *ckScrollPastEOF = nullptr, *ckScrollPastEOL = nullptr, *ckShowScrollHint = nullptr,
            *ckSmartTabs = nullptr, *ckTabsToSpaces = nullptr, *ckTrimTrailingSpaces = nullptr,
            *ckWantTabs = nullptr, *ckAltSetsColumnMode = nullptr, *ckKeepCaretX = nullptr,
            *ckScrollHintFollows = nullptr, *ckGroupUndo = nullptr, *ckSmartTabDelete = nullptr,
            *ckRightMouseMoves = nullptr, *ckEnhanceHomeKey = nullptr, *ckHideShowScrollbars = nullptr,
            *ckDisableScrollArrows = nullptr, *ckShowSpecialChars = nullptr;
  QComboBox *cInsertCaret = nullptr, *cOverwriteCaret = nullptr;
  QTreeWidget* KeyList = nullptr;
  QPushButton *btnAddKey = nullptr, *btnRemKey = nullptr, *btnUpdateKey = nullptr;
  QComboBox* cKeyCommand = nullptr;
  QKeySequenceEdit *eKeyShort1 = nullptr, *eKeyShort2 = nullptr;
  QCheckBox* ckFormatierungAuto = nullptr;
  QPushButton *btnNo = nullptr, *btnYes = nullptr, *btnOk = nullptr, *btnCancel = nullptr;

  // The colour a colour box shows, and choosing one (added when it is not listed).
  static TColor FarbeVon(const QComboBox* box);
  static void SetzeFarbe(QComboBox* box, TColor farbe);

  void btnVorschau1Click();
  void btnUpdateKeyClick();
  void btnAddKeyClick();
  void btnRemKeyClick();

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;
  void reject() override { done(orAbbrechen); }

private:
  struct OptionBox {
    QCheckBox** box;
    TSynEditorOption option;
  };
  QVector<OptionBox> OptionBoxen() const;
  void Aufbauen();
  void GetData();
  void PutData();
  void FillInKeystrokeInfo(int zeile);
  void KeyListSelectItem(QTreeWidgetItem* aktuell, QTreeWidgetItem* vorher);
  void Uebernehmen(bool ausNeu);
  void NeueZeile(bool ausUebernehmen);
  QString BefehlName(int befehl) const;
  void SchriftWaehlen(QLabel* probe);
  static void SetzeSchriftProbe(QLabel* probe, const QFont& schrift);
  void GutterSchriftFreigeben();

  TSynEditorOptionsContainer* FSynEdit = nullptr;
  TSynEditorOptionsContainer* FSynEditSave = nullptr;
  int OldSelected = -1;
  bool InChanging = false;
  bool FFormShowReady = false;
  TColor m_schriftFarbe = clWindowText;
  TColor m_gutterSchriftFarbe = clWindowText;
};

// The component the data module holds: it owns the window and runs it.
class TSynEditOptionsDialog : public QObject {
  Q_OBJECT
public:
  explicit TSynEditOptionsDialog(QObject* owner = nullptr);
  ~TSynEditOptionsDialog() override;
  int Execute(TSynEditorOptionsContainer* EditOptions, TSynEditorOptionsContainer* EditOptionsSave,
              bool& FormatierungAuto);
  TfmEditorOptionsDialog* Form() const { return FForm; }

private:
  TfmEditorOptionsDialog* FForm = nullptr;
};
