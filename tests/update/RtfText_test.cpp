/*
 * Checks the plain-text reader in two ways: on whole files against the words that unrtf finds, and
 * on short pieces of RTF against fixed results. The remaining tests cover its limits, namely very
 * deep nesting, a file above the size limit and a missing file.
 */
#include "update/RtfText.h"

#include "support/TestHelpers.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Comparing words leaves out line breaks and spacing, which the two readers may set differently.
QStringList woerter(const QString& text) {
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// unrtf's text after its dashed header line, read as Latin-1.
QString unrtfText(const QString& datei, const QString& arbeitsOrdner) {
  QProcess p;
  p.setWorkingDirectory(arbeitsOrdner);  // unrtf drops picture files into the current folder
  p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), datei});
  EXPECT_TRUE(p.waitForFinished(30000));
  const QByteArray aus = p.readAllStandardOutput();
  const qsizetype strich = aus.indexOf("-----------------\n");
  EXPECT_GE(strich, 0) << aus.toStdString();
  // 18 is the length of the searched string, 17 dashes and the line end, so the text starts right
  // after the header.
  return QString::fromLatin1(aus.mid(strich + 18));
}

} // namespace

class RtfTextTest : public MilloraTest {};

TEST_F(RtfTextTest, GibtDieWoerterWieUnrtf) {
  for (const char* name : {"update/gemischt.rtf", "../../update/texte/Update-LIZENZ.RTF",
                           "../../update/texte/Update-INSTALL.RTF", "../../update/texte/Update-LIESMICH.RTF"}) {
    const QString datei = TestDaten(QString::fromLatin1(name));
    QString text, fehler;
    ASSERT_TRUE(LadeRtfDatei(datei, text, fehler)) << name << fehler.toStdString();
    EXPECT_EQ(woerter(text), woerter(unrtfText(datei, m_dir.path()))) << name;
  }
}

TEST_F(RtfTextTest, EinzelneFormen) {
  struct Fall {
    const char* rtf;
    const char* text;  // UTF-8
  } faelle[] = {
      {"{\\rtf1 a\\u8364?b}", "a\xe2\x82\xac" "b"},
      {"{\\rtf1 a\\'80b}", "a\xe2\x82\xac" "b"},
      {"{\\rtf1\\uc2 \\u8364\\'80\\'80x}", "\xe2\x82\xac" "x"},
      {"{\\rtf1\\uc0 \\u246 x}", "\xc3\xb6" "x"},
      {"{\\rtf1 \\u-10179?\\u-8704?}", "\xf0\x9f\x98\x80"},
      {"{\\rtf1 {\\uc3 \\u8364 ab}c}", "\xe2\x82\xac" "c"},
      {"{\\rtf1 zeile\\par zwei\\line drei\\tab vier}", "zeile\nzwei\ndrei\tvier"},
      {"{\\rtf1 {\\*\\ignorier das}{\\pict 0102ff}{\\info{\\title T}}sichtbar}", "sichtbar"},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Verweis}}}", "Verweis"},
      {"{\\rtf1{\\*\\listtable{\\list x}}{\\listtext 1.\\tab}Eins\\par{\\pntext \\'b7\\tab}Zwei}", "1.\tEins\n\xc2\xb7\tZwei"},
      {"{\\rtf1 a\\bin3 {}\\b}", "ab"},
      {"{\\rtf1 a\\bin999999 xyz", "a"},
      {"{\\rtf1 ab\\'", "ab"},
      {"{\\rtf1 ab\\u", "ab"},
      {"{\\rtf1 \\{\\}\\\\\\~x}", "{}\\\xc2\xa0x"},
      {"Nur Text \x80", "Nur Text \xe2\x82\xac"},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(RtfZuText(QByteArray(f.rtf)), QString::fromUtf8(f.text)) << f.rtf;
}

TEST_F(RtfTextTest, TiefeSchachtelungEndetSauber) {
  // A million open groups would exhaust the stack if each took a recursive call. The reader has to
  // finish and drop what lies too deep.
  const QByteArray tief = "{\\rtf1 vorne" + QByteArray(1000000, '{') + "innen" + QByteArray(1000000, '}');
  EXPECT_EQ(RtfZuText(tief), QStringLiteral("vorne"));
}

TEST_F(RtfTextTest, ZuGrosseDateiWirdAbgelehnt) {
  QFile f(pfad(QStringLiteral("gross.rtf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\\rtf1 ");
  // resize brings the file to one byte above the limit without the test having to write all that
  // data.
  ASSERT_TRUE(f.resize(kRtfHoechstGroesse + 1));
  f.close();
  QString text, fehler;
  EXPECT_FALSE(LadeRtfDatei(f.fileName(), text, fehler));
  EXPECT_FALSE(fehler.isEmpty());
  EXPECT_FALSE(LadeRtfDatei(pfad(QStringLiteral("fehlt.rtf")), text, fehler));
}
