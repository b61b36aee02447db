// The send tab's controls that the frame works with: folder and file lists,
// the load and send buttons, the remark and document buttons, the CTS lamp and
// the progress bar. The send side of the transfer engine connects its handlers
// to these buttons; the frame's key tables click them.
#include "app/SendEmpf.h"

#include "common/CFileListBox.h"
#include "common/MilLed.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
template <typename T, typename... Args>
T* neu(const char* name, Args&&... args) {
  T* w = new T(std::forward<Args>(args)...);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QPushButton* knopf(const char* name, const QString& text, const QString& hinweis = {}) {
  auto* b = neu<QPushButton>(name, text);
  if (!hinweis.isEmpty()) b->setToolTip(hinweis);
  return b;
}
} // namespace

void TSendEmpf1::ErzeugeSendenRegister() {
  // The transfer engine may have put its status line here already: the rows go below it.
  auto* seite = qobject_cast<QBoxLayout*>(TabSheet3->layout());
  if (!seite) seite = new QVBoxLayout(TabSheet3);

  Label17 = neu<QLabel>("Label17", QStringLiteral("Ordner / Datei:"));
  DirectoryListBox1 = neu<QListWidget>("DirectoryListBox1");
  SpeedButtonHomeV = knopf("SpeedButtonHomeV", QStringLiteral("Home"), QStringLiteral("Home Ordner"));
  SpeedButtonOrdnerAktuallisieren = knopf("SpeedButtonOrdnerAktuallisieren", QStringLiteral("Aktualisieren"),
                                          QStringLiteral("Ordner und Datei anzeige aktualisieren"));
  EditFolder = neu<QLineEdit>("EditFolder");
  EditFolder->setReadOnly(true);
  EditFile = neu<QLineEdit>("EditFile");
  FileListBox1 = neu<TCFileListBox>("FileListBox1");
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LabelMehrfachInfo = neu<QLabel>("LabelMehrfachInfo");
  CheckBox10 = neu<QCheckBox>("CheckBox10", QStringLiteral("Auto"));
  CheckBox10->setToolTip(QStringLiteral("Programm bei Auswahl automatisch Laden"));
  CheckBox19 = neu<QCheckBox>("CheckBox19", QStringLiteral("Datei-L\u00f6schen erlauben"));
  CheckBox19->setChecked(true);

  BitBtn31 = knopf("BitBtn31", QStringLiteral("&Laden (F7)"));
  BitBtn34 = knopf("BitBtn34", QStringLiteral("L&aden und Senden (F2)"));
  BitBtn33 = knopf("BitBtn33", QStringLiteral("Sen&den (F4)"));
  BitBtn20 = knopf("BitBtn20", QStringLiteral("Bearbeiten"));
  BitBtn32 = knopf("BitBtn32", QStringLiteral("Datei-L\u00f6schen"));
  BitBtn44 = knopf("BitBtn44", QStringLiteral("Empf. Simulieren"));

  EditS3 = neu<QLineEdit>("EditS3");
  EditS3->setReadOnly(true);
  MilLed5 = neu<TMilLed>("MilLed5");
  MilLed5->SetLedColor(Qt::green);
  MilLed5->SetLedBack(Qt::red);
  MilLed5->setFixedSize(16, 16);
  LabelCTSLed5 = neu<QLabel>("LabelCTSLed5", QStringLiteral("CTS"));
  ProgressBarSendestatus1 = neu<QProgressBar>("ProgressBarSendestatus1");
  ProgressBarSendestatus1->setTextVisible(false);
  ProgressBarSendestatus1->setVisible(false);
  SynMemoS = neu<QPlainTextEdit>("SynMemoS");
  SynMemoS->setReadOnly(true);
  SynMemoS->setUndoRedoEnabled(false);
  EditSBem = neu<QLineEdit>("EditSBem");
  EditSBem->setToolTip(QStringLiteral("Bemerkung zum Programm"));
  BitBtn35 = knopf("BitBtn35", QStringLiteral("Bem. sichern (F5)"));
  BitBtn62 = knopf("BitBtn62", QStringLiteral("Doku (F6)"), QStringLiteral("Dokumenten-Manager"));
  BitBtn63 = knopf("BitBtn63", QStringLiteral("Doku +"), QStringLiteral("Dokumente zuordnen"));
  SpeedButtonEditSBem = knopf("SpeedButtonEditSBem", QStringLiteral("+"), QStringLiteral("Bemerkung auf-/zuklappen"));
  // The document buttons come alive with a loaded program.
  for (QPushButton* b : {BitBtn35, BitBtn62, BitBtn63}) b->setEnabled(false);

  // Left: folders and files with their buttons; right: status, program and remark.
  auto* teile = new QHBoxLayout;
  auto* links = new QVBoxLayout;
  auto* ordnerKopf = new QHBoxLayout;
  ordnerKopf->addWidget(Label17, 1);
  ordnerKopf->addWidget(SpeedButtonOrdnerAktuallisieren);
  ordnerKopf->addWidget(SpeedButtonHomeV);
  links->addLayout(ordnerKopf);
  links->addWidget(DirectoryListBox1, 2);
  links->addWidget(EditFile);
  links->addWidget(FileListBox1, 3);
  links->addWidget(LabelMehrfachInfo);
  auto* optionen = new QHBoxLayout;
  optionen->addWidget(CheckBox10);
  optionen->addWidget(CheckBox19);
  optionen->addStretch(1);
  links->addLayout(optionen);
  auto* knoepfe = new QGridLayout;
  knoepfe->addWidget(BitBtn31, 0, 0);
  knoepfe->addWidget(BitBtn34, 0, 1);
  knoepfe->addWidget(BitBtn33, 1, 0);
  knoepfe->addWidget(BitBtn20, 1, 1);
  knoepfe->addWidget(BitBtn32, 2, 0);
  knoepfe->addWidget(BitBtn44, 2, 1);
  links->addLayout(knoepfe);

  auto* rechts = new QVBoxLayout;
  rechts->addWidget(EditFolder);
  auto* status = new QHBoxLayout;
  status->addWidget(EditS3, 1);
  status->addWidget(ProgressBarSendestatus1, 1);
  status->addWidget(LabelCTSLed5);
  status->addWidget(MilLed5);
  rechts->addLayout(status);
  rechts->addWidget(SynMemoS, 1);
  auto* bemerkung = new QHBoxLayout;
  bemerkung->addWidget(EditSBem, 1);
  bemerkung->addWidget(SpeedButtonEditSBem);
  bemerkung->addWidget(BitBtn35);
  bemerkung->addWidget(BitBtn62);
  bemerkung->addWidget(BitBtn63);
  rechts->addLayout(bemerkung);

  teile->addLayout(links, 2);
  teile->addLayout(rechts, 3);
  // Below an engine status line and its stretch, the rows take the space.
  for (int i = seite->count() - 1; i >= 0; --i)
    if (seite->itemAt(i)->spacerItem()) delete seite->takeAt(i);
  seite->addLayout(teile, 1);

  connect(CheckBox19, &QCheckBox::toggled, this, [this] { CheckBox19Click(); });
  connect(SpeedButtonHomeV, &QPushButton::clicked, this, [this] { SpeedButtonHomeVClick(); });
  connect(SpeedButtonOrdnerAktuallisieren, &QPushButton::clicked, this,
          [this] { SpeedButtonOrdnerAktuallisierenClick(); });
}
