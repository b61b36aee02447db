// The converters between hex text and control characters, reporting through the error log.
#include "app/SendEmpf.h"
#include "common/SteuerzeichenText.h"

// The leading :: reaches the free function of the same name; plain lookup would stop at this
// one-argument member and not compile. The member only adds the frame's FehlerProdoEreignis() to
// the call.
QString TSendEmpf1::HEXStriToStri(const QString& HStri) { return ::HEXStriToStri(HStri, FehlerProdoEreignis()); }

QString TSendEmpf1::WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) {
  return ::WandleHEXimStriNachStrimitSteuerzeichen(Stri, FehlerProdoEreignis());
}

QString TSendEmpf1::WandleSZimStriNachStrimitSteuerzeichen(const QString& Stri) {
  return ::WandleSZimStriNachStrimitSteuerzeichen(Stri, FehlerProdoEreignis());
}

QString TSendEmpf1::WandleStriMitSteuerzeichenNachHEXimStri(QChar Zeichen, const QString& Stri) {
  return ::WandleStriMitSteuerzeichenNachHEXimStri(Zeichen, Stri, FehlerProdoEreignis());
}

// No error event is passed here or in the two below, so without the :: each would call itself
// endlessly.
QString TSendEmpf1::DollarStriToSZStri(const QString& HStri) { return ::DollarStriToSZStri(HStri); }

QString TSendEmpf1::ErstelleIniTextmitLehrzeichen(const QString& Stri) { return ::ErstelleIniTextmitLehrzeichen(Stri); }

QString TSendEmpf1::GebeIniTextmitLehrzeichen(const QString& Stri) { return ::GebeIniTextmitLehrzeichen(Stri); }
