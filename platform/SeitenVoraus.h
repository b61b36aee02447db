#pragma once
// Touches the fresh pages of a growing block ahead of its writer, in a thread
// of its own. On this kind of machine the first touch of a page (the kernel
// zeroes it) costs more than the copy into it: a 100 MB reception's text
// spends about a third of the GUI thread's time there. Another core takes that
// part while the writer goes on; the writer still finds every page it writes,
// touched or not, so nothing depends on the thread keeping up.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class SeitenVoraus {
public:
  // How far ahead of the written part: as far as is written, between these.
  static constexpr std::size_t kVorausMin = std::size_t(2) << 20;
  static constexpr std::size_t kVorausMax = std::size_t(32) << 20;

  SeitenVoraus() = default;
  ~SeitenVoraus();
  SeitenVoraus(const SeitenVoraus&) = delete;
  SeitenVoraus& operator=(const SeitenVoraus&) = delete;

  // The block of groesse bytes is written up to belegt. Blocks below
  // grossspeicher::GrossSpeicherAb are left alone. A block other than the
  // last one forgets the last one first.
  void Folge(const void* block, std::size_t groesse, std::size_t belegt);
  // Before the block is freed or moved: the thread leaves it, and a step on
  // it that is under way (one huge page) ends before this returns.
  void Vergessen();

private:
  void Lauf();

  // Read and written by the writer only: what was asked for last.
  const char* m_block = nullptr;
  std::size_t m_angefordert = 0;

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::thread m_thread;
  const char* m_ziel = nullptr;  // the block the thread works on
  std::size_t m_fertig = 0;      // touched up to here
  std::size_t m_bis = 0;         // asked up to here
  bool m_schritt = false;        // a step on m_ziel is under way
  bool m_ende = false;
};
