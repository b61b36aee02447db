// The edit tab's part of entering it and of the window's idle update: the view
// it shows, which buttons and menu entries can be used, the function of the
// caret line, and the status bar.
#include "app/SendEmpf.h"

#include "common/Zwischenablage.h"
#include "editor/BearbeitenKnoepfe.h"
#include "editor/HurcoBaum.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The entries of the editor context menu that follow the edit tab's buttons,
// looked up once per data module.
struct EditorMenue {
  QPointer<TSynEditDataModule1> Modul;
  QPointer<QAction> Ausschneiden, Kopieren, Einfuegen, Loeschen, Rueckgaengig;

  bool Bereit(TSynEditDataModule1* m) {
    if (!m) return false;
    if (Modul != m) {
      Modul = m;
      Ausschneiden = m->MenuEintrag(QStringLiteral("Ausschneiden1"));
      Kopieren = m->MenuEintrag(QStringLiteral("Kopieren1"));
      Einfuegen = m->MenuEintrag(QStringLiteral("Einfgen1"));
      Loeschen = m->MenuEintrag(QStringLiteral("Lschen1"));
      Rueckgaengig = m->MenuEintrag(QStringLiteral("Rueckgaengig1"));
    }
    return true;
  }
  void Setze(bool ausschneiden, bool einfuegen, bool rueckgaengig) {
    for (QAction* a : {Ausschneiden.data(), Kopieren.data(), Loeschen.data()})
      if (a) a->setEnabled(ausschneiden);
    if (Einfuegen) Einfuegen->setEnabled(einfuegen);
    if (Rueckgaengig) Rueckgaengig->setEnabled(rueckgaengig);
  }
};

EditorMenue& editorMenue() {
  static EditorMenue m;
  return m;
}

void setze(QPushButton* b, bool an) {
  if (b) b->setEnabled(an);
}

void setzeKnoepfe(TSendEmpf1& w, const TBearbeitenKnoepfe& k) {
  setze(w.BitBtn38, k.FunktionEinfuegen);
  setze(w.BitBtn49, k.Ausschneiden);
  setze(w.BitBtn50, k.Kopieren);
  setze(w.BitBtn51, k.Einfuegen);
  setze(w.BitBtn52, k.Loeschen);
  setze(w.BitBtn53, k.AllesMarkieren);
  setze(w.BitBtn54, k.Anfang);
  setze(w.BitBtn55, k.Ende);
  setze(w.BitBtn59, k.Steuerzeichen);
}

} // namespace

void TSendEmpf1::BearbeitenRegisterBetreten() {
  if (!SynMemoB) return;
  // A saved program may change its view with the settings; an unsaved one keeps it.
  if (EditorGesichert) SetzeEditorSynMemoBTabelleH(EditorVergleichKonvertierenTyp == 2 && TabelleH);
  const bool ohneName = LabelBDateiName && LabelBDateiName->text() == kOhneDateiname;
  const bool leer = TabelleHAktiv() ? TabelleH->modell()->knotenAnzahl() == 0 : SynMemoB->length() == 0;
  if (ohneName && leer) {
    // Nothing to lose: an empty unnamed program counts as saved.
    LabelPDateiStatus->setText(QStringLiteral("nicht ge\u00e4ndert"));
    EditorGesichert = true;
    SynMemoB->SetModified(false);
  }
}

void TSendEmpf1::BearbeitenAktionenAktualisieren() {
  if (!SynMemoB) return;
  const bool gezeigt = PageControl1->currentWidget() == TabSheet6;
  const bool baum = gezeigt && TabelleHAktiv();
  EditorMenue& menue = editorMenue();
  const bool menueBereit = menue.Bereit(SynEditDataModule1);

  if (!gezeigt || baum || !menueBereit || SynEditDataModule1->SynEdit != SynMemoB) {
    // The context menu serves every editor: only while it acts on this one do its entries follow the buttons.
    if (menueBereit) menue.Setze(true, true, true);
  }
  if (!gezeigt) return;

  if (baum) {
    THurcoKnotenWerte werte;
    TBaumLage lage;
    if (THurcoGriff k = TabelleH->fokusKnoten(); k && !TabelleH->bearbeitet()) {
      werte.Typ = k->typ();
      werte.IstSatz = k->istSatz();
      lage.Knoten = &werte;
    }
    lage.FunktionGewaehlt = ComboBoxFA && ComboBoxFA->currentIndex() >= 0;
    if (lage.FunktionGewaehlt) lage.FunktionText = ComboBoxFA->currentText();
    lage.AblageTyp = TabelleHSaveStreamTyp;
    lage.AblageIstSatz = TabelleHSaveStreamIstSatz;
    setzeKnoepfe(*this, BaumKnoepfe(Funktionen.TabelleAS, lage));
    // The tree's context menu follows the buttons.
    const std::pair<const char16_t*, QPushButton*> folgen[] = {
        {u"&Ausschneiden", BitBtn49},           {u"&Kopieren", BitBtn50},
        {u"&Einfügen", BitBtn51},               {u"&Löschen", BitBtn52},
        {u"Alle Unterknoten ausblenden", BitBtn57}, {u"Alle Unterknoten einblenden", BitBtn58},
        {u"Zum ersten Eintrag", BitBtn54},      {u"Zum letzten Eintrag", BitBtn55}};
    if (QMenu* popup = TabelleH->PopupMenuH())
      for (QAction* a : popup->actions())
        for (const auto& [text, knopf] : folgen)
          if (knopf && a->text() == QStringView(text)) a->setEnabled(knopf->isEnabled());
    return;
  }

  // The caret line's function is chosen again only when the caret has moved.
  FunktionsVorauswahlAktualisieren();
  TTextLage lage;
  const int gewaehlt = ComboBoxFA ? ComboBoxFA->currentIndex() : -1;
  lage.FunktionGewaehlt = gewaehlt >= 0;
  if (ListBoxFA && ListBoxFA->currentRow() != gewaehlt) ListBoxFA->setCurrentRow(gewaehlt);
  QWidget* f = QApplication::focusWidget();
  lage.EditorFokus = f && (f == SynMemoB || SynMemoB->isAncestorOf(f) || qobject_cast<QPushButton*>(f));
  if (lage.EditorFokus) {
    lage.Markiert = SynMemoB->SelAvail();
    lage.AblageHatText = Zwischenablage::HatText();
  }
  const TBearbeitenKnoepfe k = TextKnoepfe(lage);
  setzeKnoepfe(*this, k);
  if (menueBereit && SynEditDataModule1->SynEdit == SynMemoB)
    menue.Setze(k.Ausschneiden, k.Einfuegen, SynMemoB->CanUndo());

  if (auto* editor = qobject_cast<TSynEdit*>(ActiveSynMemo); editor && SynEditDataModule1 && StatusBarSynMemo)
    SynEditDataModule1->StatusBarPanelsUpdate(StatusBarSynMemo, editor);
}
