#include "docmanager/PdfAnsicht.h"

#include "common/PdfSeitenbaum.h"
#include "docmanager/BildZoom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>
#include <QWheelEvent>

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

QString PdfFehlerText(QPdfDocument::Error e) {
  switch (e) {
    case QPdfDocument::Error::None: return QStringLiteral("Die Datei enthält keine Seite");
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("Datei nicht gefunden");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("Keine gültige PDF-Datei");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("Passwort falsch oder nicht angegeben");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("Verschlüsselung wird nicht unterstützt");
    default: return QStringLiteral("Die PDF-Datei ist nicht lesbar");
  }
}

}  // namespace

TPdfAnsicht::TPdfAnsicht(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PDFViewer1"));
  viewport()->setAutoFillBackground(false);
  PopupMenuP = new QMenu(this);
  PopupMenuP->setObjectName(QStringLiteral("PopupMenuP"));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

TPdfAnsicht::~TPdfAnsicht() = default;

bool TPdfAnsicht::LadeDatei(const QString& datei, const std::function<bool(QString&)>& passwort, QString* fehler) {
  Schliessen();
  // The PDF library would walk a page tree that lists a node twice for minutes.
  if (const QString grund = PruefePdfSeitenbaumDatei(datei); !grund.isEmpty()) {
    if (fehler) *fehler = grund;
    return false;
  }
  auto dok = std::make_shared<QPdfDocument>();
  QPdfDocument::Error e = dok->load(datei);
  if (e == QPdfDocument::Error::IncorrectPassword && passwort) {
    QString wort;
    if (passwort(wort)) {
      dok->setPassword(wort);
      e = dok->load(datei);
      // Used for this load only.
      dok->setPassword(QString());
    }
  }
  if (e != QPdfDocument::Error::None || dok->pageCount() < 1) {
    if (fehler) *fehler = PdfFehlerText(e);
    return false;
  }
  m_dok = std::move(dok);
  m_seite = 0;
  Neu();
  return true;
}

void TPdfAnsicht::Schliessen() {
  m_dok.reset();
  m_bild = QImage();
  m_markSeite = -1;
  m_markiertText.clear();
  viewport()->update();
}

bool TPdfAnsicht::Aktiv() const { return m_dok && m_dok->status() == QPdfDocument::Status::Ready; }
int TPdfAnsicht::SeitenAnzahl() const { return m_dok ? m_dok->pageCount() : 0; }
QSizeF TPdfAnsicht::SeitenGroesse(int seite) const { return m_dok ? m_dok->pagePointSize(seite) : QSizeF(); }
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
  switch (m_modus) {
    case Modus::Fit: return qMax(0.01, qMin(platz.width() / punkte.width(), platz.height() / punkte.height()));
    case Modus::FitBreite: return qMax(0.01, platz.width() / punkte.width());
    case Modus::Prozent: return m_zoom / 100.0 * dpi / 72.0;
  }
  return 1;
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
  const QSize pixel = SeitenPixel();
  QPdfDocumentRenderOptions optionen;
  optionen.setRotation(Drehung(m_rotation));
  // render() takes the size of the turned result.
  QImage seite = pixel.isEmpty() ? QImage() : m_dok->render(m_seite, pixel, optionen);
  m_bild = QImage(seite.size(), QImage::Format_ARGB32_Premultiplied);
  if (!seite.isNull()) {
    m_bild.fill(kSeite);
    QPainter p(&m_bild);
    p.drawImage(0, 0, seite);
  }
  const QSize platz = viewport()->size();
  horizontalScrollBar()->setRange(0, qMax(0, m_bild.width() + 2 * kRand - platz.width()));
  horizontalScrollBar()->setPageStep(platz.width());
  verticalScrollBar()->setRange(0, qMax(0, m_bild.height() + 2 * kRand - platz.height()));
  verticalScrollBar()->setPageStep(platz.height());
  viewport()->update();
}

QRect TPdfAnsicht::SeitenRechteck() const {
  const QSize platz = viewport()->size();
  const int x = m_bild.width() + 2 * kRand < platz.width() ? (platz.width() - m_bild.width()) / 2
                                                           : kRand - horizontalScrollBar()->value();
  const int y = m_bild.height() + 2 * kRand < platz.height() ? (platz.height() - m_bild.height()) / 2
                                                             : kRand - verticalScrollBar()->value();
  return QRect(QPoint(x, y), m_bild.size());
}

void TPdfAnsicht::Markiere(int seite, qsizetype index, qsizetype laenge) {
  m_markSeite = seite;
  m_markIndex = index;
  m_markLaenge = laenge;
  m_markiertText = m_dok ? m_dok->getSelectionAtIndex(seite, int(index), int(laenge)).text() : QString();
  viewport()->update();
}

void TPdfAnsicht::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), kUmgebung);
  if (m_bild.isNull()) return;
  const QRect r = SeitenRechteck();
  p.drawImage(r.topLeft(), m_bild);
  if (m_markSeite != m_seite || !m_dok || m_markLaenge <= 0) return;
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
  for (const QPolygonF& box : m_dok->getSelectionAtIndex(m_seite, int(m_markIndex), int(m_markLaenge)).bounds())
    p.drawPolygon(box);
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
