// The edit tab while the user types: converted characters, block numbers on
// Enter, the changed status, colouring and font, cursor buttons and printing.
#include "app/SendEmpf.h"
#include "editor/HurcoBaum.h"

#include "common/SteuerzeichenText.h"
#include "editor/Eingabehilfen.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "editor/SynHighlighterCNC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
constexpr TColor kKeinHintergrund = 0x1FFFFFFF;  // keyword background "none"
}

// Returns true when the converted text was already put into the editor here. Otherwise it returns
// false, and Key carries the character to use, possibly replaced by the converted one.
bool TSendEmpf1::SynMemoBKeyPress(QChar& Key) {
  try {
    const GewandelteTaste t =
        WandleTaste(Key, CheckBox5->isChecked(), CheckBox6->isChecked(), CheckBox8->isChecked());
    if (t.Einfuegen) {
      SynMemoB->SetSelText(t.Text);
      return true;
    }
    // An empty conversion keeps the typed key, which also avoids reading the first character of an
    // empty string.
    Key = t.Text.isEmpty() ? Key : t.Text[0];
  } catch (...) {
  }
  return false;
}

void TSendEmpf1::SynMemoBKeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  // BitBtn9Click starts this timer after printing, so an Enter released while it runs adds no
  // block number.
  if (TimerEnter->isActive()) return;
  try {
    // Masking drops the keypad flag that Qt sets for the numeric Enter key, which would otherwise
    // never equal NoModifier.
    const Qt::KeyboardModifiers mods = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && mods == Qt::NoModifier && !EditFN->text().isEmpty()) {
      const TBufferCoord caret = SynMemoB->CaretXY();
      const QString vorige = caret.Line > 1 ? SynMemoB->Lines().Strings(caret.Line - 2) : QString();
      if (const auto praefix = BlockNummerPraefix(vorige, EditFN->text(), EditSW->text())) {
        const QString zeile = SynMemoB->Lines().Strings(caret.Line - 1);
        // An empty selection at column 1 makes SetSelText insert the prefix without replacing
        // text.
        SynMemoB->SetSelection({1, caret.Line}, {1, caret.Line});
        SynMemoB->SetSelText(*praefix);
        // The line was read before the insertion, so both lengths count: a prefix of 4 and a rest
        // of 3 characters put the caret in column 8, behind the last one.
        SynMemoB->SetCaretXY({int(praefix->size() + zeile.size()) + 1, caret.Line});
      }
    } else if (Key == Qt::Key_Space && mods == Qt::ShiftModifier) {
      if (ZeileEnthaeltFunktion(SynMemoB->LineText(), FunktionsNamen())) {
        if (BitBtn38->isEnabled()) BitBtn38Click(BitBtn38);
        Key = 0;
      }
    }
  } catch (...) {
  }
}

void TSendEmpf1::SynMemoBChange() {
  if (!SynMemoB->Modified()) return;
  EditorGesichert = false;
  LabelPDateiStatus->setText(QStringLiteral("ge\u00e4ndert"));
}

// The scope operator is needed because this method hides the free function of the same name.
int TSendEmpf1::KommentarAbZeichen(const QString& Stri) { return ::KommentarAbZeichen(Stri, EditKA->text()); }

// Selects the found text in the caret line. The end column is exclusive: column 5 with length 3
// ends at 8. Without a match the selection stays as it was and the result is false.
bool TSendEmpf1::SetzeSynMemoBSelStartUndLength(const QString& Stri) {
  try {
    const auto t = FunktionsTextInZeile(SynMemoB->LineText(), FunktionsNamen(), Stri, EditKA->text());
    if (!t) return false;
    const int zeile = SynMemoB->CaretY();
    SynMemoB->SetSelection({t->Spalte, zeile}, {t->Spalte + t->Laenge, zeile});
    return true;
  } catch (...) {
    return false;
  }
}

// Rebuilds the colour tables only when needed, then applies comment characters, file name,
// background, font size and highlighter on every call. Sender matters only for the focus, which
// moves just when the check box itself was clicked.
void TSendEmpf1::CheckBox7Click(QObject* Sender) {
  TSynCNCSyn* cnc = SynEditDataModule1 ? SynEditDataModule1->SynCNCSyn1 : nullptr;
  const bool fett = FarbProfil.Fett;
  // The tables follow the colour profile lazily, and once at the first set-up.
  if (cnc && (FarbenGeaendert || !SynMemoB->property("FarbenAufgebaut").toBool())) {
    FarbenGeaendert = false;
    SynMemoB->setProperty("FarbenAufgebaut", true);
    QFont f = SynMemoB->Font();
    f.setBold(fett);
    SynMemoB->SetFont(f);
    for (int i = 0; i < 256; ++i)
      cnc->ZFarben[size_t(i)] = TZeichenFarbe{clNone, TColor(FarbProfil.ZFarben[size_t(i)]), TFontStyles(fett ? fsBold : 0)};
    cnc->ZGruppen = FarbGruppen();
    // Must follow the loop, which overwrites the style of all 256 slots; this slot stays bold even
    // in a profile that is not.
    cnc->ZFarben[kSlotMinus].Style = fsBold;
    cnc->KeyWords.clear();
    for (int r = 1; r <= kAnzahlZeichenfolgen; ++r)
      if (!FarbProfil.Zeichenfolge[size_t(r)].isEmpty())
        cnc->AddKeyWord(FarbProfil.Zeichenfolge[size_t(r)], kKeinHintergrund, TColor(FarbProfil.ZFarbenZeichenfolge[size_t(r)]), 0);
    // A profile without any keyword takes the standard ones. They are written back into the
    // profile too, so the next rebuild finds them there.
    if (cnc->KeyWords.isEmpty()) {
      int r = 1;
      for (const auto& [wort, farbe] : StandardZeichenfolgen()) {
        FarbProfil.Zeichenfolge[size_t(r)] = wort;
        FarbProfil.ZFarbenZeichenfolge[size_t(r)] = farbe;
        cnc->AddKeyWord(wort, kKeinHintergrund, farbe, 0);
        ++r;
      }
    }
    // Runs after both ways of filling the list, as the keywords are added with style 0.
    for (TSynKeyWord& k : cnc->KeyWords) k.Farbe.Style = fett ? fsBold : 0;
    cnc->CommentAttri.Style = cnc->FilenameAttri.Style = fett ? fsBold : 0;
    cnc->CommentAttri.Foreground = TColor(FarbProfil.ZFarben[kSlotKommentar]);
    cnc->FilenameAttri.Foreground = TColor(FarbProfil.ZFarben[kSlotDateiname]);
  }
  if (cnc) cnc->CommentChars = EditKA->text();
  SetzeSynCNCSyn1Filename();
  SynMemoB->SetColor(CheckBox7->isChecked() ? TColor(FarbProfil.ZFarben[kSlotHintergrund]) : TColor(0xFFFFFF));
  // Fetching the current font again keeps the bold setting and changes only the size.
  QFont f = SynMemoB->Font();
  f.setPointSize(SchriftGroesse(FarbProfil.Groese));
  SynMemoB->SetFont(f);
  for (const char* name : {"SynMemoS", "SynMemoE"})
    if (auto* e = findChild<TSynEdit*>(QLatin1String(name))) {
      e->SetFont(f);
      e->SetColor(SynMemoB->Color());
    }
  if (TabelleHAktiv()) {
    SetzeTabelleHFont(TabelleH);
    TabelleH->update();
    if (Sender == CheckBox7) TabelleH->setFocus();
  }
  SynMemoB->SetHighlighter(CheckBox7->isChecked() && cnc ? cnc : nullptr);
  if (cnc) cnc->Aktualisieren();
  if (Sender == CheckBox7 && focusWidget() != ComboBox1 && PageControl1->currentWidget() == TabSheet6 &&
      SynMemoB->isVisible())
    SynMemoB->setFocus();
}

void TSendEmpf1::SetzeSynCNCSyn1Filename() {
  TSynCNCSyn* cnc = SynEditDataModule1 ? SynEditDataModule1->SynCNCSyn1 : nullptr;
  if (!cnc) return;
  const QString text = ActiveSynMemo == SynMemoB ? CNCDateinamenText(LabelBDateiName->text(), DatenEXTSichern) : QString();
  // Comparing first spares a highlighter refresh when the name is unchanged.
  if (cnc->FilenameChars != text) {
    cnc->FilenameChars = text;
    cnc->Aktualisieren();
  }
}

void TSendEmpf1::CheckBox8Click(QObject*) {
  if (PageControl1->currentWidget() == TabSheet6 && focusWidget() != ComboBox1) EditorFokus(this);
}

void TSendEmpf1::BitBtn54Click(QObject* Sender) {
  if (TabelleHAktiv()) {
    TabelleH->ZumErsten();
    return;
  }
  if (Sender == BitBtn54) EditorFokus(this);
  SynMemoB->SetCaretXY({1, 1});
}

void TSendEmpf1::BitBtn55Click(QObject* Sender) {
  if (TabelleHAktiv()) {
    TabelleH->ZumLetzten();
    return;
  }
  if (Sender == BitBtn55) EditorFokus(this);
  // With no lines, qMax keeps the line at 1 and the index at 0. A last line of 10 characters gives
  // column 11, just past its end.
  const int letzte = qMax(1, SynMemoB->Lines().Count());
  SynMemoB->SetCaretXY({int(SynMemoB->Lines().Strings(letzte - 1).size()) + 1, letzte});
}

void TSendEmpf1::BitBtn59Click(QObject* Sender) {
  if (TabelleHAktiv()) return;
  if (Sender == BitBtn59) EditorFokus(this);
  SynMemoB->SetSelText(QString(SZZeichen));
}

void TSendEmpf1::BitBtn9Click(QObject*) {
  if (TabelleHAktiv()) {
    TabelleH->Drucken();
  } else {
    LogDruckAuftrag auftrag;
    {
      // The inner block destroys this object before the print set-up is shown.
      EditWarten warten;
      const QString text = SynMemoB->SelAvail() ? SynMemoB->SelText() : SynMemoB->Lines().Zeilen().join(QStringLiteral("\r\n"));
      // The print window takes its lines with the tabs expanded.
      for (const QString& z : text.split(QStringLiteral("\r\n"))) {
        // Tabs fill up to the next multiple of 8: after 2 characters a tab adds 6 spaces, after 8
        // it adds a full 8.
        QString zeile;
        for (const QChar c : z) {
          if (c != u'\t') zeile += c;
          else zeile += QString(8 - zeile.size() % 8, u' ');
        }
        auftrag.QRMemo1.append(zeile);
      }
      auftrag.GBox2 = GeladeneDokuProgramm3;
    }
    try {
      if (DruckEinrichtungZeigen) DruckEinrichtungZeigen(auftrag);
    } catch (...) {
    }
  }
  EditorFokus(this);
  // Started after the print call has returned, so that SynMemoBKeyUp ignores key releases for as
  // long as it runs.
  TimerEnter->start();
}
