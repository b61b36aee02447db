/*
 * Drives a colour combo box from outside and checks its entry list, the sixteen user slots, their
 * storage in an INI history and its use of the colour dialog. Colours are plain numbers with red
 * in the lowest byte. An unknown colour takes a user slot and adds a numbered entry, which moves
 * the entries behind it, so the fixed indices in the checks depend on how many slots are filled.
 * Tests that use the history connect the box to the fixture's store first and then save or load.
 * The last test leaves the box aside and inspects the colour dialog itself.
 */
#include "common/ColorComboBox.h"
#include "common/FarbText.h"
#include "support/TestHelpers.h"

#include <QColorDialog>
#include <QPushButton>
#include <QTest>

namespace {
class ColorComboBoxTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    speicher.SetPath(pfad("Verlauf.INI"));
  }
  // File, section and ID together name the place of the slots: keys such as Farbe_Item0 under
  // [Farben]. This has to come before SetLoaded or SaveMRUList.
  void Konfigurieren(TColorComboBox& b) {
    b.SetMruRegIniFile(&speicher);
    b.SetMruSection(QStringLiteral("Farben"));
    b.SetMruID(QStringLiteral("Farbe"));
  }
  // The blank at the end of the prefix keeps the plain "Benutzer" entry out, so the list holds
  // just the numbered slots.
  static QStringList Benutzereintraege(const TColorComboBox& b) {
    QStringList l;
    for (int i = 0; i < b.count(); ++i)
      if (b.itemText(i).startsWith(QLatin1String("Benutzer "))) l << b.itemText(i);
    return l;
  }
  // Boxes keep a pointer to this store; they are locals of the test bodies and so die before it.
  TMruRegIniFile speicher;
};
} // namespace

TEST_F(ColorComboBoxTest, ListsCustomDefaultStandardAndSystemEntries) {
  TColorComboBox b;
  // Custom and default entry, then 16 standard and 25 system colours: the standard ones lie at 2
  // to 17, the system ones from 18 on.
  ASSERT_EQ(b.count(), 2 + 16 + 25);
  EXPECT_EQ(b.itemText(0), QStringLiteral("Benutzer"));
  EXPECT_EQ(b.itemText(1), QStringLiteral("Standard"));
  EXPECT_EQ(b.itemText(17), QStringLiteral("Weiß"));
  EXPECT_EQ(b.GetItemColor(17), 0xFFFFFFu);
  EXPECT_EQ(b.itemText(18 + 4), QStringLiteral("Titelleiste-Text"));
  // A system colour is kept as a reference with 0xFF in the top byte, not as an RGB value.
  EXPECT_EQ(b.GetItemColor(18 + 4), 0xFF000009u);
  // An index behind the end gives 0 instead of failing.
  EXPECT_EQ(b.GetItemColor(500), 0u);

  b.SetShowCustomColor(false);
  b.SetShowSysColors(false);
  b.SetDefaultColor(0x123456);
  b.SetLoaded();
  ASSERT_EQ(b.count(), 1 + 16);
  EXPECT_EQ(b.itemText(0), QStringLiteral("Standard"));
  EXPECT_EQ(b.GetItemColor(0), 0x123456u);
}

TEST_F(ColorComboBoxTest, UnknownColoursFillTheUserSlots) {
  TColorComboBox b;
  // The colour matches no entry, so it goes to slot 0 and becomes the custom colour; "Benutzer 1"
  // is inserted at index 1.
  b.SetSelectedColor(0xC0FFEE);
  EXPECT_EQ(b.ItemIndex(), 0);
  EXPECT_EQ(b.CustomColor(), 0xC0FFEEu);
  EXPECT_EQ(b.GetCustomColors(0), 0xC0FFEEu);
  EXPECT_EQ(b.itemText(1), QStringLiteral("Benutzer 1"));
  EXPECT_EQ(b.SelectedColor(), 0xC0FFEEu);

  b.SetSelectedColor(0x0000FF);
  EXPECT_EQ(b.Text(), QStringLiteral("Rot"));
  // Free slots also hold white, yet white must be found under its standard name.
  b.SetSelectedColor(0xFFFFFF);
  EXPECT_EQ(b.Text(), QStringLiteral("Weiß"));

  // Fifteen more unknown colours next to 0xC0FFEE fill the sixteen slots exactly.
  for (quint32 f = 1; f <= 15; ++f) b.SetSelectedColor(0x100000 + f);
  EXPECT_EQ(Benutzereintraege(b).size(), 16);
  // 9, 10, 11 shows the order by number; sorted as text, "Benutzer 10" would come before "Benutzer
  // 9".
  EXPECT_EQ(Benutzereintraege(b).mid(8, 3), QStringList({"Benutzer 9", "Benutzer 10", "Benutzer 11"}));
  EXPECT_EQ(b.itemText(17), QStringLiteral("Standard"));  // user entries lie between custom and default
  // A seventeenth colour finds no free slot: it still becomes the custom colour, but the number of
  // entries stays at 16.
  b.SetSelectedColor(0xABCDEF);
  EXPECT_EQ(b.CustomColor(), 0xABCDEFu);
  EXPECT_EQ(b.ItemIndex(), 0);
  EXPECT_EQ(Benutzereintraege(b).size(), 16);

  // Renaming the standard names finds them behind the user entries.
  b.ColorNames().SetStdColor(0, QStringLiteral("Black"));
  // Index 18 is 1 custom + 16 user + 1 default entry.
  EXPECT_EQ(b.itemText(18), QStringLiteral("Black"));
}

TEST_F(ColorComboBoxTest, SlotsGoToTheHistoryAndBadTextsStayFree) {
  {
    TColorComboBox b;
    Konfigurieren(b);
    b.SetSelectedColor(0x111111);
    b.SetSelectedColor(0x222222);
    b.SetSelectedColor(0x333333);
    b.SaveMRUList();
    b.SetText(QStringLiteral("Benutzer 2"));
    b.setCurrentIndex(b.findText(QStringLiteral("Benutzer 2")));
    // The list was saved before this removal, so the clWhite expected in Farbe_Item1 shows that
    // the removal reaches the file as well, at the latest when the box is destroyed.
    b.RemoveItem();
    EXPECT_EQ(Benutzereintraege(b), QStringList({"Benutzer 1", "Benutzer 3"}));
    EXPECT_EQ(b.ItemIndex(), 0);
  }
  const QByteArray d = LeseDatei(pfad("Verlauf.INI"));
  // A removed slot leaves a gap written as clWhite; later slots do not move up, so a colour keeps
  // its number.
  EXPECT_TRUE(d.contains("Farbe_Count=16\r\nFarbe_Item0=$00111111\r\nFarbe_Item1=clWhite\r\nFarbe_Item2=$00333333\r\n"));
  EXPECT_TRUE(d.contains("Farbe_Item15=clWhite\r\n"));

  SchreibeDatei(pfad("Verlauf.INI"),
                "[Farben]\r\nFarbe_Count=3\r\nFarbe_Item0=keine Farbe\r\nFarbe_Item1=$00C0FFEE\r\nFarbe_Item2=clMaroon\r\n");
  TColorComboBox b;
  Konfigurieren(b);
  b.SetLoaded();
  // A text that is no colour leaves its slot white, which means free, and so without an entry; the
  // following items keep their own slots.
  EXPECT_EQ(b.GetCustomColors(0), 0xFFFFFFu);
  EXPECT_EQ(b.GetCustomColors(1), 0xC0FFEEu);
  EXPECT_EQ(b.GetCustomColors(2), 0x000080u);
  EXPECT_EQ(Benutzereintraege(b), QStringList({"Benutzer 2", "Benutzer 3"}));

  // Only user entries can be removed.
  b.setCurrentIndex(b.findText(QStringLiteral("Rot")));
  b.RemoveItem();
  // The total of one also shows that the removal of "Benutzer 2" above did not beep.
  EXPECT_EQ(dialoge().piepser, 1);
}

TEST_F(ColorComboBoxTest, ColourTextsRoundTrip) {
  TColorComboBox b;
  for (const char* t : {"clBlack", "$00C0FFEE", "clWindowText", "clRed"}) {
    b.SetSelectedColorString(QString::fromLatin1(t));
    EXPECT_EQ(b.SelectedColorString(), QString::fromLatin1(t));
  }
}

TEST_F(ColorComboBoxTest, TheDialogTakesCustomColoursAndWhiteStaysStandard) {
  TColorComboBox b;
  b.OnColorDialog = [](QColor& c) {
    // Custom colours live in static storage of QColorDialog. Index 4 becomes slot 4 and so
    // "Benutzer 5"; QColor(1, 2, 3) reads 0x030201 because blue is the highest byte.
    QColorDialog::setCustomColor(4, QColor(1, 2, 3));
    c = Qt::white;
    return true;
  };
  b.setCurrentIndex(0);
  // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test emits
  // it.
  Q_EMIT b.activated(0);
  EXPECT_EQ(b.Text(), QStringLiteral("Weiß"));
  EXPECT_EQ(b.GetCustomColors(4), 0x030201u);
  EXPECT_EQ(Benutzereintraege(b), QStringList{"Benutzer 5"});

  b.OnColorDialog = [](QColor& c) {
    c = QColor(0x10, 0x20, 0x30);
    return false;  // cancelled
  };
  Q_EMIT b.activated(0);
  EXPECT_EQ(b.Text(), QStringLiteral("Weiß"));
}

// The colour dialog as ColorDlgOptions set it up: by default open with the
// custom-colour part; kept closed and with a "Hilfe" button that shows the
// box's topic and leaves the dialog open.
TEST(ColorDlgOptions, SetUpTheColourDialog) {
  EXPECT_EQ(TColorComboBox().ColorDlgOptions(), cdFullOpen);
  // Looks for Qt's own picker widget by the end of its class name. isVisibleTo answers for a
  // dialog that has not been shown yet.
  auto sichtbareTeile = [](QColorDialog& d) {
    int n = 0;
    for (QWidget* w : d.findChildren<QWidget*>())
      if (QLatin1String(w->metaObject()->className()).endsWith(QLatin1String("ColorPicker")) && w->isVisibleTo(&d)) ++n;
    return n;
  };
  QColorDialog voll;
  RichteFarbDialogEin(voll, cdFullOpen, 0);
  EXPECT_GT(sichtbareTeile(voll), 0);
  EXPECT_FALSE(voll.findChild<QPushButton*>(QStringLiteral("HilfeKnopf")));

  int gezeigt = 0;
  setzeHilfeAnzeige([&](int k) { gezeigt = k; });
  QColorDialog knapp;
  RichteFarbDialogEin(knapp, cdPreventFullOpen | cdShowHelp, 5720);
  EXPECT_EQ(sichtbareTeile(knapp), 0);
  auto* hilfe = knapp.findChild<QPushButton*>(QStringLiteral("HilfeKnopf"));
  ASSERT_TRUE(hilfe);
  EXPECT_EQ(hilfe->text(), QStringLiteral("&Hilfe"));
  knapp.show();
  QTest::mouseClick(hilfe, Qt::LeftButton);
  EXPECT_EQ(gezeigt, 5720);
  EXPECT_TRUE(knapp.isVisible());
  // The handler refers to a local variable and must not outlive this test.
  setzeHilfeAnzeige(nullptr);
}
