#pragma once
// A status bar of panels, each a text of a fixed width (0: the rest), so that
// the editors' caret position, modified flag, mode, encoding and messages each
// have their place. A fixed panel widens to the longest text it has shown;
// the stretching one shortens a text too long for it with "...".
#include <QStatusBar>
#include <QString>
#include <QVector>

class QLabel;

class TStatusBar : public QStatusBar {
  Q_OBJECT
public:
  // One panel per width, in order; a width of 0 stretches.
  explicit TStatusBar(const QVector<int>& breiten, QWidget* parent = nullptr);
  int PanelCount() const { return int(m_panels.size()); }
  QString PanelText(int i) const;
  void SetPanelText(int i, const QString& text);

private:
  QVector<QLabel*> m_panels;
};
