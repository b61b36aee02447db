/*
 * Provides two modal password dialogs, one that asks for the password and one that sets, changes
 * or removes it. The prompt leaves the decision to a function handed in by its creator and ends
 * accepted only when that returns true. The other works on its own copy of the state, which the
 * caller fetches after OK and has to store itself. Both prepare their controls each time they are
 * shown, and both hold the wait cursor only while a hash may be computed.
 */
#include "app/PasswortDialoge.h"

#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "platform/Dialoge.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int PasswortVersuche = 1;

std::function<int(QDialog&)> ZeigeModal = [](QDialog& d) { return d.exec(); };

namespace {
constexpr int kLetzterVersuch = 3;
constexpr int kMindestLaenge = 3;

QLineEdit* passwortFeld(const char* name) {
  auto* e = neu<QLineEdit>(name);
  e->setEchoMode(QLineEdit::Password);
  return e;
}

QHBoxLayout* knopfReihe(QPushButton* ok, QPushButton* abbrechen) {
  ok->setDefault(true);
  auto* l = new QHBoxLayout;
  l->addStretch(1);
  l->addWidget(ok);
  l->addWidget(abbrechen);
  return l;
}

// The hash takes a moment; the wait cursor shows it.
struct Sanduhr {
  // Tied to a scope, so every way out of the block switches the wait cursor off again.
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};
} // namespace

TPasswordDlg::TPasswordDlg(std::function<bool(const QString&)> pruefen, QWidget* parent)
    : QDialog(parent), m_pruefen(std::move(pruefen)) {
  setObjectName(QStringLiteral("PasswordDlg"));
  setWindowTitle(QStringLiteral("Millora Passwort-Dialog"));
  Password = passwortFeld("Password");
  OKBtn = neu<QPushButton>("OKBtn", QStringLiteral("OK"));
  CancelBtn = neu<QPushButton>("CancelBtn", QStringLiteral("Abbrechen"));
  CheckBox1 = neu<QCheckBox>("CheckBox1", QStringLiteral("F\u00fcr diese Sitzung nicht mehr abfragen"));
  // Nothing in this class reads the box; whoever makes it visible must also evaluate it.
  CheckBox1->setVisible(false);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Passwort eingeben:")));
  l->addWidget(Password);
  l->addWidget(CheckBox1);
  l->addLayout(knopfReihe(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs at each show, so a dialog object used twice does not offer the earlier entry again.
void TPasswordDlg::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  FormActivate();
}

void TPasswordDlg::FormActivate() {
  Password->clear();
  Password->setFocus();
}

void TPasswordDlg::OKBtnClick() {
  bool richtig = false;
  {
    Sanduhr warten;
    // Without a check function every entry counts as wrong. The block ends before the message
    // below, which therefore appears without the wait cursor.
    richtig = m_pruefen && m_pruefen(Password->text());
  }
  if (richtig) {
    accept();
    return;
  }
  MessageDlg(QStringLiteral("            Passwort ist nicht korrekt !\n\r\n\r"
                            "Gro\u00df-Kleinschreibung beachten ! (Feststell-Taste ?)"),
             dlg::Typ::Fehler, dlg::OK);
  // The counter starts at 1: the first wrong entry raises it to 2, the second to 3, and the third
  // closes the prompt. It then stays at 3 for later prompts in the same run.
  if (PasswortVersuche >= kLetzterVersuch) {
    reject();
    return;
  }
  ++PasswortVersuche;
  FormActivate();
}

// The result starts as a copy of the current state, so after a cancel Ergebnis() still gives the
// unchanged password and switches.
TPasswordAendern::TPasswordAendern(const PasswortStand& aktuell, QWidget* parent)
    : QDialog(parent), m_ergebnis(aktuell) {
  setObjectName(QStringLiteral("PasswordAendern"));
  setWindowTitle(QStringLiteral("Passwort-\u00c4ndern-Dialog"));
  PasswordN = passwortFeld("PasswordN");
  PasswordW = passwortFeld("PasswordW");
  CheckBox1 = neu<QCheckBox>("CheckBox1", QStringLiteral("Keine Passwort abfrage"));
  CheckBox2 = neu<QCheckBox>("CheckBox2", QStringLiteral("Passwort abfrage bei Programmstart"));
  CheckBox3 = neu<QCheckBox>("CheckBox3", QStringLiteral("Passwort abfrage f\u00fcr Einstellungen"));
  OKBtn = neu<QPushButton>("OKBtn", QStringLiteral("OK"));
  CancelBtn = neu<QPushButton>("CancelBtn", QStringLiteral("Abbrechen"));
  auto* felder = new QGridLayout;
  felder->addWidget(new QLabel(QStringLiteral("Neues Passwort eingeben:")), 0, 0);
  felder->addWidget(PasswordN, 0, 1);
  felder->addWidget(new QLabel(QStringLiteral("Neues Passwort wiederholen:")), 1, 0);
  felder->addWidget(PasswordW, 1, 1);
  auto* l = new QVBoxLayout(this);
  l->addLayout(felder);
  l->addWidget(CheckBox1);
  l->addWidget(CheckBox2);
  l->addWidget(CheckBox3);
  l->addLayout(knopfReihe(OKBtn, CancelBtn));
  // Typing in either field takes back the choice of no password.
  connect(PasswordN, &QLineEdit::textChanged, this, [this] { PasswordNChange(); });
  connect(PasswordW, &QLineEdit::textChanged, this, [this] { PasswordNChange(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasswordAendern::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  FormActivate();
}

// Only sets ticks and never removes any, so what the user has chosen stays if the dialog is shown
// again.
void TPasswordAendern::FormActivate() {
  if (!m_ergebnis.Gesetzt()) CheckBox1->setChecked(true);
  if (m_ergebnis.BeimStart) CheckBox2->setChecked(true);
  if (m_ergebnis.FuerEinstellungen) CheckBox3->setChecked(true);
}

// Without this, a new password typed while the box is still ticked from FormActivate would be
// ignored by OKBtnClick, and no password would be set.
void TPasswordAendern::PasswordNChange() { CheckBox1->setChecked(false); }

// Empties both fields, since hidden input cannot be corrected by eye, and returns to the first
// one.
void TPasswordAendern::neuEingeben(const QString& meldung) {
  MessageDlg(meldung, dlg::Typ::Fehler, dlg::OK);
  PasswordN->clear();
  PasswordW->clear();
  PasswordN->setFocus();
}

void TPasswordAendern::OKBtnClick() {
  // Comes before the checks of the fields, which may hold anything here. The default state clears
  // the hash, a waiting old sum and both switches together.
  if (CheckBox1->isChecked()) {
    m_ergebnis = PasswortStand();
    accept();
    return;
  }
  const QString neu = PasswordN->text();
  // Counted in UTF-16 units without trimming, so spaces count: "ab" is refused, "ab " is accepted.
  if (neu.size() < kMindestLaenge) {
    neuEingeben(QStringLiteral("Passwort zu Kurz (min 3 Zeichen) !"));
    return;
  }
  if (neu != PasswordW->text()) {
    neuEingeben(QStringLiteral("Neues Passwort stimmt mit dem wiederholten nicht \u00fcberein !"));
    return;
  }
  {
    Sanduhr warten;
    // Builds a whole new state, so an old sum still waiting is dropped even if it was never
    // entered.
    m_ergebnis = NeuesPasswort(neu, CheckBox2->isChecked(), CheckBox3->isChecked());
  }
  accept();
}
