// The main window's "Vergl." button on each tab, the Hurco compare of the
// edit tab's tree, and "Su&chen nach" with its kept options.
#include "HurcoTestHilfen.h"
#include "support/EchteBoxen.h"
#include "app/EditorModul.h"
#include "app/FarbProfil.h"
#include "app/ProgrammStart.h"
#include "app/SendEmpfTest.h"
#include "common/CFileListBox.h"
#include "common/Doku_VAR.h"
#include "compare/VergleichStart.h"
#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "editor/BemSuchen.h"
#include "editor/HurcoBaum.h"
#include "editor/HurcoProgramm.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "editor/SynHighlighterCNC.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class SendEmpfVergleichTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    ErzeugeEditorModul();
    starte();
    f().TimerEnter->stop();
    f().TimerLeerlauf->stop();
    dialoge().reset();
  }
  void TearDown() override {
    // Freeing one window may free others: hold them by guarded pointers.
    QList<QPointer<QWidget>> offen;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TVergleichen1*>(w) || qobject_cast<TVergleichenH1*>(w)) offen << w;
    for (const QPointer<QWidget>& w : offen) delete w.data();
    fenster_.reset();
    FreigebenEditorModul();
    SendEmpfTest::TearDown();
  }
  template <class T> QList<T*> fenster() {
    QList<T*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<T*>(w)) r << v;
    return r;
  }
  // With MILLORA_BILDSCHIRMFOTOS naming a folder, a picture of the window goes there.
  void foto(QWidget* w, const QString& name) {
    const QString ordner = qEnvironmentVariable("MILLORA_BILDSCHIRMFOTOS");
    if (ordner.isEmpty()) return;
    QApplication::processEvents();
    w->grab().save(QDir(ordner).filePath(name + QStringLiteral(".png")));
  }
  void waehleSendeDatei(const QString& name) {
    f().DatenPfadO = m_dir.path();
    f().SendeListeNachEinstellungen();
    f().FilterComboBox1->setCurrentText(QStringLiteral("*.*"));
    f().FileListBox1->SetMask(QStringLiteral("*.*"));
    QTRY_VERIFY(!f().FileListBox1->Liest());
    const int treffer = f().FileListBox1->FindeEintrag(name);
    ASSERT_GE(treffer, 0) << name.toStdString();
    f().FileListBox1->setCurrentRow(treffer);
  }
};

TEST_F(SendEmpfVergleichTest, SendTabComparesAProgramWithItsBackupEitherWay) {
  f().DatenEXTKopie = ".BAK";
  f().DatenEXTLaden = ".NC";
  SchreibeDatei(pfad("P1.NC"), "N10 G0\r\n");
  SchreibeDatei(pfad("P1.BAK"), "N10 G1\r\n");
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  for (const auto& [gewaehlt, partner] : {std::pair{"P1.NC", "P1.BAK"}, std::pair{"P1.BAK", "P1.NC"}}) {
    waehleSendeDatei(gewaehlt);
    f().BitBtn45Click();
    const QList<TVergleichen1*> v = fenster<TVergleichen1>();
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(QFileInfo(v[0]->GeladenerDateiName1).fileName(), gewaehlt);
    EXPECT_EQ(QFileInfo(v[0]->GeladenerDateiName2).fileName(), partner);
    delete v[0];
  }
  // The receive tab before anything was saved opens nothing.
  f().PageControl1->setCurrentWidget(f().TabSheet1);
  f().EmpfangenerDateiName.clear();
  f().BitBtn45Click();
  EXPECT_TRUE(fenster<TVergleichen1>().isEmpty());
}

// The send tab's view shows the program with the CNC highlighter while
// "Farbig" is ticked: the compare panes take it, a one-line program of 7 MB as
// any other; unticked they show plain text.
TEST_F(SendEmpfVergleichTest, SendTabCompareColoursAsTheSendViewDoes) {
  f().DatenEXTLaden = ".CNC";
  QByteArray zeile;
  for (int i = 0; zeile.size() < 7 * 1024 * 1024; ++i) zeile += "N" + QByteArray::number(i) + " G1 X1.5 Y-2 F300 ";
  SchreibeDatei(pfad("LANG.CNC"), zeile + "\r\n");
  SchreibeDatei(pfad("KURZ.CNC"), "N10 G0\r\n");
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  for (const auto& [farbig, datei, laenge] : {std::tuple{true, "LANG.CNC", zeile.size()}, std::tuple{false, "KURZ.CNC", qsizetype(6)}}) {
    waehleSendeDatei(QString::fromLatin1(datei));
    f().CheckBoxFarbigS->setChecked(farbig);
    f().CheckBoxDatenFarbigFClick(f().CheckBoxFarbigS);
    f().BitBtn45Click();
    const QList<TVergleichen1*> v = fenster<TVergleichen1>();
    ASSERT_EQ(v.size(), 1);
    QsciLexer* erwartet = farbig ? SynEditDataModule1->SynCNCSyn1 : nullptr;
    EXPECT_EQ(v[0]->SynMemo1->Highlighter(), erwartet) << datei;
    EXPECT_EQ(v[0]->SynMemo1->Lines().Strings(0).size(), laenge) << datei;
    EXPECT_EQ(v[0]->CComboBoxHighlighter1->currentText(),
              farbig ? QStringLiteral("CNC Numeric") : QStringLiteral("Text"));
    delete v[0];
  }
}

// Quitting with F10 while both compare windows are open: their settings land
// in the options files before those are written and freed, a changed pane is
// asked about first, and the application's own close of its windows finds
// nothing left to write into.
TEST_F(SendEmpfVergleichTest, QuitWithBothCompareWindowsOpenStoresTheirSettings) {
  f().DatenEXTKopie = ".BAK";
  f().DatenEXTLaden = ".NC";
  SchreibeDatei(pfad("P1.NC"), "N10 G0\r\n");
  SchreibeDatei(pfad("P1.BAK"), "N10 G1\r\n");
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  waehleSendeDatei("P1.NC");
  f().BitBtn45Click();
  f().VergleichNeuOeffnen(pfad("P1.NC"), pfad("P1.BAK"));
  ASSERT_EQ(fenster<TVergleichen1>().size(), 1);
  ASSERT_EQ(fenster<TVergleichenH1>().size(), 1);
  QPointer<TVergleichen1> datei = fenster<TVergleichen1>()[0];
  QPointer<TVergleichenH1> programm = fenster<TVergleichenH1>()[0];
  datei->CheckBoxAutoVergl->setChecked(true);
  datei->CheckBoxFensterPos->setChecked(true);
  programm->CheckBox3->setChecked(true);
  programm->setGeometry(40, 50, 700, 500);
  ASSERT_TRUE(UserIni);
  const QString ardovin = UserIni->FileName();
  VerbindeProgrammEnde(f());
  // F10 as the user presses it in the main window.
  auto ende = [this] {
    f().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f()));
    QWidget* z = QApplication::focusWidget();
    QTest::keyClick(z && z->window() == &f() ? z : &f(), Qt::Key_F10);
  };

  // A changed pane is asked about; "Abbrechen" keeps the program running.
  datei->SynMemo1->SetModified(true);
  dialoge().antworte(dlg::FreierKnopf + 0);  // "Abbrechen"
  ende();
  EXPECT_TRUE(f().isVisible());
  EXPECT_TRUE(datei && datei->isVisible() && programm && programm->isVisible());
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_TRUE(dialoge().gezeigt.last().text.startsWith("Die Datei \"P1.NC\" wurde verändert!"));

  // The real box: Esc keeps the changed pane and the program as "Abbrechen" does.
  {
    EchteBoxen boxen;
    boxen.antworteEsc();
    ende();
    EXPECT_EQ(boxen.texte.size(), 1);
  }
  EXPECT_TRUE(f().isVisible());
  EXPECT_TRUE(datei && datei->isVisible() && datei->SynMemo1->Modified());

  // "Verwerfen": the program ends through the application's quit.
  dialoge().antworte(dlg::FreierKnopf + 1);  // "Verwerfen"
  QTimer::singleShot(0, &f(), ende);
  QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });  // upper bound only
  EXPECT_EQ(QApplication::exec(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(datei);
  EXPECT_FALSE(programm);
  const TMemIniFile a(ardovin);
  EXPECT_TRUE(a.ReadBool("Einstellungen-VergleichFenster", "AutoVergleich", false));
  EXPECT_TRUE(a.ReadBool("Einstellungen-VergleichFenster", "PosUndGroeseMerken", false));
  EXPECT_EQ(a.ReadString("Einstellungen-VergleichFenster", "WindowState", ""), "wsNormal");
  const TMemIniFile m(pfad("Millora.INI"));
  EXPECT_EQ(m.ReadString("Einstellungen-VergleichFensterH", "WindowState", ""), "wsNormal");
  EXPECT_EQ(m.ReadInteger("Einstellungen-VergleichFensterH", "Width", 0), 700);
}

TEST_F(SendEmpfVergleichTest, EditTabComparesTheFileWithTheTextBeingEdited) {
  f().PageControl1->setCurrentWidget(f().TabSheet6);
  // A new, unchanged program opens nothing.
  f().EditorDateiname = QStringLiteral("Unbenannt");
  f().LabelPDateiStatus->setText(QStringLiteral("nicht geändert"));
  f().BitBtn45Click();
  EXPECT_TRUE(fenster<TVergleichen1>().isEmpty());

  SchreibeDatei(pfad("P.NC"), "N1\r\nN2\r\nN3\r\nN4\r\nN5");
  f().EditorDateiname = pfad("P.NC");
  f().SynMemoB->SetText("N1\r\nX2\r\nX3\r\nX4\r\nN5");
  f().SynMemoB->SetSelection({1, 2}, {3, 4});
  f().LabelPDateiStatus->setText(QStringLiteral("geändert"));
  f().BitBtn45Click();
  const QList<TVergleichen1*> v = fenster<TVergleichen1>();
  ASSERT_EQ(v.size(), 1);
  EXPECT_EQ(v[0]->SynMemo1->Lines().Zeilen(), (QStringList{"N1", "N2", "N3", "N4", "N5"}));
  EXPECT_EQ(v[0]->SynMemo2->Lines().Zeilen(), (QStringList{"X2", "X3", "X4"}));
  EXPECT_EQ(v[0]->GroupBox2->title(), " wird aktuell im Editor bearbeitet! ");
}

// A file opened in the file compare window from the main window shows what
// the window's formatting hook makes of its text (line end found, control
// characters as marker groups), read from the bytes without that copy, and
// saves back unchanged.
TEST_F(SendEmpfVergleichTest, FileCompareWindowShowsTheFormattedTextOfAFile) {
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle += char(b);
  const QByteArray faelle[] = {
      "N10 G0\r\nN20 X1\r\n",
      "N10 G0\nN20\rX1\nN30",
      "A\n\r\rB\n\r\r",
      "\x8A" "0D Stra\xDF" "e\tX\x01\r\n",
      alle + "\r\n" + alle,
  };
  TVergleichen1* v = f().ErzeugeDateiVergleich(nullptr);
  ASSERT_TRUE(v->FDatenInPaneLaden);
  int n = 0;
  for (const QByteArray& bytes : faelle) {
    SCOPED_TRACE(testing::Message() << "Fall " << n);
    const QString datei = pfad(QString("F%1.NC").arg(n++));
    SchreibeDatei(datei, bytes);
    f().DateiVergleichLaden(v, datei, QString());
    int typ = 0;
    QString ende;
    TSynEdit erwartet;
    erwartet.SetText(v->FDatenFormatiereInZeilenendeCRLF(cp1252::decode(bytes), false, typ, ende));
    EXPECT_EQ(v->SynMemo1->Lines().Zeilen(), erwartet.Lines().Zeilen());
    v->SynMemo1->SetModified(true);
    v->BitBtnSichernAls1Click(v->BitBtnSichern1);
    EXPECT_EQ(LeseDatei(datei), bytes);
  }
}

// A line of a file that reads as the placeholder ("\xABZeile nicht vorhanden\xBB"
// in Windows-1252) is a line like any other: a second compare still shows
// it, and saving the pane writes it back.
TEST_F(SendEmpfVergleichTest, AFileLineThatReadsAsThePlaceholderIsComparedAndSaved) {
  const QByteArray a = "N10 G0\r\n\xABZeile nicht vorhanden\xBB\r\nN30 M30\r\n";
  const QByteArray b = "N10 G0\r\nN30 M30\r\nN40\r\n";
  SchreibeDatei(pfad("A.NC"), a);
  SchreibeDatei(pfad("B.NC"), b);
  TVergleichen1* v = f().ErzeugeDateiVergleich(nullptr);
  f().DateiVergleichLaden(v, pfad("A.NC"), pfad("B.NC"));
  v->SynMemo1->setFocus();
  for (int lauf = 1; lauf <= 2; ++lauf) {
    SCOPED_TRACE(testing::Message() << "Vergleich " << lauf);
    QTest::keyClick(v->SynMemo1, Qt::Key_F2);
    EXPECT_EQ(v->SynMemo1->Lines().Count(), 5);  // the last line end opens an empty row
    EXPECT_EQ(v->SynMemo1->Lines().Strings(1), cp1252::decode("\xABZeile nicht vorhanden\xBB"));
    EXPECT_EQ(v->ZeilenMarke(v->SynMemo1, 1), 1);  // only in file 1
    EXPECT_EQ(v->ZeilenMarke(v->SynMemo2, 3), 1);  // N40 only in file 2
  }
  for (TSynEdit* p : {v->SynMemo1, v->SynMemo2}) p->SetModified(true);
  QApplication::processEvents();
  v->ActionListAUpdate();
  for (QPushButton* k : {v->BitBtnSichern1, v->BitBtnSichern2}) {
    ASSERT_TRUE(k->isEnabled());
    QTest::mouseClick(k, Qt::LeftButton);
  }
  EXPECT_EQ(LeseDatei(pfad("A.NC")), a);
  EXPECT_EQ(LeseDatei(pfad("B.NC")), b);
}

TEST_F(SendEmpfVergleichTest, EditTabHurcoTreeGoesBesideItsFile) {
  f().EditorVergleichKonvertierenTyp = 2;
  f().ErzeugeTabelleH(f().TabSheet6);
  f().PageControl1->setCurrentWidget(f().TabSheet6);
  f().SetzeEditorSynMemoBTabelleH(true);
  ASSERT_TRUE(f().TabelleH->isVisible());
  THurcoKnoten w;
  HurcoTextEinlesen(HurcoText(HurcoBeispielZeilen()), w);
  PruefzifferTabelleHBerechen(w, true, false);
  SchreibeDatei(pfad("H.HD3"), HurcoBaumInZeilen(w).join("\r\n").toLatin1());
  f().TabelleH->modell()->ladeText(HurcoText(HurcoBeispielZeilen()));
  f().TabelleH->modell()->wurzel().kind(1)->kind(1)->setzeDaten("INCH");
  f().EditorDateiname = pfad("H.HD3");
  f().LabelPDateiStatus->setText(QStringLiteral("geändert"));
  f().FarbProfil = StandardFarbProfil();
  FarbenZuweisen(f().FarbProfil.ZFarben);
  f().BitBtn45Click();
  const QList<TVergleichenH1*> v = fenster<TVergleichenH1>();
  ASSERT_EQ(v.size(), 1);
  EXPECT_FALSE(v[0]->TabelleH1->isHidden());
  EXPECT_EQ(v[0]->GeladenerDateiName1, pfad("H.HD3"));
  EXPECT_EQ(v[0]->GroupBox3->title(), "H.HD3 wird aktuell im Editor bearbeitet!");
  EXPECT_TRUE(v[0]->TabelleHInStringlist(v[0]->TabelleH3).contains("INCH"));
  EXPECT_FALSE(v[0]->TabelleHInStringlist(v[0]->TabelleH1).contains("INCH"));
  EXPECT_TRUE(v[0]->BitBtn1->isEnabled());
  v[0]->VergleichenClick();
  v[0]->BitBtn58Click();
  foto(v[0], QStringLiteral("Programmvergleich-Hurco"));
}

TEST_F(SendEmpfVergleichTest, ANewCompareOpensTwoProgramsCarriesAndReplaces) {
  SchreibeDatei(pfad("A.NC"), "%\r\nO1000 (WELLE)\r\nN10 G0 X0 Y0\r\nN20 G1 X10 F200\r\nN30 G1 Y10\r\nN40 M30\r\n%");
  SchreibeDatei(pfad("B.NC"), "%\r\nO1000 (WELLE)\r\nN10 G0 X0 Y0\r\nN20 G1 X12 F200\r\nN25 G1 Z-1\r\nN40 M30\r\n%");
  // The colours of a machine whose settings hold the standard profile.
  f().FarbProfil = StandardFarbProfil();
  FarbenZuweisen(f().FarbProfil.ZFarben);
  f().VergleichNeuOeffnen(pfad("A.NC"), pfad("B.NC"));
  const QList<TVergleichenH1*> v = fenster<TVergleichenH1>();
  ASSERT_EQ(v.size(), 1);
  TVergleichenH1& w = *v[0];
  w.VergleichenClick();
  EXPECT_TRUE(w.LabelVergl->text().startsWith("Vergleich: nicht Identisch"));
  foto(&w, QStringLiteral("Programmvergleich-verglichen"));
  // Line 4 carried to the right, then G0 replaced by G00 on the left.
  w.RichEdit1->setFocus();
  w.RichEdit1Enter(w.RichEdit1);
  w.RichEdit1->SetCaretXY({1, 4});
  w.ZeigeZeilevonZeilen();
  ASSERT_TRUE(w.BitBtn10->isEnabled());
  w.BitBtn10Click();
  EXPECT_EQ(w.RichEdit3->Lines().Strings(3), "N20 G1 X10 F200");
  w.RichEdit1->SetCaretXY({1, 1});
  w.BitBtn21Click();
  w.ReplaceDialog1->SetFindText("G0");
  w.ReplaceDialog1->SetReplaceText("G00");
  w.ReplaceDialog1Replace(true);
  EXPECT_EQ(dialoge().gezeigt.last().text, "Das Dateiende ist erreicht!\rDer Suchtext wurde 1 mal ersetzt!");
  foto(&w, QStringLiteral("Programmvergleich-uebergeben-ersetzt"));
  w.RichEdit1->SetModified(false);
  w.RichEdit3->SetModified(false);
}

TEST_F(SendEmpfVergleichTest, TheRemarkSearchKeepsItsOptionsAcrossOpeningsAndARestart) {
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  int geoeffnet = 0;
  const auto zeigen = [&](TBemSuchen1& d) {
    ++geoeffnet;
    if (geoeffnet == 1) {
      EXPECT_EQ(d.CheckListBox1->count(), 4);
      EXPECT_EQ(d.CheckListBox1->item(3)->text(), "*.*");
      d.CheckListBox1->item(3)->setCheckState(Qt::Checked);
      d.CheckBoxMitUnterordner->setChecked(true);
      d.CheckBoxImDateinamen->setChecked(false);
      d.EditSuch->setText("Spannen");
    } else {
      EXPECT_EQ(d.CheckListBox1->item(3)->checkState(), Qt::Checked);
      EXPECT_TRUE(d.CheckBoxMitUnterordner->isChecked());
      EXPECT_FALSE(d.CheckBoxImDateinamen->isChecked());
      EXPECT_EQ(d.EditSuch->text(), "Spannen");
      EXPECT_FALSE(d.LabelSuchVerzeichnis->text().isEmpty());
    }
  };
  BemSuchenStarten(f(), zeigen);
  BemSuchenStarten(f(), zeigen);
  EXPECT_EQ(geoeffnet, 2);
  // Closing writes them into the program options, which the next start reads.
  f().close();
  TMemIniFile ini(pfad("Millora.INI"));
  EXPECT_EQ(ini.ReadString("BemSuchen", "CheckListBox4Checked", ""), "1");
  EXPECT_EQ(ini.ReadString("BemSuchen", "CheckBoxMitUnterordnerChecked", ""), "1");
  EXPECT_EQ(ini.ReadString("BemSuchen", "CheckBoxImDateinamenChecked", ""), "0");
}

} // namespace
