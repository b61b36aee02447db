// The main window's terminal tab: the receive window (plain or with visible
// control characters), the send window with direct send while typing, the
// list of remembered send lines, and the port sniffer on a second serial port.
#include "app/SendEmpf.h"
#include "platform/DateiSchreiber.h"
#include "platform/SeriellerPort.h"

#include "common/SteuerzeichenText.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"
#include "platform/ProgPfad.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/Terminal.h"
#include "port/TerminalSenden.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kSendenListeDatei = QStringLiteral("TerminalSendenListe.TXT");
// This text is both the last entry of the sniffer's port list and the value
// ComboBoxPortSnifflerChange compares with, so the two must stay one constant.
const QString kPortNichtAktiv = QStringLiteral("Port nicht aktiv");
// The receive window keeps the newest lines, as terminals do: each line of it
// costs some hundred bytes. The data stay whole in TerminalEmpfDaten, from
// which saving and a new rendering take them.
constexpr int kTerminalFensterZeilen = 100000;
// A new rendering starts this many characters before the end of the data.
constexpr qsizetype kTerminalNeuZeichen = 8 << 20;
// The list offers COM1 to COM32; the entry for no port follows them at index 32.
constexpr int kSnifferPorts = 32;

// Hands a widget's key and mouse events to the window's handlers.
class EreignisFilter : public QObject {
public:
  using Handler = std::function<bool(QEvent*)>;
  // The parent owns the filter. The handlers given here capture the window, so the window is
  // passed as parent and the filter cannot outlive what it calls.
  EreignisFilter(QObject* parent, Handler h) : QObject(parent), m_h(std::move(h)) {}
  // The handler's result is Qt's filter result: true keeps the event from the widget, false lets
  // the widget handle it as usual.
  bool eventFilter(QObject*, QEvent* e) override { return m_h(e); }

private:
  Handler m_h;
};

// Looks a control up by its object name through all levels below the window. The result is null
// when no child has both that name and the type T, so callers must test it.
template <typename T>
T* element(const QObject* fenster, const char* name) {
  return fenster->findChild<T*>(QLatin1String(name));
}

// The character a key press stands for, Ctrl+letter as its control code.
QChar tastenZeichen(const QKeyEvent* k) {
  const bool strg = k->modifiers() & Qt::ControlModifier;
  // Qt numbers the keys from @ to _ as 0x40 to 0x5F, whatever the Shift state; the low five bits
  // are the control code. Ctrl+C is 0x43 & 0x1F = 3. Ctrl+@ gives 0, which the key filter treats
  // as no character.
  if (strg && k->key() >= Qt::Key_At && k->key() <= Qt::Key_Underscore) return QChar(k->key() & 0x1F);
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return QChar(13);
  if (k->key() == Qt::Key_Backspace) return QChar(8);
  // Keys without text, such as the cursor keys, give a null character; the press filter then
  // leaves them to the memo.
  return k->text().isEmpty() ? QChar() : k->text().front();
}

} // namespace

// Builds the tab and then wires it. Start values are set before the signals are connected, so no
// handler runs on a half-built page. TabSheetTerminal and TabSheet2 must exist already. The stored
// send lines come last because they need the list box.
void TSendEmpf1::ErzeugeTerminalRegister() {
  auto* seite = new QHBoxLayout(TabSheetTerminal);

  GroupBoxTSend = new QGroupBox(QStringLiteral("Senden"));
  GroupBoxTSend->setObjectName(QStringLiteral("GroupBoxTSend"));
  auto* senden = new QVBoxLayout(GroupBoxTSend);
  MemoTerminalS = new QPlainTextEdit;
  MemoTerminalS->setObjectName(QStringLiteral("MemoTerminalS"));
  MemoTerminalS->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoTerminalS->setFont(QFont(QStringLiteral("Courier New"), 10));
  auto* knoepfe = new QHBoxLayout;
  SpeedButtonTSenden = new QPushButton(QStringLiteral("Senden (F4)"));
  SpeedButtonTSenden->setObjectName(QStringLiteral("SpeedButtonTSenden"));
  SpeedButtonTSSonderzeichen = new QPushButton(QString(SZZeichen));
  SpeedButtonTSSonderzeichen->setObjectName(QStringLiteral("SpeedButtonTSSonderzeichen"));
  SpeedButtonTSSonderzeichen->setToolTip(QStringLiteral("Sonderzeichen einf\u00fcgen"));
  SpeedButtonTSLoeschen = new QPushButton(QStringLiteral("L\u00f6schen"));
  SpeedButtonTSLoeschen->setObjectName(QStringLiteral("SpeedButtonTSLoeschen"));
  knoepfe->addWidget(SpeedButtonTSenden);
  knoepfe->addWidget(SpeedButtonTSSonderzeichen);
  knoepfe->addWidget(SpeedButtonTSLoeschen);
  knoepfe->addStretch(1);
  CheckBoxBESTerminal = new QCheckBox(QStringLiteral("Bei Eingabe direkt Senden"));
  CheckBoxBESTerminal->setObjectName(QStringLiteral("CheckBoxBESTerminal"));
  CheckBoxSSTTerminal = new QCheckBox(QStringLiteral("Strg+Sonder Tasten Senden"));
  CheckBoxSSTTerminal->setObjectName(QStringLiteral("CheckBoxSSTTerminal"));
  // Usable only together with direct send; CheckBoxBESTerminalClick switches it with the other
  // box.
  CheckBoxSSTTerminal->setEnabled(false);
  auto* zeilenende = new QHBoxLayout;
  // The line end is entered as hex codes, here CR LF. TerminalZeilenende reads the field anew on
  // each call, so an edit takes effect at once for sending and receiving.
  EditZETerminal = new QLineEdit(QStringLiteral("$0D$0A"));
  EditZETerminal->setObjectName(QStringLiteral("EditZETerminal"));
  zeilenende->addWidget(new QLabel(QStringLiteral("Zeilenende:")));
  zeilenende->addWidget(EditZETerminal);
  ComboBoxPortSniffler = new QComboBox;
  ComboBoxPortSniffler->setObjectName(QStringLiteral("ComboBoxPortSniffler"));
  // Ports above COM9 open on Windows only with this device prefix. Its four characters are cut off
  // again for the error message in ComboBoxPortSnifflerChange.
  for (int i = 1; i <= kSnifferPorts; ++i) ComboBoxPortSniffler->addItem(QStringLiteral("\\\\.\\COM%1").arg(i));
  ComboBoxPortSniffler->addItem(kPortNichtAktiv);
  ComboBoxPortSniffler->setCurrentIndex(ComboBoxPortSniffler->count() - 1);
  // More than looks: while this box is hidden, the terminal keeps received data in its normal way,
  // and the change handler does nothing. Showing it switches TerminalDatenEmpfangen to the
  // two-port display.
  ComboBoxPortSniffler->setVisible(false);
  zeilenende->addWidget(ComboBoxPortSniffler);
  ListBoxTerminalS = new QListWidget;
  ListBoxTerminalS->setObjectName(QStringLiteral("ListBoxTerminalS"));
  // Makes a right click emit customContextMenuRequested, which opens the popup menu below.
  ListBoxTerminalS->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenuTerminalLS = new QMenu(this);
  PopupMenuTerminalLS->setObjectName(QStringLiteral("PopupMenuTerminalLS"));
  PopupMenuTerminalLS->addAction(QStringLiteral("Aktuelle Zeile aus Liste l\u00f6schen"), this,
                                 [this] { AktuelleZeileausListeloeschen1Click(); });
  PopupMenuTerminalLS->addAction(QStringLiteral("Alle Zeilen aus Liste l\u00f6schen"), this,
                                 [this] { AlleZeilenausListeloeschen1Click(); });
  PopupMenuTerminalLS->addAction(QStringLiteral("Liste sichern"), this, [this] { Listesichern1Click(); });
  LabelTerminalSStatus = new QLabel(QStringLiteral("nicht bereit"));
  LabelTerminalSStatus->setObjectName(QStringLiteral("LabelTerminalSStatus"));
  LabelTerminalSStatus->setWordWrap(true);
  senden->addWidget(MemoTerminalS, 2);
  senden->addLayout(knoepfe);
  senden->addWidget(CheckBoxBESTerminal);
  senden->addWidget(CheckBoxSSTTerminal);
  senden->addLayout(zeilenende);
  senden->addWidget(ListBoxTerminalS, 1);
  senden->addWidget(LabelTerminalSStatus);

  GroupBoxTEmpf = new QGroupBox(QStringLiteral("Empfangen"));
  GroupBoxTEmpf->setObjectName(QStringLiteral("GroupBoxTEmpf"));
  auto* empfang = new QVBoxLayout(GroupBoxTEmpf);
  MemoTerminalE = new QPlainTextEdit;
  MemoTerminalE->setObjectName(QStringLiteral("MemoTerminalE"));
  MemoTerminalE->setReadOnly(true);
  // The window grows by appending; an undo history would only grow with it.
  MemoTerminalE->setUndoRedoEnabled(false);
  // Qt removes lines from the top once this count is exceeded, so the document may hold less than
  // TerminalEmpfDaten.
  MemoTerminalE->setMaximumBlockCount(kTerminalFensterZeilen);
  MemoTerminalE->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoTerminalE->setFont(QFont(QStringLiteral("Courier New"), 10));
  auto* unten = new QHBoxLayout;
  CheckBoxSzETerminal = new QCheckBox(QStringLiteral("Sonderzeichen anzeigen"));
  CheckBoxSzETerminal->setObjectName(QStringLiteral("CheckBoxSzETerminal"));
  SpeedButtonTELoeschen = new QPushButton(QStringLiteral("L\u00f6schen"));
  SpeedButtonTELoeschen->setObjectName(QStringLiteral("SpeedButtonTELoeschen"));
  SpeedButtonTESpeichern = new QPushButton(QStringLiteral("Speichern"));
  SpeedButtonTESpeichern->setObjectName(QStringLiteral("SpeedButtonTESpeichern"));
  LabelTerminalZvZ = new QLabel;
  LabelTerminalZvZ->setObjectName(QStringLiteral("LabelTerminalZvZ"));
  unten->addWidget(CheckBoxSzETerminal);
  unten->addWidget(SpeedButtonTELoeschen);
  unten->addWidget(SpeedButtonTESpeichern);
  unten->addStretch(1);
  unten->addWidget(LabelTerminalZvZ);
  empfang->addWidget(MemoTerminalE, 1);
  empfang->addLayout(unten);

  seite->addWidget(GroupBoxTSend, 2);
  seite->addWidget(GroupBoxTEmpf, 3);

  // Sits on another page than the rest, at a fixed place and outside any layout, because it must
  // stay reachable while the terminal tab is hidden.
  CheckBox21 = new QCheckBox(QStringLiteral("Terminal Register anzeigen"), TabSheet2);
  CheckBox21->setObjectName(QStringLiteral("CheckBox21"));
  CheckBox21->setChecked(true);
  CheckBox21->move(10, 300);

  connect(SpeedButtonTSenden, &QPushButton::clicked, this, [this] { SpeedButtonTSendenClick(); });
  connect(SpeedButtonTSSonderzeichen, &QPushButton::clicked, this, [this] { SpeedButtonTSSonderzeichenClick(); });
  connect(SpeedButtonTSLoeschen, &QPushButton::clicked, this, [this] { SpeedButtonTSLoeschenClick(); });
  connect(SpeedButtonTELoeschen, &QPushButton::clicked, this, [this] { SpeedButtonTELoeschenClick(); });
  connect(SpeedButtonTESpeichern, &QPushButton::clicked, this, [this] { SpeedButtonTESpeichernClick(); });
  // Uses clicked, not toggled: only a click by the user renders the data again, a setChecked from
  // code does not.
  connect(CheckBoxSzETerminal, &QCheckBox::clicked, this, [this] { CheckBoxSzETerminalClick(); });
  // Uses toggled, so the dependent box follows a change from code as well. The focus moves to the
  // memo only on a real click, through the next connection.
  connect(CheckBoxBESTerminal, &QCheckBox::toggled, this, [this] { CheckBoxBESTerminalClick(); });
  connect(CheckBoxBESTerminal, &QCheckBox::clicked, MemoTerminalS, [this] { MemoTerminalS->setFocus(); });
  connect(CheckBoxSSTTerminal, &QCheckBox::clicked, MemoTerminalS, [this] { MemoTerminalS->setFocus(); });
  connect(ListBoxTerminalS, &QListWidget::itemClicked, this, [this] { ListBoxTerminalSClick(); });
  connect(ListBoxTerminalS, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuTerminalLS->popup(ListBoxTerminalS->viewport()->mapToGlobal(p)); });
  connect(ComboBoxPortSniffler, &QComboBox::currentIndexChanged, this, [this] { ComboBoxPortSnifflerChange(); });
  connect(CheckBox21, &QCheckBox::toggled, this, [this] { CheckBox21Click(); });

  // The filter sees a key before the memo does, so MemoTerminalSKeyPress works on the line as it
  // was before the character is inserted.
  MemoTerminalS->installEventFilter(new EreignisFilter(this, [this](QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(e);
      const QChar z = tastenZeichen(k);
      if (z.isNull()) return false;
      return MemoTerminalSKeyPress(z, k->modifiers() & Qt::ControlModifier);
    }
    // Cursor keys carry no character and are therefore sent on release. The release itself still
    // reaches the memo.
    if (e->type() == QEvent::KeyRelease) MemoTerminalSKeyUp(static_cast<QKeyEvent*>(e)->key());
    return false;
  }));
  // By the time the key is released the caret has moved, so the label shows the new position.
  MemoTerminalE->installEventFilter(new EreignisFilter(this, [this](QEvent* e) {
    if (e->type() == QEvent::KeyRelease) TerminalZeigeZeilevonZeilen();
    return false;
  }));
  // Mouse events of a scrolling widget arrive at its viewport, not at the widget itself, hence a
  // second filter.
  MemoTerminalE->viewport()->installEventFilter(new EreignisFilter(this, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) TerminalZeigeZeilevonZeilen();
    return false;
  }));

  TerminalEmpfDatenLaenge = 0;
  TerminalSendenListeLaden();
}

// --- the receive window --------------------------------------------------------------------------

QString TSendEmpf1::TerminalZeilenende() {
  const QString hex = EditZETerminal->text();
  return hex.isEmpty() ? QString() : HEXStriToStri(hex);
}

// Takes one read from a port, stores it and adds it to the window. The data are stored first,
// since the steps that join a split CR LF and open a new line look at the end of the whole data,
// not just at this read.
void TSendEmpf1::TerminalDatenEmpfangen(const QString& Stri) {
  try {
    // Asks isHidden rather than isVisible, because a box on a tab that is not in front is
    // invisible without being hidden. In this mode the chunks go to the window only: they are
    // neither added to TerminalEmpfDaten nor counted.
    if (!ComboBoxPortSniffler->isHidden()) {
      // Both ports line by line, each chunk with its "1:" or "2:".
      MemoTerminalE->appendPlainText(WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, Stri));
      QTextCursor c = MemoTerminalE->textCursor();
      c.movePosition(QTextCursor::End);
      // The caret goes to the start of the last line, so a long chunk does not scroll the view
      // sideways and its port number stays in sight.
      c.movePosition(QTextCursor::StartOfBlock);
      MemoTerminalE->setTextCursor(c);
      TerminalZeigeZeilevonZeilen();
      return;
    }
    if (Stri.isEmpty()) return;
    TerminalEmpfDaten += Stri;
    TerminalEmpfDatenLaenge += int(Stri.size());
    GroupBoxTEmpf->setTitle(QStringLiteral("Empfangen (") + uhr().jetzt().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                            QStringLiteral("  ") + QString::number(TerminalEmpfDatenLaenge) + QStringLiteral(" Byte)"));
    MemoTerminalE->setUpdatesEnabled(false);
    // Switches painting on again on every way out, also when one of the steps below throws.
    const auto wieder = qScopeGuard([this] { MemoTerminalE->setUpdatesEnabled(true); });
    const bool sichtbar = CheckBoxSzETerminal->isChecked();
    // The length of the data before this read, which is also the index where the read begins.
    const qsizetype vorher = TerminalEmpfDaten.size() - Stri.size();
    // Example: the data were "AB\r" and now "\nCD" arrives. vorher is 3, the character at index 2
    // is CR, so the pair was split. After clearing, vorher is 0 and an LF counts as an ordinary
    // start.
    const bool crLfGeteilt = Stri.startsWith(u'\n') && vorher > 0 && TerminalEmpfDaten[vorher - 1] == u'\r';
    const qsizetype zeichenVorher = MemoTerminalE->document()->characterCount();
    // A CR LF split between two reads ends one line, as it does in one read.
    if (crLfGeteilt && sichtbar) {
      // The LF is placed beside its CR here, so only the rest of the read, from index 1, is
      // formatted below. A read that is just the LF leaves nothing to format.
      TerminalLFzumCR(Stri.size() > 1);
      DatenAnMemoAnhaenghen(SZZeichen, 0, Stri.mid(1), MemoTerminalE);
    } else if (crLfGeteilt) {
      // The plain view shows the previous read again together with this one.
      QTextCursor c(MemoTerminalE->document());
      // Selects backwards as many characters as the previous read added to the window and removes
      // them. They are then formatted again with the new ones: with "AB\r" and "\nCD" the text
      // from index 3 - 3 = 0, "AB\r\nCD", is shown as one read.
      c.movePosition(QTextCursor::End);
      c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, int(m_terminalLetzteAnzeige));
      c.removeSelectedText();
      DatenAnMemoAnhaenghen(SZZeichen, 1, TerminalEmpfDaten.mid(vorher - m_terminalLetzteLesung), MemoTerminalE);
    } else {
      DatenAnMemoAnhaenghen(SZZeichen, sichtbar ? 0 : 1, Stri, MemoTerminalE);
    }
    TerminalNeueZeileNachZeilenende();
    // Counted after the possible extra line break, so that a later removal takes the break away
    // too.
    const qsizetype zeichen = MemoTerminalE->document()->characterCount();
    // Remembers what the last read takes up in the window, in case the next one starts with the LF
    // of a split pair. After a joined display both counts cover both reads: if the old display had
    // 4 characters and the document went from 100 to 104, the new display has 4 + 104 - 100 = 8.
    m_terminalLetzteAnzeige = crLfGeteilt && !sichtbar ? m_terminalLetzteAnzeige + zeichen - zeichenVorher : zeichen - zeichenVorher;
    m_terminalLetzteLesung = crLfGeteilt && !sichtbar ? m_terminalLetzteLesung + Stri.size() : Stri.size();
    // The view follows the newest data; a selection the user made in the window is given up with
    // each read.
    MemoTerminalE->moveCursor(QTextCursor::End);
    MemoTerminalE->ensureCursorVisible();
    TerminalZeigeZeilevonZeilen();
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (102) Terminal Empfang"),
                QStringLiteral("Allgemeiner Fehler beim Terminal Empfang! ") + QString::fromUtf8(e.what()));
  }
}

// Formats a piece of data and adds it at the end of the memo. Art 0 shows control characters as
// marker codes, any other value gives the plain view. It opens no line after a closing line end;
// callers do that with TerminalNeueZeileNachZeilenende.
void TSendEmpf1::DatenAnMemoAnhaenghen(QChar SZ1, int Art, const QString& Stri, QPlainTextEdit* AnMemo) {
  const QString ende = TerminalZeilenende();
  // Mind the order of the last two arguments: it differs between the two functions.
  const QString formatiert = Art == 0 ? TerminalSichtbar(Stri, SZ1, ende) : ZeilenendenAlsCRLF(Stri, ende, SZ1);
  // Only the new text is added: the first of its lines continues the open last line.
  QTextCursor c(AnMemo->document());
  c.movePosition(QTextCursor::End);
  c.insertText(TerminalZeilenText(formatiert));
}

// The LF of a CR LF whose CR ended the previous read: shown beside the CR,
// and the line ends with the pair when more follows (at the end of the data
// the machine's line end decides, as for any read). A line break that came
// after the CR alone goes: the LF joins the CR on its line.
void TSendEmpf1::TerminalLFzumCR(bool Weiter) {
  QTextDocument* doc = MemoTerminalE->document();
  QTextCursor c(doc);
  c.movePosition(QTextCursor::End);
  const QString cr = SZZeichen + QStringLiteral("0D");
  // An empty last line below one that ends with the CR code means the CR had already ended its
  // line. Deleting the break puts the caret right behind the CR code, so the LF code lands there.
  if (doc->lastBlock().text().isEmpty() && doc->lastBlock().previous().isValid() &&
      doc->lastBlock().previous().text().endsWith(cr))
    c.deletePreviousChar();
  c.insertText(SZZeichen + (Weiter ? QStringLiteral("0A\n") : QStringLiteral("0A")));
}

// After the machine's line end the next chunk starts a new line. The plain
// view's formatting has already opened one; a second would show an empty line
// that is not in the data, wherever a chunk happens to end.
void TSendEmpf1::TerminalNeueZeileNachZeilenende() {
  const QString ende = TerminalZeilenende();
  // The empty test is needed because every string ends with the empty string; without it each
  // chunk would start a new line. The whole data are tested, not the last read, so a line end
  // split over two reads is recognised as well.
  if (ende.isEmpty() || !TerminalEmpfDaten.endsWith(ende)) return;
  if (MemoTerminalE->document()->lastBlock().text().isEmpty()) return;
  QTextCursor c(MemoTerminalE->document());
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("\n"));
}

// Shows where the caret is. Qt counts column and line from 0, and they are passed on that way;
// only the block count is a true number of lines.
void TSendEmpf1::TerminalZeigeZeilevonZeilen() {
  const QTextCursor c = MemoTerminalE->textCursor();
  LabelTerminalZvZ->setText(TerminalPositionText(c.positionInBlock(), c.blockNumber(), MemoTerminalE->blockCount()));
}

// The marks of the last read may keep their old values: they are used only if there are data
// before a read, and the next read sets them anew.
void TSendEmpf1::SpeedButtonTELoeschenClick() {
  TerminalEmpfDaten.clear();
  TerminalEmpfDatenLaenge = 0;
  MemoTerminalE->clear();
  GroupBoxTEmpf->setTitle(QStringLiteral("Empfangen"));
  TerminalZeigeZeilevonZeilen();
}

// Rebuilds the window from the stored data, since the shown text cannot be turned from one view
// into the other.
void TSendEmpf1::CheckBoxSzETerminalClick() {
  MemoTerminalE->setUpdatesEnabled(false);
  MemoTerminalE->clear();
  m_terminalLetzteLesung = m_terminalLetzteAnzeige = 0;  // shown anew as one read
  // Only the end of long data: the window would drop the rest again.
  qsizetype ab = qMax<qsizetype>(0, TerminalEmpfDaten.size() - kTerminalNeuZeichen);
  // Moves on to the start of the next line, so the display does not begin inside one. With
  // 10,000,000 characters the start is 1,611,392; if the next LF is at 1,611,400, the text begins
  // at 1,611,401. Without any LF indexOf gives -1, the sum is 0 and all data are shown.
  if (ab > 0) ab = TerminalEmpfDaten.indexOf(u'\n', ab) + 1;
  DatenAnMemoAnhaenghen(SZZeichen, CheckBoxSzETerminal->isChecked() ? 0 : 1, ab > 0 ? TerminalEmpfDaten.mid(ab) : TerminalEmpfDaten,
                        MemoTerminalE);
  TerminalNeueZeileNachZeilenende();
  MemoTerminalE->setUpdatesEnabled(true);
  MemoTerminalE->setFocus();
  TerminalZeigeZeilevonZeilen();
}

namespace {
// The whole received data as the window shows them, for when the window has
// let its first lines go.
QString TerminalAnsichtGanz(const QString& daten, bool sichtbar, QChar marker, const QString& ende) {
  QString ansicht = TerminalZeilenText(sichtbar ? TerminalSichtbar(daten, marker, ende) : ZeilenendenAlsCRLF(daten, ende, marker));
  // Does for the text what TerminalNeueZeileNachZeilenende does for the window; the two must
  // agree, or the saved view would differ from the shown one.
  if (!ende.isEmpty() && daten.endsWith(ende) && !ansicht.isEmpty() && !ansicht.endsWith(u'\n')) ansicht += u'\n';
  return ansicht;
}
} // namespace

// Saves either the received data unchanged or the current view. The file name is asked first, the
// form second, and leaving either dialog ends without touching a file.
void TSendEmpf1::SpeedButtonTESpeichernClick() {
  const QString datei = dialoge().speichereDatei(QStringLiteral("Empfangene Daten speichern"), ProgPfad,
                                                 QStringLiteral("Alle Dateien (*)"));
  if (datei.isEmpty()) return;
  bool merken = false;
  const int antwort = MeldungMitMerken(
      QStringLiteral("Daten Sichern Format?\r\rOriginal: die Daten mit Steuer und Sonderzeichen wie Empfangen sichern!"
                     "\r\rAkt Ansicht: die Daten wie im Fenster Dargestellt sichern!"),
      dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen, 0, dlg::Ja,
      {QStringLiteral("Original"), QStringLiteral("Akt Ansicht"), QStringLiteral("Abbrechen")}, merken);
  QString text;
  // The answers carry the labels given above: Ja is the original data, Nein the current view.
  if (antwort == dlg::Ja)
    text = TerminalEmpfDaten;
  else if (antwort == dlg::Nein && MemoTerminalE->blockCount() >= kTerminalFensterZeilen && !TerminalEmpfDaten.isEmpty())
    text = TerminalAnsichtGanz(TerminalEmpfDaten, CheckBoxSzETerminal->isChecked(), SZZeichen, TerminalZeilenende())
               .replace(u'\n', QStringLiteral("\r\n"));
  else if (antwort == dlg::Nein)
    text = MemoTerminalE->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
  else
    return;
  // Written beside the old file and put in its place, so a failed write loses nothing.
  TDateiSchreiber f(datei);
  // Encoded before the file is opened, so the number of bytes written can be compared with the
  // full length; a short write counts as a failure and is not committed.
  const QByteArray bytes = cp1252::encode(text);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    FehlerProdo(QStringLiteral("Fehler (102) Terminal Speichern"),
                QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht geschrieben werden! ") + f.errorString());
}

// --- sending --------------------------------------------------------------------------------------

bool TSendEmpf1::TerminalEscGedrueckt() {
  // A tap between two looks of the loop is gone from the held state, not from the count.
  TastenStatus& t = tastenStatus();
  const bool getippt = t.druecke(Taste::Esc) != m_escMarke;
  const QWidget* aktiv = QApplication::activeWindow();
  if (aktiv == this) return getippt || t.gedrueckt(Taste::Esc);
  // Without a window manager the focus may stay with the screen after a
  // dialog closed: no window of ours is active then, and a press that
  // reached us went to the window under the mouse.
  return !aktiv && getippt;
}

// Remembers the present count of Esc presses, so only later ones count as an abort. It has to run
// before each send, or an old press would end it at once.
void TSendEmpf1::EscMarkeSetzen() { m_escMarke = tastenStatus().druecke(Taste::Esc); }

// Sends the text over the shared send routine, which reaches the window only through the callbacks
// filled in here. The result is left in DatenSendenFehler. A call made while another send runs
// returns at once and leaves that result alone.
void TSendEmpf1::TermialDatenSenden(const QString& SendDaten) {
  // The send loop processes events; a key typed meanwhile must not send in the middle of it.
  if (m_terminalSendet) return;
  // Puts the flag back on every way out; if it stayed set, nothing more could be sent from the
  // terminal.
  const QScopedValueRollback<bool> sendet(m_terminalSendet, true);
  EscMarkeSetzen();
  // Failure is assumed first and withdrawn only after a complete send, so an abort or an exception
  // leaves the error set.
  DatenSendenFehler = true;
  TerminalSendeUmgebung u;
  u.CpDrv = CpDrv;
  u.IfConnected = [this] { return IfConnected(); };
  u.TCPIPSendeString = [this](const QString& s) { return TCPIPSendeString(s); };
  u.Status = [this](const QString& t) { LabelTerminalSStatus->setText(t); };
  u.WarteBeginn = [this] {
    // Cleared before the timer starts, so a time-out of an earlier wait cannot end this one.
    CTSTimeout = false;
    StarteTimerCTSTimeout();  // 0 s: no time-out
  };
  u.WarteEnde = [this] {
    // The timer is stopped before the flag is cleared. A running timer also makes
    // MemoTerminalSKeyPress swallow keys, so it must not run on after the wait.
    TimerCTSTimeout->stop();
    CTSTimeout = false;
  };
  u.Timeout = [this] { return CTSTimeout; };
  u.Abbruch = [this] { return TerminalEscGedrueckt(); };
  u.MarkerText = [this](const QString& s) { return WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, s); };
  u.SendeVerzoegerung = SendeVerzoegerung;
  u.TCPIPSendeBlocklaenge = TCPIPSendeBlocklaenge;
  if (TerminalDatenSenden(SendDaten, u)) DatenSendenFehler = false;
}

void TSendEmpf1::SpeedButtonTSendenClick() {
  // The send loop handles events, so the button stays disabled until the send is over.
  SpeedButtonTSenden->setEnabled(false);
  const auto wieder = qScopeGuard([this] { SpeedButtonTSenden->setEnabled(true); });
  QString text = MemoTerminalS->toPlainText();
  if (text.isEmpty()) return;
  // Only breaks between lines become the line end; nothing is added after the last line. With CR
  // LF, "G0" and "X1" on two lines go out as "G0\r\nX1". An empty line end joins the lines.
  text.replace(u'\n', TerminalZeilenende());
  TermialDatenSenden(WandleSZimStriNachStrimitSteuerzeichen(text));
  // The line is remembered with its control characters as codes, which keeps several memo lines in
  // one list entry. This happens whether or not the send succeeded.
  TerminalListeUebernehmen(WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, text));
}

// Adds a line to the list unless the same text, compared with upper and lower case, is there; then
// the old entry is selected. Selecting from code emits no itemClicked, so the memo is not
// overwritten.
void TSendEmpf1::TerminalListeUebernehmen(const QString& zeile) {
  if (zeile.isEmpty()) return;
  const QList<QListWidgetItem*> gleich = ListBoxTerminalS->findItems(zeile, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (gleich.isEmpty()) ListBoxTerminalS->addItem(zeile);
  ListBoxTerminalS->setCurrentRow(gleich.isEmpty() ? ListBoxTerminalS->count() - 1 : ListBoxTerminalS->row(gleich.front()));
}

// Direct send for one key press. True swallows the key; false lets the memo insert it too, so what
// was sent also appears in the send window. Without direct send the memo is a plain editor.
bool TSendEmpf1::MemoTerminalSKeyPress(QChar Key, bool Strg) {
  if (!CheckBoxBESTerminal->isChecked()) return false;
  if (TimerCTSTimeout->isActive() || m_terminalSendet) return true;  // a send runs: the key is swallowed
  const QTextCursor c = MemoTerminalS->textCursor();
  const QString zeile = c.block().text();
  // Gets only the text left of the caret, where a started marker code would stand; the character
  // of this key is not in it yet.
  const TerminalTaste t =
      TerminalTastendruck(Key, Strg, CheckBoxSSTTerminal->isChecked(), SZZeichen, zeile.left(c.positionInBlock()),
                          TerminalZeilenende(), [this](const QString& code) { return HEXStriToStri(code); });
  // The whole line is remembered, also what stands right of the caret, and before the send, which
  // handles events in which the memo could change.
  if (t.zeileMerken) TerminalListeUebernehmen(WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, zeile));
  if (!t.senden.isEmpty()) TermialDatenSenden(t.senden);
  return false;
}

// The counterpart for keys that have no character. An empty result from TerminalCursorTaste means
// the key has nothing to send.
void TSendEmpf1::MemoTerminalSKeyUp(int Key) {
  if (!CheckBoxSSTTerminal->isChecked()) return;
  const QString folge = TerminalCursorTaste(Key);
  if (!folge.isEmpty()) TermialDatenSenden(folge);
}

void TSendEmpf1::SpeedButtonTSSonderzeichenClick() { MemoTerminalS->insertPlainText(QString(SZZeichen)); }
void TSendEmpf1::SpeedButtonTSLoeschenClick() { MemoTerminalS->clear(); }

void TSendEmpf1::CheckBoxBESTerminalClick() { CheckBoxSSTTerminal->setEnabled(CheckBoxBESTerminal->isChecked()); }

// --- the send-line list -------------------------------------------------------------------------------

void TSendEmpf1::ListBoxTerminalSClick() {
  const QListWidgetItem* item = ListBoxTerminalS->currentItem();
  if (!item) return;
  QString text = item->text();
  const QString ende = WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, TerminalZeilenende());
  // Replacing an empty text would put a break between all characters, hence the test.
  if (!ende.isEmpty()) text.replace(ende, QStringLiteral("\n"));
  MemoTerminalS->setPlainText(text);
  MemoTerminalS->moveCursor(QTextCursor::Start);
}

void TSendEmpf1::AktuelleZeileausListeloeschen1Click() {
  // takeItem hands the entry over to the caller, so it must be deleted here. The file keeps the
  // line until the list is saved.
  if (ListBoxTerminalS->currentRow() >= 0) delete ListBoxTerminalS->takeItem(ListBoxTerminalS->currentRow());
}

void TSendEmpf1::AlleZeilenausListeloeschen1Click() { ListBoxTerminalS->clear(); }

namespace {
// The encoding the terminal's send list was read in, written back the same way.
TListenKodierung g_terminalListeKodierung = TListenKodierung::Ansi;
} // namespace

// Writes the list as it stands over the stored one. Removing or adding entries changes the file
// only through this call.
void TSendEmpf1::Listesichern1Click() {
  QStringList zeilen;
  for (int i = 0; i < ListBoxTerminalS->count(); ++i) zeilen.append(ListBoxTerminalS->item(i)->text());
  QString fehler;
  if (!SichereStringsInDatei(false, zeilen, ::ProgPfad() + kSendenListeDatei, fehler, g_terminalListeKodierung))
    FehlerProdo(QStringLiteral("Fehler Terminal Liste sichern"), ::ProgPfad() + kSendenListeDatei + fehler);
}

void TSendEmpf1::TerminalSendenListeLaden() {
  const QString datei = ::ProgPfad() + kSendenListeDatei;
  // No file yet is the normal state before the first save, so it gives no message.
  if (!QFileInfo::exists(datei)) return;
  QStringList zeilen;
  QString fehler;
  // Also notes the file's encoding for Listesichern1Click; without a file the preset ANSI stays.
  if (LadeStringsAusDatei(false, zeilen, datei, fehler, &g_terminalListeKodierung)) ListBoxTerminalS->addItems(zeilen);
}

// --- port sniffer ---------------------------------------------------------------------------------

void TSendEmpf1::ComboBoxPortSnifflerChange() {
  if (ComboBoxPortSniffler->isHidden() || !CpDrv2) return;
  // Disconnected first, so the settings below are changed on a closed port; choosing the last
  // entry simply leaves it closed.
  if (CpDrv2->Connected()) CpDrv2->Disconnect();
  if (ComboBoxPortSniffler->currentText() == kPortNichtAktiv) return;

  // The line settings as the settings page shows them now, not as saved.
  TCommPortDriver& d = *CpDrv2;
  // Gives -1 both for a missing control and for a box without a selection. The driver then keeps
  // its present value.
  const auto index = [this](const char* name) {
    const auto* c = element<QComboBox>(this, name);
    return c ? c->currentIndex() : -1;
  };
  // Reads a number from a combo box or, failing that, from an edit field. wert is written only on
  // success; text that is no number gives false, and the setter behind the test is skipped.
  const auto zahl = [this](const char* name, int& wert) {
    QString text;
    if (const auto* c = element<QComboBox>(this, name)) text = c->currentText();
    else if (const auto* e = element<QLineEdit>(this, name)) text = e->text();
    else return false;
    try {
      wert = TextZuGanzzahl(text.trimmed());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  int w = 0;
  d.SetPortName(ComboBoxPortSniffler->currentText());
  if (zahl("ComboBoxBR", w)) d.SetBaudRateValue(quint32(w));
  // The position in the box is used directly as the enum value, here and in the similar lines
  // below. The entries on the settings page must therefore keep the order of the enums.
  if (index("ComboBoxDB") >= 0) d.SetDataBits(TDataBits(index("ComboBoxDB")));
  if (index("ComboBoxPY") >= 0) d.SetParity(TParity(index("ComboBoxPY")));
  if (index("ComboBoxSB") >= 0) d.SetStopBits(TStopBits(index("ComboBoxSB")));
  if (index("ComboBoxHF") >= 0) d.SetHwFlow(THwFlowControl(index("ComboBoxHF")));
  if (index("ComboBoxSF") >= 0) d.SetSwFlow(TSwFlowControl(index("ComboBoxSF")));
  // The first entry means on, unlike ComboBoxKDA below, where the second one does.
  if (index("ComboBoxDK") >= 0) d.SetEnableDTROnOpen(index("ComboBoxDK") == 0);
  if (zahl("EditLB", w)) d.SetInBufSize(quint32(w));
  if (zahl("EditSB", w)) d.SetOutBufSize(quint32(w));
  if (zahl("EditLZ", w)) d.SetInputTimeout(quint32(w));
  if (zahl("EditSZ", w)) d.SetOutputTimeout(quint16(w));
  if (zahl("EditLS", w)) d.SetPollingDelay(quint16(w));
  if (index("ComboBoxKPT") >= 0) d.SetProtokollMode(TProtokollMode(index("ComboBoxKPT")));
  // The box has the opposite sense of the driver's field, so its state is inverted.
  if (const auto* c = element<QCheckBox>(this, "CheckBoxLSV2eB")) d.LSV2BlockEndeMitZeilenende = !c->isChecked();
  if (index("ComboBoxKBT") >= 0) d.KermitBlockCheck = TKermitBlockCheck(index("ComboBoxKBT"));
  if (zahl("ComboBoxKFW", w)) d.KermitRetryLimitSend = w;
  if (index("ComboBoxKDA") >= 0) d.KermitAttribSR = index("ComboBoxKDA") == 1;
  if (zahl("ComboBoxKV8", w)) d.KermitCtrlZeichen = quint8(w);
  if (zahl("ComboBoxKVW", w)) d.KermitWdhlZeichen = quint8(w);
  if (zahl("ComboBoxKSB", w)) d.KermitPacketSizeSend = w;
  if (zahl("ComboBoxKEB", w)) d.KermitPacketSizeReceive = w;
  // The field is entered in units a thousand times larger than the driver's: 10 becomes 10000.
  if (zahl("ComboBoxKST", w)) d.KermitTimeoutSend = w * 1000;
  if (zahl("ComboBoxKET", w)) d.KermitTimeoutReceive = w * 1000;
  if (zahl("ComboBoxKSS", w)) d.KermitStartBlockSend = w;
  if (zahl("ComboBoxKES", w)) d.KermitStartBlockReceive = w;
  if (zahl("ComboBoxKSE", w)) d.KermitEndBlockSend = w;
  if (zahl("ComboBoxKEE", w)) d.KermitEndBlockReceive = w;
  if (zahl("ComboBoxKSZ", w)) d.KermitPaddingValueSend = w;
  if (zahl("ComboBoxKEZ", w)) d.KermitPaddingValueReceive = w;
  if (zahl("ComboBoxKSP", w)) d.KermitPaddingCountSend = w;
  if (zahl("ComboBoxKEP", w)) d.KermitPaddingCountReceive = w;
  if (zahl("EditSV", w)) d.FProtokollSendeVerzoegerung = w;
  // Set before Connect, so data that arrive right after opening find their receiver.
  d.OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32 f) { CpDrv2ReceiveData(s, p, n, f); };
  // On failure the message names the port without its device prefix; the selection in the box
  // stays as it is.
  if (!d.Connect())
    FehlerProdo(QStringLiteral("Fehler (151) Verbindung aufbauen"),
                QStringLiteral("Keine Verbindung mit dem COM-Port (") + d.PortName().mid(4, 6) +
                    QStringLiteral(")! Einstellungen pr\u00fcfen!\r\n") + SeriellerPortFehlerText(d.PortName()));
}

// Receives from the second port and shows the chunk marked "2:". Data that arrive while another
// tab is in front are dropped.
void TSendEmpf1::CpDrv2ReceiveData(TCommPortDriver*, const char16_t* DataPtr, quint32 DataSize, quint32) {
  if (PageControl1->currentWidget() != TabSheetTerminal) return;
  QList<TCommPortDriver*> treiber;
  for (TCommPortDriver* d : {CpDrv, CpDrv2})
    if (d) treiber.append(d);
  // Both drivers pause, because processEvents below could otherwise poll a port and enter the
  // receive path again before this chunk is done.
  for (TCommPortDriver* d : treiber) d->PausePolling();
  try {
    TerminalDatenEmpfangen(QStringLiteral("2:") + cp1252::ausLeitungsBytes(DataPtr, qsizetype(DataSize)));
    QCoreApplication::processEvents();
    // The wait grows with the chunk: 100 characters at a delay of 2 give 200.
    if (EmpfangVerzoegerung > 0) uhr().schlafe(int(DataSize) * EmpfangVerzoegerung);
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (102) Terminal Empfang"),
                QStringLiteral("Allgemeiner Fehler beim Terminal Empfang! ") + QString::fromUtf8(e.what()));
  }
  // Stands behind the catch, so polling also resumes after a reported error. The list holds
  // exactly the drivers paused above, which keeps the calls in pairs.
  for (TCommPortDriver* d : treiber) d->ContinuePolling();
}

// Hides the tab without removing it: the page, its contents and its index remain.
void TSendEmpf1::CheckBox21Click() {
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetTerminal), CheckBox21->isChecked());
}
