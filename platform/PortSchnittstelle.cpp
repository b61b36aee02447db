#include "platform/PortSchnittstelle.h"

#include "platform/SeriellerPort.h"

namespace {
PortFabrik& fabrik() {
  static PortFabrik f;
  return f;
}
} // namespace

std::unique_ptr<PortSchnittstelle> ErzeugePort() {
  if (fabrik()) return fabrik()();
  return std::make_unique<SeriellerPort>();
}

void setzePortFabrik(PortFabrik f) { fabrik() = std::move(f); }
