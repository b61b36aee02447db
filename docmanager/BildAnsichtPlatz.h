#pragma once
// Where the picture view window opens: three quarters of its monitor, centred
// 15 pixels higher, and never lost off the desktop.
#include <QRect>

// The normal place when no place is stored.
QRect BildAnsichtStandardPlatz(const QRect& monitor);
// A stored place that no longer shows 50 pixels on the desktop moves to the
// monitor's top (left) edge; anything else keeps its place.
QRect BildAnsichtAufDesktop(QRect platz, const QRect& desktop, const QRect& monitor);
