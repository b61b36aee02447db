/*
 * Checks printing by sending it to a real PDF file and reading that back with the tools pdftotext
 * and pdfinfo, which must be installed. The fixture replaces the print dialog of TDrucken1 with a
 * callback that sets the PDF output, then a test prints a memo, rich text or a tree and compares
 * the extracted lines. The callback has to be set before printing, since its return value decides
 * whether anything is printed.
 */
#include "common/DruckHilfen.h"
#include "support/TestHelpers.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeView>

namespace {

class DruckHilfen : public MilloraTest {
protected:
  // The print dialog's stand-in: prints into a PDF file of the test folder.
  void druckeInPdf(TDrucken1& d) {
    d.PrintDialog1 = [this](QPrinter& p) {
      // The true returned below stands for a confirmed dialog; the cancel test returns false
      // instead and expects no file.
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf());
      return true;
    };
  }
  QString pdf() const { return pfad("druck.pdf"); }
  // The printed text as lines, without the empty ones and the page breaks.
  QStringList gedruckteZeilen() {
    const QString text = QString::fromUtf8(FuehreAus("pdftotext", {"-layout", pdf(), "-"}));
    QStringList out;
    for (const QString& z : text.split(u'\n')) {
      const QString t = QString(z).remove(u'\f');
      // Trimming also removes indentation and margins added by the layout mode, so tests on these
      // lines can compare text but not indentation.
      if (!t.trimmed().isEmpty()) out.append(t.trimmed());
    }
    return out;
  }
};

TEST_F(DruckHilfen, AMemoPrintedToPdfReadsBackAsItsLines) {
  QPlainTextEdit memo;
  const QStringList zeilen{"%", "O1000 (WELLE \u00c4\u00d6\u00dc)", "N10 G90 G54 X0 Y0", "N20 M30", "%"};
  memo.setPlainText(zeilen.join(u'\n'));
  TDrucken1 d;
  druckeInPdf(d);
  d.MemoDrucken(&memo);
  EXPECT_EQ(gedruckteZeilen(), zeilen);
}

TEST_F(DruckHilfen, ALongMemoGoesOnToFurtherPagesWithoutLosingALine) {
  QStringList zeilen;
  // Both %1 marks take the same number, so the lines run from "N10 X10.5" to "N2000 X2000.5" and a
  // lost or doubled one shows up.
  for (int i = 1; i <= 200; ++i) zeilen.append(QStringLiteral("N%1 X%1.5").arg(i * 10));
  TDrucken1 d;
  druckeInPdf(d);
  d.MemoDrucken(zeilen, QFont(QStringLiteral("DejaVu Sans Mono"), 10));
  EXPECT_EQ(gedruckteZeilen(), zeilen);
  const QString info = QString::fromUtf8(FuehreAus("pdfinfo", {pdf()}));
  // The line end in the pattern makes it match exactly one page; without it, 10 or more pages
  // would match as well.
  EXPECT_FALSE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
}

TEST_F(DruckHilfen, RichTextPrintsUnderTheProgramsNameAsJobTitle) {
  QTextEdit text;
  text.setHtml("<p><b>Bemerkung</b> zu O1000</p><p>Spannmittel pr\u00fcfen</p>");
  TDrucken1 d;
  druckeInPdf(d);
  d.RichEditDrucken(&text, "O1000.CNC");
  // The document adds a page number below the text.
  EXPECT_EQ(gedruckteZeilen().mid(0, 2), (QStringList{"Bemerkung zu O1000", "Spannmittel pr\u00fcfen"}));
  EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {pdf()})).contains(QRegularExpression("Title:\\s+O1000.CNC")));
}

TEST_F(DruckHilfen, CancellingThePrintDialogPrintsNothing) {
  TDrucken1 d;
  d.PrintDialog1 = [](QPrinter&) { return false; };
  d.MemoDrucken({"N10"}, QFont());
  EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_F(DruckHilfen, ATreePrintsItsExpandedRowsIndentedWithoutHeader) {
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({"Kopf1", "Kopf2"});
  auto* programm = new QStandardItem("Programm");
  auto* satz = new QStandardItem("Satz 1");
  satz->appendRow({new QStandardItem("verborgen"), new QStandardItem("x")});
  // Appending hands the items over to their parent and finally to the model, which deletes them.
  programm->appendRow({satz, new QStandardItem("Fraesen")});
  model.appendRow({programm, new QStandardItem("Kopf")});
  QTreeView baum;
  baum.setModel(&model);
  baum.expand(model.index(0, 0));  // "Satz 1" stays collapsed
  // Columns are joined by two spaces and each level is indented by two. The row "verborgen" is
  // missing because its parent is collapsed.
  EXPECT_EQ(BaumZeilen(&baum), (QStringList{"Programm  Kopf", "  Satz 1  Fraesen"}));
  TDrucken1 d;
  druckeInPdf(d);
  d.TreeDrucken(&baum);
  const QStringList gedruckt = gedruckteZeilen();
  // Exactly two lines also proves that the header Kopf1 and Kopf2 was not printed.
  ASSERT_EQ(gedruckt.size(), 2);
  EXPECT_TRUE(gedruckt[1].startsWith("Satz 1"));
}

} // namespace
