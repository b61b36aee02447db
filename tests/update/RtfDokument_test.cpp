/*
 * Checks the reader that turns RTF into a QTextDocument. RtfInDokument returns the plain text and
 * fills the document from the same bytes, so the tests hold its result against RtfZuText and
 * against the text read back from the document. Formats are checked through stuecke, which finds a
 * run of text and gives its character and paragraph format. The later tests feed broken, oversized
 * and very long input and check that the values stay within limits and no text is lost.
 */
#include "update/RtfDokument.h"
#include "update/RtfText.h"

#include "support/TestHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <map>

namespace {

struct Stueck {
  QTextCharFormat format;
  QTextBlockFormat absatz;
};

// Each run of equally formatted text with its format and its paragraph's.
std::map<QString, Stueck> stuecke(const QTextDocument& d) {
  // The text is the key, so if the same run occurs twice the later one wins. Formats can be looked
  // up reliably only for texts that occur once in the document.
  std::map<QString, Stueck> aus;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      aus[it.fragment().text()] = Stueck{it.fragment().charFormat(), b.blockFormat()};
  return aus;
}

// The document's text with its paragraph and line ends as the plain reader writes them.
QString dokumentText(const QTextDocument& d) {
  // toRawText is used because toPlainText would also turn no-break spaces into plain ones and hide
  // a difference from the plain reader.
  QString t = d.toRawText();
  t.replace(QChar::ParagraphSeparator, u'\n');
  t.replace(QChar::LineSeparator, u'\n');
  return t;
}

// A twip is 1/1440 inch. On a screen with 96 dots per inch, 120 twips give 8 pixels and 720 give
// 48.
double pixel(int twips) {
  return twips * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 1440.0;
}

} // namespace

class RtfDokumentTest : public MilloraTest {};

TEST_F(RtfDokumentTest, TraegtZeichenUndAbsatzFormate) {
  const QByteArray daten = LeseDatei(TestDaten(QStringLiteral("update/formatiert.rtf")));
  QTextDocument d;
  const QString text = RtfInDokument(daten, d);
  const QString erwartet = QStringLiteral(
      "Lizenz\n"
      "Ein kursives und ein unterstrichenes Wort, gro\u00dfe Schrift, rot, markiert, weg.\n"
      "1.\tEinr\u00fcckung mit \u20ac Euro\nund Zeilenumbruch\n"
      "rechts\n"
      "Block mit \U0001F600 ende");
  EXPECT_EQ(text, erwartet);
  EXPECT_EQ(RtfZuText(daten), erwartet);
  EXPECT_EQ(dokumentText(d), erwartet);
  // The text has six lines but five blocks: the break before "und Zeilenumbruch" lies inside the
  // third paragraph. Block 2 is therefore the indented one and block 3 is "rechts".
  EXPECT_EQ(d.blockCount(), 5);

  const auto s = stuecke(d);
  // Checked first because s.at throws for a missing key; here the test stops and names the run
  // that wasn't found.
  for (const char* t : {"Lizenz", "kursives", "unterstrichenes", "gro\u00dfe Schrift", "rot", "markiert", "weg",
                        "Ein ", "Block mit \U0001F600 ende"})
    ASSERT_TRUE(s.count(QString::fromUtf8(t))) << t;
  const auto& kopf = s.at(QStringLiteral("Lizenz"));
  EXPECT_EQ(kopf.format.fontWeight(), QFont::Bold);
  EXPECT_EQ(kopf.format.fontPointSize(), 16);
  EXPECT_EQ(kopf.format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
  EXPECT_EQ(kopf.absatz.alignment(), Qt::AlignHCenter);
  EXPECT_DOUBLE_EQ(kopf.absatz.bottomMargin(), pixel(120));

  const auto& normal = s.at(QStringLiteral("Ein "));
  EXPECT_EQ(normal.format.fontWeight(), QFont::Normal);
  EXPECT_FALSE(normal.format.fontItalic() || normal.format.fontUnderline() || normal.format.fontStrikeOut());
  EXPECT_EQ(normal.format.fontPointSize(), 10);
  // Text without a colour must carry no colour property at all, not merely a black one.
  EXPECT_FALSE(normal.format.hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(normal.absatz.alignment(), Qt::AlignLeft);
  EXPECT_TRUE(s.at(QStringLiteral("kursives")).format.fontItalic());
  EXPECT_TRUE(s.at(QStringLiteral("unterstrichenes")).format.fontUnderline());
  EXPECT_TRUE(s.at(QStringLiteral("weg")).format.fontStrikeOut());
  const auto& gross = s.at(QStringLiteral("gro\u00dfe Schrift"));
  EXPECT_EQ(gross.format.fontPointSize(), 14);
  EXPECT_EQ(gross.format.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
  EXPECT_EQ(s.at(QStringLiteral("rot")).format.foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(s.at(QStringLiteral("markiert")).format.background().color(), QColor(0, 128, 0));

  // Paragraph formats: indent with a hanging first line, a group's own
  // paragraph, and the last paragraph that no \par ends.
  const QTextBlock eingerueckt = d.findBlockByNumber(2);
  // At 96 dots per inch the margin is 48 pixels and the first line starts 24 pixels to the left of
  // it.
  EXPECT_DOUBLE_EQ(eingerueckt.blockFormat().leftMargin(), pixel(720));
  EXPECT_DOUBLE_EQ(eingerueckt.blockFormat().textIndent(), pixel(-360));
  EXPECT_EQ(d.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignRight);
  const auto& block = s.at(QStringLiteral("Block mit \U0001F600 ende"));
  EXPECT_EQ(block.absatz.alignment(), Qt::AlignJustify);
  // The indent of the earlier paragraph must not carry over into this one.
  EXPECT_EQ(block.absatz.leftMargin(), 0);
  EXPECT_EQ(block.format.fontPointSize(), 12);  // \plain
  EXPECT_EQ(block.format.fontWeight(), QFont::Normal);
}

TEST_F(RtfDokumentTest, TabellenzeilenBleibenZeilenMitTabs) {
  const QByteArray daten = LeseDatei(TestDaten(QStringLiteral("update/gemischt.rtf")));
  QTextDocument d;
  // Both readers must agree on tables and fields too, not only on simple paragraphs.
  EXPECT_EQ(RtfInDokument(daten, d), RtfZuText(daten));
  EXPECT_EQ(dokumentText(d), RtfZuText(daten));
  QStringList bloecke;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) bloecke << b.text();
  // Each cell ends with a tab, the last one included, and the row stays a single block.
  EXPECT_TRUE(bloecke.contains(QStringLiteral("Zelle eins\tZelle zwei\t"))) << bloecke.join(u'|').toStdString();
  EXPECT_TRUE(bloecke.contains(QStringLiteral("Feld: Verweis Ende."))) << bloecke.join(u'|').toStdString();
}

TEST_F(RtfDokumentTest, GeliefertenTexteHabenEineFetteUeberschrift) {
  for (const char* name : {"Update-LIZENZ.RTF", "Update-INSTALL.RTF", "Update-LIESMICH.RTF"}) {
    const QString datei = TestDaten(QStringLiteral("../../update/texte/") + QLatin1String(name));
    QTextDocument d;
    QString fehler;
    ASSERT_TRUE(LadeRtfDokument(datei, d, fehler)) << name;
    QString text;
    ASSERT_TRUE(LadeRtfDatei(datei, text, fehler));
    EXPECT_EQ(dokumentText(d), text) << name;
    const QTextFragment erstes = d.begin().begin().fragment();
    EXPECT_EQ(erstes.charFormat().fontWeight(), QFont::Bold) << name;
    // The first run is as long as its block, so the heading is bold from end to end and not only
    // at its start.
    EXPECT_EQ(erstes.text(), d.begin().text()) << name;
    // Starts at the second block; a bold format that wasn't closed after the heading would show up
    // here.
    for (QTextBlock b = d.begin().next(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Normal) << name;
  }
}

// Each case must give its text and stay within the limits checked below. Groups left open end with
// the data, surplus closing braces are ignored, and text nested too deeply is dropped along with
// its formats, so "\b innen" leaves neither text nor bold type. Input that isn't RTF is taken as
// plain text, tags included.
TEST_F(RtfDokumentTest, FeindlicheEingabeBleibtBegrenztUndWirdAlsTextGezeigt) {
  struct Fall {
    const char* name;
    QByteArray rtf;
    const char* text;  // UTF-8
  } faelle[] = {
      {"offene Gruppen", "{\\rtf1 {\\i0 offen {\\b0", "offen "},
      {"zu viele Schliessende", "{\\rtf1 a}}}b{", "ab"},
      {"riesige Schrift", "{\\rtf1\\fs99999999999999 x}", "x"},
      {"Einzug", "{\\rtf1\\li99999999999\\fi-99999999999\\sa-5 x}", "x"},
      {"Markup", "{\\rtf1{\\fonttbl{\\f0 <b>Fett</b>;}}{\\colortbl;}\\f0\\cf7 <i>k</i> &amp; <img src=x>}",
       "<i>k</i> &amp; <img src=x>"},
      {"tief", "{\\rtf1 vorne" + QByteArray(100000, '{') + "\\b innen" + QByteArray(100000, '}'), "vorne"},
      {"kein RTF", "Zeile <b>1</b>\r\nZeile 2", "Zeile <b>1</b>\nZeile 2"},
  };
  for (const Fall& f : faelle) {
    QTextDocument d;
    RtfInDokument(f.rtf, d);
    EXPECT_EQ(d.toPlainText(), QString::fromUtf8(f.text)) << f.name;
    for (const auto& [text, stueck] : stuecke(d)) {
      const QTextCharFormat& z = stueck.format;
      EXPECT_NE(z.fontWeight(), QFont::Bold) << f.name;
      EXPECT_FALSE(z.fontItalic()) << f.name;
      EXPECT_LE(z.fontPointSize(), 1638) << f.name;
      // \cf7 points past the end of the colour table and must leave the text without a colour.
      EXPECT_FALSE(z.hasProperty(QTextFormat::ForegroundBrush)) << f.name;
      // 31680 twips are 22 inches, 2112 pixels at 96 dots per inch; larger indents are held to
      // that in either direction.
      EXPECT_LE(stueck.absatz.leftMargin(), pixel(31680)) << f.name;
      EXPECT_GE(stueck.absatz.textIndent(), pixel(-31680)) << f.name;
      // \sa-5 asks for a negative space after the paragraph, which must not reach the layout.
      EXPECT_GE(stueck.absatz.bottomMargin(), 0) << f.name;
    }
  }
  // The font name is a name, never markup.
  QTextDocument d;
  RtfInDokument("{\\rtf1{\\fonttbl{\\f0 <b>Fett</b>;}}\\f0 x}", d);
  EXPECT_EQ(d.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
            QStringList{QStringLiteral("<b>Fett</b>")});
}

// A paragraph longer than any real one (a whole file in one line) goes on in
// further blocks of the same format, so that the text can be laid out; a
// long real paragraph stays one block.
TEST_F(RtfDokumentTest, UeberlangeZeileWirdInBloeckeGeteilt) {
  QByteArray lang(300000, 'x');
  // The scattered y at uneven distances from the block ends make the text irregular, so a piece
  // lost, doubled or swapped at a split is noticed.
  for (qsizetype i = 7; i < lang.size(); i += 7919) lang[i] = 'y';
  // 7 × 800 = 5600 characters, long but below the split length, so this paragraph must stay whole.
  const QByteArray real = QByteArray("Lizenz ").repeated(800);
  const QByteArray rtfText = "{\\rtf1\\qc\\li720 " + lang + "\\par " + real + "}";
  const QByteArray klarText = lang + "\r\n" + real;
  for (const QByteArray& rtf : {rtfText, klarText}) {
    SCOPED_TRACE(rtf.left(12).toStdString());
    QTextDocument d;
    RtfInDokument(rtf, d);
    qsizetype laengste = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
      // length() counts the block's separator too, so a full block of 8192 characters gives 8193.
      laengste = std::max(laengste, qsizetype(b.length()));
      if (b != d.lastBlock()) EXPECT_EQ(b.blockFormat().alignment(), rtf.startsWith('{') ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    EXPECT_LE(laengste, 8193);
    // 300000 / 8192 is 36 with a rest of 5088, so the long line needs 37 blocks and the real
    // paragraph one more: 38 = 36 + 2.
    EXPECT_GE(d.blockCount(), 300000 / 8192 + 2);
    EXPECT_EQ(d.lastBlock().text(), QString::fromLatin1(real));
    QString ohneTeilung = d.toPlainText();
    // Splitting adds line ends but must not touch a character; without them the original text has
    // to come back.
    ohneTeilung.remove(u'\n');
    EXPECT_EQ(ohneTeilung, QString::fromLatin1(lang + real));
  }
}
