/*
 * Saves small synthetic pictures through the encoder and the file writer, then has outside tools
 * read the results back, so the encoder is not checked against itself. Pictures go through
 * Sichern, which encodes to bytes in memory and only then writes them. Name suggestions, the
 * automatic copy and the window placement are plain value checks with fixed inputs.
 */
#include "docmanager/BildAnsichtPlatz.h"
#include "docmanager/BildSichern.h"

#include "support/TestHelpers.h"

#include <QDir>

namespace {

class BildSichernTest : public MilloraTest {
protected:
  static QImage Bild() {
    QImage b(40, 30, QImage::Format_RGB32);
    // The factors keep each channel within a byte: the largest values are 39*6=234, 29*8=232 and
    // 68*3=204.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) b.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) * 3));
    return b;
  }
  QString Sichern(const QString& name, const QImage& bild, int qualitaet = 75, bool ohneMaske = false) {
    const QString datei = pfad(name);
    QString fehler;
    const QByteArray daten = BildKodieren(bild, datei, qualitaet, ohneMaske, &fehler);
    EXPECT_FALSE(daten.isEmpty()) << name.toStdString() << " " << fehler.toStdString();
    EXPECT_TRUE(BildDateiSchreiben(datei, daten, false, {}, &fehler)) << fehler.toStdString();
    return datei;
  }
};

}  // namespace

TEST_F(BildSichernTest, NamesAndAutomaticCopy) {
  const QString filter = "JPEG (*.JPG,*.JPEG)|*.JPG;*.JPEG;|PNG (*.PNG)|*.PNG;";
  // An extension the filter lacks is replaced by the filter's first one, a listed one stays, and a
  // missing one is appended.
  EXPECT_EQ(SichernAlsVorschlag("/a/x.xyz", filter), "x.JPG");
  EXPECT_EQ(SichernAlsVorschlag("/a/x.png", filter), "x.png");
  EXPECT_EQ(SichernAlsVorschlag("/a/ohne", filter), "ohne.JPG");
  const QDateTime zeit(QDate(2026, 1, 2), QTime(3, 4, 5));
  EXPECT_EQ(AutoKopieName("/a/Bild.jpg", zeit), "/a/Bild-bis20260102-030405.jpg");

  const QString datei = pfad("Bild.jpg");
  SchreibeDatei(datei, "alt");
  // With true as third argument the old content must survive under the AutoKopieName for the same
  // time.
  ASSERT_TRUE(BildDateiSchreiben(datei, "neu", true, zeit));
  EXPECT_EQ(LeseDatei(datei), "neu");
  EXPECT_EQ(LeseDatei(pfad("Bild-bis20260102-030405.jpg")), "alt");

  // A target that cannot be replaced stays; the reason comes back.
  QDir(m_dir.path()).mkdir("ordner.jpg");
  QString fehler;
  EXPECT_FALSE(BildDateiSchreiben(pfad("ordner.jpg"), "neu", false, zeit, &fehler));
  EXPECT_FALSE(fehler.isEmpty());
  EXPECT_TRUE(QFileInfo(pfad("ordner.jpg")).isDir());
}

TEST_F(BildSichernTest, WritersByExtension) {
  EXPECT_EQ(FuehreAus("identify", {"-format", "%Q", Sichern("q75.jpg", Bild())}), "75");
  EXPECT_EQ(FuehreAus("identify", {"-format", "%Q", Sichern("q90.JPEG", Bild(), 90)}), "90");

  const QByteArray bmp = LeseDatei(Sichern("b.bmp", Bild().convertToFormat(QImage::Format_RGB16)));
  // Guards the raw header reads below, which reach up to byte 33.
  ASSERT_GT(bmp.size(), 34);
  // The casts stop a signed char from spreading its sign bit over the combined little-endian
  // value.
  EXPECT_EQ(quint8(bmp[28]) | quint8(bmp[29]) << 8, 16);  // biBitCount
  EXPECT_EQ(bmp.mid(30, 4), QByteArray(4, '\0'));          // BI_RGB

  // (FreeImage's J2K writer fails on this platform; it reports that as any failed writer.)
  for (const char* name : {"p.png", "t.tif"}) {
    SCOPED_TRACE(name);
    const QByteArray info = FuehreAus("identify", {"-format", "%w %h", Sichern(name, Bild())});
    EXPECT_EQ(info, "40 30");
  }

  // Icons: transparent exactly where the bottom-left colour was, or opaque.
  QImage symbol(16, 16, QImage::Format_RGB32);
  symbol.fill(qRgb(255, 0, 255));
  // The diagonal stops short of the corners, so the bottom-left pixel keeps the fill colour that
  // becomes transparent.
  for (int i = 4; i < 12; ++i) symbol.setPixel(i, i, qRgb(0, 0, 0));
  const QString mit = Sichern("mit.ico", symbol), ohne = Sichern("ohne.ico", symbol, 75, true);
  FuehreAus("icotool", {"-x", "-o", pfad("mit.png"), mit});
  FuehreAus("icotool", {"-x", "-o", pfad("ohne.png"), ohne});
  EXPECT_EQ(FuehreAus("identify", {"-format", "%[opaque]", pfad("ohne.png")}).toLower(), "true");
  const QImage zurueck(pfad("mit.png"));
  ASSERT_FALSE(zurueck.isNull());
  EXPECT_EQ(qAlpha(zurueck.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(zurueck.pixel(5, 5)), 255);

  QString fehler;
  // An extension without a writer gives empty bytes, and the message names the file without its
  // folder.
  EXPECT_TRUE(BildKodieren(Bild(), pfad("x.unbekannt"), 75, false, &fehler).isEmpty());
  EXPECT_EQ(fehler, "Die Datei \"x.unbekannt\" konnte nicht gesichert werden!");
}

TEST(BildAnsichtPlatz, StandardAndKeptOnTheDesktop) {
  const QRect monitor(0, 0, 1920, 1080);
  const QRect p = BildAnsichtStandardPlatz(monitor);
  // Three quarters of the monitor: 1920 gives 1440 and 1080 gives 810. Centred, that leaves 240 at
  // the left and 135-15=120 at the top.
  EXPECT_EQ(p.size(), QSize(1440, 810));
  EXPECT_EQ(p.left(), 240);
  EXPECT_EQ(p.top(), (1080 - 810) / 2 - 15);
  // Off the desktop (a monitor removed): back to the monitor's edge.
  EXPECT_EQ(BildAnsichtAufDesktop(QRect(2500, 100, 800, 600), monitor, monitor).topLeft(), QPoint(0, 100));
  // Only the axis that is off the desktop is moved; x stays at 100.
  EXPECT_EQ(BildAnsichtAufDesktop(QRect(100, -700, 800, 600), monitor, monitor).topLeft(), QPoint(100, 0));
  // Still 50 pixels showing: kept.
  EXPECT_EQ(BildAnsichtAufDesktop(QRect(1870, 100, 800, 600), monitor, monitor).topLeft(), QPoint(1870, 100));
  // The left-hand counterpart: -750+800 leaves 50 pixels showing.
  EXPECT_EQ(BildAnsichtAufDesktop(QRect(-750, 100, 800, 600), monitor, monitor).topLeft(), QPoint(-750, 100));
}
