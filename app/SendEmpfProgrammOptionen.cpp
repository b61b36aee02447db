// The program options file Millora.INI: what the start-up reads from it, the
// default copy of the machine settings inside it, the window position, and
// what the close writes back.
#include "app/SendEmpf.h"
#include "port/LSV2DateiDienst.h"

#include "common/Mil_VAR.h"
#include "platform/DateiSchreiber.h"
#include "platform/MemIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {
// Moves the program options between Millora.INI, the struct Optionen and the window's controls.
// ProgrammOptionenOeffnen comes first, since it creates ProgIni, the object that the later reads
// and writes use. ProgrammOptionenLesen then fills Optionen and copies it into the controls, and
// ProgrammOptionenSchreiben goes the opposite way. Changes in ProgIni are written out by
// ProgIniSichern, which also reports a refusal. FensterpositionAnwenden uses the stored rectangle
// and the window states.
const QString kProgrammOptionenDatei = QStringLiteral("Millora.INI");
// These texts are compared exactly when the position is applied. With a changed spelling, a state
// stored earlier would match no branch.
const QString kNormal = QStringLiteral("wsNormal");
const QString kMaximiert = QStringLiteral("wsMaximized");
const QString kMinimiert = QStringLiteral("wsMinimized");
const QString kNichtMinimiert = QStringLiteral("wsNotMinimized");
} // namespace

// The options that the window needs before the start-up: the command on error
// and the log folder have controls here, the others wait in Optionen.
void TSendEmpf1::AnzeigeOptionenLesen(const TMemIniFile& ini) {
  // The present geometry and log folder go into Optionen before the read, so a value that the
  // reader leaves alone keeps its current state.
  Optionen.FensterRechteck = normalGeometry();
  Optionen.LogfilePfad = LogfilePfad;
  LeseProgrammOptionen(ini, Optionen);
  LogfilePfad = Optionen.LogfilePfad;
  CheckBoxImFehlerfallAusfuehrenAktiv->setChecked(Optionen.ImFehlerfallAusfuehrenAktiv);
  EditImFehlerfallAusfuehrenText->setText(Optionen.ImFehlerfallAusfuehrenText);
  CheckBox16->setChecked(Optionen.XPStyle);
  // setChecked emits no clicked signal, so the handler is called by hand to put the loaded state
  // into effect.
  CheckBox16Click();
  CheckBox17->setChecked(Optionen.DatumUndGroesseEinblenden);
  CheckBox17Click();
}

// Does nothing without ProgIni; the controls then keep the state they have.
void TSendEmpf1::ProgrammOptionenLesen() {
  if (!ProgIni) return;
  Optionen.FensterRechteck = normalGeometry();
  Optionen.LogfilePfad = LogfilePfad;
  LeseProgrammOptionen(*ProgIni, Optionen);
  const ProgrammOptionen& o = Optionen;
  FirmenName = o.FirmenName;
  CheckBox3->setChecked(o.MaximiertStarten);
  CheckBox4->setChecked(o.FensterpositionMerken);
  CheckBox18->setChecked(o.BeiEmpfangFensterAktiveren);
  CheckBoxInfoFenster->setChecked(o.BeiEmpfangInfoFenster);
  CheckBoxImportierenDisketteDialog->setChecked(o.ImportierenDisketteDialog);
  CheckBox19->setChecked(o.DateiLoeschen);
  // The services follow the box from the start, not only after a click.
  KermitServer.DateiLoeschenErlaubt = o.DateiLoeschen;
  // The service is held by pointer and may not exist here, unlike KermitServer, which is a plain
  // member.
  if (LSV2Dienst) LSV2Dienst->DateiLoeschenErlaubt = o.DateiLoeschen;
  CheckBox20->setChecked(o.EinstellungenAlsListe);
  EditEBreite->setText(o.EinstellungenBreite);
  CheckBox21->setChecked(o.TerminalRegisterAnzeigen);
  CheckBoxBESTerminal->setChecked(o.TerminalBeiEingabeSenden);
  CheckBoxSSTTerminal->setChecked(o.TerminalStrgSonderTastenSenden);
  CheckBoxSzETerminal->setChecked(o.TerminalSonderzeichen);
  // The stored number is checked against the list: with six entries 5 is accepted, while 6 or -1
  // falls back to 0. An index of -1 would otherwise leave the box without a selection.
  ComboBoxStartRegister->setCurrentIndex(o.StartRegister >= 0 && o.StartRegister < ComboBoxStartRegister->count()
                                             ? o.StartRegister
                                             : 0);
  CheckBox22->setChecked(o.LogfilesFuerJedeMaschine);
  SpeedButtonEditSBem->setProperty("Tag", o.SpeedButtonEditSBem);
  // This button is looked up by its object name and may be absent; its option then stays in
  // Optionen unchanged and is written back as it was read.
  if (auto* e = findChild<QWidget*>(QStringLiteral("SpeedButtonEditEBem"))) e->setProperty("Tag", o.SpeedButtonEditEBem);
  DirectoryListBox1ItemIndexSave = 0;
}

// Requires ProgIni to be set. It does not call UpdateFile itself, so ProgIniSichern has to follow
// for the values to reach the disk.
void TSendEmpf1::ProgrammOptionenSchreiben() {
  Optionen.Einstellung = ComboBox1->currentText();
  Optionen.DatumUndGroesseEinblenden = CheckBox17->isChecked();
  Optionen.XPStyle = CheckBox16->isChecked();
  Optionen.MaximiertStarten = CheckBox3->isChecked();
  Optionen.FensterpositionMerken = CheckBox4->isChecked();
  Optionen.BeiEmpfangFensterAktiveren = CheckBox18->isChecked();
  Optionen.ImportierenDisketteDialog = CheckBoxImportierenDisketteDialog->isChecked();
  Optionen.DateiLoeschen = CheckBox19->isChecked();
  Optionen.EinstellungenAlsListe = CheckBox20->isChecked();
  Optionen.EinstellungenBreite = EditEBreite->text();
  Optionen.TerminalRegisterAnzeigen = CheckBox21->isChecked();
  Optionen.TerminalBeiEingabeSenden = CheckBoxBESTerminal->isChecked();
  Optionen.TerminalStrgSonderTastenSenden = CheckBoxSSTTerminal->isChecked();
  Optionen.TerminalSonderzeichen = CheckBoxSzETerminal->isChecked();
  Optionen.StartRegister = ComboBoxStartRegister->currentIndex();
  Optionen.SpeedButtonEditSBem = SpeedButtonEditSBem->property("Tag").toInt();
  if (auto* e = findChild<QWidget*>(QStringLiteral("SpeedButtonEditEBem")))
    Optionen.SpeedButtonEditEBem = e->property("Tag").toInt();
  Optionen.BeiEmpfangInfoFenster = CheckBoxInfoFenster->isChecked();
  Optionen.LogfilesFuerJedeMaschine = CheckBox22->isChecked();
  Optionen.LogfilePfad = LogfilePfad;
  Optionen.ImFehlerfallAusfuehrenAktiv = CheckBoxImFehlerfallAusfuehrenAktiv->isChecked();
  Optionen.ImFehlerfallAusfuehrenText = EditImFehlerfallAusfuehrenText->text();
  // A maximised window stores the rectangle it returns to.
  const bool minimiert = isMinimized();
  Optionen.FensterRechteck = normalGeometry();
  // A minimised window leaves Fensterstatus at its earlier value, and only AppFensterstatus
  // records the minimising. For example, the pair may be wsMaximized and wsMinimized.
  if (!minimiert) Optionen.Fensterstatus = isMaximized() ? kMaximiert : kNormal;
  Optionen.AppFensterstatus = minimiert ? kMinimiert : kNichtMinimiert;
  SchreibeProgrammOptionen(*ProgIni, Optionen, minimiert);
}

// Opens the options file and reads the default copy of the machine settings
// from it; a missing file is made afresh from the start values.
void TSendEmpf1::ProgrammOptionenOeffnen() {
  // The name is simply appended, so ProgPfad has to end with a separator.
  const QString name = ProgPfad + kProgrammOptionenDatei;
  if (QFileInfo::exists(name)) {
    ProgIni = std::make_unique<TMemIniFile>(name);
    {
      // The machine settings are read through a separate object on the same file, which lives only
      // for this block. ProgIni takes no part in it.
      const TMemIniFile EinstIni(name);
      IniLesen(EinstIni);
      FarbIniLesen(EinstIni);
      ListenIniLesen(EinstIni);
    }
    const QString pfad = LeseEinstellungenPfad(*ProgIni);
    // An empty entry keeps the start value of EinstPfad.
    if (!pfad.isEmpty()) EinstPfad = pfad;
    LeseTabelleHSpalten();
    return;
  }
  // ProgIni is still null while this is reported, so nothing that FehlerProdo reaches may count on
  // it. The report also loads the logs, which puts this entry above the older ones.
  FehlerProdo(QStringLiteral("Programmstart"),
              QStringLiteral("Fehler (10) Die Programm-Optionen-Datei(INI) ist nicht vorhanden!\r\n\r\n"
                             "Es wird eine neue Datei mit Standardoptionen erstellt!\r\n\r\n"
                             "Einstellungen... k\u00f6nnen andere werte besitzen!\r\n\r\n"
                             "Lesen Sie die Hilfestellung!!!"));
  ProgIni = std::make_unique<TMemIniFile>(name);
  IniSchreiben(*ProgIni);
  FarbIniSchreiben(*ProgIni);
  ListenIniSchreiben(*ProgIni);
  SchreibeEinstellungenPfad(*ProgIni, EinstPfad);
  ProgIniSichern();
}

// Writes ProgIni out now; a refusal is reported and leaves the file as it was.
bool TSendEmpf1::ProgIniSichern() {
  const QString name = ProgPfad + kProgrammOptionenDatei;
  QString fehler;
  // The order matters: UpdateFile is not tried without ProgIni or on a protected file, and fehler
  // then stays empty. The message below uses this to choose between the reason for the protection
  // and the text from UpdateFile.
  if (ProgIni && !DateiIstSchreibgeschuetzt(name) && ProgIni->UpdateFile(&fehler)) return true;
  FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Einstellungen"),
              QStringLiteral("Fehler beim Sichern der Einstellungen (") + name +
                  (fehler.isEmpty() ? QStringLiteral(") , Datei ist Schreibgesch\u00fctzt! ") + SchreibschutzGrund(name)
                                    : QStringLiteral(")!\r\n") + fehler));
  return false;
}

// The list follows the entries of the combo box, not the tab order: entry 3 opens the terminal
// page, which is tab 5 counted from 0. An index outside the list leaves the current tab in front.
void TSendEmpf1::StartRegisterZeigen() {
  QWidget* const seiten[] = {TabSheet3, TabSheet1, TabSheet6, TabSheetTerminal, TabSheet4, TabSheet5};
  const int i = ComboBoxStartRegister->currentIndex();
  if (i >= 0 && i < int(std::size(seiten))) PageControl1->setCurrentWidget(seiten[i]);
}

// The stored position only with "Fensterposition-Merken"; its state unless the
// window is to start maximised anyway.
void TSendEmpf1::FensterpositionAnwenden() {
  if (CheckBox4->isChecked()) {
    QList<QRect> monitore;
    for (const QScreen* s : QGuiApplication::screens()) monitore.append(s->geometry());
    // The rectangle is checked against the screens attached now, as the stored one may stem from
    // another arrangement. It is set before the state, so a maximised window has a size to return
    // to.
    setGeometry(PruefeFensterposition(Optionen.FensterRechteck, monitore));
    if (!CheckBox3->isChecked()) {
      if (Optionen.Fensterstatus == kMaximiert) showMaximized();
      else if (Optionen.Fensterstatus == kNormal) showNormal();
      // Minimising comes last, because a later showNormal would bring the window up again.
      if (Optionen.AppFensterstatus == kMinimiert) showMinimized();
    }
    // Lets the pending move and state events be handled before the caller goes on. Other event
    // handlers can run inside this call too.
    QCoreApplication::processEvents();
  }
}
