#pragma once
// Binding to the 7-Zip library (7z.so, loaded at run time): the format list,
// opening an archive from a stream of ours, the entries and their properties.
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>
#include <functional>
#include <memory>
#include <stdexcept>

#include "shell/SevenZipCom.h"

class QFileInfo;

// Where the library is found on Debian (package p7zip-full).
extern const char* const k7zBibliothek;

// Errors of the binding: loading the library and the library's result codes.
class EArchivFehler : public std::runtime_error {
public:
  explicit EArchivFehler(const QString& text);
  QString text() const { return QString::fromUtf8(what()); }
};

// The text of a library result code ("Fehlerhaftes Archiv: " and the reason).
QString ArchivFehlerText(sz::HRESULT code);
// 0 does nothing; any other code raises the archive error.
void RaiseArchiveError(sz::HRESULT code);
// A FILETIME (UTC, 100 ns since 1601) as local date and time.
QDateTime FileTimeToLocalDateTime(const sz::FILETIME& zeit);

struct T7zFormat {
  QString name;
  sz::GUID classId;
  QStringList erweiterungen;  // without dots, lower case as the library gives them
};

// One loaded library file; archives share it and it is unloaded with the last.
class T7zPlugin {
public:
  // Raises "Fehler beim Laden der Bibliothek %s", "%s Ist keine 7z Bibliothek"
  // or "%s Ist keine Formatbibliothek".
  explicit T7zPlugin(const QString& datei);
  ~T7zPlugin();
  T7zPlugin(const T7zPlugin&) = delete;
  T7zPlugin& operator=(const T7zPlugin&) = delete;

  // A new object of the handler class; negative codes raise the archive error.
  void* CreateObject(const sz::GUID& classId, const sz::GUID& iid) const;
  QList<T7zFormat> Formate() const;

  QString BstrText(sz::BSTR text) const;
  sz::BSTR NeuerBstr(const QString& text) const;
  void FreeBstr(sz::BSTR text) const;
  void VariantClear(sz::PROPVARIANT* wert) const;

private:
  using CreateObjectFn = sz::HRESULT (*)(const sz::GUID*, const sz::GUID*, void**);
  using GetNumberOfFormatsFn = sz::HRESULT (*)(uint32_t*);
  using GetHandlerProperty2Fn = sz::HRESULT (*)(uint32_t, uint32_t, sz::PROPVARIANT*);
  using SysAllocStringFn = sz::BSTR (*)(const wchar_t*);
  using SysFreeStringFn = void (*)(sz::BSTR);
  using SysStringLenFn = uint32_t (*)(sz::BSTR);
  using VariantClearFn = sz::HRESULT (*)(sz::PROPVARIANT*);

  void* m_handle = nullptr;
  CreateObjectFn m_createObject = nullptr;
  GetNumberOfFormatsFn m_getNumberOfFormats = nullptr;
  GetHandlerProperty2Fn m_getHandlerProperty2 = nullptr;
  SysAllocStringFn m_sysAllocString = nullptr;
  SysFreeStringFn m_sysFreeString = nullptr;
  SysStringLenFn m_sysStringLen = nullptr;
  VariantClearFn m_variantClear = nullptr;
};

class T7zOpenCallback;

// Progress of a library call: total true gives the whole amount, false the amount done.
// A result other than 0 stops the call.
using T7zProgressCallback = std::function<sz::HRESULT(bool total, qint64 wert)>;

// Where one entry's data go while it is extracted.
class T7zEintragsZiel {
public:
  virtual ~T7zEintragsZiel() = default;
  virtual QIODevice* Geraet() = 0;
  // The entry's data are complete and sound; false with a reason when keeping them fails.
  virtual bool Fertig(QString& fehler) { (void)fehler; return true; }
  // The entry failed or the extraction broke off: drop what was written.
  virtual void Verwerfen() {}
};

// Asked for each entry to extract: a target, or none to pass over the entry. A
// text without a failure code is a per-entry failure (the entry is passed over
// and the text collected); with a failure code the whole extraction ends with it.
using T7zGetStreamCallBack =
    std::function<sz::HRESULT(uint32_t index, std::unique_ptr<T7zEintragsZiel>& ziel, QString& fehler)>;

// An entry name as a relative path below a target folder ("\" and "/" both
// separate); empty when the name is absolute, has a drive prefix, ".." or NUL.
QString SichererEintragsPfad(const QString& name);
// Why a safe relative path cannot be a file below wurzel: a name longer than
// a file system keeps, or a path longer than the system takes; empty when it can.
QString EintragsPfadZuLang(const QString& wurzel, const QString& relativ);
// An entry name as messages show it: a very long one cut in the middle.
QString EintragImText(const QString& name);

// The safe way to write an extracted file: the folders on the way are made
// below the (canonical) root only, the data go to a new file beside the target
// that replaces it only when the entry is complete, no link is followed and an
// existing target the user may not write stays. Only the read-only bit and the
// owner's execute bit of the entry's attributes are applied.
class T7zDateiZiel final : public T7zEintragsZiel {
public:
  // nullptr with the reason when the target cannot be made.
  static std::unique_ptr<T7zDateiZiel> Anlegen(const QString& wurzel, const QString& relativ,
                                               bool attributeSetzen, uint32_t attribute, QString& fehler);
  ~T7zDateiZiel() override;
  QIODevice* Geraet() override { return m_datei.get(); }
  bool Fertig(QString& fehler) override;
  void Verwerfen() override;

private:
  T7zDateiZiel() = default;
  std::unique_ptr<QFile> m_datei;
  QString m_ziel, m_temp;
  unsigned m_modus = 0;
};

// Makes the folders of a relative path below the canonical root; false with a
// reason when a folder on the way leads outside the root or cannot be made.
bool OrdnerUnterWurzel(const QString& wurzel, const QString& relativerOrdner, QString& fehler);
// Is the attribute value a symbolic link (unix mode in the high half)?
bool EintragIstLink(uint32_t attribute);
// Is the entry name the target folder itself ("." or "./")?
bool EintragIstZielOrdner(const QString& name);

// An archive opened for reading through one format handler.
class T7zInArchive {
public:
  T7zInArchive(std::shared_ptr<const T7zPlugin> plugin, const sz::GUID& classId);
  ~T7zInArchive();
  T7zInArchive(const T7zInArchive&) = delete;
  T7zInArchive& operator=(const T7zInArchive&) = delete;

  // Opens the file read-only; a file the handler does not know raises the archive error.
  void OpenArchiveFile(const QString& datei);
  // The same on a device of the caller, which must stay open until CloseArchive.
  void OpenArchiveStream(QIODevice* geraet);
  void CloseArchive();

  uint32_t EntryCount() const;
  QString EntryPath(uint32_t index) const;
  QString EntryName(uint32_t index) const;
  quint64 EntrySize(uint32_t index) const;
  quint64 EntryPackedSize(uint32_t index) const;
  bool EntryIsFolder(uint32_t index) const;
  uint32_t EntryAttributes(uint32_t index) const;
  // Why the entry is passed over instead of made as a file: a symbolic or hard
  // link, a device, FIFO or socket; empty for a plain file.
  QString EntryUebergangen(uint32_t index) const;
  // Modification time in UTC; invalid when the archive keeps none.
  QDateTime EntryModified(uint32_t index) const;

  // What the handler found wrong with the archive as a whole (cut short, a
  // damaged header, ...), as German text; empty for a sound archive. Gebaut
  // is true when the damage touches what the entries are (names, kinds,
  // sizes): then no entry can be written as it was stored.
  QString ArchivSchaden(bool* gebaut = nullptr) const;

  // Extracts every file entry below the folder. Names with "..", absolute
  // names and drive prefixes are refused, symlink entries are skipped, no path
  // leaves the folder; gives one text per entry that failed (empty: all well).
  QStringList ExtractAllToFolder(const QString& ordner);
  // Extracts one entry into the caller's device; gives the failure text of the
  // entry (empty: all well).
  QString ExtractEntryToStream(uint32_t index, QIODevice* ziel, bool test);
  // Extracts the listed (or all) entries into the targets the callback gives;
  // one text per entry that failed. Library failures raise the archive error.
  QStringList ExtractEntries(const QList<uint32_t>& indizes, bool test, const T7zGetStreamCallBack& ziel);
  QStringList ExtractAllEntries(bool test, const T7zGetStreamCallBack& ziel);
  void AssignProgressCallback(T7zProgressCallback rueckruf) { m_fortschritt = std::move(rueckruf); }
  const T7zProgressCallback& fortschritt() const { return m_fortschritt; }

  // Asked at most once per open archive; false means cancel.
  using PasswortFrage = std::function<bool(QString& passwort)>;
  void AssignPasswordCallback(PasswortFrage frage) { m_passwortFrage = std::move(frage); }
  // Called by the library's callbacks.
  sz::HRESULT PasswortGeben(sz::BSTR* passwort);

  const T7zPlugin& plugin() const { return *m_plugin; }
  sz::IInArchive* handler() const;

private:
  sz::PROPVARIANT Eigenschaft(uint32_t index, uint32_t propId) const;
  void Oeffnen(sz::IInStream* strom);
  QStringList Entpacken(const uint32_t* indizes, uint32_t anzahl, bool test, const T7zGetStreamCallBack& ziel);

  std::shared_ptr<const T7zPlugin> m_plugin;
  sz::GUID m_classId;
  mutable sz::IInArchive* m_handler = nullptr;
  T7zOpenCallback* m_openCallback = nullptr;
  PasswortFrage m_passwortFrage;
  T7zProgressCallback m_fortschritt;
  bool m_passwortBekannt = false;
  QString m_passwort;
};

// A reader for the given handler class on the library file.
std::unique_ptr<T7zInArchive> NewInArchive(const sz::GUID& classId, const QString& bibliothek);

// One entry to be written.
struct T7zBatchItem {
  enum TSourceMode { smStream, smFile };
  TSourceMode SourceMode = smFile;
  QIODevice* Stream = nullptr;
  bool StreamBesitzt = false;  // the stream is freed with the item
  uint32_t Attributes = 0;
  QDateTime CreationTime, LastWriteTime;
  QString Path;  // name inside the archive, "/" separated
  bool IsFolder = false;
  bool IsAnti = false;
  QString FileName;
  quint64 Size = 0;
  ~T7zBatchItem();
};

// An archive written from a batch of files and streams. Every write makes the
// archive from the batch alone; nothing of an older file survives.
class T7zOutArchive {
public:
  T7zOutArchive(std::shared_ptr<const T7zPlugin> plugin, const sz::GUID& classId);
  ~T7zOutArchive();
  T7zOutArchive(const T7zOutArchive&) = delete;
  T7zOutArchive& operator=(const T7zOutArchive&) = delete;

  void AddStreamEntry(QIODevice* stream, bool besitzt, uint32_t attribute, const QDateTime& erstellt,
                      const QDateTime& geaendert, const QString& pfad, bool ordner, bool anti);
  // Adds the file when it exists (links followed), else nothing.
  void AddFileEntry(const QString& datei, const QString& pfad);
  // Adds the folder's matching contents ("*.*;*.nc"), sub-folders first and
  // depth first, names beginning with "." left out; symlinked folders are not entered.
  void AddFolderEntries(const QString& ordner, const QString& praefix, const QString& muster, bool rekursiv);
  // Writes the archive into a new file that replaces the old one only on success.
  void WriteToFile(const QString& datei);
  void WriteToStream(QIODevice* geraet);
  void AssignProgressCallback(T7zProgressCallback rueckruf) { m_fortschritt = std::move(rueckruf); }
  void ClearEntries() { m_batch.clear(); }
  void AssignPassword(const QString& passwort) { m_passwort = passwort; }
  // One handler setting ("x" = 9, "he" = true, "m" = "LZMA2").
  void AssignProperty(const QString& name, const QVariant& wert);

  const std::vector<std::unique_ptr<T7zBatchItem>>& batch() const { return m_batch; }
  const QString& passwort() const { return m_passwort; }
  const T7zProgressCallback& fortschritt() const { return m_fortschritt; }
  const T7zPlugin& plugin() const { return *m_plugin; }
  sz::IOutArchive* handler() const;

private:
  void OrdnerBesuchen(const QString& ordner, const QString& oben, const QString& praefix,
                      const QStringList& muster, bool rekursiv);

  std::shared_ptr<const T7zPlugin> m_plugin;
  sz::GUID m_classId;
  mutable sz::IOutArchive* m_handler = nullptr;
  std::vector<std::unique_ptr<T7zBatchItem>> m_batch;
  T7zProgressCallback m_fortschritt;
  QString m_passwort;
};

std::unique_ptr<T7zOutArchive> NewOutArchive(const sz::GUID& classId, const QString& bibliothek);

// The 7-Zip attribute value of a file on disk: the Windows bits and, flagged by
// 0x8000, the unix mode in the high half.
uint32_t DateiAttribute(const QFileInfo& info);
