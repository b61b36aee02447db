#pragma once
// Rules of the text preview that need no window.
#include <QByteArray>
#include <QtGlobal>

// Word wrap is switched off before loading a text of more than 2 MiB: wrapping
// a large text in the editor is slow.
bool ZeilenumbruchAbschalten(qint64 dateiGroesse);
// The editor's scroll width after a load: the longest line, at least 256.
int ScrollBreiteFuer(int laengsteZeile);
// A form file that does not begin with "object", "inherited" or "inline" is
// stored in the binary resource form.
bool IstBinaereFormDatei(const QByteArray& anfang);
