// The Kermit server orders over a served folder, the listing parser and the
// directory reception; at the end C-Kermit as a client of our server.
#include "KermitGegenstelle.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"
#include "port/KermitServer.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// Checks the served-folder orders, the listing parser and the directory reception without a line,
// then runs them against real Kermit clients. The fixture builds a small folder tree and passes
// one settings object and one set of folder paths into every order, so a folder change made by one
// order is the starting point of the next. The listing tests feed text straight into the parser,
// or chunks into the reception with a recording window behind it. The last test puts a port driver
// in front of the same order function: a handler answers each order, and a timer sends the
// requested files afterwards.
class KermitServerTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    wurzel = m_dir.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(wurzel + QStringLiteral("/SUB/TIEF")));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("aussen"))));
    for (const char* name : {"prog1.h", "PROG2.H", "A.NC", "SUB/S1.H", "SUB/TIEF/T1.H"})
      SchreibeDatei(wurzel + u'/' + QString::fromLatin1(name), "G01\r\n");
    SchreibeDatei(m_dir.filePath(QStringLiteral("aussen/GEHEIM.H")), "x");
    // Both links lie inside the served folder but point out of it. Orders that reach through them
    // must answer "not found", the same as a path with "..".
    QFile::link(m_dir.filePath(QStringLiteral("aussen")), wurzel + QStringLiteral("/RAUS"));
    QFile::link(m_dir.filePath(QStringLiteral("aussen/GEHEIM.H")), wurzel + QStringLiteral("/LINK.H"));
    // All paths start at the root; a change of folder moves the open and the save path together.
    ordner = {wurzel, wurzel, wurzel};
    // Both permissions start switched on, so a test that expects a refusal for lack of one
    // switches off just that one.
    e.RemoteSenden = true;
    e.DateiLoeschenErlaubt = true;
  }
  TKermitAuftrag auftrag(const QString& order, const QString& daten) {
    return KermitAuftragAusfuehren(order, daten, e, ordner);
  }
  QString pfad(const QString& name) const { return wurzel + u'/' + name; }
  // A generic command's data: sub-command, length character, parameter.
  static QString g(QChar befehl, const QString& parameter) {
    // The length travels as a printable character, the count plus 32: for "SUB" that is 3 + 32 =
    // 35, '#', so g('C', "SUB") gives "C#SUB". An empty parameter still carries its length
    // character, a blank.
    return QString(befehl) + QChar(kermit::tochar(int(parameter.size()))) + parameter;
  }

  QString wurzel;
  TKermitServerOrdner ordner;
  TKermitServerEinstellungen e;
};

} // namespace

TEST_F(KermitServerTest, GetOrderListsTheRequestedFilesBelowTheSendFolder) {
  struct Fall {
    const char* daten;
    bool unterordner;
    QStringList dateien;  // relative to the root; empty: not found
  };
  // Besides case and wildcards, the table covers backslashes as separators and a drive prefix such
  // as "TNC:", which is dropped. The last five rows name files that exist or may exist outside the
  // root; they must look just like a missing file.
  const Fall faelle[] = {
      {"PROG1.H", false, {"prog1.h"}},  // case ignored where the exact name is missing
      {"prog2.h", false, {"PROG2.H"}},
      {"*.H", false, {"prog1.h", "PROG2.H"}},
      {"*.H", true, {"prog1.h", "PROG2.H", "SUB/S1.H", "SUB/TIEF/T1.H"}},
      {"SUB\\*.h", false, {"SUB/S1.H"}},
      {"TNC:\\SUB\\S1.H", false, {"SUB/S1.H"}},
      {"*.XYZ", false, {}},
      {"../aussen/GEHEIM.H", false, {}},
      {"RAUS/GEHEIM.H", false, {}},
      {"LINK.H", false, {}},
      {"RAUS/*.H", false, {}},
      {"/etc/passwd", false, {}},
  };
  for (const Fall& f : faelle) {
    // Set anew for each case, because e outlives the loop pass and the one recursive row would
    // otherwise change the rows after it.
    e.RemoteUnterVerz = f.unterordner;
    const QString daten = QString::fromLatin1(f.daten);
    const TKermitAuftrag a = auftrag(QStringLiteral("R"), daten);
    QStringList erwartet;
    for (const QString& d : f.dateien) erwartet.append(pfad(d));
    // The order counts too: prog1.h comes before PROG2.H, and the files of a folder come before
    // those of its subfolders.
    EXPECT_EQ(a.RemoteDateien, erwartet) << f.daten;
    if (f.dateien.isEmpty()) {
      EXPECT_EQ(a.Error, QStringLiteral("Datei ") + daten + QStringLiteral(" wurde nicht gefunden!")) << f.daten;
      EXPECT_EQ(a.TimerRemoteMs, 0) << f.daten;
    } else {
      EXPECT_EQ(a.Error, QString()) << f.daten;
      // The delay with RemoteSendeverz left as it is by default; a refused order has 0 instead,
      // meaning that nothing is to be sent.
      EXPECT_EQ(a.TimerRemoteMs, 30000) << f.daten;
    }
  }
}

TEST_F(KermitServerTest, GetOrderWaitsForItsDelayOrIsRefusedWhileRemoteSendingIsOff) {
  e.RemoteSendeverz = 0;
  // A configured delay of 0 still gives 100 ms, since a timer value of 0 is what a refused order
  // returns.
  EXPECT_EQ(auftrag(QStringLiteral("R"), QStringLiteral("A.NC")).TimerRemoteMs, 100);
  e.RemoteSenden = false;
  const TKermitAuftrag a = auftrag(QStringLiteral("R"), QStringLiteral("A.NC"));
  EXPECT_EQ(a.Error, QStringLiteral("Datei A.NC Remote ist nicht aktiviert!"));
  EXPECT_TRUE(a.RemoteDateien.isEmpty());
  EXPECT_EQ(a.TimerRemoteMs, 0);
}

TEST_F(KermitServerTest, ChangeFolderStaysBelowTheConfiguredFolder) {
  struct Schritt {
    const char* parameter;
    const char* fehler;
    const char* danach;  // relative to the root
  };
  // The rows are one walk, not separate cases: each starts in the folder where the row before
  // ended, so inserting or moving one changes what the later ones must expect. "." and "\" go up
  // one level like "..": from SUB/TIEF a "." leads to SUB, and at the root "\" is refused. A
  // failed step leaves the folder as it was.
  const Schritt schritte[] = {
      {"..", "Verzeichniswechsel: zurueck nicht moeglich!", ""},
      {"SUB", "", "SUB"},
      {"tief", "", "SUB/TIEF"},
      {".", "", "SUB"},
      {"TIEF", "", "SUB/TIEF"},
      {"\\", "", "SUB"},
      {"..", "", ""},
      {"\\", "Verzeichniswechsel: zurueck nicht moeglich!", ""},
      {"FEHLT", "Verzeichniswechsel: FEHLT nicht gefunden!", ""},
      {"SUB/../..", "Verzeichniswechsel: SUB/../.. nicht gefunden!", ""},
      {"RAUS", "Verzeichniswechsel: RAUS nicht gefunden!", ""},
      {"A.NC", "Verzeichniswechsel: A.NC nicht gefunden!", ""},
      {"C:\\SUB\\TIEF", "", "SUB/TIEF"},
      {"", "Verzeichniswechsel: kein Verzeichnis angegeben!", "SUB/TIEF"},
  };
  for (const Schritt& s : schritte) {
    const TKermitAuftrag a = auftrag(QStringLiteral("G"), g(u'C', QString::fromLatin1(s.parameter)));
    EXPECT_EQ(a.Error, QString::fromUtf8(s.fehler)) << s.parameter;
    // The root needs its own branch: pfad with an empty name would end in a slash and not match.
    const QString erwartet = *s.danach ? pfad(QString::fromLatin1(s.danach)) : wurzel;
    EXPECT_EQ(ordner.DatenPfadO, erwartet) << s.parameter;
    EXPECT_EQ(ordner.DatenPfadS, erwartet) << "the save folder follows";
    // An empty error text in the row stands for success, so the change flag must be set in exactly
    // those rows.
    EXPECT_EQ(a.OrdnerGewechselt, *s.fehler == 0) << s.parameter;
    if (a.OrdnerGewechselt) {
      EXPECT_EQ(a.ManagerStatus, QStringLiteral("Remote Verzeichniswechsel ausgeführt"));
    }
  }
}

TEST_F(KermitServerTest, DeleteOrderNeedsThePermissionAndAWritableFileBelowTheFolder) {
  e.DateiLoeschenErlaubt = false;
  TKermitAuftrag a = auftrag(QStringLiteral("G"), g(u'E', QStringLiteral("A.NC")));
  EXPECT_EQ(a.Error, QStringLiteral("Datei loeschen: A.NC konnte nicht gelöscht werden!"));
  EXPECT_TRUE(QFile::exists(pfad(QStringLiteral("A.NC"))));

  e.DateiLoeschenErlaubt = true;
  // On POSIX systems removing a file needs write permission on its folder, not on the file itself.
  // The refusal expected here therefore has to come from a check of the file, not from a failing
  // removal.
  QFile::setPermissions(pfad(QStringLiteral("PROG2.H")), QFileDevice::ReadOwner | QFileDevice::ReadUser);
  a = auftrag(QStringLiteral("G"), g(u'E', QStringLiteral("PROG2.H")));
  EXPECT_EQ(a.Error, QStringLiteral("Datei loeschen: PROG2.H konnte nicht gelöscht werden!"));
  EXPECT_TRUE(QFile::exists(pfad(QStringLiteral("PROG2.H"))));
  EXPECT_EQ(a.GeloeschteDatei, QString());

  // A missing file, a climb out of the root, a way through the link and a folder all get the same
  // answer, with the name repeated as the client wrote it.
  for (const char* name : {"FEHLT.H", "../aussen/GEHEIM.H", "RAUS/GEHEIM.H", "SUB"}) {
    a = auftrag(QStringLiteral("G"), g(u'E', QString::fromLatin1(name)));
    EXPECT_EQ(a.Error, QStringLiteral("Datei loeschen: ") + QString::fromLatin1(name) + QStringLiteral(" nicht gefunden!"));
  }
  EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("aussen/GEHEIM.H"))));
  // A bare "E" has neither length character nor parameter and gets its own message.
  EXPECT_EQ(auftrag(QStringLiteral("G"), QStringLiteral("E")).Error, QStringLiteral("Datei loeschen: keine Datei angegeben!"));

  a = auftrag(QStringLiteral("G"), g(u'E', QStringLiteral("a.nc")));
  EXPECT_EQ(a.Error, QString());
  EXPECT_FALSE(QFile::exists(pfad(QStringLiteral("A.NC"))));
  // The deleted file is reported with its real path on disk, A.NC, while the status text keeps the
  // client's spelling, a.nc.
  EXPECT_EQ(a.GeloeschteDatei, pfad(QStringLiteral("A.NC")));
  EXPECT_EQ(a.ManagerStatus, QStringLiteral("Remote Datei loeschen: a.nc gelöscht"));
}

TEST_F(KermitServerTest, ListingOrderArmsTheListingAndOtherCommandsAreRefused) {
  // The mask has four characters, so the order reads "D$.\*." on the wire. The leading ".\" is
  // dropped and the open ending completed, which leaves "*.*".
  TKermitAuftrag a = auftrag(QStringLiteral("G"), g(u'D', QStringLiteral(".\\*.")));
  EXPECT_EQ(a.Error, QString());
  EXPECT_TRUE(a.VerzeichnisSenden);
  EXPECT_EQ(a.TimerRemoteMs, 200);
  EXPECT_EQ(a.RemoteVerzeichnisMaske, QStringLiteral("*.*"));
  // A listing order without any mask is valid as well.
  EXPECT_TRUE(auftrag(QStringLiteral("G"), QStringLiteral("D")).VerzeichnisSenden);
  // "I!X" is a well-formed command with a parameter of length one; it is refused for its letter.
  // "F", which ends a C-Kermit server, is refused here too. With empty data the message keeps both
  // blanks around the missing command.
  for (const QString& daten : {QStringLiteral("I!X"), QStringLiteral("F"), QString()}) {
    a = auftrag(QStringLiteral("G"), daten);
    EXPECT_EQ(a.Error, QStringLiteral("Befehl ") + daten + QStringLiteral(" wird nicht unterstuetzt"));
    EXPECT_FALSE(a.VerzeichnisSenden);
  }
}

TEST(KermitVerzeichnis, ListingIsSplitIntoFoldersAndFiles) {
  // A run of blanks separates name and extension, a single blank belongs to the name: "TEIL 7  NC"
  // becomes "TEIL 7.NC". A name without extension gets no dot, and both the empty line and the
  // <DIR> line without a name are dropped.
  const TKermitVerzeichnis v = KermitVerzeichnisZerlegen(QStringLiteral(
      "Verzeichnis von TNC:\\NC_PROG\r\nSUB1       <DIR>\r\n  PROG1    H\r\nMAKRO\r\n\r\nTEIL 7  NC\r\n   <DIR>\r\n"));
  EXPECT_EQ(v.AktVerz, QStringLiteral("\\NC_PROG")) << "the text after the first colon";
  EXPECT_EQ(v.Ordner, QStringList{QStringLiteral("SUB1")});
  EXPECT_EQ(v.Dateien, (QStringList{QStringLiteral("PROG1.H"), QStringLiteral("MAKRO"), QStringLiteral("TEIL 7.NC")}));

  // With nothing behind it, a lone heading yields neither a folder nor a file, although it
  // contains a colon.
  const TKermitVerzeichnis eineZeile = KermitVerzeichnisZerlegen(QStringLiteral("Verzeichnis: A\r\n"));
  EXPECT_TRUE(eineZeile.AktVerz.isEmpty());
  EXPECT_TRUE(eineZeile.Dateien.isEmpty());
  // A first line without a colon is taken whole as the folder, and a bare line feed is enough to
  // end it.
  EXPECT_EQ(KermitVerzeichnisZerlegen(QStringLiteral("ROOT\nX.H")).AktVerz, QStringLiteral("ROOT"));

  // C-Kermit's one-entry listing has no folder line; names keep their blanks.
  const TKermitVerzeichnis ck = KermitVerzeichnisZerlegen(
      QStringLiteral("-rw-r--r--         1  2026-12-15 04:09:36  MIT BLANK.H\n"));
  // The time in this line contains colons, yet they must not make it a folder line.
  EXPECT_TRUE(ck.AktVerz.isEmpty());
  EXPECT_EQ(ck.Dateien, QStringList{QStringLiteral("MIT BLANK.H")});
}

// --- directory reception ------------------------------------------------------------------

namespace {
// Stands in for the window and writes the calls down as text in the order they come, so a test can
// compare the whole sequence. Stopping the timer and Nachrichten leave no trace, so the tests say
// nothing about them.
struct FensterProtokoll : TKermitVerzeichnisDienste {
  QStringList ereignisse;
  // Counts instead of holding a flag: locking adds one, releasing takes one away. A doubled lock
  // shows as 2 and a doubled release as -1, where a flag would hide both.
  int gesperrt = 0;
  bool fehlerMelden = true;
  void SetzeEnabled(bool s) override { gesperrt += s ? -1 : 1; }
  void Timer1Starten(int ms) override { ereignisse.append(QStringLiteral("Timer1 %1").arg(ms)); }
  void Timer1Stoppen() override {}
  void FehlerProdo(const QString& m1, const QString& m2) override { ereignisse.append(m1 + u'|' + m2); }
  void ManagerStatus(const QString& t) override { ereignisse.append(t); }
  void VerzeichnisFertig() override { ereignisse.append(QStringLiteral("fertig")); }
  bool SchnittstellenFehlerMelden() override { return fehlerMelden; }
  void Nachrichten() override {}
};
// Widens char by char, which suits the plain ASCII texts used here; a char above 127 could be
// sign-extended.
std::u16string zeichen(const char* t) { return std::u16string(t, t + strlen(t)); }
} // namespace

TEST(KermitVerzeichnisEmpfang, ChunksAreCollectedUntilTheEndAndPortErrorsReportedOnce) {
  TCommPortDriver port;
  FensterProtokoll f;
  TKermitVerzeichnisEmpfang v;
  const auto a = zeichen("Verzeichnis: X\r\n");
  const auto b = zeichen("A.H\r\n");
  // The last argument carries the port's error bits. Both chunks bring the value 4, but the parity
  // message may appear only once.
  v.Daten(port, f, a.data(), quint32(a.size()), 4);
  v.Daten(port, f, b.data(), quint32(b.size()), 4);
  EXPECT_EQ(f.gesperrt, 1);
  EXPECT_TRUE(port.IsPolling()) << "polling goes on after each chunk";
  port.FProtokollUebertragungsEnde = true;
  // A call with no characters marks the end. Whether it counts as success depends on the port's
  // fields, which is why the end flag is set first.
  v.Daten(port, f, nullptr, 0, 0);
  EXPECT_EQ(v.EmpfDatenVerz, QStringLiteral("Verzeichnis: X\r\nA.H\r\n"));
  // 16 characters from the first chunk and 5 from the second; the status lines below show the same
  // running total.
  EXPECT_EQ(v.EmpfDatenVerzLaenge, 21);
  EXPECT_FALSE(v.EmpfVerzeichnisAktiv);
  EXPECT_EQ(f.gesperrt, 0);
  // The sequence matters: the timer starts again with each chunk, and the port error is reported
  // after the last count but before the listing is declared finished.
  EXPECT_EQ(f.ereignisse,
            (QStringList{QStringLiteral("Empfange Verzeichnis Daten:"), QStringLiteral("Timer1 5000"),
                         QStringLiteral("Empfange Verzeichnis Daten: 16 Byte"), QStringLiteral("Timer1 5000"),
                         QStringLiteral("Empfange Verzeichnis Daten: 21 Byte"),
                         QStringLiteral("Fehler (122) Empfang|Beim Verzeichniss Empfang wurden folgende Fehler erkannt: "
                                        "\r\n\r\nParity Fehler (Zeichen können falsch sein)"),
                         QStringLiteral("Verzeichnis-Anforderung: beendet!"), QStringLiteral("fertig")}));
}

TEST(KermitVerzeichnisEmpfang, ServerErrorEndsTheListingAsFailed) {
  TCommPortDriver port;
  FensterProtokoll f;
  TKermitVerzeichnisEmpfang v;
  const auto a = zeichen("Verzeichnis: X\r\n");
  v.Daten(port, f, a.data(), quint32(a.size()), 0);
  // The end flag stays unset and an error text is present, so the next empty call ends the
  // reception as failed. "fertig" must not follow, although one chunk has already arrived.
  port.FKermitEmpfangsFehler = QStringLiteral("Disk error");
  v.Daten(port, f, nullptr, 0, 0);
  EXPECT_FALSE(v.EmpfVerzeichnisAktiv);
  EXPECT_EQ(f.gesperrt, 0);
  EXPECT_FALSE(f.ereignisse.contains(QStringLiteral("fertig")));
  EXPECT_EQ(f.ereignisse.last(),
            QStringLiteral("Fehler bei Verzeichnis-Anforderung|Fehler bei Verzeichnis-Anforderung (Disk error)"));
}

// A server says with E that no file matches the filter: an empty listing,
// shown as ended, not an error.
TEST(KermitVerzeichnisEmpfang, NoFileMatchingIsAnEmptyListing) {
  TCommPortDriver port;
  FensterProtokoll f;
  TKermitVerzeichnisEmpfang v;
  // Puts the reception by hand into the state of a running request that has received nothing:
  // active, window locked once, old text still in the buffer. The old text must be gone
  // afterwards, or the previous listing would pass for the new one.
  v.EmpfDatenVerz = QStringLiteral("alt");
  v.EmpfVerzeichnisAktiv = true;
  f.gesperrt = 1;
  port.FKermitEmpfangsFehler = QStringLiteral("No files match");
  v.Daten(port, f, nullptr, 0, 0);
  EXPECT_FALSE(v.EmpfVerzeichnisAktiv);
  EXPECT_EQ(f.gesperrt, 0);
  EXPECT_EQ(v.EmpfDatenVerz, QString());
  EXPECT_EQ(f.ereignisse, (QStringList{QStringLiteral("Verzeichnis-Anforderung: beendet!"), QStringLiteral("fertig")}));
}

// --- C-Kermit as a client of our server ---------------------------------------------------

TEST_F(KermitServerTest, CKermitAndGKermitChangeFolderAndGetFilesFromOurServer) {
  KermitLeitung leitung;
  ASSERT_TRUE(leitung.starte(m_dir.path()));
  const QString peerOrdner = m_dir.filePath(QStringLiteral("peer"));
  ASSERT_TRUE(QDir().mkpath(peerOrdner));
  // The explicit length of 10 is needed because the data contains a zero byte, where a plain
  // string would end. The zero and 0xFF bytes also show that the file arrives unchanged.
  SchreibeDatei(pfad(QStringLiteral("SUB/S1.H")), QByteArray("G01 X1\r\n\x00\xFF", 10));
  e.RemoteSendeverz = 0;

  TCommPortDriver d;
  d.SetPortName(leitung.seiteA());
  d.SetProtokollMode(pkmKermit);
  d.SetPollingDelay(5);
  QStringList zuSenden, antworten;
  QTimer remote;
  remote.setSingleShot(true);
  // What the transfer engine's remote timer does: send each requested file.
  QObject::connect(&remote, &QTimer::timeout, [&] {
    // ASSERT_EQ only leaves this lambda: a failed send marks the test as failed and skips the
    // remaining files, but the test body goes on.
    for (const QString& datei : zuSenden)
      ASSERT_EQ(KermitSende(d, QFileInfo(datei).fileName(), LeseDatei(datei)), QString());
  });
  // The text put into fehler is the answer to the client; empty means accepted. The files are not
  // sent from here but from the timer, after this handler has returned.
  d.OnKermitOrder = [&](TCommPortDriver*, const QString& order, const QString& daten, QString& fehler) {
    const TKermitAuftrag a = KermitAuftragAusfuehren(order, daten, e, ordner);
    fehler = a.Error;
    antworten.append(a.Error);
    zuSenden = a.RemoteDateien;
    // Both conditions are needed, as a listing order also sets a timer value but names no files.
    if (a.TimerRemoteMs > 0 && !a.RemoteDateien.isEmpty()) remote.start(a.TimerRemoteMs);
  };
  ASSERT_TRUE(d.Connect());
  // Each order follows right behind the acknowledgement that ended the answer
  // before. With C-Kermit's retry a minute away, an order the server missed
  // shows as a client that does not end.
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner,
                                      QStringLiteral("remote cd SUB, get S1.H, remote cd .., get FEHLT.H"),
                                      QStringLiteral("set send timeout 60 fixed"));
  ASSERT_TRUE(ck.endet());
  EXPECT_EQ(LeseDatei(peerOrdner + QStringLiteral("/S1.H")), LeseDatei(pfad(QStringLiteral("SUB/S1.H"))));

  // G-Kermit as a client gets a file the same way; it asks for block check 3.
  d.KermitBlockCheck = kbc3ByteCRC;
  d.ResetKermit();
  KermitPeer gk = KermitPeer::gKermit(leitung.seiteB(), peerOrdner, {QStringLiteral("-g"), QStringLiteral("A.NC")});
  EXPECT_TRUE(gk.warteEnde());
  // A.NC lies in the root, so this also relies on C-Kermit's "remote cd .." having taken effect in
  // the shared folder paths.
  EXPECT_EQ(LeseDatei(peerOrdner + QStringLiteral("/A.NC")), QByteArray("G01\r\n"));
  EXPECT_EQ(ordner.DatenPfadO, wurzel);
  EXPECT_TRUE(antworten.contains(QStringLiteral("Datei FEHLT.H wurde nicht gefunden!"))) << antworten.join(u'|').toStdString();
}
