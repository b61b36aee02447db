#pragma once
// Which actions of the document manager are enabled, as a pure function of
// the kind of the active control and the facts about its selection, the
// clipboard, pasting and editing.

enum class AktivesElement { OrdnerListe, ArchivTabelle, Zuordnungsliste, OrdnerBaum, HexAnsicht, VorschauKnopf, Anderes };

struct AktionsFakten {
  AktivesElement element = AktivesElement::Anderes;
  int markiert = 0;                  // selected items
  bool bearbeitet = false;           // a name is being edited
  bool auswahlBrauchbar = false;     // folder list: the first selected item has a shell item
  int ersteArt = -1;                 // folder list: kind of the first selected item
  bool autoOrdnerVorschau = false;   // "Auto - alle Ordner" ticked
  bool nurDateien = false;           // archive table: every selected entry is a file
  bool dateienInZwischenablage = false;
  bool baumKannEinfuegen = false;    // the folder tree's current folder takes pasted files
  bool zuordnungGeaendert = false;
};

struct AktionsZustand {
  bool AlleAnW1 = false, AlleAbW1 = false, Markierungumkehren1 = false;
  bool Einfuegen = false, Loeschen = false, Kopieren = false, Ausschneiden = false;
  bool DateinameKopieren2 = false, PfadDateinamenkopieren2 = false;
  bool OeffnenStAnwendung = false, OeffnenMit = false, DruckenMitStandardanwendung = false;
  bool Vorschau = false, EintragausListeentfernen1 = false;
  bool ZuordnungSichern1 = false, ZuordnungSichernAls1 = false;
  bool operator==(const AktionsZustand&) const = default;
};

AktionsZustand BerechneAktionen(const AktionsFakten& f);
