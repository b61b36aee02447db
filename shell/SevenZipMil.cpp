/*
 * Loads the 7-Zip library at run time and wraps its handlers for listing, unpacking and writing
 * archives. The plugin object resolves the exports; archive objects share it and create their
 * handler on first use, so the library stays loaded while they live. During a call the library
 * works through our reference counted streams and callbacks, which ask for passwords, report
 * progress and hand out targets or sources. Error codes of a whole operation become EArchivFehler,
 * while faults of single entries are collected as text and returned. Strings crossing the border
 * are allocated and freed by the library's functions.
 */
#include "shell/SevenZipMil.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <atomic>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/DateiSchreiber.h"
#include "platform/SystemFehler.h"

const char* const k7zBibliothek = "/usr/lib/p7zip/7z.so";

EArchivFehler::EArchivFehler(const QString& text) : std::runtime_error(text.toStdString()) {}

// The fixed cases are matched first, so 0x8007000E gets its own text and never reaches the errno
// branch. 0x8007001C does: the low half is 28, which SystemFehlerText turns into words. E_FAIL has
// neither and is shown as its hexadecimal number 0x80004005.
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

// Throws for S_FALSE as well, although it is not negative: handlers answer Open with it when the
// data are not an archive of their format.
void RaiseArchiveError(sz::HRESULT code) {
  if (code != sz::S_OK) throw EArchivFehler(ArchivFehlerText(code));
}

static QDateTime FileTimeZuUtc(const sz::FILETIME& zeit) {
  const quint64 ticks = (quint64(zeit.dwHighDateTime) << 32) | zeit.dwLowDateTime;
  // 1601-01-01 to 1970-01-01 in 100 ns steps.
  constexpr qint64 kBis1970 = 116444736000000000LL;
  // The signed subtraction lets times before 1970 come out negative. 116444736010000000 ticks lie
  // 10000000 steps after 1970, which gives 1000 ms; fractions of a millisecond are cut off.
  const qint64 ms = (qint64(ticks) - kBis1970) / 10000;
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QDateTime FileTimeToLocalDateTime(const sz::FILETIME& zeit) { return FileTimeZuUtc(zeit).toLocalTime(); }

// ---------------------------------------------------------------------------

T7zPlugin::T7zPlugin(const QString& datei) {
  // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a later call, and
  // RTLD_LOCAL keeps the library's exports out of the global symbol lookup.
  m_handle = dlopen(QFile::encodeName(datei).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) throw EArchivFehler(QStringLiteral("Fehler beim Laden der Bibliothek %1").arg(datei));
  auto symbol = [this](const char* name) { return dlsym(m_handle, name); };
  m_createObject = reinterpret_cast<CreateObjectFn>(symbol("CreateObject"));
  // A constructor that throws gets no destructor call, so the handle has to be closed by hand on
  // this path and on the one below.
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
  // GetHandlerProperty is only looked up as a mark of a format library and its address is not
  // kept. The other functions are stored and later called without a null check, which relies on
  // this test.
  if (!symbol("GetHandlerProperty") || !m_getNumberOfFormats || !m_getHandlerProperty2 ||
      !m_sysAllocString || !m_sysFreeString || !m_sysStringLen || !m_variantClear) {
    dlclose(m_handle);
    throw EArchivFehler(QStringLiteral("%1 Ist keine Formatbibliothek").arg(datei));
  }
}

T7zPlugin::~T7zPlugin() { dlclose(m_handle); }

// Returns the object with one reference that the caller must release. The pointer is typed only by
// iid, so callers must cast it to exactly that interface. A result without an object counts as
// E_NOINTERFACE even when the code reports no failure.
void* T7zPlugin::CreateObject(const sz::GUID& classId, const sz::GUID& iid) const {
  void* objekt = nullptr;
  const sz::HRESULT code = m_createObject(&classId, &iid, &objekt);
  if (code < 0) RaiseArchiveError(code);
  if (!objekt) RaiseArchiveError(sz::E_NOINTERFACE);
  return objekt;
}

// Takes the length from the BSTR itself instead of looking for a terminating zero. A null BSTR
// becomes a null QString. The caller still owns the BSTR.
QString T7zPlugin::BstrText(sz::BSTR text) const {
  return text ? QString::fromWCharArray(text, qsizetype(m_sysStringLen(text))) : QString();
}

// The caller, or the library it is handed to, has to free the result. The text is passed as a
// zero-terminated string, so it ends at the first null character.
sz::BSTR T7zPlugin::NeuerBstr(const QString& text) const {
  const std::wstring breit = text.toStdWString();
  return m_sysAllocString(breit.c_str());
}

void T7zPlugin::FreeBstr(sz::BSTR text) const { m_sysFreeString(text); }

void T7zPlugin::VariantClear(sz::PROPVARIANT* wert) const { m_variantClear(wert); }

// Asks each handler in turn for name, class id and extensions, using one variant that is cleared
// between the questions. A failed count gives an empty list. A missing name or extension leaves
// that field empty.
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
      // Without a class id no handler object could be created, so the format is left out of the
      // list.
      m_variantClear(&wert);
      continue;
    }
    std::memcpy(&format.classId, wert.bstrVal, sizeof format.classId);
    m_variantClear(&wert);
    // Extensions arrive as one text separated by spaces: "abc xyz" becomes two list entries, and
    // doubled spaces produce no empty ones.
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

// Implements the count once for whichever interface is the Basis. An object starts with one
// reference, held by whoever called new, and that holder must call Release instead of delete. The
// counter is atomic because the library may take and drop references on its own threads.
template <typename Basis>
class ReferenzZaehler : public Basis {
public:
  sz::ULONG AddRef() override { return ++m_referenzen; }
  sz::ULONG Release() override {
    // The count is copied to a local because the object, and m_referenzen with it, is gone after
    // delete this.
    const sz::ULONG rest = --m_referenzen;
    if (rest == 0) delete this;
    return rest;
  }
  // Lets delete this reach the derived destructor. It stands behind the methods of Basis in the
  // virtual table, so the slots the library calls keep their places.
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
                        public sz::IOutStream,
                        public sz::IOutStreamFlush {
public:
  // schreibFehler, when given, takes the reason of a failed write.
  T7zStream(QIODevice* geraet, bool besitzt, QString* schreibFehler = nullptr)
      : m_geraet(geraet), m_besitzt(besitzt), m_schreibFehler(schreibFehler) {}
  // When the stream owns the device, the last Release closes it, and that may happen long after
  // our code let go, once the handler drops its own reference.
  ~T7zStream() override {
    if (m_besitzt) delete m_geraet;
  }

  // Each base has its own address inside the object, so the cast must name the interface asked
  // for; returning plain this would give the library a wrong virtual table. IUnknown is always
  // answered through the same base, which keeps the object's identity comparable. A successful
  // query adds a reference for the asker.
  sz::HRESULT QueryInterface(const sz::GUID& iid, void** aus) override {
    if (iid == sz::IID_IUnknown || iid == sz::IID_ISequentialInStream || iid == sz::IID_IInStream)
      *aus = static_cast<sz::IInStream*>(this);
    else if (iid == sz::IID_IStreamGetSize)
      *aus = static_cast<sz::IStreamGetSize*>(this);
    else if (iid == sz::IID_ISequentialOutStream || iid == sz::IID_IOutStream)
      *aus = static_cast<sz::IOutStream*>(this);
    else if (iid == sz::IID_IOutStreamFlush)
      *aus = static_cast<sz::IOutStreamFlush*>(this);
    else {
      *aus = nullptr;
      return sz::E_NOINTERFACE;
    }
    AddRef();
    return sz::S_OK;
  }
  // One override serves all four bases, so a reference taken through any interface counts on the
  // same counter.
  sz::ULONG AddRef() override { return ReferenzZaehler<sz::IInStream>::AddRef(); }
  sz::ULONG Release() override { return ReferenzZaehler<sz::IInStream>::Release(); }

  // Fewer bytes than asked for is a normal result, and S_OK with 0 bytes tells the library that
  // the stream has ended.
  sz::HRESULT Read(void* daten, uint32_t groesse, uint32_t* gelesen) override {
    const qint64 n = m_geraet->read(static_cast<char*>(daten), groesse);
    if (gelesen) *gelesen = n > 0 ? uint32_t(n) : 0;
    return n < 0 ? sz::E_FAIL : sz::S_OK;
  }
  // Anything short of the full size counts as failed. An errno is packed into the 0x8007xxxx form
  // that ArchivFehlerText takes apart again: 28 becomes 0x8007001C. The text stored through
  // m_schreibFehler is what the extraction later reports in place of the bare code.
  sz::HRESULT Write(const void* daten, uint32_t groesse, uint32_t* geschrieben) override {
    const qint64 n = m_geraet->write(static_cast<const char*>(daten), groesse);
    if (geschrieben) *geschrieben = n > 0 ? uint32_t(n) : 0;
    if (n == qint64(groesse)) return sz::S_OK;
    // A full disk is the target's fault, not the archive's: keep the reason.
    const int nr = errno;
    if (m_schreibFehler) {
      auto* datei = qobject_cast<QFileDevice*>(m_geraet);
      *m_schreibFehler = datei ? DateiFehlerGrund(*datei) : SystemFehlerText(nr);
    }
    return nr > 0 && nr <= 0xFFFF ? sz::HRESULT(0x80070000u | uint32_t(nr)) : sz::E_FAIL;
  }
  // Works out the absolute target first: origin 2 with offset -22 on a device of 1000 bytes goes
  // to 978. An unknown origin is answered as a wrong parameter, and neu is written only after the
  // device has really moved.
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
  sz::HRESULT SetSize(uint64_t groesse) override {
    auto* datei = qobject_cast<QFileDevice*>(m_geraet);
    if (datei) return datei->resize(qint64(groesse)) ? sz::S_OK : sz::E_FAIL;
    // A buffer only grows by writing; shrinking is what the handlers ask.
    return qint64(groesse) <= m_geraet->size() || m_geraet->isSequential() ? sz::S_OK : sz::E_FAIL;
  }
  sz::HRESULT GetSize(uint64_t* groesse) override {
    if (groesse) *groesse = uint64_t(m_geraet->size());
    return sz::S_OK;
  }
  sz::HRESULT Flush() override { return sz::S_OK; }

private:
  QIODevice* m_geraet;
  bool m_besitzt;
  QString* m_schreibFehler;
};

}  // namespace

// The open callback of an archive; passes password requests to it.
class T7zOpenCallback final : public ReferenzZaehler<sz::IArchiveOpenCallback>,
                              public sz::ICryptoGetTextPassword {
public:
  // Holds the archive as a bare pointer. Because the handler may keep this object longer than the
  // archive lives, CloseArchive calls Trennen, after which password requests end with E_ABORT.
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

// Runs before the members are destroyed, so m_plugin still keeps the library loaded while its
// handler is closed and released.
T7zInArchive::~T7zInArchive() { CloseArchive(); }

namespace {
// One setting of a handler; E_NOINTERFACE for a handler that takes none.
sz::HRESULT SetzeEigenschaft(sz::IUnknown* handler, const T7zPlugin& plugin, const QString& name, const QVariant& wert) {
  auto* einstellungen = static_cast<sz::ISetProperties*>(nullptr);
  // Success brings a reference of its own, which the Release at the end gives back.
  const sz::HRESULT gefunden = handler->QueryInterface(sz::IID_ISetProperties, reinterpret_cast<void**>(&einstellungen));
  if (gefunden != sz::S_OK || !einstellungen) return gefunden != sz::S_OK ? gefunden : sz::E_NOINTERFACE;
  sz::PROPVARIANT v{};
  // The library's true is -1, all bits set, not 1. Whole numbers go over as VT_UI4, and any other
  // type is sent as its text.
  switch (wert.typeId()) {
    case QMetaType::Bool: v.vt = sz::VT_BOOL; v.boolVal = wert.toBool() ? -1 : 0; break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: v.vt = sz::VT_UI4; v.ulVal = wert.toUInt(); break;
    default: v.vt = sz::VT_BSTR; v.bstrVal = plugin.NeuerBstr(wert.toString()); break;
  }
  const std::wstring breit = name.toStdWString();
  const wchar_t* namen[1] = {breit.c_str()};
  const sz::HRESULT code = einstellungen->SetProperties(namen, &v, 1);
  // Frees the string made for the default case; for numbers and booleans it merely resets the
  // variant.
  plugin.VariantClear(&v);
  einstellungen->Release();
  return code;
}
}  // namespace

// Creates the handler on first use, even from const methods. After CloseArchive the next call
// creates a new one that has no archive open, so entries can be queried only between opening and
// closing.
sz::IInArchive* T7zInArchive::handler() const {
  if (!m_handler)
    m_handler = static_cast<sz::IInArchive*>(m_plugin->CreateObject(m_classId, sz::IID_IInArchive));
  return m_handler;
}

// Opening the file here first gives a missing or unreadable file its own reason instead of a
// general library code. From then on the stream owns the QFile, so no path below deletes it
// directly.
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

// The device stays with the caller and must remain alive and open until CloseArchive, since the
// handler reads from it for later listing and extraction too.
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

// The callback is created once and reused until CloseArchive. The beginning of the archive is
// searched within the first 1 << 20 = 1048576 bytes, which allows for data placed in front of it.
// Any code but S_OK is thrown to the two callers, which then release their stream.
void T7zInArchive::Oeffnen(sz::IInStream* strom) {
  if (!m_openCallback) m_openCallback = new T7zOpenCallback(this);
  const uint64_t maxStart = 1 << 20;
  RaiseArchiveError(handler()->Open(strom, &maxStart, m_openCallback));
}

// Can be called repeatedly; the null checks make a second call do nothing. It also forgets the
// password, so the next archive opened with this object asks again. Close comes before Release,
// which lets the handler drop its stream and callback, and Trennen comes before our last use of
// the callback.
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

// Serves both opening and extraction. The question is put once and the answer kept until
// CloseArchive; an empty answer counts as known too, which is why a separate flag exists. No
// question function, or a refusal by the user, ends the operation with E_ABORT. Each request gets
// a new string, since the library frees the one it receives.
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

// A property that cannot be read comes back as an empty variant, so callers only look at vt. The
// result is theirs: a variant with text has to go through VariantClear, while numbers, booleans
// and times hold no memory.
sz::PROPVARIANT T7zInArchive::Eigenschaft(uint32_t index, uint32_t propId) const {
  sz::PROPVARIANT wert{};
  if (handler()->GetProperty(index, propId, &wert) != sz::S_OK) {
    m_plugin->VariantClear(&wert);
    wert = {};
  }
  return wert;
}

namespace {
// Narrow types are masked because only their low bytes are defined in the union. Negative numbers
// become 0, and so does a missing or unexpected type: a result of 0 may therefore also mean that
// the archive does not tell.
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

// An entry without a time gives an invalid QDateTime, otherwise the time is in UTC.
QDateTime T7zInArchive::EntryModified(uint32_t index) const {
  const sz::PROPVARIANT wert = Eigenschaft(index, sz::kpidMTime);
  if (wert.vt != sz::VT_FILETIME) return {};
  return FileTimeZuUtc(wert.filetime);
}

// Joins the error and warning flags and lists the text of each known bit. Flags 0x240 are
// kpvDataAfterEnd and kpvDataError: both texts appear, and gebaut becomes false because neither
// row sets it. One set row is enough for true. The result is empty when no known flag is set, and
// gebaut may be null.
QString T7zInArchive::ArchivSchaden(bool* gebaut) const {
  static const struct {
    uint32_t flagge;
    bool gebaut;
    const char16_t* text;
  } kSchaeden[] = {
      {sz::kpvIsNotArc, true, u"kein gültiges Archiv"},
      {sz::kpvHeadersError, true, u"Kopfdaten fehlerhaft"},
      {sz::kpvEncryptedHeadersError, true, u"verschlüsselte Kopfdaten fehlerhaft"},
      {sz::kpvUnavailableStart, true, u"Anfang des Archivs fehlt"},
      {sz::kpvUnconfirmedStart, true, u"Anfang des Archivs nicht bestätigt"},
      {sz::kpvUnexpectedEnd, true, u"unerwartetes Ende des Archivs"},
      {sz::kpvDataAfterEnd, false, u"Daten nach dem Ende des Archivs"},
      {sz::kpvUnsupportedMethod, false, u"nicht unterstützte Methode"},
      {sz::kpvUnsupportedFeature, false, u"nicht unterstützte Eigenschaft"},
      {sz::kpvDataError, false, u"Daten fehlerhaft"},
      {sz::kpvCrcError, false, u"CRC-Fehler"},
  };
  uint32_t flaggen = 0;
  for (const uint32_t id : {sz::kpidErrorFlags, sz::kpidWarningFlags}) {
    sz::PROPVARIANT wert{};
    if (handler()->GetArchiveProperty(id, &wert) == sz::S_OK) flaggen |= uint32_t(Zahl(wert));
    m_plugin->VariantClear(&wert);
  }
  QStringList texte;
  bool bau = false;
  for (const auto& s : kSchaeden) {
    if (!(flaggen & s.flagge)) continue;
    texte << QString::fromUtf16(s.text);
    bau = bau || s.gebaut;
  }
  if (gebaut) *gebaut = bau;
  return texte.isEmpty() ? QString() : QStringLiteral("Archiv beschädigt: ") + texte.join(QStringLiteral(", "));
}

QString T7zInArchive::EntryName(uint32_t index) const {
  sz::PROPVARIANT wert = Eigenschaft(index, sz::kpidName);
  const QString text = wert.vt == sz::VT_BSTR ? m_plugin->BstrText(wert.bstrVal) : QString();
  m_plugin->VariantClear(&wert);
  return text;
}

// Turns an entry name into a path relative to the target folder, or into an empty string when it
// is refused. Backslashes are changed first so that the later tests see one separator only.
// "a\.\b//c" becomes "a/b/c"; "/a", "c:a" and "a/../b" are refused. A name made of dots alone,
// such as "./", also ends up empty, so callers that care must tell that case apart with
// EintragIstZielOrdner.
QString SichererEintragsPfad(const QString& name) {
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

// Limits count bytes of the encoded name, not characters, so a name with umlauts reaches them
// sooner. PATH_MAX includes the terminating zero, hence >= there and > for the single name. Empty
// means that the path fits.
QString EintragsPfadZuLang(const QString& wurzel, const QString& relativ) {
  for (const QString& teil : relativ.split(QLatin1Char('/')))
    if (QFile::encodeName(teil).size() > NAME_MAX) return QStringLiteral("Name zu lang abgewiesen");
  if (QFile::encodeName(wurzel + QLatin1Char('/') + relativ).size() >= PATH_MAX)
    return QStringLiteral("Pfad zu lang abgewiesen");
  return {};
}

// Shortens only names above 181 characters, where cutting pays. A name of 300 characters keeps its
// first 120 and last 60 and gets " (300 Zeichen)" behind them.
QString EintragImText(const QString& name) {
  constexpr qsizetype kAnfang = 120, kEnde = 60;
  if (name.size() <= kAnfang + kEnde + 1) return name;
  return name.left(kAnfang) + QStringLiteral("…") + name.right(kEnde) +
         QStringLiteral(" (%1 Zeichen)").arg(name.size());
}

// Bit 0x8000 says that the high half holds a unix mode; without it those bits mean nothing here.
// 0xA1FF8000 is a link, as its mode is octal 120777.
bool EintragIstLink(uint32_t attribute) {
  return (attribute & 0x8000) && ((attribute >> 16) & S_IFMT) == S_IFLNK;
}

// Recognises names such as "." or "./." that mean the target folder itself. An empty name and one
// starting with a slash do not count, since all_of alone would also accept an empty list.
bool EintragIstZielOrdner(const QString& name) {
  QString pfad = name;
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QStringList teile = pfad.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return !pfad.startsWith(QLatin1Char('/')) && !teile.isEmpty() &&
         std::all_of(teile.cbegin(), teile.cend(), [](const QString& t) { return t == QLatin1String("."); });
}

// Gives the reason why an entry that is not a regular file or folder is passed over, or an empty
// string when it can be unpacked.
QString T7zInArchive::EntryUebergangen(uint32_t index) const {
  // The kind of file: tar keeps it in the unix mode alone, zip and 7z in the
  // high half of the attributes.
  const uint32_t attribute = EntryAttributes(index);
  const uint32_t modus = (attribute & 0x8000) ? attribute >> 16 : 0;
  const uint32_t art = uint32_t(Zahl(Eigenschaft(index, sz::kpidPosixAttrib))) & S_IFMT;
  if (art != 0 || modus != 0) {
    // A file type from kpidPosixAttrib wins; the mode from the attributes is used only if there is
    // none. Regular files and folders fall to default and go on to the hard link test.
    switch (art != 0 ? art : modus & S_IFMT) {
      case S_IFLNK: return QStringLiteral("symbolischer Link übergangen");
      case S_IFCHR:
      case S_IFBLK: return QStringLiteral("Gerätedatei übergangen");
      case S_IFIFO: return QStringLiteral("FIFO übergangen");
      case S_IFSOCK: return QStringLiteral("Socket übergangen");
      default: break;
    }
  }
  sz::PROPVARIANT wert = Eigenschaft(index, sz::kpidHardLink);
  const QString ziel = wert.vt == sz::VT_BSTR ? m_plugin->BstrText(wert.bstrVal) : QString();
  m_plugin->VariantClear(&wert);
  // The archive holds no data for it: it names a file stored before.
  if (!ziel.isEmpty()) return QStringLiteral("harter Link auf \"") + ziel + QStringLiteral("\" übergangen");
  return {};
}

// The slash is added before comparing so that "/ziel/abc" is not taken to lie below "/ziel/ab".
// The root "/" already ends with one and gets no second.
static bool LiegtUnter(const QString& pfad, const QString& wurzel) {
  return pfad == wurzel || pfad.startsWith(wurzel.endsWith(QLatin1Char('/')) ? wurzel : wurzel + QLatin1Char('/'));
}

static QString AusserhalbText() { return QStringLiteral("Name außerhalb des Zielordners abgewiesen"); }

// wurzel must exist and be a canonical path, because it is compared as text with canonical paths.
// relativerOrdner may be empty and then means the root itself.
bool OrdnerUnterWurzel(const QString& wurzel, const QString& relativerOrdner, QString& fehler) {
  // The deepest folder that exists must lie below the root before anything is made,
  // so that a link on the way cannot lead the new folders outside.
  QString vorhanden = relativerOrdner.isEmpty() ? wurzel : wurzel + QLatin1Char('/') + relativerOrdner;
  // Climbs from the wanted folder to the nearest existing one: for root/a/b/c with only root/a
  // present it stops at root/a. The other two conditions end the climb at the root.
  while (!QFileInfo::exists(vorhanden) && LiegtUnter(vorhanden, wurzel) && vorhanden != wurzel)
    vorhanden = QFileInfo(vorhanden).path();
  if (!LiegtUnter(QFileInfo(vorhanden).canonicalFilePath(), wurzel)) {
    fehler = AusserhalbText();
    return false;
  }
  const QString ordner = relativerOrdner.isEmpty() ? wurzel : wurzel + QLatin1Char('/') + relativerOrdner;
  if (!QDir().mkpath(ordner) || !QFileInfo(ordner).isDir()) {
    fehler = QStringLiteral("Ordner kann nicht angelegt werden: ") + ordner;
    return false;
  }
  // The folders now exist, so the complete path can be resolved once more; the first test could
  // only cover the part that was already there.
  if (!LiegtUnter(QFileInfo(ordner).canonicalFilePath(), wurzel)) {
    fehler = AusserhalbText();
    return false;
  }
  return true;
}

static unsigned NeueDateiModus() {
  static const unsigned modus = [] {
    // The process mask can only be read by setting it, so it is put back at once. This happens a
    // single time and the result is kept; a mask of 022 gives 0644.
    const mode_t maske = ::umask(0);
    ::umask(maske);
    return unsigned(0666 & ~maske);
  }();
  return modus;
}

// Prepares an entry's file under a temporary name, while the final name stays untouched until
// Fertig. Null means refused, with the reason in fehler. relativ must already have passed
// SichererEintragsPfad, since it is appended to the root unchanged.
std::unique_ptr<T7zDateiZiel> T7zDateiZiel::Anlegen(const QString& wurzel, const QString& relativ,
                                                     bool attributeSetzen, uint32_t attribute, QString& fehler) {
  const qsizetype schnitt = relativ.lastIndexOf(QLatin1Char('/'));
  if (!OrdnerUnterWurzel(wurzel, schnitt < 0 ? QString() : relativ.left(schnitt), fehler)) return nullptr;
  const QString ziel = wurzel + QLatin1Char('/') + relativ;
  const QByteArray zielRoh = QFile::encodeName(ziel);
  struct stat st {};
  // lstat looks at a link itself. An existing link is allowed because the later rename replaces
  // the link and does not write through it.
  if (::lstat(zielRoh.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      fehler = SystemFehlerText(EISDIR);
      return nullptr;
    }
    // A read-only file, or one the user may not write, stays.
    if (!S_ISLNK(st.st_mode) && (!(st.st_mode & 0222) || ::access(zielRoh.constData(), W_OK) != 0)) {
      fehler = SystemFehlerText(EACCES);
      return nullptr;
    }
  }
  // The temporary file sits in the target's folder so that rename stays within one file system.
  // Cutting the name to 40 characters leaves room for the additions: at up to 3 bytes each in
  // UTF-8 that is 120 + 8 = 128 bytes.
  QByteArray vorlage = QFile::encodeName(QFileInfo(ziel).path() + QStringLiteral("/.") +
                                         QFileInfo(ziel).fileName().left(40) + QStringLiteral(".XXXXXX"));
  const int fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
  if (fd < 0) {
    fehler = SystemFehlerText(errno);
    return nullptr;
  }
  std::unique_ptr<T7zDateiZiel> z(new T7zDateiZiel);
  z->m_ziel = ziel;
  z->m_temp = QFile::decodeName(vorlage);
  // mkostemp creates the file for its owner alone, so the usual mode is worked out here and set in
  // Fertig.
  z->m_modus = NeueDateiModus();
  // Only write protection and the owner's execute bit are taken over from the archive; set-user-id
  // and group bits are not. Attributes 0x81ED8000 hold mode 0755: with a mask of 022 the file ends
  // up as 0744.
  if (attributeSetzen) {
    const bool unix = attribute & 0x8000;
    const uint32_t modus = attribute >> 16;
    if ((attribute & 0x01) || (unix && !(modus & S_IWUSR))) z->m_modus &= ~0222u;
    if (unix && (modus & S_IXUSR)) z->m_modus |= S_IXUSR;
  }
  z->m_datei = std::make_unique<QFile>();
  z->m_datei->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
  return z;
}

// A target dropped without a successful Fertig leaves no temporary file behind.
T7zDateiZiel::~T7zDateiZiel() { Verwerfen(); }

// Moves the finished file to its final name, so that name never shows half-written data. A further
// call after the first finds no open file and returns true.
bool T7zDateiZiel::Fertig(QString& fehler) {
  if (!m_datei) return true;
  const int fd = m_datei->handle();
  // flush comes first, since a full disk may show only when the buffered data are written. The
  // mode is set through the descriptor and therefore before close.
  const bool geschrieben = m_datei->flush() && ::fchmod(fd, m_modus) == 0;
  // Saved now because close and the cleanup may overwrite errno before the text is made.
  const int fehlerNr = errno;
  m_datei->close();
  m_datei.reset();
  if (!geschrieben || ::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_ziel).constData()) != 0) {
    fehler = SystemFehlerText(geschrieben ? errno : fehlerNr);
    ::unlink(QFile::encodeName(m_temp).constData());
    return false;
  }
  // An empty m_temp marks the file as handed over, so the Verwerfen in the destructor finds
  // nothing to delete.
  m_temp.clear();
  return true;
}

void T7zDateiZiel::Verwerfen() {
  m_datei.reset();
  if (!m_temp.isEmpty()) ::unlink(QFile::encodeName(m_temp).constData());
  m_temp.clear();
}

namespace {

// The caller's device as a target; the caller keeps it.
class T7zGeraetZiel final : public T7zEintragsZiel {
public:
  explicit T7zGeraetZiel(QIODevice* geraet) : m_geraet(geraet) {}
  QIODevice* Geraet() override { return m_geraet; }

private:
  QIODevice* m_geraet;
};

// Adapter between the library's extract calls and our per-entry targets. The
// stream handed to the library does not own the device: the target does, and
// it decides at the entry's result whether the data are kept.
class T7zExtractCallback final : public ReferenzZaehler<sz::IArchiveExtractCallback>,
                                 public sz::ICryptoGetTextPassword {
public:
  // The function is kept by reference, so it must outlive the extraction; Entpacken guarantees
  // that by holding it for the whole library call.
  T7zExtractCallback(T7zInArchive* archiv, const T7zGetStreamCallBack& ziel) : m_archiv(archiv), m_zielGeber(ziel) {}
  ~T7zExtractCallback() override { Abgebrochen(); }
  QStringList fehler;
  QString abbruchText;  // why our side ended the extraction

  // Discards the target of an entry that got no good result. Harmless without one, which is why it
  // can be called at each new entry, after the extraction and in the destructor.
  void Abgebrochen() {
    if (m_ziel) m_ziel->Verwerfen();
    m_ziel.reset();
  }
  // The entry and reason of a write into a target that failed (a full disk).
  QString SchreibFehler() const { return m_schreibGrund.isEmpty() ? QString() : m_name + QStringLiteral(": ") + m_schreibGrund; }

  sz::HRESULT QueryInterface(const sz::GUID& iid, void** aus) override {
    if (iid == sz::IID_IUnknown || iid == sz::IID_IArchiveExtractCallback || iid == sz::IID_IProgress)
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
  // The progress function gets true with the total and false with the amount done. Its return
  // value goes back to the library, so a code other than S_OK from it stops the operation.
  sz::HRESULT SetTotal(uint64_t total) override {
    return m_archiv->fortschritt() ? m_archiv->fortschritt()(true, qint64(total)) : sz::S_OK;
  }
  sz::HRESULT SetCompleted(const uint64_t* fertig) override {
    return m_archiv->fortschritt() && fertig ? m_archiv->fortschritt()(false, qint64(*fertig)) : sz::S_OK;
  }
  sz::HRESULT PrepareOperation(int32_t) override { return sz::S_OK; }
  sz::HRESULT CryptoGetTextPassword(sz::BSTR* passwort) override { return m_archiv->PasswortGeben(passwort); }

  sz::HRESULT GetStream(uint32_t index, sz::ISequentialOutStream** aus, int32_t modus) override {
    *aus = nullptr;
    // A target still present here never got its result and is dropped before the new entry starts.
    Abgebrochen();
    m_name = EintragImText(m_archiv->EntryPath(index));
    // In test mode, or for an entry the library decodes only to reach a later one, there is
    // nothing to write and the stream stays null.
    if (modus != sz::kExtract || !m_zielGeber) return sz::S_OK;
    QString text;
    // The function has three ways to answer: a code other than S_OK ends the whole extraction with
    // text as the reason, S_OK with text notes a fault for this entry, and S_OK without a target
    // skips the entry.
    const sz::HRESULT code = m_zielGeber(index, m_ziel, text);
    if (code != sz::S_OK) {
      abbruchText = text;
      Abgebrochen();
      return code;
    }
    if (!text.isEmpty()) fehler << m_name + QStringLiteral(": ") + text;
    // The new stream's first reference passes to the library. The stream points at the device and
    // at m_schreibGrund without owning either.
    if (m_ziel) *aus = new T7zStream(m_ziel->Geraet(), false, &m_schreibGrund);
    return sz::S_OK;
  }
  // Decides the fate of the data: a bad result discards the target, a good one completes it
  // through Fertig. Either way S_OK is returned, so one damaged entry does not stop the remaining
  // ones.
  sz::HRESULT SetOperationResult(int32_t ergebnis) override {
    if (ergebnis != sz::kOK) {
      fehler << (m_name.isEmpty() ? QStringLiteral("?") : m_name) +
                    (ergebnis == sz::kWrongPassword ? QStringLiteral(": falsches Passwort")
                     : ergebnis == sz::kCRCError   ? QStringLiteral(": CRC-Fehler")
                                                   : QStringLiteral(": Daten fehlerhaft"));
      Abgebrochen();
    } else if (m_ziel) {
      QString text;
      if (!m_ziel->Fertig(text)) fehler << m_name + QStringLiteral(": ") + text;
      m_ziel.reset();
    }
    return sz::S_OK;
  }

private:
  T7zInArchive* m_archiv;
  const T7zGetStreamCallBack& m_zielGeber;
  std::unique_ptr<T7zEintragsZiel> m_ziel;
  QString m_name;
  QString m_schreibGrund;
};
}  // namespace

QStringList T7zInArchive::Entpacken(const uint32_t* indizes, uint32_t anzahl, bool test,
                                    const T7zGetStreamCallBack& ziel) {
  // One decoding thread: the library then calls back (progress, password,
  // targets) on this thread alone, which may ask the user and paint. With its
  // own decoding threads a 7z reports progress from one of them while this
  // thread waits inside the library. A handler without the setting decodes
  // on this thread anyway.
  SetzeEigenschaft(handler(), *m_plugin, QStringLiteral("mt"), 1u);
  // Holds its first reference until the texts below have been copied.
  auto* rueckruf = new T7zExtractCallback(this, ziel);
  const sz::HRESULT code = handler()->Extract(indizes, anzahl, test ? 1 : 0, rueckruf);
  // After an abort an unfinished target may remain. It is discarded here and not left to the
  // destructor, since the library could still hold a reference.
  rueckruf->Abgebrochen();
  const QStringList fehler = rueckruf->fehler;
  // The most precise reason wins: first the text from our target function, then the failed write
  // with its entry name. Only when both are empty does the bare code speak.
  const QString abbruch = rueckruf->abbruchText.isEmpty() ? rueckruf->SchreibFehler() : rueckruf->abbruchText;
  rueckruf->Release();
  if (code != sz::S_OK && !abbruch.isEmpty()) throw EArchivFehler(abbruch);
  RaiseArchiveError(code);
  return fehler;
}

// An empty list ends here without touching the library. The indices are passed on in the order
// given, and the library expects them ascending.
QStringList T7zInArchive::ExtractEntries(const QList<uint32_t>& indizes, bool test, const T7zGetStreamCallBack& ziel) {
  if (indizes.isEmpty()) return {};
  return Entpacken(indizes.constData(), uint32_t(indizes.size()), test, ziel);
}

QStringList T7zInArchive::ExtractAllEntries(bool test, const T7zGetStreamCallBack& ziel) {
  return Entpacken(nullptr, 0xFFFFFFFFu, test, ziel);
}

// The device remains the caller's. Faults come back as lines of one text, which is empty when
// there were none; a failure of the whole operation is thrown.
QString T7zInArchive::ExtractEntryToStream(uint32_t index, QIODevice* geraet, bool test) {
  const T7zGetStreamCallBack ziel = [geraet](uint32_t, std::unique_ptr<T7zEintragsZiel>& z, QString&) {
    z = std::make_unique<T7zGeraetZiel>(geraet);
    return sz::S_OK;
  };
  const uint32_t idx[1] = {index};
  return Entpacken(idx, 1, test, ziel).join(QLatin1Char('\n'));
}

QStringList T7zInArchive::ExtractAllToFolder(const QString& ordner) {
  QDir().mkpath(ordner);
  // Must follow mkpath, because canonicalFilePath is empty for a folder that does not exist. The
  // folder tests compare against this resolved form.
  const QString wurzel = QFileInfo(ordner).canonicalFilePath();
  // Each refusal sets fehler and returns S_OK, so the entry is reported and the rest still
  // unpacked. Folder entries are passed over in silence; folders come into being only as parents
  // of files.
  const T7zGetStreamCallBack ziel = [this, &wurzel](uint32_t index, std::unique_ptr<T7zEintragsZiel>& z,
                                                     QString& fehler) {
    if (EntryIsFolder(index)) return sz::S_OK;
    fehler = EntryUebergangen(index);
    if (!fehler.isEmpty()) return sz::S_OK;
    const QString rel = SichererEintragsPfad(EntryPath(index));
    if (rel.isEmpty()) {
      fehler = AusserhalbText();
      return sz::S_OK;
    }
    fehler = EintragsPfadZuLang(wurzel, rel);
    if (!fehler.isEmpty()) return sz::S_OK;
    z = T7zDateiZiel::Anlegen(wurzel, rel, false, 0, fehler);
    return sz::S_OK;
  };
  return ExtractAllEntries(false, ziel);
}

std::unique_ptr<T7zInArchive> NewInArchive(const sz::GUID& classId, const QString& bibliothek) {
  return std::make_unique<T7zInArchive>(std::make_shared<const T7zPlugin>(bibliothek), classId);
}

// ---------------------------------------------------------------------------
// Writing

static sz::FILETIME ZuFileTime(const QDateTime& zeit) {
  constexpr qint64 kBis1970 = 116444736000000000LL;
  // The reverse of FileTimeZuUtc. The start of 1970 gives 116444736000000000, split into high
  // 0x019DB1DE and low 0xD53E8000. An invalid time becomes 0.
  const quint64 ticks = zeit.isValid() ? quint64(zeit.toMSecsSinceEpoch() * 10000 + kBis1970) : 0;
  return {uint32_t(ticks & 0xFFFFFFFFu), uint32_t(ticks >> 32)};
}

// Builds the attributes that EintragIstLink and T7zDateiZiel take apart again. A regular file with
// mode 0644 gives 0x81A48020: mode 0x81A4 in the high half, 0x8000 to mark it as present, 0x20 for
// a file. stat follows links, so a link is described by its target. 0 means that the file could
// not be examined.
uint32_t DateiAttribute(const QFileInfo& info) {
  struct stat st {};
  if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0) return 0;
  uint32_t attr = S_ISDIR(st.st_mode) ? 0x10u : 0x20u;
  if (!(st.st_mode & S_IWUSR)) attr |= 0x01;
  if (info.fileName().startsWith(QLatin1Char('.'))) attr |= 0x02;
  return attr | 0x8000u | (uint32_t(st.st_mode & 0xFFFF) << 16);
}

T7zBatchItem::~T7zBatchItem() {
  if (StreamBesitzt) delete Stream;
}

namespace {

// Answers the library's questions about the batch while an archive is written. The index the
// library uses is the position in the batch, so the batch must not change during the call.
class T7zUpdateCallback final : public ReferenzZaehler<sz::IArchiveUpdateCallback>,
                                public sz::ICryptoGetTextPassword2 {
public:
  explicit T7zUpdateCallback(const T7zOutArchive* archiv) : m_archiv(archiv) {}
  QString fehler;  // why a file could not be read

  sz::HRESULT QueryInterface(const sz::GUID& iid, void** aus) override {
    if (iid == sz::IID_IUnknown || iid == sz::IID_IArchiveUpdateCallback || iid == sz::IID_IProgress)
      *aus = static_cast<sz::IArchiveUpdateCallback*>(this);
    else if (iid == sz::IID_ICryptoGetTextPassword2)
      *aus = static_cast<sz::ICryptoGetTextPassword2*>(this);
    else {
      *aus = nullptr;
      return sz::E_NOINTERFACE;
    }
    AddRef();
    return sz::S_OK;
  }
  sz::ULONG AddRef() override { return ReferenzZaehler<sz::IArchiveUpdateCallback>::AddRef(); }
  sz::ULONG Release() override { return ReferenzZaehler<sz::IArchiveUpdateCallback>::Release(); }
  sz::HRESULT SetTotal(uint64_t total) override {
    return m_archiv->fortschritt() ? m_archiv->fortschritt()(true, qint64(total)) : sz::S_OK;
  }
  sz::HRESULT SetCompleted(const uint64_t* fertig) override {
    return m_archiv->fortschritt() && fertig ? m_archiv->fortschritt()(false, qint64(*fertig)) : sz::S_OK;
  }

  // Every item is declared new in data and properties, and 0xFFFFFFFF says that no old archive
  // holds it: writing always builds a complete archive.
  sz::HRESULT GetUpdateItemInfo(uint32_t, int32_t* neueDaten, int32_t* neueEigenschaften,
                                uint32_t* indexAlt) override {
    if (neueDaten) *neueDaten = 1;
    if (neueEigenschaften) *neueEigenschaften = 1;
    if (indexAlt) *indexAlt = 0xFFFFFFFFu;
    return sz::S_OK;
  }
  // Unknown properties and an index outside the batch are answered with an empty variant and S_OK,
  // which the library reads as not given. A path is a fresh string that the library frees.
  sz::HRESULT GetProperty(uint32_t index, uint32_t propId, sz::PROPVARIANT* wert) override {
    *wert = {};
    if (index >= m_archiv->batch().size()) return sz::S_OK;
    const T7zBatchItem& e = *m_archiv->batch()[index];
    switch (propId) {
      case sz::kpidPath:
        if (!e.Path.isEmpty()) {
          wert->vt = sz::VT_BSTR;
          wert->bstrVal = m_archiv->plugin().NeuerBstr(e.Path);
        }
        break;
      case sz::kpidIsDir: wert->vt = sz::VT_BOOL; wert->boolVal = e.IsFolder ? -1 : 0; break;
      case sz::kpidSize: wert->vt = sz::VT_UI8; wert->uhVal = e.Size; break;
      case sz::kpidAttrib: wert->vt = sz::VT_UI4; wert->ulVal = e.Attributes; break;
      case sz::kpidCTime: wert->vt = sz::VT_FILETIME; wert->filetime = ZuFileTime(e.CreationTime); break;
      case sz::kpidMTime: wert->vt = sz::VT_FILETIME; wert->filetime = ZuFileTime(e.LastWriteTime); break;
      case sz::kpidIsAnti: wert->vt = sz::VT_BOOL; wert->boolVal = e.IsAnti ? -1 : 0; break;
      default: break;
    }
    return sz::S_OK;
  }
  sz::HRESULT GetStream(uint32_t index, sz::ISequentialInStream** aus) override {
    *aus = nullptr;
    if (index >= m_archiv->batch().size()) return sz::E_FAIL;
    const T7zBatchItem& e = *m_archiv->batch()[index];
    if (e.IsFolder) return sz::S_OK;
    if (e.SourceMode == T7zBatchItem::smStream) {
      // The caller's stream may have been read before, so it is rewound. A device that cannot seek
      // is refused here, which rules out sequential ones as sources.
      if (!e.Stream || !e.Stream->seek(0)) return sz::E_FAIL;
      *aus = new T7zStream(e.Stream, false);
      return sz::S_OK;
    }
    // Files are opened one at a time when their turn comes, not when they are added, so a large
    // batch does not hold many descriptors. The stream closes the file at its last Release.
    auto* datei = new QFile(e.FileName);
    if (!datei->open(QIODevice::ReadOnly)) {
      fehler = e.FileName + QStringLiteral(": ") + DateiFehlerGrund(*datei);
      delete datei;
      return sz::E_FAIL;
    }
    *aus = new T7zStream(datei, true);
    return sz::S_OK;
  }
  sz::HRESULT SetOperationResult(int32_t) override { return sz::S_OK; }
  // An empty password means no encryption: definiert is then 0. The string is allocated in both
  // cases and freed by the library.
  sz::HRESULT CryptoGetTextPassword2(int32_t* definiert, sz::BSTR* passwort) override {
    const QString& p = m_archiv->passwort();
    *definiert = p.isEmpty() ? 0 : 1;
    *passwort = m_archiv->plugin().NeuerBstr(p);
    return sz::S_OK;
  }

private:
  const T7zOutArchive* m_archiv;
};

}  // namespace

T7zOutArchive::T7zOutArchive(std::shared_ptr<const T7zPlugin> plugin, const sz::GUID& classId)
    : m_plugin(std::move(plugin)), m_classId(classId) {}

// As with reading, the handler is released in the body, while m_plugin still holds the library.
T7zOutArchive::~T7zOutArchive() {
  if (m_handler) m_handler->Release();
}

sz::IOutArchive* T7zOutArchive::handler() const {
  if (!m_handler)
    m_handler = static_cast<sz::IOutArchive*>(m_plugin->CreateObject(m_classId, sz::IID_IOutArchive));
  return m_handler;
}

// With besitzt set, the entry deletes the stream when the batch lets go of it; otherwise the
// caller keeps it alive until writing is done. The size is taken now, so the stream should be
// complete when it is added.
void T7zOutArchive::AddStreamEntry(QIODevice* stream, bool besitzt, uint32_t attribute, const QDateTime& erstellt,
                                   const QDateTime& geaendert, const QString& pfad, bool ordner, bool anti) {
  auto e = std::make_unique<T7zBatchItem>();
  e->SourceMode = T7zBatchItem::smStream;
  e->Stream = stream;
  e->StreamBesitzt = besitzt;
  e->Attributes = attribute;
  e->CreationTime = erstellt;
  e->LastWriteTime = geaendert;
  e->Path = pfad;
  e->IsFolder = ordner;
  e->IsAnti = anti;
  e->Size = stream ? quint64(stream->size()) : 0;
  m_batch.push_back(std::move(e));
}

static std::unique_ptr<T7zBatchItem> DateiEintrag(const QFileInfo& info, const QString& pfad) {
  auto e = std::make_unique<T7zBatchItem>();
  e->SourceMode = T7zBatchItem::smFile;
  e->FileName = info.absoluteFilePath();
  e->Path = pfad;
  e->IsFolder = info.isDir();
  e->Attributes = DateiAttribute(info);
  // Not every file system records a time of birth; the last change of the file's metadata stands
  // in for it.
  e->CreationTime = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
  e->LastWriteTime = info.lastModified();
  e->Size = e->IsFolder ? 0 : quint64(info.size());
  return e;
}

// A missing file or a folder is passed over without a message, so callers that need to know must
// check beforehand.
void T7zOutArchive::AddFileEntry(const QString& datei, const QString& pfad) {
  const QFileInfo info(datei);
  if (!info.exists() || info.isDir()) return;
  m_batch.push_back(DateiEintrag(info, pfad));
}

void T7zOutArchive::AddFolderEntries(const QString& ordner, const QString& praefix, const QString& muster,
                                     bool rekursiv) {
  QStringList liste;
  // muster is a list separated by semicolons. As a Qt name filter "*.*" would match only names
  // with a dot, so it is turned into "*" to take in all names.
  for (const QString& m : muster.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    liste << (m.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : m.trimmed());
  QString oben = QFileInfo(ordner).absoluteFilePath();
  // The trailing slash belongs to the prefix cut off later: with "/daten/" removed,
  // "/daten/a/b.txt" becomes "a/b.txt" and not "/a/b.txt".
  if (!oben.endsWith(QLatin1Char('/'))) oben += QLatin1Char('/');
  OrdnerBesuchen(oben, oben, praefix, liste, rekursiv);
}

// Goes into subfolders first, so their contents stand in the batch before the entries of this
// folder. Subfolders are visited whatever the patterns say; a folder gets an entry of its own only
// when its name matches. Names starting with a dot are left out together with what lies below
// them.
void T7zOutArchive::OrdnerBesuchen(const QString& ordner, const QString& oben, const QString& praefix,
                                   const QStringList& muster, bool rekursiv) {
  const QDir dir(ordner);
  const QDir::Filters alle = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  if (rekursiv) {
    for (const QFileInfo& info : dir.entryInfoList(alle & ~QDir::Files, QDir::Name)) {
      if (info.fileName().startsWith(QLatin1Char('.')) || !info.isDir() || info.isSymLink()) continue;
      // oben stays the starting folder through the whole recursion, which keeps the stored paths
      // relative to it.
      OrdnerBesuchen(info.absoluteFilePath() + QLatin1Char('/'), oben, praefix, muster, rekursiv);
    }
  }
  for (const QString& m : muster) {
    QDir suche(ordner);
    suche.setNameFilters({m});
    for (const QFileInfo& info : suche.entryInfoList(alle, QDir::Name | QDir::IgnoreCase)) {
      // exists() follows links, so a link without a target is dropped here.
      if (info.fileName().startsWith(QLatin1Char('.')) || !info.exists()) continue;
      if (info.isDir() && info.isSymLink()) continue;  // never packs through a link to a folder
      const QString relativ = info.absoluteFilePath().mid(oben.size());
      m_batch.push_back(DateiEintrag(info, praefix.isEmpty() ? relativ : praefix + QLatin1Char('/') + relativ));
    }
  }
}

// Does not empty the batch. The device stays with the caller; it should allow seeking if the
// format goes back to fill in its headers.
void T7zOutArchive::WriteToStream(QIODevice* geraet) {
  auto* strom = new T7zStream(geraet, false);
  auto* rueckruf = new T7zUpdateCallback(this);
  sz::HRESULT code = sz::S_OK;
  // handler() can throw when the library offers no writer for this class id; both objects must
  // then be released before the exception goes on.
  try {
    code = handler()->UpdateItems(static_cast<sz::IOutStream*>(strom), uint32_t(m_batch.size()), rueckruf);
  } catch (...) {
    strom->Release();
    rueckruf->Release();
    throw;
  }
  const QString fehler = rueckruf->fehler;
  strom->Release();
  rueckruf->Release();
  // If a source file could not be opened, its name and reason replace the E_FAIL that the library
  // merely passes back.
  if (code != sz::S_OK && !fehler.isEmpty()) throw EArchivFehler(QStringLiteral("Fehlerhaftes Archiv: ") + fehler);
  RaiseArchiveError(code);
}

void T7zOutArchive::WriteToFile(const QString& datei) {
  TDateiSchreiber ziel(datei);
  if (!ziel.open(QIODevice::WriteOnly))
    throw EArchivFehler(datei + QStringLiteral(": ") + ziel.Fehler());
  // commit is reached only when the whole archive was written without an exception; otherwise
  // writing is cancelled and the original exception goes on to the caller.
  try {
    WriteToStream(&ziel);
  } catch (...) {
    ziel.cancelWriting();
    throw;
  }
  if (!ziel.commit()) throw EArchivFehler(datei + QStringLiteral(": ") + ziel.Fehler());
}

// The setting stays with the handler object that WriteToStream uses, so it has to be made before
// writing. Unlike the thread setting in Entpacken, a refusal is thrown here.
void T7zOutArchive::AssignProperty(const QString& name, const QVariant& wert) {
  RaiseArchiveError(SetzeEigenschaft(handler(), *m_plugin, name, wert));
}

// Loads the library for this one object, which then holds the only reference to the plugin.
std::unique_ptr<T7zOutArchive> NewOutArchive(const sz::GUID& classId, const QString& bibliothek) {
  return std::make_unique<T7zOutArchive>(std::make_shared<const T7zPlugin>(bibliothek), classId);
}
