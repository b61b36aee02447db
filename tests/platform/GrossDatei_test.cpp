#include "platform/GrossDatei.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(GrossDatei, AFileIsReadWholeWhateverItsSizeTells) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Above the size where the buffer goes to huge pages, with every byte value.
  QByteArray inhalt(9 << 20, '\0');
  for (qsizetype i = 0; i < inhalt.size(); ++i) inhalt[i] = char(i * 7);
  const QString pfad = dir.filePath(QStringLiteral("gross.bin"));
  {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
  }
  for (const QString& name : {pfad, QStringLiteral("/proc/self/status")}) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    TGrossBytes bytes;
    QString fehler;
    ASSERT_TRUE(LeseBisZumEnde(f, bytes, fehler)) << fehler.toStdString();
    if (name == pfad) {
      EXPECT_EQ(QByteArray(bytes.data(), qsizetype(bytes.size())), inhalt);
    } else {
      // A /proc file tells the size 0 but has a text.
      EXPECT_TRUE(QByteArray(bytes.data(), qsizetype(bytes.size())).contains("Name:"));
    }
  }
}

} // namespace
