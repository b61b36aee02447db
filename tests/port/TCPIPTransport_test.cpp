/*
 * Checks the calculating and formatting parts of the TCP/IP transport without socket, clock or
 * event loop: the wait that imitates a serial line's speed, the splitting of a text into blocks
 * and the lines of the connection info. Plain values go in and the result is compared, so the
 * tests share no state. The expected values also pin the rounding, the empty last block and the
 * column layout.
 */
#include "port/TCPIPTransport.h"

#include <gtest/gtest.h>

TEST(TCPIPBaudEmulation, PacesTwelveBitTimesPerCharacterPlusTheCharacterDelay) {
  struct Fall {
    qint64 n;
    quint32 baud;
    int verzoegerung;
    qint64 ms;
  };
  // The wait is n * 12 * 1000 / baud plus n times the delay. The 2.5 and 7.5 ms pin the rounding:
  // halves upwards would give 3 and 8, cutting off 2 and 7.
  const Fall faelle[] = {
      {128, 9600, 0, 160},  // 128 * 12 / 9600 s
      {2, 9600, 0, 2},      // 2.5 rounds to the even 2
      {6, 9600, 0, 8},      // 7.5 rounds to the even 8
      {1, 9600, 0, 1},      // 1.25
      {10, 9600, 3, 42},    // 12.5 -> 12, plus 10 * 3
      {10, 0, 3, 30},       // no baud rate: only the delay, no division by zero
      {0, 9600, 5, 0},      // nothing sent: no wait
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(TCPIPBaudEmulationMs(f.n, f.baud, f.verzoegerung), f.ms) << f.n << " @ " << f.baud;
}

TEST(TCPIPBloecke, CutsTheTextIntoBlocksOfTheBlockLength) {
  const auto laengen = [](const QString& text, int b) {
    QList<int> l;
    for (const QString& block : TCPIPBloecke(text, b)) l << int(block.size());
    return l;
  };
  EXPECT_EQ(laengen(QString(300, u'x'), 128), (QList<int>{128, 128, 44}));
  // A whole multiple of the block length ends with an empty block, since the count is length /
  // block length + 1: 256 / 128 + 1 = 3. Whoever sends the blocks must cope with an empty one.
  EXPECT_EQ(laengen(QString(256, u'x'), 128), (QList<int>{128, 128, 0}));
  EXPECT_EQ(laengen(QString(), 128), QList<int>{0});
  // A block length below 1 counts as 128 instead of dividing by zero.
  EXPECT_EQ(laengen(QString(130, u'x'), 0), (QList<int>{128, 2}));
  EXPECT_EQ(laengen(QString(130, u'x'), -5), (QList<int>{128, 2}));
  const QString text = QStringLiteral("abcdefg");
  EXPECT_EQ(TCPIPBloecke(text, 3).join(QString()), text);
}

TEST(TCPIPInfo, ListsTheConnectionInOneColumn) {
  TTCPVerbindungsStand s;
  s.verbunden = true;
  s.lokaleIP = QStringLiteral("127.0.0.1");
  s.lokalerName = QStringLiteral("werkstatt");
  s.lokalerPort = 40000;
  s.remoteIP = QStringLiteral("127.0.0.1");
  s.remotePort = 1470;
  EXPECT_EQ(TCPIPInfoClient(s), (QStringList{"Status TCP/IP Client Verbindung:", "", "Verbindungsstatus : verbunden",
                                             "Lokale  IP        : 127.0.0.1", "Lokaler Name      : werkstatt",
                                             "Lokaler Port      : 40000", "Remote  IP        : 127.0.0.1",
                                             "Remote  Port      : 1470"}));
  EXPECT_EQ(TCPIPInfoServer(1470, 0, {}), (QStringList{"Status TCP/IP Server Verbindung:", "", "Verbindungsstatus : nicht verbunden",
                                                       "Lokaler Port      : 1470", "Verbindungen      : 0"}));
  // With a client the list grows from five lines to nine, and the count stays last.
  EXPECT_EQ(TCPIPInfoServer(1470, 1, s).last(), "Verbindungen      : 1");
  EXPECT_EQ(TCPIPInfoServer(1470, 1, s).size(), 9);
  EXPECT_EQ(TCPIPInfoUDP(true, 1470, "127.0.0.1", 1471),
            (QStringList{"Status TCP/IP UDP Verbindung:", "", "Verbindungsstatus : verbunden", "Lokaler Port      : 1470",
                         "Remote  Name/IP   : 127.0.0.1", "Remote  Port      : 1471"}));
  EXPECT_EQ(TCPIPInfoUDP(false, 0, {}, 0).last(), "Verbindungsstatus : nicht verbunden");
}
