#include "ModulTest.h"
#include "FrischGestylt.h"

#include "editor/StatusBar.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/dlgConfirmReplace.h"
#include "platform/TastenStatus.h"

#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace {

class SuchenErsetzenTest : public ModulTest {
protected:
  void SetUp() override {
    ModulTest::SetUp();
    m().OnReplaceText = [this](TSynEdit* s, const QString& a, const QString& r, int z, int sp, TSynReplaceAction& ak) {
      m().SynEditReplaceText(s, a, r, z, sp, ak, QRect(0, 0, 1920, 1080));
    };
    m().ErsetzenDialogZeigen = [this](TConfirmReplaceDialog&) {
      ++fragen;
      return antworten.isEmpty() ? int(mrYes) : antworten.takeFirst();
    };
  }
  int ersetze(const QString& suche, const QString& ersatz, TSynSearchOptions o) {
    return m().SearchReplaceSynEdit(&e, &status, suche, ersatz, o | ssoReplace | ssoReplaceAll);
  }
  TStatusBar status{{140, 80, 65, 0, 50}};
  int fragen = 0;
  QList<int> antworten;
};

TEST_F(SuchenErsetzenTest, YesToAllAtTheFirstQuestionReplacesEveryMatch) {
  e.SetText("G0 X1\r\nG0 Y2\r\nG1 G0");
  antworten = {mrYesToAll};
  EXPECT_EQ(ersetze("G0", "G00", ssoPrompt), 3);
  EXPECT_EQ(fragen, 1);
  EXPECT_EQ(e.Text(), "G00 X1\r\nG00 Y2\r\nG1 G00");
  EXPECT_EQ(status.PanelText(4), "3 mal ersetzt : G0");
}

TEST_F(SuchenErsetzenTest, AnswersDecideEachMatch) {
  e.SetText("G0 G0 G0");
  antworten = {mrNo, mrYes, mrCancel};
  EXPECT_EQ(ersetze("G0", "G1", ssoPrompt), 1);
  EXPECT_EQ(e.Text(), "G0 G1 G0");
}

TEST_F(SuchenErsetzenTest, EqualTextsAreNeitherAskedNorReplaced) {
  e.SetText("G0 G0");
  const int piepser = dialoge().piepser;
  EXPECT_EQ(ersetze("G0", "G0", ssoPrompt), 0);
  EXPECT_EQ(fragen, 0);
  EXPECT_EQ(status.PanelText(4), "Suchtext nicht ersetzt!");
  EXPECT_EQ(dialoge().piepser, piepser + 1);
}

TEST_F(SuchenErsetzenTest, EmptySearchTextReplacesNothingAndEnds) {
  e.SetText("G0\r\nG1");
  EXPECT_EQ(ersetze("", "X", {}), 0);
  EXPECT_EQ(e.Text(), "G0\r\nG1");
}

TEST_F(SuchenErsetzenTest, MatchesOfNoLengthReplaceOncePerLine) {
  e.SetText("G0\r\nG1\r\n\r\nG2");
  EXPECT_EQ(ersetze("^", "N", ssRegulaer), 4);
  EXPECT_EQ(e.Text(), "NG0\r\nNG1\r\nN\r\nNG2");
  EXPECT_EQ(ersetze("$", ";", ssRegulaer | ssoEntireScope), 4);
  EXPECT_EQ(e.Text(), "NG0;\r\nNG1;\r\nN;\r\nNG2;");
}

TEST_F(SuchenErsetzenTest, SearchFindsNextAndPreviousFromTheCaret) {
  e.SetText("G01 X\r\nG02 Y\r\nG03 Z");
  e.SetCaretXY({1, 2});
  EXPECT_EQ(m().SearchReplaceSynEdit(&e, &status, "G0?", "", ssWildcard), 1);
  EXPECT_EQ(e.SelText(), "G02");
  EXPECT_EQ(status.PanelText(4), "Suchtext gefunden!");
  EXPECT_EQ(m().SearchReplaceSynEdit(&e, &status, "G0?", "", ssWildcard), 1);
  EXPECT_EQ(e.SelText(), "G03");
  EXPECT_EQ(m().SearchReplaceSynEdit(&e, &status, "G0", "", ssoBackwards), 1);
  EXPECT_EQ(e.SelText(), "G0");
  EXPECT_EQ(e.CaretY(), 2);
  EXPECT_EQ(m().SearchReplaceSynEdit(&e, &status, "Q", "", {}), 0);
  EXPECT_EQ(status.PanelText(4), "Suchtext nicht gefunden!");
  EXPECT_FALSE(e.SelAvail());
}

// Esc goes down at the n-th look.
class EscBeimMalN final : public TastenStatus {
public:
  explicit EscBeimMalN(int n) : m_n(n) { setzeTastenStatus(this); }
  ~EscBeimMalN() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc && ++m_blicke >= m_n; }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }

private:
  int m_n, m_blicke = 0;
};

// Without questions the rest is replaced in one pass: from the caret on (or
// up to it, backwards), control characters and other lines kept as they are,
// one undo step, the caret behind the last replacement made.
TEST_F(SuchenErsetzenTest, ReplaceAllWithoutQuestionsIsOneStepFromTheCaret) {
  const QString vorher = QStringLiteral("F350 X1\r\nG0 F350 F350\r\n\u00c4\u20ac\rF350\r\nN5\r\nF350");
  struct Fall {
    const char* name;
    TBufferCoord caret;
    TSynSearchOptions optionen;
    int anzahl;
    QString nachher;
    TBufferCoord caretNachher;
  } faelle[] = {
      {"forward", {4, 2}, {}, 4,
       QStringLiteral("F350 X1\r\nG0 F3510 F3510\r\n\u00c4\u20ac\rF3510\r\nN5\r\nF3510"), {6, 5}},
      {"backward", {5, 3}, ssoBackwards, 3,
       QStringLiteral("F3510 X1\r\nG0 F3510 F3510\r\n\u00c4\u20ac\rF350\r\nN5\r\nF350"), {6, 1}},
  };
  for (const Fall& f : faelle) {
    e.SetText(vorher);
    e.SetCaretXY(f.caret);
    EXPECT_EQ(ersetze("F350", "F3510", f.optionen), f.anzahl) << f.name;
    EXPECT_EQ(e.Text(), f.nachher) << f.name;
    EXPECT_EQ(e.CaretXY(), f.caretNachher) << f.name;
    EXPECT_EQ(status.PanelText(4), QString::number(f.anzahl) + " mal ersetzt : F350") << f.name;
    e.Undo();
    EXPECT_EQ(e.Text(), vorher) << f.name;
  }
}

// A replace-all in a long line styles the line before the caret is placed in
// it: unstyled, Scintilla would have Qt lay out its megabytes whole.
TEST_F(SuchenErsetzenTest, ReplaceAllInALongLineStylesItBeforeTheCaretGoesThere) {
  TSynCNCSyn cnc;
  e.SetHighlighter(&cnc);
  QString lang;
  for (int i = 0; lang.size() < 100000; ++i) lang += QStringLiteral("X%1.%2 Y-%3 ").arg(i * 37 % 1000).arg(i % 7).arg(i * 13 % 997);
  e.SetText(QStringLiteral("N1\r\n") + lang);
  e.grab();
  e.SetCaretXY({1, 1});
  const int anzahl = int(lang.count(u'Y'));
  EXPECT_EQ(ersetze("Y", "Q", {}), anzahl);
  EXPECT_GE(e.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), e.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 1UL));
  EXPECT_EQ(e.Lines().Strings(1), QString(lang).replace(u'Y', u'Q'));
  e.SetHighlighter(nullptr);
}

// Undo and redo of a replace-all in a long line give the line back with the
// styles it had, not styled anew; the styles are those of the text styled
// whole each time.
TEST_F(SuchenErsetzenTest, UndoAndRedoOfReplaceAllInALongLineBringTheStylesBack) {
  using B = QsciScintillaBase;
  TSynCNCSyn cnc;
  cnc.AddKeyWord("G01X", clNone, clRed, 0);
  e.SetHighlighter(&cnc);
  std::mt19937 zufall(4711);
  std::uniform_int_distribution<int> wert(-999999, 999999);
  QString lang;
  while (lang.size() < 100000)
    lang += QStringLiteral("X%1 Y%2 g01x (B) ").arg(wert(zufall) / 1000.0, 0, 'f', 3).arg(wert(zufall) / 1000.0, 0, 'f', 3);
  const QString vorher = QStringLiteral("N1\r\n") + lang + QStringLiteral("\r\nN2 Y1");
  e.SetText(vorher);
  e.SendScintilla(B::SCI_COLOURISE, 0UL, -1L);
  // A style no text gets: styled anew, the line loses it.
  const long marke = e.PositionVon({50001, 2});
  e.SendScintilla(B::SCI_STARTSTYLING, marke, 0xFF);
  e.SendScintilla(B::SCI_SETSTYLINGEX, 1UL, "\x26");
  e.SendScintilla(B::SCI_STARTSTYLING, e.SendScintilla(B::SCI_GETLENGTH), 0xFF);
  e.SetCaretXY({1, 2});
  auto gleicheStile = [&](const char* schritt, long markeJetzt) {
    const auto erwartet = FarbenFrischGestylt(e.Text(), cnc.KeyWords);
    const long ende = e.SendScintilla(B::SCI_GETLINEENDPOSITION, 1UL);
    ASSERT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), ende) << schritt;
    for (long i = 0; i < ende; ++i) {
      if (i == markeJetzt) continue;
      ASSERT_EQ(cnc.FarbeVonStil(int(e.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F)), erwartet[size_t(i)]) << schritt << " " << i;
    }
  };
  ASSERT_EQ(ersetze("X", "X1", TSynSearchOptions(ssoEntireScope) | ssoMatchCase), int(vorher.count(u'X')));
  const QString nachher = e.Text();
  ASSERT_EQ(nachher, QString(vorher).replace(QStringLiteral("X"), QStringLiteral("X1")));
  gleicheStile("replaced", -1);
  for (int runde = 0; runde < 2; ++runde) {
    // As the window's activation after the replace dialog: nothing that decides the styles changed.
    cnc.Aktualisieren();
    e.Undo();
    ASSERT_EQ(e.Text(), vorher) << runde;
    EXPECT_EQ(e.SendScintilla(B::SCI_GETSTYLEAT, marke), 0x26) << runde;
    gleicheStile("undone", marke);
    if (runde == 1) break;
    e.Redo();
    ASSERT_EQ(e.Text(), nachher);
    gleicheStile("redone", -1);
  }
  e.SetHighlighter(nullptr);
}

// New colours between a replace-all in a long line and its undo: where the
// characters of each style keep one colour with each other, the kept styles
// take the new colours and the line is not scanned again; where the style
// bytes change (some characters of a style coloured apart, other key words)
// it is styled anew. The line has the styles of the text styled whole.
TEST_F(SuchenErsetzenTest, UndoOfReplaceAllInALongLineAfterNewColours) {
  using B = QsciScintillaBase;
  struct Fall {
    const char* name;
    std::function<void(TSynCNCSyn&)> aendern;
    bool neuGescannt;
  };
  const Fall faelle[] = {
      // Blue ones join the maroon ones: two styles of one colour.
      {"blue to maroon",
       [](TSynCNCSyn& c) {
         for (TZeichenFarbe& f : c.ZFarben)
           if (f.Foreground == clBlue) f.Foreground = clMaroon;
       },
       false},
      {"bold",
       [](TSynCNCSyn& c) {
         for (TZeichenFarbe& f : c.ZFarben) f.Style = fsBold;
         for (TSynKeyWord& k : c.KeyWords) k.Farbe.Style = fsBold;
         c.CommentAttri.Style = c.FilenameAttri.Style = fsBold;
       },
       false},
      {"key word and comment", [](TSynCNCSyn& c) {
         c.KeyWords.first().Farbe.Foreground = 0x00654321;
         c.CommentAttri.Background = clYellow;
       },
       false},
      // The digits are a group of their own, apart from the point of their colour.
      {"the digits",
       [](TSynCNCSyn& c) {
         for (int z = '0'; z <= '9'; ++z) c.ZFarben[z].Foreground = 0x00654321;
       },
       false},
      {"one digit apart", [](TSynCNCSyn& c) { c.ZFarben['5'].Foreground = 0x00654321; }, true},
      {"other groups", [](TSynCNCSyn& c) { c.ZGruppen['.'] = '0'; }, true},
      {"another key word", [](TSynCNCSyn& c) { c.AddKeyWord("y1", clNone, clGreen, 0); }, true},
  };
  std::mt19937 zufall(815);
  std::uniform_int_distribution<int> wert(-999999, 999999);
  QString lang;
  while (lang.size() < 100000)
    lang += QStringLiteral("X%1 Y%2 g01x%3 F%4 ")
                .arg(wert(zufall) / 1000.0, 0, 'f', 3)
                .arg(wert(zufall) / 1000.0, 0, 'f', 3)
                .arg(wert(zufall) % 100)
                .arg(wert(zufall) % 5000);
  const QString vorher = QStringLiteral("N1\r\n") + lang + QStringLiteral("(ENDE\r\nN2 Y1");
  for (const Fall& fall : faelle) {
    TSynCNCSyn cnc;
    cnc.KeyWords.prepend({"g01x", {clNone, 0x00123456, 0}});
    for (int z = '0'; z <= '9'; ++z) cnc.ZGruppen[z] = '0';
    e.SetText(vorher);
    e.SetHighlighter(&cnc);
    e.SendScintilla(B::SCI_COLOURISE, 0UL, -1L);
    e.SetCaretXY({1, 2});
    auto gleicheStile = [&](const char* schritt) {
      const auto erwartet = FarbenFrischGestylt(e.Text(), cnc);
      const long ende = e.SendScintilla(B::SCI_GETLINEENDPOSITION, 1UL);
      ASSERT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), ende) << fall.name << " " << schritt;
      for (long i = 0; i < ende; ++i)
        ASSERT_EQ(cnc.FarbeVonStil(int(e.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F)), erwartet[size_t(i)])
            << fall.name << " " << schritt << " " << i;
    };
    ASSERT_EQ(ersetze("X", "X1", TSynSearchOptions(ssoEntireScope) | ssoMatchCase), int(vorher.count(u'X')));
    const QString nachher = e.Text();
    fall.aendern(cnc);
    cnc.Aktualisieren();
    const qint64 gescannt = cnc.GescannteBytes();
    e.Undo();
    ASSERT_EQ(e.Text(), vorher) << fall.name;
    gleicheStile("undone");
    e.Redo();
    ASSERT_EQ(e.Text(), nachher) << fall.name;
    gleicheStile("redone");
    if (fall.neuGescannt) EXPECT_GT(cnc.GescannteBytes() - gescannt, lang.size()) << fall.name;
    else EXPECT_LT(cnc.GescannteBytes() - gescannt, 1000) << fall.name;
    e.SetHighlighter(nullptr);
  }
}

// Other key words change the style bytes: the caret's long line is styled
// anew at once in pieces with the window's events between them, and so is the
// line an undo of a replace-all brings back, which Esc stops before the step.
TEST_F(SuchenErsetzenTest, OtherKeyWordsStyleALongLineAndItsUndoInPieces) {
  using B = QsciScintillaBase;
  TSynCNCSyn cnc;
  e.SetHighlighter(&cnc);
  std::mt19937 zufall(2024);
  std::uniform_int_distribution<int> wert(-999999, 999999);
  QString lang;
  while (lang.size() < 1500000)
    lang += QStringLiteral("X%1 Y%2 Z%3 ")
                .arg(wert(zufall) / 1000.0, 0, 'f', 3)
                .arg(wert(zufall) / 1000.0, 0, 'f', 3)
                .arg(wert(zufall) / 1000.0, 0, 'f', 3);
  e.SetText(lang);
  e.SendScintilla(B::SCI_COLOURISE, 0UL, -1L);
  e.SetCaretXY({1, 1});
  ASSERT_EQ(ersetze("X", "X1", TSynSearchOptions(ssoEntireScope) | ssoMatchCase), int(lang.count(u'X')));
  const QString nachher = e.Text();
  int runden = 0;
  QTimer zaehler;
  zaehler.setInterval(0);
  QObject::connect(&zaehler, &QTimer::timeout, [&] { ++runden; });
  zaehler.start();
  cnc.AddKeyWord("y1", clNone, 0x00FF00FF, 0);
  cnc.Aktualisieren();
  EXPECT_GT(runden, 0);
  EXPECT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLENGTH));
  {
    EscNachEreignissen esc;
    e.Undo();
  }
  EXPECT_EQ(e.Text(), nachher);
  EXPECT_FALSE(e.ReadOnly());
  runden = 0;
  e.Undo();
  EXPECT_GT(runden, 0);
  ASSERT_EQ(e.Text(), lang);
  const auto erwartet = FarbenFrischGestylt(lang, cnc);
  ASSERT_GE(e.SendScintilla(B::SCI_GETENDSTYLED), e.SendScintilla(B::SCI_GETLENGTH));
  for (long i = 0; i < long(erwartet.size()); ++i)
    ASSERT_EQ(cnc.FarbeVonStil(int(e.SendScintilla(B::SCI_GETSTYLEAT, i) & 0x7F)), erwartet[size_t(i)]) << i;
  e.SetHighlighter(nullptr);
}

TEST_F(SuchenErsetzenTest, RegularExpressionGroupsFollowEachPattern) {
  e.SetText("F350 X12\r\nG0 F2 X3");
  EXPECT_EQ(ersetze("F(\\d+)", "S$1", ssRegulaer | ssoEntireScope), 2);
  EXPECT_EQ(ersetze("X(\\d)", "Y$1", ssRegulaer | ssoEntireScope), 2);
  EXPECT_EQ(e.Text(), "S350 Y12\r\nG0 S2 Y3");
}

TEST_F(SuchenErsetzenTest, EscStopsReplaceAllAndKeepsWhatWasReplaced) {
  QStringList zeilen(5000, QStringLiteral("N1 F350"));
  e.SetText(zeilen.join("\r\n"));
  EscBeimMalN esc(2);
  const int n = ersetze("F350", "F351", ssoEntireScope);
  ASSERT_GT(n, 0);
  ASSERT_LT(n, 5000);
  EXPECT_EQ(e.Lines().Strings(n - 1), "N1 F351");
  EXPECT_EQ(e.Lines().Strings(n), "N1 F350");
  EXPECT_FALSE(e.ReadOnly());
}

// A program that came in as one line of random coordinates: the window's
// events run and Esc is seen inside the line. The matches before the stop are
// replaced and the rest of the line and the lines after it are as they were,
// in one undo step.
TEST_F(SuchenErsetzenTest, EscStopsReplaceAllInsideALongLine) {
  std::mt19937 zufall(4711);
  std::uniform_int_distribution<int> wert(-999999, 999999);
  QString lang;
  for (int i = 0; i < 30000; ++i)
    lang += QStringLiteral("X%1 Y%2 ").arg(wert(zufall) / 1000.0, 0, 'f', 3).arg(wert(zufall) / 1000.0, 0, 'f', 3);
  const QString vorher = lang + QStringLiteral("\r\nN2 X1 Y-1");
  struct Fall {
    const char* suche;
    const char* ersatz;
    TSynSearchOptions optionen;
    const char* muster;  // the same as an expression
  } faelle[] = {
      {"X", "X1", {}, "X"},
      {"Y(-?\\d+)", "Q$1", ssRegulaer, "Y(-?\\d+)"},
  };
  for (const Fall& f : faelle) {
    e.SetText(vorher);
    e.SetCaretXY({1, 1});
    int n = 0;
    {
      EscNachEreignissen esc;
      n = ersetze(f.suche, f.ersatz, f.optionen);
    }
    ASSERT_GT(n, 0) << f.suche;
    ASSERT_LT(n, 30000) << f.suche;
    // The first n matches replaced, nothing else.
    QString erwartet;
    const QRegularExpression r(QString::fromLatin1(f.muster));
    qsizetype ab = 0;
    auto treffer = r.globalMatch(vorher);
    for (int i = 0; i < n; ++i) {
      const QRegularExpressionMatch m = treffer.next();
      erwartet += QStringView(vorher).mid(ab, m.capturedStart() - ab);
      erwartet += QString::fromLatin1(f.ersatz).replace(QStringLiteral("$1"), m.captured(1));
      ab = m.capturedEnd();
    }
    erwartet += QStringView(vorher).mid(ab);
    EXPECT_EQ(e.Text(), erwartet) << f.suche;
    EXPECT_EQ(e.Lines().Strings(1), "N2 X1 Y-1") << f.suche;
    EXPECT_FALSE(e.ReadOnly()) << f.suche;
    e.Undo();
    EXPECT_EQ(e.Text(), vorher) << f.suche;
  }
}

} // namespace
