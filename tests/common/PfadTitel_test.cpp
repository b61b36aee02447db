// A deep shop folder in a group box title: shortened in the middle to the box,
// again when the box changes its width, and whole in the hint.
#include "common/PfadTitel.h"

#include <QFontMetrics>
#include <QGroupBox>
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

} // namespace
