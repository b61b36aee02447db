#include "common/SteuerzeichenText.h"

#include "common/Mil_VAR.h"

#include <exception>

namespace {

const QString kUmwandlung = QStringLiteral("Umwandlung");
const QString kLehr = QStringLiteral("LEHR");
constexpr char16_t kHexZiffern[] = u"0123456789ABCDEF";

int hexWert(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  return -1;
}

bool istGrosseHexZiffer(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

void melde(const TFehlerProdoEvent& fehler, const QString& text) {
  if (fehler) fehler(kUmwandlung, text);
}

QString zitiert(const QString& s) { return u'"' + s + u'"'; }

// The walk of the two mixed-text converters: a group start followed by two
// upper-case hex digits becomes one character; runs of other text are copied whole.
QString wandleGruppen(const QString& Stri, bool auchDollar) {
  QString out;
  out.reserve(Stri.size());
  const qsizetype n = Stri.size();
  qsizetype lauf = 0;
  qsizetype p = 0;
  while (p < n) {
    const QChar c = Stri[p];
    const bool start = c == SZZeichen || (auchDollar && c == u'$');
    if (start && p + 2 < n && istGrosseHexZiffer(Stri[p + 1]) && istGrosseHexZiffer(Stri[p + 2])) {
      out.append(QStringView(Stri).mid(lauf, p - lauf));
      out += QChar(WandleSZZeichen(hexWert(Stri[p + 1]) * 16 + hexWert(Stri[p + 2])));
      p += 3;
      lauf = p;
    } else {
      ++p;
    }
  }
  out.append(QStringView(Stri).mid(lauf));
  return out;
}

} // namespace

QString HEXStriToStri(const QString& HStri, const TFehlerProdoEvent& fehler) {
  const qsizetype laenge = HStri.size();
  const qsizetype gruppen = laenge / 3 + laenge % 3;
  QString out;
  out.reserve(laenge / 3 + 1);
  for (qsizetype i = 0; i < gruppen; ++i) {
    const QStringView gruppe = QStringView(HStri).mid(qMin(i * 3, laenge), 3);
    int wert = -1;
    if (!gruppe.isEmpty() && (gruppe[0] == u'$' || gruppe[0] == SZZeichen) && gruppe.size() > 1) {
      wert = 0;
      for (QChar c : gruppe.mid(1)) {
        const int z = hexWert(c);
        if (z < 0) {
          wert = -1;
          break;
        }
        wert = wert * 16 + z;
      }
    }
    if (wert < 0) {
      melde(fehler, QStringLiteral("Fehler (101) beim Umwandeln des Hex-Code ") + zitiert(HStri) +
                        QStringLiteral(" in Steuerzeichen!"));
      out.clear();
      continue;
    }
    out += QChar(WandleSZZeichen(wert));
  }
  return out.isEmpty() ? QStringLiteral(" ") : out;
}

QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri, const TFehlerProdoEvent& fehler) {
  try {
    return wandleGruppen(Stri, true);
  } catch (const std::exception&) {
    melde(fehler, QStringLiteral("Fehler (101) beim Umwandeln des Hex-Code-Textes ") + zitiert(Stri) +
                      QStringLiteral(" in Steuerzeichen!"));
    return Stri;
  }
}

QString WandleSZimStriNachStrimitSteuerzeichen(const QString& Stri, const TFehlerProdoEvent& fehler) {
  try {
    return wandleGruppen(Stri, false);
  } catch (const std::exception&) {
    melde(fehler, QStringLiteral("Fehler (101) beim Umwandeln des Hex-Code-Textes ") + zitiert(Stri) +
                      QStringLiteral(" in Steuerzeichen!"));
    return Stri;
  }
}

QString WandleStriMitSteuerzeichenNachHEXimStri(QChar Zeichen, const QString& Stri, const TFehlerProdoEvent& fehler) {
  try {
    QString out;
    out.reserve(Stri.size() + Stri.size() / 8);
    qsizetype lauf = 0;
    for (qsizetype i = 0; i < Stri.size(); ++i) {
      const char16_t c = Stri[i].unicode();
      if (c >= 32) continue;
      out.append(QStringView(Stri).mid(lauf, i - lauf));
      out += Zeichen;
      out += QChar(kHexZiffern[c >> 4]);
      out += QChar(kHexZiffern[c & 15]);
      lauf = i + 1;
    }
    out.append(QStringView(Stri).mid(lauf));
    return out;
  } catch (const std::exception&) {
    melde(fehler, QStringLiteral("Fehler (101) beim Umwandeln des Steuerzeichen in Hex-Code-Text ") + zitiert(Stri) +
                      QStringLiteral("!"));
    return Stri;
  }
}

QString DollarStriToSZStri(const QString& HStri) {
  QString s = HStri;
  s.replace(u'$', SZZeichen);
  return s;
}

QString ErstelleIniTextmitLehrzeichen(const QString& Stri) {
  if (!Stri.isEmpty() && (Stri.front() == u' ' || Stri.back() == u' ')) return kLehr + Stri + kLehr;
  return Stri;
}

QString GebeIniTextmitLehrzeichen(const QString& Stri) {
  if (Stri == QLatin1String("Lehrstring")) return QStringLiteral(" ");
  // Removing one marker can join two halves into a new one ("LELEHRHR"), so
  // the removal repeats until none is left.
  QString s = Stri;
  for (qsizetype p = s.indexOf(kLehr); p >= 0; p = s.indexOf(kLehr, qMax<qsizetype>(0, p - 3))) s.remove(p, 4);
  return s;
}
