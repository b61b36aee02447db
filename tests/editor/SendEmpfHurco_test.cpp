/*
 * Exercises the main window's handling of Hurco programs: opening a file into the tree, checking
 * and recalculating the check digit, editing the tree from a function table and saving it back.
 * Two fixtures drive the same window differently: one puts a tree on the bare window and calls the
 * loader directly, the other brings the edit tab to the front and goes through its buttons.
 * Programs are built by reading lines into a tree, computing the digit there and flattening the
 * tree into a file. Message boxes are answered ahead and recorded, so a test queues its answer
 * first, acts, then looks at the recorded texts.
 */
#include "editor/HurcoBaum.h"

#include "HurcoTestHilfen.h"
#include "app/SendEmpfTest.h"
#include "settings/SendEmpfVariablen.h"
#include "platform/Cp1252.h"

#include "editor/EditSpeichern.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace {

class SendEmpfHurcoTest : public SendEmpfTest {
protected:
  // Runs before each test, so a line end or name check changed by one test does not reach the
  // next. The tree and both labels get the window as parent, which frees them. The recorder is
  // cleared last: whatever the start itself reported must not count in the tests' size checks.
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    f().EditorVergleichKonvertierenTyp = 2;
    ZeilenEnde = QStringLiteral("$0D$0A");
    f().ErzeugeTabelleH(&f());
    f().LabelPDateiTyp = new QLabel(&f());
    f().LabelPDateiStatus = new QLabel(&f());
    // With the name check on, opening P.HD3 would add a message of its own and upset the tests
    // that expect none.
    PruefungDateinamEditor = false;
    dialoge().reset();
  }
  // Opens the file named in the open dialog without showing it.
  int oeffne(const QString& datei) {
    f().OpenDialog1FileName = datei;
    // The loader goes by its sender, so a plain QObject with the button's name will do. It lives
    // on the stack and is gone once the call returns.
    QObject knopf;
    knopf.setObjectName("BitBtn20");
    return f().EditorLadenHurco(&knopf);
  }
  // The digit calculation is called for its effect on the tree; its result is dropped. It has to
  // run before the tree is flattened, or the file would carry the digit of the sample lines.
  QString richtigesProgramm(int form) {
    auto w = std::make_unique<THurcoKnoten>();
    HurcoTextEinlesen(HurcoText(HurcoBeispielZeilen()), *w);
    PruefzifferTabelleHBerechen(*w, true, false);
    return HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(*w), form, 2, "\r\n");
  }
  QStringList texte() {
    QStringList aus;
    for (const Nachricht& n : dialoge().gezeigt) aus << n.text;
    return aus;
  }
};

} // namespace

// Each form is opened and saved in the same window under a file name of its own. A result of -1
// means the loader dealt with the file itself; 1, seen in later tests, leaves it to be opened as
// text.
TEST_F(SendEmpfHurcoTest, OpensAndSavesEachFormByteForByte) {
  for (int form : {HurcoUebertragungsForm, HurcoDiskForm, HurcoTextForm}) {
    const QByteArray bytes = cp1252::encode(richtigesProgramm(form));
    const QString datei = pfad(QStringLiteral("P%1.HD3").arg(form));
    SchreibeDatei(datei, bytes);
    EXPECT_EQ(oeffne(datei), -1);
    EXPECT_TRUE(texte().isEmpty()) << texte().join("|").toStdString();
    EXPECT_EQ(f().EditorGeladenKonvertierenTyp, form);
    EXPECT_EQ(f().LabelPDateiTyp->text(), HurcoFormText(form));
    EXPECT_EQ(f().LabelPDateiStatus->text(), "geladen");
    EXPECT_TRUE(EditorGesichert);
    EXPECT_EQ(f().TabelleH->fokusKnoten(), ersterKnoten(f().TabelleH->modell()->wurzel()));
    // Emptying the file first proves that the bytes compared below were written by the save and
    // are not left over from the setup.
    SchreibeDatei(datei, "");
    f().ProgrammSichernHurco();
    EXPECT_EQ(LeseDatei(datei), bytes) << form;
  }
}

// The four lines are the header, the count 2, and the two lines it covers: name 255 and digit 17.
// The mismatch with 2088 only warns; the tree still holds 17 after opening.
TEST_F(SendEmpfHurcoTest, AWrongCheckDigitIsReportedAndLeftAsItIs) {
  SchreibeDatei(pfad("P.HD3"), cp1252::encode(HurcoText({"_ULTIMAX3_", "2", "255", "17"})));
  EXPECT_EQ(oeffne(pfad("P.HD3")), -1);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Warnung);
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains("Berechnet: 2088\rVorhandene: 17"));
  EXPECT_EQ(f().TabelleH->modell()->wurzel().letztesKind()->erstesKind()->daten(), "17");
}

TEST_F(SendEmpfHurcoTest, OtherProgramsAndUnreadableCountsOpenAsText) {
  SchreibeDatei(pfad("A.NC"), "%\r\nO1000\r\n");
  EXPECT_EQ(oeffne(pfad("A.NC")), 1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("wurde nicht als Hurco Ultimax erkannt!"));

  dialoge().reset();
  SchreibeDatei(pfad("B.HD3"), "_ULTIMAX3_\r\n1a\r\n0\r\n");
  EXPECT_EQ(oeffne(pfad("B.HD3")), 1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("Fehler in Zeile=2  Daten=1a")) << texte()[0].toStdString();
}

TEST_F(SendEmpfHurcoTest, LineEndWarningAndLargeFileQuestion) {
  ZeilenEnde = QStringLiteral("$0A$0D");
  // No empty line: LF CR does not occur in the CR LF text.
  SchreibeDatei(pfad("P.HD3"), "_ULTIMAX3_\r\n2\r\n255\r\n2088");
  EXPECT_EQ(oeffne(pfad("P.HD3")), -1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("Das von Ihnen angegebene Zeilenende wurde im Programm nicht gefunden!"));
  // Two root nodes: the header line and block 255, which holds the digit.
  EXPECT_EQ(f().TabelleH->modell()->wurzel().anzahl(), 2);  // opened all the same
  dialoge().reset();
  ZeilenEnde = QStringLiteral("$0D");
  EXPECT_EQ(oeffne(pfad("P.HD3")), -1);
  EXPECT_TRUE(texte().isEmpty());

  dialoge().reset();
  // One byte over the limit: 10,000,001 / 1024 is about 9,765.6, shown rounded as 9.766 KB with
  // the German thousands point. Answering Ja ends the opening with -1 and the name "Unbenannt";
  // exactly 10,000,000 bytes, tried further down, brings no question.
  SchreibeDatei(pfad("G.HD3"), QByteArray(10'000'001, 'x'));
  dialoge().antworte(dlg::Ja);
  EXPECT_EQ(oeffne(pfad("G.HD3")), -1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("Die Datei ist relativ groß! 9.766 KB "));
  EXPECT_EQ(f().EditorDateiname, "Unbenannt");

  dialoge().reset();
  SchreibeDatei(pfad("G.HD3"), QByteArray(10'000'000, 'x'));
  EXPECT_EQ(oeffne(pfad("G.HD3")), 1);  // no question; then not a Hurco program
  EXPECT_FALSE(texte()[0].contains("relativ groß"));
}

// Saving puts the computed 2088 in place of 17 in the tree before the file is written. The write
// fails because the folder "fehlt" does not exist, and that does not bring the 17 back.
TEST_F(SendEmpfHurcoTest, AFailedSaveIsLoggedAndTheTreeKeepsItsDigit) {
  SchreibeDatei(pfad("P.HD3"), cp1252::encode(HurcoText({"_ULTIMAX3_", "2", "255", "17"})));
  dialoge().antworte(dlg::OK);
  oeffne(pfad("P.HD3"));
  f().EditorDateiname = pfad("fehlt/P.HD3");
  f().ProgrammSichernHurco();
  EXPECT_TRUE(f().FehlerLog().Zeilen().join('\n').contains("Fehler (119) Daten-Sichern"));
  EXPECT_TRUE(f().FehlerLog().Zeilen().join('\n').contains("Fehler beim Programm-Sichern der Datei (" + pfad("fehlt/P.HD3") + ")! "));
  EXPECT_EQ(f().TabelleH->modell()->wurzel().letztesKind()->erstesKind()->daten(), "2088");
}

TEST_F(SendEmpfHurcoTest, RawCheckDigitTestOfReceivedData) {
  const QString ok = richtigesProgramm(HurcoUebertragungsForm);
  f().PruefzifferPruefung(ok);
  EXPECT_TRUE(texte().isEmpty());
  // The digit stands at the end of the program, so dropping the last 30 characters loses it. A
  // missing digit is reported as an error, whereas a wrong one is only a warning.
  f().PruefzifferPruefung(ok.left(ok.size() - 30));
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].endsWith("Püfziffer in den Daten nicht gefunden!"));
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
}

namespace {

// One argument row of a function: eingabe becomes the data of the inserted line, info the remark
// shown beside it.
struct Argument {
  QString beschreibung, eingabe, info;
};

// Builds one record of the function table, with argument r going into the fields ArgFeld(r, ...).
// A function without arguments is later inserted as a free line instead of a block.
ASatz Funktion(const QString& name, const QString& beschreibung, const QList<Argument>& argumente = {}) {
  ASatz s = NeuerSatz();
  s[kFeldName] = name;
  s[kFeldBeschreibung] = beschreibung;
  for (int r = 0; r < argumente.size(); ++r) {
    s[ArgFeld(r, afBeschreibung)] = argumente[r].beschreibung;
    s[ArgFeld(r, afEingabe)] = argumente[r].eingabe;
    s[ArgFeld(r, afInfo)] = argumente[r].info;
  }
  return s;
}

// The tree of the edit tab itself, shown in front, with a function table.
class HurcoEditTabTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    // Stopped so that it cannot fire in the middle of a test that lets events run; oeffne stops it
    // again after its click for the same reason.
    f().TimerEnter->stop();
    f().EditorVergleichKonvertierenTyp = 2;
    ZeilenEnde = QStringLiteral("$0D$0A");
    PruefungDateinamEditor = false;
    f().PageControl1->setCurrentWidget(f().TabSheet6);
    f().SetzeEditorSynMemoBTabelleH(true);
    dialoge().reset();
  }
  THurcoBaum& baum() { return *f().TabelleH; }
  THurcoGriff wurzel() { return baum().modell()->wurzel(); }
  // The index is renewed after the table is in place, so that lookups by name find the new
  // records.
  void setzeTabelle(const TSatzListe& t) {
    f().Funktionen.SetzeTabelle(t);
    f().FunktionsIndexErneuern();
  }
  // A program file in text form with its right check digit.
  QString programm(const QString& name, const QStringList& zeilen) {
    // Whatever digit the lines end with is replaced, which is why the tests can simply pass "0".
    THurcoKnoten w;
    HurcoTextEinlesen(HurcoText(zeilen), w);
    PruefzifferTabelleHBerechen(w, true, false);
    const QString datei = pfad(name);
    SchreibeDatei(datei, cp1252::encode(HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(w), HurcoTextForm, 2, "\r\n")));
    return datei;
  }
  void oeffne(const QString& datei) {
    // The file dialog runs inside the click, so its answer must be queued beforehand.
    dialoge().antworteDatei(datei);
    f().BitBtn8Click(f().BitBtn8);
    f().TimerEnter->stop();
  }
  QStringList listenNamen() {
    QStringList n;
    for (int i = 0; i < f().ListBoxFA->count(); ++i) n << f().ListBoxFA->item(i)->text();
    return n;
  }
  // Root level only: sub-blocks and the lines inside blocks do not appear in the list.
  QStringList wurzelDaten() {
    QStringList d;
    for (int i = 0; i < wurzel().anzahl(); ++i) d << wurzel().kind(i)->daten();
    return d;
  }
  // A result of "-1" stands for a digit that does not match. Used after edits to show that the
  // digit was brought up to date along with the tree.
  bool zifferStimmt() { return baum().modell()->pruefziffer(false, true).Ergebnis != "-1"; }
  QStringList texte() {
    QStringList aus;
    for (const Nachricht& n : dialoge().gezeigt) aus << n.text;
    return aus;
  }
};

} // namespace

TEST_F(HurcoEditTabTest, InsertingAFunctionFollowsTheFocusedNodeAndItsFamily) {
  // 31, 43 and 44 are sub-blocks and are offered only within their family; the other names belong
  // to the root level.
  setzeTabelle({Funktion("_ULTIMAX3_", "Kopf"), Funktion("49", "Tasche", {{"Tiefe", "3", "in mm"}}),
                Funktion("31", "Kontur", {{"X", "1", ""}, {"Y", "2", ""}}), Funktion("255", "Ende", {{"Ziffer", "0", ""}}),
                Funktion("43", "Nut", {{"B", "5", ""}}), Funktion("44", "Nut Ende", {{"C", "6", ""}})});
  oeffne(programm("P.HD3", {"_ULTIMAX3_", "2", "255", "0"}));
  ASSERT_TRUE(texte().isEmpty()) << texte().join('|').toStdString();
  // The header line is focused: functions outside the families, its own name preselected.
  EXPECT_EQ(listenNamen(), QStringList({"_ULTIMAX3_", "49", "255"}));
  EXPECT_EQ(f().ComboBoxFA->currentIndex(), 0);

  // Entry 1 of the offered list is 49. It goes in behind the focused header and brings a sub-block
  // 31 along, so the block holds its own line "3" and that sub-block.
  f().ComboBoxFA->setCurrentIndex(1);
  f().BitBtn38Click(f().BitBtn38);
  EXPECT_EQ(wurzelDaten(), QStringList({"_ULTIMAX3_", "49", "255"}));
  THurcoGriff block = wurzel().kind(1);
  ASSERT_EQ(block->anzahl(), 2);
  EXPECT_EQ(block->istSatz(), HurcoBlock);
  EXPECT_EQ(block->satzME(), 2);
  EXPECT_EQ(block->kind(0)->daten(), "3");
  THurcoGriff unter = block->kind(1);
  EXPECT_EQ(unter->istSatz(), HurcoUnterBlock);
  EXPECT_EQ(unter->typ(), 31);
  EXPECT_EQ(unter->anzahl(), 2);
  // The focus moves to the new sub-block, which decides what the list offers next.
  EXPECT_EQ(baum().fokusKnoten(), unter);
  EXPECT_FALSE(EditorGesichert);
  EXPECT_EQ(f().LabelPDateiStatus->text(), QStringLiteral("ge\u00e4ndert"));
  EXPECT_TRUE(zifferStimmt());
  EXPECT_TRUE(texte().isEmpty()) << texte().join('|').toStdString();

  // A sub-block is offered its family; a 43 brings its 44 along behind it.
  EXPECT_EQ(listenNamen(), QStringList({"31", "43", "44"}));
  f().ComboBoxFA->setCurrentIndex(1);
  f().BitBtn38Click(f().BitBtn38);
  ASSERT_EQ(block->anzahl(), 4);
  EXPECT_EQ(block->kind(2)->daten(), "43");
  EXPECT_EQ(block->kind(2)->istSatz(), HurcoUnterBlock);
  EXPECT_EQ(block->kind(3)->daten(), "44");
  EXPECT_EQ(baum().fokusKnoten(), block->kind(2));
  EXPECT_TRUE(zifferStimmt());

  // A line of a block is offered nothing.
  baum().fokussiere(block->kind(0));
  EXPECT_TRUE(listenNamen().isEmpty());
  EXPECT_FALSE(f().BitBtn38->isEnabled());
  // Calling the handler directly gets round the disabled button and shows that it inserts nothing
  // by itself either.
  f().BitBtn38Click(nullptr);
  EXPECT_EQ(block->anzahl(), 4);

  // The context menu inserts through the same route; a function without rows is a free line.
  baum().fokussiere(wurzel().kind(0));
  // Sent by hand so that the menu is prepared as for opening, without being shown. The entries lie
  // in submenus and carry the function's description, hence the search for "Kopf" one level down.
  Q_EMIT baum().PopupMenuH()->aboutToShow();
  QAction* kopf = nullptr;
  for (QAction* a : baum().PopupMenuH()->actions())
    if (a->menu())
      for (QAction* b : a->menu()->actions())
        if (b->text() == "Kopf") kopf = b;
  ASSERT_NE(kopf, nullptr);
  kopf->trigger();
  EXPECT_EQ(wurzelDaten(), QStringList({"_ULTIMAX3_", "_ULTIMAX3_", "49", "255"}));
  EXPECT_EQ(wurzel().kind(1)->typ(), -1);
  EXPECT_EQ(wurzel().kind(1)->istSatz(), HurcoZeile);
  EXPECT_TRUE(zifferStimmt());
}

TEST_F(HurcoEditTabTest, AnEmptyProgramIsTheSkeletonOfTheFunctionsInTheTable) {
  TSatzListe t;
  for (const char* name : {"_ULTIMAX3_", ""}) t.append(Funktion(name, "frei"));
  for (const char* name : {"1", "2", "3", "0", "10", "30", "49", "31", "69", "50", "255"})
    t.append(Funktion(name, "Block", {{"Wert", "1", ""}}));
  setzeTabelle(t);
  EditorGesichert = true;
  // The sender BitBtn41 asks for a new program. The one table entry "0" is used four times in the
  // skeleton, while 31 and 50 do not appear at root level: they end up inside 49 and 69.
  f().BitBtn5Click(f().BitBtn41);
  EXPECT_EQ(wurzelDaten(),
            QStringList({"_ULTIMAX3_", "1", "2", "3", "0", "10", "0", "30", "49", "69", "0", "0", "255", ""}));
  EXPECT_EQ(wurzel().kind(8)->letztesKind()->daten(), "31");
  EXPECT_EQ(wurzel().kind(9)->letztesKind()->daten(), "50");
  EXPECT_EQ(f().LabelPDateiTyp->text(), "Disk-Typ");
  EXPECT_EQ(f().EditorGeladenKonvertierenTyp, 2);
  EXPECT_TRUE(EditorGesichert);
  EXPECT_TRUE(zifferStimmt());
  EXPECT_TRUE(texte().isEmpty()) << texte().join('|').toStdString();

  // Index 6 is "10", after the two free lines and 1, 2, 3, 0. A function missing from the table is
  // left out and the rest keeps its order.
  t.removeAt(6);  // "10"
  setzeTabelle(t);
  f().BitBtn5Click(f().BitBtn41);
  EXPECT_EQ(wurzelDaten(), QStringList({"_ULTIMAX3_", "1", "2", "3", "0", "0", "30", "49", "69", "0", "0", "255", ""}));
}

TEST_F(HurcoEditTabTest, RemarksFollowTheFunctionTableWhenANameIsTyped) {
  setzeTabelle({Funktion("X", "Bohren", {{"Tiefe", "", "mm"}})});
  oeffne(programm("P.HD3", {"_ULTIMAX3_", "2", "7", "5", "2", "255", "0"}));
  // A QModelIndex may be kept here because only the function table changes afterwards; adding or
  // removing nodes could make it invalid.
  const QModelIndex block = baum().modell()->indexVon(wurzel().kind(1));
  EXPECT_EQ(block.data().toString(), "7");
  // Renames the table's first record from "X" to "7" as if typed. Block 7 had no matching function
  // and showed its bare number; now it shows the description, and its line the remark.
  f().Funktionen.AktPosA = 0;
  f().EditF1->setText("7");
  f().DatenAnTabelleOnChange(f().EditF1);
  EXPECT_EQ(block.data().toString(), "Bohren");
  EXPECT_EQ(baum().modell()->indexVon(wurzel().kind(1)->kind(0), 1).data().toString(), "mm");
}

TEST_F(HurcoEditTabTest, TheEditTabsCommandsWorkOnTheTree) {
  oeffne(programm("P.HD3", HurcoBeispielZeilen()));
  ASSERT_TRUE(texte().isEmpty()) << texte().join('|').toStdString();
  const qint64 knoten = baum().modell()->knotenAnzahl();

  // Root: header, block 0, block 49 with its sub-blocks 35 and 40, an empty free line, block 255.
  // Nothing copied yet: pasting changes nothing.
  baum().fokussiere(wurzel().kind(1));
  f().Einfuegen1Click(f().BitBtn51);
  EXPECT_EQ(baum().modell()->knotenAnzahl(), knoten);
  EXPECT_TRUE(EditorGesichert);

  f().Kopieren1Click(f().BitBtn50);
  f().Einfuegen1Click(f().BitBtn51);
  // Three more nodes: block 0 and the two lines in it. The copy lands behind the focused block, so
  // block 49 moves from place 2 to place 3.
  EXPECT_EQ(baum().modell()->knotenAnzahl(), knoten + 3);
  EXPECT_EQ(wurzel().kind(2)->daten(), "0");
  EXPECT_FALSE(EditorGesichert);
  EXPECT_TRUE(zifferStimmt());

  // "-" folds everything up to the focused node's root-level block, "+" unfolds it again.
  baum().fokussiere(wurzel().kind(3)->kind(1));
  f().BitBtn57->click();
  // The focus sat on a child that is now folded away, so it moves up to the block.
  EXPECT_EQ(baum().fokusKnoten(), wurzel().kind(3));
  EXPECT_FALSE(baum().isExpanded(baum().modell()->indexVon(wurzel().kind(3))));
  f().BitBtn58->click();
  EXPECT_TRUE(baum().isExpanded(baum().modell()->indexVon(wurzel().kind(3))));

  f().BitBtn55Click(f().BitBtn55);
  EXPECT_EQ(baum().fokusKnoten(), letzterKnoten(wurzel()));
  f().BitBtn54Click(f().BitBtn54);
  EXPECT_EQ(baum().fokusKnoten(), ersterKnoten(wurzel()));

  // The find dialog is prefilled from the focused node and searches the tree.
  baum().fokussiere(wurzel().kind(3));
  f().SuchenTextDialogClick(f().BitBtn14);
  EXPECT_EQ(f().FindDialog1->FindText(), "49");
  // Lower case and only part of the text: the search still has to stop at "Z-5.0".
  f().FindDialog1->SetFindText("z-5");
  f().FindDialog1->SetDown(true);
  f().ReplaceDialog1Find(f().FindDialog1);
  ASSERT_NE(baum().fokusKnoten(), nullptr);
  EXPECT_EQ(baum().fokusKnoten()->daten(), "Z-5.0");
  f().FindDialog1->close();

  // Deletes the pasted copy, which restores the node count. The focus stays at place 2, now taken
  // by block 49.
  baum().fokussiere(wurzel().kind(2));
  f().Loeschen1Click(f().BitBtn52);
  EXPECT_EQ(baum().modell()->knotenAnzahl(), knoten);
  EXPECT_EQ(baum().fokusKnoten(), wurzel().kind(2));
}

TEST_F(HurcoEditTabTest, OpeningChecksTheNameReadsTheRemarkAndTakesTheEditorsFont) {
  PruefungDateinamEditor = true;
  const QString datei = programm("P.HD3", HurcoBeispielZeilen());
  SchreibeDatei(pfad("P.BEM"), "Notiz");
  // Set before opening, since that is when the tree takes over the editor's font.
  QFont schrift(QStringLiteral("Courier New"), 13);
  f().SynMemoB->SetFont(schrift);
  oeffne(datei);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_EQ(texte()[0], KeinNameInfoOeffnen("P.HD3"));
  EXPECT_EQ(f().EditBBem->toPlainText(), "Notiz");
  EXPECT_EQ(baum().font().pointSize(), 13);

  // A template is opened without the name check.
  dialoge().reset();
  dialoge().antworteDatei(datei);
  // The same file with BitBtn5 as sender takes the template route, so no message appears although
  // the name check is still on.
  f().EditorLadenHurco(f().BitBtn5);
  EXPECT_TRUE(texte().isEmpty()) << texte().join('|').toStdString();
}

// A fixture of its own because the options file must exist before starte(), which the other
// fixtures already call in SetUp.
class HurcoStartTest : public SendEmpfTest {};

TEST_F(HurcoStartTest, TheStartReadsTheTreesColumnLayoutFromTheOptionsFile) {
  // Nr 0=1 and Nr 1=0 swap the first two columns, so the remark comes first and the data second.
  // Breite 0=300 belongs to the data column and goes with it to its new place.
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\n[TabelleHE-Spalten]\r\nNr 0=1\r\nNr 1=0\r\nNr 2=2\r\n"
                                     "Breite 0=300\r\nBreite 1=200\r\nBreite 2=60\r\n");
  starte();
  QHeaderView* kopf = f().TabelleH->header();
  EXPECT_EQ(kopf->visualIndex(THurcoBaumModell::SpalteBemerkung), 0);
  EXPECT_EQ(kopf->visualIndex(THurcoBaumModell::SpalteDaten), 1);
  EXPECT_EQ(kopf->sectionSize(THurcoBaumModell::SpalteDaten), 300);
}

TEST_F(SendEmpfHurcoTest, TheLineColumnStaysInSightWhenTheFocusMoves) {
  const QString datei = pfad("P.HD3");
  SchreibeDatei(datei, cp1252::encode(richtigesProgramm(HurcoUebertragungsForm)));
  // The window has to be shown for the tree to have a real layout and scroll range.
  f().show();
  f().PageControl1->setCurrentWidget(f().TabSheet6);
  EXPECT_EQ(oeffne(datei), -1);
  THurcoBaum* b = f().TabelleH;
  b->resize(300, 200);  // narrower than the line and data columns together
  // Focusing a node in a view this narrow could scroll it sideways to reach the data column. The
  // scroll bar and the header offset must both stay at 0, or the line column would slip out of
  // view.
  b->fokussiere(b->modell()->wurzel().letztesKind()->erstesKind(), true);
  EXPECT_EQ(b->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(b->header()->offset(), 0);
}
