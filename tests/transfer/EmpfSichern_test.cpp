// The save-received-data dialog: saving under a typed name, the name check
// against the listed files, deleting files and folders, and its use by the
// main window's hand-save.
#include "TestUmgebung.h"
#include "app/SendEmpfTest.h"
#include "common/CFileListBox.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfSichern.h"
#include "transfer/EmpfangsEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// Prepares a dialog on folder E with a received program, the extension ".NC" and permission to
// delete. Tests change single settings before calling zeige(); the paths that the dialog reports
// as saved collect in seite.
class EmpfSichernTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    QDir().mkpath(pfad("E"));
    d = std::make_unique<TEmpfSichern1>(t.umgebung());
    d->EmpfDaten = QStringLiteral("%\r\nN1\r\n");
    d->DatenEXT = QStringLiteral(".NC");
    d->DatenPfad = pfad("E");
    d->DateiLoeschenErlaubt = true;
    d->EmpfangsSeiteGesichert = [this](const QString& datei, const QString&) { seite.append(datei); };
  }
  void TearDown() override {
    // The dialog goes first, while the base fixture and the environment it was built from still
    // exist.
    d.reset();
    MilloraTest::TearDown();
  }
  // Test files have to be written before this call to be in the list. A successful save hides the
  // dialog, so each further save needs another call.
  void zeige() {
    d->show();
    d->Aktualisieren();
  }
  int zeile(const QString& name) {
    for (int i = 0; i < d->FileListBox1->count(); ++i)
      if (d->FileListBox1->Eintrag(i) == name) return i;
    // The same value that QListWidget uses for no current row, so it stands for "not listed" in
    // comparisons with currentRow().
    return -1;
  }
  TestUmgebung t;
  std::unique_ptr<TEmpfSichern1> d;
  QStringList seite;
};

TEST_F(EmpfSichernTest, ATypedNameGetsTheExtensionUnlessItIsAPoint) {
  struct Fall {
    QString endung, eingabe, datei;
  };
  // "P1" has no extension and gets ".NC"; the setting "." adds nothing to "P2"; "P3.H" brings its
  // own and keeps it.
  for (const Fall& f : {Fall{".NC", "P1", "P1.NC"}, Fall{".", "P2", "P2"}, Fall{".NC", "P3.H", "P3.H"}}) {
    d->DatenEXT = f.endung;
    zeige();
    d->EditFile->setText(f.eingabe);
    d->Sichern1Click();
    EXPECT_EQ(d->EditFile->text(), f.datei);
    EXPECT_EQ(LeseDatei(pfad("E/" + f.datei)), "%\r\nN1\r\n");
    EXPECT_EQ(d->Ergebnis, ", von Hand gesichert (" + f.datei + ")");
    EXPECT_FALSE(d->isVisible());
  }
  // One report per save, in the order of the saves and with the full path, while Ergebnis names
  // the file alone.
  EXPECT_EQ(seite, (QStringList{pfad("E/P1.NC"), pfad("E/P2"), pfad("E/P3.H")}));
}

TEST_F(EmpfSichernTest, AnEmptyNameOrTheExtensionAloneIsRefused) {
  zeige();
  // ".NC" has nothing in front of the extension and is refused just like the empty name, so two
  // messages are expected.
  for (const char* name : {"", ".NC"}) {
    d->EditFile->setText(QString::fromLatin1(name));
    d->Sichern1Click();
  }
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Aktueller Dateiname ung\u00fcltig!");
  EXPECT_TRUE(QDir(pfad("E")).isEmpty());
  EXPECT_TRUE(d->isVisible());
}

TEST_F(EmpfSichernTest, TypingTheNameOfAListedFileSelectsItAndTurnsRed) {
  SchreibeDatei(pfad("E/P1.NC"), "alt");
  zeige();
  // The match ignores case and completes the extension: "p1" finds "P1.NC". A mere beginning such
  // as "p" does not match, which clears both the selection and the red colour.
  d->EditFile->setText(QStringLiteral("p1"));
  EXPECT_EQ(d->FileListBox1->currentRow(), zeile("P1.NC"));
  EXPECT_EQ(d->EditFile->palette().color(QPalette::Text), QColor(Qt::red));
  d->EditFile->setText(QStringLiteral("p"));
  EXPECT_EQ(d->FileListBox1->currentRow(), -1);
  EXPECT_NE(d->EditFile->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(EmpfSichernTest, SavingOverAProgramKeepsItsBackupAndAFailureIsLogged) {
  SchreibeDatei(pfad("E/P1.NC"), "alt");
  d->Sicherung.BAKDateiErstellen = true;
  zeige();
  d->EditFile->setText(QStringLiteral("P1"));
  d->Sichern1Click();
  // The backup takes the program's base name with ".BAK" and holds the content from before the
  // save.
  EXPECT_EQ(LeseDatei(pfad("E/P1.BAK")), "alt");
  EXPECT_EQ(LeseDatei(pfad("E/P1.NC")), "%\r\nN1\r\n");

  // A read-only program stays, the dialog stays open and the error log names it.
  d->Sicherung.BAKDateiErstellen = false;
  QFile::setPermissions(pfad("E/P1.NC"), QFileDevice::ReadOwner);
  // Different data from the first save, so the old text found in the file afterwards proves that
  // nothing was written.
  d->EmpfDaten = QStringLiteral("neu");
  zeige();
  d->EditFile->setText(QStringLiteral("P1.NC"));
  d->Sichern1Click();
  EXPECT_EQ(LeseDatei(pfad("E/P1.NC")), "%\r\nN1\r\n");
  EXPECT_TRUE(d->isVisible());
  ASSERT_EQ(t.fehler.size(), 1);
  EXPECT_EQ(t.fehler[0].first, "Fehler (114) Auto-Hand-Sichern");
  // Compares only the beginning; the message may go on after this text.
  EXPECT_TRUE(t.fehler[0].second.startsWith("Fehler beim Auto-Hand-Sichern der Daten (" + pfad("E/P1.NC") +
                                            ") , Datei ist Schreibgesch\u00fctzt! "));
}

TEST_F(EmpfSichernTest, OpenedByAChannelItLeavesTheReceiveTabAlone) {
  d->MultitaskAktiv = true;
  // Starts with the text for "not saved", which a successful save has to replace.
  d->Ergebnis = QStringLiteral(", von Hand nicht gesichert!");
  zeige();
  d->EditFile->setText(QStringLiteral("K1"));
  d->Sichern1Click();
  EXPECT_TRUE(seite.isEmpty());
  EXPECT_EQ(d->Ergebnis, ", von Hand gesichert (K1.NC)");
}

TEST_F(EmpfSichernTest, DeletingAFileAsksAgainForItsBackup) {
  SchreibeDatei(pfad("E/P1.NC"), "p");
  SchreibeDatei(pfad("E/P1.BAK"), "b");
  zeige();
  d->FileListBox1->setCurrentRow(zeile("P1.NC"));
  // Answers are used up in the order of the questions: yes for the program, no for its backup.
  dialoge().antworte(dlg::Ja);
  dialoge().antworte(dlg::Nein);
  d->Button3Click();
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Datei \"P1.NC\" wirklich l\u00f6schen?");
  EXPECT_EQ(dialoge().gezeigt[1].text, "Die Sicherungskopie \"P1.BAK\" auch l\u00f6schen?");
  EXPECT_FALSE(QFile::exists(pfad("E/P1.NC")));
  EXPECT_TRUE(QFile::exists(pfad("E/P1.BAK")));
  // The list has been read again after the deletion, without the test asking for it.
  EXPECT_EQ(zeile("P1.NC"), -1);
}

TEST_F(EmpfSichernTest, FoldersAreMadeAndOnlyEmptyOnesRemoved) {
  zeige();
  dialoge().antworteEingabe(QStringLiteral("NEU"));
  d->Button1Click();
  EXPECT_TRUE(QFileInfo(pfad("E/NEU")).isDir());
  EXPECT_FALSE(d->DirectoryListBox1->findItems(QStringLiteral("NEU"), Qt::MatchExactly).isEmpty());

  SchreibeDatei(pfad("E/NEU/X.NC"), "x");
  // Button2 removes the folder the dialog is currently in, so the test has to enter it first.
  d->SetzeVerzeichnis(pfad("E/NEU"));
  d->Button2Click();
  EXPECT_TRUE(QFileInfo(pfad("E/NEU")).isDir());
  // The dialog moves up to the parent even though the removal failed, which is why the folder is
  // entered again before the second try.
  EXPECT_EQ(d->Verzeichnis(), pfad("E"));
  ASSERT_EQ(t.fehler.size(), 1);
  EXPECT_EQ(t.fehler[0], qMakePair(QStringLiteral("Fehler (116) Verzeichnis l\u00f6schen"),
                                   QString("Fehler beim l\u00f6schen des Verzeichnisses: " + pfad("E/NEU"))));

  QFile::remove(pfad("E/NEU/X.NC"));
  d->SetzeVerzeichnis(pfad("E/NEU"));
  d->Button2Click();
  EXPECT_FALSE(QFileInfo(pfad("E/NEU")).exists());
}

// --- the main window's hand saving --------------------------------------------------

class HandSichernTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    f().FehlerNurInLogfile = true;
    f().DatenPfadS = pfad("E");
  }
};

TEST_F(HandSichernTest, OnlyHandSavingOpensTheDialogWithTheDetectedNameAndUpdatesTheReceiveTab) {
  // These settings are shared beyond this test, so they are copied here and put back as soon as
  // the call returns.
  const MaschinenVariablen vorher = SendEmpfVariablen;
  SendEmpfVariablen.AutoHandSichern = true;
  f().AutoDateiname = false;
  // Has to be queued before EmpfDatenSichern(), which does not return until the dialog is closed;
  // the save click in here ends it.
  QTimer::singleShot(0, [this] {
    ASSERT_TRUE(EmpfSichern1);
    // The first data line supplies both parts: SUB.WPD becomes the folder SUB, and _N_TEIL1_MPF
    // the name TEIL1. That line stays in the saved file.
    EXPECT_EQ(EmpfSichern1->EditFile->text(), "TEIL1.CNC");
    EXPECT_EQ(EmpfSichern1->Verzeichnis(), pfad("E/SUB"));
    EmpfSichern1->Sichern1Click();
  });
  f().Empfang->EmpfDaten = QStringLiteral("WKS.DIR\\SUB.WPD\\_N_TEIL1_MPF\r\nM30\r\n");
  f().EmpfDatenSichern();
  SendEmpfVariablen = vorher;
  EXPECT_EQ(LeseDatei(pfad("E/SUB/TEIL1.CNC")), "WKS.DIR\\SUB.WPD\\_N_TEIL1_MPF\r\nM30\r\n");
  EXPECT_TRUE(f().EditE3->text().endsWith(" Byte beendet, Bitte noch Sichern!, von Hand gesichert (TEIL1.CNC)"));
  EXPECT_EQ(f().EmpfangenerDateiName, pfad("E/SUB/TEIL1.CNC"));
  EXPECT_TRUE(f().BitBtn19->isEnabled());
  EXPECT_EQ(f().EditE2->text(), "bereit zum empfangen ");
}

TEST_F(HandSichernTest, TheHandSaveButtonWritesUnderTheChosenName) {
  f().Empfang->EmpfDaten = QStringLiteral("N1");
  f().EditE3->setText(QStringLiteral("empfangene Daten: 2 Byte beendet, Bitte noch Sichern!"));
  // The file dialog takes this prepared answer, so it has to be set before the click.
  dialoge().antworteDatei(pfad("E/HAND.NC"));
  QDir().mkpath(pfad("E"));
  f().BitBtn25->click();
  EXPECT_EQ(LeseDatei(pfad("E/HAND.NC")), "N1");
  // The result is appended to the text already in the field; the log entry carries the full path
  // as well.
  EXPECT_EQ(f().EditE3->text(), "empfangene Daten: 2 Byte beendet, Bitte noch Sichern!, von Hand gesichert");
  EXPECT_EQ(f().EmpfangenerDateiName, pfad("E/HAND.NC"));
  // Brings the log up to date before its lines are read.
  f().LogAnzeigenAktualisieren();
  EXPECT_TRUE(f().EmpfangenLog().Zeilen().join('\n').contains(", von Hand gesichert " + pfad("E/HAND.NC")));
}

} // namespace
