// The checks of the settings page's fields as they are typed and left, the
// buttons that open the data-filter and file-name template editors, the folder
// buttons, and the mouse wheel that scrolls the list or memo under the pointer.
#include "app/SendEmpf.h"

#include "app/EinstellungsPruefungen.h"
#include "app/EinstellungsSeite.h"
#include "platform/Dialoge.h"
#include "transfer/DateinameEx.h"
#include "transfer/Datenfilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <iterator>
#include <QWheelEvent>

namespace {

// One refusal at a time: the message box itself takes the focus away.
bool g_pruefungLaeuft = false;

// Sets the focus from the event loop, after the focus change now in progress has finished; set
// directly, it could be taken away again. With edit as context, the call is dropped if the field
// is destroyed first.
void fokusZurueck(QLineEdit* edit) {
  QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

// Chooses which extension rule EditDELExit applies. Any name not listed here is checked by the
// rule for loading.
TErweiterungsFeld erweiterungsFeld(const QString& name) {
  if (name == QStringLiteral("EditDES")) return TErweiterungsFeld::Sichern;
  if (name == QStringLiteral("EditDEK")) return TErweiterungsFeld::Kopie;
  if (name == QStringLiteral("EditDEB")) return TErweiterungsFeld::Bemerkung;
  return TErweiterungsFeld::Laden;
}

// The list or plain memo a wheel turn over w scrolls; the editor, tree views
// and everything else handle their turns themselves.
QAbstractScrollArea* radZiel(QWidget* w) {
  // Wheel events usually reach the viewport inside a list or memo, so the search climbs the
  // parents until it finds the scrolling widget. It ends at the window and never enters the one
  // behind it.
  for (; w; w = w->parentWidget()) {
    if (qobject_cast<QTreeView*>(w)) return nullptr;
    if (qobject_cast<QListView*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
      return static_cast<QAbstractScrollArea*>(w);
    if (w->isWindow()) return nullptr;
  }
  return nullptr;
}

// Sees the events of the whole application and passes on all but the wheel turns over a list or
// memo of the main window. It is a child of that window and is destroyed with it.
class MausradFilter : public QObject {
public:
  explicit MausradFilter(TSendEmpf1* w) : QObject(w), m_w(w) {}
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    // Dialogs and other top-level windows keep their own wheel behaviour.
    if (!w || w->window() != m_w) return false;
    QAbstractScrollArea* ziel = radZiel(w);
    if (!ziel) return false;
    const auto* rad = static_cast<QWheelEvent*>(ev);
    // On some platforms Qt reports a turn with Alt held on the x axis. Then y is 0 and x counts: y
    // 0 and x -120 give -120, a forward scroll.
    const int delta = rad->angleDelta().y() != 0 ? rad->angleDelta().y() : rad->angleDelta().x();
    if (delta == 0) return false;
    const Qt::KeyboardModifiers m = rad->modifiers();
    m_w->ScrolleMitRad(ziel, RadScroll(delta < 0, m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                                         m.testFlag(Qt::AltModifier)));
    // Consumes the event; otherwise the widget would scroll a second time by itself.
    return true;
  }

private:
  TSendEmpf1* m_w;
};

}  // namespace

// --- key filters and exit checks -------------------------------------------------------------------

bool TSendEmpf1::EinstellungTaste(QLineEdit* Edit, QChar Key) {
  // Returns true when the key is to be swallowed. EditZE and EditZETerminal take hex keys too and
  // are tested beside the list of names; fields in neither group accept every key.
  const QString n = Edit->objectName();
  if (kHexFeldNamen.contains(n) || n == QStringLiteral("EditZE") || Edit == EditZETerminal)
    return EditEAZKeyPress(Edit, Key);
  if (kZahlFeldNamen.contains(n)) return EditLBKeyPress(Edit, Key);
  return false;
}

void TSendEmpf1::EinstellungVerlassen(QLineEdit* Edit) {
  // The message box of a check takes the focus and so causes another leave event. Without this
  // return, a second check could open a box on top of the first.
  if (g_pruefungLaeuft) return;
  const QString n = Edit->objectName();
  if (kHexFeldNamen.contains(n)) EditEAZExit(Edit);
  else if (kZahlFeldNamen.contains(n)) EditLBExit(Edit);
  else if (kErweiterungsFeldNamen.contains(n)) EditDELExit(Edit);
  else EditFSSExit(Edit);
}

// True means refused, with a beep; the same holds for EditLBKeyPress.
bool TSendEmpf1::EditEAZKeyPress(QObject*, QChar Key) {
  if (HexTasteErlaubt(Key)) return false;
  Beep();
  return true;
}

bool TSendEmpf1::EditLBKeyPress(QObject*, QChar Key) {
  if (ZahlTasteErlaubt(Key)) return false;
  Beep();
  return true;
}

void TSendEmpf1::EditEAZExit(QObject* Sender) {
  auto* edit = qobject_cast<QLineEdit*>(Sender);
  // The invalid text stays in the field for correction, while EditLBExit replaces it with "0".
  if (!edit || HexFeldGueltig(edit->text())) return;
  // Has to be set before the box opens and cleared before the focus goes back, so that the next
  // leave is checked again.
  g_pruefungLaeuft = true;
  MessageDlg(kHexFehlerText, dlg::Typ::Fehler, dlg::OK);
  g_pruefungLaeuft = false;
  fokusZurueck(edit);
}

void TSendEmpf1::EditLBExit(QObject* Sender) {
  try {
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit || ZahlFeldGueltig(edit->text())) return;
    g_pruefungLaeuft = true;
    MessageBoxText(kZahlFehlerText, QStringLiteral("Fehler"), dlg::Typ::Fehler, dlg::OK);
    g_pruefungLaeuft = false;
    edit->setText(QStringLiteral("0"));
    fokusZurueck(edit);
  } catch (...) {
    // If the flag stayed set after an exception, EinstellungVerlassen would skip every later
    // check.
    g_pruefungLaeuft = false;
  }
}

void TSendEmpf1::EditDELExit(QObject* Sender) {
  auto* edit = qobject_cast<QLineEdit*>(Sender);
  if (!edit) return;
  // The check answers with the message to show; an empty one means the extension is accepted.
  const QString meldung = PruefeErweiterung(edit->text(), erweiterungsFeld(edit->objectName()));
  if (meldung.isEmpty()) return;
  g_pruefungLaeuft = true;
  MessageDlg(meldung, dlg::Typ::Fehler, dlg::OK);
  g_pruefungLaeuft = false;
  fokusZurueck(edit);
}

void TSendEmpf1::EditFSSExit(QObject* Sender) {
  auto* edit = qobject_cast<QLineEdit*>(Sender);
  // Acts only on an emptied field: the matching filter's check box is switched off, since there is
  // nothing left to search for. A field that is in no filter pair passes through without effect.
  if (!edit || !edit->text().isEmpty()) return;
  for (const TFilterFeldPaar& p : kFilterFeldPaare)
    if (edit->objectName() == QLatin1String(p.Suchen))
      if (auto* c = qobject_cast<QCheckBox*>(EinstellungsElement(QLatin1String(p.Haken)))) c->setChecked(false);
}

// --- editors of the filters and templates, folder choice ---------------------------------------------

TransferUmgebung TSendEmpf1::SeitenUmgebung() {
  // Gives the editors access to this window through callbacks. They capture this, so the
  // environment must not be used after the window is gone.
  TransferUmgebung u;
  u.FehlerProdo = [this](const QString& m1, const QString& m2) { FehlerProdo(m1, m2); };
  u.WandleHEXimStriNachStrimitSteuerzeichen = [this](const QString& s) {
    return WandleHEXimStriNachStrimitSteuerzeichen(s);
  };
  u.ZeigeHilfe = [this](int kontext) { HilfeAnzeigen(kontext); };
  u.SetzeToolHelpContext = [this](int kontext) { ToolHelpContext = kontext; };
  return u;
}

void TSendEmpf1::DatenfilterBearbeiten(int Paar) {
  // Paar is an index into kFilterFeldPaare; a value outside the table is ignored.
  if (Paar < 0 || Paar >= int(std::size(kFilterFeldPaare))) return;
  const TFilterFeldPaar& p = kFilterFeldPaare[Paar];
  auto* suchen = qobject_cast<QLineEdit*>(EinstellungsElement(QLatin1String(p.Suchen)));
  auto* ersetzen = qobject_cast<QLineEdit*>(EinstellungsElement(QLatin1String(p.Ersetzen)));
  if (!suchen || !ersetzen) return;
  QString s = suchen->text(), r = ersetzen->text();
  // The editor works on the copies s and r, so a cancelled edit leaves both fields as they were.
  if (!BearbeiteDatenfilter(s, r, SeitenUmgebung(), this)) return;
  suchen->setText(s);
  ersetzen->setText(r);
  EinstellungenChange(suchen);
  // An emptied filter switches itself off.
  EditFSSExit(suchen);
}

void TSendEmpf1::BitBtn71Click(QObject* Sender) {
  // One handler serves two buttons: BitBtn72 edits the template of the backup copy, any other
  // sender or none that of the file name.
  const bool kopie = Sender && Sender->objectName() == QStringLiteral("BitBtn72");
  auto* label = qobject_cast<QLabel*>(EinstellungsElement(
      kopie ? QStringLiteral("LabelSicherungskopieModifizierung") : QStringLiteral("LabelDateinameModifizierung")));
  if (!label) return;
  QString vorlage = label->text();
  // The extension passed along is the active one, not a value typed on the page but not yet
  // applied.
  if (!BearbeiteDateinamenVorlage(vorlage, kopie ? DatenEXTKopie : DatenEXTSichern, SeitenUmgebung(), this)) return;
  label->setText(vorlage);
  EinstellungenChange(label);
}

void TSendEmpf1::OrdnerWaehlen(const QString& Feld) {
  auto* edit = qobject_cast<QLineEdit*>(EinstellungsElement(Feld));
  if (!edit) return;
  // ordner is both the start folder and the result. A filled field is expanded by
  // ErstelleDatenPfad first, and the field changes only if the dialog is confirmed.
  QString ordner = edit->text().isEmpty() ? QString() : ErstelleDatenPfad(edit->text());
  if (dialoge().waehleVerzeichnis(QStringLiteral("Verzeichnis w\u00e4hlen"), ordner)) edit->setText(ordner);
}

// --- mouse wheel ---------------------------------------------------------------------------------------

void TSendEmpf1::MausradEinrichten() { qApp->installEventFilter(new MausradFilter(this)); }

// Moves the scroll bar through slider actions, so the step sizes are the widget's own and the bar
// stops at its ends.
void TSendEmpf1::ScrolleMitRad(QAbstractScrollArea* Ziel, const TRadScroll& r) {
  QScrollBar* balken = r.Waagerecht ? Ziel->horizontalScrollBar() : Ziel->verticalScrollBar();
  if (!balken) return;
  QAbstractSlider::SliderAction aktion;
  switch (r.Schritt) {
  case TRadScroll::Zeile:
    aktion = r.Vorwaerts ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    break;
  case TRadScroll::Seite:
    aktion = r.Vorwaerts ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub;
    break;
  default:
    aktion = r.Vorwaerts ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderToMinimum;
  }
  // Repeats the action: with Zeile, Vorwaerts and an Anzahl of 3 the bar moves three single steps
  // forward. An Anzahl of 0 moves nothing.
  for (int i = 0; i < r.Anzahl; ++i) balken->triggerAction(aktion);
}
