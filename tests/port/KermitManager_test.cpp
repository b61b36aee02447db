// The Kermit manager window: its orders over a scripted Kermit server, the
// multi-file fetch and delete with their questions, the listing display, the
// local folders and the window's place.
#include "KermitGegenstelle.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/KermitManager.h"
#include "support/TestHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

// The main window as the manager sees it; a requested file "arrives" on the next event loop pass.
struct Hauptfenster : TKermitManagerUmgebung {
  // Null stands for a missing port; one test sets it back to null for that.
  TCommPortDriver* port = nullptr;
  QString o = QStringLiteral("/daten/o"), s = QStringLiteral("/daten/s");
  // Counts open locks: disabling adds one, enabling takes one away. 0 means everything is
  // released, 2 that two locks are still held.
  int gesperrt = 0;
  QList<int> timer1;
  QStringList fehler;
  bool autoDateiname = true;
  bool remoteAktiv = false;
  TKermitVerzeichnisEmpfang verzeichnis;
  std::function<void()> beiDateiAnforderung;
  int hilfe = 0;

  TCommPortDriver* Port() override { return port; }
  QString DatenPfadO() override { return o; }
  QString DatenPfadS() override { return s; }
  void SetzeDatenPfadO(const QString& p) override { o = p; }
  void SetzeDatenPfadS(const QString& p) override { s = p; }
  void SetzeEnabled(bool an) override { gesperrt += an ? -1 : 1; }
  void Timer1Starten(int ms) override { timer1.append(ms); }
  void FehlerProdo(const QString& m1, const QString& m2) override { fehler.append(m1 + u'|' + m2); }
  bool AutoDateiname() override { return autoDateiname; }
  TKermitVerzeichnisEmpfang& VerzeichnisEmpfang() override { return verzeichnis; }
  bool EmpfRemoteDateiAktiv() override { return remoteAktiv; }
  void SetzeEmpfRemoteDateiAktiv(bool a) override {
    remoteAktiv = a;
    // Queued instead of called, so the hook runs after this setter has returned and the caller has
    // to process events to see the file arrive. Without a hook nothing is queued.
    if (a && beiDateiAnforderung) QTimer::singleShot(0, beiDateiAnforderung);
  }
  void SetzeToolHelpContext(int k) override { hilfe = k; }
};

class KermitManagerTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    d.SetPollingDelay(65535);
    d.SetSchnittstType(stTCPIP);
    d.SetProtokollMode(pkmKermit);
    d.OnTCPIPIfConnected = [] { return true; };
    // The scripted server sits inside the driver's send callback: it turns the text back into line
    // bytes, splits them into packets and puts its replies straight into the driver's input
    // buffer. Each reply carries the sequence number of the packet it answers.
    d.OnTCPIPSendeString = [this](const QString& text) {
      for (const Paket& p : zerlege(cp1252::encode(text))) {
        if (p.typ == 'I') {
          // The driver's own parameters come back as the agreed ones. Such packets are not
          // recorded, so the tests see orders alone.
          d.TCPIPReadFileInBufferString += paket('Y', p.seq, p.daten);
          continue;
        }
        auftraege.append(QString(QChar(p.typ)) + QString::fromLatin1(p.daten));
        // Listing requests (G with D) and file requests (R) get no reply here. Their data would
        // come as a transfer of its own, which the tests leave out or play through the hook.
        if (p.typ == 'G' && !p.daten.startsWith('D'))
          d.TCPIPReadFileInBufferString += ablehnen.contains(p.daten) ? paket('E', p.seq, "Zugriff verweigert")
                                                                      : paket('Y', p.seq, {});
      }
      // Reports the whole text as sent.
      return int(text.size());
    };
    d.ConnectTCPIP();
    f.port = &d;
  }
  void dateienWaehlen(const QStringList& namen) {
    m.ListBoxDateien->addItems(namen);
    // The names were added just before, so findItems has a match and first() is valid.
    for (const QString& n : namen) m.ListBoxDateien->findItems(n, Qt::MatchExactly).first()->setSelected(true);
    m.AktDatei->setText(namen.first());
  }
  QStringList gewaehlt() const {
    QStringList g;
    for (QListWidgetItem* i : m.ListBoxDateien->selectedItems()) g.append(i->text());
    // Sorted, so that the order of selection does not matter to a comparison.
    g.sort();
    return g;
  }

  TestUhr uhr_;
  TCommPortDriver d;
  Hauptfenster f;
  // Declared after f, which it refers to, and so destroyed before it.
  TKermitManager1 m{f};
  QStringList auftraege;  // orders as they went on the line (quoted)
  QList<QByteArray> ablehnen;
};

} // namespace

TEST_F(KermitManagerTest, ListingRequestSendsTheFilterInUpperCaseAndWaitsForTheListing) {
  m.SpeedButton1Click();
  m.ComboBox1->setEditText(QStringLiteral("*.h"));
  m.SpeedButton1Click();
  EXPECT_EQ(m.ComboBox1->currentText(), QStringLiteral("*.H"));
  // The filter goes behind a length character, 32 plus its length: *.H has 3 characters, which
  // gives 35, '#'. As '#' is also the quoting character, it appears doubled on the line.
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("GD"), QStringLiteral("GD##*.H")}));
  EXPECT_EQ(m.EditS->text(), QStringLiteral("Verzeichnis-Anforderung: warte auf Daten ..."));
  EXPECT_TRUE(f.verzeichnis.EmpfVerzeichnisAktiv);
  EXPECT_EQ(f.timer1, (QList<int>{5000, 5000}));
  EXPECT_EQ(f.gesperrt, 2) << "locked until each listing arrives";
}

TEST_F(KermitManagerTest, ChangingToTheParentSendsABackslashAndListsAgain) {
  m.AktOrdner->setText(QStringLiteral(".."));
  m.SpeedButton2Click();
  // The backslash is one character long, so its length character is 33, '!'. The listing request
  // follows once the change has been confirmed.
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("GC!\\"), QStringLiteral("GD")}));
  EXPECT_EQ(f.gesperrt, 1) << "only the listing's lock remains";
}

TEST_F(KermitManagerTest, FailedRequestsUnlockAndReportTheEnginesText) {
  // SUB1 has four characters, hence '$' (36) as its length character. The leading C is the order
  // to change folder.
  ablehnen = {"C$SUB1"};
  m.AktOrdner->setText(QStringLiteral("SUB1"));
  m.SpeedButton2Click();
  EXPECT_EQ(m.EditS->text(), QStringLiteral("Ordnerwechsel-Anforderung: Fehler!"));
  EXPECT_EQ(f.gesperrt, 0);
  EXPECT_EQ(f.fehler, QStringList{QStringLiteral("Fehler bei Ordnerwechsel-Anforderung|Fehler bei Ordnerwechsel-Anforderung "
                                                 "(Anforderung-Antwort: Antwort = Abbruch/Fehler! Zugriff verweigert)")});
  // Without a port the request has to fail the same way: error text shown and the lock released
  // again.
  f.port = nullptr;
  m.SpeedButton1Click();
  EXPECT_EQ(m.EditS->text(), QStringLiteral("Verzeichnis-Anforderung: Fehler!"));
  EXPECT_EQ(f.gesperrt, 0);
}

TEST_F(KermitManagerTest, SeveralFilesNeedAutomaticNamesOtherwiseOnlyAMessage) {
  f.autoDateiname = false;
  dateienWaehlen({QStringLiteral("A.H"), QStringLiteral("B.H"), QStringLiteral("C.H")});
  m.SpeedButton3Click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  // The refusal comes before any packet is built, so no order is on record afterwards.
  EXPECT_EQ(dialoge().gezeigt[0].text,
            QStringLiteral("Mehrfachanforderungen sind nur bei aktivierten \"Empf. Auto-Dateiname+Sichern\" möglich!"));
  EXPECT_TRUE(auftraege.isEmpty());
}

TEST_F(KermitManagerTest, FetchAsksBeforeGoingOnAfterATimedOutFile) {
  dateienWaehlen({QStringLiteral("a.h"), QStringLiteral("b.h"), QStringLiteral("c.h")});
  int anforderung = 0;
  f.beiDateiAnforderung = [&] {
    // The main window's reception ends the wait; the second file times out.
    m.EditS->setText(++anforderung == 2 ? QStringLiteral("Datei-Anforderung: Timeout!")
                                        : QStringLiteral("Datei-Anforderung: beendet!"));
    f.remoteAktiv = false;
  };
  // One answer is enough, because the question comes up for the failed file alone.
  dialoge().antworte(dlg::OK);
  m.SpeedButton3Click();
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("RA.H"), QStringLiteral("RB.H"), QStringLiteral("RC.H")}));
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Mit dem restlichen Dateien anfoderungen fortfahren?"));
  // Fetched files lose their selection and the timed-out one keeps it, so it can be requested
  // again. The list keeps the lower-case names although the orders went out in upper case.
  EXPECT_EQ(gewaehlt(), QStringList{QStringLiteral("b.h")});
}

TEST_F(KermitManagerTest, FetchStopsWhenTheUserCancels) {
  dateienWaehlen({QStringLiteral("A.H"), QStringLiteral("B.H")});
  f.beiDateiAnforderung = [&] {
    m.EditS->setText(QStringLiteral("Datei-Anforderung: Timeout!"));
    f.remoteAktiv = false;
  };
  dialoge().antworte(dlg::Abbrechen);
  m.SpeedButton3Click();
  // B.H must not be requested: cancelling ends the whole series, not just the current file.
  EXPECT_EQ(auftraege, QStringList{QStringLiteral("RA.H")});
}

TEST_F(KermitManagerTest, RefusedDeletionKeepsTheEntrySelectedAndIsReported) {
  // Names the file as it is sent, in upper case and with the length character for 3 doubled by
  // quoting.
  ablehnen = {"E##B.H"};
  dateienWaehlen({QStringLiteral("a.h"), QStringLiteral("b.h"), QStringLiteral("c.h")});
  // The answers are used up in the order in which the questions appear.
  dialoge().antworte(dlg::OK);  // delete all three
  dialoge().antworte(dlg::OK);  // go on after the failure
  m.SpeedButton4Click();
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Alle 3 markierten Datein auf Maschine wirklich löschen?"));
  // The refusal of the second file does not stop the third, and the list is requested once at the
  // end, not after each file.
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("GE##A.H"), QStringLiteral("GE##B.H"), QStringLiteral("GE##C.H"),
                                    QStringLiteral("GD")}));
  EXPECT_EQ(f.fehler, QStringList{QStringLiteral("Fehler bei Löschen-Anforderung|Fehler bei Löschen-Anforderung Datei: b.h "
                                                 "(Anforderung-Antwort: Antwort = Abbruch/Fehler! Zugriff verweigert)")});
  EXPECT_EQ(f.gesperrt, 1) << "only the new listing's lock remains";
}

TEST_F(KermitManagerTest, SingleDeletionAsksFirstAndNothingHappensOnCancel) {
  m.AktDatei->setText(QStringLiteral("PROG1.H"));
  dialoge().antworte(dlg::Abbrechen);
  m.SpeedButton4Click();
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Datei PROG1.H auf Maschine wirklich löschen?"));
  EXPECT_TRUE(auftraege.isEmpty());
  dialoge().antworte(dlg::OK);
  m.SpeedButton4Click();
  // The cancelled first attempt left nothing behind. PROG1.H has seven characters, so its length
  // character is 39, the apostrophe, which needs no quoting.
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("GE'PROG1.H"), QStringLiteral("GD")}));
}

TEST_F(KermitManagerTest, ListingFillsSortedListsAndClicksChooseEntries) {
  // Folders and files are both given in reverse order, so that the sorting shows.
  m.ZeigeVerzeichnis({QStringLiteral("\\NC"), {QStringLiteral("ZZ"), QStringLiteral("AA")},
                      {QStringLiteral("P2.H"), QStringLiteral("P1.H")}},
                     QStringLiteral("TNC"));
  EXPECT_EQ(m.LabelAktVerz->text(), QStringLiteral("Aktuelles Verzeichnis von TNC"));
  EXPECT_EQ(m.AktVerz->text(), QStringLiteral("\\NC"));
  EXPECT_EQ(m.ListBoxOrdner->item(0)->text(), QStringLiteral("AA"));
  EXPECT_EQ(m.ListBoxDateien->item(0)->text(), QStringLiteral("P1.H"));
  // Row 1 is P2.H after sorting. The click handler is called directly because selecting a row from
  // code is no mouse click.
  m.ListBoxDateien->setCurrentRow(1);
  m.ListBoxDateienClick();
  EXPECT_EQ(m.AktDatei->text(), QStringLiteral("P2.H"));
  // Sent as key events, since setText would not raise textEdited as typing does.
  QTest::keyClicks(m.AktDatei, QStringLiteral("X"));
  EXPECT_TRUE(m.ListBoxDateien->selectedItems().isEmpty()) << "typing drops the list's choice";
}

TEST_F(KermitManagerTest, LocalFoldersLoseATrailingSeparator) {
  // The folder dialog's answer ends in a separator that must be gone from the stored path.
  dialoge().antworteDatei(m_dir.path() + u'/');
  m.EditESendeV->setText(QStringLiteral("/x"));
  m.BitBtn1Click();
  EXPECT_EQ(f.o, m_dir.path());
  m.EditEEmpfV->setText(QStringLiteral("/empfang/"));
  // A typed folder is taken over when the field is left; the call stands for that change of focus.
  // Path and field must both show the shortened form.
  m.EditEEmpfVExit();
  EXPECT_EQ(f.s, QStringLiteral("/empfang"));
  EXPECT_EQ(m.EditEEmpfV->text(), QStringLiteral("/empfang"));
}

TEST(KermitManagerPlatz, StoredPlaceIsPulledBackOntoTheScreens) {
  const QList<QRect> monitore = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Fall {
    int oben, links, erwOben, erwLinks;
  };
  // Top and left are judged separately. The screens together span columns 0 to 3199 (1920 + 1280),
  // so 3199 stays and 3200 goes back to 0. Row 1080 is the first below the taller screen, so the
  // top becomes 0 while the left of 2000 is kept.
  const Fall faelle[] = {{100, 200, 100, 200}, {-5, -1, 0, 0}, {100, 3200, 100, 0}, {1080, 2000, 0, 2000}, {50, 3199, 50, 3199}};
  for (const Fall& fall : faelle) {
    const QRect r = KermitManagerPlatz(fall.oben, fall.links, 500, 400, monitore);
    // QRect takes left before top, the function under test top before left.
    EXPECT_EQ(r, QRect(fall.erwLinks, fall.erwOben, 500, 400)) << fall.oben << " " << fall.links;
  }
}
