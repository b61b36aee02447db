#pragma once
// Reading a whole file or device as Windows-1252 text.
#include <QString>

class QIODevice;

namespace cp1252 {

// Reads the device to its end and decodes it piece by piece into text, sized
// once from the device's size: the bytes are never held whole beside the text.
// False on a read error; text then holds what was read.
bool decodeGelesen(QIODevice& quelle, QString& text);

} // namespace cp1252
