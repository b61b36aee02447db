/*
 * Drives a number field as a user does, with key clicks, paste and changes of focus, and checks
 * the text, the beeps and the message boxes that follow. The fixture shows a window with the field
 * and a plain line edit beside it; Verlassen moves the focus there, which makes the field check
 * and format its text. Values such as "12-3" or "x" are put in with setText, which brings them in
 * unfiltered.
 */
#include "common/ZEdit.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

namespace {
class ZEditTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    edit = new TZEdit(&fenster);
    anderes = new QLineEdit(&fenster);
    auto* l = new QVBoxLayout(&fenster);
    l->addWidget(edit);
    l->addWidget(anderes);
    // A widget gets the focus once its window is active, so the window is shown, activated and
    // waited for before the field asks for it.
    fenster.show();
    fenster.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
  }
  void Verlassen() {
    anderes->setFocus();
    QCoreApplication::processEvents();
  }
  QWidget fenster;
  TZEdit* edit = nullptr;
  QLineEdit* anderes = nullptr;
};
} // namespace

TEST_F(ZEditTest, TypingFiltersKeysAndFormatsOnExit) {
  QTest::keyClicks(edit, "1,5");
  EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
  EXPECT_EQ(edit->Color(), QColor(0xE5, 0xEE, 0xEE));
  // Both keys are refused with a beep each: the letter, and a second dot beside the one in "1.5".
  QTest::keyClicks(edit, "a.");
  EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
  EXPECT_EQ(dialoge().piepser, 2);
  // One minus is taken and one refused, three beeps in all; the setText below takes the accepted
  // sign out again.
  QTest::keyClicks(edit, "-");
  QTest::keyClicks(edit, "-");
  EXPECT_EQ(dialoge().piepser, 3);
  edit->setText(QStringLiteral("1.5"));
  Verlassen();
  EXPECT_EQ(edit->text(), QStringLiteral("1.50"));

  // A selected "." may be typed over.
  edit->setFocus();
  edit->setSelection(1, 1);
  QTest::keyClicks(edit, ".");
  EXPECT_EQ(edit->text(), QStringLiteral("1.50"));
  EXPECT_EQ(dialoge().piepser, 3);
}

TEST_F(ZEditTest, AWrongNumberKeepsTheFocusOrRaisesTheErrorEvent) {
  int fehler = 0, verlassen = 0;
  edit->OnExitError = [&] { ++fehler; };
  edit->OnExit = [&] { ++verlassen; };
  edit->setText(QStringLiteral("12-3"));
  Verlassen();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Zahleingabe fehlerhaft!"));
  EXPECT_EQ(dialoge().gezeigt[0].titel, QStringLiteral("Fehler"));
  // The focus has to be back before the next Verlassen: a field without it cannot lose it, and no
  // exit would run.
  QTRY_VERIFY(edit->hasFocus());
  EXPECT_EQ(fehler, 1);
  EXPECT_EQ(verlassen, 0);
  EXPECT_TRUE(edit->ErrorOnExit());

  edit->SetCheckValueMessageBox(false);
  Verlassen();
  EXPECT_EQ(fehler, 2);
  EXPECT_EQ(verlassen, 1);
  EXPECT_EQ(edit->text(), QStringLiteral("12-3"));
  EXPECT_EQ(dialoge().gezeigt.size(), 1);

  // 400 digits overflow a double: no number, never "inf".
  edit->setFocus();
  edit->setText(QString(400, u'9'));
  Verlassen();
  EXPECT_EQ(fehler, 3);
  EXPECT_FALSE(edit->text().contains(QLatin1String("inf")));
  EXPECT_EQ(edit->ValueReal(), 0.0);

  edit->setFocus();
  edit->clear();
  Verlassen();
  EXPECT_EQ(edit->text(), QStringLiteral("0.00"));
  EXPECT_EQ(fehler, 3);
}

TEST_F(ZEditTest, PasteNormalisesTheClipboardAndRefusesNonNumbers) {
  QApplication::clipboard()->setText(QStringLiteral("1.234,5"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("1234.5"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1234.5"));
  EXPECT_DOUBLE_EQ(edit->ValueReal(), 1234.5);

  edit->clear();
  const QByteArray lang(400, '9');  // lives through the loop: the list holds only its pointer
  // Each refusal beeps once, so the count of 4 also shows that the good paste above made no beep.
  for (const char* falsch : {"12a", "1.2.3", "1e5", lang.constData()}) {
    QApplication::clipboard()->setText(QString::fromLatin1(falsch));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString()) << falsch;
  }
  EXPECT_EQ(dialoge().piepser, 4);
}

TEST_F(ZEditTest, IntegerModeAndValues) {
  edit->SetValueStellenOnExit(0);
  edit->setText(QStringLiteral("7.5"));
  QString s = edit->text();
  EXPECT_FALSE(edit->PruefeZahlText(s));
  edit->setText(QStringLiteral("007"));
  EXPECT_TRUE(edit->FormatiereZahlText());
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  QTest::keyClicks(edit, ".");
  EXPECT_EQ(edit->text(), QStringLiteral("7"));

  edit->SetValueStellenOnExit(2);
  // Fractions are cut towards zero. 4294967296 is 2 to the power of 32, too large for an int, and
  // gives 0. The lowest int is written as a difference because 2147483648 alone does not fit an
  // int.
  struct Fall {
    const char* text;
    int ganz;
  } faelle[] = {{"3.99", 3}, {"-3.99", -3}, {"4294967296", 0}, {"-2147483648", -2147483647 - 1}, {"x", 0}};
  for (const Fall& f : faelle) {
    edit->setText(QString::fromLatin1(f.text));
    EXPECT_EQ(edit->ValueInteger(), f.ganz) << f.text;
  }

  edit->SetValueNegativEnabled(false);
  edit->SetValueReal(-4);
  EXPECT_EQ(edit->text(), QStringLiteral("4.00"));
}

TEST_F(ZEditTest, ExitTextRoundsLikeCPrintf) {
  const QList<double> werte = {1.005, 2.675, -0.5, 0.125, 1234.5678};
  QStringList zahlen;
  // 17 digits carry a double through text unchanged, so the field and Python round the same value:
  // 1.005 is stored slightly too small and gives 1.00, the exact tie 0.125 gives 0.12.
  for (double w : werte) zahlen << QString::number(w, 'g', 17);
  QStringList argumente = {QStringLiteral("-c"),
                           QStringLiteral("import sys\nfor a in sys.argv[1:]: print('%3.2f' % float(a))")};
  argumente += zahlen;
  const QByteArray py = FuehreAus(QStringLiteral("python3"), argumente);
  const QList<QByteArray> erwartet = py.trimmed().split('\n');
  ASSERT_EQ(erwartet.size(), werte.size());
  for (int i = 0; i < werte.size(); ++i) {
    edit->setText(zahlen[i]);
    ASSERT_TRUE(edit->FormatiereZahlText());
    EXPECT_EQ(edit->text(), QString::fromLatin1(erwartet[i])) << werte[i];
  }
}
