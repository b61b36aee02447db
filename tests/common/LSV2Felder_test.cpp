// Payload fields of the LSV2 file service and the NC checksum fill.
#include "common/LSV2Felder.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QStorageInfo>

namespace {

// A text of bytes, each character standing for one byte as the telegrams carry them.
QString B(std::initializer_list<int> bytes) {
  QString s;
  // The byte goes through the code page, so 0x80 becomes U+20AC rather than U+0080, as in the
  // fields under test.
  for (int b : bytes) s += QChar(cp1252::zeichen(quint8(b)));
  return s;
}

const QChar DLE(0x10);
const QChar NUL(0);

class LSV2FelderTest : public MilloraTest {};

} // namespace

TEST_F(LSV2FelderTest, DleDoublingAndUndoublingAreInverseAndPairwise) {
  struct Fall {
    const char* name;
    QString einfach;
    QString doppelt;
  };
  const Fall faelle[] = {
      {"ohne DLE", QStringLiteral("ABC"), QStringLiteral("ABC")},
      {"DLE am Ende", QStringLiteral("A") + DLE, QStringLiteral("A") + DLE + DLE},
      {"DLE vorn", DLE + QStringLiteral("A"), QString(DLE) + DLE + QStringLiteral("A")},
      {"zwei DLE", QString(DLE) + DLE, QString(DLE) + DLE + DLE + DLE},
      {"DLE ETX in Daten", QString(DLE) + QChar(3), QString(DLE) + DLE + QChar(3)},
      {"leer", QString(), QString()},
  };
  // Both overloads, text and bytes, change their argument in place, so one variable runs forward
  // and back. The run of two becomes four and must return as two: pairs are reduced one by one,
  // not the whole run to a single DLE.
  for (const Fall& f : faelle) {
    QString t = f.einfach;
    VerdoppleDLE(t);
    EXPECT_EQ(t, f.doppelt) << f.name;
    EntferneDoppelteDLE(t);
    EXPECT_EQ(t, f.einfach) << f.name;

    QByteArray b = cp1252::encode(f.einfach);
    VerdoppleDLE(b);
    EXPECT_EQ(b, cp1252::encode(f.doppelt)) << f.name;
    EntferneDoppelteDLE(b);
    EXPECT_EQ(b, cp1252::encode(f.einfach)) << f.name;
  }
  // An odd run keeps its unpaired DLE.
  QString drei = QString(DLE) + DLE + DLE;
  EntferneDoppelteDLE(drei);
  EXPECT_EQ(drei, QString(DLE) + DLE);
}

TEST_F(LSV2FelderTest, FieldsAreBigEndianBytesOfTheCodePage) {
  EXPECT_EQ(LSV2Feld(0x00001010), B({0x00, 0x00, 0x10, 0x10}));
  EXPECT_EQ(LSV2FeldWert(B({0x00, 0x00, 0x10, 0x10})), 4112u);
  // Bytes that the code page maps to other characters come back as the same value.
  EXPECT_EQ(LSV2FeldWert(LSV2Feld(0x80818D9Du)), 0x80818D9Du);
  // The top byte 0x80 is the euro sign in the code page. Reading a field back must therefore
  // encode the characters again, since their Unicode values do not fit a byte.
  EXPECT_EQ(LSV2Feld(0x80000000u).at(0), QChar(0x20AC));
  // Three characters are no complete field and give 0.
  EXPECT_EQ(LSV2FeldWert(QStringLiteral("abc")), 0u);
}

TEST_F(LSV2FelderTest, TimeFieldCountsLocalSecondsFrom1970Less7200) {
  // 02:00 is 7200 seconds after midnight, which the fixed deduction turns into 0.
  const QDateTime basis(QDate(1970, 1, 1), QTime(2, 0));
  EXPECT_EQ(DatumZuLSV2Zeit(basis), 0);
  EXPECT_EQ(LSV2ZeitZuText(B({0, 0, 0, 0})), QStringLiteral("01.01.1970 02:00:00"));

  const QDateTime sommer(QDate(2023, 7, 15), QTime(13, 45, 12));
  const qint64 t = DatumZuLSV2Zeit(sommer);
  // 19553 days x 86400 + 49512 - 7200 = 1689421512. The deduction is the same in summer and
  // winter, so the result does not depend on the time zone of the machine.
  EXPECT_EQ(t, (QDate(1970, 1, 1).daysTo(sommer.date())) * 86400 + 13 * 3600 + 45 * 60 + 12 - 7200);
  EXPECT_EQ(LSV2ZeitZuDatum(t), sommer);
  EXPECT_EQ(LSV2ZeitZuText(LSV2Feld(quint32(t))), QStringLiteral("15.07.2023 13:45:12"));
  // A field of the wrong length gives blanks as wide as a formatted date, 19 characters.
  EXPECT_EQ(LSV2ZeitZuText(QStringLiteral("abc")), QString(19, u' '));
}

TEST_F(LSV2FelderTest, SizeAndAttributeTexts) {
  EXPECT_EQ(LSV2GroesseZuText(false, LSV2Feld(1234)), QStringLiteral("    1234 B"));
  EXPECT_EQ(LSV2GroesseZuText(true, LSV2Feld(1234)), QString(13, u' '));
  EXPECT_EQ(LSV2GroesseZuText(false, QStringLiteral("12345")), QString(13, u' '));

  struct Fall {
    int byte4;
    const char* text;
  };
  // In the last byte 0x10 or 0x40 gives D, 0x20 gives A, 0x01 R and 0x02 H. Letters close up to
  // the left: without R, the H moves to the second place, and blanks fill up to four.
  for (const Fall& f : {Fall{0x10, "D   "}, Fall{0x40, "D   "}, Fall{0x20, "A   "}, Fall{0x21, "AR  "},
                        Fall{0x22, "AH  "}, Fall{0x23, "ARH "}})
    EXPECT_EQ(LSV2AttributZuText(B({0, 0, 0x20, f.byte4})), QString::fromLatin1(f.text)) << f.byte4;
  EXPECT_EQ(LSV2AttributZuText(QStringLiteral("ab")), QString(4, u' '));
}

TEST_F(LSV2FelderTest, FreeSpaceTextChoosesItsUnitWithGermanNumbers) {
  struct Fall {
    quint32 wert;
    const char* text;
  };
  // Bytes are written out below 102400, then follow KB with one decimal, MB with two and GB with
  // three. The unit is chosen before rounding, so 1048575 is still KB and reads 1.024,0 instead of
  // 1,00 MB.
  const Fall faelle[] = {
      {102400, "100,0 KB frei"},     {1000, "1.000 Bytes frei"},   {102399, "102.399 Bytes frei"},
      {1048575, "1.024,0 KB frei"},  {1048576, "1,00 MB frei"},    {1073741824, "1,000 GB frei"},
      {0xFFFFFFFF, "4,000 GB frei"}, {0, "0 Bytes frei"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(Wandle4ByteInSpeicherText(LSV2Feld(f.wert)), QString::fromUtf8(f.text));
  EXPECT_EQ(Wandle4ByteInSpeicherText(B({0, 1, 0x90})), QString(13, u' '));
}

TEST_F(LSV2FelderTest, FreeSpaceFieldAsksTheFileSystemOfAnAbsolutePath) {
  // An empty or relative path is not looked up and yields the fixed value 100000, whereas an
  // absolute path that does not exist yields the largest value of the field.
  EXPECT_EQ(GebeFreienSpeicherAls4Byte(QString()), LSV2Feld(100000));
  EXPECT_EQ(GebeFreienSpeicherAls4Byte(QStringLiteral("relativ/ordner")), LSV2Feld(100000));
  EXPECT_EQ(GebeFreienSpeicherAls4Byte(pfad(QStringLiteral("fehlt/nicht/da"))), LSV2Feld(0xFFFFFFFF));

  // The free space is asked twice, here and inside the function, and other processes may write in
  // between; hence the tolerance of 64 MiB below.
  const qint64 frei = QStorageInfo(m_dir.path()).bytesAvailable();
  const quint32 feld = LSV2FeldWert(GebeFreienSpeicherAls4Byte(m_dir.path()));
  if (frei >= 0xFFFFFFFFLL)
    EXPECT_EQ(feld, 0xFFFFFFFFu);  // more than the field holds is not wrapped round
  else
    EXPECT_NEAR(double(feld), double(frei), 64.0 * 1024 * 1024);
}

TEST_F(LSV2FelderTest, DirectoryListGivesFoldersThenMatchingFilesWithTheirFields) {
  QDir d(m_dir.path());
  ASSERT_TRUE(d.mkdir(QStringLiteral("sub")));
  SchreibeDatei(pfad(QStringLiteral("A.H")), QByteArray(1234, 'x'));
  SchreibeDatei(pfad(QStringLiteral(".versteckt.h")), "1");
  SchreibeDatei(pfad(QStringLiteral("b.nc")), "12");
  SchreibeDatei(pfad(QString::fromUtf8("\xe6\x97\xa5.H")), "3");  // no byte of the code page for it
  const QDateTime zeit(QDate(2023, 7, 15), QTime(13, 45, 12));
  {
    QFile a(pfad(QStringLiteral("A.H")));
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    ASSERT_TRUE(a.setFileTime(zeit, QFileDevice::FileModificationTime));
  }
  // The write permission goes last, because setting the time above needs the file open for
  // writing. Its absence is what yields the R bit in 0x21 further down.
  QFile::setPermissions(pfad(QStringLiteral("A.H")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);

  // The old entry must be gone after the first call, which shows that the list is replaced.
  QStringList liste{QStringLiteral("alt")};
  LSV2DirectoryList(m_dir.path(), QStringLiteral("*.h"), liste, true, true, true);
  // The four are "..", sub, .versteckt.h and A.H. The mask matches without regard to case, b.nc
  // does not fit it, and the name outside the code page is left out.
  ASSERT_EQ(liste.size(), 4) << liste.join(u'|').toStdString();
  // An entry is size, time and attributes at four characters each, so the name starts at 12.
  EXPECT_EQ(liste[0].mid(12), QStringLiteral(".."));
  EXPECT_EQ(liste[1], LSV2Feld(0) + GebeLSV2DateiZeit(QFileInfo(pfad(QStringLiteral("sub")))) +
                          B({0, 0, 0x20, 0x10}) + QStringLiteral("sub"));
  EXPECT_EQ(liste[2].mid(8, 4), B({0, 0, 0x20, 0x22}));  // hidden
  EXPECT_EQ(liste[2].mid(12), QStringLiteral(".versteckt.h"));
  EXPECT_EQ(liste[3], LSV2Feld(1234) + LSV2Feld(quint32(DatumZuLSV2Zeit(zeit))) + B({0, 0, 0x20, 0x21}) +
                          QStringLiteral("A.H"));

  LSV2DirectoryList(m_dir.path(), QStringLiteral("*.*"), liste, false, false, true);
  // Four entries from before plus A.H, b.nc and .versteckt.h.
  EXPECT_EQ(liste.size(), 7);  // appended: three files, folders left out
  // An empty path adds nothing but still clears the list.
  LSV2DirectoryList(QString(), QStringLiteral("*.*"), liste, true, true, true);
  EXPECT_TRUE(liste.isEmpty());
}

TEST_F(LSV2FelderTest, DecodeTakesEntriesFromTheFrontOfTheBuffer) {
  // In the buffer an entry ends with a NUL after its name. Decoding removes it together with that
  // NUL, so the next call finds the following entry at the front.
  const QString ordner = LSV2Feld(0) + LSV2Feld(0) + B({0, 0, 0x20, 0x10}) + QStringLiteral("SUB") + NUL;
  const QString datei = LSV2Feld(1234) + B({0, 0, 0, 0}) + B({0, 0, 0x20, 0x21}) + QStringLiteral("P.H") + NUL;
  QString puffer = ordner + datei;

  const auto e1 = LSV2DecodeDirEntry(puffer);
  ASSERT_TRUE(e1);
  EXPECT_EQ(e1->Name, QStringLiteral("SUB"));
  EXPECT_TRUE(e1->IsDir);
  EXPECT_EQ(e1->Size, QString(13, u' '));
  EXPECT_EQ(puffer, datei);

  const auto e2 = LSV2DecodeDirEntry(puffer);
  ASSERT_TRUE(e2);
  EXPECT_EQ(e2->Name, QStringLiteral("P.H"));
  EXPECT_FALSE(e2->IsDir);
  EXPECT_EQ(e2->Size, QStringLiteral("    1234 B"));
  EXPECT_EQ(e2->Date, QStringLiteral("01.01.1970 02:00:00"));
  EXPECT_EQ(e2->Atribut, QStringLiteral("AR  "));
  EXPECT_TRUE(puffer.isEmpty());
  EXPECT_FALSE(LSV2DecodeDirEntry(puffer));

  // Twelve characters are the three fields without a name: no entry results and the buffer stays
  // as it was.
  QString zwoelf = datei.left(12);
  EXPECT_FALSE(LSV2DecodeDirEntry(zwoelf));
  EXPECT_EQ(zwoelf.size(), 12);
  // 15 characters are the fields and "P.H" without the closing NUL; the end of the buffer then
  // ends the name.
  QString ohneNul = datei.left(15);
  EXPECT_EQ(LSV2DecodeDirEntry(ohneNul)->Name, QStringLiteral("P.H"));
  EXPECT_TRUE(ohneNul.isEmpty());
}

TEST_F(LSV2FelderTest, TrailingNulsAreRemovedOnlyAtTheEnd) {
  QString t = NUL + QStringLiteral("AB") + NUL + NUL;
  EntferneNullzeichenAmEnde(t);
  EXPECT_EQ(t, NUL + QStringLiteral("AB"));
  QString nur = QString(3, NUL);
  EntferneNullzeichenAmEnde(nur);
  EXPECT_TRUE(nur.isEmpty());
}

TEST_F(LSV2FelderTest, ChecksumFillSumsFromPercentToQuestionMark) {
  struct Fall {
    const char* name;
    QByteArray vorher;
    QByteArray nachher;
  };
  // In the first case % and A give 0x25 + 0x41 = 0x66; line ends and the question mark add
  // nothing. The sum replaces the four digits after the "?" line. In "%A?B%C" the first sum is
  // dropped and B lies outside, so 0x25 + 0x43 = 0x68 remains.
  const Fall faelle[] = {
      {"Beispiel", QByteArray("%A\r\n?\r\n0000"), QByteArray("%A\r\n?\r\n0066")},
      {"zweiter Block zaehlt erst ab dem naechsten %",
       QByteArray("%A\r\n?\r\n0000\r\nZZ\r\n%B\r\n?\r\n0000"),
       QByteArray("%A\r\n?\r\n0066\r\nZZ\r\n%B\r\n?\r\n0067")},
      {"Blank und Steuerzeichen zaehlen nicht", QByteArray("% A\t\r\n?\r\n0000"),
       QByteArray("% A\t\r\n?\r\n0066")},
      {"? ohne Block verwirft die Summe", QByteArray("%A?B%C\r\n?\r\n0000"),
       QByteArray("%A?B%C\r\n?\r\n0068")},
      {"Zeichen ueber 127 mit ihrem Byte", QByteArray("%\x80" "\r\n?\r\n0000"),
       QByteArray("%\x80" "\r\n?\r\n00A5")},
      {"ohne %", QByteArray("A\r\n?\r\n0000"), QByteArray("A\r\n?\r\n0000")},
      {"leer", QByteArray(), QByteArray()},
  };
  for (const Fall& f : faelle) {
    QByteArray t = f.vorher;
    FillNcChecksum(t);
    EXPECT_EQ(t, f.nachher) << f.name;
  }
  // The sum wraps at 16 bits.
  QByteArray gross = QByteArray("%") + QByteArray(700, 'z') + QByteArray("?\r\n0000");
  // 37 + 700 x 122 = 85437, less 65536 is 19901, written as 4DBD.
  FillNcChecksum(gross);
  EXPECT_TRUE(gross.endsWith(QByteArray::number((37 + 700 * 122) % 65536, 16).toUpper().rightJustified(4, '0')));
}
