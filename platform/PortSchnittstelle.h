#pragma once
// The serial port as the port driver talks to it: open by name, line settings,
// queues, error and hold state, modem lines, DTR/RTS/break, read and write.
// Reads and writes never wait; the driver polls. Production uses the termios
// port (SeriellerPort); tests install a scripted port (TestPort).
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

struct PortEinstellungen {
  enum class Paritaet { Keine, Ungerade, Gerade, Mark, Space };
  enum class StopBits { Eins, EinsEinhalb, Zwei };
  enum class Rts { Aus, An, Handshake };  // Handshake: RTS/CTS flow control

  quint32 baud = 9600;
  int datenBits = 8;  // 5..8
  Paritaet paritaet = Paritaet::Keine;
  StopBits stopBits = StopBits::Eins;
  bool dtr = true;
  Rts rts = Rts::An;
  bool xonXoff = false;  // both directions, XON 17, XOFF 19

  bool operator==(const PortEinstellungen&) const = default;
};

// Line error bits, the values the settings texts and error logs know them by.
namespace PortFehler {
constexpr quint32 EingangVoll = 1;     // receive queue overflowed
constexpr quint32 Ueberlauf = 2;       // hardware overrun
constexpr quint32 Paritaet = 4;
constexpr quint32 Rahmen = 8;          // framing
constexpr quint32 Unterbrechung = 16;  // break received
constexpr quint32 AusgangVoll = 256;
} // namespace PortFehler

// Why output is held, in the bit order of the driver's state flags.
namespace PortHalt {
constexpr quint32 Cts = 1;
constexpr quint32 Dsr = 2;
constexpr quint32 Rlsd = 4;
constexpr quint32 Xoff = 8;
constexpr quint32 XoffGesendet = 16;
} // namespace PortHalt

namespace PortLeitung {
constexpr quint32 Cts = 1;
constexpr quint32 Dsr = 2;
constexpr quint32 Ring = 4;
constexpr quint32 Dcd = 8;
} // namespace PortLeitung

struct PortStatus {
  quint32 fehler = 0;   // PortFehler bits since the previous status call
  quint32 halt = 0;     // PortHalt bits
  quint32 eingang = 0;  // bytes waiting to be read
  quint32 ausgang = 0;  // bytes written but not yet on the line
};

class PortSchnittstelle {
public:
  virtual ~PortSchnittstelle() = default;

  // Opens the device exclusively; false with letzterFehler() set.
  virtual bool oeffne(const QString& name) = 0;
  // Adopts a descriptor opened elsewhere; the port then owns it.
  virtual bool uebernimm(qintptr handle) = 0;
  // Forgets the descriptor without closing it.
  virtual void gibFrei() = 0;
  virtual void schliesse() = 0;
  virtual bool offen() const = 0;
  virtual qintptr handle() const = 0;  // -1 when closed

  virtual bool setzeEinstellungen(const PortEinstellungen& e) = 0;
  virtual bool setzePuffer(quint32 eingang, quint32 ausgang) = 0;
  // Discards what waits in the chosen queues; both false succeeds without effect.
  virtual bool leere(bool eingang, bool ausgang) = 0;
  // Reads queue lengths and hold state and takes the error bits gathered since the last call.
  virtual bool status(PortStatus& s) = 0;
  // The same for a sender, which needs no input count: one query less per block.
  virtual bool ausgangsStatus(PortStatus& s) { return status(s); }
  // Only the error bits gathered since the last call, for a reader that knows
  // bytes wait: the queue lengths need not be asked for.
  virtual quint32 eingangsFehler() {
    PortStatus s;
    return status(s) ? s.fehler : 0;
  }
  virtual bool modemLeitungen(quint32& leitungen) = 0;  // PortLeitung bits
  virtual bool setzeDtr(bool an) = 0;
  virtual bool setzeRts(bool an) = 0;
  virtual bool setzeBreak(bool an) = 0;

  // Both return the number of bytes moved (0 when nothing could be), -1 on an error.
  virtual qint64 lese(quint8* ziel, qint64 max) = 0;
  virtual qint64 schreibe(const quint8* daten, qint64 anzahl) = 0;
  // errno of the last failed call.
  virtual int letzterFehler() const = 0;
  // Waits at most ms for bytes to read and returns at once when they come;
  // true when some are there. An empty wait passes the program's clock on, so
  // that a scripted clock moves as a real one would.
  virtual bool warteLesbar(int ms);
  // Waits at most ms until a write may take bytes again; returns at once when it can.
  virtual void warteSchreibbar(int ms);
  // The far end hung up the line (a pseudo-terminal whose other side closed, an
  // adapter pulled): the device reports it at once, and no byte comes any more.
  virtual bool aufgelegt() { return false; }
  // A descriptor the event loop can watch for bytes to read; -1 when there is none.
  virtual int lesbarDeskriptor() const { return -1; }
};

// The overrides every port kind declares: the interface's pure methods and the
// wait for bytes. A port class names them with this one line.
#define MILLORA_PORT_SCHNITTSTELLE                                        \
  bool oeffne(const QString& name) override;                              \
  bool uebernimm(qintptr handle) override;                                \
  void gibFrei() override;                                                \
  void schliesse() override;                                              \
  bool offen() const override { return m_handle >= 0; }                   \
  qintptr handle() const override { return m_handle; }                    \
  bool setzeEinstellungen(const PortEinstellungen& e) override;           \
  bool setzePuffer(quint32 eingang, quint32 ausgang) override;            \
  bool leere(bool eingang, bool ausgang) override;                        \
  bool status(PortStatus& s) override;                                    \
  bool modemLeitungen(quint32& leitungen) override;                       \
  bool setzeDtr(bool an) override;                                        \
  bool setzeRts(bool an) override;                                        \
  bool setzeBreak(bool an) override;                                      \
  qint64 lese(quint8* ziel, qint64 max) override;                         \
  qint64 schreibe(const quint8* daten, qint64 anzahl) override;           \
  int letzterFehler() const override { return m_fehler; }                 \
  bool warteLesbar(int ms) override;

using PortFabrik = std::function<std::unique_ptr<PortSchnittstelle>()>;
// A new, closed port of the installed kind.
std::unique_ptr<PortSchnittstelle> ErzeugePort();
// An empty factory restores the serial port.
void setzePortFabrik(PortFabrik fabrik);
