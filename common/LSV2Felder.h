#pragma once
// Payload fields of the LSV2 file service: the 4-byte time, size, attribute and
// free-space fields, directory entries, DLE transparency and two text helpers;
// and the checksum fill of NC programs for controls that expect it.
//
// Payloads are texts in the program's code page: every character stands for
// one byte of the telegram (platform/Cp1252). Numeric fields are 4 characters,
// most significant byte first, unsigned.
#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>

// A decoded directory entry, as the remote manager shows it.
struct TLSV2FileListBoxExData {
  QString Name;
  QString Date;
  QString Size;
  QString Atribut;
  bool IsDir = false;
};

inline constexpr char16_t kLSV2DLE = 0x10;

// The guard number that every attribute command (C_FA) carries before its
// attribute is changed. A protocol constant shared by the file service and the
// remote manager, not an access control.
inline constexpr char kLSV2AttributKennzahl[] = "47110";

// --- fields ----------------------------------------------------------------------
// Four characters, most significant byte first.
QString LSV2Feld(quint32 wert);
// The value of the first four characters; 0 when there are fewer.
quint32 LSV2FeldWert(const QString& feld);

// Seconds of the local clock since 1 January 1970 less 7200, the time base of the field.
qint64 DatumZuLSV2Zeit(const QDateTime& lokal);
QDateTime LSV2ZeitZuDatum(qint64 zeit);

QString GebeLSV2DateiZeit(const QFileInfo& eintrag);
// 0 0 0 0 for a folder; files of 4 GiB or more have no field (empty result).
QString GebeLSV2DateiGroesse(const QFileInfo& eintrag);
QString GebeLSV2DateiAttribut(const QFileInfo& eintrag);
// Free bytes of the file system that holds the absolute path Pfad (at most
// FF FF FF FF, also when it cannot be asked); 100000 for any other path.
QString GebeFreienSpeicherAls4Byte(const QString& Pfad);

// --- texts of fields ---------------------------------------------------------------
QString LSV2ZeitZuText(const QString& feld);               // "dd.mm.yyyy hh:nn:ss"
QString LSV2GroesseZuText(bool IsDir, const QString& feld); // '    1234 B'
QString LSV2AttributZuText(const QString& feld);           // 'D   ', 'A   ', 'ARH '
QString Wandle4ByteInSpeicherText(const QString& feld);    // '100,0 KB frei'

// --- directory entries ------------------------------------------------------------
constexpr int kLSV2EintragsFelder = 12;  // size, time and attribute fields before an entry's name
// Appends one entry (size, time, attribute fields and name) per folder of
// Verzeichnis (all but ".") and then per file matching Maske, sorted by name.
void LSV2DirectoryList(const QString& Verzeichnis, const QString& Maske, QStringList& Liste, bool Leeren,
                       bool MitOrdnern, bool MitDateien);
// Takes the next entry (fields, name, NUL) from the front of Puffer; none when
// 12 or fewer characters remain.
std::optional<TLSV2FileListBoxExData> LSV2DecodeDirEntry(QString& Puffer);

// --- DLE transparency and text helpers ----------------------------------------------
void VerdoppleDLE(QString& Text);
void VerdoppleDLE(QByteArray& Text);
void EntferneDoppelteDLE(QString& Text);
void EntferneDoppelteDLE(QByteArray& Text);
void EntferneNullzeichenAmEnde(QString& Text);

// Writes the 16-bit sum of each "%" ... "?" stretch into the "0000" of the
// "?" CR LF "0000" block that ends it (controls that check their programs).
void FillNcChecksum(QByteArray& Text);
