// The edit tab of the main window: its controls, the switch between text and
// tree view, opening a program and handing files from the send and receive tabs.
#include "app/SendEmpf.h"
#include "common/CFileListBox.h"
#include "common/NeuesElement.h"
#include "editor/HurcoBaum.h"

#include "settings/DatenPfad.h"
#include "settings/SendEmpfVariablen.h"
#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "editor/EditLaden.h"
#include "editor/EditSpeichern.h"
#include "editor/SendEmpfEditIntern.h"
#include "editor/StatusBar.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/Cp1252.h"
#include "platform/Cp1252Datei.h"
#include "platform/Dialoge.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/ProgrammSchreiben.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Narrowest a control of the tab gets when the window is small.
constexpr int kMindestBreite = 8;

QPushButton* knopf(const char* name, const QString& text, const QString& hinweis) {
  auto* b = neu<QPushButton>(name, text);
  b->setToolTip(hinweis);
  return b;
}

// Keys of the program editor reach the typing aids first.
class EditorTastenFilter : public QObject {
public:
  EditorTastenFilter(TSendEmpf1* w, QObject* parent) : QObject(parent), m_w(w) {}
  // A plain key press goes to SynMemoBKeyPress, a release to SynMemoBKeyUp, and gaining the focus
  // to SynMemoEnter. True keeps the event from the editor, which happens only when a key has been
  // used up or replaced.
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(ev);
      if (k->text().size() == 1 && k->text()[0].unicode() >= 32 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QChar c = k->text()[0];
        const QChar alt = c;
        if (m_w->SynMemoBKeyPress(c)) return true;
        if (c != alt) {
          // The changed character goes to the editor as a new event and so comes through this
          // filter again. The second time SynMemoBKeyPress has to leave it alone, or the calls
          // would never end: a comma may become a point, but that point must stay a point.
          // sendEvent works at once, so the event can live on the stack.
          QKeyEvent neu(QEvent::KeyPress, k->key(), k->modifiers(), QString(c), k->isAutoRepeat(), 1);
          QCoreApplication::sendEvent(obj, &neu);
          return true;
        }
      }
    } else if (ev->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(ev);
      // Releases that belong to the repeat of a held key are passed over; only the real one
      // counts. SynMemoBKeyUp reports a used key by setting taste to 0.
      if (!k->isAutoRepeat()) {
        int taste = k->key();
        m_w->SynMemoBKeyUp(taste, k->modifiers());
        if (taste == 0) return true;
      }
    } else if (ev->type() == QEvent::FocusIn) {
      m_w->SynMemoEnter(m_w->SynMemoB);
    }
    return QObject::eventFilter(obj, ev);
  }

private:
  TSendEmpf1* m_w;
};

} // namespace

// Compares the object name, not the pointer, so a marker from SenderMarke works like the real
// button. A null sender matches nothing.
bool IstSender(const QObject* Sender, const char* Name) {
  return Sender && Sender->objectName() == QLatin1String(Name); }

// Gives a sender for a button name, so that code can act as if that button had been pressed. A
// child of the main window with that name comes first; without one, a bare QObject with the name
// is made once, and later calls get the same pointer. These extra objects are never deleted.
QObject* SenderMarke(const char* Name) {
  if (SendEmpf1)
    if (QObject* o = SendEmpf1->findChild<QObject*>(QLatin1String(Name))) return o;
  static QHash<QByteArray, QObject*> marken;
  QObject*& m = marken[QByteArray(Name)];
  if (!m) {
    m = new QObject;
    m->setObjectName(QLatin1String(Name));
  }
  return m;
}

// Filled at the first call and then shared. It lives until the program ends, which lets
// EditLadeFormat hand out its address.
const THurcoZeichen& EditHurcoZeichen() {
  static const THurcoZeichen t = [] {
    THurcoZeichen z;
    z.Fuellen();
    return z;
  }();
  return t;
}

// Builds the tab row by row into one vertical layout and then wires it. The order at the end
// matters: the tree needs the row that holds SynMemoB as well as BitBtn57 and BitBtn58,
// BearbeitenEinstellungenAnzeigen needs the controls and the tree, and the last call puts the text
// view in front whatever view the settings chose. It has to run before methods that use these
// controls without a null test, such as EditorLaden.
void TSendEmpf1::ErzeugeBearbeitenRegister() {
  auto* seite = new QVBoxLayout(TabSheet6);
  seite->setContentsMargins(4, 4, 4, 4);

  auto* kopf = new QHBoxLayout;
  Label56 = neu<QLabel>("Label56", QStringLiteral("Dateiname:"));
  LabelBDateiName = neu<QLabel>("LabelBDateiName", kOhneDateiname);
  Label55 = neu<QLabel>("Label55", QStringLiteral("Status:"));
  LabelPDateiStatus = neu<QLabel>("LabelPDateiStatus", QStringLiteral("nicht ge\u00e4ndert"));
  LabelPDateiTyp = neu<QLabel>("LabelPDateiTyp", QString());
  QFont fett = LabelBDateiName->font();
  fett.setBold(true);
  LabelBDateiName->setFont(fett);
  kopf->addWidget(Label56);
  kopf->addWidget(LabelBDateiName, 1);
  kopf->addWidget(Label55);
  kopf->addWidget(LabelPDateiStatus);
  kopf->addWidget(LabelPDateiTyp);
  seite->addLayout(kopf);

  auto* knoepfe = new QHBoxLayout;
  BitBtn8 = knopf("BitBtn8", QStringLiteral("Datei \u00f6ffnen (F3)"), QStringLiteral("Datei  zum Bearbeiten \u00f6ffnen"));
  BitBtn6 = knopf("BitBtn6", QStringLiteral("Speichern (F5)"), QStringLiteral("Datei  mit aktuellen Namen Speichern"));
  BitBtn7 = knopf("BitBtn7", QStringLiteral("Speichern als ..."), QStringLiteral("Datei  mit neuen Namen Speichern"));
  BitBtn10 = knopf("BitBtn10", QStringLiteral("Senden (F4)"),
                   QStringLiteral("Datei an Sendefenster geben (muss zuvor gesichert sein)"));
  BitBtn9 = knopf("BitBtn9", QStringLiteral("Drucken (F9)"), QStringLiteral("Daten Drucken"));
  BitBtn5 = knopf("BitBtn5", QStringLiteral("Neue Datei aus Vorl."), QStringLiteral("Neue CNC-Datei aus Vorlage erstellen"));
  BitBtn41 = knopf("BitBtn41", QStringLiteral("Neue Datei"), QStringLiteral("Neue CNC-Datei erstellen"));
  BitBtn14 = knopf("BitBtn14", QStringLiteral("Suchen + Er."), QStringLiteral("Text suchen und ersetzen"));
  for (QPushButton* b : {BitBtn8, BitBtn6, BitBtn7, BitBtn10, BitBtn9, BitBtn5, BitBtn41, BitBtn14}) knoepfe->addWidget(b);
  knoepfe->addStretch(1);
  seite->addLayout(knoepfe);

  auto* hilfen = new QHBoxLayout;
  CheckBox5 = neu<QCheckBox>("CheckBox5", QStringLiteral("Gro\u00dfschreibung"));
  CheckBox5->setToolTip(QStringLiteral("Automatische Gro\u00dfschreibung aktivieren"));
  CheckBox6 = neu<QCheckBox>("CheckBox6", QStringLiteral("Umlaute ersetzen"));
  CheckBox6->setToolTip(QStringLiteral("Umlaute beim Eingeben automatisch konvertieren"));
  CheckBox8 = neu<QCheckBox>("CheckBox8", QStringLiteral(", = ."));
  CheckBox8->setToolTip(QStringLiteral("Bei eingabe von \"Komma\" wird ein \"Punkt\" angezeigt"));
  Label58 = neu<QLabel>("Label58", QStringLiteral("Kommentar"));
  EditKA = neu<QLineEdit>("EditKA", QStringLiteral("(;"));
  EditKA->setToolTip(QStringLiteral("Kommentarerkennung anfangs Zeichen"));
  EditKA->setMaximumWidth(60);
  CheckBox7 = neu<QCheckBox>("CheckBox7", QStringLiteral("Farbig"));
  CheckBox7->setToolTip(QStringLiteral("Daten  Farbig formatieren"));
  BitBtn15 = knopf("BitBtn15", QStringLiteral("Nummerieren"), QStringLiteral("Programm nummerieren"));
  Label59 = neu<QLabel>("Label59", QStringLiteral("Nummerier."));
  EditFN = neu<QLineEdit>("EditFN", QStringLiteral("N XXX "));
  EditFN->setToolTip(QStringLiteral("Format der Nummerierung"));
  EditFN->setMaximumWidth(70);
  Label60 = neu<QLabel>("Label60", QStringLiteral("Schrittw."));
  EditSW = neu<QLineEdit>("EditSW", QStringLiteral("5"));
  EditSW->setToolTip(QStringLiteral("Schrittweite der Nummerierung"));
  EditSW->setMaximumWidth(40);
  CheckBoxNAlle = neu<QCheckBox>("CheckBoxNAlle", QStringLiteral("alle"));
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox5, CheckBox6, CheckBox8, Label58, EditKA, CheckBox7})
    hilfen->addWidget(w);
  hilfen->addStretch(1);
  seite->addLayout(hilfen);

  auto* werkzeug = new QHBoxLayout;
  Label37 = neu<QLabel>("Label37", QStringLiteral("Programmfenster:"));
  werkzeug->addWidget(Label37);
  BitBtn49 = knopf("BitBtn49", QStringLiteral("Aussch."), QStringLiteral("Den markierten Text in die Zwischenablage verschieben"));
  BitBtn50 = knopf("BitBtn50", QStringLiteral("Kopieren"), QStringLiteral("Den markierten Text in die Zwischenablage kopieren"));
  BitBtn51 = knopf("BitBtn51", QStringLiteral("Einf\u00fcgen"), QStringLiteral("Den Inhalt der Zwischenablage einf\u00fcgen"));
  BitBtn52 = knopf("BitBtn52", QStringLiteral("L\u00f6schen"), QStringLiteral("L\u00f6scht den markierten Text"));
  BitBtn53 = knopf("BitBtn53", QStringLiteral("Alles"), QStringLiteral("Markierten den kompletten Text"));
  BitBtn54 = knopf("BitBtn54", QStringLiteral("Anfang"), QStringLiteral("Zum Textanfang"));
  BitBtn55 = knopf("BitBtn55", QStringLiteral("Ende"), QStringLiteral("Zum Textende"));
  BitBtn57 = knopf("BitBtn57", QStringLiteral("-"), QStringLiteral("alle Unterknoten ausblenden"));
  BitBtn58 = knopf("BitBtn58", QStringLiteral("+"), QStringLiteral("alle Unterknoten einblenden"));
  BitBtn59 = knopf("BitBtn59", QString(SZZeichen), QStringLiteral("Beginn f\u00fcr HEX Steuer/Sonderzeichen einf\u00fcgen"));
  for (QPushButton* b : {BitBtn49, BitBtn50, BitBtn51, BitBtn52, BitBtn53, BitBtn54, BitBtn55, BitBtn57, BitBtn58, BitBtn59}) {
    // These buttons take no focus when clicked, so it stays in the editor or tree they act on.
    b->setFocusPolicy(Qt::NoFocus);
    werkzeug->addWidget(b);
  }
  werkzeug->addStretch(1);
  seite->addLayout(werkzeug);

  // The function choice and the numbering get a row of their own, so that no caption is cut at the usual width.
  auto* auswahl = new QHBoxLayout;
  Label67 = neu<QLabel>("Label67", QStringLiteral("&Funktionsauswahl:"));
  ComboBoxFA = neu<QComboBox>("ComboBoxFA");
  ComboBoxFA->setMinimumWidth(120);
  Label67->setBuddy(ComboBoxFA);
  BitBtn38 = knopf("BitBtn38", QStringLiteral("(F7)"), QStringLiteral("Funktion einf\u00fcgen"));
  ComboBox3 = neu<QComboBox>("ComboBox3");
  // The index is what gets stored as EinfuegemodusFunktion, and SetzeEditorSynMemoBTabelleH
  // selects entry 1 by number, so the order is fixed.
  ComboBox3->addItems({QStringLiteral("Dialog"), QStringLiteral("Editor")});
  auswahl->addWidget(Label67);
  auswahl->addWidget(ComboBoxFA, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn38, ComboBox3}) auswahl->addWidget(w);
  auswahl->addSpacing(12);
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn15, Label59, EditFN, Label60, EditSW, CheckBoxNAlle})
    auswahl->addWidget(w);
  seite->addLayout(auswahl);

  auto* mitte = new QHBoxLayout;
  ListBoxFA = neu<QListWidget>("ListBoxFA");
  ListBoxFA->setMaximumWidth(140);
  SynMemoB = neu<TSynEdit>("SynMemoB");
  mitte->addWidget(ListBoxFA);
  mitte->addWidget(SynMemoB, 1);
  seite->addLayout(mitte, 1);

  auto* bem = new QHBoxLayout;
  Label66 = neu<QLabel>("Label66", QStringLiteral("Programmbemerk.:"));
  EditBBem = neu<QPlainTextEdit>("EditBBem");
  EditBBem->setToolTip(QStringLiteral("Programm Bemerkung/Info"));
  EditBBem->setMaximumHeight(48);
  BitBtn37 = knopf("BitBtn37", QStringLiteral("Sichern"),
                   QStringLiteral("Speichert die Bemerkung unter dem aktuell ausgew\u00e4hlten Programmnamen"));
  BitBtn37->setEnabled(false);
  BitBtn66 = knopf("BitBtn66", QStringLiteral("(F6)"), QStringLiteral("Dokumentenmanager \u00f6ffnen, aktuelle Zuordnungen anzeigen"));
  BitBtn67 = knopf("BitBtn67", QStringLiteral("(F6)"), QStringLiteral("Dokumentenmanager \u00f6ffnen, neue Zuordnungen erstellen"));
  BitBtn66->setVisible(false);
  bem->addWidget(Label66);
  bem->addWidget(EditBBem, 1);
  bem->addWidget(BitBtn37);
  bem->addWidget(BitBtn66);
  bem->addWidget(BitBtn67);
  seite->addLayout(bem);

  PanelEsc = neu<QLabel>("PanelEsc", QStringLiteral("Aktion - Abbruch mit ESC"), TabSheet6);
  PanelEsc->setVisible(false);
  StatusBarSynMemo = new TStatusBar({140, 80, 65, 0, 50});
  StatusBarSynMemo->setObjectName(QStringLiteral("StatusBarSynMemo"));
  StatusBarSynMemo->setSizeGripEnabled(false);
  seite->addWidget(StatusBarSynMemo);

  FindDialog1 = new TFindDialog(false, this);
  ReplaceDialog1 = new TFindDialog(true, this);
  for (TFindDialog* d : {FindDialog1, ReplaceDialog1}) {
    d->OnFind = [this](TFindDialog* s) { ReplaceDialog1Find(s); };
    d->OnClose = [this](TFindDialog* s) { ReplaceDialog1Close(s); };
  }
  ReplaceDialog1->OnReplace = [this](TFindDialog* s, bool) { ReplaceDialog1Replace(s); };

  // The filter belongs to the editor and is deleted with it, so it cannot outlive what it watches.
  SynMemoB->installEventFilter(new EditorTastenFilter(this, SynMemoB));
  SynMemoB->OnChange = [this] { SynMemoBChange(); };

  // Each slot passes its own button, because the handlers take a sender and EditorLaden tells its
  // cases apart by the sender's name.
  connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(BitBtn8); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(BitBtn6); });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(BitBtn7); });
  connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(BitBtn10); });
  connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(BitBtn9); });
  connect(BitBtn14, &QPushButton::clicked, this, [this] { BitBtn14Click(BitBtn14); });
  connect(BitBtn49, &QPushButton::clicked, this, [this] { Ausschneiden1Click(BitBtn49); });
  connect(BitBtn50, &QPushButton::clicked, this, [this] { Kopieren1Click(BitBtn50); });
  connect(BitBtn51, &QPushButton::clicked, this, [this] { Einfuegen1Click(BitBtn51); });
  connect(BitBtn52, &QPushButton::clicked, this, [this] { Loeschen1Click(BitBtn52); });
  connect(BitBtn53, &QPushButton::clicked, this, [this] { Allesauswaehlen1Click(BitBtn53); });
  connect(BitBtn54, &QPushButton::clicked, this, [this] { BitBtn54Click(BitBtn54); });
  connect(BitBtn55, &QPushButton::clicked, this, [this] { BitBtn55Click(BitBtn55); });
  connect(BitBtn59, &QPushButton::clicked, this, [this] { BitBtn59Click(BitBtn59); });
  connect(CheckBox7, &QCheckBox::clicked, this, [this] { CheckBox7Click(CheckBox7); });
  for (QCheckBox* c : {CheckBox5, CheckBox6, CheckBox8})
    connect(c, &QCheckBox::clicked, this, [this, c] { CheckBox8Click(c); });
  // The controls are the home of their machine settings while they exist.
  auto merke = [this] {
    // All nine values are copied at any change, whichever control sent it. While only some
    // controls show their new values, this would put old ones back into the settings, hence the
    // blocked signals in BearbeitenEinstellungenAnzeigen.
    MaschinenSteuerelemente& c = SteuerelementEinstellungen;
    c.Grossschreibung = CheckBox5->isChecked();
    c.UmlauteErsetzen = CheckBox6->isChecked();
    c.Farbig = CheckBox7->isChecked();
    c.KommaGleichPunkt = CheckBox8->isChecked();
    c.NummerierungAlle = CheckBoxNAlle->isChecked();
    c.Kommentar = EditKA->text();
    c.Nummerierung = EditFN->text();
    c.Schrittweite = EditSW->text();
    c.EinfuegemodusFunktion = ComboBox3->currentIndex();
  };
  // toggled also comes from setChecked, while textEdited and activated come from the user alone.
  // So setText needs no blocking, and switching ComboBox3 to "Editor" for the tree view does not
  // by itself store that choice.
  for (QCheckBox* c : {CheckBox5, CheckBox6, CheckBox7, CheckBox8, CheckBoxNAlle}) connect(c, &QCheckBox::toggled, this, merke);
  for (QLineEdit* e : {EditKA, EditFN, EditSW}) connect(e, &QLineEdit::textEdited, this, merke);
  connect(ComboBox3, &QComboBox::activated, this, merke);
  // Connected after merke: slots run in the order they were connected, so the new comment
  // characters are already in the settings when the text is coloured again.
  connect(EditKA, &QLineEdit::textEdited, this, [this] { EditKAChange(); });
  // The rows of controls may shrink with the window instead of widening it.
  for (QWidget* w : TabSheet6->findChildren<QWidget*>())
    if (w->parentWidget() == TabSheet6 && w->minimumWidth() == 0) w->setMinimumWidth(kMindestBreite);
  // The loop above passes over controls with a minimum of their own, such as the 120 of
  // ComboBoxFA. The tree is created after it and so does not get the small minimum width.
  EditorTabelleHEinsetzen(ErzeugeTabelleH(TabSheet6));
  BearbeitenEinstellungenAnzeigen();
  SetzeEditorSynMemoBTabelleH(false);
}

// Copies the settings into the controls, the way back from merke. It may be called before the tab
// is built and then does nothing. The blockers last to the end of the method, so the view switch
// there is covered too.
void TSendEmpf1::BearbeitenEinstellungenAnzeigen() {
  if (!SynMemoB) return;
  const MaschinenSteuerelemente c = SteuerelementEinstellungen;
  // Showing the values must not write the half-shown state back.
  const QSignalBlocker b5(CheckBox5), b6(CheckBox6), b7(CheckBox7), b8(CheckBox8), bn(CheckBoxNAlle), b3(ComboBox3);
  CheckBox5->setChecked(c.Grossschreibung);
  CheckBox6->setChecked(c.UmlauteErsetzen);
  CheckBox7->setChecked(c.Farbig);
  CheckBox8->setChecked(c.KommaGleichPunkt);
  CheckBoxNAlle->setChecked(c.NummerierungAlle);
  EditKA->setText(c.Kommentar);
  EditFN->setText(c.Nummerierung);
  EditSW->setText(c.Schrittweite);
  ComboBox3->setCurrentIndex(qBound(0, c.EinfuegemodusFunktion, 1));
  // An unsaved program keeps its view.
  if (EditorGesichert) SetzeEditorSynMemoBTabelleH(EditorVergleichKonvertierenTyp == 2 && TabelleH);
}

// New comment characters change what is coloured as a comment, so the colouring runs again, but
// only while it is switched on.
void TSendEmpf1::EditKAChange() {
  if (CheckBox7->isChecked()) CheckBox7Click(nullptr);
}

// Asks for the explicit hiding and not for isVisible, which is also false while another tab is in
// front; the answer does not depend on the tab shown.
bool TSendEmpf1::TabelleHAktiv() const { return TabelleH && !TabelleH->isHidden(); }

bool TSendEmpf1::EditorHatProgramm() const {
  if (TabelleHAktiv()) return TabelleH->modell()->rowCount() > 0;
  return SynMemoB && !SynMemoB->Text().isEmpty();
}

// Puts the tree into the same row as SynMemoB, so that both take the same place and
// SetzeEditorSynMemoBTabelleH only has to show one and hide the other. The row is found by looking
// through the page's layouts for the one that holds the editor. Called twice for one tree, it
// would connect the buttons twice.
void TSendEmpf1::EditorTabelleHEinsetzen(THurcoBaum* Baum) {
  TabelleH = Baum;
  QLayout* seite = TabSheet6->layout();
  for (int i = 0; i < seite->count(); ++i)
    if (auto* l = qobject_cast<QBoxLayout*>(seite->itemAt(i)->layout()); l && l->indexOf(SynMemoB) >= 0) l->addWidget(Baum, 1);
  Baum->setVisible(false);
  connect(BitBtn57, &QPushButton::clicked, Baum, &THurcoBaum::AlleAusblenden);
  connect(BitBtn58, &QPushButton::clicked, Baum, &THurcoBaum::AlleEinblenden);
}

// Changes only what is seen and enabled; neither the text nor the tree's contents are converted or
// emptied. The typing aids and the numbering belong to the text view, the buttons that expand and
// collapse nodes to the tree. TabelleH may still be null here, SynMemoB may not.
void TSendEmpf1::SetzeEditorSynMemoBTabelleH(bool Tabelle) {
  if (TabelleH) TabelleH->setVisible(Tabelle);
  SynMemoB->setVisible(!Tabelle);
  ListBoxFA->setVisible(!Tabelle);
  ListBoxFA->setEnabled(!Tabelle);
  BitBtn15->setVisible(!Tabelle);
  BitBtn57->setVisible(Tabelle);
  BitBtn58->setVisible(Tabelle);
  BitBtn9->setEnabled(true);
  if (Tabelle) ComboBox3->setCurrentIndex(1);
  ComboBox3->setEnabled(!Tabelle);
  for (QWidget* w : std::initializer_list<QWidget*>{Label58, Label59, Label60, EditFN, CheckBoxNAlle, EditSW, EditKA,
                                                    CheckBox5, CheckBox6, CheckBox8, BitBtn53, BitBtn59})
    w->setVisible(!Tabelle);
  BitBtn14->setText(Tabelle ? QStringLiteral("Suchen") : QStringLiteral("Suchen + Er."));
  BitBtn14->setFixedWidth(Tabelle ? 70 : 90);
}

// --- opening ---------------------------------------------------------------------------------

void TSendEmpf1::BitBtn8Click(QObject* Sender) {
  // In mode 2 the tree gets the first try. Only the result 1 falls back to the text view, and the
  // load then runs under the name BitBtn20: that makes EditorLaden take OpenDialog1FileName
  // without showing a file dialog. Any other result ends here with the tree in front.
  if (EditorVergleichKonvertierenTyp == 2) {
    SetzeEditorSynMemoBTabelleH(true);
    if (EditorLadenHurco(Sender) != 1) return;
    SetzeEditorSynMemoBTabelleH(false);
    EditorLaden(SenderMarke("BitBtn20"));
    return;
  }
  SetzeEditorSynMemoBTabelleH(false);
  EditorLaden(Sender);
}

// Shows the hourglass for as long as the object lives, so an exception or an early return cannot
// leave it on.
EditWarten::EditWarten() { SetzeSanduhr(true); }
EditWarten::~EditWarten() { SetzeSanduhr(false); }

// Does nothing while another tab is in front, so that work on the program does not pull the focus
// away from there.
void EditorFokus(TSendEmpf1* w) {
  if (w->PageControl1->currentWidget() != w->TabSheet6) return;
  if (w->TabelleHAktiv()) w->TabelleH->setFocus();
  else if (w->SynMemoB->isVisible()) w->SynMemoB->setFocus();
}

// Collects the current settings for the load and save functions, so it is called afresh each time.
// The error callback holds w, so the result must not be used after the main window is gone.
LadeFormat EditLadeFormat(TSendEmpf1* w) {
  LadeFormat f;
  f.ZeilenEnde = w->HEXStriToStri(ZeilenEnde);
  f.EditorVergleichKonvertierenTyp = w->EditorVergleichKonvertierenTyp;
  f.Hurco = &EditHurcoZeichen();
  f.Umgebung.FehlerProdo = [w](const QString& a, const QString& b) { w->FehlerProdo(a, b); };
  return f;
}

// Loads a file into the text editor. The sender's name picks the case: BitBtn5 opens a template,
// which skips the question about unsaved work and the name check; BitBtn20 and BitBtn19 bring the
// file in OpenDialog1FileName and show no file dialog; any other sender asks for a file. A return
// before the hourglass leaves the text as it is. After that the old text is emptied, and a failure
// ends in zuruecksetzen, without a program name.
void TSendEmpf1::EditorLaden(QObject* Sender) {
  const bool vorlage = IstSender(Sender, "BitBtn5");
  const bool ohneDialog = IstSender(Sender, "BitBtn20") || IstSender(Sender, "BitBtn19");
  // The function preselection works out the caret's line afresh.
  CaretMerkerZeile = CaretMerkerSpalte = -1;
  if (!vorlage && !EditorGesichert) {
    EditorFokus(this);
    const int a = MessageDlg(QStringLiteral("Programm \"") + LabelBDateiName->text() +
                                 QStringLiteral("\" wurde noch nicht gesichert!\n\r\n\rSichern?"),
                             dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen);
    if (a != dlg::Ja && a != dlg::Nein) return;
    if (a == dlg::Ja) {
      BitBtn6Click(BitBtn6);
      // Saving can fail or be called off; the program is then still unsaved and must not be
      // replaced.
      if (!EditorGesichert) return;
    }
  }
  if (!OpenDialog1FileName.isEmpty()) OpenDialog1InitialDir = QFileInfo(OpenDialog1FileName).path();
  if (!ohneDialog) {
    const QString start = OpenDialog1InitialDir.isEmpty() ? ErstelleDatenPfad(DatenPfadO) : OpenDialog1InitialDir;
    // Any file in the template folder can be a template.
    const QString cnc = QStringLiteral("CNC-Dateien (*") + DatenEXTLaden + u')';
    const QString alle = QStringLiteral("Alle Dateien (*)");
    const QString datei = dialoge().oeffneDatei(QStringLiteral("Datei \u00f6ffnen"), start,
                                                vorlage ? alle + QStringLiteral(";;") + cnc
                                                        : cnc + QStringLiteral(";;") + alle);
    if (datei.isEmpty()) {
      EditorFokus(this);
      // A program that stays loaded keeps its remark: a later save would write it empty.
      if (EditorDateiname == kOhneDateiname) {
        EditBBem->clear();
        SetzeDokuStatusUndDateiname(QString(), EditBBem);
      }
      return;
    }
    OpenDialog1FileName = datei;
  }
  EditWarten warten;
  const QString datei = OpenDialog1FileName;
  // Takes back the name and state that the steps below set before the text is in. Without it, the
  // tab would go on under the name of a file that was not loaded.
  auto zuruecksetzen = [this] {
    LabelBDateiName->setText(kOhneDateiname);
    LabelBDateiName->setToolTip(QString());
    LabelPDateiStatus->setText(QStringLiteral("nicht ge\u00e4ndert"));
    EditorZeilenende = HEXStriToStri(ZeilenEnde);
    EditorDateiname = kOhneDateiname;
    EditorGesichert = true;
    SynMemoB->SetModified(false);
    CheckBox7Click(nullptr);
    EditorFokus(this);
  };
  try {
    EditorZeilenende = HEXStriToStri(ZeilenEnde);
    EditorDateiname = datei;
    LabelBDateiName->setToolTip(datei);
    LabelBDateiName->setText(QFileInfo(datei).fileName());
    SynMemoB->SetText(QString());
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const qint64 groesse = f.size();
    if (GroesseErfragen(groesse) &&
        MessageDlg(GrosseDateiFrage(datei, groesse), dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja) {
      f.close();
      zuruecksetzen();
      return;
    }
    // Colouring is set up while the document is empty: set up on the loaded
    // program, attaching the highlighter clears the style of every byte.
    CheckBox7Click(nullptr);
    const LadeFormat format = EditLadeFormat(this);
    if (format.EditorVergleichKonvertierenTyp == 1 || format.EditorVergleichKonvertierenTyp == 2) {
      // A Hurco form is decoded from the whole text; read, formatted and cut to
      // the editor's text in one string.
      QString text;
      if (!cp1252::decodeGelesen(f, text)) throw std::runtime_error(f.errorString().toStdString());
      f.close();
      QString typ;
      // The text is moved in and the result assigned to the same variable, so this method does not
      // hold a second copy of the whole program. EditorGeladenKonvertierenTyp is passed by
      // reference to take up the form for saving later.
      text = EditorText(::DatenFormatiereInZeilenendeCRLF(std::move(text), false, EditorGeladenKonvertierenTyp,
                                                          EditorZeilenende, format, &typ));
      LabelPDateiTyp->setText(typ);
      SynMemoB->SetText(text);
    } else {
      // The file goes into the document a piece at a time: the document is
      // the only copy of the program.
      TEditorDateiLeser leser(f, format.ZeilenEnde);
      // -1 stands for a file whose recognition failed. The test below then skips SetTextUtf8, and
      // both failures end in the same throw with the file's error text.
      const qsizetype bytes = leser.Erkenne(EditorZeilenende) ? leser.DokumentBytesGeschaetzt() : -1;
      if (bytes < 0 || !SynMemoB->SetTextUtf8(bytes, [&](const TUtf8Abgabe& a) { return leser.Liefere(a); }))
        throw std::runtime_error(f.errorString().toStdString());
      EditorGeladenKonvertierenTyp = kktText;
      LabelPDateiTyp->clear();
    }
    LabelPDateiStatus->setText(QStringLiteral("geladen"));
    // Set after the text is in: whatever the change handler did meanwhile, a freshly loaded
    // program counts as saved.
    EditorGesichert = true;
    EditorFokus(this);
    SynMemoB->SetCaretXY({1, 1});
    SynMemoB->SetModified(false);
    if (!vorlage) EditorNamenPruefen();
    ProgBemLesen(EditorDateiname, EditBBem);
    TimerEnter->start();
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (118) Daten-Laden"), QStringLiteral("Fehler beim Programm-Laden der Datei (") +
                                                               datei + QStringLiteral(")! ") + QString::fromStdString(e.what()));
    zuruecksetzen();
  }
}

// Compares the file's name and folder with those worked out from the program and warns when they
// do not fit; nothing is renamed or saved. AutoDateiname or AutoHandSichern has to be on, and
// PruefungDateinamEditor as well. When no name can be worked out, that gets its own warning and
// the comparison is left out.
void TSendEmpf1::EditorNamenPruefen() {
  if (!(AutoDateiname || AutoHandSichern) || !PruefungDateinamEditor) return;
  QString name, pfad;
  if (!ErmittleProgrammEditDateinamen(name, pfad, false)) {
    MessageDlg(KeinNameInfoOeffnen(LabelBDateiName->text()), dlg::Typ::Warnung, dlg::OK);
    return;
  }
  const EditNamensErgebnis n{EditNamensErgebnis::Gefunden, name, pfad};
  const QString o = ErstelleDatenPfad(DatenPfadO), s = ErstelleDatenPfad(DatenPfadS);
  if (!ZielPasst(EditorDateiname, n, o, s))
    MessageDlg(AbweichungInfoOeffnen(LabelBDateiName->text(), ErwarteterPfad(EditorDateiname, n, o, s), EditorDateiname),
               dlg::Typ::Warnung, dlg::OK);
}

QString TSendEmpf1::DatenFormatiereInZeilenendeCRLF(const QString& Stri, bool MemoAktiv, int& GeladenKonvertierenTyp,
                                                    QString& ZEnde, QLabel* LabelTyp) {
  QString typ;
  // The leading :: calls the free function of the same name; without it the lookup would stop at
  // this method.
  const QString aus =
      ::DatenFormatiereInZeilenendeCRLF(Stri, MemoAktiv, GeladenKonvertierenTyp, ZEnde, EditLadeFormat(this), &typ);
  if (LabelTyp) LabelTyp->setText(typ);
  return aus;
}

namespace {
// Takes either the finished text or a function that writes to the device, and turns a failed
// result into an exception, so callers have to be ready to catch it. A failure without an error
// text is reported as a backup copy that could not be made.
template <class Daten>
void SchreibeProgrammDatei(TSendEmpf1* w, const QString& DateiName, const Daten& daten) {
  TransferUmgebung u;
  u.FehlerProdo = [w](const QString& a, const QString& b) { w->FehlerProdo(a, b); };
  const ProgrammSchreibErgebnis e = SchreibeProgramm(DateiName, daten, SicherungsRegelnAus(w->AktiveEinstellungen(), w->DatenEXTDoku), u);
  if (!e.ok)
    throw std::runtime_error(
        (e.Fehler.isEmpty() ? QStringLiteral("Die Sicherungskopie konnte nicht erstellt werden!") : e.Fehler).toStdString());
}
} // namespace

void SchreibeProgrammZeilen(TSendEmpf1* w, const QStringList& Zeilen, const QString& DateiName, const QString& ZEnde,
                            int GeladenKonvertierenTyp, QLabel* LabelTyp, bool PlatzhalterWeglassen) {
  QString typ;
  const QString daten = ::DatenFormatiereCRLFInZeilenende(Zeilen, ZEnde, GeladenKonvertierenTyp, EditLadeFormat(w),
                                                          w->FehlerProdoEreignis(), &typ, PlatzhalterWeglassen);
  if (LabelTyp) LabelTyp->setText(typ);
  SchreibeProgrammDatei(w, DateiName, daten);
}

// Chooses how to save. A Hurco form is converted from the whole list of lines and goes through the
// overload above; plain text is written from the editor's lines into the device, so this method
// builds no string of the whole program.
void SchreibeProgrammZeilen(TSendEmpf1* w, const TSynEditStringList& Zeilen, const QString& DateiName,
                            const QString& ZEnde, int GeladenKonvertierenTyp, QLabel* LabelTyp) {
  if (SpeichernInHurcoForm(GeladenKonvertierenTyp, EditLadeFormat(w))) {
    SchreibeProgrammZeilen(w, Zeilen.Zeilen(), DateiName, ZEnde, GeladenKonvertierenTyp, LabelTyp);
    return;
  }
  if (LabelTyp) LabelTyp->clear();
  const TFehlerProdoEvent fehler = w->FehlerProdoEreignis();
  // The lambda refers to Zeilen, ZEnde and fehler of this call, so SchreibeProgramm has to be done
  // with it before returning.
  SchreibeProgrammDatei(w, DateiName, std::function<bool(QIODevice&)>([&](QIODevice& f) {
                          return SchreibeZeilenInZeilenende(Zeilen, ZEnde, fehler, f);
                        }));
}

void TSendEmpf1::DatenFormatiereCRLFInZeilenendeSichereDatei(const QString& Stri, const QString& DateiName,
                                                             const QString& ZEnde, int GeladenKonvertierenTyp,
                                                             QLabel* LabelTyp) {
  // Splits at CR LF only: "A", CR LF, "B", CR LF gives "A", "B" and an empty last line, while a
  // lone CR or LF stays inside its line.
  SchreibeProgrammZeilen(this, Stri.split(QStringLiteral("\r\n")), DateiName, ZEnde, GeladenKonvertierenTyp, LabelTyp);
}

QString TSendEmpf1::ZeichenInHexSteuerString(QChar Ch) { return ::ZeichenInHexSteuerString(Ch); }

// --- handing files to the edit tab -----------------------------------------------------------

void TSendEmpf1::BitBtn20Click(QObject*) {
  if (!FileListBox1 || !FileListBox1->IstAusgewaehlt(FileListBox1->currentRow())) {
    MessageDlg(QStringLiteral("Dateiname ung\u00fcltig!"), dlg::Typ::Fehler, dlg::OK);
    if (auto* e = findChild<QWidget*>(QStringLiteral("EditFile"))) e->setFocus();
    return;
  }
  // The tab comes first, because EditorFokus acts only while the edit tab is the current one. The
  // name has to be in OpenDialog1FileName before the call, since BitBtn20 as sender makes
  // EditorLaden read it instead of asking.
  PageControl1->setCurrentWidget(TabSheet6);
  OpenDialog1FileName = QDir(AngezeigterSendeOrdner()).filePath(FileListBox1->AktuellerEintrag());
  BitBtn8Click(SenderMarke("BitBtn20"));
}

// The same hand-over for a received file; its name is used as it is, with no folder put before it,
// and an empty name means there is nothing to open.
void TSendEmpf1::BitBtn19Click(QObject*) {
  if (EmpfangenerDateiName.isEmpty()) {
    MessageDlg(QStringLiteral("Dateiname ung\u00fcltig!"), dlg::Typ::Fehler, dlg::OK);
    if (auto* e = findChild<QWidget*>(QStringLiteral("SynMemoE"))) e->setFocus();
    return;
  }
  PageControl1->setCurrentWidget(TabSheet6);
  OpenDialog1FileName = EmpfangenerDateiName;
  BitBtn8Click(SenderMarke("BitBtn19"));
}
