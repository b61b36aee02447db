#include "app/FensterLayout.h"

#include "common/Mil_VAR.h"

#include <algorithm>

namespace {
constexpr int kListeMindestBreite = 20;  // pixels
} // namespace

int EinstellungsListenBreite(const QString& text, int clientBreite) {
  int breite = 0;
  try {
    breite = TextZuGanzzahl(text);
  } catch (...) {  // a number too large for the field: as wide as allowed
    breite = clientBreite;
  }
  return std::min(std::max(breite, kListeMindestBreite), clientBreite / 2);
}
