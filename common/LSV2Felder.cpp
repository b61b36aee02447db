/*
 * Packs sizes, times and attributes into four-character fields, one byte per character with the
 * high byte first, and turns such fields back into display text. LSV2DirectoryList puts three of
 * these fields in front of each name, and LSV2DecodeDirEntry cuts entries of that layout off the
 * front of a buffer. Both time directions rely on the same kZeitVersatz and must change together.
 * The text functions answer a field of the wrong length with blanks. The DLE and checksum helpers
 * change their argument in place.
 */
#include "common/LSV2Felder.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <sys/statvfs.h>

namespace {

constexpr qint64 kSekundenProTag = 86400;
constexpr qint64 kZeitVersatz = 7200;          // the field counts from 1 January 1970 02:00
constexpr quint32 kFreiOhneLaufwerk = 100000;  // free space reported for a path without a drive
constexpr qint64 kGroessteDatei = 0xFFFFFFFFLL;
constexpr int kEintragsFelder = kLSV2EintragsFelder;

quint8 byteVon(QChar c) { return cp1252::byteOder(c.unicode()); }

// A text of blanks for a field that is not four characters long.
QString leer(int n) { return QString(n, u' '); }

QDate epoche() { return QDate(1970, 1, 1); }

// Date and time of day of an LSV2 time, without a time zone: the field holds
// the local clock, and a local QDateTime would move times inside a DST gap.
void zerlege(qint64 zeit, QDate& datum, QTime& uhrzeit) {
  const qint64 x = zeit + kZeitVersatz;
  // Rounds down for times before the epoch too, so the time of day never gets negative: zeit -7201
  // gives x = -1, day -1 and second 86399, which is 31 December 1969 23:59:59.
  const qint64 tage = x >= 0 ? x / kSekundenProTag : -((-x + kSekundenProTag - 1) / kSekundenProTag);
  datum = epoche().addDays(tage);
  uhrzeit = QTime(0, 0).addSecs(int(x - tage * kSekundenProTag));
}

template <typename T, typename Z>
void verdopple(T& text, Z dle) {
  // Counting first leaves a text without DLE untouched and gives the exact size to reserve.
  const qsizetype anzahl = std::count(text.cbegin(), text.cend(), dle);
  if (anzahl == 0) return;
  T neu;
  neu.reserve(text.size() + anzahl);
  qsizetype lauf = 0;  // start of the run not yet copied
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != dle) continue;
    // The run ends with the DLE itself; the append after it adds the second one.
    neu.append(text.constData() + lauf, i + 1 - lauf);
    neu.append(dle);
    lauf = i + 1;
  }
  neu.append(text.constData() + lauf, text.size() - lauf);
  text = std::move(neu);
}

template <typename T, typename Z>
void entdopple(T& text, Z dle) {
  qsizetype i = text.indexOf(dle);
  if (i < 0) return;
  T neu;
  neu.reserve(text.size());
  qsizetype lauf = 0;  // start of the run not yet copied
  while (i >= 0) {
    // The search resumes behind a pair, so a DLE is never used twice: three in a row become two,
    // and a single one stays as it is.
    if (i + 1 < text.size() && text.at(i + 1) == dle) {
      // Keep the first DLE of the pair, drop the second.
      neu.append(text.constData() + lauf, i + 1 - lauf);
      lauf = i + 2;
      i = text.indexOf(dle, i + 2);
    } else {
      i = text.indexOf(dle, i + 1);
    }
  }
  neu.append(text.constData() + lauf, text.size() - lauf);
  text = std::move(neu);
}

} // namespace

// --- fields ------------------------------------------------------------------------

QString LSV2Feld(quint32 wert) {
  QString f(4, Qt::Uninitialized);
  // 0x2010 becomes the bytes 00 00 20 10, so the lowest byte lands in the last character.
  for (int i = 0; i < 4; ++i) f[i] = QChar(cp1252::zeichen(quint8(wert >> (24 - 8 * i))));
  return f;
}

quint32 LSV2FeldWert(const QString& feld) {
  // A short field reads as 0, the same as a real zero; callers that must tell them apart check the
  // length first.
  if (feld.size() < 4) return 0;
  quint32 wert = 0;
  for (int i = 0; i < 4; ++i) wert = (wert << 8) | byteVon(feld[i]);
  return wert;
}

qint64 DatumZuLSV2Zeit(const QDateTime& lokal) {
  const qint64 tage = epoche().daysTo(lokal.date());
  const qint64 sekunden = lokal.time().msecsSinceStartOfDay() / 1000;
  // Inverse of zerlege, with milliseconds dropped: 2 January 1970 00:00:10 gives 86400 + 10 - 7200
  // = 79210.
  return tage * kSekundenProTag + sekunden - kZeitVersatz;
}

QDateTime LSV2ZeitZuDatum(qint64 zeit) {
  QDate datum;
  QTime uhrzeit;
  zerlege(zeit, datum, uhrzeit);
  return QDateTime(datum, uhrzeit);
}

QString GebeLSV2DateiZeit(const QFileInfo& eintrag) {
  return LSV2Feld(quint32(DatumZuLSV2Zeit(eintrag.lastModified().toLocalTime())));
}

QString GebeLSV2DateiGroesse(const QFileInfo& eintrag) {
  if (eintrag.isDir()) return LSV2Feld(0);
  const qint64 groesse = eintrag.size();
  // The empty text is the signal by which LSV2DirectoryList leaves the file out.
  if (groesse < 0 || groesse > kGroessteDatei) return QString();
  return LSV2Feld(quint32(groesse));
}

QString GebeLSV2DateiAttribut(const QFileInfo& eintrag) {
  if (eintrag.isDir()) return LSV2Feld(0x2010);
  quint32 attribut = 0x20;
  if (!(eintrag.permissions() & QFileDevice::WriteOwner)) attribut |= 0x01;  // read-only
  if (eintrag.fileName().startsWith(u'.')) attribut |= 0x02;                // hidden
  return LSV2Feld(0x2000 | attribut);
}

QString GebeFreienSpeicherAls4Byte(const QString& Pfad) {
  // Only absolute paths are queried. A failed query reports the largest value, the same as a
  // volume with more free space than the field can hold.
  if (!Pfad.startsWith(u'/')) return LSV2Feld(kFreiOhneLaufwerk);
  struct statvfs st {};
  if (::statvfs(QFile::encodeName(Pfad).constData(), &st) != 0) return LSV2Feld(0xFFFFFFFF);
  // The field has 32 bits; more free space than that is shown as the most it can hold.
  const long double frei = (long double)(st.f_bavail) * (long double)(st.f_frsize);
  return LSV2Feld(frei >= 4294967295.0L ? 0xFFFFFFFF : quint32(frei));
}

// --- texts of fields -----------------------------------------------------------------

QString LSV2ZeitZuText(const QString& feld) {
  if (feld.size() != 4) return leer(19);
  QDate datum;
  QTime uhrzeit;
  zerlege(qint64(LSV2FeldWert(feld)), datum, uhrzeit);
  return datum.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + uhrzeit.toString(QStringLiteral("hh:mm:ss"));
}

QString LSV2GroesseZuText(bool IsDir, const QString& feld) {
  if (IsDir || feld.size() != 4) return leer(13);
  return QStringLiteral("%1 B").arg(LSV2FeldWert(feld), 8);
}

QString LSV2AttributZuText(const QString& feld) {
  if (feld.size() != 4) return leer(4);
  // The flags sit in the lowest byte: 0x2010 from GebeLSV2DateiAttribut reads as a directory,
  // 0x2021 as "AR".
  const quint8 b = byteVon(feld[3]);
  if ((b & 0x10) != 0 || b == 0x40) return QStringLiteral("D   ");
  QString text = QStringLiteral("A");
  if (b & 0x01) text += u'R';
  if (b & 0x02) text += u'H';
  return text.leftJustified(4, u' ');
}

QString Wandle4ByteInSpeicherText(const QString& feld) {
  if (feld.size() != 4) return leer(13);
  // The program writes numbers with '.' as decimal separator; these texts use
  // the German form with a decimal comma and '.' between thousands.
  static const QLocale deutsch(QLocale::German, QLocale::Germany);
  const double v = LSV2FeldWert(feld);
  constexpr double kKB = 1024.0, kMB = kKB * 1024.0, kGB = kMB * 1024.0;
  if (v >= kGB) return deutsch.toString(v / kGB, 'f', 3) + QStringLiteral(" GB frei");
  if (v >= kMB) return deutsch.toString(v / kMB, 'f', 2) + QStringLiteral(" MB frei");
  // Plain bytes are shown up to just under 100 KB: 100000 gives "100.000 Bytes frei", 102400 gives
  // "100,0 KB frei".
  if (v < 102400.0) return deutsch.toString(v, 'f', 0) + QStringLiteral(" Bytes frei");
  return deutsch.toString(v / kKB, 'f', 1) + QStringLiteral(" KB frei");
}

// --- directory entries ---------------------------------------------------------------

void LSV2DirectoryList(const QString& Verzeichnis, const QString& Maske, QStringList& Liste, bool Leeren,
                       bool MitOrdnern, bool MitDateien) {
  if (Leeren) Liste.clear();
  // QDir would take an empty path for the current directory. The list has already been cleared by
  // then if Leeren is set.
  if (Verzeichnis.isEmpty()) return;
  const auto eintrag = [&Liste](const QFileInfo& fi) {
    const QString groesse = GebeLSV2DateiGroesse(fi);
    const QString name = fi.fileName();
    // A name the telegram cannot carry, or a file too large for its field, is left out.
    if (groesse.isEmpty() || name.isEmpty() || name.contains(QChar(0)) || !cp1252::darstellbar(name)) return;
    // LSV2DecodeDirEntry slices by position, so the order size, time, attribute, name must match
    // there. No NUL is appended here.
    Liste.append(groesse + GebeLSV2DateiZeit(fi) + GebeLSV2DateiAttribut(fi) + name);
  };
  QDir ordner(Verzeichnis);
  const QDir::SortFlags sortierung = QDir::Name | QDir::IgnoreCase;
  if (MitOrdnern) {
    // NoDot drops only ".", so ".." can appear among the folders. Maske is not applied to folders,
    // only to files.
    for (const QFileInfo& fi : ordner.entryInfoList(QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDot,
                                                    sortierung))
      eintrag(fi);
  }
  if (MitDateien) {
    for (const QFileInfo& fi : ordner.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, sortierung))
      if (PasstZuMaske(fi.fileName(), Maske)) eintrag(fi);
  }
}

std::optional<TLSV2FileListBoxExData> LSV2DecodeDirEntry(QString& Puffer) {
  // Fields without at least one more character are no entry; Puffer then stays as it is, and a
  // caller looping until nullopt ends here.
  if (Puffer.size() <= kEintragsFelder) return std::nullopt;
  TLSV2FileListBoxExData e;
  e.Atribut = LSV2AttributZuText(Puffer.mid(8, 4));
  // The attribute is decoded first because the size text of a directory is blank.
  e.IsDir = e.Atribut.contains(u'D');
  e.Date = LSV2ZeitZuText(Puffer.mid(4, 4));
  e.Size = LSV2GroesseZuText(e.IsDir, Puffer.left(4));
  // The search starts behind the fields, since they may hold zero bytes themselves, such as the
  // size of a directory.
  const qsizetype nul = Puffer.indexOf(QChar(0), kEintragsFelder);
  if (nul < 0) {
    e.Name = Puffer.mid(kEintragsFelder);
    Puffer.clear();
  } else {
    e.Name = Puffer.mid(kEintragsFelder, nul - kEintragsFelder);
    Puffer.remove(0, nul + 1);
  }
  return e;
}

// --- DLE transparency and text helpers -------------------------------------------------

void VerdoppleDLE(QString& Text) { verdopple(Text, QChar(kLSV2DLE)); }
void VerdoppleDLE(QByteArray& Text) { verdopple(Text, char(kLSV2DLE)); }
void EntferneDoppelteDLE(QString& Text) { entdopple(Text, QChar(kLSV2DLE)); }
void EntferneDoppelteDLE(QByteArray& Text) { entdopple(Text, char(kLSV2DLE)); }

void EntferneNullzeichenAmEnde(QString& Text) {
  qsizetype n = Text.size();
  while (n > 0 && Text[n - 1] == QChar(0)) --n;
  Text.truncate(n);
}

// Sums the codes from "%" up to but not including the next "?" and writes the sum as four hex
// digits over the zeros of the block that follows. "%1?" sums 37 + 49 = 86 and yields "0056". The
// length of Text does not change.
void FillNcChecksum(QByteArray& Text) {
  constexpr QByteArrayView kBlock("?\r\n0000");
  quint32 summe = 0;
  bool zaehlen = false;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const quint8 code = quint8(Text.at(i));
    if (code < 33) continue;  // control characters and the blank do not count
    if (code == '%') zaehlen = true;
    if (zaehlen && code == '?') {
      // A "?" without this exact block still ends the sum, but nothing is written.
      if (QByteArrayView(Text).sliced(i).startsWith(kBlock)) {
        const QByteArray hex = QByteArray::number(summe, 16).toUpper().rightJustified(4, '0');
        std::copy(hex.begin(), hex.end(), Text.begin() + i + 3);
      }
      summe = 0;
      zaehlen = false;
    }
    // The remainder keeps the sum within four hex digits, so the copy cannot run past the zeros. A
    // further "%" before the "?" is added like any other character and does not restart the sum.
    if (zaehlen) summe = (summe + code) % 65536;
  }
}
