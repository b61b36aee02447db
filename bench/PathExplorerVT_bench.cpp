// A burst of 10,000 change notifications on a folder tree holding 10,000 folders
// below 100 expanded ones: the burst is de-duplicated and nodes are found by hash,
// so each folder is read once.
#include "common/ShellNotify.h"
#include "shell/PathExplorerVT.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_NotificationBurst(benchmark::State& state) {
  QTemporaryDir wurzel;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) QDir().mkpath(wurzel.filePath(QString("o%1/u%2").arg(i).arg(j)));
  TPathExplorerVT baum;
  baum.ShowTree();
  baum.SetPathFromName(false, wurzel.path());
  TVirtualNode* oben = baum.FocusedNode();
  baum.SetExpanded(oben, true);
  (void)baum.WaitReadShellItemListThread();
  for (TVirtualNode* k = baum.GetFirstChild(oben); k; k = baum.GetNextSibling(k)) {
    baum.SetExpanded(k, true);
    (void)baum.WaitReadShellItemListThread();
  }
  const int vorher = baum.TotalCount();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) baum.ShellNotify1Notify(neMkDir, wurzel.filePath(QString("o%1/u%2").arg(i).arg(j)), {});
    baum.ShellNotifyTimmerTimer();
    (void)baum.WaitReadShellItemListThread();
  }
  state.counters["Knoten"] = vorher;
  state.counters["Lesungen"] = baum.AnzahlLesungen();
  baum.MemoryFree();
}
BENCHMARK(BM_NotificationBurst)->Unit(benchmark::kMillisecond)->Iterations(3);

#include "common/FlagAuswahl.h"
#include "common/ZeilenAuswahl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace {

struct NameDaten : TNodeDaten {
  explicit NameDaten(int n) : nummer(n) {}
  int nummer;
};

// A list of the first argument's rows (a folder list's shape: every node at the
// top, eight columns), shown: every third row selected in one step, one more
// paint, sorted down and up by the tree with that selection, every row selected
// and the selection inverted, each until the list is drawn (`<Schritt>_s`). The
// second argument 1 keeps the selection as flags (as the folder list does), 0
// leaves it to Qt's selection model.
void BM_ListeAuswahlUndSortieren(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool flags = state.range(1) != 0;
  TVirtualStringTree liste;
  if (flags) liste.SetzeFlagAuswahl();
  liste.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < 8; ++i) liste.AddColumn(QStringLiteral("Spalte %1").arg(i), 90);
  liste.setHeaderHidden(false);
  liste.OnGetText = [](TVirtualStringTree*, TVirtualNode* k, int spalte, TTextArt, QString& text) {
    text = QStringLiteral("O%1.nc").arg(TVirtualStringTree::GetNodeData<NameDaten>(k)->nummer + spalte);
  };
  liste.OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int) {
    return TVirtualStringTree::GetNodeData<NameDaten>(a)->nummer - TVirtualStringTree::GetNodeData<NameDaten>(b)->nummer;
  };
  liste.AddChildren(nullptr, n, [](int i) { return std::make_unique<NameDaten>(i); });
  liste.resize(900, 700);
  liste.show();
  QApplication::processEvents();
  const auto setze = [&](const std::vector<char>& f) {
    if (flags) {
      liste.FlagAuswahl()->SetzeFlags(f);
      return;
    }
    QItemSelection s;
    for (int i = 0; i < n;) {
      if (!f[size_t(i)]) {
        ++i;
        continue;
      }
      int bis = i;
      while (bis + 1 < n && f[size_t(bis) + 1]) ++bis;
      s.append(QItemSelectionRange(liste.model()->index(i, 0), liste.model()->index(bis, 7)));
      i = bis + 1;
    }
    ErsetzeAuswahl(liste.selectionModel(), s);
  };
  std::vector<char> jedeDritte(size_t(n), 0);
  for (int i = 0; i < n; i += 3) jedeDritte[size_t(i)] = 1;
  const std::pair<const char*, std::function<void()>> schritte[] = {
      {"JedeDritteMarkieren", [&] { setze(jedeDritte); }},
      {"Zeichnen", [] {}},
      {"AbsteigendSortieren", [&] { liste.Sort(nullptr, 0, Qt::DescendingOrder); }},
      {"AufsteigendSortieren", [&] { liste.Sort(nullptr, 0, Qt::AscendingOrder); }},
      {"Umkehren",
       [&] {
         std::vector<char> f(static_cast<size_t>(n));
         for (TVirtualNode* k = liste.GetFirst(); k; k = liste.GetNextSibling(k)) f[size_t(k->Index)] = !liste.Selected(k);
         setze(f);
       }},
      {"AlleMarkieren", [&] { liste.selectAll(); }},
      {"AlleSortieren", [&] { liste.Sort(nullptr, 0, Qt::DescendingOrder); }},
  };
  for (auto _ : state) {
    for (const auto& [name, schritt] : schritte) {
      QElapsedTimer uhr;
      uhr.start();
      schritt();
      QApplication::processEvents();
      liste.viewport()->repaint();
      state.counters[std::string(name) + "_s"] = double(uhr.nsecsElapsed()) / 1e9;
    }
  }
  state.counters["markiert"] = liste.SelectedCount();
}
BENCHMARK(BM_ListeAuswahlUndSortieren)
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

#include "shell/OrdnerExplorerVT.h"

#include "FensterSchritt.h"
#include "Latenz.h"
#include "Spitzenspeicher.h"

#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A folder of a million empty files with random names of five extensions, made
// once (about a minute); MILLORA_BENCH_ORDNER names one made before.
QString MillionOrdner() {
  if (const QByteArray v = qgetenv("MILLORA_BENCH_ORDNER"); !v.isEmpty()) return QString::fromLocal8Bit(v);
  static QTemporaryDir dir;
  static bool angelegt = false;
  if (!angelegt) {
    const char* endungen[] = {"nc", "mpf", "h", "txt", "pdf"};
    QRandomGenerator zufall(1);
    for (int i = 0; i < 1000000; ++i) {
      QByteArray name;
      for (int k = 0, n = 4 + int(zufall.bounded(11)); k < n; ++k) name += char('a' + zufall.bounded(26));
      name += '_' + QByteArray::number(i) + '.' + endungen[i % 5];
      const int fd = ::open(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).constData(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
    angelegt = true;
  }
  return dir.path();
}

// The folder list shown as the benchmarks below measure it.
void Zeigen(TOrdnerExplorerVT& liste) {
  liste.resize(900, 700);
  liste.show();
  QApplication::processEvents();
}

// The folder read until its rows stand.
void Lesen(TOrdnerExplorerVT& liste, const QString& ordner) {
  liste.SetPathFromName(ordner);
  while (liste.Leser.PopulateIDListActive) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The folder list of the explorer panes and the document manager, shown
// (900x700, offscreen), reads the folder of a million files until its rows
// stand: `s` the whole read, `Latenz_max_ms` the longest a posted event
// waited, `Spitze_MB` the peak resident growth, `Bleibt_MB` the growth that
// stays with the rows, `Zeilen` the rows.
void BM_MillionDateienLesen(benchmark::State& state) {
  const QString ordner = MillionOrdner();
  for (auto _ : state) {
    TOrdnerExplorerVT liste;
    Zeigen(liste);
    FensterSchritt lesen;
    Lesen(liste, ordner);
    QApplication::processEvents();
    lesen.Melden(state);
    state.counters["Bleibt_MB"] = spitze::StatusMB("VmRSS:") - lesen.VorherMB();
    state.counters["Zeilen"] = liste.TotalCount();
    // What a row holds once the heap has handed its free pages back.
    spitze::FreienSpeicherAbgeben();
    state.counters["Bytes_je_Zeile"] =
        (spitze::StatusMB("VmRSS:") - lesen.VorherMB()) * 1048576.0 / std::max(1, liste.TotalCount());
  }
}
BENCHMARK(BM_MillionDateienLesen)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

namespace {

// The same shown folder list, read, then changed from outside while every
// third row is selected: a file created (the change watch refreshes the
// folder), a file renamed (the row refilled in place) and a file deleted, each
// until the list holds the change. `<Schritt>_s` each step, `Latenz_max_ms`
// the longest a posted event waited over the three, `Spitze_MB` the peak
// resident growth over the rows read, `Bleibt_MB` what stays after the steps.
void BM_MillionDateienAktualisieren(benchmark::State& state) {
  const QString ordner = MillionOrdner();
  for (auto _ : state) {
    TOrdnerExplorerVT liste;
    Zeigen(liste);
    spitze::FreienSpeicherAbgeben();
    const double ohneListe = spitze::StatusMB("VmRSS:");
    Lesen(liste, ordner);
    for (size_t i = 2; i < liste.Leser.Zeilen.zeilen.size(); i += 3) liste.Leser.Zeilen.zeilen[i].selected = true;
    liste.Leser.ZeilenGeaendert();
    QApplication::processEvents();
    spitze::FreienSpeicherAbgeben();
    const spitze::Messung speicher;
    // The list's own memory: the peak of the steps is given against it.
    const double listeMB = speicher.VorherMB() - ohneListe;
    state.counters["Liste_MB"] = listeMB;
    const QString neu = ordner + QStringLiteral("/aaa_neu_bench.nc"), umbenannt = ordner + QStringLiteral("/zzz_bench.nc");
    LatenzMesser latenz;
    latenz.Start();
    const auto warte = [&](const char* name, const std::function<bool()>& fertig) {
      QElapsedTimer uhr;
      uhr.start();
      while (!fertig() || liste.Leser.UpdateIDListActive || liste.Leser.ShellNotifyWartend() > 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
      state.counters[std::string(name) + "_s"] = uhr.elapsed() / 1000.0;
    };
    QFile(neu).open(QIODevice::WriteOnly);
    warte("Anlegen", [&] { return liste.Leser.Zeilen.Finde(neu) >= 0; });
    QFile::rename(neu, umbenannt);
    warte("Umbenennen", [&] { return liste.Leser.Zeilen.Finde(umbenannt) >= 0; });
    QFile::remove(umbenannt);
    warte("Loeschen", [&] { return liste.Leser.Zeilen.Finde(umbenannt) < 0; });
    latenz.SchrittFertig();
    latenz.Ausklingen(300);
    state.counters["Latenz_max_ms"] = latenz.MaxMs();
    speicher.Melden(state, listeMB);
    state.counters["Bleibt_MB"] = spitze::StatusMB("VmRSS:") - speicher.VorherMB();
    state.counters["markiert"] = liste.Leser.Zeilen.SelectedCount();
  }
}
BENCHMARK(BM_MillionDateienAktualisieren)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

namespace {

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The shown folder list of a million files with nothing selected, as the user
// leaves it: one file created from outside (the change watch refreshes the
// folder beside the window and the new row comes up selected), then removed
// again. `<Schritt>_Latenz_max_ms` the longest a posted event waited from the
// change until the list held it and 300 ms after, `<Schritt>_Fenster_ms` the
// processor time of the window's thread meanwhile (the hand-over of the rows
// and the view's update; the posting of the probe counts in it too).
void BM_MillionDateienEineAenderung(benchmark::State& state) {
  const QString ordner = MillionOrdner();
  for (auto _ : state) {
    TOrdnerExplorerVT liste;
    Zeigen(liste);
    Lesen(liste, ordner);
    liste.ShellMenuItem3Click();
    QApplication::processEvents();
    const QString neu = ordner + QStringLiteral("/mmm_eine_neue_bench.nc");
    const auto schritt = [&](const char* name, const std::function<void()>& aendern, const std::function<bool()>& fertig) {
      LatenzMesser latenz;
      latenz.Start();
      const double vorher = ThreadMs();
      aendern();
      // Waits for events (the probe posts every 5 ms) instead of polling, so
      // that the window's processor time is its work alone.
      while (!fertig() || liste.Leser.UpdateIDListActive || liste.Leser.ShellNotifyWartend() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      latenz.SchrittFertig();
      latenz.Ausklingen(300);
      state.counters[std::string(name) + "_Fenster_ms"] = ThreadMs() - vorher;
      state.counters[std::string(name) + "_Latenz_max_ms"] = latenz.MaxMs();
    };
    // The rows are counted, not searched: a search of a million paths would stop the window itself.
    const int n = liste.Leser.Zeilen.Anzahl();
    schritt("Anlegen", [&] { QFile(neu).open(QIODevice::WriteOnly); }, [&] { return liste.Leser.Zeilen.Anzahl() == n + 1; });
    const int zeile = liste.Leser.Zeilen.Finde(neu);
    state.counters["neu_markiert"] = zeile >= 0 && liste.Leser.Zeilen.zeilen[size_t(zeile)].selected;
    schritt("Loeschen", [&] { QFile::remove(neu); }, [&] { return liste.Leser.Zeilen.Anzahl() == n; });
    state.counters["Zeilen"] = liste.TotalCount();
  }
}
BENCHMARK(BM_MillionDateienEineAenderung)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

#include "shell/MenuContext.h"

// The context menu over 100,000 selected entries of one folder with
// real-looking names: the paths of the entries and what may be done with them
// (the menu itself is not shown).
static void BM_KontextmenueUeberVielenEintraegen(benchmark::State& state) {
  QTemporaryDir ordner;
  QRandomGenerator zufall(3);
  QVector<ShellPfad> items;
  for (int i = 0; i < 100000; ++i) {
    const QString name = QStringLiteral("GEHAEUSE_DECKEL_%1_OP%2.mpf").arg(zufall.bounded(10000000)).arg(i);
    ::close(::open(QFile::encodeName(ordner.filePath(name)).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    items << ShellPfad::Element({ShellElement::Art::Eintrag, name});
  }
  const auto shellOrdner = std::make_shared<ShellOrdner>(ShellPfadVonName(ordner.path()));
  const auto vorher = shellStarter().zeigeMenue;
  shellStarter().zeigeMenue = [](QMenu*, const QPoint&) -> QAction* { return nullptr; };
  for (auto _ : state) ShowItemsContextMenu(shellOrdner, items, nullptr, QPoint());
  shellStarter().zeigeMenue = vorher;
}
BENCHMARK(BM_KontextmenueUeberVielenEintraegen)->Unit(benchmark::kMillisecond)->Iterations(3);
