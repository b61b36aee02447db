// The main window's side of the document manager: remark memos of the send,
// receive and edit pages, the names of the companion files, the buttons that
// open a document manager window, and the buttons that enlarge the memos.
#include "app/SendEmpf.h"

#include "common/CFileListBox.h"
#include "common/Doku_VAR.h"
#include "common/EingabeHilfen.h"
#include "docmanager/DokuBemerkung.h"
#include "docmanager/DokuSuchen.h"
#include "editor/HurcoBaum.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"
#include "transfer/Sicherungskopie.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {
// Fixed heights in pixels between which MemoErweitern switches the send and receive memos; the
// edit page's memo gets its own height of 37 in DokuSeitenEinrichten.
constexpr int kMemoHoehe = 52;
constexpr int kMemoHoeheGross = 252;
const char* const kKodierung = "BemKodierung";  // memo property: the encoding its remark file was read in

// Colours the text through the palette, so neither the document nor its modified flag changes.
// Blue stands for a remark as read or saved, red for a change by the user that is not saved yet.
void setzeFarbe(QPlainTextEdit* memo, const QColor& farbe) {
  QPalette p = memo->palette();
  p.setColor(QPalette::Text, farbe);
  memo->setPalette(p);
}

// The page's controls of a remark memo; all null for a memo of another window.
struct DokuSeite {
  int nr = 0;  // 1 send, 2 receive, 3 edit
  QPushButton* sichern = nullptr;
  QPushButton* zeigen = nullptr;
  QPushButton* erstellen = nullptr;
  // The four string pointers lead into the main window's own fields: writing through them changes
  // what the window remembers for the page, and they are valid only as long as the window is.
  QString* dokuDatei = nullptr;
  QString* programm = nullptr;
  QString* programmName = nullptr;
  QString* bemerkungDatei = nullptr;
};
} // namespace

// Finds the page by comparing the pointer with the window's three memos. Null is tested first, so
// a null argument does not match a page whose memo was not created. With nr not 0 the four string
// pointers are set, but each button may still be null.
static DokuSeite SeiteVon(TSendEmpf1& w, const QWidget* memo) {
  if (memo && memo == w.EditSBem)
    return {1, w.BitBtn35, w.BitBtn62, w.BitBtn63, &w.GeladeneDokuDatei1, &w.GeladeneDokuProgramm1,
            &w.ProgrammDokuDatei1, &w.GeladenerBemerkungDateiName1};
  if (memo && memo == w.EditEBem)
    return {2, w.BitBtn36, w.BitBtn64, w.BitBtn65, &w.GeladeneDokuDatei2, &w.GeladeneDokuProgramm2,
            &w.ProgrammDokuDatei2, &w.GeladenerBemerkungDateiName2};
  if (memo && memo == w.EditBBem)
    return {3, w.BitBtn37, w.BitBtn66, w.BitBtn67, &w.GeladeneDokuDatei3, &w.GeladeneDokuProgramm3,
            &w.ProgrammDokuDatei3, &w.GeladenerBemerkungDateiName3};
  return {};
}

// Collected anew on each call, so a changed extension setting applies to the next companion file
// name without further steps.
static SicherungsRegeln DokuRegeln(const TSendEmpf1& w) {
  SicherungsRegeln r;
  r.DatenEXTKopie = w.DatenEXTKopie;
  r.DatenEXTSichern = w.DatenEXTSichern;
  r.DatenEXTBem = w.DatenEXTBem;
  r.DatenEXTDoku = w.DatenEXTDoku;
  return r;
}

// Meant to run once, after the pages have their memos: the connections below are made on each
// call, so a second call would make each click and each text change count twice.
void TSendEmpf1::DokuSeitenEinrichten() {
  // Receive page: the remark gets its save, document-manager and enlarge buttons.
  auto knopf = [this](const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QPushButton(text, EditEBem ? EditEBem->parentWidget() : this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hinweis);
    // Disabled until there is something to act on: EditSBemChange enables the save button,
    // SetzeDokuStatusUndDateiname the two for the document manager.
    b->setEnabled(false);
    return b;
  };
  const QString hinweisSichern = QStringLiteral("Speichert die Bemerkung unter dem aktuell ausgew\u00e4hlten Programmnamen");
  const QString hinweisZeigen = QStringLiteral("Dokumentenmanager \u00f6ffnen, aktuelle Zuordnungen anzeigen");
  const QString hinweisErstellen = QStringLiteral("Dokumentenmanager \u00f6ffnen, neue Zuordnungen erstellen");
  const QString hinweisErweitern = QStringLiteral("Programmbemerkung nach unten erweitern");
  // An existing BitBtn36 shows that the receive page already has its buttons, so a second set is
  // not created.
  if (EditEBem && !BitBtn36) {
    BitBtn36 = knopf("BitBtn36", QStringLiteral("(F5)"), hinweisSichern);
    BitBtn64 = knopf("BitBtn64", QStringLiteral("(F6)"), hinweisZeigen);
    BitBtn65 = knopf("BitBtn65", QStringLiteral("(F6)"), hinweisErstellen);
    SpeedButtonEditEBem = knopf("SpeedButtonEditEBem", QStringLiteral("+"), hinweisErweitern);
    SpeedButtonEditEBem->setEnabled(true);
    // Tag holds the state of the memo: 0 is the small height, 1 the enlarged one.
    SpeedButtonEditEBem->setProperty("Tag", 0);
    BitBtn64->setVisible(false);
    // Beside the memo, in the row the receive page gave it.
    if (auto* gitter = qobject_cast<QGridLayout*>(EditEBem->parentWidget()->layout())) {
      int zeile = 0, spalte = 0, zs = 0, ss = 0;
      const int i = gitter->indexOf(EditEBem);
      if (i >= 0) {
        gitter->getItemPosition(i, &zeile, &spalte, &zs, &ss);
        // The memo leaves the grid before it enters the row, and the row then takes over its cell
        // with the same spans, so the rest of the page keeps its place.
        gitter->removeWidget(EditEBem);
        auto* reihe = new QHBoxLayout;
        reihe->addWidget(EditEBem, 1);
        auto* knoepfe = new QGridLayout;
        knoepfe->addWidget(SpeedButtonEditEBem, 0, 0);
        knoepfe->addWidget(BitBtn36, 0, 1);
        // Both F6 buttons share one cell across two columns. That works because
        // SetzeDokuStatusUndDateiname shows just one of them at a time.
        knoepfe->addWidget(BitBtn64, 1, 0, 1, 2);
        knoepfe->addWidget(BitBtn65, 1, 0, 1, 2);
        reihe->addLayout(knoepfe);
        gitter->addLayout(reihe, zeile, spalte, zs, ss);
      }
    }
  }
  for (QPlainTextEdit* m : {EditSBem, EditEBem, EditBBem}) {
    if (!m) continue;
    m->setToolTip(QStringLiteral("Programm Bemerkung/Info"));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setMaximumHeight(QWIDGETSIZE_MAX);
    m->setFixedHeight(m == EditBBem ? 37 : kMemoHoehe);
    // textChanged also comes when the program fills the memo. ProgBemLesen therefore blocks the
    // signals while it loads, and EditSBemChange checks the modified flag.
    connect(m, &QPlainTextEdit::textChanged, this, [this, m] { EditSBemChange(m); });
  }
  for (QPushButton* b : {BitBtn35, BitBtn36, BitBtn37})
    if (b) {
      b->setToolTip(hinweisSichern);
      b->setEnabled(false);
    }
  if (BitBtn35) BitBtn35->setText(QStringLiteral("(F5)"));
  for (QPushButton* b : {BitBtn62, BitBtn64, BitBtn66})
    if (b) {
      b->setText(QStringLiteral("(F6)"));
      b->setToolTip(hinweisZeigen);
      b->setVisible(false);
      b->setEnabled(false);
    }
  for (QPushButton* b : {BitBtn63, BitBtn65, BitBtn67})
    if (b) {
      b->setText(QStringLiteral("(F6)"));
      b->setToolTip(hinweisErstellen);
      b->setEnabled(false);
    }
  if (SpeedButtonEditSBem) SpeedButtonEditSBem->setToolTip(hinweisErweitern);

  // A page may lack a button, so null is skipped. With the window as context, the connection ends
  // when the window goes.
  auto klick = [this](QPushButton* b, std::function<void()> f) {
    if (b) connect(b, &QPushButton::clicked, this, f);
  };
  klick(BitBtn35, [this] { BitBtn35Click(); });
  klick(BitBtn36, [this] { BitBtn36Click(); });
  klick(BitBtn37, [this] { BitBtn37Click(); });
  klick(BitBtn62, [this] { BitBtn62Click(); });
  // The show and the create button of a page run the same click method; DokuManagerOeffnen tells
  // from the create button's visibility which of the two was meant.
  klick(BitBtn63, [this] { BitBtn62Click(); });
  klick(BitBtn64, [this] { BitBtn64Click(); });
  klick(BitBtn65, [this] { BitBtn64Click(); });
  klick(BitBtn66, [this] { BitBtn66Click(); });
  klick(BitBtn67, [this] { BitBtn66Click(); });
  klick(SpeedButtonEditSBem, [this] { SpeedButtonEditSBemClick(SpeedButtonEditSBem); });
  klick(SpeedButtonEditEBem, [this] { SpeedButtonEditEBemClick(SpeedButtonEditEBem); });
  // The key tables click the buttons by name; the enlarge buttons are run
  // without a sender at start-up, which applies the stored state.
  TastenHandler.insert(QStringLiteral("SpeedButtonEditSBemClick"), [this] { SpeedButtonEditSBemClick(nullptr); });
  TastenHandler.insert(QStringLiteral("SpeedButtonEditEBemClick"), [this] { SpeedButtonEditEBemClick(nullptr); });
}

// --- companion files -----------------------------------------------------------------

void TSendEmpf1::SetzeDokuStatusUndDateiname(const QString& DateiName, QWidget* Edit) {
  // A memo that belongs to none of the three pages changes nothing.
  const DokuSeite s = SeiteVon(*this, Edit);
  if (!s.nr) return;
  try {
    auto zeige = [](QPushButton* b, bool sichtbar, bool aktiv) {
      if (!b) return;
      b->setVisible(sichtbar);
      b->setEnabled(aktiv);
    };
    // Without a program the create button is shown but disabled, and the page's three fields are
    // emptied, so that a later opening of the document manager does not hand on the previous file.
    if (DateiName.isEmpty()) {
      zeige(s.zeigen, false, false);
      zeige(s.erstellen, true, false);
      s.dokuDatei->clear();
      s.programmName->clear();
      s.programm->clear();
      return;
    }
    *s.dokuDatei = BegleitdateiName(DateiName, DatenEXTDoku, DokuRegeln(*this));
    *s.programmName = QFileInfo(DateiName).fileName();
    *s.programm = DateiName;
    // Exactly one of the two buttons is shown and enabled: with an existing companion file the
    // show button, otherwise the create button. DokuManagerOeffnen relies on this.
    const bool vorhanden = QFileInfo::exists(*s.dokuDatei);
    zeige(s.zeigen, vorhanden, vorhanden);
    zeige(s.erstellen, !vorhanden, !vorhanden);
  } catch (...) {
  }
}

// Resets the page's buttons and fields first and deletes afterwards, so the page no longer refers
// to the file even when deleting fails. An empty name only resets the page.
void TSendEmpf1::LoescheDokuDatei(const QString& Datei, QWidget* EditFeld) {
  try {
    SetzeDokuStatusUndDateiname(QString(), EditFeld);
    if (Datei.isEmpty()) return;
    LoescheBegleitdatei(Datei, DatenEXTDoku, DokuRegeln(*this));
  } catch (...) {
  }
}

void TSendEmpf1::ProgBemSichern(const QString& DateiName, QPlainTextEdit* EditFeld) {
  if (!EditFeld) return;
  const QString r = BegleitdateiName(DateiName, DatenEXTBem, DokuRegeln(*this));
  // The encoding comes from the property that ProgBemLesen stored, so a remark is written back as
  // it was read. A memo without that property gives 0, which is the enumerator with that value.
  const auto kodierung = TListenKodierung(EditFeld->property(kKodierung).toInt());
  const QString text = EditFeld->toPlainText();
  QString fehler;
  if (SichereBemerkung(r, text, kodierung, fehler)) {
    // Blue again, since the text now agrees with the file; an empty memo has nothing to colour.
    if (!text.isEmpty()) setzeFarbe(EditFeld, Qt::blue);
  } else {
    // Write protection is looked up only after the save has failed; it does not prevent the
    // attempt, it only words the message.
    const QString grund = IstDateiSchreibgeschuetzt(r)
                              ? QStringLiteral(") , Datei ist Schreibgesch\u00fctzt! ")
                              : QStringLiteral(")! ");
    FehlerProdo(QStringLiteral("Fehler (120) Bemerkung-Sichern"),
                QStringLiteral("Fehler beim Sichern der Programmbemerkung (") + r + grund + fehler);
    EditFeld->setFocus();
  }
  const DokuSeite s = SeiteVon(*this, EditFeld);
  if (s.sichern) s.sichern->setEnabled(false);
}

// Saves a remark that comes as a string and not from a memo. There is no encoding remembered from
// reading, so it is written as Ansi, and no button or colour is touched.
void TSendEmpf1::ProgBemSichern(const QString& DateiName, const QString& Bemerkung) {
  const QString r = BegleitdateiName(DateiName, DatenEXTBem, DokuRegeln(*this));
  QString fehler;
  if (!SichereBemerkung(r, Bemerkung, TListenKodierung::Ansi, fehler))
    FehlerProdo(QStringLiteral("Fehler (120) Bemerkung-Sichern"),
                QStringLiteral("Fehler beim Sichern der Programmbemerkung (") + r + QStringLiteral(")! ") + fehler);
}

// Loads the remark of a program into its memo in a fixed order: empty the memo and the remembered
// names, set the document manager buttons, then read the file. An empty name stops after the
// resets and leaves an empty memo.
void TSendEmpf1::ProgBemLesen(const QString& DateiName, QPlainTextEdit* EditFeld) {
  if (!EditFeld) return;
  const DokuSeite s = SeiteVon(*this, EditFeld);
  {
    const QSignalBlocker ruhe(EditFeld);  // reading is no change by the user
    LeereMemo(EditFeld);
  }
  if (EditFeld == EditSBem) GeladenerBemerkungDateiName.clear();
  if (s.bemerkungDatei) s.bemerkungDatei->clear();
  setzeFarbe(EditFeld, Qt::blue);
  SetzeDokuStatusUndDateiname(DateiName, EditFeld);
  if (!DateiName.isEmpty()) {
    // This is the program's name, under which BitBtn35Click saves later; the page's own field
    // below takes the name of the remark file. Both are set before reading and stay set when
    // reading fails.
    if (EditFeld == EditSBem) GeladenerBemerkungDateiName = DateiName;
    const QString r = BegleitdateiName(DateiName, DatenEXTBem, DokuRegeln(*this));
    if (s.bemerkungDatei) *s.bemerkungDatei = r;
    QString text, fehler;
    TListenKodierung kodierung = TListenKodierung::Ansi;
    if (!LeseBemerkung(r, text, kodierung, fehler)) {
      FehlerProdo(QStringLiteral("Fehler (121) Bemerkung-Lesen"),
                  QStringLiteral("Fehler beim Lesen der Programmbemerkung (") + r + QStringLiteral(")! ") + fehler);
    } else {
      // Blocked again for the filling, so that textChanged does not reach EditSBemChange.
      const QSignalBlocker ruhe(EditFeld);
      if (!text.isEmpty()) EditFeld->setPlainText(text);  // emptied above
      EditFeld->setProperty(kKodierung, int(kodierung));
    }
    // EditSBemChange goes by this flag: cleared here, it turns true with the user's first edit,
    // which then colours the text red and enables the save button.
    EditFeld->document()->setModified(false);
  }
  if (EditFeld == EditSBem && BitBtn35) BitBtn35->setEnabled(false);
}

// Serves all three memos. An unmodified document means the program changed the text, which must
// neither look unsaved nor enable the save button.
void TSendEmpf1::EditSBemChange(QPlainTextEdit* Sender) {
  if (!Sender || !Sender->document()->isModified()) return;
  setzeFarbe(Sender, Qt::red);
  const DokuSeite s = SeiteVon(*this, Sender);
  if (s.sichern) s.sichern->setEnabled(true);
}

// --- save buttons ---------------------------------------------------------------------

void TSendEmpf1::BitBtn35Click() {
  // The send page saves under the name that ProgBemLesen remembered, not under the current
  // selection of a list.
  if (!GeladenerBemerkungDateiName.isEmpty()) {
    ProgBemSichern(GeladenerBemerkungDateiName, EditSBem);
    return;
  }
  MessageDlg(QStringLiteral("Keine Datei ausgew\u00e4hlt, das Sichern ist nicht m\u00f6glich!"), dlg::Typ::Fehler, dlg::OK);
  EditSBem->setFocus();
}

void TSendEmpf1::BitBtn36Click() {
  if (!EmpfangenerDateiName.isEmpty()) {
    ProgBemSichern(EmpfangenerDateiName, EditEBem);
    return;
  }
  MessageDlg(QStringLiteral("Keine Datei empfangen, das Sichern ist nicht m\u00f6glich!"), dlg::Typ::Fehler, dlg::OK);
  EditEBem->setFocus();
}

void TSendEmpf1::BitBtn37Click() {
  // An editor name alone is not enough: while the label still shows kOhneDateiname, the program
  // counts as not saved and its remark has no file to belong to. Without a label only the name
  // decides.
  if (!EditorDateiname.isEmpty() && (!LabelBDateiName || LabelBDateiName->text() != kOhneDateiname)) {
    ProgBemSichern(EditorDateiname, EditBBem);
    return;
  }
  MessageDlg(QStringLiteral("Programm wurde noch nicht gesichert, das Sichern der Bemerkung ist nicht m\u00f6glich!"),
             dlg::Typ::Fehler, dlg::OK);
  EditBBem->setFocus();
}

// --- enlarge buttons --------------------------------------------------------------------

static void MemoErweitern(QPushButton* knopf, QPlainTextEdit* memo, QObject* Sender) {
  if (!knopf || !memo) return;
  int tag = knopf->property("Tag").toInt();
  // Without a sender the stored state is applied and not switched. A stored 1 is turned to 0 here,
  // takes the else branch, and ends as 1 with height 252; a real click on 1 ends as 0 with height
  // 52.
  if (!Sender) tag = tag == 1 ? 0 : 1;  // applies the stored state below
  if (tag == 1) {
    tag = 0;
    memo->setFixedHeight(kMemoHoehe);
  } else {
    tag = 1;
    memo->setFixedHeight(kMemoHoeheGross);
  }
  knopf->setProperty("Tag", tag);
  // The controls below follow through the page's layout.
}

void TSendEmpf1::SpeedButtonEditSBemClick(QObject* Sender) { MemoErweitern(SpeedButtonEditSBem, EditSBem, Sender); }
void TSendEmpf1::SpeedButtonEditEBemClick(QObject* Sender) { MemoErweitern(SpeedButtonEditEBem, EditEBem, Sender); }

// --- opening the document manager --------------------------------------------------------

static void DokuManagerOeffnen(TSendEmpf1& w, int seite) {
  const DokuSeite s = SeiteVon(w, seite == 1 ? static_cast<QWidget*>(w.EditSBem)
                                  : seite == 2 ? static_cast<QWidget*>(w.EditEBem)
                                               : static_cast<QWidget*>(w.EditBBem));
  // nr is 0 here when the page's memo does not exist; no window is opened then.
  if (!s.nr) return;
  DokuHaken haken;
  haken.DokuPfad = w.ErstelleDatenPfad(w.DokuPfad);  // without a settings file it is still the relative default
  haken.DokuExt = w.DokuExt;
  // The new window gets no parent and may outlive the main window. The guarded pointer turns its
  // help callbacks into no-ops once the main window is gone.
  QPointer<TSendEmpf1> hub(&w);
  haken.HilfeZeigen = [hub](int kontext) {
    if (hub) hub->HilfeAnzeigen(kontext);
  };
  haken.SetzeToolHelpContext = [hub](int kontext) {
    if (hub) hub->ToolHelpContext = kontext;
  };
  haken.DirektHilfeMenue = w.PopupMenu2;
  DokuOeffnenDaten d;
  d.GeladeneDokuDatei = *s.dokuDatei;
  d.ProgrammDokuDatei = *s.programmName;
  d.BemerkungDatei = *s.bemerkungDatei;
  d.Programm = *s.programm;
  // isHidden() tells whether the button itself was hidden. isVisible() would also be false when
  // only its page is not in front, and would then report an existing assignment by mistake.
  d.NeueZuordnung = s.erstellen && !s.erstellen->isHidden();
  d.VorschauBreiteSetzen = seite != 1;
  d.Symbol = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
  auto* fenster = new TDokuSuchen(haken);
  // Shown before it is filled: the preview code asks its panels isVisible(), which is false for
  // each child of a window that is not shown yet.
  fenster->show();
  fenster->Oeffne(d);
}

void TSendEmpf1::BitBtn62Click() {
  try {
    if (PageControl1->currentWidget() == TabSheet3 && FileListBox1) FileListBox1->setFocus();
  } catch (...) {
  }
  DokuManagerOeffnen(*this, 1);
}

void TSendEmpf1::BitBtn64Click() {
  try {
    if (SynMemoE) SynMemoE->setFocus();
  } catch (...) {
  }
  DokuManagerOeffnen(*this, 2);
}

void TSendEmpf1::BitBtn66Click() {
  try {
    if (PageControl1->currentWidget() == TabSheet6) {
      // The edit page has two views in the same place, so the focus goes to the text editor when
      // that one is visible and otherwise to the table.
      if (SynMemoB && SynMemoB->isVisible()) SynMemoB->setFocus();
      else if (TabelleH) TabelleH->setFocus();
    }
  } catch (...) {
  }
  DokuManagerOeffnen(*this, 3);
}
