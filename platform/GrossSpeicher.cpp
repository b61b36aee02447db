#include "platform/GrossSpeicher.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace grossspeicher {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
std::uintptr_t abgerundet(std::uintptr_t n) { return n & ~std::uintptr_t(HugePage - 1); }
std::uintptr_t aufgerundet(std::uintptr_t n) { return abgerundet(n + HugePage - 1); }
} // namespace

void* GrossAnfordern(std::size_t bytes) {
  const std::size_t laenge = aufgerundet(bytes);
  // Mapped one huge page larger, so that the list can start on a page boundary.
  const std::size_t gesamt = laenge + HugePage;
  void* roh = mmap(nullptr, gesamt, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (roh == MAP_FAILED) throw std::bad_alloc();
  const auto anfang = reinterpret_cast<std::uintptr_t>(roh);
  const std::uintptr_t ausgerichtet = aufgerundet(anfang);
  if (ausgerichtet > anfang) munmap(roh, ausgerichtet - anfang);
  const std::uintptr_t ende = anfang + gesamt;
  if (ende > ausgerichtet + laenge) munmap(reinterpret_cast<void*>(ausgerichtet + laenge), ende - ausgerichtet - laenge);
  void* p = reinterpret_cast<void*>(ausgerichtet);
  madvise(p, laenge, MADV_HUGEPAGE); // a hint; without it the list lies in small pages
  return p;
}

void GrossFreigeben(void* p, std::size_t bytes) noexcept {
  if (p) munmap(p, aufgerundet(bytes));
}

void GrosseSeitenAnraten(const void* p, std::size_t bytes) noexcept {
  // Every page the block lies in, not only its whole huge pages: a hint on a
  // part splits the block's mapping in three, and a mapping in parts cannot
  // grow in place, so realloc would copy the whole block (seconds for a
  // reception of 100 MB). The kernel backs only the aligned huge pages anyway.
  const std::uintptr_t seite = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto anfang = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t von = anfang & ~(seite - 1);
  const std::uintptr_t bis = (anfang + bytes + seite - 1) & ~(seite - 1);
  if (bytes > 0) madvise(reinterpret_cast<void*>(von), bis - von, MADV_HUGEPAGE);
}

void MallocInGrossenSeiten(char** argv) noexcept {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  static constexpr char Einstellung[] = "glibc.malloc.hugetlb=1";
  // Holds the user's setting across the second start ("-" for none).
  static constexpr char Merker[] = "MILLORA_GLIBC_TUNABLES";
  if (const char* alt = std::getenv(Merker)) {
    const std::string wert = alt;
    if (wert == "-") unsetenv("GLIBC_TUNABLES");
    else setenv("GLIBC_TUNABLES", wert.c_str(), 1);
    unsetenv(Merker);
    return;
  }
  const char* roh = std::getenv("GLIBC_TUNABLES");
  const std::string alt = roh ? roh : "";
  // The user's own word on it stands.
  if (alt.find("glibc.malloc.hugetlb") != std::string::npos) return;
  const std::string neu = alt.empty() ? std::string(Einstellung) : alt + ':' + Einstellung;
  if (setenv(Merker, roh ? alt.c_str() : "-", 1) != 0) return;
  // By its own path, not /proc/self/exe: the process keeps its name.
  char pfad[4096];
  const ssize_t n = readlink("/proc/self/exe", pfad, sizeof pfad - 1);
  if (n > 0 && setenv("GLIBC_TUNABLES", neu.c_str(), 1) == 0) {
    pfad[n] = '\0';
    execv(pfad, argv);
  }
  // Not started again: on in small pages, with the environment as it was.
  if (roh) setenv("GLIBC_TUNABLES", alt.c_str(), 1);
  else unsetenv("GLIBC_TUNABLES");
  unsetenv(Merker);
#else
  (void)argv;
#endif
}

} // namespace grossspeicher
