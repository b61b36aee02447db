/*
 * Carries a machine's byte stream over TCP client, TCP server or UDP and turns socket events into
 * calls on the port driver and the owner's handlers. SocketSatzErzeugen creates the two TCP
 * sockets and must run first; UDPOeffnen adds the UDP pair. Incoming bytes pass on only as far as
 * the driver has room, outgoing ones go through SendeBytes, chosen by the connection kind. The
 * sockets' Tag, the connection start time and the reconnect timer together decide whether a failed
 * client connection is tried again. Reports to the user are queued in the event loop, not raised
 * inside a socket handler.
 */
#include "port/TCPIPTransport.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {
constexpr int kBitsJeZeichen = 12;
// Reconnect interval while a connection time-out is set.
constexpr int kReconnectSchnellMs = 500;
// TimerClientSocketOpenTag while the timer's tick closes the client itself.
constexpr int kTimerSchliesst = -99;

QString zahl(int n) { return QString::number(n); }

QStringList verbindungsZeilen(const TTCPVerbindungsStand& s) {
  return {s.verbunden ? QStringLiteral("Verbindungsstatus : verbunden") : QStringLiteral("Verbindungsstatus : nicht verbunden"),
          QStringLiteral("Lokale  IP        : ") + s.lokaleIP,
          QStringLiteral("Lokaler Name      : ") + s.lokalerName,
          QStringLiteral("Lokaler Port      : ") + zahl(s.lokalerPort),
          QStringLiteral("Remote  IP        : ") + s.remoteIP,
          QStringLiteral("Remote  Port      : ") + zahl(s.remotePort)};
}
} // namespace

// Text that cannot be read as a number gives 0 instead of an exception, unlike UDPPortZahl.
int TCPIPPortZahl(const QString& text) {
  try {
    return TextZuGanzzahl(text.trimmed());
  } catch (const std::exception&) {
    return 0;
  }
}

int UDPPortZahl(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  // Empty text fails here too, since toInt sets ok to false; 0 is accepted.
  if (!ok || n < 0 || n > 65535)
    throw std::invalid_argument("'" + text.toStdString() + "' ist kein gueltiger Port (0 bis 65535)");
  return n;
}

// Time the n bytes would take on a line of this speed, plus the send delay for each byte. 100
// bytes at 9600 baud give 100 * 12 / 9600 * 1000 = 125 ms; a sendeVerzoegerung of 2 adds 200 ms.
// With baud 0 only the delay counts, which also avoids the division by zero.
qint64 TCPIPBaudEmulationMs(qint64 n, quint32 baud, int sendeVerzoegerung) {
  if (n <= 0) return 0;
  qint64 ms = 0;
  if (baud > 0) ms = qint64(std::nearbyint(double(n) * kBitsJeZeichen / double(baud) * 1000.0));
  return ms + n * sendeVerzoegerung;
}

// Cuts the text into blocks of b characters, the last one holding the remainder. 12 characters
// with b = 5 give 5, 5 and 2; 10 characters give 5, 5 and an empty block, and empty text gives one
// empty block.
QStringList TCPIPBloecke(const QString& text, int blocklaenge) {
  const int b = blocklaenge < 1 ? kTCPIPBlocklaengeStandard : blocklaenge;
  QStringList bloecke;
  const qsizetype anzahl = text.size() / b + 1;
  bloecke.reserve(anzahl);
  for (qsizetype i = 0; i < anzahl; ++i) bloecke.append(text.mid(i * b, b));
  return bloecke;
}

QStringList TCPIPInfoClient(const TTCPVerbindungsStand& s) {
  return QStringList{QStringLiteral("Status TCP/IP Client Verbindung:"), QString()} + verbindungsZeilen(s);
}

QStringList TCPIPInfoServer(int lauschPort, int verbindungen, const TTCPVerbindungsStand& s) {
  QStringList z{QStringLiteral("Status TCP/IP Server Verbindung:"), QString()};
  // Without a client there is no connection to describe, so s is ignored and the listening port
  // stands in for the local one.
  if (verbindungen <= 0)
    return z + QStringList{QStringLiteral("Verbindungsstatus : nicht verbunden"),
                           QStringLiteral("Lokaler Port      : ") + zahl(lauschPort),
                           QStringLiteral("Verbindungen      : 0")};
  return z + verbindungsZeilen(s) + QStringList{QStringLiteral("Verbindungen      : ") + zahl(verbindungen)};
}

QStringList TCPIPInfoUDP(bool vorhanden, int lokalerPort, const QString& remoteHost, int remotePort) {
  QStringList z{QStringLiteral("Status TCP/IP UDP Verbindung:"), QString()};
  if (!vorhanden) return z + QStringList{QStringLiteral("Verbindungsstatus : nicht verbunden")};
  return z + QStringList{QStringLiteral("Verbindungsstatus : verbunden"),
                         QStringLiteral("Lokaler Port      : ") + zahl(lokalerPort),
                         QStringLiteral("Remote  Name/IP   : ") + remoteHost,
                         QStringLiteral("Remote  Port      : ") + zahl(remotePort)};
}

QString SocketFehlerText(TErrorEvent ErrorEvent, int ErrorCode) {
  return ErrorEventText(ErrorEvent) + QStringLiteral(" (Nr. ") + QString::number(ErrorCode) + QStringLiteral(") ");
}

// Moves received bytes from the connection to the driver. With Alles everything goes over
// regardless of room; otherwise at most TCPIPPlatz bytes do, and a follow-up is registered for the
// rest.
void SocketDatenUebergeben(TCommPortDriver* CpDrv, TCustomWinSocket* Socket, bool Alles) {
  if (!CpDrv || !Socket) return;
  if (Alles) {
    CpDrv->TCPIPDatenEingang(Socket->ReceiveBuf());
    return;
  }
  const qint64 da = Socket->BytesAvailable();
  const qint64 platz = CpDrv->TCPIPPlatz();
  if (platz > 0 && da > 0) CpDrv->TCPIPDatenEingang(Socket->ReceiveBuf(std::min(da, platz)));
  // Both values date from before the transfer: with 300 bytes waiting and room for 100, 200 are
  // still in the socket and need the follow-up.
  if (da <= platz) return;
  // The rest waits in the socket (and beyond its read-ahead, with the peer)
  // until the driver has taken what it holds.
  QPointer<TCustomWinSocket> s(Socket);
  // The QPointer becomes null when the connection is deleted in the meantime, and the follow-up
  // then does nothing.
  CpDrv->TCPIPNachschubBeiPlatz([CpDrv, s] {
    if (s) SocketDatenUebergeben(CpDrv, s);
  });
}

// Answers the UDP server's OnPlatz question. After false the server stops reading, so the
// follow-up that calls Weiterlesen has to be registered before returning. Without a driver the
// answer is true, as nobody would resume the reading later.
bool UDPPlatzFuerDatagramm(TCommPortDriver* CpDrv, TUDPServer* Server) {
  if (!CpDrv || CpDrv->TCPIPPlatz() > 0) return true;
  QPointer<TUDPServer> s(Server);
  CpDrv->TCPIPNachschubBeiPlatz([s] {
    if (s) s->Weiterlesen();
  });
  return false;
}

// --- the socket set --------------------------------------------------------------------------------

void TTCPIPSocketSatz::SocketSatzErzeugen(QObject* besitzer, TTCPIPEreignisse ereignisse) {
  // The owner becomes the parent of the sockets and the timer and the context of queued calls, so
  // Qt drops these calls once it is destroyed.
  m_besitzer = besitzer;
  m_ereignisse = std::move(ereignisse);
  ClientSocket1 = new TClientSocket(besitzer);
  ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
  ServerSocket1 = new TServerSocket(besitzer);
  ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
  // Client and server share the handlers, which tell them apart by the sender.
  ClientSocket1->OnConnect = ServerSocket1->OnClientConnect = m_ereignisse.Verbunden;
  ClientSocket1->OnDisconnect = ServerSocket1->OnClientDisconnect = m_ereignisse.Getrennt;
  ClientSocket1->OnRead = ServerSocket1->OnClientRead = m_ereignisse.Lesen;
  ClientSocket1->OnError = ServerSocket1->OnClientError = m_ereignisse.Fehler;
  ServerSocket1->OnAbgewiesen = [this](QObject*, const QString& adresse, int port) {
    abgewiesen(QStringLiteral("Fehler (151) Server Verbindung"),
               QStringLiteral("Verbindung von ") + adresse + QStringLiteral(" auf Port ") + QString::number(port) +
                   QStringLiteral(" abgewiesen! Der Server bedient nur einen Client."),
               adresse);
  };
}

// Takes the set down in a fixed order: first the reconnect timer, so that no tick reopens the
// client, then the handlers, then the connections, and the objects last.
void TTCPIPSocketSatz::SocketSatzFreigeben() {
  FreeTimerClientSocketOpen();
  // Closing raises no more events into an owner that is going away.
  if (ClientSocket1) {
    ClientSocket1->Tag = 0;
    ClientSocket1->OnConnect = ClientSocket1->OnDisconnect = ClientSocket1->OnRead = nullptr;
    ClientSocket1->OnError = nullptr;
    ClientSocket1->Close();
  }
  if (ServerSocket1) {
    ServerSocket1->Tag = 0;
    ServerSocket1->OnClientConnect = ServerSocket1->OnClientDisconnect = ServerSocket1->OnClientRead = nullptr;
    ServerSocket1->OnClientError = nullptr;
    ServerSocket1->OnAbgewiesen = nullptr;
    ServerSocket1->Close();
  }
  UDPSchliessen();
  delete ClientSocket1;
  delete ServerSocket1;
  // The other methods test these pointers for null, so a late ClientTrennen or PortVerbunden finds
  // no sockets instead of deleted ones.
  ClientSocket1 = nullptr;
  ServerSocket1 = nullptr;
}

// Reports each address once until VerbindungBeginnen clears the set. The port does not count: a
// peer that keeps retrying from changing ports causes one message, not a flood.
void TTCPIPSocketSatz::abgewiesen(const QString& heading, const QString& text, const QString& adresse) {
  if (m_abgewieseneAbsender.contains(adresse)) return;
  m_abgewieseneAbsender.insert(adresse);
  // The report may open a message: not inside the socket's handler.
  melden(heading, text, 0);
}

void TTCPIPSocketSatz::VerbindungBeginnen() {
  // VerbindungsZeitUm measures from this moment.
  TCPClientTimeoutStartTime = uhr().tickMs();
  m_abgewieseneAbsender.clear();
}

// Builds the UDP pair anew, sender first, because the receiver's list of allowed senders comes
// from the addresses the sender has resolved.
void TTCPIPSocketSatz::UDPOeffnen(const QString& host, int remotePort, int lokalerPort) {
  UDPSchliessen();
  m_udpHost = host;
  IdUDPClient1 = new TUDPClient(m_besitzer);
  // The lookup of a name blocks until it is finished, so Adressen() is filled when the server
  // copies it below. A name that cannot be resolved leaves the list empty, and the server then
  // turns away every datagram.
  IdUDPClient1->SetHost(host);
  IdUDPClient1->Port = remotePort;
  IdUDPClient1->BroadcastEnabled = true;
  IdUDPClient1->SetActive(true);
  IdUDPServer1 = new TUDPServer(m_besitzer);
  IdUDPServer1->DefaultPort = lokalerPort;
  IdUDPServer1->BroadcastEnabled = true;
  // Only the configured station is heard, and so only it can be answered.
  IdUDPServer1->ErlaubteAbsender = IdUDPClient1->Adressen();
  IdUDPServer1->OnUDPRead = m_ereignisse.UDPLesen;
  IdUDPServer1->OnPlatz = m_ereignisse.UDPPlatz;
  IdUDPServer1->OnAbgewiesen = [this](QObject*, const QString& adresse, int port) {
    abgewiesen(QStringLiteral("Fehler (151) UDP Empfang"),
               QStringLiteral("Daten von ") + adresse + QStringLiteral(" auf Port ") + QString::number(port) +
                   QStringLiteral(" verworfen! Angenommen werden nur Daten von ") + m_udpHost + u'.',
               adresse);
  };
  // The owner can suppress the message by returning false from DatagrammeVerloren; without that
  // handler the message is queued each time.
  IdUDPServer1->OnVerloren = [this](QObject*, qint64 anzahl) {
    // UDP has no repeat: what the system dropped is missing in the program.
    // The system counts the socket's drops, not whose datagrams they were.
    if (m_ereignisse.DatagrammeVerloren && !m_ereignisse.DatagrammeVerloren(anzahl)) return;
    melden(QStringLiteral("Fehler (102) UDP Empfang"),
           QString::number(anzahl) + QStringLiteral(" Datagramme verloren! Der Empfangspuffer (") +
               QString::number(IdUDPServer1 ? IdUDPServer1->EmpfangsPuffer() / 1024 : 0) +
               QStringLiteral(" KB) war voll, die empfangenen Daten k\u00f6nnen unvollst\u00e4ndig sein."),
           0);
  };
  try {
    IdUDPServer1->SetActive(true);
  } catch (...) {
    // A port that cannot be taken leaves no half connection behind.
    UDPSchliessen();
    throw;
  }
}

void TTCPIPSocketSatz::UDPSchliessen() {
  // This last look reports drops since the timer's previous one. It must come before the deletes,
  // because the OnVerloren handler reads the buffer size through IdUDPServer1.
  if (IdUDPServer1) IdUDPServer1->PruefeVerlust();
  delete IdUDPClient1;
  delete IdUDPServer1;
  IdUDPClient1 = nullptr;
  IdUDPServer1 = nullptr;
}

void TTCPIPSocketSatz::ClientTrennen() {
  if (!ClientSocket1) return;
  // A reconnect tick opens the client only while Tag is not 0, so clearing it withdraws the wish
  // for a connection.
  ClientSocket1->Tag = 0;
  FreeTimerClientSocketOpen();
  // Bytes still queued go out first, as a closed socket of the system sends them.
  ClientSocket1->Disconnect();
}

void TTCPIPSocketSatz::ServerTrennen() {
  if (!ServerSocket1) return;
  // A restart already queued by ServerNeuStarten finds Tag no longer 1 and does nothing.
  ServerSocket1->Tag = 0;
  ServerSocket1->Close();
}

// Directs replies to the station that sent the last datagram and returns whether the target
// changed. UDP must be open. The comparison is by text: if Host holds a name, the first datagram
// replaces it with the numeric address and returns true, the next one from there returns false.
// The server's list of allowed senders stays as it was.
bool TTCPIPSocketSatz::UDPAntwortZiel(const QString& PeerIP, int PeerPort) {
  if (PeerIP == IdUDPClient1->Host() && PeerPort == IdUDPClient1->Port) return false;
  IdUDPClient1->SetHost(PeerIP);
  IdUDPClient1->Port = PeerPort;
  return true;
}

bool TTCPIPSocketSatz::PortVerbunden(const TCommPortDriver* CpDrv, int art) const {
  try {
    if (!CpDrv) return false;
    if (CpDrv->SchnittstType() == stCOMRS232) return CpDrv->Connected();
    if (CpDrv->SchnittstType() != stTCPIP) return false;
    switch (art) {
    case ptTCPClient: return ClientSocket1 && ClientSocket1->Socket()->Connected();
    case ptTCPServer:
      // ActiveConnections also counts a connection that is still closing, so its state is asked as
      // well. Connections(0) is not null once the count is above 0.
      return ServerSocket1 && ServerSocket1->ActiveConnections() > 0 && ServerSocket1->Connections(0)->Connected();
    // UDP has no connection state: an open sender counts as connected, whether or not a station
    // answers.
    case ptUDP: return IdUDPClient1 != nullptr;
    }
  } catch (...) {
  }
  return false;
}

QString TTCPIPSocketSatz::PortName(const TCommPortDriver* CpDrv, int art) const {
  if (!CpDrv || !ClientSocket1 || !ServerSocket1) return QStringLiteral("?");
  if (CpDrv->SchnittstType() == stCOMRS232) return CpDrv->PortName();
  if (CpDrv->SchnittstType() != stTCPIP) return QStringLiteral("?");
  switch (art) {
  case ptTCPClient: return QStringLiteral("Client ") + ClientZiel();
  case ptTCPServer: return QStringLiteral("Server auf Port ") + QString::number(ServerSocket1->Port);
  case ptUDP:
    if (!IdUDPClient1) return QStringLiteral("UDP");
    return QStringLiteral("UDP ") + IdUDPClient1->Host() + QStringLiteral(" auf Port ") + QString::number(IdUDPClient1->Port);
  }
  return QStringLiteral("?");
}

// Needs an existing ClientSocket1; PortName checks this before calling.
QString TTCPIPSocketSatz::ClientZiel() const {
  return ClientSocket1->Host + QStringLiteral(" auf Port ") + QString::number(ClientSocket1->Port);
}

int TTCPIPSocketSatz::SendeString(int art, const QString& Stri, bool baudEmulieren, quint32 baud, int sendeVerzoegerung) {
  return SendeBytes(art, cp1252::encode(Stri), baudEmulieren, baud, sendeVerzoegerung);
}

// Returns how many bytes were accepted. 0 covers a missing connection, a failed send and a TCP
// queue that is full at the moment, so a caller that must tell them apart has to ask PortVerbunden
// too.
int TTCPIPSocketSatz::SendeBytes(int art, const QByteArray& Bytes, bool baudEmulieren, quint32 baud, int sendeVerzoegerung) {
  if (Bytes.isEmpty()) return 0;
  qint64 n = 0;
  try {
    switch (art) {
    case ptTCPClient:
      if (ClientSocket1) n = ClientSocket1->Socket()->SendBuf(Bytes);
      break;
    case ptTCPServer:
      if (ServerSocket1 && ServerSocket1->ActiveConnections() > 0) n = ServerSocket1->Connections(0)->SendBuf(Bytes);
      break;
    case ptUDP:
      // A datagram that could not go out counts as nothing sent.
      if (IdUDPClient1 && IdUDPClient1->Send(Bytes) >= 0) n = Bytes.size();
      break;
    }
  } catch (...) {
    n = 0;
  }
  // SendBuf answers -1 when it is not connected.
  if (n < 0) n = 0;
  // The pause follows only bytes that were accepted; a refused block costs no emulated line time.
  if (baudEmulieren && n > 0) {
    const qint64 ms = TCPIPBaudEmulationMs(n, baud, sendeVerzoegerung);
    if (ms > 0) uhr().schlafe(int(ms));
  }
  return int(n);
}

// A timeoutS of 0 means no limit and is never exceeded. With 30 the result turns true 30000 ms
// after the start time.
bool TTCPIPSocketSatz::VerbindungsZeitUm(int timeoutS) const {
  return timeoutS != 0 && uhr().tickMs() - TCPClientTimeoutStartTime >= qint64(timeoutS) * 1000;
}

// Chooses the reaction to a client error. A failed connect within the time limit starts the
// reconnect timer and returns false; after the limit it returns true and starts nothing. With
// timeoutS 0 the limit never passes, so such errors lead to another try whenever reconnectDelayS
// is above 0. A broken connection is closed without starting the timer, and other kinds return
// true with the client left as it is.
bool TTCPIPSocketSatz::ClientFehlerBehandeln(TErrorEvent ErrorEvent, int timeoutS, int reconnectDelayS) {
  const bool zeitUm = VerbindungsZeitUm(timeoutS);
  if (ErrorEvent == eeConnect) {
    if (!zeitUm) ReconnectTimerStarten(timeoutS, reconnectDelayS);
    return zeitUm;
  }
  if (ErrorEvent == eeDisconnect) {
    FreeTimerClientSocketOpen();
    try {
      ClientSocket1->Close();
    } catch (...) {
    }
    return zeitUm;
  }
  return true;
}

void TTCPIPSocketSatz::melden(const QString& heading, const QString& text, qint64 warteMs) {
  if (!m_ereignisse.Melden) return;
  // The queued call holds its own copies of handler and texts, so it needs nothing from this
  // object when it runs.
  const auto melde = m_ereignisse.Melden;
  QTimer::singleShot(0, m_besitzer, [melde, heading, text, warteMs] {
    // The wait processes messages, which is possible here because the socket handler has already
    // returned.
    if (warteMs > 0) WarteMitNachrichten(warteMs);
    melde(heading, text);
  });
}

void TTCPIPSocketSatz::ClientFehlerMelden(const QString& text) {
  melden(QStringLiteral("Fehler (151) Client Verbindung"),
         text + QStringLiteral(" (") + ClientZiel() + QStringLiteral(")! Einstellungen/Client pr\u00fcfen!"),
         kTCPIPFehlerWarteMs);
}

// Reads the port while the message is built, so ServerSocket1 must exist.
void TTCPIPSocketSatz::ServerFehlerMelden(const QString& text) {
  melden(QStringLiteral("Fehler (151) Server Verbindung"),
         text + QStringLiteral(" (Port ") + QString::number(ServerSocket1->Port) +
             QStringLiteral(")! Einstellungen/Client pr\u00fcfen!"),
         kTCPIPFehlerWarteMs);
}

// --- the client's reconnect timer --------------------------------------------------------------------

void TTCPIPSocketSatz::CreateTimerClientSocketOpen() {
  // One timer serves all attempts; a second call keeps the existing one and its tag.
  if (TimerClientSocketOpen) return;
  TimerClientSocketOpen = new QTimer(m_besitzer);
  TimerClientSocketOpen->setObjectName(QStringLiteral("TimerClientSocketOpen"));
  TimerClientSocketOpen->setSingleShot(true);
  QTimer* t = TimerClientSocketOpen;
  QObject::connect(t, &QTimer::timeout, m_besitzer ? m_besitzer : t, [this, t] { TimerClientSocketOpenTimer(t); });
  TimerClientSocketOpenTag = 0;
}

void TTCPIPSocketSatz::FreeTimerClientSocketOpen() {
  if (!TimerClientSocketOpen) return;
  TimerClientSocketOpen->stop();
  // It may be freed from inside its own tick.
  TimerClientSocketOpen->deleteLater();
  // Cleared at once although the deletion comes later, so that a running tick sees that its timer
  // is gone.
  TimerClientSocketOpen = nullptr;
  TimerClientSocketOpenTag = 0;
}

// Schedules one more attempt. With a time-out set the interval is 500 ms, whatever the delay;
// without one, a delay of 5 gives 5000 ms. A delay of 0 then leaves the timer stopped, so no
// reconnect follows.
void TTCPIPSocketSatz::ReconnectTimerStarten(int timeoutS, int reconnectDelayS) {
  CreateTimerClientSocketOpen();
  TimerClientSocketOpen->setInterval(timeoutS != 0 ? kReconnectSchnellMs : reconnectDelayS * 1000);
  if (TimerClientSocketOpen->interval() > 0) TimerClientSocketOpen->start();
}

// True only during the Close inside the timer's tick. A disconnect handler called from that Close
// can thus tell the deliberate close from a lost connection.
bool TTCPIPSocketSatz::ReconnectSchliesstSelbst() const {
  return TimerClientSocketOpen && TimerClientSocketOpenTag == kTimerSchliesst;
}

// Makes one reconnect attempt: close what is left of the previous one, then open again if the
// owner still wants the connection.
void TTCPIPSocketSatz::TimerClientSocketOpenTimer(QObject*) {
  if (!TimerClientSocketOpen || !ClientSocket1) return;
  TimerClientSocketOpen->stop();
  TCPClientTimeoutStartTime = uhr().tickMs();  // each attempt has its own time-out
  TimerClientSocketOpenTag = kTimerSchliesst;
  try {
    // Open returns without effect while the client is active, so the earlier attempt has to end
    // first. If it was connected, OnDisconnect runs inside this call.
    ClientSocket1->Close();
  } catch (...) {
  }
  TimerClientSocketOpenTag = 0;
  // A handler run by Close may have freed the timer or started it again; a restarted one would
  // tick into the attempt begun below.
  if (TimerClientSocketOpen) TimerClientSocketOpen->stop();
  // Tag is tested after the close because a handler may have cleared it.
  if (ClientSocket1->Tag != 0) ClientSocket1->Open();
}

// --- what the owners do alike with a connection -----------------------------------------------------

bool TTCPIPSocketSatz::ProtokollEingang(TCommPortDriver* CpDrv, bool verbunden, const QString& Stri, QString& Fehler) {
  Fehler.clear();
  // False tells the caller that no protocol is running and the text was not taken.
  if (!CpDrv || CpDrv->ProtokollMode() == pkmNone) return false;
  try {
    if (verbunden)
      CpDrv->TCPIPReadFileInBufferString += Stri;
    else
      CpDrv->TCPIPReadFileInBufferString.clear();
  } catch (const std::exception& e) {
    Fehler = QStringLiteral("Allgemeiner Fehler beim Empfang! ") + QString::fromLocal8Bit(e.what());
  } catch (...) {
    Fehler = QStringLiteral("Allgemeiner Fehler beim Empfang!");
  }
  // Also true when an exception was caught: the text belonged to the protocol, and Fehler says
  // what went wrong.
  return true;
}

// Queues a restart of the server: disconnect, wait, report, connect again. fehlerAktiv is held by
// reference and must still exist when the queued call runs, so it should live as long as the
// owner.
void TTCPIPSocketSatz::ServerNeuStarten(bool& fehlerAktiv, std::function<void()> trennen, std::function<void()> melden,
                                        std::function<void()> verbinden) {
  QTimer::singleShot(0, m_besitzer, [this, &fehlerAktiv, trennen, melden, verbinden] {
    // Tested when the call runs, not when it is queued: the server may have been switched off
    // since. The flag keeps a second queued restart from starting while WarteMitNachrichten lets
    // events through.
    if (!ServerSocket1 || ServerSocket1->Tag != 1 || fehlerAktiv) return;
    fehlerAktiv = true;
    // Resets the flag on every way out, also when a step throws; otherwise later restarts would be
    // blocked.
    auto aus = qScopeGuard([&fehlerAktiv] { fehlerAktiv = false; });
    // An exception skips the remaining steps, so a failed trennen is not followed by verbinden,
    // and it does not reach the event loop.
    try {
      trennen();
      WarteMitNachrichten(kTCPIPFehlerWarteMs);
      melden();
      verbinden();
    } catch (...) {
    }
  });
}
