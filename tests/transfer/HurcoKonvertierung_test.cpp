/*
 * Checks the conversion between three forms of a Hurco program: plain text, a transfer form that
 * normally spends two characters from '0' to '?' on a character, and a disk form that sets bit 7
 * behind the first 12 bytes. A filled THurcoZeichen table goes into the conversions, which replace
 * the string in place and return -1 when they leave it alone. The tests start with the table
 * itself, go on to the conversions in both directions and their failures, and end with the readers
 * that take a display text, a file name or a folder from the data. The same sample program in its
 * three spellings serves as input and expected result throughout.
 */
#include "transfer/HurcoKonvertierung.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"
#include "TestUmgebung.h"

#include <QSet>
#include <stdexcept>

namespace {

// Filled once on first use and then shared read-only, so a test cannot influence a later one
// through the table. Tests that need an unfilled table create their own.
const THurcoZeichen& tabelle() {
  static const THurcoZeichen t = [] {
    THurcoZeichen z;
    z.Fuellen();
    return z;
  }();
  return t;
}

QString ausBytes(const QByteArray& b) { return cp1252::decode(b); }

// One small program in its three forms, written out by hand.
const QString kText = QStringLiteral("_ULTIMAX3_\r\nN1 G0\r\n");
// The first 16 characters are the coded "_ULTIMAX". A pair holds the high and the low four bits,
// each added to '0': "_" is 0x5F and becomes "5?". Behind the first 12 characters bit 7 is set
// first, so CR is "0=" in the header line but "8=" at the end.
const QString kUebertragung = QStringLiteral("5?554<54494=4158335?0=0:<>;1:0<7;08=8:");
// The header line with its CR LF is exactly 12 bytes and stays plain. Behind it bit 7 is set, so
// "N" 0x4E becomes 0xCE and the blank 0x20 becomes 0xA0.
const QString kDisk = ausBytes(QByteArray("_ULTIMAX3_\r\n\xCE\xB1\xA0\xC7\xB0\x8D\x8A"));
// Only 10 characters long, so nothing lies behind the 12th and its text and disk forms are the
// same.
const QString kKurz = QStringLiteral("_ULTIMAX3_");
const QString kFremd = QStringLiteral("%\r\nO1000\r\nG0 X1\r\nM30\r\n");

} // namespace

// Codes must be unique because decoding has only the pair to go by. Characters may repeat: LF is
// reached from both "0:" and "8:".
TEST(HurcoZeichen, TableHas140PairsWithUniqueCodesThatDecodeToTheirCharacter) {
  QSet<QString> codes;
  for (int i = 1; i <= HurcoZeichenMax; ++i) {
    const THurcoPaar& p = tabelle().paar(i);
    ASSERT_EQ(p.Code.size(), 2) << i;
    for (QChar c : p.Code) EXPECT_TRUE(c >= u'0' && c <= u'?') << i;
    codes.insert(p.Code);
    EXPECT_EQ(tabelle().HurcoZZinZ(p.Code), QString(p.Zeichen)) << i;
  }
  EXPECT_EQ(codes.size(), HurcoZeichenMax);
  EXPECT_FALSE(THurcoZeichen().gefuellt());
}

// The flag picks the header coding, which leaves bit 7 clear: "A" 0x41 is "41" with it and "<1"
// (0xC1) without it. A character with no code gives two blanks, which keeps the pairs behind it
// aligned, and so does input that is not exactly one character. TAB outside the header is the
// exception and comes back as itself.
TEST(HurcoZeichen, LooksUpCodesOfSingleCharactersAndCharactersOfCodes) {
  struct Fall {
    QString zeichen;
    bool erste12;
    QString code;
  };
  const Fall faelle[] = {
      {"A", false, "<1"},  {"A", true, "41"},         {"\r", false, "8="}, {"\r", true, "0="},
      {" ", false, ":0"},  {QString(QChar(0xB4)), false, ">0"},            {"@", false, "<0"},
      {"`", false, "  "},  {"5", true, "  "},          {"\t", false, "\t"}, {"\t", true, "  "},
      {"\x7f", false, "  "}, {QString(QChar(0xC4)), false, "  "},          {"", false, "  "},
      {"AB", false, "  "},
  };
  for (const Fall& f : faelle) EXPECT_EQ(tabelle().HurcoZinZZ(f.zeichen, f.erste12), f.code) << f.code.toStdString();

  EXPECT_EQ(tabelle().HurcoZZinZ("0:"), "\n");
  EXPECT_EQ(tabelle().HurcoZZinZ("8:"), "\n");
  EXPECT_EQ(tabelle().HurcoZZinZ("X"), "X");
  // In the other direction an unknown pair or an empty code becomes "?", while a single character
  // is handed back unchanged.
  EXPECT_EQ(tabelle().HurcoZZinZ("ZZ"), "?");
  EXPECT_EQ(tabelle().HurcoZZinZ("8"), "8");
  EXPECT_EQ(tabelle().HurcoZZinZ(""), "?");
}

TEST(HurcoKonvertierung, EncodesTheHeaderWithItsOwnGroupAndRoundTrips) {
  QString s = QStringLiteral("_ULTIMAX");
  EXPECT_EQ(KonvertiereDatenSenden(tabelle(), 1, s), 1);
  EXPECT_EQ(s, kHurcoKopfCodiert);

  s = QStringLiteral("_ULTIMAX3_\r\n");
  KonvertiereDatenSenden(tabelle(), 1, s);
  EXPECT_EQ(s, kHurcoKopfCodiert + "33" + "5?" + "0=" + "0:");

  // The "A" is the 13th character and therefore the first with bit 7 set, which makes it "<1"
  // instead of "41".
  s = QStringLiteral("_ULTIMAX3_\r\nA");
  KonvertiereDatenSenden(tabelle(), 1, s);
  EXPECT_TRUE(s.endsWith("0:<1")) << s.toStdString();
  EXPECT_EQ(KonvertiereDatenEmpfangen(tabelle(), 1, s), 1);
  EXPECT_EQ(s, QStringLiteral("_ULTIMAX3_\r\nA"));
}

TEST(HurcoKonvertierung, CharactersWithoutCodeBecomeBlanksAndControlsStaySingle) {
  // "5" in the header line has no header code; "`" has no code at all.
  QString s = QStringLiteral("_ULTIMAX5_\r\nG`");
  KonvertiereDatenSenden(tabelle(), 1, s);
  EXPECT_EQ(s, kHurcoKopfCodiert + "  " + "5?0=0:" + "<7" + "  ");

  // A TAB after the header stays raw, so decoding reads the pairs behind it shifted.
  s = QStringLiteral("_ULTIMAX3_\r\n\tAB");
  KonvertiereDatenSenden(tabelle(), 1, s);
  EXPECT_EQ(s, kHurcoKopfCodiert + "335?0=0:" + "\t" + "<1<2");
  KonvertiereDatenEmpfangen(tabelle(), 1, s);
  EXPECT_EQ(s, QStringLiteral("_ULTIMAX3_\r\n??2"));
}

// On receiving, the result names the form that was found: 0 text, 1 transfer, 2 disk. Sending with
// type 1 returns 1 for text and 2 for disk data, whereas types 100 and 200 return 0 for text. -1
// means that the type does not handle this form, and the data must then come back unchanged. The
// short text returns 0 although it looks the same afterwards, because it was accepted and merely
// had nothing to change.
TEST(HurcoKonvertierung, EachTypeConvertsOnlyTheFormsItIsMadeFor) {
  struct Fall {
    const char* name;
    bool senden;
    int typ;
    QString ein;
    int ergebnis;
    QString aus;
  };
  const Fall faelle[] = {
      {"send 1 text", true, 1, kText, 1, kUebertragung},
      {"send 1 disk", true, 1, kDisk, 2, kUebertragung},
      {"send 1 transfer stays", true, 1, kUebertragung, -1, kUebertragung},
      {"send 1 foreign stays", true, 1, kFremd, -1, kFremd},
      {"send 100 text", true, 100, kText, 0, kUebertragung},
      {"send 100 disk stays", true, 100, kDisk, -1, kDisk},
      {"send 200 text", true, 200, kText, 0, kDisk},
      {"send 200 short text", true, 200, kKurz, 0, kKurz},
      {"send 200 disk stays", true, 200, kDisk, -1, kDisk},
      {"send 200 transfer stays", true, 200, kUebertragung, -1, kUebertragung},
      {"send unknown type", true, 2, kText, -1, kText},
      {"receive 0 transfer", false, 0, kUebertragung, 1, kUebertragung},
      {"receive 0 disk", false, 0, kDisk, 2, kUebertragung},
      {"receive 0 text", false, 0, kText, 0, kUebertragung},
      {"receive 0 foreign", false, 0, kFremd, -1, kFremd},
      {"receive 1 transfer", false, 1, kUebertragung, 1, kText},
      {"receive 1 disk", false, 1, kDisk, 2, kText},
      {"receive 1 text stays", false, 1, kText, -1, kText},
      {"receive 2 transfer", false, 2, kUebertragung, 1, kDisk},
      {"receive 2 text", false, 2, kText, 0, kDisk},
      {"receive 2 short text", false, 2, kKurz, 0, kKurz},
      {"receive 2 disk stays", false, 2, kDisk, -1, kDisk},
      {"receive 2 foreign stays", false, 2, kFremd, -1, kFremd},
      {"receive unknown type", false, 100, kUebertragung, -1, kUebertragung},
  };
  for (const Fall& f : faelle) {
    QString s = f.ein;
    const int r = f.senden ? KonvertiereDatenSenden(tabelle(), f.typ, s) : KonvertiereDatenEmpfangen(tabelle(), f.typ, s);
    EXPECT_EQ(r, f.ergebnis) << f.name;
    EXPECT_EQ(s, f.aus) << f.name;
  }
  // The depth must be back at 0 after converted and refused calls alike.
  EXPECT_EQ(SanduhrTiefe(), 0);
}

// The disk form contains byte 0x8D, to which Windows-1252 assigns no character. Decoding and
// encoding must still carry it through, or the CR would be lost between saving and loading.
TEST(HurcoKonvertierung, DiskFormSurvivesSavingAndLoadingByteForByte) {
  QTemporaryDir dir;
  QString s = kUebertragung;
  ASSERT_EQ(KonvertiereDatenEmpfangen(tabelle(), 2, s), 1);
  const QByteArray bytes = cp1252::encode(s);
  EXPECT_TRUE(bytes.contains('\x8D') && bytes.contains('\x8A'));  // CR and LF with bit 7
  SchreibeDatei(dir.filePath("P.HD3"), bytes);
  QString geladen = cp1252::decode(LeseDatei(dir.filePath("P.HD3")));
  EXPECT_EQ(geladen, kDisk);
  EXPECT_EQ(KonvertiereDatenEmpfangen(tabelle(), 1, geladen), 2);
  EXPECT_EQ(geladen, kText);
}

TEST(HurcoKonvertierung, AFailedConversionLeavesTheDataUntouchedAndIsReported) {
  TestUmgebung t;
  // The hook makes the conversion throw from inside, which has to end as -1 plus a reported error
  // and not reach the caller. Only non-fatal checks stand before the reset below, so the hook is
  // removed even if one of them fails and cannot affect later tests.
  SetzeHurcoKonvertierungTestHook([] { throw std::runtime_error("kein Speicher"); });
  QString s = kText;
  EXPECT_EQ(KonvertiereDatenSenden(tabelle(), 1, s, t.umgebung()), -1);
  EXPECT_EQ(s, kText);
  QString u = kUebertragung;
  EXPECT_EQ(KonvertiereDatenEmpfangen(tabelle(), 1, u, t.umgebung()), -1);
  EXPECT_EQ(u, kUebertragung);
  SetzeHurcoKonvertierungTestHook(nullptr);
  // A table that was never filled would code everything as blanks.
  const THurcoZeichen leer;
  EXPECT_EQ(KonvertiereDatenSenden(leer, 1, s, t.umgebung()), -1);
  EXPECT_EQ(s, kText);
  EXPECT_EQ(KonvertiereDatenEmpfangen(leer, 2, s, t.umgebung()), 0);  // no coding needed
  EXPECT_EQ(s, kDisk);
  // Three of the four calls report: the two stopped by the hook and the send with the empty table.
  // Turning text into disk form only sets bit 7 and succeeds without a table.
  ASSERT_EQ(t.fehler.size(), 3);
  EXPECT_EQ(t.fehler[0].first, QStringLiteral("Fehler beim Konvertieren der Daten"));
  EXPECT_TRUE(t.fehler[0].second.contains("kein Speicher"));
  EXPECT_EQ(SanduhrTiefe(), 0);
}

TEST(HurcoKonvertierung, FileBytesGiveWhatTheConversionOfTheirCharactersGives) {
  // A large transfer form is decoded in parts; pairs without a character, high
  // bytes and a single byte at the end are read as the conversion reads them.
  QByteArray gross = kUebertragung.toLatin1();
  while (gross.size() < (5 << 20)) gross += "335?0=0:<>;1:0<7;08=8:99\x80\xFF";
  gross += '4';
  const QByteArray uebertragung = kUebertragung.toLatin1();
  // left(15) cuts the 16-character coded header one short, and the empty array covers a file
  // without content.
  for (const QByteArray& b : {uebertragung, QByteArray(uebertragung + "4"), gross, cp1252::encode(kDisk), kText.toLatin1(),
                              kFremd.toLatin1(), uebertragung.left(15), QByteArray()}) {
    QString erwartet = ausBytes(b);
    const int form = KonvertiereDatenEmpfangen(tabelle(), 1, erwartet);
    // The old content shows that the target is overwritten for every input, including the empty
    // one and data that is not converted.
    QString s = QStringLiteral("alt");
    EXPECT_EQ(HurcoBytesEmpfangen(tabelle(), b, s), form) << b.left(40).toStdString();
    EXPECT_EQ(s, erwartet) << b.left(40).toStdString();
  }
  // A failure is reported as the conversion's, and the text is the bytes as read.
  TestUmgebung t;
  SetzeHurcoKonvertierungTestHook([] { throw std::runtime_error("kein Speicher"); });
  QString s;
  EXPECT_EQ(HurcoBytesEmpfangen(tabelle(), uebertragung, s, t.umgebung()), -1);
  EXPECT_EQ(s, kUebertragung);
  SetzeHurcoKonvertierungTestHook(nullptr);
  const THurcoZeichen leer;
  EXPECT_EQ(HurcoBytesEmpfangen(leer, uebertragung, s, t.umgebung()), -1);
  EXPECT_EQ(s, kUebertragung);
  ASSERT_EQ(t.fehler.size(), 2);
  EXPECT_TRUE(t.fehler[0].second.contains("kein Speicher"));
  EXPECT_EQ(t.fehler[1].first, QStringLiteral("Fehler beim Konvertieren der Daten"));
  EXPECT_EQ(SanduhrTiefe(), 0);
}

// The extra 0xC1 in the last case loses bit 7 and becomes 0x41, "A".
TEST(HurcoInAssci, ShowsTransferAndDiskFormAsTextAndLeavesOtherTexts) {
  struct Fall {
    QString ein, aus;
  };
  const Fall faelle[] = {{kUebertragung, kText}, {kDisk, kText}, {kText, kText}, {kFremd, kFremd}, {"", ""},
                         // bit 7 is cleared wherever it stands in disk data
                         {kDisk + QChar(0xC1), kText + "A"}};
  for (const Fall& f : faelle) {
    QString s = f.ein;
    HurcoInAssci(tabelle(), s);
    EXPECT_EQ(s, f.aus) << f.ein.toStdString();
  }
}

// The name is the header line's successor with its blanks trimmed, and the extension matches in
// either case. The folder comes from the line that ends in the given name, without the drive and
// without the name itself. Text and transfer form have to give the same answers.
TEST(HurcoDateiname, TakesNameAndFolderFromTheHeadOfTheData) {
  const QString text = QStringLiteral("_ULTIMAX3_\r\n WELLE.HD3 \r\nC:\\PROG\\TEIL1\\WELLE.HD3\r\nN1\r\n");
  QString uebertragung = text;
  KonvertiereDatenSenden(tabelle(), 1, uebertragung);
  for (const QString& daten : {text, uebertragung}) {
    EXPECT_EQ(HurcoDateiname(tabelle(), daten, ".HD3"), QStringLiteral("WELLE.HD3"));
    EXPECT_EQ(HurcoDateiname(tabelle(), daten, ".hd3"), QStringLiteral("WELLE.HD3"));
    EXPECT_EQ(HurcoVerzeichnis(tabelle(), daten, "WELLE.HD3"), QStringLiteral("\\PROG\\TEIL1"));
  }
  EXPECT_EQ(HurcoDateiname(tabelle(), text, ".NC"), QString());
  EXPECT_EQ(HurcoDateiname(tabelle(), text, ""), QString());
  EXPECT_EQ(HurcoVerzeichnis(tabelle(), text, "ANDERS.HD3"), QString());
  // "?" starts a name as well; a name without a line start before it is none.
  EXPECT_EQ(HurcoDateiname(tabelle(), "_ULTIMAX3_?TEIL.HD3", ".HD3"), QStringLiteral("TEIL.HD3"));
  EXPECT_EQ(HurcoDateiname(tabelle(), "TEIL.HD3\r\n", ".HD3"), QString());
  // Only the head of the data is searched: 150 characters of transfer form.
  QString spaet = QStringLiteral("_ULTIMAX3_\r\n") + QString(60, u'N') + "\r\nSPAET.HD3\r\n";
  KonvertiereDatenSenden(tabelle(), 1, spaet);
  EXPECT_EQ(HurcoDateiname(tabelle(), spaet, ".HD3"), QString());
  // A folder line must end within the 250 characters searched.
  EXPECT_EQ(HurcoVerzeichnis(tabelle(), "_ULTIMAX3_\r\nC:\\PROG\\WELLE.HD3", "WELLE.HD3"), QString());
}
