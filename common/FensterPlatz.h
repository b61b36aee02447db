#pragma once
// Windows placed whole on their screen, the frame of the window manager included.
#include <QMargins>
#include <QList>
#include <QRect>

class QWidget;

// The frame around a window: its own once it is shown, before that the frame of
// another shown window of the program (one window manager frames them all), or
// none.
QMargins FensterRahmen(const QWidget& Fenster);

// The inner rectangle Platz moved, and shrunk where it must be, so that with the
// frame Rahmen it lies within Bildschirm (a screen's available geometry).
QRect FensterImBildschirm(QRect Platz, const QMargins& Rahmen, const QRect& Bildschirm);

// A frame rectangle on Bildschirm that covers none of Freihalten: Wunsch when
// it does not, else the nearest free place of Wunsch's size, or, where none is
// free, of the largest smaller size down to Mindest that finds one. Wunsch
// unchanged when nothing down to Mindest fits.
QRect FreierPlatz(const QRect& Wunsch, const QSize& Mindest, const QList<QRect>& Freihalten, const QRect& Bildschirm);
