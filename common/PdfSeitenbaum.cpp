#include "common/PdfSeitenbaum.h"
#include "common/ZLibDaten.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace {

// One object stream never inflates beyond this; a larger one is not followed.
constexpr qint64 MaxEntpackt = 64 * 1024 * 1024;

bool IstLeer(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }
bool IstZiffer(char c) { return c >= '0' && c <= '9'; }

// The objects of the file by number, as text without their stream data; the
// last definition in the file wins, as an incremental update means.
class Objekte {
public:
  explicit Objekte(const QByteArray& d) : m_d(d) {
    qsizetype pos = 0;
    while ((pos = m_d.indexOf("obj", pos)) >= 0) {
      const qsizetype anfang = pos;
      pos += 3;
      qint64 nummer = 0;
      if (!Kopf(anfang, nummer)) continue;
      qsizetype ende = m_d.indexOf("endobj", pos);
      if (ende < 0) ende = m_d.size();
      const qsizetype strom = m_d.indexOf("stream", pos);
      if (strom >= 0 && strom < ende) {
        const QByteArray text = m_d.mid(pos, strom - pos);
        m_text.insert(nummer, text);
        if (QString::fromLatin1(text).contains(QRegularExpression(QStringLiteral("/Type\\s*/ObjStm\\b"))))
          ObjektStrom(text, strom + 6);
        const qsizetype schluss = m_d.indexOf("endstream", strom + 6);
        pos = schluss < 0 ? m_d.size() : schluss + 9;
      } else {
        m_text.insert(nummer, m_d.mid(pos, ende - pos));
        pos = ende;
      }
    }
    for (auto it = m_gepackt.cbegin(); it != m_gepackt.cend(); ++it)
      if (!m_text.contains(it.key())) m_text.insert(it.key(), it.value());
  }

  QString Text(qint64 nummer) const { return QString::fromLatin1(m_text.value(nummer)); }

private:
  // "N G obj": digits, blanks, digits, blanks right before anfang.
  bool Kopf(qsizetype anfang, qint64& nummer) const {
    qsizetype i = anfang;
    if (i + 3 < m_d.size() && !IstLeer(m_d[i + 3]) && m_d[i + 3] != '<' && m_d[i + 3] != '[') return false;
    const auto leer = [&] {
      const qsizetype vorher = i;
      while (i > 0 && IstLeer(m_d[i - 1])) --i;
      return i < vorher;
    };
    const auto zahl = [&](qint64* wert) {
      const qsizetype ende = i;
      while (i > 0 && IstZiffer(m_d[i - 1]) && ende - i < 12) --i;
      if (i == ende) return false;
      if (wert) *wert = m_d.mid(i, ende - i).toLongLong();
      return true;
    };
    return leer() && zahl(nullptr) && leer() && zahl(&nummer) && (i == 0 || !IstZiffer(m_d[i - 1]));
  }

  void ObjektStrom(const QByteArray& text, qsizetype daten) {
    const QString t = QString::fromLatin1(text);
    static const QRegularExpression filter(QStringLiteral("/Filter\\s*\\[?\\s*/FlateDecode\\s*\\]?"));
    static const QRegularExpression anzahl(QStringLiteral("/N\\s+(\\d+)")), erster(QStringLiteral("/First\\s+(\\d+)"));
    const auto n = anzahl.match(t), first = erster.match(t);
    if (!filter.match(t).hasMatch() || t.contains(QStringLiteral("/DecodeParms")) || !n.hasMatch() ||
        !first.hasMatch())
      return;
    if (daten < m_d.size() && m_d[daten] == '\r') ++daten;
    if (daten < m_d.size() && m_d[daten] == '\n') ++daten;
    qsizetype ende = m_d.indexOf("endstream", daten);
    if (ende < 0) ende = m_d.size();
    QByteArray roh;
    QString fehler;
    if (!ZLibEntpacken(m_d.sliced(daten, ende - daten), roh, fehler, MaxEntpackt)) return;
    const qint64 zahl = n.captured(1).toLongLong(), start = first.captured(1).toLongLong();
    if (start > roh.size() || zahl > roh.size()) return;
    const QList<QByteArray> kopf = roh.left(start).simplified().split(' ');
    QList<std::pair<qint64, qint64>> eintraege;
    for (qsizetype k = 0; k + 1 < kopf.size() && eintraege.size() < zahl; k += 2)
      eintraege.append({kopf[k].toLongLong(), kopf[k + 1].toLongLong()});
    for (qsizetype k = 0; k < eintraege.size(); ++k) {
      const qint64 von = start + eintraege[k].second;
      const qint64 bis = k + 1 < eintraege.size() ? start + eintraege[k + 1].second : roh.size();
      if (von < start || von > bis || bis > roh.size()) continue;
      m_gepackt.insert(eintraege[k].first, roh.mid(von, bis - von));
    }
  }

  const QByteArray& m_d;
  QHash<qint64, QByteArray> m_text;
  QHash<qint64, QByteArray> m_gepackt;  // from object streams; a plain object of the number wins
};

QList<qint64> Verweise(const QString& text) {
  static const QRegularExpression verweis(QStringLiteral("(\\d+)\\s+\\d+\\s+R\\b"));
  QList<qint64> liste;
  for (auto it = verweis.globalMatch(text); it.hasNext();) liste.append(it.next().captured(1).toLongLong());
  return liste;
}

// The children named by /Kids, direct or through a referenced array; none for a leaf.
bool Kinder(const Objekte& o, const QString& text, QList<qint64>& kinder) {
  static const QRegularExpression direkt(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
  static const QRegularExpression indirekt(QStringLiteral("/Kids\\s+(\\d+)\\s+\\d+\\s+R\\b"));
  if (const auto m = direkt.match(text); m.hasMatch()) {
    kinder = Verweise(m.captured(1));
    return true;
  }
  if (const auto m = indirekt.match(text); m.hasMatch()) {
    const QString feld = o.Text(m.captured(1).toLongLong());
    const qsizetype auf = feld.indexOf(u'['), zu = feld.indexOf(u']');
    kinder = auf >= 0 && zu > auf ? Verweise(feld.mid(auf + 1, zu - auf - 1)) : QList<qint64>{};
    return true;
  }
  return false;
}

}  // namespace

QString PruefePdfSeitenbaum(const QByteArray& daten) {
  const qsizetype root = daten.lastIndexOf("/Root");
  if (root < 0) return {};
  static const QRegularExpression verweis(QStringLiteral("^\\s*(\\d+)\\s+\\d+\\s+R"));
  const auto wurzel = verweis.match(QString::fromLatin1(daten.mid(root + 5, 40)));
  if (!wurzel.hasMatch()) return {};
  const Objekte objekte(daten);
  static const QRegularExpression seiten(QStringLiteral("/Pages\\s+(\\d+)\\s+\\d+\\s+R\\b"));
  const auto baum = seiten.match(objekte.Text(wurzel.captured(1).toLongLong()));
  if (!baum.hasMatch()) return {};
  // Each inner node once: a second visit is a cycle or a shared subtree.
  QSet<qint64> besucht;
  QList<qint64> offen{baum.captured(1).toLongLong()};
  while (!offen.isEmpty()) {
    const qint64 knoten = offen.takeLast();
    QList<qint64> kinder;
    if (!Kinder(objekte, objekte.Text(knoten), kinder)) continue;  // a page
    if (besucht.contains(knoten))
      return QStringLiteral("Der Seitenbaum nennt den Knoten %1 mehrfach").arg(knoten);
    besucht.insert(knoten);
    offen.append(kinder);
  }
  return {};
}

namespace {

// The keyword "stream" at or after ab that opens a stream's data (not the end of "endstream").
qsizetype NaechsterStrom(const QByteArray& d, qsizetype ab) {
  for (qsizetype i = d.indexOf("stream", ab); i >= 0; i = d.indexOf("stream", i + 6)) {
    const bool ende = i >= 3 && d[i - 3] == 'e' && d[i - 2] == 'n' && d[i - 1] == 'd';
    if (!ende && i + 6 < d.size() && (d[i + 6] == '\r' || d[i + 6] == '\n')) return i;
  }
  return -1;
}

}  // namespace

QString PruefePdfStroeme(const QByteArray& d, const std::function<bool()>& abbruch) {
  static const QRegularExpression filterRe(QStringLiteral("/Filter\\s*(\\[[^\\]]*\\]|/[A-Za-z0-9]+)"));
  static const QRegularExpression nameRe(QStringLiteral("/([A-Za-z0-9]+)"));
  static const QRegularExpression bildRe(QStringLiteral("/Subtype\\s*/Image\\b"));
  constexpr qsizetype kKopfMax = 4096;  // a stream's dictionary, looked for this far back
  int offen = 0;
  // The first "endstream" at or after the last place looked from; -1: there is none
  // after it. Reused while it lies ahead, so many streams without an end cost one pass.
  qsizetype ende = -2;
  for (qsizetype strom = NaechsterStrom(d, 0); strom >= 0;) {
    if (abbruch && abbruch()) return {};
    qsizetype daten = strom + 6;
    if (daten < d.size() && d[daten] == '\r') ++daten;
    if (daten < d.size() && d[daten] == '\n') ++daten;
    const qsizetype naechster = NaechsterStrom(d, daten);
    if (ende != -1 && ende < daten) ende = d.indexOf("endstream", daten);
    const bool ohneEnde = ende < 0 || (naechster >= 0 && naechster < ende);
    if (ohneEnde && ++offen > kPdfOffeneStroemeMax)
      return QStringLiteral("Die Datei enthält mehr als %1 Datenströme ohne Ende; sie ist beschädigt.")
          .arg(kPdfOffeneStroemeMax);
    qsizetype schluss = ende < 0 ? d.size() : ende;
    if (naechster >= 0 && naechster < schluss) schluss = naechster;

    const qsizetype von = qMax<qsizetype>(0, strom - kKopfMax);
    QByteArray kopf = d.mid(von, strom - von);
    if (const qsizetype obj = kopf.lastIndexOf("obj"); obj >= 0) kopf = kopf.mid(obj + 3);
    const QString kopfText = QString::fromLatin1(kopf);
    const auto filter = filterRe.match(kopfText);
    if (filter.hasMatch() && !bildRe.match(kopfText).hasMatch()) {
      // Pictures are decoded by the library line by line to their stated size.
      QByteArray stufe = QByteArray::fromRawData(d.constData() + daten, schluss - daten);
      for (auto it = nameRe.globalMatch(filter.captured(1)); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name != QStringLiteral("FlateDecode") && name != QStringLiteral("Fl")) break;  // left to the library
        QByteArray aus;
        QString fehler;
        // A damaged stream gives what it has, as in the library.
        ZLibEntpacken(stufe, aus, fehler, kPdfStromMaxBytes);
        if (aus.size() > kPdfStromMaxBytes)
          return QStringLiteral("Ein Datenstrom ab Byte %1 ist entpackt größer als %2 MB.")
              .arg(daten)
              .arg(kPdfStromMaxBytes / (1024 * 1024));
        stufe = aus;
      }
    }
    strom = naechster;
  }
  return {};
}

QString PruefePdfDatei(const QString& datei, const std::function<bool()>& abbruch) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return {};
  // Mapped, not read: a large PDF costs no copy.
  QByteArray gelesen;
  const uchar* karte = f.map(0, f.size());
  if (!karte) gelesen = f.readAll();
  const QByteArray daten =
      karte ? QByteArray::fromRawData(reinterpret_cast<const char*>(karte), f.size()) : gelesen;
  if (QString grund = PruefePdfSeitenbaum(daten); !grund.isEmpty()) return grund;
  return PruefePdfStroeme(daten, abbruch);
}
