#include "editor/EditLaden.h"

#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "transfer/HurcoKonvertierung.h"

#include <cmath>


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

QString EditorText(QString Formatiert) {
  if (Formatiert.endsWith(kCRLF)) Formatiert.chop(2);
  return Formatiert;
}

QString DatenFormatiereCRLFInZeilenende(const QStringList& Zeilen, const QString& ZEnde, int GeladenKonvertierenTyp,
                                        const LadeFormat& Format, const TFehlerProdoEvent& Fehler, QString* TypText) {
  const bool hurco = (Format.EditorVergleichKonvertierenTyp == 1 || Format.EditorVergleichKonvertierenTyp == 2) &&
                     GeladenKonvertierenTyp > 0 && Format.Hurco;
  if (hurco) {
    QString text;
    for (const QString& z : Zeilen) {
      if (z == kZeileNichtVorhanden) continue;
      text += z;
      text += kCRLF;
    }
    text.remove(kZeileNichtVorhanden);
    if (text.endsWith(kCRLF)) text.chop(2);
    text = WandleSZimStriNachStrimitSteuerzeichen(text, Fehler);
    KonvertiereDatenSenden(*Format.Hurco, GeladenKonvertierenTyp * 100, text, Format.Umgebung);
    if (TypText) *TypText = KonvertierenTypText(GeladenKonvertierenTyp);
    return text;
  }
  if (TypText) TypText->clear();
  const QString trenner = ZEnde == QLatin1String(" ") ? QString() : ZEnde;
  QString aus;
  bool erste = true;
  for (const QString& z : Zeilen) {
    if (z == kZeileNichtVorhanden) continue;
    if (!erste) aus += trenner;
    erste = false;
    aus += z.contains(SZZeichen) ? WandleSZimStriNachStrimitSteuerzeichen(z, Fehler) : z;
  }
  return aus;
}

QString GrosseDateiFrage(const QString& Pfad, qint64 Bytes) {
  return QStringLiteral("Datei \u00f6ffnen ") + kDQ + Pfad + kDQ + QStringLiteral("\r\rDie Datei ist relativ gro\u00df! ") +
         GroessenText(Bytes) + QStringLiteral("\r\rDas einlesen kann deshalb relativ lange dauern!\r\rDas \u00f6ffnen Abrechen?");
}
