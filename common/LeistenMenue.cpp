#include "common/LeistenMenue.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

class TLeistenMenue : public QObject {
public:
  explicit TLeistenMenue(QToolBar* leiste) : QObject(leiste), m_leiste(leiste) {
    setObjectName(kName);
    m_mehr = leiste->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (!m_mehr) return;
    m_mehr->installEventFilter(this);
    leiste->installEventFilter(this);
  }

  // Qt disables the button while its menu holds no plain action, and opens no
  // empty menu: the menu is filled and the button enabled again after each
  // layout, and the menu filled anew as it opens. A layout while the whole bar
  // was disabled leaves the button disabled on its own, which the bar's
  // enabling does not undo: that is undone at once.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_leiste) {
      if (e->type() == QEvent::EnabledChange && m_leiste->isEnabled()) Freigeben();
    } else if (e->type() == QEvent::EnabledChange && !m_mehr->isEnabled())
      QMetaObject::invokeMethod(this, &TLeistenMenue::Freigeben, Qt::QueuedConnection);
    else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)
      Fuellen();
    return false;
  }

private:
  void Freigeben() {
    if (!m_mehr || m_mehr->isEnabled() || !m_leiste->isEnabled()) return;
    Fuellen();
    if (m_mehr->menu() && !m_mehr->menu()->isEmpty()) m_mehr->setEnabled(true);
  }

  void Fuellen() {
    QMenu* menue = m_mehr ? m_mehr->menu() : nullptr;
    if (!menue) return;  // in a main window the bar grows instead
    connect(menue, &QMenu::aboutToShow, this, &TLeistenMenue::Fuellen, Qt::UniqueConnection);
    menue->clear();
    bool trennen = false;
    for (QAction* a : m_leiste->actions()) {
      QWidget* w = m_leiste->widgetForAction(a);
      // The layout hides what does not fit; a hidden action is not wanted at all.
      if (!a->isVisible() || !w || !w->isHidden()) continue;
      if (a->isSeparator()) {
        trennen = !menue->isEmpty();
        continue;
      }
      auto* knopf = qobject_cast<QToolButton*>(w);
      const bool eigenesWidget = qobject_cast<QWidgetAction*>(a) != nullptr;
      if (eigenesWidget && !knopf) continue;  // a field or box cannot stand in a menu
      if (trennen) menue->addSeparator();
      trennen = false;
      if (!eigenesWidget) {
        menue->addAction(a);
        continue;
      }
      QAction* vertreter = menue->addAction(knopf->icon(), knopf->text());
      vertreter->setObjectName(knopf->objectName());
      vertreter->setToolTip(knopf->toolTip());
      vertreter->setEnabled(knopf->isEnabled());
      vertreter->setCheckable(knopf->isCheckable());
      vertreter->setChecked(knopf->isChecked());
      connect(vertreter, &QAction::triggered, knopf, &QAbstractButton::click);
    }
  }

public:
  static constexpr const char* kName = "LeistenMenue";

private:
  QToolBar* m_leiste;
  QPointer<QToolButton> m_mehr;
};

} // namespace

void LeistenMenue(QToolBar* leiste) {
  if (leiste && !leiste->findChild<QObject*>(QLatin1String(TLeistenMenue::kName), Qt::FindDirectChildrenOnly))
    new TLeistenMenue(leiste);
}

void LeistenKnopfZeigen(QToolButton* knopf, bool zeigen) {
  auto* leiste = knopf ? qobject_cast<QToolBar*>(knopf->parentWidget()) : nullptr;
  if (!leiste) return;
  for (QAction* a : leiste->actions())
    if (leiste->widgetForAction(a) == knopf) a->setVisible(zeigen);
}
