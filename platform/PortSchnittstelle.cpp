/*
 * Holds the one replaceable factory that ErzeugePort asks, and gives ports default waits that
 * merely sleep on the program's clock.
 */
#include "platform/PortSchnittstelle.h"

#include "platform/SeriellerPort.h"
#include "platform/Uhr.h"

namespace {
PortFabrik& fabrik() {
  // Created on first use, so start-up order does not matter.
  static PortFabrik f;
  return f;
}
} // namespace

bool PortSchnittstelle::warteLesbar(int ms) {
  uhr().schlafe(ms);
  return false;
}

void PortSchnittstelle::warteSchreibbar(int ms) { uhr().schlafe(ms); }

std::unique_ptr<PortSchnittstelle> ErzeugePort() {
  if (fabrik()) return fabrik()();
  return std::make_unique<SeriellerPort>();
}

void setzePortFabrik(PortFabrik f) { fabrik() = std::move(f); }
