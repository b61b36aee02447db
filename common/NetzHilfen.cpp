#include "common/NetzHilfen.h"

#include "common/Doku_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

PingProgrammAufruf& erzwungenesProgramm() {
  static PingProgrammAufruf aufruf;
  return aufruf;
}

constexpr int kAntwortPuffer = 1024;  // bytes
constexpr int kNutzdatenBytes = 17;   // bytes of the time stamp that go out
// Longer than the echo's own time-out: the program needs time to start.
constexpr int kProgrammZuschlagMs = 1500;

class Deskriptor {
public:
  explicit Deskriptor(int fd) : m_fd(fd) {}
  ~Deskriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Deskriptor(const Deskriptor&) = delete;
  Deskriptor& operator=(const Deskriptor&) = delete;
  int fd() const { return m_fd; }

private:
  int m_fd;
};

quint16 pruefsumme(const unsigned char* daten, size_t laenge) {
  quint32 summe = 0;
  for (size_t i = 0; i + 1 < laenge; i += 2) summe += quint32(daten[i]) << 8 | daten[i + 1];
  if (laenge & 1) summe += quint32(daten[laenge - 1]) << 8;
  while (summe >> 16) summe = (summe & 0xFFFF) + (summe >> 16);
  return quint16(~summe);
}

// The IPv4 address of the host, as the system's host-name lookup gives it.
in_addr loeseAuf(const QString& Host) {
  const QByteArray name = cp1252::encode(Host);
  addrinfo hinweis{};
  hinweis.ai_family = AF_INET;
  addrinfo* ergebnis = nullptr;
  const int rc = ::getaddrinfo(name.constData(), nullptr, &hinweis, &ergebnis);
  if (rc == 0 && ergebnis) {
    const in_addr adresse = reinterpret_cast<const sockaddr_in*>(ergebnis->ai_addr)->sin_addr;
    ::freeaddrinfo(ergebnis);
    return adresse;
  }
  // A name that resolves, but not to IPv4, gets its own message.
  hinweis.ai_family = AF_UNSPEC;
  if (::getaddrinfo(name.constData(), nullptr, &hinweis, &ergebnis) == 0) {
    ::freeaddrinfo(ergebnis);
    throw std::runtime_error("Name doesn't resolve to an IPv4 address");
  }
  throw std::runtime_error(rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc));
}

// The current local time as yyyymmddhhnnsszzz, of which the first 17 bytes of
// its UTF-16 form go out, as the machines have always been sent.
QByteArray nutzdaten() {
  const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
  QByteArray utf16(reinterpret_cast<const char*>(stempel.utf16()), stempel.size() * 2);
  return utf16.left(kNutzdatenBytes);
}

// One echo over an ICMP socket; false on time-out or an error reply.
bool echoUeberSocket(int fd, bool roh, const in_addr& ziel) {
  static quint16 folge = 0;
  const quint16 nummer = ++folge;
  const quint16 kennung = quint16(::getpid());
  const QByteArray daten = nutzdaten();

  unsigned char paket[sizeof(icmphdr) + kNutzdatenBytes] = {};
  auto* kopf = reinterpret_cast<icmphdr*>(paket);
  kopf->type = ICMP_ECHO;
  kopf->code = 0;
  kopf->un.echo.id = htons(kennung);  // the datagram socket puts its own in
  kopf->un.echo.sequence = htons(nummer);
  std::memcpy(paket + sizeof(icmphdr), daten.constData(), size_t(daten.size()));
  const size_t laenge = sizeof(icmphdr) + size_t(daten.size());
  kopf->checksum = htons(pruefsumme(paket, laenge));

  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr = ziel;
  if (::sendto(fd, paket, laenge, 0, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) < 0) return false;

  using Uhr = std::chrono::steady_clock;
  const auto frist = Uhr::now() + std::chrono::milliseconds(PingTimeout);
  unsigned char antwort[kAntwortPuffer];
  for (;;) {
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frist - Uhr::now()).count();
    if (rest <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int bereit = ::poll(&p, 1, int(rest));
    if (bereit < 0 && errno == EINTR) continue;
    if (bereit <= 0) return false;
    sockaddr_in von{};
    socklen_t vonLaenge = sizeof von;
    const ssize_t n = ::recvfrom(fd, antwort, sizeof antwort, 0, reinterpret_cast<sockaddr*>(&von), &vonLaenge);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;  // an ICMP error reported on the datagram socket
    }
    if (von.sin_addr.s_addr != ziel.s_addr) continue;
    size_t versatz = 0;
    if (roh) {
      if (n < ssize_t(sizeof(iphdr))) continue;
      versatz = size_t(reinterpret_cast<const iphdr*>(antwort)->ihl) * 4;
    }
    if (n < ssize_t(versatz + sizeof(icmphdr))) continue;
    const auto* rueck = reinterpret_cast<const icmphdr*>(antwort + versatz);
    if (ntohs(rueck->un.echo.sequence) != nummer) continue;
    if (roh && ntohs(rueck->un.echo.id) != kennung) continue;
    if (rueck->type == ICMP_ECHOREPLY) return true;
    // A raw socket also sees its own request on the loopback; anything else for us is a failure.
    if (rueck->type != ICMP_ECHO) return false;
  }
}

int programmAusfuehren(const QString& programm, const QStringList& argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForStarted(PingTimeout + kProgrammZuschlagMs)) return -1;
  if (!p.waitForFinished(PingTimeout + kProgrammZuschlagMs)) {
    p.kill();
    p.waitForFinished(1000);
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The system's ping, with the resolved address as one argument (no name can
// turn into an option), one echo and the time-out in seconds.
bool echoUeberProgramm(const in_addr& ziel, const PingProgrammAufruf& aufruf) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &ziel, text, sizeof text);
  const QString programm = aufruf ? QStringLiteral("ping") : QStandardPaths::findExecutable(QStringLiteral("ping"));
  if (programm.isEmpty()) throw std::runtime_error("Ping nicht m\xC3\xB6glich: kein ICMP-Socket und kein Programm ping");
  const QStringList argumente = {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                                 QString::number(qMax(1, (PingTimeout + 999) / 1000)), QString::fromLatin1(text)};
  const int rc = aufruf ? aufruf(programm, argumente) : programmAusfuehren(programm, argumente);
  return rc == 0;
}

} // namespace

void SetzePingProgrammErzwingen(PingProgrammAufruf aufruf) { erzwungenesProgramm() = std::move(aufruf); }

bool SendePing(const QString& Host) {
  const in_addr ziel = loeseAuf(Host);
  if (erzwungenesProgramm()) return echoUeberProgramm(ziel, erzwungenesProgramm());
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  bool roh = false;
  if (fd < 0) {
    fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    roh = true;
  }
  if (fd < 0) return echoUeberProgramm(ziel, {});
  const Deskriptor socket(fd);
  return echoUeberSocket(socket.fd(), roh, ziel);
}

void SetzeKeepAlive(qintptr Socket, int Sekunden) {
  if (Sekunden == 0) return;
  const int fd = int(Socket);
  const int an = 1;
  const int leerlauf = Sekunden;
  const int abstand = 1;  // seconds between probes
  if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &an, sizeof an) != 0 ||
      ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &leerlauf, sizeof leerlauf) != 0 ||
      ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &abstand, sizeof abstand) != 0)
    Beep();
}
