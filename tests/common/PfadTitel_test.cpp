// A deep shop folder in a group box title or a path box: shortened in the
// middle to the box, again when the box changes its width, and whole in the hint.
#include "common/PfadTitel.h"

#include "common/FontComboBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kPfad = QStringLiteral("/werkstatt/kunden/mueller-maschinenbau/auftraege/2026/0815-welle/programme/WELLE-OP10.NC");

// The title's width as the box draws it, with the room its frame needs.
int TitelBreite(const QGroupBox& box) { return QFontMetrics(box.font()).horizontalAdvance(box.title()) + 16; }

TEST(PfadTitel, ALongPathIsShortenedInTheMiddleToEachWidthAndWholeInTheHint) {
  QGroupBox box;
  box.resize(900, 100);
  box.show();
  SetzePfadTitel(&box, QStringLiteral(" "), kPfad, QStringLiteral(" (2 KB) "));
  EXPECT_EQ(box.title(), QStringLiteral(" ") + kPfad + QStringLiteral(" (2 KB) "));
  EXPECT_EQ(box.toolTip(), kPfad);
  for (int breite : {400, 250, 700}) {
    box.resize(breite, 100);
    EXPECT_LE(TitelBreite(box), breite) << breite;
    // Start and end of the path stay: the folder's root and the program's name.
    EXPECT_TRUE(box.title().startsWith(QStringLiteral(" /werk"))) << box.title().toStdString();
    EXPECT_TRUE(box.title().endsWith(QStringLiteral("OP10.NC (2 KB) "))) << box.title().toStdString();
  }
  // Appended texts stay behind the path; an empty title stays empty at any width.
  ErgaenzePfadTitel(&box, QStringLiteral("12 Zeilen"));
  EXPECT_TRUE(box.title().endsWith(QStringLiteral("(2 KB) 12 Zeilen")));
  SetzePfadTitel(&box, {}, {}, {});
  box.resize(300, 100);
  EXPECT_EQ(box.title(), QString());
  EXPECT_EQ(box.toolTip(), QString());
}

// A path box beside another field in a narrow window: it does not widen the window
// for its longest entry, shows the path shortened in the middle while the user
// is elsewhere and whole while the user edits it; its text stays whole.
TEST(PfadTitel, APathBoxKeepsItsWidthAndShowsALongPathShortenedUntilTheUserEditsIt) {
  QWidget fenster;
  auto* zeile = new QHBoxLayout(&fenster);
  auto* box = new TCComboboxDraw(&fenster);
  int symbole = 0;
  box->OnDrawEditBmp = [&](QWidget*, QPainter&, const QRect&) { ++symbole; };
  box->SetPfadAnzeige(true);
  box->addItem(QStringLiteral("/werkstatt"));
  box->addItem(kPfad);
  box->setCurrentIndex(1);
  auto* anderes = new QLineEdit(&fenster);
  zeile->addWidget(box, 1);
  zeile->addWidget(anderes);
  fenster.resize(500, 40);
  fenster.show();
  fenster.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
  anderes->setFocus();
  QTRY_VERIFY(anderes->hasFocus());
  QLineEdit* feld = box->lineEdit();
  const QFontMetrics fm(feld->font());
  EXPECT_LT(box->minimumSizeHint().width(), fm.horizontalAdvance(kPfad) / 2);
  EXPECT_LT(box->sizeHint().width(), fm.horizontalAdvance(kPfad) / 2);
  EXPECT_LE(fenster.minimumSizeHint().width(), 500);

  const QString kurz = GekuerzterPfad(feld);
  EXPECT_TRUE(kurz.startsWith(QStringLiteral("/werk")) && kurz.endsWith(QStringLiteral("OP10.NC")) && kurz.contains(QChar(0x2026)))
      << qPrintable(kurz);
  EXPECT_LE(fm.horizontalAdvance(kurz), feld->width() - feld->textMargins().left());
  EXPECT_EQ(feld->text(), kPfad);
  EXPECT_EQ(box->currentText(), kPfad);
  EXPECT_EQ(feld->toolTip(), kPfad);

  // The field shows what a field holding the short text shows, and the owner's picture beside it.
  const auto bild = [](QWidget* w) { return w->grab().toImage(); };
  TCComboboxDraw vergleich;
  vergleich.OnDrawEditBmp = box->OnDrawEditBmp;
  vergleich.resize(box->size());
  vergleich.setEditText(kurz);
  vergleich.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&vergleich));
  symbole = 0;
  EXPECT_TRUE(bild(feld) == bild(vergleich.lineEdit()));
  EXPECT_GT(symbole, 0);

  // Editing shows the whole path; leaving the box shortens it again.
  fenster.activateWindow();
  QTRY_VERIFY(QApplication::activeWindow() == &fenster);
  feld->setFocus();
  QTRY_VERIFY(feld->hasFocus());
  EXPECT_EQ(GekuerzterPfad(feld), QString());
  anderes->setFocus();
  QTRY_VERIFY(anderes->hasFocus());
  EXPECT_EQ(GekuerzterPfad(feld), kurz);
  // A short path shows as it is.
  box->setCurrentIndex(0);
  EXPECT_EQ(GekuerzterPfad(feld), QString());
  EXPECT_EQ(feld->toolTip(), QStringLiteral("/werkstatt"));
}

} // namespace
