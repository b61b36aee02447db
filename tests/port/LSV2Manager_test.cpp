// The LSV2 remote manager window against a scripted control: the window's
// port speaks TCP/IP, and every telegram it writes is answered at once by a
// small script in the test, which also records what was sent.
#include "app/SendEmpf.h"
#include "port/LSV2DateiDienst.h"
#include "port/LSV2Manager.h"
#include "port/LSV2ManagerHilfen.h"
#include "port/LSV2Skript.h"

#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace lsv2test;

// --- what the manager computes without its window --------------------------------------------

TEST(LSV2ManagerHilfen, ChangeFolderComposesThePathTheControlExpects) {
  // One case: the current folder as the control reports it, the name picked or typed, and the path
  // the change command must carry. The two strings are joined only for a bare name. A name holding
  // a colon or a backslash passes through unchanged, as "SUB\" and "A\B" show.
  struct Fall {
    const char* aktVerz;
    const char* name;
    const char* ordner;
  };
  // For ".." the last component goes together with its separator, so "TNC:\NC_PROG\SUB\" gives
  // "TNC:\NC_PROG". A drive root keeps its backslash and is its own parent. Joining adds a
  // backslash only where the current folder lacks one, so both spellings of NC_PROG lead to the
  // same path.
  const Fall faelle[] = {
      {"TNC:\\NC_PROG\\", "..", "TNC:\\"},
      {"TNC:\\NC_PROG\\SUB\\", "..", "TNC:\\NC_PROG"},
      {"TNC:\\", "..", "TNC:\\"},
      {"TNC:\\NC_PROG\\", "SUB", "TNC:\\NC_PROG\\SUB"},
      {"TNC:\\NC_PROG", "SUB", "TNC:\\NC_PROG\\SUB"},
      {"TNC:\\NC_PROG\\", "SUB\\", "SUB\\"},
      {"TNC:\\NC_PROG\\", "PLC:\\", "PLC:\\"},
      {"TNC:\\NC_PROG\\", "A\\B", "A\\B"},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(LSV2WechselOrdner(QString::fromLatin1(f.aktVerz), QString::fromLatin1(f.name)), QString::fromLatin1(f.ordner))
        << f.aktVerz << " + " << f.name;
}

// The flag is the second byte and holds the wanted state, the opposite of the listed one: an
// attribute with R sends 0 to lift the protection, one without R sends 1 to set it. The name and
// the fixed code follow, each closed by a NUL.
TEST(LSV2ManagerHilfen, WriteProtectionFlagFollowsTheReadOnlyAttribute) {
  const QString k = QLatin1String(kLSV2AttributKennzahl);
  const QChar n(0);
  EXPECT_EQ(LSV2SchreibschutzDaten(QStringLiteral("AR  "), QStringLiteral("P.H")),
            QString(n) + n + QStringLiteral("P.H") + n + k + n);
  EXPECT_EQ(LSV2SchreibschutzDaten(QStringLiteral("A   "), QStringLiteral("P.H")),
            QString(n) + QChar(1) + QStringLiteral("P.H") + n + k + n);
}

// The name comes from the control and becomes a local file name, so just the part after the last
// slash or backslash may survive. Wildcards turn into underscores. What is left of ".." or
// "SUB\.." is an empty name, which callers have to treat as no usable file name.
TEST(LSV2ManagerHilfen, FetchedNamesBecomePlainNamesInsideTheReceiveFolder) {
  const std::pair<const char*, const char*> faelle[] = {
      {"P1.H", "P1.H"},           {"..\\..\\etc\\passwd", "passwd"}, {"TNC:\\NC_PROG\\A.H", "A.H"},
      {"../x/B.NC", "B.NC"},      {"a*b?.h", "a_b_.h"},              {"..", ""},
      {"SUB\\..", ""},            {"", ""},
  };
  for (const auto& [name, lokal] : faelle)
    EXPECT_EQ(LSV2LokalerDateiname(QString::fromLatin1(name)), QString::fromLatin1(lokal)) << name;
}

// The limits are the outer edges of all monitors taken together, not those of a single one.
// Columns run to 1920 + 1280 - 1 = 3199 and rows to 1079, so (3199, 1079) stays although the lower
// second monitor ends at row 1023. One step further, at (3200, 1080), the window goes back to 0, 0
// with its size kept.
TEST(LSV2ManagerHilfen, PlaceOnAMonitorThatIsGoneStartsAtTheEdge) {
  const QList<QRect> monitore{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  EXPECT_EQ(LSV2ManagerPlatz(QRect(100, 200, 343, 525), monitore), QRect(100, 200, 343, 525));
  EXPECT_EQ(LSV2ManagerPlatz(QRect(3200, 1080, 343, 525), monitore), QRect(0, 0, 343, 525));
  EXPECT_EQ(LSV2ManagerPlatz(QRect(-40, -5, 343, 525), monitore), QRect(0, 0, 343, 525));
  EXPECT_EQ(LSV2ManagerPlatz(QRect(3199, 1079, 343, 525), monitore), QRect(3199, 1079, 343, 525));
}

// The buttons begin at column 424 and row 656, and a gap of 4 pixels is kept. A width of 401 from
// column 34 would reach 435, so the left edge becomes 424 - 4 - 401 = 19. A width of 430 would
// need -10, so the top becomes 656 - 4 - 534 = 118. A height of 700 does not fit above either, and
// the frame stays as it was.
TEST(LSV2ManagerHilfen, TheWindowLeavesTheSettingsButtonsFree) {
  const QRect klein(0, 0, 1024, 768), knoepfe(424, 656, 563, 22);
  const struct {
    QRect rahmen, erwartet;
  } faelle[] = {
      {QRect(34, 234, 380, 534), QRect(34, 234, 380, 534)},  // clear of them
      {QRect(34, 234, 401, 534), QRect(19, 234, 401, 534)},  // moves left
      {QRect(34, 234, 430, 534), QRect(34, 118, 430, 534)},  // no room on the left: above them
      {QRect(34, 60, 430, 700), QRect(34, 60, 430, 700)},  // no room anywhere: stays
  };
  for (const auto& f : faelle)
    EXPECT_EQ(LSV2ManagerNebenKnoepfen(f.rahmen, knoepfe, klein), f.erwartet) << f.rahmen.width() << 'x' << f.rahmen.height();
}

// --- the window against a scripted control ------------------------------------------------------

namespace {

// One telegram as the script saw it, without the four bytes in front of the command.
struct Telegramm {
  QByteArray befehl;
  // Everything behind the command, with embedded NULs kept. Expected values therefore need an
  // explicit length, or they would end at the first NUL.
  QByteArray daten;
};

// Fixture that puts a script in place of the socket. A send calls antworte() synchronously, which
// records the telegram and puts the reply into the driver's input buffer, so the reply is waiting
// before the send returns. Tests steer the script through verbunden, diAntworten and ablehnen, and
// read the outcome from gesendet, sperren and the window itself.
class LSV2ManagerTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    wurzel = pfad(QStringLiteral("nc"));
    steuerung = pfad(QStringLiteral("tnc"));
    ASSERT_TRUE(QDir().mkpath(wurzel));
    ASSERT_TRUE(QDir().mkpath(steuerung + QStringLiteral("/SUB")));
    for (const char* n : {"A.H", "B.H", "PROG1.H", "prog2.h"}) SchreibeDatei(steuerung + u'/' + QLatin1String(n), "X\r\n");
    // Gives the listing one entry with the read-only attribute, which the write protection test
    // depends on.
    QFile::setPermissions(steuerung + QStringLiteral("/B.H"), QFileDevice::ReadOwner);

    w = std::make_unique<TSendEmpf1>();
    TCommPortDriver& drv = *w->CpDrv;
    // Protocol, interface type and callbacks are set before ConnectTCPIP(), so the driver already
    // finds the script when it starts. The service and the window come last because they work
    // through this driver.
    drv.SetProtokollMode(pkmLSV2_H);
    drv.SetSchnittstType(stTCPIP);
    drv.SetPollingDelay(5);
    // Reads the member at each call, so a test can drop the connection in the middle by clearing
    // verbunden.
    drv.OnTCPIPIfConnected = [this] { return verbunden; };
    // The reply is queued before the length is returned. Windows-1252 uses one byte per character,
    // so the string length is also the number of bytes sent.
    drv.OnTCPIPSendeString = [this](const QString& s) {
      antworte(cp1252::encode(s));
      return int(s.size());
    };
    drv.ConnectTCPIP();
    w->DatenPfadO = wurzel;
    w->DatenPfadS = wurzel;
    w->FehlerNurInLogfile = true;  // error-log entries without a dialog
    w->LSV2DienstEinrichten();
    w->LSV2ManagerAnzeigen(true);
    ASSERT_TRUE(LSV2Manager1);
    m = LSV2Manager1;
    // Records the lock calls, false for locking and true for unlocking. The callback hangs on the
    // window object, so a test that opens a new window has to install it again.
    m->SetzeEnabled = [this](bool setze) { sperren.push_back(setze); };
  }
  // The driver is stopped and the window closed while the owner still exists, since the callbacks
  // point into this fixture. B.H becomes writable again before the base class finishes, because a
  // read-only file can resist removal on some platforms.
  void TearDown() override {
    w->CpDrv->DisconnectTCPIP();
    w->LSV2ManagerAnzeigen(false);
    w.reset();
    QFile::setPermissions(steuerung + QStringLiteral("/B.H"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MilloraTest::TearDown();
  }

  // The control: answers each telegram of the PC as a TNC does.
  void antworte(const QByteArray& t) {
    // Eight bytes are the least a telegram can have: four in front, four of command, and possibly
    // no data. The first four are skipped without being checked.
    if (t.size() < 8) return;
    const Telegramm tg{t.mid(4, 4), t.mid(8)};
    gesendet.push_back(tg);
    // A command without a branch below leaves this empty. It is still recorded, but the manager
    // gets no reply to it.
    QByteArray a;
    const QByteArray& b = tg.befehl;
    if (b == "A_LG") {
      a = tcp("T_OK");
    } else if (b == "R_VR") {
      // The literal is split because "\0" directly followed by digits would be read as one octal
      // escape. The length 15 counts both NULs: 7 + 1 + 6 + 1.
      a = tcp("S_VR", QByteArray("TNC 640\0" "340590\0", 15));
    } else if (b == "R_DI") {
      // Recorded above but left unanswered, which makes the manager run into its time-out.
      if (!diAntworten) return;
      a = tcp("S_DI", QByteArray("\x00\x10\x00\x00", 4) + QByteArray(4, '\x01') + aktVerz);
    } else if (b == "R_DR") {
      QStringList eintraege;
      // The listing is read from the real folder behind the script, whatever aktVerz says. A
      // folder change, a rename or a delete therefore leaves the listed entries as they are.
      LSV2DirectoryList(steuerung, QStringLiteral("*.*"), eintraege, true, true, true);
      a = tcp("S_DR", cp1252::encode(eintraege.join(QChar(0)) + QChar(0)));
      // The listing takes two steps: S_DR now, and T_FD once the manager has acknowledged it. This
      // flag remembers that the second step is still due.
      listeOffen = true;
    } else if (b == "T_OK") {
      // An acknowledgement outside a listing, such as one after a fetched file, gets no reply.
      // Otherwise a stray T_FD would stay in the buffer and be taken for the answer to the next
      // command.
      if (!listeOffen) return;
      listeOffen = false;
      a = tcp("T_FD");
    } else if (b.startsWith("C_")) {
      // The first name in the data decides about refusal. Commands with two names, such as
      // copying, carry the old one first.
      const QByteArray name = tg.daten.left(tg.daten.indexOf('\0'));
      a = ablehnen.contains(name) ? tcp("T_ER", QByteArray("\x02" "verboten\0", 10)) : tcp("T_OK");
    } else if (b == "R_FL") {
      const QByteArray name = tg.daten.left(tg.daten.indexOf('\0'));
      // A refusal is one byte followed by a NUL-terminated text, which the manager shows in its
      // status line. The literal is split because "\x02D" would be read as a longer hex escape. An
      // accepted fetch gets its data and the end telegram in one go.
      a = ablehnen.contains(name) ? tcp("T_ER", QByteArray("\x02" "Datei nicht vorhanden\0", 23))
                                  : tcp("S_FL", "%" + name + "\0") + tcp("T_FD");
    }
    // Appended, not assigned, so bytes the driver has not read yet are kept, just as with data
    // arriving from a socket.
    w->CpDrv->TCPIPReadFileInBufferString += a;
  }

  // Gives each telegram as command, blank and data, so one without data ends in a blank, as in
  // "R_VR ". The prefix picks a group: "R_" for requests, "C_" for changes.
  QList<QByteArray> befehle(const char* praefix = "") const {
    QList<QByteArray> l;
    for (const Telegramm& t : gesendet)
      if (t.befehl.startsWith(praefix)) l << t.befehl + ' ' + t.daten;
    return l;
  }
  QStringList status() const {
    QStringList l;
    for (int i = 0; i < m->EditS->count(); ++i) l << m->EditS->itemText(i);
    return l;
  }
  // Compares the name exactly, including case, and gives nullptr when it is not listed. Look the
  // item up again after a refresh, since the list is cleared and refilled.
  QListWidgetItem* datei(const QString& name) const {
    for (int i = 0; i < m->ListBoxDateien->count(); ++i)
      if (TLSV2Manager1::Eintrag(m->ListBoxDateien->item(i)).Name == name) return m->ListBoxDateien->item(i);
    return nullptr;
  }
  // Selects files as the user does: the first becomes current.
  void waehle(const QStringList& namen) {
    // With signals blocked the window does not react to each intermediate selection. NoUpdate
    // moves the current item without touching the selection, and the click handler then runs once
    // on the finished state.
    QSignalBlocker still(m->ListBoxDateien);
    m->ListBoxDateien->clearSelection();
    for (const QString& n : namen) datei(n)->setSelected(true);
    m->ListBoxDateien->setCurrentItem(datei(namen.front()), QItemSelectionModel::NoUpdate);
    still.unblock();
    m->ListBoxDateienClick();
  }
  // Fills the lists by a full request, then forgets its telegrams and lock calls. What a test
  // finds afterwards comes from its own action, and the version has already been asked for.
  void anfordern() {
    m->SpeedButton1Click();
    gesendet.clear();
    sperren.clear();
  }

  std::unique_ptr<TSendEmpf1> w;
  TLSV2Manager1* m = nullptr;
  QString wurzel, steuerung;
  bool verbunden = true;
  bool diAntworten = true;
  // True between S_DR and the acknowledgement that follows it.
  bool listeOffen = false;
  // The folder reported for R_DI. The script does not change it on C_DC, so later paths are
  // composed from this one again.
  QByteArray aktVerz = "TNC:\\NC_PROG\\";
  // Names for which a change or a fetch is answered with T_ER instead of success.
  QList<QByteArray> ablehnen;
  std::vector<Telegramm> gesendet;
  std::vector<bool> sperren;
};

} // namespace

TEST_F(LSV2ManagerTest, RequestWhileNotConnectedShowsOnlyTheConnectionError) {
  m->LabelMaschinenInfo->setText(QStringLiteral("TNC 640"));
  // Old texts are put in first, so the test can tell a label that was cleared from one that was
  // left alone.
  m->AktVerz->setText(QStringLiteral("TNC:\\"));
  verbunden = false;
  m->SpeedButton1->click();
  EXPECT_EQ(status(), QStringList{QStringLiteral("Verzeichnis anfordern: Fehler Schnittstelle nicht verbunden")});
  EXPECT_TRUE(gesendet.empty());
  EXPECT_TRUE(m->AktVerz->text().isEmpty());
  EXPECT_EQ(m->LabelMaschinenInfo->text(), QStringLiteral("TNC 640"));  // the version stays
  // The window is unlocked even when the command ends early. Without the second call it would stay
  // unusable.
  EXPECT_EQ(sperren, (std::vector<bool>{false, true}));
}

TEST_F(LSV2ManagerTest, RequestListsTheControlAndAsksForTheVersionOnlyOnce) {
  m->SpeedButton1->click();
  // The version needs the INSPECT login and the folder commands need FILE, so the logins come in
  // this order, each before its requests. The last T_OK acknowledges the listing.
  EXPECT_EQ(befehle(), (QList<QByteArray>{QByteArray("A_LG INSPECT\0", 13), "R_VR ", QByteArray("A_LG FILE\0", 10),
                                          "R_DI ", "R_DR \x01", "T_OK "}));
  EXPECT_EQ(m->LabelMaschinenInfo->text(), QStringLiteral("TNC 640 340590"));
  EXPECT_EQ(m->AktVerz->text(), QStringLiteral("TNC:\\NC_PROG\\"));
  EXPECT_TRUE(m->LabelFreierSpeicher->text().endsWith(QStringLiteral(" MB frei")));
  ASSERT_EQ(m->ListBoxOrdner->count(), 2);
  EXPECT_EQ(TLSV2Manager1::Eintrag(m->ListBoxOrdner->item(0)).Name, QStringLiteral(".."));
  EXPECT_EQ(TLSV2Manager1::Eintrag(m->ListBoxOrdner->item(1)).Name, QStringLiteral("SUB"));
  ASSERT_EQ(m->ListBoxDateien->count(), 4);
  EXPECT_EQ(TLSV2Manager1::Eintrag(m->ListBoxDateien->item(2)).Name, QStringLiteral("PROG1.H"));  // sorted, any case
  EXPECT_EQ(m->LabelDateien->text(), QStringLiteral("4 Datei/en"));
  // The newest status line is at the front, so "fertig" stands above the "in Arbeit" line of the
  // same command.
  EXPECT_EQ(status().mid(0, 2), (QStringList{QStringLiteral("Ordner/Dateien-Anforderung: fertig"),
                                             QStringLiteral("Ordner/Dateien-Anforderung: in Arbeit ...")}));
  EXPECT_TRUE(status().contains(QStringLiteral("Versionsinfo-Anforderung: fertig")));

  gesendet.clear();
  m->SpeedButton1->click();
  // R_VR is missing here because the version is already known from the first click.
  EXPECT_EQ(befehle("R_"), (QList<QByteArray>{"R_DI ", "R_DR \x01"}));
  EXPECT_EQ(m->ListBoxDateien->count(), 4);  // cleared and filled again
}

TEST_F(LSV2ManagerTest, UnansweredFolderRequestTimesOutAndTheListingIsStillAsked) {
  // The wait is three of them; long enough for the answered listing on a
  // machine slowed down by the sanitizers or by load.
  w->CpDrv->LSV2TimeoutReceive = 200;
  diAntworten = false;
  m->SpeedButton1->click();
  EXPECT_TRUE(status().contains(QStringLiteral("Verzeichnis-Anforderung: Fehler Timeout")));
  EXPECT_EQ(befehle("R_").back(), "R_DR \x01");
  EXPECT_EQ(status().front(), QStringLiteral("Ordner/Dateien-Anforderung: fertig"));
  // The time-out must also clear the service's flag for the pending folder request, or the service
  // would go on counting it as running.
  EXPECT_FALSE(w->LSV2Dienst->EmpfVerzeichnisAktiv);
}

TEST_F(LSV2ManagerTest, ChangeFolderSendsTheComposedPathAndRefreshes) {
  anfordern();
  m->AktOrdner->setText(QStringLiteral(".."));
  EXPECT_FALSE(m->SpeedButton7->isEnabled());  // ".." cannot be deleted
  m->SpeedButton2->click();
  EXPECT_EQ(befehle("C_"), QList<QByteArray>{QByteArray("C_DC TNC:\\\0", 11)});
  EXPECT_EQ(befehle("R_").back(), "R_DR \x01");
  EXPECT_TRUE(status().contains(QStringLiteral("Ordnerwechsel-Anforderung: fertig")));

  gesendet.clear();
  m->ListBoxOrdner->setCurrentRow(1);  // SUB, as clicked
  EXPECT_EQ(m->AktOrdner->text(), QStringLiteral("SUB"));
  m->SpeedButton2->click();
  // The script still reports "TNC:\NC_PROG\" after the first change, so SUB is joined to that
  // folder and not to the root.
  EXPECT_EQ(befehle("C_"), QList<QByteArray>{QByteArray("C_DC TNC:\\NC_PROG\\SUB\0", 22)});
}

TEST_F(LSV2ManagerTest, NewFolderWithAListedNameIsRefusedBeforeTheWindowLocks) {
  anfordern();
  sperren.clear();
  // Typed in lower case against the listed "SUB": the comparison with existing folders ignores
  // case.
  dialoge().antworteEingabe(QStringLiteral("sub"));
  m->SpeedButton8->click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Ordner Name bereits vorhanden"));
  EXPECT_TRUE(gesendet.empty());
  // The name is checked before the window is locked, so a refusal leaves no lock call behind, not
  // even a matching pair.
  EXPECT_TRUE(sperren.empty());

  dialoge().antworteEingabe(QStringLiteral("a:b"));  // the name check shows its own message
  m->SpeedButton8->click();
  EXPECT_TRUE(dialoge().gezeigt.back().text.startsWith(QStringLiteral("Fehler im Dateinamen!")));
  EXPECT_TRUE(gesendet.empty());

  dialoge().antworteEingabe(QStringLiteral("NEU"));
  m->SpeedButton8->click();
  EXPECT_EQ(befehle("C_"), QList<QByteArray>{QByteArray("C_DM NEU\0", 9)});
}

TEST_F(LSV2ManagerTest, WriteProtectionFlagFollowsTheListedAttribute) {
  anfordern();
  waehle({QStringLiteral("B.H")});  // read-only on the control
  m->SpeedButton6->click();
  EXPECT_EQ(dialoge().gezeigt.at(0).text, QStringLiteral("Schreibschutz von Datei B.H auf Maschine ändern?"));
  const QByteArray k(kLSV2AttributKennzahl);
  waehle({QStringLiteral("A.H")});
  m->SpeedButton6->click();
  // B.H is listed read-only and gets flag 0, A.H is writable and gets flag 1. The second literal
  // is split so that the A is not taken as part of the hex escape.
  EXPECT_EQ(befehle("C_"), (QList<QByteArray>{QByteArray("C_FA \0\0B.H\0", 11) + k + '\0',
                                              QByteArray("C_FA \0\x01" "A.H\0", 11) + k + '\0'}));
}

TEST_F(LSV2ManagerTest, RenameAndCopyRefuseTheSameNameAndSendBothNames) {
  anfordern();
  waehle({QStringLiteral("A.H")});
  dialoge().antworteEingabe(QStringLiteral("A.H"));
  m->SpeedButton5->click();
  // Unlike the check for a new folder, this one comes after locking, so the refusal has to unlock
  // the window again on its way out.
  EXPECT_EQ(dialoge().gezeigt.back().text, QStringLiteral("Ungültiger neuer Datei Name"));
  EXPECT_TRUE(gesendet.empty());
  EXPECT_EQ(sperren, (std::vector<bool>{false, true}));  // locked before the question, unlocked after

  dialoge().antworteEingabe(QStringLiteral("C.H"));
  m->SpeedButton10->click();
  EXPECT_EQ(befehle("C_"), QList<QByteArray>{QByteArray("C_FC A.H\0C.H\0", 13)});
  EXPECT_TRUE(status().contains(QStringLiteral("Datei kopieren: fertig")));
}

TEST_F(LSV2ManagerTest, DeletingSeveralFilesAsksAfterAFailureAndGoesOn) {
  anfordern();
  // The refusal stays in force for both halves of the test, so B.H fails in each of them.
  ablehnen << "B.H";
  waehle({QStringLiteral("A.H"), QStringLiteral("B.H"), QStringLiteral("PROG1.H")});
  // Answers are used up in the order the questions appear: first the confirmation for all three
  // files, then the question after the failure.
  dialoge().antworte(dlg::OK);  // "Alle 3 markierten ..."
  dialoge().antworte(dlg::OK);  // go on after B.H
  m->SpeedButton4->click();
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Alle 3 markierten Datein auf Maschine wirklich löschen?"));
  EXPECT_EQ(dialoge().gezeigt[1].text,
            QStringLiteral("Siehe Status\r\rMit dem restlichen Dateien löschen fortfahren?"));
  // A.H, the refused B.H and PROG1.H are each sent once and in list order. The refused file is not
  // tried again.
  EXPECT_EQ(befehle("C_"), (QList<QByteArray>{QByteArray("C_FD A.H\0", 9), QByteArray("C_FD B.H\0", 9),
                                              QByteArray("C_FD PROG1.H\0", 13)}));
  EXPECT_TRUE(status().contains(
      QStringLiteral("Datei Löschen (B.H) : Fehler Abbruch, negative Quittierungsantwort erhalten")));
  EXPECT_TRUE(status().contains(QStringLiteral("Datei Löschen: fertig")));
  EXPECT_TRUE(w->FehlerLog().Zeilen().join(u'\n').contains(QStringLiteral("Fehler beim löschen der Datei (B.H)")));

  // Cancel after a failure stops the rest.
  anfordern();
  // Drops the questions shown and the answers of the first half, so the two answers below meet the
  // right questions. All three files are still listed, because the script deletes nothing.
  dialoge().reset();
  waehle({QStringLiteral("A.H"), QStringLiteral("B.H"), QStringLiteral("PROG1.H")});
  dialoge().antworte(dlg::OK);
  dialoge().antworte(dlg::Abbrechen);
  m->SpeedButton4->click();
  // A.H went through and B.H was refused; after the cancel PROG1.H is no longer sent.
  EXPECT_EQ(befehle("C_").size(), 2);
}

TEST_F(LSV2ManagerTest, FetchingSeveralFilesNeedsAutomaticNames) {
  anfordern();
  w->AutoDateiname = false;
  waehle({QStringLiteral("A.H"), QStringLiteral("B.H"), QStringLiteral("PROG1.H")});
  m->SpeedButton3->click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(QStringLiteral("Mehrfachanforderungen sind nur bei aktivierten")));
  // The refusal comes before the first telegram, so not even one of the three files is fetched.
  EXPECT_TRUE(gesendet.empty());
}

TEST_F(LSV2ManagerTest, FetchAsAsksPerFileAndACancelEndsTheCommand) {
  anfordern();
  w->AutoDateiname = true;
  QStringList gespeichert;
  // A call with no data and the end flag set marks a complete reception. The name is read at that
  // moment, which shows that the name typed by the user has reached the driver.
  w->CpDrv->OnReceiveData = [&](TCommPortDriver* d, const char16_t*, quint32 n, quint32) {
    if (n == 0 && d->FProtokollUebertragungsEnde) gespeichert << d->FProtokollDateiname;
  };
  waehle({QStringLiteral("A.H"), QStringLiteral("B.H")});
  dialoge().antworteEingabe(QStringLiteral("NEU_A.H"));  // no answer for the second: cancelled
  m->SpeedButton9->click();
  // The request carries the name on the control, while the new name is used on the PC alone. A
  // second R_FL would mean that the cancel was ignored.
  EXPECT_EQ(befehle("R_"), QList<QByteArray>{QByteArray("R_FL A.H\0", 9)});
  EXPECT_EQ(gespeichert, QStringList{QStringLiteral("NEU_A.H")});
  EXPECT_TRUE(status().contains(QStringLiteral("Datei-Anforderung: Datei NEU_A.H , fertig")));
  // A fetched file loses its selection and one not fetched keeps it, so the user can repeat the
  // command for the rest.
  EXPECT_FALSE(datei(QStringLiteral("A.H"))->isSelected());
  EXPECT_TRUE(datei(QStringLiteral("B.H"))->isSelected());
}

TEST_F(LSV2ManagerTest, FetchTheControlRefusesEndsAtOnceWithTheControlsText) {
  anfordern();
  // The old wait ran three of these before it gave up with a bare time-out.
  w->CpDrv->LSV2TimeoutReceive = 3000;
  ablehnen << "A.H";
  waehle({QStringLiteral("A.H")});
  m->SpeedButton3->click();
  EXPECT_EQ(status().front(), QStringLiteral("Datei-Anforderung: Datei A.H , Fehler , Datei nicht vorhanden"));
  EXPECT_TRUE(w->FehlerLog().Zeilen().join(u'\n').contains(
      QStringLiteral("Fehler bei Datei-Anforderung (A.H) (Datei nicht vorhanden)")));
  EXPECT_EQ(sperren, (std::vector<bool>{false, true}));
  EXPECT_TRUE(datei(QStringLiteral("A.H"))->isSelected());  // not fetched
  // A refused fetch must not leave an empty file behind in the receive folder.
  EXPECT_FALSE(QFileInfo::exists(wurzel + QStringLiteral("/A.H")));
}

TEST_F(LSV2ManagerTest, FetchOverAnExistingFileAnsweredNoSendsNothing) {
  anfordern();
  w->AutoSichernRueckfrage = true;
  // The existing file lies in the receive folder, since that is where the manager looks before it
  // asks.
  SchreibeDatei(wurzel + QStringLiteral("/A.H"), "alt");
  waehle({QStringLiteral("A.H")});
  dialoge().antworte(dlg::Nein);
  m->SpeedButton3->click();
  EXPECT_TRUE(dialoge().gezeigt.at(0).text.startsWith(QStringLiteral("Programm (Datei) A.H existiert bereits!")));
  // The question comes before the request, so after a No there is no transfer to break off.
  EXPECT_TRUE(befehle("R_").isEmpty());
}

TEST_F(LSV2ManagerTest, TypingSelectsFilesByTheirBeginningInAnyCase) {
  anfordern();
  m->AktDatei->setFocus();
  QTest::keyClicks(m->AktDatei, QStringLiteral("pr"));
  ASSERT_TRUE(m->ListBoxDateien->currentItem());
  EXPECT_EQ(TLSV2Manager1::Eintrag(m->ListBoxDateien->currentItem()).Name, QStringLiteral("PROG1.H"));
  // "pr" matches PROG1.H and prog2.h. Both are selected and the first of them becomes current,
  // which is the one scrolled to and shown as the match.
  EXPECT_EQ(m->AnzahlAusgewaehlt(), 2);
  EXPECT_EQ(m->LabelDateien->text(), QStringLiteral("2 von 4 ausgewählt"));
  EXPECT_FALSE(m->SpeedButton5->isEnabled());  // rename needs exactly one
  // "prx" matches nothing, so the selection and the current item must both go. A leftover current
  // item could otherwise be taken for the file meant.
  QTest::keyClicks(m->AktDatei, QStringLiteral("x"));
  EXPECT_EQ(m->AnzahlAusgewaehlt(), 0);
  EXPECT_FALSE(m->ListBoxDateien->currentItem());
}

TEST_F(LSV2ManagerTest, StatusListKeepsTheNewestFiftyLines) {
  for (int i = 0; i < 60; ++i) m->SetzeEditSText(QString::number(i));
  EXPECT_EQ(m->EditS->count(), 50);
  EXPECT_EQ(m->EditS->currentText(), QStringLiteral("59"));
  EXPECT_EQ(m->EditS->itemText(49), QStringLiteral("10"));
}

TEST_F(LSV2ManagerTest, PlaceIsKeptInTheProgramOptionsAcrossSettings) {
  w->ProgIni = std::make_unique<TMemIniFile>(pfad(QStringLiteral("Millora.INI")));
  m->move(120, 140);
  m->resize(400, 600);
  // Without the LSV2 protocol there is nothing for the window to do, so applying the settings
  // closes it. Closing is also what writes its place into the options.
  w->CpDrv->SetProtokollMode(pkmNone);
  w->LSV2ManagerNachEinstellungen();
  EXPECT_EQ(LSV2Manager1, nullptr);
  EXPECT_EQ(w->ProgIni->ReadInteger(QStringLiteral("Sonstiges"), QStringLiteral("LSV2Manager-Links"), -1), 120);
  EXPECT_EQ(w->ProgIni->ReadInteger(QStringLiteral("Sonstiges"), QStringLiteral("LSV2Manager-Hoehe"), -1), 600);
  // Status lines of the service go to its own list while there is no window.
  w->LSV2Dienst->Umgebung.SetzeEditSText(QStringLiteral("ohne Fenster"));
  EXPECT_EQ(w->LSV2Dienst->StatusListe.value(0), QStringLiteral("ohne Fenster"));

  w->CpDrv->SetProtokollMode(pkmLSV2_H);
  w->LSV2ManagerNachEinstellungen();
  ASSERT_TRUE(LSV2Manager1);
  // The old pointer went with the closed window, so m has to be taken again before anything is
  // read through it.
  m = LSV2Manager1;
  EXPECT_EQ(m->size(), QSize(400, 600));
  EXPECT_EQ(m->EditEEmpfV->text(), wurzel);
  m->SetzeEnabled = [this](bool setze) { sperren.push_back(setze); };

  // Stored on a larger screen: the window opens within this one.
  w->LSV2ManagerAnzeigen(false);
  // Written while the window is closed, since closing stores the current place and would overwrite
  // these values.
  w->ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("LSV2Manager-Oben"), 200);
  w->ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("LSV2Manager-Breite"), 5000);
  w->ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("LSV2Manager-Hoehe"), 5000);
  w->LSV2ManagerAnzeigen(true);
  ASSERT_TRUE(LSV2Manager1);
  m = LSV2Manager1;
  m->SetzeEnabled = [this](bool setze) { sperren.push_back(setze); };
  const QRect bildschirm = m->screen()->availableGeometry();
  EXPECT_LE(m->width(), bildschirm.width());
  EXPECT_LE(m->height(), bildschirm.height());
  // QRect::right() and bottom() name the last pixel inside, so the edge just behind it is one
  // more.
  EXPECT_LE(m->x() + m->width(), bildschirm.right() + 1);
  EXPECT_LE(m->y() + m->height(), bildschirm.bottom() + 1);
}

// --- the window against a control over TCP loopback ---------------------------------------------
// The control is a second port driver in a thread of its own, served by the
// file service (which answers as a control does), on a folder of its own.

namespace {

// Runs the control's side until ende is set. The driver, the service and the socket are created
// here because Qt objects with timers or sockets belong to the thread that made them. bereit tells
// the test that the driver is running.
void steuerungLaeuft(quint16 port, const QString& ordner, const std::atomic<bool>& ende, std::atomic<bool>& bereit) {
  TCommPortDriver m;
  m.SetProtokollMode(pkmLSV2_H);
  m.SetPollingDelay(5);
  TLSV2DateiDienst dienst(m);
  dienst.SetzeServierterOrdner(ordner);
  dienst.DateiLoeschenErlaubt = true;
  dienst.Verbinde();
  auto* sock = new QTcpSocket(&m);
  m.SetSchnittstType(stTCPIP);
  m.OnTCPIPIfConnected = [sock] { return sock->state() == QAbstractSocket::ConnectedState; };
  m.OnTCPIPSendeString = [sock](const QString& s) {
    const qint64 n = sock->write(cp1252::encode(s));
    sock->flush();
    return int(n);
  };
  QObject::connect(sock, &QTcpSocket::readyRead, [&m, sock] { m.TCPIPReadFileInBufferString += sock->readAll(); });
  sock->connectToHost(QHostAddress::LocalHost, port);
  // On failure bereit stays false, and the wait in the test ends in a failed assertion instead of
  // a hang.
  if (!sock->waitForConnected(20000)) return;
  m.ConnectTCPIP();
  bereit = true;
  // The thread has no event loop of its own, so timers and socket signals are handled here. The
  // short sleep keeps it from taking a whole processor core.
  while (!ende) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  // Stops the driver before the socket, which its callbacks use, goes away with it.
  m.DisconnectTCPIP();
}

// Uses the temporary folders and scripted dialogs of the base class, without the scripted control,
// which would take the place of the socket.
class LSV2ManagerTcpTest : public MilloraTest {};

} // namespace

TEST_F(LSV2ManagerTcpTest, ManagerListsFetchesRenamesAndDeletesOnAControlOverTcpLoopback) {
  const QString wurzel = pfad(QStringLiteral("pc")), tnc = pfad(QStringLiteral("tnc"));
  ASSERT_TRUE(QDir().mkpath(wurzel));
  ASSERT_TRUE(QDir().mkpath(tnc + QStringLiteral("/SUB")));
  SchreibeDatei(tnc + QStringLiteral("/A.H"), "0 BEGIN PGM A MM\r\n1 END PGM A MM\r\n");
  SchreibeDatei(tnc + QStringLiteral("/B.H"), "0 BEGIN PGM B MM\r\n1 END PGM B MM\r\n");

  TSendEmpf1 w;
  TCommPortDriver& drv = *w.CpDrv;
  QTcpServer server;
  QTcpSocket* client = nullptr;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  drv.SetProtokollMode(pkmLSV2_H);
  drv.SetSchnittstType(stTCPIP);
  drv.SetPollingDelay(5);
  // client is null until the control has connected. Until then the driver sees no connection and a
  // send reports 0 bytes.
  drv.OnTCPIPIfConnected = [&] { return client && client->state() == QAbstractSocket::ConnectedState; };
  drv.OnTCPIPSendeString = [&](const QString& s) {
    const qint64 n = client ? client->write(cp1252::encode(s)) : 0;
    if (client) client->flush();
    return int(n);
  };
  // The driver and the window are set up before the control connects. The handler runs from the
  // event loop during the wait below.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    client = server.nextPendingConnection();
    QObject::connect(client, &QTcpSocket::readyRead, [&] { drv.TCPIPReadFileInBufferString += client->readAll(); });
  });
  drv.ConnectTCPIP();
  w.DatenPfadO = wurzel;
  w.DatenPfadS = wurzel;
  w.AutoDateiname = true;
  w.FehlerNurInLogfile = true;
  w.LSV2DienstEinrichten();
  // In place of the transfer engine: the reception saves the fetched program.
  QByteArray empfang;
  drv.OnReceiveData = [&](TCommPortDriver* d, const char16_t* p, quint32 n, quint32) {
    if (n == 0 && d->FProtokollUebertragungsEnde) {
      SchreibeDatei(w.DatenPfadS + u'/' + d->FProtokollDateiname, empfang);
      empfang.clear();
      return;
    }
    // Program lines arrive with a zero character as line end. Writing it as CR LF restores the
    // bytes of the original file, which the comparison after the fetch relies on.
    for (quint32 i = 0; i < n; ++i) empfang += p[i] == 0 ? QByteArray("\r\n") : QByteArray(1, char(p[i]));
  };
  w.LSV2ManagerAnzeigen(true);
  TLSV2Manager1* m = LSV2Manager1;
  ASSERT_TRUE(m);

  // Declared before the thread because the thread uses both by reference and has to end before
  // they do.
  std::atomic<bool> ende = false, bereit = false;
  const quint16 port = server.serverPort();
  std::unique_ptr<QThread> maschine(QThread::create([&] { steuerungLaeuft(port, tnc, ende, bereit); }));
  maschine->start();
  // Runs on every way out, including a failed assertion. It is declared after the thread, so it is
  // destroyed first: the loop is told to stop and is joined before the thread object and the flags
  // go.
  auto stopp = qScopeGuard([&] {
    ende = true;
    maschine->wait();
  });
  // Waiting through the event loop lets this side accept the connection. Both conditions are
  // needed, as each side becomes ready on its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bereit && client; }, 10000));

  const auto status = [m] {
    QStringList l;
    for (int i = 0; i < m->EditS->count(); ++i) l << m->EditS->itemText(i);
    return l;
  };
  const auto namen = [m] {
    QStringList l;
    for (int i = 0; i < m->ListBoxDateien->count(); ++i) l << TLSV2Manager1::Eintrag(m->ListBoxDateien->item(i)).Name;
    return l;
  };

  m->SpeedButton1->click();
  EXPECT_EQ(status().front(), QStringLiteral("Ordner/Dateien-Anforderung: fertig")) << status().join(u'\n').toStdString();
  EXPECT_EQ(m->LabelMaschinenInfo->text(), QStringLiteral("Millora Win32 <No PLC> <No OPT>"));
  // The service reports the served folder as a drive root, so the manager does not see the real
  // path on the disk.
  EXPECT_EQ(m->AktVerz->text(), QStringLiteral("C:\\"));
  // Just the files appear here; SUB goes into the list of folders.
  EXPECT_EQ(namen(), (QStringList{QStringLiteral("A.H"), QStringLiteral("B.H")}));

  // Fetch both.
  m->ListBoxDateien->selectAll();
  // Makes A.H current without reducing the selection to it, so that both files are fetched.
  m->ListBoxDateien->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  m->ListBoxDateienClick();
  m->SpeedButton3->click();
  EXPECT_TRUE(status().contains(QStringLiteral("Datei-Anforderung: Datei A.H , fertig")));
  EXPECT_TRUE(status().contains(QStringLiteral("Datei-Anforderung: Datei B.H , fertig")));
  // Compares the contents after the full way through telegrams, line ends and saving.
  EXPECT_EQ(LeseDatei(wurzel + QStringLiteral("/A.H")), LeseDatei(tnc + QStringLiteral("/A.H")));
  EXPECT_EQ(LeseDatei(wurzel + QStringLiteral("/B.H")), LeseDatei(tnc + QStringLiteral("/B.H")));

  // Rename A.H to C.H.
  m->ListBoxDateien->clearSelection();
  m->ListBoxDateien->setCurrentRow(0);
  m->ListBoxDateienClick();
  dialoge().antworteEingabe(QStringLiteral("C.H"));
  m->SpeedButton5->click();
  EXPECT_TRUE(status().contains(QStringLiteral("Datei umbenennen: fertig")));
  EXPECT_TRUE(QFileInfo::exists(tnc + QStringLiteral("/C.H")));
  // The list is requested again after the rename, so C.H comes from the control and stands in
  // sorted order behind B.H.
  EXPECT_EQ(namen(), (QStringList{QStringLiteral("B.H"), QStringLiteral("C.H")}));

  // Delete B.H.
  m->ListBoxDateien->setCurrentRow(0);
  m->ListBoxDateienClick();
  m->SpeedButton4->click();  // the question is answered with its default, OK
  EXPECT_TRUE(status().contains(QStringLiteral("Datei Löschen: fertig")));
  EXPECT_FALSE(QFileInfo::exists(tnc + QStringLiteral("/B.H")));
  EXPECT_EQ(namen(), QStringList{QStringLiteral("C.H")});
  // Checked after the last command, so an error logged by any step above would show here.
  EXPECT_TRUE(w.FehlerLog().Zeilen().isEmpty());

  // On a real display (xvfb-run with QT_QPA_PLATFORM=xcb) a picture of both windows for review.
  if (const QString foto = qEnvironmentVariable("MILLORA_BILDSCHIRMFOTO"); !foto.isEmpty()) {
    w.move(0, 0);
    w.show();
    m->raise();
    // Gives the windows time to be painted before the screen is copied.
    QTest::qWait(500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(foto);
  }

  // The window closes while its owner and the driver still exist. The control's thread is still
  // running and is ended by the guard when the scope is left.
  w.LSV2ManagerAnzeigen(false);
  drv.DisconnectTCPIP();
}
