#pragma once
// Page report: a printer page with margins in millimetres, a band between the
// margins that prints one page per item, and printables placed on the page
// (memo, image, rotated label). Pages are first built as display lists in
// millimetres; any page can then be painted onto any paint device.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
struct TFadenWarten;
struct TSeitenSchritte;

enum class TBerichtAusrichtung { Links, Mitte, Rechts };

struct TBerichtSeite {
  double BreiteMM = 210, LaengeMM = 297; // paper as held upright
  bool Quer = false;
  double RandLinks = 10, RandOben = 10, RandRechts = 10, RandUnten = 10;
  double Breite() const { return Quer ? LaengeMM : BreiteMM; }
  double Laenge() const { return Quer ? BreiteMM : LaengeMM; }
  // The band between the margins, in page millimetres.
  QRectF Band() const {
    return {RandLinks, RandOben, Breite() - RandLinks - RandRechts, Laenge() - RandOben - RandUnten};
  }
};

// Lines of text in a rectangle; lines longer than the rectangle are clipped at
// its right edge, lines beyond its bottom flow on to further pages.
struct TBerichtMemo {
  bool Sichtbar = true;
  QRectF RechteckMM; // on the page
  QStringList Zeilen;
  QFont Schrift;
  TBerichtAusrichtung Ausrichtung = TBerichtAusrichtung::Links;
  int Zeichenabstand = 0; // extra space between letters, 0.1 mm
  int Zeilenabstand = 0;  // extra space between lines, 0.1 mm
  bool Rahmen = false;
  QColor Hintergrund; // invalid: none
  QColor Farbe = Qt::black;
};

struct TBerichtBild {
  bool Sichtbar = true;
  QRectF RechteckMM;
  QImage Bild;
  bool Rahmen = false;
};

// One line of text turned by Degree (tenths of a degree counter-clockwise:
// 0, 900, 1800, 2700); its text is asked for each page.
struct TBerichtLabel {
  bool Sichtbar = true;
  QRectF RechteckMM;
  QFont Schrift;
  int Degree = 0;
  TBerichtAusrichtung Ausrichtung = TBerichtAusrichtung::Links;
  QColor Farbe = Qt::black;
  std::function<QString(int seitenNummer)> Text;
};

// What a page shows, in page millimetres, for painting, export and search.
struct TAnzeigeEintrag {
  enum class Art { Text, Bild, Linie, Flaeche } art = Art::Text;
  QString Text;
  QPointF Position;   // text: start of the base line before turning
  QFont Schrift;
  double ZeichenabstandMM = 0;
  int Winkel = 0;     // text: degrees counter-clockwise about Position
  QRectF Rechteck;    // picture, area; for text the clip (empty: none)
  QImage Bild;
  QLineF Linie;
  QColor Farbe = Qt::black;
};
using TAnzeigeListe = std::vector<TAnzeigeEintrag>;

class TSeitenBericht {
public:
  TBerichtSeite Seite;
  QString Titel; // the print job's and exported files' title
  QStringList BandItems{QStringLiteral("1")}; // one page per item
  TBerichtMemo Memo;
  std::vector<TBerichtBild> Bilder;
  std::vector<TBerichtLabel> Labels;
  // Called before each page is built (page number from 1, band item index),
  // so the owner can change printables for that page.
  std::function<void(int seitenNummer, int item)> BeimSeitenStart;
  // Pages fixed as display lists (a loaded saved report); when set, the
  // printables above are not used.
  std::vector<TAnzeigeListe> FesteSeiten;

  // Counts the pages; call after changing content or layout.
  int Vorbereiten();
  int Seitenzahl() const { return m_seiten; }
  // Pages the memo needs for one band item (at least 1).
  int MemoSeiten() const { return m_memoSeiten; }
  int ZeilenProSeite() const { return m_zeilenProSeite; }
  double ZeilenhoeheMM() const;

  TAnzeigeListe Anzeige(int seitenNummer);
  // Paints a page onto a painter whose origin is the page's top-left corner,
  // at pxProMm device pixels per millimetre.
  void Zeichne(QPainter& painter, int seitenNummer, double pxProMm);
  enum class TStand { Fertig, Fehler, Abgebrochen };
  // Works pages von..bis (1-based, 0: all) in a worker thread, so that the
  // window goes on: each page's display list is built here (the owner's page
  // start runs in this thread), then handed to the steps there while this
  // thread waits with its events. seite is told the page about to be built.
  TStand SeitenImFaden(int von, int bis, const TSeitenSchritte& schritte, const TFadenWarten& warten,
                       QString& fehler, const std::function<void(int seite)>& seite = {});
  // Prints pages von..bis onto a PDF writer or printer set to full page
  // through SeitenImFaden; sets page size and orientation. The target is the
  // worker's from the start (an output given up ends there).
  TStand DruckeImFaden(std::shared_ptr<class TDruckZiel> ziel, int von, int bis, const TFadenWarten& warten,
                       QString& fehler, const std::function<void(int seite)>& seite = {});

private:
  int m_seiten = 0, m_memoSeiten = 1, m_zeilenProSeite = 1;
};

// The steps of an output worked page by page, all run in its worker thread.
// A step given up on runs to its end in the background, so the steps own
// what they work on (their captures).
struct TSeitenSchritte {
  // Each page in turn; false ends the output with the reason.
  std::function<bool(int seite, const TAnzeigeListe& liste, QString& fehler)> Seite;
  // After the last page: makes the output final, once TArbeitsFaden::Abschliessen
  // allows it. False with the reason.
  std::function<bool(QString& fehler)> Schluss;
  // As the worker ends, also after a stop or a failure: frees what the steps
  // used and drops an output left unfinished.
  std::function<void()> Aufraeumen;
};

// Where an output in a worker thread paints: everything here is called in
// that thread, so the device is made, painted and freed there.
class TDruckZiel {
public:
  virtual ~TDruckZiel() = default;
  // The device, or null with the reason.
  virtual QPagedPaintDevice* Geraet(QString& fehler) = 0;
  // After the last page, the painter ended (gemalt: without failing): makes
  // the output final (a file's commit). False with the reason.
  virtual bool Abschluss(bool gemalt, QString&) { return gemalt; }
  // The output was given up with pages begun: nothing of it may come out.
  virtual void Verwerfen() {}
};

// Text widths and heights in millimetres, the same on every device.
double TextBreiteMM(const QFont& schrift, const QString& text, double zeichenabstandMM = 0);
double SchriftHoeheMM(const QFont& schrift);
void ZeichneAnzeige(QPainter& painter, const TAnzeigeListe& liste, double pxProMm);
