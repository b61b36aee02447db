/*
 * Hands out the items of a string list or of a model's first column from one running position,
 * asking the source for its size at every step.
 */
#include "common/AutoComplete.h"

TEnumString::TEnumString(const QStringList* strings) : FStrings(strings ? strings : &FEigene) {}

TEnumString::TEnumString(const QAbstractItemModel* model) : FStrings(&FEigene), FModel(model), FMitModel(true) {}

int TEnumString::Anzahl() const {
  if (!FMitModel) return static_cast<int>(FStrings->size());
  // The guarded pointer turns null when the model is destroyed; the enumeration then simply ends,
  // and Next does not reach Eintrag.
  return FModel ? FModel->rowCount() : 0;
}

QString TEnumString::Eintrag(int i) const {
  if (!FMitModel) return FStrings->at(i);
  return FModel->index(i, 0).data(Qt::DisplayRole).toString();
}

bool TEnumString::Next(int celt, QStringList& rgelt, int* fetched) {
  int i = 0;
  while (i < celt && FIndex < Anzahl()) {
    rgelt.append(Eintrag(FIndex));
    ++i;
    ++FIndex;
  }
  if (fetched) *fetched = i;
  return i == celt;
}

bool TEnumString::Skip(int celt) {
  const int n = Anzahl();
  // Added in 64 bits, so a huge celt cannot overflow.
  if (static_cast<qint64>(FIndex) + celt > n) {
    FIndex = n;
    return false;
  }
  FIndex += celt;
  return true;
}

bool TEnumString::Reset() {
  FIndex = 0;
  return true;
}

bool TEnumString::Clone(TEnumString*& ppenum) const {
  ppenum = nullptr;
  return false;
}
