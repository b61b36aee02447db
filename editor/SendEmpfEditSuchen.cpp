// The main window's find and replace dialogs, the editor that is current for
// them, and the clipboard and undo commands of the edit tab.
#include "app/SendEmpf.h"

#include "common/SteuerzeichenText.h"
#include "editor/HurcoBaum.h"
#include "editor/Eingabehilfen.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/StatusBar.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace {
// Offset of the search dialogs from the main window's corner at their first opening.
constexpr int kDialogLinks = 180;
constexpr int kDialogOben = 15;

// On a tab not listed here Find and Replace return without searching, and closing the dialog
// leaves the editor alone.
bool SuchRegister(TSendEmpf1* w) {
  QWidget* s = w->PageControl1->currentWidget();
  return s == w->TabSheet4 || s == w->TabSheet3 || s == w->TabSheet1 || s == w->TabSheet6;
}

// The current editor when it is a shown program editor.
TSynEdit* SuchEditor(TSendEmpf1* w) {
  // The cast gives null both for no widget and for one that is not a program editor. The
  // visibility test drops an editor that was current on a tab now in the background.
  auto* e = qobject_cast<TSynEdit*>(w->ActiveSynMemo);
  return e && e->isVisible() ? e : nullptr;
}
} // namespace

void TSendEmpf1::EditorOptionenLaden() {
  auto* editor = findChild<TSynEdit*>(QStringLiteral("SynMemoS"));
  // Not the editor of a dialog of the window (the remark search has one of that
  // name): it goes with the dialog, and the window would keep it as its editor.
  if (!editor || editor->window() != this) editor = SynMemoB;
  // Without the data module nothing is set, not even ActiveSynMemo, so the call has to come again
  // once the module exists.
  if (!editor || !SynEditDataModule1) return;
  ActiveSynMemo = editor;
  // SynEditOptionenLoadFromIni takes no arguments: the editor and the INI name must be in the
  // module before it is called.
  SynEditDataModule1->SynEdit = editor;
  SynEditDataModule1->SynEditVergleich = nullptr;
  SynEditDataModule1->SynEditInifileName = ProgPfad + QStringLiteral("SynMemoMillora.INI");
  SynEditDataModule1->SynEditOptionenLoadFromIni();
  SynEditDataModule1->SynEditFormatierungAuto = false;
  // The module is created after the window: the editor gets its menu here.
  SynEditDataModule1->VerbindeEditor(SynMemoB);
  CheckBox7Click(nullptr);
}

void TSendEmpf1::SynMemoEnter(QWidget* Sender) {
  // Any widget can become current, not only a program editor. The searches cast it back and do
  // nothing when it is of another kind.
  ActiveSynMemo = Sender;
  auto* editor = qobject_cast<TSynEdit*>(Sender);
  if (editor && SynEditDataModule1) {
    TSynEditDataModule1* m = SynEditDataModule1;
    // The one data module serves all editors, so it is pointed at the entered one each time and
    // the options are read again for it.
    m->SynEdit = editor;
    m->SynEditVergleich = nullptr;
    m->SynEditInifileName = ProgPfad + QStringLiteral("SynMemoMillora.INI");
    m->SynEditOptionenLoadFromIni();
    m->SetBlockTextHighlight(editor, QString());
    m->SynEditFormatierungAuto = false;
    // The handler asks for the screen at the moment of the replacement, since the window may have
    // been moved by then. It falls back to the primary screen and at last to an empty rectangle.
    // Without a current widget it returns and leaves aktion as it was.
    m->OnReplaceText = [this](TSynEdit* e, const QString& s, const QString& r, int zeile, int spalte,
                              TSynReplaceAction& aktion) {
      if (!ActiveSynMemo) return;
      const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
      SynEditDataModule1->SynEditReplaceText(e, s, r, zeile, spalte, aktion,
                                             bildschirm ? bildschirm->availableGeometry() : QRect());
    };
  }
  SetzeSynCNCSyn1Filename();
}

void TSendEmpf1::BitBtn14Click(QObject* Sender) { SuchenTextDialogClick(Sender); }

void TSendEmpf1::SuchenTextDialogClick(QObject*) {
  // Both dialogs are placed together and only once, so a position chosen later is kept. With the
  // window at 100, 50 they open at 280, 65.
  if (ReplaceDialog1FirstSearch) {
    FindDialog1->move(x() + kDialogLinks, y() + kDialogOben);
    ReplaceDialog1->move(x() + kDialogLinks, y() + kDialogOben);
    ReplaceDialog1FirstSearch = false;
  }
  if (PageControl1->currentWidget() == TabSheet6 && TabelleHAktiv()) {
    // Blocks are found by their remark, lines by their data.
    if (THurcoGriff k = TabelleH->fokusKnoten()) {
      // The remark is brought up to date first because the next line may read it as the search
      // text. With no focused node the dialog keeps its earlier text.
      TabelleH->modell()->bemerkungAuffrischen(k);
      FindDialog1->SetFindText(k->istSatz() != HurcoZeile ? k->bem().text() : k->daten().text());
    }
    FindDialog1->Execute();
    return;
  }
  auto* editor = qobject_cast<TSynEdit*>(ActiveSynMemo);
  if (!editor) return;
  editor->setFocus();
  const QString text = editor->SelAvail() && editor->BlockBegin().Line == editor->BlockEnd().Line
                           ? editor->SelText()
                           : editor->WordAtCursor();
  // The marker for control characters depends on the editor: the program editor uses the set one,
  // every other editor the dollar sign.
  const QChar marke = editor == SynMemoB ? SZZeichen : QChar(u'$');
  const QString vorbelegt = WandleStriMitSteuerzeichenNachHEXimStri(marke, text);
  // Only the program editor gets the dialog with replace; the other editors can just be searched.
  // ReplaceDialog1Find therefore reads its options from Sender.
  TFindDialog* d = editor == SynMemoB ? ReplaceDialog1 : FindDialog1;
  d->SetFindText(vorbelegt);
  d->Execute();
}

void TSendEmpf1::ReplaceDialog1Find(TFindDialog* Sender) {
  EditWarten warten;
  try {
    StatusBarSynMemo->SetPanelText(4, Sender->FindText());
    if (PageControl1->currentWidget() == TabSheet6 && TabelleHAktiv()) {
      // The tree is always searched from FindDialog1, the only dialog opened for it. The second
      // argument is the direction turned round: Down checked passes false.
      TabelleH->SuchenMitFrage(FindDialog1->FindText(), !FindDialog1->Down(), FindDialog1->MatchCase(),
                               FindDialog1->WholeWord());
      return;
    }
    if (!SuchRegister(this)) return;
    TSynEdit* editor = SuchEditor(this);
    if (!editor) return;
    const QString text = Sender->FindText();
    if (text.isEmpty()) {
      StatusBarSynMemo->SetPanelText(4, QStringLiteral("Bitte Suchtext eingeben"));
      editor->setFocus();
      // Opens the dialog again with a fresh proposal. The editor has the focus by then, so the
      // word at its caret can be taken.
      SuchenTextDialogClick(Sender);
      return;
    }
    editor->setFocus();
    // Asks for the real state of the keys, not the one of the last event handled. Shift counts
    // only together with Down; for an upward search it is ignored.
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const TSynSearchOptions o = SuchOptionen(text, Sender->Down(), Sender->Down() && shift, Sender->MatchCase(), Sender->WholeWord());
    SynEditDataModule1->SetSearchTextHighlight(editor, text);
    SynEditDataModule1->SearchReplaceSynEdit(editor, StatusBarSynMemo, text, QString(), o);
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler beim Suchen "),
                QStringLiteral("Unerwarteter Fehler beim suchen!\r\n") + QString::fromUtf8(e.what()));
    StatusBarSynMemo->SetPanelText(4, QStringLiteral("Fehler beim Suchen"));
  }
}

void TSendEmpf1::ReplaceDialog1Replace(TFindDialog* Sender) {
  EditWarten warten;
  try {
    StatusBarSynMemo->SetPanelText(4, ReplaceDialog1->FindText());
    if (!SuchRegister(this)) return;
    TSynEdit* editor = SuchEditor(this);
    if (!editor) return;
    const QString text = ReplaceDialog1->FindText();
    // Unlike the search, an empty text here only beeps and shows the hint; the dialog is not
    // opened anew.
    if (text.isEmpty()) {
      Beep();
      StatusBarSynMemo->SetPanelText(4, QStringLiteral("Bitte Suchtext eingeben"));
      editor->setFocus();
      return;
    }
    editor->setFocus();
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    // Replace runs through all hits and asks at each one. The question is answered by the
    // OnReplaceText handler that SynMemoEnter has put into the data module.
    const TSynSearchOptions o = SuchOptionen(text, ReplaceDialog1->Down(), ReplaceDialog1->Down() && shift,
                                             ReplaceDialog1->MatchCase(), ReplaceDialog1->WholeWord()) |
                                ssoReplace | ssoReplaceAll | ssoPrompt;
    SynEditDataModule1->SearchReplaceSynEdit(editor, StatusBarSynMemo, text, ReplaceDialog1->ReplaceText(), o);
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler beim Suchen/Ersetzen "),
                QStringLiteral("Unerwarteter Fehler beim suchen/ersetzen!\r\n") + QString::fromUtf8(e.what()));
    StatusBarSynMemo->SetPanelText(4, QStringLiteral("Fehler beim Suchen/Ersetzen"));
  }
}

void TSendEmpf1::ReplaceDialog1Close(TFindDialog* Sender) {
  try {
    if (PageControl1->currentWidget() == TabSheet6 && TabelleHAktiv()) {
      TabelleH->setFocus();
      TabelleHClick();
    }
    if (SuchRegister(this)) {
      TSynEdit* editor = SuchEditor(this);
      // Without a shown editor the function ends here and the status panel keeps its text.
      if (!editor) return;
      // The highlight set by the search is taken back with an empty text, so the hits do not stay
      // marked after the dialog is closed.
      if (SynEditDataModule1) SynEditDataModule1->SetSearchTextHighlight(editor, QString());
      editor->setFocus();
    }
    StatusBarSynMemo->SetPanelText(4, Sender->FindText());
  } catch (...) {
  }
}

// --- clipboard and undo of the edit tab ------------------------------------------------------

namespace {
// True in text mode, after giving the editor the focus for a command from its button.
bool TextModus(TSendEmpf1* w, QObject* Sender) {
  // The editor is hidden in the tree view and while another tab is in front. The command then does
  // nothing, so hidden text is not changed.
  if (!w->SynMemoB->isVisible()) return false;
  // A click on a button can take the focus from the editor, so it is given back. A menu entry or
  // shortcut is no QPushButton and leaves the focus where it is.
  if (qobject_cast<QPushButton*>(Sender) && w->PageControl1->currentWidget() == w->TabSheet6) w->SynMemoB->setFocus();
  return true;
}
} // namespace

// The tree is asked first in each of these commands. Only when it is not active does TextModus
// decide whether the text editor may act.
void TSendEmpf1::Kopieren1Click(QObject* Sender) {
  if (TabelleHAktiv()) TabelleH->Kopieren();
  else if (TextModus(this, Sender)) SynMemoB->copy();
}

void TSendEmpf1::Ausschneiden1Click(QObject* Sender) {
  if (TabelleHAktiv()) TabelleH->Ausschneiden();
  else if (TextModus(this, Sender)) SynMemoB->cut();
}

void TSendEmpf1::Einfuegen1Click(QObject* Sender) {
  if (TabelleHAktiv()) TabelleH->Einfuegen();
  else if (TextModus(this, Sender)) SynMemoB->paste();
}

void TSendEmpf1::Loeschen1Click(QObject* Sender) {
  // Replacing the selection with an empty text deletes it without using the clipboard. Without a
  // selection nothing happens.
  if (TabelleHAktiv()) TabelleH->Loeschen();
  else if (TextModus(this, Sender) && SynMemoB->SelAvail()) SynMemoB->SetSelText(QString());
}

void TSendEmpf1::Allesauswaehlen1Click(QObject* Sender) {
  // There is no such command for the tree, so in the tree view the call has no effect.
  if (!TabelleHAktiv() && TextModus(this, Sender)) SynMemoB->SelectAll();
}

void TSendEmpf1::RueckgaengigClick(QObject*) {
  // Undo works on the text editor alone and asks neither for the view nor for the focus.
  if (SynMemoB->CanUndo()) SynMemoB->Undo();
}

void TSendEmpf1::Hilfestellung1Click(QObject*) { HilfeAnzeigen(6802); }
