#include "FrischGestylt.h"
#include "editor/SynEdit.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/SynEditKeyCmds.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using B = QsciScintillaBase;

// Every token of a line as "text:kind", the kind as k(ey), c(omment), f(ile name) or s(ymbol).
QStringList Token(TSynCNCScanner& s, const QString& zeile) {
  QStringList l;
  s.SetLine(zeile);
  while (!s.GetEol()) {
    s.Next();
    if (s.GetEol()) break;
    const char art = s.GetTokenID() == tkKey ? 'k' : s.GetTokenID() == tkComment ? 'c'
                   : s.GetTokenID() == tkFilename ? 'f' : 's';
    l << s.GetToken() + u':' + QChar(art);
  }
  return l;
}

} // namespace

TEST(CncScanner, KeywordTakesItsDigitsAndEveryOtherCharacterIsASymbol) {
  TSynCNCScanner s;
  EXPECT_EQ(Token(s, "G01 X10.5"), QStringList({"g01:k", " :s", "x:s", "1:s", "0:s", ".:s", "5:s"}));
  s.SetLine("G01 X10.5");
  s.Next();
  EXPECT_EQ(s.GetTokenAttribute().Foreground, clRed);
  s.Next();
  EXPECT_EQ(s.GetTokenAttribute().Foreground, s.ZFarben[0].Foreground);
  s.Next();
  EXPECT_EQ(s.GetTokenAttribute().Foreground, clGreen);
  s.Next();
  EXPECT_EQ(s.GetTokenAttribute().Foreground, clBlue);
}

TEST(CncScanner, KeywordsMatchInListOrderLowerCaseAndInsideWords) {
  TSynCNCScanner s;
  s.KeyWords.clear();
  s.AddKeyWord("g", clNone, clRed, 0);
  s.AddKeyWord("g0", clNone, clBlue, 0);
  s.AddKeyWord("M", clNone, clBlue, 0);  // upper case: the line arrives in lower case
  s.AddKeyWord("z", clNone, clBlue, 0);
  s.AddKeyWord("", clNone, clBlue, 0);   // matches nothing, and hangs nothing
  EXPECT_EQ(Token(s, "G01 M30"), QStringList({"g01:k", " :s", "m:s", "3:s", "0:s"}));
  EXPECT_EQ(Token(s, "xz1.5"), QStringList({"x:s", "z1.5:k"}));

  TSynCNCScanner t;
  t.KeyWords.clear();
  t.AddKeyWord("$0d", clNone, clGray, 0);
  t.AddKeyWord("$0a", clNone, clGray, 0);
  EXPECT_EQ(Token(t, "$0D$0A"), QStringList({"$0d:k", "$0a:k"}));
}

TEST(CncScanner, CommentsRunToTheLineEndFromAnyCommentCharacter) {
  TSynCNCScanner s;
  EXPECT_EQ(Token(s, "N  45 (Bemerkung)").last(), "(bemerkung):c");
  EXPECT_EQ(Token(s, "/Bemerkung"), QStringList({"/bemerkung:c"}));
  EXPECT_EQ(Token(s, ";G0"), QStringList({";g0:c"}));
  EXPECT_EQ(Token(s, "{B}"), QStringList({"{:s", "b:s", "}:s"}));
  s.CommentChars.clear();
  EXPECT_EQ(Token(s, "(B").first(), "(:s");
}

TEST(CncScanner, ProgramNameIsOneTokenUnlessAKeywordComesFirst) {
  TSynCNCScanner s;
  s.FilenameChars = "o1234";
  EXPECT_EQ(Token(s, "O1234 G0"), QStringList({"o1234:f", " :s", "g0:k"}));
  s.FilenameChars = "d1234";
  EXPECT_EQ(Token(s, "D1234").first(), "d1234:k");
}

TEST(CncScanner, EmptyLineEndsAfterOneStepAndAMarkerGroupIsOneSymbol) {
  TSynCNCScanner s;
  s.SetLine("");
  s.Next();
  EXPECT_TRUE(s.GetEol());
  const QString m{QChar(kSteuerMarker)};
  EXPECT_EQ(Token(s, "A" + m + "1B" + "C"), QStringList({"a:s", m + "1b:s", "c:s"}));
  EXPECT_EQ(Token(s, "A" + m + "1"), QStringList({"a:s", m + "1:s"}));
  // The dollar marker is coloured through its own entry, in either case.
  s.SetLine(QString(QChar(0x0160)));
  s.Next();
  EXPECT_EQ(s.GetTokenAttribute().Foreground, clRed);
}

TEST(CncScanner, DescribesItselfAsTheCncLanguage) {
  TSynCNCScanner s;
  EXPECT_EQ(TSynCNCScanner::GetLanguageName(), "CNC-Numeric");
  EXPECT_EQ(TSynCNCScanner::GetFriendlyLanguageName(), "CNC Numeric");
  EXPECT_FALSE(s.IsFilterStored());
  EXPECT_EQ(s.GetDefaultAttribute(0), &s.CommentAttri);
  EXPECT_EQ(s.GetDefaultAttribute(6), nullptr);
  EXPECT_EQ(s.CommentAttri.Style, fsItalic);
  EXPECT_EQ(s.ZFarben['-'].Style, fsBold);
  EXPECT_EQ(s.IdentifierAttri.FriendlyName, "Bezeichner ");
}

// --- as the editor's lexer ---------------------------------------------------------------------

class CncLexer : public ::testing::Test {
protected:
  void SetUp() override {
    e.SetText("G01 X10.5\r\nG02 Y1\r\n(Kommentar)");
    e.SetHighlighter(&cnc);
  }
  int StilBei(int zeichen, int zeile) { return int(e.SendScintilla(B::SCI_GETSTYLEAT, e.PositionVon({zeichen, zeile})) & 0xFF); }
  void Faerbe() { e.SendScintilla(B::SCI_COLOURISE, 0UL, -1L); }

  TSynEdit e;
  TSynCNCSyn cnc;
};

TEST_F(CncLexer, OneStylePerColourRecord) {
  Faerbe();
  EXPECT_EQ(StilBei(5, 1), StilBei(5, 2));  // x and y: letters share a record
  EXPECT_EQ(StilBei(6, 1), StilBei(6, 2));  // digits
  EXPECT_EQ(StilBei(1, 1), StilBei(3, 1));  // the keyword token
  EXPECT_NE(StilBei(1, 1), StilBei(5, 1));
  EXPECT_EQ(StilBei(1, 1), cnc.StilVon({clNone, clRed, 0}));
  EXPECT_EQ(StilBei(2, 3), cnc.StilVon(cnc.CommentAttri.Farbe()));
  EXPECT_EQ(e.SendScintilla(B::SCI_STYLEGETFORE, StilBei(6, 1)), long(clBlue));
  EXPECT_EQ(e.SendScintilla(B::SCI_STYLEGETITALIC, StilBei(2, 3)), 1);
  EXPECT_LE(cnc.AnzahlStile(), 8);
}

TEST_F(CncLexer, StylesOnlyTheRangeScintillaAsksFor) {
  QStringList zeilen;
  for (int i = 0; i < 2000; ++i) zeilen << QStringLiteral("N%1 G01 X%2").arg(i).arg(i * 0.5);
  e.Lines().Clear();
  e.Lines().AddStrings(zeilen);
  const long bis = e.SendScintilla(B::SCI_POSITIONFROMLINE, 10);
  e.SendScintilla(B::SCI_COLOURISE, 0UL, bis);
  EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), bis);
  EXPECT_LT(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_POSITIONFROMLINE, 12));
  EXPECT_NE(StilBei(2, 10), 0);
  EXPECT_EQ(StilBei(2, 1500), 0);
}

TEST_F(CncLexer, ChangedColoursAreUsedAfterAnUpdate) {
  Faerbe();
  cnc.ZFarben['x'].Foreground = 0x00123456;
  cnc.Aktualisieren();
  Faerbe();
  EXPECT_EQ(e.SendScintilla(B::SCI_STYLEGETFORE, StilBei(5, 1)), 0x00123456L);
  EXPECT_EQ(e.SendScintilla(B::SCI_STYLEGETFORE, StilBei(5, 2)), long(clGreen));
}

TEST_F(CncLexer, SharesStylesOnceEveryStyleIsTaken) {
  cnc.KeyWords.clear();
  cnc.CommentChars.clear();
  for (int c = 0; c < 256; ++c) cnc.ZFarben[c] = {clNone, TColor(c * 0x010101), 0};
  // Ten italic keywords first, then more characters of their own colour than
  // styles are left (the upper half are the twins of long lines), then another keyword.
  QString text;
  for (int k = 0; k < 11; ++k) {
    const QString wort = QStringLiteral("~%1%2").arg(QChar('a' + k / 26)).arg(QChar('a' + k % 26));
    cnc.AddKeyWord(wort, clNone, 0x00AA0000 + TColor(k), fsItalic);
    if (k < 10) text += wort + u' ';
  }
  for (int c = 33; c < 256; ++c) text += QChar(c);
  text += QStringLiteral(" ~ak");
  e.SetText(text);
  cnc.Aktualisieren();
  Faerbe();
  EXPECT_EQ(cnc.AnzahlStile(), 120);
  const int letzte = StilBei(int(text.size()), 1);
  EXPECT_GT(letzte, 0);
  EXPECT_LT(letzte, 128);
  // A record without a style of its own takes the nearest one of the same font style.
  EXPECT_EQ(cnc.FarbeVonStil(letzte).Style, fsItalic);
}

// A key typed into a long line styles it anew from a run well before the key
// only, up to where the runs meet those before it; the line then has the
// styles of the whole line styled afresh.
TEST_F(CncLexer, AnEditInALongLineGivesTheStylesOfTheWholeLine) {
  cnc.AddKeyWord("G01X", clNone, clRed, 0);
  cnc.AddKeyWord("q(7", clNone, clBlue, 0);
  // The edited editor as its styling left it; the fresh one styled whole.
  auto stile = [](TSynEdit& ed, bool faerben) {
    if (faerben) ed.SendScintilla(B::SCI_COLOURISE, 0UL, -1L);
    EXPECT_GE(ed.SendScintilla(B::SCI_GETENDSTYLED), ed.SendScintilla(B::SCI_GETLINEENDPOSITION, 0L));
    QByteArray s;
    const long n = ed.SendScintilla(B::SCI_GETLENGTH);
    for (long i = 0; i < n; ++i) s += char(ed.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F);
    return s;
  };
  struct Taste {
    int spalte;
    QString text;
    int weg = 0;  // characters replaced
  };
  // Keys that make a keyword of what was none, break one, open a comment
  // (which runs to the line's end) and take it away again, in a line with
  // comments and in one without, before and beyond the pieces it is styled in.
  const struct {
    QString block;
    std::vector<Taste> tasten;
  } faelle[] = {
      {"G0%1Y%2 X-%3.5 (%4) ", {{20000, "X"}, {20001, "G01"}, {15003, "1"}, {25000, "("}, {100, ")"}, {29990, "G01X"}}},
      {"G0%1Y%2 X-%3.5 N%4 ",
       {{20000, "X"}, {20001, "G01"}, {15003, "1"}, {29990, "G01X"}, {70000, "G01X"}, {65530, "X-"}, {150000, "("},
        {150000, "", 1}, {100, "("}, {100, "", 1}, {199990, "Y"}, {131072, "", 3}, {1, "X"}, {1, "", 2}, {1, "G01"}}},
      // Keys inside a comment that ends the line, far behind its mark and right
      // behind it, where a keyword that swallows the mark comes and goes.
      {"G0%1Y%2 X-%3.5 N%4 ",
       {{500, "Q("}, {40000, "Z"}, {40000, "", 1}, {45000, "X1"}, {503, "1"}, {502, "7"}, {40000, "Z"},
        {502, "", 1}, {60000, "Y"}, {199990, "", 5}, {501, "", 1}, {70000, "X"}}},
  };
  for (const auto& fall : faelle) {
    QString lang;
    for (int i = 0; lang.size() < 200000; ++i) lang += fall.block.arg(i % 3).arg(i).arg(i * 7).arg(i % 10);
    e.SetText(lang);
    e.resize(600, 300);
    e.show();
    stile(e, true);
    for (const Taste& t : fall.tasten) {
      e.SetSelection({t.spalte, 1}, {t.spalte + t.weg, 1});
      e.SetSelText(t.text);
      lang.replace(t.spalte - 1, t.weg, t.text);
      ASSERT_EQ(e.Lines().Strings(0), lang);
      const QByteArray nachher = stile(e, false);
      const auto erwartet = FarbenFrischGestylt(lang, cnc.KeyWords);
      ASSERT_EQ(size_t(nachher.size()), erwartet.size());
      for (qsizetype i = 0; i < nachher.size(); ++i)
        ASSERT_EQ(cnc.FarbeVonStil(nachher[i]), erwartet[size_t(i)]) << t.spalte << " " << i;
    }
  }
}

// A long line styled a piece at a time, with events between the pieces, has
// the styles of the line styled whole: comments and keywords across the
// pieces' borders, a comment that runs to the line's end; and so it has after
// a key typed into it before or behind where its styling stopped.
TEST_F(CncLexer, ALongLineStyledInPiecesGetsTheStylesOfTheWholeLine) {
  cnc.AddKeyWord("G01X", clNone, clRed, 0);
  auto stile = [](TSynEdit& ed) {
    QByteArray s;
    const long n = ed.SendScintilla(B::SCI_GETLENGTH);
    for (long i = 0; i < n; ++i) s += char(ed.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F);
    return s;
  };
  QString lang = QStringLiteral("N1\r\n");
  for (int i = 0; lang.size() < 700000; ++i)
    lang += QStringLiteral("G0%1X%2.5 Y-%3 (%4 Bem) ").arg(i % 3).arg(i * 37 % 1000).arg(i * 7).arg(QString(i % 97, u'c'));
  lang += QStringLiteral("(offen G01X");
  e.SetText(lang);
  int zwischen = 0;
  ASSERT_TRUE(e.FaerbeZeileInStuecken(e.SendScintilla(B::SCI_GETLENGTH), [&] { return ++zwischen > 0; }));
  EXPECT_GT(zwischen, 1);
  EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLENGTH));
  // Keys inside the first piece and behind it.
  const int spalten[] = {1000, 400001};
  for (int schritt = 0; schritt <= 2; ++schritt) {
    const QByteArray nachher = stile(e);
    const auto erwartet = FarbenFrischGestylt(e.Text(), cnc.KeyWords);
    ASSERT_EQ(size_t(nachher.size()), erwartet.size());
    for (qsizetype i = 0; i < nachher.size(); ++i)
      ASSERT_EQ(cnc.FarbeVonStil(nachher[i]), erwartet[size_t(i)]) << schritt << " " << i;
    if (schritt == 2) break;
    // Stopped after the first piece, then a key typed.
    e.SetText(lang);
    ASSERT_FALSE(e.FaerbeZeileInStuecken(e.SendScintilla(B::SCI_GETLENGTH), [] { return false; }));
    e.SendScintilla(B::SCI_SETEMPTYSELECTION, e.PositionVon({spalten[schritt], 2}));
    QTest::keyClick(&e, Qt::Key_ParenLeft, Qt::NoModifier);
    ASSERT_EQ(e.Text().size(), lang.size() + 1);
  }
}

// Commands that set a long line anew (letters swapped, lines trimmed or
// sorted), and their undo, style it before the caret or the selection goes
// into it: unstyled, Scintilla would have Qt lay out its whole text at once.
TEST_F(CncLexer, ALongLineSetAnewByACommandIsStyledBeforeTheCaretGoesThere) {
  QString lang;
  for (int i = 0; lang.size() < 100000; ++i) lang += QStringLiteral("x%1.%2 Y-%3 ").arg(i * 37 % 1000).arg(i % 7).arg(i * 13 % 997);
  for (int befehl : {int(ecToggleCaseBlock), int(ecLinesTrim), int(ecLinesSortAscending)}) {
    e.SetText(QStringLiteral("N1\r\n") + lang);
    Faerbe();
    e.SetSelection({1, 2}, {int(lang.size()) + 1, 2});
    e.ExecuteCommand(befehl);
    EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLINEENDPOSITION, 1L)) << befehl;
    e.Undo();
    EXPECT_EQ(e.Lines().Strings(1), lang) << befehl;
    EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLINEENDPOSITION, 1L)) << befehl << " undone";
  }
}

// Commands over a long line leave the styles of what they do not change: the
// case commands all of them (the highlighter colours by lower case), trimming,
// sorting that one line, a character or a block number put at its start all
// but its ends; and
// so do their undo and redo. The line has the colours of the line styled
// whole, and one undo gives it back.
TEST_F(CncLexer, CommandsOverALongLineStyleOnlyWhatTheyChange) {
  cnc.AddKeyWord("G01X", clNone, clRed, 0);
  std::mt19937 zufall(4711);
  std::uniform_int_distribution<int> wert(-999999, 999999);
  QString lang;
  while (lang.size() < 100000)
    lang += QStringLiteral("X%1 y%2 \u00e4 g01x ").arg(wert(zufall) / 1000.0, 0, 'f', 3).arg(wert(zufall) / 1000.0, 0, 'f', 3);
  lang = u' ' + lang + QStringLiteral(" \u00c4X1");
  QString getauscht = lang;
  for (QChar& c : getauscht) c = c.isUpper() ? c.toLower() : c.toUpper();
  const int ende = int(lang.size()) + 1;
  auto zeile = [&] { e.SetSelection({1, 2}, {ende, 2}); };
  struct Fall {
    const char* name;
    std::function<void()> befehl;
    QString nachher;
    int verschoben;  // bytes the text behind the change moved
  } faelle[] = {
      {"swap case", [&] { zeile(); e.ExecuteCommand(ecToggleCaseBlock); }, getauscht, 0},
      {"upper case", [&] { e.SetSelection({ende, 2}, {1, 2}); e.ExecuteCommand(ecUpperCaseBlock); }, lang.toUpper(), 0},
      {"trim", [&] { zeile(); e.ExecuteCommand(ecLinesTrimLeft); }, lang.mid(1), -1},
      {"sort one line", [&] { zeile(); e.ExecuteCommand(ecLinesSortAscending); }, lang, 0},
      {"character at the start", [&] { zeile(); e.SetSelText(u'%' + lang); }, u'%' + lang, 1},
      {"renumbered", [&] { e.Lines().Put(1, QStringLiteral("N10") + lang); }, QStringLiteral("N10") + lang, 3},
      // A character near the end that differs in its second byte only.
      {"one character", [&] { zeile(); e.SetSelText(lang.chopped(3) + QStringLiteral("\u00d6X1")); },
       lang.chopped(3) + QStringLiteral("\u00d6X1"), 0},
  };
  // The styles as they stand against those of the text styled whole; the
  // mark where it stands.
  auto gleicheStile = [&](const char* name, long markeJetzt) {
    EXPECT_EQ(e.SendScintilla(B::SCI_GETSTYLEAT, markeJetzt), 0x26) << name;
    const auto erwartet = FarbenFrischGestylt(e.Text(), cnc.KeyWords);
    const long n = e.SendScintilla(B::SCI_GETLENGTH);
    ASSERT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), n) << name;
    for (long i = 0; i < n; ++i) {
      if (i == markeJetzt) continue;
      ASSERT_EQ(cnc.FarbeVonStil(int(e.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F)), erwartet[size_t(i)]) << name << " " << i;
    }
  };
  for (const Fall& f : faelle) {
    e.SetText(QStringLiteral("N1\r\n") + lang);
    Faerbe();
    // A style no text gets, in the middle of the line: styled anew, it is gone.
    const long marke = e.PositionVon({50000, 2});
    e.SendScintilla(B::SCI_STARTSTYLING, marke, 0xFF);
    e.SendScintilla(B::SCI_SETSTYLINGEX, 1UL, "\x26");
    e.SendScintilla(B::SCI_STARTSTYLING, e.SendScintilla(B::SCI_GETLENGTH), 0xFF);
    f.befehl();
    ASSERT_EQ(e.Lines().Strings(1), f.nachher) << f.name;
    gleicheStile(f.name, marke + f.verschoben);
    e.Undo();
    ASSERT_EQ(e.Lines().Strings(1), lang) << f.name;
    gleicheStile(f.name, marke);
    e.Redo();
    ASSERT_EQ(e.Lines().Strings(1), f.nachher) << f.name;
    gleicheStile(f.name, marke + f.verschoben);
  }
}

// A key typed or deleted in a long line styles the line at once, before the
// editor asks where the caret shows: Scintilla lays the line out once for the
// key, with its colours, instead of once plain and once again coloured.
TEST_F(CncLexer, AKeyInALongLineIsStyledBeforeTheLineIsLaidOut) {
  QString lang;
  for (int i = 0; lang.size() < 30000; ++i) lang += QStringLiteral("X%1.%2 Y-%3 ").arg(i * 37 % 1000).arg(i % 7).arg(i * 13 % 997);
  e.SetText(lang);
  e.resize(600, 300);
  e.show();
  Faerbe();
  e.setFocus();
  e.SetCaretXY({15000, 1});
  for (const auto& [taste, text] : {std::pair{Qt::Key_5, QStringLiteral("5")}, {Qt::Key_Backspace, QString()}}) {
    QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, text);
    QApplication::sendEvent(&e, &druck);
    EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLINEENDPOSITION, 0L)) << int(taste);
  }
  EXPECT_EQ(e.Lines().Strings(0), lang);
}

// A jump to the end of a long program styles the lines before the end only;
// the lines passed over get their colours when they are shown or exported.
TEST_F(CncLexer, AJumpFarAheadStylesOnlyWhatComesIntoView) {
  QStringList zeilen;
  for (int i = 0; i < 40000; ++i) zeilen << QStringLiteral("N%1 G01 X1.5").arg(i, 5, 10, QChar(u'0'));
  e.Lines().Clear();
  e.Lines().AddStrings(zeilen);
  const int x = 12;  // the X of every line
  const long laenge = e.SendScintilla(B::SCI_GETLENGTH);
  e.SendScintilla(B::SCI_COLOURISE, 0UL, laenge);  // what the view at the end asks for
  EXPECT_EQ(e.SendScintilla(B::SCI_GETENDSTYLED), laenge);
  const int stil = StilBei(x, 39990);
  EXPECT_NE(stil, 0);
  EXPECT_EQ(StilBei(x, 100), 0);

  e.resize(400, 300);
  e.SendScintilla(B::SCI_SETFIRSTVISIBLELINE, 19999UL);
  e.grab();
  EXPECT_EQ(StilBei(x, 20001), stil);
  EXPECT_EQ(StilBei(x, 5000), 0);
  EXPECT_EQ(e.SendScintilla(B::SCI_GETENDSTYLED), laenge);

  e.FaerbeBereich(e.PositionVon({1, 100}), e.PositionVon({1, 111}));
  EXPECT_EQ(StilBei(x, 100), stil);
  EXPECT_EQ(StilBei(x, 110), stil);

  // An edit before the lines passed over: exporting the whole text styles every line.
  e.Lines().Insert(0, "N0 G01 X1.5");
  e.FaerbeBereich(0, e.SendScintilla(B::SCI_GETLENGTH));
  for (int zeile : {2, 5001, 20001, 30001, 40001}) EXPECT_EQ(StilBei(x, zeile), stil) << zeile;
}
