#pragma once
// Hurco Ultimax programs between their files and the tree: decoding the three
// file forms, cutting the text into nodes, turning the tree back into program
// lines and coding them for the file, and the texts of the open sequence.
#include "editor/HurcoSatz.h"
#include "transfer/TransferUmgebung.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class THurcoZeichen;

// Forms of a Hurco program file (EditorGeladenKonvertierenTyp).
constexpr int HurcoTextForm = -1;
constexpr int HurcoUebertragungsForm = 1;
constexpr int HurcoDiskForm = 2;
// "Text-Typ", "Übertragungs-Typ", "Disk-Typ"; empty for anything else.
QString HurcoFormText(int Form);

// Files above this size ask before they are read.
constexpr qint64 kHurcoGrosseDatei = 10'000'000;

// Result of cutting a program text into nodes; on failure the line (counted
// from 1) and its text with control characters as marker groups.
struct THurcoLeseErgebnis {
  bool ok = true;
  qint64 Zeile = 0;
  QString Daten;
  // The text ended inside a block: fewer lines than its count line promised.
  bool Abgeschnitten = false;
};

// Cuts the text at every CR LF and builds the nodes under wurzel (which is
// emptied first). A count or type line that is no integer number fails; the
// nodes read so far stay.
THurcoLeseErgebnis HurcoTextEinlesen(QStringView Text, THurcoGriff wurzel);
// A character below 32 as the marker and two upper-case hex digits ("Š09").
QString HurcoSteuerzeichenText(QChar Ch);

// The program lines of the tree: count line, type line and data lines of every
// block, sub-blocks in front of their owner, free lines as they are.
QStringList HurcoBaumInZeilen(THurcoGriff wurzel);
// Daten of the first Anzahl nodes in tree order (where the program's name is looked for).
QStringList HurcoErsteDaten(THurcoGriff wurzel, int Anzahl);
// Recounts SatzME of every block and sub-block from its lines.
void HurcoSatzMENeuBerechnen(THurcoGriff wurzel);

// The file text decoded: the form found (HurcoTextForm when it was not coded
// or no decoding was asked for) and whether the text is a Hurco program.
struct THurcoDateiText {
  int Form = HurcoTextForm;
  QString Text;
  bool IstHurco = false;
};
THurcoDateiText HurcoDateiDekodieren(const THurcoZeichen& Tabelle, QString Daten, int EditorVergleichKonvertierenTyp,
                                     const TransferUmgebung& Umgebung = {});

// The file content (one character per byte) for program lines in Form. Coded
// forms get CR LF between the lines and are coded whole; the text form gets
// Zeilenende (characters; one blank means none) between the lines. Marker
// groups become their characters. Throws std::runtime_error when the lines
// are no Hurco text program the coding can take.
QString HurcoDateiInhalt(const THurcoZeichen& Tabelle, const QStringList& Zeilen, int Form,
                         int EditorVergleichKonvertierenTyp, const QString& Zeilenende,
                         const TransferUmgebung& Umgebung = {});

// The configured line end (characters) does not occur in the text.
bool HurcoZeilenendeFehlt(const QString& Text, const QString& Zeilenende);

// Texts of the open sequence.
QString HurcoGroessenText(qint64 Bytes);
QString HurcoMeldungGross(const QString& Pfad, qint64 Bytes);
QString HurcoMeldungNichtErkannt(const QString& Name);
QString HurcoMeldungZeilenende(const QString& Name, const QString& Text, const QString& ZeilenendeHex);
QString HurcoMeldungLesefehler(const QString& Name, const THurcoLeseErgebnis& e);
