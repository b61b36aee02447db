#pragma once
// The control's end of a pseudo-terminal in the block protocol, for a control
// that runs in a thread of its own: blocking reads split into telegrams and
// single characters, writes that wait for room.
#include "tests/port/BLOCKSteuerung.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace block {

// The control's end of the line: blocking reads with a time limit.
class SteuerungsLeitung {
public:
  explicit SteuerungsLeitung(int fd) : m_fd(fd) {}

  // Next byte, -1 when nothing came within five seconds.
  int zeichen() {
    if (m_pos < m_puffer.size()) return quint8(m_puffer[m_pos++]);
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return -1;
    char b[512];
    const ssize_t r = ::read(m_fd, b, sizeof b);
    if (r <= 0) return -1;
    m_puffer = QByteArray(b, r);
    m_pos = 1;
    return quint8(m_puffer[0]);
  }
  // A whole telegram or a single character; empty when the line stays silent.
  QByteArray einheit() {
    const int c = zeichen();
    if (c < 0) return {};
    QByteArray e(1, char(c));
    if (c != SOH && c != STX) return e;
    for (int z = zeichen(); z >= 0; z = zeichen()) {
      e.append(char(z));
      if (z == ETB) break;
    }
    const int bcc = zeichen();
    if (bcc >= 0) e.append(char(bcc));
    return e;
  }
  void schreibe(const QByteArray& b) {
    qsizetype weg = 0;
    while (weg < b.size()) {
      const ssize_t r = ::write(m_fd, b.constData() + weg, size_t(b.size() - weg));
      if (r > 0) {
        weg += r;
      } else {
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
    }
  }

private:
  int m_fd;
  QByteArray m_puffer;
  qsizetype m_pos = 0;
};

// The control asks for a program with the request telegram's text and takes
// its blocks, acknowledging each, up to ETX; every block comes as a line
// ending in CR LF. Returns what went wrong, empty when nothing did.
inline QString fordereProgrammAn(SteuerungsLeitung& leitung, const QByteArray& anforderung, QByteArray& erhalten) {
  leitung.schreibe(tel(SOH, anforderung));
  if (leitung.einheit() != QByteArray(1, ACK)) return QStringLiteral("Anforderung nicht quittiert");
  for (;;) {
    const QByteArray e = leitung.einheit();
    if (e == QByteArray(1, ETX)) return {};
    if (e.size() < 4 || e[0] != STX || e != tel(STX, e.mid(1, e.size() - 3)))
      return QStringLiteral("unerwartet: ") + QString::fromLatin1(e.toHex(' '));
    erhalten += e.mid(1, e.size() - 3) + "\r\n";
    leitung.schreibe(QByteArray(1, ACK));
  }
}

// Runs Steuerung on the line fd in a thread of its own while Tick drives the
// port driver in this one, until the control is done; false when it was not
// done within 20 s.
inline bool mitSteuerung(int fd, const std::function<void(SteuerungsLeitung&)>& Steuerung,
                         const std::function<void()>& Tick) {
  std::atomic<bool> fertig = false;
  std::thread steuerung([&] {
    SteuerungsLeitung leitung(fd);
    Steuerung(leitung);
    fertig = true;
  });
  const bool rechtzeitig = QTest::qWaitFor(
      [&] {
        Tick();
        return fertig.load();
      },
      20000);
  steuerung.join();
  return rechtzeitig;
}

} // namespace block
