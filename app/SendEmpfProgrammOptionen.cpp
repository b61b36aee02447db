// The program options file Millora.INI: what the start-up reads from it, the
// default copy of the machine settings inside it, the window position, and
// what the close writes back.
#include "app/SendEmpf.h"

#include "common/Mil_VAR.h"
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
constexpr int kTimerEnterNachStartMs = 300;
const QString kProgrammOptionenDatei = QStringLiteral("Millora.INI");
const QString kNormal = QStringLiteral("wsNormal");
const QString kMaximiert = QStringLiteral("wsMaximized");
const QString kMinimiert = QStringLiteral("wsMinimized");
const QString kNichtMinimiert = QStringLiteral("wsNotMinimized");
} // namespace

// The options that the window needs before the start-up: the command on error
// and the log folder have controls here, the others wait in Optionen.
void TSendEmpf1::AnzeigeOptionenLesen(const TMemIniFile& ini) {
  Optionen.FensterRechteck = normalGeometry();
  Optionen.LogfilePfad = LogfilePfad;
  LeseProgrammOptionen(ini, Optionen);
  LogfilePfad = Optionen.LogfilePfad;
  CheckBoxImFehlerfallAusfuehrenAktiv->setChecked(Optionen.ImFehlerfallAusfuehrenAktiv);
  EditImFehlerfallAusfuehrenText->setText(Optionen.ImFehlerfallAusfuehrenText);
}

void TSendEmpf1::ProgrammOptionenLesen() {
  if (!ProgIni) return;
  Optionen.FensterRechteck = normalGeometry();
  Optionen.LogfilePfad = LogfilePfad;
  LeseProgrammOptionen(*ProgIni, Optionen);
  CheckBoxInfoFenster->setChecked(Optionen.BeiEmpfangInfoFenster);
  CheckBox22->setChecked(Optionen.LogfilesFuerJedeMaschine);
  DirectoryListBox1ItemIndexSave = 0;
}

void TSendEmpf1::ProgrammOptionenSchreiben() {
  Optionen.Einstellung = ComboBox1->currentText();
  Optionen.BeiEmpfangInfoFenster = CheckBoxInfoFenster->isChecked();
  Optionen.LogfilesFuerJedeMaschine = CheckBox22->isChecked();
  Optionen.LogfilePfad = LogfilePfad;
  Optionen.ImFehlerfallAusfuehrenAktiv = CheckBoxImFehlerfallAusfuehrenAktiv->isChecked();
  Optionen.ImFehlerfallAusfuehrenText = EditImFehlerfallAusfuehrenText->text();
  // A maximised window stores the rectangle it returns to.
  const bool minimiert = isMinimized();
  Optionen.FensterRechteck = normalGeometry();
  if (!minimiert) Optionen.Fensterstatus = isMaximized() ? kMaximiert : kNormal;
  Optionen.AppFensterstatus = minimiert ? kMinimiert : kNichtMinimiert;
  SchreibeProgrammOptionen(*ProgIni, Optionen, minimiert);
}

// Opens the options file and reads the default copy of the machine settings
// from it; a missing file is made afresh from the start values.
void TSendEmpf1::ProgrammOptionenOeffnen() {
  const QString name = ProgPfad + kProgrammOptionenDatei;
  if (QFileInfo::exists(name)) {
    ProgIni = std::make_unique<TMemIniFile>(name);
    {
      const TMemIniFile EinstIni(name);
      IniLesen(EinstIni);
    }
    const QString pfad = LeseEinstellungenPfad(*ProgIni);
    if (!pfad.isEmpty()) EinstPfad = pfad;
    return;
  }
  FehlerProdo(QStringLiteral("Programmstart"),
              QStringLiteral("Fehler (10) Die Programm-Optionen-Datei(INI) ist nicht vorhanden!\r\n\r\n"
                             "Es wird eine neue Datei mit Standardoptionen erstellt!\r\n\r\n"
                             "Einstellungen... k\u00f6nnen andere werte besitzen!\r\n\r\n"
                             "Lesen Sie die Hilfestellung!!!"));
  ProgIni = std::make_unique<TMemIniFile>(name);
  IniSchreiben(*ProgIni);
  SchreibeEinstellungenPfad(*ProgIni, EinstPfad);
  ProgIniSichern();
}

// Writes ProgIni out now; a refusal is reported and leaves the file as it was.
bool TSendEmpf1::ProgIniSichern() {
  const QString name = ProgPfad + kProgrammOptionenDatei;
  if (ProgIni && !DateiIstSchreibgeschuetzt(name) && ProgIni->UpdateFile()) return true;
  FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Einstellungen"),
              QStringLiteral("Fehler beim Sichern der Einstellungen (") + name +
                  QStringLiteral(") , Datei ist Schreibgesch\u00fctzt!"));
  return false;
}

void TSendEmpf1::StartRegisterZeigen() {
  QWidget* const seiten[] = {TabSheet3, TabSheet1, TabSheet6, TabSheetTerminal, TabSheet4, TabSheet5};
  const int i = Optionen.StartRegister;
  if (i >= 0 && i < int(std::size(seiten))) PageControl1->setCurrentWidget(seiten[i]);
}

// The stored position only with "Fensterposition-Merken"; its state unless the
// window is to start maximised anyway.
void TSendEmpf1::FensterpositionAnwenden() {
  if (Optionen.FensterpositionMerken) {
    QList<QRect> monitore;
    for (const QScreen* s : QGuiApplication::screens()) monitore.append(s->geometry());
    setGeometry(PruefeFensterposition(Optionen.FensterRechteck, monitore));
    if (!Optionen.MaximiertStarten) {
      if (Optionen.Fensterstatus == kMaximiert) showMaximized();
      else if (Optionen.Fensterstatus == kNormal) showNormal();
      if (Optionen.AppFensterstatus == kMinimiert) showMinimized();
    }
    QCoreApplication::processEvents();
  }
  if (Optionen.MaximiertStarten && !isMaximized() && !isMinimized()) showMaximized();
}

// Runs once, from the first tick after the window is shown.
void TSendEmpf1::TimerEnterTimer() {
  TimerEnter->stop();
  if (StartAusgefuehrt) return;
  StartAusgefuehrt = true;
  TimerEnter->setInterval(kTimerEnterNachStartMs);
  // Nothing is asked until the stored password is read.
  Passwoerter = PasswortStand();
  PasswordDlg1SitzungOK = false;
  try {
    LogfilesLaden();
    ProgrammOptionenOeffnen();
    ProgrammOptionenLesen();
    try {
      StartRegisterZeigen();
    } catch (...) {
    }
    FensterpositionAnwenden();
    // Until the settings files are listed, the last used one is shown by name.
    const QString& einstellung = Optionen.Einstellung;
    if (!einstellung.isEmpty() && ComboBox1->findText(einstellung, Qt::MatchFixedString) < 0)
      ComboBox1->addItem(einstellung);
    ComboBox1->setCurrentIndex(ComboBox1->findText(einstellung, Qt::MatchFixedString));
  } catch (...) {
  }
  if (ProgIni) LesePasswortStand(*ProgIni, Passwoerter);
  if (!Passwort(true)) {
    // A refused start password ends the program.
    FormClose();
    hide();
    Q_EMIT Geschlossen();
    return;
  }
  EditorGesichert = true;
}
