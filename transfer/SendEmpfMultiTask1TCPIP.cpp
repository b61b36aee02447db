// A channel's port: connecting and disconnecting, and its TCP/IP and UDP
// transport over the same socket components as the main window. What the
// window shows in its status lines goes to the multitask label here.
#include "transfer/SendEmpfMultiTask1.h"

#include "common/Mil_VAR.h"
#include "common/NetzHilfen.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPTransport.h"
#include "transfer/EmpfangsEngine.h"

#include <QTimer>
#include <exception>

namespace {

// The TCP kinds of AktTCPProdokollType.
constexpr int kTCPClient = 0;
constexpr int kTCPServer = 1;
constexpr int kUDP = 2;

// Reconnect interval while a connection time-out is set.
constexpr int kReconnectSchnellMs = 500;
// The pause before an error of the connection is reported.
constexpr qint64 kFehlerWarteMs = 1000;

const QString kMultitask = QStringLiteral("Multitask: ");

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

void TSendEmpfMultiTask1::ErzeugeSockets() {
  ClientSocket1 = new TClientSocket(this);
  ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
  ClientSocket1->OnConnect = [this](QObject* s, TCustomWinSocket* c) { ClientSocket1Connect(s, c); };
  ClientSocket1->OnDisconnect = [this](QObject* s, TCustomWinSocket* c) { ClientSocket1Disconnect(s, c); };
  ClientSocket1->OnRead = [this](QObject* s, TCustomWinSocket* c) { ClientSocket1Read(s, c); };
  ClientSocket1->OnError = [this](QObject* s, TCustomWinSocket* c, TErrorEvent e, int& code) {
    ClientSocket1Error(s, c, e, code);
  };
  ServerSocket1 = new TServerSocket(this);
  ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
  ServerSocket1->OnClientConnect = ClientSocket1->OnConnect;
  ServerSocket1->OnClientDisconnect = ClientSocket1->OnDisconnect;
  ServerSocket1->OnClientRead = ClientSocket1->OnRead;
  ServerSocket1->OnClientError = ClientSocket1->OnError;
  ServerSocket1->OnAbgewiesen = [this](QObject*, const QString& adresse, int port) {
    Abgewiesen(QStringLiteral("Fehler (151) Server Verbindung"),
               QStringLiteral("Verbindung von ") + adresse + QStringLiteral(" auf Port ") + QString::number(port) +
                   QStringLiteral(" abgewiesen! Der Server bedient nur einen Client."),
               adresse);
  };
}

void TSendEmpfMultiTask1::FreigebenSockets() {
  // Closing raises no more events into a channel that is going away.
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
  delete IdUDPClient1;
  delete IdUDPServer1;
  delete ClientSocket1;
  delete ServerSocket1;
  IdUDPClient1 = nullptr;
  IdUDPServer1 = nullptr;
  ClientSocket1 = nullptr;
  ServerSocket1 = nullptr;
}

// The reader's part for the sockets: host and port of the client, port of the server.
void TSendEmpfMultiTask1::SocketEinstellungen() {
  if (ClientSocket1 && Einst.F.AktTCPProdokollType == kTCPClient) {
    ClientSocket1->Host = Einst.F.RemoteHostIPName;
    ClientSocket1->Port = TCPIPPortZahl(Einst.F.RemoteHostPort);
  }
  if (ServerSocket1 && Einst.F.AktTCPProdokollType == kTCPServer)
    ServerSocket1->Port = TCPIPPortZahl(Einst.F.LokalerHostPort);
}

void TSendEmpfMultiTask1::Abgewiesen(const QString& Heading, const QString& Text, const QString& Adresse) {
  if (m_abgewieseneAbsender.contains(Adresse)) return;
  m_abgewieseneAbsender.insert(Adresse);
  FehlerProdo(Heading, Text);
}

// --- connecting and disconnecting ------------------------------------------------------------

bool TSendEmpfMultiTask1::VerbindungClick() {
  if (!m_eingerichtet) return false;
  bool ok = true;
  if (CpDrv->SchnittstType() == stCOMRS232) {
    try {
      // A channel opens its port directly: it never searches for another one.
      if (!CpDrv->Connected()) ok = CpDrv->Connect();
    } catch (...) {
      ok = false;
    }
    if (!ok)
      FehlerProdo(QStringLiteral("Fehler (151) Verbindung aufbauen"),
                  QStringLiteral("Keine Verbindung mit dem COM-Port \"") + CpDrv->PortName() +
                      QStringLiteral("\"! Einstellungen pr\u00fcfen!"));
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
  Empfang->VerbindungZuruecksetzen(true);
  EmpfDatenAktiv = false;
  DatenSendenAktiv = false;
  if (ok) OrdnerUeberwTimerCreate();
  return ok;
}

void TSendEmpfMultiTask1::VerbindeTCPIP() {
  CpDrv->ConnectTCPIP();
  TCPClientTimeoutStartTime = uhr().tickMs();
  m_abgewieseneAbsender.clear();
  const MaschinenFelder& f = Einst.F;
  switch (f.AktTCPProdokollType) {
  case kTCPClient:
    ClientSocket1->Host = f.RemoteHostIPName;
    ClientSocket1->Port = TCPIPPortZahl(f.RemoteHostPort);
    // The system's own connect time-out is minutes; a set time-out bounds each attempt.
    ClientSocket1->VerbindungsTimeoutMs = f.TCPClientTimeout > 0 ? f.TCPClientTimeout * 1000 : 0;
    ClientSocket1->Tag = 1;
    ClientSocket1->Open();
    break;
  case kTCPServer:
    ServerSocket1->Port = TCPIPPortZahl(f.LokalerHostPort);
    ServerSocket1->Tag = 1;
    ServerSocket1->Open();
    break;
  case kUDP: {
    delete IdUDPClient1;
    delete IdUDPServer1;
    IdUDPClient1 = nullptr;
    IdUDPServer1 = nullptr;
    const int remotePort = UDPPortZahl(f.RemoteHostPort);
    const int lokalerPort = UDPPortZahl(f.LokalerHostPort);
    IdUDPClient1 = new TUDPClient(this);
    IdUDPClient1->SetHost(f.RemoteHostIPName);
    IdUDPClient1->Port = remotePort;
    IdUDPClient1->BroadcastEnabled = true;
    IdUDPClient1->SetActive(true);
    IdUDPServer1 = new TUDPServer(this);
    IdUDPServer1->DefaultPort = lokalerPort;
    IdUDPServer1->BroadcastEnabled = true;
    // Only the configured station is heard, and so only it can be answered.
    IdUDPServer1->ErlaubteAbsender = IdUDPClient1->Adressen();
    IdUDPServer1->OnUDPRead = [this](QObject* s, const QByteArray& d, const QString& ip, int port) {
      IdUDPServer1UDPRead(s, d, ip, port);
    };
    IdUDPServer1->OnAbgewiesen = [this](QObject*, const QString& adresse, int port) {
      Abgewiesen(QStringLiteral("Fehler (151) UDP Empfang"),
                 QStringLiteral("Daten von ") + adresse + QStringLiteral(" auf Port ") + QString::number(port) +
                     QStringLiteral(" verworfen! Angenommen werden nur Daten von ") + Einst.F.RemoteHostIPName + u'.',
                 adresse);
    };
    try {
      IdUDPServer1->SetActive(true);
    } catch (...) {
      // A port that cannot be taken leaves no half connection behind.
      delete IdUDPClient1;
      delete IdUDPServer1;
      IdUDPClient1 = nullptr;
      IdUDPServer1 = nullptr;
      throw;
    }
    break;
  }
  }
}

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

void TSendEmpfMultiTask1::TrenneTCPIP() {
  switch (Einst.F.AktTCPProdokollType) {
  case kTCPClient:
    try {
      if (!ClientSocket1) break;
      ClientSocket1->Tag = 0;
      FreeTimerClientSocketOpen();
      // Bytes still queued go out first, as a closed socket of the system sends them.
      ClientSocket1->Disconnect();
    } catch (...) {
    }
    break;
  case kTCPServer:
    try {
      if (!ServerSocket1) break;
      ServerSocket1->Tag = 0;
      ServerSocket1->Close();
    } catch (...) {
    }
    break;
  case kUDP:
    try {
      delete IdUDPClient1;
      delete IdUDPServer1;
    } catch (...) {
    }
    IdUDPClient1 = nullptr;
    IdUDPServer1 = nullptr;
    break;
  }
}

bool TSendEmpfMultiTask1::IstTCPIP() const { return CpDrv && CpDrv->SchnittstType() == stTCPIP; }

bool TSendEmpfMultiTask1::IfConnected() const {
  try {
    if (!CpDrv) return false;
    if (CpDrv->SchnittstType() == stCOMRS232) return CpDrv->Connected();
    if (CpDrv->SchnittstType() != stTCPIP) return false;
    switch (Einst.F.AktTCPProdokollType) {
    case kTCPClient: return ClientSocket1 && ClientSocket1->Socket()->Connected();
    case kTCPServer:
      return ServerSocket1 && ServerSocket1->ActiveConnections() > 0 && ServerSocket1->Connections(0)->Connected();
    case kUDP: return IdUDPClient1 != nullptr;
    }
  } catch (...) {
  }
  return false;
}

QString TSendEmpfMultiTask1::GetAktivePortName() const {
  if (!CpDrv || !ClientSocket1 || !ServerSocket1) return QStringLiteral("?");
  if (CpDrv->SchnittstType() == stCOMRS232) return CpDrv->PortName();
  if (CpDrv->SchnittstType() != stTCPIP) return QStringLiteral("?");
  switch (Einst.F.AktTCPProdokollType) {
  case kTCPClient:
    return QStringLiteral("Client ") + ClientSocket1->Host + QStringLiteral(" auf Port ") + QString::number(ClientSocket1->Port);
  case kTCPServer: return QStringLiteral("Server auf Port ") + QString::number(ServerSocket1->Port);
  case kUDP:
    if (!IdUDPClient1) return QStringLiteral("UDP");
    return QStringLiteral("UDP ") + IdUDPClient1->Host() + QStringLiteral(" auf Port ") + QString::number(IdUDPClient1->Port);
  }
  return QStringLiteral("?");
}

// --- sending ------------------------------------------------------------------------------------

int TSendEmpfMultiTask1::TCPIPSendeString(const QString& Stri) {
  if (Stri.isEmpty()) return 0;
  qint64 n = 0;
  try {
    switch (Einst.F.AktTCPProdokollType) {
    case kTCPClient:
      if (ClientSocket1) n = ClientSocket1->Socket()->SendBuf(cp1252::encode(Stri));
      break;
    case kTCPServer:
      if (ServerSocket1 && ServerSocket1->ActiveConnections() > 0)
        n = ServerSocket1->Connections(0)->SendBuf(cp1252::encode(Stri));
      break;
    case kUDP:
      // A datagram that could not go out counts as nothing sent.
      if (IdUDPClient1 && IdUDPClient1->Send(cp1252::encode(Stri)) >= 0) n = Stri.size();
      break;
    }
  } catch (...) {
    n = 0;
  }
  if (n < 0) n = 0;
  if (Einst.F.TCPIPBaudrateEmulieren && n > 0) {
    const qint64 ms = TCPIPBaudEmulationMs(n, CpDrv ? CpDrv->BaudRateValue() : 0, Einst.U.SendeVerzoegerung);
    if (ms > 0) uhr().schlafe(int(ms));
  }
  return int(n);
}

// --- what arrives ---------------------------------------------------------------------------------

void TSendEmpfMultiTask1::ClientSocket1Read(QObject*, TCustomWinSocket* Socket) {
  SocketLesen(Socket, [this](const QByteArray& daten) { TCPIPDatenEmpfangen(cp1252::decode(daten)); });
}

void TSendEmpfMultiTask1::IdUDPServer1UDPRead(QObject*, const QByteArray& AData, const QString& PeerIP, int PeerPort) {
  if (!IdUDPClient1) return;
  // The server lets only the configured station's addresses through, so the
  // answer follows that station to the port it sent from and nowhere else.
  if (PeerIP != IdUDPClient1->Host() || PeerPort != IdUDPClient1->Port) {
    IdUDPClient1->SetHost(PeerIP);
    IdUDPClient1->Port = PeerPort;
  }
  const QString text = cp1252::decode(AData);
  if (!text.isEmpty()) TCPIPDatenEmpfangen(text);
}

void TSendEmpfMultiTask1::TCPIPDatenEmpfangen(const QString& Stri) {
  if (!Empfang || !CpDrv) return;
  if (CpDrv->ProtokollMode() != pkmNone) {
    try {
      // The protocol engine reads the buffer from its poll timer as from a serial port.
      if (IfConnected())
        CpDrv->TCPIPReadFileInBufferString += Stri;
      else
        CpDrv->TCPIPReadFileInBufferString.clear();
    } catch (...) {
      FehlerProdo(QStringLiteral("Fehler (102) Empfang"), QStringLiteral("Allgemeiner Fehler beim Empfang!"));
      EditE3Text += QStringLiteral(" Allgemeiner Fehler beim Empfang!");
    }
    return;
  }
  Empfang->TextEmpfangen(Stri);
  StatusUebernehmen();
}

// --- connection events ------------------------------------------------------------------------------

void TSendEmpfMultiTask1::ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket) {
  QString text;
  if (Sender == ClientSocket1) {
    FreeTimerClientSocketOpen();
    SetzeKeepAlive(Socket->SocketHandle(), Einst.F.TCPClientConnectTest);
    text = QStringLiteral("Client wurde verbunden (") + ClientSocket1->Host + QStringLiteral(" auf Port ") +
           QString::number(ClientSocket1->Port) + u')';
  } else {
    SetzeKeepAlive(Socket->SocketHandle(), Einst.F.TCPClientConnectTest);
    text = QStringLiteral("Server wurde verbunden (") + Socket->RemoteAddress() + QStringLiteral(" auf Port ") +
           QString::number(Socket->RemotePort()) + u')';
  }
  MaschinenLogfile(text, QString(), false);
  Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung + u' ' + text);
}

void TSendEmpfMultiTask1::ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket*) {
  if (Sender == ClientSocket1) {
    const QString ziel = ClientSocket1->Host + QStringLiteral(" auf Port ") + QString::number(ClientSocket1->Port);
    if (ClientSocket1->Tag == 1) {
      if (TimerClientSocketOpen && TimerClientSocketOpenTag == -99) return;  // the timer closes the socket itself
      CreateTimerClientSocketOpen();
      TimerClientSocketOpen->setInterval(Einst.F.TCPClientTimeout != 0 ? kReconnectSchnellMs
                                                                       : Einst.F.TCPClientReconectDelay * 1000);
      if (TimerClientSocketOpen->interval() > 0) TimerClientSocketOpen->start();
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

void TSendEmpfMultiTask1::ClientSocket1Error(QObject* Sender, TCustomWinSocket*, TErrorEvent ErrorEvent, int& ErrorCode) {
  if (ClientSocket1ErrorActive) return;  // one report per error
  ClientSocket1ErrorActive = true;
  const QString text = ErrorEventText(ErrorEvent) + QStringLiteral(" (Nr. ") + QString::number(ErrorCode) + QStringLiteral(") ");
  ErrorCode = 0;
  try {
    const MaschinenFelder& f = Einst.F;
    const bool zeitUm =
        f.TCPClientTimeout != 0 && uhr().tickMs() - TCPClientTimeoutStartTime >= qint64(f.TCPClientTimeout) * 1000;
    if (Sender == ClientSocket1 && f.AktTCPProdokollType == kTCPClient) {
      if (ClientSocket1->Tag == 1) {
        bool melden = ErrorEvent != eeConnect && ErrorEvent != eeDisconnect;
        if (ErrorEvent == eeConnect) {
          if (zeitUm) {
            melden = true;
          } else {
            CreateTimerClientSocketOpen();
            TimerClientSocketOpen->setInterval(f.TCPClientTimeout != 0 ? kReconnectSchnellMs : f.TCPClientReconectDelay * 1000);
            if (TimerClientSocketOpen->interval() > 0) TimerClientSocketOpen->start();
          }
        } else if (ErrorEvent == eeDisconnect) {
          FreeTimerClientSocketOpen();
          try {
            ClientSocket1->Close();
          } catch (...) {
          }
          melden = zeitUm;
        }
        if (melden) {
          WarteMitNachrichten(kFehlerWarteMs);
          FehlerProdo(QStringLiteral("Fehler (151) Client Verbindung"),
                      text + QStringLiteral(" (") + ClientSocket1->Host + QStringLiteral(" auf Port ") +
                          QString::number(ClientSocket1->Port) + QStringLiteral(")! Einstellungen/Client pr\u00fcfen!"));
        }
      }
    } else if (Sender == ServerSocket1 && f.AktTCPProdokollType == kTCPServer && ServerSocket1->Tag == 1) {
      const QString port = QString::number(ServerSocket1->Port);
      if (ErrorEvent == eeDisconnect) {
        // The server starts over and waits for its client again.
        TrennenClick();
        WarteMitNachrichten(kFehlerWarteMs);
        Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung +
                                  QStringLiteral(" Server Verbindung wurde unerwartet getrennt (Port ") + port + u')');
        MaschinenLogfile(QStringLiteral("Fehler (151) Server Verbindung wurde unerwartet getrennt"),
                         QStringLiteral("(Port ") + port + u')', true);
        VerbindungClick();
      } else {
        WarteMitNachrichten(kFehlerWarteMs);
        FehlerProdo(QStringLiteral("Fehler (151) Server Verbindung"),
                    text + QStringLiteral(" (Port ") + port + QStringLiteral(")! Einstellungen/Client pr\u00fcfen!"));
      }
    }
  } catch (...) {
  }
  ClientSocket1ErrorActive = false;
}

// --- the client's reconnect timer --------------------------------------------------------------------

void TSendEmpfMultiTask1::CreateTimerClientSocketOpen() {
  if (TimerClientSocketOpen) return;
  TimerClientSocketOpen = new QTimer(this);
  TimerClientSocketOpen->setObjectName(QStringLiteral("TimerClientSocketOpen"));
  TimerClientSocketOpen->setSingleShot(true);
  connect(TimerClientSocketOpen, &QTimer::timeout, this, [this] { TimerClientSocketOpenTimer(); });
  TimerClientSocketOpenTag = 0;
}

void TSendEmpfMultiTask1::FreeTimerClientSocketOpen() {
  if (!TimerClientSocketOpen) return;
  TimerClientSocketOpen->stop();
  // It may be freed from inside its own tick.
  TimerClientSocketOpen->deleteLater();
  TimerClientSocketOpen = nullptr;
  TimerClientSocketOpenTag = 0;
}

void TSendEmpfMultiTask1::TimerClientSocketOpenTimer() {
  if (!TimerClientSocketOpen || !ClientSocket1) return;
  TimerClientSocketOpen->stop();
  TCPClientTimeoutStartTime = uhr().tickMs();  // each attempt has its own time-out
  TimerClientSocketOpenTag = -99;
  try {
    ClientSocket1->Close();
  } catch (...) {
  }
  TimerClientSocketOpenTag = 0;
  if (TimerClientSocketOpen) TimerClientSocketOpen->stop();
  if (ClientSocket1->Tag != 0) ClientSocket1->Open();
}
