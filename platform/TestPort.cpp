/*
 * Plays a serial port in memory: calls read and change one shared state instead of a device.
 * Except for opening, adopting and letting go, they need a held handle and otherwise fail with
 * EBADF. Reads take from the front of eingang; writes are appended to geschrieben and, unless the
 * output flows, fill ausgang up to its capacity. The factory and its ports share the same state,
 * so a second port carries on where the first one stopped.
 */
#include "platform/TestPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr qintptr kTestHandle = 4711;
}

bool TestPort::geschlossen() {
  if (m_handle >= 0) return false;
  m_fehler = EBADF;
  return true;
}

bool TestPort::oeffne(const QString& name) {
  z->name = name;
  if (z->oeffnenScheitert || z->offen) {
    // A state that is already open gives EBUSY, even when a failing open is scripted as well.
    m_fehler = z->offen ? EBUSY : ENOENT;
    return false;
  }
  return uebernimm(kTestHandle);
}

bool TestPort::uebernimm(qintptr handle) {
  if (handle < 0) {
    m_fehler = EBADF;
    return false;
  }
  m_handle = handle;
  z->offen = true;
  ++z->geoeffnet;
  return true;
}

// Lets the handle go without counting a close, so a test can tell a forgotten port from a closed
// one.
void TestPort::gibFrei() {
  if (m_handle < 0) return;
  m_handle = -1;
  z->offen = false;
}

void TestPort::schliesse() {
  if (m_handle < 0) return;
  ++z->geschlossen;
  gibFrei();
}

bool TestPort::setzeEinstellungen(const PortEinstellungen& e) {
  if (geschlossen()) return false;
  if (z->einstellungenScheitern) {
    m_fehler = EINVAL;
    return false;
  }
  z->einstellungen = e;
  ++z->einstellungenGesetzt;
  z->dtr = e.dtr;
  // With Handshake the recorded rts keeps its last value; the other two modes set it.
  if (e.rts != PortEinstellungen::Rts::Handshake) z->rts = e.rts == PortEinstellungen::Rts::An;
  return true;
}

bool TestPort::setzePuffer(quint32 eingang, quint32 ausgang) {
  if (geschlossen()) return false;
  z->eingangsPuffer = eingang;
  z->ausgangsPuffer = ausgang;
  return true;
}

bool TestPort::leere(bool eingang, bool ausgang) {
  if (geschlossen()) return false;
  if (eingang) {
    z->eingang.clear();
    ++z->eingangGeleert;
  }
  if (ausgang) {
    z->ausgang = 0;
    ++z->ausgangGeleert;
  }
  return true;
}

bool TestPort::status(PortStatus& s) {
  s = {};
  if (geschlossen()) return false;
  ++z->statusAufrufe;
  // The hook runs before the values are copied, so what it changes already shows in this status.
  if (z->beiStatus) z->beiStatus(*z);
  if (z->ausgangFliesst) z->ausgang = 0;
  s.eingang = quint32(z->eingang.size());
  s.ausgang = z->ausgang;
  s.halt = z->halt;
  s.fehler = std::exchange(z->fehler, 0);
  return true;
}

bool TestPort::modemLeitungen(quint32& leitungen) {
  leitungen = 0;
  if (geschlossen()) return false;
  if (!z->leitungenLesbar) {
    m_fehler = ENOTTY;
    return false;
  }
  leitungen = z->leitungen;
  return true;
}

bool TestPort::setzeDtr(bool an) {
  if (geschlossen()) return false;
  z->dtr = an;
  return true;
}

bool TestPort::setzeRts(bool an) {
  if (geschlossen()) return false;
  z->rts = an;
  return true;
}

bool TestPort::setzeBreak(bool an) {
  if (geschlossen()) return false;
  z->brk = an;
  return true;
}

bool TestPort::warteLesbar(int ms) {
  if (geschlossen()) return false;
  if (!z->eingang.isEmpty()) return true;
  return PortSchnittstelle::warteLesbar(ms);
}

qint64 TestPort::lese(quint8* ziel, qint64 max) {
  if (geschlossen()) return -1;
  const qint64 n = std::min<qint64>(max, z->eingang.size());
  if (n <= 0) return 0;
  std::memcpy(ziel, z->eingang.constData(), size_t(n));
  z->eingang.remove(0, n);
  return n;
}

qint64 TestPort::schreibe(const quint8* daten, qint64 anzahl) {
  if (geschlossen()) return -1;
  ++z->schreibAufrufe;
  if (z->schreibFehler != 0) {
    m_fehler = z->schreibFehler;
    return -1;
  }
  const qint64 platz = qint64(z->ausgangKapazitaet) - z->ausgang;
  // With a capacity of 10 and 8 bytes queued, a write of 5 takes 2. A queue above its capacity
  // gives negative room, which becomes 0.
  const qint64 n = std::clamp<qint64>(std::min(anzahl, platz), 0, anzahl);
  z->geschrieben.append(reinterpret_cast<const char*>(daten), n);
  if (!z->ausgangFliesst) z->ausgang += quint32(n);
  return n;
}

std::shared_ptr<TestPortZustand> InstalliereTestPort() {
  auto zustand = std::make_shared<TestPortZustand>();
  setzePortFabrik([zustand] { return std::make_unique<TestPort>(zustand); });
  return zustand;
}
