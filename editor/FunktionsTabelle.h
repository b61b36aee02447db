#pragma once
// The NC function table of a machine: records of 482 strings (name,
// description, 60 argument rows of eight strings), the text a function builds,
// the search by name, the ".FUN" file, and the working state of the function
// tab (current function and row, the copy buffers) with its list operations.
// No widgets: the window shows and edits what this holds.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

constexpr int kSatzFelder = 482;       // strings of one record
constexpr int kArgumentZeilen = 60;    // argument rows of one record
constexpr int kArgumentFelder = 8;     // strings of one argument row
constexpr int kEditorArgumente = 10;   // rows that the editor insertion uses

using ASatz = std::array<QString, kSatzFelder>;
using TSatzListe = QList<ASatz>;
using TArgumentZeile = std::array<QString, kArgumentFelder>;

// Field k of an argument row, in the order of the row and of the record.
enum TArgumentFeld : int {
  afBeschreibung = 0,
  afBeginn = 1,
  afEingabe = 2,
  afTyp = 3,
  afArt = 4,
  afInfo = 5,
  afEnde = 6,
  afFormat = 7,
};
constexpr int kFeldName = 0;
constexpr int kFeldBeschreibung = 1;
// Index in the record of field k of argument row r.
constexpr int ArgFeld(int r, int k) { return 2 + kArgumentFelder * r + k; }

// The 13 input types and 3 input kinds; the position is the type's number.
const QStringList& EingabeTypen();
const QStringList& EingabeArten();
constexpr int kTypTextBlock = 12;
// Number of a type or kind name, letter case ignored; -1 when unknown.
int EingabeTypNummer(const QString& name);
int EingabeArtNummer(const QString& name);

ASatz NeuerSatz();
TArgumentZeile NeueArgumentZeile();
TArgumentZeile ArgumentZeile(const ASatz& satz, int r);
void SetzeArgumentZeile(ASatz& satz, int r, const TArgumentZeile& zeile);

// Blanks and control characters removed at both ends, as names are compared.
QString TrimmeName(const QString& text);

// Index of the first record whose trimmed name equals name exactly; -1 when none.
int SucheFunktion(const TSatzListe& liste, const QString& name);

// The text of a function (nurParameter), or its one-line list entry: name
// padded to max1, blank, description padded to max2, blank, the text in quotes.
QString GetFunktionanBearbeitenAuswahlText(const ASatz& satz, int max1, int max2, bool nurParameter);

// --- the ".FUN" file ------------------------------------------------------------------

// The file's bytes: "-48", then per record " -2 " and 482 index-prefixed lines, CR LF each.
QByteArray FunktionenDateiInhalt(const TSatzListe& liste);

struct TFunktionenLesen {
  TSatzListe saetze;  // never empty after a successful read
  bool ok = true;     // false: a field line came before the first record marker
};
// Reads the bytes of a table file; a missing or empty file gives one new record.
TFunktionenLesen LeseFunktionen(const QByteArray& daten);

// Writes the table by atomic replace; on failure the old file stays and fehler says why.
bool SchreibeFunktionenDatei(const QString& datei, const TSatzListe& liste, QString* fehler = nullptr);

// --- the working state of the function tab ----------------------------------------------

class TFunktionsTabelle {
public:
  TFunktionsTabelle();

  TSatzListe TabelleAS;                                     // the table; never empty
  std::array<TArgumentZeile, kArgumentZeilen> TabelleBS;    // rows of the current function
  ASatz TabelleACopy;                                       // copied or cut function
  TArgumentZeile TabelleBCopy;                              // copied or cut row
  ASatz AArrayBAlleCopy;                                    // all rows of a function
  bool AlleArgumenteKopiert = false;                        // AArrayBAlleCopy holds a copy
  int AktPosA = 0;
  int AktPosB = 0;

  ASatz& Aktuell() { return TabelleAS[AktPosA]; }
  const ASatz& Aktuell() const { return TabelleAS[AktPosA]; }

  // Replaces the table (after reading a file); an empty list gives one new record.
  void SetzeTabelle(TSatzListe liste);

  void NeueZeileStringListeA(int nr, bool amEnde);
  void ZeileLoeschA(int index);
  void ZeileLoeschB(int index);

  // Makes function index current and copies its rows into TabelleBS.
  void ZeigeFunktion(int index);
  // Writes row pos of TabelleBS back into the current function.
  void AktPosDatenBAnTabelleA(int pos);
  // Stores field k of the current row in TabelleBS and the current function.
  void SetzeArgumentFeld(int k, const QString& text);

  // List operations of the tab; fokus is the focused item (-1 for none).
  // Each returns true when it changed the table.
  bool NeueFunktion(int fokus);
  bool LoescheFunktion(int fokus);        // replaces the only function by an empty one
  bool LoescheArgument(int fokus);
  bool SchneideFunktionAus(int fokus);
  bool SchneideArgumentAus(int fokus);
  void KopiereFunktion(int fokus);
  void KopiereArgument(int fokus);
  bool FuegeFunktionEin(int fokus);
  bool FuegeArgumentEin(int fokus);
  void KopiereAlleArgumente();
  // Nothing to paste before a copy: false, the rows stay.
  bool FuegeAlleArgumenteEin();
};
