/*
 * Holds helpers shared by the program: nested switches, waiting, text and number conversion,
 * screen extents and palettes, paths, file details, text files and string lists. Opening and
 * saving repeat a failed attempt up to kVersuche times with a slowly growing pause, and a settable
 * hook can make an attempt fail. Lists are loaded through leseListenDatei and split by jedeZeile,
 * while a TextDatei opened for writing gathers its text in memory and hands it to the disk when it
 * is closed. File names are compared without regard to case through DateiMaske.
 */
#include "common/Mil_VAR.h"
#include "common/ZLibDaten.h"

#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "platform/DelphiDatum.h"
#include "platform/Dialoge.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <cmath>
#include <zlib.h>

bool HinweiseZeigen = true;
bool MerkerVergleich = false;
QChar DokumentZeichen = QChar(0);

const char* const kTextUngueltigesVerzeichnis = "Ung\xC3\xBCltige Verzeichnis auswahl!";

// --- nested switches ---------------------------------------------------------

namespace {
int g_sanduhrTiefe = 0;
// Tells whether SetzeSanduhr pushed the override cursor itself; only then may it take one off
// again.
bool g_sanduhrGesetzt = false;
int g_fehlerModusTiefe = 0;
} // namespace

// Calls nest and must come in pairs: only the first on and the last off touch the cursor, so an
// inner step cannot take away the hourglass of an outer one. A surplus off is ignored. Without a
// GUI application only the depth is counted.
void SetzeSanduhr(bool an) {
  // The cursor and its depth belong to the GUI thread; work on another thread leaves them.
  if (const QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
    return;
  const bool mitGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (an) {
    if (g_sanduhrTiefe == 0 && mitGui) {
      // An hourglass already in force stays when the depth returns to 0.
      const QCursor* vorher = QGuiApplication::overrideCursor();
      g_sanduhrGesetzt = !(vorher && vorher->shape() == Qt::WaitCursor);
      if (g_sanduhrGesetzt) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ++g_sanduhrTiefe;
    return;
  }
  if (g_sanduhrTiefe < 1) return;
  if (--g_sanduhrTiefe == 0 && mitGui && g_sanduhrGesetzt) {
    QGuiApplication::restoreOverrideCursor();
    g_sanduhrGesetzt = false;
  }
}

int SanduhrTiefe() { return g_sanduhrTiefe; }

// Keeps only a depth; a surplus call with false leaves it at 0.
void SetzeFehlerModus(bool an) {
  if (an) ++g_fehlerModusTiefe;
  else if (g_fehlerModusTiefe > 0) --g_fehlerModusTiefe;
}

int FehlerModusTiefe() { return g_fehlerModusTiefe; }

// --- ticks and waits -----------------------------------------------------------

qint64 GebeTickCount() { return uhr().tickMs(); }

// Handles events between naps of 1 ms until the time is up, so the windows stay alive. Event
// handlers run inside this call and may enter the caller again. A slow handler makes the wait
// longer than ms; the returned tick shows when it really ended. With 0 or less no event is
// handled.
qint64 WarteMitNachrichten(qint64 ms) {
  const qint64 ende = uhr().tickMs() + ms;
  qint64 jetzt = uhr().tickMs();
  while (jetzt < ende) {
    QCoreApplication::processEvents();
    uhr().schlafe(1);
    jetzt = uhr().tickMs();
  }
  return jetzt;
}

void WarteGenau(qint64 ms) {
  if (ms <= 0) return;
  WarteMitNachrichten(ms);
}

// --- text and number conversions ----------------------------------------------

bool NurLeerzeichen(const QString& text) {
  for (QChar c : text)
    if (c != u' ' && c != QChar(0)) return false;
  return true;
}

// Digits are allowed without standing in b: "12,5" passes when b is ",". An empty a gives false.
bool AlleZeichenEnthalten(const QString& a, const QString& b) {
  if (a.isEmpty()) return false;
  for (QChar c : a) {
    if (c >= u'0' && c <= u'9') continue;
    if (!b.contains(c)) return false;
  }
  return true;
}

unsigned char ZeichenZuAnsiByte(QChar zeichen) { return cp1252::byteOder(zeichen.unicode()); }

int WandleSZZeichen(int code) { return code == 138 ? 352 : code; }

// Accepts only a plain number with a decimal point. Blanks at either end, a decimal comma, other
// letters and values too large for a double all give 0, so a caller cannot tell a bad text from a
// real 0.
double TextZuKommazahl(const QString& text) {
  double v = 0;
  const QString t = text;
  if (t.isEmpty() || t != t.trimmed()) return 0;
  bool ok = false;
  for (QChar c : t)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return 0;
  v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

// Tries three readings in turn. "$" starts a hexadecimal number of 32 bits, so "$FFFFFFFF" gives
// -1; a decimal number within the int range is taken as it is; the rest goes through
// TextZuKommazahl, so "1e3" gives 1000 and "abc" gives 0. A number outside the range, such as
// "3000000000", throws std::out_of_range.
int TextZuGanzzahl(const QString& text) {
  if (text.isEmpty()) return 0;
  bool ok = false;
  qint64 v = 0;
  if (text.startsWith(u'$')) {
    v = text.mid(1).toLongLong(&ok, 16);
    if (ok && v <= 0xFFFFFFFFLL) return static_cast<int>(static_cast<quint32>(v));
  } else {
    v = text.toLongLong(&ok, 10);
    if (ok && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
  }
  // The even neighbour wins on a tie: "2.5" gives 2 and "3.5" gives 4.
  const double r = std::nearbyint(TextZuKommazahl(text));  // default rounding: halves to even
  if (r < INT32_MIN || r > INT32_MAX) throw std::out_of_range("TextZuGanzzahl");
  return static_cast<int>(r);
}

// Puts a text of several lines into one line. The text must not hold characters 208 or 209 of its
// own, since ZeilenumbruchDekodieren turns each of them into a line break.
QString ZeilenumbruchKodieren(const QString& text) {
  QString s = text;
  s.replace(QChar(13), QChar(209));
  s.replace(QChar(10), QChar(208));
  return s;
}

QString ZeilenumbruchDekodieren(const QString& text) {
  QString s = text;
  s.replace(QChar(209), QChar(13));
  s.replace(QChar(208), QChar(10));
  return s;
}

QString WandleZeilenumbruecheInLeerzeichen(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c == QChar(208) || c == QChar(209) || c == QChar(13) || c == QChar(10)) c = u' ';
  return s;
}

// The last digit of code is the one under test and stays out of the sum. pruefziffer receives the
// computed digit even when the two differ; it stays empty only when code is empty or holds
// something other than digits.
bool EANPruefziffer(const QString& code, QString& pruefziffer) {
  pruefziffer.clear();
  if (code.isEmpty()) return false;
  for (QChar c : code)
    if (c < u'0' || c > u'9') return false;
  int summe = 0;
  int gewicht = 3;
  // Weights 3 and 1 alternate leftwards from the digit before the last. For 12345670 the sum is 21
  // + 6 + 15 + 4 + 9 + 2 + 3 = 60.
  for (qsizetype i = code.size() - 2; i >= 0; --i) {
    summe += (code[i].unicode() - '0') * gewicht;
    gewicht = gewicht == 3 ? 1 : 3;
  }
  // The outer % 10 turns a 10 into 0: a sum of 60 gives 10 - 0 = 10 and so the digit 0, a sum of
  // 89 gives 1.
  const int ziffer = (10 - summe % 10) % 10;
  pruefziffer = QString::number(ziffer);
  return pruefziffer == code.right(1);
}

// Throws std::invalid_argument when the text is no date.
QString GebeKalenderwoche(const QString& datum) {
  QDate d;
  if (!TextZuDatum(datum, d)) throw std::invalid_argument("GebeKalenderwoche");
  int jahr = 0;
  // weekNumber also supplies the year the week belongs to, which need not be the year of the date:
  // the first days of January can lie in the last week of the year before, shown as "20/53".
  const int woche = d.weekNumber(&jahr);
  return QStringLiteral("%1/%2").arg(jahr % 100, 2, 10, QLatin1Char('0')).arg(woche, 2, 10, QLatin1Char('0'));
}

// The remainder is padded to three digits: 1005 gives "1.005", not "1.5".
QString WandleMillisekundenInSekundenText(quint32 ms) {
  return QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Counts from 0 and gives -1 for no match. The text ends at its first NUL, so nothing behind that
// is found. PosNachOffset differs in both points.
qsizetype PosAbOffset(const QString& sub, const QString& text, qsizetype offset) {
  if (offset < 0 || sub.isEmpty()) return -1;
  qsizetype ende = text.indexOf(QChar(0));
  if (ende < 0) ende = text.size();
  const qsizetype p = QStringView(text).left(ende).indexOf(sub, offset);
  return p;
}

// Takes an offset counted from 0 but returns a position counted from 1, which leaves 0 free for no
// match; NUL characters in the text do not end the search.
qsizetype PosNachOffset(const QString& sub, const QString& text, qsizetype offset) {
  if (offset < 0 || sub.isEmpty()) return 0;
  const qsizetype p = text.indexOf(sub, offset);
  return p < 0 ? 0 : p + 1;
}

// Fills up to the next multiple of tabBreite, counted from the start of the text: with width 4,
// "ab", tab, "c" gets 4 - 2 = 2 fill characters, and a tab that already stands on a multiple gets
// 4. A width below 1 counts as 1, which keeps the remainder defined.
QString ExpandiereTabs(const QString& text, int tabBreite, QChar fuellzeichen) {
  if (!text.contains(u'\t')) return text;
  const int breite = qMax(1, tabBreite);
  QString out;
  out.reserve(text.size() + text.count(u'\t') * breite);
  for (QChar c : text) {
    if (c == u'\t') out.append(QString(breite - out.size() % breite, fuellzeichen));
    else out.append(c);
  }
  return out;
}

QString ZahlMitTausendern(double wert, int nachkomma) {
  // The sign is left off here and added at the end, so that it does not count as a digit when
  // grouping.
  QString s = QString::number(std::fabs(wert), 'f', nachkomma);
  const qsizetype punkt = nachkomma > 0 ? s.indexOf(u'.') : s.size();
  QString ganz = s.left(punkt);
  // Working from right to left keeps the positions still to come valid: "1234567" becomes
  // "1234.567" and then "1.234.567".
  for (qsizetype i = ganz.size() - 3; i > 0; i -= 3) ganz.insert(i, u'.');
  return (wert < 0 ? QStringLiteral("-") : QString()) + ganz + s.mid(punkt);
}

// --- drawing and screen ---------------------------------------------------------

void SetzeDrehung(QPainter& painter, int breite, int hoehe, int winkel) {
  if (winkel == 0) return;
  const float a = static_cast<float>(winkel * M_PI / 180.0);
  qreal dx = 0, dy = 0;
  // The shift brings the turned page back to coordinates from 0 up. At 90 degrees a point x, y
  // lands on breite - y, x; at 270 degrees on y, hoehe - x.
  switch (winkel) {
    case 90: dx = breite; break;
    case 180: dx = breite; dy = hoehe; break;
    case 270: dy = hoehe; break;
    default: break;
  }
  painter.setWorldTransform(QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), dx, dy));
}

namespace {
// Folds f over the geometry of the screens. Without a GUI application the start value is the
// answer; the four callers pass 0, so the origin always lies within the reported extent.
template <typename F>
int ueberBildschirme(int start, F f) {
  int wert = start;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    for (QScreen* s : QGuiApplication::screens()) wert = f(wert, s->geometry());
  return wert;
}
} // namespace

int DesktopLinks() { return ueberBildschirme(0, [](int w, QRect g) { return qMin(w, g.left()); }); }
int DesktopOben() { return ueberBildschirme(0, [](int w, QRect g) { return qMin(w, g.top()); }); }
// left plus width is the first column behind the screen; QRect::right() would be one less.
int DesktopRechts() { return ueberBildschirme(0, [](int w, QRect g) { return qMax(w, g.left() + g.width()); }); }
int DesktopUnten() { return ueberBildschirme(0, [](int w, QRect g) { return qMax(w, g.top() + g.height()); }); }

bool IstProgramm64Bit() { return sizeof(void*) == 8; }

// Built once, at the first call. The cube gives 6 * 6 * 6 = 216 entries, the greys 24 and the VGA
// colours 16, together 256. The position is the colour's index, r * 36 + g * 6 + b within the cube
// (1, 2, 3 stands at 51), so changing the order would recolour images that use the table.
const QVector<QRgb>& Palette256() {
  static const QVector<QRgb> palette = [] {
    QVector<QRgb> p;
    p.reserve(256);
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 1; i <= 24; ++i) p.append(qRgb(i * 10, i * 10, i * 10));
    // The 16 colours of the classic VGA palette.
    const QRgb vga[16] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    for (QRgb c : vga) p.append(c);
    return p;
  }();
  return palette;
}

const QVector<QRgb>& PaletteSchwarzWeiss() {
  static const QVector<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 255, 255)};
  return palette;
}

// --- paths and names --------------------------------------------------------------

namespace {
bool istTrenner(QChar c) { return c == u'/' || c == u'\\'; }
} // namespace

// Either kind of separator at the end is enough. An empty path stays empty; with a slash it would
// become the root folder.
QString FuegeBackslashAn(const QString& pfad) {
  if (pfad.isEmpty() || istTrenner(pfad.back())) return pfad;
  return pfad + u'/';
}

// Takes off one separator at most, and leaves a path of a single character alone so that "/"
// remains the root.
QString EntferneBackslash(const QString& pfad) {
  if (pfad.size() > 1 && istTrenner(pfad.back())) return pfad.left(pfad.size() - 1);
  return pfad;
}

// Searches from the end and stops at a separator or colon, so a dot in a folder name is not taken
// for an extension: "a.b/c" stays whole, and "x.tar.gz" becomes "x.tar". A name whose only dot
// comes first gives an empty text.
QString DateinameOhneExt(const QString& name, bool grossBuchstaben) {
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    const QChar c = name[i];
    if (istTrenner(c) || c == u':') return name;
    if (c == u'.') return grossBuchstaben ? name.left(i).toUpper() : name.left(i);
  }
  return name;
}

// Climbs from folder to parent until one exists: "/a/b/c", "/a/b", "/a", "/". When nothing is
// found, the path comes back unchanged, so the caller may still hold a folder that does not exist.
QString NaechstesVorhandenesVerzeichnis(const QString& pfad) {
  QString p = pfad;
  // The bound ends the climb at the root too, whose parent is again "/".
  for (int schritt = 0; schritt <= 20; ++schritt) {
    if (!p.isEmpty() && QFileInfo(p).isDir()) return p;
    const QString ohne = EntferneBackslash(p);
    qsizetype t = qMax(ohne.lastIndexOf(u'/'), ohne.lastIndexOf(u'\\'));
    if (t < 0) break;
    p = t == 0 ? QStringLiteral("/") : ohne.left(t);
  }
  return pfad;
}

QString GebeSpezialOrdner(SpezialOrdner id) {
  QString p;
  switch (id) {
    case SpezialOrdner::AnwendungsDaten: p = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); break;
    case SpezialOrdner::LokaleAnwendungsDaten: p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    case SpezialOrdner::Verlauf: p = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation); break;
    case SpezialOrdner::Dokumente: p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case SpezialOrdner::Desktop: p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case SpezialOrdner::Temp: p = QStandardPaths::writableLocation(QStandardPaths::TempLocation); break;
  }
  return EntferneBackslash(p);
}

// Asks until an existing folder is chosen or the user cancels. verzeichnis changes only on
// success, and each new round starts from the same folder.
bool WaehleVerzeichnis(QString& verzeichnis, const QString& titel, const QString& wurzel) {
  QString start = verzeichnis.isEmpty() ? wurzel : verzeichnis;
  for (;;) {
    QString gewaehlt = start;
    if (!dialoge().waehleVerzeichnis(titel, gewaehlt)) return false;
    if (!gewaehlt.isEmpty() && QFileInfo(gewaehlt).isDir()) {
      verzeichnis = gewaehlt;
      return true;
    }
    MessageDlg(QString::fromUtf8(kTextUngueltigesVerzeichnis), dlg::Typ::Fehler, dlg::OK);
  }
}

// --- file information ----------------------------------------------------------------

namespace {
// The entry for a name: the exact one, else a case-insensitive match in its folder,
// else the first (sorted) match of a wildcard name.
QFileInfo findeEintrag(const QString& name) {
  QString n = name;
  n.replace(u'\\', u'/');
  QFileInfo fi(n);
  if (fi.exists()) return fi;
  const QDir dir = fi.dir();
  const QString maske = fi.fileName();
  // An empty last part must stop here: DateiMaske takes an empty mask for all names and would
  // answer with the first entry of the folder.
  if (maske.isEmpty() || !dir.exists()) return QFileInfo();
  QDir d(dir);
  d.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  const DateiMaske passt(maske);
  for (const QFileInfo& e : d.entryInfoList())
    if (passt.passt(e.fileName())) return e;
  return QFileInfo();
}
} // namespace

QDateTime GebeDateiAlter(const QString& name) {
  const QFileInfo fi = findeEintrag(name);
  return fi.exists() ? fi.lastModified() : QDateTime();
}

QString GebeDateiDatumText(const QString& name) {
  const QDateTime t = GebeDateiAlter(name);
  return t.isValid() ? FormatDateTime(QStringLiteral("dd.mm.yyyy h:nn:ss"), t) : QString();
}

// 0 stands for a missing file as well as for an empty one.
qint64 GebeDateiGroesse(const QString& name) {
  const QFileInfo fi = findeEintrag(name);
  return fi.exists() ? fi.size() : 0;
}

bool DateiIstSchreibgeschuetzt(const QString& name) {
  // Only the one path: a file that does not exist yet protects nothing, and
  // listing the folder for it made every save cost as much as the folder is large.
  QString n = name;
  n.replace(u'\\', u'/');
  const QFileInfo fi(n);
  // A file without the owner's write bit is read-only even for root, as a
  // read-only file is for every user elsewhere.
  return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner && fi.permissions() & QFileDevice::WriteUser);
}

// Gives an empty text when the folder is empty or its volume cannot be asked. 1536 free bytes give
// "(Freier Speicherplatz: 1,5 KB)".
QString GebeFreienSpeicherText(const QString& ordner) {
  SetzeFehlerModus(true);
  QString ergebnis;
  const QStorageInfo info(ordner);
  if (!ordner.isEmpty() && info.isValid() && info.bytesAvailable() >= 0) {
    const double n = static_cast<double>(info.bytesAvailable());
    // One decimal with the decimal comma; "." groups the thousands.
    auto mitKomma = [](double wert) {
      QString t = ZahlMitTausendern(wert, 1);
      // With one decimal the decimal point is always second from the end, so the group points in
      // front of it stay: "1.234.5" becomes "1.234,5".
      t[t.size() - 2] = u',';
      return t;
    };
    QString wert;
    // The limits are the last whole byte below each unit: 1023 is still shown in bytes, 1024 as
    // 1,0 KB.
    if (n <= 1023) wert = ZahlMitTausendern(n, 0) + QStringLiteral(" Byte");
    else if (n <= 1048575) wert = mitKomma(n / 1024.0) + QStringLiteral(" KB");
    else if (n > 1073741823) wert = mitKomma(n / 1073741824.0) + QStringLiteral(" GB");
    else wert = mitKomma(n / 1048576.0) + QStringLiteral(" MB");
    ergebnis = QStringLiteral("(Freier Speicherplatz: ") + wert + u')';
  }
  SetzeFehlerModus(false);
  return ergebnis;
}

// --- text files opened with retries ---------------------------------------------

namespace {
// A hook that returns true makes the opening of that name fail; an empty one changes nothing. The
// static inside the function exists before its first use, whatever the order in which global
// objects are built.
std::function<bool(const QString&)>& oeffnenFehler() {
  static std::function<bool(const QString&)> hook;
  return hook;
}
constexpr int kVersuche = 20;
// A file opened for writing holds its name in m_datei and gathers the bytes in
// m_puffer; the read position tells how they go to the disk on closing: all
// at once through the one writer, so that a failure leaves the file as it was.
constexpr qsizetype kErsetzen = -1;
constexpr qsizetype kAnhaengen = -2;
constexpr int kWarteGrundMs = 100;  // plus the attempt number
} // namespace

TextDatei::TextDatei() = default;
// Text gathered for writing still goes out here, but its result is lost. A caller that must know
// whether it was written calls schliessen itself.
TextDatei::~TextDatei() { schliessen(); }

void TextDatei::setzeOeffnenFehler(std::function<bool(const QString&)> hook) { oeffnenFehler() = std::move(hook); }

bool TextDatei::istOffen() const { return bool(m_datei); }

// Takes the whole file into memory; the lines are cut from there. Closing first writes out text
// still pending from an earlier opening of this object.
bool TextDatei::oeffnenLesen(const QString& name) {
  schliessen();
  if (oeffnenFehler() && oeffnenFehler()(name)) return false;
  auto f = std::make_unique<QFile>(name);
  if (!f->open(QIODevice::ReadOnly)) return false;
  m_puffer = f->readAll();
  m_lesePos = 0;
  m_datei = std::move(f);
  return true;
}

// Nothing is opened or created yet: the checks only tell early that writing would fail. For a file
// that does not exist the folder must be writable instead. The true result comes from schliessen.
bool TextDatei::oeffnenAnhaengen(const QString& name) {
  schliessen();
  if (oeffnenFehler() && oeffnenFehler()(name)) return false;
  const QFileInfo info(name);
  if (info.isDir() || !(info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable())) return false;
  m_datei = std::make_unique<QFile>(name);
  m_puffer.clear();
  m_lesePos = kAnhaengen;
  return true;
}

// An existing file keeps its contents until schliessen replaces them.
bool TextDatei::oeffnenSchreiben(const QString& name) {
  schliessen();
  if (oeffnenFehler() && oeffnenFehler()(name)) return false;
  const QFileInfo info(name);
  if (info.isDir() || !(info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable())) return false;
  m_datei = std::make_unique<QFile>(name);
  m_puffer.clear();
  m_lesePos = kErsetzen;
  return true;
}

// The negative marks for writing count as the end, so leseAlleZeilen gives an empty list then and
// does not enter leseZeile with a negative start.
bool TextDatei::atEnd() const { return m_lesePos < 0 || m_lesePos >= m_puffer.size(); }

// Ask atEnd before each call. CR LF, a single CR and a single LF each end one line, so "a", CR,
// LF, LF, "b" gives "a", an empty line and "b".
QString TextDatei::leseZeile() {
  const qsizetype start = m_lesePos;
  qsizetype i = start;
  while (i < m_puffer.size() && m_puffer[i] != '\r' && m_puffer[i] != '\n') ++i;
  const QString zeile = cp1252::decode(m_puffer.constData() + start, i - start);
  if (i < m_puffer.size() && m_puffer[i] == '\r') ++i;
  if (i < m_puffer.size() && m_puffer[i] == '\n') ++i;
  m_lesePos = i;
  return zeile;
}

QStringList TextDatei::leseAlleZeilen() {
  QStringList out;
  while (!atEnd()) out.append(leseZeile());
  return out;
}

bool TextDatei::schreibe(const QString& text) {
  // A file opened for reading is refused, since its buffer holds the bytes being read.
  if (!m_datei || (m_lesePos != kErsetzen && m_lesePos != kAnhaengen)) return false;
  cp1252::encodeAppend(text, m_puffer);
  return true;
}

bool TextDatei::schreibeZeile(const QString& text) { return schreibe(text + QLatin1String("\r\n")); }

// The only place where gathered text reaches the disk. The object is emptied even when that fails,
// so a second call returns true without writing again: the first result is the one to heed.
bool TextDatei::schliessen() {
  bool ok = true;
  if (m_datei && m_lesePos == kErsetzen) ok = SichereDatei(m_datei->fileName(), m_puffer);
  if (m_datei && m_lesePos == kAnhaengen) ok = HaengeAnDatei(m_datei->fileName(), m_puffer);
  if (m_datei) m_datei->close();
  m_datei.reset();
  m_puffer.clear();
  m_lesePos = 0;
  return ok;
}

namespace {
// Pauses 101, 102 and so on up to 120 ms, the last one after the final attempt too, so a lasting
// failure costs 2210 ms in the calling thread. An exception ends the attempts at once and counts
// as failure.
bool mitVersuchen(const std::function<bool()>& versuch) {
  for (int i = 1; i <= kVersuche; ++i) {
    try {
      if (versuch()) return true;
    } catch (...) {
      return false;
    }
    uhr().schlafe(kWarteGrundMs + i);
  }
  return false;
}
} // namespace

bool OeffneTextDateiLesen(TextDatei& datei, const QString& name) {
  return mitVersuchen([&] { return datei.oeffnenLesen(name); });
}

bool OeffneTextDateiAnhaengen(TextDatei& datei, const QString& name) {
  return mitVersuchen([&] { return datei.oeffnenAnhaengen(name); });
}

// Unlike the two openers above it tells the user about the failure. Only the early checks are
// repeated here; whether the text was written is known after schliessen.
bool OeffneTextDateiSchreiben(TextDatei& datei, const QString& name) {
  if (mitVersuchen([&] { return datei.oeffnenSchreiben(name); })) return true;
  MeldeDateiSichernFehler(name);
  return false;
}

void MeldeDateiSichernFehler(const QString& name, const QString& grund) {
  MessageDlg(QStringLiteral("Datei-Erstellen/\u00dcberschreiben!\r\n\r\nFehler (106) beim Sichern der Datei:\r\n") + name +
                 (grund.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + grund),
             dlg::Typ::Fehler, dlg::OK);
}

// --- string lists ------------------------------------------------------------------

namespace {
// A hook of its own for the list files, independent of the one for TextDatei.
std::function<bool(const QString&)>& listenFehler() {
  static std::function<bool(const QString&)> hook;
  return hook;
}

bool zlibPacken(const QByteArray& roh, QByteArray& aus) {
  // compressBound gives the worst case, so compress2 cannot run out of room; the buffer is cut to
  // the real length afterwards.
  uLongf laenge = compressBound(static_cast<uLong>(roh.size()));
  aus.resize(static_cast<qsizetype>(laenge));
  const int r = compress2(reinterpret_cast<Bytef*>(aus.data()), &laenge,
                          reinterpret_cast<const Bytef*>(roh.constData()), static_cast<uLong>(roh.size()),
                          Z_DEFAULT_COMPRESSION);
  if (r != Z_OK) return false;
  aus.resize(static_cast<qsizetype>(laenge));
  return true;
}

// Unpacks block by block, as the final size is not known beforehand, and appends to aus, which
// must therefore come in empty. Only a stream that reached its end counts: with data cut short the
// result is false, and aus may hold a part. A negative hoechstens sets no limit.
bool zlibEntpacken(const QByteArray& gepackt, QByteArray& aus, QString& fehler, qint64 hoechstens = -1) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gepackt.constData()));
  zs.avail_in = static_cast<uInt>(gepackt.size());
  char block[65536];
  int r = Z_OK;
  while (r == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(block);
    zs.avail_out = sizeof block;
    r = inflate(&zs, Z_NO_FLUSH);
    aus.append(block, static_cast<qsizetype>(sizeof block - zs.avail_out));
    if (r == Z_BUF_ERROR && zs.avail_in == 0) break;
    // Tested after each block, so at most 65536 bytes beyond the limit are held. It also overrules
    // a stream that has just ended.
    if (hoechstens >= 0 && aus.size() > hoechstens) r = Z_MEM_ERROR;
  }
  inflateEnd(&zs);
  if (r != Z_STREAM_END) {
    fehler = QStringLiteral("Fehler beim Entpacken der Daten");
    return false;
  }
  return true;
}

// Calls je for each line of the file's bytes, its end (CR, LF or CR LF) taken
// off; a last line without an end counts when it holds anything. A line in the
// file's eight-bit encodings is decoded alone, so that a large file is never
// held as text beside its bytes.
bool jedeZeile(const QByteArray& daten, TListenKodierung& kodierung, const std::function<bool(QString&)>& je) {
  // One splitter for both kinds of data: istEnde gives 1 for CR, 2 for LF and 0 otherwise, and
  // zeile cuts out a stretch as text. The result is false as soon as je refuses a line.
  const auto zeilen = [&](auto laenge, auto istEnde, auto zeile) {
    qsizetype start = 0;
    const qsizetype n = laenge;
    for (qsizetype i = 0; i < n; ++i) {
      if (!istEnde(i)) continue;
      QString z = zeile(start, i - start);
      if (!je(z)) return false;
      if (i + 1 < n && istEnde(i) == 1 && istEnde(i + 1) == 2) ++i;  // CR LF
      start = i + 1;
    }
    // After a final line end start equals n, so "A", CR, LF, "B", LF gives two lines and no empty
    // third one.
    if (start < n) {
      QString z = zeile(start, n - start);
      if (!je(z)) return false;
    }
    return true;
  };
  // The mark at the start of the file decides the encoding; without one the bytes are read in code
  // page 1252. UTF-16 is decoded whole before splitting, because the byte values of CR and LF can
  // also be halves of other characters.
  if (daten.startsWith("\xFF\xFE") || daten.startsWith("\xFE\xFF")) {
    kodierung = daten.startsWith("\xFF\xFE") ? TListenKodierung::Utf16LE : TListenKodierung::Utf16BE;
    auto dekoder = QStringDecoder(kodierung == TListenKodierung::Utf16LE ? QStringConverter::Utf16LE
                                                                          : QStringConverter::Utf16BE);
    const QString text = dekoder(QByteArrayView(daten).sliced(2));
    return zeilen(
        text.size(), [&](qsizetype i) { return text[i] == u'\r' ? 1 : text[i] == u'\n' ? 2 : 0; },
        [&](qsizetype von, qsizetype n) { return text.mid(von, n); });
  }
  const bool utf8 = daten.startsWith("\xEF\xBB\xBF");
  kodierung = utf8 ? TListenKodierung::Utf8 : TListenKodierung::Ansi;
  const QByteArrayView bytes = QByteArrayView(daten).sliced(utf8 ? 3 : 0);
  return zeilen(
      bytes.size(), [&](qsizetype i) { return bytes[i] == '\r' ? 1 : bytes[i] == '\n' ? 2 : 0; },
      [&](qsizetype von, qsizetype n) {
        // Splitting UTF-8 before decoding is sound, because the bytes of CR and LF do not occur
        // inside a longer character.
        return utf8 ? QString::fromUtf8(bytes.sliced(von, n)) : cp1252::decode(bytes.data() + von, n);
      });
}

// The file's bytes, with the retries of an access that another program holds up.
bool leseListenDatei(bool komprimiert, const QString& name, QByteArray& daten, QString& fehler) {
  fehler.clear();
  bool gelesen = false;
  for (int i = 1; i <= kVersuche && !gelesen; ++i) {
    QFile f(name);
    if ((!listenFehler() || !listenFehler()(name)) && f.open(QIODevice::ReadOnly)) {
      daten = f.readAll();
      gelesen = true;
    } else {
      // Each failed attempt adds its reason, so fehler can hold text even though a later attempt
      // succeeded: only the return value tells.
      fehler += QStringLiteral("\r\n") + (f.errorString().isEmpty() ? QStringLiteral("Datei nicht lesbar: ") + name : f.errorString());
      if (i < kVersuche) uhr().schlafe(kWarteGrundMs + i);
    }
  }
  if (!gelesen) return false;
  if (komprimiert) {
    QByteArray roh;
    QString grund;
    // Not repeated: the file was read in full, and the same bytes would fail again.
    if (!zlibEntpacken(daten, roh, grund)) {
      fehler += QStringLiteral("\r\n(Komprimierung aktiv)\r\n") + grund;
      return false;
    }
    daten = roh;
  }
  return true;
}
} // namespace

void SetzeListenDateiFehler(std::function<bool(const QString&)> hook) { listenFehler() = std::move(hook); }

bool ZLibPacken(const QByteArray& roh, QByteArray& aus) { return zlibPacken(roh, aus); }
bool ZLibEntpacken(const QByteArray& gepackt, QByteArray& aus, QString& fehler, qint64 hoechstens) {
  // zlibEntpacken appends, so earlier contents must go first.
  aus.clear();
  return zlibEntpacken(gepackt, aus, fehler, hoechstens);
}

// The lines are gathered aside and moved into liste at the end, so after a failure liste and
// kodierung are as before. Passing the encoding found to SichereStringsInDatei keeps the file's
// form.
bool LadeStringsAusDatei(bool komprimiert, QStringList& liste, const QString& name, QString& fehler,
                         TListenKodierung* kodierung) {
  QByteArray daten;
  if (!leseListenDatei(komprimiert, name, daten, fehler)) return false;
  TListenKodierung gefunden = TListenKodierung::Ansi;
  QStringList zeilen;
  jedeZeile(daten, gefunden, [&](QString& z) {
    zeilen.append(std::move(z));
    return true;
  });
  liste = std::move(zeilen);
  if (kodierung) *kodierung = gefunden;
  return true;
}

bool JedeZeileAusDatei(const QString& name, QString& fehler, const std::function<bool(QString& zeile)>& je) {
  QByteArray daten;
  if (!leseListenDatei(false, name, daten, fehler)) return false;
  TListenKodierung kodierung = TListenKodierung::Ansi;
  // False can thus also mean that je stopped the run; fehler tells nothing about that case.
  return jedeZeile(daten, kodierung, je);
}

// Each entry gets CR LF, the last one too, which LadeStringsAusDatei does not read back as an
// additional line.
bool SichereStringsInDatei(bool komprimiert, const QStringList& liste, const QString& name, QString& fehler,
                           TListenKodierung kodierung) {
  fehler.clear();
  QByteArray daten;
  if (kodierung == TListenKodierung::Ansi) {
    for (const QString& z : liste) {
      cp1252::encodeAppend(z, daten);
      daten.append("\r\n");
    }
  } else {
    QString text;
    for (const QString& z : liste) text += z + QStringLiteral("\r\n");
    const QStringConverter::Encoding e = kodierung == TListenKodierung::Utf8      ? QStringConverter::Utf8
                                         : kodierung == TListenKodierung::Utf16LE ? QStringConverter::Utf16LE
                                                                                  : QStringConverter::Utf16BE;
    // jedeZeile recognises the encoding by this mark; without it the file would be read back as
    // code page 1252.
    auto kodierer = QStringEncoder(e, QStringConverter::Flag::WriteBom);
    daten = kodierer(text);
  }
  if (komprimiert) {
    QByteArray gepackt;
    if (!zlibPacken(daten, gepackt)) {
      fehler += QStringLiteral("\r\n(Komprimierung aktiv)\r\nFehler beim Packen der Daten");
      return false;
    }
    daten = gepackt;
  }
  for (int i = 1; i <= kVersuche; ++i) {
    // A new writer for each attempt, so nothing of a failed one is carried over. The file counts
    // as saved only when opening, the full write and commit all succeed.
    TDateiSchreiber f(name);
    if ((!listenFehler() || !listenFehler()(name)) && f.open(QIODevice::WriteOnly) &&
        f.write(daten) == daten.size() && f.commit())
      return true;
    fehler += QStringLiteral("\r\n") + (f.errorString().isEmpty() ? QStringLiteral("Datei nicht schreibbar: ") + name : f.errorString());
    if (i < kVersuche) uhr().schlafe(kWarteGrundMs + i);
  }
  return false;
}

// An empty mask, "*" and "*.*" accept all names, also those without a dot. The expression is
// compiled once, so one object should serve a whole folder.
DateiMaske::DateiMaske(const QString& maske)
    : m_alle(maske.isEmpty() || maske == QLatin1String("*") || maske == QLatin1String("*.*")) {
  if (m_alle) return;
  m_re = QRegularExpression(
      QRegularExpression::wildcardToRegularExpression(maske, QRegularExpression::UnanchoredWildcardConversion),
      QRegularExpression::CaseInsensitiveOption);
  m_re.optimize();
}

bool DateiMaske::passt(const QString& name) const {
  if (m_alle) return true;
  const QRegularExpressionMatch m = m_re.match(name);
  // The pattern has no anchors and may match a part, so the match must start at 0 and span the
  // name: "teil?.h" accepts "teil1.h" but neither "xteil1.h" nor "teil1.hh".
  return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size();
}

// Compiles the mask at each call; a loop over many names should keep a DateiMaske instead.
bool PasstZuMaske(const QString& name, const QString& maske) { return DateiMaske(maske).passt(name); }

// Splits at the last separator of either kind. Without a folder the current one is listed, and
// "/x.h" looks in the root. Hidden files are included, folders are not.
void ListeDateienInStrings(const QString& maske, QStringList& liste) {
  liste.clear();
  QString m = maske;
  m.replace(u'\\', u'/');
  const qsizetype t = m.lastIndexOf(u'/');
  const QString ordner = t < 0 ? QStringLiteral(".") : (t == 0 ? QStringLiteral("/") : m.left(t));
  const QString muster = m.mid(t + 1);
  QDir d(ordner);
  d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  const DateiMaske passt(muster);
  for (const QString& n : d.entryList())
    if (passt.passt(n)) liste.append(n);
}

// A Shell sort: entries far apart are compared first, and the distance is halved down to 1.
// Entries that differ only in case may change their order among themselves.
void SortiereListe(QStringList& liste) {
  const qsizetype m = liste.size() - 1;
  // m is the last index. Two entries need the special case, because 1 / 2 would give distance 0
  // and leave them unsorted; five entries use distances 2 and 1.
  for (qsizetype abstand = m > 1 ? m / 2 : (m == 1 ? 1 : 0); abstand > 0; abstand /= 2) {
    for (qsizetype i = 0; i <= m - abstand; ++i) {
      for (qsizetype j = i; j >= 0 && liste[j].compare(liste[j + abstand], Qt::CaseInsensitive) > 0; j -= abstand)
        liste.swapItemsAt(j, j + abstand);
    }
  }
}

// --- folders, pictures, help, name checks ----------------------------------------

void LoescheVerzeichnis(const QString& pfad) {
  const QString p = EntferneBackslash(pfad);
  // An empty path would mean the current folder to QDir, and "/" the whole file system; neither
  // may be removed.
  if (p.isEmpty() || p == QLatin1String("/")) return;
  const QFileInfo fi(p);
  if (fi.isSymLink()) {  // remove the link, never what it points to
    QFile::remove(p);
    return;
  }
  QDir(p).removeRecursively();
}

// bild changes only on success. The hourglass is taken off before the result is tested, so both
// ways out leave its depth balanced.
bool LadeBildOle(const QString& name, QImage& bild, QString* fehler) {
  SetzeSanduhr(true);
  QImageReader leser(name);
  // Applies the orientation stored in the picture, so photographs come out upright.
  leser.setAutoTransform(true);
  QImage b = leser.read();
  SetzeSanduhr(false);
  if (b.isNull()) {
    if (fehler) *fehler = leser.errorString();
    return false;
  }
  bild = b;
  return true;
}

// pfad must end with a separator, as the name is simply appended. The original path is returned
// whenever no copy is needed or none can be made, so the caller has a name to try in any case.
QString KopiereHilfeDateiLokal(const QString& pfad, const QString& datei) {
  const QString ergebnis = pfad + datei;
  // A program folder on a network file system gets a local copy of the help.
  static const QStringList netz{"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"};
  if (!QFileInfo::exists(ergebnis) || !netz.contains(QString::fromLatin1(QStorageInfo(pfad).fileSystemType())))
    return ergebnis;
  const QString ziel = FuegeBackslashAn(GebeSpezialOrdner(SpezialOrdner::AnwendungsDaten)) +
                       QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper() + u'/';
  if (!QDir().mkpath(ziel)) return ergebnis;
  auto kopiere = [&](const QString& name) {
    const QFileInfo quelle(pfad + name), zielDatei(ziel + name);
    if (!quelle.exists()) return;
    // A local copy at least as new as the source is kept.
    if (zielDatei.exists() && zielDatei.lastModified() >= quelle.lastModified()) return;
    QFile::remove(ziel + name + QStringLiteral(".neu"));
    // Copies under another name first, so an interrupted copy does not replace a good file.
    // QFile's copy and rename do not overwrite, hence the removal of a leftover ".neu" before and
    // of the old file after.
    if (QFile::copy(quelle.filePath(), ziel + name + QStringLiteral(".neu"))) {
      QFile::remove(zielDatei.filePath());
      QFile::rename(ziel + name + QStringLiteral(".neu"), zielDatei.filePath());
    }
  };
  kopiere(datei);
  kopiere(DateinameOhneExt(datei, false) + QStringLiteral(".CHI"));
  // When the copying failed, a local file from an earlier run still serves.
  return QFileInfo::exists(ziel + datei) ? ziel + datei : ergebnis;
}

namespace {
constexpr qsizetype kMaxNamenLaenge = 255;
}

// Stricter than PruefeDateinameGueltig on empty and blank names, but it lets the quotation mark
// pass.
bool DateinameGueltig(const QString& name) {
  if (name.size() > kMaxNamenLaenge) return false;  // longer than any file system allows
  if (NurLeerzeichen(name)) return false;
  static const QString verboten = QStringLiteral("*/:<>?\\|");
  for (QChar c : name)
    if (verboten.contains(c)) return false;
  return true;
}

// With ersetzen the forbidden characters are replaced in name itself: "a:b?" becomes "a_b_" and
// the result is true. Otherwise the first one ends the check, with a message if meldung is set. A
// name that is too long fails in both cases, and silently.
bool PruefeDateinameGueltig(QString& name, bool ersetzen, bool meldung, bool punktVerboten) {
  if (name.size() > kMaxNamenLaenge) return false;
  QString verboten = QStringLiteral("\"*/:<>?\\|");
  // The dot takes the place of the tab in the list when punktVerboten is set.
  verboten += punktVerboten ? u'.' : u'\t';
  for (QChar& c : name) {
    if (!verboten.contains(c)) continue;
    if (ersetzen) {
      c = u'_';
      continue;
    }
    if (meldung)
      MessageDlg(QStringLiteral("Fehler im Dateinamen!\r\n\r\nunerlaubte Zeichen / \\ ? \"  * : < > \" | im Namen:\r\n") + name,
                 dlg::Typ::Fehler, dlg::OK);
    return false;
  }
  return true;
}
