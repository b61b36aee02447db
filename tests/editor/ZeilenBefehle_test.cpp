/*
 * Pins down how lines are trimmed, deleted and sorted, and how XML is indented or refused. The
 * line tests compare returned strings and lists in memory. The XML tests need the fixture's
 * folder, since one result is written out and handed to xmllint as a second parser.
 */
#include "editor/ZeilenBefehle.h"
#include "support/TestHelpers.h"

#include <algorithm>

TEST(Zeilenbefehle, TrimRemovesBlanksAndControlCharactersAtTheChosenEnds) {
  // The carriage return sits between two blanks, so trimming the end must take blanks and control
  // characters in any mix; stopping at the first change of kind would leave more than "  G0".
  const QString zeile = QString("  G0 ") + QChar(13) + " ";
  EXPECT_EQ(TrimmeZeile(zeile, TrimmArt::Anfang), QString("G0 ") + QChar(13) + " ");
  EXPECT_EQ(TrimmeZeile(zeile, TrimmArt::Ende), "  G0");
  EXPECT_EQ(TrimmeZeile(zeile, TrimmArt::Beide), "G0");
  EXPECT_EQ(TrimmeZeile(u"\t\x01", TrimmArt::Beide), "");
}

TEST(Zeilenbefehle, DeleteLinesBySubstringIsExactAndCaseSensitive) {
  const QStringList z = {"N1 G0", "N2 g0", "N3 G01"};
  // With true the matching lines go, with false only they stay. "G01" contains "G0", so N3 counts
  // as a match.
  EXPECT_EQ(LoescheZeilenMitText(z, "G0", true), QStringList({"N2 g0"}));
  EXPECT_EQ(LoescheZeilenMitText(z, "G0", false), QStringList({"N1 G0", "N3 G01"}));
  EXPECT_EQ(LoescheLeereZeilen({"A", "  ", "", "\t", QString(QChar(13)), "B"}), QStringList({"A", "B"}));
}

TEST(Zeilenbefehle, SortIsTheSameComparisonInBothDirections) {
  const QStringList z = {"N20", "N10", "n15", "N10"};
  const QStringList auf = SortiereZeilen(z, false);
  QStringList ab = SortiereZeilen(z, true);
  std::reverse(ab.begin(), ab.end());
  EXPECT_EQ(auf, ab);
  // Where "n15" lands relative to "N20" is left open.
  EXPECT_EQ(auf.indexOf("N10"), 0);
  EXPECT_LT(auf.indexOf("N10"), auf.indexOf("N20"));
}

class XmlFormat : public MilloraTest {};

TEST_F(XmlFormat, WritesIndentedWellFormedXmlWithAProlog) {
  const QString ein =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- Werkzeug --><tools xmlns:m=\"urn:m\">"
      "<m:tool nr=\"1\" name=\"Fräser &amp; Co\"><len>12.5</len><![CDATA[a<b]]></m:tool><empty/></tools>";
  QString aus;
  ASSERT_TRUE(FormatiereXml(ein, aus));
  EXPECT_TRUE(aus.startsWith("<?xml version=\"1.0\""));
  EXPECT_TRUE(aus.contains("\n  <m:tool nr=\"1\" name=\"Fräser &amp; Co\">\n    <len>12.5</len>")) << aus.toStdString();
  EXPECT_FALSE(aus.startsWith(QChar(0xFEFF)));
  SchreibeDatei(pfad("aus.xml"), aus.toUtf8());
  FuehreAus("xmllint", {"--noout", pfad("aus.xml")});
}

TEST_F(XmlFormat, RefusesTextThatIsNotWellFormed) {
  for (const char* text : {"<a><b></a>", "", "kein xml", "<a>&unbekannt;</a>"}) {
    // The preset value shows that a refusal leaves the output untouched.
    QString aus = "unberuehrt";
    XmlFehler f;
    EXPECT_FALSE(FormatiereXml(QString::fromLatin1(text), aus, &f)) << text;
    EXPECT_EQ(aus, "unberuehrt");
    EXPECT_FALSE(f.text.isEmpty());
  }
}
