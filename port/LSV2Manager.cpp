// The manager window: its controls, status list, selection handling, local
// folders and the listing request "Anfordern". The file and folder commands
// of its buttons are in LSV2ManagerBefehle.cpp.
#include "port/LSV2Manager.h"

#include "app/SendEmpf.h"
#include "common/EingabeHilfen.h"
#include "common/MalTakt.h"
#include "common/Mil_VAR.h"
#include "common/SteuerelementeTrennen.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/LSV2DateiDienst.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

// Null while no manager window is registered. The destructor clears it only if it still points at
// the window being destroyed, so the entry of another window survives.
TLSV2Manager1* LSV2Manager1 = nullptr;

namespace {

// Slots in which a list item keeps its raw TLSV2FileListBoxExData. They start at Qt::UserRole so
// that they cannot collide with the roles Qt itself uses. OrdnerHinzu and DateiHinzu write them,
// Eintrag reads them back; a new field has to be added in all three.
enum Rolle { RolleName = Qt::UserRole, RolleDate, RolleSize, RolleAtribut, RolleIsDir };

// Sorted as the machine shop's lists are: by text, ignoring case.
class EintragItem final : public QListWidgetItem {
public:
  using QListWidgetItem::QListWidgetItem;
  // The lists have sorting enabled, so this decides where an added item lands. Texts that differ
  // only in case fall through to the exact comparison: "A.H" and "a.h" compare equal at first,
  // then "A.H" goes in front because capital letters have the lower codes. Without that second
  // step their order would be undefined.
  bool operator<(const QListWidgetItem& other) const override {
    const int c = text().compare(other.text(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : text() < other.text();
  }
};

// The parent owns the button. Names are taken as Latin-1, so keep them plain ASCII; findChild and
// style sheets can then address the control by its member name.
QPushButton* knopf(QWidget* parent, const char* name, const QString& text, const QString& hinweis) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hinweis);
  // An auto-default button in a dialog answers the Enter key; with this off, Enter in a text field
  // cannot press one.
  b->setAutoDefault(false);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

constexpr int kAusklappBreite = 600;         // pixels of the opened status list
// The longest status without a peer's text in it, shown whole.
const QString kLaengsterStatus = QStringLiteral("Verzeichnis anfordern: Fehler Schnittstelle nicht verbunden");
constexpr int kDateienScrollBreite = 480;    // horizontal extent of the file list
constexpr int kStatusZeilenSichtbar = 20;    // rows of the opened status list

} // namespace

// Hauptfenster is held by reference and must outlive this window, because driver, service and
// local folders are all reached through it. ErzeugeOberflaeche has to run before the connection
// and the clearing of the labels below, since it creates the controls they use.
TLSV2Manager1::TLSV2Manager1(TSendEmpf1& Hauptfenster, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_haupt(Hauptfenster) {
  setObjectName(QStringLiteral("LSV2Manager1"));
  // Its status line changes several times for every program a machine uploads.
  new TMalTakt(this);
  setWindowTitle(QStringLiteral("LSV2-Remote Maschinen Manager"));
  setProperty("HelpContext", kHilfeKontext);
  ErzeugeOberflaeche();
  resize(kDesignBreite, kDesignHoehe);
  // A command of this window locks the main window, which locks this window's panel too.
  SetzeEnabled = [this](bool setze) { m_haupt.SetzeEnabled(setze); };
  // The mask of the listings the PC sends to the control.
  connect(ComboBoxFilter, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    // The entry "*.*" was added before this connection existed and therefore never reaches the
    // service; that does no harm, because an empty DateiFilter means "*.*" there. Without a
    // service the change is dropped.
    if (TLSV2DateiDienst* d = Dienst()) d->DateiFilter = t;
  });
  // FormCreate
  LabelMaschinenInfo->clear();
  LabelFreierSpeicher->clear();
  LabelDateien->clear();
  // Both name fields are still empty here, so every button that needs a folder or file name starts
  // disabled.
  ActionUpdate();
}

// The controls are detached first, while the members of this class are still alive; the child
// widgets themselves are destroyed only later, by the QWidget base.
TLSV2Manager1::~TLSV2Manager1() {
  TrenneSteuerelemente(*this);
  if (LSV2Manager1 == this) LSV2Manager1 = nullptr;
}

// Builds the controls from top to bottom and connects the handlers last. That order matters: the
// handlers call ActionUpdate and the label update, which touch buttons and lists from all over the
// panel, so none may fire before everything exists.
void TLSV2Manager1::ErzeugeOberflaeche() {
  auto* aussen = new QVBoxLayout(this);
  aussen->setContentsMargins(0, 0, 0, 0);
  LabelDummy = label(this, "LabelDummy", QString());
  LabelDummy->setVisible(false);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  aussen->addWidget(Panel1);
  auto* l = new QVBoxLayout(Panel1);
  l->setContentsMargins(4, 4, 4, 4);
  l->setSpacing(3);

  // The status has the whole width below its label: its texts are long.
  l->addWidget(label(Panel1, "Label14", QStringLiteral("Status:")));
  EditS = new QComboBox(Panel1);
  EditS->setObjectName(QStringLiteral("EditS"));
  OhneFormung(EditS);
  EditS->setMaxVisibleItems(kStatusZeilenSichtbar);
  // Keeps the width independent of the entries, so a long message from the control cannot widen
  // the window.
  EditS->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  EditS->setMinimumContentsLength(10);
  // Room for kLaengsterStatus plus 32 pixels. A longer text is cut off in the closed box and can
  // be read in the tooltip, which follows the current text.
  EditS->setMinimumWidth(EditS->fontMetrics().horizontalAdvance(kLaengsterStatus) + 32);
  EditS->view()->setMinimumWidth(kAusklappBreite);  // EditSDropDown
  connect(EditS, &QComboBox::currentTextChanged, EditS, [this](const QString& t) { EditS->setToolTip(t); });
  l->addWidget(EditS);

  LabelMaschinenInfo = label(Panel1, "LabelMaschinenInfo", QStringLiteral("MaschinenInfo"));
  LabelFreierSpeicher = label(Panel1, "LabelFreierSpeicher", QStringLiteral("Speicher frei"));
  l->addWidget(LabelMaschinenInfo);
  l->addWidget(LabelFreierSpeicher);

  auto* zeile = new QHBoxLayout;
  LabelAktVerz = label(Panel1, "LabelAktVerz", QStringLiteral("Aktuelles Verzeichnis Maschine:"));
  LabelAktVerz->setToolTip(QStringLiteral("Aktuelles Verzeichnis der Maschine anfordern"));
  zeile->addWidget(LabelAktVerz, 1);
  SpeedButton1 = knopf(Panel1, "SpeedButton1", QStringLiteral("Anfordern"),
                       QStringLiteral("Aktuelles Verzeichnis der Maschine anfordern und auflisten"));
  zeile->addWidget(SpeedButton1);
  l->addLayout(zeile);
  AktVerz = edit(Panel1, "AktVerz");
  AktVerz->setReadOnly(true);
  l->addWidget(AktVerz);
  ComboBoxFilter = new QComboBox(Panel1);
  ComboBoxFilter->setObjectName(QStringLiteral("ComboBoxFilter"));
  ComboBoxFilter->setEditable(true);
  ComboBoxFilter->setToolTip(QStringLiteral("Dateifilter nur für senden im Server betrieb"));
  ComboBoxFilter->addItem(QStringLiteral("*.*"));
  l->addWidget(ComboBoxFilter);

  // Folders
  auto* gitter = new QGridLayout;
  gitter->addWidget(label(Panel1, "Label1", QStringLiteral("Ordner:")), 0, 0);
  AktOrdner = edit(Panel1, "AktOrdner");
  gitter->addWidget(AktOrdner, 0, 1, 1, 3);
  SpeedButton2 = knopf(Panel1, "SpeedButton2", QStringLiteral("Wechseln"),
                       QStringLiteral("Ordner auf der Maschine als aktuelles Verzeichnis setzen"));
  SpeedButton7 = knopf(Panel1, "SpeedButton7", QStringLiteral("Löschen"),
                       QStringLiteral("Leeren Ordner auf der Maschine löschen"));
  SpeedButton8 = knopf(Panel1, "SpeedButton8", QStringLiteral("Neu"),
                       QStringLiteral("Neuen leeren Ordner auf der Maschine erstellen"));
  gitter->addWidget(SpeedButton2, 1, 1);
  gitter->addWidget(SpeedButton7, 1, 2);
  gitter->addWidget(SpeedButton8, 1, 3);
  l->addLayout(gitter);
  ListBoxOrdner = new QListWidget(Panel1);
  ListBoxOrdner->setObjectName(QStringLiteral("ListBoxOrdner"));
  // Items are placed by EintragItem::operator<, so a newly added item is not necessarily the last
  // row.
  ListBoxOrdner->setSortingEnabled(true);
  ListBoxOrdner->setSelectionMode(QAbstractItemView::SingleSelection);
  l->addWidget(ListBoxOrdner, 1);

  // Files
  gitter = new QGridLayout;
  gitter->addWidget(label(Panel1, "Label2", QStringLiteral("Dateien:")), 0, 0);
  AktDatei = edit(Panel1, "AktDatei");
  gitter->addWidget(AktDatei, 0, 1, 1, 3);
  SpeedButton3 = knopf(Panel1, "SpeedButton3", QStringLiteral("Empfangen"),
                       QStringLiteral("Datei von der Maschine empfangen"));
  SpeedButton9 = knopf(Panel1, "SpeedButton9", QStringLiteral("Empf. als..."),
                       QStringLiteral("Datei von der Maschine mit anderen Namen empfangen"));
  SpeedButton4 = knopf(Panel1, "SpeedButton4", QStringLiteral("Löschen"),
                       QStringLiteral("Datei auf der Maschine löschen"));
  SpeedButton5 = knopf(Panel1, "SpeedButton5", QStringLiteral("Umbenennen"),
                       QStringLiteral("Datei auf der Maschine umbenennen"));
  SpeedButton10 = knopf(Panel1, "SpeedButton10", QStringLiteral("Kopieren"),
                        QStringLiteral("Datei auf der Maschine kopieren"));
  SpeedButton6 = knopf(Panel1, "SpeedButton6", QStringLiteral("Schreibschutz"),
                       QStringLiteral("Datei auf der Maschine Schreibschutz setzen/aufheben"));
  gitter->addWidget(SpeedButton3, 1, 1);
  gitter->addWidget(SpeedButton9, 1, 2);
  gitter->addWidget(SpeedButton4, 1, 3);
  gitter->addWidget(SpeedButton5, 2, 1);
  gitter->addWidget(SpeedButton10, 2, 2);
  gitter->addWidget(SpeedButton6, 2, 3);
  l->addLayout(gitter);
  ListBoxDateien = new QListWidget(Panel1);
  ListBoxDateien->setObjectName(QStringLiteral("ListBoxDateien"));
  ListBoxDateien->setSortingEnabled(true);
  // Several files may be selected at once, unlike folders. AktDatei then holds a display text
  // instead of a name, see ListBoxDateienClick.
  ListBoxDateien->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBoxDateien->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListBoxDateien->setMinimumWidth(0);
  QFont fest(QStringLiteral("Monospace"));
  fest.setStyleHint(QFont::TypeWriter);
  ListBoxDateien->setFont(fest);  // the columns of a file line line up
  l->addWidget(ListBoxDateien, 2);
  LabelDateien = label(Panel1, "LabelDateien", QStringLiteral("1/1 ausgewählt"));
  l->addWidget(LabelDateien);

  // Local folders
  l->addWidget(label(Panel1, "Label173", QStringLiteral("Aktuelles Empfangs-Sicherungs- Verzeichnis (Lokal):")));
  zeile = new QHBoxLayout;
  EditEEmpfV = edit(Panel1, "EditEEmpfV");
  EditEEmpfV->setToolTip(QStringLiteral("Aktuelles Programm Empfangs/Sicherung Verzeichnis"));
  BitBtn2 = knopf(Panel1, "BitBtn2", QStringLiteral("..."), QStringLiteral("Verzeichnis auswählen"));
  zeile->addWidget(EditEEmpfV, 1);
  zeile->addWidget(BitBtn2);
  l->addLayout(zeile);
  l->addWidget(label(Panel1, "Label3", QStringLiteral("Aktuelles Sende- Verzeichnis (Lokal):")));
  zeile = new QHBoxLayout;
  EditESendeV = edit(Panel1, "EditESendeV");
  EditESendeV->setToolTip(QStringLiteral("Aktuelles Programm Sende Verzeichnis für Remote"));
  BitBtn1 = knopf(Panel1, "BitBtn1", QStringLiteral("..."), QStringLiteral("Verzeichnis auswählen"));
  zeile->addWidget(EditESendeV, 1);
  zeile->addWidget(BitBtn1);
  l->addLayout(zeile);

  // Handlers
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton7, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
  connect(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
  // Both receive buttons share one handler; the button passed in tells it which of them was
  // pressed.
  connect(SpeedButton9, &QPushButton::clicked, this, [this] { SpeedButton3Click(SpeedButton9); });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(); });
  connect(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
  connect(ListBoxOrdner, &QListWidget::itemDoubleClicked, this, [this] { SpeedButton2Click(); });
  connect(ListBoxDateien, &QListWidget::itemDoubleClicked, this, [this] { SpeedButton3Click(SpeedButton3); });
  connect(ListBoxOrdner, &QListWidget::itemSelectionChanged, this, [this] {
    // The click handlers change the selection themselves, and so do the fill and reset methods.
    // The flag keeps those changes from calling the handler again.
    if (!m_programmAenderung) ListBoxOrdnerClick();
  });
  connect(ListBoxDateien, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_programmAenderung) ListBoxDateienClick();
  });
  // textEdited fires only for typing, textChanged also for setText. Typing therefore adjusts the
  // list selection, while a name set from the list leaves it alone; the buttons follow in both
  // cases.
  connect(AktOrdner, &QLineEdit::textEdited, this, [this] { AktOrdnerChange(); });
  connect(AktOrdner, &QLineEdit::textChanged, this, [this] { ActionUpdate(); });
  connect(AktDatei, &QLineEdit::textEdited, this, [this] { AktDateiChange(); });
  connect(AktDatei, &QLineEdit::textChanged, this, [this] { ActionUpdate(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  // Typed folders are taken over at once; a folder set by the program only shows its end.
  connect(EditEEmpfV, &QLineEdit::textEdited, this, [this] { LokalerOrdnerUebernehmen(EditEEmpfV, true); });
  connect(EditESendeV, &QLineEdit::textEdited, this, [this] { LokalerOrdnerUebernehmen(EditESendeV, false); });
  connect(EditEEmpfV, &QLineEdit::editingFinished, this, [this] { EditEEmpfVExit(); });
  connect(EditESendeV, &QLineEdit::editingFinished, this, [this] { EditESendeVExit(); });
  for (QLineEdit* e : {EditEEmpfV, EditESendeV})
    connect(e, &QLineEdit::textChanged, e, [e] {
      if (!e->isModified()) e->setCursorPosition(int(e->text().size()));
    });
  // Wheel events arrive at the viewport of a list, not at the list itself, so the filter has to
  // sit there.
  ListBoxDateien->viewport()->installEventFilter(this);
  ListBoxOrdner->viewport()->installEventFilter(this);
}

// --- small steps -------------------------------------------------------------------------

TCommPortDriver& TLSV2Manager1::CpDrv() { return *m_haupt.CpDrv; }
// May return null, so callers check it. The main window keeps ownership.
TLSV2DateiDienst* TLSV2Manager1::Dienst() { return m_haupt.LSV2Dienst.get(); }

// Runs whatever is pending, including button clicks and incoming answers. Any state read before
// the call can have changed after it.
void TLSV2Manager1::Pumpe() { QCoreApplication::processEvents(); }

// The IfConnected hook, when set, replaces the driver's own answer. A missing driver counts as not
// connected, so test this before using CpDrv(), which dereferences the pointer unchecked.
bool TLSV2Manager1::Verbunden() {
  if (IfConnected) return IfConnected();
  return m_haupt.CpDrv && m_haupt.CpDrv->ConnectedEx();
}

// The hook expects the opposite sense: locking passes false, unlocking passes true. Without a hook
// nothing is locked.
void TLSV2Manager1::Sperren(bool gesperrt) {
  if (SetzeEnabled) SetzeEnabled(!gesperrt);
}

void TLSV2Manager1::FehlerProdo(const QString& m1, const QString& m2) { m_haupt.FehlerProdo(m1, m2); }

// The newest line goes to the top and the oldest ones drop off the end once kStatusZeilen is
// exceeded.
void TLSV2Manager1::SetzeEditSText(const QString& Stri) {
  EditS->insertItem(0, Stri);
  while (EditS->count() > kStatusZeilen) EditS->removeItem(EditS->count() - 1);
  // Inserting above the current entry moves its index along, so the box would go on showing the
  // previous message without this.
  EditS->setCurrentIndex(0);
}

// Empties everything a new listing will fill again. With All the machine info goes too, which
// makes the next SpeedButton1Click ask for the version again. The selection handlers are muted
// while the lists are cleared, so the buttons are updated by hand at the end.
void TLSV2Manager1::ResetData(bool All) {
  QScopedValueRollback<bool> programm(m_programmAenderung, true);
  AktVerz->clear();
  AktOrdner->clear();
  AktDatei->clear();
  LabelFreierSpeicher->clear();
  LabelDateien->clear();
  if (All) LabelMaschinenInfo->clear();
  ListBoxOrdner->clear();
  ListBoxDateien->clear();
  ActionUpdate();
}

// Adds one folder under its plain name. Nothing checks for duplicates: the list has to be emptied
// through ResetData before a new listing is requested, or old entries stay beside the new ones.
void TLSV2Manager1::OrdnerHinzu(const TLSV2FileListBoxExData& e) {
  QScopedValueRollback<bool> programm(m_programmAenderung, true);
  auto* item = new EintragItem(e.Name);
  item->setData(RolleName, e.Name);
  item->setData(RolleDate, e.Date);
  item->setData(RolleSize, e.Size);
  item->setData(RolleAtribut, e.Atribut);
  item->setData(RolleIsDir, e.IsDir);
  ListBoxOrdner->addItem(item);
}

// Text is the formatted column line that is shown and sorted by, while the name alone is kept in
// RolleName. Code that needs the file name must go through Eintrag and not through the item's
// text.
void TLSV2Manager1::DateiHinzu(const QString& Text, const TLSV2FileListBoxExData& e) {
  QScopedValueRollback<bool> programm(m_programmAenderung, true);
  auto* item = new EintragItem(Text);
  item->setData(RolleName, e.Name);
  item->setData(RolleDate, e.Date);
  item->setData(RolleSize, e.Size);
  item->setData(RolleAtribut, e.Atribut);
  item->setData(RolleIsDir, e.IsDir);
  ListBoxDateien->addItem(item);
  SetzeLabelDateienInfo();
}

// Rebuilds the record stored by OrdnerHinzu or DateiHinzu. A null item gives an empty record, so a
// caller cannot tell it from an entry without data.
TLSV2FileListBoxExData TLSV2Manager1::Eintrag(const QListWidgetItem* Item) {
  TLSV2FileListBoxExData e;
  if (!Item) return e;
  e.Name = Item->data(RolleName).toString();
  e.Date = Item->data(RolleDate).toString();
  e.Size = Item->data(RolleSize).toString();
  e.Atribut = Item->data(RolleAtribut).toString();
  e.IsDir = Item->data(RolleIsDir).toBool();
  return e;
}

// Selects the first given mask if there is one: with "*.H" and "*.I" the box holds "*.*", "*.H",
// "*.I" and shows "*.H". An empty list leaves "*.*". Each text change on the way also reaches the
// service's DateiFilter; the last one stays.
void TLSV2Manager1::SetzeFilterListe(const QStringList& Masken) {
  ComboBoxFilter->clear();
  ComboBoxFilter->addItem(QStringLiteral("*.*"));
  ComboBoxFilter->addItems(Masken);
  ComboBoxFilter->setCurrentIndex(ComboBoxFilter->count() > 1 ? 1 : 0);
}

int TLSV2Manager1::AnzahlAusgewaehlt() const { return int(ListBoxDateien->selectedItems().size()); }

// The current item is the one with the keyboard focus. It can be null and need not be selected, so
// it does not replace a look at the selection.
QListWidgetItem* TLSV2Manager1::AktuelleDatei() const { return ListBoxDateien->currentItem(); }

// Twelve files with none selected give "12 Datei/en", with three selected "3 von 12 ausgewählt".
// An empty list blanks the label.
void TLSV2Manager1::SetzeLabelDateienInfo() {
  const int anzahl = ListBoxDateien->count();
  const int gewaehlt = AnzahlAusgewaehlt();
  if (anzahl == 0)
    LabelDateien->clear();
  else if (gewaehlt == 0)
    LabelDateien->setText(QString::number(anzahl) + QStringLiteral(" Datei/en"));
  else
    LabelDateien->setText(QString::number(gewaehlt) + QStringLiteral(" von ") + QString::number(anzahl) +
                          QStringLiteral(" ausgewählt"));
}

// Derives the button states from the name fields and the file list, so it has to run after every
// change to either of them. It changes nothing but the buttons and can be called at any time once
// they exist.
void TLSV2Manager1::ActionUpdate() {
  const bool datei = !AktDatei->text().isEmpty();
  SpeedButton2->setEnabled(!AktOrdner->text().isEmpty());
  SpeedButton3->setEnabled(datei);
  SpeedButton9->setEnabled(datei);
  SpeedButton4->setEnabled(datei);
  // Renaming and copying need exactly one selected file. Receiving and deleting stay enabled for
  // several, because the text "Mehrfachauswahl!" in AktDatei also counts as not empty.
  SpeedButton5->setEnabled(datei && AnzahlAusgewaehlt() == 1);
  SpeedButton10->setEnabled(SpeedButton5->isEnabled());
  // A typed name that matches no list entry leaves no current item, so write protection stays
  // disabled for it.
  SpeedButton6->setEnabled(datei && AktuelleDatei() != nullptr);
  // The parent folder ".." can be changed to, but not deleted.
  SpeedButton7->setEnabled(!AktOrdner->text().isEmpty() && AktOrdner->text() != u"..");
  SpeedButton8->setEnabled(true);
}

// --- selection and typing ------------------------------------------------------------------

void TLSV2Manager1::ListBoxOrdnerClick() {
  QListWidgetItem* item = ListBoxOrdner->currentItem();
  if (!item) {
    AktOrdner->clear();
  } else {
    QScopedValueRollback<bool> programm(m_programmAenderung, true);
    // Keeps the current folder selected even if the click deselected it, so list and name field
    // agree. This raises itemSelectionChanged again, which the flag above absorbs.
    item->setSelected(true);
    AktOrdner->setText(Eintrag(item).Name);
  }
  ActionUpdate();
}

// Takes the name of the current file into AktDatei. The label is refreshed a second time because
// reselecting the current file can change the count.
void TLSV2Manager1::ListBoxDateienClick() {
  SetzeLabelDateienInfo();
  QListWidgetItem* item = AktuelleDatei();
  if (!item) {
    AktDatei->clear();
  } else {
    QScopedValueRollback<bool> programm(m_programmAenderung, true);
    if (!item->isSelected()) item->setSelected(true);
    // One selected file shows its name, three show "Mehrfachauswahl!". That text is no file name;
    // with several files the names have to come from the selected items.
    AktDatei->setText(AnzahlAusgewaehlt() <= 1 ? Eintrag(item).Name : QStringLiteral("Mehrfachauswahl!"));
  }
  SetzeLabelDateienInfo();
  ActionUpdate();
}

// A typed folder need not be in the list, so the list selection is dropped. The flag is essential:
// without it the change would call ListBoxOrdnerClick, which finds no current item and clears
// AktOrdner, wiping out what was just typed.
void TLSV2Manager1::AktOrdnerChange() {
  QScopedValueRollback<bool> programm(m_programmAenderung, true);
  ListBoxOrdner->setCurrentItem(nullptr);
  ListBoxOrdner->clearSelection();
  AktOrdner->setModified(false);
  ActionUpdate();
}

void TLSV2Manager1::AktDateiChange() {
  try {
    // Without the flag each selection change below would run ListBoxDateienClick, which overwrites
    // AktDatei in the middle of typing.
    QScopedValueRollback<bool> programm(m_programmAenderung, true);
    const QString text = AktDatei->text();
    QListWidgetItem* aktuell = AktuelleDatei();
    // If the current file already bears exactly this name, the selection stays as it is.
    if (!(aktuell && Eintrag(aktuell).Name == text)) {
      if (!text.isEmpty()) {
        QListWidgetItem* erster = nullptr;
        // Selects every file whose name starts with the typed text and deselects the others: "10"
        // picks "100.H" and "101.H" but not "200.H". Running from the end leaves the topmost match
        // in erster.
        for (int i = ListBoxDateien->count() - 1; i >= 0; --i) {
          QListWidgetItem* item = ListBoxDateien->item(i);
          const bool passt = Eintrag(item).Name.startsWith(text, Qt::CaseInsensitive);
          item->setSelected(passt);
          if (passt) erster = item;
        }
        // NoUpdate moves the current item without touching the selection; the default would reduce
        // several matches to this one.
        ListBoxDateien->setCurrentItem(erster, QItemSelectionModel::NoUpdate);
        if (!erster) ListBoxDateien->setCurrentItem(nullptr);
      } else {
        ListBoxDateien->clearSelection();
        ListBoxDateien->setCurrentItem(nullptr);
      }
    }
  } catch (...) {
  }
  AktDatei->setModified(false);
  SetzeLabelDateienInfo();
  ActionUpdate();
}

// --- local folders -------------------------------------------------------------------------

void TLSV2Manager1::LokalerOrdnerUebernehmen(QLineEdit* Edit, bool Empfang) {
  // Only the stored path is passed through EntferneBackslash here; the field keeps the typed text
  // until EditEEmpfVExit or EditESendeVExit writes the result back.
  const QString ordner = EntferneBackslash(Edit->text());
  if (Empfang)
    m_haupt.DatenPfadS = ordner;
  else
    m_haupt.DatenPfadO = ordner;
  Edit->setModified(false);
}

void TLSV2Manager1::BitBtn2Click() {
  QString ordner = EditEEmpfV->text();
  if (WaehleVerzeichnis(ordner, QStringLiteral("Bitte Verzeichnis auswählen"), QString())) {
    EditEEmpfV->setText(EntferneBackslash(ordner));
    // setText does not raise textEdited, so the chosen folder has to be handed to the main window
    // explicitly. If the dialog is cancelled, field and stored path remain unchanged.
    LokalerOrdnerUebernehmen(EditEEmpfV, true);
  }
  EditEEmpfV->setFocus();
}

void TLSV2Manager1::BitBtn1Click() {
  QString ordner = EditESendeV->text();
  if (WaehleVerzeichnis(ordner, QStringLiteral("Bitte Verzeichnis auswählen"), QString())) {
    EditESendeV->setText(EntferneBackslash(ordner));
    LokalerOrdnerUebernehmen(EditESendeV, false);
  }
  EditESendeV->setFocus();
}

// Runs on Enter and again when the field loses focus. As in BitBtn2Click, the new text must be
// stored explicitly, because setText does not count as typing.
void TLSV2Manager1::EditEEmpfVExit() {
  EditEEmpfV->setText(EntferneBackslash(EditEEmpfV->text()));
  LokalerOrdnerUebernehmen(EditEEmpfV, true);
}

void TLSV2Manager1::EditESendeVExit() {
  EditESendeV->setText(EntferneBackslash(EditESendeV->text()));
  LokalerOrdnerUebernehmen(EditESendeV, false);
}

// --- mouse wheel and help --------------------------------------------------------------------

bool TLSV2Manager1::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::Wheel) {
    // Over a list: Shift pages sideways, Ctrl pages, Alt goes to the end, else three lines.
    auto* liste = qobject_cast<QListWidget*>(obj->parent());
    auto* w = static_cast<QWheelEvent*>(ev);
    if (liste) {
      // With Alt held, Qt can report the wheel movement on the horizontal axis, leaving y at 0;
      // the x value is then used.
      const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
      // Only the direction counts, not the distance: a delta of -120 and one of -15 both move one
      // step down.
      const bool runter = delta < 0;
      const Qt::KeyboardModifiers m = w->modifiers();
      QScrollBar* v = liste->verticalScrollBar();
      QScrollBar* h = liste->horizontalScrollBar();
      if (m & Qt::ShiftModifier)
        h->setValue(h->value() + (runter ? h->pageStep() : -h->pageStep()));
      else if (m & Qt::ControlModifier)
        v->setValue(v->value() + (runter ? v->pageStep() : -v->pageStep()));
      else if (m & Qt::AltModifier)
        v->setValue(runter ? v->maximum() : v->minimum());
      else
        v->setValue(v->value() + (runter ? 3 : -3));
      // The event is consumed, otherwise the list would also scroll by its own rule.
      return true;
    }
  }
  return QWidget::eventFilter(obj, ev);
}

// --- waiting and "Anfordern" -----------------------------------------------------------------

void TLSV2Manager1::WarteVorbereiten() {
  // Pending events are handled before the wait is armed, so an answer still queued from an earlier
  // request cannot end the new wait.
  Pumpe();
  if (TLSV2DateiDienst* d = Dienst()) {
    // Must be set before the request is sent. The answer may already come in during SendDataLSV2
    // and clear the flag; arming afterwards would wait for an answer that has passed.
    d->EmpfVerzeichnisAktiv = true;
    d->EmpfVerzeichnisGetTickCount = uhr().tickMs();
    d->AnforderungAbgelehnt.clear();
  }
}

// Waits for the answer to the request prepared by WarteVorbereiten; true means failure. The
// service ends the wait by clearing EmpfVerzeichnisAktiv, which can only happen while events are
// pumped here. Without a service no answer could arrive, so that is an error at once.
bool TLSV2Manager1::WaitEmpfangFertigResultIstError() {
  TLSV2DateiDienst* d = Dienst();
  if (!d) return true;
  // 64-bit ticks: the sum cannot wrap.
  while (d->EmpfVerzeichnisAktiv) {
    // Gives up after three receive timeouts, so a timeout of 1000 ms allows 3000 ms, or at once
    // when the connection is lost. The start tick is read afresh in every pass.
    if (uhr().tickMs() >= d->EmpfVerzeichnisGetTickCount + 3 * qint64(CpDrv().LSV2TimeoutReceive) || !Verbunden())
      break;
    Pumpe();
    // A short pause, so that the loop does not occupy a processor core while waiting.
    uhr().schlafe(1);
  }
  // A flag still set means timeout or lost connection. A refusal clears the flag as a success does
  // and shows only in its text, so both must be tested, and before the flag is reset below.
  const bool fehler = d->EmpfVerzeichnisAktiv || !d->AnforderungAbgelehnt.isEmpty();
  d->EmpfVerzeichnisAktiv = false;
  return fehler;
}

// Gives the control's refusal text if there is one; a lost connection reads "Timeout" as well.
// Call it before the next WarteVorbereiten, which empties the refusal text.
QString TLSV2Manager1::WarteFehler() {
  TLSV2DateiDienst* d = Dienst();
  return d && !d->AnforderungAbgelehnt.isEmpty() ? d->AnforderungAbgelehnt : QStringLiteral("Timeout");
}

// Asks the control in sequence: INSPECT login and version (R_VR), then FILE login, folder (R_DI)
// and listing (R_DR). Each request arms the wait, sends, then waits. Only the status is written
// here; the results come in through the service while events are pumped. A failed login or a
// failed send of R_DI ends the sequence; a missing version does not.
void TLSV2Manager1::SpeedButton1Click() {
  // A local object holds the lock for the whole sequence, so the early returns end it too.
  Sperre sperre(*this);
  ResetData(false);
  if (!Verbunden()) {
    // The constant that sets the minimum width of the status box is itself this message; changing
    // its text changes both.
    SetzeEditSText(kLaengsterStatus);
    return;
  }
  TCommPortDriver& cp = CpDrv();
  SetzeEditSText(QStringLiteral("Login INSPECT setzen: in Arbeit ..."));
  Pumpe();
  if (!cp.CheckLoginStatusLSV2(QStringLiteral("INSPECT"))) {
    SetzeEditSText(QStringLiteral("Login INSPECT setzen: Fehler ") + cp.FLSV2SendError);
    return;
  }
  SetzeEditSText(QStringLiteral("Login setzen: fertig"));

  // The version is asked for only while the label is empty. ResetData(false) above keeps it, so
  // repeated listings skip this request until ResetData(true) clears it.
  if (LabelMaschinenInfo->text().isEmpty()) {
    SetzeEditSText(QStringLiteral("Versionsinfo-Anforderung: in Arbeit ..."));
    WarteVorbereiten();
    // A failed send has its reason in the driver's FLSV2SendError, a failed wait in WarteFehler;
    // mixing them up would show a stale text.
    if (!cp.SendDataLSV2(ltR_Anfrage, QStringLiteral("R_VR"), QString()))
      SetzeEditSText(QStringLiteral("Versionsinfo-Anforderung: Fehler ") + cp.FLSV2SendError);
    else if (WaitEmpfangFertigResultIstError())
      SetzeEditSText(QStringLiteral("Versionsinfo-Anforderung: Fehler ") + WarteFehler());
    else
      SetzeEditSText(QStringLiteral("Versionsinfo-Anforderung: fertig"));
    Pumpe();
  }

  if (!LoginFile()) return;

  SetzeEditSText(QStringLiteral("Verzeichnis-Anforderung: in Arbeit ..."));
  WarteVorbereiten();
  if (!cp.SendDataLSV2(ltR_Anfrage, QStringLiteral("R_DI"), QString())) {
    SetzeEditSText(QStringLiteral("Verzeichnis-Anforderung: Fehler ") + cp.FLSV2SendError);
    Pumpe();
    return;
  }
  if (WaitEmpfangFertigResultIstError())
    SetzeEditSText(QStringLiteral("Verzeichnis-Anforderung: Fehler ") + WarteFehler());
  else
    SetzeEditSText(QStringLiteral("Verzeichnis-Anforderung: fertig"));
  Pumpe();

  SetzeEditSText(QStringLiteral("Ordner/Dateien-Anforderung: in Arbeit ..."));
  WarteVorbereiten();
  // Over TCP/IP the request carries a single character with code 1, on other interfaces no data.
  const QString daten = cp.SchnittstType() == stTCPIP ? QString(QChar(1)) : QString();
  if (!cp.SendDataLSV2(ltR_Anfrage, QStringLiteral("R_DR"), daten))
    SetzeEditSText(QStringLiteral("Ordner/Dateien-Anforderung: Fehler ") + cp.FLSV2SendError);
  else if (WaitEmpfangFertigResultIstError())
    SetzeEditSText(QStringLiteral("Ordner/Dateien-Anforderung: Fehler ") + WarteFehler());
  else
    SetzeEditSText(QStringLiteral("Ordner/Dateien-Anforderung: fertig"));
  Pumpe();
}

// The FILE login comes before the folder requests. On failure the reason is already in the status
// list, so the caller only has to stop.
bool TLSV2Manager1::LoginFile() {
  TCommPortDriver& cp = CpDrv();
  SetzeEditSText(QStringLiteral("Login FILE setzen: in Arbeit ..."));
  Pumpe();
  if (!cp.CheckLoginStatusLSV2(QStringLiteral("FILE"))) {
    SetzeEditSText(QStringLiteral("Login FILE setzen: Fehler ") + cp.FLSV2SendError);
    return false;
  }
  SetzeEditSText(QStringLiteral("Login setzen: fertig"));
  return true;
}
