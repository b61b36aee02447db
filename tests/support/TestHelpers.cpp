/*
 * Gives tests a clock they control, a fixture with its own temporary program folder, and helpers
 * for files, child processes, ports and waiting. A failed ASSERT in one of the void helpers leaves
 * only that helper, so the calling test runs on, marked as failed.
 */
#include "support/TestHelpers.h"

#include "platform/ProgPfad.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTcpServer>
#include <QTimer>
#include <random>

#include <fcntl.h>
#include <unistd.h>

// The tick starts at 1000000 ms, so jetzt() first returns 08:16:40, not 08:00.
TestUhr::TestUhr() : m_start(QDate(2026, 3, 2), QTime(8, 0)) { setzeUhr(this); }
TestUhr::~TestUhr() { setzeUhr(nullptr); }

void MilloraTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  SetzeProgPfad(m_dir.path());
  dialoge().reset();
}

void MilloraTest::TearDown() {
  SetzeProgPfad(QString());
  dialoge().reset();
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray LeseDatei(const QString& pfad) {
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void SchreibeDatei(const QString& pfad, const QByteArray& daten) {
  QFile f(pfad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
  f.write(daten);
}

void VieleProgramme(const QString& ordner, int anzahl) {
  static const char* const kVorsilben[] = {"O", "P", "TEIL_", "WZ", "N"};
  static const char* const kEndungen[] = {"NC", "MPF", "CNC", "H"};
  const QByteArray pfad = QFile::encodeName(ordner);
  // The fixed seed repeats the same names on every run of a build.
  std::mt19937 zufall(4711);
  for (int i = 0; i < anzahl; ++i) {
    // The running number keeps the names distinct; the random one varies them.
    const QByteArray name = pfad + '/' + kVorsilben[zufall() % 5] + QByteArray::number(int(zufall() % 100000)) + '_' +
                            QByteArray::number(i) + '.' + kEndungen[zufall() % 4];
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << name.constData();
    ::close(fd);
  }
}

QByteArray FuehreAus(const QString& programm, const QStringList& argumente, const QByteArray& eingabe) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "kann nicht starten: " << programm.toStdString();
    return {};
  }
  if (!eingabe.isEmpty()) p.write(eingabe);
  // A program that reads its input to the end would otherwise keep waiting for more.
  p.closeWriteChannel();
  p.waitForFinished(120000);
  EXPECT_EQ(p.exitCode(), 0) << programm.toStdString() << ": " << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

QString TestDaten(const QString& name) {
  // ctest names the folder; a test program started by hand, from any working
  // folder, finds it where the build put its path.
  const QString ordner = qEnvironmentVariable("MILLORA_TEST_DATA");
  return (ordner.isEmpty() ? QStringLiteral(MILLORA_TEST_DATEN) : ordner) + u'/' + name;
}

// Each round notes the current state and allows stillMs for it to change, so the total time has no
// limit: with 20000, a step every 15 seconds passes.
bool WarteBeiFortschritt(const std::function<bool()>& fertig, const std::function<qint64()>& stand, int stillMs) {
  while (!fertig()) {
    const qint64 bisher = stand();
    if (!QTest::qWaitFor([&] { return fertig() || stand() != bisher; }, stillMs)) return false;
  }
  return true;
}

QByteArray AlleBytes() {
  QByteArray b;
  for (int i = 0; i < 256; ++i) b.append(char(i));
  return b;
}

// Listening without a port number lets the system choose one; the server closes on return, which
// frees it for the caller.
quint16 FreierPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost);
  return s.serverPort();
}

// The timer belongs to kontext, so if that is destroyed first, the step does not run.
void Sobald(QObject* kontext, std::function<bool()> zustand, std::function<void()> schritt) {
  auto* t = new QTimer(kontext);
  t->setInterval(5);
  QObject::connect(t, &QTimer::timeout, t, [t, zustand = std::move(zustand), schritt = std::move(schritt)] {
    if (!zustand()) return;
    // Stopped before the step, which may run an event loop of its own where the timer would fire
    // again.
    t->stop();
    t->deleteLater();
    schritt();
  });
  t->start();
}
