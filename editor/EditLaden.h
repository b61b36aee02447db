#pragma once
// Loading and saving the edit tab's program without a window: the bytes of a
// file become editor lines (line end detected, control characters shown as
// marker groups, Hurco forms decoded) and editor lines become the bytes of the
// file again (the program's own line end, Hurco forms coded back).
#include "common/Protokolle.h"
#include "common/DateienImOrdner.h"
#include "common/Platzhalter.h"
#include "editor/SynEditTextBuffer.h"
#include "transfer/TransferUmgebung.h"

#include <QChar>
#include <QString>
#include <QStringList>

class QIODevice;
class THurcoZeichen;

// A file above this size is opened only after a question.
constexpr qint64 kGrosseDateiBytes = 100'000'000;

// Hurco form a program was loaded in.
enum EditorKonvertierenTyp : int { kktText = -1, kktUebertragung = 1, kktDisk = 2 };

struct LadeFormat {
  // The machine's line end as characters (HEXStriToStri of the setting; " " when unset).
  QString ZeilenEnde = QStringLiteral("\r\n");
  // "Daten im Editor/Vergleich Konvertieren in": 1 and 2 decode Hurco forms.
  int EditorVergleichKonvertierenTyp = -1;
  const THurcoZeichen* Hurco = nullptr;
  TransferUmgebung Umgebung;
};

// The marker followed by the two upper-case hex digits of the character's byte
// in the program's code page; the marker and "??" for a character without one.
QString ZeichenInHexSteuerString(QChar Ch);

// The line end the text itself uses: CR LF unless it holds CR, LF, CR LF or
// LF CR CR, the later of these winning.
QString ErkenneZeilenende(QStringView Stri);

// Load side. MemoAktiv: control-window mode (no Hurco decoding, other control
// characters dropped). GeladenKonvertierenTyp gets the form found, ZEnde the line
// end in effect; TypText (when given) the text of the type label. The result has
// CR LF between lines and after the last one.
QString DatenFormatiereInZeilenendeCRLF(QString Stri, bool MemoAktiv, int& GeladenKonvertierenTyp, QString& ZEnde,
                                        const LadeFormat& Format, QString* TypText = nullptr);

// A program file in text form read straight into the editor's document form
// (UTF-8, lines joined by LF, control characters as marker groups), a piece at
// a time: what EditorText(DatenFormatiereInZeilenendeCRLF(...)) gives for the
// file's text without Hurco decoding, with no copy of the whole program.
class TEditorDateiLeser {
public:
  TEditorDateiLeser(QIODevice& Datei, const QString& ZeilenEnde);
  // The line end in effect: the given one when the file holds it, else the one
  // the file uses (ErkenneZeilenende). False when the file could not be read.
  bool Erkenne(QString& ZEnde);
  // One pass over the file after Erkenne; abgeben gets the document text in pieces.
  bool Liefere(const TUtf8Abgabe& abgeben);
  // Bytes of the document text from the file's first MB, scaled to its size
  // (exact for a file up to 1 MB; the rest at most 1.25 bytes a byte): room
  // for the document without a pass over the whole file. -1 on a read error.
  qsizetype DokumentBytesGeschaetzt();

private:
  template <class Stueck> bool Lies(qsizetype rest, Stueck&& stueck);
  qint64 Wandle(const TUtf8Abgabe& abgeben, qint64 bis);
  QIODevice& m_datei;
  QString m_gegeben;
  QByteArray m_ende;  // the line end's bytes
  bool m_endeDarstellbar = true;
};

// The loaded text as the editor takes it: the final CR LF belongs to the last
// line, so a file and its saved form keep the same number of line ends.
QString EditorText(QString Formatiert);

// Save side: the bytes (one character each) to write for the editor lines.
// ZEnde " " means no line end; placeholder lines are dropped unless the
// caller took its placeholder rows out itself (a compare window, which knows
// them by their state and keeps a line of the file that reads as one); marker
// groups turn back into their characters; a program loaded in a Hurco form is
// coded back into it. TypText as on the load side.
QString DatenFormatiereCRLFInZeilenende(const QStringList& Zeilen, const QString& ZEnde, int GeladenKonvertierenTyp,
                                        const LadeFormat& Format, const TFehlerProdoEvent& Fehler,
                                        QString* TypText = nullptr, bool PlatzhalterWeglassen = true);

// Saving codes the lines back into the Hurco form the program was loaded in.
bool SpeichernInHurcoForm(int GeladenKonvertierenTyp, const LadeFormat& Format);

// Save side of a program in text form, written straight to a device a piece at
// a time: the bytes of DatenFormatiereCRLFInZeilenende for the lines without a
// copy of the whole program. False when a write failed.
bool SchreibeZeilenInZeilenende(const TSynEditStringList& Zeilen, const QString& ZEnde, const TFehlerProdoEvent& Fehler,
                                QIODevice& Ziel);

// The text of the type label for a form (-1 "Text-Typ", 1, 2).
QString KonvertierenTypText(int Typ);

// The size question is asked above kGrosseDateiBytes.
inline bool GroesseErfragen(qint64 Bytes) { return Bytes > kGrosseDateiBytes; }
QString GrosseDateiFrage(const QString& Pfad, qint64 Bytes);
