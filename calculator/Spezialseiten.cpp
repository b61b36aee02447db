#include "calculator/Spezialseiten.h"

namespace {
const QString kZiffern = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

std::optional<QString> BaseNConvert(int von, int nach, const QString& zahl) {
  if (von < 2 || nach < 2 || von > 36 || nach > 36) return std::nullopt;
  qint64 wert = 0;
  for (QChar c : zahl.toUpper()) {
    const qsizetype ziffer = kZiffern.indexOf(c);
    if (ziffer < 0 || ziffer >= von) return std::nullopt;
    if (__builtin_mul_overflow(wert, qint64(von), &wert) || __builtin_add_overflow(wert, qint64(ziffer), &wert))
      return std::nullopt;
  }
  QString text;
  while (wert > 0) {
    text.prepend(kZiffern[int(wert % nach)]);
    wert /= nach;
  }
  return text;
}

QString GebeKalenderwocheUndTag(const QDate& datum, QString* tagImJahr) {
  if (!datum.isValid()) {
    if (tagImJahr) tagImJahr->clear();
    return {};
  }
  if (tagImJahr) *tagImJahr = QString::number(datum.dayOfYear());
  return QStringLiteral("%1").arg(datum.weekNumber(), 2, 10, QLatin1Char('0'));
}

std::optional<QChar> Code39Pruefzeichen(const QString& code) {
  static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
  int summe = 0;
  for (QChar c : code) {
    const qsizetype wert = alphabet.indexOf(c);
    if (wert < 0) return std::nullopt;
    summe += int(wert);
  }
  return alphabet[summe % 43];
}

std::optional<int> Interleaved25Pruefziffer(const QString& ziffern) {
  int ungerade = 0, gerade = 0;
  for (qsizetype i = 0; i < ziffern.size(); ++i) {
    const QChar c = ziffern[ziffern.size() - 1 - i];
    if (c < u'0' || c > u'9') return std::nullopt;
    (i % 2 == 0 ? ungerade : gerade) += c.unicode() - u'0';
  }
  return (10 - (3 * ungerade + gerade) % 10) % 10;
}

int EANPruefziffer(const QString& ziffernMitPlatzhalter) {
  // Weights 3, 1, 3 ... from the digit left of the check position.
  int summe = 0;
  const qsizetype n = ziffernMitPlatzhalter.size();
  for (qsizetype i = 1; i < n; ++i)
    summe += (ziffernMitPlatzhalter[n - 1 - i].unicode() - u'0') * (i % 2 == 1 ? 3 : 1);
  return (10 - summe % 10) % 10;
}
