/*
 * Drives the update wizard through its buttons as a user would. The fixture lays out a delivery
 * folder, an installed program and the INI file that leads to it; fenster opens the wizard on
 * them, and the tests find its widgets by object name and check the page after each step. The
 * pages come in the order Lizenz, Information, Ordner, Bereit, Abschluss, Fertig, and the
 * installation runs between Bereit and Abschluss. The last two tests cover UpdateDarfStarten,
 * which decides whether the wizard may start while the main program could be running.
 */
#include "update/Update1.h"

#include "platform/LaufendesProgramm.h"
#include "VorgetaeuschteDateien.h"
#include "update/UpdateStart.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

using update::Seite;

class Update1Test : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    wiz = pfad(QStringLiteral("wiz"));
    prog = pfad(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkpath(wiz + QStringLiteral("/Update-Files")));
    ASSERT_TRUE(QDir().mkpath(prog));
    ASSERT_TRUE(QDir().mkpath(pfad(QStringLiteral("konfig/millora"))));
    // The wizard finds the installed program through this entry: without the quotes and
    // "/UnInstall" it gives prog, which is expected later as the suggested folder.
    SchreibeDatei(pfad(QStringLiteral("konfig/millora/Uninstall.INI")),
                  "[Millora Datentransfer]\r\nUninstallString=\"" + prog.toUtf8() + "/UnInstall\"\r\n");
    // The bold first word and the \'fc, an ü, show later that the page keeps formats and decodes
    // characters.
    text(QStringLiteral("Update-LIZENZ.RTF"), "{\\rtf1 {\\b Lizenz} f\\'fcr alle}");
    text(QStringLiteral("Update-INSTALL.RTF"), "{\\rtf1 Vor dem Update}");
    text(QStringLiteral("Update-LIESMICH.RTF"), "{\\rtf1 Nach dem Update}");
    // "neu" here and "alt" in prog make it visible whether the program was replaced.
    SchreibeDatei(wiz + QStringLiteral("/Update-Files/Millora.EX_"), "neu");
    SchreibeDatei(prog + QStringLiteral("/millora"), "alt");
  }
  void text(const QString& name, const QByteArray& inhalt) { SchreibeDatei(wiz + QStringLiteral("/Update-Files/") + name, inhalt); }

  std::unique_ptr<TUpdate2> fenster() {
    auto w = std::make_unique<TUpdate2>(wiz);
    // Set before any page is opened, so that the wizard looks into the test's configuration
    // folder.
    w->KonfigOrdner = {pfad(QStringLiteral("konfig"))};
    w->show();
    return w;
  }
  template <class T> static T* teil(TUpdate2& w, const char* name) {
    T* t = w.findChild<T*>(QString::fromLatin1(name));
    // Reports the name of a missing widget before the caller uses the pointer.
    EXPECT_NE(t, nullptr) << name;
    return t;
  }

  TestUhr zeit;
  QString wiz, prog;
};

TEST_F(Update1Test, DurchAlleSeiten) {
  auto w = fenster();
  auto* weiter = teil<QPushButton>(*w, "Weiter");
  auto* zurueck = teil<QPushButton>(*w, "Zurueck");
  auto* abbrechen = teil<QPushButton>(*w, "Abbrechen");
  auto* ja = teil<QRadioButton>(*w, "RadioButtonJa");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Update - Millora Datentransfer"));
  EXPECT_EQ(w->size(), QSize(517, 363));
  // There is nothing to go back to from the first page.
  EXPECT_FALSE(zurueck->isVisible());

  weiter->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Lizenz);
  EXPECT_EQ(teil<QTextEdit>(*w, "RichEdit1")->toPlainText(), QStringLiteral("Lizenz f\u00fcr alle"));
  const QTextFragment lizenz = teil<QTextEdit>(*w, "RichEdit1")->document()->begin().begin().fragment();
  EXPECT_EQ(lizenz.text(), QStringLiteral("Lizenz"));
  EXPECT_EQ(lizenz.charFormat().fontWeight(), QFont::Bold);
  // The licence page holds the user until the agreement is chosen.
  EXPECT_FALSE(weiter->isEnabled());
  ja->click();
  EXPECT_TRUE(weiter->isEnabled());
  weiter->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Information);
  EXPECT_EQ(teil<QTextEdit>(*w, "RichEdit2")->toPlainText(), QStringLiteral("Vor dem Update"));
  // Back withdraws the agreement.
  zurueck->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Lizenz);
  EXPECT_FALSE(ja->isChecked());
  EXPECT_FALSE(weiter->isEnabled());
  ja->click();
  // The first click leads to Information again, the second to Ordner.
  weiter->click();
  weiter->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Ordner);
  EXPECT_EQ(teil<QLineEdit>(*w, "Edit1")->text(), prog);
  EXPECT_EQ(teil<QLabel>(*w, "LabelStandartOrdner")->text(), QStringLiteral("Der Standard Pfad ist : /opt/millora"));
  weiter->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Bereit);
  EXPECT_EQ(weiter->text(), QStringLiteral("&Update"));
  EXPECT_EQ(teil<QPlainTextEdit>(*w, "Zusammenfassung")->toPlainText(),
            QStringLiteral("Zusammenfassung:\n\n    Installationsverzeichnis:\n        ") + prog);

  dialoge().reset();
  dialoge().antworte(dlg::Nein);  // no backup
  // The click returns only when the installation is done, so the new page and the replaced file
  // can be checked at once. The answer had to be queued before it.
  weiter->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Abschluss);
  EXPECT_EQ(LeseDatei(prog + QStringLiteral("/millora")), "neu");
  EXPECT_EQ(teil<QTextEdit>(*w, "RichEdit3")->toPlainText(), QStringLiteral("Nach dem Update"));
  // Once the files are installed, neither going back nor cancelling is offered.
  EXPECT_FALSE(zurueck->isVisible());
  EXPECT_FALSE(abbrechen->isVisible());
  weiter->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Fertig);
  EXPECT_EQ(weiter->text(), QStringLiteral("&Beenden"));
  // Back from the last page leads to Abschluss only, and having been on Fertig once is enough to
  // close without a question.
  zurueck->click();
  EXPECT_EQ(w->AktuelleSeite(), Seite::Abschluss);
  dialoge().reset();
  EXPECT_TRUE(w->close());  // finished once: no question
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(Update1Test, SchliessenFragtVorDerInstallation) {
  auto w = fenster();
  dialoge().antworte(dlg::Nein);
  // close() returns false when the window refuses, here because the question was answered with
  // Nein.
  EXPECT_FALSE(w->close());
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            QStringLiteral("Das Programm-Update ist noch nicht Installiert!\n\r\n\rUpdate wirklich abbrechen?"));
  dialoge().antworte(dlg::Ja);
  // The button asks the same question as closing the window; Ja lets it go.
  teil<QPushButton>(*w, "Abbrechen")->click();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Update1Test, FehlendeLizenzSchliesstOhneFrage) {
  // The file is missed only when the licence page is opened. The window then closes by itself with
  // this one box, without also asking whether to cancel.
  QFile::remove(wiz + QStringLiteral("/Update-Files/Update-LIZENZ.RTF"));
  auto w = fenster();
  teil<QPushButton>(*w, "Weiter")->click();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Unerwarteter Fehler, die Lizenzdatei kann nicht ge\u00f6ffnet "
                                                      "werden!\n\r\n\rUpdate wird abgebrochen!"));
}

TEST_F(Update1Test, WurzelOrdnerIstNichtErlaubt) {
  // With /millora listed as present, a missing program can't be the reason for refusing "/". It is
  // declared before the window, so it outlives the window that keeps a pointer to it.
  VorgetaeuschteDateien fs;
  fs.dateien << QStringLiteral("/millora");
  auto w = fenster();
  w->Dateisystem = &fs;
  auto* weiter = teil<QPushButton>(*w, "Weiter");
  weiter->click();
  teil<QRadioButton>(*w, "RadioButtonJa")->click();
  weiter->click();
  weiter->click();
  teil<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("/"));
  weiter->click();
  // The refusal leaves the wizard on the same page, where another folder can be entered.
  EXPECT_EQ(w->AktuelleSeite(), Seite::Ordner);
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains(QStringLiteral("\"/\" ist nicht erlaubt!")));
}

TEST_F(Update1Test, LaufendesHauptprogrammWirdNachVorneGeholt) {
  QWidget haupt;
  haupt.showMinimized();
  ASSERT_TRUE(haupt.isMinimized());
  const QString ordner = pfad(QStringLiteral("laufzeit"));
  ASSERT_TRUE(QDir().mkpath(ordner));
  {
    // Lives only in this inner block; leaving it ends the pretended main program, which the second
    // half of the test relies on.
    LaufendesProgrammSignal signal(nullptr, ordner);
    ASSERT_TRUE(signal.lauscht());
    signal.NachVorne = [&haupt] { haupt.showNormal(); };
    EXPECT_FALSE(UpdateDarfStarten(ordner));
    ASSERT_EQ(dialoge().gezeigt.size(), 1);
    EXPECT_EQ(dialoge().gezeigt[0].titel, QStringLiteral("Update"));
    EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
    EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Das Programm \"Millora Datentransfer\" ist noch gestartet! "
                                                        "Bitte das Programm beenden und Update neu starten!"));
    // The request reaches the signal through the event loop, so the window may come up only after
    // UpdateDarfStarten has returned.
    QTRY_VERIFY(!haupt.isMinimized());
  }
  // Ended: its socket is gone and the wizard may start.
  dialoge().reset();
  EXPECT_TRUE(UpdateDarfStarten(ordner));
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(Update1Test, SocketEinesTotenProgrammsZaehltNicht) {
  const QString ordner = pfad(QStringLiteral("laufzeit"));
  ASSERT_TRUE(QDir().mkpath(ordner));
  const QString sock = ordner + QStringLiteral("/millora-4194304");
  QProcess peer;
  peer.start(QStringLiteral("socat"), {QStringLiteral("UNIX-LISTEN:") + sock, QStringLiteral("SYSTEM:true")});
  ASSERT_TRUE(peer.waitForStarted());
  // The process may be running before it has created its socket, so the test waits for the file.
  QTRY_VERIFY(QFileInfo::exists(sock));
  peer.kill();  // SIGKILL: the socket file stays behind
  peer.waitForFinished();
  // Makes sure the stale file is really there; otherwise the next check would pass without testing
  // anything.
  ASSERT_TRUE(QFileInfo::exists(sock));
  // A socket file alone isn't enough to block the start, since no process answers on it any more.
  EXPECT_TRUE(UpdateDarfStarten(ordner));
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}
