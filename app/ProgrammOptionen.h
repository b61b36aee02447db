#pragma once
// The options of the program file Millora.INI that belong to the program
// rather than to one machine: window state, start tab, display and terminal
// options, the command on error, the remark search. Controls that show an
// option take their state from here and give it back before it is written.
#include <QList>
#include <QRect>
#include <QString>

class TMemIniFile;

struct BemSuchenOptionen {
  bool CheckListBox1Checked = false;
  bool CheckListBox2Checked = true;
  bool CheckListBox3Checked = false;
  bool CheckListBox4Checked = false;
  bool CheckBoxImDateinamenChecked = true;
  bool CheckBoxImDateininhaltChecked = true;
  bool CheckBoxMitUnterordnerChecked = false;

  bool operator==(const BemSuchenOptionen&) const = default;
};

struct ProgrammOptionen {
  // [Programm-Status]: file name of the machine settings selected at close
  QString Einstellung;
  // [Sonstiges]
  bool DatumUndGroesseEinblenden = true;
  bool MaximiertStarten = false;
  bool FensterpositionMerken = false;
  bool BeiEmpfangFensterAktiveren = true;
  bool ImportierenDisketteDialog = true;
  bool BeiEmpfangInfoFenster = false;
  bool XPStyle = true;
  bool DateiLoeschen = true;
  bool EinstellungenAlsListe = false;
  QString EinstellungenBreite = QStringLiteral("150");  // pixels, as typed
  bool TerminalRegisterAnzeigen = false;
  bool TerminalBeiEingabeSenden = false;
  bool TerminalStrgSonderTastenSenden = false;
  bool TerminalSonderzeichen = true;
  int StartRegister = 0;  // 0 send, 1 receive, 2 edit, 3 terminal, 4 logs, 5 info
  bool LogfilesFuerJedeMaschine = false;
  QString LogfilePfad;  // absolute; empty: the program folder's "Logfile"
  bool ImFehlerfallAusfuehrenAktiv = false;
  QString ImFehlerfallAusfuehrenText;
  // The window's normal (not maximised) rectangle and its state.
  QRect FensterRechteck;
  QString Fensterstatus = QStringLiteral("wsNormal");            // or "wsMaximized"
  QString AppFensterstatus = QStringLiteral("wsNotMinimized");  // or "wsMinimized"
  int SpeedButtonEditSBem = 0;
  int SpeedButtonEditEBem = 0;
  BemSuchenOptionen BemSuchen;
  // [Sonstiges]: the user's company for printouts; empty when none is known.
  QString FirmenName;

  bool operator==(const ProgrammOptionen&) const = default;
};

// Reads every option; a missing key or a value that is no number takes the
// default. The window rectangle defaults to what o holds on entry.
void LeseProgrammOptionen(const TMemIniFile& ini, ProgrammOptionen& o);
// Writes the options in their file order; "Fensterstatus" stays as it is
// while the window is minimised.
void SchreibeProgrammOptionen(TMemIniFile& ini, const ProgrammOptionen& o, bool minimiert);

// A stored rectangle whose left or top lies beyond every monitor starts at 0 there.
QRect PruefeFensterposition(const QRect& gespeichert, const QList<QRect>& monitore);

// The settings folder [Sonstiges] "Einstellungen-Pfad" ("Konfig" when missing):
// absolute with a trailing "/"; empty when the stored value is empty.
QString LeseEinstellungenPfad(const TMemIniFile& ini);
// Stored without the program folder and without a trailing separator.
void SchreibeEinstellungenPfad(TMemIniFile& ini, const QString& EinstPfad);
