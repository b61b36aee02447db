#include "editor/StatusBar.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

// The stretching panel: its width comes from the bar alone, and a text longer
// than that ends in "..." with the whole text as the panel's hint.
class TStreckPanel final : public QLabel {
public:
  explicit TStreckPanel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  QString GanzerText() const { return m_text; }
  void SetzeText(const QString& text) {
    m_text = text;
    Kuerzen();
  }

protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    Kuerzen();
  }

private:
  void Kuerzen() {
    const QString gezeigt = fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width());
    setText(gezeigt);
    setToolTip(gezeigt == m_text ? QString() : m_text);
  }
  QString m_text;
};

} // namespace

TStatusBar::TStatusBar(const QVector<int>& breiten, QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  for (int i = 0; i < breiten.size(); ++i) {
    QLabel* panel = breiten[i] > 0 ? new QLabel(this) : new TStreckPanel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    if (breiten[i] > 0) panel->setFixedWidth(breiten[i]);
    addPermanentWidget(panel, breiten[i] > 0 ? 0 : 1);
    m_panels.push_back(panel);
  }
}

QString TStatusBar::PanelText(int i) const {
  if (i < 0 || i >= m_panels.size()) return {};
  if (auto* s = dynamic_cast<const TStreckPanel*>(m_panels[i])) return s->GanzerText();
  return m_panels[i]->text();
}

void TStatusBar::SetPanelText(int i, const QString& text) {
  if (i < 0 || i >= m_panels.size()) return;
  QLabel* panel = m_panels[i];
  if (auto* s = dynamic_cast<TStreckPanel*>(panel)) {
    s->SetzeText(text);
    return;
  }
  panel->setText(text);
  // The widths were made for another font: a text never ends cut off.
  const int noetig = panel->sizeHint().width();
  if (panel->minimumWidth() == panel->maximumWidth() && noetig > panel->maximumWidth())
    panel->setFixedWidth(noetig);
}
