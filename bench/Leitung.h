#pragma once
// What the benchmarks over a socat pseudo-terminal pair share: the test
// program, a reader and a writer on the other end in threads of their own,
// the pairs of reference and program in turn, and C-Kermit to C-Kermit as the
// reference of a Kermit transfer. Counters: "s" the program's time, "ref_s"
// the reference's, "faktor" ref_s / s (1.0: as fast as the reference).
#include "Paarweise.h"
#include "tests/port/KermitGegenstelle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Numbered NC lines with umlauts and a C1 control (0x80) in each.
inline QByteArray programm(qint64 groesse) {
  QByteArray p;
  p.reserve(groesse);
  for (int i = 0; p.size() < groesse; ++i) p += "N" + QByteArray::number(i) + " G01 X12.5 Y-3 F200 (\xC4\xD6\xDC\x80)\r\n";
  p.truncate(groesse);
  return p;
}

// The program as a file of the folder, for the peers to send.
inline QString programmDatei(const QTemporaryDir& dir, const QString& name, const QByteArray& daten) {
  QFile datei(dir.filePath(name));
  datei.open(QIODevice::WriteOnly);
  datei.write(daten);
  return datei.fileName();
}

// Reads n bytes from a device in a thread of its own; the seconds until the last.
class Leser {
public:
  Leser(const QString& geraet, qint64 n) : m_n(n) {
    m_fd = ::open(QFile::encodeName(geraet).constData(), O_RDONLY | O_NOCTTY);
    m_t.start();
    m_thread = std::thread([this] {
      char puffer[65536];
      while (m_gelesen < m_n) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t r = ::read(m_fd, puffer, sizeof puffer);
        if (r > 0) m_gelesen += r;
      }
      m_ende = m_t.nsecsElapsed();
    });
  }
  ~Leser() {
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
  }
  double sekunden() {
    m_thread.join();
    return double(m_ende) / 1e9;
  }
  bool fertig() const { return m_gelesen >= m_n; }

private:
  int m_fd = -1;
  qint64 m_n;
  std::atomic<qint64> m_gelesen{0};
  qint64 m_ende = 0;
  QElapsedTimer m_t;
  std::thread m_thread;
};

// Writes the bytes into a device as fast as it takes them, in a thread of its own.
inline std::thread schreiber(const QString& geraet, const QByteArray& daten) {
  return std::thread([geraet, &daten] {
    const int fd = ::open(QFile::encodeName(geraet).constData(), O_WRONLY | O_NOCTTY);
    qsizetype pos = 0;
    while (pos < daten.size()) {
      const ssize_t n = ::write(fd, daten.constData() + pos, size_t(std::min<qsizetype>(daten.size() - pos, 65536)));
      if (n > 0) pos += n;
    }
    ::close(fd);
  });
}

// A fresh pair for each side of a pair: socat stops passing data to an end
// that was closed once.
struct Leitungen {
  QTemporaryDir dir;
  int lauf = 0;
  bool neu(KermitLeitung& l) {
    const QString ordner = dir.filePath(QString::number(++lauf));
    QDir().mkpath(ordner);
    return l.starte(ordner);
  }
};

// f(pair) on a fresh pair; -1 after SkipWithError when socat did not start.
template <class F>
double aufNeuerLeitung(benchmark::State& state, Leitungen& l, F&& f) {
  KermitLeitung leitung;
  if (!l.neu(leitung)) return state.SkipWithError("socat"), -1.0;
  return f(leitung);
}

// The reference of a reception: `head -c` on side A until all bytes came,
// which a thread writes into side B; the seconds from its start. head ends
// after the count: a reader like cat that knows when to stop.
// With a file given, head writes into it and the file is synced to the disk
// afterwards, as the program saves what it received.
inline double headReferenz(const KermitLeitung& leitung, const QByteArray& daten, const QString& datei = QString()) {
  QProcess head;
  head.setStandardInputFile(leitung.seiteA());
  head.setStandardOutputFile(datei.isEmpty() ? QProcess::nullDevice() : datei);
  QElapsedTimer t;
  t.start();
  head.start(QStringLiteral("head"), {QStringLiteral("-c"), QString::number(daten.size())});
  head.waitForStarted();
  std::thread w = schreiber(leitung.seiteB(), daten);
  head.waitForFinished(-1);
  if (!datei.isEmpty()) {
    QFile f(datei);
    if (f.open(QIODevice::ReadWrite)) ::fdatasync(f.handle());
  }
  const double ref = double(t.nsecsElapsed()) / 1e9;
  w.join();
  return ref;
}

// The reference of a send: `cat file` into side A until a reader on side B
// has all groesse bytes; its seconds.
inline double catReferenz(const KermitLeitung& leitung, const QString& datei, qint64 groesse) {
  Leser leser(leitung.seiteB(), groesse);
  QProcess cat;
  cat.setStandardInputFile(datei);
  cat.setStandardOutputFile(leitung.seiteA(), QIODevice::Append);
  cat.start(QStringLiteral("cat"), {});
  cat.waitForFinished(-1);
  return leser.sekunden();
}

// The program's text looks like text to C-Kermit, which would then send its
// line ends converted: every side transfers the bytes as they are, and prints
// no progress into the benchmark's pipes.
inline const QString kBinaer = QStringLiteral("set transfer mode manual, set transfer display none");

// C-Kermit to C-Kermit with the user settings the program uses (block check 1,
// window 1, packets of 90; KermitPeer::cKermit): the reference of both
// directions, each C-Kermit otherwise with its own defaults. The sender
// starts, and the time with it, once the receiver sleeps reading the line, as
// for the program: a receiver that starts later clears the sender's first
// packet, which then waits for its time-out (2 to 25 s for 1 MB instead of 2 s).
inline double kermitReferenz(const QString& ordner, const QString& datei, const QString& empfaengerZusatz = {},
                             const QString& senderZusatz = {}) {
  KermitLeitung leitung;
  if (!leitung.starte(ordner)) return -1;
  const QString ziel = ordner + QStringLiteral("/ref");
  QDir().mkpath(ziel);
  const auto zusatz = [](const QString& z) { return z.isEmpty() ? kBinaer : kBinaer + QStringLiteral(", ") + z; };
  KermitPeer empfang = KermitPeer::cKermit(leitung.seiteA(), ziel, QStringLiteral("receive"), zusatz(empfaengerZusatz));
  if (!empfang.liest(leitung.seiteA())) return -1;
  QElapsedTimer t;
  t.start();
  KermitPeer senden =
      KermitPeer::cKermit(leitung.seiteB(), ordner, QStringLiteral("send ") + datei, zusatz(senderZusatz));
  senden.warteEnde(600000);
  empfang.warteEnde(600000);
  return double(t.nsecsElapsed()) / 1e9;
}
