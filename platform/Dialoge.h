#pragma once
// The program's dialogs as a service: message boxes, questions, input boxes,
// file and folder choice and the beep. The window layer installs the real
// dialogs; tests install scripted ones so nothing blocks on a modal window.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace dlg {
enum class Typ { Warnung, Fehler, Information, Bestaetigung, Eigene };
enum Knopf : int {
  Kein = 0,
  Ja = 1 << 0,
  Nein = 1 << 1,
  OK = 1 << 2,
  Abbrechen = 1 << 3,
  Abbruch = 1 << 4,
  Wiederholen = 1 << 5,
  Ignorieren = 1 << 6,
  Alle = 1 << 7,
  NeinFuerAlle = 1 << 8,
  JaFuerAlle = 1 << 9,
  Hilfe = 1 << 10,
  Schliessen = 1 << 11,
};
// Result of a dialog with free button texts: FreierKnopf + index of the button.
constexpr int FreierKnopf = 1 << 16;
} // namespace dlg

// Who asks before a save replaces a file that exists.
enum class Ueberschreiben {
  // The dialog asks once, about the name it returns: a name typed without an
  // extension gets the chosen filter's before it is asked about.
  DialogFragt,
  // The caller asks in its own words: the dialog asks nothing and returns the
  // name as typed, for the caller to complete.
  AufruferFragt,
};

// The name with endung (given without its point) put on when its file name
// has no extension: "O2000" and "O2000." both become "O2000.CNC"; a name with
// an extension, a folder ("x/") or only points stays as it is.
QString MitEndung(const QString& datei, const QString& endung);
// The extension, without its point, that a name typed without one gets from a
// filter entry: its first mask's ("CNC-Dateien (*.CNC)": "CNC"); none for "*"
// or a mask with wildcards in the extension.
QString EndungDesFilters(const QString& qtFilter);

struct Nachricht {
  QString titel;            // empty: the dialog type's own caption
  QString text;
  dlg::Typ typ = dlg::Typ::Information;
  int knoepfe = dlg::OK;    // set of dlg::Knopf
  int standard = 0;         // default button, 0: the first one
  QStringList freieKnoepfe; // free button texts instead of knoepfe
  int escapeKnopf = -1;     // index of the free button that Esc presses; -1: none
  // Where one answer drops the user's unsaved work: the dlg::Knopf that keeps it.
  // Esc and the window's close button give this answer. dlg::Kein: they give
  // Abbruch, Abbrechen or Nein, which keep the work in most questions.
  int behaltenKnopf = dlg::Kein;
  QString merkenText;       // text of a check box; empty: no check box
  bool merken = false;      // check box state, in and out
  int hilfeKontext = 0;
  bool mitPosition = false; // place the dialog at position instead of the screen centre
  QPoint position;
  // When set: top-left corner for the dialog's final size; wins over position.
  std::function<QPoint(const QSize&)> platzierung;
};

class DialogService {
public:
  virtual ~DialogService() = default;
  // Shows a message; returns the dlg::Knopf pressed (or FreierKnopf + index),
  // dlg::Kein when closed without a button.
  virtual int zeige(Nachricht& n) = 0;
  // The rest answers "cancelled" unless a service offers it.
  virtual bool eingabe(const QString& titel, const QString& frage, QString& wert);
  // The same with the typed text hidden (passwords); by default the plain input.
  virtual bool passwortEingabe(const QString& titel, const QString& frage, QString& wert);
  // File choice; empty result: cancelled.
  virtual QString oeffneDatei(const QString& titel, const QString& start, const QString& filter);
  virtual QStringList oeffneDateien(const QString& titel, const QString& start, const QString& filter);
  virtual QString speichereDatei(const QString& titel, const QString& start, const QString& filter);
  // The same with the file type: typ in is the type to preset (1 = the
  // filter's first, 0 = none), out the one chosen.
  virtual QString speichereDatei(const QString& titel, const QString& start, const QString& filter, int& typ,
                                 Ueberschreiben frage = Ueberschreiben::DialogFragt);
  virtual bool waehleVerzeichnis(const QString& titel, QString& verzeichnis);
  virtual void piep();
};

DialogService& dialoge();
// nullptr restores the default, which shows nothing and answers with the default button.
void setzeDialoge(DialogService* d);

// The program's help: the window layer installs what shows the page of a help
// topic; until then, and for topic 0, help requests do nothing.
void setzeHilfeAnzeige(std::function<void(int kontext)> anzeige);
void ZeigeHilfe(int kontext);

// Short forms used all over the program.
int MessageDlg(const QString& text, dlg::Typ typ, int knoepfe, int hilfeKontext = 0);
int MessageBoxText(const QString& text, const QString& titel, dlg::Typ typ, int knoepfe);
void ShowMessage(const QString& text);
bool InputQuery(const QString& titel, const QString& frage, QString& wert);
void Beep();

// A filter in the "Text|Maske|Text|Maske" form of the settings as Qt's
// "Text (Masken);;Text (Masken)"; any other text stays as it is.
QString DateiFilterFuerQt(const QString& filter);
// German caption of a standard button ("&Ja", "Abbrechen", ...); empty for none.
QString KnopfText(int knopf);

// The button a dialog without a user answers with: the default button, or the
// first one of the set.
int StandardAntwort(const Nachricht& n);
// The standard button of knoepfe that Esc and the close button press: behalten
// when it is one of them, else Abbruch, Abbrechen or Nein; dlg::Kein for none.
int EscapeKnopf(int knoepfe, int behalten);
// The answer Esc and the close button give (dlg::Knopf, FreierKnopf + index, or
// dlg::Kein when the box has no such button).
int EscapeAntwort(const Nachricht& n);
