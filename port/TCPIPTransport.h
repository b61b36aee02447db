#pragma once
// Window-free parts of the TCP/IP and UDP transport: the pace of the baud-rate
// emulation, the blocks a text is sent in, and the lines of the status memo.
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A TCP port setting as a number; 0 when it is none.
int TCPIPPortZahl(const QString& text);
// A UDP port setting must be a number 0..65535 (a socket bound to port 0
// would take any port): throws std::invalid_argument otherwise.
int UDPPortZahl(const QString& text);

// Block length used when the setting is below 1.
inline constexpr int kTCPIPBlocklaengeStandard = 128;

// Milliseconds a send of n characters waits when it runs as if over a serial
// line: 12 bit times per character at the baud rate (rounded, halves to even)
// plus the configured delay per character. A baud rate of 0 adds no line time.
qint64 TCPIPBaudEmulationMs(qint64 n, quint32 baud, int sendeVerzoegerung);

// The blocks a text goes out in: Length div B + 1 blocks of B characters, the
// last one shorter or empty. A block length below 1 counts as 128.
QStringList TCPIPBloecke(const QString& text, int blocklaenge);

// What the status memo shows of one TCP connection.
struct TTCPVerbindungsStand {
  bool verbunden = false;
  QString lokaleIP, lokalerName, remoteIP;
  int lokalerPort = 0, remotePort = 0;
};

QStringList TCPIPInfoClient(const TTCPVerbindungsStand& s);
// verbindungen 0: no client; else s is that of the first connection.
QStringList TCPIPInfoServer(int lauschPort, int verbindungen, const TTCPVerbindungsStand& s);
// vorhanden false: no UDP client exists.
QStringList TCPIPInfoUDP(bool vorhanden, int lokalerPort, const QString& remoteHost, int remotePort);
