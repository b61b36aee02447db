/*
 * Shows the folders and files of a remote machine and sends it Kermit orders to list, change
 * folder, fetch and delete. The button handlers build the order data and pass it to Auftrag, which
 * uses the port supplied by the environment object u. Folder changes and deletions are settled
 * when Auftrag returns, and a new listing follows. Listings and files arrive later: the handler
 * raises a waiting flag in u, starts its timer and returns with the main window still locked.
 * ZeigeVerzeichnis then puts a finished listing into the two lists. Both local folder fields hand
 * their paths to u as well.
 */
#include "port/KermitManager.h"

#include "common/Mil_VAR.h"
#include "common/SteuerelementeTrennen.h"
#include "platform/Dialoge.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kPauseZwischenDateienMs = 300;
constexpr int kRadZeilen = 3;  // lines per wheel step

// The parent owns the returned widget and deletes it; the same holds for the edits, buttons and
// lists made by the helpers below.
QLabel* label(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

QLineEdit* edit(const QString& name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QPushButton* knopf(const QString& name, const QString& text, const QString& hinweis, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(hinweis);
  return b;
}

// The list sorts itself, so entries appear by name whatever order the machine sent them in.
QListWidget* liste(const QString& name, QWidget* parent) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setSortingEnabled(true);
  return l;
}

} // namespace

// Null until a window is assigned; the destructor resets it if it still points to the dying
// window, so it does not dangle.
TKermitManager1* KermitManager1 = nullptr;

// Puts a one-character length in front of the text, as the G orders here need it. Kermit's tochar
// adds 32 to make the number printable: "*.H" has length 3, which gives character 35, so the
// result is "#*.H".
QString KermitParameter(const QString& Text) { return QChar(kermit::tochar(int(Text.size()))) + Text; }

// Brings a stored window position back to 0 on each axis where it lies off the monitors; the size
// is passed through unchanged. With monitors of 1920x1080 at (0,0) and 1280x1024 at (1920,0) the
// limits are 3200 and 1080, so Links 3199 stays and 3200 becomes 0. An empty monitor list leaves
// both limits at 0 and always gives position (0,0).
QRect KermitManagerPlatz(int Oben, int Links, int Breite, int Hoehe, const QList<QRect>& Monitore) {
  int rechts = 0;
  int unten = 0;
  for (const QRect& m : Monitore) {
    rechts = std::max(rechts, m.left() + m.width());
    unten = std::max(unten, m.top() + m.height());
  }
  if (Links < 0 || Links >= rechts) Links = 0;
  if (Oben < 0 || Oben >= unten) Oben = 0;
  return QRect(Links, Oben, Breite, Hoehe);
}

// With a parent the window is a tool window belonging to it, without one an ordinary top-level
// window.
TKermitManager1::TKermitManager1(TKermitManagerUmgebung& Umgebung, QWidget* parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), u(Umgebung) {
  setObjectName(QStringLiteral("KermitManager1"));
  setWindowTitle(QStringLiteral("Kermit Remote Maschinen Manager"));
  setProperty("HelpContext", 6760);
  Aufbauen();
  resize(560, 520);
}

TKermitManager1::~TKermitManager1() {
  // This body runs before QWidget's destructor deletes the child widgets, so the controls still
  // exist here.
  TrenneSteuerelemente(*this);
  if (KermitManager1 == this) KermitManager1 = nullptr;
}

// Creates the controls first and connects them last, because the connections and event filters at
// the end use the member pointers set on the way. It runs once, from the constructor.
void TKermitManager1::Aufbauen() {
  auto* haupt = new QVBoxLayout(this);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* g = new QGridLayout(Panel1);
  g->setContentsMargins(0, 0, 0, 0);

  LabelAktVerz = label(QStringLiteral("LabelAktVerz"), QStringLiteral("Aktuelles Verzeichnis Maschine:"), Panel1);
  LabelAktVerz->setToolTip(QStringLiteral("Aktuelles Verzeichnis der Maschine anfordern"));
  AktVerz = edit(QStringLiteral("AktVerz"), Panel1);
  AktVerz->setReadOnly(true);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setToolTip(QStringLiteral("Dateifilter Verzeichnis anforderung/senden"));
  SpeedButton1 = knopf(QStringLiteral("SpeedButton1"), QStringLiteral("Anfordern"),
                       QStringLiteral("Aktuelles Verzeichnis der Maschine anfordern und auflisten"), Panel1);
  g->addWidget(LabelAktVerz, 0, 0, 1, 2);
  g->addWidget(AktVerz, 1, 0);
  g->addWidget(ComboBox1, 1, 1);
  g->addWidget(SpeedButton1, 1, 2);

  g->addWidget(label(QStringLiteral("Label1"), QStringLiteral("Ordner:"), Panel1), 2, 0);
  g->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Dateien:"), Panel1), 2, 1);
  ListBoxOrdner = liste(QStringLiteral("ListBoxOrdner"), Panel1);
  ListBoxDateien = liste(QStringLiteral("ListBoxDateien"), Panel1);
  // Several files can be marked; from two on, the receive and delete buttons work on the marked
  // entries instead of the name in AktDatei.
  ListBoxDateien->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->addWidget(ListBoxOrdner, 3, 0);
  g->addWidget(ListBoxDateien, 3, 1, 1, 2);
  AktOrdner = edit(QStringLiteral("AktOrdner"), Panel1);
  AktDatei = edit(QStringLiteral("AktDatei"), Panel1);
  g->addWidget(AktOrdner, 4, 0);
  g->addWidget(AktDatei, 4, 1, 1, 2);
  SpeedButton2 = knopf(QStringLiteral("SpeedButton2"), QStringLiteral("Wechseln"),
                       QStringLiteral("Ordner auf der Maschine als aktuelles Verzeichnis setzen"), Panel1);
  SpeedButton3 = knopf(QStringLiteral("SpeedButton3"), QStringLiteral("Empfangen"),
                       QStringLiteral("Datei von der Maschine empfangen"), Panel1);
  SpeedButton4 = knopf(QStringLiteral("SpeedButton4"), QStringLiteral("Löschen"),
                       QStringLiteral("Datei auf der Maschine löschen"), Panel1);
  g->addWidget(SpeedButton2, 5, 0);
  auto* dateiKnoepfe = new QHBoxLayout;
  dateiKnoepfe->addWidget(SpeedButton3);
  dateiKnoepfe->addWidget(SpeedButton4);
  g->addLayout(dateiKnoepfe, 5, 1, 1, 2);
  haupt->addWidget(Panel1, 1);

  auto* status = new QHBoxLayout;
  status->addWidget(label(QStringLiteral("Label14"), QStringLiteral("Status:"), this));
  EditS = edit(QStringLiteral("EditS"), this);
  EditS->setReadOnly(true);
  status->addWidget(EditS, 1);
  haupt->addLayout(status);

  // Builds one local folder row. The edit and the button come back through the reference
  // parameters, so the members are set before the connections below use them.
  const auto ordnerZeile = [&](const QString& labelName, const QString& labelText, QLineEdit*& e,
                               const QString& editName, const QString& editHinweis, QPushButton*& b,
                               const QString& knopfName) {
    haupt->addWidget(label(labelName, labelText, this));
    auto* zeile = new QHBoxLayout;
    e = edit(editName, this);
    e->setToolTip(editHinweis);
    b = knopf(knopfName, QStringLiteral("..."), QStringLiteral("Verzeichnis auswählen"), this);
    zeile->addWidget(e, 1);
    zeile->addWidget(b);
    haupt->addLayout(zeile);
  };
  ordnerZeile(QStringLiteral("Label173"), QStringLiteral("Aktuelles Empfangs-Sicherungs- Verzeichnis (Lokal):"),
              EditEEmpfV, QStringLiteral("EditEEmpfV"), QStringLiteral("Aktuelles Programm Empfangs/Sicherung Verzeichnis"),
              BitBtn2, QStringLiteral("BitBtn2"));
  ordnerZeile(QStringLiteral("Label3"), QStringLiteral("Aktuelles Sende- Verzeichnis (Lokal):"), EditESendeV,
              QStringLiteral("EditESendeV"), QStringLiteral("Aktuelles Programm Sende Verzeichnis für Remote"), BitBtn1,
              QStringLiteral("BitBtn1"));

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(ListBoxOrdner, &QListWidget::itemClicked, this, [this] { ListBoxOrdnerClick(); });
  // The entry is copied into the edit field first, because the order that follows is built from
  // that field.
  connect(ListBoxOrdner, &QListWidget::itemDoubleClicked, this, [this] {
    ListBoxOrdnerClick();
    SpeedButton2Click();
  });
  connect(ListBoxDateien, &QListWidget::itemClicked, this, [this] { ListBoxDateienClick(); });
  connect(ListBoxDateien, &QListWidget::itemDoubleClicked, this, [this] {
    ListBoxDateienClick();
    SpeedButton3Click();
  });
  // Typing a name by hand drops the choice made in the list.
  connect(AktOrdner, &QLineEdit::textEdited, this, [this] {
    ListBoxOrdner->clearSelection();
    ListBoxOrdner->setCurrentRow(-1);
  });
  // textEdited fires for typing but not for setText, so filling the field from a clicked entry
  // keeps the selection. After typing, GewaehlteDateien finds nothing and the typed name is
  // ordered by itself.
  connect(AktDatei, &QLineEdit::textEdited, this, [this] {
    ListBoxDateien->clearSelection();
    ListBoxDateien->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  // The cleaned path is written back into the field only when editing ends; during typing just the
  // path handed to u is cleaned, so the text under the cursor is not replaced.
  connect(EditESendeV, &QLineEdit::editingFinished, this, [this] { EditESendeVExit(); });
  connect(EditEEmpfV, &QLineEdit::editingFinished, this, [this] { EditEEmpfVExit(); });
  // A change by the user is taken over at once, one by the program only shows its end.
  connect(EditESendeV, &QLineEdit::textEdited, this, [this](const QString& t) { u.SetzeDatenPfadO(EntferneBackslash(t)); });
  connect(EditEEmpfV, &QLineEdit::textEdited, this, [this](const QString& t) { u.SetzeDatenPfadS(EntferneBackslash(t)); });
  for (QLineEdit* e : {EditESendeV, EditEEmpfV})
    connect(e, &QLineEdit::textChanged, e, [e] {
      if (!e->hasFocus()) e->setCursorPosition(int(e->text().size()));
    });
  for (QWidget* w : {static_cast<QWidget*>(ListBoxOrdner), static_cast<QWidget*>(ListBoxDateien),
                     static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2)})
    w->installEventFilter(this);
  // A list receives its wheel events at the viewport, and eventFilter compares obj with the
  // viewports, so the filter has to sit there too.
  ListBoxOrdner->viewport()->installEventFilter(this);
  ListBoxDateien->viewport()->installEventFilter(this);
}

// Handles help requests and the mouse wheel for the watched controls. Returning false lets the
// event go on to its control; a wheel event over a list returns true, since otherwise the list
// would scroll a second time by its own rule.
bool TKermitManager1::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::ContextMenu) {
    // Direct help: the control's help context goes to the main window.
    auto* w = qobject_cast<QWidget*>(obj);
    if (w && !w->property("helpContext").isNull()) u.SetzeToolHelpContext(w->property("helpContext").toInt());
    return false;
  }
  if (ev->type() != QEvent::Wheel) return false;
  auto* l = obj == ListBoxOrdner->viewport() ? ListBoxOrdner : obj == ListBoxDateien->viewport() ? ListBoxDateien : nullptr;
  if (!l) return false;
  auto* rad = static_cast<QWheelEvent*>(ev);
  const bool runter = rad->angleDelta().y() < 0;
  QScrollBar* v = l->verticalScrollBar();
  QScrollBar* h = l->horizontalScrollBar();
  // The modifiers are tested in the order Shift, Ctrl, Alt, and the first one held decides: a page
  // sideways, a page up or down, or a jump to the end. The scroll bar limits values to its range,
  // so no step needs a check: from 1, a step of 3 up asks for -2 and lands on the minimum.
  const Qt::KeyboardModifiers m = rad->modifiers();
  if (m & Qt::ShiftModifier)
    h->setValue(h->value() + (runter ? h->pageStep() : -h->pageStep()));
  else if (m & Qt::ControlModifier)
    v->setValue(v->value() + (runter ? v->pageStep() : -v->pageStep()));
  else if (m & Qt::AltModifier)
    v->setValue(runter ? v->maximum() : v->minimum());
  else
    v->setValue(v->value() + (runter ? kRadZeilen : -kRadZeilen));
  return true;
}

// --- orders -----------------------------------------------------------------------------

bool TKermitManager1::Auftrag(QChar Order, const QString& Daten) {
  // Without a port the order counts as failed. A true result therefore means a port was there when
  // the order was sent, and callers count on that when they read its KermitTimeoutReceive straight
  // afterwards.
  TCommPortDriver* p = u.Port();
  return p && p->KermitSendOrder(Order, Daten);
}

QString TKermitManager1::Fehlertext() const {
  // The port is fetched anew, so one that has gone since the order gives the text for a missing
  // connection.
  TCommPortDriver* p = u.Port();
  return p ? p->FKermitSendError : QStringLiteral("Schnittstelle nicht verbunden");
}

// Collects the marked files in row order, not in the order they were clicked. The result is empty
// when the name was typed by hand.
QStringList TKermitManager1::GewaehlteDateien() const {
  QStringList namen;
  for (int i = 0; i < ListBoxDateien->count(); ++i)
    if (ListBoxDateien->item(i)->isSelected()) namen.append(ListBoxDateien->item(i)->text());
  return namen;
}

bool TKermitManager1::Weitermachen(const QString& frage) {
  // Only OK continues; any other answer counts as a no.
  return MessageDlg(frage, dlg::Typ::Bestaetigung, dlg::OK | dlg::Abbrechen) == dlg::OK;
}

// Requests a fresh listing with the filter from ComboBox1. Fields and lists are emptied first, so
// no entry of the previous folder can be ordered while the new listing is on its way. The folder
// change and both ways of deleting end here too when they succeed.
void TKermitManager1::SpeedButton1Click() {
  AktVerz->clear();
  AktOrdner->clear();
  AktDatei->clear();
  ListBoxOrdner->clear();
  ListBoxDateien->clear();
  EditS->setText(QStringLiteral("Verzeichnis-Anforderung: in Arbeit ..."));
  // Lets the emptied lists and the new status be drawn before the order goes out.
  QCoreApplication::processEvents();
  u.SetzeEnabled(false);
  TKermitVerzeichnisEmpfang& v = u.VerzeichnisEmpfang();
  // Collecting stays off while the order is being sent and is switched on only after the buffer
  // has been emptied.
  v.EmpfVerzeichnisAktiv = false;
  const QString filter = ComboBox1->currentText().toUpper();
  ComboBox1->setEditText(filter);
  // Without a filter the data is a bare "D"; "*.h" is raised to "*.H" and sent as "D#*.H".
  const QString daten = filter.isEmpty() ? QStringLiteral("D") : QStringLiteral("D") + KermitParameter(filter);
  if (Auftrag(u'G', daten)) {
    // The main window stays locked until the listing has come or timed out.
    EditS->setText(QStringLiteral("Verzeichnis-Anforderung: warte auf Daten ..."));
    // Length and buffer are reset before the flag goes up, so a new listing cannot be appended to
    // remains of an earlier one.
    v.EmpfDatenVerzLaenge = 0;
    v.EmpfDatenVerz.clear();
    v.EmpfVerzeichnisAktiv = true;
    u.VerzeichnisWartet(true);
    u.Timer1Starten(u.Port()->KermitTimeoutReceive);
    return;
  }
  // Only the failed order unlocks here, as no listing will come that could end the wait.
  u.SetzeEnabled(true);
  EditS->setText(QStringLiteral("Verzeichnis-Anforderung: Fehler!"));
  u.FehlerProdo(QStringLiteral("Fehler bei Verzeichnis-Anforderung"),
                QStringLiteral("Fehler bei Verzeichnis-Anforderung (") + Fehlertext() + u')');
}

void TKermitManager1::SpeedButton2Click() {
  QString ordner = AktOrdner->text();
  if (ordner.isEmpty()) return;
  // Our own server, like the machines, takes "\" as one level up.
  if (ordner == QLatin1String(".") || ordner == QLatin1String("..")) ordner = QStringLiteral("\\");
  EditS->setText(QStringLiteral("Ordnerwechsel-Anforderung: in Arbeit ..."));
  u.SetzeEnabled(false);
  // The folder PROG goes out as "C$PROG": length 4 plus 32 is character 36.
  const bool ok = Auftrag(u'G', QStringLiteral("C") + KermitParameter(ordner));
  u.SetzeEnabled(true);
  // The lock is already released at this point, because SpeedButton1Click sets its own for the
  // time until the listing arrives.
  if (ok) {
    SpeedButton1Click();
    return;
  }
  EditS->setText(QStringLiteral("Ordnerwechsel-Anforderung: Fehler!"));
  u.FehlerProdo(QStringLiteral("Fehler bei Ordnerwechsel-Anforderung"),
                QStringLiteral("Fehler bei Ordnerwechsel-Anforderung (") + Fehlertext() + u')');
}

// Fetches either the one file named in AktDatei or, from two marked entries on, all marked files
// in turn. An empty field stops both ways, even if entries are marked.
void TKermitManager1::SpeedButton3Click() {
  if (AktDatei->text().isEmpty()) return;
  const QStringList gewaehlt = GewaehlteDateien();
  if (gewaehlt.size() >= 2) {
    // Several files are refused unless u reports automatic file names, and nothing has been locked
    // or sent by then.
    if (!u.AutoDateiname()) {
      MessageDlg(QStringLiteral("Mehrfachanforderungen sind nur bei aktivierten \"Empf. Auto-Dateiname+Sichern\" möglich!"),
                 dlg::Typ::Bestaetigung, dlg::OK);
      return;
    }
    DateienEmpfangen(gewaehlt);
    return;
  }
  EditS->setText(QStringLiteral("Datei-Anforderung: in Arbeit ..."));
  u.SetzeEnabled(false);
  // An R order carries the bare name, without the length character that the G orders put before
  // their parameter.
  if (Auftrag(u'R', AktDatei->text())) {
    // The main window's reception saves the file and unlocks, or its time-out does.
    EditS->setText(QStringLiteral("Datei-Anforderung: Warte auf Datei ...!"));
    u.SetzeEmpfRemoteDateiAktiv(true);
    u.Timer1Starten(u.Port()->KermitTimeoutReceive);
    return;
  }
  u.SetzeEnabled(true);
  EditS->setText(QStringLiteral("Datei-Anforderung: Fehler!"));
  u.FehlerProdo(QStringLiteral("Fehler bei Datei-Anforderung"),
                QStringLiteral("Fehler bei Datei-Anforderung (") + Fehlertext() + u')');
}

// Fetches the files strictly one after another: the next order is sent only after the wait for the
// previous file has ended. Each file locks the main window anew.
void TKermitManager1::DateienEmpfangen(const QStringList& namen) {
  bool fehler = false;
  for (const QString& eintrag : namen) {
    // The question comes before the next file and not right after the failure, so a failure of the
    // last file asks nothing. With three files, a failure of the second asks before the third.
    if (fehler && !Weitermachen(QStringLiteral("Mit dem restlichen Dateien anfoderungen fortfahren?"))) break;
    fehler = false;
    // The order uses the upper-case name, while eintrag keeps the list's spelling so that the
    // entry can be found again below.
    const QString name = eintrag.toUpper();
    EditS->setText(QStringLiteral("Datei-Anforderung: Datei ") + name + QStringLiteral(" in Arbeit ..."));
    QCoreApplication::processEvents();
    u.SetzeEnabled(false);
    if (!Auftrag(u'R', name)) {
      fehler = true;
      // No reception follows a failed order, so the lock has to be released here before the error
      // is reported.
      u.SetzeEnabled(true);
      EditS->setText(QStringLiteral("Datei-Anforderung: Datei ") + name + QStringLiteral("  Fehler!"));
      u.FehlerProdo(QStringLiteral("Fehler bei Datei-Anforderung"),
                    QStringLiteral("Fehler bei Datei-Anforderung Datei: ") + name + QStringLiteral(" (") + Fehlertext() +
                        u')');
      continue;
    }
    EditS->setText(QStringLiteral("Datei-Anforderung: Warte auf Datei ") + name + QStringLiteral(" ...!"));
    // The flag must be up before the loop below, which runs until the flag drops or the port is
    // gone.
    u.SetzeEmpfRemoteDateiAktiv(true);
    u.Timer1Starten(u.Port()->KermitTimeoutReceive);
    // The reception or the time-out of the main window ends the wait.
    while (u.EmpfRemoteDateiAktiv() && u.Port()) WarteMitNachrichten(1);
    // A time-out or the server's refusal leaves the entry selected.
    if (EditS->text() == QLatin1String("Datei-Anforderung: Timeout!") ||
        EditS->text() == QLatin1String("Datei-Anforderung: Fehler!")) {
      // The outcome is read back from the status field, so the two texts compared above must match
      // exactly what is written there when a wait ends badly. Any other text counts as success.
      fehler = true;
    } else {
      // Taking the mark off finished files leaves those that failed or were not reached selected,
      // so pressing the button again can fetch them.
      const QList<QListWidgetItem*> treffer = ListBoxDateien->findItems(eintrag, Qt::MatchExactly);
      for (QListWidgetItem* t : treffer) t->setSelected(false);
    }
    // The pause follows every file that was waited for, good or bad; an order that failed at once
    // skips it through continue.
    WarteMitNachrichten(kPauseZwischenDateienMs);
  }
}

void TKermitManager1::SpeedButton4Click() {
  if (AktDatei->text().isEmpty()) return;
  const QStringList gewaehlt = GewaehlteDateien();
  // With no or one marked entry the question names the text of AktDatei, which is also what gets
  // deleted. From two on it gives the number of marked entries, and the field's text plays no
  // part.
  const QString frage = gewaehlt.size() < 2
                            ? QStringLiteral("Datei ") + AktDatei->text() + QStringLiteral(" auf Maschine wirklich löschen?")
                            : QStringLiteral("Alle ") + QString::number(gewaehlt.size()) +
                                  QStringLiteral(" markierten Datein auf Maschine wirklich löschen?");
  if (!Weitermachen(frage)) return;
  if (gewaehlt.size() >= 2) {
    DateienLoeschen(gewaehlt);
    return;
  }
  EditS->setText(QStringLiteral("Löschen-Anforderung: in Arbeit ..."));
  QCoreApplication::processEvents();
  u.SetzeEnabled(false);
  const bool ok = Auftrag(u'G', QStringLiteral("E") + KermitParameter(AktDatei->text()));
  // The lock is released whatever the result, since a deletion has no later data to wait for.
  u.SetzeEnabled(true);
  if (ok) {
    SpeedButton1Click();
    return;
  }
  EditS->setText(QStringLiteral("Löschen-Anforderung: Fehler!"));
  u.FehlerProdo(QStringLiteral("Fehler bei Löschen-Anforderung"), QStringLiteral("Fehler bei Löschen-Anforderung Datei: ") +
                                                                      AktDatei->text() + QStringLiteral(" (") +
                                                                      Fehlertext() + u')');
}

// Deletes the entries one by one under a single lock around the whole loop, unlike
// DateienEmpfangen, which locks per file. Declining to go on after an error leaves the loop but
// still reaches the unlock and the new listing.
void TKermitManager1::DateienLoeschen(const QStringList& namen) {
  u.SetzeEnabled(false);
  EditS->setText(QStringLiteral("Löschen-Anforderung: in Arbeit ..."));
  bool fehler = false;
  for (const QString& eintrag : namen) {
    if (fehler && !Weitermachen(QStringLiteral("Mit dem restlichen Dateien löschen fortfahren?"))) break;
    fehler = false;
    EditS->setText(QStringLiteral("Löschen-Anforderung: Datei ") + eintrag + QStringLiteral(" in Arbeit ..."));
    if (Auftrag(u'G', QStringLiteral("E") + KermitParameter(eintrag.toUpper()))) {
      // Marks vanish as files are deleted, so while an error message is up the list shows what is
      // left.
      for (QListWidgetItem* t : ListBoxDateien->findItems(eintrag, Qt::MatchExactly)) t->setSelected(false);
      continue;
    }
    fehler = true;
    EditS->setText(QStringLiteral("Löschen-Anforderung: Datei ") + eintrag + QStringLiteral("  Fehler!"));
    u.FehlerProdo(QStringLiteral("Fehler bei Löschen-Anforderung"), QStringLiteral("Fehler bei Löschen-Anforderung Datei: ") +
                                                                        eintrag + QStringLiteral(" (") + Fehlertext() +
                                                                        u')');
  }
  // One unlock for the one lock, however many entries failed.
  u.SetzeEnabled(true);
  // The listing is requested even after errors, because some files may be gone already; it also
  // clears the remaining marks.
  SpeedButton1Click();
}

// --- choosing entries, local folders, listing ------------------------------------------------

void TKermitManager1::ListBoxOrdnerClick() {
  // Without a current entry the field keeps its text; the same goes for the file list.
  if (QListWidgetItem* i = ListBoxOrdner->currentItem()) AktOrdner->setText(i->text());
}

void TKermitManager1::ListBoxDateienClick() {
  if (QListWidgetItem* i = ListBoxDateien->currentItem()) AktDatei->setText(i->text());
}

void TKermitManager1::BitBtn2Click() {
  QString verzeichnis = EditEEmpfV->text();
  // On cancel both the field and the stored path stay as they were.
  if (WaehleVerzeichnis(verzeichnis, QStringLiteral("Bitte Verzeichnis auswählen"), QString())) {
    EditEEmpfV->setText(EntferneBackslash(verzeichnis));
    // setText does not fire textEdited, so the chosen path has to be handed over explicitly.
    u.SetzeDatenPfadS(EditEEmpfV->text());
  }
  EditEEmpfV->setFocus();
}

// Works like BitBtn2Click, but for the send folder: field EditESendeV and SetzeDatenPfadO.
void TKermitManager1::BitBtn1Click() {
  QString verzeichnis = EditESendeV->text();
  if (WaehleVerzeichnis(verzeichnis, QStringLiteral("Bitte Verzeichnis auswählen"), QString())) {
    EditESendeV->setText(EntferneBackslash(verzeichnis));
    u.SetzeDatenPfadO(EditESendeV->text());
  }
  EditESendeV->setFocus();
}

// Writes the cleaned path back and stores it again, so field and stored path agree once editing
// has ended.
void TKermitManager1::EditEEmpfVExit() {
  EditEEmpfV->setText(EntferneBackslash(EditEEmpfV->text()));
  u.SetzeDatenPfadS(EditEEmpfV->text());
}

void TKermitManager1::EditESendeVExit() {
  EditESendeV->setText(EntferneBackslash(EditESendeV->text()));
  u.SetzeDatenPfadO(EditESendeV->text());
}

// Replaces the whole display with the listing v; nothing of the previous folder remains.
void TKermitManager1::ZeigeVerzeichnis(const TKermitVerzeichnis& v, const QString& kopf) {
  // An empty listing comes without the server's header.
  LabelAktVerz->setText(kopf.isEmpty() ? QStringLiteral("Aktuelles Verzeichnis Maschine:")
                                       : QStringLiteral("Aktuelles Verzeichnis von ") + kopf);
  AktVerz->setText(v.AktVerz);
  // With both name fields empty, the change, receive and delete buttons do nothing until an entry
  // is clicked or a name typed.
  AktOrdner->clear();
  AktDatei->clear();
  ListBoxOrdner->clear();
  ListBoxDateien->clear();
  ListBoxOrdner->addItems(v.Ordner);
  ListBoxDateien->addItems(v.Dateien);
}
