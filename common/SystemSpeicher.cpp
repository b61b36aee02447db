/*
 * Parses the kernel's memory table into a TSpeicherStand and formats total and load from it;
 * without a total, Gueltig stays false and the load is given as 0.
 */
#include "common/SystemSpeicher.h"

#include "common/Mil_VAR.h"

#include <QFile>
#include <QList>
#include <cmath>

namespace {
constexpr double kKBJeGiB = 1024.0 * 1024.0;

// The kB value of one "Name:   1234 kB" line; -1 when the line is not that key.
qint64 wertVon(const QByteArray& zeile, const QByteArray& schluessel) {
  // The colon right after the key rules out longer names that merely begin with it.
  if (!zeile.startsWith(schluessel) || zeile.size() <= schluessel.size() || zeile[schluessel.size()] != ':')
    return -1;
  QByteArray rest = zeile.mid(schluessel.size() + 1).trimmed();
  if (rest.endsWith("kB")) rest.chop(2);
  bool ok = false;
  const qint64 v = rest.trimmed().toLongLong(&ok);
  return ok && v >= 0 ? v : -1;
}
} // namespace

TSpeicherStand LeseMeminfo(const QByteArray& text) {
  TSpeicherStand s;
  qint64 verfuegbar = -1, frei = 0, puffer = 0, cache = 0;
  for (const QByteArray& zeile : text.split('\n')) {
    qint64 v;
    if ((v = wertVon(zeile, "MemTotal")) >= 0) s.GesamtKB = v;
    else if ((v = wertVon(zeile, "MemAvailable")) >= 0) verfuegbar = v;
    else if ((v = wertVon(zeile, "MemFree")) >= 0) frei = v;
    else if ((v = wertVon(zeile, "Buffers")) >= 0) puffer = v;
    else if ((v = wertVon(zeile, "Cached")) >= 0) cache = v;
  }
  s.Gueltig = s.GesamtKB > 0;
  // -1 still means that MemAvailable was missing; then 1000 free + 200 buffers + 800 cached = 2000
  // counts as available. The bound by the total keeps the load within 0 to 100.
  s.VerfuegbarKB = qBound<qint64>(0, verfuegbar >= 0 ? verfuegbar : frei + puffer + cache, s.GesamtKB);
  return s;
}

TSpeicherStand AktuellerSpeicherStand() {
  QFile f(QStringLiteral("/proc/meminfo"));
  // The file reports a size of 0: read until its end.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return LeseMeminfo(f.readAll());
}

QString PhysMemText(const TSpeicherStand& s) {
  // 16303428 kB / 1048576 is about 15.55 and becomes 16.
  return ZahlMitTausendern(std::llround(double(s.GesamtKB) / kKBJeGiB), 0) + QStringLiteral(" GB");
}

QString PhysMemKBText(const TSpeicherStand& s) {
  return ZahlMitTausendern(double(s.GesamtKB), 0) + QStringLiteral(" KB");
}

QString SpeicherLastText(const TSpeicherStand& s) {
  // 16000 in total with 12000 available gives 4000 * 100 / 16000 = 25; fractions are cut off.
  // Gueltig keeps the divisor from being 0.
  const qint64 last = s.Gueltig ? (s.GesamtKB - s.VerfuegbarKB) * 100 / s.GesamtKB : 0;
  return QString::number(last) + QStringLiteral(" %");
}
