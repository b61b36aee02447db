/*
 * Sets and reads a terminal's line settings through termios2. SetzeTermios reads the current
 * state, clears the fields it owns, fills them from the settings and writes everything back in one
 * ioctl, so a failure before that leaves the line unchanged.
 */
#include "platform/SeriellTermios.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace {
struct Rate {
  quint32 baud;
  tcflag_t code;
};
constexpr Rate kStandard[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000}};
constexpr cc_t kXon = 17;
constexpr cc_t kXoff = 19;
} // namespace

bool SetzeTermios(int fd, const PortEinstellungen& e) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // Raw: no translation, no echo, no signals; parity is sent but not checked,
  // breaks and modem lines do not disturb reading.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // These are multi-bit fields filled by OR below; an old size or rate left in place would mix
  // with the new one.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL | CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= CREAD | CLOCAL;
  static constexpr tcflag_t kGroesse[] = {CS5, CS6, CS7, CS8};
  // Needs datenBits from 5 to 8, which the caller checks: 8 picks index 3, CS8.
  t.c_cflag |= kGroesse[e.datenBits - 5];
  switch (e.paritaet) {
  case PortEinstellungen::Paritaet::Keine: break;
  case PortEinstellungen::Paritaet::Ungerade: t.c_cflag |= PARENB | PARODD; break;
  case PortEinstellungen::Paritaet::Gerade: t.c_cflag |= PARENB; break;
  // With CMSPAR the parity bit is constant, and PARODD selects 1 (mark) instead of 0 (space).
  case PortEinstellungen::Paritaet::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
  case PortEinstellungen::Paritaet::Space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  // Linux has no 1.5 stop bits; the UART sends 1.5 for two with five data bits.
  if (e.stopBits != PortEinstellungen::StopBits::Eins) t.c_cflag |= CSTOPB;
  if (e.rts == PortEinstellungen::Rts::Handshake) t.c_cflag |= CRTSCTS;
  if (e.xonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VSTART] = kXon;
  t.c_cc[VSTOP] = kXoff;
  // With both zero a read returns at once with what is there, even if that is nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;

  const Rate* treffer = nullptr;
  for (const Rate& r : kStandard)
    if (r.baud == e.baud) treffer = &r;
  if (treffer) {
    t.c_cflag |= treffer->code;  // the input rate follows the output rate
  } else {
    // BOTHER makes the kernel take the plain numbers from c_ispeed and c_ospeed; 14400, absent
    // from the table, goes this way.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = e.baud;
    t.c_ospeed = e.baud;
  }
  return ioctl(fd, TCSETS2, &t) == 0;
}

quint32 LeseBaudrate(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return 0;
  return t.c_ospeed;
}
