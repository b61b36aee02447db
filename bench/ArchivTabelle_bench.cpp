// An archive of 100,000 entries in 1,000 folders listed into the document
// manager's archive table as the user opens it (tree view, columns fitted),
// as a zip and as a tar of the same, against "7z l" on the same files; then
// sorted by its date column; and the selection commands on that table, with
// the processor share of the idle window after each.
#include "Warten.h"
#include "common/Doku_VAR.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleZ.h"
#include "docmanager/HexAnsicht.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>

namespace {

struct Fixture {
  QTemporaryDir dir;
  QString archiv, tar;
  // The fixture ends after the application object, when widgets can no longer
  // be deleted: the window and the data module (which holds dialogs) are left
  // to the process's end; the folder is still removed.
  TSynEditDataModule1* modul = new TSynEditDataModule1;
  TMemIniFile ini{dir.filePath(QStringLiteral("Ardovin.INI"))};
  TDokuSuchen* fenster = nullptr;
  Fixture() {
    archiv = dir.filePath(QStringLiteral("gross.zip"));
    tar = dir.filePath(QStringLiteral("gross.tar"));
    QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import io, sys, tarfile, time, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)
t = tarfile.open(sys.argv[2], 'w', format=tarfile.GNU_FORMAT)
for i in range(100000):
    if i % 100 == 0:
        z.writestr('ordner%d/' % (i // 100), '')
        o = tarfile.TarInfo('ordner%d' % (i // 100))
        o.type = tarfile.DIRTYPE
        t.addfile(o)
    zeit = (2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0)
    z.writestr(zipfile.ZipInfo('ordner%d/O%05d.nc' % (i // 100, i), zeit), 'M30\n')
    d = tarfile.TarInfo('ordner%d/O%05d.nc' % (i // 100, i))
    d.size, d.mtime = 4, time.mktime(zeit + (0, 0, -1))
    t.addfile(d, io.BytesIO(b'M30\n'))
z.close()
t.close())"), archiv, tar});
    SynEditDataModule1 = modul;
    UserIni = &ini;
    DokuHaken haken;
    haken.DokuPfad = dir.filePath(QStringLiteral("Dokumente"));
    fenster = new TDokuSuchen(haken);
    fenster->show();
    fenster->TabelleZ->setVisible(true);
    // The table's own costs with every entry, beyond the preview's bound.
    fenster->VorschauEintraege = -1;
  }
};

Fixture& Daten() {
  static Fixture f;
  return f;
}

void InDieTabelle(benchmark::State& state, const QString& archiv) {
  Fixture& f = Daten();
  for (auto _ : state) {
    f.fenster->LeseArchivInTabelleZ(archiv);
    benchmark::DoNotOptimize(f.fenster->TabelleZModell->Baum().knoten.size());
  }
  state.counters["Knoten"] = double(f.fenster->TabelleZModell->Baum().knoten.size());
}

// The reference: the 7z program listing the same file (process start included).
void SiebenZipListe(benchmark::State& state, const QString& archiv) {
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("7z"), {QStringLiteral("l"), archiv});
    p.waitForFinished(-1);
    benchmark::DoNotOptimize(p.readAllStandardOutput().size());
  }
}

void BM_ArchivInDieTabelle(benchmark::State& state) { InDieTabelle(state, Daten().archiv); }
BENCHMARK(BM_ArchivInDieTabelle)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_SiebenZipListe(benchmark::State& state) { SiebenZipListe(state, Daten().archiv); }
BENCHMARK(BM_SiebenZipListe)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_TarInDieTabelle(benchmark::State& state) { InDieTabelle(state, Daten().tar); }
BENCHMARK(BM_TarInDieTabelle)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_SiebenZipListeTar(benchmark::State& state) { SiebenZipListe(state, Daten().tar); }
BENCHMARK(BM_SiebenZipListeTar)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NachDatumSortieren(benchmark::State& state) {
  Fixture& f = Daten();
  if (f.fenster->TabelleZModell->Baum().knoten.isEmpty()) f.fenster->LeseArchivInTabelleZ(f.archiv);
  for (auto _ : state) {
    f.fenster->TabelleZModell->Sortiere(3, 1, 0);
    f.fenster->TabelleZModell->Sortiere(3, 2, 0);
  }
}
BENCHMARK(BM_NachDatumSortieren)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {

double ProzessSekunden() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Holds Shift down for "Alle anwählen" by type.
struct UmschaltGehalten final : TastenStatus {
  UmschaltGehalten() { setzeTastenStatus(this); }
  ~UmschaltGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Umschalt; }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }
};

// The selection commands on the table of 100,000 entries (argument 0 the zip,
// 1 the tar) as the window runs them with the table focused, each until its
// repaint is done (`<Befehl>_s`), then the window left idle for a second with
// its 50 ms action update: the processor share of the process
// (`<Befehl>_leerlauf_prozent`).
void BM_AuswahlBefehle(benchmark::State& state) {
  Fixture& f = Daten();
  f.fenster->LeseArchivInTabelleZ(state.range(0) ? f.tar : f.archiv);
  TDokuSuchen& w = *f.fenster;
  QApplication::setActiveWindow(&w);
  w.TabelleZ->setFocus();
  warteBis(5000, [&] { return QApplication::focusWidget() == w.TabelleZ; });
  const ZBaum& b = w.TabelleZModell->Baum();
  auto eineDatei = [&] {
    w.TabelleZ->selectionModel()->setCurrentIndex(w.TabelleZModell->IndexVon(b.knoten[b.wurzeln[0]].kinder[0]),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  const std::pair<const char*, std::function<void()>> schritte[] = {
      {"AlleAnwaehlen", [&] { w.AlleAnW1Execute(); }},
      {"KopfKlickAlleMarkiert", [&] { w.TabelleZHeaderClick(0, Qt::LeftButton, Qt::NoModifier); }},
      {"Umkehren", [&] { w.Markierungumkehren1Click(); }},
      {"UmkehrenZurueck", [&] { w.Markierungumkehren1Click(); }},
      {"AlleAbwaehlen", [&] { w.AlleAbW1Execute(); }},
      {"UmschaltAlleAnwaehlen",
       [&] {
         eineDatei();
         UmschaltGehalten u;
         w.AlleAnW1Execute();
       }},
      {"KopfKlickNachTyp", [&] { w.TabelleZHeaderClick(3, Qt::LeftButton, Qt::NoModifier); }},
      {"UmkehrenNachTyp", [&] { w.Markierungumkehren1Click(); }},
      {"AlleAbwaehlenNachTyp", [&] { w.AlleAbW1Execute(); }},
      {"StrgA",
       [&] {
         QKeyEvent druck(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
         QApplication::sendEvent(w.TabelleZ, &druck);
         QKeyEvent los(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
         QApplication::sendEvent(w.TabelleZ, &los);
       }},
  };
  for (auto _ : state) {
    for (const auto& [name, befehl] : schritte) {
      QElapsedTimer uhr;
      uhr.start();
      befehl();
      QApplication::processEvents();
      state.counters[std::string(name) + "_s"] = double(uhr.nsecsElapsed()) / 1e9;
      const double cpu = ProzessSekunden();
      uhr.restart();
      warteBis(1000, [] { return false; }, 100);
      state.counters[std::string(name) + "_leerlauf_prozent"] =
          100.0 * (ProzessSekunden() - cpu) / (double(uhr.nsecsElapsed()) / 1e9);
    }
  }
  state.counters["markiert"] = double(w.TabelleZMarkiert().size());
  state.counters["Knoten"] = double(b.knoten.size());
}
BENCHMARK(BM_AuswahlBefehle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// The hex view of a file of the argument's megabytes, shown: "Alle anwählen",
// "Markierung umkehren" twice, "Alle anwählen" again, each until the view and
// its titles are drawn (`<Befehl>_s`), then the window widened by 8 pixels
// with every row selected (`Breiter_s`).
void BM_HexAuswahl(benchmark::State& state) {
  const qint64 groesse = state.range(0) << 20;
  THexAnsicht ansicht;
  ansicht.resize(800, 600);
  ansicht.show();
  ansicht.Puffer.SetzeBytes(QByteArray(groesse, 'x'));
  ansicht.SetzeTabelleHAnzahlZeilen();
  ansicht.FokussiereZelle(0, 0);
  QApplication::processEvents();
  auto gezeichnet = [&] {
    ansicht.viewport()->repaint();
    ansicht.horizontalHeader()->viewport()->repaint();
  };
  const std::pair<const char*, std::function<void()>> schritte[] = {
      {"AlleAnwaehlen", [&] { ansicht.AlleAnwaehlen(); }},
      {"Umkehren", [&] { ansicht.MarkierungUmkehren(); }},
      {"UmkehrenZurueck", [&] { ansicht.MarkierungUmkehren(); }},
      {"AlleAnwaehlenNochmals", [&] { ansicht.AlleAnwaehlen(); }},
      {"Breiter", [&] { ansicht.resize(ansicht.width() + 8, ansicht.height()); }},
  };
  for (auto _ : state) {
    for (const auto& [name, befehl] : schritte) {
      QElapsedTimer uhr;
      uhr.start();
      befehl();
      QApplication::processEvents();
      gezeichnet();
      state.counters[std::string(name) + "_s"] = double(uhr.nsecsElapsed()) / 1e9;
    }
  }
  state.counters["markiert"] = ansicht.AnzahlMarkiert();
}
BENCHMARK(BM_HexAuswahl)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

#include "FensterSchritt.h"
#include "Latenz.h"
#include "Spitzenspeicher.h"

namespace {

// The preview of a large archive as the automatic preview lists it (the
// window's bound on the entries kept): a zip of 1,000,000 empty entries with
// random names in 1,000 folders, or the archive MILLORA_BENCH_ARCHIV names (a
// 7z made with "7z a" from a folder of a million files). `s` the listing until
// the table stands, `Latenz_max_ms` the longest a posted event waited,
// `Spitze_MB` the peak resident growth, `Eintraege` the entries kept.
void BM_VorschauGrossesArchiv(benchmark::State& state) {
  Fixture& f = Daten();
  QString archiv = qEnvironmentVariable("MILLORA_BENCH_ARCHIV");
  if (archiv.isEmpty()) {
    archiv = f.dir.filePath(QStringLiteral("million.zip"));
    if (!QFileInfo::exists(archiv))
      QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import random, sys, zipfile
random.seed(11)
endung = ['.nc', '.txt', '.dxf', '.mpf', '.pdf']
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)
for i in range(1000000):
    z.writestr('o%d/P%08d_%d%s' % (i % 1000, random.randrange(10**8), i, endung[i % 5]), b'')
z.close())"), archiv});
  }
  TDokuSuchen& w = *f.fenster;
  const qsizetype grenze = w.VorschauEintraege;
  w.VorschauEintraege = 50000;
  for (auto _ : state) {
    FensterSchritt schritt;
    w.LeseArchivInTabelleZ(archiv);
    schritt.Melden(state);
  }
  state.counters["Eintraege"] = double(w.TabelleZS.size());
  w.VorschauEintraege = grenze;
}
BENCHMARK(BM_VorschauGrossesArchiv)->Unit(benchmark::kMillisecond)->Iterations(2);

// A file of random bytes of the argument's megabytes loaded into the shown hex
// view: `s` until it is in, `Latenz_max_ms` the longest a posted event waited
// meanwhile, `Spitze_MB` the peak resident growth (the file's size is the aim).
void BM_HexLaden(benchmark::State& state) {
  Fixture& f = Daten();
  const qint64 groesse = state.range(0) << 20;
  const QString datei = f.dir.filePath(QStringLiteral("hex%1.bin").arg(state.range(0)));
  if (QFileInfo(datei).size() != groesse) {
    QFile aus(datei);
    aus.open(QIODevice::WriteOnly);
    QByteArray stueck(4 << 20, Qt::Uninitialized);
    QRandomGenerator zufall(5);
    for (qint64 n = 0; n < groesse; n += stueck.size()) {
      zufall.fillRange(reinterpret_cast<quint32*>(stueck.data()), stueck.size() / 4);
      aus.write(stueck.constData(), qMin<qint64>(stueck.size(), groesse - n));
    }
  }
  for (auto _ : state) {
    THexAnsicht ansicht;
    ansicht.resize(800, 600);
    ansicht.show();
    QApplication::processEvents();
    FensterSchritt schritt;
    if (!ansicht.LadeDatei(datei)) state.SkipWithError("not loaded");
    schritt.Melden(state);
  }
  state.counters["Datei_MB"] = double(groesse >> 20);
}
BENCHMARK(BM_HexLaden)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
