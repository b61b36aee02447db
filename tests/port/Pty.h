#pragma once
// A pseudo-terminal pair for tests: the driver opens the slave by its name,
// the test plays the other end on the non-blocking master.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

class Pty {
public:
  Pty() {
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    pfad = QString::fromLocal8Bit(name);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void schreibe(const QByteArray& b) const { ASSERT_EQ(::write(master, b.constData(), size_t(b.size())), b.size()); }
  // What the driver's side sent, waiting up to two seconds for n bytes.
  QByteArray lies(qsizetype n) const {
    QByteArray b;
    char puffer[512];
    QElapsedTimer t;
    t.start();
    while (b.size() < n && t.elapsed() < 2000) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t r = ::read(master, puffer, sizeof puffer);
      if (r > 0) b.append(puffer, r);
    }
    return b;
  }

  int master = -1;
  int slave = -1;
  QString pfad;
};
