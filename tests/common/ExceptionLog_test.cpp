/*
 * Checks the log that is written when an exception is thrown or a fatal signal arrives.
 * SetzeVectoredExceptionLog switches the logging on for the whole process; from then on a throw
 * writes an entry even if it is caught at once. Other tests pass a hand-made record straight to
 * SaveLogExcept. Both ways end in a file whose name carries the year, which the tests read back
 * and search for fixed lines. The logging must be switched off again after a test, as it would go
 * on in the next one.
 */
#include "common/ExceptionLog.h"
#include "common/Mil_VAR.h"
#include "common/SystemKennung.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

#include <QFileInfo>
#include <csignal>
#include <stdexcept>
#include <vector>

namespace {
// Holds a fixed clock, so that time stamps and the year in the file name are known in advance.
class ExceptionLogTest : public MilloraTest {
protected:
  void TearDown() override {
    SetzeVectoredExceptionLog(false);
    // Clears the hook for opening files. One test installs a lambda that refers to its own local
    // counter, which must not be called once that test is over.
    TextDatei::setzeOeffnenFehler({});
    MilloraTest::TearDown();
  }
  QString logText() { return cp1252::decode(LeseDatei(ExceptLogDateiName(m_uhr.jetzt()))); }
  TestUhr m_uhr;
};

// Kept out of line so that the throw has a stack frame of its own.
[[gnu::noinline]] void wirf(const char* text) { throw std::runtime_error(text); }
} // namespace

TEST_F(ExceptionLogTest, CaughtExceptionWritesExactlyOneEntry) {
  SetzeVectoredExceptionLog(true);
  try {
    wirf("X");
  } catch (const std::exception&) {
  }
  SetzeVectoredExceptionLog(false);
  const QString log = logText();
  EXPECT_TRUE(QFileInfo(ExceptLogDateiName(m_uhr.jetzt())).fileName() == QStringLiteral("Except_Logfile_2026.TXT"));
  EXPECT_EQ(log.count(QStringLiteral("Exception code")), 1);
  EXPECT_TRUE(log.startsWith(QStringLiteral("02.03.2026  08:16:40.000   ") + GebeComputername() + u'_' +
                             GebeBenutzername() + QStringLiteral("\r\n")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\r\nException type       : std::runtime_error, message: X\r\n"
                                          "SenderName           : std::runtime_error, ClassName: \r\n"
                                          "Exception code       : $EEDFADE  EXCEPTION_RUNTIME_EXCEPTION\r\n"
                                          "Exception flags      : 1\r\n")));
  // In the log "Debug ende" stands above "Debug start", with the stack lines between them.
  const qsizetype ende = log.indexOf(QStringLiteral("Debug ende\r\n"));
  const qsizetype start = log.indexOf(QStringLiteral("Debug start\r\n"));
  ASSERT_GT(ende, 0);
  ASSERT_GT(start, ende);
  // The cut begins at "Debug ende", whose own line end is counted too, hence the minus one: three
  // stack lines give four line ends.
  const int stapel = log.mid(ende, start - ende).count(QStringLiteral("\r\n")) - 1;
  EXPECT_GE(stapel, 1);
  EXPECT_LE(stapel, kMaxStapelZeilen);
  EXPECT_TRUE(log.endsWith(QStringLiteral("Debug start\r\n\r\n\r\n")));

  try {
    wirf("Y");
  } catch (...) {
  }
  EXPECT_EQ(logText(), log);  // switched off: nothing more
}

TEST_F(ExceptionLogTest, AnExceptionWhileWritingIsNotLogged) {
  SetzeVectoredExceptionLog(true);
  int innen = 0;
  // Throws and catches a second exception while the log file is being opened, that is, in the
  // middle of writing the first entry. Logging it would start another entry from inside the
  // unfinished one.
  TextDatei::setzeOeffnenFehler([&](const QString&) {
    try {
      throw std::logic_error("innen");
    } catch (...) {
      ++innen;
    }
    // Reports no open error, so the outer entry still reaches the file.
    return false;
  });
  try {
    wirf("aussen");
  } catch (...) {
  }
  // Proves that the hook really ran; otherwise the missing "innen" in the log would mean nothing.
  EXPECT_EQ(innen, 1);
  const QString log = logText();
  EXPECT_EQ(log.count(QStringLiteral("Exception code")), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("message: aussen")));
  EXPECT_FALSE(log.contains(QStringLiteral("innen")));
}

TEST_F(ExceptionLogTest, SkipListsDropTheirEntries) {
  // Three reasons to skip are tried in turn: the message of the exception, the code 0x800706BA,
  // and a certain method on the stack. None of them may even create the file.
  SetzeVectoredExceptionLog(true);
  try {
    wirf("Fehlerhaftes Archiv: Unzul\xC3\xA4ssige Funktion");
  } catch (...) {
  }
  AusnahmeDatensatz rpc;
  rpc.code = 0x800706BA;
  SaveLogExcept(rpc);
  AusnahmeDatensatz ziehen;
  ziehen.code = 0xC0000005;
  ziehen.stapel = {"Vcl.Controls.TDragObject.MainWndProc"};
  SaveLogExcept(ziehen);
  EXPECT_FALSE(QFileInfo::exists(ExceptLogDateiName(m_uhr.jetzt())));

  // An access violation carries no object: no type line.
  AusnahmeDatensatz zugriff;
  // The same code as in the skipped record before, but without that stack line, so it is written.
  // This shows that the stack and not the code caused the skip.
  zugriff.code = 0xC0000005;
  zugriff.mitObjekt = true;
  zugriff.klassenName = "Objekt";
  SaveLogExcept(zugriff);
  const QString log = logText();
  EXPECT_FALSE(log.contains(QStringLiteral("Exception type")));
  EXPECT_TRUE(log.contains(QStringLiteral("Exception code       : $C0000005  EXCEPTION_ACCESS_VIOLATION\r\n"
                                          "Exception flags      : 0\r\nNumber of parameters : 0\r\n\r\n\r\n")));
}

TEST_F(ExceptionLogTest, NewYearStartsANewFile) {
  AusnahmeDatensatz a;
  a.code = 0xC0000094;
  SaveLogExcept(a);
  const QString alt = ExceptLogDateiName(m_uhr.jetzt());
  m_uhr.vor(qint64(305) * 24 * 3600 * 1000);  // 2 March 2026 + 305 days = 1 January 2027
  SaveLogExcept(a);
  const QString neu = ExceptLogDateiName(m_uhr.jetzt());
  EXPECT_TRUE(neu.endsWith(QStringLiteral("Except_Logfile_2027.TXT")));
  // The count of one shows that the second entry went to the new file and not to the old one as
  // well.
  EXPECT_EQ(LeseDatei(alt).count("EXCEPTION_INT_DIVIDE_BY_ZERO"), 1);
  EXPECT_TRUE(LeseDatei(neu).startsWith("01.01.2027  08:16:40.000"));
}

TEST(GebeExceptionCodeName, NamesTheKnownCodes) {
  EXPECT_EQ(GebeExceptionCodeName(0xC0000094), QStringLiteral("EXCEPTION_INT_DIVIDE_BY_ZERO"));
  EXPECT_EQ(GebeExceptionCodeName(0x0EEDFAE0), QStringLiteral("EXCEPTION_RUNTIME_EXCEPT"));
  // An unknown code gets this fixed name, spelled as in the code under test, and not an empty
  // text.
  EXPECT_EQ(GebeExceptionCodeName(0x12345678), QStringLiteral("EXCEPTION_UNKOWN_CODE"));
}

namespace {
// The faults are the point here: the undefined-behaviour checks of a sanitizer build must let them happen.
[[gnu::noinline, gnu::no_sanitize("undefined")]] int teile(int a, int b) {
  volatile int x = a, z = b;  // both unknown, so the division is really done
  return x / z;
}
[[gnu::noinline, gnu::no_sanitize("undefined")]] int lies(volatile int* p) { return *p; }
// Takes the results of the faulty calls, so that they are used.
volatile int g_senke = 0;
} // namespace

// EXPECT_EXIT runs its block in a child process, so the crash does not end the test program and
// the logging switched on there does not reach the parent. The parent then reads the file the
// child left behind. The child must still die from the original signal: writing the entry may not
// turn the crash into a normal exit.
TEST_F(ExceptionLogTest, FatalSignalsAreWrittenUnderTheirCodesBeforeTheProcessEnds) {
  struct Fall {
    int signal;
    const char* zeile;
    std::function<void()> fehler;
  };
  const std::vector<Fall> faelle = {
      {SIGFPE, "Exception code       : $C0000094  EXCEPTION_INT_DIVIDE_BY_ZERO", [] { g_senke = teile(1, 0); }},
      {SIGSEGV, "Exception code       : $C0000005  EXCEPTION_ACCESS_VIOLATION", [] { g_senke = lies(nullptr); }},
  };
  // Uses the real time for the file name, not m_uhr as the other tests do.
  const QString name = ExceptLogDateiName(QDateTime::currentDateTime());
  for (const Fall& f : faelle) {
    // Removes the file of the round before, so that the count of one below refers to this signal
    // alone.
    QFile::remove(name);
    EXPECT_EXIT(
        {
          SetzeVectoredExceptionLog(true);
          f.fehler();
        },
        testing::KilledBySignal(f.signal), "");
    const QString log = cp1252::decode(LeseDatei(name));
    EXPECT_EQ(log.count(QStringLiteral("Exception code")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromLatin1(f.zeile))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("   ") + GebeComputername() + u'_' + GebeBenutzername() + QStringLiteral("\r\n")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("Debug start\r\n\r\n\r\n")));
  }
}

TEST_F(ExceptionLogTest, ThrowsOfTheStandardLibraryAreSeenToo) {
  SetzeVectoredExceptionLog(true);
  try {
    // The throw comes from inside the standard library and not from code of this test, and the
    // expected message is the wording of libstdc++.
    std::vector<int> leer;
    (void)leer.at(3);
  } catch (const std::out_of_range&) {
  }
  EXPECT_TRUE(logText().contains(QStringLiteral("Exception type       : std::out_of_range, message: vector::_M_range_check")))
      << logText().toStdString();
}

TEST_F(ExceptionLogTest, RethrownExceptionGetsASecondEntry) {
  SetzeVectoredExceptionLog(true);
  try {
    try {
      wirf("weiter");
    } catch (const std::exception&) {
      // Throws the same object again without a copy. The log counts throws and not objects, so the
      // one exception leaves two entries with the same type and message.
      throw;
    }
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "weiter");  // the same object arrives
  }
  EXPECT_EQ(logText().count(QStringLiteral("Exception type       : std::runtime_error, message: weiter")), 2)
      << logText().toStdString();
}
