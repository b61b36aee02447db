#pragma once
// The serial port over POSIX termios. Reads and writes never block; the line
// runs raw (no translation, no echo, no signals), parity is sent but not
// checked, the modem lines are ignored for opening and reading.
#include "platform/PortSchnittstelle.h"

#include <QStringList>

// Device for a port name. "COMn" and "\\.\COMn" go through the section
// [COM-Ports] of Millora.INI (key "COMn", value a device path) and default to
// /dev/ttyS<n-1>; a name with "/" is a device path as it stands; any other
// name is looked up under /dev.
QString SeriellesGeraet(const QString& portName);
struct SeriellesGeraetZurWahl {
  QString pfad;     // as stored in [COM-Ports]
  QString anzeige;  // what the user reads
};
// The serial devices to choose from: the stable links of <dev>/serial/by-id
// (a USB adapter shown by its serial number, maker and model, any other by its
// link's name; each with the device it leads to), then <dev>/ttyUSB*,
// ttyACM* and ttyS*, each group in natural order.
QList<SeriellesGeraetZurWahl> SerielleGeraeteZurWahl(const QString& dev = QStringLiteral("/dev"));
// The port number of "COMn" or "\\.\COMn"; 0 for any other name.
int ComPortNummer(const QString& portName);
// Whether [COM-Ports] of Millora.INI names a device for the port.
bool ComPortEingetragen(const QString& portName);
// Why a serial device could not be opened or set up (an errno value), in German;
// for missing rights also how to get them.
QString SeriellerPortGrund(int fehler);
// "Gerät <device>: <reason>" after a failed connect: the device is tried once
// more to learn why; one that opens now has refused its settings.
QString SeriellerPortFehlerText(const QString& portName);

// Linux reports no hold state, so it is derived: CTS hold while RTS/CTS flow is
// on, CTS is off and output is queued; XOFF hold while XON/XOFF flow is on and
// queued output has not drained for a few character times, or nothing is
// queued and the device takes nothing (a pseudo-terminal stopped by XOFF
// refuses writes instead of queueing them).
class HalteAbleitung {
public:
  void setzeEinstellungen(const PortEinstellungen& e);
  void geschrieben(quint32 anzahl) { m_neu += anzahl; }
  void geleert() { m_vorher = 0; m_neu = 0; m_fortschritt = 0; }
  // ctsAn < 0: the CTS line cannot be read. schreibbar: the device would take output now.
  quint32 halt(qint64 jetzt, quint32 ausgang, int ctsAn, bool schreibbar = true);
  bool xonXoff() const { return m_xonXoff; }
  // Time without draining after which queued output counts as held by XOFF.
  qint64 stillstandMs() const { return m_stillstandMs; }

private:
  bool m_rtsCts = false;
  bool m_xonXoff = false;
  qint64 m_stillstandMs = 50;
  quint32 m_vorher = 0;    // output queue at the previous call
  quint64 m_neu = 0;       // bytes written since then
  qint64 m_fortschritt = 0;  // last time the queue drained or was empty
};

class SeriellerPort final : public PortSchnittstelle {
public:
  SeriellerPort() = default;
  ~SeriellerPort() override;
  SeriellerPort(const SeriellerPort&) = delete;
  SeriellerPort& operator=(const SeriellerPort&) = delete;

  MILLORA_PORT_SCHNITTSTELLE
  bool ausgangsStatus(PortStatus& s) override;
  quint32 eingangsFehler() override { return m_handle < 0 ? 0 : neueFehler(); }
  void warteSchreibbar(int ms) override;
  bool aufgelegt() override;
  int lesbarDeskriptor() const override { return int(m_handle); }

private:
  bool fehlschlag();  // records errno, returns false
  bool liesStatus(PortStatus& s, bool mitEingang);
  bool modemBit(int bit, bool an);
  quint32 neueFehler();

  int m_handle = -1;
  int m_fehler = 0;
  HalteAbleitung m_halt;
  // Line error counters of the driver at the previous status call.
  struct Zaehler {
    int rahmen = 0, ueberlauf = 0, paritaet = 0, unterbrechung = 0, pufferUeberlauf = 0;
  } m_zaehler;
  bool m_zaehlerLesbar = false;
  bool m_leitungenLesbar = false;  // pseudo-terminals have no modem lines: asked once
};
