/*
 * Builds and splits Kermit packets and runs the far end of a serial line for tests of the driver.
 * A line has to be started first, since both the scripted peer and the kermit processes open one
 * of its two links. The scripted peer collects bytes from the event loop, cuts them into packets
 * and writes back what its callback returns. Waits for processes also run the event loop, so
 * notifiers and timers keep working meanwhile.
 */
#include "KermitGegenstelle.h"

#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The header built so far, then the data, the check over LEN..DATA and CR.
QByteArray vervollstaendige(std::vector<char16_t> p, const QByteArray& daten, int pruefTyp) {
  for (char c : daten) p.push_back(quint8(c));
  char16_t pruef[3];
  // The check starts at index 1: the leading SOH is not part of it.
  const int n = kermit::pruefzeichen(pruefTyp, p.data() + 1, int(p.size()) - 1, pruef);
  p.insert(p.end(), pruef, pruef + n);
  p.push_back(13);
  QByteArray b;
  for (char16_t c : p) b.append(char(c));
  return b;
}
} // namespace

QByteArray paket(char typ, int seq, const QByteArray& daten, int pruefTyp) {
  // LEN counts what follows it up to the last check character: SEQ, type, data and check. Five
  // data bytes with a one-character check give 5 + 2 + 1 = 8, sent as 40, which is '('.
  return vervollstaendige({1, kermit::tochar(int(daten.size()) + 2 + kermit::pruefLaenge(pruefTyp)),
                           kermit::tochar(seq % 64), char16_t(quint8(typ))},
                          daten, pruefTyp);
}

QByteArray langesPaket(char typ, int seq, const QByteArray& daten, int pruefTyp) {
  // The extended length leaves out SEQ and type. 200 data bytes and one check character give 201,
  // split into 2 and 11 (2 * 95 + 11).
  const int lenx = int(daten.size()) + kermit::pruefLaenge(pruefTyp);
  std::vector<char16_t> p = {1, kermit::tochar(0), kermit::tochar(seq % 64), char16_t(quint8(typ)),
                             kermit::tochar(lenx / 95), kermit::tochar(lenx % 95)};
  char16_t h;
  // Covers LEN, SEQ, type and both length digits. It must be in place before the packet is
  // completed, because the packet's own check runs over it too.
  kermit::pruefzeichen(1, p.data() + 1, 5, &h);
  p.push_back(h);
  return vervollstaendige(std::move(p), daten, pruefTyp);
}

QList<Paket> zerlege(const QByteArray& b, int pruefLaenge) {
  QList<Paket> liste;
  qsizetype start = b.indexOf('\x01');
  while (start >= 0) {
    // A packet runs to the next CR, so the data must carry its control characters quoted. A tail
    // without CR is dropped here.
    const qsizetype ende = b.indexOf('\r', start);
    if (ende < 0) break;
    const QByteArray p = b.mid(start, ende - start + 1);
    // These types open an exchange before a check type is agreed, so they carry a one-character
    // check whatever is configured.
    const int pl = (p[3] == 'S' || p[3] == 'I' || p[3] == 'R' || p[3] == 'G') ? 1 : pruefLaenge;
    // A blank is LEN 0, the mark of a long packet with three more header characters. For a short
    // one of 11 bytes with one check character, 11 - 4 - 1 - 1 leaves 5 data bytes.
    const int kopf = p[1] == ' ' ? 7 : 4;
    liste.append({p[3], quint8(p[2]) - 32, p.mid(kopf, p.size() - kopf - 1 - pl), p});
    start = b.indexOf('\x01', ende);
  }
  return liste;
}

PaketSchreiber::PaketSchreiber(const QString& leitung, int pruefLaenge) : m_pruefLaenge(pruefLaenge) {
  // Non-blocking, so that lies can read until nothing is left without hanging. If opening fails,
  // m_fd stays negative and schreibe does nothing.
  m_fd = ::open(QFile::encodeName(leitung).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (m_fd < 0) return;
  m_melder = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(), [this] { lies(); });
}

PaketSchreiber::~PaketSchreiber() {
  // The notifier goes before the descriptor it watches is closed.
  m_melder.reset();
  if (m_fd >= 0) ::close(m_fd);
}

void PaketSchreiber::schreibe(const QByteArray& b) const {
  qsizetype n = 0;
  while (m_fd >= 0 && n < b.size()) {
    const ssize_t w = ::write(m_fd, b.constData() + n, size_t(b.size() - n));
    // A short write goes on from n; a full line is tried again after a millisecond.
    if (w > 0) n += w;
    else QThread::msleep(1);
  }
}

void PaketSchreiber::lies() {
  char puffer[4096];
  for (;;) {
    const ssize_t r = ::read(m_fd, puffer, sizeof puffer);
    if (r <= 0) break;
    m_rest.append(puffer, r);
  }
  // A read may end inside a packet, so what follows the last CR waits in m_rest for the next call.
  const qsizetype ende = m_rest.lastIndexOf('\r');
  if (ende < 0) return;
  const QList<Paket> neu = zerlege(m_rest.left(ende + 1), m_pruefLaenge);
  m_rest.remove(0, ende + 1);
  for (const Paket& p : neu) {
    // Stored before the callback runs, so the callback already finds the packet in gelesen.
    gelesen.append(p);
    if (antwort) schreibe(antwort(p));
  }
}

KermitLeitung::~KermitLeitung() { beende(); }

void KermitLeitung::beende() {
  if (m_socat.state() == QProcess::NotRunning) return;
  m_socat.terminate();
  m_socat.waitForFinished(5000);
}

bool KermitLeitung::starte(const QString& ordner) {
  m_a = ordner + QStringLiteral("/kA");
  m_b = ordner + QStringLiteral("/kB");
  m_socat.setProcessChannelMode(QProcess::SeparateChannels);
  m_socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0,link=") + m_a,
                                          QStringLiteral("pty,raw,echo=0,link=") + m_b});
  if (!m_socat.waitForStarted(20000)) return false;
  // socat makes each link before it sets its terminal raw: a peer that opens
  // the link at once writes through a cooked line (LF becomes CR LF). Its
  // notice of the transfer loop comes when both ends are set.
  QByteArray meldungen;
  // The notice may arrive in pieces, so the text is gathered. An early end of socat also stops the
  // wait, which is why its state is checked again afterwards.
  return QTest::qWaitFor(
      [&] {
        meldungen += m_socat.readAllStandardError();
        return meldungen.contains("starting data transfer loop") || m_socat.state() == QProcess::NotRunning;
      },
      10000) &&
         m_socat.state() == QProcess::Running && QFileInfo::exists(m_a) && QFileInfo::exists(m_b);
}

KermitPeer KermitPeer::cKermit(const QString& leitung, const QString& ordner, const QString& befehl,
                               const QString& zusatz) {
  // Without "exit hangup off" every exit drops DTR for half a second; without the
  // empty protocol strings a sender types an upload command first.
  QString cmd = QStringLiteral(
                    "set line %1, set exit hangup off, set carrier-watch off, set flow none, set parity none, "
                    "set delay 0, set file type binary, set protocol kermit {} {} {}, set block-check 1, "
                    "set window-size 1, set send packet-length 90, set receive packet-length 90, "
                    "set file names literal, set file collision overwrite, cd %2, ")
                    .arg(leitung, ordner);
  if (!zusatz.isEmpty()) cmd += zusatz + QStringLiteral(", ");
  cmd += befehl + QStringLiteral(", exit");
  KermitPeer k;
  k.m_p = std::make_unique<QProcess>();
  k.m_p->setWorkingDirectory(ordner);
  k.m_p->setProcessChannelMode(QProcess::MergedChannels);
  // -Y skips the user's init file, which could change the settings; -C runs the list of commands.
  k.m_p->start(QStringLiteral("kermit"), {QStringLiteral("-Y"), QStringLiteral("-C"), cmd});
  k.m_p->waitForStarted(20000);
  return k;
}

KermitPeer KermitPeer::gKermit(const QString& leitung, const QString& ordner, const QStringList& argumente) {
  KermitPeer k;
  k.m_p = std::make_unique<QProcess>();
  k.m_p->setWorkingDirectory(ordner);
  k.m_p->setStandardInputFile(leitung);
  k.m_p->setStandardOutputFile(leitung, QIODevice::Append);
  // Binary, names as they are, overwrite, quiet, packets of 90.
  k.m_p->start(QStringLiteral("gkermit"), QStringList{QStringLiteral("-i"), QStringLiteral("-P"), QStringLiteral("-w"),
                                                      QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("90")} +
                                              argumente);
  k.m_p->waitForStarted(20000);
  return k;
}

bool KermitPeer::laeuft() const { return m_p && m_p->state() == QProcess::Running; }

bool KermitPeer::liest(const QString& leitung, int ms) {
  if (!m_p) return false;
  // The links in /proc name the real terminal device, so the link made by socat has to be resolved
  // before comparing.
  const QString geraet = QFileInfo(leitung).canonicalFilePath();
  const QString proc = QStringLiteral("/proc/%1/").arg(m_p->processId());
  // /proc/PID/syscall: the number of the call it sleeps in, then its arguments.
  const auto wartetAufLeitung = [&] {
    QFile f(proc + QStringLiteral("syscall"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> teile = f.readAll().trimmed().split(' ');
    if (teile.size() < 2) return false;
    bool ok = false;
    const long nr = teile[0].toLong(&ok);
    if (!ok) return false;
    if (nr == SYS_read) {
      // The arguments are hexadecimal and the first one of read is the descriptor: 0x3 leads to
      // fd/3.
      const int fd = int(teile[1].toLong(&ok, 16));
      return ok && QFileInfo(proc + QStringLiteral("fd/") + QString::number(fd)).symLinkTarget() == geraet;
    }
    // A wait on several descriptors: the line must be one of them.
    const bool mehrere = nr == SYS_pselect6 || nr == SYS_ppoll
#ifdef SYS_select
                         || nr == SYS_select || nr == SYS_poll
#endif
        ;
    if (!mehrere) return false;
    // Which descriptors the call waits for is not looked up: an open line counts. QDir::System is
    // needed to list links to devices.
    for (const QFileInfo& fd : QDir(proc + QStringLiteral("fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
      if (fd.symLinkTarget() == geraet) return true;
    return false;
  };
  return QTest::qWaitFor([&] { return m_p->state() != QProcess::Running || wartetAufLeitung(); }, ms) &&
         m_p->state() == QProcess::Running;
}

bool KermitPeer::endet(int ms) {
  return m_p && QTest::qWaitFor([this] { return m_p->state() == QProcess::NotRunning; }, ms);
}

bool KermitPeer::warteEnde(int ms) {
  return endet(ms) && m_p->exitStatus() == QProcess::NormalExit && m_p->exitCode() == 0;
}

KermitPeer::~KermitPeer() {
  // Also covers an object without a process, such as one that was moved from.
  if (!laeuft()) return;
  m_p->kill();
  m_p->waitForFinished(5000);
}

QByteArray KermitPeer::ausgabe() { return m_p ? m_p->readAll() : QByteArray(); }

QString KermitSende(TCommPortDriver& d, const QString& name, const QByteArray& datei) {
  d.ResetKermit();
  d.FProtokollSendDateiname = name;
  for (char c : datei)
    if (!d.SendChar(QChar(cp1252::zeichen(quint8(c))))) return d.FKermitSendError;
  d.FKermitSendDateiende = true;
  d.FKermitSendUebertragungsEnde = true;
  // Both ends must be confirmed, file and transfer, unless an error comes first. The event loop
  // runs before each step so that the peer's replies can reach the driver.
  while (!(d.FKermitSendDateiendeFinished && d.FKermitSendUebertragungsendeFinished) && d.FKermitSendError.isEmpty()) {
    QCoreApplication::processEvents();
    d.HandleKermitSend();
  }
  return d.FKermitSendError;
}
