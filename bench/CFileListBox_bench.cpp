// The send tab lists folders with thousands of NC programs; reading and sorting
// by size or date must stay n log n.
#include "common/CFileListBox.h"
#include "Latenz.h"
#include "Spitzenspeicher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
QTemporaryDir& ordnerMit(int anzahl) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> ordner;
  auto& d = ordner[anzahl];
  if (!d) {
    d = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < anzahl; ++i) {
      QFile f(d->filePath(QStringLiteral("P%1.NC").arg((i * 7919) % anzahl, 6, 10, QLatin1Char('0'))));
      f.open(QIODevice::WriteOnly);
      f.resize((i * 104729) % 100000);
    }
  }
  return *d;
}
} // namespace

static void BM_LesenUndSortieren(benchmark::State& state) {
  QTemporaryDir& d = ordnerMit(static_cast<int>(state.range(0)));
  TCFileListBox liste;
  liste.SetTag(TCFileListBox::kTagErweitert);
  liste.SetSortType(static_cast<int>(state.range(1)));
  for (auto _ : state) liste.SetDirectory(d.path());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LesenUndSortieren)->Args({1000, 5})->Args({10000, 5})->Args({10000, 3})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// 100k files against ls -l with the same order ("faktor": the list's time by
// ls's; at most 2 is the goal): by name, by size, by date, and a mask.
static void BM_HunderttausendGegenLs(benchmark::State& state) {
  QTemporaryDir& d = ordnerMit(100000);
  static const char* const kLs[] = {"-l", "-l", "-lS", "-lt", "-l"};
  const int typ = static_cast<int>(state.range(0));  // 0 name, 1 name, 5 size, 3 date; -1 mask *.NC by name
  const int art = typ == -1 ? 4 : (typ == 5 ? 2 : (typ == 3 ? 3 : 1));
  QElapsedTimer t;
  t.start();
  QProcess ls;
  ls.setStandardOutputFile(QProcess::nullDevice());
  ls.start(QStringLiteral("ls"), {QString::fromLatin1(kLs[art]), d.path()});
  ls.waitForFinished(-1);
  const double ref = double(t.nsecsElapsed()) / 1e9;
  TCFileListBox liste;
  liste.SetTag(TCFileListBox::kTagErweitert);
  liste.SetSortType(typ < 0 ? 1 : typ);
  if (typ == -1) liste.SetMask(QStringLiteral("*.NC"));
  for (auto _ : state) {
    t.restart();
    liste.SetDirectory(d.path());
    const double s = double(t.nsecsElapsed()) / 1e9;
    state.counters["s"] = s;
    state.counters["ref_s"] = ref;
    state.counters["faktor"] = ref > 0 ? s / ref : 0;
  }
}
BENCHMARK(BM_HunderttausendGegenLs)->Arg(1)->Arg(5)->Arg(3)->Arg(-1)->Iterations(1)->Unit(benchmark::kSecond);

// The send tab's list in the worker's mode, shown, with a folder of 100,000
// and 1,000,000 empty programs: `s` until the list is filled, `aenderung_s`
// until a program that arrived is in it (the current entry kept); the
// largest gap of a 5 ms timer of the window in either (`Takt_luecke_ms`,
// `aenderung_luecke_ms`); the peak memory of the read (`Spitze_MB`).
static void BM_GrosserOrdnerImHintergrund(benchmark::State& state) {
  const int anzahl = static_cast<int>(state.range(0));
  static std::map<int, std::unique_ptr<QTemporaryDir>> ordner;
  auto& d = ordner[anzahl];
  if (!d) {
    d = std::make_unique<QTemporaryDir>();
    const QByteArray pfad = QFile::encodeName(d->path());
    static const char* const kVorsilben[] = {"O", "P", "TEIL_", "WZ", "N"};
    for (int i = 0; i < anzahl; ++i) {
      const QByteArray name = pfad + '/' + kVorsilben[(i * 7919) % 5] + QByteArray::number((i * 104729) % 1000003) +
                              '_' + QByteArray::number(i) + ".NC";
      ::close(::open(name.constData(), O_CREAT | O_WRONLY, 0644));
    }
  }
  static int neu = 0;
  for (auto _ : state) {
    TCFileListBox liste;
    liste.SetImHintergrund(true);
    liste.resize(500, 400);
    liste.show();
    TaktMesser takt;
    const auto warte = [&] {
      while (liste.Liest()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    spitze::FreienSpeicherAbgeben();
    const spitze::Messung speicher;
    QElapsedTimer t;
    t.start();
    takt.Start();
    liste.SetDirectory(d->path());
    warte();
    state.counters["s"] = double(t.nsecsElapsed()) / 1e9;
    state.counters["Takt_luecke_ms"] = takt.MaxLueckeMs();
    speicher.Melden(state, 0);
    liste.setCurrentRow(liste.count() / 2);
    const QString gewaehlt = liste.AktuellerEintrag();

    const QString name = d->filePath(QStringLiteral("NEU%1.NC").arg(neu++));
    ::close(::open(QFile::encodeName(name).constData(), O_CREAT | O_WRONLY, 0644));
    t.restart();
    takt.Start();
    liste.Update();
    warte();
    state.counters["aenderung_s"] = double(t.nsecsElapsed()) / 1e9;
    state.counters["aenderung_luecke_ms"] = takt.MaxLueckeMs();
    takt.Stop();
    if (liste.AktuellerEintrag() != gewaehlt || liste.count() != anzahl + neu)
      state.SkipWithError(QStringLiteral("Liste falsch: %1 Eintraege, aktuell %2 statt %3")
                              .arg(liste.count()).arg(liste.AktuellerEintrag(), gewaehlt).toStdString().c_str());
  }
}
BENCHMARK(BM_GrosserOrdnerImHintergrund)->Arg(100000)->Arg(1000000)->Iterations(1)->Repetitions(2)->Unit(benchmark::kSecond);
