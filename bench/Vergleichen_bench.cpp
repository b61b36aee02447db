// The file compare window on two large programs: opening both and comparing
// until every mark stands, GNU diff on the same files for reference, and a
// repaint at the end of a small and a large pair, which should cost the same.
#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

struct Paar {
  QTemporaryDir dir;
  QString a, b;
};

// Program 2 is program 1 with 1% of its lines changed, removed or followed by a new one.
const Paar& Dateien(int zeilen) {
  static std::map<int, std::unique_ptr<Paar>> paare;
  auto& p = paare[zeilen];
  if (p) return *p;
  p = std::make_unique<Paar>();
  std::mt19937 z(4711);
  std::uniform_int_distribution<int> mm(-50000, 50000);
  std::uniform_real_distribution<double> anteil(0.0, 1.0);
  QByteArray a, b;
  for (int i = 0; i < zeilen; ++i) {
    const QByteArray satz = "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(mm(z) / 100.0, 'f', 3) +
                            " Y" + QByteArray::number(mm(z) / 100.0, 'f', 3) + " F1200\r\n";
    a += satz;
    if (anteil(z) >= 0.01) b += satz;
    else if (i % 3 == 0) b += satz.left(satz.size() - 2) + " M8\r\n";
    else if (i % 3 == 2) b += satz + "N" + QByteArray::number(i * 10 + 5) + " M9\r\n";
  }
  p->a = p->dir.filePath("a.nc");
  p->b = p->dir.filePath("b.nc");
  for (auto [pfad, daten] : {std::pair{p->a, &a}, std::pair{p->b, &b}}) {
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly)) f.write(*daten);
  }
  return *p;
}

struct Fenster {
  Fenster() {
    if (!SynEditDataModule1) SynEditDataModule1 = new TSynEditDataModule1;
    w = new TVergleichen1;
    w->resize(1200, 800);
    w->show();
  }
  ~Fenster() {
    w->SynMemo1->SetModified(false);
    w->SynMemo2->SetModified(false);
    delete w;
  }
  void laden(const Paar& p) {
    w->GeladenerDateiName1 = p.a;
    w->BitBtnDOeffnen1Click(nullptr);
    w->GeladenerDateiName2 = p.b;
    w->BitBtnDOeffnen2Click(nullptr);
  }
  TVergleichen1* w;
};

void BM_FensterOeffnenUndVergleichen(benchmark::State& state) {
  const Paar& p = Dateien(int(state.range(0)));
  for (auto _ : state) {
    auto f = std::make_unique<Fenster>();
    f->laden(p);
    f->w->VergleichenClick();
    benchmark::DoNotOptimize(f->w->SynMemo1->Lines().Count());
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FensterOeffnenUndVergleichen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reference: GNU diff on the same files.
void BM_GnuDiffMinimal(benchmark::State& state) {
  const Paar& p = Dateien(int(state.range(0)));
  for (auto _ : state) {
    QProcess d;
    d.start("diff", {"--minimal", p.a, p.b});
    d.waitForFinished(-1);
    benchmark::DoNotOptimize(d.readAllStandardOutput().size());
  }
}
BENCHMARK(BM_GnuDiffMinimal)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A repaint at the end of a compared pair: should not grow with the pair.
void BM_NeuZeichnenAmEnde(benchmark::State& state) {
  const Paar& p = Dateien(int(state.range(0)));
  Fenster f;
  f.laden(p);
  f.w->VergleichenClick();
  f.w->SynMemo1->SetCaretXY({1, f.w->SynMemo1->Lines().Count()});
  f.w->SynMemo1->ensureCursorVisible();
  QApplication::processEvents();
  for (auto _ : state) {
    f.w->SynMemo1->viewport()->repaint();
    f.w->SynMemo2->viewport()->repaint();
  }
}
BENCHMARK(BM_NeuZeichnenAmEnde)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Answers every question with "Nein", so that the size questions let the files open.
struct NeinDialoge final : DialogService {
  int zeige(Nachricht&) override { return dlg::Nein; }
};

// The program compare window: both sides opened with "Auto Vergl." and
// "Farbig" until every difference is marked.
void BM_ProgrammFensterOeffnenUndVergleichen(benchmark::State& state) {
  static NeinDialoge nein;
  setzeDialoge(&nein);
  const Paar& p = Dateien(int(state.range(0)));
  for (auto _ : state) {
    auto* w = new TVergleichenH1;
    w->resize(1200, 800);
    w->show();
    w->CheckBox2->setChecked(true);
    w->CheckBox7->setChecked(true);
    w->OpenDialog1FileName = p.a;
    w->BitBtn8Click(nullptr);
    w->OpenDialog1FileName = p.b;
    w->BitBtn5Click(nullptr);
    benchmark::DoNotOptimize(w->Verglichen);
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProgrammFensterOeffnenUndVergleichen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A repaint of the coloured panes at the top and at the end of the compared pair.
void BM_ProgrammFensterNeuZeichnen(benchmark::State& state) {
  static NeinDialoge nein;
  setzeDialoge(&nein);
  const Paar& p = Dateien(1000000);
  auto* w = new TVergleichenH1;
  w->resize(1200, 800);
  w->show();
  w->CheckBox2->setChecked(true);
  w->OpenDialog1FileName = p.a;
  w->BitBtn8Click(nullptr);
  w->OpenDialog1FileName = p.b;
  w->BitBtn5Click(nullptr);
  if (state.range(0)) w->RichEdit1->setFirstVisibleLine(w->RichEdit1->Lines().Count() - 10);
  QApplication::processEvents();
  for (auto _ : state) {
    w->RichEdit1->viewport()->repaint();
    w->RichEdit3->viewport()->repaint();
  }
  delete w;
}
BENCHMARK(BM_ProgrammFensterNeuZeichnen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
