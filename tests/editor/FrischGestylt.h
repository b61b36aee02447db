#pragma once
// What a fresh editor makes of a text styled whole: the yardstick for styles
// that an edit or a command kept or made in pieces.
#include "editor/SynEdit.h"
#include "editor/SynHighlighterCNC.h"

#include <vector>

// The colour of each byte of the text, styled whole by a fresh editor with the
// table, key words, comment and file-name settings of wie.
inline std::vector<TZeichenFarbe> FarbenFrischGestylt(const QString& text, const TSynCNCScanner& wie) {
  using B = QsciScintillaBase;
  TSynCNCSyn cnc;
  cnc.ZFarben = wie.ZFarben;
  cnc.KeyWords = wie.KeyWords;
  cnc.CommentChars = wie.CommentChars;
  cnc.FilenameChars = wie.FilenameChars;
  cnc.CommentAttri = wie.CommentAttri;
  cnc.FilenameAttri = wie.FilenameAttri;
  TSynEdit frisch;
  frisch.SetText(text);
  frisch.SetHighlighter(&cnc);
  frisch.SendScintilla(B::SCI_COLOURISE, 0UL, -1L);
  const long n = frisch.SendScintilla(B::SCI_GETLENGTH);
  std::vector<TZeichenFarbe> farben;
  farben.reserve(size_t(n));
  for (long i = 0; i < n; ++i) farben.push_back(cnc.FarbeVonStil(int(frisch.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F)));
  frisch.SetHighlighter(nullptr);
  return farben;
}

// The same with the default colours and these key words.
inline std::vector<TZeichenFarbe> FarbenFrischGestylt(const QString& text, const QVector<TSynKeyWord>& schluessel) {
  TSynCNCScanner wie;
  wie.KeyWords = schluessel;
  return FarbenFrischGestylt(text, wie);
}
