/*
 * Turns the two stored filter texts into search/replace pairs and back, and runs the pairs over a
 * text. SetzeFilterDaten takes its pairs from FilterPaare, which leaves hex groups as written, and
 * converts each item just before use.
 */
#include "transfer/FilterDaten.h"

#include "common/DateiVorlage.h"
#include "common/Mil_VAR.h"

#include <exception>

const QChar kFilterTrenner = QChar(0x00A6);

// Search "A¦B¦C" with replace "1¦2" gives (A,1), (B,2), (C,2): e stops moving once no separator
// follows it. Search "A" alone takes the whole "1¦2".
QList<TFilterPaar> FilterPaare(const QString& FilterSuchen, const QString& FilterErsetzen) {
  QList<TFilterPaar> paare;
  if (FilterSuchen.isEmpty()) return paare;
  qsizetype s = 0;  // start of the next search item
  qsizetype e = 0;  // start of what is left of the replace list
  for (;;) {
    const qsizetype sEnde = FilterSuchen.indexOf(kFilterTrenner, s);
    if (sEnde < 0) {
      paare.append({FilterSuchen.mid(s), FilterErsetzen.mid(e)});
      return paare;
    }
    const qsizetype eEnde = FilterErsetzen.indexOf(kFilterTrenner, e);
    if (eEnde < 0) {
      paare.append({FilterSuchen.mid(s, sEnde - s), FilterErsetzen.mid(e)});
    } else {
      paare.append({FilterSuchen.mid(s, sEnde - s), FilterErsetzen.mid(e, eEnde - e)});
      e = eEnde + 1;
    }
    s = sEnde + 1;
  }
}

void ErstelleFilterListen(const QList<TFilterPaar>& Zeilen, QString& FilterSuchen, QString& FilterErsetzen) {
  FilterSuchen.clear();
  FilterErsetzen.clear();
  for (qsizetype i = 0; i < Zeilen.size(); ++i) {
    // Placed by row index, so empty items keep their position: rows (A,"") and (B,x) give "A¦B"
    // and "¦x".
    if (i > 0) {
      FilterSuchen += kFilterTrenner;
      FilterErsetzen += kFilterTrenner;
    }
    FilterSuchen += Zeilen[i].Suchen;
    FilterErsetzen += Zeilen[i].Ersetzen;
  }
}

void SetzeFilterDaten(const QString& FilterSuchen, const QString& FilterErsetzen, QString& Stri,
                      const TransferUmgebung& Umgebung) {
  if (FilterSuchen.isEmpty()) return;
  SetzeSanduhr(true);
  try {
    for (const TFilterPaar& paar : FilterPaare(FilterSuchen, FilterErsetzen)) {
      const QString suchen = Umgebung.wandleHex(paar.Suchen);
      const QString ersetzen = paar.Ersetzen.isEmpty() ? QString() : Umgebung.wandleHex(paar.Ersetzen);
      // Tested after conversion, since the converted text is what gets searched for.
      if (!suchen.isEmpty()) Stri = PlatzhalterErsetzen(Stri, suchen, ersetzen);
    }
  } catch (...) {
    // The exception ends here, so control still reaches SetzeSanduhr(false).
    Umgebung.meldeFehler(QStringLiteral("Fehler beim Filtern der Daten"),
                         QStringLiteral("Beim Filtern der Daten ist ein Fehler aufgetreten! (Filter: ") + FilterSuchen +
                             QStringLiteral("  ") + FilterErsetzen + QStringLiteral(")"));
  }
  SetzeSanduhr(false);
}
