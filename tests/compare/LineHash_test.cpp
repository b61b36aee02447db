/*
 * Checks the checksum of a byte buffer and the line hash built for comparing text lines. The
 * buffer tests and the table pin exact values, while the last test asks which pairs of lines must
 * get equal or different hashes under the options for case and white space.
 */
#include "compare/LineHash.h"

#include <gtest/gtest.h>

TEST(BufferCrc32, GivesTheStandardCheckValueAndZeroForNothing) {
  EXPECT_EQ(BufferCrc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(BufferCrc32("123456789", 0), 0u);
  EXPECT_EQ(BufferCrc32("123456789", -5), 0u);
  // The UTF-8 bytes of U+00E4; the table below expects the same value from LineHash for that
  // character.
  const unsigned char ae[] = {0xC3, 0xA4};
  EXPECT_EQ(BufferCrc32(ae, 2), 0x70B5F183u);
}

TEST(LineHash, NormalisesByItsOptions) {
  struct Fall {
    const char16_t* text;
    bool ignoreCase;
    bool ignoreWhiteSpace;
    quint32 hash;
  };
  const Fall faelle[] = {
      {u"abc", false, false, 0x352441C2u},
      {u"ABC", true, false, 0x352441C2u},
      {u"\u00E4", false, false, 0x70B5F183u},  // hashed through its UTF-8 bytes
      {u"", true, true, 0u},
      {u" \t ", false, true, 0u},
      {u"\u00A0\u0085\u2003\u2028\r\n", false, true, 0u},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(LineHash(QString::fromUtf16(f.text), f.ignoreCase, f.ignoreWhiteSpace), f.hash)
        << QString::fromUtf16(f.text).toStdString();
  EXPECT_NE(LineHash(" \t "), 0u);
  EXPECT_NE(LineHash("ABC"), LineHash("abc"));
}

TEST(LineHash, OptionsDecideWhichTextsCountAsEqual) {
  EXPECT_NE(LineHash("G01 X10"), LineHash("G01  X10"));
  EXPECT_EQ(LineHash("G01 X10", false, true), LineHash("G01  X10", false, true));
  // White space is dropped, not reduced to one blank.
  EXPECT_EQ(LineHash("G01 X10", false, true), LineHash("G01X10"));
  EXPECT_EQ(LineHash("Datei.NC", true), LineHash("datei.nc", true));
  EXPECT_EQ(LineHash(QString::fromUtf16(u"\u00C4RGER.NC"), true), LineHash(QString::fromUtf16(u"\u00E4rger.nc")));
}

