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
