// The program's global operator new: blocks of tens of MB (Scintilla's text
// and style storage above all, which it zero-fills when it allocates) get
// the huge-page hint. On this kind of machine touching 100 MB of fresh 4 KB
// pages costs more processor time than reading 100 MB from a file. The blocks
// still come from malloc and go back through free, as with the library's own
// operator new, so every form of new and delete stays consistent.
#include "platform/GrossSpeicher.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  for (;;) {
    if (void* p = std::malloc(bytes)) {
      if (bytes >= grossspeicher::NeuInGrossenSeitenAb) grossspeicher::GrosseSeitenAnraten(p, bytes);
      return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
