#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "platform/SeriellerPort.h"
#include "support/TestHelpers.h"
#include "tests/port/Pty.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <thread>

class SeriellerPortTest : public MilloraTest {};

TEST_F(SeriellerPortTest, PortNamesMapToDevices) {
  TMemIniFile ini(ProgPfad() + QStringLiteral("Millora.INI"));
  ini.WriteString(QStringLiteral("COM-Ports"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
  ASSERT_TRUE(ini.UpdateFile());
  struct Fall {
    const char* name;
    const char* geraet;
  };
  const Fall faelle[] = {
      {"\\\\.\\COM2", "/dev/ttyS1"},  {"COM1", "/dev/ttyS0"},     {"com16", "/dev/ttyS15"},
      {"\\\\.\\COM3", "/dev/ttyUSB0"}, {"/dev/pts/4", "/dev/pts/4"}, {"ttyACM0", "/dev/ttyACM0"},
      {"COM0", ""},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(SeriellesGeraet(QString::fromLatin1(f.name)), QString::fromLatin1(f.geraet)) << f.name;
}

TEST_F(SeriellerPortTest, OpeningAMissingDeviceFailsWithItsError) {
  SeriellerPort port;
  EXPECT_FALSE(port.oeffne(pfad(QStringLiteral("gibtsnicht"))));
  EXPECT_EQ(port.letzterFehler(), ENOENT);
  EXPECT_FALSE(port.offen());
  EXPECT_FALSE(port.oeffne(pfad(QString())));  // a folder is no terminal
  PortStatus s;
  // A port that failed to open has no status to report, so the call returns false.
  EXPECT_FALSE(port.status(s));
}

TEST(HalteAbleitung, DerivesHoldsFromLinesAndADrainingQueue) {
  PortEinstellungen e;
  e.baud = 9600;
  e.rts = PortEinstellungen::Rts::Handshake;
  e.xonXoff = true;
  HalteAbleitung h;
  h.setzeEinstellungen(e);
  const qint64 still = h.stillstandMs();
  EXPECT_EQ(still, 50 + 3 * 2);

  // The arguments are the time in milliseconds, the bytes still queued and the CTS line: 1 on, 0
  // off, -1 unknown.
  EXPECT_EQ(h.halt(1000, 0, 0), 0u) << "nothing queued: nothing held";
  EXPECT_EQ(h.halt(1000, 0, 1, false), PortHalt::Xoff) << "nothing queued and nothing taken: stopped";
  h.geschrieben(100);
  EXPECT_EQ(h.halt(1001, 100, 0), PortHalt::Cts) << "CTS off with output queued";
  EXPECT_EQ(h.halt(1002, 100, -1), 0u) << "unknown CTS is no hold";
  // CTS on and the queue stands still: after a few character times, XOFF.
  EXPECT_EQ(h.halt(1001 + still, 100, 1), 0u);
  // The limit is 56 ms and must be exceeded. The queue was first seen at 1001, so 1057 still
  // counts as no hold and 1058 as XOFF.
  EXPECT_EQ(h.halt(1002 + still, 100, 1), PortHalt::Xoff);
  // Draining while more is written is progress, though the queue grows.
  h.geschrieben(50);
  // 100 queued bytes plus 50 new ones would make 150; 120 means that 30 went out. That is progress
  // and restarts the wait at 1100, so the hold comes back at 1157.
  EXPECT_EQ(h.halt(1100, 120, 1), 0u);
  EXPECT_EQ(h.halt(1100 + still, 120, 1), 0u);
  EXPECT_EQ(h.halt(1101 + still, 120, 1), PortHalt::Xoff);

  e.xonXoff = false;
  e.rts = PortEinstellungen::Rts::An;
  h.setzeEinstellungen(e);
  EXPECT_EQ(h.halt(5000, 120, 0), 0u) << "no flow control: no hold";
}

TEST_F(SeriellerPortTest, APseudoTerminalStoppedByXoffShowsTheHoldUntilXon) {
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  SeriellerPort port;
  ASSERT_TRUE(port.oeffne(pty.pfad));
  PortEinstellungen e;
  e.xonXoff = true;
  ASSERT_TRUE(port.setzeEinstellungen(e));
  // The kernel takes the flow characters in its own time.
  const auto halt = [&port](quint32 erwartet) {
    // Polls until the expected hold shows, for at most two seconds, and returns the last one seen,
    // so a hold that never comes fails the comparison instead of hanging the test.
    QElapsedTimer t;
    t.start();
    PortStatus s;
    while (port.status(s) && s.halt != erwartet && t.elapsed() < 2000)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.halt;
  };
  EXPECT_EQ(halt(0), 0u);
  // 0x13 is XOFF and 0x11 is XON, sent from the far end as a device would do.
  pty.schreibe("\x13");
  ASSERT_EQ(halt(PortHalt::Xoff), PortHalt::Xoff);
  const quint8 a = 'A';
  // While output is held the write takes 0 bytes instead of blocking, so the caller has to offer
  // the byte again, as happens after XON.
  EXPECT_EQ(port.schreibe(&a, 1), 0);
  pty.schreibe("\x11");
  ASSERT_EQ(halt(0), 0u);
  EXPECT_EQ(port.schreibe(&a, 1), 1);
  EXPECT_EQ(pty.lies(1), "A");
}

// The choice lists the stable by-id links first, then the device nodes in
// natural order. Two adapters of one maker differ at the start of their names:
// a narrow field shows no more than that.
TEST_F(SeriellerPortTest, DevicesToChooseFromShowByIdLinksSerialNumberFirst) {
  const QString dev = pfad(QStringLiteral("dev"));
  ASSERT_TRUE(QDir().mkpath(dev + QStringLiteral("/serial/by-id")));
  for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyS0", "ttyACM0", "tty1", "null"})
    SchreibeDatei(dev + u'/' + QLatin1String(n), {});
  const QString byId = dev + QStringLiteral("/serial/by-id/");
  const QString a = byId + QStringLiteral("usb-FTDI_FT232R_USB_UART_A9XYZ123-if00-port0");
  const QString b = byId + QStringLiteral("usb-FTDI_FT232R_USB_UART_B7QRS456-if00-port0");
  const QString c = byId + QStringLiteral("pci-Moxa_CP-102E-if00");
  // The targets are relative to the by-id folder, so ../../ttyUSB2 leads to ttyUSB2 in the test's
  // own dev folder, not to a device of the machine.
  ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyUSB2"), a));
  ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyUSB10"), b));
  ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyS0"), c));

  QStringList pfade, anzeigen;
  for (const SeriellesGeraetZurWahl& g : SerielleGeraeteZurWahl(dev)) {
    pfade << g.pfad;
    anzeigen << g.anzeige;
  }
  // The links are in order of their file names, pci before usb, not of the text shown. A node
  // stays in the list even when a link points to it, ttyUSB2 comes before ttyUSB10, and tty1 and
  // null are not offered.
  EXPECT_EQ(pfade, (QStringList{c, a, b, dev + "/ttyUSB2", dev + "/ttyUSB10", dev + "/ttyACM0", dev + "/ttyS0"}));
  EXPECT_EQ(anzeigen.mid(0, 3), (QStringList{QStringLiteral("pci-Moxa_CP-102E-if00 (ttyS0)"),
                                              QStringLiteral("A9XYZ123 \u2013 FTDI FT232R USB UART (ttyUSB2)"),
                                              QStringLiteral("B7QRS456 \u2013 FTDI FT232R USB UART (ttyUSB10)")}));
}

TEST_F(SeriellerPortTest, FailuresNameTheDeviceAndTheReason) {
  TMemIniFile ini(ProgPfad() + QStringLiteral("Millora.INI"));
  ini.WriteString(QStringLiteral("COM-Ports"), QStringLiteral("COM4"), pfad(QStringLiteral("weg")));
  ASSERT_TRUE(ini.UpdateFile());
  SeriellerPort port;
  ASSERT_FALSE(port.oeffne(QStringLiteral("\\\\.\\COM4")));
  EXPECT_EQ(port.letzterFehler(), ENOENT);
  // The message names the device the entry leads to, not COM4, so the user sees which path is
  // missing.
  EXPECT_EQ(SeriellerPortFehlerText(QStringLiteral("\\\\.\\COM4")),
            QStringLiteral("Ger\u00e4t ") + pfad(QStringLiteral("weg")) +
                QStringLiteral(": Das Ger\u00e4t ist nicht vorhanden (nicht angeschlossen oder falscher Name)."));
  // Asks for an entry in the settings, not for a usable name: COM1 maps to a device but has no
  // entry here.
  EXPECT_TRUE(ComPortEingetragen(QStringLiteral("COM4")));
  EXPECT_FALSE(ComPortEingetragen(QStringLiteral("\\\\.\\COM1")));
  // Missing rights say how to get them; an unknown error keeps the system's number.
  EXPECT_TRUE(SeriellerPortGrund(EACCES).contains(QStringLiteral("dialout")));
  EXPECT_TRUE(SeriellerPortGrund(EBUSY).contains(QStringLiteral("anderen Programm")));
  EXPECT_TRUE(SeriellerPortGrund(ETIMEDOUT).contains(QString::number(ETIMEDOUT)));
}
