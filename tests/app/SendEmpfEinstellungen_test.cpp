/*
 * Checks the main window's settings end to end: reading and writing ini files, restoring the
 * window position, and asking for the password. Tests prepare Millora.INI, start the window and
 * then look at its fields, its logs, the messages shown and the file on disk. Password dialogs do
 * not wait for a user: the fixture replaces ZeigeModal and plays queued steps into each dialog.
 * The script and the options file must therefore be in place before the action that asks for the
 * password.
 */
#include "SendEmpfTest.h"

#include "app/PasswortDialoge.h"
#include "settings/SendEmpfVariablen.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <deque>

namespace {

// Must match the program's message to the last line break, because meldungen compares whole texts.
const QString kFalsch = QStringLiteral("            Passwort ist nicht korrekt !\n\r\n\r"
                                       "Gro\u00df-Kleinschreibung beachten ! (Feststell-Taste ?)");

// Adds scripted password dialogs to the window fixture. It also resets process-wide state that one
// test would otherwise hand on to the next: the machine variables, the count of password entries
// and the iteration count.
class SendEmpfEinstellungenTest : public SendEmpfTest {
protected:
  using Schritt = std::function<void(QDialog&)>;

  void SetUp() override {
    SendEmpfTest::SetUp();
    SendEmpfVariablen = MaschinenVariablen();
    // The count outlives a window, so without this line a test would inherit the wrong entries of
    // the one before. From 1, the third wrong entry is the one that ends the prompt.
    PasswortVersuche = 1;
    PasswortIterationenNeu = 1000;
    // The password dialogs work through a script of steps; one still open when
    // the script runs out is cancelled.
    ZeigeModal = [this](QDialog& d) {
      // Recorded once per dialog, not per step, so several entries in one prompt count as a single
      // name.
      gezeigteDialoge_.append(d.objectName());
      d.show();
      // A refused entry leaves the dialog visible and the next step runs in the same dialog. As
      // soon as a step closes it, the remaining steps wait for the next dialog.
      while (d.isVisible() && !schritte_.empty()) {
        const Schritt s = schritte_.front();
        // Removed before it runs, so that a dialog opened from within the step would start with
        // the following one.
        schritte_.pop_front();
        s(d);
      }
      d.hide();
      // A dialog that no step accepted still has the result Rejected, which the program takes as a
      // cancel.
      return d.result();
    };
  }
  void TearDown() override {
    // The replaced function captured this fixture and must not outlive it.
    ZeigeModal = [](QDialog& d) { return d.exec(); };
    PasswortIterationenNeu = kPasswortIterationen;
    SendEmpfTest::TearDown();
  }

  static void klicke(QDialog& d, const char* knopf) { d.findChild<QPushButton*>(knopf)->click(); }
  // Types text into the prompt, optionally ticks "for this session", and presses OK.
  static Schritt tippe(const QString& text, bool sitzung = false) {
    // Captures by value, because the step runs long after tippe has returned.
    return [text, sitzung](QDialog& d) {
      if (sitzung) d.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
      d.findChild<QLineEdit*>("Password")->setText(text);
      klicke(d, "OKBtn");
    };
  }
  static Schritt neuesPasswort(const QString& neu, const QString& wiederholt, bool start, bool einstellungen) {
    // The boxes are set both ways, not just ticked, so the outcome does not depend on what the
    // dialog showed before.
    return [=](QDialog& d) {
      d.findChild<QLineEdit*>("PasswordN")->setText(neu);
      d.findChild<QLineEdit*>("PasswordW")->setText(wiederholt);
      d.findChild<QCheckBox*>("CheckBox2")->setChecked(start);
      d.findChild<QCheckBox*>("CheckBox3")->setChecked(einstellungen);
      klicke(d, "OKBtn");
    };
  }
  // Appends to what is left, so steps that an earlier script did not use up would run first.
  void skript(std::initializer_list<Schritt> s) { schritte_.insert(schritte_.end(), s.begin(), s.end()); }

  // An options file whose password is text, asked where the switches say.
  void mitPasswort(const QString& text, bool start, bool einstellungen) {
    TMemIniFile ini(pfad("Millora.INI"));
    // The hash is made with the lowered iteration count; since the count is stored in the hash
    // text, checking the password uses the same one.
    SchreibePasswortStand(ini, NeuesPasswort(text, start, einstellungen));
    // A failure here ends only this helper; the calling test goes on.
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Finds the messages with exactly this text, so that a test can count how often one was shown.
  QList<Nachricht> meldungen(const QString& text) {
    QList<Nachricht> out;
    for (const Nachricht& n : dialoge().gezeigt)
      if (n.text == text) out.append(n);
    return out;
  }
  bool imFehlerLog(const QString& text) { return f().FehlerLog().Zeilen().join('\n').contains(text); }

  // Steps still to run, first in first out, shared by all dialogs of a test.
  std::deque<Schritt> schritte_;
  // Object names of the dialogs in the order shown; it keeps growing over a test unless the test
  // clears it.
  QStringList gezeigteDialoge_;
};

TEST_F(SendEmpfEinstellungenTest, AFirstStartMakesAnOptionsFileWithTheStartValuesAndAsksNoPassword) {
  // Without the file the program takes its path for a first start, which reports the missing file
  // in the error log and writes a new one.
  QFile::remove(pfad("Millora.INI"));
  starte();
  EXPECT_TRUE(imFehlerLog("Fehler (10) Die Programm-Optionen-Datei(INI) ist nicht vorhanden!"));
  EXPECT_TRUE(gezeigteDialoge_.isEmpty());
  const TMemIniFile ini(pfad("Millora.INI"));
  EXPECT_EQ(ini.ReadSections(),
            (QStringList{"Schnittstelle", "Protokoll", "Protokoll-Kermit", "Sonstiges", "Ueberwachung", "Editor",
                         "Farben-Bearbeiten", "Farben-Zeichenfolge", "Schriftart", "Listen-Funktionen"}));
  // The start values, not the defaults of missing keys.
  EXPECT_EQ(ini.ReadString("Schnittstelle", "Hardware-Flu\u00df", ""), "0");
  EXPECT_EQ(ini.ReadString("Schnittstelle", "Software-Flu\u00df", ""), "1");
  EXPECT_EQ(ini.ReadString("Schnittstelle", "Schreib-Zeit", ""), "2000");
  EXPECT_EQ(ini.ReadString("Protokoll-Kermit", "AttribSR", ""), "0");
  EXPECT_EQ(ini.ReadString("Sonstiges", "SendeBeginnzeichen", ""), "$13");
  EXPECT_EQ(ini.ReadString("Sonstiges", "CTSSendeTimeout", ""), "60");
  EXPECT_EQ(ini.ReadString("Sonstiges", "RemoteDateinameB", "-"), "");
  // Stored relative to the program folder; the second start below turns it into a full path again.
  EXPECT_EQ(ini.ReadString("Sonstiges", "DatenPfad", ""), "CNC-Dateien");
  EXPECT_TRUE(ini.ValueExists("Sonstiges", "Einstellungen-Pfad"));
  EXPECT_FALSE(ini.GetStrings().join('\n').contains("Standard Zahl"));
  EXPECT_FALSE(ini.GetStrings().join('\n').contains("Passwort"));

  // The next start reads the start values back as the default copy.
  f().close();
  // The first window must be gone before a second one starts, and the messages are cleared so that
  // the check for errors covers the second start alone.
  fenster_.reset();
  dialoge().reset();
  TSendEmpf1& w = starte();
  EXPECT_TRUE(fehlerDialoge().isEmpty());
  EXPECT_EQ(w.CpDrv->HwFlow(), hfNONE);
  EXPECT_EQ(w.CpDrv->OutputTimeout(), 2000);
  EXPECT_EQ(SendBeginnZ, "$13");
  EXPECT_EQ(w.DatenPfadO, pfad("CNC-Dateien"));
}

// Read through the window, every value lands in its home and comes back from it.
TEST_F(SendEmpfEinstellungenTest, TheDefaultCopyReachesTheThreeHomesAndIsWrittenBackFromThem) {
  // A machine file used as the options file: the start reads it as the default copy, with no
  // message expected.
  SchreibeDatei(pfad("Millora.INI"), LeseDatei(TestDaten("einstellungen/Alle.CNC")));
  TSendEmpf1& w = starte();
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(AutoEmpfEnde, 3);                        // unit variable
  EXPECT_EQ(w.DatenPfadO, pfad("NC/Senden"));        // window field
  EXPECT_EQ(w.AktTCPProdokollType, ptUDP);
  EXPECT_EQ(w.CpDrv->BaudRateValue(), 19200u);       // port property
  EXPECT_EQ(w.CpDrv->HwFlow(), hfNONERTSON);
  EXPECT_TRUE(w.CpDrv->EnableDTROnOpen());
  EXPECT_EQ(w.SteuerelementEinstellungen.AnsichtsformS, 3);  // control state
  // What follows from the values.
  EXPECT_EQ(w.CpDrv->FProtokollSendeVerzoegerung, 20);
  EXPECT_EQ(w.CpDrv->LSV2Zeilenende, "\n");
  // Derived from AutoEmpfEnde: 3 seconds give 3000 ms.
  EXPECT_EQ(w.Timer1->interval(), 3000);
  EXPECT_EQ(w.TimerCTSTimeout->interval(), 45000);

  const TMemIniFile quelle(TestDaten("einstellungen/Alle.CNC"));
  TMemIniFile ziel(pfad("Neu.CNC"));
  w.IniSchreiben(ziel);
  // Compares section by section as text, so the order of keys and the spelling of values count as
  // well. A key the window does not write back shows up as a missing line.
  for (const QString& abschnitt : quelle.ReadSections())
    EXPECT_EQ(ziel.ReadSectionValues(abschnitt).join('\n').toStdString(),
              quelle.ReadSectionValues(abschnitt).join('\n').toStdString());
}

TEST_F(SendEmpfEinstellungenTest, TheSilenceTimerRunsSixtySecondsWhenTheReceptionHasNoEnd) {
  TSendEmpf1& w = starte();
  struct Fall { const char* zeile; int ms; };
  // The value is in seconds and the timer takes milliseconds in a 32-bit int. 2147484 * 1000 =
  // 2147484000 lies just above the limit of 2147483647, so 5000 is used instead of an overflowed
  // interval.
  for (const Fall& fall : {Fall{"AutoEmpfangsEnde=0", 60000}, Fall{"AutoEmpfangsEnde=3", 3000},
                           Fall{"AutoEmpfangsEnde=2147484", 5000}}) {
    TMemIniFile ini;
    ini.SetStrings({"[Sonstiges]", fall.zeile});
    w.IniLesen(ini);
    EXPECT_EQ(w.Timer1->interval(), fall.ms) << fall.zeile;
  }
}

TEST_F(SendEmpfEinstellungenTest, ABadValueIsReportedOnceByNameAndTheRestIsStillRead) {
  TSendEmpf1& w = starte();
  TMemIniFile ini(pfad("Fraese.CNC"));
  // Only 70000 is refused. The two keys after it show that reading goes on past a bad value.
  ini.SetStrings({"[Schnittstelle]", "Schreib-Zeit=70000", "LS-Verz\u00f6gerung=300", "Baud-Rate=4800"});
  w.IniLesen(ini);
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_TRUE(fehlerDialoge()[0].text.startsWith("Fehler (113) Fehler beim Laden der Einstellungen"));
  EXPECT_TRUE(fehlerDialoge()[0].text.contains("Schreib-Zeit"));
  EXPECT_TRUE(fehlerDialoge()[0].text.contains(pfad("Fraese.CNC")));
  // The refused value is replaced by 1000, neither kept as read nor cut to a limit.
  EXPECT_EQ(w.CpDrv->OutputTimeout(), 1000);
  EXPECT_EQ(w.CpDrv->PollingDelay(), 300);
  EXPECT_EQ(w.CpDrv->BaudRateValue(), 4800u);
}

TEST_F(SendEmpfEinstellungenTest, AMaximisedWindowReturnsMaximisedOverItsStoredRectangle) {
  SchreibeDatei(pfad("Millora.INI"),
                "[Sonstiges]\r\nFensterposition-Merken=1\r\nFensterposition-Oben=120\r\nFensterposition-Links=100\r\n"
                "Fensterposition-Breite=1000\r\nFensterposition-Hoehe=740\r\nFensterstatus=wsMaximized\r\n"
                "Start-Register=4\r\n");
  TSendEmpf1& w = starte();
  EXPECT_TRUE(w.isMaximized());
  // The rectangle is that of the restored window, not the screen-filling one, so leaving the
  // maximised state brings back the stored place.
  EXPECT_EQ(w.normalGeometry(), QRect(100, 120, 1000, 740));
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet4);
  EXPECT_TRUE(w.close());
  const TMemIniFile ini(pfad("Millora.INI"));
  EXPECT_EQ(ini.ReadString("Sonstiges", "Fensterstatus", ""), "wsMaximized");
  EXPECT_EQ(ini.ReadString("Sonstiges", "AppFensterstatus", ""), "wsNotMinimized");
  // Closing must store the normal rectangle again; storing the maximised one would lose the user's
  // size after one run.
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Fensterposition-Links", 0), 100);
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Fensterposition-Oben", 0), 120);
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Fensterposition-Breite", 0), 1000);
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Fensterposition-Hoehe", 0), 740);
}

TEST_F(SendEmpfEinstellungenTest, ClosingMinimisedStoresTheApplicationAsMinimised) {
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\nFensterstatus=wsMaximized\r\n");
  TSendEmpf1& w = starte();
  // The minimised state goes to AppFensterstatus alone. Fensterstatus keeps wsMaximized, so the
  // window's earlier state is not lost.
  w.showMinimized();
  ASSERT_TRUE(w.isMinimized());
  EXPECT_TRUE(w.close());
  const TMemIniFile ini(pfad("Millora.INI"));
  EXPECT_EQ(ini.ReadString("Sonstiges", "AppFensterstatus", ""), "wsMinimized");
  EXPECT_EQ(ini.ReadString("Sonstiges", "Fensterstatus", ""), "wsMaximized");
}

TEST_F(SendEmpfEinstellungenTest, WithoutAPasswordNothingAsksAndTheButtonSetsOne) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet2);
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
  w.BitBtn2Click();
  EXPECT_TRUE(gezeigteDialoge_.isEmpty());

  // "Passwort ändern" goes straight to the change dialog.
  skript({neuesPasswort("ab", "ab", true, true), neuesPasswort("abcd", "abce", true, true),
          neuesPasswort("abcd", "abcd", true, false)});
  // All three steps run in one dialog: "ab" is too short, "abcd" and "abce" differ, and the third
  // pair is accepted. Each refusal leaves the dialog open, hence one name but two messages.
  w.BitBtn46->click();
  EXPECT_EQ(gezeigteDialoge_, QStringList{"PasswordAendern"});
  EXPECT_EQ(meldungen("Passwort zu Kurz (min 3 Zeichen) !").size(), 1);
  EXPECT_EQ(meldungen("Neues Passwort stimmt mit dem wiederholten nicht \u00fcberein !").size(), 1);
  // Stored at once, as a hash only.
  const TMemIniFile ini(pfad("Millora.INI"));
  // Read from disk while the window is still open, so the change cannot have waited for the
  // program to close.
  EXPECT_TRUE(ini.ReadString("Sonstiges", "Passwort-Hash", "").startsWith("pbkdf2-sha256$"));
  EXPECT_FALSE(ini.GetStrings().join('\n').contains("abcd"));
  EXPECT_TRUE(ini.ReadBool("Sonstiges", "Passwort-Abfrage-Start", false));
  EXPECT_FALSE(ini.ReadBool("Sonstiges", "Passwort-Abfrage-Einstellungen", true));
  // A machine file written now holds no password key.
  TMemIniFile maschine(pfad("Fraese.CNC"));
  // The password belongs to the options file alone; in a machine file it would travel along with
  // the settings.
  w.IniSchreiben(maschine);
  EXPECT_FALSE(maschine.GetStrings().join('\n').contains("Standard Zahl"));
  EXPECT_FALSE(maschine.GetStrings().join('\n').contains("Passwort"));
}

TEST_F(SendEmpfEinstellungenTest, ThreeWrongEntriesAtTheStartEndTheProgram) {
  mitPasswort("geheim", true, true);
  skript({tippe("eins"), tippe("zwei"), tippe("drei")});
  erzeuge();
  // The spy has to be connected before the password question runs, so the test creates and shows
  // the window itself instead of calling starte.
  QSignalSpy geschlossen(fenster_.get(), &TSendEmpf1::Geschlossen);
  fenster_->show();
  // Called directly, so the question comes now and the checks below need no waiting.
  fenster_->TimerEnterTimer();
  EXPECT_EQ(geschlossen.count(), 1);
  EXPECT_EQ(gezeigteDialoge_, QStringList{"PasswordDlg"});
  EXPECT_EQ(meldungen(kFalsch).size(), 3);
  EXPECT_FALSE(fenster_->isVisible());
  // The count is never reset: from now on each wrong entry closes the prompt.
  fenster_.reset();
  dialoge().reset();
  // "vier" already closes the prompt, as the count stands past its limit, so the right entry after
  // it is never typed. That is why just one message is expected.
  skript({tippe("vier"), tippe("geheim")});
  erzeuge();
  QSignalSpy nochmal(fenster_.get(), &TSendEmpf1::Geschlossen);
  fenster_->show();
  fenster_->TimerEnterTimer();
  EXPECT_EQ(nochmal.count(), 1);
  EXPECT_EQ(meldungen(kFalsch).size(), 1);
}

TEST_F(SendEmpfEinstellungenTest, EachSwitchGuardsItsOwnPlaceAndTheSessionTickStopsTheQuestions) {
  // Asked at the start only: the right entry opens, the settings ask nothing.
  mitPasswort("geheim", true, false);
  // Both entries go into the same prompt: a first wrong one leaves it open for another try.
  skript({tippe("falsch"), tippe("geheim")});
  TSendEmpf1& w = starte();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(meldungen(kFalsch).size(), 1);
  w.PageControl1->setCurrentWidget(w.TabSheet2);
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
  EXPECT_EQ(gezeigteDialoge_.size(), 1);
  // Closing writes the options file, so the window has to go before mitPasswort stores the next
  // password settings.
  w.close();
  fenster_.reset();

  // Asked for the settings only: refused, the send tab shows; then opened for the session.
  gezeigteDialoge_.clear();
  mitPasswort("geheim", false, true);
  TSendEmpf1& v = starte();
  EXPECT_TRUE(gezeigteDialoge_.isEmpty());
  // One cancelled prompt is enough to refuse the settings tab, and the window falls back to the
  // send tab.
  skript({[](QDialog& d) { klicke(d, "CancelBtn"); }});
  v.PageControl1->setCurrentWidget(v.TabSheet2);
  EXPECT_EQ(v.PageControl1->currentWidget(), v.TabSheet3);
  // The tick lasts for the running window, so the clearing of the log further down must not ask
  // again.
  skript({tippe("geheim", true)});
  v.PageControl1->setCurrentWidget(v.TabSheet2);
  EXPECT_EQ(v.PageControl1->currentWidget(), v.TabSheet2);
  v.LogfileSenden("Eintrag");
  v.PageControlLogfile->setCurrentWidget(v.TabSheetSendenLogfile);
  v.BitBtn2Click();
  // The entry is gone, so the button did its work without a prompt.
  EXPECT_EQ(v.SendenLog().Anzahl(), 0);
  // Counted since the list was cleared: the cancelled prompt and the one with the tick.
  EXPECT_EQ(gezeigteDialoge_.size(), 2);
}

TEST_F(SendEmpfEinstellungenTest, AnOldStoredSumOpensOnceAndIsReplacedByAHashAtOnce) {
  // The old form with the sum of "abc", 97 + 196 + 297 = 590, set to ask at the start only.
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\nStandard Zahl1=590\r\nStandard Zahl2=590\r\nStandard Zahl3=-100\r\n");
  skript({tippe("abc")});
  TSendEmpf1& w = starte();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(gezeigteDialoge_, QStringList{"PasswordDlg"});
  // Opened while the window still runs: the hash must reach the disk right after the entry, not
  // when the program closes.
  const TMemIniFile ini(pfad("Millora.INI"));
  EXPECT_FALSE(ini.ValueExists("Sonstiges", "Standard Zahl1"));
  EXPECT_TRUE(ini.ReadBool("Sonstiges", "Passwort-Abfrage-Start", false));
  PasswortStand gespeichert;
  LesePasswortStand(ini, gespeichert);
  EXPECT_TRUE(gespeichert.Pruefe("abc"));
}

TEST_F(SendEmpfEinstellungenTest, ChangingASetPasswordAsksForTheOldOneFirst) {
  // Set but asked for nowhere, which shows that changing a password asks for the old one whatever
  // the two switches say.
  mitPasswort("geheim", false, false);
  TSendEmpf1& w = starte();
  // The wrong entry keeps the prompt open and the cancel ends it, so the change dialog never
  // appears.
  skript({tippe("falsch"), [](QDialog& d) { klicke(d, "CancelBtn"); }});
  w.BitBtn46Click();
  EXPECT_EQ(gezeigteDialoge_, QStringList{"PasswordDlg"});
  // The right one leads on; "Keine Passwort abfrage" removes the password.
  skript({tippe("geheim"), [](QDialog& d) {
            // In this dialog CheckBox1 means no password at all, whereas in the prompt the same
            // name is the tick for the session.
            EXPECT_FALSE(d.findChild<QCheckBox*>("CheckBox1")->isChecked());
            d.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            klicke(d, "OKBtn");
          }});
  w.BitBtn46Click();
  // The first prompt is from the refused attempt above; the other two names are from this one.
  EXPECT_EQ(gezeigteDialoge_, (QStringList{"PasswordDlg", "PasswordDlg", "PasswordAendern"}));
  EXPECT_FALSE(w.Passwoerter.Gesetzt());
  // Read afresh from disk, since the password must be gone from the file as well as from the
  // window.
  EXPECT_FALSE(TMemIniFile(pfad("Millora.INI")).ValueExists("Sonstiges", "Passwort-Hash"));
}

} // namespace
