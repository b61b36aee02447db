#pragma once
// A scripted port for tests: the test plays the other side and the line
// (bytes to read, modem lines, hold state, how much a write takes, injected
// errors) and reads what the driver did. The state outlives the port object,
// so it can be checked after the driver has closed the port.
#include "platform/PortSchnittstelle.h"

#include <QByteArray>

struct TestPortZustand {
  // What the driver did.
  QString name;
  bool offen = false;
  int geoeffnet = 0;
  int geschlossen = 0;  // closed by the driver (a forgotten port is not)
  PortEinstellungen einstellungen;
  int einstellungenGesetzt = 0;
  quint32 eingangsPuffer = 0;
  quint32 ausgangsPuffer = 0;
  int eingangGeleert = 0;
  int ausgangGeleert = 0;
  bool dtr = false;
  bool rts = false;
  bool brk = false;
  QByteArray geschrieben;  // everything that went out, in order
  int schreibAufrufe = 0;
  int statusAufrufe = 0;

  // The other side and the line.
  QByteArray eingang;                   // bytes waiting to be read
  quint32 ausgang = 0;                  // written bytes still in the output queue
  bool ausgangFliesst = true;           // written bytes leave the queue at once
  quint32 ausgangKapazitaet = 0xFFFFFFFF;  // most bytes the output queue takes
  quint32 leitungen = PortLeitung::Cts | PortLeitung::Dsr;
  bool leitungenLesbar = true;
  quint32 halt = 0;    // PortHalt bits the status reports
  quint32 fehler = 0;  // PortFehler bits reported once by the next status call
  bool oeffnenScheitert = false;
  bool einstellungenScheitern = false;
  int schreibFehler = 0;  // errno every write fails with; 0: writes succeed
  // Runs at each status call before it reports, e.g. to release a hold after a while.
  std::function<void(TestPortZustand&)> beiStatus;
};

class TestPort final : public PortSchnittstelle {
public:
  explicit TestPort(std::shared_ptr<TestPortZustand> zustand) : z(std::move(zustand)) {}
  ~TestPort() override { schliesse(); }

  MILLORA_PORT_SCHNITTSTELLE

private:
  bool geschlossen();
  std::shared_ptr<TestPortZustand> z;
  qintptr m_handle = -1;
  int m_fehler = 0;
};

// Makes every port the driver creates from now on a test port on one fresh
// state; setzePortFabrik({}) restores the serial port.
std::shared_ptr<TestPortZustand> InstalliereTestPort();
