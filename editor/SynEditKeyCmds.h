#pragma once
// Editor command numbers and the keyboard assignment. Keystrokes, menus and the
// editor options file name commands by these numbers; ExecuteCommand runs them.
#include <QKeySequence>
#include <QString>
#include <QVector>
#include <stdexcept>

enum TSynEditorCommand : int {
  ecNone = 0,
  ecLeft = 1, ecRight = 2, ecUp = 3, ecDown = 4, ecWordLeft = 5, ecWordRight = 6,
  ecLineStart = 7, ecLineEnd = 8, ecPageUp = 9, ecPageDown = 10, ecPageLeft = 11, ecPageRight = 12,
  ecPageTop = 13, ecPageBottom = 14, ecEditorTop = 15, ecEditorBottom = 16, ecGotoXY = 17,
  ecSelection = 100,  // added to a move command: the same move, extending the selection
  ecSelLeft = 101, ecSelRight = 102, ecSelUp = 103, ecSelDown = 104, ecSelWordLeft = 105,
  ecSelWordRight = 106, ecSelLineStart = 107, ecSelLineEnd = 108, ecSelPageUp = 109,
  ecSelPageDown = 110, ecSelPageLeft = 111, ecSelPageRight = 112, ecSelPageTop = 113,
  ecSelPageBottom = 114, ecSelEditorTop = 115, ecSelEditorBottom = 116, ecSelGotoXY = 117,
  ecSelWord = 198, ecSelectAll = 199, ecCopy = 201,
  ecScrollUp = 211, ecScrollDown = 212, ecScrollLeft = 213, ecScrollRight = 214,
  ecInsertMode = 221, ecOverwriteMode = 222, ecToggleMode = 223,
  ecNormalSelect = 231, ecColumnSelect = 232, ecLineSelect = 233,
  ecMatchBracket = 250, ecCommentBlock = 251,
  ecGotoMarker0 = 301, ecGotoMarker9 = 310,
  ecSetMarker0 = 351, ecSetMarker9 = 360,
  ecContextHelp = 490,
  ecDeleteLastChar = 501, ecDeleteChar = 502, ecDeleteWord = 503, ecDeleteLastWord = 504,
  ecDeleteBOL = 505, ecDeleteEOL = 506, ecDeleteLine = 507, ecClearAll = 508, ecLineBreak = 509,
  ecInsertLine = 510, ecChar = 511,
  ecLinesMoveUp = 520, ecLinesMoveDown = 521,
  ecLinesSortAscending = 523, ecLinesSortDescending = 524,
  ecLinesDeleteContaining = 525, ecLinesDeleteNotContaining = 526, ecLinesDeleteEmpty = 527,
  ecTextFormatXml = 528,
  ecImeStr = 550,
  ecUndo = 601, ecRedo = 602, ecCut = 603, ecPaste = 604,
  ecBlockIndent = 610, ecBlockUnindent = 611, ecTab = 612, ecShiftTab = 613,
  ecUpperCase = 620, ecLowerCase = 621, ecToggleCase = 622, ecTitleCase = 623,
  ecUpperCaseBlock = 625, ecLowerCaseBlock = 626, ecToggleCaseBlock = 627,
  ecString = 630,
  ecLinesTrimLeft = 640, ecLinesTrimRight = 641, ecLinesTrim = 642,
  ecAutoCompletion = 650,
  ecUserFirst = 1001,
};

// The command's identifier ("ecLeft"); "" for a command without one.
QString EditorCommandToIdent(int befehl);
// The command's German display name; its number as text when it has none.
QString EditorCommandToName(int befehl);
// The named commands in number order (the options dialog's command list).
const QVector<int>& BenannteEditorCommands();

// Shortcut text as the options file and the menus write it ("Strg+Umsch+Z"); ""
// for none. Reading takes this form and Qt's portable form ("Ctrl+Shift+Z").
QString ShortCutToText(const QKeySequence& taste);
QKeySequence TextToShortCut(const QString& text);

// One keyboard assignment: a command and up to two keys that run it.
struct TSynEditKeyStroke {
  int Command = ecNone;
  QKeySequence ShortCut;
  QKeySequence ShortCut2;
  friend bool operator==(const TSynEditKeyStroke&, const TSynEditKeyStroke&) = default;
};

// An assignment the list refuses: a command number outside 0..65535 or a key
// that another assignment already has.
class ESynKeyError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TSynEditKeyStrokes {
public:
  TSynEditKeyStrokes() { ResetDefaults(); }

  int Count() const { return int(m_tasten.size()); }
  const TSynEditKeyStroke& operator[](int i) const { return m_tasten.at(i); }
  auto begin() const { return m_tasten.cbegin(); }
  auto end() const { return m_tasten.cend(); }

  // Appends an assignment; throws ESynKeyError (and adds nothing) when refused.
  int Add(int befehl, const QKeySequence& taste1 = {}, const QKeySequence& taste2 = {});
  // Changes assignment i under the same checks.
  void Set(int i, int befehl, const QKeySequence& taste1, const QKeySequence& taste2);
  void Delete(int i);
  void Clear() { m_tasten.clear(); }
  // The editor's default keyboard assignment.
  void ResetDefaults();
  // The assignment that has the key as either shortcut; -1 when none.
  int FindShortCut(const QKeySequence& taste) const;

  friend bool operator==(const TSynEditKeyStrokes&, const TSynEditKeyStrokes&) = default;

private:
  void Pruefe(int ausser, int befehl, const QKeySequence& taste1, const QKeySequence& taste2) const;
  QVector<TSynEditKeyStroke> m_tasten;
};
