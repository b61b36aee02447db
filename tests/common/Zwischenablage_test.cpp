/*
 * Puts text and then a file URL on the clipboard, clearing it before and after, and checks that
 * the answers about text and files follow each change.
 */
#include "common/Zwischenablage.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

namespace {
class ZwischenablageTest : public MilloraTest {};

TEST_F(ZwischenablageTest, TheKeptAnswerFollowsEveryChangeOfTheClipboard) {
  QClipboard* cb = QApplication::clipboard();
  cb->clear();
  EXPECT_FALSE(Zwischenablage::HatText());
  EXPECT_FALSE(Zwischenablage::HatDateien());

  cb->setText(QStringLiteral("G1 X10"));
  EXPECT_TRUE(Zwischenablage::HatText());
  EXPECT_FALSE(Zwischenablage::HatDateien());

  auto* dateien = new QMimeData;
  dateien->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.NC"))});
  // The clipboard takes ownership of the data, so nothing deletes it here.
  cb->setMimeData(dateien);
  EXPECT_TRUE(Zwischenablage::HatDateien());

  cb->clear();
  EXPECT_FALSE(Zwischenablage::HatDateien());
}
} // namespace
