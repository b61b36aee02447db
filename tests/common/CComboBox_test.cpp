/*
 * Drives a TCComboBox through direct calls, menu actions and simulated keys, and checks its list,
 * edit text and the INI file that holds its history. The fixture puts the box and a second field
 * into one window, so that focus can move between them. History tests connect a box to the shared
 * storage with Konfigurieren before they load or save; tests that need keyboard focus call Zeigen
 * first. Stored results are compared as raw bytes, which also pins down key names, line ends and
 * encoding.
 */
#include "common/CComboBox.h"
#include "support/TestHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {
class CComboBoxTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    speicher.SetPath(pfad("Verlauf.INI"));
    box = new TCComboBox(&fenster);
    anderes = new QLineEdit(&fenster);
    auto* l = new QVBoxLayout(&fenster);
    l->addWidget(box);
    l->addWidget(anderes);
  }
  // The history needs a section and an ID; with either one empty, loading, saving and updating do
  // nothing. Takes the box as a parameter because some tests build their own beside the fixture's.
  void Konfigurieren(TCComboBox& b) {
    b.SetMruRegIniFile(&speicher);
    b.SetMruSection(QStringLiteral("SuchTexteDS"));
    b.SetMruID(QStringLiteral("SuchTextID"));
  }
  void Zeigen() {
    fenster.show();
    fenster.activateWindow();
    // A failed ASSERT returns from this helper only, so the calling test carries on. Focus events
    // depend on the window being active, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
  }
  QStringList Eintraege() const {
    QStringList l;
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
  }
  // Returns just the history entries of the edit menu, picked out by the word "Liste". The caller
  // owns the menu from CreateEditMenu, so the unique_ptr deletes it.
  QStringList MenueTexte() {
    std::unique_ptr<QMenu> m(box->CreateEditMenu());
    QStringList l;
    for (QAction* a : m->actions())
      if (!a->isSeparator() && a->text().contains(QLatin1String("Liste"))) l << a->text();
    return l;
  }
  // The text must match exactly, including the "&" of the shortcut. Returning after the trigger
  // means the failure is reported only if no entry matched.
  void MenueWaehlen(const QString& text) {
    std::unique_ptr<QMenu> m(box->CreateEditMenu());
    for (QAction* a : m->actions())
      if (a->text() == text) {
        a->trigger();
        return;
      }
    ADD_FAILURE() << "kein Eintrag " << text.toStdString();
  }
  QByteArray Datei() { return LeseDatei(pfad("Verlauf.INI")); }

  // Declared before fenster and so destroyed after it: the window deletes its child box first,
  // while the storage that box was given still exists.
  TMruRegIniFile speicher;
  QWidget fenster;
  TCComboBox* box = nullptr;
  QLineEdit* anderes = nullptr;
};
} // namespace

TEST_F(CComboBoxTest, SavesAtMostMaxHistoryAndDeletesWhatFellOut) {
  Konfigurieren(*box);
  // Of 30 entries the first 25 are kept, Item0 to Item24. The umlaut is expected in the file as
  // the single byte E4, not as two UTF-8 bytes.
  for (int i = 0; i < 30; ++i) box->addItem(QStringLiteral("Eintrag ä %1").arg(i));
  box->SaveMRUList();
  QByteArray d = Datei();
  EXPECT_TRUE(d.contains("SuchTextID_Count=25\r\n"));
  EXPECT_TRUE(d.contains("SuchTextID_Item0=Eintrag \xE4 0\r\n"));
  EXPECT_TRUE(d.contains("SuchTextID_Item24=Eintrag \xE4 24\r\n"));
  EXPECT_FALSE(d.contains("SuchTextID_Item25"));

  while (box->count() > 3) box->removeItem(3);
  // Saving a shorter list must also delete the old keys Item3 to Item24, not merely lower the
  // count.
  box->SaveMRUList();
  d = Datei();
  EXPECT_TRUE(d.contains("SuchTextID_Count=3\r\n"));
  EXPECT_TRUE(d.contains("SuchTextID_Item2="));
  for (int i = 3; i < 25; ++i) EXPECT_FALSE(d.contains(QByteArray("SuchTextID_Item" + QByteArray::number(i) + "="))) << i;
}

TEST_F(CComboBoxTest, LoadsStoredEntriesToTheTopOrAppendsThem) {
  SchreibeDatei(pfad("Verlauf.INI"),
                "[SuchTexteDS]\r\nSuchTextID_Count=4\r\nSuchTextID_Item0=b\r\nSuchTextID_Item1=\r\n"
                "SuchTextID_Item2=x\r\nSuchTextID_Item3=a\r\n");
  Konfigurieren(*box);
  box->addItems({"a", "c"});
  box->SetText(QStringLiteral("getippt"));
  // The first argument empties the list before loading, the second puts loaded entries on top.
  // Here the file gives b, an empty value, x and a; the empty one is skipped and the a already
  // listed appears once, so b, x, a, c results. The typed text survives.
  box->LoadMRUList(false, true);
  EXPECT_EQ(Eintraege(), QStringList({"b", "x", "a", "c"}));
  EXPECT_EQ(box->Text(), QStringLiteral("getippt"));

  box->clear();
  box->addItems({"a", "c"});
  // When appending, the listed a keeps its place and only b and x are added behind c.
  box->LoadMRUList(false, false);
  EXPECT_EQ(Eintraege(), QStringList({"a", "c", "b", "x"}));

  box->SetSelectFirstItemOnLoad(true);
  box->LoadMRUList(true, true);
  // The c is gone because this call clears the list first.
  EXPECT_EQ(Eintraege(), QStringList({"b", "x", "a"}));
  EXPECT_EQ(box->ItemIndex(), 0);
}

TEST_F(CComboBoxTest, AHugeOrBrokenCountCostsOnlyTheValuesPresent) {
  // The count is just an upper limit: with two thousand million announced, loading ends after the
  // two values present. A count that is not a number reads as zero, so nothing is loaded.
  for (const char* zahl : {"2000000000", "viele"}) {
    SchreibeDatei(pfad("Verlauf.INI"), QByteArray("[SuchTexteDS]\r\nSuchTextID_Count=") + zahl +
                                           "\r\nSuchTextID_Item0=eins\r\nSuchTextID_Item1=zwei\r\n");
    TCComboBox b;
    Konfigurieren(b);
    b.LoadMRUList(true, true);
    EXPECT_EQ(b.count(), QByteArray(zahl) == "viele" ? 0 : 2) << zahl;
  }
}

TEST_F(CComboBoxTest, WithoutSectionOrIdTheHistoryIsOff) {
  SchreibeDatei(pfad("Verlauf.INI"), "[SuchTexteDS]\r\nSuchTextID_Count=1\r\nSuchTextID_Item0=alt\r\n");
  const QByteArray vorher = Datei();
  // The first pass leaves out the ID, the second the section.
  for (int fall = 0; fall < 2; ++fall) {
    TCComboBox b;
    Konfigurieren(b);
    if (fall == 0) b.SetMruID(QString());
    else b.SetMruSection(QString());
    b.addItem(QStringLiteral("neu"));
    b.SetText(QStringLiteral("neu"));
    EXPECT_FALSE(b.StorageConfigured());
    b.LoadMRUList(true, true);
    b.SaveMRUList();
    b.UpdateMRUList();
    // Still just the entry added by hand: "alt" was not loaded, and the request to clear the list
    // had no effect either.
    EXPECT_EQ(b.count(), 1);
    std::unique_ptr<QMenu> m(b.CreateEditMenu());
    for (QAction* a : m->actions()) EXPECT_FALSE(a->text().contains(QLatin1String("Liste"))) << fall;
  }
  EXPECT_EQ(Datei(), vorher);
}

TEST_F(CComboBoxTest, UpdateMovesAListedTextWithoutWritingAndStoresANewOne) {
  Konfigurieren(*box);
  box->addItems({"eins", "zwei"});
  box->SaveMRUList();
  // The file is dated back an hour so that a write would show in its time stamp, even one made
  // within the same clock tick.
  const QDateTime alt = QDateTime::currentDateTime().addSecs(-3600);
  {
    QFile f(pfad("Verlauf.INI"));
    // ReadWrite opens the file without truncating it, and the block closes it before the box is
    // used again.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(alt, QFileDevice::FileModificationTime));
  }
  box->SetText(QStringLiteral("zwei"));
  box->UpdateMRUList();
  EXPECT_EQ(Eintraege(), QStringList({"zwei", "eins"}));
  EXPECT_EQ(box->ItemIndex(), 0);
  // Moving a listed text to the top changes the list in memory only; the file still has eins
  // before zwei.
  EXPECT_EQ(QFileInfo(pfad("Verlauf.INI")).lastModified(), alt);

  box->SetText(QStringLiteral("drei"));
  box->UpdateMRUList();
  EXPECT_EQ(Eintraege(), QStringList({"drei", "zwei", "eins"}));
  // A new text writes the whole list, so the earlier move of zwei reaches the file now.
  EXPECT_TRUE(Datei().contains("SuchTextID_Count=3\r\nSuchTextID_Item0=drei\r\nSuchTextID_Item1=zwei\r\n"
                               "SuchTextID_Item2=eins\r\n"));
}

TEST_F(CComboBoxTest, EntriesDifferInCaseAndTheMenuRemovesOnlyAnExactOne) {
  Konfigurieren(*box);
  box->SetText(QStringLiteral("abc"));
  box->UpdateMRUList();
  box->SetText(QStringLiteral("ABC"));
  box->UpdateMRUList();
  EXPECT_EQ(Eintraege(), QStringList({"ABC", "abc"}));

  // Takes out "ABC" and leaves "abc", so the text set below differs from the remaining entry in
  // case alone.
  box->removeItem(0);
  box->SaveMRUList();
  int aenderungen = 0;
  // The counter also sees the SetText that follows, so the total of one covers that call and the
  // removal together.
  box->OnChange = [&] { ++aenderungen; };
  box->SetText(QStringLiteral("ABC"));
  EXPECT_EQ(MenueTexte(), QStringList({"&Eintrag aus Liste entfernen", "&Alle Einträge aus Liste entfernen",
                                       "Aktuellen Eintrag in Liste speichern"}));
  MenueWaehlen(QStringLiteral("&Eintrag aus Liste entfernen"));
  // Removing clears the edit text, but "abc" stays since it is no exact match.
  EXPECT_EQ(Eintraege(), QStringList{"abc"});
  EXPECT_EQ(box->Text(), QString());
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(aenderungen, 1);
  EXPECT_EQ(MenueTexte(), QStringList{"&Alle Einträge aus Liste entfernen"});  // no text: neither remove nor store

  box->SetText(QStringLiteral("abc"));
  MenueWaehlen(QStringLiteral("&Eintrag aus Liste entfernen"));
  EXPECT_EQ(box->count(), 0);
  EXPECT_TRUE(Datei().contains("SuchTextID_Count=0\r\n"));
  EXPECT_FALSE(Datei().contains("SuchTextID_Item0"));
}

TEST_F(CComboBoxTest, RemovingAllAsksFirst) {
  Konfigurieren(*box);
  box->addItems({"a", "b", "c"});
  box->SaveMRUList();
  // The answer is set beforehand because the question comes up inside RemoveAllItems.
  dialoge().antworte(dlg::Abbrechen);
  box->RemoveAllItems();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Wirklich alle 3 Einträge aus der Liste löschen?"));
  EXPECT_EQ(dialoge().gezeigt[0].knoepfe, dlg::Ja | dlg::Abbrechen);
  EXPECT_EQ(box->count(), 3);

  dialoge().antworte(dlg::Ja);
  box->RemoveAllItems();
  EXPECT_EQ(box->count(), 0);
  EXPECT_TRUE(Datei().contains("SuchTextID_Count=0\r\n"));
  // Searching for "_Item" covers every index at once; the count key remains with 0.
  EXPECT_FALSE(Datei().contains("_Item"));
}

TEST_F(CComboBoxTest, FocusLoadsOnEnterAndStoresAUserEditOnExit) {
  SchreibeDatei(pfad("Verlauf.INI"), "[SuchTexteDS]\r\nSuchTextID_Count=1\r\nSuchTextID_Item0=gespeichert\r\n");
  Konfigurieren(*box);
  box->SetMruLoadOnEnter(true);
  // Focus goes to the other field before the window is shown, so that showing it does not enter
  // the box and load the list too early.
  anderes->setFocus();
  Zeigen();
  EXPECT_EQ(box->count(), 0);  // only on entering
  box->setFocus();
  QTRY_VERIFY(box->count() == 1);
  QTest::keyClicks(box, "neu");
  anderes->setFocus();
  QTRY_VERIFY(anderes->hasFocus());
  // Leaving the box stored the typed text on top, as UpdateMRUList does for a new one.
  EXPECT_EQ(Eintraege(), QStringList({"neu", "gespeichert"}));
  EXPECT_TRUE(Datei().contains("SuchTextID_Item0=neu\r\n"));

  // Entering again reloads but keeps the text typed before.
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  EXPECT_EQ(box->Text(), QStringLiteral("neu"));
  EXPECT_EQ(box->ItemIndex(), 0);

  // Without an edit nothing is stored; a box without load-on-enter loads when shown.
  anderes->setFocus();
  QTRY_VERIFY(anderes->hasFocus());
  // Lives on the stack although it has a parent: it is destroyed at the end of the test, before
  // the window, and so is not deleted twice.
  TCComboBox zweite(&fenster);
  Konfigurieren(zweite);
  zweite.show();
  EXPECT_EQ(zweite.count(), 2);
}

TEST_F(CComboBoxTest, RestrictedEntryTakesTheItemsCaseAndRefusesOtherKeys) {
  box->addItems({"G01", "G02"});
  box->SetAllowEdit(false);
  Zeigen();
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  // The "g" begins G01 when case is ignored, so it is accepted and takes the item's capital.
  QTest::keyClicks(box, "g");
  EXPECT_EQ(box->Text(), QStringLiteral("G"));
  QTest::keyClicks(box, "0");
  EXPECT_EQ(box->Text(), QStringLiteral("G0"));
  // "G0x" begins no item, so the key is dropped with a beep and the text stays.
  QTest::keyClicks(box, "x");
  EXPECT_EQ(box->Text(), QStringLiteral("G0"));
  EXPECT_EQ(dialoge().piepser, 1);

  // A pasted text that begins no item is put back.
  QApplication::clipboard()->setText(QStringLiteral("Z"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->Text(), QStringLiteral("G0"));
  EXPECT_EQ(dialoge().piepser, 2);

  // An empty text is accepted.
  box->lineEdit()->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->Text(), QString());
  EXPECT_EQ(dialoge().piepser, 2);

  // Without completion the box completes each key to the item found.
  box->SetAutoCompleteOptions(0);
  QTest::keyClicks(box, "g");
  EXPECT_EQ(box->Text(), QStringLiteral("G01"));
  EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("01"));
  // The "0" replaces the selected "01" and is completed to G01 again with "1" selected; the "2"
  // then replaces that and gives G02.
  QTest::keyClicks(box, "02");
  EXPECT_EQ(box->Text(), QStringLiteral("G02"));
  EXPECT_EQ(box->ItemIndex(), 1);
  QTest::keyClicks(box, "q");
  EXPECT_EQ(box->Text(), QStringLiteral("G02"));
  EXPECT_EQ(dialoge().piepser, 3);
}

TEST_F(CComboBoxTest, SuggestsMatchingItemsUnlessCtrlIsHeld) {
  box->addItems({"G01", "G02", "X1"});
  Zeigen();
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  QTest::keyClicks(box, "g0");
  // The suggestions may appear with a delay, so the check is repeated until they match. X1 is left
  // out because it does not begin with the typed text.
  QTRY_COMPARE(box->OfferedSuggestions(), QStringList({"G01", "G02"}));
  // The list follows changes of the items at once.
  box->addItem(QStringLiteral("G03"));
  // Deleting and retyping the "0" asks for the suggestions anew, now with G03 among the items.
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box->lineEdit(), "0");
  QTRY_COMPARE(box->OfferedSuggestions(), QStringList({"G01", "G02", "G03"}));
  box->lineEdit()->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTRY_VERIFY(box->OfferedSuggestions().isEmpty());

  QApplication::clipboard()->setText(QStringLiteral("G0"));
  // A press without release keeps the suspended state open for checking; keyClick would end it at
  // once.
  QTest::keyPress(box, Qt::Key_V, Qt::ControlModifier);  // Ctrl goes down first and stays
  EXPECT_EQ(box->Text(), QStringLiteral("G0"));
  EXPECT_TRUE(box->AutoCompleteSuspended());
  // Lets queued events run, so that a suggestion list merely delayed would show up before the
  // check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(box->OfferedSuggestions().isEmpty());
  QTest::keyRelease(box, Qt::Key_V, Qt::ControlModifier);  // V, then Ctrl comes up
  EXPECT_FALSE(box->AutoCompleteSuspended());
}

TEST_F(CComboBoxTest, AppendAndTabTakeTheSuggestion) {
  box->addItems({"Bohren", "Fräsen"});
  box->SetAutoCompleteOptions(acoAutoSuggest | acoAutoAppend | acoUseTab);
  Zeigen();
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  QTest::keyClicks(box, "fr");
  // Appending keeps the typed "fr" as it is and adds the selected rest; only taking the suggestion
  // with Tab brings the item's own capital.
  EXPECT_EQ(box->Text(), QStringLiteral("fräsen"));
  EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("äsen"));
  QTRY_COMPARE(box->OfferedSuggestions(), QStringList{"Fräsen"});
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  // The key is sent to the open popup instead of the box; the assertion before it keeps a null
  // widget from being passed.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Tab);
  EXPECT_TRUE(box->OfferedSuggestions().isEmpty());
  EXPECT_EQ(box->Text(), QStringLiteral("Fräsen"));
}

// CharCase converts what is typed, pasted or set, and the text already there when it is switched on.
TEST_F(CComboBoxTest, CharCaseHoldsTheEditFieldInOneCase) {
  Zeigen();
  box->setFocus();
  box->SetText(QStringLiteral("Welle"));
  box->SetCharCase(TEditCharCase::ecUpperCase);
  EXPECT_EQ(box->Text(), QStringLiteral("WELLE"));
  box->lineEdit()->setCursorPosition(2);
  // In upper case "ß" becomes two letters. Typed at position 2 of WELLE it gives WESSLLE, and the
  // cursor must move by two, to 4, to stand behind both.
  QTest::keyClicks(box->lineEdit(), "ß");
  EXPECT_EQ(box->Text(), QStringLiteral("WESSLLE"));
  EXPECT_EQ(box->lineEdit()->cursorPosition(), 4);
  box->SetCharCase(TEditCharCase::ecLowerCase);
  EXPECT_EQ(box->Text(), QStringLiteral("wesslle"));
  box->SetText(QStringLiteral("O1000 (Teil)"));
  EXPECT_EQ(box->Text(), QStringLiteral("o1000 (teil)"));
  // The list's items keep their case; only the edit field converts.
  box->addItem(QStringLiteral("Nut"));
  EXPECT_EQ(box->itemText(box->count() - 1), QStringLiteral("Nut"));
  box->SetCharCase(TEditCharCase::ecNormal);
  // With conversion off, the capital stays as typed behind the lower-case text.
  QTest::keyClicks(box->lineEdit(), "X");
  EXPECT_TRUE(box->Text().endsWith(u'X'));
}
