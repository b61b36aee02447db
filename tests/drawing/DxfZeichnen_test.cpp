/*
 * Draws canvases into images and checks the pixels. A test usually picks a case from faelle.json
 * with Fall, loads its drawing with LadeFall, paints it with Gezeichnet and compares colours or
 * the box of painted pixels. The canvas members mx, bx, my and by map drawing coordinates to
 * pixels and depend on the chosen size, so they are used after the width or zoom is set.
 */
#include "drawing/DruckBild.h"
#include "DxfTestHilfen.h"
#include "support/TestHelpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

// Returns the first case with this kind. A missing one is reported as a failure and gives an empty
// object, so the caller keeps running.
QJsonObject Fall(const QString& art) {
  QFile f(QStringLiteral(DXF_FIXTURES "/faelle.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
    if (v[u"art"].toString() == art) return v.toObject();
  ADD_FAILURE() << art.toStdString();
  return {};
}

void LadeFall(TDxfCanvas& c, const QJsonObject& fall) {
  LadeOk(c, LeseDatei(QStringLiteral(DXF_FIXTURES "/") + fall[u"datei"].toString()));
}

// The grey ground is neither black nor white, so a spot that Draw leaves unpainted shows up in the
// pixel checks.
QImage Gezeichnet(TDxfCanvas& c, int w, int h, QColor grund = Qt::gray) {
  QImage bild(w, h, QImage::Format_RGB32);
  bild.fill(grund);
  QPainter p(&bild);
  c.Draw(p, QRect(0, 0, w, h));
  return bild;
}

TEST(DxfZeichnen, OneLineOnBlackAndOnWhite) {
  TestCanvas c;
  LadeFall(c, Fall("zeichnen"));
  const QImage bild = Gezeichnet(c, 53, 166);
  for (int y = 0; y < 166; ++y)
    for (int x = 0; x < 53; ++x) {
      const QRgb p = bild.pixel(x, y) & 0xFFFFFF;
      // In the line's row only columns 7 to 44 are checked, which leaves the exact end pixels
      // open; the other rows must be wholly black.
      if (y == 83 && x >= 7 && x <= 44) {
        EXPECT_EQ(p, 0xFF0000u) << x;
      } else if (y != 83) {
        ASSERT_EQ(p, 0u) << x << "," << y;
      }
    }
  c.SetBlackOnWhite(true);
  const QImage weiss = Gezeichnet(c, 53, 166);
  EXPECT_EQ(weiss.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(weiss.pixel(26, 83) & 0xFFFFFF, 0xFF0000u);
}

TEST(DxfZeichnen, ArcThroughZeroMeetsEzdxfsPoints) {
  TestCanvas c;
  const QJsonObject fall = Fall("bogenpunkte");
  LadeFall(c, fall);
  c.SetWidth(400);
  const QImage bild = Gezeichnet(c, c.Width(), c.Height());
  const double mx = c.mx, bx = c.bx, my = c.my, by = c.by;
  // Looks at the pixel and its eight neighbours, which allows for rounding by one pixel.
  const auto gezeichnet = [&](double x, double y) {
    const int px = qRound(x * mx + bx), py = qRound(y * my + by);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (bild.valid(px + dx, py + dy) && (bild.pixel(px + dx, py + dy) & 0xFFFFFF) != 0) return true;
    return false;
  };
  for (const QJsonValue& p : fall[u"punkte"].toArray())
    EXPECT_TRUE(gezeichnet(p[0].toDouble(), p[1].toDouble())) << p[0].toDouble() << "," << p[1].toDouble();
  EXPECT_FALSE(gezeichnet(-10, 0)); // 180 degrees is not part of the arc
  EXPECT_FALSE(gezeichnet(0, 10));
}

TEST(DxfZeichnen, OnlyPureColoursAreSmoothed) {
  // TColor keeps red in the lowest byte, so 0x0000FF is full red and 0x0000FE just misses it.
  for (const auto& [farbe, glatt] : {std::pair{TColor(0x0000FE), false}, std::pair{TColor(0x0000FF), true}}) {
    TestCanvas c;
    LadeFall(c, Fall("zeichnen"));
    c.FDrawList.clear();
    TIntDxfEntity t;
    t.Kind = dxfText;
    t.Text = QStringLiteral("WOW");
    t.Zahl1 = 6;
    t.Point1 = {0, -4, 0};
    t.MyColor = farbe;
    c.FDrawList.push_back(t);
    c.SetWidth(400);
    const QImage bild = Gezeichnet(c, c.Width(), c.Height());
    const QRgb stift = qRgb(farbe & 0xFF, 0, 0);
    int zwischen = 0, stiftPixel = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) {
        const QRgb p = bild.pixel(x, y);
        if (p == stift) ++stiftPixel;
        else if ((p & 0xFFFFFF) != 0) ++zwischen;
      }
    EXPECT_GT(stiftPixel, 0) << farbe;
    EXPECT_EQ(zwischen > 0, glatt) << farbe;
  }
}

// The box of the pixels inside the area that are not the background.
QRect Belegt(const QImage& bild, const QRect& bereich, QRgb grund) {
  // Starts as an empty rectangle and grows by uniting; it stays empty when nothing was painted,
  // which the caller tests for.
  QRect box;
  for (int y = bereich.top(); y <= bereich.bottom(); ++y)
    for (int x = bereich.left(); x <= bereich.right(); ++x)
      if ((bild.pixel(x, y) & 0xFFFFFF) != grund) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(DxfZeichnen, TextsAreAsHighAsTheirHeightAndStandOnTheirPointAtEveryZoom) {
  const QJsonObject fall = Fall("texthoehen");
  for (const double zoom : {100.0, 300.0}) {
    SCOPED_TRACE(zoom);
    TDxfCanvas c; // the fonts of the system, as the windows draw
    LadeFall(c, fall);
    c.SetZoomProz(zoom);
    const QImage bild = Gezeichnet(c, c.Width(), c.Height(), Qt::black);
    QList<int> hoehen;
    for (const QJsonValue& t : fall[u"texte"].toArray()) {
      const double h = t[u"hoehe"].toDouble(), hp = h * c.mx;
      const QPointF e(t[u"punkt"][0].toDouble() * c.mx + c.bx, t[u"punkt"][1].toDouble() * c.my + c.by);
      // From one text height left of the insertion point to six right of it, and from three above
      // to one below. Clipping to the image keeps the pixel reads valid.
      const QRect bereich = QRect(QPoint(int(e.x() - hp), int(e.y() - 3 * hp)), QPoint(int(e.x() + 6 * hp), int(e.y() + hp)))
                                .intersected(bild.rect());
      const QRect box = Belegt(bild, bereich, 0);
      ASSERT_FALSE(box.isEmpty()) << h;
      // Capitals are as high as the text height; they stand on the insertion point.
      EXPECT_NEAR(box.height(), hp, 0.12 * hp + 1.5) << h;
      EXPECT_NEAR(box.bottom() + 1, e.y(), 0.15 * hp + 1.5) << h;
      EXPECT_NEAR(box.left(), e.x(), 0.2 * hp + 2) << h;
      hoehen << box.height();
    }
    ASSERT_EQ(hoehen.size(), 2);
    // The larger text is four times as high as the smaller; this must hold at both zooms.
    EXPECT_NEAR(double(hoehen[1]) / hoehen[0], 4.0, 0.4);
  }
}

TEST(DxfZeichnen, RefusalsAndHugeValues) {
  EXPECT_THROW(
      {
        try {
          TDxfCanvas::AssignFremd();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "TDxf.Assign geht nur mit einen anderen TDxf's");
          // Thrown again so that EXPECT_THROW outside still sees the type once the message has
          // been compared.
          throw;
        }
      },
      std::runtime_error);
  TestCanvas c;
  LadeFall(c, Fall("zeichnen"));
  EXPECT_THROW(c.SaveToClipboardFormat(), std::runtime_error);
  TestCanvas kopie;
  kopie.Assign(c);
  EXPECT_EQ(kopie.Width(), c.Width());
  EXPECT_EQ(kopie.FDrawList.size(), c.FDrawList.size());
  // Values far beyond any page neither overflow nor hang.
  TIntDxfEntity riesig;
  riesig.Kind = dxfArc;
  riesig.aCenter() = {5, 0, 0};
  riesig.aRadius() = 1e12;
  riesig.BegAngle() = 0;
  riesig.EndAngle() = 90;
  c.FDrawList.push_back(riesig);
  TIntDxfEntity text;
  text.Kind = dxfText;
  text.Text = QStringLiteral("X");
  text.Zahl1 = 1e9;
  c.FDrawList.push_back(text);
  const QImage bild = Gezeichnet(c, 53, 166);
  // The original line must still be painted in spite of the two oversized entities.
  EXPECT_EQ(bild.pixel(26, 83) & 0xFFFFFF, 0xFF0000u);
}

TEST(DxfZeichnen, PictureInterfaceChoosesByExtension) {
  const auto dxf = LadeDruckBild(QStringLiteral(DXF_FIXTURES "/eine_linie.dxf"));
  ASSERT_TRUE(dxf);
  ASSERT_NE(dxf->Dxf(), nullptr);
  dxf->SetWidth(140);
  EXPECT_EQ(dxf->Width(), 140);
  // Only the width was set; the height follows in the drawing's own ratio, 440 / 140.
  EXPECT_EQ(dxf->Height(), 440);
  EXPECT_FALSE(dxf->Empty());
  QString fehler;
  EXPECT_FALSE(LadeDruckBild(QStringLiteral(DXF_FIXTURES "/faelle.json"), &fehler));
}

} // namespace
