#include "DokuSuchenTest.h"

#include "common/ZeilenAuswahl.h"
#include "docmanager/DokuTabelleB.h"
#include "docmanager/DokuTabelleZ.h"
#include "editor/StatusBar.h"
#include "platform/TastenStatus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>

using namespace doku;

class DokuSuchenAktionen : public DokuSuchenTest {
protected:
  // An archive listing: a folder with two files and a file at the top.
  static QList<TMyASatzZ1> Archiv() {
    auto e = [](const char* pfad, int typ, const char* kb) {
      TMyASatzZ1 s = ArchivEintragAusPfad(QString::fromLatin1(pfad), typ == 1);
      s.s[3] = "01.02.2023 10:00:00";
      s.s[5] = kb;
      s.s[6] = "A";
      return s;
    };
    return {e("fotos", 1, "0"), e("fotos/Bild.png", 0, "1,500"), e("fotos/a.txt", 0, "0,100"),
            e("liesmich.txt", 0, "2,000")};
  }
  // Folders of NC programs, each followed by its text sheet: a selection of
  // one type is one range per entry.
  static QList<TMyASatzZ1> ProgrammeMitBlaettern(int ordner, int jeOrdner) {
    QList<TMyASatzZ1> l;
    for (int o = 0; o < ordner; ++o) {
      const QString d = QStringLiteral("ordner%1").arg(o);
      l.append(ArchivEintragAusPfad(d, true));
      for (int i = 0; i < jeOrdner; ++i)
        l.append(ArchivEintragAusPfad(d + QStringLiteral("/O%1.%2").arg(i).arg(i % 2 ? "txt" : "nc"), false));
    }
    return l;
  }
};

// Holds Shift down for the commands that ask the keyboard.
struct UmschaltGehalten final : TastenStatus {
  UmschaltGehalten() { setzeTastenStatus(this); }
  ~UmschaltGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Umschalt; }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }
};

TEST_F(DokuSuchenAktionen, ArchivTabelle) {
  TDokuSuchen& w = oeffne();
  w.TabelleZ->setVisible(true);
  w.TabelleZS = Archiv();
  w.LeseTabelleZVorschau(true);
  EXPECT_TRUE(w.TabelleZ->header()->isSectionHidden(2));
  EXPECT_TRUE(w.TabelleZ->rootIsDecorated());
  EXPECT_EQ(w.TabelleZModell->Baum().knoten.size(), 4);
  w.TabelleZ->setFocus();
  w.TabelleZ->selectionModel()->clearSelection();
  w.TabelleZClick();
  EXPECT_EQ(w.StatusBar->PanelText(2), "Zip-Datei: Objekt 1 von 4");
  EXPECT_EQ(w.LastFocus, w.TabelleZ);

  // Type-ahead: b wraps to Bild.png; a key without a match beeps.
  QTest::keyClick(w.TabelleZ, Qt::Key_B);
  EXPECT_EQ(w.TabelleZModell->Baum().knoten[w.TabelleZModell->Knoten(w.TabelleZ->currentIndex())].satz.s[0], "Bild.png");
  QTest::keyClick(w.TabelleZ, Qt::Key_B);
  EXPECT_EQ(w.TabelleZModell->Baum().knoten[w.TabelleZModell->Knoten(w.TabelleZ->currentIndex())].satz.s[0], "Bild.png");
  const int piepser = dialoge().piepser;
  QTest::keyClick(w.TabelleZ, Qt::Key_Q);
  EXPECT_EQ(dialoge().piepser, piepser + 1);
  // Check marks mirror the selection.
  EXPECT_EQ(w.TabelleZModell->data(w.TabelleZ->currentIndex().siblingAtColumn(0), Qt::CheckStateRole).toInt(), Qt::Checked);

  // Three header clicks: ascending, descending, ascending; folders stay first.
  auto reihe = [&] {
    QStringList n;
    for (int k : w.TabelleZModell->Baum().Baumreihenfolge()) n.append(w.TabelleZModell->Baum().knoten[k].satz.s[0]);
    return n;
  };
  w.TabelleZHeaderClick(5, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(reihe(), (QStringList{"fotos", "a.txt", "Bild.png", "liesmich.txt"}));
  w.TabelleZHeaderClick(5, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(reihe(), (QStringList{"fotos", "Bild.png", "a.txt", "liesmich.txt"}));
  w.TabelleZHeaderClick(5, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(reihe(), (QStringList{"fotos", "a.txt", "Bild.png", "liesmich.txt"}));

  // Column 6 hidden in the tree view: "Sichtbar" keeps 2 and 6 off.
  w.TabelleZ->header()->setSectionHidden(6, true);
  w.TabelleZSpaltenAuswahl(4);
  EXPECT_EQ(ini->ReadString(kAbschnittDZ, "Sichtbar", ""), "11011101");

  // The list view: files only, with the "Unter Ordner" column.
  w.ListenansichtClick();
  EXPECT_EQ(w.TabelleZModell->Baum().knoten.size(), 3);
  EXPECT_FALSE(w.TabelleZ->header()->isSectionHidden(2));
  EXPECT_FALSE(w.TabelleZ->rootIsDecorated());

  // Three entries selected: their names, one per line.
  w.TabelleZ->setFocus();
  w.TabelleZ->selectAll();
  w.DateinameKopieren1Click();
  EXPECT_EQ(QApplication::clipboard()->text().split("\r\n").size(), 3);
}

// Each selection command of the archive table changes the selection in one
// step: a toggle per node meant a selection change and a status run per node,
// each reading the selection whole (the cube of the entries).
TEST_F(DokuSuchenAktionen, AuswahlBefehleDerArchivTabelleInEinemSchritt) {
  TDokuSuchen& w = oeffne();
  w.TabelleZ->setVisible(true);
  w.TabelleZS = ProgrammeMitBlaettern(20, 100);
  w.LeseTabelleZVorschau(true);
  const ZBaum& b = w.TabelleZModell->Baum();
  ASSERT_EQ(b.knoten.size(), 2020);
  w.TabelleZ->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.TabelleZ; }));
  auto knoten = [&](const std::function<bool(const TMySatzZ&)>& passt) {
    QSet<int> s;
    for (int k = 0; k < b.knoten.size(); ++k)
      if (passt(b.knoten[k].satz)) s.insert(k);
    return s;
  };
  const QSet<int> alle = knoten([](const TMySatzZ&) { return true; });
  const QSet<int> blaetter = knoten([](const TMySatzZ& s) { return s.s[1] == "txt-Datei"; });
  const QSet<int> ohneBlaetter = alle - blaetter;
  // One text sheet selected to start with; the last folder closed: "all" means every entry.
  const int blatt = *std::min_element(blaetter.begin(), blaetter.end());
  w.TabelleZ->selectionModel()->setCurrentIndex(w.TabelleZModell->IndexVon(blatt),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w.TabelleZ->collapse(w.TabelleZModell->IndexVon(b.wurzeln.last()));

  QSignalSpy wechsel(w.TabelleZ->selectionModel(), &QItemSelectionModel::selectionChanged);
  struct Schritt {
    const char* name;
    std::function<void()> befehl;
    QSet<int> erwartet;
  };
  const Schritt schritte[] = {
      {"Shift + Alle anwaehlen: every text sheet, no folder", [&] { UmschaltGehalten u; w.AlleAnW1Execute(); }, blaetter},
      {"Markierung umkehren: folders and programs", [&] { w.Markierungumkehren1Click(); }, ohneBlaetter},
      {"Alle abwaehlen", [&] { w.AlleAbW1Execute(); }, {}},
      {"Alle anwaehlen, also inside the closed folder", [&] { w.AlleAnW1Execute(); }, alle},
      {"Markierung umkehren of all: none", [&] { w.Markierungumkehren1Click(); }, {}},
      {"Shift + Alle anwaehlen without a selection: all", [&] { UmschaltGehalten u; w.AlleAnW1Execute(); }, alle},
      {"Alle abwaehlen, then Ctrl+A", [&] {
         w.AlleAbW1Execute();
         wechsel.clear();
         QTest::keyClick(w.TabelleZ, Qt::Key_A, Qt::ControlModifier);
       }, alle},
  };
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.name);
    wechsel.clear();
    s.befehl();
    EXPECT_EQ(w.TabelleZMarkiert(), s.erwartet);
    EXPECT_EQ(wechsel.count(), 1);
    const QString status = w.StatusBar->PanelText(2);
    EXPECT_EQ(status.contains(QStringLiteral("(%1 markiert)").arg(s.erwartet.size())), s.erwartet.size() > 1)
        << status.toStdString();
    EXPECT_EQ(w.TabelleZKopfKasten->An(), s.erwartet.size() == alle.size());
  }

  // The idle update answers from counts read once per change of the selection.
  const TZeilenAuswahl* auswahl = w.TabelleZ->findChild<TZeilenAuswahl*>();
  ASSERT_TRUE(auswahl);
  const int gelesen = auswahl->Gelesen();
  for (int i = 0; i < 20; ++i) w.ActionListAUpdate();
  EXPECT_LE(auswahl->Gelesen() - gelesen, 1);
  EXPECT_TRUE(w.Kopieren->isEnabled());
  EXPECT_FALSE(w.OeffnenStAnwendung->isEnabled()) << "folders among the selection";
  w.TabelleZ->selectionModel()->setCurrentIndex(w.TabelleZModell->IndexVon(blatt),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w.ActionListAUpdate();
  EXPECT_TRUE(w.OeffnenStAnwendung->isEnabled() && w.OeffnenMit->isEnabled());
}

// A header click sorts with the selection kept as the same entries in as few
// ranges as their stretches give, without a persistent index per selected
// cell for the sort to move (minutes for some thousand entries).
TEST_F(DokuSuchenAktionen, SortierenBehaeltDieAuswahlInBereichen) {
  TDokuSuchen& w = oeffne();
  w.TabelleZ->setVisible(true);
  w.TabelleZS = ProgrammeMitBlaettern(5, 101);
  w.LeseTabelleZVorschau(true);
  w.TabelleZ->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.TabelleZ; }));
  const ZBaum& b = w.TabelleZModell->Baum();
  const int erstesBlatt = b.knoten[b.wurzeln[0]].kinder[1];
  const std::pair<const char*, std::function<void()>> auswahlen[] = {
      {"Alle anwaehlen", [&] { w.AlleAnW1Execute(); }},
      {"Shift + Alle anwaehlen: every second entry",
       [&] {
         w.TabelleZ->selectionModel()->setCurrentIndex(w.TabelleZModell->IndexVon(erstesBlatt),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
         UmschaltGehalten u;
         w.AlleAnW1Execute();
       }},
  };
  for (const auto& [name, waehle] : auswahlen) {
    SCOPED_TRACE(name);
    waehle();
    const QSet<int> vorher = w.TabelleZMarkiert();
    const int fokus = w.TabelleZModell->Knoten(w.TabelleZ->currentIndex());
    for (int spalte : {0, 5, 0}) {
      w.TabelleZHeaderClick(spalte, Qt::LeftButton, Qt::NoModifier);
      EXPECT_EQ(w.TabelleZMarkiert(), vorher);
      EXPECT_EQ(w.TabelleZ->selectionModel()->selection().size(),
                w.TabelleZModell->AuswahlVon(w.TabelleZModell->Markiert()).size());
      EXPECT_EQ(w.TabelleZModell->Knoten(w.TabelleZ->currentIndex()), fokus);
      EXPECT_TRUE(w.TabelleZ->selectionModel()->isSelected(w.TabelleZModell->IndexVon(erstesBlatt, 3)));
      // The focus and the opened folders and such; not every selected cell.
      EXPECT_LT(w.TabelleZModell->SortierungBewegt, 20);
    }
  }
}

TEST_F(DokuSuchenAktionen, ZuordnungslisteTastenUndMenue) {
  SchreibeDatei(pfad("a.txt"), "a");
  SchreibeDatei(pfad("b.txt"), "b");
  TDokuSuchen& w = oeffne();
  w.TabelleBAddEintrag(pfad("a.txt"), QString());
  w.TabelleBAddEintrag(pfad("b.txt"), QString());
  w.TabelleB1->setFocus();
  w.TabelleB1->FokussiereAllein(w.TabelleB1->Zeile(1));
  w.ActionListAUpdate();
  EXPECT_FALSE(w.AlleAnW1->isEnabled());
  EXPECT_FALSE(w.AlleAbW1->isEnabled());
  EXPECT_TRUE(w.EintragausListeentfernen1->isEnabled());
  // F8 and Ctrl+F8 do nothing here.
  const QItemSelection vorher = w.TabelleB1->selectionModel()->selection();
  QTest::keyClick(w.TabelleB1, Qt::Key_F8);
  QTest::keyClick(w.TabelleB1, Qt::Key_F8, Qt::ControlModifier);
  EXPECT_EQ(w.TabelleB1->selectionModel()->selection(), vorher);
  // The first selected entry's file name is copied.
  w.DateinameKopieren1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), "b.txt");
  // The context menu hides the extraction entries here.
  w.LastFocus = w.TabelleB1;
  w.PopupMenuTPopup();
  EXPECT_FALSE(w.Extrahierehierher1->isVisible());
  EXPECT_FALSE(w.ExtrahiereindenOrdner1->isVisible());
  EXPECT_FALSE(w.Extrahierenach1->isVisible());
  EXPECT_TRUE(w.EintragausListeentfernen1->isVisible());
  // F6 closes the window from the assignment list.
  QPointer<TDokuSuchen> fenster(&w);
  QTest::keyClick(w.TabelleB1, Qt::Key_F6);
  QApplication::processEvents();
  EXPECT_TRUE(!fenster || !fenster->isVisible());
}
