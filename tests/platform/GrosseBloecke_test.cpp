#include "platform/GrossSpeicher.h"
#include "tests/platform/SmapsFlags.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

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

// malloc's own blocks (a Qt string's buffer) lie in huge pages once the
// program has started itself again, unless the user's setting says otherwise;
// what the program starts sees the user's environment, and the process keeps
// its name (the kernel keeps the first 15 characters).
TEST(GrosseBloecke, MallocTakesHugePagesAfterTheSecondStartAndGivesTheEnvironmentBack) {
  if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage"))) GTEST_SKIP() << "no huge pages";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator takes the blocks, not ours";
#endif
  struct Fall {
    const char* tunables;  // nullptr: not set
    const char* ausgabe;
  };
  const Fall faelle[] = {
      {nullptr, "hg=1\ntunables=-\nmerker=-\nname=grossseiten_son\n"},
      {"glibc.malloc.check=0", "hg=1\ntunables=glibc.malloc.check=0\nmerker=-\nname=grossseiten_son\n"},
      {"glibc.malloc.hugetlb=0", "hg=0\ntunables=glibc.malloc.hugetlb=0\nmerker=-\nname=grossseiten_son\n"},
  };
  for (const Fall& f : faelle) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    env.remove(QStringLiteral("MILLORA_GLIBC_TUNABLES"));
    if (f.tunables) env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(f.tunables));
    QProcess sonde;
    sonde.setProcessEnvironment(env);
    sonde.start(QStringLiteral(GROSSSEITEN_SONDE), {});
    ASSERT_TRUE(sonde.waitForFinished(30000));
    EXPECT_EQ(sonde.exitCode(), 0);
    EXPECT_EQ(sonde.readAllStandardOutput(), QByteArray(f.ausgabe)) << (f.tunables ? f.tunables : "(not set)");
  }
}

} // namespace
