/*
 * Brings two node trees to the same row order by taking children out, pairing them by diff records
 * and putting them back with placeholders in the gaps. Vergleichen drives two passes: CompareHurco
 * aligns the top level and ErstePaare the lines and sub-blocks inside each pair, then ZweitePaare
 * goes one level deeper. They add to the shared counters z, and a block learns that something
 * inside it differs by comparing z.Ungleich before and after its turn. The second pass pairs by
 * index alone, so it relies on the alignment made by the first.
 */
#include "compare/HurcoVergleich.h"

#include "common/Stueckarbeit.h"
#include "compare/LineHash.h"

namespace {

using Knoten = std::unique_ptr<THurcoKnoten>;

// Tests the whole value, not single bits: 1 or 2 passes, 34 (2 with 32) does not.
bool InPlatzhalterPaar(THurcoGriff k) {
  return k.vergleich() == HurcoPlatzhalter || k.vergleich() == HurcoNurHier;
}

// A copy of k with its subtree standing in for it on the other side.
Knoten Platzhalter(THurcoGriff k) {
  Knoten p = k.kopie();
  // Only the node's own data and remark become the marker. The copied children keep their text, so
  // ZeilenPaare can find them equal to their originals.
  p->setzeDaten(kZeileNichtVorhanden);
  p->setzeBem(kZeileNichtVorhanden);
  p->setzeVergleich(HurcoPlatzhalter);
  p->setzePlatzhalter(true);
  return p;
}

// Leading line children: up to the first child that is no line.
int FuehrendeZeilen(THurcoGriff k) {
  int n = 0;
  while (n < k.anzahl() && k.kind(n)->istSatz() == HurcoZeile) ++n;
  return n;
}

// The keys and their hashes of the children of e1 from ab1 on and of e3 from
// ab3 on. Making them only reads the trees: a long run is made in pieces at once.
void SchluesselBeider(THurcoGriff e1, int ab1, THurcoGriff e3, int ab3, QStringList& s1, THashListe& h1,
                      QStringList& s3, THashListe& h3) {
  const int n1 = std::max(0, e1.anzahl() - ab1), n3 = std::max(0, e3.anzahl() - ab3);
  s1.resize(n1);
  s3.resize(n3);
  h1.resize(n1);
  h3.resize(n3);
  // Taken after the resize, so the pieces write to separate slots and leave the list objects
  // alone.
  QString* const s[] = {s1.data(), s3.data()};
  quintptr* const h[] = {h1.data(), h3.data()};
  InStueckenTeilen(std::int64_t(n1) + n3, 2048, 3, [&](std::int64_t von, std::int64_t bis) {
    for (std::int64_t i = von; i < bis; ++i) {
      // One index runs over both sides: with n1 = 3 and n3 = 2, i = 4 is element 1 of e3's part.
      const int seite = i < n1 ? 0 : 1;
      const int j = int(seite == 0 ? i : i - n1);
      s[seite][j] = HurcoKnotenSchluessel(*(seite == 0 ? e1.kind(ab1 + j) : e3.kind(ab3 + j)));
      h[seite][j] = LineHash(s[seite][j]);
    }
  });
}

// Takes all children out at once and appends the real ones again in their old order. A placeholder
// stays behind in alle and is freed with its subtree. The flags of eltern itself are not touched.
void LoescheRekursiv(THurcoGriff eltern) {
  if (eltern.anzahl() == 0) return;
  std::vector<Knoten> alle = eltern.entnehmenAb(0);
  for (Knoten& k : alle) {
    if (HurcoIstPlatzhalter(k)) continue;
    k->setzeVergleich(0);
    k->setzePlatzhalter(false);
    LoescheRekursiv(k);
    eltern.anhaengen(std::move(k));
  }
}

} // namespace

QString HurcoVergleichZeichen(std::int32_t Vergleich) {
  if (Vergleich == 0) return QString();
  static const std::pair<std::int32_t, const char16_t*> zeichen[] = {
      {HurcoPlatzhalter, u"-"}, {HurcoNurHier, u"+"},  {HurcoGeaendert, u"\u2021"},
      {HurcoKleiner, u"<"},     {HurcoGroesser, u">"}, {HurcoBlockUngleich, u"\u00bb"}};
  QString z = QStringLiteral("?");
  // The table rises by bit value and a later hit overwrites an earlier one: 36 (4 and 32) ends
  // with the sign for 32.
  for (const auto& [bit, text] : zeichen)
    if (Vergleich & bit) z = QString::fromUtf16(text);
  return z;
}

int HurcoKnotenTyp(THurcoGriff k) {
  // A type line is nearly always a plain number: read without a decoded copy.
  const THurcoText& t = k.daten();
  // At most nine digits, so n cannot overflow. A sign, blank, decimal point or empty text goes to
  // the double parse below, where 49.6 becomes 50.
  if (const char* b = t.codeBytes(); b && t.size() > 0 && t.size() <= 9) {
    int n = 0;
    qsizetype i = 0;
    for (; i < t.size() && b[i] >= '0' && b[i] <= '9'; ++i) n = n * 10 + (b[i] - '0');
    if (i == t.size()) return n;
  }
  bool ok = false;
  const double d = t.text().trimmed().toDouble(&ok);
  return ok ? qRound(d) : 0;
}

QString HurcoKnotenSchluessel(THurcoGriff k) {
  QString s = k.bemText() + u' ' + k.daten().text();
  const int art = k.istSatz();
  if (art != HurcoBlock && art != HurcoUnterBlock) return s;
  const int typ = HurcoKnotenTyp(k);
  const bool mitKindern = (art == HurcoBlock && IstBesitzerTyp(typ)) ||
                          (art == HurcoUnterBlock && ((typ >= 31 && typ <= 48) || (typ >= 50 && typ <= 68)));
  // A change in a child's data changes the owner's key, so the two blocks no longer match. The
  // blank after each entry keeps children 1, 23 apart from 12, 3.
  if (mitKindern) {
    s += u' ';
    for (int i = 0; i < k.anzahl(); ++i) s += k.kind(i)->daten().text() + u' ';
  }
  return s;
}

void LoescheZeilenNichtVorhandenTabelle(THurcoGriff wurzel) { LoescheRekursiv(wurzel); }

void HurcoBaumVergleich::CompareHurco(THurcoGriff eltern1, int ab1, THurcoGriff eltern3, int ab3, int Ebene) {
  if (ab1 >= eltern1.anzahl() && ab3 >= eltern3.anzahl()) return;
  QStringList s1, s3;
  THashListe h1, h3;
  SchluesselBeider(eltern1, ab1, eltern3, ab3, s1, h1, s3, h3);
  const bool fertig = ExecuteBestaetigt(Diff, h1, h3, [&](int seite, int i) { return seite == 0 ? s1[i] : s3[i]; });
  // Cancelled, or Diff was already running: no node has been taken out yet, so both trees and z
  // stay as they were.
  if (!fertig) return;
  const TDiffStats& st = Diff.DiffStats();
  z.matches += st.matches;
  z.modifies += st.modifies;
  z.adds += st.adds;
  z.deletes += st.deletes;

  // From here A and B own the nodes. Each one must be appended to a parent again or it is
  // destroyed on return.
  std::vector<Knoten> A = eltern1.entnehmenAb(ab1), B = eltern3.entnehmenAb(ab3);
  size_t i = 0, j = 0;
  for (const TCompareRec& r : Diff.Compares()) {
    if (r.Kind == ckNone && i < A.size() && j < B.size()) {
      eltern1.anhaengen(std::move(A[i++]));
      eltern3.anhaengen(std::move(B[j++]));
    } else if (r.Kind == ckAdd && j < B.size()) {
      ++z.Ungleich;
      // The copy comes before the move, which leaves B[j] empty.
      eltern1.anhaengen(Platzhalter(*B[j]));
      B[j]->vergleichMarkieren(HurcoNurHier);
      eltern3.anhaengen(std::move(B[j++]));
    } else if (r.Kind == ckDelete && i < A.size()) {
      ++z.Ungleich;
      eltern3.anhaengen(Platzhalter(*A[i]));
      A[i]->vergleichMarkieren(HurcoNurHier);
      eltern1.anhaengen(std::move(A[i++]));
    } else if (r.Kind == ckModify && i < A.size() && j < B.size()) {
      ++z.Ungleich;
      THurcoGriff R = A[i];
      THurcoGriff S = B[j];
      // Equal data here means that only the remark or the children's data differ, and the pair
      // shares one row. Otherwise side 1 gets R, copy of S and side 3 gets copy of R, S: two rows,
      // counted once in Ungleich.
      if (Ebene == 1 && R.daten() != S.daten()) {
        // Different type lines: the two blocks stand apart, each opposite a placeholder.
        Knoten fuerS = Platzhalter(S), fuerR = Platzhalter(R);
        R.vergleichMarkieren(HurcoNurHier);
        S.vergleichMarkieren(HurcoNurHier);
        eltern1.anhaengen(std::move(A[i++]));
        eltern1.anhaengen(std::move(fuerS));
        eltern3.anhaengen(std::move(fuerR));
        eltern3.anhaengen(std::move(B[j++]));
      } else {
        R.vergleichMarkieren(HurcoGeaendert);
        S.vergleichMarkieren(HurcoGeaendert);
        eltern1.anhaengen(std::move(A[i++]));
        eltern3.anhaengen(std::move(B[j++]));
      }
    }
    // Asked only once the record's nodes are back in their parents, so i and j point at the first
    // nodes still to be returned.
    if (Abbrechen()) break;
  }
  // Stopped early: the rest stays as it was.
  for (; i < A.size(); ++i) eltern1.anhaengen(std::move(A[i]));
  for (; j < B.size(); ++j) eltern3.anhaengen(std::move(B[j]));
}

void HurcoBaumVergleich::ZeilenPaare(THurcoGriff P, THurcoGriff Q, int anzahl, bool platzhalterGebunden) {
  for (int k = 0; k < anzahl; ++k) {
    THurcoGriff a = P.kind(k);
    THurcoGriff b = Q.kind(k);
    if (!a || !b) break;
    if (a->daten() != b->daten()) {
      // A flag already set stays, so a placeholder and its original are not turned into a changed
      // pair.
      for (THurcoGriff x : {a, b})
        if (x->vergleich() == 0) x->setzeVergleich(HurcoGeaendert);
      ++z.modifies;
      ++z.Ungleich;
    } else if (platzhalterGebunden) {
      // The data agree only because one side is a copy, so the row is no match. Ungleich does not
      // rise for it.
      ++z.modifies;
    } else {
      ++z.matches;
    }
  }
}

// Lines and sub-blocks of a pair of top-level nodes; false when Esc ended the pass.
bool HurcoBaumVergleich::ErstePaare(THurcoGriff P, THurcoGriff Q) {
  // Vergleichen skips pairs without any children, so the other side has a first child to copy.
  if (P.anzahl() == 0) {
    P.einfuegen(0, Platzhalter(*Q.erstesKind()));
    Q.erstesKind()->vergleichMarkieren(HurcoNurHier);
  } else if (Q.anzahl() == 0) {
    Q.einfuegen(0, Platzhalter(*P.erstesKind()));
    P.erstesKind()->vergleichMarkieren(HurcoNurHier);
  }
  const int cP = FuehrendeZeilen(P), cQ = FuehrendeZeilen(Q);
  // The surplus lines get placeholders at the end of the other side's lines.
  THurcoGriff reich = cP > cQ ? P : Q;
  THurcoGriff arm = cP > cQ ? Q : P;
  const int von = std::min(cP, cQ), bis = std::max(cP, cQ);
  for (int k = von; k < bis; ++k) {
    arm.einfuegen(k, Platzhalter(*reich.kind(k)));
    reich.kind(k)->vergleichMarkieren(HurcoNurHier);
    ++(cP > cQ ? z.deletes : z.adds);
    ++z.Ungleich;
  }
  ZeilenPaare(P, Q, bis, InPlatzhalterPaar(P) && InPlatzhalterPaar(Q));
  if (Abbrechen()) return false;
  // The lines are already paired by position, so the diff aligns only what follows them. The
  // starts are counted anew because the insertions moved them.
  CompareHurco(P, FuehrendeZeilen(P), Q, FuehrendeZeilen(Q), 1);
  return true;
}

// The children of a pair of sub-blocks R and S under P and Q; false on Esc.
bool HurcoBaumVergleich::ZweitePaare(THurcoGriff P, THurcoGriff Q) {
  for (int m = 0; m < P.anzahl() && m < Q.anzahl(); ++m) {
    THurcoGriff R = P.kind(m);
    THurcoGriff S = Q.kind(m);
    if (R.anzahl() == 0 && S.anzahl() == 0) continue;
    const int u = z.Ungleich;
    const bool linksReicher = R.anzahl() > S.anzahl();
    THurcoGriff reich = linksReicher ? R : S;
    THurcoGriff arm = linksReicher ? S : R;
    // arm grows in step with k, so both end with equally many children and R.anzahl() below covers
    // S too.
    for (int k = arm.anzahl(); k < reich.anzahl(); ++k) {
      arm.anhaengen(Platzhalter(*reich.kind(k)));
      reich.kind(k)->vergleichMarkieren(HurcoNurHier);
      ++(linksReicher ? z.deletes : z.adds);
      ++z.Ungleich;
    }
    const bool gebunden = (InPlatzhalterPaar(P) && InPlatzhalterPaar(Q)) || (InPlatzhalterPaar(R) && InPlatzhalterPaar(S));
    ZeilenPaare(R, S, R.anzahl(), gebunden);
    // P and Q are marked as well, since this difference lies deeper than ErstePaare looked.
    if (z.Ungleich != u)
      for (THurcoGriff x : {P, Q, R, S}) x->vergleichMarkieren(HurcoBlockUngleich);
    if (Abbrechen()) return false;
  }
  return true;
}

HurcoVergleichErgebnis HurcoBaumVergleich::Vergleichen(THurcoGriff wurzel1, THurcoGriff wurzel3, bool verglichen) {
  z = {};
  // Must precede the alignment: old placeholders would be keyed like real nodes, and old flags
  // would keep ZeilenPaare from setting new ones.
  if (verglichen) {
    LoescheZeilenNichtVorhandenTabelle(wurzel1);
    LoescheZeilenNichtVorhandenTabelle(wurzel3);
  }
  if (!Abbrechen()) CompareHurco(wurzel1, 0, wurzel3, 0, 1);
  // Both counts are tested because a cancelled alignment can leave the roots with different
  // numbers of children.
  for (int k = 0; k < wurzel1.anzahl() && k < wurzel3.anzahl(); ++k) {
    THurcoGriff P = wurzel1.kind(k);
    THurcoGriff Q = wurzel3.kind(k);
    if (P.anzahl() == 0 && Q.anzahl() == 0) continue;
    const int u = z.Ungleich;
    if (!ErstePaare(P, Q)) break;
    if (z.Ungleich != u) {
      P.vergleichMarkieren(HurcoBlockUngleich);
      Q.vergleichMarkieren(HurcoBlockUngleich);
    }
  }
  for (int k = 0; k < wurzel1.anzahl() && k < wurzel3.anzahl(); ++k) {
    THurcoGriff P = wurzel1.kind(k);
    THurcoGriff Q = wurzel3.kind(k);
    if (P.anzahl() > 0 && Q.anzahl() > 0) ZweitePaare(P, Q);
  }
  HurcoVergleichErgebnis e;
  e.z = z;
  e.identisch = z.Ungleich == 0;
  if (e.identisch) {
    e.LabelVergl = QStringLiteral("Vergleich: Identisch!");
  } else {
    e.LabelVergl = QStringLiteral("Vergleich: nicht Identisch, ") + QString::number(z.Ungleich) +
                   QStringLiteral(" Zeile/n ungleich, ") + QString::number(z.matches) + QStringLiteral(" gleich, ") +
                   QString::number(z.modifies) + QStringLiteral(" geändert");
    e.LabelVergl1 = QString::number(z.adds) + QStringLiteral(" gelöscht");
    e.LabelVergl3 = QString::number(z.deletes) + QStringLiteral(" hinzugefügt");
  }
  // Counted with the placeholders in place, so it tells whether the trees really reached the same
  // size.
  e.ungleicheGroesse = wurzel1.knotenAnzahl() != wurzel3.knotenAnzahl();
  return e;
}
