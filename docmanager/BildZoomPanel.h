#pragma once
// The zoomable picture pane: its tool bar, a scroll box with the paint box and
// the hidden focus edit. Picture view and preview host it. The picture is
// rendered once per zoom into a work image; painting copies the visible part,
// turned as the view is.
#include "docmanager/BildZoom.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRubberBand;
class QTimer;
class QToolButton;
class TFreeMultiBitmap;
class TFreeWinBitmap;

// A source that is drawn rather than held as pixels (a DXF drawing).
class IBildZeichnung {
public:
  virtual ~IBildZeichnung() = default;
  // Size in pixels at its own 100 %.
  virtual QSize Groesse() const = 0;
  // Draws the whole drawing into the rectangle (its scale follows the width).
  virtual void Zeichne(QPainter& p, const QRect& ziel) = 0;
  // Millimetre read-out at the zoom shown; false when the source has none.
  virtual bool Millimeter(double zoomProz, double dpi, TMmAbbildung& mm) const = 0;
};

class TBildZoomPanel;
class QBoxLayout;

// A button of a picture bar: named, with its hint, never taking the focus from the picture.
QPushButton* LeistenKnopf(QBoxLayout* lay, const char* name, const QString& text, const QString& hinweis);

class TBildScrollBox : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TBildScrollBox(TBildZoomPanel* pane);

protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* e) override;

private:
  TBildZoomPanel* m_pane;
};

class TBildZoomPanel : public QWidget {
  Q_OBJECT
public:
  explicit TBildZoomPanel(QWidget* parent = nullptr);
  ~TBildZoomPanel() override;

  // --- sources -------------------------------------------------------------------
  void SetzeBild(const QImage& bild);
  // A FreeImage picture; the pane shares it with its owner.
  void SetzeFreeImage(std::shared_ptr<TFreeWinBitmap> bild);
  // A multi-page picture lent by its owner; the page is locked into the pane's own page.
  void SetzeMultiBitmap(std::shared_ptr<TFreeMultiBitmap> multi, int seite = 0);
  void SetzeZeichnung(std::shared_ptr<IBildZeichnung> zeichnung);
  // Gives the locked page of a multi-page picture back, so that another pane can
  // lock its pages; ComboBoxSeitenChange locks it again.
  void SeiteFreigeben();
  // The drawing changed its size or content (a PDF page turned): rebuilt at the next zoom.
  void ZeichnungGeaendert();
  void Leeren();
  bool HatQuelle() const;

  // --- operations of the pane ----------------------------------------------------
  void SetzePaintBoxBild();
  void SetzePaintBoxBildStretch();
  void SetzeZoom(QObject* Sender = nullptr);
  void BerechneZoomNachBild(bool BreiteHoehe);
  void SetzeComboBoxBittiefeAktPixelFormat();
  void ComboBoxBittiefeChange(QObject* Sender);
  void SetzeMehrereSeiten();
  void ComboBoxSeitenChange();
  void SeiteVorClick();
  void SeiteZurueckClick();
  void BitBtn5Click();  // fit
  void BitBtn6Click();  // 100 %
  void BitBtn7Click();  // step in
  void BitBtn8Click();  // step out
  void BitBtn2Click();  // centre
  void BitBtn3Click(bool links = false);  // turn
  void CheckBoxOClick();
  void ZoomBoxChange();
  void ActionListAUpdate();
  void DummyImageEditSetFocus();
  // A key for the pane (real or made from the wheel); true when consumed.
  bool Taste(int key, Qt::KeyboardModifiers mod, bool vomRad = false);
  void Bildkopieren1Click();
  void BildAnsichtkopieren1Click();
  // The visible part as the screen shows it.
  QImage SichtbaresBild();
  // The whole picture as rendered at the current zoom, turned as shown.
  QImage ZoomBild() const;
  // The source at its own size, turned as shown.
  QImage OriginalBild();

  // --- state ---------------------------------------------------------------------
  TBildZoomLage Lage;
  QImage PaintBox1Bmp;         // the source at its own size (smooth rendering)
  QImage PaintBox1BmpStretch;  // the work image, unturned
  bool LastZommOptimal = false;
  bool PaintBox1PaintErlaubt = false;
  QString LastZoomGesetzt;
  int WheelZoomCount = 0;
  qint64 WheelZoomLastTickCount = 0;
  int VorschauDrehenWinkel = 0;
  int OrgPixelFormat = 24;  // bits per pixel
  int AktPixelFormat = 24;
  int Neuaufbauten = 0;      // work image builds, for tests and benchmarks
  QString Ablesung;          // the read-out text
  // Dragging past a page's top or bottom turns the page (not in the preview).
  bool SeitenZiehen = true;
  // The document manager's preview: every key belongs to the pane, B, M and O
  // do nothing, and the wheel works without the focus and leaves it (Alt: Home, End).
  bool VorschauTasten = false;

  // --- controls ------------------------------------------------------------------
  TBildScrollBox* ScrollBoxBMP = nullptr;
  QLineEdit* DummyImageEdit = nullptr;
  QComboBox* ZoomBox = nullptr;
  QPushButton *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr, *BitBtn2 = nullptr,
              *BitBtn3 = nullptr;
  QCheckBox* CheckBoxO = nullptr;
  QComboBox* ComboBoxBittiefe = nullptr;
  QComboBox* ComboBoxSeiten = nullptr;
  QToolButton *SeiteZurueck = nullptr, *SeiteVor = nullptr;
  QLabel *LabelSeiteVon = nullptr, *LabelBild = nullptr, *LabelBildGroese = nullptr, *LabelBildGroeseAkt = nullptr;
  QMenu* PopupMenuB = nullptr;
  QMenu* PopupMenuZoom = nullptr;
  QTimer* ResizeTimer1 = nullptr;
  // Stands in for the host's idle update while zoom requests wait.
  QTimer* ZoomTakt = nullptr;

  // --- hooks ---------------------------------------------------------------------
  std::function<void()> OnSchliessen;                  // key B
  std::function<void(const QString&)> OnStatusText;    // the read-out panel
  std::function<void()> OnBeschriftung;                // after a re-fit
  // A page chosen while no multi-page picture is set (the pages of a drawn PDF).
  std::function<void(int seite)> OnSeitenWechsel;
  // The rectangle menu's choice; tests answer it (1 zoom, 2 copy, 0 nothing).
  std::function<int(QMenu*, const QPoint&)> MenuZeigen;

  // --- painting and mouse (called by the scroll box) ----------------------------------
  void PaintBox1Paint(QPainter& p, const QRect& client);
  void MausDruck(QMouseEvent* e);
  void MausBewegung(QMouseEvent* e);
  void MausLos(QMouseEvent* e);
  void Rad(QWheelEvent* e);
  void ScrollBoxGroesse();
  void ScrollPositionGeaendert();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void BauLeiste();
  void QuelleGesetzt(int bpp, QSize groesse);
  void Leisten();
  void ZeichneQuelle(QPainter& p, const QRect& ziel, bool glatt);
  void SeiteLaden();
  int MenuErgebnis(QMenu* menu, const QPoint& global);
  void ZoomAnwenden();
  void ZoomSchritt(bool hinein);
  QPoint PaintBoxPunkt(const QPoint& viewport) const;
  void MausInfo(const QPoint& punkt);

  QImage m_bild;
  std::shared_ptr<TFreeWinBitmap> m_freeImage;
  std::shared_ptr<TFreeMultiBitmap> m_multi;
  std::unique_ptr<TFreeWinBitmap> m_seite;
  std::shared_ptr<IBildZeichnung> m_zeichnung;
  bool m_quelleGebaut = false;  // PaintBoxBildGesetzt

  // drag state
  bool FDragging = false;
  QPoint FDragOfs;
  QRect m_startPaintBox;
  int Ziehen = 0;  // 0 pan, 2 left edge, 4 top edge, 6 corner
  bool m_rahmen = false;
  QRect PaintBox1Rect;
  bool PaintBox1RahmenGezogen = false;
  bool VerschiebenSeiteNachOben = false, VerschiebenSeiteNachUnten = false;
  QRubberBand* m_band = nullptr;
  bool m_leistenAktualisierung = false;
  int m_radRest = 0;  // wheel angle not yet a whole notch
};
