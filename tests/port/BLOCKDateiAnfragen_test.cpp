// The answers to the block protocol's orders: names from the machine looked up
// below the served folders, announcements, program requests with their
// failures, the wait notices, and the test request.
#include "port/BLOCKDateiAnfragen.h"
#include "port/DateinameImOrdner.h"
#include "support/TestHelpers.h"
#include "tests/port/BLOCKSteuerung.h"
#include "tests/port/BLOCKTestFenster.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using namespace block;

namespace {

// Each test drives the request handler against a fake main window and a real driver on the
// scripted port. Orders reach the handler either directly through auftrag() or, as in operation,
// from a telegram the driver reads in TimerWndProc and passes on through OnBLOCKOrder.
class BLOCKDateiAnfragenTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    QDir(m_dir.path()).mkpath(QStringLiteral("senden"));
    QDir(m_dir.path()).mkpath(QStringLiteral("empfangen"));
    fenster.sendeOrdner = pfad(QStringLiteral("senden"));
    fenster.empfangsOrdner = pfad(QStringLiteral("empfangen"));
    // The test port has to be installed before the control is built, which hooks itself into the
    // port's status query, and before Connect at the end.
    port = InstalliereTestPort();
    steuerung = std::make_unique<Steuerung>(port);
    // With this long delay the driver does not tick by itself during a test; a test that wants
    // received bytes handled calls TimerWndProc.
    d.SetPollingDelay(65535);
    d.SetProtokollMode(pkmBLOCK_H);
    d.OnBLOCKOrder = [this](TCommPortDriver*, const QString& f, const QString& daten, QString& fehler) {
      anfragen.CpDrvBLOCKOrder(f, daten, fehler);
    };
    ASSERT_TRUE(d.Connect());
  }
  // The driver closes first, then the control takes its callback off the port, and only then is
  // the port factory reset, so that the next test starts with neither.
  void TearDown() override {
    d.Disconnect();
    steuerung.reset();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }
  // Returns the answer the machine would get. The text starts as "alt", so an expected empty
  // result also proves that the handler cleared it and did not merely leave it alone.
  QString auftrag(const char* funktion, const QString& daten) {
    QString fehler = QStringLiteral("alt");
    anfragen.CpDrvBLOCKOrder(QString::fromLatin1(funktion), daten, fehler);
    return fehler;
  }

  // The order of these members matters: fenster keeps a reference to d, and anfragen is built from
  // both, so they are created in this order and destroyed in reverse.
  TestUhr uhr_;
  std::shared_ptr<TestPortZustand> port;
  std::unique_ptr<Steuerung> steuerung;
  TCommPortDriver d;
  BLOCKTestFenster fenster{d};
  TBLOCKDateiAnfragen anfragen{d, fenster};
};

} // namespace

// geheim.H lies one level above the send folder and really exists, so the refusals of
// "../geheim.H" and of the link 9.H come from where the file lies and not from its absence.
TEST_F(BLOCKDateiAnfragenTest, NamesFromTheMachineStayPlainAndBelowTheirFolder) {
  const QString ordner = pfad(QStringLiteral("senden"));
  SchreibeDatei(ordner + QStringLiteral("/123.h"), "N10\r\n");
  SchreibeDatei(pfad(QStringLiteral("geheim.H")), "fremd");
  ASSERT_TRUE(QFile::link(pfad(QStringLiteral("geheim.H")), ordner + QStringLiteral("/9.H")));
  ASSERT_TRUE(QFile::link(ordner + QStringLiteral("/123.h"), ordner + QStringLiteral("/8.H")));
  ASSERT_TRUE(QFile::link(ordner + QStringLiteral("/fehlt"), ordner + QStringLiteral("/7.H")));

  struct Fall {
    QString name;
    QString erwartet;  // below the folder; empty: refused
  };
  // The result carries the name of the entry in the folder, not the target of a link: 8.H points
  // to 123.h and still comes back as 8.H. The last row hides a null character in the middle of the
  // name.
  const QList<Fall> faelle{
      {QStringLiteral("123.H"), QStringLiteral("123.h")},  // the spelling on disk
      {QStringLiteral("123.h"), QStringLiteral("123.h")},
      {QStringLiteral("5.H"), QStringLiteral("5.H")},       // nothing there yet
      {QStringLiteral("8.H"), QStringLiteral("8.H")},       // a link that stays inside
      {QStringLiteral("9.H"), QString()},                   // a link that leads outside
      {QStringLiteral("7.H"), QString()},                   // a link that leads nowhere
      {QStringLiteral("../geheim.H"), QString()},
      {QStringLiteral("..\\geheim.H"), QString()},
      {QStringLiteral("/etc/passwd"), QString()},
      {QStringLiteral(".."), QString()},
      {QStringLiteral("."), QString()},
      {QString(), QString()},
      {QStringLiteral("1") + QChar(0) + QStringLiteral("2.H"), QString()},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name.toStdString());
    const QString ergebnis = DateiImOrdner(ordner, f.name);
    // A refusal is an empty string; everything else is the folder, a slash and the expected name.
    EXPECT_EQ(ergebnis, f.erwartet.isEmpty() ? QString() : ordner + u'/' + f.erwartet);
  }
}

// The lookup may remember what a folder holds, so this test changes the folder behind its back.
// The first lookup meets an empty folder and returns the name as asked, NEU.H.
TEST_F(BLOCKDateiAnfragenTest, MatchIgnoringCaseFollowsTheFolderAfterAFirstLookup) {
  const QString ordner = pfad(QStringLiteral("empfang"));
  ASSERT_TRUE(QDir().mkpath(ordner));
  EXPECT_EQ(DateiImOrdner(ordner, QStringLiteral("NEU.H")), ordner + QStringLiteral("/NEU.H"));
  // Another program adds a spelling of the name. File times are coarse: the
  // test moves the folder's time on as a later change would.
  SchreibeDatei(ordner + QStringLiteral("/neu.h"), "N10\r\n");
  // The first entry leaves the access time as it is, the second puts the modification time five
  // seconds ahead, so the folder's time surely differs from the one at the first lookup.
  const timespec spaeter[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ordner).constData(), spaeter, 0), 0);
  EXPECT_EQ(DateiImOrdner(ordner, QStringLiteral("NEU.H")), ordner + QStringLiteral("/neu.h"));
  // A file the program created itself is found without the folder being listed again.
  SchreibeDatei(ordner + QStringLiteral("/ZWEI.H"), "N10\r\n");
  // Reporting the new file makes its spelling known: the next lookup asks for zwei.h and gets
  // ZWEI.H.
  DateiImOrdnerAngelegt(ordner + QStringLiteral("/ZWEI.H"));
  EXPECT_EQ(DateiImOrdner(ordner, QStringLiteral("zwei.h")), ordner + QStringLiteral("/ZWEI.H"));
  // A removed spelling is not offered any more.
  ASSERT_TRUE(QFile::remove(ordner + QStringLiteral("/neu.h")));
  // Ten seconds instead of five, so that this time differs from the one set above as well. With
  // neu.h gone the name comes back as asked again.
  const timespec nochSpaeter[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ordner).constData(), nochSpaeter, 0), 0);
  EXPECT_EQ(DateiImOrdner(ordner, QStringLiteral("NEU.H")), ordner + QStringLiteral("/NEU.H"));
}

// H123 becomes the file name 123.H, which the lookup matches to 123.h on disk. The path that is
// loaded has the disk's spelling, while the protocol names keep the machine's.
TEST_F(BLOCKDateiAnfragenTest, RequestedProgramIsLoadedFromTheSendFolderAndSent) {
  SchreibeDatei(fenster.sendeOrdner + QStringLiteral("/123.h"), "N10 G00\r\nN20 M30\r\n");
  int sperreBeimSenden = -1;
  // This callback replaces the fake window's own send, so no telegram goes out; it only notes how
  // deep the lock is at that moment.
  fenster.beimSenden = [&] { sperreBeimSenden = fenster.sperre; };
  EXPECT_EQ(auftrag("E", QStringLiteral("H123")), QString());
  EXPECT_EQ(fenster.geladen, QStringList{fenster.sendeOrdner + QStringLiteral("/123.h")});
  EXPECT_EQ(fenster.gesendet, 1);
  EXPECT_EQ(d.FProtokollSendDateiname, QStringLiteral("123.H"));
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("123.H"));
  EXPECT_EQ(fenster.editS2, QStringLiteral("Datei Anforderung: H123"));
  EXPECT_EQ(fenster.seite, TBLOCKFenster::Seite::Senden);
  EXPECT_EQ(fenster.dateiEingabeGeleert, 1);
  EXPECT_EQ(sperreBeimSenden, 1) << "locked while the program goes out";
  EXPECT_EQ(fenster.sperre, 0);
  EXPECT_TRUE(fenster.editS3.isEmpty());

  // A request that only reports readiness.
  EXPECT_EQ(auftrag("E", QStringLiteral("E")), QString());
  EXPECT_EQ(fenster.editS2, QStringLiteral("Datei Anforderung: Maschine ist Empfangsbereit"));
  // Still the one send from before: a readiness report loads and sends nothing.
  EXPECT_EQ(fenster.gesendet, 1);
  EXPECT_EQ(fenster.tiefsteSperre, 1);
}

// Each row makes the request fail at a later stage: lookup, loading, sending, and an exception out
// of the send. The stages differ in who is told: the machine, the result field, the send log or
// the error log.
TEST_F(BLOCKDateiAnfragenTest, FailedRequestsAreReportedAndAnswered) {
  SchreibeDatei(fenster.sendeOrdner + QStringLiteral("/123.H"), "N10\r\n");
  SchreibeDatei(pfad(QStringLiteral("geheim.H")), "fremd");
  struct Fall {
    const char* name;
    QString daten;
    std::function<void()> vorher;
    QString fehler;     // answer to the machine
    QString ergebnis;   // send result field
    QStringList log;    // send log
    int fehlerLog;      // error-log entries
  };
  const QString dateiFehlt = QStringLiteral("Datei nicht vorhanden!");
  // "outside" names a file that exists but gets the same answer as a missing one. "send fails"
  // gives the machine no error text, as the failure is found in FLSV2SendError after the send; it
  // is the one row that writes to the error log.
  const QList<Fall> faelle{
      {"missing", QStringLiteral("H7"), [] {}, dateiFehlt,
       QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: 7.H"),
       {QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: 7.H")}, 0},
      {"outside", QStringLiteral("H../geheim"), [] {}, dateiFehlt,
       QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: ../geheim.H"),
       {QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: ../geheim.H")}, 0},
      {"load fails", QStringLiteral("H123"), [this] { fenster.ladenGelingt = false; },
       QStringLiteral("Kann Datei nicht Laden!"), QString(), {}, 0},
      {"send fails", QStringLiteral("H123"),
       [this] { fenster.beimSenden = [this] { d.FLSV2SendError = QStringLiteral("Timeout, Buffer voll"); }; },
       QString(), QStringLiteral("Fehler beim senden von 123.H: Timeout, Buffer voll"), {}, 1},
      {"send throws", QStringLiteral("H123"),
       [this] { fenster.beimSenden = [] { throw std::out_of_range("Fehler bei Bereichsprüfung"); }; },
       QStringLiteral("Fehler bei Dateianforderung"), QStringLiteral("Fehler bei Dateianforderung: 123.H"),
       {QStringLiteral("Fehler bei Dateianforderung: 123.H")}, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The window goes back to a state in which loading and sending succeed, so that a row's vorher
    // has to set only its own failure and nothing carries over from the row before.
    fenster.ladenGelingt = true;
    fenster.beimSenden = [] {};
    fenster.editS3.clear();
    // Starts at 1 so that the 3 expected with a result text must have been set by this request.
    fenster.farbeS3 = 1;
    fenster.logSenden.clear();
    // The error list is not emptied between rows, so the difference is checked here and the single
    // entry is read after the loop.
    const qsizetype fehlerVorher = fenster.fehler.size();
    d.FLSV2SendError.clear();
    f.vorher();
    EXPECT_EQ(auftrag("E", f.daten), f.fehler);
    EXPECT_EQ(fenster.editS3, f.ergebnis);
    if (!f.ergebnis.isEmpty()) {
      EXPECT_EQ(fenster.farbeS3, 3);
    }
    EXPECT_EQ(fenster.logSenden, f.log);
    EXPECT_EQ(fenster.fehler.size() - fehlerVorher, f.fehlerLog);
    EXPECT_EQ(fenster.sperre, 0) << "unlocked on every way out";
  }
  ASSERT_EQ(fenster.fehler.size(), 1);
  EXPECT_EQ(fenster.fehler.value(0),
            QStringLiteral("Fehler (106) Senden | Dateianforderung, Fehler beim Senden (Timeout, Buffer voll) Datei: ") +
                fenster.sendeOrdner + QStringLiteral("/123.H"));
}

// The second request is made from inside the first one's send, so the handler is entered again
// while the outer call is still running. It must be refused without loading a file or upsetting
// the lock.
TEST_F(BLOCKDateiAnfragenTest, RequestWhileAProgramIsBeingSentIsTurnedAway) {
  SchreibeDatei(fenster.sendeOrdner + QStringLiteral("/1.H"), "N10\r\n");
  SchreibeDatei(fenster.sendeOrdner + QStringLiteral("/2.H"), "N10\r\n");
  QString zweite;
  bool erstes = true;
  fenster.beimSenden = [&] {
    // Only the first send asks again; otherwise an accepted second request would send, ask again
    // and never come to an end.
    if (!std::exchange(erstes, false)) return;
    zweite = auftrag("E", QStringLiteral("H2"));  // arrives during the answer wait
  };
  EXPECT_EQ(auftrag("E", QStringLiteral("H1")), QString());
  EXPECT_EQ(zweite, QStringLiteral("Fehler bei Dateianforderung"));
  EXPECT_EQ(fenster.geladen.size(), 1);

  // Here no request is running; the driver's send phase alone has to be enough for a refusal.
  d.LSV2BlockRecord.LSV2DateiSendPhase = ldDatenphase;  // a program sent by hand
  EXPECT_EQ(auftrag("E", QStringLiteral("H2")), QStringLiteral("Fehler bei Dateianforderung"));
  EXPECT_EQ(fenster.geladen.size(), 1);
  EXPECT_EQ(fenster.sperre, 0);
}

// The reception later saves under FProtokollDateiname, so an announcement must leave either a
// plain name there or nothing. An existing 44.h keeps its spelling although the machine's H44
// means 44.H.
TEST_F(BLOCKDateiAnfragenTest, AnnouncementNamesTheFileTheReceptionSavesTo) {
  EXPECT_EQ(auftrag("A", QStringLiteral("H123")), QString());
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("123.H"));
  EXPECT_EQ(fenster.editE2, QStringLiteral("Empfang von Datei 123.H angeküntigt"));
  EXPECT_EQ(fenster.seite, TBLOCKFenster::Seite::Empfangen);

  SchreibeDatei(fenster.empfangsOrdner + QStringLiteral("/44.h"), "alt");
  EXPECT_EQ(auftrag("A", QStringLiteral("H44")), QString());
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("44.h")) << "the file that is there already";

  for (const QString& boese : {QStringLiteral("H../../x"), QStringLiteral("H/tmp/x"), QStringLiteral(".")}) {
    SCOPED_TRACE(boese.toStdString());
    EXPECT_EQ(auftrag("A", boese), QStringLiteral("Datei nicht vorhanden!"));
    // The name 44.h from the last accepted announcement must be gone too, or a refused program
    // would be saved over it.
    EXPECT_TRUE(d.FProtokollDateiname.isEmpty());
  }
  // The first entry of the log is already a refusal, so the two accepted announcements wrote none.
  EXPECT_EQ(fenster.logEmpfangen.value(0), QStringLiteral("Empfang von Datei ../../x.H abgewiesen"));
}

// W and WE append to the send status, so the text before them stays readable, while F replaces the
// receive status and is also logged. Each brings its own page to the front.
TEST_F(BLOCKDateiAnfragenTest, WaitNoticesAndErrorTextsShowInTheStatusFields) {
  fenster.editS2 = QStringLiteral("bereit zum senden");
  EXPECT_EQ(auftrag("W", QStringLiteral("Warte auf Bereitschaft von Maschine")), QString());
  EXPECT_EQ(fenster.editS2, QStringLiteral("bereit zum senden Warte auf Bereitschaft von Maschine (Abbruch mit \"Trennen\")"));
  EXPECT_EQ(fenster.seite, TBLOCKFenster::Seite::Senden);
  auftrag("WE", QStringLiteral("Warten auf Bereitschaft von Maschine beendet"));
  EXPECT_TRUE(fenster.editS2.endsWith(QStringLiteral("(Abbruch mit \"Trennen\") Warten auf Bereitschaft von Maschine beendet")));

  EXPECT_EQ(auftrag("F", QStringLiteral("Block Empfangen Timeout")), QString());
  EXPECT_EQ(fenster.editE2, QStringLiteral("Empfang Info: Block Empfangen Timeout"));
  EXPECT_EQ(fenster.logEmpfangen, QStringList{QStringLiteral("Empfang Info: Block Empfangen Timeout")});
  EXPECT_EQ(fenster.seite, TBLOCKFenster::Seite::Empfangen);

  // These orders need no reply: the error text comes back empty.
  for (const char* f : {"P", "U", "X"}) EXPECT_EQ(auftrag(f, QStringLiteral("1.H")), QString());
}

// The whole way through the driver: the closing E of H404E marks a request for H404. The telegram
// is acknowledged first, and the handler's error text then goes out as a telegram of its own.
TEST_F(BLOCKDateiAnfragenTest, MachineAsksForAMissingProgramAndGetsTheErrorTelegram) {
  port->eingang = tel(SOH, "H404E");
  d.TimerWndProc();
  EXPECT_EQ(steuerung->alles(), (QList<QByteArray>{QByteArray(1, ACK), tel(SOH, "Datei nicht vorhanden!")}));
  EXPECT_EQ(fenster.editS3, QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: 404.H"));
}

TEST_F(BLOCKDateiAnfragenTest, TestButtonRequestsTheEnteredProgram) {
  dialoge().antworteEingabe(QStringLiteral("123.H"));
  anfragen.TestAnfordern();
  // SOH, "H123", the request letter E, ETB and the check character: 01^48^31^32^33^45^17 = 2B in
  // hexadecimal. The entered 123.H has turned into the line's form H123.
  EXPECT_EQ(port->geschrieben, QByteArray("\x01\x48\x31\x32\x33\x45\x17\x2B", 8));
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("123.H"));
  EXPECT_TRUE(d.IsPolling());

  port->geschrieben.clear();
  anfragen.TestAnfordern();  // cancelled
  EXPECT_TRUE(port->geschrieben.isEmpty());

  dialoge().antworteEingabe(QStringLiteral("\u03C0.H"));
  // The Greek letter has no place in the one-byte character set of the line, so building the
  // telegram throws.
  EXPECT_THROW(anfragen.TestAnfordern(), std::out_of_range);
  EXPECT_TRUE(d.IsPolling()) << "polling continues also after an exception";
}
