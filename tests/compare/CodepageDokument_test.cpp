// A file's bytes put straight into a pane give what setting the decoded text
// gives: the same lines, line-end format and saved bytes, whatever breaks the
// bytes hold and whether the buffer adds the last break itself.
#include "compare/CodepageDokument.h"
#include "editor/ScintillaText.h"
#include "editor/SynEdit.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

namespace {

QByteArray Dokument(const TSynEdit& p) {
  const long n = p.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  return QByteArray(reinterpret_cast<const char*>(p.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER)), n);
}

class CodepageDokumentTest : public MilloraTest {};

TEST_F(CodepageDokumentTest, BytesGiveWhatTheDecodedTextGives) {
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle += char(b);
  // Long lines and long runs go on in pieces of their own.
  const QByteArray lang = QByteArray(300'000, 'X') + "\r\n" + QByteArray(700'000, 'Y') + "\xE4\r\n" +
                          QByteArray(2'000'000, 'Z');
  const QByteArray faelle[] = {
      "",
      "\r\n",
      "\n",
      "\r",
      "eine Zeile",
      "N10 G0\r\nN20 X1\r\n",
      "N10 G0\r\nN20 X1",
      "A\nB\r\nC\rD\n",          // LF lines: CR stays in its line
      "A\r\nB\nC\r\r\nD\r",      // CR LF lines: lone CR and LF stay, also at the very end
      "A\rB\r\nC\r",             // CR lines: LF stays
      "A\n\r\rB\n\rC\n\r\r",     // LF CR CR lines
      "\r\n\r\n\r\n",
      "\xE4\xF6\xFC\x80\x8A\x81 Stra\xDF" "e\r\n\x00\x01\x1F\r\n",
      alle,
      alle + "\r\n" + alle,
      lang,
  };
  int fall = 0;
  for (const QByteArray& bytes : faelle) {
    for (bool anhaengen : {false, true}) {
      TSynEdit erwartet, neu;
      erwartet.Lines().SetAppendNewLineAtEOF(anhaengen);
      neu.Lines().SetAppendNewLineAtEOF(anhaengen);
      erwartet.SetText(cp1252::decode(bytes));
      CodepageTextSetzen(neu, bytes);
      SCOPED_TRACE(testing::Message() << "Fall " << fall << (anhaengen ? " mit" : " ohne") << " Zeilenende am Schluss");
      ASSERT_EQ(neu.Lines().Count(), erwartet.Lines().Count());
      EXPECT_EQ(neu.Lines().Zeilen(), erwartet.Lines().Zeilen());
      EXPECT_EQ(neu.Lines().FileFormat(), erwartet.Lines().FileFormat());
      EXPECT_EQ(Dokument(neu), Dokument(erwartet));
      EXPECT_EQ(neu.Lines().SaveToBytes(), erwartet.Lines().SaveToBytes());
    }
    ++fall;
  }
}

} // namespace
