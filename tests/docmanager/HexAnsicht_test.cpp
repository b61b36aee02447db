/*
 * Drives a shown hex view with key events and checks bytes, focus, selection, clipboard and
 * callbacks. Each test gets a fresh widget whose callbacks feed the fixture's counter and its
 * latest label and status text. Tests typically write a file, load it, focus a cell, send keys and
 * read the bytes back through Puffer. Columns 0 to 15 are text cells, 16 to 31 the hex cells of
 * the same bytes, and 32 holds the row's offset.
 */
#include "docmanager/HexAnsicht.h"

#include "platform/TastenStatus.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

namespace {

class HexAnsichtTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    ansicht = std::make_unique<THexAnsicht>();
    ansicht->OnGeaendert = [this] { ++geaendert; };
    ansicht->OnZeilenLabel = [this](const QString& t) { label = t; };
    ansicht->OnStatusText = [this](const QString& t) { status = t; };
    ansicht->resize(700, 400);
    ansicht->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ansicht.get()));
  }
  void TearDown() override {
    ansicht.reset();
    MilloraTest::TearDown();
  }
  // The assertion here leaves only this helper; a calling test runs on after a failed load.
  void laden(const QByteArray& bytes) {
    SchreibeDatei(pfad("h.bin"), bytes);
    ASSERT_TRUE(ansicht->LadeDatei(pfad("h.bin")));
  }
  std::unique_ptr<THexAnsicht> ansicht;
  int geaendert = 0;
  QString label, status;
};

// Fills whole 32-bit words, so n must be a multiple of 4, or the last bytes stay uninitialised.
// The fixed seed gives the same bytes in each run.
QByteArray Zufallsbytes(qsizetype n, quint32 saat) {
  QByteArray b(n, Qt::Uninitialized);
  QRandomGenerator(saat).fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
  return b;
}

}  // namespace

// A file of many pieces comes in byte for byte, the window's events running
// meanwhile; a second load asked for by one of them is refused.
TEST_F(HexAnsichtTest, BigFileLoadsWithEventsRunningAndRefusesASecondLoad) {
  // Three bytes past 160 MiB leave a partly filled last row: 167772163 bytes make 10485761 rows.
  const QByteArray gross = Zufallsbytes(160 << 20, 7) + QByteArray("\x01\x02\x03");
  SchreibeDatei(pfad("gross.bin"), gross);
  SchreibeDatei(pfad("klein.bin"), "abc");
  int ereignisse = 0;
  // Starts as true, so a timer that never fires fails the test.
  bool zweiteGeladen = true;
  QString zweiterFehler;
  QTimer takt;
  QObject::connect(&takt, &QTimer::timeout, [&] {
    // The counter rises before the nested call, so only the first tick asks for the second load.
    if (ereignisse++ == 0) zweiteGeladen = ansicht->LadeDatei(pfad("klein.bin"), &zweiterFehler);
  });
  takt.start(0);
  QString fehler;
  ASSERT_TRUE(ansicht->LadeDatei(pfad("gross.bin"), &fehler)) << fehler.toStdString();
  takt.stop();
  EXPECT_GT(ereignisse, 0);
  EXPECT_FALSE(zweiteGeladen);
  EXPECT_FALSE(zweiterFehler.isEmpty());
  EXPECT_FALSE(ansicht->Laedt());
  EXPECT_TRUE(ansicht->Puffer.Bytes() == gross);
  EXPECT_EQ(ansicht->Modell->rowCount(), (gross.size() + 15) / 16);
}

// Esc, tapped or held during the load, stops it; the view keeps the file it showed.
TEST_F(HexAnsichtTest, EscStopsTheLoadAndTheShownFileStays) {
  struct Esc final : TastenStatus {
    bool gehalten = false;
    int abfragen = 0;
    Esc() { setzeTastenStatus(this); }
    ~Esc() override { setzeTastenStatus(nullptr); }
    // The key goes down at the third look of the loop.
    bool gedrueckt(Taste t) override { return t == Taste::Esc && gehalten && ++abfragen > 3; }
    bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
    // A tap answers 0 to the first three calls and 1 from the fourth on. In the held case it stays
    // 0 and leaves the count to gedrueckt.
    quint64 druecke(Taste) override { return !gehalten && ++abfragen > 3 ? 1 : 0; }
  };
  SchreibeDatei(pfad("gross.bin"), Zufallsbytes(48 << 20, 11));
  for (const bool gehalten : {false, true}) {
    SCOPED_TRACE(gehalten ? "held" : "tapped");
    laden(QByteArray("0123456789abcdefXYZ"));
    // Installed after laden, so that the small load does not use up looks, and gone at the end of
    // each pass, which starts the next count at 0.
    Esc esc;
    esc.gehalten = gehalten;
    QString fehler;
    EXPECT_FALSE(ansicht->LadeDatei(pfad("gross.bin"), &fehler));
    EXPECT_TRUE(fehler.contains("ESC"));
    EXPECT_EQ(ansicht->Puffer.Bytes(), QByteArray("0123456789abcdefXYZ"));
    EXPECT_EQ(ansicht->Modell->rowCount(), 2);
    EXPECT_FALSE(ansicht->Laedt());
  }
}

TEST_F(HexAnsichtTest, TypingOverAByteMovesOnWhenComplete) {
  laden(QByteArray("\rxyz"));
  EXPECT_EQ(label, "Zeile 0 / 1");
  ansicht->FokussiereZelle(0, 16);
  EXPECT_TRUE(status.contains("Dez=13"));
  // The digit replaces the high half of 0D, giving 4D, and the focus waits; the 1 completes 41 and
  // moves it on.
  QTest::keyClick(ansicht.get(), Qt::Key_4);
  EXPECT_EQ(ansicht->Puffer.ZellText(0, 16), "4D");
  EXPECT_EQ(ansicht->FokusSpalte(), 16);
  QTest::keyClick(ansicht.get(), Qt::Key_1);
  EXPECT_EQ(ansicht->Puffer.ZellText(0, 16), "41");
  EXPECT_EQ(ansicht->Puffer.ZellText(0, 0), "A");
  EXPECT_EQ(ansicht->FokusSpalte(), 17);
  EXPECT_EQ(geaendert, 2);
  EXPECT_EQ(label, "Zeile 1 / 1");

  QTest::keyClick(ansicht.get(), Qt::Key_G);
  EXPECT_EQ(dialoge().piepser, 1);
  EXPECT_EQ(ansicht->Puffer.ZellText(0, 17), "78");

  // Text column 15 goes on to column 0 of the next row, the last row stays.
  laden(QByteArray(20, '.'));
  ansicht->FokussiereZelle(0, 15);
  QTest::keyClicks(ansicht.get(), "Q");
  EXPECT_EQ(ansicht->FokusZeile(), 1);
  EXPECT_EQ(ansicht->FokusSpalte(), 0);
  EXPECT_EQ(ansicht->MarkierteZeilen(), QList<int>{1});
}

TEST_F(HexAnsichtTest, ClipboardKeysChangeOneByteOrBeep) {
  laden(QByteArray("abcdef"));
  // Column 18 is the hex cell of byte 2, so pasting 41 turns c into A.
  ansicht->FokussiereZelle(0, 18);
  QApplication::clipboard()->setText("41");
  QTest::keyClick(ansicht.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ansicht->Puffer.Bytes(), QByteArray("abAdef"));
  for (const char* falsch : {"4", "412"}) {
    QApplication::clipboard()->setText(falsch);
    QTest::keyClick(ansicht.get(), Qt::Key_V, Qt::ControlModifier);
  }
  EXPECT_EQ(dialoge().piepser, 2);
  EXPECT_EQ(ansicht->Puffer.Bytes(), QByteArray("abAdef"));

  ansicht->FokussiereZelle(0, 1);
  QTest::keyClick(ansicht.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "b");
  // The offset column holds no byte to copy; the beeps of this test add up to 3.
  ansicht->FokussiereZelle(0, 32);
  QTest::keyClick(ansicht.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(dialoge().piepser, 3);
}

TEST_F(HexAnsichtTest, LargeRowCopyAsksFirst) {
  laden(QByteArray(300001 * 16, 'z'));
  ansicht->selectAll();
  QApplication::clipboard()->setText("vorher");
  // Queued before the call that asks. Ja calls the copy off, so the clipboard keeps its old text.
  dialoge().antworte(dlg::Ja);
  ansicht->ZeilenKopieren(THexPuffer::AnsichtZeile);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith("Sie möchten 300001 Zeilen in die Zwischenablage kopieren!"));
  EXPECT_EQ(QApplication::clipboard()->text(), "vorher");

  // Without a selection the first row is copied, without a question.
  ansicht->clearSelection();
  ansicht->ZeilenKopieren(THexPuffer::AnsichtText);
  EXPECT_EQ(QApplication::clipboard()->text(), QString(16, u'z'));
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
}
