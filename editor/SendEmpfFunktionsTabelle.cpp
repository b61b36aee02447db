// The main window's NC function table: reading and writing its ".FUN" file,
// import from another settings file, and the tab "Funktionen" that edits it.
#include "app/SendEmpf.h"

#include "app/EinstellungsDateien.h"
#include "common/LeistenMenue.h"
#include "common/Mil_VAR.h"
#include "editor/FunktionsEingabeDialog.h"
#include "editor/FunktionsListenModell.h"
#include "editor/HurcoBaum.h"
#include "editor/SatzEingabeDialog.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Import2Click asks this when the table holds unsaved edits; ASichernClick does the saving if the
// answer is Ja.
const QString kFragenSichern =
    QStringLiteral("Die Funktionen wurden ge\u00e4ndert, sind aber noch nicht gesichert!\r\rSichern?");

// Signals of the tab's widgets are ignored while the window itself fills them.
bool g_fuellt = false;
// Scope guard for g_fuellt. It puts back the value it found instead of false, so an inner guard
// that ends does not switch the signals on again while an outer one still fills widgets.
struct Fuellen {
  bool alt = g_fuellt;
  Fuellen() { g_fuellt = true; }
  ~Fuellen() { g_fuellt = alt; }
};

// One dialog is kept and reused. FunktionEingabeDialog creates it at the first need, and
// FunktionsTabellenFreigeben deletes it and clears the pointer, so that a later call builds a new
// one.
TFunktionEingabe1* g_funktionEingabe = nullptr;

// The table that has the keyboard focus. The line commands act on that table, and with Keine they
// do nothing.
enum class Liste { Keine, A, B };

// Up, Down, Enter, Page Up and Page Down in the tab's fields move between
// fields, functions and argument rows; Enter never beeps.
class FeldTasten : public QObject {
public:
  // The window is the parent and frees the filter. The widgets in reihe must live as long as the
  // filter, because it holds plain pointers to them.
  FeldTasten(TSendEmpf1* w, QList<QWidget*> reihe) : QObject(w), m_w(w), m_reihe(std::move(reihe)) {}
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  TSendEmpf1* m_w;
  QList<QWidget*> m_reihe;  // tab order
};

}  // namespace

// --- the file --------------------------------------------------------------------------------

void TSendEmpf1::FunktionenLesen(const QString& DateiName) {
  FunktionenDateiName = FunktionenDateiZu(DateiName);
  // While this is set, TabelleAClick, TabelleBClick and DatenAnTabelleOnChange return at once, and
  // the list models see it through the callback they were given. So nothing shows or edits a
  // half-read table.
  NochBeimEinlesen = true;
  bool ok = true;
  TFunktionenLesen gelesen;
  QFile f(FunktionenDateiName);
  if (f.exists()) {
    if (f.open(QIODevice::ReadOnly)) {
      gelesen = LeseFunktionen(f.readAll());
      // readAll has no error result of its own: it returns what it could read. The state of the
      // file is therefore tested afterwards, together with the parser's result.
      ok = gelesen.ok && f.error() == QFileDevice::NoError;
    } else {
      ok = false;
    }
  } else {
    // A missing file is no error: the table then starts with one new function, and ok stays true.
    gelesen.saetze.append(NeuerSatz());
  }
  // After a read error the records read so far stay; an empty table gets one new function.
  Funktionen.SetzeTabelle(gelesen.saetze);
  // Only a complete read marks the table as saved. After an error the flag keeps the value it had
  // before.
  if (ok) GesichertA = true;
  // Must be cleared before TabelleAClick below, which would otherwise return without showing
  // anything.
  NochBeimEinlesen = false;
  if (!ok)
    FehlerProdo(QStringLiteral("Fehler (121) Funktionen einlesen"),
                QStringLiteral("Fehler beim einlesen der Funktionen (") + FunktionenDateiName + QStringLiteral(")!"));
  // The models need the new row counts first, because the index for row 0 is asked from them
  // further down.
  SetzeAnzahlPosA();
  SetzeAnzahlPosB();
  Funktionen.AktPosA = 0;
  // The tables do not exist until the tab has been built. The guard keeps the row change from
  // triggering a display of its own. The explicit call of TabelleAClick also covers the case that
  // row 0 was current already, when no signal would come.
  if (TabelleA) {
    Fuellen fuellen;
    TabelleA->setCurrentIndex(TabelleAModell->index(0, 0));
  }
  TabelleAClick();
  FunktionsAktionenAktualisieren();
  FunktionsIndexErneuern();
}

// The first call creates the name index over the function table, later calls rebuild it. It has to
// run after each change of the table, because the index is built from the table's contents.
void TSendEmpf1::FunktionsIndexErneuern() {
  if (!HurcoNamensIndex) {
    auto* index = new THurcoNamensIndex([this] { return int(Funktionen.TabelleAS.size()); },
                                        [this](int Pos, int Index) {
                                          // Fields beyond the record's size read as empty text
                                          // instead of reaching past the end of the array. Pos is
                                          // not tested here, so it must be below the count that
                                          // the first callback returns.
                                          return Index < kSatzFelder ? Funktionen.TabelleAS[Pos][size_t(Index)] : QString();
                                        });
    // The window's trees are freed after its members, and a closing window still
    // lays them out: they must stop looking into the table with the index.
    HurcoNamensIndex = std::shared_ptr<THurcoNamensIndex>(index, [this](THurcoNamensIndex* p) {
      // Only trees that still use this very index are detached, and this happens before the
      // delete, so no tree is left with a dangling pointer.
      for (THurcoBaum* b : findChildren<THurcoBaum*>())
        if (b->modell()->funktionen() == p) b->modell()->setzeFunktionen(nullptr);
      delete p;
    });
  } else {
    HurcoNamensIndex->Neuaufbau();
  }
  // A plain pointer to the index that the shared pointer owns. It is renewed here on each call and
  // handed to the tree, which is then repainted because names may have changed.
  HurcoFunktionen = HurcoNamensIndex.get();
  if (TabelleH) {
    TabelleH->modell()->setzeFunktionen(HurcoFunktionen);
    TabelleH->viewport()->update();
  }
}

// Writes the table to FunktionenDateiName. On failure GesichertA is left as it was, and callers
// such as Import2Click read the outcome from that flag, as there is no return value.
void TSendEmpf1::ASichernClick(QObject*) {
  // Without a file name no settings have been read yet, so there is no place to write to.
  if (FunktionenDateiName.isEmpty()) {
    MessageDlg(QStringLiteral("Funktionen sichern nicht m\u00f6glich!\r\rBitte zuvor Einstellungen aus "
                              "\"Einstellungen-Laden\" w\u00e4hlen!"),
               dlg::Typ::Fehler, dlg::OK);
    return;
  }
  // Written for the settings the table was read with (or saved as): when another
  // file is being selected, the selector already shows the new name.
  QString fehler;
  if (SchreibeFunktionenDatei(FunktionenDateiName, Funktionen.TabelleAS, &fehler)) {
    GesichertA = true;
  } else {
    // The write-protected case gets its own wording; in both cases the reason reported by the
    // writing function is appended.
    const QString text = DateiIstSchreibgeschuetzt(FunktionenDateiName)
                             ? QStringLiteral("Fehler beim Sichern der Funktionen (") + FunktionenDateiName +
                                   QStringLiteral(") , Datei ist Schreibgesch\u00fctzt! ") + fehler
                             : QStringLiteral("Fehler beim Sichern der Funktionen (") + FunktionenDateiName +
                                   QStringLiteral(")! ") + fehler;
    FehlerProdo(QStringLiteral("Fehler (121) Funktionen Sichern"), text);
  }
  // Runs after success and failure alike, because the save command is enabled only while
  // GesichertA is false.
  FunktionsAktionenAktualisieren();
}

void TSendEmpf1::Import2Click(QObject*) {
  if (!GesichertA) {
    const int antwort = MessageDlg(kFragenSichern, dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen);
    // Abbrechen and Kein both stop the import. Nein goes on, and the unsaved edits are then
    // replaced by the imported table.
    if (antwort == dlg::Abbrechen || antwort == dlg::Kein) return;
    if (antwort == dlg::Ja) {
      ASichernClick(this);
      // If saving failed, the import stops here, so the edits are not lost to the new table.
      if (!GesichertA) return;
    }
  }
  // The file that belongs to the settings currently selected. It is where the file dialog starts,
  // if it exists, and also the later target for saving.
  const QString eigene =
      EinstPfad + DateinameOhneExt(ComboBox1 ? ComboBox1->currentText() : QString(), false) + QStringLiteral(".FUN");
  const QString start = QFileInfo::exists(eigene) ? eigene : EinstPfad;
  const QString datei =
      dialoge().oeffneDatei(QString(), start, QStringLiteral("Funktionen-Dateien (*.FUN *.fun)"));
  // An empty name means the dialog was cancelled; the current table stays as it is.
  if (datei.isEmpty()) return;
  FunktionenLesen(datei);
  // The imported table replaces the current one and is written to the current settings' file on save.
  FunktionenDateiName = eigene;
  // FunktionenLesen has just marked the table as saved, which is true of the imported file but not
  // of the current settings' own file. The order matters: set before the read, this would be
  // overwritten.
  GesichertA = false;
  FunktionsAktionenAktualisieren();
}

void TSendEmpf1::FunktionsTabellenAnlegen() {
  // The copy of all argument rows belongs to the window and outlives the start-up.
  const ASatz alleArgumente = Funktionen.AArrayBAlleCopy;
  // Replaces all table data by the defaults, which would also clear the copied argument rows. They
  // are therefore taken out before this line and put back after it.
  Funktionen = TFunktionsTabelle();
  Funktionen.AArrayBAlleCopy = alleArgumente;
  GesichertA = true;
  NochBeimEinlesen = false;
  SetzeAnzahlPosA();
  SetzeAnzahlPosB();
  // This may run before the tab is built. TabelleAClick then still selects the function in the
  // data and leaves the widgets alone.
  if (TabelleA && TabelleB) {
    Fuellen fuellen;
    TabelleA->setCurrentIndex(TabelleAModell->index(0, 0));
    TabelleB->setCurrentIndex(TabelleBModell->index(0, 0));
  }
  TabelleAClick();
  TabelleBClick();
  FunktionsAktionenAktualisieren();
}

void TSendEmpf1::FunktionsTabellenFreigeben() {
  delete g_funktionEingabe;
  // Cleared so that a second call deletes nothing and FunktionEingabeDialog does not return a
  // freed dialog.
  g_funktionEingabe = nullptr;
}

// --- the tab ------------------------------------------------------------------------------------

void TSendEmpf1::ErzeugeFunktionsRegister() {
  auto* haupt = new QVBoxLayout(TabSheet8);
  ToolBarA = new QToolBar(TabSheet8);
  ToolBarA->setObjectName(QStringLiteral("ToolBarA"));
  ToolBarA->setToolButtonStyle(Qt::ToolButtonTextOnly);
  haupt->addWidget(ToolBarA);
  const auto aktion = [this](const char* name, const QString& text, const QString& hinweis,
                             const QKeySequence& taste, std::function<void()> tun) {
    auto* a = new QAction(text, TabSheet8);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hinweis);
    a->setStatusTip(hinweis);
    if (!taste.isEmpty()) {
      a->setShortcut(taste);
      // The keys work only while the focus is inside the tab, so F2 or Ctrl+C keep their meaning
      // elsewhere in the window. In the tab's text fields the line commands are disabled by
      // FunktionsAktionenAktualisieren, and Ctrl+C copies text there.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // A shortcut needs its action attached to a widget. This matters most for the two commands for
    // all arguments, which are placed in neither tool bar.
    TabSheet8->addAction(a);
    connect(a, &QAction::triggered, this, std::move(tun));
    return a;
  };
  Sichern1 = aktion("Sichern1", QStringLiteral("Sichern (F2)"), QStringLiteral("Sichern der Funktionen"),
                    QKeySequence(Qt::Key_F2), [this] { ASichernClick(Sichern1); });
  Import1 = aktion("Import1", QStringLiteral("Import"), QStringLiteral("Funktionen von anderer Einstellung laden"), {},
                   [this] { Import2Click(Import1); });
  ErsteZeile1 = aktion("ErsteZeile1", QStringLiteral("Erste Z. (F5)"), QStringLiteral("Zur ersten Zeile (Pos)"),
                       QKeySequence(Qt::Key_F5), [this] { TabelleEZeileClick(); });
  LetzteZeile1 = aktion("LetzteZeile1", QStringLiteral("Letzte Z. (Strg+F5)"), QStringLiteral("Zur Letzten Zeile (Pos)"),
                        QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { TabelleLZeileClick(); });
  ZeileEinf1 = aktion("ZeileEinf1", QStringLiteral("Neue Z. (Strg+E)"), QStringLiteral("Neue Zeile (Pos) einf\u00fcgen"),
                      QKeySequence(Qt::CTRL | Qt::Key_E), [this] { TabelleZEinfClick(); });
  ZeileLoesch1 = aktion("ZeileLoesch1", QStringLiteral("L\u00f6schen (Strg+L)"),
                        QStringLiteral("Aktuelle Zeile (Pos) l\u00f6schen"), QKeySequence(Qt::CTRL | Qt::Key_L),
                        [this] { TabelleZLoechClick(); });
  AusschneitenPos1 = aktion("AusschneitenPos1", QStringLiteral("Ausschneiden (Strg+X)"),
                            QStringLiteral("Aktuelle Zeile kopieren und dann l\u00f6schen"),
                            QKeySequence(Qt::CTRL | Qt::Key_X), [this] { AusschneitenPosClick(); });
  PosCopy1 = aktion("PosCopy1", QStringLiteral("Kopieren (Strg+C)"), QStringLiteral("Aktuelle Zeile kopieren"),
                    QKeySequence(Qt::CTRL | Qt::Key_C), [this] { PosCopyClick(); });
  PosEinf1 = aktion("PosEinf1", QStringLiteral("Einf\u00fcgen (Strg+V)"),
                    QStringLiteral("Kopierte Zeile an aktueller Stelle einf\u00fcgen"),
                    QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PosEinfClick(); });
  PosCopyBAlle1 = aktion("PosCopyBAlle1", QStringLiteral("Alle Argumente kopieren"), QString(),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [this] { PosCopyBAlleClick(); });
  PosEinfBAlle1 = aktion("PosEinfBAlle1", QStringLiteral("Alle Argumente einf\u00fcgen"), QString(),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), [this] { PosEinfBAlleClick(); });
  // The row's texts need more than a 1024 px screen gives the window: the
  // line commands go into a second row instead of behind the bar's extension.
  auto* zeilen = new QToolBar(TabSheet8);
  zeilen->setObjectName(QStringLiteral("ToolBarA2"));
  zeilen->setToolButtonStyle(Qt::ToolButtonTextOnly);
  haupt->addWidget(zeilen);
  for (QToolBar* l : {ToolBarA, zeilen}) LeistenMenue(l);
  for (QAction* a : {Sichern1, Import1, ErsteZeile1, LetzteZeile1, ZeileEinf1}) ToolBarA->addAction(a);
  for (QAction* a : {ZeileLoesch1, AusschneitenPos1, PosCopy1, PosEinf1}) zeilen->addAction(a);

  // Lets the models ask for the current state of the flag whenever they need it, instead of
  // getting a copy of its value now.
  const auto ruhe = [this] { return NochBeimEinlesen; };
  TabelleAModell = new TFunktionsListenModell(TFunktionsListenModell::Art::Funktionen, Funktionen, ruhe, this);
  TabelleBModell = new TFunktionsListenModell(TFunktionsListenModell::Art::Argumente, Funktionen, ruhe, this);
  const auto tabelle = [this](const char* name, TFunktionsListenModell* modell, const QString& hinweis) {
    auto* t = new QTableView(TabSheet8);
    t->setObjectName(QLatin1String(name));
    t->setModel(modell);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells themselves are not editable. Changes go through the fields below the tables and so
    // through DatenAnTabelleOnChange, which also handles the unsaved mark, the preview and the
    // name index.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setShowGrid(true);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setToolTip(hinweis);
    return t;
  };
  TabelleA = tabelle("TabelleA", TabelleAModell, QStringLiteral("Auswahl der vorhandenen Funktionen"));
  TabelleB = tabelle("TabelleB", TabelleBModell,
                     QStringLiteral("Auswahl der Funktionseigenschaften (Argumente) Maximal 10 bei DIN Programmen"));
  // Connected after setModel, because that call gives the view a new selection model and a
  // connection to the old one would be lost.
  connect(TabelleA->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!g_fuellt) TabelleAClick();
  });
  connect(TabelleB->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!g_fuellt) TabelleBClick();
  });
  auto* teiler = new QSplitter(TabSheet8);
  for (auto [text, t] : {std::pair{QStringLiteral("Funktionstabelle:"), TabelleA},
                         std::pair{QStringLiteral("Argumente:"), TabelleB}}) {
    auto* seite = new QWidget(teiler);
    auto* l = new QVBoxLayout(seite);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(text, seite));
    l->addWidget(t, 1);
    teiler->addWidget(seite);
  }
  // Gives the argument side the larger share of the width when the window grows.
  teiler->setStretchFactor(1, 2);
  haupt->addWidget(teiler, 1);

  auto* felder = new QGridLayout;
  const auto feld = [this](const char* name, const QString& hinweis) {
    auto* e = new QLineEdit(TabSheet8);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(hinweis);
    return e;
  };
  EditF1 = feld("EditF1", QStringLiteral("Funktions Bezeichnung/Befehl"));
  EditF2 = feld("EditF2", QStringLiteral("Funktions Beschreibung als Info"));
  EditF3 = feld("EditF3", QStringLiteral("Beschreibung des Argumentes als Info"));
  EditF4 = feld("EditF4", QStringLiteral("Argument/Adresse Beginn Text"));
  EditF5 = feld("EditF5", QStringLiteral("Argument eingabe Text, kann vorbelegt werden"));
  EditF7 = feld("EditF7", QStringLiteral("Info f\u00fcr die Eingabe"));
  EditF8 = feld("EditF8", QStringLiteral("Argument ende Text"));
  EditF6 = new QComboBox(TabSheet8);
  EditF6->setObjectName(QStringLiteral("EditF6"));
  EditF6->setToolTip(QStringLiteral("Argument eingabe Typ"));
  // The order of the entries carries meaning: TabelleBClick selects by the number from
  // EingabeTypNummer, and the text block type is recognised by its index.
  EditF6->addItems(EingabeTypen());
  EditF9 = new QComboBox(TabSheet8);
  EditF9->setObjectName(QStringLiteral("EditF9"));
  EditF9->setToolTip(QStringLiteral("Argument eingabe Art"));
  EditF9->addItems(EingabeArten());
  EditF10 = new QComboBox(TabSheet8);
  EditF10->setObjectName(QStringLiteral("EditF10"));
  EditF10->setEditable(true);
  // A format typed by the user is accepted but not added to the list, which keeps its eleven
  // entries from 1:0 to 1:10.
  EditF10->setInsertPolicy(QComboBox::NoInsert);
  EditF10->setToolTip(QStringLiteral("z.B. 3:2  3 Stellen vor dem Punkt und 2 stellen nach dem Punkt"));
  for (int i = 0; i <= 10; ++i) EditF10->addItem(QStringLiteral("1:%1").arg(i));
  SpeedButtonBlochE = new QPushButton(QStringLiteral("Bearbeiten"), TabSheet8);
  SpeedButtonBlochE->setObjectName(QStringLiteral("SpeedButtonBlochE"));
  SpeedButtonBlochE->setToolTip(QStringLiteral("Block Text erstellen/bearbeiten"));
  // Shares its place with EditF5; SetzeSpeedButtonBlochEundEditF5nachEditF6 shows one or the
  // other, depending on the type.
  SpeedButtonBlochE->hide();
  BitBtn39 = new QPushButton(QStringLiteral("Funktion Testeingabe"), TabSheet8);
  BitBtn39->setObjectName(QStringLiteral("BitBtn39"));
  BitBtn39->setToolTip(QStringLiteral("F\u00fcgt die aktuelle Funktion im Editor ein"));
  LabelFunktionVorschau = new QLabel(TabSheet8);
  LabelFunktionVorschau->setObjectName(QStringLiteral("LabelFunktionVorschau"));
  // A long function (a text block) is cut at the label's edge: its width must
  // not widen the window. The whole text is in the hint.
  LabelFunktionVorschau->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  LabelFunktionVorschau->setTextFormat(Qt::PlainText);
  // Puts a label in column s and its widget in column s + 1. With s being 0 or 2 this gives two
  // pairs side by side in four columns.
  const auto zeile = [&](int r, int s, const QString& text, QWidget* w) {
    felder->addWidget(new QLabel(text, TabSheet8), r, s);
    felder->addWidget(w, r, s + 1);
  };
  zeile(0, 0, QStringLiteral("Funktionsbezeichnung:"), EditF1);
  felder->addWidget(BitBtn39, 0, 2);
  zeile(1, 0, QStringLiteral("Funktionsbeschreibung:"), EditF2);
  zeile(2, 0, QStringLiteral("Beschreibung"), EditF3);
  zeile(2, 2, QStringLiteral("Beginn Text"), EditF4);
  zeile(3, 0, QStringLiteral("Zahlen Formatierung"), EditF10);
  auto* eingabe = new QHBoxLayout;
  eingabe->setContentsMargins(0, 0, 0, 0);
  eingabe->addWidget(EditF5);
  eingabe->addWidget(SpeedButtonBlochE);
  felder->addWidget(new QLabel(QStringLiteral("Eingabe"), TabSheet8), 3, 2);
  felder->addLayout(eingabe, 3, 3);
  zeile(4, 0, QStringLiteral("Typ"), EditF6);
  zeile(4, 2, QStringLiteral("Art"), EditF9);
  zeile(5, 0, QStringLiteral("Eingabe Info"), EditF7);
  zeile(5, 2, QStringLiteral("Ende Text"), EditF8);
  felder->addWidget(new QLabel(QStringLiteral("Vorschau:"), TabSheet8), 6, 0);
  felder->addWidget(LabelFunktionVorschau, 6, 1, 1, 3);
  haupt->addLayout(felder);
  // The one list for both the Tab order and the arrow keys in FeldTasten. A new field has to be
  // entered here to be reached by them, and its place decides the order.
  const QList<QWidget*> reihe = {EditF1, BitBtn39, EditF2, TabelleB, EditF3, EditF4,
                                 EditF10, EditF5, EditF6, EditF9, EditF7, EditF8};
  for (qsizetype i = 1; i < reihe.size(); ++i) QWidget::setTabOrder(reihe[i - 1], reihe[i]);
  auto* tasten = new FeldTasten(this, reihe);
  for (QWidget* w : reihe)
    if (w != BitBtn39 && w != TabelleB) w->installEventFilter(tasten);

  // textEdited comes only from typing, not from setText. The combo box signals below also come
  // from changes made by the program, which is why the handler tests g_fuellt.
  for (QLineEdit* e : {EditF1, EditF2, EditF3, EditF4, EditF5, EditF7, EditF8})
    connect(e, &QLineEdit::textEdited, this, [this, e] { DatenAnTabelleOnChange(e); });
  for (QComboBox* c : {EditF6, EditF9})
    connect(c, &QComboBox::currentIndexChanged, this, [this, c] { DatenAnTabelleOnChange(c); });
  connect(EditF10, &QComboBox::currentTextChanged, this, [this] { DatenAnTabelleOnChange(EditF10); });
  connect(SpeedButtonBlochE, &QPushButton::clicked, this, [this] { SpeedButtonBlochEClick(); });
  connect(BitBtn39, &QPushButton::clicked, this, [this] { BitBtn39Click(); });
  // Which commands are enabled depends on the table that has the focus, so each change of focus
  // updates them.
  connect(qApp, &QApplication::focusChanged, this, [this] { FunktionsAktionenAktualisieren(); });

  // Entering the tab shows the current function (leaving it rebuilds the edit tab's lists, PageControl1Changing).
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    QWidget* jetzt = PageControl1->currentWidget();
    if (jetzt == TabSheet8) {
      TabelleA->setFocus();
      {
        Fuellen fuellen;
        // The row is taken from the data, as the view's own current row may no longer match it.
        // TabelleAClick then reads the row back from the view, so this has to come first.
        TabelleA->setCurrentIndex(TabelleAModell->index(Funktionen.AktPosA, 0));
      }
      TabelleA->scrollTo(TabelleAModell->index(Funktionen.AktPosA, 0));
      TabelleAClick();
    }
  });
  Funktionen.ZeigeFunktion(0);
  TabelleAClick();
  FunktionsAktionenAktualisieren();
  FunktionsIndexErneuern();
  ErzeugeFunktionsAuswahl();
  FunktionanBearbeitenAuswahl();
}

void TSendEmpf1::SetzeAnzahlPosA() {
  if (!TabelleAModell) return;
  // A changed row count can move the view's current row. The guard keeps that from starting a
  // display before the caller has set the row it wants.
  Fuellen fuellen;
  TabelleAModell->SetzeAnzahl();
}

void TSendEmpf1::SetzeAnzahlPosB() {
  if (!TabelleBModell) return;
  Fuellen fuellen;
  TabelleBModell->SetzeAnzahl();
}

static Liste fokusListe(const TSendEmpf1& w) {
  QWidget* f = QApplication::focusWidget();
  // The test of f matters before the tab exists: without it, a missing focus widget would equal a
  // table pointer that is still null.
  if (f && f == w.TabelleA) return Liste::A;
  if (f && f == w.TabelleB) return Liste::B;
  return Liste::Keine;
}

// Gives -1 when the table does not exist or has no current row. The two display functions turn
// that into row 0, while the line commands pass it on to Funktionen.
static int fokusZeile(QTableView* t) { return t && t->currentIndex().isValid() ? t->currentIndex().row() : -1; }

void TSendEmpf1::FunktionsAktionenAktualisieren() {
  if (!Sichern1) return;
  Sichern1->setEnabled(!GesichertA);
  const Liste l = fokusListe(*this);
  for (QAction* a : {ErsteZeile1, LetzteZeile1, ZeileLoesch1, PosCopy1, PosEinf1, AusschneitenPos1})
    a->setEnabled(l != Liste::Keine);
  // Only functions can be added. The argument table has the fixed number of kArgumentZeilen rows,
  // so there is nothing to insert there.
  ZeileEinf1->setEnabled(l == Liste::A);
  PosCopyBAlle1->setEnabled(l == Liste::B);
  PosEinfBAlle1->setEnabled(l == Liste::B);
}

// Makes the view's current row the current function, fills the name and description, then the
// argument table, and ends in TabelleBClick, which fills the argument fields and the preview.
void TSendEmpf1::TabelleAClick() {
  if (NochBeimEinlesen) return;
  const int fokus = fokusZeile(TabelleA);
  Funktionen.ZeigeFunktion(fokus < 0 ? 0 : fokus);
  if (!EditF1) return;
  {
    // Selecting the argument row would otherwise call TabelleBClick through its signal; it is
    // called once, after the block, whether or not the row has changed.
    Fuellen fuellen;
    EditF1->setText(Funktionen.Aktuell()[kFeldName]);
    EditF2->setText(Funktionen.Aktuell()[kFeldBeschreibung]);
    if (TabelleBModell) TabelleBModell->AllesAktualisieren();
    TabelleB->setCurrentIndex(TabelleBModell->index(Funktionen.AktPosB, 0));
  }
  TabelleBClick();
}

void TSendEmpf1::TabelleBClick() {
  if (NochBeimEinlesen || !EditF3) return;
  const int fokus = fokusZeile(TabelleB);
  // Set before the row is read, because the next line uses it as the index. SetzeArgumentFeld and
  // the Page keys rely on it too.
  Funktionen.AktPosB = fokus < 0 ? 0 : fokus;
  const TArgumentZeile& z = Funktionen.TabelleBS[Funktionen.AktPosB];
  {
    // Without the guard the combo boxes would report the values set here as edits: they would be
    // written back, and the table would count as unsaved after merely selecting a row.
    Fuellen fuellen;
    EditF3->setText(z[afBeschreibung]);
    EditF4->setText(z[afBeginn]);
    EditF5->setText(z[afEingabe]);
    EditF6->setCurrentIndex(EingabeTypNummer(z[afTyp]));
    EditF9->setCurrentIndex(EingabeArtNummer(z[afArt]));
    EditF7->setText(z[afInfo]);
    EditF8->setText(z[afEnde]);
    EditF10->setCurrentText(z[afFormat]);
  }
  SetzeSpeedButtonBlochEundEditF5nachEditF6();
  FunktionVorschau();
}

// Takes the edit of one field into the table. The sender decides whether it belongs to the
// function or to the current argument row; then that row is refreshed, the table is marked
// unsaved, and the preview, commands and name index follow.
void TSendEmpf1::DatenAnTabelleOnChange(QObject* Sender) {
  if (NochBeimEinlesen || g_fuellt) return;
  if (Sender == EditF1 || Sender == EditF2) {
    if (Sender == EditF1) {
      // The name is shown and kept upper case.
      Fuellen fuellen;
      // setText moves the cursor to the end. Typing a after the X in XY gives XaY with the cursor
      // at 2; after setText it stands at 3, so it is put back to 2.
      const int p = EditF1->cursorPosition();
      EditF1->setText(EditF1->text().toUpper());
      EditF1->setCursorPosition(p);
    }
    // The cast holds because this branch is reached only for EditF1 and EditF2, which are both
    // line edits.
    Funktionen.Aktuell()[Sender == EditF1 ? kFeldName : kFeldBeschreibung] =
        static_cast<QLineEdit*>(Sender)->text();
    TabelleAModell->ZeileAktualisieren(Funktionen.AktPosA);
  } else {
    int k = -1;
    QString text;
    if (Sender == EditF3) k = afBeschreibung, text = EditF3->text();
    else if (Sender == EditF4) k = afBeginn, text = EditF4->text();
    else if (Sender == EditF5 || Sender == SpeedButtonBlochE) k = afEingabe, text = EditF5->text();
    else if (Sender == EditF6) k = afTyp, text = EditF6->currentText();
    else if (Sender == EditF9) k = afArt, text = EditF9->currentText();
    else if (Sender == EditF7) k = afInfo, text = EditF7->text();
    else if (Sender == EditF8) k = afEnde, text = EditF8->text();
    else if (Sender == EditF10) k = afFormat, text = EditF10->currentText();
    // An unknown sender leaves here, before the table is touched or marked unsaved.
    if (k < 0) return;
    Funktionen.SetzeArgumentFeld(k, text);
    TabelleBModell->ZeileAktualisieren(Funktionen.AktPosB);
    // Another type can mean changing between the plain field and the button for a text block.
    if (Sender == EditF6) SetzeSpeedButtonBlochEundEditF5nachEditF6();
  }
  GesichertA = false;
  FunktionVorschau();
  FunktionsAktionenAktualisieren();
  FunktionsIndexErneuern();
}

void TSendEmpf1::SetzeSpeedButtonBlochEundEditF5nachEditF6() {
  // A text block has several lines and cannot be edited in the one-line field. EditF5 is then
  // hidden but still holds the encoded text.
  const bool block = EditF6->currentIndex() == kTypTextBlock;
  SpeedButtonBlochE->setVisible(block);
  EditF5->setVisible(!block);
}

void TSendEmpf1::FunktionVorschau() {
  if (!LabelFunktionVorschau) return;
  // The quotation marks make blanks at the start and end of the function visible. Line breaks
  // become blanks so that the preview stays on one line.
  LabelFunktionVorschau->setText(
      u'"' + WandleZeilenumbruecheInLeerzeichen(GetFunktionanBearbeitenAuswahlText(Funktionen.Aktuell(), 0, 0, true)) +
      u'"');
  LabelFunktionVorschau->setToolTip(LabelFunktionVorschau->text());
}

// Makes a row of a list current, visible and shown.
static void zeigeZeile(TSendEmpf1& w, QTableView* t, int zeile) {
  {
    // The signal is held back and the display called directly below, so that a row which is
    // already current is shown again too. This is needed after an edit, when the row number stays
    // but its contents differ.
    Fuellen fuellen;
    t->setCurrentIndex(t->model()->index(zeile, 0));
  }
  t->scrollTo(t->model()->index(zeile, 0));
  if (t == w.TabelleA) w.TabelleAClick();
  else w.TabelleBClick();
}

// After an edit of a list: its count, its current row shown, the table marked unsaved.
static void nachListenAenderung(TSendEmpf1& w, Liste l) {
  // The count comes before the row: after an insertion at the end, the model would otherwise not
  // know the new row and give an invalid index for it.
  if (l == Liste::A) {
    w.SetzeAnzahlPosA();
    zeigeZeile(w, w.TabelleA, w.Funktionen.AktPosA);
  } else {
    w.SetzeAnzahlPosB();
    zeigeZeile(w, w.TabelleB, w.Funktionen.AktPosB);
  }
  w.GesichertA = false;
  w.FunktionsAktionenAktualisieren();
  w.FunktionsIndexErneuern();
}

void TSendEmpf1::TabelleEZeileClick() {
  const Liste l = fokusListe(*this);
  if (l == Liste::A) zeigeZeile(*this, TabelleA, 0);
  if (l == Liste::B) zeigeZeile(*this, TabelleB, 0);
}

void TSendEmpf1::TabelleLZeileClick() {
  const Liste l = fokusListe(*this);
  // Rows count from 0, so with five functions the last row is 4. The argument table always ends at
  // kArgumentZeilen - 1, whether its rows are filled or not.
  if (l == Liste::A) zeigeZeile(*this, TabelleA, int(Funktionen.TabelleAS.size()) - 1);
  if (l == Liste::B) zeigeZeile(*this, TabelleB, kArgumentZeilen - 1);
}

void TSendEmpf1::TabelleZEinfClick() {
  if (fokusListe(*this) != Liste::A) return;
  Funktionen.NeueFunktion(fokusZeile(TabelleA));
  nachListenAenderung(*this, Liste::A);
}

void TSendEmpf1::TabelleZLoechClick() {
  const Liste l = fokusListe(*this);
  if (l == Liste::A) {
    // Has to be read before the deletion, as the count afterwards does not tell whether this was
    // the only function. The beep marks that case.
    const bool einzige = Funktionen.TabelleAS.size() == 1;
    Funktionen.LoescheFunktion(fokusZeile(TabelleA));
    nachListenAenderung(*this, l);
    if (einzige) Beep();
  } else if (l == Liste::B) {
    Funktionen.LoescheArgument(fokusZeile(TabelleB));
    nachListenAenderung(*this, l);
  }
}

void TSendEmpf1::AusschneitenPosClick() {
  const Liste l = fokusListe(*this);
  if (l == Liste::A) Funktionen.SchneideFunktionAus(fokusZeile(TabelleA));
  else if (l == Liste::B) Funktionen.SchneideArgumentAus(fokusZeile(TabelleB));
  else return;
  nachListenAenderung(*this, l);
}

void TSendEmpf1::PosCopyClick() {
  // Copying leaves the table unchanged, so nothing is marked unsaved and no list is refreshed,
  // unlike after cutting or pasting.
  const Liste l = fokusListe(*this);
  if (l == Liste::A) Funktionen.KopiereFunktion(fokusZeile(TabelleA));
  if (l == Liste::B) Funktionen.KopiereArgument(fokusZeile(TabelleB));
}

void TSendEmpf1::PosEinfClick() {
  const Liste l = fokusListe(*this);
  // Without the focus in one of the tables the function returns before nachListenAenderung, so the
  // table is not marked unsaved without a change.
  if (l == Liste::A) Funktionen.FuegeFunktionEin(fokusZeile(TabelleA));
  else if (l == Liste::B) Funktionen.FuegeArgumentEin(fokusZeile(TabelleB));
  else return;
  nachListenAenderung(*this, l);
}

void TSendEmpf1::PosCopyBAlleClick() {
  if (fokusListe(*this) == Liste::B) Funktionen.KopiereAlleArgumente();
}

void TSendEmpf1::PosEinfBAlleClick() {
  if (fokusListe(*this) != Liste::B) return;
  // The result tells whether anything was pasted. If not, the table keeps its saved state.
  if (Funktionen.FuegeAlleArgumenteEin()) nachListenAenderung(*this, Liste::B);
}

void TSendEmpf1::SpeedButtonBlochEClick() {
  TBlockEingabe1 dialog(this);
  dialog.StartOrdner = ErstelleDatenPfad(DatenPfadO);
  dialog.DatenEXT = DatenEXTLaden;
  // EditF5 holds the block as one line with encoded breaks. They are decoded for the editor here
  // and encoded again after it is accepted; the two steps must stay a matching pair.
  dialog.SynMemoB->SetText(ZeilenumbruchDekodieren(EditF5->text()));
  if (dialog.exec() != QDialog::Accepted) return;
  EditF5->setText(ZeilenumbruchKodieren(dialog.SynMemoB->Text()));
  // setText does not raise textEdited, so the change is reported by hand. With this sender the
  // handler stores the text of EditF5 in the input field of the argument.
  DatenAnTabelleOnChange(SpeedButtonBlochE);
}

// Returns the shared dialog, created if needed and brought up to date on each call, because the
// table, the selection lists and the decimal point setting may have changed since its last use.
// The caller sets the function and runs it.
TFunktionEingabe1* TSendEmpf1::FunktionEingabeDialog() {
  if (!g_funktionEingabe) {
    g_funktionEingabe = new TFunktionEingabe1(this);
    g_funktionEingabe->RechnerZeigen = [this] { RechnerModalZeigen(); };
  }
  g_funktionEingabe->setWindowState(Qt::WindowNoState);
  // The dialog works on the window's own table and not on a copy, so it sees the current edits,
  // saved or not.
  g_funktionEingabe->TabelleAS = &Funktionen.TabelleAS;
  for (int l = 0; l < 3; ++l) {
    // Cleared first because the dialog is reused; otherwise each call would append the entries
    // once more. The rows are taken from 1 to kAnzahlListenZeilen, so row 0 is not passed on.
    g_funktionEingabe->AuswahlListen[l].clear();
    for (int z = 1; z <= kAnzahlListenZeilen; ++z)
      g_funktionEingabe->AuswahlListen[l].append({AuswahlListen.Liste[l][z].Wert, AuswahlListen.Liste[l][z].Bem});
  }
  g_funktionEingabe->KommaAlsPunkt = SteuerelementEinstellungen.KommaGleichPunkt;
  return g_funktionEingabe;
}

void TSendEmpf1::BitBtn39Click() {
  TFunktionEingabe1* d = FunktionEingabeDialog();
  // Must be set before exec, so that the dialog opens with the function selected in the tab.
  d->AktPosA = Funktionen.AktPosA;
  d->exec();
  EditF1->setFocus();
}

bool FeldTasten::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // Combinations with Shift, Ctrl or Alt go on to the field, so marking text and shortcuts keep
  // working. The keypad's own modifier is not tested, so its Enter key counts as Enter.
  if (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  // While the list of a combo box is open, the keys belong to that list.
  if (auto* c = qobject_cast<QComboBox*>(o); c && c->view() && c->view()->isVisible()) return false;
  auto* feld = static_cast<QWidget*>(o);
  const qsizetype i = m_reihe.indexOf(feld);
  const auto gehe = [&](qsizetype ziel) {
    // Wraps around at both ends. With the twelve widgets of the row, -1 becomes (-1 + 12) % 12 =
    // 11, the last one, and 12 becomes 0; adding the size first keeps the remainder from being
    // negative.
    ziel = (ziel + m_reihe.size()) % m_reihe.size();
    m_reihe[ziel]->setFocus();
  };
  switch (k->key()) {
    case Qt::Key_Up:
      gehe(feld == m_w->EditF1 ? m_reihe.size() - 1 : i - 1);
      return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      gehe(feld == m_w->EditF8 ? 0 : i + 1);
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // The name and description belong to the function, so the Page keys change the function
      // there; in the other fields they change the argument row.
      const bool funktion = feld == m_w->EditF1 || feld == m_w->EditF2;
      QTableView* t = funktion ? m_w->TabelleA : m_w->TabelleB;
      const int anzahl = t->model()->rowCount();
      const int jetzt = funktion ? m_w->Funktionen.AktPosA : m_w->Funktionen.AktPosB;
      const int ziel = jetzt + (k->key() == Qt::Key_PageUp ? -1 : 1);
      // At the ends of the table nothing wraps: Page Up on row 0 gives -1, which only beeps.
      if (ziel < 0 || ziel >= anzahl) {
        Beep();
      } else {
        zeigeZeile(*m_w, t, ziel);
      }
      // The focus stays in the same field while the row changes, and its text is selected, so one
      // column can be typed through row by row.
      feld->setFocus();
      if (auto* edit = qobject_cast<QLineEdit*>(feld)) edit->selectAll();
      if (auto* c = qobject_cast<QComboBox*>(feld); c && c->lineEdit()) c->lineEdit()->selectAll();
      return true;
    }
    default:
      return false;
  }
}
