// Folder monitoring and export without windows: the start check, which files
// a pass takes, feeding the reception, job lists and what becomes of a file.
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerUeberwachung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <stdexcept>

namespace {

// Plays the receiving side of the monitor. A fed reception counts as running until a piece ends in
// the character 3, and the flags let a test refuse saving, fail a send, disconnect or throw. What
// arrives is kept for the checks.
class Senke : public TOrdnerUeberwSenke {
public:
  bool IfConnected() override { return verbunden; }
  bool EmpfDatenAktiv() override { return empfAktiv; }
  bool DatenSendenAktiv() override { return false; }
  bool TrennenClickAktiv() override { return trennen; }
  void Nachrichten() override {
    if (beiNachrichten) beiNachrichten();
  }
  void FehlerProdo(const QString& m1, const QString& m2) override { fehler << m1 + u'|' + m2; }
  // Counts up at the start of a pass and down at its end, so 0 afterwards proves that both calls
  // came in pairs, also when the pass failed.
  void DurchgangBeginnt(int) override { ++gesperrt; }
  void DurchgangEndet() override { --gesperrt; }
  void SetzeFilterDaten(const QString& s, const QString& e, QString& d) override { d.replace(s, e); }
  // Lower-casing is a visible substitute for a real conversion and also reveals whether the filter
  // ran before it.
  void KonvertiereDatenSenden(int, QString& d) override { d = d.toLower(); }
  QString HEXStriToStri(const QString& h) override { return h == "$02" ? "\x02" : h == "$03" ? "\x03" : h; }
  // Opens a new list for the next file. It has to come before the first EmpfangStueck, which
  // appends to the last list and needs one to exist.
  void EmpfangVorbereiten() override { stuecke << QStringList(); }
  void EmpfangStueck(const QString& s) override {
    // Throws before anything is recorded or marked active, so a failed feed leaves only an empty
    // list behind.
    if (wirft) throw std::runtime_error("kaputt");
    stuecke.last() << s;
    empfAktiv = true;
    if (s.endsWith(u'\x03')) empfAktiv = false;
  }
  bool EmpfangGesichert() override { return speichert; }
  bool SendeDatei(const QString& p) override {
    gesendet << p;
    return sendeOk;
  }

  bool wirft = false, verbunden = true, empfAktiv = false, trennen = false, speichert = true, sendeOk = true;
  int gesperrt = 0;
  std::function<void()> beiNachrichten;
  QStringList fehler, gesendet;
  QList<QStringList> stuecke;  // the pieces of each fed file
};

class OrdnerUeberwachungTest : public MilloraTest {
protected:
  // These are the settings of a pass that works, and each test changes only what it is about. Dann
  // 0 feeds files into the reception and 2 treats them as job lists; Danach 0 moves a finished
  // file and 1 deletes it. The target folder "fertig" is deliberately not created here.
  void SetUp() override {
    MilloraTest::SetUp();
    QDir().mkpath(pfad("in"));
    e.Aktiv = true;
    e.UPfad = pfad("in");
    e.VPfad = pfad("fertig");
    e.AlleXSec = 30;
    e.Dann = 0;
    e.Danach = 0;
    e.DatenEXTSichern = ".NC";
    e.SendBeginnZ = "$02";
    e.SendAbschlussZ = "$03";
  }
  QString in(const QString& n) const { return pfad("in/" + n); }
  QString fertig(const QString& n) const { return pfad("fertig/" + n); }

  TestUhr uhr;
  Senke s;
  // Declared behind s because members are built in order of declaration and u is given s when it
  // is built.
  TOrdnerUeberwachung u{s};
  OrdnerUeberwEinstellungen e;
};

TEST_F(OrdnerUeberwachungTest, StartNeedsFiveSecondsBothChoicesAndAFolder) {
  struct Fall {
    int sek, dann, danach;
    QString upfad;
    int intervall;
  } faelle[] = {{4, 0, 0, "x", 0}, {5, 0, 0, "x", 5000}, {5, -1, 0, "x", 0}, {5, 0, -1, "x", 0}, {5, 2, 1, "", 0}};
  // A valid setup returns the interval in milliseconds, 5 seconds as 5000. Otherwise the result is
  // 0 together with one message; -1 stands for a choice not made.
  for (const Fall& f : faelle) {
    s.fehler.clear();
    e.AlleXSec = f.sek, e.Dann = f.dann, e.Danach = f.danach, e.UPfad = f.upfad;
    EXPECT_EQ(u.StartIntervall(e), f.intervall) << f.sek;
    if (f.intervall == 0)
      EXPECT_EQ(s.fehler, QStringList{"Fehler Ordner \u00dcberwachung|Einstellungen nicht g\u00fcltig f\u00fcr eine \u00dcberwachung"});
    else
      EXPECT_TRUE(s.fehler.isEmpty());
  }
  // Switched off: nothing starts and nothing is reported.
  s.fehler.clear();
  e.Aktiv = false;
  // Four seconds would be refused with a message if monitoring were on, so the silence shows that
  // the switch decides first.
  e.AlleXSec = 4;
  EXPECT_EQ(u.StartIntervall(e), 0);
  EXPECT_TRUE(s.fehler.isEmpty());
}

TEST_F(OrdnerUeberwachungTest, OnlyFilesWithTheSaveExtensionAreFedInPiecesOfAHundredAndThenMoved) {
  // With the begin and end characters the 248 bytes become 250, which are fed as 100, 100 and 50.
  // The first piece therefore holds the begin character and 99 times "G", and the last one closes
  // with the end character.
  SchreibeDatei(in("A.NC"), QByteArray(248, 'G'));
  SchreibeDatei(in("B.TXT"), "B");
  QDir().mkpath(pfad("fertig"));
  SchreibeDatei(fertig("A.NC"), "alt");  // a move target that exists is replaced
  // A folder whose name carries the extension must not be taken for a file.
  QDir().mkpath(in("ordner.NC"));
  QFile::link(in("A.NC"), in("L.NC"));  // links are not taken
  EXPECT_TRUE(u.Durchgang(e));
  ASSERT_EQ(s.stuecke.size(), 1);
  ASSERT_EQ(s.stuecke[0].size(), 3);
  EXPECT_EQ(s.stuecke[0][0], "\x02" + QString(99, u'G'));
  EXPECT_EQ(s.stuecke[0][2].size(), 50);
  EXPECT_TRUE(s.stuecke[0][2].endsWith(u'\x03'));
  EXPECT_FALSE(QFile::exists(in("A.NC")));
  EXPECT_EQ(LeseDatei(fertig("A.NC")), QByteArray(248, 'G'));
  EXPECT_TRUE(QFile::exists(in("B.TXT")));
  EXPECT_EQ(s.gesperrt, 0);
  EXPECT_TRUE(s.fehler.isEmpty());
}

TEST_F(OrdnerUeberwachungTest, SendFilterAndConversionPrepareTheFedText) {
  SchreibeDatei(in("A.NC"), "G0 X1");
  e.FilterSendenAktiv = true;
  e.FilterSendenSuchen = "X";
  e.FilterSendenErsetzen = "Y";
  e.SendenKonvertierenTyp = 1;
  u.Durchgang(e);
  ASSERT_EQ(s.stuecke.size(), 1);
  // The filter has to run before the conversion: "G0 X1" becomes "G0 Y1" and then "g0 y1". The
  // other way round the "X" would already be lower case, the search would miss it and "g0 x1"
  // would be fed.
  EXPECT_EQ(s.stuecke[0], QStringList{"\x02g0 y1\x03"});
}

TEST_F(OrdnerUeberwachungTest, AnUnsavedReceptionIsNeitherDeletedNorFedAgainAndReportedOnce) {
  SchreibeDatei(in("A.NC"), "%");
  s.speichert = false;  // discarded as too short
  e.Danach = 1;
  u.Durchgang(e);
  // The file is unchanged since the failed attempt, so this pass must neither feed it nor repeat
  // the message. Without that memory a kept file would come round again at every interval.
  u.Durchgang(e);
  EXPECT_TRUE(QFile::exists(in("A.NC")));
  EXPECT_EQ(s.stuecke.size(), 1);
  ASSERT_EQ(s.fehler.size(), 1);
  EXPECT_TRUE(s.fehler[0].contains("Empfang nicht gesichert")) << s.fehler[0].toStdString();
  // Once the file changes it is taken again, and deleted when saved.
  SchreibeDatei(in("A.NC"), "%\r\nG0 X10\r\nM30\r\n");
  s.speichert = true;
  u.Durchgang(e);
  EXPECT_EQ(s.stuecke.size(), 2);
  EXPECT_FALSE(QFile::exists(in("A.NC")));
}

TEST_F(OrdnerUeberwachungTest, AnUnsavedReceptionIsStillMovedWhenMoveIsChosen) {
  SchreibeDatei(in("A.NC"), "%");
  s.speichert = false;
  // Moving loses nothing, so unlike deletion it does not depend on a successful save. The failure
  // is still reported once.
  u.Durchgang(e);
  EXPECT_TRUE(QFile::exists(fertig("A.NC")));
  EXPECT_EQ(s.fehler.size(), 1);
}

TEST_F(OrdnerUeberwachungTest, AReceptionThatDoesNotEndIsReportedAfterTwoMinutesAndTheFileKept) {
  SchreibeDatei(in("A.NC"), "G0");
  e.SendAbschlussZ.clear();  // nothing ends the fake reception
  e.Danach = 1;
  // Time is read from the test clock. The upper limit of 121 seconds makes sure the pass gives up
  // soon after the two minutes and does not wait on.
  const qint64 start = uhr.tickMs();
  u.Durchgang(e);
  EXPECT_GE(uhr.tickMs() - start, 120000);
  EXPECT_LT(uhr.tickMs() - start, 121000);
  EXPECT_EQ(s.fehler, QStringList{"Fehler Ordner \u00dcberwachung |Simuliere Empfang Timeout\r\nDatei: A.NC"});
  EXPECT_TRUE(QFile::exists(in("A.NC")));
}

// The return value tells whether passes should go on. A busy or disconnected channel is a passing
// state, so the result is true and nothing is fed. An unusable move target would fail in the same
// way next time, so the result is false.
TEST_F(OrdnerUeberwachungTest, NoPassWhileBusyOrDisconnectedAndAMoveIntoTheSameFolderStopsThePasses) {
  SchreibeDatei(in("A.NC"), "G0");
  s.verbunden = false;
  EXPECT_TRUE(u.Durchgang(e));
  s.verbunden = true;
  s.empfAktiv = true;
  EXPECT_TRUE(u.Durchgang(e));
  EXPECT_TRUE(s.stuecke.isEmpty());
  s.empfAktiv = false;
  // An empty target and the monitored folder itself are both refused. The added slash shows that
  // the folders are compared as paths and not as plain strings.
  for (const QString& v : QStringList{QString(), e.UPfad + "/"}) {
    s.fehler.clear();
    e.VPfad = v;
    EXPECT_FALSE(u.Durchgang(e));
    EXPECT_EQ(s.fehler, QStringList{"Fehler Ordner \u00dcberwachung|Einstellungen Pfade nicht g\u00fcltig f\u00fcr eine Verschiebung"});
  }
  EXPECT_TRUE(QFile::exists(in("A.NC")));
}

// The exception from the sink must end inside Durchgang: its text goes into the message, the
// result is false, and the second file is not tried. The lock counter at 0 shows that
// DurchgangEndet still ran.
TEST_F(OrdnerUeberwachungTest, AFailureInsideAPassStopsThePassesAndLeavesTheFiles) {
  SchreibeDatei(in("A.NC"), "G0");
  SchreibeDatei(in("B.NC"), "G1");
  s.wirft = true;
  EXPECT_FALSE(u.Durchgang(e));
  EXPECT_EQ(s.fehler, QStringList{"Fehler \u00dcberwachung aktiv|Unerwarteter Fehler bei der Abarbeitung "
                                  "\"\u00dcberwachung aktiv\"\r\nkaputt"});
  EXPECT_TRUE(QFile::exists(in("A.NC")));
  EXPECT_TRUE(QFile::exists(in("B.NC")));
  EXPECT_EQ(s.gesperrt, 0);
}

TEST_F(OrdnerUeberwachungTest, AJobListSendsItsExistingFilesInOrderAndIsThenMoved) {
  QDir().mkpath(pfad("prog"));
  SchreibeDatei(pfad("prog/P1.NC"), "1");
  SchreibeDatei(pfad("prog/P2.NC"), "2");
  SchreibeDatei(in("rel.NC"), "3");
  // The lines bring leading blanks, quotes, a closing semicolon, a missing file and a name
  // relative to the monitored folder. The missing file is skipped and the order of the others is
  // kept.
  SchreibeDatei(in("auftrag.txt"),
                ("  \"" + pfad("prog/P1.NC") + "\"\r\n" + pfad("prog/P2.NC") + ";\r\n" + pfad("prog/FEHLT.NC") +
                 "\r\n\trel.NC\r\n")
                    .toUtf8());
  SchreibeDatei(in("A.NC"), "x");  // not a job list: stays
  e.Dann = 2;
  u.Durchgang(e);
  EXPECT_EQ(s.gesendet, (QStringList{pfad("prog/P1.NC"), pfad("prog/P2.NC"), in("rel.NC")}));
  EXPECT_TRUE(QFile::exists(fertig("auftrag.txt")));
  // Only the list is moved; the programs it names stay where they are.
  EXPECT_TRUE(QFile::exists(pfad("prog/P1.NC")));
  EXPECT_TRUE(QFile::exists(in("A.NC")));
}

TEST_F(OrdnerUeberwachungTest, AJobListWithAFailedSendIsNotDeletedAndDisconnectStopsIt) {
  SchreibeDatei(in("P1.NC"), "1");
  SchreibeDatei(in("P2.NC"), "2");
  SchreibeDatei(in("auftrag.csv"), "P1.NC\nP2.NC\n");
  e.Dann = 2;
  e.Danach = 1;
  s.sendeOk = false;
  u.Durchgang(e);
  // A failed send does not stop the list, so both files are tried. The list is kept even though
  // deletion is chosen, because its jobs were not done.
  EXPECT_EQ(s.gesendet.size(), 2);
  EXPECT_TRUE(QFile::exists(in("auftrag.csv")));
  // Disconnect after the first send: the rest is skipped and the list kept.
  s.sendeOk = true;
  s.gesendet.clear();
  SchreibeDatei(in("auftrag.csv"), "P1.NC\nP2.NC\n\n");
  // The sink sets the flag while the first file is sent.
  struct Trenner : Senke {
    // The flag is set before the send returns, so the monitor can see it before it takes the next
    // line.
    bool SendeDatei(const QString& p) override {
      trennen = true;
      return Senke::SendeDatei(p);
    }
  };
  Trenner t;
  // A monitor is tied to its sink at construction, so the other sink needs a monitor of its own.
  TOrdnerUeberwachung mitTrenner{t};
  mitTrenner.Durchgang(e);
  EXPECT_EQ(t.gesendet, QStringList{in("P1.NC")});
  EXPECT_TRUE(QFile::exists(in("auftrag.csv")));
}

TEST(Auftragsliste, LinesLoseOneQuoteOrSeparatorAtEachEndAndPathsStayPlain) {
  // Blanks are trimmed and then at most one character goes at each end. 'c.nc', loses the front
  // quote and the comma, and its closing quote stays. The line of blanks yields no entry, and a
  // lone CR ends a line as well.
  EXPECT_EQ(TOrdnerUeberwachung::AuftragsZeilen("\"a b.nc\"\r\n'c.nc',\n;d.nc;\r  \n\te.nc\t\n\"f.nc\";"),
            (QStringList{"a b.nc", "c.nc'", "d.nc", "e.nc", "f.nc\""}));
  struct Fall {
    QString zeile, pfad;
  } faelle[] = {{"x.nc", "/b/x.nc"},
                {"sub\\x.nc", "/b/sub/x.nc"},
                {"/abs/x.nc", "/abs/x.nc"},
                {"../x.nc", "/x.nc"},
                {"C:\\PROG\\x.nc", ""},
                {QString("a") + QChar(0) + "b", ""}};
  // Relative lines are resolved against the list's folder, with backslashes read as slashes and
  // ".." worked out. A drive path or an embedded NUL gives an empty path.
  for (const Fall& f : faelle) EXPECT_EQ(TOrdnerUeberwachung::AuftragsPfad(f.zeile, "/b"), f.pfad) << f.zeile.toStdString();
}

class ExportTest : public MilloraTest {};

TEST_F(ExportTest, AHurcoExportSetsBitSevenFromTheThirteenthByteAndOtherProgramsStayAsTheyAre) {
  THurcoZeichen t;
  t.Fuellen();
  // The header with its blanks fills exactly 12 bytes, so the CR is the 13th byte and the first to
  // change, from 0x0D to 0x8D.
  const QString text = QStringLiteral("_ULTIMAX 3  \r\nBLOCK 1\r\n");
  SchreibeDatei(pfad("H.HD3"), "alt");
  ASSERT_TRUE(ExportHurco(t, text, pfad("H.HD3"), {}));
  const QByteArray b = LeseDatei(pfad("H.HD3"));
  const QByteArray roh = cp1252::encode(text);
  ASSERT_EQ(b.size(), roh.size());
  EXPECT_EQ(b.left(12), roh.left(12));
  for (int i = 12; i < b.size(); ++i) EXPECT_EQ(quint8(b[i]), quint8(roh[i]) | 0x80) << i;
  ASSERT_TRUE(ExportHurco(t, "%\r\nG0\r\n", pfad("N.NC"), {}));
  EXPECT_EQ(LeseDatei(pfad("N.NC")), "%\r\nG0\r\n");
}

TEST_F(ExportTest, ACopyReplacesTheTargetAndAFailedCopyIsLogged) {
  SchreibeDatei(pfad("a.nc"), "neu");
  SchreibeDatei(pfad("b.nc"), "alt");
  QStringList fehler;
  TransferUmgebung u;
  u.FehlerProdo = [&](const QString& m1, const QString& m2) { fehler << m1 + u'|' + m2; };
  EXPECT_TRUE(ExportKopieren(pfad("a.nc"), pfad("b.nc"), u));
  EXPECT_EQ(LeseDatei(pfad("b.nc")), "neu");
  // The source is missing, so the copy has to fail without leaving an empty target behind.
  EXPECT_FALSE(ExportKopieren(pfad("fehlt.nc"), pfad("c.nc"), u));
  EXPECT_EQ(fehler, QStringList{"Fehler Export-Kopieren|Fehler beim Export-Kopieren der Daten (" + pfad("c.nc") +
                                ")!\r\nDatei oder Verzeichnis nicht gefunden"});
  EXPECT_FALSE(QFile::exists(pfad("c.nc")));
  // A full disk: the message names it, and the old target stays.
  fehler.clear();
  {
    // The simulated failure lasts as long as this object lives. It strikes at the sync step, after
    // the data was written, and the old target must still be complete then.
    SchreibFehlerBeim voll(SchreibSchritt::Sync);
    EXPECT_FALSE(ExportKopieren(pfad("a.nc"), pfad("b.nc"), u));
    EXPECT_FALSE(ExportHurco(THurcoZeichen{}, "%\r\nG0\r\n", pfad("b.nc"), u));
  }
  const QString voll = "Fehler Export-Kopieren|Fehler beim Export-Kopieren der Daten (" + pfad("b.nc") + ")!\r\n" + kKeinPlatz;
  // Both ways of exporting give the same message, so the caller cannot tell from it which one
  // failed.
  EXPECT_EQ(fehler, QStringList({voll, voll}));
  EXPECT_EQ(LeseDatei(pfad("b.nc")), "neu");
}

} // namespace
