#include "common/PdfSeitenbaum.h"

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
    const QString grund = PruefePdfSeitenbaumDatei(TestDaten(QStringLiteral("kaputt/") + name));
    EXPECT_TRUE(grund.startsWith(QStringLiteral("Der Seitenbaum nennt den Knoten"))) << name << grund.toStdString();
  }
  const QString echt = dreiSeiten();
  EXPECT_EQ(PruefePdfSeitenbaumDatei(echt), QString());
  if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
    FuehreAus("qpdf", {"--object-streams=generate", echt, pfad("gepackt.pdf")});
    EXPECT_EQ(PruefePdfSeitenbaumDatei(pfad("gepackt.pdf")), QString());
  }
  // What cannot be followed is left to the PDF library.
  EXPECT_EQ(PruefePdfSeitenbaum("%PDF-1.4 kein Baum"), QString());
  EXPECT_EQ(PruefePdfSeitenbaumDatei(pfad("fehlt.pdf")), QString());
}
