/*
 * Writes a report's pages as documents, pictures, tables or a saved report. ExportiereBericht
 * chooses a page step, a finish step and, where files are open meanwhile, a cleanup step, and
 * hands them to SeitenImFaden; PDF instead goes through DruckeImFaden with a print target. The
 * steps of one export share their state through a shared_ptr that their lambdas hold. Document and
 * table formats collect in memory and write at the end, while the others produce files page by
 * page. Outside the PDF path, Abschliessen is asked before a target is replaced, so an export
 * given up by then leaves the old file.
 */
#include "drawing/BerichtExport.h"

#include "common/FreeWinBitmap.h"
#include "common/RtfText.h"
#include "drawing/BerichtDatei.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTemporaryFile>

#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr double BildPxProMm = 96 / 25.4; // pictures: 96 dpi, scale 1

// Uses a decimal point whatever the locale, as CSS lengths need it: 12.5 becomes "12.50".
QString Zahl(double v) { return QString::number(v, 'f', 2); }

// Writes through a temporary file that replaces the target only when complete,
// and not when the output has been given up meanwhile.
bool SchreibeSicher(const QString& datei, const std::function<bool(QIODevice&)>& schreiben, QString& fehler) {
  // Abschliessen stands last on purpose: it is asked only when the content has been written in
  // full, and its refusal makes the write fail.
  return SichereDatei(datei, [&](QIODevice& d) { return schreiben(d) && TArbeitsFaden::Abschliessen(); }, &fehler);
}

bool SchreibeBytes(const QString& datei, const QByteArray& daten, QString& fehler) {
  // A short write counts as a failure, so a truncated file does not replace the target.
  return SchreibeSicher(datei, [&](QIODevice& d) { return d.write(daten) == daten.size(); }, fehler);
}

QByteArray Emf(const QImage& bild, const QSizeF& mm);
QByteArray Wmf(const QImage& bild);

// Paints the page at 96 dpi: A4 upright, 210 x 297 mm, gives 794 x 1123 pixels. The lower limit of
// 1 keeps a tiny page from producing a null image, on which nothing could be painted.
QImage SeitenPixel(const TBerichtSeite& s, const TAnzeigeListe& liste) {
  QImage bild(std::max(1, int(std::lround(s.Breite() * BildPxProMm))), std::max(1, int(std::lround(s.Laenge() * BildPxProMm))),
              QImage::Format_RGB32);
  bild.fill(Qt::white);
  // 96 dots per inch are 96 / 0.0254 = 3779.5 per metre, rounded; programs that honour it show the
  // picture at paper size.
  bild.setDotsPerMeterX(3780);
  bild.setDotsPerMeterY(3780);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  ZeichneAnzeige(p, liste, BildPxProMm);
  return bild;
}

// The print target for a PDF file. Geraet opens the file and gives out the device to paint on;
// Abschluss must follow it, since it uses the file opened there and decides whether the target is
// replaced.
class TPdfDateiZiel final : public TDruckZiel {
public:
  TPdfDateiZiel(const QString& datei, const QString& titel) : m_name(datei), m_titel(titel) {}
  QPagedPaintDevice* Geraet(QString& fehler) override {
    m_datei = std::make_unique<TDateiSchreiber>(m_name);
    if (!m_datei->open(QIODevice::WriteOnly)) {
      fehler = m_datei->Fehler();
      return nullptr;
    }
    m_pdf = std::make_unique<QPdfWriter>(m_datei.get());
    m_pdf->setResolution(600);
    m_pdf->setTitle(m_titel);
    m_pdf->setCreator(QStringLiteral("Millora"));
    return m_pdf.get();
  }
  bool Abschluss(bool gemalt, QString& fehler) override {
    // The PDF writer goes first, so that nothing of it can still write into the file while that is
    // committed.
    m_pdf.reset();
    if (gemalt && m_datei->commit()) return true;
    // Reached when painting did not finish as well as when the commit failed; in both cases the
    // written data is dropped.
    fehler = m_datei->Fehler();
    m_datei->cancelWriting();
    return false;
  }

private:
  QString m_name, m_titel;
  std::unique_ptr<TDateiSchreiber> m_datei; // before the writer, which writes into it
  std::unique_ptr<QPdfWriter> m_pdf;
};

// One page of a per-page export into its file: in the export's worker thread.
bool SchreibeSeite(int format, QIODevice& d, const TBerichtSeite& seite, const QString& titel,
                   const TAnzeigeListe& liste) {
  const QSizeF mm(seite.Breite(), seite.Laenge());
  if (format == ExpSVG) {
    QSvgGenerator svg;
    svg.setOutputDevice(&d);
    // The size is in whole pixels while the view box keeps the fraction: for A4, 794 pixels
    // against 793.7 units. One unit therefore stays 1/96 inch, the scale ZeichneAnzeige is given.
    svg.setResolution(96);
    svg.setSize(QSize(qRound(mm.width() * BildPxProMm), qRound(mm.height() * BildPxProMm)));
    svg.setViewBox(QRectF(0, 0, mm.width() * BildPxProMm, mm.height() * BildPxProMm));
    svg.setTitle(titel);
    QPainter p;
    if (!p.begin(&svg)) return false;
    ZeichneAnzeige(p, liste, BildPxProMm);
    // Qt's SVG generator writes its output when the painter ends, so end() belongs before the
    // return and its result is the result of the page.
    return p.end();
  }
  // The remaining formats all start from the same painted pixels; even the two metafiles hold a
  // bitmap rather than drawing commands.
  const QImage bild = SeitenPixel(seite, liste);
  const auto bytes = [&d](const QByteArray& daten) { return d.write(daten) == daten.size(); };
  if (format == ExpEMF) return bytes(Emf(bild, mm));
  if (format == ExpWMF) return bytes(Wmf(bild));
  const char* art = format == ExpBMP ? "BMP" : format == ExpJPG ? "JPG" : "PNG";
  // Quality 90 applies to JPEG; -1 leaves the other formats at their default.
  return bild.save(&d, art, format == ExpJPG ? 90 : -1);
}

// --- text cells -----------------------------------------------------------------------------------

bool IstZahl(const QString& t, double& v) {
  bool ok = false;
  v = t.toDouble(&ok);
  // Text counts as a number only if printing the value gives the same text again. "12.5" passes,
  // while "007", "1.50" and "1,5" stay text, as does a 17-digit number, so article numbers and the
  // like keep their form.
  return ok && std::isfinite(v) && QString::number(v, 'g', 15) == t;
}

// Rows may differ in length and are not padded. A cell such as 2" pipe is written as "2"" pipe",
// with the inner quote doubled.
QByteArray CsvZeilen(const QList<QStringList>& zeilen, const QString& trenner) {
  QString aus;
  for (const QStringList& z : zeilen) {
    QStringList zellen;
    for (const QString& c : z) {
      // Quoted as CSV needs it: separator, quote or line break inside.
      if (c.contains(trenner) || c.contains(u'"') || c.contains(u'\n') || c.contains(u'\r'))
        zellen << u'"' + QString(c).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
      else
        zellen << c;
    }
    aus += zellen.join(trenner) + QStringLiteral("\r\n");
  }
  // The text is encoded as a whole at the end, so separators and cells go through the same code
  // page.
  return cp1252::encode(aus);
}

// --- RTF ------------------------------------------------------------------------------------------

QByteArray Twips(double mm) { return QByteArray::number(qRound(mm * 1440 / 25.4)); }

// Leaves the outermost RTF group open; the finish step in ExportiereBericht adds its closing
// brace. Lengths are in twips, 1440 per inch: a width of 210 mm gives \paperw11906.
QByteArray RtfKopf(const TBerichtSeite& s, const QString& titel) {
  QByteArray aus = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n";
  aus += "{\\info{\\title ";
  RtfTextAnhaengen(titel, aus);
  aus += "}}\\paperw" + Twips(s.Breite()) + "\\paperh" + Twips(s.Laenge()) + "\\margl" + Twips(s.RandLinks) +
         "\\margr" + Twips(s.RandRechts) + "\\margt" + Twips(s.RandOben) + "\\margb" + Twips(s.RandUnten) + "\r\n";
  return aus;
}

// A page's pictures and its text lines by their base line.
QByteArray RtfSeite(const TAnzeigeListe& liste) {
  QByteArray aus;
  // The key is the base line in tenths of a millimetre, so slightly uneven runs share a line:
  // 50.02 and 50.04 both give 500, 50.06 gives 501. The map's order then yields the lines from top
  // to bottom.
  std::map<int, std::vector<const TAnzeigeEintrag*>> zeilen;
  for (const TAnzeigeEintrag& e : liste) {
    if (e.art == TAnzeigeEintrag::Art::Text) zeilen[qRound(e.Position.y() * 10)].push_back(&e);
    // Pictures are appended at once while text waits in zeilen, so a page's pictures stand before
    // its text. Lines and filled areas have no branch here and do not appear in the RTF.
    if (e.art == TAnzeigeEintrag::Art::Bild && !e.Bild.isNull()) {
      QByteArray jpeg;
      QBuffer puffer(&jpeg);
      puffer.open(QIODevice::WriteOnly);
      // Converted first because JPEG knows no transparency. The pixel size goes into \picw and
      // \pich, the size on paper in twips into the two goal values.
      e.Bild.convertToFormat(QImage::Format_RGB32).save(&puffer, "JPG", 90);
      aus += "{\\pict\\jpegblip\\picw" + QByteArray::number(e.Bild.width()) + "\\pich" +
             QByteArray::number(e.Bild.height()) + "\\picwgoal" + Twips(e.Rechteck.width()) + "\\pichgoal" +
             Twips(e.Rechteck.height()) + "\r\n" + jpeg.toHex() + "}\\par\r\n";
    }
  }
  for (auto& [y, eintraege] : zeilen) {
    std::sort(eintraege.begin(), eintraege.end(), [](auto* a, auto* c) { return a->Position.x() < c->Position.x(); });
    // The leftmost run sets the font size for the whole line; sizes of the runs after it are not
    // carried over.
    const TAnzeigeEintrag& erster = *eintraege.front();
    // RTF counts font size in half points, so 9 pt becomes \fs18. A font sized in pixels reports
    // -1 points, and the lower limit of 2 turns that into a valid size.
    aus += "\\pard\\plain\\f0\\fs" + QByteArray::number(std::max(2, qRound(erster.Schrift.pointSizeF() * 2))) + " ";
    for (size_t i = 0; i < eintraege.size(); ++i) {
      if (i) aus += "\\tab ";
      RtfTextAnhaengen(eintraege[i]->Text, aus);
    }
    aus += "\\par\r\n";
  }
  return aus;
}

// --- HTML and XHTML -------------------------------------------------------------------------------

QString HtmlText(const QString& t) {
  QString a;
  XmlTextAnhaengen(t, a);
  return a;
}

// Leaves html and body open for the pages; the finish step in ExportiereBericht closes them. XHTML
// must be well-formed XML, hence the closed meta tag and the namespace.
QString HtmlKopf(const QString& titel, bool xhtml) {
  QString aus;
  if (xhtml)
    aus += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n");
  else
    aus += QStringLiteral("<!DOCTYPE html>\n<html>\n");
  aus += QStringLiteral("<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"") +
         (xhtml ? QStringLiteral(" />") : QStringLiteral(">")) + QStringLiteral("\n<title>") + HtmlText(titel) +
         QStringLiteral("</title>\n<style type=\"text/css\">\n.seite{position:relative;background:#fff;margin:8px auto;"
                        "border:1px solid #999;overflow:hidden}\n.t{position:absolute;white-space:pre}\n"
                        ".b{position:absolute}\n</style>\n</head>\n<body>\n");
  return aus;
}

// Each page is a box of paper size, and its entries are placed absolutely inside it, in the same
// millimetres as the display list. What reaches past the paper is cut off by the box's overflow
// rule.
QString HtmlSeite(const TBerichtSeite& s, const TAnzeigeListe& liste, bool xhtml) {
  const QString ende = xhtml ? QStringLiteral(" />") : QStringLiteral(">");
  QString aus = QStringLiteral("<div class=\"seite\" style=\"width:%1mm;height:%2mm\">\n").arg(Zahl(s.Breite()), Zahl(s.Laenge()));
  for (const TAnzeigeEintrag& e : liste) {
    switch (e.art) {
      case TAnzeigeEintrag::Art::Text: {
        const double hoehe = SchriftHoeheMM(e.Schrift);
        QString stil = QStringLiteral("left:%1mm;top:%2mm;font-family:'%3';font-size:%4pt")
                           .arg(Zahl(e.Position.x()), Zahl(e.Position.y() - hoehe * 0.8), HtmlText(e.Schrift.family()),
                                Zahl(e.Schrift.pointSizeF()));
        // The turning point lies at 80 percent of the height, which is the base line used above.
        // CSS turns clockwise for positive angles, so the sign is reversed.
        if (e.Winkel) stil += QStringLiteral(";transform:rotate(-%1deg);transform-origin:0 80%").arg(e.Winkel);
        // Both values go into one arg call, so a "%1" inside the report's text is not taken for a
        // placeholder.
        aus += QStringLiteral("<span class=\"t\" style=\"%1\">%2</span>\n").arg(stil, HtmlText(e.Text));
        break;
      }
      case TAnzeigeEintrag::Art::Bild: {
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        e.Bild.save(&puffer, "PNG");
        // The picture is embedded as base64, so the page stays a single file.
        aus += QStringLiteral("<img class=\"b\" alt=\"\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm\" src=\"data:image/png;base64,")
                   .arg(Zahl(e.Rechteck.left()), Zahl(e.Rechteck.top()), Zahl(e.Rechteck.width()), Zahl(e.Rechteck.height())) +
               QString::fromLatin1(png.toBase64()) + u'"' + ende + u'\n';
        break;
      }
      case TAnzeigeEintrag::Art::Linie: {
        // normalized() gives a line drawn from right to left a positive width. From (60, 20) to
        // (10, 20) it yields left 10, width 50 and height 0, and the minimum of 0.2 mm below keeps
        // that visible.
        const QRectF r = QRectF(e.Linie.p1(), e.Linie.p2()).normalized();
        aus += QStringLiteral("<div class=\"b\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;background:#000\"></div>\n")
                   .arg(Zahl(r.left()), Zahl(r.top()), Zahl(std::max(0.2, r.width())), Zahl(std::max(0.2, r.height())));
        break;
      }
      case TAnzeigeEintrag::Art::Flaeche:
        aus += QStringLiteral("<div class=\"b\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;background:%5\"></div>\n")
                   .arg(Zahl(e.Rechteck.left()), Zahl(e.Rechteck.top()), Zahl(e.Rechteck.width()),
                        Zahl(e.Rechteck.height()), e.Farbe.name());
        break;
    }
  }
  return aus + QStringLiteral("</div>\n");
}

// --- spreadsheets -------------------------------------------------------------------------------

class LE {
public:
  // Keeps the low 8 bits. The wider functions call down to it with the low part first, so the
  // output is little-endian on every machine: u16(0x0406) appends 06 04.
  void u8(int v) { d.append(char(v & 0xFF)); }
  void u16(int v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(quint32 v) {
    u16(int(v & 0xFFFF));
    u16(int(v >> 16));
  }
  void f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    u32(quint32(bits));
    u32(quint32(bits >> 32));
  }
  void bytes(const QByteArray& b) { d.append(b); }
  // Appends one record: type, length of the content, content. The length has 16 bits, so the
  // content must stay below 65536 bytes; the longest built here is a Biff2 label with 7 + 1 + 255
  // = 263.
  void satz(int typ, const LE& inhalt) {
    u16(typ);
    u16(int(inhalt.d.size()));
    bytes(inhalt.d);
  }
  QByteArray d;
};

// Builds an Excel 2 worksheet as a plain stream of records: start, font, cell format, used range,
// cells, end. Rows past 16384 and columns past 256 are left out, the limits of that format.
QByteArray Biff2(const QList<QStringList>& zeilen) {
  LE aus;
  int spalten = 0;
  for (const QStringList& z : zeilen) spalten = std::max(spalten, int(z.size()));
  const int reihen = std::min<int>(zeilen.size(), 16384);
  LE bof;
  bof.u16(0x0002);
  bof.u16(0x0010); // worksheet
  aus.satz(0x0009, bof);
  LE font;
  font.u16(200); // 10 pt in twips
  font.u16(0);
  const QByteArray name = "Arial";
  font.u8(int(name.size()));
  font.bytes(name);
  aus.satz(0x0031, font);
  LE xf;
  xf.u8(0);
  xf.u8(0);
  xf.u8(0);
  xf.u8(0);
  aus.satz(0x0043, xf);
  LE dim;
  // First row, end row, first column, end column, where the ends are one past the last: 3 rows of
  // 5 cells give 0, 3, 0, 5.
  dim.u16(0);
  dim.u16(reihen);
  dim.u16(0);
  dim.u16(std::min(spalten, 256));
  aus.satz(0x0000, dim);
  for (int r = 0; r < reihen; ++r) {
    for (int c = 0; c < std::min<int>(zeilen[r].size(), 256); ++c) {
      const QString& t = zeilen[r][c];
      LE zelle;
      zelle.u16(r);
      zelle.u16(c);
      zelle.u8(0);
      zelle.u8(0);
      zelle.u8(0);
      double v;
      if (IstZahl(t, v)) {
        zelle.f64(v);
        aus.satz(0x0003, zelle);
      } else {
        // Cut to 255 characters because the length in front of the text is a single byte.
        const QByteArray b = cp1252::encode(t.left(255));
        zelle.u8(int(b.size()));
        zelle.bytes(b);
        aus.satz(0x0004, zelle);
      }
    }
  }
  aus.satz(0x000A, LE());
  return aus.d;
}

// Writes the table as DIF, whose head needs the number of columns and rows, so the widest row is
// looked up before anything is written.
QByteArray Dif(const QList<QStringList>& zeilen, const QString& titel) {
  int spalten = 0;
  for (const QStringList& z : zeilen) spalten = std::max(spalten, int(z.size()));
  // Doubles quotes and turns line breaks into blanks, since DIF is read line by line and a break
  // inside a text would shift what follows.
  const auto text = [](const QString& t) -> QString {
    QString s = t;
    s.replace(u'"', QStringLiteral("\"\""));
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return u'"' + s + u'"';
  };
  // The two arg calls belong to the last literal only, so a percent sign in the title is left
  // alone.
  QString aus = QStringLiteral("TABLE\r\n0,1\r\n") + text(titel) + QStringLiteral("\r\nVECTORS\r\n0,%1\r\n\"\"\r\nTUPLES\r\n0,%2\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n")
                                                                  .arg(spalten)
                                                                  .arg(zeilen.size());
  for (const QStringList& z : zeilen) {
    aus += QStringLiteral("-1,0\r\nBOT\r\n");
    for (int c = 0; c < spalten; ++c) {
      // value() returns an empty string past the end of a short row, so the row is filled up to
      // the full column count announced in the head.
      const QString t = z.value(c);
      double v;
      if (IstZahl(t, v))
        aus += QStringLiteral("0,") + t + QStringLiteral("\r\nV\r\n");
      else
        aus += QStringLiteral("1,0\r\n") + text(t) + QStringLiteral("\r\n");
    }
  }
  aus += QStringLiteral("-1,0\r\nEOD\r\n");
  return cp1252::encode(aus);
}

// Writes the table as SYLK. Each cell record names its own row and column, so empty cells can
// simply be skipped.
QByteArray Sylk(const QList<QStringList>& zeilen) {
  QString aus = QStringLiteral("ID;PMillora\r\n");
  for (int r = 0; r < zeilen.size(); ++r) {
    for (int c = 0; c < zeilen[r].size(); ++c) {
      const QString& t = zeilen[r][c];
      if (t.isEmpty()) continue;
      double v;
      // SYLK counts from 1: r = 0 and c = 2 give "C;Y1;X3;K".
      aus += QStringLiteral("C;Y%1;X%2;K").arg(r + 1).arg(c + 1);
      if (IstZahl(t, v)) {
        aus += t;
      } else {
        // ";" inside a field is written twice; a record is one line.
        QString s = t;
        // A double quote encloses the text in the record, so one inside it is replaced by an
        // apostrophe.
        s.replace(u';', QStringLiteral(";;")).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'"', u'\'');
        aus += u'"' + s + u'"';
      }
      aus += QStringLiteral("\r\n");
    }
  }
  aus += QStringLiteral("E\r\n");
  return cp1252::encode(aus);
}

// Code page 437, the characters 0x80 to 0xFF.
const char16_t kCp437[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x20A7, 0x192,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x2310, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x3B1, 0xDF, 0x393, 0x3C0, 0x3A3, 0x3C3, 0xB5, 0x3C4, 0x3A6, 0x398, 0x3A9, 0x3B4, 0x221E, 0x3C6, 0x3B5, 0x2229,
    0x2261, 0xB1, 0x2265, 0x2264, 0x2320, 0x2321, 0xF7, 0x2248, 0xB0, 0x2219, 0xB7, 0x221A, 0x207F, 0xB2, 0x25A0, 0xA0};

// Maps each UTF-16 unit to one byte, so the result is as long as the input, and Lotus can cut a
// label by characters. Control characters and those missing from the table become "?"; a character
// outside the basic plane is two units and gives two of them.
QByteArray Cp437(const QString& t) {
  QByteArray aus;
  for (QChar q : t) {
    const char16_t c = q.unicode();
    if (c >= 0x20 && c < 0x80) {
      aus += char(c);
      continue;
    }
    int b = -1;
    for (int i = 0; i < 128 && b < 0; ++i)
      if (kCp437[i] == c) b = 0x80 + i;
    aus += b >= 0 ? char(b) : '?';
  }
  return aus;
}

// Lotus 1-2-3 worksheet (WK1 records): labels in code page 437.
QByteArray Lotus(const QList<QStringList>& zeilen) {
  LE aus;
  int spalten = 0;
  for (const QStringList& z : zeilen) spalten = std::max(spalten, int(z.size()));
  // Rows past 8192 and columns past 256 are left out, the limits of this worksheet format.
  const int reihen = std::min<int>(zeilen.size(), 8192);
  LE bof;
  bof.u16(0x0406);
  aus.satz(0x0000, bof);
  LE bereich;
  // First column, first row, last column, last row, both ends included, unlike the range in Biff2:
  // 3 rows of 5 cells give 0, 0, 4, 2. An empty table would give -1, which max() raises to 0.
  bereich.u16(0);
  bereich.u16(0);
  bereich.u16(std::max(0, std::min(spalten, 256) - 1));
  bereich.u16(std::max(0, reihen - 1));
  aus.satz(0x0006, bereich);
  for (int r = 0; r < reihen; ++r) {
    for (int c = 0; c < std::min<int>(zeilen[r].size(), 256); ++c) {
      const QString& t = zeilen[r][c];
      LE zelle;
      zelle.u8(0xFF);
      zelle.u16(c);
      zelle.u16(r);
      double v;
      if (IstZahl(t, v)) {
        zelle.f64(v);
        aus.satz(0x000E, zelle);
      } else {
        // The apostrophe is the label prefix for left-aligned text and the zero byte ends it; 239
        // characters thus take up 241 bytes.
        zelle.bytes("'" + Cp437(t.left(239)));
        zelle.u8(0);
        aus.satz(0x000F, zelle);
      }
    }
  }
  aus.satz(0x0001, LE());
  return aus.d;
}

// Quattro Pro for Windows notebook: one page of label and number cells.
QByteArray QuattroPro(const QList<QStringList>& zeilen) {
  LE aus;
  LE bof;
  bof.u16(0x1001);
  aus.satz(0x0000, bof);
  aus.satz(0x00CA, LE()); // beginning of page
  const int reihen = std::min<int>(zeilen.size(), 8192);
  for (int r = 0; r < reihen; ++r) {
    for (int c = 0; c < std::min<int>(zeilen[r].size(), 256); ++c) {
      const QString& t = zeilen[r][c];
      LE zelle;
      // The column has one byte here, which the limit of 256 columns just fits. Column, page and
      // row stand in a different order and width than in the Lotus cell, although the record types
      // for numbers and labels are the same.
      zelle.u8(c);
      zelle.u8(0); // page
      zelle.u16(r);
      zelle.u16(0); // attributes
      double v;
      if (IstZahl(t, v)) {
        zelle.f64(v);
        aus.satz(0x000E, zelle);
      } else {
        // Labels are Windows text here, so they are encoded as cp1252 and not through Cp437 as in
        // Lotus.
        zelle.bytes("'" + cp1252::encode(t.left(254)));
        zelle.u8(0);
        aus.satz(0x000F, zelle);
      }
    }
  }
  aus.satz(0x00CB, LE()); // end of page
  aus.satz(0x0001, LE());
  return aus.d;
}

// --- metafiles with one stretched bitmap ------------------------------------------------------------

// A bottom-up 24-bit device-independent bitmap: header and rows.
QByteArray Dib(const QImage& bild, LE& kopf) {
  // Brought to a known layout of red, green and blue bytes, so the loop below need not care about
  // the source format.
  const QImage b = bild.convertToFormat(QImage::Format_RGB888);
  // Rows of a DIB are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and get a row of 16.
  const int zeile = (b.width() * 3 + 3) & ~3;
  kopf.u32(40);
  kopf.u32(quint32(b.width()));
  kopf.u32(quint32(b.height()));
  kopf.u16(1);
  kopf.u16(24);
  kopf.u32(0);
  kopf.u32(quint32(zeile * b.height()));
  kopf.u32(3780);
  kopf.u32(3780);
  kopf.u32(0);
  kopf.u32(0);
  // Filled with zeros first, so the padding at the end of each row has a defined value.
  QByteArray bits(zeile * b.height(), '\0');
  for (int y = 0; y < b.height(); ++y) {
    // The bitmap is stored from the bottom up: row 0 of the output is the last row of the image.
    const uchar* q = b.constScanLine(b.height() - 1 - y);
    char* z = bits.data() + y * zeile;
    for (int x = 0; x < b.width(); ++x) {
      // The DIB wants blue, green, red, so the outer two bytes change places.
      z[x * 3] = char(q[x * 3 + 2]);
      z[x * 3 + 1] = char(q[x * 3 + 1]);
      z[x * 3 + 2] = char(q[x * 3]);
    }
  }
  return bits;
}

// Assembles an enhanced metafile from three records: header, one stretched bitmap and end. The
// bitmap record is built first, because the header states the size of the complete file.
QByteArray Emf(const QImage& bild, const QSizeF& mm) {
  const int w = bild.width(), h = bild.height();
  LE bmi;
  const QByteArray bits = Dib(bild, bmi);
  LE dib;
  // 80 bytes of fixed fields, 40 of bitmap header, then the pixels. The offsets 80 and 120 written
  // below depend on these sizes. As the rows are padded to 4 bytes, the record keeps the 4-byte
  // alignment that EMF demands.
  const quint32 dibGroesse = 80 + 40 + quint32(bits.size());
  dib.u32(81);
  dib.u32(dibGroesse);
  // The bounds include their last pixel, hence w - 1 and h - 1, while the sizes in the next line
  // are full widths and heights.
  for (int v : {0, 0, w - 1, h - 1}) dib.u32(quint32(v));
  for (int v : {0, 0, 0, 0, w, h}) dib.u32(quint32(v));
  dib.u32(80);
  dib.u32(40);
  dib.u32(120);
  dib.u32(quint32(bits.size()));
  dib.u32(0);          // DIB_RGB_COLORS
  dib.u32(0x00CC0020); // SRCCOPY
  dib.u32(quint32(w));
  dib.u32(quint32(h));
  dib.bytes(bmi.d);
  dib.bytes(bits);
  LE eof;
  eof.u32(14);
  eof.u32(20);
  eof.u32(0);
  eof.u32(16);
  eof.u32(20);
  LE kopf;
  kopf.u32(1);
  kopf.u32(108);
  for (int v : {0, 0, w - 1, h - 1}) kopf.u32(quint32(v));
  // The frame is in hundredths of a millimetre and includes its end: a width of 210 mm runs from 0
  // to 20999. It carries the paper size, independent of the pixels.
  for (int v : {0, 0, qRound(mm.width() * 100) - 1, qRound(mm.height() * 100) - 1}) kopf.u32(quint32(v));
  kopf.u32(0x464D4520);
  kopf.u32(0x10000);
  // File size and number of records must agree with what is appended at the end; a further record
  // would change both this line and the next.
  kopf.u32(108 + dibGroesse + 20);
  kopf.u32(3);
  kopf.u16(1);
  kopf.u16(0);
  kopf.u32(0);
  kopf.u32(0);
  kopf.u32(0);
  kopf.u32(quint32(w));
  kopf.u32(quint32(h));
  kopf.u32(quint32(qRound(mm.width())));
  kopf.u32(quint32(qRound(mm.height())));
  kopf.u32(0);
  kopf.u32(0);
  kopf.u32(0);
  // The reference device again, now in micrometres: 210 mm are 210000.
  kopf.u32(quint32(qRound(mm.width() * 1000)));
  kopf.u32(quint32(qRound(mm.height() * 1000)));
  return kopf.d + dib.d + eof.d;
}

// Assembles a Windows metafile with one stretched bitmap. Its coordinates are signed 16-bit
// values, so the image is cut, not scaled, at 32767 pixels, and the bitmap is built from the cut
// copy so that both sizes agree.
QByteArray Wmf(const QImage& bild) {
  const int w = std::min(bild.width(), 32767), h = std::min(bild.height(), 32767);
  LE bmi;
  const QByteArray bits = Dib(bild.copy(0, 0, w, h), bmi);
  LE fenster;
  // Appends one record. WMF counts sizes in 16-bit words and includes the three words for size and
  // function: two parameters make a size of 5.
  const auto satz = [](LE& ziel, int funktion, const QList<int>& worte) {
    ziel.u32(quint32(3 + worte.size()));
    ziel.u16(funktion);
    for (int v : worte) ziel.u16(v);
  };
  satz(fenster, 0x0103, {8});       // SETMAPMODE MM_ANISOTROPIC
  satz(fenster, 0x020B, {0, 0});    // SETWINDOWORG y, x
  satz(fenster, 0x020C, {h, w});    // SETWINDOWEXT y, x
  LE dib;
  // In words: 3 for size and function, 2 for the raster operation, 1 for the colour use, 8
  // coordinates, then the bitmap. For 10 x 10 pixels the rows take 320 bytes, so the record has 14
  // + 360 / 2 = 194 words. The padded rows keep the division exact.
  const quint32 worte = quint32(3 + 2 + 1 + 8 + (40 + bits.size()) / 2);
  dib.u32(worte);
  dib.u16(0x0F43);
  dib.u16(0x0020); // SRCCOPY, low word first
  dib.u16(0x00CC);
  dib.u16(0); // DIB_RGB_COLORS
  for (int v : {h, w, 0, 0, h, w, 0, 0}) dib.u16(v);
  dib.bytes(bmi.d);
  dib.bytes(bits);
  LE eof;
  eof.u32(3);
  eof.u16(0);
  const QByteArray inhalt = fenster.d + dib.d + eof.d;
  LE meta;
  meta.u16(1);
  meta.u16(9);
  meta.u16(0x0300);
  // The file size in words, counting this header's 18 bytes but not the placeable header in front
  // of it.
  meta.u32(quint32((18 + inhalt.size()) / 2));
  meta.u16(0);
  // The largest record of the file, which is the one with the bitmap.
  meta.u32(worte);
  meta.u16(0);
  LE platz; // placeable header: bounds in pixels at 96 per inch
  platz.u32(0x9AC6CDD7);
  platz.u16(0);
  for (int v : {0, 0, w, h}) platz.u16(v);
  platz.u16(96);
  platz.u32(0);
  // The checksum is the XOR of the ten words before it, 20 bytes in all, so it has to be computed
  // after the other fields are in.
  quint16 summe = 0;
  for (int i = 0; i < 10; ++i) summe ^= quint16(uchar(platz.d[2 * i]) | (uchar(platz.d[2 * i + 1]) << 8));
  platz.u16(summe);
  return platz.d + meta.d + inhalt;
}

// --- multi-page TIFF through FreeImage --------------------------------------------------------------

// FreeImage writes the file by name: into a temporary file beside the target,
// which goes in the target's place only when it reads back whole. All in the
// export's worker.
struct TTiffDatei {
  // datei is the target and name the temporary file. fertig is set once the target has been
  // written, after which Aufraeumen has nothing to do.
  QString datei, name;
  std::unique_ptr<TFreeMultiBitmap> multi;
  bool fertig = false;

  bool Oeffnen(QString& fehler) {
    QTemporaryFile tmp(QFileInfo(datei).absolutePath() + QStringLiteral("/.exportXXXXXX.tif"));
    if (!tmp.open()) {
      fehler = tmp.errorString();
      return false;
    }
    name = tmp.fileName();
    tmp.close();
    QFile::remove(name);
    multi = std::make_unique<TFreeMultiBitmap>(true);
    if (multi->Open(name, true, false)) return true;
    fehler = QStringLiteral("TIFF");
    return false;
  }
  // A page that cannot be added fails the export rather than leaving it out.
  bool Seite(const QImage& bild, QString& fehler) {
    // The file is opened with the first page, so this too happens in the worker and not when the
    // export is set up.
    if (!multi && !Oeffnen(fehler)) return false;
    TFreeBitmap seite;
    // BGR is the byte order FreeImage uses for 24-bit pixels on little-endian machines.
    if (seite.AusQImage(bild.convertToFormat(QImage::Format_BGR888)) && multi->AppendPage(seite)) return true;
    fehler = QStringLiteral("TIFF");
    return false;
  }
  bool Schluss(int seiten, QString& fehler) {
    if (!multi && !Oeffnen(fehler)) return false;
    bool ok = multi->Close(kTiffDeflate) && QFile::exists(name);
    multi.reset();
    // FreeImage does not report every write it could not make (a full disk at
    // its last buffer): the file counts only when it reads back whole.
    if (ok) {
      // An exception while reading back counts as an unreadable file instead of leaving the
      // worker.
      try {
        TFreeMultiBitmap probe;
        TFreeBitmap seite;
        // Both the page count and the last page are checked, as a file cut off at its end would
        // show it there first.
        ok = probe.OpenFromMemory(name) && probe.GetPageCount() == seiten && probe.LockPage(seiten - 1, seite);
        // A locked page is given back before probe closes the file it belongs to.
        if (seite.IsValid()) probe.UnlockPage(seite);
      } catch (const std::exception&) {
        ok = false;
      }
    }
    // Given up meanwhile: the temporary file goes, the target stays.
    if (!ok || !TArbeitsFaden::Abschliessen()) return Fehlschlag(fehler);
    // FreeImage writes only by name: its file goes to the target through the
    // file writer, which writes through a link and keeps the old file's mode.
    QFile geschrieben(name);
    ok = geschrieben.open(QIODevice::ReadOnly) && SchreibeSicher(datei, [&geschrieben](QIODevice& d) {
      // Copied in blocks of 1 MiB, so a large TIFF is not held in memory as a whole.
      for (QByteArray block; !(block = geschrieben.read(1 << 20)).isEmpty();)
        if (d.write(block) != block.size()) return false;
      // read() returns nothing both at the end and after an error; only atEnd() tells a complete
      // copy from a broken one.
      return geschrieben.atEnd();
    }, fehler);
    geschrieben.close();
    // The temporary file goes whether or not the copy succeeded.
    QFile::remove(name);
    if (!ok && fehler.isEmpty()) fehler = QStringLiteral("TIFF");
    fertig = ok;
    return ok;
  }
  bool Fehlschlag(QString& fehler) {
    Aufraeumen();
    fehler = QStringLiteral("TIFF");
    return false;
  }
  void Aufraeumen() {
    // Can run more than once, from Fehlschlag and again as the cleanup step: multi is null by
    // then, and removing a file that is gone does nothing.
    if (fertig) return;
    // FreeImage writes its pages as it closes: a stopped export drops them
    // first, so that it does not write the whole file only to remove it.
    if (multi)
      for (int n = multi->GetPageCount(); n > 1; --n) multi->DeletePage(n - 1);
    multi.reset();
    if (!name.isEmpty()) QFile::remove(name);
  }
};

// --- one file per page -----------------------------------------------------------------------------

// Each page goes into a hidden file beside its target; they all replace their
// targets at the end, so a stopped or failed export leaves none of its pages
// and every old file as it was.
struct TSeitenDateien {
  // Finished pages whose targets have not been replaced yet. Holding the writers holds their
  // hidden files.
  std::vector<std::unique_ptr<TDateiSchreiber>> seiten;

  bool Seite(int format, const QString& ziel, const TBerichtSeite& blatt, const QString& titel,
             const TAnzeigeListe& liste, QString& fehler) {
    // Stays local until the page is complete; on a failure the writer, and with it the page's
    // file, is dropped on return.
    auto aus = std::make_unique<TDateiSchreiber>(ziel);
    // schreibeFertig completes the hidden file but leaves the target alone; that is left to
    // ersetzeZiel in Schluss.
    if (aus->open(QIODevice::WriteOnly) && SchreibeSeite(format, *aus, blatt, titel, liste) && aus->schreibeFertig()) {
      seiten.push_back(std::move(aus));
      return true;
    }
    // An encoder that gave up by itself leaves no system error.
    fehler = aus->Fehler().isEmpty() ? QStringLiteral("Schreibfehler") : aus->Fehler();
    return false;
  }
  bool Schluss(QString& fehler) {
    // Asked once for all pages, before the first target is touched.
    if (!TArbeitsFaden::Abschliessen()) return false;
    for (const auto& aus : seiten)
      if (!aus->ersetzeZiel()) {
        fehler = aus->Fehler();
        return false;
      }
    return true;
  }
  // The pages not yet in their places are dropped with their writers.
  void Aufraeumen() { seiten.clear(); }
};

// --- saved report ------------------------------------------------------------------------------------

// Through a file writer opened in the export's worker: the pages go straight
// into the file, which replaces the target when it is committed.
struct TBerichtDateiSchreiben {
  QString datei, titel;
  TBerichtSeite blatt;
  // Must be set before the first page, since the file's head is written on opening and holds the
  // count.
  int seiten = 0;
  // Declared before schreiber, which writes into it, so that it is destroyed after it.
  std::unique_ptr<TDateiSchreiber> aus;
  std::unique_ptr<TBerichtSchreiber> schreiber;

  // Opens the file on the first call. Schluss calls it as well, so a report without pages still
  // gets a file with its head.
  bool Offen(QString& fehler) {
    if (aus) return true;
    aus = std::make_unique<TDateiSchreiber>(datei);
    if (!aus->open(QIODevice::WriteOnly)) {
      fehler = aus->Fehler();
      return false;
    }
    schreiber = std::make_unique<TBerichtSchreiber>(*aus, blatt, titel, seiten);
    return true;
  }
  bool Seite(const TAnzeigeListe& liste, QString& fehler) {
    if (!Offen(fehler)) return false;
    schreiber->Seite(liste);
    // Checked after each page, so a full disk ends the export there and not only at the finish.
    return Geschrieben(fehler);
  }
  bool Schluss(QString& fehler) {
    if (!Offen(fehler) || !Geschrieben(fehler) || !TArbeitsFaden::Abschliessen()) return false;
    // The writer lets go of the file before the commit closes it.
    schreiber.reset();
    if (aus->commit()) return true;
    fehler = aus->Fehler();
    return false;
  }
  bool Geschrieben(QString& fehler) {
    if (schreiber->Ok()) return true;
    fehler = aus->Fehler();
    return false;
  }
  // A file not committed is dropped with its writer.
  void Aufraeumen() {
    // The report writer refers to the file writer, so it goes first.
    schreiber.reset();
    aus.reset();
  }
};

// The text runs of a page by their base line, left to right, as rows of cells.
void ZellenAnhaengen(const TAnzeigeListe& liste, QList<QStringList>& zeilen) {
  // Groups runs by tenths of a millimetre of their base line, as RtfSeite does; the map returns
  // the rows from top to bottom.
  std::map<int, std::vector<std::pair<double, QString>>> reihen;
  for (const TAnzeigeEintrag& e : liste)
    if (e.art == TAnzeigeEintrag::Art::Text) reihen[qRound(e.Position.y() * 10)].push_back({e.Position.x(), e.Text});
  for (auto& [y, zellen] : reihen) {
    // Compares the positions only, and stably, so runs at the same x keep the order of the display
    // list.
    std::stable_sort(zellen.begin(), zellen.end(), [](auto& a, auto& c) { return a.first < c.first; });
    QStringList z;
    // A cell's column is its rank in the row, not its position on paper: a row that lacks its
    // first run starts with the second one in column 1.
    for (auto& [x, t] : zellen) z << t;
    zeilen << z;
  }
}

// The file of the text and spreadsheet formats from all rows.
QByteArray ZellenDatei(int format, const QList<QStringList>& zeilen, const QString& titel) {
  switch (format) {
    case ExpTXT: {
      QStringList text;
      for (const QStringList& z : zeilen) text << z.join(u' ');
      return cp1252::encode(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    case ExpCSV: return CsvZeilen(zeilen, QStringLiteral(";"));
    case ExpXLS: return Biff2(zeilen);
    case ExpDIF: return Dif(zeilen, titel);
    case ExpSLK: return Sylk(zeilen);
    case ExpWB2: return Lotus(zeilen);
    // ExpWB1 arrives here, the last of the formats that ExportiereBericht sends to this function;
    // ExpWB2 is the one written as a Lotus worksheet.
    default: return QuattroPro(zeilen);
  }
}

// Indexed by format number, so the order must match the Exp constants. Entry 0 is a filler, and
// ".HTM" stands twice, for ExpHTML and ExpXHTML.
const char* const kEndungen[] = {"",     ".PDF", ".DOC", ".RTF", ".HTM", ".HTM", ".TXT", ".XLS", ".DIF", ".WB1", ".WB2",
                                 ".SLK", ".BMP", ".JPG", ".EMF", ".WMF", ".CSV", ".PNG", ".TIF", ".SVG", ".QRP"};

} // namespace

QString ExportEndung(int format) {
  return format >= 1 && format <= ExpQRP ? QString::fromLatin1(kEndungen[format]) : QString();
}

int ExportFormatVonEndung(const QString& endung, int anzahl) {
  // ".HTM" belongs to two formats and is settled here in favour of XHTML, whatever anzahl says.
  // The comparison is exact: the extension must come in capitals and with its dot.
  if (endung == QStringLiteral(".HTM")) return ExpXHTML;
  // anzahl limits the search to the first formats, for a caller that offers fewer of them. 0 means
  // that no format fits.
  for (int i = 1; i <= std::min(anzahl, int(ExpQRP)); ++i)
    if (i != ExpHTML && endung == QLatin1String(kEndungen[i])) return i;
  return 0;
}

// The first 16 entries follow the order of kEndungen from index 1, so the position in the list
// corresponds to the format number; a new format must not be put in between.
QStringList ExportFilterEinrichten() {
  QStringList f{QStringLiteral("Adobe PDF Files (*.pdf)"),
                QStringLiteral("Microsoft Word (*.doc)"),
                QStringLiteral("Rich Text Format (*.rtf)"),
                QStringLiteral("HyperText Markup Language (*.htm)"),
                QStringLiteral("Extended HyperText M-Language (*.htm)"),
                QStringLiteral("Text Document (*.txt)"),
                QStringLiteral("Microsoft Excel Workbook (*.xls)"),
                QStringLiteral("Data Interchange Format (*.dif)"),
                QStringLiteral("Quattro Pro for Windows (*.wb1)"),
                QStringLiteral("Lotus 1-2-3 (*.wk2)"),
                QStringLiteral("Symbolic Link (*.slk)"),
                QStringLiteral("Windows Bitmap (*.bmp)"),
                QStringLiteral("JPEG File Interchange Format (*.jpg)"),
                QStringLiteral("Enhanced Metafiles (*.emf)"),
                QStringLiteral("Windows Metafiles (*.wmf)")};
  return f + QStringList{QStringLiteral("Durch Kommata getrennt (*.csv)"),
                         QStringLiteral("Alle Ausgabe Typen (*.doc *.pdf *.rtf *.xls *.txt *.gif *.jpg *.bmp *.emf *.wmf *.csv *.wb1 *.wb2 *.dif *.slk)"),
                         QStringLiteral("Alle Dateien (*)")};
}

QStringList ExportFilterVorschau() {
  // Takes over the 15 formats from PDF to WMF and continues in the order of kEndungen with CSV,
  // PNG, TIF, SVG and QRP.
  QStringList f = ExportFilterEinrichten().mid(0, 15);
  return f + QStringList{QStringLiteral("Durch Semikolon getrennt (*.csv)"),
                         QStringLiteral("Portable Network Graphics (*.png)"),
                         QStringLiteral("Tagged Image Format (*.tif)"),
                         QStringLiteral("Scalable Vector Graphics (*.svg)"),
                         QStringLiteral("Interner Report (*.qrp)"),
                         QStringLiteral("Alle Ausgabe Typen (*.doc *.pdf *.rtf *.xls *.txt *.gif *.jpg *.bmp *.emf *.wmf *.csv *.wb1 *.wb2 *.dif *.slk *.png *.tif *.svg *.qrp)")};
}

bool ExportJeSeite(int format) {
  return format == ExpBMP || format == ExpJPG || format == ExpEMF || format == ExpWMF || format == ExpPNG ||
         format == ExpSVG;
}

QString ExportSeitenDatei(const QString& datei, int seite) {
  if (seite <= 1) return datei;
  // The number goes in front of the extension: Plan.BMP, Plan2.BMP, Plan3.BMP.
  const QFileInfo fi(datei);
  // Only the part after the last dot is the extension: page 2 of Plan.v2.bmp becomes Plan.v22.bmp.
  // A name without extension simply gets the number at its end.
  const QString endung = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
  return datei.left(datei.size() - endung.size()) + QString::number(seite) + endung;
}

QList<QStringList> BerichtZellen(TSeitenBericht& b) {
  QList<QStringList> zeilen;
  // Rows of successive pages run on without a mark between them, just as the table exports collect
  // them.
  for (int seite = 1; seite <= b.Seitenzahl(); ++seite) ZellenAnhaengen(b.Anzeige(seite), zeilen);
  return zeilen;
}

std::shared_ptr<TDruckZiel> PdfDateiZiel(const QString& datei, const QString& titel) {
  return std::make_shared<TPdfDateiZiel>(datei, titel);
}

TExportErgebnis ExportiereBericht(TSeitenBericht& b, int format, const QString& datei, const TFadenWarten& warten,
                                  const std::function<void(int)>& seite) {
  TExportErgebnis e;
  // The page count is needed before the steps are built: the RTF page breaks, the TIFF check and
  // the head of the saved report rely on n.
  if (b.Seitenzahl() == 0) b.Vorbereiten();
  const int n = b.Seitenzahl();
  // Every format goes page by page through the worker: each page painted,
  // encoded or taken apart into cells there, the file written there at the end.
  TSeitenSchritte schritte;
  switch (format) {
    case ExpPDF: {
      // PDF needs a paint device for the pages rather than display lists taken apart, so it
      // bypasses the steps and returns here.
      const TSeitenBericht::TStand stand = b.DruckeImFaden(PdfDateiZiel(datei, b.Titel), 0, 0, warten, e.Fehler, seite);
      e.Ok = stand == TSeitenBericht::TStand::Fertig;
      e.Abgebrochen = stand == TSeitenBericht::TStand::Abgebrochen;
      return e;
    }
    case ExpDOC:
    case ExpRTF: {
      // Shared, because the page step and the finish step are separate function objects that have
      // to work on the same buffer.
      auto aus = std::make_shared<QByteArray>(RtfKopf(b.Seite, b.Titel));
      schritte.Seite = [aus, n](int s, const TAnzeigeListe& liste, QString&) {
        *aus += RtfSeite(liste);
        // The break stands between pages; after the last one it would add an empty page.
        if (s < n) *aus += "\\page\r\n";
        return true;
      };
      // The added brace closes the group that RtfKopf opened.
      schritte.Schluss = [aus, datei](QString& f) { return SchreibeBytes(datei, *aus + "}\r\n", f); };
      break;
    }
    case ExpHTML:
    case ExpXHTML: {
      const bool xhtml = format == ExpXHTML;
      auto aus = std::make_shared<QString>(HtmlKopf(b.Titel, xhtml));
      // The page format is captured as a copy, so the step does not reach back into b while it
      // runs.
      schritte.Seite = [aus, xhtml, blatt = b.Seite](int, const TAnzeigeListe& liste, QString&) {
        *aus += HtmlSeite(blatt, liste, xhtml);
        return true;
      };
      schritte.Schluss = [aus, datei](QString& f) {
        return SchreibeBytes(datei, (*aus + QStringLiteral("</body>\n</html>\n")).toUtf8(), f);
      };
      break;
    }
    case ExpTXT:
    case ExpCSV:
    case ExpXLS:
    case ExpDIF:
    case ExpSLK:
    case ExpWB2:
    case ExpWB1: {
      auto zeilen = std::make_shared<QList<QStringList>>();
      schritte.Seite = [zeilen](int, const TAnzeigeListe& liste, QString&) {
        ZellenAnhaengen(liste, *zeilen);
        return true;
      };
      // The rows can be encoded only now, because several of these formats state the table's size
      // ahead of the cells.
      schritte.Schluss = [zeilen, format, datei, titel = b.Titel](QString& f) {
        return SchreibeBytes(datei, ZellenDatei(format, *zeilen, titel), f);
      };
      break;
    }
    case ExpBMP:
    case ExpJPG:
    case ExpPNG:
    case ExpEMF:
    case ExpWMF:
    case ExpSVG:
    {
      // Set before the run, so it holds the planned number of files even if the export stops
      // early.
      e.Dateien = n;
      auto dateien = std::make_shared<TSeitenDateien>();
      schritte.Seite = [dateien, format, datei, blatt = b.Seite, titel = b.Titel](int s, const TAnzeigeListe& liste,
                                                                                  QString& f) {
        return dateien->Seite(format, ExportSeitenDatei(datei, s), blatt, titel, liste, f);
      };
      schritte.Schluss = [dateien](QString& f) { return dateien->Schluss(f); };
      // Steps that keep files open between pages set a cleanup; the formats that collect in memory
      // have nothing to remove and leave it empty.
      schritte.Aufraeumen = [dateien] { dateien->Aufraeumen(); };
      break;
    }
    case ExpTIF: {
      auto tiff = std::make_shared<TTiffDatei>();
      tiff->datei = datei;
      schritte.Seite = [tiff, blatt = b.Seite](int, const TAnzeigeListe& liste, QString& f) {
        return tiff->Seite(SeitenPixel(blatt, liste), f);
      };
      schritte.Schluss = [tiff, n](QString& f) { return tiff->Schluss(n, f); };
      schritte.Aufraeumen = [tiff] { tiff->Aufraeumen(); };
      break;
    }
    case ExpQRP: {
      auto qrp = std::make_shared<TBerichtDateiSchreiben>();
      qrp->datei = datei;
      qrp->titel = b.Titel;
      qrp->blatt = b.Seite;
      qrp->seiten = n;
      schritte.Seite = [qrp](int, const TAnzeigeListe& liste, QString& f) { return qrp->Seite(liste, f); };
      schritte.Schluss = [qrp](QString& f) { return qrp->Schluss(f); };
      schritte.Aufraeumen = [qrp] { qrp->Aufraeumen(); };
      break;
    }
    // An unknown format ends here, before work is handed to the worker.
    default: e.Fehler = QStringLiteral("Format"); return e;
  }
  const TSeitenBericht::TStand stand = b.SeitenImFaden(0, 0, schritte, warten, e.Fehler, seite);
  // After a failure both flags are false and e.Fehler is where the run can leave its reason; a
  // stop by the user shows in Abgebrochen alone.
  e.Ok = stand == TSeitenBericht::TStand::Fertig;
  e.Abgebrochen = stand == TSeitenBericht::TStand::Abgebrochen;
  return e;
}
