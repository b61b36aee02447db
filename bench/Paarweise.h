#pragma once
// A program and its reference in turn, n pairs: the load of a shared machine
// changes within seconds, so each pair compares like with like and the
// medians are reported. Counters: "s" the program's seconds, "ref_s" the
// reference's, "faktor" ref_s / s (1.0: as fast as the reference, above 1
// faster), the median of the pairs' factors, "faktor_min" and "faktor_max"
// their range, "faktor_q1" and "faktor_q3" their quartiles.
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

inline constexpr qint64 kMB = 1 << 20;

inline void ergebnis(benchmark::State& state, double s, double ref, qint64 bytes) {
  state.counters["s"] = s;
  state.counters["ref_s"] = ref;
  state.counters["faktor"] = s > 0 ? ref / s : 0;
  state.counters["MB/s"] = s > 0 ? double(bytes) / kMB / s : 0;
}

// Processor time of the calling thread: the GUI thread's share of a transfer.
inline double threadCpuSekunden() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The value at fraction q (0.5 the median) of the sorted values, the nearest rank.
inline double quantil(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

inline double median(std::vector<double> v) { return quantil(std::move(v), 0.5); }

// A side returns its seconds, or a negative value after SkipWithError.
inline void paarweise(benchmark::State& state, int n, qint64 bytes, const std::function<double()>& referenz,
                      const std::function<double()>& eigen) {
  std::vector<double> refs, eigene, faktoren;
  for (int i = 0; i < n; ++i) {
    const double ref = referenz();
    const double s = eigen();
    if (ref < 0 || s < 0) return;
    refs.push_back(ref);
    eigene.push_back(s);
    faktoren.push_back(s > 0 ? ref / s : 0);
  }
  ergebnis(state, median(eigene), median(refs), bytes);
  state.counters["faktor"] = median(faktoren);
  state.counters["faktor_q1"] = quantil(faktoren, 0.25);
  state.counters["faktor_q3"] = quantil(faktoren, 0.75);
  state.counters["faktor_min"] = *std::min_element(faktoren.begin(), faktoren.end());
  state.counters["faktor_max"] = *std::max_element(faktoren.begin(), faktoren.end());
}
