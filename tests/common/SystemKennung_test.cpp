/*
 * Checks the texts that describe the running system. Fixed samples of os-release data and kernel
 * names pin down the exact layout and the unquoting, while calls for the real machine are compared
 * with Qt's kernel version or with the output of system commands.
 */
#include "common/SystemKennung.h"
#include "support/TestHelpers.h"

#include <QProcess>
#include <QSysInfo>

TEST(SystemKennung, VersionTextHasTheShapeOfTheInformationTab) {
  struct Fall {
    const char* osRelease;
    const char* kernel;
    const char* text;
  };
  // Without a version id the "ID:" label goes too, but the blanks around it stay. A kernel text of
  // only two numbers gets a closing dot: "5.4" becomes "5.4.".
  const Fall faelle[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "6.1.0-18-amd64", "  Ver. 6.1.0-18-amd64  ID:12  64 Bit"},
      {"NAME=Arch\n", "6.9.1-arch1-1", "  Ver. 6.9.1-arch1-1    64 Bit"},  // no version id: empty between the blanks
      {"VERSION_ID='24.04'\n", "6.8.0", "  Ver. 6.8.0  ID:24.04  64 Bit"},
      {"", "5.4", "  Ver. 5.4.    64 Bit"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(VersionTextAus(f.osRelease, f.kernel), QString(f.text)) << f.kernel;

  const QString echt = GebeWindowsVersionText();
  EXPECT_TRUE(echt.startsWith(QStringLiteral("  Ver. ") + QSysInfo::kernelVersion())) << echt.toStdString();
  EXPECT_TRUE(echt.endsWith(QStringLiteral("  64 Bit")));
}

TEST(SystemKennung, OsReleaseValuesAreUnquoted) {
  const QByteArray os = "# Kommentar\nPRETTY_NAME=\"Debian \\\"GNU\\\"/Linux 12\"\nID=debian\nNAME='Debian'\n";
  // The outer quotes go and each escaped inner quote becomes a plain one. A key that does not
  // occur, like VERSION_ID below, gives an empty text.
  EXPECT_EQ(OsReleaseWert(os, "PRETTY_NAME"), QStringLiteral("Debian \"GNU\"/Linux 12"));
  EXPECT_EQ(OsReleaseWert(os, "ID"), QStringLiteral("debian"));
  EXPECT_EQ(OsReleaseWert(os, "NAME"), QStringLiteral("Debian"));
  EXPECT_EQ(OsReleaseWert(os, "VERSION_ID"), QString());
  EXPECT_FALSE(GebeWindowsName().isEmpty());
}

// The names agree with what the system's own tools say, in upper case.
TEST(SystemKennung, NamesAreTheSystemsUserAndShortHostNameInUpperCase) {
  auto aufruf = [](const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    EXPECT_TRUE(p.waitForFinished(10000));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  };
  const QString benutzer = aufruf("id", {"-un"});
  // Keeps what stands before the first dot, so a full domain name is cut to the host; a name
  // without a dot stays whole.
  const QString rechner = aufruf("hostname", {}).section(u'.', 0, 0);
  ASSERT_FALSE(benutzer.isEmpty());
  ASSERT_FALSE(rechner.isEmpty());
  EXPECT_EQ(GebeBenutzername(), benutzer.toUpper());
  EXPECT_EQ(GebeComputername(), rechner.toUpper());
}
