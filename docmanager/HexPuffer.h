#pragma once
// The bytes behind the preview's hex view: 16 bytes a row, cell texts made on
// demand, typing over bytes, the row copies and the forward search. One byte is
// one character of the code page; the hex value shown is the byte itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class THexPuffer {
public:
  static constexpr int kSpaltenText = 16;   // columns 0 to 15
  static constexpr int kSpalteOffset = 32;  // after the 16 hex columns
  static constexpr qint64 kMaxGroesse = qint64(2147483647);

  // Reads the whole file in pieces into one buffer of its size; false with the
  // reason for a missing file, one of 2 GiB or more or a read error. weiter
  // runs after each piece with the bytes read so far; its false stops the
  // load (fehler stays empty). The bytes change only once the whole file is in.
  bool LadeDateiInBuffer(const QString& datei, QString* fehler = nullptr,
                         const std::function<bool(qint64 gelesen, qint64 gesamt)>& weiter = {});
  static constexpr qint64 kLeseStueck = qint64(4) << 20;
  void SetzeBytes(const QByteArray& bytes);
  const QByteArray& Bytes() const { return m_bytes; }
  qint64 LengthBufferMemo() const { return m_bytes.size(); }
  // Rows: 16 bytes each, a started row counts.
  int AnzahlZeilen() const { return int((m_bytes.size() + 15) / 16); }

  // 1-based byte position of a text or hex cell; 0 for the offset column.
  static qint64 Position(int zeile, int spalte);
  bool HatByte(int zeile, int spalte) const;
  QString ZellText(int zeile, int spalte) const;
  // The character the text column shows ("." below 32).
  static QChar AnzeigeZeichen(unsigned char byte);
  // Status text of a focused cell (zeile -1: none).
  QString StatusZeile(int zeile, int spalte) const;
  static QString ZeilenLabel(int fokusZeile, int anzahlZeilen);

  // Typing over the focused byte. Weiter: the byte is complete and the focus
  // moves on; Piep: refused with the beep; Geaendert: a byte changed.
  struct TippErgebnis {
    bool geaendert = false;
    bool weiter = false;
    bool piep = false;
  };
  TippErgebnis Tippe(int zeile, int spalte, QChar zeichen);
  // Ctrl+V into a cell: one character for a text cell, two hex digits for a hex
  // cell; false (beep) for anything else.
  bool Einfuegen(int zeile, int spalte, const QString& text);
  // Ctrl+C of a cell; false (beep) for the offset column and empty cells.
  bool Kopieren(int zeile, int spalte, QString& text) const;
  // The grid's cell editor accepted text; true when a byte changed.
  bool NeuerText(int zeile, int spalte, const QString& text);

  enum KopierArt { OriginalText, AnsichtText, AnsichtZeile };
  // The rows (in this order) in one pre-sized buffer. abbruch runs before each
  // row; when it answers true the copy stops and the result is empty with
  // *abgebrochen set.
  QString ZeilenKopieren(const QList<int>& zeilen, KopierArt art, const std::function<bool()>& abbruch = {},
                         bool* abgebrochen = nullptr) const;

  // Forward search from 0-based index start: "$0D$0A" searches those bytes
  // exactly; any other text the search copy (control characters as ".",
  // lower-cased without match case; a blank appended for whole word).
  // The 0-based index of the hit or -1.
  qint64 Suche(const QString& findText, qint64 start, bool matchCase, bool wholeWord);
  // The search preset of a row: the bytes as "$xx" groups or as shown.
  QString ZeilenSuchText(int zeile, bool alsHex) const;
  void BaueSuchKopie();

  // Writes through a temporary file; the old file stays when writing fails.
  bool Sichern(const QString& datei, QString* fehler = nullptr) const;

  qint64 LastChangeHexPos = -1;      // 1-based byte whose second digit is awaited
  QByteArray BufferHEX;              // search copy, empty until a search needs it
  bool BufferMemoIsLowerCase = false;

private:
  void ByteGeaendert();
  QByteArray m_bytes;
};

// "Zeile n / m" and the other view texts use this for the byte of a character typed.
// -1 when the code page has no byte for it.
int ByteVonZeichen(QChar zeichen);
