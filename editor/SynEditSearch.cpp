#include "editor/SynEditSearch.h"

#include "editor/SteuerZeichen.h"
#include "editor/SynRegExpr.h"

void TSynEditSearchCustom::Treffer(const QString& text, int pos, int laenge) {
  if (laenge < 0 || (laenge == 0 && !LeereTreffer)) return;
  if (m_options.testFlag(ssoWholeWord)) {
    const bool links = pos == 0 || IsWordBreakChar(text[pos - 1]);
    const bool rechts = pos + laenge >= text.size() || IsWordBreakChar(text[pos + laenge]);
    if (!links || !rechts) return;
  }
  m_results.push_back(pos + 1);
  m_lengths.push_back(laenge);
}

int TSynEditSearch::FindAll(const QString& text) {
  Leeren();
  if (m_pattern.isEmpty()) return 0;
  const Qt::CaseSensitivity cs = m_options.testFlag(ssoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int n = int(m_pattern.size());
  for (qsizetype p = text.indexOf(m_pattern, 0, cs); p >= 0;) {
    const int vorher = ResultCount();
    Treffer(text, int(p), n);
    // A match that is no whole word lets the next search start one further.
    p = text.indexOf(m_pattern, p + (ResultCount() > vorher ? n : 1), cs);
  }
  return ResultCount();
}

void TSynEditRegexSearch::Neu() {
  QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
  if (!m_options.testFlag(ssoMatchCase)) o |= QRegularExpression::CaseInsensitiveOption;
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

int TSynEditRegexSearch::FindAll(const QString& text) {
  Leeren();
  if (m_pattern.isEmpty()) return 0;
  PruefeRegExpr(m_regex);
  auto it = m_regex.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    Treffer(text, int(m.capturedStart()), int(m.capturedLength()));
  }
  return ResultCount();
}

// "$n" and "${n}" stand for group n of the found text; "\" takes the next character as it is.
QString TSynEditRegexSearch::Replace(const QString& fund, const QString& ersatz) {
  // Made once per pattern: a replace-all asks here for every match.
  static QString ausdruck;
  static QRegularExpression ganz;
  const QString a = Ausdruck();
  if (a != ausdruck || ganz.patternOptions() != m_regex.patternOptions() || !ganz.isValid()) {
    ausdruck = a;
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
      if (j == anfang || (klammer && (j >= ersatz.size() || ersatz[j] != u'}'))) {
        aus += c;
        continue;
      }
      if (klammer) ++j;
      aus += m.hasMatch() ? m.captured(nr) : QString();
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
    if (c == u'*') r += QStringLiteral(".*");
    else if (c == u'?') r += QStringLiteral(".?");
    else r += QRegularExpression::escape(QString(c));
  }
  return r;
}
