/*
 * Gives editor commands their names, turns key combinations into text and back, and keeps the list
 * of which keys run which command. The command table is loaded once into lookup tables that the
 * three name functions share. The two key text functions read the same key and modifier tables,
 * one to write German names, the other to accept German and English ones. Changes through Add and
 * Set pass a common check before the list is touched, while ResetDefaults fills the list directly
 * from its own table.
 */
#include "editor/SynEditKeyCmds.h"

#include <QHash>

#include <algorithm>

namespace {

// One row of the command table. ident is read as Latin-1 and name as UTF-16, both up to their
// terminating zero, so umlauts belong in name only.
struct BefehlName {
  int befehl;
  const char* ident;
  const char16_t* name;
};

// clang-format off
const BefehlName kBefehle[] = {
  {ecNone, "ecNone", u"Unbekannt"},
  {ecLeft, "ecLeft", u"Zeichen nach Links"}, {ecRight, "ecRight", u"Zeichen nach Rechts"},
  {ecUp, "ecUp", u"Zeile Aufwärts"}, {ecDown, "ecDown", u"Zeile Abwärts"},
  {ecWordLeft, "ecWordLeft", u"Wort nach Links"}, {ecWordRight, "ecWordRight", u"Wort nach Rechts"},
  {ecLineStart, "ecLineStart", u"Zeilenanfang"}, {ecLineEnd, "ecLineEnd", u"Zeilenende"},
  {ecPageUp, "ecPageUp", u"Seite nach Oben"}, {ecPageDown, "ecPageDown", u"Seite nach Unten"},
  {ecPageLeft, "ecPageLeft", u"Seite nach Links"}, {ecPageRight, "ecPageRight", u"Seite nach Rechts"},
  {ecPageTop, "ecPageTop", u"Springe zum Seiten Anfang"}, {ecPageBottom, "ecPageBottom", u"Springe zum Seiten Ende"},
  {ecEditorTop, "ecEditorTop", u"Springe zum Dokumenten Anfang"},
  {ecEditorBottom, "ecEditorBottom", u"Springe zum Dokumenten Ende"},
  {ecGotoXY, "ecGotoXY", u"Springe nach XY"},
  {ecSelLeft, "ecSelLeft", u"Markiere Zeichen nach Links"}, {ecSelRight, "ecSelRight", u"Markiere Zeichen nach Rechts"},
  {ecSelUp, "ecSelUp", u"Markiere Zeile Aufwärts"}, {ecSelDown, "ecSelDown", u"Markiere Zeile Abwärts"},
  {ecSelWordLeft, "ecSelWordLeft", u"Markiere ein Wort nach Links"},
  {ecSelWordRight, "ecSelWordRight", u"Markiere ein Wort nach Rechts"},
  {ecSelLineStart, "ecSelLineStart", u"Markiere bis Zeilenanfang"}, {ecSelLineEnd, "ecSelLineEnd", u"Markiere bis Zeilenende"},
  {ecSelPageUp, "ecSelPageUp", u"Markiere Seite nach Oben"}, {ecSelPageDown, "ecSelPageDown", u"Markiere Seite nach Unten"},
  {ecSelPageLeft, "ecSelPageLeft", u"Markiere Seite nach Links"},
  {ecSelPageRight, "ecSelPageRight", u"Markiere Seite nach Rechts"},
  {ecSelPageTop, "ecSelPageTop", u"Markiere bis zum Seiten Anfang"},
  {ecSelPageBottom, "ecSelPageBottom", u"Markiere bis zum Seiten Ende"},
  {ecSelEditorTop, "ecSelEditorTop", u"Markiere bis zum Dokumenten Anfang"},
  {ecSelEditorBottom, "ecSelEditorBottom", u"Markiere bis zum Dokumenten Ende"},
  {ecSelGotoXY, "ecSelGotoXY", u"Markiere bis nach XY"},
  {ecSelWord, "ecSelWord", u"Markiere aktuelles Wort"}, {ecSelectAll, "ecSelectAll", u"Markiere gesammten Text"},
  {ecCopy, "ecCopy", u"Kopieren in Zwischenablage"},
  {ecScrollUp, "ecScrollUp", u"Zeile nach oben Scrollen"}, {ecScrollDown, "ecScrollDown", u"Zeile nach unten Scrollen"},
  {ecScrollLeft, "ecScrollLeft", u"Spalte nach links Scrollen"},
  {ecScrollRight, "ecScrollRight", u"Spalte nach rechts Scrollen"},
  {ecInsertMode, "ecInsertMode", u"Umschalten zum Einfügemodus"},
  {ecOverwriteMode, "ecOverwriteMode", u"Umschalten zum Überschreibmodus"},
  {ecToggleMode, "ecToggleMode", u"Umschalten zwischen Einf und Über"},
  {ecNormalSelect, "ecNormalSelect", u"Normales Selektieren aktivieren"},
  {ecColumnSelect, "ecColumnSelect", u"Spalten Selektiermodus aktivieren"},
  {ecLineSelect, "ecLineSelect", u"Zeilen Selektiermodus aktivieren"},
  {ecMatchBracket, "ecMatchBracket", u"Zur passenden Klammer springen"},
  {ecCommentBlock, "ecCommentBlock", u"Kommentarblock"},
  {ecContextHelp, "ecContextHelp", u"Hilfestellung aufrufen"},
  {ecDeleteLastChar, "ecDeleteLastChar", u"Lösche ein Zeichen davor"},
  {ecDeleteChar, "ecDeleteChar", u"Lösche aktuelles Zeichen/Markierung"},
  {ecDeleteWord, "ecDeleteWord", u"Lösche bis aktuelles Wortende"},
  {ecDeleteLastWord, "ecDeleteLastWord", u"Lösche bis Wort anfang"},
  {ecDeleteBOL, "ecDeleteBOL", u"Lösche bis Zeilen Anfang"}, {ecDeleteEOL, "ecDeleteEOL", u"Lösche bis Zeilenende"},
  {ecDeleteLine, "ecDeleteLine", u"Lösche aktuelle Zeile"}, {ecClearAll, "ecClearAll", u"Lösche gesammten Text"},
  {ecLineBreak, "ecLineBreak", u"Neue Zeile"}, {ecInsertLine, "ecInsertLine", u"Neue Zeile Einfügen"},
  {ecChar, "ecChar", u"Zeichen einfügen"},
  {ecLinesMoveUp, "ecLinesMoveUp", u"Verschieben um eine Zeile aufwärts"},
  {ecLinesMoveDown, "ecLinesMoveDown", u"Verschieben um eine Zeile abfwärts"},
  {ecLinesSortAscending, "ecLinesSortAscending", u"Sortieren steigend"},
  {ecLinesSortDescending, "ecLinesSortDescending", u"Sortieren fallend"},
  {ecLinesDeleteContaining, "ecLinesDeleteContaining", u"Alle Zeilen mit Markierung im Inhalt löschen"},
  {ecLinesDeleteNotContaining, "ecLinesDeleteNotContaining", u"Alle Zeilen ohne Markierung im Inhalt löschen"},
  {ecLinesDeleteEmpty, "ecLinesDeleteEmpty", u"Alle Zeilen ohne Inhalt löschen"},
  {ecTextFormatXml, "ecTextFormatXml", u"Text in XML Format formatieren"},
  {ecImeStr, "ecImeStr", u"IME Zeichen einfügen"},
  {ecUndo, "ecUndo", u"Rückgängig"}, {ecRedo, "ecRedo", u"Wiederherstellen"},
  {ecCut, "ecCut", u"Ausschneiden in Zwischenablage"}, {ecPaste, "ecPaste", u"Einfügen von Zwischenablage"},
  {ecBlockIndent, "ecBlockIndent", u"Block mit Tab einrücken"},
  {ecBlockUnindent, "ecBlockUnindent", u"Block mit Tab ausrücken"},
  {ecTab, "ecTab", u"Tabulator einfügen"}, {ecShiftTab, "ecShiftTab", u"Tabulator löschen"},
  {ecUpperCase, "ecUpperCase", u"Zeichen/Wort in Großbuchstaben"},
  {ecLowerCase, "ecLowerCase", u"Zeichen/Wort in Kleinbuchstaben"},
  {ecToggleCase, "ecToggleCase", u"Zeichen/Wort Buchstaben Umkehren"},
  {ecTitleCase, "ecTitleCase", u"Großen Anfangsbuchstaben"},
  {ecUpperCaseBlock, "ecUpperCaseBlock", u"Markierung in Großbuchstaben"},
  {ecLowerCaseBlock, "ecLowerCaseBlock", u"Markierung in Kleinbuchstaben"},
  {ecToggleCaseBlock, "ecToggleCaseBlock", u"Markierung Buchstaben Umkehren"},
  {ecString, "ecString", u"Einfügen von Zeichenfolgen"},
  {ecLinesTrimLeft, "ecLinesTrimLeft", u"Zeilenanfang - Leerzeichen löschen"},
  {ecLinesTrimRight, "ecLinesTrimRight", u"Zeilenende - Leerzeichen löschen"},
  {ecLinesTrim, "ecLinesTrim", u"Zeilenanfang und Ende - Leerzeichen löschen"},
  {ecAutoCompletion, "ecAutoCompletion", u"Auto-Vervollständigung aufrufen"},
  {ecUserFirst, "ecUserFirst", u"Benutzerdefiniert"},
};
// clang-format on

struct Tabellen {
  // Both hashes are keyed by command number and get their entries together, so a command has
  // either both names or neither.
  QHash<int, QString> ident;
  QHash<int, QString> name;
  // The same command numbers as in the hashes, kept apart because a QHash has no usable order.
  QVector<int> reihe;
};

// The tables are built on the first call and stay unchanged until the program ends, so callers may
// keep references into them. C++ guarantees that the static is initialised just once, even with
// several threads.
const Tabellen& Namen() {
  static const Tabellen t = [] {
    Tabellen t;
    // A number entered twice would replace its names in the hashes but stand twice in reihe, so
    // each command may have only one row in kBefehle.
    auto eintrag = [&](int befehl, const QString& ident, const QString& name) {
      t.ident.insert(befehl, ident);
      t.name.insert(befehl, name);
      t.reihe.push_back(befehl);
    };
    for (const BefehlName& b : kBefehle) eintrag(b.befehl, QString::fromLatin1(b.ident), QString::fromUtf16(b.name));
    // The marker commands have no rows of their own; number and texts are derived from the digit.
    // For n = 3 this enters 304 as ecGotoMarker3 and 354 as ecSetMarker3.
    for (int n = 0; n <= 9; ++n) {
      eintrag(ecGotoMarker0 + n, QStringLiteral("ecGotoMarker%1").arg(n), QStringLiteral("Zur Markierung %1 springen").arg(n));
      eintrag(ecSetMarker0 + n, QStringLiteral("ecSetMarker%1").arg(n), QStringLiteral("Markierung %1 setzen").arg(n));
    }
    // The table is grouped by topic and the markers come last, so 1001 is entered before 301.
    // Sorting restores the number order that BenannteEditorCommands promises.
    std::sort(t.reihe.begin(), t.reihe.end());
    return t;
  }();
  return t;
}

// A key may have several rows. ShortCutToText takes the first one that fits, so a further name
// that is only to be read must stand below the existing one.
struct TastenName {
  Qt::Key taste;
  const char16_t* name;
};
// Written with the first name of a key; read with any.
const TastenName kTastenNamen[] = {
    {Qt::Key_Backspace, u"Rück"}, {Qt::Key_Tab, u"Tab"}, {Qt::Key_Escape, u"Esc"}, {Qt::Key_Return, u"Eingabe"},
    {Qt::Key_Space, u"Leer"}, {Qt::Key_PageUp, u"Bild auf"}, {Qt::Key_PageDown, u"Bild ab"}, {Qt::Key_End, u"Ende"},
    {Qt::Key_Home, u"Pos1"}, {Qt::Key_Left, u"Links"}, {Qt::Key_Up, u"Oben"}, {Qt::Key_Right, u"Rechts"},
    {Qt::Key_Down, u"Unten"}, {Qt::Key_Insert, u"Einfg"}, {Qt::Key_Delete, u"Entf"},
    {Qt::Key_Backspace, u"BkSp"}, {Qt::Key_Return, u"Enter"}, {Qt::Key_PageUp, u"PgUp"},
    {Qt::Key_PageDown, u"PgDn"}, {Qt::Key_Insert, u"Ins"}, {Qt::Key_Delete, u"Del"},
};

// The plus sign is part of the name, so a prefix can be added or cut off whole. The rows also fix
// the order in which modifiers are written, and the German names must stay ahead of "Ctrl+", where
// writing stops.
struct Modifizierer {
  Qt::KeyboardModifier mod;
  const char16_t* name;
};
const Modifizierer kModifizierer[] = {
    {Qt::ControlModifier, u"Strg+"}, {Qt::ShiftModifier, u"Umsch+"}, {Qt::AltModifier, u"Alt+"},
    {Qt::MetaModifier, u"Meta+"},    {Qt::ControlModifier, u"Ctrl+"}, {Qt::ShiftModifier, u"Shift+"},
};

} // namespace

// An unknown number yields an empty string, the default value of the hash lookup.
QString EditorCommandToIdent(int befehl) { return Namen().ident.value(befehl); }

// Looks the number up without inserting anything. ecSelection, for example, has no row in the
// table and comes out as "100".
QString EditorCommandToName(int befehl) {
  const auto& t = Namen().name;
  auto it = t.constFind(befehl);
  return it != t.constEnd() ? *it : QString::number(befehl);
}

const QVector<int>& BenannteEditorCommands() { return Namen().reihe; }

// Only the first combination of a sequence is written; further ones of a multi-step shortcut are
// left out.
QString ShortCutToText(const QKeySequence& taste) {
  if (taste.isEmpty()) return QString();
  const QKeyCombination k = taste[0];
  QString text;
  for (const Modifizierer& m : kModifizierer) {
    // Without this stop the English rows would match the same modifiers again and Ctrl+Z would
    // become "Strg+Ctrl+Z".
    if (QStringView(m.name) == u"Ctrl+") break;  // the German names only
    if (k.keyboardModifiers().testFlag(m.mod)) text += QString::fromUtf16(m.name);
  }
  for (const TastenName& t : kTastenNamen) {
    if (t.taste == k.key()) return text + QString::fromUtf16(t.name);
  }
  // Letters, digits, function keys and others without a row take Qt's portable name, which
  // TextToShortCut reads back through its own fallback.
  return text + QKeySequence(k.key()).toString(QKeySequence::PortableText);
}

// Cuts the modifiers off the front, then looks for the remaining key in the table and last of all
// asks Qt. Text that cannot be read gives an empty sequence, not an error.
QKeySequence TextToShortCut(const QString& text) {
  QStringView rest(text);
  rest = rest.trimmed();
  Qt::KeyboardModifiers mods;
  // One pass tries the prefixes in table order, so another order needs more passes. "Umsch+Strg+Z"
  // loses "Umsch+" in the first and "Strg+" in the second; the third finds nothing and ends the
  // loop.
  for (bool weiter = true; weiter;) {
    weiter = false;
    for (const Modifizierer& m : kModifizierer) {
      const QStringView name(m.name);
      // The prefix must be shorter than the rest, so something is always left to name the key:
      // "Strg++" keeps its second plus sign.
      if (rest.size() > name.size() && rest.startsWith(name, Qt::CaseInsensitive)) {
        mods |= m.mod;
        rest = rest.mid(name.size());
        weiter = true;
      }
    }
  }
  // Reached only for empty or blank text, as the loop above never uses up the whole rest.
  if (rest.isEmpty()) return QKeySequence();
  for (const TastenName& t : kTastenNamen) {
    if (rest.compare(QStringView(t.name), Qt::CaseInsensitive) == 0) return QKeySequence(QKeyCombination(mods, t.taste));
  }
  const QKeySequence portabel = QKeySequence::fromString(rest.toString(), QKeySequence::PortableText);
  // Exactly one known key is accepted. This turns away text that Qt cannot read as well as
  // sequences of several combinations.
  if (portabel.count() != 1 || portabel[0].key() == Qt::Key_unknown) return QKeySequence();
  // Qt may recognise modifiers that the loop did not cut off, so both sets are joined.
  return QKeySequence(QKeyCombination(mods | portabel[0].keyboardModifiers(), portabel[0].key()));
}

// --- the keyboard assignment ----------------------------------------------------------

void TSynEditKeyStrokes::Pruefe(int ausser, int befehl, const QKeySequence& taste1, const QKeySequence& taste2) const {
  // The literal is split after the escape because the following e is a hex digit and would
  // otherwise be taken as part of it.
  if (befehl < 0 || befehl > 65535) throw ESynKeyError("Befehlsnummer au\xc3\x9f" "erhalb 0..65535: " + std::to_string(befehl));
  for (const QKeySequence& t : {taste1, taste2}) {
    if (t.isEmpty()) continue;
    // ausser is the index of the assignment being changed, which may keep its own keys. Add passes
    // -1, which fits no index, so there any holder of the key is a conflict.
    const int i = FindShortCut(t);
    if (i >= 0 && i != ausser)
      throw ESynKeyError("Tastenkombination bereits vergeben: " + ShortCutToText(t).toStdString());
  }
  // The search above sees only keys already in the list, so the same key given twice in one call
  // needs its own test.
  if (!taste1.isEmpty() && taste1 == taste2)
    throw ESynKeyError("Tastenkombination bereits vergeben: " + ShortCutToText(taste1).toStdString());
}

// The check throws before anything is appended, so a refused call leaves the list as it was. The
// result is the index of the new assignment.
int TSynEditKeyStrokes::Add(int befehl, const QKeySequence& taste1, const QKeySequence& taste2) {
  Pruefe(-1, befehl, taste1, taste2);
  m_tasten.push_back({befehl, taste1, taste2});
  return Count() - 1;
}

// An assignment that fails the check keeps its old values. i must be an existing index; unlike
// Delete, this method does not test it.
void TSynEditKeyStrokes::Set(int i, int befehl, const QKeySequence& taste1, const QKeySequence& taste2) {
  Pruefe(i, befehl, taste1, taste2);
  m_tasten[i] = {befehl, taste1, taste2};
}

// An index outside the list is ignored. Later assignments move down by one, so indexes held from
// before no longer fit.
void TSynEditKeyStrokes::Delete(int i) {
  if (i >= 0 && i < Count()) m_tasten.remove(i);
}

int TSynEditKeyStrokes::FindShortCut(const QKeySequence& taste) const {
  // Many assignments have an empty second shortcut, and an empty key would compare equal to it and
  // find the wrong command.
  if (taste.isEmpty()) return -1;
  for (int i = 0; i < Count(); ++i)
    if (m_tasten[i].ShortCut == taste || m_tasten[i].ShortCut2 == taste) return i;
  return -1;
}

// Replaces the whole list, and also fills it in the constructor. The entries do not pass through
// Pruefe, so a key added to the table must not occur there or among the marker keys below already.
void TSynEditKeyStrokes::ResetDefaults() {
  // As plain ints the modifiers can be combined with a key code into the single number that
  // QKeySequence is built from.
  constexpr int C = Qt::CTRL, S = Qt::SHIFT, A = Qt::ALT;
  struct Vorgabe {
    int befehl;
    // Modifiers and key in one number; 0 in either field means no key and becomes an empty
    // sequence.
    int taste1;
    int taste2;
  };
  // clang-format off
  static const Vorgabe kVorgaben[] = {
    {ecUp, Qt::Key_Up, 0}, {ecSelUp, S | Qt::Key_Up, 0}, {ecScrollUp, C | Qt::Key_Up, 0},
    {ecDown, Qt::Key_Down, 0}, {ecSelDown, S | Qt::Key_Down, 0}, {ecScrollDown, C | Qt::Key_Down, 0},
    {ecLeft, Qt::Key_Left, 0}, {ecSelLeft, S | Qt::Key_Left, 0},
    {ecWordLeft, C | Qt::Key_Left, 0}, {ecSelWordLeft, C | S | Qt::Key_Left, 0},
    {ecRight, Qt::Key_Right, 0}, {ecSelRight, S | Qt::Key_Right, 0},
    {ecWordRight, C | Qt::Key_Right, 0}, {ecSelWordRight, C | S | Qt::Key_Right, 0},
    {ecPageDown, Qt::Key_PageDown, 0}, {ecSelPageDown, S | Qt::Key_PageDown, 0},
    {ecPageBottom, C | Qt::Key_PageDown, 0}, {ecSelPageBottom, C | S | Qt::Key_PageDown, 0},
    {ecPageUp, Qt::Key_PageUp, 0}, {ecSelPageUp, S | Qt::Key_PageUp, 0},
    {ecPageTop, C | Qt::Key_PageUp, 0}, {ecSelPageTop, C | S | Qt::Key_PageUp, 0},
    {ecLineStart, Qt::Key_Home, 0}, {ecSelLineStart, S | Qt::Key_Home, 0},
    {ecEditorTop, C | Qt::Key_Home, 0}, {ecSelEditorTop, C | S | Qt::Key_Home, 0},
    {ecLineEnd, Qt::Key_End, 0}, {ecSelLineEnd, S | Qt::Key_End, 0},
    {ecEditorBottom, C | Qt::Key_End, 0}, {ecSelEditorBottom, C | S | Qt::Key_End, 0},
    {ecToggleMode, Qt::Key_Insert, 0},
    {ecCopy, C | Qt::Key_C, C | Qt::Key_Insert}, {ecCut, C | Qt::Key_X, S | Qt::Key_Delete},
    {ecPaste, C | Qt::Key_V, S | Qt::Key_Insert},
    {ecDeleteChar, Qt::Key_Delete, 0}, {ecDeleteLastChar, Qt::Key_Backspace, S | Qt::Key_Backspace},
    {ecDeleteLastWord, C | Qt::Key_Backspace, 0}, {ecDeleteWord, C | Qt::Key_Delete, 0},
    {ecUndo, C | Qt::Key_Z, A | Qt::Key_Backspace}, {ecRedo, C | S | Qt::Key_Z, A | S | Qt::Key_Backspace},
    {ecLineBreak, Qt::Key_Return, S | Qt::Key_Return}, {ecSelectAll, C | Qt::Key_A, 0},
    {ecDeleteLine, C | Qt::Key_Y, 0}, {ecDeleteEOL, C | S | Qt::Key_Y, 0},
    {ecBlockIndent, C | S | Qt::Key_I, 0}, {ecBlockUnindent, C | S | Qt::Key_U, 0},
    {ecTab, Qt::Key_Tab, 0}, {ecShiftTab, S | Qt::Key_Tab, 0},
    {ecMatchBracket, C | S | Qt::Key_B, 0},
    {ecNormalSelect, C | S | Qt::Key_N, 0}, {ecColumnSelect, C | S | Qt::Key_C, 0},
    {ecLineSelect, C | S | Qt::Key_L, 0},
    {ecLinesMoveUp, C | S | Qt::Key_Up, 0}, {ecLinesMoveDown, C | S | Qt::Key_Down, 0},
  };
  // clang-format on
  m_tasten.clear();
  for (const Vorgabe& v : kVorgaben)
    m_tasten.push_back({v.befehl, v.taste1 ? QKeySequence(v.taste1) : QKeySequence(),
                        v.taste2 ? QKeySequence(v.taste2) : QKeySequence()});
  // Relies on the digit keys and both marker command ranges running without gaps. For n = 3,
  // Ctrl+3 gets command 304 and Ctrl+Shift+3 gets 354.
  for (int n = 0; n <= 9; ++n) {
    m_tasten.push_back({ecGotoMarker0 + n, QKeySequence(C | (Qt::Key_0 + n)), {}});
    m_tasten.push_back({ecSetMarker0 + n, QKeySequence(C | S | (Qt::Key_0 + n)), {}});
  }
}
