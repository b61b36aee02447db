#include "common/HilfeKontext.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

int HilfeKontextVon(const QWidget* w) {
  if (auto* reiter = qobject_cast<const QTabBar*>(w))
    if (auto* tabs = qobject_cast<const QTabWidget*>(reiter->parentWidget()); tabs && tabs->currentWidget()) {
      // The innermost page shown: a page may hold a page control of its own.
      w = tabs->currentWidget();
      while (auto* innen = w->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!innen->currentWidget()) break;
        w = innen->currentWidget();
      }
    }
  for (; w; w = w->parentWidget()) {
    if (const int k = w->property("HelpContext").toInt()) return k;
    if (w->isWindow()) break;
  }
  return 0;
}
