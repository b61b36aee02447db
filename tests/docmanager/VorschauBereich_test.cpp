// The preview area in the document manager window: the dispatcher on real
// files (ImageMagick pictures, QPdfWriter documents, zip archives), the view
// buttons, archive entries, the questions, and the automatic and timed preview.
#include "VorschauBereichTest.h"

#include "docmanager/BildAnsicht.h"
#include "docmanager/BildZoom.h"
#include "docmanager/BildZoomPanel.h"
#include "docmanager/VorschauSuche.h"
#include "drawing/BildEinrichten.h"
#include "editor/SuchDialoge.h"
#include "docmanager/DokuTabelleB.h"
#include "docmanager/DokuTabelleZ.h"
#include "docmanager/HexAnsicht.h"
#include <QLayout>
#include "docmanager/PdfAnsicht.h"
#include "docmanager/PdfSuche.h"
#include "docmanager/VorschauBereich.h"
#include "docmanager/VorschauText.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>


TEST_F(VorschauBereichTest, EachKindGoesToItsView) {
  const QString t = text("a.txt", "Zeile 1\r\nZeile 2\r\n");
  const QString png = bild("b.png", {"-size", "40x30", "xc:red"});
  const QString tif = bild("c.tif", {"-size", "20x20", "xc:red", "xc:green", "xc:blue", "xc:white", "xc:black"});
  ASSERT_EQ(FuehreAus("identify", {tif}).count('\n'), 5);
  const QString p = pdf("d.pdf", 2);
  const QString z = zip("e.zip", {t, png});
  zuordnen({t, png, tif, p, z});

  zeige(0);
  EXPECT_EQ(sichtbar(), "PanelSynMemo");
  EXPECT_EQ(v->Text->SynMemo1->Text().left(7), "Zeile 1");
  // A path longer than the box is shortened in the title; the hint holds it whole.
  EXPECT_TRUE(titel().startsWith(" /") && titel().endsWith("a.txt ")) << titel().toStdString();
  EXPECT_EQ(w->GroupBoxVor->toolTip(), t);
  EXPECT_EQ(w->LetzteVorschauDatei, t);

  zeige(1);
  EXPECT_EQ(sichtbar(), "PanelBMP");
  EXPECT_EQ(v->Bild->Lage.BildBreite, 40);

  zeige(2);
  EXPECT_EQ(sichtbar(), "PanelBMP");
  EXPECT_EQ(v->Bild->ComboBoxSeiten->count(), 5);

  zeige(3);
  EXPECT_EQ(sichtbar(), "PanelPDFViewer1");
  EXPECT_EQ(v->LabelSeiteVon->text(), "1 von 2");
  EXPECT_FALSE(v->SeiteZurueck->isEnabled());
  EXPECT_TRUE(v->SeiteVor->isEnabled());
  EXPECT_EQ(v->LabelBildGroese->text(), "595x842 Pixel");

  zeige(4);
  EXPECT_EQ(sichtbar(), "TabelleZ");
  EXPECT_EQ(w->TabelleZS.size(), 2);
}

TEST_F(VorschauBereichTest, ArchiveEntryIsExtractedBelowTheTemporaryFolderAndShownAgainByAViewButton) {
  const QString t = text("innen.txt", "Hallo aus dem Archiv\r\n");
  const QString z = zip("pack.zip", {t});
  QFile::remove(t);
  zuordnen({z});
  zeige(0);
  ASSERT_EQ(sichtbar(), "TabelleZ");

  w->TabelleZ->setCurrentIndex(w->TabelleZModell->index(0, 0));
  w->LastFocus = w->TabelleZ;
  w->BitBtn9Click(w->TabelleZ);
  const QString kopie = pfad("DokuZipTemp/pack/innen.txt");
  EXPECT_EQ(sichtbar(), "PanelSynMemo");
  EXPECT_EQ(w->LetzteVorschauDatei, kopie);
  EXPECT_TRUE(v->Text->SynMemo1->Text().startsWith("Hallo aus dem Archiv"));

  // A view button shows the copy again, in its kind.
  w->ToolButtonVHex->click();
  EXPECT_EQ(sichtbar(), "TabelleH");
  EXPECT_EQ(w->LetzteVorschauDatei, kopie);

  // The copies go when the program ends.
  EntferneVorschauKopien();
  EXPECT_FALSE(QFile::exists(kopie));
}

TEST_F(VorschauBereichTest, ExeFilesAndUnknownDocuments) {
  const QString t = text("x.txt", "x\r\n");
  const QString z = zip("s.zip", {t});
  // A self-extracting archive: the extractor stub in front of the zip.
  QByteArray sfx = LeseDatei("/usr/bin/unzipsfx");
  if (sfx.isEmpty()) GTEST_SKIP() << "unzipsfx fehlt";
  SchreibeDatei(pfad("s.EXE"), sfx + LeseDatei(z));
  FuehreAus("zip", {"-q", "-A", pfad("s.EXE")});
  SchreibeDatei(pfad("p.EXE"), QByteArray("MZ\x90\x00 kein Archiv", 16));
  const QString unbekannt = text("notiz.xyz", "freier Text\r\n");
  zuordnen({pfad("s.EXE"), pfad("p.EXE"), unbekannt});

  zeige(0);
  EXPECT_EQ(sichtbar(), "TabelleZ");
  zeige(1);
  EXPECT_EQ(sichtbar(), "TabelleH");
  // Nobody takes it, all kinds are allowed: the OLE step finds "Package" and shows text.
  QStringList ole;
  v->OleKlasse = [&ole](const QString& d) {
    ole << d;
    return QStringLiteral("Package");
  };
  zeige(2);
  EXPECT_EQ(sichtbar(), "PanelSynMemo");
  EXPECT_EQ(ole, QStringList{unbekannt});

  // "Auto - markierten Typen" with only ZIP: every ".EXE" is tried as an archive.
  w->AutoMarkiertenTypen1->setChecked(true);
  w->AutoAlleBekanntenDateien1->setChecked(false);
  for (QAction* a : {w->AutoAlleTextDateien1, w->AutoAlleBildDateien1}) a->setChecked(false);
  waehle({1});
  w->LetzteVorschauDatei.clear();
  w->BitBtn9Click(nullptr);
  EXPECT_EQ(titel(), " Keine Vorschau ");
  EXPECT_EQ(sichtbar(), "");
}

TEST_F(VorschauBereichTest, KindButtonsAndNoExtension) {
  const QString ohne = text("LIESMICH", "ohne Endung\r\n");
  const QString png = bild("b.png", {"-size", "10x10", "xc:red"});
  zuordnen({ohne, png});
  zeige(0);
  EXPECT_EQ(titel(), " Keine Auto Vorschau Datei ");
  // A kind button shows it in that kind.
  w->ToolButtonVText->click();
  EXPECT_EQ(sichtbar(), "PanelSynMemo");
  // A kind button for another kind: no fall-through.
  w->ToolButtonVPDF->click();
  EXPECT_EQ(titel(), " Keine Vorschau ");
  EXPECT_TRUE(w->ToolButtonVPDF->isChecked());
  // The next automatic preview with Auto down releases it.
  w->ToolButtonVAuto->setChecked(true);
  waehle({1});
  w->BitBtn9Click(nullptr);
  EXPECT_FALSE(w->ToolButtonVPDF->isChecked());
  EXPECT_EQ(sichtbar(), "PanelBMP");

  // An unreadable picture ends through "Package" as " Keine Vorschau ".
  const QString kaputt = text("kaputt.png", "kein Bild");
  w->TabelleBAddEintrag(kaputt, QString());
  zeige(2);
  EXPECT_EQ(titel(), " Keine Vorschau ");
  EXPECT_EQ(sichtbar(), "");
}

TEST_F(VorschauBereichTest, TheAutomaticPreviewLeavesTheShownEntryAndMultipleSelections) {
  const QString a = text("a.txt", "a\r\n");
  const QString b = text("b.txt", "b\r\n");
  zuordnen({a, b});
  zeige(0);
  v->Text->SynMemo1->SetText("geaendert in der Ansicht");
  waehle({0});
  w->BitBtn9Click(nullptr);
  EXPECT_EQ(v->Text->SynMemo1->Text(), "geaendert in der Ansicht");
  // Space shows it again.
  w->BitBtn9Click(w->TabelleB1);
  EXPECT_TRUE(v->Text->SynMemo1->Text().startsWith("a"));
  // Two selected: the automatic preview does nothing.
  waehle({0, 1}, 1);
  w->BitBtn9Click(nullptr);
  EXPECT_EQ(w->LetzteVorschauDatei, a);
}

TEST_F(VorschauBereichTest, UnsavedChangesAskAndOnlyNoGoesOn) {
  const QString a = text("a.txt", "a\r\n");
  const QString b = text("b.txt", "b\r\n");
  zuordnen({a, b});
  zeige(0);
  // Typed just now: the question comes before the window's upkeep has seen it.
  w->SynMemo1->setFocus();
  QTest::keyClicks(w->SynMemo1, "Q");
  dialoge().antworte(dlg::Ja);
  zeige(1);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains("\"a.txt\" wurde verändert!"));
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains(" Neue Vorschau abbrechen?"));
  EXPECT_EQ(w->LetzteVorschauDatei, a);
  EXPECT_TRUE(w->SynMemo1->Modified());
  dialoge().antworte(dlg::Nein);
  zeige(1);
  EXPECT_EQ(w->LetzteVorschauDatei, b);
  EXPECT_EQ(LeseDatei(a), QByteArray("a\r\n"));
}

TEST_F(VorschauBereichTest, LargeTextAsksFrom201MiB) {
  const QString gross = pfad("gross.txt");
  FuehreAus("truncate", {"-s", "201M", gross});
  zuordnen({gross});
  dialoge().antworte(dlg::Nein);
  zeige(0);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains("ist 201 MB groß."));
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains("Vorschau als Text anzeigen?"));
  EXPECT_EQ(titel(), " Keine Vorschau ");
}

TEST_F(VorschauBereichTest, MediaThePlayerCannotPlay) {
  const QString m = text("film.avi", "kein Film");
  zuordnen({m});
  QStringList ole;
  v->OleKlasse = [&ole](const QString& d) {
    ole << d;
    return QStringLiteral("Package");
  };
  v->MediaAbspielen = [](const QString&) { return false; };
  // All kinds allowed (Space): the OLE step is asked, and it still ends as " Keine Vorschau ".
  zeige(0);
  EXPECT_EQ(titel(), " Keine Vorschau ");
  EXPECT_EQ(ole, QStringList{m});
  EXPECT_EQ(sichtbar(), "");
  // The real player reports the broken file too (by content, not by name).
#if defined(__SANITIZE_ADDRESS__)
  // Its video window's backing store is never freed by the multimedia library.
  GTEST_SKIP() << "the real player only outside AddressSanitizer";
#endif
  v->MediaAbspielen = [this](const QString& d) { return v->StandardMediaAbspielen(d); };
  zeige(0);
  EXPECT_EQ(titel(), " Keine Vorschau ");
}

TEST_F(VorschauBereichTest, TimedPreviewStepsThroughTheSelectionAndStops) {
  QStringList dateien;
  for (const char* n : {"1.txt", "2.txt", "3.txt", "4.txt"}) dateien << text(n, QByteArray(n) + "\r\n");
  zuordnen(dateien);
  w->ZeitVorschauZeit->setValue(3);
  waehle({0, 1, 2}, 1);
  w->BitBtnZeitVorschau->click();
  EXPECT_TRUE(v->AutoVorschauZeitAktiv);
  EXPECT_EQ(w->LetzteVorschauDatei, dateien[0]);
  EXPECT_EQ(v->TimerV->interval(), 3000);
  EXPECT_TRUE(v->TimerV->isActive());
  v->TimerVTimer(v->TimerV);
  EXPECT_EQ(w->LetzteVorschauDatei, dateien[1]);
  v->TimerVTimer(v->TimerV);
  EXPECT_EQ(w->LetzteVorschauDatei, dateien[2]);
  v->TimerVTimer(v->TimerV);
  EXPECT_FALSE(v->AutoVorschauZeitAktiv);
  EXPECT_EQ(w->TabelleB1->SelectedCount(), 3);
  // After a start and stop the automatic preview waits 250 ms.
  EXPECT_EQ(v->TimerV->interval(), 250);

  // 0 seconds show each object 500 ms; an object not shown is left after 50 ms.
  w->ZeitVorschauZeit->setValue(0);
  v->AutoVorschauZeitAktiv = true;
  v->SetzeTimmerAutoVorschauZeit(true);
  EXPECT_EQ(v->TimerV->interval(), 500);
  v->SetzeTimmerAutoVorschauZeit(false);
  EXPECT_EQ(v->TimerV->interval(), 50);
  w->ZeitVorschauZeit->setValue(INT_MAX);
  v->SetzeTimmerAutoVorschauZeit(true);
  EXPECT_EQ(v->TimerV->interval(), INT_MAX);
}

TEST_F(VorschauBereichTest, MarkedKindsHint) {
  v->AutoVorschauSetzenClick(w->AutoMarkiertenTypen1);
  EXPECT_EQ(w->CheckBoxAutovorschau->toolTip(), "Auto Vorschau aktiv (markierte Typen, Text, Bild, ZIP, alle Ordner)");
  EXPECT_FALSE(w->AutoAlleBekanntenDateien1->isChecked());
  w->CheckBoxAutovorschau->setChecked(false);
  v->CheckBoxAutovorschauClick();
  EXPECT_EQ(w->CheckBoxAutovorschau->toolTip(), "Auto Vorschau nicht aktiv");
}

// --- picture and PDF views: zoom, rotation, find, text, password ---------------------------

namespace {

// Five pages, "Welle" on pages 2 and 5.
QString WellenPdf(const QString& pfad) {
  QPdfWriter schreiber(pfad);
  schreiber.setPageSize(QPageSize(QPageSize::A4));
  QPainter p(&schreiber);
  const char* texte[] = {"Deckblatt", "Eine Welle hier", "nichts", "leer", "Ende Welle"};
  for (int i = 0; i < 5; ++i) {
    if (i) schreiber.newPage();
    p.drawText(300, 300, QString::fromLatin1(texte[i]));
  }
  return pfad;
}

}  // namespace

TEST_F(VorschauBereichTest, PdfZoomRotationAndCtrlClick) {
  zuordnen({pdf("d.pdf", 1)});
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelPDFViewer1");
  const QStringList winkel = {"90°", "180°", "270°", "0°"};
  for (const QString& w_ : winkel) {
    v->SeiteDrehenClick(false);
    EXPECT_EQ(v->LabelWinkel->text(), w_);
  }
  v->SeiteDrehenClick(true);
  EXPECT_EQ(v->LabelWinkel->text(), "270°");
  v->SeiteDrehenClick(false);

  // n pixels wide: n / (s / 72 x dpi) x 100.
  w->ZoomBox->setEditText("px-b 1000");
  v->SetzeZoom();
  EXPECT_EQ(qRound(v->PDFViewer1->Zoom()), qRound(1000 / (595.0 / 72 * v->PDFViewer1->logicalDpiX()) * 100));
  EXPECT_EQ(v->PDFViewer1->SeitenPixel().width(), 1000);

  // Ctrl+click toggles fit and 100 %.
  v->BitBtn5Click();
  QTest::mouseClick(v->PDFViewer1->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
  EXPECT_EQ(qRound(v->PDFViewer1->Zoom()), 100);
  QTest::mouseClick(v->PDFViewer1->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
  EXPECT_NE(v->PDFViewer1->ZoomModus(), TPdfAnsicht::Modus::Prozent);

  // Three Ctrl+wheel notches within 150 ms: one zoom of three steps once 150 ms have passed.
  TestUhr uhr;
  w->ZoomBox->setEditText("100");
  v->SetzeZoom();
  for (int i = 0; i < 3; ++i) {
    v->ZoomAnfrage(true);
    uhr.vor(40);
    v->ActionListAUpdate();
  }
  EXPECT_EQ(qRound(v->PDFViewer1->Zoom()), 100);
  uhr.vor(151);
  v->ActionListAUpdate();
  EXPECT_EQ(w->ZoomBox->currentText(), "130");
  EXPECT_EQ(qRound(v->PDFViewer1->Zoom()), 130);
}

TEST_F(VorschauBereichTest, PdfFindWrapsAndCopiesText) {
  const QString p = WellenPdf(pfad("welle.pdf"));
  const QString raw = QString::fromUtf8(FuehreAus("pdftotext", {"-raw", p, "-"}));
  ASSERT_TRUE(raw.contains("Welle"));
  zuordnen({p});
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelPDFViewer1");
  TFindDialog* d = v->Suche->FindDialog1;
  d->SetFindText("Welle");
  d->SetDown(true);
  v->PdfSuchen();
  EXPECT_EQ(v->PDFViewer1->Seite(), 1);
  EXPECT_EQ(v->PDFViewer1->MarkierterText(), "Welle");
  v->PdfSuchen();
  EXPECT_EQ(v->PDFViewer1->Seite(), 4);
  dialoge().antworte(dlg::Ja);
  v->PdfSuchen();
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_TRUE(dialoge().gezeigt.last().text.endsWith("Soll vom Begin an weitergesucht werden?"));
  EXPECT_EQ(v->PDFViewer1->Seite(), 1);

  // Up from the first page: from the end, the last hit of page 5.
  v->ComboBoxSeiten->setCurrentIndex(0);
  v->PDFViewer1->SetzeSeite(0);
  d->SetDown(false);
  dialoge().antworte(dlg::Ja);
  v->PdfSuchen();
  EXPECT_TRUE(dialoge().gezeigt.last().text.endsWith("Soll vom Ende aus weitergesucht werden?"));
  EXPECT_EQ(v->PDFViewer1->Seite(), 4);

  // Esc confirmed between pages: a beep, the window's first status panel, then the question.
  v->PDFViewer1->SetzeSeite(0);
  d->SetDown(true);
  v->PdfSuche->Abbruch = [] { return true; };
  const int piepser = dialoge().piepser;
  const qsizetype gezeigt = dialoge().gezeigt.size();
  dialoge().antworte(dlg::Nein);
  v->PdfSuchen();
  EXPECT_EQ(dialoge().piepser, piepser + 1);
  EXPECT_EQ(w->StatusBar->PanelText(0), "PDF Durchsuchen mit der ESC Taste abgebrochen!");
  EXPECT_EQ(dialoge().gezeigt.size(), gezeigt + 1);
  EXPECT_EQ(v->PDFViewer1->Seite(), 0);

  // The whole text equals poppler's, whitespace aside.
  v->TextvonSeitekopieren1Click(0);
  auto normal = [](QString t) { return t.simplified().remove(' '); };
  EXPECT_EQ(normal(QApplication::clipboard()->text()), normal(raw));

  // PDF as text and back.
  v->PDFAlsTextClick();
  EXPECT_TRUE(w->PanelSynMemo->isVisibleTo(w));
  EXPECT_FALSE(w->PanelPDFViewer1->isVisibleTo(w));
  EXPECT_TRUE(v->Text->SynMemo1->Text().contains("Ende Welle"));
  v->AlsPDFAnzeigenClick();
  EXPECT_TRUE(w->PanelPDFViewer1->isVisibleTo(w));
}

TEST_F(VorschauBereichTest, EncryptedPdfAsksForThePassword) {
  const QString offen = pdf("offen.pdf", 1);
  const QString zu = pfad("zu.pdf");
  FuehreAus("qpdf", {"--encrypt", "u", "o", "256", "--", offen, zu});
  zuordnen({zu});
  dialoge().antworteEingabe("u");
  zeige(0);
  EXPECT_EQ(sichtbar(), "PanelPDFViewer1");
  EXPECT_EQ(dialoge().eingabeFragen, 1);
  // Cancelled: nothing is loaded (the PDF falls through and ends as " Keine Vorschau ").
  zeige(0);
  EXPECT_EQ(dialoge().eingabeFragen, 2);
  EXPECT_EQ(sichtbar(), "");
}

TEST_F(VorschauBereichTest, ZoomBoxAndTextFontSize) {
  zuordnen({bild("b.png", {"-size", "10x10", "xc:red"}), text("a.txt", "a\r\n")});
  zeige(0);
  ASSERT_TRUE(w->ZoomBox->isEnabled());
  QLineEdit* e = w->ZoomBox->lineEdit();
  e->clear();
  QTest::keyClicks(e, "12,5");
  EXPECT_EQ(e->text(), "12.5");
  const int piep = dialoge().piepser;
  QTest::keyClick(e, Qt::Key_A);
  EXPECT_EQ(dialoge().piepser, piep + 1);
  EXPECT_EQ(e->text(), "12.5");
  // Leaving the box applies what was typed.
  e->setFocus();
  e->clear();
  QTest::keyClicks(e, "50");
  EXPECT_EQ(v->Bild->Lage.PaintBox.width(), 10);
  w->TabelleB1->setFocus();
  EXPECT_EQ(v->Bild->Lage.PaintBox.width(), 5);

  zeige(1);
  const int groesse = v->Text->SynMemo1->Font().pointSize();
  v->BitBtn7Click();
  v->BitBtn7Click();
  EXPECT_EQ(v->Text->SynMemo1->Font().pointSize(), groesse + 2);
  v->BitBtn6Click();
  EXPECT_EQ(v->Text->SynMemo1->Font().pointSize(), groesse);
}

TEST_F(VorschauBereichTest, SmallPictureShowsAt100UnlessZoomIsKept) {
  const QSize client = [&] {
    zuordnen({bild("gross.png", {"-size", "3000x3000", "xc:red"})});
    zeige(0);
    // The first picture widens the preview to what the picture view's controls
    // need; shown again, it is measured at the width the others get.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->PanelErgVor->width() >= w->PanelErgVor->layout()->minimumSize().width(); }, 20000));
    zeige(0);
    return QSize(v->Bild->Lage.ClientBreiteMax(), v->Bild->Lage.ClientHoeheMax());
  }();
  const QString genau = bild("genau.png", {"-size", QString("%1x%2").arg(client.width()).arg(client.height()), "xc:red"});
  const QString breiter =
      bild("breiter.png", {"-size", QString("%1x%2").arg(client.width() + 1).arg(client.height()), "xc:red"});
  w->TabelleBAddEintrag(genau, QString());
  w->TabelleBAddEintrag(breiter, QString());
  zeige(1);
  EXPECT_EQ(w->ZoomBox->currentText(), "100");
  zeige(2);
  EXPECT_NE(w->ZoomBox->currentText(), "100");
  w->ZoomDauerhaft->setChecked(true);
  w->ZoomBox->setEditText("Optimal");
  zeige(1);
  EXPECT_TRUE(v->Bild->LastZommOptimal);
}

// "Drucken mit Standard Anwendung" from the assignment list: the first selected text goes to the
// print set-up whole; a kind the print set-up cannot take is refused.
TEST_F(VorschauBereichTest, PrintWithTheStandardApplicationHandsTheFirstSelectedText) {
  const QString t = text("erst.txt", "N10 G0\r\nN20 G1\r\n");
  const QString b = text("daten.bin", QByteArray("\x01\x02", 2));
  zuordnen({t, b});
  waehle({0, 1});
  w->TabelleB1->setFocus();
  QStringList gedruckt;
  QTimer::singleShot(0, [&] {
    if (!BildEinrichten) return;
    gedruckt = BildEinrichten->QRMemo1.Zeilen;
    BildEinrichten->reject();
  });
  w->DruckenMitStandardanwendungExecute();
  // The editor keeps the empty line after the last line end.
  EXPECT_EQ(gedruckt, (QStringList{"N10 G0", "N20 G1", ""}));
  EXPECT_EQ(w->LetzteVorschauDatei, t);
  EXPECT_FALSE(v->DateiDrucken(b));
}

// An archive in the assignment list is no document the print set-up takes:
// "Drucken mit Standard Anwendung" refuses it with the program's beep.
TEST_F(VorschauBereichTest, PrintingAnArchiveFromTheAssignmentListBeeps) {
  const QString t = text("innen.txt", "x\r\n");
  const QString z = zip("pack.zip", {t});
  zuordnen({z});
  w->TabelleB1->setFocus();
  w->ActionListAUpdate();
  ASSERT_TRUE(w->DruckenMitStandardanwendung->isEnabled());
  w->DruckenMitStandardanwendung->trigger();
  EXPECT_EQ(dialoge().piepser, 1);
}

TEST_F(VorschauBereichTest, PrintHandsTextSelectionHexRowsAndPages) {
  // Text with a selection: only the selection, NUL as blank, tabs expanded.
  QByteArray inhalt("ganz\r\na\tb");
  inhalt.append('\0');
  inhalt.append("c\r\n");
  zuordnen({text("t.txt", inhalt)});
  zeige(0);
  // The selection: from the second line on.
  v->Text->SynMemo1->SetSelStart(6);
  v->Text->SynMemo1->SetSelLength(int(v->Text->SynMemo1->Text().size()) - 6);
  QStringList gedruckt;
  QString gruppe;
  auto pruefen = [&] {
    QTimer::singleShot(0, [&] {
      if (!BildEinrichten) return;
      gedruckt = BildEinrichten->QRMemo1.Zeilen;
      gruppe = BildEinrichten->GroupBox2->title();
      BildEinrichten->reject();
    });
  };
  pruefen();
  v->DruckAusgClick();
  ASSERT_GE(gedruckt.size(), 1);
  EXPECT_EQ(gedruckt[0], QString("a") + QString(v->Text->SynMemo1->TabWidth() - 1, ' ') + "b c");

  // Hex: 20 001 rows ask first, and Yes prints nothing.
  const QString gross = pfad("gross.bin");
  SchreibeDatei(gross, QByteArray(20001 * 16, 'x'));
  const QString klein = pfad("klein.bin");
  SchreibeDatei(klein, QByteArray("0123456789ABCDEFabcd", 20));
  w->TabelleBAddEintrag(gross, QString());
  w->TabelleBAddEintrag(klein, QString());
  w->ToolButtonVHex->setChecked(true);
  w->ToolButtonVAuto->setChecked(false);
  zeige(1);
  ASSERT_TRUE(v->Hex->isVisibleTo(w));
  gedruckt.clear();
  dialoge().antworte(dlg::Ja);
  pruefen();
  v->DruckAusgClick();
  EXPECT_TRUE(dialoge().gezeigt.last().text.startsWith("Sie möchten 20001 Zeilen Drucken!"));
  EXPECT_TRUE(gedruckt.isEmpty());
  QApplication::processEvents();

  zeige(2);
  pruefen();
  v->DruckAusgClick();
  ASSERT_EQ(gedruckt.size(), 2);
  EXPECT_EQ(gedruckt[1], "abcd" + QString(12, ' ') + " 61626364" + QString(24, ' ') + " 00000010");

  // A 3-page TIF: " (Besteht aus 3 Bildern)", and the preview keeps its page.
  w->ToolButtonVAuto->setChecked(true);
  const QString tif = bild("drei.tif", {"-size", "20x20", "xc:red", "xc:green", "xc:blue"});
  w->TabelleBAddEintrag(tif, QString());
  zeige(3);
  ASSERT_EQ(sichtbar(), "PanelBMP");
  v->Bild->ComboBoxSeiten->setCurrentIndex(1);
  v->Bild->ComboBoxSeitenChange();
  pruefen();
  v->DruckAusgClick();
  EXPECT_TRUE(gruppe.endsWith(" (Besteht aus 3 Bildern)")) << gruppe.toStdString();
  EXPECT_EQ(v->Bild->ComboBoxSeiten->currentIndex(), 1);
  EXPECT_EQ(v->Bild->LabelSeiteVon->text(), "2 von 3");
}

TEST_F(VorschauBereichTest, PictureViewOpensModalForSeveralPages) {
  // The views share the preview's PDF helper: a loaded machine gets the time it needs.
  v->PDFViewer1->ZeitGrenzeMs = 600'000;
  zuordnen({pdf("eins.pdf", 1), pdf("fuenf.pdf", 5), bild("b.png", {"-size", "30x20", "xc:blue"}),
            bild("drei.tif", {"-size", "20x10", "xc:red", "xc:green", "xc:blue"})});
  QList<bool> modal;
  QList<QPointer<TBildAnsicht>> fenster_;
  v->BildAnsichtZeigen = [&](TBildAnsicht* a, bool m) {
    modal << m;
    fenster_ << a;
  };
  for (int i = 0; i < 4; ++i) {
    zeige(i);
    v->BildansichtOeffnenClick();
  }
  EXPECT_EQ(modal, (QList<bool>{false, true, false, true}));
  // The view of a multi-page picture locks its own page of the shared picture.
  ASSERT_TRUE(fenster_[3]);
  EXPECT_EQ(fenster_[3]->Pane->Lage.BildBreite, 20);
  EXPECT_EQ(fenster_[3]->Pane->LabelSeiteVon->text(), "1 von 3");
  // A one-page PDF view keeps working after the preview moved on.
  ASSERT_TRUE(fenster_[0]);
  fenster_[0]->resize(800, 600);
  fenster_[0]->show();
  // Shown and laid out before the zoom, as when the user types it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster_[0]));
  QApplication::processEvents();
  fenster_[0]->Pane->ZoomBox->setEditText("50");
  fenster_[0]->Pane->SetzeZoom();
  // The page at its new zoom comes from the PDF helper when it is drawn.
  TBildAnsicht* a = fenster_[0];
  EXPECT_TRUE(QTest::qWaitFor([&] { return a->Pane->PaintBox1BmpStretch.size() == a->Pane->Lage.PaintBox.size(); }, 20000))
      << a->Pane->PaintBox1BmpStretch.width() << "x" << a->Pane->PaintBox1BmpStretch.height() << " against "
      << a->Pane->Lage.PaintBox.width() << "x" << a->Pane->Lage.PaintBox.height();
  for (auto& f : fenster_)
    if (f) delete f.data();
}

TEST_F(VorschauBereichTest, AnArchiveShownFromTheListLeavesTheListInUse) {
  const QString z = zip("e.zip", {text("x.txt", "x\r\n")});
  zuordnen({z});
  zeige(0);
  ASSERT_EQ(sichtbar(), "TabelleZ");
  EXPECT_EQ(w->LastFocus, w->TabelleB1);
  // The automatic preview that follows changes nothing.
  w->BitBtn9Click(nullptr);
  EXPECT_EQ(sichtbar(), "TabelleZ");
}

// --- keys and wheel of the picture and PDF views, sent as the window gets them -------------

namespace {

// One wheel notch (delta 120 per notch) to the widget under the pointer.
void Rad(QWidget* ziel, int delta, Qt::KeyboardModifiers m = Qt::NoModifier) {
  const QPointF p(ziel->width() / 2, ziel->height() / 2);
  QWheelEvent e(p, ziel->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
  QApplication::sendEvent(ziel, &e);
}

// A key to whatever has the focus.
void Taste(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* fokus = QApplication::focusWidget();
  ASSERT_NE(fokus, nullptr);
  QTest::keyClick(fokus, key, m);
}

}  // namespace

TEST_F(VorschauBereichTest, PdfViewKeepsTheKeysAndTurnsPagesAtItsEdges) {
  int hilfe = 0;
  w->Haken.HilfeZeigen = [&](int) { ++hilfe; };
  zuordnen({pdf("drei.pdf", 3)});
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelPDFViewer1");
  TPdfAnsicht* ansicht = v->PDFViewer1;
  w->ZoomBox->setEditText("200");
  v->SetzeZoom();
  QScrollBar* bar = ansicht->verticalScrollBar();
  ASSERT_GT(bar->maximum(), bar->pageStep());
  QTest::mouseClick(ansicht->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_EQ(QApplication::focusWidget(), ansicht);

  // The window's keys do not act over the page: F6 does not close it.
  for (Qt::Key k : {Qt::Key_F6, Qt::Key_F1, Qt::Key_F8}) Taste(k);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(hilfe, 0);

  // Down scrolls in the page; at its bottom the next page shows from its top.
  Taste(Qt::Key_Down);
  EXPECT_EQ(ansicht->Seite(), 0);
  EXPECT_GT(bar->value(), 0);
  bar->setValue(bar->maximum());
  Taste(Qt::Key_Down);
  EXPECT_EQ(ansicht->Seite(), 1);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(v->LabelSeiteVon->text(), "2 von 3");
  EXPECT_EQ(v->ComboBoxSeiten->currentIndex(), 1);
  // Up at the top: the previous page from its bottom; Page Down there turns again.
  Taste(Qt::Key_Up);
  EXPECT_EQ(ansicht->Seite(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  Taste(Qt::Key_PageDown);
  EXPECT_EQ(ansicht->Seite(), 1);
  Taste(Qt::Key_PageUp);
  EXPECT_EQ(ansicht->Seite(), 0);
  // End and Home: the end of the last page and the start of the first; nothing after the last.
  Taste(Qt::Key_End);
  EXPECT_EQ(ansicht->Seite(), 2);
  EXPECT_EQ(bar->value(), bar->maximum());
  Taste(Qt::Key_Down);
  EXPECT_EQ(ansicht->Seite(), 2);
  Taste(Qt::Key_Home);
  EXPECT_EQ(ansicht->Seite(), 0);
  EXPECT_EQ(bar->value(), 0);

  // The wheel over the page works as the keys: at the bottom on to the next page.
  bar->setValue(bar->maximum());
  Rad(ansicht->viewport(), -120);
  EXPECT_EQ(ansicht->Seite(), 1);
  EXPECT_EQ(bar->value(), 0);
  Rad(ansicht->viewport(), 120);
  EXPECT_EQ(ansicht->Seite(), 0);
  Rad(ansicht->viewport(), -120, Qt::AltModifier);
  EXPECT_EQ(ansicht->Seite(), 2);
  // Half notches of a touchpad add up to one.
  Rad(ansicht->viewport(), 60, Qt::AltModifier);
  EXPECT_EQ(ansicht->Seite(), 2);
  Rad(ansicht->viewport(), 60, Qt::AltModifier);
  EXPECT_EQ(ansicht->Seite(), 0);

  // Plus, minus and Ctrl+wheel zoom at once.
  Taste(Qt::Key_Plus);
  EXPECT_EQ(w->ZoomBox->currentText(), "225");
  EXPECT_EQ(qRound(ansicht->Zoom()), 225);
  Taste(Qt::Key_Minus);
  EXPECT_EQ(w->ZoomBox->currentText(), "200");
  Rad(ansicht->viewport(), -120, Qt::ControlModifier);
  EXPECT_EQ(w->ZoomBox->currentText(), "175");
  EXPECT_EQ(v->WheelZoomCount, 0);

  // F3 repeats the search, Ctrl+F opens the dialog.
  v->Suche->FindDialog1->SetFindText("Seite 3");
  v->Suche->FindDialog1->SetDown(true);
  Taste(Qt::Key_F3);
  EXPECT_EQ(ansicht->Seite(), 2);
  EXPECT_EQ(ansicht->MarkierterText(), "Seite 3");
  Taste(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(v->Suche->FindDialog1->isVisible());
  v->Suche->FindDialog1->hide();
  // Opened from elsewhere, the dialog first hands the keys back to the page.
  w->ZoomBox->setFocus();
  v->Suche->SuchenTextDialogClick();
  EXPECT_TRUE(ansicht->hasFocus() || ansicht->isAncestorOf(QApplication::focusWidget()));
  v->Suche->FindDialog1->hide();
}

TEST_F(VorschauBereichTest, PictureViewKeepsEveryKeyAndItsWheelLeavesTheFocus) {
  int hilfe = 0;
  w->Haken.HilfeZeigen = [&](int) { ++hilfe; };
  zuordnen({bild("drei.tif", {"-size", "20x10", "xc:red", "xc:green", "xc:blue"})});
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelBMP");
  TBildZoomPanel* pane = v->Bild;
  QWidget* vp = pane->ScrollBoxBMP->viewport();
  ASSERT_EQ(pane->ComboBoxSeiten->count(), 3);

  // The wheel over the picture turns its pages while the list keeps the focus.
  w->TabelleB1->setFocus();
  Rad(vp, -120);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 1);
  Rad(vp, -120, Qt::AltModifier);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 2);
  Rad(vp, 120, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 0);
  EXPECT_TRUE(w->TabelleB1->hasFocus());

  // A click gives the picture the keys; it keeps all of them.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  ASSERT_EQ(QApplication::focusWidget(), pane->DummyImageEdit);
  const QString zoom = w->ZoomBox->currentText();
  for (Qt::Key k : {Qt::Key_F6, Qt::Key_F1, Qt::Key_F8, Qt::Key_B, Qt::Key_M, Qt::Key_O, Qt::Key_NumberSign})
    Taste(k);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(hilfe, 0);
  EXPECT_EQ(w->ZoomBox->currentText(), zoom);
  EXPECT_TRUE(pane->DummyImageEdit->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), pane->DummyImageEdit);
  // Without a scroll bar Down and Up turn the page; End and Home go to the ends.
  Taste(Qt::Key_Down);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 1);
  Taste(Qt::Key_Up);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 0);
  Taste(Qt::Key_End);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 2);
  Taste(Qt::Key_PageUp);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 1);
  Taste(Qt::Key_Home);
  EXPECT_EQ(pane->ComboBoxSeiten->currentIndex(), 0);

  // Three Ctrl notches within 150 ms: one zoom of three steps once 150 ms have passed.
  TestUhr uhr;
  for (int i = 0; i < 3; ++i) {
    Rad(vp, 120, Qt::ControlModifier);
    uhr.vor(40);
    pane->ActionListAUpdate();
  }
  EXPECT_EQ(w->ZoomBox->currentText(), zoom);
  uhr.vor(151);
  pane->ActionListAUpdate();
  int rest = 3;
  EXPECT_EQ(w->ZoomBox->currentText().toDouble(), ZoomSchritte(zoom.toDouble(), true, rest));
}

TEST_F(VorschauBereichTest, TypedPlusAndMinusZoomUnlessTheFocusedControlTypes) {
  zuordnen({text("t.txt", "abc\r\n"), bild("b.png", {"-size", "300x200", "xc:blue"})});
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelSynMemo");
  TSynEdit* ed = v->Text->SynMemo1;
  const int groesse = ed->Font().pointSize();
  // In the text preview the characters are typed, nothing zooms.
  ed->setFocus();
  QTest::keyClicks(QApplication::focusWidget(), "+");
  EXPECT_EQ(ed->Font().pointSize(), groesse);
  EXPECT_TRUE(ed->Text().contains(u'+'));
  // From the list they step the font.
  w->TabelleB1->setFocus();
  QTest::keyClicks(w->TabelleB1, "++-");
  EXPECT_EQ(ed->Font().pointSize(), groesse + 1);

  // A picture zooms in from the list at once (the typed text is given up).
  dialoge().antworte(dlg::Nein);
  zeige(1);
  ASSERT_EQ(sichtbar(), "PanelBMP");
  ASSERT_EQ(w->ZoomBox->currentText(), "100");
  w->TabelleB1->setFocus();
  QTest::keyClicks(w->TabelleB1, "+");
  EXPECT_EQ(w->ZoomBox->currentText(), "110");
}

TEST_F(VorschauBereichTest, AnEmptyPreviewKeepsItsButtonsAtTheTop) {
  w->resize(1000, 900);
  const QString a = text("a.txt", "a\r\n");
  zuordnen({a});
  zeige(0);
  QApplication::processEvents();
  ASSERT_GT(w->GroupBoxVor->height(), 400);
  // A shown view takes the room below the buttons.
  EXPECT_GE(w->PanelSynMemo->geometry().bottom(), w->GroupBoxVor->contentsRect().bottom() - 10);
  // The file went: nothing is shown, and the buttons stay under the tool bar.
  QFile::remove(a);
  w->ToolButtonVText->click();
  QApplication::processEvents();
  ASSERT_EQ(titel(), " Keine Vorschau ");
  ASSERT_EQ(sichtbar(), "");
  EXPECT_LE(w->PanelVor->geometry().top() - w->PanelVTop->geometry().bottom(), 10);
}

TEST_F(VorschauBereichTest, TheTimedPreviewStaysStoppableWhereverTheFocusGoes) {
  zuordnen({text("a.txt", "a\r\n"), text("b.txt", "b\r\n")});
  waehle({0, 1});
  // A step long enough that no next step (which stops the run once the focus
  // left the lists) falls inside the test on a busy machine.
  w->ZeitVorschauZeit->setValue(3600);
  EXPECT_TRUE(w->BitBtnZeitVorschau->isEnabled());
  QTest::mouseClick(w->BitBtnZeitVorschau, Qt::LeftButton);
  ASSERT_TRUE(v->AutoVorschauZeitAktiv);
  // The user clicks into the text preview: the list is no longer the one in use.
  w->SynMemo1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(w->LastFocus, w->SynMemo1);
  w->ActionListAUpdate();
  EXPECT_TRUE(w->BitBtnZeitVorschau->isEnabled());
  QTest::mouseClick(w->BitBtnZeitVorschau, Qt::LeftButton);
  EXPECT_FALSE(v->AutoVorschauZeitAktiv);
  w->ActionListAUpdate();
  EXPECT_FALSE(w->BitBtnZeitVorschau->isEnabled());
}

// With the hex view focused, the window's selection actions act on its rows.
TEST_F(VorschauBereichTest, AuswahlAktionenWirkenInDerHexAnsicht) {
  w->ToolButtonVHex->setChecked(true);
  w->ToolButtonVAuto->setChecked(false);
  zuordnen({text("daten.bin", QByteArray(100 * 16, 'x'))});
  zeige(0);
  ASSERT_TRUE(v->Hex->isVisibleTo(w));
  v->Hex->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == v->Hex; }));
  v->Hex->FokussiereZelle(3, 0);
  w->StatusBar->SetPanelText(2, QString());
  w->AlleAnW1Execute();
  EXPECT_EQ(v->Hex->MarkierteZeilen().size(), 100);
  // The view's click handler: the status line of the focused cell.
  EXPECT_EQ(w->StatusBar->PanelText(2), "Hexvorschau: aktuelles Zeichen ist  \"x\"    Dez=120    Hex=78     Position: Dez=49   Hex=31");
  w->Markierungumkehren1Click();
  EXPECT_TRUE(v->Hex->MarkierteZeilen().isEmpty());
  w->Markierungumkehren1Click();
  EXPECT_EQ(v->Hex->MarkierteZeilen().size(), 100);
  w->AlleAbW1Execute();
  EXPECT_TRUE(v->Hex->MarkierteZeilen().isEmpty());
}
