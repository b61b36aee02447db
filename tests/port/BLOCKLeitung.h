#pragma once
// The control's end of a pseudo-terminal in the block protocol, for a control
// that runs in a thread of its own: blocking reads split into telegrams and
// single characters, writes that wait for room.
#include "tests/port/BLOCKSteuerung.h"

#include <QByteArray>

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

} // namespace block
