#pragma once
// Shared helpers for tests: a clock that advances when slept on, and a
// fixture that gives each test a private program folder and clean dialogs.
#include "platform/Uhr.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class TestUhr final : public Uhr {
public:
  TestUhr();
  ~TestUhr() override;
  qint64 tickMs() override { return m_tick; }
  QDateTime jetzt() override { return m_start.addMSecs(m_tick); }
  void schlafe(int ms) override { m_tick += ms > 0 ? ms : 1; geschlafen += ms; }
  void vor(qint64 ms) { m_tick += ms; }
  qint64 geschlafen = 0;

private:
  qint64 m_tick = 1000000;
  QDateTime m_start;
};

class MilloraTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  QString pfad(const QString& name) const { return m_dir.filePath(name); }
  ScriptedDialogs& dialoge() { return ScriptedDialogs::aktiv(); }
  QTemporaryDir m_dir;
};

QByteArray LeseDatei(const QString& pfad);
void SchreibeDatei(const QString& pfad, const QByteArray& daten);
// Makes anzahl empty programs with names as machines give them ("O4711.NC",
// "TEIL_0815.MPF", ...; random numbers, distinct) in a folder, fast.
void VieleProgramme(const QString& ordner, int anzahl);
// Runs a program with arguments and returns its standard output; fails the test on a non-zero exit.
QByteArray FuehreAus(const QString& programm, const QStringList& argumente, const QByteArray& eingabe = {});
// A file of tests/data, wherever the test program runs.
QString TestDaten(const QString& name);
// Waits for a long transfer's end as long as it makes progress: a busy
// machine slows it down; only a stall of stillMs fails.
bool WarteBeiFortschritt(const std::function<bool()>& fertig, const std::function<qint64()>& stand,
                         int stillMs = 20000);
// Every byte value once, 0 to 255 in order.
QByteArray AlleBytes();
// A loopback port that nobody listens on at the moment.
quint16 FreierPort();
// Runs the step once the state holds, from the event loop that runs then (a
// modal window's own loop), without waiting in a loop of its own.
void Sobald(QObject* kontext, std::function<bool()> zustand, std::function<void()> schritt);
