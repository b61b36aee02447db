/*
 * Turns control characters into readable hex groups and back, and wraps INI values whose outer
 * blanks must survive storage. Two plain walks, SteuerzeichenAlsGruppen and
 * GruppenAlsSteuerzeichen, do the work; the converters around them catch std::exception, report it
 * through the handler passed in and hand back the input unchanged. HEXStriToStri is stricter: it
 * reads pure hex text in steps of three characters and treats whatever is no group as an error.
 * Nothing is remembered between calls.
 */
#include "common/SteuerzeichenText.h"

#include "common/Mil_VAR.h"

#include <exception>

namespace {

const QString kUmwandlung = QStringLiteral("Umwandlung");
const QString kLehr = QStringLiteral("LEHR");
constexpr char16_t kHexZiffern[] = u"0123456789ABCDEF";

// -1 marks a character that is no hex digit, so callers must check before they calculate with the
// value. Lower case is accepted here, unlike in istGrosseHexZiffer.
int hexWert(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  return -1;
}

// Decides what counts as a group in mixed text: "$0D" is one, "$0d" stays ordinary text.
bool istGrosseHexZiffer(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

void melde(const TFehlerProdoEvent& fehler, const QString& text) {
  if (fehler) fehler(kUmwandlung, text);
}

QString zitiert(const QString& s) { return u'"' + s + u'"'; }

} // namespace

// Both walks size their result before writing it: a program of many megabytes
// would otherwise be copied again each time the string grows.
QString SteuerzeichenAlsGruppen(QChar zeichen, const QString& text) {
  const char16_t* const anfang = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* const ende = anfang + text.size();
  qsizetype steuer = 0;
  for (const char16_t* p = anfang; p < ende; ++p) steuer += *p < 32;
  if (steuer == 0) return text;
  // Each control character grows from one to three characters, hence two more per hit: "A" and CR
  // with "$" give 2 + 2 = 4 characters, "A$0D".
  QString out(text.size() + 2 * steuer, Qt::Uninitialized);
  char16_t* z = reinterpret_cast<char16_t*>(out.data());
  for (const char16_t* p = anfang; p < ende; ++p) {
    const char16_t c = *p;
    if (c >= 32) {
      *z++ = c;
      continue;
    }
    *z++ = zeichen.unicode();
    *z++ = kHexZiffern[c >> 4];
    *z++ = kHexZiffern[c & 15];
  }
  return out;
}

QString GruppenAlsSteuerzeichen(const QString& text, bool auchDollar) {
  // The result is never longer than the text.
  QString out(text.size(), Qt::Uninitialized);
  char16_t* const anfang = reinterpret_cast<char16_t*>(out.data());
  char16_t* z = anfang;
  const char16_t* const s = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  qsizetype p = 0;
  while (p < n) {
    const char16_t c = s[p];
    const bool start = c == SZZeichen.unicode() || (auchDollar && c == u'$');
    // p + 2 < n keeps both digit reads inside the text: "$0D" has n = 3 and passes at p = 0, while
    // a cut-off "$0" is copied as it stands.
    if (start && p + 2 < n && istGrosseHexZiffer(s[p + 1]) && istGrosseHexZiffer(s[p + 2])) {
      *z++ = char16_t(WandleSZZeichen(hexWert(s[p + 1]) * 16 + hexWert(s[p + 2])));
      p += 3;
    } else {
      *z++ = c;
      ++p;
    }
  }
  // The buffer was sized for a text without groups; what the groups saved is cut off here.
  out.truncate(z - anfang);
  return out;
}

QString HEXStriToStri(const QString& HStri, const TFehlerProdoEvent& fehler) {
  const qsizetype laenge = HStri.size();
  const qsizetype gruppen = laenge / 3 + laenge % 3;
  QString out;
  out.reserve(laenge / 3 + 1);
  for (qsizetype i = 0; i < gruppen; ++i) {
    const QStringView gruppe = QStringView(HStri).mid(qMin(i * 3, laenge), 3);
    int wert = -1;
    // A group needs its marker and at least one digit. "$0D" then gives 0 * 16 + 0 = 0 and 0 * 16
    // + 13 = 13.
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
    return GruppenAlsSteuerzeichen(Stri, true);
  } catch (const std::exception&) {
    melde(fehler, QStringLiteral("Fehler (101) beim Umwandeln des Hex-Code-Textes ") + zitiert(Stri) +
                      QStringLiteral(" in Steuerzeichen!"));
    return Stri;
  }
}

QString WandleSZimStriNachStrimitSteuerzeichen(const QString& Stri, const TFehlerProdoEvent& fehler) {
  try {
    return GruppenAlsSteuerzeichen(Stri, false);
  } catch (const std::exception&) {
    melde(fehler, QStringLiteral("Fehler (101) beim Umwandeln des Hex-Code-Textes ") + zitiert(Stri) +
                      QStringLiteral(" in Steuerzeichen!"));
    return Stri;
  }
}

QString WandleStriMitSteuerzeichenNachHEXimStri(QChar Zeichen, const QString& Stri, const TFehlerProdoEvent& fehler) {
  try {
    return SteuerzeichenAlsGruppen(Zeichen, Stri);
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
  // " 5" is stored as "LEHR 5LEHR". The test for empty comes first because front() and back() need
  // a character.
  if (!Stri.isEmpty() && (Stri.front() == u' ' || Stri.back() == u' ')) return kLehr + Stri + kLehr;
  return Stri;
}

QString GebeIniTextmitLehrzeichen(const QString& Stri) {
  if (Stri == QLatin1String("Lehrstring")) return QStringLiteral(" ");
  // Removing one marker can join two halves into a new one ("LELEHRHR"), so
  // the removal repeats until none is left.
  QString s = Stri;
  // A marker joined by the cut can begin at most 3 characters before it, so the search steps back
  // that far: in "LELEHRHR" the hit at 2 leaves "LEHR", and the search resumes at max(0, 2 - 3) =
  // 0.
  for (qsizetype p = s.indexOf(kLehr); p >= 0; p = s.indexOf(kLehr, qMax<qsizetype>(0, p - 3))) s.remove(p, 4);
  return s;
}
