/*
 * Drives the editor's context menus the way a user would: open the menu, trigger an entry by its
 * object name, then look at the text, the clipboard or the entry itself. Opening is simulated by
 * calling PopupMenu1Popup or PopupMenu2Popup, which brings enabled states and generated submenus
 * up to date, so a test calls it again after changing the editor. Input dialogs are answered in
 * advance through dialoge(), and an input with no answer queued counts as cancelled. The export
 * tests also run the outside programs unrtf and xmllint to read the result back.
 */
#include "ModulTest.h"

#include "common/Mil_VAR.h"
#include "editor/SynHighlighterCNC.h"
#include "platform/Cp1252.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <random>

namespace {

// Adds short ways to reach entries and submenus by name. The names must match the menu's object
// names exactly, spelling included, since nothing checks them at compile time.
class KontextMenu : public ModulTest {
protected:
  QAction* eintrag(const char* name) { return m().MenuEintrag(QLatin1String(name)); }
  QList<QAction*> untermenu(const char* name) { return m().UnterMenu(QLatin1String(name))->actions(); }
  void klick(const char* name) { eintrag(name)->trigger(); }
  QByteArray Export(int typ) {
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    m().ExportToStreamFormatiert(typ, &puffer);
    // The export must leave the stream at its start, so that whoever receives it can read without
    // seeking first.
    EXPECT_EQ(puffer.pos(), 0);
    return puffer.data();
  }
};

TEST_F(KontextMenu, ReadOnlyOrColumnSelectionDisablesWhatWouldChangeLines) {
  // These work on a column selection too, so only a read-only editor disables them.
  const char* aendernd[] = {"MarkierunginGrobuchstaben1", "MarkierunginKleinbuchstaben1", "MarkierungBuchstabenUmkehren1",
                            "SortierensteigendMarkierungText1", "SortierenfallendMarkierungText1"};
  // These act on whole lines and are therefore also disabled while the selection mode is column.
  const char* zeilenweise[] = {"LeerundSteuerzeichenamZeilenanfangloeschen1", "LeerundSteuerzeichenamZeilenendeloeschen1",
                               "LeerundSteuerzeichenamZeilenanfangundEndeloeschen1",
                               "AlleZeilenmitMarkierungimInhaltloeschen1", "AlleZeilenohneMarkierungimInhaltloeschen1",
                               "AlleZeilenohneInhaltloeschen1", "TextinXMLFormatformatieren1"};
  // These stay enabled in all three cases, even when the editor is read-only.
  const char* immer[] = {"ZeilenumbruchersetzeninZeichen1", "ZeichenersetzeninZeilenumbruch1",
                         "ZeilenumbrucheinfgenvorZeichen1", "ZeilenumbrucheinfgennachZeichen1",
                         "ZeichenamanfangderZeileeinfgen1", "ZeichenamendederZeileeinfgen1"};
  struct Fall {
    bool nurLesen;
    TSynSelectionMode modus;
  } faelle[] = {{false, smNormal}, {true, smNormal}, {false, smColumn}};
  for (const Fall& f : faelle) {
    e.SetReadOnly(f.nurLesen);
    e.SetSelectionMode(f.modus);
    // The states are worked out when the menu opens. Without this call the entries would still
    // show the previous case.
    m().PopupMenu1Popup();
    for (const char* n : aendernd) EXPECT_EQ(eintrag(n)->isEnabled(), !f.nurLesen) << n;
    for (const char* n : zeilenweise) EXPECT_EQ(eintrag(n)->isEnabled(), !f.nurLesen && f.modus == smNormal) << n;
    for (const char* n : immer) EXPECT_TRUE(eintrag(n)->isEnabled()) << n;
  }
  e.SetReadOnly(false);
  e.SetText(QStringLiteral("N10"));
  m().PopupMenu1Popup();
  EXPECT_FALSE(eintrag("Wiederholen1")->isEnabled());
  EXPECT_FALSE(m().UnterMenu(QStringLiteral("Zwischenablage1"))->isEnabled()) << "no highlighter";
  // Typing and undoing leaves something to redo, which is what enables the redo entry. The
  // clipboard submenu depends on a highlighter instead, so both are changed before the menu is
  // opened again.
  QTest::keyClicks(&e, "X");
  e.Undo();
  e.SetHighlighter(m().SynCNCSyn1);
  m().PopupMenu1Popup();
  EXPECT_TRUE(eintrag("Wiederholen1")->isEnabled());
  EXPECT_TRUE(m().UnterMenu(QStringLiteral("Zwischenablage1"))->isEnabled());
}

TEST_F(KontextMenu, KeyboardSubmenusShowTheCurrentAssignmentAtEveryOpening) {
  m().PopupMenu1Popup();
  int eintraege = 0;
  for (const char* n : {"TastaturBewegen1", "TastaturSelektieren1", "TastaturLschen1", "TastaturSonstige1"})
    eintraege += int(untermenu(n).size());
  // The marker submenu ends with a separator and an entry that clears all markers. Neither is a
  // keystroke, hence the 2. The sum then shows that no assignment is lost between the submenus.
  eintraege += int(untermenu("TastaturMarkierung1").size()) - 2;
  EXPECT_EQ(eintraege, e.Keystrokes().Count());

  // A small set with one case for each rule: a command with only a second key shows that key, one
  // without keys is still listed, an unknown number such as 999 is shown as its own name, and the
  // ecUserFirst + 1 command appears in none of the submenus.
  TSynEditKeyStrokes tasten;
  tasten.Clear();
  tasten.Add(ecUp, QKeySequence(Qt::Key_Up));
  tasten.Add(ecSelUp, {}, QKeySequence(Qt::SHIFT | Qt::Key_Up));
  tasten.Add(ecScrollDown);
  tasten.Add(ecDeleteLine, QKeySequence(Qt::CTRL | Qt::Key_Y));
  tasten.Add(ecSetMarker0 + 2, QKeySequence(Qt::Key_F2));
  tasten.Add(ecLinesMoveUp, QKeySequence(Qt::Key_F3));
  tasten.Add(999, QKeySequence(Qt::Key_F5));
  tasten.Add(ecUserFirst + 1, QKeySequence(Qt::Key_F6));
  e.SetKeystrokes(tasten);
  m().PopupMenu1Popup();
  // simplified() folds the padding and the tab into single spaces, so the texts can be compared
  // without the column layout. The number after # is the entry's tag, which is the command it
  // runs.
  auto texte = [&](const char* n) {
    QStringList t;
    for (QAction* a : untermenu(n)) t << (a->isSeparator() ? QStringLiteral("-") : a->text().simplified() + u'#' + QString::number(TagVon(a)));
    return t;
  };
  EXPECT_EQ(texte("TastaturBewegen1"), (QStringList{"Zeile Aufwärts Oben#3", "Zeile nach unten Scrollen#212"}));
  EXPECT_EQ(texte("TastaturSelektieren1"), (QStringList{"Markiere Zeile Aufwärts Umsch+Oben#103"}));
  EXPECT_EQ(texte("TastaturLschen1"), (QStringList{"Lösche aktuelle Zeile Strg+Y#507"}));
  EXPECT_EQ(texte("TastaturMarkierung1"), (QStringList{"Markierung 2 setzen F2#353", "-", "Alle Markierungen löschen#-99"}));
  EXPECT_EQ(texte("TastaturSonstige1"),
            (QStringList{"Verschieben um eine Zeile aufwärts F3#520", "999 F5#999"}));
  // The name is padded so that the keys stand in one column.
  const QString text = untermenu("TastaturBewegen1").first()->text();
  // The padding depends on the font, so it is measured in Arial at 11 pixels: the part before the
  // tab must be at least 200 pixels wide, even for a short name.
  QFont mass(QStringLiteral("Arial"));
  mass.setPixelSize(11);
  EXPECT_GT(QFontMetrics(mass).horizontalAdvance(text.left(text.indexOf(u'\t'))), 199);
  EXPECT_EQ(text.mid(text.indexOf(u'\t')), QStringLiteral("\tOben"));
  EXPECT_EQ(untermenu("TastaturSonstige1").size(), 2) << "rebuilt, not appended";
}

TEST_F(KontextMenu, CommandsActOnTheCurrentEditor) {
  e.SetText(QStringLiteral("N20 x\r\nN10 y"));
  m().PopupMenu1Popup();
  QList<QAction*> steuer = untermenu("SteuerzeichenEinfuegen1");
  // The position of an entry is the code of its character: 9 is HT, and 27 is inserted below.
  // Opening the menu a second time must not add another 32.
  ASSERT_EQ(steuer.size(), 32);
  EXPECT_EQ(steuer[9]->text(), QStringLiteral("HT\t9\t09\t\t"));
  m().PopupMenu1Popup();
  EXPECT_EQ(untermenu("SteuerzeichenEinfuegen1").size(), 32);

  // Column 4 is the gap right behind N20, which is where the control character has to appear.
  e.SetCaretXY({4, 1});
  steuer[27]->trigger();
  EXPECT_EQ(e.Lines()[0], QStringLiteral("N20") + QChar(27) + QStringLiteral(" x"));
  e.SelectAll();
  klick("MarkierunginGrobuchstaben1");
  EXPECT_EQ(e.Lines()[1], QStringLiteral("N10 Y"));
  // Nothing is selected anew after the change to upper case, so that command has to keep the
  // selection for the sort. N10 then moves above N20.
  klick("SortierensteigendMarkierungText1");
  EXPECT_EQ(e.Lines()[0], QStringLiteral("N10 Y"));
  e.SetSelection({1, 1}, {4, 1});
  klick("MarkierungTexthervorheben1");
  EXPECT_EQ(e.BlockTextHighlight(), QStringLiteral("N10"));
  EXPECT_EQ(e.BlockTextEngine(), m().BlockTextSearch);
  klick("Sonderzeichenanzeigen1");
  EXPECT_TRUE(e.Options().testFlag(eoShowSpecialChars));
  klick("Sonderzeichenanzeigen1");
  EXPECT_FALSE(e.Options().testFlag(eoShowSpecialChars));
  // The mark's number comes first, then its line. BookMarkLine gives 0 for a mark that is not set,
  // so a sum of 0 means both are gone.
  e.SetBookMark(1, 1);
  e.SetBookMark(9, 2);
  m().PopupMenu1Popup();
  untermenu("TastaturMarkierung1").last()->trigger();
  EXPECT_EQ(e.BookMarkLine(1) + e.BookMarkLine(9), 0);

  // XML formatting that fails says why and leaves the text.
  const QString vorher = e.Text();
  klick("TextinXMLFormatformatieren1");
  EXPECT_EQ(e.Text(), vorher);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(QStringLiteral("XML Zeile")));
  // The failing path must bring SanduhrTiefe back to 0 as well, not just the successful one.
  EXPECT_EQ(SanduhrTiefe(), 0);
}

TEST_F(KontextMenu, TextFunctionsWorkOnTheWholeTextAsOneEdit) {
  // Each case holds the entry to trigger, the answer for its input dialog and the lines expected
  // afterwards. An empty answer is valid: replacing the line break by nothing joins both lines
  // into "N10 G0N20 X5".
  struct Fall {
    const char* eintrag;
    const char* t;
    QStringList zeilen;
  } faelle[] = {
      {"ZeichenamendederZeileeinfgen1", ";", {"N10 G0;", "N20 X5"}},
      {"ZeichenamanfangderZeileeinfgen1", "/", {"/N10 G0", "/N20 X5"}},
      {"ZeilenumbruchersetzeninZeichen1", "", {"N10 G0N20 X5"}},
      {"ZeichenersetzeninZeilenumbruch1", " ", {"N10", "G0", "N20", "X5"}},
      {"ZeilenumbrucheinfgenvorZeichen1", "X", {"N10 G0", "N20 ", "X5"}},
      {"ZeilenumbrucheinfgennachZeichen1", "G", {"N10 G", "0", "N20 X5"}},
  };
  for (const Fall& f : faelle) {
    e.SetText(QStringLiteral("N10 G0\r\nN20 X5"));
    e.Lines().SetFileFormat(sffCNC);  // the file's breaks do not matter
    dialoge().antworteEingabe(QString::fromLatin1(f.t));
    klick(f.eintrag);
    EXPECT_EQ(e.Lines().Zeilen(), f.zeilen) << f.eintrag;
    // One undo must bring back the whole text. With X as the character the result has three lines,
    // and they still have to return to two in a single step.
    e.Undo();
    EXPECT_EQ(e.Text(), QStringLiteral("N10 G0\r\nN20 X5")) << f.eintrag;
  }
  // Only the selection; cancelling changes nothing.
  e.SetSelection({1, 2}, {7, 2});
  dialoge().antworteEingabe(QStringLiteral("%"));
  klick("ZeichenamanfangderZeileeinfgen1");
  EXPECT_EQ(e.Text(), QStringLiteral("N10 G0\r\n%N20 X5"));
  // No answer has been queued for this dialog, so it counts as cancelled and the text stays as the
  // previous command left it.
  klick("ZeichenamendederZeileeinfgen1");
  EXPECT_EQ(e.Text(), QStringLiteral("N10 G0\r\n%N20 X5"));
  EXPECT_EQ(SanduhrTiefe(), 0);
}

TEST_F(KontextMenu, RtfAndHtmlKeepTheTextForTheirReaders) {
  e.SetHighlighter(m().SynCNCSyn1);
  m().SynCNCSyn1->Aktualisieren();
  const QString text = QStringLiteral("N10 <&{}\\> \u00c4\u20ac\u0160\r\nN20 X-5.5 ;Kommentar");
  e.SetText(text);

  const QByteArray rtf = Export(etRtfFormatiert);
  ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
  SchreibeDatei(pfad("a.rtf"), rtf);
  // Reading the RTF back with another program shows that braces and backslashes were escaped: left
  // as they are, they would be taken for control words and groups.
  const QString gelesen = cp1252::decode(FuehreAus(QStringLiteral("unrtf"), {QStringLiteral("--text"), pfad("a.rtf")}));
  EXPECT_TRUE(gelesen.contains(QStringLiteral("N10 <&{}\\> ")));
  EXPECT_TRUE(gelesen.contains(QStringLiteral("N20 X-5.5 ;Kommentar")));
  // Ä, € and Š are C4, 80 and 8A in code page 1252. The last two differ from their Unicode values,
  // so writing the low byte of the character would fail here.
  for (const char* zeichen : {"\\'c4", "\\'80", "\\'8a"}) EXPECT_TRUE(rtf.contains(zeichen)) << "by its code page byte";

  const QByteArray html = Export(etHtmlQuelltext);
  SchreibeDatei(pfad("a.html"), html);
  // The XPath string() of the pre element drops the tags and resolves the entities, leaving the
  // text a browser would show.
  QString text2 = QString::fromUtf8(FuehreAus(QStringLiteral("xmllint"),
                                                    {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                     QStringLiteral("string(//pre)"), pfad("a.html")}));
  // One line end at the close of the output is removed before comparing. Inside the text the break
  // is expected as LF, although the editor holds CR+LF.
  if (text2.endsWith(u'\n')) text2.chop(1);
  EXPECT_EQ(text2, QStringLiteral("N10 <&{}\\> \u00c4\u20ac\u0160\nN20 X-5.5 ;Kommentar"));
  EXPECT_TRUE(html.contains("<title>HTML Export in Zwischenablage)</title>"));

  // Only the selection, and nothing for an unknown type.
  e.SetSelection({5, 1}, {10, 1});
  EXPECT_TRUE(Export(etHtmlFormatiert).contains("&lt;&amp;{}\\</span>"));
  EXPECT_TRUE(Export(5).isEmpty());
  // A null stream must be accepted and simply do nothing. Returning from the call is the whole
  // check.
  m().ExportToStreamFormatiert(etRtfFormatiert, nullptr);
}

// A long line is styled a character at a time in a style and its look-alike
// twin by turns; the copy keeps one run for each colour all the same.
TEST_F(KontextMenu, ALongLineIsCopiedInRunsOfItsColours) {
  e.SetHighlighter(m().SynCNCSyn1);
  m().SynCNCSyn1->Aktualisieren();
  const QString kommentar = u'(' + QString(20000, u'c') + u')';
  e.SetText(QStringLiteral("N10 ") + kommentar + QStringLiteral(" X1"));
  const QByteArray html = Export(etHtmlQuelltext);
  // The comment must appear in one unbroken piece. Fewer than ten spans for more than 20000
  // characters shows that neighbouring pieces of one colour were joined.
  EXPECT_TRUE(html.contains(kommentar.toUtf8()));
  EXPECT_LT(html.count("<span"), 10);
}

TEST_F(KontextMenu, CopiesFormattedOrSourceToTheClipboard) {
  e.SetHighlighter(m().SynCNCSyn1);
  e.SetText(QStringLiteral("N10 G0"));
  QClipboard* ablage = QGuiApplication::clipboard();
  // The formatted entries offer the data under its own type, text/rtf or HTML, for programs that
  // can show it. The source entries put the markup itself on the clipboard as plain text.
  klick("RTFFormatiert1");
  EXPECT_TRUE(ablage->mimeData()->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
  klick("HTLMFormatiert1");
  EXPECT_TRUE(ablage->mimeData()->hasHtml());
  klick("RTFQuelltext1");
  EXPECT_TRUE(ablage->text().startsWith(QStringLiteral("{\\rtf1")));
  klick("HTMLQuelltext1");
  EXPECT_TRUE(ablage->text().startsWith(QStringLiteral("<!DOCTYPE html>")));
}

// A large copy lets the window's events run between its pieces; Esc stops it
// with the clipboard and the editor as they were.
TEST_F(KontextMenu, EscStopsALargeCopyAndLeavesTheClipboardAsItWas) {
  e.SetHighlighter(m().SynCNCSyn1);
  // The fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 zufall(4711);
  std::uniform_int_distribution<int> wert(-999999, 999999);
  QStringList zeilen;
  for (int i = 0; i < 60000; ++i)
    zeilen << QStringLiteral("N%1 G01 X%2 Y%3").arg(i).arg(wert(zufall) / 1000.0, 0, 'f', 3).arg(wert(zufall) / 1000.0, 0, 'f', 3);
  e.SetText(zeilen.join(QStringLiteral("\r\n")));
  QClipboard* ablage = QGuiApplication::clipboard();
  for (const char* name : {"RTFFormatiert1", "HTMLQuelltext1"}) {
    ablage->setText(QStringLiteral("vorher"));
    {
      // The inner block ends the helper's life right after the click. If it lived longer, it could
      // also reach the later copy, which has to run to its end.
      EscNachEreignissen esc;
      klick(name);
    }
    EXPECT_EQ(ablage->text(), QStringLiteral("vorher")) << name;
    EXPECT_FALSE(ablage->mimeData()->hasFormat(QStringLiteral("text/rtf"))) << name;
    // A stopped copy must not leave the editor locked.
    EXPECT_FALSE(e.ReadOnly()) << name;
  }
  // Left alone, the same command must finish. 59999 is the number of the last line, so the copy is
  // complete.
  klick("HTMLQuelltext1");
  EXPECT_TRUE(ablage->text().startsWith(QStringLiteral("<!DOCTYPE html>")));
  EXPECT_TRUE(ablage->text().contains(QStringLiteral("59999")));
}

TEST_F(KontextMenu, SecondMenuTellsPlainOrFormattedText) {
  m().PopupMenu2Popup();
  EXPECT_FALSE(eintrag("AlsFormatiertenTextbergeben1")->isEnabled());
  e.SetHighlighter(m().SynCNCSyn1);
  m().PopupMenu2Popup();
  EXPECT_TRUE(eintrag("AlsFormatiertenTextbergeben1")->isEnabled());
  // The choice is handed over as the tag of the menu: 2 for formatted, 1 for plain text and 0 for
  // cancelled. Only the first pair spells out its type, which the others take over.
  for (const auto& [name, tag] : {std::pair{"AlsFormatiertenTextbergeben1", 2}, {"AlsreinenText1", 1}, {"Abbrechen2", 0}}) {
    klick(name);
    EXPECT_EQ(TagVon(m().PopupMenu2), tag) << name;
  }
}

TEST_F(KontextMenu, EditorsShowTheModulesMenuAndHandDropsToIt) {
  // This one call both attaches the menu and sets OnDropFiles. The handler is then called
  // directly, without a real drag.
  m().VerbindeEditor(&e);
  EXPECT_EQ(e.PopupMenu, m().PopupMenu1);
  ASSERT_TRUE(e.OnDropFiles);
  SchreibeDatei(pfad("d.nc"), "N5");
  e.SetText(QString());
  e.OnDropFiles(&e, 0, 0, {pfad("d.nc")});
  EXPECT_EQ(e.Text(), QStringLiteral("N5"));
  EXPECT_EQ(eintrag("Rueckgaengig1")->text(), QStringLiteral("&Rückgängig\tStrg+Z"));
  e.setFocus();
  // The typed X must be an undo step of its own. If it were merged with the drop, undoing would
  // take N5 away as well.
  QTest::keyClicks(&e, "X");
  klick("Rueckgaengig1");
  EXPECT_EQ(e.Text(), QStringLiteral("N5"));
}

// The edit entries name their keys in German, in the menu's own key column:
// one tab before the key, as more would push it out of line with the others.
TEST_F(KontextMenu, EditEntriesShowGermanKeysInOneColumn) {
  m().PopupMenu1Popup();
  const struct {
    const char* name;
    const char* text;
  } faelle[] = {{"Ausschneiden1", "&Ausschneiden\tStrg+X"}, {"Kopieren1", "&Kopieren\tStrg+C"},
                {"Einfgen1", "&Einfügen\tStrg+V"},     {"Lschen1", "&Löschen\tEntf"},
                {"Wiederholen1", "&Wiederholen\tStrg+Umsch+Z"}};
  for (const auto& f : faelle) EXPECT_EQ(eintrag(f.name)->text().toStdString(), f.text);
  // Covers all top-level entries of the menu, so a newly added one with a second tab fails here
  // too.
  for (QAction* a : m().PopupMenu1->actions()) EXPECT_LE(a->text().count(u'\t'), 1) << a->text().toStdString();
}

} // namespace
