/*
 * Checks how a command and its argument rows become one piece of program text, which keys and
 * texts an input type admits, and how selection list entries are built and split again. Feld and
 * Liste make the rows, and BaueFunktionsEingabe turns them into a result whose text, preview and
 * accept state are compared. The other helpers are plain calls without shared state.
 */
#include "editor/FunktionsEingabe.h"
#include "support/TestHelpers.h"

namespace {

TEingabeZeile Feld(const QString& beginn, const QString& text, bool muss = false, bool nurLesen = false) {
  TEingabeZeile z;
  z.Beginn = beginn;
  z.Text = text;
  z.Muss = muss;
  z.NurLesen = nurLesen;
  return z;
}

// ListeGewaehlt is kept apart from the text, so a row can describe a list in which nothing is
// chosen yet.
TEingabeZeile Liste(const QString& beginn, const QString& text, bool muss, bool gewaehlt) {
  TEingabeZeile z = Feld(beginn, text, muss);
  z.IstListe = true;
  z.ListeGewaehlt = gewaehlt;
  return z;
}

}  // namespace

TEST(FunktionsEingabe, BuildsCommandAndFilledRowsWithoutBlanks) {
  // The empty Y row loses its prefix as well: G0 + X10 + nothing + Z-5.5.
  const TEingabeErgebnis e = BaueFunktionsEingabe("G0", {Feld("X", "10"), Feld("Y", ""), Feld("Z", "-5.5")}, false);
  EXPECT_EQ(e.Text, "G0X10Z-5.5");
  EXPECT_TRUE(e.OKAktiv());
  EXPECT_EQ(e.Vorschau(), "\"G0X10Z-5.5\"");
}

TEST(FunktionsEingabe, AnEmptyMandatoryFieldDisablesAccepting) {
  EXPECT_FALSE(BaueFunktionsEingabe("G0", {Feld("X", "10"), Feld("Z", "", true)}, false).OKAktiv());
  EXPECT_FALSE(BaueFunktionsEingabe("G0", {Feld("X", ""), Feld("Z", "")}, false).OKAktiv());  // nothing at all
}

TEST(FunktionsEingabe, ListValuesComeAfterAllEditValues) {
  // The list row comes first but its value goes last, cut off before the remark: "T" + " M6" + "3"
  // gives "T M63".
  const TEingabeErgebnis e =
      BaueFunktionsEingabe("T", {Liste("", "3 (Werkzeug 3)", true, true), Feld(" M", "6")}, false);
  EXPECT_EQ(e.Text, "T M63");
  EXPECT_TRUE(e.OKAktiv());
  EXPECT_FALSE(e.AlleFest);
  EXPECT_FALSE(BaueFunktionsEingabe("T", {Liste("", "", true, false)}, false).OKAktiv());
}

TEST(FunktionsEingabe, ATextBlockDropsTheCommandAndDecodesItsLineBreaks) {
  // Characters 209 and 208 together hold one line break inside a field. ErgebnisString turns the
  // pair into CR LF, while the preview shows a blank for each.
  const QString block = QString("G17") + QChar(209) + QChar(208) + "G90";
  const TEingabeErgebnis e = BaueFunktionsEingabe("KOPF", {Feld("", block)}, true);
  EXPECT_EQ(e.Text, block);
  EXPECT_EQ(e.ErgebnisString(), "G17\r\nG90");
  EXPECT_EQ(e.Vorschau(), "\"G17  G90\"");
}

TEST(FunktionsEingabe, OnlyReadOnlyFieldsOrNoFieldsAcceptByThemselves) {
  EXPECT_TRUE(BaueFunktionsEingabe("M30", {}, false).AlleFest);
  EXPECT_EQ(BaueFunktionsEingabe("M30", {}, false).ErgebnisString(), "M30");
  const TEingabeErgebnis fest = BaueFunktionsEingabe("G4", {Feld("F", "2", true, true)}, false);
  EXPECT_TRUE(fest.AlleFest);
  EXPECT_EQ(fest.Text, "G4F2");
  // One editable row is enough to clear AlleFest, even if it is empty and optional.
  EXPECT_FALSE(BaueFunktionsEingabe("G4", {Feld("F", "2", true, true), Feld("X", "")}, false).AlleFest);
}

TEST(FunktionsEingabe, KeyFiltersFollowTheInputType) {
  struct Fall {
    int typ;
    QString erlaubt, verboten;
  };
  const Fall faelle[] = {
      {0, "09,-.", "aX+ "}, {1, "09-", ",.a"},  {2, "09", "-,.a"}, {3, "0-", ",."},
      {4, "1,-.", "e"},     {5, "1,.", "-"},    {6, "1,-.", "a"},  {7, "aZ", "1 -."},
      {8, "a1 -+", ""},     {12, "a1 ", ""},
  };
  for (const Fall& f : faelle) {
    for (QChar c : f.erlaubt) EXPECT_EQ(FilterEingabeTaste(f.typ, c, false), c) << f.typ << " " << c.toLatin1();
    for (QChar c : f.verboten) EXPECT_TRUE(FilterEingabeTaste(f.typ, c, false).isNull()) << f.typ << " " << c.toLatin1();
    for (int steuer : {3, 8, 22, 24, 26}) EXPECT_EQ(FilterEingabeTaste(f.typ, QChar(steuer), false), QChar(steuer));
  }
  // With the flag set a comma becomes a point, but type 1 admits neither, so the conversion must
  // not let it through.
  EXPECT_EQ(FilterEingabeTaste(0, u',', true), QChar(u'.'));
  EXPECT_TRUE(FilterEingabeTaste(1, u',', true).isNull());
}

TEST(FunktionsEingabe, ChecksOnLeavingAFieldGiveTheFirstFailingMessage) {
  struct Fall {
    int typ;
    QString text, meldung;
  };
  // For type 2, "-3" is a whole number and fails on its sign, while "2.0" is positive and fails as
  // not whole. Types 0 and 4 take a decimal comma.
  const Fall faelle[] = {
      {0, "1,5", ""},
      {0, "abc", "Eingabe ist keine Zahl!"},
      {0, "-", "Eingabe ist keine Zahl!"},
      {2, "-3", "Eingabe ist nicht Positiv!"},
      {5, "-0.1", "Eingabe ist nicht Positiv!"},
      {3, "4", "Eingabe ist nicht Negativ!"},
      {6, "0", ""},
      {1, "1,5", "Eingabe ist keine Ganze Zahl!"},
      {2, "2.0", "Eingabe ist keine Ganze Zahl!"},
      {4, "1,5", ""},
      {7, "abc", ""},
      {8, "x", ""},
      {0, "", ""},
      {0, "1,5,5", "Eingabe ist keine Zahl!"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(PruefeEingabeText(f.typ, f.text), f.meldung) << f.typ << " " << f.text.toStdString();
}

TEST(FunktionsEingabe, SelectionListsOfferValueAndRemarkAndAnEmptyChoiceWhenOptional) {
  // The row with neither value nor remark is left out. The flag marks the choice as mandatory;
  // without it an empty entry leads the list.
  const QList<QPair<QString, QString>> zeilen = {{"1", "Werkzeug 1"}, {"", ""}, {"", "nur Bem"}, {"3", ""}};
  EXPECT_EQ(AuswahlListenEintraege(zeilen, true), QStringList({"1 (Werkzeug 1)", " (nur Bem)", "3 ()"}));
  EXPECT_EQ(AuswahlListenEintraege(zeilen, false).first(), "");
  EXPECT_EQ(GebeComboBoxXWert("3 (Werkzeug 3)"), "3");
  EXPECT_EQ(GebeComboBoxXWert("frei"), "frei");
  // The value part is compared as a whole, so "12" is found at index 2 and does not stop at "1
  // (a)".
  EXPECT_EQ(SucheComboBoxXIndexOf({"", "1 (a)", "12 (b)"}, "12"), 2);
  EXPECT_EQ(SucheComboBoxXIndexOf({"1 (a)"}, "9"), -1);
}
