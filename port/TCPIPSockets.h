#pragma once
// The socket components the main window and the background channels carry a
// machine's byte stream with: a TCP client, a TCP server and the two halves of
// UDP, over Qt's sockets in the GUI thread. They keep the event model the
// window's handlers are written for: connect, disconnect (also when closed by
// hand while connected), read and error with an error kind and a code that the
// handler may clear.
//
// Safe forms: the server serves one client at a time and refuses every further
// connection; the UDP server takes datagrams only from the allowed senders.
// Both report what they turned away through OnAbgewiesen.
//
// The components never process events themselves, and a connection is freed
// with deleteLater() only after its handlers have returned. Their owners'
// handlers must keep to the same: record what happened and return.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

enum TErrorEvent : int { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

// "Allgemeiner Fehler", "Fehler beim Senden", ...
QString ErrorEventText(TErrorEvent e);

// One TCP connection: the client's own, or the one a server accepted.
class TCustomWinSocket : public QObject {
  Q_OBJECT
public:
  explicit TCustomWinSocket(QTcpSocket* socket, QObject* parent = nullptr);
  ~TCustomWinSocket() override;

  bool Connected() const;
  QString RemoteAddress() const;
  int RemotePort() const;
  QString LocalAddress() const;
  QString LocalHost() const;
  int LocalPort() const;
  qintptr SocketHandle() const;  // -1 when not connected

  // Hands the bytes to the connection. Returns how many it took: all of them,
  // 0 while the connection still holds kSendeStau bytes not yet on the wire
  // (the caller offers them again later), -1 when it is not connected.
  qint64 SendBuf(const QByteArray& bytes);
  // What has arrived and was not read yet, at most Max bytes (all for -1).
  QByteArray ReceiveBuf(qint64 Max = -1);
  qint64 BytesAvailable() const;
  // Closes at once; unsent bytes are dropped.
  void Close();
  // Closes after the bytes still queued have gone out.
  void Disconnect();
  qint64 BytesToWrite() const;
  // Small answers go out at once (TCP_NODELAY), from the moment of connection.
  void OhneVerzoegerung();

  QTcpSocket* socket() const { return m_socket; }

  // Bytes a connection queues beyond what the kernel has taken before it
  // refuses more, so that a machine that stops reading slows the sender down.
  static constexpr qint64 kSendeStau = 64 * 1024;
  // Bytes the connection reads ahead of its owner; beyond them TCP holds the peer back.
  static constexpr qint64 kLeseVorrat = 1 << 20;

private:
  QTcpSocket* m_socket;
};

using TSocketNotifyEvent = std::function<void(QObject* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent =
    std::function<void(QObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode)>;
// A refused connection or dropped datagram: who it came from.
using TAbgewiesenEvent = std::function<void(QObject* Sender, const QString& Adresse, int Port)>;

// Maps a Qt socket error to the event kind and the system's error number.
// RemoteHostClosedError is no error here: it is the normal end of a connection.
bool SocketFehlerZuordnen(int qtFehler, bool warVerbunden, TErrorEvent& ereignis, int& code);

class TClientSocket : public QObject {
  Q_OBJECT
public:
  explicit TClientSocket(QObject* parent = nullptr);
  ~TClientSocket() override;

  QString Host;
  int Port = 0;
  int Tag = 0;  // the owner's: 1 while a connection is wanted
  // Longest connection attempt in ms before it fails with eeConnect; 0: the system's.
  int VerbindungsTimeoutMs = 0;

  bool Active() const;
  // Starts a connection attempt; its outcome arrives as OnConnect or OnError.
  void Open();
  // Closes at once; raises OnDisconnect when it was connected.
  void Close();
  // Closes after the queued bytes went out; raises OnDisconnect.
  void Disconnect();
  TCustomWinSocket* Socket() const { return m_verbindung; }

  TSocketNotifyEvent OnConnect;
  TSocketNotifyEvent OnDisconnect;
  TSocketNotifyEvent OnRead;
  TSocketErrorEvent OnError;

private:
  void verbunden();
  void getrennt();
  void fehler(int qtFehler);
  void neueVerbindung();

  TCustomWinSocket* m_verbindung = nullptr;
  QTimer* m_zeitlimit = nullptr;
  bool m_warVerbunden = false;
  bool m_aktiv = false;
};

class TServerSocket : public QObject {
  Q_OBJECT
public:
  explicit TServerSocket(QObject* parent = nullptr);
  ~TServerSocket() override;

  int Port = 0;
  int Tag = 0;

  bool Active() const;
  // Listens on every IPv4 address; throws std::runtime_error when the port cannot be taken.
  void Open();
  // Closes the client's connection after its queued bytes (raising
  // OnClientDisconnect) and stops listening.
  void Close();
  int ActiveConnections() const;
  TCustomWinSocket* Connections(int i) const;
  // The port it listens on (the one the system chose when Port is 0); 0 when not listening.
  int LauschPort() const;

  TSocketNotifyEvent OnClientConnect;
  TSocketNotifyEvent OnClientDisconnect;
  TSocketNotifyEvent OnClientRead;
  TSocketErrorEvent OnClientError;
  TAbgewiesenEvent OnAbgewiesen;

private:
  void neueVerbindungen();
  void clientGetrennt(TCustomWinSocket* c);
  // Whether the client is still there: a close the kernel already holds, not
  // yet seen by the event loop, is taken now (after the bytes before it).
  bool clientNochDa();

  QTcpServer* m_server;
  QPointer<TCustomWinSocket> m_client;
  bool m_pruefeClient = false;  // clientNochDa looks at the client
};

// Sends datagrams to Host:Port. Host may be a name; it is looked up when the
// client becomes active and again whenever it changes.
class TUDPClient : public QObject {
  Q_OBJECT
public:
  explicit TUDPClient(QObject* parent = nullptr);
  ~TUDPClient() override;

  QString Host() const { return m_host; }
  void SetHost(const QString& host);
  int Port = 0;
  bool BroadcastEnabled = false;
  bool Active() const { return m_aktiv; }
  void SetActive(bool an);
  // The addresses Host stands for (empty when it cannot be resolved).
  QList<QHostAddress> Adressen() const { return m_adressen; }
  // One datagram; the count of bytes sent, -1 when it could not go out.
  qint64 Send(const QByteArray& bytes);

private:
  QUdpSocket* m_socket;
  QString m_host;
  QList<QHostAddress> m_adressen;
  bool m_aktiv = false;
};

using TUDPReadEvent = std::function<void(QObject* Sender, const QByteArray& Daten, const QString& Adresse, int Port)>;

class TUDPServer : public QObject {
  Q_OBJECT
public:
  explicit TUDPServer(QObject* parent = nullptr);
  ~TUDPServer() override;

  int DefaultPort = 0;
  bool BroadcastEnabled = false;
  bool Active() const;
  // Binds every IPv4 address on DefaultPort; throws std::runtime_error when it cannot.
  void SetActive(bool an);
  int LokalerPort() const;
  // Only datagrams from these addresses reach OnUDPRead; others go to OnAbgewiesen.
  QList<QHostAddress> ErlaubteAbsender;

  TUDPReadEvent OnUDPRead;
  TAbgewiesenEvent OnAbgewiesen;
  // Whether the owner takes another datagram now (unset: always). After a
  // no the server reads nothing more until the owner calls Weiterlesen: what
  // comes meanwhile waits in the system's receive buffer, which drops what
  // does not fit, as UDP does.
  std::function<bool(TUDPServer* Sender)> OnPlatz;
  void Weiterlesen();
  // Datagrams the system dropped since the last report (its receive buffer was
  // full); looked at every kVerlustPruefenMs and when the server closes.
  std::function<void(QObject* Sender, qint64 Anzahl)> OnVerloren;

  // The receive buffer the system granted, in bytes (it counts its own overhead in).
  int EmpfangsPuffer() const { return m_puffer; }
  // Looks now whether the system dropped datagrams.
  void PruefeVerlust();

  static constexpr int kEmpfangsPuffer = 8 * 1024 * 1024;
  static constexpr int kVerlustPruefenMs = 500;
  // Datagrams read per turn of the event loop; a flood's rest follows in the
  // next turn, so that the window's own events run in between.
  static constexpr int kDatagrammeJeRunde = 64;
  // The largest payload of a UDP datagram over IPv4 is 65,507 bytes.
  static constexpr int kDatagrammMax = 64 * 1024;

private:
  void lesen();
  QUdpSocket* m_socket;
  QByteArray m_datagramm;  // room for one datagram, reused
  QTimer* m_verlustUhr;
  int m_puffer = 0;
  qint64 m_verlustBasis = -1;
};

// Whether a sender is one of the allowed addresses (IPv4 and IPv4-mapped IPv6 compare equal).
bool AbsenderErlaubt(const QHostAddress& absender, const QList<QHostAddress>& erlaubt);
