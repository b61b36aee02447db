/*
 * Checks the special pages' calculations against command line tools instead of fixed tables:
 * printf for number systems, date for calendar values, zint for barcodes and bc for angles. Each
 * test passes the same input to the calculator function and to the tool and compares the texts.
 * Fixed expectations are added for refused input, where the functions return no value, empty
 * fields or an error text. The tools have to be installed for the tests to pass.
 */
#include "calculator/Spezialseiten.h"

#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <cmath>

namespace {
// What the shell tool prints, without the line end.
QString Ausgabe(const QString& programm, const QStringList& argumente) {
  return QString::fromUtf8(FuehreAus(programm, argumente)).trimmed();
}

// The human-readable text under a barcode that zint draws.
QString ZintText(const QStringList& argumente) {
  const QStringList zeilen =
      QString::fromUtf8(FuehreAus("zint", argumente + QStringList{"--filetype=svg", "--direct"})).split(u'\n');
  QString text;
  // The text stands on the line before its closing tag, so the loop starts at 1 to have a line to
  // look back at. A barcode text drawn in several pieces is joined in order.
  for (qsizetype i = 1; i < zeilen.size(); ++i)
    if (zeilen[i].trimmed() == "</text>") text += zeilen[i - 1].trimmed();
  return text;
}
}  // namespace

TEST(Spezialseiten, Zahlensysteme) {
  EXPECT_EQ(BaseNConvert(10, 16, "255"), QStringLiteral("FF"));
  EXPECT_EQ(BaseNConvert(10, 2, "255"), QStringLiteral("11111111"));
  EXPECT_EQ(BaseNConvert(10, 8, "255"), QStringLiteral("377"));
  EXPECT_EQ(BaseNConvert(16, 10, "ff"), QStringLiteral("255"));
  const QString max = QStringLiteral("9223372036854775807");
  EXPECT_EQ(DezZuHex(max), Ausgabe("printf", {"%X", max}));
  EXPECT_EQ(DezZuOkt(max), Ausgabe("printf", {"%o", max}));
  // The largest signed 64-bit number is 2^63 - 1, which is 63 ones in binary.
  EXPECT_EQ(DezZuBin(max), QString(63, u'1'));
  // Zero is converted without an error but gives an empty text, unlike the inputs below, which
  // give no value.
  EXPECT_EQ(BaseNConvert(10, 2, "0"), QString());
  // In turn: one above the 64-bit limit, a digit 8 in base 8, a minus sign, and the bases 1, 37
  // and 0.
  for (const auto& [von, nach, zahl] : {std::tuple{10, 16, "9223372036854775808"}, {8, 10, "78"}, {10, 2, "-5"},
                                        {1, 10, "0"}, {10, 37, "5"}, {0, 10, "1"}})
    EXPECT_FALSE(BaseNConvert(von, nach, zahl).has_value()) << zahl;
}

TEST(Spezialseiten, ZahlenfelderSchreibenDieAnderenDreiOderLeerenSie) {
  const ZahlFelder dez = WandleZahlensystem(ZahlFeld::Dez, "255");
  EXPECT_EQ(dez.hex, "FF");
  EXPECT_EQ(dez.bin, "11111111");
  EXPECT_EQ(dez.okt, "377");
  const ZahlFelder bin = WandleZahlensystem(ZahlFeld::Bin, "101");
  EXPECT_EQ(bin.dez, "5");
  EXPECT_EQ(bin.bin, "101");
  for (const auto& [feld, text] : {std::pair{ZahlFeld::Okt, "78"}, {ZahlFeld::Dez, "-5"},
                                   {ZahlFeld::Dez, "9223372036854775808"}, {ZahlFeld::Dez, "0"}}) {
    const ZahlFelder f = WandleZahlensystem(feld, text);
    const QString alle = f.dez + f.hex + f.bin + f.okt;
    // Joining the four fields shows two things at once: the typed field keeps its text and the
    // other three are empty. A typed 0 ends up the same way as invalid input.
    EXPECT_EQ(alle, QString::fromLatin1(text)) << text;
  }
}

TEST(Spezialseiten, KalenderwocheTagUndWochentagWieGnuDate) {
  // Every day 1901..2099 and samples outside, in one run of date.
  QList<QDate> tage;
  for (QDate d(1901, 1, 1); d <= QDate(2099, 12, 31); d = d.addDays(1)) tage.append(d);
  // A step of 13 days moves the weekday back by one each time, so the samples of a year pass
  // through all seven weekdays.
  for (int jahr : {1600, 1752, 1800, 1900, 2100, 2200, 2400, 3000, 9999})
    for (QDate d(jahr, 1, 1); d.year() == jahr; d = d.addDays(13)) tage.append(d);
  QTemporaryFile liste;
  ASSERT_TRUE(liste.open());
  for (const QDate& d : tage) liste.write(d.toString(Qt::ISODate).toLatin1() + '\n');
  // date opens the file by its name, so lines still in the write buffer would be missing from its
  // input.
  liste.flush();
  // The three columns are the ISO week, the day of the year and the weekday from 1 for Monday. One
  // process for all dates avoids starting one per day.
  const QList<QByteArray> zeilen = FuehreAus("date", {"-u", "-f", liste.fileName(), "+%V %j %u"}).split('\n');
  // Splitting leaves an empty entry after the last line feed, so there may be more lines than
  // dates.
  ASSERT_GE(zeilen.size(), tage.size());
  static const QStringList namen = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
  int fehler = 0;
  // Stopping after five failures keeps a general error from printing tens of thousands of lines.
  for (qsizetype i = 0; i < tage.size() && fehler < 5; ++i) {
    const QList<QByteArray> soll = zeilen[i].split(' ');
    QString tag;
    const QString woche = GebeKalenderwocheUndTag(tage[i], &tag);
    // The week is compared as text, so its leading zero counts. The day is compared as a number,
    // because date pads it to three digits.
    if (woche != QString::fromLatin1(soll[0]) || tag.toInt() != soll[1].toInt() ||
        Wochentag(tage[i]) != namen[soll[2].toInt() - 1]) {
      ADD_FAILURE() << tage[i].toString(Qt::ISODate).toStdString() << ": " << woche.toStdString() << " "
                    << tag.toStdString() << " " << Wochentag(tage[i]).toStdString() << " statt "
                    << zeilen[i].toStdString();
      ++fehler;
    }
  }
  // The preset text shows that an invalid date clears the output parameter instead of leaving it
  // untouched.
  QString tag = "x";
  EXPECT_EQ(GebeKalenderwocheUndTag(QDate(), &tag), QString());
  EXPECT_TRUE(tag.isEmpty());
  EXPECT_TRUE(Wochentag(QDate()).isEmpty());
}

TEST(Spezialseiten, TageBisHeuteWieGnuDate) {
  // Today at 10:00 UTC; a date counts from its midnight, so whole days are floored.
  const QDate heute(2026, 12, 14);
  const qint64 jetzt = Ausgabe("date", {"-u", "-d", "2026-12-14 10:00", "+%s"}).toLongLong();
  for (const char* datum : {"2026-12-14", "2026-12-13", "2026-12-15", "2024-02-29", "1901-01-01", "2099-12-31"}) {
    const qint64 sekunden = Ausgabe("date", {"-u", "-d", datum, "+%s"}).toLongLong();
    // Flooring matters for future dates: tomorrow's midnight is 14 hours ahead, -0.58 days, which
    // floors to -1, while truncation would give 0.
    const qint64 soll = qint64(std::floor(double(jetzt - sekunden) / 86400));
    EXPECT_EQ(TageBisHeute(QDate::fromString(datum, Qt::ISODate), heute), soll) << datum;
  }
}

TEST(Spezialseiten, PruefzeichenWieZint) {
  const BarcodeErgebnis abc = BerechneBarcode(BarcodeTyp::Code39, "ABC");
  // Code 39 adds up the character values modulo 43: A, B and C are 10 + 11 + 12 = 33, which is X.
  EXPECT_EQ(abc.pruefzeichen, "X");
  EXPECT_EQ('*' + abc.mitPruefzeichen + '*', ZintText({"-b", "CODE39", "--vers=1", "-d", "ABC"}));
  const BarcodeErgebnis z3 = BerechneBarcode(BarcodeTyp::Code39, "Z3");
  // Z and 3 add up to 35 + 3 = 38, the blank. It would be invisible in the field, so a name is
  // shown there while the barcode text gets the real blank.
  EXPECT_EQ(z3.pruefzeichen, "LEHRZ.");
  EXPECT_EQ(z3.mitPruefzeichen, "Z3 ");
  // The expected text from zint has an underscore where the blank stands, so the blank is replaced
  // before comparing.
  EXPECT_EQ('*' + QString(z3.mitPruefzeichen).replace(u' ', u'_') + '*',
            ZintText({"-b", "CODE39", "--vers=1", "-d", "Z3"}));
  // The asterisk is the start and stop character of Code 39 and cannot be part of the data.
  EXPECT_TRUE(BerechneBarcode(BarcodeTyp::Code39, "A*B").code39Fehler);
  EXPECT_TRUE(BerechneBarcode(BarcodeTyp::Code39, "A*B").pruefzeichen.isEmpty());

  EXPECT_EQ(BerechneBarcode(BarcodeTyp::Interleaved25, "123").mitPruefzeichen,
            ZintText({"-b", "C25INTER", "--vers=1", "-d", "123"}));
  EXPECT_EQ(BerechneBarcode(BarcodeTyp::Interleaved25, "12a").mitPruefzeichen, "Ungültiger Barcode (nur Zahlen)!");

  // Twelve digits make an EAN-13 and seven an EAN-8. For the first, the weighted sum is 89, so the
  // check digit that completes it to 90 is 1.
  for (const char* ean : {"400638133393", "9638507"}) {
    const BarcodeErgebnis e = BerechneBarcode(BarcodeTyp::EAN, ean);
    EXPECT_EQ(e.mitPruefzeichen, ZintText({"-b", "EANX", "-d", ean})) << ean;
    EXPECT_EQ(e.pruefzeichen, e.mitPruefzeichen.right(1));
  }
  // A complete 13-digit number is refused, since the check digit is to be computed; the message
  // comes back in the result field.
  EXPECT_EQ(BerechneBarcode(BarcodeTyp::EAN, "4006381333931").mitPruefzeichen, "Ungültiger Barcode!");
  EXPECT_EQ(BerechneBarcode(BarcodeTyp::EAN, "40063813339x").mitPruefzeichen, "Ungültiger Barcode (nur Zahlen)!");
  EXPECT_EQ(BerechneBarcode(BarcodeTyp::EAN, "").mitPruefzeichen, "");
}

TEST(Spezialseiten, WinkelWieBcUndPrintf) {
  // bc -l gives the exact value, C printf its "%8.6f" text.
  const auto soll = [](const QString& ausdruck) {
    const QString wert = QString::fromUtf8(FuehreAus("bc", {"-l"}, ausdruck.toUtf8() + '\n')).trimmed();
    // The C locale makes printf read and write a decimal point whatever the user's language is.
    return QString::fromUtf8(FuehreAus("env", {"LC_ALL=C", "printf", "%8.6f", wert}));
  };
  EXPECT_EQ(WinkelZuBogenmass("180"), soll("180*4*a(1)/180"));
  EXPECT_EQ(WinkelZuBogenmass("180"), "3.141593");
  EXPECT_EQ(BogenmassZuWinkel("1"), soll("180/(4*a(1))"));
  const std::optional<WinkelWerte> w = WinkelFunktionen("45");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->sinus, soll("s(45*4*a(1)/180)"));
  EXPECT_EQ(w->cosinus, "0.707107");
  EXPECT_EQ(w->tangens, "1.000000");
  EXPECT_EQ(WinkelFunktionen("-30")->sinus, soll("s(-30*4*a(1)/180)"));
  EXPECT_FALSE(WinkelZuBogenmass("").has_value());
  EXPECT_FALSE(WinkelZuBogenmass("1.2.3").has_value());
  EXPECT_FALSE(WinkelFunktionen("abc").has_value());
}

TEST(Spezialseiten, TastenFilter) {
  struct Fall {
    TastenFilter filter;
    const char16_t* an;
    const char16_t* piep;
  };
  const Fall faelle[] = {
      {TastenFilter::GanzeZahl, u"-0123456789", u"aA.,+ "},
      {TastenFilter::HexZahl, u"-09afAF", u"gG., "},
      {TastenFilter::BinZahl, u"01", u"2-a."},
      {TastenFilter::RealZahl, u"-.0123456789", u"eE+a "},
  };
  for (const Fall& f : faelle) {
    for (const char16_t* c = f.an; *c; ++c) EXPECT_EQ(PruefeFilterTaste(f.filter, QChar(*c)).art, FilterTaste::Annehmen);
    for (const char16_t* c = f.piep; *c; ++c) EXPECT_EQ(PruefeFilterTaste(f.filter, QChar(*c)).art, FilterTaste::Piepen);
    // Enter and Escape are dropped without a beep, so they neither reach the text nor sound like a
    // typing error.
    for (char16_t c : {u'\r', char16_t(27)}) EXPECT_EQ(PruefeFilterTaste(f.filter, QChar(c)).art, FilterTaste::Schlucken);
    // These control characters pass every filter, including the one for binary digits.
    for (char16_t c : {3, 8, 22, 24, 26}) EXPECT_EQ(PruefeFilterTaste(f.filter, QChar(c)).art, FilterTaste::Annehmen);
  }
  // A typed comma is accepted but turned into a point, so the caller has to insert the returned
  // character and not the typed one.
  EXPECT_EQ(PruefeFilterTaste(TastenFilter::RealZahl, u',').zeichen, QChar(u'.'));
  EXPECT_EQ(PruefeFilterTaste(TastenFilter::GanzeZahl, u',').art, FilterTaste::Piepen);
}
