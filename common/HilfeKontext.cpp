/*
 * Finds the help topic of a control by climbing from it through its parents, at most to its
 * window; a tab bar first gives way to the innermost page it shows.
 */
#include "common/HilfeKontext.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

QWidget* InnersteSeite(const QTabWidget* tabs) {
  QWidget* seite = tabs ? tabs->currentWidget() : nullptr;
  while (seite) {
    // A page that scrolls is the frame around the page the user sees.
    if (auto* rahmen = qobject_cast<QScrollArea*>(seite); rahmen && rahmen->widget()) seite = rahmen->widget();
    auto* innen = seite->findChild<QTabWidget*>();
    if (!innen || !innen->currentWidget()) break;
    seite = innen->currentWidget();
  }
  return seite;
}

int HilfeKontextVon(const QWidget* w) {
  // A tab bar whose parent is no QTabWidget yields no page and stays the start.
  if (auto* reiter = qobject_cast<const QTabBar*>(w))
    if (QWidget* seite = InnersteSeite(qobject_cast<const QTabWidget*>(reiter->parentWidget()))) w = seite;
  for (; w; w = w->parentWidget()) {
    if (const int k = w->property("HelpContext").toInt()) return k;
    if (w->isWindow()) break;
  }
  return 0;
}
