/*
 * Follows the editor settings along their whole path: from an editor into the INI file, back into
 * another editor, and through the options dialog. The module acts on whatever editor its SynEdit
 * pointer names, so tests redirect that pointer to see where values land. The dialog previews some
 * changes at once; the button that closes it decides whether they stay, are undone, or lead to the
 * file being written or deleted. The last part of the path is the key assignments, which are also
 * tested by sending real key events.
 */
#include "ModulTest.h"

#include "editor/SynEditOptionsDialog.h"
#include "platform/MemIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Gives the module a file name for each test. With an empty name, saving and deleting do nothing,
// which two tests use by clearing it.
class Optionen : public ModulTest {
protected:
  void SetUp() override {
    ModulTest::SetUp();
    m().SynEditInifileName = pfad("SynMemoMillora.INI");
  }
  TfmEditorOptionsDialog* fenster() { return m().SynEditOptionsDialog1->Form(); }
  // Runs the options dialog; handlung works on the open window and closes it.
  int Dialog(const std::function<void(TfmEditorOptionsDialog*)>& handlung) {
    // The call is only queued here and runs once the dialog's event loop is turning. The handler
    // has to click a closing button, or the dialog call below would not return. Handlers may
    // capture locals by reference, because this function waits for the dialog to end. The result
    // tells the button: 1 for btnOk, 2 for btnCancel, 6 for btnYes, 7 for btnNo.
    QTimer::singleShot(0, fenster(), [this, handlung] { handlung(fenster()); });
    return m().SynEditOptionenDialog();
  }
  // Reduces a file to its section headers and key names in file order and drops the values.
  // Trimming removes the \r that splitting at \n leaves behind.
  QStringList Schluessel(const QString& datei) {
    QStringList aus;
    for (const QByteArray& zeile : LeseDatei(datei).split('\n')) {
      const QByteArray z = zeile.trimmed();
      if (z.startsWith('[')) aus << QString::fromLatin1(z);
      else if (z.contains('=')) aus << QString::fromLatin1(z.left(z.indexOf('=')));
    }
    return aus;
  }
};

// Compares names and order literally, so a renamed or moved key shows up here even if reading and
// writing still agree with each other.
TEST_F(Optionen, WritesSectionsAndKeysInTheirOrder) {
  m().SynEditOptionenSaveToIni();
  const QStringList s = Schluessel(pfad("SynMemoMillora.INI"));
  const QStringList anfang = {
      "[Allgemein]", "IniOK", "FormatierungAuto", "WantTabs", "[Gutter]", "GutterVisible", "GutterDigitCount",
      "GutterAutoSize", "GutterShowLineNumbers", "GutterLeadingZeros", "GutterZeroStart", "GutterColor",
      "GutterUseFontStyle", "GutterFontName", "GutterFontSize", "GutterFontColor", "GutterFontStyle", "[Selection]",
      "SelectedColorForeground", "SelectedColorBackground", "ActiveLineColorBackground", "[Right-Edge]", "RightEdge",
      "RightEdgeColor", "[Line-Spacing]", "ExtraLineSpacing", "TabWidth", "[Bookmarks]", "BookMarkOptionsEnableKeys",
      "BookMarkOptionsGlyphsVisible", "[Font]", "FontName", "FontSize", "FontColor", "FontStyle", "[Options]",
      "eoAutoIndent", "eoAutoSizeMaxScrollWidth", "eoDragDropEditing", "eoSmartTabs", "eoAltSetsColumnMode",
      "eoHalfPageScroll", "eoScrollByOneLess", "eoScrollPastEof", "eoScrollPastEol", "eoShowScrollHint",
      "eoTabsToSpaces", "eoTrimTrailingSpaces", "eoKeepCaretX", "eoSmartTabDelete", "eoRightMouseMovesCursor",
      "eoEnhanceHomeKey", "eoEnhanceEndKey", "eoGroupUndo", "eoDisableScrollArrows", "eoHideShowScrollbars",
      "eoShowSpecialChars", "[Caret]", "InsertCaret", "OverwriteCaret)", "[Keystrokes]", "Command_Count", "Command_0",
      "ShortCut1_0"};
  // Stops the test if the list is too short. It may be longer, since the entries of further
  // commands follow the first one.
  ASSERT_GE(s.size(), anfang.size());
  EXPECT_EQ(s.mid(0, anfang.size()), anfang);
  const TMemIniFile ini(pfad("SynMemoMillora.INI"));
  EXPECT_EQ(ini.ReadString("Allgemein", "IniOK", ""), QStringLiteral("1"));
  EXPECT_EQ(ini.ReadInteger("Keystrokes", "Command_Count", 0), e.Keystrokes().Count());
}

// Sets values on one editor, saves, and loads into a fresh one.
TEST_F(Optionen, ReadsBackWhatItWroteIntoAnotherEditor) {
  QFont f(QStringLiteral("DejaVu Sans Mono"), 13);
  f.setBold(true);
  f.setItalic(true);
  e.SetFont(f);
  e.SetTabWidth(3);
  e.SetRightEdge(72);
  e.SetSelectedColor(clHighlightText, clHighlight);
  // eoNoSelection is included because the file has no key for it: it must come back switched off.
  e.SetOptions(eoAutoIndent | eoShowSpecialChars | eoNoSelection);
  e.SetOverwriteCaret(ctHalfBlock);
  TSynEditKeyStrokes tasten;
  tasten.Clear();
  // Covers the three shapes of an assignment: two keys, no key, one key. Keys are stored as
  // ShortCut, slot, underscore, command index, so the second key of command 0 is ShortCut2_0. An
  // empty slot gets no entry, hence no ShortCut1_1.
  tasten.Add(ecRedo, QKeySequence(Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  tasten.Add(ecLinesSortAscending);
  tasten.Add(ecUndo, QKeySequence(Qt::ALT | Qt::Key_Backspace));
  e.SetKeystrokes(tasten);
  m().SynEditFormatierungAuto = false;
  m().SynEditOptionenSaveToIni();
  const TMemIniFile ini(pfad("SynMemoMillora.INI"));
  EXPECT_EQ(ini.ReadString("Keystrokes", "ShortCut2_0", ""), QStringLiteral("Strg+Umsch+Z"));
  EXPECT_FALSE(ini.ValueExists("Keystrokes", "ShortCut1_1"));
  // Colours are written as signed decimal numbers: the system colour 0xFF00000D reads as
  // -16777203.
  EXPECT_EQ(ini.ReadString("Selection", "SelectedColorBackground", ""), QStringLiteral("-16777203"));
  EXPECT_EQ(ini.ReadString("Font", "FontStyle", ""), QStringLiteral("[fsBold,fsItalic,]"));

  TSynEdit neu;
  m().SynEdit = &neu;
  // Turned the other way after saving, so the false checked below must have come from the file.
  m().SynEditFormatierungAuto = true;
  m().SynEditOptionenLoadFromIni();
  EXPECT_FALSE(m().SynEditFormatierungAuto);
  EXPECT_EQ(neu.TabWidth(), 3);
  EXPECT_EQ(neu.RightEdge(), 72);
  EXPECT_EQ(neu.Font().family(), f.family());
  EXPECT_EQ(neu.Font().pointSize(), 13);
  EXPECT_TRUE(neu.Font().bold() && neu.Font().italic());
  EXPECT_EQ(neu.SelectedColorBackground(), clHighlight);
  // Options the file does not carry are off, except dropping files.
  EXPECT_EQ(neu.Options(), eoAutoIndent | eoShowSpecialChars | eoDropFiles);
  EXPECT_EQ(neu.OverwriteCaret(), ctHalfBlock);
  // Also compares the order and the command without keys.
  EXPECT_EQ(neu.Keystrokes(), tasten);
}

// Without IniOK the file counts as not valid and none of it is used. Its values differ from the
// current ones (tab width 3 against 8, flag 0 against true), so reading any of them would show.
// Saving with an empty file name then leaves the file untouched.
TEST_F(Optionen, FileWithoutIniOkChangesNothing) {
  const QByteArray inhalt = "[Allgemein]\r\nFormatierungAuto=0\r\n[Line-Spacing]\r\nTabWidth=3\r\n";
  SchreibeDatei(pfad("SynMemoMillora.INI"), inhalt);
  m().SynEditFormatierungAuto = true;
  m().SynEditOptionenLoadFromIni();
  EXPECT_EQ(e.TabWidth(), 8);
  EXPECT_TRUE(m().SynEditFormatierungAuto);
  m().SynEditInifileName.clear();
  m().SynEditOptionenSaveToIni();
  EXPECT_EQ(LeseDatei(pfad("SynMemoMillora.INI")), inhalt);
}

TEST_F(Optionen, ReadingFollowsTheFileOrFallsBackToDefaultKeys) {
  // One unusual assignment, so that an untouched list can be told from the default list and from
  // one read from the file.
  const TSynEditKeyStroke vorher{ecCopy, QKeySequence(Qt::Key_F2), {}};
  // The expected fate of the key list: kept when the file has no [Keystrokes] section, replaced by
  // the defaults when an entry is refused, otherwise taken from the file.
  enum class Tasten { Unveraendert, Standard, Liste };
  struct Fall {
    const char* name;
    const char* inhalt;
    TSynEditorOptions optionen;
    Tasten tasten;
    QVector<TSynEditKeyStroke> liste;
  } faelle[] = {
      {"empty options section", "[Options]\r\n", eoDropFiles, Tasten::Unveraendert, {}},
      {"options without group undo", "[Options]\r\neoAutoIndent=1\r\neoGroupUndo=0\r\n", eoAutoIndent | eoDropFiles,
       Tasten::Unveraendert, {}},
      {"second command missing", "[Keystrokes]\r\nCommand_Count=2\r\nCommand_0=602\r\nShortCut1_0=Strg+Umsch+Z\r\n",
       eoDropFiles, Tasten::Liste,
       {{ecRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), {}}, {ecNone, {}, {}}}},
      {"same key twice",
       "[Keystrokes]\r\nCommand_Count=2\r\nCommand_0=601\r\nShortCut1_0=F5\r\nCommand_1=602\r\nShortCut1_1=F5\r\n",
       eoDropFiles, Tasten::Standard, {}},
      {"command out of range", "[Keystrokes]\r\nCommand_Count=1\r\nCommand_0=70000\r\n", eoDropFiles, Tasten::Standard, {}},
  };
  // A default-constructed list already holds the standard assignments.
  const TSynEditKeyStrokes standard;
  for (const Fall& f : faelle) {
    // Each file is valid and sets the tab width to 5, so the check below shows that bad key
    // entries do not stop the other settings from being applied.
    SchreibeDatei(pfad("SynMemoMillora.INI"),
                  QByteArray("[Allgemein]\r\nIniOK=1\r\n[Line-Spacing]\r\nTabWidth=5\r\n") + f.inhalt);
    TSynEdit neu;
    neu.Keystrokes().Clear();
    neu.Keystrokes().Add(vorher.Command, vorher.ShortCut);
    m().SynEdit = &neu;
    m().SynEditOptionenLoadFromIni();
    EXPECT_EQ(neu.Options(), f.optionen) << f.name;
    EXPECT_EQ(neu.TabWidth(), 5) << f.name;
    const QVector<TSynEditKeyStroke> erwartet =
        f.tasten == Tasten::Unveraendert ? QVector<TSynEditKeyStroke>{vorher}
        : f.tasten == Tasten::Liste      ? f.liste
                                         : QVector<TSynEditKeyStroke>(standard.begin(), standard.end());
    // Must stop on a wrong count, because the loop below indexes both lists.
    ASSERT_EQ(neu.Keystrokes().Count(), erwartet.size()) << f.name;
    for (int i = 0; i < erwartet.size(); ++i) EXPECT_EQ(neu.Keystrokes()[i], erwartet[i]) << f.name << " " << i;
  }
}

TEST_F(Optionen, AssignedKeysRunTheirCommandsAndRemovedOnesNoLonger) {
  e.SetText(QStringLiteral("N10\r\nN20"));
  // Coordinates are column first, then line: this is the start of "N20", which Ctrl+Shift+Up then
  // moves above "N10".
  e.SetCaretXY({1, 2});
  QTest::keyClick(&e, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.Text(), QStringLiteral("N20\r\nN10"));
  TSynEditKeyStrokes tasten = e.Keystrokes();
  // Taking Backspace out of the list must disable the key itself; the text stays unchanged when it
  // is pressed below. Plain typing needs no assignment and still works.
  tasten.Delete(tasten.FindShortCut(QKeySequence(Qt::Key_Backspace)));
  tasten.Add(ecLinesSortAscending, QKeySequence(Qt::Key_F9));
  e.SetKeystrokes(tasten);
  QTest::keyClick(&e, Qt::Key_F9);
  EXPECT_EQ(e.Text(), QStringLiteral("N10\r\nN20"));
  e.SetCaretXY({4, 1});
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(e.Text(), QStringLiteral("N10\r\nN20"));
  QTest::keyClicks(&e, "X");
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(e.Text(), QStringLiteral("N10X\r\n\r\nN20"));
  // Undo followed by redo has to end at the same text, with the caret on the empty second line,
  // where the bookmark is set next.
  QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.Text(), QStringLiteral("N10X\r\n\r\nN20"));

  // Bookmarks through their keys, unless the keys are switched off.
  QTest::keyClick(&e, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.BookMarkLine(3), 2);
  e.SetCaretXY({1, 3});
  QTest::keyClick(&e, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(e.CaretY(), 2);
  e.SetBookMarkOptions({false, true});
  e.SetCaretXY({1, 3});
  QTest::keyClick(&e, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(e.CaretY(), 3);
}

// A preview reaches the compared editor too, so cancelling has to restore both, each to its own
// former colour. The colours are read inside the handler, since they are already restored when the
// dialog returns.
TEST_F(Optionen, CancelUndoesThePreviewInBothEditors) {
  TSynEdit partner;
  m().SynEditVergleich = &partner;
  const TColor alt = e.Gutter().Color;
  const TColor altPartner = partner.Gutter().Color;
  TColor gesehen = 0, gesehenPartner = 0;
  const int r = Dialog([&](TfmEditorOptionsDialog* d) {
    TfmEditorOptionsDialog::SetzeFarbe(d->cGutterColor, clRed);
    gesehen = e.Gutter().Color;
    gesehenPartner = partner.Gutter().Color;
    d->btnCancel->click();
  });
  EXPECT_EQ(r, 2);
  EXPECT_EQ(gesehen, clRed);
  EXPECT_EQ(gesehenPartner, clRed);
  EXPECT_EQ(e.Gutter().Color, alt);
  EXPECT_EQ(partner.Gutter().Color, altPartner);
  EXPECT_FALSE(QFile::exists(pfad("SynMemoMillora.INI")));
  // The module must not keep a pointer to the options after the dialog has ended.
  EXPECT_EQ(m().EditOptions, nullptr);
}

// Text that is no number, or an empty field, falls back to a fixed default: tab width 8, right
// edge 80, digit count 12.
TEST_F(Optionen, OkTakesUnreadableNumbersAsDefaultsAndAppliesUnpreviewedBoxesAtTheEnd) {
  // Cleared first, so that ticking the box is a real change.
  e.SetOptions(e.Options() & ~eoAutoIndent);
  bool waehrend = true;
  const int r = Dialog([&](TfmEditorOptionsDialog* d) {
    d->eTabWidth->setText(QStringLiteral("abc"));
    d->eRightEdge->clear();
    d->eGutterSize->setText(QStringLiteral("x"));
    d->ckAutoIndent->setChecked(true);
    // Read while the window is open: this box has no preview, and the option reaches the editor
    // only with btnOk.
    waehrend = e.Options().testFlag(eoAutoIndent);
    d->ckFormatierungAuto->setChecked(false);
    d->btnOk->click();
  });
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(waehrend);
  EXPECT_TRUE(e.Options().testFlag(eoAutoIndent));
  EXPECT_EQ(e.TabWidth(), 8);
  EXPECT_EQ(e.RightEdge(), 80);
  EXPECT_EQ(e.Gutter().DigitCount, 12);
  EXPECT_FALSE(m().SynEditFormatierungAuto);
  // btnOk changes the editor but does not save.
  EXPECT_FALSE(QFile::exists(pfad("SynMemoMillora.INI")));
}

// The steps build on each other: btnYes creates the file, btnNo deletes it, and btnOk afterwards
// does not bring it back.
TEST_F(Optionen, StandardDeletesTheFileAndOnlyOkPlusSaveWritesIt) {
  EXPECT_EQ(Dialog([](TfmEditorOptionsDialog* d) { d->btnYes->click(); }), 6);
  ASSERT_TRUE(QFile::exists(pfad("SynMemoMillora.INI")));

  // Set after saving, so the 4 expected below can only be the state at opening, neither the file's
  // value nor the 2 typed in the dialog.
  e.SetTabWidth(4);
  // Forgets earlier messages, so the count below covers only those from here on.
  dialoge().gezeigt.clear();
  EXPECT_EQ(Dialog([](TfmEditorOptionsDialog* d) {
              d->eTabWidth->setText(QStringLiteral("2"));
              d->btnNo->click();
            }),
            7);
  EXPECT_FALSE(QFile::exists(pfad("SynMemoMillora.INI")));
  EXPECT_EQ(e.TabWidth(), 4) << "the editor returns to its state at opening";
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            QStringLiteral("Damit die Standardeinstellungen wieder aktiv werden, müssen Sie das Fenster schließen!"));

  EXPECT_EQ(Dialog([](TfmEditorOptionsDialog* d) { d->btnOk->click(); }), 1);
  EXPECT_FALSE(QFile::exists(pfad("SynMemoMillora.INI")));
  // With no file name btnNo still closes with 7, but the message count stays at 1.
  m().SynEditInifileName.clear();
  EXPECT_EQ(Dialog([](TfmEditorOptionsDialog* d) { d->btnNo->click(); }), 7);
  EXPECT_EQ(dialoge().gezeigt.size(), 1) << "without a file name nothing is deleted or said";
}

TEST_F(Optionen, KeystrokePageShowsAndEditsTheAssignments) {
  TSynEditKeyStrokes tasten;
  tasten.Clear();
  tasten.Add(ecUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace));
  tasten.Add(ecRedo, {}, QKeySequence(Qt::Key_F4));
  e.SetKeystrokes(tasten);
  QStringList spalten;
  // The rows are recorded before anything is edited. The first row is already selected on opening,
  // which is why the command box shows ecUndo.
  Dialog([&](TfmEditorOptionsDialog* d) {
    for (int i = 0; i < d->KeyList->topLevelItemCount(); ++i)
      spalten << d->KeyList->topLevelItem(i)->text(0) + u'|' + d->KeyList->topLevelItem(i)->text(1);
    EXPECT_EQ(d->cKeyCommand->currentText(), QStringLiteral("ecUndo"));
    // "Übernehmen" without a selected line adds one.
    d->KeyList->setCurrentItem(nullptr);
    // The new line gets F9 only; the second key of the formerly selected ecUndo must not be
    // carried over.
    d->cKeyCommand->setCurrentIndex(d->cKeyCommand->findText(QStringLiteral("ecLinesSortAscending")));
    d->eKeyShort1->setKeySequence(QKeySequence(Qt::Key_F9));
    d->btnUpdateKey->click();
    EXPECT_EQ(d->KeyList->topLevelItemCount(), 3);
    // Removing the first line.
    d->KeyList->setCurrentItem(d->KeyList->topLevelItem(0));
    d->btnRemKey->click();
    // Enter in the command box takes the line and leaves the window open.
    d->KeyList->setCurrentItem(d->KeyList->topLevelItem(0));
    d->cKeyCommand->setCurrentIndex(d->cKeyCommand->findText(QStringLiteral("ecLinesSortDescending")));
    // Enter has to be handled by the box here; if it reached the default button, the window would
    // close before the last steps.
    QTest::keyClick(d->cKeyCommand, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->KeyList->topLevelItem(0)->text(0), QStringLiteral("ecLinesSortDescending"));
    d->btnOk->click();
  });
  // A line without a first key shows an empty column, even though ecRedo has F4 as its second key.
  EXPECT_EQ(spalten, (QStringList{QStringLiteral("ecUndo|Strg+Z   Alt+Rück"), QStringLiteral("ecRedo|")}));
  ASSERT_EQ(e.Keystrokes().Count(), 2);
  EXPECT_EQ(e.Keystrokes()[0], (TSynEditKeyStroke{ecLinesSortDescending, {}, QKeySequence(Qt::Key_F4)}));
  EXPECT_EQ(e.Keystrokes()[1], (TSynEditKeyStroke{ecLinesSortAscending, QKeySequence(Qt::Key_F9), {}}));
}

// The dialog must load its fields afresh on each run: after a run on the first editor it has to
// show the 6 of the second, not the 2 seen before. It opens on its first page again, and btnOk
// without edits alters neither editor.
TEST_F(Optionen, ASecondRunShowsTheOtherEditorAndChangesNothingUntouched) {
  TSynEdit zweiter;
  zweiter.SetTabWidth(6);
  e.SetTabWidth(2);
  Dialog([](TfmEditorOptionsDialog* d) { d->btnCancel->click(); });
  m().SynEdit = &zweiter;
  QString gezeigt;
  Dialog([&](TfmEditorOptionsDialog* d) {
    gezeigt = d->eTabWidth->text();
    EXPECT_EQ(d->PageControl1->currentIndex(), 0);
    d->btnOk->click();
  });
  EXPECT_EQ(gezeigt, QStringLiteral("6"));
  EXPECT_EQ(zweiter.TabWidth(), 6);
  EXPECT_EQ(e.TabWidth(), 2);
}

} // namespace
