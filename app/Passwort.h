#pragma once
// The settings password. Only a salted PBKDF2-HMAC-SHA256 hash of it is
// stored, in the program options file Millora.INI, never in machine settings
// files. The lock is a gate in the program: whoever can edit Millora.INI can
// remove it, so it does not protect the files themselves.
//
// Older options files hold a weighted character sum under "Standard Zahl1" to
// "Standard Zahl3". Such a value opens once; the password entered then is
// stored as a hash and the sums are removed.
#include <QByteArray>
#include <QString>

class TMemIniFile;

// Iterations of new hashes; stored hashes carry their own count.
inline constexpr int kPasswortIterationen = 600000;
// Tests lower this to keep new hashes quick.
extern int PasswortIterationenNeu;

// The legacy value: sum of (UTF-16 code of character i) * i, i from 1, in 32 bits.
qint32 PasswortSumme(const QString& text);

// PBKDF2 with HMAC-SHA256 (RFC 8018), a derived key of the given length in bytes.
QByteArray Pbkdf2HmacSha256(const QByteArray& passwort, const QByteArray& salz, int iterationen, int laenge);

struct PasswortStand {
  QString Hash;  // "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"; empty: none
  bool BeimStart = false;           // asked when the program starts
  bool FuerEinstellungen = false;   // asked before the settings and other protected actions
  bool AlteSummeGesetzt = false;    // a legacy sum waits to be replaced
  qint32 AlteSumme = 0;

  bool Gesetzt() const { return !Hash.isEmpty() || AlteSummeGesetzt; }
  // True when text is the password. A match against the legacy sum replaces
  // it by a hash of text (the caller then stores the new state).
  bool Pruefe(const QString& text);

  bool operator==(const PasswortStand&) const = default;
};

// A new password: a hash with a fresh random salt.
PasswortStand NeuesPasswort(const QString& text, bool beimStart, bool fuerEinstellungen);

// No password: reading a file without any password key gives this too.
void LesePasswortStand(const TMemIniFile& ini, PasswortStand& stand);
// Stores the hash and the two switches and removes legacy sums.
void SchreibePasswortStand(TMemIniFile& ini, const PasswortStand& stand);
