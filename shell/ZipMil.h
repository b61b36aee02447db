#pragma once
// The archive component: lists, extracts and packs archives through the 7-Zip
// library, picking the format by the file's extension. It asks before files are
// overwritten and for passwords, reports progress through one event and shows
// its own error messages; none of its operations raises.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "shell/SevenZipMil.h"

// One archive entry as a table row.
struct TArchivEintrag {
  quint64 Size = 0;      // bytes; 0 for folders
  uint32_t Attr = 0;     // attribute bits as the archive holds them
  uint32_t Typ = 0;      // 0 file, 1 folder
  QDateTime DateTime;    // modification time, local
  // 0 name, 1 type text, 2 folder inside the archive, 3 date and time,
  // 4 packed KB, 5 KB, 6 attribute letters, 7 full path inside the archive ("/").
  QString s[8];
};

// The record of the entry at that path inside the archive ("/"): kind, name,
// folder, type text and path; sizes, date and attributes stay empty.
TArchivEintrag ArchivEintragAusPfad(const QString& pfad, bool ordner);

// pszipBytes reports an extraction's bytes in thousandths (0..1000), at most
// every 100 ms: one large entry moves the bar too.
enum TzipProgressStage { pszipStarting, pszipRunning, pszipEnding, pszipBytes };

class TzipMil;
using TtipProgressEvent = std::function<void(TzipMil* sender, T7zInArchive* archiveIn, T7zOutArchive* archiveOut,
                                             qint64 value, TzipProgressStage stage, const QString& datei)>;

// The handler class for an archive path, chosen by its extension (zip for any
// extension the table does not know).
sz::GUID ArchiveFormatFromExtension(const QString& pfad);
// Bytes as kilobytes with three decimals, "," and "." as separators ("1,500", "1.024,000").
QString KilobyteText(quint64 bytes);
// "R", "H", "S", "A" for the set bits of an attribute value.
QString AttributBuchstaben(uint32_t attr);

class TzipMil {
public:
  TzipMil() = default;

  const QString& Archivname() const { return m_archivname; }
  void SetArchivname(const QString& name) {
    if (name != m_archivname) m_archivname = name;
  }
  const QString& Zielverzeichnis() const { return m_zielverzeichnis; }
  void SetZielverzeichnis(const QString& ordner) {
    if (ordner != m_zielverzeichnis) m_zielverzeichnis = ordner;
  }

  // The host's lists; the component neither creates nor frees them.
  QList<TArchivEintrag>* Fileliste = nullptr;
  QStringList* StringList = nullptr;
  TtipProgressEvent OnProgress;
  // Set (from the progress event) to end a running extraction: the entry
  // being written is dropped, entries finished before stay, no message.
  std::atomic<bool> Abbruch{false};
  // With attributes: whether an entry's execute bit is taken over too.
  bool AusfuehrbarUebernehmen = true;
  // The library file; tests point it elsewhere.
  QString Bibliothek = QString::fromLatin1(k7zBibliothek);

  // Appends one record per entry of `Archivname` to `Fileliste`, as far as it
  // can be read; what was wrong with the archive goes to `ListenSchaden`.
  void DecompressFileNames();
  // A listing keeps at most this many records (negative: all); ListenAnzahl
  // gives the archive's entries then, ListenStand the entries gone through.
  qsizetype ListenGrenze = -1;
  std::atomic<quint32> ListenAnzahl{0};
  std::atomic<quint32> ListenStand{0};
  // Set from another thread to end a listing between two entries.
  // Set from another thread to end a listing between two entries. A listing
  // may run in a thread of its own (without OnProgress): the password box is
  // then asked in the application's thread.
  std::atomic<bool> ListenAbbruch{false};
  // Why the last listing is incomplete or in doubt (a damaged or cut archive); empty when sound.
  QString ListenSchaden;
  // Extracts every entry below `Zielverzeichnis`.
  void DecompressAll(bool Ueberschreiben, bool Attribute);
  // The same for the entries whose path `StringList` holds (any case); Cancel
  // in the overwrite question ends the extraction.
  void DecompressAtStringList(bool Ueberschreiben, bool Attribute);
  // Packs the files and folders (ending with "/") that `StringList` names into `Archivname`.
  void CompressAtStringList(bool Ueberschreiben);
  // True when the handler that the extension picks opens the file.
  bool IsFileArchiveZip(const QString& archivname) const;

private:
  void DoProgress(T7zInArchive* in, T7zOutArchive* out, qint64 wert, TzipProgressStage stufe, const QString& datei);
  bool RequireArchivname() const;
  bool RequireZielverzeichnis() const;
  std::unique_ptr<T7zInArchive> Oeffnen();
  // Opened for extraction: an archive whose headers are damaged raises the archive error.
  std::unique_ptr<T7zInArchive> ZumEntpackenOeffnen();
  // Reports the bytes of the extraction and passes on an abort.
  void BytesMelden(T7zInArchive& archiv);
  QString ZielWurzel() const;
  sz::HRESULT DateiZiel(T7zInArchive* a, uint32_t index, const QString& wurzel, const QString& rel, bool attribute,
                        std::unique_ptr<T7zEintragsZiel>& z, QString& text) const;
  void Abschliessen(std::unique_ptr<T7zInArchive>& archiv, QStringList fehler, const QString& abbruch);
  void EntpackenMelden(const QString& text) const;
  int UeberschreibenFragen(const QString& eintrag) const;

  QString m_archivname;
  QString m_zielverzeichnis;
};
