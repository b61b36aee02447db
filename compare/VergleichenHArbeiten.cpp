// Working with a compare result in the program compare window: the pane
// last used, walking the flagged rows, the caret read-out with the states of
// the carry buttons, the panes kept equally long while the user edits,
// carrying rows to the other side and discarding a side.
#include "compare/VergleichenH.h"
#include "common/PfadTitel.h"
#include "compare/VergleichsPane.h"

#include "compare/Vergleichen.h"
#include "compare/VergleichenHSeite.h"
#include "editor/HurcoBaum.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A number row whose first character is not a blank marks a difference.
bool IstMarkiert(const QString& nummer) { return !nummer.isEmpty() && nummer.at(0) != u' '; }

// The selection of a pane kept across changes of the rows.
struct AuswahlBleibt {
  explicit AuswahlBleibt(TSynEdit* p)
      : pane(p), anker(p ? p->SendScintilla(QsciScintilla::SCI_GETANCHOR) : 0),
        caret(p ? p->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) : 0) {}
  ~AuswahlBleibt() {
    if (pane) pane->SendScintilla(QsciScintilla::SCI_SETSEL, anker, caret);
  }
  TSynEdit* pane;
  long anker, caret;
};

} // namespace

TSynEdit* TVergleichenH1::Pane(int nr) const {
  switch (nr) {
  case 2: return RichEdit2;
  case 3: return RichEdit3;
  case 4: return RichEdit4;
  default: return RichEdit1;
  }
}

void TVergleichenH1::RichEdit1Enter(TSynEdit* pane) {
  LetztesRTF = pane == RichEdit2 ? 2 : pane == RichEdit3 ? 3 : pane == RichEdit4 ? 4 : 1;
  RichEditS = LetztesRTF <= 2 ? RichEdit1 : RichEdit3;
}

void TVergleichenH1::SetzeFocus(int Typ) {
  if ((Typ == 1 || Typ == 3) && TabellenSichtbar()) (Typ == 1 ? TabelleH1 : TabelleH3)->setFocus();
  else Pane(Typ)->setFocus();
}

void TVergleichenH1::SetzeLetzesRichEdit() {
  if (!isVisible()) return;
  SetzeFocus(LetztesRTF);
}

// The other panes follow the pane last used.
void TVergleichenH1::Folgen() {
  TSynEdit* p = Pane(LetztesRTF);
  Spiegeln(p, true);
  Spiegeln(p, false);
}

// --- walking -------------------------------------------------------------------------------

void TVergleichenH1::BitBtn3Click() { TabellenSichtbar() ? BaumWandern(+1) : Wandern(+1); }
void TVergleichenH1::BitBtn9Click() { TabellenSichtbar() ? BaumWandern(-1) : Wandern(-1); }

// From the caret row on, row by row, to the next row flagged in the numbers of
// the side; no wrap, a beep at either end. The rows' first bytes are read in
// the pane's document, so a step costs the rows passed, not a copy of each.
void TVergleichenH1::Wandern(int richtung) {
  TSynEdit* p = Pane(LetztesRTF);
  TSynEdit* n = LetztesRTF <= 2 ? RichEdit2 : RichEdit4;
  const int zeilen = n->Lines().Count();
  const long laenge = n->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  const char* text = reinterpret_cast<const char*>(n->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
  auto markiert = [&](int zeile) {
    const long pos = n->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, zeile);
    return pos < laenge && text[pos] != ' ' && text[pos] != '\n' && text[pos] != '\r';
  };
  const int y = p->CaretY() - 1;
  int ziel = -1;
  for (int i = y + richtung; i >= 0 && i < zeilen; i += richtung)
    if (markiert(i)) {
      ziel = i;
      break;
    }
  p->setFocus();
  if (ziel < 0) {
    dialoge().piep();
    return;
  }
  p->SetCaretXY({1, ziel + 1});
  p->ensureLineVisible(ziel);
  Folgen();
  QCoreApplication::processEvents();
  p->setFocus();
}

// --- caret read-out and the length repair --------------------------------------------------

void TVergleichenH1::ZeigeZeilevonZeilen() {
  RichEdWndProcAktive = true;
  const int p = LetztesRTF;
  TSynEdit* pane = Pane(p);
  try {
    const TBufferCoord c = pane->CaretXY();
    (p <= 2 ? LabelZvZ1 : LabelZvZ3)
        ->setText(QStringLiteral("Sp ") + QString::number(c.Char) + QStringLiteral(" : Ze ") + QString::number(c.Line) +
                  u'/' + QString::number(std::max(1, pane->Lines().Count())));
    if (p == 1 || p == 3) {
      const bool tragen = Uebergeben && CheckBox1Checked && !VerzeichnisGeladen;
      BitBtn10->setEnabled(tragen && p == 1);
      BitBtn11->setEnabled(tragen && p == 3);
      BitBtn18->setEnabled(VerzeichnisGeladen);
    } else {
      if (Uebergeben) {
        BitBtn10->setEnabled(false);
        BitBtn11->setEnabled(false);
      }
      BitBtn18->setEnabled(false);
    }
  } catch (...) {
    BitBtn10->setEnabled(false);
    BitBtn11->setEnabled(false);
  }
  RichEdWndProcAktive = false;
  const int t1 = RichEdit1->Lines().Count(), t3 = RichEdit3->Lines().Count();
  const bool gleich = RichEdit2->Lines().Count() == t1 && RichEdit4->Lines().Count() == t3 && (!Verglichen || t1 == t3);
  if (!gleich) {
    RichEdWndProcAktive = true;
    try {
      OhneZeichnen aus{RichEdit1, RichEdit2, RichEdit3, RichEdit4};
      if (Verglichen && t1 != t3) VerglichenTextZeilenGleichSetzen();
      if (RichEdit2->Lines().Count() != RichEdit1->Lines().Count()) ZeilennummerGleichSetzen(RichEdit2, RichEdit1);
      if (RichEdit4->Lines().Count() != RichEdit3->Lines().Count()) ZeilennummerGleichSetzen(RichEdit4, RichEdit3);
    } catch (...) {
    }
    RichEdWndProcAktive = false;
  }
  AktZeilemarkieren();
}

// A row typed into one side after a compare gives the other side a placeholder
// at its end; a placeholder left over at the end goes.
void TVergleichenH1::VerglichenTextZeilenGleichSetzen() {
  AuswahlBleibt bleibt(RichEditS);
  TextZeilenGleichSetzen(*RichEdit1, *RichEdit3);
}

void TVergleichenH1::ZeilennummerGleichSetzen(TSynEdit* RichEditZ, TSynEdit* RichEditT) {
  const int z = RichEditZ->Lines().Count(), t = RichEditT->Lines().Count();
  if (z == t) return;
  AuswahlBleibt bleibt(RichEditS);
  if (Verglichen) {
    LabelVergl->setText(z < t ? QStringLiteral("Vergleich ungültig, neue Zeilen wurden eingefügt!")
                              : QStringLiteral("Vergleich ungültig, Zeilen wurden gelöscht!"));
    LabelVergl->setStyleSheet(QString());
  }
  if (z < t) RichEditZ->Lines().AddStrings(ZeilenNummern(t, z + 1));
  else RichEditZ->Lines().DeleteLines(t, z - t);
}

void TVergleichenH1::AktZeilemarkieren() {
  if (RichEdWndProcAktive) return;
  RichEdWndProcAktive = true;
  try {
    const int y = Pane(LetztesRTF)->CaretY() - 1;
    TSynEdit* n = LetztesRTF <= 2 ? RichEdit2 : RichEdit4;
    TSynEdit* m = n == RichEdit2 ? RichEdit4 : RichEdit2;
    auto markiere = [y](TSynEdit* p) {
      if (y >= p->Lines().Count()) return;
      const long a = p->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, y);
      p->SendScintilla(QsciScintilla::SCI_SETSEL, a, p->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, y));
    };
    if (CheckBox1Checked) markiere(m);
    markiere(n);
  } catch (...) {
  }
  RichEdWndProcAktive = false;
}

// --- carrying rows -------------------------------------------------------------------------

void TVergleichenH1::BitBtn10Click() { TabellenSichtbar() ? KnotenUebergeben(*fSeite1) : ZeilenUebergeben(*fSeite1); }
void TVergleichenH1::BitBtn11Click() { TabellenSichtbar() ? KnotenUebergeben(*fSeite3) : ZeilenUebergeben(*fSeite3); }

// The rows of the source selection go to both sides as they stand in the
// source; their numbers lose the flag, so walking passes over them.
void TVergleichenH1::ZeilenUebergeben(Seite& q) {
  TSynEdit* S = q.text;
  const long selStart = S->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const int erste = int(S->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, selStart));
  const int letzte =
      int(S->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, S->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)));
  setToolTip(QStringLiteral("Übergeben, Abbruch mit Esc"));
  PanelEsc->setText(QStringLiteral("Übergeben - Abbruch mit Esc"));
  PanelEsc->raise();
  PanelEsc->show();
  QCoreApplication::processEvents();
  const bool aktiv = RichEdWndProcAktive;
  RichEdWndProcAktive = true;
  try {
    OhneZeichnen aus{RichEdit1, RichEdit2, RichEdit3, RichEdit4};
    for (TSynEdit* p : {RichEdit1, RichEdit3}) p->BeginUndoBlock();
    for (Seite* s : {fSeite1.get(), fSeite3.get()}) s->marken->EigeneAenderung();
    const int n = RichEdit1->Lines().Count();
    for (int i = erste; i <= letzte && i < n; ++i) {
      const QString zeile = S->Lines().Strings(i);
      // The split mark and the placeholder mark go along; the row is coloured anew.
      const long mitgehend = S->SendScintilla(QsciScintilla::SCI_GETLINESTATE, i) & (1 | kPlatzhalterZustand);
      for (Seite* s : {fSeite1.get(), fSeite3.get()}) {
        TSynEditStringList& l = s->text->Lines();
        if (i >= l.Count()) continue;
        if (l.Strings(i) != zeile) l.Put(i, zeile);
        s->differenz.remove(i);
        s->text->SendScintilla(QsciScintilla::SCI_SETLINESTATE, i, mitgehend);
        if (CheckBox7->isChecked()) SetzeFarbeZeile(i, s->text);
        TSynEditStringList& nr = s->nummern->Lines();
        if (i < nr.Count()) {
          QString nummer = nr.Strings(i);
          if (IstMarkiert(nummer)) {
            nummer[0] = u' ';
            nr.Put(i, nummer);
          }
          nr.PutSpecial(i, nullptr);
        }
      }
      if (EscGedrueckt()) break;
    }
    for (TSynEdit* p : {RichEdit1, RichEdit3}) {
      p->EndUndoBlock();
      p->AktualisiereDekorationen();
    }
  } catch (...) {
  }
  RichEdWndProcAktive = aktiv;
  S->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, selStart);
  SetzeFocus(q.nr);
  setToolTip(QString());
  PanelEsc->hide();
}

// --- discarding a side and enabling after edits --------------------------------------------

void TVergleichenH1::SeiteOhneVergleich(Seite& a) {
  const bool aktiv = RichEdWndProcAktive;
  RichEdWndProcAktive = true;
  try {
    OhneZeichnen aus{a.text, a.nummern};
    a.marken->EigeneAenderung();
    QStringList z = a.text->Lines().Zeilen();
    QVector<bool> g(z.size());
    for (int i = 0; i < z.size(); ++i) g[i] = a.text->SendScintilla(QsciScintilla::SCI_GETLINESTATE, i) & 1;
    const QVector<bool> platzhalter = PlatzhalterZeilen(*a.text);
    for (int i = int(z.size()) - 1; i >= 0; --i)
      if (platzhalter[i]) {
        z.removeAt(i);
        g.removeAt(i);
      }
    DifferenzenLoeschen();
    SetzeSeitenZeilen(a, z, g);
    FarbenZuruecksetzen(a.text);
    SetzeZeilenNummern(a, a.text->Lines().Count());
  } catch (...) {
  }
  RichEdWndProcAktive = aktiv;
}

void TVergleichenH1::BitBtn23Click(QObject* Sender) {
  Seite& s = Sender == BitBtn23 ? *fSeite1 : *fSeite3;
  Seite& a = andere(s);
  if (TabellenSichtbar()) {
    BaumVerwerfen(s);
  } else {
    if (a.text->HatText() && Verglichen) SeiteOhneVergleich(a);
    Verglichen = false;
  }
  {
    OhneZeichnen aus{s.text, s.nummern};
    s.differenz.clear();
    s.text->SetText(QString());
    s.nummern->SetText(QString());
    s.text->SetColor(TColor(Farben.Hintergrund()));
    s.text->SetFontColor(TColor(RichEditFontColor));
    s.text->setToolTip(QString());
    s.nummern->setToolTip(QString());
    s.text->SetModified(false);
    s.text->ClearUndo();
  }
  s.DateiName.clear();
  s.geladen.clear();
  SetzePfadTitel(s.box, {}, {}, {});
  s.bem->clear();
  s.Typ = -1;
  // After the rows changed, so that the change handler enables nothing again.
  s.sichern->setEnabled(false);
  s.drucken->setEnabled(false);
  BitBtn18->setEnabled(false);
  // Carrying needs a compare again.
  VergleichsAnzeigeZuruecksetzen();
  if (TabellenSichtbar()) return;
  LetztesRTF = 3;
  ZeigeZeilevonZeilen();
  LetztesRTF = 1;
  ZeigeZeilevonZeilen();
  RichEdit1Enter(s.text);
  s.text->setFocus();
}

void TVergleichenH1::RichEdit1Change() {
  if (!BitBtn1->isEnabled() && SeiteHatText(*fSeite1) && SeiteHatText(*fSeite3)) BitBtn1->setEnabled(true);
  for (Seite* s : {fSeite1.get(), fSeite3.get()})
    if (!s->sichern->isEnabled() && s->text->HatText()) {
      s->sichern->setEnabled(true);
      s->drucken->setEnabled(true);
    }
}
