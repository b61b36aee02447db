/*
 * Finds the matches of a pattern in a text, literally or as a regular expression, and expands
 * replacement texts. Beginne stores the text and sets the starting point; each Weiter call then
 * looks at a limited number of matches and passes them to Treffer, which filters them and records
 * positions and lengths. Weiter clears the results first, so a caller must read them before asking
 * for the next batch.
 */
#include "editor/SynEditSearch.h"

#include "editor/SteuerZeichen.h"
#include "editor/SynRegExpr.h"

#include <climits>

void TSynEditSearchCustom::Treffer(const QString& text, int pos, int laenge) {
  if (laenge < 0 || (laenge == 0 && !LeereTreffer)) return;
  if (m_options.testFlag(ssoWholeWord)) {
    const bool links = pos == 0 || IsWordBreakChar(text[pos - 1]);
    const bool rechts = pos + laenge >= text.size() || IsWordBreakChar(text[pos + laenge]);
    if (!links || !rechts) return;
  }
  // Positions are reported 1-based: a match at index 0 is stored as 1.
  m_results.push_back(pos + 1);
  m_lengths.push_back(laenge);
}

int TSynEditSearchCustom::FindAll(const QString& text) {
  Beginne(text);
  // One unlimited batch, because a second call would clear the results of the first.
  Weiter(INT_MAX);
  return ResultCount();
}

void TSynEditSearch::Beginne(const QString& text) {
  Leeren();
  m_text = text;
  // -1 marks a finished search, so an empty pattern yields no matches.
  m_ab = m_pattern.isEmpty() ? -1 : 0;
}

bool TSynEditSearch::Weiter(int hoechstens) {
  Leeren();
  if (m_ab < 0) return false;
  const Qt::CaseSensitivity cs = m_options.testFlag(ssoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int n = int(m_pattern.size());
  for (int gesehen = 0; gesehen < hoechstens; ++gesehen) {
    const qsizetype p = m_text.indexOf(m_pattern, m_ab, cs);
    if (p < 0) {
      m_ab = -1;
      return false;
    }
    const int vorher = ResultCount();
    Treffer(m_text, int(p), n);
    // A match that is no whole word lets the next search start one further.
    m_ab = p + (ResultCount() > vorher ? n : 1);
  }
  return true;
}

void TSynEditRegexSearch::Neu() {
  QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
  if (!m_options.testFlag(ssoMatchCase)) o |= QRegularExpression::CaseInsensitiveOption;
  // Case sensitivity is part of the compiled expression, so both setters must rebuild it.
  m_regex = QRegularExpression(Ausdruck(), o);
}

void TSynEditRegexSearch::SetPattern(const QString& pattern) {
  TSynEditSearchCustom::SetPattern(pattern);
  Neu();
}

void TSynEditRegexSearch::SetOptions(TSynSearchOptions optionen) {
  TSynEditSearchCustom::SetOptions(optionen);
  Neu();
}

void TSynEditRegexSearch::Beginne(const QString& text) {
  Leeren();
  m_text = text;
  // Drops the previous text's matches, which Weiter would otherwise continue with when the pattern
  // is empty.
  m_treffer = {};
  if (m_pattern.isEmpty()) return;
  PruefeRegExpr(m_regex);
  m_treffer = m_regex.globalMatch(m_text);
}

bool TSynEditRegexSearch::Weiter(int hoechstens) {
  Leeren();
  for (int gesehen = 0; gesehen < hoechstens; ++gesehen) {
    if (!m_treffer.isValid() || !m_treffer.hasNext()) return false;
    const QRegularExpressionMatch m = m_treffer.next();
    Treffer(m_text, int(m.capturedStart()), int(m.capturedLength()));
  }
  return m_treffer.isValid() && m_treffer.hasNext();
}

// "$n" and "${n}" stand for group n of the found text; "\" takes the next character as it is.
QString TSynEditRegexSearch::Replace(const QString& fund, const QString& ersatz) {
  // Made once per pattern: a replace-all asks here for every match.
  static QString ausdruck;
  static QRegularExpression ganz;
  const QString a = Ausdruck();
  if (a != ausdruck || ganz.patternOptions() != m_regex.patternOptions() || !ganz.isValid()) {
    ausdruck = a;
    // The group makes both anchors apply to every alternative: with "a|ab" the found text "ab"
    // must match as a whole.
    ganz = QRegularExpression(QStringLiteral("\\A(?:") + a + QStringLiteral(")\\z"), m_regex.patternOptions());
  }
  const QRegularExpressionMatch m = ganz.match(fund);
  QString aus;
  for (qsizetype i = 0; i < ersatz.size(); ++i) {
    const QChar c = ersatz[i];
    if (c == u'\\' && i + 1 < ersatz.size()) {
      aus += ersatz[++i];
    } else if (c == u'$' && i + 1 < ersatz.size() && (ersatz[i + 1].isDigit() || ersatz[i + 1] == u'{')) {
      qsizetype j = i + 1;
      const bool klammer = ersatz[j] == u'{';
      if (klammer) ++j;
      int nr = 0;
      const qsizetype anfang = j;
      while (j < ersatz.size() && ersatz[j].isDigit()) nr = nr * 10 + ersatz[j++].digitValue();
      // Without a number or the closing brace the "$" stays literal, and the loop copies what
      // follows: "${1x" comes out unchanged.
      if (j == anfang || (klammer && (j >= ersatz.size() || ersatz[j] != u'}'))) {
        aus += c;
        continue;
      }
      if (klammer) ++j;
      aus += m.hasMatch() ? m.captured(nr) : QString();
      // The loop's own increment then moves past the reference: for "${12}x" i becomes 4 and "x"
      // at 5 is next.
      i = j - 1;
    } else {
      aus += c;
    }
  }
  return aus;
}

// Only "*" and "?" are wildcards; every other character, "(" and "." included,
// is searched for as typed.
QString TSynEditWildcardSearch::WildcardZuRegExpr(const QString& pattern) {
  QString r;
  r.reserve(pattern.size() * 2);
  for (QChar c : pattern) {
    // "?" also matches no character: "a?c" finds "ac" and "abc".
    if (c == u'*') r += QStringLiteral(".*");
    else if (c == u'?') r += QStringLiteral(".?");
    else r += QRegularExpression::escape(QString(c));
  }
  return r;
}
