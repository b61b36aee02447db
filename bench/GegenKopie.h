#pragma once
// A whole-text converter against copying the same bytes: a large text leaves
// the processor caches and its result needs fresh pages, so the time of a
// plain copy grows the same way. The reference makes every string the
// converter makes, of the same length, and fills it from the input (from its
// start again where the result is longer): the same bytes allocated, read
// and written. Sides alternate in pairs (Paarweise.h); a side repeats its
// call until it has read about 64 MB, and its time is that of one call.
#include "Paarweise.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace gegenkopie {

// The sizes every converter runs at: 1, 4, 16 and 64 M characters.
inline const std::vector<std::int64_t> kGroessen = {1 << 20, 4 << 20, 16 << 20, 64 << 20};
inline void Groessen(benchmark::internal::Benchmark* b) {
  for (const std::int64_t g : kGroessen) b->Arg(g);
}

inline QString KopieMitLaenge(const QString& eingabe, qsizetype laenge) {
  QString aus(laenge, Qt::Uninitialized);
  char16_t* z = reinterpret_cast<char16_t*>(aus.data());
  for (qsizetype fertig = 0; fertig < laenge && !eingabe.isEmpty();) {
    const qsizetype n = std::min(eingabe.size(), laenge - fertig);
    std::memcpy(z + fertig, eingabe.constData(), size_t(n) * sizeof(char16_t));
    fertig += n;
  }
  return aus;
}

// Alternated pairs of the reference and the program; a side runs its step
// wdh times, and its time is that of one step.
inline void Paare(benchmark::State& state, qint64 bytes, int wdh, const std::function<void()>& referenz,
                  const std::function<void()>& eigen, int paare = 7) {
  const auto mal = [&](const std::function<void()>& f) {
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < wdh; ++i) f();
    return uhr.nsecsElapsed() / 1e9 / wdh;
  };
  for (auto _ : state) paarweise(state, paare, bytes, [&] { return mal(referenz); }, [&] { return mal(eigen); });
}

// schritte: the converter's steps, each taking the previous one's result.
inline void Messen(benchmark::State& state, const QString& eingabe,
                   const std::vector<std::function<QString(const QString&)>>& schritte) {
  std::vector<qsizetype> laengen;
  QString t = eingabe;
  for (const auto& schritt : schritte) {
    t = schritt(t);
    laengen.push_back(t.size());
  }
  t = QString();
  const qint64 bytes = eingabe.size() * 2;
  Paare(
      state, bytes, int(std::max<qint64>(1, 64 * kMB / std::max<qint64>(1, bytes))),
      [&] {
        QString r = eingabe;
        for (qsizetype l : laengen) r = KopieMitLaenge(r, l);
        benchmark::DoNotOptimize(r.constData());
      },
      [&] {
        QString r = eingabe;
        for (const auto& schritt : schritte) r = schritt(r);
        benchmark::DoNotOptimize(r.constData());
      });
}

} // namespace gegenkopie
