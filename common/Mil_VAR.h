#pragma once
// Shared helper routines that every window uses: nested switches, conversions,
// waits, check digits, calendar week, tabs, palettes, desktop bounds, and the
// file and folder helpers (paths, file information, retried text files,
// optionally compressed string lists, listing, name checks).
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

class QPainter;

// --- nested switches ---------------------------------------------------------
void SetzeSanduhr(bool an);
int SanduhrTiefe();
// Linux shows no critical-error boxes; the switch keeps its nesting so that
// callers pair it as everywhere else.
void SetzeFehlerModus(bool an);
int FehlerModusTiefe();

// --- ticks and waits -----------------------------------------------------------
qint64 GebeTickCount();
// Waits while processing events; sleeps 1 ms on each pass instead of spinning.
qint64 WarteMitNachrichten(qint64 ms);
void WarteGenau(qint64 ms);

// --- text and number conversions ----------------------------------------------
bool NurLeerzeichen(const QString& text);
bool AlleZeichenEnthalten(const QString& a, const QString& b);
unsigned char ZeichenZuAnsiByte(QChar zeichen);
int WandleSZZeichen(int code);
// Throws std::out_of_range when the rounded value does not fit 32 bits.
int TextZuGanzzahl(const QString& text);
double TextZuKommazahl(const QString& text);
QString ZeilenumbruchKodieren(const QString& text);
QString ZeilenumbruchDekodieren(const QString& text);
QString WandleZeilenumbruecheInLeerzeichen(const QString& text);
bool EANPruefziffer(const QString& code, QString& pruefziffer);
// "yy/ww" of the ISO week of a "dd.mm.yyyy" date; throws std::invalid_argument for an invalid date.
QString GebeKalenderwoche(const QString& datum);
QString WandleMillisekundenInSekundenText(quint32 ms);
qsizetype PosAbOffset(const QString& sub, const QString& text, qsizetype offset);
qsizetype PosNachOffset(const QString& sub, const QString& text, qsizetype offset);
QString ExpandiereTabs(const QString& text, int tabBreite, QChar fuellzeichen);
// Number text with '.' as decimal and as thousands separator, as the program formats numbers.
QString ZahlMitTausendern(double wert, int nachkomma);

// --- drawing and screen ---------------------------------------------------------
void SetzeDrehung(QPainter& painter, int breite, int hoehe, int winkel);
int DesktopLinks();
int DesktopOben();
int DesktopRechts();
int DesktopUnten();
bool IstProgramm64Bit();
const QVector<QRgb>& Palette256();
const QVector<QRgb>& PaletteSchwarzWeiss();

extern bool HinweiseZeigen;
extern bool MerkerVergleich;
extern QChar DokumentZeichen;

// --- paths and names --------------------------------------------------------------
QString FuegeBackslashAn(const QString& pfad);
QString EntferneBackslash(const QString& pfad);
QString DateinameOhneExt(const QString& name, bool grossBuchstaben);
QString NaechstesVorhandenesVerzeichnis(const QString& pfad);
enum class SpezialOrdner { AnwendungsDaten, LokaleAnwendungsDaten, Verlauf, Dokumente, Desktop, Temp };
QString GebeSpezialOrdner(SpezialOrdner id);
bool WaehleVerzeichnis(QString& verzeichnis, const QString& titel, const QString& wurzel);

// --- file information ----------------------------------------------------------------
// Invalid date-time when the file does not exist.
QDateTime GebeDateiAlter(const QString& name);
QString GebeDateiDatumText(const QString& name);
// Size of the first entry matching the name (wildcards allowed); 0 when none.
qint64 GebeDateiGroesse(const QString& name);
bool DateiIstSchreibgeschuetzt(const QString& name);
// Free space of the file system holding the folder, "(Freier Speicherplatz: 12.3 GB)".
QString GebeFreienSpeicherText(const QString& ordner);

// --- text files opened with retries ---------------------------------------------
// A text file in the program's code page. Writing goes to a temporary file that
// replaces the target on close, so a failed write leaves the old file intact.
class TextDatei {
public:
  TextDatei();
  ~TextDatei();
  bool istOffen() const;
  bool atEnd() const;
  QString leseZeile();
  QStringList leseAlleZeilen();
  bool schreibe(const QString& text);
  bool schreibeZeile(const QString& text);
  // Closes; a file opened for writing replaces the target only now. False when that failed.
  bool schliessen();

  bool oeffnenLesen(const QString& name);
  bool oeffnenAnhaengen(const QString& name);
  bool oeffnenSchreiben(const QString& name);

  // Test seam: a hook that makes opening a name fail.
  static void setzeOeffnenFehler(std::function<bool(const QString&)> hook);

private:
  std::unique_ptr<QFile> m_datei;
  QByteArray m_puffer;
  qsizetype m_lesePos = 0;
};

bool OeffneTextDateiLesen(TextDatei& datei, const QString& name);
bool OeffneTextDateiAnhaengen(TextDatei& datei, const QString& name);
bool OeffneTextDateiSchreiben(TextDatei& datei, const QString& name);
// The error box of a file that could not be created or overwritten; the
// system's reason, when known, is its last line.
void MeldeDateiSichernFehler(const QString& name, const QString& grund = {});

// --- string lists ------------------------------------------------------------------
// Lists are ANSI (cp1252) text; a file that begins with a byte-order mark is
// read in that encoding, and a list loaded from it is written back the same way.
enum class TListenKodierung { Ansi, Utf8, Utf16LE, Utf16BE };
bool LadeStringsAusDatei(bool komprimiert, QStringList& liste, const QString& name, QString& fehler,
                         TListenKodierung* kodierung = nullptr);
// The lines of such a list file one at a time (je may take the line's text),
// for lists too large to hold as lines beside what is made of them. False
// when the file cannot be read or je said stop.
bool JedeZeileAusDatei(const QString& name, QString& fehler, const std::function<bool(QString& zeile)>& je);
bool SichereStringsInDatei(bool komprimiert, const QStringList& liste, const QString& name, QString& fehler,
                           TListenKodierung kodierung = TListenKodierung::Ansi);
// Test seam for the retried file access: a hook that makes reading or writing a name fail.
void SetzeListenDateiFehler(std::function<bool(const QString&)> hook);
// Names (without folder) of the files matching "folder/mask", sorted, case-insensitive.
void ListeDateienInStrings(const QString& maske, QStringList& liste);
// True when the name matches a wildcard mask (* and ?), case-insensitive.
bool PasstZuMaske(const QString& name, const QString& maske);
// A wildcard mask compiled once, for testing many names against it.
class DateiMaske {
public:
  explicit DateiMaske(const QString& maske);
  bool passt(const QString& name) const;

private:
  bool m_alle = false;
  QRegularExpression m_re;
};
// Gapped insertion sort, case-insensitive, as the list boxes are sorted.
void SortiereListe(QStringList& liste);

// --- folders, pictures, help, name checks ----------------------------------------
void LoescheVerzeichnis(const QString& pfad);
class QImage;
// Loads a picture under the wait cursor; false with the reason in fehler.
bool LadeBildOle(const QString& name, QImage& bild, QString* fehler = nullptr);
QString KopiereHilfeDateiLokal(const QString& pfad, const QString& datei);
bool DateinameGueltig(const QString& name);
bool PruefeDateinameGueltig(QString& name, bool ersetzen, bool meldung, bool punktVerboten);

// Exact texts of the messages.
extern const char* const kTextUngueltigesVerzeichnis;
