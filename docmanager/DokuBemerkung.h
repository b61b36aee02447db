#pragma once
// Remark files beside NC programs: the exact text of the remark memo, lines
// joined by CR LF with no line end after the last one.
#include "common/Mil_VAR.h"

#include <QString>

// Reads the remark file. A byte-order mark (UTF-8, UTF-16) decides the
// encoding, which the caller keeps for later saves; otherwise Windows-1252.
// Lines may end in CR, LF or CR LF; the text comes back joined by "\n".
// False with the reason in fehler when the file exists but cannot be read.
bool LeseBemerkung(const QString& datei, QString& text, TListenKodierung& kodierung, QString& fehler);

// Writes the remark text ("\n" between lines). An empty text deletes the file
// instead. Text that Windows-1252 cannot hold is written as UTF-8 with a mark,
// so nothing typed is lost. The old file stays intact when writing fails.
bool SichereBemerkung(const QString& datei, const QString& text, TListenKodierung kodierung, QString& fehler);

// The bytes SichereBemerkung writes for a non-empty text.
QByteArray BemerkungsBytes(const QString& text, TListenKodierung kodierung);
