/*
 * Computes folder paths, command payloads, local file names and window positions purely from the
 * arguments passed in. The functions keep no state and do not call one another, so they can be
 * used in any order and without a window or a connection.
 */
#include "port/LSV2ManagerHilfen.h"

#include "common/LSV2Felder.h"
#include "common/Mil_VAR.h"

#include <algorithm>

namespace {
constexpr qsizetype kNameMax = 255;  // characters of a file name on Linux file systems
}

QString LSV2WechselOrdner(const QString& AktVerz, const QString& Name) {
  if (Name == u"..") {
    QString p = AktVerz;
    if (p.endsWith(u'\\')) p.chop(1);
    const qsizetype t = p.lastIndexOf(u'\\');
    // No "\" left means the drive itself: "TNC:\" was cut to "TNC:" and gets its "\" back, so the
    // root is its own parent.
    if (t < 0) return p.endsWith(u':') ? p + u'\\' : p;
    // The "\" right after the drive's colon stays: the parent of TNC:\X is TNC:\.
    if (t > 0 && p[t - 1] == u':') return p.left(t + 1);
    // Deeper folders lose their last part and the "\" before it: "TNC:\A\B\" gives "TNC:\A".
    return p.left(t);
  }
  if (Name.contains(u':') || Name.contains(u'\\')) return Name;
  QString basis = AktVerz;
  if (!basis.endsWith(u'\\')) basis += u'\\';
  QString n = Name;
  while (n.endsWith(u'\\')) n.chop(1);
  return basis + n;
}

QString LSV2SchreibschutzDaten(const QString& Atribut, const QString& Name) {
  const QChar nul(0);
  const QChar flag = Atribut.contains(u'R') ? QChar(0) : QChar(1);
  return QString(nul) + flag + Name + nul + QLatin1String(kLSV2AttributKennzahl) + nul;
}

QString LSV2LokalerDateiname(const QString& Name) {
  QString n = Name;
  n.replace(QChar(0), u'_');
  const qsizetype t = std::max({n.lastIndexOf(u'\\'), n.lastIndexOf(u'/'), n.lastIndexOf(u':')});
  n = n.mid(t + 1).left(kNameMax);
  if (!PruefeDateinameGueltig(n, true, false, false) || n.isEmpty() || n == u"." || n == u"..") return {};
  return n;
}

QRect LSV2ManagerPlatz(QRect Platz, const QList<QRect>& Monitore) {
  if (Platz.left() < 0) Platz.moveLeft(0);
  if (Platz.top() < 0) Platz.moveTop(0);
  int rechts = 0, unten = 0;
  for (const QRect& m : Monitore) {
    // x plus width, because QRect::right() lies one pixel further left.
    rechts = std::max(rechts, m.x() + m.width());
    unten = std::max(unten, m.y() + m.height());
  }
  if (Platz.left() >= rechts) Platz.moveLeft(0);
  if (Platz.top() >= unten) Platz.moveTop(0);
  return Platz;
}

QRect LSV2ManagerNebenKnoepfen(QRect Rahmen, const QRect& Knoepfe, const QRect& Bildschirm) {
  constexpr int kAbstand = 4;
  if (Knoepfe.isEmpty() || !Rahmen.intersects(Knoepfe)) return Rahmen;
  // With buttons starting at 600 and a frame 343 wide, the new left edge is 600 - 4 - 343 = 253.
  if (const int links = Knoepfe.left() - kAbstand - Rahmen.width(); links >= Bildschirm.left()) {
    Rahmen.moveLeft(links);
  } else if (const int oben = Knoepfe.top() - kAbstand - Rahmen.height(); oben >= Bildschirm.top()) {
    Rahmen.moveTop(oben);
  }
  return Rahmen;
}
