#include "platform/SeitenVoraus.h"

#include "platform/GrossSpeicher.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>

namespace {
constexpr std::size_t kSchritt = std::size_t(2) << 20;  // one huge page: a short wait for Vergessen
constexpr std::size_t kSeite = 4096;
} // namespace

SeitenVoraus::~SeitenVoraus() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ende = true;
  }
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void SeitenVoraus::Folge(const void* block, std::size_t groesse, std::size_t belegt) {
  if (!block || groesse < grossspeicher::GrossSpeicherAb) return;
  const char* b = static_cast<const char*>(block);
  const std::size_t voraus = std::clamp(belegt, kVorausMin, kVorausMax);
  const std::size_t bis = std::min(groesse, belegt + voraus);
  // Asked again only when half the distance ahead is used up: a lock per piece
  // would cost the writer more than it saves.
  if (b == m_block && belegt + voraus / 2 <= m_angefordert) return;
  if (b == m_block && bis <= m_angefordert) return;
  if (b != m_block) Vergessen();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ziel != b) {
      m_ziel = b;
      // The written part's pages are there already.
      m_fertig = belegt & ~(kSeite - 1);
    }
    m_bis = bis;
    if (!m_thread.joinable()) m_thread = std::thread([this] { Lauf(); });
  }
  m_block = b;
  m_angefordert = bis;
  m_cv.notify_all();
}

void SeitenVoraus::Vergessen() {
  m_block = nullptr;
  m_angefordert = 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  m_ziel = nullptr;
  m_fertig = m_bis = 0;
  m_cv.wait(lock, [this] { return !m_schritt; });
}

void SeitenVoraus::Lauf() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_cv.wait(lock, [this] { return m_ende || (m_ziel && m_fertig < m_bis); });
    if (m_ende) return;
    const char* ziel = m_ziel;
    const std::size_t von = m_fertig;
    // madvise takes whole pages; the block's first and last page lie in its mapping.
    const auto anfang = reinterpret_cast<std::uintptr_t>(ziel);
    const std::uintptr_t a = (anfang + von) & ~std::uintptr_t(kSeite - 1);
    const std::uintptr_t e = std::min((a / kSchritt + 1) * kSchritt, (anfang + m_bis + kSeite - 1) & ~std::uintptr_t(kSeite - 1));
    const std::size_t weiter = std::min<std::size_t>(e - anfang, m_bis);
    m_schritt = true;
    lock.unlock();
    // Faults the pages in writable without writing to them: what the writer
    // puts there meanwhile stays.
    const bool ok = madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE) == 0;
    lock.lock();
    m_schritt = false;
    if (m_ziel == ziel) m_fertig = ok ? std::max(m_fertig, weiter) : m_bis;  // a kernel without it: give up on this block
    m_cv.notify_all();
  }
}
