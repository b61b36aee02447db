#pragma once
// Peak resident memory around one measured step: the peak is reset before it
// (Linux keeps it in VmHWM; "5" into /proc/self/clear_refs starts it afresh)
// and read after it. External reference programs report theirs through
// getrusage of the waited-for children.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

namespace spitze {

inline double StatusMB(const char* feld) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char zeile[256];
  double kb = 0;
  const size_t n = std::strlen(feld);
  while (std::fgets(zeile, sizeof zeile, f))
    if (std::strncmp(zeile, feld, n) == 0) kb = std::atof(zeile + n + 1);
  std::fclose(f);
  return kb / 1024.0;
}

// Hands the heap's free pages back to the system: memory freed before a
// measured step would otherwise be reused by it unseen, and the step's own
// need would not show in the peak.
inline void FreienSpeicherAbgeben() { malloc_trim(0); }

// Starts a measurement: the peak falls back to what is resident now.
class Messung {
public:
  Messung() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    m_vorher = StatusMB("VmRSS:");
  }
  // The resident memory at the start, in MB.
  double VorherMB() const { return m_vorher; }
  // Peak growth over the resident memory at the start, in MB.
  double ZuwachsMB() const { return StatusMB("VmHWM:") - m_vorher; }
  // Puts the growth and its ratio to the data into the benchmark's counters.
  void Melden(benchmark::State& state, double datenMB) const {
    const double z = ZuwachsMB();
    state.counters["Spitze_MB"] = z;
    if (datenMB > 0) state.counters["Spitze_je_Daten"] = z / datenMB;
  }

private:
  double m_vorher = 0;
};

// The largest resident size of any child waited for so far, in MB.
inline double KinderSpitzeMB() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return r.ru_maxrss / 1024.0;
}

// Processor seconds (user and system) of all children waited for so far; on
// a busy machine the fair measure against a reference program.
inline double KinderCpuSekunden() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Processor seconds (user and system) of this process so far.
inline double EigeneCpuSekunden() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

} // namespace spitze
