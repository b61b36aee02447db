#include "drawing/AusgabeFortschritt.h"
#include "drawing/BildEinrichten.h"
#include "drawing/SeitenAnsicht.h"
#include "drawing/SeitenQuelle.h"
#include "platform/DruckDialog.h"
#include "platform/ArbeitsFaden.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <deque>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QApplication>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QWindow>

namespace {

// Two printers: "Laser" knows A4 (9) and A5 (11) with 4 mm and 5 mm unprintable
// borders, "Etiketten" only a label paper (300) and no border.
class FakeDrucker final : public TDruckerDienst {
public:
  QStringList Drucker() const override { return {"Laser", "Etiketten"}; }
  QString StandardDrucker() const override { return "Laser"; }
  QList<TPapier> Papiere(const QString& d) const override {
    if (d == "Laser") return {{"A4", 9, {210, 297}}, {"A5", 11, {148, 210}}};
    return {{"Etikett", 300, {100, 50}}};
  }
  QList<TPapierquelle> Papierquellen(const QString& d) const override {
    return d == "Laser" ? QList<TPapierquelle>{{"Fach 1", 1, "tray-1"}, {"Manuell", 4, "manual"}} : QList<TPapierquelle>{};
  }
  TDruckerRohmetrik Metrik(const QString& d, int code) const override {
    if (d == "Etiketten") return {300, 300, 1181, 591, 1181, 591};
    if (code == 11) return {600, 600, 3496, 4960, 3496 - 2 * 94, 4960 - 2 * 118};
    return {600, 600, 4960, 7016, 4960 - 2 * 94, 7016 - 2 * 118};
  }
};

// The print dialog as a test answers it: each answer fills the choice; none left: cancelled.
class SkriptDruckDialog final : public DruckDialogService {
public:
  bool zeige(TDruckAuswahl& wahl) override {
    gezeigt.append(wahl);
    if (antworten.empty()) return false;
    auto f = std::move(antworten.front());
    antworten.pop_front();
    return f(wahl);
  }
  QList<TDruckAuswahl> gezeigt;
  std::deque<std::function<bool(TDruckAuswahl&)>> antworten;
};

// Esc as the window's key tracker reports it: held once the test says so.
class EscSchalter final : public TastenStatus {
public:
  EscSchalter() { setzeTastenStatus(this); }
  ~EscSchalter() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc && gehalten; }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }
  bool gehalten = false;
};

// A picture of random grey pixels: it does not compress, so writing it takes a while.
QImage Rauschen(int breite, int hoehe) {
  QImage b(breite, hoehe, QImage::Format_RGB32);
  for (int y = 0; y < hoehe; ++y) {
    auto* z = reinterpret_cast<quint32*>(b.scanLine(y));
    for (int x = 0; x < breite; ++x) z[x] = QRandomGenerator::global()->generate() | 0xff000000u;
  }
  return b;
}

class BildEinrichten : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    SetzeDruckDialog(&m_druckDialog);
  }
  void TearDown() override {
    m_fenster.reset();
    SetzeDruckDialog(nullptr);
    MilloraTest::TearDown();
  }
  SkriptDruckDialog m_druckDialog;
  // A text window, shown, with 150 lines.
  TBildEinrichten* textFenster(int zeilen = 150) {
    auto* f = new TBildEinrichten(nullptr, std::make_unique<FakeDrucker>());
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->TextModusAktiv = true;
    for (int i = 1; i <= zeilen; ++i) f->QRMemo1.Zeilen << QStringLiteral("Zeile %1").arg(i);
    f->QRMemo1.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 8);
    f->SetzeDateiname(pfad("Plan.nc"));
    f->SetzeZoomText("100");
    f->show();
    m_fenster.reset(f);
    return f;
  }
  // A picture window (400 x 300 white pixels), not yet shown.
  TBildEinrichten* bildFenster() {
    auto* f = new TBildEinrichten(nullptr, std::make_unique<FakeDrucker>());
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    m_fenster.reset(f);
    QImage bild(400, 300, QImage::Format_RGB32);
    bild.fill(Qt::white);
    f->PaintBox1Picture = std::make_unique<TRasterBild>(bild);
    return f;
  }
  static void tippe(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  static void raender(TBildEinrichten* f, double l, double o, double r, double u) {
    tippe(f->Edit7, QString::number(l));
    tippe(f->Edit9, QString::number(o));
    tippe(f->Edit8, QString::number(r));
    tippe(f->Edit10, QString::number(u));
  }
  std::unique_ptr<TBildEinrichten> m_fenster;
};

TEST_F(BildEinrichten, FirstShowingFillsPrintersPapersAndSources) {
  TBildEinrichten* f = textFenster();
  EXPECT_EQ(f->windowTitle(), "Einrichten für Druck");
  ASSERT_EQ(f->ListBox1->count(), 2);
  EXPECT_EQ(f->ListBox1->currentRow(), 0);
  EXPECT_EQ(f->ListBox2->item(1)->text(), "A4\t 210x297mm\t    Nr.9");
  EXPECT_EQ(f->Papierquelle->count(), 2);
  EXPECT_FALSE(f->BitBtn21->isVisible()); // picture-only controls hidden for a text
  EXPECT_FALSE(f->CheckBoxO->isVisible());
  // The text fills the band at zoom 100.
  EXPECT_NEAR(f->Layout.Dokument.width(), f->Layout.BandBreite(), 1e-6);
  EXPECT_NEAR(f->Layout.Dokument.height(), f->Layout.BandHoehe(), 1e-6);
}

TEST_F(BildEinrichten, OrientationExchangesMarginsBackAndForth) {
  TBildEinrichten* f = textFenster();
  raender(f, 10, 15, 20, 25);
  f->RadioButton2->click(); // Quer
  EXPECT_TRUE(f->PageQuer);
  EXPECT_NEAR(f->Layout.Breite, 297, 0.5);
  EXPECT_EQ(f->Edit7->text(), "15.00");
  f->RadioButton1->click(); // Hoch
  EXPECT_FALSE(f->PageQuer);
  EXPECT_EQ(f->Edit7->text(), "10.00");
  EXPECT_EQ(f->Edit9->text(), "15.00");
  EXPECT_EQ(f->Edit8->text(), "20.00");
  EXPECT_EQ(f->Edit10->text(), "25.00");
  // A text is portrait with "Auto".
  f->RadioButton9->click();
  EXPECT_FALSE(f->PageQuer);
}

TEST_F(BildEinrichten, PaperFollowsThePrinterOrFallsBackToThePrintersOwn) {
  TBildEinrichten* f = textFenster();
  f->ListBox2->setCurrentRow(2); // A5
  f->ListBox2Click(f->ListBox2);
  EXPECT_NEAR(f->Layout.Breite, 148, 0.5);
  f->ListBox1->setCurrentRow(1);
  f->DruckerSetzen(f->ListBox1); // the label printer lacks A5
  EXPECT_EQ(f->ListBox2->currentRow(), 0);
  EXPECT_EQ(f->ListBox2->currentItem()->text(), "Wie im Drucker");
  EXPECT_NEAR(f->Layout.Breite, 100, 0.5);
  EXPECT_EQ(f->Papierquelle->count(), 0); // no bins
  f->ListBox1->setCurrentRow(0);
  f->DruckerSetzen(f->ListBox1);
  f->ListBox2->setCurrentRow(2);
  f->ListBox2Click(f->ListBox2);
  f->DruckerSetzen(f->ListBox1); // same printer: A5 stays
  EXPECT_EQ(f->ListBox2->currentRow(), 2);
}

TEST_F(BildEinrichten, MarginsFillingThePageFallBackToTheBorder) {
  TBildEinrichten* f = textFenster();
  raender(f, 100, 10, 110, 10);
  f->DruckerSetzen(f->ListBox1);
  EXPECT_NEAR(f->Layout.RandLinks, f->Metrik.PrinterLeftMM, 1e-9);
  EXPECT_NEAR(f->Layout.RandRechts, f->Metrik.PrinterLeftMM, 1e-9);
}

// "Minimale Ränder" moves a text with the margins to the printer's border, in
// the layout and in the document's fields, and it stays there after the zoom.
TEST_F(BildEinrichten, MinimalMarginsMoveTheTextToThePrintersBorder) {
  TBildEinrichten* f = textFenster();
  ASSERT_EQ(f->Edit1->text(), "10.00");
  ASSERT_TRUE(f->BitBtn20->isVisible());
  QTest::mouseClick(f->BitBtn20, Qt::LeftButton);
  EXPECT_EQ(f->Edit7->text(), "3.98");
  EXPECT_EQ(f->Edit9->text(), "5.00");
  EXPECT_EQ(f->Edit1->text(), "3.98");
  EXPECT_EQ(f->Edit2->text(), "5.00");
  EXPECT_NEAR(f->Layout.Dokument.left(), f->Metrik.PrinterLeftMM, 0.005);
  EXPECT_NEAR(f->Layout.Dokument.top(), f->Metrik.PrinterTopMM, 0.005);
  EXPECT_NEAR(f->Layout.Dokument.width(), f->Layout.BandBreite(), 0.01);
}

TEST_F(BildEinrichten, NumberFieldsTakeOnlyNumbers) {
  TBildEinrichten* f = textFenster();
  dialoge().reset();
  tippe(f->Edit7, "12,5");
  EXPECT_EQ(f->Edit7->text(), "12.5");
  EXPECT_DOUBLE_EQ(f->Layout.RandLinks, 12.5);
  tippe(f->Edit7, "-x3");
  EXPECT_EQ(f->Edit7->text(), "3");
  EXPECT_EQ(dialoge().piepser, 2);
  tippe(f->Edit1, "-4");
  EXPECT_EQ(f->Edit1->text(), "-4");
  EXPECT_DOUBLE_EQ(f->Layout.Dokument.left(), -4);
  // Text set without the modified flag changes nothing.
  f->Edit8->setText("40");
  f->Edit1Change(f->Edit8);
  EXPECT_NE(f->Layout.RandRechts, 40);
}

TEST_F(BildEinrichten, ScrollingAndZoomSteps) {
  TBildEinrichten* f = textFenster();
  f->ScrollBar1Scroll(0);
  EXPECT_NEAR(f->Layout.Dokument.right(), 0, 1e-9);
  f->SetzeZoomText("6");
  f->BitBtn8Click();
  EXPECT_EQ(f->ZoomBox->currentText(), "1.00");
  f->BitBtn8Click();
  EXPECT_EQ(f->ZoomBox->currentText(), "0.90");
  f->SetzeZoomText("1.95");
  f->BitBtn7Click();
  EXPECT_EQ(f->ZoomBox->currentText(), "2.05");
  EXPECT_LE(f->AnsichtZoom(), 300);
}

TEST_F(BildEinrichten, HeaderLineExpandsOnceAndSpansTheBand) {
  TBildEinrichten* f = textFenster();
  f->SetzeDateiname(pfad("Plan&n&t.nc"));
  f->Edit13->setText("&&d &D &n");
  f->Jetzt = [] { return QDateTime(QDate(2026, 12, 14), QTime(11, 0)); };
  EXPECT_EQ(f->FusszeileFormatiert(), "&14.12.2026 &D Plan&n&t.nc");
  f->FirmenName = "Muster GmbH";
  f->Edit13->setText("&f");
  EXPECT_EQ(f->FusszeileFormatiert(), "Muster GmbH");
  f->CheckBox2->setChecked(false);
  EXPECT_EQ(f->FusszeileFormatiert(), "");
  // A line 5 mm left of the right margin moves to the left margin.
  f->QRLabel1.Size.moveLeft(f->Layout.Breite - f->Layout.RandRechts - 5);
  f->SetzeQRLabel1();
  EXPECT_NEAR(f->QRLabel1.Size.left(), f->Layout.RandLinks, 1e-9);
  EXPECT_NEAR(f->QRLabel1.Size.width(), f->Layout.BandBreite(), 1e-9);
}

TEST_F(BildEinrichten, PrintsTheMemoOverPagesIntoAPdf) {
  TBildEinrichten* f = textFenster();
  f->QRMemo1.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 8);
  f->Edit13->setText("Seite &s");
  f->QRLabel1.Size = QRectF(10, 3, 100, 5);
  // 60 lines high: 150 lines give 3 pages.
  TSeitenBericht messen;
  messen.Memo.Schrift = f->QRMemo1.Schrift;
  const double hoehe = 60 * messen.ZeilenhoeheMM();
  tippe(f->Edit4, QString::number(hoehe, 'f', 3));
  const double unten = f->Layout.RandUnten;
  f->DruckDatei = pfad("druck.pdf");
  f->DruckAusgClick(false);
  EXPECT_DOUBLE_EQ(f->Layout.RandUnten, unten);
  const QString info = QString::fromUtf8(FuehreAus("pdfinfo", {f->DruckDatei}));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.28)? x 84(1\\.89|2) pts \\(A4\\)"))) << info.toStdString();
  const QString text = QString::fromUtf8(FuehreAus("pdftotext", {"-layout", f->DruckDatei, "-"}));
  for (const char* s : {"Seite 1", "Seite 2", "Seite 3", "Zeile 150"}) EXPECT_TRUE(text.contains(s)) << s;
}

// Printing into a file on a full disk names the reason and leaves no file.
TEST_F(BildEinrichten, APrintIntoAFileOnAFullDiskNamesTheReason) {
  TBildEinrichten* f = textFenster();
  QStringList fehler;
  f->FehlerProdo = [&](const QString& a, const QString& b) { fehler << a + u'|' + b; };
  f->DruckDatei = pfad("druck.pdf");
  {
    SchreibFehlerBeim voll(SchreibSchritt::Sync);
    f->DruckAusgClick(false);
  }
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_TRUE(fehler[0].endsWith("\" ist fehlgeschlagen!\r\n" + kKeinPlatz)) << fehler[0].toStdString();
  EXPECT_FALSE(QFile::exists(f->DruckDatei));
}

TEST_F(BildEinrichten, AlignmentButtonsAndStickyFlags) {
  TBildEinrichten* f = textFenster();
  tippe(f->Edit3, "250"); // wider than the band
  f->BitBtn2Click(f->BitBtn2);
  EXPECT_LT(f->Layout.Dokument.left(), f->Layout.RandLinks);
  EXPECT_TRUE(f->LastXZentriert);
  f->ActionList1Update();
  EXPECT_FALSE(f->BitBtn2->isEnabled());
  EXPECT_TRUE(f->BitBtn24->isEnabled());
  EXPECT_TRUE(f->BitBtn4->isEnabled());
  tippe(f->Edit3, "100");
  f->BitBtn2Click(f->BitBtn2);
  tippe(f->Edit7, "40"); // centred between the new margins
  EXPECT_NEAR(f->Layout.Dokument.center().x(), 40 + f->Layout.BandBreite() / 2, 1e-6);
  f->BitBtn4Click(f->BitBtn4);
  EXPECT_DOUBLE_EQ(f->Layout.Dokument.left(), 40);
  EXPECT_FALSE(f->LastXZentriert);
  f->ActionList1Update();
  EXPECT_TRUE(f->BitBtn2->isEnabled());
  EXPECT_FALSE(f->BitBtn4->isEnabled());
}

TEST_F(BildEinrichten, AllMarginsStepButNeverBelowZero) {
  TBildEinrichten* f = textFenster();
  raender(f, 0.5, 0.5, 0.5, 0.5);
  f->SpinButton1DownClick();
  EXPECT_EQ(f->Edit7->text(), "0.00");
  EXPECT_EQ(f->Edit10->text(), "0.00");
  f->SpinButton1UpClick();
  EXPECT_EQ(f->Edit8->text(), "1.00");
}

// Printing through the print dialog: page range, cancel, margins kept.
TEST_F(BildEinrichten, PrintDialogChoosesPagesAndCancelPrintsNothing) {
  TBildEinrichten* f = textFenster(240);
  TSeitenBericht messen;
  messen.Memo.Schrift = f->QRMemo1.Schrift;
  tippe(f->Edit4, QString::number(60 * messen.ZeilenhoeheMM(), 'f', 3));
  f->Edit13->setText("Seite &s");
  const QRectF vorher = f->Layout.Dokument;
  f->DruckAusgClick(true); // nothing scripted: cancelled
  ASSERT_EQ(m_druckDialog.gezeigt.size(), 1);
  EXPECT_EQ(m_druckDialog.gezeigt[0].maxSeite, 4);
  EXPECT_EQ(f->Layout.Dokument, vorher);
  const QString datei = pfad("seiten.pdf");
  m_druckDialog.antworten.push_back([&](TDruckAuswahl& w) {
    w.vonSeite = 2;
    w.bisSeite = 3;
    w.datei = datei;
    return true;
  });
  f->DruckAusgClick(true);
  EXPECT_FALSE(f->AusgabeLaeuft);
  EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {datei})).contains(QRegularExpression("Pages:\\s+2\\n")));
  const QString text = QString::fromUtf8(FuehreAus("pdftotext", {datei, "-"}));
  EXPECT_TRUE(text.contains("Seite 2"));
  EXPECT_TRUE(text.contains("Seite 3"));
  EXPECT_FALSE(text.contains("Seite 1\n"));
  EXPECT_EQ(f->Layout.Dokument, vorher);
}

// A picture of three pages prints each page framed, and the caller's page comes back.
TEST_F(BildEinrichten, MultiPagePicturePrintsFramedPages) {
  TBildEinrichten* f = bildFenster();
  f->QRStringsBand1Items() = {"1", "2", "3"};
  f->FPageStartSeite = 2;
  QList<int> gezeigt;
  f->SeitenBild = [](int, const QRectF&) {
    QImage b(200, 150, QImage::Format_RGB32);
    b.fill(Qt::white);
    return b;
  };
  f->ZeigeSeiteWieder = [&](int s) { gezeigt << s; };
  f->SetzePaintBoxBild();
  f->show();
  f->CheckBox2->setChecked(false);
  f->CheckBox5->setChecked(true);
  f->DruckDatei = pfad("bild.pdf");
  f->DruckAusgClick(false);
  EXPECT_EQ(gezeigt, QList<int>{2});
  EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {f->DruckDatei})).contains(QRegularExpression("Pages:\\s+3\\n")));
  FuehreAus("pdftoppm", {"-r", "72", "-png", f->DruckDatei, pfad("s")});
  const QRectF r = f->Layout.Dokument.intersected(QRectF(f->Layout.RandLinks, f->Layout.RandOben, f->Layout.BandBreite(),
                                                         f->Layout.BandHoehe()));
  for (int s = 1; s <= 3; ++s) {
    const QImage seite(pfad(QStringLiteral("s-%1.png").arg(s)));
    ASSERT_FALSE(seite.isNull()) << s;
    const int x = qRound(r.left() * 72 / 25.4), y = qRound(r.center().y() * 72 / 25.4);
    int dunkel = 0;
    for (int dx = -1; dx <= 1; ++dx) dunkel += qGray(seite.pixel(x + dx, y)) < 128;
    EXPECT_GT(dunkel, 0) << "frame on page " << s;
  }
}

// While a large page is written into the print file the window's events go
// on. Esc then stops the print: no file nor any temporary one is left, the
// status bar says it was stopped, and the window stays open.
TEST_F(BildEinrichten, APrintPaintsBesideTheWindowAndEscStopsIt) {
  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc);
    TBildEinrichten* f = bildFenster();
    const QImage bild = Rauschen(2500, 2500);
    f->SeitenBild = [&](int, const QRectF&) { return bild; };
    f->SetzePaintBoxBild();
    f->show();
    QStringList fehler;
    f->FehlerProdo = [&](const QString& a, const QString& b) { fehler << a + u'|' + b; };
    f->DruckDatei = pfad(esc ? "gestoppt.pdf" : "ganz.pdf");
    EscSchalter taste;
    bool laufendGesehen = false;
    QTimer::singleShot(0, f, [&] {
      laufendGesehen = f->AusgabeLaeuft;
      if (!esc) return;
      taste.gehalten = true;
      QTest::keyClick(f, Qt::Key_Escape);
    });
    f->DruckAusgClick(false);
    EXPECT_TRUE(laufendGesehen);
    taste.gehalten = false;
    TArbeitsFaden::NachlaufendeAbwarten();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    EXPECT_TRUE(f->isVisible());
    if (esc) {
      ASSERT_TRUE(TAusgabeFortschritt::TextFeld(f->StatusBar));
      EXPECT_EQ(TAusgabeFortschritt::TextFeld(f->StatusBar)->text(), "Drucken mit der ESC Taste abgebrochen!");
      EXPECT_EQ(QDir(pfad("")).entryList({"*gestoppt*"}, QDir::Files | QDir::Hidden), QStringList());
    } else {
      EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {f->DruckDatei})).contains(QRegularExpression("Pages:\\s+1\\n")));
    }
  }
}

// Saving a long text as a spreadsheet or as CSV works beside the window as
// printing does: Esc stops it, the status bar says so, the old file stays.
TEST_F(BildEinrichten, ASaveGoesOnBesideTheWindowAndEscStopsIt) {
  for (const int format : {int(ExpXLS), int(ExpCSV)}) {
    SCOPED_TRACE(format);
    TBildEinrichten* f = textFenster(4000);
    const QString datei = pfad("Plan" + ExportEndung(format));
    SchreibeDatei(datei, "alt");
    dialoge().gezeigt.clear();
    dialoge().antworteDatei(datei);
    dialoge().antworteDateiTyp(format);
    EscSchalter taste;
    bool laufendGesehen = false;
    QTimer::singleShot(0, f, [&] {
      laufendGesehen = f->AusgabeLaeuft;
      taste.gehalten = true;
    });
    f->SpeichernClick(false);
    taste.gehalten = false;
    TArbeitsFaden::NachlaufendeAbwarten();
    EXPECT_TRUE(laufendGesehen);
    ASSERT_TRUE(TAusgabeFortschritt::TextFeld(f->StatusBar));
    EXPECT_EQ(TAusgabeFortschritt::TextFeld(f->StatusBar)->text(), "Druckausgabe in Datei mit der ESC Taste abgebrochen!");
    for (const Nachricht& n : dialoge().gezeigt) EXPECT_NE(n.typ, dlg::Typ::Fehler) << n.text.toStdString();
    EXPECT_EQ(LeseDatei(datei), "alt");
    EXPECT_EQ(QDir(pfad("")).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList()) << "no temporary file";
  }
}

// A page's picture asked by a paint while a print waits for its worker (the
// preview paints its pages through the same call) is made at once, without
// running the window's events inside that paint.
TEST_F(BildEinrichten, APicturePaintedDuringAPrintRunsNoEventsOfItsOwn) {
  TBildEinrichten* f = bildFenster();
  f->PaintBox1Picture = std::make_unique<TRasterBild>(Rauschen(1500, 1500));
  f->PaintBox1PictureWidth = f->PaintBox1PictureHeight = 1500;
  f->SetzePaintBoxBild();
  f->show();
  f->DruckDatei = pfad("druck.pdf");
  bool imBild = false, ereignisImBild = false, gefragt = false;
  QTimer::singleShot(0, f, [&] {
    gefragt = f->AusgabeLaeuft;
    QTimer::singleShot(0, f, [&] { ereignisImBild |= imBild; });
    imBild = true;
    EXPECT_FALSE(f->DruckSeitenBild(1).isNull());
    imBild = false;
  });
  f->DruckAusgClick(false);
  TArbeitsFaden::NachlaufendeAbwarten();
  QCoreApplication::processEvents();
  EXPECT_TRUE(gefragt);
  EXPECT_FALSE(ereignisImBild);
}

// Dragging the right edge of the printable area with the mouse.
TEST_F(BildEinrichten, MouseDragsTheRightMargin) {
  TBildEinrichten* f = textFenster();
  raender(f, 10, 10, 30, 10);
  QWidget* ansicht = f->QuickRep1Ansicht;
  const double px = ansicht->width() / f->Layout.Breite;
  const QPoint rand(qRound((f->Layout.Breite - 30) * px) + 2, ansicht->height() / 2);
  const auto maus = [&](QEvent::Type typ, QPoint p, Qt::MouseButtons knoepfe) {
    QMouseEvent e(typ, p, ansicht->mapToGlobal(p), typ == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, knoepfe, {});
    QApplication::sendEvent(ansicht, &e);
  };
  maus(QEvent::MouseMove, rand, Qt::NoButton);
  maus(QEvent::MouseButtonPress, rand, Qt::LeftButton);
  maus(QEvent::MouseMove, rand + QPoint(20, 0), Qt::LeftButton);
  maus(QEvent::MouseButtonRelease, rand + QPoint(20, 0), Qt::NoButton);
  EXPECT_NEAR(f->Layout.RandRechts, 30 - 20 / px, 1e-6);
  EXPECT_EQ(f->Edit8->text(), ZoomText(f->Layout.RandRechts));
}

// --- presets and window settings ----------------------------------------------------------

TEST_F(BildEinrichten, PresetsAreSavedListedAndGuarded) {
  TBildEinrichten* f = textFenster();
  f->Edit16->setText("Plan A");
  dialoge().antworte(dlg::Ja);
  f->BitBtn16Click(f->BitBtn18);
  EXPECT_TRUE(QFile::exists(pfad("Plan A.DRU")));
  EXPECT_EQ(f->ListBox3->currentItem()->text(), "Plan A");
  EXPECT_EQ(f->ListBox4->currentItem()->text(), "Plan A");
  EXPECT_EQ(f->ListBox3->item(0)->text(), "Automatisch");
  // A point in the name is refused: no preset names a path of its own.
  dialoge().reset();
  f->Edit16->setText("plan.a");
  f->BitBtn16Click(f->BitBtn18);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith("Fehler im Dateinamen!"));
  f->Edit16->setText("../x");
  f->BitBtn16Click(f->BitBtn18);
  EXPECT_FALSE(QFile::exists(pfad("../x.DRU")));
  dialoge().reset();
  f->ListBox3->setCurrentRow(0);
  f->ListBox3->item(0)->setText("automatisch");
  f->BitBtn16Click(f->BitBtn19);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Einstellung automatisch kann nicht gelöscht werden!");
  EXPECT_TRUE(QFile::exists(pfad("Plan A.DRU")));
}

TEST_F(BildEinrichten, MissingBackgroundPictureIsToldOnlyWhenTheUserChoseIt) {
  const QString fehlt = pfad("weg.png");
  SchreibeDatei(pfad("Hinten.DRU"), "[Druck-Einrichten-Dokument]\r\nHintergrundbild=" + fehlt.toLocal8Bit() +
                                         "\r\nHintergrundbildAktiv=1\r\n");
  SchreibeDatei(pfad("Kaputt.DRU"), "[Druck-Einrichten-Dokument]\r\nHintergrundbild=" + pfad("kaputt.png").toLocal8Bit() + "\r\n");
  SchreibeDatei(pfad("kaputt.png"), "kein Bild");
  TBildEinrichten* f = textFenster();
  // A preset that names a picture that is gone or unreadable loads quietly.
  f->EinstellungenLesen("Hinten");
  f->EinstellungenLesen("Kaputt");
  f->EinstellungenLesen("Hinten");
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(f->Edit17->text(), fehlt);
  // Typed by the user and left with Enter: the file's name in quotes.
  tippe(f->Edit17, pfad("auch weg.png"));
  QTest::keyClick(f->Edit17, Qt::Key_Return);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Die Datei \"" + pfad("auch weg.png") + "\" Existiert nicht!");
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
  // Chosen with the open button: gone is told, a real picture is taken and switched on.
  dialoge().reset();
  dialoge().antworteDatei(fehlt);
  f->BitBtn25->click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Die Datei \"" + fehlt + "\" Existiert nicht!");
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(Qt::gray);
  ASSERT_TRUE(logo.save(pfad("logo.png")));
  dialoge().reset();
  f->CheckBox3->setChecked(false);
  dialoge().antworteDatei(pfad("logo.png"));
  f->BitBtn25->click();
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_TRUE(f->CheckBox3->isChecked());
}

TEST_F(BildEinrichten, PresetKeysReadBackAsWritten) {
  // A picture preset's keys survive a text preset saved over it.
  SchreibeDatei(pfad("Misch.DRU"), "[Druck-Einrichten-Dokument]\r\nBildDrehenWinkel=90\r\nPDFDrehenWinkel=180\r\n"
                                   "Objektqualitaet=2\r\n");
  TBildEinrichten* f = textFenster();
  f->SpinEdit5->setValue(7);
  f->EinstellungenSichern("Misch");
  const QByteArray datei = LeseDatei(pfad("Misch.DRU"));
  for (const char* k : {"BildDrehenWinkel=90", "PDFDrehenWinkel=180", "Objektqualitaet=2"}) EXPECT_TRUE(datei.contains(k)) << k;
  EXPECT_TRUE(datei.contains("Dokument-Laufh\xf6he=7")); // cp1252 on disk
  f->SpinEdit5->setValue(0);
  f->EinstellungenLesen("Misch");
  EXPECT_EQ(f->SpinEdit5->value(), 7);
  // A centred document ignores the stored left edge.
  SchreibeDatei(pfad("Mitte.DRU"), "[Druck-Einrichten-Dokument]\r\nLastZommOptimal=0\r\nLastXZentriert=1\r\nLinks=3\r\n"
                                   "Breite=100\r\nHoehe=50\r\n");
  f->EinstellungenLesen("Mitte");
  EXPECT_NEAR(f->Layout.Dokument.center().x(), f->Layout.RandLinks + f->Layout.BandBreite() / 2, 1e-6);
}

TEST_F(BildEinrichten, HeaderNearTheLowerEdgeKeepsItsDistanceOnAnotherPaper) {
  TBildEinrichten* f = textFenster();
  f->QRLabel1.Size.moveTop(297 - 20);
  f->EinstellungenSichern("Fuss");
  // The same preset on A5.
  QString inhalt = QString::fromLatin1(LeseDatei(pfad("Fuss.DRU")));
  inhalt.replace(QRegularExpression("Seitenformat=-?\\d+"), "Seitenformat=11");
  SchreibeDatei(pfad("Fuss.DRU"), inhalt.toLatin1());
  f->EinstellungenLesen("Fuss");
  EXPECT_NEAR(f->Layout.Laenge, 210, 0.5);
  EXPECT_NEAR(f->QRLabel1.Size.top(), f->Layout.Laenge - 20, 1e-6);
}

TEST_F(BildEinrichten, WindowSettingsOnlyWhenRemembered) {
  TMemIniFile ini(pfad("Ardovin.INI"));
  TBildEinrichten* f = textFenster();
  f->UserIni = &ini;
  f->CheckBox1->setChecked(false);
  f->close();
  EXPECT_EQ(ini.ReadSection("Einstellungen-Druck-Einrichten"), QStringList{"PosUndGroeseMerken"});
  EXPECT_FALSE(ini.SectionExists("Einstellungen-Druck-Vorschau"));
}

// Closing or freeing the window while an edited field has the focus: the
// field's end of editing must not reach the window once it goes.
TEST_F(BildEinrichten, ClosingWithAnEditedFocusedFieldTouchesNoFreedWindow) {
  struct Feld {
    const char* name;
    QString text;
  } felder[] = {{"Edit1", "5"}, {"Edit7", "12"}, {"Edit14", "3"}, {"Edit17", pfad("fehlt.png")}};
  for (const bool schliessen : {true, false})
    for (const Feld& feld : felder) {
      SCOPED_TRACE(std::string(feld.name) + (schliessen ? " geschlossen" : " freigegeben"));
      QPointer<TBildEinrichten> f = textFenster();
      m_fenster.release();
      f->setAttribute(Qt::WA_DeleteOnClose, true);
      QApplication::setActiveWindow(f);
      auto* e = f->findChild<QLineEdit*>(QString::fromLatin1(feld.name));
      ASSERT_TRUE(e);
      f->PageControl1->setCurrentWidget(e->parentWidget());
      e->setFocus();
      QTest::keyClicks(e, feld.text);
      ASSERT_TRUE(e->hasFocus());
      ASSERT_TRUE(e->text().contains(feld.text));
      const qsizetype vorher = dialoge().gezeigt.size();
      if (schliessen)
        f->windowHandle()->close(); // as the title bar closes it: the field keeps the focus
      else
        delete f.data(); // as a caller frees it when filling failed
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(f.isNull());
      EXPECT_EQ(dialoge().gezeigt.size(), vorher);
    }
}

} // namespace

namespace {

// Visible buttons whose caption is cut or which are lower than they ask for.
QStringList BeschnitteneKnoepfe(QWidget* wurzel) {
  QStringList out;
  for (QAbstractButton* b : wurzel->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(wurzel)) continue;
    const QString text = QString(b->text()).remove(u'&');
    const int rand = qobject_cast<QPushButton*>(b) ? 8 : 0;
    if ((qobject_cast<QPushButton*>(b) && b->fontMetrics().horizontalAdvance(text) + rand > b->width()) ||
        b->height() < b->sizeHint().height())
      out << QStringLiteral("%1 \"%2\" %3x%4").arg(b->objectName(), text).arg(b->width()).arg(b->height());
  }
  return out;
}

// Another printer raises a picture's margins to its border, but not a PDF's.
TEST_F(BildEinrichten, AnotherPrinterRaisesMarginsToItsBorderExceptForAPdf) {
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "PDF" : "picture");
    TBildEinrichten* f = bildFenster();
    f->PDFViewer1 = pdf;
    f->SetzePaintBoxBild();
    f->show();
    raender(f, 0, 0, 0, 0);
    f->ListBox1->setCurrentRow(1);
    f->DruckerSetzen(f->ListBox1);
    f->ListBox1->setCurrentRow(0);
    f->DruckerSetzen(f->ListBox1);
    EXPECT_EQ(f->Layout.RandLinks, pdf ? 0.0 : f->Metrik.PrinterLeftMM);
    EXPECT_EQ(f->Layout.RandOben, pdf ? 0.0 : f->Metrik.PrinterTopMM);
  }
}

// At its first size and at its smallest, with a drawing and with a PDF page, the
// window keeps its captions whole and its lists a few rows high (the option pages scroll).
TEST_F(BildEinrichten, CaptionsAndListsKeepTheirSizeAtTheFirstAndTheSmallestSize) {
  const QString ordner = qEnvironmentVariable("MILLORA_BILDSCHIRMFOTOS");
  {
    QPdfWriter w(pfad("seite.pdf"));
    QPainter p(&w);
    p.fillRect(QRect(0, 0, w.width() / 2, w.height() / 3), Qt::darkBlue);
  }
  for (const bool pdf : {false, true}) {
    auto* f = new TBildEinrichten(nullptr, std::make_unique<FakeDrucker>());
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    m_fenster.reset(f);
    std::unique_ptr<TSeitenQuelle> seiten = pdf ? OeffnePdf(pfad("seite.pdf")) : nullptr;
    if (pdf) {
      ASSERT_TRUE(seiten);
      f->PaintBox1Picture = std::make_unique<TRasterBild>(seiten->Seite(0));
      f->PDFViewer1 = true;
      f->FMultiBitmap = seiten.get();
    } else {
      f->PaintBox1Picture = LadeDruckBild(QStringLiteral(DXF_FIXTURES "/winkel_l.dxf"));
    }
    ASSERT_TRUE(f->PaintBox1Picture);
    f->PaintBox1PictureWidth = f->PaintBox1Picture->Width();
    f->PaintBox1PictureHeight = f->PaintBox1Picture->Height();
    f->SetzePaintBoxBild();
    f->show();
    for (const bool kleinst : {false, true}) {
      SCOPED_TRACE(std::string(pdf ? "PDF" : "DXF") + (kleinst ? ", smallest" : ", first size"));
      if (kleinst) f->resize(1, 1);
      QApplication::processEvents();
      EXPECT_GE(f->width(), 625);
      EXPECT_EQ(BeschnitteneKnoepfe(f).join("; ").toStdString(), "");
      for (QListWidget* liste : {f->ListBox1, f->ListBox2, f->ListBox4})
        EXPECT_GE(liste->height(), 3 * liste->fontMetrics().height()) << liste->objectName().toStdString();
      if (!ordner.isEmpty())
        f->grab().save(ordner + QStringLiteral("/einrichten-%1-%2.png").arg(pdf ? "pdf" : "dxf", kleinst ? "klein" : "start"));
    }
  }
}

} // namespace
