#pragma once
// The edit tab's typing aids without a window: converted characters, the block
// number on Enter, the comment start of a line, the text of an NC function in a
// line, the search options of the find dialogs and the highlighter's file-name text.
#include "editor/SynEditTypen.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// What a typed character becomes. Einfuegen: the key is dropped and Text is
// inserted at the caret instead (the umlauts); otherwise Text is the key.
struct GewandelteTaste {
  QString Text;
  bool Einfuegen = false;
};
GewandelteTaste WandleTaste(QChar Taste, bool Grossschreibung, bool UmlauteErsetzen, bool KommaGleichPunkt);

// The block number put in front of a new line after Enter, from the line before
// it, the format (EditFN, "N XXX ") and the step (EditSW); none when no number is
// to be inserted or it cannot be formed.
std::optional<QString> BlockNummerPraefix(const QString& VorigeZeile, const QString& Format, const QString& Schritt);

// 1-based position in Stri of the first of the comment characters (in their
// order) that occurs in Stri at all; 0 for none.
int KommentarAbZeichen(const QString& Stri, const QString& KommentarZeichen);

// The part of a line that belongs to its NC function: from the earliest
// function name (upper case compared; Ersatz when none occurs) to the comment
// start or the line end. 1-based first column and length.
struct FunktionsText {
  int Spalte = 0;
  int Laenge = 0;
};
std::optional<FunktionsText> FunktionsTextInZeile(const QString& Zeile, const QStringList& FunktionsNamen,
                                                  const QString& Ersatz, const QString& KommentarZeichen);
// Whether the line (upper case) holds any of the names.
bool ZeileEnthaeltFunktion(const QString& Zeile, const QStringList& FunktionsNamen);

// Options of a search from the find or replace dialog: the wildcard engine when
// the text holds "*" or "?".
TSynSearchOptions SuchOptionen(const QString& SuchText, bool Abwaerts, bool Shift, bool GrossKlein, bool GanzesWort);

// The highlighter's file-name text: the caption without the save extension
// (the name of a program without one as it is), lower case; empty below 4 characters.
QString CNCDateinamenText(const QString& Caption, const QString& DatenEXTSichern);

// The font size of the size box; no number or 0 gives 10.
int SchriftGroesse(const QString& Text);

// The strings coloured as keywords when the profile names none.
QList<QPair<QString, TColor>> StandardZeichenfolgen();
