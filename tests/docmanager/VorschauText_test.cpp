/*
 * Drives the text view, the hex view and the search they share in a real window, with files in a
 * temporary folder. The tests load a file, edit or search it by key presses and calls, and compare
 * the saved bytes or the focused position. Answers to message boxes and file dialogs are queued
 * before the action that opens them, and the boxes shown are read back afterwards.
 */
#include "docmanager/HexAnsicht.h"
#include "docmanager/VorschauSuche.h"
#include "docmanager/VorschauText.h"
#include "editor/StatusBar.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"

#include "support/TestHelpers.h"

#include <QCheckBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

class VorschauTextTest : public MilloraTest {
protected:
  // The global data module is set before the views are built, since the text view takes its
  // highlighters from it. The hex view starts hidden; the hex test swaps the two.
  void SetUp() override {
    MilloraTest::SetUp();
    modul = std::make_unique<TSynEditDataModule1>();
    SynEditDataModule1 = modul.get();
    fenster = std::make_unique<QWidget>();
    auto* lay = new QVBoxLayout(fenster.get());
    text = new TVorschauText(fenster.get());
    hex = new THexAnsicht(fenster.get());
    hex->hide();
    lay->addWidget(text);
    lay->addWidget(hex);
    // Save errors are collected here, so a test can check their number and text.
    text->FehlerProdo = [this](const QString& a, const QString& b) { fehler << a + " | " + b; };
    suche = new TVorschauSuche(text, hex, fenster.get());
    fenster->resize(700, 500);
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get()));
  }
  // Reverse order of SetUp: the window and its views go while the data module still exists.
  void TearDown() override {
    fenster.reset();
    modul.reset();
    MilloraTest::TearDown();
  }
  std::unique_ptr<TSynEditDataModule1> modul;
  std::unique_ptr<QWidget> fenster;
  // These belong to the window and are invalid once it has been reset.
  TVorschauText* text = nullptr;
  THexAnsicht* hex = nullptr;
  TVorschauSuche* suche = nullptr;
  QStringList fehler;
};

}  // namespace

TEST_F(VorschauTextTest, EncodingsSurviveAnUnchangedRoundTrip) {
  // The literal is split before the "e", which would otherwise be read as a further digit of the
  // escape \x9F.
  const QByteArray utf8 = "Stra\xC3\x9F" "e \xE2\x82\xAC\r\nZeile 2\r\n";
  struct Fall {
    const char* name;
    QByteArray bytes;
  };
  // With the byte order named, iconv writes no byte order mark, so the table below puts it in
  // front.
  const QByteArray utf16le = FuehreAus("iconv", {"-f", "UTF-8", "-t", "UTF-16LE"}, utf8);
  const QByteArray utf16be = FuehreAus("iconv", {"-f", "UTF-8", "-t", "UTF-16BE"}, utf8);
  const QByteArray cp1252 = FuehreAus("iconv", {"-f", "UTF-8", "-t", "WINDOWS-1252"}, utf8);
  // The last row ends in the five bytes to which Windows-1252 assigns no character; they too must
  // come back unchanged.
  const Fall faelle[] = {{"utf8.txt", QByteArray("\xEF\xBB\xBF") + utf8},
                         {"le.txt", QByteArray("\xFF\xFE") + utf16le},
                         {"be.txt", QByteArray("\xFE\xFF") + utf16be},
                         {"ansi.txt", cp1252 + QByteArray("\x81\x8D\x8F\x90\x9D", 5)}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const QString datei = pfad(f.name);
    SchreibeDatei(datei, f.bytes);
    ASSERT_EQ(text->LadeTextvonDateiInSynMemo(datei), TVorschauText::Ergebnis::Geladen);
    EXPECT_TRUE(text->SynMemo1->Lines().Strings(0).startsWith(QStringLiteral("Straße €")));
    EXPECT_FALSE(text->SynMemo1->Modified());
    // Saving gets only the path, so the encoding and its mark must have been kept from loading.
    ASSERT_TRUE(text->Sichern(datei));
    EXPECT_EQ(LeseDatei(datei), f.bytes);
  }
}

TEST_F(VorschauTextTest, WordWrapLimitAndScrollWidth) {
  struct Fall {
    qint64 groesse;
    bool umbruch;
  };
  for (const Fall& f : {Fall{2097152, true}, Fall{2097153, false}}) {
    // Loading can clear the box, so it is set again for each size.
    text->CheckBoxZU->setChecked(true);
    const QString datei = pfad("gross.txt");
    QByteArray inhalt(f.groesse, 'a');
    // A line feed at 100, 201, 302 and so on keeps every line at 100 characters at most, so only
    // the file size can switch the wrapping off.
    for (qint64 i = 100; i < f.groesse; i += 101) inhalt[i] = '\n';
    SchreibeDatei(datei, inhalt);
    ASSERT_EQ(text->LadeTextvonDateiInSynMemo(datei), TVorschauText::Ergebnis::Geladen);
    EXPECT_EQ(text->CheckBoxZU->isChecked(), f.umbruch) << f.groesse;
    EXPECT_EQ(text->SynMemo1->wrapMode() != QsciScintilla::WrapNone, f.umbruch);
  }
  SchreibeDatei(pfad("lang.txt"), QByteArray(300, 'x') + "\r\nkurz\r\n");
  text->LadeTextvonDateiInSynMemo(pfad("lang.txt"));
  // The longest line counts without its line end: 300, not 302.
  EXPECT_EQ(text->SynMemo1->MaxScrollWidth(), 300);
  SchreibeDatei(pfad("kurz.txt"), QByteArray(256, 'x'));
  text->LadeTextvonDateiInSynMemo(pfad("kurz.txt"));
  EXPECT_EQ(text->SynMemo1->MaxScrollWidth(), 256);

  QString grund;
  EXPECT_EQ(text->LadeTextvonDateiInSynMemo(pfad("fehlt.txt"), &grund), TVorschauText::Ergebnis::Fehler);
  EXPECT_FALSE(grund.isEmpty());
}

TEST_F(VorschauTextTest, BinaryFormFileGoesToTheHexView) {
  ASSERT_EQ(SynEditDataModule1->GetHighlighterForFile("x.dfm"), SynEditDataModule1->SynDfmSyn1);
  // The literal is split after \x05 because the "F" is a hex digit too. The explicit length keeps
  // the zero bytes at the end, which a plain C string would lose.
  SchreibeDatei(pfad("bin.dfm"), QByteArray("TPF0\x06TForm1\x05" "Form1\x00", 19));
  EXPECT_EQ(text->LadeTextvonDateiInSynMemo(pfad("bin.dfm")), TVorschauText::Ergebnis::BinaereFormDatei);
  const QByteArray form = "object Form1: TForm1\r\n  Left = 10\r\nend\r\n";
  SchreibeDatei(pfad("text.dfm"), form);
  ASSERT_EQ(text->LadeTextvonDateiInSynMemo(pfad("text.dfm")), TVorschauText::Ergebnis::Geladen);
  // The flag records that the form was read as text; saving must then give the same text back.
  EXPECT_TRUE(text->SynDfmSyn1DFMWasText);
  EXPECT_EQ(text->SynMemo1->Lines().Strings(1), "  Left = 10");
  ASSERT_TRUE(text->Sichern(pfad("text.dfm")));
  EXPECT_EQ(LeseDatei(pfad("text.dfm")), form);
}

TEST_F(VorschauTextTest, FailedSaveKeepsFileAndModifiedFlag) {
  SchreibeDatei(pfad("a.txt"), "eins\r\n");
  text->LadeTextvonDateiInSynMemo(pfad("a.txt"));
  text->SynMemo1->SetText("zwei");
  text->SynMemo1->SetModified(true);
  // A folder stands where the file should go, so opening it for writing fails.
  QDir(m_dir.path()).mkdir("ordner");
  EXPECT_FALSE(text->Sichern(pfad("ordner")));
  // The edit must still count as unsaved, or it could be lost without a question.
  EXPECT_TRUE(text->SynMemo1->Modified());
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_TRUE(fehler[0].contains(pfad("ordner")));
  EXPECT_EQ(LeseDatei(pfad("a.txt")), "eins\r\n");
}

TEST_F(VorschauTextTest, TextFindPresetEmptyTextAndF3) {
  SchreibeDatei(pfad("s.txt"), "alpha beta\r\ngamma delta\r\nbeta\r\n");
  text->LadeTextvonDateiInSynMemo(pfad("s.txt"));
  TSynEdit* ed = text->SynMemo1;
  ed->setFocus();

  // F3 without a find text opens the dialog instead of searching.
  QTest::keyClick(ed, Qt::Key_F3);
  EXPECT_TRUE(suche->FindDialog1->isVisible());
  suche->FindDialog1->hide();

  // A selection over two lines presets the word at the caret.
  ed->SetSelection(TBufferCoord{3, 1}, TBufferCoord{3, 2});
  QTest::keyClick(ed, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(suche->FindDialog1->FindText(), "gamma");
  // The end column is exclusive: 7 to 11 covers the four letters of "beta", and a selection within
  // one line is taken as it is.
  ed->SetSelection(TBufferCoord{7, 1}, TBufferCoord{11, 1});
  suche->SuchenTextDialogClick();
  EXPECT_EQ(suche->FindDialog1->FindText(), "beta");

  // An empty find text only beeps and leaves a note in the status bar.
  suche->FindDialog1->SetFindText("");
  suche->FindDialog1Find();
  EXPECT_EQ(dialoge().piepser, 1);
  EXPECT_EQ(text->StatusBarSynMemo->PanelText(4), "Bitte Suchtext eingeben");

  suche->FindDialog1->SetFindText("beta");
  ed->SetCaretXY(TBufferCoord{1, 2});
  QTest::keyClick(ed, Qt::Key_F3);
  EXPECT_EQ(ed->CaretY(), 3);
  EXPECT_EQ(ed->SelText(), "beta");
  QTest::keyClick(ed, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(ed->BlockBegin().Line, 1);
}

TEST_F(VorschauTextTest, HexFindFromTheFocusedByteAndRestart) {
  text->hide();
  hex->show();
  SchreibeDatei(pfad("h.bin"), QByteArray("\r\nabc ABC abcd x\r\n"));
  ASSERT_TRUE(hex->LadeDatei(pfad("h.bin")));
  // Byte 0 is itself the start of a hit. The search must begin behind it, or it would stay there
  // instead of reaching the second 0D 0A at byte 16.
  hex->FokussiereZelle(0, 0);
  suche->FindDialog1->SetFindText("$0D$0A");
  suche->FindDialog1Find();
  EXPECT_EQ(hex->FokusZeile(), 1);
  EXPECT_EQ(hex->FokusSpalte(), 0);  // byte 16

  // No further hit: Yes restarts at byte 0.
  dialoge().antworte(dlg::Ja);
  suche->FindDialog1Find();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            "Der Suchtext \"$0D$0A\" konnte nicht gefunden werden.\r\rSoll vom Begin an weitergesucht werden?");
  EXPECT_EQ(hex->FokusZeile(), 0);
  EXPECT_EQ(hex->FokusSpalte(), 0);

  // Nothing anywhere: Yes restarts once from the first byte, then the run ends.
  dialoge().gezeigt.clear();
  suche->FindDialog1->SetFindText("fehlt");
  suche->FindDialog1Find();
  // One box follows the run from the focus, the second the run from byte 0.
  EXPECT_EQ(dialoge().gezeigt.size(), 2);

  // "Sichern als": the new file gets the bytes, the first stays.
  hex->FokussiereZelle(0, 2);
  // Column 2 is the character cell of byte 2, so the key replaces the "a" with "z" (7A).
  QTest::keyClick(hex, Qt::Key_Z);
  dialoge().antworteDatei(pfad("neu.bin"));
  // This only asks for the name; the bytes are written by the Sichern call below.
  const QString neu = VorschauSichernAlsName(pfad("h.bin"));
  ASSERT_EQ(neu, pfad("neu.bin"));
  ASSERT_TRUE(hex->Sichern(neu));
  EXPECT_EQ(LeseDatei(neu), QByteArray("\r\nzbc ABC abcd x\r\n"));
  EXPECT_EQ(LeseDatei(pfad("h.bin")), QByteArray("\r\nabc ABC abcd x\r\n"));

  // The preset of a hex cell is the row as "$xx" groups.
  hex->FokussiereZelle(0, 17);
  // The 7A shows that the preset reads the edited bytes, not those of the file.
  suche->SuchenTextDialogClick();
  EXPECT_TRUE(suche->FindDialog1->FindText().startsWith("$0D$0A$7A"));
}
