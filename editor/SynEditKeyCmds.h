#pragma once
// Editor command numbers. Keystrokes, menus and the editor options file name
// commands by these numbers; ExecuteCommand runs them.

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
  ecMatchBracket = 250,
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
  ecUpperCaseBlock = 625, ecLowerCaseBlock = 626, ecToggleCaseBlock = 627,
  ecLinesTrimLeft = 640, ecLinesTrimRight = 641, ecLinesTrim = 642,
  ecUserFirst = 1001,
};
