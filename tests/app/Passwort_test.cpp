/*
 * Checks how a password becomes stored text and is tested against it later. NeuesPasswort builds a
 * PasswortStand, SchreibePasswortStand and LesePasswortStand carry it through an ini file, and
 * Pruefe compares an entry with it. An older form, a position-weighted character sum, is still
 * read and gives way to a hash on the first right entry.
 */
#include "app/Passwort.h"
#include "platform/MemIniFile.h"

#include <gtest/gtest.h>

namespace {

class PasswortTest : public ::testing::Test {
protected:
  // The count is a global and becomes part of the hash text, so the "$1000$" prefix expected below
  // depends on it. TearDown restores the normal count, which would otherwise stay lowered for
  // later tests in the same process.
  void SetUp() override { PasswortIterationenNeu = 1000; }
  void TearDown() override { PasswortIterationenNeu = kPasswortIterationen; }
};

TEST(PasswortSumme, WeighsEachCharacterByItsPosition) {
  EXPECT_EQ(PasswortSumme("abc"), 97 * 1 + 98 * 2 + 99 * 3);
  EXPECT_EQ(PasswortSumme("abc"), 590);
  EXPECT_NE(PasswortSumme("abc"), PasswortSumme("ABC"));
  EXPECT_NE(PasswortSumme("abc"), PasswortSumme("cba"));
  EXPECT_EQ(PasswortSumme(""), 0);
  // Long texts wrap around in 32 bits instead of failing.
  EXPECT_NO_THROW(PasswortSumme(QString(100000, QChar(0xFFFF))));
}

// Test vectors of RFC 7914, section 11.
TEST(Pbkdf2HmacSha256, GivesTheKeysOfThePublishedVectors) {
  EXPECT_EQ(Pbkdf2HmacSha256("passwd", "salt", 1, 64).toHex(),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(Pbkdf2HmacSha256("Password", "NaCl", 80000, 64).toHex(),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST_F(PasswortTest, ANewPasswordIsStoredAsASaltedHashOnly) {
  const PasswortStand a = NeuesPasswort("geheim", true, false);
  const PasswortStand b = NeuesPasswort("geheim", true, false);
  EXPECT_TRUE(a.Hash.startsWith("pbkdf2-sha256$1000$"));
  EXPECT_NE(a.Hash, b.Hash);  // a fresh salt each time
  EXPECT_FALSE(a.Hash.contains("geheim"));
  PasswortStand p = a;
  EXPECT_TRUE(p.Pruefe("geheim"));
  EXPECT_FALSE(p.Pruefe("Geheim"));
  EXPECT_FALSE(p.Pruefe(""));
  EXPECT_EQ(p, a);

  TMemIniFile ini;
  SchreibePasswortStand(ini, a);
  EXPECT_EQ(ini.ReadString("Sonstiges", "Passwort-Hash", ""), a.Hash);
  PasswortStand gelesen;
  LesePasswortStand(ini, gelesen);
  EXPECT_EQ(gelesen, a);
  EXPECT_TRUE(gelesen.BeimStart);
  EXPECT_FALSE(gelesen.FuerEinstellungen);
}

TEST_F(PasswortTest, ADamagedHashOpensNothing) {
  const QString gut = NeuesPasswort("geheim", true, true).Hash;
  QString anderesSalz = gut;
  // The separators before this point are at 13 and 18, so a search from 20 finds the third one,
  // and the character changed is the first after it. Swapping A and B keeps the text well formed,
  // so only the comparison can refuse it.
  anderesSalz[gut.indexOf('$', 20) + 1] = anderesSalz[gut.indexOf('$', 20) + 1] == 'A' ? 'B' : 'A';
  for (const QString& hash : {anderesSalz, QString("pbkdf2-sha256$0$AAAA$AAAA"), QString("md5$1$AAAA$AAAA"),
                              QString("pbkdf2-sha256$99999999$AAAA$AAAA"), QString("kaputt")}) {
    PasswortStand p;
    p.Hash = hash;
    EXPECT_TRUE(p.Gesetzt());
    EXPECT_FALSE(p.Pruefe("geheim")) << hash.toStdString();
  }
}

TEST_F(PasswortTest, ALegacySumOpensOnceAndIsReplacedByAHash) {
  TMemIniFile ini;
  // 590 is the sum of "abc". The values 590, 590 and -100 together read as a password asked for at
  // the start but not for the settings.
  ini.SetStrings({"[Sonstiges]", "Standard Zahl1=590", "Standard Zahl2=590", "Standard Zahl3=-100"});
  PasswortStand p;
  LesePasswortStand(ini, p);
  EXPECT_TRUE(p.Gesetzt());
  EXPECT_TRUE(p.BeimStart);
  EXPECT_FALSE(p.FuerEinstellungen);
  // A wrong entry must not convert anything: "ABC" gives 65 + 132 + 201 = 398, so the old sum
  // stays in force.
  EXPECT_FALSE(p.Pruefe("ABC"));
  EXPECT_TRUE(p.AlteSummeGesetzt);
  EXPECT_TRUE(p.Pruefe("abc"));
  EXPECT_FALSE(p.AlteSummeGesetzt);
  EXPECT_FALSE(p.Hash.isEmpty());
  SchreibePasswortStand(ini, p);
  EXPECT_FALSE(ini.ValueExists("Sonstiges", "Standard Zahl1"));
  EXPECT_FALSE(ini.ValueExists("Sonstiges", "Standard Zahl3"));
  // From now on only the password itself opens, no longer any text of the same sum.
  PasswortStand neu;
  LesePasswortStand(ini, neu);
  EXPECT_TRUE(neu.BeimStart);
  EXPECT_TRUE(neu.Pruefe("abc"));
  // 100 * 1 + 245 * 2 = 590, so this text has the same sum as "abc" and tells a hash check from a
  // sum check.
  ASSERT_EQ(PasswortSumme(QStringLiteral("d\u00f5")), 590);
  EXPECT_FALSE(neu.Pruefe(QStringLiteral("d\u00f5")));
}

TEST_F(PasswortTest, NoPasswordWhereTheFileHoldsNoneOrOnlyTheMasterMarker) {
  for (const QStringList& zeilen : {QStringList{}, QStringList{"[Sonstiges]", "Standard Zahl1=-100"},
                                    QStringList{"[Sonstiges]", "Standard Zahl1=-1", "Standard Zahl2=-1",
                                                "Standard Zahl3=-1"}}) {
    TMemIniFile ini;
    ini.SetStrings(zeilen);
    PasswortStand p;
    // The leftover hash shows that reading clears a password the file does not hold.
    p.Hash = "vorher";
    LesePasswortStand(ini, p);
    EXPECT_FALSE(p.Gesetzt()) << zeilen.join('|').toStdString();
  }
  // Removing the password removes every trace of it.
  TMemIniFile ini;
  SchreibePasswortStand(ini, NeuesPasswort("geheim", true, true));
  SchreibePasswortStand(ini, PasswortStand());
  EXPECT_TRUE(ini.ReadSection("Sonstiges").isEmpty());
}

} // namespace
