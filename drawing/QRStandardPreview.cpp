/*
 * Shows a paged report in a dialog with zoom, thumbnails, text search, copying and hand-over to
 * print and save handlers. ZeigeBericht resets the counters and starts a timer; its steps raise
 * m_fertig towards m_gesamt, and PageAvailable brings the buttons, thumbnails and page in line
 * after each step. From then on page changes go through SelectPage and zoom changes through
 * SetzeZoom; both make the page widget drop its picture, which is drawn again at the next paint.
 * m_modus decides whether a resize computes the zoom anew. While a print or save runs,
 * m_ausgabeLaeuft holds back a second one and puts off closing.
 */
#include "drawing/QRStandardPreview.h"

#include "drawing/BildEinrichten.h"
#include "common/LeistenMenue.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <utility>

// One zoom step; the steps grow with the zoom. The tests are separate ifs and run from the highest
// range down, so a value just raised is not raised again: 45 becomes 50 and stays there, 9 becomes
// 10. From 1000 on nothing is added; 995 gives 1005, which SetzeZoom cuts to 1000.
int VorschauZoomSchritt(int z, bool vergroessern) {
  if (vergroessern) {
    if (z >= 50 && z < 1000) z += 10;
    if (z >= 10 && z <= 49) z += 5;
    if (z < 10) z += 1;
    return z;
  }
  // Downwards the ranges are tested from the lowest up for the same reason: 50 becomes 40 and is
  // not caught by the middle range, 12 becomes 7. At 5 or less the value stays as it is.
  if (z >= 6 && z < 10) z -= 1;
  if (z >= 10 && z <= 49) z -= 5;
  if (z >= 50) z -= 10;
  return z;
}

// The shown page at the current zoom.
class TVorschauSeitenBild final : public QWidget {
public:
  explicit TVorschauSeitenBild(TQRStandardPreview& v) : m_v(v) {}
  // Must follow each change of page, zoom or report: it fixes the widget's size from the page's
  // millimetres and drops the old picture. The drawing itself waits for the paint, so several
  // changes in a row cost one rendering.
  void Neu() {
    const double px = m_v.BildschirmPxProMm() * m_v.m_zoom / 100.0;
    const TBerichtSeite& s = m_v.m_bericht->Seite;
    setFixedSize(std::max(1, int(std::lround(s.Breite() * px))), std::max(1, int(std::lround(s.Laenge() * px))));
    m_bild = QImage();
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // A page not prepared yet stays a white sheet (m_seite is 1 while m_fertig is still 0). The
    // picture then stays null, so a later paint tries again. The scale must be the one used in
    // Neu, or picture and widget differ in size.
    if (m_bild.isNull() && m_v.m_seite <= m_v.m_fertig)
      m_bild = m_v.SeitenBild(m_v.m_seite, m_v.BildschirmPxProMm() * m_v.m_zoom / 100.0);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_bild.isNull()) p.drawImage(0, 0, m_bild);
    p.setPen(Qt::darkGray);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Takes the focus from the thumbnails or the search field; keys that DummyEdit does not use go
    // on to the dialog's keyPressEvent.
    m_v.DummyEdit->setFocus();
    // Ctrl and a left click switch between whole page and 100%; from page width or a free zoom the
    // first such click leads to the whole page.
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
      if (m_v.ZoomFit->isChecked())
        m_v.ZoomTo100Click();
      else
        m_v.ZoomToFitClick();
    }
  }

private:
  TQRStandardPreview& m_v;
  QImage m_bild;
};

// Thumbnails are drawn when their row is painted, so only visible rows cost anything.
class TVorschauMiniaturen final : public QStyledItemDelegate {
public:
  explicit TVorschauMiniaturen(TQRStandardPreview& v) : QStyledItemDelegate(&v), m_v(v) {}
  // Rows count from 0 and pages from 1. The page is rendered anew at each paint, nothing is kept.
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    const int seite = index.row() + 1;
    const QRect zelle = opt.rect;
    const int oben = p->fontMetrics().height() + 4;
    // Leaves a line for the page number above and 6 pixels on the other sides. ResizeThumb adds up
    // the same margins for the row height, so both places must change together.
    const QRect ziel = zelle.adjusted(6, oben, -6, -6);
    if (opt.state & QStyle::State_Selected) p->fillRect(zelle, opt.palette.highlight());
    if (ziel.width() > 0 && ziel.height() > 0 && seite <= m_v.m_fertig) {
      // Pixels per millimetre: a target 105 pixels wide for a page of 210 mm gives 0.5. The lower
      // bound of 1 mm keeps a page without width from dividing by zero.
      const double px = ziel.width() / std::max(1.0, m_v.m_bericht->Seite.Breite());
      p->fillRect(ziel, Qt::white);
      p->drawImage(ziel.topLeft(), m_v.SeitenBild(seite, px));
      p->setPen(Qt::black);
      p->drawRect(ziel.adjusted(0, 0, -1, -1));
    }
    p->setPen(Qt::black);
    p->drawText(zelle.left() + 6, zelle.top() + 2 + p->fontMetrics().ascent(), QString::number(seite));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_groesse; }
  // The row size in use until ResizeThumb has measured the grid; PageAvailable gives it to new
  // rows as well.
  QSize m_groesse{100, 140};

private:
  TQRStandardPreview& m_v;
};

namespace {

QToolButton* Werkzeug(QToolBar* leiste, const char* name, const QString& text, const QString& hinweis) {
  auto* b = new QToolButton(leiste);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hinweis);
  leiste->addWidget(b);
  return b;
}

} // namespace

// The report is held by pointer and must live as long as it is shown. The preparation starts at
// the very end, because PageAvailable already touches the buttons, lists and status labels built
// here.
TQRStandardPreview::TQRStandardPreview(TSeitenBericht& bericht, TVorschauEinstellungen& einstellungen, QWidget* parent)
    : QDialog(parent), m_bericht(&bericht), m_einstellungen(einstellungen) {
  setObjectName(QStringLiteral("QRStandardPreview"));
  m_titel = bericht.Titel;
  setWindowTitle(m_titel.isEmpty() ? QStringLiteral("Druck Vorschau : ") : QStringLiteral("Druck Vorschau : ") + m_titel);
  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(0, 0, 0, 0);
  // Stopping and closing have a bar of their own at the right: the other
  // buttons go behind the bar's extension when the window is narrow, these never.
  auto* leisten = new QHBoxLayout;
  leisten->setSpacing(0);
  haupt->addLayout(leisten);
  auto* leiste = new QToolBar(this);
  auto* ende = new QToolBar(this);
  leisten->addWidget(leiste, 1);
  leisten->addWidget(ende);
  ZoomFit = Werkzeug(leiste, "ZoomFit", QStringLiteral("Seite"), QStringLiteral("Optimale Größe"));
  Zoom100 = Werkzeug(leiste, "Zoom100", QStringLiteral("100%"), QStringLiteral("100% Größe"));
  ZoomToWidth = Werkzeug(leiste, "ZoomToWidth", QStringLiteral("Breite"), QStringLiteral("Auf Breite anpassen"));
  for (QToolButton* b : {ZoomFit, Zoom100, ZoomToWidth}) b->setCheckable(true);
  ZoomPlus = Werkzeug(leiste, "ZoomPlus", QStringLiteral("+"), QStringLiteral("Vergrößern"));
  ZoomMinus = Werkzeug(leiste, "ZoomMinus", QStringLiteral("-"), QStringLiteral("Verkleinern"));
  leiste->addSeparator();
  FirstPage = Werkzeug(leiste, "FirstPage", QStringLiteral("|<"), QStringLiteral("Erste Seite"));
  PreviousPage = Werkzeug(leiste, "PreviousPage", QStringLiteral("<"), QStringLiteral("Vorherige Seite"));
  nextPage = Werkzeug(leiste, "nextPage", QStringLiteral(">"), QStringLiteral("Nächste Seite"));
  LastPage = Werkzeug(leiste, "LastPage", QStringLiteral(">|"), QStringLiteral("Letzte Seite"));
  leiste->addSeparator();
  GotoPageButton = Werkzeug(leiste, "GotoPageButton", QStringLiteral("Seite..."), QStringLiteral("Auswahl einer Seite"));
  FindButton = Werkzeug(leiste, "FindButton", QStringLiteral("Suchen"), QStringLiteral("Suchen nach Text"));
  leiste->addSeparator();
  copybutton2 = Werkzeug(leiste, "copybutton2", QStringLiteral("Ansicht"),
                         QStringLiteral("Zoom Ansicht in Zwischenablage kopieren (als Bild)"));
  copybutton = Werkzeug(leiste, "copybutton", QStringLiteral("Kopieren"),
                        QStringLiteral("Seite in Zwischenablage kopieren") + QStringLiteral(" (als Bild)"));
  PrintSetup = Werkzeug(leiste, "PrintSetup", QStringLiteral("Einrichten"), QStringLiteral("Druckereinrichtung"));
  Print = Werkzeug(leiste, "Print", QStringLiteral("Drucken"), QStringLiteral("Drucken"));
  LoadReport = Werkzeug(leiste, "LoadReport", QStringLiteral("Laden"), QStringLiteral("Bericht laden"));
  SaveReport = Werkzeug(leiste, "SaveReport", QStringLiteral("Speichern"), QStringLiteral("Bericht speichern"));
  SaveReportOpen = Werkzeug(leiste, "SaveReportOpen", QStringLiteral("Öffnen"),
                            QStringLiteral("Bericht speichern") + QStringLiteral(" und mit Standardanwendung öffnen"));
  CancelButton = Werkzeug(ende, "CancelButton", QStringLiteral("Abbruch"), QStringLiteral("Reportgenerierung abbrechen"));
  ExitButton = Werkzeug(ende, "ExitButton", QStringLiteral("&Beenden"), QStringLiteral("Vorschau schließen"));
  // Hidden until SetzeSpeichernLaden supplies the handlers behind them.
  for (QToolButton* b : {LoadReport, SaveReport, SaveReportOpen}) LeistenKnopfZeigen(b, false);
  LeistenMenue(leiste);
  LeistenMenue(ende);
  for (QToolButton* b : {FirstPage, PreviousPage, nextPage, LastPage, GotoPageButton, FindButton, CancelButton})
    b->setEnabled(false);

  auto* teiler = new QSplitter(this);
  haupt->addWidget(teiler, 1);
  Tabs = new QTabWidget(teiler);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  ThumbGrid = new QListWidget(Tabs);
  ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
  // ResizeThumb and PageAvailable cast the grid's delegate back to this type unchecked, so no
  // other delegate may be set. The view does not own its delegate; the dialog frees it as its
  // parent.
  auto* miniaturen = new TVorschauMiniaturen(*this);
  ThumbGrid->setItemDelegate(miniaturen);
  Tabs->addTab(ThumbGrid, QStringLiteral("Miniaturbilder"));
  auto* suche = new QWidget(Tabs);
  auto* sv = new QVBoxLayout(suche);
  auto* gruppe = new QGroupBox(QStringLiteral("Suchtext"), suche);
  gruppe->setObjectName(QStringLiteral("GroupBox1"));
  auto* gl = new QHBoxLayout(gruppe);
  SearchText = new QLineEdit(gruppe);
  SearchText->setObjectName(QStringLiteral("SearchText"));
  FindButton1 = new QToolButton(gruppe);
  FindButton1->setObjectName(QStringLiteral("FindButton1"));
  FindButton1->setText(QStringLiteral("Suchen"));
  FindButton1->setToolTip(QStringLiteral("Suchen nach Text"));
  gl->addWidget(SearchText);
  gl->addWidget(FindButton1);
  sv->addWidget(gruppe);
  SearchResultBox = new QListWidget(suche);
  SearchResultBox->setObjectName(QStringLiteral("SearchResultBox"));
  SearchResultBox->setEnabled(false);
  sv->addWidget(SearchResultBox, 1);
  Tabs->addTab(suche, QStringLiteral("Suchergebnisse"));
  Tabs->setObjectName(QStringLiteral("Tabs"));
  // The side bar appears with the second prepared page or with the first search.
  Tabs->hide();
  QRPreview = new QScrollArea(teiler);
  QRPreview->setObjectName(QStringLiteral("QRPreview"));
  QRPreview->setAlignment(Qt::AlignCenter);
  QRPreview->setBackgroundRole(QPalette::Dark);
  QRPreview->horizontalScrollBar()->setSingleStep(52);
  QRPreview->verticalScrollBar()->setSingleStep(43);
  m_bild = new TVorschauSeitenBild(*this);
  QRPreview->setWidget(m_bild);
  // The wheel must be caught at the viewport, where the scroll area receives it, so that it can
  // zoom and turn pages.
  QRPreview->viewport()->installEventFilter(this);
  teiler->setStretchFactor(1, 1);
  DummyEdit = new QLineEdit(this);
  DummyEdit->setObjectName(QStringLiteral("DummyEdit"));
  // Lies outside the window: it is there to hold the keyboard focus, not to be seen.
  DummyEdit->setGeometry(-150, -50, 20, 20);

  auto* status = StatusBar = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar"));
  Panel0 = new QLabel(status);
  Panel0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Panel0->setFixedWidth(40);
  Panel1 = new QLabel(status);
  Panel1->setFixedWidth(120);
  Panel2 = new QLabel(status);
  Panel2->setMinimumWidth(50);
  status->addWidget(Panel0);
  status->addWidget(Panel1);
  status->addWidget(Panel2, 1);
  haupt->addWidget(status);

  connect(ZoomFit, &QToolButton::clicked, this, [this] { ZoomToFitClick(); });
  connect(Zoom100, &QToolButton::clicked, this, [this] { ZoomTo100Click(); });
  connect(ZoomToWidth, &QToolButton::clicked, this, [this] { ZoomToWidthClick(); });
  connect(ZoomPlus, &QToolButton::clicked, this, [this] { ZoomPlusClick(); });
  connect(ZoomMinus, &QToolButton::clicked, this, [this] { ZoomMinusClick(); });
  connect(FirstPage, &QToolButton::clicked, this, [this] { SelectPage(1); });
  connect(PreviousPage, &QToolButton::clicked, this, [this] { SelectPage(m_seite - 1); });
  connect(nextPage, &QToolButton::clicked, this, [this] { SelectPage(m_seite + 1); });
  connect(LastPage, &QToolButton::clicked, this, [this] { SelectPage(m_vorbereiten ? m_fertig - 1 : m_fertig); });
  connect(GotoPageButton, &QToolButton::clicked, this, [this] { GotoPageButtonClick(); });
  connect(FindButton, &QToolButton::clicked, this, [this] { FindButtonClick(true); });
  connect(FindButton1, &QToolButton::clicked, this, [this] { FindButtonClick(false); });
  connect(copybutton, &QToolButton::clicked, this, [this] { copybuttonClick(); });
  connect(copybutton2, &QToolButton::clicked, this, [this] { copybutton2Click(); });
  connect(Print, &QToolButton::clicked, this, [this] { PrintClick(); });
  connect(PrintSetup, &QToolButton::clicked, this, [this] {
    if (DruckerEinrichten) DruckerEinrichten();
  });
  connect(SaveReport, &QToolButton::clicked, this, [this] { SaveClick(false); });
  connect(SaveReportOpen, &QToolButton::clicked, this, [this] { SaveClick(true); });
  connect(LoadReport, &QToolButton::clicked, this, [this] {
    if (Laden) Laden();
  });
  connect(CancelButton, &QToolButton::clicked, this, [this] { CancelButtonClick(); });
  connect(ExitButton, &QToolButton::clicked, this, &QWidget::close);
  // m_auswahlIntern marks rows selected by the program, which must not come back as a page change.
  // The row is -1 when the list has no current row.
  connect(ThumbGrid, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!m_auswahlIntern && row >= 0) SelectPage(row + 1);
  });
  connect(SearchResultBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int s = item->data(Qt::UserRole).toInt();
    // The hits stay listed when another report is shown; a page number that report does not have
    // leads to page 1.
    SelectPage(s >= 1 && s <= m_fertig ? s : 1);
  });
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1)
      SearchText->setFocus();
    else
      ThumbGrid->setFocus();
  });
  SearchText->installEventFilter(this);
  // Thumbnails take the grid's width whenever it changes.
  ThumbGrid->viewport()->installEventFilter(this);

  // Size, state and zoom mode as the report holds them.
  resize(m_einstellungen.Breite, m_einstellungen.Hoehe);
  // Set after the size, so that leaving the maximized state leads back to the stored width and
  // height.
  if (m_einstellungen.Maximiert) setWindowState(Qt::WindowMaximized);
  using Z = TVorschauEinstellungen::Zoom;
  // A stored mode other than Width and Hundert counts as whole page.
  m_modus = m_einstellungen.ZoomModus == Z::Width ? Modus::Breite
            : m_einstellungen.ZoomModus == Z::Hundert ? Modus::Hundert
                                                      : Modus::Fit;
  ZoomFit->setChecked(m_modus == Modus::Fit);
  ZoomToWidth->setChecked(m_modus == Modus::Breite);
  Zoom100->setChecked(m_modus == Modus::Hundert);

  m_timer = new QTimer(this);
  // With interval 0 the timer fires whenever the event loop has worked off its events, so the
  // window stays usable and the preparation can be stopped between two steps.
  m_timer->setInterval(0);
  connect(m_timer, &QTimer::timeout, this, [this] { VorbereitenSchritt(); });
  ZeigeBericht(bericht, m_titel);
}

TQRStandardPreview::~TQRStandardPreview() = default;

// An empty handler hides its buttons again, so this can be called anew to withdraw saving or
// loading.
void TQRStandardPreview::SetzeSpeichernLaden(std::function<void(bool)> speichern, std::function<void()> laden) {
  Speichern = std::move(speichern);
  Laden = std::move(laden);
  for (QToolButton* b : {SaveReport, SaveReportOpen}) LeistenKnopfZeigen(b, bool(Speichern));
  LeistenKnopfZeigen(LoadReport, bool(Laden));
}

// Logical resolution of the window's screen: 96 dots per inch give 96 / 25.4, about 3.78 pixels
// per millimetre, which is what 100% zoom means here. Without a screen 96 is assumed.
double TQRStandardPreview::BildschirmPxProMm() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return (s ? s->logicalDotsPerInchX() : 96.0) / 25.4;
}

// Renders one page on white at the given scale; a page 210 mm wide at 150 / 25.4 becomes 1240
// pixels wide. The size is rounded as in Neu and is at least one pixel, since an empty image
// cannot be painted on.
QImage TQRStandardPreview::SeitenBild(int seite, double pxProMm) {
  const TBerichtSeite& s = m_bericht->Seite;
  QImage bild(std::max(1, int(std::lround(s.Breite() * pxProMm))), std::max(1, int(std::lround(s.Laenge() * pxProMm))),
              QImage::Format_RGB32);
  bild.fill(Qt::white);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  m_bericht->Zeichne(p, seite, pxProMm);
  return bild;
}

// --- preparation ----------------------------------------------------------------------------------

void TQRStandardPreview::ZeigeBericht(TSeitenBericht& bericht, const QString& titel) {
  // Both the constructor and ZeigeGeladen come through here, so everything left from an earlier
  // report has to be reset.
  m_bericht = &bericht;
  m_titel = titel;
  m_gesamt = bericht.Vorbereiten();
  m_fertig = 0;
  m_seite = 1;
  m_letzterFortschritt = 0;
  m_vorbereiten = true;
  // Called with m_fertig at 0 and the preparation marked as running: this empties the thumbnails
  // of an earlier report and locks the buttons before the first step.
  PageAvailable();
  m_timer->start();
}

void TQRStandardPreview::ZeigeGeladen(std::unique_ptr<TSeitenBericht> bericht, const QString& titel) {
  // Frees a report loaded before, to which m_bericht may still point; ZeigeBericht has to follow
  // directly, before anything draws.
  m_geladen = std::move(bericht);
  ZeigeBericht(*m_geladen, titel);
  setWindowTitle(QStringLiteral("Druck Vorschau : ") + titel);
}

void TQRStandardPreview::VorbereitenSchritt() {
  // At least one page a step, or the timer would run without end. With 10 pages and 4 a step
  // m_fertig goes 4, 8, 10 and the progress 40, 80, 100.
  m_fertig = std::min(m_gesamt, m_fertig + std::max(1, SeitenProSchritt));
  // Multiplied in 64 bits, so a very large page count cannot overflow. A report without pages
  // counts as 100% and ends in the first step.
  QRPreviewProgressUpdate(m_gesamt ? int(qint64(m_fertig) * 100 / m_gesamt) : 100);
  if (m_fertig >= m_gesamt) {
    // Both are set before PageAvailable, which reads m_vorbereiten to decide whether to release
    // the buttons.
    m_timer->stop();
    m_vorbereiten = false;
  }
  PageAvailable();
}

// The label changes only after at least 5 more points, so many small steps do not make it flicker:
// after 6 the next value shown is 11 or more. Reaching 100 clears it and sets the mark back to 0
// for the next report.
void TQRStandardPreview::QRPreviewProgressUpdate(int prozent) {
  if (prozent <= 0 || prozent >= 100) {
    Panel0->clear();
    m_letzterFortschritt = prozent >= 100 ? 0 : prozent;
    return;
  }
  if (prozent >= m_letzterFortschritt + 5) {
    Panel0->setText(QString::number(prozent) + u'%');
    m_letzterFortschritt = prozent;
  }
}

// Runs after each step and once more when the preparation is complete or stopped; the part behind
// the early return belongs to that last call.
void TQRStandardPreview::PageAvailable() {
  CancelButton->setEnabled(true);
  UpdateInfo();
  if (ThumbGrid->count() != m_fertig) {
    // Adding and removing rows can move the grid's current row, which would otherwise select a
    // page.
    m_auswahlIntern = true;
    const QSize groesse = static_cast<TVorschauMiniaturen*>(ThumbGrid->itemDelegate())->m_groesse;
    while (ThumbGrid->count() < m_fertig) {
      auto* item = new QListWidgetItem(ThumbGrid);
      item->setSizeHint(groesse);
    }
    while (ThumbGrid->count() > m_fertig) delete ThumbGrid->takeItem(ThumbGrid->count() - 1);
    m_auswahlIntern = false;
  }
  const bool fertig = !m_vorbereiten;
  for (QToolButton* b : {PrintSetup, Print, SaveReport, SaveReportOpen, LoadReport, FindButton, GotoPageButton,
                         FirstPage, PreviousPage, nextPage, LastPage})
    b->setEnabled(fertig);
  if (m_fertig > 1) Seitenleiste(true);
  if (!fertig) return;
  CancelButton->setEnabled(false);
  ResizeThumb();
  // The keys can already turn pages during the preparation; the finished report starts at page 1
  // all the same. This also holds with no page prepared, as SelectPage accepts page 1 then.
  SelectPage(1);
  ZoomAnwenden();
}

// What is prepared so far becomes the whole report: stopped at 40 of 200 pages, the preview goes
// on with 40 and shows page 1 of 40.
void TQRStandardPreview::CancelButtonClick() {
  if (!m_vorbereiten) return;
  m_timer->stop();
  m_vorbereiten = false;
  m_gesamt = m_fertig;
  QRPreviewProgressUpdate(100);
  PageAvailable();
}

void TQRStandardPreview::Seitenleiste(bool zeigen) { Tabs->setVisible(zeigen); }

// --- status and pages -------------------------------------------------------------------------------

void TQRStandardPreview::UpdateInfo() {
  Panel1->setText(QStringLiteral("Seite %1 von %2").arg(m_seite).arg(m_fertig));
  Panel2->setText(m_titel);
  if (SearchResultBox->count() == 0) return;
  const QSignalBlocker sperre(SearchResultBox);
  // Cleared first, so that no row stays marked when the shown page has no hit. The search adds at
  // most one row a page, so at most one matches.
  SearchResultBox->setCurrentRow(-1);
  for (int i = 0; i < SearchResultBox->count(); ++i)
    if (SearchResultBox->item(i)->data(Qt::UserRole).toInt() == m_seite) SearchResultBox->setCurrentRow(i);
}

// The one place that changes the page for buttons, keys, thumbnails and hits. A number out of
// range is ignored, so callers may pass m_seite - 1 or + 1 unchecked: on page 1 the step back asks
// for page 0 and nothing happens.
void TQRStandardPreview::SelectPage(int seite) {
  if (seite < 1 || seite > std::max(1, m_fertig)) return;
  m_seite = seite;
  m_bild->Neu();
  UpdateInfo();
  // The row may be missing, for page 1 before the first page is prepared.
  if (seite <= ThumbGrid->count()) {
    m_auswahlIntern = true;
    ThumbGrid->setCurrentRow(seite - 1);
    m_auswahlIntern = false;
  }
}

void TQRStandardPreview::GotoPageButtonClick() {
  QString wert = QString::number(m_seite);
  if (!InputQuery(QStringLiteral("Auswahl einer Seite von 1 bis %1").arg(m_fertig),
                  QStringLiteral("Eingabe einer Seitennummer"), wert))
    return;
  bool ok = false;
  const int s = wert.trimmed().toInt(&ok);
  // Text that is no number, 0 or a page beyond the last leads to page 1; cancelling the input
  // leaves the page as it is.
  SelectPage(ok && s >= 1 && s <= m_fertig ? s : 1);
}

// --- zoom -----------------------------------------------------------------------------------------

void TQRStandardPreview::SetzeZoom(int prozent) {
  // Catches the step from 995 to 1005 as well as a fit into a tiny window, which can come out at 0
  // or below.
  m_zoom = std::clamp(prozent, 1, 1000);
  m_bild->Neu();
  // The same label shows the progress while pages are being prepared and the zoom afterwards.
  Panel0->setText(QString::number(m_zoom) + u'%');
}

// Turns the mode into a percentage. Whole page takes the tighter side: a page of 210 x 297 mm at
// 96 dpi is about 794 x 1123 pixels, so a space of 800 x 600 gives 53. Rounding down keeps the
// page within the space, where rounding up could bring scroll bars.
void TQRStandardPreview::ZoomAnwenden() {
  const QSize platz = QRPreview->viewport()->size() - QSize(4, 4);
  const TBerichtSeite& s = m_bericht->Seite;
  const double px = BildschirmPxProMm();
  switch (m_modus) {
    case Modus::Fit:
      SetzeZoom(int(std::floor(100 * std::min(platz.width() / (s.Breite() * px), platz.height() / (s.Laenge() * px)))));
      break;
    // The width of the vertical scroll bar is taken off beforehand; when it appears for a long
    // page, the page still fits across.
    case Modus::Breite: SetzeZoom(int(std::floor(100 * (platz.width() - QRPreview->verticalScrollBar()->sizeHint().width()) / (s.Breite() * px)))); break;
    case Modus::Hundert: SetzeZoom(100); break;
    // Keeps the percentage but still rebuilds the page widget, whose size depends on the report's
    // page.
    case Modus::Andere: SetzeZoom(m_zoom); break;
  }
}

void TQRStandardPreview::ZoomToFitClick() {
  m_modus = Modus::Fit;
  // A click on a checkable button toggles it, so a second click would switch the active mode's
  // button off; each handler therefore sets the three buttons itself.
  ZoomFit->setChecked(true);
  Zoom100->setChecked(false);
  ZoomToWidth->setChecked(false);
  ZoomAnwenden();
}

void TQRStandardPreview::ZoomTo100Click() {
  m_modus = Modus::Hundert;
  ZoomFit->setChecked(false);
  Zoom100->setChecked(true);
  ZoomToWidth->setChecked(false);
  ZoomAnwenden();
}

void TQRStandardPreview::ZoomToWidthClick() {
  m_modus = Modus::Breite;
  ZoomFit->setChecked(false);
  Zoom100->setChecked(false);
  ZoomToWidth->setChecked(true);
  ZoomAnwenden();
}

void TQRStandardPreview::ZoomPlusClick() {
  const int z = VorschauZoomSchritt(m_zoom, true);
  // A free zoom belongs to no mode: later resizes leave it alone, and with the three buttons off
  // SchreibeEinstellungen keeps the mode stored before. From a fitted 53 this leads to 63.
  m_modus = Modus::Andere;
  for (QToolButton* b : {ZoomFit, Zoom100, ZoomToWidth}) b->setChecked(false);
  if (z != m_zoom) SetzeZoom(z);
}

void TQRStandardPreview::ZoomMinusClick() {
  const int z = VorschauZoomSchritt(m_zoom, false);
  m_modus = Modus::Andere;
  for (QToolButton* b : {ZoomFit, Zoom100, ZoomToWidth}) b->setChecked(false);
  // At the lower end the step returns the same value, and the page need not be drawn again.
  if (z != m_zoom) SetzeZoom(z);
}

void TQRStandardPreview::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // A fitted zoom follows the window; a free one stays, and while closing nothing is worked out
  // any more.
  if (!m_schliesst && m_modus != Modus::Andere) ZoomAnwenden();
}

void TQRStandardPreview::ResizeThumb() {
  auto* d = static_cast<TVorschauMiniaturen*>(ThumbGrid->itemDelegate());
  const TBerichtSeite& s = m_bericht->Seite;
  const int breite = std::max(20, ThumbGrid->viewport()->width() - 12);
  const int hoehe = int(std::lround(breite / std::max(1.0, s.Breite()) * s.Laenge()));
  // The 10 pixels are the 4 above and 6 below the picture in the delegate's paint, the 12 taken
  // off the width its two side margins. A grid 112 pixels wide and a page of 210 x 297 mm give a
  // picture of 100 x 141.
  const QSize groesse(ThumbGrid->viewport()->width(), hoehe + ThumbGrid->fontMetrics().height() + 10);
  // New row heights can show or hide the grid's scroll bar, which resizes the viewport and calls
  // this again; an unchanged size ends that.
  if (groesse == d->m_groesse) return;
  d->m_groesse = groesse;
  for (int i = 0; i < ThumbGrid->count(); ++i) ThumbGrid->item(i)->setSizeHint(groesse);
}

// --- keys and wheel -------------------------------------------------------------------------------

void TQRStandardPreview::Scrolle(int richtung, bool vertikal) {
  QScrollBar* s = vertikal ? QRPreview->verticalScrollBar() : QRPreview->horizontalScrollBar();
  // Sideways the movement ends at the page's edge; up and down it goes on to the neighbouring
  // page.
  if (!vertikal) {
    s->setValue(std::clamp(s->value() + richtung * s->singleStep(), 0, s->maximum()));
    return;
  }
  if (richtung < 0 && s->value() <= 0) {
    // At the top: the previous page, shown from its bottom.
    if (m_seite > 1) {
      SelectPage(m_seite - 1);
      // Lets the scroll area take in the new page before its maximum is read.
      QCoreApplication::processEvents();
      s->setValue(s->maximum());
    }
    return;
  }
  // A page that fits the window has a maximum of 0 and is at its top and bottom at once, so each
  // step turns the page.
  if (richtung > 0 && s->value() >= s->maximum()) {
    if (m_seite < m_fertig) {
      SelectPage(m_seite + 1);
      s->setValue(0);
    }
    return;
  }
  s->setValue(std::clamp(s->value() + richtung * s->singleStep(), 0, s->maximum()));
}

void TQRStandardPreview::keyPressEvent(QKeyEvent* e) {
  const bool strg = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_Escape:
      // During a print or a save Esc stops it, which watches for it; the preview stays.
      if (!m_ausgabeLaeuft) close();
      // Esc is not passed on to QDialog, which would reject the dialog even while an output runs.
      return;
    case Qt::Key_PageUp: SelectPage(strg ? 1 : m_seite - 1); return;
    // Needs no check of its own at either end, since SelectPage ignores numbers out of range.
    case Qt::Key_PageDown: SelectPage(strg ? m_fertig : m_seite + 1); return;
    case Qt::Key_Home: SelectPage(1); return;
    case Qt::Key_End: SelectPage(m_fertig); return;
    case Qt::Key_Left: Scrolle(-1, false); return;
    case Qt::Key_Right: Scrolle(1, false); return;
    case Qt::Key_Up: Scrolle(-1, true); return;
    case Qt::Key_Down: Scrolle(1, true); return;
    default: QDialog::keyPressEvent(e);
  }
}

bool TQRStandardPreview::eventFilter(QObject* o, QEvent* e) {
  if (o == ThumbGrid->viewport() && e->type() == QEvent::Resize) {
    ResizeThumb();
    // Not consumed: the grid has to see its resize too.
    return false;
  }
  if (o == QRPreview->viewport() && e->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(e);
    const bool weg = w->angleDelta().y() > 0; // turned away from the user
    if (w->modifiers() & Qt::ControlModifier) {
      weg ? ZoomPlusClick() : ZoomMinusClick();
    } else if (w->modifiers() & Qt::ShiftModifier) {
      Scrolle(weg ? -1 : 1, false);
    } else {
      Scrolle(weg ? -1 : 1, true);
    }
    // Consumed, or the scroll area would scroll a second time by itself.
    return true;
  }
  if (o == SearchText && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      FindButtonClick(false);
      return true;
    }
    if (k->key() == Qt::Key_Home || k->key() == Qt::Key_End) return false;
    return false;
  }
  return false;
}

// --- search ---------------------------------------------------------------------------------------

void TQRStandardPreview::FindButtonClick(bool mitDialog) {
  // The search covers the pages up to m_fertig, so it waits until their number is final.
  if (m_vorbereiten) return;
  Seitenleiste(true);
  Tabs->setCurrentIndex(1);
  QString text = SearchText->text();
  Qt::CaseSensitivity gross = Qt::CaseInsensitive;
  if (mitDialog) {
    // Our own small search dialog: the text and whether case matters.
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Suchen"));
    auto* l = new QVBoxLayout(&d);
    auto* feld = new QLineEdit(text, &d);
    feld->setObjectName(QStringLiteral("SuchDialogText"));
    auto* fall = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), &d);
    fall->setObjectName(QStringLiteral("SuchDialogFall"));
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(feld);
    l->addWidget(fall);
    l->addWidget(knoepfe);
    // A SuchDialog handler takes the place of the dialog built above, which is then not shown;
    // false from it means cancelled, like Cancel here. Cancelling keeps the earlier hits, though
    // the search tab is already open.
    if (SuchDialog ? !SuchDialog(text, gross) : d.exec() != QDialog::Accepted) return;
    if (!SuchDialog) {
      text = feld->text();
      gross = fall->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
  }
  SearchResultBox->setEnabled(true);
  SearchText->setText(text);
  SearchResultBox->clear();
  // An empty search text skips the loop and ends as not found.
  for (int s = 1; s <= m_fertig && !text.isEmpty(); ++s) {
    for (const TAnzeigeEintrag& e : m_bericht->Anzeige(s)) {
      // Each text entry is searched by itself, so words spread over two entries are not found. The
      // first match ends the page, giving one row a page however many matches it has.
      if (e.art == TAnzeigeEintrag::Art::Text && e.Text.contains(text, gross)) {
        auto* item = new QListWidgetItem(QStringLiteral("Seite %1").arg(s), SearchResultBox);
        item->setData(Qt::UserRole, s);
        break;
      }
    }
  }
  if (SearchResultBox->count() == 0) {
    SearchResultBox->addItem(QStringLiteral("Suchtext nicht gefunden"));
    // This row carries no page number and reads as 0, which no page has; disabled, it cannot be
    // clicked either. The next search enables the box again.
    SearchResultBox->setEnabled(false);
  }
  UpdateInfo();
}

// --- clipboard, print, close ------------------------------------------------------------------------

void TQRStandardPreview::copybuttonClick() {
  // The whole page at printer-like resolution; Linux has no metafiles on the clipboard.
  QApplication::clipboard()->setImage(SeitenBild(m_seite, 150 / 25.4));
}

void TQRStandardPreview::copybutton2Click() {
  // Takes the whole page widget at the current zoom with its grey frame, including what is
  // scrolled out of sight.
  QApplication::clipboard()->setImage(m_bild->grab().toImage());
}

void TQRStandardPreview::PrintClick() {
  if (Drucken) Ausgabe([this] { Drucken(*m_bericht); });
}

void TQRStandardPreview::SaveClick(bool oeffnen) {
  if (Speichern) Ausgabe([this, oeffnen] { Speichern(oeffnen); });
}

// Runs a print or a save under a lock. The handler may let events through while it works, so a
// second start is ignored and closeEvent puts a close off until the end. The deferred close is
// queued and runs from the event loop, after the handler has returned.
void TQRStandardPreview::Ausgabe(const std::function<void()>& ausgabe) {
  if (m_ausgabeLaeuft) return;
  m_ausgabeLaeuft = true;
  ExitButton->setEnabled(false);
  const auto fertig = [this] {
    ExitButton->setEnabled(true);
    m_ausgabeLaeuft = false;
    // A close asked for meanwhile is carried out now.
    if (std::exchange(m_schliessenNachAusgabe, false)) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  };
  try {
    ausgabe();
  } catch (...) {
    fertig();
    throw;
  }
  fertig();
}

// A close request is never lost: it ends a preparation that still runs, as
// "Reportgenerierung abbrechen" does, and waits for a print to end, which it
// may not cut off, nor a save.
void TQRStandardPreview::closeEvent(QCloseEvent* e) {
  // The request is noted and refused for now; Ausgabe repeats it when the output has ended.
  if (m_ausgabeLaeuft) {
    m_schliessenNachAusgabe = true;
    e->ignore();
    return;
  }
  if (m_vorbereiten) {
    // No further step may run on the closed preview.
    m_timer->stop();
    m_vorbereiten = false;
  }
  // Written before the base class closes the window, while its size and state can still be read.
  SchreibeEinstellungen();
  m_schliesst = true;
  QDialog::closeEvent(e);
}

void TQRStandardPreview::SchreibeEinstellungen() {
  TVorschauEinstellungen& v = m_einstellungen;
  // Maximized or minimized, the stored size stays that of the last normal window, so the next
  // preview can return to it.
  if (!isMaximized() && !isMinimized()) {
    v.Breite = width();
    v.Hoehe = height();
  }
  // A minimized window does not tell whether it was maximized before, so the stored value stays.
  if (!isMinimized()) v.Maximiert = isMaximized();
  using Z = TVorschauEinstellungen::Zoom;
  // After a free zoom none of the three is checked and the stored mode remains.
  if (ZoomFit->isChecked()) v.ZoomModus = Z::Fit;
  else if (ZoomToWidth->isChecked()) v.ZoomModus = Z::Width;
  else if (Zoom100->isChecked()) v.ZoomModus = Z::Hundert;
}
