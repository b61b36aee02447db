#include "editor/SynTextFarben.h"

#include "editor/SynCNCScanner.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCharFormat>

#include <algorithm>
#include <vector>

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

namespace {
// A run's colours as a character format.
QTextCharFormat FormatVon(const TZeichenFarbe& farbe) {
  QTextCharFormat f;
  const TColor vorne = FarbeAufgeloest(farbe.Foreground);
  if (farbe.Foreground != clNone) f.setForeground(QColor(RotVon(vorne), GruenVon(vorne), BlauVon(vorne)));
  if (farbe.Background != clNone) {
    const TColor hinten = FarbeAufgeloest(farbe.Background);
    f.setBackground(QColor(RotVon(hinten), GruenVon(hinten), BlauVon(hinten)));
  }
  if (farbe.Style & fsBold) f.setFontWeight(QFont::Bold);
  if (farbe.Style & fsItalic) f.setFontItalic(true);
  if (farbe.Style & fsUnderline) f.setFontUnderline(true);
  if (farbe.Style & fsStrikeOut) f.setFontStrikeOut(true);
  return f;
}
} // namespace

QList<QTextLayout::FormatRange> TSynTextFarben::Bereiche(const QString& text) const {
  // Laid over each other and merged as QSyntaxHighlighter does with setFormat.
  QVector<TSynCNCScanner::Lauf> laeufe;
  m_scanner.Laeufe(text, laeufe);
  std::vector<QTextCharFormat> je(size_t(text.size()));
  for (const TSynCNCScanner::Lauf& l : laeufe) {
    if (l.von < 0 || l.von >= text.size() || l.laenge <= 0) continue;
    const qsizetype bis = std::min<qsizetype>(qsizetype(l.von) + l.laenge, text.size());
    std::fill(je.begin() + l.von, je.begin() + bis, FormatVon(l.farbe));
  }
  QList<QTextLayout::FormatRange> bereiche;
  const QTextCharFormat leer;
  for (size_t i = 0; i < je.size();) {
    if (je[i] == leer) {
      ++i;
      continue;
    }
    QTextLayout::FormatRange r;
    r.start = int(i);
    r.format = je[i];
    while (i < je.size() && je[i] == r.format) ++i;
    r.length = int(i) - r.start;
    bereiche.append(r);
  }
  return bereiche;
}

std::pair<QTextBlock, int> TSynTextFarben::ImBild() const {
  // The view scrolls by lines: its first line and the screen's height in
  // lines, without a hit test, which shapes the line under the point on every
  // paint (a long line of binary data, tens of milliseconds).
  const QTextBlock b = document()->findBlockByLineNumber(m_ansicht->verticalScrollBar()->value());
  const int hoehe = QFontMetrics(document()->defaultFont()).lineSpacing();
  return {b, std::min(m_ansicht->viewport()->height() / std::max(hoehe, 1) + 1, kSichtbareZeilenMax)};
}

void TSynTextFarben::FaerbeSichtbare() {
  if (m_ansicht->document() != document()) return;
  auto [b, zeilen] = ImBild();
  const QScopedValueRollback<bool> an(m_faerben, true);
  // A line coloured as before is left as it is: colouring it again would lay
  // it out and ask for a paint, which would colour it again, without end.
  for (int n = 0; b.isValid() && n < zeilen; n += std::max(b.lineCount(), 1), b = b.next())
    if (b.layout() && b.layout()->formats() != Bereiche(b.text())) rehighlightBlock(b);
}

void TSynTextFarben::highlightBlock(const QString& text) {
  // A line that changes in view is coloured with the change, before the
  // window lays it out: coloured at the next paint, it would be laid out
  // twice, which for a long line of binary data is most of the paint's time.
  if (!m_faerben) {
    if (!m_ansicht || m_ansicht->document() != document()) return;
    const auto [oben, zeilen] = ImBild();
    const int n = currentBlock().blockNumber() - oben.blockNumber();
    if (!oben.isValid() || n < 0 || n >= zeilen) return;
  }
  QVector<TSynCNCScanner::Lauf> laeufe;
  m_scanner.Laeufe(text, laeufe);
  for (const TSynCNCScanner::Lauf& l : laeufe) setFormat(l.von, l.laenge, FormatVon(l.farbe));
}
