// Editor commands by number: the program's line commands and the platform's
// moves and edits that Scintilla has a message for.
#include "editor/SynEdit.h"

#include "editor/EditorDurchgang.h"
#include "editor/ScintillaText.h"
#include "editor/SteuerZeichen.h"
#include "editor/SynEditScintillaListe.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/ZeilenBefehle.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

#include "editor/QsciLexerEinbindung.h"

namespace {

// Built once, on the first call. BefehlAusfuehren consults it last, so an entry whose command has
// its own returning case there, such as ecUndo, sends no message from here. Such entries still
// count: NummerierteScintillaBefehle takes its messages from the values, and
// ScintillaTastenAbgeben clears the keys by them.
const QHash<int, unsigned int>& ScintillaBefehle() {
  using B = QsciScintillaBase;
  static const QHash<int, unsigned int> t = {
      {ecLeft, B::SCI_CHARLEFT}, {ecRight, B::SCI_CHARRIGHT}, {ecUp, B::SCI_LINEUP}, {ecDown, B::SCI_LINEDOWN},
      {ecWordLeft, B::SCI_WORDLEFT}, {ecWordRight, B::SCI_WORDRIGHT}, {ecLineEnd, B::SCI_LINEEND},
      {ecPageTop, B::SCI_STUTTEREDPAGEUP},
      {ecPageBottom, B::SCI_STUTTEREDPAGEDOWN}, {ecEditorTop, B::SCI_DOCUMENTSTART},
      {ecEditorBottom, B::SCI_DOCUMENTEND},
      {ecSelLeft, B::SCI_CHARLEFTEXTEND}, {ecSelRight, B::SCI_CHARRIGHTEXTEND}, {ecSelUp, B::SCI_LINEUPEXTEND},
      {ecSelDown, B::SCI_LINEDOWNEXTEND}, {ecSelWordLeft, B::SCI_WORDLEFTEXTEND},
      {ecSelWordRight, B::SCI_WORDRIGHTEXTEND}, {ecSelLineEnd, B::SCI_LINEENDEXTEND},
      {ecSelPageTop, B::SCI_STUTTEREDPAGEUPEXTEND}, {ecSelPageBottom, B::SCI_STUTTEREDPAGEDOWNEXTEND},
      {ecSelEditorTop, B::SCI_DOCUMENTSTARTEXTEND}, {ecSelEditorBottom, B::SCI_DOCUMENTENDEXTEND},
      {ecSelectAll, B::SCI_SELECTALL}, {ecCopy, B::SCI_COPY},
      {ecScrollUp, B::SCI_LINESCROLLUP}, {ecScrollDown, B::SCI_LINESCROLLDOWN},
      {ecToggleMode, B::SCI_EDITTOGGLEOVERTYPE},
      {ecDeleteLastChar, B::SCI_DELETEBACK}, {ecDeleteChar, B::SCI_CLEAR}, {ecDeleteWord, B::SCI_DELWORDRIGHT},
      {ecDeleteLastWord, B::SCI_DELWORDLEFT}, {ecDeleteBOL, B::SCI_DELLINELEFT},
      {ecDeleteEOL, B::SCI_DELLINERIGHT}, {ecDeleteLine, B::SCI_LINEDELETE}, {ecClearAll, B::SCI_CLEARALL},
      {ecLineBreak, B::SCI_NEWLINE},
      {ecUndo, B::SCI_UNDO}, {ecRedo, B::SCI_REDO}, {ecCut, B::SCI_CUT}, {ecPaste, B::SCI_PASTE},
      {ecBlockIndent, B::SCI_TAB}, {ecBlockUnindent, B::SCI_BACKTAB}, {ecTab, B::SCI_TAB},
      {ecShiftTab, B::SCI_BACKTAB},
      {ecUpperCaseBlock, B::SCI_UPPERCASE}, {ecLowerCaseBlock, B::SCI_LOWERCASE},
  };
  return t;
}

// Scintilla messages that also run for a numbered command, beyond the table above.
const QSet<unsigned int>& NummerierteScintillaBefehle() {
  using B = QsciScintillaBase;
  static const QSet<unsigned int> s = [] {
    // These messages have no entry of their own above because BefehlAusfuehren picks or replaces
    // them in code: the home key by an option, paging by its own line count. SCI_NEWLINE is in the
    // table as well, which a set absorbs.
    QSet<unsigned int> s{B::SCI_HOME,     B::SCI_VCHOME,         B::SCI_HOMEEXTEND,      B::SCI_VCHOMEEXTEND,
                         B::SCI_NEWLINE,  B::SCI_PAGEUP,         B::SCI_PAGEDOWN,        B::SCI_PAGEUPEXTEND,
                         B::SCI_PAGEDOWNEXTEND};
    for (unsigned int m : ScintillaBefehle()) s.insert(m);
    return s;
  }();
  return s;
}

// A number added here must also get its case in ZeilenBefehl, whose default trims both ends of the
// lines.
bool IstZeilenBefehl(int befehl) {
  switch (befehl) {
  case ecLinesMoveUp: case ecLinesMoveDown: case ecLinesSortAscending: case ecLinesSortDescending:
  case ecLinesDeleteContaining: case ecLinesDeleteNotContaining: case ecLinesDeleteEmpty:
  case ecLinesTrimLeft: case ecLinesTrimRight: case ecLinesTrim:
    return true;
  default:
    return false;
  }
}

// Case of one character for a case command; title case follows the words.
struct FallWandler {
  int befehl;
  // True while the next letter would begin a word. It carries over from call to call and between
  // both overloads, so one object has to see the whole text in order.
  bool anfang = true;
  QChar operator()(QChar c) {
    switch (befehl) {
    case ecUpperCase: case ecUpperCaseBlock: return c.toUpper();
    case ecLowerCase: case ecLowerCaseBlock: return c.toLower();
    case ecToggleCase: case ecToggleCaseBlock: return c.isUpper() ? c.toLower() : c.toUpper();
    default:
      // Title case: "g01 ab" becomes "G01 Ab". The G clears anfang, the digits keep it clear, and
      // the blank sets it again for the a.
      c = anfang ? c.toUpper() : c.toLower();
      anfang = !c.isLetterOrNumber();
      return c;
    }
  }
  // For ASCII only, where upper and lower case lie 32 apart: 'a' is 97 and 'A' is 65. gross and
  // klein are taken from the character before the change.
  char operator()(char c) {
    const bool gross = c >= 'A' && c <= 'Z', klein = c >= 'a' && c <= 'z';
    switch (befehl) {
    case ecUpperCase: case ecUpperCaseBlock: return klein ? char(c - 32) : c;
    case ecLowerCase: case ecLowerCaseBlock: return gross ? char(c + 32) : c;
    case ecToggleCase: case ecToggleCaseBlock: return gross ? char(c + 32) : klein ? char(c - 32) : c;
    default: {
      const char r = anfang ? (klein ? char(c - 32) : c) : (gross ? char(c + 32) : c);
      anfang = !(gross || klein || (c >= '0' && c <= '9'));
      return r;
    }
    }
  }
};

// The document bytes with each character's case changed, in one pass: ASCII
// byte by byte, other characters as QChar maps them. gleicheStile stays true
// while every character keeps its length and its lower case, which is all a
// highlighter that ignores case looks at. Malformed bytes stay as they are.
QByteArray FallGewandelt(const char* p, qsizetype n, int befehl, bool& gleicheStile) {
  FallWandler wandle{befehl};
  QByteArray aus(n, Qt::Uninitialized);
  qsizetype a = 0;
  for (qsizetype i = 0; i < n;) {
    if (static_cast<unsigned char>(p[i]) < 0x80) {
      aus[a++] = wandle(p[i++]);
      continue;
    }
    // A run of bytes from 0x80 up holds whole characters when it is valid UTF-8, since ASCII bytes
    // never occur inside a multibyte sequence. So it can be checked and decoded by itself.
    qsizetype k = i;
    while (k < n && static_cast<unsigned char>(p[k]) >= 0x80) ++k;
    const QByteArrayView lauf(p + i, k - i);
    if (!lauf.isValidUtf8()) {
      aus.replace(a, k - i, lauf.data(), k - i);
      a += k - i;
      // The skipped bytes count as a gap between words, so title case starts afresh after them.
      wandle.anfang = true;
      i = k;
      continue;
    }
    QString text = QString::fromUtf8(lauf);
    for (QChar& c : text) {
      const QChar alt = c;
      c = wandle(c);
      gleicheStile = gleicheStile && Utf8Laenge(c.unicode()) == Utf8Laenge(alt.unicode()) && c.toLower() == alt.toLower();
    }
    const QByteArray b = text.toUtf8();
    if (a + b.size() > aus.size()) aus.resize(a + b.size() + (n - k));
    aus.replace(a, b.size(), b);
    a += b.size();
    i = k;
  }
  aus.resize(a);
  return aus;
}

// Whether two texts of as many bytes differ only in the case of their letters,
// each character keeping its length: styles by lower case hold for both.
bool NurFallAnders(const char* a, const char* b, qsizetype n) {
  for (qsizetype i = 0; i < n;) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 0x80 || y < 0x80) {
      // Setting bit 0x20 makes 'A' and 'a' equal, but also '[' (0x5B) and '{' (0x7B), so the next
      // test accepts a difference only between letters. An ASCII byte against one from 0x80 up
      // fails here, because the top bit still differs.
      if (x != y && (x | 0x20) != (y | 0x20)) return false;
      if (x != y && !((x | 0x20) >= 'a' && (x | 0x20) <= 'z')) return false;
      ++i;
      continue;
    }
    qsizetype k = i;
    while (k < n && static_cast<unsigned char>(a[k]) >= 0x80 && static_cast<unsigned char>(b[k]) >= 0x80) ++k;
    // Equal bytes need no decoding, which spares building two strings for runs that did not
    // change.
    if (std::memcmp(a + i, b + i, k - i) != 0) {
      const QString s = QString::fromUtf8(a + i, k - i), t = QString::fromUtf8(b + i, k - i);
      if (s.size() != t.size()) return false;
      for (qsizetype j = 0; j < s.size(); ++j)
        if (s[j].toLower() != t[j].toLower() || Utf8Laenge(s[j].unicode()) != Utf8Laenge(t[j].unicode())) return false;
    }
    i = k;
  }
  return true;
}

} // namespace

// Keys of commands that have a number belong to the keyboard assignment, so that
// a key taken out of it no longer runs the command.
void TSynEdit::ScintillaTastenAbgeben() {
  // Clears both the main and the alternate key of each matching command. Commands of QScintilla
  // whose message is not in the set keep their keys.
  const auto& nummeriert = NummerierteScintillaBefehle();
  for (QsciCommand* c : standardCommands()->commands()) {
    if (!nummeriert.contains(unsigned(c->command()))) continue;
    c->setKey(0);
    c->setAlternateKey(0);
  }
}

// Case of the word at the caret, or of the selection when there is one.
void TSynEdit::WortUmwandeln(int befehl) {
  if (ReadOnly()) return;
  const TBufferCoord caret = CaretXY();
  if (!SelAvail()) {
    // WortBei counts characters from 0 and leaves out bis, while TBufferCoord counts from 1. A
    // word at indexes 4 to 6 has von 4 and bis 7, and is selected from column 5 to column 8.
    // FallDerAuswahl works on that selection and leaves the word selected.
    const TZeichenBereich w = WortBei(LineText(), caret.Char - 1);
    if (w.bis <= w.von) return;
    SetSelection({w.von + 1, caret.Line}, {w.bis + 1, caret.Line});
  }
  FallDerAuswahl(befehl);
}

// Works on one stretch of bytes between anchor and caret and does nothing when it is empty. The
// range pointer is into Scintilla's own memory and holds only until the text changes, so
// FallGewandelt builds its copy before ErsetzeBytes runs.
void TSynEdit::FallDerAuswahl(int befehl) {
  const long anker = sci(SCI_GETANCHOR), caret = sci(SCI_GETCURRENTPOS);
  const long von = qMin(anker, caret), bis = qMax(anker, caret);
  if (ReadOnly() || bis <= von) return;
  bool gleicheStile = true;
  const QByteArray neu = FallGewandelt(reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, von, bis - von)),
                                       bis - von, befehl, gleicheStile);
  // The CNC highlighter colours a character by its lower case, and a text
  // without colours by its characters: their styles stay as they are, and a
  // line of megabytes is not styled anew.
  const long gestylt = sci(SCI_GETENDSTYLED);
  // The old styles fit only if there is one for each new byte, and they exist only if styling had
  // already reached the end of the selection.
  const bool stileBehalten = gleicheStile && neu.size() == bis - von && gestylt >= bis &&
                             (OhneFarben() || qobject_cast<TSynCNCSyn*>(lexer()));
  const QByteArray stile = stileBehalten ? StileVon(von, bis) : QByteArray();
  // The flag covers just this one replacement and must be taken back right after it, or later
  // edits would also pass for ones whose styles the caller supplies.
  m_stileKommenVomAufrufer = stileBehalten;
  const auto [a, b] = ErsetzeBytes(von, bis, neu);
  m_stileKommenVomAufrufer = false;
  // The range handed back may begin after von, so the styles are read from the same distance: with
  // von 100 and a 104, the first four style bytes are skipped.
  if (stileBehalten && b > a) {
    sci(SCI_STARTSTYLING, a, 0xFF);
    SendScintilla(SCI_SETSTYLINGEX, uintptr_t(b - a), stile.constData() + (a - von));
    // Editing and styling both move Scintilla's mark for how far the text is styled. Putting it
    // back to the old place keeps the text behind the selection from being styled again; the place
    // still fits because the length did not change.
    sci(SCI_STARTSTYLING, gestylt, 0xFF);
  }
  // The selection keeps its side.
  const long ende = von + long(neu.size());
  // Styles the line the caret will land on before SCI_SETSEL brings it into view. SCI_SETSEL takes
  // the anchor first and the caret second, so a caret that stood before the anchor goes back to
  // von.
  FaerbenVorLayout(int(sci(SCI_LINEFROMPOSITION, caret < anker ? von : ende)));
  if (caret < anker) sci(SCI_SETSEL, ende, von);
  else sci(SCI_SETSEL, von, ende);
}

// The order matters: the kept sides of a replaced line are brought up to date first, then the
// caret's line is saved, then the step runs, and StileVorherZurueck can draw on what was saved. If
// the first part is stopped, the step does not take place.
void TSynEdit::RueckgaengigOderWieder(bool rueckgaengig) {
  // Not again while a line is styled in pieces for a step.
  if (m_faerbtInStuecken) return;
  if (!m_nachherMelden && !ErsetzteZeileNachfaerben(rueckgaengig)) return;
  // Undoing a case command or a replace-all would style its line of megabytes
  // anew at once: the line's styles are kept, and put back when only the case
  // changed or the bytes of a replace-all's line come back.
  const int zeile = int(sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS)));
  const long anfang = m_liste->ZeilenAnfang(zeile), ende = sci(SCI_GETLINEENDPOSITION, zeile);
  const bool moeglich = !m_nachherMelden && (OhneFarben() || qobject_cast<TSynCNCSyn*>(lexer()));
  const bool lang = moeglich && ende - anfang > kLangeZeileBytes && sci(SCI_GETENDSTYLED) >= ende;
  auto& v = m_stileVorher;
  // Also active without a long line at the caret when a replace-all has left a kept line, since
  // the step may bring that one back.
  v.aktiv = lang || (moeglich && !v.ersetztVorher.text.isEmpty());
  const long maske = sci(SCI_GETMODEVENTMASK);
  if (lang) {
    v.anfang = anfang;
    // A line the replace-all left is not copied again.
    v.vorher = ErsetzteZeileGleich(anfang, ende);
    if (!v.vorher) {
      v.caretZeile.text =
          QByteArray(reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, ende - anfang)), ende - anfang);
      v.caretZeile.stile = StileVon(anfang, ende);
      v.vorher = &v.caretZeile;
    }
  }
  if (rueckgaengig) undo();
  else redo();
  if (v.aktiv) {
    sci(SCI_SETMODEVENTMASK, maske);
    v.aktiv = false;
    v.anfang = -1;
    // vorher may point at caretZeile or at a side of the replaced line. It is cleared before
    // caretZeile is emptied, so that it never points at emptied data.
    v.vorher = nullptr;
    v.caretZeile = {};
  }
  AenderungenMelden();
}

// A number that tells whether kept styles still mean the same. Without colours it is constantly 1;
// 0 stands for a highlighter whose styles are not kept, and ErsetzteZeileGleich rejects it.
quint64 TSynEdit::StilStand() const {
  if (auto* cnc = qobject_cast<const TSynCNCSyn*>(lexer())) return cnc->StilStand();
  return OhneFarben() ? 1 : 0;
}

// Finds the kept side whose bytes equal the given range, or returns nullptr. Length and style
// state are compared first, so that megabytes are compared only when a match is possible. The
// result points into m_stileVorher and is void once the sides are forgotten or taken anew.
const TSynEdit::TZeilenStile* TSynEdit::ErsetzteZeileGleich(long anfang, long ende) const {
  const long n = ende - anfang;
  // Styles of another highlighter, or of styles it has handed out afresh since, do not come back.
  if (m_stileVorher.ersetztLexer != lexer()) return nullptr;
  for (const TZeilenStile* z : {&m_stileVorher.ersetztVorher, &m_stileVorher.ersetztNachher}) {
    if (z->text.isEmpty() || z->text.size() != n || z->stand == 0 || z->stand != StilStand()) continue;
    const auto* jetzt = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, n));
    if (jetzt && std::memcmp(jetzt, z->text.constData(), size_t(n)) == 0) return z;
  }
  return nullptr;
}

void TSynEdit::ErsetzteZeileVergessen() {
  m_stileVorher.ersetztVorher = {};
  m_stileVorher.ersetztNachher = {};
}

// Meant to be called in pairs: with nachher false before the replacement, which drops any older
// pair, and with true after it. The second side is stored only if the first one was, and only for
// a long, fully styled line.
void TSynEdit::ErsetzteZeileMerken(int zeile, bool nachher) {
  auto& v = m_stileVorher;
  TZeilenStile& seite = nachher ? v.ersetztNachher : v.ersetztVorher;
  if (!nachher) ErsetzteZeileVergessen();
  const long anfang = m_liste->ZeilenAnfang(zeile), ende = sci(SCI_GETLINEENDPOSITION, zeile);
  if (ende - anfang <= kLangeZeileBytes || sci(SCI_GETENDSTYLED) < ende || m_nachherMelden ||
      !(OhneFarben() || qobject_cast<TSynCNCSyn*>(lexer())) || (nachher && v.ersetztVorher.text.isEmpty())) {
    seite = {};
    return;
  }
  if (!nachher) {
    // The pair is good only under one highlighter and one style state. If either changed between
    // the two calls, both sides go.
    v.ersetztLexer = lexer();
  } else if (v.ersetztLexer != lexer() || v.ersetztVorher.stand != StilStand()) {
    ErsetzteZeileVergessen();
    return;
  }
  seite.text = QByteArray(reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, ende - anfang)), ende - anfang);
  seite.stile = StileVon(anfang, ende);
  seite.stand = StilStand();
}

// Runs faerben and hands it a callback to call between pieces, which returns false when work
// should stop. While events run, m_faerbtInStuecken keeps undo and a second styling of this kind
// out. Returns what faerben returns, or false if the editor is gone.
bool TSynEdit::FaerbeInStuecken(const std::function<bool(const std::function<bool(qint64)>&)>& faerben, qint64 gesamt) {
  TEditorDurchgang durchgang(TEditorDurchgang::StatusBarVon(this), QStringLiteral("F\u00e4rben"));
  QPointer<TSynEdit> ich(this);
  // No edit comes between the pieces, nor a paint that would style the rest at once.
  const bool nurLesen = ReadOnly();
  SetReadOnly(true);
  const bool fertig = faerben([&](qint64 erledigt) {
    if (!durchgang.Faellig()) return true;
    m_faerbtInStuecken = true;
    durchgang.Ereignisse(erledigt, gesamt);
    // The events may have destroyed the editor. From here on no member may be touched, which is
    // why this test stands before the flag is reset, and again after faerben returns.
    if (!ich) return false;
    m_faerbtInStuecken = false;
    return !durchgang.Esc();
  });
  if (!ich) return false;
  m_faerbtInStuecken = false;
  SetReadOnly(nurLesen);
  viewport()->update();
  return fertig;
}

// Restyles the caret's line piece by piece if it is longer than kLangeZeileBytes; shorter ones are
// left alone. Progress is measured from the start of the line, so it runs towards laenge.
void TSynEdit::LangeZeileNeuFaerben() {
  auto* cnc = qobject_cast<TSynCNCSyn*>(lexer());
  if (!cnc || cnc->editor() != this || m_faerbtInStuecken) return;
  const long caret = sci(SCI_GETCURRENTPOS);
  const long anfang = m_liste->ZeilenAnfang(int(sci(SCI_LINEFROMPOSITION, caret)));
  const long laenge = sci(SCI_GETLINEENDPOSITION, sci(SCI_LINEFROMPOSITION, caret)) - anfang;
  if (laenge <= kLangeZeileBytes) return;
  FaerbeInStuecken(
      [&](const std::function<bool(qint64)>& weiter) {
        return FaerbeZeileInStuecken(caret, [&] { return weiter(sci(SCI_GETENDSTYLED) - anfang); });
      },
      laenge);
}

// Prepares the styles of the side an undo or redo is about to bring back. True means the step may
// go ahead, also when there was nothing to prepare; false means it was stopped or the editor is
// gone.
bool TSynEdit::ErsetzteZeileNachfaerben(bool rueckgaengig) {
  auto& v = m_stileVorher;
  auto* cnc = qobject_cast<TSynCNCSyn*>(lexer());
  if (!cnc || v.ersetztLexer != lexer() || v.ersetztVorher.text.isEmpty() || v.ersetztNachher.text.isEmpty()) return true;
  // An undo finds the text after the replacement and brings the one before it; a redo does the
  // reverse. If the caret's line is not exactly the expected present side, the step is about
  // something else.
  TZeilenStile& kommt = rueckgaengig ? v.ersetztVorher : v.ersetztNachher;
  const QByteArray& jetzt = (rueckgaengig ? v.ersetztNachher : v.ersetztVorher).text;
  const int zeile = int(sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS)));
  const long anfang = m_liste->ZeilenAnfang(zeile), ende = sci(SCI_GETLINEENDPOSITION, zeile);
  if (ende - anfang != jetzt.size() ||
      std::memcmp(reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, ende - anfang)), jetzt.constData(),
                  size_t(jetzt.size())) != 0)
    return true;
  // Handed out afresh: the text before the line gets its styles, the line its kept ones.
  if (!cnc->StandNehmen()) cnc->FaerbeBis(this, anfang);
  const quint64 stand = StilStand();
  if (kommt.stand == stand) return true;
  // This copy shares its buffer with kommt.text. Holding it keeps the buffer alive, so the pointer
  // comparison below shows whether the side was replaced while events ran, without comparing
  // megabytes.
  const QByteArray text = kommt.text;
  QByteArray stile;
  QPointer<TSynEdit> ich(this);
  bool gestoppt = false;
  const bool fertig = FaerbeInStuecken(
      [&](const std::function<bool(qint64)>& weiter) {
        // ZeileStilen also returns false for text it cannot style, so gestoppt records separately
        // that the user broke off. Only the latter cancels the step.
        return cnc->ZeileStilen(text, stile, [&](qint64 erledigt) { return !(gestoppt = !weiter(erledigt)); });
      },
      text.size());
  if (!ich || gestoppt) return false;
  // Malformed text: styled as the line comes back.
  if (!fertig) return true;
  // Nothing changed the line's sides or the styles while events ran.
  if (lexer() == cnc && StilStand() == stand && kommt.text.constData() == text.constData()) {
    kommt.stile = stile;
    kommt.stand = stand;
  }
  return true;
}

// Gives a long line its styles back from the best source at hand: a replaced line with the same
// bytes, then the line saved before the step if only its case differs, and otherwise fresh
// styling. Short lines are left to normal styling.
void TSynEdit::StileVorherZurueck(long position) {
  const int zeile = int(sci(SCI_LINEFROMPOSITION, position));
  const long anfang = m_liste->ZeilenAnfang(zeile), ende = sci(SCI_GETLINEENDPOSITION, zeile);
  if (ende - anfang <= kLangeZeileBytes) return;
  const TZeilenStile* alt = ErsetzteZeileGleich(anfang, ende);
  const TZeilenStile* vorher = m_stileVorher.vorher;
  if (!alt && vorher && anfang == m_stileVorher.anfang && ende - anfang == vorher->text.size() &&
      NurFallAnders(reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, ende - anfang)),
                    vorher->text.constData(), vorher->text.size()))
    alt = vorher;
  if (alt) {
    sci(SCI_STARTSTYLING, anfang, 0xFF);
    SendScintilla(SCI_SETSTYLINGEX, uintptr_t(alt->stile.size()), alt->stile.constData());
    return;
  }
  FaerbenVorLayout(zeile);
}

// Changes are reported once, after the command has finished. An EXmlFormatFehler passes through
// before the report, but it is thrown before any text is replaced.
void TSynEdit::ExecuteCommand(int befehl, QChar zeichen, const void* daten) {
  BefehlAusfuehren(befehl, zeichen, daten);
  AenderungenMelden();
}

// In the switch, return means the command is done and break hands it on to the Scintilla table; a
// number found nowhere does nothing. daten must point to a QString for ecString and ecImeStr and
// to a TBufferCoord for ecGotoXY and ecSelGotoXY, as the casts check nothing.
void TSynEdit::BefehlAusfuehren(int befehl, QChar zeichen, const void* daten) {
  if (befehl >= ecGotoMarker0 && befehl <= ecGotoMarker9) {
    GotoBookMark(befehl - ecGotoMarker0);
    return;
  }
  if (befehl >= ecSetMarker0 && befehl <= ecSetMarker9) {
    // Setting a bookmark on the line that has it takes it away.
    const int n = befehl - ecSetMarker0;
    if (BookMarkLine(n) == CaretY()) ClearBookMark(n);
    else SetBookMark(n, CaretY());
    return;
  }
  if (IstZeilenBefehl(befehl)) {
    if (!ReadOnly()) ZeilenBefehl(befehl);
    return;
  }
  switch (befehl) {
  case ecTextFormatXml:
    if (!ReadOnly()) FormatiereAlsXml();
    return;
  case ecChar:
  case ecImeStr:
  case ecString: {
    // Inserted as typed: a CR or LF in it is a character of the line.
    const QString text = befehl == ecChar ? QString(zeichen) : (daten ? *static_cast<const QString*>(daten) : QString());
    if (ReadOnly() || text.isEmpty() || (befehl == ecChar && zeichen.isNull())) return;
    ErsetzeBereich(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND), {text});
    // Relies on ErsetzeBereich leaving Scintilla's target on the inserted text, so nothing that
    // moves the target may come between.
    sci(SCI_GOTOPOS, sci(SCI_GETTARGETEND));
    return;
  }
  case ecDeleteLastChar:
  case ecDeleteChar:
    // True means the deletion is already done; otherwise the table's message carries it out.
    if (LangeZeileLoeschen(befehl == ecDeleteLastChar)) return;
    break;
  case ecLineStart:
    sci(m_optionen.testFlag(eoEnhanceHomeKey) ? SCI_VCHOME : SCI_HOME);
    return;
  case ecSelLineStart:
    sci(m_optionen.testFlag(eoEnhanceHomeKey) ? SCI_VCHOMEEXTEND : SCI_HOMEEXTEND);
    return;
  case ecSelWord: {
    const QString zeile = LineText();
    const TZeichenBereich w = WortBei(zeile, CaretX() - 1);
    SetSelection({w.von + 1, CaretY()}, {w.bis + 1, CaretY()});
    return;
  }
  case ecPageUp:
  case ecPageDown:
  case ecSelPageUp:
  case ecSelPageDown: {
    // The view and the caret move by the same number of lines, which the
    // scroll options set (Scintilla's own page keeps one line).
    const int n = (befehl == ecPageUp || befehl == ecSelPageUp) ? -SeitenZeilen() : SeitenZeilen();
    const long zeilen = sci(SCI_GETLINECOUNT);
    const long pos = sci(SCI_GETCURRENTPOS);
    // Near the ends the caret stops at the first or last line: in 1000 lines, 30 down from index
    // 990 gives 999. The column is looked up as seen on screen, so the caret stays in place across
    // tabs.
    const long zeile = std::clamp<long>(sci(SCI_LINEFROMPOSITION, pos) + n, 0, zeilen - 1);
    const long ziel = sci(SCI_FINDCOLUMN, zeile, sci(SCI_GETCOLUMN, pos));
    sci(SCI_LINESCROLL, 0, n);
    if (befehl == ecSelPageUp || befehl == ecSelPageDown) sci(SCI_SETSEL, sci(SCI_GETANCHOR), ziel);
    else sci(SCI_GOTOPOS, ziel);
    return;
  }
  case ecScrollLeft:
  case ecScrollRight:
    sci(SCI_LINESCROLL, befehl == ecScrollLeft ? -1 : 1, 0);
    return;
  case ecUpperCase:
  case ecLowerCase:
  case ecToggleCase:
  case ecTitleCase:
    WortUmwandeln(befehl);
    return;
  case ecPageLeft:
  case ecPageRight:
  case ecSelPageLeft:
  case ecSelPageRight: {
    const TBufferCoord c = CaretXY();
    // A page sideways is as many columns as digits of the default style fit the view, at least
    // one. With 800 pixels and digits of 8 it is 100 columns: from 130 the caret goes left to 30,
    // from 60 to column 1.
    const int breite = qMax(1, viewport()->width() / qMax(1, int(SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, "9"))));
    const TBufferCoord ziel{qMax(1, c.Char + ((befehl == ecPageLeft || befehl == ecSelPageLeft) ? -breite : breite)), c.Line};
    if (befehl == ecSelPageLeft || befehl == ecSelPageRight) sci(SCI_SETSEL, sci(SCI_GETANCHOR), PositionVon(ziel));
    else SetCaretXY(ziel);
    return;
  }
  case ecGotoXY:
  case ecSelGotoXY:
    if (daten) {
      const TBufferCoord ziel = *static_cast<const TBufferCoord*>(daten);
      if (befehl == ecSelGotoXY) sci(SCI_SETSEL, sci(SCI_GETANCHOR), PositionVon(ziel));
      else SetCaretXY(ziel);
    }
    return;
  case ecMatchBracket:
    moveToMatchingBrace();
    return;
  case ecInsertMode: SetInsertMode(true); return;
  case ecOverwriteMode: SetInsertMode(false); return;
  case ecNormalSelect: SetSelectionMode(smNormal); return;
  case ecColumnSelect: SetSelectionMode(smColumn); return;
  case ecLineSelect: SetSelectionMode(smLine); return;
  case ecInsertLine: {
    const long pos = sci(SCI_GETCURRENTPOS);
    sci(SCI_NEWLINE);
    sci(SCI_GOTOPOS, pos);
    return;
  }
  case ecUpperCaseBlock:
  case ecLowerCaseBlock:
    // Scintilla's own keeps each piece of a column selection.
    if (sci(SCI_GETSELECTIONS) > 1 || SelectionMode() == smColumn) break;
    FallDerAuswahl(befehl);
    return;
  case ecToggleCaseBlock:
    FallDerAuswahl(befehl);
    return;
  case ecUndo: Undo(); return;
  case ecRedo: Redo(); return;
  default:
    break;
  }
  const auto& t = ScintillaBefehle();
  if (auto it = t.constFind(befehl); it != t.constEnd()) sci(*it);
}

// --- line commands -----------------------------------------------------------------------------

void TSynEdit::ZeilenErsetzen(int erste, int letzte, const QStringList& neu) {
  // Line indexes count from 0 and letzte is included. neu may hold more or fewer lines than it
  // replaces.
  ErsetzeBereich(m_liste->ZeilenAnfang(erste), m_liste->ZeilenEnde(letzte), neu);
}

void TSynEdit::ZeilenVerschieben(bool hoch) {
  const bool auswahl = SelAvail();
  const TBufferCoord caret = CaretXY();
  const int erste = BlockBegin().Line - 1;
  const int letzte = BlockEnd().Line - 1;
  // Nothing lies beyond the first or last line to change places with. The block takes in the whole
  // line the selection ends on, even if it ends at column 1.
  if (hoch ? erste == 0 : letzte >= m_liste->DokumentZeilen() - 1) return;
  QStringList block;
  for (int z = erste; z <= letzte; ++z) block << m_liste->Strings(z);
  beginUndoAction();
  if (hoch) ZeilenErsetzen(erste - 1, letzte, block + QStringList{m_liste->Strings(erste - 1)});
  else ZeilenErsetzen(erste, letzte + 1, QStringList{m_liste->Strings(letzte + 1)} + block);
  endUndoAction();
  const int d = hoch ? -1 : 1;
  if (auswahl) SetSelection({ZeichenInZeile(letzte + d) + 1, letzte + d + 1}, {1, erste + d + 1});
  else SetCaretXY({caret.Char, caret.Line + d});
  SetModified(true);
}

void TSynEdit::ZeilenBefehl(int befehl) {
  if (befehl == ecLinesMoveUp || befehl == ecLinesMoveDown) {
    ZeilenVerschieben(befehl == ecLinesMoveUp);
    return;
  }
  // For these two commands the selection is the text to look for, not the range: they go through
  // the whole document, and do nothing without a selection.
  const bool nachText = befehl == ecLinesDeleteContaining || befehl == ecLinesDeleteNotContaining;
  const QString auswahlText = SelText();
  if (nachText && auswahlText.isEmpty()) return;

  const bool auswahl = SelAvail();
  const TBufferCoord caret = CaretXY();
  const bool caretAmAnfang = caret == BlockBegin();
  int erste = 0, letzte = m_liste->DokumentZeilen() - 1;
  if (auswahl && !nachText) {
    erste = BlockBegin().Line - 1;
    letzte = BlockEnd().Line - 1;
  }
  QStringList zeilen;
  for (int z = erste; z <= letzte; ++z) zeilen << m_liste->Strings(z);

  QStringList neu;
  switch (befehl) {
  case ecLinesSortAscending: neu = SortiereZeilen(zeilen, false); break;
  case ecLinesSortDescending: neu = SortiereZeilen(zeilen, true); break;
  case ecLinesDeleteContaining: neu = LoescheZeilenMitText(zeilen, auswahlText, true); break;
  case ecLinesDeleteNotContaining: neu = LoescheZeilenMitText(zeilen, auswahlText, false); break;
  case ecLinesDeleteEmpty: neu = LoescheLeereZeilen(zeilen); break;
  case ecLinesTrimLeft: neu = TrimmeZeilen(zeilen, TrimmArt::Anfang); break;
  case ecLinesTrimRight: neu = TrimmeZeilen(zeilen, TrimmArt::Ende); break;
  default: neu = TrimmeZeilen(zeilen, TrimmArt::Beide); break;
  }

  beginUndoAction();
  ZeilenErsetzen(erste, letzte, neu);
  endUndoAction();

  // Sort and trim keep the range's lines selected; the others put the caret back.
  const bool bereichBleibt = auswahl && !nachText && befehl != ecLinesDeleteEmpty;
  if (bereichBleibt) {
    const TBufferCoord a{1, erste + 1};
    // Measured after the replacement, because trimming or sorting can change the length of the
    // last line.
    const TBufferCoord e{ZeichenInZeile(letzte) + 1, letzte + 1};
    if (caretAmAnfang) SetSelection(e, a);
    else SetSelection(a, e);
  } else {
    SetCaretXY(caret);
  }
  SetModified(true);
}

// Formats the selection, or the whole document when there is none. The text is replaced only after
// formatting succeeded, so a failure leaves the document as it was.
void TSynEdit::FormatiereAlsXml() {
  const TBufferCoord caret = CaretXY();
  const bool auswahl = SelAvail();
  const QString text = auswahl ? SelText() : Text();
  QString aus;
  XmlFehler fehler;
  if (!FormatiereXml(text, aus, &fehler))
    throw EXmlFormatFehler(QStringLiteral("XML Zeile %1, Spalte %2: %3")
                               .arg(fehler.zeile).arg(fehler.spalte).arg(fehler.text).toStdString());
  const long von = auswahl ? sci(SCI_GETSELECTIONSTART) : 0;
  const long bis = auswahl ? sci(SCI_GETSELECTIONEND) : sci(SCI_GETLENGTH);
  beginUndoAction();
  ErsetzeBereich(von, bis, aus.split(u'\n'));
  endUndoAction();
  // The old column means nothing in the new layout, so the caret goes to the start of the line
  // number it had.
  SetCaretXY({1, caret.Line});
}
