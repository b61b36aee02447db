/*
 * Calls the owner's hooks for error reports and hex conversion, with a fallback for each when
 * unset.
 */
#include "transfer/TransferUmgebung.h"

#include <QtGlobal>

void TransferUmgebung::meldeFehler(const QString& FehlerM1, const QString& FehlerM2) const {
  // An empty std::function throws std::bad_function_call when called, hence the test.
  if (FehlerProdo) FehlerProdo(FehlerM1, FehlerM2);
  else qWarning("%s: %s", qUtf8Printable(FehlerM1), qUtf8Printable(FehlerM2));
}

QString TransferUmgebung::wandleHex(const QString& Stri) const {
  return WandleHEXimStriNachStrimitSteuerzeichen ? WandleHEXimStriNachStrimitSteuerzeichen(Stri) : Stri;
}
