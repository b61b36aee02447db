// Working with a compare result in the file compare window: walking the
// marks, carrying rows over, the re-compare of an edited row, synchronous
// panes, search and replace, printing, zoom, a new compare from folder rows
// and the idle upkeep.
#include "compare/Vergleichen.h"

#include "compare/VergleichenSeite.h"
#include "compare/VergleichsPane.h"
#include "common/CComboBox.h"
#include "common/HexCodeText.h"
#include "common/Mil_VAR.h"
#include "editor/StatusBar.h"
#include "editor/SteuerZeichen.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// Selects marker numbers 20 to 23, so the two mark walks stop at a row that carries one of these
// four and pass over markers with other numbers.
constexpr int kMarkenMaske = 0xF << 20;

// Scintilla counts this offset in pixels, not columns, so the value can be compared between panes
// but not with a caret column.
int LinkeSpalte(const TSynEdit* p) { return int(p->SendScintilla(QsciScintilla::SCI_GETXOFFSET)); }
void SetzeLinkeSpalte(TSynEdit* p, int x) { p->SendScintilla(QsciScintilla::SCI_SETXOFFSET, x); }
int ZeilenImFenster(const TSynEdit* p) { return int(p->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)); }

} // namespace

OhneZeichnen::OhneZeichnen(std::initializer_list<QWidget*> w) : widgets(w) {
  for (QWidget* x : widgets) x->setUpdatesEnabled(false);
}
OhneZeichnen::~OhneZeichnen() {
  // Switches updates on without looking at their earlier state. A second guard on the same pane
  // inside the first would therefore end the outer one's effect early.
  for (QWidget* x : widgets) x->setUpdatesEnabled(true);
}

void TVergleichen1::AktualisierungAnstossen() {
  // Several requests before the event loop runs again end in one upkeep pass.
  if (fAktualisierungGeplant) return;
  fAktualisierungGeplant = true;
  // The zero timer defers the upkeep until the current event is handled. With the window as
  // context object, a pending call is dropped when the window is destroyed.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the call, so that a request made during the upkeep can queue another pass.
    fAktualisierungGeplant = false;
    ActionListAUpdate();
  });
}

// --- walking the marks ---------------------------------------------------------------------

void TVergleichen1::BitBtnNUClick() {
  TSynEdit* p = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  p->setFocus();
  const int ab = p->SelAvail() ? p->BlockEnd().Line : p->CaretY();  // 1-based
  const int ziel = p->markerFindNext(ab, kMarkenMaske);               // 0-based line after it
  if (ziel < 0) return;
  const int z = ziel + 1;
  p->SetCaretXY({p->CaretX(), z});
  const int oben = p->firstVisibleLine() + 1, n = ZeilenImFenster(p);
  if (z > oben + n - 3) p->setFirstVisibleLine(std::max(0, z - n + 3 - 1));
}

void TVergleichen1::BitBtnVUClick() {
  TSynEdit* p = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  p->setFocus();
  const int bis = p->SelAvail() ? p->BlockBegin().Line : p->CaretY();
  if (bis < 2) return;
  const int ziel = p->markerFindPrevious(bis - 2, kMarkenMaske);
  if (ziel < 0) return;
  const int z = ziel + 1;
  p->SetCaretXY({p->CaretX(), z});
  const int oben = p->firstVisibleLine() + 1;
  if (z < oben + 2) p->setFirstVisibleLine(std::max(0, z - 2 - 1));
}

// --- carrying rows --------------------------------------------------------------------------

void TVergleichen1::BitBtnUeberg1Click() { ZeilenUebergeben(SynMemo1, SynMemo2); }
void TVergleichen1::BitBtnUeberg2Click() { ZeilenUebergeben(SynMemo2, SynMemo1); }

void TVergleichen1::ZeilenUebergeben(TSynEdit* quelle, TSynEdit* ziel) {
  if (LastSynMemo) LastSynMemo->setFocus();
  // Rows are paired by what stands side by side on screen, not by equal row numbers. If the source
  // shows index 10 on top and the target index 12, d is 2 and source row 15 goes to target row 17.
  const int d = ziel->firstVisibleLine() - quelle->firstVisibleLine();
  // Without a selection, both bounds fall on the caret row, so just that row is carried.
  const int von = (quelle->SelAvail() ? quelle->BlockBegin().Line : quelle->CaretY()) - 1;
  const int bis = (quelle->SelAvail() ? quelle->BlockEnd().Line : quelle->CaretY()) - 1;
  {
    // The earlier value is restored afterwards instead of false, so that a caller that has already
    // set the flag keeps its protection.
    const bool intern = fSynchronLaeuft;
    fSynchronLaeuft = true;  // no re-compare and no mirroring while rows change
    OhneZeichnen aus{quelle, ziel};
    // Groups the row changes, so that one undo takes back the whole carry.
    ziel->BeginUndoBlock();
    TSynEditStringList& q = quelle->Lines();
    TSynEditStringList& z = ziel->Lines();
    for (int i = von; i <= bis && i < q.Count(); ++i) {
      const int t = i + d;
      // With a negative offset the first source rows may have no partner in the target. They are
      // skipped and keep their own colours and mark.
      if (t < 0) continue;
      if (t >= z.Count()) {
        // A row past the target's end is appended. With 10 target rows, source rows meant for
        // indices 10 and 11 are added one after the other, as the count is read again for each
        // row.
        z.Add(q.Strings(i));
      } else {
        z.Put(t, q.Strings(i));
        LoescheHindergrundFarbeZeile(t, ziel);
        // The mark functions take 1-based rows, while the colour functions and the line list take
        // 0-based ones, hence t + 1 beside t.
        SetzeZeilenMarke(ziel, t + 1, MarkeKeine, true);
      }
      // A carried placeholder stays one; a carried line keeps the target's mark,
      // so that undoing the carry gives the placeholder back.
      if (IstPlatzhalterZeile(*quelle, i)) SetzePlatzhalterZustand(*ziel, std::min(t, z.Count() - 1), true);
      LoescheHindergrundFarbeZeile(i, quelle);
      SetzeZeilenMarke(quelle, i + 1, MarkeKeine, true);
    }
    ziel->EndUndoBlock();
    fSynchronLaeuft = intern;
  }
  // The upkeep queued next reads this flag to enable the target's save button.
  ziel->SetModified(true);
  AktualisierungAnstossen();
}

void TVergleichen1::VerglichenTextZeilenGleichSetzen() {
  // The flag keeps the row adjustment from being taken for user edits, which would start
  // SynMemoChange for them.
  const bool intern = fSynchronLaeuft;
  fSynchronLaeuft = true;
  TextZeilenGleichSetzen(*SynMemo1, *SynMemo2);
  fSynchronLaeuft = intern;
}

// --- re-compare of an edited row -----------------------------------------------------------

void TVergleichen1::SynMemoChange(TSynEdit*) {
  // Reacts to edits only once a compare result is shown, and not to changes made by the compare
  // itself, by carrying rows or by aligning the panes.
  if (!Verglichen || fLaeuft || fSynchronLaeuft) return;
  // The re-compare pairs rows by equal number, so it runs only while both panes show the same top
  // row.
  if (SynMemo1->firstVisibleLine() != SynMemo2->firstVisibleLine()) return;
  // The edited row is taken from the caret of the focused pane. If neither pane has the focus,
  // there is no row to go by.
  TSynEdit* fokus = SynMemo1->hasFocus() ? SynMemo1 : SynMemo2->hasFocus() ? SynMemo2 : nullptr;
  if (!fokus) return;
  const int L = fokus->CaretY();
  if (L < 1 || L > anderer(fokus)->Lines().Count() || L > fokus->Lines().Count()) return;
  const QString z1 = SynMemo1->Lines().Strings(L - 1);
  const QString z2 = SynMemo2->Lines().Strings(L - 1);
  // Old colours go from both panes first, because each of the outcomes below starts from an
  // uncoloured row.
  LoescheHindergrundFarbeZeile(L - 1, SynMemo1);
  LoescheHindergrundFarbeZeile(L - 1, SynMemo2);
  // One overlong row is enough to skip the word compare for the pair. A row of exactly the maximum
  // length is still compared.
  if (z1.size() > kMaxWortVergleichLaenge || z2.size() > kMaxWortVergleichLaenge) {
    SetzeZeilenMarke(SynMemo1, L, MarkeZuLang, true);
    SetzeZeilenMarke(SynMemo2, L, MarkeZuLang, true);
    return;
  }
  QVector<FarbBereich> f1, f2;
  // The word compare stands first because it fills f1 and f2. The plain text test then catches
  // rows that differ although the word compare reports nothing; they get the mark even without
  // coloured ranges.
  if (fVergleich.VergleichenZeileWoerter(L - 1, z1, z2, f1, f2) || z1 != z2) {
    for (const FarbBereich& f : f1) SetzeHindergrundFarbeZeichen(f.zeile, f.ab, f.bis, SynMemo1);
    for (const FarbBereich& f : f2) SetzeHindergrundFarbeZeichen(f.zeile, f.ab, f.bis, SynMemo2);
    SetzeZeilenMarke(SynMemo1, L, MarkeGeaendert, true);
    SetzeZeilenMarke(SynMemo2, L, MarkeGeaendert, true);
  } else {
    SetzeZeilenMarke(SynMemo1, L, MarkeKeine, true);
    SetzeZeilenMarke(SynMemo2, L, MarkeKeine, true);
  }
}

// --- synchronous panes ----------------------------------------------------------------------

void TVergleichen1::SynchronAusrichten(TSynEdit* von) {
  // The flag also blocks re-entry: moving the other pane can trigger events that would otherwise
  // align this one in return.
  if (!CheckBoxSynchronChecked || fSynchronLaeuft || fLaeuft) return;
  fSynchronLaeuft = true;
  TSynEdit* ander = anderer(von);
  if (ander->firstVisibleLine() != von->firstVisibleLine()) ander->setFirstVisibleLine(von->firstVisibleLine());
  if (LinkeSpalte(ander) != LinkeSpalte(von)) SetzeLinkeSpalte(ander, LinkeSpalte(von));
  if (von->hasFocus()) {
    // The corresponding place is marked in the other pane.
    const TBufferCoord c = von->CaretXY();
    if (c.Line <= ander->Lines().Count() && ander->CaretXY() != TBufferCoord{c.Char + 1, c.Line})
      ander->SetSelection(c, {c.Char + 1, c.Line});
  }
  fSynchronLaeuft = false;
}

// --- idle upkeep ----------------------------------------------------------------------------

void TVergleichen1::ActionListAUpdate() {
  try {
    // Equal row counts matter only for a shown result. While a compare runs, the panes may differ
    // for a time and are left alone.
    if (Verglichen && !fLaeuft && SynMemo1->Lines().Count() != SynMemo2->Lines().Count())
      VerglichenTextZeilenGleichSetzen();
    if (SynEditDataModule1) {
      SynEditDataModule1->StatusBarPanelsUpdate(StatusBarSynMemo1, SynMemo1);
      SynEditDataModule1->StatusBarPanelsUpdate(StatusBarSynMemo2, SynMemo2);
    }
    const bool text1 = SynMemo1->HatText(), text2 = SynMemo2->HatText();
    BitBtnSichern1->setEnabled(SynMemo1->Modified());
    BitBtnSichern2->setEnabled(SynMemo2->Modified());
    BitBtnSichernAls1->setEnabled(text1);
    BitBtnSichernAls2->setEnabled(text2);
    BitBtnVergl->setEnabled(text1 && text2);
    BitBtnDrucken1->setEnabled(text1);
    BitBtnDrucken2->setEnabled(text2);
    BitBtnNU->setEnabled(Verglichen);
    BitBtnVU->setEnabled(Verglichen);
    BitBtnVNeuL->setEnabled(VerzeichnisGeladen);
    // Holds the effective state, not just the check box: with one pane empty, synchronous mode
    // counts as off. SynchronAusrichten and BitBtnVNeuLClick rely on this value, so it is set
    // before the alignment below.
    CheckBoxSynchronChecked = CheckBoxSynchron->isChecked() && text1 && text2;
    if (CheckBoxSynchronChecked && !fLaeuft &&
        (SynMemo1->firstVisibleLine() != SynMemo2->firstVisibleLine() || LinkeSpalte(SynMemo1) != LinkeSpalte(SynMemo2))) {
      // Scrolling the other pane under the mouse pointer is not undone.
      const QPoint maus = QCursor::pos();
      auto unterMaus = [&maus](TSynEdit* p) { return p->isVisible() && p->rect().contains(p->mapFromGlobal(maus)); };
      // The pane used last leads and the other one follows. If neither was used yet, nothing is
      // aligned.
      if (LastSynMemo == SynMemo1 && !unterMaus(SynMemo2)) SynchronAusrichten(SynMemo1);
      else if (LastSynMemo == SynMemo2 && !unterMaus(SynMemo1)) SynchronAusrichten(SynMemo2);
    }
  } catch (...) {
  }
}

// --- search and replace ---------------------------------------------------------------------

TSynSearchOptions TVergleichen1::SuchOptionen() const {
  TSynSearchOptions o;
  if (SpeedButtonSuchenRueck->isChecked()) o |= ssoBackwards;
  if (CheckBoxSuchenGrossKlein->isChecked()) o |= ssoMatchCase;
  if (CheckBoxSuchenGanzesWort->isChecked()) o |= ssoWholeWord;
  if (CheckBoxSuchenPlatzhalter->isChecked()) o |= ssWildcard;
  if (CheckBoxSuchenRegulaer->isChecked()) o |= ssRegulaer;
  return o;
}

void TVergleichen1::SuchOptionenGeaendert(QCheckBox* Sender) {
  // Wildcard and regular expression exclude each other. Should unchecking the other box call this
  // handler again, neither condition holds there, so it does not bounce back.
  if (Sender == CheckBoxSuchenPlatzhalter && Sender->isChecked()) CheckBoxSuchenRegulaer->setChecked(false);
  if (Sender == CheckBoxSuchenRegulaer && Sender->isChecked()) CheckBoxSuchenPlatzhalter->setChecked(false);
  if (LastSynMemo) LastSynMemo->setFocus();
  const TSynSearchOptions o = SuchOptionen();
  for (TSynEdit* p : {SynMemo1, SynMemo2}) p->SetSearchTextOptions(o);
  if (SynEditDataModule1) {
    // The search box holds control characters as hex code text. They are turned back here, as for
    // the search itself, so that the highlight matches the same text.
    const QString text = HexCodeTextZuSteuerzeichen(CComboBoxSuchtext->currentText());
    for (TSynEdit* p : {SynMemo1, SynMemo2}) SynEditDataModule1->SetSearchTextHighlight(p, text);
  }
}

void TVergleichen1::SuchenTextDialogClick() { AuswahlInsFeld(CComboBoxSuchtext); }

void TVergleichen1::ErsetzenTextDialogClick() { AuswahlInsFeld(CComboBoxErsetztext); }

// The selection of one line, or the word at the cursor, into a search or replace field.
void TVergleichen1::AuswahlInsFeld(TCComboBox* Feld) {
  TSynEdit* p = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  // A selection over several lines does not fit a one-line field, so the word at the cursor is
  // used instead.
  const QString text = p->SelAvail() && p->BlockBegin().Line == p->BlockEnd().Line ? p->SelText() : p->WordAtCursor();
  Feld->setFocus();
  // Control characters become hex code text, which the search and replace calls convert back.
  Feld->setEditText(SteuerzeichenZuHexCodeText(text));
  Feld->lineEdit()->selectAll();
}

bool TVergleichen1::SuchtextFehlt() {
  if (!CComboBoxSuchtext->currentText().isEmpty()) return false;
  Beep();
  GetAktStatusBar()->SetPanelText(4, QStringLiteral("Bitte Suchtext eingeben"));
  CComboBoxSuchtext->setFocus();
  return true;
}

void TVergleichen1::FindDialog1Find() {
  TSynEdit* p = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  TStatusBar* status = GetAktStatusBar();
  // Checked before the hourglass is switched on, so this early return has nothing to reset.
  if (SuchtextFehlt()) return;
  SetzeSanduhr(true);
  p->setFocus();
  try {
    if (SynEditDataModule1)
      SynEditDataModule1->SearchReplaceSynEdit(p, status, HexCodeTextZuSteuerzeichen(CComboBoxSuchtext->currentText()),
                                               QString(), SuchOptionen());
  } catch (const std::exception& e) {
    FehlerMelden(QStringLiteral("Fehler beim Suchen "),
                 QStringLiteral("Unerwarteter Fehler beim Suchen!\r\n") + QString::fromUtf8(e.what()));
    status->SetPanelText(4, QStringLiteral("Fehler beim Suchen"));
  }
  SetzeSanduhr(false);
}

void TVergleichen1::ReplaceDialog1Replace() {
  TSynEdit* p = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  TStatusBar* status = GetAktStatusBar();
  if (SuchtextFehlt()) return;
  SetzeSanduhr(true);
  p->setFocus();
  try {
    if (SynEditDataModule1) {
      const QRect monitor = screen() ? screen()->geometry() : QRect();
      auto vorher = SynEditDataModule1->OnReplaceText;
      SynEditDataModule1->OnReplaceText = [monitor](TSynEdit* Sender, const QString& ASearch, const QString& AReplace,
                                                    int Line, int Column, TSynReplaceAction& Action) {
        SynEditDataModule1->SynEditReplaceText(Sender, ASearch, AReplace, Line, Column, Action, monitor);
      };
      // The replace flags are added only for this call, so SuchOptionen stays usable for plain
      // searching and highlighting. Replace all together with prompt walks through the hits and
      // asks through OnReplaceText.
      SynEditDataModule1->SearchReplaceSynEdit(
          p, status, HexCodeTextZuSteuerzeichen(CComboBoxSuchtext->currentText()),
          HexCodeTextZuSteuerzeichen(CComboBoxErsetztext->currentText()),
          SuchOptionen() | ssoReplace | ssoReplaceAll | ssoPrompt);
      SynEditDataModule1->OnReplaceText = vorher;
    }
  } catch (const std::exception& e) {
    FehlerMelden(QStringLiteral("Fehler beim Suchen/Ersetzen "),
                 QStringLiteral("Unerwarteter Fehler beim suchen/ersetzen!\r\n") + QString::fromUtf8(e.what()));
    status->SetPanelText(4, QStringLiteral("Fehler beim Suchen/Ersetzen"));
  }
  SetzeSanduhr(false);
}

// --- printing, zoom, new compare ------------------------------------------------------------

void TVergleichen1::BitBtnDrucken1Click() { Drucken(SynMemo1); }
void TVergleichen1::BitBtnDrucken2Click() { Drucken(SynMemo2); }

void TVergleichen1::Drucken(TSynEdit* pane) {
  if (LastSynMemo) LastSynMemo->setFocus();
  SetzeSanduhr(true);
  try {
    // A selection of one character does not count, since SynchronAusrichten leaves such a one in
    // the other pane as a place marker. In that case the whole text is printed.
    QStringList zeilen =
        (pane->SelLength() >= 2 ? pane->SelText() : pane->Text()).split(QStringLiteral("\r\n"));
    for (QString& z : zeilen) z = ExpandiereTabs(z, pane->TabWidth(), u' ');
    const QString titel = seite(pane).box->toolTip();
    // The hourglass ends before the hook runs, so that whatever the hook shows has the normal
    // pointer.
    SetzeSanduhr(false);
    if (FOnDruckenEvent) FOnDruckenEvent(zeilen, titel);
    return;
  } catch (...) {
  }
  SetzeSanduhr(false);
}

void TVergleichen1::BitBtnZoomMClick() {
  // The first pane's size decides for both: from 3 points they still go down by one, at 2 nothing
  // changes.
  if (SynMemo1->Font().pointSize() > 2)
    for (TSynEdit* p : {SynMemo1, SynMemo2}) {
      QFont f = p->Font();
      f.setPointSize(f.pointSize() - 1);
      p->SetFont(f);
    }
  if (LastSynMemo) LastSynMemo->setFocus();
}

void TVergleichen1::BitBtnZoomPClick() {
  for (TSynEdit* p : {SynMemo1, SynMemo2}) {
    QFont f = p->Font();
    f.setPointSize(f.pointSize() + 1);
    p->SetFont(f);
  }
  if (LastSynMemo) LastSynMemo->setFocus();
}

void TVergleichen1::BitBtnVNeuLClick() {
  TSynEdit* p = LastSynMemo ? LastSynMemo.data() : SynMemo1;
  p->setFocus();
  auto name = [&](int nr) {
    Seite& s = seite(nr);
    // In synchronous mode both names come from the same row number, that of the pane used last.
    // Otherwise each pane supplies the row of its own caret.
    const int zeile = CheckBoxSynchronChecked ? p->CaretY() : s.pane->CaretY();
    return DateiAusVerzeichnisZeile(s.Pfad, s.pane->Lines().Strings(zeile - 1));
  };
  const QString n1 = name(1), n2 = name(2);
  // Only when both rows yield no file is this an error. If one side has a file, the hook is called
  // with an empty name for the other.
  if (n1.isEmpty() && n2.isEmpty()) {
    MessageDlg(QStringLiteral("Vergleich neu öffnen\r\rKeine Datei in aktueller Zeile gefunden!"), dlg::Typ::Fehler,
               dlg::OK);
    return;
  }
  if (FOnVergleichNeuOeffnenEvent) FOnVergleichNeuOeffnenEvent(n1, n2);
}
