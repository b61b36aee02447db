/*
 * Stores the prepared pages of a report in a binary file and restores them. The writer puts down
 * the head on construction and then one page per Seite call, so the page count given first must
 * match the calls that follow. Reading goes through Leser, whose error flag stays set once raised,
 * which lets LadeBericht read a group of values and test them together. The target report is
 * touched only after the last byte has been accepted.
 */
#include "drawing/BerichtDatei.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <cstring>

namespace {

constexpr quint32 Version = 1;
// The least bytes one entry takes: kind, 3 empty strings/pictures, numbers.
constexpr qint64 MindestEintrag = 1 + 4 + 16 + 4 + 8 + 4 + 32 + 4 + 32 + 4;

// The length counts UTF-8 bytes, not characters: "Größe" has 5 characters but is written with
// length 7.
void Text(QDataStream& s, const QString& t) {
  const QByteArray b = t.toUtf8();
  s << quint32(b.size());
  s.writeRawData(b.constData(), int(b.size()));
}

// Holds only a reference to the data, so the byte array must outlive the reader. A failed read
// leaves the position where it was and yields zero or an empty value; ok() then stays false for
// good.
class Leser {
public:
  explicit Leser(const QByteArray& d) : m_d(d) {}
  qint64 rest() const { return m_d.size() - m_pos; }
  bool roh(void* ziel, qint64 n) {
    if (n < 0 || n > rest()) return m_ok = false;
    std::memcpy(ziel, m_d.constData() + m_pos, size_t(n));
    m_pos += n;
    return true;
  }
  quint32 u32() {
    uchar b[4] = {};
    roh(b, 4);
    // Built from single bytes, so the result does not depend on the machine's byte order: 01 02 00
    // 00 gives 513.
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
  }
  quint8 u8() {
    quint8 v = 0;
    roh(&v, 1);
    return v;
  }
  double f64() {
    // The two declarations run in order, low half first; inside one expression the order of the
    // calls would be open.
    const quint64 lo = u32(), hi = u32();
    const quint64 bits = lo | hi << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    // Infinity and NaN fail the file, so no such value gets into positions or sizes.
    return std::isfinite(v) ? v : (m_ok = false, 0.0);
  }
  QByteArray bytes() {
    const quint32 n = u32();
    if (!m_ok || n > rest()) {
      m_ok = false;
      return {};
    }
    QByteArray b = m_d.mid(m_pos, n);
    m_pos += n;
    return b;
  }
  QString text() { return QString::fromUtf8(bytes()); }
  bool ok() const { return m_ok; }

private:
  const QByteArray& m_d;
  qint64 m_pos = 0;
  bool m_ok = true;
};

} // namespace

TBerichtSchreiber::TBerichtSchreiber(QIODevice& ziel, const TBerichtSeite& p, const QString& titel, int seiten)
    : m_s(&ziel) {
  // Both settings must come before the first value, since QDataStream starts out big-endian.
  m_s.setByteOrder(QDataStream::LittleEndian);
  m_s.setFloatingPointPrecision(QDataStream::DoublePrecision);
  m_s.writeRawData("MQRP", 4);
  m_s << Version;
  m_s << p.BreiteMM << p.LaengeMM << quint8(p.Quer) << p.RandLinks << p.RandOben << p.RandRechts << p.RandUnten;
  Text(m_s, titel);
  m_s << quint32(seiten);
}

void TBerichtSchreiber::Seite(const TAnzeigeListe& liste) {
  QDataStream& s = m_s;
  s << quint32(liste.size());
  for (const TAnzeigeEintrag& e : liste) {
    s << quint8(e.art);
    Text(s, e.Text);
    s << e.Position.x() << e.Position.y();
    Text(s, e.Schrift.toString());
    s << e.ZeichenabstandMM << qint32(e.Winkel);
    s << e.Rechteck.x() << e.Rechteck.y() << e.Rechteck.width() << e.Rechteck.height();
    // A missing picture leaves png empty and is written as length 0, which the reader takes as no
    // picture.
    QByteArray png;
    if (!e.Bild.isNull()) {
      QBuffer puffer(&png);
      puffer.open(QIODevice::WriteOnly);
      e.Bild.save(&puffer, "PNG");
    }
    s << quint32(png.size());
    s.writeRawData(png.constData(), int(png.size()));
    s << e.Linie.x1() << e.Linie.y1() << e.Linie.x2() << e.Linie.y2() << quint32(e.Farbe.rgba());
  }
}

bool LadeBericht(TSeitenBericht& b, const QByteArray& daten, QString* fehler) {
  const auto abbruch = [&](const char* grund) {
    if (fehler) *fehler = QString::fromUtf8(grund);
    return false;
  };
  if (!daten.startsWith("MQRP")) return abbruch("kein gespeicherter Bericht");
  Leser l(daten);
  char magic[4];
  // Only steps over the four bytes that startsWith has already compared.
  l.roh(magic, 4);
  if (l.u32() != Version) return abbruch("unbekannte Version");
  TBerichtSeite seite;
  seite.BreiteMM = l.f64();
  seite.LaengeMM = l.f64();
  seite.Quer = l.u8() != 0;
  seite.RandLinks = l.f64();
  seite.RandOben = l.f64();
  seite.RandRechts = l.f64();
  seite.RandUnten = l.f64();
  const QString titel = l.text();
  const quint32 seiten = l.u32();
  // Each page takes at least its entry count.
  if (!l.ok() || seiten > l.rest() / 4 || seite.BreiteMM <= 0 || seite.LaengeMM <= 0 || seite.BreiteMM > 10000 ||
      seite.LaengeMM > 10000)
    return abbruch("Datei beschädigt");
  std::vector<TAnzeigeListe> listen;
  // The check above bounds this allocation: with 400 bytes left, at most 100 pages are accepted.
  listen.reserve(seiten);
  for (quint32 i = 0; i < seiten && l.ok(); ++i) {
    const quint32 n = l.u32();
    // MindestEintrag adds up to 109 bytes, so 1090 bytes left allow at most 10 entries, whatever
    // count the file claims.
    if (!l.ok() || n > l.rest() / MindestEintrag) return abbruch("Datei beschädigt");
    TAnzeigeListe liste;
    liste.reserve(n);
    for (quint32 k = 0; k < n && l.ok(); ++k) {
      TAnzeigeEintrag e;
      const quint8 art = l.u8();
      // Tested before the cast, so that e.art holds one of the four known kinds.
      if (art > 3) return abbruch("Datei beschädigt");
      e.art = TAnzeigeEintrag::Art(art);
      e.Text = l.text();
      // Read into variables first, because the order in which function arguments are evaluated is
      // not fixed.
      const double x = l.f64(), y = l.f64();
      e.Position = {x, y};
      e.Schrift.fromString(l.text());
      e.ZeichenabstandMM = l.f64();
      e.Winkel = qint32(l.u32());
      const double rx = l.f64(), ry = l.f64(), rw = l.f64(), rh = l.f64();
      e.Rechteck = QRectF(rx, ry, rw, rh);
      const QByteArray png = l.bytes();
      if (!png.isEmpty() && !e.Bild.loadFromData(png, "PNG")) return abbruch("Datei beschädigt");
      const double x1 = l.f64(), y1 = l.f64(), x2 = l.f64(), y2 = l.f64();
      e.Linie = QLineF(x1, y1, x2, y2);
      e.Farbe = QColor::fromRgba(l.u32());
      liste.push_back(std::move(e));
    }
    listen.push_back(std::move(liste));
  }
  // Bytes left over after the last page also count as damage.
  if (!l.ok() || l.rest() != 0) return abbruch("Datei beschädigt");
  b.Seite = seite;
  b.Titel = titel;
  // A page-start handler from b's earlier use goes before the fixed pages are prepared.
  b.BeimSeitenStart = nullptr;
  b.FesteSeiten = std::move(listen);
  b.Vorbereiten();
  return true;
}
