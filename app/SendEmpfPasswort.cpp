// The settings password: the guard before protected actions and the button
// that changes it.
#include "app/SendEmpf.h"

#include "app/PasswortDialoge.h"
#include "platform/MemIniFile.h"

#include <QCheckBox>
#include <QTabWidget>

// A legacy value that opened is replaced by the hash of the entry at once.
bool TSendEmpf1::PasswortPruefen(const QString& text) {
  const bool alt = Passwoerter.AlteSummeGesetzt;
  if (!Passwoerter.Pruefe(text)) return false;
  if (alt && ProgIni) {
    SchreibePasswortStand(*ProgIni, Passwoerter);
    ProgIniSichern();
  }
  return true;
}

bool TSendEmpf1::Passwort(bool PStart) {
  if (!Passwoerter.Gesetzt() || PasswordDlg1SitzungOK) return true;
  if (PStart ? !Passwoerter.BeimStart : !Passwoerter.FuerEinstellungen) return true;
  TPasswordDlg dlg([this](const QString& t) { return PasswortPruefen(t); }, this);
  dlg.CheckBox1->setVisible(!PStart);
  if (ZeigeModal(dlg) != QDialog::Accepted) return false;
  if (!PStart) PasswordDlg1SitzungOK = dlg.CheckBox1->isChecked();
  return true;
}

void TSendEmpf1::BitBtn46Click() {
  if (Passwoerter.Gesetzt()) {
    TPasswordDlg dlg([this](const QString& t) { return PasswortPruefen(t); }, this);
    if (ZeigeModal(dlg) != QDialog::Accepted) return;
  }
  TPasswordAendern aendern(Passwoerter, this);
  if (ZeigeModal(aendern) != QDialog::Accepted) return;
  Passwoerter = aendern.Ergebnis();
  if (!ProgIni) return;
  SchreibePasswortStand(*ProgIni, Passwoerter);
  ProgIniSichern();
}
