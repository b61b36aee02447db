#pragma once
// Work over [0, n) shared by the calling thread and a few helpers: each takes
// the next piece until none is left. A helper that a busy machine does not
// run soon leaves its share to the others instead of holding up the caller,
// as a fixed share per thread would.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <vector>

// f(von, bis) for each piece of at most stueck; with up to helfer threads
// besides the caller. An exception of a piece is thrown here once every
// thread has stopped.
template <typename F>
void InStueckenTeilen(std::int64_t n, std::int64_t stueck, int helfer, const F& f) {
  if (n <= 0) return;
  std::atomic<std::int64_t> naechstes{0};
  auto lauf = [&] {
    for (std::int64_t von; (von = naechstes.fetch_add(stueck)) < n;) f(von, std::min(n, von + stueck));
  };
  const std::int64_t stuecke = (n + stueck - 1) / stueck;
  // The futures wait for their threads when they go, also when this one throws.
  std::vector<std::future<void>> andere;
  for (int i = 0; i < helfer && i + 1 < stuecke; ++i) andere.push_back(std::async(std::launch::async, lauf));
  lauf();
  for (std::future<void>& a : andere) a.get();
}
