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
  };
  int fall = 0;
  for (const QString& text : faelle) {
    TSynEdit pane;
    pane.SetText(text);
    SCOPED_TRACE(testing::Message() << "Fall " << fall++);
    const QStringList zeilen = pane.Lines().Zeilen();
    EXPECT_EQ(LiesPaneZeilen(pane, false).zeilen, zeilen);
    QStringList ohne = zeilen;
    ohne.removeAll(ph);
    EXPECT_EQ(LiesPaneZeilen(pane, true).zeilen, ohne);
    // Both panes at once, with the rows' hashes as the compare makes them.
    const auto [links, rechts] = LiesPaneZeilen(pane, pane, true, true);
    EXPECT_EQ(links.zeilen, ohne);
    EXPECT_EQ(rechts.zeilen, ohne);
    EXPECT_EQ(links.hashes, HashListeAufbauen(ohne, false));
    EXPECT_EQ(rechts.hashes, links.hashes);
  }
}

} // namespace
