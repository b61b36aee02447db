#include "platform/SeitenVoraus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kSeite = 4096;

// Whether every page of [p, p + n) is resident.
bool Resident(const char* p, std::size_t n) {
  const auto a = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kSeite - 1);
  const std::size_t laenge = reinterpret_cast<std::uintptr_t>(p) + n - a;
  std::vector<unsigned char> v((laenge + kSeite - 1) / kSeite);
  if (mincore(reinterpret_cast<void*>(a), laenge, v.data()) != 0) return false;
  for (unsigned char c : v)
    if (!(c & 1)) return false;
  return true;
}

struct Block {
  std::size_t groesse;
  char* p;
  explicit Block(std::size_t n) : groesse(n), p(static_cast<char*>(std::malloc(n))) {}
  ~Block() { std::free(p); }
};

TEST(SeitenVoraus, ThePagesAheadOfTheWriterGetTouchedAndWhatTheWriterWroteStays) {
  Block b(std::size_t(64) << 20);
  ASSERT_NE(b.p, nullptr);
  SeitenVoraus voraus;
  const std::size_t schritt = 64 << 10;
  std::size_t belegt = 0;
  // The writer fills 8 MB piece by piece while the thread touches the pages ahead.
  for (; belegt < (std::size_t(8) << 20); belegt += schritt) {
    for (std::size_t i = 0; i < schritt; ++i) b.p[belegt + i] = char((belegt + i) * 7 + 1);
    voraus.Folge(b.p + 0, b.groesse, belegt + schritt);
  }
  // As far ahead as is written, asked again when half of that is used up:
  // at least half the written size ahead.
  const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Resident(b.p + belegt, belegt / 2) && std::chrono::steady_clock::now() < frist)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(Resident(b.p + belegt, belegt / 2));
  voraus.Vergessen();
  for (std::size_t i = 0; i < belegt; ++i)
    if (b.p[i] != char(i * 7 + 1)) FAIL() << "byte " << i << " changed";
}

TEST(SeitenVoraus, ABlockBelowTheLargeSizeAndAForgottenBlockAreLeftAlone) {
  SeitenVoraus voraus;
  // Small blocks are not worth a thread; a forgotten block may be freed at once.
  Block klein(std::size_t(1) << 20);
  voraus.Folge(klein.p, klein.groesse, 4096);
  Block gross(std::size_t(32) << 20);
  voraus.Folge(gross.p, gross.groesse, std::size_t(1) << 20);
  voraus.Vergessen();
  voraus.Vergessen();  // twice is harmless
}

} // namespace
