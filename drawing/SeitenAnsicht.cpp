/*
 * Draws the printer page to scale in a widget and lets the mouse change the layout held by the
 * set-up window. The layout is kept in millimetres; painting and hit tests turn it into pixels,
 * and drags turn the result back. Moves without a drag pick the mode from the pointer's place, a
 * press freezes it with a starting point, and later moves apply it to the document or the margins.
 * The release applies a rubber band selection or finishes the alignment. All of it works directly
 * on the window's model, so nothing here has to be copied back.
 */
#include "drawing/SeitenAnsicht.h"

#include "drawing/BildEinrichten.h"
#include "drawing/MausZiehen.h"

#include <QCheckBox>
#include <QTabWidget>

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TSeitenAnsicht::TSeitenAnsicht(TBildEinrichten& fenster, QWidget* parent) : QWidget(parent), m_f(fenster) {
  // Without tracking, moves would arrive only while a button is down, and the press would use a
  // stale m_modus, since only moves without a drag set it.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

double TSeitenAnsicht::PxProMm() const {
  // The width alone sets the factor for both axes: 420 pixels for a 210 mm page give 2 pixels per
  // millimetre. A page without width yields 1, which keeps the divisions by this factor valid.
  return m_f.Layout.Breite > 0 ? width() / m_f.Layout.Breite : 1;
}

QRect TSeitenAnsicht::PixelRechteck(const QRectF& mm) const {
  const double f = PxProMm();
  return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f).toRect();
}

QPointF TSeitenAnsicht::InMM(const QPointF& px) const { return px / PxProMm(); }

void TSeitenAnsicht::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::darkGray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const TDruckLayout& l = m_f.Layout;
  const double f = PxProMm();
  // The band between the margins.
  p.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
  p.drawRect(PixelRechteck(QRectF(l.RandLinks, l.RandOben, l.BandBreite(), l.BandHoehe())));
  if (m_f.TextModusAktiv) {
    TSeitenBericht vorschau;
    vorschau.Seite.BreiteMM = l.Breite;
    vorschau.Seite.LaengeMM = l.Laenge;
    vorschau.Memo = m_f.QRMemo1;
    vorschau.Memo.Sichtbar = true;
    vorschau.Memo.RechteckMM = l.Dokument;
    vorschau.Memo.Rahmen = m_f.QRMemo1.Rahmen;
    vorschau.Vorbereiten();
    p.save();
    // One pixel more on the right and bottom keeps the text's last pixel column and row inside the
    // clip.
    p.setClipRect(PixelRechteck(l.Dokument).adjusted(0, 0, 1, 1));
    vorschau.Zeichne(p, 1, f);
    p.restore();
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    p.drawRect(PixelRechteck(l.Dokument));
  } else if (m_f.PaintBox1Picture && m_f.PaintBox1PaintErlaubt) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here the painter counts in millimetres, so the picture gets l.Dokument unconverted.
    p.scale(f, f);
    m_f.ZeichneGedreht(p, l.Dokument);
    p.restore();
  }
  if (m_gummi && m_gummiRect.isValid()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The selection is stored relative to the document's corner and is moved back to widget
    // coordinates for drawing.
    p.drawRect(m_gummiRect.translated(PixelRechteck(l.Dokument).topLeft()));
  }
  // The header comes last and so lies over the document, matching the mouse handling, where the
  // header wins if both are under the pointer.
  if (m_f.QRLabel1.Visible && !m_f.QRLabel1.Caption.isEmpty()) {
    TSeitenBericht kopf;
    kopf.Seite.BreiteMM = l.Breite;
    kopf.Seite.LaengeMM = l.Laenge;
    kopf.Memo.Sichtbar = false;
    TBerichtLabel lab;
    lab.RechteckMM = m_f.QRLabel1.Size;
    lab.Schrift = m_f.QRLabel1.Font;
    lab.Degree = m_f.QRLabel1.Degree;
    lab.Ausrichtung = m_f.QRLabel1.Alignment;
    const QString text = m_f.QRLabel1.Caption;
    lab.Text = [text](int) { return text; };
    kopf.Labels.push_back(lab);
    kopf.Vorbereiten();
    kopf.Zeichne(p, 1, f);
  }
}

QRect TSeitenAnsicht::BandPixel() const {
  const TDruckLayout& l = m_f.Layout;
  return PixelRechteck(QRectF(l.RandLinks, l.RandOben, l.BandBreite(), l.BandHoehe()));
}

QRect TSeitenAnsicht::KopfPixel() const { return PixelRechteck(m_f.QRLabel1.Size); }

void TSeitenAnsicht::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const QRect dok = PixelRechteck(m_f.Layout.Dokument);
  m_aufDokument = dok.contains(p) && !(m_f.QRLabel1.Visible && KopfPixel().contains(p));
  // Beyond 32767 pixels a document cannot be dragged any more.
  if (m_aufDokument && (dok.width() > 32767 || dok.height() > 32767)) return;
  m_ziehen = true;
  m_ofs = p;
  m_start = dok;
  m_gummi = m_aufDokument && !m_f.TextModusAktiv &&
            (e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier));
  // The selection stays empty until the first move, so a mere click has width 0 and the release
  // asks nothing.
  m_gummiRect = QRect();
  m_f.PageControl1->setCurrentIndex(m_modus == 10 || (m_aufDokument && m_f.TextModusAktiv) ? 1 : 0);
  m_f.DummyImageEditSetFocus();
}

void TSeitenAnsicht::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const QRect dok = PixelRechteck(m_f.Layout.Dokument);
  if (!m_ziehen) {
    const bool aufDok = dok.contains(p) && !(m_f.QRLabel1.Visible && KopfPixel().contains(p));
    if (aufDok) {
      m_modus = DokumentZiehModus(p - dok.topLeft(), dok.size());
    } else {
      m_modus = SeitenZiehModus(p, rect(), BandPixel(), KopfPixel(), m_f.QRLabel1.Visible);
      if (m_modus == 9 && !aufDok) m_modus = 9;
    }
    static const Qt::CursorShape zeiger[] = {Qt::SizeAllCursor, Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                             Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeFDiagCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::DragMoveCursor,
                                             Qt::PointingHandCursor};
    // Mode 0 has two meanings: on the document it moves it, elsewhere there is nothing to grab and
    // the arrow is shown. The mode is the index into the table, so a new mode needs an entry
    // there.
    setCursor(aufDok || m_modus ? zeiger[m_modus] : Qt::ArrowCursor);
    return;
  }
  // The release may never have reached this widget; a move with no button held ends the drag
  // instead of carrying on with it.
  if (!(e->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
    ZiehenEnde();
    return;
  }
  TDruckLayout& l = m_f.Layout;
  const double mm = 1 / PxProMm();
  if (!m_aufDokument) {
    // The way is old minus new position, in millimetres: at 2 pixels per millimetre, going from x
    // 100 to 110 gives dx = -5. m_ofs then follows the pointer, so each move passes on only its
    // own step.
    const double dx = (m_ofs.x() - p.x()) * mm, dy = (m_ofs.y() - p.y()) * mm;
    m_ofs = p;
    // ZieheSeite may change the margins, so the old ones are kept to work out how far each moved.
    // Right and bottom are subtracted the other way round: a right margin going from 10 to 8
    // counts as +2.
    const double links = l.RandLinks, rechts = l.RandRechts, oben = l.RandOben, unten = l.RandUnten;
    ZieheSeite(m_modus, dx, dy, l, m_f.QRLabel1.Size);
    if (m_modus == 10)
      m_f.SetzeQRLabel1();
    else
      m_f.SetzeQRLabel1NeuePosition(l.RandLinks - links, rechts - l.RandRechts, l.RandOben - oben, unten - l.RandUnten);
    m_f.DruckPosBerechen(nullptr);
    update();
    return;
  }
  if (m_gummi) {
    // The band is cut to the document and stored relative to its corner. With the document at
    // (100, 50), a drag from (120, 80) to (160, 100) is stored starting at (20, 30).
    m_gummiRect = QRect(m_ofs, p).normalized().intersected(QRect(QPoint(0, 0), dok.size()).translated(dok.topLeft()))
                      .translated(-dok.topLeft());
    update();
    return;
  }
  QRect neu = dok;
  if (m_modus == 0) {
    m_f.LastXZentriert = m_f.LastYZentriert = m_f.LastLBuendig = m_f.LastRBuendig = m_f.LastOBuendig = m_f.LastUBuendig = false;
    // The document may leave the page until only its edge touches it.
    int x = dok.left() + p.x() - m_ofs.x(), y = dok.top() + p.y() - m_ofs.y();
    // A document 200 pixels wide that would land at x = -250 is held at -200, its right edge on
    // the page's left border.
    if (x + dok.width() < 0) x = -dok.width();
    if (x > width()) x = width();
    if (y + dok.height() < 0) y = -dok.height();
    if (y > height()) y = height();
    neu.moveTo(x, y);
    m_ofs = p;
  } else {
    neu = ZieheDokumentGroesse(m_modus, m_f.CheckBoxSV->isChecked(), m_f.Layout.AspectRatio, m_start, dok,
                               p.x() - m_ofs.x(), p.y() - m_ofs.y());
    if (m_modus == 2 || m_modus == 4 || m_modus == 6 || m_modus == 8 || m_f.CheckBoxSV->isChecked()) {
      // Those steps move from the present bounds: the way counts from here on.
      if (m_modus == 2 || m_modus == 6 || m_modus == 8) m_ofs.setX(p.x());
      if (m_modus == 4 || m_modus == 6 || m_modus == 7) m_ofs.setY(p.y());
    }
    m_f.LastZommOptimal = false;
  }
  const double f = PxProMm();
  l.Dokument = QRectF(neu.left() / f, neu.top() / f, std::abs(neu.width()) / f, std::abs(neu.height()) / f);
  if (m_modus >= 1 && m_modus <= 8) {
    if (m_modus <= 2) m_f.LastYZentriert = m_f.LastOBuendig = m_f.LastUBuendig = false;
    if (m_modus == 3 || m_modus == 4) m_f.LastXZentriert = m_f.LastLBuendig = m_f.LastRBuendig = false;
    if (m_modus >= 5)
      m_f.LastXZentriert = m_f.LastYZentriert = m_f.LastLBuendig = m_f.LastRBuendig = m_f.LastOBuendig = m_f.LastUBuendig = false;
    m_f.BerechneZoomNachBild(m_modus == 3 || m_modus == 4 || m_modus == 7 || m_modus == 8);
  }
  m_f.DruckPosBerechen(nullptr);
  m_f.ScrollBarPos();
  update();
}

void TSeitenAnsicht::mouseReleaseEvent(QMouseEvent*) {
  // Nothing is left to finish if the press was refused for size or a move has already ended the
  // drag.
  if (!m_ziehen) return;
  const bool gummi = m_gummi && m_gummiRect.width() > 0;
  const QRect auswahl = m_gummiRect;
  // ZiehenEnde clears the selection, hence the copies above. It runs before the question, so the
  // drag is already over while ZoomAuswahlFragen is being answered.
  ZiehenEnde();
  if (gummi && m_f.ZoomAuswahlFragen && m_f.ZoomAuswahlFragen()) {
    TDruckLayout& l = m_f.Layout;
    const QRect dok = PixelRechteck(l.Dokument);
    const QRect neu = ZoomAuswahl(auswahl, dok.size(), QSize(m_f.PaintBox1PictureWidth, m_f.PaintBox1PictureHeight), size());
    const double f = PxProMm();
    l.Dokument = QRectF(neu.left() / f, neu.top() / f, neu.width() / f, neu.height() / f);
    m_f.LastZommOptimal = m_f.LastXZentriert = m_f.LastYZentriert = m_f.LastLBuendig = m_f.LastRBuendig =
        m_f.LastOBuendig = m_f.LastUBuendig = false;
    m_f.BerechneZoomNachBild(true);
    m_f.DruckPosBerechen(nullptr);
    m_f.ScrollBarPos();
    m_f.SetzePaintBox1Memo2();
  } else if (!m_aufDokument) {
    // The moves only shift margins and header; the automatic alignments are applied once, when the
    // drag ends.
    m_f.SetzeAutoAusrichtungen(this);
    m_f.SetzeQRLabel1();
  } else {
    m_f.SetzePaintBox1Memo2();
  }
  update();
}

void TSeitenAnsicht::ZiehenEnde() {
  m_ziehen = false;
  m_gummi = false;
  m_gummiRect = QRect();
  unsetCursor();
}

// Accepting the event keeps it from going on to the parent widget, as the right button draws the
// selection here.
void TSeitenAnsicht::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }
