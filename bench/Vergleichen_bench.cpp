// The compare windows on two large programs: opening both and comparing
// until every mark stands, GNU diff on the same files beside each, and a
// repaint at the end of a small and a large pair, which should cost the same.
#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "editor/HurcoBaum.h"
#include "editor/HurcoProgramm.h"
#include "editor/HurcoPruefziffer.h"
#include "editor/SynEdit.h"
#include "transfer/HurcoKonvertierung.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"
#include "platform/TastenVerfolger.h"

#include "Latenz.h"
#include "Paarweise.h"
#include "Spitzenspeicher.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include <time.h>

namespace {

struct Paar {
  QTemporaryDir dir;
  QString a, b;
};

// Writes the two programs of a pair into its folder.
void Schreibe(Paar& p, const QByteArray& a, const QByteArray& b) {
  p.a = p.dir.filePath("a.nc");
  p.b = p.dir.filePath("b.nc");
  for (auto [pfad, daten] : {std::pair{p.a, &a}, std::pair{p.b, &b}}) {
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly)) f.write(*daten);
  }
}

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
  Schreibe(*p, a, b);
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

// GNU diff --minimal on the pair, run right after the window's step: wall and
// processor seconds of both, the window's peak memory over the files and diff's own.
struct DiffReferenz {
  explicit DiffReferenz(const Paar& p) {
    const double cpuVorher = spitze::KinderCpuSekunden();
    QElapsedTimer uhr;
    uhr.start();
    QProcess d;
    d.setStandardOutputFile(QProcess::nullDevice());
    d.start("diff", {"--minimal", p.a, p.b});
    d.waitForFinished(-1);
    wand = uhr.nsecsElapsed() / 1e9;
    cpu = spitze::KinderCpuSekunden() - cpuVorher;
  }
  double wand = 0, cpu = 0;
};

double ProzessCpuSekunden() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

struct FensterMessung {
  FensterMessung() : cpuVorher(ProzessCpuSekunden()) { uhr.start(); }
  void Melden(benchmark::State& state, const Paar& p) {
    const double wand = uhr.nsecsElapsed() / 1e9, cpu = ProzessCpuSekunden() - cpuVorher;
    speicher.Melden(state, (QFileInfo(p.a).size() + QFileInfo(p.b).size()) / 1048576.0);
    state.PauseTiming();
    const DiffReferenz d(p);
    state.ResumeTiming();
    state.counters["s"] = wand;
    state.counters["CPU_s"] = cpu;
    state.counters["diff_s"] = d.wand;
    state.counters["diff_CPU_s"] = d.cpu;
    state.counters["faktor"] = wand / d.wand;
    state.counters["CPU_faktor"] = cpu / d.cpu;
    state.counters["diff_Spitze_MB"] = spitze::KinderSpitzeMB();
  }
  QElapsedTimer uhr;
  double cpuVorher;
  spitze::Messung speicher;
};

void BM_FensterOeffnenUndVergleichen(benchmark::State& state) {
  const Paar& p = Dateien(int(state.range(0)));
  for (auto _ : state) {
    auto f = std::make_unique<Fenster>();
    FensterMessung m;
    f->laden(p);
    f->w->VergleichenClick();
    benchmark::DoNotOptimize(f->w->SynMemo1->Lines().Count());
    m.Melden(state, p);
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FensterOeffnenUndVergleichen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// A program compare window with both files opened and compared ("Auto Vergl."),
// as the main window opens a pair; vorher sets the window up before it is shown.
TVergleichenH1* ProgrammFensterVerglichen(const QString& a, const QString& b,
                                          const std::function<void(TVergleichenH1&)>& vorher = {}) {
  static NeinDialoge nein;
  setzeDialoge(&nein);
  auto* w = new TVergleichenH1;
  if (vorher) vorher(*w);
  w->resize(1200, 800);
  w->show();
  w->CheckBox2->setChecked(true);
  w->ZweiDateienOeffnen(a, b);
  return w;
}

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
    FensterMessung m;
    w->OpenDialog1FileName = p.a;
    w->BitBtn8Click(nullptr);
    w->OpenDialog1FileName = p.b;
    w->BitBtn5Click(nullptr);
    benchmark::DoNotOptimize(w->Verglichen);
    m.Melden(state, p);
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProgrammFensterOeffnenUndVergleichen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A repaint of the coloured panes at the top and at the end of the compared pair.
void BM_ProgrammFensterNeuZeichnen(benchmark::State& state) {
  TVergleichenH1* w = ProgrammFensterVerglichen(Dateien(1000000).a, Dateien(1000000).b);
  if (state.range(0)) w->RichEdit1->setFirstVisibleLine(w->RichEdit1->Lines().Count() - 10);
  QApplication::processEvents();
  for (auto _ : state) {
    w->RichEdit1->viewport()->repaint();
    w->RichEdit3->viewport()->repaint();
  }
  delete w;
}
BENCHMARK(BM_ProgrammFensterNeuZeichnen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Two Hurco programs of about 10 MB in text form, one block in a hundred
// changed, as files in transfer form; their text forms for GNU diff.
struct HurcoPaar {
  QTemporaryDir dir;
  QString a, b, textA, textB;
  THurcoZeichen tabelle;
};

const HurcoPaar& HurcoDateien() {
  static std::unique_ptr<HurcoPaar> p;
  if (p) return *p;
  p = std::make_unique<HurcoPaar>();
  p->tabelle.Fuellen();
  std::mt19937 z(815);
  std::uniform_int_distribution<int> mm(-50000, 50000);
  QStringList a{"_ULTIMAX3_"}, b{"_ULTIMAX3_"};
  for (int i = 0; a.size() * 16 < 10'000'000; ++i) {
    QStringList block{QString::number(1 + i % 20)};
    for (int k = 0; k < 5; ++k) block << QStringLiteral("X%1 Y%2").arg(mm(z) / 100.0, 0, 'f', 3).arg(mm(z) / 100.0, 0, 'f', 3);
    const QString n = QString::number(block.size());
    a << n << block;
    if (i % 100 == 50) block[3] = QStringLiteral("GEAENDERT");
    b << n << block;
  }
  for (QStringList* l : {&a, &b}) *l << "2" << "255" << "0";
  auto schreibe = [&](const QString& pfad, const QStringList& zeilen, QString& text) {
    THurcoKnoten w;
    HurcoTextEinlesen(zeilen.join(QStringLiteral("\r\n")), w);
    PruefzifferTabelleHBerechen(w, true, false);
    text = HurcoBaumInZeilen(w).join(QStringLiteral("\r\n"));
    QString transfer = text;
    KonvertiereDatenSenden(p->tabelle, 100, transfer);
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly)) f.write(transfer.toLatin1());
  };
  p->a = p->dir.filePath("a.hnc");
  p->b = p->dir.filePath("b.hnc");
  schreibe(p->a, a, p->textA);
  schreibe(p->b, b, p->textB);
  return *p;
}

// Both trees opened and compared in the window until every flag stands,
// against GNU diff --minimal on the text forms of the same programs, in
// alternated pairs (range(0) of them). "Spitze_je_Text": the window's peak
// memory over the two text forms.
void BM_HurcoFensterGegenDiff(benchmark::State& state) {
  const HurcoPaar& p = HurcoDateien();
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
  for (auto [pfad, text] : {std::pair{a, &p.textA}, std::pair{b, &p.textB}}) {
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly)) f.write(text->toLatin1());
  }
  const qint64 bytes = QFileInfo(a).size() + QFileInfo(b).size();
  double spitze = 0;
  for (auto _ : state)
    paarweise(
        state, int(state.range(0)), bytes,
        [&] {
          QElapsedTimer t;
          t.start();
          QProcess d;
          d.setStandardOutputFile(QProcess::nullDevice());
          d.start("diff", {"--minimal", a, b});
          d.waitForFinished(-1);
          return t.nsecsElapsed() / 1e9;
        },
        [&] {
          spitze::FreienSpeicherAbgeben();
          spitze::Messung m;
          QElapsedTimer t;
          t.start();
          TVergleichenH1* w = ProgrammFensterVerglichen(p.a, p.b, [&p](TVergleichenH1& v) {
            v.EditorVergleichKonvertierenTyp = 2;
            v.HurcoZeichen = &p.tabelle;
          });
          benchmark::DoNotOptimize(w->Verglichen);
          const double s = t.nsecsElapsed() / 1e9;
          spitze = std::max(spitze, m.ZuwachsMB());
          state.counters["Knoten"] = double(w->TabelleH1->modell()->knotenAnzahl());
          delete w;
          return s;
        });
  state.counters["Spitze_je_Text"] = spitze / (double(bytes) / 1048576.0);
  if (state.counters["faktor"] > 0) state.counters["Anteil_von_diff"] = 1.0 / state.counters["faktor"];
}
BENCHMARK(BM_HurcoFensterGegenDiff)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A 1,000,000-line pair whose only differences are changed lines at rows 100,
// 200 and 990,000 (1-based), so that a step passes a known number of rows.
const Paar& DreiAenderungen() {
  static std::unique_ptr<Paar> p;
  if (p) return *p;
  p = std::make_unique<Paar>();
  QByteArray a, b;
  for (int i = 1; i <= 1000000; ++i) {
    const QByteArray satz = "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(i % 977) + ".5 F1200\r\n";
    a += satz;
    b += (i == 100 || i == 200 || i == 990000) ? "N" + QByteArray::number(i * 10) + " M8\r\n" : satz;
  }
  Schreibe(*p, a, b);
  return *p;
}

// One walking step (F5 forward, F6 back) in the 1,000,000-row result, from the
// given caret row: near (100 rows to the next difference) and far (989,800
// rows), each way. It should cost the rows passed, not the pane.
void BM_ProgrammFensterSchritt(benchmark::State& state) {
  static TVergleichenH1* w = ProgrammFensterVerglichen(DreiAenderungen().a, DreiAenderungen().b);
  const int von = int(state.range(0)), ziel = int(state.range(1));
  w->RichEdit1Enter(w->RichEdit1);
  for (auto _ : state) {
    state.PauseTiming();
    w->RichEdit1->SetCaretXY({1, von});
    QApplication::processEvents();
    state.ResumeTiming();
    ziel > von ? w->BitBtn3Click() : w->BitBtn9Click();
  }
  if (w->RichEdit1->CaretY() != ziel) state.SkipWithError("Schritt landete nicht auf dem Ziel");
  state.counters["Zeilen"] = std::abs(ziel - von);
}
BENCHMARK(BM_ProgrammFensterSchritt)
    ->Args({101, 200})
    ->Args({201, 990000})
    ->Args({199, 100})
    ->Args({989999, 200})
    ->Unit(benchmark::kMicrosecond);

// Many equal rows against a short program that holds that row three times:
// a script of as many changes as rows. Line ends CR (lf: LF, for GNU diff,
// which reads only LF as a line end).
const Paar& GleicheZeilen(int zeilen, bool lf) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Paar>> paare;
  auto& p = paare[{zeilen, lf}];
  if (p) return *p;
  p = std::make_unique<Paar>();
  const QByteArray e = lf ? "\n" : "\r";
  const QByteArray zeile = "G01 X10 Y10" + e;
  QByteArray kurz;
  for (const char* z : {"%", "O1000", "N10 G90 G54", "G01 X10 Y10", "N20 T1 M6", "N30 S2000 M3", "G01 X10 Y10",
                        "N40 G0 X0 Y0", "N50 G1 Z-5 F200", "N60 X100", "G01 X10 Y10", "N110 M30", "%"})
    kurz += z + e;
  Schreibe(*p, zeile.repeated(zeilen), kurz);
  return *p;
}

// Both compare windows on that pair until every mark stands (range(1): 0 the
// file compare window, 1 the program compare window), one run after GNU
// diff --minimal on the same rows.
void BM_GleicheZeilenGegenKurzesProgramm(benchmark::State& state) {
  static NeinDialoge nein;
  setzeDialoge(&nein);
  const int zeilen = int(state.range(0));
  const Paar& p = GleicheZeilen(zeilen, false);
  const Paar& referenz = GleicheZeilen(zeilen, true);
  for (auto _ : state) {
    if (state.range(1) == 0) {
      auto f = std::make_unique<Fenster>();
      FensterMessung m;
      f->laden(p);
      f->w->VergleichenClick();
      if (f->w->SynMemo2->Lines().Count() != f->w->SynMemo1->Lines().Count() || f->w->SynMemo2->Lines().Count() < zeilen)
        state.SkipWithError("nicht ausgerichtet");
      m.Melden(state, referenz);
      state.PauseTiming();
      f.reset();
      state.ResumeTiming();
    } else {
      auto* w = new TVergleichenH1;
      w->resize(1200, 800);
      w->show();
      FensterMessung m;
      w->OpenDialog1FileName = p.a;
      w->BitBtn8Click(nullptr);
      w->OpenDialog1FileName = p.b;
      w->BitBtn5Click(nullptr);
      w->VergleichenClick();
      if (w->RichEdit3->Lines().Count() != w->RichEdit1->Lines().Count() || w->RichEdit3->Lines().Count() < zeilen)
        state.SkipWithError("nicht ausgerichtet");
      m.Melden(state, referenz);
      state.PauseTiming();
      delete w;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GleicheZeilenGegenKurzesProgramm)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The rows of p loaded into the file compare window (f) or, for programm,
// the program compare window (h); gives the window opened.
QWidget* OeffneVergleich(const Paar& p, bool programm, std::unique_ptr<Fenster>& f, std::unique_ptr<TVergleichenH1>& h) {
  if (!programm) {
    f = std::make_unique<Fenster>();
    f->laden(p);
    return f->w;
  }
  h = std::make_unique<TVergleichenH1>();
  h->resize(1200, 800);
  h->show();
  h->OpenDialog1FileName = p.a;
  h->BitBtn8Click(nullptr);
  h->OpenDialog1FileName = p.b;
  h->BitBtn5Click(nullptr);
  return h.get();
}

// The compare alone of those rows in both windows, without a reference: how
// long the window left an event waiting at most (Latenz.h; Esc is seen no
// later), when the bar first showed and the whole run, wall and processor time.
void BM_GleicheZeilenAntwort(benchmark::State& state) {
  static NeinDialoge nein;
  setzeDialoge(&nein);
  const int zeilen = int(state.range(0));
  const Paar& p = GleicheZeilen(zeilen, false);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Fenster> f;
    std::unique_ptr<TVergleichenH1> h;
    QWidget* w = OeffneVergleich(p, state.range(1) != 0, f, h);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer uhr;
    uhr.start();
    double balkenAb = -1;
    QTimer blick;
    QObject::connect(&blick, &QTimer::timeout, [&] {
      auto* b = w->findChild<QProgressBar*>(QStringLiteral("ProgressBarVergleich"));
      if (balkenAb < 0 && b && b->isVisible()) balkenAb = uhr.nsecsElapsed() / 1e9;
    });
    blick.start(10);
    const double cpu = ProzessCpuSekunden();
    LatenzMesser l;
    l.Start();
    if (f) f->w->VergleichenClick();
    else h->VergleichenClick();
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    state.counters["CPU_s"] = ProzessCpuSekunden() - cpu;
    l.SchrittFertig();
    l.Ausklingen(200);
    state.counters["Latenz_max_ms"] = l.MaxMs();
    state.counters["Balken_ab_s"] = balkenAb;
    const int n1 = f ? f->w->SynMemo1->Lines().Count() : h->RichEdit1->Lines().Count();
    const int n2 = f ? f->w->SynMemo2->Lines().Count() : h->RichEdit3->Lines().Count();
    if (n1 != n2 || n2 < zeilen) state.SkipWithError("nicht ausgerichtet");
    state.PauseTiming();
    f.reset();
    h.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GleicheZeilenAntwort)
    ->ArgsProduct({{1000000, 3000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Esc tapped once while the bar stands at a given percent (0 the search, 55
// the alignment, 70 the marks, 85 the result going into the panes), in both
// windows on the same rows: `stopp_s` from the tap until the compare returned
// stopped, the panes given back their rows (the file compare window's
// question answered at once), `prozent`
// where the bar stood at the tap. Esc goes through the application's key
// events as a user's tap does; one run each.
void BM_GleicheZeilenEscGetippt(benchmark::State& state) {
  // "Ja" to the Esc question, "Nein" to stopping before a compare of files that far apart.
  struct EscJaDialoge final : DialogService {
    int zeige(Nachricht& n) override { return n.text.endsWith(QStringLiteral("Vorgang Abbrechen?")) ? dlg::Ja : dlg::Nein; }
  };
  static EscJaDialoge ja;
  setzeDialoge(&ja);
  TastenVerfolger tasten;
  const int zeilen = int(state.range(0));
  const int abProzent = int(state.range(2));
  const Paar& p = GleicheZeilen(zeilen, false);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Fenster> f;
    std::unique_ptr<TVergleichenH1> h;
    QWidget* w = OeffneVergleich(p, state.range(1) != 0, f, h);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer uhr;
    double getippt = -1;
    int prozent = -1;
    QTimer blick;
    QObject::connect(&blick, &QTimer::timeout, [&] {
      auto* b = w->findChild<QProgressBar*>(QStringLiteral("ProgressBarVergleich"));
      if (getippt >= 0 || !b || !b->isVisible() || b->value() < abProzent) return;
      prozent = b->value();
      getippt = uhr.nsecsElapsed() / 1e9;
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &esc);
      QKeyEvent los(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &los);
    });
    blick.start(5);
    uhr.start();
    if (f) f->w->VergleichenClick();
    else h->VergleichenClick();
    const double ende = uhr.nsecsElapsed() / 1e9;
    blick.stop();
    state.counters["stopp_s"] = getippt < 0 ? -1 : ende - getippt;
    state.counters["prozent"] = prozent;
    const QString info = f ? f->w->PanelVInfo->text() : h->LabelVergl->text();
    if (getippt >= 0 && info != QStringLiteral("Vergleich wurde abgebrochen!") && info != QStringLiteral("Noch kein Vergleich"))
      state.SkipWithError("nicht angehalten");
    state.PauseTiming();
    f.reset();
    h.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GleicheZeilenEscGetippt)
    ->ArgsProduct({{1000000, 3000000}, {0, 1}, {0, 55, 70, 85}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
