#pragma once
// One step of a window measured as the list benchmarks measure it: from a heap
// trimmed first, its time, the longest a posted event waited meanwhile and the
// peak of resident memory.
#include "Latenz.h"
#include "Spitzenspeicher.h"

#include <QElapsedTimer>

class FensterSchritt {
public:
  FensterSchritt() {
    m_latenz.Start();
    uhr.start();
  }
  // "s", "Latenz_max_ms" (after the window settled for ausklingenMs) and "Spitze_MB".
  void Melden(benchmark::State& state, int ausklingenMs = 300) {
    state.counters["s"] = double(uhr.nsecsElapsed()) / 1e9;
    m_latenz.SchrittFertig();
    m_latenz.Ausklingen(ausklingenMs);
    state.counters["Latenz_max_ms"] = m_latenz.MaxMs();
    m_speicher.Melden(state, 0);
  }
  // The resident memory at the start, in MB.
  double VorherMB() const { return m_speicher.VorherMB(); }

  QElapsedTimer uhr;

private:
  bool m_getrimmt = (spitze::FreienSpeicherAbgeben(), true);  // before the measurement starts
  spitze::Messung m_speicher;
  LatenzMesser m_latenz;
};
