// The coloured control windows: "Farbig" on the send and the receive tab and
// "Daten Farbig formatieren" on the settings page colour the shown data with
// the editor's CNC highlighter.
#include "app/SendEmpf.h"

#include "editor/SynEditDataModule.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/SynTextFarben.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace {

// The box beside the word-wrap box of a control window.
QCheckBox* farbigBox(QWidget* seite, QCheckBox* umbruch, const char* name) {
  auto* box = new QCheckBox(QStringLiteral("Farbig"), seite);
  box->setObjectName(QString::fromLatin1(name));
  box->setToolTip(QStringLiteral("Daten  Farbig formatieren"));
  box->setChecked(true);
  for (QBoxLayout* zeile : seite->findChildren<QBoxLayout*>()) {
    const int i = zeile->indexOf(umbruch);
    if (i < 0) continue;
    zeile->insertWidget(i + 1, box);
    return box;
  }
  if (seite->layout()) seite->layout()->addWidget(box);
  return box;
}

// The colouring of a window on or off; a window keeps at most one.
void faerbe(QPlainTextEdit* memo, bool an) {
  if (!memo) return;
  auto* alt = memo->document()->findChild<TSynTextFarben*>(QString(), Qt::FindDirectChildrenOnly);
  TSynCNCSyn* cnc = SynEditDataModule1 ? SynEditDataModule1->SynCNCSyn1 : nullptr;
  if (an && cnc) {
    if (!alt) new TSynTextFarben(*cnc, memo);
  } else {
    delete alt;
  }
}

} // namespace

void TSendEmpf1::KontrollFarbenEinrichten() {
  CheckBoxFarbigS = farbigBox(TabSheet3, CheckBox2, "CheckBoxFarbigS");
  CheckBoxFarbigE = farbigBox(TabSheet1, CheckBox1, "CheckBoxFarbigE");
  for (QCheckBox* b : {CheckBoxFarbigS, CheckBoxFarbigE})
    connect(b, &QCheckBox::clicked, this, [this, b] { CheckBoxDatenFarbigFClick(b); });
}

void TSendEmpf1::CheckBoxDatenFarbigFClick(QObject* Sender) {
  if (!CheckBoxFarbigS || !CheckBoxFarbigE) return;
  // The settings' switch sets both windows; each window's own box only itself.
  const auto* einstellung = qobject_cast<QCheckBox*>(Sender);
  if (Sender == nullptr || (einstellung && einstellung->objectName() == QLatin1String("CheckBoxDatenFarbigF"))) {
    const bool an = einstellung ? einstellung->isChecked() : SteuerelementEinstellungen.DatenFarbigF;
    CheckBoxFarbigS->setChecked(an);
    CheckBoxFarbigE->setChecked(an);
  }
  faerbe(SynMemoS, CheckBoxFarbigS->isChecked());
  faerbe(SynMemoE, CheckBoxFarbigE->isChecked());
}

QsciLexer* TSendEmpf1::KontrollFensterHighlighter(const QWidget* Ansicht) const {
  // By the window's box: the colouring itself may wait for the editor services.
  const QCheckBox* box = Ansicht == SynMemoS ? CheckBoxFarbigS : Ansicht == SynMemoE ? CheckBoxFarbigE : nullptr;
  if (!box || !box->isChecked() || !SynEditDataModule1) return nullptr;
  return SynEditDataModule1->SynCNCSyn1;
}
