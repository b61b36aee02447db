#include "editor/EditLaden.h"

#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "editor/ScintillaText.h"
#include "platform/Cp1252.h"
#include "transfer/HurcoKonvertierung.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>


namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kDQ = QStringLiteral("\"");

bool IstSteuerzeichen(QChar c) {
  const char16_t u = c.unicode();
  return (u < 32 && u != 9) || c == SZZeichen;
}
} // namespace

QString ZeichenInHexSteuerString(QChar Ch) {
  const QByteArray b = cp1252::encode(QString(Ch));
  if (b.size() != 1 || cp1252::decode(b) != QString(Ch)) return QString(SZZeichen) + QStringLiteral("??");
  return QString(SZZeichen) + QStringLiteral("%1").arg(uchar(b[0]), 2, 16, QChar(u'0')).toUpper();
}

QString ErkenneZeilenende(QStringView Stri) {
  QString erkannt = kCRLF;
  if (Stri.contains(u'\r')) erkannt = QStringLiteral("\r");
  if (Stri.contains(u'\n')) erkannt = QStringLiteral("\n");
  if (Stri.contains(kCRLF)) erkannt = kCRLF;
  if (Stri.contains(u"\n\r\r")) erkannt = QStringLiteral("\n\r\r");
  return erkannt;
}

QString KonvertierenTypText(int Typ) {
  switch (Typ) {
    case kktUebertragung: return QStringLiteral("\u00dcbertragungs-Typ");
    case kktDisk: return QStringLiteral("Disk-Typ");
    default: return QStringLiteral("Text-Typ");
  }
}

QString DatenFormatiereInZeilenendeCRLF(QString Stri, bool MemoAktiv, int& GeladenKonvertierenTyp, QString& ZEnde,
                                        const LadeFormat& Format, QString* TypText) {
  GeladenKonvertierenTyp = kktText;
  const bool hurco = Format.EditorVergleichKonvertierenTyp == 1 || Format.EditorVergleichKonvertierenTyp == 2;
  if (!MemoAktiv && hurco && Format.Hurco) {
    GeladenKonvertierenTyp = KonvertiereDatenEmpfangen(*Format.Hurco, 1, Stri, Format.Umgebung);
    if (GeladenKonvertierenTyp != kktUebertragung && GeladenKonvertierenTyp != kktDisk) GeladenKonvertierenTyp = kktText;
    if (TypText) *TypText = KonvertierenTypText(GeladenKonvertierenTyp);
  } else if (TypText) {
    TypText->clear();
  }

  ZEnde = Format.ZeilenEnde;
  if (ZEnde.isEmpty() || !Stri.contains(ZEnde)) ZEnde = ErkenneZeilenende(Stri);

  // The result's length first; where no step lengthens the text (or none
  // shortens it, and the line end can be told from its last character) the
  // text is formatted in its own buffer, forward or backward, with no copy.
  const qsizetype n = Stri.size();
  const char16_t* q = reinterpret_cast<const char16_t*>(Stri.constData());
  const qsizetype ze = ZEnde.size();
  auto endeAb = [&](qsizetype i) {
    return ze > 0 && q[i] == ZEnde[0].unicode() && QStringView(q + i, qMin(ze, n - i)) == ZEnde;
  };
  qsizetype laenge = 0;
  bool waechst = false, schrumpft = false;
  for (qsizetype i = 0; i < n; ++i) {
    if (!IstSteuerzeichen(QChar(q[i]))) {
      ++laenge;
    } else if (endeAb(i)) {
      laenge += 2;
      waechst |= ze < 2;
      schrumpft |= ze > 2;
      i += ze - 1;
    } else if (!MemoAktiv) {
      laenge += 3;
      waechst = true;
    } else {
      schrumpft = true;
    }
  }
  static constexpr char16_t hex[] = u"0123456789ABCDEF";
  auto gruppe = [](QChar c, char16_t* z) {
    // Only codes below 32 and the marker itself (byte 8A) come here.
    const int b = c == SZZeichen ? 0x8A : c.unicode();
    z[0] = SZZeichen.unicode();
    z[1] = hex[b >> 4];
    z[2] = hex[b & 15];
  };
  if (!waechst) {
    char16_t* z = reinterpret_cast<char16_t*>(Stri.data());
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t c = z[i];
      if (!IstSteuerzeichen(QChar(c))) {
        z[j++] = c;
      } else if (endeAb(i)) {
        z[j++] = u'\r';
        z[j++] = u'\n';
        i += ze - 1;
      } else if (!MemoAktiv) {
        gruppe(QChar(c), z + j);
        j += 3;
      }
    }
    Stri.resize(j);
    Stri.append(kCRLF);
    return Stri;
  }
  bool rueckwaertsEindeutig = !schrumpft && ze > 0 && ze <= 2 && (ze == 1 || ZEnde[0] != ZEnde[1]);
  for (const QChar c : ZEnde) rueckwaertsEindeutig &= IstSteuerzeichen(c);
  if (rueckwaertsEindeutig) {
    Stri.resize(laenge + 2);
    char16_t* z = reinterpret_cast<char16_t*>(Stri.data());
    q = z;
    qsizetype j = laenge;
    z[j] = u'\r';
    z[j + 1] = u'\n';
    for (qsizetype i = n - 1; i >= 0; --i) {
      const char16_t c = z[i];
      if (!IstSteuerzeichen(QChar(c))) {
        z[--j] = c;
      } else if (i - ze + 1 >= 0 && endeAb(i - ze + 1)) {
        z[--j] = u'\n';
        z[--j] = u'\r';
        i -= ze - 1;
      } else {
        j -= 3;
        gruppe(QChar(c), z + j);
      }
    }
    return Stri;
  }

  const QStringView text(Stri);
  QString aus;
  aus.reserve(laenge + 2);
  qsizetype lauf = 0;  // start of the run of plain characters not yet copied
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (!IstSteuerzeichen(c)) continue;
    aus.append(text.mid(lauf, i - lauf));
    if (endeAb(i)) {
      aus.append(kCRLF);
      i += ze - 1;
    } else if (!MemoAktiv) {
      char16_t g[3];
      gruppe(c, g);
      aus.append(reinterpret_cast<const QChar*>(g), 3);
    }
    lauf = i + 1;
  }
  aus.append(text.mid(lauf));
  aus.append(kCRLF);
  return aus;
}

namespace {

// A byte of the file in the document's form: its character in UTF-8, or for a
// control character (and the marker's own byte) the marker group.
struct ByteImDokument {
  unsigned char laenge = 0;
  char bytes[4] = {};
  bool steuer = false;
};

const std::array<ByteImDokument, 256>& DokumentZeichenTabelle() {
  static const std::array<ByteImDokument, 256> tabelle = [] {
    std::array<ByteImDokument, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const QChar c(cp1252::zeichen(uchar(b)));
      t[b].steuer = IstSteuerzeichen(c);
      const QByteArray u = ZuScintilla(t[b].steuer ? ZeichenInHexSteuerString(c) : QString(c));
      t[b].laenge = uchar(u.size());
      std::memcpy(t[b].bytes, u.constData(), size_t(u.size()));
    }
    return t;
  }();
  return tabelle;
}

constexpr qsizetype kLeseStueck = 1 << 20;
// 0x01 in every byte of a word.
constexpr std::uint64_t kJeByte = ~std::uint64_t(0) / 0xFF;

} // namespace

TEditorDateiLeser::TEditorDateiLeser(QIODevice& Datei, const QString& ZeilenEnde) : m_datei(Datei), m_gegeben(ZeilenEnde) {
  for (const QChar c : ZeilenEnde) {
    const int b = cp1252::byteVon(c.unicode());
    m_endeDarstellbar &= b >= 0;
    m_ende.append(char(b));
  }
}

// Reads the file from its start in pieces; stueck(bytes, count, last) returns
// how many it took (the rest is handed again in front of the next piece, a
// few bytes at most) or -1 to stop.
template <class Stueck> bool TEditorDateiLeser::Lies(qsizetype rest, Stueck&& stueck) {
  if (!m_datei.seek(0)) return false;
  QByteArray puffer(kLeseStueck + rest, Qt::Uninitialized);
  qsizetype behalten = 0;
  for (;;) {
    const qint64 n = m_datei.read(puffer.data() + behalten, kLeseStueck);
    if (n < 0) return false;
    const qsizetype da = behalten + qsizetype(n);
    const bool letztes = n == 0 || m_datei.atEnd();
    const qsizetype genommen = stueck(reinterpret_cast<const unsigned char*>(puffer.constData()), da, letztes);
    if (genommen < 0 || letztes) return true;
    behalten = da - genommen;
    std::memmove(puffer.data(), puffer.constData() + genommen, size_t(behalten));
  }
}

bool TEditorDateiLeser::Erkenne(QString& ZEnde) {
  const qsizetype ze = m_ende.size();
  const bool suchen = ze > 0 && m_endeDarstellbar;
  bool gefunden = false, cr = false, lf = false, crlf = false, lfcrcr = false;
  // Enough bytes for a line end that a piece boundary cut are handed again.
  const qsizetype rest = qMax<qsizetype>(ze - 1, 2);
  const bool ok = Lies(rest, [&](const unsigned char* p, qsizetype n, bool letztes) -> qsizetype {
    const QByteArrayView v(p, n);
    if (suchen && v.indexOf(m_ende) >= 0) {
      gefunden = true;
      return -1;
    }
    cr = cr || std::memchr(p, '\r', size_t(n));
    lf = lf || std::memchr(p, '\n', size_t(n));
    crlf = crlf || v.indexOf("\r\n") >= 0;
    lfcrcr = lfcrcr || v.indexOf("\n\r\r") >= 0;
    // The strongest line end is known; the given one still counts when it comes later.
    if (lfcrcr && !suchen) return -1;
    return letztes ? n : qMax<qsizetype>(0, n - rest);
  });
  if (!ok) return false;
  if (gefunden) {
    ZEnde = m_gegeben;
  } else {
    ZEnde = lfcrcr ? QStringLiteral("\n\r\r") : crlf ? kCRLF : lf ? QStringLiteral("\n") : cr ? QStringLiteral("\r") : kCRLF;
    m_ende = ZEnde.toLatin1();
    m_endeDarstellbar = true;
  }
  return true;
}

bool TEditorDateiLeser::Liefere(const TUtf8Abgabe& abgeben) { return Wandle(abgeben, -1) >= 0; }

// Hands on the document text of the file's bytes from its start until at least
// `bis` bytes are taken (all for -1); returns how many were taken, -1 on a read error.
qint64 TEditorDateiLeser::Wandle(const TUtf8Abgabe& abgeben, qint64 bis) {
  const auto& tabelle = DokumentZeichenTabelle();
  const qsizetype ze = m_ende.size();
  const auto* ende = reinterpret_cast<const unsigned char*>(m_ende.constData());
  QByteArray aus(4 * kLeseStueck + 4 * ze, Qt::Uninitialized);
  qint64 genommen = 0;
  const bool ok = Lies(ze, [&](const unsigned char* p, qsizetype n, bool letztes) -> qsizetype {
    char* o = aus.data();
    qsizetype i = 0;
    for (; i < n; ++i) {
      // A run of printable ASCII goes over eight bytes at a time: no byte of
      // it is a control character or above 0x7F.
      while (n - i >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (((x | ((x - kJeByte * 0x20) & ~x)) & (kJeByte * 0x80)) != 0) break;
        std::memcpy(o, &x, 8);
        o += 8;
        i += 8;
      }
      if (i == n) break;
      const unsigned char b = p[i];
      const ByteImDokument& z = tabelle[b];
      if (!z.steuer) {
        if (b < 0x80) {
          *o++ = char(b);
        } else {
          std::memcpy(o, z.bytes, z.laenge);
          o += z.laenge;
        }
        continue;
      }
      // As in the text form, only a control character can begin a line end.
      if (ze > 0 && b == ende[0]) {
        if (i + ze <= n) {
          if (std::memcmp(p + i, ende, size_t(ze)) == 0) {
            *o++ = '\n';
            i += ze - 1;
            continue;
          }
        } else if (!letztes) {
          break;  // the rest comes again with the next piece
        }
      }
      std::memcpy(o, z.bytes, 4);
      o += 4;
    }
    if (o != aus.data()) abgeben(QByteArrayView(aus.constData(), o - aus.constData()));
    genommen += i;
    return bis >= 0 && genommen >= bis ? -1 : i;
  });
  return ok ? genommen : -1;
}

qsizetype TEditorDateiLeser::DokumentBytesGeschaetzt() {
  qsizetype n = 0;
  const qint64 genommen = Wandle([&n](QByteArrayView v) { n += v.size(); }, kLeseStueck);
  if (genommen < 0) return -1;
  const qint64 datei = m_datei.size();
  if (genommen == 0 || genommen >= datei) return n;
  // The rest is taken as dense as the first MB, but at most a quarter above
  // one byte a byte: a head full of control characters (four bytes each in
  // the document) must not size the storage for four times the program.
  // A denser rest grows the storage as typing does.
  const double jeByte = std::min(double(n) / double(genommen), 1.25);
  return qsizetype(n + jeByte * double(datei - genommen));
}

QString EditorText(QString Formatiert) {
  if (Formatiert.endsWith(kCRLF)) Formatiert.chop(2);
  return Formatiert;
}

bool SpeichernInHurcoForm(int GeladenKonvertierenTyp, const LadeFormat& Format) {
  return (Format.EditorVergleichKonvertierenTyp == 1 || Format.EditorVergleichKonvertierenTyp == 2) &&
         GeladenKonvertierenTyp > 0 && Format.Hurco;
}

namespace {

// The saved form of lines in text form, piece by piece: placeholder lines left
// out, the line end between lines (" " for none), marker groups turned back
// into their characters. anhaengen returns false to stop.
template <class Zeilen, class Anhaengen>
bool GespeicherteTeile(Zeilen&& fuerAlleZeilen, const QString& ZEnde, const TFehlerProdoEvent& Fehler,
                       Anhaengen&& anhaengen, bool PlatzhalterWeglassen = true) {
  const QString trenner = ZEnde == QLatin1String(" ") ? QString() : ZEnde;
  bool erste = true;
  return fuerAlleZeilen([&](QStringView z) {
    if (PlatzhalterWeglassen && z == kZeileNichtVorhanden) return true;
    if (!erste && !anhaengen(QStringView(trenner))) return false;
    erste = false;
    if (!z.contains(SZZeichen)) return anhaengen(z);
    return anhaengen(QStringView(WandleSZimStriNachStrimitSteuerzeichen(z.toString(), Fehler)));
  });
}

// Bytes gathered before they are written.
constexpr qsizetype kSchreibBlock = 1 << 20;

} // namespace

QString DatenFormatiereCRLFInZeilenende(const QStringList& Zeilen, const QString& ZEnde, int GeladenKonvertierenTyp,
                                        const LadeFormat& Format, const TFehlerProdoEvent& Fehler, QString* TypText,
                                        bool PlatzhalterWeglassen) {
  if (SpeichernInHurcoForm(GeladenKonvertierenTyp, Format)) {
    QString text;
    for (const QString& z : Zeilen) {
      if (PlatzhalterWeglassen && z == kZeileNichtVorhanden) continue;
      text += z;
      text += kCRLF;
    }
    if (PlatzhalterWeglassen) text.remove(kZeileNichtVorhanden);
    if (text.endsWith(kCRLF)) text.chop(2);
    text = WandleSZimStriNachStrimitSteuerzeichen(text, Fehler);
    KonvertiereDatenSenden(*Format.Hurco, GeladenKonvertierenTyp * 100, text, Format.Umgebung);
    if (TypText) *TypText = KonvertierenTypText(GeladenKonvertierenTyp);
    return text;
  }
  if (TypText) TypText->clear();
  QString aus;
  GespeicherteTeile(
      [&](const auto& zeile) {
        for (const QString& z : Zeilen) zeile(z);
        return true;
      },
      ZEnde, Fehler,
      [&](QStringView teil) {
        aus += teil;
        return true;
      },
      PlatzhalterWeglassen);
  return aus;
}

bool SchreibeZeilenInZeilenende(const TSynEditStringList& Zeilen, const QString& ZEnde, const TFehlerProdoEvent& Fehler,
                                QIODevice& Ziel) {
  QByteArray block;
  block.reserve(kSchreibBlock + 4096);
  auto schreiben = [&] {
    const bool ok = Ziel.write(block) == block.size();
    block.resize(0);
    return ok;
  };
  const bool ok = GespeicherteTeile([&](const auto& zeile) { return Zeilen.FuerAlleZeilen(zeile); }, ZEnde, Fehler,
                                    [&](QStringView teil) {
                                      const qsizetype alt = block.size();
                                      block.resize(alt + teil.size());
                                      char* o = block.data() + alt;
                                      for (const QChar c : teil) *o++ = char(cp1252::byteOder(c.unicode()));
                                      return block.size() < kSchreibBlock || schreiben();
                                    });
  return ok && schreiben();
}

QString GrosseDateiFrage(const QString& Pfad, qint64 Bytes) {
  return QStringLiteral("Datei \u00f6ffnen ") + kDQ + Pfad + kDQ + QStringLiteral("\r\rDie Datei ist relativ gro\u00df! ") +
         GroessenText(Bytes) + QStringLiteral("\r\rDas einlesen kann deshalb relativ lange dauern!\r\rDas \u00f6ffnen Abrechen?");
}
