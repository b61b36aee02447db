#pragma once
// Data filters: ordered search/replace pairs applied to received data, to data
// before sending and to names of remote requests. A filter is stored as two
// lists whose items are separated by "¦"; items may hold hex groups ("$0D")
// and a search item may hold the wildcard "(%??%)".
#include "transfer/TransferUmgebung.h"

#include <QList>
#include <QString>

extern const QChar kFilterTrenner;  // "¦" (U+00A6)

struct TFilterPaar {
  QString Suchen;
  QString Ersetzen;
  bool operator==(const TFilterPaar&) const = default;
};

// The pairs of the two lists in order, as written (no hex conversion). The
// i-th search item takes the i-th replace item; once the replace list has no
// separator left, its remainder serves every further search item, and the last
// search item takes whatever is left, separators included.
QList<TFilterPaar> FilterPaare(const QString& FilterSuchen, const QString& FilterErsetzen);

// The two lists for table rows: both get one item per row; no rows give two empty texts.
void ErstelleFilterListen(const QList<TFilterPaar>& Zeilen, QString& FilterSuchen, QString& FilterErsetzen);

// Applies a filter to Stri: each pair works on the result of the pairs before
// it. Empty search items are skipped, an empty replace item deletes. A failure
// is reported through the owner's error log; Stri keeps the pairs applied before it.
void SetzeFilterDaten(const QString& FilterSuchen, const QString& FilterErsetzen, QString& Stri,
                      const TransferUmgebung& Umgebung);
