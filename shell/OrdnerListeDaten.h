#pragma once
// The folder list's data without windows: the row record, the column records
// with their saved layout and the per-folder detail columns, the filters, the
// texts of one row, folder sizes, the refresh merge and the event log.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

class QFileInfo;
class TMemIniFile;

// Attribute bits of a row (what the list reads of an item).
enum TShellAttr : uint32_t {
  saOrdner = 0x01,
  saVersteckt = 0x02,       // dot name
  saLink = 0x04,            // symbolic link
  saSchreibgeschuetzt = 0x08,
  saSpezial = 0x10,         // device file, socket or FIFO
  saDateisystem = 0x40000000,
};

// One row: a file, a folder or one of the two back entries.
struct TShellItem {
  QString DisplayName;
  QString Pfad;           // full path; a folder's ends with "/"
  // One text per header column, read through ZellText: a row of a file folder
  // leaves its name and its times out (those texts are made when asked for),
  // and rows with equal texts share one list.
  QStringList ShellData;
  QString IconKey;        // MIME type name; empty until known
  qint64 Size = 0;
  // Modified, created and last accessed, in seconds, for the column each is
  // shown in (ZeitSpalte, -1 none); bit k of ZeitMs: the time has a part of a
  // second of at least a millisecond (a time at midnight then shows it).
  qint64 Zeiten[3] = {0, 0, 0};
  qint8 ZeitSpalte[3] = {-1, -1, -1};
  quint8 ZeitMs = 0;
  bool Cuted = false;
  uint32_t Attr = 0;
  int ImageIndex = -1;    // -5 and -6 for the back entries
  int Typ = 0;            // 0 file, 1 folder, 3 "Ordner zurück", 4 "Hauptebene zurück"
};
Q_DECLARE_METATYPE(TShellItem)

// The text of a row's column as shown, sorted and copied.
QString ZellText(const TShellItem& item, int spalte);
// The texts of all its columns.
QStringList ZellTexte(const TShellItem& item);
// The time a column of the row shows, as seconds and whether it has a part of
// a second of a millisecond or more; false when the column shows no time.
bool ZellZeit(const TShellItem& item, int spalte, qint64& sekunden, bool& mitMs);
// Text of a time: "dd.mm.yyyy hh:nn:ss" in local time, the date alone at
// midnight (without a part of a second of a millisecond or more).
QString ZeitText(qint64 sekunden, bool mitMs);

enum TColumnSortType { stText, stDName, stZahl, stDatum, stTyp, stWindows };
enum TDataType { dtDefault, dtDefaultEx, dtDetails, dtNoStatus };

struct TColumnExtInfo {
  QString DefaultName;
  TColumnSortType SortTyp = stText;
  int ShellCol = -1;
  uint32_t ColFlags = 0;
  TDataType DataType = dtDefault;
  bool Visible = true;
  bool DetailsVisible = false;
  bool CanVisible = true;
};

// A header column as the list keeps it; the view applies these to its header.
struct TSpalte {
  QString Titel;
  int Breite = 100;
  int Position = 0;
  bool Sichtbar = true;
  Qt::Alignment Ausrichtung = Qt::AlignLeft;
};

// What kind of folder is shown: its detail source depends on it.
enum class TOrdnerArt { Dateiordner, Computer, Wurzel };

// One detail column a folder offers: title, state flags (low four bits: 1
// text, 2 number, 3 date; 0x40 extended, 0x80 secondary), format 0/1/2 (left,
// right, centred) and width in characters.
struct TDetailSpalte {
  QString Titel;
  uint32_t Flags = 1;
  int Format = 0;
  int Zeichen = 15;
};
QList<TDetailSpalte> DetailSpalten(TOrdnerArt art);

// The eight standard columns, their records and the saved layout.
class TOrdnerSpalten {
public:
  TOrdnerSpalten();  // the host's eight columns

  std::vector<TSpalte> Spalten;
  std::vector<TColumnExtInfo> ColumnExtInfo;
  bool TabelleAutoFitColumns = true;
  bool ErsteSpalteFixiert1Aktiv = true;
  int LastSorted = -1;
  bool Absteigend = false;

  int Anzahl() const { return int(Spalten.size()); }
  // The set-up: column records from the header, then the layout of the section
  // ("Nr n", "AutoBreite", "ErsteSpalteFixiert", "LastSortedNr", "LastSortedTyp").
  void SetCreateData(const TMemIniFile* ini, const QString& sektion);
  // Maps the folder's detail columns onto the header at the start of a full read.
  void BindDetailColumns(TOrdnerArt art, int buchstabenBreite = 7);
  // Index of the column the folder's detail column c fills, -1 none.
  int SpalteFuerDetail(int c) const;

private:
  void MapDetailColumn(int c, const TDetailSpalte& d, int buchstabenBreite);
};

// The list's filters, applied while reading.
struct TOrdnerFilter {
  int OrdnerUndDateienListenVT = 0;  // 0 both, 1 files only, 2 folders only
  bool DateiNameFilterAktiv = false;
  QString DateiNameFilter;
  bool DateiNameFilterNicht = false;
  bool DateiTypFilter = false;
  QString DateiTypFilterExtStringVT;  // ".TXT;.NC;"
  bool VersteckteOrdnerAusblenden = false;  // dot names
  bool SystemOrdnerAusblenden = false;      // device files, sockets, FIFOs
};
bool FilterLaesstDurch(const TShellItem& item, const TOrdnerFilter& filter);

// Texts of the size, date and attribute columns.
QString SizeToStr(const TShellItem& item);
qint64 StrToSize(TShellItem& item);  // also rewrites the size text in kilobytes
double TextToZahl(const QString& text);
QString AttributesToStr(uint32_t windowsAttribute);
uint32_t StrToAttributes(const TShellItem& item);
QString AttributeInfoStri(const QString& attr);
QString DatumText(const QDateTime& zeit);  // "dd.mm.yyyy hh:nn:ss", no time at midnight
// Windows attribute bits of a row, for AttributesToStr: R not writable, H dot
// name, S special file, D folder.
uint32_t WindowsAttribute(const TShellItem& item);

// A row for a file-system entry, or false when a filter drops it. Texts of the
// columns come from the detail source of a file folder through the mapping.
bool FillShellItem(const QFileInfo& info, TShellItem& item, const TOrdnerSpalten& spalten,
                   const TOrdnerFilter& filter);
// The rows of a folder of the file system, one statx per entry, handed to je
// until it answers false.
void FuelleOrdner(const QString& ordner, const TOrdnerSpalten& spalten, const TOrdnerFilter& filter,
                  const std::function<bool(TShellItem&&)>& je);
// One detail text of a row of a file folder (c: the folder's detail column);
// empty when the entry is gone.
QString DateiDetail(const TShellItem& item, int c);
// Fills column spalte of a row of a file folder with detail c as the entry
// has it now; empty when the entry is gone.
void DateiDetailSetzen(TShellItem& item, int spalte, int c);
// Empties column spalte of a row (its text or its time).
void ZelleLeeren(TShellItem& item, int spalte);

// Texts that repeat from row to row (sizes, types, rights, owners) share one
// copy, and so do rows whose texts are all alike: a million rows would
// otherwise hold millions of equal strings and lists. Each remembers a
// bounded number.
class TZellTeiler {
public:
  void Teile(TShellItem& item);

private:
  std::vector<QHash<QString, QString>> m_texte;  // per column
  QHash<QStringList, QStringList> m_listen;
  QHash<QString, QString> m_typen;
};
// The two back entries that stand first in every full read.
QList<TShellItem> ZurueckEintraege(int spalten);

// Folder sizes: files under a folder, dot folders skipped, links never followed.
qint64 OrdnerGroesse(const QString& pfad, const std::atomic<bool>* abbruch = nullptr);
QString OrdnerGroesseText(qint64 bytes);  // "1.048.576.0 KB", "1.0 GB"

// A name the shell gives new items ("Neuer Ordner", "New folder (2)"): such a
// new item opens for renaming.
bool IstNeuName(const QString& name);

// The path and name of a row (not a back entry), as the last read or refresh gave them.
struct TBekannteZeile {
  QString pfad, name;
};
using TBekannteZeilen = std::shared_ptr<const std::vector<TBekannteZeile>>;

// What a refresh keeps of the rows shown, by path: the few rows whose state
// is not the default, in the order of the rows. Taken in one pass without
// hashing a path, so that the window's thread can take it twice per refresh.
struct TOrdnerGroesse {
  QString pfad, text;  // a measured folder and its size column
  qint64 bytes = 0;
};
struct TZeilenStand {
  std::vector<QString> markiert;
  std::vector<QString> ausgeschnitten;
  std::vector<TOrdnerGroesse> ordnerGroessen;
  QString fokusPfad;
  int fokusZeile = -1;      // a back entry (no path) or none
  int zurueckMarkiert = 0;  // selected back entries: bit Typ - 3
  // Nothing was selected: new rows come up selected.
  bool neueMarkieren = false;
  // Equal stands of the same rows share their texts: compared without reading them.
  bool operator==(const TZeilenStand& b) const;
  // The paths whose state differs from that of stand alt.
  QSet<QString> Unterschied(const TZeilenStand& alt, const QSet<QString>& neu) const;
  // The selected and cut paths from the rows' flags (TOrdnerZeilen::StandBits)
  // and their paths in the same order (pfade: the rows after the back entries).
  void PfadeAusBits(const std::vector<char>& bits, const std::vector<TBekannteZeile>& zeilen);
};

// The rows of the list in display order, with selection and focus.
struct TOrdnerZeile {
  TShellItem item;
  bool selected = false;
};
class TOrdnerZeilen {
public:
  std::vector<TOrdnerZeile> zeilen;
  int fokus = -1;

  int Anzahl() const { return int(zeilen.size()); }
  // Counts up to hoechstens: one that asks whether any is selected stops at the first.
  int SelectedCount(int hoechstens = INT_MAX) const;
  void Leeren() {
    zeilen.clear();
    fokus = -1;
  }
  void Anfuegen(QList<TShellItem> items);

  // Without mitPfaden the paths of the selected and cut rows are left to
  // PfadeAusBits, beside the window: taking a path costs a look at its text.
  TZeilenStand Stand(bool mitPfaden = true) const;
  // Selection and cut mark of each row, one byte a row: no path looked at.
  std::vector<char> StandBits() const;
  // Puts a stand on rows read afresh, by path: selection (the new rows too
  // when nothing was selected, and the items in auswaehlen, a folder by its
  // path without "/"), cut marks, measured folder sizes and the focus. With
  // nur, only the rows of those paths (and the focus) are set, the rest stay.
  void StandAnwenden(const TZeilenStand& stand, const QSet<QString>& neu, const QSet<QString>& auswaehlen = {},
                     const QSet<QString>* nur = nullptr);
  int Finde(const QString& pfad) const;
  // The row of the first of these paths that a row has, -1 none: one pass,
  // unless orte (rows by path, perhaps moved since) names the row of the
  // first path or of its second form.
  int FindeErsten(const QStringList& pfade, const QHash<QString, int>* orte = nullptr) const;
  // The row of the first of these paths among the rows that orte names (each
  // checked at its place), -1 none: no other row is looked at.
  int FindeIn(const QStringList& pfade, const QHash<QString, int>& orte) const;
  // The rows of these paths, by path: one pass, hashing only the paths of their lengths.
  QHash<QString, int> Orte(const QSet<QString>& pfade) const;
};

// A refresh merges the folder as read now against the rows shown when it
// started, beside the window.
struct TAbgleich {
  // The rows shown: those of the last read and the paths rows took since.
  TBekannteZeilen bekannt;
  QSet<QString> bekanntDazu;
  TZeilenStand stand;
  std::vector<char> bits;  // when set, stand takes its paths from these and bekannt
  QSet<QString> auswaehlen;  // items a paste or drop waits for
  QString fokusNach;  // the row to focus should the selected ones go
};
// The rows shown when a refresh began, by path. The entries a refresh reads
// again take the path and name of their rows shown, so that the rows it
// builds share them with the rows they replace instead of holding a second
// copy beside them.
class TBekannte {
public:
  explicit TBekannte(const TAbgleich& abgleich);
  bool Enthaelt(const QString& pfad) const { return m_index.contains(pfad); }
  qsizetype Anzahl() const { return m_index.size(); }
  void Teilen(TShellItem& item) const;

private:
  TBekannteZeilen m_zeilen;
  QHash<QString, qsizetype> m_index;  // into m_zeilen; -1 for a path of bekanntDazu
};
// The rows of the folder as read now (back entries first) take the stand;
// gives the paths of the rows that are new.
QSet<QString> Abgleichen(TOrdnerZeilen& gelesen, const TAbgleich& abgleich, const TBekannte& bekannt);
// The paths and names of rows (not the back entries), for the next refresh's TAbgleich.
TBekannteZeilen BekannteVon(const std::vector<TOrdnerZeile>& zeilen);

// The list's event log: time-stamped lines, at most 1000 (oldest dropped),
// written to "<Name>_Fehler.TXT" in the program folder after each entry; a
// beep at most once a second.
// Lines an event log keeps.
inline constexpr qsizetype kEreignisLogZeilen = 1000;

class TEreignisLog {
public:
  explicit TEreignisLog(const QString& name = QString()) : m_name(name) {}
  void SetzeName(const QString& name) { m_name = name; }
  void Eintrag(const QString& text);
  // A line without writing the file or beeping (change notifications); the
  // next entry writes it with the rest.
  void Zeile(const QString& text);
  QStringList Zeilen() const;
  QString Datei() const;

private:
  mutable QMutex m_sperre;
  QString m_name;
  void nimmAuf(const QString& text);
  QStringList m_zeilen;
  qsizetype m_ungeschrieben = 0;  // lines at the end of m_zeilen not yet in the file
  qsizetype m_dateiZeilen = 0;    // lines this log has put in its file
  qint64 m_letzterPiep = -1000000;
};
