/*
 * Exercises the editor module behind m() together with the fixture's editor e: picking
 * highlighters, filling a status bar and combo boxes, taking dropped files, choosing search
 * engines and asking before a replacement. A typical case puts text or a file into e, calls one
 * module function, then reads the outcome from e or from the widget that was passed in. The
 * functions act on whichever editor the module holds as current, so state left in e by one step
 * carries over to the next one within a test. Files are written and compared as raw bytes, which
 * makes byte order marks and line breaks visible.
 */
#include "ModulTest.h"

#include "editor/QsciLexerEinbindung.h"
#include "editor/StatusBar.h"
#include "editor/SynEditSearch.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/SynHighlighterListe.h"
#include "editor/dlgConfirmReplace.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

using Modul = ModulTest;

TEST_F(Modul, PicksHighlightersByExtensionInListOrder) {
  struct Fall {
    const char* datei;
    const char* komponente;  // nullptr: none
  } faelle[] = {
      {"Teil.NC", nullptr},           {"Teil.INC", "SynPasSyn1"},  {"Teil.prg", "SynFoxproSyn1"},
      {"Teil.asm", "SynAsmSyn1"},     {"Teil.dat", "SynCNCSyn1"},  {"/x/Teil.mpf", "SynCNCSyn1"},
      {"Teil", nullptr},              {"", nullptr},               {"Teil.h", "SynCppSyn1"},
      {"Teil.cs", "SynCSSyn1"},       {"Teil.xyz", nullptr},
  };
  // A missing highlighter becomes an empty name on both sides, so a single comparison covers hits
  // and misses. A name without extension and an empty name must give nullptr, not a default.
  for (const Fall& f : faelle) {
    QsciLexer* h = m().GetHighlighterForFile(QString::fromLatin1(f.datei));
    EXPECT_EQ(h ? h->objectName() : QString(), QString::fromLatin1(f.komponente ? f.komponente : "")) << f.datei;
  }
  // Languages QScintilla knows get its lexer; the CNC highlighter is the program's own.
  EXPECT_STREQ(m().GetHighlighterForFile(QStringLiteral("a.pas"))->lexer(), "pascal");
  EXPECT_TRUE(qobject_cast<TSynCNCSyn*>(m().GetHighlighterForFile(QStringLiteral("a.cnc"))));
}

TEST_F(Modul, ListsEachLanguageNameOnceAndFindsHighlightersByName) {
  // Of the 57 highlighters, 55 are offered in the list. The two that the loop below looks for,
  // SynDWSSyn1 and SynModelicaSyn2, make up the difference.
  ASSERT_EQ(m().Highlighters().size(), 57);
  ASSERT_EQ(m().SynEditHighlightersList.size(), 55);
  EXPECT_EQ(m().SynEditHighlightersList.first().Highlighter->objectName(), QStringLiteral("SynPasSyn1"));
  EXPECT_EQ(m().SynEditHighlightersList.last().Highlighter, m().SynCNCSyn1);
  for (const auto& eintrag : m().SynEditHighlightersList) {
    EXPECT_NE(eintrag.Highlighter->objectName(), QStringLiteral("SynDWSSyn1"));
    EXPECT_NE(eintrag.Highlighter->objectName(), QStringLiteral("SynModelicaSyn2"));
  }
  // The two lookups use different keys: the name is written with a hyphen, the friendly name with
  // a space. The friendly name is listed as "CNC Numeric" and is found here in lower case, so that
  // lookup ignores case.
  EXPECT_EQ(m().GetHighlighterFromName(QStringLiteral("cnc-numeric")), m().SynCNCSyn1);
  EXPECT_EQ(m().GetHighlighterFromFriendlyName(QStringLiteral("cnc numeric")), m().SynCNCSyn1);
  EXPECT_EQ(m().GetHighlighterFromFriendlyName(QStringLiteral("Text")), nullptr);
  EXPECT_EQ(m().GetHighlighterFromName(QStringLiteral("ObjectPascal"))->objectName(), QStringLiteral("SynPasSyn1"));

  // The list starts with an entry of its own, so appending would give 56. A size of 55 with the
  // Pascal entry first shows that the old content is replaced.
  THighlighterListe namen{{QStringLiteral("alt"), nullptr}};
  m().SetListHighlightersFriendlyName(namen);
  ASSERT_EQ(namen.size(), 55);
  EXPECT_EQ(namen.first().Name, QStringLiteral("Delphi/Object Pascal"));
  EXPECT_EQ(namen.last().Name, QStringLiteral("CNC Numeric"));
  EXPECT_EQ(namen.last().Highlighter, m().SynCNCSyn1);
}

TEST_F(Modul, StatusBarShowsPositionChangeModeAndEncoding) {
  TStatusBar leiste({140, 80, 65, 0, 50});
  QStringList zeilen;
  for (int i = 1; i <= 340; ++i) zeilen << QStringLiteral("N%1").arg(i * 10);
  SchreibeDatei(pfad("p.nc"), QByteArray("\xef\xbb\xbf") + zeilen.join(QStringLiteral("\r\n")).toUtf8());
  ASSERT_TRUE(e.LoadFromFile(pfad("p.nc")));
  e.SetCaretXY({5, 12});
  // The update has to leave panel 4 alone while there is an editor. This text, set beforehand,
  // must still stand after the call.
  leiste.SetPanelText(4, QStringLiteral("Suche"));
  m().StatusBarPanelsUpdate(&leiste, &e);
  EXPECT_EQ(leiste.PanelText(0), QStringLiteral("    12:340   5  "));
  EXPECT_EQ(leiste.PanelText(1), QString());
  EXPECT_EQ(leiste.PanelText(2), QStringLiteral("Einfg"));
  EXPECT_EQ(leiste.PanelText(3), QStringLiteral("UTF-8"));
  EXPECT_EQ(leiste.PanelText(4), QStringLiteral("Suche"));

  // A real key press changes the buffer and so fills the change panel. The mode panel follows the
  // insert flag until the editor is read-only, which then wins over overwrite mode.
  QTest::keyClick(&e, Qt::Key_X);
  e.SetInsertMode(false);
  m().StatusBarPanelsUpdate(&leiste, &e);
  EXPECT_EQ(leiste.PanelText(1), QStringLiteral("Geändert"));
  EXPECT_EQ(leiste.PanelText(2), QStringLiteral("Übers"));
  e.SetReadOnly(true);
  m().StatusBarPanelsUpdate(&leiste, &e);
  EXPECT_EQ(leiste.PanelText(2), QStringLiteral("Schreib."));

  // Without an editor all five panels are emptied, including panel 4, which the calls above left
  // as it was.
  m().StatusBarPanelsUpdate(&leiste, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(leiste.PanelText(i), QString()) << i;
  // With three panels instead of five the update writes nothing to the first panel, although e is
  // a valid editor.
  TStatusBar kurz({140, 80, 65});
  m().StatusBarPanelsUpdate(&kurz, &e);
  EXPECT_EQ(kurz.PanelText(0), QString());
}

TEST_F(Modul, TheStretchingPanelShortensALongTextAndHintsTheWholeOne) {
  // The panel given width 0 is the one that stretches: it gets what the bar has left beside the
  // 100 of the first panel.
  TStatusBar leiste({100, 0});
  leiste.resize(300, 22);
  leiste.show();
  const QString lang = QStringLiteral("Zip-Datei: Objekt 1 von 1 | 15.12.2026 10:18:04 | 0,013 KB | TXT-Datei");
  leiste.SetPanelText(1, lang);
  auto* panel = leiste.findChild<QLabel*>(QStringLiteral("Panel1"));
  ASSERT_TRUE(panel);
  // The layout settles in the event loop, so the test waits for a real width. Measuring sooner
  // would compare the shortened text with a size that is still going to change.
  QTRY_VERIFY(panel->width() > 0 && panel->width() < 300);
  // PanelText returns the full text while the label holds the shortened one, ending in an ellipsis
  // character. Callers therefore never read back a cut text.
  EXPECT_EQ(leiste.PanelText(1), lang);
  EXPECT_TRUE(panel->text().endsWith(QChar(0x2026))) << panel->text().toStdString();
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
  EXPECT_EQ(panel->toolTip(), lang);
  // With room the whole text shows again, without a hint.
  leiste.resize(1200, 22);
  QTRY_COMPARE(panel->text(), lang);
  EXPECT_TRUE(panel->toolTip().isEmpty());
}

TEST_F(Modul, EncodingBoxFollowsTheBufferAndChosenRowsAreSavedSo) {
  QComboBox box;
  m().SetComboBoxEncodingStrings(&box);
  ASSERT_EQ(box.count(), 10);
  EXPECT_EQ(box.itemText(9), QStringLiteral("UTF-16 Big-endian Unicode ohne BOM"));

  SchreibeDatei(pfad("u.nc"), QByteArray("\xef\xbb\xbfN10 \xc3\xa4"));
  ASSERT_TRUE(e.LoadFromFile(pfad("u.nc")));
  EXPECT_EQ(e.Lines()[0], QStringLiteral("N10 \u00e4"));
  // The row depends on the encoding and on the BOM flag together: the same UTF-8 buffer is row 3
  // with a mark and row 7 without.
  m().SetComboBoxEncodingIndex(&box);
  EXPECT_EQ(box.currentIndex(), 3);
  e.Lines().SetWriteBOM(false);
  m().SetComboBoxEncodingIndex(&box);
  EXPECT_EQ(box.currentIndex(), 7);

  // A lone byte E4 at the end is not valid UTF-8, so this file is taken as ANSI, row 0.
  SchreibeDatei(pfad("a.nc"), QByteArray("N10 \xe4"));
  ASSERT_TRUE(e.LoadFromFile(pfad("a.nc")));
  EXPECT_FALSE(e.Lines().WriteBOM());
  m().SetComboBoxEncodingIndex(&box);
  EXPECT_EQ(box.currentIndex(), 0);

  e.Lines().SetEncoding(m().GetEncoding(8));
  EXPECT_FALSE(e.Lines().WriteBOM());
  ASSERT_TRUE(e.SaveToFile(pfad("b.nc")));
  // The length is given because the literal contains zero bytes and would otherwise end after "N".
  // It is split into pieces since "\0" followed directly by "1" would be read as one octal escape.
  // The ten bytes are five little-endian UTF-16 characters with no mark in front.
  EXPECT_EQ(LeseDatei(pfad("b.nc")), QByteArray("N\0" "1\0" "0\0" " \0" "\xe4\0", 10));
  // Row 12 is past the ten rows and falls back to seAnsi. GetEncoding also touches the buffer's
  // BOM flag: it was false after row 8 and reads true after this call.
  EXPECT_EQ(m().GetEncoding(12), seAnsi);
  EXPECT_TRUE(e.Lines().WriteBOM());
}

TEST_F(Modul, LineBreakBoxAndFormatChange) {
  QComboBox box;
  m().SetComboBoxFileFormatStrings(&box);
  ASSERT_EQ(box.count(), 6);
  EXPECT_EQ(box.itemText(4), QStringLiteral("CNC = LF+CR+CR"));
  e.SetText(QStringLiteral("A\n\r\rB"));
  m().SetComboBoxFileFormatIndex(&box);
  EXPECT_EQ(box.currentIndex(), 4);

  e.SetModified(false);
  // Row 9 is beyond the six rows. The buffer ends with sffCNC, the format it already had, and
  // still counts as modified.
  m().SetFileFormat(9);
  EXPECT_EQ(e.Lines().FileFormat(), sffCNC);
  EXPECT_TRUE(e.Modified());
  // Row 1 stands for a plain LF, so the LF+CR+CR break between A and B is saved as a single byte.
  m().SetFileFormat(1);
  ASSERT_TRUE(e.SaveToFile(pfad("x.nc")));
  EXPECT_EQ(LeseDatei(pfad("x.nc")), QByteArray("A\nB"));
}

TEST_F(Modul, DroppedFilesFollowEachOtherAtTheDropPoint) {
  e.SetText(QStringLiteral("AB"));
  SchreibeDatei(pfad("1.nc"), QByteArray("N1\r\n"));
  SchreibeDatei(pfad("2.nc"), QByteArray("\xef\xbb\xbfN2 \xc3\xa4"));
  const long pos = e.PositionVon({2, 1});
  const int x = int(e.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
  const int y = int(e.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos)) + 2;
  // The missing file is skipped without stopping the rest. The second file goes in behind the
  // first, not at the drop point again, and its byte order mark is not inserted: A, then N1 with
  // its break, then N2 ä, then B.
  ASSERT_TRUE(m().SynEditDropFiles(&e, x, y, {pfad("1.nc"), pfad("fehlt.nc"), pfad("2.nc")}));
  EXPECT_EQ(e.Text(), QStringLiteral("AN1\r\nN2 \u00e4B"));

  // Nothing dropped, nothing moves; a folder is no file and is skipped.
  e.SetCaretXY({1, 1});
  EXPECT_TRUE(m().SynEditDropFiles(&e, x, y, {}));
  EXPECT_EQ(e.CaretXY(), (TBufferCoord{1, 1}));
  EXPECT_TRUE(m().SynEditDropFiles(&e, 0, 0, {m_dir.path()}));
  EXPECT_EQ(e.Text(), QStringLiteral("AN1\r\nN2 \u00e4B"));
}

TEST_F(Modul, HighlightsUseTheModulesEngines) {
  e.SetText(QStringLiteral("N10 G01\r\nN20 G0"));
  struct Fall {
    TSynSearchOptions optionen;
    TSynEditSearchCustom* engine;
  } faelle[] = {{{}, m().SearchTextSearch},
                {ssWildcard, m().SearchTextWildcardSearch},
                {ssRegulaer, m().SearchTextRegexSearch},
                {TSynSearchOptions(ssWildcard | ssRegulaer), m().SearchTextWildcardSearch}};
  // When both options are set the wildcard engine is chosen, so the order in which the module
  // tests the flags matters.
  for (const Fall& f : faelle) {
    e.SetSearchTextOptions(f.optionen);
    m().SetSearchTextHighlight(&e, QStringLiteral("G0"));
    EXPECT_EQ(e.SearchTextEngine(), f.engine);
    EXPECT_EQ(e.SearchTextHighlight(), QStringLiteral("G0"));
  }
  m().SetBlockTextHighlight(&e, QStringLiteral("N20"));
  EXPECT_EQ(e.BlockTextEngine(), m().BlockTextSearch);
  EXPECT_EQ(e.BlockTextHighlight(), QStringLiteral("N20"));
  m().SetSearchTextHighlight(&e, QString());
  EXPECT_EQ(e.SearchTextHighlight(), QString());
}

TEST_F(Modul, ADestroyedEditorIsNoLongerCurrent) {
  auto weg = std::make_unique<TSynEdit>();
  // Nothing here resets the module's pointer after the editor is destroyed. It has to turn null by
  // itself, or the two calls below would use a dead object.
  m().SynEdit = weg.get();
  weg.reset();
  EXPECT_EQ(m().SynEdit, nullptr);
  m().SetFileFormat(1);  // nothing to act on, nothing happens
  m().PopupMenu1Popup();
}

TEST_F(Modul, ReplaceConfirmationStaysOnTheMonitorAndTellsTheAnswer) {
  ConfirmReplaceDialog = new TConfirmReplaceDialog;
  const QRect monitor = QGuiApplication::primaryScreen()->geometry();
  // The requested point lies 500 pixels right of the monitor and 50 above it, so both coordinates
  // must be pulled back. The expected x is built from left() + width() because QRect::right() is
  // one less than that sum.
  ConfirmReplaceDialog->PrepareShow(monitor.right() + 500, monitor.top() - 50, QStringLiteral("G01"), monitor);
  EXPECT_EQ(ConfirmReplaceDialog->lblConfirmation->text(), QStringLiteral("Diesen Suchtext ersetzen?\n\n\"G01\""));
  EXPECT_EQ(ConfirmReplaceDialog->pos(),
            QPoint(monitor.left() + monitor.width() - ConfirmReplaceDialog->frameGeometry().width(), monitor.top()));
  EXPECT_EQ(ConfirmReplaceDialog->windowTitle(), QStringLiteral("Ersetzen bestätigen"));

  struct Fall {
    QPushButton* knopf;
    int ergebnis;
  } faelle[] = {{ConfirmReplaceDialog->btnReplace, 6}, {ConfirmReplaceDialog->btnSkip, 7},
                {ConfirmReplaceDialog->btnCancel, 2}, {ConfirmReplaceDialog->btnReplaceAll, 14}};
  for (const Fall& f : faelle) {
    // exec() blocks until the dialog closes. The click is therefore queued beforehand and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, f.knopf, &QPushButton::click);
    EXPECT_EQ(ConfirmReplaceDialog->exec(), f.ergebnis);
  }
  // Escape must give the same result as the cancel button, 2.
  QTimer::singleShot(0, ConfirmReplaceDialog, [] { QTest::keyClick(ConfirmReplaceDialog, Qt::Key_Escape); });
  EXPECT_EQ(ConfirmReplaceDialog->exec(), 2);

  // The global pointer has to become null when the dialog is deleted, whoever deletes it: here the
  // test does, further down the module.
  delete ConfirmReplaceDialog;
  EXPECT_EQ(ConfirmReplaceDialog, nullptr);
  ConfirmReplaceDialog = new TConfirmReplaceDialog;
  modul.reset();  // the module frees the dialog with itself
  EXPECT_EQ(ConfirmReplaceDialog, nullptr);
}

} // namespace
