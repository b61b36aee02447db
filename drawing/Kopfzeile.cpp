/*
 * Turns a header or footer template into text and fits the line's rectangle to the page. Expansion
 * works on values handed in ready-made; user and host name can be looked up here. Both placement
 * functions choose their axis by the same flag: one sets position and length along the line, the
 * other shifts it across. They change the rectangle in place and keep nothing between calls.
 */
#include "drawing/Kopfzeile.h"

#include <QFileInfo>
#include <QSysInfo>
#include <unistd.h>
#include <pwd.h>

QString ExpandiereKopfzeile(const QString& vorlage, const TKopfzeileWerte& w) {
  QString aus;
  aus.reserve(vorlage.size() + 64);
  for (qsizetype i = 0; i < vorlage.size(); ++i) {
    const QChar c = vorlage[i];
    // An ampersand at the very end has no letter after it and is copied as it is.
    if (c != u'&' || i + 1 >= vorlage.size()) {
      aus += c;
      continue;
    }
    const QChar k = vorlage[i + 1];
    switch (k.unicode()) {
      case 'd': aus += w.Datum; break;
      case 't': aus += w.Zeit; break;
      case 's': aus += QString::number(w.Seite < 1 ? 1 : w.Seite); break;
      case 'n': aus += QFileInfo(w.DateiPfad).fileName(); break;
      case 'p': aus += w.DateiPfad; break;
      case 'f': aus += w.FirmenName; break;
      case 'u': aus += w.Benutzer; break;
      case 'r': aus += w.Rechner; break;
      // The continue belongs to the for loop and skips the extra ++i below, so "&x" yields both
      // characters.
      default: aus += c; continue; // not a placeholder: the next character is read anew
    }
    ++i;
  }
  return aus;
}

QString AngemeldeterBenutzer() {
  // Looks up the effective user; without an entry the USER variable is used, which may be unset
  // and then gives an empty string.
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString RechnerName() { return QSysInfo::machineHostName(); }

// Tenths of a degree, counted the opposite way: 90 becomes 2700, that is 360 - 90. Index 0 and
// unknown ones give 0.
int KopfzeileDegree(int index) {
  switch (index) {
    case 1: return 2700;
    case 2: return 1800;
    case 3: return 900;
    default: return 0;
  }
}

void PasseKopfzeileAn(QRectF& l, bool senkrecht, double dicke, const TKopfzeileSeite& s) {
  // Along the line: x for a horizontal line, y for a vertical one.
  const double seite = senkrecht ? s.Laenge : s.Breite;
  const double anfangRand = senkrecht ? s.RandOben : s.RandLinks;
  const double endRand = senkrecht ? s.RandUnten : s.RandRechts;
  double anfang = senkrecht ? l.top() : l.left();
  // Width 210, left 20 and right margin 10 leave 180. From left 195 only 5 would remain, so the
  // line starts at the left margin again.
  double laenge = seite - anfang - endRand;
  if (laenge <= 10) {
    anfang = anfangRand;
    laenge = seite - anfangRand - endRand;
  }
  l = senkrecht ? QRectF(l.left(), anfang, dicke, laenge) : QRectF(anfang, l.top(), laenge, dicke);
}

void FolgeRaendern(QRectF& l, bool senkrecht, double links, double rechts, double oben, double unten,
                   const TKopfzeileSeite& s) {
  // Across the line: its left for a vertical line, its top for a horizontal one.
  const double pos = senkrecht ? l.left() : l.top();
  const double seite = senkrecht ? s.Breite : s.Laenge;
  const double dicke = senkrecht ? l.width() : l.height();
  // These are shifts, not margins: a line at 20 with nah = 5 goes to 25, and with -30 it stops at
  // 0. In the far half it stops at the page end: 280 + 5 + 20 exceeds 297, giving 292.
  const double nah = senkrecht ? links : oben;
  const double fern = senkrecht ? rechts : unten;
  double neu;
  if (pos < seite / 2)
    neu = pos + nah > 0 ? pos + nah : 0;
  else
    neu = seite > pos + dicke + fern ? pos + fern : seite - dicke;
  if (senkrecht)
    l.moveLeft(neu);
  else
    l.moveTop(neu);
}
