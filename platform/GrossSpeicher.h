#pragma once
// Allocator for large lists. A large list lies in huge pages: a 100 MB file
// fills a few hundred MB of records, and touching that many fresh 4 KB pages
// costs more processor time than reading the file.
#include <cstddef>
#include <memory>
#include <new>

namespace grossspeicher {
// Lists of at least this many bytes are mapped on their own.
constexpr std::size_t GrossSpeicherAb = std::size_t(8) << 20;
// Blocks of operator new from this size on get the huge-page hint: malloc
// maps every block this large on its own (its threshold never rises above
// it), so the hint goes with the block when it is freed.
constexpr std::size_t NeuInGrossenSeitenAb = std::size_t(32) << 20;
// Maps bytes (rounded up to whole huge pages); throws std::bad_alloc.
void* GrossAnfordern(std::size_t bytes);
void GrossFreigeben(void* p, std::size_t bytes) noexcept;
// For a block that came from elsewhere (a Qt container's buffer takes no
// allocator): the pages it lies in get the same hint, so that a block that
// malloc mapped on its own stays one mapping and can grow in place.
void GrosseSeitenAnraten(const void* p, std::size_t bytes) noexcept;
// malloc puts its heap and its large blocks (a Qt string's buffer, a file's
// bytes) in huge pages only when told so as the process starts: glibc reads
// the setting before main. So the program starts itself once more with it,
// first thing in main; the second start gives the environment back as it was,
// so that programs it starts see the user's. Does nothing where that cannot
// work (another C library, the sanitizers' allocator) or when the start fails.
void MallocInGrossenSeiten(char** argv) noexcept;
} // namespace grossspeicher

template <class T> struct TGrossSpeicher {
  using value_type = T;
  TGrossSpeicher() noexcept = default;
  template <class U> TGrossSpeicher(const TGrossSpeicher<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) >= grossspeicher::GrossSpeicherAb) return static_cast<T*>(grossspeicher::GrossAnfordern(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= grossspeicher::GrossSpeicherAb) grossspeicher::GrossFreigeben(p, n * sizeof(T));
    else std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const TGrossSpeicher&, const TGrossSpeicher&) noexcept { return true; }
};
