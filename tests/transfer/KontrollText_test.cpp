// What the control windows show of raw transfer data.
#include "transfer/KontrollText.h"

#include <gtest/gtest.h>

namespace {

// A text with NUL characters inside.
template <size_t N>
QString s(const char16_t (&t)[N]) {
  // The length is passed explicitly, without the closing NUL. Reading up to the first NUL would
  // cut "A\0B" down to "A".
  return QString::fromUtf16(t, qsizetype(N - 1));
}

TEST(KontrollText, OriginalShowsEveryControlCharacterAndKeepsTheDatasLines) {
  struct Fall {
    const char* name;
    QString daten, z, erwartet;
  };
  // Which characters break a line depends on the data. With CR LF present a lone LF is only shown
  // as $0A, while text without CR LF breaks at its single LF or CR. "A\x1E" "B" is split because
  // the B would otherwise count as another hex digit.
  const Fall faelle[] = {
      {"CR LF lines", "N10\r\nN20\r\n", "\r\n", "N10$0D$0A\r\nN20$0D$0A\r\n"},
      {"LF lines", "N10\nN20", "\r\n", "N10$0A\r\nN20"},
      {"TAB stays on its line", "A\tB", "\r\n", "A$09B"},
      {"NUL", s(u"A\0B"), "\r\n", "A$00B"},
      {"a lone LF in CR LF text breaks no line", "A\r\nB\nC", "\r\n", "A$0D$0A\r\nB$0AC"},
      {"LF CR CR lines", "A\n\r\rB", "\r\n", "A$0A\r\n$0D\r\n$0D\r\nB"},
      {"the machine line end breaks", "A\x1E" "B", "\x1E", "A$1E\r\nB"},
      {"DEL and characters above 255 as they are", s(u"\u007F\u20AC"), "\r\n", s(u"\u007F\u20AC")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(KontrollTextOriginal(u'$', f.daten, f.z), f.erwartet);
  }
}

TEST(KontrollText, OptimisedDropsControlCharactersAndBreaksAtTheLineEnd) {
  struct Fall {
    const char* name;
    QString daten, z, erwartet;
  };
  // When the given line end does not occur, the data's own is used, and LF CR CR then counts as
  // one break.
  const Fall faelle[] = {
      {"machine line end found", s(u"N10 X1\r\nN20\0\r\n"), "\r\n", "N10 X1\r\nN20\r\n"},
      {"LF CR CR when the machine line end is missing", "A\n\r\rB\n\r\r", "\x1E", "A\r\nB\r\n"},
      {"TAB kept", "A\tB\r\n", "\r\n", "A\tB\r\n"},
      {"an empty line end (a blank) finds the data's own", "A\nB", " ", "A\r\nB"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(KontrollTextOptimiert(f.daten, f.z), f.erwartet);
  }
}

TEST(KontrollText, LongestLineCountsBetweenLineBreaks) {
  EXPECT_EQ(LaengsteZeile(u"ab\r\nabcd\nx"), 4);
  EXPECT_EQ(LaengsteZeile(u""), 0);
  // In pieces, a line that runs on across them counts whole.
  TLaengsteZeile stuecke;
  // The pieces join to "ab", "abcde" and "x", so the result is 5.
  for (const char16_t* s : {u"ab\r\nab", u"cd", u"e\nx"}) stuecke.Zaehle(s);
  EXPECT_EQ(stuecke.Laenge(), 5);
}

} // namespace
