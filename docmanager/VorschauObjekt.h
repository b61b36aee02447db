#pragma once
// Which object the preview shows: taken from the list that had the focus last
// (the two folder lists, the assignment list or the archive table), decided
// without widgets. Archive entries are extracted below the private temporary
// folder; their copies are removed when the program ends.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

enum class TVorschauListe { Keine, Ordner1, Ordner3, Zuordnung, Archiv };

// What the window reads of the list in LastFocus.
struct TVorschauListenStand {
  TVorschauListe Liste = TVorschauListe::Keine;
  bool MitSender = false;
  bool NachEndung = false;
  bool ZeitVorschauAktiv = false;
  // Folders may be shown: a call with a sender, or the automatic preview of folders.
  bool OrdnerErlaubt = false;
  int Markiert = 0;
  bool HatFokus = false;
  // A folder list's focused row.
  QString Pfad, DisplayName;
  int Typ = 0;  // 0 file, 1 folder, 2 folder and file, 3 and 4 the back rows
  uint32_t Attr = 0;
  bool XPZipDateiAktiv = false;
  QString XPZipDateiAktivName, XPZipDateiAktivOrdner;
  // The assignment list's focused entry: its folder and file name (empty for a folder).
  QString Ordner, Datei;
  // The archive table's focused entry and the archive it shows.
  QString Eintrag, Archiv;
  // Where entries are extracted to ("…/DokuZipTemp/").
  QString TempPfad;
};

enum class TFindeErgebnis {
  Objekt,         // go on with the object
  Ende,           // nothing to do
  NaechsteDatei,  // the timed preview moves on and re-arms
  Fehler,         // the preview is reset and a timed preview stops
};

struct TVorschauObjekt {
  TFindeErgebnis Ergebnis = TFindeErgebnis::Ende;
  QString Objekt;
  bool IstOrdner = false;
  bool Einfuegen = false;  // paste allowed in the folder view
  bool ArchivStand = false;  // the folder view carries an archive-folder state
  bool XPZipDateiAktiv = false;
  QString XPZipDateiAktivName, XPZipDateiAktivOrdner;
  bool ZeitVorschauStoppen = false;
  // An archive entry to extract: into Zielverzeichnis, from Archivname.
  bool Extrahieren = false;
  QString Archivname, Zielverzeichnis, Eintrag;
};

// Resolves a link: true with its target when the path is one that exists.
using TLinkAufloeser = std::function<bool(const QString& pfad, QString& ziel, bool& istOrdner)>;

TVorschauObjekt VorschauObjektFinden(const TVorschauListenStand& s, const TLinkAufloeser& link);

// The copy of an archive entry below the temporary folder: TempPfad + the
// archive's name without extension + "/" + the entry path. Empty when the
// entry or the archive name would leave that folder.
QString ArchivEintragZiel(const QString& tempPfad, const QString& archiv, const QString& eintrag, QString* ordner = nullptr);

// Extracted copies are recorded and removed when the program ends (or when
// asked), with the folders they leave empty up to the temporary folder.
void MerkeVorschauKopie(const QString& datei, const QString& tempPfad);
void EntferneVorschauKopien();

// The timed preview's step in a flat list: with several selected, the next
// selected after the focus (the selection stays); else the entry after the
// focused one (or after the first), which becomes the only selected one.
struct TNaechsterEintrag {
  bool Stopp = true;
  int Fokus = -1;
  bool NurDiesen = false;
};
TNaechsterEintrag NaechsterEintrag(int anzahl, QList<int> markiert, int fokus);
