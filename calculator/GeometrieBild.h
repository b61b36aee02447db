#pragma once
// The fixed drawings of the geometry pages: the figure with the letters of
// the quantities the page's fields carry, so that "hb" or "ha" can be found
// on the figure.
#include <QWidget>

class TGeometrieBild : public QWidget {
public:
  enum class Figur { Dreieck, Kreis };
  TGeometrieBild(Figur figur, QWidget* parent);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void ZeichneDreieck(QPainter& maler) const;
  void ZeichneKreis(QPainter& maler) const;
  Figur m_figur;
};
