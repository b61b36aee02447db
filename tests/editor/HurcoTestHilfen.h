#pragma once
// Small Hurco programs and a filled code table for the tree tests.
#include "editor/HurcoBaumModell.h"
#include "transfer/HurcoKonvertierung.h"

#include <QStringList>

inline const THurcoZeichen& HurcoTabelle() {
  static const THurcoZeichen t = [] {
    THurcoZeichen z;
    z.Fuellen();
    return z;
  }();
  return t;
}

inline QString HurcoText(const QStringList& zeilen) { return zeilen.join(QStringLiteral("\r\n")); }

// A program with free lines, a plain block, two sub-blocks in front of their
// type-49 owner (which has two data lines) and the closing block with its digit.
inline QStringList HurcoBeispielZeilen(const QString& ziffer = QStringLiteral("0")) {
  return {"_ULTIMAX3_", "3", "0", "MASCHINE", "MM", "3", "35", "X1.0", "Y2.0", "2", "40", "Z-5.0",
          "3", "49", "TIEFE 3", "VORSCHUB 100", "", "2", "255", ziffer};
}

// A table of function records for the remark look-ups.
struct HurcoStubTabelle {
  std::vector<QStringList> saetze;
  mutable int elementAufrufe = 0;
  THurcoNamensIndex index{[this] { return int(saetze.size()); },
                          [this](int p, int i) {
                            ++elementAufrufe;
                            return i < saetze[size_t(p)].size() ? saetze[size_t(p)][i] : QString();
                          }};
};

// Record with name, info, and per argument j the info text (2 + 8j) and input info (7 + 8j).
inline QStringList HurcoFunktion(const QString& name, const QString& info, int argumente) {
  QStringList s(2 + 8 * argumente);
  s[0] = name;
  s[1] = info;
  for (int j = 0; j < argumente; ++j) {
    s[2 + 8 * j] = QStringLiteral("Info%1").arg(j);
    s[7 + 8 * j] = QStringLiteral("Eingabe%1").arg(j);
  }
  return s;
}
