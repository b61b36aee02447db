// Saving what the user changed in the text or hex view of the preview, back to
// the shown file or under a new name, and the text view's status bar.
#include "docmanager/DokuSuchen.h"
#include "docmanager/HexAnsicht.h"
#include "docmanager/VorschauBereich.h"
#include "docmanager/VorschauText.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Dialoge.h"

#include <QFileInfo>
#include <QPushButton>
#include <QVariant>

bool TVorschauBereich::TextAnsichtSichtbar() const {
  // The text of a PDF shown as text is no file of its own: it is never saved over the PDF.
  return F.PanelSynMemo->isVisible() && PDFAlsText->property("Tag").toInt() == 0;
}

bool TVorschauBereich::HexAnsichtSichtbar() const { return Hex->isVisible(); }

void TVorschauBereich::SichernFehler(const QString& FehlerM1, const QString& FehlerM2) {
  MessageDlg(FehlerM1 + QStringLiteral("\r\r") + FehlerM2, dlg::Typ::Fehler, dlg::OK);
}

bool TVorschauBereich::VorschauSichernClick() {
  if (F.LetzteVorschauDatei.isEmpty()) return false;
  if (TextAnsichtSichtbar()) {
    Text->SynMemo1->setFocus();
    VorschauSichern->setEnabled(false);
    // A failed save leaves the text modified, so the button comes back.
    const bool ok = Text->Sichern(F.LetzteVorschauDatei);
    VorschauSichern->setEnabled(!ok);
    return ok;
  }
  if (HexAnsichtSichtbar()) {
    Hex->setFocus();
    const bool ok = Hex->Sichern(F.LetzteVorschauDatei);
    if (ok) VorschauSichern->setEnabled(false);
    return ok;
  }
  return false;
}

bool TVorschauBereich::VorschauSichernAlsClick() {
  QWidget* ansicht = TextAnsichtSichtbar() ? static_cast<QWidget*>(Text->SynMemo1)
                     : HexAnsichtSichtbar() ? static_cast<QWidget*>(Hex)
                                            : nullptr;
  if (!ansicht) return false;
  ansicht->setFocus();
  const QString neu = VorschauSichernAlsName(F.LetzteVorschauDatei);
  if (neu.isEmpty()) return false;
  const QString alt = F.LetzteVorschauDatei;
  F.LetzteVorschauDatei = neu;
  if (VorschauSichernClick()) {
    SetzeObjektBeschriftung(neu);
    return true;
  }
  // Not written: the preview still stands for the file it came from.
  F.LetzteVorschauDatei = alt;
  return false;
}

bool TVorschauBereich::AenderungDarfVerlorenGehen(const QString& abbrechenFrage) {
  TextStatusAktualisieren();  // an edit typed just now counts too
  if (!VorschauSichern->isVisible() || !VorschauSichern->isEnabled()) return true;
  Nachricht n;
  n.text = QStringLiteral("Die Datei \"") + QFileInfo(F.LetzteVorschauDatei).fileName() +
           QStringLiteral("\" wurde verändert!\r\rWenn Sie jetzt nicht abbrechen, gehen diese Änderungen verloren!\r\r") +
           abbrechenFrage;
  n.typ = dlg::Typ::Warnung;
  n.knoepfe = dlg::Ja | dlg::Nein;
  // "Ja" cancels and keeps the edit: Esc and the box's close button must not drop it.
  n.behaltenKnopf = dlg::Ja;
  return dialoge().zeige(n) == dlg::Nein;
}

void TVorschauBereich::TextStatusAktualisieren() {
  if (!F.PanelSynMemo->isVisible()) return;
  if (SynEditDataModule1) SynEditDataModule1->StatusBarPanelsUpdate(Text->StatusBarSynMemo, Text->SynMemo1);
  if (TextAnsichtSichtbar()) VorschauSichern->setEnabled(Text->SynMemo1->Modified());
}
