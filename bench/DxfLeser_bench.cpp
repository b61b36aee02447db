// Loading a large DXF drawing: a file of about 100 MB (MILLORA_BENCH_DXF_MB)
// is written into a private temporary folder at start, then read by the
// reader and, for comparison, once by ezdxf (skipped with MILLORA_BENCH_OHNE_EZDXF=1).
#include "drawing/DxfCanvas.h"
#include "platform/GrossSpeicher.h"

#include "Spitzenspeicher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Generates one drawing, loads it with the program's canvas and then has a Python process read the
// same file. main writes the file and sets its path and size before the benchmarks run, and both
// benchmarks take them from these globals. LadeDxf leaves its mean times in globals too, so it has
// to run before LadeDxfMitEzdxf, which the order of registration gives. If LadeDxf is filtered
// out, the means stay 0 and the factor counters are left out.
QTemporaryDir* g_ordner = nullptr;
QString g_datei;
qint64 g_groesse = 0;
// Our load in this run (mean wall and processor seconds), for the factor against ezdxf.
double g_eigeneSekunden = 0, g_eigeneCpuSekunden = 0;

// Groups as AutoCAD writes them (handles, subclass markers, right-aligned codes).
void SchreibeZeichnung(const QString& pfad, qint64 zielBytes) {
  QFile f(pfad);
  if (!f.open(QIODevice::WriteOnly)) qFatal("kann %s nicht schreiben", qPrintable(pfad));
  QByteArray s;
  s.reserve(1 << 20);
  // Appends one group, the code padded to three characters on one line and the value on the next:
  // g(0, "LINE") gives "  0", CR LF, "LINE", CR LF.
  auto g = [&](int code, const QByteArray& wert) {
    s += QByteArray::number(code).rightJustified(3, ' ');
    s += "\r\n";
    s += wert;
    s += "\r\n";
  };
  auto zahl = [](double w) { return QByteArray::number(w, 'f', 6); };
  g(0, "SECTION"); g(2, "HEADER"); g(9, "$ACADVER"); g(1, "AC1015"); g(0, "ENDSEC");
  g(0, "SECTION"); g(2, "TABLES"); g(0, "TABLE"); g(2, "LAYER");
  for (const char* l : {"0", "KONTUR", "BOHRUNG", "TEXT"}) { g(0, "LAYER"); g(2, l); g(70, "0"); g(62, "7"); g(6, "CONTINUOUS"); }
  g(0, "ENDTAB"); g(0, "ENDSEC");
  // The block is defined ahead of the entities, whose INSERTs refer to it by the name SCHRAUBE.
  g(0, "SECTION"); g(2, "BLOCKS"); g(0, "BLOCK"); g(8, "0"); g(2, "SCHRAUBE"); g(70, "0");
  g(10, "0.0"); g(20, "0.0"); g(30, "0.0"); g(0, "CIRCLE"); g(8, "0"); g(10, "0.0"); g(20, "0.0"); g(40, "3.0");
  g(0, "LINE"); g(8, "0"); g(10, "-4.0"); g(20, "0.0"); g(11, "4.0"); g(21, "0.0"); g(0, "ENDBLK"); g(0, "ENDSEC");
  g(0, "SECTION"); g(2, "ENTITIES");
  f.write(s);
  s.clear();
  // Counts entity bytes already flushed, without the header or what still waits in s. The loop
  // therefore ends only after a flush, and the file comes out somewhat larger than zielBytes.
  qint64 geschrieben = 0;
  for (int i = 0; geschrieben < zielBytes; ++i) {
    // Lays the entities on a grid 1000 columns wide with a spacing of 10: i = 2503 gives x = 5030,
    // y = 20.
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    const QByteArray handle = QByteArray::number(0x100 + i, 16).toUpper();
    // Of eight entities in a row three are lines. Case 6 comes up eight times in 64 entities, once
    // as TEXT and seven times as INSERT.
    switch (i % 8) {
    case 0: case 1: case 2:
      g(0, "LINE"); g(5, handle); g(100, "AcDbEntity"); g(8, "KONTUR"); g(100, "AcDbLine");
      g(10, zahl(x)); g(20, zahl(y)); g(30, "0.0"); g(11, zahl(x + 7.5)); g(21, zahl(y + 3.25)); g(31, "0.0");
      break;
    case 3:
      g(0, "ARC"); g(5, handle); g(100, "AcDbEntity"); g(8, "KONTUR"); g(100, "AcDbCircle");
      g(10, zahl(x)); g(20, zahl(y)); g(30, "0.0"); g(40, "4.5"); g(100, "AcDbArc"); g(50, "15.0"); g(51, "210.0");
      break;
    case 4:
      g(0, "CIRCLE"); g(5, handle); g(100, "AcDbEntity"); g(8, "BOHRUNG"); g(62, "1"); g(100, "AcDbCircle");
      g(10, zahl(x + 2)); g(20, zahl(y + 2)); g(30, "0.0"); g(40, "1.25");
      break;
    case 5:
      g(0, "LWPOLYLINE"); g(5, handle); g(100, "AcDbEntity"); g(8, "KONTUR"); g(100, "AcDbPolyline");
      g(90, "6"); g(70, "1"); g(43, "0.0");
      for (int k = 0; k < 6; ++k) {
        g(10, zahl(x + k * 1.5)); g(20, zahl(y + (k % 2) * 1.5));
        // Only vertices 1 and 4 carry group 42, so the reader meets vertices with and without it
        // in one polyline.
        if (k % 3 == 1) g(42, "0.4142");
      }
      break;
    case 6:
      if (i % 64 == 6) {
        g(0, "TEXT"); g(5, handle); g(100, "AcDbEntity"); g(8, "TEXT"); g(100, "AcDbText");
        g(10, zahl(x)); g(20, zahl(y)); g(30, "0.0"); g(40, "2.5"); g(1, "Bohrung %%c8 H7 Nr. " + QByteArray::number(i));
        g(100, "AcDbText");
      } else {
        g(0, "INSERT"); g(5, handle); g(100, "AcDbEntity"); g(8, "0"); g(100, "AcDbBlockReference"); g(2, "SCHRAUBE");
        g(10, zahl(x)); g(20, zahl(y)); g(30, "0.0"); g(50, "30.0");
      }
      break;
    default:
      g(0, "POINT"); g(5, handle); g(100, "AcDbEntity"); g(8, "0"); g(100, "AcDbPoint");
      g(10, zahl(x)); g(20, zahl(y)); g(30, "0.0");
      break;
    }
    // Flushing shortly before 1 MiB writes the drawing in pieces, so it is never held whole in
    // memory.
    if (s.size() > (1 << 20) - 4096) {
      f.write(s);
      geschrieben += s.size();
      s.clear();
    }
  }
  g(0, "ENDSEC");
  g(0, "EOF");
  f.write(s);
}

void LadeDxf(benchmark::State& state) {
  qint64 primitive = 0;
  double sekunden = 0, cpu = 0;
  for (auto _ : state) {
    spitze::Messung m;
    QElapsedTimer uhr;
    uhr.start();
    const double cpu0 = spitze::EigeneCpuSekunden();
    {
      TDxfCanvas c;
      const TDxfLadeErgebnis r = c.LoadFromFile(g_datei);
      if (!r.Ok) state.SkipWithError(qPrintable(r.Meldung));
      primitive = qint64(c.FDrawList.size());
      // Both clocks are read while the canvas still exists, so its destruction is not in s or
      // cpu_s, though it does fall into the time the benchmark library takes.
      sekunden += uhr.nsecsElapsed() / 1e9;
      cpu += spitze::EigeneCpuSekunden() - cpu0;
      m.Melden(state, g_groesse / 1048576.0);
    }
  }
  g_eigeneSekunden = sekunden / double(state.iterations());
  g_eigeneCpuSekunden = cpu / double(state.iterations());
  state.counters["s"] = g_eigeneSekunden;
  state.counters["cpu_s"] = g_eigeneCpuSekunden;
  // The fixed size of the struct; heap memory owned by its members would not show here.
  state.counters["Bytes_je_Primitiv"] = double(sizeof(TIntDxfEntity));
  state.SetBytesProcessed(state.iterations() * g_groesse);
  // Decimal megabytes, unlike the units of 1048576 bytes given to Melden: 100 000 000 bytes are
  // 100 here and about 95.4 there.
  state.counters["MB"] = double(g_groesse) / 1e6;
  state.counters["Primitive"] = double(primitive);
}
BENCHMARK(LadeDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file read by ezdxf, timed around its readfile only (wall and
// processor time inside the interpreter); after LadeDxf it gives the factors.
void LadeDxfMitEzdxf(benchmark::State& state) {
  // Only the value 1 skips the comparison; unset, 0 or 2 all let it run.
  if (qEnvironmentVariableIntValue("MILLORA_BENCH_OHNE_EZDXF") == 1) {
    state.SkipWithError("MILLORA_BENCH_OHNE_EZDXF=1");
    return;
  }
  // ezdxf is imported before the clocks start, so only readfile counts. With -c the first extra
  // argument, the drawing's path, is sys.argv[1].
  const QString skript = QStringLiteral(
    "import sys, time, ezdxf\n"
    "t = time.perf_counter(); c = time.process_time(); ezdxf.readfile(sys.argv[1])\n"
    "print(time.perf_counter() - t, time.process_time() - c)\n");
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), skript, g_datei});
    // -1 waits without a limit, as the default of 30 seconds could cut off a large file. A missing
    // interpreter or a failed import ends the benchmark with an error here.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
      state.SkipWithError("ezdxf lief nicht");
      return;
    }
    const QList<QByteArray> t = p.readAllStandardOutput().trimmed().split(' ');
    const double wand = t.value(0).toDouble(), cpu = t.value(1).toDouble();
    state.SetIterationTime(wand);
    state.counters["ref_s"] = wand;
    state.counters["ref_cpu_s"] = cpu;
    // Above 1 means our load was faster: 12 s against 0.4 s gives 30.
    if (g_eigeneSekunden > 0) state.counters["faktor"] = wand / g_eigeneSekunden;
    if (g_eigeneCpuSekunden > 0) state.counters["faktor_cpu"] = cpu / g_eigeneCpuSekunden;
  }
  state.counters["Spitze_MB"] = spitze::KinderSpitzeMB();
  state.counters["Prozess_CPU_ms"] = spitze::KinderCpuSekunden() * 1000;
  state.counters["Spitze_je_Daten"] = spitze::KinderSpitzeMB() / (g_groesse / 1048576.0);
  state.SetBytesProcessed(state.iterations() * g_groesse);
}
BENCHMARK(LadeDxfMitEzdxf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  grossspeicher::MallocInGrossenSeiten(argv); // as the program does
  // Has to come before the application object, which picks its platform plugin when constructed. A
  // platform set from outside is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv); // text widths come from the font database
  benchmark::Initialize(&argc, argv);
  // Lives until main returns and then removes the drawing, so the file is there for the whole
  // benchmark run.
  QTemporaryDir ordner;
  g_ordner = &ordner;
  g_datei = ordner.filePath(QStringLiteral("gross.dxf"));
  // A value that is set but not a number reads as 0, and the drawing then has no entities.
  const int mb = qEnvironmentVariableIsSet("MILLORA_BENCH_DXF_MB") ? qEnvironmentVariableIntValue("MILLORA_BENCH_DXF_MB") : 100;
  QElapsedTimer uhr;
  uhr.start();
  // Widened before multiplying, as 3000 MB would already overflow an int.
  SchreibeZeichnung(g_datei, qint64(mb) * 1000 * 1000);
  g_groesse = QFileInfo(g_datei).size();
  std::fprintf(stderr, "DXF-Datei %.1f MB in %lld ms erzeugt\n", g_groesse / 1e6, uhr.elapsed());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
