#pragma once
// Loading a picture for the preview and the picture view: FreeImage first
// (TIF, TIFF, ICO and GIF as multi-page pictures from memory), then Qt's
// readers by content. No reader may allocate more than 2 GiB.
#include <QImage>
#include <QString>

class TFreeMultiBitmap;
class TFreeWinBitmap;

// ".TIF", ".TIFF", ".ICO" and ".GIF" open as multi-page pictures.
bool IstMehrseitigesBildFormat(const QString& datei);
bool LadeFreeImageBild(const QString& datei, TFreeWinBitmap& bild);
// Opens the file from memory; false when FreeImage cannot (read errors included).
bool LadeMultiFreeImageBild(const QString& datei, TFreeMultiBitmap& multi);
// Qt's readers, the format taken from the content; a null image when none reads it.
QImage LadeQtBild(const QString& datei, QString* fehler = nullptr);
