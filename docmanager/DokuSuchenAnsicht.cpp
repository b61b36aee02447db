// Stored view settings of the document manager window: reading when shown,
// saving by group from the settings menu and when the window closes.
#include "docmanager/DokuSuchen.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "docmanager/DokuLayout.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

using namespace doku;

// Moves the window's view settings between its widgets and fields on one side and UserIni on the
// other; without UserIni nothing is read or saved. Saving picks its groups by the menu entry
// passed as sender, and the "everything" entry matches each of them. Reading applies the table
// columns first, then either carries out a pending reset or restores geometry, panel sizes and
// preview options. A menu click flips an entry's switch or saves its group, depending on where it
// lands. A reset is only noted in the ini and takes effect at the next read.
bool TDokuSuchen::KlickInHakenSpalte(int x, int knopfLinks) { return x > knopfLinks + 5 && x < knopfLinks + 21; }

// Snapshot of the preview options, used for saving and also handed to LeseVorschauGruppe when
// reading. An option added here needs its counterpart in SetzeVorschauWerte, or it is saved but
// not restored.
DokuVorschauWerte TDokuSuchen::VorschauWerte() const {
  DokuVorschauWerte w;
  w.AutoKeineDateien1 = AutoKeineDateien1->isChecked();
  w.AutoAlleDateien1 = AutoAlleDateien1->isChecked();
  w.AutoAlleBekanntenDateien1 = AutoAlleBekanntenDateien1->isChecked();
  w.AutoMarkiertenTypen1 = AutoMarkiertenTypen1->isChecked();
  w.AutoAlleTextDateien1 = AutoAlleTextDateien1->isChecked();
  w.AutoAlleBildDateien1 = AutoAlleBildDateien1->isChecked();
  w.AutoAllePDFDateien1 = AutoAllePDFDateien1->isChecked();
  w.AutoAlleOLEDateien1 = AutoAlleOLEDateien1->isChecked();
  w.AutoAlleMediaDateien1 = AutoAlleMediaDateien1->isChecked();
  w.AutoAlleZIPDateien1 = AutoAlleZIPDateien1->isChecked();
  w.AutoAlleOrdner1 = AutoAlleOrdner1->isChecked();
  w.CheckBoxAutovorschau = CheckBoxAutovorschau->isChecked();
  w.CheckBoxO = CheckBoxO->isChecked();
  w.CheckBoxZU = CheckBoxZU->isChecked();
  w.CheckBoxFarbigS = CheckBoxFarbigS->isChecked();
  w.ZoomBox = ZoomBox->currentText();
  w.ZoomDauerhaft = ZoomDauerhaft->isChecked();
  w.TabelleZBaumAnsicht = TabelleZBaumAnsicht;
  w.ZeitVorschauZeit = ZeitVorschauZeit->value();
  w.VorschauDrehenWinkel = VorschauDrehenWinkel;
  w.RotationDauerhaft = RotationDauerhaft->isChecked();
  return w;
}

void TDokuSuchen::SetzeVorschauWerte(const DokuVorschauWerte& w) {
  AutoKeineDateien1->setChecked(w.AutoKeineDateien1);
  AutoAlleDateien1->setChecked(w.AutoAlleDateien1);
  AutoAlleBekanntenDateien1->setChecked(w.AutoAlleBekanntenDateien1);
  AutoMarkiertenTypen1->setChecked(w.AutoMarkiertenTypen1);
  AutoAlleTextDateien1->setChecked(w.AutoAlleTextDateien1);
  AutoAlleBildDateien1->setChecked(w.AutoAlleBildDateien1);
  AutoAllePDFDateien1->setChecked(w.AutoAllePDFDateien1);
  AutoAlleOLEDateien1->setChecked(w.AutoAlleOLEDateien1);
  AutoAlleMediaDateien1->setChecked(w.AutoAlleMediaDateien1);
  AutoAlleZIPDateien1->setChecked(w.AutoAlleZIPDateien1);
  AutoAlleOrdner1->setChecked(w.AutoAlleOrdner1);
  CheckBoxAutovorschau->setChecked(w.CheckBoxAutovorschau);
  // Fields that mirror a widget are set by hand here, so they are right even when setChecked
  // changes nothing and emits no signal.
  AutoVorschau = w.CheckBoxAutovorschau;
  CheckBoxO->setChecked(w.CheckBoxO);
  CheckBoxZU->setChecked(w.CheckBoxZU);
  CheckBoxFarbigS->setChecked(w.CheckBoxFarbigS);
  // setEditText fills the edit line without choosing a list entry, so a zoom text that is not in
  // the list is kept too.
  ZoomBox->setEditText(w.ZoomBox);
  DefaultZoomBoxText = w.ZoomBox;
  ZoomDauerhaft->setChecked(w.ZoomDauerhaft);
  TabelleZBaumAnsicht = w.TabelleZBaumAnsicht;
  ZeitVorschauZeit->setValue(w.ZeitVorschauZeit);
  VorschauDrehenWinkel = DefaultVorschauDrehenWinkel = w.VorschauDrehenWinkel;
  RotationDauerhaft->setChecked(w.RotationDauerhaft);
}

// The rectangle of the normal (not maximized) window, also while maximized.
QRect TDokuSuchen::NormalesRechteck() const {
  // normalGeometry can be an empty rectangle; the current geometry stands in then.
  const QRect n = normalGeometry();
  return n.isValid() ? n : geometry();
}

void TDokuSuchen::SichereAnsichtEinstellungen(QObject* Sender) {
  if (!UserIni) return;
  const bool alles = Sender == AnsichtAllesSichern1;
  if (alles || Sender == AnsichtFensterPosUndGroeseSichern1) {
    // Maximized is tested first, so a window that is minimized from the maximized state is stored
    // as maximized.
    const DokuFensterZustand z = isMaximized()   ? DokuFensterZustand::Maximiert
                                 : isMinimized() ? DokuFensterZustand::Minimiert
                                                 : DokuFensterZustand::Normal;
    SchreibeFensterGruppe(*UserIni, NormalesRechteck(), z);
  }
  if (alles || Sender == AnsichtFensterAufteilungSichern1) {
    DokuLayoutWerte w;
    w.TabelleB1HorHeightSave = TabelleB1HorHeightSave;
    w.PanelPVT1HorHeightSave = PanelPVT1HorHeightSave;
    w.PanelErgVorWidthSave = PanelErgVorWidthSave;
    // isVisibleTo ignores whether the window itself is showing; isVisible would report false for
    // the panel whenever the window is hidden.
    w.OrdnerAnsicht = PanelOVT1->isVisibleTo(this);
    SchreibeLayoutGruppe(*UserIni, w);
  }
  if (alles || Sender == AnsichtPfadEinstellungenSichern1) SchreibePfadGruppe(*UserIni, PathExplorerVT1AktFolder);
  if (alles || Sender == AnsichtVorschauEinstelungenSichern1) {
    SchreibeVorschauGruppe(*UserIni, VorschauWerte());
    // The saved angle becomes the default, just as it does after reading in SetzeVorschauWerte.
    DefaultVorschauDrehenWinkel = VorschauDrehenWinkel;
  }
  UserIni->UpdateFile();
}

// tagAnPosition[p] names the logical column that belongs at visual position p. Filling positions
// from the left leaves the finished ones alone: for {2,0,1} and the order 0,1,2, p=0 moves column
// 2 from 2 to 0, giving 2,0,1, and the later steps find nothing to move.
void TDokuSuchen::WendeSpaltenAn(QTreeView* tabelle, const SpaltenGelesen& g, bool& autoBreite) {
  QHeaderView* kopf = tabelle->header();
  for (int p = 0; p < g.tagAnPosition.size(); ++p) {
    // visualIndex gives -1 for a column the header does not have; such an entry is skipped.
    const int von = kopf->visualIndex(g.tagAnPosition[p]);
    if (von >= 0 && von != p) kopf->moveSection(von, p);
    // Widths go by logical column, not by position, although the loop counts positions;
    // breiteVonIndex must therefore be at least as long as tagAnPosition. An unset width leaves
    // the column as it is.
    if (g.breiteVonIndex[p]) kopf->resizeSection(p, *g.breiteVonIndex[p]);
  }
  // Starts at 1, so a stored visibility for column 0 has no effect.
  for (int k = 1; k < g.sichtbarVonIndex.size(); ++k)
    if (g.sichtbarVonIndex[k]) kopf->setSectionHidden(k, !*g.sichtbarVonIndex[k]);
  if (g.autoBreite) autoBreite = *g.autoBreite;
}

void TDokuSuchen::LeseAnsichtEinstellungen() {
  if (!UserIni) return;
  // The current widths in logical order, matching breiteVonIndex.
  auto breiten = [](QTreeView* t) {
    QList<int> b;
    for (int i = 0; i < t->header()->count(); ++i) b.append(t->header()->sectionSize(i));
    return b;
  };
  WendeSpaltenAn(TabelleB1, LeseSpaltenAbschnitt(*UserIni, kAbschnittDB1, breiten(TabelleB1), false),
                 TabelleB1AutoFitColumns);
  // Without a model the header has no sections to measure or move.
  if (TabelleZ->model())
    WendeSpaltenAn(TabelleZ, LeseSpaltenAbschnitt(*UserIni, kAbschnittDZ, breiten(TabelleZ), true),
                   TabelleZAutoFitColumns);

  // The reset puts the defaults into the window first and then saves all groups from it, so the
  // order matters. Preview options are written as the widgets hold them at this moment. The return
  // keeps the stored geometry and layout from being applied afterwards.
  if (ZuruecksetzenAngefordert(*UserIni)) {
    move(0, 0);
    showMaximized();
    SetzeDefaultPanelSaveWerte();
    PathExplorerVT1AktFolder = Haken.DokuPfad;
    SichereAnsichtEinstellungen(AnsichtAllesSichern1);
    // The folder lists start from their own defaults.
    UserIni->EraseSection(QStringLiteral("OrdnerExplorerVT1"));
    UserIni->EraseSection(QStringLiteral("OrdnerExplorerVT3"));
    // Needed again, because the save above wrote the file before the sections were erased.
    UserIni->UpdateFile();
    return;
  }
  // Right and bottom count as exclusive edges: left 1920 and right 3840 give a width of 1920.
  const QRect desktop(DesktopLinks(), DesktopOben(), DesktopRechts() - DesktopLinks(), DesktopUnten() - DesktopOben());
  const DokuFensterGelesen f = LeseFensterGruppe(*UserIni, NormalesRechteck(), desktop);
  // Set before maximizing, so that the window has a normal rectangle to return to. A stored
  // minimized state gets neither show call.
  setGeometry(f.rechteck);
  if (f.zustand == DokuFensterZustand::Normal) showNormal();
  else if (f.zustand == DokuFensterZustand::Maximiert) showMaximized();
  // Must run before standard copies TabelleB1HorHeightSave, which LeseLayoutGruppe receives.
  SetzeDefaultPanelSaveWerte();
  DokuLayoutWerte standard;
  standard.TabelleB1HorHeightSave = TabelleB1HorHeightSave;
  const DokuLayoutWerte l = LeseLayoutGruppe(*UserIni, standard);
  TabelleB1HorHeightSave = l.TabelleB1HorHeightSave;
  PanelErgVorWidthSave = l.PanelErgVorWidthSave;
  PanelPVT1HorHeightSave = l.PanelPVT1HorHeightSave;
  SetzeVorschauWerte(LeseVorschauGruppe(*UserIni, VorschauWerte()));
  // Relies on SetzeVorschauWerte having just set the check box.
  SynEditFormatierungAutoSave = CheckBoxFarbigS->isChecked();
  // The data module serves one editor at a time; it is changed only while that is this window's.
  if (SynEditDataModule1 && SynEditDataModule1->SynEdit == SynMemo1)
    SynEditDataModule1->SynEditFormatierungAuto = SynEditFormatierungAutoSave;
}

// Sets the ticks from the switches, which hold the real state; a checkable action flips its own
// tick when triggered.
void TDokuSuchen::PopupMenuEPopup() {
  AnsichtAllesSichern1->setChecked(AnsichtAllesSichern);
  AnsichtFensterPosUndGroeseSichern1->setChecked(AnsichtFensterPosUndGroeseSichern);
  AnsichtFensterAufteilungSichern1->setChecked(AnsichtFensterAufteilungSichern);
  AnsichtPfadEinstellungenSichern1->setChecked(AnsichtPfadEinstellungenSichern);
  AnsichtVorschauEinstelungenSichern1->setChecked(AnsichtVorschauEinstelungenSichern);
}

void TDokuSuchen::AnsichtSichernClick(QAction* Eintrag, int x) {
  // With the left edge at 0 the tick column covers x from 6 to 20.
  if (KlickInHakenSpalte(x, 0)) {
    bool* schalter = Eintrag == AnsichtAllesSichern1                 ? &AnsichtAllesSichern
                     : Eintrag == AnsichtFensterPosUndGroeseSichern1 ? &AnsichtFensterPosUndGroeseSichern
                     : Eintrag == AnsichtFensterAufteilungSichern1   ? &AnsichtFensterAufteilungSichern
                     : Eintrag == AnsichtPfadEinstellungenSichern1   ? &AnsichtPfadEinstellungenSichern
                     : Eintrag == AnsichtVorschauEinstelungenSichern1 ? &AnsichtVorschauEinstelungenSichern
                                                                      : nullptr;
    if (!schalter) return;
    *schalter = !*schalter;
    PopupMenuEPopup();
    return;
  }
  PopupMenuEPopup();  // a plain click saves; the ticks keep showing the switches
  // Only saving everything asks first; a single group is saved at once.
  if (Eintrag == AnsichtAllesSichern1 &&
      MessageDlg(QStringLiteral("alle aktuellen Einstellungen sichern?"), dlg::Typ::Bestaetigung,
                 dlg::Ja | dlg::Nein) != dlg::Ja)
    return;
  SichereAnsichtEinstellungen(Eintrag);
}

void TDokuSuchen::Ansichtzurcksetzen1Click() {
  if (!UserIni || MessageDlg(QStringLiteral("alle Einstellungen zur\u00fccksetzen?"), dlg::Typ::Bestaetigung,
                             dlg::Ja | dlg::Nein) != dlg::Ja)
    return;
  // Nothing in the open window changes; LeseAnsichtEinstellungen finds the request when it next
  // runs.
  FordereZuruecksetzenAn(*UserIni);
  UserIni->UpdateFile();
  MessageDlg(QStringLiteral("Damit die Standard Einstellung wieder aktiv wird, m\u00fcssen Sie das "
                            "Programm/Fenster neu \u00f6ffnen!"),
             dlg::Typ::Information, dlg::OK);
}

// showMenu returns only after the menu has closed.
void TDokuSuchen::EinstellungenClick() { ToolButtonEinstellung->showMenu(); }
