// The program compare window: placement, loading with its questions, saving
// back unchanged, the compare flags and colours, and the panes moving together.
#include "compare/VergleichenH.h"
#include "compare/VergleichsPane.h"
#include "common/Mil_VAR.h"
#include "editor/HurcoBaum.h"
#include "editor/HurcoTestHilfen.h"
#include "platform/Cp1252.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"
#include "PaneBild.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include "EscBeiFortschritt.h"

#include <functional>
#include <tuple>

namespace {

// Fixture around one shown compare window. RichEdit1 and RichEdit3 hold the program text of side 1
// and side 2, RichEdit2 and RichEdit4 the flags and row numbers beside them. The helpers name the
// sides by their text pane, so side 2 is loaded with 3.
class VergleichenHTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    w = new TVergleichenH1;
    // Errors the window reports are collected as "a | b" instead of being shown, so a test can
    // demand that none came or read the text of the one it provoked.
    w->FehlerProdo = [this](const QString& a, const QString& b) { fehler << a + " | " + b; };
    w->resize(900, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  void TearDown() override {
    if (w) {
      // Many tests leave the panes edited; both are marked unmodified first, so the window goes
      // with no changes pending.
      w->RichEdit1->SetModified(false);
      w->RichEdit3->SetModified(false);
      // The window is deleted before the base fixture is torn down, the reverse of the order in
      // SetUp. As w is a QPointer it reads null if the window was destroyed during a test, and
      // this block is then skipped.
      delete w.data();
    }
    MilloraTest::TearDown();
  }
  // Loads a file without the open dialog: the name is set beforehand and the click handler is
  // called with a null sender. A call with the button as sender goes through the dialog instead
  // and can ask more, as SizeQuestionsAtTheirThresholds shows. A seite other than 1 means side 2.
  void laden(int seite, const QString& datei) {
    w->OpenDialog1FileName = datei;
    seite == 1 ? w->BitBtn8Click(nullptr) : w->BitBtn5Click(nullptr);
  }
  // Returns the raw row of whichever pane is passed. Rows count from 0 here, but from 1 in
  // SetCaretXY, SetSelection and CaretY, hence the "+ 1" where an index is turned into a caret
  // row.
  QString nummer(TSynEdit* p, int zeile) { return p->Lines().Strings(zeile); }
  static bool HatText(TSynEdit* p) { return !p->Text().isEmpty(); }
  // The flag is the first character of a number row: "- 1  " gives "-", an unflagged "  4  " gives
  // a blank. The list has one entry per row, so its length also tells how many rows the number
  // pane has.
  QStringList flags(TSynEdit* p) {
    QStringList f;
    for (int i = 0; i < p->Lines().Count(); ++i) f << nummer(p, i).left(1);
    return f;
  }
  // Two programs compared: every row of the pair differs in its number.
  void vergleiche(const QByteArray& a, const QByteArray& b) {
    SchreibeDatei(pfad("a.nc"), a);
    SchreibeDatei(pfad("b.nc"), b);
    laden(1, pfad("a.nc"));
    laden(3, pfad("b.nc"));
    w->VergleichenClick();
  }
  // Sets the keyboard focus and also calls the enter handler directly, so the window takes p as
  // the pane in use without depending on a focus event. Walking, searching and carrying then act
  // on that pane.
  void fokus(TSynEdit* p) {
    p->setFocus();
    w->RichEdit1Enter(p);
  }
  QPointer<TVergleichenH1> w;
  QStringList fehler;
};

TEST_F(VergleichenHTest, StoredPlacementIsKeptOnScreen) {
  TMemIniFile ini;
  // A corner left of and far below the screen: the window must come up at 0, 0 instead.
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Left", -300);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Top", 100000);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Width", 800);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Height", 500);
  auto* v = new TVergleichenH1;
  v->SetProgIni(&ini);
  v->show();
  EXPECT_EQ(v->pos(), QPoint(0, 0));
  v->close();
  // The off-screen corner is still stored at this point; the maximized state has to win over it.
  ini.WriteString("Einstellungen-VergleichFensterH", "WindowState", "wsMaximized");
  v = new TVergleichenH1;
  v->SetProgIni(&ini);
  v->show();
  EXPECT_TRUE(v->isMaximized());
  delete v;
  // Stored on a larger screen: it shrinks to this one and moves in, so its buttons stay reachable.
  ini.DeleteKey("Einstellungen-VergleichFensterH", "WindowState");
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Left", 200);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Top", 200);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Width", 5000);
  ini.WriteInteger("Einstellungen-VergleichFensterH", "Height", 5000);
  v = new TVergleichenH1;
  v->SetProgIni(&ini);
  v->show();
  const QRect bildschirm = v->screen()->availableGeometry();
  EXPECT_LE(v->width(), bildschirm.width());
  EXPECT_LE(v->height(), bildschirm.height());
  // A fitting size alone is not enough: a window as wide as the screen but placed at 200 would
  // still reach past the right edge. So position and size are added and held against the desktop's
  // far edges.
  EXPECT_LE(v->x() + v->width(), DesktopRechts());
  EXPECT_LE(v->y() + v->height(), DesktopUnten());
  delete v;
}

// Both limits are exclusive. 10,000,000 bytes bring one question and 10,000,001 two, 50,000 none
// and 50,001 one. A file of 50,001 bytes handed over by name, without the dialog, opens without a
// question.
TEST_F(VergleichenHTest, SizeQuestionsAtTheirThresholds) {
  struct Fall {
    qint64 groesse;
    bool extern_;
    int fragen;
  } faelle[] = {{10'000'000, false, 1}, {10'000'001, false, 2}, {50'000, false, 0}, {50'001, false, 1}, {50'001, true, 0}};
  for (const Fall& f : faelle) {
    const QString d = pfad(QString("g%1.nc").arg(f.groesse));
    SchreibeDatei(d, QByteArray(f.groesse, 'A'));
    dialoge().reset();
    // Two answers are queued for the largest file. No to breaking off lets the opening go on, so
    // the second question is reached; a case with fewer questions leaves answers unused.
    dialoge().antworte(dlg::Nein);
    dialoge().antworte(dlg::Nein);
    // Checked anew for each file, so a case starts from the same setting whatever the one before
    // it left behind.
    w->CheckBox7->setChecked(true);
    if (f.extern_) {
      laden(1, d);
    } else {
      // The button is passed as sender here, which sends the handler through the open dialog; the
      // queued file name answers it.
      dialoge().antworteDatei(d);
      w->BitBtn8Click(w->BitBtn8);
    }
    EXPECT_EQ(dialoge().gezeigt.size(), f.fragen) << f.groesse;
    if (f.groesse > 10'000'000) {
      EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Das öffnen Abrechen?"));
    }
    if (f.groesse == 50'001 && !f.extern_) {
      EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("In Schwarz-Weiß öffnen?"));
    }
  }
  const QString klein = pfad("k.nc");
  // 1023 bytes, just below 1024, are shown as plain bytes in the title, and a line without a line
  // end counts as one row.
  SchreibeDatei(klein, QByteArray(1023, 'B'));
  laden(3, klein);
  EXPECT_TRUE(w->GroupBox3->title().contains("  (1023 Byte ")) << w->GroupBox3->title().toStdString();
  EXPECT_TRUE(w->GroupBox3->title().endsWith("  1 Zeilen)"));
}

TEST_F(VergleichenHTest, SidesSaveBackUnchangedAndRefuseProtectedFiles) {
  // Bytes that are easily lost on the way through a pane: the line end LF CR CR, a line longer
  // than a display row, a control character and the byte 8A, which also serves as the marker when
  // control characters are shown.
  const QByteArray daten = "N10 G0\n\r\r" + QByteArray(4500, 'X') + "\n\r\rG1\x0C\x8A\n\r\r";
  const QString a = pfad("A.NC");
  SchreibeDatei(a, daten);
  laden(1, a);
  // Numbers count display rows, not file lines. The 4500 characters take rows 2 to 4 (2001, 2001
  // and 498), so index 3 is the last piece of the long line and still has a number of its own.
  EXPECT_EQ(nummer(w->RichEdit2, 3), "  4  ");
  // The file is overwritten before saving, so finding the old bytes again proves that the save
  // wrote them.
  SchreibeDatei(a, "weg");
  dialoge().antworteDatei(a);
  w->BitBtn6Click();
  EXPECT_EQ(LeseDatei(a), daten);
  EXPECT_TRUE(fehler.isEmpty());
  QFile::setPermissions(a, QFile::ReadOwner);
  dialoge().antworteDatei(a);
  w->BitBtn6Click();
  // Write access comes back before the first assertion that can leave the test, so a failure does
  // not leave a protected file behind.
  QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_TRUE(fehler[0].contains(") , Datei ist Schreibgeschützt! "));
  EXPECT_EQ(LeseDatei(a), daten);
}

// A line longer than a row is shown in split rows and saved joined again; the
// join follows the text through rows typed, broken and joined by the user.
TEST_F(VergleichenHTest, TypedRowsNeitherJoinNorBreakASplitLine) {
  // Running digits instead of one repeated letter: a piece lost, doubled or moved at a split
  // changes the bytes. A row holds 2001 characters, so the second piece begins with "1" and not
  // with "0".
  QByteArray lang;
  for (int i = 0; i < 4500; ++i) lang += char('0' + i % 10);
  const QByteArray daten = "N1\r\n" + lang + "\r\nN3\r\n";
  struct Fall {
    const char* name;
    TBufferCoord caret;  // 1-based column and row
    std::function<void(TSynEdit*)> tippen;
    QByteArray erwartet;
  };
  const Fall faelle[] = {
      {"new row above the long line", {3, 1},
       [](TSynEdit* p) {
         // The caret stands behind "N1", so Return opens an empty row between it and the long
         // line. The pieces of the long line move down by one, and their join marks have to move
         // with them.
         QTest::keyClick(p, Qt::Key_Return);
         QTest::keyClicks(p, "G0");
       },
       "N1\r\nG0\r\n" + lang + "\r\nN3\r\n"},
      {"long line broken inside a split row", {101, 2},
       [](TSynEdit* p) { QTest::keyClick(p, Qt::Key_Return); },
       "N1\r\n" + lang.left(100) + "\r\n" + lang.mid(100) + "\r\nN3\r\n"},
      {"first line joined to the long line", {3, 1},
       [](TSynEdit* p) { QTest::keyClick(p, Qt::Key_Delete); },
       "N1" + lang + "\r\nN3\r\n"},
      {"row typed and taken back", {3, 1},
       [](TSynEdit* p) {
         // Backspace undoes the break at the same place. The text is the old one, and the marks
         // must be back at their old rows too, or the long line would be saved with breaks in it.
         QTest::keyClick(p, Qt::Key_Return);
         QTest::keyClick(p, Qt::Key_Backspace);
       },
       daten},
  };
  const QString a = pfad("A.NC");
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    SchreibeDatei(a, daten);
    laden(1, a);
    fokus(w->RichEdit1);
    // Keys go to the widget from this position on: {101, 2} stands behind the 100th character of
    // the first piece, which is where the expected bytes are cut by left(100) and mid(100).
    w->RichEdit1->SetCaretXY(f.caret);
    f.tippen(w->RichEdit1);
    dialoge().antworteDatei(a);
    w->BitBtn6Click();
    EXPECT_EQ(LeseDatei(a), f.erwartet);
    // The pane is marked unmodified before the next case loads its file over it.
    w->RichEdit1->SetModified(false);
  }
  EXPECT_TRUE(fehler.isEmpty());
}

// An empty file is one empty row that compares like any other side, and it
// saves back empty.
TEST_F(VergleichenHTest, AnEmptyFileIsASideToCompare) {
  SchreibeDatei(pfad("leer.nc"), "");
  SchreibeDatei(pfad("b.nc"), "N1\r\nN2\r\n");
  laden(1, pfad("leer.nc"));
  EXPECT_EQ(w->RichEdit1->Lines().Count(), 1);
  EXPECT_EQ(nummer(w->RichEdit2, 0), "  1  ");
  EXPECT_TRUE(w->GroupBox1->title().contains(" 1 Zeilen)")) << w->GroupBox1->title().toStdString();
  laden(3, pfad("b.nc"));
  ASSERT_TRUE(w->BitBtn1->isEnabled());
  w->VergleichenClick();
  EXPECT_TRUE(w->LabelVergl->text().startsWith("Vergleich: nicht Identisch")) << w->LabelVergl->text().toStdString();
  // b.nc ends with a line end and so has a third, empty row. The one row of the empty file pairs
  // with that row, and placeholders stand opposite N1 and N2.
  EXPECT_EQ(w->Zeilen(w->RichEdit1), (QStringList{kZeileNichtVorhanden, kZeileNichtVorhanden, ""}));
  dialoge().antworteDatei(pfad("leer.nc"));
  w->BitBtn6Click();
  // The two placeholders in the pane must not reach the file, nor line ends of theirs.
  EXPECT_EQ(LeseDatei(pfad("leer.nc")), QByteArray());
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('|').toStdString();
}

TEST_F(VergleichenHTest, CompareSetsFlagsRedNumbersAndBackgrounds) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  // Each difference is built for a flag: a line on one side only gives "+" there and "-" opposite,
  // Z5 against Z55 differs in length and gives "<" or ">", and Y22 against Y23 has equal length
  // and gives the double dagger.
  SchreibeDatei(a, "G0\r\nNUR LINKS\r\nX1\r\nZ5\r\nY22\r\nE\r\n");
  SchreibeDatei(b, "G0\r\nX1\r\nZ55\r\nY23\r\nE\r\nNUR RECHTS\r\n");
  laden(1, a);
  laden(3, b);
  ASSERT_TRUE(w->BitBtn1->isEnabled());
  w->VergleichenClick();
  QStringList flags2, flags4;
  // One index reads both number panes; that works because a compare fills the shorter side with
  // placeholders until both have the same number of rows.
  for (int i = 0; i < w->RichEdit2->Lines().Count(); ++i) {
    flags2 << nummer(w->RichEdit2, i).left(1);
    flags4 << nummer(w->RichEdit4, i).left(1);
  }
  EXPECT_TRUE(flags2.contains("+") && flags4.contains("-"));  // only on side 1
  EXPECT_TRUE(flags2.contains("-") && flags4.contains("+"));  // only on side 2
  EXPECT_TRUE(flags2.contains("<") || flags2.contains(">"));
  EXPECT_TRUE(flags2.contains(QString(QChar(0x2021))));
  EXPECT_EQ(w->RichEdit1->Lines().Count(), w->RichEdit3->Lines().Count());
  EXPECT_TRUE(w->LabelVergl->text().startsWith("Vergleich: nicht Identisch, "));
  // The flagged number rows are red, the rows of a difference have the difference background.
  for (int i = 0; i < flags2.size(); ++i) {
    if (flags2[i] == " ") continue;
    const TSynEditSpecial* sp = w->RichEdit2->Lines().GetSpecial(i);
    ASSERT_NE(sp, nullptr) << i;
    EXPECT_EQ(sp->SpecialDrawArray[0].TextColor, TColor(0x000000FF));
  }
  // The first row of side 1 with the placeholder text. It stands opposite the line found only on
  // side 2, since no line of a.nc reads that way.
  const int platzhalter = int(w->RichEdit1->Lines().Zeilen().indexOf(kZeileNichtVorhanden));
  ASSERT_GE(platzhalter, 0);
  EXPECT_EQ(w->AngezeigterHintergrund(w->RichEdit1, platzhalter, 0), w->Farben.ZFarbenHV);
  EXPECT_EQ(w->AngezeigteTextFarbe(w->RichEdit1, platzhalter, 0), w->Farben.Kommentar());
  // Row 0 is "G0", equal on both sides; its letter keeps the green of normal program colouring.
  // Colour values have red in the lowest byte and blue in the third, as with 0x000000FF for red
  // above.
  EXPECT_EQ(w->AngezeigteTextFarbe(w->RichEdit1, 0, 0), TFarbe(0x00008000));

  // A second identical pair: identical in green.
  const QString c = pfad("c.nc");
  SchreibeDatei(c, "G0\r\nE\r\n");
  laden(1, c);
  laden(3, c);
  w->VergleichenClick();
  // Three rows for two lines, because the line end behind E opens an empty last row.
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich: Identisch! Zeilen: 3");
}

// Rows beyond ASCII: the flags go by characters, not by the bytes the panes keep.
TEST_F(VergleichenHTest, FlagsCountCharactersNotBytes) {
  // E4 and 80 are one byte in the file but two and three in the UTF-8 of the panes. "N1 ä" has 4
  // characters against 5 in "N1 ab", so "<" is right; counted in bytes both would have 5 and get
  // the double dagger. In N4 it is the other way round: 4 characters each, but 5 bytes against 4.
  vergleiche("N1 \xE4\r\nN2 \x80 X1\r\nN3\r\nN4 \xE4\r\n", "N1 ab\r\nN2 \x80 X2\r\nN3\r\nN4 b\r\n");
  const QString dd(QChar(0x2021));
  EXPECT_EQ(flags(w->RichEdit2), (QStringList{"<", dd, " ", dd, " "}));
  QString hg;
  // Row 1 is "N2 € X1", which differs from the other side in its last digit, column 6. A column
  // taken from bytes would be 8, as the euro sign takes three, and the mark would miss the digit.
  for (int i = 0; i < 7; ++i) hg += w->AngezeigterHintergrund(w->RichEdit1, 1, i) == w->Farben.ZFarbenHV ? u'#' : u'.';
  EXPECT_EQ(hg, "......#");
}

// The rows a compare reads in a pane's document: placeholders left out on
// request, and nothing read any more once the pane was edited under the run.
TEST_F(VergleichenHTest, PaneRowsAreReadInPlaceUntilThePaneChanges) {
  TSynEdit& p = *w->RichEdit1;
  p.SetText(QStringLiteral("N1 \u00E4\r\n") + kZeileNichtVorhanden + QStringLiteral("\r\nN3"));
  // The row is marked as a placeholder separately from its text; it is this mark, not the wording,
  // that makes the source with true leave it out.
  SetzePlatzhalterZustand(p, 1, true);
  const PaneZeilenQuelle alle(p, false), ohne(p, true);
  ASSERT_EQ(alle.Anzahl(), 3);
  ASSERT_EQ(ohne.Anzahl(), 2);
  EXPECT_EQ(ohne.Text(0), QStringLiteral("N1 \u00E4"));
  EXPECT_EQ(ohne.Laenge(0), 4);
  EXPECT_EQ(ohne.Text(1), "N3");
  // The two sources number the rows differently: N3 is row 2 with the placeholder and row 1
  // without it.
  EXPECT_TRUE(alle.Gleich(2, ohne, 1));
  p.Lines().Put(0, "N1");
  EXPECT_TRUE(alle.Veraltet());
  EXPECT_EQ(alle.Text(0), QString());
  // N3 itself was not touched, yet it no longer compares equal: an edit anywhere in the pane makes
  // the source stale as a whole, since its rows are read in the document and not from a copy.
  EXPECT_FALSE(alle.Gleich(2, ohne, 1));
}

// All four panes after a compare as the user sees them: rows, split marks,
// markers and colours; a second compare over the result shows the same.
TEST_F(VergleichenHTest, PanesShowRowsSplitMarksAndColoursOfTheResult) {
  // 2105 characters, so the line takes two display rows of 2001 and 104. These are the ends of the
  // colour ranges in the picture below.
  const QByteArray lang = "N50 X" + QByteArray(2100, '1');
  const QByteArray a = lang + "\r\nN10 G0 ;A\r\nN20 X1\r\nN30 Y2\r\nN40 Z3\r\n" + lang + "\r\nN60 M5\r\nN70 M30\r\n";
  const QByteArray b = "N5 (NEU)\r\n" + lang + "\r\nN10 G0 ;A\r\nN25 X9\r\nN30 Y2\r\nN35 NEU\r\nN40 Z4\r\n" + lang +
                       "\r\nN70 M30\r\nN80 ENDE\r\nN90 ENDE\r\n";
  SchreibeDatei(pfad("a.nc"), a);
  SchreibeDatei(pfad("b.nc"), b);
  laden(1, pfad("a.nc"));
  laden(3, pfad("b.nc"));
  auto bild = [this] {
    return PaneBild({w->RichEdit1, w->RichEdit2, w->RichEdit3, w->RichEdit4}, [this](TSynEdit* p, int i) {
      // PaneBild calls this function before it reads the colour ranges of the row, so colouring
      // here is in time to appear in the text. The returned colour itself is not needed.
      w->AngezeigteTextFarbe(p, i, 0);  // the row coloured as on screen
      // Bit 0 of the line state is the split mark: 1 on a row whose line goes on in the next row,
      // 0 on the last piece and on ordinary rows. Other bits are masked out.
      return QString("%1|").arg(p->SendScintilla(QsciScintilla::SCI_GETLINESTATE, i) & 1);
    });
  };
  w->VergleichenClick();
  // A range reads first-last:background/text in hex, columns from 1. Differing characters have the
  // background ffff93, matching ones 1fffffff. N20 X1 against N25 X9 thus marks columns 3 and 6.
  // Between N30 and the second long line one row on the left meets two on the right: N40 Z3 pairs
  // with N35 NEU, and N40 Z4 stands opposite a placeholder.
  const std::string erwartet = (R"(Zeilen 15 geaendert 0
«Zeile nicht vorhanden» |0|0| 1-23:ffff93/808080
N50 X11111111111111111111111111111111111 |0|1| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-2001:1fffffff/ff0000
1111111111111111111111111111111111111111 |0|0| 1-104:1fffffff/ff0000
N10 G0 ;A |0|0| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-6:1fffffff/ff0000 7-7:1fffffff/0 8-9:1fffffff/808080
N20 X1 |0|0| 1-1:1fffffff/8000 2-2:1fffffff/ff0000 3-3:ffff93/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-6:ffff93/ff0000
N30 Y2 |0|0| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-6:1fffffff/ff0000
N40 Z3 |0|0| 1-1:1fffffff/8000 2-3:ffff93/ff0000 4-4:1fffffff/0 5-5:ffff93/8000 6-6:ffff93/ff0000
«Zeile nicht vorhanden» |0|0| 1-23:ffff93/808080
N50 X11111111111111111111111111111111111 |0|1| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-2001:1fffffff/ff0000
1111111111111111111111111111111111111111 |0|0| 1-104:1fffffff/ff0000
N60 M5 |0|0| 1-1:ffff93/8000 2-3:ffff93/ff0000 4-4:ffff93/0 5-5:ffff93/8000 6-6:ffff93/ff0000
N70 M30 |0|0| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-7:1fffffff/ff0000
«Zeile nicht vorhanden» |0|0| 1-23:ffff93/808080
«Zeile nicht vorhanden» |0|0| 1-23:ffff93/808080
 |0|0|
Zeilen 15 geaendert 0
- 1   |0|0| 1-1:ffff93/ff 2-2:ffff93/0 3-3:ffff93/ff0000 4-5:ffff93/0
  2   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
  3   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
  4   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
‡ 5   |0|0| 1-2:1fffffff/0 3-3:ffff93/ff0000 4-5:1fffffff/0
  6   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
< 7   |0|0| 1-1:1fffffff/0 2-2:ffff93/0 3-3:ffff93/ff0000 4-4:1fffffff/0 5-5:ffff93/0
- 8   |0|0| 1-1:ffff93/ff 2-2:ffff93/0 3-3:ffff93/ff0000 4-5:ffff93/0
  9   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
  10  |0|0| 1-2:1fffffff/0 3-4:1fffffff/ff0000 5-5:1fffffff/0
+ 11  |0|0| 1-2:ffff93/0 3-4:ffff93/ff0000 5-5:ffff93/0
  12  |0|0| 1-2:1fffffff/0 3-4:1fffffff/ff0000 5-5:1fffffff/0
- 13  |0|0| 1-1:ffff93/ff 2-2:ffff93/0 3-4:ffff93/ff0000 5-5:ffff93/0
- 14  |0|0| 1-1:ffff93/ff 2-2:ffff93/0 3-4:ffff93/ff0000 5-5:ffff93/0
  15  |0|0| 1-2:1fffffff/0 3-4:1fffffff/ff0000 5-5:1fffffff/0
Zeilen 15 geaendert 0
N5 (NEU) |0|0| 1-1:ffff93/8000 2-2:ffff93/ff0000 3-3:ffff93/0 4-8:ffff93/808080
N50 X11111111111111111111111111111111111 |0|1| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-2001:1fffffff/ff0000
1111111111111111111111111111111111111111 |0|0| 1-104:1fffffff/ff0000
N10 G0 ;A |0|0| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-6:1fffffff/ff0000 7-7:1fffffff/0 8-9:1fffffff/808080
N25 X9 |0|0| 1-1:1fffffff/8000 2-2:1fffffff/ff0000 3-3:ffff93/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-6:ffff93/ff0000
N30 Y2 |0|0| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-6:1fffffff/ff0000
N35 NEU |0|0| 1-1:1fffffff/8000 2-3:ffff93/ff0000 4-4:1fffffff/0 5-7:ffff93/8000
N40 Z4 |0|0| 1-1:ffff93/8000 2-3:ffff93/ff0000 4-4:ffff93/0 5-5:ffff93/8000 6-6:ffff93/ff0000
N50 X11111111111111111111111111111111111 |0|1| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-2001:1fffffff/ff0000
1111111111111111111111111111111111111111 |0|0| 1-104:1fffffff/ff0000
«Zeile nicht vorhanden» |0|0| 1-23:ffff93/808080
N70 M30 |0|0| 1-1:1fffffff/8000 2-3:1fffffff/ff0000 4-4:1fffffff/0 5-5:1fffffff/8000 6-7:1fffffff/ff0000
N80 ENDE |0|0| 1-1:ffff93/8000 2-3:ffff93/ff0000 4-4:ffff93/0 5-8:ffff93/8000
N90 ENDE |0|0| 1-1:ffff93/8000 2-3:ffff93/ff0000 4-4:ffff93/0 5-8:ffff93/8000
 |0|0|
Zeilen 15 geaendert 0
+ 1   |0|0| 1-2:ffff93/0 3-3:ffff93/ff0000 4-5:ffff93/0
  2   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
  3   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
  4   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
‡ 5   |0|0| 1-2:1fffffff/0 3-3:ffff93/ff0000 4-5:1fffffff/0
  6   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
< 7   |0|0| 1-1:1fffffff/0 2-2:ffff93/0 3-3:ffff93/ff0000 4-4:1fffffff/0 5-5:ffff93/0
+ 8   |0|0| 1-2:ffff93/0 3-3:ffff93/ff0000 4-5:ffff93/0
  9   |0|0| 1-2:1fffffff/0 3-3:1fffffff/ff0000 4-5:1fffffff/0
  10  |0|0| 1-2:1fffffff/0 3-4:1fffffff/ff0000 5-5:1fffffff/0
- 11  |0|0| 1-1:ffff93/ff 2-2:ffff93/0 3-4:ffff93/ff0000 5-5:ffff93/0
  12  |0|0| 1-2:1fffffff/0 3-4:1fffffff/ff0000 5-5:1fffffff/0
+ 13  |0|0| 1-2:ffff93/0 3-4:ffff93/ff0000 5-5:ffff93/0
+ 14  |0|0| 1-2:ffff93/0 3-4:ffff93/ff0000 5-5:ffff93/0
  15  |0|0| 1-2:1fffffff/0 3-4:1fffffff/ff0000 5-5:1fffffff/0)");
  EXPECT_EQ(bild(), erwartet);
  // The panes now hold placeholders from the first run. If the second run took them for lines,
  // further rows would appear and the picture would change.
  w->VergleichenClick();
  EXPECT_EQ(bild(), erwartet);
  // The split rows still join where they were split.
  dialoge().antworteDatei(pfad("a2.nc"));
  w->BitBtn6Click();
  EXPECT_EQ(LeseDatei(pfad("a2.nc")), a);
}

TEST_F(VergleichenHTest, FarAppartLineCountsAskFirst) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  // 99 lines against 3100, each with an empty row more in its pane.
  SchreibeDatei(a, QByteArray("X\r\n").repeated(99));
  SchreibeDatei(b, QByteArray("X\r\n").repeated(3100));
  laden(1, a);
  laden(3, b);
  const QStringList vorher = w->RichEdit1->Lines().Zeilen();
  dialoge().reset();
  // Yes means breaking off, so the compare must not touch the rows or the label. The tests of long
  // compares below answer the same question with no to let the run begin.
  dialoge().antworte(dlg::Ja);
  w->VergleichenClick();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Den Vergleich abbrechen?"));
  EXPECT_EQ(w->RichEdit1->Lines().Zeilen(), vorher);
  EXPECT_EQ(w->LabelVergl->text(), "Noch kein Vergleich");
}

// A long compare shows a progress bar under the Esc panel and stops at Esc,
// the labels as before it; the next compare runs to its end.
TEST_F(VergleichenHTest, ALongCompareShowsProgressAndStopsAtEsc) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, QByteArray("G01 X10 Y10\r\n").repeated(30000));
  SchreibeDatei(b, "%\r\nO1000\r\nG01 X10 Y10\r\nN20 T1 M6\r\nG01 X10 Y10\r\nM30\r\n");
  laden(1, a);
  laden(3, b);
  {
    // The helper acts while VergleichenClick is still running, so it must exist before the click.
    // A percentage below 0 means that it never saw a progress bar.
    EscBeiFortschritt esc(w);
    dialoge().reset();
    dialoge().antworte(dlg::Nein);  // "Den Vergleich abbrechen?"
    w->VergleichenClick();
    EXPECT_GE(esc.balkenProzent(), 0) << "no progress shown";
    EXPECT_EQ(w->LabelVergl->text(), "Noch kein Vergleich");
    EXPECT_EQ(w->RichEdit3->Lines().Count(), 7);  // no placeholders
    EXPECT_EQ(w->findChild<QProgressBar*>("ProgressBarVergleich"), nullptr);
    EXPECT_TRUE(w->PanelEsc->isHidden());
    // Esc is released before the next compare, which has to run to its end.
    esc.Loslassen();
  }
  dialoge().reset();
  dialoge().antworte(dlg::Nein);
  w->VergleichenClick();
  // 30,001 and 7 rows (the last empty), three of them equal: 30,002 changed lines, two of them paired.
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich: nicht Identisch, 30000 Zeile/n ungleich, 3 gleich, 2 geändert");
  // 3 equal rows, 2 pairs of changed lines, 29,996 lines found only on side 1 and 2 found only on
  // side 2 make 30,003. Without the 3 equal ones this is also the 30,000 of the label.
  EXPECT_EQ(w->RichEdit3->Lines().Count(), 30003);
}

// The result of a long compare goes into the panes under the bar still, and a
// tap on Esc there stops it: the sides keep their own rows, numbered, no flags.
TEST_F(VergleichenHTest, ATapOnEscWhileTheResultGoesInStopsIt) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, QByteArray("G01 X10 Y10\r\n").repeated(30000));
  SchreibeDatei(b, "%\r\nO1000\r\nG01 X10 Y10\r\nN20 T1 M6\r\nG01 X10 Y10\r\nM30\r\n");
  laden(1, a);
  laden(3, b);
  {
    // Esc is tapped from 81 percent on, when the comparing is done and the rows are being put into
    // the panes. This is the most delicate moment to stop, as the panes may already be partly
    // changed.
    EscBeiFortschritt esc(w, 81, true);
    dialoge().reset();
    dialoge().antworte(dlg::Nein);  // "Den Vergleich abbrechen?"
    w->VergleichenClick();
    EXPECT_GE(esc.balkenProzent(), 81) << "no progress shown while the result goes in";
  }
  EXPECT_EQ(w->LabelVergl->text(), "Noch kein Vergleich");
  EXPECT_EQ(w->RichEdit1->Lines().Count(), 30001);
  EXPECT_EQ(w->RichEdit3->Lines().Count(), 7);
  EXPECT_EQ(w->RichEdit4->Lines().Count(), 7);
  // The number pane is put back as well: its last row carries the 7 of the file's own rows,
  // without numbers left over from the longer result.
  EXPECT_EQ(w->RichEdit4->Lines().Strings(6).trimmed(), "7");
  EXPECT_EQ(w->findChild<QProgressBar*>("ProgressBarVergleich"), nullptr);
  EXPECT_TRUE(w->PanelEsc->isHidden());
  // Nothing stays half: the next compare runs to its end.
  dialoge().reset();
  dialoge().antworte(dlg::Nein);
  w->VergleichenClick();
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich: nicht Identisch, 30000 Zeile/n ungleich, 3 gleich, 2 geändert");
  EXPECT_EQ(w->RichEdit3->Lines().Count(), 30003);
  EXPECT_EQ(w->RichEdit4->Lines().Count(), 30003);
}

// Esc tapped in any step of a long compare: the sides keep their own rows,
// also after the next click into a side, and nothing is there to walk.
TEST_F(VergleichenHTest, AStoppedCompareLeavesTheSidesAsTheyWere) {
  const QString a = pfad("a.nc"), b = pfad("b.nc");
  SchreibeDatei(a, QByteArray("G01 X10 Y10\r\n").repeated(30000) + "N99 G02 X5\r\n");
  SchreibeDatei(b, "%\r\nO1000\r\nG01 X10 Y10\r\nN20 T1 M6\r\nG01 X10 Y10\r\nM30\r\nN99 G03 X5\r\n");
  // Esc arrives at different stages of the run, from its beginning to the filling of the panes.
  // The files are loaded again in each round, so the row counts below do not depend on the round
  // before.
  for (int abProzent : {0, 65, 81}) {
    laden(1, a);
    laden(3, b);
    {
      EscBeiFortschritt esc(w, abProzent, true);
      dialoge().reset();
      dialoge().antworte(dlg::Nein);  // "Den Vergleich abbrechen?"
      w->VergleichenClick();
      EXPECT_GE(esc.balkenProzent(), abProzent);
    }
    // A real click into the pane runs the handlers that keep the panes equally long after edits.
    // After a stopped compare they must not fill the 8 rows of side 2 up to the 30,002 of side 1.
    QTest::mouseClick(w->RichEdit3->viewport(), Qt::LeftButton);
    EXPECT_EQ(w->LabelVergl->text(), "Noch kein Vergleich") << abProzent;
    EXPECT_EQ(w->RichEdit1->Lines().Count(), 30002) << abProzent;
    EXPECT_EQ(w->RichEdit3->Lines().Count(), 8) << abProzent;
    EXPECT_EQ(w->RichEdit4->Lines().Count(), 8) << abProzent;
    // This button walks to the next flagged row; with no flags set it stays disabled.
    EXPECT_FALSE(w->BitBtn3->isEnabled()) << abProzent;
  }
}

TEST_F(VergleichenHTest, PanesMoveTogetherBeyond65535Rows) {
  const QString a = pfad("a.nc");
  QByteArray d;
  // 100,000 lines go well past 65,535, the largest 16-bit number, so a row position squeezed into
  // 16 bits anywhere between the panes would show. With the empty last row the numbers run to
  // 100001.
  for (int i = 0; i < 100000; ++i) d += "N" + QByteArray::number(i) + " G1\r\n";
  SchreibeDatei(a, d);
  laden(1, a);
  laden(3, a);
  // Dragging the thumb of pane 1 moves the other three while it moves.
  QScrollBar* sb = w->RichEdit1->verticalScrollBar();
  // With the slider held down the change of value counts as dragging, and the other panes are
  // checked before it is let go.
  sb->setSliderDown(true);
  sb->setValue(500);
  EXPECT_EQ(w->RichEdit2->firstVisibleLine(), 500);
  EXPECT_EQ(w->RichEdit3->firstVisibleLine(), 500);
  EXPECT_EQ(w->RichEdit4->firstVisibleLine(), 500);
  sb->setSliderDown(false);
  w->RichEdit1->SetCaretXY({1, 100000});
  w->RichEdit1->ensureCursorVisible();
  // Following may happen through queued events, so these are handled before the positions of the
  // other panes are read.
  QCoreApplication::processEvents();
  EXPECT_GT(w->RichEdit1->firstVisibleLine(), 65535);
  EXPECT_EQ(w->RichEdit3->firstVisibleLine(), w->RichEdit1->firstVisibleLine());
  EXPECT_EQ(w->RichEdit4->firstVisibleLine(), w->RichEdit1->firstVisibleLine());
  // Without "Synchron" only the own numbers follow.
  w->CheckBox1->click();
  w->RichEdit1->setFirstVisibleLine(10);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->RichEdit2->firstVisibleLine(), 10);
  // Side 2 stays where the caret jump left it, beyond row 65,535, and so cannot be at 10.
  EXPECT_NE(w->RichEdit3->firstVisibleLine(), 10);
  // The number panes are wide enough for the six-digit rows.
  for (TSynEdit* n : {w->RichEdit2, w->RichEdit4}) {
    const QString letzte = n->Lines()[n->Lines().Count() - 1];
    EXPECT_EQ(letzte.trimmed().size(), 6) << letzte.toStdString();
    // The last row of the number pane, blanks included, has to fit the visible width in the pane's
    // own font, or the end of long numbers would be cut off.
    EXPECT_LE(QFontMetrics(n->Font()).horizontalAdvance(letzte), n->viewport()->width());
  }
  // Ctrl+End in a pane and in its numbers: the narrow number panes never scroll sideways.
  for (TSynEdit* p : {w->RichEdit1, w->RichEdit2, w->RichEdit4}) {
    fokus(p);
    // Ctrl+End puts the caret behind the last character. In a narrow number pane this could push
    // the text sideways, which would show as an offset other than 0.
    QTest::keyClick(p, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (TSynEdit* n : {w->RichEdit2, w->RichEdit4})
      EXPECT_EQ(n->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0) << p->objectName().toStdString();
  }
}

TEST_F(VergleichenHTest, WalkingStopsWithABeepAtEitherEndAndLandsOnTheFlaggedRow) {
  // The differences are in rows 2 and 5, leaving unflagged rows before, between and after them.
  // Walking therefore has to skip rows in both directions and has an end to run into.
  vergleiche("N1\r\nN2 X1\r\nN3\r\nN4\r\nN5 Y1\r\nN6", "N1\r\nN2 X2\r\nN3\r\nN4\r\nN5 Y2\r\nN6");
  ASSERT_EQ(flags(w->RichEdit2), (QStringList{" ", "\u2021", " ", " ", "\u2021", " "}));
  fokus(w->RichEdit1);
  w->BitBtn3Click();
  EXPECT_EQ(w->RichEdit1->CaretY(), 2);
  w->BitBtn3Click();
  EXPECT_EQ(w->RichEdit1->CaretY(), 5);
  w->BitBtn3Click();  // nothing after the last flag: a beep, no wrap
  EXPECT_EQ(w->RichEdit1->CaretY(), 5);
  EXPECT_EQ(dialoge().piepser, 1);
  // From the number pane of side 2 backwards; the caret moves in that pane.
  fokus(w->RichEdit4);
  // Walking starts at the caret, so it is set behind the last flag. Backwards it meets row 5, then
  // row 2, and the third click beeps and leaves the caret where it is.
  w->RichEdit4->SetCaretXY({1, 6});
  w->BitBtn9Click();
  EXPECT_EQ(w->RichEdit4->CaretY(), 5);
  w->BitBtn9Click();
  EXPECT_EQ(w->RichEdit4->CaretY(), 2);
  w->BitBtn9Click();
  EXPECT_EQ(w->RichEdit4->CaretY(), 2);
  // The counter runs through the whole test: one beep from walking forwards and one from walking
  // backwards.
  EXPECT_EQ(dialoge().piepser, 2);
  // The read-out of the pane and the carry button of its side.
  fokus(w->RichEdit3);
  w->RichEdit3->SetCaretXY({3, 2});
  w->ZeigeZeilevonZeilen();
  EXPECT_EQ(w->LabelZvZ3->text(), "Sp 3 : Ze 2/6");
  // BitBtn10 carries from side 1 to side 2 and BitBtn11 the other way; the one belonging to the
  // side in use is enabled.
  EXPECT_TRUE(w->BitBtn11->isEnabled());
  EXPECT_FALSE(w->BitBtn10->isEnabled());
}

TEST_F(VergleichenHTest, CarryingTakesTheRowsOfTheSelectionToBothSides) {
  QByteArray a, b;
  for (int i = 1; i <= 7; ++i) {
    a += "N" + QByteArray::number(i) + " X1\r\n";
    b += "N" + QByteArray::number(i) + " X2\r\n";
  }
  // Without its last line end, a.nc has 7 rows and no empty one behind them. b.nc has N8 in
  // addition, so row 8 of side 1 becomes a placeholder, which the last part of this test carries
  // over.
  a.chop(2);
  b += "N8 NEU";
  vergleiche(a, b);
  ASSERT_EQ(w->RichEdit1->Lines().Count(), 8);
  ASSERT_EQ(w->RichEdit1->Lines().Strings(7), kZeileNichtVorhanden);
  // From line 3 to the middle of line 5: lines 3 to 5.
  w->RichEdit1->SetSelection({1, 3}, {3, 5});
  w->BitBtn10Click();
  QStringList rechts = w->Zeilen(w->RichEdit3);
  EXPECT_EQ(rechts.mid(1, 5), (QStringList{"N2 X2", "N3 X1", "N4 X1", "N5 X1", "N6 X2"}));
  // Carrying clears the flags of the rows that are now equal, in both number panes and without a
  // new compare. The neighbours N2 and N6 still differ and keep theirs.
  EXPECT_EQ(flags(w->RichEdit2).mid(1, 5), (QStringList{"\u2021", " ", " ", " ", "\u2021"}));
  EXPECT_EQ(flags(w->RichEdit4).mid(1, 5), (QStringList{"\u2021", " ", " ", " ", "\u2021"}));
  EXPECT_EQ(w->RichEdit2->Lines().GetSpecial(3), nullptr);  // no longer red
  // A selection ending at the very start of line 7 takes line 7 too.
  w->RichEdit3->SetSelection({1, 6}, {1, 7});
  w->BitBtn11Click();
  EXPECT_EQ(w->Zeilen(w->RichEdit1).mid(5, 2), (QStringList{"N6 X2", "N7 X2"}));
  // A carried placeholder stands on both sides and is not saved.
  w->RichEdit1->SetSelection({1, 8}, {1, 8});
  w->BitBtn10Click();
  EXPECT_EQ(w->RichEdit3->Lines().Strings(7), kZeileNichtVorhanden);
  EXPECT_EQ(flags(w->RichEdit4).last(), " ");
  dialoge().antworteDatei(pfad("b.nc"));
  w->BitBtn7Click();
  // The line end went with the line: the last one written ends the file as N8 did.
  EXPECT_EQ(LeseDatei(pfad("b.nc")).toStdString(), "N1 X2\r\nN2 X2\r\nN3 X1\r\nN4 X1\r\nN5 X1\r\nN6 X2\r\nN7 X2");
}

// A line of a file that reads as the placeholder is a line like any other: a
// second compare still shows it as a line only on the left, it is coloured
// as text, and saving writes it back; the placeholder opposite it is not saved.
TEST_F(VergleichenHTest, AFileLineThatReadsAsThePlaceholderIsComparedAndSaved) {
  // The bytes AB and BB are the angle quotes of the placeholder text in the file's encoding, so
  // this line reads exactly like a placeholder row once it is decoded.
  const QByteArray a = "N10 G0\r\n\xABZeile nicht vorhanden\xBB\r\nN30 M30";
  const QByteArray b = "N10 G0\r\nN30 M30\r\nN40";
  SchreibeDatei(pfad("a.nc"), a);
  SchreibeDatei(pfad("b.nc"), b);
  laden(1, pfad("a.nc"));
  laden(3, pfad("b.nc"));
  w->CheckBox7->setChecked(true);
  fokus(w->RichEdit1);
  // The second run is the hard one: by then real placeholders stand in the panes next to the line
  // that reads the same. They are told apart by the row's mark; going by the text would throw the
  // user's line away.
  for (int lauf = 1; lauf <= 2; ++lauf) {
    SCOPED_TRACE(testing::Message() << "Vergleich " << lauf);
    QTest::keyClick(w->RichEdit1, Qt::Key_F2);
    // Row 1 on this side is the line from the file and row 3 a real placeholder. On side 2 row 1
    // is the placeholder, which is why the flags read "+" for row 1 and "-" for row 3.
    EXPECT_EQ(w->Zeilen(w->RichEdit1), (QStringList{"N10 G0", kZeileNichtVorhanden, "N30 M30", kZeileNichtVorhanden}));
    EXPECT_EQ(w->Zeilen(w->RichEdit3), (QStringList{"N10 G0", kZeileNichtVorhanden, "N30 M30", "N40"}));
    EXPECT_EQ(flags(w->RichEdit2), (QStringList{" ", "+", " ", "-"}));
    EXPECT_TRUE(w->LabelVergl->text().startsWith("Vergleich: nicht Identisch, 2 Zeile/n")) << w->LabelVergl->text().toStdString();
    // The line's letters are green like any text; the placeholder opposite is grey.
    EXPECT_EQ(w->AngezeigteTextFarbe(w->RichEdit1, 1, 1), TFarbe(0x00008000));
    EXPECT_EQ(w->AngezeigteTextFarbe(w->RichEdit3, 1, 1), w->Farben.Kommentar());
  }
  dialoge().antworteDatei(pfad("a.nc"));
  QTest::mouseClick(w->BitBtn6, Qt::LeftButton);
  dialoge().antworteDatei(pfad("b.nc"));
  QTest::mouseClick(w->BitBtn7, Qt::LeftButton);
  EXPECT_EQ(LeseDatei(pfad("a.nc")).toStdString(), a.toStdString());
  EXPECT_EQ(LeseDatei(pfad("b.nc")).toStdString(), b.toStdString());
  EXPECT_TRUE(fehler.isEmpty());
}

TEST_F(VergleichenHTest, EditsAfterACompareKeepThePanesEquallyLong) {
  vergleiche("N1\r\nN2\r\nN3", "N1\r\nN2\r\nN3");
  ASSERT_EQ(w->RichEdit1->Lines().Count(), 3);
  fokus(w->RichEdit1);
  w->RichEdit1->SetCaretXY({3, 1});
  QTest::keyClick(w->RichEdit1, Qt::Key_Return);
  w->ZeigeZeilevonZeilen();  // as on the key release
  EXPECT_EQ(w->RichEdit1->Lines().Count(), 4);
  // The row added on side 1 is matched by a placeholder at the end of side 2, not opposite the new
  // row. The panes are equally long again, but the rows below the break no longer face their
  // partners, hence the label.
  EXPECT_EQ(w->Zeilen(w->RichEdit3), (QStringList{"N1", "N2", "N3", kZeileNichtVorhanden}));
  EXPECT_EQ(w->RichEdit2->Lines().Count(), 4);
  EXPECT_EQ(w->RichEdit4->Lines().Count(), 4);
  EXPECT_EQ(nummer(w->RichEdit2, 3), "  4  ");
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich ungültig, neue Zeilen wurden eingefügt!");
  QTest::keyClick(w->RichEdit1, Qt::Key_Backspace);
  w->ZeigeZeilevonZeilen();
  // Once the break is taken back, the filling placeholder goes too, so typing and deleting do not
  // pile up rows on the other side.
  EXPECT_EQ(w->Zeilen(w->RichEdit3), (QStringList{"N1", "N2", "N3"}));
  EXPECT_EQ(w->RichEdit2->Lines().Count(), 3);
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich ungültig, Zeilen wurden gelöscht!");
}

TEST_F(VergleichenHTest, DiscardingASideLeavesTheOtherAsLoaded) {
  // N4 is found only on side 2, so side 1 gets a placeholder and N4 a flag and a difference
  // background. These traces on side 2 have to vanish when side 1 is discarded.
  vergleiche("N1\r\nN2 X1\r\nN3", "N1\r\nN2 X2\r\nN3\r\nN4");
  ASSERT_TRUE(w->Zeilen(w->RichEdit1).contains(kZeileNichtVorhanden));
  w->BitBtn23Click(w->BitBtn23);
  EXPECT_EQ(w->Zeilen(w->RichEdit3), (QStringList{"N1", "N2 X2", "N3", "N4"}));
  EXPECT_EQ(flags(w->RichEdit4), (QStringList{" ", " ", " ", " "}));
  EXPECT_EQ(w->AngezeigterHintergrund(w->RichEdit3, 1, 3), w->Farben.Hintergrund());
  EXPECT_EQ(w->LabelVergl->text(), "Noch kein Vergleich");
  // A cleared pane still has one empty row, so the read-out says 1/1 and not 0.
  EXPECT_EQ(w->LabelZvZ1->text(), "Sp 1 : Ze 1/1");
  EXPECT_TRUE(w->GeladenerDateiName1.isEmpty());
  EXPECT_FALSE(w->BitBtn6->isEnabled());
  EXPECT_FALSE(w->BitBtn1->isEnabled());
  EXPECT_FALSE(w->Verglichen);
}

TEST_F(VergleichenHTest, FindAndReplaceWorkForwardAndCount) {
  SchreibeDatei(pfad("a.nc"), "G0 X1\r\nG1 G0\r\nM30 G0");
  laden(1, pfad("a.nc"));
  fokus(w->RichEdit1);
  TFindDialog* d = w->ReplaceDialog1;
  // An empty search text is refused.
  w->BitBtn21Click();
  d->SetFindText("");
  // The argument true replaces all hits from the caret on, false a single one.
  w->ReplaceDialog1Replace(true);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Bitte Suchtext eingeben");
  EXPECT_EQ(w->Zeilen(w->RichEdit1).join('|'), "G0 X1|G1 G0|M30 G0");
  // Find goes forward to the end and does not wrap.
  d->SetFindText("M30");
  w->ReplaceDialog1Find();
  EXPECT_EQ(w->RichEdit1->SelText(), "M30");
  // The search goes on behind the hit that is still selected. There is no other M30, and the
  // failed search keeps the selection as it was.
  w->ReplaceDialog1Find();
  EXPECT_EQ(dialoge().gezeigt.last().text, "Der Suchtext \"M30\" konnte nicht gefunden werden.");
  EXPECT_EQ(w->RichEdit1->SelText(), "M30");
  // Replace right after opening with a selected word replaces that word.
  w->RichEdit1->SetSelection({1, 2}, {3, 2});
  // Opening the dialog takes the selected word G1 as search text, and the first replace must hit
  // this very selection instead of looking for the next G1 behind it.
  w->BitBtn21Click();
  EXPECT_EQ(d->FindText(), "G1");
  d->SetReplaceText("G2");
  w->ReplaceDialog1Replace(false);
  EXPECT_EQ(w->Zeilen(w->RichEdit1).join('|'), "G0 X1|G2 G0|M30 G0");
  // Replace all with a text that holds the search text ends at the end.
  w->RichEdit1->SetCaretXY({1, 1});
  d->SetFindText("G0");
  // G00 contains G0. If the search went on inside the text just put in, it would find itself again
  // and never end; going on behind it gives the three hits of the original text.
  d->SetReplaceText("G00");
  dialoge().reset();
  w->ReplaceDialog1Replace(true);
  EXPECT_EQ(w->Zeilen(w->RichEdit1).join('|'), "G00 X1|G2 G00|M30 G00");
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Das Dateiende ist erreicht!\rDer Suchtext wurde 3 mal ersetzt!");
  d->SetFindText("G7");
  w->ReplaceDialog1Replace(true);
  // No hit is reported as 0 replacements, not with the "could not be found" message of a plain
  // search.
  EXPECT_EQ(dialoge().gezeigt.last().text, "Das Dateiende ist erreicht!\rDer Suchtext wurde 0 mal ersetzt!");
  // Whole words only.
  w->RichEdit1->SetCaretXY({1, 1});
  d->CheckBoxGanzesWort->setChecked(true);
  d->SetFindText("G0");
  w->ReplaceDialog1Find();
  // By now G0 occurs only as part of G00, so a whole-word search from the top finds nothing.
  EXPECT_EQ(dialoge().gezeigt.last().text, "Der Suchtext \"G0\" konnte nicht gefunden werden.");
}

TEST_F(VergleichenHTest, NewCompareFromFolderRows) {
  QDir(m_dir.path()).mkpath("L/sub");
  QDir(m_dir.path()).mkpath("R/sub");
  // The name has a blank and brackets of its own. A folder row shows the name, blanks and then a
  // bracket, so taking the name back out of the row must not stop at "(2)".
  SchreibeDatei(pfad("L/Teil (2).NC"), "G0\r\n");
  QStringList geoeffnet;
  // Records the pair that would be opened, so no further compare window is needed to check it.
  w->VergleichNeuOeffnen = [&](const QString& a, const QString& b) { geoeffnet << a << b; };
  dialoge().antworte(dlg::Nein);
  for (int seite : {1, 3}) {
    (seite == 1 ? w->VerzeichnisGeLadenPfad1 : w->VerzeichnisGeLadenPfad3) = pfad(seite == 1 ? "L" : "R");
    seite == 1 ? w->BitBtn16Click(nullptr) : w->BitBtn17Click(nullptr);
  }
  w->VergleichenClick();
  const QStringList links = w->Zeilen(w->RichEdit1);
  const int teil = int(links.indexOf(QRegularExpression("^Teil \\(2\\)\\.NC +\\(.*")));
  const int sub = int(links.indexOf(QRegularExpression("^sub/ +\\(.*")));
  ASSERT_GE(teil, 0) << links.join('|').toStdString();
  ASSERT_GE(sub, 0);
  fokus(w->RichEdit1);
  w->RichEdit1->SetCaretXY({1, sub + 1});
  w->ZeigeZeilevonZeilen();
  EXPECT_TRUE(w->BitBtn18->isEnabled());
  dialoge().reset();
  // The caret is on the row of a folder. That is no file to compare, so a message comes and the
  // callback is not called.
  w->BitBtn18Click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Vergleich neu öffnen\r\rKeine Datei in aktueller Zeile gefunden!");
  EXPECT_TRUE(geoeffnet.isEmpty());
  w->RichEdit1->SetCaretXY({1, teil + 1});
  w->BitBtn18Click();
  // The file exists only below L, so the second name is empty instead of pointing to a file that
  // is not there.
  EXPECT_EQ(geoeffnet, (QStringList{pfad("L/Teil (2).NC"), ""}));
}

TEST_F(VergleichenHTest, DefaultsAreStoredOnlyOnYesAndAFontCancelChangesNothing) {
  TMemIniFile ini;
  w->SetProgIni(&ini);
  dialoge().antworte(dlg::Nein);
  w->BitBtn19Click();
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  dialoge().antworte(dlg::Ja);
  w->BitBtn19Click();
  EXPECT_EQ(ini.ReadSection("Einstellungen-VergleichFensterH"),
            (QStringList{"Nebeneinander", "Farbig", "AutoVergleich", "Synchron", "PosUndGroeseMerken", "Font-Name",
                         "Font-Charset", "Font-Color", "Font-Pitch", "Font-Size", "Font-Bold", "Font-Italic",
                         "Font-Underline", "Font-StrikeOut"}));
  const QFont vorher = w->RichEdit3->Font();
  // An empty optional stands for a cancelled font dialog.
  w->FontDialog1 = [](const QFont&) { return std::optional<QFont>(); };
  w->BitBtn20Click();
  EXPECT_EQ(w->RichEdit3->Font(), vorher);
  QFont gross = vorher;
  gross.setPointSize(vorher.pointSize() + 4);
  w->FontDialog1 = [&](const QFont&) { return std::optional<QFont>(gross); };
  w->BitBtn20Click();
  // The chosen size reaches the number panes as well; with different row heights the numbers would
  // drift away from the rows they belong to.
  for (TSynEdit* p : {w->RichEdit1, w->RichEdit2, w->RichEdit3, w->RichEdit4}) EXPECT_EQ(p->Font().pointSize(), gross.pointSize());
}

TEST_F(VergleichenHTest, ASidePrintsUnderItsCompareTitle) {
  SchreibeDatei(pfad("a.nc"), "%\r\nO1000\r\nN10 G0 X5\r\nM30");
  laden(1, pfad("a.nc"));
  const QString pdf = pfad("seite1.pdf");
  // Takes the place of the print dialog: it sends the job to a PDF file, and true means that the
  // user confirmed.
  w->PrintDialog1 = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  w->BitBtn12Click();
  QStringList gedruckt;
  // pdftotext ends a page with a form feed and pads the layout with blanks and empty lines. These
  // are removed, so what is left must be the program's lines and nothing else, such as a printed
  // header.
  for (const QString& z : QString::fromUtf8(FuehreAus("pdftotext", {"-layout", pdf, "-"})).split('\n'))
    if (!QString(z).remove('\f').trimmed().isEmpty()) gedruckt << QString(z).remove('\f').trimmed();
  EXPECT_EQ(gedruckt, (QStringList{"%", "O1000", "N10 G0 X5", "M30"}));
  EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {pdf})).contains(QRegularExpression("Title:\\s+Vergleich 1\\n")));
}

// --- Hurco trees ---------------------------------------------------------------------

class VergleichenHBaumTest : public VergleichenHTest {
protected:
  void SetUp() override {
    VergleichenHTest::SetUp();
    // With these settings the window reads Hurco programs into the trees TabelleH1 and TabelleH3
    // instead of the text panes.
    w->SetProgIni(&ini);
    w->EditorVergleichKonvertierenTyp = 2;
    w->HurcoZeichen = &HurcoTabelle();
  }
  // A Hurco program in text form with its correct check digit.
  QByteArray programm(const QList<QStringList>& bloecke) {
    QStringList zeilen{"_ULTIMAX3_"};
    // A block is preceded by its number of lines: {"7", "X1"} is written as 2, 7, X1. The closing
    // block has the same form; its last line, 0 for now, is the place of the check digit, which is
    // computed from the tree below.
    for (const QStringList& b : bloecke) zeilen << QString::number(b.size()) << b;
    zeilen << "2" << "255" << "0";
    THurcoKnoten wurzel;
    // EXPECT instead of ASSERT, because ASSERT leaves with a plain return and does not compile in
    // a function that gives back a value.
    EXPECT_TRUE(HurcoTextEinlesen(zeilen.join("\r\n"), wurzel).ok);
    PruefzifferTabelleHBerechen(wurzel, true, false);
    return HurcoBaumInZeilen(wurzel).join("\r\n").toLatin1();
  }
  // The window gets a pointer to this object. It is deleted in TearDown, before the members of the
  // fixture go, so the pointer stays valid for as long as the window lives.
  TMemIniFile ini;
  // Reads the flag as the tree shows it: 3 is the logical number of the column "V", although it
  // stands second from the left.
  QString zeichen(THurcoBaum* b, THurcoGriff k) {
    return b->modell()->data(b->modell()->indexVon(k, 3), Qt::DisplayRole).toString();
  }
};

TEST_F(VergleichenHBaumTest, TreesCompareAndCarryNodesWithoutFlags) {
  SchreibeDatei(pfad("a.nc"), programm({{"1", "L1", "L2", "L3", "L4", "L5"}, {"7", "X1"}}));
  SchreibeDatei(pfad("b.nc"), programm({{"1", "L1", "L2", "L3", "L4"}, {"7", "X1"}}));
  laden(1, pfad("a.nc"));
  laden(3, pfad("b.nc"));
  ASSERT_FALSE(w->TabelleH1->isHidden());
  // Columns "Zeile", "V", "Daten", "Bemerkung" from the left.
  QHeaderView* h = w->TabelleH1->header();
  EXPECT_EQ((QList<int>{h->logicalIndex(0), h->logicalIndex(1), h->logicalIndex(2), h->logicalIndex(3)}), (QList<int>{2, 3, 0, 1}));
  EXPECT_EQ(h->sectionSize(2), 75);
  ASSERT_TRUE(w->BitBtn1->isEnabled());
  w->VergleichenClick();
  // The line missing on side 2 counts twice, the two check digits differ once.
  EXPECT_TRUE(w->LabelVergl->text().startsWith("Vergleich: nicht Identisch, 3 Zeile/n ungleich, "))
      << w->LabelVergl->text().toStdString() << " | " << fehler.join('|').toStdString();
  EXPECT_EQ(w->TabelleH1->modell()->knotenAnzahl(), w->TabelleH3->modell()->knotenAnzahl());
  THurcoGriff w1 = w->TabelleH1->modell()->wurzel();
  THurcoGriff w3 = w->TabelleH3->modell()->wurzel();
  // A block with a difference inside has a flag of its own, so it can be noticed while collapsed.
  // Its lines are its children without the block number, so kind(4) is L5, the line that side 2
  // lacks.
  EXPECT_EQ(zeichen(w->TabelleH1, w1.kind(1)), "\u00bb");
  EXPECT_EQ(zeichen(w->TabelleH1, w1.kind(1)->kind(4)), "+");
  EXPECT_EQ(zeichen(w->TabelleH3, w3.kind(1)->kind(4)), "-");
  EXPECT_EQ(zeichen(w->TabelleH3, w3.kind(0)), "");
  // Walking from the top lands on the first flagged node.
  w->TabelleH1->setFocus();
  // Set together with the focus, so that the buttons work on the tree of side 1.
  w->LetztesRTF = 1;
  w->TabelleH1->fokussiere(w1.kind(0));
  w->BitBtn3Click();
  EXPECT_EQ(w->TabelleH1->fokusKnoten(), w1.kind(1));
  w->BitBtn3Click();
  // Walking goes down into the tree: first the flagged block, then the flagged line inside it.
  EXPECT_EQ(w->TabelleH1->fokusKnoten(), w1.kind(1)->kind(4));
  // The block carried to side 2 replaces its counterpart and carries no flag.
  w->TabelleH1->fokussiere(w1.kind(1));
  // The focused node of the other tree tells which block is replaced, so both trees need their
  // focus set before the carry.
  w->TabelleH3->fokussiere(w3.kind(1));
  w->BitBtn10Click();
  // Fetched again from the root, because the block now standing there has replaced the node that
  // was asked for earlier.
  THurcoGriff neu = w->TabelleH3->modell()->wurzel().kind(1);
  ASSERT_EQ(neu->anzahl(), 5);
  EXPECT_EQ(neu->kind(4)->daten(), "L5");
  EXPECT_EQ(neu->vergleich(), 0);
  EXPECT_EQ(neu->kind(4)->vergleich(), 0);
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich ungültig, Daten wurden verändert!");
  // A second compare gives the trees of the same program.
  w->VergleichenClick();
  // This includes the check digits, which still counted as a difference in the first compare.
  EXPECT_EQ(w->LabelVergl->text(), "Vergleich: Identisch!");
  EXPECT_EQ(w->TabelleHInStringlist(w->TabelleH1), w->TabelleHInStringlist(w->TabelleH3));
}

// A line of the user's that reads as the placeholder (bytes AB ... BB) is
// data: a second compare keeps it and the side saves back with it.
TEST_F(VergleichenHBaumTest, ALineReadingAsThePlaceholderIsComparedAndSaved) {
  const QByteArray a = programm({{"1", kZeileNichtVorhanden, "X1"}, {"7", "Y1"}});
  ASSERT_TRUE(a.contains("\xabZeile nicht vorhanden\xbb"));
  SchreibeDatei(pfad("a.nc"), a);
  SchreibeDatei(pfad("b.nc"), programm({{"1", kZeileNichtVorhanden, "X1"}, {"7", "Y2"}}));
  laden(1, pfad("a.nc"));
  laden(3, pfad("b.nc"));
  w->VergleichenClick();
  const QString erst = w->LabelVergl->text();
  w->VergleichenClick();
  EXPECT_EQ(w->LabelVergl->text(), erst);
  // Both lines of the block are still there after two runs; taken for a placeholder, the first
  // would have been dropped before the second run.
  EXPECT_EQ(w->TabelleH1->modell()->wurzel().kind(1)->anzahl(), 2);
  SchreibeDatei(pfad("a.nc"), "weg");
  dialoge().antworteDatei(pfad("a.nc"));
  w->BitBtn6Click();
  EXPECT_EQ(LeseDatei(pfad("a.nc")), a);
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
}

TEST_F(VergleichenHBaumTest, SidesSaveBackUnchangedInAllThreeForms) {
  const QByteArray text = programm({{"1", "G0 X1", "G1 Y2"}, {"35", "Z1"}, {"49", "T3"}});
  QString transfer = QString::fromLatin1(text), disk = QString::fromLatin1(text);
  // The same program in its other two forms, made from the text form. A negative result would mean
  // that the conversion failed, and the loop below would then test nothing useful.
  ASSERT_GE(KonvertiereDatenSenden(HurcoTabelle(), 100, transfer), 0);
  ASSERT_GE(KonvertiereDatenSenden(HurcoTabelle(), 200, disk), 0);
  const std::pair<QString, QByteArray> faelle[] = {
      {"t.nc", text}, {"u.nc", cp1252::encode(transfer)}, {"d.nc", cp1252::encode(disk)}};
  for (const auto& [name, daten] : faelle) {
    SchreibeDatei(pfad(name), daten);
    laden(1, pfad(name));
    laden(3, pfad(name));
    w->VergleichenClick();
    EXPECT_EQ(w->LabelVergl->text(), "Vergleich: Identisch!") << name.toStdString();
    // Replaced before saving, so the comparison shows that the side was written back in the form
    // it was read in.
    SchreibeDatei(pfad(name), "weg");
    dialoge().antworteDatei(pfad(name));
    w->BitBtn6Click();
    EXPECT_EQ(LeseDatei(pfad(name)), daten) << name.toStdString();
  }
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
  // A protected target is refused and stays.
  QFile::setPermissions(pfad("t.nc"), QFile::ReadOwner);
  dialoge().antworteDatei(pfad("t.nc"));
  w->BitBtn6Click();
  QFile::setPermissions(pfad("t.nc"), QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_EQ(fehler.size(), 1);
  EXPECT_TRUE(fehler[0].contains(") , Datei ist Schreibgeschützt! "));
  EXPECT_EQ(LeseDatei(pfad("t.nc")), text);
}

TEST_F(VergleichenHBaumTest, APairOpenedAtOnceIsThePairOpenedOneAfterTheOther) {
  // Side 2 read ahead on another thread: the same trees, compare, titles and
  // messages in the same order as with one open after the other; side 2 in
  // transfer form with a wrong check digit, and side 2 no Hurco program.
  const QByteArray a = programm({{"1", "L1", "L2"}, {"7", "X1"}});
  QByteArray falsch = programm({{"1", "L1", "L3"}, {"7", "X1"}, {"8", "Y2"}});
  // Cuts behind the last line break and puts 1 there, which exchanges just the check digit and
  // leaves the rest of the program valid.
  falsch = falsch.left(falsch.lastIndexOf("\r\n") + 2) + "1";
  QString transfer = QString::fromLatin1(falsch);
  ASSERT_GE(KonvertiereDatenSenden(HurcoTabelle(), 100, transfer), 0);
  const QByteArray faelle[] = {cp1252::encode(transfer), "%\r\nN10 G0\r\nM30"};
  SchreibeDatei(pfad("a.nc"), a);
  for (const QByteArray& zweite : faelle) {
    SchreibeDatei(pfad("b.nc"), zweite);
    // Gathers what a user could notice: messages in their order, label, titles, both trees, both
    // text panes, the name of side 2 and the reported errors. It reads the window, so it has to
    // run before the window is deleted.
    auto stand = [this](TVergleichenH1& v) {
      QStringList s;
      for (const auto& d : dialoge().gezeigt) s << d.text;
      return s << v.LabelVergl->text() << v.GroupBox1->title() << v.GroupBox3->title()
               << v.TabelleHInStringlist(v.TabelleH1) << v.TabelleHInStringlist(v.TabelleH3)
               << v.RichEdit1->Text() << v.RichEdit3->Text() << v.GeladenerDateiName3 << QString::number(v.TabelleH3->isHidden()) << fehler;
    };
    QStringList nacheinander, aufEinmal;
    for (bool einmal : {false, true}) {
      auto* v = new TVergleichenH1;
      v->FehlerProdo = [this](const QString& x, const QString& y) { fehler << x + " | " + y; };
      v->SetProgIni(&ini);
      v->EditorVergleichKonvertierenTyp = 2;
      v->HurcoZeichen = &HurcoTabelle();
      v->resize(900, 600);
      v->show();
      v->CheckBox2->setChecked(true);
      // Messages and errors are emptied for each way of opening, or the second list would also
      // hold those of the first.
      dialoge().reset();
      fehler.clear();
      if (einmal) {
        v->ZweiDateienOeffnen(pfad("a.nc"), pfad("b.nc"));
      } else {
        v->OpenDialog1FileName = pfad("a.nc");
        v->BitBtn8Click(nullptr);
        // Side 2 starts from the folder and name of side 1 before its own file is opened. Opening
        // both at once has to end with the same name for side 2, as stand records it.
        v->VerzeichnisGeLadenPfad3 = v->VerzeichnisGeLadenPfad1;
        v->GeladenerDateiName3 = v->GeladenerDateiName1;
        v->OpenDialog1FileName = pfad("b.nc");
        v->BitBtn5Click(nullptr);
      }
      (einmal ? aufEinmal : nacheinander) = stand(*v);
      v->RichEdit3->SetModified(false);
      delete v;
    }
    EXPECT_EQ(aufEinmal, nacheinander);
    EXPECT_GE(nacheinander.size(), 8);
  }
}

TEST_F(VergleichenHBaumTest, WhatIsNoHurcoProgramOpensAsText) {
  // Not Hurco at all, and a program that breaks off inside a block.
  const QByteArray ganz = programm({{"1", "G0 X1", "G1 Y2", "G1 Z3", "G1 X4"}});
  // The block announces 5 lines but breaks off after 3. The beginning is that of a Hurco program,
  // so the failure comes while reading it in and has a message of its own.
  const QByteArray abgebrochen = ganz.left(ganz.indexOf("G1 Z3"));
  const std::tuple<QByteArray, QString, QString> faelle[] = {
      {"%\r\nN10 G0\r\nM30", "wurde nicht als Hurco Ultimax erkannt!", "in den Editor geladen!"},
      {abgebrochen, "konnte nicht als Hurco Ultimax eingelesen werden!", "in den Vergleich geladen!"}};
  for (const auto& [daten, warnung, ende] : faelle) {
    SchreibeDatei(pfad("x.nc"), daten);
    dialoge().reset();
    laden(1, pfad("x.nc"));
    ASSERT_FALSE(dialoge().gezeigt.isEmpty()) << fehler.join('|').toStdString();
    EXPECT_TRUE(dialoge().gezeigt[0].text.contains(warnung)) << dialoge().gezeigt[0].text.toStdString();
    EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Es wird deshalb als Standard Programm " + ende))
        << dialoge().gezeigt[0].text.toStdString();
    EXPECT_TRUE(w->TabelleH1->isHidden());
    EXPECT_FALSE(w->RichEdit1->isHidden());
    EXPECT_EQ(w->GeladenerDateiName1, pfad("x.nc"));
    EXPECT_TRUE(HatText(w->RichEdit1));
  }
  // A transfer form cut to an odd length still leaves the window usable.
  QString transfer = QString::fromLatin1(ganz);
  ASSERT_GE(KonvertiereDatenSenden(HurcoTabelle(), 100, transfer), 0);
  // Half the length with the lowest bit set is odd for any size: 100 gives 50 and then 51.
  SchreibeDatei(pfad("u.nc"), cp1252::encode(transfer).left(transfer.size() / 2 | 1));
  dialoge().reset();
  laden(1, pfad("u.nc"));
  EXPECT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(w->GeladenerDateiName1, pfad("u.nc"));
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('|').toStdString();
}

// A side's program goes from its tree into its pane when the other side's file
// is no Hurco program, and a side shown as an empty tree cannot be saved over.
TEST_F(VergleichenHBaumTest, ATreeGoesIntoItsPaneWhenTheOtherFileOpensAsText) {
  QString transfer = QString::fromLatin1(programm({{"1", "G0 X1", "G1 Y2"}, {"49", "T3"}}));
  ASSERT_GE(KonvertiereDatenSenden(HurcoTabelle(), 100, transfer), 0);
  const QByteArray programmDatei = cp1252::encode(transfer);
  QString klartext = transfer;
  // The text the pane is expected to show later: the transfer form turned back into plain text.
  ASSERT_EQ(KonvertiereDatenEmpfangen(HurcoTabelle(), 1, klartext), 1);
  // The hooks the main window gives the window for its text panes.
  w->KonvertiereDatenSenden = [](int typ, const QString& daten) {
    // The conversion changes its text in place, so it works on a copy.
    QString d = daten;
    KonvertiereDatenSenden(HurcoTabelle(), typ, d);
    return d;
  };
  SchreibeDatei(pfad("p.nc"), programmDatei);
  SchreibeDatei(pfad("x.nc"), "%\r\nN10 G0\r\nM30");
  laden(1, pfad("p.nc"));
  ASSERT_FALSE(w->TabelleH1->isHidden());
  // Opening a file that is no Hurco program turns the whole window to text. Side 1 has to take its
  // program along, since its tree is hidden from here on and emptied.
  laden(3, pfad("x.nc"));
  ASSERT_TRUE(w->TabelleH1->isHidden());
  EXPECT_EQ(w->Zeilen(w->RichEdit1), klartext.split("\r\n"));
  EXPECT_EQ(w->TabelleH1->modell()->rowCount(), 0);
  w->VergleichenClick();
  EXPECT_TRUE(w->LabelVergl->text().startsWith("Vergleich: nicht Identisch")) << w->LabelVergl->text().toStdString();
  EXPECT_TRUE(w->LabelVergl->text().contains(", 0 gleich")) << w->LabelVergl->text().toStdString();
  // Saved from its pane, the program keeps its transfer form.
  SchreibeDatei(pfad("p.nc"), "weg");
  dialoge().antworteDatei(pfad("p.nc"));
  w->BitBtn6Click();
  // The pane shows plain text, but the side still knows the form its file had, and saving converts
  // back to it through the hook set above.
  EXPECT_EQ(LeseDatei(pfad("p.nc")), programmDatei);
  // Back to trees through side 2: side 1 keeps its text behind an empty tree.
  laden(3, pfad("p.nc"));
  ASSERT_FALSE(w->TabelleH1->isHidden());
  EXPECT_FALSE(w->BitBtn6->isEnabled());
  dialoge().antworteDatei(pfad("p.nc"));
  // Calling the handler directly goes past the disabled button. The save itself must refuse as
  // well, or the empty tree would replace the program in the file.
  w->BitBtn6Click();
  EXPECT_EQ(LeseDatei(pfad("p.nc")), programmDatei);
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join('|').toStdString();
}

} // namespace
