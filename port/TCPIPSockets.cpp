#include "port/TCPIPSockets.h"

#include <QHostInfo>
#include <QScopedValueRollback>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QtDebug>

#include <QFile>

#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// IPv4 addresses as dotted text also when the socket reports them IPv4-mapped.
QString adressText(const QHostAddress& a) {
  bool v4 = false;
  const quint32 ip = a.toIPv4Address(&v4);
  return v4 ? QHostAddress(ip).toString() : a.toString();
}

// Reads that a new connection may cost to find its predecessor closed.
constexpr int kNachlesenMax = 1024;

// A handler that leaves a code means the error is not handled; the component
// can only say so, since an exception must not cross the event loop.
void unbehandelt(const char* wer, TErrorEvent e, int code) {
  if (code != 0) qWarning("%s: Socket-Fehler nicht behandelt: %s (Nr. %d)", wer, qPrintable(ErrorEventText(e)), code);
}

// What the kernel counts as dropped for the UDP socket fd (its inode in
// /proc/net/udp, last column); -1 when it cannot tell.
qint64 kernelVerworfen(qintptr fd) {
  struct stat st {};
  if (fd < 0 || fstat(int(fd), &st) != 0) return -1;
  QFile f(QStringLiteral("/proc/net/udp"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray inode = QByteArray::number(quint64(st.st_ino));
  for (const QByteArray& zeile : f.readAll().split('\n')) {
    const QList<QByteArray> felder = zeile.simplified().split(' ');
    if (felder.size() >= 13 && felder[9] == inode) return felder.last().toLongLong();
  }
  return -1;
}

} // namespace

QString ErrorEventText(TErrorEvent e) {
  switch (e) {
  case eeGeneral: return QStringLiteral("Allgemeiner Fehler");
  case eeSend: return QStringLiteral("Fehler beim Senden");
  case eeReceive: return QStringLiteral("Fehler beim Empfangen");
  case eeConnect: return QStringLiteral("Fehler beim Verbinden");
  case eeDisconnect: return QStringLiteral("Fehler Verbindung wurde unerwartet getrennt");
  case eeAccept: return QStringLiteral("Fehler Zugriff verweigert");
  case eeLookup: return QStringLiteral("Fehler beim suchen nach Server");
  }
  return QString();
}

bool SocketFehlerZuordnen(int qtFehler, bool warVerbunden, TErrorEvent& ereignis, int& code) {
  switch (QAbstractSocket::SocketError(qtFehler)) {
  case QAbstractSocket::RemoteHostClosedError: return false;
  case QAbstractSocket::ConnectionRefusedError: ereignis = eeConnect; code = ECONNREFUSED; return true;
  case QAbstractSocket::HostNotFoundError: ereignis = eeLookup; code = EHOSTUNREACH; return true;
  case QAbstractSocket::SocketTimeoutError: ereignis = eeConnect; code = ETIMEDOUT; return true;
  case QAbstractSocket::SocketAccessError: ereignis = eeAccept; code = EACCES; return true;
  case QAbstractSocket::AddressInUseError: ereignis = eeConnect; code = EADDRINUSE; return true;
  case QAbstractSocket::NetworkError:
    ereignis = warVerbunden ? eeDisconnect : eeConnect;
    code = warVerbunden ? ECONNRESET : ENETUNREACH;
    return true;
  default: ereignis = warVerbunden ? eeGeneral : eeConnect; code = EIO; return true;
  }
}

bool AbsenderErlaubt(const QHostAddress& absender, const QList<QHostAddress>& erlaubt) {
  for (const QHostAddress& a : erlaubt)
    if (a.isEqual(absender, QHostAddress::ConvertV4MappedToIPv4)) return true;
  return false;
}

// --- one connection -------------------------------------------------------------------

TCustomWinSocket::TCustomWinSocket(QTcpSocket* socket, QObject* parent) : QObject(parent), m_socket(socket) {
  m_socket->setParent(this);
  m_socket->setReadBufferSize(kLeseVorrat);
  OhneVerzoegerung();
}

void TCustomWinSocket::OhneVerzoegerung() {
  // The protocols answer telegram by telegram: a short answer must not wait
  // for the acknowledgement of the last one (Nagle), which a peer delays.
  if (m_socket->state() == QAbstractSocket::ConnectedState) m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

TCustomWinSocket::~TCustomWinSocket() {
  // Deleting a connected socket would raise its signals into a half-destroyed owner.
  m_socket->disconnect();
  m_socket->abort();
}

bool TCustomWinSocket::Connected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }
QString TCustomWinSocket::RemoteAddress() const { return adressText(m_socket->peerAddress()); }
int TCustomWinSocket::RemotePort() const { return m_socket->peerPort(); }
QString TCustomWinSocket::LocalAddress() const { return adressText(m_socket->localAddress()); }
QString TCustomWinSocket::LocalHost() const { return QHostInfo::localHostName(); }
int TCustomWinSocket::LocalPort() const { return m_socket->localPort(); }
qintptr TCustomWinSocket::SocketHandle() const { return Connected() ? m_socket->socketDescriptor() : -1; }
qint64 TCustomWinSocket::BytesToWrite() const { return m_socket->bytesToWrite(); }

qint64 TCustomWinSocket::SendBuf(const QByteArray& bytes) {
  if (!Connected()) return -1;
  if (m_socket->bytesToWrite() >= kSendeStau) {
    m_socket->flush();
    if (m_socket->bytesToWrite() >= kSendeStau) return 0;
  }
  const qint64 n = m_socket->write(bytes);
  // Give the kernel what it takes now; the rest follows from the event loop.
  m_socket->flush();
  return n;
}

QByteArray TCustomWinSocket::ReceiveBuf(qint64 Max) {
  if (!m_socket->isReadable()) return {};
  return Max < 0 ? m_socket->readAll() : m_socket->read(Max);
}
qint64 TCustomWinSocket::BytesAvailable() const { return m_socket->isReadable() ? m_socket->bytesAvailable() : 0; }
void TCustomWinSocket::Close() { m_socket->abort(); }

void TCustomWinSocket::Disconnect() {
  if (m_socket->state() == QAbstractSocket::UnconnectedState) return;
  m_socket->disconnectFromHost();
}

// --- client ---------------------------------------------------------------------------

TClientSocket::TClientSocket(QObject* parent) : QObject(parent) {
  m_zeitlimit = new QTimer(this);
  m_zeitlimit->setSingleShot(true);
  connect(m_zeitlimit, &QTimer::timeout, this, [this] {
    if (!m_verbindung || m_verbindung->socket()->state() == QAbstractSocket::ConnectedState) return;
    m_verbindung->socket()->abort();
    fehler(QAbstractSocket::SocketTimeoutError);
  });
  neueVerbindung();
}

TClientSocket::~TClientSocket() { delete m_verbindung; }

void TClientSocket::neueVerbindung() {
  auto* s = new QTcpSocket;
  m_verbindung = new TCustomWinSocket(s, this);
  connect(s, &QTcpSocket::connected, this, [this] { verbunden(); });
  connect(s, &QTcpSocket::disconnected, this, [this] { getrennt(); });
  connect(s, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { fehler(int(e)); });
  connect(s, &QTcpSocket::readyRead, this, [this] {
    if (OnRead) OnRead(this, m_verbindung);
  });
}

bool TClientSocket::Active() const { return m_aktiv; }

void TClientSocket::Open() {
  if (m_aktiv) return;
  QTcpSocket* s = m_verbindung->socket();
  // A connection still closing from before ends silently.
  m_warVerbunden = false;
  if (s->state() != QAbstractSocket::UnconnectedState) s->abort();
  m_aktiv = true;
  if (VerbindungsTimeoutMs > 0) m_zeitlimit->start(VerbindungsTimeoutMs);
  s->connectToHost(Host, quint16(Port));
}

void TClientSocket::Close() {
  m_zeitlimit->stop();
  m_aktiv = false;
  m_verbindung->Close();
  // A socket that never connected raises no disconnect event.
  m_warVerbunden = false;
}

void TClientSocket::Disconnect() {
  m_zeitlimit->stop();
  m_aktiv = false;
  m_verbindung->Disconnect();
}

void TClientSocket::verbunden() {
  m_zeitlimit->stop();
  m_warVerbunden = true;
  m_verbindung->OhneVerzoegerung();
  if (OnConnect) OnConnect(this, m_verbindung);
}

void TClientSocket::getrennt() {
  m_aktiv = false;
  if (!m_warVerbunden) return;
  m_warVerbunden = false;
  if (OnDisconnect) OnDisconnect(this, m_verbindung);
}

void TClientSocket::fehler(int qtFehler) {
  TErrorEvent ereignis = eeGeneral;
  int code = 0;
  if (!SocketFehlerZuordnen(qtFehler, m_warVerbunden, ereignis, code)) return;
  m_zeitlimit->stop();
  if (m_verbindung->socket()->state() == QAbstractSocket::UnconnectedState) m_aktiv = false;
  if (OnError) OnError(this, m_verbindung, ereignis, code);
  unbehandelt("TClientSocket", ereignis, code);
}

// --- server ---------------------------------------------------------------------------

TServerSocket::TServerSocket(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
  connect(m_server, &QTcpServer::newConnection, this, [this] { neueVerbindungen(); });
}

TServerSocket::~TServerSocket() { delete m_client.data(); }

bool TServerSocket::Active() const { return m_server->isListening(); }

void TServerSocket::Open() {
  if (m_server->isListening()) return;
  if (!m_server->listen(QHostAddress::AnyIPv4, quint16(Port)))
    throw std::runtime_error(QStringLiteral("%1 (Port %2)").arg(m_server->errorString()).arg(Port).toStdString());
}

void TServerSocket::Close() {
  // The client's connection goes after its queued bytes; that raises OnClientDisconnect.
  if (m_client) m_client->Disconnect();
  m_server->close();
}

int TServerSocket::LauschPort() const { return m_server->isListening() ? m_server->serverPort() : 0; }

int TServerSocket::ActiveConnections() const {
  return m_client && m_client->socket()->state() != QAbstractSocket::UnconnectedState ? 1 : 0;
}

TCustomWinSocket* TServerSocket::Connections(int i) const {
  return i == 0 && ActiveConnections() > 0 ? m_client.data() : nullptr;
}

void TServerSocket::neueVerbindungen() {
  while (m_server->hasPendingConnections()) {
    QTcpSocket* s = m_server->nextPendingConnection();
    if (!s) break;
    if (ActiveConnections() > 0 && clientNochDa()) {
      const QString adresse = adressText(s->peerAddress());
      const int port = s->peerPort();
      s->abort();
      s->deleteLater();
      if (OnAbgewiesen) OnAbgewiesen(this, adresse, port);
      continue;
    }
    if (m_client) m_client->deleteLater();
    auto* c = new TCustomWinSocket(s, this);
    m_client = c;
    connect(s, &QTcpSocket::disconnected, this, [this, c] { clientGetrennt(c); });
    connect(s, &QTcpSocket::readyRead, this, [this, c] {
      if (OnClientRead) OnClientRead(this, c);
    });
    connect(s, &QTcpSocket::errorOccurred, this, [this, c](QAbstractSocket::SocketError e) {
      if (m_pruefeClient && e == QAbstractSocket::SocketTimeoutError) return;
      TErrorEvent ereignis = eeGeneral;
      int code = 0;
      if (!SocketFehlerZuordnen(int(e), true, ereignis, code)) return;
      if (OnClientError) OnClientError(this, c, ereignis, code);
      unbehandelt("TServerSocket", ereignis, code);
    });
    if (OnClientConnect) OnClientConnect(this, c);
  }
}

bool TServerSocket::clientNochDa() {
  // A client that reconnects at once is accepted again before the event loop
  // has seen the close of its first connection. Reading now delivers what it
  // sent before the close and then the close itself (through the handlers).
  // A look that finds nothing is no error of the client.
  QScopedValueRollback<bool> pruefen(m_pruefeClient, true);
  for (int i = 0; i < kNachlesenMax && m_client && m_client->Connected(); ++i)
    if (!m_client->socket()->waitForReadyRead(0)) break;
  return ActiveConnections() > 0;
}

void TServerSocket::clientGetrennt(TCustomWinSocket* c) {
  if (OnClientDisconnect) OnClientDisconnect(this, c);
  if (m_client == c) m_client = nullptr;
  c->deleteLater();
}

// --- UDP ------------------------------------------------------------------------------

TUDPClient::TUDPClient(QObject* parent) : QObject(parent), m_socket(new QUdpSocket(this)) {}
TUDPClient::~TUDPClient() = default;

void TUDPClient::SetHost(const QString& host) {
  m_host = host;
  m_adressen.clear();
  QHostAddress direkt;
  if (direkt.setAddress(host)) {
    m_adressen = {direkt};
    return;
  }
  // A name: its IPv4 addresses first, since the socket sends over IPv4.
  const QList<QHostAddress> gefunden = QHostInfo::fromName(host).addresses();
  for (const QHostAddress& a : gefunden)
    if (a.protocol() == QAbstractSocket::IPv4Protocol) m_adressen.append(a);
  for (const QHostAddress& a : gefunden)
    if (a.protocol() != QAbstractSocket::IPv4Protocol) m_adressen.append(a);
}

void TUDPClient::SetActive(bool an) {
  m_aktiv = an;
  if (!an) m_socket->abort();
}

qint64 TUDPClient::Send(const QByteArray& bytes) {
  if (!m_aktiv || m_adressen.isEmpty()) return -1;
  return m_socket->writeDatagram(bytes, m_adressen.first(), quint16(Port));
}

TUDPServer::TUDPServer(QObject* parent)
    : QObject(parent), m_socket(new QUdpSocket(this)), m_verlustUhr(new QTimer(this)) {
  connect(m_socket, &QUdpSocket::readyRead, this, [this] { lesen(); });
  m_verlustUhr->setInterval(kVerlustPruefenMs);
  connect(m_verlustUhr, &QTimer::timeout, this, [this] { PruefeVerlust(); });
}

TUDPServer::~TUDPServer() = default;

bool TUDPServer::Active() const { return m_socket->state() == QAbstractSocket::BoundState; }
int TUDPServer::LokalerPort() const { return m_socket->localPort(); }

void TUDPServer::SetActive(bool an) {
  if (!an) {
    if (Active()) PruefeVerlust();
    m_verlustUhr->stop();
    m_socket->abort();
    return;
  }
  if (Active()) return;
  if (!m_socket->bind(QHostAddress::AnyIPv4, quint16(DefaultPort)))
    throw std::runtime_error(QStringLiteral("%1 (Port %2)").arg(m_socket->errorString()).arg(DefaultPort).toStdString());
  // The system's default buffer (about 200 KB) overflows within a tick at a few
  // MB/s, and UDP loses what does not fit: ask for more, beyond the system's
  // limit where the user may.
  const int fd = int(m_socket->socketDescriptor());
  int groesse = kEmpfangsPuffer;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &groesse, sizeof groesse) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &groesse, sizeof groesse);
  socklen_t laenge = sizeof groesse;
  m_puffer = getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &groesse, &laenge) == 0 ? groesse : 0;
  m_verlustBasis = kernelVerworfen(fd);
  m_verlustUhr->start();
}

void TUDPServer::PruefeVerlust() {
  const qint64 jetzt = kernelVerworfen(m_socket->socketDescriptor());
  if (jetzt < 0 || m_verlustBasis < 0 || jetzt <= m_verlustBasis) return;
  const qint64 neu = jetzt - m_verlustBasis;
  m_verlustBasis = jetzt;
  if (OnVerloren) OnVerloren(this, neu);
}

void TUDPServer::Weiterlesen() { lesen(); }

void TUDPServer::lesen() {
  // A datagram left unread keeps the socket from reporting more until one is
  // read: Weiterlesen does that once the owner has room. One that was read
  // lets the socket report the rest in the next turn of the event loop.
  for (int i = 0; i < kDatagrammeJeRunde; ++i) {
    if (OnPlatz && !OnPlatz(this)) return;
    if (!m_socket->hasPendingDatagrams()) return;
    if (m_datagramm.size() < kDatagrammMax) m_datagramm.resize(kDatagrammMax);
    QHostAddress absender;
    quint16 port = 0;
    const qint64 n = m_socket->readDatagram(m_datagramm.data(), m_datagramm.size(), &absender, &port);
    if (n < 0) return;
    if (!AbsenderErlaubt(absender, ErlaubteAbsender)) {
      if (OnAbgewiesen) OnAbgewiesen(this, adressText(absender), port);
      continue;
    }
    if (OnUDPRead) OnUDPRead(this, QByteArray(m_datagramm.constData(), n), adressText(absender), port);
  }
}
