/*
 * Turns a colour value into plain red, green and blue: system colours are looked up in the
 * application's current Qt palette, so the result follows the active theme.
 */
#include "editor/SynEditTypen.h"

#include <QGuiApplication>
#include <QPalette>

TColor FarbeAufgeloest(TColor c) {
  if ((c & 0xFF000000) != clSystemColor) return c;
  const QPalette p = QGuiApplication::palette();
  QColor q;
  // The low byte picks the palette role: clHighlight, 0xFF00000D, gives 13 and so the Highlight
  // colour. An index without a case gets the window text colour. clNone never gets here, as its
  // high byte is 0x1F.
  switch (c & 0xFF) {
  case 5: q = p.color(QPalette::Base); break;                  // window
  case 8: q = p.color(QPalette::Text); break;                  // window text
  case 13: q = p.color(QPalette::Highlight); break;
  case 14: q = p.color(QPalette::HighlightedText); break;
  case 15: q = p.color(QPalette::Button); break;               // button face
  case 16: q = p.color(QPalette::Mid); break;                  // button shadow
  case 17: q = p.color(QPalette::Disabled, QPalette::Text); break;
  case 18: q = p.color(QPalette::ButtonText); break;
  case 20: q = p.color(QPalette::Light); break;                // button highlight
  case 23: q = p.color(QPalette::ToolTipText); break;
  case 24: q = p.color(QPalette::ToolTipBase); break;
  case 0: case 1: case 12: q = p.color(QPalette::Window); break;  // scroll bar, desktop, workspace
  default: q = p.color(QPalette::WindowText); break;
  }
  return FarbeAusRgb(q.red(), q.green(), q.blue());
}
