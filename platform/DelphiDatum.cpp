/*
 * Writes dates and times as German text from Delphi-style patterns and reads such text back.
 * FormatDateTime lets formatiere walk the pattern once from left to right; letters that stand for
 * a whole pattern (ddddd, t, c) make it call itself on one of the fixed patterns. TextZuDatum and
 * TextZuDatumZeit split numbers with zahlenTeile, let Qt check the ranges and set the caller's
 * value only on success. DatumZeitText uses no pattern but one fixed layout, with or without the
 * time.
 */
#include "platform/DelphiDatum.h"

#include <QStringList>

#include <cstdio>
#include <ctime>

// Starts with Sunday, to fit dayOfWeek() % 7 in formatiere.
const char* const kKurzeTagNamen[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kLangeTagNamen[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                       "Donnerstag", "Freitag", "Samstag"};
const char* const kKurzeMonatsNamen[12] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                           "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kLangeMonatsNamen[12] = {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni",
                                           "Juli", "August", "September", "Oktober", "November", "Dezember"};

namespace {

const QString kKurzesDatum = QStringLiteral("dd.mm.yyyy");
const QString kLangesDatum = QStringLiteral("dddd, d. mmmm yyyy");
const QString kKurzeZeit = QStringLiteral("hh:nn");
const QString kLangeZeit = QStringLiteral("hh:nn:ss");

QString zahl(int wert, int stellen) { return QStringLiteral("%1").arg(wert, stellen, 10, QLatin1Char('0')); }

// Appends to out. tiefe counts the nested patterns and stops them at 2.
void formatiere(const QString& f, const QDateTime& zeit, QString& out, int tiefe) {
  const QDate d = zeit.date();
  const QTime t = zeit.time();
  const int tag = d.dayOfWeek() % 7;  // Qt: Monday 1 .. Sunday 7
  // The last letter acted on; separators and quoted text leave it alone.
  QChar letzte;
  qsizetype i = 0;
  auto anzahl = [&](QChar c) {
    qsizetype n = 1;
    while (i + n < f.size() && f[i + n].toUpper() == c) ++n;
    return n;
  };
  while (i < f.size()) {
    QChar c = f[i];
    QChar gross = c.toUpper();
    if (gross >= u'A' && gross <= u'Z') {
      // m straight after the hours means minutes: in hh:mm the mm is the minute, in dd.mm the
      // month.
      if (gross == u'M' && letzte == u'H') gross = u'N';
      letzte = gross;
    }
    if (c == u'\'' || c == u'"') {
      const qsizetype ende = f.indexOf(c, i + 1);
      const qsizetype bis = ende < 0 ? f.size() : ende;
      out += f.mid(i + 1, bis - i - 1);
      i = bis + 1;
      continue;
    }
    if (gross == u'A') {
      const QString rest = f.mid(i);
      const bool nachmittag = t.hour() >= 12;
      if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
        // Taken from the pattern itself to keep its case: AM/PM gives PM, am/pm gives pm.
        const QString s = nachmittag ? rest.mid(3, 2) : rest.left(2);
        out += s; i += 5; continue;
      }
      if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
        out += nachmittag ? rest.mid(2, 1) : rest.left(1); i += 3; continue;
      }
      if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
        out += nachmittag ? QStringLiteral("PM") : QStringLiteral("AM"); i += 4; continue;
      }
      out += c; ++i; continue;
    }
    auto stunde = [&] {
      // An am/pm marker later in the pattern switches to the 12-hour clock.
      const QString rest = f.mid(i).toLower();
      const bool zwoelf = rest.contains(QLatin1String("am/pm")) || rest.contains(QLatin1String("a/p")) ||
                          rest.contains(QLatin1String("ampm"));
      int h = t.hour();
      // 0 becomes 12 and 13 becomes 1.
      if (zwoelf) { h %= 12; if (h == 0) h = 12; }
      return h;
    };
    switch (gross.unicode()) {
      case 'D': {
        const qsizetype n = anzahl(u'D');
        // n is also the width: the 5th is 5 for d and 05 for dd.
        if (n <= 2) out += zahl(d.day(), int(n));
        else if (n == 3) out += QString::fromUtf8(kKurzeTagNamen[tag]);
        else if (n == 4) out += QString::fromUtf8(kLangeTagNamen[tag]);
        else if (tiefe < 2) formatiere(n == 5 ? kKurzesDatum : kLangesDatum, zeit, out, tiefe + 1);
        i += n; break;
      }
      case 'M': {
        qsizetype n = anzahl(u'M');
        if (n <= 2) out += zahl(d.month(), int(n));
        else if (n == 3) out += QString::fromUtf8(kKurzeMonatsNamen[d.month() - 1]);
        else out += QString::fromUtf8(kLangeMonatsNamen[d.month() - 1]);
        i += n; break;
      }
      case 'N': {
        // Counts the letter as written, since gross may be an M turned into N above.
        const qsizetype n = anzahl(c.toUpper());
        out += zahl(t.minute(), n >= 2 ? 2 : 1);
        i += n; break;
      }
      case 'Y': {
        const qsizetype n = anzahl(u'Y');
        // y and yy give 24 for 2024; three or more give all four digits.
        out += n <= 2 ? zahl(d.year() % 100, 2) : zahl(d.year(), 4);
        i += n; break;
      }
      case 'H': {
        const qsizetype n = anzahl(u'H');
        out += zahl(stunde(), n >= 2 ? 2 : 1);
        i += n; break;
      }
      case 'S': {
        const qsizetype n = anzahl(u'S');
        out += zahl(t.second(), n >= 2 ? 2 : 1);
        i += n; break;
      }
      case 'Z': {
        const qsizetype n = anzahl(u'Z');
        out += zahl(t.msec(), n >= 3 ? 3 : 1);
        i += n; break;
      }
      case 'T': {
        const qsizetype n = anzahl(u'T');
        if (tiefe < 2) formatiere(n == 1 ? kKurzeZeit : kLangeZeit, zeit, out, tiefe + 1);
        i += n; break;
      }
      case 'C': {
        if (tiefe < 2) {
          formatiere(kKurzesDatum, zeit, out, tiefe + 1);
          // Midnight counts as a date without a time and shows the date alone.
          if (t != QTime(0, 0)) { out += u' '; formatiere(kLangeZeit, zeit, out, tiefe + 1); }
        }
        ++i; break;
      }
      case '/': out += u'.'; ++i; break;
      case ':': out += u':'; ++i; break;
      default: out += c; ++i; break;
    }
  }
}

bool zahlenTeile(const QString& text, QChar trenner, int min, int max, QList<int>& teile) {
  const QStringList s = text.split(trenner);
  if (s.size() < min || s.size() > max) return false;
  for (const QString& t : s) {
    bool ok = false;
    // An empty part fails here, so 1..2024 is refused. teile may by then hold earlier numbers; the
    // callers drop it on failure.
    const int v = t.trimmed().toInt(&ok);
    if (!ok || v < 0) return false;
    teile.append(v);
  }
  return true;
}

} // namespace

QString FormatDateTime(const QString& format, const QDateTime& zeit) {
  QString out;
  formatiere(format.isEmpty() ? QStringLiteral("c") : format, zeit, out, 0);
  return out;
}

QString DatumZeitText(qint64 sekunden, bool datumAllein) {
  const time_t sek = time_t(sekunden);
  struct tm lokal {};
  if (!::localtime_r(&sek, &lokal)) return {};
  return DatumZeitText(lokal, datumAllein);
}

QString DatumZeitText(const struct tm& lokal, bool datumAllein) {
  char puffer[64];
  // tm counts months from 0 and years from 1900: tm_mon 2 and tm_year 124 are 03.2024.
  const int n = datumAllein ? std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d", lokal.tm_mday, lokal.tm_mon + 1,
                                            lokal.tm_year + 1900)
                            : std::snprintf(puffer, sizeof puffer, "%02d.%02d.%04d %02d:%02d:%02d", lokal.tm_mday,
                                            lokal.tm_mon + 1, lokal.tm_year + 1900, lokal.tm_hour, lokal.tm_min,
                                            lokal.tm_sec);
  // snprintf returns the length it wanted, which may exceed the buffer; hence the limit of 63.
  return n > 0 ? QString::fromLatin1(puffer, std::min<int>(n, int(sizeof puffer) - 1)) : QString();
}

bool TextZuDatum(const QString& text, QDate& datum) {
  QList<int> t;
  if (!zahlenTeile(text.trimmed(), u'.', 3, 3, t)) return false;
  int jahr = t[2];
  // Judged by the digits written, not the value: 24 is completed with a century, 0024 stays year
  // 24.
  if (text.trimmed().section(u'.', 2).trimmed().size() <= 2) {
    const int jetzt = QDate::currentDate().year();
    jahr += (jetzt / 100) * 100;
    // Moves the year to within 50 of the present one: in 2024, 80 becomes 2080 and then 1980,
    // while 70 stays 2070.
    if (jahr > jetzt + 50) jahr -= 100;
    else if (jahr < jetzt - 50) jahr += 100;
  }
  const QDate d(jahr, t[1], t[0]);
  if (!d.isValid()) return false;
  datum = d;
  return true;
}

bool TextZuDatumZeit(const QString& text, QDateTime& zeit) {
  // Leaves single blanks between parts, so the first one parts date and time; a date with blanks
  // inside is refused.
  const QString s = text.simplified();
  const qsizetype blank = s.indexOf(u' ');
  QDate d;
  if (!TextZuDatum(blank < 0 ? s : s.left(blank), d)) return false;
  QTime t(0, 0);
  if (blank >= 0) {
    QList<int> z;
    // Hours and minutes are required; seconds are 0 when left out.
    if (!zahlenTeile(s.mid(blank + 1), u':', 2, 3, z)) return false;
    t = QTime(z[0], z[1], z.size() > 2 ? z[2] : 0);
    if (!t.isValid()) return false;
  }
  zeit = QDateTime(d, t);
  return true;
}
