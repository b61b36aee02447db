#pragma once
// Editing the page layout with the mouse, as plain functions: which drag zone
// lies under the mouse, and what a drag step does to margins, header line and
// document. The window's mouse handlers only feed them.
#include "drawing/DruckLayout.h"

#include <QPoint>
#include <QRect>
#include <QRectF>

// Drag modes: 0 none (on the document: move it), 1 right, 2 left, 3 bottom,
// 4 top edge, 5 bottom-right, 6 top-left, 7 top-right, 8 bottom-left corner,
// 9 the whole printable area, 10 the header line.
int SeitenZiehModus(QPoint p, const QRect& ansicht, const QRect& band, const QRect& kopf, bool kopfSichtbar);
int DokumentZiehModus(QPoint p, QSize groesse);

// A drag step on the page area: dx, dy in millimetres, positive when the
// mouse moved left or up. Margins and the header line never go below 0.
void ZieheSeite(int modus, double dx, double dy, TDruckLayout& l, QRectF& kopf);

// A resize step of the document in pixels: start and present bounds, the
// mouse's way from where the drag began. With the ratio the opposite side or
// corner stays.
QRect ZieheDokumentGroesse(int modus, bool verhaeltnis, double ratio, const QRect& start, const QRect& jetzt, int dx, int dy);

// "Zoom Auswahl": the paint box's new bounds in the view so that the selection
// (paint box pixels) is as wide as the view and lies in its middle.
QRect ZoomAuswahl(const QRect& auswahl, QSize paintBox, QSize bild, QSize ansicht);
