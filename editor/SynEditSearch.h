#pragma once
// Search engines: one finds every occurrence of a pattern in a text and keeps the
// positions (1-based) and lengths until the next search. Plain text, wildcards
// ("*" any run, "?" at most one character) and regular expressions.
#include "editor/SynEditTypen.h"

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVector>

class TSynEditSearchCustom : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  QString Pattern() const { return m_pattern; }
  virtual void SetPattern(const QString& pattern) { m_pattern = pattern; }
  TSynSearchOptions Options() const { return m_options; }
  virtual void SetOptions(TSynSearchOptions optionen) { m_options = optionen; }

  // Finds all non-overlapping occurrences; returns their number.
  int FindAll(const QString& text);
  // The same a piece at a time, so that a long text leaves room for events
  // between the pieces: after Beginne each Weiter finds the next `hoechstens`
  // occurrences at most (Results and Lengths hold only these); false once the
  // text holds no more. The text is kept (shared) until the next Beginne.
  virtual void Beginne(const QString& text) = 0;
  virtual bool Weiter(int hoechstens) = 0;
  // The text that replaces one found occurrence.
  virtual QString Replace(const QString& fund, const QString& ersatz) { return ersatz; }
  int ResultCount() const { return int(m_results.size()); }
  // Whether matches of no length ("^", "$") count; off for highlights, which
  // have nothing to paint there, on for search and replace.
  bool LeereTreffer = false;
  int Results(int i) const { return m_results.value(i); }
  int Lengths(int i) const { return m_lengths.value(i); }

protected:
  void Leeren() { m_results.clear(); m_lengths.clear(); }
  // Records a match at 0-based position pos unless whole words are asked for
  // and the match is part of a longer word.
  void Treffer(const QString& text, int pos, int laenge);

  QString m_pattern;
  TSynSearchOptions m_options;
  QString m_text;
  QVector<int> m_results;
  QVector<int> m_lengths;
};

class TSynEditSearch : public TSynEditSearchCustom {
  Q_OBJECT
public:
  using TSynEditSearchCustom::TSynEditSearchCustom;
  void Beginne(const QString& text) override;
  bool Weiter(int hoechstens) override;

private:
  qsizetype m_ab = -1;  // where the next search starts; -1: no more
};

// Throws ERegExpr from FindAll and Beginne when the pattern is not a valid expression.
class TSynEditRegexSearch : public TSynEditSearchCustom {
  Q_OBJECT
public:
  using TSynEditSearchCustom::TSynEditSearchCustom;
  void SetPattern(const QString& pattern) override;
  void SetOptions(TSynSearchOptions optionen) override;
  void Beginne(const QString& text) override;
  bool Weiter(int hoechstens) override;
  QString Replace(const QString& fund, const QString& ersatz) override;

protected:
  virtual QString Ausdruck() const { return m_pattern; }
  void Neu();
  QRegularExpression m_regex;
  QRegularExpressionMatchIterator m_treffer;
};

class TSynEditWildcardSearch : public TSynEditRegexSearch {
  Q_OBJECT
public:
  using TSynEditRegexSearch::TSynEditRegexSearch;
  // The expression of a wildcard pattern: "*" becomes ".*", "?" ".?", every other
  // character stands for itself.
  static QString WildcardZuRegExpr(const QString& pattern);

protected:
  QString Ausdruck() const override { return WildcardZuRegExpr(m_pattern); }
};
