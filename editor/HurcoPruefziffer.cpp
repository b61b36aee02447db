#include "editor/HurcoPruefziffer.h"

#include "common/Stueckarbeit.h"
#include "platform/Cp1252.h"
#include "transfer/HurcoKonvertierung.h"

#include <charconv>
#include <exception>
#include <string_view>
#include <vector>

namespace {

const QString kFehlerKopf = QStringLiteral("Fehler beim berechnen der HURCO Prüfziffer!");
constexpr int kCR = 13, kLF = 10;
constexpr int kBit7 = 128;
constexpr qsizetype kKopfZeichen = 12;  // the header line and its CR LF stay plain

// CR LF "2" CR LF "255" CR LF with bit 7 set, in transfer coding and in disk form.
const QString kEndeUebertragung = QStringLiteral("8=8:;28=8:;2;5;58=8:");
const QString kEndeDisk = QStringLiteral(u"\u008D\u0160\u00B2\u008D\u0160\u00B2\u00B5\u00B5\u008D\u0160");
const QString kCRLFUebertragung = QStringLiteral("8=8:");
const QString kCRLFDisk = QStringLiteral(u"\u008D\u0160");
constexpr qsizetype kZifferUebertragung = 14;  // characters looked at behind the pattern
constexpr qsizetype kZifferDisk = 7;

int byteVon(QChar c) { return cp1252::byteOder(c.unicode()); }

// The tree's sum is made as a raw total of its values: the running rule
// (above 65536 modulo 65536) ends on the same value in any order of them, so
// parts of the tree can be added up at once.
std::int32_t AlsSumme(std::int64_t roh) { return roh == 0 ? 0 : std::int32_t((roh - 1) % 65536 + 1); }

void addiereText(std::int64_t& s, const QString& t, int plus) {
  for (QChar c : t) s += byteVon(c) + plus;
}

void addiereText(std::int64_t& s, std::string_view t, int plus) {
  for (const char c : t) s += static_cast<unsigned char>(c) + plus;
}

void addiereText(std::int64_t& s, const THurcoText& t, int plus) {
  const char* b = t.codeBytes();
  if (!b) return addiereText(s, t.text(), plus);
  addiereText(s, std::string_view(b, size_t(t.size())), plus);
}

template <typename Text>
void addiereZeile(std::int64_t& s, const Text& t) {
  addiereText(s, t, kBit7);
  s += kCR + kBit7 + kLF + kBit7;
}

// What a part of the tree adds, and the type-255 block that ended it (its
// lines counted), if one did.
struct Teilsumme {
  std::int64_t roh = 0;
  THurcoGriff ziffernBlock;
};

// k and its subtree in tree order (without k itself when ohneKnoten); true
// when a type-255 block ended the walk. A placeholder line's children count,
// a placeholder block's do not.
bool addiereTeilbaum(THurcoGriff k, Teilsumme& t, bool ohneKnoten) {
  const int art = k.istSatz();
  if (!ohneKnoten) {
    if (HurcoIstPlatzhalter(k)) {
      if (art != HurcoZeile) return false;
    } else {
      const THurcoText& daten = k.daten();
      if (art != HurcoZeile) {
        // The count's digits, without a string made for each block.
        char ziffern[12];
        const char* ende = std::to_chars(ziffern, ziffern + sizeof ziffern, k.satzME()).ptr;
        addiereZeile(t.roh, std::string_view(ziffern, size_t(ende - ziffern)));
      }
      addiereZeile(t.roh, daten);
      if (art == HurcoBlock && daten == QLatin1String("255")) {
        t.ziffernBlock = k;
        return true;
      }
    }
  }
  for (int i = 0, n = k.anzahl(); i < n; ++i)
    if (addiereTeilbaum(k.kind(i), t, false)) return true;
  return false;
}

THurcoPruefung vergleiche(std::int32_t summe, const QString& vorhanden) {
  THurcoPruefung p;
  p.Berechnet = QString::number(summe);
  p.Vorhanden = vorhanden;
  if (vorhanden == p.Berechnet) {
    p.Status = HurcoPruefStatus::Stimmt;
    p.Ergebnis = p.Berechnet;
  } else {
    p.Status = HurcoPruefStatus::Abweichung;
    p.Ergebnis = QStringLiteral("-1");
  }
  return p;
}

THurcoPruefung status(HurcoPruefStatus s, std::int32_t summe) {
  THurcoPruefung p;
  p.Status = s;
  p.Ergebnis = p.Berechnet = QString::number(summe);
  return p;
}

} // namespace

THurcoPruefung PruefzifferTabelleHBerechen(THurcoGriff wurzel, bool Eintragen, bool Pruefen) {
  std::int64_t roh = 0;
  try {
    THurcoGriff kopf = ersterKnoten(wurzel);
    if (!kopf) return status(HurcoPruefStatus::NichtGefunden, 0);
    if (kopf->daten() != kHurcoKopfzeile) return status(HurcoPruefStatus::ErsterFalsch, 0);
    addiereText(roh, kopf->daten(), 0);
    roh += kCR + kLF;
    // A large tree is added up in pieces at once, by runs of its top-level
    // nodes: the walks only read the tree.
    constexpr int kStueck = 1024;
    const int n = wurzel.anzahl();
    std::vector<Teilsumme> summen(size_t((n + kStueck - 1) / kStueck));
    InStueckenTeilen(n, kStueck, 3, [&](std::int64_t von, std::int64_t bis) {
      Teilsumme& t = summen[size_t(von / kStueck)];
      for (std::int64_t i = von; i < bis; ++i)
        if (addiereTeilbaum(wurzel.kind(int(i)), t, i == 0)) return;
    });
    for (const Teilsumme& t : summen) {
      roh += t.roh;
      if (!t.ziffernBlock) continue;
      // A 255 block without a data line has no place for the digit: nothing
      // else may receive it, and a test finds no stored digit.
      const std::int32_t summe = AlsSumme(roh);
      THurcoGriff ziffer = t.ziffernBlock->erstesKind();
      if (Pruefen) {
        const THurcoPruefung p = vergleiche(summe, ziffer ? ziffer->daten().text() : QString());
        if (p.Status == HurcoPruefStatus::Abweichung) return p;
      }
      if (Eintragen && ziffer) ziffer->setzeDaten(QString::number(summe));
      return status(HurcoPruefStatus::Stimmt, summe);
    }
    return status(HurcoPruefStatus::NichtGefunden, AlsSumme(roh));
  } catch (const std::exception&) {
    return status(HurcoPruefStatus::Ausnahme, AlsSumme(roh));
  }
}

THurcoPruefung PruefzifferPruefen(const THurcoZeichen& Tabelle, const QString& Stri) {
  if (Stri.isEmpty()) return {};
  try {
    std::int32_t summe = 0;
    if (Stri.startsWith(kHurcoKopfCodiert)) {
      const qsizetype p = Stri.indexOf(kEndeUebertragung);
      if (p < 0) return status(HurcoPruefStatus::NichtGefunden, 0);
      const qsizetype ende = p + kEndeUebertragung.size();
      QString ziffer = Stri.mid(ende, kZifferUebertragung);
      const qsizetype cut = ziffer.indexOf(kCRLFUebertragung);
      if (cut >= 0) ziffer.truncate(cut);
      QString vorhanden;
      for (qsizetype i = 0; i < ziffer.size(); i += 2) vorhanden += Tabelle.HurcoZZinZ(ziffer.mid(i, 2));
      qsizetype n = 0;  // decoded characters so far
      for (qsizetype i = 0; i < ende; i += 2, ++n) {
        // A pair not in the table reads as "?"; a single character left stays itself.
        int z = Stri[i].unicode();
        if (i + 1 < ende) {
          z = Tabelle.zeichenVon(Stri[i].unicode(), Stri[i + 1].unicode());
          if (z < 0) z = u'?';
        }
        HurcoSummeAddieren(summe, byteVon(QChar(char16_t(z))) + (n < kKopfZeichen ? 0 : kBit7));
      }
      return vergleiche(summe, vorhanden);
    }
    if (Stri.startsWith(QLatin1String("_ULTIMAX")) && Stri.size() > kKopfZeichen &&
        Stri[kKopfZeichen].unicode() > 0x7F) {
      const qsizetype p = Stri.indexOf(kEndeDisk);
      if (p < 0) return status(HurcoPruefStatus::NichtGefunden, 0);
      const qsizetype ende = p + kEndeDisk.size();
      QString ziffer = Stri.mid(ende, kZifferDisk);
      const qsizetype cut = ziffer.indexOf(kCRLFDisk);
      if (cut >= 0) ziffer.truncate(cut);
      QString vorhanden;
      for (QChar c : ziffer) {
        const int b = byteVon(c);
        vorhanden += QChar(cp1252::zeichen(static_cast<unsigned char>(b >= kBit7 ? b - kBit7 : b)));
      }
      for (qsizetype i = 0; i < ende; ++i) HurcoSummeAddieren(summe, byteVon(Stri[i]));
      return vergleiche(summe, vorhanden);
    }
    return {};
  } catch (const std::exception&) {
    return {};
  }
}

THurcoPruefMeldung HurcoPruefMeldung(const THurcoPruefung& p) {
  switch (p.Status) {
    case HurcoPruefStatus::NichtGefunden:
      return {kFehlerKopf + QStringLiteral("\r\rPüfziffer in den Daten nicht gefunden!"), true};
    case HurcoPruefStatus::ErsterFalsch:
      return {kFehlerKopf + QStringLiteral("\r\rDer erste Eintrag muss _ULTIMAX3_ sein!"), true};
    case HurcoPruefStatus::Ausnahme:
      return {kFehlerKopf + QStringLiteral(" Daten können Fehlerhaft sein!"), true};
    case HurcoPruefStatus::Abweichung:
      return {QStringLiteral("Warnung!\rDie berechnette Prüfziffer stimmt nicht mit der in den HURCO Daten "
                             "überein!\r\rBerechnet: ") +
                  p.Berechnet + QStringLiteral("\rVorhandene: ") + p.Vorhanden +
                  QStringLiteral("\r\rDie Daten können Fehlerhaft sein!"),
              false};
    default:
      return {};
  }
}
