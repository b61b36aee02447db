#pragma once
// Window-free parts of the TCP/IP and UDP transport: the socket set the main
// window and the background channels share, the pace of the baud-rate
// emulation, the blocks a text is sent in, and the lines of the status memo.
#include "port/CommPortDriver.h"
#include "port/TCPIPSockets.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QTimer;
class TCommPortDriver;

// The setting AktTCPProdokollType.
enum TTCPProdokollType { ptTCPClient, ptTCPServer, ptUDP };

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

// "Fehler beim Verbinden (Nr. 111) ": an error event's text as the reports show it.
QString SocketFehlerText(TErrorEvent ErrorEvent, int ErrorCode);

// The socket handlers' one step: what has arrived on the connection goes to
// the driver's input, to be processed by its poll tick; as much as the
// driver has room for, or with Alles (the connection ends) all of it.
void SocketDatenUebergeben(TCommPortDriver* CpDrv, TCustomWinSocket* Socket, bool Alles = false);
// The UDP server's question before each datagram: whether the driver has
// room for it, as a socket's read-ahead is bounded. When not, the server reads
// on once the tick has taken half of what waits; meanwhile the system's buffer
// holds what comes and drops the rest.
bool UDPPlatzFuerDatagramm(TCommPortDriver* CpDrv, TUDPServer* Server);

// The pause before an error of the connection is reported.
inline constexpr qint64 kTCPIPFehlerWarteMs = 1000;

// The handlers of a socket set's owner.
struct TTCPIPEreignisse {
  TSocketNotifyEvent Verbunden, Getrennt, Lesen;
  TSocketErrorEvent Fehler;
  TUDPReadEvent UDPLesen;
  std::function<bool(TUDPServer* Server)> UDPPlatz;
  // The owner's error report: refused senders (once per sender and connection)
  // and connection errors.
  std::function<void(const QString& Heading, const QString& Text)> Melden;
  // Datagrams of the reception that the system dropped; false when the
  // reception has reported a loss already, so that a flood is told once.
  std::function<bool(qint64 Anzahl)> DatagrammeVerloren;
};

// The socket components of one TCP/IP transport (the main window's or a
// background channel's) and what every owner does alike with them: making and
// wiring them, freeing them, opening UDP, disconnecting, sending, the refusals
// reported once per sender, and the TCP client's reconnect timer. What the
// owner shows and logs stays in its own handlers. The owner derives from it,
// so that its handlers reach the sockets by their own names, and is never
// deleted through it.
class TTCPIPSocketSatz {
public:
  TTCPIPSocketSatz() = default;
  TTCPIPSocketSatz(const TTCPIPSocketSatz&) = delete;
  TTCPIPSocketSatz& operator=(const TTCPIPSocketSatz&) = delete;

  TClientSocket* ClientSocket1 = nullptr;
  TServerSocket* ServerSocket1 = nullptr;
  TUDPClient* IdUDPClient1 = nullptr;  // exist while connected over UDP
  TUDPServer* IdUDPServer1 = nullptr;
  // The TCP client's reconnect timer: made by the error and disconnect events,
  // freed on connect, on disconnect by hand and at the end.
  QTimer* TimerClientSocketOpen = nullptr;
  int TimerClientSocketOpenTag = 0;      // -99 while its tick closes the socket itself
  qint64 TCPClientTimeoutStartTime = 0;  // tick count at the start of the current attempt

  // Makes the TCP client and server, owned by b, with b's handlers of the same names.
  template <class Besitzer>
  void SocketSatzErzeugen(Besitzer* b) {
    TTCPIPEreignisse e;
    // The driver learns of each connection's start, bytes and end in order;
    // it serves them from its poll tick.
    e.Verbunden = [b](QObject* s, TCustomWinSocket* c) {
      if (b->CpDrv) b->CpDrv->TCPIPVerbindungBeginnt();
      b->ClientSocket1Connect(s, c);
    };
    e.Getrennt = [b](QObject* s, TCustomWinSocket* c) {
      if (b->CpDrv) {
        SocketDatenUebergeben(b->CpDrv, c, true);
        b->CpDrv->TCPIPVerbindungEndet();
      }
      b->ClientSocket1Disconnect(s, c);
    };
    e.Lesen = [b](QObject* s, TCustomWinSocket* c) { b->ClientSocket1Read(s, c); };
    e.Fehler = [b](QObject* s, TCustomWinSocket* c, TErrorEvent ee, int& code) { b->ClientSocket1Error(s, c, ee, code); };
    e.UDPLesen = [b](QObject* s, const QByteArray& d, const QString& ip, int port) { b->IdUDPServer1UDPRead(s, d, ip, port); };
    e.UDPPlatz = [b](TUDPServer* s) { return UDPPlatzFuerDatagramm(b->CpDrv, s); };
    e.Melden = [b](const QString& heading, const QString& text) { b->FehlerProdo(heading, text); };
    e.DatagrammeVerloren = [b](qint64 anzahl) { return !b->Empfang || b->Empfang->DatagrammeVerloren(anzahl); };
    SocketSatzErzeugen(b, std::move(e));
  }
  void SocketSatzErzeugen(QObject* besitzer, TTCPIPEreignisse ereignisse);
  // Closes without raising events into the owner and frees every socket and the timer.
  void SocketSatzFreigeben();

  // A connection begins: the time-out counts from now, refusals are reported anew.
  void VerbindungBeginnen();
  // Makes the UDP client for host:remotePort and the server on lokalerPort that hears
  // only that host. Throws when the port cannot be taken, leaving no UDP socket behind.
  void UDPOeffnen(const QString& host, int remotePort, int lokalerPort);
  void UDPSchliessen();
  // Disconnects by hand: the client after its queued bytes, without reconnecting.
  void ClientTrennen();
  void ServerTrennen();
  // The UDP answer follows the station to the port it sent from; true when that changed.
  bool UDPAntwortZiel(const QString& PeerIP, int PeerPort);

  // Whether the port is connected: the driver's COM port, or over TCP/IP the
  // socket of the protocol kind art.
  bool PortVerbunden(const TCommPortDriver* CpDrv, int art) const;
  // The port's name: the COM port's, or "Client host auf Port n",
  // "Server auf Port n", "UDP host auf Port n"; "?" when there is none.
  QString PortName(const TCommPortDriver* CpDrv, int art) const;
  // "host auf Port n" of the TCP client.
  QString ClientZiel() const;

  // Sends by the protocol kind in the machine's code page; waits as a serial line
  // of that baud rate would when baudEmulieren. Returns the bytes taken, 0 when none.
  int SendeString(int art, const QString& Stri, bool baudEmulieren, quint32 baud, int sendeVerzoegerung);
  // As SendeString, with bytes that are already in the code page.
  int SendeBytes(int art, const QByteArray& Bytes, bool baudEmulieren, quint32 baud, int sendeVerzoegerung);

  // Whether the current attempt has outlasted a connection time-out of timeoutS s (0: none).
  bool VerbindungsZeitUm(int timeoutS) const;
  // The client's part of a connect or disconnect error while a connection is wanted:
  // retries by the timer within the time-out. True when the error is to be reported.
  bool ClientFehlerBehandeln(TErrorEvent ErrorEvent, int timeoutS, int reconnectDelayS);
  // Reports a connection error of the client or server after the pause; text
  // from SocketFehlerText. Both return at once: the pause and the report
  // follow from the event loop, never inside a socket handler.
  void ClientFehlerMelden(const QString& text);
  void ServerFehlerMelden(const QString& text);

  // What the owner's reception does when the driver has delivered the last
  // bytes of an ended connection. Without a protocol the close is the plain
  // end of a program: it ends the reception as the silence would, before the
  // next connection's bytes come. A protocol upload cut off by the close is no
  // program: it is dropped and logged; true then.
  template <class Besitzer>
  static bool EmpfangBeiVerbindungsEnde(Besitzer& b) {
    if (!b.CpDrv || !b.Empfang || !b.Empfang->EmpfDatenAktiv) return false;
    if (b.CpDrv->ProtokollMode() == pkmNone) {
      b.Timer1Timer();
      return false;
    }
    b.Empfang->VerbindungZuruecksetzen(true);
    b.MaschinenLogfile(QStringLiteral("Fehler (102) Empfang"),
                       QStringLiteral("Verbindung w\u00e4hrend des Empfangs getrennt! Die Daten wurden verworfen."), true);
    return true;
  }
  // A protocol error outside a reception is reported now, so that it is not
  // charged to the next one; a running reception lists it with its own errors.
  template <class Besitzer>
  static void ProtokollFehlerAusserhalbMelden(Besitzer& b, const QString& Text) {
    if (!b.CpDrv || (b.Empfang && b.Empfang->EmpfDatenAktiv)) return;
    const QString text = Text;  // may be the driver's own field, emptied here
    b.CpDrv->FLSV2ReciveError.clear();
    b.FehlerProdo(QStringLiteral("Fehler (122) Empfang"), text);
  }
  // With a line protocol the protocol engine reads what arrives from its poll
  // timer as from a serial port: the chunk goes to the driver's buffer, or
  // empties it when not connected. False without a protocol. Fehler gets the
  // text of a failure.
  static bool ProtokollEingang(TCommPortDriver* CpDrv, bool verbunden, const QString& Stri, QString& Fehler);

  // The server's client connection broke: the server starts over and waits
  // for its client again, from the event loop, since the socket whose handler
  // reports it goes away. trennen and verbinden are the owner's; melden
  // reports after the pause.
  void ServerNeuStarten(bool& fehlerAktiv, std::function<void()> trennen, std::function<void()> melden,
                        std::function<void()> verbinden);

  void CreateTimerClientSocketOpen();
  void FreeTimerClientSocketOpen();
  // Arms the timer: every 500 ms while a time-out is set, else after the reconnect delay.
  void ReconnectTimerStarten(int timeoutS, int reconnectDelayS);
  // The client's disconnect came from the timer's own close.
  bool ReconnectSchliesstSelbst() const;
  // The timer's tick: closes the client and opens it again while a connection is wanted.
  void TimerClientSocketOpenTimer(QObject* Sender = nullptr);

private:
  void abgewiesen(const QString& heading, const QString& text, const QString& adresse);
  // Hands a report to the owner from the event loop, after warteMs of waiting.
  void melden(const QString& heading, const QString& text, qint64 warteMs);

  QObject* m_besitzer = nullptr;
  TTCPIPEreignisse m_ereignisse;
  QString m_udpHost;
  QSet<QString> m_abgewieseneAbsender;  // reported once per address while connected
};
