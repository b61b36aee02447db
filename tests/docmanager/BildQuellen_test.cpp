// A PDF page handed from the preview to the print set-up, printed into a PDF
// file: what poppler shows on paper against what the set-up window shows.
#include "docmanager/BildQuellen.h"

#include "drawing/BildEinrichten.h"
#include "drawing/PdfProzess.h"
#include "drawing/SeitenAnsicht.h"
#include "drawing/SeitenQuelle.h"
#include "support/PdfFeindlich.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <random>

namespace {

// Random short black strokes over a page of breite x hoehe points, as a plot is made of.
QByteArray Striche(double breite, double hoehe, int anzahl, unsigned saat) {
  std::mt19937 zufall(saat);
  std::uniform_real_distribution<double> x(0, breite), y(0, hoehe), d(-40, 40);
  QByteArray inhalt = "0.3 w\n";
  for (int i = 0; i < anzahl; ++i) {
    const double x0 = x(zufall), y0 = y(zufall);
    inhalt += QByteArray::number(x0, 'f', 1) + ' ' + QByteArray::number(y0, 'f', 1) + " m " +
              QByteArray::number(x0 + d(zufall), 'f', 1) + ' ' + QByteArray::number(y0 + d(zufall), 'f', 1) + " l S\n";
  }
  return inhalt;
}

struct Grau {
  double mittel = 0;
  int dunkelst = 255;
};
Grau Grauwerte(const QImage& bild) {
  const QImage grau = bild.convertToFormat(QImage::Format_Grayscale8);
  Grau g;
  qint64 summe = 0;
  for (int y = 0; y < grau.height(); ++y) {
    const uchar* z = grau.constScanLine(y);
    for (int x = 0; x < grau.width(); ++x) {
      summe += z[x];
      g.dunkelst = std::min<int>(g.dunkelst, z[x]);
    }
  }
  g.mittel = double(summe) / std::max<qint64>(1, qint64(grau.width()) * grau.height());
  return g;
}

class PdfSeitenDruck : public MilloraTest {};

// A tall plotter roll, an upright and a landscape page, each a single page of
// random strokes on white: on paper the page is white with strokes, as the
// window shows it, and its picture has the shape of the part it fills. When
// the library gives up on the page at the size for paper, the window's page is printed.
TEST_F(PdfSeitenDruck, APageOfStrokesPrintsWhiteWithStrokesInItsOwnShape) {
  struct Fall {
    const char* name;
    double breite, hoehe;  // points
    int striche;
    bool aufgegeben = false;  // the library gives up on the page for paper: the window's page is printed
  };
  for (const Fall& fall : {Fall{"Rolle", 2591, 11339, 3000}, Fall{"A4", 595, 842, 300}, Fall{"A4quer", 842, 595, 300},
                           Fall{"A4aufgegeben", 595, 842, 300, true}}) {
    SCOPED_TRACE(fall.name);
    const QString datei = pfad(QStringLiteral("%1.pdf").arg(fall.name));
    {
      QFile f(datei);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(PdfEineSeite("0 0 " + QByteArray::number(fall.breite) + ' ' + QByteArray::number(fall.hoehe),
                           Striche(fall.breite, fall.hoehe, fall.striche, 7)));
    }
    std::shared_ptr<TPdfDokument> dok = NeuesPdfDokument();
    const TPdfAntwort offen =
        dok->Warte([&](TPdfDokument::TFertig fertig) { dok->Oeffne(datei, QString(), std::move(fertig)); });
    ASSERT_TRUE(offen.Fehler.isEmpty()) << offen.Fehler.toStdString();
    TPdfSeitenZeichnung seite(dok, 0);

    TBildEinrichten f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<TSeitenQuelle> seiten;
    PdfDruckFuellen(f, seite, 0);
    DruckSeitenFuellen(f, seiten, datei, 1, 0, dok);
    f.SetzePaintBoxBild();
    f.resize(900, 700);
    f.show();
    f.CheckBox2->setChecked(false);
    if (fall.aufgegeben) dok->ZeitGrenzeMs = 1;
    QApplication::processEvents();
    const QImage ansicht = f.QuickRep1Ansicht->grab().toImage();
    const QImage gezeigt =
        ansicht.copy(f.QuickRep1Ansicht->PixelRechteck(f.Layout.Dokument).intersected(ansicht.rect()).adjusted(2, 2, -2, -2));

    f.DruckDatei = pfad(QStringLiteral("%1-druck.pdf").arg(fall.name));
    f.DruckAusgClick(false);
    ASSERT_TRUE(QFile::exists(f.DruckDatei));
    const QRectF teil = f.QuickRep1.Bilder.front().RechteckMM;
    // The picture on paper: as many pixels across as along, in the part's ratio.
    const QString liste = QString::fromUtf8(FuehreAus("pdfimages", {"-list", f.DruckDatei}));
    const QRegularExpressionMatch m = QRegularExpression(R"(\n\s*1\s+0\s+image\s+(\d+)\s+(\d+))").match(liste);
    ASSERT_TRUE(m.hasMatch()) << liste.toStdString();
    const double bildRatio = m.captured(1).toDouble() / m.captured(2).toDouble();
    EXPECT_NEAR(bildRatio / (teil.width() / teil.height()), 1, 0.05) << liste.toStdString();

    // The picture itself, and the part on paper as poppler shows it.
    FuehreAus("pdfimages", {"-all", f.DruckDatei, pfad(fall.name)});
    const QStringList bilder = QDir(pfad("")).entryList({QStringLiteral("%1-000.*").arg(fall.name)});
    ASSERT_EQ(bilder.size(), 1);
    const QImage bild(pfad(bilder.front()));
    ASSERT_FALSE(bild.isNull());
    constexpr double dpi = 50;
    FuehreAus("pdftoppm", {"-r", QString::number(dpi), "-png", f.DruckDatei, pfad(fall.name)});
    const QImage papier(pfad(QStringLiteral("%1-1.png").arg(fall.name)));
    ASSERT_FALSE(papier.isNull());
    const QImage gedruckt =
        papier.copy(QRectF(teil.topLeft() * dpi / 25.4, teil.size() * dpi / 25.4).toRect().adjusted(1, 1, -1, -1));
    struct Ansicht {
      const char* wo;
      QImage bild;
      bool striche;  // poppler averages many picture pixels into one: there only the whole is judged
    };
    for (const Ansicht& a : {Ansicht{"window", gezeigt, true}, Ansicht{"picture", bild, true},
                             Ansicht{"paper", gedruckt, false}}) {
      const Grau g = Grauwerte(a.bild);
      EXPECT_GT(g.mittel, 180) << a.wo;
      if (a.striche) {
        EXPECT_LT(g.dunkelst, 128) << a.wo;
      }
    }
  }
}

// A PDF of three pages prints three pages, each its own.
TEST_F(PdfSeitenDruck, EveryPagePrintsOnce) {
  const QString datei = pfad("drei.pdf");
  {
    QPdfWriter w(datei);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    for (int s = 0; s < 3; ++s) {
      if (s) w.newPage();
      // Page s black on its s-th third from the top.
      p.fillRect(QRect(0, s * w.height() / 3, w.width(), w.height() / 3), Qt::black);
    }
  }
  std::shared_ptr<TPdfDokument> dok = NeuesPdfDokument();
  ASSERT_TRUE(dok->Warte([&](TPdfDokument::TFertig fertig) { dok->Oeffne(datei, QString(), std::move(fertig)); })
                  .Fehler.isEmpty());
  TPdfSeitenZeichnung seite(dok, 0);
  TBildEinrichten f;
  f.setAttribute(Qt::WA_DeleteOnClose, false);
  std::unique_ptr<TSeitenQuelle> seiten;
  PdfDruckFuellen(f, seite, 0);
  DruckSeitenFuellen(f, seiten, datei, 3, 0, dok);
  f.SetzePaintBoxBild();
  f.show();
  f.CheckBox2->setChecked(false);
  f.ComboBoxQ->setCurrentIndex(2); // screen resolution: pages of a few hundred pixels
  f.DruckDatei = pfad("drei-druck.pdf");
  f.DruckAusgClick(false);
  EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {f.DruckDatei})).contains(QRegularExpression("Pages:\\s+3\\n")));
  FuehreAus("pdftoppm", {"-r", "20", "-png", f.DruckDatei, pfad("d")});
  const QRectF teil = f.QuickRep1.Bilder.front().RechteckMM;
  for (int s = 0; s < 3; ++s) {
    const QImage papier(pfad(QStringLiteral("d-%1.png").arg(s + 1)));
    ASSERT_FALSE(papier.isNull()) << s;
    for (int drittel = 0; drittel < 3; ++drittel) {
      const QPointF mitte(teil.center().x(), teil.top() + teil.height() * (drittel + 0.5) / 3);
      EXPECT_EQ(qGray(papier.pixel((mitte * 20 / 25.4).toPoint())) < 128, drittel == s) << s << " " << drittel;
    }
  }
}

} // namespace
