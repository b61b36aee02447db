#pragma once
// The highlighters of the editor services module: one per supported language,
// each a Scintilla lexer that carries the three texts of a highlighter, its
// language name, its friendly name and its default file filter
// ("Beschreibung|*.a;*.b"). Languages that QScintilla has a lexer for use it;
// the others show plain text.
#include "editor/QsciEinbindung.h"

#include <QString>
#include <QVector>

QString LanguageName(const QsciLexer* highlighter);
QString FriendlyLanguageName(const QsciLexer* highlighter);
QString DefaultFilter(const QsciLexer* highlighter);
void SetzeHighlighterTexte(QsciLexer* highlighter, const QString& language, const QString& friendly,
                           const QString& filter);

// A highlighter that colours nothing.
class TSynPlainSyn : public QsciLexer {
  Q_OBJECT
public:
  using QsciLexer::QsciLexer;
  const char* language() const override { return "Text"; }
  int lexerId() const override;
  QString description(int style) const override;
};

// The module's highlighter components in component order, owned by parent and
// named like the components ("SynPasSyn1", ..., "SynCNCSyn1").
QVector<QsciLexer*> ErzeugeHighlighter(QObject* parent);
