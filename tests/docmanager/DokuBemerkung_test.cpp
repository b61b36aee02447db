/*
 * Checks that a remark survives being saved and read again, and that a failed save is reported. In
 * memory lines end in a single line feed, on disk in CR LF. LeseBemerkung reports the encoding it
 * found and SichereBemerkung takes one to write, so handing that value back keeps a file as it
 * was. Failure comes back as false with a message in fehler.
 */
#include "docmanager/DokuBemerkung.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <QFile>

class DokuBemerkung : public MilloraTest {};

TEST_F(DokuBemerkung, SchreibtZeilenMitCrLfOhneLetztesZeilenende) {
  const QString d = pfad("TEIL1.BEM");
  QString fehler;
  ASSERT_TRUE(SichereBemerkung(d, QStringLiteral("Zeile1\n\u00c4nderung"), TListenKodierung::Ansi, fehler));
  // The line feed became 0d 0a, the umlaut the single cp1252 byte c4, and nothing follows the last
  // letter.
  EXPECT_EQ(LeseDatei(d).toHex(), QByteArray("5a65696c65310d0ac46e646572756e67"));
  // An empty memo removes the file; with none there, nothing happens.
  ASSERT_TRUE(SichereBemerkung(d, QString(), TListenKodierung::Ansi, fehler));
  EXPECT_FALSE(QFile::exists(d));
  EXPECT_TRUE(SichereBemerkung(d, QString(), TListenKodierung::Ansi, fehler));
}

TEST_F(DokuBemerkung, TextAusserhalbCp1252WirdUtf8MitMarke) {
  const QString d = pfad("X.BEM");
  QString fehler, text;
  const QString bem = QStringLiteral("Welle \u2300 20\nOK");  // the diameter sign has no cp1252 byte
  ASSERT_TRUE(SichereBemerkung(d, bem, TListenKodierung::Ansi, fehler));
  EXPECT_TRUE(LeseDatei(d).startsWith("\xEF\xBB\xBF"));
  TListenKodierung k;
  ASSERT_TRUE(LeseBemerkung(d, text, k, fehler));
  EXPECT_EQ(text, bem);
  EXPECT_EQ(k, TListenKodierung::Utf8);
}

TEST_F(DokuBemerkung, LiestJedesZeilenendeUndBehaeltDieKodierung) {
  // The bytes C4 80 would also be valid UTF-8, for one letter; without a mark they are read as
  // cp1252 and give two. The UTF-16 case states its length of 10 because a QByteArray made from a
  // bare char pointer ends at the first zero byte.
  struct Fall {
    QByteArray bytes;
    QString text;
    TListenKodierung kodierung;
  } faelle[] = {
      {"a\rb\nc\r\nd", QStringLiteral("a\nb\nc\nd"), TListenKodierung::Ansi},
      {"\xC4\x80", QStringLiteral("\u00c4\u20ac"), TListenKodierung::Ansi},
      {"\xEF\xBB\xBF\xC3\x84", QStringLiteral("\u00c4"), TListenKodierung::Utf8},
      {QByteArray("\xFF\xFE\x41\x00\x0D\x00\x0A\x00\x42\x00", 10), QStringLiteral("A\nB"), TListenKodierung::Utf16LE},
  };
  for (const Fall& f : faelle) {
    const QString d = pfad("R.BEM");
    SchreibeDatei(d, f.bytes);
    QString text, fehler;
    TListenKodierung k;
    ASSERT_TRUE(LeseBemerkung(d, text, k, fehler));
    EXPECT_EQ(text, f.text);
    EXPECT_EQ(k, f.kodierung);
    // Written back in the encoding it was read in, mark included.
    ASSERT_TRUE(SichereBemerkung(d, text, k, fehler));
    QString nochmal;
    TListenKodierung k2;
    ASSERT_TRUE(LeseBemerkung(d, nochmal, k2, fehler));
    EXPECT_EQ(nochmal, f.text);
    EXPECT_EQ(k2, f.kodierung);
  }
}

TEST_F(DokuBemerkung, FehlgeschlagenesSchreibenWirdGemeldet) {
  // A folder where the remark file should be: nothing can replace it.
  const QString d = pfad("T.BEM");
  ASSERT_TRUE(QDir().mkpath(d));
  QString fehler;
  EXPECT_FALSE(SichereBemerkung(d, QStringLiteral("neu"), TListenKodierung::Ansi, fehler));
  EXPECT_FALSE(fehler.isEmpty());
  EXPECT_TRUE(QFileInfo(d).isDir());
}

TEST_F(DokuBemerkung, VollePlatteLaesstDieAlteBemerkungStehen) {
  const QString d = pfad("P1.BEM");
  SchreibeDatei(d, "alte Bemerkung");
  for (qsizetype n : {qsizetype(20), kGrosseDatei}) {
    // The 20-character text is made to fail at the Leeren step, the long one at Schreiben; both
    // must give the same message and leave the old content.
    SchreibFehlerBeim voll(n < 1000 ? SchreibSchritt::Leeren : SchreibSchritt::Schreiben);
    QString fehler;
    EXPECT_FALSE(SichereBemerkung(d, QString(n, u'b'), TListenKodierung::Ansi, fehler)) << n;
    EXPECT_EQ(fehler, kKeinPlatz);
    EXPECT_EQ(LeseDatei(d), "alte Bemerkung") << n;
  }
}
