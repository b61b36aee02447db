/*
 * Shows a picture, a page of a multi-page bitmap or a drawing at a chosen zoom, turn and bit
 * depth, and translates mouse, wheel and keys into zooming, scrolling and paging. The setters
 * replace the source and store its size in Lage; SetzeZoom then computes the paint box,
 * SetzePaintBoxBildStretch renders an unturned work image for it, and Leisten passes the result to
 * the scroll bars. PaintBox1Paint draws the visible part of that image and applies the turn. Lage
 * is the state they share and the scroll bars follow it, so code that changes Lage has to call
 * Leisten afterwards. Apart from SetzeMultiBitmap, the source setters do not zoom: SetzeZoom must
 * follow before the new source shows.
 */
#include "docmanager/BildZoomPanel.h"

#include "common/FreeWinBitmap.h"
#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kUmgebung(0xEE, 0xEE, 0xEE);
// Pause in milliseconds after the last zoom key before the collected steps are carried out.
constexpr int kWartenMs = 150;
// Paint boxes with a longer side than this cannot be dragged; MausDruck and MausBewegung both test
// it.
constexpr int kZiehGrenze = 32767;
// Serves twice: as the width of the edges that resize the picture and as the distance a right drag
// needs to become a rectangle.
constexpr int kRandZone = 10;
constexpr int kScrollSchritt = 8;

// These turns exchange width and height, so sizes must be transposed between source and view.
bool IstHochkant(int winkel) { return winkel == 90 || winkel == 270; }

}  // namespace

// The button belongs to the widget that carries the layout. It takes no focus, so that a click
// leaves the keyboard with the pane.
QPushButton* LeistenKnopf(QBoxLayout* lay, const char* name, const QString& text, const QString& hinweis) {
  auto* b = new QPushButton(text, lay->parentWidget());
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hinweis);
  b->setFocusPolicy(Qt::NoFocus);
  lay->addWidget(b);
  return b;
}

// ---------------------------------------------------------------- TBildScrollBox

TBildScrollBox::TBildScrollBox(TBildZoomPanel* pane) : QAbstractScrollArea(pane), m_pane(pane) {
  setObjectName(QStringLiteral("ScrollBoxBMP"));
  // Moves must arrive without a pressed button as well, for the read-out and the cursor at the
  // edges.
  viewport()->setMouseTracking(true);
  // The right button is left to the mouse handlers: MausLos opens the menu, or ends a rectangle.
  viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
  viewport()->setAutoFillBackground(false);
  // Whether bars show is decided by Leisten from Lage, not by Qt's own policy.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalScrollBar()->setSingleStep(kScrollSchritt);
  verticalScrollBar()->setSingleStep(kScrollSchritt);
}

void TBildScrollBox::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  // The whole viewport is drawn again, whatever part the event names.
  m_pane->PaintBox1Paint(p, viewport()->rect());
}

void TBildScrollBox::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  m_pane->ScrollBoxGroesse();
}

void TBildScrollBox::scrollContentsBy(int, int) { m_pane->ScrollPositionGeaendert(); }

bool TBildScrollBox::viewportEvent(QEvent* e) {
  // Returning true ends the handling here, so the wheel does not also move the scroll bars. Other
  // events go to the base class, which passes paint and resize on to the handlers above.
  switch (e->type()) {
    case QEvent::MouseButtonPress: m_pane->MausDruck(static_cast<QMouseEvent*>(e)); return true;
    case QEvent::MouseMove: m_pane->MausBewegung(static_cast<QMouseEvent*>(e)); return true;
    case QEvent::MouseButtonRelease: m_pane->MausLos(static_cast<QMouseEvent*>(e)); return true;
    case QEvent::Wheel: m_pane->Rad(static_cast<QWheelEvent*>(e)); return true;
    default: return QAbstractScrollArea::viewportEvent(e);
  }
}

// ---------------------------------------------------------------- TBildZoomPanel

TBildZoomPanel::TBildZoomPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PanelBMP"));
  BauLeiste();
  ResizeTimer1 = new QTimer(this);
  ResizeTimer1->setSingleShot(true);
  ResizeTimer1->setInterval(50);
  // Each resize restarts the timer, so a series of them ends in a single zoom. The first wait is
  // 50 ms, later ones 500.
  connect(ResizeTimer1, &QTimer::timeout, this, [this] {
    ResizeTimer1->setInterval(500);
    if (OnBeschriftung) OnBeschriftung();
    SetzeZoom();
  });
  // Runs only while zoom steps are pending: Taste starts it and ActionListAUpdate stops it.
  ZoomTakt = new QTimer(this);
  ZoomTakt->setInterval(50);
  connect(ZoomTakt, &QTimer::timeout, this, [this] { ActionListAUpdate(); });
}

TBildZoomPanel::~TBildZoomPanel() {
  // The zoom box signals and filters while the children are deleted below us.
  if (ZoomBox) {
    ZoomBox->disconnect(this);
    if (ZoomBox->lineEdit()) ZoomBox->lineEdit()->removeEventFilter(this);
  }
  // The locked page goes back before the picture it belongs to.
  m_seite.reset();
}

void TBildZoomPanel::BauLeiste() {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(2);
  auto* leiste = new QWidget(this);
  leiste->setObjectName(QStringLiteral("PanelBildLeiste"));
  auto* ll = new QHBoxLayout(leiste);
  ll->setContentsMargins(2, 2, 2, 2);

  ZoomBox = new QComboBox(leiste);
  ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
  ZoomBox->setEditable(true);
  // Typed zooms do not enter the list; ZoomBoxChange adds the pixel entries itself.
  ZoomBox->setInsertPolicy(QComboBox::NoInsert);
  ZoomBox->setMaxVisibleItems(28);
  ZoomBox->setToolTip(QStringLiteral("Zoom-Faktor in %"));
  ZoomBox->addItems({"Optimal", "2", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120",
                     "130", "140", "150", "200", "250", "300", "350", "400", "500", "px-b", "px-h"});
  ZoomBox->setEditText(QStringLiteral("100"));
  ZoomBox->setMinimumContentsLength(8);
  // In an editable box the keys go to the line edit, so the filter has to sit there.
  ZoomBox->lineEdit()->installEventFilter(this);
  // The signal activated comes from the user's choice and not from setEditText or setCurrentIndex,
  // so the pane can change the text without starting another zoom.
  connect(ZoomBox, &QComboBox::activated, this, [this] { ZoomBoxChange(); });

  auto knopf = [&](QPushButton*& b, const char* name, const QString& text, const QString& hinweis) {
    b = LeistenKnopf(ll, name, text, hinweis);
  };
  ll->addWidget(ZoomBox);
  knopf(BitBtn5, "BitBtn5", QStringLiteral("&Optimal"), QStringLiteral("Komplettes Bild zeigen"));
  knopf(BitBtn6, "BitBtn6", QStringLiteral("100 %"), QStringLiteral("Bild in Originalgröße zeigen"));
  knopf(BitBtn7, "BitBtn7", QStringLiteral("+"), QStringLiteral("Vergrößern (\"+\" Taste)"));
  knopf(BitBtn8, "BitBtn8", QStringLiteral("-"), QStringLiteral("Verkleinern (\"-\" Taste)"));
  knopf(BitBtn2, "BitBtn2", QStringLiteral("Zentrieren"), QStringLiteral("Zentrieren"));
  knopf(BitBtn3, "BitBtn3", QStringLiteral("Drehen"),
        QStringLiteral("Ansicht um 90° nach rechts Drehen, mit Shift nach links"));
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
  connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  // Shift is read at the moment of the click, as the signal does not carry it.
  connect(BitBtn3, &QPushButton::clicked, this,
          [this] { BitBtn3Click(QApplication::keyboardModifiers() & Qt::ShiftModifier); });

  CheckBoxO = new QCheckBox(QStringLiteral("Optimiert"), leiste);
  CheckBoxO->setObjectName(QStringLiteral("CheckBoxO"));
  CheckBoxO->setToolTip(QStringLiteral("Bild Rendern"));
  CheckBoxO->setChecked(true);
  CheckBoxO->setFocusPolicy(Qt::NoFocus);
  connect(CheckBoxO, &QCheckBox::clicked, this, [this] { CheckBoxOClick(); });
  ll->addWidget(CheckBoxO);

  ComboBoxBittiefe = new QComboBox(leiste);
  ComboBoxBittiefe->setObjectName(QStringLiteral("ComboBoxBittiefe"));
  ComboBoxBittiefe->addItems({"32", "24", "16", "15", "8", "4", "1"});
  ComboBoxBittiefe->setToolTip(QStringLiteral("Bittiefe des Bildes in bpp (aktuelle ansicht/sichern)"));
  connect(ComboBoxBittiefe, &QComboBox::activated, this, [this] { ComboBoxBittiefeChange(ComboBoxBittiefe); });
  ll->addWidget(ComboBoxBittiefe);

  LabelBild = new QLabel(QStringLiteral("Bild"), leiste);
  ComboBoxSeiten = new QComboBox(leiste);
  ComboBoxSeiten->setObjectName(QStringLiteral("ComboBoxSeiten"));
  ComboBoxSeiten->setToolTip(QStringLiteral("Seite"));
  connect(ComboBoxSeiten, &QComboBox::activated, this, [this] { ComboBoxSeitenChange(); });
  SeiteZurueck = new QToolButton(leiste);
  SeiteZurueck->setObjectName(QStringLiteral("SeiteZurueck"));
  SeiteZurueck->setText(QStringLiteral("<"));
  SeiteZurueck->setToolTip(QStringLiteral("eine Seite/Bild zurück"));
  SeiteZurueck->setAutoRaise(true);
  SeiteVor = new QToolButton(leiste);
  SeiteVor->setObjectName(QStringLiteral("SeiteVor"));
  SeiteVor->setText(QStringLiteral(">"));
  SeiteVor->setToolTip(QStringLiteral("eine Seite/Bild vor"));
  SeiteVor->setAutoRaise(true);
  connect(SeiteZurueck, &QToolButton::clicked, this, [this] { SeiteZurueckClick(); });
  connect(SeiteVor, &QToolButton::clicked, this, [this] { SeiteVorClick(); });
  LabelSeiteVon = new QLabel(QStringLiteral("Seite von"), leiste);
  LabelSeiteVon->setObjectName(QStringLiteral("LabelSeiteVon"));
  // Stay hidden until SetzeMehrereSeiten shows them. Taste takes the hidden page box as the sign
  // that there are no pages.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelBild, ComboBoxSeiten, SeiteZurueck, SeiteVor, LabelSeiteVon}) {
    ll->addWidget(w);
    w->hide();
  }
  LabelBildGroese = new QLabel(leiste);
  LabelBildGroese->setObjectName(QStringLiteral("LabelBildGroese"));
  LabelBildGroese->setToolTip(QStringLiteral("Original auflösung"));
  LabelBildGroeseAkt = new QLabel(leiste);
  LabelBildGroeseAkt->setObjectName(QStringLiteral("LabelBildGroeseAkt"));
  LabelBildGroeseAkt->setToolTip(QStringLiteral("Auflösung des Bildes vom aktuellen Zoom"));
  ll->addWidget(LabelBildGroese);
  ll->addWidget(LabelBildGroeseAkt);
  ll->addStretch();
  lay->addWidget(leiste);

  ScrollBoxBMP = new TBildScrollBox(this);
  lay->addWidget(ScrollBoxBMP, 1);

  // Holds the keyboard focus for the pane, outside the visible area.
  DummyImageEdit = new QLineEdit(this);
  DummyImageEdit->setObjectName(QStringLiteral("DummyImageEdit"));
  // Moved out of sight rather than hidden, because a hidden widget cannot take the focus.
  DummyImageEdit->setGeometry(-100, -50, 20, 20);
  DummyImageEdit->installEventFilter(this);

  // A child of the viewport, so its geometry is given in viewport coordinates.
  m_band = new QRubberBand(QRubberBand::Rectangle, ScrollBoxBMP->viewport());

  PopupMenuB = new QMenu(this);
  PopupMenuB->setObjectName(QStringLiteral("PopupMenuB"));
  PopupMenuB->addAction(QStringLiteral("Zoom Optimal"), this, [this] { BitBtn5Click(); });
  PopupMenuB->addAction(QStringLiteral("Zoom Original"), this, [this] { BitBtn6Click(); });
  PopupMenuB->addAction(QStringLiteral("Zoom Vergrößern"), this, [this] { BitBtn7Click(); });
  PopupMenuB->addAction(QStringLiteral("Zoom Verkleinern"), this, [this] { BitBtn8Click(); });
  PopupMenuB->addSeparator();
  PopupMenuB->addAction(QStringLiteral("Bild Zoom kopieren"), this, [this] { Bildkopieren1Click(); });
  PopupMenuB->addAction(QStringLiteral("Bild Ansicht kopieren"), this, [this] { BildAnsichtkopieren1Click(); });
  PopupMenuB->addSeparator();
  PopupMenuB->addAction(QStringLiteral("Abbruch"))->setToolTip(QStringLiteral("Popup schließen ohne Aktion"));

  PopupMenuZoom = new QMenu(this);
  PopupMenuZoom->setObjectName(QStringLiteral("PopupMenuZoom"));
  QAction* a = PopupMenuZoom->addAction(QStringLiteral("Zoom Auswahl"));
  // MenuErgebnis returns this number: 1 zooms, 2 copies, and 0 does nothing, as does closing the
  // menu without a choice.
  a->setData(1);
  a->setToolTip(QStringLiteral("Zoom nach Auswahl Rechteck"));
  a = PopupMenuZoom->addAction(QStringLiteral("Kopieren Auswahl"));
  a->setData(2);
  a->setToolTip(QStringLiteral("Kopiert die aktuelle Auswahl in die Zwischenablage"));
  PopupMenuZoom->addSeparator();
  a = PopupMenuZoom->addAction(QStringLiteral("Abbruch"));
  a->setData(0);
  a->setToolTip(QStringLiteral("Popup schließen ohne Aktion"));
}

// --------------------------------------------------------------------- sources

bool TBildZoomPanel::HatQuelle() const { return !m_bild.isNull() || m_freeImage || m_seite || m_zeichnung; }

// Drops the source and what was rendered from it. The turn, the zoom text and the fit mode stay,
// so the next picture appears in the same way. The page goes before the multi-page bitmap it was
// locked in.
void TBildZoomPanel::Leeren() {
  m_seite.reset();
  m_multi.reset();
  m_freeImage.reset();
  m_zeichnung.reset();
  m_bild = QImage();
  PaintBox1Bmp = QImage();
  PaintBox1BmpStretch = QImage();
  m_quelleGebaut = false;
  for (QWidget* w : std::initializer_list<QWidget*>{LabelBild, ComboBoxSeiten, SeiteZurueck, SeiteVor, LabelSeiteVon})
    w->hide();
  Lage.BildBreite = Lage.BildHoehe = 0;
  Lage.PaintBox = QRect();
  ScrollBoxBMP->viewport()->update();
}

// Takes the size unturned. Lage holds it as shown, the label as stored: 300 x 200 at 90 degrees
// gives 200 x 300 in Lage and "300x200" in the label. The source must be set before this call, as
// the depth box treats a drawing differently.
void TBildZoomPanel::QuelleGesetzt(int bpp, QSize groesse) {
  OrgPixelFormat = bpp;
  if (IstHochkant(VorschauDrehenWinkel)) groesse.transpose();
  Lage.BildBreite = groesse.width();
  Lage.BildHoehe = groesse.height();
  m_quelleGebaut = false;
  PaintBox1Bmp = QImage();
  const QSize orig = IstHochkant(VorschauDrehenWinkel) ? groesse.transposed() : groesse;
  LabelBildGroese->setText(QString("%1x%2 Pixel\n%3 bpp").arg(orig.width()).arg(orig.height()).arg(bpp));
  SetzeComboBoxBittiefeAktPixelFormat();
}

void TBildZoomPanel::SetzeBild(const QImage& bild) {
  Leeren();
  m_bild = bild;
  QuelleGesetzt(BittiefeVonFormat(bild.format()), bild.size());
}

void TBildZoomPanel::SetzeFreeImage(std::shared_ptr<TFreeWinBitmap> bild) {
  Leeren();
  // A null or invalid bitmap leaves the pane empty.
  if (!bild || !bild->IsValid()) return;
  m_freeImage = std::move(bild);
  QuelleGesetzt(m_freeImage->GetBitsPerPixel(), QSize(m_freeImage->GetWidth(), m_freeImage->GetHeight()));
}

void TBildZoomPanel::SetzeMultiBitmap(std::shared_ptr<TFreeMultiBitmap> multi, int seite) {
  Leeren();
  if (!multi || !multi->IsValid()) return;
  m_multi = std::move(multi);
  // An empty holder, into which ComboBoxSeitenChange locks the page.
  m_seite = std::make_unique<TFreeWinBitmap>();
  ComboBoxSeiten->clear();
  for (int i = 1; i <= m_multi->GetPageCount(); ++i) ComboBoxSeiten->addItem(QString::number(i));
  // The page number counts from 0 and is limited to the pages there are, while the entries count
  // from 1.
  ComboBoxSeiten->setCurrentIndex(qBound(0, seite, ComboBoxSeiten->count() - 1));
  SetzeMehrereSeiten();
  // Setting the index does not emit activated, so the page is loaded by hand; this also applies
  // the zoom.
  ComboBoxSeitenChange();
}

void TBildZoomPanel::SetzeZeichnung(std::shared_ptr<IBildZeichnung> zeichnung) {
  Leeren();
  if (!zeichnung) return;
  m_zeichnung = std::move(zeichnung);
  QuelleGesetzt(32, m_zeichnung->Groesse());
}

void TBildZoomPanel::SeiteFreigeben() {
  if (m_multi && m_seite && m_seite->IsValid()) m_multi->UnlockPage(*m_seite, false);
}

// For a drawing that stays the same object but has got another size. It updates Lage and the label
// but does not zoom. Inside OnSeitenWechsel the zoom follows from ComboBoxSeitenChange; elsewhere
// the caller has to call SetzeZoom.
void TBildZoomPanel::ZeichnungGeaendert() {
  if (!m_zeichnung) return;
  QSize groesse = m_zeichnung->Groesse();
  if (IstHochkant(VorschauDrehenWinkel)) groesse.transpose();
  Lage.BildBreite = groesse.width();
  Lage.BildHoehe = groesse.height();
  Lage.ScrollX = Lage.ScrollY = 0;
  m_quelleGebaut = false;
  PaintBox1Bmp = QImage();
  const QSize orig = m_zeichnung->Groesse();
  LabelBildGroese->setText(QString("%1x%2 Pixel").arg(orig.width()).arg(orig.height()));
}

// ------------------------------------------------------------------- rendering

void TBildZoomPanel::SetzePaintBoxBild() {
  // FreeImage bitmaps and pages are drawn directly by ZeichneQuelle and need no prepared picture.
  // With smoothing off none is prepared either, and m_quelleGebaut stays false for a later
  // attempt.
  if (m_freeImage || m_seite || !CheckBoxO->isChecked() || !CheckBoxO->isEnabled()) return;
  SetzeSanduhr(true);
  // The guard takes the hourglass back on each way out.
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  m_quelleGebaut = true;
  // A drawing is drawn straight at the size shown: at its own size it may be
  // 30000 pixels square, gigabytes that no view reads.
  if (!m_bild.isNull()) PaintBox1Bmp = m_bild;
}

void TBildZoomPanel::ZeichneQuelle(QPainter& p, const QRect& ziel, bool glatt) {
  // A valid page comes first, then a FreeImage bitmap, a drawing and last the plain image. Without
  // any of them nothing is drawn and the target keeps its background.
  if (TFreeWinBitmap* fi = m_seite && m_seite->IsValid() ? m_seite.get() : m_freeImage.get()) {
    fi->DrawEx(p, ziel, false, nullptr, nullptr, glatt);
  } else if (m_zeichnung) {
    m_zeichnung->Zeichne(p, ziel);
  } else if (!m_bild.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, glatt);
    p.drawImage(ziel, glatt && !PaintBox1Bmp.isNull() ? PaintBox1Bmp : m_bild);
  }
}

void TBildZoomPanel::SetzePaintBoxBildStretch() {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  // Remembered so that ZoomBoxChange and the focus-out handling can tell a new zoom from the one
  // already shown.
  LastZoomGesetzt = ZoomBox->currentText();
  QSize korrektur;
  QSize arbeit = ArbeitsGroesse(Lage.PaintBox.size(), &korrektur);
  // The box was over the limit: it is shrunk, the scroll positions are clamped to it and the zoom
  // text is worked out from the side that was cut.
  if (korrektur.isValid()) {
    Lage.PaintBox.setSize(korrektur);
    Lage.Einpassen();
    BerechneZoomNachBild(korrektur.width() == kMaxPaintBox);
  }
  // Work images are stored unturned: a paint box of 400 x 600 at 90 degrees needs one of 600 x
  // 400.
  if (IstHochkant(VorschauDrehenWinkel)) arbeit.transpose();
  // With nothing to draw, the null image makes PaintBox1Paint fill just the surroundings.
  if (arbeit.isEmpty() || !HatQuelle()) {
    PaintBox1BmpStretch = QImage();
    LabelBildGroeseAkt->clear();
    return;
  }
  QImage ziel(arbeit, QImage::Format_RGB32);
  // White shows through transparent parts and where the source draws nothing.
  ziel.fill(Qt::white);
  {
    // The inner block ends the painter before the image is moved or converted.
    QPainter p(&ziel);
    const bool glatt = CheckBoxO->isChecked() && CheckBoxO->isEnabled() && !m_zeichnung;
    ZeichneQuelle(p, ziel.rect(), glatt);
  }
  // Drawn in 32 bit first and reduced afterwards, so palette depths get their colours from the
  // finished picture.
  PaintBox1BmpStretch = AktPixelFormat == 32 ? std::move(ziel) : InBittiefe(ziel, AktPixelFormat);
  LabelBildGroeseAkt->setText(QString("%1x%2 Pixel").arg(arbeit.width()).arg(arbeit.height()));
  ++Neuaufbauten;
}

void TBildZoomPanel::PaintBox1Paint(QPainter& p, const QRect& client) {
  p.fillRect(client, kUmgebung);
  // Painting is held off while paint box and work image do not fit together.
  if (!PaintBox1PaintErlaubt || PaintBox1BmpStretch.isNull()) return;
  const QRect pb = Lage.PaintBox;
  // The visible part in paint box coordinates: with the box at -300 and a view 400 wide, columns
  // 300 to 699.
  const QRect sichtbar = client.translated(-pb.topLeft()).intersected(QRect(QPoint(0, 0), pb.size()));
  if (sichtbar.isEmpty()) return;
  const TSichtbarerTeil teil = SichtbarerTeil(pb.size(), VorschauDrehenWinkel, PaintBox1BmpStretch.size(), sichtbar);
  if (teil.quelle.isEmpty()) return;
  p.save();
  p.translate(pb.topLeft());
  // Combined with the translation, so that a point of the unturned picture is first turned within
  // the box and then moved to its place in the view.
  p.setTransform(DrehTransform(VorschauDrehenWinkel, pb.size()), true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, CheckBoxO->isChecked());
  // Scaling only the visible part keeps the cost bounded by the view, however large the paint box
  // is.
  p.drawImage(teil.ziel, PaintBox1BmpStretch, teil.quelle);
  p.restore();
}

// ---------------------------------------------------------------------- zoom

void TBildZoomPanel::ScrollBoxGroesse() {
  // The measures come from the live widget, because frame and bar width depend on the style.
  Lage.Box = ScrollBoxBMP->size();
  Lage.Rand = 2 * ScrollBoxBMP->frameWidth();
  Lage.Leiste = ScrollBoxBMP->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBoxBMP);
  // Only the fit depends on the box size; other zooms keep their size when the window changes.
  if (LastZommOptimal) ResizeTimer1->start();
}

void TBildZoomPanel::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void TBildZoomPanel::Leisten() {
  // Changing ranges and values calls ScrollPositionGeaendert, which would write half-updated bar
  // values back into Lage; the flag stops that.
  m_leistenAktualisierung = true;
  const auto ende = qScopeGuard([this] { m_leistenAktualisierung = false; });
  QScrollBar* h = ScrollBoxBMP->horizontalScrollBar();
  QScrollBar* v = ScrollBoxBMP->verticalScrollBar();
  ScrollBoxBMP->setHorizontalScrollBarPolicy(Lage.HorizontalLeiste() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  ScrollBoxBMP->setVerticalScrollBarPolicy(Lage.VertikalLeiste() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The range is set before the value, since a scroll bar clamps its value to the current range.
  h->setRange(0, Lage.ScrollXMax());
  h->setPageStep(qMax(1, Lage.ClientBreiteMax()));
  h->setValue(Lage.ScrollX);
  v->setRange(0, Lage.ScrollYMax());
  v->setPageStep(qMax(1, Lage.ClientHoeheMax()));
  v->setValue(Lage.ScrollY);
  ScrollBoxBMP->viewport()->update();
}

void TBildZoomPanel::ScrollPositionGeaendert() {
  // Past this point the user has moved a bar, and Lage takes over its values.
  if (m_leistenAktualisierung) return;
  Lage.SetzeScrollX(ScrollBoxBMP->horizontalScrollBar()->value());
  Lage.SetzeScrollY(ScrollBoxBMP->verticalScrollBar()->value());
  ScrollBoxBMP->viewport()->update();
}

void TBildZoomPanel::BerechneZoomNachBild(bool BreiteHoehe) {
  ZoomBox->setEditText(Lage.BerechneZoomNachBild(BreiteHoehe));
  // The zoom now comes from the box, so a later resize must not fit it again.
  LastZommOptimal = false;
}

// Carries out the zoom named in the box. Sender tells whether the box itself asked, in which case
// the focus is left alone. A text that is not a number changes no size but is still rendered
// again.
void TBildZoomPanel::SetzeZoom(QObject* Sender) {
  const QString text = ZoomBox->currentText().trimmed();
  LastZoomGesetzt = text;
  PaintBox1PaintErlaubt = false;
  ScrollBoxGroesse();
  // ScrollBoxGroesse may just have started the timer in fit mode; the zoom it would bring is done
  // here.
  ResizeTimer1->stop();
  // A hidden pane renders nothing, and painting stays off until a zoom while it is shown.
  if (!isHidden()) {
    if (LastZommOptimal || text == QStringLiteral("Optimal")) {
      LastZommOptimal = false;
      // In fit mode the box shows the computed number, so LastZommOptimal, not the text, records
      // the mode.
      ZoomBox->setEditText(Lage.Optimal());
      LastZommOptimal = true;
    } else if (!text.startsWith(QStringLiteral("px-"))) {
      bool ok = false;
      // Expects a decimal point, which is why the event filter turns a typed comma into one.
      const double neu = text.toDouble(&ok);
      if (ok) Lage.Prozent(neu);
    } else {
      Lage.Pixel(text);
    }
    SetzePaintBoxBildStretch();
    PaintBox1PaintErlaubt = true;
  }
  Leisten();
  // Returns the keys to the pane unless the user is working in the zoom box.
  if (!ZoomBox->hasFocus() && Sender != ZoomBox) DummyImageEditSetFocus();
}

void TBildZoomPanel::ZoomAnwenden() {
  LastZommOptimal = false;
  SetzeZoom(ZoomBox);
}

void TBildZoomPanel::ZoomBoxChange() {
  const int i = ZoomBox->currentIndex();
  // Goes on only when the text is that of the selected entry; typed text is applied by Enter or on
  // leaving the box.
  if (i < 0 || ZoomBox->itemText(i) != ZoomBox->currentText()) return;
  const QString eintrag = ZoomBox->itemText(i);
  // The editable box also reports its own text as chosen when it loses the focus.
  if (eintrag == LastZoomGesetzt && !LastZommOptimal) return;
  if (eintrag == QStringLiteral("px-b") || eintrag == QStringLiteral("px-h")) {
    const bool breite = eintrag == QStringLiteral("px-b");
    QString antwort;
    // Cancelling, or a number below 1, brings back the last zoom text.
    if (!dialoge().eingabe(QStringLiteral("Pixel Eingabedialog"),
                           breite ? QStringLiteral("Bitte Zoom breite in Pixel eingeben!")
                                  : QStringLiteral("Bitte Zoom Höhe in Pixel eingeben!"),
                           antwort) ||
        TextZuGanzzahl(antwort.trimmed()) <= 0) {
      ZoomBox->setEditText(LastZoomGesetzt);
      return;
    }
    // Becomes an entry such as "px-b 800", which SetzeZoom hands to Pixel.
    ZoomBox->addItem(eintrag + u' ' + antwort.trimmed());
    ZoomBox->setCurrentIndex(ZoomBox->count() - 1);
  }
  ZoomAnwenden();
}

void TBildZoomPanel::BitBtn5Click() {
  ZoomBox->setEditText(QStringLiteral("Optimal"));
  LastZommOptimal = true;
  SetzeZoom();
  DummyImageEditSetFocus();
}

void TBildZoomPanel::BitBtn6Click() {
  ZoomBox->setEditText(QStringLiteral("100"));
  LastZommOptimal = false;
  SetzeZoom();
  DummyImageEditSetFocus();
}

void TBildZoomPanel::BitBtn7Click() { ZoomSchritt(true); }
void TBildZoomPanel::BitBtn8Click() { ZoomSchritt(false); }

// Zooms by the pending steps and keeps one point fixed: the one under the mouse if it is over the
// picture area, else the centre of the view.
void TBildZoomPanel::ZoomSchritt(bool hinein) {
  const QPoint p = ScrollBoxBMP->viewport()->mapFromGlobal(QCursor::pos());
  const int cw = Lage.ClientBreiteMax(), ch = Lage.ClientHoeheMax();
  const bool maus = p.x() > 0 && p.x() < cw && p.y() > 0 && p.y() < ch;
  // The negative distance from the fixed point to the edge of the box. It must be taken before
  // SetzeZoom moves the box.
  double dy = maus ? Lage.PaintBox.top() - p.y() : Lage.PaintBox.top() - ch / 2.0;
  double dx = maus ? Lage.PaintBox.left() - p.x() : Lage.PaintBox.left() - cw / 2.0;
  const QString text = ZoomBox->currentText().trimmed();
  double z0 = 100;
  // These texts hold no percentage, so the zoom is worked out from the box in whole percent.
  if (text == QStringLiteral("Optimal") || text.isEmpty() || text.contains(QStringLiteral("px-"))) {
    if (Lage.BildBreite > 0) z0 = Lage.PaintBox.width() * 100 / Lage.BildBreite;
  } else {
    bool ok = false;
    z0 = text.toDouble(&ok);
    if (!ok) z0 = 100;
  }
  // Uses up the pending steps, so several key presses cost a single rendering.
  const double z = ZoomSchritte(z0, hinein, WheelZoomCount);
  ZoomBox->setEditText(ZoomAlsText(z));
  // Must be off before SetzeZoom, which would otherwise fit the picture and ignore the new number.
  LastZommOptimal = false;
  SetzeZoom();
  DummyImageEditSetFocus();
  if (z0 > 0) {
    // SetzeZoom has kept the centre; this moves the fixed point back. With the left edge at -100
    // and the mouse at 200, dx is -300; from 100 to 110 % that gives 330 - 200, a scroll position
    // of 130. A direction without a bar stays centred.
    dy = -dy * z / z0 - (maus ? p.y() : ch / 2.0);
    dx = -dx * z / z0 - (maus ? p.x() : cw / 2.0);
    if (Lage.VertikalLeiste()) Lage.SetzeScrollY(RundeGerade(dy));
    if (Lage.HorizontalLeiste()) Lage.SetzeScrollX(RundeGerade(dx));
    Leisten();
  }
}

void TBildZoomPanel::ActionListAUpdate() {
  const qint64 jetzt = uhr().tickMs();
  // Each further key press puts this off again. Three quick presses of plus thus become one zoom
  // of three steps, after which the count is 0 and the timer stops below.
  if (WheelZoomCount > 0 && jetzt > WheelZoomLastTickCount + kWartenMs) BitBtn7Click();
  if (WheelZoomCount < 0 && jetzt > WheelZoomLastTickCount + kWartenMs) BitBtn8Click();
  if (WheelZoomCount == 0) ZoomTakt->stop();
}

void TBildZoomPanel::BitBtn2Click() {
  DummyImageEditSetFocus();
  Lage.Zentrieren();
  Leisten();
}

void TBildZoomPanel::BitBtn3Click(bool links) {
  int& winkel = VorschauDrehenWinkel;
  // Runs through 0, 90, 180, 270 and back to 0, the only angles DrehTransform knows.
  if (!links) winkel = winkel > 269 ? 0 : winkel + 90;
  else winkel = winkel < 1 ? 270 : winkel - 90;
  // Each call is a quarter turn, so the sides exchange every time.
  std::swap(Lage.BildBreite, Lage.BildHoehe);
  SetzeZoom();
  // A square picture keeps its paint box: it must still be repainted.
  ScrollBoxBMP->viewport()->update();
  DummyImageEditSetFocus();
}

void TBildZoomPanel::CheckBoxOClick() {
  if (!isVisible()) return;
  // The depth comes first because the rendering below reads AktPixelFormat.
  SetzeComboBoxBittiefeAktPixelFormat();
  if (!m_quelleGebaut) SetzePaintBoxBild();
  SetzePaintBoxBildStretch();
  ScrollBoxBMP->viewport()->update();
  DummyImageEditSetFocus();
}

// Smoothing can raise the depth: an 8-bit picture is shown in 24 bit with it and in 8 without. A
// drawing is rendered in 32 bit while the box displays 24.
void TBildZoomPanel::SetzeComboBoxBittiefeAktPixelFormat() {
  AktPixelFormat = m_zeichnung ? 32 : AktBittiefe(OrgPixelFormat, CheckBoxO->isChecked());
  const int i = ComboBoxBittiefe->findText(QString::number(AktPixelFormat));
  ComboBoxBittiefe->setCurrentIndex(i >= 0 && !m_zeichnung ? i : ComboBoxBittiefe->findText(QStringLiteral("24")));
  // Done after the box has been set, so the box can show 15 while the rendering works with 16.
  if (AktPixelFormat == 15) AktPixelFormat = 16;
}

void TBildZoomPanel::ComboBoxBittiefeChange(QObject* Sender) {
  const int gewaehlt = ComboBoxBittiefe->currentText().toInt();
  AktPixelFormat = gewaehlt > 0 ? gewaehlt : 24;
  // Without a sender the choice is only read into AktPixelFormat; ComboBoxSeitenChange uses this
  // and renders later through its zoom.
  if (!Sender) return;
  if (m_zeichnung) AktPixelFormat = 32;
  if (AktPixelFormat == 15) AktPixelFormat = 16;
  if (!m_quelleGebaut) SetzePaintBoxBild();
  SetzePaintBoxBildStretch();
  ScrollBoxBMP->viewport()->update();
}

// ----------------------------------------------------------------------- pages

void TBildZoomPanel::SetzeMehrereSeiten() {
  for (QWidget* w : std::initializer_list<QWidget*>{LabelBild, ComboBoxSeiten, SeiteZurueck, SeiteVor, LabelSeiteVon})
    w->show();
  const int n = ComboBoxSeiten->count(), i = ComboBoxSeiten->currentIndex();
  SeiteZurueck->setEnabled(n > 1 && i > 0);
  SeiteVor->setEnabled(n > 1 && i < n - 1);
  LabelSeiteVon->setText(QString("%1 von %2").arg(i + 1).arg(n));
}

void TBildZoomPanel::ComboBoxSeitenChange() {
  const int n = ComboBoxSeiten->count(), i = ComboBoxSeiten->currentIndex();
  SeiteZurueck->setEnabled(n > 1 && i > 0);
  SeiteVor->setEnabled(n > 1 && i < n - 1);
  // Runs on each return below, also when the page could not be locked. Passing ZoomBox as sender
  // leaves the focus where it is.
  const auto zoom = qScopeGuard([this] { SetzeZoom(ZoomBox); });
  // Without a multi-page bitmap the pages belong to the owner of the callback, which has to supply
  // the new one before the zoom runs.
  if (!m_multi && OnSeitenWechsel) {
    LabelSeiteVon->setVisible(n > 1);
    LabelSeiteVon->setText(QString("%1 von %2").arg(i + 1).arg(n));
    OnSeitenWechsel(qMax(0, i));
  }
  if (!m_multi || !m_multi->IsValid() || !m_seite) return;
  // The holder takes one page at a time, so the old one is given back before the next is locked.
  if (m_seite->IsValid()) m_multi->UnlockPage(*m_seite, false);
  if (!m_multi->LockPage(qMax(0, i), *m_seite)) return;
  m_quelleGebaut = false;
  const int bpp = m_seite->GetBitsPerPixel();
  LabelBildGroese->setText(QString("%1x%2 Pixel\n%3 bpp").arg(m_seite->GetWidth()).arg(m_seite->GetHeight()).arg(bpp));
  // A depth that is not in the list counts as 24 bit.
  const int eintrag = ComboBoxBittiefe->findText(QString::number(bpp));
  ComboBoxBittiefe->setCurrentIndex(eintrag >= 0 ? eintrag : ComboBoxBittiefe->findText(QStringLiteral("24")));
  ComboBoxBittiefeChange(nullptr);
  OrgPixelFormat = AktPixelFormat;
  SetzeComboBoxBittiefeAktPixelFormat();
  LabelSeiteVon->setVisible(n > 1);
  LabelSeiteVon->setText(QString("%1 von %2").arg(i + 1).arg(n));
  QSize groesse(m_seite->GetWidth(), m_seite->GetHeight());
  if (IstHochkant(VorschauDrehenWinkel)) groesse.transpose();
  Lage.BildBreite = groesse.width();
  Lage.BildHoehe = groesse.height();
  Lage.ScrollX = Lage.ScrollY = 0;
  // An empty box has no zoom and no centre, so a page larger than the view starts at its top left.
  Lage.PaintBox = QRect(0, 0, 0, 0);
}

void TBildZoomPanel::SeiteVorClick() {
  const int i = ComboBoxSeiten->currentIndex();
  if (i >= 0 && i < ComboBoxSeiten->count() - 1) ComboBoxSeiten->setCurrentIndex(i + 1);
  ComboBoxSeitenChange();
}

void TBildZoomPanel::SeiteZurueckClick() {
  const int i = ComboBoxSeiten->currentIndex();
  if (i > 0) ComboBoxSeiten->setCurrentIndex(i - 1);
  ComboBoxSeitenChange();
}

// ------------------------------------------------------------------ keys, focus

void TBildZoomPanel::DummyImageEditSetFocus() {
  if (DummyImageEdit->isVisible()) DummyImageEdit->setFocus();
}

// Handles keys and wheel notches alike and returns whether the key was used up. With several pages
// the paging keys turn pages; with one they jump to the ends of the scroll range. VorschauTasten
// switches the letter commands off and counts every key as used.
bool TBildZoomPanel::Taste(int key, Qt::KeyboardModifiers mod, bool vomRad) {
  const bool mehrseitig = !ComboBoxSeiten->isHidden();
  const int seite = ComboBoxSeiten->currentIndex(), seiten = ComboBoxSeiten->count();
  // Taken before a page turn; afterwards the bars must be asked again, as the new page may differ
  // in size.
  const bool h = Lage.HorizontalLeiste(), v = Lage.VertikalLeiste();
  bool verbraucht = true;
  switch (key) {
    case Qt::Key_PageUp:
      if (mehrseitig) SeiteZurueckClick();
      else if (v) Lage.SetzeScrollY(0);
      else if (h) Lage.SetzeScrollX(0);
      break;
    case Qt::Key_PageDown:
      if (mehrseitig) SeiteVorClick();
      else if (v) Lage.SetzeScrollY(Lage.ScrollYMax());
      else if (h) Lage.SetzeScrollX(Lage.ScrollXMax());
      break;
    case Qt::Key_End:
      if (mehrseitig) {
        ComboBoxSeiten->setCurrentIndex(seiten - 1);
        ComboBoxSeitenChange();
      } else if (h) Lage.SetzeScrollX(Lage.ScrollXMax());
      else if (v) Lage.SetzeScrollY(Lage.ScrollYMax());
      break;
    case Qt::Key_Home:
      if (mehrseitig) {
        ComboBoxSeiten->setCurrentIndex(0);
        ComboBoxSeitenChange();
      } else if (h) Lage.SetzeScrollX(0);
      else if (v) Lage.SetzeScrollY(0);
      break;
    case Qt::Key_Up:
      // Up at the top of a page goes to the end of the page before, so that scrolling runs on
      // through the pages. Down does the reverse.
      if (mehrseitig && seite > 0 && (!v || Lage.ScrollY == 0)) {
        SeiteZurueckClick();
        if (Lage.VertikalLeiste()) Lage.SetzeScrollY(Lage.ScrollYMax());
      } else if (!v) {
        // With nothing to scroll, the key is left to others.
        verbraucht = false;
      } else if (Lage.ScrollY > 0) {
        Lage.SetzeScrollY(Lage.ScrollY - kScrollSchritt);
      }
      break;
    case Qt::Key_Down:
      if (mehrseitig && seite < seiten - 1 && (!v || Lage.ScrollY >= Lage.ScrollYMax())) {
        SeiteVorClick();
        if (Lage.VertikalLeiste()) Lage.SetzeScrollY(0);
      } else if (!v) {
        verbraucht = false;
      } else if (Lage.ScrollY < Lage.ScrollYMax()) {
        Lage.SetzeScrollY(Lage.ScrollY + kScrollSchritt);
      }
      break;
    case Qt::Key_Left:
      if (!h) verbraucht = false;
      else if (Lage.ScrollX > 0) Lage.SetzeScrollX(Lage.ScrollX - kScrollSchritt);
      break;
    case Qt::Key_Right:
      if (!h) verbraucht = false;
      else if (Lage.ScrollX < Lage.ScrollXMax()) Lage.SetzeScrollX(Lage.ScrollX + kScrollSchritt);
      break;
    case Qt::Key_B:
      if (VorschauTasten) break;
      if (OnSchliessen) OnSchliessen();
      return true;
    case Qt::Key_M:
      if (VorschauTasten) break;
      ZoomBox->setFocus();
      // Returns at once, because the code below would take the focus away from the zoom box again.
      return true;
    case Qt::Key_O:
      if (!VorschauTasten) BitBtn5Click();
      break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      // Steps are only counted here; plus and minus cancel each other until ActionListAUpdate
      // carries them out.
      WheelZoomCount += key == Qt::Key_Plus ? 1 : -1;
      WheelZoomLastTickCount = uhr().tickMs();
      ZoomTakt->start();
      break;
    default:
      // Space, Insert, Delete, digits and the other letters do nothing here.
      verbraucht = key == Qt::Key_Space || key == Qt::Key_Insert || key == Qt::Key_Delete ||
                   (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
      break;
  }
  Q_UNUSED(mod);
  // The cases above changed only Lage; this brings the scroll bars and the view along.
  if (verbraucht) Leisten();
  // The wheel over the preview leaves the focus where it is.
  if ((verbraucht || VorschauTasten) && !(vomRad && VorschauTasten)) DummyImageEditSetFocus();
  return verbraucht || VorschauTasten;
}

bool TBildZoomPanel::eventFilter(QObject* o, QEvent* e) {
  if (o == DummyImageEdit && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Accepting the override makes Qt deliver the same key as a normal key press, which then
    // reaches Taste.
    if (e->type() == QEvent::ShortcutOverride) {
      // The pane consumes its keys before any shortcut of the window sees them.
      e->accept();
      return false;
    }
    // Tab still leaves the pane.
    if (VorschauTasten && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) return false;
    return Taste(k->key(), k->modifiers());
  }
  if (o == ZoomBox->lineEdit() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      ZoomAnwenden();
      return true;
    }
    // Swallowed, so that Escape in the box does not reach the window.
    if (k->key() == Qt::Key_Escape) return true;
    const QString t = k->text();
    // Cursor keys, Backspace and Ctrl combinations carry no printable character and go on to the
    // line edit.
    if (t.size() != 1 || (k->modifiers() & Qt::ControlModifier) || t[0].unicode() < 32) return false;
    if (t == QStringLiteral(",")) {
      ZoomBox->lineEdit()->insert(QStringLiteral("."));
      return true;
    }
    if (t[0].isDigit() || t == QStringLiteral(".")) return false;
    Beep();
    return true;
  }
  if (o == ZoomBox->lineEdit() && e->type() == QEvent::FocusOut) {
    // Leaving the box ends the fit mode even if the text is unchanged; a new zoom runs only for a
    // changed text.
    LastZommOptimal = false;
    if (ZoomBox->currentText() != LastZoomGesetzt) SetzeZoom(ZoomBox);
  }
  return QWidget::eventFilter(o, e);
}

void TBildZoomPanel::Rad(QWheelEvent* e) {
  // Accepted even when ignored below, so the wheel does not scroll a surrounding widget.
  e->accept();
  if (!VorschauTasten && !DummyImageEdit->hasFocus()) return;
  // One key per whole notch; a touchpad sends parts of one.
  const int rasten = RadRasten(m_radRest, e->angleDelta());
  // The modifiers are already expressed by the key chosen, so none are passed on.
  for (int i = 0; i < qAbs(rasten); ++i) Taste(RadTaste(rasten < 0, e->modifiers(), VorschauTasten), Qt::NoModifier, true);
}

// ----------------------------------------------------------------------- mouse

QPoint TBildZoomPanel::PaintBoxPunkt(const QPoint& viewport) const { return viewport - Lage.PaintBox.topLeft(); }

int TBildZoomPanel::MenuErgebnis(QMenu* menu, const QPoint& global) {
  // A caller can set MenuZeigen to answer in place of the menu, which would otherwise block until
  // it is closed.
  if (MenuZeigen) return MenuZeigen(menu, global);
  QAction* a = menu->exec(global);
  return a ? a->data().toInt() : 0;
}

void TBildZoomPanel::MausInfo(const QPoint& punkt) {
  TMmAbbildung mm;
  // Sources without a millimetre scale return false and are read out in paint box pixels.
  const bool millimeter = m_zeichnung && m_zeichnung->Millimeter(Lage.AktZoom(), logicalDpiX(), mm);
  const QRect* auswahl = m_rahmen && PaintBox1Rect.isValid() ? &PaintBox1Rect : nullptr;
  Ablesung = AblesungText(punkt, millimeter ? &mm : nullptr, auswahl);
  if (OnStatusText) OnStatusText(Ablesung);
}

void TBildZoomPanel::MausDruck(QMouseEvent* e) {
  DummyImageEditSetFocus();
  const QPoint vp = e->position().toPoint();
  if (!Lage.PaintBox.contains(vp)) return;  // the scroll box only takes the focus
  // Ctrl and click switch between the fit and 100 %.
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
    if (LastZommOptimal) BitBtn6Click();
    else BitBtn5Click();
    return;
  }
  if (Lage.PaintBox.width() > kZiehGrenze || Lage.PaintBox.height() > kZiehGrenze) {
    ScrollBoxBMP->viewport()->unsetCursor();
    return;
  }
  // MausLos compares the size with this to see whether the drag needs a new rendering.
  m_startPaintBox = Lage.PaintBox;
  // The point gripped, in paint box coordinates; dragging keeps it under the mouse.
  FDragOfs = PaintBoxPunkt(vp);
  // A drag turns the page only if the view stood at that end when the button went down. A page
  // without a vertical bar stands at both.
  VerschiebenSeiteNachUnten = Lage.ScrollY >= Lage.ScrollYMax();
  VerschiebenSeiteNachOben = Lage.ScrollY == 0;
  FDragging = true;
  PaintBox1Rect = QRect();
  PaintBox1RahmenGezogen = false;
  m_rahmen = (e->modifiers() & Qt::ShiftModifier) != 0;
  if (m_rahmen) Ziehen = 0;
}

void TBildZoomPanel::MausBewegung(QMouseEvent* e) {
  QWidget* vp = ScrollBoxBMP->viewport();
  const QPoint punkt = PaintBoxPunkt(e->position().toPoint());
  if (Lage.PaintBox.width() > kZiehGrenze || Lage.PaintBox.height() > kZiehGrenze) {
    vp->unsetCursor();
    return;
  }
  if (!FDragging) {
    Ziehen = 0;
    // Only the left and top edges can be gripped: 6 is their corner, 2 the left, 4 the top, and 0
    // moves the whole picture.
    if (punkt.x() < kRandZone && punkt.y() < kRandZone) Ziehen = 6;
    else if (punkt.x() < kRandZone) Ziehen = 2;
    else if (punkt.y() < kRandZone) Ziehen = 4;
    if ((e->buttons() & Qt::RightButton) || (e->modifiers() & Qt::ShiftModifier)) {
      Ziehen = 0;
      vp->setCursor(Qt::DragMoveCursor);
    } else {
      vp->setCursor(Ziehen == 6 ? Qt::SizeFDiagCursor
                    : Ziehen == 2 ? Qt::SizeHorCursor
                    : Ziehen == 4 ? Qt::SizeVerCursor
                                  : Qt::SizeAllCursor);
    }
    MausInfo(punkt);
    return;
  }
  if (e->buttons() == Qt::NoButton) {  // a drag whose release we never saw
    FDragging = false;
    m_rahmen = false;
    PaintBox1RahmenGezogen = false;
    m_band->hide();
    vp->unsetCursor();
    return;
  }
  if (((e->buttons() & Qt::RightButton) || (e->modifiers() & Qt::ShiftModifier)) && !m_rahmen) {
    const QPoint d = punkt - FDragOfs;
    // Up to this distance a right press still counts as a click, for which MausLos opens the menu.
    if ((e->buttons() & Qt::RightButton) && qAbs(d.x()) < kRandZone && qAbs(d.y()) < kRandZone) {
      MausInfo(punkt);
      return;
    }
    m_rahmen = true;
    Ziehen = 0;
    vp->setCursor(Qt::DragMoveCursor);
  }
  PaintBox1PaintErlaubt = false;
  // Runs on each return below. Leisten only requests the repaint, which then finds painting
  // allowed again.
  const auto erlaubt = qScopeGuard([this, punkt] {
    MausInfo(punkt);
    PaintBox1PaintErlaubt = true;
    Leisten();
  });
  QRect& pb = Lage.PaintBox;
  if (m_rahmen) {
    // Spanned by the two points, the second one outside as in a rectangle of the screen.
    const QRect gespannt(QPoint(qMin(FDragOfs.x(), punkt.x()), qMin(FDragOfs.y(), punkt.y())),
                         QSize(qAbs(punkt.x() - FDragOfs.x()), qAbs(punkt.y() - FDragOfs.y())));
    // Cut to the picture, in paint box coordinates; the rubber band needs it shifted into the
    // viewport.
    PaintBox1Rect = gespannt.intersected(QRect(QPoint(0, 0), pb.size()));
    m_band->setGeometry(PaintBox1Rect.translated(pb.topLeft()));
    m_band->show();
    return;
  }
  const int cw = Lage.ClientBreiteMax(), ch = Lage.ClientHoeheMax();
  if (Ziehen == 0 && SeitenZiehen && !ComboBoxSeiten->isHidden()) {
    // Dragging on at the top or bottom of a page turns to the page before or after it.
    const int seite = ComboBoxSeiten->currentIndex(), seiten = ComboBoxSeiten->count();
    const bool zurueck =
        VerschiebenSeiteNachOben && punkt.y() > FDragOfs.y() && Lage.ScrollY == 0 && seite > 0;
    const bool vor = VerschiebenSeiteNachUnten && punkt.y() < FDragOfs.y() && Lage.ScrollY >= Lage.ScrollYMax() &&
                     seite < seiten - 1;
    if (zurueck || vor) {
      // One drag turns at most one page; the next needs a new press of the button.
      FDragging = false;
      vp->unsetCursor();
      Taste(zurueck ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
      FDragOfs.setY(punkt.y());
      QCoreApplication::processEvents();
      return;
    }
  }
  if (Ziehen == 0) {
    if (pb.width() > cw) {
      // Gripped at 300 and now at 320, the picture scrolls back by 20. That moves the paint box
      // along, so the mouse is over point 300 again at the next move.
      Lage.SetzeScrollX(Lage.ScrollX + FDragOfs.x() - punkt.x());
    } else {
      // A picture narrower than the view is moved itself and stops at both borders.
      const int l = pb.left() - (FDragOfs.x() - punkt.x());
      if (l < 0) pb.moveLeft(0);
      else if (l + pb.width() > cw) pb.moveLeft(cw - pb.width());
      else pb.moveLeft(l);
      // The mouse keeps its point on the picture.
    }
    if (pb.height() > ch) {
      Lage.SetzeScrollY(Lage.ScrollY + FDragOfs.y() - punkt.y());
    } else {
      const int t = pb.top() - (FDragOfs.y() - punkt.y());
      if (t < 0) pb.moveTop(0);
      else if (t + pb.height() >= ch) pb.moveTop(ch - pb.height());
      else pb.moveTop(t);
    }
    return;
  }
  // Edges: the picture keeps its proportions.
  float r = std::fabs(float(Lage.BildBreite) / float(Lage.BildHoehe));
  if (!std::isfinite(r) || r == 0) r = 1;
  // At the corner the side that was pulled further leads, and the other follows from the
  // proportions.
  const bool linksKante = Ziehen == 2 || (Ziehen == 6 && FDragOfs.y() - punkt.y() < FDragOfs.x() - punkt.x());
  if (linksKante) {
    const int d = FDragOfs.x() - punkt.x();
    const int h0 = pb.height();
    int breite = pb.width() + d;
    // Without a bar the left edge follows the mouse and the right one stays. These moves come
    // before setSize because they need the old size.
    if (!Lage.HorizontalLeiste()) pb.moveLeft(qMax(0, pb.left() - d));
    // Half of the change in height goes to the top, which keeps the middle: growing from 200 to
    // 220 moves it up by 10.
    if (!Lage.VertikalLeiste()) pb.moveTop(qMax(0, pb.top() + (h0 - RundeGerade(breite / r)) / 2));
    pb.setSize(QSize(qMax(2, breite), qMax(2, RundeGerade(breite / r))));
  } else {
    const int d = FDragOfs.y() - punkt.y();
    const int w0 = pb.width();
    int hoehe = pb.height() + d;
    if (!Lage.VertikalLeiste()) pb.moveTop(qMax(0, pb.top() - d));
    if (!Lage.HorizontalLeiste()) pb.moveLeft(qMax(0, pb.left() + (w0 - RundeGerade(hoehe * r)) / 2));
    pb.setSize(QSize(qMax(2, RundeGerade(hoehe * r)), qMax(2, hoehe)));
  }
  // During the drag the old work image is merely stretched; MausLos renders it anew at the end.
  Lage.Einpassen();
  BerechneZoomNachBild(true);
}

void TBildZoomPanel::MausLos(QMouseEvent* e) {
  QWidget* vp = ScrollBoxBMP->viewport();
  if (!FDragging) {
    // Released outside the paint box: a rectangle is dropped.
    m_band->hide();
    PaintBox1RahmenGezogen = false;
    vp->unsetCursor();
    return;
  }
  // Cleared before a menu opens, since its event loop may still deliver mouse moves.
  FDragging = false;
  const QPoint global = e->globalPosition().toPoint();
  if (m_rahmen) {
    m_rahmen = false;
    PaintBox1RahmenGezogen = true;
    const int tag = MenuErgebnis(PopupMenuZoom, global);
    m_band->hide();
    if (tag == 2) {
      SetzeSanduhr(true);
      const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
      QApplication::clipboard()->setImage(SichtbaresBild().copy(
          PaintBox1Rect.translated(Lage.PaintBox.topLeft()).intersected(vp->rect())));
    } else if (tag == 1) {
      double neu = 0;
      // False for a rectangle without width, as after a Shift click that did not move; the zoom
      // then stays.
      if (Lage.ZoomAufRechteck(PaintBox1Rect, neu)) {
        // The text shows whole percent while the paint box keeps the exact zoom. Rendering
        // directly avoids SetzeZoom, which would recompute the box from the rounded text.
        ZoomBox->setEditText(QString::number(RundeGerade(neu)));
        SetzePaintBoxBildStretch();
      }
    }
    vp->unsetCursor();
    Leisten();
    return;
  }
  if (e->button() == Qt::RightButton) {
    // A right click that did not become a rectangle opens the picture's menu.
    MenuErgebnis(PopupMenuB, global);
    return;
  }
  // Moving the picture leaves its size alone and needs no new rendering; pulling an edge does.
  if (Lage.PaintBox.size() != m_startPaintBox.size()) SetzePaintBoxBildStretch();
  vp->unsetCursor();
  Leisten();
}

// ---------------------------------------------------------------------- copies

QImage TBildZoomPanel::SichtbaresBild() {
  QWidget* vp = ScrollBoxBMP->viewport();
  QImage bild(vp->size(), QImage::Format_RGB32);
  {
    QPainter p(&bild);
    PaintBox1Paint(p, bild.rect());
  }
  // Painted like the screen and then cut to the paint box, so the grey surroundings are left out.
  return bild.copy(Lage.PaintBox.intersected(bild.rect()));
}

QImage TBildZoomPanel::ZoomBild() const {
  // A null image or an unturned view goes back as it is; otherwise the stored image still needs
  // its turn.
  if (PaintBox1BmpStretch.isNull() || VorschauDrehenWinkel == 0) return PaintBox1BmpStretch;
  return PaintBox1BmpStretch.transformed(QTransform().rotate(VorschauDrehenWinkel));
}

QImage TBildZoomPanel::OriginalBild() {
  QSize groesse(Lage.BildBreite, Lage.BildHoehe);
  // Lage holds the size as shown, but the source is drawn unturned, so the sides are exchanged
  // back. The turn comes last.
  if (IstHochkant(VorschauDrehenWinkel)) groesse.transpose();
  // Gives a null image when there is no source or it has no size.
  if (groesse.isEmpty() || !HatQuelle()) return {};
  QImage bild(groesse, QImage::Format_RGB32);
  bild.fill(Qt::white);
  {
    QPainter p(&bild);
    ZeichneQuelle(p, bild.rect(), CheckBoxO->isChecked() && CheckBoxO->isEnabled() && !m_zeichnung);
  }
  if (AktPixelFormat != 32) bild = InBittiefe(bild, AktPixelFormat);
  return VorschauDrehenWinkel == 0 ? bild : bild.transformed(QTransform().rotate(VorschauDrehenWinkel));
}

void TBildZoomPanel::Bildkopieren1Click() {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  QApplication::clipboard()->setImage(PaintBox1BmpStretch);
}

void TBildZoomPanel::BildAnsichtkopieren1Click() {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  QApplication::clipboard()->setImage(SichtbaresBild());
}
