#include "editor/StatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(const QVector<int>& breiten, QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  for (int i = 0; i < breiten.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    if (breiten[i] > 0) panel->setFixedWidth(breiten[i]);
    addPermanentWidget(panel, breiten[i] > 0 ? 0 : 1);
    m_panels.push_back(panel);
  }
}

QString TStatusBar::PanelText(int i) const { return i >= 0 && i < m_panels.size() ? m_panels[i]->text() : QString(); }

void TStatusBar::SetPanelText(int i, const QString& text) {
  if (i < 0 || i >= m_panels.size()) return;
  QLabel* panel = m_panels[i];
  panel->setText(text);
  // The widths were made for another font: a text never ends cut off.
  const int noetig = panel->sizeHint().width();
  if (panel->minimumWidth() == panel->maximumWidth() && noetig > panel->maximumWidth())
    panel->setFixedWidth(noetig);
}
