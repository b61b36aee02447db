// A Hurco program of about 10 MB (about a million nodes): loading it into the
// tree with remarks from a function table, scrolling through the cells,
// recomputing the check digit and writing it back in transfer form.
#include "editor/HurcoBaumModell.h"
#include "transfer/HurcoKonvertierung.h"

#include "Spitzenspeicher.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kBloecke = 110'000;  // 9 lines each: about 1,000,000 nodes and 10 MB

// Lines of 7-9 characters (argument 0), or of 17-19 as in the compare
// benchmark's programs (1), which do not fit in place.
QString programmText(bool lang) {
  QStringList z;
  z.reserve(kBloecke * 10 + 8);
  z << "_ULTIMAX3_";
  for (int b = 0; b < kBloecke; ++b) {
    const int typ = b % 7 == 6 ? 49 : (b % 7 == 0 ? 0 : 31 + b % 7);
    z << "9" << QString::number(typ);
    for (int i = 0; i < 8; ++i) {
      const QString x = QStringLiteral("X%1.%2").arg(b % 1000).arg(i * 125, 3, 10, QLatin1Char('0'));
      z << (lang ? x + QStringLiteral(" Y%1.5 F%2").arg(b % 1000).arg(i) : x);
    }
  }
  z << "2" << "255" << "0";
  return z.join(QStringLiteral("\r\n"));
}

const QString& programm(bool lang = false) {
  static const QString kurz = programmText(false);
  if (!lang) return kurz;
  static const QString lange = programmText(true);
  return lange;
}

struct Tabelle {
  std::vector<QStringList> saetze;
  THurcoNamensIndex index{[this] { return int(saetze.size()); },
                          [this](int p, int i) { return i < saetze[size_t(p)].size() ? saetze[size_t(p)][i] : QString(); }};
  Tabelle() {
    for (int i = 0; i < 300; ++i) {
      QStringList s(2 + 8 * 10);
      s[0] = QString::number(i);
      s[1] = QStringLiteral("Funktion %1").arg(i);
      for (int j = 0; j < 10; ++j) s[7 + 8 * j] = QStringLiteral("Eingabe %1").arg(j);
      saetze.push_back(s);
    }
  }
};

void HurcoProgrammLaden(benchmark::State& state) {
  Tabelle t;
  const QString& text = programm(state.range(0) != 0);
  for (auto _ : state) {
    spitze::FreienSpeicherAbgeben();
    spitze::Messung speicher;
    THurcoBaumModell m;
    m.setzeFunktionen(&t.index);
    benchmark::DoNotOptimize(m.ladeText(text).ok);
    const double knoten = double(m.knotenAnzahl());
    state.counters["Knoten"] = knoten;
    // The program's bytes on disk against what the loaded tree holds.
    speicher.Melden(state, text.size() / 1048576.0);
    state.counters["Bytes_je_Knoten"] = speicher.ZuwachsMB() * 1048576.0 / knoten;
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(HurcoProgrammLaden)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One screen of 60 rows and three columns at random places, as a view asks.
void HurcoBaumBlaettern(benchmark::State& state) {
  Tabelle t;
  THurcoBaumModell m;
  m.setzeFunktionen(&t.index);
  m.ladeText(programm());
  std::mt19937 zufall(1);
  const int wurzeln = m.rowCount();
  for (auto _ : state) {
    const int start = int(zufall() % unsigned(wurzeln - 10));
    int zeilen = 0;
    for (int r = start; zeilen < 60 && r < wurzeln; ++r) {
      const QModelIndex b = m.index(r, 0);
      for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(m.data(m.index(r, c)));
      ++zeilen;
      for (int k = 0; k < m.rowCount(b) && zeilen < 60; ++k, ++zeilen)
        for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(m.data(m.index(k, c, b)));
    }
  }
}
BENCHMARK(HurcoBaumBlaettern)->Unit(benchmark::kMicrosecond);

// The status line of a focus change ("Ze: pos/count") at random nodes, as
// moving through the tree with the keys asks for it.
void HurcoFokusStatus(benchmark::State& state) {
  THurcoBaumModell m;
  m.ladeText(programm());
  std::vector<THurcoGriff> knoten;
  for (THurcoGriff k = ersterKnoten(m.wurzel()); k; k = k->naechster()) knoten.push_back(k);
  std::mt19937 zufall(2);
  for (auto _ : state) {
    THurcoGriff k = knoten[zufall() % knoten.size()];
    benchmark::DoNotOptimize(m.position(k) + m.knotenAnzahl());
  }
}
BENCHMARK(HurcoFokusStatus)->Unit(benchmark::kMicrosecond);

void HurcoPruefzifferUndSichern(benchmark::State& state) {
  THurcoZeichen tabelle;
  tabelle.Fuellen();
  THurcoBaumModell m;
  m.ladeText(programm());
  for (auto _ : state) {
    m.satzMENeu();
    m.pruefziffer(true, false);
    const QString datei = HurcoDateiInhalt(tabelle, m.programmZeilen(), HurcoUebertragungsForm, 2, "\r\n");
    benchmark::DoNotOptimize(datei.size());
  }
}
BENCHMARK(HurcoPruefzifferUndSichern)->Unit(benchmark::kMillisecond);

} // namespace
