/*
 * Turns memo lines, pictures and labels into display lists in page millimetres and paints such
 * lists at any scale. Vorbereiten fixes the page count and the lines per page; Anzeige relies on
 * these figures and has to run after it. For output in the background, SeitenImFaden builds the
 * lists in the calling thread and hands them one at a time to a worker, while DruckeImFaden
 * supplies the steps that open the device, paint, and finish or discard the output. A shared
 * result pair carries each step's success and reason back.
 */
#include "drawing/SeitenBericht.h"

#include "platform/ArbeitsFaden.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Measuring at 254 dpi: one pixel is 0.1 mm, whatever the target device.
constexpr double MessPxProMm = 10.0;

const QImage& Messbild() {
  static const QImage bild = [] {
    QImage b(1, 1, QImage::Format_RGB32);
    b.setDotsPerMeterX(10000);
    b.setDotsPerMeterY(10000);
    return b;
  }();
  return bild;
}

QFontMetricsF MessMetrik(const QFont& schrift) {
  return QFontMetricsF(schrift, const_cast<QImage*>(&Messbild()));
}

// For a box at 20 mm, 100 mm wide, and a text of 30 mm, Mitte gives 55 and Rechts 90. A text wider
// than the box starts left of it in both cases.
double AusgerichtetX(TBerichtAusrichtung a, double links, double breite, double textBreite) {
  switch (a) {
    case TBerichtAusrichtung::Mitte: return links + (breite - textBreite) / 2;
    case TBerichtAusrichtung::Rechts: return links + breite - textBreite;
    default: return links;
  }
}

void Rahmen(TAnzeigeListe& liste, const QRectF& r) {
  for (const QLineF& l : {QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                          QLineF(r.bottomRight(), r.bottomLeft()), QLineF(r.bottomLeft(), r.topLeft())}) {
    TAnzeigeEintrag e;
    e.art = TAnzeigeEintrag::Art::Linie;
    e.Linie = l;
    liste.push_back(e);
  }
}

} // namespace

double TextBreiteMM(const QFont& schrift, const QString& text, double zeichenabstandMM) {
  return MessMetrik(schrift).horizontalAdvance(text) / MessPxProMm + zeichenabstandMM * text.size();
}

double SchriftHoeheMM(const QFont& schrift) { return MessMetrik(schrift).height() / MessPxProMm; }

double TSeitenBericht::ZeilenhoeheMM() const {
  // The floor of 0.1 mm keeps the height positive when a negative Zeilenabstand outweighs the
  // font, since Vorbereiten divides by it.
  return std::max(0.1, SchriftHoeheMM(Memo.Schrift) + Memo.Zeilenabstand / 10.0);
}

int TSeitenBericht::Vorbereiten() {
  m_memoSeiten = 1;
  m_zeilenProSeite = 1;
  if (!FesteSeiten.empty()) return m_seiten = int(FesteSeiten.size());
  if (Memo.Sichtbar) {
    // A small tolerance, so that a rectangle of exactly n lines holds n.
    m_zeilenProSeite = std::max(1, static_cast<int>(std::floor(Memo.RechteckMM.height() / ZeilenhoeheMM() + 1e-6)));
    const qsizetype n = Memo.Zeilen.size();
    // Rounds up: 25 lines at 10 per page give (25 + 9) / 10 = 3. An empty memo still takes one
    // page, so its item is printed and Anzeige has a divisor above zero.
    m_memoSeiten = std::max<qsizetype>(1, (n + m_zeilenProSeite - 1) / m_zeilenProSeite);
  }
  m_seiten = std::max<qsizetype>(0, BandItems.size()) * m_memoSeiten;
  return m_seiten;
}

// Entries are painted in list order, so they are built back to front: memo area, its lines, its
// frame, then pictures, then labels.
TAnzeigeListe TSeitenBericht::Anzeige(int seitenNummer) {
  TAnzeigeListe liste;
  if (seitenNummer < 1 || seitenNummer > m_seiten) return liste;
  if (!FesteSeiten.empty()) return FesteSeiten[size_t(seitenNummer - 1)];
  // With 3 memo pages per item, page 5 gives item 4 / 3 = 1 and teil 4 % 3 = 1, the second part of
  // the second item.
  const int item = (seitenNummer - 1) / m_memoSeiten;
  const int teil = (seitenNummer - 1) % m_memoSeiten;
  // Called before the printables are read, so its changes show on this page; the split into pages
  // stays as Vorbereiten counted it.
  if (BeimSeitenStart) BeimSeitenStart(seitenNummer, item);

  if (Memo.Sichtbar) {
    const QRectF& r = Memo.RechteckMM;
    if (Memo.Hintergrund.isValid()) {
      TAnzeigeEintrag e;
      e.art = TAnzeigeEintrag::Art::Flaeche;
      e.Rechteck = r;
      e.Farbe = Memo.Hintergrund;
      liste.push_back(e);
    }
    const double lh = ZeilenhoeheMM();
    const double oben = MessMetrik(Memo.Schrift).ascent() / MessPxProMm;
    const double abstand = Memo.Zeichenabstand / 10.0;
    const qsizetype erste = qsizetype(teil) * m_zeilenProSeite;
    const qsizetype ende = std::min<qsizetype>(Memo.Zeilen.size(), erste + m_zeilenProSeite);
    for (qsizetype i = erste; i < ende; ++i) {
      const QString& z = Memo.Zeilen[i];
      // A blank line needs no entry but keeps its row, because the position below is worked out
      // from i.
      if (z.isEmpty()) continue;
      TAnzeigeEintrag e;
      e.Text = z;
      e.Schrift = Memo.Schrift;
      e.Farbe = Memo.Farbe;
      e.ZeichenabstandMM = abstand;
      e.Rechteck = r;
      const double x = AusgerichtetX(Memo.Ausrichtung, r.left(), r.width(), TextBreiteMM(Memo.Schrift, z, abstand));
      // Position is the base line, hence the ascent: at top 20, line height 5 and ascent 4 the
      // third row lies at 20 + 10 + 4 = 34 mm.
      e.Position = {x, r.top() + (i - erste) * lh + oben};
      liste.push_back(e);
    }
    if (Memo.Rahmen) Rahmen(liste, r);
  }
  for (const TBerichtBild& b : Bilder) {
    if (!b.Sichtbar) continue;
    if (!b.Bild.isNull()) {
      TAnzeigeEintrag e;
      e.art = TAnzeigeEintrag::Art::Bild;
      e.Rechteck = b.RechteckMM;
      e.Bild = b.Bild;
      liste.push_back(e);
    }
    if (b.Rahmen) Rahmen(liste, b.RechteckMM);
  }
  for (const TBerichtLabel& l : Labels) {
    if (!l.Sichtbar || !l.Text) continue;
    const QString text = l.Text(seitenNummer);
    if (text.isEmpty()) continue;
    const QRectF& r = l.RechteckMM;
    // Brings tenths of a degree into 0..359, negative turns too: -900 becomes -90, then 270.
    const int grad = ((l.Degree / 10) % 360 + 360) % 360;
    const bool senkrecht = grad == 90 || grad == 270;
    // Along the text: the label's length; across it: its thickness.
    const double laenge = senkrecht ? r.height() : r.width();
    const double dicke = senkrecht ? r.width() : r.height();
    const QFontMetricsF fm = MessMetrik(l.Schrift);
    const double ascent = fm.ascent() / MessPxProMm;
    const double hoehe = fm.height() / MessPxProMm;
    const double entlang = AusgerichtetX(l.Ausrichtung, 0, laenge, TextBreiteMM(l.Schrift, text));
    const double quer = (dicke - hoehe) / 2 + ascent; // base line across the label
    TAnzeigeEintrag e;
    e.Text = text;
    e.Schrift = l.Schrift;
    e.Farbe = l.Farbe;
    e.Winkel = grad;
    e.Rechteck = r;
    // entlang runs in reading direction from the edge where the turned text starts, quer from the
    // edge its letter tops face. With left 10, bottom 50, quer 7 and entlang 4, 90 degrees starts
    // at (17, 46).
    switch (grad) {
      case 90: e.Position = {r.left() + quer, r.bottom() - entlang}; break;   // reads upwards
      case 180: e.Position = {r.right() - entlang, r.bottom() - quer}; break;
      case 270: e.Position = {r.right() - quer, r.top() + entlang}; break;    // reads downwards
      default: e.Position = {r.left() + entlang, r.top() + quer}; break;
    }
    liste.push_back(e);
  }
  return liste;
}

void ZeichneAnzeige(QPainter& p, const TAnzeigeListe& liste, double pxProMm) {
  const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
  const auto px = [pxProMm](const QRectF& r) {
    return QRectF(r.left() * pxProMm, r.top() * pxProMm, r.width() * pxProMm, r.height() * pxProMm);
  };
  for (const TAnzeigeEintrag& e : liste) {
    p.save();
    switch (e.art) {
      case TAnzeigeEintrag::Art::Flaeche:
        p.fillRect(px(e.Rechteck), e.Farbe);
        break;
      case TAnzeigeEintrag::Art::Linie:
        p.setPen(QPen(e.Farbe, std::max(1.0, 0.2 * pxProMm)));
        p.drawLine(QLineF(e.Linie.p1() * pxProMm, e.Linie.p2() * pxProMm));
        break;
      case TAnzeigeEintrag::Art::Bild:
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(px(e.Rechteck), e.Bild);
        break;
      case TAnzeigeEintrag::Art::Text: {
        // Point sizes are physical: scale them to this painter's millimetres.
        QFont f = e.Schrift;
        // pointSizeF is -1 for a font sized in pixels; these are taken at 96 per inch, so 16
        // pixels make 12 points.
        const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
        // Qt turns points into pixels by the device's dpi, which this allows for: 10 points at 600
        // dpi and 23.62 pixels per millimetre stay 10, at double that scale they become 20.
        // setPointSizeF needs a value above zero.
        f.setPointSizeF(std::max(0.01, pt * 25.4 * pxProMm / dpi));
        if (e.ZeichenabstandMM != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, e.ZeichenabstandMM * pxProMm);
        p.setFont(f);
        p.setPen(e.Farbe);
        // The clip is in page coordinates and has to be set before translate and rotate, or it
        // would move and turn with the text.
        if (!e.Rechteck.isEmpty()) p.setClipRect(px(e.Rechteck));
        p.translate(e.Position * pxProMm);
        // Qt turns clockwise for positive angles, Winkel counts counter-clockwise.
        if (e.Winkel) p.rotate(-e.Winkel);
        p.drawText(QPointF(0, 0), e.Text);
        break;
      }
    }
    p.restore();
  }
}

void TSeitenBericht::Zeichne(QPainter& painter, int seitenNummer, double pxProMm) {
  ZeichneAnzeige(painter, Anzeige(seitenNummer), pxProMm);
}

namespace {
// A standard size goes by its id, so the page keeps its exact size in points.
QPageLayout SeitenLayout(const TBerichtSeite& seite) {
  const QSizeF mm(seite.BreiteMM, seite.LaengeMM);
  const QPageSize::PageSizeId id = QPageSize::id(mm, QPageSize::Millimeter);
  return QPageLayout(id != QPageSize::Custom ? QPageSize(id) : QPageSize(mm, QPageSize::Millimeter),
                     seite.Quer ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// The painting of an output in its worker thread.
struct TMalen {
  std::shared_ptr<TDruckZiel> ziel;
  QPagedPaintDevice* geraet = nullptr;
  std::unique_ptr<QPainter> painter;
  double pxProMm = 1;
  bool fertig = false;

  // In the worker, at its end: a painter still active belongs to an output given up.
  void Aufraeumen() {
    if (painter && painter->isActive()) {
      // Verwerfen has to come before end(), which would otherwise send a printer's unfinished job.
      if (!fertig && ziel) ziel->Verwerfen();
      painter->end();
    }
    painter.reset();
    geraet = nullptr;
    ziel.reset();
  }
};
} // namespace

TSeitenBericht::TStand TSeitenBericht::SeitenImFaden(int von, int bis, const TSeitenSchritte& schritte,
                                                     const TFadenWarten& warten, QString& fehler,
                                                     const std::function<void(int)>& seite) {
  if (m_seiten == 0) Vorbereiten();
  von = std::max(1, von);
  // Of 12 pages, 0..0 becomes 1..12 and 3..20 becomes 3..12.
  bis = bis <= 0 ? m_seiten : std::min(bis, m_seiten);
  // Written by the worker, read here once its step is done (one at a time).
  auto ergebnis = std::make_shared<std::pair<bool, QString>>(true, QString());
  TArbeitsFaden faden;
  if (schritte.Aufraeumen) faden.ZumSchluss(schritte.Aufraeumen);
  const auto stand = [&](bool weiter) {
    if (!weiter) return TStand::Abgebrochen;
    if (ergebnis->first) return TStand::Fertig;
    fehler = ergebnis->second;
    return TStand::Fehler;
  };
  // The worker works a page while the next one is built here.
  bool begonnen = false;
  const auto gestoppt = [&] {
    if (!warten.Abbruch || !warten.Abbruch()) return false;
    if (begonnen) faden.Warte(warten); // a page still worked is given up
    return true;
  };
  // Waits for the page handed over last; false: the output ends there.
  const auto abgewartet = [&] { return !begonnen || (faden.Warte(warten) && ergebnis->first); };
  for (int s = von; s <= bis; ++s) {
    // Between pages the stop is seen also when building a page waits for nothing.
    if (gestoppt()) return TStand::Abgebrochen;
    if (seite) seite(s);
    // Built before the wait below, so page s is prepared while page s - 1 may still be painted,
    // with one list ahead at most.
    TAnzeigeListe liste = Anzeige(s);
    // False means either that the page was given up or that its step failed; Aufgegeben tells the
    // two apart.
    if (!abgewartet()) return stand(!faden.Aufgegeben());
    // What the worker needs is copied or moved into the closure, the shared result included, so a
    // step given up can run on after this function has returned.
    faden.Starte([ergebnis, schritt = schritte.Seite, s, liste = std::move(liste)] {
      ergebnis->first = schritt(s, liste, ergebnis->second);
    });
    begonnen = true;
  }
  if (!abgewartet()) return stand(!faden.Aufgegeben());
  if (!schritte.Schluss) return stand(true);
  return stand(faden.Fuehre([ergebnis, schluss = schritte.Schluss] { ergebnis->first = schluss(ergebnis->second); },
                            warten));
}

TSeitenBericht::TStand TSeitenBericht::DruckeImFaden(std::shared_ptr<TDruckZiel> ziel, int von, int bis,
                                                     const TFadenWarten& warten, QString& fehler,
                                                     const std::function<void(int)>& seite) {
  // The three steps share this state, which therefore lives until the last of them is released,
  // not until this function returns.
  auto m = std::make_shared<TMalen>();
  m->ziel = std::move(ziel);
  TSeitenSchritte schritte;
  schritte.Seite = [m, layout = SeitenLayout(Seite)](int, const TAnzeigeListe& liste, QString& f) {
    // The device is made with the first page, in the worker. begin() already opens a page, so 3
    // pages need newPage twice.
    if (!m->painter) {
      m->geraet = m->ziel->Geraet(f);
      if (!m->geraet) return false;
      m->geraet->setPageLayout(layout);
      m->painter = std::make_unique<QPainter>();
      if (!m->painter->begin(m->geraet)) return false;
      m->pxProMm = m->geraet->logicalDpiX() / 25.4;
    } else if (!m->geraet->newPage()) {
      return false;
    }
    ZeichneAnzeige(*m->painter, liste, m->pxProMm);
    return true;
  };
  schritte.Schluss = [m](QString& f) {
    // No page, or given up meanwhile: the output stays unfinished (no file,
    // no job). From here on it is finished: the painter's end sends a printer's job.
    if (!m->painter || !TArbeitsFaden::Abschliessen()) return false;
    // Set before end(), so that Aufraeumen no longer discards an output already being made final.
    m->fertig = true;
    const bool gemalt = m->painter->end();
    return m->ziel->Abschluss(gemalt, f);
  };
  schritte.Aufraeumen = [m] { m->Aufraeumen(); };
  return SeitenImFaden(von, bis, schritte, warten, fehler, seite);
}
