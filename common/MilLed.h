#pragma once
// A small round lamp, lit or dark, such as the handshake lines of the port show.
#include <QColor>
#include <QWidget>
#include <functional>

class TMilLed : public QWidget {
  Q_OBJECT
public:
  explicit TMilLed(QWidget* parent = nullptr);

  bool LedOn() const { return m_ledOn; }
  void SetLedOn(bool an);
  QColor LedColor() const { return m_ledColor; }
  void SetLedColor(const QColor& farbe);
  QColor LedBack() const { return m_ledBack; }
  void SetLedBack(const QColor& farbe);
  QColor BackColor() const { return m_backColor; }
  void SetBackColor(const QColor& farbe);

  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;

private:
  bool m_ledOn = false;
  QColor m_ledColor;
  QColor m_ledBack;
  QColor m_backColor;
};
