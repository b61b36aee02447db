#include "common/PdfSeitenbaum.h"

#include "support/PdfFeindlich.h"
#include "support/TestHelpers.h"

#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

namespace {

class PdfSeitenbaumTest : public MilloraTest {
protected:
  QString dreiSeiten() {
    const QString datei = pfad("drei.pdf");
    QPdfWriter schreiber(datei);
    QPainter p(&schreiber);
    for (int i = 0; i < 3; ++i) {
      if (i) schreiber.newPage();
      p.drawText(100, 100, QStringLiteral("Seite %1").arg(i + 1));
    }
    return datei;
  }
};

}  // namespace

TEST_F(PdfSeitenbaumTest, ANodeListedTwiceIsRefusedARealTreeIsNot) {
  // The root lists itself; one subtree hangs under two parents; the cycle packed into an object stream.
  for (const char* name : {"PdfSeitenbaumZyklus.pdf", "PdfSeitenbaumGeteilt.pdf", "PdfSeitenbaumGepackt.pdf"}) {
    const QString grund = PruefePdfDatei(TestDaten(QStringLiteral("kaputt/") + name));
    EXPECT_TRUE(grund.startsWith(QStringLiteral("Der Seitenbaum nennt den Knoten"))) << name << grund.toStdString();
  }
  const QString echt = dreiSeiten();
  EXPECT_EQ(PruefePdfDatei(echt), QString());
  if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
    FuehreAus("qpdf", {"--object-streams=generate", echt, pfad("gepackt.pdf")});
    EXPECT_EQ(PruefePdfDatei(pfad("gepackt.pdf")), QString());
  }
  // What cannot be followed is left to the PDF library.
  EXPECT_EQ(PruefePdfSeitenbaum("%PDF-1.4 kein Baum"), QString());
  EXPECT_EQ(PruefePdfDatei(pfad("fehlt.pdf")), QString());
}

// A content stream that inflates to more than the library can finish, or many
// streams without an end, are refused before the library gets them; a real
// large page, a picture and a damaged stream or two are left to it.
TEST_F(PdfSeitenbaumTest, StreamsBeyondTheCeilingOrWithoutEndAreRefused) {
  const QString zuGross = u"ist entpackt größer als 24 MB"_qs, ohneEnde = u"Datenströme ohne Ende"_qs;
  QByteArray bild;
  ZLibPacken(QByteArray(64 << 20, '\0'), bild);
  const QByteArray bildSeite = PdfAusObjekten(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /B 4 0 R >> >> >>",
       "<< /Type /XObject /Subtype /Image /Width 8192 /Height 8192 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
       "/Filter /FlateDecode /Length " + QByteArray::number(bild.size()) + " >>\nstream\n" + bild + "\nendstream"});
  const struct {
    const char* fall;
    QByteArray pdf;
    QString grund;
  } faelle[] = {
      {"64 MB of lines", PdfEineSeite("0 0 595 842", PdfLinienInhalt(64 << 20)), zuGross},
      {"packed twice", PdfEineSeite("0 0 595 842", PdfLinienInhalt(64 << 20), 2), zuGross},
      {"just over", PdfEineSeite("0 0 595 842", PdfLinienInhalt(kPdfStromMaxBytes + 20)), zuGross},
      {"at the ceiling", PdfEineSeite("0 0 595 842", PdfLinienInhalt(kPdfStromMaxBytes - 20)), QString()},
      {"a picture of 64 MB", bildSeite, QString()},
      {"101 streams without end", PdfOffeneStroeme(kPdfOffeneStroemeMax + 1), ohneEnde},
      {"37,000 streams without end", PdfOffeneStroeme(37'000), ohneEnde},
      {"a damaged stream", PdfOffeneStroeme(1), QString()},
      {"a cut stream", PdfEineSeite("0 0 595 842", PdfLinienInhalt(1 << 20)).left(2000), QString()},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    const QString grund = PruefePdfStroeme(f.pdf);
    if (f.grund.isEmpty()) EXPECT_EQ(grund, QString());
    else EXPECT_TRUE(grund.contains(f.grund)) << grund.toStdString();
  }
  // The file check runs both looks; stopped early, it refuses nothing.
  SchreibeDatei(pfad("bombe.pdf"), faelle[0].pdf);
  EXPECT_TRUE(PruefePdfDatei(pfad("bombe.pdf")).contains(zuGross));
  EXPECT_EQ(PruefePdfDatei(pfad("bombe.pdf"), [] { return true; }), QString());
  EXPECT_EQ(PruefePdfDatei(dreiSeiten()), QString());
}
