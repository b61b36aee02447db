#pragma once
// Saving the picture view's picture: names (proposal, automatic copy) and the
// writers by extension. Every writer fills memory first; the file is then
// replaced in one step, so a failed save leaves it as it was.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

// Save as: the name proposed for a file whose extension the filter does not list is its name with ".JPG".
QString SichernAlsVorschlag(const QString& datei, const QString& filter);
// "Bild.jpg" -> "Bild-bis20260102-030405.jpg" in the same folder.
QString AutoKopieName(const QString& datei, const QDateTime& zeit);
// The bytes of the picture in the format its extension names: JPEG at the
// quality, BMP (16 bit as 5-5-5), ICO (masked by the bottom-left pixel's colour
// unless ohneMaske), any other through FreeImage. Empty with the reason on failure.
QByteArray BildKodieren(const QImage& bild, const QString& datei, int jpegQualitaet, bool icoOhneMaske,
                        QString* fehler = nullptr);
// Keeps the old file as the dated copy (when asked) and writes the bytes over
// the target in one step. false with the reason; the target is then unchanged.
bool BildDateiSchreiben(const QString& datei, const QByteArray& daten, bool autoKopie, const QDateTime& zeit,
                        QString* fehler = nullptr);
