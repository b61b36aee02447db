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
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <optional>

namespace {

const QColor kUmgebung(0x80, 0x80, 0x80);
const QColor kSeite(255, 255, 200);  // light yellow behind transparent page content
constexpr int kRand = 8;

QPdfDocumentRenderOptions::Rotation Drehung(int grad) {
  switch (grad) {
    case 90: return QPdfDocumentRenderOptions::Rotation::Clockwise90;
    case 180: return QPdfDocumentRenderOptions::Rotation::Clockwise180;
    case 270: return QPdfDocumentRenderOptions::Rotation::Clockwise270;
    default: return QPdfDocumentRenderOptions::Rotation::None;
  }
}

QString Millimeter(double punkte) { return QString::number(qRound64(punkte / 72.0 * 25.4)); }

}  // namespace

TPdfAnsicht::TPdfAnsicht(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PDFViewer1"));
  viewport()->setAutoFillBackground(false);
  PopupMenuP = new QMenu(this);
  PopupMenuP->setObjectName(QStringLiteral("PopupMenuP"));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

TPdfAnsicht::~TPdfAnsicht() { m_auftrag.Neu(); }

bool TPdfAnsicht::Warte(const std::function<bool()>& fertig, const std::shared_ptr<std::atomic<bool>>& begonnen,
                        QString* fehler) {
  const QPointer<TPdfAnsicht> selbst(this);
  const TPdfAuftrag auftrag = m_auftrag;
  const int grenze = ZeitGrenzeMs;
  const std::function<bool()> abbruch = Abbruch;
  QElapsedTimer uhr;
  uhr.start();
  while (!fertig()) {
    QString grund;
    if (abbruch && abbruch()) grund = QStringLiteral("Die Vorschau wurde abgebrochen.");
    else if (uhr.elapsed() > grenze)
      grund = begonnen && !begonnen->load()
                  ? QStringLiteral("Eine andere PDF-Datei wird noch gelesen; sie braucht länger als %1 s.")
                        .arg(grenze / 1000.0)
                  : QStringLiteral("Die PDF-Bibliothek braucht für die Datei länger als %1 s.").arg(grenze / 1000.0);
    if (!grund.isEmpty()) {
      auftrag.Stand->fetch_add(1);  // what the thread has not begun, it drops
      if (fehler) *fehler = grund;
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!selbst) return false;
    if (!fertig()) QThread::msleep(2);
  }
  return true;
}

bool TPdfAnsicht::LadeDatei(const QString& datei, const std::function<bool(QString&)>& passwort, QString* fehler) {
  Schliessen();
  const QPointer<TPdfAnsicht> selbst(this);
  auto lade = [&](const QString& wort, TPdfGelesen& g) {
    auto ergebnis = std::make_shared<std::optional<TPdfGelesen>>();
    auto begonnen = std::make_shared<std::atomic<bool>>(false);
    PdfLeser::Lade(this, datei, wort, m_auftrag, m_auftrag.Neu(), begonnen,
                   [ergebnis](const TPdfGelesen& r) { *ergebnis = r; });
    QString grund;
    if (!Warte([ergebnis] { return ergebnis->has_value(); }, begonnen, &grund)) {
      g.Fehler = grund;
      return false;
    }
    g = **ergebnis;
    return true;
  };
  TPdfGelesen g;
  bool gelesen = lade(QString(), g);
  if (gelesen && g.PasswortFalsch && passwort) {
    QString wort;
    if (passwort(wort) && selbst) gelesen = lade(wort, g);
  }
  if (!selbst) return false;
  if (gelesen && g.Dokument) {
    // A page beyond any paper would be rendered at a scale of almost nothing, or at its size.
    for (int i = 0; i < g.Seiten.size(); ++i) {
      const QSizeF s = g.Seiten[i];
      if (s.width() > kPdfSeiteMaxPunkte || s.height() > kPdfSeiteMaxPunkte) {
        g.Fehler = QStringLiteral("Die Seite %1 ist %2 x %3 mm groß; so groß ist kein Papier.")
                       .arg(i + 1)
                       .arg(Millimeter(s.width()), Millimeter(s.height()));
        g.Dokument.reset();
        break;
      }
    }
  }
  if (!gelesen || !g.Dokument) {
    if (fehler) *fehler = g.Fehler;
    return false;
  }
  m_dok = std::move(g.Dokument);
  m_groessen = g.Seiten;
  m_seite = 0;
  Neu();
  return true;
}

bool TPdfAnsicht::WarteAufSeite(QString* fehler) {
  if (!m_dok) return false;
  const QPointer<TPdfAnsicht> selbst(this);
  QString grund;
  const bool fertig = Warte([selbst] { return !selbst || selbst->m_renderFertig; }, nullptr, &grund);
  if (!selbst) return false;
  if (!fertig) m_meldung = grund;
  if (fehler) *fehler = m_meldung;
  return fertig && m_meldung.isEmpty();
}

void TPdfAnsicht::Schliessen() {
  m_auftrag.Neu();
  m_dok.reset();
  m_groessen.clear();
  m_bild = QImage();
  m_meldung.clear();
  m_renderFertig = true;
  if (m_renderUhr) m_renderUhr->stop();
  m_markSeite = -1;
  m_markiertText.clear();
  m_markBoxen.clear();
  viewport()->update();
}

bool TPdfAnsicht::Aktiv() const { return m_dok && m_dok->status() == QPdfDocument::Status::Ready; }
QSizeF TPdfAnsicht::SeitenGroesse(int seite) const {
  return seite >= 0 && seite < m_groessen.size() ? m_groessen[seite] : QSizeF();
}
QString TPdfAnsicht::SeitenText(int seite) const { return m_dok ? m_dok->getAllText(seite).text() : QString(); }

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
  m_rotation = ((grad % 360) + 360) % 360 / 90 * 90;
  Neu();
}

double TPdfAnsicht::Skala() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  QSizeF punkte = SeitenGroesse(m_seite);
  if (m_rotation == 90 || m_rotation == 270) punkte.transpose();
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
  return s > 0 ? s : 1e-6;
}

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
  const QSize pixel = SeitenPixel().expandedTo(QSize(1, 1));
  QPdfDocumentRenderOptions optionen;
  optionen.setRotation(Drehung(m_rotation));
  // render() takes the size of the turned result. The page shown until it comes is the last one, stretched.
  m_renderNummer = m_auftrag.Neu();
  m_renderFertig = false;
  m_meldung.clear();
  const QPointer<TPdfAnsicht> selbst(this);
  const int nummer = m_renderNummer;
  PdfLeser::Rendere(this, m_dok, m_seite, pixel, optionen, m_auftrag, nummer, [selbst, nummer](const QImage& bild) {
    if (!selbst || selbst->m_renderNummer != nummer) return;
    selbst->m_renderFertig = true;
    selbst->m_renderUhr->stop();
    selbst->m_meldung = bild.isNull() ? QStringLiteral("Die Seite kann nicht gezeichnet werden.") : QString();
    selbst->m_bild = bild;
    selbst->viewport()->update();
  });
  if (!m_renderUhr) {
    m_renderUhr = new QTimer(this);
    m_renderUhr->setSingleShot(true);
    connect(m_renderUhr, &QTimer::timeout, this, [this] {
      if (m_renderFertig) return;
      m_meldung = QStringLiteral("Die PDF-Bibliothek braucht für die Seite länger als %1 s.").arg(ZeitGrenzeMs / 1000.0);
      viewport()->update();
    });
  }
  m_renderUhr->start(ZeitGrenzeMs);
  const QSize platz = viewport()->size();
  horizontalScrollBar()->setRange(0, qMax(0, pixel.width() + 2 * kRand - platz.width()));
  horizontalScrollBar()->setPageStep(platz.width());
  verticalScrollBar()->setRange(0, qMax(0, pixel.height() + 2 * kRand - platz.height()));
  verticalScrollBar()->setPageStep(platz.height());
  viewport()->update();
}

QRect TPdfAnsicht::SeitenRechteck() const {
  const QSize platz = viewport()->size();
  const QSize seite = SeitenPixel();
  const int x = seite.width() + 2 * kRand < platz.width() ? (platz.width() - seite.width()) / 2
                                                          : kRand - horizontalScrollBar()->value();
  const int y = seite.height() + 2 * kRand < platz.height() ? (platz.height() - seite.height()) / 2
                                                            : kRand - verticalScrollBar()->value();
  return QRect(QPoint(x, y), seite);
}

void TPdfAnsicht::Markiere(int seite, qsizetype index, qsizetype laenge) {
  m_markSeite = seite;
  m_markIndex = index;
  m_markLaenge = laenge;
  m_markiertText.clear();
  m_markBoxen.clear();
  if (m_dok) {
    const QPdfSelection auswahl = m_dok->getSelectionAtIndex(seite, int(index), int(laenge));
    m_markiertText = auswahl.text();
    m_markBoxen = auswahl.bounds();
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

void TPdfAnsicht::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  Neu();
}

void TPdfAnsicht::scrollContentsBy(int, int) { viewport()->update(); }

void TPdfAnsicht::mousePressEvent(QMouseEvent* e) {
  QAbstractScrollArea::mousePressEvent(e);
  if (OnMausDruck) OnMausDruck(e);
}

void TPdfAnsicht::contextMenuEvent(QContextMenuEvent* e) {
  if (!PopupMenuP->isEmpty()) PopupMenuP->exec(e->globalPos());
}

void TPdfAnsicht::Rollen(int dy) {
  QScrollBar* v = verticalScrollBar();
  if (dy > 0 && v->value() >= v->maximum() && m_seite < SeitenAnzahl() - 1) {
    SetzeSeite(m_seite + 1);
    v->setValue(v->minimum());
  } else if (dy < 0 && v->value() <= v->minimum() && m_seite > 0) {
    SetzeSeite(m_seite - 1);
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
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && Taste(e->key())) return;
  QAbstractScrollArea::keyPressEvent(e);
}

void TPdfAnsicht::wheelEvent(QWheelEvent* e) {
  e->accept();
  if (!m_dok) return;
  const int rasten = RadRasten(m_radRest, e->angleDelta());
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
