#pragma once
// The text side of the program compare window without its panes: the file
// text turned into pane rows (line end found, long lines split, control
// characters as marker groups) and back, and the colour of every character of
// a row after the two colouring rules of the window.
#include <QString>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <array>
#include <functional>

// A piece of a document in the editor's UTF-8, as its loader takes it.
using TDokumentStueck = std::function<void(QByteArrayView)>;

using TFarbe = quint32;  // $00BBGGRR

// --- rows of a side -------------------------------------------------------------

// A row longer than this after its last break is continued on the next row.
constexpr int kMaxZeilenLaenge = 2000;

struct SeitenZeilen {
  // The rows joined by CR LF, as a pane is set in one step; no row holds a CR or LF.
  QString text;
  // Row i continues on row i + 1 (the loader split a long line there).
  QVector<bool> geteilt;
  // The file's line end: CR, LF, CR LF or LF CR CR; " " when it has none.
  QString ZEnde;
  QStringList Zeilen() const { return text.split(QStringLiteral("\r\n")); }
};

// The line end a text uses; later finds win: " ", CR, LF, CR LF, LF CR CR.
QString ErmittleZeilenEnde(QStringView text);
// The pane rows of a file's text. Every control character but TAB that is not
// the line end, and the marker "Š" itself, become the marker and two hex digits.
SeitenZeilen TextVorbereiten(QStringView text);
// TextVorbereiten straight from a file's Windows-1252 bytes into the editor's
// document, without a decoded copy: the rows come as UTF-8 joined by LF.
class SeitenDokument {
public:
  // The bytes must outlive the object.
  explicit SeitenDokument(QByteArrayView bytes);
  // The rows in pieces, the split marks into geteilt.
  void Liefere(const TDokumentStueck& abgeben);

private:
  QByteArrayView m_bytes;

public:
  QString ZEnde;
  qsizetype DokumentBytes = 0;  // what Liefere hands on
  QVector<bool> geteilt;
};

// The file's text of the rows: the rows flagged in platzhalter left out, marker
// groups turned back by zurueck, the line end after every row but a split one
// and the last.
QString SeitenText(const QStringList& zeilen, const QVector<bool>& geteilt, const QVector<bool>& platzhalter,
                   const QString& ZEnde, const std::function<QString(const QString&)>& zurueck);

// --- colours --------------------------------------------------------------------

// The colour table of the window: one colour per ANSI code, 22 the pane
// background, 24 the file-name colour, 26 the comment colour.
struct ZFarbenTabelle {
  std::array<TFarbe, 256> ZFarben{};
  TFarbe ZFarbenHV = 0x00FFFF93;
  ZFarbenTabelle();  // the window's defaults
  TFarbe Zeichen(QChar c) const;
  TFarbe Kommentar() const { return ZFarben[26]; }
  TFarbe Hintergrund() const { return ZFarben[22]; }
};

// A run of characters of one colour: 0-based first character of the row, length.
struct FarbLauf {
  int ab = 0;
  int laenge = 0;
  TFarbe farbe = 0;
  bool operator==(const FarbLauf&) const = default;
};

// 1-based position where a comment begins, 0 for none: the first comment
// character of kommentarZeichen that occurs decides, at its first occurrence.
int KommentarAbZeichen(QStringView zeile, const QString& kommentarZeichen);

// The colours of a row in a pass over the whole pane: a comment starts at the
// first comment character met; only the first 300 characters start new
// colours, a run open there goes on while the colour stays. A placeholder row
// is grey. Characters without a run keep the font colour.
QVector<FarbLauf> FarbLaeufeGanzerText(QStringView zeile, bool platzhalter, const ZFarbenTabelle& t,
                                       const QString& kommentarZeichen);
// The colours of one row recoloured alone: the comment from KommentarAbZeichen
// on, at most 301 characters coloured; a placeholder row grey.
QVector<FarbLauf> FarbLaeufeEinzelZeile(QStringView zeile, bool platzhalter, const ZFarbenTabelle& t,
                                        const QString& kommentarZeichen);
