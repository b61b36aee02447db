/*
 * Runs a date entry field in a real window and checks typing, stepping by key and wheel, pasting,
 * the drop-down calendar and the check made when the field is left. The fixture holds the clock at
 * a fixed day and adds a second field, because the leaving check needs somewhere for the focus to
 * go. Beeps and message boxes are read back from the recorder of the test base. One test compares
 * weekday and next day with the system's date command over four decades.
 */
#include "common/DEdit.h"
#include "platform/DelphiDatum.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
class DEditTest : public MilloraTest {
protected:
  // The window has to be active before the focus is set, since Qt gives keyboard focus to widgets
  // of the active window only. The edit is created here, after the member clock, and so starts
  // with the clock's day.
  void SetUp() override {
    MilloraTest::SetUp();
    edit = new TDEdit(&fenster);
    anderes = new QLineEdit(&fenster);
    auto* l = new QVBoxLayout(&fenster);
    l->addWidget(edit);
    l->addWidget(anderes);
    fenster.resize(300, 300);
    fenster.show();
    fenster.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
  }
  // Events are processed so that work queued by the loss of focus can run before the caller
  // checks.
  void Verlassen() {
    anderes->setFocus();
    QCoreApplication::processEvents();
  }
  // Angle deltas count in eighths of a degree, 120 being one notch of a common wheel. sendEvent
  // delivers at once and does not take ownership, so the event may live on the stack.
  void Rad(int delta, Qt::KeyboardModifiers m) {
    const QPointF p(5, 5);
    QWheelEvent e(p, edit->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &e);
  }
  TestUhr uhr;  // today is 02.03.2026, a Monday
  // Parent of both fields, which it deletes; the pointers below must not be deleted by hand. It is
  // destroyed before the clock declared above it.
  QWidget fenster;
  TDEdit* edit = nullptr;
  QLineEdit* anderes = nullptr;
};
} // namespace

TEST_F(DEditTest, StartsWithTodayAndFiltersKeys) {
  EXPECT_EQ(edit->text(), QStringLiteral("02.03.2026"));
  EXPECT_EQ(edit->Button()->text(), QStringLiteral("Mo"));
  edit->clear();
  // The comma is turned into a dot while typing, for number pads that have only a comma.
  QTest::keyClicks(edit, "1,2");
  EXPECT_EQ(edit->text(), QStringLiteral("1.2"));
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(dialoge().piepser, 1);
  // These two are dropped without a beep, unlike "x", so the count stays at one.
  QTest::keyClicks(edit, "*_");
  EXPECT_EQ(edit->text(), QStringLiteral("1.2"));
  EXPECT_EQ(dialoge().piepser, 1);
  EXPECT_EQ(edit->Color(), QColor(0xE5, 0xEE, 0xEE));
}

TEST_F(DEditTest, KeysAndWheelStepDaysMonthsAndYears) {
  // Without a modifier a step is a day, with Shift a month, with Control a year, and with both a
  // year and a month: 15.06.2024 goes back to 15.05.2023. A day that the target month lacks
  // becomes its last one, and text that is no date stays untouched.
  struct Fall {
    const char* von;
    int taste;
    Qt::KeyboardModifiers mod;
    const char* nach;
  } faelle[] = {
      {"31.01.2024", Qt::Key_Plus, Qt::ShiftModifier, "29.02.2024"},
      {"31.01.2023", Qt::Key_Plus, Qt::ShiftModifier, "28.02.2023"},
      {"31.01.2023", Qt::Key_Asterisk, Qt::ShiftModifier, "28.02.2023"},  // Shift with "+" on a German keyboard
      {"01.03.2024", Qt::Key_Minus, Qt::NoModifier, "29.02.2024"},
      {"29.02.2024", Qt::Key_Plus, Qt::ControlModifier, "28.02.2025"},
      {"15.06.2024", Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier, "15.05.2023"},
      {"kein Datum", Qt::Key_Plus, Qt::NoModifier, "kein Datum"},
  };
  for (const Fall& f : faelle) {
    edit->setText(QString::fromLatin1(f.von));
    QTest::keyClick(edit, Qt::Key(f.taste), f.mod);
    EXPECT_EQ(edit->text(), QString::fromLatin1(f.nach)) << f.von << " " << f.taste;
  }
  edit->setText(QStringLiteral("31.01.2024"));
  // Turning down goes forward, turning up goes back: 31.01.2024 becomes 31.01.2025 and then
  // 28.02.2025.
  Rad(-120, Qt::ControlModifier | Qt::ShiftModifier);  // 12 months, then one more
  EXPECT_EQ(edit->text(), QStringLiteral("28.02.2025"));
  Rad(120, Qt::NoModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("27.02.2025"));
  edit->setReadOnly(true);
  Rad(120, Qt::NoModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("27.02.2025"));
}

TEST_F(DEditTest, LeavingAWrongDate) {
  int fehler = 0, verlassen = 0;
  edit->OnExitError = [&] { ++fehler; };
  edit->OnExit = [&] { ++verlassen; };
  edit->setText(QStringLiteral("32.13.2024"));
  Verlassen();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Datumseingabe fehlerhaft!"));
  EXPECT_EQ(dialoge().gezeigt[0].titel, QStringLiteral("Fehler"));
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
  // The focus may come back only after the leaving has been handled, hence the wait.
  QTRY_VERIFY(edit->hasFocus());
  EXPECT_EQ(fehler, 1);
  EXPECT_EQ(verlassen, 0);
  EXPECT_TRUE(edit->ErrorOnExit());

  // Without the message box the error is still reported, but the focus may go: OnExit runs and the
  // wrong text stays as typed.
  edit->SetCheckDateMessageBox(false);
  Verlassen();
  EXPECT_EQ(fehler, 2);
  EXPECT_EQ(verlassen, 1);
  EXPECT_EQ(edit->text(), QStringLiteral("32.13.2024"));

  edit->setFocus();
  edit->clear();
  edit->SetTextEmptyEnabled(true);
  Verlassen();
  // Still 2 from before: an empty field is no error once it is allowed.
  EXPECT_EQ(fehler, 2);

  edit->setFocus();
  // A short but valid date is brought into the full format on leaving, with the century added.
  edit->setText(QStringLiteral("1.2.24"));
  Verlassen();
  EXPECT_EQ(edit->text(), QStringLiteral("01.02.2024"));
  EXPECT_EQ(edit->DateTime().date(), QDate(2024, 2, 1));
}

TEST_F(DEditTest, PasteTakesOnlyRealDates) {
  edit->clear();
  // The first has the form of a date but no such day exists, the second is no date; each costs one
  // beep and leaves the field empty for the third.
  for (const char* t : {"31.02.2024", "heute", "12.12.2024"}) {
    QApplication::clipboard()->setText(QString::fromLatin1(t));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
  EXPECT_EQ(edit->text(), QStringLiteral("12.12.2024"));
  EXPECT_EQ(dialoge().piepser, 2);
  edit->setReadOnly(true);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("12.12.2024"));
}

TEST_F(DEditTest, CalendarKeysCopyTheDateIntoTheText) {
  edit->setText(QStringLiteral("31.01.2024"));
  // The calendar opens while the focus stays in the edit, so the following keys reach the edit and
  // are passed on from there.
  QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(edit->Calendar() && edit->Calendar()->isVisible());
  EXPECT_TRUE(edit->hasFocus());
  int aenderungen = 0;
  edit->OnChange = [&] { ++aenderungen; };
  // Page keys move by a month with the day cut to fit (31.01. to 29.02.), the arrows down and up
  // by a week, left and right by a day, and Control with up or down by a year.
  QTest::keyClick(edit, Qt::Key_PageDown);
  EXPECT_EQ(edit->text(), QStringLiteral("29.02.2024"));
  EXPECT_GT(aenderungen, 0);
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(edit->text(), QStringLiteral("07.03.2024"));
  QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("07.03.2023"));
  QTest::keyClick(edit, Qt::Key_A);  // dropped, but the date is taken again
  EXPECT_EQ(edit->text(), QStringLiteral("07.03.2023"));
  QTest::keyClick(edit, Qt::Key_Right);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), QStringLiteral("08.03.2023"));
  // Return closes the calendar, after which there is no calendar object to ask for.
  EXPECT_EQ(edit->Calendar(), nullptr);
}

TEST_F(DEditTest, EveryDayOf2000To2040AgreesWithGnuDate) {
  QStringList tage, morgen;
  for (QDate d(2000, 1, 1); d.year() <= 2040; d = d.addDays(1)) {
    tage << d.toString(QStringLiteral("yyyy-MM-dd"));
    morgen << d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" +1 day");
  }
  // The days go to date in one file per question, so two processes serve about 15000 days. Line i
  // of each answer belongs to tage[i], which the size checks below secure.
  SchreibeDatei(pfad("tage"), tage.join(u'\n').toLatin1());
  SchreibeDatei(pfad("morgen"), morgen.join(u'\n').toLatin1());
  const QList<QByteArray> wochentag =
      FuehreAus(QStringLiteral("date"), {QStringLiteral("-f"), pfad("tage"), QStringLiteral("+%u")}).trimmed().split('\n');
  const QList<QByteArray> folgetag =
      FuehreAus(QStringLiteral("date"), {QStringLiteral("-f"), pfad("morgen"), QStringLiteral("+%d.%m.%Y")})
          .trimmed()
          .split('\n');
  ASSERT_EQ(wochentag.size(), tage.size());
  ASSERT_EQ(folgetag.size(), tage.size());
  int fehler = 0;
  // Stops after a few mismatches, because a systematic error would otherwise print thousands of
  // messages.
  for (int i = 0; i < tage.size() && fehler < 5; ++i) {
    const QDate d = QDate::fromString(tage[i], QStringLiteral("yyyy-MM-dd"));
    edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    // %u counts Monday as 1 to Sunday as 7; the remainder turns 7 into 0, as the table begins with
    // Sunday.
    const QString tag = QString::fromUtf8(kKurzeTagNamen[wochentag[i].toInt() % 7]);
    if (edit->Button()->text() != tag) ++fehler;
    EXPECT_EQ(edit->Button()->text(), tag) << tage[i].toStdString();
    QTest::keyClick(edit, Qt::Key_Plus);
    if (edit->text() != QString::fromLatin1(folgetag[i])) ++fehler;
    EXPECT_EQ(edit->text(), QString::fromLatin1(folgetag[i])) << tage[i].toStdString();
  }
}

// Ten characters bound what the user types or pastes; a longer format set by
// the program stays whole ("Samstag, 1. August 2026", not "Samstag, 1").
TEST_F(DEditTest, TheLengthLimitBindsTheUserNotTheFormat) {
  // The format uses Delphi letters, where mmmm is the month name; Qt would write MMMM.
  edit->SetDateFormatOnExit(QStringLiteral("dddd, d. mmmm yyyy"));
  edit->SetDateTime(QDateTime(QDate(2026, 8, 1), QTime()));
  EXPECT_EQ(edit->text(), QStringLiteral("Samstag, 1. August 2026"));
  edit->SetDateFormatOnExit(QStringLiteral("dd.mm.yyyy"));
  edit->SetDateTime(QDateTime(QDate(2026, 8, 1), QTime()));
  EXPECT_EQ(edit->text(), QStringLiteral("01.08.2026"));
  edit->end(false);
  // The ten places are taken, so both digits are dropped.
  QTest::keyClicks(edit, "12");
  EXPECT_EQ(edit->text(), QStringLiteral("01.08.2026"));
  // Typing over a selection replaces it within the limit.
  edit->setSelection(0, 2);
  QTest::keyClicks(edit, "3");
  EXPECT_EQ(edit->text(), QStringLiteral("3.08.2026"));
  // A pasted date fills only the room that is left.
  edit->setText(QStringLiteral("1.1."));
  edit->end(false);
  QApplication::clipboard()->setText(QStringLiteral("15.12.2026"));
  // "1.1." leaves six of the ten places, so "15.12." is taken and the year is cut off.
  edit->Einfuegen();
  EXPECT_EQ(edit->text(), QStringLiteral("1.1.15.12."));
}

TEST_F(DEditTest, TheCalendarShowsTheColoursItWasGiven) {
  TMonthCalColors farben;
  farben.MonthBackColor = QColor(0xEE, 0xEE, 0xE5);
  farben.TextColor = Qt::darkBlue;
  farben.TitleBackColor = Qt::darkRed;
  farben.TitleTextColor = Qt::yellow;
  farben.TrailingTextColor = Qt::gray;
  edit->SetCalColors(farben);
  edit->ButtonClick();
  QCalendarWidget* k = edit->Calendar();
  ASSERT_TRUE(k && k->isVisible());
  EXPECT_EQ(k->palette().color(QPalette::Base), farben.MonthBackColor);
  EXPECT_EQ(k->palette().color(QPalette::Text), farben.TextColor);
  // The colour for days of the neighbouring months is carried in the disabled group of the
  // palette.
  EXPECT_EQ(k->palette().color(QPalette::Disabled, QPalette::Text), farben.TrailingTextColor);
  // The title bar has no public accessor; this is the object name Qt gives it inside
  // QCalendarWidget.
  QWidget* titel = k->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
  ASSERT_TRUE(titel);
  EXPECT_EQ(titel->palette().color(QPalette::Window), farben.TitleBackColor);
  EXPECT_EQ(titel->palette().color(QPalette::ButtonText), farben.TitleTextColor);
}
