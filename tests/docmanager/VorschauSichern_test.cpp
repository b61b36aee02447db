// Typing into the preview's text and hex views and saving it: the save button
// follows the edit, "Sichern" and "Sichern als" write the file byte for byte,
// a failed write is reported, and a PDF shown as text is never written.
#include "VorschauBereichTest.h"

#include "docmanager/VorschauText.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"
#include "support/EchteBoxen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class VorschauSichernTest : public VorschauBereichTest {
protected:
  // Types at the start of the shown text, as the user does.
  void tippeText(const QString& zeichen) {
    w->SynMemo1->setFocus();
    QTest::keyClick(w->SynMemo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(w->SynMemo1, zeichen);
  }
  // Types over the first byte in its hex cell.
  void tippeHex(const QString& ziffern) {
    v->Hex->setFocus();
    v->Hex->FokussiereZelle(0, 16);
    QTest::keyClicks(v->Hex, ziffern);
  }
  // The window's upkeep enables "Sichern" once it sees the edit.
  bool sichernFrei() {
    return QTest::qWaitFor([&] { return v->VorschauSichern->isEnabled(); }, 20000);
  }
};

}  // namespace

TEST_F(VorschauSichernTest, TypedTextEnablesSaveAndTheClickWritesItInItsEncoding) {
  // A cp1252 byte: the text goes back in the encoding it was read with.
  const QString a = text("a.txt", "eins \xE4\r\nzwei\r\n");
  zuordnen({a});
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelSynMemo");
  ASSERT_TRUE(v->VorschauSichern->isVisible());
  EXPECT_FALSE(v->VorschauSichern->isEnabled());

  tippeText("X");
  ASSERT_TRUE(sichernFrei());
  EXPECT_EQ(v->Text->StatusBarSynMemo->PanelText(1), QStringLiteral("Geändert"));
  EXPECT_EQ(v->Text->StatusBarSynMemo->PanelText(0).isEmpty(), false);

  QTest::mouseClick(v->VorschauSichern, Qt::LeftButton);
  EXPECT_EQ(LeseDatei(a), QByteArray("Xeins \xE4\r\nzwei\r\n"));
  EXPECT_FALSE(w->SynMemo1->Modified());
  EXPECT_FALSE(v->VorschauSichern->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->Text->StatusBarSynMemo->PanelText(1).isEmpty(); }, 20000));
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(VorschauSichernTest, TypedHexByteIsWrittenOnSave) {
  const QString a = text("a.bin", QByteArray("\x0D\x01\x02\xFF", 4));
  zuordnen({a});
  zeige(0);
  w->ToolButtonVHex->click();
  ASSERT_EQ(sichtbar(), "TabelleH");
  tippeHex("41");
  ASSERT_TRUE(v->VorschauSichern->isEnabled());
  QTest::mouseClick(v->VorschauSichern, Qt::LeftButton);
  EXPECT_EQ(LeseDatei(a), QByteArray("\x41\x01\x02\xFF", 4));
  EXPECT_FALSE(v->VorschauSichern->isEnabled());
}

TEST_F(VorschauSichernTest, SaveAsWritesTheNewFileAndLeavesTheFirst) {
  // Text and hex view alike; the preview then stands for the new file.
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hex" : "text");
    const QString alt = text(hex ? "alt.bin" : "alt.txt", "abc\r\n");
    const QString neu = pfad(hex ? "neu.bin" : "neu.txt");
    zuordnen({alt});
    zeige(hex ? 1 : 0);
    if (hex) {
      w->ToolButtonVHex->click();
      tippeHex("5A");
    } else {
      w->ToolButtonVText->click();
      tippeText("Z");
    }
    dialoge().antworteDatei(neu);
    QTest::mouseClick(v->VorschauSichernAls, Qt::LeftButton);
    EXPECT_EQ(LeseDatei(neu), hex ? QByteArray("Zbc\r\n") : QByteArray("Zabc\r\n"));
    EXPECT_EQ(LeseDatei(alt), QByteArray("abc\r\n"));
    EXPECT_EQ(w->LetzteVorschauDatei, neu);
    EXPECT_TRUE(titel().contains(hex ? "neu.bin" : "neu.txt")) << titel().toStdString();
    EXPECT_FALSE(v->VorschauSichern->isEnabled());
  }
}

TEST_F(VorschauSichernTest, AFailedSaveIsReportedAndKeepsTheEdit) {
  QDir().mkpath(pfad("weg"));
  const QString a = text("weg/a.txt", "abc\r\n");
  zuordnen({a});
  zeige(0);
  tippeText("Z");
  ASSERT_TRUE(sichernFrei());
  QDir(pfad("weg")).removeRecursively();
  QTest::mouseClick(v->VorschauSichern, Qt::LeftButton);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt.last().text.startsWith("Fehler beim Sichern der Datei " + a));
  EXPECT_EQ(dialoge().gezeigt.last().typ, dlg::Typ::Fehler);
  EXPECT_TRUE(w->SynMemo1->Modified());
  EXPECT_TRUE(v->VorschauSichern->isEnabled());
  EXPECT_FALSE(QFile::exists(a));

  // "Sichern als" that cannot write leaves the preview on the file it came from.
  dialoge().antworteDatei(pfad("fehlt/b.txt"));
  QTest::mouseClick(v->VorschauSichernAls, Qt::LeftButton);
  EXPECT_EQ(w->LetzteVorschauDatei, a);
  EXPECT_EQ(dialoge().gezeigt.size(), 2);
}

TEST_F(VorschauSichernTest, TheTextOfAPdfIsNeverSavedOverThePdf) {
  const QString p = pdf("p.pdf", 1);
  const QByteArray vorher = LeseDatei(p);
  zuordnen({p});
  zeige(0);
  QTest::mouseClick(v->PDFAlsText, Qt::LeftButton);
  ASSERT_TRUE(w->PanelSynMemo->isVisible());
  tippeText("X");
  w->ActionListAUpdate();
  EXPECT_FALSE(v->VorschauSichern->isVisible() && v->VorschauSichern->isEnabled());
  EXPECT_FALSE(v->VorschauSichernClick());
  EXPECT_EQ(LeseDatei(p), vorher);
}

// Closing the window with an unsaved edit of the preview asks as showing
// another object does; "Ja" stops the close and keeps the edit, "Nein" lets it
// go and leaves the file as it was. Real boxes, the window system's close.
TEST_F(VorschauSichernTest, ClosingWithAnUnsavedEditAsksFirst) {
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hex" : "text");
    if (hex) {
      w = &oeffne();
      v = w->VorschauBereich;
    }
    const QByteArray inhalt("abc\r\n");
    const QString a = text(hex ? "a.bin" : "a.txt", inhalt);
    zuordnen({a});
    zeige(0);
    if (hex) {
      w->ToolButtonVHex->click();
      tippeHex("41");
    } else {
      tippeText("X");
    }
    QPointer<TDokuSuchen> fenster(w);
    EchteBoxen boxen;
    boxen.antworte(KnopfText(dlg::Ja));
    w->windowHandle()->close();
    ASSERT_EQ(boxen.texte.size(), 1);
    EXPECT_TRUE(boxen.texte[0].contains(QStringLiteral("\"%1\" wurde verändert!").arg(QFileInfo(a).fileName())));
    EXPECT_TRUE(boxen.texte[0].contains(QStringLiteral("Fenster schließen abbrechen?")));
    ASSERT_TRUE(fenster && fenster->isVisible());
    EXPECT_TRUE(v->VorschauSichern->isEnabled());

    boxen.antworte(KnopfText(dlg::Nein));
    w->windowHandle()->close();
    EXPECT_EQ(boxen.texte.size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!fenster || !fenster->isVisible());
    EXPECT_EQ(LeseDatei(a), inhalt);
  }
}

// Esc and the close button of the "verändert" question keep the edit, both when
// the window closes and when another object is to be shown: only "Nein" drops it.
TEST_F(VorschauSichernTest, EscOrClosingTheQuestionKeepsTheEdit) {
  const QByteArray inhalt("abc\r\n");
  const QString a = text("a.txt", inhalt);
  const QString b = text("b.txt", "zweite\r\n");
  zuordnen({a, b});
  zeige(0);
  tippeText("X");
  QPointer<TDokuSuchen> fenster(w);
  EchteBoxen boxen;
  boxen.antworteEsc();
  w->windowHandle()->close();
  boxen.antworteSchliessen();
  w->windowHandle()->close();
  ASSERT_EQ(boxen.texte.size(), 2);
  EXPECT_TRUE(boxen.texte[1].contains(QStringLiteral("Fenster schließen abbrechen?")));
  ASSERT_TRUE(fenster && fenster->isVisible());
  EXPECT_TRUE(v->VorschauSichern->isEnabled());

  boxen.antworteEsc();
  zeige(1);
  ASSERT_EQ(boxen.texte.size(), 3);
  EXPECT_TRUE(boxen.texte[2].contains(QStringLiteral("Neue Vorschau abbrechen?")));
  EXPECT_EQ(w->LetzteVorschauDatei, a);
  EXPECT_TRUE(w->SynMemo1->Text().startsWith(u'X'));
  EXPECT_EQ(LeseDatei(a), inhalt);
}
