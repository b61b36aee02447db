// A program of one long line in the file compare window and in the document
// manager's text preview: the file opened until the window has painted it, the
// caret taken to the line's end and shown, and a key typed there. Argument 0:
// 7 MB of NC text without a line end; 1: 1 MB of NUL bytes. Second argument:
// 0 with the highlighter the editor services pick for ".CNC", 1 as plain text
// ("Text", "Farbig" not ticked).
#include "compare/Vergleichen.h"
#include "docmanager/VorschauText.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QByteArray Inhalt(int art) {
  if (art == 1) return QByteArray(1 << 20, '\0');
  const QByteArray satz = "N10 G01 X12.345 Y-6.789 Z0.5 F1000 ";
  QByteArray b;
  b.reserve(7 << 20);
  while (b.size() < (7 << 20)) b += satz;
  b.truncate(7 << 20);
  return b;
}

const QString& Datei(int art) {
  static QTemporaryDir dir;
  static QString pfade[2];
  QString& p = pfade[art];
  if (p.isEmpty()) {
    p = dir.filePath(art == 1 ? "NUL1M.CNC" : "LANG7M.CNC");
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(Inhalt(art));
  }
  return p;
}

// Lets the window handle what is pending and paint itself.
void Zeichnen(QWidget* w) {
  QCoreApplication::processEvents();
  w->repaint();
  QCoreApplication::processEvents();
}

// End pressed (the caret to the end of the line, shown) and a key typed there: seconds of each step.
void EndeUndTaste(benchmark::State& state, TSynEdit* e, QWidget* fenster) {
  QElapsedTimer uhr;
  uhr.start();
  e->setFocus();
  QKeyEvent ende(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(e, &ende);
  Zeichnen(fenster);
  state.counters["Ende_s"] = uhr.nsecsElapsed() / 1e9;
  uhr.restart();
  QKeyEvent taste(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
  QApplication::sendEvent(e, &taste);
  Zeichnen(fenster);
  state.counters["Taste_s"] = uhr.nsecsElapsed() / 1e9;
}

void BM_VergleichsFensterLangeZeile(benchmark::State& state) {
  if (!SynEditDataModule1) SynEditDataModule1 = new TSynEditDataModule1;
  const QString& pfad = Datei(int(state.range(0)));
  SynEditDataModule1->SynEditFormatierungAuto = state.range(1) == 0;
  for (auto _ : state) {
    auto w = std::make_unique<TVergleichen1>();
    w->resize(1200, 800);
    w->show();
    Zeichnen(w.get());
    QElapsedTimer uhr;
    uhr.start();
    w->GeladenerDateiName1 = pfad;
    w->BitBtnDOeffnen1Click(nullptr);
    Zeichnen(w.get());
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    EndeUndTaste(state, w->SynMemo1, w.get());
    state.PauseTiming();
    w->SynMemo1->SetModified(false);
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VergleichsFensterLangeZeile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_VorschauLangeZeile(benchmark::State& state) {
  if (!SynEditDataModule1) SynEditDataModule1 = new TSynEditDataModule1;
  const QString& pfad = Datei(int(state.range(0)));
  SynEditDataModule1->SynEditFormatierungAuto = state.range(1) == 0;
  for (auto _ : state) {
    auto t = std::make_unique<TVorschauText>();
    t->resize(800, 600);
    t->show();
    Zeichnen(t.get());
    QElapsedTimer uhr;
    uhr.start();
    t->LadeTextvonDateiInSynMemo(pfad);
    Zeichnen(t.get());
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    EndeUndTaste(state, t->SynMemo1, t.get());
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VorschauLangeZeile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
