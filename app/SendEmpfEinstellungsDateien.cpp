// The settings files of the machines: listing, selecting and loading one,
// applying, saving, saving under a new name, deleting; and the colour and
// list sections every settings file carries.
#include "app/SendEmpf.h"

#include "app/EinstellungsDateien.h"
#include "app/ProgrammOptionen.h"
#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "transfer/EmpfangsEngine.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

// Manages one settings file per machine in the folder EinstPfad, with ComboBox1 holding the file
// names and ListBoxMEinst mirroring them as a second way to choose. Choosing a machine clears the
// old data, disconnects, reads the sections and the functions, and then connects again if the
// settings ask for it. Saving goes the other way: the page is first applied to the active
// settings, and the file is written from those. EinstellungenGeaendert is cleared when a load ends
// and after a successful apply or save, so a failed save leaves it as it was.
bool EinstellungenGeaendert = false;

namespace {

// Appended directly to EinstPfad, as the file names are, so EinstPfad has to end with a separator.
const QString kCNCMaske = QStringLiteral("*.CNC");

// Wait cursor on for a scope, off again on every way out.
struct Sanduhr {
  // Not counted: the end of an inner Sanduhr switches the cursor off for an outer one too, as far
  // as this struct is concerned.
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};

QString inAnfuehrung(const QString& t) { return QStringLiteral("\"") + t + QStringLiteral("\""); }

}  // namespace

// Like the other section writers it reports its own exception, so a failure here does not keep the
// caller from writing the remaining sections.
void TSendEmpf1::FarbIniSchreiben(TMemIniFile& IniFile) {
  try {
    SchreibeFarbProfil(IniFile, FarbProfil);
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Farb-Einstellungen"),
                QStringLiteral("Allgemeiner Fehler beim Sichern der Farb-Einstellungen!"));
  }
}

void TSendEmpf1::FarbIniLesen(const TMemIniFile& IniFile) {
  // A colour text that is no colour ends the reading there; what was read stays.
  if (LeseFarbProfil(IniFile, FarbProfil))
    FehlerProdo(QStringLiteral("Fehler (113) Fehler beim Laden der Farb-Einstellungen"),
                QStringLiteral("Allgemeiner Fehler beim Laden der Farb-Einstellungen!"));
  // Set even after a failed read, because the values read before the bad one are already in
  // FarbProfil and have to be shown.
  FarbenGeaendert = true;
  FarbRegisterAnzeigen();
}

void TSendEmpf1::ListenIniSchreiben(TMemIniFile& IniFile) {
  try {
    SchreibeAuswahlListen(IniFile, AuswahlListen);
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Listen-Einstellungen"),
                QStringLiteral("Allgemeiner Fehler beim Sichern der Listen-Einstellungen!"));
  }
}

// The lists are read straight into AuswahlListen, without a copy, so an exception can leave them
// partly replaced. The register is redrawn only after a complete read.
void TSendEmpf1::ListenIniLesen(const TMemIniFile& IniFile) {
  try {
    LeseAuswahlListen(IniFile, AuswahlListen);
    FarbRegisterAnzeigen();
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (113) Fehler beim Laden der Listen-Einstellungen"),
                QStringLiteral("Allgemeiner Fehler beim Laden der Listen-Einstellungen!"));
  }
}

void TSendEmpf1::SucheDateien(const QString& Pfad, QStringList& StringListDateien) {
  const QFileInfo info(Pfad);
  StringListDateien = ::SucheDateien(info.path(), info.fileName());
}

// What was loaded and received under the settings before is not carried
// over into the new machine's: views, results, remarks, listings.
static void GeladenesVergessen(TSendEmpf1& w) {
  // Runs before the new settings are read, so nothing received or loaded for the former machine
  // can be sent or saved under the new ones.
  w.SendDaten().clear();
  w.SynMemoS->clear();
  w.BitBtn33->setEnabled(false);
  w.BitBtn44->setEnabled(false);
  w.Label18->clear();
  w.LabelBakInfo->clear();
  // Empfang, like LabelPingTest below, can still be null here.
  if (w.Empfang) w.Empfang->EmpfDaten.clear();
  w.SynMemoE->clear();
  for (QLineEdit* ergebnis : {w.EditS3, w.EditE3}) {
    ergebnis->clear();
    w.SetzeFarbeEdit(1, ergebnis);
  }
  w.KermitVerzeichnis.EmpfDatenVerz.clear();
  // The length is kept apart from the data and has to be reset together with it.
  w.KermitVerzeichnis.EmpfDatenVerzLaenge = 0;
  w.EmpfangenerDateiName.clear();
  w.LabelBakInfoEmpf->clear();
  w.LabelMehrfachInfoEmpf->clear();
  if (w.LabelPingTest) w.LabelPingTest->setText(QStringLiteral("kein Status"));
  w.BitBtn19->setEnabled(false);
  w.EditSBem->clear();
  w.EditEBem->clear();
  w.GeladenerBemerkungDateiName.clear();
  w.SetzeDokuStatusUndDateiname(QString(), w.EditSBem);
  w.SetzeDokuStatusUndDateiname(QString(), w.EditEBem);
}

// Loads the machine chosen in ComboBox1. The list is aligned first, so it shows the same row even
// if the load then stops for an empty name or a file that does not exist.
void TSendEmpf1::ComboBox1Change(QObject*) {
  EinstellungsListeAbgleichen();
  const QString name = ComboBox1->currentText();
  if (name.isEmpty()) return;
  const QString datei = EinstPfad + name;
  if (!QFileInfo::exists(datei)) {
    MessageDlg(QStringLiteral("Achtung! Die Einstellungen-Laden Datei ") + inAnfuehrung(name) +
                   QStringLiteral(" wurde nicht gefunden!\n\r\n\rDie Einstellungen wurden nicht geladen!"),
               dlg::Typ::Warnung, dlg::OK);
    return;
  }
  try {
    // An unchanged program is dropped: it was formatted for the machine before.
    if (EditorHatProgramm()) {
      // A saved program is closed. An unsaved one stays in the editor with a warning, and the load
      // continues.
      if (EditorGesichert)
        BitBtn5Click(BitBtn41);
      else
        MessageDlg(QStringLiteral("Achtung! Sie haben im Editor (Daten Bearbeiten) ein Programm geladen oder bearbeitet!"
                                  "\n\r\n\rWenn Sie die Einstellungen wechseln, kann es sein, da\u00df das Programm falsch "
                                  "formatiert und gesichert wird!\n\r\n\rStellen Sie bitte sicher, da\u00df die neuen "
                                  "Einstellungen zu dem Programm und Maschine passen!"),
                   dlg::Typ::Warnung, dlg::OK);
    }
    // Asked before FunktionenLesen below brings in the new machine's functions, which would
    // replace the unsaved ones.
    if (!GesichertA) {
      Nachricht n;
      n.text = QStringLiteral("Die Funktionen wurden ge\u00e4ndert, sind aber noch nicht gesichert!\r\rSichern?");
      n.typ = dlg::Typ::Bestaetigung;
      n.knoepfe = dlg::Ja | dlg::Nein;
      // "Nein" drops the changed functions: Esc and the box's close button save them.
      n.behaltenKnopf = dlg::Ja;
      if (dialoge().zeige(n) == dlg::Ja) ASichernClick(this);
    }
    // Starts only after the questions, so the boxes above appear with the normal cursor. On an
    // exception it is destroyed before the handler runs, so the error message does too.
    Sanduhr sanduhr;
    struct Zuruecksetzen {
      // Loading fills the settings anew, so any change noted on the way is not the user's. The
      // destructor clears the flag on an exception as well.
      ~Zuruecksetzen() { EinstellungenGeaendert = false; }
    } zuruecksetzen;
    GeladenesVergessen(*this);
    // The old connection is closed before IniLesen hands the new port values to the driver. TCP/IP
    // is closed even when Connected() is false.
    if (CpDrv && (CpDrv->Connected() || CpDrv->SchnittstType() == stTCPIP)) TrennenClick(this);
    {
      const TMemIniFile EinstIni(datei);
      // IniLesen and ListenIniLesen report their own exceptions, so a failure in one of them does
      // not stop the loading of the rest.
      IniLesen(EinstIni);
      FarbIniLesen(EinstIni);
      ListenIniLesen(EinstIni);
    }
    FunktionenLesen(datei);
    FunktionanBearbeitenAuswahl();
    EinstellungUebergeben();
    OrdnerFelderZeigen();
    MultiTaskCheckListBox1NeuSetzen();
    MultiTaskTrennen();
    // The machine's port opens with its settings, so that its first program is not lost.
    if (SchnittstelleAutoVerbinden && StartVerbindet)
      VerbindungClick(this);
    else if (Edit1)
      Edit1->setText(QStringLiteral("nicht verbunden"));
    MultiTaskVerbinden();
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (113) Einstellungen Laden"),
                QStringLiteral("Fehler beim Laden der Einstellungen (") + name + QStringLiteral(")!"));
  }
}

// Writes the whole settings file from the active settings; false when the
// file could not be written (reported).
static bool SchreibeEinstellungsDatei(TSendEmpf1& w, const QString& datei, const QString& ueberschrift) {
  // The write protection is reported, but the write is still attempted; the return value depends
  // on UpdateFile alone.
  if (QFileInfo::exists(datei) && DateiIstSchreibgeschuetzt(datei))
    w.FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Einstellungen"),
                  QStringLiteral("Fehler beim Sichern der Einstellungen (") + datei +
                      QStringLiteral(") , Datei ist Schreibgesch\u00fctzt!"));
  TMemIniFile EinstIni(datei);
  w.IniSchreiben(EinstIni);
  w.FarbIniSchreiben(EinstIni);
  w.ListenIniSchreiben(EinstIni);
  QString fehler;
  // The writers above only filled the object in memory; the file on disk changes here.
  if (EinstIni.UpdateFile(&fehler)) return true;
  w.FehlerProdo(ueberschrift, QStringLiteral("Fehler beim Sichern der Einstellungen (") + datei +
                                  QStringLiteral(")!\r\n") + fehler);
  return false;
}

// Applies the page without writing a file. If the page is refused, the changed flag stays as it
// was.
void TSendEmpf1::BitBtn23Click(QObject*) {
  Sanduhr sanduhr;
  if (EinstellungUebernehmen()) {
    EinstellungenGeaendert = false;
    MultiTaskVerbinden();
  }
}

void TSendEmpf1::BitBtn21Click(QObject*) {
  const QString name = ComboBox1->currentText();
  const QString datei = EinstPfad + name;
  // With no name or no such file there is nothing to overwrite, so the "save as" path takes over,
  // including its file dialog.
  if (name.isEmpty() || !QFileInfo::exists(datei)) {
    BitBtn22Click(this);
    return;
  }
  if (MessageDlg(QStringLiteral("Einstellungen als ") + inAnfuehrung(name) +
                     QStringLiteral(" sichern und \u00fcbernehmen?"),
                 dlg::Typ::Bestaetigung, dlg::OK | dlg::Abbrechen) != dlg::OK)
    return;
  const QString ueberschrift = QStringLiteral("Fehler (112) Einstellungen Sichern");
  try {
    Sanduhr sanduhr;
    // Must come before the write, because the file is built from the active settings and not from
    // the page. A refused page ends the save with the file untouched.
    if (!EinstellungUebernehmen()) return;
    if (!SchreibeEinstellungsDatei(*this, datei, ueberschrift)) return;
    if (ProgIni) {
      SchreibeEinstellungenPfad(*ProgIni, EinstPfad);
      ProgIniSichern();
    }
    // The file name stays the same here, so the functions need saving only if they changed;
    // BitBtn22Click saves them in any case.
    if (!GesichertA) ASichernClick(this);
    MultiTaskCheckListBox1IniSichern();
    MultiTaskVerbinden();
    EinstellungenGeaendert = false;
  } catch (...) {
    FehlerProdo(ueberschrift, QStringLiteral("Fehler beim Sichern der Einstellungen (") + datei + QStringLiteral(")!"));
  }
}

void TSendEmpf1::BitBtn22Click(QObject*) {
  const QString aktuell = EinstPfad + ComboBox1->currentText();
  // The dialog starts on the current file if it exists, otherwise in the settings folder.
  const QString start =
      !ComboBox1->currentText().isEmpty() && QFileInfo::exists(aktuell) ? aktuell : EinstPfad;
  // The dialog puts ".CNC" on before it asks about replacing the file.
  const QString datei = dialoge().speichereDatei(QString(), start, QStringLiteral("Einstellungen (*.CNC)"));
  // An empty name means the dialog was cancelled; nothing has been applied or written yet.
  if (datei.isEmpty()) return;
  const QString ueberschrift = QStringLiteral("Fehler (112) Einstellungen Sichern als");
  try {
    Sanduhr sanduhr;
    if (!EinstellungUebernehmen()) return;
    if (!SchreibeEinstellungsDatei(*this, datei, ueberschrift)) return;
    if (ProgIni) {
      SchreibeEinstellungenPfad(*ProgIni, EinstPfad);
      ProgIniSichern();
    }
    QStringList liste;
    // The list is read again from EinstPfad, even if the new file was saved in another folder.
    SucheDateien(EinstPfad + kCNCMaske, liste);
    ComboBox1->clear();
    ComboBox1->addItems(liste);
    // indexOf gives -1 for a name that is not in the list, which leaves ComboBox1 without a
    // selection.
    ComboBox1->setCurrentIndex(liste.indexOf(AuswahlNachSichern(liste, datei)));
    EinstellungsListeAbgleichen();
    // The function table is saved always, beside the file just written,
    // wherever that lies.
    FunktionenDateiName = FunktionenDateiZu(datei);
    // Comes after FunktionenDateiName was changed, so that the table goes beside the new file and
    // not the former one.
    ASichernClick(this);
    MultiTaskCheckListBox1IniSichern();
    MultiTaskCheckListBox1NeuSetzen();
    MultiTaskVerbinden();
    EinstellungenGeaendert = false;
  } catch (...) {
    FehlerProdo(ueberschrift, QStringLiteral("Fehler beim Sichern der Einstellungen (") + datei + QStringLiteral(")!"));
  }
}

void TSendEmpf1::BitBtn13Click(QObject*) {
  const QString name = ComboBox1->currentText();
  const QString datei = EinstPfad + name;
  if (name.isEmpty() || !QFileInfo::exists(datei)) {
    MessageDlg(QStringLiteral("Aktueller Dateiname ung\u00fcltig!"), dlg::Typ::Fehler, dlg::OK);
    ComboBox1->setFocus();
    return;
  }
  // The password comes before the confirmation, and both before anything is deleted.
  if (!Passwort(false)) return;
  if (MessageDlg(QStringLiteral("Aktuelle Maschinen Einstellungen Datei ") + inAnfuehrung(name) +
                     QStringLiteral(" wirklich l\u00f6schen?"),
                 dlg::Typ::Bestaetigung, dlg::OK | dlg::Abbrechen) != dlg::OK)
    return;
  if (!QFile::remove(datei))
    FehlerProdo(QStringLiteral("Fehler (111) Datei-L\u00f6schen"),
                QStringLiteral("Fehler beim L\u00f6schen der Datei (") + datei + QStringLiteral(")!"));
  // The result is not looked at, so a machine without a function file causes no message.
  QFile::remove(FunktionenDateiZu(datei));
  if (CpDrv && (CpDrv->Connected() || CpDrv->SchnittstType() == stTCPIP)) TrennenClick(this);
  QStringList liste;
  SucheDateien(EinstPfad + kCNCMaske, liste);
  ComboBox1->clear();
  ComboBox1->addItems(liste);
  // Filling an empty combo box can select its first entry. The reset keeps another machine from
  // looking active although its settings were not loaded.
  ComboBox1->setCurrentIndex(-1);
  EinstellungsListeAbgleichen();
  MultiTaskCheckListBox1NeuSetzen();
  ComboBox1->setFocus();
}

void TSendEmpf1::EinstellungsListeAbgleichen() {
  if (!ListBoxMEinst) return;
  QStringList eintraege;
  for (int i = 0; i < ComboBox1->count(); ++i) eintraege << DateinameOhneExt(ComboBox1->itemText(i), false);
  QStringList liste;
  for (int i = 0; i < ListBoxMEinst->count(); ++i) liste << ListBoxMEinst->item(i)->text();
  // Rebuilt only when the texts differ; a mere change of selection leaves the items alone.
  if (liste != eintraege) ListBoxMEinstItemsAssignComboBox1Items();
  // The program's own changes of the row are no choice of the user's.
  const QSignalBlocker sperre(ListBoxMEinst);
  // The row is set only if the list has it: with 3 items, index 2 selects the last one and index 3
  // gives -1. An index of -1 passes through as no selection.
  ListBoxMEinst->setCurrentRow(ComboBox1->currentIndex() < ListBoxMEinst->count() ? ComboBox1->currentIndex() : -1);
}

void TSendEmpf1::ListBoxMEinstClick() {
  // Every row change the list reports is the user's (the program changes it
  // silently); only another row than the active one loads a file.
  const int zeile = ListBoxMEinst->currentRow();
  if (zeile < 0 || zeile >= ComboBox1->count() || zeile == ComboBox1->currentIndex()) return;
  // The index has to be set first, because ComboBox1Change reads the name from ComboBox1. That
  // call then sets the same row with the signals blocked, so it does not come back here.
  ComboBox1->setCurrentIndex(zeile);
  ComboBox1Change(ListBoxMEinst);
}
