#include "editor/EditLaden.h"

#include "app/SteuerzeichenText.h"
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

  const QStringView text(Stri);
  const qsizetype n = text.size();
  // Sized once: each control character may become a group of three.
  qsizetype steuer = 0;
  for (const QChar c : text) steuer += IstSteuerzeichen(c);
  QString aus;
  aus.reserve(n + 2 * steuer + 2);
  qsizetype lauf = 0;  // start of the run of plain characters not yet copied
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (!IstSteuerzeichen(c)) continue;
    aus.append(text.mid(lauf, i - lauf));
    if (!ZEnde.isEmpty() && c == ZEnde[0] && text.mid(i, ZEnde.size()) == ZEnde) {
      aus.append(kCRLF);
      i += ZEnde.size() - 1;
    } else if (!MemoAktiv) {
      // Only codes below 32 and the marker itself (byte 8A) come here.
      static constexpr char16_t hex[] = u"0123456789ABCDEF";
      const int b = c == SZZeichen ? 0x8A : c.unicode();
      const QChar gruppe[3] = {SZZeichen, QChar(hex[b >> 4]), QChar(hex[b & 15])};
      aus.append(gruppe, 3);
    }
    lauf = i + 1;
  }
  aus.append(text.mid(lauf));
  aus.append(kCRLF);
  return aus;
}

QString EditorText(const QString& Formatiert) {
  return Formatiert.endsWith(kCRLF) ? Formatiert.chopped(2) : Formatiert;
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
