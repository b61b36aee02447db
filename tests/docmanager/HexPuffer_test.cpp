/*
 * Checks the byte buffer behind the hex view without a window: cell layout, typing, paste, copy,
 * search, load and save. Tests put bytes in directly or from a file, address a cell by row and
 * column, and compare the raw bytes afterwards. Columns 0 to 15 and 16 to 31 show the same 16
 * bytes as text and as hex, so an edit in one shows in the other. Searching uses a separate copy
 * that an edit empties, so the next search sees the new byte.
 */
#include "docmanager/HexPuffer.h"

#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>

namespace {

class HexPufferTest : public MilloraTest {
protected:
  THexPuffer puffer;
  void Bytes(const QByteArray& b) { puffer.SetzeBytes(b); }
};

QByteArray AlleBytes(int anzahl) {
  QByteArray b;
  for (int i = 0; i < anzahl; ++i) b.append(char(i & 0xFF));
  return b;
}

}  // namespace

TEST_F(HexPufferTest, RowsCellsAndLabels) {
  struct Fall {
    int bytes, zeilen;
  };
  for (const Fall& f : {Fall{0, 0}, Fall{1, 1}, Fall{16, 1}, Fall{17, 2}, Fall{32, 2}, Fall{33, 3}}) {
    Bytes(QByteArray(f.bytes, 'x'));
    EXPECT_EQ(puffer.AnzahlZeilen(), f.zeilen) << f.bytes;
  }
  // The row index counts from 0 and the label from 1, so -1, no row, reads as 0.
  EXPECT_EQ(THexPuffer::ZeilenLabel(-1, 0), "Zeile 0 / 0");
  EXPECT_EQ(THexPuffer::ZeilenLabel(1, 2), "Zeile 2 / 2");

  Bytes(QByteArray("0123456789ABCDEF\r"));
  EXPECT_EQ(puffer.ZellText(1, 0), ".");
  EXPECT_EQ(puffer.ZellText(1, 16), "0D");
  EXPECT_EQ(puffer.ZellText(1, 1), "");
  EXPECT_EQ(puffer.ZellText(1, 17), "");
  EXPECT_EQ(puffer.ZellText(1, 32), "00000010");
  EXPECT_FALSE(puffer.HatByte(1, 1));
  // Byte positions count from 1: column 10 of row 0 is position 11, hex 0B. The offset column
  // below counts from 0, giving 16 for row 1.
  EXPECT_EQ(puffer.StatusZeile(0, 10),
            "Hexvorschau: aktuelles Zeichen ist  \"A\"    Dez=65    Hex=41     Position: Dez=11   Hex=0B");
  EXPECT_EQ(puffer.StatusZeile(1, 16),
            "Hexvorschau: aktuelles Zeichen ist  \".\"    Dez=13    Hex=0D      Position: Dez=17    Hex=11");
  EXPECT_EQ(puffer.StatusZeile(1, 32), "Hexvorschau: aktuelle Position ist  Dez=16  Hex=10");
  EXPECT_EQ(puffer.StatusZeile(1, 5), "Hexvorschau:");
  EXPECT_EQ(puffer.StatusZeile(-1, 0), "Hexvorschau:");
}

TEST_F(HexPufferTest, TypingHexDigitsIsBoundToTheByte) {
  Bytes(QByteArray("\r\r", 2));
  // Only the high half changes, 0D to 4D; weiter stays false until the second digit completes the
  // byte.
  auto e = puffer.Tippe(0, 16, u'4');
  EXPECT_TRUE(e.geaendert);
  EXPECT_FALSE(e.weiter);
  EXPECT_EQ(puffer.ZellText(0, 16), "4D");
  e = puffer.Tippe(0, 16, u'1');
  EXPECT_TRUE(e.weiter);
  EXPECT_EQ(puffer.ZellText(0, 16), "41");
  EXPECT_EQ(puffer.ZellText(0, 0), "A");

  // A first digit elsewhere starts a new byte; lower case counts as upper.
  puffer.Tippe(0, 16, u'7');
  e = puffer.Tippe(0, 17, u'a');
  EXPECT_FALSE(e.weiter);
  EXPECT_EQ(puffer.Bytes(), QByteArray("\x71\xAD", 2));

  e = puffer.Tippe(0, 17, u'G');
  EXPECT_TRUE(e.piep);
  EXPECT_FALSE(e.geaendert);
  EXPECT_EQ(puffer.Bytes(), QByteArray("\x71\xAD", 2));
}

TEST_F(HexPufferTest, EveryByteValueIsStoredAsTyped) {
  // Including the five values the code page leaves unassigned.
  for (int wert : {0x00, 0x41, 0x80, 0x81, 0x8A, 0x8D, 0x8F, 0x90, 0x9D, 0xFF}) {
    SCOPED_TRACE(wert);
    const QString hex = QString::number(wert, 16).toUpper().rightJustified(2, u'0');
    Bytes(QByteArray(2, 'x'));
    puffer.Tippe(0, 16, hex[0]);
    puffer.Tippe(0, 16, hex[1]);
    EXPECT_EQ(uchar(puffer.Bytes()[0]), wert);
    EXPECT_EQ(puffer.ZellText(0, 16), hex);

    Bytes(QByteArray(2, 'x'));
    ASSERT_TRUE(puffer.Einfuegen(0, 17, hex));
    EXPECT_EQ(uchar(puffer.Bytes()[1]), wert);
    EXPECT_EQ(puffer.Bytes()[0], 'x');

    // The character the text cell copies goes back to the same byte.
    QString zeichen;
    // Kopieren has to give the stored character, not the dot shown for a control character, which
    // would come back as 2E.
    ASSERT_TRUE(puffer.Kopieren(0, 1, zeichen));
    Bytes(QByteArray(2, 'x'));
    ASSERT_TRUE(puffer.Einfuegen(0, 0, zeichen));
    EXPECT_EQ(uchar(puffer.Bytes()[0]), wert);
  }
}

TEST_F(HexPufferTest, PasteAndCellEditorRefuseWhatIsNoByte) {
  Bytes(QByteArray("abc"));
  // A hex cell takes exactly two hex digits from a paste; one digit, three, a sign or nothing is
  // refused.
  for (const char* falsch : {"4", "412", "G1", "", "-1"}) EXPECT_FALSE(puffer.Einfuegen(0, 16, falsch)) << falsch;
  EXPECT_FALSE(puffer.Einfuegen(0, 0, "ab"));
  EXPECT_FALSE(puffer.Einfuegen(0, 32, "41"));
  EXPECT_FALSE(puffer.Einfuegen(0, 5, "x"));  // beyond the end of the file
  EXPECT_EQ(puffer.Bytes(), QByteArray("abc"));

  // The cell editor is more lenient than a paste: empty text stores 00 and a single 7 stores 07.
  EXPECT_TRUE(puffer.NeuerText(0, 0, ""));
  EXPECT_EQ(puffer.Bytes()[0], '\0');
  EXPECT_TRUE(puffer.NeuerText(0, 17, "7"));
  EXPECT_EQ(puffer.Bytes()[1], '\x07');
  EXPECT_FALSE(puffer.NeuerText(0, 18, "zz"));
  EXPECT_EQ(puffer.Bytes()[2], 'c');
}

TEST_F(HexPufferTest, RowCopiesMatchXxd) {
  const QByteArray daten = AlleBytes(256) + QByteArray("tail\x01");
  const QString datei = pfad("b.bin");
  SchreibeDatei(datei, daten);
  ASSERT_TRUE(puffer.LadeDateiInBuffer(datei));
  QList<int> alle;
  for (int z = 0; z < puffer.AnzahlZeilen(); ++z) alle << z;
  const QStringList zeilen = puffer.ZeilenKopieren(alle, THexPuffer::AnsichtZeile).split("\r\n");
  const QList<QByteArray> xxd = FuehreAus("xxd", {"-u", "-g1", "-c16", datei}).split('\n');
  ASSERT_EQ(zeilen.size(), 17);
  for (int z = 0; z < zeilen.size(); ++z) {
    SCOPED_TRACE(z);
    // 16 characters, a blank, 32 hex digits, a blank and 8 offset digits make 58, also in the
    // padded last row of 5 bytes.
    ASSERT_EQ(zeilen[z].size(), 58);
    // xxd: "00000010: 10 11 ...  chars"
    const QByteArray& x = xxd[z];
    const QString offset = QString::fromLatin1(x.left(8)).toUpper();
    const QString hex = QString::fromLatin1(x.mid(10, 48)).remove(u' ');
    EXPECT_EQ(zeilen[z].mid(50), offset);
    EXPECT_EQ(zeilen[z].mid(17, 32).trimmed(), hex);
    for (int i = 0; i < 16; ++i) {
      const int p = z * 16 + i;
      const QChar erwartet = p < daten.size() ? THexPuffer::AnzeigeZeichen(uchar(daten[p])) : QChar(u' ');
      EXPECT_EQ(zeilen[z][i], erwartet);
    }
  }
  EXPECT_EQ(zeilen.last(),
            QString("tail.").leftJustified(16) + ' ' + QString("7461696C01").leftJustified(32) + " 00000100");

  // The text view puts a line break between rows, none at the end; the original text joins rows
  // and keeps byte 0D as itself.
  EXPECT_EQ(puffer.ZeilenKopieren({0, 1}, THexPuffer::AnsichtText).size(), 16 + 2 + 16);
  EXPECT_EQ(puffer.ZeilenKopieren({0, 1}, THexPuffer::OriginalText).size(), 32);
  EXPECT_EQ(puffer.ZeilenKopieren({0}, THexPuffer::OriginalText)[13], QChar(13));

  bool abgebrochen = false;
  int fragen = 0;
  // Giving up at the third question returns nothing, not the rows gathered so far.
  EXPECT_TRUE(puffer.ZeilenKopieren(alle, THexPuffer::AnsichtText, [&] { return ++fragen == 3; }, &abgebrochen)
                  .isEmpty());
  EXPECT_TRUE(abgebrochen);
  EXPECT_EQ(fragen, 3);
}

TEST_F(HexPufferTest, SearchFindsForwardFromTheNextByte) {
  Bytes(QByteArray("x\r\nABC abc abcd\r\n"));
  // Groups of $ and two hex digits search for bytes. The number is the start position, the two
  // flags are match case and whole word.
  EXPECT_EQ(puffer.Suche("$0D$0A", 0, false, false), 1);
  EXPECT_EQ(puffer.Suche("$0D$0A", 2, false, false), 15);
  EXPECT_EQ(puffer.Suche("abc", 0, false, false), 3);
  EXPECT_EQ(puffer.Suche("abc", 4, false, false), 7);  // the next run never finds the same hit
  EXPECT_EQ(puffer.Suche("abc", 0, true, false), 7);
  EXPECT_EQ(puffer.Suche("ABC", 0, true, false), 3);  // match case after the lower-cased copy
  EXPECT_EQ(puffer.Suche("abc", 8, false, true), -1);  // "abcd" has no blank after "abc"
  EXPECT_EQ(puffer.Suche("abc", 0, false, true), 3);
  EXPECT_EQ(puffer.Suche("$0D$0", 0, true, false), -1);  // no multiple of three: plain text
  // Control characters are "." in the search copy.
  EXPECT_EQ(puffer.Suche("x..", 0, true, false), 0);
  // Turns the leading x into A through its hex cell; a search copy kept from before would still
  // begin with x.
  puffer.Einfuegen(0, 16, "41");
  EXPECT_TRUE(puffer.BufferHEX.isEmpty());
  EXPECT_EQ(puffer.Suche("A..", 0, true, false), 0);
}

TEST_F(HexPufferTest, LoadAndSave) {
  QString fehler;
  EXPECT_FALSE(puffer.LadeDateiInBuffer(pfad("fehlt"), &fehler));
  EXPECT_FALSE(fehler.isEmpty());

  const QString datei = pfad("a.bin");
  SchreibeDatei(datei, "alt");
  ASSERT_TRUE(puffer.LadeDateiInBuffer(datei));
  // The edit stays in memory until saved, and saving under a new name leaves the loaded file as it
  // was.
  puffer.Einfuegen(0, 0, "n");
  const QString neu = pfad("b.bin");
  ASSERT_TRUE(puffer.Sichern(neu));
  EXPECT_EQ(LeseDatei(neu), "nlt");
  EXPECT_EQ(LeseDatei(datei), "alt");

  // A target that cannot be replaced (a folder) stays as it was.
  QDir(m_dir.path()).mkdir("ordner");
  EXPECT_FALSE(puffer.Sichern(pfad("ordner"), &fehler));
  EXPECT_TRUE(QFileInfo(pfad("ordner")).isDir());
}
