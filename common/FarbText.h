#pragma once
// Colours as the class library writes them ($00BBGGRR, system colours with the
// high byte set and the system's colour index in the low byte) and their text
// form in settings and history files: a colour name ("clBlack") where one
// exists, else "$" and eight upper-case hex digits.
#include <QColor>
#include <QString>
#include <QtGlobal>
#include <optional>

QString FarbeZuText(quint32 farbe);
// Reads a colour name (case-insensitive) or a number ("$00FF0000", "255", "-16777201").
std::optional<quint32> TextZuFarbe(const QString& text);

// A system colour (index 0 to 30) as the desktop's palette has it now.
QColor SystemFarbe(int index);
// A system colour resolved through the palette; other colours unchanged.
quint32 FarbeAufgeloest(quint32 c);
// A colour value as QColor (system colours resolved) and back.
QColor FarbeZuQColor(quint32 c);
quint32 QColorZuFarbe(const QColor& c);
