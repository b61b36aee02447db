/*
 * Turns an invalid regular expression into an exception with an error code and a German message.
 * PruefeRegExpr asks the expression whether it compiled, RegExprFehlerCode finds the code by
 * searching the engine's English message for known fragments, and ERegExpr builds its text from
 * that code through ErrorMsg. The tables are constant, so no call depends on an earlier one.
 */
#include "editor/SynRegExpr.h"

#include <array>

namespace {

// In kTexte the code is the key and the text the result. In kPcre2 the text is what is searched
// for and the code is the result, so one code may stand in several rows there.
struct CodeText {
  int code;
  const char* text;
};

// The texts are the program's own, exactly as shown (the double blank of 103 included).
constexpr CodeText kTexte[] = {
    {0, "Kein Fehler"},
    {100, "Kein Argument"},
    {101, "Ausdruck zu groß"},
    {102, "Zu viele ()"},
    {103, " nicht vergleichlich ()"},
    {104, "nicht vergleichlich ()"},
    {105, "Analysieren am Ende nicht möglich"},
    {106, "*+ Operand ist leer"},
    {107, "Geschachtelte *?+"},
    {108, "Falsche Hex Ziffer"},
    {109, "Ungültige [] Bereich"},
    {110, "Analysieren \\ nicht möglich"},
    {111, "Kein Hex Zeichen nach \\x"},
    {112, "Hex Zeichen nach \\x ist zu groß"},
    {113, "nicht vergleichlich []"},
    {114, "Interne Urp"},
    {115, "?+*{ folgt Nichts"},
    {116, "Nachgestelltes \\"},
    {119, "Interns Atom Disaster"},
    {122, "BRACES Argument zu groß"},
    {124, "BRACE Min Parameter größer als Max"},
    {125, "Nicht geschlossene (? # Kommentar)"},
    {126, "Beta-Test BRACES nicht möglich"},
    {127, "Nicht anerkannter Modifikator"},
    {128, "Zeilen gepaarte Separator müssen zwei verschiedene Zeichen oder keine Zeichen haben"},
    {1000, "Reg Wiederholen Unpassend aufgerufen"},
    {1001, "Match Prim Speicherfehler"},
    {1002, "Match Prim Fehlerhafte Zeiger"},
    {1003, "Nicht zugewiesen Expression-Eigenschaft"},
    {1004, "Fehlerhafte Programm auswertung"},
    {1005, "Kein Eingang String angegeben"},
    {1006, "Offset muss größer sein als 0"},
    {1007, "Exec Next ohne Exec[Pos]"},
    {1008, "Eingangs String Ohne Eingabe String"},
    {1011, "Fehlerhafte Opcode"},
    {1014, "Schleife Zähler überschritten"},
    {1015, "Schleife ohne Schleifen Eintrag !"},
    {2000, "Ungeeigneten p-Code importiert"},
};

// PCRE2's compile messages (English, as Qt passes them on), by a telling part,
// to the code of the same kind of fault. The more specific parts come first.
constexpr CodeText kPcre2[] = {
    {113, "missing terminating ] for character class"},
    {125, "missing ) after (?# comment"},
    {103, "missing closing parenthesis"},
    {104, "unmatched closing parenthesis"},
    {116, "at end of pattern"},
    {115, "quantifier does not follow a repeatable item"},
    {124, "numbers out of order in {} quantifier"},
    {122, "number too big in {} quantifier"},
    {109, "range out of order in character class"},
    {109, "invalid range in character class"},
    {111, "digits missing in \\x{}"},
    {108, "non-hex character in \\x{}"},
    {108, "non-octal character in \\o{}"},
    {112, "code point value in \\x{} or \\o{} is too large"},
    {112, "sequence is too large"},
    {127, "unrecognized character after (?"},
    {127, "invalid hyphen in option setting"},
    {110, "unrecognized character follows \\"},
    {110, "escape sequence is invalid in character class"},
    {110, "PCRE2 does not support"},
    {102, "too deeply nested"},
    {102, "too many capturing groups"},
    {101, "regular expression is too large"},
    {101, "regular expression is too complicated"},
    {101, "longer than the limit"},
    {114, "internal error"},
};

constexpr char kVorsatz[] = "Reguläre Ausdrücke: ";

} // namespace

QString ErrorMsg(int code) {
  for (const auto& t : kTexte)
    if (t.code == code) return QString::fromUtf8(kVorsatz) + QString::fromUtf8(t.text);
  // kRegExprUnbekannt (-1) has no row in kTexte and ends here, as does a gap in the numbering such
  // as 117.
  return QString::fromUtf8(kVorsatz) + QStringLiteral("Unbekannter Fehler");
}

QString ERegExpr::Text(int code, int position) {
  QString s = ErrorMsg(code);
  // -1 is below 1000 too, so an unknown compile error also shows its position. Code 103 at
  // position 2 gives "Reguläre Ausdrücke:  nicht vergleichlich () (pos 2)", while 1005 stays
  // without one.
  if (code < 1000) s += QStringLiteral(" (pos ") + QString::number(position) + u')';
  return s;
}

// Text is static, so it can already run for the base class, before the members exist. what() then
// holds the same message in UTF-8 that Message() returns as a QString.
ERegExpr::ERegExpr(int code, int position)
    : std::runtime_error(Text(code, position).toStdString()),
      ErrorCode(code), CompilerErrorPos(position), m_message(Text(code, position)) {}

int RegExprFehlerCode(const QRegularExpression& ausdruck) {
  if (ausdruck.isValid()) return 0;
  const QString meldung = ausdruck.errorString();
  // The first row whose fragment occurs in the message wins; a broad fragment placed above a
  // narrower one would hide it.
  for (const auto& t : kPcre2)
    if (meldung.contains(QLatin1String(t.text), Qt::CaseInsensitive)) return t.code;
  return kRegExprUnbekannt;
}

void PruefeRegExpr(const QRegularExpression& ausdruck) {
  if (ausdruck.isValid()) return;
  throw ERegExpr(RegExprFehlerCode(ausdruck), int(ausdruck.patternErrorOffset()));
}
