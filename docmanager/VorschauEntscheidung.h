#pragma once
// Which views the preview tries for an object, decided without any window:
// from the call's flags, the object's extension key, the automatic-preview
// ticks and the pressed kind button. The dispatcher runs the steps in order.
#include <QList>
#include <QString>
#include <functional>

enum class TVorschauArt { Keine, Ordner, Bild, Text, Hex, PDF, Archiv, Media, OLE };

// The kind lists: filter texts in which ".EXT;" occurs for every listed extension.
struct TVorschauFilter {
  QString Bild, Text, Binaer, PDF, Archiv, Media, Dokumente;
  QString DatenEXTFuerDoku;  // the main window's own text extensions
  QString AlleBekannten() const;
};

// The ticks of the automatic preview's menu: one of the four radio items
// (none of the three below means "Auto - keine Dateien") and the checks.
struct TAutoVorschauHaken {
  bool AlleOrdner = true;
  bool AlleDateien = false;
  bool AlleBekanntenDateien = true;
  bool MarkiertenTypen = false;
  bool Text = true, Bild = true, PDF = false, OLE = false, Media = false, ZIP = true;
};

// The hint of the automatic preview's check box.
QString AutoVorschauHinweis(bool an, const TAutoVorschauHaken& h);
// Interval of the one-shot preview timer after a dispatch of the timed preview:
// 50 ms past an object not shown, else the seconds (500 ms below 1), at most INT_MAX ms.
int ZeitVorschauIntervall(bool geladen, qint64 sekunden);
// The seconds field's key filter: Pass lets the character in, Schlucken drops
// it silently, Piep drops it with the beep.
enum class TZeichenFilter { Pass, Schlucken, Piep };
TZeichenFilter NurGanzeZahlen(QChar zeichen);

struct TVorschauAnfrage {
  bool MitSender = false;         // the call came from a user action or button
  bool KnopfAufruf = false;       // the sender is one of the view buttons
  bool AutoKnopfGedrueckt = true; // " Auto" is down
  TVorschauArt ArtKnopf = TVorschauArt::Keine;  // the kind button that is down
  bool AutoVorschau = false;
  bool ZeitVorschauAktiv = false;
  bool IstOrdner = false;
  QString Pfad;
  TAutoVorschauHaken Haken;
};

struct TVorschauSchritt {
  TVorschauArt Art = TVorschauArt::Keine;
  bool MehrseitigesBild = false;   // TIF, TIFF, ICO and GIF
  bool WeiterBeiFehler = false;    // a failure falls through to the next step (and to OLE)
  bool NurNachFehlversuch = false; // runs only after a step fell through
  bool NurOhneArchiv = false;      // hex for ".EXE": only when the archive component cannot open it
  qint64 FrageAbMiB = 0;           // the size question above this many whole MiB; 0: none
  bool OleAlsText = false;         // OLE of class "Package": shown as text
};

struct TVorschauPlan {
  bool AlleArten = false;
  bool NachEndung = false;
  bool ZeigeAn = false;
  QString Schluessel;
  QList<TVorschauSchritt> Schritte;
  // Caption when no step shows the object (" Keine Auto Vorschau Datei ", or
  // " Keine Vorschau " when a kind button forced a kind that does not fit).
  QString Ende;
};

// ".PDF;" for "x.pdf"; ";" without extension.
QString VorschauSchluessel(const QString& pfad);
bool SchluesselIn(const QString& schluessel, const QString& liste);
// TIF, TIFF, ICO and GIF: picture kinds that may hold several pages.
bool IstMehrseitigesBild(const QString& schluessel);
// The size question comes from whole MiB above the limit on.
bool GroessenFrage(qint64 bytes, qint64 abMiB);
TVorschauPlan VorschauEntscheiden(const TVorschauAnfrage& a, const TVorschauFilter& f);

enum class TSchrittErgebnis { Gezeigt, Fehler, Uebersprungen };
// Runs the plan: lade tries one step (fehlversuch: an earlier step fell
// through). Returns the kind shown, or Keine with the caption in ende.
TVorschauArt VorschauAusfuehren(const TVorschauPlan& plan,
                                const std::function<TSchrittErgebnis(const TVorschauSchritt&, bool fehlversuch)>& lade,
                                QString& ende);
