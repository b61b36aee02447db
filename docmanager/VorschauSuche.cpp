#include "docmanager/VorschauSuche.h"

#include "common/HexCodeText.h"
#include "common/Mil_VAR.h"
#include "docmanager/HexAnsicht.h"
#include "docmanager/VorschauText.h"
#include "editor/StatusBar.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"

#include <QKeyEvent>
#include <QScopeGuard>

TVorschauSuche::TVorschauSuche(TVorschauText* text, THexAnsicht* hex, QWidget* fensterParent)
    : QObject(fensterParent), m_text(text), m_hex(hex), m_editor(text ? text->SynMemo1 : nullptr) {
  FindDialog1 = new TFindDialog(false, fensterParent);
  FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
  FindDialog1->SetDown(true);
  FindDialog1->OnFind = [this](TFindDialog*) { FindDialog1Find(); };
  if (m_editor) m_editor->installEventFilter(this);
}

TVorschauSuche::~TVorschauSuche() {
  if (m_editor) m_editor->removeEventFilter(this);
}

TVorschauSuche::Ansicht TVorschauSuche::AktiveAnsicht() const {
  if (AnsichtHook) return AnsichtHook();
  if (m_text && m_text->isVisible()) return Ansicht::Text;
  if (m_hex && m_hex->isVisible()) return Ansicht::Hex;
  return Ansicht::Keine;
}

bool TVorschauSuche::eventFilter(QObject* o, QEvent* e) {
  // Only the editor is compared: while the window is torn down the text view may be gone.
  if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && o == m_editor) {
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mod = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool strgF = k->key() == Qt::Key_F && mod == Qt::ControlModifier;
    const bool f3 = k->key() == Qt::Key_F3 && !(mod & Qt::ControlModifier);
    if (strgF || f3) {
      // The override only claims the key; the press does the work.
      if (e->type() == QEvent::KeyPress) {
        if (strgF) SuchenTextDialogClick();
        else WeiterSuchen(mod & Qt::ShiftModifier);
      }
      e->accept();
      return true;
    }
  }
  return QObject::eventFilter(o, e);
}

void TVorschauSuche::WeiterSuchen(bool hoch) {
  FindDialog1->SetDown(!hoch);
  if (FindDialog1->FindText().isEmpty()) SuchenTextDialogClick();
  else FindDialog1Find();
}

void TVorschauSuche::SuchenTextDialogClick() {
  switch (AktiveAnsicht()) {
    case Ansicht::Text: {
      TSynEdit* ed = m_text->SynMemo1;
      ed->setFocus();
      const bool eineZeile = ed->SelAvail() && ed->BlockBegin().Line == ed->BlockEnd().Line;
      FindDialog1->SetFindText(SteuerzeichenZuHexCodeText(eineZeile ? ed->SelText() : ed->WordAtCursor()));
      break;
    }
    case Ansicht::Hex: {
      m_hex->setFocus();
      const int zeile = m_hex->FokusZeile();
      if (zeile >= 0) {
        const int spalte = m_hex->FokusSpalte();
        const bool alsHex = spalte >= 16 && spalte < THexPuffer::kSpalteOffset;
        const QString vorgabe = m_hex->Puffer.ZeilenSuchText(zeile, alsHex);
        if (!vorgabe.isEmpty()) FindDialog1->SetFindText(vorgabe);
      }
      if (m_hex->Puffer.BufferHEX.isEmpty()) {
        SetzeSanduhr(true);
        m_hex->Puffer.BaueSuchKopie();
        SetzeSanduhr(false);
      }
      break;
    }
    case Ansicht::Pdf:
      if (PdfFokus) PdfFokus();
      break;
    case Ansicht::Keine: break;
  }
  Platziere();
  FindDialog1->Execute();
  if (AktiveAnsicht() == Ansicht::Hex) m_hex->HEXZeigeZeilevonZeilen();
}

void TVorschauSuche::Platziere() {
  if (!GroupBoxVor) return;
  QWidget* bezug = PanelErgVor ? PanelErgVor.data() : GroupBoxVor->parentWidget();
  if (!bezug) return;
  const QPoint links = GroupBoxVor->mapTo(bezug, QPoint(0, 0));
  QPoint punkt = bezug->mapToGlobal(QPoint(links.x(), links.y() - 140));
  if (punkt.y() < 0) punkt = bezug->mapToGlobal(QPoint(links.x(), links.y() - 40));
  FindDialog1->move(punkt);
}

void TVorschauSuche::FindDialog1Find() {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  const Ansicht ansicht = AktiveAnsicht();
  try {
    if (ansicht == Ansicht::Text) TextSuchen();
    else if (ansicht == Ansicht::Hex) HexSuchen();
    else if (ansicht == Ansicht::Pdf && PdfSuchen) PdfSuchen();
  } catch (const std::exception&) {
    if (ansicht == Ansicht::Text) m_text->StatusBarSynMemo->SetPanelText(4, QStringLiteral("Fehler beim Suchen"));
  }
}

void TVorschauSuche::TextSuchen() {
  TSynEdit* ed = m_text->SynMemo1;
  ed->setFocus();
  if (FindDialog1->FindText().isEmpty()) {
    Beep();
    m_text->StatusBarSynMemo->SetPanelText(4, QStringLiteral("Bitte Suchtext eingeben"));
    return;
  }
  if (!SynEditDataModule1) return;
  TSynSearchOptions o;
  if (!FindDialog1->Down()) o |= ssoBackwards;
  if (FindDialog1->MatchCase()) o |= ssoMatchCase;
  if (FindDialog1->WholeWord()) o |= ssoWholeWord;
  SynEditDataModule1->SearchReplaceSynEdit(ed, m_text->StatusBarSynMemo,
                                           HexCodeTextZuSteuerzeichen(FindDialog1->FindText()), QString(), o);
}

void TVorschauSuche::HexSuchen() {
  THexPuffer& puffer = m_hex->Puffer;
  bool vonVorn = false;
  for (;;) {
    m_hex->setFocus();
    const int zeile = m_hex->FokusZeile(), spalte = m_hex->FokusSpalte();
    qint64 start = 0;
    if (zeile >= 0) {
      if (spalte < 16) start = qint64(zeile) * 16 + spalte + 1;
      else if (spalte < THexPuffer::kSpalteOffset) start = qint64(zeile) * 16 + (spalte - 16) + 1;
      else start = qint64(zeile) * 16 + 1;
    }
    const QString findText = FindDialog1->FindText();
    const qint64 treffer = puffer.Suche(findText, start, FindDialog1->MatchCase(), FindDialog1->WholeWord());
    if (treffer >= 0) {
      m_hex->FokussiereZelle(int(treffer / 16), int(treffer % 16));
      m_hex->HEXZeigeZeilevonZeilen();
      return;
    }
    m_hex->HEXZeigeZeilevonZeilen();
    Nachricht n;
    n.typ = dlg::Typ::Information;
    n.knoepfe = dlg::Ja | dlg::Nein;
    n.text = QStringLiteral("Der Suchtext \"") + findText +
             QStringLiteral("\" konnte nicht gefunden werden.\r\rSoll vom Begin an weitergesucht werden?");
    // A run from the first byte that found nothing would find nothing again.
    if (dialoge().zeige(n) != dlg::Ja || vonVorn) return;
    vonVorn = true;
    // From the first byte: no focused row, the first row selected.
    m_hex->selectionModel()->clearCurrentIndex();
    m_hex->selectionModel()->select(m_hex->Modell->index(0, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}
