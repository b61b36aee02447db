#pragma once
// Binding to the 7-Zip library (7z.so, loaded at run time): the format list,
// opening an archive from a stream of ours, the entries and their properties.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "shell/SevenZipCom.h"

class QIODevice;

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
  quint64 EntrySize(uint32_t index) const;
  quint64 EntryPackedSize(uint32_t index) const;
  bool EntryIsFolder(uint32_t index) const;
  uint32_t EntryAttributes(uint32_t index) const;
  // Modification time in UTC; invalid when the archive keeps none.
  QDateTime EntryModified(uint32_t index) const;

  // Extracts every file entry below the folder. Names with "..", absolute
  // names and drive prefixes are refused, symlink entries are skipped, no path
  // leaves the folder; gives one text per entry that failed (empty: all well).
  QStringList ExtractAllToFolder(const QString& ordner);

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

  std::shared_ptr<const T7zPlugin> m_plugin;
  sz::GUID m_classId;
  mutable sz::IInArchive* m_handler = nullptr;
  T7zOpenCallback* m_openCallback = nullptr;
  PasswortFrage m_passwortFrage;
  bool m_passwortBekannt = false;
  QString m_passwort;
};

// A reader for the given handler class on the library file.
std::unique_ptr<T7zInArchive> NewInArchive(const sz::GUID& classId, const QString& bibliothek);
