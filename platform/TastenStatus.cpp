/*
 * Keeps the process-wide key tracker behind a pointer that is never null: until one is installed,
 * and after nullptr is set, it points to an object that reports nothing pressed.
 */
#include "platform/TastenStatus.h"

namespace {
class KeineTasten final : public TastenStatus {
public:
  bool gedrueckt(Taste) override { return false; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
};
KeineTasten g_keine;
TastenStatus* g_tasten = &g_keine;
} // namespace

TastenStatus& tastenStatus() { return *g_tasten; }

bool EscSeit(quint64 marke) {
  TastenStatus& t = tastenStatus();
  return t.druecke(Taste::Esc) != marke || t.gedrueckt(Taste::Esc);
}
void setzeTastenStatus(TastenStatus* t) { g_tasten = t ? t : &g_keine; }
