#pragma once
// Reading a whole file or device as Windows-1252 text.
#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace cp1252 {

// Reads the device to its end and decodes it piece by piece into text, sized
// once from the device's size: the bytes are never held whole beside the text.
// False on a read error; text then holds what was read. zwischendurch, when
// given, runs after each piece (a megabyte), so a caller can keep its window
// answering while a large file comes in.
bool decodeGelesen(QIODevice& quelle, QString& text, const std::function<void()>& zwischendurch = {});
// As decodeGelesen, but keeps the bytes as they are: one byte a character,
// half the room of the text.
bool leseGanz(QIODevice& quelle, QByteArray& bytes, const std::function<void()>& zwischendurch = {});

} // namespace cp1252
