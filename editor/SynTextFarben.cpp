#include "editor/SynTextFarben.h"

#include "editor/SynCNCScanner.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCharFormat>

namespace {
// More lines than any screen shows: a bound should the view report nonsense.
constexpr int kSichtbareZeilenMax = 2000;
}

TSynTextFarben::TSynTextFarben(TSynCNCScanner& Scanner, QPlainTextEdit* Ansicht)
    : QSyntaxHighlighter(Ansicht->document()), m_scanner(Scanner), m_ansicht(Ansicht) {
  Ansicht->viewport()->installEventFilter(this);
  Ansicht->viewport()->update();
}

bool TSynTextFarben::eventFilter(QObject* Objekt, QEvent* Ereignis) {
  if (Ereignis->type() == QEvent::Paint && m_ansicht && Objekt == m_ansicht->viewport()) FaerbeSichtbare();
  return false;
}

void TSynTextFarben::FaerbeSichtbare() {
  if (m_ansicht->document() != document()) return;
  const QRect r = m_ansicht->viewport()->rect();
  QTextBlock b = m_ansicht->cursorForPosition(r.topLeft()).block();
  const int letzte = m_ansicht->cursorForPosition(r.bottomLeft()).block().blockNumber();
  const QScopedValueRollback<bool> an(m_faerben, true);
  // A line coloured as before is left as it is: no new layout, no new paint.
  for (int n = 0; b.isValid() && b.blockNumber() <= letzte && n < kSichtbareZeilenMax; b = b.next(), ++n)
    rehighlightBlock(b);
}

void TSynTextFarben::highlightBlock(const QString& text) {
  if (!m_faerben) return;
  QVector<TSynCNCScanner::Lauf> laeufe;
  m_scanner.Laeufe(text, laeufe);
  for (const TSynCNCScanner::Lauf& l : laeufe) {
    QTextCharFormat f;
    const TColor vorne = FarbeAufgeloest(l.farbe.Foreground);
    if (l.farbe.Foreground != clNone) f.setForeground(QColor(RotVon(vorne), GruenVon(vorne), BlauVon(vorne)));
    if (l.farbe.Background != clNone) {
      const TColor hinten = FarbeAufgeloest(l.farbe.Background);
      f.setBackground(QColor(RotVon(hinten), GruenVon(hinten), BlauVon(hinten)));
    }
    if (l.farbe.Style & fsBold) f.setFontWeight(QFont::Bold);
    if (l.farbe.Style & fsItalic) f.setFontItalic(true);
    if (l.farbe.Style & fsUnderline) f.setFontUnderline(true);
    if (l.farbe.Style & fsStrikeOut) f.setFontStrikeOut(true);
    setFormat(l.von, l.laenge, f);
  }
}
