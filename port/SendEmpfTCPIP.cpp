// The main window's TCP/IP and UDP transport: what the socket events show in
// the status lines and the machine log, the routing of what arrives, the
// status memo and the ping test. The sockets themselves, sending and the
// client's reconnect timer are the socket set's (port/TCPIPTransport.h).
#include "app/SendEmpf.h"

#include "common/EingabeHilfen.h"
#include "common/Mil_VAR.h"
#include "common/NetzHilfen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPSockets.h"
#include "port/TCPIPTransport.h"
#include "transfer/EmpfangsEngine.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <exception>
#include <stdexcept>

namespace {

const QString kWarteAufVerbindung = QStringLiteral("warte auf Verbindung...");

// A control of a neighbour's page (send and receive tabs, settings page) by its name.
template <typename T>
T* element(const QObject* fenster, const char* name) {
  // The search goes through the child tree of fenster and matches type and object name together.
  // It gives nullptr when either does not fit, so callers must check before use.
  return fenster->findChild<T*>(QLatin1String(name));
}

QString meldung(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// --- sockets and their life ---------------------------------------------------------------

void TSendEmpf1::ErzeugeSockets() {
  SocketSatzErzeugen(this);
  ErzeugeTCPIPSteuerelemente();
  ErzeugeTerminalRegister();
}

void TSendEmpf1::FreigebenSockets() { SocketSatzFreigeben(); }

// The controls are children of TabSheet2, so Qt deletes them with that page and the members are
// plain pointers that own nothing. The object names make them reachable through findChild, as
// element() does it. The coordinates here are just starting positions.
void TSendEmpf1::ErzeugeTCPIPSteuerelemente() {
  // The status memo and the ping test sit on the settings page's TCP/IP group;
  // the settings page places them.
  MemoTCPIPInfo = new QPlainTextEdit(TabSheet2);
  MemoTCPIPInfo->setObjectName(QStringLiteral("MemoTCPIPInfo"));
  MemoTCPIPInfo->setReadOnly(true);
  MemoTCPIPInfo->setUndoRedoEnabled(false);
  MemoTCPIPInfo->setFont(QFont(QStringLiteral("Courier New"), 9));
  MemoTCPIPInfo->setGeometry(365, 70, 320, 170);
  Button1 = new QPushButton(QStringLiteral("Aktualisieren"), TabSheet2);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->move(365, 246);
  // The button hands itself over as sender, but SetTCPIPInfo ignores its parameter, so a click
  // does the same as the calls with nullptr elsewhere.
  connect(Button1, &QPushButton::clicked, this, [this] { SetTCPIPInfo(Button1); });
  SpeedButtonPingTest = new QPushButton(QStringLiteral("Ping - Test"), TabSheet2);
  SpeedButtonPingTest->setObjectName(QStringLiteral("SpeedButtonPingTest"));
  SpeedButtonPingTest->move(365, 20);
  connect(SpeedButtonPingTest, &QPushButton::clicked, this, [this] { SpeedButtonPingTestClick(); });
  LabelPingTest = new QLabel(TabSheet2);
  LabelPingTest->setObjectName(QStringLiteral("LabelPingTest"));
  LabelPingTest->setGeometry(470, 24, 200, 20);
}

// The send text goes to two places, the send page's field and the terminal's label, while the
// receive text has one field. Each control is checked on its own, so a page that does not exist
// yet does not keep the others from being updated.
void TSendEmpf1::VerbindungsStatusTexte(const QString& senden, const QString& empfangen) {
  if (EditS2) SetzeStatusText(EditS2, senden);
  if (LabelTerminalSStatus) LabelTerminalSStatus->setText(senden);
  if (EditE2) SetzeStatusText(EditE2, empfangen);
}

// --- connecting and disconnecting ------------------------------------------------------------

void TSendEmpf1::VerbindeTCPIP() {
  if (!ClientSocket1 || !ServerSocket1) return;  // the window is closing
  // The handlers are set before ConnectTCPIP so that a call the driver makes during it already
  // finds them. They are assigned anew on every connect, which replaces the earlier ones. They
  // hold a bare this and must not be called after the window is gone.
  if (CpDrv) {
    CpDrv->OnTCPIPSendeString = [this](const QString& s) { return TCPIPSendeString(s); };
    CpDrv->OnTCPIPIfConnected = [this] { return IfConnected(); };
    CpDrv->OnTCPIPDatenEmpfangen = [this](const QString& s) { TCPIPDatenEmpfangen(s); };
    CpDrv->OnTCPIPVerbindungsEnde = [this](TCommPortDriver*) { TCPIPVerbindungsEnde(); };
    CpDrv->OnProtokollFehler = [this](TCommPortDriver*, const QString& t) { TCPIPProtokollFehler(t); };
    CpDrv->ConnectTCPIP();
  }
  VerbindungBeginnen();
  switch (AktTCPProdokollType) {
  case ptTCPClient:
    ClientSocket1->Host = RemoteHostIPName;
    ClientSocket1->Port = TCPIPPortZahl(RemoteHostPort);
    // The system's own connect time-out is minutes; a set time-out bounds each attempt.
    ClientSocket1->VerbindungsTimeoutMs = TCPClientTimeout > 0 ? TCPClientTimeout * 1000 : 0;
    Edit1->setText(QStringLiteral("Client wird verbunden... (") + ClientZiel() + u')');
    VerbindungsStatusTexte(kWarteAufVerbindung, kWarteAufVerbindung);
    // Tag 1 means the connection is wanted. ClientSocket1Disconnect and ClientSocket1Error read it
    // to tell a lost connection, which is to be reopened, from a deliberate close. It is set
    // before Open so that an event raised while opening already sees it.
    ClientSocket1->Tag = 1;
    ClientSocket1->Open();
    break;
  case ptTCPServer:
    ServerSocket1->Port = TCPIPPortZahl(LokalerHostPort);
    // The port is read back from the socket, so the line shows the number that TCPIPPortZahl made
    // of the setting, not the setting's own text.
    Edit1->setText(QStringLiteral("Server wird verbunden, warte auf Client... (Port ") +
                   QString::number(ServerSocket1->Port) + u')');
    VerbindungsStatusTexte(kWarteAufVerbindung, kWarteAufVerbindung);
    // The same mark as for the client: with Tag 1 a disconnect means waiting for the next client,
    // otherwise the server was closed on purpose.
    ServerSocket1->Tag = 1;
    ServerSocket1->Open();
    break;
  case ptUDP: {
    UDPPortZahl(RemoteHostPort);
    UDPPortZahl(LokalerHostPort);
    UDPOeffnen(RemoteHostIPName, TCPIPPortZahl(RemoteHostPort), TCPIPPortZahl(LokalerHostPort));
    Edit1->setText(QStringLiteral("UDP verbunden (") + IdUDPClient1->Host() + QStringLiteral(" auf Port ") +
                   QString::number(IdUDPClient1->Port) + u')');
    // UDP has no connection set-up to wait for, so the fields go straight to ready. The two TCP
    // cases show the waiting text here and become ready in ClientSocket1Connect.
    VerbindungsStatusTexte(QStringLiteral("bereit zum senden"), QStringLiteral("bereit zum empfangen"));
    break;
  }
  }
  SetTCPIPInfo(nullptr);
}

void TSendEmpf1::TrenneTCPIP() {
  if (!ClientSocket1 || !ServerSocket1) return;  // the window is closing
  // An exception while closing must not stop the rest: the status fields, the unlocking of the
  // window and the driver's DisconnectTCPIP below have to run in either case.
  try {
    switch (AktTCPProdokollType) {
    case ptTCPClient:
      Edit1->setText(QStringLiteral("Client getrennt (") + ClientZiel() + u')');
      ClientTrennen();
      break;
    case ptTCPServer:
      Edit1->setText(QStringLiteral("Server getrennt (Port ") + QString::number(ServerSocket1->Port) + u')');
      ServerTrennen();
      break;
    case ptUDP:
      // The text is built before UDPSchliessen because it takes host and port from the UDP client.
      // Without a client the short text has to do.
      if (IdUDPClient1)
        Edit1->setText(QStringLiteral("UDP getrennt (") + IdUDPClient1->Host() + QStringLiteral(" auf Port ") +
                       QString::number(IdUDPClient1->Port) + u')');
      else
        Edit1->setText(QStringLiteral("UDP getrennt"));
      UDPSchliessen();
      break;
    }
  } catch (...) {
  }
  VerbindungsStatusTexte(QStringLiteral("nicht bereit"), QStringLiteral("nicht bereit"));
  SetTCPIPInfo(nullptr);
  SetzeEnabled(true);
  if (CpDrv) CpDrv->DisconnectTCPIP();
}

// --- sending and the connection test -----------------------------------------------------------

int TSendEmpf1::TCPIPSendeString(const QString& Stri) { return TCPIPSendeBytes(cp1252::encode(Stri)); }

// Text from TCPIPSendeString arrives here already encoded as Windows-1252, so strings and raw
// bytes share one way out and the same emulated baud rate and delay. Without a port driver the
// baud rate passed on is 0. The result of SendeBytes is returned unchanged.
int TSendEmpf1::TCPIPSendeBytes(const QByteArray& Bytes) {
  return SendeBytes(AktTCPProdokollType, Bytes, TCPIPBaudrateEmulieren, CpDrv ? CpDrv->BaudRateValue() : 0,
                    SendeVerzoegerung);
}

bool TSendEmpf1::IfConnected() { return PortVerbunden(CpDrv, AktTCPProdokollType); }

QString TSendEmpf1::GetAktivePortName() { return PortName(CpDrv, AktTCPProdokollType); }

// Rebuilds the whole memo from the present state of the selected transport, so it can be called at
// any time and is called after state changes. If a query throws, zeilen is still empty and the
// memo is cleared instead of keeping old values.
void TSendEmpf1::SetTCPIPInfo(QObject*) {
  if (!ClientSocket1 || !ServerSocket1) return;
  QStringList zeilen;
  try {
    // Takes a snapshot of one socket. It counts as connected only if the socket says so and aktiv
    // is true: the client passes its Active() state, while a connection from the server's list
    // passes true.
    const auto stand = [](const TCustomWinSocket* c, bool aktiv) {
      TTCPVerbindungsStand s;
      s.verbunden = c->Connected() && aktiv;
      s.lokaleIP = c->LocalAddress();
      s.lokalerName = c->LocalHost();
      s.lokalerPort = c->LocalPort();
      s.remoteIP = c->RemoteAddress();
      s.remotePort = c->RemotePort();
      return s;
    };
    switch (AktTCPProdokollType) {
    case ptTCPClient: zeilen = TCPIPInfoClient(stand(ClientSocket1->Socket(), ClientSocket1->Active())); break;
    case ptTCPServer: {
      // The memo gives the number of connections but describes just the first. With three clients
      // n is 3 and the details are those of Connections(0); with none an empty state is passed,
      // since index 0 would not exist.
      const int n = ServerSocket1->ActiveConnections();
      zeilen = TCPIPInfoServer(ServerSocket1->Port, n, n > 0 ? stand(ServerSocket1->Connections(0), true) : TTCPVerbindungsStand{});
      break;
    }
    case ptUDP:
      // Client and server of the UDP pair are checked separately, as either may be missing; port 0
      // and an empty host then stand in for the values.
      zeilen = TCPIPInfoUDP(IdUDPClient1 != nullptr, IdUDPServer1 ? IdUDPServer1->LokalerPort() : 0,
                            IdUDPClient1 ? IdUDPClient1->Host() : QString(), IdUDPClient1 ? IdUDPClient1->Port : 0);
      break;
    }
  } catch (...) {
  }
  if (MemoTCPIPInfo) SetzeStatusTextBeimZeigen(MemoTCPIPInfo, zeilen.join(u'\n'));
}

// --- what arrives ---------------------------------------------------------------------------------

void TSendEmpf1::ClientSocket1Read(QObject*, TCustomWinSocket* Socket) { SocketDatenUebergeben(CpDrv, Socket); }

void TSendEmpf1::IdUDPServer1UDPRead(QObject*, const QByteArray& AData, const QString& PeerIP, int PeerPort) {
  // Without a UDP client the datagram is dropped here and does not reach the driver.
  if (!IdUDPClient1) return;
  // The answer goes to the port the station sent from.
  if (UDPAntwortZiel(PeerIP, PeerPort))
    Edit1->setText(QStringLiteral("UDP verbunden (") + PeerIP + QStringLiteral(" auf Port ") + QString::number(PeerPort) + u')');
  // The bytes go to the driver whether or not the answer target changed; the condition above
  // concerns the status line alone.
  if (CpDrv) CpDrv->TCPIPDatenEingang(AData);
}

void TSendEmpf1::TCPIPVerbindungsEnde() {
  // The fields return to ready only when EmpfangBeiVerbindungsEnde answers true; otherwise they
  // keep the text they have.
  if (EmpfangBeiVerbindungsEnde(*this))
    VerbindungsStatusTexte(QStringLiteral("bereit zum senden"), QStringLiteral("bereit zum empfangen"));
}

void TSendEmpf1::TCPIPProtokollFehler(const QString& Text) { ProtokollFehlerAusserhalbMelden(*this, Text); }

void TSendEmpf1::TCPIPDatenEmpfangen(const QString& Stri) {
  QString fehler;
  // A true result means the protocol took the text, so it must not go on to the terminal or the
  // receive engine as well. An empty fehler then ends the matter. Otherwise the window switches to
  // TabSheet1 first, so that the error appears with that page in front.
  if (ProtokollEingang(CpDrv, IfConnected(), Stri, fehler)) {
    if (fehler.isEmpty()) return;
    PageControl1->setCurrentWidget(TabSheet1);
    FehlerProdo(QStringLiteral("Fehler (102) Empfang"), fehler);
    // The note is appended, so what the field already showed stays readable.
    EditE3->setText(EditE3->text() + QStringLiteral(" Allgemeiner Fehler beim Empfang!"));
    return;
  }
  // Text that no protocol took goes to one place, chosen by the page now in front: the terminal
  // while its page is shown, otherwise the receive engine. Changing the page during a transmission
  // therefore changes where the following pieces go.
  if (PageControl1->currentWidget() == TabSheetTerminal) {
    TerminalDatenEmpfangen(Stri);
    return;
  }
  Empfang->TextEmpfangen(Stri);
}

// --- connection events ------------------------------------------------------------------------------

void TSendEmpf1::ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket) {
  VerbindungsStatusTexte(QStringLiteral("bereit zum senden"), QStringLiteral("bereit zum empfangen"));
  const QString gegenstelle = Socket->RemoteAddress() + QStringLiteral(" auf Port ") + QString::number(Socket->RemotePort());
  // Both sockets report here and Sender tells them apart. For the server, Socket is the connection
  // to the client that came in, so gegenstelle names that client.
  if (Sender == ClientSocket1) {
    Edit1->setText(QStringLiteral("Client verbunden (") + gegenstelle + u')');
    FreeTimerClientSocketOpen();
    SetzeKeepAlive(Socket->SocketHandle(), TCPClientConnectTest);
    // The last argument marks the kind of entry: the calls in this code pass true with the
    // numbered error texts and false with ordinary events.
    MaschinenLogfile(QStringLiteral("Client wurde verbunden (") + ClientZiel() + u')', QString(), false);
  } else {
    SetzeStatusText(Edit1, QStringLiteral("Server verbunden (") + gegenstelle + u')');
    SetzeKeepAlive(Socket->SocketHandle(), TCPClientConnectTest);
    MaschinenLogfile(QStringLiteral("Server wurde verbunden (") + gegenstelle + u')', QString(), false);
  }
  SetTCPIPInfo(nullptr);
}

void TSendEmpf1::ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket*) {
  if (Sender == ClientSocket1) {
    const QString ziel = ClientZiel();
    // Tag 1 means nobody asked for the close, so the client is to be connected again. With another
    // value the end was intended: it is shown and logged, and no timer starts.
    if (ClientSocket1->Tag == 1) {
      // A true answer ends the handler at once, with no new status text, no further timer start
      // and no log entry.
      if (ReconnectSchliesstSelbst()) return;
      Edit1->setText(QStringLiteral("Client wurde getrennt, wird neu verbunden... (") + ziel + u')');
      VerbindungsStatusTexte(kWarteAufVerbindung, kWarteAufVerbindung);
      ReconnectTimerStarten(TCPClientTimeout, TCPClientReconectDelay);
      MaschinenLogfile(QStringLiteral("Fehler (151) Client Verbindung wurde unerwartet getrennt"),
                       u'(' + ziel + QStringLiteral(")! Es wird versucht sich erneut zu verbinden!"), true);
    } else {
      Edit1->setText(QStringLiteral("Client getrennt (") + ziel + u')');
      MaschinenLogfile(QStringLiteral("Client Verbindung wurde von Hand getrennt (") + ziel + QStringLiteral(")!"), QString(), false);
    }
  } else {
    const QString port = QString::number(ServerSocket1->Port);
    // With Tag 1 only the client has gone and the server goes on waiting, so unlike the client
    // branch nothing is started again here.
    if (ServerSocket1->Tag == 1) {
      SetzeStatusText(Edit1, QStringLiteral("Server wurde getrennt, warte auf Client... (Port ") + port + u')');
      VerbindungsStatusTexte(kWarteAufVerbindung, kWarteAufVerbindung);
      MaschinenLogfile(QStringLiteral("Server Verbindung wurde vom Client getrennt (Port ") + port + u')', QString(), false);
    } else {
      Edit1->setText(QStringLiteral("Server getrennt (Port ") + port + u')');
      // A close that comes while ClientSocket1Error is at work was not made by the user, so the
      // entry about a close by hand is left out.
      if (!ClientSocket1ErrorActive)
        MaschinenLogfile(QStringLiteral("Server Verbindung wurde von Hand getrennt (Port ") + port + u')', QString(), false);
    }
  }
  SetTCPIPInfo(nullptr);
}

void TSendEmpf1::ClientSocket1Error(QObject* Sender, TCustomWinSocket*, TErrorEvent ErrorEvent, int& ErrorCode) {
  if (ClientSocket1ErrorActive) return;  // left to the socket's own handling
  // Handling an error can close and reopen sockets and so raise further errors. The flag makes the
  // guard above turn those nested calls away, with their ErrorCode untouched.
  ClientSocket1ErrorActive = true;
  const QString text = SocketFehlerText(ErrorEvent, ErrorCode);
  // ErrorCode is a reference, so the caller gets 0 back. The text has to be formed before this
  // line because it needs the original number.
  ErrorCode = 0;
  try {
    if (Sender == ClientSocket1) {
      if (ClientSocket1->Tag == 1) {
        // ClientFehlerBehandeln decides whether the error is reported. If it answers false, a
        // disconnect still refreshes the memo, and other events pass without a trace in the
        // window.
        if (ClientFehlerBehandeln(ErrorEvent, TCPClientTimeout, TCPClientReconectDelay))
          TCPClientFehlerMelden(text, ErrorEvent);
        else if (ErrorEvent == eeDisconnect)
          SetTCPIPInfo(nullptr);
      }
    } else if (ServerSocket1->Tag == 1) {
      const QString port = QString::number(ServerSocket1->Port);
      if (ErrorEvent == eeDisconnect) {
        // A lost server is restarted rather than reported as a plain error: the steps handed over
        // are disconnecting, logging and connecting again. The port is captured by value, so the
        // log text does not depend on this handler's local variable or on the socket's Port, which
        // VerbindeTCPIP assigns anew.
        ServerNeuStarten(
            ClientSocket1ErrorActive, [this] { TrenneTCPIP(); },
            [this, port] {
              MaschinenLogfile(QStringLiteral("Fehler (151) Server Verbindung wurde unerwartet getrennt"),
                               QStringLiteral("(Port ") + port + u')', true);
            },
            [this] { VerbindeTCPIP(); });
      } else {
        // The error is reported for every event that gets here, but the status line changes only
        // for eeConnect and eeAccept. After other errors it keeps showing the present connection.
        ServerFehlerMelden(text);
        if (ErrorEvent == eeConnect || ErrorEvent == eeAccept)
          Edit1->setText(QStringLiteral("Server Verbindung Fehler! ") + text + QStringLiteral(" (Port ") + port + u')');
        SetTCPIPInfo(nullptr);
      }
    }
  } catch (...) {
  }
  // This stands after the catch so that an exception cannot leave the flag set; the guard at the
  // top would then turn away all later errors.
  ClientSocket1ErrorActive = false;
}

void TSendEmpf1::TCPClientFehlerMelden(const QString& text, TErrorEvent ErrorEvent) {
  ClientFehlerMelden(text);
  // Unlike the server, the client also shows eeDisconnect here, because a lost server connection
  // takes the restart path and never reaches its error text.
  if (ErrorEvent == eeConnect || ErrorEvent == eeDisconnect || ErrorEvent == eeAccept)
    Edit1->setText(QStringLiteral("Client Verbindung Fehler! ") + text + QStringLiteral(" (") + ClientZiel() + u')');
  SetTCPIPInfo(nullptr);
}

// --- ping test ---------------------------------------------------------------------------------------

void TSendEmpf1::SpeedButtonPingTestClick() {
  LabelPingTest->setText(QStringLiteral("in Arbeit..."));
  // setText only schedules a redraw, which would normally wait until this handler returns.
  // repaint() draws the text now, before the ping is sent.
  LabelPingTest->repaint();
  const auto* edit = element<QLineEdit>(this, "EditRHost");
  // The host as typed is tested, even if it is not the one in RemoteHostIPName. That value is used
  // only when the field does not exist; an empty field passes an empty host.
  const QString host = edit ? edit->text() : RemoteHostIPName;
  try {
    LabelPingTest->setText(SendePing(host) ? QStringLiteral("erreichbar") : QStringLiteral("nicht erreichbar"));
  } catch (const std::exception& e) {
    AppException(SpeedButtonPingTest, meldung(e));
  }
}
