// Commands of the program compare window: find and replace in the text panes,
// the clipboard menu, a new compare for a folder row, printing a side, the
// check boxes, the default settings and the font.
#include "compare/VergleichenH.h"

#include "compare/Vergleichen.h"
#include "compare/VergleichenHSeite.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "editor/HurcoBaum.h"
#include "editor/ScintillaText.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
// This section receives the defaults that BitBtn19Click writes, so its name and the key names
// there must match whatever reads them back.
const QString kAbschnittH = QStringLiteral("Einstellungen-VergleichFensterH");
const QString kDQ = QStringLiteral("\"");

// Find and a single Replace share this message; searching for G01 gives: Der Suchtext "G01" konnte
// nicht gefunden werden.
QString NichtGefunden(const QString& text) {
  return QStringLiteral("Der Suchtext ") + kDQ + text + kDQ + QStringLiteral(" konnte nicht gefunden werden.");
}
} // namespace

// Creates the replace dialog and the context menu and wires both to the handlers below. Those
// handlers use ReplaceDialog1 and RichEditS unchecked, so this has to run before the user can
// trigger them.
void TVergleichenH1::BefehleAufbauen() {
  ReplaceDialog1 = new TFindDialog(true, this);
  ReplaceDialog1->setObjectName(QStringLiteral("ReplaceDialog1"));
  // The callbacks capture this and drop the dialog argument, so the dialog must not fire them once
  // the window is gone.
  ReplaceDialog1->OnFind = [this](TFindDialog*) { ReplaceDialog1Find(); };
  ReplaceDialog1->OnReplace = [this](TFindDialog*, bool alle) { ReplaceDialog1Replace(alle); };
  ReplaceDialog1->OnClose = [this](TFindDialog*) { ReplaceDialog1Close(); };

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto eintrag = [this](const char* name, const QString& text, const QKeySequence& taste, void (TVergleichenH1::*f)()) {
    QAction* a = PopupMenu1->addAction(text, this, f);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(taste);
    // Qt's default window context would claim keys such as Ctrl+C for the whole window and could
    // clash with the editing keys of whichever control has the focus.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
  };
  eintrag("Rckgngig1", QStringLiteral("&Rückgängig"), QKeySequence::Undo, &TVergleichenH1::RueckgaengigClick);
  PopupMenu1->addSeparator();
  eintrag("Ausschneiden2", QStringLiteral("&Ausschneiden"), QKeySequence::Cut, &TVergleichenH1::Ausschneiden1Click);
  eintrag("Kopieren2", QStringLiteral("&Kopieren"), QKeySequence::Copy, &TVergleichenH1::Kopieren1Click);
  eintrag("Einfuegen2", QStringLiteral("&Einfügen"), QKeySequence::Paste, &TVergleichenH1::Einfuegen1Click);
  eintrag("Loeschen2", QStringLiteral("&Löschen"), QKeySequence(), &TVergleichenH1::Loeschen1Click);
  PopupMenu1->addSeparator();
  eintrag("Allesauswaehlen2", QStringLiteral("Alle&s auswählen"), QKeySequence::SelectAll,
          &TVergleichenH1::Allesauswaehlen1Click);
  PopupMenu1->addSeparator();
  eintrag("Hilfestellung1", QStringLiteral("&Hilfestellung"), QKeySequence(), &TVergleichenH1::Hilfestellung1Click);
  // The menu and search handlers act on RichEditS, so it needs a valid pane before the user has
  // entered one.
  RichEditS = RichEdit1;
}

// --- find and replace ----------------------------------------------------------------------

void TVergleichenH1::BitBtn21Click() {
  SetzeLetzesRichEdit();
  if (TabellenSichtbar()) {
    // With the trees showing, the separate find dialog is used. It is prefilled from the focused
    // node: a HurcoZeile node supplies its own text, other nodes their remark column.
    FindDialog1->move(x() + 180, y() + 15);
    if (THurcoGriff k = TabelleH->fokusKnoten())
      FindDialog1->SetFindText(k->istSatz() != HurcoZeile
                                   ? TabelleH->modell()->zellText(k, THurcoBaumModell::SpalteBemerkung)
                                   : k->daten().text());
    FindDialog1->Execute();
    return;
  }
  ReplaceDialog1->move(x() + 180, y() + 15);
  // -1 means that the selection is not a match to be replaced. A selection present when the dialog
  // opens becomes the search text and counts as a match: with 40 to 43 selected, an immediate
  // Replace starts at 40 and can replace it.
  SelStartSuchenInErsetzen = -1;
  if (RichEditS->SelAvail()) {
    SelStartSuchenInErsetzen = RichEditS->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    ReplaceDialog1->SetFindText(RichEditS->SelText());
  }
  ReplaceDialog1->Execute();
}

// Forward from ab to the end of the pane; the pane position of the match or -1.
long TVergleichenH1::SucheText(TSynEdit* p, long ab, const QString& text, bool grossKlein, bool ganzesWort) const {
  // Scintilla counts positions and lengths in bytes, so the length passed below comes from the
  // converted text and not from the QString, whose size can differ with umlauts.
  const QByteArray muster = ZuScintilla(text);
  int flags = 0;
  if (grossKlein) flags |= QsciScintilla::SCFIND_MATCHCASE;
  if (ganzesWort) flags |= QsciScintilla::SCFIND_WHOLEWORD;
  p->SendScintilla(QsciScintilla::SCI_SETSEARCHFLAGS, flags);
  // The search does not wrap. On a hit Scintilla shrinks the target to the match, so callers must
  // read SCI_GETTARGETEND before anything else changes the target.
  p->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, ab, p->SendScintilla(QsciScintilla::SCI_GETLENGTH));
  return p->SendScintilla(QsciScintilla::SCI_SEARCHINTARGET, uintptr_t(muster.size()), muster.constData());
}

void TVergleichenH1::ReplaceDialog1Find() {
  if (TabellenSichtbar()) {
    BaumSuchen();
    return;
  }
  const QString text = ReplaceDialog1->FindText();
  // Reset before searching, so that after an empty or failed search Replace starts behind the
  // selection instead of treating it as a match.
  SelStartSuchenInErsetzen = -1;
  if (text.isEmpty()) {
    // An empty search would find nothing and say so; it asks for a text instead.
    MessageDlg(QStringLiteral("Bitte Suchtext eingeben"), dlg::Typ::Information, dlg::OK);
    RichEditS->setFocus();
    return;
  }
  TSynEdit* p = RichEditS;
  // Starting at the selection end lets repeated calls advance: a match at 10 to 13 is left
  // selected, and the next search begins at 13.
  const long pos = SucheText(p, p->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND), text,
                             ReplaceDialog1->MatchCase(), ReplaceDialog1->WholeWord());
  if (pos < 0) {
    MessageDlg(NichtGefunden(text), dlg::Typ::Information, dlg::OK);
    p->setFocus();
    ZeigeZeilevonZeilen();
    return;
  }
  p->setFocus();
  p->SendScintilla(QsciScintilla::SCI_SETSEL, pos, p->SendScintilla(QsciScintilla::SCI_GETTARGETEND));
  // Tells ReplaceDialog1Replace that the selection is a match and may itself be replaced.
  SelStartSuchenInErsetzen = pos;
  Folgen();
  QCoreApplication::processEvents();
  // Handling the pending events can move the focus, so it is set again before the line display is
  // updated.
  p->setFocus();
  ZeigeZeilevonZeilen();
}

// Replaces one match or, with Alle, all matches from the start position to the end of the pane.
// Text before that position stays untouched even with Alle.
void TVergleichenH1::ReplaceDialog1Replace(bool Alle) {
  if (TabellenSichtbar()) {
    MessageDlg(QStringLiteral("Noch nicht möglich"), dlg::Typ::Information, dlg::OK);
    SetzeFocus(1);
    return;
  }
  const QString text = ReplaceDialog1->FindText();
  const QString ersatz = ReplaceDialog1->ReplaceText();
  TSynEdit* p = RichEditS;
  if (text.isEmpty()) {
    MessageDlg(QStringLiteral("Bitte Suchtext eingeben"), dlg::Typ::Information, dlg::OK);
    p->setFocus();
    return;
  }
  // If Find has just selected 10 to 13, the search starts at 10 and hits that match again. Without
  // a recorded match it starts at 13, behind the selection.
  long ab = SelStartSuchenInErsetzen != -1 ? p->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART)
                                           : p->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
  SelStartSuchenInErsetzen = -1;
  int anzahl = 0;
  const bool grossKlein = ReplaceDialog1->MatchCase(), ganzesWort = ReplaceDialog1->WholeWord();
  // Groups all replacements so that one undo takes them back together. Leaving the loop by break
  // still reaches EndUndoBlock, which must balance this call.
  p->BeginUndoBlock();
  for (;;) {
    const long pos = SucheText(p, ab, text, grossKlein, ganzesWort);
    if (pos < 0) break;
    ++anzahl;
    p->SendScintilla(QsciScintilla::SCI_SETSEL, pos, p->SendScintilla(QsciScintilla::SCI_GETTARGETEND));
    p->SetSelText(ersatz);
    // The search goes on behind the inserted text, so a replacement holding the
    // search text does not find itself again.
    ab = p->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Selects the inserted text. Replacing X1 by X10 at 20 selects 20 to 23, and as the recorded
    // start is now -1, the next single Replace continues at 23.
    p->SendScintilla(QsciScintilla::SCI_SETSEL, pos, ab);
    // CaretY counts from 1 while the row passed here counts from 0, so caret row 5 becomes 4.
    if (CheckBox7->isChecked()) SetzeFarbeZeile(p->CaretY() - 1, p);
    if (!Alle) break;
  }
  p->EndUndoBlock();
  p->setFocus();
  if (anzahl > 0) {
    Folgen();
    QCoreApplication::processEvents();
    p->setFocus();
    ZeigeZeilevonZeilen();
  }
  // Alle reports its count even when it is 0; a single Replace speaks up only when nothing was
  // found.
  if (Alle)
    MessageDlg(QStringLiteral("Das Dateiende ist erreicht!\rDer Suchtext wurde ") + QString::number(anzahl) +
                   QStringLiteral(" mal ersetzt!"),
               dlg::Typ::Information, dlg::OK);
  else if (anzahl == 0)
    MessageDlg(NichtGefunden(text), dlg::Typ::Information, dlg::OK);
  p->setFocus();
}

void TVergleichenH1::ReplaceDialog1Close() {
  // Restoring the focus and the line display is only a courtesy on closing, so an exception here
  // is swallowed rather than passed into the dialog's callback.
  try {
    SetzeLetzesRichEdit();
    if (TabellenSichtbar()) TabelleH1Click(TabelleH);
    else ZeigeZeilevonZeilen();
  } catch (...) {
  }
}

// --- text commands -------------------------------------------------------------------------

void TVergleichenH1::BenutzerAenderung() {
  // Notifies the marks of the side whose text pane is current; if RichEditS is neither side's text
  // pane, nothing happens. The editing commands call this before they change the text, while
  // copying and selecting do not need it.
  for (Seite* s : {fSeite1.get(), fSeite3.get()})
    if (s->text == RichEditS) s->marken->BenutzerAenderung();
}

void TVergleichenH1::Ausschneiden1Click() {
  BenutzerAenderung();
  if (RichEditS->isVisible()) RichEditS->cut();
}
void TVergleichenH1::Kopieren1Click() {
  if (RichEditS->isVisible()) RichEditS->copy();
}
void TVergleichenH1::Einfuegen1Click() {
  BenutzerAenderung();
  if (RichEditS->isVisible()) RichEditS->paste();
}
void TVergleichenH1::Loeschen1Click() {
  BenutzerAenderung();
  if (RichEditS->isVisible()) RichEditS->removeSelectedText();
}
void TVergleichenH1::Allesauswaehlen1Click() { RichEditS->SelectAll(); }
void TVergleichenH1::RueckgaengigClick() {
  BenutzerAenderung();
  if (RichEditS->CanUndo()) RichEditS->Undo();
}
void TVergleichenH1::Hilfestellung1Click() {
  // The help callback is optional; without one the menu entry does nothing.
  if (HilfeZeigen) HilfeZeigen(6853);
}

// --- new compare, printing, check boxes -----------------------------------------------------

void TVergleichenH1::BitBtn18Click() {
  // Only panes 1 and 3 are accepted as the source of the row; from any other pane the command just
  // restores the focus.
  if (LetztesRTF != 1 && LetztesRTF != 3) {
    SetzeLetzesRichEdit();
    return;
  }
  // The row of the other side: the same row while synchronous, else its own caret row.
  auto zeile = [this](TSynEdit* p) {
    // While synchronous with pane 3 last used and its caret in row 12, both sides read index 11. A
    // side with fewer rows yields an empty string instead of an access past its end.
    const int y = (CheckBox1Checked ? Pane(LetztesRTF) : p)->CaretY() - 1;
    return y < p->Lines().Count() ? p->Lines().Strings(y) : QString();
  };
  const QString d1 = DateiAusVerzeichnisZeile(VerzeichnisGeLadenPfad1, zeile(RichEdit1));
  const QString d3 = DateiAusVerzeichnisZeile(VerzeichnisGeLadenPfad3, zeile(RichEdit3));
  SetzeFocus(LetztesRTF);
  // One file is enough: the side without a match is passed on as an empty path.
  if (d1.isEmpty() && d3.isEmpty()) {
    MessageDlg(QStringLiteral("Vergleich neu öffnen\r\rKeine Datei in aktueller Zeile gefunden!"), dlg::Typ::Fehler,
               dlg::OK);
    return;
  }
  if (VergleichNeuOeffnen) VergleichNeuOeffnen(d1, d3);
}

void TVergleichenH1::BitBtn12Click() { Drucken(*fSeite1, QStringLiteral("Vergleich 1")); }
void TVergleichenH1::BitBtn13Click() { Drucken(*fSeite3, QStringLiteral("Vergleich 2")); }

// Prints what is visible, the side's tree or its text; titel is used only for text. Standard
// exceptions are reported, after which the focus is restored as on success.
void TVergleichenH1::Drucken(Seite& s, const QString& titel) {
  try {
    TDrucken1 drucken;
    Drucken1 = &drucken;
    if (PrintDialog1) drucken.PrintDialog1 = PrintDialog1;
    if (TabellenSichtbar()) drucken.TreeDrucken(s.baum);
    else drucken.MemoDrucken(s.text->Lines().Zeilen(), s.text->Font(), titel);
  } catch (const std::exception& e) {
    Fehler(QStringLiteral("Fehler Drucken Vergleich"), QString::fromUtf8(e.what()));
  }
  SetzeLetzesRichEdit();
}

void TVergleichenH1::CheckBox1Click() {
  // Synchronous running needs text in both panes, so this flag can be false while the box is
  // ticked. BitBtn18Click reads the flag, whereas the saved default takes the box itself.
  CheckBox1Checked = CheckBox1->isChecked() && RichEdit1->HatText() && RichEdit3->HatText();
  if (!CheckBox1->isChecked()) {
    SetzeLetzesRichEdit();
    return;
  }
  SetzeFocus(LetztesRTF);
  Folgen();
  QCoreApplication::processEvents();
}

void TVergleichenH1::CheckBox2Click() {
  // The trees' painting depends on "Farbig"; the text panes are coloured only through "F".
  if (TabellenSichtbar())
    for (THurcoBaum* b : {TabelleH1, TabelleH3}) SetzeTabelleHFont(b);
  SetzeLetzesRichEdit();
}

// --- default settings and font -------------------------------------------------------------

void TVergleichenH1::BitBtn19Click() {
  if (MessageDlg(QStringLiteral("Aktuelle Einstellungen als Standard sichern?"), dlg::Typ::Bestaetigung,
                 dlg::Ja | dlg::Nein) != dlg::Ja || !fProgIni)
    return;
  TMemIniFile& ini = *fProgIni;
  // RichEdit1 stands for all four panes, since BitBtn20Click gives them the same font.
  const QFont f = RichEdit1->Font();
  ini.WriteBool(kAbschnittH, QStringLiteral("Nebeneinander"), FensterAnordnenN);
  ini.WriteBool(kAbschnittH, QStringLiteral("Farbig"), CheckBox7->isChecked());
  ini.WriteBool(kAbschnittH, QStringLiteral("AutoVergleich"), CheckBox2->isChecked());
  ini.WriteBool(kAbschnittH, QStringLiteral("Synchron"), CheckBox1->isChecked());
  ini.WriteBool(kAbschnittH, QStringLiteral("PosUndGroeseMerken"), CheckBox3->isChecked());
  ini.WriteString(kAbschnittH, QStringLiteral("Font-Name"), f.family());
  // QFont has no character set to read back, so this value comes from a member.
  ini.WriteInteger(kAbschnittH, QStringLiteral("Font-Charset"), FontCharset);
  // Without a converter callback the fixed name clWindowText is stored, whatever FontColorWert
  // holds.
  ini.WriteString(kAbschnittH, QStringLiteral("Font-Color"),
                  FarbeZuText ? FarbeZuText(FontColorWert) : QStringLiteral("clWindowText"));
  ini.WriteString(kAbschnittH, QStringLiteral("Font-Pitch"), FontPitch);
  ini.WriteInteger(kAbschnittH, QStringLiteral("Font-Size"), f.pointSize());
  ini.WriteBool(kAbschnittH, QStringLiteral("Font-Bold"), f.bold());
  ini.WriteBool(kAbschnittH, QStringLiteral("Font-Italic"), f.italic());
  ini.WriteBool(kAbschnittH, QStringLiteral("Font-Underline"), f.underline());
  ini.WriteBool(kAbschnittH, QStringLiteral("Font-StrikeOut"), f.strikeOut());
  SetzeLetzesRichEdit();
}

void TVergleichenH1::BitBtn20Click() {
  // Stays empty when the user cancels, whether the choice came from the FontDialog1 callback or
  // from Qt's own dialog.
  std::optional<QFont> gewaehlt;
  if (FontDialog1) {
    gewaehlt = FontDialog1(RichEdit1->Font());
  } else {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, RichEdit1->Font(), this, QStringLiteral("Schriftart"));
    if (ok) gewaehlt = f;
  }
  if (gewaehlt) {
    SetzeSanduhr(true);
    // The flag and the hourglass are both reset behind the try block. The catch swallows
    // everything so that those resets are reached even when setting the font fails halfway.
    RichEdWndProcAktive = true;
    try {
      // Lives until the end of the try block and so spans the changes to all four panes.
      OhneZeichnen aus{RichEdit1, RichEdit2, RichEdit3, RichEdit4};
      for (TSynEdit* p : {RichEdit1, RichEdit2, RichEdit3, RichEdit4}) {
        p->SetFont(*gewaehlt);
        // Coloured text keeps its character colours.
        if (p == RichEdit2 || p == RichEdit4 || !CheckBox7->isChecked()) p->SetFontColor(TColor(RichEditFontColor));
        p->SetCaretXY({1, 1});
      }
      // The number panes depend on the font for their width, so this follows the loop that sets
      // it.
      for (TSynEdit* p : {RichEdit2, RichEdit4}) NummernBreiteAnpassen(*p);
      // QFontInfo describes the font actually in use, while QFont holds only the request, which
      // the system may have met with another font.
      FontPitch = QFontInfo(*gewaehlt).fixedPitch() ? QStringLiteral("Fixed") : QStringLiteral("Variable");
    } catch (...) {
    }
    RichEdWndProcAktive = false;
    SetzeSanduhr(false);
  }
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) SetzeTabelleHFont(b);
  SetzeLetzesRichEdit();
}
