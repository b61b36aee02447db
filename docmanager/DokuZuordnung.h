#pragma once
// Assignment files (".DZO"): the documents assigned to an NC program, four
// lines per entry, and the rule that stores document folders below the
// documentation folder relative to it.
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// One entry of the assignment list.
struct TMySatzB {
  // Cached icon: -1 not looked up yet, -8 the document is missing, else looked up.
  int ImageIndex = -1;
  // Display name, file name without folder (empty for a folder), absolute folder ending with "/".
  QString s[3];
};

namespace doku {
inline const QString kPrefixBemerkung = QStringLiteral("Bemerkung-");
inline const QString kPrefixProgramm = QStringLiteral("Programm-");
constexpr int kMaxKurzerPfad = 300;
} // namespace doku

// The stored form of a folder: below DokuPfad (a separator must follow it)
// the rest without a leading separator; anything else unchanged.
QString ErstelleKurzenDatenPfad(const QString& Stri, const QString& DokuPfad);
// The absolute form of a stored folder. "\" reads as "/"; a value beginning
// with "/" is absolute, one leading "\" means relative; values with a drive
// letter or "\\" are kept as they stand.
QString ErstelleDatenPfad(const QString& Stri, const QString& DokuPfad);
// True for values written on Windows that name a drive or a network share.
bool IstFremderPfad(const QString& Stri);

// Reads the file into liste (empty when it is missing). Lines that carry no
// code are skipped; a value line before the first entry ends the reading.
// False when the file exists and cannot be read, or when abbrechen (asked now
// and then, from a reading thread) said so. gelesen counts the entries read.
bool LeseZuordnungsDatei(const QString& datei, const QString& DokuPfad, QList<TMySatzB>& liste,
                         const std::function<bool()>& abbrechen = {}, std::atomic<int>* gelesen = nullptr);

// The file's bytes for the list: Windows-1252, or UTF-8 with a byte-order mark
// when a text does not fit it.
QByteArray ZuordnungsBytes(const QList<TMySatzB>& liste, const QString& DokuPfad);

// A list that holds no entry of its own (only the automatic "Bemerkung-" and
// "Programm-" entries, at most two) is not kept.
bool ZuordnungBehalten(const QList<TMySatzB>& liste);

enum class ZuordnungGeschrieben { Geschrieben, Geloescht, Fehler };
// Writes through a temporary file; a failure leaves the old file intact and
// applies no deletion rule. Run as a step of a worker thread given up on
// while its text is made, it touches no file.
ZuordnungGeschrieben SchreibeZuordnungsDatei(const QString& datei, const QList<TMySatzB>& liste,
                                             const QString& DokuPfad, QString& fehler);

// The entry for an existing file or folder; false for a path that is neither.
// The display name is the file name without extension, or the folder name.
bool EintragAusPfad(const QString& pfad, TMySatzB& satz);

// -1, 0, 1 as QString::compare with Qt::CaseInsensitive orders the texts;
// ASCII is folded on the spot, so that a million entries sort without a
// folded copy of each.
int VergleicheOhneFall(QStringView x, QStringView y);
// -1, 0, 1 as the assignment list orders two entries by a column: 0 the display
// names, 1 and 2 the file names or folders and then the display names, any case;
// other columns compare equal.
int VergleicheB(const TMySatzB& a, const TMySatzB& b, int spalte);

// Names with CR or LF would add lines to the file; names longer than the file
// system allows cannot name a document.
bool EintragsNameZulaessig(const QString& name);
bool PfadZulaessig(const QString& pfad);
