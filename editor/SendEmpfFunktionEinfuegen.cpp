// The edit tab's side of the NC function table: the function lists and their
// preselection, inserting a function into the program, renumbering blocks and
// starting a new program from a template.
#include "app/SendEmpf.h"

#include "common/Mil_VAR.h"
#include "editor/FunktionsEingabeDialog.h"
#include "editor/HurcoBaum.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/Nummerierung.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"
#include "platform/ProgPfad.h"

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

// The switch between the two views: true sends a function or a new program to the tree, false to
// the text editor.
bool baumSichtbar(const TSendEmpf1& w) { return w.TabelleHAktiv(); }

// The values of the tree's focused node; false when none is focused or the tree is editing.
bool fokusKnotenWerte(const TSendEmpf1& w, THurcoKnotenWerte& werte) {
  THurcoGriff k = w.TabelleH ? w.TabelleH->fokusKnoten() : nullptr;
  // On false the caller's values stay untouched and must not be used. A node being edited counts
  // as no node, so a function is not inserted during the input.
  if (!k || w.TabelleH->bearbeitet()) return false;
  werte.Typ = k->typ();
  werte.SatzME = k->satzME();
  werte.IstSatz = k->istSatz();
  werte.Vergleich = k->vergleich();
  werte.Daten = k->daten();
  werte.Bem = k->bem();
  werte.Info = k->info();
  return true;
}

bool editTabAktiv(const TSendEmpf1& w) { return w.PageControl1 && w.PageControl1->currentWidget() == w.TabSheet6; }

// Enter in the function list inserts instead of closing the list or pressing a default button.
class EnterFilter : public QObject {
public:
  // The window is the parent and deletes the filter, so m_w stays valid for as long as the filter
  // lives.
  explicit EnterFilter(TSendEmpf1* w) : QObject(w), m_w(w) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // False passes the event on to the combo box; only the two Enter keys are held back.
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    // The null sender tells BitBtn38Click not to move the focus to the tree. The key is swallowed
    // even when there is nothing to insert, so it reaches no default button.
    if (m_w->ComboBoxFA->currentIndex() >= 0 && m_w->BitBtn38->isEnabled()) m_w->BitBtn38Click(nullptr);
    return true;
  }

private:
  TSendEmpf1* m_w;
};

}  // namespace

// Builds the controls only where they are missing, then connects them in either case. It has to
// run once per window: a second call would install another filter and connect each signal again,
// so one click would insert twice. ComboBoxFA alone is tested, so whoever places it must place all
// the others too.
void TSendEmpf1::ErzeugeFunktionsAuswahl() {
  // The edit tab usually places these controls itself; without it they get a panel of their own.
  if (!ComboBoxFA) {
    auto* panel = new QWidget(TabSheet6);
    panel->setObjectName(QStringLiteral("PanelFunktionen"));
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    ComboBoxFA = new QComboBox(panel);
    ComboBoxFA->setObjectName(QStringLiteral("ComboBoxFA"));
    ComboBoxFA->setToolTip(QStringLiteral("Funktion Auswahl, einf\u00fcgen im Editor mit Return oder F7"));
    BitBtn38 = new QPushButton(QStringLiteral("(F7)"), panel);
    BitBtn38->setObjectName(QStringLiteral("BitBtn38"));
    BitBtn38->setToolTip(QStringLiteral("F\u00fcgt die aktuelle Funktion im Editor ein"));
    ComboBox3 = new QComboBox(panel);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("Dialog"), QStringLiteral("Editor")});
    ComboBox3->setToolTip(QStringLiteral("Einf\u00fcgemodus der Funktion"));
    ListBoxFA = new QListWidget(panel);
    ListBoxFA->setObjectName(QStringLiteral("ListBoxFA"));
    ListBoxFA->setToolTip(QStringLiteral("Funktion direkt einf\u00fcgen/aufrufen im Editor"));
    auto* label = new QLabel(QStringLiteral("&Funktionsauswahl:"), panel);
    // The buddy gives the shortcut in the label's text a target: Alt+F moves the focus to the
    // function list.
    label->setBuddy(ComboBoxFA);
    g->addWidget(label, 0, 0);
    g->addWidget(ComboBoxFA, 0, 1);
    g->addWidget(BitBtn38, 0, 2);
    g->addWidget(ComboBox3, 0, 3);
    g->addWidget(ListBoxFA, 1, 0, 1, 4);
    g->setColumnStretch(1, 1);

    EditFN = new QLineEdit(QStringLiteral("N XXX "), panel);
    EditFN->setObjectName(QStringLiteral("EditFN"));
    EditFN->setToolTip(QStringLiteral("Format der Nummerierung"));
    EditSW = new QLineEdit(QStringLiteral("5"), panel);
    EditSW->setObjectName(QStringLiteral("EditSW"));
    EditSW->setToolTip(QStringLiteral("Schrittweite der Nummerierung"));
    CheckBoxNAlle = new QCheckBox(QStringLiteral("alle"), panel);
    CheckBoxNAlle->setObjectName(QStringLiteral("CheckBoxNAlle"));
    CheckBoxNAlle->setToolTip(QStringLiteral("Alle vorgegebenen Zeilen nummerieren (auch wenn kein N vorhanden ist)"));
    BitBtn15 = new QPushButton(QStringLiteral("Nummerieren"), panel);
    BitBtn15->setObjectName(QStringLiteral("BitBtn15"));
    BitBtn15->setToolTip(QStringLiteral("Zeilen neu durchnummerieren"));
    BitBtn5 = new QPushButton(QStringLiteral("Neue Datei aus Vorl."), panel);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setToolTip(QStringLiteral("Neue CNC-Datei aus Vorlage erstellen"));
    BitBtn41 = new QPushButton(panel);
    BitBtn41->setObjectName(QStringLiteral("BitBtn41"));
    BitBtn41->setToolTip(QStringLiteral("Neue CNC-Datei erstellen"));
    BitBtn41->setIcon(BitBtn41->style()->standardIcon(QStyle::SP_FileIcon));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Nummerier."), panel));
    zeile->addWidget(EditFN);
    zeile->addWidget(new QLabel(QStringLiteral("Schrittw."), panel));
    zeile->addWidget(EditSW);
    zeile->addWidget(CheckBoxNAlle);
    zeile->addWidget(BitBtn15);
    zeile->addStretch(1);
    zeile->addWidget(BitBtn41);
    zeile->addWidget(BitBtn5);
    g->addLayout(zeile, 2, 0, 1, 4);
    // The panel goes in front of the last entry of the tab's layout: with three entries it gets
    // index 2. A tab without a box layout does not take it into its layout.
    if (auto* l = qobject_cast<QBoxLayout*>(TabSheet6->layout())) l->insertWidget(l->count() - 1, panel);
  }
  ComboBoxFA->setMaxVisibleItems(25);
  ComboBoxFA->installEventFilter(new EnterFilter(this));
  // Stays disabled until an entry is chosen; from then on each change of the index sets it.
  BitBtn38->setEnabled(false);
  CheckBoxNAlle->setChecked(true);
  // textEdited reports only typing, so the setText inside does not call this handler again.
  // setText moves the cursor to the end, hence it is saved and restored: typing n at the start
  // leaves the cursor behind the N.
  connect(EditFN, &QLineEdit::textEdited, this, [this] {
    const int p = EditFN->cursorPosition();
    EditFN->setText(EditFN->text().toUpper());
    EditFN->setCursorPosition(p);
  });

  connect(BitBtn38, &QPushButton::clicked, this, [this] { BitBtn38Click(BitBtn38); });
  // The list follows the combo box. There is no loop back, because the list reacts only to a press
  // and not to a change of its row.
  connect(ComboBoxFA, &QComboBox::currentIndexChanged, this, [this](int i) {
    ListBoxFA->setCurrentRow(i);
    BitBtn38->setEnabled(i >= 0);
  });
  // The focus goes back to the program before the function is inserted, as the press has just
  // moved it to the list.
  connect(ListBoxFA, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    if (SynMemoB && SynMemoB->isVisible()) SynMemoB->setFocus();
    else if (baumSichtbar(*this)) TabelleH->setFocus();
    // A press with only the right or middle button ends here. Left, also together with another
    // button, goes on, and so does a press during which no button is reported any more.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) && QGuiApplication::mouseButtons() != Qt::NoButton)
      return;
    // BitBtn38Click reads the entry from the combo box, so the index must be set first. The null
    // sender fits, since the focus is already where it belongs.
    ComboBoxFA->setCurrentIndex(ListBoxFA->row(item));
    if (ComboBoxFA->currentIndex() >= 0) BitBtn38Click(nullptr);
  });
  connect(BitBtn15, &QPushButton::clicked, this, [this] { BitBtn15Click(BitBtn15); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(BitBtn5); });
  // Both buttons share one handler, which tells them apart by the sender: BitBtn41 starts without
  // a template, BitBtn5 with one.
  connect(BitBtn41, &QPushButton::clicked, this, [this] { BitBtn5Click(BitBtn41); });
  // Every change goes straight into the settings. An empty combo box reports -1, which is stored
  // as 0.
  connect(ComboBox3, &QComboBox::currentIndexChanged, this,
          [this](int i) { SteuerelementEinstellungen.EinfuegemodusFunktion = std::max(i, 0); });
  connect(EditFN, &QLineEdit::textChanged, this, [this](const QString& t) { SteuerelementEinstellungen.Nummerierung = t; });
  connect(EditSW, &QLineEdit::textChanged, this, [this](const QString& t) { SteuerelementEinstellungen.Schrittweite = t; });
  connect(CheckBoxNAlle, &QCheckBox::toggled, this, [this](bool an) { SteuerelementEinstellungen.NummerierungAlle = an; });
  // The preselection follows the caret from the window's idle update.
  FunktionsSteuerelementeSetzen();
}

// Entries without a name are left out, so a position in the result is not an index into the table:
// with an empty first entry, result 0 is table entry 1.
QStringList TSendEmpf1::FunktionsNamen() {
  QStringList namen;
  namen.reserve(Funktionen.TabelleAS.size());
  for (const ASatz& satz : Funktionen.TabelleAS)
    if (!satz[kFeldName].isEmpty()) namen.append(satz[kFeldName]);
  return namen;
}

void TSendEmpf1::FunktionsSteuerelementeSetzen() {
  if (!ComboBox3) return;
  // Worked on as a copy: each control set below fires its handler, which writes into
  // SteuerelementEinstellungen while the values are still being read.
  const MaschinenSteuerelemente c = SteuerelementEinstellungen;
  // Only 1 selects the editor mode; any other stored value falls back to the dialog.
  ComboBox3->setCurrentIndex(c.EinfuegemodusFunktion == 1 ? 1 : 0);
  EditFN->setText(c.Nummerierung.toUpper());
  EditSW->setText(c.Schrittweite);
  CheckBoxNAlle->setChecked(c.NummerierungAlle);
}

// --- the lists ----------------------------------------------------------------------------------

static void fuelleListen(TSendEmpf1& w, const TFunktionsAuswahl& a) {
  // Filling the combo box would fire its index signal again and again and move the list before it
  // is filled. With the signal blocked, the list row and the button have to be set by hand at the
  // end.
  const QSignalBlocker sperre(w.ComboBoxFA);
  w.ComboBoxFA->clear();
  w.ListBoxFA->clear();
  // The table index travels as item data, since the lists may be ordered differently or hold fewer
  // entries. BitBtn38Click reads it back from there.
  for (int i = 0; i < a.ComboEintraege.size(); ++i) w.ComboBoxFA->addItem(a.ComboEintraege[i], a.Indizes[i]);
  w.ListBoxFA->addItems(a.ListEintraege);
  // An empty combo box selects its first entry by itself when filled, so the selection is set
  // afterwards; -1 leaves none.
  w.ComboBoxFA->setCurrentIndex(a.Vorauswahl);
  w.ListBoxFA->setCurrentRow(a.Vorauswahl);
  w.BitBtn38->setEnabled(a.Vorauswahl >= 0);
}

void TSendEmpf1::FunktionanBearbeitenAuswahl() {
  if (!ComboBoxFA) return;
  if (!baumSichtbar(*this)) {
    fuelleListen(*this, BaueEditorAuswahl(Funktionen.TabelleAS));
    // No caret stands at -1, so the next FunktionsVorauswahlAktualisieren takes the caret as moved
    // and chooses anew.
    CaretMerkerZeile = CaretMerkerSpalte = -1;
    return;
  }
  THurcoKnotenWerte knoten;
  if (!fokusKnotenWerte(*this, knoten)) {
    // With no usable node there is nothing to choose from: the lists are emptied instead of
    // showing the functions of the node before.
    fuelleListen(*this, {});
    return;
  }
  // The entries depend on the focused node, so the lists must be rebuilt when the focus changes.
  fuelleListen(*this, BaueBaumAuswahl(Funktionen.TabelleAS, knoten));
}

// Runs from the idle update, so it gives up early and cheaply: without controls, with another tab
// in front or in the tree view.
void TSendEmpf1::FunktionsVorauswahlAktualisieren() {
  if (!ComboBoxFA || !SynMemoB || !editTabAktiv(*this) || baumSichtbar(*this)) return;
  const TBufferCoord caret = SynMemoB->CaretXY();
  // Nothing is done while the caret stands still. A function picked by hand therefore stays
  // selected until the caret moves.
  if (caret.Line == CaretMerkerZeile && caret.Char == CaretMerkerSpalte) return;
  CaretMerkerZeile = caret.Line;
  CaretMerkerSpalte = caret.Char;
  const int i = VorauswahlInZeile(Funktionen.TabelleAS, SynMemoB->LineText());
  const QSignalBlocker sperre(ComboBoxFA);
  // An index beyond the list becomes no selection: with 10 entries, 9 is the last one taken and 10
  // gives -1.
  ComboBoxFA->setCurrentIndex(i < ComboBoxFA->count() ? i : -1);
  ListBoxFA->setCurrentRow(ComboBoxFA->currentIndex());
  BitBtn38->setEnabled(ComboBoxFA->currentIndex() >= 0);
}

// --- insertion ----------------------------------------------------------------------------------

void TSendEmpf1::BitBtn38Click(QObject* Sender) {
  // Also reached without a click, from the Enter key and from the list, so the selection is
  // checked here and not left to the disabled button.
  if (!ComboBoxFA || ComboBoxFA->currentIndex() < 0) return;
  // The position in the table, not the one in the list. It is checked against the table's size
  // before it is used as an index.
  const int nr = ComboBoxFA->currentData().toInt();
  if (nr < 0 || nr >= Funktionen.TabelleAS.size()) return;

  if (baumSichtbar(*this)) {
    // Only the button itself passes a sender. The list has already set the focus, and Enter leaves
    // it in the combo box.
    if (Sender) TabelleH->setFocus();
    // Lines of a block take no function, nor does a node being edited.
    THurcoKnotenWerte knoten;
    // A node is accepted when IstSatz is not 0 or its type is -1. IstSatz 0 with type 3 is
    // refused, IstSatz 0 with type -1 is taken.
    if (!fokusKnotenWerte(*this, knoten) || (knoten.IstSatz == 0 && knoten.Typ != -1)) return;
    // The entry's name is its text up to the first blank.
    const QString name = ComboBoxFA->currentText().section(u' ', 0, 0);
    // The tree looks the function up by name; a name that is not in the table inserts nothing.
    const int i = SucheFunktion(Funktionen.TabelleAS, name);
    if (i >= 0) HurcoFunktionEinfuegen(i);
    return;
  }
  if (!SynMemoB) return;
  // The entry of a table whose names and descriptions are all empty inserts nothing.
  if (ComboBoxFA->currentText() == QLatin1String("  \"\"")) return;
  const QString name = Funktionen.TabelleAS[nr][kFeldName];
  const bool editorModus = ComboBox3->currentIndex() != 0;
  // Sets the selection for this function first. Both ways below replace whatever is selected, so
  // the order must stay.
  SetzeSynMemoBSelStartUndLength(name);
  if (editorModus) {
    const QString text =
        ZeilenumbruchDekodieren(GetFunktionanBearbeitenAuswahlText(Funktionen.TabelleAS[nr], 0, 0, true));
    // Remembered before the insertion moves the caret, because CaretNachFunktion counts from the
    // start of the inserted text: start 120 and result 4 put the caret at 124. A negative result
    // leaves it where the insertion ended.
    const int start = SynMemoB->SelStart();
    SynMemoB->SetSelText(text);
    if (const int p = CaretNachFunktion(name, text); p >= 0) {
      SynMemoB->SetSelStart(start + p);
      SynMemoB->SetSelLength(0);
    }
  } else {
    TFunktionEingabe1* d = FunktionEingabeDialog();
    // The dialog works on this table entry, so it must be set before exec.
    d->AktPosA = nr;
    if (d->exec() == QDialog::Accepted) {
      SynMemoB->SetSelText(d->ErgebnisString);
    } else {
      // After a cancel the text stays as it is and only the selection is dropped, with the caret
      // at its end: start 40 and length 6 give 46. The end is computed first, since setting the
      // start changes the selection.
      const int ende = SynMemoB->SelStart() + SynMemoB->SelLength();
      SynMemoB->SetSelStart(ende);
      SynMemoB->SetSelLength(0);
    }
  }
  EditorFokus(this);
  // The line has a new content even if the caret should stand where it was, so the next idle
  // update must choose again.
  CaretMerkerZeile = CaretMerkerSpalte = -1;
}

// --- renumbering --------------------------------------------------------------------------------

static bool frageZeile(const QString& frage, int vorschlag, int& zeile) {
  QString wert = QString::number(vorschlag);
  // Cancel returns false without a message, a wrong input false with one. Blanks around the number
  // are allowed: " 12 " gives 12, "12a" is refused. zeile is valid only on true.
  if (!InputQuery(QStringLiteral("Zeilen Nummerierung"), frage, wert)) return false;
  bool ok = false;
  zeile = wert.trimmed().toInt(&ok);
  if (!ok) MessageDlg(QStringLiteral("Falsche Eingabe! Geben sie nur ganze Zahlen ein!"), dlg::Typ::Fehler, dlg::OK);
  return ok;
}

// All input is asked for and checked before the first line is changed, so each early return leaves
// the program as it was.
void TSendEmpf1::BitBtn15Click(QObject*) {
  if (!SynMemoB) return;
  const QString format = EditFN->text();
  if (format.isEmpty()) {
    MessageDlg(QStringLiteral("Sie m\u00fcssen im Feld \"Nummerier.\" zuerst ein Format angeben!"), dlg::Typ::Warnung,
               dlg::OK);
    EditorFokus(this);
    return;
  }
  const TNummerFormat f = LeseNummerFormat(format);
  TSynEditStringList& lines = SynMemoB->Lines();
  QStringList zeilen;
  for (int i = 0; i < lines.Count(); ++i) zeilen.append(lines.Strings(i));
  const int anzahl = int(zeilen.size());
  int beginn = 0, ende = 0;
  // The || skips the second question when the first one was cancelled or answered wrongly.
  if (!frageZeile(QStringLiteral("Begin Zeile eingeben?"), VorschlagBeginnZeile(zeilen, f.Buchstabe), beginn) ||
      !frageZeile(QStringLiteral("Ende Zeile eingeben? (Max ist ") + QString::number(anzahl) + u')',
                  VorschlagEndeZeile(zeilen, f.Buchstabe), ende)) {
    EditorFokus(this);
    return;
  }
  bool schrittOk = false;
  // Taken from the field as text, because it can hold anything; a step that is not a whole number
  // ends the run before the text is touched.
  const int schritt = EditSW->text().trimmed().toInt(&schrittOk);
  if (!schrittOk) {
    MessageDlg(QStringLiteral("Falsche Eingabe! Geben sie nur ganze Zahlen ein!"), dlg::Typ::Fehler, dlg::OK);
    EditorFokus(this);
    return;
  }
  // Both answers are free input and are fitted to the number of lines before they are used as
  // positions.
  beginn = BegrenzeZeile(beginn, anzahl);
  ende = BegrenzeZeile(ende, anzahl);
  SetzeSanduhr(true);
  // Nummeriere works on zeilen itself; this copy is what shows afterwards which lines have
  // changed.
  const QStringList vorher = zeilen;
  // A result above 0 is the line at which the numbering stopped. Whatever zeilen holds then is
  // still put back, and one undo takes it away again.
  const int fehler = Nummeriere(zeilen, f, beginn, ende, schritt, CheckBoxNAlle->isChecked(),
                                StartNummer(zeilen, beginn, f.Buchstabe));
  // Only the changed lines are put back: the editor keeps its line-break format and one undo step.
  SynMemoB->BeginUndoBlock();
  for (int i = 0; i < anzahl; ++i)
    if (zeilen[i] != vorher[i]) lines.Put(i, zeilen[i]);
  // Closes the block opened above. Without it later edits would join the same undo step.
  SynMemoB->EndUndoBlock();
  // The wait cursor ends before the message, which waits for the user.
  SetzeSanduhr(false);
  if (fehler > 0)
    MessageDlg(QStringLiteral("Fehler bei Nummerierung Zeile ") + QString::number(fehler) +
                   QStringLiteral("! Es wurde abgebrochen! Bitte Nummerierung Pr\u00fcfen!"),
               dlg::Typ::Fehler, dlg::OK);
  // From here on the program counts as unsaved: BitBtn10Click refuses to hand it over and
  // BitBtn5Click asks before clearing it.
  EditorGesichert = false;
  CheckBox7Click(nullptr);
  if (LabelPDateiStatus) LabelPDateiStatus->setText(QStringLiteral("ge\u00e4ndert"));
  EditorFokus(this);
}

// --- new program --------------------------------------------------------------------------------

void TSendEmpf1::BitBtn5Click(QObject* Sender) {
  // The view is read once at the start, and every later step keeps to it, also after a template
  // has been loaded.
  const bool baum = baumSichtbar(*this);
  CaretMerkerZeile = CaretMerkerSpalte = -1;
  if (!EditorGesichert) {
    EditorFokus(this);
    const int antwort =
        MessageDlg(QStringLiteral("Programm \"") + (LabelBDateiName ? LabelBDateiName->text() : EditorDateiname) +
                       QStringLiteral("\" wurde noch nicht gesichert!\r\rSichern?"),
                   dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen);
    // Closing the question without an answer counts as cancel. No goes on and gives up the
    // changes.
    if (antwort == dlg::Abbrechen || antwort == dlg::Kein) return;
    if (antwort == dlg::Ja) {
      BitBtn6Click(Sender);
      // A save can fail or be cancelled in its own dialogs. The flag is then still false, and the
      // program must not be cleared.
      if (!EditorGesichert) return;
    }
  }
  // A new text program starts with the line end from the settings, not with the one of the file
  // that was loaded before.
  if (!baum) EditorZeilenende = HEXStriToStri(ZeilenEnde);
  if (SynMemoB && !baum) SynMemoB->SetText(QString());
  if (baum) TabelleH->modell()->leeren();
  if (EditBBem) EditBBem->clear();
  // The empty name separates the remark field from the previous program, so a later remark is not
  // tied to the old file.
  SetzeDokuStatusUndDateiname(QString(), EditBBem);
  // Three cases: BitBtn41 in the tree view builds a skeleton from the function table and sets type
  // 2, BitBtn41 in the text view leaves the editor empty, and any other sender offers a template.
  if (baum && Sender == BitBtn41) {
    EditorGeladenKonvertierenTyp = 2;
    HurcoGeruestAufbauen(HurcoGeruestIndizes(Funktionen.TabelleAS));
  } else if (Sender != BitBtn41) {
    // A template keeps its text but not its name; a cancelled choice leaves an empty program.
    // A missing template folder is made, so that the choice starts in it.
    const QString vorlagen = ::ProgPfad() + QStringLiteral("Vorlagen-Neu");
    if (QDir().mkpath(vorlagen)) {
      // The load dialog starts from OpenDialog1FileName, so it is lent out for the template folder
      // and put back afterwards. An exception while loading is caught so that this still happens.
      const QString gemerkt = OpenDialog1FileName;
      OpenDialog1FileName = vorlagen + u'/';
      try {
        BitBtn8Click(BitBtn5);
      } catch (...) {
      }
      OpenDialog1FileName = gemerkt;
    } else {
      MessageDlg(QStringLiteral("Der Vorlagen-Ordner \"") + vorlagen +
                     QStringLiteral("\" fehlt und kann nicht angelegt werden!"),
                 dlg::Typ::Fehler, dlg::OK);
    }
  }
  // Only a program in the tree view shows its type: -1, 1 and 2 each have a text, any other value
  // leaves the label as it was. In the text view it is cleared.
  if (baum && LabelPDateiTyp) {
    if (EditorGeladenKonvertierenTyp == -1) LabelPDateiTyp->setText(QStringLiteral("Text-Typ"));
    if (EditorGeladenKonvertierenTyp == 1) LabelPDateiTyp->setText(QStringLiteral("\u00dcbertragungs-Typ"));
    if (EditorGeladenKonvertierenTyp == 2) LabelPDateiTyp->setText(QStringLiteral("Disk-Typ"));
  } else if (LabelPDateiTyp) {
    LabelPDateiTyp->clear();
  }
  // Comes after the loading, which may have put in the name of the template. Without a name
  // BitBtn6Click leads to Save As, so the first save does not overwrite the template.
  EditorDateiname = kOhneDateiname;
  if (LabelBDateiName) {
    LabelBDateiName->setText(EditorDateiname);
    LabelBDateiName->setToolTip(QString());
  }
  if (LabelPDateiStatus) LabelPDateiStatus->setText(QStringLiteral("nicht ge\u00e4ndert"));
  // Set after clearing and loading, since those change the text. A new program counts as saved
  // until it is edited, so starting another one asks nothing.
  EditorGesichert = true;
  if (SynMemoB && !baum) SynMemoB->SetModified(false);
  EditorFokus(this);
  CheckBox7Click(nullptr);
}
