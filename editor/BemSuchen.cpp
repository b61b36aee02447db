/*
 * Builds the search dialog and runs the search inside its own click handler: the input fields go
 * into a TBemSuchAuftrag, SucheBemerkungen calls back for each hit, and each hit becomes a row of
 * TabelleA. Making a row current reads that file and previews it in SynMemoS; taking over passes
 * on the program path kept in the same row, not the hit file. Two buttons also carry state:
 * BitBtn43 is disabled while a search runs, which keeps Esc from closing the dialog, and BitBtn1
 * gates F2 and the double click.
 */
#include "editor/BemSuchen.h"

#include "common/Mil_VAR.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"
#include "platform/ProgPfad.h"
#include "platform/TastenStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The values index the header labels and the width list in the constructor, so a new column has to
// be entered in all three. spPfad and spProgramm are also read back from the row as file paths.
enum Spalte { spName = 0, spUnterordner = 1, spText = 2, spPfad = 3, spProgramm = 4 };

// Calls SetzeSanduhr(false) on leaving the scope, so each way out of the search handler undoes the
// switching on.
struct Sanduhr {
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};
}  // namespace

TBemSuchen1::TBemSuchen1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BemSuchen1"));
  setWindowTitle(QStringLiteral("Nach Programmbemerkungen und Text in Programmen suchen"));
  auto* l = new QVBoxLayout(this);
  auto* oben = new QGridLayout;
  EditSuch = new QLineEdit(this);
  EditSuch->setObjectName(QStringLiteral("EditSuch"));
  EditSuch->setToolTip(QStringLiteral("Suchtext nach Programmbemerkungen"));
  EditSuch->installEventFilter(this);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  CheckListBox1->setMaximumHeight(90);
  CheckBoxImDateinamen = new QCheckBox(QStringLiteral("im Dateinamen"), this);
  CheckBoxImDateininhalt = new QCheckBox(QStringLiteral("im Dateininhalt (Text)"), this);
  CheckBoxMitUnterordner = new QCheckBox(QStringLiteral("mit Unterordner"), this);
  LabelSuchVerzeichnis = new QLabel(this);
  LabelSuchVerzeichnis->setObjectName(QStringLiteral("LabelSuchVerzeichnis"));
  BitBtn43 = new QPushButton(QStringLiteral("&Suchen"), this);
  BitBtn43->setObjectName(QStringLiteral("BitBtn43"));
  BitBtn43->setToolTip(QStringLiteral("Nach Programmbemerkungen suchen"));
  BitBtn43->setAutoDefault(false);
  oben->addWidget(new QLabel(QStringLiteral("Suchtext:"), this), 0, 0);
  oben->addWidget(EditSuch, 0, 1);
  oben->addWidget(BitBtn43, 0, 2);
  oben->addWidget(CheckListBox1, 1, 0, 3, 2);
  oben->addWidget(CheckBoxImDateinamen, 1, 2);
  oben->addWidget(CheckBoxImDateininhalt, 2, 2);
  oben->addWidget(CheckBoxMitUnterordner, 3, 2);
  oben->addWidget(new QLabel(QStringLiteral("Such Verzeichnis:"), this), 4, 0);
  oben->addWidget(LabelSuchVerzeichnis, 4, 1, 1, 2);
  l->addLayout(oben);

  auto* teiler = new QSplitter(Qt::Vertical, this);
  auto* ergebnis = new QWidget(teiler);
  auto* el = new QVBoxLayout(ergebnis);
  el->setContentsMargins(0, 0, 0, 0);
  el->addWidget(new QLabel(QStringLiteral("Ergebnisse:"), ergebnis));
  TabelleA = new QTreeWidget(ergebnis);
  TabelleA->setObjectName(QStringLiteral("TabelleA"));
  TabelleA->setRootIsDecorated(false);
  TabelleA->setHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Unterordner"), QStringLiteral("Text"),
                             QStringLiteral("Pfad"), QStringLiteral("Pfad CNC Programm")});
  for (auto [s, b] : {std::pair{0, 180}, {1, 150}, {2, 500}, {3, 600}, {4, 600}}) TabelleA->setColumnWidth(s, b);
  el->addWidget(TabelleA, 1);
  teiler->addWidget(ergebnis);
  SynMemoS = new TSynEdit(teiler);
  SynMemoS->setObjectName(QStringLiteral("SynMemoS"));
  SynMemoS->SetReadOnly(true);
  TSynGutter g = SynMemoS->Gutter();
  g.ShowLineNumbers = true;
  SynMemoS->SetGutter(g);
  SynMemoS->SetActiveLineColor(0x00CDFEFC);
  SynMemoS->installEventFilter(this);
  if (SynEditDataModule1) SynEditDataModule1->VerbindeEditor(SynMemoS);
  teiler->addWidget(SynMemoS);
  l->addWidget(teiler, 1);

  auto* knoepfe = new QHBoxLayout;
  CheckBoxFarbigS = new QCheckBox(QStringLiteral("Farbig"), this);
  CheckBoxFarbigS->setToolTip(QStringLiteral("Daten  Farbig formatieren"));
  CheckBoxFarbigS->setChecked(true);
  const auto knopf = [&](const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hinweis);
    b->setAutoDefault(false);
    return b;
  };
  BitBtn4 = knopf("BitBtn4", QStringLiteral("Hilfe (F1)"), QStringLiteral("Hilfestellung zum Programm aufrufen"));
  BitBtn2 = knopf("BitBtn2", QStringLiteral("&Abbrechen (Esc)"), QStringLiteral("Abbruch, Fenster schlie\u00dfen"));
  BitBtn1 = knopf("BitBtn1", QStringLiteral("\u00dcbernehmen (F2)"),
                  QStringLiteral("Aktuelle CNC Datei an Sendefenster \u00fcbernehmen und Fenster schlie\u00dfen"));
  BitBtn1->setEnabled(false);
  knoepfe->addWidget(CheckBoxFarbigS);
  knoepfe->addStretch(1);
  for (QPushButton* b : {BitBtn4, BitBtn2, BitBtn1}) knoepfe->addWidget(b);
  l->addLayout(knoepfe);

  connect(BitBtn43, &QPushButton::clicked, this, [this] { BitBtn43Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { UebernehmenClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
  // Reacts to the keyboard as well as the mouse, and to setCurrentItem, so the first hit is
  // previewed at the end of a search without a further call.
  connect(TabelleA, &QTreeWidget::currentItemChanged, this, [this] { TabelleAClick(); });
  connect(TabelleA, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BitBtn1->isEnabled()) UebernehmenClick();
  });
  connect(CheckBoxFarbigS, &QCheckBox::clicked, this, [this] {
    if (CheckBoxFarbigS->hasFocus()) TabelleAClick();
  });
  resize(900, 640);
}

// The order matters: BitBtn43Click treats the last mask as the one for all files. Masks beyond the
// end of angehakt are left unchecked.
void TBemSuchen1::SetzeDateiArten(const QStringList& masken, const QList<bool>& angehakt) {
  CheckListBox1->clear();
  for (int i = 0; i < masken.size(); ++i) {
    auto* item = new QListWidgetItem(masken[i], CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(i < angehakt.size() && angehakt[i] ? Qt::Checked : Qt::Unchecked);
  }
}

// Asks for the key's state instead of waiting for an event, as the search handles events only
// after a hit.
bool TBemSuchen1::escGedrueckt() const { return tastenStatus().gedrueckt(Taste::Esc); }

void TBemSuchen1::BitBtn43Click() {
  // With both places off no file could match, so both are switched on.
  if (!CheckBoxImDateinamen->isChecked() && !CheckBoxImDateininhalt->isChecked()) {
    CheckBoxImDateinamen->setChecked(true);
    CheckBoxImDateininhalt->setChecked(true);
  }
  Sanduhr sanduhr;
  BitBtn43->setEnabled(false);
  SynMemoS->SetText(QString());
  TBemSuchAuftrag a;
  a.Ordner = LabelSuchVerzeichnis->text();
  const int n = CheckListBox1->count();
  // The last entry, when checked, replaces the others: with "*.BEM" and "*.*" checked only "*.*"
  // is searched, so a .BEM file is not listed twice. With nothing checked Masken stays empty and
  // the search ends without a hit.
  if (n > 0 && CheckListBox1->item(n - 1)->checkState() == Qt::Checked) {
    a.Masken = {CheckListBox1->item(n - 1)->text()};
  } else {
    for (int i = 0; i < n - 1; ++i)
      if (CheckListBox1->item(i)->checkState() == Qt::Checked) a.Masken.append(CheckListBox1->item(i)->text());
  }
  a.ImDateinamen = CheckBoxImDateinamen->isChecked();
  a.ImDateiinhalt = CheckBoxImDateininhalt->isChecked();
  a.MitUnterordner = CheckBoxMitUnterordner->isChecked();
  a.SuchText = EditSuch->text();
  a.DatenEXTBem = DatenEXTBem;
  a.DatenEXT2 = DatenEXT2;
  a.OhneExt = OhneExt;
  a.Abbrechen = [this] { return escGedrueckt(); };
  // The old rows stay until the new names are collected, so a search cancelled during listing
  // leaves them in place. The button is disabled after the clearing because losing the current row
  // can run TabelleAClick, which enables it.
  a.Gesammelt = [this] {
    TabelleA->clear();
    BitBtn1->setEnabled(false);
  };
  a.NachTreffer = [this](const TBemTreffer& t) {
    auto* item = new QTreeWidgetItem(TabelleA);
    item->setText(spName, t.Dateiname);
    item->setText(spUnterordner, t.Unterordner);
    item->setText(spText, t.ImNamen || !ZeileAnzeigen ? t.Text : ZeileAnzeigen(t.Text));
    item->setText(spPfad, t.Pfad);
    item->setText(spProgramm, t.Programm);
    // Lets the new row be painted while the search goes on; clicks are handled here too, so a row
    // can be previewed before the search has ended.
    QApplication::processEvents();
  };
  const TBemSuchErgebnis e = SucheBemerkungen(a);
  // A cancelled search keeps its rows but selects none and shows no message.
  if (e.Durchsucht && !e.Abgebrochen) {
    if (TabelleA->topLevelItemCount() > 0) {
      BitBtn1->setEnabled(true);
      TabelleA->setFocus();
      TabelleA->setCurrentItem(TabelleA->topLevelItem(0));
    } else {
      // An empty search text comes here too, since SucheBemerkungen then reports Durchsucht
      // without hits.
      MessageDlg(QStringLiteral("Suchtext nicht gefunden!"), dlg::Typ::Information, dlg::OK);
      EditSuch->setFocus();
    }
  }
  BitBtn43->setEnabled(true);
}

void TBemSuchen1::TabelleAClick() {
  if (TabelleA->topLevelItemCount() > 0) BitBtn1->setEnabled(true);
  // Emptied before the file is opened, so after a failure no text of the previous row remains.
  SynMemoS->SetText(QString());
  QTreeWidgetItem* item = TabelleA->currentItem();
  if (!item) return;
  const QString datei = item->text(spPfad);
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht ge\u00f6ffnet werden!\r\n") +
                   f.errorString(),
               dlg::Typ::Fehler, dlg::OK);
    return;
  }
  const QString text = cp1252::decode(f.readAll());
  if (SynEditDataModule1)
    SynMemoS->setLexer(CheckBoxFarbigS->isChecked() ? SynEditDataModule1->GetHighlighterForFile(datei) : nullptr);
  if (Vorschau)
    Vorschau(SynMemoS, datei, text);
  else
    SynMemoS->SetText(text);
}

void TBemSuchen1::UebernehmenClick() {
  QTreeWidgetItem* item = TabelleA->currentItem();
  if (!item) return;
  // A false result keeps the dialog open; without a callback it is simply closed as accepted.
  if (Uebernehmen && !Uebernehmen(item->text(spProgramm))) return;
  accept();
}

void TBemSuchen1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  EditSuch->setFocus();
}

bool TBemSuchen1::eventFilter(QObject* o, QEvent* e) {
  // Going back to the search field takes away F2 and the double click until TabelleAClick or a
  // search with hits enables them again.
  if (o == EditSuch && e->type() == QEvent::FocusIn) BitBtn1->setEnabled(false);
  if (o == EditSuch && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      BitBtn43Click();
      return true;
    }
  }
  // The data module is reached through a global pointer, so it is pointed at this editor, with no
  // comparison editor, when the focus arrives. The event is not consumed and still reaches the
  // editor.
  if (o == SynMemoS && e->type() == QEvent::FocusIn && SynEditDataModule1) {
    SynEditDataModule1->SynEdit = SynMemoS;
    SynEditDataModule1->SynEditVergleich = nullptr;
    SynEditDataModule1->SynEditInifileName = ProgPfad() + QStringLiteral("SynMemoMillora.INI");
    SynEditDataModule1->SynEditFormatierungAuto = false;
  }
  return QDialog::eventFilter(o, e);
}

void TBemSuchen1::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) {
    if (BitBtn1->isEnabled()) UebernehmenClick();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // During a search Esc only cancels, through escGedrueckt. Returning here also keeps QDialog
    // from closing the dialog by its own Esc handling.
    if (BitBtn43->isEnabled()) reject();
    return;
  }
  QDialog::keyPressEvent(e);
}
