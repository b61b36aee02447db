#include "docmanager/DokuArchivTabelle.h"

#include "common/Doku_VAR.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>

QList<int> ZBaum::Baumreihenfolge() const {
  QList<int> aus;
  aus.reserve(knoten.size());
  QList<int> stapel;
  for (auto it = wurzeln.crbegin(); it != wurzeln.crend(); ++it) stapel.append(*it);
  while (!stapel.isEmpty()) {
    const int k = stapel.takeLast();
    aus.append(k);
    const QList<int>& kinder = knoten[k].kinder;
    for (auto it = kinder.crbegin(); it != kinder.crend(); ++it) stapel.append(*it);
  }
  return aus;
}

namespace {
int neuerKnoten(ZBaum& b, int eltern, const TMySatzZ& satz) {
  const int i = int(b.knoten.size());
  b.knoten.append(ZKnoten{satz, eltern, {}});
  if (eltern < 0) b.wurzeln.append(i);
  else b.knoten[eltern].kinder.append(i);
  return i;
}

TMySatzZ dateiSatz(const TMyASatzZ1& e) {
  TMySatzZ s;
  s.Typ = 0;
  for (int i = 0; i < 8; ++i) s.s[i] = e.s[i];
  return s;
}
} // namespace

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

QDateTime leseDatum(const QString& t) {
  for (const char* f : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
    const QDateTime d = QDateTime::fromString(t.trimmed(), QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return {};
}

// Classes first: an empty text, then an unreadable one (by its text), then the values.
template <typename Wert, typename Werte>
int nachKlasse(const QString& ta, const QString& tb, const std::optional<Wert>& wa, const std::optional<Wert>& wb,
               Werte werte) {
  auto klasse = [](const QString& t, const std::optional<Wert>& w) { return t.isEmpty() ? 0 : (w ? 2 : 1); };
  const int ka = klasse(ta, wa), kb = klasse(tb, wb);
  if (ka != kb) return ka < kb ? -1 : 1;
  if (ka == 1) return texte(ta, tb);
  if (ka == 2) return werte(*wa, *wb);
  return 0;
}

int vergleicheDatum(const TMySatzZ& a, const TMySatzZ& b, int modus) {
  auto lese = [](const QString& t) -> std::optional<QDateTime> {
    const QDateTime d = leseDatum(t);
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
  };
  return nachKlasse(a.s[3], b.s[3], lese(a.s[3]), lese(b.s[3]), [modus](const QDateTime& da, const QDateTime& db) {
    auto teil = [](const QDateTime& d, bool monat) { return monat ? d.date().month() : d.date().day(); };
    int c = 0;
    if (modus == 11 || modus == 12 || modus == 13 || modus == 14) {
      const bool monatZuerst = modus == 11 || modus == 12;
      c = vorzeichen(teil(da, monatZuerst) - teil(db, monatZuerst));
      if (c == 0) c = vorzeichen(teil(da, !monatZuerst) - teil(db, !monatZuerst));
    }
    if (c == 0) c = da < db ? -1 : (db < da ? 1 : 0);
    return c;
  });
}

int vergleicheGroesse(const QString& ta, const QString& tb) {
  auto lese = [](const QString& t) -> std::optional<double> {
    double w = 0;
    return LeseKBText(t, w) ? std::optional<double>(w) : std::nullopt;
  };
  return nachKlasse(ta, tb, lese(ta), lese(tb), [](const double& x, const double& y) { return x < y ? -1 : (y < x ? 1 : 0); });
}
} // namespace

bool LeseKBText(const QString& text, double& wert) {
  QString t = text;
  t.remove(u'.');
  bool ok = false;
  wert = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
  return ok;
}

int VergleicheZ(const TMySatzZ& a, const TMySatzZ& b, int spalte, int datumsModus) {
  if (a.Typ != b.Typ) return a.Typ == 1 ? -1 : 1;
  int c = 0;
  switch (spalte) {
  case 0: break;
  case 1:
  case 2:
  case 6:
  case 7: c = texte(a.s[spalte], b.s[spalte]); break;
  case 3: c = vergleicheDatum(a, b, datumsModus); break;
  case 4:
  case 5: c = vergleicheGroesse(a.s[spalte], b.s[spalte]); break;
  default: return 0;  // no column: the order stays
  }
  return c != 0 ? c : gleichstand(a, b);
}

void SortiereArchivBaum(ZBaum& baum, int spalte, int richtung, int datumsModus) {
  auto sortiere = [&](QList<int>& liste) {
    std::stable_sort(liste.begin(), liste.end(), [&](int x, int y) {
      const TMySatzZ& a = baum.knoten[x].satz;
      const TMySatzZ& b = baum.knoten[y].satz;
      // Folders stay before files in both directions.
      if (a.Typ != b.Typ) return a.Typ == 1;
      if (richtung == 3) return false;
      const int c = VergleicheZ(a, b, spalte, datumsModus);
      return richtung == 2 ? c > 0 : c < 0;
    });
  };
  sortiere(baum.wurzeln);
  for (ZKnoten& k : baum.knoten) sortiere(k.kinder);
}

QString ArchivStatusText(int position, int gesamt, int markiert, const TMySatzZ* einzeln) {
  QString t = QStringLiteral("Zip-Datei: Objekt ") + QString::number(position) + QStringLiteral(" von ") +
              QString::number(gesamt);
  if (markiert > 1) t += QStringLiteral("  (") + QString::number(markiert) + QStringLiteral(" markiert)");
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
    auto liegtUnter = [&](int n) {
      for (int e = baum.knoten[n].eltern; e >= 0; e = baum.knoten[e].eltern)
        if (e == k) return true;
      return false;
    };
    while (j < reihe.size() && liegtUnter(reihe[j])) imOrdner(reihe[j++]);
    i = j - 1;
  }
}
} // namespace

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
  laufeMarkierte(baum, markiert, datei, datei);
  return l;
}

QStringList EstelleZipStringListDateienOrdnerZ(const ZBaum& baum, const QSet<int>& markiert) {
  QStringList l;
  laufeMarkierte(baum, markiert, [&](int k) { l.append(baum.knoten[k].satz.s[7]); }, [](int) {});
  return l;
}

bool TabelleZnurDateienMarkiert(const ZBaum& baum, const QSet<int>& markiert) {
  if (markiert.isEmpty()) return false;
  for (int k : markiert)
    if (k < 0 || k >= baum.knoten.size() || baum.knoten[k].satz.Typ != 0) return false;
  return true;
}

bool IstArchivArt(const QString& pfad, bool programmeAuch) {
  const QString endung = QFileInfo(pfad).suffix().toUpper();
  if (endung.isEmpty()) return false;
  const QString muster = u'.' + endung + u';';
  return FilterArchiv.contains(muster) || (programmeAuch && muster == QStringLiteral(".EXE;"));
}
