/*
 * Turns port names into device paths and drives the opened line without blocking. A caller opens
 * by name or hands over a descriptor, then applies the settings, then reads, writes and polls the
 * status. The error of a failed call is kept in m_fehler, and most calls on a closed port give
 * EBADF. Writes, flushes and status queries all feed the same HalteAbleitung, which works out from
 * the output queue whether the other side holds the line. The free functions list devices for a
 * choice and word errors for the user.
 */
#include "platform/SeriellerPort.h"

#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "platform/SeriellTermios.h"
#include "platform/Uhr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>  // tcflush
#include <unistd.h>

namespace {
const QString kAbschnitt = QStringLiteral("COM-Ports");

// Takes COM with one to three digits in any case, with or without the device prefix; the digits
// are capture 1. COM1000 does not match and is treated as an ordinary name.
const QRegularExpression& ComMuster() {
  static const QRegularExpression kCom(QStringLiteral(R"(^(?:\\\\\.\\)?COM(\d{1,3})$)"),
                                       QRegularExpression::CaseInsensitiveOption);
  return kCom;
}

// The INI object is built anew on each call; a missing key gives an empty string, which callers
// take as "no entry".
QString EingetragenesGeraet(int n) {
  const TMemIniFile ini(ProgPfad() + QStringLiteral("Millora.INI"));
  return ini.ReadString(kAbschnitt, QStringLiteral("COM") + QString::number(n), QString()).trimmed();
}

// ttyUSB2 before ttyUSB10
void NatuerlichSortieren(QStringList& namen) {
  auto schluessel = [](const QString& n) {
    // Splits off the trailing digits: "ttyUSB10" becomes ("ttyUSB", 10) and sorts after ("ttyUSB",
    // 2). A name without trailing digits gets the number 0.
    qsizetype i = n.size();
    while (i > 0 && n.at(i - 1).isDigit()) --i;
    return std::make_pair(n.left(i), n.mid(i).toInt());
  };
  std::sort(namen.begin(), namen.end(),
            [&](const QString& a, const QString& b) { return schluessel(a) < schluessel(b); });
}

QStringList Geraete(const QString& dev, const QStringList& muster) {
  // QDir counts device nodes as system files, so without QDir::System they would be left out.
  QStringList namen = QDir(dev).entryList(muster, QDir::System | QDir::Files);
  NatuerlichSortieren(namen);
  for (QString& n : namen) n = dev + u'/' + n;
  return namen;
}
} // namespace

int ComPortNummer(const QString& portName) {
  const auto treffer = ComMuster().match(portName.trimmed());
  // COM0 gives 0 as well, so callers treat it like a name that is no COM port.
  return treffer.hasMatch() ? treffer.captured(1).toInt() : 0;
}

bool ComPortEingetragen(const QString& portName) {
  const int n = ComPortNummer(portName);
  return n >= 1 && !EingetragenesGeraet(n).isEmpty();
}

QString SeriellesGeraet(const QString& portName) {
  const QString name = portName.trimmed();
  // Tests the pattern, not the number, so that COM0 ends here with an empty path instead of
  // becoming /dev/COM0. COM3 without an entry becomes /dev/ttyS2.
  if (ComMuster().match(name).hasMatch()) {
    const int n = ComPortNummer(name);
    const QString eingetragen = n >= 1 ? EingetragenesGeraet(n) : QString();
    if (!eingetragen.isEmpty()) return eingetragen;
    return n >= 1 ? QStringLiteral("/dev/ttyS") + QString::number(n - 1) : QString();
  }
  if (name.isEmpty() || name.contains(u'/')) return name;
  return QStringLiteral("/dev/") + name;
}

QList<SeriellesGeraetZurWahl> SerielleGeraeteZurWahl(const QString& dev) {
  QList<SeriellesGeraetZurWahl> wahl;
  const QDir byId(dev + QStringLiteral("/serial/by-id"));
  QStringList links = byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
  NatuerlichSortieren(links);
  // "usb-<maker>_<model>_<serial>-if<nn>[-port<n>]": the serial number comes
  // first, as it is what tells two adapters of one maker apart in a narrow field.
  static const QRegularExpression usb(QStringLiteral("^usb-(.+)_([^_]+)-if\\d+(-port\\d+)?$"));
  for (const QString& l : links) {
    const QFileInfo info(byId.filePath(l));
    // The link's target is only for display; the stored path stays the link, which keeps its name
    // when the adapter gets another ttyUSB number.
    const QString ziel = info.symLinkTarget();
    const QString geraet = ziel.isEmpty() ? QString() : QStringLiteral(" (") + QFileInfo(ziel).fileName() + u')';
    const QRegularExpressionMatch m = usb.match(l);
    // The first group is greedy, so the serial number is what follows the last underscore before
    // "-if": "usb-Maker_Model_A12-if00-port0" is shown as "A12 – Maker Model".
    const QString name = m.hasMatch() ? m.captured(2) + QStringLiteral(" \u2013 ") + QString(m.captured(1)).replace(u'_', u' ') : l;
    wahl.append({info.filePath(), name + geraet});
  }
  for (const QStringList& gruppe : {Geraete(dev, {QStringLiteral("ttyUSB*")}), Geraete(dev, {QStringLiteral("ttyACM*")}),
                                    Geraete(dev, {QStringLiteral("ttyS*")})})
    for (const QString& g : gruppe) wahl.append({g, g});
  return wahl;
}

QString SeriellerPortGrund(int fehler) {
  switch (fehler) {
  case ENOENT:
  case ENODEV:
  case ENXIO: return QStringLiteral("Das Ger\u00e4t ist nicht vorhanden (nicht angeschlossen oder falscher Name).");
  case EACCES:
  case EPERM:
    return QStringLiteral("Keine Zugriffsrechte. Der Benutzer muss Mitglied der Gruppe \u201edialout\u201c sein "
                          "(\u201esudo usermod -aG dialout $USER\u201c, danach neu anmelden).");
  case EBUSY: return QStringLiteral("Das Ger\u00e4t wird bereits von einem anderen Programm benutzt.");
  case ENOTTY: return QStringLiteral("Das Ger\u00e4t ist keine serielle Schnittstelle.");
  case EIO: return QStringLiteral("Ein-/Ausgabefehler (Ger\u00e4t getrennt?).");
  case EINVAL: return QStringLiteral("Die Einstellungen werden vom Ger\u00e4t nicht unterst\u00fctzt.");
  case EISDIR: return QStringLiteral("Der Name ist ein Ordner, kein Ger\u00e4t.");
  case 0: return QStringLiteral("Unbekannter Fehler.");
  default: return QStringLiteral("Systemfehler %1 (%2).").arg(fehler).arg(QString::fromLocal8Bit(std::strerror(fehler)));
  }
}

QString SeriellerPortFehlerText(const QString& portName) {
  const QString geraet = SeriellesGeraet(portName);
  // Stays in force when the probe opens: then the device itself is reachable and only the settings
  // are left as the reason.
  int fehler = EINVAL;
  SeriellerPort probe;
  if (!probe.oeffne(portName)) fehler = probe.letzterFehler();
  probe.schliesse();
  return QStringLiteral("Ger\u00e4t ") + (geraet.isEmpty() ? QStringLiteral("(keines)") : geraet) +
         QStringLiteral(": ") + SeriellerPortGrund(fehler);
}

// --- hold state --------------------------------------------------------------------

void HalteAbleitung::setzeEinstellungen(const PortEinstellungen& e) {
  m_rtsCts = e.rts == PortEinstellungen::Rts::Handshake;
  m_xonXoff = e.xonXoff;
  // Three characters of at most 12 bits each, plus slack for the kernel's scheduling.
  const qint64 zeichenMs = e.baud > 0 ? (12000 + e.baud - 1) / e.baud : 0;
  m_stillstandMs = 50 + 3 * zeichenMs;
}

// Each call uses up the bytes counted since the last one and moves the reference point, so it
// belongs once into each status query, with the queue length just read.
quint32 HalteAbleitung::halt(qint64 jetzt, quint32 ausgang, int ctsAn, bool schreibbar) {
  // What was queued plus what was written, less what is queued now, has left: 100 + 50 - 120 means
  // 30 bytes went out. Comparing queue lengths alone would show growth here and miss the progress.
  const qint64 abgeflossen = qint64(m_vorher) + qint64(m_neu) - qint64(ausgang);
  // A queue seen for the first time starts the clock as well.
  if (ausgang == 0 || abgeflossen > 0 || m_vorher == 0 || m_fortschritt == 0) m_fortschritt = jetzt;
  m_vorher = ausgang;
  m_neu = 0;
  // With nothing queued there is no draining to measure; only a device that refuses output points
  // to XOFF.
  if (ausgang == 0) return m_xonXoff && !schreibbar ? PortHalt::Xoff : 0;
  // Only a CTS line read as off counts; -1 for unreadable falls through to the XOFF test.
  if (m_rtsCts && ctsAn == 0) return PortHalt::Cts;
  if (m_xonXoff && jetzt - m_fortschritt > m_stillstandMs) return PortHalt::Xoff;
  return 0;
}

// --- serial port -----------------------------------------------------------------

SeriellerPort::~SeriellerPort() { schliesse(); }

// Must come directly after the failed call, before anything else can change errno.
bool SeriellerPort::fehlschlag() {
  m_fehler = errno;
  return false;
}

bool SeriellerPort::oeffne(const QString& name) {
  // Closing first also drops this object's own lock, which would otherwise make reopening the same
  // device fail as busy.
  schliesse();
  const QString geraet = SeriellesGeraet(name);
  if (geraet.isEmpty()) {
    m_fehler = ENOENT;
    return false;
  }
  // O_NONBLOCK keeps open from waiting for a carrier and later reads and writes from blocking.
  // O_NOCTTY keeps the line from becoming the controlling terminal, and O_CLOEXEC keeps started
  // programs from inheriting the descriptor and with it the lock.
  const int fd = ::open(QFile::encodeName(geraet).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fehlschlag();
  // The line belongs to one user: TIOCEXCL keeps other programs out, the lock
  // also a second channel of this program run with privileges.
  if (!isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The second isatty only picks the reason: no terminal at all, or one whose lock was not to be
    // had.
    m_fehler = isatty(fd) ? EBUSY : ENOTTY;
    ::close(fd);
    return false;
  }
  ::ioctl(fd, TIOCEXCL);
  return uebernimm(fd);
}

// Takes ownership of an open descriptor: schliesse will close it. The line settings stay as they
// are until setzeEinstellungen is called.
bool SeriellerPort::uebernimm(qintptr handle) {
  schliesse();
  if (handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  m_handle = int(handle);
  m_halt.geleert();
  // Both flags start afresh for each descriptor, as the previous one may have lacked counters or
  // modem lines. They must be set before neueFehler, which returns early otherwise.
  m_zaehlerLesbar = true;
  m_leitungenLesbar = true;
  neueFehler();  // start counting from now
  return true;
}

// Gives the descriptor up without closing it: from here on its new owner has to, and an exclusive
// mode set by oeffne stays on.
void SeriellerPort::gibFrei() { m_handle = -1; }

// May be called repeatedly; the handle is -1 after the first time. Exclusive mode belongs to the
// terminal rather than the descriptor, so it is lifted while the handle is still valid.
void SeriellerPort::schliesse() {
  if (m_handle < 0) return;
  ::ioctl(m_handle, TIOCNXCL);
  ::close(m_handle);
  m_handle = -1;
}

bool SeriellerPort::setzeEinstellungen(const PortEinstellungen& e) {
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  // SetzeTermios uses datenBits - 5 as a table index without a check of its own, so the range has
  // to be enforced here.
  if (e.baud == 0 || e.datenBits < 5 || e.datenBits > 8) {
    m_fehler = EINVAL;
    return false;
  }
  if (!SetzeTermios(m_handle, e)) return fehlschlag();
  // Pseudo-terminals have no modem lines; a failure here is not one of the settings.
  setzeDtr(e.dtr);
  // Under handshake the driver moves RTS itself; setting it by hand would interfere.
  if (e.rts != PortEinstellungen::Rts::Handshake) setzeRts(e.rts == PortEinstellungen::Rts::An);
  // Only after the line has accepted the settings, so that the hold state is derived from what is
  // really in force.
  m_halt.setzeEinstellungen(e);
  return true;
}

bool SeriellerPort::setzePuffer(quint32, quint32) {
  // The kernel's queues have a fixed size; the driver keeps its own limits.
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  return true;
}

bool SeriellerPort::leere(bool eingang, bool ausgang) {
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  if (!eingang && !ausgang) return true;
  const int wahl = eingang && ausgang ? TCIOFLUSH : eingang ? TCIFLUSH : TCOFLUSH;
  if (tcflush(m_handle, wahl) != 0) return fehlschlag();
  // Discarded bytes did not go out on the line; without the reset they would count as drained.
  if (ausgang) m_halt.geleert();
  return true;
}

// Reports which kinds of error came up since the last call, one bit per kind however many there
// were. Reading uses them up: status, ausgangsStatus and eingangsFehler share the one reference,
// so whichever comes first gets the bits.
quint32 SeriellerPort::neueFehler() {
  if (!m_zaehlerLesbar) return 0;
  serial_icounter_struct ic{};
  if (::ioctl(m_handle, TIOCGICOUNT, &ic) != 0) {
    m_zaehlerLesbar = false;  // pseudo-terminals and some adapters keep no counts
    return 0;
  }
  quint32 bits = 0;
  if (ic.frame != m_zaehler.rahmen) bits |= PortFehler::Rahmen;
  if (ic.overrun != m_zaehler.ueberlauf) bits |= PortFehler::Ueberlauf;
  if (ic.parity != m_zaehler.paritaet) bits |= PortFehler::Paritaet;
  if (ic.brk != m_zaehler.unterbrechung) bits |= PortFehler::Unterbrechung;
  if (ic.buf_overrun != m_zaehler.pufferUeberlauf) bits |= PortFehler::EingangVoll;
  m_zaehler = {ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
  return bits;
}

bool SeriellerPort::status(PortStatus& s) { return liesStatus(s, true); }

bool SeriellerPort::ausgangsStatus(PortStatus& s) { return liesStatus(s, false); }

// The status is cleared first, so a failed query leaves zeros. Without mitEingang the input queue
// is not asked for and eingang stays 0.
bool SeriellerPort::liesStatus(PortStatus& s, bool mitEingang) {
  s = {};
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  int ein = 0;
  int aus = 0;
  if ((mitEingang && ::ioctl(m_handle, FIONREAD, &ein) != 0) || ::ioctl(m_handle, TIOCOUTQ, &aus) != 0) return fehlschlag();
  s.eingang = quint32(std::max(ein, 0));
  s.ausgang = quint32(std::max(aus, 0));
  s.fehler = neueFehler();
  int ctsAn = -1;
  quint32 leitungen = 0;
  // Only ENOTTY and EINVAL mean that there are no modem lines and end the asking; after another
  // error the next call tries again. Until the lines are read, ctsAn stays -1, unknown.
  if (m_leitungenLesbar) {
    if (modemLeitungen(leitungen))
      ctsAn = (leitungen & PortLeitung::Cts) ? 1 : 0;
    else if (m_fehler == ENOTTY || m_fehler == EINVAL)
      m_leitungenLesbar = false;
  }
  bool schreibbar = true;
  // The extra poll is needed only where halt looks at schreibbar: XON/XOFF on and an empty queue.
  // A hangup or error also makes poll return nonzero and so does not pass for an XOFF.
  if (m_halt.xonXoff() && s.ausgang == 0) {
    pollfd p{m_handle, POLLOUT, 0};
    schreibbar = ::poll(&p, 1, 0) != 0;
  }
  s.halt = m_halt.halt(uhr().tickMs(), s.ausgang, ctsAn, schreibbar);
  return true;
}

bool SeriellerPort::modemLeitungen(quint32& leitungen) {
  leitungen = 0;
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  int bits = 0;
  if (::ioctl(m_handle, TIOCMGET, &bits) != 0) return fehlschlag();
  if (bits & TIOCM_CTS) leitungen |= PortLeitung::Cts;
  if (bits & TIOCM_DSR) leitungen |= PortLeitung::Dsr;
  if (bits & TIOCM_RNG) leitungen |= PortLeitung::Ring;
  if (bits & TIOCM_CAR) leitungen |= PortLeitung::Dcd;
  return true;
}

// TIOCMBIS and TIOCMBIC change just the given bit, so DTR and RTS can be switched without
// disturbing each other.
bool SeriellerPort::modemBit(int bit, bool an) {
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  if (::ioctl(m_handle, an ? TIOCMBIS : TIOCMBIC, &bit) != 0) return fehlschlag();
  return true;
}

bool SeriellerPort::setzeDtr(bool an) { return modemBit(TIOCM_DTR, an); }
bool SeriellerPort::setzeRts(bool an) { return modemBit(TIOCM_RTS, an); }

bool SeriellerPort::setzeBreak(bool an) {
  if (m_handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  if (::ioctl(m_handle, an ? TIOCSBRK : TIOCCBRK) != 0) return fehlschlag();
  return true;
}

// A negative time becomes 0, since poll would take it as waiting without end. A hangup without
// readable data wakes poll but still returns false.
bool SeriellerPort::warteLesbar(int ms) {
  if (m_handle < 0) return false;
  pollfd p{m_handle, POLLIN, 0};
  if (::poll(&p, 1, std::max(ms, 0)) > 0 && (p.revents & POLLIN)) return true;
  uhr().schlafe(0);  // the real clock has moved by itself; a scripted one moves by this
  return false;
}

void SeriellerPort::warteSchreibbar(int ms) {
  if (m_handle < 0) return;
  pollfd p{m_handle, POLLOUT, 0};
  if (::poll(&p, 1, std::max(ms, 0)) <= 0) uhr().schlafe(0);
}

// poll reports POLLHUP without being asked for it.
bool SeriellerPort::aufgelegt() {
  if (m_handle < 0) return false;
  pollfd p{m_handle, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLHUP)) return false;
  m_fehler = EIO;  // what a write to the line now fails with
  return true;
}

// Returns 0 when nothing is there now and -1 only for a real error. A read at end of file gives 0
// too; aufgelegt tells a hangup apart.
qint64 SeriellerPort::lese(quint8* ziel, qint64 max) {
  if (m_handle < 0) {
    m_fehler = EBADF;
    return -1;
  }
  if (max <= 0) return 0;
  const ssize_t n = ::read(m_handle, ziel, size_t(max));
  if (n >= 0) return n;
  if (errno == EAGAIN || errno == EINTR) return 0;
  m_fehler = errno;
  return -1;
}

// May take fewer bytes than offered; the caller has to send the rest again. Only accepted bytes
// are counted for the hold state, since only they can show up in the queue.
qint64 SeriellerPort::schreibe(const quint8* daten, qint64 anzahl) {
  if (m_handle < 0) {
    m_fehler = EBADF;
    return -1;
  }
  if (anzahl <= 0) return 0;
  const ssize_t n = ::write(m_handle, daten, size_t(anzahl));
  if (n >= 0) {
    m_halt.geschrieben(quint32(n));
    return n;
  }
  // A full queue is no error: nothing went out this time.
  if (errno == EAGAIN || errno == EINTR) return 0;
  m_fehler = errno;
  return -1;
}
