// Rows of a side of the program compare window and their colours.
#include "compare/ProgrammAnzeige.h"
#include "compare/ZeilenVergleich.h"
#include "common/HexCodeText.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

QString Zurueck(const QStringList& zeilen, const QVector<bool>& geteilt, const QString& ze,
                const QVector<bool>& platzhalter = {}) {
  return SeitenText(zeilen, geteilt, platzhalter, ze, HexCodeTextZuSteuerzeichen);
}

TEST(ProgrammAnzeige, UneditedFilesComeBackByteForByte) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle += char(i);
  const QByteArray faelle[] = {
      "N10 G0\n\r\rN20 G1\n\r\r",   // LF CR CR, with final line end
      "N10 G0\n\r\rN20 G1",         // without
      "A\r\nB\r\n",
      "A\rB",
      "A\nB\n\n",
      "",
      "G0\x0C" "G1\r\nX\x8A" "Y\r\n",  // form feed and the marker itself
      "A\nB\rC\r\n",                 // lone CR and LF inside a CR LF file
      QByteArray(4500, 'X') + "\r\nY\r\n",
      QByteArray(2001, 'Z') + "\r\n",
      QByteArray(5000, 'N'),          // no line end at all
      alle,
      alle + "\r\n" + alle,
  };
  for (const QByteArray& f : faelle) {
    const QString text = cp1252::decode(f);
    const SeitenZeilen z = TextVorbereiten(text);
    for (const QString& zeile : z.Zeilen()) {
      EXPECT_LE(zeile.size(), kMaxZeilenLaenge + 3);
      for (QChar c : zeile) EXPECT_TRUE(c == u'\t' || c.unicode() >= 32) << f.left(20).toStdString();
    }
    EXPECT_EQ(cp1252::encode(Zurueck(z.Zeilen(), z.geteilt, z.ZEnde)), f) << f.left(40).toStdString();
    // Straight from the bytes the editor's document gets the same rows, split marks and line end.
    SeitenDokument d(f);
    QByteArray dokument;
    d.Liefere([&](QByteArrayView stueck) { dokument.append(stueck); });
    EXPECT_EQ(dokument, QString(z.text).replace("\r\n", "\n").toUtf8()) << f.left(40).toStdString();
    EXPECT_EQ(d.DokumentBytes, dokument.size());
    EXPECT_EQ(d.geteilt, z.geteilt);
    EXPECT_EQ(d.ZEnde, z.ZEnde);
  }
}

TEST(ProgrammAnzeige, LongLinesSplitAndControlCharactersShowAsMarkerGroups) {
  const SeitenZeilen a = TextVorbereiten(QString(QString(4500, u'X') + "\r\n"));
  ASSERT_EQ(a.Zeilen().size(), 4);
  EXPECT_EQ(a.Zeilen()[0].size(), 2001);
  EXPECT_EQ(a.Zeilen()[1].size(), 2001);
  EXPECT_EQ(a.Zeilen()[2].size(), 498);
  EXPECT_EQ(a.geteilt, (QVector<bool>{true, true, false, false}));
  const SeitenZeilen b = TextVorbereiten(QString(QString(2001, u'X') + "\r\nY"));
  EXPECT_EQ(b.Zeilen(), (QStringList{QString(2001, u'X'), "", "Y"}));
  const SeitenZeilen c = TextVorbereiten(QString::fromUtf8("G0\x0C" "A Š\r\n"));
  EXPECT_EQ(c.Zeilen()[0], QString::fromUtf8("G0Š0CA Š8A"));
  EXPECT_EQ(c.ZEnde, "\r\n");
  EXPECT_EQ(TextVorbereiten(u"A\nB").ZEnde, "\n");
  EXPECT_EQ(TextVorbereiten(u"AB").ZEnde, " ");
  // A row the user joins or types long keeps its own line end: only marked rows join.
  EXPECT_EQ(Zurueck({QString(2500, u'Q'), "R"}, {false, false}, "\r\n"), QString(2500, u'Q') + "\r\nR");
  // Placeholder rows never reach the file, nor a line end of theirs; a line of
  // the file that reads as one does.
  const QString P = kZeileNichtVorhanden;
  EXPECT_EQ(Zurueck({P, "A", P, "B", P}, {}, "\r\n", {true, false, false, false, true}), "A\r\n" + P + "\r\nB");
  EXPECT_EQ(Zurueck({QString(2001, u'Q'), P, "R", P}, {true}, "\r\n", {false, true, false, true}), QString(2001, u'Q') + "R");
}

TEST(ProgrammAnzeige, ColoursOfTheWholePassAndOfASingleRow) {
  const ZFarbenTabelle t;
  const TFarbe gruen = 0x00008000, blau = 0x00FF0000, grau = 0x00808080, schwarz = 0;
  // "G1 X10.5 ;REM": letters green, digits and point blue, grey from ";".
  const QVector<FarbLauf> g = FarbLaeufeGanzerText(u"G1 X10.5 ;REM", false, t, "(;");
  EXPECT_EQ(g, (QVector<FarbLauf>{{0, 1, gruen}, {1, 1, blau}, {2, 1, schwarz}, {3, 1, gruen}, {4, 4, blau},
                                  {8, 1, schwarz}, {9, 4, grau}}));
  // The single-row rule takes "(" first wherever it stands; the whole pass the first met.
  const QString z = "A ; B ( C";
  const QVector<FarbLauf> einzeln = FarbLaeufeEinzelZeile(z, false, t, "(;");
  EXPECT_EQ(einzeln.last(), (FarbLauf{6, 3, grau}));
  EXPECT_NE(einzeln[einzeln.size() - 2].farbe, grau);
  EXPECT_EQ(FarbLaeufeGanzerText(z, false, t, "(;").last(), (FarbLauf{2, 7, grau}));
  EXPECT_EQ(KommentarAbZeichen(z, "(;"), 7);
  // Only the first 300 characters start colours; a run open there goes on while the colour stays.
  const QString lang = QString(350, u'A') + "123";
  const QVector<FarbLauf> l = FarbLaeufeGanzerText(lang, false, t, "(;");
  EXPECT_EQ(l, (QVector<FarbLauf>{{0, 350, gruen}, {350, 1, blau}}));
  // Placeholder rows are grey; a line of the file that reads as one is coloured as text.
  const QVector<FarbLauf> platzhalter{{0, int(kZeileNichtVorhanden.size()), grau}};
  EXPECT_EQ(FarbLaeufeGanzerText(kZeileNichtVorhanden, true, t, "(;"), platzhalter);
  EXPECT_EQ(FarbLaeufeEinzelZeile(kZeileNichtVorhanden, true, t, "(;"), platzhalter);
  EXPECT_NE(FarbLaeufeGanzerText(kZeileNichtVorhanden, false, t, "(;"), platzhalter);
}

} // namespace
