// A program of one long line in the file compare window, the edit tab and the
// document manager's text preview: the file opened until the window has painted it, the
// caret taken to the line's end and shown, and a key typed there, in the middle and at the line's
// start, each taken back with Backspace. Argument 0:
// 7 MB of random coordinates "X%.3f Y%.3f " without a line end; 1: 1 MB of NUL
// bytes; 2: 7 MB of random printable bytes; 3: "N10 G01 " and 7 MB of random
// coordinates without blanks; 4: 7 MB of NC blocks with block numbers, G, M, S,
// T and F words, three axes and now and then a comment, joined by blanks. Second argument: 0 with the highlighter the
// editor services pick for ".CNC", 1 as plain text ("Text", "Farbig" not
// ticked). The text varies as real programs do: a repeated block would let
// Scintilla take every width from its cache.
#include "Hauptfenster.h"
#include "app/FarbProfil.h"
#include "compare/Vergleichen.h"
#include "docmanager/VorschauText.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditModulLogik.h"
#include "editor/SynHighlighterCNC.h"
#include "Latenz.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>

namespace {

QByteArray Inhalt(int art) {
  if (art == 1) return QByteArray(1 << 20, '\0');
  std::mt19937 zufall(4711 + art);
  std::uniform_real_distribution<double> wert(-999.0, 999.0);
  std::uniform_int_distribution<int> druckbar(32, 126);
  QByteArray b;
  b.reserve((7 << 20) + 64);
  if (art == 3) b += "N10 G01 ";
  char stueck[64];
  while (b.size() < (7 << 20)) {
    if (art == 2) {
      b += char(druckbar(zufall));
      continue;
    }
    if (art == 4) {
      static const char* const kWorte[] = {"G00", "G01", "G02", "G03", "M03 S1200", "M05", "T3 M06", "F250"};
      std::uniform_int_distribution<int> wort(0, 7), kommentar(0, 19);
      const int n = std::snprintf(stueck, sizeof stueck, "N%d %s X%.3f Y%.3f Z%.3f ", int(b.size() / 40) * 10,
                                  kWorte[wort(zufall)], wert(zufall), wert(zufall), wert(zufall) / 10);
      b.append(stueck, n);
      if (kommentar(zufall) == 0) b += "(BOHRUNG " + QByteArray::number(int(wert(zufall))) + " TIEF) ";
      continue;
    }
    const int n = std::snprintf(stueck, sizeof stueck, art == 3 ? "X%.3fY%.3f" : "X%.3f Y%.3f ", wert(zufall), wert(zufall));
    b.append(stueck, n);
  }
  b.truncate(7 << 20);
  return b;
}

const QString& Datei(int art) {
  static QTemporaryDir dir;
  static QString pfade[5];
  QString& p = pfade[art];
  if (p.isEmpty()) {
    p = dir.filePath(QStringLiteral("LANG%1.CNC").arg(art));
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(Inhalt(art));
  }
  return p;
}

// Processor seconds of this thread: on a busy machine wall time says little.
double Prozessor() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Lets the window handle what is pending and paint itself.
void Zeichnen(QWidget* w) {
  QCoreApplication::processEvents();
  w->repaint();
  QCoreApplication::processEvents();
}

// One step until the window has painted it: seconds of wall and processor time as name_s and name_cpu.
template <typename Schritt>
void Messen(benchmark::State& state, const char* name, QWidget* fenster, Schritt schritt) {
  QElapsedTimer uhr;
  uhr.start();
  const double cpu = Prozessor();
  schritt();
  Zeichnen(fenster);
  state.counters[std::string(name) + "_s"] = uhr.nsecsElapsed() / 1e9;
  state.counters[std::string(name) + "_cpu"] = Prozessor() - cpu;
}

void Taste(TSynEdit* e, Qt::Key taste, const QString& text = QString()) {
  QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, text);
  QApplication::sendEvent(e, &druck);
}

// End pressed (the caret to the end of the line, shown), a key typed there and
// taken back with Backspace; the same in the middle of the line (the caret put
// there as a click puts it) and at its start, where the whole line moves behind
// the key: seconds of each step.
void EndeUndTaste(benchmark::State& state, TSynEdit* e, QWidget* fenster) {
  e->setFocus();
  Messen(state, "Ende", fenster, [&] { Taste(e, Qt::Key_End); });
  Messen(state, "Taste", fenster, [&] { Taste(e, Qt::Key_X, QStringLiteral("X")); });
  Messen(state, "Rueck", fenster, [&] { Taste(e, Qt::Key_Backspace); });
  e->SetCaretXY({int(e->Lines().Strings(0).size() / 2) + 1, 1});
  Zeichnen(fenster);
  Messen(state, "TasteMitte", fenster, [&] { Taste(e, Qt::Key_X, QStringLiteral("X")); });
  Messen(state, "RueckMitte", fenster, [&] { Taste(e, Qt::Key_Backspace); });
  Taste(e, Qt::Key_Home);
  Zeichnen(fenster);
  Messen(state, "TasteAnfang", fenster, [&] { Taste(e, Qt::Key_X, QStringLiteral("X")); });
  Messen(state, "RueckAnfang", fenster, [&] { Taste(e, Qt::Key_Backspace); });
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
    const double cpu = Prozessor();
    w->GeladenerDateiName1 = pfad;
    w->BitBtnDOeffnen1Click(nullptr);
    Zeichnen(w.get());
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    state.counters["cpu"] = Prozessor() - cpu;
    EndeUndTaste(state, w->SynMemo1, w.get());
    state.PauseTiming();
    w->SynMemo1->SetModified(false);
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VergleichsFensterLangeZeile)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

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
    const double cpu = Prozessor();
    t->LadeTextvonDateiInSynMemo(pfad);
    Zeichnen(t.get());
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    state.counters["cpu"] = Prozessor() - cpu;
    EndeUndTaste(state, t->SynMemo1, t.get());
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VorschauLangeZeile)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EditorLangeZeile(benchmark::State& state) {
  const QString& pfad = Datei(int(state.range(0)));
  QTemporaryDir empfang;
  Hauptfenster f(empfang.path());
  f.w->resize(1200, 800);
  f.w->show();
  f.w->PageControl1->setCurrentWidget(f.w->TabSheet6);
  f.w->CheckBox7->setChecked(state.range(1) == 0);
  f.w->CheckBox7Click(f.w->CheckBox7);
  Zeichnen(f.w.get());
  for (auto _ : state) {
    QElapsedTimer uhr;
    uhr.start();
    const double cpu = Prozessor();
    f.w->OpenDialog1FileName = pfad;
    f.w->EditorLaden(f.w->findChild<QObject*>(QStringLiteral("BitBtn20")));
    Zeichnen(f.w.get());
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    state.counters["cpu"] = Prozessor() - cpu;
    EndeUndTaste(state, f.w->SynMemoB, f.w.get());
    state.PauseTiming();
    f.w->SynMemoB->SetModified(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorLangeZeile)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The commands a user runs over a whole text, on the 7 MB line of random
// coordinates in the edit tab with colours: seconds of each and the longest
// wait of a posted event. range(0): 0 "Suchen" for an absent word, 1 the same
// as an expression, 2 the previous "X" from the text's end, 3 upper case of
// the whole text, 4 letters swapped, 5 lines trimmed, 6 lines sorted,
// 7 a line break before each "X", 8 replace all "X" by "X1", 9 that replacement
// undone (the replacement not timed), 10 lower case of the whole text, 11 a
// character put at each line's start, 12 the whole text copied as RTF, 13 the
// letters swapped and undone (the swap not timed), 14 the whole text copied
// as HTML, 15 the replacement of 9 undone after a new colour for the digits
// came from the colour tab, 16 the same after a new key word (the replacement
// and the colours not timed; `gescannt_MB` the text the highlighter scanned
// for styles in the step).
void BM_BefehleLangeZeile(benchmark::State& state) {
  const QString& pfad = Datei(0);
  QTemporaryDir empfang;
  Hauptfenster f(empfang.path());
  f.w->resize(1200, 800);
  f.w->show();
  f.w->PageControl1->setCurrentWidget(f.w->TabSheet6);
  f.w->CheckBox7->setChecked(true);
  f.w->CheckBox7Click(f.w->CheckBox7);
  Zeichnen(f.w.get());
  const int befehl = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    f.w->OpenDialog1FileName = pfad;
    f.w->EditorLaden(f.w->findChild<QObject*>(QStringLiteral("BitBtn20")));
    Zeichnen(f.w.get());
    TSynEdit& e = *f.w->SynMemoB;
    e.setFocus();
    TSynEditDataModule1& m = *SynEditDataModule1;
    m.SynEdit = &e;
    if (befehl == 9 || befehl == 15 || befehl == 16) {
      m.SearchReplaceSynEdit(&e, nullptr, QStringLiteral("X"), QStringLiteral("X1"),
                             TSynSearchOptions(ssoReplace) | ssoReplaceAll | ssoEntireScope);
      Zeichnen(f.w.get());
    }
    if (befehl == 15 || befehl == 16) {
      // As the colour tab hands its changes to the edit tab when it is left.
      if (befehl == 15) f.w->FarbProfil.ZFarben[fkZahlen] = 0x00808000;
      else f.w->FarbProfil.Zeichenfolge[1] = QStringLiteral("y1");
      f.w->FarbenZuweisen();
      f.w->FarbenGeaendert = true;
      // The edit tab entered again: its editor first, then the colours.
      f.w->SynMemoEnter(&e);
      f.w->CheckBox7Click(nullptr);
      Zeichnen(f.w.get());
    }
    if (befehl == 13) {
      e.SelectAll();
      e.ExecuteCommand(ecToggleCaseBlock);
      Zeichnen(f.w.get());
    }
    state.ResumeTiming();
    LatenzMesser l;
    l.Start();
    QElapsedTimer uhr;
    uhr.start();
    // A text function over the whole text, in one undo step, as the editor's menu runs it.
    auto textFunktion = [&e](int funktion, const QString& zeichen) {
      e.SelectAll();
      const QString neu = TextFunktion(funktion, e.SelText(), zeichen);
      e.BeginUndoBlock();
      e.SetSelText(neu);
      e.EndUndoBlock();
    };
    const double cpu = Prozessor();
    const qint64 gescannt = m.SynCNCSyn1->GescannteBytes();
    switch (befehl) {
    case 0: m.SearchReplaceSynEdit(&e, nullptr, QStringLiteral("QQQ"), QString(), {}); break;
    case 1: m.SearchReplaceSynEdit(&e, nullptr, QStringLiteral("Q\\d+"), QString(), ssRegulaer); break;
    case 2:
      e.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
      m.SearchReplaceSynEdit(&e, nullptr, QStringLiteral("X"), QString(), ssoBackwards);
      break;
    case 3: e.SelectAll(); e.ExecuteCommand(ecUpperCaseBlock); break;
    case 4: e.SelectAll(); e.ExecuteCommand(ecToggleCaseBlock); break;
    case 5: e.SelectAll(); e.ExecuteCommand(ecLinesTrim); break;
    case 6: e.SelectAll(); e.ExecuteCommand(ecLinesSortAscending); break;
    case 7: textFunktion(tfUmbruchVorZeichen, QStringLiteral("X")); break;
    case 8:
      m.SearchReplaceSynEdit(&e, nullptr, QStringLiteral("X"), QStringLiteral("X1"),
                             TSynSearchOptions(ssoReplace) | ssoReplaceAll | ssoEntireScope);
      break;
    case 9: e.Undo(); break;
    case 10: e.SelectAll(); e.ExecuteCommand(ecLowerCaseBlock); break;
    case 11: textFunktion(tfZeichenAmZeilenanfang, QStringLiteral("%")); break;
    case 12:
    case 14: {
      QBuffer kopie;
      kopie.open(QIODevice::ReadWrite);
      m.ExportToStreamFormatiert(befehl == 12 ? etRtfFormatiert : etHtmlFormatiert, &kopie);
      benchmark::DoNotOptimize(kopie.size());
      break;
    }
    case 13:
    case 15:
    case 16: e.Undo(); break;
    }
    Zeichnen(f.w.get());
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    state.counters["cpu"] = Prozessor() - cpu;
    state.counters["gescannt_MB"] = (m.SynCNCSyn1->GescannteBytes() - gescannt) / 1e6;
    l.SchrittFertig();
    l.Ausklingen(300);
    state.counters["Latenz_max_ms"] = l.MaxMs();
    state.PauseTiming();
    e.SetModified(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BefehleLangeZeile)->DenseRange(0, 16)->Unit(benchmark::kMillisecond)->Iterations(1);


} // namespace
