#pragma once
// Compressing a file into a zlib stream under its own name, and back. The
// file's raw bytes are taken as they are; the file is replaced through a
// temporary file, so a failure leaves it as it was.
#include <QString>

bool KomprimiereZLibDatei(const QString& pfad, QString& fehler);
bool DekomprimiereZLibDatei(const QString& pfad, QString& fehler);
