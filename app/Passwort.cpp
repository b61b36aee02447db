/*
 * Checks an entry against a salted hash or an older character sum, and carries the password state
 * between memory and the options file. A state is read first, then asked through Pruefe, which may
 * change it, and written back afterwards. New hashes and checks run through the same key
 * derivation, so both must keep the same text encoding and field order. While a sum is still
 * waiting, writing leaves the file as it is.
 */
#include "app/Passwort.h"

#include "platform/MemIniFile.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

int PasswortIterationenNeu = kPasswortIterationen;

namespace {
const QString kSonstiges = QStringLiteral("Sonstiges");
const QString kHash = QStringLiteral("Passwort-Hash");
const QString kBeimStart = QStringLiteral("Passwort-Abfrage-Start");
const QString kFuerEinstellungen = QStringLiteral("Passwort-Abfrage-Einstellungen");
const QString kAlteSummen[] = {QStringLiteral("Standard Zahl1"), QStringLiteral("Standard Zahl2"),
                               QStringLiteral("Standard Zahl3")};
const QString kVerfahren = QStringLiteral("pbkdf2-sha256");
// The legacy values for "none" and for "only the built-in master value".
constexpr int kAltKeins = -100;
constexpr int kAltNurMaster = -1;
// Must stay a multiple of 4, because the salt is filled in whole 32-bit numbers: 16 bytes are four
// of them.
constexpr int kSalzBytes = 16;
constexpr int kSchluesselBytes = 32;
// A stored count beyond this is refused rather than computed for minutes.
constexpr int kIterationenMax = 10000000;

QByteArray zufallsSalz() {
  QByteArray salz(kSalzBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salz.data()),
                                       reinterpret_cast<quint32*>(salz.data() + salz.size()));
  return salz;
}

// Joins method, count, salt and key with '$'. Base64 has no '$' in its alphabet, so pruefeHash can
// split the text into exactly these four parts again.
QString hashText(const QString& text, const QByteArray& salz, int iterationen) {
  const QByteArray schluessel = Pbkdf2HmacSha256(text.toUtf8(), salz, iterationen, kSchluesselBytes);
  return kVerfahren + u'$' + QString::number(iterationen) + u'$' + QString::fromLatin1(salz.toBase64()) + u'$' +
         QString::fromLatin1(schluessel.toBase64());
}

// Compares without stopping at the first difference.
bool gleich(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char d = 0;
  for (qsizetype i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
  return d == 0;
}

bool pruefeHash(const QString& hash, const QString& text) {
  const QStringList teile = hash.split(u'$');
  if (teile.size() != 4 || teile[0] != kVerfahren) return false;
  bool ok = false;
  const int iterationen = teile[1].toInt(&ok);
  if (!ok || iterationen < 1 || iterationen > kIterationenMax) return false;
  const QByteArray salz = QByteArray::fromBase64(teile[2].toLatin1());
  const QByteArray erwartet = QByteArray::fromBase64(teile[3].toLatin1());
  // An empty expected key would ask for 0 derived bytes, and two empty arrays compare as equal, so
  // every entry would match.
  if (salz.isEmpty() || erwartet.isEmpty()) return false;
  // The length comes from the stored key, not from kSchluesselBytes, so changing that constant
  // leaves stored hashes usable.
  return gleich(Pbkdf2HmacSha256(text.toUtf8(), salz, iterationen, int(erwartet.size())), erwartet);
}
} // namespace

// Example: "ab" gives 97 * 1 + 98 * 2 = 293. The sum is unsigned because overflow is defined
// there; an empty text gives 0.
qint32 PasswortSumme(const QString& text) {
  quint32 summe = 0;  // wraps like the 32-bit original
  for (qsizetype i = 0; i < text.size(); ++i) summe += quint32(text[i].unicode()) * quint32(i + 1);
  return static_cast<qint32>(summe);
}

// Each round of the outer loop yields up to 32 bytes, the size of a SHA-256 result. For 40 bytes,
// block 1 gives 32 and block 2 the remaining 8; a length of 0 gives an empty array.
QByteArray Pbkdf2HmacSha256(const QByteArray& passwort, const QByteArray& salz, int iterationen, int laenge) {
  QByteArray ergebnis;
  ergebnis.reserve(laenge);
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, passwort);
  for (quint32 block = 1; ergebnis.size() < laenge; ++block) {
    // The block number goes in with its highest byte first, whatever the byte order of the
    // machine; block 1 is 0, 0, 0, 1.
    const char nummer[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
    mac.reset();
    mac.addData(salz);
    mac.addData(nummer, 4);
    QByteArray u = mac.result();
    QByteArray t = u;
    // Starts at 1 because the first iteration is the result already in t. Each further one hashes
    // the previous result and is XORed into t.
    for (int i = 1; i < iterationen; ++i) {
      mac.reset();
      mac.addData(u);
      u = mac.result();
      for (qsizetype j = 0; j < t.size(); ++j) t[j] = char(t[j] ^ u[j]);
    }
    ergebnis.append(t.left(laenge - ergebnis.size()));
  }
  return ergebnis;
}

// A hash takes precedence over a sum. With neither set, every entry fails, even an empty one, so
// callers ask Gesetzt() to tell "no password" from "wrong password". The two switches survive the
// change from sum to hash.
bool PasswortStand::Pruefe(const QString& text) {
  if (!Hash.isEmpty()) return pruefeHash(Hash, text);
  if (!AlteSummeGesetzt || PasswortSumme(text) != AlteSumme) return false;
  Hash = hashText(text, zufallsSalz(), PasswortIterationenNeu);
  AlteSummeGesetzt = false;
  AlteSumme = 0;
  return true;
}

PasswortStand NeuesPasswort(const QString& text, bool beimStart, bool fuerEinstellungen) {
  PasswortStand s;
  s.Hash = hashText(text, zufallsSalz(), PasswortIterationenNeu);
  s.BeimStart = beimStart;
  s.FuerEinstellungen = fuerEinstellungen;
  return s;
}

void LesePasswortStand(const TMemIniFile& ini, PasswortStand& stand) {
  // Clears what the caller's state held, so the early returns below leave no old values behind.
  stand = PasswortStand();
  stand.Hash = ini.ReadString(kSonstiges, kHash, QString());
  if (!stand.Hash.isEmpty()) {
    stand.BeimStart = ini.ReadBool(kSonstiges, kBeimStart, false);
    stand.FuerEinstellungen = ini.ReadBool(kSonstiges, kFuerEinstellungen, false);
    return;
  }
  const int summe = ini.ReadInteger(kSonstiges, kAlteSummen[0], kAltKeins);
  // Without a built-in master value, "only the master value opens" is no password.
  if (summe == kAltKeins || summe == kAltNurMaster) return;
  stand.AlteSummeGesetzt = true;
  stand.AlteSumme = summe;
  // In the old format a switch is on when its key holds any number but -100; a missing key reads
  // as -100 and so as off.
  stand.BeimStart = ini.ReadInteger(kSonstiges, kAlteSummen[1], kAltKeins) != kAltKeins;
  stand.FuerEinstellungen = ini.ReadInteger(kSonstiges, kAlteSummen[2], kAltKeins) != kAltKeins;
}

void SchreibePasswortStand(TMemIniFile& ini, const PasswortStand& stand) {
  if (stand.AlteSummeGesetzt) return;  // nothing new to store yet
  for (const QString& k : kAlteSummen) ini.DeleteKey(kSonstiges, k);
  // Without a password the switches go too, so the next read gives the default state.
  if (stand.Hash.isEmpty()) {
    for (const QString& k : {kHash, kBeimStart, kFuerEinstellungen}) ini.DeleteKey(kSonstiges, k);
    return;
  }
  ini.WriteString(kSonstiges, kHash, stand.Hash);
  ini.WriteBool(kSonstiges, kBeimStart, stand.BeimStart);
  ini.WriteBool(kSonstiges, kFuerEinstellungen, stand.FuerEinstellungen);
}
