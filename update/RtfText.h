#pragma once
// A small RTF reader. It gives the plain text of a document (paragraphs and
// line breaks as "\n", tabs and table cells as "\t", characters by
// Windows-1252 or by their Unicode number) and, from the same reading, hands
// the text with its character and paragraph formats to an RtfAusgabe.
// Tables' control words and hidden destinations (info, pictures, field
// instructions, "{\*...}") are dropped; the font and colour tables are read
// for the formats.
#include <QByteArray>
#include <QString>
#include <QStringView>

// Larger files are refused unread.
constexpr qint64 kRtfHoechstGroesse = 16 * 1024 * 1024;

// Character format of a piece of text, with font and colours already taken
// from the document's tables.
struct RtfZeichenFormat {
  bool fett = false;
  bool kursiv = false;
  bool unterstrichen = false;
  bool durchgestrichen = false;
  int halbePunkte = 24;  // RTF's default size, 12 pt
  QString schrift;       // empty: the display's own font
  bool hatFarbe = false;
  quint32 farbe = 0;     // 0xRRGGBB
  bool hatHintergrund = false;
  quint32 hintergrund = 0;
  bool operator==(const RtfZeichenFormat&) const = default;
};

// Paragraph format; lengths in twips (1/1440 inch).
struct RtfAbsatzFormat {
  enum class Ausrichtung { Links, Mitte, Rechts, Block };
  Ausrichtung ausrichtung = Ausrichtung::Links;
  int links = 0;
  int rechts = 0;
  int ersteZeile = 0;  // relative to links; negative hangs out
  int davor = 0;
  int danach = 0;
  bool operator==(const RtfAbsatzFormat&) const = default;
};

// Receives the document in reading order. The text never holds the
// paragraph or line ends; those come as calls of their own.
class RtfAusgabe {
public:
  virtual ~RtfAusgabe() = default;
  virtual void text(QStringView stueck, const RtfZeichenFormat& format) = 0;
  virtual void zeilenumbruch(const RtfZeichenFormat& format) = 0;
  // Ends the current paragraph with its format; `zeichen` is the character
  // format at its end (the height of an empty paragraph).
  virtual void absatzEnde(const RtfAbsatzFormat& absatz, const RtfZeichenFormat& zeichen) = 0;
  // The last paragraph, which no paragraph mark ends.
  virtual void dokumentEnde(const RtfAbsatzFormat& absatz, const RtfZeichenFormat& zeichen) = 0;
};

// Text of RTF data; data that do not start with "{\rtf" are read as Windows-1252
// text. With an ausgabe the formatted document goes there as well.
QString RtfZuText(const QByteArray& daten, RtfAusgabe* ausgabe = nullptr);

// Reads a file of at most kRtfHoechstGroesse bytes; false with a reason when
// it cannot be read or is too large.
bool LeseRtfDaten(const QString& pfad, QByteArray& daten, QString& fehler);

// Reads a file and gives its text; false with a reason when it cannot be read
// or is too large.
bool LadeRtfDatei(const QString& pfad, QString& text, QString& fehler);
