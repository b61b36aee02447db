/*
 * Works out which document manager actions are enabled from the facts passed in, without touching
 * a control or keeping state between calls. The result starts with every action off, and the case
 * for the active control switches on what its selection and the clipboard allow, so an action not
 * named there stays off.
 */
#include "docmanager/DokuAktionen.h"

AktionsZustand BerechneAktionen(const AktionsFakten& f) {
  AktionsZustand a;
  // OeffnenMit needs exactly one item: three usable selected rows enable opening and printing but
  // not OeffnenMit.
  auto oeffnen = [&a](bool an, bool einzeln) {
    a.OeffnenStAnwendung = a.DruckenMitStandardanwendung = an;
    a.OeffnenMit = an && einzeln;
  };
  switch (f.element) {
  case AktivesElement::OrdnerListe: {
    a.Markierungumkehren1 = a.AlleAnW1 = true;
    a.AlleAbW1 = f.markiert > 0 && !f.bearbeitet;
    a.Einfuegen = f.dateienInZwischenablage && f.baumKannEinfuegen;
    // A single back row (kind above 2) is no usable selection.
    const bool brauchbar = f.auswahlBrauchbar && f.markiert > 0 && !(f.markiert == 1 && f.ersteArt > 2);
    a.Loeschen = a.Kopieren = a.Ausschneiden = brauchbar;
    a.DateinameKopieren2 = a.PfadDateinamenkopieren2 = brauchbar;
    oeffnen(brauchbar, f.markiert == 1);
    // Kinds 0 and 2 can be previewed directly, kind 1 only while autoOrdnerVorschau is set.
    a.Vorschau = brauchbar && (f.ersteArt == 0 || f.ersteArt == 2 || (f.ersteArt == 1 && f.autoOrdnerVorschau));
    break;
  }
  case AktivesElement::ArchivTabelle: {
    a.AlleAnW1 = a.AlleAbW1 = a.Markierungumkehren1 = true;
    const bool auswahl = f.markiert > 0;
    a.Kopieren = a.DateinameKopieren2 = a.PfadDateinamenkopieren2 = auswahl;
    const bool dateien = auswahl && f.nurDateien;
    oeffnen(dateien, f.markiert == 1);
    a.Vorschau = dateien;
    break;
  }
  case AktivesElement::Zuordnungsliste: {
    a.ZuordnungSichern1 = f.zuordnungGeaendert;
    a.ZuordnungSichernAls1 = true;
    a.Einfuegen = f.dateienInZwischenablage;
    const bool auswahl = f.markiert > 0 && !f.bearbeitet;
    a.EintragausListeentfernen1 = a.Loeschen = auswahl;
    a.DateinameKopieren2 = a.PfadDateinamenkopieren2 = auswahl;
    // Set without the oeffnen helper because OeffnenMit stays enabled here for several selected
    // entries too.
    a.OeffnenStAnwendung = a.OeffnenMit = a.DruckenMitStandardanwendung = auswahl;
    a.Vorschau = auswahl;
    break;
  }
  case AktivesElement::OrdnerBaum:
    a.Einfuegen = f.dateienInZwischenablage && f.baumKannEinfuegen;
    a.Loeschen = a.Kopieren = a.Ausschneiden = true;
    break;
  case AktivesElement::HexAnsicht:
    a.AlleAnW1 = a.AlleAbW1 = a.Markierungumkehren1 = a.Vorschau = true;
    break;
  case AktivesElement::VorschauKnopf: a.Vorschau = true; break;
  case AktivesElement::Anderes: break;
  }
  return a;
}
