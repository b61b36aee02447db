/*
 * Checks that files packed or unpacked in place agree with the zlib-flate tool in both directions,
 * and that input which is no zlib stream is refused and left unchanged.
 */
#include "docmanager/DokuZLib.h"
#include "support/TestHelpers.h"

#include <QFile>

class DokuZLib : public MilloraTest {};

TEST_F(DokuZLib, HinUndZurueckMitZlibFlate) {
  // The length 31 is given because a QByteArray built from the literal alone would end at the NUL
  // after "mit".
  const QByteArray faelle[] = {
      QByteArray("Zeile 1\r\nZeile 2\r\n"),
      QByteArray("mit\0NUL und einzelnem\rCR\nund LF", 31),
  };
  for (const QByteArray& inhalt : faelle) {
    const QString d = pfad("T.NC");
    SchreibeDatei(d, inhalt);
    QString fehler;
    ASSERT_TRUE(KomprimiereZLibDatei(d, fehler)) << fehler.toStdString();
    EXPECT_EQ(FuehreAus("zlib-flate", {"-uncompress"}, LeseDatei(d)), inhalt);
    // A stream made by zlib-flate is unpacked to the same bytes.
    SchreibeDatei(d, FuehreAus("zlib-flate", {"-compress"}, inhalt));
    ASSERT_TRUE(DekomprimiereZLibDatei(d, fehler)) << fehler.toStdString();
    EXPECT_EQ(LeseDatei(d), inhalt);
  }
  // No zlib stream: the file stays as it was.
  const QString kaputt = pfad("kaputt.z");
  SchreibeDatei(kaputt, "kein zlib");
  QString fehler;
  EXPECT_FALSE(DekomprimiereZLibDatei(kaputt, fehler));
  EXPECT_EQ(LeseDatei(kaputt), QByteArray("kein zlib"));
  // A missing file is reported as a failure.
  EXPECT_FALSE(KomprimiereZLibDatei(pfad("fehlt"), fehler));
}
