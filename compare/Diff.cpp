#include "compare/Diff.h"

#include "platform/TastenStatus.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {
constexpr int kUnerreichtVorwaerts = -2147483647;
constexpr int kUnerreichtRueckwaerts = 2147483647;

struct Zuruecksetzer {
  bool& flag;
  ~Zuruecksetzer() { flag = false; }
};

template <class T> const char* OopsText();
template <> const char* OopsText<quintptr>() { return "oops - error in RecursiveDiffInt()"; }
template <> const char* OopsText<char16_t>() { return "oops - error in RecursiveDiffChr()"; }
} // namespace

TDiff::TDiff() = default;

TDiff::~TDiff() = default;

void TDiff::LeereListe() {
  fCompareList.clear();
  LastCompareRec = TCompareRec{};
  fPaarIndex = 0;
  fDiffStats = TDiffStats{};
}

void TDiff::Clear() {
  if (fExecuting) {
    // The recursion still writes into the list; emptying it now would leave
    // the pairing index dangling. The run ends cancelled and then empties it.
    fCancelled = true;
    fClearAngefordert = true;
    return;
  }
  LeereListe();
  fCompareList.shrink_to_fit();
  VergesseFolgen();
}

void TDiff::VergesseFolgen() {
  Chrs1 = Chrs2 = nullptr;
  Ints1 = THashListe();
  Ints2 = THashListe();
}

TCompareRec TDiff::GetCompare(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return fCompareList[std::size_t(index)];
}

bool TDiff::Execute(const THashListe& ints1, const THashListe& ints2) {
  if (fExecuting) return false;
  fExecuting = true;
  Zuruecksetzer z{fExecuting};
  fCancelled = false;
  fClearAngefordert = false;
  LeereListe();
  VergesseFolgen();
  Ints1 = ints1;
  Ints2 = ints2;
  if (Ints1.size() > std::numeric_limits<int>::max() || Ints2.size() > std::numeric_limits<int>::max())
    throw std::runtime_error(OopsText<quintptr>());
  return Ausfuehren(Ints1.constData(), Ints2.constData(), int(Ints1.size()), int(Ints2.size()));
}

bool TDiff::Execute(const QChar* chrs1, const QChar* chrs2, int len1, int len2) {
  if (fExecuting) return false;
  fExecuting = true;
  Zuruecksetzer z{fExecuting};
  fCancelled = false;
  fClearAngefordert = false;
  LeereListe();
  VergesseFolgen();
  Chrs1 = chrs1;
  Chrs2 = chrs2;
  return Ausfuehren(reinterpret_cast<const char16_t*>(chrs1), reinterpret_cast<const char16_t*>(chrs2),
                    std::max(len1, 0), std::max(len2, 0));
}

template <class T> bool TDiff::Ausfuehren(const T* s1, const T* s2, int len1, int len2) {
  const int savedLen = len1 - 1;
  // A press of Esc before the run is none for it; one during it counts,
  // whatever else asked about the key meanwhile (a word compare inside it).
  fEscMarke = tastenStatus().druecke(Taste::Esc);
  fGesamt = qint64(len1) + len2;
  fErledigt = 0;
  fArbeit = 0;
  while (len1 > 0 && len2 > 0 && s1[len1 - 1] == s2[len2 - 1]) {
    --len1;
    --len2;
  }
  if (len1 > 0 || len2 > 0) {
    int x1 = 0, x2 = 0;
    while (len1 > 0 && len2 > 0 && s1[x1] == s2[x2]) {
      --len1;
      --len2;
      ++x1;
      ++x2;
    }
    const int M = std::min(std::max(len1, len2), kMaxDiagonale);
    fCompareList.reserve(std::size_t(len1) + std::size_t(len2));
    const std::size_t groesse = 2 * std::size_t(M) + 3;
    // Buffers of some MB are given the capacity of a list in huge pages:
    // the part beyond their size is never touched and takes no memory.
    const std::size_t kapazitaet = groesse * sizeof(int) >= (std::size_t(1) << 20)
                                       ? std::max(groesse, grossspeicher::GrossSpeicherAb / sizeof(int))
                                       : groesse;
    fDiagBuffer.reserve(kapazitaet);
    bDiagBuffer.reserve(kapazitaet);
    fDiagBuffer.resize(groesse);
    bDiagBuffer.resize(groesse);
    auto freigeben = [this] {
      decltype(fDiagBuffer)().swap(fDiagBuffer);
      decltype(bDiagBuffer)().swap(bDiagBuffer);
      fDiag = bDiag = nullptr;
    };
    try {
      RecursiveDiff(s1, s2, x1, x2, len1, len2);
    } catch (...) {
      freigeben();
      throw;
    }
    freigeben();
  }
  if (fCancelled) {
    LeereListe();
    if (fClearAngefordert) VergesseFolgen();
    return false;
  }
  while (LastCompareRec.oldIndex1 < savedLen) RecordMatch(s1, s2);
  return true;
}

void TDiff::PrepareDiagonals(int M, int len1, int len2) {
  const std::size_t anzahl = 2 * std::size_t(M) + 3;
  fDiag = fDiagBuffer.data() + M + 1;
  bDiag = bDiagBuffer.data() + M + 1;
  std::fill_n(fDiagBuffer.data(), anzahl, kUnerreichtVorwaerts);
  std::fill_n(bDiagBuffer.data(), anzahl, kUnerreichtRueckwaerts);
  fDiag[0] = -1;
  bDiag[len1 - len2] = len1 - 1;
}

bool TDiff::Abfrage(int offset1, int offset2, int len1, int len2, int D) {
  fArbeit = 0;
  if (OnFortschritt) {
    // Sub-problems are solved left to right; the search in one of them ends
    // by the time D reaches half its elements.
    const qint64 schaetzung = qint64(offset1) + offset2 + std::min(2 * qint64(D), qint64(len1) + len2);
    fErledigt = std::min(std::max(fErledigt, schaetzung), fGesamt);
    OnFortschritt(fErledigt, fGesamt);
  }
  QCoreApplication::processEvents();
  // A short press between two looks counts as well: its release may come in
  // the same batch of events.
  if (EscSeit(fEscMarke)) fCancelled = true;
  return fCancelled;
}

template <class T>
void TDiff::RecursiveDiff(const T* s1, const T* s2, int offset1, int offset2, int len1, int len2) {
  if constexpr (std::is_same_v<T, char16_t>) QCoreApplication::processEvents();
  if (fCancelled) return;

  if (len1 == 0) {
    if (len2 == 0) throw std::logic_error("oops!");
    RecordChanges(s1, s2, offset1, len2, ckAdd);
    return;
  }
  if (len2 == 0) {
    RecordChanges(s1, s2, offset1, len1, ckDelete);
    return;
  }
  if (len1 == 1 && len2 == 1) {
    if (s1[offset1] == s2[offset2]) throw std::logic_error("oops!");
    RecordChanges(s1, s2, offset1, 1, ckDelete);
    RecordChanges(s1, s2, offset1, 1, ckAdd);
    return;
  }

  const T* e1 = s1 + offset1;
  const T* e2 = s2 + offset2;
  const int M = std::min(std::max(len1, len2), kMaxDiagonale);
  PrepareDiagonals(M, len1, len2);
  const int delta = len1 - len2;
  const bool deltaUngerade = (delta & 1) != 0;

  // A path of D steps on diagonal k holds (D - k) / 2 adds and (D + k) / 2
  // deletes (the backward one likewise from diagonal delta). Diagonals that
  // would need more adds or deletes than the sequences hold are left out: a
  // short sequence against a long one keeps every step as narrow as the short one.
  const qint64 doppelt1 = 2 * qint64(len1), doppelt2 = 2 * qint64(len2);
  for (int D = 1; D <= M; ++D) {
    if ((D % kSchritteProAbfrage == 0 || fArbeit >= kArbeitProAbfrage) && Abfrage(offset1, offset2, len1, len2, D))
      return;

    // Forward: fDiag[k] is the last element of sequence 1 reached on diagonal
    // k = x1 - x2 (-1 = nothing consumed yet).
    int k = int(std::min<qint64>(D, doppelt1 - D));
    while (k > len1) k -= 2;
    for (const int unten = int(std::max<qint64>({-D, -len2, D - doppelt2})); k >= unten; k -= 2) {
      int x1 = fDiag[k - 1] < fDiag[k + 1] ? fDiag[k + 1] : fDiag[k - 1] + 1;
      int x2 = x1 - k;
      const int x1Anfang = x1;
      while (x1 < len1 - 1 && x2 < len2 - 1 && e1[x1 + 1] == e2[x2 + 1]) {
        ++x1;
        ++x2;
      }
      fArbeit += x1 - x1Anfang + 1;
      fDiag[k] = x1;
      if (deltaUngerade && bDiag[k] <= fDiag[k]) {
        const int s1Ende = x1 + 1, s2Ende = x2 + 1;
        x1 = s1Ende;
        x2 = s2Ende;
        while (x1 > 0 && x2 > 0 && e1[x1 - 1] == e2[x2 - 1]) {
          --x1;
          --x2;
        }
        RecursiveDiff(s1, s2, offset1, offset2, x1, x2);
        RecursiveDiff(s1, s2, offset1 + s1Ende, offset2 + s2Ende, len1 - s1Ende, len2 - s2Ende);
        return;
      }
    }

    // Backward: bDiag[k] is the element of sequence 1 at which the backward
    // path on diagonal k stands; everything after it is consumed.
    k = int(std::min<qint64>(qint64(delta) + D, qint64(delta) + doppelt2 - D));
    while (k > len1) k -= 2;
    for (const int unten = int(std::max<qint64>({qint64(delta) - D, -len2, qint64(delta) + D - doppelt1})); k >= unten;
         k -= 2) {
      int x1 = bDiag[k - 1] < bDiag[k + 1] ? bDiag[k - 1] : bDiag[k + 1] - 1;
      int x2 = x1 - k;
      const int x1Anfang = x1;
      while (x1 >= 0 && x2 >= 0 && e1[x1] == e2[x2]) {
        --x1;
        --x2;
      }
      fArbeit += x1Anfang - x1 + 1;
      bDiag[k] = x1;
      if (bDiag[k] <= fDiag[k]) {
        ++x1;
        ++x2;
        RecursiveDiff(s1, s2, offset1, offset2, x1, x2);
        while (x1 < len1 && x2 < len2 && e1[x1] == e2[x2]) {
          ++x1;
          ++x2;
        }
        RecursiveDiff(s1, s2, offset1 + x1, offset2 + x2, len1 - x1, len2 - x2);
        return;
      }
    }
  }
  throw std::runtime_error(OopsText<T>());
}

template <class T> void TDiff::RecordMatch(const T* s1, const T* s2) {
  ++LastCompareRec.oldIndex1;
  ++LastCompareRec.oldIndex2;
  LastCompareRec.Kind = ckNone;
  LastCompareRec.int1 = quintptr(s1[LastCompareRec.oldIndex1]);
  LastCompareRec.int2 = quintptr(s2[LastCompareRec.oldIndex2]);
  fCompareList.push_back(LastCompareRec);
  ++fDiffStats.matches;
}

template <class T>
void TDiff::RecordChanges(const T* s1, const T* s2, int offset1, int range, TChangeKind kind) {
  while (LastCompareRec.oldIndex1 < offset1 - 1) RecordMatch(s1, s2);

  // A delete run and an add run that meet pair up into modifies, the i-th
  // delete with the i-th add; the rest of the longer run stays as it is.
  if (kind == ckAdd) {
    for (int i = 0; i < range; ++i) {
      ++LastCompareRec.oldIndex2;
      const quintptr wert = quintptr(s2[LastCompareRec.oldIndex2]);
      if (LastCompareRec.Kind == ckDelete) {
        const std::size_t j = fPaarIndex++;
        TCompareRec& r = fCompareList[j];
        r.Kind = ckModify;
        r.oldIndex2 = LastCompareRec.oldIndex2;
        r.int2 = wert;
        --fDiffStats.deletes;
        ++fDiffStats.modifies;
        if (j + 1 == fCompareList.size()) LastCompareRec.Kind = ckModify;
      } else {
        if (LastCompareRec.Kind != ckAdd) fPaarIndex = fCompareList.size();
        LastCompareRec.Kind = ckAdd;
        LastCompareRec.int1 = 0;
        LastCompareRec.int2 = wert;
        fCompareList.push_back(LastCompareRec);
        ++fDiffStats.adds;
      }
    }
  } else {
    for (int i = 0; i < range; ++i) {
      ++LastCompareRec.oldIndex1;
      const quintptr wert = quintptr(s1[LastCompareRec.oldIndex1]);
      if (LastCompareRec.Kind == ckAdd) {
        const std::size_t j = fPaarIndex++;
        TCompareRec& r = fCompareList[j];
        r.Kind = ckModify;
        r.oldIndex1 = LastCompareRec.oldIndex1;
        r.int1 = wert;
        --fDiffStats.adds;
        ++fDiffStats.modifies;
        if (j + 1 == fCompareList.size()) LastCompareRec.Kind = ckModify;
      } else {
        if (LastCompareRec.Kind != ckDelete) fPaarIndex = fCompareList.size();
        LastCompareRec.Kind = ckDelete;
        LastCompareRec.int1 = wert;
        LastCompareRec.int2 = 0;
        fCompareList.push_back(LastCompareRec);
        ++fDiffStats.deletes;
      }
    }
  }
}

bool ExecuteBestaetigt(TDiff& diff, const THashListe& ints1, const THashListe& ints2,
                       const TVergleichsSchluessel& schluessel) {
  return ExecuteBestaetigt(
      diff, ints1, ints2, [&](int i1, int i2) { return schluessel(0, i1) == schluessel(1, i2); }, schluessel);
}

bool ExecuteBestaetigt(TDiff& diff, const THashListe& ints1, const THashListe& ints2,
                       const std::function<bool(int i1, int i2)>& gleich, const TVergleichsSchluessel& schluessel) {
  static_assert(sizeof(quintptr) >= 8, "distinct values above the 32-bit hash");
  THashListe h[2] = {ints1, ints2};
  QSet<quintptr> getrennt;  // hashes whose elements are told apart by text
  for (;;) {
    if (!diff.Execute(h[0], h[1])) return false;
    QSet<quintptr> falsch;
    for (const TCompareRec& r : diff.Compares())
      if (r.Kind == ckNone && !gleich(r.oldIndex1, r.oldIndex2)) falsch.insert(r.int1);
    if (falsch.isEmpty()) return true;
    getrennt.unite(falsch);
    // Each distinct text under a colliding hash gets its own value: the hash
    // with the text's number in the upper half (the first keeps the hash).
    QHash<quintptr, QStringList> texte;
    for (int seite = 0; seite < 2; ++seite) {
      const THashListe& quelle = seite == 0 ? ints1 : ints2;
      for (qsizetype i = 0; i < quelle.size(); ++i) {
        if (!getrennt.contains(quelle[i])) continue;
        QStringList& bekannt = texte[quelle[i]];
        const QString text = schluessel(seite, int(i));
        qsizetype n = bekannt.indexOf(text);
        if (n < 0) {
          n = bekannt.size();
          bekannt.append(text);
        }
        h[seite][i] = quelle[i] | (quintptr(n) << 32);
      }
    }
  }
}
