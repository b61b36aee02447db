// The main window's "Vergl." button and the compare windows it opens: the
// window gets its hooks into the main window here.
#include "app/SendEmpf.h"

#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "common/CFileListBox.h"
#include "common/Doku_VAR.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "editor/EditLaden.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/SynEdit.h"
#include "transfer/HurcoKonvertierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// The partner of a program: its backup copy, or for a backup copy the program.
QString SicherungsPartner(const QString& datei, const QString& extKopie, const QString& extLaden, const QString& extSichern) {
  const QString ohne = DateinameOhneExt(datei, false);
  if (('.' + QFileInfo(datei).suffix()).toUpper() != extKopie.toUpper()) return ohne + extKopie;
  Q_UNUSED(extSichern);
  return ohne + extLaden;
}

bool IstSicherung(const QString& datei, const QString& extKopie) {
  return ('.' + QFileInfo(datei).suffix()).toUpper() == extKopie.toUpper();
}

} // namespace

TVergleichen1* TSendEmpf1::ErzeugeDateiVergleich(QWidget* quelle) {
  auto* v = new TVergleichen1;
  v->FOnVergleichNeuOeffnenEvent = [this](const QString& a, const QString& b) { VergleichNeuOeffnen(a, b); };
  v->FOnFehlerProdoEvent = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  v->FDatenFormatiereInZeilenendeCRLF = [this](const QString& Stri, bool MemoAktiv, int& Typ, QString& ZEnde) {
    return EditorText(DatenFormatiereInZeilenendeCRLF(Stri, MemoAktiv, Typ, ZEnde, nullptr));
  };
  v->FDatenFormatiereCRLFInZeilenendeSichereDatei = [this](const QString& Stri, const QString& DateiName,
                                                           const QString& ZEnde, int Typ) {
    DatenFormatiereCRLFInZeilenendeSichereDatei(Stri, DateiName, ZEnde, Typ, nullptr);
  };
  // Until the print set-up window joins, a pane goes straight to the printer.
  v->FOnDruckenEvent = [this](const QStringList& Zeilen, const QString& Titel) {
    LogDruckAuftrag auftrag;
    auftrag.QRMemo1 = Zeilen;
    auftrag.GBox2 = Titel;
    if (DruckEinrichtungZeigen) DruckEinrichtungZeigen(auftrag);
  };
  QsciLexer* h = nullptr;
  QFont schrift = quelle ? quelle->font() : QFont();
  if (auto* e = qobject_cast<TSynEdit*>(quelle)) {
    h = e->Highlighter();
    schrift = e->Font();
  }
  v->DefaultHighlighter1 = v->DefaultHighlighter2 = h;
  v->SynMemo1->SetHighlighter(h);
  v->SynMemo2->SetHighlighter(h);
  v->SetUserIni(UserIni);
  const QString daten = ErstelleDatenPfad(DatenPfadO);
  v->VerzeichnisGeLadenPfad1 = v->VerzeichnisGeLadenPfad2 = v->OpenDialogInitialDir = daten;
  for (TSynEdit* p : {v->SynMemo1, v->SynMemo2}) {
    QFont f = p->Font();
    f.setPointSize(schrift.pointSize() > 0 ? schrift.pointSize() : f.pointSize());
    f.setBold(schrift.bold());
    f.setItalic(schrift.italic());
    p->SetFont(f);
  }
  v->OpenDialogFilter = QStringLiteral("CNC-Dateien (*") + DatenEXTLaden + QStringLiteral(");;Alle Dateien (*)");
  v->SaveDialogFilter = v->OpenDialogFilter;
  v->show();
  QCoreApplication::processEvents();
  return v;
}

void TSendEmpf1::DateiVergleichLaden(TVergleichen1* v, const QString& datei1, const QString& datei2) {
  if (!datei1.isEmpty()) {
    v->GeladenerDateiName1 = datei1;
    v->BitBtnDOeffnen1Click(nullptr);
    v->VerzeichnisGeLadenPfad2 = v->VerzeichnisGeLadenPfad1;
    v->GeladenerDateiName2 = v->GeladenerDateiName1;
  }
  if (!datei2.isEmpty() && QFileInfo::exists(datei2)) {
    v->GeladenerDateiName2 = datei2;
    v->BitBtnDOeffnen2Click(nullptr);
  }
}

void TSendEmpf1::BitBtn45Click() {
  try {
    QWidget* seite = PageControl1 ? PageControl1->currentWidget() : nullptr;
    if (seite == TabSheet3) {
      TVergleichen1* v = ErzeugeDateiVergleich(SynMemoS);
      if (FileListBox1 && FileListBox1->currentItem() && !FileListBox1->FileName().isEmpty()) {
        const QString datei = FileListBox1->FileName();
        DateiVergleichLaden(v, datei, SicherungsPartner(datei, DatenEXTKopie, DatenEXTLaden, DatenEXTSichern));
      }
    } else if (seite == TabSheet1) {
      if (EmpfangenerDateiName.isEmpty()) return;
      TVergleichen1* v = ErzeugeDateiVergleich(SynMemoE);
      DateiVergleichLaden(v, EmpfangenerDateiName,
                          IstSicherung(EmpfangenerDateiName, DatenEXTKopie)
                              ? QString()
                              : SicherungsPartner(EmpfangenerDateiName, DatenEXTKopie, DatenEXTLaden, DatenEXTSichern));
    } else if (seite == TabSheet6 && SynMemoB && SynMemoB->isVisible()) {
      const bool geaendert = LabelPDateiStatus && LabelPDateiStatus->text() == QStringLiteral("geändert");
      const bool hatDatei = EditorDateiname != QStringLiteral("NoName");
      if (!hatDatei && !geaendert) return;
      TVergleichen1* v = ErzeugeDateiVergleich(SynMemoB);
      if (hatDatei) {
        DateiVergleichLaden(v, EditorDateiname, QString());
        if (!geaendert) {
          if (!IstSicherung(EditorDateiname, DatenEXTKopie))
            DateiVergleichLaden(v, QString(),
                                SicherungsPartner(EditorDateiname, DatenEXTKopie, DatenEXTLaden, DatenEXTSichern));
          return;
        }
      }
      // The text being edited but not yet saved goes beside the file.
      v->SynMemo2->SetText(SynMemoB->SelAvail() ? SynMemoB->SelText() : SynMemoB->Text());
      v->SynMemo2->SetModified(false);
      v->GeladenKonvertierenTyp2 = EditorGeladenKonvertierenTyp;
      v->GeladenerDateiZEnde2 = EditorZeilenende;
      v->GroupBox2->setTitle(QStringLiteral(" wird aktuell im Editor bearbeitet! "));
      v->ActionListAUpdate();
    }
  } catch (...) {
    // A failure ends the button's work; a window already shown stays.
  }
}

TVergleichenH1* TSendEmpf1::ErzeugeProgrammVergleich() {
  auto* v = new TVergleichenH1;
  v->FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  v->ProgBemLesen = [this](const QString& d, QPlainTextEdit* m) { ProgBemLesen(d, m); };
  v->ProgBemSichern = [this](const QString& d, QPlainTextEdit* m) { ProgBemSichern(d, m); };
  v->KonvertiereDatenEmpfangen = [this](QString& daten) {
    const int f = ::KonvertiereDatenEmpfangen(EditHurcoZeichen(), 1, daten, EditLadeFormat(this).Umgebung);
    return f > 0 ? f : -1;
  };
  v->KonvertiereDatenSenden = [this](int typ, const QString& daten) {
    QString d = daten;
    ::KonvertiereDatenSenden(EditHurcoZeichen(), typ, d, EditLadeFormat(this).Umgebung);
    return d;
  };
  v->VergleichNeuOeffnen = [this](const QString& a, const QString& b) { VergleichNeuOeffnen(a, b); };
  v->HilfeZeigen = [this](int k) { HilfeAnzeigen(k); };
  v->FarbeZuText = [](TFarbe f) { return ::FarbeZuText(f); };
  v->TextZuFarbe = [](const QString& t) { return ::TextZuFarbe(t); };
  v->EditorVergleichKonvertierenTyp = EditorVergleichKonvertierenTyp;
  v->DatenEXTBem = DatenEXTBem;
  v->SetProgIni(ProgIni.get());
  v->OpenDialogInitialDir = ErstelleDatenPfad(DatenPfadO);
  v->OpenDialogFilter = QStringLiteral("CNC-Dateien (*") + DatenEXTLaden + QStringLiteral(");;Alle Dateien (*)");
  v->SaveDialogFilter = v->OpenDialogFilter;
  v->EditKAText = EditKA ? EditKA->text() : QStringLiteral("(;");
  v->Farben.ZFarben = FarbProfil.ZFarben;
  v->Farben.ZFarbenHV = FarbProfil.ZFarbenHV;
  v->show();
  QCoreApplication::processEvents();
  return v;
}

void TSendEmpf1::VergleichNeuOeffnen(const QString& Datei1, const QString& Datei2) {
  try {
    TVergleichenH1* v = ErzeugeProgrammVergleich();
    if (!Datei1.isEmpty()) {
      v->OpenDialog1FileName = Datei1;
      v->BitBtn8Click(nullptr);
      v->VerzeichnisGeLadenPfad3 = v->VerzeichnisGeLadenPfad1;
      v->GeladenerDateiName3 = v->GeladenerDateiName1;
    }
    if (!Datei2.isEmpty()) {
      v->OpenDialog1FileName = Datei2;
      v->BitBtn5Click(nullptr);
    }
    if (!v->Verglichen) v->CheckBox7Click(v->CheckBox7);
  } catch (...) {
  }
}
