/*
 * Recognises the form of a program by its first characters and converts it as a whole. Texts go
 * through aufKopie, which runs kodiere, dekodiere or the bit-7 helpers on a copy and hands it back
 * only on success; received bytes in transfer form are decoded directly. Coding and decoding read
 * the lookup arrays of a THurcoZeichen, so Fuellen must have run first; with an unfilled table
 * they throw, and the callers here report that instead of passing it on. The name and folder
 * searches decode just a short leading part and search the result as plain text.
 */
#include "transfer/HurcoKonvertierung.h"

#include "common/Mil_VAR.h"
#include "common/Stueckarbeit.h"
#include "platform/Cp1252.h"

#include <QStringView>
#include <exception>
#include <stdexcept>

const QString kHurcoKopfCodiert = QStringLiteral("5?554<54494=4158");

namespace {

const QString kHurcoKopf = QStringLiteral("_ULTIMAX");
constexpr qsizetype kKopfZeichen = 12;         // the header line: plain in every form
constexpr qsizetype kNameSuchZeichen = 150;    // where HurcoDateiname looks
constexpr qsizetype kOrdnerSuchZeichen = 250;  // where HurcoVerzeichnis looks
constexpr char16_t kCodeNull = u'0';           // code digits run from '0' to '?'
constexpr char16_t kAkut = 0x00B4;             // "´", coded as if it were byte 0x60

std::function<void()> g_testHook;

// The first code character sits in the upper half. Code digits start at '0', so a packed code is
// never 0 and 0 can stand for "none".
std::uint32_t pack(char16_t a, char16_t b) { return (std::uint32_t(a) << 16) | b; }

QString zweiZeichen(char16_t a, char16_t b) {
  const char16_t z[2] = {a, b};
  return QString(reinterpret_cast<const QChar*>(z), 2);
}

// Byte of a character in the code page, -1 when it has none.
inline int ansiByte(char16_t c) { return c < 0x80 ? c : cp1252::byteVon(c); }
inline bool istPlain(char16_t c) { return c < 0x80; }

// Whole-text forms; all comparisons case-sensitive.
bool istUebertragung(const QString& s) { return s.startsWith(kHurcoKopfCodiert); }
bool istHurco(const QString& s) { return s.startsWith(kHurcoKopf); }
// The 13th character decides: disk form has bit 7 set there. A text of 12 characters or fewer has
// no such character and counts as text form.
bool istDisk(const QString& s) { return istHurco(s) && s.size() > kKopfZeichen && !istPlain(s[kKopfZeichen].unicode()); }
bool istHurcoText(const QString& s) { return istHurco(s) && !istDisk(s); }

// The non-const data() detaches a shared QString first, so writing through the pointer leaves the
// caller's original alone. Take the pointer again after anything that resizes the text.
char16_t* daten(QString& s) { return reinterpret_cast<char16_t*>(s.data()); }

void loescheBit7(QString& s) {
  for (char16_t* c = daten(s), *ende = c + s.size(); c != ende; ++c) {
    if (istPlain(*c)) continue;
    const int b = cp1252::byteVon(*c);
    // Byte 0xC1 becomes 0x41, 'A'. Characters without a byte in the code page fail the test above
    // and stay as they are.
    if (b > 127) *c = cp1252::zeichen(static_cast<unsigned char>(b - 128));
  }
}

void setzeBit7AbKopf(QString& s) {
  // With nothing behind the header there is no bit to set, and the start pointer below would lie
  // past the end.
  if (s.size() <= kKopfZeichen) return;
  for (char16_t* c = daten(s) + kKopfZeichen, *ende = daten(s) + s.size(); c != ende; ++c)
    if (istPlain(*c)) *c = cp1252::zeichen(static_cast<unsigned char>(*c + 128));
}

// An engine that never filled its table would turn every character into blanks.
void pruefeGefuellt(const THurcoZeichen& t) {
  if (!t.gefuellt()) throw std::logic_error("Die HURCO Zeichentabelle ist nicht gefüllt!");
}

QString kodiere(const THurcoZeichen& t, QStringView s) {
  pruefeGefuellt(t);
  // Two characters per input character is the upper limit; single control characters need less,
  // which the truncate at the end takes off.
  QString aus(s.size() * 2, Qt::Uninitialized);
  cp1252::grosseTexteAnraten(aus);
  char16_t* o = daten(aus);
  const char16_t* in = s.utf16();
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = in[i];
    const int b = ansiByte(c);
    std::uint32_t code = 0;
    if (i < kKopfZeichen) {
      // The header has its own codes without bit 7: 'U' (0x55) gives "55" here but "=5" further
      // on. A character outside the header group gives two blanks.
      if (b >= 0) code = t.kopfCode(b);
    } else if (c < 0x20 && c != u'\r' && c != u'\n') {
      *o++ = c;  // stays single; the pairs behind it are read shifted on the way back
      continue;
    } else if (b >= 0) {
      // Body codes carry bit 7: 'A' is 0x41, with the bit 0xC1, written as "<1".
      code = t.vollCode(b);
    }
    if (code) {
      *o++ = char16_t(code >> 16);
      *o++ = char16_t(code & 0xFFFF);
    } else {
      *o++ = u' ';
      *o++ = u' ';
    }
  }
  aus.truncate(o - daten(aus));
  return aus;
}

// A single character left over stays as it is; a byte becomes its character.
char16_t einzeln(char16_t c) { return c; }
char16_t einzeln(unsigned char b) { return cp1252::zeichen(b); }

// The transfer form's pairs into the text form, from a text or straight from
// a file's bytes. A large program is decoded in pieces at once.
template <typename Zeichen>
QString dekodiere(const THurcoZeichen& t, const Zeichen* in, qsizetype n) {
  pruefeGefuellt(t);
  // Rounded up so that an odd last character gets a place: 7 characters give 3 pairs and 1 single,
  // 4 in all.
  QString aus((n + 1) / 2, Qt::Uninitialized);
  cp1252::grosseTexteAnraten(aus);
  // Taken before the work is divided, so that no piece calls data() itself. Pair p writes only
  // o[p], which keeps the pieces independent of each other.
  char16_t* o = daten(aus);
  InStueckenTeilen(n / 2, qsizetype(1) << 19, 3, [&](qsizetype von, qsizetype bis) {
    for (qsizetype p = von; p < bis; ++p) {
      const int z = t.zeichenVon(in[2 * p], in[2 * p + 1]);
      o[p] = z < 0 ? u'?' : char16_t(z);
    }
  });
  if (n % 2) o[n / 2] = einzeln(in[n - 1]);
  return aus;
}

QString dekodiere(const THurcoZeichen& t, QStringView s) { return dekodiere(t, s.utf16(), s.size()); }

// Switches the hourglass on for the scope, off again also on an exception.
struct Sanduhr {
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};

void meldeKonvertierFehler(const TransferUmgebung& u, const char* richtung, int typ, const std::exception& e) {
  // The exception text is filled in last, so a percent sign with a digit inside it is not taken
  // for a placeholder.
  u.meldeFehler(QStringLiteral("Fehler beim Konvertieren der Daten"),
                QStringLiteral("Beim Konvertieren der Daten ist ein Fehler aufgetreten! (%1, Typ %2)\r\n%3")
                    .arg(QString::fromLatin1(richtung))
                    .arg(typ)
                    .arg(QString::fromUtf8(e.what())));
}

// Runs a conversion on a copy; the data are replaced only when it succeeded.
template <typename F>
int aufKopie(const TransferUmgebung& u, const char* richtung, int typ, QString& stri, F&& konvertiere) {
  try {
    // The copy shares its characters with stri until the conversion first writes to it.
    QString kopie = stri;
    const int ergebnis = konvertiere(kopie);
    if (ergebnis < 0) return ergebnis;  // nothing to convert
    // Inside the try block, so an exception from the hook takes the same path as a failed
    // conversion and stri keeps its old content.
    if (g_testHook) g_testHook();
    stri = std::move(kopie);
    return ergebnis;
  } catch (const std::exception& e) {
    meldeKonvertierFehler(u, richtung, typ, e);
    return -1;
  }
}

// Cuts everything up to and including the blank at both ends, control characters too. A text of
// nothing else comes back empty.
QString trimme(const QString& s) {
  qsizetype a = 0, e = s.size();
  while (a < e && s[a].unicode() <= u' ') ++a;
  while (e > a && s[e - 1].unicode() <= u' ') --e;
  return s.mid(a, e - a);
}

} // namespace

// Builds the pairs in a fixed order, then derives the three lookup arrays from them. The order
// matters: the body group must fill the first 127 places, because the header lookup starts at
// index 127.
void THurcoZeichen::Fuellen() {
  int n = 0;
  auto gruppe1 = [&](char16_t zeichen, int byte) {
    // Bit 7 marks a body code. It also keeps body codes (0x80 and up) apart from header codes
    // (below 0x80), so one decoding array serves both.
    const int v = byte | 128;
    m_paare[n++] = {QChar(zeichen), zweiZeichen(char16_t(kCodeNull + (v >> 4)), char16_t(kCodeNull + (v & 15)))};
  };
  auto bereich = [&](char16_t von, char16_t bis) {
    for (char16_t c = von; c <= bis; ++c) gruppe1(c, c);
  };
  bereich(u'A', u'Z');
  bereich(u'0', u'9');
  bereich(0x20, 0x2F);
  bereich(u':', u'?');
  bereich(u'[', u'_');
  gruppe1(kAkut, 0x60);  // the grave accent itself has no code
  bereich(u'a', u'z');
  bereich(u'{', u'~');
  gruppe1(u'@', u'@');
  bereich(0x00, 0x1F);
  for (char16_t c : u"_ULTIMAX234\r\n") {
    // The range runs over the literal's closing zero as well, which must not become a pair.
    if (c == 0) break;
    m_paare[n++] = {QChar(c), zweiZeichen(char16_t(kCodeNull + (c >> 4)), char16_t(kCodeNull + (c & 15)))};
  }
  Q_ASSERT(n == HurcoZeichenMax);

  // Lookups in table order, the first pair winning, as the search would find it.
  m_kopf.fill(0);
  m_voll.fill(0);
  // -1 marks a free place; 0 would not do, since it is the character of code "80".
  m_dekodiert.fill(-1);
  for (int i = 0; i < HurcoZeichenMax; ++i) {
    const THurcoPaar& p = m_paare[i];
    const int b = ansiByte(p.Zeichen.unicode());
    const std::uint32_t code = pack(p.Code[0].unicode(), p.Code[1].unicode());
    if (b >= 0 && !m_voll[b]) m_voll[b] = code;
    // Index 127 is pair 128, the first of the header group. '2' therefore has ";2" in m_voll and
    // "32" in m_kopf.
    if (b >= 0 && i >= 127 && !m_kopf[b]) m_kopf[b] = code;
    // Both digits form one index: "<1" is 12 * 16 + 1 = 193.
    const int idx = (p.Code[0].unicode() - kCodeNull) * 16 + (p.Code[1].unicode() - kCodeNull);
    if (m_dekodiert[idx] < 0) m_dekodiert[idx] = p.Zeichen.unicode();
  }
  m_gefuellt = true;
}

int THurcoZeichen::zeichenVon(char16_t a, char16_t b) const {
  // A character below '0' wraps round to a huge unsigned value, so the single test against 16
  // catches both sides of the range.
  const unsigned x = a - kCodeNull, y = b - kCodeNull;
  return (x < 16 && y < 16) ? m_dekodiert[x * 16 + y] : -1;
}

// Follows the same rules as kodiere, for one character at a time; a Z of any other length gives
// two blanks.
QString THurcoZeichen::HurcoZinZZ(const QString& Z, bool Erste12) const {
  const QString keiner = QStringLiteral("  ");
  if (Z.size() != 1) return keiner;
  const char16_t c = Z[0].unicode();
  if (!Erste12 && c < 0x20 && c != u'\r' && c != u'\n') return Z;
  const int b = ansiByte(c);
  if (b < 0) return keiner;
  const std::uint32_t code = Erste12 ? m_kopf[b] : m_voll[b];
  return code ? zweiZeichen(char16_t(code >> 16), char16_t(code & 0xFFFF)) : keiner;
}

QString THurcoZeichen::HurcoZZinZ(const QString& ZZ) const {
  if (ZZ.size() == 1) return ZZ;
  if (ZZ.size() != 2) return QStringLiteral("?");
  const int z = zeichenVon(ZZ[0].unicode(), ZZ[1].unicode());
  return z < 0 ? QStringLiteral("?") : QString(QChar(char16_t(z)));
}

int KonvertiereDatenSenden(const THurcoZeichen& Tabelle, int KonvertierenTyp, QString& Stri,
                           const TransferUmgebung& Umgebung) {
  Sanduhr sanduhr;
  // The lambda's result passes through aufKopie: a negative one discards the copy, 0 or more
  // stores it.
  return aufKopie(Umgebung, "Senden", KonvertierenTyp, Stri, [&](QString& s) {
    switch (KonvertierenTyp) {
      case 1: {
        // Text already in transfer form is refused here, so it cannot be coded twice.
        if (istUebertragung(s) || !istHurco(s)) return -1;
        int ergebnis = 1;
        if (istDisk(s)) {
          // Bit 7 has to go first: the code table covers the plain characters, and most disk-form
          // characters would otherwise come out as blanks.
          loescheBit7(s);
          ergebnis = 2;
        }
        s = kodiere(Tabelle, s);
        return ergebnis;
      }
      case 100:
        if (!istHurcoText(s)) return -1;
        s = kodiere(Tabelle, s);
        return 0;
      case 200:
        if (!istHurcoText(s)) return -1;
        setzeBit7AbKopf(s);
        return 0;
      default:
        return -1;
    }
  });
}

int KonvertiereDatenEmpfangen(const THurcoZeichen& Tabelle, int KonvertierenTyp, QString& Stri,
                              const TransferUmgebung& Umgebung) {
  Sanduhr sanduhr;
  return aufKopie(Umgebung, "Empfangen", KonvertierenTyp, Stri, [&](QString& s) {
    switch (KonvertierenTyp) {
      case 0: {
        if (istUebertragung(s)) return 1;  // already in transfer form
        if (!istHurco(s)) return -1;
        int ergebnis = 0;
        if (istDisk(s)) {
          loescheBit7(s);
          ergebnis = 2;
        }
        s = kodiere(Tabelle, s);
        return ergebnis;
      }
      case 1:
        if (istUebertragung(s)) {
          s = dekodiere(Tabelle, s);
          return 1;
        }
        if (istDisk(s)) {
          loescheBit7(s);
          return 2;
        }
        return -1;
      case 2:
        if (istUebertragung(s)) {
          // There is no direct way between the two coded forms; the text form is the step in
          // between.
          s = dekodiere(Tabelle, s);
          setzeBit7AbKopf(s);
          return 1;
        }
        if (istHurcoText(s)) {
          setzeBit7AbKopf(s);
          return 0;
        }
        return -1;
      default:
        return -1;
    }
  });
}

int HurcoBytesEmpfangen(const THurcoZeichen& Tabelle, QByteArrayView Bytes, QString& Stri,
                        const TransferUmgebung& Umgebung) {
  const QByteArray kopf = kHurcoKopfCodiert.toLatin1();
  // An unfilled table also goes this way, so that the conversion called below throws and reports
  // the error in its usual manner.
  if (!Tabelle.gefuellt() || !Bytes.startsWith(kopf)) {
    Stri = cp1252::decode(Bytes.data(), Bytes.size());
    return KonvertiereDatenEmpfangen(Tabelle, 1, Stri, Umgebung);
  }
  // Set only on this path, since the call above switches the hourglass itself.
  Sanduhr sanduhr;
  try {
    // Unsigned, so bytes from 0x80 up do not turn negative and an odd last byte picks the einzeln
    // overload that maps it through the code page.
    QString aus = dekodiere(Tabelle, reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size());
    if (g_testHook) g_testHook();
    Stri = std::move(aus);
    return 1;
  } catch (const std::exception& e) {
    // As the conversion on a copy fails: the text is the bytes as they were.
    meldeKonvertierFehler(Umgebung, "Empfangen", 1, e);
    Stri = cp1252::decode(Bytes.data(), Bytes.size());
    return -1;
  }
}

// Text form and foreign texts give -1 inside and stay as they are. After a failure Stri is
// unchanged too, so callers go on with the raw text.
void HurcoInAssci(const THurcoZeichen& Tabelle, QString& Stri, const TransferUmgebung& Umgebung) {
  if (Stri.isEmpty()) return;
  aufKopie(Umgebung, "Anzeigen", 0, Stri, [&](QString& s) {
    if (istUebertragung(s)) {
      s = dekodiere(Tabelle, s);
      return 1;
    }
    if (istDisk(s)) {
      loescheBit7(s);
      return 2;
    }
    return -1;
  });
}

QString HurcoDateiname(const THurcoZeichen& Tabelle, const QString& EmpfDaten, const QString& DatenEXTSichern) {
  if (DatenEXTSichern.isEmpty()) return QString();
  // Cut before decoding: 150 characters of transfer form are 75 characters of text. The even
  // number keeps the last pair whole.
  QString t = EmpfDaten.left(kNameSuchZeichen);
  HurcoInAssci(Tabelle, t);
  const qsizetype p = t.indexOf(DatenEXTSichern, 0, Qt::CaseInsensitive);
  if (p < 0) return QString();
  qsizetype q = p - 1;
  while (q >= 0 && t[q] != u'\r' && t[q] != u'\n' && t[q] != u'?') --q;
  // A line start must be found in front of the name; a name at the very beginning of the data is
  // not accepted.
  if (q < 0) return QString();
  return trimme(t.mid(q + 1, p + DatenEXTSichern.size() - (q + 1)));
}

QString HurcoVerzeichnis(const THurcoZeichen& Tabelle, const QString& EmpfDaten, const QString& Dateiname) {
  if (Dateiname.isEmpty()) return QString();
  QString t = EmpfDaten.left(kOrdnerSuchZeichen);
  HurcoInAssci(Tabelle, t);
  const qsizetype laufwerk = t.indexOf(QStringLiteral(":\\"));
  if (laufwerk < 0) return QString();
  const qsizetype start = laufwerk + 1;  // from the backslash on, without drive and colon
  qsizetype ende = start;
  while (ende < t.size() && t[ende] != u'\r' && t[ende] != u'\n') ++ende;
  // The line must end within the searched part; otherwise the path could be cut off, and no folder
  // is returned.
  if (ende >= t.size()) return QString();
  const QString zeile = t.mid(start, ende - start);
  const qsizetype p = zeile.indexOf(Dateiname, 0, Qt::CaseInsensitive);
  // At least the backslash must stand in front of the name. "\WELLE.HD3" gives p = 1 and so an
  // empty folder.
  if (p < 1) return QString();
  return trimme(zeile.left(p - 1));  // without the backslash in front of the name
}

void SetzeHurcoKonvertierungTestHook(std::function<void()> hook) { g_testHook = std::move(hook); }
