// The print set-up window: page layout, zoom, scrolling, keys, margins,
// alignment, ratio and the header line. The arithmetic lives in DruckLayout
// and Kopfzeile; these handlers keep the controls in step with it.
#include "drawing/BildEinrichten.h"

#include "drawing/DxfCanvas.h"
#include "drawing/Kopfzeile.h"
#include "drawing/SeitenAnsicht.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QTransform>
#include <QWheelEvent>
#include <cmath>

namespace {

// The value is written only on success, so callers can preset a default and ignore the result.
// Text such as "inf" or "nan" converts without an error, which is why the finite check is needed
// as well.
bool Zahl(const QString& text, double& wert) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (ok && std::isfinite(v)) wert = v;
  return ok && std::isfinite(v);
}

// The font's name in its read-only field, whole: the field is as wide as the name.
void ZeigeSchriftName(QLineEdit* e, const QString& name) {
  e->setText(name);
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(name) + 12);
}

// Red wins over grey. With neither set, the application's own text colour is put back, so a
// warning disappears as soon as the value fits again.
void Warnfarbe(QLineEdit* e, bool rot, bool grau = false) {
  QPalette p = e->palette();
  p.setColor(QPalette::Text, rot ? QColor(Qt::red) : grau ? QColor(Qt::gray) : QApplication::palette().color(QPalette::Text));
  e->setPalette(p);
}

} // namespace

// Dots per inch divided by 25.4 gives pixels per millimetre: 96 dpi is about 3.78. The same 96 is
// the fallback when no screen is found.
double TBildEinrichten::BildschirmPxProMm() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return (s ? s->logicalDotsPerInchX() : 96.0) / 25.4;
}

// Setting text from code clears the line edit's modified flag. Edit1Change and Edit6Change return
// on an unmodified field, so numbers written here do not come back as user input.
void TBildEinrichten::SetzeZahl(QLineEdit* e, double wert) { e->setText(ZoomText(wert)); }

// --- field refresh -----------------------------------------------------------------------------

void TBildEinrichten::DruckPosBerechen(QObject* Sender) {
  const QRectF& d = Layout.Dokument;
  const std::pair<QLineEdit*, double> werte[] = {
      {Edit1, d.left()},          {Edit2, d.top()},          {Edit3, d.width()},          {Edit4, d.height()},
      {Edit5, Layout.Breite},     {Edit6, Layout.Laenge},    {Edit7, Layout.RandLinks},   {Edit8, Layout.RandRechts},
      {Edit9, Layout.RandOben},   {Edit10, Layout.RandUnten}, {Edit14, QRLabel1.Size.left()}, {Edit15, QRLabel1.Size.top()}};
  // The field being typed in is left out, otherwise its text would be reformatted under the
  // cursor. Passing null refreshes every field in the table.
  for (const auto& [e, v] : werte)
    if (e != Sender) SetzeZahl(e, v);
  LabelSeite->setText(QStringLiteral("Breite: ") + ZoomText(Layout.BandBreite()) + QStringLiteral("  Höhe: ") +
                      ZoomText(Layout.BandHoehe()));
  const TFeldWarnungen w = FeldWarnungen(Layout);
  Warnfarbe(Edit1, w.Links);
  Warnfarbe(Edit2, w.Oben);
  Warnfarbe(Edit3, w.Breite);
  Warnfarbe(Edit4, w.Hoehe);
  // The page size fields turn grey while they are read-only, but a size warning still shows in
  // red.
  Warnfarbe(Edit5, w.SeiteBreite, Edit5->isReadOnly());
  Warnfarbe(Edit6, w.SeiteLaenge, Edit6->isReadOnly());
  Warnfarbe(Edit7, w.RandLinks);
  Warnfarbe(Edit8, w.RandRechts);
  Warnfarbe(Edit9, w.RandOben);
  Warnfarbe(Edit10, w.RandUnten);
}

// --- zoom ----------------------------------------------------------------------------------------

void TBildEinrichten::BerechneZoomNachBild(bool BreiteHoehe) {
  if (EinstellungenLesenActiv) return;
  // With a free ratio the present rectangle sets the ratio first, so the zoom is worked out from
  // the shape the user has given the document.
  if (!CheckBoxSV->isChecked()) BerechneRatioNeu(true);
  QString typ;
  // The leading colons call the free function of the same name; without them the method would call
  // itself. The result only goes into the zoom box, and SetzeZoom has to follow if the layout is
  // to take it over.
  const QString z = ::BerechneZoomNachBild(Layout, BreiteHoehe, &typ);
  LabelZoomTyp->setText(typ);
  ZoomBox->blockSignals(true);
  ZoomBox->setEditText(z);
  ZoomBox->blockSignals(false);
}

// Applies the number in the zoom box to the layout. The document's position is read from Edit1 and
// Edit2, not from the layout, so code that has moved the document must update these two fields
// before calling.
void TBildEinrichten::SetzeZoom(QObject* Sender) {
  // The layout's own position is the default, so an empty or half-typed field leaves that
  // coordinate where it was.
  double links = Layout.Dokument.left(), oben = Layout.Dokument.top();
  Zahl(Edit1->text(), links);
  Zahl(Edit2->text(), oben);
  Layout.Dokument.moveTo(links, oben);
  // While the optimal zoom is in force, whatever stands in the box is replaced by 100. Handlers
  // that want another zoom must clear LastZommOptimal before they call this.
  if (LastZommOptimal) {
    ZoomBox->blockSignals(true);
    ZoomBox->setEditText(QStringLiteral("100.00"));
    ZoomBox->blockSignals(false);
  }
  double z = 100;
  // An unreadable zoom ends the call here; the position above has been taken over, but the size
  // stays as it was.
  if (!Zahl(ZoomBox->currentText(), z)) return;
  Layout.TextModus = TextModusAktiv;
  if (TextModusAktiv) BerechneRatioNeu(!CheckBoxSV->isChecked());
  QString typ;
  ::SetzeZoom(Layout, static_cast<float>(z), &typ);
  LabelZoomTyp->setText(typ);
  // A null Sender means that the caller brings fields, scroll bars and preview up to date itself,
  // usually through SetzeAutoAusrichtungen.
  if (Sender) {
    DruckPosBerechen(nullptr);
    ScrollBarPos();
    SetzePaintBox1Memo2();
  }
}

void TBildEinrichten::ZoomBoxChange() {
  // Cleared before anything else, because SetzeZoom would otherwise overwrite the chosen value
  // with 100.
  LastZommOptimal = false;
  const QString text = ZoomBox->currentText();
  if (text.isEmpty()) return;
  double z;
  if (!Zahl(text, z)) return;
  // Values below 1 are raised in the box itself, so 0.5 becomes 1.00 and SetzeZoom later reads the
  // corrected text.
  if (z < 1) {
    ZoomBox->blockSignals(true);
    ZoomBox->setEditText(QStringLiteral("1.00"));
    ZoomBox->blockSignals(false);
  }
  // Only a value picked from the list applies at once; a typed one on Enter or exit.
  if (ZoomBox->currentIndex() >= 0 && ZoomBox->itemText(ZoomBox->currentIndex()) == ZoomBox->currentText()) {
    SetzeZoom(nullptr);
    // DummyImageEdit as the sender asks for the full refresh without moving the focus, so the user
    // can stay in the zoom box.
    SetzeAutoAusrichtungen(DummyImageEdit);
  }
}

// Runs when the zoom box loses the focus. It applies a typed value, while one picked from the list
// was already applied by ZoomBoxChange and is skipped by the comparison below.
void TBildEinrichten::ZoomBoxExit() {
  LastZommOptimal = false;
  double z;
  // Text that is no number falls back to 100.00 before the zoom is applied, so SetzeZoom finds a
  // readable value.
  if (!Zahl(ZoomBox->currentText(), z)) {
    ZoomBox->blockSignals(true);
    ZoomBox->setEditText(QStringLiteral("100.00"));
    ZoomBox->blockSignals(false);
  }
  if (ZoomBox->currentIndex() < 0 || ZoomBox->itemText(ZoomBox->currentIndex()) != ZoomBox->currentText()) {
    SetzeZoom(nullptr);
    SetzeAutoAusrichtungen(DummyImageEdit);
  }
}

void TBildEinrichten::BitBtn7Click() {
  LastZommOptimal = false;
  // The old zoom must be read before the index is reset, since setting the index to -1 also
  // empties the edit text. An unreadable zoom counts as 100.
  double z = 100;
  Zahl(ZoomBox->currentText(), z);
  ZoomBox->blockSignals(true);
  // Without a current list entry the stepped value counts as typed text, and ZoomBoxExit cannot
  // mistake it for a picked one.
  ZoomBox->setCurrentIndex(-1);
  ZoomBox->setEditText(ZoomText(ZoomSchritt(z, true)));
  ZoomBox->blockSignals(false);
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(BitBtn7);
  DummyImageEditSetFocus();
}

// The counterpart of BitBtn7Click with the step going down; the same order of reading, resetting
// and writing applies.
void TBildEinrichten::BitBtn8Click() {
  LastZommOptimal = false;
  double z = 100;
  Zahl(ZoomBox->currentText(), z);
  ZoomBox->blockSignals(true);
  ZoomBox->setCurrentIndex(-1);
  ZoomBox->setEditText(ZoomText(ZoomSchritt(z, false)));
  ZoomBox->blockSignals(false);
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(BitBtn8);
  DummyImageEditSetFocus();
}

// --- scrolling -----------------------------------------------------------------------------------

void TBildEinrichten::ScrollBarPos() {
  if (EinstellungenLesenActiv) return;
  // The bars' present state goes in and the wanted state comes back in the same structures,
  // because the new values may depend on the old ones.
  TScrollLeiste h{ScrollBar1->maximum(), ScrollBar1->value(), ScrollBar1->pageStep()};
  TScrollLeiste v{ScrollBar2->maximum(), ScrollBar2->value(), ScrollBar2->pageStep()};
  ::ScrollBarPos(Layout, h, v);
  for (auto [s, l] : {std::pair{ScrollBar1, h}, std::pair{ScrollBar2, v}}) {
    // With signals on, changing range and value would report a scroll and move the document in the
    // middle of the update.
    s->blockSignals(true);
    // The range comes before the value, because a scroll bar clamps a value to the range it has at
    // that moment.
    s->setRange(0, l.Max);
    s->setSingleStep(1);
    s->setPageStep(l.GrosseAenderung);
    s->setValue(l.Position);
    s->blockSignals(false);
  }
}

void TBildEinrichten::ScrollBar1Scroll(int pos) {
  // Scrolling by hand ends any horizontal alignment; otherwise the next SetzeAutoAusrichtungen
  // would pull the document straight back. The vertical flags stay.
  LastXZentriert = LastLBuendig = LastRBuendig = false;
  ScrollHorizontal(Layout, pos);
  DruckPosBerechen(nullptr);
  SetzePaintBox1Memo2();
}

void TBildEinrichten::ScrollBar2Scroll(int pos) {
  // Only the vertical flags fall here, so a horizontally centred document stays centred while it
  // is scrolled up or down.
  LastYZentriert = LastOBuendig = LastUBuendig = false;
  ScrollVertikal(Layout, pos);
  DruckPosBerechen(nullptr);
  SetzePaintBox1Memo2();
}

// --- fitting the page into the window ------------------------------------------------------------

void TBildEinrichten::FormResize(QObject* Sender) {
  if (EinstellungenLesenActiv) return;
  QWidget* flaeche = QuickRep1Ansicht->parentWidget();
  const double px = BildschirmPxProMm();
  // The zoom is a percentage of the page's true size on screen. A width of 210 mm at 96 dpi is
  // about 794 pixels, and a zoom of 50 makes it 397 below.
  m_ansichtZoom = PassendeAnsichtZoom(flaeche->width() + 10, flaeche->height() + 25, Layout.Breite, Layout.Laenge,
                                      Layout.Breite * px, Layout.Laenge * px);
  const int b = static_cast<int>(std::lround(Layout.Breite * px * m_ansichtZoom / 100));
  const int h = static_cast<int>(std::lround(Layout.Laenge * px * m_ansichtZoom / 100));
  QuickRep1Ansicht->setGeometry((flaeche->width() - b) / 2, (flaeche->height() - h) / 2, b, h);
  // With a null Sender the picture is not placed yet. Edit6Change relies on this and leaves that
  // step to Timer2.
  if (Sender) SetzePaintBox1Memo2();
  QuickRep1Ansicht->update();
}

void TBildEinrichten::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Deferred to the next pass of the event loop, so the child widgets have their new sizes when
  // FormResize reads them. Naming this as context drops the call if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { FormResize(this); });
}

void TBildEinrichten::SetzePaintBox1Memo2() {
  if (EinstellungenLesenActiv) return;
  const QRect r = QuickRep1Ansicht->PixelRechteck(Layout.Dokument);
  // The old value is remembered instead of simply setting true afterwards: BitBtn21Click gets here
  // with painting switched off and needs it to stay off until its turn is complete.
  const bool erlaubt = PaintBox1PaintErlaubt;
  PaintBox1PaintErlaubt = false;
  PaintBox1->setGeometry(r);
  PaintBox1PaintErlaubt = erlaubt;
  QuickRep1Ansicht->update();
}

// --- keys, shortcuts and the wheel -------------------------------------------------------------

void TBildEinrichten::keyPressEvent(QKeyEvent* e) {
  // Esc is dealt with before QDialog sees it, since the base class would reject the dialog on this
  // key even during an output.
  if (e->key() == Qt::Key_Escape) {
    // While an output paints, Esc stops it and leaves the window open.
    if (!m_ausgabeImFaden) close();
    return;
  }
  if (FormShortCut(e->key(), e->modifiers())) return;
  QDialog::keyPressEvent(e);
}

bool TBildEinrichten::FormShortCut(int key, Qt::KeyboardModifiers mod) {
  // The shortcuts include plain letters, arrows and signs, which text fields need for themselves.
  // They therefore count only while DummyImageEdit holds the focus.
  if (focusWidget() != DummyImageEdit) return false;
  const bool shift = mod & Qt::ShiftModifier;
  const auto schiebe = [&](QScrollBar* s, int richtung, bool horizontal) {
    // A hidden bar means there is nothing to scroll, so the key is reported as unused. Before the
    // window is shown every child counts as invisible, and then the bar may still be moved.
    if (!s->isVisible() && isVisible()) return false;
    const int schritt = shift ? s->pageStep() : s->singleStep();
    // With value 8 and a page step of 10, Shift and Left would give -2; the clamp makes it 0.
    s->setValue(std::clamp(s->value() + richtung * schritt, 0, s->maximum()));
    if (horizontal)
      ScrollBar1Scroll(s->value());
    else
      ScrollBar2Scroll(s->value());
    return true;
  };
  switch (key) {
    case Qt::Key_PageUp: BitBtn9Click(BitBtn9); break;
    case Qt::Key_PageDown: BitBtn10Click(BitBtn10); break;
    case Qt::Key_End: BitBtn5Click(BitBtn5); break;
    case Qt::Key_Home: BitBtn4Click(BitBtn4); break;
    case Qt::Key_Left: if (!schiebe(ScrollBar1, -1, true)) return false; break;
    case Qt::Key_Right: if (!schiebe(ScrollBar1, 1, true)) return false; break;
    case Qt::Key_Up: if (!schiebe(ScrollBar2, -1, false)) return false; break;
    case Qt::Key_Down: if (!schiebe(ScrollBar2, 1, false)) return false; break;
    case Qt::Key_B: close(); return true;
    // Returns at once, because the code after the switch would take the focus away from the zoom
    // box again. B returns early too, as the window is closing.
    case Qt::Key_M: ZoomBox->setFocus(); return true;
    case Qt::Key_Plus: BitBtn7Click(); break;
    case Qt::Key_Minus: BitBtn8Click(); break;
    default: return false;
  }
  // Keys that changed the layout end here, so the focus is back on DummyImageEdit and the next key
  // works as well.
  DummyImageEditSetFocus();
  return true;
}

bool TBildEinrichten::WheelEvent(QObject* o, QWheelEvent* e) {
  const bool runter = e->angleDelta().y() < 0;
  const Qt::KeyboardModifiers mod = e->modifiers();
  // Wheel events of a list arrive at its viewport, so the list itself is the parent of the object.
  // Shift scrolls sideways, Ctrl by pages, Alt jumps to an end, and no modifier moves by 3.
  if (auto* liste = qobject_cast<QListWidget*>(o ? o->parent() : nullptr)) {
    if (mod & Qt::ShiftModifier) {
      QScrollBar* s = liste->horizontalScrollBar();
      s->setValue(s->value() + (runter ? s->singleStep() : -s->singleStep()));
    } else if (mod & Qt::ControlModifier) {
      QScrollBar* s = liste->verticalScrollBar();
      s->setValue(s->value() + (runter ? s->pageStep() : -s->pageStep()));
    } else if (mod & Qt::AltModifier) {
      QScrollBar* s = liste->verticalScrollBar();
      s->setValue(runter ? s->maximum() : s->minimum());
    } else {
      QScrollBar* s = liste->verticalScrollBar();
      s->setValue(s->value() + (runter ? 3 : -3));
    }
    return true;
  }
  DummyImageEditSetFocus();
  // FormShortCut does nothing without this focus. If DummyImageEdit is disabled and cannot take
  // it, the wheel event is consumed without effect.
  if (focusWidget() != DummyImageEdit) return true;
  // The wheel always moves by the small step.
  if (mod & Qt::ControlModifier)
    FormShortCut(runter ? Qt::Key_Minus : Qt::Key_Plus, {});
  else if (mod & Qt::ShiftModifier)
    FormShortCut(runter ? Qt::Key_Right : Qt::Key_Left, {});
  else
    FormShortCut(runter ? Qt::Key_Down : Qt::Key_Up, {});
  return true;
}

bool TBildEinrichten::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Wheel) {
    if (o == QuickRep1Ansicht || o == QuickRep1Ansicht->parentWidget() || qobject_cast<QListWidget*>(o->parent()))
      return WheelEvent(o, static_cast<QWheelEvent*>(e));
    return false;
  }
  if (e->type() == QEvent::FocusOut && (o == ZoomBox->lineEdit() || o == ZoomBox)) {
    // The focus event is passed on afterwards, so the box still completes its own handling of the
    // loss.
    ZoomBoxExit();
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (o == DummyImageEdit) return FormShortCut(k->key(), k->modifiers());
  // Enter applies the typed zoom. The event is consumed, otherwise it would reach the dialog and
  // could press its default button.
  if (o == ZoomBox->lineEdit() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
    LastZommOptimal = false;
    SetzeZoom(nullptr);
    SetzeAutoAusrichtungen(DummyImageEdit);
    return true;
  }
  const QString text = k->text();
  // Keys without text, such as the arrows, go to the field untouched. Backspace can carry a
  // character of its own and therefore has to be named.
  if (text.size() != 1 || k->key() == Qt::Key_Backspace) return false;
  // Number fields: only what makes a number, the comma as a point.
  TZahlFilter filter;
  if (o == ZoomBox->lineEdit() || o == Edit3 || o == Edit4 || o == Edit5 || o == Edit6 || o == Edit7 || o == Edit8 ||
      o == Edit9 || o == Edit10)
    filter = TZahlFilter::Positiv;
  else if (o == Edit1 || o == Edit2 || o == Edit14 || o == Edit15)
    filter = TZahlFilter::MitVorzeichen;
  else if (o == SpinEdit4->findChild<QLineEdit*>() || o == SpinEdit5->findChild<QLineEdit*>())
    filter = TZahlFilter::Ganzzahl;
  else
    return false;
  const QChar c = text[0];
  // Enter and Esc finish the edit in a number field and stop here, so they neither press a default
  // button nor close the window.
  if (c == u'\r' || c == u'\n' || c == QChar(27)) {
    if (auto* le = qobject_cast<QLineEdit*>(o)) Q_EMIT le->editingFinished();
    return true;
  }
  const std::optional<QChar> frei = FilterZahlTaste(c, filter);
  if (!frei) {
    Beep();
    return true;
  }
  // The filter may return another character than the one pressed. It is then inserted by hand and
  // the original key is swallowed, or both would appear.
  if (*frei != c) {
    auto* le = qobject_cast<QLineEdit*>(o);
    if (le) {
      le->insert(QString(*frei));
      // The change handlers skip fields that are not marked as modified, so the flag must be set
      // before textEdited is sent.
      le->setModified(true);
      Q_EMIT le->textEdited(le->text());
    }
    return true;
  }
  return false;
}

// --- margins, turning, frame -------------------------------------------------------------------

void TBildEinrichten::BitBtn20Click() {
  // The old margins are kept because MinimaleRaender overwrites them; their differences tell the
  // header line how far each edge has moved.
  const double l = Layout.RandLinks, r = Layout.RandRechts, o = Layout.RandOben, u = Layout.RandUnten;
  Layout.TextModus = TextModusAktiv;
  MinimaleRaender(Layout);
  // The zoom takes the document's place from its fields: they show the new one first.
  if (TextModusAktiv) {
    SetzeZahl(Edit1, Layout.Dokument.left());
    SetzeZahl(Edit2, Layout.Dokument.top());
  }
  // Right and bottom are taken as old minus new, so a positive number means right or down on all
  // four sides. A right margin going from 10 to 5 moves its edge by +5.
  SetzeQRLabel1NeuePosition(Layout.RandLinks - l, r - Layout.RandRechts, Layout.RandOben - o, u - Layout.RandUnten);
  if (TextModusAktiv) BerechneRatioNeu(!CheckBoxSV->isChecked());
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(BitBtn20);
  SetzeQRLabel1();
  DummyImageEditSetFocus();
}

void TBildEinrichten::PdfBildDrehen(int grad) {
  // The page shown comes turned from the renderer; it follows the new angle.
  grad = ((grad % 360) + 360) % 360;
  // The angle is brought into 0 to 359 first, so a turn back by 90 arrives here as 270. A full
  // turn, or a document that is no PDF, leaves the picture alone.
  if (!PdfAktiv() || grad == 0) return;
  if (auto* raster = dynamic_cast<TRasterBild*>(PaintBox1Picture.get()))
    PaintBox1Picture = std::make_unique<TRasterBild>(raster->Bild().transformed(QTransform().rotate(grad)));
}

void TBildEinrichten::BitBtn21Click(bool zurueck) {
  // A PDF keeps its angle apart from that of other documents; the reference lets the rest of the
  // method work on whichever applies.
  int& winkel = PdfAktiv() ? PDFRotationAngle : VorschauDrehenWinkel;
  const int vorher = winkel;
  winkel = NaechsterDrehwinkel(winkel, zurueck);
  // Angle, picture, pixel size and layout disagree until the end of this method, so painting is
  // held back until all have been changed.
  PaintBox1PaintErlaubt = false;
  // The picture already carries the earlier turns, so only the difference is applied and not the
  // whole angle.
  PdfBildDrehen(winkel - vorher);
  std::swap(PaintBox1PictureWidth, PaintBox1PictureHeight);
  DreheDokument(Layout);
  // The rectangle has just been turned, and its new width to height ratio must be stored before
  // SetzeZoom works with it.
  BerechneRatioNeu(true);
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(BitBtn21);
  PaintBox1PaintErlaubt = true;
  PaintBox1->update();
  QuickRep1Ansicht->update();
  DummyImageEditSetFocus();
}

void TBildEinrichten::CheckBox5Click() {
  // The frame belongs to the text memo, so ticking the box changes nothing for a picture.
  if (TextModusAktiv) QRMemo1.Rahmen = CheckBox5->isChecked();
  QuickRep1Ansicht->update();
}

void TBildEinrichten::DummyImageEditSetFocus() {
  if (DummyImageEdit->isEnabled()) DummyImageEdit->setFocus();
}

// --- document and margin edits -------------------------------------------------------------------

void TBildEinrichten::Edit1Change(QLineEdit* e) {
  // Reacts only to what the user typed. Text set by the program is unmodified and would otherwise
  // send the layout round in a loop of updates.
  if (e->text().isEmpty() || !e->isModified()) return;
  // A number being typed ("-", ".") is not yet a wrong one.
  if (e->text() == u"-" || e->text() == u"." || e->text() == u"-.") return;
  e->setModified(false);
  double v;
  if (!Zahl(e->text(), v)) {
    e->setText(QStringLiteral("0.00"));
    return;
  }
  QRectF& d = Layout.Dokument;
  const bool text = TextModusAktiv;
  const bool neuRatio = !CheckBoxSV->isChecked();
  if (e == Edit1) {
    d.moveLeft(v);
    LastXZentriert = LastLBuendig = false;
  } else if (e == Edit2) {
    d.moveTop(v);
    LastYZentriert = LastOBuendig = false;
  } else if (e == Edit3) {
    d.setWidth(v);
    // Must be cleared before SetzeZoom below, which would otherwise put 100 back and undo the
    // typed width.
    LastZommOptimal = false;
    if (!text) {
      // For a picture the width is first turned into a zoom, and SetzeZoom then applies that zoom
      // to the whole rectangle. The order matters, since SetzeZoom reads the zoom box.
      BerechneZoomNachBild(true);
      SetzeZoom(nullptr);
    }
  } else if (e == Edit4) {
    d.setHeight(v);
    LastZommOptimal = false;
    if (!text) {
      BerechneZoomNachBild(false);
      SetzeZoom(nullptr);
    }
  } else if (e == Edit7) {
    // The difference needs the old margin, so the layout takes the new value only at the end of
    // the branch. Raising 10 to 15 moves a text's left edge by 5 and makes it 5 narrower.
    const double diff = v - Layout.RandLinks;
    SetzeQRLabel1NeuePosition(diff, 0, 0, 0);
    if (text) d.setLeft(d.left() + diff); // the right edge stays
    Layout.RandLinks = v;
  } else if (e == Edit8) {
    // A larger right margin moves its edge to the left, hence the minus sign for the header line.
    // A text loses the same amount of width while its left edge stays.
    const double diff = v - Layout.RandRechts;
    SetzeQRLabel1NeuePosition(0, -diff, 0, 0);
    if (text) d.setWidth(d.width() - diff);
    Layout.RandRechts = v;
  } else if (e == Edit9) {
    const double diff = v - Layout.RandOben;
    SetzeQRLabel1NeuePosition(0, 0, diff, 0);
    if (text) d.setTop(d.top() + diff);
    Layout.RandOben = v;
    if (text) BerechneRatioNeu(neuRatio);
  } else if (e == Edit10) {
    const double diff = v - Layout.RandUnten;
    SetzeQRLabel1NeuePosition(0, 0, 0, -diff);
    if (text) d.setHeight(d.height() - diff);
    Layout.RandUnten = v;
    if (text) BerechneRatioNeu(neuRatio);
  }
  if (EinstellungenLesenActiv) return;
  // Null only restores the alignments. The refresh follows separately so that DruckPosBerechen can
  // spare the field being typed in.
  SetzeAutoAusrichtungen(nullptr);
  DruckPosBerechen(e);
  ScrollBarPos();
  SetzePaintBox1Memo2();
  BerechneZoomNachBild(false);
  SetzeQRLabel1();
}

void TBildEinrichten::Edit6Change(QLineEdit* e) {
  if (e->isReadOnly() || e->text().isEmpty() || !e->isModified()) return;
  // The page size and the document's place do not match until the end, so nothing is painted in
  // between.
  PaintBox1PaintErlaubt = false;
  e->setModified(false);
  double v;
  if (!Zahl(e->text(), v)) {
    e->setText(QStringLiteral("10.00"));
  } else if (IstBenutzerformat()) {
    (e == Edit6 ? Layout.Laenge : Layout.Breite) = v;
  }
  FormResize(nullptr);
  if (TextModusAktiv) BerechneRatioNeu(!CheckBoxSV->isChecked());
  SetzeAutoAusrichtungen(nullptr);
  // Each keystroke restarts the timer, so the costly refresh in Timer2Timer runs once typing
  // pauses.
  if (!EinstellungenLesenActiv) Timer2->start();
  PaintBox1PaintErlaubt = true;
}

// Down lowers each margin by 1 mm down to 0; up raises it by 1 mm while the
// printable width or height stays above 1 mm.
void TBildEinrichten::SpinButton1DownClick() {
  SetzeQRLabel1NeuePosition(-1, 1, -1, 1);
  // The check keeps margins from going negative: 5 becomes 4, while 0.6 becomes 0.
  for (double* r : {&Layout.RandLinks, &Layout.RandOben, &Layout.RandUnten, &Layout.RandRechts})
    *r = *r > 1 ? *r - 1 : 0;
  if (TextModusAktiv) BerechneRatioNeu(!CheckBoxSV->isChecked());
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(SpinButton1Down);
  DruckPosBerechen(nullptr);
}

void TBildEinrichten::SpinButton1UpClick() {
  SetzeQRLabel1NeuePosition(1, -1, 1, -1);
  // A margin whose printable width or height is 1 mm or less keeps its value.
  if (Layout.BandBreite() - 2 > 1) Layout.RandLinks += 1, Layout.RandRechts += 1;
  // Both margins grow together, so 2 mm are taken off before the comparison. A printable height of
  // 3.5 mm passes and leaves 1.5; one of 3 mm keeps its margins.
  if (Layout.BandHoehe() - 2 > 1) Layout.RandOben += 1, Layout.RandUnten += 1;
  if (TextModusAktiv) BerechneRatioNeu(!CheckBoxSV->isChecked());
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(SpinButton1Up);
  DruckPosBerechen(nullptr);
}

// --- alignment -----------------------------------------------------------------------------------

namespace {
// What a user action does after an alignment.
void NachAusrichtung(TBildEinrichten& f, QObject* Sender) {
  // A null Sender marks a call made from SetzeAutoAusrichtungen or BitBtn6Click, which refresh
  // once at the end instead of after each alignment.
  if (!Sender) return;
  f.DruckPosBerechen(nullptr);
  f.ScrollBarPos();
  f.SetzePaintBox1Memo2();
  f.DummyImageEditSetFocus();
}
} // namespace

// Besides moving the document, this records the alignment, so SetzeAutoAusrichtungen can repeat it
// after a change of size or margin. The three flags of one axis exclude each other.
void TBildEinrichten::BitBtn4Click(QObject* Sender) {
  Layout.Dokument.moveLeft(Layout.RandLinks);
  LastLBuendig = true;
  LastXZentriert = LastRBuendig = false;
  NachAusrichtung(*this, Sender);
}

void TBildEinrichten::BitBtn5Click(QObject* Sender) {
  // On a page 210 wide, a document of 100 with a right margin of 10 gets its left edge at 100.
  Layout.Dokument.moveLeft(Layout.Breite - Layout.Dokument.width() - Layout.RandRechts);
  LastRBuendig = true;
  LastXZentriert = LastLBuendig = false;
  NachAusrichtung(*this, Sender);
}

void TBildEinrichten::BitBtn9Click(QObject* Sender) {
  Layout.Dokument.moveTop(Layout.RandOben);
  LastOBuendig = true;
  LastYZentriert = LastUBuendig = false;
  NachAusrichtung(*this, Sender);
}

void TBildEinrichten::BitBtn10Click(QObject* Sender) {
  // On a page 297 long, a document of 200 with a lower margin of 10 starts at 87.
  Layout.Dokument.moveTop(Layout.Laenge - Layout.Dokument.height() - Layout.RandUnten);
  LastUBuendig = true;
  LastYZentriert = LastOBuendig = false;
  NachAusrichtung(*this, Sender);
}

void TBildEinrichten::ZentrierenX(QObject* Sender) {
  // Centred between the margins, not on the sheet: a printable width of 180, a document of 100 and
  // a left margin of 20 give 40 + 20 = 60. A document wider than the band sticks out equally on
  // both sides.
  Layout.Dokument.moveLeft((Layout.BandBreite() - Layout.Dokument.width()) / 2 + Layout.RandLinks);
  LastXZentriert = true;
  LastLBuendig = LastRBuendig = false;
  NachAusrichtung(*this, Sender);
}

void TBildEinrichten::ZentrierenY(QObject* Sender) {
  Layout.Dokument.moveTop((Layout.BandHoehe() - Layout.Dokument.height()) / 2 + Layout.RandOben);
  LastYZentriert = true;
  LastOBuendig = LastUBuendig = false;
  NachAusrichtung(*this, Sender);
}

void TBildEinrichten::BitBtn2Click(QObject* Sender) {
  if (Sender == BitBtn23)
    ZentrierenY(Sender);
  else
    ZentrierenX(Sender);
}

void TBildEinrichten::BitBtn24Click(QObject* Sender) {
  ZentrierenX(Sender);
  ZentrierenY(Sender);
}

// With a Sender this is the user's click, which also centres the document and refreshes the
// window. With null it only applies 100 again, as SetzeAutoAusrichtungen needs it.
void TBildEinrichten::BitBtn6Click(QObject* Sender) {
  LastZommOptimal = true;
  ZoomBox->blockSignals(true);
  ZoomBox->setEditText(QStringLiteral("100.00"));
  ZoomBox->blockSignals(false);
  if (Sender) {
    // SetzeZoom takes the position from these two fields, so the margins are copied there first.
    Edit1->setText(Edit7->text());
    Edit2->setText(Edit9->text());
  }
  SetzeZoom(nullptr);
  if (Sender) {
    ZentrierenX(nullptr);
    ZentrierenY(nullptr);
    DruckPosBerechen(nullptr);
    ScrollBarPos();
    SetzePaintBox1Memo2();
    BerechneZoomNachBild(false);
  }
}

void TBildEinrichten::BitBtn11Click(QObject* Sender) {
  // Every automatic rule is dropped, or the next SetzeAutoAusrichtungen would change the size or
  // place again.
  LastZommOptimal = LastXZentriert = LastYZentriert = LastLBuendig = LastRBuendig = LastOBuendig = LastUBuendig = false;
  // A text has no natural size of its own, so it gets the optimal zoom instead.
  if (TextModusAktiv) {
    BitBtn6Click(Sender);
    return;
  }
  double b, h;
  if (TDxfCanvas* dxf = PaintBox1Picture ? PaintBox1Picture->Dxf() : nullptr) {
    b = dxf->FMaxMappingExtent.x - dxf->FMinMappingExtent.x;
    h = dxf->FMaxMappingExtent.y - dxf->FMinMappingExtent.y;
    // The drawing's extents are those of the unturned drawing, so a quarter turn swaps them. The
    // pixel sizes in the other branch were already swapped by BitBtn21Click.
    if (VorschauDrehenWinkel != 0 && VorschauDrehenWinkel != 180) std::swap(b, h);
  } else {
    // Pixels divided by pixels per millimetre: 800 pixels at 4 per mm make 200 mm.
    b = PaintBox1PictureWidth / Metrik.PixelWidthMM;
    h = PaintBox1PictureHeight / Metrik.PixelHeightMM;
  }
  Layout.Dokument.setSize({b, h});
  SetzeZahl(Edit3, b);
  SetzeZahl(Edit4, h);
  // SetzeZahl has just cleared this flag; without it Edit1Change would return at once and zoom and
  // preview would stay old.
  Edit3->setModified(true);
  Edit1Change(Edit3);
  DummyImageEditSetFocus();
}

void TBildEinrichten::SetzeAutoAusrichtungen(QObject* Sender) {
  // The zoom comes first because it changes the document's size, from which centring and the right
  // and lower alignments are calculated.
  if (LastZommOptimal) BitBtn6Click(nullptr);
  if (LastXZentriert) ZentrierenX(nullptr);
  if (LastYZentriert) ZentrierenY(nullptr);
  if (LastLBuendig) BitBtn4Click(nullptr);
  if (LastRBuendig) BitBtn5Click(nullptr);
  if (LastOBuendig) BitBtn9Click(nullptr);
  if (LastUBuendig) BitBtn10Click(nullptr);
  // Callers passing null do their own refresh. With a Sender, fields, bars, preview and zoom box
  // follow here.
  if (!Sender) return;
  DruckPosBerechen(nullptr);
  ScrollBarPos();
  SetzePaintBox1Memo2();
  BerechneZoomNachBild(false);
  if (Sender != DummyImageEdit) DummyImageEditSetFocus();
}

// A text's ratio is that of its present rectangle (Neu) or of the band; a
// picture's that of its pixels.
void TBildEinrichten::BerechneRatioNeu(bool Neu) {
  double r;
  if (TextModusAktiv) {
    r = Neu ? Layout.Dokument.width() / Layout.Dokument.height() : Layout.BandBreite() / Layout.BandHoehe();
  } else {
    // The cast avoids integer division: 800 by 600 gives 1.33 and not 1.
    r = double(PaintBox1PictureWidth) / PaintBox1PictureHeight;
    // With Neu set, a picture also takes the ratio of its present rectangle, provided that it has
    // a height.
    if (Neu && Layout.Dokument.height() > 0) r = Layout.Dokument.width() / Layout.Dokument.height();
  }
  // A zero height gives infinity or no number at all; the previous ratio is then kept, and 1 is
  // used if there was none.
  if (std::isfinite(r) && r > 0) Layout.AspectRatio = static_cast<float>(r);
  if (Layout.AspectRatio == 0) Layout.AspectRatio = 1;
}

void TBildEinrichten::CheckBoxSVClick() {
  BerechneRatioNeu(!CheckBoxSV->isChecked());
  // Releasing the ratio only records the present shape, so nothing on the page moves. Locking it
  // goes on to fit the document to the restored ratio.
  if (!CheckBoxSV->isChecked()) return;
  SetzeZoom(nullptr);
  SetzeAutoAusrichtungen(CheckBoxSV);
}

void TBildEinrichten::Timer2Timer() {
  Timer2->stop();
  if (EinstellungenLesenActiv) return;
  // On the first run the header line takes its position from the fields. This has to happen before
  // DruckPosBerechen, which writes the label's position back into them.
  if (ErsteMalTimmer2) {
    ErsteMalTimmer2 = false;
    double v;
    if (Zahl(Edit15->text(), v)) QRLabel1.Size.moveTop(v);
    if (Zahl(Edit14->text(), v)) QRLabel1.Size.moveLeft(v);
  }
  SetzePaintBox1Memo2();
  BerechneZoomNachBild(false);
  DruckPosBerechen(nullptr);
  SetzeQRLabel1();
}

// A button is disabled while its alignment or zoom is in force, so the flags also show the user
// the current state. BitBtn24 needs both axes centred for that.
void TBildEinrichten::ActionList1Update() {
  BitBtn6->setEnabled(!LastZommOptimal);
  BitBtn24->setEnabled(!(LastXZentriert && LastYZentriert));
  BitBtn2->setEnabled(!LastXZentriert);
  BitBtn23->setEnabled(!LastYZentriert);
  BitBtn4->setEnabled(!LastLBuendig);
  BitBtn5->setEnabled(!LastRBuendig);
  BitBtn9->setEnabled(!LastOBuendig);
  BitBtn10->setEnabled(!LastUBuendig);
  // No second output may start into the report while one runs.
  for (QPushButton* b : {DruckAusg, BitBtn15, BitBtn12, Speichern, SpeichernOeffnen}) b->setEnabled(!AusgabeLaeuft);
}

void TBildEinrichten::SetzeMemoSchrift(const QFont& schrift) {
  QRMemo1.Schrift = schrift;
  // The spin box only shows the size of a font that is already set, so it must not report the
  // change as a new choice.
  SpinEdit2->blockSignals(true);
  SpinEdit2->setValue(schrift.pointSize());
  SpinEdit2->blockSignals(false);
  ZeigeSchriftName(Edit11, schrift.family());
  QuickRep1Ansicht->update();
}

// --- header line ---------------------------------------------------------------------------------

QString TBildEinrichten::FusszeileFormatiert(int seite) {
  // The label's visibility is taken over here as a side effect, so each formatting call also
  // brings it up to date. A hidden line yields an empty text.
  QRLabel1.Visible = CheckBox2->isChecked();
  if (!QRLabel1.Visible) return {};
  // Date and time come from one reading of the clock, so they cannot fall on different sides of
  // midnight. Jetzt, when set, replaces the system clock.
  const QDateTime jetzt = Jetzt ? Jetzt() : QDateTime::currentDateTime();
  TKopfzeileWerte w;
  w.Datum = jetzt.toString(QStringLiteral("dd.MM.yyyy"));
  w.Zeit = jetzt.toString(QStringLiteral("hh:mm:ss"));
  w.Seite = seite;
  w.DateiPfad = m_dateiname;
  w.FirmenName = FirmenName;
  w.Benutzer = AngemeldeterBenutzer();
  w.Rechner = RechnerName();
  return ExpandiereKopfzeile(Edit13->text(), w);
}

void TBildEinrichten::Edit13Change() {
  QRLabel1.Caption = FusszeileFormatiert();
  QuickRep1Ansicht->update();
}

void TBildEinrichten::SetzeQRLabel1() {
  if (EinstellungenLesenActiv) return;
  // The line's thickness is the height of an "A" in its font.
  const double dicke = QFontMetricsF(QRLabel1.Font).tightBoundingRect(QStringLiteral("A")).height() / BildschirmPxProMm();
  const TKopfzeileSeite s{Layout.Breite, Layout.Laenge, Layout.RandLinks, Layout.RandRechts, Layout.RandOben, Layout.RandUnten};
  // The thickness was turned from pixels into millimetres, the unit of the page: 12 pixels at 96
  // dpi are 3.175 mm.
  PasseKopfzeileAn(QRLabel1.Size, KopfzeileSenkrecht(QRLabel1.Degree), dicke, s);
  QuickRep1Ansicht->update();
}

// The four values say how far each edge of the printable area moves, positive being right or down.
// Callers therefore negate the change of the right and lower margins.
void TBildEinrichten::SetzeQRLabel1NeuePosition(double Links, double Rechts, double Oben, double Unten) {
  if (EinstellungenLesenActiv) return;
  const TKopfzeileSeite s{Layout.Breite, Layout.Laenge, Layout.RandLinks, Layout.RandRechts, Layout.RandOben, Layout.RandUnten};
  FolgeRaendern(QRLabel1.Size, KopfzeileSenkrecht(QRLabel1.Degree), Links, Rechts, Oben, Unten, s);
}

void TBildEinrichten::ComboBox1Change() {
  // The angle must be stored first, since SetzeQRLabel1 derives from it whether the line runs
  // upright.
  QRLabel1.Degree = KopfzeileDegree(ComboBox1->currentIndex());
  SetzeQRLabel1();
}

void TBildEinrichten::SetzeKopfSchrift(const QFont& schrift) {
  // Set before SetzeQRLabel1 is called, which measures the line's thickness in this font.
  QRLabel1.Font = schrift;
  SpinEdit3->blockSignals(true);
  SpinEdit3->setValue(schrift.pointSize());
  SpinEdit3->blockSignals(false);
  ZeigeSchriftName(Edit12, schrift.family());
  SetzeQRLabel1();
}
