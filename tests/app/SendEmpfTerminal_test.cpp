// The terminal tab on a test port: what the receive window shows, what typing
// and the send button put on the line, the send-line list, saving and the
// port sniffer.
#include "SendEmpfTest.h"

#include "platform/Cp1252.h"
#include "platform/TastenStatus.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QChar M(0x0160);
QString m(const char* hex) { return M + QString::fromLatin1(hex); }

// Types the characters as key presses; QTest knows only ASCII keys.
void tippe(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    const int taste = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &druck);
    QKeyEvent los(QEvent::KeyRelease, taste, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &los);
  }
}

class SendEmpfTerminalTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    port = InstalliereTestPort();
    treiber = std::make_unique<TCommPortDriver>();
    treiber->SetPollingDelay(65535);
    // The terminal tab shown, control characters shown plainly until a test ticks the box.
    SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\nTerminal-Register-Anzeigen=1\r\nTerminal-Sonderzeichen=0\r\n");
    starteFenster();
  }
  void TearDown() override {
    if (fenster_) {
      f().CpDrv = nullptr;
      f().CpDrv2 = nullptr;
    }
    fenster_.reset();
    treiber.reset();
    schnueffler.reset();
    setzePortFabrik({});
    SendEmpfTest::TearDown();
  }
  void starteFenster() {
    starte();
    f().CpDrv = treiber.get();
    f().PageControl1->setCurrentWidget(f().TabSheetTerminal);
  }
  QStringList zeilen() { return f().MemoTerminalE->toPlainText().split(u'\n'); }
  void empfange(const QString& s) { f().TerminalDatenEmpfangen(s); }

  std::shared_ptr<TestPortZustand> port;
  std::unique_ptr<TCommPortDriver> treiber, schnueffler;
};

} // namespace

TEST_F(SendEmpfTerminalTest, TheReceiveWindowJoinsChunksIntoLinesPlainOrWithVisibleControlCharacters) {
  empfange("AB");
  empfange("C\r\nD");
  EXPECT_EQ(zeilen(), (QStringList{"ABC", "D"}));
  empfange("E");
  EXPECT_EQ(zeilen(), (QStringList{"ABC", "DE"}));
  EXPECT_EQ(f().TerminalEmpfDatenLaenge, 7);
  EXPECT_EQ(f().GroupBoxTEmpf->title(),
            "Empfangen (" + uhr_->jetzt().toString("dd.MM.yyyy hh:mm:ss") + "  7 Byte)");
  EXPECT_EQ(f().LabelTerminalZvZ->text(), "Sp:   3  Ze:    2/2");
  // A chunk that ends with the line end: the next one starts on the next line, no empty line between.
  empfange("\r\n");
  empfange("F");
  EXPECT_EQ(zeilen(), (QStringList{"ABC", "DE", "F"}));

  // Ticking "Sonderzeichen anzeigen" shows everything received again.
  f().CheckBoxSzETerminal->click();
  EXPECT_EQ(zeilen(), (QStringList{"ABC" + m("0D") + m("0A"), "DE" + m("0D") + m("0A"), "F"}));
  empfange("G\r\n");
  empfange("H");
  EXPECT_EQ(zeilen(), (QStringList{"ABC" + m("0D") + m("0A"), "DE" + m("0D") + m("0A"), "FG" + m("0D") + m("0A"), "H"}));

  f().SpeedButtonTELoeschen->click();
  EXPECT_EQ(f().MemoTerminalE->toPlainText(), QString());
  EXPECT_TRUE(f().TerminalEmpfDaten.isEmpty());
  EXPECT_EQ(f().GroupBoxTEmpf->title(), "Empfangen");
  empfange("X\r\nY\n");
  EXPECT_EQ(zeilen(), (QStringList{"X" + m("0D") + m("0A"), "Y" + m("0A")}));
}

TEST_F(SendEmpfTerminalTest, DirectSendPutsEachKeyOnTheLineAndAMarkerGroupAsItsCharacter) {
  ASSERT_TRUE(treiber->Connect());
  QPlainTextEdit* memo = f().MemoTerminalS;
  tippe(memo, "A");
  EXPECT_TRUE(port->geschrieben.isEmpty());  // direct send is off

  f().CheckBoxBESTerminal->setChecked(true);
  EXPECT_TRUE(f().CheckBoxSSTTerminal->isEnabled());
  tippe(memo, QString(M) + "0D");
  EXPECT_EQ(port->geschrieben, "\r");
  EXPECT_EQ(memo->toPlainText(), "A" + m("0D"));

  tippe(memo, "1");
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(port->geschrieben, "\r1\r\n");
  ASSERT_EQ(f().ListBoxTerminalS->count(), 1);
  EXPECT_EQ(f().ListBoxTerminalS->item(0)->text(), "A" + m("0D") + "1");

  // While a send waits, typed keys are swallowed.
  f().TimerCTSTimeout->start();
  tippe(memo, "Z");
  f().TimerCTSTimeout->stop();
  EXPECT_EQ(port->geschrieben, "\r1\r\n");
  EXPECT_FALSE(memo->toPlainText().contains(u'Z'));

  // Cursor keys go out as ESC sequences only when special keys are sent.
  QTest::keyClick(memo, Qt::Key_Up);
  f().CheckBoxSSTTerminal->setChecked(true);
  QTest::keyClick(memo, Qt::Key_Up);
  EXPECT_EQ(port->geschrieben, "\r1\r\n\x1B[A");
}

TEST_F(SendEmpfTerminalTest, TheSendButtonSendsTheLinesWithTheLineEndAndRemembersThem) {
  ASSERT_TRUE(treiber->Connect());
  f().EditZETerminal->setText(QStringLiteral("$0D"));
  f().MemoTerminalS->setPlainText(QStringLiteral("A\nB") + m("03"));
  f().SpeedButtonTSenden->click();
  EXPECT_EQ(port->geschrieben, "A\rB\x03");
  EXPECT_FALSE(f().DatenSendenFehler);
  EXPECT_TRUE(f().LabelTerminalSStatus->text().startsWith(QStringLiteral("4 Byte gesendet (in ")));
  EXPECT_TRUE(f().LabelTerminalSStatus->text().endsWith("\rA" + m("0D") + "B" + m("03")));
  EXPECT_TRUE(f().SpeedButtonTSenden->isEnabled());
  ASSERT_EQ(f().ListBoxTerminalS->count(), 1);
  const QString eintrag = "A" + m("0D") + "B" + m("03");
  EXPECT_EQ(f().ListBoxTerminalS->currentItem()->text(), eintrag);

  // A remembered line comes back into the send window with its line breaks.
  f().SpeedButtonTSLoeschen->click();
  f().SpeedButtonTSenden->click();  // an empty window sends nothing
  EXPECT_EQ(port->geschrieben, "A\rB\x03");
  f().ListBoxTerminalS->setCurrentRow(0);
  f().ListBoxTerminalSClick();
  EXPECT_EQ(f().MemoTerminalS->toPlainText(), "A\nB" + m("03"));

  treiber->Disconnect();
  f().SpeedButtonTSenden->click();
  EXPECT_EQ(f().LabelTerminalSStatus->text(), "Fehler beim senden, COM-Port nicht verbunden");
  EXPECT_TRUE(f().DatenSendenFehler);
  EXPECT_EQ(f().ListBoxTerminalS->count(), 1);
}

TEST_F(SendEmpfTerminalTest, AKeyTypedWhileASendRunsDoesNotSendInTheMiddleOfIt) {
  ASSERT_TRUE(treiber->Connect());
  f().CheckBoxBESTerminal->setChecked(true);
  SendeVerzoegerung = 5;  // the send loop processes events between characters
  f().MemoTerminalS->setPlainText(QStringLiteral("ABC"));
  QCoreApplication::postEvent(f().MemoTerminalS, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "X"));
  f().SpeedButtonTSenden->click();
  EXPECT_EQ(port->geschrieben, "ABC");
  EXPECT_FALSE(f().DatenSendenFehler);
}

// Esc for every send loop of the window: held, or tapped since the send began
// (a tap from before does not count), in this window; a tap that reached the
// program while none of its windows is active (no window manager gave the
// focus back) counts too, one while another window is active does not.
TEST_F(SendEmpfTerminalTest, EscCountsWhenHeldOrTappedSinceTheSendBeganInThisWindow) {
  struct Tasten final : TastenStatus {
    bool unten = false;
    quint64 n = 0;
    bool gedrueckt(Taste t) override { return t == Taste::Esc && unten; }
    bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
    quint64 druecke(Taste t) override { return t == Taste::Esc ? n : 0; }
  } tasten;
  setzeTastenStatus(&tasten);
  const auto zurueck = qScopeGuard([] { setzeTastenStatus(nullptr); });
  QWidget anderes;
  anderes.show();
  tasten.n = 3;  // pressed before
  f().EscMarkeSetzen();
  struct Fall {
    const char* name;
    QWidget* aktiv;
    bool unten;
    int getippt;
    bool abbruch;
  };
  const Fall faelle[] = {
      {"nothing", &f(), false, 0, false},   {"held", &f(), true, 0, true},
      {"tapped", &f(), false, 1, true},     {"held elsewhere", &anderes, true, 0, false},
      {"tapped elsewhere", &anderes, false, 1, false}, {"tapped, none active", nullptr, false, 1, true},
      {"held, none active", nullptr, true, 0, false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    QApplication::setActiveWindow(fall.aktiv);
    tasten.unten = fall.unten;
    tasten.n = 3 + quint64(fall.getippt);
    EXPECT_EQ(f().TerminalEscGedrueckt(), fall.abbruch);
  }
}

TEST_F(SendEmpfTerminalTest, TheSendLineListIsSavedOnRequestAndLoadedAtTheNextStart) {
  f().ListBoxTerminalS->addItems({"G1" + m("0D"), QStringLiteral("M30")});
  f().AktuelleZeileausListeloeschen1Click();  // nothing selected: nothing deleted
  EXPECT_EQ(f().ListBoxTerminalS->count(), 2);
  f().Listesichern1Click();
  EXPECT_EQ(LeseDatei(pfad("TerminalSendenListe.TXT")), QByteArray("G1\x8A" "0D\r\nM30\r\n"));
  f().ListBoxTerminalS->setCurrentRow(1);
  f().AktuelleZeileausListeloeschen1Click();
  EXPECT_EQ(f().ListBoxTerminalS->count(), 1);
  f().AlleZeilenausListeloeschen1Click();
  EXPECT_EQ(f().ListBoxTerminalS->count(), 0);

  f().CpDrv = nullptr;
  fenster_.reset();
  starteFenster();
  ASSERT_EQ(f().ListBoxTerminalS->count(), 2);
  EXPECT_EQ(f().ListBoxTerminalS->item(0)->text(), "G1" + m("0D"));
}

// Wherever a read ends, the window shows what one read of the same data shows,
// in both views: also when a CR LF is split between two reads.
TEST_F(SendEmpfTerminalTest, TheWindowShowsTheSameWhereverAReadEnds) {
  const QString daten = QStringLiteral("N1 G01\r\nN2 X1\r\n\r\nN3\r\nN4");
  for (const bool sichtbar : {true, false}) {
    if (f().CheckBoxSzETerminal->isChecked() != sichtbar) f().CheckBoxSzETerminal->click();
    f().SpeedButtonTELoeschen->click();
    empfange(daten);
    const QString ganz = f().MemoTerminalE->toPlainText();
    for (qsizetype teil = 1; teil < daten.size(); ++teil) {
      f().SpeedButtonTELoeschen->click();
      empfange(daten.left(teil));
      empfange(daten.mid(teil));
      EXPECT_EQ(f().MemoTerminalE->toPlainText(), ganz) << (sichtbar ? "visible" : "plain") << " split at " << teil;
    }
  }
  // "Akt Ansicht" saves what the window shows: the same for one read and for two.
  f().CheckBoxSzETerminal->click();
  ASSERT_TRUE(f().CheckBoxSzETerminal->isChecked());
  QList<QByteArray> gesichert;
  for (const QStringList& lesen : {QStringList{"A\r\nB\r\n"}, QStringList{"A\r", "\nB\r\n"}}) {
    f().SpeedButtonTELoeschen->click();
    for (const QString& stueck : lesen) empfange(stueck);
    const QString datei = pfad("terminal.txt");
    dialoge().antworteDatei(datei);
    dialoge().antworte(dlg::FreierKnopf + 1);
    f().SpeedButtonTESpeichernClick();
    gesichert.append(LeseDatei(datei));
  }
  EXPECT_EQ(gesichert[1], gesichert[0]);
  EXPECT_TRUE(gesichert[0].startsWith(QByteArray(QByteArray("A\x8A") + "0D\x8A" + "0A\r\nB"))) << gesichert[0].constData();
}

TEST_F(SendEmpfTerminalTest, SavingTakesTheDataAsReceivedOrAsShown) {
  empfange(QStringLiteral("A\r\nB\x01\u00C4"));
  const QString datei = pfad("terminal.txt");
  struct Fall {
    int knopf;
    QByteArray erwartet;
  };
  const Fall faelle[] = {
      {dlg::FreierKnopf + 0, QByteArray("A\r\nB\x01\xC4")},  // "Original"
      {dlg::FreierKnopf + 1, QByteArray("A\r\nB\xC4")},       // "Akt Ansicht"
      {dlg::FreierKnopf + 2, QByteArray("A\r\nB\xC4")},       // "Abbrechen" keeps the file
  };
  for (const Fall& fall : faelle) {
    dialoge().antworteDatei(datei);
    dialoge().antworte(fall.knopf);
    f().SpeedButtonTESpeichernClick();
    EXPECT_EQ(LeseDatei(datei), fall.erwartet) << fall.knopf;
  }
  EXPECT_EQ(dialoge().gezeigt.last().freieKnoepfe, (QStringList{"Original", "Akt Ansicht", "Abbrechen"}));
}

// The window keeps the newest lines only; the data and both saved forms stay whole.
TEST_F(SendEmpfTerminalTest, ALongReceptionKeepsTheNewestLinesShownAndSavesAllOfIt) {
  constexpr int kZeilen = 100005;
  QString daten;
  for (int i = 1; i <= kZeilen; ++i) daten += QStringLiteral("N%1\r\n").arg(i);
  empfange(daten);
  EXPECT_EQ(f().TerminalEmpfDaten.size(), daten.size());
  EXPECT_LT(f().MemoTerminalE->blockCount(), kZeilen);
  EXPECT_EQ(zeilen().at(zeilen().size() - 2), QStringLiteral("N%1").arg(kZeilen));
  const QString datei = pfad("terminal.txt");
  for (int knopf : {dlg::FreierKnopf + 0, dlg::FreierKnopf + 1}) {
    dialoge().antworteDatei(datei);
    dialoge().antworte(knopf);
    f().SpeedButtonTESpeichernClick();
    EXPECT_EQ(LeseDatei(datei), daten.toLatin1()) << knopf;
  }
}

TEST_F(SendEmpfTerminalTest, TheSnifferOpensWithTheSettingsPageAsShownAndTagsItsLines) {
  schnueffler = std::make_unique<TCommPortDriver>();
  schnueffler->SetPollingDelay(65535);
  f().CpDrv2 = schnueffler.get();
  // The settings page's controls as the user left them, not saved.
  auto* baud = new QComboBox(f().TabSheet2);
  baud->setObjectName("ComboBoxBR");
  baud->setEditable(true);
  baud->setEditText("19200");
  auto* sw = new QComboBox(f().TabSheet2);
  sw->setObjectName("ComboBoxSF");
  sw->addItems({"Kein", "XON/XOFF"});
  sw->setCurrentIndex(1);

  // Hidden, the selector does nothing.
  f().ComboBoxPortSniffler->setCurrentIndex(2);
  EXPECT_FALSE(schnueffler->Connected());

  f().ComboBoxPortSniffler->setVisible(true);
  f().ComboBoxPortSniffler->setCurrentIndex(3);
  ASSERT_TRUE(schnueffler->Connected());
  EXPECT_EQ(port->name, "\\\\.\\COM4");
  EXPECT_EQ(port->einstellungen.baud, 19200u);
  EXPECT_TRUE(port->einstellungen.xonXoff);

  port->eingang = "AB\r";
  schnueffler->TimerWndProc();
  empfange("1:X");
  EXPECT_EQ(zeilen(), (QStringList{"2:AB" + m("0D"), "1:X"}));
  EXPECT_TRUE(f().TerminalEmpfDaten.isEmpty());  // the sniffer's lines are only shown
  // Leaving the terminal tab ends sniffing and hides the choice.
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  EXPECT_FALSE(schnueffler->Connected());
  EXPECT_EQ(f().ComboBoxPortSniffler->currentText(), "Port nicht aktiv");
  EXPECT_TRUE(f().ComboBoxPortSniffler->isHidden());
  port->eingang = "C";
  schnueffler->TimerWndProc();
  EXPECT_EQ(zeilen().size(), 2);

  f().ComboBoxPortSniffler->setVisible(true);
  port->oeffnenScheitert = true;
  f().ComboBoxPortSniffler->setCurrentIndex(4);
  ASSERT_EQ(fehlerDialoge().size(), 1);
  // The text of the form, then the device and why it failed.
  EXPECT_TRUE(fehlerDialoge()[0].text.startsWith(
      QStringLiteral("Fehler (151) Verbindung aufbauen\r\rKeine Verbindung mit dem COM-Port (COM5)! Einstellungen pr\u00fcfen!\r\nGer\u00e4t ")))
      << fehlerDialoge()[0].text.toStdString();
}

TEST_F(SendEmpfTerminalTest, TheTerminalTabCanBeHidden) {
  const int index = f().PageControl1->indexOf(f().TabSheetTerminal);
  f().CheckBox21->setChecked(false);
  EXPECT_FALSE(f().PageControl1->isTabVisible(index));
  f().CheckBox21->setChecked(true);
  EXPECT_TRUE(f().PageControl1->isTabVisible(index));
}
