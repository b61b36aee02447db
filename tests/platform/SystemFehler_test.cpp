#include "platform/SystemFehler.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

TEST(SystemFehler, ReasonsReadInGerman) {
  EXPECT_EQ(SystemFehlerText(ENOSPC), QStringLiteral("Kein Speicherplatz auf dem Ger\u00e4t"));
  EXPECT_EQ(SystemFehlerText(EACCES), QStringLiteral("Keine Berechtigung"));
  EXPECT_EQ(SystemFehlerText(9999), QStringLiteral("Systemfehler 9999"));
}

TEST(SystemFehler, AFullDeviceIsNamedAsSuch) {
  // /dev/full takes every write with "no space left", as a full disk does.
  QFile voll(QStringLiteral("/dev/full"));
  ASSERT_TRUE(voll.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  errno = 0;
  EXPECT_EQ(voll.write("x", 1), -1);
  EXPECT_EQ(DateiFehlerGrund(voll), QStringLiteral("Kein Speicherplatz auf dem Ger\u00e4t"));
  // A failure that left no system error behind is named by its kind.
  QFile fehlt(QStringLiteral("/nicht/da/datei"));
  EXPECT_FALSE(fehlt.open(QIODevice::ReadOnly));
  EXPECT_EQ(DateiFehlerGrund(fehlt), QStringLiteral("Datei oder Verzeichnis nicht gefunden"));
}
