/*
 * Describes the binary contract between our code and the 7-Zip library: status codes, ids,
 * property numbers, value layout and abstract interfaces. An object is requested by class id and
 * interface id, and further interfaces are then found through QueryInterface. File data travels
 * through the stream interfaces, item details through PROPVARIANT, and progress, passwords and
 * targets through the callback interfaces that our side implements. Calls go by position in the
 * virtual table, so reordering or inserting a method, or changing a base or a parameter width,
 * breaks calls in either direction.
 */
#pragma once
// The 7-Zip library's object layout, declared by us: plain COM interfaces
// (QueryInterface, AddRef, Release, then the methods, no destructor slots),
// wchar_t BSTRs and PROPVARIANTs that the library allocates and frees.
#include <cstdint>
#include <cstring>

namespace sz {

using HRESULT = int32_t;
using ULONG = uint32_t;
using BSTR = wchar_t*;

// Failure codes have the top bit set and are therefore negative as int32_t. S_FALSE is positive: a
// test for code < 0 lets it pass, a test for code != S_OK does not.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = int32_t(0x80004001);
constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002);
constexpr HRESULT E_ABORT = int32_t(0x80004004);
constexpr HRESULT E_FAIL = int32_t(0x80004005);

// 4 + 2 + 2 + 8 bytes make 16 without padding, so the memcmp below compares nothing but id bytes,
// and a class id delivered as 16 raw bytes can be copied straight in.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// {23170F69-40C1-278A-0000-00GG00II0000}
constexpr GUID ArchivIid(uint8_t gruppe, uint8_t nummer) {
  // ArchivIid(0x06, 0x60) gives 23170F69-40C1-278A-0000-000600600000: the group lands in the
  // fourth byte of Data4, the number in the sixth.
  return {0x23170F69, 0x40C1, 0x278A, {0, 0, 0, gruppe, 0, nummer, 0, 0}};
}
constexpr GUID IID_IUnknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID IID_ISequentialInStream = ArchivIid(0x03, 0x01);
constexpr GUID IID_ISequentialOutStream = ArchivIid(0x03, 0x02);
constexpr GUID IID_IInStream = ArchivIid(0x03, 0x03);
constexpr GUID IID_IOutStream = ArchivIid(0x03, 0x04);
constexpr GUID IID_IStreamGetSize = ArchivIid(0x03, 0x06);
constexpr GUID IID_IOutStreamFlush = ArchivIid(0x03, 0x07);
constexpr GUID IID_IProgress = ArchivIid(0x00, 0x05);
constexpr GUID IID_ICryptoGetTextPassword = ArchivIid(0x05, 0x10);
constexpr GUID IID_ICryptoGetTextPassword2 = ArchivIid(0x05, 0x11);
constexpr GUID IID_ISetProperties = ArchivIid(0x06, 0x03);
constexpr GUID IID_IArchiveOpenCallback = ArchivIid(0x06, 0x10);
constexpr GUID IID_IArchiveExtractCallback = ArchivIid(0x06, 0x20);
constexpr GUID IID_IInArchive = ArchivIid(0x06, 0x60);
constexpr GUID IID_IArchiveUpdateCallback = ArchivIid(0x06, 0x80);
constexpr GUID IID_IOutArchive = ArchivIid(0x06, 0xA0);

// Format handlers: {23170F69-40C1-278A-1000-000110xx0000}.
constexpr GUID FormatKlasse(uint8_t xx) {
  // FormatKlasse(0x07) gives 23170F69-40C1-278A-1000-000110070000; only the sixth byte of Data4
  // differs between formats.
  return {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, xx, 0x00, 0x00}};
}

// Counts steps of 100 ns since 1601-01-01 UTC, cut into two 32-bit halves; the full number is
// (high << 32) | low.
struct FILETIME {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};

// The tag in vt decides which union member of PROPVARIANT is valid, so it is checked before a
// value is read. VT_EMPTY is 0, which makes a zero-initialised variant an empty one.
enum : uint16_t {
  VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11, VT_UI1 = 17, VT_UI2 = 18,
  VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_FILETIME = 64
};

// Four 16-bit fields fill the first 8 bytes and the union the other 8. A string in bstrVal belongs
// to the variant and has to be released with the library's VariantClear, not with our own free or
// delete.
struct PROPVARIANT {
  uint16_t vt;
  uint16_t reserved1, reserved2, reserved3;
  union {
    int32_t lVal;
    uint32_t ulVal;
    int64_t hVal;
    uint64_t uhVal;
    int16_t boolVal;
    BSTR bstrVal;
    FILETIME filetime;
    void* puuid;
  };
};
// The library's PROPVARIANT is 16 bytes; a larger one of ours would overwrite
// its stack when we fill a value it passed in.
static_assert(sizeof(PROPVARIANT) == 16);

// Item properties.
enum : uint32_t {
  kpidPath = 3, kpidName = 4, kpidIsDir = 6, kpidSize = 7, kpidPackSize = 8,
  kpidAttrib = 9, kpidCTime = 10, kpidATime = 11, kpidMTime = 12, kpidEncrypted = 15,
  kpidIsAnti = 21, kpidPosixAttrib = 53, kpidHardLink = 90
};
// Archive properties: what the handler found wrong with the archive as a whole.
enum : uint32_t { kpidErrorFlags = 71, kpidWarningFlags = 72 };
// Single bits that can occur together: 0x21 means kpvIsNotArc and kpvUnexpectedEnd at once. The
// item results further down are plain numbers, one per item, and must not be tested as bits.
enum : uint32_t {
  kpvIsNotArc = 1u << 0, kpvHeadersError = 1u << 1, kpvEncryptedHeadersError = 1u << 2,
  kpvUnavailableStart = 1u << 3, kpvUnconfirmedStart = 1u << 4, kpvUnexpectedEnd = 1u << 5,
  kpvDataAfterEnd = 1u << 6, kpvUnsupportedMethod = 1u << 7, kpvUnsupportedFeature = 1u << 8,
  kpvDataError = 1u << 9, kpvCrcError = 1u << 10
};
// Handler properties.
enum : uint32_t { kHandlerName = 0, kHandlerClassID = 1, kHandlerExtension = 2 };
// Ask modes and per-item results of extraction.
enum : int32_t { kExtract = 0, kTest = 1, kSkip = 2 };
enum : int32_t { kOK = 0, kUnsupportedMethod = 1, kDataError = 2, kCRCError = 3, kUnavailable = 4,
                 kUnexpectedEnd = 5, kDataAfterEnd = 6, kIsNotArc = 7, kHeadersError = 8,
                 kWrongPassword = 9 };

// The three slots every interface starts with. A virtual destructor declared here would push the
// later methods out of place; implementing classes may add one only behind the interface's own
// methods.
struct IUnknown {
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};
struct ISequentialInStream : IUnknown {
  virtual HRESULT Read(void* data, uint32_t size, uint32_t* processed) = 0;
};
struct ISequentialOutStream : IUnknown {
  virtual HRESULT Write(const void* data, uint32_t size, uint32_t* processed) = 0;
};
struct IInStream : ISequentialInStream {
  // origin is 0 for the start, 1 for the current position and 2 for the end; offset is signed, so
  // the end can be approached from behind.
  virtual HRESULT Seek(int64_t offset, uint32_t origin, uint64_t* newPosition) = 0;
};
struct IOutStream : ISequentialOutStream {
  virtual HRESULT Seek(int64_t offset, uint32_t origin, uint64_t* newPosition) = 0;
  virtual HRESULT SetSize(uint64_t newSize) = 0;
};
struct IOutStreamFlush : IUnknown {
  virtual HRESULT Flush() = 0;
};
struct IStreamGetSize : IUnknown {
  virtual HRESULT GetSize(uint64_t* size) = 0;
};
struct IProgress : IUnknown {
  virtual HRESULT SetTotal(uint64_t total) = 0;
  virtual HRESULT SetCompleted(const uint64_t* completed) = 0;
};
struct IArchiveOpenCallback : IUnknown {
  virtual HRESULT SetTotal(const uint64_t* files, const uint64_t* bytes) = 0;
  virtual HRESULT SetCompleted(const uint64_t* files, const uint64_t* bytes) = 0;
};
struct IArchiveExtractCallback : IProgress {
  // Called per entry, followed by PrepareOperation and SetOperationResult. S_OK with a null stream
  // tells the library that nobody wants the data of this entry.
  virtual HRESULT GetStream(uint32_t index, ISequentialOutStream** out, int32_t askMode) = 0;
  virtual HRESULT PrepareOperation(int32_t askMode) = 0;
  virtual HRESULT SetOperationResult(int32_t result) = 0;
};
struct ICryptoGetTextPassword : IUnknown {
  // The string must come from the library's own SysAllocString, because the library frees it after
  // use.
  virtual HRESULT CryptoGetTextPassword(BSTR* password) = 0;
};
struct ICryptoGetTextPassword2 : IUnknown {
  virtual HRESULT CryptoGetTextPassword2(int32_t* passwordIsDefined, BSTR* password) = 0;
};
struct IArchiveUpdateCallback : IProgress {
  virtual HRESULT GetUpdateItemInfo(uint32_t index, int32_t* newData, int32_t* newProps,
                                    uint32_t* indexInArchive) = 0;
  virtual HRESULT GetProperty(uint32_t index, uint32_t propId, PROPVARIANT* value) = 0;
  virtual HRESULT GetStream(uint32_t index, ISequentialInStream** stream) = 0;
  virtual HRESULT SetOperationResult(int32_t result) = 0;
};
struct IOutArchive : IUnknown {
  virtual HRESULT UpdateItems(ISequentialOutStream* outStream, uint32_t numItems,
                              IArchiveUpdateCallback* callback) = 0;
  virtual HRESULT GetFileTimeType(uint32_t* type) = 0;
};
struct ISetProperties : IUnknown {
  virtual HRESULT SetProperties(const wchar_t* const* names, const PROPVARIANT* values, uint32_t count) = 0;
};
struct IInArchive : IUnknown {
  // maxCheckStartPosition limits how far into the stream the handler searches for the beginning of
  // the archive.
  virtual HRESULT Open(IInStream* stream, const uint64_t* maxCheckStartPosition,
                       IArchiveOpenCallback* callback) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT GetNumberOfItems(uint32_t* count) = 0;
  virtual HRESULT GetProperty(uint32_t index, uint32_t propId, PROPVARIANT* value) = 0;
  // indices is expected in ascending order. A null pointer with count 0xFFFFFFFF stands for all
  // items.
  virtual HRESULT Extract(const uint32_t* indices, uint32_t count, int32_t testMode,
                          IArchiveExtractCallback* callback) = 0;
  virtual HRESULT GetArchiveProperty(uint32_t propId, PROPVARIANT* value) = 0;
  virtual HRESULT GetNumberOfProperties(uint32_t* count) = 0;
  virtual HRESULT GetPropertyInfo(uint32_t index, BSTR* name, uint32_t* propId, uint16_t* varType) = 0;
  virtual HRESULT GetNumberOfArchiveProperties(uint32_t* count) = 0;
  virtual HRESULT GetArchivePropertyInfo(uint32_t index, BSTR* name, uint32_t* propId, uint16_t* varType) = 0;
};

}  // namespace sz
