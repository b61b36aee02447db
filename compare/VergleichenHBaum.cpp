// The Hurco trees of the program compare window: laid over the text panes,
// with a flag column, loaded and written in the three Hurco forms, compared
// block by block, walked, carried and searched, and kept in step with each
// other (focus, expansion, column widths, scrolling).
#include "compare/VergleichenH.h"

#include "compare/HurcoVergleich.h"
#include "compare/Vergleichen.h"
#include "compare/VergleichenHSeite.h"
#include "common/DateienImOrdner.h"
#include "common/DruckHilfen.h"
#include "common/HexCodeText.h"
#include "common/Mil_VAR.h"
#include "common/PfadTitel.h"
#include "editor/HurcoBaum.h"
#include "editor/HurcoProgramm.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "platform/GrossDatei.h"
#include "platform/MemIniFile.h"
#include "transfer/HurcoKonvertierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

#include <future>
#include <mutex>
#include <stdexcept>

namespace {

// Logical column number behind the base model's own columns. BaeumeAufbauen moves the column to
// the second place on screen, but the model and the header calls keep addressing it as 3.
constexpr int kSpalteV = 3;
// 2147483648 bytes, one more than an int holds, hence the cast before the multiplication. Both
// users test with >=, so a file of exactly this size is already refused.
constexpr qint64 kMaxDateiBytes = qint64(2) * 1024 * 1024 * 1024;

// The lowest byte is red and the third is blue, with the top byte ignored: 0x00FF8000 gives red 0,
// green 128, blue 255.
QColor AlsQColor(TFarbe f) { return QColor(int(f & 0xFF), int((f >> 8) & 0xFF), int((f >> 16) & 0xFF)); }

// The edit tab's tree model with the flag column "V" and the difference
// background behind flagged lines.
class THurcoVergleichModell : public THurcoBaumModell {
public:
  using THurcoBaumModell::THurcoBaumModell;
  // Stays an invalid colour until BaeumeAufbauen sets it. SetzeTabelleHFont sets it again, because
  // the colour table may be filled later.
  QColor Unterschied;

  int columnCount(const QModelIndex& = {}) const override { return 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    THurcoGriff k = knoten(index);
    if (!k) return {};
    // The flag column is answered completely here. A role without a case gets an empty value and
    // is not passed on to the base model, which is written without this column.
    if (index.column() == kSpalteV) {
      switch (role) {
      case Qt::DisplayRole: return HurcoVergleichZeichen(k->vergleich());
      case Qt::ForegroundRole: return QColor(Qt::red);
      case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
      default: return {};
      }
    }
    // Tints the data cell of flagged program lines. A flagged node of another kind keeps the base
    // background and shows its difference through the sign in column V alone.
    if (role == Qt::BackgroundRole && index.column() == SpalteDaten && k->istSatz() == HurcoZeile &&
        k->vergleich() != 0)
      return Unterschied;
    return THurcoBaumModell::data(index, role);
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && section == kSpalteV) {
      if (role == Qt::DisplayRole) return QStringLiteral("V");
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      return {};
    }
    return THurcoBaumModell::headerData(section, o, role);
  }
};

// Walks the program order with index counting from 0, subnodes included: 0 gives the first node, 2
// the third, and a number past the end gives null. Model positions start at 1, so callers subtract
// 1. The cost grows with the index, since the nodes are passed one by one.
THurcoGriff KnotenAnPosition(THurcoGriff wurzel, qint64 index) {
  THurcoGriff k = ersterKnoten(wurzel);
  for (; k && index > 0; --index) k = k->naechster();
  return k;
}

// Hourglass bound to a scope, so that early returns and exceptions take it away as well.
struct Sanduhr {
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};

// A side's program as read ahead: the file's text form and, when that reads
// as a Hurco program, its tree with the result of reading and the check digit.
struct HurcoGelesen {
  qint64 groesse = -1;  // -1: not read; the side reads the file itself
  QString text;
  int form = -1;
  // Null when the text did not begin as a Hurco program. In that case ergebnis and pruefung hold
  // nothing of use.
  std::unique_ptr<THurcoKnoten> baum;
  THurcoLeseErgebnis ergebnis;
  THurcoPruefung pruefung;
};

// Only data, made without the window: no widget, no message, no remark. The
// tree is built under bauen, which the window holds while it builds one: two
// trees built at once would take turns at the shared stores' locks and
// write into the same chunks.
HurcoGelesen HurcoVorauslesen(const THurcoZeichen& tabelle, const QString& name, std::mutex& bauen) {
  HurcoGelesen g;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly) || f.size() >= kMaxDateiBytes) return g;
  // Taken before reading, so that DateiLadenHurco can compare it with the size it finds when side
  // 2 opens.
  const qint64 groesse = f.size();
  {
    // The inner scope releases the raw bytes before the tree is built, so a large file does not
    // lie in memory as bytes and as nodes together.
    TGrossBytes roh;
    if (QString fehler; !LeseBisZumEnde(f, roh, fehler)) return g;
    g.form = HurcoBytesEmpfangen(tabelle, QByteArrayView(roh.data(), qsizetype(roh.size())), g.text);
  }
  // Set once the bytes are read and converted. Every return before this leaves -1, on which the
  // side reads the file itself and reports any error in the window.
  g.groesse = groesse;
  if (!g.text.startsWith(QLatin1String("_ULTIMAX"))) return g;
  g.baum = std::make_unique<THurcoKnoten>();
  {
    // The lock covers the building alone. Reading and converting the file run beside the work on
    // side 1.
    const std::lock_guard<std::mutex> sperre(bauen);
    g.ergebnis = HurcoTextEinlesen(g.text, *g.baum);
  }
  // Left out for a failed or cut-off program, because DateiLadenHurco turns such a file away
  // before it asks for the check result.
  if (g.ergebnis.ok && !g.ergebnis.Abgeschnitten) g.pruefung = PruefzifferTabelleHBerechen(*g.baum, false, true);
  return g;
}

} // namespace

// Lives on the stack of ZweiDateienOeffnen, and fVorlauf points to it while that call runs.
// DateiLadenHurco finds the result and the building lock through that pointer.
struct THurcoVorlauf {
  QString name;
  std::mutex bauen;  // outlives the thread: the future goes first and waits for it
  std::future<HurcoGelesen> gelesen;
};

void TVergleichenH1::ZweiDateienOeffnen(const QString& Datei1, const QString& Datei2) {
  // The future waits for the thread when it goes, whether side 2 took its work or not.
  THurcoVorlauf vorlauf;
  vorlauf.name = Datei2;
  // Reading ahead pays only when side 1 has a file to open meanwhile, and it needs the code table.
  // The table and the mutex go to the thread by reference and must outlive it, while the name is
  // copied.
  if (EditorVergleichKonvertierenTyp == 2 && HurcoZeichen && !Datei1.isEmpty() && !Datei2.isEmpty()) {
    vorlauf.gelesen =
        std::async(std::launch::async, HurcoVorauslesen, std::cref(*HurcoZeichen), Datei2, std::ref(vorlauf.bauen));
    fVorlauf = &vorlauf;
  }
  // Declared after vorlauf and so destroyed before it: fVorlauf is null again before the wait for
  // the thread and before the object goes, also when an exception leaves the function.
  const auto ohneVorlauf = qScopeGuard([this] { fVorlauf = nullptr; });
  if (!Datei1.isEmpty()) {
    OpenDialog1FileName = Datei1;
    BitBtn8Click(nullptr);
    // Side 2's dialogs start where side 1's file lies.
    VerzeichnisGeLadenPfad3 = VerzeichnisGeLadenPfad1;
    GeladenerDateiName3 = GeladenerDateiName1;
  }
  if (!Datei2.isEmpty()) {
    OpenDialog1FileName = Datei2;
    BitBtn5Click(nullptr);
  }
}

// Anything but TabelleH3 counts as side 1, a null pointer too.
TVergleichenH1::Seite& TVergleichenH1::seite(THurcoBaum* baum) { return baum == TabelleH3 ? *fSeite3 : *fSeite1; }

// Needs both sides with their box, panes and vertical layout, and Panel1 with its rows. TabelleH1
// and TabelleH3 are set after the loop, so the lambdas read these members when they run and must
// not fire while the loop is building.
void TVergleichenH1::BaeumeAufbauen() {
  for (Seite* s : {fSeite1.get(), fSeite3.get()}) {
    auto* modell = new THurcoVergleichModell;
    modell->Unterschied = AlsQColor(Farben.ZFarbenHV);
    auto* b = new THurcoBaum(s->box, modell);
    const QString name = s->nr == 1 ? QStringLiteral("TabelleH1") : QStringLiteral("TabelleH3");
    b->setObjectName(name);
    b->SpaltenAbschnitt = name + QStringLiteral("V-Spalten");
    QHeaderView* h = b->header();
    h->resizeSection(THurcoBaumModell::SpalteDaten, 420);
    h->resizeSection(THurcoBaumModell::SpalteBemerkung, 850);
    h->resizeSection(THurcoBaumModell::SpalteZeile, 75);
    h->resizeSection(kSpalteV, 25);
    // The order of the two moves matters. Line number to 0 and then V to 1 gives number, V and the
    // rest; the other way round, the number column would push V on to place 2.
    h->moveSection(h->visualIndex(THurcoBaumModell::SpalteZeile), 0);
    h->moveSection(h->visualIndex(kSpalteV), 1);
    // Both trees point to the same three window members, which makes one clipboard: a node copied
    // in one tree can be inserted in the other.
    b->setzeAblage({&TabelleHSaveStream, &TabelleHSaveStreamTyp, &TabelleHSaveStreamIstSatz});
    b->SuchenDialog = [this] {
      if (BitBtn21->isEnabled()) BitBtn21Click();
    };
    b->Hilfe = [this](int) {
      if (HilfeZeigen) HilfeZeigen(6855);
    };
    // Asks for the settings object at each use, so SetProgIni may be called after the trees exist.
    b->ProgIni = [this] { return fProgIni; };
    b->FunktionEinfuegen = [this, b](int pos) {
      // With no hook, or when it reports that nothing was inserted, the compare and the check
      // digit stay as they are.
      if (!TabelleHFunktionEinfuegen || !TabelleHFunktionEinfuegen(b, pos)) return;
      SetzeVergleichUngueltig();
      b->modell()->pruefziffer(true, false);
    };
    b->hide();
    auto* lay = static_cast<QVBoxLayout*>(s->box->layout());
    // Directly below the panes in the same layout. SetzeTabelleHVisible shows one of the two and
    // hides the other, so the visible one takes the room.
    lay->insertWidget(lay->indexOf(s->panes) + 1, b, 1);
    s->baum = b;
    connect(modell, &THurcoBaumModell::Geaendert, this, [this] { SetzeVergleichUngueltig(); });
    connect(b, &THurcoBaum::FokusGeaendert, this, [this, b] { BaumFokusGeaendert(b); });
    // Expanding or collapsing a node does the same at the same place of the other tree.
    auto gegenueber = [this, b](const QModelIndex& i, bool auf) {
      // Places in the two trees correspond only after a compare, which fills both up to the same
      // number of nodes. The flag stops the answer of the other tree from coming back here and
      // starting a loop.
      if (TabelleHExternGesteuert || !CheckBox1->isChecked() || !Verglichen) return;
      THurcoBaum* a = b == TabelleH1 ? TabelleH3 : TabelleH1;
      TabelleHExternGesteuert = true;
      const qint64 pos = b->modell()->position(b->modell()->knoten(i)) - 1;
      if (THurcoGriff k = KnotenAnPosition(a->modell()->wurzel(), pos))
        auf ? a->expand(a->modell()->indexVon(k)) : a->collapse(a->modell()->indexVon(k));
      TabelleHExternGesteuert = false;
    };
    connect(b, &QTreeView::expanded, this, [gegenueber](const QModelIndex& i) { gegenueber(i, true); });
    connect(b, &QTreeView::collapsed, this, [gegenueber](const QModelIndex& i) { gegenueber(i, false); });
    // Connected after the widths and the column order are set. Earlier, the first resize would
    // reach for the other tree while TabelleH1 and TabelleH3 are still null.
    connect(h, &QHeaderView::sectionResized, this, [this, b](int spalte, int, int breite) {
      if (TabelleHExternGesteuert || !CheckBox1Checked) return;
      TabelleHExternGesteuert = true;
      (b == TabelleH1 ? TabelleH3 : TabelleH1)->header()->resizeSection(spalte, breite);
      TabelleHExternGesteuert = false;
    });
    connect(b->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, b] { BaumSpiegeln(b); });
    connect(b->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, b] { BaumSpiegeln(b); });
  }
  TabelleH1 = fSeite1->baum;
  TabelleH3 = fSeite3->baum;
  TabelleH = TabelleH1;

  BitBtn57 = VergleichKnopf(Panel1, "BitBtn57", QStringLiteral("-"), QStringLiteral("Alle Unterknoten ausblenden"));
  BitBtn58 = VergleichKnopf(Panel1, "BitBtn58", QStringLiteral("+"), QStringLiteral("Alle Unterknoten einblenden"));
  if (auto* zeilen = qobject_cast<QVBoxLayout*>(Panel1->layout()))
    if (auto* unten = qobject_cast<QHBoxLayout*>(zeilen->itemAt(1)->layout())) {
      // Both go in at place 0, so the one inserted last stands leftmost: "-" and then "+".
      unten->insertWidget(0, BitBtn58);
      unten->insertWidget(0, BitBtn57);
    }
  BitBtn57->hide();
  BitBtn58->hide();
  connect(BitBtn57, &QPushButton::clicked, this, &TVergleichenH1::BitBtn57Click);
  connect(BitBtn58, &QPushButton::clicked, this, &TVergleichenH1::BitBtn58Click);

  // The trees have a search dialog of their own, but its events run through the handlers named
  // after the replace dialog. BaumSuchen reads the text and the options from here.
  FindDialog1 = new TFindDialog(false, this);
  FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
  FindDialog1->OnFind = [this](TFindDialog*) { ReplaceDialog1Find(); };
  FindDialog1->OnClose = [this](TFindDialog*) { ReplaceDialog1Close(); };
}

void TVergleichenH1::SetzeHurcoFunktionen(const THurcoFunktionen* f) {
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) {
    b->modell()->setzeFunktionen(f);
    b->viewport()->update();
  }
}

// isHidden instead of isVisible: it tells whether the tree itself was hidden, so the answer is
// also right before the window is shown. Asking one tree is enough, as SetzeTabelleHVisible
// switches both together.
bool TVergleichenH1::TabellenSichtbar() const { return !TabelleH1->isHidden(); }

void TVergleichenH1::SetzeTabelleHVisible(bool Tabelle) {
  for (Seite* s : {fSeite1.get(), fSeite3.get()}) {
    s->baum->setVisible(Tabelle);
    s->panes->setVisible(!Tabelle);
  }
  BitBtn57->setVisible(Tabelle);
  BitBtn58->setVisible(Tabelle);
}

// Call again after a change of font, colours or CheckBox7: the tree gets the values handed over
// and does not look them up. Font and background come from RichEdit1, so trees and text panes look
// alike.
void TVergleichenH1::SetzeTabelleHFont(THurcoBaum* Sender) {
  // The creator sets the colours after the trees exist.
  if (auto* m = dynamic_cast<THurcoVergleichModell*>(Sender->modell())) m->Unterschied = AlsQColor(Farben.ZFarbenHV);
  std::array<QColor, 256> farben;
  for (int i = 0; i < 256; ++i) farben[size_t(i)] = AlsQColor(Farben.ZFarben[size_t(i)]);
  Sender->setzeSchrift(RichEdit1->Font(), AlsQColor(TFarbe(RichEdit1->Color()) & 0xFFFFFF), farben[26]);
  Sender->setzeFarben(farben, CheckBox7->isChecked());
}

// Changes the message and drops its red or green. Verglichen stays true on purpose of the other
// methods: the trees still hold the filled-up rows, so mirroring goes on and a later load or
// discard knows it has to remove them.
void TVergleichenH1::SetzeVergleichUngueltig() {
  if (!Verglichen) return;
  LabelVergl->setText(QStringLiteral("Vergleich ungültig, Daten wurden verändert!"));
  LabelVergl->setStyleSheet(QString());
}

QStringList TVergleichenH1::TabelleHInStringlist(THurcoBaum* Tabelle) const { return Tabelle->modell()->programmZeilen(); }

// --- focus, read-out and mirroring ---------------------------------------------------------

void TVergleichenH1::TabelleH1Click(THurcoBaum* Sender) { BaumFokusGeaendert(Sender); }

// Runs for the focus signal of either tree and for direct calls through TabelleH1Click. The
// read-out and the carry buttons come first and the mirroring last, so the call caused by focusing
// the other tree still updates that side's label before it stops at the flag.
void TVergleichenH1::BaumFokusGeaendert(THurcoBaum* baum) {
  try {
    THurcoGriff k = baum->fokusKnoten();
    (baum == TabelleH1 ? LabelZvZ1 : LabelZvZ3)
        ->setText(QStringLiteral("Zeile ") + QString::number(k ? baum->modell()->position(k) : 0) +
                  QStringLiteral(" / ") + QString::number(baum->modell()->knotenAnzahl()));
    THurcoGriff k1 = TabelleH1->fokusKnoten();
    THurcoGriff k3 = TabelleH3->fokusKnoten();
    QWidget* aktiv = QApplication::focusWidget();
    // Carrying needs a focused node on both sides, both of the same kind, and the keyboard focus
    // in the tree last entered with no edit open there. KnotenUebergeben tests the kinds again.
    const bool tragen = k1 && k3 && aktiv == TabelleH && TabelleH && !TabelleH->bearbeitet() &&
                        k1->istSatz() == k3->istSatz();
    BitBtn10->setEnabled(tragen && aktiv == TabelleH1);
    BitBtn11->setEnabled(tragen && aktiv == TabelleH3);
    if (!CheckBox1->isChecked() || TabelleHExternGesteuert || !Verglichen || !k) return;
    THurcoBaum* a = baum == TabelleH1 ? TabelleH3 : TabelleH1;
    THurcoGriff gegenueber = KnotenAnPosition(a->modell()->wurzel(), baum->modell()->position(k) - 1);
    // Null means the other tree is shorter than this position. A node that already has the focus
    // is left alone, which avoids needless scrolling.
    if (!gegenueber || gegenueber == a->fokusKnoten()) return;
    TabelleHExternGesteuert = true;
    a->fokussiere(gegenueber);
    TabelleHExternGesteuert = false;
  } catch (...) {
    TabelleHExternGesteuert = false;
  }
}

void TVergleichenH1::BaumSpiegeln(THurcoBaum* quelle) {
  // Only the tree last entered leads. Setting the other tree's scroll bar raises its own
  // valueChanged, and RichEdWndProcAktive makes that nested call end here.
  if (RichEdWndProcAktive || !CheckBox1Checked || (LetztesRTF != 1 && LetztesRTF != 3) || TabelleH != quelle) return;
  RichEdWndProcAktive = true;
  THurcoBaum* a = quelle == TabelleH1 ? TabelleH3 : TabelleH1;
  if (a->verticalScrollBar()->value() != quelle->verticalScrollBar()->value())
    a->verticalScrollBar()->setValue(quelle->verticalScrollBar()->value());
  if (a->horizontalScrollBar()->value() != quelle->horizontalScrollBar()->value())
    a->horizontalScrollBar()->setValue(quelle->horizontalScrollBar()->value());
  RichEdWndProcAktive = false;
}

// Both trees collapsed (each focus on its top-level node) or expanded.
void TVergleichenH1::BitBtn57Click() {
  SetzeLetzesRichEdit();
  Sanduhr sanduhr;
  // Both flags are up while the trees fold, so neither expansion nor scrolling nor focus is
  // mirrored from a half-finished state.
  RichEdWndProcAktive = TabelleHExternGesteuert = true;
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) {
    // A focused subnode would vanish with its parent, so its node on level 0 is looked up before
    // the folding and takes the focus afterwards.
    THurcoGriff k = b->fokusKnoten();
    while (k && k->ebene() > 0) k = k->eltern();
    b->collapseAll();
    if (k) b->fokussiere(k, true);
  }
  RichEdWndProcAktive = TabelleHExternGesteuert = false;
  SetzeLetzesRichEdit();
}

void TVergleichenH1::BitBtn58Click() {
  SetzeLetzesRichEdit();
  Sanduhr sanduhr;
  RichEdWndProcAktive = TabelleHExternGesteuert = true;
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) {
    b->expandAll();
    // Expanding puts many rows above the focused one and moves it out of sight, so it is brought
    // back to the middle.
    if (THurcoGriff k = b->fokusKnoten()) b->scrollTo(b->modell()->indexVon(k), QAbstractItemView::PositionAtCenter);
  }
  RichEdWndProcAktive = TabelleHExternGesteuert = false;
  SetzeLetzesRichEdit();
}

// --- loading and writing a side --------------------------------------------------------------

// -1 done or cancelled, 1 the file is no Hurco program and goes into the text pane.
int TVergleichenH1::DateiLadenHurco(Seite& s) {
  THurcoBaum* baum = s.baum;
  QString name = OpenDialog1FileName;
  // With DateiVonExternLaden set, the name already stands in OpenDialog1FileName. Otherwise the
  // dialog asks, and a cancel leaves the side's program and the compare untouched.
  if (!DateiVonExternLaden) {
    name = dialoge().oeffneDatei(QStringLiteral("Öffnen"), !s.DateiName.isEmpty() ? s.DateiName : OpenDialogInitialDir,
                                 OpenDialogFilter);
    if (name.isEmpty()) {
      baum->setFocus();
      TabelleH1Click(baum);
      return -1;
    }
    OpenDialog1FileName = name;
  }
  VerzeichnisGeladen = false;
  Sanduhr sanduhr;
  try {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const qint64 S = f.size();
    if (S >= kMaxDateiBytes)
      throw std::runtime_error(QString(QStringLiteral("Datei ist zu groß (") + QString::number(S) + QStringLiteral(" Byte)")).toStdString());
    VergleichsAnzeigeZuruecksetzen();
    QCoreApplication::processEvents();
    baum->modell()->leeren();
    // The other tree still carries the filler lines of the last compare. They belong to the
    // program being replaced and must go before the new one comes in.
    if (Verglichen) andere(s).baum->modell()->umbauen(LoescheZeilenNichtVorhandenTabelle);
    BitBtn57Click();
    s.Pfad = QFileInfo(name).absolutePath() + u'/';
    SetzePfadTitel(s.box, {}, name, QStringLiteral("  (") + HurcoGroessenText(S) + u' ' + GebeDateiDatumText(name) + u' ');
    baum->setToolTip(QStringLiteral("|") + name);
    if (S > kHurcoGrosseDatei &&
        MessageDlg(HurcoMeldungGross(name, S), dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja)
      return -1;
    // Side 2's program read ahead, when it is this file and still as read.
    HurcoGelesen vorab;
    if (fVorlauf && &s == fSeite3.get() && fVorlauf->name == name && fVorlauf->gelesen.valid()) {
      // Waits until the thread has finished, and an exception thrown there comes out here and ends
      // in the catch below. The future can be emptied only once, so a later load reads the file
      // itself.
      vorab = fVorlauf->gelesen.get();
      // Read ahead with 5000 bytes and now 5200: the result is dropped, groesse is -1 again and
      // the file is read anew below.
      if (vorab.groesse != S) vorab = HurcoGelesen();
    }
    // A coded form that cannot be decoded (cut short, odd length) stays as it is
    // and is then not recognised as a Hurco program.
    QString text;
    int form = -1;
    if (vorab.groesse >= 0) {
      text = std::move(vorab.text);
      form = vorab.form;
    } else {
      TGrossBytes roh;
      if (QString fehler; !LeseBisZumEnde(f, roh, fehler)) throw std::runtime_error(fehler.toStdString());
      f.close();
      const QByteArrayView bytes(roh.data(), qsizetype(roh.size()));
      // With the code table the bytes are converted directly. Without it they are decoded as text
      // first, and the hook, if set, recognises the form and rewrites the text in place.
      if (HurcoZeichen) {
        form = HurcoBytesEmpfangen(*HurcoZeichen, bytes, text);
      } else {
        text = cp1252::decode(bytes.data(), bytes.size());
        if (KonvertiereDatenEmpfangen) form = KonvertiereDatenEmpfangen(text);
      }
    }
    // Typ is the form the program is written back in by ProgrammSichernHurco; anything not
    // positive counts as no coded form.
    s.Typ = form > 0 ? form : -1;
    ErgaenzePfadTitel(s.box, HurcoFormText(s.Typ));
    if (!text.startsWith(QLatin1String("_ULTIMAX"))) {
      MessageDlg(HurcoMeldungNichtErkannt(name), dlg::Typ::Warnung, dlg::OK);
      // The name stays in OpenDialog1FileName and the flag stays set, so the text pane can load
      // the same file without a second dialog.
      DateiVonExternLaden = true;
      return 1;
    }
    s.ZEnde = QStringLiteral("\r\n");
    THurcoLeseErgebnis e;
    if (vorab.baum) {
      e = vorab.ergebnis;
      baum->modell()->setzeBaum(std::move(vorab.baum));
    } else {
      std::unique_lock<std::mutex> sperre;
      // Side 1 waits here while the thread builds side 2's tree, and the other way round. Without
      // reading ahead, sperre holds no mutex.
      if (fVorlauf) sperre = std::unique_lock<std::mutex>(fVorlauf->bauen);
      e = baum->modell()->ladeText(text);
    }
    // A program cut short (a transfer that broke off) is no program to compare as a tree.
    if (e.ok && e.Abgeschnitten) {
      e.ok = false;
      // The last line serves as the place of the error. For "A\r\nBC" the break is found at 1,
      // mid(2) gives "\nBC" and trimming leaves "BC". Without any break, -1 + 1 = 0 takes the
      // whole text.
      e.Daten = text.mid(text.lastIndexOf(QStringLiteral("\r\n")) + 1).trimmed();
    }
    if (!e.ok) {
      // The program goes into the compare, not the editor: the last word of
      // the text (the line read stands before it and stays as it is).
      QString meldung = HurcoMeldungLesefehler(name, e);
      meldung.replace(meldung.lastIndexOf(QStringLiteral("Editor")), 6, QStringLiteral("Vergleich"));
      MessageDlg(meldung, dlg::Typ::Warnung, dlg::OK);
      // Removes the nodes read up to the error, so that no partial program stays behind in the
      // tree.
      baum->modell()->leeren();
      DateiVonExternLaden = true;
      return 1;
    }
    // The remarks the tree got since add nothing to the sum.
    const THurcoPruefMeldung m =
        HurcoPruefMeldung(vorab.groesse >= 0 ? vorab.pruefung : baum->modell()->pruefziffer(false, true));
    if (!m.Text.isEmpty()) MessageDlg(m.Text, m.Fehler ? dlg::Typ::Fehler : dlg::Typ::Warnung, dlg::OK);
    s.DateiName = name;
    s.geladen = name;
    // A remark file has no remarks of its own: with the preset ".BEM", a name such as TEIL.bem
    // matches in upper case and the remark field is just cleared.
    if (('.' + QFileInfo(name).suffix()).toUpper() != DatenEXTBem.toUpper() && ProgBemLesen) ProgBemLesen(name, s.bem);
    else s.bem->clear();
    s.sichern->setEnabled(true);
    s.drucken->setEnabled(true);
    // Comparing needs content in both trees, so after the first of two files the button stays off
    // and the automatic compare below does not start.
    BitBtn1->setEnabled(TabelleH1->modell()->rowCount() > 0 && TabelleH3->modell()->rowCount() > 0);
    baum->setFocus();
    ErgaenzePfadTitel(s.box, QStringLiteral("  ") + QString::number(baum->modell()->knotenAnzahl()) + QStringLiteral(" Zeilen)"));
    DateiVonExternLaden = false;
    CheckBox1Checked = TabelleH1->modell()->rowCount() > 0 && TabelleH3->modell()->rowCount() > 0 && CheckBox1->isChecked();
    // The font first: the focus lays the tree out, and with its final row height.
    SetzeTabelleHFont(baum);
    baum->fokussiere(ersterKnoten(baum->modell()->wurzel()));
    TabelleH1Click(baum);
  } catch (const std::exception& e) {
    Fehler(QStringLiteral("Fehler (118) Daten-Laden Vergleich"),
           QStringLiteral("Fehler beim Laden der Datei (") + name + QStringLiteral(")! ") + QString::fromUtf8(e.what()));
    baum->setFocus();
    DateiVonExternLaden = false;
    return -1;
  }
  QCoreApplication::processEvents();
  if (CheckBox2->isChecked() && BitBtn1->isEnabled()) {
    baum->setFocus();
    VergleichenClick();
  } else {
    Verglichen = false;
  }
  return -1;
}

// Without the code table form has no effect: the lines are converted singly and joined. "A" and
// "B" give "A\r\nB" with CR LF and "AB" when ZEnde is a single blank, and no line end follows the
// last line.
QString TVergleichenH1::BaumDateiText(Seite& s, int form) const {
  const QStringList zeilen = s.baum->modell()->programmZeilen();
  if (HurcoZeichen) return HurcoDateiInhalt(*HurcoZeichen, zeilen, form, EditorVergleichKonvertierenTyp, s.ZEnde);
  const QString ende = s.ZEnde == QLatin1String(" ") ? QString() : s.ZEnde;
  QStringList z;
  z.reserve(zeilen.size());
  for (const QString& l : zeilen) z << HexCodeTextZuSteuerzeichen(l);
  return z.join(ende);
}

// When the window falls back to its text panes, a side's program goes along
// into its pane: left behind in the hidden tree, an empty pane would be
// compared, and saved over the program.
bool TVergleichenH1::BaumInTextPane(Seite& s) {
  // False tells the caller that there was nothing to move and the pane is unchanged.
  if (s.baum->modell()->rowCount() == 0) return false;
  // The text must be taken before the tree is emptied, which is its only source here.
  const SeitenZeilen z = TextVorbereiten(BaumDateiText(s, HurcoTextForm));
  s.baum->modell()->leeren();
  s.ZEnde = z.ZEnde;
  SetzeSeitenText(s, z.text, z.geteilt);
  if (s.text->Lines().Count() == 0) s.text->Lines().Add(QString());
  SeiteGefuellt(s);
  return true;
}

void TVergleichenH1::ProgrammSichernHurco(Seite& s) {
  const QString name = s.DateiName;
  Sanduhr sanduhr;
  QCoreApplication::processEvents();
  // A lambda because it is asked twice: before writing, and again in the catch to choose the
  // wording. A file that does not exist yet does not count as unwritable, so saving under a new
  // name works.
  auto geschuetzt = [&] { return DateiIstSchreibgeschuetzt(name) || (QFileInfo::exists(name) && !QFileInfo(name).isWritable()); };
  try {
    // No backup copy; the old file stays until the new one is complete.
    if (geschuetzt()) throw std::runtime_error("Zugriff verweigert");
    THurcoBaumModell& m = *s.baum->modell();
    m.satzMENeu();
    // Must come before BaumDateiText, so that the written text contains the recalculated check
    // digit.
    m.pruefziffer(true, false);
    const QString daten = BaumDateiText(s, s.Typ);
    TDateiSchreiber f(name);
    // Encoded ahead of the write so that its result can be compared in bytes; a short write counts
    // as an error just like a failed open or commit. Name and title are updated only after the
    // commit.
    const QByteArray bytes = cp1252::encode(daten);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
      throw std::runtime_error(f.errorString().toStdString());
    s.geladen = name;
    SetzePfadTitel(s.box, {}, name,
                   QStringLiteral("  (") + HurcoGroessenText(QFileInfo(name).size()) + u' ' + GebeDateiDatumText(name) +
                       u' ' + HurcoFormText(s.Typ) + QStringLiteral("  ") + QString::number(m.knotenAnzahl()) +
                       QStringLiteral(" Zeilen)"));
    s.box->setToolTip(name);
    s.baum->setToolTip(QStringLiteral("|") + name);
  } catch (const std::exception& e) {
    Fehler(QStringLiteral("Fehler (119) Daten-Sichern Vergleich"),
           QStringLiteral("Fehler beim Sichern der Datei (") + name +
               (geschuetzt() ? QStringLiteral(") , Datei ist Schreibgeschützt! ") : QStringLiteral(")! ")) +
               QString::fromUtf8(e.what()));
  }
}

// --- the compare run -------------------------------------------------------------------------

void TVergleichenH1::HurcoVergleichen() {
  VergleichBeginnen();
  Sanduhr sanduhr;
  HurcoVergleichErgebnis e;
  try {
    // No folding up first: the reset below folds both trees, and a fold now
    // would lay out both views once more for nothing.
    RichEdWndProcAktive = true;
    HurcoBaumVergleich v;
    // Both trees change inside one reset each, so the views rebuild once.
    TabelleH1->modell()->umbauen([&](THurcoGriff w1) {
      // Verglichen tells the compare that the trees already hold the result of an earlier run.
      // Both roots are valid inside the two nested resets, and no view reads the nodes in between.
      TabelleH3->modell()->umbauen([&](THurcoGriff w3) { e = v.Vergleichen(w1, w3, Verglichen); });
    });
    BitBtn3->setEnabled(true);
    BitBtn9->setEnabled(true);
    LabelVergl->setText(e.LabelVergl);
    LabelVergl->setStyleSheet(e.identisch ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
    LabelVergl1->setText(e.LabelVergl1);
    LabelVergl3->setText(e.LabelVergl3);
  } catch (const std::exception& ex) {
    Fehler(QStringLiteral("Fehler Datei-Vergleich"), QStringLiteral("Fehler beim Datei-Vergleich! ") + QString::fromUtf8(ex.what()));
  }
  RichEdWndProcAktive = false;
  Verglichen = true;
  Uebergeben = true;
  setToolTip(QString());
  PanelEsc->hide();
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) {
    // The reset took the focus away, so both trees start again at their first node.
    b->fokussiere(ersterKnoten(b->modell()->wurzel()));
    b->viewport()->update();
  }
  SetzeFocus(1);
  TabelleH1Click(TabelleH3);
  TabelleH1Click(TabelleH1);
  // A complete compare leaves both trees with the same number of nodes. Mirroring of focus and
  // expansion pairs nodes by position and depends on this.
  if (TabelleH1->modell()->knotenAnzahl() != TabelleH3->modell()->knotenAnzahl())
    MessageDlg(QStringLiteral("Vergleichen\r\rUnerwarteter Fehler, der Vergleich konnte nicht komplett aufgelöst werden!"),
               dlg::Typ::Warnung, dlg::OK);
}

// --- walking, carrying, discarding -----------------------------------------------------------

void TVergleichenH1::BaumWandern(int richtung) {
  if (LetztesRTF != 1 && LetztesRTF != 3) return;
  THurcoBaum* T = LetztesRTF == 1 ? TabelleH1 : TabelleH3;
  T->setFocus();
  THurcoGriff w = T->modell()->wurzel();
  THurcoGriff k = T->fokusKnoten();
  if (!k) k = richtung > 0 ? ersterKnoten(w) : letzterKnoten(w);
  if (!k) return;
  // The start node itself is never looked at; children count, shown or not.
  for (k = richtung > 0 ? k->naechster() : k->vorheriger(); k; k = richtung > 0 ? k->naechster() : k->vorheriger())
    if (k->vergleich() != 0) {
      // The other tree follows through BaumFokusGeaendert, provided that mirroring is switched on.
      T->fokussiere(k);
      return;
    }
}

// Replaces the focused node in both trees by a copy of the source node. The source is replaced
// too, because that is how it loses its flags, and walking then passes over both.
void TVergleichenH1::KnotenUebergeben(Seite& q) {
  THurcoBaum* S = q.baum;
  THurcoBaum* D = andere(q).baum;
  S->setFocus();
  THurcoGriff ks = S->fokusKnoten();
  THurcoGriff kd = D->fokusKnoten();
  // A node takes the place of one of its own kind only; otherwise the structure of the target
  // program would change.
  if (!ks || !kd || ks->istSatz() != kd->istSatz()) return;
  TabelleHExternGesteuert = RichEdWndProcAktive = true;
  try {
    // One copy of the node with its subtree through the node stream, which drops the flags.
    QByteArray strom;
    SchreibeKnoten(ks, strom);
    auto ersetze = [&strom](THurcoBaum* b, THurcoGriff alt) {
      THurcoBaumModell& m = *b->modell();
      // Starts at 0 in each call, so the one stream is read twice and each tree owns separate
      // nodes.
      qsizetype pos = 0;
      std::unique_ptr<THurcoKnoten> neu = LeseKnoten(strom, pos);
      if (!neu) return;
      // The model takes null for the top level, so the invisible root is not handed over as a
      // parent.
      THurcoGriff eltern = alt->eltern() == m.wurzel() ? nullptr : alt->eltern();
      // Inserted behind the old node before that is deleted, since parent and row are taken from
      // it. Afterwards alt is gone, and so is the source node, which is why the stream was written
      // beforehand.
      THurcoGriff k = m.einfuegenKnoten(eltern, alt->zeile() + 1, std::move(neu));
      m.loesche(alt);
      b->fokussiere(k);
    };
    // The conditions pick the node belonging to the tree: TabelleH3 is replaced first and
    // TabelleH1 second, whichever of them is the source.
    ersetze(TabelleH3 == D ? D : S, TabelleH3 == D ? kd : ks);
    ersetze(TabelleH1 == D ? D : S, TabelleH1 == D ? kd : ks);
  } catch (...) {
  }
  TabelleHExternGesteuert = RichEdWndProcAktive = false;
  SetzeVergleichUngueltig();
  // Only the target got new content, so its program data and check digit are brought up to date.
  D->modell()->satzMENeu();
  D->modell()->pruefziffer(true, false);
  for (THurcoBaum* b : {TabelleH1, TabelleH3}) b->viewport()->update();
}

void TVergleichenH1::BaumVerwerfen(Seite& s) {
  THurcoBaum* a = andere(s).baum;
  // Asked while Verglichen still holds the old state. It is cleared before this side is emptied,
  // so that a change signal no longer writes the "ungültig" message.
  if (Verglichen) a->modell()->umbauen(LoescheZeilenNichtVorhandenTabelle);
  Verglichen = false;
  VergleichsAnzeigeZuruecksetzen();
  s.baum->modell()->leeren();
  BitBtn57Click();
  s.baum->setToolTip(QString());
  TabelleH1Click(TabelleH1);
  TabelleH1Click(TabelleH3);
  s.baum->setFocus();
}

// --- search and print ------------------------------------------------------------------------

void TVergleichenH1::BaumSuchen() {
  // TabelleH is the tree last entered, which keeps the search there while the dialog itself has
  // the focus.
  THurcoBaum* T = TabelleH ? TabelleH : TabelleH1;
  const QString text = FindDialog1->FindText();
  if (text.isEmpty()) {
    MessageDlg(QStringLiteral("Bitte Suchtext eingeben"), dlg::Typ::Information, dlg::OK);
    T->setFocus();
    return;
  }
  // The dialog offers downwards and the tree expects backwards, hence the negation.
  T->SuchenMitFrage(text, !FindDialog1->Down(), FindDialog1->MatchCase(), FindDialog1->WholeWord());
}
