#pragma once
// What the settings page shows of the machine settings, control by control,
// and how an edited page is taken back. The window moves these values into
// and out of its controls by the controls' names; the rules live here so they
// hold without widgets.
#include "settings/MaschinenEinstellungen.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

struct TSeitenWerte {
  // Edit fields, template labels and combo boxes chosen by their text (an
  // empty text there means no item is selected).
  QHash<QString, QString> Text;
  // Check boxes and radio buttons.
  QHash<QString, bool> Haken;
  // Combo boxes chosen by position; -1 is no selection.
  QHash<QString, int> Position;

  QString text(const QString& name) const { return Text.value(name); }
  bool haken(const QString& name) const { return Haken.value(name); }
  int position(const QString& name) const { return Position.value(name, -1); }
};

// Combo boxes whose items are numbers or names and that are chosen by text.
bool IstAuswahlNachText(const QString& name);

// The page's values for the active settings. Folders are shown from their
// save copies; the Kermit time-outs in whole seconds.
TSeitenWerte EinstellungenZuSeite(const MachineSettings& e);

struct TUebernahmeFehler {
  QString Feld;         // control name
  QString Bezeichnung;  // its label on the page
  QString Wert;         // the text that was refused
};

// Takes the page into e. Values are checked before anything is stored: on a
// refused value e stays as it was and the field is named. Texts the page is
// to show afterwards (a folder without its trailing separator, "_" for an
// empty replacement character, "$0D$0A" for an empty line end, at least 5 s of
// folder monitoring, filter boxes unticked without search text) are written
// back into w. A combo box chosen by text without a matching item keeps the
// value e held.
std::optional<TUebernahmeFehler> SeiteZuEinstellungen(TSeitenWerte& w, MachineSettings& e);

// One trailing "\" or "/" of a folder field removed.
QString OhneEndTrenner(const QString& ordner);

// Which controls the chosen TCP/IP kind and protocol enable or show.
struct TTCPIPFelder {
  bool LokalerPort, RemotePort, RemoteHost;
};
std::optional<TTCPIPFelder> TCPIPFelderFuer(int ptyp);
struct TProtokollFelder {
  bool ProdokollLogfile, KermitGruppe, LSV2eB;
};
std::optional<TProtokollFelder> ProtokollFelderFuer(int kpt);

// Scrolling of a list or memo by the mouse wheel.
struct TRadScroll {
  bool Waagerecht = false;
  enum Art { Zeile, Seite, Ende } Schritt = Zeile;
  int Anzahl = 1;
  bool Vorwaerts = true;  // down or right
};
TRadScroll RadScroll(bool nachUnten, bool shift, bool strg, bool alt);

// The fields the input checks watch.
extern const QStringList kZahlFeldNamen;         // digits only, a number when left
extern const QStringList kHexFeldNamen;          // "$" groups, checked when left
extern const QStringList kErweiterungsFeldNamen; // file name extensions
struct TFilterFeldPaar {
  const char *Suchen, *Ersetzen, *Haken;
};
// The four data-filter pairs with their "active" boxes, in the order of their editor buttons.
extern const TFilterFeldPaar kFilterFeldPaare[4];
