#pragma once
// Checks of the settings page's fields and the masks and dialog filters built
// from the extension settings. The page shows the messages; these functions
// only decide.
#include <QChar>
#include <QString>

// Keys a hex-character field takes: 0-9, A-F, "$", the marker and the edit
// control keys (copy, backspace, paste, cut, undo).
bool HexTasteErlaubt(QChar taste);
// Keys a number field takes: digits and the edit control keys.
bool ZahlTasteErlaubt(QChar taste);

// An empty field passes; otherwise groups of "$" (or the marker) and two hex digits.
bool HexFeldGueltig(const QString& text);
inline const QString kHexFehlerText = QStringLiteral("Falsche Eingabe!\r\rKein g\u00fcltiger Hex-Wert!");

// A decimal number with optional blanks and sign ("." as separator); empty fails.
bool ZahlFeldGueltig(const QString& text);
inline const QString kZahlFehlerText = QStringLiteral("Eingabe ist keine Zahl!");

enum class TErweiterungsFeld { Laden, Sichern, Kopie, Bemerkung };
// The refusal text for an extension field, or an empty string when it passes.
QString PruefeErweiterung(const QString& text, TErweiterungsFeld feld);

// A combo box of numbers (baud rate, packet length) whose text matches no item
// shows the stored value as free text; applying keeps that value instead of 0.
int AuswahlZahl(const QString& text, int bisher);

// Times the page shows in whole seconds and the settings hold in ms.
inline int MsZuAnzeigeSekunden(int ms) { return ms / 1000; }

struct TDateiFilter {
  QString Stern;        // mask of the program files, "*.MPF;*.CNC"
  QString FilterCombo;  // filter box of the send tab
  QString DateiMaske;   // mask of the file list before "*." becomes "*.*"
  QString OeffnenFilter;
  QString SichernFilter;
  QString SichernStandardExt;
  QString EXTFuerDoku;
};
// Masks and filters from the extensions; hurco: the save dialog offers the
// three Hurco transfer types.
TDateiFilter BerechneDateiFilter(const QString& laden, const QString& sichern, const QString& kopie,
                                 const QString& bem, const QString& doku, bool hurco);
