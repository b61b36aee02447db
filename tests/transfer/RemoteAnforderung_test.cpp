// DNC remote requests on a recording sink: recognition, status programs,
// answers from a real folder, the directory-list program and the DOS listing.
#include "TestUmgebung.h"
#include "../port/KermitGegenstelle.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/KermitServer.h"
#include "support/TestHelpers.h"
#include "transfer/RemoteAnforderung.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

// Equals RemoteIdentifizierung from SetUp plus a line end. Without this text PruefeUndSetzteRemote
// does not treat the data as a request.
const QString kKennung = QStringLiteral(";DNC-REMOTEMODUS;\r\n");

// The blank after the marker word and the semicolon with CR LF at the end belong to the markers
// set in SetUp, so both places have to change together.
QString Ordnerzeile(const QString& o) { return ";DNC-DATEIVERZ " + o + ";\r\n"; }
QString Namenszeile(const QString& n) { return ";DNC-DATEINAME " + n + ";\r\n"; }

// Records what the request handling asks of its owner. Tests read results such as ergebnis,
// fehler, timer and gesendet, and steer the sink through ladenFehlschlagen, sendeFehler, sendet,
// bemerkungen, waehrendDesSendens and kermit. Timers are only noted and do not run, so a test has
// to call the timer handler itself.
struct RemoteSenke final : TRemoteSenke {
  Felder felder;
  QList<QPair<QString, QString>> fehler;
  QString ergebnis, status, gezeigt;
  int farbe = 0;
  // The target starts out filled, so a test can tell a target that was cleared from one that was
  // left alone.
  QString zielOrdner = QStringLiteral("alt\\"), zielName = QStringLiteral("ALT.CNC");
  QDateTime zielZeit = QDateTime::currentDateTime();
  QList<int> timer;
  int gestoppt = 0;
  // Balance of SetzeEnabled calls: locking adds 1, unlocking takes 1 away. A value of 0 after an
  // answer means that every lock was released again.
  int sperre = 0;
  QStringList geladen, gesendet;  // paths loaded; texts sent
  QString sendDaten, dateiInfo;
  QList<int> gewartet;
  // File names without folder whose loading is to fail.
  QStringList ladenFehlschlagen;
  bool sendeFehler = false;
  QMap<QString, QString> bemerkungen;
  TCommPortDriver* kermit = nullptr;  // in Kermit mode sending hands the buffer to its engine
  bool sendet = false;                 // the owner's own send is under way
  std::function<void()> waehrendDesSendens;  // runs once inside the next send, as events would
  QStringList kermitStatus;

  Felder GebeFelder() const override { return felder; }
  // Turns the $0D$0A notation of the settings into real control characters; without it the end
  // markers would not match the CR LF in the test data.
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override { return TestUmgebung::wandleHex(s); }
  void SetzeFilterDaten(const QString& such, const QString& ersetz, QString& d) override { d.replace(such, ersetz); }
  void FehlerProdo(const QString& a, const QString& b) override { fehler.append({a, b}); }
  void Nachrichten() override {}
  void SetzeEmpfangsErgebnis(const QString& t, int f) override {
    ergebnis = t;
    // Color 0 keeps the previous one, so farbe holds the last color that was not 0. A test that
    // checks it over several cases has to reset it.
    if (f) farbe = f;
  }
  QString EmpfangsErgebnis() const override { return ergebnis; }
  void SetzeEmpfangsStatus(const QString& t) override { status = t; }
  void ZeigeEmpfangsDaten(const QString& d) override { gezeigt = d; }
  void SetzeEmpfangsZiel(const QString& o, const QString& n, const QDateTime& z) override {
    zielOrdner = o;
    zielName = n;
    zielZeit = z;
  }
  void TimerRemoteStarten(int ms) override { timer.append(ms); }
  void TimerRemoteStoppen() override { ++gestoppt; }
  void SetzeEnabled(bool s) override { sperre += s ? -1 : 1; }
  void SendeSeiteVorbereiten() override {}
  void SendeSeiteFokus() override {}
  void SetzeSendDaten(const QString& d, const QString& info) override {
    sendDaten = d;
    dateiInfo = info;
  }
  bool DatenLadenZumSenden(const QString& datei) override {
    // Noted before the failure check, so geladen also holds paths whose loading failed. sendDaten
    // keeps its old text in that case.
    geladen.append(datei);
    if (ladenFehlschlagen.contains(QFileInfo(datei).fileName())) return false;
    sendDaten = cp1252::decode(LeseDatei(datei));
    return true;
  }
  bool DatenSenden() override {
    // Noted before the outcome is known: a send that fails through sendeFehler still counts as one
    // entry in gesendet.
    gesendet.append(sendDaten);
    // std::exchange empties the member before the call runs, so a send started from inside the
    // callback does not enter it again.
    if (waehrendDesSendens) std::exchange(waehrendDesSendens, nullptr)();
    // Feeds the text to the Kermit driver one character at a time; the first refused character
    // ends the send as failed.
    if (kermit)
      for (QChar c : std::as_const(sendDaten))
        if (!kermit->SendChar(c)) return false;
    return !sendeFehler;
  }
  QString DateiInformation() const override { return dateiInfo; }
  void SetzeSendeErgebnis(const QString&, int) override {}
  QString SendeErgebnis() const override { return {}; }
  // Looked up by bare file name; a program without an entry gets an empty remark.
  QString ProgrammBemerkung(const QString& d) override { return bemerkungen.value(QFileInfo(d).fileName()); }
  bool SendetGerade() const override { return sendet; }
  void Warten(int ms) override { gewartet.append(ms); }
  void SetzeKermitStatus(const QString& t) override { kermitStatus.append(t); }
  QString KermitDateifilter() const override { return {}; }
};

// Ties a settings object, the recording sink and the request handling to a real send folder. r is
// constructed before SetUp fills e, and tests go on changing e afterwards, so they rely on r
// reading the current settings at each call. s and e are declared before r because r is built from
// them. The member daten is the folder path; some tests hide it with a local of the same name that
// holds received text.
class RemoteTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    daten = pfad("CNC");
    QDir().mkpath(daten);
    s.felder.DatenPfadO = daten;
    // Appended to requested names that come without an extension: TEIL1 becomes TEIL1.CNC.
    s.felder.DatenEXTSichern = ".CNC";
    s.felder.DatenEXTLadenStern = "*.CNC";
    s.felder.DatenEXTBem = ".BEM";
    // The values a settings file without these keys gives.
    e.RemoteSenden = true;
    e.RemoteSendeverz = 30;
    e.RemoteIdentifizierung = ";DNC-REMOTEMODUS;";
    e.RemoteDateinameB = ";DNC-DATEINAME ";
    e.RemoteDateinameE = ";$0D$0A";
    e.RemoteVerzeichnisB = ";DNC-DATEIVERZ ";
    e.RemoteVerzeichnisE = ";$0D$0A";
    e.RemoteDateinameBE = ";DNC-DATEINAME-E ";
    e.RemoteDateinameEE = ";$0D$0A";
    e.RemoteVerzeichnisBE = ";DNC-DATEIVERZ-E ";
    e.RemoteVerzeichnisEE = ";$0D$0A";
    e.RemoteVerzeichnisSendenIdentifizierung = ";DNC-VERZ-SENDEN-JA;";
    // Together with the next setting this puts each listed name on a line of its own between
    // semicolons: A becomes CR LF and "; A ;".
    e.RemoteVerzeichnisSendenVorDateiname = "$0D$0A; ";
    e.RemoteVerzeichnisSendenNachDateiname = " ;";
    // The round brackets are part of the placeholder and vanish with it, so the status text ends
    // up directly between two semicolons.
    e.RemoteStatusProgrammText = "%9999 $0D$0A;DNC-STATUS-EMPFANG;$0D$0A;(%DNC-STATUS%);$0D$0AM30$0D$0A";
  }
  // Creates missing subfolders first, so rel may contain a path with forward slashes. The default
  // content is a minimal program for tests that look only at names.
  void datei(const QString& rel, const QByteArray& inhalt = "%\r\nM30\r\n") {
    const QString p = daten + "/" + rel;
    QDir().mkpath(QFileInfo(p).path());
    SchreibeDatei(p, inhalt);
  }
  // The length passed along is the one that the result line reports as the byte count.
  bool pruefe(const QString& d) { return r.PruefeUndSetzteRemote(d, int(d.size())); }

  QString daten;
  MaschinenVariablen e;
  RemoteSenke s;
  TRemoteBearbeitung r{s, e};
};

// --- recognition ------------------------------------------------------------------------

TEST_F(RemoteTest, AFolderAndANameLineRequestOneProgramAndArmTheAnswerTimer) {
  const QString d = "%1\r\n" + kKennung + Ordnerzeile("SUB") + Namenszeile("TEIL1") + "M30\r\n";
  EXPECT_TRUE(pruefe(d));
  EXPECT_EQ(r.Anforderung.RemoteDateien, QStringList{"SUB\\TEIL1.CNC"});
  EXPECT_EQ(s.ergebnis, "empfangene Daten: " + QString::number(d.size()) +
                            " Byte beendet, als Remote-Senden (1 Datei/en) Identifiziert!");
  // RemoteSendeverz is in seconds and the timer in milliseconds: 30 becomes 30000.
  EXPECT_EQ(s.timer, QList<int>{30000});
  EXPECT_TRUE(s.fehler.isEmpty());
  // The request clears an earlier receive target and shows what came.
  EXPECT_TRUE(s.zielName.isEmpty());
  EXPECT_FALSE(s.zielZeit.isValid());
  EXPECT_EQ(s.gezeigt, d);
  EXPECT_EQ(s.status, "bereit zum empfangen ");
}

TEST_F(RemoteTest, ParseErrorsAndMissingNamesAreReportedAndQueueAFailureStatus) {
  // Switches on the status program for failures; otherwise the parse errors below would be
  // reported without queuing one.
  e.RemoteStatusProgrammF = true;
  struct Fall {
    const char* name;
    QString daten;
    QString text;     // the result line after the byte count
    QString logText;  // when the log differs
  };
  // Each case breaks one rule of a request: a folder line has to come first, the name line after
  // it, and both need their end marker. Markers are matched with case, so the lower-case lines
  // count as absent and not as malformed.
  const QList<Fall> faelle = {
      {"name line alone", kKennung + Namenszeile("TEIL1"),
       " Byte beendet, Remote Senden - Verzeichnisbeginn nicht gefunden!", {}},
      {"folder without end", kKennung + ";DNC-DATEIVERZ SUB ;DNC-DATEINAME X",
       " Byte beendet, Remote Senden - Verzeichnisende nicht gefunden!", {}},
      {"name before its folder", kKennung + Namenszeile("A") + Ordnerzeile("SUB"),
       " Byte beendet, Remote Senden - Dateinamebeginn nicht gefunden!", {}},
      {"name without end", kKennung + Ordnerzeile("SUB") + ";DNC-DATEINAME TEIL1",
       " Byte beendet, Remote Senden - Dateinamenende nicht gefunden!", {}},
      {"lower-case marker", kKennung + ";dnc-dateiverz SUB;\r\n;dnc-dateiname TEIL1;\r\n",
       " Byte beendet, Remote Senden - keinen Dateinamen gefunden!",
       " Byte beendet, Remote Senden - Keinen Dateinamen gefunden!"},
  };
  for (const Fall& f : faelle) {
    // The cases share one sink and one r, so the log, the color and the queued status are reset to
    // keep an earlier case from satisfying the checks.
    s.fehler.clear();
    s.farbe = 0;
    r.Anforderung.RemoteStatusStri1.clear();
    const QString& daten = f.daten;
    // The identifier alone makes the data a request. The result is true even when the rest cannot
    // be parsed, and the failure shows only in the messages.
    EXPECT_TRUE(pruefe(daten)) << f.name;
    const QString n = QString::number(daten.size());
    EXPECT_EQ(s.ergebnis, "empfangene Daten: " + n + f.text) << f.name;
    EXPECT_EQ(s.farbe, 3) << f.name;
    ASSERT_EQ(s.fehler.size(), 1) << f.name;
    EXPECT_EQ(s.fehler[0].first, "Fehler Remote") << f.name;
    EXPECT_EQ(s.fehler[0].second, "empfangene Daten (" + n + (f.logText.isEmpty() ? f.text : f.logText)) << f.name;
    EXPECT_TRUE(r.Anforderung.RemoteStatusStri1.contains(";empfangene Daten: " + n + f.text + ";")) << f.name;
  }
}

TEST_F(RemoteTest, WithoutFolderMarkersEveryNameLineIsAnEntry) {
  // Both folder markers are emptied, which lifts the rule that a folder line must come before the
  // names.
  e.RemoteVerzeichnisB.clear();
  e.RemoteVerzeichnisE.clear();
  // The blanks and the tab around B are trimmed before the extension is added, giving B.CNC.
  const QString d = kKennung + Namenszeile("A") + Namenszeile("  B\t") + Namenszeile("C");
  EXPECT_TRUE(pruefe(d));
  EXPECT_EQ(r.Anforderung.RemoteDateien, (QStringList{"A.CNC", "B.CNC", "C.CNC"}));
  EXPECT_TRUE(s.ergebnis.endsWith(" Byte beendet, als Remote-Senden (3 Datei/en) Identifiziert!"));
}

TEST_F(RemoteTest, WithoutTheIdentifierOrWithRemoteOffNothingIsARequest) {
  // Leftovers of an earlier request. The file list has to go even when the new data is no request,
  // or old programs could still be sent; the queued status and the receive target stay.
  r.Anforderung.RemoteDateien = {"X.CNC"};
  r.Anforderung.RemoteStatusStri1 = "status";
  EXPECT_FALSE(pruefe(Ordnerzeile("SUB") + Namenszeile("TEIL1")));
  EXPECT_EQ(s.zielName, "ALT.CNC");
  EXPECT_EQ(r.Anforderung.RemoteStatusStri1, "status");
  EXPECT_TRUE(r.Anforderung.RemoteDateien.isEmpty());

  // Now the data is a complete request, so the switch alone decides.
  e.RemoteSenden = false;
  r.Anforderung.RemoteDateien = {"X.CNC"};
  EXPECT_FALSE(pruefe(kKennung + Ordnerzeile("SUB") + Namenszeile("TEIL1")));
  EXPECT_TRUE(r.Anforderung.RemoteDateien.isEmpty());
  EXPECT_TRUE(s.timer.isEmpty());
  EXPECT_TRUE(s.ergebnis.isEmpty());
}

TEST_F(RemoteTest, NumberedRequestsTakeTheNameAndTheFolderNumber) {
  // In this mode the folder line carries a number instead of a path, and it follows the name line.
  e.RemoteSendeVerzeichnis14 = true;
  e.RemoteVerzeichnisE = ";$0A";  // folder end differs from the name end
  // The name ends with semicolon, CR, LF and the folder with semicolon, LF. Neither marker occurs
  // inside the other, so the parser can tell the two ends apart: name TEIL7, number 3.
  EXPECT_TRUE(pruefe(kKennung + Namenszeile("TEIL7") + ";DNC-DATEIVERZ 3;\n"));
  EXPECT_EQ(r.Anforderung.RemoteDateien, QStringList{"TEIL7.CNC"});
  EXPECT_EQ(r.Anforderung.RemoteSendeVerzeichnis14Stri, "3");
  EXPECT_TRUE(s.ergebnis.endsWith(" Byte beendet, als Remote sende Datei \"TEIL7.CNC\" Identifiziert!"));

  // A name without its end marker runs to the folder end marker and has no number.
  EXPECT_TRUE(pruefe(kKennung + ";DNC-DATEINAME TEIL8;\n"));
  EXPECT_EQ(r.Anforderung.RemoteDateien, QStringList{"TEIL8.CNC"});
  // The 3 of the request before must not remain, or this program would be looked up in the wrong
  // folder.
  EXPECT_TRUE(r.Anforderung.RemoteSendeVerzeichnis14Stri.isEmpty());

  e.RemoteSendeVerzeichnis14 = false;
  e.RemoteEmpfangVerzeichnis14 = true;
  e.RemoteEmpfangsVerzeichnis1 = "/e1";
  e.RemoteEmpfangsVerzeichnis2 = "/e2";
  // Number 2 selects the second receive folder; the unknown 7 and an empty number both fall back
  // to the first.
  for (const auto& [nummer, ordner] : {std::pair{"2", "/e2"}, {"7", "/e1"}, {"", "/e1"}}) {
    const QString d = kKennung + ";DNC-DATEINAME-E NEU;\r\n;DNC-DATEIVERZ-E " + nummer + ";\r\n";
    EXPECT_TRUE(pruefe(d)) << nummer;
    EXPECT_EQ(s.zielOrdner, ordner) << nummer;
    EXPECT_EQ(s.zielName, "NEU.CNC") << nummer;
    EXPECT_TRUE(s.zielZeit.isValid());
    // The two entries come from the send requests at the start of this test.
    EXPECT_TRUE(s.timer.size() == 2) << "a receive request arms no timer";
  }
}

TEST_F(RemoteTest, AReceivePathIsKeptOnlyBelowTheReceiveFolder) {
  EXPECT_TRUE(pruefe(kKennung + ";DNC-DATEIVERZ-E C:\\AUFTRAG\\ALT;\r\n;DNC-DATEINAME-E neu;\r\n"));
  // The drive letter is dropped, so C:\AUFTRAG\ALT turns into a relative path that can be placed
  // below the receive folder.
  EXPECT_EQ(s.zielOrdner, "AUFTRAG\\ALT\\");
  EXPECT_EQ(s.zielName, "neu.CNC");
  EXPECT_TRUE(s.zielZeit.isValid());
  EXPECT_TRUE(s.fehler.isEmpty());

  // A folder that climbs upwards is refused as a whole. The target set by the request before is
  // cleared too, so later data cannot land under the old name.
  EXPECT_TRUE(pruefe(kKennung + ";DNC-DATEIVERZ-E ..\\..\\etc;\r\n;DNC-DATEINAME-E passwd;\r\n"));
  EXPECT_TRUE(s.zielName.isEmpty());
  EXPECT_FALSE(s.zielZeit.isValid());
  ASSERT_EQ(s.fehler.size(), 1);
  // A refused folder ends in the same report as a missing name.
  EXPECT_TRUE(s.fehler[0].second.endsWith("Remote Senden - Keinen Dateinamen gefunden!"));
}

TEST_F(RemoteTest, TheListingIdentifierSplitsTheRequestAndKeepsRequestedNamesAsFilter) {
  // The head ends exactly with the listing identifier, since that is where the request is cut in
  // two. The empty folder line adds no path to the name.
  const QString kopf = "%1\r\n" + kKennung + Ordnerzeile("") + Namenszeile("TEIL") + ";DNC-VERZ-SENDEN-JA;";
  const QString schwanz = "\r\nM30\r\n";
  EXPECT_TRUE(pruefe(kopf + schwanz));
  EXPECT_EQ(r.Anforderung.RemoteVerzeichnisStri1, kopf);
  EXPECT_EQ(r.Anforderung.RemoteVerzeichnisStri2, schwanz);
  // A name in a listing request is not sent as a program; VerzeichnisProgramm uses it to restrict
  // the entries.
  EXPECT_EQ(r.Anforderung.RemoteDateien, QStringList{"TEIL.CNC"});
  EXPECT_TRUE(s.ergebnis.endsWith(" Byte beendet, als Remote-Verzeichnis Senden Identifiziert!"));
  // A recognized listing sets color 2, while the parse errors above set 3.
  EXPECT_EQ(s.farbe, 2);
}

TEST_F(RemoteTest, AChannelShowsOnlyTheListingTheSendListAndFailuresOfARequest) {
  struct Fall {
    const char* name;
    QString daten;
    bool sende14, empfang14;
    // Three states share these two fields: "=" in kanal means the same line as the window, another
    // text would be the channel's own line, and an empty one means that the channel writes no
    // result line.
    QString fenster;  // the window's result line after the byte count; the channel's when not "="
    QString kanal;
  };
  const QString gleich = QStringLiteral("=");
  const QList<Fall> faelle = {
      {"send list", kKennung + Ordnerzeile("") + Namenszeile("A"), false, false,
       " Byte beendet, als Remote-Senden (1 Datei/en) Identifiziert!", gleich},
      {"listing", kKennung + ";DNC-VERZ-SENDEN-JA;\r\n", false, false,
       " Byte beendet, als Remote-Verzeichnis Senden Identifiziert!", gleich},
      {"no name", kKennung + "M30\r\n", false, false, " Byte beendet, Remote Senden - keinen Dateinamen gefunden!",
       gleich},
      {"numbered send", kKennung + Namenszeile("A") + ";DNC-DATEIVERZ 2;\r\n", true, false,
       " Byte beendet, als Remote sende Datei \"A.CNC\" Identifiziert!", {}},
      {"numbered receive", kKennung + ";DNC-DATEINAME-E B;\r\n;DNC-DATEIVERZ-E 2;\r\n", false, true,
       " Byte beendet, als Remote empfang Dateiname \"B.CNC\" Identifiziert!", {}},
      {"receive path", kKennung + ";DNC-DATEIVERZ-E X;\r\n;DNC-DATEINAME-E B;\r\n", false, false,
       " Byte beendet, als Remote Datei Identifiziert!", {}},
  };
  for (const Fall& f : faelle) {
    // Both switches are set for every case, so a numbered case does not leak its mode into the
    // next one.
    e.RemoteSendeVerzeichnis14 = f.sende14;
    e.RemoteEmpfangVerzeichnis14 = f.empfang14;
    const QString n = "empfangene Daten: " + QString::number(f.daten.size());
    for (const bool kanal : {false, true}) {
      // A fresh object for each run keeps the state of the window run out of the channel run.
      TRemoteBearbeitung b{s, e};
      b.KanalModus = kanal;
      // Emptied first, because an empty string afterwards is the proof that nothing was written.
      s.ergebnis.clear();
      EXPECT_TRUE(b.PruefeUndSetzteRemote(f.daten, int(f.daten.size()))) << f.name;
      const QString text = kanal ? (f.kanal == gleich ? f.fenster : f.kanal) : f.fenster;
      EXPECT_EQ(s.ergebnis, text.isEmpty() ? QString() : n + text) << f.name << (kanal ? " channel" : " window");
    }
  }
}

// --- status programs ------------------------------------------------------------------

TEST_F(RemoteTest, TheStatusProgramFillsItsPlaceholdersForTheOutcome) {
  e.RemoteStatusProgrammF = true;
  e.RemoteStatusProgrammOK = true;
  // The yes/no placeholder stands here twice to show that every occurrence is filled, not just the
  // first.
  e.RemoteStatusProgrammText = "(%DNC-STATUS%)|(%DNC-JANEIN%)|(%DNC-10%)|(%DNC-JANEIN%)";
  // The first argument means failure: true gives NEIN and 0, false gives JA and 1.
  ASSERT_TRUE(r.PruefeUndSetzteRemoteStatusSenden(true, "kaputt"));
  EXPECT_EQ(r.Anforderung.RemoteStatusStri1, "kaputt|NEIN|0|NEIN");
  ASSERT_TRUE(r.PruefeUndSetzteRemoteStatusSenden(false, "gut"));
  EXPECT_EQ(r.Anforderung.RemoteStatusStri1, "gut|JA|1|JA");
  // Text from the machine cannot add lines; a later placeholder it brings in is filled too.
  ASSERT_TRUE(r.PruefeUndSetzteRemoteStatusSenden(true, "A\r\nM30\r\n(%DNC-10%)"));
  // CR and LF are removed from the status text, which leaves "AM30" and the placeholder; that one
  // is filled with 0 for a failure, hence "AM300".
  EXPECT_EQ(r.Anforderung.RemoteStatusStri1, "AM300|NEIN|0|NEIN");
  // Of the text after a placeholder at most 1000 characters stay.
  e.RemoteStatusProgrammText = "(%DNC-10%)" + QString(1500, u'x');
  ASSERT_TRUE(r.PruefeUndSetzteRemoteStatusSenden(false, {}));
  // The placeholder becomes "1", and of the 1500 characters behind it 1000 remain.
  EXPECT_EQ(r.Anforderung.RemoteStatusStri1, "1" + QString(1000, u'x'));
  // One timer start for each of the four queued status programs.
  EXPECT_EQ(s.timer, (QList<int>{30000, 30000, 30000, 30000}));

  e.RemoteSendeverz = 0;
  e.RemoteStatusProgrammText = "%\r\nM30";
  ASSERT_TRUE(r.PruefeUndSetzteRemoteStatusSenden(false, {}));
  // A text without placeholders is queued unchanged.
  EXPECT_EQ(r.Anforderung.RemoteStatusStri1, "%\r\nM30");
  // A delay of 0 seconds is raised to 1000 ms.
  EXPECT_EQ(s.timer.last(), 1000);
}

TEST_F(RemoteTest, AStatusProgramIsQueuedOnlyForTheSwitchedOnOutcome) {
  e.RemoteStatusProgrammOK = true;
  // Only the success status is switched on, so a failure queues nothing and the call says so by
  // returning false.
  EXPECT_FALSE(r.PruefeUndSetzteRemoteStatusSenden(true, "x"));
  EXPECT_TRUE(r.Anforderung.RemoteStatusStri1.isEmpty());
  EXPECT_TRUE(r.PruefeUndSetzteRemoteStatusSenden(false, "x"));
  e.RemoteSenden = false;
  // Without this the text queued by the successful call would still be there and the last check
  // could not hold.
  r.Anforderung.RemoteStatusStri1.clear();
  EXPECT_FALSE(r.PruefeUndSetzteRemoteStatusSenden(false, "x"));
  EXPECT_TRUE(r.Anforderung.RemoteStatusStri1.isEmpty());
}

// --- answers --------------------------------------------------------------------------

TEST_F(RemoteTest, APendingStatusProgramGoesOutBeforeRequestedPrograms) {
  datei("A.CNC");
  r.Anforderung.RemoteDateien = {"A.CNC"};
  r.Anforderung.RemoteStatusStri1 = "%STATUS";
  // Calls the sending step directly, without the check for a running send that TimerRemoteTimer
  // makes.
  r.TimerRemoteTimerSendenNormal();
  EXPECT_EQ(s.gesendet, QStringList{"%STATUS"});
  EXPECT_EQ(s.dateiInfo, "Remote-Statusprogramm Senden");
  // Only the status goes out in this tick; the requested program is not even loaded.
  EXPECT_TRUE(s.geladen.isEmpty());
  EXPECT_EQ(s.gestoppt, 1);
  EXPECT_EQ(s.sperre, 0);
}

TEST_F(RemoteTest, ARequestedProgramIsSentAndAPathOutsideTheSendFolderIsNotFound) {
  datei("SUB/TEIL1.CNC", "%TEIL1");
  // This file really exists next to the send folder, so a "not found" below comes from the folder
  // boundary and not from a missing file.
  SchreibeDatei(pfad("geheim.CNC"), "geheim");
  e.RemoteStatusProgrammF = true;
  // Backslashes and lower case still find SUB/TEIL1.CNC, as a request from a machine may use
  // either spelling on a file system that tells case apart.
  r.Anforderung.RemoteDateien = {"sub\\teil1.cnc"};
  r.TimerRemoteTimerSendenNormal();
  EXPECT_EQ(s.gesendet, QStringList{"%TEIL1"});
  EXPECT_TRUE(s.fehler.isEmpty());

  for (const QString& boese : {QStringLiteral("..\\geheim.CNC"), QStringLiteral("..\\..\\etc\\passwd"),
                               pfad("geheim.CNC")}) {
    s.gesendet.clear();
    s.fehler.clear();
    // A queued status is sent ahead of programs, so one left by the previous path would go out in
    // place of the lookup under test.
    r.Anforderung.RemoteStatusStri1.clear();
    r.Anforderung.RemoteDateien = {boese};
    r.TimerRemoteTimerSendenNormal();
    EXPECT_TRUE(s.gesendet.isEmpty()) << boese.toStdString();
    const QString t = "Remote-Senden, die angeforderte Datei " + boese + " wurde nicht gefunden!";
    ASSERT_EQ(s.fehler.size(), 1) << boese.toStdString();
    EXPECT_EQ(s.fehler[0], qMakePair(QStringLiteral("Remote-Senden"), t));
    EXPECT_TRUE(r.Anforderung.RemoteStatusStri1.contains(t));
  }
}

TEST_F(RemoteTest, AnAnswerThatComesDueDuringASendOrAnotherAnswerWaitsForTheNextTick) {
  datei("SUB/TEIL1.CNC", "%TEIL1");
  r.Anforderung.RemoteDateien = {"sub\\teil1.cnc"};
  // While the owner is sending, the handler only starts the timer again with the full delay. The
  // request stays queued and goes out further down.
  s.sendet = true;
  r.TimerRemoteTimer(nullptr);
  EXPECT_TRUE(s.gesendet.isEmpty());
  EXPECT_EQ(s.timer, QList<int>{30000});

  // The send loop lets the timer fire again inside the answer: it is put off too.
  s.sendet = false;
  s.timer.clear();
  // The callback runs inside the answer's own send while s.sendet is false, so it is the handler's
  // own state that has to hold back the nested call.
  s.waehrendDesSendens = [this] { r.TimerRemoteTimer(nullptr); };
  r.TimerRemoteTimer(nullptr);
  EXPECT_EQ(s.gesendet, QStringList{"%TEIL1"});
  // The single entry comes from the nested call; the outer answer went through and needed no new
  // timer.
  EXPECT_EQ(s.timer, QList<int>{30000});
}

TEST_F(RemoteTest, SeveralProgramsAreSentOnlyWhenMultipleSelectionIsOn) {
  datei("A.CNC", "a");
  datei("B.CNC", "b");
  datei("TIEF/C.CNC", "c");
  r.Anforderung.RemoteDateien = {"A.CNC", "B.CNC", "C.CNC"};
  r.TimerRemoteTimerSendenNormal();
  // Without multiple selection only the first name is handled. The list stays as it was, which is
  // why the next calls can use it again.
  EXPECT_EQ(s.gesendet, QStringList{"a"});

  s.gesendet.clear();
  e.MehrfachauswahlBeimSenden = true;
  e.WartezeitMehrfachSenden = 250;
  r.TimerRemoteTimerSendenNormal();
  EXPECT_EQ(s.gesendet, (QStringList{"a", "b"}));  // C lies in a subfolder
  // Just one entry so far: the first call ended after A and did not report C as missing.
  ASSERT_EQ(s.fehler.size(), 1);
  EXPECT_EQ(s.fehler[0].second, "Remote-Senden, die angeforderte Datei C.CNC wurde nicht gefunden!");

  s.gesendet.clear();
  e.RemoteUnterVerz = true;
  r.TimerRemoteTimerSendenNormal();
  EXPECT_EQ(s.gesendet, (QStringList{"a", "b", "c"}));
  // gewartet is not cleared between the calls. One pause between a and b and then two among a, b
  // and c add up to three, so the pause lies between programs and not after the last one.
  EXPECT_EQ(s.gewartet, (QList<int>{250, 250, 250}));

  // A load failure ends the answer with a failure status; a send failure without one.
  e.RemoteStatusProgrammF = true;
  s.gesendet.clear();
  // A is sent, B cannot be loaded, and C is then not tried any more.
  s.ladenFehlschlagen = {"B.CNC"};
  r.TimerRemoteTimerSendenNormal();
  EXPECT_EQ(s.gesendet, QStringList{"a"});
  EXPECT_EQ(s.fehler.last().first, "Remote-Mehrfachsenden");
  EXPECT_TRUE(r.Anforderung.RemoteStatusStri1.contains("durch einen Ladefehler abgebrochen!"));
  // A status still queued would be sent in the next call instead of the programs.
  r.Anforderung.RemoteStatusStri1.clear();
  s.ladenFehlschlagen.clear();
  s.gesendet.clear();
  s.sendeFehler = true;
  r.TimerRemoteTimerSendenNormal();
  // The sink notes the text before it reports the failure, so the one entry is the failed send of
  // A.
  EXPECT_EQ(s.gesendet.size(), 1);
  EXPECT_EQ(s.fehler.last().second, "Das Remote-Mehrfachsenden, wurde durch einen Sendefehler abgebrochen!");
  EXPECT_TRUE(r.Anforderung.RemoteStatusStri1.isEmpty());
}

TEST_F(RemoteTest, NumberedSendFoldersAreTriedByTheirNumber) {
  e.RemoteSendeVerzeichnis14 = true;
  e.RemoteSendeVerzeichnis1 = pfad("v1");
  // The leading backslash marks a folder below the send folder, here CNC/TEIL.
  e.RemoteSendeVerzeichnis2 = "\\TEIL";  // below the send folder
  e.RemoteSendeVerzeichnis3 = pfad("v3");
  e.RemoteSendeVerzeichnis4 = "X";  // joined to the send folder without a separator
  // With the send folder CNC the plain "X" leads to a sibling folder named CNCX, which has to
  // exist for the case with number 4.
  for (const QString& o : QStringList{pfad("v1"), pfad("v3"), daten + "X"}) QDir().mkpath(o);
  SchreibeDatei(pfad("v3/P.CNC"), "v3");
  SchreibeDatei(pfad("v1/Q.CNC"), "v1");
  datei("TEIL/P.CNC", "teil");
  SchreibeDatei(daten + "X/R.CNC", "x");
  struct Fall {
    QString nummer, eintrag, gesendet;
  };
  // With a number only that folder is searched: 2 does not find Q.CNC although v1 has it, and 9
  // finds nothing. Without a number the folders are tried in order, so P.CNC comes from the second
  // folder before the third is reached. The last case shows that a path may not leave a numbered
  // folder even when the file it points to exists.
  for (const Fall& f : {Fall{"3", "P.CNC", "v3"}, Fall{"", "P.CNC", "teil"}, Fall{"", "Q.CNC", "v1"},
                        Fall{"2", "Q.CNC", ""}, Fall{"9", "P.CNC", ""}, Fall{"4", "R.CNC", "x"},
                        Fall{"3", "..\\v1\\Q.CNC", ""}}) {
    s.gesendet.clear();
    r.Anforderung.RemoteDateien = {f.eintrag};
    // Set by hand here; in a real request PruefeUndSetzteRemote takes it from the folder line.
    r.Anforderung.RemoteSendeVerzeichnis14Stri = f.nummer;
    r.TimerRemoteTimerSendenNormal();
    EXPECT_EQ(s.gesendet, f.gesendet.isEmpty() ? QStringList{} : QStringList{f.gesendet}) << f.nummer.toStdString() << f.eintrag.toStdString();
  }
}

// --- directory-list program -------------------------------------------------------------

TEST_F(RemoteTest, TheListingNamesEveryProgramBetweenHeadAndTail) {
  r.Anforderung.RemoteVerzeichnisStri1 = "KOPF;DNC-VERZ-SENDEN-JA;";
  r.Anforderung.RemoteVerzeichnisStri2 = "\r\nM30";
  // An empty folder still yields a complete program: head, one line saying that nothing was found,
  // then the tail.
  EXPECT_EQ(r.VerzeichnisProgramm(), "KOPF;DNC-VERZ-SENDEN-JA;\r\n; KEINE PROGRAMME GEFUNDEN ;\r\nM30");

  datei("a1.cnc");
  datei("B2.CNC");
  datei("SUB/C3.CNC");
  // Does not match the *.CNC mask and therefore must not appear in the listing.
  datei("andere.txt");
  // The line break is there to show that a remark is taken over as it is, including CR LF.
  s.bemerkungen["B2.CNC"] = "Zeile1\r\nZeile2";
  e.RemoteVerzeichnisSendenBemerkung = true;
  // A listing sent back inside the request is replaced, not doubled.
  r.Anforderung.RemoteVerzeichnisStri2 = "\r\n; ALT ;\r\n; ALT2 ;\r\nM30";
  // Names come in upper case without their extension, those from subfolders with their path. Two
  // blanks separate B2 from its remark, and the old ALT lines at the start of the tail are gone.
  EXPECT_EQ(r.VerzeichnisProgramm(),
            "KOPF;DNC-VERZ-SENDEN-JA;\r\n; A1 ;\r\n; B2  Zeile1\r\nZeile2 ;\r\n; SUB\\C3 ;\r\nM30");

  datei("D4.CNC");
  datei("E5.CNC");
  e.RemoteVerzeichnisSendenMaxZeichen = 4;
  e.RemoteVerzeichnisSendenMaxZeilen = 2;
  // The limit of 4 characters applies to name and remark together: B2 with its two separating
  // blanks fills it, so nothing of the remark is left. After 2 entries a line with dots replaces
  // the rest.
  EXPECT_EQ(r.VerzeichnisProgramm(), "KOPF;DNC-VERZ-SENDEN-JA;\r\n; A1 ;\r\n; B2   ;\r\n; ... ;\r\nM30");

  r.Anforderung.RemoteDateien = {"c3.CNC"};
  // The filter ignores case and also finds C3 in the subfolder. The cut to 4 characters then
  // leaves only "SUB\" of "SUB\C3".
  EXPECT_EQ(r.VerzeichnisProgramm(), "KOPF;DNC-VERZ-SENDEN-JA;\r\n; SUB\\ ;\r\nM30");
  r.Anforderung.RemoteDateien = {"FEHLT.CNC"};
  EXPECT_EQ(r.VerzeichnisProgramm(), "KOPF;DNC-VERZ-SENDEN-JA;\r\n; KEINE PROGRAMME GEFUNDEN ;\r\nM30");
}

TEST_F(RemoteTest, APendingListingIsAnsweredAsOneProgram) {
  datei("A.CNC");
  r.Anforderung.RemoteVerzeichnisStri1 = "K;";
  r.Anforderung.RemoteDateien = {"A.CNC"};  // restricts the listing, is not sent
  r.TimerRemoteTimerSendenNormal();
  // The second half of the request is empty here, so the program ends right after the last entry.
  EXPECT_EQ(s.gesendet, QStringList{"K;\r\n; A ;"});
  EXPECT_EQ(s.dateiInfo, "Remote-Verzeichnis Senden");
}

// --- Kermit ---------------------------------------------------------------------------

TEST_F(RemoteTest, AKermitGetOrderQueuesItsFilesAndAListingOrderItsFlag) {
  TKermitAuftrag a;
  a.RemoteDateien = {daten + "/A.CNC"};
  // The order brings its delay in milliseconds and it is passed on as it is; RemoteSendeverz plays
  // no part.
  a.TimerRemoteMs = 100;
  r.KermitAnforderung(a);
  EXPECT_EQ(r.Anforderung.RemoteDateien, a.RemoteDateien);
  EXPECT_FALSE(r.Anforderung.TimerRemoteVerzSendenAktiv);
  TKermitAuftrag v;
  v.VerzeichnisSenden = true;
  v.TimerRemoteMs = 200;
  r.KermitAnforderung(v);
  EXPECT_TRUE(r.Anforderung.TimerRemoteVerzSendenAktiv);
  EXPECT_EQ(s.timer, (QList<int>{100, 200}));
}

TEST_F(RemoteTest, TheDosListingLaysOutFoldersAndFilesInFixedColumns) {
  datei("prog.nc");
  datei("ab");
  datei("langername.extension12");
  datei("x.txt");
  QDir().mkpath(daten + "/unter");
  // An old entry shows the meaning of the last argument: false appends to the list, true starts it
  // anew.
  QStringList liste{"alt"};
  GetFilesInDirectoryDOSList(daten, "*.*", liste, false);
  // Folders come first, padded to 13 characters before the <DIR> mark. File names are padded to 8
  // and followed by a blank and the extension; a longer name is kept whole, but the extension is
  // cut to 10 characters. A name without extension keeps its lower case.
  EXPECT_EQ(liste, (QStringList{"alt", "Directory of: CNC", "", ".            <DIR>", "..           <DIR>", "UNTER        <DIR>", "ab       ", "LANGERNAME EXTENSION1", "PROG     NC", "X        TXT"}));
  GetFilesInDirectoryDOSList(daten + "/", "*.NC", liste, true);
  // Skips the heading, the blank line and the three folder lines, which are listed whatever the
  // mask is. The slash at the end of the path makes no difference.
  EXPECT_EQ(liste.mid(5), QStringList{"PROG     NC"});
  GetFilesInDirectoryDOSList("/", "*.nichts", liste, true);
  // The root has no last folder name to show, so the path itself is printed.
  EXPECT_EQ(liste.first(), "Directory of: /");
  GetFilesInDirectoryDOSList({}, "*.*", liste, true);
  // An empty path produces no heading either, and the entries from the call before are gone.
  EXPECT_TRUE(liste.isEmpty());
}

// --- Kermit answers to C-Kermit -------------------------------------------------------------

class RemoteKermitTest : public RemoteTest {
protected:
  // Builds a line with two ends: the driver under test sits on side A and a real C-Kermit process
  // is started on side B by each test. Port name and protocol are set before Connect opens the
  // port.
  void SetUp() override {
    RemoteTest::SetUp();
    ASSERT_TRUE(leitung.starte(m_dir.path()));
    peer = pfad("peer");
    QDir().mkpath(peer);
    d.SetPortName(leitung.seiteA());
    d.SetProtokollMode(pkmKermit);
    d.SetPollingDelay(5);
    // The main window's order handler: the server decides, the remote request answers.
    d.OnKermitOrder = [this](TCommPortDriver*, const QString& o, const QString& daten, QString& fehler) {
      // The server code turns the order into a TKermitAuftrag. Only one with a delay above 0 is
      // queued for an answer by r; an error text goes back through fehler. this->daten is needed
      // because the parameter daten hides the folder of the fixture.
      TKermitServerEinstellungen k;
      k.RemoteSenden = true;
      k.RemoteSendeverz = 0;
      TKermitServerOrdner ordner{this->daten, this->daten, this->daten};
      const TKermitAuftrag a = KermitAuftragAusfuehren(o, daten, k, ordner);
      fehler = a.Error;
      if (a.TimerRemoteMs > 0) r.KermitAnforderung(a);
    };
    // From here on DatenSenden passes the text on to the driver instead of only noting it.
    s.kermit = &d;
    ASSERT_TRUE(d.Connect());
  }
  void TearDown() override {
    // The port is closed before the base class cleans up, while the line it is connected to still
    // exists.
    d.Disconnect();
    RemoteTest::TearDown();
  }
  KermitLeitung leitung;
  QString peer;
  // Declared after leitung and so destroyed before it.
  TCommPortDriver d;
};

TEST_F(RemoteKermitTest, AFileThatCKermitGetsArrivesByteExact) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle.append(char(i));
  datei("A.NC", alle);
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("get A.NC"));
  // Waiting runs the event loop, which lets the driver receive the order. A timer entry in the
  // sink is the sign that the request has been queued.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.timer.isEmpty(); }, 20000));
  EXPECT_EQ(s.timer, QList<int>{100});
  // The sink starts no real timer, so the test fires the answer itself and passes the driver,
  // which leads to the Kermit path.
  r.TimerRemoteTimer(&d);
  // C-Kermit has to finish before the received file is compared; its output is printed if it does
  // not.
  EXPECT_TRUE(ck.warteEnde()) << ck.ausgabe().constData();
  EXPECT_EQ(LeseDatei(peer + "/A.NC"), alle);
  EXPECT_TRUE(s.fehler.isEmpty());
  EXPECT_EQ(s.kermitStatus.last(), "Remote Datei Senden: A.NC fertig!");
  EXPECT_EQ(s.sperre, 0);
}

// A mask answers with one batch: C-Kermit's GET takes every file of it.
TEST_F(RemoteKermitTest, CKermitGetsEveryFileOfAMaskInOneExchange) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle.append(char(i));
  // Covers every byte value, CR LF, an empty file and a second file with all byte values, since
  // each has to survive inside the same batch.
  const QList<std::pair<QString, QByteArray>> dateien = {
      {"P1.NC", alle}, {"P2.NC", "%\r\nM30\r\n"}, {"P3.NC", QByteArray()}, {"P4.NC", alle + alle}};
  for (const auto& [name, inhalt] : dateien) datei(name, inhalt);
  // Lies outside the mask and must not reach the peer.
  datei("X.H");
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("get *.NC"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.timer.isEmpty(); }, 20000));
  r.TimerRemoteTimer(&d);
  EXPECT_TRUE(ck.warteEnde()) << ck.ausgabe().constData();
  for (const auto& [name, inhalt] : dateien) {
    QProcess cmp;
    // cmp also fails when a file is missing, so the empty P3.NC must really have been created at
    // the peer.
    cmp.start("cmp", {daten + "/" + name, peer + "/" + name});
    ASSERT_TRUE(cmp.waitForFinished(10000));
    EXPECT_EQ(cmp.exitCode(), 0) << name.toStdString() << cmp.readAll().constData();
  }
  EXPECT_FALSE(QFile::exists(peer + "/X.H"));
  EXPECT_TRUE(s.fehler.isEmpty()) << (s.fehler.isEmpty() ? std::string() : s.fehler[0].second.toStdString());
  EXPECT_EQ(s.sperre, 0);
}

// A name longer than a short packet travels whole where C-Kermit takes long packets.
TEST_F(RemoteKermitTest, ALongFileNameTravelsWholeInLongPackets) {
  // The name has 203 characters. The length field of a classic Kermit packet ends at 94, so it
  // fits into one packet only because both packet lengths are set to 500.
  const QString name = QString(200, u'L') + QStringLiteral(".NC");
  datei(name, "G01 X1\r\n");
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("get ") + name,
                                      QStringLiteral("set send packet-length 500, set receive packet-length 500"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.timer.isEmpty(); }, 20000)) << ck.ausgabe().constData();
  r.TimerRemoteTimer(&d);
  EXPECT_TRUE(ck.warteEnde()) << ck.ausgabe().constData();
  EXPECT_EQ(LeseDatei(peer + "/" + name), QByteArray("G01 X1\r\n"));
  EXPECT_TRUE(s.fehler.isEmpty()) << (s.fehler.isEmpty() ? std::string() : s.fehler[0].second.toStdString());
}

TEST_F(RemoteKermitTest, CKermitsRemoteDirectoryShowsTheDosListing) {
  datei("prog.nc");
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("remote directory"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.timer.isEmpty(); }, 20000));
  // The order itself sets only this flag; the listing is built when the timer handler runs.
  EXPECT_TRUE(r.Anforderung.TimerRemoteVerzSendenAktiv);
  r.TimerRemoteTimer(&d);
  EXPECT_TRUE(ck.warteEnde());
  EXPECT_EQ(s.kermitStatus.last(), "Remote-Verzeichnis gesendet!");
  // The flag is cleared with the answer, so a later tick does not send the listing again.
  EXPECT_FALSE(r.Anforderung.TimerRemoteVerzSendenAktiv);
  // The listing arrives on C-Kermit's screen and not as a file, so its output is searched.
  const QByteArray ausgabe = ck.ausgabe();
  EXPECT_TRUE(ausgabe.contains("Directory of: CNC")) << ausgabe.constData();
  EXPECT_TRUE(ausgabe.contains("PROG     NC")) << ausgabe.constData();
}

} // namespace
