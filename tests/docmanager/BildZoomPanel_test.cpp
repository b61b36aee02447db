/*
 * Drives a real, shown TBildZoomPanel as a user would, with typed zooms, keys, wheel and mouse
 * drags, and reads the outcome from its public controls and state. Lage holds the geometry (paint
 * box and scroll position), while PaintBox1BmpStretch is the scaled work image. Most tests load a
 * picture with SetzeBild or SetzeMultiBitmap first and then set a zoom, because sizes and scroll
 * ranges follow from both. Popup menus are answered by a hook, and key zooming runs on a test
 * clock, so neither waits for a person or for real time.
 */
#include "docmanager/BildZoomPanel.h"

#include "common/FreeWinBitmap.h"
#include "drawing/DxfCanvas.h"
#include "support/TestHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {

class BildZoomPanelTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    pane = std::make_unique<TBildZoomPanel>();
    pane->resize(700, 500);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    // Replaces the popup: the menu's name is recorded and menueAntwort comes back as the choice,
    // so no test blocks on an open menu.
    pane->MenuZeigen = [this](QMenu* m, const QPoint&) {
      menues << m->objectName();
      return menueAntwort;
    };
  }
  void TearDown() override {
    // The pane is destroyed before the base class tears down, the reverse of the order in SetUp.
    pane.reset();
    MilloraTest::TearDown();
  }
  static QImage Bild(int w, int h, QImage::Format f = QImage::Format_RGB32) {
    QImage b(w, h, QImage::Format_RGB32);
    b.fill(Qt::white);
    b.setPixel(0, 0, qRgb(255, 0, 0));  // marks the top-left corner
    // Converted last, because setPixel on a mono or indexed image expects a palette index and not
    // a colour.
    return f == QImage::Format_RGB32 ? b : b.convertToFormat(f);
  }
  void zoom(const QString& text) {
    pane->ZoomBox->setEditText(text);
    // The flag is cleared before SetzeZoom runs, so the typed text is applied without the state
    // that key O sets.
    pane->LastZommOptimal = false;
    pane->SetzeZoom();
  }
  // Sends the event straight to the viewport, so its effect is complete on return. The point p is
  // in viewport coordinates. As in Qt, knopf is the button that caused the event (none for a move)
  // and gedrueckt those still held (none after the release).
  void maus(QEvent::Type typ, Qt::MouseButton knopf, Qt::MouseButtons gedrueckt, QPoint p) {
    QWidget* vp = pane->ScrollBoxBMP->viewport();
    QMouseEvent e(typ, p, vp->mapToGlobal(p), knopf, gedrueckt, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
  std::unique_ptr<TBildZoomPanel> pane;
  QStringList menues;
  int menueAntwort = 0;
};

// Gives a loaded DXF canvas the interface needed for the millimetre read-out; drawing is left
// empty because only the mapping is tested. It keeps a reference, so the canvas must outlive it.
class DxfAblesung : public IBildZeichnung {
public:
  explicit DxfAblesung(const TDxfCanvas& c) : m_c(c) {}
  QSize Groesse() const override { return {m_c.Width(), m_c.Height()}; }
  void Zeichne(QPainter&, const QRect&) override {}
  bool Millimeter(double zoomProz, double dpi, TMmAbbildung& mm) const override {
    // The origin pairs the smallest x with the largest y, since y grows upwards in the drawing but
    // downwards in pixels.
    mm = MmAbbildung(zoomProz, dpi, m_c.FMinMappingExtent.x, m_c.FMaxMappingExtent.y);
    return true;
  }

private:
  const TDxfCanvas& m_c;
};

}  // namespace

TEST_F(BildZoomPanelTest, KeyZoomIsBatchedOnTheClock) {
  TestUhr uhr;
  pane->SetzeBild(Bild(400, 300));
  zoom("100");
  const int vorher = pane->Neuaufbauten;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pane->Taste(Qt::Key_Plus, Qt::NoModifier));
    // After each press only 40 ms pass before the update, too little for the waiting steps to be
    // applied.
    uhr.vor(40);
    pane->ActionListAUpdate();
  }
  EXPECT_EQ(pane->ZoomBox->currentText(), "100");
  // Now 191 ms have passed since the last press, and all three steps apply together: 100 goes to
  // 130 with a single rebuild, and 400x300 becomes 520x390.
  uhr.vor(151);
  pane->ActionListAUpdate();
  EXPECT_EQ(pane->ZoomBox->currentText(), "130");
  EXPECT_EQ(pane->Neuaufbauten, vorher + 1);
  EXPECT_EQ(pane->WheelZoomCount, 0);
  EXPECT_EQ(pane->Lage.PaintBox.size(), QSize(520, 390));
}

TEST_F(BildZoomPanelTest, PixelEntriesAndWorkSize) {
  pane->SetzeBild(Bild(1600, 1200));
  zoom("50");
  const QSize vorher = pane->Lage.PaintBox.size();
  for (const char* falsch : {"abc", "0"}) {
    // The answer must be queued before ZoomBoxChange, which asks for the number while it runs.
    // Text and zero are both refused and leave the picture as it was.
    dialoge().antworteEingabe(falsch);
    pane->ZoomBox->setCurrentIndex(pane->ZoomBox->findText("px-b"));
    pane->ZoomBoxChange();
    EXPECT_EQ(pane->Lage.PaintBox.size(), vorher) << falsch;
  }
  dialoge().antworteEingabe("800");
  pane->ZoomBox->setCurrentIndex(pane->ZoomBox->findText("px-b"));
  pane->ZoomBoxChange();
  EXPECT_EQ(pane->ZoomBox->currentText(), "px-b 800");
  EXPECT_GE(pane->ZoomBox->findText("px-b 800"), 0);
  // The height follows the 4:3 picture: 800*1200/1600=600.
  EXPECT_EQ(pane->Lage.PaintBox.size(), QSize(800, 600));

  pane->SetzeBild(Bild(8000, 6000));
  zoom("100");
  // The work image is limited to 6000 pixels on its longer side, so the height becomes
  // 6000*6000/8000=4500; the label shows this size too.
  EXPECT_EQ(pane->PaintBox1BmpStretch.size(), QSize(6000, 4500));
  EXPECT_EQ(pane->LabelBildGroeseAkt->text(), "6000x4500 Pixel");
}

TEST_F(BildZoomPanelTest, BitDepthsAndSmoothing) {
  pane->CheckBoxO->setChecked(false);
  pane->SetzeBild(Bild(40, 30));
  zoom("100");
  pane->ComboBoxBittiefe->setCurrentIndex(pane->ComboBoxBittiefe->findText("15"));
  pane->ComboBoxBittiefeChange(pane->ComboBoxBittiefe);
  // Qt's RGB16 serves the 15 bit choice as well.
  EXPECT_EQ(pane->PaintBox1BmpStretch.format(), QImage::Format_RGB16);

  struct Fall {
    QImage::Format format;
    const char* box;
  };
  pane->CheckBoxO->setChecked(true);
  // With smoothing on, the depth is raised, as one bit or a palette has no room for the blended
  // colours: 1 bit becomes 16 and 8 bit becomes 24. Box and work image must agree.
  for (const Fall& f : {Fall{QImage::Format_Mono, "16"}, Fall{QImage::Format_Indexed8, "24"}}) {
    pane->SetzeBild(Bild(40, 30, f.format));
    zoom("100");
    EXPECT_EQ(pane->ComboBoxBittiefe->currentText(), f.box);
    EXPECT_EQ(BittiefeVonFormat(pane->PaintBox1BmpStretch.format()), QString(f.box).toInt());
  }

  // A 2 x 1 black and white picture scaled up: grey only when smoothed.
  QImage sw(2, 1, QImage::Format_RGB32);
  sw.setPixel(0, 0, qRgb(0, 0, 0));
  sw.setPixel(1, 0, qRgb(255, 255, 255));
  // Counts the grey pixels in one row of the work image. At 1000 % the picture is 20x10, so row 5
  // lies inside it; the limits 10 and 245 keep nearly black or nearly white pixels from counting.
  auto graue = [&](bool glatt) {
    pane->CheckBoxO->setChecked(glatt);
    pane->SetzeBild(sw);
    zoom("1000");
    int n = 0;
    for (int x = 0; x < pane->PaintBox1BmpStretch.width(); ++x) {
      const int g = qGray(pane->PaintBox1BmpStretch.pixel(x, 5));
      n += g > 10 && g < 245;
    }
    return n;
  };
  EXPECT_GT(graue(true), 0);
  EXPECT_EQ(graue(false), 0);
}

TEST_F(BildZoomPanelTest, TurningKeepsTheWorkImageUnturned) {
  pane->SetzeBild(Bild(400, 300));
  zoom("100");
  pane->BitBtn3Click();
  EXPECT_EQ(pane->VorschauDrehenWinkel, 90);
  EXPECT_EQ(QSize(pane->Lage.BildBreite, pane->Lage.BildHoehe), QSize(300, 400));
  EXPECT_EQ(pane->Lage.PaintBox.size(), QSize(300, 400));
  // The rotation is applied only when the view is drawn: Lage has swapped sides, the work image
  // has not. Code reading PaintBox1BmpStretch therefore gets unturned coordinates.
  EXPECT_EQ(pane->PaintBox1BmpStretch.size(), QSize(400, 300));
  // The red top-left corner of the source shows at the top right.
  pane->Lage.SetzeScrollY(0);
  const QImage sicht = pane->SichtbaresBild();
  EXPECT_EQ(sicht.pixel(sicht.width() - 1, 0), qRgb(255, 0, 0));
  EXPECT_EQ(sicht.pixel(0, 0), qRgb(255, 255, 255));
  // With true the button turns the other way, from 90 back to 0.
  pane->BitBtn3Click(true);
  EXPECT_EQ(pane->VorschauDrehenWinkel, 0);
}

TEST_F(BildZoomPanelTest, RightDragBecomesARectangleFromTenPixels) {
  pane->SetzeBild(Bild(2000, 1500));
  zoom("50");
  // Taken relative to the paint box, which need not start at the viewport's corner.
  const QPoint start = pane->Lage.PaintBox.topLeft() + QPoint(100, 100);
  for (int weg : {9, 10}) {
    maus(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, start);
    maus(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, start + QPoint(weg, 0));
    maus(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, start + QPoint(weg, 0));
  }
  // Nine pixels still count as a click and bring the ordinary menu; ten make a rectangle and bring
  // the zoom menu.
  EXPECT_EQ(menues, (QStringList{"PopupMenuB", "PopupMenuZoom"}));

  // "Zoom Auswahl" of a 100 pixel rectangle at 50 %.
  menueAntwort = 1;
  // 200 picture pixels fill the client.
  const double erwartet = pane->Lage.ClientBreiteMax() / 2.0;
  const QPoint ecke = pane->Lage.PaintBox.topLeft() + QPoint(40, 40);
  maus(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, ecke);
  maus(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, ecke + QPoint(100, 60));
  maus(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, ecke + QPoint(100, 60));
  EXPECT_NEAR(pane->ZoomBox->currentText().toDouble(), erwartet, 1.0);
}

TEST_F(BildZoomPanelTest, PaneKeysAndWheel) {
  int geschlossen = 0;
  // The hook only counts, so the pane stays open for the keys that follow.
  pane->OnSchliessen = [&] { ++geschlossen; };
  pane->SetzeBild(Bild(3000, 3000));
  zoom("100");
  pane->DummyImageEdit->setFocus();
  QTest::keyClick(pane->DummyImageEdit, Qt::Key_5);
  // The edit field merely catches keys; a typed digit must not remain in it.
  EXPECT_TRUE(pane->DummyImageEdit->text().isEmpty());
  QTest::keyClick(pane->DummyImageEdit, Qt::Key_Down);
  EXPECT_GT(pane->Lage.ScrollY, 0);
  QTest::keyClick(pane->DummyImageEdit, Qt::Key_O);
  EXPECT_TRUE(pane->LastZommOptimal);
  QTest::keyClick(pane->DummyImageEdit, Qt::Key_B);
  EXPECT_EQ(geschlossen, 1);
  QTest::keyClick(pane->DummyImageEdit, Qt::Key_M);
  EXPECT_TRUE(pane->ZoomBox->hasFocus());

  // Ctrl + wheel counts a zoom step.
  pane->DummyImageEdit->setFocus();
  QWidget* vp = pane->ScrollBoxBMP->viewport();
  // An angle of 120 is one notch of an ordinary wheel.
  QWheelEvent rad(QPointF(50, 50), vp->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(vp, &rad);
  // The step is only counted here; as with the keys, an update applies it later.
  EXPECT_EQ(pane->WheelZoomCount, 1);
}

TEST_F(BildZoomPanelTest, MultiPagePictureAndDxfReadOut) {
  QStringList seiten;
  for (const char* farbe : {"red", "green", "blue"}) {
    seiten << pfad(QString("%1.png").arg(farbe));
    FuehreAus("convert", {"-size", "30x20", QString("xc:%1").arg(farbe), seiten.last()});
  }
  FuehreAus("convert", seiten + QStringList{pfad("s.tif")});
  auto multi = std::make_shared<TFreeMultiBitmap>();
  // Despite its name, the method is given a file path here.
  ASSERT_TRUE(multi->OpenFromMemory(pfad("s.tif")));
  pane->SetzeMultiBitmap(multi);
  EXPECT_EQ(pane->ComboBoxSeiten->count(), 3);
  EXPECT_EQ(pane->LabelSeiteVon->text(), "1 von 3");
  EXPECT_FALSE(pane->SeiteZurueck->isEnabled());
  pane->SeiteVorClick();
  EXPECT_EQ(pane->LabelSeiteVon->text(), "2 von 3");
  const QRgb gruen = pane->PaintBox1BmpStretch.pixel(1, 1);
  // ImageMagick's "green" is (0,128,0), not full green, hence the limit of 100.
  EXPECT_TRUE(qGreen(gruen) > 100 && qRed(gruen) < 10 && qBlue(gruen) < 10) << std::hex << gruen;
  pane->Leeren();

  FuehreAus("/usr/bin/python3", {"-c",
                        "import ezdxf,sys\n"
                        "d=ezdxf.new()\n"
                        "d.modelspace().add_line((10,20),(110,70))\n"
                        "d.saveas(sys.argv[1])\n",
                        pfad("l.dxf")});
  TDxfCanvas canvas;
  ASSERT_TRUE(bool(canvas.LoadFromFile(pfad("l.dxf"))));
  DxfAblesung dxf(canvas);
  TMmAbbildung mm;
  ASSERT_TRUE(dxf.Millimeter(100, 96, mm));
  // Pixel (0, 0) is the drawing's top-left corner (the reader adds a margin around the line).
  EXPECT_EQ(AblesungText(QPoint(0, 0), &mm, nullptr),
            QString::asprintf("X= %4.2f mm  Y= %4.2f mm", canvas.FMinMappingExtent.x, canvas.FMaxMappingExtent.y));
  // Bounds instead of exact values, because the margin moves the corner outwards from the line's
  // ends at x=10 and y=70.
  EXPECT_LE(canvas.FMinMappingExtent.x, 10.0);
  EXPECT_GE(canvas.FMaxMappingExtent.y, 70.0);
  // At 100 % and 96 dpi a pixel is 25.4/96=0.2646 mm; the selection below is thus 100*0.2646=26.46
  // mm wide and 13.23 mm high.
  EXPECT_EQ(QString::asprintf("%4.2f", mm.k), "0.26");
  const QRect auswahl(0, 0, 100, 50);
  EXPECT_TRUE(AblesungText(QPoint(0, 0), &mm, &auswahl).endsWith("  Auswahl Breite= 26.46 mm  Höhe= 13.23 mm"));
  // Without a millimetre mapping the read-out falls back to plain pixel coordinates.
  EXPECT_EQ(AblesungText(QPoint(3, 4), nullptr, nullptr), "X= 3  Y= 4");
}

TEST_F(BildZoomPanelTest, DraggingPastTheTopOrBottomTurnsThePage) {
  const QString tif = pfad("drei.tif");
  FuehreAus("convert", {"-size", "300x1500", "xc:red", "xc:green", "xc:blue", tif});
  auto multi = std::make_shared<TFreeMultiBitmap>();
  ASSERT_TRUE(multi->OpenFromMemory(tif));
  pane->SetzeMultiBitmap(multi, 0);
  zoom("100");
  // Page turning is tested at the ends of the scroll range, so the 1500 pixel pages must really
  // overflow the pane.
  ASSERT_TRUE(pane->Lage.VertikalLeiste());
  // Far enough from the edges that 30 pixels either way stay inside; the point can be reused since
  // the pages are equally large.
  const QPoint mitte(pane->Lage.PaintBox.center().x(), 200);
  // At the top of the first page, dragging down does nothing but pan.
  maus(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mitte);
  maus(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, mitte + QPoint(0, 30));
  maus(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mitte + QPoint(0, 30));
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 0);
  // Scrolled to the bottom, dragging up shows the next page from its top.
  pane->Lage.SetzeScrollY(pane->Lage.ScrollYMax());
  maus(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mitte);
  maus(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, mitte - QPoint(0, 30));
  maus(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mitte - QPoint(0, 30));
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 1);
  EXPECT_EQ(pane->Lage.ScrollY, 0);
  // At its top, dragging down shows the page before from its bottom.
  maus(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mitte);
  maus(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, mitte + QPoint(0, 30));
  maus(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mitte + QPoint(0, 30));
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 0);
  EXPECT_GT(pane->Lage.ScrollY, pane->Lage.ScrollYMax() - 20);  // at its bottom, give or take a scroll bar's width
  // The preview's pane turns no pages by dragging.
  pane->SeitenZiehen = false;
  // The pane still stands at the bottom of the first page, where the same upward drag turned the
  // page before; only the switch differs.
  maus(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mitte);
  maus(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, mitte - QPoint(0, 30));
  maus(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mitte - QPoint(0, 30));
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 0);
}
