#include "compare/WortVergleich.h"

#include "compare/LineHash.h"

#include <QStringList>

#include <exception>

namespace {
constexpr QChar kTrenner = u'\r';

// Word k (from 1) covers characters P[k] .. P[k + 1] - 1 of the line (from 1).
struct Zerlegung {
  QVector<int> P;
  int vorgabe = 0;  // value of the entries no word set
  QStringList woerter;
  int pos(int k) const { return k >= 0 && k < P.size() ? P[k] : vorgabe; }
};

// Splits as a string list does: CR, LF or CR LF end a segment; a break at the
// very end starts no empty one.
QStringList ZerlegeInZeilen(const QString& c) {
  QStringList r;
  const qsizetype n = c.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = c[i];
    if (ch != u'\r' && ch != u'\n') continue;
    r.append(c.mid(start, i - start));
    if (ch == u'\r' && i + 1 < n && c[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) r.append(c.mid(start));
  return r;
}

// The text of a word is its non-blank characters plus all but the last blank
// of the run after it; that last blank becomes the break in the working copy.
Zerlegung ZerlegeDatei(const QString& s) {
  const int n = int(s.size());
  Zerlegung z;
  z.vorgabe = n + 1;
  z.P.fill(n + 1, n + 3);
  if (n > 0) z.P[1] = 1;
  int k = 1;
  QString c = s;
  bool inBlank = false;
  for (int i = 1; i <= n; ++i) {
    if (s[i - 1] == u' ') {
      inBlank = true;
    } else if (inBlank) {
      z.P[++k] = i;
      c[i - 2] = kTrenner;
      inBlank = false;
    }
  }
  if (inBlank) {
    c[n - 1] = kTrenner;
    c += u' ';
    c += kTrenner;
  }
  if (!c.isEmpty() && c[0] == kTrenner) c.prepend(u' ');
  z.woerter = ZerlegeInZeilen(c);
  return z;
}

Zerlegung ZerlegeProgramm(const QString& s) {
  const int n = int(s.size());
  Zerlegung z;
  z.P.fill(0, n + 3);
  if (n > 0) z.P[1] = 1;
  int k = 1;
  QString c = s;
  bool inBlank = false;
  for (int i = 1; i <= n; ++i) {
    if (s[i - 1] == u' ') {
      inBlank = true;
      continue;
    }
    if (inBlank) {
      z.P[++k] = i - 1;  // the separator blank opens the word's range
      c[i - 2] = kTrenner;
    }
    inBlank = false;
  }
  if (inBlank) {
    z.P[++k] = n;
    c[n - 1] = kTrenner;
    c += u' ';
    c += kTrenner;
  }
  if (!c.isEmpty() && c[0] == kTrenner) {
    c.prepend(u' ');
    z.P[2] += 1;
  }
  z.P[++k] = n + 1;
  z.woerter = ZerlegeInZeilen(c);
  return z;
}

THashListe WortHashes(const QStringList& woerter) {
  THashListe h;
  h.reserve(woerter.size());
  for (const QString& w : woerter) h.append(LineHash(w, false, false));
  return h;
}

// Character i (from 1) of s, or nothing when i lies outside the line.
bool Zeichen(const QString& s, int i, QChar& c) {
  if (i < 1 || i > s.size()) return false;
  c = s[i - 1];
  return true;
}
} // namespace

bool VergleichenZeileWoerter(TDiff& DiffW, int zeile, const QString& text1, const QString& text2,
                             QVector<FarbBereich>& bereiche1, QVector<FarbBereich>& bereiche2) {
  bool ungleich = false;
  try {
    const Zerlegung z1 = ZerlegeDatei(text1);
    const Zerlegung z2 = ZerlegeDatei(text2);
    const THashListe h1 = WortHashes(z1.woerter);
    const THashListe h2 = WortHashes(z2.woerter);
    if (h1.isEmpty() && h2.isEmpty()) return false;
    if (!ExecuteBestaetigt(DiffW, h1, h2, [&](int s, int i) { return (s == 0 ? z1 : z2).woerter[i]; })) return false;

    auto faerbe = [zeile](QVector<FarbBereich>& ziel, int ab, int bis) {
      if (bis >= ab) ziel.append({zeile, ab, bis});
    };
    int w1 = 1, w2 = 1;
    for (const TCompareRec& r : DiffW.Compares()) {
      switch (r.Kind) {
        case ckAdd:
          ungleich = true;
          faerbe(bereiche2, z2.pos(w2), z2.pos(w2 + 1) - 1);
          --w1;
          break;
        case ckDelete:
          ungleich = true;
          faerbe(bereiche1, z1.pos(w1), z1.pos(w1 + 1) - 1);
          --w2;
          break;
        case ckModify: {
          ungleich = true;
          const int b1 = z1.pos(w1), L1 = std::max(0, z1.pos(w1 + 1) - b1);
          const int b2 = z2.pos(w2), L2 = std::max(0, z2.pos(w2 + 1) - b2);
          const int m = std::min(L1, L2);
          int pre = 0;
          QChar c1, c2;
          while (pre < m && Zeichen(text1, b1 + pre, c1) && Zeichen(text2, b2 + pre, c2) && c1 == c2) ++pre;
          // The tail scan may look one character before the word, at the
          // separator of the word before; a word at column 1 has none, and the
          // row then ends here as changed.
          int suf = 0;
          for (int t = 0; t <= m - pre; ++t) {
            if (!Zeichen(text1, b1 + L1 - 1 - t, c1) || !Zeichen(text2, b2 + L2 - 1 - t, c2)) return true;
            if (c1 != c2) {
              suf = t;
              break;
            }
          }
          faerbe(bereiche1, b1 + pre, b1 + L1 - suf - 1);
          faerbe(bereiche2, b2 + pre, b2 + L2 - suf - 1);
          break;
        }
        case ckNone:
          break;
      }
      ++w1;
      ++w2;
    }
  } catch (const std::exception&) {
    // A failed word compare leaves the ranges found so far.
  }
  return ungleich;
}

void VergleichenWoerter(TDiff& DiffW, const QString& Stri1, const QString& Stri3,
                        qsizetype PosErstesZeicheninZeile1, qsizetype PosErstesZeicheninZeile3,
                        QVector<TextBereich>& bereiche1, QVector<TextBereich>& bereiche3) {
  try {
    const Zerlegung z1 = ZerlegeProgramm(Stri1);
    const Zerlegung z3 = ZerlegeProgramm(Stri3);
    const THashListe h1 = WortHashes(z1.woerter);
    const THashListe h3 = WortHashes(z3.woerter);
    if (h1.isEmpty() && h3.isEmpty()) return;
    if (!ExecuteBestaetigt(DiffW, h1, h3, [&](int s, int i) { return (s == 0 ? z1 : z3).woerter[i]; })) return;

    // Colours the l characters from character c (from 1) of the row.
    auto faerbe1 = [&](int c, int l) {
      if (l > 0) bereiche1.append({PosErstesZeicheninZeile1 + c - 1, l});
    };
    auto faerbe3 = [&](int c, int l) {
      if (l > 0) bereiche3.append({PosErstesZeicheninZeile3 + c - 1, l});
    };
    auto gleich = [&](int i1, int i3) {
      QChar c1, c3;
      return Zeichen(Stri1, i1, c1) && Zeichen(Stri3, i3, c3) && c1 == c3;
    };
    int w1 = 1, w3 = 1;
    for (const TCompareRec& r : DiffW.Compares()) {
      switch (r.Kind) {
        case ckAdd:
          faerbe3(z3.pos(w3), z3.pos(w3 + 1) - z3.pos(w3));
          --w1;
          break;
        case ckDelete:
          faerbe1(z1.pos(w1), z1.pos(w1 + 1) - z1.pos(w1));
          --w3;
          break;
        case ckModify: {
          const int b1 = z1.pos(w1), L1 = z1.pos(w1 + 1) - b1;
          const int b3 = z3.pos(w3), L3 = z3.pos(w3 + 1) - b3;
          if (L1 == L3) {
            for (int k = 0; k < L1; ++k) {
              if (gleich(b1 + k, b3 + k)) continue;
              faerbe1(b1 + k, 1);
              faerbe3(b3 + k, 1);
            }
          } else if (L1 < L3) {
            for (int k = 0; k < L1; ++k) {
              if (gleich(b1 + k, b3 + k)) continue;
              faerbe1(b1 + k, L1 - k);
              faerbe3(b3 + k, L3 - k);
              break;
            }
            faerbe3(b3 + L1, L3 - L1);
          } else {
            for (int k = 0; k < L3; ++k) {
              if (gleich(b1 + k, b3 + k)) continue;
              faerbe1(b1 + k, L1 - k);
              faerbe3(b3 + k, L3 - k);
              break;
            }
            faerbe1(b1 + L3, L1 - L3);
          }
          break;
        }
        case ckNone:
          break;
      }
      ++w1;
      ++w3;
    }
  } catch (const std::exception&) {
    // A failed word compare leaves the ranges found so far.
  }
}
