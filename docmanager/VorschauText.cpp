/*
 * Shows a file's text in an editor and writes it back. A load empties the editor first, then lets
 * the file name pick the highlighter, and that highlighter in turn decides whether the bytes are
 * checked as a form file. The two check boxes work on the same editor: one sets its wrap mode, the
 * other its highlighter and the shared SynEditFormatierungAuto setting, which the next load reads.
 * Load and save both keep m_datei current, since it names the file for colouring while AnzeigeName
 * is unset.
 */
#include "docmanager/VorschauText.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "docmanager/VorschauTextRegeln.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"

#include <QBuffer>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

TVorschauText::TVorschauText(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PanelSynMemo"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  auto* schalter = new QWidget(this);
  auto* sl = new QHBoxLayout(schalter);
  sl->setContentsMargins(2, 0, 2, 0);
  CheckBoxZU = new QCheckBox(QStringLiteral("Zeilenumbruch"), schalter);
  CheckBoxZU->setObjectName(QStringLiteral("CheckBoxZU"));
  CheckBoxZU->setToolTip(QStringLiteral("Zeilenumbruch ein/aus"));
  CheckBoxFarbigS = new QCheckBox(QStringLiteral("Farbig"), schalter);
  CheckBoxFarbigS->setObjectName(QStringLiteral("CheckBoxFarbigS"));
  CheckBoxFarbigS->setToolTip(QStringLiteral("Daten  Farbig formatieren"));
  CheckBoxFarbigS->setChecked(true);
  sl->addWidget(CheckBoxZU);
  sl->addWidget(CheckBoxFarbigS);
  sl->addStretch();
  lay->addWidget(schalter);

  SynMemo1 = new TSynEdit(this);
  SynMemo1->setObjectName(QStringLiteral("SynMemo1"));
  // 12 and 11 pixels at the usual 96 dpi; the editor takes point sizes.
  QFont schrift(QStringLiteral("Courier New"), 9);
  // On a system without Courier New the hint makes Qt choose another fixed-width font, so columns
  // still line up.
  schrift.setStyleHint(QFont::Monospace);
  SynMemo1->SetFont(schrift);
  TSynGutter g = SynMemo1->Gutter();
  g.ShowLineNumbers = true;
  g.AutoSize = true;
  g.DigitCount = 2;
  g.UseFontStyle = true;
  g.Font = QFont(QStringLiteral("Courier New"), 8);
  g.Font.setStyleHint(QFont::Monospace);
  g.FontColor = 0x808080;
  SynMemo1->SetGutter(g);
  SynMemo1->SetRightEdge(0);
  SynMemo1->SetActiveLineColor(0xCDFFFC);  // red 252, green 255, blue 205 as BGR
  SynMemo1->SetWantTabs(true);
  SynMemo1->SetOptions(eoAltSetsColumnMode | eoAutoIndent | eoAutoSizeMaxScrollWidth | eoDragDropEditing |
                       eoDropFiles | eoGroupUndo | eoRightMouseMovesCursor | eoScrollHintFollows | eoShowScrollHint |
                       eoScrollPastEol | eoSmartTabs | eoSmartTabDelete);
  SynMemo1->SetMaxScrollWidth(256);
  SynMemo1->installEventFilter(this);
  if (SynEditDataModule1) SynEditDataModule1->VerbindeEditor(SynMemo1);
  lay->addWidget(SynMemo1, 1);

  StatusBarSynMemo = new TStatusBar({140, 80, 60, 170, 50}, this);
  StatusBarSynMemo->setObjectName(QStringLiteral("StatusBarSynMemo"));
  lay->addWidget(StatusBarSynMemo);

  // toggled also fires when code changes the box, so the load's own setChecked(false) reaches the
  // editor. The colour box uses clicked instead: only the user's click may change the shared
  // setting.
  connect(CheckBoxZU, &QCheckBox::toggled, this, [this] { CheckBoxZUClick(); });
  connect(CheckBoxFarbigS, &QCheckBox::clicked, this, [this] { CheckBoxFarbigSClick(true); });
}

// The editor is a child widget and outlives this class's members, because the QWidget destructor
// deletes it. Without the filter removed, a late focus event could still come here when OnEnter is
// gone.
TVorschauText::~TVorschauText() { SynMemo1->removeEventFilter(this); }

bool TVorschauText::eventFilter(QObject* o, QEvent* e) {
  if (o == SynMemo1 && e->type() == QEvent::FocusIn && OnEnter) OnEnter();
  return QWidget::eventFilter(o, e);
}

void TVorschauText::Leeren() {
  SynMemo1->SetText(QString());
  SynMemo1->SetModified(false);
  SynDfmSyn1DFMGeladen = false;
  SynDfmSyn1DFMWasText = false;
  m_datei.clear();
}

TVorschauText::Ergebnis TVorschauText::LadeTextvonDateiInSynMemo(const QString& Datei, QString* fehler) {
  SynMemo1->SetText(QString());
  SynMemo1->SetMaxScrollWidth(256);
  SynDfmSyn1DFMGeladen = false;
  SynDfmSyn1DFMWasText = false;
  m_datei = Datei;
  const QFileInfo info(Datei);
  // An empty name or a folder counts as loaded and leaves an empty, uncoloured view. A missing
  // file is neither, so it goes on to open() and comes back as Fehler.
  if (Datei.isEmpty() || (!info.isFile() && info.isDir())) {
    SynMemo1->SetHighlighter(nullptr);
    SynMemo1->SetModified(false);
    return Ergebnis::Geladen;
  }
  // This must come before the text goes in. Unticking runs CheckBoxZUClick through toggled, so the
  // editor is already unwrapped when it gets the large text. Nothing here ticks the box again for
  // a later, smaller file.
  if (CheckBoxZU->isChecked() && ZeilenumbruchAbschalten(info.size())) CheckBoxZU->setChecked(false);
  QsciLexer* hl = nullptr;
  if (SynEditDataModule1 && SynEditDataModule1->SynEditFormatierungAuto)
    hl = SynEditDataModule1->GetHighlighterForFile(Datei);

  QFile f(Datei);
  if (!f.open(QIODevice::ReadOnly)) {
    if (fehler) *fehler = f.errorString();
    return Ergebnis::Fehler;
  }
  QByteArray bytes = f.readAll();
  f.close();
  // The highlighter itself is the test: with automatic colouring off, hl is null and the file is
  // loaded as plain text without the form check.
  const bool formDatei = hl && SynEditDataModule1 && hl == SynEditDataModule1->SynDfmSyn1;
  if (formDatei) {
    if (IstBinaereFormDatei(bytes.left(64))) return Ergebnis::BinaereFormDatei;
    SynDfmSyn1DFMGeladen = true;
    SynDfmSyn1DFMWasText = true;
  }
  SynMemo1->SetHighlighter(hl);
  {
    // The buffer reads straight from bytes, so its block has to end before bytes is released
    // below.
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::ReadOnly);
    SynMemo1->Lines().LoadFromStream(puffer);
  }
  bytes = QByteArray();
  SynMemo1->SetModified(false);
  // Measured in characters: a longest line of 90 leaves the scroll width at 256, one of 400 raises
  // it to 400.
  int laengste = 0;
  const TSynEditStringList& zeilen = SynMemo1->Lines();
  for (int i = 0, n = zeilen.Count(); i < n; ++i) laengste = qMax(laengste, int(zeilen.Strings(i).size()));
  SynMemo1->SetMaxScrollWidth(ScrollBreiteFuer(laengste));
  SynMemo1->SetCaretXY(TBufferCoord{1, 1});
  return Ergebnis::Geladen;
}

void TVorschauText::SetzeZeilenumbruch(bool an) {
  SynMemo1->setWrapMode(an ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void TVorschauText::CheckBoxZUClick() {
  // While the window is still hidden the hourglass is left out.
  if (!window()->isVisible()) {
    SetzeZeilenumbruch(CheckBoxZU->isChecked());
    return;
  }
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  SetzeZeilenumbruch(CheckBoxZU->isChecked());
}

void TVorschauText::CheckBoxFarbigSClick(bool vomBenutzer) {
  if (!vomBenutzer || !SynEditDataModule1) return;
  SynEditDataModule1->SynEditFormatierungAuto = CheckBoxFarbigS->isChecked();
  if (CheckBoxFarbigS->isChecked()) {
    // The displayed name goes before the loaded one, so the colouring can follow a caption that
    // differs from m_datei.
    const QString name = AnzeigeName ? AnzeigeName().trimmed() : m_datei;
    SynMemo1->SetHighlighter(SynEditDataModule1->GetHighlighterForFile(name));
  } else {
    SynMemo1->SetHighlighter(nullptr);
  }
}

bool TVorschauText::Sichern(const QString& Datei) {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  QString fehler;
  if (!SynMemo1->SaveToFile(Datei, &fehler)) {
    if (FehlerProdo)
      FehlerProdo(QStringLiteral("Fehler beim Sichern der Datei ") + Datei, fehler);
    return false;
  }
  SynMemo1->SetModified(false);
  m_datei = Datei;
  return true;
}

QString VorschauSichernAlsName(const QString& LetzteVorschauDatei) {
  return dialoge().speichereDatei(QStringLiteral("Sichern als"), LetzteVorschauDatei,
                                  FilterAlleDateien + u'|' + FilterAlle);
}
