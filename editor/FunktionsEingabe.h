#pragma once
// Rules of the function input dialog without its widgets: which keys a field
// of an input type takes, the check when a field is left, the entries of the
// selection lists, and the text that the filled-in rows build.
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

constexpr int kMaxEingabeZeilen = 10;

// The key for a typed character in a field of type typ: the character itself,
// a point for a comma when kommaAlsPunkt and the type takes numbers, or a null
// QChar when the type refuses it. Control keys for copy, paste, cut, undo and
// backspace always pass.
QChar FilterEingabeTaste(int typ, QChar taste, bool kommaAlsPunkt);

// The message of the first failing check of a field's text ("Eingabe ist keine
// Zahl!", ...), or empty when the text passes. Only types 0 to 7 are checked.
QString PruefeEingabeText(int typ, const QString& text);

// The value part of a list entry: the text before the first " (".
QString GebeComboBoxXWert(const QString& eintrag);
// Index of the first entry that begins with stri; -1 when none.
int SucheComboBoxXIndexOf(const QStringList& eintraege, const QString& stri);
// Entries of a selection list: "value (remark)" per row with a value or a
// remark; an optional row (muss false) gets an empty first entry.
QStringList AuswahlListenEintraege(const QList<QPair<QString, QString>>& zeilen, bool muss);

// One shown row of the dialog as the building rule sees it.
struct TEingabeZeile {
  QString Beginn, Ende;
  bool IstListe = false;      // a drop-down list instead of an edit
  QString Text;               // the edit's text or the list's text
  bool Muss = false;          // marked "*"
  bool NurLesen = false;      // edit of kind "Keine Eingabe"
  bool ListeGewaehlt = false; // the list has a selected entry
  bool ListeOffen = false;    // the list is dropped down
};

struct TEingabeErgebnis {
  QString Text;             // with the line-break codes of text blocks
  bool Vollstaendig = true; // every mandatory row filled
  bool AlleFest = true;     // nothing left for the user to fill in
  bool OKAktiv() const { return Vollstaendig || AlleFest; }
  QString Vorschau() const;       // in quotes, line-break codes as blanks
  QString ErgebnisString() const; // line-break codes as CR and LF
};

// The building rule: edit values first, then list values, each as begin text
// + value + end text; the command in front unless a text block is shown.
TEingabeErgebnis BaueFunktionsEingabe(const QString& befehl, const QList<TEingabeZeile>& zeilen, bool textBlock);
