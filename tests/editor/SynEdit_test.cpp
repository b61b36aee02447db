/*
 * Drives the editor control TSynEdit through its buffer, its commands, key and mouse events and
 * raw Scintilla messages, and checks that the buffer's lines, the Scintilla document and what is
 * painted agree. Coordinates given as TBufferCoord are one-based, column first, while indexes into
 * Lines() are zero-based. The fixture shows a real window, because decorations are set for what is
 * in view. Two suites take parameters: typing with and without accessibility, and the line
 * commands from a table. Tests of long lines read style bytes and indicators straight from
 * Scintilla, since the text alone would not show how they were set.
 */
#include "editor/ScintillaText.h"
#include "editor/SynEdit.h"
#include "editor/SynEditSearch.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/SynHighlighterListe.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTest>

#include <random>

namespace {

using B = QsciScintillaBase;

// Gives each test a new control in a shown window. Objects a test declares itself, such as search
// engines and highlighters, are destroyed before this control, so it must cope with their going or
// have them detached first.
class Editor : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    e.resize(600, 400);
    e.show();
    // Line counts on screen, pixel positions and painted decorations need a window that is really
    // there, so the tests start only after it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  }

  // One character per character of the line: '#' where the indicator is set.
  QString Markierung(int zeile, int indikator) {
    // Reads the indicators as they are and asks for no refresh itself. PositionVon turns the
    // character into a byte position, so a character of several bytes still gives one sign in the
    // picture.
    const QString text = e.Lines()[zeile];
    QString bild;
    for (int i = 0; i < text.size(); ++i) {
      const long pos = e.PositionVon({i + 1, zeile + 1});
      bild += e.SendScintilla(B::SCI_INDICATORVALUEAT, indikator, pos) ? u'#' : u'.';
    }
    return bild;
  }

  // Scintilla writes the text into the buffer and returns its length, which cuts off the unused
  // zero bytes. The longest text expected here, "0A 0D 0D", needs eight of the sixteen bytes. An
  // empty key stands for the NUL character.
  QByteArray Repraesentation(const QByteArray& schluessel) {
    QByteArray wert(16, 0);
    const long n = e.SendScintilla(B::SCI_GETREPRESENTATION, uintptr_t(schluessel.constData()), wert.data());
    return wert.left(n);
  }

  TSynEdit e;
};

// The length is found by the terminating NUL, so this serves only for data without a NUL byte in
// it.
QByteArray Bytes(const char* s) { return QByteArray(s); }

} // namespace

TEST_F(Editor, KeepsLinesAndFormatOfLoadedFilesAndSavesThemUnchanged) {
  const QByteArray faelle[] = {Bytes("A\n\r\rB\n\r\r"), Bytes("A\r\nB\n\r\rC"), Bytes("A\nB\r\nC"), Bytes("A\rB\nC")};
  for (const QByteArray& daten : faelle) {
    SchreibeDatei(pfad("p.nc"), daten);
    ASSERT_TRUE(e.LoadFromFile(pfad("p.nc")));
    // A buffer of its own splits the same bytes, so the control is measured against the buffer's
    // rules and not against a second list of expected lines. Scintilla's count is compared with at
    // least 1, because its document has one line even when the buffer has none.
    TSynEditStringList kopie;
    kopie.SetText(cp1252::decode(daten));
    EXPECT_EQ(e.Lines().Zeilen(), kopie.Zeilen()) << daten.toStdString();
    EXPECT_EQ(e.Lines().FileFormat(), kopie.FileFormat());
    // Scintilla sees exactly the buffer's lines, content CR and LF included.
    EXPECT_EQ(e.lines(), qMax(1, e.Lines().Count()));
    ASSERT_TRUE(e.SaveToFile(pfad("n.nc")));
    EXPECT_EQ(LeseDatei(pfad("n.nc")), daten);
    EXPECT_FALSE(e.Modified());
  }
  // The last case is still loaded: a CR comes first, so the format is Mac and the LF stays inside
  // the second line.
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"A", "B\nC"}));
}

TEST_F(Editor, ReportsALoadedTextAsChangeAndUnmodified) {
  int meldungen = 0;
  e.OnChange = [&] { ++meldungen; };
  // Loading counts as a change to be told, but neither as a modification nor as something to undo.
  // The number of notices is left open, so the test asks for at least one.
  e.SetText(QString(9000000, u'x') + "\r\nG0");
  EXPECT_GE(meldungen, 1);
  EXPECT_EQ(e.Lines().Count(), 2);
  EXPECT_EQ(e.Lines()[0].size(), 9000000);
  EXPECT_EQ(e.Lines()[1], "G0");
  EXPECT_FALSE(e.Modified());
  EXPECT_FALSE(e.CanUndo());
}

TEST_F(Editor, ShowsTheFormatsLineBreakAfterEachLineWhenSpecialCharactersAreShown) {
  e.SetText("A\n\r\rB");
  e.SetOptions(e.Options() | eoShowSpecialChars);
  e.AktualisiereDekorationen();
  EXPECT_EQ(e.SendScintilla(B::SCI_GETVIEWEOL), 1);
  EXPECT_EQ(Repraesentation("\n"), "0A 0D 0D");
  // The shown break follows the format at once, without a refresh of the decorations in between.
  // With sffNO there is no break to show, so the view of line ends is switched off although the
  // option is still set.
  e.Lines().SetFileFormat(sffDos);
  EXPECT_EQ(Repraesentation("\n"), "0D 0A");
  e.Lines().SetFileFormat(sffNO);
  EXPECT_EQ(e.SendScintilla(B::SCI_GETVIEWEOL), 0);
  // Mac brings a real break back, so that the zero checked next can come only from the option
  // being removed and not from the format.
  e.Lines().SetFileFormat(sffMac);
  e.SetOptions(e.Options() & ~TSynEditorOptions(eoShowSpecialChars));
  EXPECT_EQ(e.SendScintilla(B::SCI_GETVIEWEOL), 0);
}

TEST_F(Editor, LoadsAndSavesEveryByteValueUnchanged) {
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle += char(b);
  alle += alle;
  SchreibeDatei(pfad("alle.nc"), alle);
  ASSERT_TRUE(e.LoadFromFile(pfad("alle.nc")));
  ASSERT_TRUE(e.SaveToFile(pfad("neu.nc")));
  EXPECT_EQ(LeseDatei(pfad("neu.nc")), alle);
}

TEST_F(Editor, ShowsControlCharactersAsHexDigitsAndCountsThemThreeColumnsWide) {
  EXPECT_EQ(Repraesentation(QByteArray(1, 27)), "1B");
  EXPECT_EQ(Repraesentation(QByteArray()), "00");
  EXPECT_EQ(Repraesentation(ZuScintilla(u"\r")), "0D");
  EXPECT_EQ(Repraesentation(ZuScintilla(u"\n")), "0A");

  e.SetText(QString("X\nA") + QChar(13) + "B");
  ASSERT_EQ(e.Lines().FileFormat(), sffUnix);
  // In "A", CR, "B" the CR takes display columns 2 to 4, so B is character 3 but column 5. The
  // conversion must hold in both directions, or a click and the caret would disagree.
  e.SetCaretXY({3, 2});
  EXPECT_EQ(e.DisplayXY(), (TDisplayCoord{5, 2}));
  EXPECT_EQ(e.DisplayToBufferPos({5, 2}), (TBufferCoord{3, 2}));
  e.AktualisiereDekorationen();
  EXPECT_EQ(Markierung(1, TSynEdit::kIndSteuerzeichen), ".#.");
}

TEST_F(Editor, TypingAndUndoKeepContentCrAndColouringWithTheirLines) {
  e.SetText(QString("A\nB") + QChar(13) + "\nC");
  // The colouring belongs to "C" at index 2 and moves to 3 with the inserted line. When C's line
  // is emptied and joined to the one above, the colouring goes with it and index 2 does not
  // inherit it.
  e.Lines().AddSpecialDraw(2, {1, 1, clRed, clBlack});
  e.SendScintilla(B::SCI_INSERTTEXT, 0UL, "X\n");  // a new first line, as typed
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"X", "A", QString("B") + QChar(13), "C"}));
  EXPECT_EQ(e.Lines().GetSpecial(2), nullptr);
  EXPECT_NE(e.Lines().GetSpecial(3), nullptr);
  e.SetCaretXY({2, 4});
  e.ExecuteCommand(ecDeleteLastChar);  // joins nothing: deletes "C"
  e.ExecuteCommand(ecDeleteLastChar);  // joins line 4 into line 3
  EXPECT_EQ(e.Lines().Count(), 3);
  EXPECT_EQ(e.Lines().GetSpecial(2), nullptr);
  // One undo for each edit: the joined line, the deleted C and the inserted first line.
  e.Undo();
  e.Undo();
  e.Undo();
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"A", QString("B") + QChar(13), "C"}));
  EXPECT_EQ(e.Lines().Text(), QString("A\r\nB") + QChar(13) + "\r\nC");
}

// Typing, Enter, Backspace and undo as the user does them, with and without an
// assistive technology listening (which changes how the control learns of edits).
class Tippen : public MilloraTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Tippen, EditsReachBufferMarginBookmarksAndModifiedFlagAtOnce) {
  QAccessible::setActive(GetParam());
  // The accessibility state belongs to the whole process, so the guard resets it even when an
  // ASSERT leaves the test early. The control is created after the switch, so that it lives with
  // the chosen state from the start.
  const auto aus = qScopeGuard([] { QAccessible::setActive(false); });
  TSynEdit e;
  TSynGutter g = e.Gutter();
  g.ShowLineNumbers = true;
  g.DigitCount = 4;
  e.SetGutter(g);
  e.resize(600, 400);
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  QStringList zeilen;
  for (int i = 1; i <= 9999; ++i) zeilen << QStringLiteral("N%1").arg(i);
  e.SetText(zeilen.join(u"\r\n"));
  e.Lines().AddSpecialDraw(9997, {1, 2, clRed, clBlack});
  e.SetBookMark(3, 9998);
  const int schmal = e.marginWidth(0);
  int texte = 0, zeilenMeldungen = 0;
  e.OnChange = [&] { ++texte; };
  QObject::connect(&e, &QsciScintilla::linesChanged, [&] { ++zeilenMeldungen; });
  e.setFocus();

  // A line typed before line 9998: the 10000th line widens the margin, the
  // bookmark and the colouring go down with their lines.
  e.SetCaretXY({1, 9997});
  QTest::keyClicks(&e, "G1");
  EXPECT_TRUE(e.Modified());
  // Each key is told as one text change, while linesChanged comes only when the number of lines
  // changes. The two letters therefore give 2 and 0, and Enter then gives 3 and 1.
  EXPECT_EQ(texte, 2);
  EXPECT_EQ(zeilenMeldungen, 0);
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(texte, 3);
  EXPECT_EQ(zeilenMeldungen, 1);
  EXPECT_EQ(e.Lines().Count(), 10000);
  EXPECT_EQ(e.Lines()[9996], "G1");
  EXPECT_EQ(e.Lines()[9997], "N9997");
  EXPECT_GT(e.marginWidth(0), schmal);
  EXPECT_EQ(e.BookMarkLine(3), 9999);
  EXPECT_EQ(e.Lines().GetSpecial(9997), nullptr);
  EXPECT_NE(e.Lines().GetSpecial(9998), nullptr);

  // Saved here; Backspace joins the lines again and narrows the margin.
  e.SetModified(false);
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_TRUE(e.Modified());
  EXPECT_EQ(zeilenMeldungen, 2);
  EXPECT_EQ(e.Lines()[9996], "G1N9997");
  EXPECT_EQ(e.marginWidth(0), schmal);
  EXPECT_EQ(e.BookMarkLine(3), 9998);
  EXPECT_NE(e.Lines().GetSpecial(9997), nullptr);

  // Undo back to the save point clears the flag; undo beyond it sets it again.
  QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(e.Modified());
  EXPECT_EQ(e.Lines().Count(), 10000);
  EXPECT_EQ(e.BookMarkLine(3), 9999);
  EXPECT_NE(e.Lines().GetSpecial(9998), nullptr);
  // Two undos are enough to take back the three keys G, 1 and Enter. The text is then older than
  // the saved state, so the flag must be set although no typed change is left.
  e.Undo();
  e.Undo();
  EXPECT_TRUE(e.Modified());
  EXPECT_EQ(e.Lines()[9996], "N9997");
  EXPECT_EQ(e.Lines().Count(), 9999);
  EXPECT_EQ(e.marginWidth(0), schmal);
  EXPECT_EQ(e.BookMarkLine(3), 9998);
  EXPECT_NE(e.Lines().GetSpecial(9997), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Zugang, Tippen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MitHilfstechnik" : "Ohne"; });

// An edit made straight in the document, outside the control's events.
TEST_F(Editor, DirectEditsAreToldBeforeTheNextAndByTheEventLoop) {
  e.SetText("A\nB");
  int texte = 0;
  e.OnChange = [&] { ++texte; };
  e.SendScintilla(B::SCI_INSERTTEXT, 0UL, "X\n");
  e.SendScintilla(B::SCI_INSERTTEXT, 0UL, "Y");
  // Only the first insertion has been told so far, at the moment the second began. The second
  // waits for the event loop, which brings the count to 2. Code that edits through SendScintilla
  // can't count on the notice having come when the call returns.
  EXPECT_EQ(texte, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(texte, 2);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"YX", "A", "B"}));
}

TEST_F(Editor, BufferOperationsEditTheDocumentAlsoWhenReadOnly) {
  // Read-only holds back the user's commands, not the buffer's own operations: a program must be
  // able to fill a control the user may not edit.
  e.SetReadOnly(true);
  e.Lines().Add("A");
  e.Lines().Add(QString("B") + QChar(10) + "C");
  e.Lines().Insert(0, "");
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"", "A", QString("B") + QChar(10) + "C"}));
  // The lines "", "A", "B\nC" become "B\nC", "A", "" by the exchange, and the delete then takes
  // the empty one.
  e.Lines().Exchange(0, 2);
  e.Lines().Delete(2);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({QString("B") + QChar(10) + "C", "A"}));
  e.Lines().Clear();
  // No line and one empty line are both an empty document for Scintilla, which has one line either
  // way. The buffer has to keep the two apart itself, and both save as no bytes.
  EXPECT_EQ(e.Lines().Count(), 0);
  e.Lines().Add("");
  EXPECT_EQ(e.Lines().Count(), 1);
  EXPECT_EQ(e.Lines().SaveToBytes(), QByteArray());
}

// In a long line the caret's column is counted over the line's bytes at once:
// characters of several bytes and a content CR count one each, a malformed byte
// as Scintilla counts it.
TEST_F(Editor, TheCaretInALongLineCountsCharactersNotBytes) {
  QString zeile;
  for (int i = 0; zeile.size() < 20000; ++i) zeile += QStringLiteral("X%1 \u00e4\u20ac ").arg(i);
  zeile += QChar(13);
  zeile += u'Y';
  e.SetText(QStringLiteral("N1\r\n") + zeile + QStringLiteral("\r\nN3"));
  // The columns cover the start, two places inside and the place behind the last character.
  // SelStart counts from zero over the text with CR LF, so the first line "N1" and its break add
  // 4.
  for (const int spalte : {1, 4000, 12345, int(zeile.size()) + 1}) {
    e.SetCaretXY({spalte, 2});
    EXPECT_EQ(e.CaretXY(), (TBufferCoord{spalte, 2}));
    EXPECT_EQ(e.SelStart(), 4 + spalte - 1);
  }
  const long anfang = e.SendScintilla(B::SCI_POSITIONFROMLINE, 1UL);
  // Byte offset 10 lies between the X and the 1 of the second group, nine bytes being used by the
  // first. The lead byte therefore has no continuation byte behind it, and Scintilla's own count
  // is taken as the measure.
  e.SendScintilla(B::SCI_INSERTTEXT, anfang + 10, "\xC3");
  e.SendScintilla(B::SCI_GOTOPOS, e.SendScintilla(B::SCI_GETLINEENDPOSITION, 1UL));
  EXPECT_EQ(e.CaretX(), e.SendScintilla(B::SCI_COUNTCHARACTERS, anfang, e.SendScintilla(B::SCI_GETCURRENTPOS)) + 1);
}

TEST_F(Editor, SelectionAndCaretSpeakBufferPositionsAndCrLfText) {
  e.SetText("N10 G0\r\nN20 X1\r\nN30");
  // The selection holds "G0", a break of two characters and "N20", hence the length 7. The
  // position and length count CR LF even though the document holds another break.
  e.SetSelection({5, 1}, {4, 2});
  EXPECT_EQ(e.BlockBegin(), (TBufferCoord{5, 1}));
  EXPECT_EQ(e.BlockEnd(), (TBufferCoord{4, 2}));
  EXPECT_EQ(e.SelText(), "G0\r\nN20");
  EXPECT_EQ(e.SelStart(), 4);
  EXPECT_EQ(e.SelLength(), 7);
  // Of the two CRs before the LF only the second belongs to the break; the first stays as content
  // at the end of the line.
  e.SetSelText(QString("Z") + QChar(13) + "\r\nY");
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({QString("N10 Z") + QChar(13), "Y X1", "N30"}));
  e.SetSelStart(14);
  EXPECT_EQ(e.CaretXY(), (TBufferCoord{1, 3}));
  e.SetSelLength(-2);
  EXPECT_EQ(e.SelText(), "\r\n");
}

TEST_F(Editor, FreshControlHasDefaultHighlightSettings) {
  EXPECT_EQ(e.SearchTextBackgroundColor(), 0x00C4E1FFu);
  EXPECT_EQ(e.BlockTextBackgroundColor(), 0x00CEFFCEu);
  EXPECT_TRUE(e.SearchTextHighlight().isEmpty());
  EXPECT_TRUE(e.BlockTextHighlight().isEmpty());
  EXPECT_EQ(e.SearchTextOptions(), TSynSearchOptions());
  EXPECT_EQ(e.BlockTextOptions(), TSynSearchOptions());
  EXPECT_EQ(e.SearchTextEngine(), nullptr);
  EXPECT_EQ(e.BlockTextEngine(), nullptr);
  EXPECT_EQ(&e.StringList(), &e.Lines());
}

// Lines that came into the document without a notice (a compare pane filled
// quietly, painted before it is done) take colouring all the same.
TEST_F(Editor, LinesAddedUntoldTakeColouring) {
  TSynEdit e;
  e.SetText("A\r\nB");
  // Colouring is set while there are only two lines, so that whatever is kept per line is older
  // than the thousand lines appended next.
  e.Lines().PutSpecial(0, std::make_unique<TSynEditSpecial>());
  const long maske = e.SendScintilla(B::SCI_GETMODEVENTMASK);
  // With an empty mask Scintilla sends no modification notice, so the control isn't told of the
  // new lines. The old mask is put back afterwards, as later edits must be noticed again.
  e.SendScintilla(B::SCI_SETMODEVENTMASK, 0UL);
  const QByteArray dazu = QByteArray("\nC").repeated(1000);
  e.SendScintilla(B::SCI_APPENDTEXT, uintptr_t(dazu.size()), dazu.constData());
  e.SendScintilla(B::SCI_SETMODEVENTMASK, maske);
  ASSERT_EQ(e.Lines().Count(), 1002);
  e.Lines().PutSpecial(1001, std::make_unique<TSynEditSpecial>(TSynEditSpecial{{{1, 1, clNone, clRed}}}));
  ASSERT_NE(e.Lines().GetSpecial(1001), nullptr);
  EXPECT_EQ(e.Lines().GetSpecial(1001)->SpecialDrawArray.size(), 1u);
  EXPECT_NE(e.Lines().GetSpecial(0), nullptr);
}

TEST_F(Editor, DecoratesSearchBlockAndSpecialColouringOutsideTheSelection) {
  TSynEditSearch suche, block;
  e.SetText("G0 X1 G01\r\nX1");
  e.SetSearchTextEngine(&suche);
  e.SetBlockTextEngine(&block);
  e.SetSearchTextHighlight("G0");
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSuche), "##....##.");
  e.SetBlockTextHighlight("X1");
  EXPECT_EQ(Markierung(0, TSynEdit::kIndBlock), "...##....");
  EXPECT_EQ(Markierung(1, TSynEdit::kIndBlock), "##");

  // Special colouring of the blank and of the block text: the block covers it.
  e.Lines().AddSpecialDraw(0, {3, 4, 0x00FFFFB7, clBlue});
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSpeziellHintergrund), "..#......");
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSpeziellText), "..#......");
  // The value carries the colour itself together with Scintilla's value bit, so one indicator can
  // show a different colour at each place instead of needing one indicator per colour.
  EXPECT_EQ(e.SendScintilla(B::SCI_INDICATORVALUEAT, TSynEdit::kIndSpeziellHintergrund, e.PositionVon({3, 1})),
            long(0x00FFFFB7 | B::SC_INDICVALUEBIT));
  EXPECT_EQ(e.SendScintilla(B::SCI_INDICATORVALUEAT, TSynEdit::kIndSpeziellText, e.PositionVon({3, 1})),
            long(clBlue | B::SC_INDICVALUEBIT));

  // The selection covers the first "G0", which loses its mark, while the match in "G01" keeps it.
  // The refresh is asked for here so that the check doesn't depend on a paint having happened.
  e.SetSelection({1, 1}, {3, 1});
  e.AktualisiereDekorationen();
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSuche), "......##.");

  // The engine going away leaves the control without it.
  { TSynEditSearch weg; e.SetSearchTextEngine(&weg); }
  // The engine was destroyed at the end of the block above, so the control must hold no pointer to
  // it by now.
  EXPECT_EQ(e.SearchTextEngine(), nullptr);
}

TEST_F(Editor, DecorationsFollowTheViewWhenItScrolls) {
  TSynEditSearch suche;
  QStringList zeilen;
  for (int i = 0; i < 500; ++i) zeilen << QStringLiteral("N%1 G0").arg(i, 3, 10, QChar(u'0'));
  e.Lines().AddStrings(zeilen);
  e.SetSearchTextEngine(&suche);
  e.SetSearchTextHighlight("G0");
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSuche), ".....##");
  EXPECT_EQ(Markierung(450, TSynEdit::kIndSuche), ".......");
  e.SendScintilla(B::SCI_SETFIRSTVISIBLELINE, 440UL);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Markierung(450, TSynEdit::kIndSuche) == ".....##"; }, 20000));
}

namespace {

// Counts the indicator changes Scintilla makes while it lives.
class IndikatorAenderungen {
public:
  explicit IndikatorAenderungen(TSynEdit& e) : m_e(e), m_maske(e.SendScintilla(B::SCI_GETMODEVENTMASK)) {
    // Scintilla reports only what its event mask names, so the indicator bit is added to the mask
    // found. The destructor puts that mask back and cuts the connection first; the control must
    // therefore outlive this object.
    e.SendScintilla(B::SCI_SETMODEVENTMASK, m_maske | B::SC_MOD_CHANGEINDICATOR);
    m_verbindung = QObject::connect(&e, &QsciScintillaBase::SCN_MODIFIED, &e, [this](int, int art) {
      if (art & B::SC_MOD_CHANGEINDICATOR) ++anzahl;
    });
  }
  ~IndikatorAenderungen() {
    QObject::disconnect(m_verbindung);
    m_e.SendScintilla(B::SCI_SETMODEVENTMASK, m_maske);
  }
  int anzahl = 0;

private:
  TSynEdit& m_e;
  long m_maske;
  QMetaObject::Connection m_verbindung;
};

// Shows the caret's place and waits until the control has painted it.
void ZeigeCaret(TSynEdit& e, TBufferCoord p) {
  e.SetCaretXY(p);
  // SetCaretXY alone is not relied on to scroll. Pending events run first, and repaint then paints
  // at once instead of queueing, so on return the place has been painted.
  e.ensureCursorVisible();
  QCoreApplication::processEvents();
  e.viewport()->repaint();
}

} // namespace

TEST_F(Editor, DecoratesALongLineOnlyWhereItShowsAndItsControlCharactersAsOneRun) {
  // A line of 1048576 NUL characters, each of which has to be marked as a control character. The
  // limits tell three outcomes apart: thousands of changes would mean one range per character, an
  // end beyond half the line would mean that all of it was decorated, and fewer than 20 changes
  // leave room for the few ranges a view needs.
  const int n = 1 << 20;
  IndikatorAenderungen aenderungen(e);
  e.SetText(QString(n, QChar(0)));
  ZeigeCaret(e, {1, 1});
  e.AktualisiereDekorationen();
  // One range for the run of NUL bytes in view, not one a character, and not the whole line.
  EXPECT_LT(aenderungen.anzahl, 20);
  EXPECT_EQ(e.SendScintilla(B::SCI_INDICATORVALUEAT, TSynEdit::kIndSteuerzeichen, 0L), 1);
  const long lauf = e.SendScintilla(B::SCI_INDICATOREND, TSynEdit::kIndSteuerzeichen, 0L);
  EXPECT_GT(lauf, 100);
  EXPECT_LT(lauf, n / 2);

  // Nothing changed: the lines in view are not decorated again.
  const int vorher = aenderungen.anzahl;
  e.AktualisiereDekorationen();
  e.viewport()->repaint();
  EXPECT_EQ(aenderungen.anzahl, vorher);

  // The end of the line in view is decorated when it comes into view.
  ZeigeCaret(e, {n + 1, 1});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return e.SendScintilla(B::SCI_INDICATORVALUEAT, TSynEdit::kIndSteuerzeichen, long(n - 1)) == 1; }, 20000));
  EXPECT_LT(aenderungen.anzahl, vorher + 20);
  ASSERT_TRUE(e.SaveToFile(pfad("nul.nc")));
  EXPECT_EQ(LeseDatei(pfad("nul.nc")), QByteArray(n, '\0'));
}

// Scintilla keeps the widths of short pieces only, and measures the rest through
// Qt's text layout at every edit: a long line of varied text is styled with each
// character a piece of its own, its style and a twin that looks the same by
// turns, plain or coloured. The saved bytes stay the text's.
TEST_F(Editor, EachCharacterOfALongLineIsAPieceOfItsOwnInStylesThatLookAlike) {
  // A fixed seed gives the same text on each run, so a failing position can be found again.
  std::mt19937 zufall(17);
  std::uniform_real_distribution<double> wert(-999.0, 999.0);
  QString lang = QStringLiteral("N10 G01 ");
  while (lang.size() < 40000)
    lang += QStringLiteral("X%1 Y%2 \u0160%3 ").arg(wert(zufall), 0, 'f', 3).arg(wert(zufall), 0, 'f', 3).arg(int(wert(zufall)));
  const QString kurz = QStringLiteral("N10 G0 X1 Y2");
  TSynPlainSyn text;
  TSynCNCSyn cnc;
  // No highlighter, plain text and CNC colouring must each give the same pieces, since the styles
  // come by a different way in each case.
  for (QsciLexer* highlighter : std::initializer_list<QsciLexer*>{nullptr, &text, &cnc}) {
    SCOPED_TRACE(highlighter ? highlighter->language() : "ohne");
    e.SetHighlighter(highlighter);
    e.SetText(kurz + "\r\n" + lang);
    const long anfang = e.SendScintilla(B::SCI_POSITIONFROMLINE, 1L);
    // laengstesStueck: characters one style may span; an edit joins the new
    // characters to a neighbour's piece at most.
    auto pruefe = [&](const QString& erwartet, int laengstesStueck) {
      // Both ends of the line are brought into view and painted before anything is read. An ASSERT
      // that fails in this lambda leaves only the lambda, so the test goes on with its next step.
      ZeigeCaret(e, {1, 2});
      e.viewport()->repaint();
      ZeigeCaret(e, {int(erwartet.size()) + 1, 2});
      e.viewport()->repaint();
      const long ende = e.SendScintilla(B::SCI_GETLINEENDPOSITION, 1L);
      ASSERT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), ende);
      QSet<int> stile;
      int vorher = -1, stueck = 0;
      for (long pos = anfang; pos < ende; ++pos) {
        const int stil = int(e.SendScintilla(B::SCI_GETSTYLEAT, pos) & 0xFF);
        if ((e.SendScintilla(B::SCI_GETCHARAT, pos) & 0xC0) == 0x80) {
          ASSERT_EQ(stil, vorher) << pos;
        } else {
          // Neighbours with the same twin bit count as one piece. The twin bits 0, 1, 1, 0 give
          // the lengths 1, 1, 2, 1, which passes with a limit of 2 and fails with 1.
          stueck = pos > anfang && (stil & kStilZwilling) == (vorher & kStilZwilling) ? stueck + 1 : 1;
          ASSERT_LE(stueck, laengstesStueck) << pos;
        }
        stile.insert(stil);
        vorher = stil;
      }
      // The short first line must not have twin styles, which are meant for long lines only.
      for (long pos = 0; pos < anfang; ++pos) ASSERT_LT(e.SendScintilla(B::SCI_GETSTYLEAT, pos) & 0xFF, kStilZwilling) << pos;
      // Clearing the top bit gives the base style of a twin. Every attribute listed and the font
      // name must be equal for both, or the alternation would become visible in the text.
      for (int stil : std::as_const(stile)) {
        for (int nachricht : {B::SCI_STYLEGETFORE, B::SCI_STYLEGETBACK, B::SCI_STYLEGETSIZEFRACTIONAL,
                              B::SCI_STYLEGETWEIGHT, B::SCI_STYLEGETITALIC, B::SCI_STYLEGETUNDERLINE})
          EXPECT_EQ(e.SendScintilla(nachricht, uintptr_t(stil)), e.SendScintilla(nachricht, uintptr_t(stil & 0x7F)))
              << stil << " " << nachricht;
        char schrift[128] = {}, grund[128] = {};
        e.SendScintilla(B::SCI_STYLEGETFONT, uintptr_t(stil), static_cast<void*>(schrift));
        e.SendScintilla(B::SCI_STYLEGETFONT, uintptr_t(stil & 0x7F), static_cast<void*>(grund));
        EXPECT_STREQ(schrift, grund) << stil;
      }
      EXPECT_EQ(e.Lines()[1], erwartet);
      ASSERT_TRUE(e.SaveToFile(pfad("lang.nc")));
      EXPECT_EQ(LeseDatei(pfad("lang.nc")), cp1252::encode(kurz + "\r\n" + erwartet));
    };
    pruefe(lang, 1);
    // A key typed in the middle: the characters behind it keep their pieces,
    // so the new one may share the piece of the one behind it.
    const int mitte = int(lang.size() / 2);
    // Column mitte is the place before the character with the index mitte - 1, so the digit goes
    // in there, as the expected text below puts it together.
    e.SetCaretXY({mitte, 2});
    QTest::keyClick(&e, Qt::Key_7);
    pruefe(lang.left(mitte - 1) + u'7' + lang.mid(mitte - 1), 2);
    // The highlighters are locals of this test and are destroyed before the control, so the last
    // one must not stay attached.
    e.SetHighlighter(nullptr);
  }
}

// A key typed into a long plain line styles only the new character: the
// characters behind it keep their pieces, and the line counts as styled.
TEST_F(Editor, AKeyInALongPlainLineStylesOnlyTheNewCharacter) {
  TSynEdit e;
  std::mt19937 zufall(7);
  QString lang;
  while (lang.size() < 20000) lang += QString::number(int(zufall() % 100000)) + u' ';
  e.SetText(lang);
  e.resize(600, 300);
  e.show();
  e.setFocus();
  // Column 10001 lies behind 10000 characters. The text is all digits and blanks, one byte each,
  // so byte positions and characters run alike here.
  e.SetCaretXY({10001, 1});
  const long p = e.SendScintilla(B::SCI_GETCURRENTPOS);
  QByteArray vorher;
  for (long i = p; i < p + 100; ++i) vorher += char(e.SendScintilla(B::SCI_GETSTYLEAT, i));
  QKeyEvent taste(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  // The event is delivered directly and handled before the call returns, so the style bytes read
  // next are those the key itself left, without waiting for a paint.
  QApplication::sendEvent(&e, &taste);
  EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLINEENDPOSITION, 0L));
  const int links = int(e.SendScintilla(B::SCI_GETSTYLEAT, p - 1)), neu = int(e.SendScintilla(B::SCI_GETSTYLEAT, p));
  // The new character must differ from its left neighbour in the twin bit. The 100 characters
  // behind it are compared one position further on and must have kept their bytes, as restyling
  // them would cost time at each key.
  EXPECT_NE(links & kStilZwilling, neu & kStilZwilling);
  QByteArray nachher;
  for (long i = p + 1; i < p + 101; ++i) nachher += char(e.SendScintilla(B::SCI_GETSTYLEAT, i));
  EXPECT_EQ(nachher, vorher);
  EXPECT_EQ(e.Lines().Strings(0), lang.insert(10000, u'5'));
}

TEST_F(Editor, APieceOfALongLineKeepsTheColumnsOfItsColouringAndMatches) {
  TSynEditSearch suche;
  // TAB to column 9, the control character three wide: the run of a begins in column 12.
  const int a = 30000;
  const QString zeile = QString("\t") + QChar(1) + QString(a, u'a') + "ZIEL" + QString(50, u'b');
  e.SetText(zeile);
  e.SetSearchTextEngine(&suche);
  e.SetSearchTextHighlight("ZIEL");
  // Special colouring counts display columns, not characters. Z is character 30003 but column
  // 30012: the tab adds seven columns and the control character two. Counting anew from the start
  // of a painted piece would lose these nine.
  const int spalteZ = 12 + a;
  e.Lines().AddSpecialDraw(0, {spalteZ - 1, spalteZ - 1, 0x00FFFFB7, clBlue});
  e.Lines().AddSpecialDraw(0, {spalteZ + 4, spalteZ + 4, 0x00FFFFB7, clBlue});
  ZeigeCaret(e, {int(zeile.size()) + 1, 1});
  // The characters from the last a to the first b.
  auto markierung = [&](int indikator) {
    QString bild;
    // Character index 2 + a is the Z, behind the tab, the control character and the run of a. The
    // loop takes one character before ZIEL and one behind it, six in all.
    for (int i = 2 + a - 1; i <= 2 + a + 4; ++i)
      bild += e.SendScintilla(B::SCI_INDICATORVALUEAT, indikator, e.PositionVon({i + 1, 1})) ? u'#' : u'.';
    return bild;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return markierung(TSynEdit::kIndSuche) == ".####."; }, 20000))
      << markierung(TSynEdit::kIndSuche).toStdString();
  EXPECT_EQ(markierung(TSynEdit::kIndSpeziellHintergrund), "#....#");
}

TEST_F(Editor, BlockTextEqualToSearchTextGivesWayAtTheNextPaint) {
  TSynEditSearch suche, block;
  e.SetText("G0 X1 G0");
  e.SetSearchTextEngine(&suche);
  e.SetBlockTextEngine(&block);
  e.SetBlockTextHighlight("G0");
  EXPECT_EQ(Markierung(0, TSynEdit::kIndBlock), "##....##");
  e.SetSearchTextHighlight("G0");
  // The block text itself is emptied, not just left undrawn, so the same places don't carry two
  // marks.
  EXPECT_TRUE(e.BlockTextHighlight().isEmpty());
  EXPECT_EQ(Markierung(0, TSynEdit::kIndBlock), "........");
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSuche), "##....##");
}

TEST_F(Editor, InvalidSearchExpressionClearsTheHighlightWithoutAMessage) {
  TSynEditRegexSearch regex;
  e.SetText("a[b");
  e.SetSearchTextEngine(&regex);
  e.SetSearchTextOptions(ssRegulaer);
  // The text holds a "[" on purpose: if the broken expression were searched as plain text, the
  // second character would be marked. The failure must also stay silent, because no dialog may
  // open while the user is still typing an expression.
  e.SetSearchTextHighlight("[");
  EXPECT_TRUE(e.SearchTextHighlight().isEmpty());
  EXPECT_EQ(Markierung(0, TSynEdit::kIndSuche), "...");
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(Editor, DoubleClickSelectsTheWordAndMakesItTheBlockText) {
  TSynEditSearch block;
  e.SetBlockTextEngine(&block);
  e.SetText(QString("N5\r\nN10 G01") + QChar(13) + "X5\r\nG01");
  int geklickt = 0;
  e.OnDblClick = [&] { ++geklickt; };
  const long pos = e.PositionVon({6, 2});
  const QPoint p(int(e.SendScintilla(B::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2,
                 int(e.SendScintilla(B::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4);
  // A double click as the window system delivers it: press, release, double click, release.
  QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(e.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(e.viewport(), Qt::LeftButton, {}, p);
  EXPECT_EQ(e.SelText(), "G01");  // the CR inside the line ends the word
  EXPECT_EQ(e.BlockTextHighlight(), "G01");
  EXPECT_EQ(geklickt, 1);
  EXPECT_EQ(Markierung(2, TSynEdit::kIndBlock), "###");
}

// --- line commands ------------------------------------------------------------------------------

namespace {

// One command on a set of lines, with the selection before and after as anchor and caret. Where
// neuAnker equals neuCaret, nothing may be selected afterwards.
struct BefehlsFall {
  const char* name;
  QStringList zeilen;
  TBufferCoord anker, caret;  // anker == caret: nothing selected
  int befehl;
  QStringList ergebnis;
  TBufferCoord neuAnker, neuCaret;
};

const TBufferCoord kEgal{0, 0};

// Rows worth knowing: with "G0" selected, a line with "G01" contains it too and is deleted. A
// selection over two lines is found in no single line, so one delete command keeps all lines and
// its opposite removes all. Blanks, a tab or a lone content CR count as an empty line. After
// moving several lines the anchor is on the lower line and the caret on the upper one, although
// the selection was made downwards.
const BefehlsFall kBefehle[] = {
    {"MoveUpWithCaret", {"A", "B", "C"}, {1, 2}, {1, 2}, ecLinesMoveUp, {"B", "A", "C"}, {1, 1}, {1, 1}},
    {"MoveDownWithCaret", {"A", "B", "C"}, {1, 2}, {1, 2}, ecLinesMoveDown, {"A", "C", "B"}, {1, 3}, {1, 3}},
    {"MoveDownSelectionEndingInColumnOne", {"A", "B", "C", "D"}, {2, 2}, {1, 3}, ecLinesMoveDown,
     {"A", "D", "B", "C"}, {2, 4}, {1, 3}},
    {"MoveUpSelection", {"A", "BB", "C"}, {1, 2}, {2, 3}, ecLinesMoveUp, {"BB", "C", "A"}, {2, 2}, {1, 1}},
    {"SortAscendingAllLines", {"C", "A", "B"}, {1, 2}, {1, 2}, ecLinesSortAscending, {"A", "B", "C"}, {1, 2}, {1, 2}},
    {"SortDescendingAllLines", {"C", "A", "B"}, {1, 1}, {1, 1}, ecLinesSortDescending, {"C", "B", "A"}, {1, 1}, {1, 1}},
    {"SortSelectedLinesKeepsThemSelected", {"C", "B", "A", "D"}, {1, 2}, {2, 3}, ecLinesSortAscending,
     {"C", "A", "B", "D"}, {1, 2}, {2, 3}},
    {"DeleteLinesContainingSelection", {"N1 G0", "N2 X1", "N3 G01"}, {4, 1}, {6, 1}, ecLinesDeleteContaining,
     {"N2 X1"}, {6, 1}, {6, 1}},
    {"DeleteLinesNotContainingSelection", {"N1 G0", "N2 X1", "N3 G01"}, {4, 1}, {6, 1},
     ecLinesDeleteNotContaining, {"N1 G0", "N3 G01"}, {6, 1}, {6, 1}},
    {"SelectionOverTwoLinesKeepsAll", {"A", "B"}, {1, 1}, {2, 2}, ecLinesDeleteContaining, {"A", "B"}, {2, 2}, {2, 2}},
    {"SelectionOverTwoLinesDeletesAll", {"A", "B"}, {1, 1}, {2, 2}, ecLinesDeleteNotContaining, {}, {1, 1}, {1, 1}},
    {"DeleteEmptyLines", {"A", "  ", "", "\t", QString(QChar(13)), "B"}, {1, 6}, {1, 6}, ecLinesDeleteEmpty,
     {"A", "B"}, {1, 2}, {1, 2}},
    {"TrimStart", {"  G0  "}, {1, 1}, {1, 1}, ecLinesTrimLeft, {"G0  "}, {1, 1}, {1, 1}},
    {"TrimEnd", {"  G0  "}, {1, 1}, {1, 1}, ecLinesTrimRight, {"  G0"}, {1, 1}, {1, 1}},
    {"TrimBoth", {"  G0  ", QString("X1") + QChar(13)}, {1, 1}, {1, 1}, ecLinesTrim, {"G0", "X1"}, {1, 1}, {1, 1}},
};

class Zeilenbefehl : public Editor, public ::testing::WithParamInterface<BefehlsFall> {};

} // namespace

TEST_P(Zeilenbefehl, ChangesTheLinesAsOneUndoStep) {
  const BefehlsFall& f = GetParam();
  e.Lines().AddStrings(f.zeilen);
  e.SetModified(false);
  // Filling the lines must leave no undo step behind, so that the command's step is the only one
  // and CanUndo can be false after a single undo.
  e.ClearUndo();
  e.SetSelection(f.anker, f.caret);
  e.ExecuteCommand(f.befehl);
  EXPECT_EQ(e.Lines().Zeilen(), f.ergebnis);
  const bool auswahl = !(f.neuAnker == f.neuCaret);
  EXPECT_EQ(e.SelAvail(), auswahl);
  EXPECT_EQ(e.CaretXY(), f.neuCaret);
  if (auswahl) {
    EXPECT_EQ(e.KoordinateVon(e.SendScintilla(B::SCI_GETANCHOR)), f.neuAnker);
  }
  // This holds for each row, also for SelectionOverTwoLinesKeepsAll, whose lines come out the
  // same. A command that does nothing at all belongs in the test of the edges below.
  EXPECT_TRUE(e.Modified());
  e.Undo();
  EXPECT_EQ(e.Lines().Zeilen(), f.zeilen);
  EXPECT_FALSE(e.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Editor, Zeilenbefehl, ::testing::ValuesIn(kBefehle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editor, LineCommandsAtTheEdgesOrWithoutSelectionChangeNothing) {
  e.Lines().AddStrings({"A", "B"});
  e.SetModified(false);
  e.ClearUndo();
  e.SetCaretXY({1, 1});
  e.ExecuteCommand(ecLinesMoveUp);
  e.ExecuteCommand(ecLinesDeleteContaining);
  e.SetCaretXY({1, 2});
  e.ExecuteCommand(ecLinesMoveDown);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"A", "B"}));
  EXPECT_FALSE(e.CanUndo());
  EXPECT_FALSE(e.Modified());
}

TEST_F(Editor, ReadOnlyControlIgnoresEveryLineCommand) {
  e.Lines().AddStrings({" C ", "A", "", "<a/>"});
  e.SetModified(false);
  e.SetReadOnly(true);
  // Selects the "C", so that the two commands that delete by the selection have a text to work
  // with. The lines likewise offer blanks to trim and an empty line to delete.
  e.SetSelection({2, 1}, {3, 1});
  for (int befehl : {ecLinesMoveUp, ecLinesMoveDown, ecLinesSortAscending, ecLinesSortDescending,
                     ecLinesDeleteContaining, ecLinesDeleteNotContaining, ecLinesDeleteEmpty, ecTextFormatXml,
                     ecLinesTrimLeft, ecLinesTrimRight, ecLinesTrim})
    e.ExecuteCommand(befehl);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({" C ", "A", "", "<a/>"}));
  EXPECT_FALSE(e.Modified());
}

TEST_F(Editor, CtrlShiftUpAndDownMoveTheLines) {
  e.Lines().AddStrings({"A", "B", "C"});
  e.SetCaretXY({1, 2});
  QTest::keyClick(&e, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"B", "A", "C"}));
  QTest::keyClick(&e, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(&e, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"A", "C", "B"}));
}

TEST_F(Editor, FormatsTheTextAsXmlThatXmllintAccepts) {
  const QString xml = "<?xml version=\"1.0\"?><programm><satz nr=\"10\">G0 X1</satz><satz nr=\"20\"/></programm>";
  e.SetText(xml);
  e.SetCaretXY({5, 1});
  e.ExecuteCommand(ecTextFormatXml);
  EXPECT_GT(e.Lines().Count(), 3);
  // The declaration and the opening root element come before it. The content "G0 X1" stays on the
  // line of its element, because a break inside would change the text it holds.
  EXPECT_EQ(e.Lines()[2], "  <satz nr=\"10\">G0 X1</satz>");
  EXPECT_EQ(e.CaretXY(), (TBufferCoord{1, 1}));
  ASSERT_TRUE(e.SaveToFile(pfad("f.xml")));
  // Needs the xmllint program on the machine that runs the tests; --noout makes it check the file
  // without printing it.
  FuehreAus("xmllint", {"--noout", pfad("f.xml")});
  e.Undo();
  EXPECT_EQ(e.Text(), xml);
}

TEST_F(Editor, FormattingInvalidXmlThrowsAndLeavesTextAndUndoAlone) {
  e.SetText("<a><b></a>");
  e.SetCaretXY({3, 1});
  // Puts an undo step in place before the failure. The text must be unchanged after the exception,
  // one undo must take back the x, and no step of the failed formatting may remain behind it.
  e.ExecuteCommand(ecChar, u'x');
  ASSERT_TRUE(e.CanUndo());
  EXPECT_THROW(e.ExecuteCommand(ecTextFormatXml), EXmlFormatFehler);
  EXPECT_EQ(e.Text(), "<ax><b></a>");
  e.Undo();
  EXPECT_EQ(e.Text(), "<a><b></a>");
  EXPECT_FALSE(e.CanUndo());
}

TEST_F(Editor, CopyAndPasteKeepAContentCrInsideItsLine) {
  e.SetText(QString("X\nA") + QChar(13) + "B\nC");
  e.SetSelection({1, 2}, {4, 2});
  e.ExecuteCommand(ecCopy);
  // The clipboard holds the plain CR, not the form it has in the document, so other programs get
  // the real text. Pasting must take it as content again and not as a line break.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("A") + QChar(13) + "B");
  e.SetCaretXY({2, 3});
  e.ExecuteCommand(ecPaste);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({"X", QString("A") + QChar(13) + "B", QString("CA") + QChar(13) + "B"}));
}

TEST_F(Editor, InsertedControlCharacterStaysInsideItsLine) {
  e.SetText("AB");
  e.SetCaretXY({2, 1});
  const QString cr(QChar(13));
  e.ExecuteCommand(ecImeStr, QChar(), &cr);
  EXPECT_EQ(e.Lines().Zeilen(), QStringList({QString("A") + QChar(13) + "B"}));
  // A raw CR in the document would make Scintilla begin a new line and give 2 here.
  EXPECT_EQ(e.lines(), 1);
}

TEST_F(Editor, ScrollAndSelectionOptionsReachScintilla) {
  const TSynEditorOptions grund = e.Options() & ~(eoScrollPastEol | eoAltSetsColumnMode);
  e.SetOptions(grund);
  EXPECT_EQ(e.SendScintilla(B::SCI_GETVIRTUALSPACEOPTIONS) & B::SCVS_USERACCESSIBLE, 0);
  EXPECT_FALSE(e.SendScintilla(B::SCI_GETMOUSESELECTIONRECTANGULARSWITCH));
  e.SetOptions(grund | eoScrollPastEol | eoAltSetsColumnMode);
  EXPECT_NE(e.SendScintilla(B::SCI_GETVIRTUALSPACEOPTIONS) & B::SCVS_USERACCESSIBLE, 0);
  EXPECT_TRUE(e.SendScintilla(B::SCI_GETMOUSESELECTIONRECTANGULARSWITCH));
  // The caret goes past the end of a line with the option only.
  e.SetText("G1\nG2");
  e.SetCaretXY({3, 1});
  QTest::keyClick(&e, Qt::Key_Right);
  // Column 3 is the end of "G1". With the option the key goes one column into the empty space
  // instead of to the next line.
  EXPECT_EQ(e.SendScintilla(B::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0), 1);
}

TEST_F(Editor, PageKeysMoveByTheLinesTheScrollOptionsSet) {
  QStringList zeilen;
  for (int i = 1; i <= 400; ++i) zeilen << QStringLiteral("N%1").arg(i);
  e.SetText(zeilen.join('\n'));
  const int seite = int(e.SendScintilla(B::SCI_LINESONSCREEN));
  // With 5 lines the smallest step, half a page less one, is 5 / 2 - 1 = 1, so each case still
  // moves the caret.
  ASSERT_GT(seite, 4);
  const TSynEditorOptions grund = e.Options() & ~(eoHalfPageScroll | eoScrollByOneLess);
  const struct {
    TSynEditorOptions optionen;
    int zeilen;
  } faelle[] = {{grund, seite},
                {grund | eoScrollByOneLess, seite - 1},
                {grund | eoHalfPageScroll, seite / 2},
                {grund | eoHalfPageScroll | eoScrollByOneLess, seite / 2 - 1}};
  for (const auto& f : faelle) {
    e.SetOptions(f.optionen);
    e.SetCaretXY({1, 1});
    // The case before has scrolled, so the view goes back to the top; otherwise the first visible
    // line could not be compared with the step.
    e.SendScintilla(B::SCI_SETFIRSTVISIBLELINE, 0);
    QTest::keyClick(&e, Qt::Key_PageDown);
    EXPECT_EQ(e.SendScintilla(B::SCI_GETFIRSTVISIBLELINE), f.zeilen);
    EXPECT_EQ(e.CaretY(), 1 + f.zeilen);
    QTest::keyClick(&e, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(e.CaretY(), 1 + 2 * f.zeilen);
    EXPECT_TRUE(e.SelAvail());
    QTest::keyClick(&e, Qt::Key_PageUp);
    EXPECT_EQ(e.CaretY(), 1 + f.zeilen);
  }
}

// Painted pixels of the selection colour tell whether Scintilla shows the selection.
TEST_F(Editor, HiddenSelectionDisappearsWhileTheEditorHasNoFocus) {
  e.SetText("G01 X100 Y200 Z300 G01 X100 Y200 Z300");
  e.SendScintilla(B::SCI_SETSELBACK, true, 0x0000FF);  // pure red, BGR
  e.SendScintilla(B::SCI_SETSELALPHA, 256);            // opaque
  e.SelectAll();
  // Paints the view into an image and looks for a single pixel of pure red. The selection is
  // opaque and the text uses no such red, so finding one means that the selection is drawn.
  auto rotSichtbar = [&] {
    const QImage bild = e.viewport()->grab().toImage();
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x)
        if (bild.pixelColor(x, y) == QColor(255, 0, 0)) return true;
    return false;
  };
  auto fokus = [&](bool rein) {
    // The focus events are sent by hand, so the result doesn't depend on whether the window system
    // really gives this window the focus.
    QFocusEvent ereignis(rein ? QEvent::FocusIn : QEvent::FocusOut);
    QCoreApplication::sendEvent(&e, &ereignis);
  };
  fokus(true);
  ASSERT_TRUE(rotSichtbar());
  e.SetHideSelection(true);
  fokus(false);
  EXPECT_FALSE(rotSichtbar());
  fokus(true);
  EXPECT_TRUE(rotSichtbar());
  e.SetHideSelection(false);
  fokus(false);
  EXPECT_TRUE(rotSichtbar());
}

namespace {

TEST_F(Editor, TheNumberMarginNeverCutsALineNumber) {
  TSynGutter g = e.Gutter();
  g.Visible = true;
  g.ShowLineNumbers = true;
  // With a fixed size of four digits the margin may still not cut a longer number, so these digits
  // are a least width and not a limit.
  g.AutoSize = false;
  g.DigitCount = 4;
  e.SetGutter(g);
  const auto breite = [&](const char* ziffern) {
    return int(e.SendScintilla(B::SCI_TEXTWIDTH, B::STYLE_LINENUMBER, ziffern));
  };
  e.SetText("A\nB");
  const int fest = e.marginWidth(0);
  EXPECT_GE(fest, breite("9999"));
  // More lines than the fixed digits hold: the margin grows with them, by loading and by typing.
  QString viele;
  for (int i = 0; i < 120000; ++i) viele += QStringLiteral("N%1\r\n").arg(i);
  e.SetText(viele);
  EXPECT_GE(e.marginWidth(0), breite("120001"));
  e.SetText("A\nB");
  EXPECT_EQ(e.marginWidth(0), fest);
  // The same lines now come in through an edit in front of "A" instead of a new text, so the
  // margin must grow on this way as well.
  e.SetCaretXY({1, 1});
  e.SetSelText(viele);
  EXPECT_GE(e.marginWidth(0), breite("120001"));
}

} // namespace
