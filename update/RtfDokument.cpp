/*
 * Builds a QTextDocument from RTF bytes by acting as the receiver of the RTF reader. RtfInDokument
 * empties the document and runs the reader over the bytes; the reader calls DokumentAusgabe in
 * reading order with text pieces, line breaks and paragraph ends, and these are inserted through
 * one cursor that moves along with the text. Text goes in first; the paragraph format is laid over
 * its blocks when the paragraph closes. LadeRtfDokument puts the reading of a file in front of
 * this.
 */
#include "update/RtfDokument.h"

#include "update/RtfText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Qt lays out a paragraph as a whole, at a cost that grows faster than its
// length: a paragraph longer than any real one goes on in a new block.
constexpr qsizetype kAbsatzHoechstens = 8192;

class DokumentAusgabe final : public RtfAusgabe {
public:
  explicit DokumentAusgabe(QTextDocument& d) : m_cursor(&d) {
    // Lengths in the document are pixels; RTF gives twips.
    const QScreen* schirm = QGuiApplication::primaryScreen();
    // An inch has 1440 twips: at 96 dots per inch 720 twips become 48 pixels. Without a screen 96
    // is taken.
    m_pixelJeTwip = (schirm ? schirm->logicalDotsPerInchY() : 96.0) / 1440.0;
  }

  void text(QStringView stueck, const RtfZeichenFormat& format) override {
    while (!stueck.isEmpty()) {
      // Checked only when more text is waiting, so a paragraph of exactly 8192 characters gets no
      // empty block behind it; 20000 characters make blocks of 8192, 8192 and 3616.
      if (m_blockLaenge >= kAbsatzHoechstens) {
        m_cursor.insertBlock();
        m_blockLaenge = 0;
      }
      const QStringView teil = stueck.first(std::min(stueck.size(), kAbsatzHoechstens - m_blockLaenge));
      m_cursor.insertText(teil.toString(), zeichenFormat(format));
      m_blockLaenge += teil.size();
      stueck = stueck.sliced(teil.size());
    }
  }

  void zeilenumbruch(const RtfZeichenFormat& format) override {
    // U+2028 breaks the line inside the block, so the paragraph goes on; it counts towards the
    // block length like other text.
    text(QStringView(u"\u2028"), format);
  }

  void absatzEnde(const RtfAbsatzFormat& absatz, const RtfZeichenFormat& zeichen) override {
    dokumentEnde(absatz, zeichen);
    m_cursor.insertBlock();
    m_absatzAnfang = m_cursor.position();
    m_blockLaenge = 0;
  }

  void dokumentEnde(const RtfAbsatzFormat& absatz, const RtfZeichenFormat& zeichen) override {
    // Every block of the paragraph takes its format.
    QTextCursor absatzBloecke(m_cursor);
    absatzBloecke.setPosition(m_absatzAnfang, QTextCursor::KeepAnchor);
    absatzBloecke.setBlockFormat(absatzFormat(absatz));
    m_cursor.setBlockCharFormat(zeichenFormat(zeichen));
  }

private:
  const QTextCharFormat& zeichenFormat(const RtfZeichenFormat& f) {
    // The last format is kept, so pieces of equal format, such as the parts of a cut paragraph,
    // build it once. The returned reference holds until the next call.
    if (m_hatLetztes && f == m_letztesRtf) return m_letztes;
    QTextCharFormat q;
    q.setFontWeight(f.fett ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.kursiv);
    q.setFontUnderline(f.unterstrichen);
    q.setFontStrikeOut(f.durchgestrichen);
    q.setFontPointSize(f.halbePunkte / 2.0);
    if (!f.schrift.isEmpty()) q.setFontFamilies(QStringList{f.schrift});
    if (f.hatFarbe) q.setForeground(QColor::fromRgb(QRgb(0xFF000000u | f.farbe)));
    if (f.hatHintergrund) q.setBackground(QColor::fromRgb(QRgb(0xFF000000u | f.hintergrund)));
    m_letztesRtf = f;
    m_letztes = q;
    m_hatLetztes = true;
    return m_letztes;
  }

  QTextBlockFormat absatzFormat(const RtfAbsatzFormat& a) const {
    QTextBlockFormat b;
    switch (a.ausrichtung) {
      case RtfAbsatzFormat::Ausrichtung::Links: b.setAlignment(Qt::AlignLeft); break;
      case RtfAbsatzFormat::Ausrichtung::Mitte: b.setAlignment(Qt::AlignHCenter); break;
      case RtfAbsatzFormat::Ausrichtung::Rechts: b.setAlignment(Qt::AlignRight); break;
      case RtfAbsatzFormat::Ausrichtung::Block: b.setAlignment(Qt::AlignJustify); break;
    }
    b.setLeftMargin(a.links * m_pixelJeTwip);
    b.setRightMargin(a.rechts * m_pixelJeTwip);
    // With links 720 and ersteZeile -360 at 96 dots the margin is 48 and the indent -24, a hanging
    // first line.
    b.setTextIndent(a.ersteZeile * m_pixelJeTwip);
    b.setTopMargin(a.davor * m_pixelJeTwip);
    b.setBottomMargin(a.danach * m_pixelJeTwip);
    return b;
  }

  QTextCursor m_cursor;
  int m_absatzAnfang = 0;        // where the paragraph's first block begins
  qsizetype m_blockLaenge = 0;   // characters in the current block
  double m_pixelJeTwip;
  bool m_hatLetztes = false;
  RtfZeichenFormat m_letztesRtf;
  QTextCharFormat m_letztes;
};

} // namespace

QString RtfInDokument(const QByteArray& daten, QTextDocument& dokument) {
  dokument.clear();
  // A read-only display needs no undo history; one edit block lays out once.
  dokument.setUndoRedoEnabled(false);
  DokumentAusgabe ausgabe(dokument);
  QTextCursor block(&dokument);
  // The edit block belongs to the document, so it also spans what ausgabe inserts through its own
  // cursor.
  block.beginEditBlock();
  QString text = RtfZuText(daten, &ausgabe);
  block.endEditBlock();
  return text;
}

bool LadeRtfDokument(const QString& pfad, QTextDocument& dokument, QString& fehler) {
  QByteArray daten;
  if (!LeseRtfDaten(pfad, daten, fehler)) {
    dokument.clear();
    return false;
  }
  RtfInDokument(daten, dokument);
  return true;
}
