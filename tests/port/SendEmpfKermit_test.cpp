// The main window's Kermit handlers: server orders moving its folders, the
// packet trace in the logs, a listing shown in the manager, and the manager
// window's life and place.
#include "app/SendEmpfTest.h"
#include "support/OffeneBox.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "port/CommPortDriver.h"
#include "port/KermitManager.h"
#include "port/KermitPaket.h"
#include "KermitGegenstelle.h"
#include "common/CFileListBox.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/KontrollText.h"
#include "transfer/RemoteAnforderung.h"
#include "settings/SendEmpfVariablen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <optional>
#include <utility>

namespace {

class SendEmpfKermitTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    daten = m_dir.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(daten + QStringLiteral("/SUB1")));
    SchreibeDatei(daten + QStringLiteral("/P1.H"), "G01\r\n");
    starte();
    f().DatenPfadO = f().DatenPfadOSave = f().DatenPfadS = daten;
    f().KermitNachbarn.RemoteAnfordern = [this](const TKermitAuftrag& a) { anforderungen.append(a); };
    f().KermitNachbarn.EmpfangsOrdnerZeigen = [this](const QString& p) { empfangsOrdner = p; };
    f().KermitNachbarn.SetzeEnabled = [this](bool s) { gesperrt += s ? -1 : 1; };
  }
  void TearDown() override {
    if (fenster_) f().KermitManagerAnzeigen(false);
    SendEmpfTest::TearDown();
  }
  // The main port in Kermit mode on a pseudo-terminal pair whose other side a
  // real Kermit takes, in real time; peer: that Kermit's folder.
  TCommPortDriver& kermitLeitung(KermitLeitung& leitung, QString& peer) {
    uhr_.reset();
    EXPECT_TRUE(leitung.starte(m_dir.path()));
    peer = m_dir.filePath(QStringLiteral("peer"));
    EXPECT_TRUE(QDir().mkpath(peer));
    TCommPortDriver& d = *f().CpDrv;
    d.SetPortName(leitung.seiteA());
    d.SetProtokollMode(pkmKermit);
    d.SetPollingDelay(5);
    EXPECT_TRUE(d.Connect());
    return d;
  }
  QString order(const QString& o, const QString& daten) {
    QString fehler;
    f().CpDrvKermitOrder(nullptr, o, daten, fehler);
    return fehler;
  }

  // What the error log got since it held `vorher` lines (newest first).
  QString neueFehler(qsizetype vorher) {
    const QStringList& z = f().FehlerLog().Zeilen();
    return z.mid(0, z.size() - vorher).join(u'|');
  }

  QString daten;
  QList<TKermitAuftrag> anforderungen;
  QString empfangsOrdner;
  int gesperrt = 0;
};

QString g(QChar befehl, const QString& p) { return QString(befehl) + QChar(kermit::tochar(int(p.size()))) + p; }

} // namespace

TEST_F(SendEmpfKermitTest, FolderChangeMovesSendAndSaveFolderAndShowsThem) {
  f().KermitManagerAnzeigen(true);
  ASSERT_NE(KermitManager1, nullptr);
  EXPECT_EQ(order(QStringLiteral("G"), g(u'C', QStringLiteral("sub1"))), QString());
  EXPECT_EQ(f().DatenPfadO, daten + QStringLiteral("/SUB1"));
  EXPECT_EQ(f().DatenPfadS, daten + QStringLiteral("/SUB1"));
  EXPECT_EQ(empfangsOrdner, daten + QStringLiteral("/SUB1"));
  EXPECT_EQ(KermitManager1->EditESendeV->text(), daten + QStringLiteral("/SUB1"));
  EXPECT_EQ(KermitManager1->EditEEmpfV->text(), daten + QStringLiteral("/SUB1"));
  EXPECT_EQ(KermitManager1->EditS->text(), QStringLiteral("Remote Verzeichniswechsel ausgeführt"));
  EXPECT_EQ(order(QStringLiteral("G"), g(u'C', QStringLiteral(".."))), QString());
  EXPECT_EQ(order(QStringLiteral("G"), g(u'C', QStringLiteral(".."))), QStringLiteral("Verzeichniswechsel: zurueck nicht moeglich!"));
  EXPECT_EQ(f().DatenPfadO, daten);
}

TEST_F(SendEmpfKermitTest, PortEventsReachTheHandlersOnceBound) {
  TCommPortDriver port;
  f().CpDrv = &port;
  f().KermitEinrichten();
  QString fehler;
  port.OnKermitOrder(&port, QStringLiteral("G"), g(u'C', QStringLiteral("SUB1")), fehler);
  EXPECT_EQ(fehler, QString());
  EXPECT_EQ(f().DatenPfadO, daten + QStringLiteral("/SUB1"));
  f().CpDrv = nullptr;
}

TEST_F(SendEmpfKermitTest, GetOrderIsHandedToTheRemoteRequestOnlyWhenAllowed) {
  EXPECT_EQ(order(QStringLiteral("R"), QStringLiteral("P1.H")), QStringLiteral("Datei P1.H Remote ist nicht aktiviert!"));
  EXPECT_TRUE(anforderungen.isEmpty());
  f().KermitServer.RemoteSenden = true;
  EXPECT_EQ(order(QStringLiteral("R"), QStringLiteral("p1.h")), QString());
  ASSERT_EQ(anforderungen.size(), 1);
  EXPECT_EQ(anforderungen[0].RemoteDateien, QStringList{daten + QStringLiteral("/P1.H")});
  EXPECT_EQ(order(QStringLiteral("G"), QStringLiteral("X")), QStringLiteral("Befehl X wird nicht unterstuetzt"));
}

TEST_F(SendEmpfKermitTest, PacketTraceGoesToTheSendOrReceiveLogInHexNotation) {
  const char16_t paket[] = {1, ',', ' ', 'S', 'z', '\'', ' ', '@', '-', '#', 'Y', '1', '~', '[', 13};
  f().CpDrvKermitLogfile(nullptr, QStringLiteral("Sende       : "), paket, 15);
  f().CpDrvKermitLogfile(nullptr, QStringLiteral("Empfange    : "), paket, 3);
  EXPECT_TRUE(f().SendenLog().Zeilen().join(u'\n').contains(
      QStringLiteral("Sende       :  (L=15)  $01, Sz' @-#Y1~[$0D")))
      << f().SendenLog().Zeilen().join(u'\n').toStdString();
  EXPECT_TRUE(f().EmpfangenLog().Zeilen().join(u'\n').contains(QStringLiteral("Empfange    :  (L= 3)  $01, ")));
}

TEST_F(SendEmpfKermitTest, ReceivedListingIsShownInTheManager) {
  TCommPortDriver port;
  f().CpDrv = &port;
  f().KermitManagerAnzeigen(true);
  port.FKermitDirectory = QStringLiteral("Volume TNC");
  const std::u16string teil1 = u"Verzeichnis von TNC:\\NC\r\nSUB <DIR>\r\n";
  const std::u16string teil2 = u"PROG1   H\r\n";
  f().CpDrvKermitReceiveDirectory(&port, teil1.data(), quint32(teil1.size()), 0);
  f().CpDrvKermitReceiveDirectory(&port, teil2.data(), quint32(teil2.size()), 0);
  EXPECT_EQ(KermitManager1->EditS->text(), QStringLiteral("Empfange Verzeichnis Daten: 47 Byte"));
  EXPECT_EQ(gesperrt, 1);
  port.FProtokollUebertragungsEnde = true;
  f().CpDrvKermitReceiveDirectory(&port, nullptr, 0, 0);
  EXPECT_EQ(gesperrt, 0);
  EXPECT_EQ(KermitManager1->EditS->text(), QStringLiteral("Verzeichnis-Anforderung: beendet!"));
  EXPECT_EQ(KermitManager1->LabelAktVerz->text(), QStringLiteral("Aktuelles Verzeichnis von Volume TNC"));
  EXPECT_EQ(KermitManager1->AktVerz->text(), QStringLiteral("\\NC"));
  EXPECT_EQ(KermitManager1->ListBoxOrdner->item(0)->text(), QStringLiteral("SUB"));
  EXPECT_EQ(KermitManager1->ListBoxDateien->item(0)->text(), QStringLiteral("PROG1.H"));
  f().KermitManagerAnzeigen(false);
  f().CpDrv = nullptr;
}

TEST_F(SendEmpfKermitTest, ManagerKeepsItsPlaceInTheProgramOptions) {
  ASSERT_TRUE(f().ProgIni);
  f().ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Oben"), 120);
  f().ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Links"), -40);
  f().ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Breite"), 610);
  f().ProgIni->WriteInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Hoehe"), 470);
  f().KermitManagerAnzeigen(true);
  ASSERT_NE(KermitManager1, nullptr);
  // A place left of the screen moves in with the window's frame.
  const QRect r = KermitManager1->geometry();
  EXPECT_EQ(QRect(KermitManager1->frameGeometry().left(), r.top(), r.width(), r.height()), QRect(0, 120, 610, 470));
  EXPECT_EQ(KermitManager1->EditESendeV->text(), daten);
  KermitManager1->setGeometry(30, 140, 600, 450);
  f().KermitManagerAnzeigen(false);
  EXPECT_EQ(KermitManager1, nullptr);
  EXPECT_EQ(f().ProgIni->ReadInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Oben"), 0), 140);
  EXPECT_EQ(f().ProgIni->ReadInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Links"), 0), 30);
  EXPECT_EQ(f().ProgIni->ReadInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Breite"), 0), 600);
  EXPECT_EQ(f().ProgIni->ReadInteger(QStringLiteral("Sonstiges"), QStringLiteral("MaschinenManager-Hoehe"), 0), 450);
}

// The manager against C-Kermit as the machine's server, through the real window:
// a fetched file ends the wait and gives the window back; so does a listing
// that finds no file.
TEST_F(SendEmpfKermitTest, ManagerWaitsEndWithTheirStatusAndUnlockTheWindow) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  SchreibeDatei(peer + QStringLiteral("/HOLE.NC"), "G01 X1\r\nM30\r\n");
  f().KermitNachbarn.SetzeEnabled = [this](bool s) { f().SetzeEnabled(s); };
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("server"));
  ASSERT_TRUE(ck.laeuft());
  f().KermitManagerAnzeigen(true);
  TKermitManager1& m = *KermitManager1;

  m.AktDatei->setText(QStringLiteral("HOLE.NC"));
  m.SpeedButton3Click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.EditS->text() == QStringLiteral("Datei-Anforderung: beendet!"); }, 20000))
      << m.EditS->text().toStdString();
  EXPECT_EQ(f().SperrTiefe, 0);
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_FALSE(f().Empfang->EmpfRemoteDateiAktiv);
  // The next order at once: the server's B, still on its way behind the file's Z, is taken in first.
  // A filter that matches nothing gives C-Kermit's E "No files match": an empty
  // listing, not an error.
  const qsizetype vorher = f().FehlerLog().Zeilen().size();
  m.ComboBox1->setEditText(QStringLiteral("*.XYZ"));
  m.SpeedButton1Click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.EditS->text() == QStringLiteral("Verzeichnis-Anforderung: beendet!"); }, 20000))
      << m.EditS->text().toStdString();
  EXPECT_EQ(f().SperrTiefe, 0);
  EXPECT_FALSE(f().Empfang->EmpfVerzeichnisAktiv);
  EXPECT_EQ(neueFehler(vorher), QString());
  EXPECT_EQ(m.ListBoxDateien->count(), 0);
  EXPECT_EQ(m.ListBoxOrdner->count(), 0);
  EXPECT_EQ(m.LabelAktVerz->text(), QStringLiteral("Aktuelles Verzeichnis Maschine:"));
  d.Disconnect();
}

// C-Kermit as the server lists in its own form: the manager shows its files and
// folders, and a file chosen from that list is fetched and saved.
TEST_F(SendEmpfKermitTest, ManagerListsAndFetchesFromCKermit) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  SchreibeDatei(peer + QStringLiteral("/HOLE.NC"), "G01 X1\r\nM30\r\n");
  SchreibeDatei(peer + QStringLiteral("/MIT BLANK.H"), "G0\r\n");
  ASSERT_TRUE(QDir().mkpath(peer + QStringLiteral("/SUB")));
  f().KermitNachbarn.SetzeEnabled = [this](bool s) { f().SetzeEnabled(s); };
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("server"));
  ASSERT_TRUE(ck.laeuft());
  f().KermitManagerAnzeigen(true);
  TKermitManager1& m = *KermitManager1;

  m.SpeedButton1Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.EditS->text() == QStringLiteral("Verzeichnis-Anforderung: beendet!"); }, 20000))
      << m.EditS->text().toStdString();
  auto texte = [](QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
  };
  EXPECT_EQ(texte(m.ListBoxDateien), (QStringList{"HOLE.NC", "MIT BLANK.H"}));
  EXPECT_EQ(texte(m.ListBoxOrdner), QStringList{"SUB"});

  m.ListBoxDateien->setCurrentRow(0);
  m.ListBoxDateienClick();
  EXPECT_EQ(m.AktDatei->text(), QStringLiteral("HOLE.NC"));
  m.SpeedButton3Click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.EditS->text() == QStringLiteral("Datei-Anforderung: beendet!"); }, 20000))
      << m.EditS->text().toStdString() << f().FehlerLog().Zeilen().join(u'|').toStdString();
  const QByteArray geholt = LeseDatei(daten + QStringLiteral("/HOLE.NC"));
  EXPECT_TRUE(geholt.startsWith("G01 X1") && geholt.contains("M30")) << geholt.constData();
  d.Disconnect();
}

// An error box that the user leaves open runs its own loop: the port is still
// polled, and C-Kermit's listing request is answered meanwhile.
TEST_F(SendEmpfKermitTest, AnOpenErrorBoxDoesNotHoldBackARemoteDirectory) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  f().KermitNachbarn.RemoteAnfordern = [this](const TKermitAuftrag& a) { f().RemoteKern().KermitAnforderung(a); };

  OffeneBox box;
  bool beantwortet = false;
  QByteArray ausgabe;
  box.waehrend = [&] {
    KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("remote directory"));
    beantwortet = ck.warteEnde();
    ausgabe = ck.ausgabe();
  };
  {
    OffeneBoxEingesetzt eingesetzt(box);
    f().FehlerProdo(QStringLiteral("Fehler (102) Empfang"), QStringLiteral("Die Box bleibt offen"));
  }
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_TRUE(beantwortet) << ausgabe.constData();
  EXPECT_TRUE(ausgabe.contains("P1       H")) << ausgabe.constData();
  d.Disconnect();
}

namespace {
// The warning box as the real one leaves the desktop: answered with Ja, and no
// window of the program active any more when it has closed.
struct WarnungOhneFokus final : DialogService {
  int zeige(Nachricht& n) override {
    ScriptedDialogs::aktiv().zeige(n);
    QApplication::setActiveWindow(nullptr);
    return dlg::Ja;
  }
};
} // namespace

// One F4 press on the send tab in Kermit mode, with the manager's folder empty:
// one warning and one file at C-Kermit, even when the warning took the focus with it.
TEST_F(SendEmpfKermitTest, OneF4PressSendsTheProgramOnce) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("server"));
  ASSERT_TRUE(ck.laeuft());
  f().KermitManagerAnzeigen(true);
  KermitManager1->AktVerz->clear();
  f().DatenLadenZumSenden(daten + QStringLiteral("/P1.H"));
  ASSERT_TRUE(f().Geladen());
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  QApplication::setActiveWindow(&f());
  f().FileListBox1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f().FileListBox1; }, 20000));

  // A pseudo-terminal has no CTS to wait for.
  d.SetHwFlow(hfNONE);
  WarnungOhneFokus warnung;
  setzeDialoge(&warnung);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  setzeDialoge(&ScriptedDialogs::aktiv());
  EXPECT_FALSE(f().DatenSendenFehler) << f().EditS3->text().toStdString();

  int warnungen = 0;
  for (const Nachricht& n : dialoge().gezeigt) warnungen += n.text.contains(QStringLiteral("kein aktuelles Maschinen"));
  EXPECT_EQ(warnungen, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(peer + QStringLiteral("/P1.H")); }, 20000));
  // C-Kermit keeps the first copy under a backup name when the same file comes again.
  EXPECT_EQ(QDir(peer).entryList(QDir::Files), QStringList{QStringLiteral("P1.H")});
  d.Disconnect();
}

// The control window of a large program fills in pieces between the events;
// a Kermit send gives the events a pass only while a packet travels, so the
// pieces wait for the send's end and then the window ends whole.
TEST_F(SendEmpfKermitTest, TheControlWindowWaitsForAKermitSendAndEndsWholeAfterIt) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  // The file's bytes alone, without the machine's start and end characters; a pty has no CTS.
  const MaschinenVariablen gesichert = SendEmpfVariablen;
  const auto zurueck = qScopeGuard([&] { SendEmpfVariablen = gesichert; });
  SendBeginnZ.clear();
  SendAbschlussZ.clear();
  d.SetHwFlow(hfNONE);
  QByteArray programm;
  for (int n = 1; programm.size() < 600 * 1024; ++n) programm += "N" + QByteArray::number(n) + " G01 X12.5 Y-3 F200\r\n";
  SchreibeDatei(daten + QStringLiteral("/GROSS.H"), programm);
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("receive"));
  ASSERT_TRUE(ck.liest(leitung.seiteB()));

  f().DatenLadenZumSenden(daten + QStringLiteral("/GROSS.H"));
  ASSERT_TRUE(f().Geladen());
  QList<int> gezeigt;  // the window's characters at each packet sent
  d.KermitLogfileActive = true;
  d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t*, quint32) {
    if (art.startsWith(QLatin1String("Sende"))) gezeigt.append(f().SynMemoS->document()->characterCount());
  };
  f().BitBtn33Click(f().BitBtn33);
  EXPECT_FALSE(f().DatenSendenFehler) << f().EditS3->text().toStdString();
  ASSERT_TRUE(ck.warteEnde(20000));
  EXPECT_EQ(QFileInfo(peer + QStringLiteral("/GROSS.H")).size(), programm.size());

  ASSERT_GT(gezeigt.size(), 1000);
  EXPECT_EQ(gezeigt.count(gezeigt.front()), gezeigt.size());
  const QString ganz = KontrollTextOriginal(u'$', QString::fromLatin1(programm), f().HEXStriToStri(ZeilenEnde));
  EXPECT_LT(gezeigt.front(), ganz.size());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return f().SynMemoS->toPlainText() == QString(ganz).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); },
      20000));
  d.Disconnect();
}

// A send that fails before its first character (CTS never comes on a
// pseudo-terminal) reports its time-out and leaves no empty file at C-Kermit.
TEST_F(SendEmpfKermitTest, ASendThatFailsBeforeItsFirstCharacterLeavesNoFileAtThePeer) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  d.SetHwFlow(hfRTSCTS);
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("server"));
  ASSERT_TRUE(ck.laeuft());
  f().DatenLadenZumSenden(daten + QStringLiteral("/P1.H"));
  ASSERT_TRUE(f().Geladen());
  const int zeitGrenze = std::exchange(CTSSendeTimeout, 1);
  f().BitBtn33Click(f().BitBtn33);
  CTSSendeTimeout = zeitGrenze;
  EXPECT_TRUE(f().DatenSendenFehler);
  EXPECT_TRUE(f().EditS3->text().contains(QStringLiteral("CTS"))) << f().EditS3->text().toStdString();
  EXPECT_FALSE(QFile::exists(peer + QStringLiteral("/P1.H")));
  d.Disconnect();
}

// A send from the send tab that the other side breaks off, in the middle of a
// program larger than a packet: a silent peer, one that answers every data
// packet with N or with E, one whose parameters differ and one that keeps its
// own copy. Each leaves its reason in the error log and a red result, and its
// error box is open before the send returns.
TEST_F(SendEmpfKermitTest, EveryKermitSendThatEndsInErrorIsLoggedAndShownInRed) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  d.SetHwFlow(hfNONE);
  d.KermitTimeoutSend = 1500;
  QByteArray programm;
  for (int n = 1; programm.size() < 2000; ++n) programm += "N" + QByteArray::number(n) + " G01 X12.5\r\n";
  SchreibeDatei(daten + QStringLiteral("/P2.H"), programm);
  f().DatenLadenZumSenden(daten + QStringLiteral("/P2.H"));
  ASSERT_TRUE(f().Geladen());

  struct Fall {
    const char* gegenstelle;
    QString fehler;
  };
  const Fall faelle[] = {
      {"silent after the first data packet", QStringLiteral("Daten-Antwort: Timeout!")},
      {"N to every data packet", QStringLiteral("Daten-Antwort: Anzahl Negative Quittung ueberschritten!")},
      {"E to the first data packet", QStringLiteral("Daten-Antwort: Antwort = Abbruch/Fehler! Kein Platz")},
      {"C-Kermit without repeat counts", QStringLiteral("Init-Antwort: Empfangener Parameter (Vorsetzzeichen Wdhl.) unterschiedlich!")},
      {"C-Kermit keeping its copy", QStringLiteral("Daten-Antwort: Datei vom Empfaenger abgelehnt!")},
  };
  for (const Fall& fall : faelle) {
    const QString wer = QString::fromLatin1(fall.gegenstelle);
    std::unique_ptr<PaketSchreiber> maschine;
    std::optional<KermitPeer> ck;
    if (wer.startsWith(QLatin1String("C-Kermit"))) {
      SchreibeDatei(peer + QStringLiteral("/P2.H"), "ALT\r\n");
      ck.emplace(KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("receive"),
                               wer.contains(QLatin1String("repeat")) ? QStringLiteral("set repeat counts off")
                                                                     : QStringLiteral("set file collision discard")));
      ASSERT_TRUE(ck->liest(leitung.seiteB()));
    } else {
      maschine = std::make_unique<PaketSchreiber>(leitung.seiteB());
      ASSERT_TRUE(maschine->offen());
      const bool stumm = wer.startsWith(QLatin1String("silent"));
      const bool abbruch = wer.startsWith(QLatin1String("E "));
      maschine->antwort = [stumm, abbruch](const Paket& p) {
        if (p.typ == 'D') return stumm ? QByteArray() : abbruch ? paket('E', p.seq, "Kein Platz") : paket('N', p.seq, {});
        if (p.typ == 'E') return QByteArray();
        return paket('Y', p.seq, p.typ == 'S' ? p.daten : QByteArray());
      };
    }
    const qsizetype vorher = f().FehlerLog().Zeilen().size();
    const qsizetype boxen = fehlerDialoge().size();
    f().BitBtn33Click(f().BitBtn33);
    EXPECT_TRUE(neueFehler(vorher).contains(QStringLiteral("Fehler beim Senden (") + fall.fehler +
                                            QStringLiteral(") Datei: P2.H")))
        << fall.gegenstelle << ": " << neueFehler(vorher).toStdString();
    ASSERT_EQ(fehlerDialoge().size(), boxen + 1) << fall.gegenstelle;
    EXPECT_TRUE(fehlerDialoge().last().text.contains(fall.fehler)) << fall.gegenstelle;
    EXPECT_EQ(f().EditS3->text(), QStringLiteral("Fehler beim senden")) << fall.gegenstelle;
    const QColor farbe = f().EditS3->palette().color(QPalette::Text);
    EXPECT_TRUE(farbe.red() > 150 && farbe.green() < 100) << fall.gegenstelle;
    if (wer.startsWith(QLatin1String("C-Kermit"))) {
      ck->endet();
      EXPECT_EQ(LeseDatei(peer + QStringLiteral("/P2.H")), "ALT\r\n") << fall.gegenstelle;
    }
  }
  d.Disconnect();
}

// Esc on the send tab, and a line that the other end hangs up, end a Kermit
// send to C-Kermit in the middle of a large program at once, each with its
// own reason; an Esc pressed before the send does not count.
TEST_F(SendEmpfKermitTest, EscOrAHungUpLineEndsAKermitSendAtOnce) {
  struct EscZaehler final : TastenStatus {
    quint64 n = 0;
    bool gedrueckt(Taste) override { return false; }
    bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
    quint64 druecke(Taste t) override { return t == Taste::Esc ? n : 0; }
  } tasten;
  setzeTastenStatus(&tasten);
  const auto tastenZurueck = qScopeGuard([] { setzeTastenStatus(nullptr); });
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  d.SetHwFlow(hfNONE);
  const MaschinenVariablen gesichert = SendEmpfVariablen;
  const auto zurueck = qScopeGuard([&] { SendEmpfVariablen = gesichert; });
  SendBeginnZ.clear();
  SendAbschlussZ.clear();
  QByteArray programm;
  for (qint64 n = 1; programm.size() < 3 * 1024 * 1024; ++n)
    programm += "N" + QByteArray::number(n) + " G01 X" + QByteArray::number((n * 7919) % 1000) + " Y" +
                QByteArray::number((n * 104729) % 997 - 400) + " F" + QByteArray::number(100 + n % 300) + "\r\n";
  SchreibeDatei(daten + QStringLiteral("/GROSS.H"), programm);
  f().DatenLadenZumSenden(daten + QStringLiteral("/GROSS.H"));
  ASSERT_TRUE(f().Geladen());
  QApplication::setActiveWindow(&f());

  struct Fall {
    const char* name;
    bool esc;
    QString fehler;
  };
  // The hang-up ends the line: it comes last.
  const Fall faelle[] = {
      {"Esc", true, QStringLiteral("Senden mit der ESC Taste abgebrochen!")},
      {"hang-up", false, QStringLiteral("Leitung von der Gegenstelle getrennt (Eingabe-/Ausgabefehler)!")},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("receive"));
    ASSERT_TRUE(ck.liest(leitung.seiteB()));
    ++tasten.n;  // from before the send
    int pakete = 0;
    QElapsedTimer seit;
    d.KermitLogfileActive = true;
    d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t*, quint32) {
      if (!art.startsWith(QLatin1String("Sende")) || ++pakete != 300) return;
      seit.start();
      if (fall.esc)
        ++tasten.n;  // a tap, gone before the loop looks
      else
        leitung.beende();
    };
    const qsizetype vorher = f().FehlerLog().Zeilen().size();
    f().BitBtn33Click(f().BitBtn33);
    d.OnKermitLogfile = nullptr;
    ASSERT_TRUE(seit.isValid()) << "the send ended before its 300th packet";
    EXPECT_LT(seit.elapsed(), 3000);
    EXPECT_TRUE(f().DatenSendenFehler);
    EXPECT_TRUE(neueFehler(vorher).contains(QStringLiteral("Fehler (106.2) Senden")))
        << neueFehler(vorher).toStdString();
    // After the label of the packet it met (its reply awaited or not).
    EXPECT_TRUE(neueFehler(vorher).contains(QRegularExpression(QStringLiteral("Fehler beim Senden \\(Daten(-Antwort)?: ") +
                                                               QRegularExpression::escape(fall.fehler) +
                                                               QStringLiteral("\\) Datei: GROSS.H"))))
        << neueFehler(vorher).toStdString();
    EXPECT_EQ(f().EditS3->text(), QStringLiteral("Fehler beim senden"));
    // C-Kermit hears of the stop and ends.
    if (fall.esc) EXPECT_TRUE(ck.endet(10000)) << ck.ausgabe().toStdString();
  }
  d.Disconnect();
}

// A file fetched through the manager that C-Kermit does not have: its refusal
// reaches the user, with each block check set alike on both sides.
TEST_F(SendEmpfKermitTest, ManagerShowsTheServersRefusalOfAGetWithEveryBlockCheck) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  f().KermitNachbarn.SetzeEnabled = [this](bool s) { f().SetzeEnabled(s); };
  f().KermitManagerAnzeigen(true);
  TKermitManager1& m = *KermitManager1;
  for (const TKermitBlockCheck pruef : {kbc1ByteChecksum, kbc2ByteChecksum, kbc3ByteCRC}) {
    const int typ = int(pruef) + 1;
    d.KermitBlockCheck = pruef;
    d.ResetKermit();
    KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("server"),
                                        QStringLiteral("set block-check %1").arg(typ));
    ASSERT_TRUE(ck.liest(leitung.seiteB()));
    const qsizetype vorher = f().FehlerLog().Zeilen().size();
    m.AktDatei->setText(QStringLiteral("FEHLT.NC"));
    m.SpeedButton3Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.EditS->text() == QStringLiteral("Datei-Anforderung: Fehler!"); }, 20000))
        << typ << ": " << m.EditS->text().toStdString();
    EXPECT_TRUE(neueFehler(vorher).contains(QStringLiteral("Fehler bei Datei-Anforderung (File not found")))
        << typ << ": " << neueFehler(vorher).toStdString();
    EXPECT_EQ(f().SperrTiefe, 0);
  }
  d.Disconnect();
}

// A reception announced without a usable name is refused at once: the sender
// hears why before it sends the data, the error log has the reason, and
// nothing is saved.
TEST_F(SendEmpfKermitTest, AReceptionWithoutAUsableNameIsRefusedAndLogged) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  PaketSchreiber maschine(leitung.seiteB());
  ASSERT_TRUE(maschine.offen());
  const QStringList vorher = QDir(daten).entryList(QDir::Files);
  int seq = 0;
  for (const QByteArray& p : {paket('S', 0, "z' @-#Y1~"), paket('F', 1, ".."), paket('D', 2, "%PROG1#M#JG01#M#J"),
                              paket('Z', 3, {}), paket('B', 4, {})}) {
    maschine.schreibe(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return maschine.gelesen.size() == seq + 1; }, 10000)) << seq;
    EXPECT_EQ(maschine.gelesen.last().typ, seq == 0 ? 'Y' : 'E') << seq;
    ++seq;
  }
  EXPECT_EQ(maschine.gelesen[1].daten, "Fehler beim ermitteln des Dateinamens!");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return f().FehlerLog().Zeilen().join(u'|').contains(QStringLiteral("Fehler beim ermitteln des Dateinamens!")); },
      10000))
      << f().FehlerLog().Zeilen().join(u'|').toStdString();
  EXPECT_EQ(QDir(daten).entryList(QDir::Files), vorher);
  d.Disconnect();
}

// A sender whose parameters differ from ours hears why in an E, and so does
// the user: the error log and the receive result name the parameter. The
// same holds for a client's I packet.
TEST_F(SendEmpfKermitTest, AReceptionRefusedForItsParametersIsLoggedWithTheParameter) {
  KermitLeitung leitung;
  QString peer;
  TCommPortDriver& d = kermitLeitung(leitung, peer);
  ASSERT_TRUE(d.Connected());
  SchreibeDatei(peer + QStringLiteral("/P3.H"), "G01\r\n");
  struct Fall {
    const char* gegenstelle;
    QString einstellung;  // of C-Kermit; empty: an I packet of a client
    QString parameter;
  };
  const Fall faelle[] = {
      {"C-Kermit without repeat counts", QStringLiteral("set repeat counts off"), QStringLiteral("Vorsetzzeichen Wdhl.")},
      {"C-Kermit with CRC", QStringLiteral("set block-check 3"), QStringLiteral("Block Pruefung Typ")},
      {"a client offering CRC", QString(), QStringLiteral("Block Pruefung Typ")},
  };
  for (const Fall& fall : faelle) {
    const QString text = QStringLiteral("Empfangener Parameter (") + fall.parameter + QStringLiteral(") unterschiedlich!");
    const qsizetype vorher = f().FehlerLog().Zeilen().size();
    std::optional<KermitPeer> ck;
    std::unique_ptr<PaketSchreiber> client;
    if (!fall.einstellung.isEmpty()) {
      ck.emplace(KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("send P3.H"), fall.einstellung));
    } else {
      client = std::make_unique<PaketSchreiber>(leitung.seiteB());
      ASSERT_TRUE(client->offen());
      client->schreibe(paket('I', 0, "z' @-#Y3~"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !client->gelesen.isEmpty(); }, 10000));
      EXPECT_EQ(client->gelesen[0].typ, 'E');
      EXPECT_EQ(client->gelesen[0].daten, text.toLatin1());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return neueFehler(vorher).contains(text); }, 20000))
        << fall.gegenstelle << ": " << neueFehler(vorher).toStdString();
    EXPECT_TRUE(f().EditE3->text().contains(text)) << fall.gegenstelle << ": " << f().EditE3->text().toStdString();
    if (ck) ck->endet();
    d.ResetKermit();
  }
  EXPECT_FALSE(QFile::exists(daten + QStringLiteral("/P3.H")));
  d.Disconnect();
}
