#pragma once
// Difference engine: a shortest edit script between two sequences, found with
// Myers' O(ND) search in its linear-space form (middle snake, divide and
// conquer), handed out as one record per aligned position. The compare
// windows run it over line and word hashes; a char form exists for
// completeness.
#include "platform/GrossSpeicher.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

enum TChangeKind : quint8 {
  ckNone,    // the two elements match
  ckAdd,     // the element exists only in sequence 2
  ckDelete,  // the element exists only in sequence 1
  ckModify,  // an element of each sequence at the same place, different
};

struct TCompareRec {
  TChangeKind Kind = ckNone;
  // 0-based indexes. An add carries in oldIndex1 the last element of sequence 1
  // consumed before it (-1 when none), a delete likewise in oldIndex2.
  qint32 oldIndex1 = -1;
  qint32 oldIndex2 = -1;
  // The compared elements (0 on the side an add or delete lacks). The char
  // form keeps the UTF-16 code here; chr1/chr2 read it back.
  quintptr int1 = 0;
  quintptr int2 = 0;
  QChar chr1() const { return QChar(char16_t(int1)); }
  QChar chr2() const { return QChar(char16_t(int2)); }
};

struct TDiffStats {
  qint32 matches = 0;
  qint32 adds = 0;
  qint32 deletes = 0;
  qint32 modifies = 0;  // a modify counts here only, not as add or delete
};

using THashListe = QList<quintptr>;
// The records of a run; a large list lies in huge pages.
using TCompareListe = std::vector<TCompareRec, TGrossSpeicher<TCompareRec>>;

class TDiff {
public:
  // Deepest search in diagonals; longer sequences may end in the "oops" error.
  static constexpr int kMaxDiagonale = 16777215;
  // A long search looks at pending events and the Esc key every this many steps,
  static constexpr int kSchritteProAbfrage = 500;
  // and also after this many diagonals and snake steps, which a step of a
  // search over two long sequences may take by the million.
  static constexpr qint64 kArbeitProAbfrage = qint64(1) << 22;

  // Told at every look at pending events how far the run is: roughly the
  // elements of both sequences dealt with, of all of them.
  std::function<void(qint64 erledigt, qint64 gesamt)> OnFortschritt;

  TDiff();
  ~TDiff();
  TDiff(const TDiff&) = delete;
  TDiff& operator=(const TDiff&) = delete;

  // False when this instance is already running (the running compare goes on
  // untouched) or when the run was cancelled (the list is then empty). Throws
  // std::runtime_error on a broken search invariant, std::bad_alloc when the
  // diagonal buffers cannot be had.
  bool Execute(const THashListe& ints1, const THashListe& ints2);
  bool Execute(const QChar* chrs1, const QChar* chrs2, int len1, int len2);

  // Stops a running Execute at its next check.
  void Cancel() { fCancelled = true; }
  // Frees the records and resets the counters. During a run (called from an
  // event handler) it cancels the run instead, which then ends with an empty list.
  void Clear();

  int Count() const { return int(fCompareList.size()); }
  // Throws std::out_of_range for an index outside 0 .. Count() - 1.
  TCompareRec GetCompare(int index) const;
  TCompareRec operator[](int index) const { return GetCompare(index); }
  // All records in sequence order, for loops over large results.
  const TCompareListe& Compares() const { return fCompareList; }
  bool Cancelled() const { return fCancelled; }
  bool Executing() const { return fExecuting; }
  const TDiffStats& DiffStats() const { return fDiffStats; }

private:
  template <class T> bool Ausfuehren(const T* s1, const T* s2, int len1, int len2);
  template <class T> void RecursiveDiff(const T* s1, const T* s2, int offset1, int offset2, int len1, int len2);
  template <class T> void RecordChanges(const T* s1, const T* s2, int offset1, int range, TChangeKind kind);
  template <class T> void RecordMatch(const T* s1, const T* s2);
  void PrepareDiagonals(int M, int len1, int len2);
  bool Abfrage(int offset1, int offset2, int len1, int len2, int D);
  void LeereListe();
  void VergesseFolgen();

  TCompareListe fCompareList;
  bool fCancelled = false;
  quint64 fEscMarke = 0;  // Esc presses counted at the run's start
  bool fExecuting = false;
  bool fClearAngefordert = false;
  std::vector<int, TGrossSpeicher<int>> fDiagBuffer, bDiagBuffer;
  int* fDiag = nullptr;  // views centred on diagonal 0 of the current sub-problem
  int* bDiag = nullptr;
  const QChar* Chrs1 = nullptr;
  const QChar* Chrs2 = nullptr;
  // Shared copies of the caller's hash lists: a caller that changes its list
  // during a run gets its own copy, the run keeps reading the old one.
  THashListe Ints1, Ints2;
  TCompareRec LastCompareRec;
  // First record of the trailing run of deletes (or adds) that the next add
  // (or delete) turns into a modify; keeps the pairing linear.
  std::size_t fPaarIndex = 0;
  TDiffStats fDiffStats;
  qint64 fArbeit = 0;   // work since the last look at pending events
  qint64 fGesamt = 0;   // elements of both sequences of the run
  qint64 fErledigt = 0; // reported so far; the estimate never goes back
};

// What the hash of element i of sequence 1 (seite 0) or 2 (seite 1) was made
// from; two elements are equal when these texts are.
using TVergleichsSchluessel = std::function<QString(int seite, int i)>;

// Execute over hashes whose every match is confirmed by the texts: where
// equal hashes stand for different texts, those elements get distinct values
// and the run is repeated, so a hash collision never counts as equal.
bool ExecuteBestaetigt(TDiff& diff, const THashListe& ints1, const THashListe& ints2,
                       const TVergleichsSchluessel& schluessel);
// The same where elements can be told equal without making their texts:
// gleich(i1, i2) compares element i1 of sequence 1 with i2 of sequence 2;
// schluessel is asked only for elements whose hashes collide.
bool ExecuteBestaetigt(TDiff& diff, const THashListe& ints1, const THashListe& ints2,
                       const std::function<bool(int i1, int i2)>& gleich, const TVergleichsSchluessel& schluessel);
