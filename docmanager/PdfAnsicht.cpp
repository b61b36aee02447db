/*
 * Shows one page of a PDF and keeps its picture in step with page, zoom, rotation and window size.
 * Changes to these go through Neu(), which raises m_renderNummer, sets the scroll ranges and
 * starts a timer; the timer calls Rendern(), whose answer fills m_bild or m_meldung for
 * paintEvent() to draw. Loading, text and hits wait for the helper while the window goes on, so
 * m_dok can be replaced during a wait and each wait works on its own shared copy. LadeDatei() and
 * WarteAufSeite() also check afterwards whether the view still exists.
 */
#include "docmanager/PdfAnsicht.h"

#include "docmanager/BildZoom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <optional>

namespace {

const QColor kUmgebung(0x80, 0x80, 0x80);
const QColor kSeite(255, 255, 200);  // light yellow behind transparent page content
// Pixels of surround on each side of the page. The fit modes subtract it twice and the scroll
// ranges add it twice, so both must use the same value.
constexpr int kRand = 8;

// Points to whole millimetres: 595 points / 72 * 25.4 = 209.9, shown as 210.
QString Millimeter(double punkte) { return QString::number(qRound64(punkte / 72.0 * 25.4)); }

}  // namespace

TPdfAnsicht::TPdfAnsicht(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PDFViewer1"));
  viewport()->setAutoFillBackground(false);
  PopupMenuP = new QMenu(this);
  PopupMenuP->setObjectName(QStringLiteral("PopupMenuP"));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  // The render is asked once the events before it are done: a view just shown
  // takes its size from its layout first, so a page heavy to render is not
  // also rendered at the size the view had while hidden.
  m_renderTakt = new QTimer(this);
  // Each Neu() starts the timer afresh, so several changes in a row end in a single Rendern().
  m_renderTakt->setSingleShot(true);
  m_renderTakt->setInterval(0);
  connect(m_renderTakt, &QTimer::timeout, this, [this] { Rendern(); });
}

TPdfAnsicht::~TPdfAnsicht() = default;

// Needs a document in m_dok; the caller checks that. The local copy keeps it alive if Schliessen()
// drops m_dok during the wait.
bool TPdfAnsicht::Warte(const std::function<bool()>& fertig) {
  const std::shared_ptr<TPdfDokument> dok = m_dok;
  TPdfWarten w;
  w.Abbruch = Abbruch;
  return dok->WarteBis(fertig, w);
}

// The previous document is closed first, so a failed load leaves the view empty. The file is tried
// without a password, then at most once more with the one passwort supplies.
bool TPdfAnsicht::LadeDatei(const QString& datei, const std::function<bool(QString&)>& passwort, QString* fehler) {
  Schliessen();
  const QPointer<TPdfAnsicht> selbst(this);
  m_dok = NeuesPdfDokument();
  m_dok->ZeitGrenzeMs = ZeitGrenzeMs;
  m_dok->SpeicherGrenzeMB = SpeicherGrenzeMB;
  const std::shared_ptr<TPdfDokument> dok = m_dok;
  auto lade = [&](const QString& wort) {
    const TPdfAntwort a = dok->Warte([&](TPdfDokument::TFertig f) { dok->Oeffne(datei, wort, std::move(f)); },
                                     TPdfWarten{Abbruch, {}});
    return a;
  };
  TPdfAntwort g = lade(QString());
  if (selbst && !g.Fehler.isEmpty() && g.PasswortFalsch && passwort) {
    QString wort;
    // The view is checked again after the prompt, because lade reads the member Abbruch.
    if (passwort(wort) && selbst) g = lade(wort);
  }
  if (!selbst) return false;
  if (g.Fehler.isEmpty() && m_dok == dok) {
    // A page beyond any paper would be rendered at a scale of almost nothing, or at its size.
    for (int i = 0; i < g.Seiten.size(); ++i) {
      // One page with a side over the limit refuses the whole document; the message counts pages
      // from 1.
      const QSizeF s = g.Seiten[i];
      if (s.width() > kPdfSeiteMaxPunkte || s.height() > kPdfSeiteMaxPunkte) {
        g.Fehler = QStringLiteral("Die Seite %1 ist %2 x %3 mm groß; so groß ist kein Papier.")
                       .arg(i + 1)
                       .arg(Millimeter(s.width()), Millimeter(s.height()));
        break;
      }
    }
  }
  // m_dok differs from dok when the view was closed or loaded another file during the wait. The
  // newer state is then left alone, and without an error from the helper the load counts as
  // cancelled.
  if (!g.Fehler.isEmpty() || m_dok != dok) {
    if (m_dok == dok) m_dok.reset();
    if (fehler) *fehler = g.Fehler.isEmpty() ? QStringLiteral("Die Vorschau wurde abgebrochen.") : g.Fehler;
    return false;
  }
  // The sizes must be in place before Neu(), since Skala() computes from them. Zoom mode and
  // rotation carry over from the file before.
  m_groessen = g.Seiten;
  m_seite = 0;
  Neu();
  return true;
}

bool TPdfAnsicht::WarteAufSeite(QString* fehler) {
  if (!m_dok) return false;
  const QPointer<TPdfAnsicht> selbst(this);
  // The condition is evaluated during the wait, when the view may already be gone, so it looks at
  // selbst before the flag.
  const bool fertig = Warte([selbst] { return !selbst || selbst->m_renderFertig; });
  if (!selbst) return false;
  // The text is also painted in place of the page, until the next Neu() or a render's answer
  // replaces it.
  if (!fertig) m_meldung = QStringLiteral("Die Vorschau wurde abgebrochen.");
  if (fehler) *fehler = m_meldung;
  return fertig && m_meldung.isEmpty();
}

void TPdfAnsicht::Schliessen() {
  m_renderTakt->stop();
  m_dok.reset();
  m_groessen.clear();
  m_bild = QImage();
  m_meldung.clear();
  ++m_renderNummer;
  // An answer still under way no longer matches m_dok and returns before it clears this flag. Left
  // set, it would keep Rendern() from ever asking for the next document.
  m_renderLaeuft = false;
  m_renderFertig = true;
  m_markSeite = -1;
  m_markiertText.clear();
  m_markBoxen.clear();
  viewport()->update();
}

bool TPdfAnsicht::Aktiv() const { return m_dok && m_dok->Offen(); }
QSizeF TPdfAnsicht::SeitenGroesse(int seite) const {
  return seite >= 0 && seite < m_groessen.size() ? m_groessen[seite] : QSizeF();
}
QString TPdfAnsicht::SeitenText(int seite, QString* fehler) const {
  if (!m_dok) return {};
  const std::shared_ptr<TPdfDokument> dok = m_dok;
  const TPdfAntwort a = dok->Warte([&](TPdfDokument::TFertig f) { dok->Text(seite, std::move(f)); }, TextWarten);
  if (fehler) *fehler = a.Fehler;
  return a.Text;
}

// All pages are requested before the wait and their texts joined in the order the answers arrive.
// A single failed page makes the whole result empty, and the first reason is the one reported.
QString TPdfAnsicht::Text(int von, int bis, QString* fehler) const {
  if (!m_dok || bis < von) return {};
  const std::shared_ptr<TPdfDokument> dok = m_dok;
  // Shared with the answers rather than held on the stack, because after a cancelled wait an
  // answer may still come when this method has returned.
  auto texte = std::make_shared<QStringList>();
  auto grund = std::make_shared<QString>();
  auto offen = std::make_shared<int>(bis - von + 1);
  const quint64 vorher = dok->AnfrageNummer();
  for (int i = von; i <= bis; ++i)
    dok->Text(i, [texte, grund, offen](const TPdfAntwort& a) {
      --*offen;
      if (!a.Fehler.isEmpty() && grund->isEmpty()) *grund = a.Fehler;
      texte->append(a.Text);
    });
  const bool fertig = dok->WarteBis([offen] { return *offen <= 0; }, TextWarten, vorher);
  if (!fertig && grund->isEmpty()) *grund = QStringLiteral("Abgebrochen.");
  if (fehler) *fehler = *grund;
  return grund->isEmpty() ? texte->join(QString()) : QString();
}

// The page already shown is ignored, so OnSeitenWechsel reports real changes only. It is called
// last, when range and scroll position already belong to the new page.
void TPdfAnsicht::SetzeSeite(int seite) {
  if (!m_dok || seite < 0 || seite >= SeitenAnzahl() || seite == m_seite) return;
  m_seite = seite;
  Neu();
  verticalScrollBar()->setValue(0);
  if (OnSeitenWechsel) OnSeitenWechsel(seite);
}

void TPdfAnsicht::SetzeFit() {
  m_modus = Modus::Fit;
  Neu();
}

void TPdfAnsicht::SetzeFitBreite() {
  m_modus = Modus::FitBreite;
  Neu();
}

void TPdfAnsicht::SetzeZoom(double prozent) {
  if (prozent <= 0) return;
  m_modus = Modus::Prozent;
  m_zoom = prozent;
  Neu();
}

void TPdfAnsicht::SetzeRotation(int grad) {
  // Brings negative and large angles into 0 to 270 and rounds down to quarter turns: -90 becomes
  // 270, 450 becomes 90, 100 becomes 90.
  m_rotation = ((grad % 360) + 360) % 360 / 90 * 90;
  Neu();
}

// Pixels per point for the page shown. At 150 percent and 96 dpi that is 1.5 * 96 / 72 = 2; in Fit
// a 600 x 1000 point page in 600 x 800 free pixels gets min(1, 0.8) = 0.8.
double TPdfAnsicht::Skala() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  QSizeF punkte = SeitenGroesse(m_seite);
  if (m_rotation == 90 || m_rotation == 270) punkte.transpose();
  // Without a known page size there is nothing to divide by.
  if (punkte.isEmpty()) return 1;
  const QSize platz = viewport()->size() - QSize(2 * kRand, 2 * kRand);
  double s = 1;
  switch (m_modus) {
    case Modus::Fit: s = qMin(platz.width() / punkte.width(), platz.height() / punkte.height()); break;
    case Modus::FitBreite: s = platz.width() / punkte.width(); break;
    case Modus::Prozent: s = m_zoom / 100.0 * dpi / 72.0; break;
  }
  // The image stays within its ceilings, whatever the zoom asks.
  s = qMin(s, std::sqrt(double(kPdfSeitePixelMax) / (punkte.width() * punkte.height())));
  s = qMin(s, kPdfSeiteKanteMax / qMax(punkte.width(), punkte.height()));
  // A viewport smaller than its two margins gives a zero or negative scale in the fit modes;
  // callers rely on a positive one.
  return s > 0 ? s : 1e-6;
}

// The percentage really shown, after fit and ceilings, so it can be lower than what SetzeZoom()
// was given. A scale of 2 at 96 dpi gives 150.
double TPdfAnsicht::Zoom() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  return Skala() * 72.0 / dpi * 100.0;
}

QSize TPdfAnsicht::SeitenPixel() const {
  QSizeF punkte = SeitenGroesse(m_seite);
  if (m_rotation == 90 || m_rotation == 270) punkte.transpose();
  return (punkte * Skala()).toSize();
}

void TPdfAnsicht::Neu() {
  if (!m_dok) return;
  // A tiny scale can round a side to 0 and an unknown page has a negative size; a render needs at
  // least one pixel each way.
  const QSize pixel = SeitenPixel().expandedTo(QSize(1, 1));
  // The page shown until the new one comes is the last one, stretched.
  ++m_renderNummer;
  m_renderFertig = false;
  m_meldung.clear();
  m_renderTakt->start();
  const QSize platz = viewport()->size();
  // A page 1000 pixels wide in a viewport of 800 gives 1000 + 16 - 800 = 216. Scrolled that far,
  // the page ends 8 pixels before the right edge.
  horizontalScrollBar()->setRange(0, qMax(0, pixel.width() + 2 * kRand - platz.width()));
  horizontalScrollBar()->setPageStep(platz.width());
  verticalScrollBar()->setRange(0, qMax(0, pixel.height() + 2 * kRand - platz.height()));
  verticalScrollBar()->setPageStep(platz.height());
  viewport()->update();
}

void TPdfAnsicht::Rendern() {
  // A wish that comes during a render is not queued here: it has raised m_renderNummer, and the
  // running render's answer sees that and asks again.
  if (m_renderLaeuft || !m_dok) return;
  m_renderLaeuft = true;
  const QPointer<TPdfAnsicht> selbst(this);
  const int nummer = m_renderNummer;
  const std::shared_ptr<TPdfDokument> dok = m_dok;
  // The answer holds the document weakly: holding it would keep the document
  // alive through its own pending request, and a document being let go
  // answers its requests while the view may be going too.
  const std::weak_ptr<TPdfDokument> fuer = dok;
  // The size of the turned result.
  dok->Rendere(m_seite, SeitenPixel().expandedTo(QSize(1, 1)), m_rotation, false, false,
               [selbst, nummer, fuer](const TPdfAntwort& a) {
                 const std::shared_ptr<TPdfDokument> noch = fuer.lock();
                 if (!selbst || !noch || selbst->m_dok != noch) return;
                 // Cleared before the Rendern() below, which would otherwise return at once.
                 selbst->m_renderLaeuft = false;
                 if (selbst->m_renderNummer != nummer && a.Fehler.isEmpty()) {
                   // Asked again meanwhile: the newest wish, not every step on the way.
                   // A page the helper gave up on is not asked again at another size:
                   // that costs the file's time or memory once more.
                   selbst->Rendern();
                   return;
                 }
                 selbst->m_renderFertig = true;
                 selbst->m_meldung = a.Fehler;
                 // After an error the old picture stays stored, but paintEvent() shows the message
                 // instead.
                 if (a.Fehler.isEmpty()) selbst->m_bild = a.Bild;
                 selbst->viewport()->update();
               });
}

// Each axis is decided separately: a page 500 pixels wide in 800 is centred at x = 150, one of
// 1000 scrolled by 100 starts at 8 - 100 = -92.
QRect TPdfAnsicht::SeitenRechteck() const {
  const QSize platz = viewport()->size();
  const QSize seite = SeitenPixel();
  const int x = seite.width() + 2 * kRand < platz.width() ? (platz.width() - seite.width()) / 2
                                                          : kRand - horizontalScrollBar()->value();
  const int y = seite.height() + 2 * kRand < platz.height() ? (platz.height() - seite.height()) / 2
                                                            : kRand - verticalScrollBar()->value();
  return QRect(QPoint(x, y), seite);
}

// Does not turn to seite; the boxes are painted only while that page is shown. The old ones are
// cleared before the wait, so a repaint meanwhile cannot show them as the new hit.
void TPdfAnsicht::Markiere(int seite, qsizetype index, qsizetype laenge) {
  m_markSeite = seite;
  m_markIndex = index;
  m_markLaenge = laenge;
  m_markiertText.clear();
  m_markBoxen.clear();
  if (m_dok) {
    const std::shared_ptr<TPdfDokument> dok = m_dok;
    const TPdfAntwort a =
        dok->Warte([&](TPdfDokument::TFertig f) { dok->Auswahl(seite, index, laenge, std::move(f)); }, TextWarten);
    m_markiertText = a.Text;
    m_markBoxen = a.Boxen;
  }
  viewport()->update();
}

void TPdfAnsicht::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), kUmgebung);
  if (!m_meldung.isEmpty()) {
    p.setPen(Qt::white);
    p.drawText(viewport()->rect().adjusted(kRand, kRand, -kRand, -kRand), Qt::AlignCenter | Qt::TextWordWrap,
               m_meldung);
    return;
  }
  if (!m_dok) return;
  const QRect r = SeitenRechteck();
  p.fillRect(r, kSeite);  // behind transparent page content
  if (!m_bild.isNull()) {
    if (m_bild.size() == r.size()) p.drawImage(r.topLeft(), m_bild);
    else p.drawImage(r, m_bild);
  }
  if (m_markSeite != m_seite || m_markBoxen.isEmpty()) return;
  // The hit's boxes from points to the turned page's pixels.
  const double s = Skala();
  const QSizeF punkte = SeitenGroesse(m_seite);
  // Points pass through these steps from last to first: scaled, rotated about the origin, then
  // shifted. The shift in each case brings the page back from negative coordinates; at 90 degrees
  // the bottom left corner of the page lands at the top left of r.
  QTransform t;
  t.translate(r.left(), r.top());
  switch (m_rotation) {
    case 90: t.translate(punkte.height() * s, 0); t.rotate(90); break;
    case 180: t.translate(punkte.width() * s, punkte.height() * s); t.rotate(180); break;
    case 270: t.translate(0, punkte.width() * s); t.rotate(270); break;
    default: break;
  }
  t.scale(s, s);
  p.setTransform(t);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 120, 255, 90));
  for (const QPolygonF& box : m_markBoxen) p.drawPolygon(box);
}

// The percentage mode needs this too, because the scroll ranges depend on the viewport.
void TPdfAnsicht::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  Neu();
}

// SeitenRechteck() reads the scroll bars while painting, so scrolling needs a repaint but no new
// render.
void TPdfAnsicht::scrollContentsBy(int, int) { viewport()->update(); }

void TPdfAnsicht::mousePressEvent(QMouseEvent* e) {
  QAbstractScrollArea::mousePressEvent(e);
  if (OnMausDruck) OnMausDruck(e);
}

void TPdfAnsicht::contextMenuEvent(QContextMenuEvent* e) {
  if (!PopupMenuP->isEmpty()) PopupMenuP->exec(e->globalPos());
}

// A step that reaches the end stops there, and only the next one turns the page: at 200 of 216 a
// step of 20 goes to 216. A page that fits has an empty range and turns at every step.
void TPdfAnsicht::Rollen(int dy) {
  QScrollBar* v = verticalScrollBar();
  if (dy > 0 && v->value() >= v->maximum() && m_seite < SeitenAnzahl() - 1) {
    SetzeSeite(m_seite + 1);
    v->setValue(v->minimum());
  } else if (dy < 0 && v->value() <= v->minimum() && m_seite > 0) {
    SetzeSeite(m_seite - 1);
    // SetzeSeite() has scrolled to the top and set the new page's range, so the maximum is already
    // that of the previous page.
    v->setValue(v->maximum());
  } else {
    v->setValue(v->value() + dy);
  }
}

bool TPdfAnsicht::Taste(int key) {
  if (!m_dok) return false;
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  switch (key) {
    case Qt::Key_Down: Rollen(v->singleStep()); return true;
    case Qt::Key_Up: Rollen(-v->singleStep()); return true;
    case Qt::Key_PageDown: Rollen(v->pageStep()); return true;
    case Qt::Key_PageUp: Rollen(-v->pageStep()); return true;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    case Qt::Key_Home:
      // SetzeSeite() does nothing when the first page is already shown, so the bars are set
      // separately.
      SetzeSeite(0);
      v->setValue(v->minimum());
      h->setValue(h->minimum());
      return true;
    case Qt::Key_End:
      SetzeSeite(SeitenAnzahl() - 1);
      v->setValue(v->maximum());
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      if (OnZoomSchritt) OnZoomSchritt(key == Qt::Key_Plus);
      return true;
    default: return false;
  }
}

void TPdfAnsicht::keyPressEvent(QKeyEvent* e) {
  // Combinations with Ctrl or Alt, and keys Taste() declines, go on to the base class.
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && Taste(e->key())) return;
  QAbstractScrollArea::keyPressEvent(e);
}

void TPdfAnsicht::wheelEvent(QWheelEvent* e) {
  e->accept();
  if (!m_dok) return;
  const int rasten = RadRasten(m_radRest, e->angleDelta());
  // Notches are taken one by one, so a page can turn between two of them. At 3 lines per notch and
  // a single step of 20, each scrolls 60 pixels.
  for (int i = 0; i < qAbs(rasten); ++i) {
    const bool runter = rasten < 0;
    const int key = RadTaste(runter, e->modifiers(), true);
    // The plain wheel scrolls the usual lines, turning pages as Up and Down do.
    if (key == Qt::Key_Down || key == Qt::Key_Up)
      Rollen((runter ? 1 : -1) * QApplication::wheelScrollLines() * verticalScrollBar()->singleStep());
    else
      Taste(key);
  }
}
