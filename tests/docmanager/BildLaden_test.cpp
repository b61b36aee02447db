#include "docmanager/BildLaden.h"

#include "common/FreeWinBitmap.h"
#include "support/TestHelpers.h"

namespace {

class BildLadenTest : public MilloraTest {
protected:
  QString Png(const char* name, const char* farbe, const char* groesse = "16x16") {
    const QString p = pfad(name);
    FuehreAus("convert", {"-size", groesse, QString("xc:%1").arg(farbe), p});
    return p;
  }
};

}  // namespace

TEST_F(BildLadenTest, MultiPageFormatsFromMemory) {
  for (const char* n : {"a.TIF", "b.tiff", "c.Ico", "d.gif"}) EXPECT_TRUE(IstMehrseitigesBildFormat(n)) << n;
  for (const char* n : {"a.png", "b.jpg", "tif"}) EXPECT_FALSE(IstMehrseitigesBildFormat(n)) << n;

  const QString r = Png("r.png", "red"), g = Png("g.png", "green");
  const QString gif = pfad("a.gif"), ico = pfad("a.ico"), tif1 = pfad("eins.tif");
  FuehreAus("convert", {r, g, gif});
  const QString r32 = Png("r32.png", "blue", "32x32");
  FuehreAus("icotool", {"-c", "-o", ico, r, r32});
  FuehreAus("convert", {r, tif1});
  for (const auto& [datei, seiten] : {std::pair{gif, 2}, std::pair{ico, 2}, std::pair{tif1, 1}}) {
    TFreeMultiBitmap multi;
    ASSERT_TRUE(LadeMultiFreeImageBild(datei, multi)) << datei.toStdString();
    EXPECT_EQ(multi.GetPageCount(), seiten) << datei.toStdString();
  }
  TFreeMultiBitmap multi;
  EXPECT_FALSE(LadeMultiFreeImageBild(pfad("fehlt.tif"), multi));
}

TEST_F(BildLadenTest, QtReadersByContentWithinTheLimit) {
  const QString png = Png("x.png", "red");
  QFile::copy(png, pfad("ohne.dat"));
  EXPECT_EQ(LadeQtBild(pfad("ohne.dat")).size(), QSize(16, 16));
  TFreeWinBitmap bild;
  EXPECT_TRUE(LadeFreeImageBild(png, bild));
  QString fehler;
  SchreibeDatei(pfad("kein.png"), "kein Bild");
  EXPECT_TRUE(LadeQtBild(pfad("kein.png"), &fehler).isNull());
  EXPECT_FALSE(fehler.isEmpty());
}

namespace {
quint32 Crc32(const QByteArray& daten) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : daten) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
QByteArray PngBlock(const QByteArray& typ, const QByteArray& inhalt) {
  QByteArray b;
  const auto be32 = [&b](quint32 v) {
    for (int s = 24; s >= 0; s -= 8) b.append(char((v >> s) & 0xFF));
  };
  be32(quint32(inhalt.size()));
  b += typ + inhalt;
  be32(Crc32(typ + inhalt));
  return b;
}
// A valid PNG of one bit a pixel whose header announces breite x hoehe; one row of data follows.
QByteArray PngKopf(quint32 breite, quint32 hoehe) {
  QByteArray ihdr;
  for (const quint32 v : {breite, hoehe})
    for (int s = 24; s >= 0; s -= 8) ihdr.append(char((v >> s) & 0xFF));
  ihdr += QByteArray("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  const QByteArray zeile(int(1 + (breite + 7) / 8), '\0');
  return QByteArray("\x89PNG\r\n\x1a\n") + PngBlock("IHDR", ihdr) + PngBlock("IDAT", qCompress(zeile).mid(4)) +
         PngBlock("IEND", {});
}
}  // namespace

TEST_F(BildLadenTest, AHugePictureIsRefusedByItsHeaderWhateverTheBitDepth) {
  // 100000 x 100000 at 1 bit fits in memory packed, but not as the 32-bit picture that is drawn.
  for (const int bpp : {1, 8, 32}) EXPECT_FALSE(TFreeBitmap::GroesseErlaubt(100000, 100000, bpp)) << bpp;
  // A photo of 100 megapixels with alpha and an A0 sheet scanned at 400 dpi still open;
  // a gigabyte of decoded pixels does not.
  EXPECT_TRUE(TFreeBitmap::GroesseErlaubt(10000, 10000, 32));
  EXPECT_TRUE(TFreeBitmap::GroesseErlaubt(13110, 18720, 1));
  EXPECT_FALSE(TFreeBitmap::GroesseErlaubt(16384, 16384, 32));
  const QString riesig = pfad("riesig.png");
  SchreibeDatei(riesig, PngKopf(100000, 100000));
  TFreeWinBitmap bild;
  EXPECT_FALSE(LadeFreeImageBild(riesig, bild));
  QString fehler;
  EXPECT_TRUE(LadeQtBild(riesig, &fehler).isNull());
  EXPECT_EQ(fehler, QStringLiteral("Das Bild ist zu groß (100000 x 100000 Pixel)."));
  // The same header at a small size is a picture.
  SchreibeDatei(pfad("klein.png"), PngKopf(9, 1));
  EXPECT_TRUE(LadeFreeImageBild(pfad("klein.png"), bild));
  EXPECT_EQ(bild.GetWidth(), 9);
}
