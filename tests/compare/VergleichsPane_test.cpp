// The rows a compare run reads from a pane are the pane's lines, whatever
// they hold: control characters, CR and LF inside a line, other than ASCII.
#include "compare/VergleichsPane.h"
#include "common/Platzhalter.h"
#include "compare/ZeilenVergleich.h"
#include "editor/SynEdit.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

namespace {

class VergleichsPaneTest : public MilloraTest {};

// Placeholder rows are those a compare put in (their state), never a line
// that only reads as one.
TEST_F(VergleichsPaneTest, RowsAreThePaneLinesWithOrWithoutPlaceholders) {
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle += char(b);
  const QString ph = kZeileNichtVorhanden;
  const QString faelle[] = {
      QString(),
      QStringLiteral("\r\n"),  // one empty line after the break
      QStringLiteral("N10 G0\r\nN20 X1\r\n"),
      QStringLiteral("A\nB\rC\r\nD"),  // LF lines: CR and CR LF stay in them
      QStringLiteral("A\rB\nC\r"),     // CR lines: LF stays
      cp1252::decode(alle) + "\r\n" + cp1252::decode(alle),
      QStringLiteral("Gr\u00f6\u00dfe \u20ac \U0001F600\r\n") + ph + "\r\nX\r\n" + ph + "\r\n" + ph,
      ph + "\r\n" + ph + "\rX\r" + ph,
  };
  int fall = 0;
  for (const QString& text : faelle) {
    TSynEdit pane;
    pane.SetText(text);
    SCOPED_TRACE(testing::Message() << "Fall " << fall++);
    const QStringList zeilen = pane.Lines().Zeilen();
    // Every row that reads as a placeholder but the last was put in by a compare.
    const int letzte = int(zeilen.lastIndexOf(ph));
    QStringList ohne;
    for (int i = 0; i < zeilen.size(); ++i) {
      const bool platzhalter = zeilen[i] == ph && i != letzte;
      SetzePlatzhalterZustand(pane, i, platzhalter);
      if (!platzhalter) ohne << zeilen[i];
      EXPECT_EQ(IstPlatzhalterZeile(pane, i), platzhalter) << i;
    }
    PaneZeilenQuelle alleZeilen(pane, false), links(pane, true), rechts(pane, true);
    EXPECT_EQ(alleZeilen.Texte(), zeilen);
    const THashListe ungelesen = links.Hashes();
    PaneZeilenQuelle::TexteUndHashes(links, rechts);
    EXPECT_EQ(links.Texte(), ohne);
    EXPECT_EQ(rechts.Texte(), ohne);
    for (int i = 0; i < ohne.size(); ++i) EXPECT_EQ(links.Text(i), ohne[i]);
    // The hashes are made alike whether the texts were decoded or not.
    EXPECT_EQ(links.Hashes(), ungelesen);
    EXPECT_EQ(rechts.Hashes(), ungelesen);
    EXPECT_EQ(ungelesen.size(), ohne.size());
    EXPECT_EQ(TextOhnePlatzhalter(pane), ohne.join("\r\n"));
  }
}

// After a compare both panes stay equally long: placeholder rows at the end of
// the longer side go, the shorter side is padded with new ones.
TEST_F(VergleichsPaneTest, EqualRowCountsDropTrailingPlaceholdersThenPadTheShorterSide) {
  const QString P = kZeileNichtVorhanden;
  const QString L = QStringLiteral("L");  // stands for a line of the file that reads as the placeholder
  struct Fall {
    QStringList lang, kurz, langDanach, kurzDanach;
  };
  const Fall faelle[] = {
      {{"A", "B", "C"}, {"A"}, {"A", "B", "C"}, {"A", P, P}},
      {{"A", P, P}, {"A"}, {"A"}, {"A"}},
      {{"A", "B", P}, {"A"}, {"A", "B"}, {"A", P}},
      {{"A", P, "B"}, {"A"}, {"A", P, "B"}, {"A", P, P}},
      {{"A", P, L}, {"A"}, {"A", P, L}, {"A", P, P}},
  };
  auto setze = [&](TSynEdit& p, const QStringList& zeilen) {
    QStringList text = zeilen;
    text.replaceInStrings(L, P);
    p.SetText(text.join("\r\n"));
    for (int i = 0; i < zeilen.size(); ++i) SetzePlatzhalterZustand(p, i, zeilen[i] == P);
  };
  auto zeilen = [&](TSynEdit& p) {
    QStringList z = p.Lines().Zeilen();
    for (int i = 0; i < z.size(); ++i)
      if (z[i] == P && !IstPlatzhalterZeile(p, i)) z[i] = L;
    return z;
  };
  for (const Fall& f : faelle)
    for (bool getauscht : {false, true}) {
      TSynEdit lang, kurz;
      setze(lang, f.lang);
      setze(kurz, f.kurz);
      getauscht ? TextZeilenGleichSetzen(kurz, lang) : TextZeilenGleichSetzen(lang, kurz);
      EXPECT_EQ(zeilen(lang), f.langDanach) << f.lang.join(u'|').toStdString();
      EXPECT_EQ(zeilen(kurz), f.kurzDanach) << f.lang.join(u'|').toStdString();
    }
}

// A number pane gets its missing rows and its flags in place, with few flags
// one edit each and with many the rows written anew: the same rows either way.
TEST_F(VergleichsPaneTest, NumberRowsTakeTheirFlagsFewOrMany) {
  const QChar arten[] = {u'+', u'-', u'<', u'>', QChar(0x2021)};
  for (const int jede : {2000, 1}) {
    QVector<ZeilenFlagge> flaggen;
    for (int z = 0; z < 6000; z += jede) flaggen.append({z, arten[z % 5], arten[(z + 1) % 5]});
    flaggen.append({6000, u'+', u'-'});  // beyond the rows: no flag
    for (const bool rechts : {false, true}) {
      SCOPED_TRACE(testing::Message() << flaggen.size() << " Flaggen, rechts " << rechts);
      TSynEdit pane;
      pane.SetText(ZeilenNummern(3).join("\r\n"));
      ASSERT_TRUE(NummernInPaneSetzen(pane, 6000, flaggen, rechts));
      QStringList erwartet = ZeilenNummern(6000);
      for (const ZeilenFlagge& f : flaggen)
        if (f.zeile < 6000) erwartet[f.zeile][0] = rechts ? f.rechts : f.links;
      EXPECT_EQ(pane.Lines().Zeilen(), erwartet);
      EXPECT_EQ(pane.Lines().Count(), 6000);
      // Flagged rows are no plain number rows any more.
      EXPECT_FALSE(NummernInPaneSetzen(pane, 6000, {}, rechts));
    }
  }
}

} // namespace
