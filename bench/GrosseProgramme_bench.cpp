// Large programs through the main window: 100 MB loaded onto the send tab and
// into the editor against reading the file, the end of a 100 MB reception
// until the window answers, and how long the window leaves its events waiting
// during and right after a 20 MB reception; saving the 100 MB program from the
// editor against writing its bytes, Ctrl+End in it and typing at its end. Each step also reports
// its peak memory over what was resident before it.
#include "Hauptfenster.h"
#include "Latenz.h"
#include "Spitzenspeicher.h"

#include "settings/SendEmpfVariablen.h"
#include "editor/SynEdit.h"
#include "transfer/EmpfangsEngine.h"

#include <QElapsedTimer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kMB = 1 << 20;

QByteArray NcProgramm(qsizetype bytes) {
  QByteArray p;
  p.reserve(bytes + 64);
  p += "%\r\n";
  char zeile[96];
  for (int n = 1; p.size() < bytes; ++n) {
    const int l = std::snprintf(zeile, sizeof zeile, "N%d G01 X%.3f Y-%.3f Z%.3f F%d\r\n", n, (n % 9000) * 0.125,
                                (n % 7000) * 0.05, 3.5 - n % 7, 800 + n % 400);
    p.append(zeile, l);
  }
  p.truncate(bytes);
  return p;
}

QTemporaryDir& Ordner() {
  static QTemporaryDir o;
  return o;
}

const QString& Datei100MB() {
  static const QString name = [] {
    const QString n = Ordner().filePath("GROSS.CNC");
    QFile f(n);
    if (f.open(QIODevice::WriteOnly)) f.write(NcProgramm(100 * kMB));
    return n;
  }();
  return name;
}

struct Fenster : Hauptfenster {
  Fenster() : Hauptfenster(Ordner().filePath("Empfang")) {}
};

// Processor and wall seconds of one step.
struct Zeiten {
  double cpu = 0, wand = 0;
};
template <class Schritt> Zeiten Miss(Schritt&& schritt) {
  QElapsedTimer uhr;
  uhr.start();
  const double cpu = spitze::EigeneCpuSekunden();
  schritt();
  return {spitze::EigeneCpuSekunden() - cpu, uhr.nsecsElapsed() / 1e9};
}

// The reference of a load in the same run: the file's bytes read whole.
Zeiten DateiLesen(const QString& datei) {
  return Miss([&] {
    QFile f(datei);
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.readAll().size());
  });
}

void MeldeGegenLesen(benchmark::State& state, const Zeiten& eigen, const Zeiten& lesen) {
  state.counters["s"] = eigen.wand;
  state.counters["cpu_s"] = eigen.cpu;
  state.counters["ref_s"] = lesen.wand;
  state.counters["ref_cpu_s"] = lesen.cpu;
  state.counters["faktor"] = lesen.wand > 0 ? eigen.wand / lesen.wand : 0;
  state.counters["faktor_cpu"] = lesen.cpu > 0 ? eigen.cpu / lesen.cpu : 0;
}

} // namespace

// Reference: the file's bytes read whole.
static void BM_Datei100MBLesen(benchmark::State& state) {
  const QString& datei = Datei100MB();
  for (auto _ : state) {
    spitze::Messung m;
    QFile f(datei);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    m.Melden(state, b.size() / double(kMB));
    benchmark::DoNotOptimize(b.size());
  }
}
BENCHMARK(BM_Datei100MBLesen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SendeSeite100MBLaden(benchmark::State& state) {
  const QString& datei = Datei100MB();
  Fenster f;
  for (auto _ : state) {
    state.PauseTiming();
    const Zeiten lesen = DateiLesen(datei);
    state.ResumeTiming();
    spitze::Messung m;
    const Zeiten eigen = Miss([&] { f.w->DatenLadenZumSenden(datei); });
    m.Melden(state, 100);
    MeldeGegenLesen(state, eigen, lesen);
    state.PauseTiming();
    if (f.w->SendDaten().size() != 100 * kMB) state.SkipWithError("nicht geladen");
    f.w->SendDaten().clear();
    f.w->SynMemoS->clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SendeSeite100MBLaden)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Editor100MBLaden(benchmark::State& state) {
  const QString& datei = Datei100MB();
  Fenster f;
  QObject* knopf = f.w->findChild<QObject*>(QStringLiteral("BitBtn20"));
  for (auto _ : state) {
    state.PauseTiming();
    f.w->OpenDialog1FileName = datei;
    const Zeiten lesen = DateiLesen(datei);
    state.ResumeTiming();
    spitze::Messung m;
    const Zeiten eigen = Miss([&] { f.w->EditorLaden(knopf); });
    m.Melden(state, 100);
    MeldeGegenLesen(state, eigen, lesen);
    state.PauseTiming();
    state.counters["Zeilen"] = f.w->SynMemoB->Lines().Count();
    if (f.w->SynMemoB->Lines().Count() < 1000) state.SkipWithError("nicht geladen");
    f.w->SynMemoB->SetText(QString());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Editor100MBLaden)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {
// The main window shown with the 100 MB program in its edit tab, coloured.
struct GeladenerEditor : Fenster {
  GeladenerEditor() {
    w->resize(1100, 800);
    w->show();
    w->PageControl1->setCurrentWidget(w->TabSheet6);
    w->CheckBox7->setChecked(true);
    w->OpenDialog1FileName = Datei100MB();
    w->EditorLaden(w->findChild<QObject*>(QStringLiteral("BitBtn20")));
    QCoreApplication::processEvents();
  }
};

// A key pressed in the editor and the editor drawn after it.
void TasteUndZeichnen(TSynEdit* e, int taste, Qt::KeyboardModifiers mit) {
  QKeyEvent druck(QEvent::KeyPress, taste, mit);
  QCoreApplication::sendEvent(e, &druck);
  e->grab();
}
} // namespace

// Saving the 100 MB program with the edit tab's save button (name check,
// backup copy, writing), against writing the file's bytes in the same run.
static void BM_Editor100MBSichern(benchmark::State& state) {
  GeladenerEditor f;
  for (auto _ : state) {
    state.PauseTiming();
    Zeiten schreiben;
    {
      QFile quelle(Datei100MB());
      quelle.open(QIODevice::ReadOnly);
      const QByteArray bytes = quelle.readAll();
      schreiben = Miss([&] {
        QSaveFile ziel(Ordner().filePath("REFERENZ.CNC"));
        ziel.open(QIODevice::WriteOnly);
        ziel.write(bytes);
        ziel.commit();
      });
    }
    state.ResumeTiming();
    spitze::Messung m;
    const Zeiten eigen = Miss([&] { f.w->BitBtn6Click(f.w->BitBtn6); });
    m.Melden(state, 100);
    MeldeGegenLesen(state, eigen, schreiben);
    state.PauseTiming();
    if (QFileInfo(Datei100MB()).size() != 100 * kMB) state.SkipWithError("nicht gesichert");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Editor100MBSichern)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl+End and back with Ctrl+Home in the coloured 100 MB program, each until
// the editor is drawn; and the longest wait of a posted event meanwhile.
static void BM_Editor100MBStrgEnde(benchmark::State& state) {
  GeladenerEditor f;
  TSynEdit* e = f.w->SynMemoB;
  e->setFocus();
  for (auto _ : state) {
    LatenzMesser l;
    l.Start();
    const Zeiten ende = Miss([&] { TasteUndZeichnen(e, Qt::Key_End, Qt::ControlModifier); });
    const Zeiten anfang = Miss([&] { TasteUndZeichnen(e, Qt::Key_Home, Qt::ControlModifier); });
    l.SchrittFertig();
    l.Ausklingen(300);
    state.counters["ende_s"] = ende.wand;
    state.counters["ende_cpu_s"] = ende.cpu;
    state.counters["anfang_s"] = anfang.wand;
    state.counters["Latenz_max_ms"] = l.MaxMs();
    if (e->CaretY() != 1) state.SkipWithError("nicht zurueck am Anfang");
  }
}
BENCHMARK(BM_Editor100MBStrgEnde)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing at the end of the coloured 100 MB program: ten characters typed and
// ten taken back with Backspace, each key until its events ran and the editor
// is drawn; the slowest key and the longest wait of a posted event meanwhile.
static void BM_Editor100MBTippen(benchmark::State& state) {
  GeladenerEditor f;
  TSynEdit* e = f.w->SynMemoB;
  e->setFocus();
  TasteUndZeichnen(e, Qt::Key_End, Qt::ControlModifier);
  const long laenge = e->SendScintilla(TSynEdit::SCI_GETLENGTH);
  for (auto _ : state) {
    LatenzMesser l;
    l.Start();
    double summe = 0, langsamste = 0, cpu = 0;
    auto taste = [&](int t, const QString& text) {
      const Zeiten z = Miss([&] {
        QKeyEvent druck(QEvent::KeyPress, t, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &druck);
        QCoreApplication::processEvents();
        e->grab();
      });
      summe += z.wand;
      cpu += z.cpu;
      langsamste = std::max(langsamste, z.wand);
    };
    for (int i = 0; i < 10; ++i) taste(Qt::Key_A + i, QString(QChar(u'A' + i)));
    for (int i = 0; i < 10; ++i) taste(Qt::Key_Backspace, QString());
    l.SchrittFertig();
    l.Ausklingen(300);
    state.counters["Taste_ms"] = summe / 20 * 1e3;
    state.counters["Taste_cpu_ms"] = cpu / 20 * 1e3;
    state.counters["Taste_max_ms"] = langsamste * 1e3;
    state.counters["Latenz_max_ms"] = l.MaxMs();
    if (e->SendScintilla(TSynEdit::SCI_GETLENGTH) != laenge || !e->Modified()) state.SkipWithError("nicht getippt");
  }
}
BENCHMARK(BM_Editor100MBTippen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {
// Feeds the program as a simulated reception; it ends only by silence.
void Empfangen(TSendEmpf1& w, const QString& daten) {
  EmpfAbschlussZ.clear();
  w.EmpfangSimulieren(daten);
}
} // namespace

// The end of a 100 MB reception (filter, saving, the control window) and the
// window's first answer after it: the longest wait of a posted event, the
// largest gap between the ticks of a 5 ms timer of the window, and the peak
// memory over the reception's own text (`Spitze_je_Daten`) and over the window
// before the reception (`Spitze_ganz_je_Daten`, the text included).
static void BM_Empfangsende100MB(benchmark::State& state) {
  // With a name the markers of a new machine find, so that the program is saved.
  const QByteArray kopf = "%_N_GROSS_MPF\r\n";
  const QString daten = QString::fromLatin1(kopf + NcProgramm(100 * kMB - kopf.size()));
  for (auto _ : state) {
    state.PauseTiming();
    Fenster f;
    const spitze::Messung ganz;
    Empfangen(*f.w, daten);
    const double empfangSpitze = ganz.ZuwachsMB();
    state.ResumeTiming();
    spitze::Messung m;
    LatenzMesser l;
    TaktMesser takt;
    l.Start();
    takt.Start();
    const Zeiten z = Miss([&] { f.w->Timer1Timer(); });
    l.SchrittFertig();
    l.Ausklingen(300);
    takt.Stop();
    m.Melden(state, 100);
    state.counters["Spitze_ganz_je_Daten"] = std::max(empfangSpitze, ganz.ZuwachsMB()) / 100;
    state.counters["s"] = z.wand;
    state.counters["cpu_s"] = z.cpu;
    state.counters["Latenz_max_ms"] = l.MaxMs();
    state.counters["Latenz_danach_ms"] = l.MaxNachMs();
    state.counters["Takt_luecke_ms"] = takt.MaxLueckeMs();
    state.PauseTiming();
    if (f.w->Empfang->EmpfDatenAktiv) state.SkipWithError("Empfang nicht beendet");
    if (QFileInfo(f.w->EmpfangenerDateiName).size() != daten.size())
      state.SkipWithError(QString("nicht gesichert: " + f.w->EditE3->text()).toStdString().c_str());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Empfangsende100MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest wait of a posted event while 20 MB arrive and while and right
// after the reception ends.
static void BM_Empfang20MBLatenz(benchmark::State& state) {
  const QString daten = QString::fromLatin1(NcProgramm(20 * kMB));
  for (auto _ : state) {
    Fenster f;
    LatenzMesser l;
    l.Start();
    Empfangen(*f.w, daten);
    f.w->Timer1Timer();
    l.SchrittFertig();
    l.Ausklingen(300);
    state.counters["Latenz_max_ms"] = l.MaxMs();
    state.counters["Latenz_danach_ms"] = l.MaxNachMs();
  }
}
BENCHMARK(BM_Empfang20MBLatenz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
