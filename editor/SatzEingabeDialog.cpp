/*
 * Lets the user type a text block or load it from a file, then accept or cancel it. Buttons and
 * function keys lead to the same methods; since the editor has the focus, an event filter takes
 * F2, F3 and Esc from it and passes them to the dialog's key handler. Whenever the editor gets the
 * focus, the shared editor module is pointed at it. StartOrdner and DatenEXT have to be set before
 * the file button is used, and the text stays in SynMemoB after accepting.
 */
#include "editor/SatzEingabeDialog.h"

#include "common/Mil_VAR.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"
#include "platform/ProgPfad.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 6902;
}

TBlockEingabe1::TBlockEingabe1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BlockEingabe1"));
  setWindowTitle(QStringLiteral("Block Eingabe"));
  setProperty("HelpContext", kHilfeKontext);
  auto* l = new QVBoxLayout(this);
  SynMemoB = new TSynEdit(this);
  SynMemoB->setObjectName(QStringLiteral("SynMemoB"));
  TSynGutter g = SynMemoB->Gutter();
  g.ShowLineNumbers = true;
  SynMemoB->SetGutter(g);
  SynMemoB->SetActiveLineColor(0x00CDFEFC);
  SynMemoB->installEventFilter(this);
  if (SynEditDataModule1) SynEditDataModule1->VerbindeEditor(SynMemoB);
  l->addWidget(SynMemoB, 1);
  auto* knoepfe = new QHBoxLayout;
  const auto knopf = [&](const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hinweis);
    // Without autoDefault a focused button does not become the default, so BitBtn1 stays the one
    // that Enter presses.
    b->setAutoDefault(false);
    knoepfe->addWidget(b);
    return b;
  };
  BitBtn4 = knopf("BitBtn4", QStringLiteral("Hilfe (F1)"), QStringLiteral("Hilfestellung zum Programm aufrufen"));
  BitBtn8 = knopf("BitBtn8", QStringLiteral("Datei \u00f6ffnen (F3)"), QStringLiteral("Datei einf\u00fcgen"));
  knoepfe->addStretch(1);
  BitBtn2 = knopf("BitBtn2", QStringLiteral("&Abbrechen (Esc)"), QStringLiteral("Abbruch, Fenster schlie\u00dfen"));
  BitBtn1 = knopf("BitBtn1", QStringLiteral("\u00dcbernehmen (F2)"),
                  QStringLiteral("Aktuellen Text \u00fcbernehmen und Fenster schlie\u00dfen"));
  BitBtn1->setDefault(true);
  l->addLayout(knoepfe);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { UebernehmenClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Abbrechen1Click(); });
  connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfeKontext); });
  resize(640, 420);
}

void TBlockEingabe1::BitBtn8Click() {
  SetzeSanduhr(true);
  // The destructor turns the hourglass off on each way out, early returns included.
  struct Aus {
    ~Aus() { SetzeSanduhr(false); }
  } aus;
  // ".CNC" gives the filter "*.CNC"; an empty extension or a lone dot gives "*.*".
  const QString endung = DatenEXT.isEmpty() || DatenEXT == u"." ? QStringLiteral(".*") : DatenEXT;
  const QString datei = dialoge().oeffneDatei(QString(), StartOrdner,
                                              QStringLiteral("CNC-Dateien (*%1);;Alle-Dateien (*)").arg(endung));
  if (datei.isEmpty()) return;
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    // The previous block stays; the failure is the caller's error message.
    MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht ge\u00f6ffnet werden!\r\n") +
                   f.errorString(),
               dlg::Typ::Fehler, dlg::OK);
    return;
  }
  SynMemoB->SetText(cp1252::decode(f.readAll()));
}

void TBlockEingabe1::SynMemoBEnter() {
  if (!SynEditDataModule1) return;
  // The module keeps one current editor; it now gets this one, without a comparison editor, with
  // its own settings file name and automatic formatting off.
  SynEditDataModule1->SynEdit = SynMemoB;
  SynEditDataModule1->SynEditVergleich = nullptr;
  SynEditDataModule1->SynEditInifileName = ProgPfad() + QStringLiteral("SynMemoMillora.INI");
  SynEditDataModule1->SynEditFormatierungAuto = false;
}

void TBlockEingabe1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  SynMemoB->setFocus();
}

bool TBlockEingabe1::eventFilter(QObject* o, QEvent* e) {
  if (o == SynMemoB && e->type() == QEvent::FocusIn) SynMemoBEnter();
  if (o == SynMemoB && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Taken before the editor can use them; true ends their handling. F1 is not in this list and
    // reaches keyPressEvent only when the editor leaves it unused.
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3 || k->key() == Qt::Key_Escape) {
      keyPressEvent(k);
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TBlockEingabe1::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2:
      // The key does no more than the button would: a disabled button disables F2 too.
      if (BitBtn1->isEnabled()) UebernehmenClick();
      return;
    case Qt::Key_F3:
      BitBtn8Click();
      return;
    case Qt::Key_Escape:
      Abbrechen1Click();
      return;
    case Qt::Key_F1:
      ZeigeHilfe(kHilfeKontext);
      return;
    // Other keys keep QDialog's behaviour, such as Enter for the default button.
    default:
      QDialog::keyPressEvent(e);
  }
}
