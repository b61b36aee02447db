#pragma once
// What editor panes show, row by row, as one text for a test to compare:
// the row (at most 40 characters), its markers, what `zusatz` adds, and the
// colour ranges of the row.
#include "editor/SynEdit.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <string>

inline std::string PaneBild(std::initializer_list<TSynEdit*> panes,
                            const std::function<QString(TSynEdit*, int)>& zusatz = {}) {
  QStringList z;
  for (TSynEdit* p : panes) {
    z << QString("Zeilen %1 geaendert %2").arg(p->Lines().Count()).arg(p->Modified());
    for (int i = 0; i < p->Lines().Count(); ++i) {
      QString r = p->Lines().Strings(i).left(40) + QString(" |%1|").arg(p->markersAtLine(i), 0, 16);
      if (zusatz) r += zusatz(p, i);
      if (const TSynEditSpecial* sp = p->Lines().GetSpecial(i))
        for (const TSynEditSpecialDraw& d : sp->SpecialDrawArray)
          r += QString(" %1-%2:%3/%4").arg(d.Start).arg(d.Ende).arg(d.BackgroundColor, 0, 16).arg(d.TextColor, 0, 16);
      z << r;
    }
  }
  return z.join(QChar(10)).toStdString();
}
