#include "shell/OrdnerListeLeser.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <random>
#include <stdexcept>

#include "common/ShellNotify.h"
#include "platform/DelphiDatum.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "shell/OrdnerListeSortierung.h"
#include "support/TestHelpers.h"

namespace {

QStringList TitelInReihenfolge(const TOrdnerSpalten& s) {
  QStringList titel(s.Anzahl());
  for (const TSpalte& sp : s.Spalten) titel[sp.Position] = sp.Titel;
  return titel;
}

// The host of the list, recording what the list calls.
struct FakeHost {
  QStringList aufrufe;
  int fehlerModus = 0;
  void Anschliessen(TOrdnerLeser& l) {
    l.SetErrorModeGlobal = [this](bool an) {
      fehlerModus += an ? 1 : -1;
      aufrufe << (an ? QStringLiteral("FehlerModus an") : QStringLiteral("FehlerModus aus"));
    };
    l.OnClick = [this](QObject* s) { aufrufe << (s ? QStringLiteral("Click") : QStringLiteral("Click nil")); };
    l.OnAfterSetPhathThread = [this](QObject*) { aufrufe << QStringLiteral("AfterSetPhath"); };
  }
};

class OrdnerListeTest : public MilloraTest {
protected:
  QString Ordner(const QString& name) {
    const QString p = pfad(name);
    QDir().mkpath(p);
    return p;
  }
  static QStringList Namen(const TOrdnerLeser& l) {
    QStringList namen;
    for (const TOrdnerZeile& z : l.Zeilen.zeilen) namen << z.item.DisplayName;
    return namen;
  }
  // Reads the folder and waits for the end of the read.
  void Lesen(TOrdnerLeser& l, const QString& ordner) {
    l.PopulateIDList(std::make_shared<TDateiordnerQuelle>(ordner));
    QTRY_VERIFY(!l.PopulateIDListActive);
  }
};

}  // namespace

TEST_F(OrdnerListeTest, ColumnLayoutFromTheSettings) {
  {
    TOrdnerSpalten s;  // no settings: index order
    s.SetCreateData(nullptr, QString());
    EXPECT_EQ(TitelInReihenfolge(s), (QStringList{"Dateiname", "Größe", "Typ", "Geändert", "Attribute", "Erstellt",
                                                  "Letzter Zugriff", "Pfad+Name"}));
    EXPECT_FALSE(s.Absteigend);
  }
  TMemIniFile ini(pfad(QStringLiteral("Ardovin.INI")));
  const QString sek = QStringLiteral("OrdnerExplorerVT1");
  const int positionen[8] = {0, 3, 1, 2, 4, 5, 6, 7};
  for (int n = 0; n < 10; ++n)
    ini.WriteString(sek, QStringLiteral("Nr %1").arg(n),
                    QStringLiteral("Spalte%1#P%2#B%3#T2#V%4#D1#E").arg(n).arg(n < 8 ? positionen[n] : n).arg(60 + n).arg(n == 0 ? 0 : 1));
  ini.WriteInteger(sek, QStringLiteral("LastSortedTyp"), 2);
  ini.WriteInteger(sek, QStringLiteral("LastSortedNr"), 3);
  ini.WriteBool(sek, QStringLiteral("AutoBreite"), false);
  {
    TOrdnerSpalten s;
    s.SetCreateData(&ini, sek);
    ASSERT_EQ(s.Anzahl(), 10);
    EXPECT_EQ(TitelInReihenfolge(s).mid(0, 4), (QStringList{"Dateiname", "Typ", "Geändert", "Größe"}));
    EXPECT_EQ(s.Spalten[8].Titel, QStringLiteral("Spalte8"));
    EXPECT_FALSE(s.Spalten[8].Sichtbar);
    EXPECT_FALSE(s.ColumnExtInfo[9].CanVisible);
    EXPECT_TRUE(s.Spalten[0].Sichtbar);  // the saved visibility of column 0 does not count
    EXPECT_EQ(s.Spalten[2].Breite, 62);
    EXPECT_TRUE(s.Absteigend);
    EXPECT_EQ(s.LastSorted, 3);
    EXPECT_FALSE(s.TabelleAutoFitColumns);
  }
  // Entries 0 to 2 without 3: the first three count, the rest is not read.
  ini.DeleteKey(sek, QStringLiteral("Nr 3"));
  {
    TOrdnerSpalten s;
    s.SetCreateData(&ini, sek);
    EXPECT_EQ(s.Anzahl(), 8);
    EXPECT_EQ(s.Spalten[2].Breite, 62);
    EXPECT_EQ(s.Spalten[4].Breite, 35);
  }
  // A width that is no number ends the layout; the sort keys stay unread.
  ini.WriteString(sek, QStringLiteral("Nr 1"), QStringLiteral("Größe#P3#Bbreit#T0#V1#D0#E"));
  {
    TOrdnerSpalten s;
    s.SetCreateData(&ini, sek);
    EXPECT_EQ(s.Spalten[0].Breite, 60);
    EXPECT_EQ(s.Spalten[2].Breite, 120);
    EXPECT_FALSE(s.Absteigend);
    EXPECT_TRUE(s.TabelleAutoFitColumns);
  }
}

TEST_F(OrdnerListeTest, DetailColumnsPerFolder) {
  TOrdnerSpalten s;
  s.SetCreateData(nullptr, QString());
  s.BindDetailColumns(TOrdnerArt::Dateiordner);
  ASSERT_EQ(s.Anzahl(), 10);
  EXPECT_EQ(s.Spalten[4].Titel, QStringLiteral("Attr."));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.ColumnExtInfo[size_t(i)].ShellCol, i);
  EXPECT_EQ(s.Spalten[8].Titel, QStringLiteral("Rechte"));
  EXPECT_EQ(s.Spalten[9].Titel, QStringLiteral("Besitzer"));
  EXPECT_TRUE(s.Spalten[8].Sichtbar);
  EXPECT_FALSE(s.Spalten[6].Sichtbar);  // hidden by the host
  EXPECT_EQ(s.Spalten[7].Position, s.Anzahl() - 1);  // the path stays last
  EXPECT_EQ(s.ColumnExtInfo[1].SortTyp, stZahl);

  s.BindDetailColumns(TOrdnerArt::Computer);
  EXPECT_EQ(s.Anzahl(), 12);
  EXPECT_FALSE(s.Spalten[8].Sichtbar);
  EXPECT_FALSE(s.ColumnExtInfo[8].CanVisible);
  EXPECT_EQ(s.Spalten[0].Titel, QStringLiteral("Name"));
  EXPECT_EQ(s.Spalten[10].Titel, QStringLiteral("Gesamtgröße"));
  EXPECT_EQ(s.ColumnExtInfo[1].ShellCol, -1);
  EXPECT_EQ(s.Spalten[7].Position, s.Anzahl() - 1);

  s.BindDetailColumns(TOrdnerArt::Dateiordner);  // offered again: shown again, nothing added
  EXPECT_EQ(s.Anzahl(), 12);
  EXPECT_TRUE(s.Spalten[8].Sichtbar);
  EXPECT_FALSE(s.Spalten[10].Sichtbar);

  s.BindDetailColumns(TOrdnerArt::Wurzel);
  EXPECT_EQ(s.Spalten[4].Titel, QStringLiteral("Attr."));
  EXPECT_TRUE(s.Spalten[1].Sichtbar);
  EXPECT_FALSE(s.Spalten[6].Sichtbar);
  EXPECT_FALSE(s.Spalten[8].Sichtbar);
}

TEST_F(OrdnerListeTest, FiltersWhileReading) {
  const QString o = Ordner(QStringLiteral("f"));
  for (const char* n : {"A.txt", "B.nc", "C.ncx", "D", ".versteckt"}) SchreibeDatei(o + u'/' + QLatin1String(n), "x");
  QDir().mkpath(o + QStringLiteral("/Unter"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {o + QStringLiteral("/rohr")}), 0);
  const struct {
    const char* name;
    std::function<void(TOrdnerFilter&)> setze;
    QStringList erwartet;
  } faelle[] = {
      {"ohne", [](TOrdnerFilter&) {}, {".versteckt", "A.txt", "B.nc", "C.ncx", "D", "rohr", "Unter"}},
      {"Endungen", [](TOrdnerFilter& f) { f.DateiTypFilter = true; f.DateiTypFilterExtStringVT = ".TXT;.NC;"; },
       {"A.txt", "B.nc", "Unter"}},
      {"leere Endungen", [](TOrdnerFilter& f) { f.DateiTypFilter = true; }, {"D", "rohr", "Unter"}},
      {"nur Dateien", [](TOrdnerFilter& f) { f.OrdnerUndDateienListenVT = 1; },
       {".versteckt", "A.txt", "B.nc", "C.ncx", "D", "rohr"}},
      {"nur Ordner", [](TOrdnerFilter& f) { f.OrdnerUndDateienListenVT = 2; }, {"Unter"}},
      {"Name", [](TOrdnerFilter& f) { f.DateiNameFilterAktiv = true; f.DateiNameFilter = "b.n"; }, {"B.nc", "Unter"}},
      {"Name nicht", [](TOrdnerFilter& f) { f.DateiNameFilterAktiv = true; f.DateiNameFilter = "T"; f.DateiNameFilterNicht = true; },
       {"B.nc", "C.ncx", "D", "rohr", "Unter"}},
      {"versteckt, system", [](TOrdnerFilter& f) { f.VersteckteOrdnerAusblenden = f.SystemOrdnerAusblenden = true; },
       {"A.txt", "B.nc", "C.ncx", "D", "Unter"}},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
    fall.setze(l.Filter);
    Lesen(l, o);
    QStringList namen = Namen(l).mid(2);
    namen.sort(Qt::CaseInsensitive);
    QStringList erwartet = fall.erwartet;
    erwartet.sort(Qt::CaseInsensitive);
    EXPECT_EQ(namen, erwartet);
  }
}

TEST_F(OrdnerListeTest, EmptyFolderShowsTheBackEntries) {
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  FakeHost host;
  host.Anschliessen(l);
  Lesen(l, Ordner(QStringLiteral("leer")));
  ASSERT_EQ(l.Zeilen.Anzahl(), 2);
  EXPECT_EQ(l.Zeilen.zeilen[0].item.DisplayName, QStringLiteral(".           "));
  EXPECT_EQ(l.Zeilen.zeilen[1].item.DisplayName, QStringLiteral("..          "));
  EXPECT_EQ(l.Zeilen.zeilen[0].item.ShellData[2], QStringLiteral("Ordner zurück"));
  EXPECT_EQ(l.Zeilen.zeilen[1].item.ShellData[2], QStringLiteral("Hauptebene zurück"));
  EXPECT_EQ(l.Zeilen.zeilen[1].item.Typ, 4);
  EXPECT_EQ(host.aufrufe, (QStringList{"FehlerModus an", "Click nil", "FehlerModus aus", "AfterSetPhath"}));
  EXPECT_EQ(l.Spalte0Titel, QStringLiteral("Dateiname"));
  EXPECT_TRUE(l.ShellNotify1()->Active());
}

TEST_F(OrdnerListeTest, RowTextsOfAFile) {
  const QString o = Ordner(QStringLiteral("t"));
  SchreibeDatei(o + QStringLiteral("/Bericht.txt"), QByteArray(1536, 'x'));
  QFile::setPermissions(o + QStringLiteral("/Bericht.txt"), QFileDevice::ReadOwner);
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  Lesen(l, o);
  ASSERT_EQ(l.Zeilen.Anzahl(), 3);
  const TShellItem& item = l.Zeilen.zeilen[2].item;
  EXPECT_EQ(item.Size, 1536);
  EXPECT_EQ(item.ShellData[1], QStringLiteral("2 KB"));
  EXPECT_FALSE(item.ShellData[2].isEmpty());
  EXPECT_EQ(item.IconKey, QStringLiteral("text/plain"));
  EXPECT_EQ(ZellText(item, 3), DatumText(QFileInfo(item.Pfad).lastModified()));
  EXPECT_EQ(ZellText(item, 3).size(), 19);
  EXPECT_EQ(item.ShellData[8], QStringLiteral("r--------"));
  EXPECT_EQ(item.Pfad, o + QStringLiteral("/Bericht.txt"));
  // Local time; midnight shows the date alone.
  const QString datei = o + QStringLiteral("/Bericht.txt");
  for (const auto& [zeit, text] : {std::pair{"2019-05-17 08:15:00", "17.05.2019 08:15:00"},
                                   std::pair{"2019-05-17 00:00:00", "17.05.2019"},
                                   std::pair{"2019-05-17 00:00:00.5", "17.05.2019 00:00:00"},
                                   std::pair{"2020-01-05 23:59:59", "05.01.2020 23:59:59"}}) {
    QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), QLatin1String(zeit), datei});
    TShellItem neu;
    ASSERT_TRUE(FillShellItem(QFileInfo(datei), neu, l.Spalten, l.Filter));
    EXPECT_EQ(ZellText(neu, 3), QLatin1String(text));
    EXPECT_EQ(ZellText(neu, 3), DatumText(QFileInfo(datei).lastModified()));
  }
}

// Texts equal from row to row are held once: every row of a folder of like
// files shares its size, type and rights texts, and the list of them, with
// the others; its date reads the same.
TEST_F(OrdnerListeTest, EqualTextsOfRowsAreSharedAcrossTheFolder) {
  const QString o = Ordner(QStringLiteral("gleich"));
  for (const char* name : {"a.nc", "b.nc", "c.nc"}) SchreibeDatei(o + u'/' + QLatin1String(name), QByteArray(1536, 'x'));
  QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("2024-03-01 10:00:00"), o + QStringLiteral("/a.nc"),
                                              o + QStringLiteral("/b.nc"), o + QStringLiteral("/c.nc")});
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  Lesen(l, o);
  ASSERT_EQ(l.Zeilen.Anzahl(), 5);
  const TShellItem& a = l.Zeilen.zeilen[2].item;
  for (int zeile : {3, 4}) {
    const TShellItem& b = l.Zeilen.zeilen[size_t(zeile)].item;
    for (int spalte : {1, 2, 3, 8}) {
      SCOPED_TRACE(spalte);
      ASSERT_FALSE(ZellText(b, spalte).isEmpty());
      EXPECT_EQ(ZellText(b, spalte), ZellText(a, spalte));
      if (spalte != 3) EXPECT_TRUE(b.ShellData[spalte].isSharedWith(a.ShellData[spalte]));
    }
    EXPECT_TRUE(b.ShellData.isSharedWith(a.ShellData));
    EXPECT_FALSE(b.DisplayName.isSharedWith(a.DisplayName));
  }
}

// The rows a refresh builds for entries it reads again share their path and
// name with the rows they replace, also after a second refresh; a new entry
// has its own.
TEST_F(OrdnerListeTest, RefreshSharesPathsAndNamesWithTheRowsShown) {
  const QString o = Ordner(QStringLiteral("teilen"));
  for (const char* n : {"a.nc", "b.nc", "c.nc"}) SchreibeDatei(o + u'/' + QLatin1String(n), "x");
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  Lesen(l, o);
  const TShellItem vorher = l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/b.nc")))].item;
  for (const char* neu : {"d.nc", "e.nc"}) {
    SchreibeDatei(o + u'/' + QLatin1String(neu), "x");
    l.UpdateIDList(true);
    QTRY_VERIFY(!l.UpdateIDListActive);
    const TShellItem& b = l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/b.nc")))].item;
    EXPECT_TRUE(b.Pfad.isSharedWith(vorher.Pfad));
    EXPECT_TRUE(b.DisplayName.isSharedWith(vorher.DisplayName));
    const TShellItem& d = l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + u'/' + QLatin1String(neu)))].item;
    EXPECT_EQ(d.DisplayName, QLatin1String(neu));
  }
  EXPECT_EQ(Namen(l).mid(2), (QStringList{"a.nc", "b.nc", "c.nc", "d.nc", "e.nc"}));
}

// A refresh after a real delete and create: the selection stays, the new file
// is selected when nothing was; "Neuer Ordner" opens for renaming.
TEST_F(OrdnerListeTest, RefreshMergesIntoTheRows) {
  const QString o = Ordner(QStringLiteral("r"));
  for (const char* n : {"a.nc", "b.nc", "c.nc"}) SchreibeDatei(o + u'/' + QLatin1String(n), "x");
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  int umbenannt = -1;
  l.HatFokus = [] { return true; };
  l.UmbenennenStarten = [&](int zeile) { umbenannt = zeile; };
  Lesen(l, o);
  ASSERT_EQ(Namen(l).mid(2), (QStringList{"a.nc", "b.nc", "c.nc"}));
  for (TOrdnerZeile& z : l.Zeilen.zeilen) z.selected = z.item.DisplayName == QLatin1String("c.nc");
  l.Zeilen.fokus = 4;
  QFile::remove(o + QStringLiteral("/b.nc"));
  SchreibeDatei(o + QStringLiteral("/Bericht.txt"), "neu");
  l.UpdateIDList(true);
  QTRY_VERIFY(!l.UpdateIDListActive);
  EXPECT_EQ(Namen(l).mid(2), (QStringList{"a.nc", "Bericht.txt", "c.nc"}));
  EXPECT_TRUE(l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/c.nc")))].selected);
  EXPECT_FALSE(l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/Bericht.txt")))].selected);
  EXPECT_EQ(l.Spalte0Titel, QStringLiteral("Dateiname"));

  for (TOrdnerZeile& z : l.Zeilen.zeilen) z.selected = false;
  SchreibeDatei(o + QStringLiteral("/Zettel.txt"), "neu");
  l.UpdateIDList(false);
  QTRY_VERIFY(!l.UpdateIDListActive);
  EXPECT_TRUE(l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/Zettel.txt")))].selected);
  EXPECT_EQ(l.Zeilen.SelectedCount(), 1);
  EXPECT_EQ(umbenannt, -1);

  for (TOrdnerZeile& z : l.Zeilen.zeilen) z.selected = false;
  QDir().mkpath(o + QStringLiteral("/Neuer Ordner"));
  l.UpdateIDList(true);
  QTRY_VERIFY(!l.UpdateIDListActive);
  const int neu = l.Zeilen.Finde(o + QStringLiteral("/Neuer Ordner/"));
  ASSERT_GE(neu, 0);
  EXPECT_EQ(umbenannt, neu);
  EXPECT_EQ(l.Zeilen.fokus, neu);

  // The selected file vanishes: the row after it takes focus and selection.
  for (TOrdnerZeile& z : l.Zeilen.zeilen) z.selected = z.item.DisplayName == QLatin1String("a.nc");
  QFile::remove(o + QStringLiteral("/a.nc"));
  l.UpdateIDList(true);
  QTRY_VERIFY(!l.UpdateIDListActive);
  const int bericht = l.Zeilen.Finde(o + QStringLiteral("/Bericht.txt"));
  EXPECT_EQ(l.Zeilen.fokus, bericht);
  EXPECT_EQ(l.Zeilen.SelectedCount(), 1);
  EXPECT_TRUE(l.Zeilen.zeilen[size_t(bericht)].selected);
}

TEST_F(OrdnerListeTest, FolderSizesSkipDotFoldersAndLinks) {
  const QString o = Ordner(QStringLiteral("gross"));
  QDir().mkpath(o + QStringLiteral("/baum/.cache"));
  QDir().mkpath(o + QStringLiteral("/baum/unter"));
  SchreibeDatei(o + QStringLiteral("/baum/a"), QByteArray(1000, 'a'));
  SchreibeDatei(o + QStringLiteral("/baum/unter/b"), QByteArray(3000, 'b'));
  SchreibeDatei(o + QStringLiteral("/baum/.cache/c"), QByteArray(5000, 'c'));
  SchreibeDatei(o + QStringLiteral("/baum/.punkt"), QByteArray(7, 'p'));
  QFile::link(o + QStringLiteral("/baum"), o + QStringLiteral("/baum/unter/schleife"));
  QProcess find;
  find.start(QStringLiteral("sh"), {QStringLiteral("-c"),
      QStringLiteral("find \"$1\" -not -path '*/.*/*' -not -path '*/.*' -type f -printf '%s\\n'"), QStringLiteral("sh"),
      o + QStringLiteral("/baum")});
  find.waitForFinished();
  qint64 erwartet = 0;
  for (const QByteArray& z : find.readAllStandardOutput().split('\n')) erwartet += z.toLongLong();
  // Dot files count, only dot folders are not entered.
  EXPECT_EQ(OrdnerGroesse(o + QStringLiteral("/baum")), erwartet + 7);

  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  Lesen(l, o);
  l.SetFolderSizeThreadStartThread(false);
  const int zeile = l.Zeilen.Finde(o + QStringLiteral("/baum/"));
  ASSERT_GE(zeile, 0);
  QTRY_COMPARE(l.Zeilen.zeilen[size_t(zeile)].item.Size, erwartet + 7);
  EXPECT_EQ(l.Zeilen.zeilen[size_t(zeile)].item.ShellData[1], OrdnerGroesseText(erwartet + 7));

  EXPECT_EQ(OrdnerGroesseText(1073741824LL), QStringLiteral("1.0 GB"));
  EXPECT_EQ(OrdnerGroesseText(1073741823LL), QStringLiteral("1.048.576.0 KB"));
}

namespace {
// A folder whose enumeration hangs until released.
class HaengendeQuelle final : public TOrdnerQuelle {
public:
  TOrdnerArt Art() const override { return TOrdnerArt::Dateiordner; }
  QString Pfad() const override { return {}; }
  void Aufzaehlen(const TOrdnerSpalten&, const TOrdnerFilter&, const std::function<bool(TShellItem&&)>&) override {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [this] { return frei; });
  }
  void Freigeben() {
    std::lock_guard<std::mutex> l(m);
    frei = true;
    cv.notify_all();
  }
  std::mutex m;
  std::condition_variable cv;
  bool frei = false;
};
}  // namespace

TEST_F(OrdnerListeTest, HungEnumerationIsAbandoned) {
  TestUhr uhr;
  auto quelle = std::make_shared<HaengendeQuelle>();
  {
    TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT3"));
    l.PopulateIDList(quelle);
    EXPECT_TRUE(l.PopulateIDListActive);
    EXPECT_EQ(l.Spalte0Titel, QStringLiteral(" Einlesen... (Abbruch mit ESC)"));
    l.StoppThreads();
    EXPECT_GE(uhr.geschlafen, 10000);
    EXPECT_FALSE(l.PopulateIDListActive);
    EXPECT_EQ(l.Spalte0Titel, QStringLiteral("Dateiname"));
    ASSERT_EQ(l.Log.Zeilen().size(), 1);
    EXPECT_TRUE(l.Log.Zeilen()[0].endsWith(QStringLiteral("  Timeout StoppReadShellItemListThread")));
    EXPECT_EQ(QString::fromLatin1(LeseDatei(pfad(QStringLiteral("OrdnerExplorerVT3_Fehler.TXT")))).trimmed(),
              l.Log.Zeilen()[0]);
  }
  quelle->Freigeben();  // the abandoned thread ends and frees itself
  QTest::qWait(50);
}

TEST_F(OrdnerListeTest, EventLogIsCappedAndBeepsOncePerSecond) {
  TestUhr uhr;
  TEreignisLog log(QStringLiteral("OrdnerExplorerVT1"));
  for (int i = 0; i < 1005; ++i) log.Eintrag(QStringLiteral("  Fehler %1").arg(i));
  EXPECT_EQ(log.Zeilen().size(), 1000);
  EXPECT_TRUE(log.Zeilen().first().endsWith(QStringLiteral("  Fehler 5")));
  EXPECT_EQ(dialoge().piepser, 1);
  uhr.vor(1000);
  log.Eintrag(QStringLiteral("  noch einer"));
  EXPECT_EQ(dialoge().piepser, 2);
  const QString datei = pfad(QStringLiteral("OrdnerExplorerVT1_Fehler.TXT"));
  // The file takes each entry at its end and is cut back to the kept lines
  // once it has grown a tenth beyond them.
  EXPECT_EQ(LeseDatei(datei).count('\n'), 1006);
  for (int i = 1006; i < 1101; ++i) log.Eintrag(QStringLiteral("  Fehler %1").arg(i));
  const QList<QByteArray> zeilen = LeseDatei(datei).split('\n');
  EXPECT_EQ(zeilen.size(), 1001);  // 1000 lines and the final line end
  EXPECT_TRUE(QString::fromLatin1(zeilen[0]).contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  Fehler 101\r$"))))
      << zeilen[0].toStdString();
  EXPECT_TRUE(zeilen[999].endsWith("  Fehler 1100\r"));
  log.Eintrag(QStringLiteral("  danach"));
  EXPECT_EQ(LeseDatei(datei).count('\n'), 1001);
}

TEST(OrdnerListeTexte, Converters) {
  const struct {
    qint64 bytes;
    const char* text;
  } groessen[] = {{0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "1 KB"}, {1536, "2 KB"}, {2560, "2 KB"},
                  {1048576, "1.024 KB"}, {12884901888LL, "12.582.912 KB"}};
  for (const auto& g : groessen) {
    TShellItem item;
    item.Size = g.bytes;
    EXPECT_EQ(SizeToStr(item), QString::fromUtf8(g.text)) << g.bytes;
  }
  TShellItem ordner;
  ordner.Typ = 1;
  ordner.Size = 5;
  EXPECT_EQ(SizeToStr(ordner), QString());

  TShellItem item;
  item.ShellData = QStringList{QString(), QStringLiteral("12,5 MB")};
  EXPECT_EQ(StrToSize(item), 13107200);
  EXPECT_EQ(item.ShellData[1], QStringLiteral("12.800,0 KB"));
  item.ShellData[1] = QStringLiteral("3 GB");
  EXPECT_EQ(StrToSize(item), 3221225472LL);
  EXPECT_EQ(item.ShellData[1], QStringLiteral("3 GB"));
  EXPECT_DOUBLE_EQ(TextToZahl(QStringLiteral("-1.234,5")), 1234.5);
  EXPECT_DOUBLE_EQ(TextToZahl(QStringLiteral("abc")), 0.0);

  EXPECT_EQ(AttributesToStr(0x01 | 0x02 | 0x04 | 0x20), QStringLiteral("RHSA"));
  item.ShellData = QStringList(5, QString());
  item.ShellData[4] = QStringLiteral("AD");
  EXPECT_EQ(StrToAttributes(item), 0x30u);
  EXPECT_EQ(AttributeInfoStri(QStringLiteral("RX")), QStringLiteral("RX Schreibgeschützt ?"));
  TShellItem linux;
  linux.Attr = saOrdner | saVersteckt | saSchreibgeschuetzt | saSpezial;
  EXPECT_EQ(AttributesToStr(WindowsAttribute(linux)), QStringLiteral("RHSD"));
}

namespace {
TOrdnerZeilen ZeilenAus(const QList<std::tuple<QString, int, QString>>& werte) {
  TOrdnerZeilen z;
  z.Anfuegen(ZurueckEintraege(10));
  for (const auto& [name, typ, datum] : werte) {
    TShellItem item;
    item.DisplayName = name;
    item.Pfad = QStringLiteral("/x/") + name + (typ == 1 ? QStringLiteral("/") : QString());
    item.Typ = typ;
    item.ShellData = QStringList(10, QString());
    item.ShellData[3] = datum;
    item.ShellData[8] = datum;
    z.zeilen.push_back({item, false});
  }
  return z;
}
QStringList Reihe(const TOrdnerZeilen& z) {
  QStringList namen;
  for (const TOrdnerZeile& r : z.zeilen) namen << r.item.DisplayName.trimmed();
  return namen;
}
}  // namespace

TEST(OrdnerListeSortierung, FoldersStayABlockBothWays) {
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  const auto werte = QList<std::tuple<QString, int, QString>>{
      {"b.txt", 0, "05.01.2020"}, {"Ordner", 1, "01.01.2000"}, {"a.txt", 0, "03.02.2019"}, {"Zweig", 1, ""}};
  for (const auto& [oben, absteigend, erwartet] : {
           std::tuple{true, false, QStringList{".", "..", "Ordner", "Zweig", "a.txt", "b.txt"}},
           std::tuple{true, true, QStringList{".", "..", "Zweig", "Ordner", "b.txt", "a.txt"}},
           std::tuple{false, false, QStringList{".", "..", "a.txt", "b.txt", "Ordner", "Zweig"}},
           std::tuple{false, true, QStringList{".", "..", "b.txt", "a.txt", "Zweig", "Ordner"}}}) {
    TOrdnerZeilen z = ZeilenAus(werte);
    SortiereZeilen(z, spalten, 0, absteigend, oben);
    EXPECT_EQ(Reihe(z), erwartet) << oben << absteigend;
  }
  // "Steigend Monat": January 2020 before February 2019.
  TOrdnerZeilen z = ZeilenAus(werte);
  SortiereZeilen(z, spalten, 3, false, true, TDatumFolge::Monat);
  EXPECT_EQ(Reihe(z).mid(4), (QStringList{"b.txt", "a.txt"}));
  SortiereZeilen(z, spalten, 3, false, true);
  EXPECT_EQ(Reihe(z).mid(4), (QStringList{"a.txt", "b.txt"}));
}

// The times a row of a file folder keeps as numbers sort as their texts do,
// in every date order of the header menu.
TEST_F(OrdnerListeTest, FileTimesSortAsTheirTexts) {
  const QString o = Ordner(QStringLiteral("zeiten"));
  QRandomGenerator zufall(17);
  for (int i = 0; i < 60; ++i) {
    const QString datei = o + QStringLiteral("/d%1.nc").arg(i);
    SchreibeDatei(datei, "%");
    QDateTime zeit(QDate(2000 + int(zufall.bounded(25)), 1 + int(zufall.bounded(12)), 1 + int(zufall.bounded(28))),
                   i % 4 == 0 ? QTime(0, 0) : QTime(int(zufall.bounded(24)), int(zufall.bounded(60)), int(zufall.bounded(60))));
    if (i % 10 == 1) zeit = QDateTime(QDate(2020, 3, 1), QTime(12, 0));  // equal times: by name
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
  }
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  Lesen(l, o);
  ASSERT_EQ(l.Zeilen.Anzahl(), 62);
  TOrdnerZeilen texte = l.Zeilen;
  for (TOrdnerZeile& z : texte.zeilen) {
    z.item.ShellData[3] = ZellText(z.item, 3);
    for (qint8& spalte : z.item.ZeitSpalte) spalte = -1;
  }
  for (const TDatumFolge folge : {TDatumFolge::Normal, TDatumFolge::Monat, TDatumFolge::Tag})
    for (const bool absteigend : {false, true}) {
      SCOPED_TRACE(int(folge) * 2 + absteigend);
      TOrdnerZeilen a = l.Zeilen, b = texte;
      SortiereZeilen(a, l.Spalten, 3, absteigend, true, folge);
      SortiereZeilen(b, l.Spalten, 3, absteigend, true, folge);
      EXPECT_EQ(Reihe(a), Reihe(b));
    }
}

// By name: the order of the case-folded names, whatever their length, case,
// umlauts and shared beginnings (short, equal in the first eight characters,
// differing only after them); the rows move with their selection and the focus.
TEST(OrdnerListeSortierung, ByNameInTheOrderOfTheFoldedNames) {
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  QRandomGenerator zufall(99);
  const QString zeichen = QStringLiteral("aAbBzZ09_.-\u00e4\u00c4\u00df\u00f6 ");
  QList<std::tuple<QString, int, QString>> werte;
  QSet<QString> gesehen;
  while (werte.size() < 3000) {
    QString name = QStringLiteral("P0000").left(int(zufall.bounded(6)));
    for (int n = int(zufall.bounded(1, 12)); n > 0; --n) name += zeichen[int(zufall.bounded(zeichen.size()))];
    if (name.trimmed().isEmpty() || gesehen.contains(name.toCaseFolded())) continue;
    gesehen.insert(name.toCaseFolded());
    werte.append({name, 0, QString()});
  }
  TOrdnerZeilen z = ZeilenAus(werte);
  for (size_t i = 2; i < z.zeilen.size(); i += 3) z.zeilen[i].selected = true;
  z.fokus = 7;
  const QString fokus = z.zeilen[7].item.DisplayName;
  QStringList markiert;
  for (const TOrdnerZeile& r : z.zeilen)
    if (r.selected) markiert << r.item.DisplayName;
  for (const bool absteigend : {false, true}) {
    SortiereZeilen(z, spalten, 0, absteigend, true);
    QStringList erwartet;
    for (const auto& w : werte) erwartet << std::get<0>(w);
    std::sort(erwartet.begin(), erwartet.end(), [&](const QString& a, const QString& b) {
      const int r = a.toCaseFolded().compare(b.toCaseFolded());
      return absteigend ? r > 0 : r < 0;
    });
    QStringList namen;
    QStringList nachher;
    for (size_t i = 2; i < z.zeilen.size(); ++i) {
      namen << z.zeilen[i].item.DisplayName;
      if (z.zeilen[i].selected) nachher << z.zeilen[i].item.DisplayName;
    }
    EXPECT_EQ(namen, erwartet);
    nachher.sort();
    QStringList vorher = markiert;
    vorher.sort();
    EXPECT_EQ(nachher, vorher);
    EXPECT_EQ(z.zeilen[size_t(z.fokus)].item.DisplayName, fokus);
  }
}

// Names as a shop has them: long shared beginnings, case variants of one
// name (equal, so they keep their order), characters beyond Latin-1 and
// surrogate pairs; by name, by size and by type (ties by extension, then by
// name), both ways, against the plain comparison of the folded names.
TEST(OrdnerListeSortierung, NamesWithLongSharedBeginnings) {
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  QRandomGenerator zufall(4711);
  const QStringList anfaenge = {QStringLiteral("%_N_TEIL_4711_MPF"), QStringLiteral("GEHAEUSE_DECKEL_"),
                                QStringLiteral("gehaeuse_deckel_"), QStringLiteral("%_N_TEIL_4711_SPF"),
                                QStringLiteral("G"), QString()};
  const QString zeichen = QStringLiteral("aAzZ09_.\u00e4\u00c4\u0130\u0101\u0100\u03a3\u03c3\U0001F600");
  QList<std::tuple<QString, int, QString>> werte;
  while (werte.size() < 4000) {
    QString name = anfaenge[int(zufall.bounded(anfaenge.size()))];
    for (int n = int(zufall.bounded(0, 5)); n > 0; --n) name += zeichen[int(zufall.bounded(zeichen.size()))];
    const QStringList endungen = {QString(), QStringLiteral(".NC"), QStringLiteral(".nc"), QStringLiteral(".mpf"),
                                  QStringLiteral(".\u00c4"), QStringLiteral(".a")};
    name += endungen[int(zufall.bounded(endungen.size()))];
    if (name.isEmpty()) continue;
    werte.append({name, zufall.bounded(5) == 0 ? 1 : 2, QString()});
  }
  const QStringList typen = {QString(), QStringLiteral("NC-Programm"), QStringLiteral("nc-programm"),
                             QStringLiteral("\u00c4nderung"), QStringLiteral("Zeichnung")};
  const TOrdnerZeilen vorlage = [&] {
    TOrdnerZeilen z = ZeilenAus(werte);
    for (size_t i = 2; i < z.zeilen.size(); ++i) {
      z.zeilen[i].item.Size = zufall.bounded(3);
      z.zeilen[i].item.ShellData[2] = typen[int(zufall.bounded(typen.size()))];
    }
    return z;
  }();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto endung = [](const QString& pfad) {  // a folder's path ends in "/": no extension
    const QString name = pfad.mid(pfad.lastIndexOf(u'/') + 1);
    const qsizetype punkt = name.lastIndexOf(u'.');
    return punkt < 0 ? QString() : name.mid(punkt);
  };
  for (const int spalte : {0, 1, 2})
    for (const bool absteigend : {false, true}) {
      TOrdnerZeilen z = vorlage;
      SortiereZeilen(z, spalten, spalte, absteigend, true);
      std::vector<TOrdnerZeile> erwartet(vorlage.zeilen.begin() + 2, vorlage.zeilen.end());
      std::stable_sort(erwartet.begin(), erwartet.end(), [&](const TOrdnerZeile& a, const TOrdnerZeile& b) {
        if (a.item.Typ != b.item.Typ) return a.item.Typ == 1;
        int r = spalte == 1 && a.item.Size != b.item.Size ? (a.item.Size < b.item.Size ? -1 : 1) : 0;
        if (spalte == 2) r = collator.compare(a.item.ShellData[2], b.item.ShellData[2]);
        if (spalte == 2 && r == 0) r = collator.compare(endung(a.item.Pfad), endung(b.item.Pfad));
        if (r == 0) r = a.item.DisplayName.toCaseFolded().compare(b.item.DisplayName.toCaseFolded());
        return absteigend ? r > 0 : r < 0;
      });
      QStringList namen, erwarteteNamen;
      for (size_t i = 2; i < z.zeilen.size(); ++i) namen << z.zeilen[i].item.DisplayName;
      for (const TOrdnerZeile& r : erwartet) erwarteteNamen << r.item.DisplayName;
      EXPECT_EQ(namen, erwarteteNamen) << spalte << absteigend;
    }
}

// Mixed and unreadable dates: the order is a strict weak order (sorting twice
// changes nothing, every row stays) and dates come in date order.
TEST(OrdnerListeSortierung, UnreadableDatesSortClean) {
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  QList<std::tuple<QString, int, QString>> werte;
  for (int i = 0; i < 10000; ++i) {
    const QString datum = i % 3 == 0   ? QString()
                          : i % 3 == 1 ? QStringLiteral("%1.%2.20%3").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                             .arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(10 + i % 15)
                                       : QStringLiteral("kein Datum %1").arg(i % 7);
    werte.append({QStringLiteral("D%1").arg(i % 500), i % 5 == 0 ? 1 : 0, datum});
  }
  for (const int spalte : {3, 8}) {
    TOrdnerZeilen z = ZeilenAus(werte);
    SortiereZeilen(z, spalten, spalte, spalte == 8, true);
    ASSERT_EQ(z.Anzahl(), 10002);
    const QStringList einmal = Reihe(z);
    SortiereZeilen(z, spalten, spalte, spalte == 8, true);
    EXPECT_EQ(Reihe(z), einmal);
    QDateTime vorher;
    for (const TOrdnerZeile& r : z.zeilen) {
      QDateTime zeit;
      if (r.item.Typ != 0 || !TextZuDatumZeit(ZellText(r.item, spalte), zeit)) continue;
      if (spalte == 3 && vorher.isValid()) {
        EXPECT_LE(vorher, zeit);
      }
      vorher = zeit;
    }
  }
}

TEST_F(OrdnerListeTest, AutoRenameNeverReplaces) {
  const QString quelle = Ordner(QStringLiteral("quelle")), ziel = Ordner(QStringLiteral("ziel"));
  SchreibeDatei(quelle + QStringLiteral("/Bericht.txt"), "neu");
  SchreibeDatei(ziel + QStringLiteral("/Bericht.txt"), "alt");
  QDir().mkpath(ziel + QStringLiteral("/Teile"));
  QDir().mkpath(quelle + QStringLiteral("/Teile"));
  const QDateTime jetzt(QDate(2019, 5, 17), QTime(8, 15, 0));
  const QStringList quellen = {quelle + QStringLiteral("/Bericht.txt"), quelle + QStringLiteral("/Teile")};
  EXPECT_EQ(EinfuegenUmbenennen(quellen, ziel, jetzt),
            (QStringList{ziel + QStringLiteral("/Bericht-bis20190517-081500.txt"), ziel + QStringLiteral("/Teile-bis20190517-081500")}));
  EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/Bericht-bis20190517-081500.txt")), "alt");
  // A second paste in the same second.
  SchreibeDatei(ziel + QStringLiteral("/Bericht.txt"), "zweites");
  EXPECT_EQ(EinfuegenUmbenennen(quellen.mid(0, 1), ziel, jetzt),
            QStringList{ziel + QStringLiteral("/Bericht-bis20190517-081500-1.txt")});
  EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/Bericht-bis20190517-081500.txt")), "alt");
  // Into the source folder nothing is renamed.
  EXPECT_TRUE(EinfuegenUmbenennen(quellen, quelle, jetzt).isEmpty());
  EXPECT_TRUE(QFile::exists(quelle + QStringLiteral("/Bericht.txt")));

  const QStringList liste = {ziel.toLower() + QLatin1Char('/')};
  EXPECT_TRUE(IstOrdnerAutoUmbenennen(&liste, ziel));
  EXPECT_TRUE(IstOrdnerAutoUmbenennen(&liste, ziel + QStringLiteral("/Teile")));
  EXPECT_FALSE(IstOrdnerAutoUmbenennen(&liste, quelle));
  EXPECT_FALSE(IstOrdnerAutoUmbenennen(nullptr, ziel));
}

// Changes in the folder shown refresh it without a key: a burst gives one refresh.
TEST_F(OrdnerListeTest, ChangesRefreshTheFolderShown) {
  const QString o = Ordner(QStringLiteral("n"));
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  int aktualisiert = 0;
  Lesen(l, o);
  // Each refresh switches the error mode on once.
  l.SetErrorModeGlobal = [&](bool an) {
    if (an) ++aktualisiert;
  };
  ASSERT_TRUE(l.ShellNotify1()->Active());
  QProcess::execute(QStringLiteral("touch"), {o + QStringLiteral("/neu.nc")});
  QTRY_VERIFY(l.Zeilen.Finde(o + QStringLiteral("/neu.nc")) >= 0);
  QTRY_VERIFY(!l.UpdateIDListActive);
  // Twenty changes 100 ms apart: one refresh after the last. A busy machine
  // may hold the test up for longer than the refresh waits: each such pause
  // may bring one refresh more.
  aktualisiert = 0;
  int pausen = 0;
  QElapsedTimer seitLetzter;
  for (int i = 0; i < 20; ++i) {
    if (i > 0 && seitLetzter.elapsed() >= 400) ++pausen;
    SchreibeDatei(o + QStringLiteral("/f%1.nc").arg(i), "x");
    seitLetzter.start();
    QTest::qWait(100);
  }
  QTRY_COMPARE(l.Zeilen.Anzahl(), 23);
  QTRY_VERIFY(!l.UpdateIDListActive);
  QTest::qWait(700);
  EXPECT_GE(aktualisiert, 1);
  EXPECT_LE(aktualisiert, 1 + pausen);
  // A chmod refills the row.
  QFile::setPermissions(o + QStringLiteral("/neu.nc"), QFileDevice::ReadOwner);
  l.ShellNotify1()->OnNotify(nullptr, neAttributes, o + QStringLiteral("/neu.nc"), QString());
  QTRY_COMPARE(l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/neu.nc")))].item.ShellData[8],
               QStringLiteral("r--------"));
  // Renamed elsewhere: the row is found by its old path and follows in place.
  QTest::qWait(700);
  const int vorher = aktualisiert;
  ASSERT_TRUE(QFile::rename(o + QStringLiteral("/neu.nc"), o + QStringLiteral("/alt.nc")));
  QTRY_VERIFY(l.Zeilen.Finde(o + QStringLiteral("/alt.nc")) >= 0);
  EXPECT_LT(l.Zeilen.Finde(o + QStringLiteral("/neu.nc")), 0);
  EXPECT_EQ(l.Zeilen.Anzahl(), 23);
  EXPECT_EQ(aktualisiert, vorher);
  EXPECT_TRUE(l.Log.Zeilen().join(u'\n').contains(QStringLiteral("  Id: neRenameItem  ")));
}

// The detail pairs of a row, and one column filled for all rows on demand.
TEST_F(OrdnerListeTest, DetailListAndColumnOnDemand) {
  const QString o = Ordner(QStringLiteral("dl"));
  QDir().mkpath(o + QStringLiteral("/Sub"));
  SchreibeDatei(o + QStringLiteral("/a.nc"), QByteArray(2048, 'x'));
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  Lesen(l, o);
  QStringList titel, werte;
  l.CreateDefaultColumAndDataList(l.Zeilen.Finde(o + QStringLiteral("/a.nc")), titel, werte);
  EXPECT_EQ(titel.first(), QStringLiteral("Dateiname"));
  EXPECT_EQ(titel.last(), QStringLiteral("Pfad+Name"));
  EXPECT_EQ(werte.last(), o + QStringLiteral("/a.nc"));
  EXPECT_EQ(werte[titel.indexOf(QStringLiteral("Größe"))], QStringLiteral("2 KB"));
  EXPECT_TRUE(titel.contains(QStringLiteral("Attr.")));
  // A weekday follows the date.
  EXPECT_TRUE(werte[titel.indexOf(QStringLiteral("Geändert"))].contains(
      QRegularExpression(QStringLiteral(":\\d\\d (Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag|Sonntag)$"))))
      << werte[titel.indexOf(QStringLiteral("Geändert"))].toStdString();
  l.CreateDefaultColumAndDataList(l.Zeilen.Finde(o + QStringLiteral("/Sub/")), titel, werte);
  EXPECT_FALSE(titel.contains(QStringLiteral("Größe")));
  l.CreateDefaultColumAndDataList(0, titel, werte);
  EXPECT_TRUE(titel.isEmpty());

  const int zugriff = 6;
  ASSERT_FALSE(l.Spalten.Spalten[zugriff].Sichtbar);
  EXPECT_TRUE(ZellText(l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/a.nc")))].item, zugriff).isEmpty());
  l.Spalten.Spalten[zugriff].Sichtbar = true;
  l.UpdateColumnData(zugriff);
  EXPECT_FALSE(ZellText(l.Zeilen.zeilen[size_t(l.Zeilen.Finde(o + QStringLiteral("/a.nc")))].item, zugriff).isEmpty());
}

namespace {
// A folder of many entries that waits at the 150th until released.
class LangeQuelle final : public TOrdnerQuelle {
public:
  TOrdnerArt Art() const override { return TOrdnerArt::Dateiordner; }
  QString Pfad() const override { return {}; }
  void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter&,
                  const std::function<bool(TShellItem&&)>& je) override {
    for (int i = 0; i < 1000; ++i) {
      if (i == 150) {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [this] { return frei; });
      }
      TShellItem item;
      item.DisplayName = QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
      item.Pfad = QStringLiteral("/x/") + item.DisplayName;
      item.ShellData = QStringList(spalten.Anzahl(), QString());
      if (!je(std::move(item))) return;
    }
  }
  std::mutex m;
  std::condition_variable cv;
  bool frei = false;
};
}  // namespace

// Esc held while the application is active stops at the block of 100;
// the rows read so far are shown and the end events come as usual.
TEST_F(OrdnerListeTest, EscStopsAtTheNextHundred) {
  for (const bool aktiv : {true, false}) {
    SCOPED_TRACE(aktiv);
    auto quelle = std::make_shared<LangeQuelle>();
    TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
    FakeHost host;
    host.Anschliessen(l);
    l.Esc->anwendungAktiv = aktiv;
    l.Esc->escGedrueckt = true;  // held from the start: the first test comes at the 101st item
    l.PopulateIDList(quelle);
    {
      std::lock_guard<std::mutex> g(quelle->m);
      quelle->frei = true;
    }
    quelle->cv.notify_all();
    QTRY_VERIFY(!l.PopulateIDListActive);
    EXPECT_EQ(l.Zeilen.Anzahl(), 2 + (aktiv ? 100 : 1000));
    EXPECT_TRUE(host.aufrufe.contains(QStringLiteral("AfterSetPhath")));
  }
}

namespace {
// The program's key tracker as a test sets it: Esc held, and a count of presses.
struct FakeTasten final : TastenStatus {
  std::atomic<bool> unten{false};
  std::atomic<quint64> druecken{0};
  bool gedrueckt(Taste t) override { return t == Taste::Esc && unten; }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }
  quint64 druecke(Taste t) override { return t == Taste::Esc ? druecken.load() : 0; }
};
}  // namespace

// Esc as the key tracker sees it stops a first read too: a key that went to
// another widget of the window (the folder tree) never reaches the list's own
// filter. A tap before the read does not count.
TEST_F(OrdnerListeTest, EscFromTheKeyTrackerStopsAFirstRead) {
  enum class Art { Gehalten, Getippt, TippVorher };
  for (const Art art : {Art::Gehalten, Art::Getippt, Art::TippVorher}) {
    SCOPED_TRACE(int(art));
    FakeTasten tasten;
    setzeTastenStatus(&tasten);
    auto quelle = std::make_shared<LangeQuelle>();
    TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
    if (art == Art::TippVorher) ++tasten.druecken;
    l.PopulateIDList(quelle);
    if (art == Art::Gehalten) tasten.unten = true;
    if (art == Art::Getippt) ++tasten.druecken;
    if (art != Art::TippVorher) QTRY_VERIFY(l.Esc->IsEscPressed());
    {
      std::lock_guard<std::mutex> g(quelle->m);
      quelle->frei = true;
    }
    quelle->cv.notify_all();
    QTRY_VERIFY(!l.PopulateIDListActive);
    setzeTastenStatus(nullptr);
    EXPECT_EQ(l.Zeilen.Anzahl(), 2 + (art == Art::TippVorher ? 1000 : 200));
  }
}

namespace {
// Many files with random names in no order; halfway the clock passes the
// hand-over time, so the list gets the rows read so far and then all of them.
class GrosseQuelle final : public TOrdnerQuelle {
public:
  GrosseQuelle(int anzahl, TestUhr& uhr) : m_anzahl(anzahl), m_uhr(uhr) {}
  TOrdnerArt Art() const override { return TOrdnerArt::Dateiordner; }
  QString Pfad() const override { return {}; }
  void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter&,
                  const std::function<bool(TShellItem&&)>& je) override {
    QRandomGenerator zufall(7);
    for (int i = 0; i < m_anzahl; ++i) {
      if (i == m_anzahl / 2) m_uhr.vor(2001);
      TShellItem item;
      QString name;
      for (int k = 0, n = 4 + int(zufall.bounded(12)); k < n; ++k)
        name += QChar(u'a' + char16_t(zufall.bounded(26)));
      item.DisplayName = name + QStringLiteral("_%1.nc").arg(i);
      item.Pfad = QStringLiteral("/x/") + item.DisplayName;
      item.ShellData = QStringList(spalten.Anzahl(), QString());
      item.ShellData[0] = item.DisplayName;
      if (!je(std::move(item))) return;
    }
  }

private:
  const int m_anzahl;
  TestUhr& m_uhr;
};

double ThreadSekunden() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
}  // namespace

// A big folder is sorted by the reading thread: the window's thread takes the
// rows as they come, spending less processor time on the whole read than one
// sort of them costs (before, it sorted every hand-over and then all rows).
TEST_F(OrdnerListeTest, BigFolderIsSortedBesideTheWindow) {
  TestUhr uhr;
  constexpr int kAnzahl = 200000;
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  FakeHost host;
  host.Anschliessen(l);
  int uebergaben = 0;
  TOrdnerZeilen ersteUebergabe;
  l.ZeilenGeaendert = [&] {
    if (++uebergaben == 2) ersteUebergabe = l.Zeilen;  // the first after the start step
  };
  const double vorher = ThreadSekunden();
  l.PopulateIDList(std::make_shared<GrosseQuelle>(kAnzahl, uhr));
  QTRY_VERIFY_WITH_TIMEOUT(!l.PopulateIDListActive, 120000);
  const double fenster = ThreadSekunden() - vorher;
  ASSERT_EQ(l.Zeilen.Anzahl(), 2 + kAnzahl);
  EXPECT_EQ(uebergaben, 3);

  // What the list shows at each hand-over is sorted as a sort here would sort it.
  double sortieren = 0;
  const auto sortiertWieHier = [&](const TOrdnerZeilen& gezeigt) {
    TOrdnerZeilen erwartet = gezeigt;
    std::shuffle(erwartet.zeilen.begin() + 2, erwartet.zeilen.end(), std::mt19937(3));
    const double start = ThreadSekunden();
    SortiereZeilen(erwartet, l.Spalten, -1, false, true);
    sortieren = ThreadSekunden() - start;
    for (size_t i = 0; i < gezeigt.zeilen.size(); ++i)
      if (gezeigt.zeilen[i].item.Pfad != erwartet.zeilen[i].item.Pfad) return false;
    return true;
  };
  ASSERT_GT(ersteUebergabe.Anzahl(), 2);
  EXPECT_LT(ersteUebergabe.Anzahl(), 2 + kAnzahl);
  EXPECT_TRUE(sortiertWieHier(ersteUebergabe));
  EXPECT_TRUE(sortiertWieHier(l.Zeilen));
  EXPECT_LT(fenster, sortieren / 2) << "window thread " << fenster << " s, one sort " << sortieren << " s";
}

namespace {
// A folder of random names that the test changes between reads; a read can be
// held before its first row until the test lets it go on.
class ListenQuelle final : public TOrdnerQuelle {
public:
  explicit ListenQuelle(const QString& ordner) : m_ordner(ordner.endsWith(u'/') ? ordner : ordner + u'/') {}
  TOrdnerArt Art() const override { return TOrdnerArt::Dateiordner; }
  QString Pfad() const override { return {}; }
  void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter&,
                  const std::function<bool(TShellItem&&)>& je) override {
    {
      std::unique_lock<std::mutex> l(m);
      if (anhalten) {
        angehalten = true;
        cv.notify_all();
        cv.wait(l, [this] { return !anhalten; });
      }
    }
    for (const QString& n : namen) {
      if (n == fehlerBei) throw std::runtime_error("Zugriff verweigert");
      TShellItem item;
      const bool ordner = n.startsWith(QLatin1String("Ordner"));
      item.DisplayName = n;
      item.Typ = ordner ? 1 : 0;
      item.Pfad = m_ordner + n + (ordner ? QStringLiteral("/") : QString());
      item.ShellData = QStringList(spalten.Anzahl(), QString());
      item.ShellData[0] = n;
      if (!je(std::move(item))) return;
    }
  }
  void Anhalten() {
    std::lock_guard<std::mutex> l(m);
    anhalten = true;
    angehalten = false;
  }
  bool IstAngehalten() {
    std::lock_guard<std::mutex> l(m);
    return angehalten;
  }
  void Weiter() {
    std::lock_guard<std::mutex> l(m);
    anhalten = false;
    cv.notify_all();
  }
  QString Pfad(const QString& name) const {
    return m_ordner + name + (name.startsWith(QLatin1String("Ordner")) ? QStringLiteral("/") : QString());
  }
  QStringList namen;  // changed only while no read runs
  QString fehlerBei;  // the enumeration fails at this name

private:
  const QString m_ordner;
  std::mutex m;
  std::condition_variable cv;
  bool anhalten = false, angehalten = false;
};

QStringList ZufallsNamen(int anzahl, quint32 saat) {
  QRandomGenerator zufall(saat);
  QStringList namen;
  for (int i = 0; i < anzahl; ++i) {
    QString name;
    for (int k = 0, n = 4 + int(zufall.bounded(12)); k < n; ++k) name += QChar(u'a' + char16_t(zufall.bounded(26)));
    namen << (i % 20000 == 7 ? QStringLiteral("Ordner_%1").arg(i) : name + QStringLiteral("_%1.nc").arg(i));
  }
  return namen;
}

QStringList Pfade(const TOrdnerZeilen& z) {
  QStringList p;
  for (const TOrdnerZeile& zeile : z.zeilen) p << zeile.item.Pfad;
  return p;
}

// The rows as a sort of all of them would order them, and what that sort costs.
QStringList SortiertWieHier(const TOrdnerZeilen& zeilen, TOrdnerSpalten& spalten, int spalte, bool absteigend,
                            double* sekunden = nullptr) {
  TOrdnerZeilen erwartet = zeilen;
  std::shuffle(erwartet.zeilen.begin() + 2, erwartet.zeilen.end(), std::mt19937(3));
  const double start = ThreadSekunden();
  SortiereZeilen(erwartet, spalten, spalte, absteigend, true);
  if (sekunden) *sekunden = ThreadSekunden() - start;
  return Pfade(erwartet);
}
}  // namespace

// A refresh of a big folder merges and sorts beside the window: the window's
// thread spends less on it than one sort costs. Selection and focus follow
// their paths, also where the user changed them while the folder was read; a
// new file is not selected beside a selection. A rename outside then moves
// its one row to its place.
TEST_F(OrdnerListeTest, RefreshOfABigFolderMergesBesideTheWindow) {
  constexpr int kAnzahl = 200000;
  const QString o = Ordner(QStringLiteral("gross"));
  auto quelle = std::make_shared<ListenQuelle>(o);
  quelle->namen = ZufallsNamen(kAnzahl, 11);
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  l.PopulateIDList(quelle);
  QTRY_VERIFY_WITH_TIMEOUT(!l.PopulateIDListActive, 120000);
  ASSERT_EQ(l.Zeilen.Anzahl(), 2 + kAnzahl);

  QSet<QString> markiert;
  for (int i = 2; i < l.Zeilen.Anzahl(); i += 997) {
    l.Zeilen.zeilen[size_t(i)].selected = true;
    markiert << l.Zeilen.zeilen[size_t(i)].item.Pfad;
  }
  const QString weg = l.Zeilen.zeilen[2 + 997].item.Pfad;
  const QString fokus = l.Zeilen.zeilen[54321].item.Pfad;
  l.Zeilen.fokus = 54321;
  quelle->namen.removeAll(weg.mid(o.size() + 1));
  quelle->namen << QStringLiteral("aaa_neu.nc") << QStringLiteral("mmm_neu.nc");
  markiert.remove(weg);

  const double vorher = ThreadSekunden();
  quelle->Anhalten();
  l.UpdateIDList(true);
  QTRY_VERIFY_WITH_TIMEOUT(quelle->IstAngehalten(), 60000);
  // While the folder is read, the user selects one row more.
  const QString dazu = l.Zeilen.zeilen[3].item.Pfad;
  l.Zeilen.zeilen[3].selected = true;
  markiert << dazu;
  quelle->Weiter();
  QTRY_VERIFY_WITH_TIMEOUT(!l.UpdateIDListActive, 120000);
  const double fenster = ThreadSekunden() - vorher;

  ASSERT_EQ(l.Zeilen.Anzahl(), 2 + kAnzahl + 1);
  QSet<QString> jetzt;
  for (const TOrdnerZeile& z : l.Zeilen.zeilen)
    if (z.selected) jetzt << z.item.Pfad;
  EXPECT_EQ(jetzt, markiert);
  ASSERT_GE(l.Zeilen.fokus, 0);
  EXPECT_EQ(l.Zeilen.zeilen[size_t(l.Zeilen.fokus)].item.Pfad, fokus);
  EXPECT_GE(l.Zeilen.Finde(quelle->Pfad(QStringLiteral("aaa_neu.nc"))), 2);
  double sortieren = 0;
  EXPECT_EQ(Pfade(l.Zeilen), SortiertWieHier(l.Zeilen, l.Spalten, -1, false, &sortieren));
  EXPECT_LT(fenster, sortieren / 2) << "window thread " << fenster << " s, one sort " << sortieren << " s";

  // Renamed outside: the row is refilled and moved, the focus follows its row.
  const QString alt = l.Zeilen.zeilen[100].item.Pfad;
  const QString neu = o + QStringLiteral("/zzz_umbenannt.nc");
  SchreibeDatei(neu, "x");
  const double start = ThreadSekunden();
  ASSERT_TRUE(l.ShellNotifySetResultsUpdate({{neRenameItem, alt, neu}}));
  const double umbenennen = ThreadSekunden() - start;
  EXPECT_LT(l.Zeilen.Finde(alt), 0);
  EXPECT_EQ(Pfade(l.Zeilen), SortiertWieHier(l.Zeilen, l.Spalten, -1, false));
  EXPECT_EQ(l.Zeilen.zeilen[size_t(l.Zeilen.fokus)].item.Pfad, fokus);
  EXPECT_LT(umbenennen, sortieren / 2) << "rename " << umbenennen << " s, one sort " << sortieren << " s";
}

// A refresh keeps cut marks and measured folder sizes, selects what is new
// when nothing was selected, and follows a sort the user chose meanwhile.
TEST_F(OrdnerListeTest, RefreshKeepsTheStateOfTheRows) {
  const QString o = Ordner(QStringLiteral("stand"));
  auto quelle = std::make_shared<ListenQuelle>(o);
  quelle->namen = QStringList{"b.nc", "Ordner_a", "d.nc", "c.nc"};
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  l.PopulateIDList(quelle);
  QTRY_VERIFY(!l.PopulateIDListActive);
  const auto zeile = [&](const char* name) -> TOrdnerZeile& {
    const int i = l.Zeilen.Finde(quelle->Pfad(QLatin1String(name)));
    EXPECT_GE(i, 0) << name;
    return l.Zeilen.zeilen[size_t(std::max(i, 0))];
  };
  zeile("c.nc").item.Cuted = true;
  zeile("Ordner_a").item.ShellData[1] = QStringLiteral("12,0 KB");
  zeile("Ordner_a").item.Size = 12288;
  quelle->namen << QStringLiteral("a.nc");
  quelle->Anhalten();
  l.UpdateIDList(true);
  QTRY_VERIFY(quelle->IstAngehalten());
  // A header click while the folder is read: by name, descending.
  l.Spalten.LastSorted = 0;
  l.Spalten.Absteigend = true;
  l.Sortiere();
  quelle->Weiter();
  QTRY_VERIFY(!l.UpdateIDListActive);
  EXPECT_EQ(Namen(l).mid(2), (QStringList{"Ordner_a", "d.nc", "c.nc", "b.nc", "a.nc"}));
  EXPECT_TRUE(zeile("c.nc").item.Cuted);
  EXPECT_FALSE(zeile("b.nc").item.Cuted);
  EXPECT_EQ(zeile("Ordner_a").item.ShellData[1], QStringLiteral("12,0 KB"));
  EXPECT_EQ(zeile("Ordner_a").item.Size, 12288);
  EXPECT_TRUE(zeile("a.nc").selected);
  EXPECT_EQ(l.Zeilen.SelectedCount(), 1);
}

// Esc while a refresh reads does not stop it: the refresh was not the user's
// to stop, and its rows take the place of all rows. A refresh that fails part
// way leaves the rows as they were. Either way no row still in the folder is
// lost, and selection and focus stay on their rows.
TEST_F(OrdnerListeTest, RefreshStoppedPartWayKeepsAllRows) {
  constexpr int kAnzahl = 50000;
  const QString o = Ordner(QStringLiteral("halb"));
  const QStringList namen = ZufallsNamen(kAnzahl, 5);
  for (const bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "Fehler");
    auto quelle = std::make_shared<ListenQuelle>(o);
    quelle->namen = namen;
    TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
    l.HatFokus = [] { return true; };
    l.PopulateIDList(quelle);
    QTRY_VERIFY_WITH_TIMEOUT(!l.PopulateIDListActive, 120000);
    ASSERT_EQ(l.Zeilen.Anzahl(), 2 + kAnzahl);
    QSet<QString> markiert;
    for (int i = 0; i < l.Zeilen.Anzahl(); ++i) {
      l.Zeilen.zeilen[size_t(i)].selected = i >= 2 && i % 1009 == 2;
      if (l.Zeilen.zeilen[size_t(i)].selected) markiert << l.Zeilen.zeilen[size_t(i)].item.Pfad;
    }
    l.Zeilen.fokus = 40000;
    const QString fokus = l.Zeilen.zeilen[40000].item.Pfad;
    const QStringList vorher = Pfade(l.Zeilen);

    quelle->namen << QStringLiteral("neu.nc");
    if (!esc) quelle->fehlerBei = namen[kAnzahl / 2];
    quelle->Anhalten();
    l.UpdateIDList(true);
    QTRY_VERIFY_WITH_TIMEOUT(quelle->IstAngehalten(), 60000);
    l.Esc->escGedrueckt = esc;
    quelle->Weiter();
    QTRY_VERIFY_WITH_TIMEOUT(!l.UpdateIDListActive, 120000);

    const QString neu = quelle->Pfad(QStringLiteral("neu.nc"));
    if (esc) {
      EXPECT_EQ(l.Zeilen.Anzahl(), 2 + kAnzahl + 1);
      EXPECT_GE(l.Zeilen.Finde(neu), 2);
    } else {
      EXPECT_EQ(Pfade(l.Zeilen), vorher);
    }
    const QStringList jetzt = Pfade(l.Zeilen);
    const QSet<QString> gezeigt(jetzt.begin(), jetzt.end());
    EXPECT_EQ(int(std::count_if(vorher.begin(), vorher.end(), [&](const QString& p) { return !gezeigt.contains(p); })), 0);
    QSet<QString> jetztMarkiert;
    for (const TOrdnerZeile& z : l.Zeilen.zeilen)
      if (z.selected) jetztMarkiert << z.item.Pfad;
    EXPECT_TRUE(jetztMarkiert == markiert) << jetztMarkiert.size() << " of " << markiert.size() << " selected";
    ASSERT_GE(l.Zeilen.fokus, 0);
    EXPECT_EQ(l.Zeilen.zeilen[size_t(l.Zeilen.fokus)].item.Pfad, fokus);
  }
}

// A folder chosen after a refresh read its folder but before the window took
// its rows: the other folder's rows never show, nor does its end end the
// new read.
TEST_F(OrdnerListeTest, NewFolderDropsTheRefreshOfTheFormerOne) {
  auto alt = std::make_shared<ListenQuelle>(Ordner(QStringLiteral("alt")));
  alt->namen = ZufallsNamen(300, 9);
  auto neu = std::make_shared<ListenQuelle>(Ordner(QStringLiteral("neu")));
  neu->namen = ZufallsNamen(40, 10);
  TOrdnerLeser l(QStringLiteral("OrdnerExplorerVT1"));
  l.PopulateIDList(alt);
  QTRY_VERIFY(!l.PopulateIDListActive);
  alt->namen << QStringLiteral("dazu.nc");
  l.UpdateIDList(true);
  // Its rows and its end wait in the queue.
  QElapsedTimer warten;
  warten.start();
  while (l.IsReadThreadRunning()) {
    ASSERT_LT(warten.elapsed(), 60000);
    QThread::msleep(5);
  }
  neu->Anhalten();
  l.PopulateIDList(neu);
  QTRY_VERIFY(neu->IstAngehalten());
  QCoreApplication::processEvents();
  EXPECT_TRUE(l.PopulateIDListActive);
  EXPECT_EQ(l.Zeilen.Anzahl(), 2);
  neu->Weiter();
  QTRY_VERIFY(!l.PopulateIDListActive);
  QStringList erwartet;
  for (const QString& n : neu->namen) erwartet << neu->Pfad(n);
  QStringList gezeigt = Pfade(l.Zeilen).mid(2);
  erwartet.sort();
  gezeigt.sort();
  EXPECT_TRUE(gezeigt == erwartet) << qPrintable(gezeigt.join(u' '));
}

// One changed row moved by a binary search lands where a sort of all rows puts
// it, in every order; the focus stays on its row.
TEST(OrdnerListeSortierung, OneRowMovesToItsPlace) {
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  QRandomGenerator zufall(5);
  TOrdnerZeilen vorlage;
  vorlage.Anfuegen(ZurueckEintraege(spalten.Anzahl()));
  const auto fuelle = [&](TShellItem& item, int i) {
    const bool ordner = zufall.bounded(8) == 0;
    QString name;
    for (int k = 0, n = 1 + int(zufall.bounded(6)); k < n; ++k)
      name += QChar((zufall.bounded(2) ? u'a' : u'A') + char16_t(zufall.bounded(26)));
    item.DisplayName = name + QStringLiteral("_%1").arg(i) + (ordner ? QString() : QStringLiteral(".nc"));
    item.Typ = ordner ? 1 : 0;
    item.Pfad = QStringLiteral("/x/") + item.DisplayName + (ordner ? QStringLiteral("/") : QString());
    item.Size = zufall.bounded(5) == 0 ? 100 : qint64(zufall.bounded(100000));
    item.ShellData = QStringList(spalten.Anzahl(), QString());
    item.ShellData[3] = zufall.bounded(10) == 0 ? QString()
                                               : QStringLiteral("%1.%2.20%3").arg(1 + zufall.bounded(28), 2, 10, QLatin1Char('0'))
                                                     .arg(1 + zufall.bounded(12), 2, 10, QLatin1Char('0'))
                                                     .arg(10 + zufall.bounded(15));
  };
  for (int i = 0; i < 300; ++i) {
    TShellItem item;
    fuelle(item, i);
    vorlage.zeilen.push_back({item, false});
  }
  const struct {
    int spalte;
    bool absteigend, ordnerOben;
  } folgen[] = {{-1, false, true}, {0, true, true}, {1, false, true}, {1, true, false}, {3, false, true}, {3, true, true}};
  for (const auto& f : folgen)
    for (int versuch = 0; versuch < 20; ++versuch) {
      TOrdnerZeilen z = vorlage;
      SortiereZeilen(z, spalten, f.spalte, f.absteigend, f.ordnerOben);
      const int zeile = 2 + int(zufall.bounded(z.Anzahl() - 2));
      fuelle(z.zeilen[size_t(zeile)].item, 1000 + versuch);
      const QString pfad = z.zeilen[size_t(zeile)].item.Pfad;
      z.fokus = versuch % 2 ? zeile : 2 + int(zufall.bounded(z.Anzahl() - 2));
      const QString fokusPfad = z.zeilen[size_t(z.fokus)].item.Pfad;
      const int ziel = EinordnenZeile(z, spalten, zeile, f.spalte, f.absteigend, f.ordnerOben);
      TOrdnerZeilen alle = z;
      SortiereZeilen(alle, spalten, f.spalte, f.absteigend, f.ordnerOben);
      ASSERT_EQ(Pfade(z), Pfade(alle)) << "column " << f.spalte << " try " << versuch;
      EXPECT_EQ(z.zeilen[size_t(ziel)].item.Pfad, pfad);
      EXPECT_EQ(z.zeilen[size_t(z.fokus)].item.Pfad, fokusPfad);
    }
}

// Rows by path: places a refresh noted may be stale once rows moved (then the
// search goes through all rows), a path is never taken for another of the
// same length and end, and a folder is found by either form of its path.
TEST(OrdnerListeSuche, PlacesAreCheckedAndStalePlacesFallBack) {
  TOrdnerZeilen z = ZeilenAus({{QStringLiteral("ab_17.nc"), 0, {}},
                               {QStringLiteral("Ordner"), 1, {}},
                               {QStringLiteral("cd_17.nc"), 0, {}},
                               {QStringLiteral("ef_17.nc"), 0, {}}});
  z.zeilen[5].item.Pfad = QStringLiteral("/y/ab_17.nc");  // same length and end as /x/ab_17.nc
  const QHash<QString, int> orte = z.Orte({QStringLiteral("/x/ab_17.nc"), QStringLiteral("/x/Ordner/")});
  EXPECT_EQ(orte, (QHash<QString, int>{{QStringLiteral("/x/ab_17.nc"), 2}, {QStringLiteral("/x/Ordner/"), 3}}));
  const QHash<QString, int> alt{{QStringLiteral("/x/ab_17.nc"), 3}, {QStringLiteral("/x/Ordner/"), 3}};
  const struct {
    QStringList pfade;
    int ersten, in;  // FindeErsten with the stale places, FindeIn with them
  } faelle[] = {
      {{QStringLiteral("/x/ab_17.nc"), QStringLiteral("/x/ab_17.nc/")}, 2, -1},
      {{QStringLiteral("/x/Ordner"), QStringLiteral("/x/Ordner/")}, 3, 3},
      {{QStringLiteral("/y/ab_17.nc"), QStringLiteral("/y/ab_17.nc/")}, 5, -1},
      {{QStringLiteral("/z/ab_17.nc"), QStringLiteral("/z/ab_17.nc/")}, -1, -1},
      // A rename: the old path before the new one.
      {{QStringLiteral("/x/weg.nc"), QStringLiteral("/x/weg.nc/"), QStringLiteral("/x/cd_17.nc")}, 4, -1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.pfade.join(u' ').toStdString());
    EXPECT_EQ(z.FindeErsten(f.pfade, &alt), f.ersten);
    EXPECT_EQ(z.FindeErsten(f.pfade), f.ersten);
    EXPECT_EQ(z.FindeIn(f.pfade, alt), f.in);
  }
  EXPECT_EQ(z.Finde(QStringLiteral("/y/ab_17.nc")), 5);
  EXPECT_EQ(z.Finde(QStringLiteral("/x/ab_17.nc")), 2);
}
