// A channel's port: connecting and disconnecting, and its TCP/IP and UDP
// transport over the same socket set as the main window (port/TCPIPTransport.h).
// What the window shows in its status lines goes to the multitask label here.
#include "transfer/SendEmpfMultiTask1.h"
#include "platform/SeriellerPort.h"

#include "common/Mil_VAR.h"
#include "common/NetzHilfen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPTransport.h"
#include "transfer/EmpfangsEngine.h"

#include <QTimer>

#include <exception>

namespace {

const QString kMultitask = QStringLiteral("Multitask: ");

// Throws the stored exception again to reach its text. A null pointer or an exception not derived
// from std::exception gives an empty text, and the caller's message then ends after its own first
// line.
QString meldung(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  return QString();
}

} // namespace

// --- sockets and their life ---------------------------------------------------------------

void TSendEmpfMultiTask1::ErzeugeSockets() { SocketSatzErzeugen(this); }

void TSendEmpfMultiTask1::FreigebenSockets() { SocketSatzFreigeben(); }

// The reader's part for the sockets: host and port of the client, port of the server.
void TSendEmpfMultiTask1::SocketEinstellungen() {
  // Sets the values without opening anything. The protocol is checked as well as the pointer, so
  // the socket of the role not in use keeps its values. UDP ports are read in VerbindeTCPIP.
  if (ClientSocket1 && Einst.F.AktTCPProdokollType == ptTCPClient) {
    ClientSocket1->Host = Einst.F.RemoteHostIPName;
    ClientSocket1->Port = TCPIPPortZahl(Einst.F.RemoteHostPort);
  }
  if (ServerSocket1 && Einst.F.AktTCPProdokollType == ptTCPServer)
    ServerSocket1->Port = TCPIPPortZahl(Einst.F.LokalerHostPort);
}

// --- connecting and disconnecting ------------------------------------------------------------

bool TSendEmpfMultiTask1::VerbindungClick() {
  // Everything below uses CpDrv and Empfang without a null check and relies on m_eingerichtet for
  // that. For sockets a true result does not mean that a peer is connected, since opening merely
  // starts the attempt.
  if (!m_eingerichtet) return false;
  bool ok = true;
  if (CpDrv->SchnittstType() == stCOMRS232) {
    try {
      // A channel opens its port directly: it never searches for another one.
      if (!CpDrv->Connected()) ok = CpDrv->Connect();
    } catch (...) {
      // An exception counts like a refused connect, so both end in the one report below.
      ok = false;
    }
    if (!ok)
      FehlerProdo(QStringLiteral("Fehler (151) Verbindung aufbauen"),
                  QStringLiteral("Keine Verbindung mit dem COM-Port \"") + CpDrv->PortName() +
                      QStringLiteral("\"! Einstellungen pr\u00fcfen!\r\n") + SeriellerPortFehlerText(CpDrv->PortName()));
  } else {
    try {
      VerbindeTCPIP();
    } catch (...) {
      // The sockets connect later; only a port that cannot be taken fails here,
      // and a channel without a window must not keep that to itself.
      FehlerProdo(QStringLiteral("Fehler beim Verbinden"),
                  QStringLiteral("Unerwarteter Fehler beim Verbinden mit der Schnittstelle\r\n") +
                      meldung(std::current_exception()));
    }
  }
  // Runs after success and failure alike and before the folder timer starts, so that its first
  // pass does not meet half a reception or a busy flag from the previous connection.
  Empfang->VerbindungZuruecksetzen(true);
  EmpfDatenAktiv = false;
  DatenSendenAktiv = false;
  if (ok) OrdnerUeberwTimerCreate();
  return ok;
}

// Opens the socket for the protocol set. Host, port and Tag are assigned before Open, because the
// events that follow from opening already depend on them.
void TSendEmpfMultiTask1::VerbindeTCPIP() {
  CpDrv->ConnectTCPIP();
  VerbindungBeginnen();
  const MaschinenFelder& f = Einst.F;
  switch (f.AktTCPProdokollType) {
  case ptTCPClient:
    ClientSocket1->Host = f.RemoteHostIPName;
    // The setting is in seconds, the socket takes milliseconds: 5 becomes 5000. Zero or a negative
    // value gives 0, which sets no limit.
    ClientSocket1->Port = TCPIPPortZahl(f.RemoteHostPort);
    // The system's own connect time-out is minutes; a set time-out bounds each attempt.
    ClientSocket1->VerbindungsTimeoutMs = f.TCPClientTimeout > 0 ? f.TCPClientTimeout * 1000 : 0;
    // Tag 1 marks a connection that is wanted. ClientSocket1Disconnect and ClientSocket1Error
    // reconnect only while it is set; with another value a disconnect is reported as made by hand.
    ClientSocket1->Tag = 1;
    ClientSocket1->Open();
    break;
  case ptTCPServer:
    ServerSocket1->Port = TCPIPPortZahl(f.LokalerHostPort);
    ServerSocket1->Tag = 1;
    ServerSocket1->Open();
    break;
  case ptUDP: {
    // Closing first lets a repeated connect start from closed sockets instead of meeting its own
    // bound port.
    UDPSchliessen();
    const int remotePort = UDPPortZahl(f.RemoteHostPort);
    const int lokalerPort = UDPPortZahl(f.LokalerHostPort);
    UDPOeffnen(f.RemoteHostIPName, remotePort, lokalerPort);
    break;
  }
  }
}

// Folder monitoring stops first, even without a driver, so no pass starts on a port that is being
// closed. Exceptions are swallowed step by step: a socket that fails to close does not keep the
// driver from being disconnected.
void TSendEmpfMultiTask1::TrennenClick() {
  OrdnerUeberwTimerFree();
  if (!CpDrv) return;
  if (CpDrv->SchnittstType() == stCOMRS232) {
    try {
      if (CpDrv->Connected()) CpDrv->Disconnect();
    } catch (...) {
    }
    return;
  }
  TrenneTCPIP();
  try {
    CpDrv->DisconnectTCPIP();
  } catch (...) {
  }
}

// Chooses by the protocol set now. Change AktTCPProdokollType only after disconnecting, or the
// sockets of the former protocol are not closed here.
void TSendEmpfMultiTask1::TrenneTCPIP() {
  switch (Einst.F.AktTCPProdokollType) {
  case ptTCPClient:
    try {
      ClientTrennen();
    } catch (...) {
    }
    break;
  case ptTCPServer:
    try {
      ServerTrennen();
    } catch (...) {
    }
    break;
  case ptUDP: UDPSchliessen(); break;
  }
}

bool TSendEmpfMultiTask1::IstTCPIP() const { return CpDrv && CpDrv->SchnittstType() == stTCPIP; }

bool TSendEmpfMultiTask1::IfConnected() const { return PortVerbunden(CpDrv, Einst.F.AktTCPProdokollType); }

QString TSendEmpfMultiTask1::GetAktivePortName() const { return PortName(CpDrv, Einst.F.AktTCPProdokollType); }

// --- sending ------------------------------------------------------------------------------------

int TSendEmpfMultiTask1::TCPIPSendeString(const QString& Stri) { return TCPIPSendeBytes(cp1252::encode(Stri)); }

// The text variant ends here too, after encoding to cp1252. Without a driver the baud rate passed
// on is 0.
int TSendEmpfMultiTask1::TCPIPSendeBytes(const QByteArray& Bytes) {
  return SendeBytes(Einst.F.AktTCPProdokollType, Bytes, Einst.F.TCPIPBaudrateEmulieren,
                    CpDrv ? CpDrv->BaudRateValue() : 0, Einst.U.SendeVerzoegerung);
}

// --- what arrives ---------------------------------------------------------------------------------

void TSendEmpfMultiTask1::ClientSocket1Read(QObject*, TCustomWinSocket* Socket) { SocketDatenUebergeben(CpDrv, Socket); }

// The answer target is set before the data is passed on, because handling the data may send a
// reply at once. Without IdUDPClient1 the packet is dropped entirely.
void TSendEmpfMultiTask1::IdUDPServer1UDPRead(QObject*, const QByteArray& AData, const QString& PeerIP, int PeerPort) {
  if (!IdUDPClient1) return;
  // The server lets only the configured station's addresses through, so the
  // answer follows that station to the port it sent from and nowhere else.
  UDPAntwortZiel(PeerIP, PeerPort);
  if (CpDrv) CpDrv->TCPIPDatenEingang(AData);
}

// The status is taken over only when the end of the connection had an effect on the reception.
void TSendEmpfMultiTask1::TCPIPVerbindungsEnde() {
  if (EmpfangBeiVerbindungsEnde(*this)) StatusUebernehmen();
}

void TSendEmpfMultiTask1::TCPIPProtokollFehler(const QString& Text) { ProtokollFehlerAusserhalbMelden(*this, Text); }

void TSendEmpfMultiTask1::TCPIPDatenEmpfangen(const QString& Stri) {
  if (!Empfang || !CpDrv) return;
  QString fehler;
  // A true result means the protocol has taken the data, and fehler then tells whether that went
  // well. On false the text goes to the normal reception below.
  if (ProtokollEingang(CpDrv, IfConnected(), Stri, fehler)) {
    if (fehler.isEmpty()) return;
    FehlerProdo(QStringLiteral("Fehler (102) Empfang"), QStringLiteral("Allgemeiner Fehler beim Empfang!"));
    // Appended rather than assigned, so the result shown before the error stays readable.
    EditE3Text += QStringLiteral(" Allgemeiner Fehler beim Empfang!");
    return;
  }
  Empfang->TextEmpfangen(Stri);
  StatusUebernehmen();
}

// --- connection events ------------------------------------------------------------------------------

void TSendEmpfMultiTask1::ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket) {
  // Serves both roles: the client socket reports its configured target, while in the server role
  // the peer's address and port come from the accepted socket. Both use the same keep-alive
  // setting.
  QString text;
  if (Sender == ClientSocket1) {
    // The connection stands, so the timer for opening it must not fire into it.
    FreeTimerClientSocketOpen();
    SetzeKeepAlive(Socket->SocketHandle(), Einst.F.TCPClientConnectTest);
    text = QStringLiteral("Client wurde verbunden (") + ClientZiel() + u')';
  } else {
    SetzeKeepAlive(Socket->SocketHandle(), Einst.F.TCPClientConnectTest);
    text = QStringLiteral("Server wurde verbunden (") + Socket->RemoteAddress() + QStringLiteral(" auf Port ") +
           QString::number(Socket->RemotePort()) + u')';
  }
  MaschinenLogfile(text, QString(), false);
  Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung + u' ' + text);
}

// In the client role Tag decides between reconnecting and a plain message. In the server role
// nothing is reported while ClientSocket1ErrorActive is set, so a restart out of the error handler
// adds no second message.
void TSendEmpfMultiTask1::ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket*) {
  if (Sender == ClientSocket1) {
    const QString ziel = ClientZiel();
    if (ClientSocket1->Tag == 1) {
      // Leaves before the timer and the messages when the reconnect logic closed the socket
      // itself; otherwise its own close would look like another lost connection.
      if (ReconnectSchliesstSelbst()) return;
      ReconnectTimerStarten(Einst.F.TCPClientTimeout, Einst.F.TCPClientReconectDelay);
      MaschinenLogfile(QStringLiteral("Fehler (151) Client Verbindung wurde unerwartet getrennt"),
                       u'(' + ziel + QStringLiteral(")! Es wird versucht sich erneut zu verbinden!"), true);
      Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung + QStringLiteral(" Client Verbindung wurde unerwartet getrennt (") +
                                ziel + QStringLiteral(")! Es wird versucht sich erneut zu verbinden!"));
    } else {
      const QString text = QStringLiteral("Client Verbindung wurde von Hand getrennt (") + ziel + QStringLiteral(")!");
      MaschinenLogfile(text, QString(), false);
      Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung + u' ' + text);
    }
  } else if (!ClientSocket1ErrorActive) {
    // The channel does not tell a close by hand from one by the client.
    const QString text = QStringLiteral("Server Verbindung wurde vom Client getrennt (Port ") +
                         QString::number(ServerSocket1 ? ServerSocket1->Port : 0) + u')';
    MaschinenLogfile(text, QString(), false);
    Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung + u' ' + text);
  }
}

// Handles an error of the configured role if the connection is wanted, that is with Tag 1; other
// errors are cleared without a report.
void TSendEmpfMultiTask1::ClientSocket1Error(QObject* Sender, TCustomWinSocket*, TErrorEvent ErrorEvent, int& ErrorCode) {
  if (ClientSocket1ErrorActive) return;  // one report per error
  // Held until the end of the handler, restart included. Closing and opening sockets can raise
  // further events, which would otherwise nest.
  ClientSocket1ErrorActive = true;
  const QString text = SocketFehlerText(ErrorEvent, ErrorCode);
  // Cleared only now because the text above needs the code. The zero goes back to the caller
  // through the reference.
  ErrorCode = 0;
  try {
    const MaschinenFelder& f = Einst.F;
    if (Sender == ClientSocket1 && f.AktTCPProdokollType == ptTCPClient) {
      // Tag is tested first, so after a close by hand ClientFehlerBehandeln is not called at all.
      // Its result decides whether the error is reported.
      if (ClientSocket1->Tag == 1 && ClientFehlerBehandeln(ErrorEvent, f.TCPClientTimeout, f.TCPClientReconectDelay))
        ClientFehlerMelden(text);
    } else if (Sender == ServerSocket1 && f.AktTCPProdokollType == ptTCPServer && ServerSocket1->Tag == 1) {
      // Kept as text and copied into the callback, so the message names the lost port whatever the
      // restart assigns to the socket.
      const QString port = QString::number(ServerSocket1->Port);
      // A lost server connection is restarted through three callbacks: disconnect, report,
      // connect. Other errors are just reported and leave the socket as it is.
      if (ErrorEvent == eeDisconnect) {
        ServerNeuStarten(
            ClientSocket1ErrorActive, [this] { TrennenClick(); },
            [this, port] {
              Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung +
                                        QStringLiteral(" Server Verbindung wurde unerwartet getrennt (Port ") + port + u')');
              MaschinenLogfile(QStringLiteral("Fehler (151) Server Verbindung wurde unerwartet getrennt"),
                               QStringLiteral("(Port ") + port + u')', true);
            },
            [this] { VerbindungClick(); });
      } else {
        ServerFehlerMelden(text);
      }
    }
  } catch (...) {
  }
  // Reached after an exception too. If the flag stayed set, later errors would return at the top
  // unseen.
  ClientSocket1ErrorActive = false;
}
