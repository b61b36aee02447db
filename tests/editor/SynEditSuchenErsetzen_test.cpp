#include "ModulTest.h"

#include "editor/StatusBar.h"
#include "editor/dlgConfirmReplace.h"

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

} // namespace
