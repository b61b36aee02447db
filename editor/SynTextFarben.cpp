#include "editor/SynTextFarben.h"

#include "editor/SynCNCScanner.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>

#include <algorithm>
#include <vector>

namespace {
// More lines than any screen shows: a bound should the view report nonsense.
constexpr int kSichtbareZeilenMax = 2000;
// The state of a line that holds formats of the colouring: asked without
// laying the line out.
constexpr int kGefaerbt = 0x46415242;
} // namespace

TSynTextFarben::TSynTextFarben(TSynCNCScanner& Scanner, QPlainTextEdit* Ansicht)
    : QObject(Ansicht->document()), m_scanner(Scanner), m_ansicht(Ansicht), m_dokument(Ansicht->document()) {
  Ansicht->viewport()->installEventFilter(this);
  connect(Ansicht->document(), &QTextDocument::contentsChange, this, &TSynTextFarben::Geaendert);
  Ansicht->viewport()->update();
}

TSynTextFarben::~TSynTextFarben() {
  // Gone with its document, there is nothing to leave plain.
  if (!m_dokument) return;
  for (QTextBlock b = m_dokument->begin(); b.isValid(); b = b.next())
    if (b.userState() == kGefaerbt) Setze(b, {});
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
  const QTextDocument* dokument = m_ansicht->document();
  const QTextBlock b = dokument->findBlockByLineNumber(m_ansicht->verticalScrollBar()->value());
  const int hoehe = QFontMetrics(dokument->defaultFont()).lineSpacing();
  return {b, std::min(m_ansicht->viewport()->height() / std::max(hoehe, 1) + 1, kSichtbareZeilenMax)};
}

void TSynTextFarben::Setze(QTextBlock Zeile, const QList<QTextLayout::FormatRange>& Formate) {
  Zeile.layout()->setFormats(Formate);
  Zeile.setUserState(Formate.isEmpty() ? -1 : kGefaerbt);
  m_dokument->markContentsDirty(Zeile.position(), Zeile.length());
}

void TSynTextFarben::FaerbeSichtbare() {
  if (!m_ansicht || m_ansicht->document() != m_dokument) return;
  auto [b, zeilen] = ImBild();
  // A line coloured as before is left as it is: colouring it again would lay
  // it out and ask for a paint, which would colour it again, without end.
  for (int n = 0; b.isValid() && n < zeilen; n += std::max(b.lineCount(), 1), b = b.next()) {
    const QList<QTextLayout::FormatRange> formate = Bereiche(b.text());
    if (b.layout()->formats() != formate) Setze(b, formate);
  }
}

void TSynTextFarben::Geaendert(int Von, int, int Hinzu) {
  if (!m_ansicht || m_ansicht->document() != m_dokument) return;
  // A line that changes in view is coloured with the change, before the
  // window lays it out: coloured at the next paint, it would be laid out
  // twice, which for a long line of binary data is most of the paint's time.
  // A coloured line that changes out of sight becomes plain until it shows.
  auto [oben, zeilen] = ImBild();
  const int ersteSichtbare = oben.isValid() ? oben.blockNumber() : 0;
  const int letzteSichtbare = ersteSichtbare + zeilen - 1;
  const QTextBlock ende = m_dokument->findBlock(Von + Hinzu);
  for (QTextBlock b = m_dokument->findBlock(Von); b.isValid(); b = b.next()) {
    const int nr = b.blockNumber();
    if (nr >= ersteSichtbare && nr <= letzteSichtbare) {
      const QList<QTextLayout::FormatRange> formate = Bereiche(b.text());
      if (!formate.isEmpty() || b.userState() == kGefaerbt) Setze(b, formate);
    } else if (b.userState() == kGefaerbt) {
      Setze(b, {});
    }
    if (b == ende) break;
  }
}
