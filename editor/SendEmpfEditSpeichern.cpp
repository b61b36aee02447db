// Saving the edit tab's program: save, save as, and handing it to the send tab.
#include "app/SendEmpf.h"

#include "settings/DatenPfad.h"
#include "settings/SendEmpfVariablen.h"
#include "common/SteuerzeichenText.h"
#include "editor/EditSpeichern.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/SynEdit.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/Sicherungskopie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
// Questions of this part: a warning in which Yes abandons the save. Return
// (the default button) saves: a key pressed in passing loses no work.
bool Abbrechen(const QString& text) {
  Nachricht n;
  n.text = text;
  n.typ = dlg::Typ::Warnung;
  n.knoepfe = dlg::Ja | dlg::Nein;
  n.standard = dlg::Nein;
  // Only a clear Yes gives true; whatever else the dialog returns lets the save go on.
  return dialoge().zeige(n) == dlg::Ja;
}
} // namespace

// The result means that the save may go on, not that a name was found. Aus returns true with both
// names empty, and so does a save the user continues after the question. Callers therefore test
// the name for empty before they compare it with the target.
bool TSendEmpf1::ErmittleProgrammEditDateinamen(QString& DateiName, QString& DateiPfad, bool Meldung) {
  DateiName.clear();
  DateiPfad.clear();
  const NamensRegeln r = NamensRegelnAus(AktiveEinstellungen());
  // This decides how much text is searched: the Hurco detection gets the whole program joined with
  // CR LF, the other one only the part that its rules look at.
  const bool hurco = HurcoDateinameErmitteln && (r.AutoDateiname || r.AutoHandSichern);
  QString text;
  if (TabelleHAktiv()) {
    const QStringList daten = TabelleHDatenTexte(101);
    text = hurco ? daten.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") : NamensSuchText(daten, ZeilenEnde);
  } else {
    // The markers may stand anywhere in a long program: they are searched in
    // the document, and only what the detection reads of it is copied.
    text = hurco ? SynMemoB->Lines().Text() : NamensSuchAuszug(SynMemoB->Lines(), ZeilenEnde, r);
  }
  const EditNamensErgebnis e = ::ErmittleProgrammEditDateinamen(text, r, &EditHurcoZeichen());
  switch (e.art) {
    case EditNamensErgebnis::Aus: return true;
    case EditNamensErgebnis::Gefunden:
      DateiName = e.DateiName;
      DateiPfad = e.DateiPfad;
      return true;
    case EditNamensErgebnis::NichtGefunden:
      // With Meldung false the && stops before the question, so a silent caller simply gets false.
      // With Meldung true the answer is the result: No saves without a detected name, Yes ends the
      // save.
      return Meldung && !Abbrechen(KeinNameFrage(QStringLiteral("Programm Sichern "), LabelBDateiName->text()));
    case EditNamensErgebnis::Fehler:
      return Meldung && !Abbrechen(NamensFehlerFrage(LabelBDateiName->text()));
  }
  return false;
}

// A failing detection is not passed on: any exception ends as a null string, which the caller has
// to treat as no name.
QString TSendEmpf1::HurcoProgrammEditDateiname() {
  QString text;
  if (TabelleHAktiv()) text = TabelleHDatenTexte(101).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  else text = SynMemoB->Lines().Zeilen().join(QStringLiteral("\r\n"));
  try {
    return HurcoDateiname(EditHurcoZeichen(), text, DatenEXTSichern);
  } catch (...) {
    return QString();
  }
}

// Writes the text editor under EditorDateiname, so a new name has to be set before the call and
// taken back by the caller when false comes back. The saved state is not touched here; NachSichern
// sets it from the result.
bool TSendEmpf1::ProgrammSichern() {
  EditWarten warten;
  try {
    // A write-protected program is refused even where the user could replace it.
    if (IstDateiSchreibgeschuetzt(EditorDateiname)) {
      FehlerProdo(QStringLiteral("Fehler (119) Daten-Sichern"),
                  QStringLiteral("Fehler beim Programm-Sichern der Datei (") + EditorDateiname +
                      QStringLiteral(") , Datei ist Schreibgesch\u00fctzt! ") + SchreibschutzGrund(EditorDateiname));
      return false;
    }
    // A write that fails throws, which skips the remark and the list update below; the handler
    // shows the reason and returns false.
    SchreibeProgrammZeilen(this, SynMemoB->Lines(), EditorDateiname, EditorZeilenende,
                           EditorGeladenKonvertierenTyp, LabelPDateiTyp);
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (119) Daten-Sichern"), QStringLiteral("Fehler beim Programm-Sichern der Datei (") +
                                                                  EditorDateiname + QStringLiteral(")! ") +
                                                                  QString::fromStdString(e.what()));
    return false;
  }
  // The remark follows only once the program itself is written. The enabled button serves as the
  // sign that there is a remark to save, which is why BitBtn7Click enables it before it saves
  // under a new name.
  if (BitBtn37->isEnabled()) ProgBemSichern(EditorDateiname, EditBBem);
  SetzeDokuStatusUndDateiname(EditorDateiname, EditBBem);
  // A program saved into the send folder shown appears in its list at once.
  if (QFileInfo(EditorDateiname).absolutePath() == QDir(AngezeigterSendeOrdner()).absolutePath())
    SendeDateiListeAktualisieren();
  return true;
}

namespace {
// Writes the view that is shown; true when it was written.
bool SchreibeAnsicht(TSendEmpf1* w) {
  if (w->TabelleHAktiv()) {
    w->ProgrammSichernHurco();
    return true;
  }
  return w->ProgrammSichern();
}

// After a failed write nothing changes here, so a program with unsaved changes still counts as
// unsaved and BitBtn5Click goes on asking before it clears the editor.
void NachSichern(TSendEmpf1* w, bool ok) {
  if (ok) {
    w->LabelPDateiStatus->setText(QStringLiteral("gesichert"));
    EditorGesichert = true;
    w->SynMemoB->SetModified(false);
  }
}
} // namespace

void TSendEmpf1::BitBtn6Click(QObject*) {
  // A program without a name cannot be written in place. BitBtn7Click sets the focus and starts
  // the timer on its own, so this path returns at once.
  if (LabelBDateiName->text() == kOhneDateiname) {
    BitBtn7Click(BitBtn7);
    return;
  }
  // The check and the write sit in a lambda so that its returns leave only this block: the focus
  // and the timer start below also follow an abandoned save.
  [&] {
    if ((AutoDateiname || AutoHandSichern) && PruefungDateinamEditor) {
      QString name, pfad;
      if (!ErmittleProgrammEditDateinamen(name, pfad, true)) return;
      const EditNamensErgebnis n{EditNamensErgebnis::Gefunden, name, pfad};
      const QString o = ErstelleDatenPfad(DatenPfadO), s = ErstelleDatenPfad(DatenPfadS);
      // An empty name means that the detection is off or the user chose to save without one, so
      // there is nothing to compare. The question appears only when the name found does not fit
      // the path of the file.
      if (!name.isEmpty() && !ZielPasst(EditorDateiname, n, o, s) &&
          Abbrechen(AbweichungFrageSichern(EditorDateiname, ErwarteterPfad(EditorDateiname, n, o, s))))
        return;
    }
    NachSichern(this, SchreibeAnsicht(this));
  }();
  EditorFokus(this);
  TimerEnter->start();
}

void TSendEmpf1::BitBtn7Click(QObject*) {
  const bool hatDatei = LabelBDateiName->text() != kOhneDateiname;
  const NamensRegeln r = NamensRegelnAus(AktiveEinstellungen());
  QString vorschlag;
  // The proposal is only a help. If building it throws, it stays empty and the dialog opens all
  // the same.
  try {
    EditNamensErgebnis n;
    if (AutoDateiname || AutoHandSichern) {
      QString name, pfad;
      // Asked silently, because no target is chosen yet; the check with questions follows once the
      // dialog has given a path.
      if (ErmittleProgrammEditDateinamen(name, pfad, false) && !name.isEmpty())
        n = EditNamensErgebnis{EditNamensErgebnis::Gefunden, name, pfad};
    }
    vorschlag = SpeichernAlsVorschlag(n, EditorDateiname, hatDatei, r, ErstelleDatenPfad(DatenPfadS));
  } catch (...) {
  }
  // Types 1 and 2 keep their number as filter index and any other type becomes 3. typAusFilter
  // maps back: type -1 gives index 3, and index 3 gives -1 again.
  if (TabelleHAktiv() && EditorVergleichKonvertierenTyp == 2)
    SaveDialog1FilterIndex = EditorGeladenKonvertierenTyp == 1 ? 1 : EditorGeladenKonvertierenTyp == 2 ? 2 : 3;
  const QString filter = QStringLiteral("CNC-Dateien (*") + DatenEXTSichern + QStringLiteral(");;Alle Dateien (*)");
  QString datei = dialoge().speichereDatei(QStringLiteral("Speichern als"), vorschlag, filter);
  // A program without a name is proposed as the extension alone: taken as it
  // stands it would become a hidden file that no list shows. The dialog asks again.
  while (!datei.isEmpty() && OhneNamenVorDerEndung(datei)) {
    MessageDlg(KeinNameVorDerEndungText(QFileInfo(datei).fileName()), dlg::Typ::Warnung, dlg::OK);
    datei = dialoge().speichereDatei(QStringLiteral("Speichern als"), datei, filter);
  }
  // Cancelling ends here, before the editor's file name is touched.
  if (datei.isEmpty()) {
    EditorFokus(this);
    TimerEnter->start();
    return;
  }
  SaveDialog1FileName = datei;
  // The write takes its target from EditorDateiname, so the new name must be set first. The old
  // one is kept to be put back when the write fails.
  const QString alterName = EditorDateiname;
  // Also used to go back to a program without a name: the placeholder is then shown as it stands
  // and without a tooltip, while a real path shows its file name and has the full path as tooltip.
  auto setzeName = [this](const QString& name) {
    EditorDateiname = name;
    LabelBDateiName->setToolTip(name == kOhneDateiname ? QString() : name);
    LabelBDateiName->setText(name == kOhneDateiname ? name : QFileInfo(name).fileName());
  };
  auto typAusFilter = [this] {
    if (TabelleHAktiv()) EditorGeladenKonvertierenTyp = SaveDialog1FilterIndex == 1 ? 1 : SaveDialog1FilterIndex == 2 ? 2 : -1;
  };
  [&] {
    // A template is written without the name check and without taking the companion file along.
    // The other steps are the same as below: set the name, write, put the old name back on
    // failure.
    if (IstVorlagenDatei(datei, ProgPfad)) {
      setzeName(datei);
      typAusFilter();
      const bool ok = SchreibeAnsicht(this);
      if (!ok) setzeName(alterName);
      NachSichern(this, ok);
      CheckBox7Click(nullptr);
      return;
    }
    if ((AutoDateiname || AutoHandSichern) && PruefungDateinamEditor) {
      QString name, pfad;
      if (!ErmittleProgrammEditDateinamen(name, pfad, true)) return;
      const EditNamensErgebnis n{EditNamensErgebnis::Gefunden, name, pfad};
      const QString o = ErstelleDatenPfad(DatenPfadO), s = ErstelleDatenPfad(DatenPfadS);
      if (!name.isEmpty() && !ZielPasst(datei, n, o, s) &&
          Abbrechen(AbweichungFrageSichernAls(datei, ErwarteterPfad(datei, n, o, s))))
        return;
    }
    QString dokuAlt, dokuNeu;
    // Both companion names are worked out before setzeName, which overwrites the old path. For an
    // unchanged target they stay empty; otherwise the removal below would delete the very file
    // that is to be copied.
    if (datei != EditorDateiname) {
      const SicherungsRegeln regeln = SicherungsRegelnAus(AktiveEinstellungen(), DatenEXTDoku);
      dokuAlt = BegleitdateiName(EditorDateiname, DatenEXTDoku, regeln);
      dokuNeu = BegleitdateiName(datei, DatenEXTDoku, regeln);
    }
    setzeName(datei);
    // ProgrammSichern saves the remark only while this button is enabled. A remark that was not
    // changed would otherwise not be written for the new file name.
    if (!EditBBem->toPlainText().isEmpty()) BitBtn37->setEnabled(true);
    if (EditorVergleichKonvertierenTyp == 2) typAusFilter();
    const bool ok = SchreibeAnsicht(this);
    if (!ok) setzeName(alterName);
    NachSichern(this, ok);
    CheckBox7Click(nullptr);
    // The companion file moves along only after a successful write. QFile::copy does not overwrite
    // an existing file, so a file of the new name is removed first.
    if (ok && !dokuAlt.isEmpty() && QFile::exists(dokuAlt)) {
      QFile::remove(dokuNeu);
      QFile::copy(dokuAlt, dokuNeu);
      // Set again because the call in ProgrammSichern ran before this copy existed.
      SetzeDokuStatusUndDateiname(EditorDateiname, EditBBem);
    }
  }();
  EditorFokus(this);
  TimerEnter->start();
}

void TSendEmpf1::BitBtn10Click(QObject*) {
  // The program is handed over by its file name and not as text, so it needs a name and a saved
  // state; otherwise the send tab would get an older content than the editor shows.
  if (!EditorGesichert || LabelBDateiName->text() == kOhneDateiname) {
    MessageDlg(NichtGesichertText(LabelBDateiName->text()), dlg::Typ::Information, dlg::OK);
    EditorFokus(this);
    return;
  }
  PageControl1->setCurrentWidget(TabSheet3);
  BitBtn28Click(SenderMarke("BitBtn10"));
  EditFileModified = true;
  // The name has to be in place before BitBtn29Click runs. Both calls get the marker of BitBtn10
  // as their sender instead of a button of the send tab.
  OpenDialog1FileName = EditorDateiname;
  BitBtn29Click(SenderMarke("BitBtn10"));
}
