#include "docmanager/DokuZuordnung.h"

#include "common/Mil_VAR.h"
#include "platform/ArbeitsFaden.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <climits>
#include <utility>

using namespace doku;

namespace {
QString ohneTrenner(const QString& pfad) {
  QString p = pfad;
  while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
  return p;
}

// The code in the first two characters of a line; -9 when they hold no number.
int zeilenCode(const QString& zeile) {
  const QString kopf = zeile.left(2).trimmed();
  bool ok = false;
  const int c = kopf.toInt(&ok);
  return ok ? c : -9;
}
} // namespace

bool IstFremderPfad(const QString& Stri) {
  if (Stri.startsWith(QStringLiteral("\\\\"))) return true;
  return Stri.size() >= 3 && Stri[0].isLetter() && Stri[1] == u':' && (Stri[2] == u'\\' || Stri[2] == u'/');
}

namespace {
// What a stored folder below DokuPfad begins with; empty when nothing is stored relative.
QString kurzPraefix(const QString& DokuPfad) {
  const QString d = ohneTrenner(DokuPfad);
  return d.isEmpty() || d == u"/" ? QString() : QString(d + u'/');
}

QStringView kurzerPfad(QStringView Stri, const QString& praefix) {
  if (praefix.isEmpty() || !Stri.startsWith(praefix)) return Stri;
  return Stri.mid(praefix.size()).left(kMaxKurzerPfad);
}
} // namespace

QString ErstelleKurzenDatenPfad(const QString& Stri, const QString& DokuPfad) {
  return kurzerPfad(Stri, kurzPraefix(DokuPfad)).toString();
}

QString ErstelleDatenPfad(const QString& Stri, const QString& DokuPfad) {
  if (IstFremderPfad(Stri) || Stri.startsWith(u'/')) return Stri;
  QString rest = Stri;
  rest.replace(u'\\', u'/');
  if (rest.startsWith(u'/')) rest.remove(0, 1);  // "\Teil1\" was written relative
  const QString d = ohneTrenner(DokuPfad);
  return d.endsWith(u'/') ? QString(d + rest) : QString(d + u'/' + rest);
}

bool LeseZuordnungsDatei(const QString& datei, const QString& DokuPfad, QList<TMySatzB>& liste,
                         const std::function<bool()>& abbrechen, std::atomic<int>* gelesen) {
  liste.clear();
  if (datei.isEmpty() || !QFileInfo(datei).isFile()) return true;
  QString fehler;
  qsizetype nr = 0;
  bool abgebrochen = false, vorDemErsten = false;
  // A million entries name a few folders: each distinct folder is made
  // absolute once and its text shared by the entries that name it.
  QHash<QString, QString> ordner;
  constexpr qsizetype kMaxOrdner = 1 << 16;  // a list of all different folders gains nothing
  // Line by line: a file of a million entries is never held as its lines too.
  const bool ok = JedeZeileAusDatei(datei, fehler, [&](QString& zeile) {
    if ((++nr & 0x3FFF) == 0) {
      if (gelesen) gelesen->store(int(liste.size()), std::memory_order_relaxed);
      if (abbrechen && abbrechen()) {
        abgebrochen = true;
        return false;
      }
    }
    const int code = zeilenCode(zeile);
    if (code == -2) {
      liste.append(TMySatzB{});
      return true;
    }
    if (code < -1 || code > 1) return true;
    if (liste.isEmpty()) {
      vorDemErsten = true;  // a value before any entry ends the reading
      return false;
    }
    TMySatzB& s = liste.last();
    zeile.remove(0, 2);
    QString wert = std::move(zeile);
    if (code == -1) s.s[0] = std::move(wert);
    else if (code == 0) s.s[1] = std::move(wert);
    else if (auto it = ordner.constFind(wert); it != ordner.constEnd()) s.s[2] = *it;
    else if (ordner.size() < kMaxOrdner) s.s[2] = *ordner.insert(wert, ErstelleDatenPfad(wert, DokuPfad));
    else s.s[2] = ErstelleDatenPfad(wert, DokuPfad);
    return true;
  });
  if (gelesen) gelesen->store(int(liste.size()), std::memory_order_relaxed);
  if (abgebrochen || (abbrechen && abbrechen())) return false;
  return ok || vorDemErsten;
}

QByteArray ZuordnungsBytes(const QList<TMySatzB>& liste, const QString& DokuPfad) {
  // A list of a million entries is put together in one piece of memory.
  const QString praefix = kurzPraefix(DokuPfad);
  qsizetype laenge = 0;
  for (const TMySatzB& s : liste) laenge += 17 + s.s[0].size() + s.s[1].size() + s.s[2].size();
  QString text;
  text.reserve(laenge);
  for (const TMySatzB& s : liste) {
    text += u"-2 \r\n-1";
    text += s.s[0];
    text += u"\r\n 0";
    text += s.s[1];
    text += u"\r\n 1";
    text += kurzerPfad(s.s[2], praefix);
    text += u"\r\n";
  }
  if (cp1252::darstellbar(text)) return cp1252::encode(text);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool ZuordnungBehalten(const QList<TMySatzB>& liste) {
  if (liste.size() >= 3) return true;
  for (const TMySatzB& s : liste)
    if (!s.s[0].startsWith(kPrefixBemerkung) && !s.s[0].startsWith(kPrefixProgramm)) return true;
  return false;
}

ZuordnungGeschrieben SchreibeZuordnungsDatei(const QString& datei, const QList<TMySatzB>& liste,
                                             const QString& DokuPfad, QString& fehler) {
  fehler.clear();
  const QByteArray daten = ZuordnungsBytes(liste, DokuPfad);
  // A save given up on while its text was made touches no file.
  if (!TArbeitsFaden::Abschliessen()) {
    fehler = QStringLiteral("abgebrochen");
    return ZuordnungGeschrieben::Fehler;
  }
  TDateiSchreiber f(datei);
  if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit()) {
    fehler = f.errorString();
    return ZuordnungGeschrieben::Fehler;
  }
  if (ZuordnungBehalten(liste)) return ZuordnungGeschrieben::Geschrieben;
  QFile::remove(datei);
  return ZuordnungGeschrieben::Geloescht;
}

bool EintragAusPfad(const QString& pfad, TMySatzB& satz) {
  if (!PfadZulaessig(pfad)) return false;
  const QFileInfo fi(pfad);
  satz = TMySatzB{};
  if (fi.isDir()) {
    const QString ordner = ohneTrenner(QDir::cleanPath(fi.absoluteFilePath()));
    satz.s[2] = ordner.endsWith(u'/') ? ordner : QString(ordner + u'/');
    satz.s[0] = ordner == u"/" ? ordner : ordner.mid(ordner.lastIndexOf(u'/') + 1);
    return true;
  }
  if (!fi.exists()) return false;
  satz.s[2] = fi.absolutePath();
  if (!satz.s[2].endsWith(u'/')) satz.s[2] += u'/';
  satz.s[1] = fi.fileName();
  satz.s[0] = DateinameOhneExt(fi.fileName(), false);
  return true;
}

int VergleicheOhneFall(QStringView x, QStringView y) {
  const qsizetype n = std::min(x.size(), y.size());
  const QChar *xs = x.data(), *ys = y.data();
  if (xs == ys) return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);  // one shared text
  for (qsizetype i = 0;; ++i) {
    // Equal characters stay equal folded: a long common start is passed at once.
    i = std::mismatch(xs + i, xs + n, ys + i).first - xs;
    if (i == n) break;
    char16_t a = xs[i].unicode(), b = ys[i].unicode();
    if (a >= 0x80 || b >= 0x80) {
      // The same order from here on, the folding compares code point by code
      // point; a pair of surrogates is folded whole.
      if (i > 0 && xs[i - 1].isHighSurrogate()) --i;
      const int c = x.sliced(i).compare(y.sliced(i), Qt::CaseInsensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (char16_t(a - u'A') < 26) a += 32;
    if (char16_t(b - u'A') < 26) b += 32;
    if (a != b) return a < b ? -1 : 1;
  }
  return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

int VergleicheB(const TMySatzB& a, const TMySatzB& b, int spalte) {
  switch (spalte) {
  case 0: return VergleicheOhneFall(a.s[0], b.s[0]);
  case 1:
  case 2: {
    const int c = VergleicheOhneFall(a.s[spalte], b.s[spalte]);
    return c != 0 ? c : VergleicheOhneFall(a.s[0], b.s[0]);
  }
  default: return 0;
  }
}

bool EintragsNameZulaessig(const QString& name) {
  return !name.contains(u'\r') && !name.contains(u'\n');
}

bool PfadZulaessig(const QString& pfad) {
  if (!EintragsNameZulaessig(pfad) || pfad.isEmpty()) return false;
  const QByteArray lokal = QFile::encodeName(pfad);
  if (lokal.size() >= PATH_MAX) return false;
  for (const QByteArray& teil : lokal.split('/'))
    if (teil.size() > NAME_MAX) return false;
  return true;
}
