/*
 * Checks the font combo box and the picture box with a strip against a font source the tests can
 * swap. The fixture installs six made-up families before a test builds its box and takes them away
 * afterwards, so list contents and order do not depend on the machine. Choices are played through
 * a helper that acts as a user's pick would, and the recent fonts at the top are then read back
 * from the item texts. The last test uses no fixture and so sees the system's own families, which
 * it compares with fontconfig's list.
 */
#include "common/FontComboBox.h"
#include "support/TestHelpers.h"

#include <QLineEdit>
#include <QTest>

namespace {
class FontComboBoxTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    // The three flags stand for TrueType, fixed pitch and symbol font, as the filtered lists below
    // show. The families are given unsorted, so an alphabetical list proves that the box sorted
    // them.
    SetzeSchriftQuelle([] {
      return QList<TSchriftFamilie>{{"Tahoma", true, false, false},
                                    {"Courier Prime Extra Long Family Name", true, true, false},
                                    {"Fixed", false, true, false},
                                    {"Symbol", true, false, true},
                                    {"Arial", true, false, false},
                                    {"Bitmap", false, false, false}};
    });
  }
  void TearDown() override {
    // The source outlives the test, so without this reset the system test at the end would list
    // the made-up families.
    SetzeSchriftQuelle(nullptr);
    MilloraTest::TearDown();
  }
  static QStringList Eintraege(const TFontComboBox& b) {
    QStringList l;
    for (int i = 0; i < b.count(); ++i) l << b.itemText(i);
    return l;
  }
  static void Waehle(TFontComboBox& b, const QString& name) {
    // This search ignores case and serves just to show that the name is listed; the index used for
    // the pick is j.
    const int i = b.findText(name, Qt::MatchFixedString) ;
    // the alphabetical copy, below the recent ones
    int j = b.count() - 1;
    while (j > b.MruCount() && b.itemText(j) != name) --j;
    ASSERT_GE(i, 0);
    // Qt does not emit activated for an index set from code, so the signal a real pick sends is
    // emitted by hand.
    b.setCurrentIndex(j);
    Q_EMIT b.activated(j);
  }
};
} // namespace

TEST_F(FontComboBoxTest, ListsFamiliesByTypeAndHidesSymbolFonts) {
  TFontComboBox b;
  EXPECT_EQ(Eintraege(b), QStringList({"Arial", "Bitmap", "Courier Prime Extra Long Family Name", "Fixed", "Symbol",
                                       "Tahoma"}));
  b.SetFontType(TFontComboBox::TFontType::ftTrueType);
  EXPECT_EQ(Eintraege(b), QStringList({"Arial", "Courier Prime Extra Long Family Name", "Symbol", "Tahoma"}));
  b.SetShowSymbolFonts(false);
  for (auto t : {TFontComboBox::TFontType::ftAll, TFontComboBox::TFontType::ftTrueType,
                 TFontComboBox::TFontType::ftFixedPitch}) {
    b.SetFontType(t);
    EXPECT_FALSE(Eintraege(b).contains("Symbol")) << int(t);
  }
  b.SetFontType(TFontComboBox::TFontType::ftFixedPitch);
  EXPECT_EQ(Eintraege(b), QStringList({"Courier Prime Extra Long Family Name", "Fixed"}));
  b.SetFontType(TFontComboBox::TFontType::ftPrinter);
  EXPECT_EQ(b.count(), 0);

  // The glyph follows the flags; a device font shows the printer glyph for the printer.
  TFontComboBox g;
  // QPixmap has no comparison of its own contents, hence the detour through QImage.
  const auto bild = [&](int flags) { return g.Glyph(flags).toImage(); };
  EXPECT_NE(bild(TFontComboBox::kTrueType | TFontComboBox::kVariablePitch), bild(TFontComboBox::kTrueType));
  const QImage geraet = bild(TFontComboBox::kVariablePitch);
  g.SetFontDevice(TFontComboBox::TFontDevice::fdPrinter);
  EXPECT_NE(bild(TFontComboBox::kVariablePitch), geraet);
  // Changing the device alters the glyph but leaves all six families in the list.
  EXPECT_EQ(g.count(), 6);
}

TEST_F(FontComboBoxTest, ChosenFontsGoOnTopOnce) {
  TFontComboBox b;
  Waehle(b, "Tahoma");
  EXPECT_EQ(Eintraege(b).mid(0, 2), QStringList({"Tahoma", "Arial"}));
  // The value is the index of the last recent entry, not their number: 0 with one recent font, 1
  // with two.
  EXPECT_EQ(b.MruCount(), 0);
  Waehle(b, "Tahoma");
  // Six families plus one recent entry; picking the same font again adds no second copy.
  EXPECT_EQ(b.count(), 7);
  EXPECT_EQ(b.ItemIndex(), 0);
  Waehle(b, "Fixed");
  EXPECT_EQ(Eintraege(b).mid(0, 3), QStringList({"Fixed", "Tahoma", "Arial"}));
  EXPECT_EQ(b.MruCount(), 1);
  // Picking a font that is already recent moves it to the front, so the count stays at 6 + 2 = 8.
  Waehle(b, "Tahoma");
  EXPECT_EQ(Eintraege(b).mid(0, 3), QStringList({"Tahoma", "Fixed", "Arial"}));
  EXPECT_EQ(b.count(), 8);
  EXPECT_EQ(b.SelectedFontName(), QStringLiteral("Tahoma"));

  // A name set from code is matched without regard to case and takes on the listed spelling, while
  // an unlisted name stays as typed.
  b.SetSelectedFontName(QStringLiteral("courier prime extra long family name"));
  EXPECT_EQ(b.itemText(0), QStringLiteral("Courier Prime Extra Long Family Name"));
  EXPECT_EQ(b.SelectedFont().family(), QStringLiteral("Courier Prime Extra Long Family Name"));
  b.SetSelectedFontName(QStringLiteral("Unbekannt"));
  EXPECT_EQ(b.Text(), QStringLiteral("Unbekannt"));
  EXPECT_EQ(b.SelectedFontName(), QStringLiteral("Unbekannt"));
}

TEST_F(FontComboBoxTest, PictureBoxPaintsItsStrip) {
  QWidget fenster;
  TCComboboxDraw b(&fenster);
  int aufrufe = 0;
  QRect streifen;
  b.OnDrawEditBmp = [&](QWidget* sender, QPainter& p, const QRect& r) {
    EXPECT_EQ(sender, &b);
    streifen = r;
    p.fillRect(r.adjusted(2, 2, -2, -2), Qt::red);
    ++aufrufe;
  };
  b.resize(200, 24);
  fenster.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
  QTRY_VERIFY(aufrufe > 0);
  EXPECT_EQ(streifen, QRect(0, 0, 18, b.height()));
  const QImage bild = b.lineEdit()->grab().toImage();
  // The callback fills the strip less two pixels on each side, so x = 8 lies well inside the red.
  // The text margin of 20 keeps the text clear of the 18 pixel strip.
  EXPECT_EQ(bild.pixelColor(8, bild.height() / 2), QColor(Qt::red));
  EXPECT_EQ(b.lineEdit()->textMargins().left(), 20);
}

// The system's list holds installed families only, not the three generic
// names Qt adds on top of fontconfig's.
TEST(FontComboBoxSystem, ListsInstalledFamiliesWithoutQtsAliases) {
  TFontComboBox b;
  QStringList l;
  for (int i = 0; i < b.count(); ++i) l << b.itemText(i);
  for (const char* alias : {"Serif", "Sans Serif", "Monospace"}) EXPECT_FALSE(l.contains(alias)) << alias;
  // Every listed family is one fontconfig knows (under any of its names; Qt
  // adds the foundry in brackets where several make the same family).
  QStringList installiert;
  for (const QString& zeile : QString::fromUtf8(FuehreAus("fc-list", {":", "family"})).split('\n', Qt::SkipEmptyParts))
    installiert << zeile.split(',');
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(l.isEmpty());
  for (const QString& familie : l)
    EXPECT_TRUE(installiert.contains(familie.section(QStringLiteral(" ["), 0, 0), Qt::CaseInsensitive))
        << familie.toStdString();
}
