/*
 * Checks the editor's text, encoding and key-binding helpers by plain calls, with no window or
 * file involved. Several tests walk a local table of inputs and expected results and stream the
 * input into the failure message, so a failing row can be told apart. Functions that belong
 * together are tested as pairs: what one writes, the other must read back, for encodings, menu
 * rows, font styles and shortcut texts. The tests share only one constant filter, so their order
 * does not matter.
 */
#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditKodierung.h"
#include "editor/SynEditModulLogik.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The pattern list stands on both sides of the bar, as in a file dialog filter. A search from the
// start therefore meets the description first, which matters for the ".nc" case below.
const QString kCnc = QStringLiteral("CNC Dateien (*.cnc;*.din;*.ncp;*.tap;*.mpf;*.dat)|*.cnc;*.din;*.ncp;*.tap;*.mpf;*.dat");

// A claim needs the whole extension, ignoring case, at the place where it is first found. "Teil.c"
// fails because ".c" is first found in ".cnc", where more letters follow. In "a.nc/Teil" the dot
// belongs to the directory, so the file has no extension.
TEST(HighlighterWahl, TriesOnlyTheFirstOccurrenceOfTheExtension) {
  struct Fall {
    const char* datei;
    bool beansprucht;
  } faelle[] = {
      {"Teil.mpf", true},   {"TEIL.DAT", true},   {"/a.b/Teil.cnc", true},
      {"Teil.NC", false},   // ".nc" first stands inside ".ncp"
      {"Teil", false},      {"a.nc/Teil", false}, {"Teil.c", false},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(FilterBeanspruchtExtension(kCnc, DateiExtension(QString::fromLatin1(f.datei))), f.beansprucht) << f.datei;
  EXPECT_FALSE(FilterBeanspruchtExtension(QStringLiteral("*.cnc;*.nc"), QStringLiteral(".nc"))) << "no bar, no claim";
  // Both filters carry .inc, so the lower index wins; an empty file name gives -1 even though a
  // filter is there.
  EXPECT_EQ(HighlighterIndexFuerDatei({QStringLiteral("A|*.inc"), QStringLiteral("B|*.inc;*.php")}, QStringLiteral("x.INC")), 0);
  EXPECT_EQ(HighlighterIndexFuerDatei({kCnc}, QString()), -1);
}

TEST(StatusTexte, PositionAndEncodingAsTheStatusBarShowsThem) {
  // The first number is right-aligned in six places, here four blanks and "12"; with the two
  // closing blanks the text is 16 characters long. The fixed padding keeps the display from
  // jumping as numbers grow.
  EXPECT_EQ(StatusPositionText(12, 340, 5), QStringLiteral("    12:340   5  "));
  EXPECT_EQ(StatusPositionText(12, 340, 5).size(), 16);
  // Zero as the first or third argument gives an empty text instead of a row with a 0 in it.
  EXPECT_EQ(StatusPositionText(0, 340, 5), QString());
  EXPECT_EQ(StatusPositionText(1, 1, 0), QString());
  EXPECT_EQ(StatusEncodingText(EncodingName(seUtf8)), QStringLiteral("UTF-8"));
  EXPECT_EQ(StatusEncodingText(EncodingName(seUtf16LE)), QStringLiteral("Unicode"));
  EXPECT_EQ(StatusEncodingText(EncodingName(seKeine)), QString());
  // The result runs from the first opening bracket to the first closing one; brackets are not
  // paired, so the inner "(" stays in.
  EXPECT_EQ(StatusEncodingText(QStringLiteral("a (b (c) d)")), QStringLiteral("b (c"));
}

// Rows 0 and 1 hold seAnsi and seAscii. The Unicode encodings have two rows, depending on the
// mark: seUtf7 with it is row 2, seUtf8 without it is row 7. seKeine shares row 0 with seAnsi.
TEST(EncodingZeilen, MarkFlagShiftsOnlyTheUnicodeRows) {
  struct Fall {
    TSynEncoding e;
    bool bom;
    int zeile;
  } faelle[] = {{seAnsi, false, 0}, {seAscii, false, 1}, {seUtf7, true, 2}, {seUtf8, false, 7},
                {seUtf16LE, true, 4}, {seUtf16BE, false, 9}, {seKeine, false, 0}};
  for (const Fall& f : faelle) EXPECT_EQ(EncodingZeile(f.e, f.bom), f.zeile) << f.e;
  // The loop runs past both ends on purpose: -1, 10 and 11 must give seAnsi with the flag set, not
  // an undefined encoding.
  for (int zeile = -1; zeile <= 11; ++zeile) {
    // Starts as false, so a true afterwards can only come from the call.
    bool bom = false;
    const TSynEncoding e = EncodingDerZeile(zeile, bom);
    EXPECT_EQ(bom, !(zeile >= 6 && zeile <= 9)) << zeile;
    if (zeile >= 0 && zeile <= 9) EXPECT_EQ(EncodingZeile(e, bom), zeile);
    else EXPECT_EQ(e, seAnsi);
  }
}

// A break is the pair \r\n. Inserting before "N" leaves the old break in place, so N20 ends up
// after two breaks. Text for the line end goes only between lines, so the last line gets none,
// while text for the line start also reaches the first line. An empty search text changes nothing.
TEST(TextFunktionen, GiveTheMenuResultsOnTwoLines) {
  const QString s = QStringLiteral("N10 G0\r\nN20 X5");
  struct Fall {
    int tag;
    const char* t;
    const char* ergebnis;
  } faelle[] = {
      {tfUmbruchInZeichen, ";", "N10 G0;N20 X5"},
      {tfUmbruchInZeichen, "", "N10 G0N20 X5"},
      {tfZeichenInUmbruch, " ", "N10\r\nG0\r\nN20\r\nX5"},
      {tfZeichenInUmbruch, "", "N10 G0\r\nN20 X5"},
      {tfUmbruchVorZeichen, "N", "\r\nN10 G0\r\n\r\nN20 X5"},
      {tfUmbruchNachZeichen, "0", "N10\r\n G0\r\n\r\nN20\r\n X5"},
      {tfZeichenAmZeilenende, ";", "N10 G0;\r\nN20 X5"},
      {tfZeichenAmZeilenanfang, "/", "/N10 G0\r\n/N20 X5"},
      {tfZeichenInUmbruch, "g0", "N10 G0\r\nN20 X5"},  // case-sensitive
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(TextFunktion(f.tag, s, QString::fromLatin1(f.t)), QString::fromLatin1(f.ergebnis)) << f.tag << " " << f.t;
  // Matches do not overlap: the first two letters become the break and the single "a" left over
  // stays.
  EXPECT_EQ(TextFunktion(tfZeichenInUmbruch, QStringLiteral("aaa"), QStringLiteral("aa")), QStringLiteral("\r\na"));
}

TEST(MenuTexte, ControlCharacterEntriesAndFontStyles) {
  // An entry is name, decimal code, two-digit hex code and the character itself, separated by
  // tabs. For code 9 the last tab is therefore the character, not a separator.
  EXPECT_EQ(SteuerzeichenEintrag(9), QStringLiteral("HT\t9\t09\t\t"));
  EXPECT_EQ(SteuerzeichenEintrag(27), QStringLiteral("ESC\t27\t1B\t") + QChar(27));
  EXPECT_EQ(SteuerzeichenEintrag(0).left(4), QStringLiteral("NUL\t"));
  // Each name is followed by a comma, the last one too. The reader has to accept that comma and
  // names in a different order.
  EXPECT_EQ(FontStyleText(fsBold), QStringLiteral("[fsBold,]"));
  EXPECT_EQ(FontStyleText(0), QStringLiteral("[]"));
  EXPECT_EQ(FontStyleAusText(QStringLiteral("[fsItalic,fsBold,]")), TFontStyles(fsBold | fsItalic));
  EXPECT_EQ(FontStyleAusText(QStringLiteral("[fsbold]")), 0) << "names are case-sensitive";
  const TFontStyles alle = fsBold | fsItalic | fsUnderline | fsStrikeOut;
  EXPECT_EQ(FontStyleAusText(FontStyleText(alle)), alle);
}

TEST(Platzierung, KeepsTheWindowOnTheMonitorExceptBelow) {
  // The monitor covers x from 1920 up to 3200, so a window 300 wide can start at 2900 at the
  // latest. For one 1500 wide the same sum gives 1700, which lies left of the monitor; the left
  // edge must win, hence 1920.
  const QRect zweiter(1920, 0, 1280, 1024);
  const QSize fenster(300, 120);
  struct Fall {
    QPoint pos;
    QSize groesse;
    QPoint ergebnis;
  } faelle[] = {
      {{3100, 50}, fenster, {2900, 50}},        // beyond the right edge: flush with it
      {{2000, -40}, fenster, {2000, 0}},        // above the top
      {{1800, 100}, fenster, {1920, 100}},      // left of the left edge
      {{2000, 1100}, fenster, {2000, 1100}},    // below the bottom stays
      {{2500, 10}, QSize(1500, 90), {1920, 10}},  // wider than the monitor: at its left edge
  };
  for (const Fall& f : faelle) EXPECT_EQ(PlatziereImMonitor(f.pos, f.groesse, zweiter), f.ergebnis);
}

TEST(Kodierung, EveryEncodingReadsBackWhatItWrote) {
  // Holds the characters that are delicate in UTF-7 (plus, minus, tilde, backslash) and one beyond
  // U+FFFF, which takes a surrogate pair in UTF-16.
  const QString text = QStringLiteral("N10 G0 \u00c4\u20ac+-~\\ \U0001F600\r\nX");
  for (TSynEncoding e : {seUtf7, seUtf8, seUtf16LE, seUtf16BE}) {
    const TDekodierterText d = DekodiereText(KodiereText(text, e, true));
    EXPECT_EQ(d.encoding, e);
    EXPECT_TRUE(d.bom);
    EXPECT_EQ(d.text, text) << e;
  }
  // A plus sign is written as "+-" because a bare one opens a Base64 run; U+00E4 becomes "AOQ" and
  // a minus closes the run.
  EXPECT_EQ(KodiereUtf7(QStringLiteral("A+B \u00e4")), QByteArray("A+-B +AOQ-"));
  QString utf7;
  // The minus after "Jjo" only closes the run, the next one is text.
  ASSERT_TRUE(DekodiereUtf7("Hi Mom -+Jjo--!", utf7));
  EXPECT_EQ(utf7, QStringLiteral("Hi Mom -\u263a-!"));
  // seAscii and seAnsi write no mark even when asked for one. What seAscii cannot hold becomes a
  // question mark.
  EXPECT_EQ(KodiereText(QStringLiteral("\u00c4x"), seAscii, true), QByteArray("?x"));
  EXPECT_EQ(KodiereText(QStringLiteral("\u00c4"), seAnsi, true), QByteArray("\xc4"));
}

TEST(Kodierung, BytesWithoutAValidMarkKeepEveryByte) {
  // Literals are split after "\xfe" where a letter such as A follows, since the compiler would
  // otherwise read it as another hex digit.
  const QByteArray faelle[] = {
      QByteArray("N10\r\nX\x80\x81\xff"),
      QByteArray("\xef\xbb\xbfN10 \xc3"),       // UTF-8 mark, broken sequence
      QByteArray("\xff\xfe" "A"),                // UTF-16 mark, odd length
      QByteArray("\xfe\xff\xd8\x00\x00\x41"),   // lone high surrogate
      QByteArray("\xff\xfe" "A\0\x01\0", 6),      // a control character
      QByteArray("\xff\xfe" "A\0\x00\xe0", 6),    // a private-use character
      QByteArray("\xfe\xff\x03\x78", 4),          // an unassigned code point
      QByteArray("\xff\xfe\xff\xff", 4),          // a noncharacter
  };
  for (const QByteArray& b : faelle) {
    const TDekodierterText d = DekodiereText(b);
    EXPECT_EQ(d.encoding, seAnsi);
    EXPECT_FALSE(d.bom);
    // Writing back with the reported encoding and mark must restore the input, so loading and
    // saving an unrecognised file leaves it as it was. A rejected mark therefore stays in the text
    // as ordinary characters.
    EXPECT_EQ(KodiereText(d.text, d.encoding, d.bom), b);
  }
}

// Binary data that happens to begin with the two bytes of a UTF-16 mark is
// no UTF-16 text; the text of every writing system still is.
TEST(Kodierung, OnlyWholeTextIsReadAsUtf16) {
  // The fixed seed gives the same byte sequences on each run, so a failure can be repeated.
  std::mt19937 zufall(4711);
  int alsUtf16 = 0;
  for (int n = 0; n < 4000; ++n) {
    // The length is even, from 256 to 4254 bytes, so no sample is turned down merely for an odd
    // length. The next line fills every byte.
    QByteArray b(256 + 2 * int(zufall() % 2000), Qt::Uninitialized);
    for (char& c : b) c = char(zufall());
    b[0] = '\xff';
    b[1] = '\xfe';
    if (DekodiereText(b).encoding != seAnsi) ++alsUtf16;
  }
  EXPECT_EQ(alsUtf16, 0);
  // Tab, form feed and 0x1A count as text here, unlike the 0x01 in the test above.
  const QString text = QStringLiteral("N10 G0 \u00c4\u20ac \u03a9 \u0416 \u05d0 \u4e2d \ud55c\t\f\x1a \U0001F600\r\n");
  for (TSynEncoding e : {seUtf16LE, seUtf16BE}) EXPECT_EQ(DekodiereText(KodiereText(text, e, true)).encoding, e);
}

TEST(Tastenbelegung, ShortCutTextsRoundTrip) {
  struct Fall {
    const char* text;
    QKeySequence taste;
  } faelle[] = {
      {"Strg+Umsch+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {"Alt+Rück", QKeySequence(Qt::ALT | Qt::Key_Backspace)},
      {"Strg+Pos1", QKeySequence(Qt::CTRL | Qt::Key_Home)},
      {"Umsch+Entf", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
      {"F3", QKeySequence(Qt::Key_F3)},
      {"Strg++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
  };
  // Texts use the German key names. In "Strg++" the first plus separates and the second is the
  // key.
  for (const Fall& f : faelle) {
    const QString text = QString::fromUtf8(f.text);
    EXPECT_EQ(ShortCutToText(f.taste), text);
    EXPECT_EQ(TextToShortCut(text), f.taste) << f.text;
  }
  // Reading is more lenient than writing: English modifier names and any letter case are accepted.
  // An unknown key name empties the whole result instead of leaving the modifier alone.
  EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_EQ(TextToShortCut(QStringLiteral("umsch+strg+z")), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_TRUE(TextToShortCut(QStringLiteral("Strg+Quatsch")).isEmpty());
}

TEST(Tastenbelegung, RefusesTakenKeysAndCommandsOutOfRange) {
  TSynEditKeyStrokes t;
  t.Clear();
  t.Add(ecUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace));
  // The key is taken as the second key of ecUndo, so both slots count. A refused Add leaves the
  // list as it was, as the count below shows.
  EXPECT_THROW(t.Add(ecRedo, QKeySequence(Qt::ALT | Qt::Key_Backspace)), ESynKeyError);
  EXPECT_THROW(t.Add(70000), ESynKeyError);
  EXPECT_EQ(t.Count(), 1);
  t.Add(ecRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  // A line may keep its own key when it is set again; only keys of other lines count as taken.
  EXPECT_NO_THROW(t.Set(1, ecRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::Key_F4)));
  EXPECT_EQ(t.FindShortCut(QKeySequence(Qt::Key_F4)), 1);
  t.ResetDefaults();
  EXPECT_GT(t.Count(), 50);
  EXPECT_EQ(EditorCommandToName(ecLinesMoveDown), QStringLiteral("Verschieben um eine Zeile abfwärts"));
  // The mark number is part of the name, and a code without a name comes back as its digits.
  EXPECT_EQ(EditorCommandToName(305), QStringLiteral("Zur Markierung 4 springen"));
  EXPECT_EQ(EditorCommandToName(999), QStringLiteral("999"));
  EXPECT_EQ(EditorCommandToIdent(ecSelWordLeft), QStringLiteral("ecSelWordLeft"));
}

} // namespace
