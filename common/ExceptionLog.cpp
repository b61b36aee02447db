/*
 * Writes C++ exceptions and four fatal signals as text entries into a yearly log file beside the
 * program. Throws and rethrows arrive through replacements of __cxa_throw and __cxa_rethrow, which
 * log first and then hand on to the runtime's real functions. Signals take a second path that
 * formats into a fixed buffer, because Qt and the heap are out of bounds in a handler; its strings
 * are prepared when the log is switched on. Both paths share an on/off flag and a busy flag that
 * admits one entry at a time. The real functions must be found and the strings prepared before the
 * on flag is set.
 */
#include "common/ExceptionLog.h"

#include "common/Mil_VAR.h"
#include "common/SystemKennung.h"
#include "platform/Cp1252.h"
#include "platform/DelphiDatum.h"
#include "platform/ProgPfad.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

namespace {

struct CodeName {
  quint32 code;
  const char* name;
};

const CodeName kCodeNamen[] = {
    {0x80000001u, "EXCEPTION_GUARD_PAGE_VIOLATION"},
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003u, "EXCEPTION_BREAKPOINT"},
    {0x80000004u, "EXCEPTION_SINGLE_STEP"},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000008u, "EXCEPTION_INVALID_HANDLE"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "EXCEPTION_INVALID_DISPOSITION"},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDEDEX"},
    {0xC000008Du, "EXCEPTION_FLOAT_DENORMAL_OPERANDEXCE"},
    {0xC000008Eu, "EXCEPTION_FLOAT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "EXCEPTION_FLOAT_INEXACT_RESULT"},
    {0xC0000090u, "EXCEPTION_INVALID_OPERATION"},
    {0xC0000091u, "EXCEPTION_FLOAT_OVERFLOW"},
    {0xC0000092u, "EXCEPTION_FLOAT_STACK_CHECK"},
    {0xC0000093u, "EXCEPTION_FLOAT_UNDERFLOW"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096u, "EXCEPTION_PRIVILEGED_INSTRUCTION"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
    {0x0EEDFADEu, "EXCEPTION_RUNTIME_EXCEPTION"},
    {0x0EEDFAE0u, "EXCEPTION_RUNTIME_EXCEPT"},
};
const char* const kUnbekannterCode = "EXCEPTION_UNKOWN_CODE";

// Also called from the signal handler, so it has to stay a plain search over constant data without
// allocation. The last return covers every code the table lacks, so the result is never null.
const char* codeName(quint32 code) {
  for (const CodeName& c : kCodeNamen)
    if (c.code == code) return c.name;
  return kUnbekannterCode;
}

// Codes whose information word is no exception object.
constexpr quint32 kOhneObjekt[] = {0x800706BAu, 0x40010006u, 0xE06D7363u, 0xC0000005u};
// Codes that are never written.
constexpr quint32 kUebergangeneCodes[] = {0x000006BAu, 0x800706BAu, 0x40010006u, 0xE06D7363u,
                                          0x40080201u, 0x40080202u, 0x80010108u, 0x800706BEu};
// Texts that drop an entry; the first list is tested before the stack lines, the second after.
const char* const kUebergangeneTexte[] = {
    "Fehlerhaftes Archiv: Unzul\u00e4ssige Funktion",
    "EOleSysError, message: Unbekannter Fehler",
    "EOleSysError, message: Das aufgerufene Objekt wurde von den Clients getrennt",
    "EOleSysError, message: Vorgang nicht verf\u00fcgbar",
    "EVariantInvalidOpError, message: Ung\u00fcltige Variantenoperation",
    "EOleSysError, message: Der RPC-Server ist nicht verf\u00fcgbar",
};
const char* const kTextExitDll = "_TExitDllException";
const char* const kTextNachStapel = "Vcl.Controls.TDragObject.MainWndProc";

template <size_t N>
bool enthalten(const quint32 (&liste)[N], quint32 code) {
  for (quint32 c : liste)
    if (c == code) return true;
  return false;
}

// Read on each throw and each handled signal, hence an atomic and not a lock. It is set only after
// the signal path's buffers are filled.
std::atomic<bool> g_an{false};
// Shared by the throw path, SaveLogExcept and the signal handler. Nobody waits for it: whoever
// finds it set gives up the entry, because waiting inside a handler could block on the very thread
// that was interrupted.
std::atomic_flag g_beschaeftigt = ATOMIC_FLAG_INIT;

// Sets the busy flag for one entry; an exception raised meanwhile (any thread) is not written.
class Beschaeftigt {
public:
  // test_and_set returns the former state, so only the caller that found the flag clear becomes
  // its owner.
  Beschaeftigt() : m_erhalten(!g_beschaeftigt.test_and_set(std::memory_order_acquire)) {}
  ~Beschaeftigt() {
    // A refused instance must leave the flag alone. Otherwise an exception thrown while an entry
    // is being written would release the flag of the outer entry.
    if (m_erhalten) g_beschaeftigt.clear(std::memory_order_release);
  }
  bool erhalten() const { return m_erhalten; }

private:
  bool m_erhalten;
};

// Upper-case hex with at least two digits and no further padding: 5 gives "05", 0x0EEDFADE gives
// "EEDFADE". The signal path gets the same form from Puffer::zahl with two places and base 16.
QString codeText(quint32 code) {
  QString hex = QString::number(code, 16).toUpper();
  if (hex.size() < 2) hex.prepend(u'0');
  return hex;
}

bool imGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Collects the whole entry in memory, filters it and opens the file last, so a dropped entry
// neither creates nor touches a file. It may throw; the callers catch that and hold the busy flag
// meanwhile.
void schreibeEintrag(const AusnahmeDatensatz& a) {
  // One reading of the clock serves the entry's first line and the file name, so an entry made at
  // the turn of the year lands in the file of the year it shows.
  const QDateTime moment = uhr().jetzt();
  QStringList z;
  z.append(FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:nn:ss.zzz"), moment) + QStringLiteral("   ") +
           GebeComputername() + u'_' + GebeBenutzername());
  // The class and message lines need an object and either the run-time code or the non-continuable
  // flag. A code in kOhneObjekt suppresses them even then: 0xC0000005 with flag 1 gets none.
  if (a.mitObjekt && (a.code == kCodeLaufzeitAusnahme || (a.flags & kFlagNichtFortsetzbar)) &&
      !enthalten(kOhneObjekt, a.code)) {
    z.append(QStringLiteral("Exception type       : ") + a.klassenName + QStringLiteral(", message: ") + a.meldung);
    z.append(QStringLiteral("SenderName           : ") + a.klassenName + QStringLiteral(", ClassName: ") +
             a.komponentenName);
  }
  z.append(QStringLiteral("Exception code       : $") + codeText(a.code) + QStringLiteral("  ") +
           QString::fromLatin1(codeName(a.code)));
  z.append(QStringLiteral("Exception flags      : ") + QString::number(a.flags));
  z.append(QStringLiteral("Number of parameters : ") + QString::number(a.parameterAnzahl));
  // The cast fails in a program that runs on a plain QCoreApplication, and other threads must not
  // ask for the focus; in both cases the window lines are left out.
  if (imGuiThread() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (const QWindow* fenster = QGuiApplication::focusWindow()) {
      z.append(QStringLiteral("Aktives Fenster      : ") + fenster->title());
      if (const QObject* element = QGuiApplication::focusObject())
        z.append(QStringLiteral("Aktives Element      : ") + element->objectName());
    }
  }

  // The filters search the joined text, since an entry such as "EOleSysError, message: ..." spans
  // the class name and the message. The window title and element name are part of the searched
  // text too.
  const QString bisher = z.join(QStringLiteral("\r\n"));
  for (const char* t : kUebergangeneTexte)
    if (bisher.contains(QString::fromUtf8(t))) return;
  if (a.code == kCodeLaufzeitAusnahme && bisher.contains(QLatin1String(kTextExitDll))) return;
  if (enthalten(kUebergangeneCodes, a.code)) return;

  // The stack runs from the innermost call outwards, which is why the end marker stands above it
  // and the start marker below.
  if (!a.stapel.isEmpty()) {
    z.append(QStringLiteral("Debug ende"));
    z.append(a.stapel.mid(0, kMaxStapelZeilen));
    z.append(QStringLiteral("Debug start"));
  }
  z.append(QString());
  z.append(QString());
  // This text can turn up in a symbol name, so the test has to wait until the stack lines have
  // been added.
  for (const QString& zeile : z)
    if (zeile.contains(QLatin1String(kTextNachStapel))) return;

  const QString name = ExceptLogDateiName(moment);
  TextDatei datei;
  // Only the GUI thread may show the message about a file that cannot be made.
  const bool offen = !QFileInfo::exists(name) && imGuiThread() ? OeffneTextDateiSchreiben(datei, name)
                                                               : OeffneTextDateiAnhaengen(datei, name);
  if (!offen) return;
  for (const QString& zeile : z) datei.schreibeZeile(zeile);
  datei.schliessen();
}

// --- C++ exceptions at the throw ---------------------------------------------------

QString klassenName(const std::type_info* typ) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it is released with free, which also
  // accepts null. If demangling fails the raw name is used; otherwise "St13runtime_error" becomes
  // "std::runtime_error".
  char* lesbar = abi::__cxa_demangle(typ->name(), nullptr, nullptr, &status);
  QString name = status == 0 && lesbar ? QString::fromLatin1(lesbar) : QString::fromLatin1(typ->name());
  std::free(lesbar);
  return name;
}

// Captures up to 64 frames, drops the first ueberspringen of them and keeps at most
// kMaxStapelZeilen lines. A line holds the address, then, as far as known, the module with its
// offset and the symbol with its offset.
QStringList stapelZeilen(int ueberspringen) {
  void* rahmen[64];
  const int n = ::backtrace(rahmen, 64);
  QStringList zeilen;
  for (int i = ueberspringen; i < n && zeilen.size() < kMaxStapelZeilen; ++i) {
    const auto adresse = reinterpret_cast<quintptr>(rahmen[i]);
    QString zeile = QStringLiteral("[%1]").arg(adresse, 16, 16, QLatin1Char('0'));
    Dl_info info{};
    if (::dladdr(rahmen[i], &info) && info.dli_fname) {
      // The offset from the module's load address stays the same when the module is loaded
      // elsewhere in the next run, unlike the absolute address in brackets.
      zeile += u' ' + QFileInfo(QFile::decodeName(info.dli_fname)).fileName() +
               QStringLiteral(" +$%1").arg(adresse - reinterpret_cast<quintptr>(info.dli_fbase), 0, 16);
      if (info.dli_sname) {
        int status = 0;
        char* lesbar = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        zeile += u' ' + QString::fromLatin1(status == 0 && lesbar ? lesbar : info.dli_sname) +
                 QStringLiteral(" + $%1").arg(adresse - reinterpret_cast<quintptr>(info.dli_saddr), 0, 16);
        std::free(lesbar);
      }
    }
    zeilen.append(zeile);
  }
  return zeilen;
}

// Turns a thrown object into a record and writes it. Code called from here may itself throw; that
// throw comes back through __cxa_throw, finds the busy flag set and is handed on without an entry,
// so there is no recursion.
void protokolliereWurf(void* objekt, std::type_info* typ) {
  Beschaeftigt b;
  if (!b.erhalten()) return;
  try {
    AusnahmeDatensatz a;
    a.code = kCodeLaufzeitAusnahme;
    a.flags = kFlagNichtFortsetzbar;
    a.parameterAnzahl = 2;  // the object and its type
    a.mitObjekt = objekt != nullptr;
    a.klassenName = klassenName(typ);
    // __do_catch moves the pointer to the std::exception part, which need not lie at the start of
    // the object under multiple inheritance. It works on a copy because objekt must keep the
    // original address for the text case below.
    void* angepasst = objekt;
    if (typeid(std::exception).__do_catch(typ, &angepasst, 1))
      a.meldung = QString::fromLocal8Bit(static_cast<const std::exception*>(angepasst)->what());
    else if (*typ == typeid(const char*) || *typ == typeid(char*))
      a.meldung = QString::fromLocal8Bit(*static_cast<const char* const*>(objekt));
    // Leaves out the frames of stapelZeilen and of this function, provided neither was inlined.
    a.stapel = stapelZeilen(2);
    schreibeEintrag(a);
  } catch (...) {
    // The log never changes what the program does.
  }
}

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow echterThrow() {
  // RTLD_NEXT searches behind the module that holds this code; a plain lookup could find the
  // replacement below and call itself for ever. The result is looked up once and may be null.
  static const CxaThrow f = reinterpret_cast<CxaThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
  return f;
}

using CxaRethrow = void (*)();

CxaRethrow echterRethrow() {
  static const CxaRethrow f = reinterpret_cast<CxaRethrow>(::dlsym(RTLD_NEXT, "__cxa_rethrow"));
  return f;
}

// The exception being handled, as __cxa_throw saw it: libstdc++'s
// exception_ptr holds nothing but the thrown object's address.
void* behandeltesObjekt() {
  // The copy below reads the pointer's raw bytes, so the build must stop if exception_ptr ever
  // becomes larger than one address.
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  const std::exception_ptr p = std::current_exception();
  void* objekt = nullptr;
  if (p) std::memcpy(&objekt, &p, sizeof objekt);
  return objekt;
}

// --- fatal signals -------------------------------------------------------------------
// Everything below runs in a signal handler and calls nothing but async-signal-safe
// functions; what needs Qt or the heap is prepared when the log is switched on.

constexpr int kSignale[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_alteAktion[NSIG];
// Guards against a second installation, which would save signalHandler itself as the old action; a
// fault would then be handed back to it without end.
bool g_signaleInstalliert = false;
char g_dateiPrefix[4096];   // program folder + "Except_Logfile_", in file-name encoding
char g_kopf[600];           // "   COMPUTER_USER"
long g_utcVersatz = 0;      // seconds east of UTC when the log was switched on
alignas(16) char g_signalStapel[64 * 1024];

// Text buffer of fixed size that lives on the handler's stack. Whatever goes beyond it is cut off,
// and the content has no terminating zero, so daten() is valid only together with laenge().
class Puffer {
public:
  void text(const char* s) {
    while (*s && m_laenge < sizeof m_daten) m_daten[m_laenge++] = *s++;
  }
  // Digits come out lowest first and are copied in reverse. stellen is a minimum: 7 with two
  // places gives "07", 2024 with two places still gives "2024". The do loop runs once even for 0,
  // which gives "00".
  void zahl(unsigned long long wert, int stellen, int basis = 10) {
    char ziffern[32];
    int n = 0;
    do {
      ziffern[n++] = "0123456789ABCDEF"[wert % basis];
      wert /= basis;
    } while (wert && n < 32);
    while (n < stellen && n < 32) ziffern[n++] = '0';
    while (n > 0 && m_laenge < sizeof m_daten) m_daten[m_laenge++] = ziffern[--n];
  }
  void zeile(const char* s) {
    text(s);
    text("\r\n");
  }
  const char* daten() const { return m_daten; }
  size_t laenge() const { return m_laenge; }

private:
  char m_daten[2048];
  size_t m_laenge = 0;
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void datumAusTagen(long long tage, int& jahr, int& monat, int& tag) {
  // Moves the origin to 1 March of year 0, so that a leap day is the last day of its year. Day
  // 19782 becomes 739250: era 5, day 8765 in it, year 23, day 365 of that year, month 11 counted
  // from March, hence 29 February 2024.
  tage += 719468;
  // Integer division rounds towards zero; the correction makes negative counts round down, so doe
  // stays within 0 to 146096.
  const long long era = (tage >= 0 ? tage : tage - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(tage - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  tag = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the shifted year but belong to the next calendar year.
  jahr = static_cast<int>(yoe + era * 400 + (monat <= 2 ? 1 : 0));
}

// Picks the log's code from the signal and its detail. A SIGFPE without a listed detail, for
// instance one sent by another process, gets 0xC0000090; a missing info counts as detail 0.
quint32 signalCode(int sig, const siginfo_t* info) {
  const int c = info ? info->si_code : 0;
  switch (sig) {
    case SIGSEGV: return 0xC0000005u;
    case SIGBUS: return c == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGILL: return c == ILL_PRVOPC || c == ILL_PRVREG ? 0xC0000096u : 0xC000001Du;
    case SIGFPE:
      switch (c) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000090u;
      }
    default: return 0;
  }
}

// Prefers the program counter, which points to the failing instruction. si_addr is only the
// fallback, because for a SIGSEGV it is the memory address that was accessed, not the code that
// did it.
void* fehlerAdresse(const siginfo_t* info, void* kontext) {
  const auto* uc = static_cast<const ucontext_t*>(kontext);
#if defined(__x86_64__)
  if (uc) return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (uc) return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#endif
  return info ? info->si_addr : nullptr;
}

void schreibeSignalEintrag(int sig, siginfo_t* info, void* kontext) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // The usual local-time functions are not allowed in a handler, so local time is UTC plus the
  // offset saved beforehand.
  const long long lokal = static_cast<long long>(ts.tv_sec) + g_utcVersatz;
  long long tage = lokal / 86400;
  long long sekunden = lokal % 86400;
  // Before 1970 the remainder is negative: -1 becomes second 86399 of day -1, that is 23:59:59 on
  // 31 December 1969.
  if (sekunden < 0) {
    sekunden += 86400;
    --tage;
  }
  int jahr = 0, monat = 0, tag = 0;
  datumAusTagen(tage, jahr, monat, tag);

  // The prefix fills at most 4095 characters; four for the year, four for the ending and the zero
  // fit into the 16 spare bytes. The parts must match ExceptLogDateiName, or the two paths would
  // write to different files.
  char pfad[sizeof g_dateiPrefix + 16];
  size_t n = 0;
  for (const char* s = g_dateiPrefix; *s && n < sizeof g_dateiPrefix; ++s) pfad[n++] = *s;
  const char* endung = ".TXT";
  char jahrText[5] = {char('0' + jahr / 1000 % 10), char('0' + jahr / 100 % 10), char('0' + jahr / 10 % 10),
                      char('0' + jahr % 10), 0};
  for (const char* s = jahrText; *s; ++s) pfad[n++] = *s;
  for (const char* s = endung; *s; ++s) pfad[n++] = *s;
  pfad[n] = 0;

  const quint32 code = signalCode(sig, info);
  Puffer p;
  p.zahl(static_cast<unsigned>(tag), 2);
  p.text(".");
  p.zahl(static_cast<unsigned>(monat), 2);
  p.text(".");
  p.zahl(static_cast<unsigned>(jahr), 4);
  p.text("  ");
  p.zahl(static_cast<unsigned long long>(sekunden / 3600), 2);
  p.text(":");
  p.zahl(static_cast<unsigned long long>(sekunden / 60 % 60), 2);
  p.text(":");
  p.zahl(static_cast<unsigned long long>(sekunden % 60), 2);
  p.text(".");
  p.zahl(static_cast<unsigned long long>(ts.tv_nsec / 1000000), 3);
  p.zeile(g_kopf);
  p.text("Exception code       : $");
  p.zahl(code, 2, 16);
  p.text("  ");
  p.zeile(codeName(code));
  p.zeile("Exception flags      : 0");
  p.zeile(sig == SIGSEGV || sig == SIGBUS ? "Number of parameters : 2" : "Number of parameters : 0");
  p.zeile("Debug ende");

  // O_APPEND puts each write at the current end of the file, so earlier entries are kept.
  const int fd = ::open(pfad, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t r = ::write(fd, p.daten(), p.laenge());
  void* adresse = fehlerAdresse(info, kontext);
  ::backtrace_symbols_fd(&adresse, 1, fd);  // one line: module, offset and address of the fault
  // Ends the entry with two empty lines, as schreibeEintrag does. The length leaves out the
  // terminating zero.
  static const char kEnde[] = "Debug start\r\n\r\n\r\n";
  r = ::write(fd, kEnde, sizeof kEnde - 1);
  (void)r;
  ::close(fd);
}

void signalHandler(int sig, siginfo_t* info, void* kontext) {
  // The calls below may change errno, which the interrupted code might still be about to read.
  const int alterFehler = errno;
  // The order of the two tests matters: with the log off, the busy flag must not be taken, as
  // nothing would clear it again.
  if (g_an.load(std::memory_order_relaxed) && !g_beschaeftigt.test_and_set(std::memory_order_acquire)) {
    schreibeSignalEintrag(sig, info, kontext);
    g_beschaeftigt.clear(std::memory_order_release);
  }
  // Hand the signal on as if the log were not there: a fault happens again on
  // return, a sent signal is raised again.
  ::sigaction(sig, &g_alteAktion[sig], nullptr);
  // A code of zero or less marks a signal sent by a process, which would not recur by itself. The
  // signal is blocked while the handler runs, so the raised one is delivered to the restored
  // action after the return.
  if (!info || info->si_code <= 0) ::raise(sig);
  errno = alterFehler;
}

// Runs outside any handler, each time the log is switched on: the strings and the UTC offset are
// renewed, while the handlers are installed only the first time. Overlong strings are cut to leave
// room for the zero.
void bereiteSignalvor() {
  const QByteArray prefix = QFile::encodeName(ProgPfad() + QStringLiteral("Except_Logfile_"));
  const size_t n = std::min(static_cast<size_t>(prefix.size()), sizeof g_dateiPrefix - 1);
  std::memcpy(g_dateiPrefix, prefix.constData(), n);
  g_dateiPrefix[n] = 0;
  const QByteArray kopf = cp1252::encode(QStringLiteral("   ") + GebeComputername() + u'_' + GebeBenutzername());
  const size_t k = std::min(static_cast<size_t>(kopf.size()), sizeof g_kopf - 1);
  std::memcpy(g_kopf, kopf.constData(), k);
  g_kopf[k] = 0;
  g_utcVersatz = QDateTime::currentDateTime().offsetFromUtc();
  // The first backtrace loads the unwinder; that must not happen inside a handler.
  void* rahmen[2];
  ::backtrace(rahmen, 2);
  if (g_signaleInstalliert) return;
  stack_t alt{};
  alt.ss_sp = g_signalStapel;
  alt.ss_size = sizeof g_signalStapel;
  ::sigaltstack(&alt, nullptr);  // lets the handler run after a stack overflow in this thread
  for (int sig : kSignale) {
    struct sigaction neu {};
    neu.sa_sigaction = signalHandler;
    // SA_SIGINFO supplies the info and context arguments the handler reads; SA_ONSTACK makes it
    // use the stack set above.
    neu.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&neu.sa_mask);
    ::sigaction(sig, &neu, &g_alteAktion[sig]);
  }
  g_signaleInstalliert = true;
}

} // namespace

// Every throw of the process passes here first; with the log off it only hands on.
namespace __cxxabiv1 {
// Logging has to come first, since the real function does not return. Without that function the
// throw cannot be carried out at all, so the process aborts.
extern "C" void __cxa_throw(void* objekt, std::type_info* typ, void (*zerstoerer)(void*)) {
  if (g_an.load(std::memory_order_relaxed)) protokolliereWurf(objekt, typ);
  const CxaThrow echt = echterThrow();
  if (!echt) std::abort();
  echt(objekt, typ, zerstoerer);
  std::abort();
}

// "throw;" passes here: a rethrown exception gets an entry of its own.
extern "C" void __cxa_rethrow() {
  if (g_an.load(std::memory_order_relaxed)) {
    // Outside a catch block there is no current exception and both values are null; no entry is
    // made, and the real function then deals with the empty rethrow.
    std::type_info* typ = abi::__cxa_current_exception_type();
    if (void* objekt = behandeltesObjekt(); typ && objekt) protokolliereWurf(objekt, typ);
  }
  const CxaRethrow echt = echterRethrow();
  if (!echt) std::abort();
  echt();
  std::abort();
}
} // namespace __cxxabiv1

void SetzeVectoredExceptionLog(bool an) {
  if (an && !g_an.load()) {
    // Without both real functions the log stays off, which the caller can learn from
    // ExceptionLogAktiv.
    if (!echterThrow() || !echterRethrow()) return;
    // While the buffers are rewritten the on flag is still false, so a signal in between is handed
    // on without reading them.
    bereiteSignalvor();
    g_an.store(true);
  } else if (!an) {
    g_an.store(false);
  }
}

bool ExceptionLogAktiv() { return g_an.load(); }

void SaveLogExcept(const AusnahmeDatensatz& ausnahme) {
  Beschaeftigt b;
  if (!b.erhalten()) return;
  try {
    // If this throws, the exception ends here and the destructor of b still frees the busy flag
    // for the next entry.
    schreibeEintrag(ausnahme);
  } catch (...) {
  }
}

QString GebeExceptionCodeName(quint32 code) { return QString::fromLatin1(codeName(code)); }

QString ExceptLogDateiName(const QDateTime& moment) {
  return ProgPfad() + QStringLiteral("Except_Logfile_") + QString::number(moment.date().year()) +
         QStringLiteral(".TXT");
}
