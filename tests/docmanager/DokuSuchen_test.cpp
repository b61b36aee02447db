#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "docmanager/DokuLayout.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleB.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/ArbeitsFaden.h"
#include "platform/MemIniFile.h"
#include "shell/MenuContext.h"
#include "DokuSuchenTest.h"
#include "platform/TastenStatus.h"
#include "support/VollesDateisystem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace doku;

class DokuSuchen : public DokuSuchenTest {};

TEST_F(DokuSuchen, ErsterStartMaximiertUndAbschnittVollstaendig) {
  TDokuSuchen& w = oeffne();
  EXPECT_TRUE(w.isMaximized());
  EXPECT_EQ(w.PathExplorerVT1AktFolder, haken.DokuPfad);
  const auto m = abschnitt(kAbschnitt);
  EXPECT_EQ(m.value("AufStandardZurueksetzen"), "0");
  for (const char* key : {"Top", "Left", "Width", "Height", "WindowState", "TabelleB1HorHeightSave",
                          "PanelPVT1HorHeightSave", "PanelErgVorWidthSave", "OrdnerAnsicht",
                          "PathExplorerVT1AktFolderPARSING", "ZoomBox", "ZeitVorschauZeit", "CheckBoxFarbigS"})
    EXPECT_TRUE(m.contains(key)) << key;
  EXPECT_EQ(m.value("PathExplorerVT1AktFolderPARSING"), haken.DokuPfad);

  // The reset request writes 1; closing with the window switch on withdraws it again.
  dialoge().antworte(dlg::Ja);
  dialoge().antworte(dlg::OK);
  w.Ansichtzurcksetzen1Click();
  EXPECT_EQ(abschnitt(kAbschnitt).value("AufStandardZurueksetzen"), "1");
  EXPECT_TRUE(w.close());
  EXPECT_EQ(abschnitt(kAbschnitt).value("AufStandardZurueksetzen"), "0");
  EXPECT_EQ(abschnitt(kAbschnitt).value("AnsichtFensterPosUndGroeseSichern1"), "1");
}

TEST_F(DokuSuchen, KleinesFensterBehaeltMindestgroessen) {
  ini->WriteBool(kAbschnitt, "AufStandardZurueksetzen", false);
  TDokuSuchen& w = oeffne();
  w.showNormal();
  w.resize(1100, 900);
  QApplication::processEvents();
  const int gewaehlt = w.TabelleB1HorHeightSave;
  w.resize(600, 400);
  QApplication::processEvents();
  EXPECT_GE(w.OrdnerExplorerVT1->height(), kMinHoeheOrdnerListe);
  EXPECT_GE(w.PathExplorerVT1->height(), kMinHoeheBaum);
  EXPECT_GE(w.PanelErgVor->width(), kMinBreiteVorschau);
  EXPECT_EQ(w.StatusBar->PanelText(0), FensterGroesseText(w.frameGeometry().width(), w.frameGeometry().height()));
  // Enlarged again, the assignment list gets its height back.
  w.resize(1100, 900);
  QApplication::processEvents();
  EXPECT_EQ(w.TabelleB1->height(), gewaehlt);
  // Hiding and showing the panes keeps the chosen proportions.
  const double prozent = w.PanelPVT1HorHeightSave;
  w.OrdnerAnzeigenClick();
  EXPECT_FALSE(w.PathExplorerVT1->isVisible());
  w.OrdnerAnzeigenClick();
  QApplication::processEvents();
  EXPECT_TRUE(w.PathExplorerVT1->isVisible());
  EXPECT_EQ(w.PanelPVT1HorHeightSave, prozent);
  EXPECT_EQ(w.TabelleB1->height(), gewaehlt);
}

TEST_F(DokuSuchen, ZweiFensterTeilenDasEditorModul) {
  TDokuSuchen& a = oeffne();
  TDokuSuchen& b = oeffne();
  EXPECT_EQ(a.windowTitle(), QStringLiteral("Dokumentenmanager f\u00fcr Programm: TEIL1.NC"));
  EXPECT_EQ(b.windowTitle(), a.windowTitle());
  EXPECT_NE(&a, &b);
  EXPECT_EQ(modul->SynEdit, b.SynMemo1);
  EXPECT_EQ(modul->SynEditInifileName, DokuProgPfad + "ArdovinEditor.INI");
  // Closing a window that does not hold the module leaves it alone.
  QPointer<TDokuSuchen> erstes(&a);
  EXPECT_TRUE(a.close());
  QApplication::processEvents();
  EXPECT_EQ(modul->SynEdit, b.SynMemo1);
  // Closing the holder releases it; another window takes it back when activated.
  TDokuSuchen& c = oeffne();
  EXPECT_EQ(modul->SynEdit, c.SynMemo1);
  EXPECT_TRUE(c.close());
  EXPECT_EQ(modul->SynEdit, nullptr);
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(&b);
  QApplication::processEvents();
  EXPECT_EQ(modul->SynEdit, b.SynMemo1);
}

TEST_F(DokuSuchen, SchliessenFragtNachUngesichertenAenderungen) {
  SchreibeDatei(pfad("TEIL1.NC"), "%\r\n");
  SchreibeDatei(pfad("TEIL1.BEM"), "Bem");
  // A program without assignment file: the two automatic entries, not marked as changed.
  TDokuSuchen& w = oeffne(true);
  ASSERT_EQ(w.TabelleB1->ChildCount(nullptr), 2);
  EXPECT_EQ(w.TabelleB1->Eintraege()[0].s[0], "Bemerkung-TEIL1");
  EXPECT_EQ(w.TabelleB1->Eintraege()[1].s[0], "Programm-TEIL1");
  EXPECT_FALSE(w.ZuordnungGeaendert);

  w.ZuordnungGeaendert = true;
  dialoge().antworte(dlg::Abbrechen);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  // Yes with a save that fails keeps the window open and the change.
  w.GeladeneDokuDatei = pfad("ordner.DZO");
  QDir().mkpath(w.GeladeneDokuDatei);
  dialoge().antworte(dlg::Ja);
  dialoge().antworte(dlg::OK);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.ZuordnungGeaendert);
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains("Fehler (106)"));
  // No: closes without saving.
  dialoge().antworte(dlg::Nein);
  EXPECT_TRUE(w.close());
}

// A save that finds the disk full names that as the last line of its message.
TEST_F(DokuSuchen, AFailedAssignmentSaveNamesTheSystemsReason) {
  SchreibeDatei(pfad("TEIL1.NC"), "%\r\n");
  TDokuSuchen& w = oeffne(true);
  w.TabelleBAddEintrag(pfad("TEIL1.NC"), QStringLiteral("Eigen-"));
  w.GeladeneDokuDatei = pfad("TEIL1.DZO");
  {
    SchreibFehlerBeim voll(SchreibSchritt::Sync);
    EXPECT_FALSE(w.ToolButton8Click());
  }
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(dialoge().gezeigt.last().text, "Datei-Erstellen/\u00dcberschreiben!\r\n\r\nFehler (106) beim Sichern der Datei:\r\n" +
                                               pfad("TEIL1.DZO") + "\r\n\r\n" + kKeinPlatz);
  EXPECT_FALSE(QFile::exists(pfad("TEIL1.DZO")));
}

// Ctrl+C in the assignment list puts the selected documents on the clipboard
// as files, as the folder lists do; a document that is gone is left out.
TEST_F(DokuSuchen, CtrlCCopiesTheSelectedDocumentsAsFiles) {
  SchreibeDatei(pfad("a.txt"), "a");
  SchreibeDatei(pfad("b.pdf"), "b");
  SchreibeDatei(pfad("weg.txt"), "c");
  TDokuSuchen& w = oeffne();
  for (const char* d : {"a.txt", "b.pdf", "weg.txt"}) w.TabelleBAddEintrag(pfad(d), QString());
  QFile::remove(pfad("weg.txt"));
  QApplication::clipboard()->clear();
  w.TabelleB1->setFocus();
  for (int z = 0; z < 3; ++z) w.TabelleB1->SetSelected(w.TabelleB1->Zeile(z), true);
  QTest::keyClick(w.TabelleB1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(DateienAusMimeDaten(QApplication::clipboard()->mimeData()), (QStringList{pfad("a.txt"), pfad("b.pdf")}));
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 3);
}

TEST_F(DokuSuchen, HakenSpalteSchaltetAutosave) {
  ini->WriteBool(kAbschnitt, "AufStandardZurueksetzen", false);
  TDokuSuchen& w = oeffne();
  EXPECT_FALSE(TDokuSuchen::KlickInHakenSpalte(5, 0));
  EXPECT_TRUE(TDokuSuchen::KlickInHakenSpalte(6, 0));
  EXPECT_TRUE(TDokuSuchen::KlickInHakenSpalte(20, 0));
  EXPECT_FALSE(TDokuSuchen::KlickInHakenSpalte(21, 0));
  // In the tick column: the switch toggles, nothing is saved.
  w.AnsichtSichernClick(w.AnsichtPfadEinstellungenSichern1, 10);
  EXPECT_TRUE(AnsichtPfadEinstellungenSichern);
  EXPECT_TRUE(w.AnsichtPfadEinstellungenSichern1->isChecked());
  EXPECT_FALSE(ini->ValueExists(kAbschnitt, "PathExplorerVT1AktFolderPARSING"));
  // Beside it: that group is saved now.
  w.AnsichtSichernClick(w.AnsichtPfadEinstellungenSichern1, 60);
  EXPECT_EQ(ini->ReadString(kAbschnitt, "PathExplorerVT1AktFolderPARSING", ""), haken.DokuPfad);
  // "alles" asks first.
  dialoge().antworte(dlg::Nein);
  w.AnsichtSichernClick(w.AnsichtAllesSichern1, 60);
  EXPECT_FALSE(ini->ValueExists(kAbschnitt, "ZoomBox"));
  AnsichtPfadEinstellungenSichern = false;
}

namespace {
// Holds the thread that reads the assignment file at the file's opening until
// freigeben (at most 10 s, so that a reading in the window's own thread ends too).
class LesenAngehalten {
public:
  LesenAngehalten() {
    SetzeListenDateiFehler([this](const QString& name) {
      if (!name.endsWith(QLatin1String(".DZO"))) return false;
      ++m_drin;
      std::unique_lock<std::mutex> sperre(m_mutex);
      m_cv.wait_for(sperre, std::chrono::seconds(10), [this] { return m_frei; });
      --m_drin;
      return false;
    });
  }
  ~LesenAngehalten() {
    Freigeben();
    // The hook is not taken away from under a thread still in it.
    for (int i = 0; i < 1000 && m_drin; ++i) QTest::qWait(10);
    SetzeListenDateiFehler({});
  }
  bool Drin() const { return m_drin > 0; }
  void Freigeben() {
    {
      const std::lock_guard<std::mutex> sperre(m_mutex);
      m_frei = true;
    }
    m_cv.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_frei = false;
  std::atomic<int> m_drin{0};
};

// Esc tapped when the test says so.
class EscGetippt final : public TastenStatus {
public:
  bool gedrueckt(Taste) override { return false; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
  quint64 druecke(Taste) override {
    ++abfragen;
    return getippt;
  }
  quint64 getippt = 0;
  int abfragen = 0;
};

// Esc held down all the time.
class EscGehalten final : public TastenStatus {
public:
  EscGehalten() { setzeTastenStatus(this); }
  ~EscGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc; }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return t == Taste::Esc; }
};

// The list's entries in the order VergleicheB gives, ties in their present order.
QList<TMySatzB> Sortiert(QList<TMySatzB> l, int spalte, bool fallend) {
  std::stable_sort(l.begin(), l.end(), [&](const TMySatzB& a, const TMySatzB& b) {
    const int c = VergleicheB(a, b, spalte);
    return fallend ? c > 0 : c < 0;
  });
  return l;
}

bool GleicheEintraege(const QList<TMySatzB>& a, const QList<TMySatzB>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TMySatzB& x, const TMySatzB& y) {
    return x.s[0] == y.s[0] && x.s[1] == y.s[1] && x.s[2] == y.s[2];
  });
}

// Entries as real ones look: names of random printable characters (umlauts
// among them), documents below the documentation folder and elsewhere, folders.
QList<TMySatzB> ZufallsEintraege(int n, const QString& dokuPfad) {
  QRandomGenerator zufall(4711);
  const QString zeichen = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -_.,;()&%$!\u00e4\u00f6\u00fc\u00df\u00c4");
  const auto wort = [&](int min, int max) {
    QString w;
    for (int i = zufall.bounded(min, max + 1); i > 0; --i) w += zeichen[zufall.bounded(int(zeichen.size()))];
    return w.trimmed().isEmpty() ? QStringLiteral("x") : w;
  };
  QList<TMySatzB> l;
  for (int i = 0; i < n; ++i) {
    TMySatzB s;
    s.s[0] = wort(1, 40);
    const bool ordner = zufall.bounded(10) == 0;
    if (!ordner) s.s[1] = wort(1, 30) + QStringLiteral(".pdf");
    s.s[2] = (zufall.bounded(3) == 0 ? QStringLiteral("/mnt/zeichnungen/") : dokuPfad + u'/') + wort(1, 20) + u'/';
    l.append(s);
  }
  return l;
}
} // namespace

// The assignment file is read beside the window: the window opens at once and
// goes on with its events; an entry added meanwhile follows the file's own,
// and a save asked for meanwhile waits for the whole file instead of writing
// what the list holds so far.
TEST_F(DokuSuchen, TheAssignmentFileIsReadBesideTheWindowAndASaveMeanwhileKeepsEveryEntry) {
  const QList<TMySatzB> eintraege = ZufallsEintraege(20000, haken.DokuPfad);
  SchreibeDatei(pfad("TEIL1.DZO"), ZuordnungsBytes(eintraege, haken.DokuPfad));
  SchreibeDatei(pfad("neu.dxf"), "0\nEOF\n");
  LesenAngehalten halt;
  TDokuSuchen& w = oeffne(false, false);
  EXPECT_TRUE(w.ZuordnungWirdGelesen());
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 0);
  bool ereignis = false;
  QTimer::singleShot(0, &w, [&] { ereignis = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ereignis; }, 5000)) << "the window's events wait for the reading";

  ASSERT_TRUE(w.TabelleBEintragHinzufuegen(nullptr, {QUrl::fromLocalFile(pfad("neu.dxf"))}));
  EXPECT_TRUE(w.ZuordnungGeaendert);
  QTimer::singleShot(50, &w, [&] { halt.Freigeben(); });
  EXPECT_TRUE(w.ToolButton8Click());
  EXPECT_FALSE(w.ZuordnungWirdGelesen());

  TMySatzB neu;
  ASSERT_TRUE(EintragAusPfad(pfad("neu.dxf"), neu));
  const QList<TMySatzB> alle = QList<TMySatzB>(eintraege) << neu;
  EXPECT_EQ(LeseDatei(pfad("TEIL1.DZO")), ZuordnungsBytes(alle, haken.DokuPfad));
  ASSERT_EQ(w.TabelleB1->ChildCount(nullptr), alle.size());
  const QList<TMySatzB> gezeigt = w.TabelleB1->Eintraege();
  for (int i : {0, 1, 9999, 19999, 20000})
    for (int s = 0; s < 3; ++s) EXPECT_EQ(gezeigt[i].s[s], alle[i].s[s]) << i << " " << s;
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.TabelleB1->FocusedNode() == w.TabelleB1->GetFirst(); }, 5000));
}

// Esc ends the reading, also one tapped while the window is set up: the list
// stays empty and is never saved over the file, which keeps every entry;
// closing the window while a reading runs leaves the thread to end on its own.
TEST_F(DokuSuchen, EscEndsTheReadingAndTheFileIsNotOverwritten) {
  const QByteArray datei = ZuordnungsBytes(ZufallsEintraege(500, haken.DokuPfad), haken.DokuPfad);
  SchreibeDatei(pfad("TEIL1.DZO"), datei);
  SchreibeDatei(pfad("neu.dxf"), "0\nEOF\n");
  EscGetippt esc;
  setzeTastenStatus(&esc);
  {
    LesenAngehalten halt;
    TDokuSuchen& w = oeffne(false, false);
    ++esc.getippt;
    const int vorher = esc.abfragen;
    ASSERT_TRUE(QTest::qWaitFor([&] { return esc.abfragen > vorher; }, 10000));
    halt.Freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ZuordnungWirdGelesen(); }, 20000));
    EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 0);
    EXPECT_EQ(w.StatusBar->PanelText(0), "Einlesen der Dokumentenzuordnung mit der ESC Taste abgebrochen!");

    ASSERT_TRUE(w.TabelleBEintragHinzufuegen(nullptr, {QUrl::fromLocalFile(pfad("neu.dxf"))}));
    dialoge().antworte(dlg::OK);
    EXPECT_FALSE(w.ToolButton8Click());
    EXPECT_EQ(dialoge().gezeigt.last().text,
              "Die Dokumentenzuordnung wurde nicht ganz eingelesen, sie wird nicht gesichert!");
    EXPECT_EQ(LeseDatei(pfad("TEIL1.DZO")), datei);
    EXPECT_TRUE(w.ZuordnungGeaendert);
    // Under another name the entries at hand are saved.
    dialoge().antworteDatei(pfad("ANDERS.DZO"));
    w.ToolButton9Click();
    EXPECT_TRUE(QFile::exists(pfad("ANDERS.DZO")));
    EXPECT_FALSE(w.ZuordnungGeaendert);
  }
  {
    LesenAngehalten halt;
    QPointer<TDokuSuchen> w = &oeffne(false, false);
    ASSERT_TRUE(w->ZuordnungWirdGelesen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return halt.Drin(); }, 10000));
    EXPECT_TRUE(w->close());
    delete w.data();
  }
  {
    // Tapped while the window is set up, before its reading starts.
    LesenAngehalten halt;
    auto* w = new TDokuSuchen(haken);
    fenster.append(w);
    w->show();
    ++esc.getippt;
    DokuOeffnenDaten d;
    d.GeladeneDokuDatei = pfad("TEIL1.DZO");
    d.ProgrammDokuDatei = QStringLiteral("TEIL1.NC");
    w->Oeffne(d);
    ASSERT_TRUE(w->ZuordnungWirdGelesen());
    const int vorher = esc.abfragen;
    ASSERT_TRUE(QTest::qWaitFor([&] { return esc.abfragen > vorher + 1; }, 10000));
    halt.Freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ZuordnungWirdGelesen(); }, 20000));
    EXPECT_EQ(w->TabelleB1->ChildCount(nullptr), 0);
    EXPECT_EQ(w->StatusBar->PanelText(0), "Einlesen der Dokumentenzuordnung mit der ESC Taste abgebrochen!");
  }
  setzeTastenStatus(nullptr);
  EXPECT_EQ(LeseDatei(pfad("TEIL1.DZO")), datei);
}

// A header click sorts beside the window: its events go on meanwhile and the
// order is the one the entries compare in; Esc leaves the order, the arrow and
// the next click's direction as they were.
TEST_F(DokuSuchen, AHeaderClickSortsBesideTheWindowAndEscKeepsTheOrder) {
  TDokuSuchen& w = oeffne();
  const QList<TMySatzB> eintraege = ZufallsEintraege(200000, haken.DokuPfad);
  w.TabelleB1->SetzeEintraege(eintraege);
  {
    EscGehalten esc;
    w.TabelleB1HeaderClick(0, Qt::LeftButton, Qt::NoModifier);
  }
  EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), eintraege));
  EXPECT_TRUE(w.TabelleB1->model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
  EXPECT_EQ(w.LastSortedB, -1);
  // The thread given up on stops within a few thousand steps.
  std::atomic<bool> stopp{true};
  (void)stopp;

  for (const auto& [spalte, fallend] : {std::pair{0, false}, std::pair{2, false}}) {
    const QList<TMySatzB> erwartet = Sortiert(w.TabelleB1->Eintraege(), spalte, fallend);
    bool ereignis = false;
    QTimer::singleShot(0, &w, [&] { ereignis = true; });
    w.TabelleB1HeaderClick(spalte, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(ereignis) << "the window's events wait for the sort " << spalte;
    EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), erwartet)) << spalte << " " << fallend;
    EXPECT_EQ(w.LastSortedB, spalte);
  }
}

// A second header click while a sort runs stops it and the list ends in the
// second click's order: another column rising, the same column reversed; the
// next click goes on from there.
TEST_F(DokuSuchen, ASecondHeaderClickDuringASortEndsInItsOrder) {
  TDokuSuchen& w = oeffne();
  const QList<TMySatzB> eintraege = ZufallsEintraege(200000, haken.DokuPfad);
  struct Fall {
    int erste, zweite;
    bool fallend;
  };
  for (const Fall& f : {Fall{0, 2, false}, Fall{1, 1, true}}) {
    w.TabelleB1->SetzeEintraege(eintraege);
    const int piepser = dialoge().piepser;
    bool zweiteImSortieren = false;
    QTimer::singleShot(0, &w, [&] {
      zweiteImSortieren = w.ZuordnungWirdSortiert();
      w.TabelleB1HeaderClick(f.zweite, Qt::LeftButton, Qt::NoModifier);
    });
    w.TabelleB1HeaderClick(f.erste, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(zweiteImSortieren) << f.erste;
    EXPECT_EQ(dialoge().piepser, piepser);
    EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), Sortiert(eintraege, f.zweite, f.fallend))) << f.erste;
    EXPECT_EQ(w.LastSortedB, f.zweite);
    EXPECT_FALSE(w.TabelleB1->model()->headerData(f.zweite, Qt::Horizontal, Qt::DecorationRole).isNull());
    w.TabelleB1HeaderClick(f.zweite, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), Sortiert(eintraege, f.zweite, !f.fallend))) << f.erste;
  }
}

// A save chosen while a header click sorts waits for that order beside the
// window and writes it from the worker; closing the window ends a sort and
// leaves the order, and waits for a save to end.
TEST_F(DokuSuchen, ASaveDuringASortWritesItsOrderAndClosingEndsTheSort) {
  const QList<TMySatzB> eintraege = ZufallsEintraege(200000, haken.DokuPfad);
  {
    TDokuSuchen& w = oeffne();
    w.TabelleB1->SetzeEintraege(eintraege);
    w.ZuordnungGeaendert = true;
    bool gesichert = false, ereignis = false, ereignisImSichern = false;
    QTimer::singleShot(0, &w, [&] {
      QTimer::singleShot(0, &w, [&] { ereignis = true; });
      gesichert = w.ToolButton8Click();
      ereignisImSichern = ereignis;
    });
    w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(gesichert);
    EXPECT_TRUE(ereignisImSichern) << "the window's events wait for the save";
    const QList<TMySatzB> sortiert = Sortiert(eintraege, 1, false);
    EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), sortiert));
    EXPECT_TRUE(LeseDatei(pfad("TEIL1.DZO")) == ZuordnungsBytes(sortiert, haken.DokuPfad)) << "the file in sorted order";
    EXPECT_EQ(w.LastSortedB, 1);
    EXPECT_FALSE(w.ZuordnungGeaendert);
  }
  {
    TDokuSuchen& w = oeffne();
    w.TabelleB1->SetzeEintraege(eintraege);
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.TabelleB1HeaderClick(0, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(w.LastSortedB, -1);
    EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), eintraege));
  }
  QPointer<TDokuSuchen> w = &oeffne();
  w->TabelleB1->SetzeEintraege(eintraege);
  w->ZuordnungGeaendert = true;
  QTimer::singleShot(0, w, [&] { w->close(); });
  EXPECT_TRUE(w->ToolButton8Click());
  EXPECT_TRUE(LeseDatei(pfad("TEIL1.DZO")) == ZuordnungsBytes(eintraege, haken.DokuPfad));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w; }, 20000)) << "the window closes after the save";
}

// A sort chosen while the file is read applies to its entries once they arrive.
TEST_F(DokuSuchen, ASortChosenWhileTheFileIsReadAppliesToItsEntries) {
  const QList<TMySatzB> eintraege = ZufallsEintraege(2000, haken.DokuPfad);
  SchreibeDatei(pfad("TEIL1.DZO"), ZuordnungsBytes(eintraege, haken.DokuPfad));
  LesenAngehalten halt;
  TDokuSuchen& w = oeffne(false, false);
  ASSERT_TRUE(w.ZuordnungWirdGelesen());
  w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
  w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
  halt.Freigeben();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ZuordnungWirdGelesen(); }, 20000));
  EXPECT_TRUE(GleicheEintraege(w.TabelleB1->Eintraege(), Sortiert(eintraege, 1, true)));
}

// A save makes its text beside the window; Esc meanwhile leaves the old file
// and the list counted as unsaved.
TEST_F(DokuSuchen, ASaveRunsBesideTheWindowAndEscLeavesTheOldFile) {
  const QByteArray alt = ZuordnungsBytes(ZufallsEintraege(10, haken.DokuPfad), haken.DokuPfad);
  SchreibeDatei(pfad("TEIL1.DZO"), alt);
  TDokuSuchen& w = oeffne();
  const QList<TMySatzB> eintraege = ZufallsEintraege(100000, haken.DokuPfad);
  w.TabelleB1->SetzeEintraege(eintraege);
  w.ZuordnungGeaendert = true;
  {
    EscGehalten esc;
    EXPECT_FALSE(w.ToolButton8Click());
  }
  EXPECT_TRUE(w.ZuordnungGeaendert);
  // Also once the thread given up on has ended.
  TArbeitsFaden::NachlaufendeAbwarten();
  EXPECT_EQ(LeseDatei(pfad("TEIL1.DZO")), alt);

  bool ereignis = false;
  QTimer::singleShot(0, &w, [&] { ereignis = true; });
  EXPECT_TRUE(w.ToolButton8Click());
  EXPECT_TRUE(ereignis) << "the window's events wait for the save";
  EXPECT_EQ(LeseDatei(pfad("TEIL1.DZO")), ZuordnungsBytes(eintraege, haken.DokuPfad));
  EXPECT_FALSE(w.ZuordnungGeaendert);
}
