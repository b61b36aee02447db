#include "platform/GrossSpeicher.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

// The flags of the mapping that holds the address, from /proc/self/smaps.
QByteArray FlagsDerAbbildung(const void* p) {
  QFile f(QStringLiteral("/proc/self/smaps"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  bool drin = false;
  for (const QByteArray& zeile : f.readAll().split('\n')) {
    const qsizetype strich = zeile.indexOf('-');
    const qsizetype leer = zeile.indexOf(' ');
    if (strich > 0 && leer > strich && !std::isupper(uchar(zeile[0]))) {  // "von-bis rw-p ..."
      bool ok1 = false, ok2 = false;
      const auto von = zeile.left(strich).toULongLong(&ok1, 16);
      const auto bis = zeile.mid(strich + 1, leer - strich - 1).toULongLong(&ok2, 16);
      drin = ok1 && ok2 && a >= von && a < bis;
    } else if (drin && zeile.startsWith("VmFlags:")) {
      return zeile;
    }
  }
  return {};
}

TEST(GrosseBloecke, LargeBlocksOfNewGetTheHugePageHintSmallOnesDoNot) {
  if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage"))) GTEST_SKIP() << "no huge pages";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator takes the blocks, not ours";
#endif
  const std::size_t gross = grossspeicher::NeuInGrossenSeitenAb + (3 << 20);
  std::vector<char> text(gross);  // zero-filled, as a growing editor document asks for it
  const auto klein = std::make_unique<char[]>(grossspeicher::NeuInGrossenSeitenAb - (1 << 20));
  EXPECT_TRUE(FlagsDerAbbildung(text.data() + gross / 2).contains(" hg"));
  EXPECT_FALSE(FlagsDerAbbildung(klein.get() + (1 << 20)).contains(" hg"));
  // Still ordinary memory from malloc: zeroed, writable, freed by every form of delete.
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(text[gross - 1], 0);
  text[gross - 1] = 'x';
  std::vector<char> kopie(text);
  EXPECT_EQ(kopie[gross - 1], 'x');
}

// A hinted block of malloc stays one mapping from its first byte to its last:
// a mapping in parts cannot grow in place, and realloc copies it whole.
TEST(GrosseBloecke, AHintedBlockStaysOneMappingAndGrowsInPlace) {
  if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage"))) GTEST_SKIP() << "no huge pages";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator takes the blocks, not ours";
#endif
  const std::size_t n = std::size_t(64) << 20;
  auto* p = static_cast<char*>(std::malloc(n));
  ASSERT_NE(p, nullptr);
  grossspeicher::GrosseSeitenAnraten(p, n);
  EXPECT_TRUE(FlagsDerAbbildung(p).contains(" hg"));
  EXPECT_TRUE(FlagsDerAbbildung(p + n - 1).contains(" hg"));
  p[0] = 'a';
  p[n - 1] = 'z';
  auto* q = static_cast<char*>(std::realloc(p, 2 * n));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[0], 'a');
  EXPECT_EQ(q[n - 1], 'z');
  std::free(q);
}

TEST(GrosseBloecke, AnImpossibleSizeFailsAsTheFormOfNewPromises) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator takes the blocks, not ours";
#endif
  const std::size_t unmoeglich = std::size_t(1) << 62;
  EXPECT_EQ(::operator new(unmoeglich, std::nothrow), nullptr);
  EXPECT_THROW((void)::operator new(unmoeglich), std::bad_alloc);
}

} // namespace
