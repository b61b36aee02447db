/*
 * Runs the real calculator window under key presses, clicks and menu actions and reads the results
 * from its widgets. The fixture opens the window through the global TRechner, and each test can
 * write the INI file beforehand. Message boxes mostly go to a recording double; a few tests use
 * real boxes because focus and window activation matter there. Closing deletes the window later
 * through the event queue, so tests that close it have to deliver that event themselves.
 */
#include "calculator/TaschenRechner.h"

#include "calculator/AboutBox.h"
#include "common/DEdit.h"
#include "common/ZEdit.h"
#include "platform/MemIniFile.h"
#include "platform/QtDialoge.h"
#include "support/EchteBoxen.h"
#include "support/TestHelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class TaschenRechnerTest : public MilloraTest {
 protected:
  void TearDown() override {
    // The window goes before the base class cleans up. After a close that has been fully processed
    // the pointer is null, and deleting null does nothing.
    delete TRechner;
    MilloraTest::TearDown();
  }
  QString ini() const { return pfad("TaschenRechner.INI"); }
  void schreibeIni(const QByteArray& zeilen) { SchreibeDatei(ini(), "[T-Rechner Optionen]\r\n" + zeilen); }
  TTRechner& oeffne() {
    TRechner = new TTRechner;
    TRechner->show();
    QApplication::setActiveWindow(TRechner);
    // Focus and key handling need an active window, so nothing is typed before activation has
    // arrived.
    EXPECT_TRUE(QTest::qWaitForWindowActive(TRechner));
    return *TRechner;
  }
  // Closes as the user does and lets the deferred release run.
  void schliesse() {
    TRechner->close();
    // No event loop runs between the test's statements, so the pending deletion is delivered by
    // hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void tippe(TTRechner& r, const QString& text) {
    QWidget* f = QApplication::focusWidget();
    // Keys go to the focused child as in real use, or to the window itself when nothing inside it
    // has the focus.
    QWidget* ziel = f && r.isAncestorOf(f) ? f : static_cast<QWidget*>(&r);
    QTest::keyClicks(ziel, text);
  }
};

// Returns the entries as key=value in file order, read by a parser other than the program's own.
// Setting optionxform keeps the case of the keys, which configparser would otherwise turn to lower
// case.
QStringList IniSchluessel(const QString& datei) {
  const QByteArray skript =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(); c.optionxform=str\n"
      "c.read(sys.argv[1], encoding='cp1252')\n"
      "for k,v in c['T-Rechner Optionen'].items(): print(k+'='+v)\n";
  return QString::fromUtf8(FuehreAus("/usr/bin/python3", {"-c", QString::fromUtf8(skript), datei}))
      .split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST_F(TaschenRechnerTest, TastenUndKnoepfeRechnen) {
  TTRechner& r = oeffne();
  r.Button[5]->setFocus();
  tippe(r, "2+3x");
  // The second operator first finishes the waiting sum, so 2 + 3 becomes the stored operand 5
  // before the x.
  EXPECT_EQ(r.Label2->text(), "5");
  EXPECT_EQ(r.Label3->text(), "x  ");
  // A typed key moves the focus to its button, so the next key is sent to whichever widget has the
  // focus by then.
  EXPECT_EQ(QApplication::focusWidget(), r.Button[12]);
  tippe(r, "4");
  ASSERT_TRUE(QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(r.Label1->text(), "20");
  EXPECT_EQ(QApplication::focusWidget(), r.Button[16]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  // Backspace also shortens a finished result: 20 becomes 2.
  EXPECT_EQ(r.Label1->text(), "2");
  r.Button[17]->click();
  // The digits 1 and 5 with button 11, the decimal point, between them; button 26 then changes the
  // sign.
  for (int n : {1, 11, 5}) r.Button[n]->click();
  r.Button[26]->click();
  EXPECT_EQ(r.Label1->text(), "-1.5");
  r.Button[23]->click();  // M+
  EXPECT_EQ(r.Label4->text(), "-1.5");
  // The decimals box rewrites every number text.
  r.ComboBox1->setCurrentIndex(1);
  // The handler is called directly after the index is set. Index 1 means no decimals, so -1.5 is
  // rewritten as -2.
  r.ComboBox1Change();
  EXPECT_EQ(r.Label1->text(), "-2");
  EXPECT_EQ(r.Label4->text(), "-2");
  tippe(r, "a");
  EXPECT_EQ(r.Label1->text(), "0");
  tippe(r, "12345678901234567890");
  // Nineteen digits fit, so the last of the twenty is the one that beeps.
  EXPECT_EQ(dialoge().piepser, 1);
  // Ctrl+A closes.
  QPointer<TTRechner> fenster(&r);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fenster.isNull());
  EXPECT_EQ(TRechner, nullptr);
}

TEST_F(TaschenRechnerTest, KopierenUndEinfuegenNurGanzeZahlen) {
  TTRechner& r = oeffne();
  r.Button[17]->setFocus();
  tippe(r, "42");
  r.BitBtn1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), "42");
  QApplication::clipboard()->setText("12abc");
  r.BitBtn2Click();
  // The refused text leaves the number that was there before.
  EXPECT_EQ(r.Label1->text(), "42");
  QApplication::clipboard()->setText(" 1.5E1 ");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  // The blanks around the number are dropped and 1.5E1 is shown as 15.
  EXPECT_EQ(r.Label1->text(), "15");
  // In an edit of the pages the edit's own text is copied.
  r.Spezialberechnungenanzeigen1->trigger();
  r.ZahlensystemeBClick();
  r.Edit9->setText("255");
  // BitBtn1Click copies from the focused edit, so the text is selected and the focus set before
  // the call.
  r.Edit9->selectAll();
  r.Edit9->setFocus();
  r.BitBtn1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), "255");
}

TEST_F(TaschenRechnerTest, EinstellungenBeimSchliessenInFesterReihenfolge) {
  TTRechner& r = oeffne();
  // Without an INI file the window starts at its default position and stays on top.
  EXPECT_EQ(r.pos(), QPoint(200, 150));
  EXPECT_TRUE(r.windowFlags() & Qt::WindowStaysOnTopHint);
  r.CheckBox1->trigger();
  EXPECT_FALSE(r.windowFlags() & Qt::WindowStaysOnTopHint);
  r.ComboBox1->setCurrentIndex(3);
  r.Spezialberechnungenanzeigen1->trigger();
  r.BarcodeBClick();
  r.move(300, 170);
  schliesse();
  // The triangle page is still visible by itself, but the barcode page comes later in the order.
  EXPECT_EQ(IniSchluessel(ini()),
            QStringList({"Pos-Merken=1", "Auto-Größe=1", "Vordergrund=0", "Kurz-Hinweis=1", "Pos-X=300", "Pos-Y=170",
                         "Stellen=3", "Stellen Dreieck=2", "Berechnung Typ=4", "WEFaktor=1.95583", "WEEinheit1=DM",
                         "WEEinheit2=€", "Geometrieberechnungen=0", "Spezialberechnungen=1"}));
  EXPECT_TRUE(LeseDatei(ini()).contains("WEEinheit2=\x80\r\n"));

  // The second window starts from a hand-written file. The unreadable Pos-X falls back to 200
  // alone, while the valid Pos-Y beside it is used.
  schreibeIni("Pos-X=abc\r\nPos-Y=160\r\nStellen=3\r\nBerechnung Typ=3\r\nVordergrund=0\r\n"
              "Geometrieberechnungen=1\r\n");
  TTRechner& wieder = oeffne();
  EXPECT_EQ(wieder.pos(), QPoint(200, 160));
  EXPECT_EQ(wieder.ComboBox1->currentIndex(), 3);
  EXPECT_FALSE(wieder.windowFlags() & Qt::WindowStaysOnTopHint);
  // Panel9 is the stored page 3, and Panel6 is the geometry area around it.
  EXPECT_FALSE(wieder.Panel9->isHidden());
  EXPECT_FALSE(wieder.Panel6->isHidden());
  EXPECT_EQ(wieder.width(), 750);
}

TEST_F(TaschenRechnerTest, BereicheUndBreite) {
  schreibeIni("Geometrieberechnungen=0\r\nSpezialberechnungen=0\r\n");
  TTRechner& r = oeffne();
  // The window is 260 wide with the calculator alone and 750 with one of the two areas beside it.
  EXPECT_EQ(r.width(), 260);
  EXPECT_TRUE(r.Panel6->isHidden());
  r.BitBtn4->click();
  EXPECT_EQ(r.width(), 750);
  EXPECT_TRUE(r.Geometrieberechnungenanzeigen1->isChecked());
  EXPECT_FALSE(r.Panel7->isHidden());
  r.BitBtn7->click();
  // The geometry and special areas take the same room, so opening one closes the other and clears
  // its menu check.
  EXPECT_TRUE(r.Panel6->isHidden());
  EXPECT_FALSE(r.Panel10->isHidden());
  EXPECT_FALSE(r.Panel12->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), r.DEdit1);
  EXPECT_FALSE(r.Geometrieberechnungenanzeigen1->isChecked());
  // Triggering the checked item again closes the area, and the window returns to its narrow width.
  r.Spezialberechnungenanzeigen1->trigger();
  EXPECT_EQ(r.width(), 260);
  EXPECT_TRUE(r.Panel10->isHidden());
}

TEST_F(TaschenRechnerTest, WaehrungsDialoge) {
  TTRechner& r = oeffne();
  EXPECT_EQ(r.Button[18]->text(), "DM => €");
  EXPECT_EQ(r.Button[28]->toolTip(), "€ in DM umrechnen");
  // Cancelled at the second prompt: the first name stays.
  dialoge().antworteEingabe("ATS");
  r.Whrungsumrechnungndern1->trigger();
  EXPECT_EQ(r.Button[18]->text(), "ATS => €");
  // A factor of 0 is refused like a text that is no number.
  dialoge().antworteEingabe("DM");
  dialoge().antworteEingabe("€");
  dialoge().antworteEingabe("0");
  r.Whrungsumrechnungndern1->trigger();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "'0' ist kein gültiger Gleitkommawert");
  // The refused factor changes nothing, so the menu still shows the old one.
  EXPECT_EQ(r.Whrungsumrechnungndern1->text(), "Währungsumrechnung ändern (1.95583)");
  dialoge().antworteEingabe("DM");
  dialoge().antworteEingabe("€");
  dialoge().antworteEingabe("2");
  r.Whrungsumrechnungndern1->trigger();
  EXPECT_EQ(r.Whrungsumrechnungndern1->text(), "Währungsumrechnung ändern (2)");
  r.Button[17]->setFocus();
  tippe(r, "10");
  r.Button[18]->click();
  // From the first currency to the second the number is divided by the factor: 10 / 2 = 5.
  EXPECT_EQ(r.Label1->text(), "5");
  // The next window keeps the currency of the run.
  schliesse();
  TTRechner& zweites = oeffne();
  EXPECT_EQ(zweites.Whrungsumrechnungndern1->text(), "Währungsumrechnung ändern (2)");
}

TEST_F(TaschenRechnerTest, SpezialseitenRechnenBeimTippen) {
  // The clock has to be fixed before the window opens, because the date page starts with today's
  // date.
  TestUhr uhr;  // 2026-03-02
  schreibeIni("Spezialberechnungen=1\r\nGeometrieberechnungen=0\r\nBerechnung Typ=4\r\n");
  TTRechner& r = oeffne();
  EXPECT_FALSE(r.Panel11->isHidden());
  EXPECT_EQ(r.DEdit1->text(), "02.03.2026");
  EXPECT_EQ(r.Edit5->text(), "10");
  EXPECT_EQ(r.Edit7->text(), "Montag");
  EXPECT_EQ(r.Edit8->text(), "0");
  r.Edit2->setFocus();
  QTest::keyClicks(r.Edit2, "abc");
  // Letters are put in capitals while typing, and the barcode is computed again after each change:
  // C completes ABC with the check character X.
  EXPECT_EQ(r.Edit2->text(), "ABC");
  EXPECT_EQ(r.Edit4->text(), "ABCX");
  QTest::keyClicks(r.Edit2, "*");
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].titel, "Fehler");
  // The asterisk cannot be encoded, so besides the message the check character is cleared.
  EXPECT_TRUE(r.Edit3->text().isEmpty());
  // Index 2 selects EAN; the text set next is then completed with its check digit 1.
  r.ComboBox4->setCurrentIndex(2);
  r.Edit2->setText("400638133393");
  EXPECT_EQ(r.Edit4->text(), "4006381333931");

  r.DEdit1->setText("28.12.2020");
  // 28 December is always in the last ISO week, and 2020 has 53. As a leap year it has 366 days,
  // so this is day 363.
  EXPECT_EQ(r.Edit5->text(), "53");
  EXPECT_EQ(r.Edit6->text(), "363");
  r.DEdit1->setText("31.02.2020");
  // A date that does not exist empties the results instead of leaving those of the previous date.
  EXPECT_TRUE(r.Edit5->text().isEmpty() && r.Edit7->text().isEmpty() && r.Edit8->text().isEmpty());

  r.ZahlensystemeBClick();
  QTest::keyClicks(r.Edit9, "2x55");
  // The x beeps and is left out, so the field holds 255 and the conversions match that.
  EXPECT_EQ(dialoge().piepser, 1);
  EXPECT_EQ(r.Edit10->text(), "FF");
  EXPECT_EQ(r.Edit11->text(), "11111111");
  EXPECT_EQ(r.Edit12->text(), "377");
  r.Edit12->setFocus();
  QTest::keyClicks(r.Edit12, "8");
  // The key filter lets the 8 through, but it is no octal digit, so the conversion fails and the
  // other three fields are emptied.
  EXPECT_TRUE(r.Edit9->text().isEmpty() && r.Edit10->text().isEmpty() && r.Edit11->text().isEmpty());
  r.Edit13->setFocus();
  QTest::keyClicks(r.Edit13, "180");
  EXPECT_EQ(r.Edit14->text(), "3.141593");
  r.Edit15->setFocus();
  QTest::keyClicks(r.Edit15, "22,5");
  // The comma typed by a German user arrives as a point, and the tangent of 22.5 degrees follows.
  EXPECT_EQ(r.Edit15->text(), "22.5");
  EXPECT_EQ(r.Edit18->text(), "0.414214");
}

TEST_F(TaschenRechnerTest, DruckGibtEinBildInSeitengroesse) {
  TTRechner& r = oeffne();
  const QString pdf = pfad("seite.pdf");
  // The hook stands in for the print dialog: it directs the printer to a PDF file and returns true
  // as if the user had confirmed.
  r.DruckDialog = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  r.BitBtn5->click();
  // The printed picture is a grab of the page widget, so both must have the same size in pixels.
  const QSize seite = r.Panel7->grab().size();
  const QStringList zeilen = QString::fromUtf8(FuehreAus("pdfimages", {"-list", pdf})).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(zeilen.size(), 3);  // header, rule, one picture
  // The columns of pdfimages start with page, number, type, width and height, hence the indexes 0,
  // 3 and 4.
  const QStringList spalten = zeilen[2].simplified().split(u' ');
  EXPECT_EQ(spalten[0], "1");  // page 1
  EXPECT_EQ(spalten[3].toInt(), seite.width());
  EXPECT_EQ(spalten[4].toInt(), seite.height());
  // Cancelled: nothing printed.
  QFile::remove(pdf);
  r.DruckDialog = [](QPrinter&) { return false; };
  r.BitBtn5->click();
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TaschenRechnerTest, NurDasEigeneFensterLeertTRechner) {
  TTRechner& alt = oeffne();
  alt.close();
  // The old window is closed but not yet destroyed when the new one takes over TRechner. Its late
  // destructor must clear the pointer only if it still refers to itself.
  auto* neu = new TTRechner;
  TRechner = neu;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TRechner, neu);
  int offen = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) offen += qobject_cast<TTRechner*>(w) != nullptr;
  // Counting the top-level windows shows that the old one is really gone and not just hidden.
  EXPECT_EQ(offen, 1);
}

TEST_F(TaschenRechnerTest, InfoZeigtSpeicherUndHilfeThemen) {
  TTRechner& r = oeffne();
  QList<int> themen;
  // The hook records the topic numbers instead of opening help. The direct help depends on the
  // focused widget, so each call needs its focus set first.
  r.HilfeZeigen = [&](int k) { themen.append(k); };
  r.Button[25]->setFocus();
  r.Direkthilfe1Click();
  r.ComboBox1->setFocus();
  r.Direkthilfe1Click();
  r.Inhalt1->trigger();
  EXPECT_EQ(themen, QList<int>({9913, 9931, 9900}));
  QString speicher, last;
  // The about box is modal and blocks the trigger below. The timer is therefore started first and
  // fires inside the box's own event loop, where it reads the texts and closes the box.
  QTimer::singleShot(0, [&] {
    ASSERT_NE(AboutBox, nullptr);
    speicher = AboutBox->PhysMem->text();
    last = AboutBox->FreeRes->text();
    AboutBox->accept();
  });
  r.Info1->trigger();
  EXPECT_TRUE(speicher.endsWith(" KB")) << speicher.toStdString();
  EXPECT_TRUE(last.endsWith(" %")) << last.toStdString();
}

namespace {

// Types into a geometry field as the user does: select all, then the text.
void TippeFeld(TZEdit* feld, const QString& text) {
  // Selecting everything makes the first key replace the old value. Each key is a change of its
  // own, so a text of two keys is computed twice.
  feld->setFocus();
  feld->selectAll();
  QTest::keyClicks(feld, text);
}

// The text colour tells the state of a field: black for a given or empty one, green for a computed
// one and red when the sides form no triangle.
QColor Schrift(const TZEdit* feld) { return feld->palette().color(QPalette::Text); }

}  // namespace

TEST_F(TaschenRechnerTest, DreieckSeiteRechntFaerbtUndZeichnet) {
  TTRechner& r = oeffne();
  ASSERT_FALSE(r.Panel7->isHidden());
  TippeFeld(r.ZEditD[1], "3");
  TippeFeld(r.ZEditD[2], "4");
  TippeFeld(r.ZEditD[3], "5");
  // Fields 1 to 3 are the sides and 4 to 6 the opposite angles; 3, 4, 5 has its right angle in
  // field 6 and an area of 3 * 4 / 2 = 6 in field 13.
  EXPECT_EQ(r.ZEditD[4]->text(), "36.87");
  EXPECT_EQ(r.ZEditD[6]->text(), "90.00");
  EXPECT_EQ(r.ZEditD[13]->text(), "6.00");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Schrift(r.ZEditD[i]), QColor(Qt::black)) << i;
  for (int i = 4; i <= 19; ++i) EXPECT_EQ(Schrift(r.ZEditD[i]), QColor(0, 128, 0)) << i;
  // The preview: the filled triangle in teal.
  const QImage bild = r.PaintBox1->grab().toImage();
  // One pixel inside the triangle and one outside it are enough to see that it is filled and that
  // the ground stays white.
  EXPECT_EQ(bild.pixelColor(60, 60), QColor(0, 128, 128));
  EXPECT_EQ(bild.pixelColor(20, 40), QColor(Qt::white));

  // A fourth input: the message, exactly, and the field is replaced.
  TippeFeld(r.ZEditD[5], "9");
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            "Zur Berechnung dürfen Sie maximal 3 Eingaben vorgeben!\r\r -  3 Seiten\r -  2 Seiten und 1 Winkel\r"
            " -  1 Seite und 2 Winkel\r\rDurch Eingabe von 0 können Sie eine Eingabe wieder zurücksetzen!");
  // The refused 9 is overwritten with the computed angle, and the field counts neither as edited
  // nor as given.
  EXPECT_EQ(r.ZEditD[5]->text(), "53.13");
  EXPECT_FALSE(r.ZEditD[5]->isModified());
  EXPECT_EQ(r.ZEditD[5]->property("Tag").toInt(), 0);

  // Reset: all zero, black, nothing given.
  r.Button[33]->click();
  for (int i = 1; i <= 19; ++i) {
    EXPECT_EQ(r.ZEditD[i]->text(), "0.00");
    EXPECT_EQ(Schrift(r.ZEditD[i]), QColor(Qt::black));
    // Tag marks a field as given by the user; 0 means it may be computed.
    EXPECT_EQ(r.ZEditD[i]->property("Tag").toInt(), 0);
  }
  EXPECT_EQ(QApplication::focusWidget(), r.ZEditD[1]);
}

TEST_F(TaschenRechnerTest, EachGeometryPageShowsItsFigureBesideTheFields) {
  TTRechner& r = oeffne();
  struct Seite {
    QWidget* seite;
    QWidget* bild;
    QWidget* vorschau;
  };
  // Each page pairs its explanatory figure with its live preview. The figure has to lie inside the
  // page and cover neither the preview nor an input field.
  for (const Seite& s : {Seite{r.Panel7, r.Image1, r.PaintBox1}, Seite{r.Panel9, r.Image2, r.PaintBox2}}) {
    ASSERT_TRUE(s.bild);
    EXPECT_EQ(s.bild->parentWidget(), s.seite);
    EXPECT_TRUE(s.seite->rect().contains(s.bild->geometry()));
    EXPECT_FALSE(s.bild->geometry().intersects(s.vorschau->geometry()));
    for (const TZEdit* feld : s.seite->findChildren<TZEdit*>())
      EXPECT_FALSE(s.bild->geometry().intersects(feld->geometry())) << feld->objectName().toStdString();
    // Drawn: lines and letters on the plain ground.
    const QImage bild = s.bild->grab().toImage();
    QSet<QRgb> farben;
    for (int y = 0; y < bild.height(); y += 2)
      for (int x = 0; x < bild.width(); x += 2) farben.insert(bild.pixel(x, y));
    // An empty picture would have a single colour. Smoothed lines and letters bring in many
    // shades, so more than eight shows that something was drawn, even with every second pixel
    // skipped.
    EXPECT_GT(farben.size(), 8);
  }
}

TEST_F(TaschenRechnerTest, KreisSeiteMeldetWiderspruch) {
  schreibeIni("Berechnung Typ=3\r\n");
  TTRechner& r = oeffne();
  ASSERT_FALSE(r.Panel9->isHidden());
  TippeFeld(r.ZEditK[8], "4");
  TippeFeld(r.ZEditK[9], "2");
  // The inner radius 4 and the ring width 2 already fix the outer radius at 4 + 2 = 6, so the 9
  // typed next contradicts them.
  EXPECT_EQ(r.ZEditK[1]->text(), "6.00");
  TippeFeld(r.ZEditK[1], "9");
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            "Zur Berechnung dürfen Sie keine Werte,die sich in anderen Eingaben bereits befinden, vorgeben!\r\r"
            "Durch Eingabe von 0 können Sie eine Eingabe wieder zurücksetzen!");
  // The typed 9 is replaced by the computed radius, and the field is green again because it is not
  // a given one.
  EXPECT_EQ(r.ZEditK[1]->text(), "6.00");
  EXPECT_EQ(Schrift(r.ZEditK[1]), QColor(0, 128, 0));
  // The ring in the preview: a maroon hole inside a blue disc.
  const QImage bild = r.PaintBox2->grab().toImage();
  // The first pixel lies near the centre, inside the hole, and the second near the top edge,
  // between the inner and the outer circle.
  EXPECT_EQ(bild.pixelColor(52, 52), QColor(128, 0, 0));
  EXPECT_EQ(bild.pixelColor(52, 8), QColor(Qt::blue));
}

TEST_F(TaschenRechnerTest, GeometrieTastenUndStellen) {
  schreibeIni("Stellen Dreieck=7\r\n");
  TTRechner& r = oeffne();
  // The stored decimals apply without a computation.
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(r.ZEditD[i]->text(), "0.0000000") << i;
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(r.ZEditK[i]->text(), "0.0000000") << i;
  // Reformatting the zeros must not make them look computed, so the text stays black.
  EXPECT_EQ(Schrift(r.ZEditD[7]), QColor(Qt::black));

  // Enter walks a, beta, c, alpha, b, gamma and back to a; Up in a goes to gamma.
  r.ZEditD[1]->setFocus();
  QStringList weg;
  for (int n = 0; n < 6; ++n) {
    // Each key goes to the field that the one before moved to, so the loop records the whole round
    // of six fields.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    weg << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(weg, QStringList({"ZEditD5", "ZEditD3", "ZEditD4", "ZEditD2", "ZEditD6", "ZEditD1"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), r.ZEditD[6]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
  // Enter with Shift does not move the focus.
  EXPECT_EQ(QApplication::focusWidget(), r.ZEditD[6]);
  r.KreisBClick();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  // The circle page walks in a ring too: Up in its first field goes to field 7, and Down comes
  // back.
  EXPECT_EQ(QApplication::focusWidget(), r.ZEditK[7]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), r.ZEditK[1]);

  // The box reformats all 36 fields and recalculates the visible page.
  TippeFeld(r.ZEditK[1], "10");
  r.ComboBox2->setCurrentIndex(3);
  // In this box the index is the number of decimals, so index 3 gives 314.159 for the area of
  // radius 10. In ComboBox1 the same index gives two decimals, because its first entry is Auto.
  r.ComboBox2Change(true);
  EXPECT_EQ(r.ZEditK[14]->text(), "314.159");
  EXPECT_EQ(r.ZEditD[1]->text(), "0.000");
}

TEST_F(TaschenRechnerTest, HinweiseUndAutoGroesse) {
  TTRechner& r = oeffne();
  r.CheckBox3->trigger();
  // Switching the hints off removes the tool tips from the buttons, and switching them on again
  // restores the texts.
  EXPECT_TRUE(r.Button[13]->toolTip().isEmpty());
  r.CheckBox3->trigger();
  EXPECT_EQ(r.Button[13]->toolTip(), "Division");

  // Another active window leaves only the title and the menu.
  const int voll = r.height();
  // The second window takes over the activation; the calculator folds up when it is no longer
  // active and unfolds when it is.
  QWidget anderes;
  anderes.show();
  anderes.activateWindow();
  QApplication::setActiveWindow(&anderes);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
  EXPECT_LT(r.height(), voll - 300);
  r.activateWindow();
  QApplication::setActiveWindow(&r);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
  EXPECT_EQ(r.height(), voll);
  // With the automatic size switched off, losing the activation must leave the height alone.
  r.CheckBox2->trigger();
  anderes.activateWindow();
  QApplication::setActiveWindow(&anderes);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
  EXPECT_EQ(r.height(), voll);
}

TEST_F(TaschenRechnerTest, OwnInputBoxesLeaveTheWindowAtFullSize) {
  TTRechner& r = oeffne();
  ASSERT_TRUE(r.CheckBox2->isChecked());
  const QSize voll = r.size();
  QtDialoge echte;
  // The recording double is replaced by real dialogs here. It has to be put back before echte goes
  // out of scope, or the program would keep a pointer to a destroyed object.
  setzeDialoge(&echte);
  // The three real input boxes, answered by keys; the window stays whole under each.
  QList<QSize> groessen;
  QStringList antworten = {"ATS", "EUR", "13.7603"};
  // The function reschedules itself by reference, so it has to live until the last box is
  // answered. While no box is visible it tries again after 10 ms.
  std::function<void()> antworte = [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      QTimer::singleShot(10, antworte);
      return;
    }
    // As the window system does: the box becomes the active window.
    QApplication::setActiveWindow(box);
    // The size is taken while the box is the active window, the moment at which the calculator
    // would fold up for a foreign window.
    groessen << r.size();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), antworten.takeFirst());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The next answer is scheduled only while some are left, so the timer chain ends with the
    // third box.
    if (!antworten.isEmpty()) QTimer::singleShot(10, antworte);
  };
  // Started before the menu is opened, because the boxes block the code that follows until they
  // are answered.
  QTimer::singleShot(0, antworte);
  // Alt+O opens the options menu; a click on the currency change.
  QTest::keyClick(&r, Qt::Key_O, Qt::AltModifier);
  QWidget* menue = QApplication::activePopupWidget();
  // Without an open menu the click below would go through a null pointer, so the test stops here.
  ASSERT_TRUE(menue);
  auto* optionen = static_cast<QMenu*>(menue);
  QTest::mouseClick(optionen, Qt::LeftButton, {}, optionen->actionGeometry(r.Whrungsumrechnungndern1).center());
  // The menu triggers its item once it has closed.
  QTest::qWaitFor([&] { return r.Button[18]->text() == "ATS => EUR"; }, 20000);
  // The recording double returns before the checks, so that the reset at the end can be answered
  // from its queue.
  setzeDialoge(&dialoge());
  EXPECT_EQ(r.Button[18]->text(), "ATS => EUR");
  EXPECT_EQ(groessen, QList<QSize>({voll, voll, voll}));
  // Also when the activation does not come back from the closed box.
  EXPECT_EQ(r.size(), voll);
  EXPECT_FALSE(r.centralWidget()->isHidden());
  // The currency lives for the run: back to the one the other cases start with.
  for (const char* t : {"DM", "€", "1.95583"}) dialoge().antworteEingabe(QString::fromUtf8(t));
  r.Whrungsumrechnungndern1->trigger();
}

TEST_F(TaschenRechnerTest, ARefusedGeometryEntryIsReportedOncePerEntry) {
  TTRechner& r = oeffne();
  TippeFeld(r.ZEditD[1], "3");
  TippeFeld(r.ZEditD[2], "4");
  TippeFeld(r.ZEditD[3], "5");
  // A fourth input of two keys: one message.
  TippeFeld(r.ZEditD[5], "60");
  // 6 and 60 are both refused, but they belong to one stay in the field, so a single message
  // appears.
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(r.ZEditD[5]->property("Tag").toInt(), 0);
  // Leaving the field and coming back is a new entry.
  QTest::keyClick(r.ZEditD[5], Qt::Key_Return);
  // Enter leads from beta to c, and Up goes back the same way. That return starts a new entry, and
  // its refusal is reported again.
  EXPECT_EQ(QApplication::focusWidget(), r.ZEditD[3]);
  QTest::keyClick(r.ZEditD[3], Qt::Key_Up);
  QTest::keyClicks(r.ZEditD[5], "7");
  EXPECT_EQ(dialoge().gezeigt.size(), 2);
}

// Sides that form no triangle, flat exactly, flat within the rounding of decimal
// sides, or too short: nothing is computed (no green perimeter of a figure that
// does not exist), and leaving the field tells why, once, in a real box.
TEST_F(TaschenRechnerTest, SidesThatFormNoTriangleAreToldWhenTheEntryEnds) {
  TTRechner& r = oeffne();
  // Catches real boxes and keeps their texts, so the focus changes they cause are part of the
  // test.
  EchteBoxen boxen;
  struct Fall {
    QStringList seiten;
    const char* meldung;
  };
  // In binary, 0.1 + 0.2 comes out slightly above 0.3, so an exact comparison would take the
  // second case for a very flat triangle. The calculator has to treat it as a line like 1, 2, 3.
  const Fall faelle[] = {{{"1", "2", "3"}, "Strecke"}, {{"0.1", "0.2", "0.3"}, "Strecke"}, {{"1", "2", "5"}, "kein Dreieck bilden"}};
  for (const Fall& fall : faelle) {
    const std::string name = fall.seiten.join(' ').toStdString();
    // Resets the page so that no side of the previous case counts as given.
    r.Button[33]->click();
    boxen.texte.clear();
    for (int i = 0; i < 3; ++i) TippeFeld(r.ZEditD[i + 1], fall.seiten[i]);
    EXPECT_TRUE(boxen.texte.isEmpty()) << name;  // not while the entry is typed
    for (int i = 4; i <= 19; ++i) {
      EXPECT_EQ(r.ZEditD[i]->ValueReal(), 0) << name << " field " << i;
      EXPECT_EQ(Schrift(r.ZEditD[i]), QColor(Qt::red)) << name << " field " << i;
    }
    // Leaving the field ends the entry. The message waits for this, because a half-typed side can
    // form no triangle although the finished number does.
    QTest::keyClick(r.ZEditD[3], Qt::Key_Return);
    ASSERT_EQ(boxen.texte.size(), 1) << name;
    EXPECT_TRUE(boxen.texte[0].contains(QLatin1String(fall.meldung))) << name << boxen.texte[0].toStdString();
    EXPECT_TRUE(boxen.texte[0].contains(QStringLiteral("Jede Seite muss kürzer sein"))) << name;
  }
  // A side that makes a triangle of them computes again, without a message.
  TippeFeld(r.ZEditD[3], "2.5");
  // The sides 1 and 2 are still there from the last case. With 2.5 they form a triangle, so Enter
  // raises no further box and the perimeter is 1 + 2 + 2.5 = 5.5.
  QTest::keyClick(r.ZEditD[3], Qt::Key_Return);
  EXPECT_EQ(boxen.texte.size(), 1);
  EXPECT_EQ(Schrift(r.ZEditD[12]), QColor(0, 128, 0));
  EXPECT_EQ(r.ZEditD[12]->text(), "5.50");
}

// The box takes the focus from the field it reports on and gives it back: that
// is no new entry. A refused angle of two keys gives one message, and the
// next field entered after it gives none.
TEST_F(TaschenRechnerTest, ARefusedEntryGivesOneMessageWhileTheBoxTakesTheFocus) {
  TTRechner& r = oeffne();
  TippeFeld(r.ZEditD[1], "3");
  TippeFeld(r.ZEditD[2], "4");
  TippeFeld(r.ZEditD[3], "5");
  // The boxes are caught from here on; the three valid sides before it produce none.
  EchteBoxen boxen;
  TippeFeld(r.ZEditD[5], "60");
  // The box opens at the first refused key and hands the focus back afterwards. If that counted as
  // a new entry, the second key would bring a second box.
  ASSERT_EQ(boxen.texte.size(), 1);
  EXPECT_TRUE(boxen.texte[0].startsWith(QStringLiteral("Zur Berechnung dürfen Sie maximal 3 Eingaben vorgeben!")));
  QTest::keyClick(r.ZEditD[5], Qt::Key_Return);
  // Moving on to side c is an entry into a field that was accepted, so the count stays at one.
  EXPECT_EQ(boxen.texte.size(), 1);
  // Back into the field is a new entry, told again.
  QTest::keyClick(r.ZEditD[3], Qt::Key_Up);
  ASSERT_EQ(QApplication::focusWidget(), r.ZEditD[5]);
  QTest::keyClicks(r.ZEditD[5], "7");
  EXPECT_EQ(boxen.texte.size(), 2);
}
