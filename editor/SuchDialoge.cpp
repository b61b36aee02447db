/*
 * Builds the find dialog and, with Ersetzen set, the replace dialog from one class. The dialog
 * does no searching itself: its buttons call OnFind and OnReplace, and the owner reads texts and
 * options through the getters. Closing only hides the window, so its entries are still there at
 * the next Execute.
 */
#include "editor/SuchDialoge.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(bool Ersetzen, QWidget* parent) : QDialog(parent) {
  setObjectName(Ersetzen ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
  setWindowTitle(Ersetzen ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
  setModal(false);
  auto* g = new QGridLayout(this);
  // Created without a parent; adding it to the layout makes the dialog its owner, which later
  // deletes it.
  EditSuchen = new QLineEdit;
  EditSuchen->setObjectName(QStringLiteral("EditSuchen"));
  // With its field as buddy the "&" marks the key instead of showing.
  auto* suchenLabel = new QLabel(QStringLiteral("Suchen &nach:"));
  suchenLabel->setBuddy(EditSuchen);
  g->addWidget(suchenLabel, 0, 0);
  g->addWidget(EditSuchen, 0, 1);
  // In the find dialog the replace field and its two buttons stay null, which is why ReplaceText
  // and SetReplaceText test the pointer.
  if (Ersetzen) {
    EditErsetzen = new QLineEdit;
    EditErsetzen->setObjectName(QStringLiteral("EditErsetzen"));
    auto* ersetzenLabel = new QLabel(QStringLiteral("Ersetzen &durch:"));
    ersetzenLabel->setBuddy(EditErsetzen);
    g->addWidget(ersetzenLabel, 1, 0);
    g->addWidget(EditErsetzen, 1, 1);
  }
  CheckBoxGrossKlein = new QCheckBox(QStringLiteral("&Gro\u00df-/Kleinschreibung"));
  CheckBoxGanzesWort = new QCheckBox(QStringLiteral("Nur ganzes &Wort"));
  g->addWidget(CheckBoxGanzesWort, 2, 0, 1, 2);
  g->addWidget(CheckBoxGrossKlein, 3, 0, 1, 2);
  auto* richtung = new QGroupBox(QStringLiteral("Richtung"));
  auto* rl = new QHBoxLayout(richtung);
  RadioHoch = new QRadioButton(QStringLiteral("&Nach oben"));
  RadioRunter = new QRadioButton(QStringLiteral("Nach &unten"));
  RadioRunter->setChecked(true);
  rl->addWidget(RadioHoch);
  rl->addWidget(RadioRunter);
  g->addWidget(richtung, 4, 0, 1, 2);

  auto* knoepfe = new QVBoxLayout;
  ButtonWeiter = new QPushButton(QStringLiteral("&Weitersuchen"));
  ButtonWeiter->setDefault(true);
  knoepfe->addWidget(ButtonWeiter);
  // The callback is tested at the click, so it may be set after construction, and an unset one
  // does nothing.
  connect(ButtonWeiter, &QPushButton::clicked, this, [this] { if (OnFind) OnFind(this); });
  if (Ersetzen) {
    ButtonErsetzen = new QPushButton(QStringLiteral("&Ersetzen"));
    ButtonAlle = new QPushButton(QStringLiteral("&Alle ersetzen"));
    knoepfe->addWidget(ButtonErsetzen);
    knoepfe->addWidget(ButtonAlle);
    connect(ButtonErsetzen, &QPushButton::clicked, this, [this] { if (OnReplace) OnReplace(this, false); });
    connect(ButtonAlle, &QPushButton::clicked, this, [this] { if (OnReplace) OnReplace(this, true); });
  }
  auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"));
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
  knoepfe->addWidget(abbrechen);
  knoepfe->addStretch(1);
  g->addLayout(knoepfe, 0, 2, 5, 1);
}

QString TFindDialog::FindText() const { return EditSuchen->text(); }
void TFindDialog::SetFindText(const QString& text) { EditSuchen->setText(text); }
QString TFindDialog::ReplaceText() const { return EditErsetzen ? EditErsetzen->text() : QString(); }
void TFindDialog::SetReplaceText(const QString& text) {
  if (EditErsetzen) EditErsetzen->setText(text);
}
bool TFindDialog::Down() const { return RadioRunter->isChecked(); }
// Checks the wanted button instead of unchecking the other: the two exclude each other, and Qt
// does not let the checked one of such a pair be switched off directly.
void TFindDialog::SetDown(bool an) { (an ? RadioRunter : RadioHoch)->setChecked(true); }
bool TFindDialog::MatchCase() const { return CheckBoxGrossKlein->isChecked(); }
bool TFindDialog::WholeWord() const { return CheckBoxGanzesWort->isChecked(); }

void TFindDialog::Execute() {
  show();
  raise();
  activateWindow();
  EditSuchen->setFocus();
  // With the old text selected, typing replaces it at once.
  EditSuchen->selectAll();
}

// Escape and the window's close button also end here through QDialog. The base method is not
// called, so no rejected signal is sent; OnClose is the notice to the owner.
void TFindDialog::reject() {
  hide();
  if (OnClose) OnClose(this);
}
