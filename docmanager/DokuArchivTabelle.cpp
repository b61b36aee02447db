/*
 * Builds a tree or a flat list from the entries of an archive, sorts it and turns a selection into
 * lists of archive paths. All nodes sit in one list and refer to each other by index. Sorting
 * rearranges only the root and child lists and leaves the nodes where they are, so a set of
 * selected indices still fits afterwards. The path lists follow the tree order and thus the
 * current sorting.
 */
#include "docmanager/DokuArchivTabelle.h"

#include "common/Doku_VAR.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <vector>

// Returns node indices with each folder directly before its contents, at most hoechstens of them;
// a negative or too large limit means all. An explicit stack replaces recursion, so deep nesting
// does not use up the call stack.
QList<int> ZBaum::Baumreihenfolge(qsizetype hoechstens) const {
  if (hoechstens < 0 || hoechstens > knoten.size()) hoechstens = knoten.size();
  QList<int> aus;
  aus.reserve(hoechstens);
  QList<int> stapel;
  // Pushed in reverse so that the first root is taken off first; the children below follow the
  // same rule. Roots 0 and 3, with 1 and 2 under 0, give 0, 1, 2, 3.
  for (auto it = wurzeln.crbegin(); it != wurzeln.crend(); ++it) stapel.append(*it);
  while (!stapel.isEmpty() && aus.size() < hoechstens) {
    const int k = stapel.takeLast();
    aus.append(k);
    const QList<int>& kinder = knoten[k].kinder;
    for (auto it = kinder.crbegin(); it != kinder.crend(); ++it) stapel.append(*it);
  }
  return aus;
}

namespace {
// The parent must already be in the tree. Its child list is looked up again after the append,
// because growing knoten can move the nodes and would leave an earlier reference dangling.
int neuerKnoten(ZBaum& b, int eltern, const TMySatzZ& satz) {
  const int i = int(b.knoten.size());
  const int zeile = int((eltern < 0 ? b.wurzeln : b.knoten[eltern].kinder).size());
  b.knoten.append(ZKnoten{satz, eltern, {}, zeile});
  (eltern < 0 ? b.wurzeln : b.knoten[eltern].kinder).append(i);
  return i;
}

TMySatzZ dateiSatz(const TMyASatzZ1& e) {
  TMySatzZ s;
  s.Typ = 0;
  for (int i = 0; i < 8; ++i) s.s[i] = e.s[i];
  return s;
}
} // namespace

// In tree mode the folders get a pass of their own before the files, so a folder's entry may come
// later in the archive than its files. The flat mode leaves out entries of type 1 and puts the
// rest at the top level.
ZBaum BaueArchivBaum(const QList<TMyASatzZ1>& eintraege, bool baum) {
  ZBaum b;
  b.knoten.reserve(eintraege.size());
  if (!baum) {
    for (const TMyASatzZ1& e : eintraege)
      if (e.Typ != 1) neuerKnoten(b, -1, dateiSatz(e));
    return b;
  }
  QHash<QString, int> ordner;  // path in the archive -> folder node
  for (const TMyASatzZ1& e : eintraege) {
    if (e.Typ == 0) continue;
    b.wurzelLinien = true;
    int eltern = -1;
    QString praefix;
    // Each leading part of the path becomes a folder once: "a/b/c" creates "a", "a/b" and "a/b/c",
    // and a later "a/d" reuses "a". A parent created on the way takes its remaining columns from
    // the entry that first needed it.
    for (const QString& teil : e.s[7].split(u'/', Qt::SkipEmptyParts)) {
      const QString ordnerTeil = praefix;
      praefix = praefix.isEmpty() ? teil : praefix + u'/' + teil;
      if (auto it = ordner.constFind(praefix); it != ordner.constEnd()) {
        eltern = *it;
        continue;
      }
      TMySatzZ s;
      s.Typ = 1;
      s.s[0] = teil;
      s.s[1] = e.s[1];
      s.s[2] = ordnerTeil;
      for (int i = 3; i <= 6; ++i) s.s[i] = e.s[i];
      s.s[7] = praefix;
      eltern = neuerKnoten(b, eltern, s);
      ordner.insert(praefix, eltern);
    }
  }
  QString f;
  int p = -1;
  for (const TMyASatzZ1& e : eintraege) {
    if (e.Typ == 1) continue;
    if (e.s[2].isEmpty()) {
      p = -1;
    } else if (e.s[2] != f) {
      f = e.s[2];
      p = ordner.value(f, -1);
    }
    neuerKnoten(b, p, dateiSatz(e));
  }
  return b;
}

namespace {
int vorzeichen(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }
int texte(const QString& a, const QString& b) { return vorzeichen(QString::compare(a, b, Qt::CaseInsensitive)); }

// Equal keys fall back to the name, then the path in the archive (any case,
// then exact), so that every order is the same whatever the entries' order was.
int gleichstand(const TMySatzZ& a, const TMySatzZ& b) {
  int c = texte(a.s[0], b.s[0]);
  if (c == 0) c = texte(a.s[7], b.s[7]);
  if (c == 0) c = vorzeichen(QString::compare(a.s[7], b.s[7], Qt::CaseSensitive));
  if (c == 0) c = vorzeichen(QString::compare(a.s[0], b.s[0], Qt::CaseSensitive));
  return c;
}

// "dd.MM.yyyy", "dd.MM.yyyy hh:mm" or "dd.MM.yyyy hh:mm:ss" as the day and
// the milliseconds of the day, read by position: Qt's format parser costs a
// hundred times more, and a sort of many entries reads them all.
bool leseDatum(QStringView t, QDate& tag, int& ms) {
  t = t.trimmed();
  // The length check comes first because the code below reads fixed positions. Only these three
  // lengths have all the characters it looks at.
  if (t.size() != 10 && t.size() != 16 && t.size() != 19) return false;
  auto zahl = [&](qsizetype von, qsizetype laenge, int& wert) {
    wert = 0;
    for (qsizetype i = von; i < von + laenge; ++i) {
      // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
      // number.
      if (!t[i].isDigit() || t[i].unicode() > 0x7F) return false;
      wert = wert * 10 + (t[i].unicode() - u'0');
    }
    return true;
  };
  int d = 0, m = 0, y = 0, h = 0, mi = 0, sek = 0;
  if (!zahl(0, 2, d) || t[2] != u'.' || !zahl(3, 2, m) || t[5] != u'.' || !zahl(6, 4, y)) return false;
  if (t.size() > 10 && (t[10] != u' ' || !zahl(11, 2, h) || t[13] != u':' || !zahl(14, 2, mi))) return false;
  if (t.size() > 16 && (t[16] != u':' || !zahl(17, 2, sek))) return false;
  tag = QDate(y, m, d);
  const QTime zeit(h, mi, sek);
  // Catches texts of the right shape with impossible values, such as 31.02.2020 or 25:00.
  if (!tag.isValid() || !zeit.isValid()) return false;
  ms = zeit.msecsSinceStartOfDay();
  return true;
}

// A date or size text as the comparison needs it. Reading is the costly part,
// so a sort reads each node's text once.
struct Gelesen {
  int klasse = 0;  // 0 an empty text, 1 an unreadable one, 2 a value
  qint64 zeit = 0;  // ms since the start of the Julian days
  int monat = 0, tag = 0;
  double zahl = 0;
};

Gelesen lies(const QString& t, int spalte) {
  Gelesen g;
  if (t.isEmpty()) return g;
  g.klasse = 1;
  if (spalte == 3) {
    QDate tag;
    int ms = 0;
    if (!leseDatum(t, tag, ms)) return g;
    // The Julian day is a 64-bit number, so the product does not overflow; a day has 86400000
    // milliseconds.
    g.zeit = tag.toJulianDay() * 86400000 + ms;
    g.monat = tag.month();
    g.tag = tag.day();
  } else if (!LeseKBText(t, g.zahl)) {
    return g;
  }
  g.klasse = 2;
  return g;
}

template <typename T>
int drei(const T& x, const T& y) { return x < y ? -1 : (y < x ? 1 : 0); }

// Classes first: an empty text, then an unreadable one (by its text), then the values.
int vergleicheGelesen(const QString& ta, const QString& tb, const Gelesen& a, const Gelesen& b, int spalte, int modus) {
  if (a.klasse != b.klasse) return a.klasse < b.klasse ? -1 : 1;
  if (a.klasse == 1) return texte(ta, tb);
  if (a.klasse == 0) return 0;
  if (spalte != 3) return drei(a.zahl, b.zahl);
  int c = 0;
  // Modes 11 and 12 compare month then day, 13 and 14 day then month, and a tie is decided by the
  // full time. For 05.03.2021 and 01.04.2019, mode 11 puts the March date first and mode 13 the
  // April date; without these modes 2019 comes first.
  if (modus == 11 || modus == 12 || modus == 13 || modus == 14) {
    const bool monatZuerst = modus == 11 || modus == 12;
    c = monatZuerst ? drei(a.monat, b.monat) : drei(a.tag, b.tag);
    if (c == 0) c = monatZuerst ? drei(a.tag, b.tag) : drei(a.monat, b.monat);
  }
  return c != 0 ? c : drei(a.zeit, b.zeit);
}

// Must name the same columns for which vergleiche dereferences ga and gb.
bool gelesenerWert(int spalte) { return spalte == 3 || spalte == 4 || spalte == 5; }

// VergleicheZ with the date or size of both nodes read beforehand.
int vergleiche(const TMySatzZ& a, const TMySatzZ& b, int spalte, int datumsModus, const Gelesen* ga, const Gelesen* gb) {
  if (a.Typ != b.Typ) return a.Typ == 1 ? -1 : 1;
  int c = 0;
  switch (spalte) {
  case 0: break;
  case 1:
  case 2:
  case 6:
  case 7: c = texte(a.s[spalte], b.s[spalte]); break;
  case 3:
  case 4:
  case 5: c = vergleicheGelesen(a.s[spalte], b.s[spalte], *ga, *gb, spalte, datumsModus); break;
  default: return 0;  // no column: the order stays
  }
  return c != 0 ? c : gleichstand(a, b);
}
} // namespace

// Reads German notation whatever the system's language: the dots are dropped as thousands
// separators and the comma is the decimal sign, so "1.234,5" gives 1234.5.
bool LeseKBText(const QString& text, double& wert) {
  QString t = text;
  t.remove(u'.');
  bool ok = false;
  wert = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
  return ok;
}

int VergleicheZ(const TMySatzZ& a, const TMySatzZ& b, int spalte, int datumsModus) {
  Gelesen ga, gb;
  if (gelesenerWert(spalte)) {
    ga = lies(a.s[spalte], spalte);
    gb = lies(b.s[spalte], spalte);
  }
  return vergleiche(a, b, spalte, datumsModus, &ga, &gb);
}

// Direction 2 sorts descending, 3 keeps the present order apart from moving folders to the front,
// and other values sort ascending. Returns how many texts were read in advance, which is 0 for
// direction 3 and for columns without date or size.
int SortiereArchivBaum(ZBaum& baum, int spalte, int richtung, int datumsModus) {
  std::vector<Gelesen> gelesen;
  if (richtung != 3 && gelesenerWert(spalte)) {
    gelesen.reserve(size_t(baum.knoten.size()));
    for (const ZKnoten& k : baum.knoten) gelesen.push_back(lies(k.satz.s[spalte], spalte));
  }
  static const Gelesen kNichts;
  auto sortiere = [&](QList<int>& liste) {
    std::stable_sort(liste.begin(), liste.end(), [&](int x, int y) {
      const TMySatzZ& a = baum.knoten[x].satz;
      const TMySatzZ& b = baum.knoten[y].satz;
      // Folders stay before files in both directions.
      if (a.Typ != b.Typ) return a.Typ == 1;
      if (richtung == 3) return false;
      const int c = vergleiche(a, b, spalte, datumsModus, gelesen.empty() ? &kNichts : &gelesen[size_t(x)],
                               gelesen.empty() ? &kNichts : &gelesen[size_t(y)]);
      // c already includes the tie-break, so descending order also reverses entries with equal
      // keys.
      return richtung == 2 ? c > 0 : c < 0;
    });
    // zeile is the node's place in its parent's list and has to be renumbered after each sort.
    for (qsizetype z = 0; z < liste.size(); ++z) baum.knoten[liste[z]].zeile = int(z);
  };
  sortiere(baum.wurzeln);
  for (ZKnoten& k : baum.knoten) sortiere(k.kinder);
  return int(gelesen.size());
}

QString ArchivStatusText(int position, int gesamt, int markiert, const TMySatzZ* einzeln) {
  QString t = QStringLiteral("Zip-Datei: Objekt ") + QString::number(position) + QStringLiteral(" von ") +
              QString::number(gesamt);
  if (markiert > 1) t += QStringLiteral("  (") + QString::number(markiert) + QStringLiteral(" markiert)");
  // Details need a single selected entry, its record and a position above 0. An entry without a
  // size text leaves out the KB part.
  if (markiert == 1 && einzeln && position > 0) {
    t += QStringLiteral(" | ") + einzeln->s[3];
    if (!einzeln->s[5].isEmpty()) t += QStringLiteral(" | ") + einzeln->s[5] + QStringLiteral(" KB");
    t += QStringLiteral(" | ") + einzeln->s[6] + QStringLiteral(" | ") + einzeln->s[1];
  }
  return t;
}

namespace {
// Walks the tree in order; a selected folder hands its whole subtree to
// imOrdner and the walk goes on behind that subtree.
template <typename Einzeln, typename ImOrdner>
void laufeMarkierte(const ZBaum& baum, const QSet<int>& markiert, Einzeln einzeln, ImOrdner imOrdner) {
  const QList<int> reihe = baum.Baumreihenfolge();
  for (qsizetype i = 0; i < reihe.size(); ++i) {
    const int k = reihe[i];
    if (!markiert.contains(k)) continue;
    if (baum.knoten[k].satz.Typ == 0) {
      einzeln(k);
      continue;
    }
    einzeln(k);
    // The subtree follows the folder directly in tree order.
    qsizetype j = i + 1;
    // Climbs the parent links up to the root. Since the order puts a subtree in one run, the first
    // node not below k ends it.
    auto liegtUnter = [&](int n) {
      for (int e = baum.knoten[n].eltern; e >= 0; e = baum.knoten[e].eltern)
        if (e == k) return true;
      return false;
    };
    while (j < reihe.size() && liegtUnter(reihe[j])) imOrdner(reihe[j++]);
    // The loop's own ++i then lands on the first node behind the subtree. A selected file inside a
    // selected folder is therefore not reported a second time.
    i = j - 1;
  }
}
} // namespace

// Takes selected files only. With folder "a" holding "a/x" and "a/y", and "a" and "a/y" selected,
// this gives "a/y", EstelleZipStringListZ gives "a/x" and "a/y", and
// EstelleZipStringListDateienOrdnerZ gives just "a".
QStringList EstelleZipStringListDateienZ(const ZBaum& baum, const QSet<int>& markiert) {
  QStringList l;
  for (int k : baum.Baumreihenfolge())
    if (markiert.contains(k) && baum.knoten[k].satz.Typ == 0) l.append(baum.knoten[k].satz.s[7]);
  return l;
}

QStringList EstelleZipStringListZ(const ZBaum& baum, const QSet<int>& markiert) {
  QStringList l;
  auto datei = [&](int k) {
    if (baum.knoten[k].satz.Typ == 0) l.append(baum.knoten[k].satz.s[7]);
  };
  // Both callbacks are the same, so folders at any depth add no path of their own, only the files
  // below them.
  laufeMarkierte(baum, markiert, datei, datei);
  return l;
}

QStringList EstelleZipStringListDateienOrdnerZ(const ZBaum& baum, const QSet<int>& markiert) {
  QStringList l;
  // The empty second callback drops the contents of a selected folder, whose own path stands for
  // them.
  laufeMarkierte(baum, markiert, [&](int k) { l.append(baum.knoten[k].satz.s[7]); }, [](int) {});
  return l;
}

// An empty selection counts as false, and so does an index outside the tree, which is checked
// before the node is read.
bool TabelleZnurDateienMarkiert(const ZBaum& baum, const QSet<int>& markiert) {
  if (markiert.isEmpty()) return false;
  for (int k : markiert)
    if (k < 0 || k >= baum.knoten.size() || baum.knoten[k].satz.Typ != 0) return false;
  return true;
}

bool IstArchivArt(const QString& pfad, bool programmeAuch) {
  const QString endung = QFileInfo(pfad).suffix().toUpper();
  if (endung.isEmpty()) return false;
  // The dot and semicolon make the whole ending match, so "ZI" is not found inside ".ZIP;". Only
  // the part after the last dot counts: "x.tar.gz" is looked up as ".GZ;". The search is
  // case-sensitive, so FilterArchiv has to hold the endings in capitals.
  const QString muster = u'.' + endung + u';';
  return FilterArchiv.contains(muster) || (programmeAuch && muster == QStringLiteral(".EXE;"));
}
