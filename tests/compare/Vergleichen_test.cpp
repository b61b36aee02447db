// The file compare window: loading, listing, saving, the compare on the panes
// and working with its result, driven as the user does, checked against GNU diff.
#include "compare/Vergleichen.h"
#include "common/CComboBox.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"
#include "PaneBild.h"
#include "EscBeiFortschritt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

class VergleichenTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    qputenv("MILLORA_HOME", m_dir.path().toLocal8Bit());
    modul = std::make_unique<TSynEditDataModule1>();
    SynEditDataModule1 = modul.get();
    w = new TVergleichen1;
    w->FOnFehlerProdoEvent = [this](const QString& a, const QString& b) { fehler << a + " | " + b; };
    w->resize(1000, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  void TearDown() override {
    if (w) {
      for (TSynEdit* p : {w->SynMemo1, w->SynMemo2}) p->SetModified(false);
      delete w.data();
    }
    modul.reset();
    MilloraTest::TearDown();
  }
  void laden(int nr, const QString& datei) {
    (nr == 1 ? w->GeladenerDateiName1 : w->GeladenerDateiName2) = datei;
    nr == 1 ? w->BitBtnDOeffnen1Click(nullptr) : w->BitBtnDOeffnen2Click(nullptr);
  }
  // A compare long enough to show progress: 30,000 equal rows (CR line ends)
  // on the left, a short program that holds that row twice on the right.
  void ladeGleicheZeilenGegenKurzesProgramm() {
    SchreibeDatei(pfad("a.nc"), QByteArray("G01 X10 Y10\r").repeated(30000));
    SchreibeDatei(pfad("b.nc"), "%\rO1000\rG01 X10 Y10\rN20 T1 M6\rG01 X10 Y10\rM30\r");
    laden(1, pfad("a.nc"));
    laden(2, pfad("b.nc"));
  }
  void liste(int nr, const QString& ordner) {
    (nr == 1 ? w->VerzeichnisGeLadenPfad1 : w->VerzeichnisGeLadenPfad2) = ordner;
    nr == 1 ? w->BitBtnVOeffnen1Click(nullptr) : w->BitBtnVOeffnen2Click(nullptr);
  }
  int markenZeilen(TSynEdit* p, std::initializer_list<int> arten) {
    int n = 0;
    for (int z = 0; z < p->Lines().Count(); ++z)
      for (int a : arten)
        if (w->ZeilenMarke(p, z) == a) ++n;
    return n;
  }
  void leerlauf() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    w->ActionListAUpdate();
  }

  std::unique_ptr<TSynEditDataModule1> modul;
  QPointer<TVergleichen1> w;
  QStringList fehler;
};

// Two programs that differ in every way a compare knows: changed, added and
// removed lines, a run of changes and a repeated block.
QByteArray Programm(int variante) {
  QByteArray a;
  for (int i = 1; i <= 60; ++i) {
    if (variante == 1 && i % 13 == 0) continue;                          // removed in B
    QByteArray z = "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(i) + " Y5";
    if (variante == 1 && i % 7 == 0) z += " F200";                        // changed
    if (variante == 1 && i >= 30 && i <= 33) z = "N" + QByteArray::number(i) + " M08";
    a += z + "\r\n";
    if (variante == 1 && i % 11 == 0) a += "(EINGEFUEGT " + QByteArray::number(i) + ")\r\n";  // added
  }
  if (variante == 1) a += "M30\r\n";
  return a;
}

TEST_F(VergleichenTest, MarkedRowsMatchGnuDiffAndBothPanesSaveBackUnchanged) {
  struct Paar {
    QByteArray a, b;
  } paare[] = {
      {Programm(0), Programm(1)},
      {"A\nB\nC\n", "A\nX\nC\nD\n"},
      {"nur links\nA\n", "A\nnur rechts\n"},
      {"G0\r\n\r\n\r\nG1\r\n", "\r\nG0\r\nG1\r\n\r\n"},
      {"A\nQ", "A\nR\nS\nT"},  // placeholders below a last row without line end
  };
  int n = 0;
  for (const Paar& p : paare) {
    const QString a = pfad(QString("a%1.nc").arg(n)), b = pfad(QString("b%1.nc").arg(n));
    ++n;
    SchreibeDatei(a, p.a);
    SchreibeDatei(b, p.b);
    laden(1, a);
    laden(2, b);
    w->VergleichenClick();
    int erwartet = 0;
    QProcess diff;
    diff.start("diff", {"--minimal", a, b});
    ASSERT_TRUE(diff.waitForFinished());
    for (const QByteArray& z : diff.readAllStandardOutput().split('\n'))
      if (z.startsWith('<') || z.startsWith('>')) ++erwartet;
    EXPECT_EQ(markenZeilen(w->SynMemo1, {1, 3, 4}) + markenZeilen(w->SynMemo2, {1, 3, 4}), erwartet) << n;
    EXPECT_EQ(w->SynMemo1->Lines().Count(), w->SynMemo2->Lines().Count());
    // Saved with the placeholder rows on screen, each file is what it was.
    w->BitBtnSichernAls1Click(w->BitBtnSichern1);
    w->BitBtnSichernAls2Click(w->BitBtnSichern2);
    EXPECT_EQ(LeseDatei(a), p.a) << n;
    EXPECT_EQ(LeseDatei(b), p.b) << n;
  }
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
}

// A long compare (many equal rows against a short program, CR line ends)
// shows a progress bar under the Esc panel; Esc stops it, the window says
// so, and the next compare runs to its end.
TEST_F(VergleichenTest, ALongCompareShowsProgressAndStopsAtEsc) {
  ladeGleicheZeilenGegenKurzesProgramm();
  {
    EscBeiFortschritt esc(w);
    dialoge().antworte(dlg::Ja);  // should Esc come after the search: "Vorgang Abbrechen?"
    w->VergleichenClick();
    EXPECT_GE(esc.balkenProzent(), 0) << "no progress shown";
    EXPECT_EQ(w->PanelVInfo->text(), "Vergleich wurde abgebrochen!");
    EXPECT_EQ(w->SynMemo2->Lines().Count(), 7);  // no placeholders (the last row is the empty one after the last CR)
    EXPECT_EQ(w->findChild<QProgressBar*>("ProgressBarVergleich"), nullptr);
    EXPECT_TRUE(w->PanelEsc->isHidden());
    esc.Loslassen();
  }
  w->VergleichenClick();
  EXPECT_EQ(w->PanelVInfo->text(), "Vergleich: nicht Identisch!");
  EXPECT_EQ(w->SynMemo2->Lines().Count(), w->SynMemo1->Lines().Count());
  // 30,001 and 7 rows (the last empty), three of them equal: 30,002 changed lines, as GNU diff counts.
  EXPECT_EQ(markenZeilen(w->SynMemo1, {1, 3, 4}) + markenZeilen(w->SynMemo2, {1, 3, 4}), 30002);
}

// The result of a long compare goes into the panes under the bar still, and a
// tap on Esc there stops it: the panes keep their rows only.
TEST_F(VergleichenTest, ATapOnEscWhileTheResultGoesInStopsIt) {
  ladeGleicheZeilenGegenKurzesProgramm();
  EscBeiFortschritt esc(w, 81, true);
  w->VergleichenClick();
  EXPECT_GE(esc.balkenProzent(), 81) << "no progress shown while the result goes in";
  EXPECT_EQ(w->PanelVInfo->text(), "Vergleich wurde abgebrochen!");
  EXPECT_EQ(w->SynMemo2->Lines().Count(), 7);
  EXPECT_EQ(markenZeilen(w->SynMemo1, {1, 2, 3, 4}) + markenZeilen(w->SynMemo2, {1, 2, 3, 4}), 0);
  EXPECT_EQ(w->findChild<QProgressBar*>("ProgressBarVergleich"), nullptr);
  EXPECT_TRUE(w->PanelEsc->isHidden());
  // Nothing stays half: the next compare runs to its end.
  w->VergleichenClick();
  EXPECT_EQ(w->PanelVInfo->text(), "Vergleich: nicht Identisch!");
  EXPECT_EQ(w->SynMemo2->Lines().Count(), w->SynMemo1->Lines().Count());
}

// Esc tapped in the search, or while the changed rows are marked (the word
// compare of a changed row runs after the tap): the compare stops, and
// once the window's events have run the panes still hold their own rows only,
// unchanged, with nothing to walk.
TEST_F(VergleichenTest, AStoppedCompareLeavesThePanesAsTheyWere) {
  SchreibeDatei(pfad("a.nc"), QByteArray("G01 X10 Y10\r").repeated(30000) + "N99 G02 X5\r");
  SchreibeDatei(pfad("b.nc"), "%\rO1000\rG01 X10 Y10\rN20 T1 M6\rG01 X10 Y10\rM30\rN99 G03 X5\r");
  struct Fall {
    const char* name;
    int abProzent;
  } faelle[] = {{"in the search", 0}, {"while marking", 65}};
  for (const Fall& f : faelle) {
    laden(1, pfad("a.nc"));
    laden(2, pfad("b.nc"));
    {
      EscBeiFortschritt esc(w, f.abProzent, true);
      dialoge().antworte(dlg::Ja);  // "Vorgang Abbrechen?", should the tap come after the search
      w->VergleichenClick();
      EXPECT_GE(esc.balkenProzent(), f.abProzent) << f.name;
    }
    QTest::qWait(20);
    EXPECT_EQ(w->PanelVInfo->text(), "Vergleich wurde abgebrochen!") << f.name;
    EXPECT_EQ(w->SynMemo1->Lines().Count(), 30002) << f.name;
    EXPECT_EQ(w->SynMemo2->Lines().Count(), 8) << f.name;
    EXPECT_FALSE(w->SynMemo2->Modified()) << f.name;
    EXPECT_FALSE(w->BitBtnNU->isEnabled()) << f.name;
    EXPECT_EQ(markenZeilen(w->SynMemo1, {1, 2, 3, 4}) + markenZeilen(w->SynMemo2, {1, 2, 3, 4}), 0) << f.name;
  }
  w->VergleichenClick();
  EXPECT_EQ(w->PanelVInfo->text(), "Vergleich: nicht Identisch!");
  EXPECT_EQ(w->SynMemo2->Lines().Count(), w->SynMemo1->Lines().Count());
}

// A tap on Esc while the rows are aligned asks there, as a held key does: "Ja"
// stops the run, "Nein" lets it go on to its end as if no key had been pressed.
TEST_F(VergleichenTest, ATapAfterTheSearchAsksFirst) {
  for (const int antwort : {dlg::Ja, dlg::Nein}) {
    ladeGleicheZeilenGegenKurzesProgramm();
    dialoge().reset();
    dialoge().antworte(antwort);
    {
      EscBeiFortschritt esc(w, 50, true);
      w->VergleichenClick();
    }
    ASSERT_EQ(dialoge().gezeigt.size(), 1u) << antwort;
    EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Vorgang Abbrechen?"));
    EXPECT_EQ(w->PanelVInfo->text(), antwort == dlg::Ja ? "Vergleich wurde abgebrochen!" : "Vergleich: nicht Identisch!");
    EXPECT_EQ(w->SynMemo2->Lines().Count(), antwort == dlg::Ja ? 7 : w->SynMemo1->Lines().Count());
  }
}

// A pane edited while a long compare lets events through: the result fits it
// no more, so none goes onto the panes and the window says the compare stopped.
TEST_F(VergleichenTest, APaneEditedDuringALongCompareGetsNoResult) {
  ladeGleicheZeilenGegenKurzesProgramm();
  BeimFortschritt beim(w, [this] {
    w->SynMemo2->SetCaretXY({1, 1});
    w->SynMemo2->SetSelText("N5 ");
  });
  w->VergleichenClick();
  ASSERT_GE(beim.balkenProzent, 0) << "no progress shown";
  EXPECT_EQ(w->PanelVInfo->text(), "Vergleich wurde abgebrochen!");
  EXPECT_EQ(w->SynMemo2->Lines().Count(), 7);
  EXPECT_EQ(w->SynMemo2->Lines().Strings(0), "N5 %");
  EXPECT_EQ(markenZeilen(w->SynMemo1, {1, 2, 3, 4}), 0);
}

// The panes after a compare as the user sees them: rows, marks, every marker
// and the colour ranges; a second compare over the result shows the same.
TEST_F(VergleichenTest, PanesShowRowsMarksAndColoursOfTheResult) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, "N10 G0\r\nN20 X1\r\nN30 Y2\r\nN40 Z3\r\nN50 M8\r\nN60 M5\r\nN70 M30\r\n");
  SchreibeDatei(b, "N5 NEU\r\nN10 G0\r\nN25 X9\r\nN30 Y2\r\nN35 NEU\r\nN40 Z4\r\nN70 M30\r\nN80 ENDE\r\nN90 ENDE\r\n");
  laden(1, a);
  laden(2, b);
  auto bild = [this] { return PaneBild({w->SynMemo1, w->SynMemo2}); };
  w->VergleichenClick();
  const std::string erwartet = (R"(Zeilen 11 geaendert 0
«Zeile nicht vorhanden» |200000| 1-23:ffffb7/0
N10 G0 |0|
N20 X1 |400000| 3-3:ffffb7/0 6-6:ffffb7/0
N30 Y2 |0|
N40 Z3 |400000| 2-3:ffffb7/0 5-6:ffffb7/0
N50 M8 |400000| 2-2:ffffb7/0 5-6:ffffb7/0
N60 M5 |100000| 1-6:ffffb7/0
N70 M30 |0|
«Zeile nicht vorhanden» |200000| 1-23:ffffb7/0
«Zeile nicht vorhanden» |200000| 1-23:ffffb7/0
 |0|
Zeilen 11 geaendert 0
N5 NEU |100000| 1-6:ffffb7/0
N10 G0 |0|
N25 X9 |400000| 3-3:ffffb7/0 6-6:ffffb7/0
N30 Y2 |0|
N35 NEU |400000| 2-3:ffffb7/0 5-7:ffffb7/0
N40 Z4 |400000| 2-2:ffffb7/0 5-6:ffffb7/0
«Zeile nicht vorhanden» |200000| 1-23:ffffb7/0
N70 M30 |0|
N80 ENDE |100000| 1-8:ffffb7/0
N90 ENDE |100000| 1-8:ffffb7/0
 |0|)");
  EXPECT_EQ(bild(), erwartet);
  w->VergleichenClick();
  EXPECT_EQ(bild(), erwartet);
}

TEST_F(VergleichenTest, AllByteValuesAndUtf16BigEndianSaveAsChosen) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle += char(i);
  const QString datei = pfad("alle.bin");
  SchreibeDatei(datei, alle);
  laden(1, datei);
  w->SynMemo1->SetModified(true);
  w->BitBtnSichernAls1Click(w->BitBtnSichern1);
  EXPECT_EQ(LeseDatei(datei), alle);

  const QString text = pfad("text.txt");
  SchreibeDatei(text, "Gr\xF6\xDF" "e \xC4\r\nZeile 2\r\n");
  laden(2, text);
  w->CComboBoxEncoding2->setCurrentIndex(w->CComboBoxEncoding2->findText("UTF-16 Big-endian Unicode"));
  w->BitBtnSichernAls2Click(w->BitBtnSichern2);
  const QByteArray be = LeseDatei(text);
  ASSERT_GE(be.size(), 2);
  EXPECT_EQ(be.left(2), QByteArray("\xFE\xFF"));
  EXPECT_EQ(FuehreAus("iconv", {"-f", "UTF-16", "-t", "UTF-8"}, be), QByteArray("Größe Ä\r\nZeile 2\r\n"));
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
}

TEST_F(VergleichenTest, SavingNeverLosesTheOldFile) {
  const QString datei = pfad("P1.NC");
  SchreibeDatei(datei, "ALT\r\n");
  laden(1, datei);
  w->SynMemo1->SetText("NEU");
  // A failing writer leaves the old file as it was and the pane modified.
  w->FDatenFormatiereCRLFInZeilenendeSichereDatei = [](const QString&, const QString&, const QString&, int) {
    throw std::runtime_error("Platte voll");
  };
  w->BitBtnSichernAls1Click(w->BitBtnSichern1);
  EXPECT_EQ(LeseDatei(datei), QByteArray("ALT\r\n"));
  EXPECT_TRUE(w->SynMemo1->Modified());
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_EQ(fehler[0], "Fehler (119) Daten-Sichern Vergleich | Fehler beim Sichern der Datei (" + datei + ")! Platte voll");

  // A protected file is refused before anything is written.
  fehler.clear();
  int geschrieben = 0;
  w->FDatenFormatiereCRLFInZeilenendeSichereDatei = [&](const QString&, const QString&, const QString&, int) { ++geschrieben; };
  QFile::setPermissions(datei, QFile::ReadOwner);
  w->BitBtnSichernAls1Click(w->BitBtnSichern1);
  QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(geschrieben, 0);
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_TRUE(fehler[0].contains(") , Datei ist Schreibgeschützt! ")) << fehler[0].toStdString();
  EXPECT_EQ(LeseDatei(datei), QByteArray("ALT\r\n"));
}

// A load that fails leaves the pane empty under the new name (no text of an
// earlier file that a save could write), reports the reason in German, and
// the window stays usable.
TEST_F(VergleichenTest, LoadFailuresEmptyThePaneAndLeaveTheWindowUsable) {
  const QString klein = pfad("klein.nc");
  SchreibeDatei(klein, "BLEIBT\r\n");
  laden(1, klein);
  const QString gross = pfad("gross.nc");
  {
    QFile f(gross);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(3) * 1024 * 1024 * 1024));
  }
  laden(1, gross);
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_EQ(fehler[0], "Fehler (118) Daten-Laden Vergleich | Fehler beim Laden der Datei (" + gross +
                           ")! Datei ist zu groß (3221225472 Byte)");
  EXPECT_TRUE(w->SynMemo1->Text().isEmpty());
  QFile::remove(gross);

  // The file vanished, then reloaded: nothing of it stays to be saved.
  laden(1, klein);
  ASSERT_EQ(w->SynMemo1->Lines().Strings(0), "BLEIBT");
  QFile::remove(klein);
  w->BitBtnDOeffnen1Click(nullptr);
  ASSERT_EQ(fehler.size(), 2);
  EXPECT_EQ(fehler[1], "Fehler (118) Daten-Laden Vergleich | Fehler beim Laden der Datei (" + klein +
                           ")! Datei oder Verzeichnis nicht gefunden");
  EXPECT_TRUE(w->SynMemo1->Text().isEmpty());
  EXPECT_FALSE(w->SynMemo1->Modified());
  EXPECT_EQ(w->GeladenerDateiName1, klein);
  w->BitBtnSichernAls1Click(w->BitBtnSichern1);
  EXPECT_FALSE(LeseDatei(klein).contains("BLEIBT"));
  QFile::remove(klein);

  // The window goes on loading.
  const QString b = pfad("b.nc");
  SchreibeDatei(b, "B\r\n");
  laden(1, b);
  EXPECT_EQ(w->SynMemo1->Lines().Strings(0), "B");
  EXPECT_EQ(fehler.size(), 2);
}

// A file of /proc tells no size; it is read to its end all the same.
TEST_F(VergleichenTest, AFileWithoutASizeIsReadToItsEnd) {
  laden(1, "/proc/self/status");
  EXPECT_TRUE(w->SynMemo1->Lines().Strings(0).startsWith("Name:"));
  EXPECT_GT(w->SynMemo1->Lines().Count(), 5);
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
}

TEST_F(VergleichenTest, OpeningOverAModifiedPaneAsksFirst) {
  const QString a = pfad("A.NC"), b = pfad("B.NC");
  SchreibeDatei(a, "A\r\n");
  SchreibeDatei(b, "B\r\n");
  laden(1, a);
  w->SynMemo1->SetText("GEAENDERT");
  w->SynMemo1->SetModified(true);
  dialoge().antworte(dlg::FreierKnopf + 0);  // "Abbrechen"
  laden(1, b);
  EXPECT_EQ(w->SynMemo1->Lines().Strings(0), "GEAENDERT");
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            "Die Datei \"A.NC\" wurde verändert!\r\rWenn Sie jetzt nicht abbrechen, gehen diese Änderungen verloren!");
  dialoge().antworte(dlg::FreierKnopf + 1);  // "Verwerfen"
  laden(1, b);
  EXPECT_EQ(w->SynMemo1->Lines().Strings(0), "B");
}

TEST_F(VergleichenTest, CloseAsksPaneOneThenPaneTwo) {
  for (int nr : {1, 2}) {
    const QString d = pfad(QString("P%1.NC").arg(nr));
    SchreibeDatei(d, "X\r\n");
    laden(nr, d);
    (nr == 1 ? w->SynMemo1 : w->SynMemo2)->SetModified(true);
  }
  dialoge().antworte(dlg::FreierKnopf + 0);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  dialoge().reset();
  dialoge().antworte(dlg::FreierKnopf + 1);
  dialoge().antworte(dlg::FreierKnopf + 0);
  EXPECT_FALSE(w->close());
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_TRUE(dialoge().gezeigt[1].text.startsWith("Die Datei \"P2.NC\""));
}

TEST_F(VergleichenTest, SettingsCarryToTheNextWindow) {
  TMemIniFile ini;
  w->SetUserIni(&ini);
  w->BitBtnAnsichtClick(4);
  w->CheckBoxAutoVergl->setChecked(true);
  w->CheckBoxSynchron->setChecked(false);
  w->CheckBoxFensterPos->setChecked(false);
  ASSERT_TRUE(w->close());
  EXPECT_FALSE(ini.ReadBool("Einstellungen-VergleichFenster", "Nebeneinander", true));
  EXPECT_FALSE(ini.ValueExists("Einstellungen-VergleichFenster", "Width"));
  auto* zweites = new TVergleichen1;
  zweites->SetUserIni(&ini);
  EXPECT_EQ(zweites->FensterAnordnen, 4);
  EXPECT_TRUE(zweites->CheckBoxAutoVergl->isChecked());
  EXPECT_FALSE(zweites->CheckBoxSynchron->isChecked());
  EXPECT_FALSE(zweites->CheckBoxFensterPos->isChecked());
  // Only one pane shown is stored as side by side.
  zweites->BitBtnAnsichtClick(1);
  zweites->CheckBoxFensterPos->setChecked(true);
  zweites->show();
  ASSERT_TRUE(zweites->close());
  EXPECT_TRUE(ini.ReadBool("Einstellungen-VergleichFenster", "Nebeneinander", false));
  EXPECT_TRUE(ini.ValueExists("Einstellungen-VergleichFenster", "Width"));
  FensterPosMerken = true;
}

TEST_F(VergleichenTest, FolderListingHasOneRowPerEntryWithFullSizes) {
  const QString o = pfad("baum");
  QDir().mkpath(o + "/LEER");
  QDir().mkpath(o + "/SUB");
  SchreibeDatei(o + "/Teil (2).NC", "G0\r\n");
  SchreibeDatei(o + "/SUB/P1.NC", "G1\r\n");
  SchreibeDatei(o + "/Zeile\numbruch.NC", "x");
  {
    QFile f(o + "/SUB/gross.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(5) * 1024 * 1024 * 1024));
  }
  liste(1, o);
  const QStringList zeilen = w->SynMemo1->Lines().Zeilen();
  QStringList dateien;
  for (const QString& z : zeilen) {
    if (!z.endsWith(" Byte)")) continue;
    const QString name = VerzeichnisSchluessel(z).trimmed();
    const QString groesse = z.section(' ', -2, -2);
    dateien << name + ' ' + groesse;
  }
  // NUL-separated, so that the name with the line break stays one entry.
  QStringList find = QString::fromUtf8(FuehreAus("find", {o, "-type", "f", "-printf", "%P %s\\0"}))
                         .split(QChar(0), Qt::SkipEmptyParts);
  for (QString& f : find) f.replace('\n', "Š0A");
  dateien.sort();
  find.sort();
  EXPECT_EQ(dateien, find);
  EXPECT_TRUE(zeilen.contains(QRegularExpression(R"(^SUB/gross\.bin .* 5368709120 Byte\)$)")));
  EXPECT_TRUE(zeilen.contains(QRegularExpression(R"(^LEER/ +   \(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\)$)")));
  EXPECT_EQ(w->GeladenerDateiName1, o + ".TXT");
  EXPECT_TRUE(w->VerzeichnisGeladen);
}

TEST_F(VergleichenTest, NewCompareFromFolderRows) {
  const QString l = pfad("links"), r = pfad("rechts");
  QDir().mkpath(l + "/SUB");
  QDir().mkpath(r + "/SUB");
  SchreibeDatei(l + "/Teil (2).NC", "G0\r\n");
  SchreibeDatei(r + "/Teil (2).NC", "G1\r\n");
  SchreibeDatei(r + "/NUR.NC", "G1\r\n");
  liste(1, l);
  liste(2, r);
  w->VergleichenClick();
  QStringList geoeffnet;
  w->FOnVergleichNeuOeffnenEvent = [&](const QString& a, const QString& b) { geoeffnet << a << b; };
  auto zeileMit = [&](TSynEdit* p, const QString& text) {
    for (int i = 0; i < p->Lines().Count(); ++i)
      if (p->Lines().Strings(i).startsWith(text)) return i + 1;
    return 0;
  };
  // The row of "NUR.NC" stands opposite a placeholder: one file only.
  const int nur = zeileMit(w->SynMemo2, "NUR.NC");
  ASSERT_GT(nur, 0);
  EXPECT_EQ(w->SynMemo1->Lines().Strings(nur - 1), kZeileNichtVorhanden);
  w->SynMemo2->setFocus();
  w->SynMemo2->SetCaretXY({1, nur});
  w->BitBtnVNeuLClick();
  EXPECT_EQ(geoeffnet, (QStringList{QString(), r + "/NUR.NC"}));
  geoeffnet.clear();
  const int teil = zeileMit(w->SynMemo1, "Teil (2).NC");
  w->SynMemo1->setFocus();
  w->SynMemo1->SetCaretXY({1, teil});
  w->BitBtnVNeuLClick();
  EXPECT_EQ(geoeffnet, (QStringList{l + "/Teil (2).NC", r + "/Teil (2).NC"}));
  // Folder rows name no file.
  geoeffnet.clear();
  w->SynMemo1->SetCaretXY({1, zeileMit(w->SynMemo1, "SUB/")});
  w->BitBtnVNeuLClick();
  EXPECT_TRUE(geoeffnet.isEmpty());
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(dialoge().gezeigt.last().text, "Vergleich neu öffnen\r\rKeine Datei in aktueller Zeile gefunden!");
}

TEST_F(VergleichenTest, CarryingRowsIsOneUndoStepAndACarriedPlaceholderDropsTheLine) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, "1\r\n2\r\n3\r\nL4\r\nL5\r\nL6\r\n7\r\n8\r\n");
  SchreibeDatei(b, "1\r\n2\r\n3\r\nR4\r\nR5\r\nR6\r\n7\r\nEXTRA\r\n8\r\n");
  laden(1, a);
  laden(2, b);
  w->VergleichenClick();
  ASSERT_EQ(w->SynMemo1->Lines().Strings(7), kZeileNichtVorhanden);
  w->SynMemo1->setFocus();
  w->SynMemo1->SetSelection({1, 4}, {2, 6});
  QTest::keyClick(w->SynMemo1, Qt::Key_F7);
  EXPECT_EQ(w->SynMemo2->Lines().Zeilen().mid(3, 3), (QStringList{"L4", "L5", "L6"}));
  for (int z = 3; z <= 5; ++z) {
    EXPECT_EQ(w->ZeilenMarke(w->SynMemo1, z), 0);
    EXPECT_EQ(w->ZeilenMarke(w->SynMemo2, z), 0);
    EXPECT_EQ(w->SynMemo2->Lines().GetSpecial(z), nullptr);
  }
  w->SynMemo2->Undo();
  EXPECT_EQ(w->SynMemo2->Lines().Zeilen().mid(3, 3), (QStringList{"R4", "R5", "R6"}));
  // The placeholder carried over "EXTRA": that line is gone from the saved file.
  w->SynMemo1->SetCaretXY({1, 8});
  w->BitBtnUeberg1Click();
  EXPECT_EQ(w->SynMemo2->Lines().Strings(7), kZeileNichtVorhanden);
  w->BitBtnSichernAls2Click(w->BitBtnSichern2);
  EXPECT_EQ(LeseDatei(b), QByteArray("1\r\n2\r\n3\r\nR4\r\nR5\r\nR6\r\n7\r\n8\r\n"));
}

TEST_F(VergleichenTest, WalkingEditingAndKeepingTheRowCountsEqual) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  const QByteArray lang(1200, 'X');
  SchreibeDatei(a, "G0\r\nG1 X1\r\nA\r\n" + lang + "\r\nE\r\n");
  SchreibeDatei(b, "G0\r\nG1 X2\r\nA\r\n" + lang + "Y\r\nE\r\nNEU\r\n");
  laden(1, a);
  laden(2, b);
  w->VergleichenClick();
  // A changed row too long for the word compare gets mark 4 and no colours.
  EXPECT_EQ(w->ZeilenMarke(w->SynMemo1, 3), 4);
  EXPECT_EQ(w->SynMemo1->Lines().GetSpecial(3), nullptr);
  EXPECT_EQ(w->ZeilenMarke(w->SynMemo1, 1), 3);
  ASSERT_NE(w->SynMemo1->Lines().GetSpecial(1), nullptr);

  // Walking stops at either end.
  w->SynMemo1->setFocus();
  w->SynMemo1->SetCaretXY({1, 1});
  const int folge[] = {2, 4, 6, 6};
  for (int z : folge) {
    w->BitBtnNUClick();
    EXPECT_EQ(w->SynMemo1->CaretY(), z);
  }
  w->BitBtnVUClick();
  EXPECT_EQ(w->SynMemo1->CaretY(), 4);

  // Editing a changed row until it is equal takes its marks and colours away.
  w->SynMemo1->SetCaretXY({1, 2});
  w->SynMemo1->SetSelection({1, 2}, {6, 2});
  w->SynMemo1->SetSelText("G1 X2");
  EXPECT_EQ(w->ZeilenMarke(w->SynMemo1, 1), 0);
  EXPECT_EQ(w->ZeilenMarke(w->SynMemo2, 1), 0);
  EXPECT_EQ(w->SynMemo1->Lines().GetSpecial(1), nullptr);

  // A new row at the end of pane 1 gives pane 2 nothing but a placeholder at
  // its end when pane 1's last row is real.
  const int vorher = w->SynMemo2->Lines().Count();
  w->SynMemo1->Lines().Add("ANHANG");
  w->SynMemo1->Lines().Add("ANHANG2");
  leerlauf();
  EXPECT_EQ(w->SynMemo2->Lines().Count(), w->SynMemo1->Lines().Count());
  EXPECT_EQ(w->SynMemo2->Lines().Count(), vorher + 2);
  EXPECT_EQ(w->SynMemo2->Lines().Strings(vorher + 1), kZeileNichtVorhanden);
}

// Texts searched for and replaced with are kept in a history that the next
// window offers when its box is entered; the boxes' menus manage the history.
TEST_F(VergleichenTest, SearchAndReplaceTextsAreKeptInAHistory) {
  const QString a = pfad("a.nc");
  SchreibeDatei(a, "N10 G0\r\nN20 G1\r\n");
  laden(1, a);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  for (auto [box, text] : {std::pair{w->CComboBoxSuchtext, "G1"}, std::pair{w->CComboBoxErsetztext, "G2"}}) {
    box->setFocus();
    QTest::keyClicks(box->lineEdit(), text);
    w->SynMemo1->setFocus();  // leaving the box stores the text
  }
  w->SynMemo1->SetModified(false);
  delete w.data();

  w = new TVergleichen1;
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  for (auto [box, text] : {std::pair{w->CComboBoxSuchtext, "G1"}, std::pair{w->CComboBoxErsetztext, "G2"}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(box->count(), 0);
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), text);
    box->setCurrentIndex(0);
    std::unique_ptr<QMenu> menu(box->CreateEditMenu());
    QStringList eintraege;
    for (QAction* act : menu->actions()) eintraege << act->text();
    EXPECT_TRUE(eintraege.contains("&Eintrag aus Liste entfernen"));
    EXPECT_TRUE(eintraege.contains("&Alle Einträge aus Liste entfernen"));
    EXPECT_TRUE(eintraege.contains("Aktuellen Eintrag in Liste speichern"));
  }
  const QByteArray verlauf = LeseDatei(pfad("Verlauf.INI"));
  EXPECT_TRUE(verlauf.contains("[SuchTextMemo\\SuchTexteDS]")) << verlauf.constData();
  EXPECT_TRUE(verlauf.contains("[ErsetzTextMemo\\SuchTexteDS]")) << verlauf.constData();
}

TEST_F(VergleichenTest, SearchWithHexCodesZoomAndPrint) {
  const QString a = pfad("a.nc");
  QByteArray text = "N10 G0\r\nN20 A\rB\r\nN30\tEND\r\n";
  SchreibeDatei(a, text);
  laden(1, a);
  w->SynMemo1->setFocus();
  w->SynMemo1->SetCaretXY({1, 1});
  w->CComboBoxSuchtext->setEditText("Š0D");
  w->FindDialog1Find();
  EXPECT_EQ(w->SynMemo1->SelText(), "\r");
  EXPECT_EQ(w->SynMemo1->CaretY(), 2);

  w->CComboBoxSuchtext->setEditText("");
  w->FindDialog1Find();
  EXPECT_EQ(w->StatusBarSynMemo1->PanelText(4), "Bitte Suchtext eingeben");

  QFont f = w->SynMemo1->Font();
  f.setPointSize(3);
  w->SynMemo1->SetFont(f);
  w->SynMemo2->SetFont(f);
  w->BitBtnZoomMClick();
  w->BitBtnZoomMClick();
  EXPECT_EQ(w->SynMemo1->Font().pointSize(), 2);
  EXPECT_EQ(w->SynMemo2->Font().pointSize(), 2);

  QStringList gedruckt;
  QString titel;
  w->FOnDruckenEvent = [&](const QStringList& z, const QString& t) {
    gedruckt = z;
    titel = t;
  };
  w->SynMemo1->SetCaretXY({1, 1});
  w->BitBtnDrucken1Click();
  EXPECT_EQ(titel, a);
  ASSERT_GE(gedruckt.size(), 3);
  EXPECT_EQ(gedruckt[2], "N30     END");
}

} // namespace
