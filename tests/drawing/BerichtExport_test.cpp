/*
 * Checks what the report export writes, both directly through ExportiereBericht and through the
 * set-up window's save button. Tests that go through the window queue the dialog answers first,
 * click save, then read the file and the messages shown. Direct tests build a report, export it to
 * a temporary folder and read the result back, often with an outside tool such as pdftotext,
 * identify or ssconvert. The later tests make writing fail or stop it midway, and then look for an
 * untouched old file and no leftovers. Where an export was stopped or failed page by page, they
 * wait for trailing workers before they look at the folder.
 */
#include "drawing/BerichtDatei.h"
#include "drawing/BerichtExport.h"
#include "drawing/BildEinrichten.h"
#include "support/EchteDateiwahl.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// A fixed printer service for the window, so the tests do not depend on the printers installed on
// the machine.
class EinDrucker final : public TDruckerDienst {
public:
  QStringList Drucker() const override { return {"Laser"}; }
  QString StandardDrucker() const override { return "Laser"; }
  QList<TPapier> Papiere(const QString&) const override { return {{"A4", 9, {210, 297}}}; }
  QList<TPapierquelle> Papierquellen(const QString&) const override { return {}; }
  // 4960 x 7016 dots at 600 dpi are A4: 4960 / 600 * 25.4 = 209.97 mm. The last pair equals the
  // one before it, so this printer has no unprintable border.
  TDruckerRohmetrik Metrik(const QString&, int) const override { return {600, 600, 4960, 7016, 4960, 7016}; }
};

// Serves two kinds of test: dreiSeiten gives a report to export directly, while fenster and
// speichern go through the window and its scripted save dialog.
class Export : public MilloraTest {
protected:
  // Three pages of 40 lines; each line holds a word and a number as two cells.
  static TSeitenBericht dreiSeiten() {
    TSeitenBericht b;
    b.Titel = "Plan.nc";
    b.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    // The memo is exactly 40 line heights tall, so the 120 lines below fill 3 pages. The font is
    // set first because the line height is measured with it.
    b.Memo.RechteckMM = QRectF(10, 10, 190, 40 * b.ZeilenhoeheMM());
    // The quotes, the semicolon, the umlaut and <&> each need care in some format: CSV quoting,
    // character encoding or markup escaping. The space after the number lets a search for "Zeile1
    // " miss "Zeile10".
    for (int i = 1; i <= 120; ++i) b.Memo.Zeilen << QStringLiteral("Zeile%1 \"ä;b\" <&>").arg(i);
    TBerichtLabel l;
    l.RechteckMM = QRectF(10, 280, 100, 6);
    l.Schrift = QFont(QStringLiteral("DejaVu Sans"), 10);
    l.Text = [](int s) { return QStringLiteral("Seite %1").arg(s); };
    b.Labels.push_back(l);
    TBerichtLabel zahl = l;
    zahl.RechteckMM = QRectF(150, 280, 40, 6);
    // Gives the spreadsheets a fractional number to keep: page 3 yields 3 * 1.5 = 4.5, which the
    // CSV and spreadsheet tests look for beside "Seite 3".
    zahl.Text = [](int s) { return QString::number(s * 1.5); };
    b.Labels.push_back(zahl);
    b.Vorbereiten();
    return b;
  }
  TBildEinrichten* fenster() {
    auto* f = new TBildEinrichten(nullptr, std::make_unique<EinDrucker>());
    // m_fenster owns the window. If closing deleted it as well, the pointer would free it a second
    // time.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->TextModusAktiv = true;
    for (int i = 1; i <= 5; ++i) f->QRMemo1.Zeilen << QStringLiteral("Zeile %1").arg(i);
    f->SetzeDateiname(pfad("Plan.nc"));
    f->show();
    // Frees the window of an earlier call, so a pointer got from that call must not be used
    // afterwards.
    m_fenster.reset(f);
    return f;
  }
  // Both answers must be queued before the click, because the save dialog takes them while
  // SpeichernClick runs. The typ is the chosen filter, given as a format number or, for "Alle
  // Ausgabe Typen", as 17.
  void speichern(TBildEinrichten* f, const QString& name, int typ) {
    dialoge().antworteDatei(pfad(name));
    dialoge().antworteDateiTyp(typ);
    f->SpeichernClick(false);
  }
  std::unique_ptr<TBildEinrichten> m_fenster;
};

TEST_F(Export, ExtensionsFiltersAndPageFiles) {
  EXPECT_EQ(ExportFilterEinrichten().size(), 18);
  EXPECT_EQ(ExportFilterVorschau().size(), 21);
  EXPECT_EQ(ExportFormatVonEndung(".HTM", 16), ExpXHTML);
  // The second argument limits which formats an extension may name: ".PNG" is unknown up to 16 and
  // gives 0, but is found up to 20.
  EXPECT_EQ(ExportFormatVonEndung(".PNG", 16), 0);
  EXPECT_EQ(ExportFormatVonEndung(".PNG", 20), ExpPNG);
  EXPECT_EQ(ExportEndung(ExpWB2), ".WB2");
  EXPECT_EQ(ExportSeitenDatei("/a/Plan.BMP", 1), "/a/Plan.BMP");
  // Page 1 keeps the plain name; a later page puts its number before the extension.
  EXPECT_EQ(ExportSeitenDatei("/a/Plan.BMP", 3), "/a/Plan3.BMP");
}

TEST_F(Export, SaveDialogChoosesFormatByExtensionAndFilter) {
  TBildEinrichten* f = fenster();
  speichern(f, "Plan", ExpCSV);
  EXPECT_TRUE(LeseDatei(pfad("Plan.CSV")).contains("Zeile 1\r\n"));
  speichern(f, "Plan.pdf", ExpHTML); // the HTML filter wins over the extension
  EXPECT_TRUE(LeseDatei(pfad("Plan.pdf")).startsWith("<!DOCTYPE html>"));
  // Here the extension wins over the PDF filter: .htm means XHTML, so the file starts with an XML
  // declaration and must pass xmllint.
  speichern(f, "Plan.htm", ExpPDF);
  EXPECT_TRUE(LeseDatei(pfad("Plan.htm")).startsWith("<?xml"));
  FuehreAus("xmllint", {"--noout", pfad("Plan.htm")});
  speichern(f, "Plan", 17); // "Alle Ausgabe Typen": no extension to go by
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(dialoge().gezeigt.last().text, "Fehler, Sie haben eine ungültige Dateiendung angegeben:  !");
  speichern(f, "Liste.wk2", ExpWB2);
  EXPECT_TRUE(QFile::exists(pfad("Liste.wk2")));
  // "Nein" to the overwrite question leaves the old file as it was.
  SchreibeDatei(pfad("Alt.txt"), "alt\r\n");
  dialoge().antworte(dlg::Nein);
  speichern(f, "Alt.txt", ExpTXT);
  EXPECT_EQ(LeseDatei(pfad("Alt.txt")), "alt\r\n");
  EXPECT_TRUE(dialoge().gezeigt.last().text.startsWith("Die Datei \"" + pfad("Alt.txt") + "\" Existiert bereits!"));
  // Save and open: every page file of a picture export.
  QStringList geoeffnet;
  f->Oeffnen = [&](const QString& d) { geoeffnet << d; };
  // With an empty name the window opens what it saved last. That is still Liste.wk2, since the
  // refused save of Alt.txt wrote nothing.
  f->DateienOeffnen(QString());
  EXPECT_EQ(geoeffnet, QStringList{pfad("Liste.wk2")});
}

// The real save dialog with the program's own questions scripted: every save
// that replaces a file asks exactly once, about the file really written. The
// export asks in its own words after it has put on the format's extension; a
// save without a question of its own (here the PDF printer's) is asked by the
// dialog, about the name with the filter's extension.
TEST_F(Export, ReplacingAFileAsksOnceAboutTheNameWritten) {
  struct Fall {
    // The trailing underscore is needed because export is a C++ keyword.
    bool export_;        // else the PDF printer's save
    const char* getippt;
    const char* ziel;    // the file written or kept
    bool vorhanden;
    // 0 where no question may come; then no answer is queued.
    int antwort;         // to the one question
  };
  // The export appends ".PDF" and the dialog's filter ".pdf", so the case of the expected
  // extension shows which of them completed the name. A typed final point must not be doubled:
  // "Plan." becomes "Plan.PDF".
  const Fall faelle[] = {
      {true, "Plan.pdf", "Plan.pdf", true, dlg::Ja},  {true, "Plan.pdf", "Plan.pdf", true, dlg::Nein},
      {true, "Plan", "Plan.PDF", true, dlg::Ja},      {true, "Plan", "Plan.PDF", true, dlg::Nein},
      {true, "Plan", "Plan.PDF", false, 0},           {true, "Plan.", "Plan.PDF", true, dlg::Ja},
      {false, "Druck.pdf", "Druck.pdf", true, dlg::Ja}, {false, "Druck", "Druck.pdf", true, dlg::Ja},
      {false, "Druck", "Druck.pdf", true, dlg::Nein}, {false, "Druck", "Druck.pdf", false, 0},
      {false, "Druck.", "Druck.pdf", true, dlg::Nein},
  };
  TBildEinrichten* f = fenster();
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(std::string(fall.getippt) + (fall.vorhanden ? " vorhanden " : " neu ") + std::to_string(fall.antwort));
    const QString ziel = pfad(QString::fromLatin1(fall.ziel));
    // Files of the case before would raise a question of their own or upset the exact listing
    // below.
    for (const QString& alt : QDir(m_dir.path()).entryList({"Plan*", "Druck*"}, QDir::Files)) QFile::remove(pfad(alt));
    if (fall.vorhanden) SchreibeDatei(ziel, "alt");
    dialoge().reset();
    if (fall.antwort) dialoge().antworte(fall.antwort);
    QStringList fragen;
    QString gewaehlt;
    {
      EchteDateiwahl wahl(m_dir.path(), QString::fromLatin1(fall.getippt), fall.antwort == dlg::Ja);
      if (fall.export_) {
        f->SpeichernClick(false);
      } else {
        gewaehlt = ::dialoge().speichereDatei(QStringLiteral("Druck in Datei"), m_dir.path(), QStringLiteral("PDF-Datei (*.pdf)"));
      }
      // Copied out here because wahl ends with this block.
      fragen = wahl.qtFragen;
    }
    // A question can come from the file dialog itself or from the program. Both go into one list,
    // so being asked twice shows up as a size of 2.
    for (const Nachricht& n : dialoge().gezeigt) fragen << n.text;
    ASSERT_EQ(fragen.size(), fall.vorhanden ? 1 : 0) << fragen.join(" | ").toStdString();
    if (fall.vorhanden) {
      EXPECT_TRUE(fragen[0].contains(QString::fromLatin1(fall.ziel))) << fragen[0].toStdString();
    }
    const bool ersetzt = !fall.vorhanden || fall.antwort == dlg::Ja;
    if (fall.export_) {
      // The old content "alt" does not start with "%PDF", so this tells a replaced file from a
      // kept one.
      EXPECT_EQ(LeseDatei(ziel).startsWith("%PDF"), ersetzt);
      EXPECT_EQ(QDir(m_dir.path()).entryList({"Plan*"}, QDir::Files), QStringList{QString::fromLatin1(fall.ziel)});
    } else {
      // This branch only asks for a name and writes nothing; a refused overwrite must return an
      // empty name.
      EXPECT_EQ(gewaehlt, ersetzt ? ziel : QString());
    }
  }
}

TEST_F(Export, DocumentFormatsHoldTheText) {
  TSeitenBericht b = dreiSeiten();
  for (int format : {int(ExpPDF), int(ExpRTF), int(ExpDOC), int(ExpTXT), int(ExpHTML), int(ExpXHTML)}) {
    // The format number after the extension keeps the files apart even if two formats share an
    // extension.
    const QString datei = pfad("Plan" + ExportEndung(format) + QString::number(format));
    ASSERT_TRUE(ExportiereBericht(b, format, datei).Ok) << format;
    QString text;
    // PDF needs a converter, and DOC is read as RTF like the RTF file itself. The remaining
    // formats are decoded both as UTF-8 and as Latin-1, so the search works with either encoding.
    if (format == ExpPDF)
      text = QString::fromUtf8(FuehreAus("pdftotext", {datei, "-"}));
    else if (format == ExpRTF || format == ExpDOC)
      text = QString::fromUtf8(FuehreAus("unrtf", {"--text", datei}));
    else
      text = QString::fromUtf8(LeseDatei(datei)) + QString::fromLatin1(LeseDatei(datei));
    // First line, last line and last page: a lost page at either end is noticed.
    for (const char* z : {"Zeile1 ", "Zeile120", "Seite 3"}) EXPECT_TRUE(text.contains(z)) << format << " " << z;
    if (format == ExpXHTML) FuehreAus("xmllint", {"--noout", datei});
    if (format == ExpXHTML) {
      EXPECT_TRUE(text.contains("&lt;&amp;&gt;"));
    }
  }
}

TEST_F(Export, PicturesOnePerPageAndOneTiff) {
  TSeitenBericht b = dreiSeiten();
  for (int format : {int(ExpBMP), int(ExpJPG), int(ExpPNG)}) {
    const QString datei = pfad("Plan" + ExportEndung(format));
    const TExportErgebnis e = ExportiereBericht(b, format, datei);
    ASSERT_TRUE(e.Ok);
    EXPECT_EQ(e.Dateien, 3);
    // A4 at 96 dpi: 210 / 25.4 * 96 = 793.7 gives 794, and 297 / 25.4 * 96 = 1122.5 gives 1123.
    for (int s = 1; s <= 3; ++s)
      EXPECT_EQ(FuehreAus("identify", {"-format", "%w %h", ExportSeitenDatei(datei, s)}), "794 1123") << format << s;
  }
  ASSERT_TRUE(ExportiereBericht(b, ExpTIF, pfad("Plan.TIF")).Ok);
  // identify prints the index of each image in the file, so "0 1 2" means three pages in one TIFF.
  EXPECT_EQ(FuehreAus("identify", {"-format", "%p ", pfad("Plan.TIF")}).trimmed(), "0 1 2");
  ASSERT_TRUE(ExportiereBericht(b, ExpSVG, pfad("Plan.SVG")).Ok);
  FuehreAus("xmllint", {"--noout", pfad("Plan.SVG"), pfad("Plan3.SVG")});
  ASSERT_TRUE(ExportiereBericht(b, ExpEMF, pfad("Plan.EMF")).Ok);
  FuehreAus("emf2svg-conv", {"-i", pfad("Plan2.EMF"), "-o", pfad("emf.svg")});
  EXPECT_TRUE(LeseDatei(pfad("emf.svg")).contains("<image"));
  ASSERT_TRUE(ExportiereBericht(b, ExpWMF, pfad("Plan.WMF")).Ok);
  FuehreAus("wmf2svg", {"-o", pfad("wmf.svg"), pfad("Plan3.WMF")});
  EXPECT_TRUE(LeseDatei(pfad("wmf.svg")).contains("<image"));
}

// One file per page goes through the file writer: a page that cannot be
// written fails the export with the system's reason and leaves every old page
// file as it was; a finished one writes through a link and keeps a file's
// permissions, as a TIFF does.
TEST_F(Export, PictureFilesReplaceTheirTargetsThroughTheFileWriter) {
  TSeitenBericht b = dreiSeiten();
  const QString datei = pfad("Plan.PNG");
  SchreibeDatei(datei, "alt 1");
  ASSERT_TRUE(QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner));
  // Read back instead of reusing the flags set above, because Qt can report the current user's
  // rights beside the owner's.
  const QFile::Permissions rechte = QFile::permissions(datei);
  ASSERT_TRUE(QDir().mkpath(pfad("woanders")));
  SchreibeDatei(pfad("woanders/Seite2.PNG"), "alt 2");
  ASSERT_TRUE(QFile::link(pfad("woanders/Seite2.PNG"), pfad("Plan2.PNG")));
  {
    // Only page 3 fails. An export that replaced each target as soon as its page was done would
    // already have overwritten pages 1 and 2, and the checks below would notice.
    SchreibFehlerBeim voll(SchreibSchritt::Sync, pfad("Plan3.PNG"));
    const TExportErgebnis e = ExportiereBericht(b, ExpPNG, datei);
    EXPECT_FALSE(e.Ok);
    EXPECT_EQ(e.Fehler, kKeinPlatz);
  }
  TArbeitsFaden::NachlaufendeAbwarten();
  EXPECT_EQ(LeseDatei(datei), "alt 1");
  EXPECT_EQ(LeseDatei(pfad("woanders/Seite2.PNG")), "alt 2");
  // Hidden and system entries are listed too, so a leftover temporary file or a dangling link
  // would show.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList{"Plan.PNG", "Plan2.PNG"}));
  EXPECT_EQ(QDir(pfad("woanders")).entryList(QDir::Files | QDir::Hidden), QStringList{"Seite2.PNG"});

  ASSERT_TRUE(ExportiereBericht(b, ExpPNG, datei).Ok);
  EXPECT_TRUE(LeseDatei(datei).startsWith("\x89PNG"));
  EXPECT_EQ(QFile::permissions(datei), rechte);
  EXPECT_TRUE(QFileInfo(pfad("Plan2.PNG")).isSymLink());
  EXPECT_TRUE(LeseDatei(pfad("woanders/Seite2.PNG")).startsWith("\x89PNG"));
  EXPECT_TRUE(LeseDatei(pfad("Plan3.PNG")).startsWith("\x89PNG"));
  EXPECT_EQ(QDir(pfad("woanders")).entryList(QDir::Files | QDir::Hidden), QStringList{"Seite2.PNG"});

  SchreibeDatei(pfad("woanders/Rolle.TIF"), "alt");
  ASSERT_TRUE(QFile::setPermissions(pfad("woanders/Rolle.TIF"), rechte));
  ASSERT_TRUE(QFile::link(pfad("woanders/Rolle.TIF"), pfad("Rolle.TIF")));
  ASSERT_TRUE(ExportiereBericht(b, ExpTIF, pfad("Rolle.TIF")).Ok);
  EXPECT_TRUE(QFileInfo(pfad("Rolle.TIF")).isSymLink());
  EXPECT_EQ(FuehreAus("identify", {"-format", "%p ", pfad("woanders/Rolle.TIF")}).trimmed(), "0 1 2");
  EXPECT_EQ(QFile::permissions(pfad("woanders/Rolle.TIF")), rechte);
  EXPECT_EQ(QDir(m_dir.path()).entryList({"*.TIF", ".*"}, QDir::Files | QDir::Hidden), QStringList{"Rolle.TIF"});
}

TEST_F(Export, SpreadsheetsHoldTheCellsOfTheCsv) {
  TSeitenBericht b = dreiSeiten();
  ASSERT_TRUE(ExportiereBericht(b, ExpCSV, pfad("Plan.CSV")).Ok);
  const QByteArray csv = LeseDatei(pfad("Plan.CSV"));
  // The cell is quoted because it holds a semicolon and quotes, its inner quotes are doubled, and
  // \xe4 is the umlaut as a single byte, not UTF-8.
  EXPECT_TRUE(csv.contains("\"Zeile1 \"\"\xe4;b\"\" <&>\"\r\n"));
  EXPECT_TRUE(csv.contains("Seite 3;4.5\r\n"));
  // Our own cells, read back by Gnumeric from each spreadsheet format.
  const QList<QStringList> zellen = BerichtZellen(b);
  for (int format : {int(ExpXLS), int(ExpDIF), int(ExpSLK), int(ExpWB2), int(ExpWB1)}) {
    const QString datei = pfad("Tabelle" + ExportEndung(format));
    ASSERT_TRUE(ExportiereBericht(b, format, datei).Ok);
    const QString aus = pfad(QStringLiteral("gelesen%1.csv").arg(format));
    QStringList arg{datei, aus};
    // Names the importer for the two WB formats instead of leaving the choice to ssconvert. The
    // option is prepended because it has to stand before the file names.
    if (format == ExpWB2) arg.prepend("--import-type=Gnumeric_lotus:lotus");
    if (format == ExpWB1) arg.prepend("--import-type=Gnumeric_QPro:qpro");
    FuehreAus("ssconvert", arg);
    // Quotes are dropped so that the comparison does not depend on which cells ssconvert chooses
    // to quote.
    const QString gelesen = QString::fromUtf8(LeseDatei(aus)).remove(u'"');
    EXPECT_TRUE(gelesen.contains("Seite 3,4.5")) << format << gelesen.left(200).toStdString();
    EXPECT_TRUE(gelesen.contains("Zeile120")) << format;
  }
}

TEST_F(Export, SavedReportRoundTripsAndADamagedOneIsRefused) {
  TSeitenBericht b = dreiSeiten();
  ASSERT_TRUE(ExportiereBericht(b, ExpQRP, pfad("Plan.QRP")).Ok);
  const QByteArray daten = LeseDatei(pfad("Plan.QRP"));
  TSeitenBericht geladen;
  QString fehler;
  ASSERT_TRUE(LadeBericht(geladen, daten, &fehler)) << fehler.toStdString();
  ASSERT_EQ(geladen.Seitenzahl(), 3);
  for (int s = 1; s <= 3; ++s) {
    // 300 pixels for 210 mm is the scale used below; at that scale 297 mm come to 424 pixels. The
    // painters are declared after the images and so end before them.
    QImage a(300, 424, QImage::Format_RGB32), c(300, 424, QImage::Format_RGB32);
    a.fill(Qt::white);
    c.fill(Qt::white);
    QPainter pa(&a), pc(&c);
    b.Zeichne(pa, s, 300 / 210.0);
    geladen.Zeichne(pc, s, 300 / 210.0);
    EXPECT_EQ(a, c) << s;
  }
  // Cuts inside the start, in the middle and one byte before the end: even a single missing byte
  // must be refused.
  for (int laenge : {3, 20, int(daten.size()) / 2, int(daten.size()) - 1}) {
    TSeitenBericht kaputt;
    EXPECT_FALSE(LadeBericht(kaputt, daten.left(laenge), &fehler)) << laenge;
  }
  QByteArray riesig = daten;
  // The sum is 71. It depends on the saved layout and on the title "Plan.nc" with its 7
  // characters, so a change to either needs a new offset.
  riesig[4 + 4 + 8 + 8 + 1 + 32 + 4 + 7 + 3] = char(0x7f); // a page count far beyond the file
  TSeitenBericht kaputt;
  EXPECT_FALSE(LadeBericht(kaputt, riesig, &fehler));
  EXPECT_EQ(fehler, u"Datei beschädigt"_qs);
}

} // namespace

// FreeImage does not report every write it could not make: on a full disk a
// TIFF export fails and the earlier export stays as it was.
TEST_F(Export, ATiffOnAFullDiskFailsAndKeepsTheEarlierFile) {
  VollesDateisystem voll;
  // Mounting a file system may not be permitted where the tests run; the test is then skipped, not
  // failed.
  if (!voll.Gemountet()) GTEST_SKIP() << "no tmpfs can be mounted here";
  TSeitenBericht b = dreiSeiten();
  const QString datei = voll.Pfad("Plan.TIF");
  // This export has to succeed while there is still room, since its file is the one that must
  // survive.
  ASSERT_TRUE(ExportiereBericht(b, ExpTIF, datei).Ok);
  const QByteArray vorher = LeseDatei(datei);
  voll.Fuelle();
  EXPECT_FALSE(ExportiereBericht(b, ExpTIF, datei).Ok);
  EXPECT_EQ(LeseDatei(datei), vorher);
  EXPECT_EQ(QDir(voll.Ordner()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the file and the filler, no temporary file";
}

// An export that finds the disk full says so, from the set-up and from the preview alike.
TEST_F(Export, AFailedExportNamesTheSystemsReason) {
  TBildEinrichten* f = fenster();
  TSeitenBericht b = dreiSeiten();
  {
    // No path is given, so the failure meets both the text file and the PDF saved in this block.
    SchreibFehlerBeim voll(SchreibSchritt::Sync);
    speichern(f, "Plan.txt", ExpTXT);
    ASSERT_FALSE(dialoge().gezeigt.isEmpty());
    EXPECT_EQ(dialoge().gezeigt.last().text, "Fehler beim Erstellen der Datei: " + pfad("Plan.txt") + " !\r\n" + kKeinPlatz);
    // The answers are queued by hand because speichern would click the set-up's own save button,
    // while this save comes from the preview.
    dialoge().antworteDatei(pfad("Plan.pdf"));
    dialoge().antworteDateiTyp(ExpPDF);
    f->VorschauSpeichern(b, false);
    EXPECT_EQ(dialoge().gezeigt.last().text, "Fehler beim erstellen der Datei: " + pfad("Plan.pdf") + " !\r\n" + kKeinPlatz);
  }
  EXPECT_FALSE(QFile::exists(pfad("Plan.txt")));
  EXPECT_FALSE(QFile::exists(pfad("Plan.pdf")));
}

// Esc during an export of a large page stops it while the page is still being
// written or encoded: the file never appears, nor a temporary one.
TEST_F(Export, AStoppedExportLeavesNoFile) {
  TSeitenBericht b;
  b.Titel = "Rolle.pdf";
  b.Seite.BreiteMM = 500;
  b.Seite.LaengeMM = 1000;
  b.Memo.Sichtbar = false;
  TBerichtBild bild;
  bild.RechteckMM = QRectF(0, 0, 500, 1000);
  bild.Bild = QImage(1500, 3000, QImage::Format_RGB32);
  for (int y = 0; y < bild.Bild.height(); ++y) {
    auto* z = reinterpret_cast<quint32*>(bild.Bild.scanLine(y));
    // Random pixels hardly compress, so 1500 x 3000 of them, 18 million bytes, keep the encoders
    // busy long enough to be stopped. The OR sets the top byte to 0xff, as Format_RGB32 expects.
    for (int x = 0; x < bild.Bild.width(); ++x) z[x] = QRandomGenerator::global()->generate() | 0xff000000u;
  }
  b.Bilder.push_back(bild);
  b.Vorbereiten();
  for (const int format : {int(ExpPDF), int(ExpPNG), int(ExpSVG), int(ExpRTF), int(ExpXHTML), int(ExpTIF), int(ExpQRP)}) {
    SCOPED_TRACE(format);
    const QString datei = pfad("Rolle" + ExportEndung(format));
    bool stopp = false;
    // The timer fires only if the export lets events run while it works. An export that blocked
    // the window would finish normally and fail the test.
    QTimer::singleShot(0, [&] { stopp = true; });
    TFadenWarten warten;
    warten.Abbruch = [&] { return stopp; };
    const TExportErgebnis e = ExportiereBericht(b, format, datei, warten);
    EXPECT_TRUE(e.Abgebrochen);
    EXPECT_FALSE(e.Ok);
    // A stopped export can return while its worker is still ending; the folder is looked at only
    // after that.
    TArbeitsFaden::NachlaufendeAbwarten();
    EXPECT_EQ(QDir(pfad("")).entryList({"*Rolle*"}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// A long NC program exported as text, spreadsheet, TIFF, saved report or
// one picture per page lets the window's events run while its pages are
// worked; a stop between pages keeps the old file and leaves no temporary
// one, nor any of the pages before.
TEST_F(Export, EveryFormatWorksBesideTheWindowAndAStopKeepsTheOldFile) {
  TSeitenBericht b;
  b.Titel = "Lang.nc";
  b.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
  b.Memo.RechteckMM = b.Seite.Band();
  // A fixed seed gives the same program, and so the same page count, on every run.
  QRandomGenerator zufall(7);
  for (int i = 0; i < 3000; ++i)
    b.Memo.Zeilen << QStringLiteral("N%1 G0%2 X%3 Y%4 F%5")
                         .arg(i * 10)
                         .arg(zufall.bounded(4))
                         .arg(zufall.bounded(1000000) / 1000.0 - 500, 0, 'f', 3)
                         .arg(zufall.bounded(1000000) / 1000.0 - 500, 0, 'f', 3)
                         .arg(zufall.bounded(100, 5000));
  b.Vorbereiten();
  // Makes sure that a stop at page 3 falls well inside the report.
  ASSERT_GT(b.Seitenzahl(), 10);
  for (const int format : {int(ExpTXT), int(ExpCSV), int(ExpXLS), int(ExpDIF), int(ExpSLK), int(ExpWB1), int(ExpWB2),
                           int(ExpTIF), int(ExpQRP), int(ExpBMP), int(ExpSVG)}) {
    SCOPED_TRACE(format);
    // A folder for each format, so the listing at the end can name its one file exactly.
    const QString ordner = pfad(QString::number(format));
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString datei = ordner + "/Lang" + ExportEndung(format);
    SchreibeDatei(datei, "alt");
    bool ereignis = false;
    int seite = 0;
    QTimer::singleShot(0, [&] { ereignis = true; });
    TFadenWarten warten;
    // Both conditions are needed: a window event has run, and page 3 has been reported. If no
    // event ever ran, the export would go through to the end and fail the checks.
    warten.Abbruch = [&] { return ereignis && seite >= 3; };
    const TExportErgebnis e = ExportiereBericht(b, format, datei, warten, [&](int s) { seite = s; });
    EXPECT_TRUE(e.Abgebrochen);
    EXPECT_FALSE(e.Ok);
    // The stop must be noticed before page 4 is reported; a higher number would mean that Abbruch
    // was not asked between pages.
    EXPECT_EQ(seite, 3);
    TArbeitsFaden::NachlaufendeAbwarten();
    EXPECT_EQ(LeseDatei(datei), "alt");
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(datei).fileName()});
  }
}
