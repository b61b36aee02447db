/*
 * Drives the main window's error, send and receive logs and checks what becomes visible outside
 * them. A test starts the window with starte(), reports through FehlerProdo, LogfileSenden or
 * LiefereGeschuetzt, then compares the log held in memory with its file, its text field, the
 * dialogs and the info panel. Time comes from the clock uhr_, which stands still until a test
 * moves it, so time stamps can be compared exactly. Dialogs, started commands and the print set-up
 * are mostly caught by recorders. The text fields follow the log only after
 * LogAnzeigenAktualisieren, so tests call that before they read or select text there.
 */
#include "SendEmpfTest.h"

#include "app/Anwendung.h"
#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "drawing/BildEinrichten.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <stdexcept>

namespace {

// The CRLF after the last line makes split return one empty piece at the end, which is dropped; an
// empty file therefore gives an empty list. The line that closes an entry is a single blank, not
// empty, so it survives and the result can be compared with Zeilen().
QStringList dateiZeilen(const QString& datei) {
  QStringList z = QString::fromLatin1(LeseDatei(datei)).split("\r\n");
  if (!z.isEmpty() && z.last().isEmpty()) z.removeLast();
  return z;
}

TEST_F(SendEmpfTest, AnErrorGoesOnTopOfTheLogIntoItsFileAndIntoADialog) {
  TSendEmpf1& w = starte();
  waehleEinstellung("Fraese1.CNC");
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  // Another log page is in front at first, so that the switch to the error page can be seen.
  w.PageControlLogfile->setCurrentWidget(w.TabSheetSendenLogfile);
  // Taken before the clock moves: it belongs to the older entry, while stempel() further down
  // gives the time of the newer one.
  const QString erst = stempel();
  w.FehlerProdo("Fehler (151) Verbindung aufbauen", "Keine Verbindung mit dem COM-Port (ttyS0)!");
  uhr_->vor(1000);
  w.FehlerProdo("Fehler (112) X", "A\n\nB");
  // The newest entry stands on top. Of "A\n\nB" the empty line is left out, and B is indented by
  // six blanks, the width of "Was : ", so that it stands under A.
  EXPECT_EQ(w.FehlerLog().Zeilen(),
            (QStringList{"Wann: " + stempel(), "Wo  : Fehler (112) X  (Einstellung: Fraese1.CNC)", "Was : A",
                         "      B", " ", "Wann: " + erst,
                         "Wo  : Fehler (151) Verbindung aufbauen  (Einstellung: Fraese1.CNC)",
                         "Was : Keine Verbindung mit dem COM-Port (ttyS0)!", " "}));
  EXPECT_EQ(w.PageControlLogfile->currentWidget(), w.TabSheetFehler);
  // Retried until it fits, because the file may be written later than the log in memory.
  QTRY_COMPARE(dateiZeilen(pfad("FehlerProtokoll.TXT")), w.FehlerLog().Zeilen());
  w.LogAnzeigenAktualisieren();
  EXPECT_EQ(w.FehlerPSynMemo1->toPlainText(), w.FehlerLog().Zeilen().join('\n'));
  const auto dialog = fehlerDialoge();
  ASSERT_EQ(dialog.size(), 2);
  // Unlike the log, the dialog keeps the empty line of the message; two CRs part the place from
  // the text.
  EXPECT_EQ(dialog[1].text, "Fehler (112) X\r\rA\n\nB");
  EXPECT_EQ(dialog[1].knoepfe, dlg::OK | dlg::Hilfe);
  EXPECT_EQ(dialog[1].hilfeKontext, 8425);
  EXPECT_EQ(w.FehlerProdoMessageDlgActivCount, 0);
  EXPECT_FALSE(w.LabelFehlerHinweis->isVisible());
}

// With TabSheet4 in front neither an error nor a send entry changes the log page. The same
// LogfileSenden call does change it once TabSheet3 is in front, which shows that the page of
// PageControl1 decides.
TEST_F(SendEmpfTest, WhileTheUserReadsTheLogsTheShownPageStays) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet4);
  w.PageControlLogfile->setCurrentWidget(w.TabSheetEmpfangenLogfile);
  w.FehlerProdo("Fehler (1)", "x");
  w.LogfileSenden("gesendet");
  EXPECT_EQ(w.PageControlLogfile->currentWidget(), w.TabSheetEmpfangenLogfile);
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  w.LogfileSenden("gesendet");
  EXPECT_EQ(w.PageControlLogfile->currentWidget(), w.TabSheetSendenLogfile);
}

TEST_F(SendEmpfTest, ErrorsOnlyInTheLogShowARedHintInsteadOfADialog) {
  TSendEmpf1& w = starte();
  w.FehlerNurInLogfile = true;
  w.FehlerProdo("Fehler (102) Empfang", "Timeout");
  EXPECT_TRUE(fehlerDialoge().isEmpty());
  EXPECT_TRUE(w.LabelFehlerHinweis->isVisible());
  EXPECT_EQ(w.LabelFehlerHinweis->text(), "Fehler!, siehe Logfile");
  EXPECT_EQ(w.LabelFehlerHinweis->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // One entry with a single line of text takes four lines: Wann, Wo, Was and the closing blank.
  EXPECT_EQ(w.FehlerLog().Anzahl(), 4);
}

// Entries are numbered by their text, so the lines left show which ones were dropped. With a limit
// of 10000 lines, 2501 entries make 10004 lines, and the four lines of entry 1 have to go.
TEST_F(SendEmpfTest, ABurstOfErrorsKeepsTheNewestTenThousandLinesAndLosesNoNewEntry) {
  TSendEmpf1& w = starte();
  w.FehlerNurInLogfile = true;
  const int anzahl = kMaxLogZeilen / 4 + 1;  // four lines each: one entry more than fits
  for (int i = 1; i <= anzahl; ++i) w.FehlerProdo("Fehler (1)", QString::number(i));
  ASSERT_EQ(w.FehlerLog().Anzahl(), kMaxLogZeilen);
  EXPECT_EQ(w.FehlerLog().Zeilen()[2], "Was : " + QString::number(anzahl));
  // The first entry went whole; the second is the oldest now.
  EXPECT_EQ(w.FehlerLog().Zeilen().mid(kMaxLogZeilen - 2), (QStringList{"Was : 2", " "}));
  // Waits for the full length first; the content is compared once after that.
  QTRY_COMPARE(dateiZeilen(pfad("FehlerProtokoll.TXT")).size(), kMaxLogZeilen);
  EXPECT_EQ(dateiZeilen(pfad("FehlerProtokoll.TXT")), w.FehlerLog().Zeilen());
  w.LogAnzeigenAktualisieren();
  EXPECT_EQ(w.FehlerPSynMemo1->document()->blockCount(), kMaxLogZeilen);
}

TEST_F(SendEmpfTest, NoiseReportsAreNeitherLoggedNorShownAndRunNoCommand) {
  TSendEmpf1& w = starte();
  QStringList gestartet;
  // Records the program instead of starting it, here and in the next test.
  w.BefehlAusfuehren = [&](const FehlerBefehl& b) { gestartet.append(b.programm); };
  w.CheckBoxImFehlerfallAusfuehrenAktiv->setChecked(true);
  w.EditImFehlerfallAusfuehrenText->setText("melde");
  // Two kinds of noise: this one is known by the sender named in its place, the next by the Win32
  // wording of its text. FehlerNurInLogfile stays off, so a report that got through would also
  // show a dialog.
  w.FehlerProdo("Allgemeiner Fehler!\r\nE.SenderName   : TComboBoxVT\r\nE.ClassName    : ComboBoxVT1", "x");
  w.FehlerProdo("Fehler (1)", "Fehler bei Win32-API-Funktion");
  EXPECT_EQ(w.FehlerLog().Anzahl(), 0);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_TRUE(gestartet.isEmpty());
  w.FehlerProdo("Fehler (1)", "echt");  // the same command runs for a real error
  EXPECT_EQ(gestartet, QStringList{"melde"});
}

TEST_F(SendEmpfTest, TheCommandOnErrorRunsOnlyWhenSwitchedOnButTheTestButtonAlways) {
  TSendEmpf1& w = starte();
  QStringList gestartet;
  w.BefehlAusfuehren = [&](const FehlerBefehl& b) { gestartet.append(b.programm); };
  // A semicolon parts the programs, so one click on the test button gives two starts, "a" and "b".
  w.EditImFehlerfallAusfuehrenText->setText("a;b");
  w.FehlerProdo("Fehler (1)", "x");
  EXPECT_TRUE(gestartet.isEmpty());
  w.BitBtn75->click();
  EXPECT_EQ(gestartet, (QStringList{"a", "b"}));
  w.CheckBoxImFehlerfallAusfuehrenAktiv->setChecked(true);
  // Switched on but with an empty text, an error starts nothing: the count stays at the two from
  // the button.
  w.EditImFehlerfallAusfuehrenText->setText("");
  w.FehlerProdo("Fehler (1)", "x");
  EXPECT_EQ(gestartet.size(), 2);
}

TEST_F(SendEmpfTest, DoubleClickingTheCommandPicksAFile) {
  TSendEmpf1& w = starte();
  w.EditImFehlerfallAusfuehrenText->setText("alt.sh");
  // One answer is queued and the double click uses it up; the direct call below finds none and
  // counts as cancelled.
  dialoge().antworteDatei(pfad("melde.sh"));
  QTest::mouseDClick(w.EditImFehlerfallAusfuehrenText, Qt::LeftButton);
  EXPECT_EQ(w.EditImFehlerfallAusfuehrenText->text(), pfad("melde.sh"));
  w.EditImFehlerfallAusfuehrenTextDblClick();  // cancelled: the text stays
  EXPECT_EQ(w.EditImFehlerfallAusfuehrenText->text(), pfad("melde.sh"));
}

TEST_F(SendEmpfTest, TheCommandOnErrorStartsEachProgramOfTheText) {
  TSendEmpf1& w = starte();
  w.CheckBoxImFehlerfallAusfuehrenAktiv->setChecked(true);
  // BefehlAusfuehren is not replaced here, so the scripts really run. The semicolon at the end
  // leaves an empty last part, which must not disturb the two before it.
  w.EditImFehlerfallAusfuehrenText->setText(markierSkript("a") + ";" + markierSkript("b") + ";");
  w.FehlerProdo("Fehler (1)", "x");
  QTRY_VERIFY(lief("a") && lief("b"));
}

TEST_F(SendEmpfTest, TheMachineLogStartsANewFileWithTheNewYear) {
  TSendEmpf1& w = starte();
  waehleEinstellung("Fraese1.CNC");
  w.FehlerNurInLogfile = true;
  // Sent before CheckBox22 is ticked, so the machine's file must not contain it; the expected
  // lines below start with the error.
  w.LogfileSenden("ohne Maschinen-Logfile");
  w.CheckBox22->setChecked(true);
  const QDateTime silvester(QDate(2026, 12, 31), QTime(23, 59, 59));
  // Moves the clock by the exact distance to the last second of 2026. The 1000 ms added further
  // down then reach 01.01.2027 00:00:00, and the next entry opens the 2027 file.
  uhr_->vor(uhr_->jetzt().msecsTo(silvester));
  w.FehlerProdo("Fehler (112) X", "A\nB");
  w.LogfileEmpfangen("O1000 empfangen");
  uhr_->vor(1000);
  w.LogfileSenden("O2000 gesendet");
  // The machine's file grows at its end, oldest entry first, the reverse of the log in the window.
  // Its name is made of the year of the entry and the setting's name without .CNC.
  EXPECT_EQ(dateiZeilen(pfad("Logfile/2026-Fraese1.LOG")),
            (QStringList{"Wann: 31.12.2026  23:59:59", "Wo  : Fehler (112) X  (Einstellung: Fraese1.CNC)", "Was : A",
                         "      B", " ", "Wann: 31.12.2026  23:59:59  Einstellung: Fraese1.CNC",
                         "Info: O1000 empfangen", " "}));
  EXPECT_EQ(dateiZeilen(pfad("Logfile/2027-Fraese1.LOG")),
            (QStringList{"Wann: 01.01.2027  00:00:00  Einstellung: Fraese1.CNC", "Info: O2000 gesendet", " "}));
}

// The log is filled exactly to the limit, then an info entry of three lines is added. With the
// trace on it grows to the limit plus 3; with it off, the next entry makes plus 6 and the log is
// cut back to the limit, losing its oldest lines.
TEST_F(SendEmpfTest, TheSendLogGrowsWithoutLimitWhileTheProtocolTraceIsOn) {
  TSendEmpf1& w = starte();
  QStringList viele;
  for (int i = 0; i < kMaxLogZeilen; ++i) viele.append(QString::number(i));
  w.LogfileSendenAnhaengen(viele);
  w.CheckBoxProdokollLogfile->setChecked(true);
  w.LogfileSenden("mit Protokoll");
  EXPECT_EQ(w.SendenLog().Anzahl(), kMaxLogZeilen + 3);
  w.CheckBoxProdokollLogfile->setChecked(false);
  w.LogfileSenden("ohne Protokoll");
  EXPECT_EQ(w.SendenLog().Anzahl(), kMaxLogZeilen);
  EXPECT_EQ(w.SendenLog().Zeilen()[1], "Info: ohne Protokoll");
}

TEST_F(SendEmpfTest, AnExceptionThatEscapesAHandlerIsLoggedWithItsPlace) {
  TSendEmpf1& w = starte();
  QPushButton knopf;
  knopf.setObjectName("BitBtn33");
  // The return type is spelled out because a lambda that only throws would otherwise be deduced as
  // void. The exception does not leave LiefereGeschuetzt: it is reported and the event counts as
  // not handled.
  const bool behandelt = LiefereGeschuetzt(&knopf, []() -> bool { throw std::runtime_error("Zugriffsverletzung"); });
  EXPECT_FALSE(behandelt);
  const QStringList z = w.FehlerLog().Zeilen();
  ASSERT_GE(z.size(), 6);
  EXPECT_EQ(z[1], "Wo  : Allgemeiner Fehler!");
  // SenderName carries the class of the receiver and ClassName its object name. The setting is
  // empty because none was chosen.
  EXPECT_TRUE(z.contains("E.SenderName   : QPushButton"));
  EXPECT_TRUE(z.contains("E.ClassName    : BitBtn33  (Einstellung: )"));
  EXPECT_TRUE(z.contains("Was : Zugriffsverletzung"));
  EXPECT_FALSE(w.FehlerMessageAktiv);

  // The document manager's combo boxes raise noise that is dropped.
  QWidget combo;
  // A plain QWidget, so only its object name ties it to those combo boxes.
  combo.setObjectName("ComboBoxVT1");
  LiefereGeschuetzt(&combo, []() -> bool { throw std::runtime_error("Listenindex"); });
  EXPECT_EQ(w.FehlerLog().Zeilen(), z);
}

// Dialogs during which a timer event raises another exception.
struct WiederEintretendeDialoge : DialogService {
  // Runs inside zeige before the answer is returned, that is, while the dialog still counts as
  // open. It may be left empty.
  std::function<void()> beimZeigen;
  int gezeigt = 0;
  int zeige(Nachricht& n) override {
    ++gezeigt;
    if (beimZeigen) beimZeigen();
    return StandardAntwort(n);
  }
};

// The second exception is thrown from within the first one's dialog. Were it reported as well, its
// own dialog would throw again, and so on without end; a count of 1 shows that the chain stops at
// once.
TEST_F(SendEmpfTest, ASecondExceptionWhileTheFirstIsReportedIsDropped) {
  TSendEmpf1& w = starte();
  WiederEintretendeDialoge d;
  QObject sender;
  d.beimZeigen = [&] { LiefereGeschuetzt(&sender, []() -> bool { throw std::runtime_error("zweiter"); }); };
  setzeDialoge(&d);
  LiefereGeschuetzt(&sender, []() -> bool { throw std::runtime_error("erster"); });
  // Puts the fixture's dialogs back before d goes out of scope, as the service is only held by
  // pointer.
  setzeDialoge(&dialoge());
  EXPECT_EQ(d.gezeigt, 1);
  EXPECT_TRUE(w.FehlerLog().Zeilen().contains("Was : erster"));
  EXPECT_FALSE(w.FehlerLog().Zeilen().contains("Was : zweiter"));
}

TEST_F(SendEmpfTest, ClearingEmptiesOnlyTheShownLog) {
  TSendEmpf1& w = starte();
  w.FehlerNurInLogfile = true;
  w.FehlerProdo("Fehler (1)", "x");
  w.LogfileSenden("gesendet");
  w.PageControlLogfile->setCurrentWidget(w.TabSheetSendenLogfile);
  w.BitBtn2->click();
  EXPECT_EQ(w.SendenLog().Anzahl(), 0);
  EXPECT_EQ(w.FehlerLog().Anzahl(), 4);
  // Clearing empties the text field too, without a call of LogAnzeigenAktualisieren; closing the
  // window then leaves the log's file empty.
  EXPECT_TRUE(w.LogfileSendenSynMemo1->toPlainText().isEmpty());
  w.close();
  EXPECT_EQ(LeseDatei(pfad("LogfileSenden.TXT")), QByteArray());
}

TEST_F(SendEmpfTest, PrintingTheLogHandsOverTheSelectionOrTheWholeLogUnderItsFileName) {
  TSendEmpf1& w = starte();
  QList<LogDruckAuftrag> auftraege;
  w.DruckEinrichtungZeigen = [&](const LogDruckAuftrag& a) { auftraege.append(a); };
  w.LogfileSenden("O1000");
  // Fills the text field, which needs text before anything can be selected in it.
  w.LogAnzeigenAktualisieren();
  w.PageControlLogfile->setCurrentWidget(w.TabSheetSendenLogfile);
  // textCursor() returns a copy, so each change of the selection has to be handed back with
  // setTextCursor. Positions 0 to 3 cover "Wan" of the first line "Wann: ..."; without a selection
  // the whole log is handed over.
  QTextCursor c = w.LogfileSendenSynMemo1->textCursor();
  c.setPosition(0);
  c.setPosition(3, QTextCursor::KeepAnchor);
  w.LogfileSendenSynMemo1->setTextCursor(c);
  w.BitBtn11->click();
  c.clearSelection();
  w.LogfileSendenSynMemo1->setTextCursor(c);
  w.BitBtn11->click();
  ASSERT_EQ(auftraege.size(), 2);
  EXPECT_EQ(auftraege[0].QRMemo1, QStringList{"Wan"});
  EXPECT_EQ(auftraege[0].GBox2, pfad("LogfileSenden.TXT"));
  EXPECT_TRUE(auftraege[0].TextModusAktiv);
  EXPECT_EQ(auftraege[0].ZoomBox, "100");
  EXPECT_EQ(auftraege[1].QRMemo1, w.SendenLog().Zeilen());
  EXPECT_EQ(SanduhrTiefe(), 0);
}

// 3 colours the field red and 2 green; 7 leaves it as it was. The field is coloured even while the
// panel is off. Once switched on, the panel takes over the field's text and colour and runs for 30
// seconds, unless a click closes it and stops the timer.
TEST_F(SendEmpfTest, TheReceiveResultColoursItsFieldAndShowsTheInfoPanel) {
  TSendEmpf1& w = starte();
  w.EditE3->setText("Fehler beim Empfang");
  w.SetzeFarbeEdit(3, w.EditE3);
  EXPECT_EQ(w.EditE3->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_FALSE(w.GroupBoxSI->isVisible());  // the panel is off
  w.CheckBoxInfoFenster->setChecked(true);
  w.SetzeFarbeEdit(2, w.EditE3);
  EXPECT_EQ(w.EditE3->palette().color(QPalette::Text), QColor(0, 0x80, 0));
  ASSERT_TRUE(w.GroupBoxSI->isVisible());
  EXPECT_EQ(w.LabelSI->text(), "Fehler beim Empfang");
  EXPECT_EQ(w.LabelSI->palette().color(QPalette::Window), QColor(0, 0x80, 0));
  EXPECT_TRUE(w.TimerSI->isActive());
  EXPECT_EQ(w.TimerSI->interval(), 30000);
  QTest::mouseClick(w.LabelSI, Qt::LeftButton);
  EXPECT_FALSE(w.GroupBoxSI->isVisible());
  EXPECT_FALSE(w.TimerSI->isActive());
  w.SetzeFarbeEdit(7, w.EditE3);  // other values leave the colour
  EXPECT_EQ(w.EditE3->palette().color(QPalette::Text), QColor(0, 0x80, 0));
}

TEST_F(SendEmpfTest, ChannelInfoTextsShowInThePanelInTheirColour) {
  TSendEmpf1& w = starte();
  w.ZeigeInfoLabelMultiTaskStatus(4, "Multitask: empfange Daten:");
  EXPECT_FALSE(w.GroupBoxSI->isVisible());  // the panel is off
  w.CheckBoxInfoFenster->setChecked(true);
  const struct {
    int farbe;
    QColor erwartet;
  } faelle[] = {{2, QColor(0, 0x80, 0)}, {3, QColor(255, 0, 0)}, {4, QColor(0, 0, 255)}, {9, QColor(0, 0, 255)}};
  for (const auto& f : faelle) {
    w.ZeigeInfoLabelMultiTaskStatus(f.farbe, "Multitask: 12 Byte");
    ASSERT_TRUE(w.GroupBoxSI->isVisible()) << f.farbe;
    EXPECT_EQ(w.LabelSI->text(), "Multitask: 12 Byte");
    EXPECT_EQ(w.LabelSI->palette().color(QPalette::Window), f.erwartet) << f.farbe;  // 9 keeps the last colour
    EXPECT_TRUE(w.TimerSI->isActive());
  }
  // Called directly in place of the timeout. It hides the panel, without which the check of the
  // empty text would still see the panel from the last row.
  w.TimerSITimer();
  w.ZeigeInfoLabelMultiTaskStatus(2, "");  // an empty text shows nothing
  EXPECT_FALSE(w.GroupBoxSI->isVisible());
}

TEST_F(SendEmpfTest, TheWindowsConvertersReportBadGroupsToTheErrorLog) {
  TSendEmpf1& w = starte();
  w.FehlerNurInLogfile = true;
  EXPECT_EQ(w.HEXStriToStri("$0D$0A"), "\r\n");
  EXPECT_EQ(w.FehlerLog().Anzahl(), 0);
  // The bad group XYZ also costs what was converted before it: $0D is gone from the result and
  // only the $0A after it remains.
  EXPECT_EQ(w.HEXStriToStri("$0DXYZ$0A"), "\n");
  EXPECT_EQ(w.FehlerLog().Zeilen().mid(1, 2),
            (QStringList{"Wo  : Umwandlung  (Einstellung: )",
                         "Was : Fehler (101) beim Umwandeln des Hex-Code \"$0DXYZ$0A\" in Steuerzeichen!"}));
  EXPECT_EQ(w.WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, "N10\r\n"), "N10\u01600D\u01600A");
  // Taking LEHR out of the middle joins the outer LE and HR into another LEHR, which has to go as
  // well, so nothing is left.
  EXPECT_EQ(w.GebeIniTextmitLehrzeichen("LELEHRHR"), "");
}

} // namespace

TEST_F(SendEmpfTest, PrintingTheLogOpensThePrintSetUpWindow) {
  TSendEmpf1& w = starte();
  w.LogfileSenden("O1000");
  w.LogAnzeigenAktualisieren();
  w.PageControlLogfile->setCurrentWidget(w.TabSheetSendenLogfile);
  QString titel;
  QStringList zeilen;
  // The window runs modally: look at it from inside its loop, then close it.
  QTimer::singleShot(0, [&] {
    if (!BildEinrichten) return;
    titel = BildEinrichten->windowTitle();
    zeilen = BildEinrichten->QRMemo1.Zeilen;
    BildEinrichten->close();
  });
  w.BitBtn11->click();
  EXPECT_EQ(titel, "Einrichten für Druck");
  EXPECT_EQ(zeilen, w.SendenLog().Zeilen());
  EXPECT_TRUE(BildEinrichten.isNull());
  EXPECT_EQ(SanduhrTiefe(), 0);
}
