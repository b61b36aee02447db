/*
 * Checks the way of a CNC file from its bytes to the editor's lines and back. Loading finds the
 * line end really used, turns it into CR LF and shows control characters as marker groups; saving
 * reverses both, so the bytes must come out as they went in. The line end found on loading has to
 * be handed on to saving, which is why the helpers pass it along. Reading and writing in pieces
 * are held against the results for the whole text.
 */
#include "editor/EditLaden.h"
#include "editor/SynEdit.h"

#include "platform/Cp1252.h"
#include "support/TestHelpers.h"
#include "transfer/HurcoKonvertierung.h"

#include <QBuffer>

namespace {

// The marker that opens a group for a control character: NUL is shown as this character followed
// by 00. Its own code page byte is 8A.
const QString kS = QString(QChar(0x0160));

// Returns the formatted text, which carries one CR LF more than the file's content. zEnde, if
// given, receives the line end that was found, which may differ from the one asked for.
QString Laden(const QByteArray& bytes, const QString& zeilenEnde, QString* zEnde = nullptr, bool memo = false) {
  LadeFormat f;
  f.ZeilenEnde = zeilenEnde;
  int typ = 0;
  QString ende;
  const QString aus = DatenFormatiereInZeilenendeCRLF(cp1252::decode(bytes), memo, typ, ende, f);
  if (zEnde) *zEnde = ende;
  return aus;
}

// What the editor holds after loading, and the bytes it saves again.
QByteArray LadenUndSichern(const QByteArray& bytes, const QString& zeilenEnde) {
  QString ende;
  // EditorText stands between the two steps so that the CR LF added on loading does not reach the
  // saved bytes; an empty file has to stay empty.
  const QString text = EditorText(Laden(bytes, zeilenEnde, &ende));
  LadeFormat f;
  return cp1252::encode(DatenFormatiereCRLFInZeilenende(text.split(QStringLiteral("\r\n")), ende, -1, f, {}));
}

} // namespace

TEST(EditLaden, FormatsLineEndsAndControlCharactersAsTheFileHasThem) {
  struct Fall {
    const char* name;
    QByteArray datei;
    // This is the configured line end, which detection may override: with CR LF set, a file A LF B
    // still yields LF. In the row with LF CR CR, that sequence wins, so the earlier CR LF is no
    // line break and appears as the groups 0D and 0A.
    QString zeilenEnde;
    QString erwartet;
    QString ende;
  } faelle[] = {
      {"CR LF as set", "A\r\nB\r\n", "\r\n", "A\r\nB\r\n\r\n", "\r\n"},
      {"LF detected", "A\nB", "\r\n", "A\r\nB\r\n", "\n"},
      {"LF CR CR wins over CR LF", "A\r\nB\n\r\rC", "\x01", "A" + kS + "0D" + kS + "0AB\r\nC\r\n", "\n\r\r"},
      {"CR ends, LF shown", "A\r\nB", "\r", "A\r\n" + kS + "0AB\r\n", "\r"},
      {"NUL shown", QByteArray("A\0B", 3), "\r\n", "A" + kS + "00B\r\n", "\r\n"},
      {"marker character shown", "A\x8A" "B", "\r\n", "A" + kS + "8AB\r\n", "\r\n"},
      {"tab kept", "A\tB", "\r\n", "A\tB\r\n", "\r\n"},
      {"empty file", "", "\r\n", "\r\n", "\r\n"},
      {"blank line end: one line", "A B\r\nC", " ", "A B" + kS + "0D" + kS + "0AC\r\n", " "},
      {"lone CR before CR LF", "A\r\r\nB\x01", "\r\n", "A" + kS + "0D\r\nB" + kS + "01\r\n", "\r\n"},
      {"line end of two equal characters", "A\n\nB\n", "\n\n", "A\r\nB" + kS + "0A\r\n", "\n\n"},
  };
  for (const Fall& f : faelle) {
    QString ende;
    EXPECT_EQ(Laden(f.datei, f.zeilenEnde, &ende), f.erwartet) << f.name;
    EXPECT_EQ(ende, f.ende) << f.name;
  }
}

// The text is formatted in its own buffer where it can be; a caller's copy
// of it stays as it was.
TEST(EditLaden, FormattingLeavesTheCallersTextAlone) {
  LadeFormat f;
  f.ZeilenEnde = QStringLiteral("\r\n");
  for (const QString& vorher : {QStringLiteral("A\nB\x01"), QStringLiteral("A\r\nB"), QStringLiteral("A\n\r\rB")}) {
    // A QStringLiteral lives in static storage and can't be edited in place. Only a heap copy
    // shared with the callee would show a change made without detaching.
    const QString text(vorher.constData(), vorher.size());  // on the heap, shared with the call
    int typ = 0;
    QString ende;
    DatenFormatiereInZeilenendeCRLF(text, false, typ, ende, f);
    EXPECT_EQ(text, vorher);
  }
}

TEST(EditLaden, ControlWindowModeDropsControlCharacters) {
  // The length 6 is given because a plain literal would end at the NUL. In this mode the NUL
  // vanishes instead of becoming a 00 group.
  EXPECT_EQ(Laden(QByteArray("A\0B\r\nC", 6), "\r\n", nullptr, true), "AB\r\nC\r\n");
}

TEST(EditLaden, EveryByteValueRoundTripsUnchanged) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle += char(i);
  // Within alle, LF and CR stand apart at 10 and 13, so the appended CR LF supplies the line end
  // that detection is to find.
  const QByteArray dateien[] = {alle + "\r\nN10 G0\r\n", alle + "\r\n" + alle, "\r\n\r\n", "", "A\r\nB"};
  for (const QByteArray& d : dateien) EXPECT_EQ(LadenUndSichern(d, "\r\n"), d);
  // A blank as line end means no splitting: the CR LF travels through the editor as two groups and
  // is turned back into bytes.
  EXPECT_EQ(LadenUndSichern("A B\r\nC\n", " "), QByteArray("A B\r\nC\n"));
  // LF is written again although CR LF is set, because saving uses the detected line end.
  EXPECT_EQ(LadenUndSichern("N1\nN2\n", "\r\n"), QByteArray("N1\nN2\n"));
}

TEST(EditLaden, SavingWritesTheLineEndOnlyBetweenLinesAndDropsPlaceholders) {
  LadeFormat f;
  // The placeholder row must vanish together with its line end, and the 0D group must become one
  // CR byte. With CR LF this gives N20, the restored CR, then the CR LF before N30.
  const QStringList zeilen{"N10", kZeileNichtVorhanden, "N20" + kS + "0D", "N30"};
  EXPECT_EQ(DatenFormatiereCRLFInZeilenende(zeilen, "\r\n", -1, f, {}), "N10\r\nN20\r\r\nN30");
  // With a blank as line end nothing is put between the lines, so N10 and N20 run together.
  EXPECT_EQ(DatenFormatiereCRLFInZeilenende(zeilen, " ", -1, f, {}), "N10N20\rN30");
  // A placeholder at the end must not leave a line end behind N10.
  EXPECT_EQ(DatenFormatiereCRLFInZeilenende({"N10", kZeileNichtVorhanden}, "\n", -1, f, {}), "N10");
}

// Saving straight from the lines writes the file's bytes again, a piece at a
// time, also past the size of a write block.
TEST(EditLaden, SavingFromTheLinesInPiecesGivesTheFileAgain) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle += char(i);
  // Grows in steps of 270 bytes (256 values, 10 characters of text and two CR LF) until it is
  // longer than 1 MiB plus 300 bytes, so a block boundary falls inside mixed content.
  QByteArray gross;
  while (gross.size() < (1 << 20) + 300) gross += alle + "\r\nN10 G01 X1\r\n";
  struct Fall {
    const char* name;
    QByteArray datei;
    QString zeilenEnde;
  } faelle[] = {
      {"every byte value", alle + "\r\n" + alle + "\r\n", "\r\n"},
      {"LF CR CR", "A\n\r\rB\n\r\r", "\n\r\r"},
      {"LF detected", "N1\nN2\n\n", "\r\n"},
      {"no line end", "A B\r\nC\n", " "},
      {"empty file", "", "\r\n"},
      {"more than a write block", gross, "\r\n"},
  };
  for (const Fall& f : faelle) {
    QString ende;
    TSynEditStringList zeilen;
    zeilen.SetText(EditorText(Laden(f.datei, f.zeilenEnde, &ende)));
    QBuffer ziel;
    ASSERT_TRUE(ziel.open(QIODevice::WriteOnly));
    EXPECT_TRUE(SchreibeZeilenInZeilenende(zeilen, ende, {}, ziel)) << f.name;
    EXPECT_EQ(ziel.data(), f.datei) << f.name;
  }

  TSynEditStringList mitPlatzhalter;
  // A placeholder in first place checks that no line end is written ahead of the first real line.
  mitPlatzhalter.AddStrings({kZeileNichtVorhanden, "N10", kZeileNichtVorhanden, "N20" + kS + "0D", "N30"});
  QBuffer ziel;
  ASSERT_TRUE(ziel.open(QIODevice::WriteOnly));
  EXPECT_TRUE(SchreibeZeilenInZeilenende(mitPlatzhalter, "\r\n", {}, ziel));
  EXPECT_EQ(ziel.data(), QByteArray("N10\r\nN20\r\r\nN30"));

  // A device that takes nothing is a failed save.
  QBuffer nurLesen;
  ASSERT_TRUE(nurLesen.open(QIODevice::ReadOnly));
  EXPECT_FALSE(SchreibeZeilenInZeilenende(mitPlatzhalter, "\r\n", {}, nurLesen));
}

TEST(EditLaden, HurcoTransferFormIsDecodedAndCodedBackByteForByte) {
  THurcoZeichen tabelle;
  // The table must be filled before either conversion uses it.
  tabelle.Fuellen();
  QString uebertragung = QStringLiteral("_ULTIMAX3_\r\n1,2,PART7.HD3\r\n3,4\r\n");
  // Converts the string in place, so from here on uebertragung holds the transfer form that
  // loading has to recognise.
  ASSERT_EQ(KonvertiereDatenSenden(tabelle, 100, uebertragung), 0);
  LadeFormat f;
  f.EditorVergleichKonvertierenTyp = 1;
  f.Hurco = &tabelle;
  int typ = 0;
  QString ende, typText;
  const QString text = DatenFormatiereInZeilenendeCRLF(uebertragung, false, typ, ende, f, &typText);
  EXPECT_EQ(typ, kktUebertragung);
  EXPECT_EQ(typText, QStringLiteral("\u00dcbertragungs-Typ"));
  EXPECT_EQ(text, "_ULTIMAX3_\r\n1,2,PART7.HD3\r\n3,4\r\n\r\n");
  // Saving needs the typ and the line end that loading reported, and the same table in f; only
  // then is the text coded back into the transfer form.
  const QString zurueck = DatenFormatiereCRLFInZeilenende(EditorText(text).split("\r\n"), ende, typ, f, {}, &typText);
  EXPECT_EQ(zurueck, uebertragung);

  // Without the setting the same data are plain text and the label is empty.
  f.EditorVergleichKonvertierenTyp = 0;
  // Preset so that the check below proves the label is cleared and not merely left alone.
  typText = "x";
  DatenFormatiereInZeilenendeCRLF(uebertragung, false, typ, ende, f, &typText);
  EXPECT_EQ(typ, kktText);
  EXPECT_TRUE(typText.isEmpty());
}

TEST(EditLaden, SizeTextsAndTheSizeQuestionThreshold) {
  EXPECT_EQ(GroessenText(0), "0 Byte ");
  EXPECT_EQ(GroessenText(1023), "1023 Byte ");
  EXPECT_EQ(GroessenText(1024), "1 KB ");
  // Sizes are rounded to whole KB: 1536 bytes are 1.5 KB and show as 2. Below 1024 the bytes
  // themselves are shown.
  EXPECT_EQ(GroessenText(1536), "2 KB ");
  // 100000001 / 1024 is about 97656.25; the point in the result is the German thousands separator.
  EXPECT_EQ(GroessenText(100000001), "97.656 KB ");
  // Exactly 100000000 bytes still open without a question; the limit itself is included.
  EXPECT_FALSE(GroesseErfragen(100000000));
  EXPECT_TRUE(GroesseErfragen(100000001));
  EXPECT_EQ(GrosseDateiFrage("/d/a.CNC", 100000001),
            QStringLiteral("Datei \u00f6ffnen \"/d/a.CNC\"\r\rDie Datei ist relativ gro\u00df! 97.656 KB \r\r"
                           "Das einlesen kann deshalb relativ lange dauern!\r\rDas \u00f6ffnen Abrechen?"));
}

TEST(EditLaden, HexGroupOfACharacterUsesItsCodePageByte) {
  EXPECT_EQ(ZeichenInHexSteuerString(u'\r'), kS + "0D");
  // The marker character is coded as a group as well; otherwise one from the file could not be
  // told from the start of a group.
  EXPECT_EQ(ZeichenInHexSteuerString(QChar(0x0160)), kS + "8A");
  EXPECT_EQ(ZeichenInHexSteuerString(QChar(0x20AC)), kS + "80");
  // A character without a byte in the code page gets question marks in place of the digits.
  EXPECT_EQ(ZeichenInHexSteuerString(QChar(0x4E00)), kS + "??");
}

// Reading a file into the editor a piece at a time gives the lines and line
// end that formatting its whole text gives, also where a line end or a
// multi-byte character meets the boundary of a piece.
TEST(EditLaden, FileReadInPiecesGivesTheLinesOfTheWholeText) {
  // The rows are built around this piece size. It has to match the reader's for the boundary cases
  // to hit a boundary.
  constexpr qsizetype kStueck = 1 << 20;
  // Places a line end so that it starts vor bytes before the boundary. With CR LF and vor 1, the
  // CR is the last byte of the first piece and the LF the first of the next.
  auto grenze = [&](const QByteArray& ende, qsizetype vor) {
    QByteArray b(kStueck - vor, 'X');
    b += ende + "Y\x80\x8A" + ende + "Z";
    return b;
  };
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle += char(b);
  struct Fall {
    const char* name;
    QByteArray datei;
    QString zeilenEnde;
  } faelle[] = {
      {"CR LF as set", "A\r\nB\r\n", "\r\n"},
      {"LF detected", "A\nB", "\r\n"},
      {"LF CR CR wins over CR LF", "A\r\nB\n\r\rC", "\x01"},
      {"CR ends, LF shown", "A\r\nB", "\r"},
      {"blank line end: one line", "A B\r\nC", " "},
      {"line end of two equal characters", "A\n\nB\n", "\n\n"},
      {"no setting", "A\rB\r", ""},
      {"line end outside the code page", "A\r\nB", QString(QChar(0x4E00))},
      {"empty file", "", "\r\n"},
      {"every byte value", alle + "\r\n" + alle, "\r\n"},
      {"control, tab and umlaut amid runs of text", "ABCDE\x01GHIJKLMNOPQRS\tTUVWXYZ\xE4" "abcdefgh\r\nIJKLMNOP\x7F\r\n", "\r\n"},
      {"CR LF cut by the piece boundary", grenze("\r\n", 1), "\r\n"},
      {"LF CR CR cut by the piece boundary", grenze("\n\r\r", 2), "\x01"},
      {"LF CR CR found after the first piece", QByteArray(kStueck + 10, 'X') + "\n\r\rA\r\nB", "\x01"},
      {"line end at the very end", grenze("\r\n", 0) + "\r\n", "\r\n"},
      // The first MB sizes the document too small for the marker groups after it.
      {"control characters after the first MB", QByteArray(kStueck, 'X') + "\r\n" + QByteArray(kStueck, '\x01'), "\r\n"},
      // ... and too large when they fill the first MB: bounded, not four times the rest.
      {"control characters filling the first MB", QByteArray(kStueck, '\x01') + "\r\n" + QByteArray(kStueck, 'X'), "\r\n"},
  };
  for (const Fall& f : faelle) {
    QString ende;
    TSynEditStringList ganz;
    // The reference: the whole file formatted at once, then split into lines.
    ganz.SetText(EditorText(Laden(f.datei, f.zeilenEnde, &ende)));

    QBuffer datei;
    datei.setData(f.datei);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    TEditorDateiLeser leser(datei, f.zeilenEnde);
    QString stueckEnde;
    // Detection runs before the estimate and the delivery, as both depend on the line end.
    ASSERT_TRUE(leser.Erkenne(stueckEnde)) << f.name;
    // Counted in UTF-8 bytes of the finished text. A control byte 01 grows to four: two for the
    // marker character and one for each digit.
    const qsizetype geschaetzt = leser.DokumentBytesGeschaetzt();
    // The editor's control sized by the estimate holds the whole text all the same.
    TSynEdit editor;
    ASSERT_TRUE(editor.SetTextUtf8(geschaetzt, [&](const TUtf8Abgabe& a) { return leser.Liefere(a); })) << f.name;
    EXPECT_EQ(editor.Lines().Zeilen(), ganz.Zeilen()) << f.name;
    TSynEditStringList stuecke;
    qsizetype geliefert = 0;
    // This is the second delivery from the same reader, after the one into the editor, so Liefere
    // has to begin at the start of the file again. The wrapper counts the bytes on their way
    // through.
    ASSERT_TRUE(stuecke.SetTextUtf8(geschaetzt, [&](const TUtf8Abgabe& a) {
      return leser.Liefere([&](QByteArrayView v) {
        geliefert += v.size();
        a(v);
      });
    })) << f.name;
    EXPECT_EQ(stueckEnde, ende) << f.name;
    // A file that fits into one piece has been seen completely, so its estimate must be exact.
    if (f.datei.size() <= kStueck) {
      EXPECT_EQ(geschaetzt, geliefert) << f.name;
    }
    // For larger files the estimate may exceed the real size by a quarter at most, which limits
    // the memory reserved.
    EXPECT_LE(geschaetzt, geliefert + geliefert / 4) << f.name;
    EXPECT_EQ(stuecke.Zeilen(), ganz.Zeilen()) << f.name;
    EXPECT_EQ(stuecke.FileFormat(), ganz.FileFormat()) << f.name;
  }
}
