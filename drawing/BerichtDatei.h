#pragma once
// Saved reports (".QRP"): the prepared pages of a report as their display
// lists, so a saved report is shown, printed and exported as it was.
//
// The file, little-endian throughout:
//   magic "MQRP", u32 version (1)
//   page: f64 width and length in mm (upright), u8 landscape, f64 left, top,
//         right, bottom margin; string title
//   u32 page count; per page u32 entry count, per entry:
//     u8 kind (0 text, 1 picture, 2 line, 3 area), string text, f64 x, y
//     (text base line), string font (QFont::toString), f64 letter spacing mm,
//     i32 angle, f64 rectangle x, y, w, h, u32 length + PNG bytes of the
//     picture (0: none), f64 line x1, y1, x2, y2, u32 colour (ARGB)
//   strings are u32 byte length + UTF-8.
// A reader checks every count and length against the bytes left before it
// allocates anything; a damaged file is refused as a whole.
#include "drawing/SeitenBericht.h"

#include <QDataStream>

class QIODevice;

// Writes the file page by page (an export does it in its worker thread):
// the head with the number of pages, then each page.
class TBerichtSchreiber {
public:
  TBerichtSchreiber(QIODevice& ziel, const TBerichtSeite& seite, const QString& titel, int seiten);
  void Seite(const TAnzeigeListe& liste);
  bool Ok() const { return m_s.status() == QDataStream::Ok; }

private:
  QDataStream m_s;
};

// Fills the report with the file's pages (fixed display lists); false with a
// reason when the file is no saved report or is damaged.
bool LadeBericht(TSeitenBericht& bericht, const QByteArray& daten, QString* fehler = nullptr);
