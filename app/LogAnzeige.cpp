/*
 * Keeps a text memo in step with a log by applying the reported changes as one edit block, and
 * sets the whole text only when the log is new or keeps no old line.
 */
#include "app/LogAnzeige.h"

#include "common/Protokolle.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void TLogAnzeige::Aktualisieren() {
  if (!m_log.Geaendert()) return;
  const TLogListe::Aenderung a = m_log.Aenderungen();
  if (!m_memo) return;
  const QStringList& zeilen = m_log.Zeilen();
  if (a.neu || a.alteBehalten == 0) {
    m_memo->setPlainText(zeilen.join(u'\n'));
    return;
  }
  QTextDocument* doc = m_memo->document();
  QTextCursor c(doc);
  c.beginEditBlock();
  // Old lines cut at the bottom: from the end of the last kept line to the end.
  if (doc->blockCount() > a.alteBehalten) {
    // With 2 lines kept, this is the end of block 1, just before its line break, so the break goes
    // with the cut lines.
    c.setPosition(doc->findBlockByNumber(int(a.alteBehalten - 1)).position() +
                  doc->findBlockByNumber(int(a.alteBehalten - 1)).length() - 1);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  if (a.neuOben > 0) {
    // Must follow the cut: alteBehalten counts blocks from the old top line.
    c.movePosition(QTextCursor::Start);
    c.insertText(QStringList(zeilen.mid(0, a.neuOben)).join(u'\n') + u'\n');
  }
  if (a.neuUnten > 0) {
    c.movePosition(QTextCursor::End);
    c.insertText(u'\n' + QStringList(zeilen.mid(zeilen.size() - a.neuUnten)).join(u'\n'));
  }
  c.endEditBlock();
}
