// The main window's "Vergl." button and the compare windows it opens (the
// window gets its hooks into the main window here), and "Su&chen nach".
#include "app/SendEmpf.h"

#include "settings/DatenPfad.h"
#include "compare/VergleichStart.h"
#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "common/CFileListBox.h"
#include "common/Doku_VAR.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "editor/BemSuchen.h"
#include "editor/EditLaden.h"
#include "editor/HurcoBaum.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/SynEdit.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/OrdnerListe.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <stdexcept>

namespace {

// The partner of a program: its backup copy, or for a backup copy the program.
QString SicherungsPartner(const QString& datei, const QString& extKopie, const QString& extLaden, const QString& extSichern) {
  // The extensions carry their own dot. QFileInfo::suffix() gives the part after the last dot
  // without it, so a dot is put in front before the comparison, which ignores case. With extKopie
  // ".SIK" and extLaden ".H", "TEIL.H" gives the bare name plus ".SIK", and "TEIL.sik" gives the
  // bare name plus ".H". Whether the partner exists is not checked here; DateiVergleichLaden does
  // that.
  const QString ohne = DateinameOhneExt(datei, false);
  if (('.' + QFileInfo(datei).suffix()).toUpper() != extKopie.toUpper()) return ohne + extKopie;
  Q_UNUSED(extSichern);
  return ohne + extLaden;
}

// The same test as in SicherungsPartner. Callers use it where a backup copy shall be opened alone,
// without looking for a partner.
bool IstSicherung(const QString& datei, const QString& extKopie) {
  return ('.' + QFileInfo(datei).suffix()).toUpper() == extKopie.toUpper();
}

// Declared ahead because BitBtn45Click calls it, while its body stands further down in the second
// unnamed namespace.
void HurcoBaumVergleichOeffnen(TSendEmpf1& W);

// The edit tab's program through the node stream: the compare tree gets its own copy.
std::unique_ptr<THurcoKnoten> BaumKopie(THurcoGriff wurzel) {
  // The children of the root are written one after another, the root itself is not. Reading them
  // back yields nodes that share nothing with the edit tab's tree, so edits in one tree do not
  // reach the other.
  QByteArray strom;
  for (int i = 0; i < wurzel.anzahl(); ++i) SchreibeKnoten(*wurzel.kind(i), strom);
  auto kopie = std::make_unique<THurcoKnoten>();
  // LeseKnoten moves pos on past the node it read. The loop ends at the end of the stream or at
  // the first node that cannot be read; what was read up to there is kept.
  qsizetype pos = 0;
  while (pos < strom.size())
    if (auto k = LeseKnoten(strom, pos)) kopie->anhaengen(std::move(k));
    else break;
  return kopie;
}

} // namespace

// Sets the hooks first, then highlighter, settings, folders and font, and shows the window last.
// The window has no parent and deletes itself on closing (WA_DeleteOnClose), so callers use the
// returned pointer for loading and do not free it. quelle is the view whose font and colouring the
// panes take over; null leaves the panes their own font size.
TVergleichen1* TSendEmpf1::ErzeugeDateiVergleich(QWidget* quelle) {
  auto* v = new TVergleichen1;
  v->FOnVergleichNeuOeffnenEvent = [this](const QString& a, const QString& b) { VergleichNeuOeffnen(a, b); };
  v->FOnFehlerProdoEvent = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  v->FDatenFormatiereInZeilenendeCRLF = [this](const QString& Stri, bool MemoAktiv, int& Typ, QString& ZEnde) {
    return EditorText(DatenFormatiereInZeilenendeCRLF(Stri, MemoAktiv, Typ, ZEnde, nullptr));
  };
  v->FDatenInPaneLaden = [this](QByteArrayView Bytes, TSynEdit& Pane, int& Typ, QString& ZEnde) {
    // As the edit tab reads a program: a Hurco form is decoded from the whole text.
    const LadeFormat format = EditLadeFormat(this);
    // These two types need the whole text for decoding. False tells the window that nothing was
    // loaded here and the pane is unchanged.
    if (format.EditorVergleichKonvertierenTyp == 1 || format.EditorVergleichKonvertierenTyp == 2) return false;
    QBuffer quelle;
    // fromRawData makes no copy, so the buffer reads the caller's bytes directly. That holds
    // because buffer and reader both end with this call.
    quelle.setData(QByteArray::fromRawData(Bytes.data(), Bytes.size()));
    if (!quelle.open(QIODevice::ReadOnly)) return false;
    TEditorDateiLeser leser(quelle, format.ZeilenEnde);
    // Erkenne has to run first: it finds the line end, and the size estimate is asked for after it
    // has succeeded. The -1 stands for failure and keeps SetTextUtf8 from being called at all.
    const qsizetype n = leser.Erkenne(ZEnde) ? leser.DokumentBytesGeschaetzt() : -1;
    if (n < 0 || !Pane.SetTextUtf8(n, [&](const TUtf8Abgabe& a) { return leser.Liefere(a); }))
      throw std::runtime_error(quelle.errorString().toStdString());
    Typ = kktText;
    return true;
  };
  // The window hands over its text without its placeholder rows: a line of
  // the file that reads as one is written like any other.
  v->FDatenFormatiereCRLFInZeilenendeSichereDatei = [this](const QString& Stri, const QString& DateiName,
                                                           const QString& ZEnde, int Typ) {
    // A text that ends in CR LF gives an empty last row: "A\r\nB\r\n" becomes "A", "B" and "".
    SchreibeProgrammZeilen(this, Stri.split(QStringLiteral("\r\n")), DateiName, ZEnde, Typ, nullptr, false);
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
  // An editor pane knows its highlighter and its font itself; for other views the widget font read
  // above stays in force.
  if (auto* e = qobject_cast<TSynEdit*>(quelle)) {
    h = e->Highlighter();
    schrift = e->Font();
  } else {
    // The send and receive tabs show their data in plain text views, coloured
    // by the CNC highlighter while "Farbig" is ticked.
    h = KontrollFensterHighlighter(quelle);
  }
  // Both sides share this one highlighter object.
  v->DefaultHighlighter1 = v->DefaultHighlighter2 = h;
  v->SynMemo1->SetHighlighter(h);
  v->SynMemo2->SetHighlighter(h);
  // Must come before show(): the window's showEvent takes the stored place from these settings and
  // would keep the default place without them.
  v->SetUserIni(UserIni);
  const QString daten = ErstelleDatenPfad(DatenPfadO);
  v->VerzeichnisGeLadenPfad1 = v->VerzeichnisGeLadenPfad2 = v->OpenDialogInitialDir = daten;
  for (TSynEdit* p : {v->SynMemo1, v->SynMemo2}) {
    QFont f = p->Font();
    // pointSize() is -1 for a font sized in pixels; the pane then keeps its own size.
    f.setPointSize(schrift.pointSize() > 0 ? schrift.pointSize() : f.pointSize());
    f.setBold(schrift.bold());
    f.setItalic(schrift.italic());
    p->SetFont(f);
  }
  v->OpenDialogFilter = QStringLiteral("CNC-Dateien (*") + DatenEXTLaden + QStringLiteral(");;Alle Dateien (*)");
  v->SaveDialogFilter = v->OpenDialogFilter;
  v->show();
  // Lets the window appear before the caller starts loading files into it.
  QCoreApplication::processEvents();
  return v;
}

// Loads the left and then the right side; an empty name leaves out that side. The name goes into
// its field first, and the click handler is called with no button as sender. BitBtn45Click also
// uses it twice, once for each side.
void TSendEmpf1::DateiVergleichLaden(TVergleichen1* v, const QString& datei1, const QString& datei2) {
  if (!datei1.isEmpty()) {
    v->GeladenerDateiName1 = datei1;
    v->BitBtnDOeffnen1Click(nullptr);
    // The right side takes folder and name from what the left one has after loading, so this must
    // follow the click. It is done even when no second file comes.
    v->VerzeichnisGeLadenPfad2 = v->VerzeichnisGeLadenPfad1;
    v->GeladenerDateiName2 = v->GeladenerDateiName1;
  }
  // A program without a backup copy is an ordinary case: the right side then stays empty.
  if (!datei2.isEmpty() && QFileInfo::exists(datei2)) {
    v->GeladenerDateiName2 = datei2;
    v->BitBtnDOeffnen2Click(nullptr);
  }
}

// Picks the source by the current tab: the selected file of the send tab, the received file, or
// the program in the edit tab, shown there either as text or as a Hurco tree. Other tabs do
// nothing.
void TSendEmpf1::BitBtn45Click() {
  try {
    QWidget* seite = PageControl1 ? PageControl1->currentWidget() : nullptr;
    if (seite == TabSheet3) {
      TVergleichen1* v = ErzeugeDateiVergleich(SynMemoS);
      // With no file selected the send tab still opens an empty window, in which files can be
      // chosen.
      if (FileListBox1 && !FileListBox1->FileName().isEmpty()) {
        const QString datei = FileListBox1->FileName();
        DateiVergleichLaden(v, datei, SicherungsPartner(datei, DatenEXTKopie, DatenEXTLaden, DatenEXTSichern));
      }
    } else if (seite == TabSheet1) {
      if (EmpfangenerDateiName.isEmpty()) return;
      TVergleichen1* v = ErzeugeDateiVergleich(SynMemoE);
      // A received backup copy is opened alone; the empty second name makes DateiVergleichLaden
      // skip the right side.
      DateiVergleichLaden(v, EmpfangenerDateiName,
                          IstSicherung(EmpfangenerDateiName, DatenEXTKopie)
                              ? QString()
                              : SicherungsPartner(EmpfangenerDateiName, DatenEXTKopie, DatenEXTLaden, DatenEXTSichern));
    } else if (seite == TabSheet6 && SynMemoB && SynMemoB->isVisible()) {
      // The status label is the source of the changed state here, so its wording must match the
      // text that is compared.
      const bool geaendert = LabelPDateiStatus && LabelPDateiStatus->text() == QStringLiteral("geändert");
      const bool hatDatei = EditorDateiname != kOhneDateiname;
      // With neither a file nor changes there is nothing to show, so no window is created.
      if (!hatDatei && !geaendert) return;
      TVergleichen1* v = ErzeugeDateiVergleich(SynMemoB);
      if (hatDatei) {
        DateiVergleichLaden(v, EditorDateiname, QString());
        if (!geaendert) {
          // Unchanged text equals its file, so the backup copy is the useful partner. Changed text
          // skips this and goes into the right pane further down.
          if (!IstSicherung(EditorDateiname, DatenEXTKopie))
            DateiVergleichLaden(v, QString(),
                                SicherungsPartner(EditorDateiname, DatenEXTKopie, DatenEXTLaden, DatenEXTSichern));
          return;
        }
      }
      // The text being edited but not yet saved goes beside the file.
      v->SynMemo2->SetText(SynMemoB->SelAvail() ? SynMemoB->SelText() : SynMemoB->Text());
      // Setting the text counts as an edit. Without this reset, closing the window would ask about
      // losing text that the editor still holds.
      v->SynMemo2->SetModified(false);
      // The right side was filled without the loading path, so the conversion type, line end and
      // title that loading would provide are set by hand.
      v->GeladenKonvertierenTyp2 = EditorGeladenKonvertierenTyp;
      v->GeladenerDateiZEnde2 = EditorZeilenende;
      v->GroupBox2->setTitle(QStringLiteral(" wird aktuell im Editor bearbeitet! "));
      v->ActionListAUpdate();
    } else if (seite == TabSheet6 && TabelleH && TabelleH->isVisible()) {
      HurcoBaumVergleichOeffnen(*this);
    }
  } catch (...) {
    // A failure ends the button's work; a window already shown stays.
  }
}

namespace {

// The edit tab's Hurco program beside its file or its backup copy.
void HurcoBaumVergleichOeffnen(TSendEmpf1& W) {
  const bool geaendert = W.LabelPDateiStatus && W.LabelPDateiStatus->text() == QStringLiteral("geändert");
  const bool hatDatei = W.EditorDateiname != kOhneDateiname;
  // The same rule as for the text view: no file and no change means no window.
  if (!hatDatei && !geaendert) return;
  TVergleichenH1* v = W.ErzeugeProgrammVergleich();
  const QString name = QFileInfo(W.EditorDateiname).fileName();
  if (hatDatei && !geaendert) {
    // The file and, when there is one, its backup copy.
    const QString partner = DateinameOhneExt(W.EditorDateiname, false) + W.DatenEXTKopie;
    // The partner is offered when the file is not itself a backup copy and the copy exists;
    // otherwise the second name is empty.
    const bool mitPartner = !IstSicherung(W.EditorDateiname, W.DatenEXTKopie) && QFileInfo::exists(partner);
    v->ZweiDateienOeffnen(W.EditorDateiname, mitPartner ? partner : QString());
    // Runs when opening the files has not led to a compare already.
    if (!v->Verglichen) v->CheckBox7Click(v->CheckBox7);
    return;
  }
  if (hatDatei) {
    // The file goes to the left side through the handler of its open button, with the name set
    // beforehand. Folder and name are copied to the right side afterwards, since the handler is
    // what fills them.
    v->OpenDialog1FileName = W.EditorDateiname;
    v->BitBtn8Click(nullptr);
    v->VerzeichnisGeLadenPfad3 = v->VerzeichnisGeLadenPfad1;
    v->GeladenerDateiName3 = v->GeladenerDateiName1;
    v->SetzeTabelleHVisible(true);
  }
  // The program being edited goes to the right side as it stands.
  v->TabelleH3->modell()->setzeBaum(BaumKopie(W.TabelleH->modell()->wurzel()));
  if (hatDatei) v->SetzeTabelleHFont(v->TabelleH3);
  v->GroupBox3->setTitle(name + QStringLiteral(" wird aktuell im Editor bearbeitet!"));
  // Replaces the name copied from the left side above; without a file it is the editor's marker
  // for an unnamed program.
  v->GeladenerDateiName3 = W.EditorDateiname;
  v->BitBtn7->setEnabled(true);
  v->BitBtn13->setEnabled(true);
  // Without a file the left side is empty, so nothing is compared and BitBtn1 is not enabled.
  if (!hatDatei) return;
  v->BitBtn1->setEnabled(true);
  v->CheckBox1Checked = v->CheckBox1->isChecked();
  if (v->CheckBox2->isChecked()) v->VergleichenClick();
  else v->CheckBox7Click(v->CheckBox7);
}

} // namespace

// The search text lives with the main window for the program's run; the
// other options go with its program options into Millora.INI.
const char* const kBemSuchenText = "BemSuchenEditSuchText";

// Fills the dialog from the stored options, runs it, and writes the options back however it was
// closed. The dialog lives on the stack of this call, so the hooks may hold W by reference.
void BemSuchenStarten(TSendEmpf1& W, const std::function<void(TBemSuchen1&)>& zeigen) {
  const QString DatenEXT2 = W.DatenEXTSichern;
  TBemSuchen1 d(&W);
  const QString ordner = W.DirectoryListBox1 && !W.DirectoryListBox1->Directory().isEmpty()
                             ? W.DirectoryListBox1->Directory()
                             : ErstelleDatenPfad(W.DatenPfadO);
  d.LabelSuchVerzeichnis->setText(ordner);
  BemSuchenOptionen& o = W.Optionen.BemSuchen;
  // The order of the four file kinds is tied to the four flags, and the rows are read back by the
  // same index after the dialog. An extension ".X" becomes the pattern "*.X".
  d.SetzeDateiArten({u'*' + W.DatenEXTBem, u'*' + DatenEXT2, u'*' + W.DatenEXTKopie, QStringLiteral("*.*")},
                    {o.CheckListBox1Checked, o.CheckListBox2Checked, o.CheckListBox3Checked, o.CheckListBox4Checked});
  d.CheckBoxImDateinamen->setChecked(o.CheckBoxImDateinamenChecked);
  d.CheckBoxImDateininhalt->setChecked(o.CheckBoxImDateininhaltChecked);
  d.CheckBoxMitUnterordner->setChecked(o.CheckBoxMitUnterordnerChecked);
  // Before the first search the property does not exist; an invalid QVariant gives an empty text.
  d.EditSuch->setText(W.property(kBemSuchenText).toString());
  if (auto* farbig = W.findChild<QCheckBox*>(QStringLiteral("CheckBoxDatenFarbigF")))
    d.CheckBoxFarbigS->setChecked(farbig->isChecked());
  if (W.SynMemoS) {
    const QFont quelle = W.SynMemoS->font();
    QFont f = d.SynMemoS->Font();
    if (quelle.pointSize() > 0) f.setPointSize(quelle.pointSize());
    f.setBold(quelle.bold());
    f.setItalic(quelle.italic());
    d.SynMemoS->SetFont(f);
  }
  d.DatenEXTBem = W.DatenEXTBem;
  d.DatenEXT2 = DatenEXT2;
  d.OhneExt = [&W](const QString& n) { return W.DateinameOhneExtSichern(n, false); };
  d.ZeileAnzeigen = [&W](const QString& z) { return W.WandleStriMitSteuerzeichenNachHEXimStri(u'$', z); };
  // Takes a found program over into the send tab and returns false when that tab is not the
  // current one. The folder is set before the file name, so that the name refers to the right
  // folder.
  d.Uebernehmen = [&W](const QString& programm) {
    if (!W.PageControl1 || W.PageControl1->currentWidget() != W.TabSheet3) return false;
    const QFileInfo fi(programm);
    if (W.DirectoryListBox1 && QDir(W.DirectoryListBox1->Directory()) != QDir(fi.absolutePath()))
      W.DirectoryListBox1->SetDirectory(fi.absolutePath());
    if (W.EditFile) W.EditFile->setText(fi.fileName());
    // With no current row in the file list, the program is loaded for sending directly.
    if (!W.FileListBox1 || W.FileListBox1->currentRow() < 0) W.DatenLadenZumSenden(programm);
    return true;
  };
  if (zeigen) zeigen(d);
  else d.exec();
  // A missing row counts as not ticked.
  auto haken = [&d](int i) {
    const QListWidgetItem* item = d.CheckListBox1->item(i);
    return item && item->checkState() == Qt::Checked;
  };
  o.CheckListBox1Checked = haken(0);
  o.CheckListBox2Checked = haken(1);
  o.CheckListBox3Checked = haken(2);
  o.CheckListBox4Checked = haken(3);
  o.CheckBoxImDateinamenChecked = d.CheckBoxImDateinamen->isChecked();
  o.CheckBoxImDateininhaltChecked = d.CheckBoxImDateininhalt->isChecked();
  o.CheckBoxMitUnterordnerChecked = d.CheckBoxMitUnterordner->isChecked();
  W.setProperty(kBemSuchenText, d.EditSuch->text());
  try {
    if (W.PageControl1 && W.PageControl1->currentWidget() == W.TabSheet3 && W.FileListBox1) W.FileListBox1->setFocus();
  } catch (...) {
  }
}

// Makes the window for comparing programs as trees. All hooks and settings are in place before
// show(), as in ErzeugeDateiVergleich.
TVergleichenH1* TSendEmpf1::ErzeugeProgrammVergleich() {
  auto* v = new TVergleichenH1;
  v->FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  v->ProgBemLesen = [this](const QString& d, QPlainTextEdit* m) { ProgBemLesen(d, m); };
  v->ProgBemSichern = [this](const QString& d, QPlainTextEdit* m) { ProgBemSichern(d, m); };
  v->KonvertiereDatenEmpfangen = [this](QString& daten) {
    // Zero and negative results are both reported as -1, so the window has to tell just a positive
    // type from a failure.
    const int f = ::KonvertiereDatenEmpfangen(EditHurcoZeichen(), 1, daten, EditLadeFormat(this).Umgebung);
    return f > 0 ? f : -1;
  };
  v->KonvertiereDatenSenden = [this](int typ, const QString& daten) {
    // The conversion works in place, so it gets a copy and the caller's text stays as it is.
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
  // The window gets a plain pointer; the settings still belong to the main window.
  v->SetProgIni(ProgIni.get());
  v->OpenDialogInitialDir = ErstelleDatenPfad(DatenPfadO);
  v->OpenDialogFilter = QStringLiteral("CNC-Dateien (*") + DatenEXTLaden + QStringLiteral(");;Alle Dateien (*)");
  v->SaveDialogFilter = v->OpenDialogFilter;
  // Without the input field the comment characters default to "(;".
  v->EditKAText = EditKA ? EditKA->text() : QStringLiteral("(;");
  v->Farben.ZFarben = FarbProfil.ZFarben;
  v->Farben.ZFarbenHV = FarbProfil.ZFarbenHV;
  v->DirekthilfeUmschalten = [this] { DirekthilfeMausClick(); };
  v->HurcoZeichen = &EditHurcoZeichen();
  v->TabelleHFunktionEinfuegen = [this](THurcoBaum* t, int nr) { return TabelleHFunktionEinfuegen(t, nr) != nullptr; };
  v->SetzeHurcoFunktionen(HurcoFunktionen);
  // The function table goes with the main window; the trees stop reading it then.
  connect(this, &QObject::destroyed, v, [v] { v->SetzeHurcoFunktionen(nullptr); });
  v->show();
  QCoreApplication::processEvents();
  return v;
}

// Serves as the hook with which both kinds of compare window open a further one. The new window is
// a program compare window, even when the call comes from a file compare window. Failures end here
// and do not reach the calling window.
void TSendEmpf1::VergleichNeuOeffnen(const QString& Datei1, const QString& Datei2) {
  try {
    TVergleichenH1* v = ErzeugeProgrammVergleich();
    v->ZweiDateienOeffnen(Datei1, Datei2);
    if (!v->Verglichen) v->CheckBox7Click(v->CheckBox7);
  } catch (...) {
  }
}
