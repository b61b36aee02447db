#pragma once
// The password prompt and the dialog that sets a new password.
#include "app/Passwort.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Wrong entries in this run, from 1; never reset. From the third wrong entry
// on, each wrong entry closes the prompt as cancelled.
extern int PasswortVersuche;

// Runs a dialog modally and returns its result; tests put their own here.
extern std::function<int(QDialog&)> ZeigeModal;

class TPasswordDlg : public QDialog {
  Q_OBJECT
public:
  // pruefen tells whether an entry is the password.
  TPasswordDlg(std::function<bool(const QString&)> pruefen, QWidget* parent = nullptr);

  void OKBtnClick();
  void FormActivate();

  QLineEdit* Password = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "Für diese Sitzung nicht mehr abfragen"; hidden unless shown

protected:
  void showEvent(QShowEvent* ev) override;

private:
  std::function<bool(const QString&)> m_pruefen;
};

class TPasswordAendern : public QDialog {
  Q_OBJECT
public:
  TPasswordAendern(const PasswortStand& aktuell, QWidget* parent = nullptr);

  void OKBtnClick();
  void FormActivate();
  void PasswordNChange();
  // The state to store after OK.
  const PasswortStand& Ergebnis() const { return m_ergebnis; }

  QLineEdit* PasswordN = nullptr;
  QLineEdit* PasswordW = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // no password
  QCheckBox* CheckBox2 = nullptr;  // asked at program start
  QCheckBox* CheckBox3 = nullptr;  // asked before the settings
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent* ev) override;

private:
  void neuEingeben(const QString& meldung);
  PasswortStand m_ergebnis;
};
