#pragma once
// Where a compare window opens: the size and place stored in its section of
// the settings, the size no larger than the screen it opens on. Each window
// has its own rule for a stored place that lies off the desktop; after it the
// window is moved in whole with its frame, so its buttons stay on the screen.
#include <QRect>
#include <QString>

class QWidget;
class TMemIniFile;

struct TVergleichFensterPlatz {
  QRect Platz;
  QString Zustand;  // "wsMaximized", "wsNormal" or empty
};

// The stored place; a missing value gives three quarters of the screen, centred.
TVergleichFensterPlatz GespeicherterVergleichPlatz(const TMemIniFile& Ini, const QString& Abschnitt,
                                                   const QRect& Bildschirm);

// Gives the window the place (its inner rectangle, never smaller than its
// controls need) whole, frame included, on the screen the place lies on (else
// on Bildschirm, an available geometry), and the stored state.
void SetzeVergleichPlatz(QWidget& Fenster, const TVergleichFensterPlatz& Platz, const QRect& Bildschirm);
