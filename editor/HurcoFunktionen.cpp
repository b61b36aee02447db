/*
 * Looks up functions by name in a table reached through two callbacks and uses the records to fill
 * the remarks of the program tree and to choose which functions can be inserted at a node. A
 * node's data is the search key; the record found supplies the node's remark and the texts of its
 * lines.
 */
#include "editor/HurcoFunktionen.h"

THurcoNamensIndex::THurcoNamensIndex(std::function<int()> anzahl, std::function<QString(int, int)> element)
    : m_anzahl(std::move(anzahl)), m_element(std::move(element)) {}

int THurcoNamensIndex::Anzahl() const { return m_anzahl ? m_anzahl() : 0; }

QString THurcoNamensIndex::Element(int Pos, int Index) const {
  if (!m_element || Pos < 0 || Pos >= Anzahl() || Index < 0) return QString();
  return m_element(Pos, Index);
}

int THurcoNamensIndex::Suche(const QString& Name) const {
  const int n = Anzahl();
  // The index is built on the first search and again whenever the record count differs from the
  // one it was built for.
  if (!m_gebaut || m_gebautFuer != n) {
    m_index.clear();
    m_index.reserve(n);
    for (int i = n - 1; i >= 0; --i) m_index[m_element(i, kFunktionName)] = i;  // the first record wins
    m_gebautFuer = n;
    m_gebaut = true;
  }
  return m_index.value(Name, -1);
}

void BemerkungZuNodeEintragen(THurcoGriff k, const THurcoFunktionen* f) {
  // The node's own data serves as remark until a record is found. If the lookup fails, a remark
  // set earlier stays.
  if (k.bem().isEmpty()) {
    k.setzeBem(k.daten());
    k.setzeInfo(QString());
  }
  if (!f) return;
  const int pos = f->Suche(k.daten());
  if (pos < 0) return;
  k.setzeBem(f->Element(pos, kFunktionInfo));
  int j = 0;
  // j counts lines only, so a sub-block between two lines uses up no text: line, sub-block, line
  // take texts 0 and 1. Lines beyond kBemerkungMaxZeilen keep what they have.
  for (int i = 0, n = k.anzahl(); i < n && j < kBemerkungMaxZeilen; ++i) {
    THurcoGriff z = k.kind(i);
    if (z.istSatz() != HurcoZeile) continue;
    z.setzeBem(f->Element(pos, FunktionEingabeInfo(j)));
    z.setzeInfo(f->Element(pos, FunktionArgumentInfo(j)));
    ++j;
  }
}

void BemerkungenZuNodesEintragen(THurcoGriff wurzel, const THurcoFunktionen* f) {
  // Tree order; a block's lines without children of their own are passed by.
  for (int i = 0, n = wurzel.anzahl(); i < n; ++i) {
    THurcoGriff k = wurzel.kind(i);
    const bool zeile = k.istSatz() == HurcoZeile;
    if (!zeile || k.typ() == -1) BemerkungZuNodeEintragen(k, f);
    if (!zeile || k.anzahl() > 0) BemerkungenZuNodesEintragen(k, f);
  }
}

int FunktionsTyp(const QString& Name) {
  if (Name.isEmpty()) return -1;
  // Testing the digits first rejects signs and blanks, which toInt would accept. A number too
  // large for int also ends as -1.
  for (QChar c : Name)
    if (c < u'0' || c > u'9') return -1;
  bool ok = false;
  const int t = Name.toInt(&ok);
  return ok ? t : -1;
}

std::vector<int> EinfuegbareFunktionen(THurcoGriff fokus, const THurcoFunktionen& f) {
  std::vector<int> aus;
  THurcoGriff s = fokus;
  const bool unterBlock = s.istSatz() == HurcoUnterBlock;
  const bool blockOderFrei = s.istSatz() == HurcoBlock || s.typ() == -1;
  if (!unterBlock && !blockOderFrei) return aus;
  // At a block or free line, everything outside 31 to 48 and 50 to 68 is offered, including 49 and
  // names that are no number (-1).
  auto inFamilie = [](int t) { return (t >= 31 && t <= 48) || (t >= 50 && t <= 68); };
  for (int i = 0, n = f.Anzahl(); i < n; ++i) {
    const int t = FunktionsTyp(f.Element(i, kFunktionName));
    if (unterBlock ? PruefeTypFamilie(s.typ(), t) : !inFamilie(t)) aus.push_back(i);
  }
  return aus;
}
