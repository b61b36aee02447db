// The LSV2 file service on a driver in the TCP/IP form: commands, requests,
// answers for the remote manager and the safe forms, checked on disk and on
// the telegrams the driver sends back.
#include "port/LSV2DateiDienst.h"
#include "port/LSV2Skript.h"

#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "support/TestHelpers.h"

#include <QDir>

using namespace lsv2test;

namespace {

// A QChar rather than a char, so that + with a QString yields a QString holding a real zero
// character. Payloads use it to separate two names and to end the last one.
const QChar NUL(0);

// Lets raw telegram bytes be compared with values the service hands out as QString, using the same
// code page in which the send hook encodes.
QString T(const QByteArray& b) { return cp1252::decode(b); }

// Fixture that plays the control. Orders go straight into the service or, as raw telegrams,
// through the driver's receive buffer. What the driver sends is recorded in telegramme, window
// locking in sperren and deleted companion files in begleiter. These records grow over the whole
// test, so a test that checks exact contents clears them first.
class LSV2DienstTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    wurzel = pfad(QStringLiteral("nc"));
    ASSERT_TRUE(QDir().mkpath(wurzel));
    // Reception does not depend on the timer here: tests that feed the receive buffer call
    // TimerWndProc themselves.
    d.SetPollingDelay(65535);
    d.SetProtokollMode(pkmLSV2_H);
    d.SetSchnittstType(stTCPIP);
    d.OnTCPIPIfConnected = [] { return true; };
    // The answer is put into the receive buffer before this hook returns, so a send that waits for
    // its acknowledgement finds it at once. Without that, listings and file sends would run into
    // their timeout.
    d.OnTCPIPSendeString = [this](const QString& s) {
      const QByteArray t = cp1252::encode(s);
      // Four bytes come before the four-character command, so the command is at offset 4 and the
      // payload starts at offset 8.
      telegramme.push_back(t);
      // The control acknowledges what waits for an answer.
      const QByteArray befehl = t.mid(4, 4);
      // T_ telegrams are acknowledgements themselves and get no answer. Of the S_ telegrams only
      // S_DR, S_FL and S_NC are answered; S_VR, S_ST, S_PR, S_DI and S_FI go out without one.
      if (befehl.startsWith("C_") || befehl.startsWith("A_") || befehl == "S_DR" || befehl == "S_FL" ||
          befehl == "S_NC")
        d.TCPIPReadFileInBufferString += antwortAuf(befehl);
      return int(s.size());
    };
    d.ConnectTCPIP();
    // Sets the login state directly instead of playing an A_LG telegram. ResetLSV2 takes it back,
    // which the login test relies on.
    d.LSV2BlockRecord.LSV2VerbStatus = lvBinClient;  // the control has logged in
    dienst.SetzeServierterOrdner(wurzel);
    dienst.Verbinde();
    // False means the window is locked and true that it is released, so one complete order leaves
    // the pair false, true.
    dienst.Umgebung.SetzeEnabled = [this](bool setze) { sperren.push_back(setze); };
    dienst.Umgebung.BegleitdateienLoeschen = [this](const QString& datei) { begleiter << datei; };
  }
  // The driver's hooks use telegramme and antwortAuf, which are declared after d and therefore
  // destroyed before it. Disconnecting here happens while they still exist.
  void TearDown() override {
    d.DisconnectTCPIP();
    MilloraTest::TearDown();
  }

  // Calls the service without the engine, so a refusal shows up only as the returned text and no
  // T_ER is recorded. The text starts as "vorher": an empty result therefore proves that the
  // service cleared it and did not merely leave it alone.
  QString order(TLSV2TelegrammTyp typ, const QString& funktion, const QString& daten) {
    QString error = QStringLiteral("vorher");
    dienst.CpDrvLSV2Order(&d, typ, funktion, daten, error);
    return error;
  }
  QString kommando(const QString& funktion, const QString& daten) { return order(ltC_Kommando, funktion, daten); }
  // Builds the path on disk only. The name must already have the case and the forward slashes of
  // the disk, since nothing is resolved here.
  QString datei(const QString& name) const { return wurzel + u'/' + name; }
  // Makes missing parent folders too, so "SUB/X.H" needs no separate step. The default content is
  // a single byte.
  void lege(const QString& name, const QByteArray& inhalt = "X") {
    QDir().mkpath(QFileInfo(datei(name)).path());
    SchreibeDatei(datei(name), inhalt);
  }
  // Counts since telegramme was last cleared, not since the last order.
  int anzahl(const QByteArray& befehl) const {
    return int(std::count_if(telegramme.begin(), telegramme.end(),
                             [&](const QByteArray& t) { return t.mid(4, 4) == befehl; }));
  }
  // New entries go to the front of the list, so index 0 is the latest message. value(0) gives an
  // empty string when nothing has been reported yet.
  QString status() const { return dienst.StatusListe.value(0); }

  TestUhr uhr_;
  QString wurzel;
  TCommPortDriver d;
  // Initialised from d, so it has to stay declared after it.
  TLSV2DateiDienst dienst{d};
  std::vector<QByteArray> telegramme;
  // Decides how the control answers. The default accepts everything; a test replaces it with T_ER
  // to play a refused telegram.
  std::function<QByteArray(const QByteArray&)> antwortAuf = [](const QByteArray&) { return tcp("T_OK"); };
  std::vector<bool> sperren;
  QStringList begleiter;
};

} // namespace

// --- commands -------------------------------------------------------------------------------

TEST_F(LSV2DienstTest, ChangingCommandsAreRefusedWhileNotAllowed) {
  // DateiLoeschenErlaubt is left at its default here, and that alone has to stop all seven
  // commands. Despite its name the switch also covers copying, attributes, making folders and
  // changing folder.
  lege(QStringLiteral("ABC.H"));
  lege(QStringLiteral("SUB/X.H"));
  struct Fall {
    const char* funktion;
    QString daten;
    const char* fehler;
  };
  // The messages show the two names joined by a colon in place of the zero character: ABC.H, zero,
  // N.H becomes ABC.H:N.H. For FA the first two characters, a zero and the flag, are left out of
  // the message.
  const Fall faelle[] = {
      {"FD", QStringLiteral("ABC.H"), "Befehl FD ABC.H , Datei Löschen nicht erlaubt"},
      {"DD", QStringLiteral("SUB"), "Befehl DD SUB , Verzeichnis Löschen nicht erlaubt"},
      {"FR", QStringLiteral("ABC.H") + NUL + QStringLiteral("N.H"), "Befehl FR ABC.H:N.H , Datei Umbenennen nicht erlaubt"},
      {"FC", QStringLiteral("ABC.H") + NUL + QStringLiteral("N.H"), "Befehl FC ABC.H:N.H , Datei Kopieren nicht erlaubt"},
      {"FA", QString(NUL) + QChar(1) + QStringLiteral("ABC.H") + NUL + QString::fromLatin1(kLSV2AttributKennzahl),
       "Befehl FA ABC.H:47110 , Datei Attribut nicht erlaubt"},
      {"DM", QStringLiteral("NEU"), "Befehl DM NEU , Verzeichnis Empfang nicht erlaubt"},
      {"DC", QStringLiteral("SUB"), "Befehl DC SUB , Verzeichniswechsel nicht erlaubt"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.funktion);
    telegramme.clear();
    EXPECT_EQ(kommando(QString::fromLatin1(f.funktion), f.daten), QString::fromUtf8(f.fehler));
    EXPECT_TRUE(status().endsWith(QStringLiteral(" , nicht erlaubt"))) << status().toStdString();
    EXPECT_TRUE(telegramme.empty()) << "no T_OK; the engine answers T_ER";
  }
  // The disk has to be as before: nothing deleted, renamed, copied or made. The FA case carries
  // flag 1, so a still writable ABC.H shows that it had no effect either.
  EXPECT_TRUE(QFile::exists(datei(QStringLiteral("ABC.H"))));
  EXPECT_FALSE(QFile::exists(datei(QStringLiteral("N.H"))));
  EXPECT_FALSE(QFile::exists(datei(QStringLiteral("NEU"))));
  EXPECT_TRUE(QFileInfo(datei(QStringLiteral("ABC.H"))).isWritable());
  EXPECT_EQ(dienst.DatenPfadO, wurzel);
  // Seven commands with two calls each give 14. Even positions are the lock (false), odd ones the
  // release (true), so a refused command does not leave the window locked.
  ASSERT_EQ(sperren.size(), 14u) << "each command locks the window and unlocks it";
  for (size_t i = 0; i < sperren.size(); ++i) EXPECT_EQ(sperren[i], i % 2 == 1);
}

// The name is resolved to the real file before deleting, while the status keeps it as the control
// wrote it. For "abc.h" the status says abc.h, but the companion hook receives the full path of
// ABC.H.
TEST_F(LSV2DienstTest, DeleteWorksInTheServedFolderWithAnyNameForm) {
  dienst.DateiLoeschenErlaubt = true;
  struct Fall {
    const char* name;
    const char* datei;
  };
  const Fall faelle[] = {
      {"ABC.H", "ABC.H"},
      {"abc.h", "ABC.H"},                      // names in any case
      {"TNC:\\NC_PROG\\X.H", "NC_PROG/X.H"},   // a drive means the served folder
      {"C:\\Y.H", "Y.H"},
      {"\\NC_PROG\\Z.H", "NC_PROG/Z.H"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    lege(QString::fromLatin1(f.datei));
    telegramme.clear();
    sperren.clear();
    begleiter.clear();
    // The closing zero of the payload is not part of the name; with it the file would not be found
    // and the status text would differ.
    EXPECT_EQ(kommando(QStringLiteral("FD"), QString::fromLatin1(f.name) + NUL), QString());
    EXPECT_FALSE(QFile::exists(datei(QString::fromLatin1(f.datei))));
    EXPECT_EQ(status(), QStringLiteral("Datei Löschen: ") + QString::fromLatin1(f.name) + QStringLiteral(" , fertig"));
    ASSERT_EQ(telegramme.size(), 1u);
    EXPECT_EQ(telegramme[0], tcp("T_OK"));
    EXPECT_EQ(sperren, (std::vector<bool>{false, true}));
    EXPECT_EQ(begleiter, QStringList{datei(QString::fromLatin1(f.datei))});
  }
  EXPECT_EQ(kommando(QStringLiteral("FD"), QStringLiteral("FEHLT.H")),
            QStringLiteral("Befehl FD FEHLT.H , Datei Löschen, nicht vorhanden"));
  EXPECT_EQ(status(), QStringLiteral("Datei Löschen: FEHLT.H , nicht vorhanden"));
}

// Each name is tried with a delete and with a read request, and both must answer as they do for a
// missing file. The targets outside really exist, so a name that got through would delete or send
// one of them.
TEST_F(LSV2DienstTest, NamesLeadingOutOfTheServedFolderAreRefused) {
  dienst.DateiLoeschenErlaubt = true;
  const QString draussen = pfad(QStringLiteral("draussen"));
  QDir().mkpath(draussen);
  SchreibeDatei(draussen + QStringLiteral("/X.H"), "geheim");
  SchreibeDatei(pfad(QStringLiteral("X.H")), "geheim");
  // One link leads to a folder and one directly to a file, so both a link in the middle of a path
  // and a link as its last part are covered.
  ASSERT_TRUE(QFile::link(draussen, datei(QStringLiteral("LINK"))));
  ASSERT_TRUE(QFile::link(draussen + QStringLiteral("/X.H"), datei(QStringLiteral("L.H"))));
  lege(QStringLiteral("SUB/A.H"));
  // SUB\..\SUB\A.H would end up inside the served folder and is still refused: a step upwards is
  // not worked out, it is rejected. A zero character inside the name and a second colon are
  // rejected as well.
  const QString namen[] = {
      QStringLiteral("..\\X.H"),          QStringLiteral("SUB/../../X.H"), QStringLiteral("TNC:\\..\\X.H"),
      QStringLiteral("LINK\\X.H"),        QStringLiteral("L.H"),           QStringLiteral("SUB") + NUL + QStringLiteral("A.H"),
      QStringLiteral("SUB\\..\\SUB\\A.H"), QStringLiteral("A:B:X.H"),
  };
  for (const QString& n : namen) {
    SCOPED_TRACE(n.toStdString());
    QString p;
    EXPECT_FALSE(dienst.LoeseNamenAuf(n, p));
    EXPECT_EQ(kommando(QStringLiteral("FD"), n), QStringLiteral("Befehl FD ") + n + QStringLiteral(" , Datei Löschen, nicht vorhanden"));
    EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FL"), n), QStringLiteral("Befehl FL ") + n + QStringLiteral(" , Datei nicht vorhanden"));
  }
  // Changing and making folders use the wording "nicht möglich" instead of "nicht vorhanden".
  // Rename and copy are tried with a valid source, so the refusal comes from the target name.
  EXPECT_EQ(kommando(QStringLiteral("DC"), QStringLiteral("..")), QStringLiteral("Befehl DC .. , Verzeichniswechsel nicht möglich"));
  EXPECT_EQ(kommando(QStringLiteral("DC"), QStringLiteral("LINK")), QStringLiteral("Befehl DC LINK , Verzeichniswechsel nicht möglich"));
  EXPECT_EQ(kommando(QStringLiteral("DM"), QStringLiteral("LINK\\NEU")),
            QStringLiteral("Befehl DM LINK\\NEU , Verzeichnis Empfang nicht möglich"));
  EXPECT_EQ(kommando(QStringLiteral("FR"), QStringLiteral("SUB\\A.H") + NUL + QStringLiteral("..\\A.H")),
            QStringLiteral("Befehl FR SUB\\A.H:..\\A.H , Datei Umbenennen nicht möglich"));
  EXPECT_EQ(kommando(QStringLiteral("FC"), QStringLiteral("SUB\\A.H") + NUL + QStringLiteral("LINK\\A.H")),
            QStringLiteral("Befehl FC SUB\\A.H:LINK\\A.H , Datei Kopieren nicht möglich"));
  EXPECT_EQ(LeseDatei(draussen + QStringLiteral("/X.H")), "geheim");
  EXPECT_EQ(LeseDatei(pfad(QStringLiteral("X.H"))), "geheim");
  EXPECT_FALSE(QFile::exists(draussen + QStringLiteral("/A.H")));
  EXPECT_FALSE(QFile::exists(draussen + QStringLiteral("/NEU")));
  EXPECT_TRUE(QFile::exists(datei(QStringLiteral("SUB/A.H"))));
}

TEST_F(LSV2DienstTest, RenameAndCopyKeepABackupOfTheReplacedTarget) {
  dienst.DateiLoeschenErlaubt = true;
  lege(QStringLiteral("OLD.H"), "alt");
  lege(QStringLiteral("NEW.H"), "bisher");
  EXPECT_EQ(kommando(QStringLiteral("FR"), QStringLiteral("OLD.H") + NUL + QStringLiteral("NEW.H") + NUL), QString());
  EXPECT_EQ(status(), QStringLiteral("Datei Umbenennen: OLD.H:NEW.H , fertig"));
  EXPECT_FALSE(QFile::exists(datei(QStringLiteral("OLD.H"))));
  EXPECT_EQ(LeseDatei(datei(QStringLiteral("NEW.H"))), "alt");
  EXPECT_EQ(LeseDatei(datei(QStringLiteral("NEW.BAK"))), "bisher");
  EXPECT_EQ(begleiter, QStringList{datei(QStringLiteral("OLD.H"))});

  QStringList gesichert;
  // Once this hook is set, the service calls it with the path of the target about to be replaced.
  // The list is a local captured by reference, so the hook may only run while this test body does.
  dienst.Umgebung.ErstelleBAKDatei = [&](const QString& d) { gesichert << d; };
  lege(QStringLiteral("C.H"), "kopie");
  EXPECT_EQ(kommando(QStringLiteral("FC"), QStringLiteral("C.H") + NUL + QStringLiteral("NEW.H")), QString());
  EXPECT_EQ(status(), QStringLiteral("Datei Kopieren: C.H:NEW.H , fertig"));
  EXPECT_EQ(LeseDatei(datei(QStringLiteral("NEW.H"))), "kopie");
  EXPECT_EQ(LeseDatei(datei(QStringLiteral("C.H"))), "kopie");
  EXPECT_EQ(gesichert, QStringList{datei(QStringLiteral("NEW.H"))});
  // One T_OK for the rename and one for the copy. The two orders that follow fail, and their
  // result is only an error text.
  EXPECT_EQ(anzahl("T_OK"), 2);

  EXPECT_EQ(kommando(QStringLiteral("FC"), QStringLiteral("FEHLT.H") + NUL + QStringLiteral("Z.H")),
            QStringLiteral("Befehl FC FEHLT.H:Z.H , Datei Kopieren, nicht vorhanden"));
  EXPECT_EQ(kommando(QStringLiteral("FR"), QStringLiteral("FEHLT.H") + NUL + QStringLiteral("Z.H")),
            QStringLiteral("Befehl FR FEHLT.H:Z.H , Datei Umbenennen, nicht vorhanden"));
}

// On Unix systems the right to delete or replace a file comes from its folder, so the file system
// alone would let these orders through. The service has to look at the write permission of the
// file itself.
TEST_F(LSV2DienstTest, WriteProtectedFilesAreNeitherDeletedNorReplaced) {
  dienst.DateiLoeschenErlaubt = true;
  lege(QStringLiteral("RO.H"), "geschützt");
  lege(QStringLiteral("Q.H"), "neu");
  QFile::setPermissions(datei(QStringLiteral("RO.H")), QFileDevice::ReadOwner | QFileDevice::ReadUser);
  struct Fall {
    const char* funktion;
    QString daten;
    const char* fehler;
  };
  const Fall faelle[] = {
      {"FD", QStringLiteral("RO.H"), "Befehl FD RO.H , Datei Löschen nicht möglich"},
      {"FR", QStringLiteral("Q.H") + NUL + QStringLiteral("RO.H"), "Befehl FR Q.H:RO.H , Datei Umbenennen nicht möglich"},
      {"FC", QStringLiteral("Q.H") + NUL + QStringLiteral("RO.H"), "Befehl FC Q.H:RO.H , Datei Kopieren nicht möglich"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.funktion);
    EXPECT_EQ(kommando(QString::fromLatin1(f.funktion), f.daten), QString::fromUtf8(f.fehler));
    EXPECT_EQ(LeseDatei(datei(QStringLiteral("RO.H"))), "geschützt");
  }
  // Q.H is the source of the refused rename and copy. It must survive the failed rename under its
  // old name.
  EXPECT_EQ(LeseDatei(datei(QStringLiteral("Q.H"))), "neu");
  // Gives back the write permission, so that the file does not hinder removal of the test folder
  // on systems where read-only files cannot be deleted.
  QFile::setPermissions(datei(QStringLiteral("RO.H")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The form of the payload is checked first, which is why DateiLoeschenErlaubt stays untouched here
// and the answer is still the name error.
TEST_F(LSV2DienstTest, TwoNamePayloadWithoutItsSeparatorIsRefusedBeforeAnythingElse) {
  // Even while not allowed and without locking the window.
  for (const QString& f : {QStringLiteral("FR"), QStringLiteral("FC")}) {
    // A separator at position 0 counts as missing, because the first name would be empty. The
    // message then repeats the payload unchanged, including its zero character, as there are no
    // two names to join with a colon.
    for (const QString& daten : {QStringLiteral("OLD.H"), QString(NUL + QStringLiteral("OLD.H"))}) {
      sperren.clear();
      const QString lang = f == u"FR" ? QStringLiteral(" , Datei Umbenennen, Fehler im Namen")
                                      : QStringLiteral(" , Datei Kopieren, Fehler im Namen");
      EXPECT_EQ(kommando(f, daten), QStringLiteral("Befehl ") + f + u' ' + daten + lang);
      EXPECT_TRUE(status().endsWith(QStringLiteral(" , Fehler im Namen")));
      EXPECT_TRUE(sperren.empty());
    }
  }
  // The zero and the flag in front do not count as the separator. What is missing is the zero
  // between A.H and the number.
  EXPECT_EQ(kommando(QStringLiteral("FA"), QString(NUL) + QChar(1) + QStringLiteral("A.H")),
            QStringLiteral("Befehl FA A.H , Datei Attribut, Fehler im Namen"));
}

// Unlike a file, an existing folder is not backed up and replaced. Whether FR means a file or a
// folder is taken from what the source is on disk, and the messages change their wording with it.
TEST_F(LSV2DienstTest, FolderRenameRefusesAnExistingTarget) {
  dienst.DateiLoeschenErlaubt = true;
  QDir().mkpath(datei(QStringLiteral("A")));
  QDir().mkpath(datei(QStringLiteral("B")));
  EXPECT_EQ(kommando(QStringLiteral("FR"), QStringLiteral("A") + NUL + QStringLiteral("B")),
            QStringLiteral("Befehl FR A:B , Verzeichnis Umbenennen, bereits vorhanden"));
  EXPECT_EQ(status(), QStringLiteral("Verzeichnis Umbenennen: A:B , bereits vorhanden"));
  EXPECT_EQ(kommando(QStringLiteral("FR"), QStringLiteral("A") + NUL + QStringLiteral("C")), QString());
  EXPECT_EQ(status(), QStringLiteral("Verzeichnis Umbenennen: A:C , fertig"));
  EXPECT_TRUE(QFileInfo(datei(QStringLiteral("C"))).isDir());
}

TEST_F(LSV2DienstTest, WriteProtectionChangesOnlyWithTheGuardNumber) {
  dienst.DateiLoeschenErlaubt = true;
  lege(QStringLiteral("A.H"));
  const QString kennzahl = QString::fromLatin1(kLSV2AttributKennzahl);
  // Payload of FA: a zero, the flag, the name, a zero, the number and a closing zero. Flag 1 sets
  // the write protection, flag 0 takes it away.
  const auto fa = [&](QChar flag, const QString& zahl) {
    return kommando(QStringLiteral("FA"), QString(NUL) + flag + QStringLiteral("A.H") + NUL + zahl + NUL);
  };
  // With any other number the order fails and the permissions stay as they were, even though name
  // and flag are valid.
  EXPECT_EQ(fa(QChar(1), QStringLiteral("12345")),
            QStringLiteral("Befehl FA A.H:12345 , Datei Attribut setzen, nicht möglich"));
  EXPECT_TRUE(QFile::permissions(datei(QStringLiteral("A.H"))) & QFileDevice::WriteOwner);
  EXPECT_EQ(fa(QChar(1), kennzahl), QString());
  EXPECT_EQ(status(), QStringLiteral("Datei Attribut: A.H:") + kennzahl + QStringLiteral(" , fertig"));
  EXPECT_FALSE(QFile::permissions(datei(QStringLiteral("A.H"))) & QFileDevice::WriteOwner);
  EXPECT_EQ(fa(NUL, kennzahl), QString());
  EXPECT_TRUE(QFile::permissions(datei(QStringLiteral("A.H"))) & QFileDevice::WriteOwner);
  EXPECT_EQ(kommando(QStringLiteral("FA"), QString(NUL) + NUL + QStringLiteral("FEHLT.H") + NUL + kennzahl),
            QStringLiteral("Befehl FA FEHLT.H:") + kennzahl + QStringLiteral(" , Datei Attribut, Datei nicht vorhanden"));
}

// The steps build on each other: DM makes SUB\TIEF, DC moves into SUB and back, and DD then needs
// TIEF gone before SUB could be removed.
TEST_F(LSV2DienstTest, FoldersAreMadeChangedAndRemovedBelowTheServedFolder) {
  dienst.DateiLoeschenErlaubt = true;
  QStringList gewechselt;
  dienst.Umgebung.OrdnerGewechselt = [&](const QString& o, const QString& s) { gewechselt << o << s; };
  EXPECT_EQ(kommando(QStringLiteral("DM"), QStringLiteral("SUB\\TIEF")), QString());
  EXPECT_TRUE(QFileInfo(datei(QStringLiteral("SUB/TIEF"))).isDir());
  EXPECT_EQ(kommando(QStringLiteral("DM"), QStringLiteral("SUB")), QString()) << "an existing folder is fine";
  EXPECT_EQ(status(), QStringLiteral("Verzeichnis Empfang: SUB , fertig"));

  // The folder is given as "sub" but stored as SUB, the spelling on disk. Both data paths follow
  // and both are passed to the hook.
  EXPECT_EQ(kommando(QStringLiteral("DC"), QStringLiteral("sub")), QString());
  EXPECT_EQ(dienst.DatenPfadO, datei(QStringLiteral("SUB")));
  EXPECT_EQ(dienst.DatenPfadS, dienst.DatenPfadO);
  EXPECT_EQ(gewechselt, (QStringList{datei(QStringLiteral("SUB")), datei(QStringLiteral("SUB"))}));
  // Towards the control the served folder appears as the root of drive C, with a closing
  // backslash.
  EXPECT_EQ(dienst.MaschinenPfad(dienst.DatenPfadO), QStringLiteral("C:\\SUB\\"));

  lege(QStringLiteral("SUB/R.H"));
  EXPECT_EQ(kommando(QStringLiteral("FD"), QStringLiteral("R.H")), QString()) << "relative to the new folder";
  EXPECT_FALSE(QFile::exists(datei(QStringLiteral("SUB/R.H"))));
  // A failed change is only reported. The next order names a drive with nothing behind it, which
  // leads back to the served folder from wherever the service stands.
  EXPECT_EQ(kommando(QStringLiteral("DC"), QStringLiteral("FEHLT")),
            QStringLiteral("Befehl DC FEHLT , Verzeichniswechsel nicht möglich"));
  EXPECT_EQ(kommando(QStringLiteral("DC"), QStringLiteral("TNC:\\")), QString());
  EXPECT_EQ(dienst.DatenPfadO, wurzel);

  EXPECT_EQ(kommando(QStringLiteral("DD"), QStringLiteral("SUB")),
            QStringLiteral("Befehl DD SUB , Verzeichnis Löschen nicht möglich")) << "only an empty folder";
  EXPECT_EQ(kommando(QStringLiteral("DD"), QStringLiteral("SUB\\TIEF")), QString());
  EXPECT_FALSE(QFile::exists(datei(QStringLiteral("SUB/TIEF"))));
  EXPECT_EQ(kommando(QStringLiteral("DD"), QStringLiteral("FEHLT")),
            QStringLiteral("Befehl DD FEHLT , Verzeichnis Löschen, nicht vorhanden"));
  EXPECT_EQ(kommando(QStringLiteral("DD"), QStringLiteral("\\")),
            QStringLiteral("Befehl DD \\ , Verzeichnis Löschen nicht möglich"));
  EXPECT_TRUE(QFileInfo(wurzel).isDir());
}

// C_FL only announces a file: the folder part is dropped, UP.H is kept in the driver for the data
// that follows, and the order is acknowledged without the delete permission being set.
TEST_F(LSV2DienstTest, AnnouncedFileNameIsKeptForTheReception) {
  EXPECT_EQ(kommando(QStringLiteral("FL"), QStringLiteral("TNC:\\NC_PROG\\UP.H") + NUL), QString());
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("UP.H"));
  EXPECT_EQ(telegramme, std::vector<QByteArray>{tcp("T_OK")});
  EXPECT_EQ(kommando(QStringLiteral("NC"), QStringLiteral("..\\UP.H")), QStringLiteral("Befehl NC ..\\UP.H , Fehler bei Datei Empfang"));
  EXPECT_EQ(status(), QStringLiteral("Datei Empfang: Fehler!"));
  // ST and CC have no effect checked here beyond the acknowledgement. The three T_OK are those for
  // FL, ST and CC; the refused NC adds none.
  EXPECT_EQ(kommando(QStringLiteral("ST"), QString()), QString());
  EXPECT_EQ(kommando(QStringLiteral("CC"), QStringLiteral("x")), QString());
  EXPECT_EQ(anzahl("T_OK"), 3);
}

// --- login and trace ---------------------------------------------------------------------------

TEST_F(LSV2DienstTest, FileCommandsNeedALoginOnThisConnection) {
  // These orders go through the engine, since the answer to a refused command is sent from there.
  // Deleting is allowed, so the missing login is the only reason for the refusal.
  dienst.DateiLoeschenErlaubt = true;
  lege(QStringLiteral("A.H"));
  d.ResetLSV2();  // a new connection
  d.TCPIPReadFileInBufferString += tcp("C_FD", "A.H");
  d.TimerWndProc();
  EXPECT_TRUE(QFile::exists(datei(QStringLiteral("A.H"))));
  ASSERT_EQ(telegramme.size(), 1u);
  // The payload is the byte 02, the text and a zero: 1 + 32 + 1 = 34. The literal is split after
  // \x02 because the letters B, e and f are hex digits and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(telegramme[0], tcp("T_ER", QByteArray("\x02" "Befehl FD A.H , nicht angemeldet\0", 34)));

  // Both telegrams lie in the buffer together and are handled in order by one timer call, so the
  // login already counts for the delete behind it. The explicit length 12 keeps the zeros inside
  // the login data.
  d.TCPIPReadFileInBufferString += tcp("A_LG", QByteArray("FILE\0geheim\0", 12)) + tcp("C_FD", "A.H");
  d.TimerWndProc();
  EXPECT_FALSE(QFile::exists(datei(QStringLiteral("A.H"))));
  EXPECT_TRUE(dienst.StatusListe.contains(QStringLiteral("Verbindung: Maschine hat sich verbunden (FILE)")));
  // Only the user name may reach the status list, never the password sent with it.
  EXPECT_FALSE(dienst.StatusListe.join(u'|').contains(QStringLiteral("geheim")));

  lege(QStringLiteral("B.H"));
  // The reverse order of events: the logout takes effect before the delete waiting behind it in
  // the same buffer.
  d.TCPIPReadFileInBufferString += tcp("A_LO") + tcp("C_FD", "B.H");
  d.TimerWndProc();
  EXPECT_TRUE(QFile::exists(datei(QStringLiteral("B.H"))));
  EXPECT_TRUE(dienst.StatusListe.contains(QStringLiteral("Verbindung: Maschine hat sich getrennt")));
}

// Each call appends three lines: time with setting, the data, and a spacer. That also holds for
// length 0, where the data line has only its label.
TEST_F(LSV2DienstTest, TraceGoesToTheEndOfTheSendLogWithControlCharactersAsHex) {
  QStringList log;
  dienst.Umgebung.SendeLogAnhaengen = [&](const QStringList& z) { log << z; };
  dienst.Umgebung.SteuerzeichenAlsHex = [](const QString& t) {
    QString r;
    // Stands in for the application's own conversion: characters below 32 become Š and two hex
    // digits, so 0x10 turns into Š10. 0x80 is above that limit and arrives in the log as the euro
    // sign, its meaning in code page 1252.
    for (QChar c : t) r += c.unicode() < 32 ? QStringLiteral("Š%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper() : QString(c);
    return r;
  };
  dienst.AktEinstellung = QStringLiteral("Fräse");
  const char16_t daten[] = {u'T', u'_', u'O', u'K', 0x10, 0x80};
  // Taken from the test clock, so it matches the time the service writes.
  const QString wann = uhr().jetzt().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss"));
  dienst.CpDrvLSV2Logfile(&d, QStringLiteral("Sende       : "), daten, 6);
  dienst.CpDrvLSV2Logfile(&d, QStringLiteral("Empfange    : "), daten, 0);
  EXPECT_EQ(log, (QStringList{QStringLiteral("Wann: ") + wann + QStringLiteral("  Einstellung: Fräse"),
                              QStringLiteral("Info: Sende       : T_OKŠ10€"), QStringLiteral(" "),
                              QStringLiteral("Wann: ") + wann + QStringLiteral("  Einstellung: Fräse"),
                              QStringLiteral("Info: Empfange    : "), QStringLiteral(" ")}));
  log.clear();
  dienst.KanalModus = true;
  dienst.CpDrvLSV2Logfile(&d, QStringLiteral("Senden      : "), daten, 2);
  EXPECT_EQ(log.value(0), QStringLiteral("Wann: ") + wann + QStringLiteral(" Multitask Einstellung: Fräse"));
}

// --- requests ---------------------------------------------------------------------------------

TEST_F(LSV2DienstTest, FixedAnswersAreTheBlocksTheControlExpects) {
  struct Fall {
    const char* name;
    const char* funktion;
    bool kanal;
    QByteArray antwort;
  };
  // The lengths are given explicitly because the texts contain zeros. "iTNC530\0" stands apart
  // from "340422" since digits right after \0 would be read as part of an octal escape. The PR
  // payload adds up to 8 + 14 + 12 + 18 = 52 bytes. In a channel PR answers with a single zero
  // byte instead.
  const Fall faelle[] = {
      {"Version", "VR", false, tcp("S_VR", QByteArray("Millora\0Win32\0<No PLC>\0<No OPT>\0", 32))},
      {"Status", "ST", false, tcp("S_ST", H("00 00 2F 20 00 00 27 10 00 00 56 30"))},
      {"Parameter TCP/IP", "PR", false,
       tcp("S_PR", QByteArray("iTNC530\0" "340422 12 SP2\0" "U1000V3_1.6\0" "%0000111100000001\0", 52))},
      {"Parameter im Kanal", "PR", true, tcp("S_PR", QByteArray(1, '\0'))},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    telegramme.clear();
    dienst.KanalModus = f.kanal;
    EXPECT_EQ(order(ltR_Anfrage, QString::fromLatin1(f.funktion), QString()), QString());
    EXPECT_EQ(telegramme, std::vector<QByteArray>{f.antwort});
  }
  EXPECT_EQ(tcp("S_VR", QByteArray("Millora\0Win32\0<No PLC>\0<No OPT>\0", 32)).size(), 8 + 32);
  dienst.KanalModus = false;
  // The last case ran in a channel, which writes no status, so these two entries come from the PR
  // order before it: finished in front, started behind.
  EXPECT_EQ(dienst.StatusListe.value(0), QStringLiteral("Sytemparameter senden: fertig"));
  EXPECT_EQ(dienst.StatusListe.value(1), QStringLiteral("Sytemparameter senden: in Arbeit ..."));
}

TEST_F(LSV2DienstTest, FolderInfoCarriesFreeSpaceAttributesFlagsAndTheFolder) {
  QDir().mkpath(datei(QStringLiteral("NC")));
  dienst.DatenPfadO = datei(QStringLiteral("NC"));
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("DI"), QString()), QString());
  ASSERT_EQ(telegramme.size(), 1u);
  const QByteArray t = telegramme[0];
  EXPECT_EQ(t.mid(4, 4), "S_DI");
  const QByteArray p = t.mid(8);
  // 4 bytes free space, 32 attribute entries of 4 bytes, 32 flag bytes and the folder with its
  // closing zero: 4 + 128 + 32 + 7 = 171.
  ASSERT_EQ(p.size(), 171);
  EXPECT_EQ(T(p.left(4)), GebeFreienSpeicherAls4Byte(dienst.DatenPfadO));
  EXPECT_EQ(p.mid(4, 8), QByteArray("R\0\0\0H\0\0\0", 8));
  // Attribute entry n starts at 4 + 4n. Entry 11 is at offset 48, and entry 31 at 128 is the last
  // one before the flags at 132. Each is a letter padded with three zeros.
  EXPECT_EQ(p.mid(4 + 11 * 4, 8), QByteArray("C\0\0\0O\0\0\0", 8));
  EXPECT_EQ(p.mid(4 + 31 * 4, 4), QByteArray("X\0\0\0", 4));
  EXPECT_EQ(p.mid(132, 32), H("23 09 01 01 40") + QByteArray(27, '\x01'));
  EXPECT_EQ(p.mid(164), QByteArray("C:\\NC\\\0", 7));
}

TEST_F(LSV2DienstTest, ListingSendsOneEntryPerTelegramThenFileEnd) {
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("DR"), QString()), QString());
  EXPECT_EQ(telegramme, std::vector<QByteArray>{tcp("T_FD")}) << "an empty folder answers only T_FD";
  EXPECT_EQ(status(), QStringLiteral("Verzeichnis senden: fertig"));

  telegramme.clear();
  lege(QStringLiteral("A.H"), QByteArray(0x1010, 'a'));  // a size field 00 00 10 10 stays as it is
  lege(QStringLiteral("B.NC"));
  QDir().mkpath(datei(QStringLiteral("SUB")));
  // The lower-case filter still finds A.H and leaves out B.NC. Folders are listed regardless of
  // it, so SUB and A.H remain.
  dienst.DateiFilter = QStringLiteral("*.h");
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("DR"), QString()), QString());
  QStringList erwartet;
  // Index 0 of the expected list is "..", which the service does not send. The telegrams therefore
  // start with entry 1.
  LSV2DirectoryList(wurzel, QStringLiteral("*.H"), erwartet, true, true, true);
  ASSERT_EQ(telegramme.size(), 3u);
  EXPECT_EQ(telegramme[0], tcp("S_DR", cp1252::encode(erwartet[1] + NUL)));  // SUB, without ".."
  EXPECT_EQ(telegramme[1], tcp("S_DR", cp1252::encode(erwartet[2] + NUL)));
  EXPECT_EQ(telegramme[1].mid(8, 4), H("00 00 10 10"));
  EXPECT_EQ(telegramme[2], tcp("T_FD"));

  // A refused entry stops the listing without T_FD.
  telegramme.clear();
  // The first entry already gets T_ER as its answer, so exactly one telegram goes out and the
  // order ends with an error text.
  antwortAuf = [](const QByteArray&) { return tcp("T_ER"); };
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("DR"), QStringLiteral("x")),
            QStringLiteral("Befehl DR x , Fehler Senden, Timeout, negative Quittierungsantwort erhalten"));
  EXPECT_EQ(telegramme.size(), 1u);
  EXPECT_EQ(status(), QStringLiteral("Verzeichnis senden: Fehler Timeout, negative Quittierungsantwort erhalten"));
}

// A mask matching several files counts as not there: "*.H" fits A.H and B.H and gets the negative
// answer. A name in another case or with a drive and folder is resolved as for the commands.
TEST_F(LSV2DienstTest, FileQueryAnswersTheOneMatchingEntryOrNotThere) {
  lege(QStringLiteral("A.H"));
  lege(QStringLiteral("B.H"));
  lege(QStringLiteral("SUB/C.H"));
  struct Fall {
    const char* maske;
    const char* datei;  // nullptr: not there
  };
  for (const Fall& f : {Fall{"a.h", "A.H"}, Fall{"*.H", nullptr}, Fall{"X.H", nullptr}, Fall{"TNC:\\SUB\\C.H", "SUB/C.H"},
                        Fall{"..\\A.H", nullptr}}) {
    SCOPED_TRACE(f.maske);
    telegramme.clear();
    const QString maske = QString::fromLatin1(f.maske);
    EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FI"), maske), QString());
    ASSERT_EQ(telegramme.size(), 1u);
    if (f.datei) {
      QStringList e;
      const QFileInfo fi(datei(QString::fromLatin1(f.datei)));
      LSV2DirectoryList(fi.path(), fi.fileName(), e, true, false, true);
      EXPECT_EQ(telegramme[0], tcp("S_FI", cp1252::encode(e.value(0) + NUL)));
      EXPECT_EQ(status(), QStringLiteral("Datei anfrage: ") + maske + QStringLiteral(" , fertig, vorhanden"));
    } else {
      // Not finding the file is a regular outcome: the service sends this T_ER itself and the
      // order returns no error text.
      EXPECT_EQ(telegramme[0], tcp("T_ER", H("01 20")));
      EXPECT_EQ(status(), QStringLiteral("Datei anfrage: ") + maske + QStringLiteral(" , fertig, nicht vorhanden"));
    }
  }
}

TEST_F(LSV2DienstTest, RequestedProgramIsSentAndBlockModeHoldsOnlyForTheSend) {
  // The line ends are not sent as such: each line travels in its own S_FL with a zero in place of
  // CR LF, and T_FD closes the transfer.
  lege(QStringLiteral("P.H"), "L1\r\nL2\r\n");
  d.LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;  // as the engine leaves it when it hands on R_FL
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FL"), QStringLiteral("p.h")), QString());
  EXPECT_EQ(telegramme, (std::vector<QByteArray>{tcp("S_FL", QByteArray("L1\0", 3)),
                                                 tcp("S_FL", QByteArray("L2\0", 3)), tcp("T_FD")}));
  EXPECT_EQ(status(), QStringLiteral("Dateianforderung: p.h , fertig"));
  EXPECT_EQ(sperren, (std::vector<bool>{false, true}));

  // With hooks of the transfer engine: block mode is on during the send only.
  bool dncBeimSenden = false;
  QString geladen;
  dienst.Umgebung.DatenLadenZumSenden = [&](const QString& datei) {
    geladen = datei;
    return true;
  };
  // Samples the flag at the moment of sending, because afterwards it is off again and could not be
  // told apart from never having been set.
  dienst.Umgebung.DatenSenden = [&] { dncBeimSenden = d.LSV2BlockRecord.DNCModusAktiv; };
  // A request for NC switches block mode on for the send, one for FL does not. The repeat with FL
  // below shows that nothing is left over from the NC request.
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("NC"), QStringLiteral("P.H")), QString());
  EXPECT_TRUE(dncBeimSenden);
  EXPECT_FALSE(d.LSV2BlockRecord.DNCModusAktiv);
  EXPECT_EQ(geladen, datei(QStringLiteral("P.H")));
  EXPECT_EQ(d.FProtokollSendDateiname, QStringLiteral("P.H"));
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FL"), QStringLiteral("P.H")), QString());
  EXPECT_FALSE(dncBeimSenden);

  // A load that fails, and a send that fails.
  dienst.Umgebung.DatenLadenZumSenden = [](const QString&) { return false; };
  // A load failure is returned as error text, unlike a failure during the send further down.
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FL"), QStringLiteral("P.H")),
            QStringLiteral("Befehl FL P.H , wurde durch einen Ladefehler abgebrochen!"));
  QStringList fehler;
  QString ergebnis;
  dienst.Umgebung.FehlerProdo = [&](const QString& m1, const QString& m2) { fehler << m1 << m2; };
  dienst.Umgebung.SendeErgebnisFehler = [&](const QString& t, const QString& f) { ergebnis = t + u'|' + f; };
  dienst.Umgebung.DateiInfo = [] { return QStringLiteral("P.H (8 Byte)"); };
  // Empty hooks bring back the service's own loading and sending, which the earlier part of the
  // test used. That way the T_ER from the control really reaches the send.
  dienst.Umgebung.DatenLadenZumSenden = nullptr;
  dienst.Umgebung.DatenSenden = nullptr;
  antwortAuf = [](const QByteArray&) { return tcp("T_ER"); };
  d.LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FL"), QStringLiteral("P.H")), QString())
      << "the send itself spoke to the machine";
  // The reason in brackets comes from the driver, the file description from the DateiInfo hook.
  // Joining both parts and comparing as std::string keeps a mismatch readable in the test output.
  EXPECT_EQ(fehler.join(u'|').toStdString(),
            "Fehler (106) Senden|Dateianforderung, Fehler beim Senden (Timeout, negative Quittierungsantwort "
            "erhalten) Datei: P.H (8 Byte)");
  EXPECT_EQ(ergebnis, QStringLiteral("Fehler beim senden|") + datei(QStringLiteral("P.H")));
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("FL"), QStringLiteral("FEHLT.H")),
            QStringLiteral("Befehl FL FEHLT.H , Datei nicht vorhanden"));
}

// --- answers for the remote manager -------------------------------------------------------------

TEST_F(LSV2DienstTest, ManagerGetsVersionFolderAndListingOfTheControl) {
  QString info, verz, frei;
  QStringList ordner, dateien;
  dienst.Umgebung.MaschinenInfo = [&](const QString& t) { info = t; };
  dienst.Umgebung.AktVerz = [&](const QString& t) { verz = t; };
  dienst.Umgebung.FreierSpeicher = [&](const QString& t) { frei = t; };
  dienst.Umgebung.OrdnerHinzu = [&](const TLSV2FileListBoxExData& e) { ordner << e.Name; };
  dienst.Umgebung.DateiHinzu = [&](const QString& t, const TLSV2FileListBoxExData&) { dateien << t; };
  // Set beforehand so that the VR answer has something to end: any waiting for a listing is over
  // once it arrives.
  dienst.EmpfVerzeichnisAktiv = true;
  // The zero-separated fields are joined with spaces, and the empty one at the end leaves no
  // trailing space.
  order(ltS_Senden, QStringLiteral("VR"), QStringLiteral("iTNC530") + NUL + QStringLiteral("340") + NUL + NUL);
  EXPECT_EQ(info, QStringLiteral("iTNC530 340"));
  EXPECT_FALSE(dienst.EmpfVerzeichnisAktiv);

  // Longer than the 200 characters kept for display. This block is also much shorter than a full
  // one, with the folder at offset 9 instead of 164, so the folder cannot be read from a fixed
  // offset.
  const QString pfad250 = QString(250, u'p');
  order(ltS_Senden, QStringLiteral("DI"), LSV2Feld(102400) + QString(4, NUL) + QChar(1) + pfad250 + NUL);
  EXPECT_EQ(verz, pfad250.left(200));
  EXPECT_EQ(frei, QStringLiteral("100,0 KB frei"));

  dienst.EmpfVerzeichnisAktiv = true;
  // Fields in front of each name: size, time and attributes, four bytes each. 0x2020 marks a file
  // here, 0x2010 above a folder. One telegram may carry several entries, and the incomplete "rest"
  // at its end is ignored.
  const QString felder = LSV2Feld(1234) + LSV2Feld(0) + LSV2Feld(0x2020);
  order(ltS_Senden, QStringLiteral("DR"),
        LSV2Feld(0) + LSV2Feld(0) + LSV2Feld(0x2010) + QStringLiteral("SUB") + NUL + felder + QStringLiteral("P.H") +
            NUL + felder + QStringLiteral("PROGRAM") + NUL + QStringLiteral("rest"));
  EXPECT_EQ(ordner, QStringList{QStringLiteral("SUB")});
  // The name column is 30 wide. P.H has its extension at position 26: 1 + 25 + 2 + 2. PROGRAM has
  // none and is simply filled up: 7 + 23.
  const QString spalten = QStringLiteral("  01.01.1970 02:00:00      1234 B  A   ");
  EXPECT_EQ(dateien, (QStringList{QStringLiteral("P") + QString(25, u' ') + QStringLiteral(".H  ") + spalten,
                                  QStringLiteral("PROGRAM") + QString(23, u' ') + spalten}));
  EXPECT_EQ(telegramme, std::vector<QByteArray>{tcp("T_OK")}) << "one T_OK asks for the next part";
  EXPECT_TRUE(dienst.EmpfVerzeichnisAktiv);
  // Each part received renews this time stamp. T_FD later sets it to 0 together with the active
  // flag.
  EXPECT_EQ(dienst.EmpfVerzeichnisGetTickCount, uhr().tickMs());

  // Through the engine on the TCP/IP form a size field 00 00 10 10 is 4112, not undoubled.
  dateien.clear();
  d.TCPIPReadFileInBufferString += tcp("S_DR", H("00 00 10 10") + QByteArray(4, '\0') + H("00 00 20 20") + "Q.H" + '\0');
  d.TimerWndProc();
  ASSERT_EQ(dateien.size(), 1);
  EXPECT_TRUE(dateien[0].contains(QStringLiteral("    4112 B"))) << dateien[0].toStdString();

  // The file end closes the listing. None of the manager's traffic appears in the status list.
  order(ltT_Kontrolle, QStringLiteral("FD"), QString());
  EXPECT_FALSE(dienst.EmpfVerzeichnisAktiv);
  EXPECT_EQ(dienst.EmpfVerzeichnisGetTickCount, 0);
  EXPECT_TRUE(dienst.StatusListe.isEmpty());
}

// BD and WT report a pause in different words, and block mode puts DNC in front. The messages DR
// of types M and X are reported in block mode only.
TEST_F(LSV2DienstTest, PauseAndResumeNoticesDependOnModeAndLine) {
  order(ltM_Nachricht, QStringLiteral("DR"), QStringLiteral("1"));
  order(ltX_QuittNachricht, QStringLiteral("DR"), QStringLiteral("1"));
  EXPECT_TRUE(dienst.StatusListe.isEmpty()) << "outside block mode nothing";
  order(ltT_Kontrolle, QStringLiteral("BD"), QStringLiteral("7"));
  EXPECT_EQ(status(), QStringLiteral("Übertragung von Maschine unterbrochen, warte ... (7)"));
  order(ltT_Kontrolle, QStringLiteral("WT"), QStringLiteral("8"));
  EXPECT_EQ(status(), QStringLiteral("Datei Übertragung von Maschine unterbrochen, warte ... (8)"));
  d.LSV2BlockRecord.DNCModusAktiv = true;
  order(ltT_Kontrolle, QStringLiteral("BD"), QStringLiteral("9"));
  EXPECT_EQ(status(), QStringLiteral("DNC Datei Übertragung von Maschine unterbrochen, warte ... (9)"));
  order(ltM_Nachricht, QStringLiteral("DR"), QStringLiteral("a"));
  EXPECT_EQ(status(), QStringLiteral("DNC Datei Übertragung wieder aufgenommen (a)"));
  order(ltX_QuittNachricht, QStringLiteral("DR"), QStringLiteral("b"));
  EXPECT_EQ(status(), QStringLiteral("Information von Maschine (b)"));
  d.LSV2BlockRecord.DNCModusAktiv = false;

  // Only the kind of line changes; block mode was switched off just before. The same BD that gave
  // a message on TCP/IP now leaves the list as long as it was.
  d.SetSchnittstType(stCOMRS232);
  const qsizetype vorher = dienst.StatusListe.size();
  order(ltT_Kontrolle, QStringLiteral("BD"), QStringLiteral("7"));
  EXPECT_EQ(dienst.StatusListe.size(), vorher) << "serial, outside block mode: nothing";
}

// In channel mode requests are still answered, but status list, window lock and manager hooks stay
// unused. Messages go to SetzeMultiTaskStatus instead.
TEST_F(LSV2DienstTest, ChannelServesFilesWithoutWindowOrManager) {
  dienst.KanalModus = true;
  dienst.AktEinstellung = QStringLiteral("M2");
  dienst.DateiFilter = QStringLiteral("*.NC");
  QStringList multi;
  dienst.Umgebung.SetzeMultiTaskStatus = [&](const QString& t) { multi << t; };
  dienst.Umgebung.MaschinenInfo = [&](const QString&) { ADD_FAILURE() << "no manager in a channel"; };
  lege(QStringLiteral("A.H"));
  EXPECT_EQ(order(ltR_Anfrage, QStringLiteral("DR"), QString()), QString());
  // The filter *.NC would leave out A.H, yet it is sent: the filter set for the window does not
  // apply in a channel.
  EXPECT_EQ(anzahl("S_DR"), 1) << "always all files";
  order(ltS_Senden, QStringLiteral("VR"), QStringLiteral("x"));
  order(ltA_Verbindung, QStringLiteral("LG"), QStringLiteral("FILE"));
  EXPECT_TRUE(dienst.StatusListe.isEmpty());
  EXPECT_TRUE(sperren.empty());

  d.LSV2BlockRecord.DNCModusAktiv = true;
  order(ltT_Kontrolle, QStringLiteral("BD"), QStringLiteral("5"));
  // The setting's name is part of the text, which tells the channels apart when several report.
  EXPECT_EQ(multi, QStringList{QStringLiteral("Multitask: M2  Sende Datei: unterbrochen 5")});
}
