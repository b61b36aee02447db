#pragma once
// A station on the loopback that reads everything sent to it: a listening TCP
// socket or a bound UDP socket with a large receive buffer, and a reader in a
// thread of its own that counts the bytes.
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Reads fd (a socket or a terminal) until stop is set, adding what came to
// gelesen; erstesNs, when given, gets the steady clock's nanoseconds of the
// first byte.
inline void leereMitErstem(int fd, std::atomic<bool>& stop, std::atomic<qint64>& gelesen,
                           std::atomic<qint64>* erstesNs) {
  std::vector<char> puffer(1 << 16);
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t r = ::read(fd, puffer.data(), puffer.size());
    if (r > 0 && erstesNs && *erstesNs < 0)
      *erstesNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
    if (r > 0) gelesen += r;
  }
}
inline void leere(int fd, std::atomic<bool>& stop, std::atomic<qint64>& gelesen) {
  leereMitErstem(fd, stop, gelesen, nullptr);
}

// A socket of the type (SOCK_STREAM listening, SOCK_DGRAM bound) on a free loopback port.
inline int lauscher(int typ, quint16& port) {
  const int fd = ::socket(AF_INET, typ, 0);
  int groesse = 8 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &groesse, sizeof groesse);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (typ == SOCK_STREAM) ::listen(fd, 1);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  port = ntohs(a.sin_port);
  return fd;
}

// The station: for TCP the first connection is read, for UDP every datagram.
// A TCP station that stops reading (starte with lesen false) only accepts.
class Socketsenke {
public:
  explicit Socketsenke(int typ) : m_typ(typ) { m_hoerer = lauscher(typ, m_port); }
  ~Socketsenke() {
    stop = true;
    if (m_leser.joinable()) m_leser.join();
    if (m_verbindung >= 0) ::close(m_verbindung);
    ::close(m_hoerer);
  }
  quint16 port() const { return m_port; }
  // A small receive buffer, so that a sender stalls after a few kilobytes
  // once nothing is read; before the connection, which takes it over.
  void kleinerEmpfangsPuffer(int bytes) { ::setsockopt(m_hoerer, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }
  // Starts reading; TCP: after accepting its connection in the thread.
  void starte(bool lesen = true) {
    m_leser = std::thread([this, lesen] {
      int fd = m_hoerer;
      if (m_typ == SOCK_STREAM) {
        pollfd p{m_hoerer, POLLIN, 0};
        while (!stop && ::poll(&p, 1, 20) <= 0) {
        }
        if (stop) return;
        fd = m_verbindung = ::accept(m_hoerer, nullptr, nullptr);
        verbindung = fd;
      }
      if (!lesen) return;
      leereMitErstem(fd, stop, gelesen, &erstesNs);
    });
  }
  std::atomic<bool> stop{false};
  std::atomic<qint64> gelesen{0};
  std::atomic<qint64> erstesNs{-1};  // steady clock of the first byte read
  std::atomic<int> verbindung{-1};   // the accepted TCP connection, to answer on

private:
  int m_typ;
  quint16 m_port = 0;
  int m_hoerer = -1;
  int m_verbindung = -1;
  std::thread m_leser;
};
