#include "app/SendEmpfTest.h"
#include "app/EditorModul.h"
#include "app/ProgrammStart.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleB.h"
#include "docmanager/VorschauBereich.h"
#include "editor/SynEdit.h"
#include "port/CommPortDriver.h"
#include "port/Pty.h"
#include "support/PdfFeindlich.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class SendEmpfDoku : public SendEmpfTest {
protected:
  TSendEmpf1& fenster(const QString& sichern = ".NC", const QString& kopie = ".BAK") {
    erzeuge();
    f().DatenEXTSichern = sichern;
    f().DatenEXTKopie = kopie;
    f().DatenEXTBem = ".BEM";
    f().DatenEXTDoku = ".DZO";
    return f();
  }
  static QColor farbe(QPlainTextEdit* m) { return m->palette().color(QPalette::Text); }

public:
  // Closed as the user closes it, and gone.
  void schliesseManager() {
    QList<QPointer<TDokuSuchen>> offen;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TDokuSuchen*>(w)) offen << d;
    for (const QPointer<TDokuSuchen>& d : offen) {
      if (d) d->close();
      if (d) delete d.data();
    }
  }
  using SendEmpfTest::fenster_;

  // The editor services for a test that runs the main window; at its end the
  // managers go first, then the window, then the services.
  struct EditorModul {
    SendEmpfDoku& t;
    explicit EditorModul(SendEmpfDoku& test) : t(test) { ErzeugeEditorModul(); }
    ~EditorModul() {
      t.schliesseManager();
      t.fenster_.reset();
      FreigebenEditorModul();
    }
  };

  // The manager as the send tab's button opens it; null when it does not open.
  TDokuSuchen* oeffneManager() {
    if (f().BitBtn63->isHidden()) return nullptr;
    QTest::mouseClick(f().BitBtn63, Qt::LeftButton);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TDokuSuchen*>(w); d && d->isVisible()) {
        // The assignment file is read in the background; the list is looked at once read.
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->ZuordnungWirdGelesen(); }, 20000));
        return d;
      }
    return nullptr;
  }

  // The file added to the assignment list and its row chosen, as a click leaves it.
  static TVirtualNode* waehleZuordnung(TDokuSuchen& d, const QString& datei) {
    d.TabelleBAddEintrag(datei, QString());
    TTabelleB1* liste = d.TabelleB1;
    TVirtualNode* zeile = nullptr;
    for (int i = 0; i < liste->Eintraege().size(); ++i)
      if (TTabelleB1::Satz(liste->Zeile(i))->s[1].endsWith(QFileInfo(datei).fileName())) zeile = liste->Zeile(i);
    if (!zeile) return nullptr;
    liste->ClearSelection();
    liste->SetSelected(zeile, true);
    liste->SetFocusedNode(zeile);
    d.LastFocus = liste;
    d.ActionListAUpdate();
    return zeile;
  }

  // F10 typed into the main window.
  static void drueckeF10(TSendEmpf1& w) {
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* z = QApplication::focusWidget();
    QTest::keyClick(z && z->window() == &w ? z : static_cast<QWidget*>(&w), Qt::Key_F10);
  }
};

TEST_F(SendEmpfDoku, NamenDerBegleitdateien) {
  struct Fall {
    const char* sichern;
    const char* kopie;
    const char* programm;
    const char* doku;
  } faelle[] = {
      {".NC", ".BAK", "/nc/TEIL1.NC", "/nc/TEIL1.DZO"},
      {".NC", ".BAK", "/nc/TEIL1.BAK", "/nc/TEIL1-BAK.DZO"},
      {".NC", ".BAK", "/nc/O1234", "/nc/O1234.DZO"},
      {".NC", ".BAK", "/nc.alt/TEIL", "/nc.alt/TEIL.DZO"},
      {".", ".BAK", "/nc/TEIL1.NC", "/nc/TEIL1.NC.DZO"},
      {".", ".BAK", "/nc/TEIL1.BAK", "/nc/TEIL1.BAK-BAK.DZO"},
      {".NC", ".ABCDEFGHIJKL", "/nc/T.ABCDEFGHIJKL", "/nc/T-ABCDEFGHIJ.DZO"},
      // Both extensions compared upper-cased: teil1.bak is the backup, not teil1.nc's partner.
      {".NC", ".bak", "/nc/teil1.bak", "/nc/teil1-bak.DZO"},
  };
  for (const Fall& c : faelle) {
    fenster(c.sichern, c.kopie);
    f().SetzeDokuStatusUndDateiname(c.programm, f().EditSBem);
    EXPECT_EQ(f().GeladeneDokuDatei1, QString(c.doku)) << c.programm << " " << c.sichern;
    EXPECT_EQ(f().GeladeneDokuProgramm1, QString(c.programm));
  }
  // Deleting the backup's assignment never touches the program's.
  fenster(".NC", ".bak");
  SchreibeDatei(pfad("teil1.DZO"), "-2 \r\n");
  SchreibeDatei(pfad("teil1-bak.DZO"), "-2 \r\n");
  f().LoescheDokuDatei(pfad("teil1.bak"), f().EditSBem);
  EXPECT_TRUE(QFile::exists(pfad("teil1.DZO")));
  EXPECT_FALSE(QFile::exists(pfad("teil1-bak.DZO")));
}

TEST_F(SendEmpfDoku, KnoepfeDerSeiten) {
  fenster();
  struct Seite {
    QPlainTextEdit* memo;
    QPushButton *zeigen, *erstellen;
  } seiten[] = {{f().EditSBem, f().BitBtn62, f().BitBtn63},
                {f().EditEBem, f().BitBtn64, f().BitBtn65},
                {f().EditBBem, f().BitBtn66, f().BitBtn67}};
  SchreibeDatei(pfad("MIT.NC"), "%");
  SchreibeDatei(pfad("MIT.DZO"), "-2 \r\n-1x\r\n");
  SchreibeDatei(pfad("OHNE.NC"), "%");
  for (const Seite& s : seiten) {
    ASSERT_TRUE(s.memo && s.zeigen && s.erstellen);
    // No program (also at start): create shown, disabled.
    f().SetzeDokuStatusUndDateiname(QString(), s.memo);
    EXPECT_TRUE(s.zeigen->isHidden() && !s.zeigen->isEnabled());
    EXPECT_TRUE(!s.erstellen->isHidden() && !s.erstellen->isEnabled());
    f().SetzeDokuStatusUndDateiname(pfad("OHNE.NC"), s.memo);
    EXPECT_TRUE(s.zeigen->isHidden() && !s.zeigen->isEnabled());
    EXPECT_TRUE(!s.erstellen->isHidden() && s.erstellen->isEnabled());
    f().SetzeDokuStatusUndDateiname(pfad("MIT.NC"), s.memo);
    EXPECT_TRUE(!s.zeigen->isHidden() && s.zeigen->isEnabled());
    EXPECT_TRUE(s.erstellen->isHidden() && !s.erstellen->isEnabled());
    EXPECT_EQ(s.zeigen->text(), "(F6)");
  }
  EXPECT_EQ(f().ProgrammDokuDatei2, "MIT.NC");
  // Another window's memo: only file work, nothing of the pages changes.
  QPlainTextEdit fremd;
  f().SetzeDokuStatusUndDateiname(QString(), &fremd);
  EXPECT_TRUE(f().BitBtn62->isEnabled());
}

TEST_F(SendEmpfDoku, BemerkungSichernLesenUndFarben) {
  fenster();
  const QString prog = pfad("TEIL1.NC");
  SchreibeDatei(prog, "%");
  QPlainTextEdit* m = f().EditSBem;
  f().ProgBemLesen(prog, m);
  EXPECT_TRUE(m->toPlainText().isEmpty());
  EXPECT_EQ(farbe(m), QColor(Qt::blue));
  EXPECT_EQ(f().GeladenerBemerkungDateiName1, pfad("TEIL1.BEM"));
  EXPECT_FALSE(f().BitBtn35->isEnabled());
  // Typed by the user: red, and the save button comes alive.
  m->setFocus();
  m->document()->setModified(true);
  m->setPlainText(QStringLiteral("Zeile1\n\u00c4nderung"));
  m->document()->setModified(true);
  Q_EMIT m->textChanged();
  EXPECT_EQ(farbe(m), QColor(Qt::red));
  EXPECT_TRUE(f().BitBtn35->isEnabled());
  f().BitBtn35Click();
  EXPECT_EQ(LeseDatei(pfad("TEIL1.BEM")).toHex(), QByteArray("5a65696c65310d0ac46e646572756e67"));
  EXPECT_EQ(farbe(m), QColor(Qt::blue));
  EXPECT_FALSE(f().BitBtn35->isEnabled());
  // Read back into the receive page's memo.
  f().ProgBemLesen(prog, f().EditEBem);
  EXPECT_EQ(f().EditEBem->toPlainText(), QStringLiteral("Zeile1\n\u00c4nderung"));
  EXPECT_FALSE(f().EditEBem->document()->isModified());
  EXPECT_EQ(f().GeladenerBemerkungDateiName2, pfad("TEIL1.BEM"));
  // An empty memo deletes the file.
  m->clear();
  f().BitBtn35Click();
  EXPECT_FALSE(QFile::exists(pfad("TEIL1.BEM")));
}

TEST_F(SendEmpfDoku, SichernOhneProgrammMeldet) {
  fenster();
  f().GeladenerBemerkungDateiName.clear();
  f().EmpfangenerDateiName.clear();
  f().EditorDateiname = "Unbenannt";
  if (f().LabelBDateiName) f().LabelBDateiName->setText("Unbenannt");
  f().BitBtn35Click();
  f().BitBtn36Click();
  f().BitBtn37Click();
  const auto d = fehlerDialoge();
  ASSERT_EQ(d.size(), 3);
  EXPECT_EQ(d[0].text, QStringLiteral("Keine Datei ausgew\u00e4hlt, das Sichern ist nicht m\u00f6glich!"));
  EXPECT_EQ(d[1].text, QStringLiteral("Keine Datei empfangen, das Sichern ist nicht m\u00f6glich!"));
  EXPECT_EQ(d[2].text,
            QStringLiteral("Programm wurde noch nicht gesichert, das Sichern der Bemerkung ist nicht m\u00f6glich!"));
}

TEST_F(SendEmpfDoku, ErweiternKnoepfe) {
  fenster();
  QPushButton* s = f().SpeedButtonEditSBem;
  QPushButton* e = f().SpeedButtonEditEBem;
  ASSERT_TRUE(s && e);
  EXPECT_EQ(f().EditSBem->height(), 52);
  f().SpeedButtonEditSBemClick(s);
  EXPECT_EQ(s->property("Tag").toInt(), 1);
  EXPECT_EQ(f().EditSBem->maximumHeight(), 252);
  f().SpeedButtonEditSBemClick(s);
  EXPECT_EQ(s->property("Tag").toInt(), 0);
  EXPECT_EQ(f().EditSBem->maximumHeight(), 52);
  // Without a sender the stored state is applied: Tag 1 stays enlarged.
  e->setProperty("Tag", 1);
  f().SpeedButtonEditEBemClick(nullptr);
  EXPECT_EQ(e->property("Tag").toInt(), 1);
  EXPECT_EQ(f().EditEBem->maximumHeight(), 252);
  e->setProperty("Tag", 0);
  f().SpeedButtonEditEBemClick(nullptr);
  EXPECT_EQ(e->property("Tag").toInt(), 0);
  EXPECT_EQ(f().EditEBem->maximumHeight(), 52);
}

// A program without assignment: "create" opens the manager with the program
// and its remark listed; saved there and closed, the page still offers
// "create", and opening the manager again lists the saved file, each entry once.
TEST_F(SendEmpfDoku, ZuordnungNachSichernUndWiederOeffnenEinmalGelistet) {
  const EditorModul modul(*this);
  fenster();
  f().show();
  SchreibeDatei(pfad("P1.NC"), "%\r\nN10 G0 X0\r\n%");
  SchreibeDatei(pfad("P1.DXF"), "0\nEOF\n");
  f().SetzeDokuStatusUndDateiname(pfad("P1.NC"), f().EditSBem);
  const auto programme = [](TDokuSuchen& d) {
    int n = 0;
    for (const TMySatzB& s : d.TabelleB1->Eintraege()) n += s.s[0] == QLatin1String("Programm-P1");
    return n;
  };
  TDokuSuchen* d = oeffneManager();
  ASSERT_TRUE(d);
  EXPECT_EQ(programme(*d), 1);
  // A drawing dropped from a file manager, then "Sichern", which comes alive
  // with the window's next idle update.
  QMimeData daten;
  daten.setUrls({QUrl::fromLocalFile(pfad("P1.DXF"))});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &daten, Qt::LeftButton, Qt::NoModifier);
  d->TabelleB1DragDrop(&drop);
  ASSERT_TRUE(QTest::qWaitFor([d] { return d->ToolButton8->isEnabled(); }, 5000));
  QTest::mouseClick(d->ToolButton8, Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(f().GeladeneDokuDatei1)) << f().GeladeneDokuDatei1.toStdString();
  EXPECT_TRUE(d->close());
  schliesseManager();
  d = oeffneManager();
  ASSERT_TRUE(d);
  EXPECT_EQ(programme(*d), 1);
}

// F10 while a document manager holds an unsaved edit in its preview: the
// manager asks before the main window changes anything. "Ja" (cancel the
// close) leaves every window, the connection and the logs as they were;
// "Nein" ends the program.
TEST_F(SendEmpfDoku, QuitAsksTheDocumentManagerBeforeTheMainWindowChangesAnything) {
  const EditorModul modul(*this);
  TSendEmpf1& w = starte();
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  w.CpDrv->SetPortName(pty.pfad);
  w.CpDrv->SetPollingDelay(5);
  w.BitBtn1->click();
  ASSERT_TRUE(w.IfConnected());
  w.FehlerProdo(QStringLiteral("Test"), QStringLiteral("ein Eintrag vor dem Beenden"));
  // The error log follows shortly after the report; what is compared is the written file.
  QTRY_VERIFY(LeseDatei(pfad("FehlerProtokoll.TXT")).contains("ein Eintrag vor dem Beenden"));
  const QStringList logs{"FehlerProtokoll.TXT", "LogfileSenden.TXT", "LogfileEmpfangen.TXT", "Millora.INI"};
  const auto logInhalte = [&] {
    QStringList s;
    for (const QString& l : logs) s << QString::fromLatin1(LeseDatei(pfad(l)).toBase64());
    return s;
  };

  SchreibeDatei(pfad("P1.NC"), "%\r\nN10 G0 X0\r\n%");
  const QByteArray text("eins\r\nzwei\r\n");
  SchreibeDatei(pfad("T.TXT"), text);
  w.SetzeDokuStatusUndDateiname(pfad("P1.NC"), w.EditSBem);
  const QPointer<TDokuSuchen> d = oeffneManager();
  ASSERT_TRUE(d);
  // The text in the preview, as Space in the assignment list shows it, edited.
  ASSERT_TRUE(waehleZuordnung(*d, pfad("T.TXT")));
  d->BitBtn9Click(d->TabelleB1);
  ASSERT_TRUE(d->SynMemo1->isVisible());
  d->SynMemo1->setFocus();
  QTest::keyClick(d->SynMemo1, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(d->SynMemo1, QStringLiteral("X"));
  ASSERT_TRUE(d->SynMemo1->Modified());

  const QStringList vorher = logInhalte();
  const auto ende = [&w] { drueckeF10(w); };

  // "Ja": the close is cancelled, nothing of the main window's end has run.
  dialoge().gezeigt.clear();
  dialoge().antworte(dlg::Ja);
  ende();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains(QStringLiteral("Fenster schlie\u00dfen abbrechen?")));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.IfConnected());
  EXPECT_EQ(logInhalte(), vorher);
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_TRUE(d->SynMemo1->Modified());

  // "Nein" drops the edit, the assignment is not saved either, the program ends.
  dialoge().antworte(dlg::Nein);
  dialoge().antworte(dlg::Nein);
  VerbindeProgrammEnde(w);
  QTimer::singleShot(0, &w, ende);
  QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });  // upper bound only
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.IfConnected());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d);
  EXPECT_EQ(LeseDatei(pfad("T.TXT")), text);
  EXPECT_FALSE(QFile::exists(w.GeladeneDokuDatei1));
}

// F10 while the preview waits for a PDF the library chews on: the program ends
// with the wait given up, the options stored, and the manager gone.
TEST_F(SendEmpfDoku, QuitWhileThePreviewWaitsForAPdfEndsTheProgram) {
  const EditorModul modul(*this);
  TSendEmpf1& w = starte();
  SchreibeDatei(pfad("P1.NC"), "%\r\nN10 G0 X0\r\n%");
  SchreibeDatei(pfad("langsam.pdf"), PdfEineSeite("0 0 595 842", PdfLinienInhalt(16 << 20)));
  w.SetzeDokuStatusUndDateiname(pfad("P1.NC"), w.EditSBem);
  const QPointer<TDokuSuchen> d = oeffneManager();
  ASSERT_TRUE(d);
  ASSERT_TRUE(waehleZuordnung(*d, pfad("langsam.pdf")));

  dialoge().antworte(dlg::Nein);  // the new assignment is not saved
  VerbindeProgrammEnde(w);
  bool wartete = false;
  QTimer::singleShot(0, d, [&] {
    QTimer::singleShot(300, &w, [&] {
      wartete = d && d->VorschauBereich->Laeuft();
      drueckeF10(w);
    });
    d->BitBtn9Click(d->TabelleB1);
  });
  QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });  // upper bound only
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(wartete);
  EXPECT_FALSE(w.isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d);
  EXPECT_TRUE(LeseDatei(pfad("Millora.INI")).contains("["));
}

} // namespace
