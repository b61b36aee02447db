// The program compare window: placement, loading with its questions, saving
// back unchanged, the compare flags and colours, and the panes moving together.
#include "compare/VergleichenH.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

class VergleichenHTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    w = new TVergleichenH1;
    w->FehlerProdo = [this](const QString& a, const QString& b) { fehler << a + " | " + b; };
    w->resize(900, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  void TearDown() override {
    if (w) {
      w->RichEdit1->SetModified(false);
      w->RichEdit3->SetModified(false);
      delete w.data();
    }
    MilloraTest::TearDown();
  }
  void laden(int seite, const QString& datei) {
    w->OpenDialog1FileName = datei;
    seite == 1 ? w->BitBtn8Click(nullptr) : w->BitBtn5Click(nullptr);
  }
  QString nummer(TSynEdit* p, int zeile) { return p->Lines().Strings(zeile); }
  QPointer<TVergleichenH1> w;
  QStringList fehler;
};

TEST_F(VergleichenHTest, StoredPlacementIsKeptOnScreen) {
  TMemIniFile ini;
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Left", -300);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Top", 100000);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Width", 800);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Height", 500);
  auto* v = new TVergleichenH1;
  v->SetProgIni(&ini);
  v->show();
  EXPECT_EQ(v->pos(), QPoint(0, 0));
  v->close();
  ini.WriteString("Einstellungen-VergleichFensterH", "WindowState", "wsMaximized");
  v = new TVergleichenH1;
  v->SetProgIni(&ini);
  v->show();
  EXPECT_TRUE(v->isMaximized());
  delete v;
}

TEST_F(VergleichenHTest, SizeQuestionsAtTheirThresholds) {
  struct Fall {
    qint64 groesse;
    bool extern_;
    int fragen;
  } faelle[] = {{10'000'000, false, 1}, {10'000'001, false, 2}, {50'000, false, 0}, {50'001, false, 1}, {50'001, true, 0}};
  for (const Fall& f : faelle) {
    const QString d = pfad(QString("g%1.nc").arg(f.groesse));
    SchreibeDatei(d, QByteArray(f.groesse, 'A'));
    dialoge().reset();
    dialoge().antworte(dlg::Nein);
    dialoge().antworte(dlg::Nein);
    w->CheckBox7->setChecked(true);
    if (f.extern_) {
      laden(1, d);
    } else {
      dialoge().antworteDatei(d);
      w->BitBtn8Click(w->BitBtn8);
    }
    EXPECT_EQ(dialoge().gezeigt.size(), f.fragen) << f.groesse;
    if (f.groesse > 10'000'000) EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Das öffnen Abrechen?"));
    if (f.groesse == 50'001 && !f.extern_) EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("In Schwarz-Weiß öffnen?"));
  }
  const QString klein = pfad("k.nc");
  SchreibeDatei(klein, QByteArray(1023, 'B'));
  laden(3, klein);
  EXPECT_TRUE(w->GroupBox3->title().contains("  (1023 Byte ")) << w->GroupBox3->title().toStdString();
  EXPECT_TRUE(w->GroupBox3->title().endsWith("  1 Zeilen)"));
}

TEST_F(VergleichenHTest, SidesSaveBackUnchangedAndRefuseProtectedFiles) {
  const QByteArray daten = "N10 G0\n\r\r" + QByteArray(4500, 'X') + "\n\r\rG1\x0C\x8A\n\r\r";
  const QString a = pfad("A.NC");
  SchreibeDatei(a, daten);
  laden(1, a);
  EXPECT_EQ(nummer(w->RichEdit2, 3), "  4  ");
  SchreibeDatei(a, "weg");
  dialoge().antworteDatei(a);
  w->BitBtn6Click();
  EXPECT_EQ(LeseDatei(a), daten);
  EXPECT_TRUE(fehler.isEmpty());
  QFile::setPermissions(a, QFile::ReadOwner);
  dialoge().antworteDatei(a);
  w->BitBtn6Click();
  QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_TRUE(fehler[0].contains(") , Datei ist Schreibgeschützt! "));
  EXPECT_EQ(LeseDatei(a), daten);
}

TEST_F(VergleichenHTest, CompareSetsFlagsRedNumbersAndBackgrounds) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, "G0\r\nNUR LINKS\r\nX1\r\nZ5\r\nY22\r\nE\r\n");
  SchreibeDatei(b, "G0\r\nX1\r\nZ55\r\nY23\r\nE\r\nNUR RECHTS\r\n");
  laden(1, a);
  laden(3, b);
  ASSERT_TRUE(w->BitBtn1->isEnabled());
  w->VergleichenClick();
  QStringList flags2, flags4;
  for (int i = 0; i < w->RichEdit2->Lines().Count(); ++i) {
    flags2 << nummer(w->RichEdit2, i).left(1);
    flags4 << nummer(w->RichEdit4, i).left(1);
  }
  EXPECT_TRUE(flags2.contains("+") && flags4.contains("-"));  // only on side 1
  EXPECT_TRUE(flags2.contains("-") && flags4.contains("+"));  // only on side 2
  EXPECT_TRUE(flags2.contains("<") || flags2.contains(">"));
  EXPECT_TRUE(flags2.contains(QString(QChar(0x2021))));
  EXPECT_EQ(w->RichEdit1->Lines().Count(), w->RichEdit3->Lines().Count());
  EXPECT_TRUE(w->LabelVergl->text().startsWith("Vergleich: nicht Identisch, "));
  // The flagged number rows are red, the rows of a difference have the difference background.
  for (int i = 0; i < flags2.size(); ++i) {
    if (flags2[i] == " ") continue;
    const TSynEditSpecial* sp = w->RichEdit2->Lines().GetSpecial(i);
    ASSERT_NE(sp, nullptr) << i;
    EXPECT_EQ(sp->SpecialDrawArray[0].TextColor, TColor(0x000000FF));
  }
  const int platzhalter = int(w->RichEdit1->Lines().Zeilen().indexOf(kZeileNichtVorhanden));
  ASSERT_GE(platzhalter, 0);
  EXPECT_EQ(w->AngezeigterHintergrund(w->RichEdit1, platzhalter, 0), w->Farben.ZFarbenHV);
  EXPECT_EQ(w->AngezeigteTextFarbe(w->RichEdit1, platzhalter, 0), w->Farben.Kommentar());
  EXPECT_EQ(w->AngezeigteTextFarbe(w->RichEdit1, 0, 0), TFarbe(0x00008000));

  // A second identical pair: identical in green.
  const QString c = pfad("c.nc");
  SchreibeDatei(c, "G0\r\nE\r\n");
  laden(1, c);
  laden(3, c);
  w->VergleichenClick();
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich: Identisch! Zeilen: 3");
}

TEST_F(VergleichenHTest, FarAppartLineCountsAskFirst) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, QByteArray("X\r\n").repeated(99));
  SchreibeDatei(b, QByteArray("X\r\n").repeated(3100));
  laden(1, a);
  laden(3, b);
  const QStringList vorher = w->RichEdit1->Lines().Zeilen();
  dialoge().reset();
  dialoge().antworte(dlg::Ja);
  w->VergleichenClick();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Den Vergleich abbrechen?"));
  EXPECT_EQ(w->RichEdit1->Lines().Zeilen(), vorher);
  EXPECT_EQ(w->LabelVergl->text(), "Noch kein Vergleich");
}

TEST_F(VergleichenHTest, PanesMoveTogetherBeyond65535Rows) {
  const QString a = pfad("a.nc");
  QByteArray d;
  for (int i = 0; i < 100000; ++i) d += "N" + QByteArray::number(i) + " G1\r\n";
  SchreibeDatei(a, d);
  laden(1, a);
  laden(3, a);
  // Dragging the thumb of pane 1 moves the other three while it moves.
  QScrollBar* sb = w->RichEdit1->verticalScrollBar();
  sb->setSliderDown(true);
  sb->setValue(500);
  EXPECT_EQ(w->RichEdit2->firstVisibleLine(), 500);
  EXPECT_EQ(w->RichEdit3->firstVisibleLine(), 500);
  EXPECT_EQ(w->RichEdit4->firstVisibleLine(), 500);
  sb->setSliderDown(false);
  w->RichEdit1->SetCaretXY({1, 100000});
  w->RichEdit1->ensureCursorVisible();
  QCoreApplication::processEvents();
  EXPECT_GT(w->RichEdit1->firstVisibleLine(), 65535);
  EXPECT_EQ(w->RichEdit3->firstVisibleLine(), w->RichEdit1->firstVisibleLine());
  EXPECT_EQ(w->RichEdit4->firstVisibleLine(), w->RichEdit1->firstVisibleLine());
  // Without "Synchron" only the own numbers follow.
  w->CheckBox1->click();
  w->RichEdit1->setFirstVisibleLine(10);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->RichEdit2->firstVisibleLine(), 10);
  EXPECT_NE(w->RichEdit3->firstVisibleLine(), 10);
}

} // namespace
