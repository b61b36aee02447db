#pragma once
// The check digit of a Hurco program: a byte sum over the program in its disk
// coding, kept between 0 and 65536, written as the data line of the closing
// type-255 block. Computed over the tree, or tested in raw transfer or disk
// data. Results are values; the window or channel turns them into messages.
#include "editor/HurcoSatz.h"

#include <QString>

class THurcoZeichen;

// Adds one value to the running sum: above 65536 the sum is taken modulo
// 65536; exactly 65536 stays.
inline void HurcoSummeAddieren(std::int32_t& Summe, int Wert) {
  Summe += Wert;
  if (Summe > 65536) Summe %= 65536;
}

enum class HurcoPruefStatus {
  NichtGeprueft,    // raw data in no coded form: nothing tested
  Stimmt,           // the stored digit equals the sum (or it was written)
  NichtGefunden,    // no type-255 block / no check-digit pattern
  Abweichung,       // stored and computed digit differ
  ErsterFalsch,     // the tree's first node is not the header line
  Ausnahme,         // the computation failed
};

struct THurcoPruefung {
  HurcoPruefStatus Status = HurcoPruefStatus::NichtGeprueft;
  QString Ergebnis;    // the routine's result text: the sum, "-1" after a mismatch, "0" for a wrong first node
  QString Berechnet;   // the computed digit
  QString Vorhanden;   // the stored digit
};

// Sum over the tree. With Pruefen the check-digit line is compared with the
// sum; with Eintragen the sum is written into it. Placeholder nodes are skipped.
THurcoPruefung PruefzifferTabelleHBerechen(THurcoGriff wurzel, bool Eintragen, bool Pruefen);

// Test of raw data in transfer or disk form; the data are not changed.
THurcoPruefung PruefzifferPruefen(const THurcoZeichen& Tabelle, const QString& Stri);

// The message for a result: its text and whether it is an error (else a
// warning); empty text when there is nothing to report.
struct THurcoPruefMeldung {
  QString Text;
  bool Fehler = false;
};
THurcoPruefMeldung HurcoPruefMeldung(const THurcoPruefung& p);
