#include "shell/SevenZipMil.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QIODevice>
#include <atomic>

#include "platform/SystemFehler.h"

const char* const k7zBibliothek = "/usr/lib/p7zip/7z.so";

EArchivFehler::EArchivFehler(const QString& text) : std::runtime_error(text.toStdString()) {}

QString ArchivFehlerText(sz::HRESULT code) {
  QString grund;
  switch (code) {
    case sz::S_FALSE: grund = QStringLiteral("Unzulässige Funktion."); break;
    case sz::E_NOTIMPL: grund = QStringLiteral("Nicht implementiert."); break;
    case sz::E_NOINTERFACE: grund = QStringLiteral("Schnittstelle nicht unterstützt."); break;
    case sz::E_ABORT: grund = QStringLiteral("Vorgang abgebrochen."); break;
    case int32_t(0x8007000E): grund = QStringLiteral("Nicht genügend Speicher."); break;
    case int32_t(0x80070057): grund = QStringLiteral("Falscher Parameter."); break;
    default:
      // The library reports system errors as 0x8007xxxx with the errno below.
      if ((uint32_t(code) & 0xFFFF0000u) == 0x80070000u)
        grund = SystemFehlerText(int(uint32_t(code) & 0xFFFFu));
      else
        grund = QStringLiteral("Unbekannter Fehler (0x%1).").arg(uint32_t(code), 8, 16, QLatin1Char('0'));
  }
  return QStringLiteral("Fehlerhaftes Archiv: ") + grund;
}

void RaiseArchiveError(sz::HRESULT code) {
  if (code != sz::S_OK) throw EArchivFehler(ArchivFehlerText(code));
}

static QDateTime FileTimeZuUtc(const sz::FILETIME& zeit) {
  const quint64 ticks = (quint64(zeit.dwHighDateTime) << 32) | zeit.dwLowDateTime;
  // 1601-01-01 to 1970-01-01 in 100 ns steps.
  constexpr qint64 kBis1970 = 116444736000000000LL;
  const qint64 ms = (qint64(ticks) - kBis1970) / 10000;
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QDateTime FileTimeToLocalDateTime(const sz::FILETIME& zeit) { return FileTimeZuUtc(zeit).toLocalTime(); }

// ---------------------------------------------------------------------------

T7zPlugin::T7zPlugin(const QString& datei) {
  m_handle = dlopen(QFile::encodeName(datei).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) throw EArchivFehler(QStringLiteral("Fehler beim Laden der Bibliothek %1").arg(datei));
  auto symbol = [this](const char* name) { return dlsym(m_handle, name); };
  m_createObject = reinterpret_cast<CreateObjectFn>(symbol("CreateObject"));
  if (!m_createObject) {
    dlclose(m_handle);
    throw EArchivFehler(QStringLiteral("%1 Ist keine 7z Bibliothek").arg(datei));
  }
  m_getNumberOfFormats = reinterpret_cast<GetNumberOfFormatsFn>(symbol("GetNumberOfFormats"));
  m_getHandlerProperty2 = reinterpret_cast<GetHandlerProperty2Fn>(symbol("GetHandlerProperty2"));
  m_sysAllocString = reinterpret_cast<SysAllocStringFn>(symbol("SysAllocString"));
  m_sysFreeString = reinterpret_cast<SysFreeStringFn>(symbol("SysFreeString"));
  m_sysStringLen = reinterpret_cast<SysStringLenFn>(symbol("SysStringLen"));
  m_variantClear = reinterpret_cast<VariantClearFn>(symbol("VariantClear"));
  if (!symbol("GetHandlerProperty") || !m_getNumberOfFormats || !m_getHandlerProperty2 ||
      !m_sysAllocString || !m_sysFreeString || !m_sysStringLen || !m_variantClear) {
    dlclose(m_handle);
    throw EArchivFehler(QStringLiteral("%1 Ist keine Formatbibliothek").arg(datei));
  }
}

T7zPlugin::~T7zPlugin() { dlclose(m_handle); }

void* T7zPlugin::CreateObject(const sz::GUID& classId, const sz::GUID& iid) const {
  void* objekt = nullptr;
  const sz::HRESULT code = m_createObject(&classId, &iid, &objekt);
  if (code < 0) RaiseArchiveError(code);
  if (!objekt) RaiseArchiveError(sz::E_NOINTERFACE);
  return objekt;
}

QString T7zPlugin::BstrText(sz::BSTR text) const {
  return text ? QString::fromWCharArray(text, qsizetype(m_sysStringLen(text))) : QString();
}

sz::BSTR T7zPlugin::NeuerBstr(const QString& text) const {
  const std::wstring breit = text.toStdWString();
  return m_sysAllocString(breit.c_str());
}

void T7zPlugin::FreeBstr(sz::BSTR text) const { m_sysFreeString(text); }

void T7zPlugin::VariantClear(sz::PROPVARIANT* wert) const { m_variantClear(wert); }

QList<T7zFormat> T7zPlugin::Formate() const {
  QList<T7zFormat> formate;
  uint32_t anzahl = 0;
  if (m_getNumberOfFormats(&anzahl) != sz::S_OK) return formate;
  for (uint32_t i = 0; i < anzahl; ++i) {
    T7zFormat format{};
    sz::PROPVARIANT wert{};
    if (m_getHandlerProperty2(i, sz::kHandlerName, &wert) == sz::S_OK && wert.vt == sz::VT_BSTR)
      format.name = BstrText(wert.bstrVal);
    m_variantClear(&wert);
    // The class id comes as a byte string of 16 bytes.
    if (m_getHandlerProperty2(i, sz::kHandlerClassID, &wert) != sz::S_OK || wert.vt != sz::VT_BSTR ||
        !wert.bstrVal) {
      m_variantClear(&wert);
      continue;
    }
    std::memcpy(&format.classId, wert.bstrVal, sizeof format.classId);
    m_variantClear(&wert);
    if (m_getHandlerProperty2(i, sz::kHandlerExtension, &wert) == sz::S_OK && wert.vt == sz::VT_BSTR)
      format.erweiterungen = BstrText(wert.bstrVal).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_variantClear(&wert);
    formate.append(format);
  }
  return formate;
}

// ---------------------------------------------------------------------------
// Our objects handed to the library: reference counted, freed at the last Release.

namespace sz_intern {

template <typename Basis>
class ReferenzZaehler : public Basis {
public:
  sz::ULONG AddRef() override { return ++m_referenzen; }
  sz::ULONG Release() override {
    const sz::ULONG rest = --m_referenzen;
    if (rest == 0) delete this;
    return rest;
  }
  virtual ~ReferenzZaehler() = default;

private:
  std::atomic<sz::ULONG> m_referenzen{1};
};

}  // namespace sz_intern

using sz_intern::ReferenzZaehler;

namespace {

// A QIODevice as the library's stream; owns the device when asked to.
class T7zStream final : public ReferenzZaehler<sz::IInStream>,
                        public sz::IStreamGetSize,
                        public sz::ISequentialOutStream {
public:
  T7zStream(QIODevice* geraet, bool besitzt) : m_geraet(geraet), m_besitzt(besitzt) {}
  ~T7zStream() override {
    if (m_besitzt) delete m_geraet;
  }

  sz::HRESULT QueryInterface(const sz::GUID& iid, void** aus) override {
    if (iid == sz::IID_IUnknown || iid == sz::IID_ISequentialInStream || iid == sz::IID_IInStream)
      *aus = static_cast<sz::IInStream*>(this);
    else if (iid == sz::IID_IStreamGetSize)
      *aus = static_cast<sz::IStreamGetSize*>(this);
    else if (iid == sz::IID_ISequentialOutStream)
      *aus = static_cast<sz::ISequentialOutStream*>(this);
    else {
      *aus = nullptr;
      return sz::E_NOINTERFACE;
    }
    AddRef();
    return sz::S_OK;
  }
  sz::ULONG AddRef() override { return ReferenzZaehler<sz::IInStream>::AddRef(); }
  sz::ULONG Release() override { return ReferenzZaehler<sz::IInStream>::Release(); }

  sz::HRESULT Read(void* daten, uint32_t groesse, uint32_t* gelesen) override {
    const qint64 n = m_geraet->read(static_cast<char*>(daten), groesse);
    if (gelesen) *gelesen = n > 0 ? uint32_t(n) : 0;
    return n < 0 ? sz::E_FAIL : sz::S_OK;
  }
  sz::HRESULT Write(const void* daten, uint32_t groesse, uint32_t* geschrieben) override {
    const qint64 n = m_geraet->write(static_cast<const char*>(daten), groesse);
    if (geschrieben) *geschrieben = n > 0 ? uint32_t(n) : 0;
    return n == qint64(groesse) ? sz::S_OK : sz::E_FAIL;
  }
  sz::HRESULT Seek(int64_t versatz, uint32_t ursprung, uint64_t* neu) override {
    qint64 basis = 0;
    if (ursprung == 1) basis = m_geraet->pos();
    else if (ursprung == 2) basis = m_geraet->size();
    else if (ursprung != 0) return int32_t(0x80070057);
    const qint64 ziel = basis + versatz;
    if (ziel < 0) return int32_t(0x80070083);  // negative seek
    // Sequential devices cannot go past their end; files may.
    if (!m_geraet->seek(ziel)) return sz::E_FAIL;
    if (neu) *neu = uint64_t(ziel);
    return sz::S_OK;
  }
  sz::HRESULT GetSize(uint64_t* groesse) override {
    if (groesse) *groesse = uint64_t(m_geraet->size());
    return sz::S_OK;
  }

private:
  QIODevice* m_geraet;
  bool m_besitzt;
};

}  // namespace

// The open callback of an archive; passes password requests to it.
class T7zOpenCallback final : public ReferenzZaehler<sz::IArchiveOpenCallback>,
                              public sz::ICryptoGetTextPassword {
public:
  explicit T7zOpenCallback(T7zInArchive* archiv) : m_archiv(archiv) {}
  void Trennen() { m_archiv = nullptr; }

  sz::HRESULT QueryInterface(const sz::GUID& iid, void** aus) override {
    if (iid == sz::IID_IUnknown || iid == sz::IID_IArchiveOpenCallback)
      *aus = static_cast<sz::IArchiveOpenCallback*>(this);
    else if (iid == sz::IID_ICryptoGetTextPassword)
      *aus = static_cast<sz::ICryptoGetTextPassword*>(this);
    else {
      *aus = nullptr;
      return sz::E_NOINTERFACE;
    }
    AddRef();
    return sz::S_OK;
  }
  sz::ULONG AddRef() override { return ReferenzZaehler<sz::IArchiveOpenCallback>::AddRef(); }
  sz::ULONG Release() override { return ReferenzZaehler<sz::IArchiveOpenCallback>::Release(); }
  sz::HRESULT SetTotal(const uint64_t*, const uint64_t*) override { return sz::S_OK; }
  sz::HRESULT SetCompleted(const uint64_t*, const uint64_t*) override { return sz::S_OK; }
  sz::HRESULT CryptoGetTextPassword(sz::BSTR* passwort) override {
    if (!m_archiv) return sz::E_ABORT;
    return m_archiv->PasswortGeben(passwort);
  }

private:
  T7zInArchive* m_archiv;
};

// ---------------------------------------------------------------------------

T7zInArchive::T7zInArchive(std::shared_ptr<const T7zPlugin> plugin, const sz::GUID& classId)
    : m_plugin(std::move(plugin)), m_classId(classId) {}

T7zInArchive::~T7zInArchive() { CloseArchive(); }

sz::IInArchive* T7zInArchive::handler() const {
  if (!m_handler)
    m_handler = static_cast<sz::IInArchive*>(m_plugin->CreateObject(m_classId, sz::IID_IInArchive));
  return m_handler;
}

void T7zInArchive::OpenArchiveFile(const QString& datei) {
  auto* file = new QFile(datei);
  if (!file->open(QIODevice::ReadOnly)) {
    const QString grund = DateiFehlerGrund(*file);
    delete file;
    throw EArchivFehler(QStringLiteral("Fehlerhaftes Archiv: ") + grund);
  }
  auto* strom = new T7zStream(file, true);
  try {
    Oeffnen(strom);
  } catch (...) {
    strom->Release();
    throw;
  }
  strom->Release();  // the handler keeps its own reference while open
}

void T7zInArchive::OpenArchiveStream(QIODevice* geraet) {
  auto* strom = new T7zStream(geraet, false);
  try {
    Oeffnen(strom);
  } catch (...) {
    strom->Release();
    throw;
  }
  strom->Release();
}

void T7zInArchive::Oeffnen(sz::IInStream* strom) {
  if (!m_openCallback) m_openCallback = new T7zOpenCallback(this);
  const uint64_t maxStart = 1 << 20;
  RaiseArchiveError(handler()->Open(strom, &maxStart, m_openCallback));
}

void T7zInArchive::CloseArchive() {
  m_passwortBekannt = false;
  m_passwort.clear();
  if (m_handler) {
    m_handler->Close();
    m_handler->Release();
    m_handler = nullptr;
  }
  if (m_openCallback) {
    m_openCallback->Trennen();
    m_openCallback->Release();
    m_openCallback = nullptr;
  }
}

sz::HRESULT T7zInArchive::PasswortGeben(sz::BSTR* passwort) {
  if (!m_passwortBekannt) {
    if (!m_passwortFrage) return sz::E_ABORT;
    QString text;
    if (!m_passwortFrage(text)) return sz::E_ABORT;
    m_passwort = text;
    m_passwortBekannt = true;
  }
  *passwort = m_plugin->NeuerBstr(m_passwort);
  return sz::S_OK;
}

uint32_t T7zInArchive::EntryCount() const {
  uint32_t anzahl = 0;
  RaiseArchiveError(handler()->GetNumberOfItems(&anzahl));
  return anzahl;
}

sz::PROPVARIANT T7zInArchive::Eigenschaft(uint32_t index, uint32_t propId) const {
  sz::PROPVARIANT wert{};
  if (handler()->GetProperty(index, propId, &wert) != sz::S_OK) {
    m_plugin->VariantClear(&wert);
    wert = {};
  }
  return wert;
}

namespace {
quint64 Zahl(const sz::PROPVARIANT& wert) {
  switch (wert.vt) {
    case sz::VT_UI1: return wert.ulVal & 0xFF;
    case sz::VT_UI2: return wert.ulVal & 0xFFFF;
    case sz::VT_UI4: return wert.ulVal;
    case sz::VT_I4: return wert.lVal < 0 ? 0 : quint64(wert.lVal);
    case sz::VT_UI8: return wert.uhVal;
    case sz::VT_I8: return wert.hVal < 0 ? 0 : quint64(wert.hVal);
    default: return 0;
  }
}
}  // namespace

QString T7zInArchive::EntryPath(uint32_t index) const {
  sz::PROPVARIANT wert = Eigenschaft(index, sz::kpidPath);
  const QString text = wert.vt == sz::VT_BSTR ? m_plugin->BstrText(wert.bstrVal) : QString();
  m_plugin->VariantClear(&wert);
  return text;
}

quint64 T7zInArchive::EntrySize(uint32_t index) const { return Zahl(Eigenschaft(index, sz::kpidSize)); }

quint64 T7zInArchive::EntryPackedSize(uint32_t index) const {
  return Zahl(Eigenschaft(index, sz::kpidPackSize));
}

bool T7zInArchive::EntryIsFolder(uint32_t index) const {
  const sz::PROPVARIANT wert = Eigenschaft(index, sz::kpidIsDir);
  return wert.vt == sz::VT_BOOL && wert.boolVal != 0;
}

uint32_t T7zInArchive::EntryAttributes(uint32_t index) const {
  return uint32_t(Zahl(Eigenschaft(index, sz::kpidAttrib)));
}

QDateTime T7zInArchive::EntryModified(uint32_t index) const {
  const sz::PROPVARIANT wert = Eigenschaft(index, sz::kpidMTime);
  if (wert.vt != sz::VT_FILETIME) return {};
  return FileTimeZuUtc(wert.filetime);
}

// An entry name as a relative path below the target, or empty when refused.
static QString SichererEintragsPfad(const QString& name) {
  QString pfad = name;
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (pfad.startsWith(QLatin1Char('/')) || (pfad.size() >= 2 && pfad[1] == QLatin1Char(':')) ||
      pfad.contains(QChar(0)))
    return {};
  QStringList teile;
  for (const QString& teil : pfad.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (teil == QLatin1String("..")) return {};
    if (teil != QLatin1String(".")) teile << teil;
  }
  return teile.join(QLatin1Char('/'));
}

namespace {
class T7zExtractCallback final : public ReferenzZaehler<sz::IArchiveExtractCallback>,
                                 public sz::ICryptoGetTextPassword {
public:
  T7zExtractCallback(T7zInArchive* archiv, const QString& ziel) : m_archiv(archiv), m_ziel(ziel) {}
  QStringList fehler;

  // An extraction that broke off leaves no half-written file.
  void Abgebrochen() {
    if (!m_datei.isEmpty()) QFile::remove(m_datei);
    m_datei.clear();
  }

  sz::HRESULT QueryInterface(const sz::GUID& iid, void** aus) override {
    if (iid == sz::IID_IUnknown || iid == sz::IID_IArchiveExtractCallback)
      *aus = static_cast<sz::IArchiveExtractCallback*>(this);
    else if (iid == sz::IID_ICryptoGetTextPassword)
      *aus = static_cast<sz::ICryptoGetTextPassword*>(this);
    else {
      *aus = nullptr;
      return sz::E_NOINTERFACE;
    }
    AddRef();
    return sz::S_OK;
  }
  sz::ULONG AddRef() override { return ReferenzZaehler<sz::IArchiveExtractCallback>::AddRef(); }
  sz::ULONG Release() override { return ReferenzZaehler<sz::IArchiveExtractCallback>::Release(); }
  sz::HRESULT SetTotal(uint64_t) override { return sz::S_OK; }
  sz::HRESULT SetCompleted(const uint64_t*) override { return sz::S_OK; }
  sz::HRESULT PrepareOperation(int32_t) override { return sz::S_OK; }
  sz::HRESULT CryptoGetTextPassword(sz::BSTR* passwort) override { return m_archiv->PasswortGeben(passwort); }

  sz::HRESULT GetStream(uint32_t index, sz::ISequentialOutStream** aus, int32_t modus) override {
    *aus = nullptr;
    m_datei.clear();
    m_name = QString();
    if (modus != sz::kExtract || m_archiv->EntryIsFolder(index)) return sz::S_OK;
    const QString name = m_archiv->EntryPath(index);
    m_name = name;
    const uint32_t attr = m_archiv->EntryAttributes(index);
    if ((attr & 0x8000) && ((attr >> 16) & S_IFMT) == S_IFLNK) {
      fehler << name + QStringLiteral(": symbolischer Link übergangen");
      return sz::S_OK;
    }
    const QString rel = SichererEintragsPfad(name);
    if (rel.isEmpty()) {
      fehler << name + QStringLiteral(": Name außerhalb des Zielordners abgewiesen");
      return sz::S_OK;
    }
    const QString ziel = m_ziel + QLatin1Char('/') + rel;
    const QString ordner = QFileInfo(ziel).path();
    QDir().mkpath(ordner);
    // A symlinked folder on the way must not lead out of the target.
    const QString echt = QFileInfo(ordner).canonicalFilePath();
    if (echt != m_ziel && !echt.startsWith(m_ziel + QLatin1Char('/'))) {
      fehler << name + QStringLiteral(": Name außerhalb des Zielordners abgewiesen");
      return sz::S_OK;
    }
    const int fd = ::open(QFile::encodeName(ziel).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      fehler << name + QStringLiteral(": ") + SystemFehlerText(errno);
      return sz::S_OK;
    }
    auto* datei = new QFile;
    datei->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    m_datei = ziel;
    *aus = new T7zStream(datei, true);
    return sz::S_OK;
  }
  sz::HRESULT SetOperationResult(int32_t ergebnis) override {
    if (ergebnis != sz::kOK) {
      fehler << (m_name.isEmpty() ? QStringLiteral("?") : m_name) + (ergebnis == sz::kWrongPassword ? QStringLiteral(": falsches Passwort")
                                                          : QStringLiteral(": Daten fehlerhaft"));
      if (!m_datei.isEmpty()) QFile::remove(m_datei);
    }
    m_datei.clear();
    return sz::S_OK;
  }

private:
  T7zInArchive* m_archiv;
  QString m_ziel, m_datei, m_name;
};
}  // namespace

QStringList T7zInArchive::ExtractAllToFolder(const QString& ordner) {
  QDir().mkpath(ordner);
  auto* rueckruf = new T7zExtractCallback(this, QFileInfo(ordner).canonicalFilePath());
  const sz::HRESULT code = handler()->Extract(nullptr, 0xFFFFFFFFu, 0, rueckruf);
  if (code != sz::S_OK) rueckruf->Abgebrochen();
  const QStringList fehler = rueckruf->fehler;
  rueckruf->Release();
  RaiseArchiveError(code);
  return fehler;
}

std::unique_ptr<T7zInArchive> NewInArchive(const sz::GUID& classId, const QString& bibliothek) {
  return std::make_unique<T7zInArchive>(std::make_shared<const T7zPlugin>(bibliothek), classId);
}
