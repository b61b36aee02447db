/*
 * Gathers file names or item texts in a string list first and then replaces the contents of the
 * box with it in one step.
 */
#include "common/ListBoxHilfen.h"

#include "common/Mil_VAR.h"

#include <QListWidget>

namespace {
void setzeEintraege(QListWidget* liste, const QStringList& eintraege) {
  liste->setUpdatesEnabled(false);
  liste->clear();
  liste->addItems(eintraege);
  liste->setUpdatesEnabled(true);
}
} // namespace

void ListeDateienInListBox(const QString& maske, QListWidget* liste) {
  QStringList namen;
  ListeDateienInStrings(maske, namen);
  setzeEintraege(liste, namen);
}

// Only the texts survive, because the items are created anew: selection and item data are lost.
void SortiereListBox(QListWidget* liste) {
  QStringList eintraege;
  for (int i = 0; i < liste->count(); ++i) eintraege.append(liste->item(i)->text());
  SortiereListe(eintraege);
  setzeEintraege(liste, eintraege);
}
