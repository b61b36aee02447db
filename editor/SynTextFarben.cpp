#include "editor/SynTextFarben.h"

#include "editor/SynCNCScanner.h"

#include <QTextCharFormat>

TSynTextFarben::TSynTextFarben(TSynCNCScanner& Scanner, QTextDocument* Dokument)
    : QSyntaxHighlighter(Dokument), m_scanner(Scanner) {}

void TSynTextFarben::highlightBlock(const QString& text) {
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
