// The settings tab: its pages and controls, filling them from the active
// settings, taking an edited page back, the file masks built from the
// extensions, the controls that follow the interface kind and protocol, and
// waking the screen when data arrive.
#include "app/SendEmpf.h"
#include "app/SeriellesGeraetWahl.h"
#include "platform/MemIniFile.h"
#include "platform/SeriellerPort.h"

#include "app/EinstellungsPruefungen.h"
#include "app/EinstellungsSeite.h"
#include "transfer/MultiTaskKanal.h"
#include "settings/SendEmpfVariablen.h"
#include "common/Mil_VAR.h"
#include "common/NeuesElement.h"
#include "platform/Dialoge.h"
#include "platform/ProgPfad.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A page of PageControl2 (or an inner tab control) that scrolls when the window is small.
QWidget* neueSeite(QTabWidget* tabs, const char* name, const QString& titel) {
  // Returns the inner page, not the scroll area, so the caller lays out its controls on the page
  // while the tab control holds the frame around it. The name goes to the inner widget too; a
  // lookup by that name never yields the scroll area.
  auto* rahmen = new QScrollArea;
  // Without the resizable flag the page would keep its own size inside the frame instead of
  // following the width of the tab.
  rahmen->setWidgetResizable(true);
  rahmen->setFrameShape(QFrame::NoFrame);
  // The fields share the width; only a low window scrolls.
  rahmen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* seite = neu<QWidget>(name);
  rahmen->setWidget(seite);
  tabs->addTab(rahmen, titel);
  return seite;
}

// Rows of label, field and unit in a grid.
class Formular {
public:
  // The grid is installed on the passed widget and belongs to it, so that widget must not have a
  // layout yet. The Formular itself is only a helper on the stack; when it goes, grid and controls
  // stay. Column 1, the field column, takes the spare width, while labels and units keep their
  // natural size.
  explicit Formular(QWidget* auf) : m_g(new QGridLayout(auf)) {
    m_g->setColumnStretch(1, 1);
    m_g->setVerticalSpacing(3);
  }
  explicit Formular(QGroupBox* auf) : Formular(static_cast<QWidget*>(auf)) {}

  // Creates the field, appends it as the next row and hands it back for further settings. A breite
  // of 0 means no upper limit, so the field stretches with the column; 90 caps it at 90 pixels.
  QLineEdit* edit(const char* name, const QString& label, const QString& einheit = {}, int breite = 0) {
    auto* e = neu<QLineEdit>(name);
    if (breite > 0) e->setMaximumWidth(breite);
    zeile(label, e, einheit);
    return e;
  }
  QComboBox* combo(const char* name, const QString& label, const QStringList& eintraege, const QString& einheit = {}) {
    auto* c = neu<QComboBox>(name);
    c->addItems(eintraege);
    c->setMaxVisibleItems(20);
    // Long items do not widen the page; the open list shows them whole.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Together with the policy above, the size hint comes from 8 characters and an icon instead of
    // from the longest item.
    c->setMinimumContentsLength(8);
    zeile(label, c, einheit);
    return c;
  }
  // The box carries its own text and therefore spans all three columns instead of using the label
  // column.
  QCheckBox* haken(const char* name, const QString& text) {
    auto* c = neu<QCheckBox>(name);
    c->setText(text);
    m_g->addWidget(c, m_zeile++, 0, 1, 3);
    return c;
  }
  void titel(const QString& text) {
    auto* l = new QLabel(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"));
    m_g->addWidget(l, m_zeile++, 0, 1, 3);
  }
  void widget(QWidget* w) { m_g->addWidget(w, m_zeile++, 0, 1, 3); }
  // Up to three widgets share one row, so the row counter moves on only after the last of them. An
  // empty label or unit leaves its cell free, which keeps the field in column 1 below the other
  // fields, as the ping result needs it.
  void zeile(const QString& label, QWidget* feld, const QString& einheit = {}) {
    if (!label.isEmpty()) m_g->addWidget(new QLabel(label), m_zeile, 0);
    m_g->addWidget(feld, m_zeile, 1);
    if (!einheit.isEmpty()) m_g->addWidget(new QLabel(einheit), m_zeile, 2);
    ++m_zeile;
  }
  // A field with a second widget (button, second field) beside it.
  // Zwischen: a word between the two, such as "oder".
  void zeile2(const QString& label, QWidget* feld, QWidget* neben, const QString& zwischen = {}) {
    // Both widgets go into a box of their own, because the grid has just one field column. Adding
    // them to the box's layout makes the box their parent. Only the first one stretches; the
    // second keeps its natural width, which suits a "..." button.
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(feld, 1);
    if (!zwischen.isEmpty()) h->addWidget(new QLabel(zwischen));
    h->addWidget(neben);
    zeile(label, box);
  }
  // Has to be the last call on a form. It gives the stretch to the row after the last used one:
  // with rows 0 to 9 filled, row 10 takes the spare height and the fields stay together at the
  // top. A row added afterwards would land in the stretching one.
  void ende() { m_g->setRowStretch(m_zeile, 1); }
  QGridLayout* grid() { return m_g; }

private:
  QGridLayout* m_g;
  // The next free row. Each method that adds something moves it on by exactly one.
  int m_zeile = 0;
};

// Both ends are included: zahlen(20, 94) gives 75 entries from "20" to "94". The position in the
// list is therefore not the number itself, as "20" stands at index 0. With von greater than bis
// the list is empty.
QStringList zahlen(int von, int bis) {
  QStringList l;
  for (int i = von; i <= bis; ++i) l << QString::number(i);
  return l;
}

// Hands the key presses and focus losses of the checked fields to the window.
class EingabeFilter : public QObject {
public:
  // The window is the parent, so the filter lives as long as the window whose methods it calls.
  explicit EingabeFilter(TSendEmpf1* w) : QObject(w), m_w(w) {}
  // Returning true stops the event, so the field never sees the key; false lets it through. Only a
  // key press can be stopped here. A focus loss is reported to the window and then still reaches
  // the field, which needs it for its own state.
  bool eventFilter(QObject* obj, QEvent* ev) override {
    auto* edit = qobject_cast<QLineEdit*>(obj);
    if (!edit) return false;
    if (ev->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(ev);
      const QChar z = tastenZeichen(k);
      // A null character marks a key the checks have no say in, such as an arrow key, and it goes
      // straight to the field.
      if (z.isNull()) return false;
      return m_w->EinstellungTaste(edit, z);
    }
    if (ev->type() == QEvent::FocusOut) {
      // The reason is what separates a real move to another control from a switch to another
      // program or an open context menu. In those two cases the user comes back to the same
      // half-typed value, so it must not be judged yet.
      const auto grund = static_cast<QFocusEvent*>(ev)->reason();
      // Leaving the window or opening a menu is not leaving the field.
      if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason) m_w->EinstellungVerlassen(edit);
    }
    return false;
  }

private:
  // The character a key stands for as the checks see it; Ctrl+letter is its control code.
  static QChar tastenZeichen(const QKeyEvent* k) {
    // Letters with Ctrl are turned into 1 to 26, for example Ctrl+C into 3 and Ctrl+V into 22.
    // This way the check can tell copying and pasting from typing a C or V.
    if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
      return QChar(k->key() - Qt::Key_A + 1);
    // Must come before the text test below, which drops everything under 32 and would lose the
    // code 8.
    if (k->key() == Qt::Key_Backspace) return QChar(8);
    const QString t = k->text();
    // Keys without text, control characters such as Tab, Enter and Escape, and the code 127 of the
    // Delete key give the null character and so stay unchecked.
    if (t.isEmpty() || t.front().unicode() < 32 || t.front().unicode() == 127) return QChar();
    return t.front();
  }
  TSendEmpf1* m_w;
};

}  // namespace

// The link between the page and the rest of the class: controls are found by object name, at any
// depth below TabSheet2, not through members. The result is null when the settings tab does not
// exist or no control has that name. A renamed control is therefore not noticed by the compiler;
// the callers just skip it.
QWidget* TSendEmpf1::EinstellungsElement(const QString& name) const {
  return TabSheet2 ? TabSheet2->findChild<QWidget*>(name) : nullptr;
}

// --- building the page ------------------------------------------------------------------------

void TSendEmpf1::ErzeugeEinstellungsSeite() {
  // Needs TabSheet2 and the controls that are moved onto the page, such as SpeedButtonPingTest,
  // MemoTCPIPInfo and CheckBox21, to exist already. It is meant to run once, since it installs the
  // layout of TabSheet2. Controls are created first and connected at the end in
  // EinstellungsSeiteVerbinden; no settings values are filled in here, that is the job of
  // EinstellungUebergeben.
  auto* haupt = new QVBoxLayout(TabSheet2);
  haupt->setContentsMargins(4, 4, 4, 4);
  PageControl2 = neu<QTabWidget>("PageControl2");
  haupt->addWidget(PageControl2, 1);

  // --- Schnittstelle ---
  QWidget* schnitt = neueSeite(PageControl2, "TabSheet9", QStringLiteral("Schnittstelle"));
  auto* schnittL = new QVBoxLayout(schnitt);
  // The two radio buttons end up with the same parent, the page, and so exclude each other without
  // a button group.
  auto* wahl = new QHBoxLayout;
  wahl->addWidget(new QLabel(QStringLiteral("Schnittstelleneinstellungen:")));
  auto* rCom = neu<QRadioButton>("RadioButtonCOM");
  rCom->setText(QStringLiteral("COM/RS232"));
  auto* rTcp = neu<QRadioButton>("RadioButtonTCPIP");
  rTcp->setText(QStringLiteral("TCP/IP"));
  auto* autoV = neu<QCheckBox>("CheckBoxAutoV");
  autoV->setText(QStringLiteral("Automatisch Verbinden (Programmstart / Einstellung wechsel/\u00fcbernehmen)"));
  wahl->addWidget(rCom);
  wahl->addWidget(rTcp);
  wahl->addWidget(autoV);
  wahl->addStretch(1);
  schnittL->addLayout(wahl);
  // The order of the two inner pages is fixed: SchnittstellenSeiteZeigen selects index 0 for
  // COM/RS232 and index 1 for TCP/IP.
  PageControl3 = neu<QTabWidget>("PageControl3");
  schnittL->addWidget(PageControl3, 1);

  QWidget* com = neueSeite(PageControl3, "TabSheet17", QStringLiteral("COM/RS232"));
  auto* comL = new QHBoxLayout(com);
  auto* links = new QWidget;
  Formular fl(links);
  QStringList ports;
  // The items run from \\.\COM1 to \\.\COM32. The number at the end is what ties a port to its
  // device entry further down.
  for (int i = 1; i <= 32; ++i) ports << QStringLiteral("\\\\.\\COM") + QString::number(i);
  // The one COM box: the page shows and edits it, the port search walks it.
  auto* cp = ComboBoxCP = neu<QComboBox>("ComboBoxCP");
  cp->addItems(ports);
  cp->setMaxVisibleItems(20);
  auto* cpa = neu<QComboBox>("ComboBoxCPA");
  cpa->addItems({QStringLiteral("Fest"), QStringLiteral("Auto AUF"), QStringLiteral("Auto AB")});
  cpa->setToolTip(QStringLiteral("Automatische Schnittstellensuche"));
  fl.zeile2(QStringLiteral("COM-Port"), cp, cpa);
  // The device the COM name stands for, kept program-wide in [COM-Ports].
  auto* geraet = new TSeriellesGeraetWahl;
  geraet->setObjectName(QStringLiteral("ComboBoxCPGeraet"));
  // Filling the box has already made its first item current, before the signal below is connected,
  // so the device for that first port has to be shown by hand.
  geraet->ZeigePort(cp->currentText());
  fl.zeile(QStringLiteral("Ger\u00e4t"), geraet);
  // This signal also comes when the program changes the port, so the device shown follows the port
  // search and a newly loaded machine as well as the user. Using geraet as context ends the
  // connection together with it.
  connect(cp, &QComboBox::currentTextChanged, geraet, [geraet](const QString& port) { geraet->ZeigePort(port); });
  // Stores the chosen device path at once, independent of applying the page. For port number 5 the
  // path goes under the key COM5 in the section COM-Ports. Without a usable port number or without
  // the program's settings file nothing is written.
  geraet->OnGewaehlt = [this, cp](const QString& pfad) {
    const int n = ComPortNummer(cp->currentText());
    if (n < 1 || !ProgIni) return;
    ProgIni->WriteString(QStringLiteral("COM-Ports"), QStringLiteral("COM") + QString::number(n), pfad);
    ProgIniSichern();
  };
  fl.combo("ComboBoxDB", QStringLiteral("Daten-Bits"), {"5", "6", "7", "8"});
  fl.combo("ComboBoxSB", QStringLiteral("Stopp-Bits"), {"1", "1.5", "2"});
  fl.combo("ComboBoxBR", QStringLiteral("Baud-Rate"),
           {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600",
            "115200", "128000", "230400", "256000", "460800", "921600"});
  fl.combo("ComboBoxPY", QStringLiteral("Parity"),
           {QStringLiteral("Keine (None)"), QStringLiteral("Ungerade (Odd)"), QStringLiteral("Gerade (Even)"),
            QStringLiteral("Markierung (Mark)"), QStringLiteral("Leerzeichen (Space)")});
  fl.combo("ComboBoxHF", QStringLiteral("Hardware Fluss:"),
           {QStringLiteral("Keine"), QStringLiteral("Keine aber RTS ist an"), QStringLiteral("RTS/CTS")});
  fl.combo("ComboBoxSF", QStringLiteral("Software Fluss:"),
           {QStringLiteral("Keine"), QStringLiteral("XON/XOFF (DC1/DC3)")});
  fl.combo("ComboBoxDK", QStringLiteral("DTR Kontrolle:"), {QStringLiteral("Standard"), QStringLiteral("Aus lassen")},
           QStringLiteral("(wird nicht benutzt)"));
  fl.ende();
  auto* rechts = new QWidget;
  Formular fr(rechts);
  const QString ms = QStringLiteral("msec.");
  fr.edit("EditLB", QStringLiteral("Lese-Buffer"), QStringLiteral("Byte"), 90);
  fr.edit("EditSB", QStringLiteral("Schreib-Buffer"), QStringLiteral("Byte"), 90);
  fr.edit("EditLZ", QStringLiteral("Max. Lese-Zeit"), ms, 90);
  fr.edit("EditSZ", QStringLiteral("Max. Schreib-Zeit"), ms, 90);
  fr.edit("EditLS", QStringLiteral("Lese-Wiederholrate"), ms, 90);
  fr.edit("EditSV", QStringLiteral("Sende-Verz\u00f6gerung"), ms, 90);
  fr.edit("EditSE", QStringLiteral("Empfangs-Verz\u00f6gerung"), ms, 90);
  fr.edit("EditCTST", QStringLiteral("CTS/ XOFF Sende-Timeout"), QStringLiteral("sec."), 90);
  fr.haken("CheckBoxSUM", QStringLiteral("Schnittstellen und \u00dcbertragungsfehler melden (empfohlen)"));
  fr.haken("CheckBoxEBufL", QStringLiteral("Empfangsbuffer nach Empfang l\u00f6schen"));
  fr.haken("CheckBoxSBufL", QStringLiteral("Empfangsbuffer nach Senden l\u00f6schen"));
  fr.ende();
  // Equal stretch factors split the width evenly between the two columns.
  comL->addWidget(links, 1);
  comL->addWidget(rechts, 1);

  QWidget* tcp = neueSeite(PageControl3, "TabSheet18", QStringLiteral("TCP/IP"));
  auto* tcpL = new QHBoxLayout(tcp);
  auto* tcpLinks = new QWidget;
  Formular ft(tcpLinks);
  // The position in this list is what SetzeComboBoxPTypChange passes on to decide which address
  // fields are enabled, so the items must not be reordered or added to without adapting
  // TCPIPFelderFuer.
  ft.combo("ComboBoxPTyp", QStringLiteral("Protokoll Typ"),
           {QStringLiteral("TCP Client"), QStringLiteral("TCP Server"), QStringLiteral("UDP")});
  ft.edit("EditLPort", QStringLiteral("Lokaler Port"), {}, 90);
  ft.edit("EditRPort", QStringLiteral("Remote Host Port"), {}, 90);
  auto* host = neu<QLineEdit>("EditRHost");
  // The button was created elsewhere. It is detached from its former parent first and then adopted
  // by the row's box, which also brings it below TabSheet2. The label, the memo and the other
  // borrowed controls are moved in the same way.
  SpeedButtonPingTest->setParent(nullptr);
  ft.zeile2(QStringLiteral("Remote Host IP/Name"), host, SpeedButtonPingTest);
  LabelPingTest->setParent(nullptr);
  // The empty label keeps column 0 free, so the result text appears directly under the host field.
  ft.zeile(QString(), LabelPingTest);
  ft.edit("EditSBlockLaenge", QStringLiteral("Sende Blockl\u00e4nge"), QStringLiteral("Byte"), 90);
  ft.edit("EditClientTimeout", QStringLiteral("TCP Client -Timeout"), QStringLiteral("sec. (0=Aus)"), 90);
  ft.edit("EditClientReconectDelay", QStringLiteral("TCP Client - Reconnect"), QStringLiteral("sec."), 90);
  ft.edit("EditClientConnectTest", QStringLiteral("TCP Verbindungs-Test"), QStringLiteral("sec. (0=Aus)"), 90);
  ft.haken("CheckBoxBaudrateE", QStringLiteral("Baudrate Emulieren"));
  ft.ende();
  auto* tcpRechts = new QWidget;
  tcpRechts->setObjectName(QStringLiteral("PanelTCPIPInfo"));  // the info tab borrows the memo
  auto* tcpR = new QVBoxLayout(tcpRechts);
  MemoTCPIPInfo->setParent(nullptr);
  Button1->setParent(nullptr);
  tcpR->addWidget(MemoTCPIPInfo, 1);
  tcpR->addWidget(Button1, 0, Qt::AlignLeft);
  tcpL->addWidget(tcpLinks, 1);
  tcpL->addWidget(tcpRechts, 1);

  // --- Protokoll ---
  QWidget* prot = neueSeite(PageControl2, "TabSheet16", QStringLiteral("Protokoll"));
  Formular fp(prot);
  // As with the connection type, the position counts: SetzeComboBoxKPTChange uses it to look up
  // which of the controls below are visible.
  fp.combo("ComboBoxKPT", QStringLiteral("Protokoll-Typ"),
           {QStringLiteral("Kein"), QStringLiteral("Kermit"), QStringLiteral("LSV2-Heidenhain"),
            QStringLiteral("Block\u00fcbertragung-Heidenhain")});
  // The log switch sits on the log tab too; the protocol page shows the same box.
  CheckBoxProdokollLogfile->setParent(nullptr);
  fp.widget(CheckBoxProdokollLogfile);
  fp.haken("CheckBoxLSV2eB", QStringLiteral("LSV2-Heidenhain (erweiterte Blockl\u00e4nge)"));
  // All Kermit fields sit in this one group box, so a single call hides or shows them together.
  auto* kermit = neu<QGroupBox>("GroupBoxKermitE");
  kermit->setTitle(QStringLiteral(" Kermit-Einstellungen "));
  // Formular is not used here because this grid has label, send, receive and unit columns. The row
  // counter kz is shared by reference between the two helpers below, so their rows follow one
  // another in call order.
  auto* kg = new QGridLayout(kermit);
  int kz = 0;
  auto kermitZeile = [&](const QString& label, QComboBox* c) {
    kg->addWidget(new QLabel(label), kz, 0);
    // The counter moves on here, after the label has used the same row.
    kg->addWidget(c, kz++, 1);
  };
  auto kombo = [](const char* name, const QStringList& eintraege) {
    auto* c = neu<QComboBox>(name);
    c->addItems(eintraege);
    c->setMaxVisibleItems(20);
    return c;
  };
  // The prefix characters are offered as decimal codes. The Kermit protocol permits 33 to 62 and
  // 96 to 126 for them, which makes 30 + 31 = 61 items. Because of the gap, "62" stands at index
  // 29 and "96" directly after it at index 30.
  QStringList zeichen = zahlen(33, 62) + zahlen(96, 126);
  QStringList steuer = zahlen(0, 31);
  // Padding may be any control code or 127 (DEL), so the list has one more item than steuer: index
  // 32 holds "127".
  QStringList padding = steuer;
  padding << QStringLiteral("127");
  kermitZeile(QStringLiteral("Block Pr\u00fcfung Typ"),
              kombo("ComboBoxKBT", {QStringLiteral("1 = 1 Byte Pr\u00fcfsumme"), QStringLiteral("2 = 2 Byte Pr\u00fcfsumme"),
                                    QStringLiteral("3 = 3 Byte CRC Pr\u00fcfsumme")}));
  kermitZeile(QStringLiteral("Fehlerwiederholungen"), kombo("ComboBoxKFW", zahlen(1, 99)));
  kermitZeile(QStringLiteral("Datei Attribut senden"), kombo("ComboBoxKDA", {QStringLiteral("Nein"), QStringLiteral("Ja")}));
  kermitZeile(QStringLiteral("Vorsetzzeichen 8 bits"), kombo("ComboBoxKV8", zeichen));
  kermitZeile(QStringLiteral("Vorsetzzeichen Wdhl."), kombo("ComboBoxKVW", zeichen));
  // Both headings belong in one row; only the second call advances the counter. They stand over
  // columns 1 and 2, which paar fills with the send box and the receive box.
  kg->addWidget(new QLabel(QStringLiteral("Senden:")), kz, 1);
  kg->addWidget(new QLabel(QStringLiteral("Empfangen:")), kz++, 2);
  // Builds one row with a send box and a receive box that offer the same items. The first name is
  // the send side, the second the receive side; swapping them would exchange the two values
  // without any error.
  auto paar = [&](const QString& label, const char* s, const char* e, const QStringList& l, const QString& einheit) {
    kg->addWidget(new QLabel(label), kz, 0);
    kg->addWidget(kombo(s, l), kz, 1);
    kg->addWidget(kombo(e, l), kz, 2);
    if (!einheit.isEmpty()) kg->addWidget(new QLabel(einheit), kz, 3);
    ++kz;
  };
  // A classic Kermit packet is at most 94 characters long, hence the upper end.
  paar(QStringLiteral("Blockl\u00e4nge"), "ComboBoxKSB", "ComboBoxKEB", zahlen(20, 94), QStringLiteral("Zeichen"));
  paar(QStringLiteral("Timeout"), "ComboBoxKST", "ComboBoxKET", zahlen(1, 99), QStringLiteral("sec."));
  paar(QStringLiteral("Block Startzeichen"), "ComboBoxKSS", "ComboBoxKES", steuer, {});
  paar(QStringLiteral("Block Endezeichen"), "ComboBoxKSE", "ComboBoxKEE", steuer, {});
  paar(QStringLiteral("Paddingzeichen"), "ComboBoxKSZ", "ComboBoxKEZ", padding, {});
  paar(QStringLiteral("Paddingl\u00e4nge"), "ComboBoxKSP", "ComboBoxKEP", zahlen(0, 99), QStringLiteral("Zeichen"));
  // An empty fifth column takes the spare width, so the boxes stay close to their labels.
  kg->setColumnStretch(4, 1);
  fp.widget(kermit);
  fp.ende();

  // --- Übertragung ---
  QWidget* ueb = neueSeite(PageControl2, "TabSheet10", QStringLiteral("\u00dcbertragung"));
  auto* uebL = new QVBoxLayout(ueb);
  auto* ueb1 = new QWidget;
  Formular fu(ueb1);
  fu.edit("EditAE", QStringLiteral("Auto Empfangsende nach"), QStringLiteral("sec. (0=Standard 60 sec)"), 90);
  fu.edit("EditWVS", QStringLiteral("Wartezeit vor dem Senden"), QStringLiteral("sec. (0=aus)"), 90);
  auto* eazEntf = neu<QCheckBox>("CheckBoxEAZ");
  eazEntf->setText(QStringLiteral("Entferne Abschlussz."));
  // A hex field with its note and a check box behind it.
  auto hexZeile = [](QLineEdit* feld, QCheckBox* haken) {
    // The box has no parent until the caller puts it into the form, which then owns it. The field
    // stretches, while the note and the check box keep their size.
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(feld, 1);
    h->addWidget(new QLabel(QStringLiteral("HEX (z.B. $04)")));
    h->addWidget(haken);
    return box;
  };
  fu.zeile(QStringLiteral("Empfang-Abschlusszeichen"), hexZeile(neu<QLineEdit>("EditEAZ"), eazEntf));
  auto* deckel = neu<QCheckBox>("CheckBoxChecksummeDeckelDialog11");
  deckel->setText(QStringLiteral("Checksumme-Deckel-Dialog11"));
  fu.zeile(QStringLiteral("Sende-Abschluss-Zeichen"), hexZeile(neu<QLineEdit>("EditSAZ"), deckel));
  fu.edit("EditSBZ", QStringLiteral("Sende-Beginn-Zeichen"), QStringLiteral("HEX (z.B. $11)"));
  fu.edit("EditEDV", QStringLiteral("Empfangene Daten verwerfen"), QStringLiteral("wenn kleiner x Byte"), 90);
  auto* vonSenden = neu<QLineEdit>("EditBeimEmpfVonSendenVon");
  // Two equal text fields with words between them. Both get a stretch of 1 and so the same width,
  // which zeile2 would not give, as its second widget does not stretch.
  auto* vonBox = new QWidget;
  auto* vonH = new QHBoxLayout(vonBox);
  vonH->setContentsMargins(0, 0, 0, 0);
  vonH->addWidget(neu<QLineEdit>("EditBeimEmpfVon"), 1);
  vonH->addWidget(new QLabel(QStringLiteral("Senden von")));
  vonH->addWidget(vonSenden, 1);
  fu.zeile(QStringLiteral("Beim Empfang von"), vonBox);
  fu.haken("CheckBoxNullZE", QStringLiteral("$00 Zeichen beim Empf. entfernen"));
  fu.haken("CheckBoxNullZS", QStringLiteral("$00 Zeichen beim Senden entfernen"));
  fu.haken("CheckBoxSEndeI", QStringLiteral("Senden, kein CTS/XOFF Fehler bei \u00dcbertragungsende"));
  fu.ende();
  auto* ueb2 = new QWidget;
  Formular fu2(ueb2);
  fu2.titel(QStringLiteral("Mehrfach Senden und Empfangen:"));
  fu2.haken("CheckBoxMfAuswS", QStringLiteral("Mehrfachauswahl beim Senden"));
  fu2.edit("EditMfAuswSW", QStringLiteral("Wartezeit"), ms, 90);
  fu2.haken("CheckBoxMfErkE", QStringLiteral("Mehrfacherkennung beim Empf."));
  fu2.edit("EditMfErkPBegin", QStringLiteral("Prog. Beginn"), QStringLiteral("Zeichen"), 90);
  // Two alternative markers share one row; the word between them tells the user that either may
  // match.
  fu2.zeile2(QStringLiteral("Identifizierung Programmende"), neu<QLineEdit>("EditMfErkIEnde"),
             neu<QLineEdit>("EditMfErkIEnde2"), QStringLiteral("oder"));
  fu2.titel(QStringLiteral("Datei und Verzeichniserkennung:"));
  fu2.haken("CheckBoxHDE", QStringLiteral("Hurco Dateiname ermitteln"));
  fu2.haken("CheckBoxHVE", QStringLiteral("Hurco Verzeichnis ermitteln"));
  fu2.edit("EditBV", QStringLiteral("Identifizierung Beginn Verzeichnis"));
  fu2.edit("EditEV", QStringLiteral("Identifizierung Ende Verzeichnis"));
  fu2.zeile2(QStringLiteral("Identifizierung Beginn Dateiname"), neu<QLineEdit>("EditBD"), neu<QLineEdit>("EditBD2"),
             QStringLiteral("oder"));
  fu2.zeile2(QStringLiteral("Identifizierung Ende Dateiname"), neu<QLineEdit>("EditED"), neu<QLineEdit>("EditED2"),
             QStringLiteral("oder"));
  fu2.ende();
  uebL->addWidget(ueb1);
  uebL->addWidget(ueb2);
  uebL->addStretch(1);

  // --- Daten ---
  QWidget* daten = neueSeite(PageControl2, "TabSheet11", QStringLiteral("Daten"));
  auto* datenL = new QVBoxLayout(daten);
  auto* datenOben = new QVBoxLayout;
  auto* d1 = new QWidget;
  Formular fd(d1);
  fd.haken("CheckBoxEADS", QStringLiteral("Empf. Auto-Dateiname+Sichern"));
  fd.haken("CheckBoxAHS", QStringLiteral("Empf. Auto-Datein.-Hand-Sichern"));
  fd.haken("CheckBoxRvU", QStringLiteral("R\u00fcckfrage vor \u00fcberschreiben"));
  fd.haken("CheckBoxBAK", QStringLiteral("Sicherungsdatei (.BAK) erstellen"));
  fd.haken("CheckBoxPDNE", QStringLiteral("Dateiname=Programmame Pr\u00fcfung"));
  fd.haken("CheckBoxEZ", QStringLiteral("Empf. Fenster nach Sichern zur\u00fccks."));
  fd.haken("CheckBoxSZ", QStringLiteral("Send. Fenster nach Senden zur\u00fccks."));
  auto* uze = neu<QCheckBox>("CheckBoxUZE");
  uze->setText(QStringLiteral("Ung\u00fcltige Zeichen / \\ ? \" * : < > | im Dateinamen automatisch durch"));
  auto* uzeEdit = neu<QLineEdit>("EditUZE");
  // The replacement is a single character. The limit holds for text set by the program too, not
  // just for typing.
  uzeEdit->setMaxLength(1);
  uzeEdit->setMaximumWidth(30);
  auto* uzeBox = new QWidget;
  auto* uzeH = new QHBoxLayout(uzeBox);
  uzeH->setContentsMargins(0, 0, 0, 0);
  uzeH->addWidget(uze);
  uzeH->addWidget(uzeEdit);
  uzeH->addWidget(new QLabel(QStringLiteral("ersetzen")));
  uzeH->addStretch(1);
  fd.widget(uzeBox);
  fd.edit("EditZE", QStringLiteral("Zeilenende"), QStringLiteral("HEX (z.B. $0D$0A)"));
  // The empty first item lets the user choose no conversion; the two boxes below work alike.
  fd.combo("ComboBoxDEK", QStringLiteral("Daten nach dem Empfang Konvertieren in"),
           {QString(), QStringLiteral("HURCO \u00dcbertragungsformat in Text format"),
            QStringLiteral("HURCO \u00dcbertragungsformat in Disketten format")});
  fd.combo("ComboBoxDSK", QStringLiteral("Daten vor dem Senden Konvertieren in"),
           {QString(), QStringLiteral("HURCO \u00dcbertragungsformat")});
  fd.combo("ComboBoxDVK", QStringLiteral("Daten im Editor/Vergleich Konvertieren in"),
           {QString(), QStringLiteral("HURCO in Text format"), QStringLiteral("HURCO in Spezial Editor/Vergleich")});
  fd.ende();
  auto filterZeile = [&](const char* haken, const QString& text, const char* knopf, const char* such,
                         const char* ersetz) {
    // Builds a filter row of check box, edit button, search field and replace field. The button
    // gets no handler here: EinstellungsSeiteVerbinden finds it by name and gives it the number of
    // its filter. A further row therefore needs an entry there as well.
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto* c = neu<QCheckBox>(haken);
    c->setText(text);
    auto* b = neu<QPushButton>(knopf);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Datenfilter bearbeiten / erstellen"));
    b->setMaximumWidth(30);
    h->addWidget(c);
    h->addWidget(b);
    h->addWidget(new QLabel(QStringLiteral("Suchen")));
    auto* s = neu<QLineEdit>(such);
    s->setToolTip(QStringLiteral("Suchtext f\u00fcr Filter, auch HEX-Werte, mehrere Filter mit \u00a6 (Alt+0166) trennen"));
    h->addWidget(s, 1);
    h->addWidget(new QLabel(QStringLiteral("Ersetzen")));
    h->addWidget(neu<QLineEdit>(ersetz), 1);
    return box;
  };
  // The data filters take the whole width below the two columns.
  auto* filterBox = new QWidget;
  Formular ff(filterBox);
  ff.titel(QStringLiteral("Datenfilter:"));
  ff.widget(filterZeile("CheckBoxFS", QStringLiteral("Filter vor Senden"), "BitBtn24", "EditFSS", "EditFSE"));
  ff.widget(filterZeile("CheckBoxFE", QStringLiteral("Filter nach Empfang"), "BitBtn69", "EditFES", "EditFEE"));
  auto* d2 = new QWidget;
  Formular fd2(d2);
  auto ordnerKnopf = [this](const char* name, const char* feld) {
    // Makes the "..." button that picks a folder for the named field.
    auto* b = neu<QPushButton>(name);
    b->setText(QStringLiteral("..."));
    b->setMaximumWidth(30);
    // The field's name is captured, not a pointer to it, and it is looked up when the button is
    // clicked. In the calls below the order in which C++ evaluates the arguments is open, so the
    // field may not exist yet when its button is made.
    const QString f = QString::fromLatin1(feld);
    connect(b, &QPushButton::clicked, this, [this, f] { OrdnerWaehlen(f); });
    return b;
  };
  fd2.zeile2(QStringLiteral("Daten Pfad f\u00fcr \u00f6ffnen (Verzeichnis)"), neu<QLineEdit>("EditDPO"),
             ordnerKnopf("BitBtnDPO", "EditDPO"));
  fd2.zeile2(QStringLiteral("Daten Pfad f\u00fcr sichern (Verzeichnis)"), neu<QLineEdit>("EditDPS"),
             ordnerKnopf("BitBtnDPS", "EditDPS"));
  fd2.titel(QStringLiteral("Dateinamenserweiterungen"));
  fd2.edit("EditDEL", QStringLiteral("Laden"), QStringLiteral("(z.B. .MPF) oder (z.B. .MPF;.CNC)"));
  fd2.edit("EditDES", QStringLiteral("Sichern"), {}, 120);
  fd2.edit("EditDEK", QStringLiteral("Sicherungskopie"), {}, 120);
  fd2.edit("EditDEB", QStringLiteral("Programmbemerkungen"), {}, 120);
  fd2.titel(QStringLiteral("Dateiname Modifizierung"));
  auto vorlage = [&](const char* label, const char* knopf, const QString& hinweis) {
    // Makes a sunken label that shows the name pattern and the button that edits it. The text
    // cannot be typed into directly.
    auto* l = neu<QLabel>(label);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* b = neu<QPushButton>(knopf);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hinweis);
    b->setMaximumWidth(30);
    // One handler serves both buttons, so the button passes itself along as the sender to tell the
    // file name from the backup copy.
    connect(b, &QPushButton::clicked, this, [this, b] { BitBtn71Click(b); });
    return std::make_pair(l, b);
  };
  auto [lDatei, bDatei] = vorlage("LabelDateinameModifizierung", "BitBtn71",
                                  QStringLiteral("Dateiname Modifizierung erstellen/bearbeiten"));
  fd2.zeile2(QStringLiteral("Dateiname"), lDatei, bDatei);
  auto [lKopie, bKopie] = vorlage("LabelSicherungskopieModifizierung", "BitBtn72",
                                  QStringLiteral("Dateiname Sicherungskopie Modifizierung erstellen/bearbeiten"));
  fd2.zeile2(QStringLiteral("Sicherungskopie"), lKopie, bKopie);
  fd2.ende();
  datenOben->addWidget(d1);
  datenOben->addWidget(d2);
  datenL->addLayout(datenOben);
  datenL->addWidget(filterBox);
  datenL->addStretch(1);

  // --- DNC Remote ---
  QWidget* remote = neueSeite(PageControl2, "TabSheet13", QStringLiteral("DNC Remote"));
  auto* remoteL = new QVBoxLayout(remote);
  PageControl4 = neu<QTabWidget>("PageControl4");
  remoteL->addWidget(PageControl4);
  QWidget* rs = neueSeite(PageControl4, "TabSheet20", QStringLiteral("Remote Senden"));
  auto* rsL = new QHBoxLayout(rs);
  auto* rs1 = new QWidget;
  Formular fr1(rs1);
  auto* rsHaken = neu<QCheckBox>("CheckBoxRS");
  rsHaken->setText(QStringLiteral("Remote Senden"));
  // Created apart from the form because it shares its row with the check box instead of having a
  // label of its own.
  auto* rverz = neu<QLineEdit>("EditRVerz");
  rverz->setMaximumWidth(60);
  auto* rsBox = new QWidget;
  auto* rsH = new QHBoxLayout(rsBox);
  rsH->setContentsMargins(0, 0, 0, 0);
  rsH->addWidget(rsHaken);
  rsH->addWidget(new QLabel(QStringLiteral("Sendeverz\u00f6gerung")));
  rsH->addWidget(rverz);
  rsH->addWidget(new QLabel(QStringLiteral("sec.")));
  rsH->addStretch(1);
  fr1.widget(rsBox);
  fr1.edit("EditRIdent", QStringLiteral("Identifizierung Remote"));
  fr1.titel(QStringLiteral("Programm anfordern:"));
  fr1.edit("EditRVerB", QStringLiteral("Identifiz. Verzeichnis Beginn"));
  fr1.edit("EditRVerE", QStringLiteral("Identifiz. Verzeichnis Ende"));
  fr1.haken("CheckBoxSV14", QStringLiteral("Sendeverzeichnis 1..4 aktiv"));
  fr1.haken("CheckBoxRU", QStringLiteral("Unterverz. durchsuchen"));
  fr1.edit("EditRDateiB", QStringLiteral("Identifiz. Dateiname Beginn"));
  fr1.edit("EditRDateiE", QStringLiteral("Identifiz. Dateiname Ende"));
  // The remote page uses the same filter row as the data page; the name BitBtn76 leads to filter
  // number 2.
  fr1.widget(filterZeile("CheckBoxFR", QStringLiteral("Filter Dateiname setzen"), "BitBtn76", "EditFRS", "EditFRE"));
  fr1.ende();
  auto* rs2 = new QWidget;
  Formular fr2(rs2);
  fr2.titel(QStringLiteral("Verzeichnis anfordern:"));
  fr2.edit("EditRVerS1", QStringLiteral("Identifiz. Verzeichnis Senden"));
  fr2.edit("EditRVerS2", QStringLiteral("Vor Dateiname"));
  fr2.edit("EditRVerS3", QStringLiteral("Nach Dateiname"));
  fr2.haken("CheckBoxRS4", QStringLiteral("Progr. Bemerkung mitsenden"));
  fr2.edit("EditRVerS4", QStringLiteral("Max. Anzahl Zeilen"), {}, 90);
  fr2.edit("EditRVerS5", QStringLiteral("Max. Zeichen"), {}, 90);
  fr2.titel(QStringLiteral("Status senden:"));
  fr2.haken("CheckBoxRSFS", QStringLiteral("Empf. Status bei Fehler senden"));
  fr2.haken("CheckBoxRSOK", QStringLiteral("Empf. Status bei OK senden"));
  fr2.edit("EditRStatusP", QStringLiteral("Statusprogramm Text"));
  auto* statusHinweis = new QLabel(QStringLiteral(
      "(%DNC-STATUS%)  ( %DNC-JANEIN%)  (%DNC-10%) sind die m\u00f6glichen Variablen f\u00fcr den Statustext"));
  // Pages have no horizontal scroll bar, so a long line that did not wrap would widen the column
  // or be cut off.
  statusHinweis->setWordWrap(true);
  fr2.widget(statusHinweis);
  fr2.ende();
  rsL->addWidget(rs1, 1);
  rsL->addWidget(rs2, 1);

  QWidget* re = neueSeite(PageControl4, "TabSheet21", QStringLiteral("Remote Empfangen"));
  Formular fre(re);
  fre.titel(QStringLiteral("Programm Empfangen:"));
  fre.widget(new QLabel(QStringLiteral("(Verzeichnis und/oder Dateinamen ermitteln f\u00fcr nachfolgendes Programm)")));
  fre.edit("EditRVerBE", QStringLiteral("Identifiz. Verzeichnis Beginn"));
  fre.edit("EditRVerEE", QStringLiteral("Identifiz. Verzeichnis Ende"));
  fre.haken("CheckBoxEV14", QStringLiteral("Empfangsverzeichnis 1..4 aktiv"));
  fre.edit("EditRDateiBE", QStringLiteral("Identifiz. Dateiname Beginn"));
  fre.edit("EditRDateiEE", QStringLiteral("Identifiz. Dateiname Ende"));
  fre.widget(filterZeile("CheckBoxFRE", QStringLiteral("Filter Dateiname setzen"), "BitBtn77", "EditFRSE", "EditFREE"));
  fre.ende();

  QWidget* vz = neueSeite(PageControl4, "TabSheet22", QStringLiteral("Verzeichnis 1..4"));
  Formular fv(vz);
  fv.titel(QStringLiteral("Senden:"));
  // The arrays belong together by index: entry i of the buttons opens the folder for entry i of
  // the fields. With i = 0, EditSV1 is paired with BitBtnSV1 and the label ends in 1.
  const char* sv[] = {"EditSV1", "EditSV2", "EditSV3", "EditSV4"};
  const char* svKnopf[] = {"BitBtnSV1", "BitBtnSV2", "BitBtnSV3", "BitBtnSV4"};
  const char* ev[] = {"EditEV1", "EditEV2", "EditEV3", "EditEV4"};
  const char* evKnopf[] = {"BitBtnEV1", "BitBtnEV2", "BitBtnEV3", "BitBtnEV4"};
  for (int i = 0; i < 4; ++i)
    fv.zeile2(QStringLiteral("Sende Verzeichnis ") + QString::number(i + 1), neu<QLineEdit>(sv[i]),
              ordnerKnopf(svKnopf[i], sv[i]));
  fv.titel(QStringLiteral("Empfangen:"));
  for (int i = 0; i < 4; ++i)
    fv.zeile2(QStringLiteral("Empfang Verzeichnis ") + QString::number(i + 1), neu<QLineEdit>(ev[i]),
              ordnerKnopf(evKnopf[i], ev[i]));
  fv.ende();

  // --- Auto ---
  QWidget* autoS = neueSeite(PageControl2, "TabSheet19", QStringLiteral("Auto"));
  auto* autoL = new QVBoxLayout(autoS);
  auto* ueberw = neu<QGroupBox>("GroupBoxOrdnerUeberw");
  ueberw->setTitle(QStringLiteral(" Ordner \u00dcberwachung "));
  // The group box gets the grid directly, so all rows of the folder watch lie inside its frame.
  Formular fa(ueberw);
  fa.haken("CheckBoxOrdnerUeberwAktiv",
           QStringLiteral("\u00dcberwachung aktiv (Ausf\u00fchrung nur wenn Schnittstelle/Verbindungsstatus verbunden ist)"));
  fa.zeile2(QStringLiteral("\u00dcberwachter Pfad (Ordner)"), neu<QLineEdit>("EditOrdnerUeberwUPfad"),
            ordnerKnopf("BitBtnOrdnerUeberwUPfad", "EditOrdnerUeberwUPfad"));
  fa.edit("EditOrdnerUeberwAlleXSec", QStringLiteral("\u00dcberwachung alle"), QStringLiteral("sec. (Minimum 5)"), 90);
  fa.combo("ComboBoxOrdnerUeberwDann", QStringLiteral("Wenn Datei vorhanden dann"),
           {QStringLiteral("Simuliere Empfang"), QStringLiteral("Sende Datei"), QStringLiteral("Sende Datei in Text-Datei")});
  fa.combo("ComboBoxOrdnerUeberwDanach", QStringLiteral("Danach"),
           {QStringLiteral("Verschiebe Datei"), QStringLiteral("L\u00f6sche Datei")});
  fa.zeile2(QStringLiteral("Verschiebe nach Pfad (Ordner)"), neu<QLineEdit>("EditOrdnerUeberwVPfad"),
            ordnerKnopf("BitBtnOrdnerUeberwVPfad", "EditOrdnerUeberwVPfad"));
  autoL->addWidget(ueberw);
  autoL->addStretch(1);

  // --- MultiTask: the background channels fill it ---
  neueSeite(PageControl2, "TabSheetMultiTask", QStringLiteral("MultiTask"));

  // --- Sonstiges ---
  QWidget* sonst = neueSeite(PageControl2, "TabSheet12", QStringLiteral("Sonstiges"));
  auto* sonstL = new QHBoxLayout(sonst);
  auto* s1 = new QWidget;
  Formular fs(s1);
  fs.edit("EditSOSe", QStringLiteral("Anzahl Spalten Ordnerliste Senden"), {}, 60);
  fs.edit("EditSOSi", QStringLiteral("Anzahl Spalten Ordnerliste Sichern"), {}, 60);
  fs.haken("CheckBoxFL", QStringLiteral("Fehlermeldungen nur in Logfile!"));
  fs.haken("CheckBoxDatenFarbigF", QStringLiteral("Daten Farbig formatieren"));
  // EinstellungUebergeben fills this field and EditLoffileP separately from EinstPfad and
  // LogfilePfad, and EinstellungUebernehmen takes them back separately too.
  fs.zeile2(QStringLiteral("Pfad f\u00fcr Einstellungen/Maschinen"), neu<QLineEdit>("EditSOPEM"),
            ordnerKnopf("BitBtnSOPEM", "EditSOPEM"));
  fs.zeile2(QStringLiteral("Pfad f\u00fcr Dokumente (Standard)"), neu<QLineEdit>("EditDOKUP"),
            ordnerKnopf("BitBtnDOKUP", "EditDOKUP"));
  fs.zeile2(QStringLiteral("Pfad f\u00fcr Logfiles"), neu<QLineEdit>("EditLoffileP"),
            ordnerKnopf("BitBtnLoffileP", "EditLoffileP"));
  fs.ende();
  auto* s2 = new QWidget;
  Formular fo(s2);
  // The options in this column act differently from the machine settings: a change goes into
  // Optionen at once, through the connections in EinstellungsSeiteVerbinden, and does not wait for
  // "Einstellungen übernehmen".
  fo.titel(QStringLiteral("Programm-Optionen"));
  fo.haken("CheckBox17", QStringLiteral("Datum und Gr\u00f6\u00dfe in der Dateiliste einblenden"));
  fo.haken("CheckBox3", QStringLiteral("Programm maximiert starten"));
  fo.haken("CheckBox4", QStringLiteral("Fensterposition merken"));
  fo.haken("CheckBox18", QStringLiteral("Programm beim Empfang aktivieren"));
  fo.haken("CheckBoxImportierenDisketteDialog", QStringLiteral("Importieren mit Dialog"));
  fo.haken("CheckBox16", QStringLiteral("XP-Style"));
  fo.haken("CheckBox19", QStringLiteral("Dateien l\u00f6schen erlaubt"));
  fo.haken("CheckBox20", QStringLiteral("Einstellungen als Liste anzeigen"));
  fo.edit("EditEBreite", QStringLiteral("Breite der Liste"), QStringLiteral("Pixel"), 60);
  CheckBox21->setParent(nullptr);
  fo.widget(CheckBox21);
  // Optionen.StartRegister holds the position in this list, from 0 for Senden to 5 for Info.
  // Reordering the items would change the meaning of a stored choice.
  fo.combo("ComboBoxStartRegister", QStringLiteral("Start-Register"),
           {QStringLiteral("Senden"), QStringLiteral("Empfangen"), QStringLiteral("Bearbeiten"),
            QStringLiteral("Terminal"), QStringLiteral("Logfile"), QStringLiteral("Info")});
  fo.ende();
  sonstL->addWidget(s1, 1);
  sonstL->addWidget(s2, 1);

  // --- the four buttons under the pages ---
  // On the right: the remote managers open over the main window's lower left
  // corner, and the LSV2 manager stays on top.
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  auto knopf = [&](const char* name, const QString& text, const QString& hinweis) {
    auto* b = neu<QPushButton>(name);
    b->setText(text);
    b->setToolTip(hinweis);
    knoepfe->addWidget(b);
    return b;
  };
  auto* b23 = knopf("BitBtn23", QStringLiteral("Einstellungen \u00fcbernehmen"),
                    QStringLiteral("\u00c4nderungen werden \u00fcbernommen, aber nicht gesichert"));
  auto* b21 = knopf("BitBtn21", QStringLiteral("Einstellungen sichern"),
                    QStringLiteral("Einstellungen sichern und \u00fcbernehmen (f\u00fcr aktuelle Einstellung/Maschine)"));
  auto* b22 = knopf("BitBtn22", QStringLiteral("Einstellungen sichern a&ls"),
                    QStringLiteral("Einstellungen mit neuen Namen sichern und \u00fcbernehmen"));
  auto* b13 = knopf("BitBtn13", QStringLiteral("L\u00f6schen"),
                    QStringLiteral("L\u00f6scht die aktuelle Maschinen Einstellungen Datei"));
  // Placed below PageControl2 in the outer layout, so the buttons stay in view on every page and
  // do not scroll with the content.
  haupt->addLayout(knoepfe);
  connect(b23, &QPushButton::clicked, this, [this] { BitBtn23Click(this); });
  connect(b21, &QPushButton::clicked, this, [this] { BitBtn21Click(this); });
  connect(b22, &QPushButton::clicked, this, [this] { BitBtn22Click(this); });
  connect(b13, &QPushButton::clicked, this, [this] { BitBtn13Click(this); });

  // The settings files as a list beside the tabs (made with the tabs), shown
  // and placed with the option "Einstellungen als Liste anzeigen".
  QFont fett = ListBoxMEinst->font();
  fett.setBold(true);
  ListBoxMEinst->setFont(fett);
  // The row can also change through the program, not just by a click, and ListBoxMEinstClick then
  // runs too. Code that fills or moves the list has to reckon with that.
  connect(ListBoxMEinst, &QListWidget::currentRowChanged, this, [this] { ListBoxMEinstClick(); });

  // Must come after all controls have been made, since it searches for the ones that exist at that
  // moment. Controls which MultiTaskEinrichten adds afterwards get none of these general
  // connections.
  EinstellungsSeiteVerbinden();
  MultiTaskEinrichten();
}

// Every control marks the settings as changed; the checked fields get their filters.
void TSendEmpf1::EinstellungsSeiteVerbinden() {
  // Only the user's changes count: the program fills the page and the program
  // options on it at other times too.
  for (auto* e : TabSheet2->findChildren<QLineEdit*>()) {
    // An editable combo box contains a line edit of its own. It is not a field of the page, and
    // the combo box reports its changes itself.
    if (e->parent() && qobject_cast<QComboBox*>(e->parent())) continue;
    // textEdited comes only from the user's typing, while setText from the program does not cause
    // it. Using textChanged would mark the settings as changed each time the page is filled.
    connect(e, &QLineEdit::textEdited, this, [this, e] { EinstellungenChange(e); });
  }
  // For the same reason clicked is used and not toggled, which setChecked would cause as well.
  for (auto* c : TabSheet2->findChildren<QCheckBox*>())
    connect(c, &QCheckBox::clicked, this, [this, c] { EinstellungenChange(c); });
  for (auto* r : TabSheet2->findChildren<QRadioButton*>())
    connect(r, &QRadioButton::clicked, this, [this, r] { EinstellungenChange(r); });
  // A position set by the program runs no handler, as on the form.
  // The device of a COM name is no machine setting: its choice is stored at once.
  for (auto* c : TabSheet2->findChildren<QComboBox*>())
    if (!dynamic_cast<TSeriellesGeraetWahl*>(c))
      connect(c, &QComboBox::activated, this, [this, c] { EinstellungenChange(c); });
  // The radio buttons choose the inner page shown.
  for (auto* r : TabSheet2->findChildren<QRadioButton*>())
    connect(r, &QRadioButton::clicked, this, [this] { SchnittstellenSeiteZeigen(); });

  // One filter object serves all checked fields; it recognises the field by the object the event
  // was sent to.
  auto* filter = new EingabeFilter(this);
  // Number, hex and extension fields are checked, as are the line end and the search texts of the
  // filters. The replacement texts are not part of this list. A name appearing twice does no harm,
  // as Qt keeps the same filter only once per object.
  QStringList gefiltert = kZahlFeldNamen + kHexFeldNamen + kErweiterungsFeldNamen + QStringList{"EditZE"};
  for (const TFilterFeldPaar& p : kFilterFeldPaare) gefiltert << QLatin1String(p.Suchen);
  for (const QString& n : gefiltert)
    if (auto* e = qobject_cast<QLineEdit*>(EinstellungsElement(n))) e->installEventFilter(filter);
  // Reached through its member instead of a lookup by name, and left out if it has not been
  // created.
  if (EditZETerminal) EditZETerminal->installEventFilter(filter);
  // Extensions are upper case, as the machines write them.
  for (const QString& n : kErweiterungsFeldNamen)
    if (auto* e = qobject_cast<QLineEdit*>(EinstellungsElement(n)))
      connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // Stops early when nothing has to change, because setText would move the cursor to the end
        // and clear the undo history. Otherwise the cursor is put back: typing m after the dot in
        // ".pf" gives ".MPF" with the cursor still behind the M. The new text causes no second
        // textEdited, so the handler does not call itself.
        if (t == t.toUpper()) return;
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
      });

  // Ties each filter button to the number DatenfilterBearbeiten expects: 0 before sending, 1 after
  // receiving, 2 the file name for remote sending, 3 the file name for remote receiving. In the
  // lambda, "i = i" makes a proper copy of the structured binding, which C++17 does not allow to
  // be captured directly.
  const QList<QPair<const char*, int>> filterKnoepfe = {{"BitBtn24", 0}, {"BitBtn69", 1}, {"BitBtn76", 2}, {"BitBtn77", 3}};
  for (const auto& [name, i] : filterKnoepfe)
    if (auto* b = qobject_cast<QPushButton*>(EinstellungsElement(QLatin1String(name))))
      connect(b, &QPushButton::clicked, this, [this, i = i] { DatenfilterBearbeiten(i); });

  if (auto* c = qobject_cast<QCheckBox*>(EinstellungsElement(QStringLiteral("CheckBox18"))))
    connect(c, &QCheckBox::toggled, this, [this](bool an) { Optionen.BeiEmpfangFensterAktiveren = an; });
  // Each check box is paired with a pointer to the option it switches, so one loop connects them
  // all. The counterpart is the list in ProgrammOptionenAnzeigen. An option added in just one of
  // the two would either not be shown or not be taken over.
  const QList<QPair<const char*, bool ProgrammOptionen::*>> optionen = {
      {"CheckBox17", &ProgrammOptionen::DatumUndGroesseEinblenden},
      {"CheckBox3", &ProgrammOptionen::MaximiertStarten},
      {"CheckBox4", &ProgrammOptionen::FensterpositionMerken},
      {"CheckBoxImportierenDisketteDialog", &ProgrammOptionen::ImportierenDisketteDialog},
      {"CheckBox16", &ProgrammOptionen::XPStyle},
      {"CheckBox19", &ProgrammOptionen::DateiLoeschen},
      {"CheckBox20", &ProgrammOptionen::EinstellungenAlsListe}};
  // Here toggled is right: it reports every change of state, so the option follows the box even
  // when the program sets it.
  for (const auto& [name, feld] : optionen)
    if (auto* c = qobject_cast<QCheckBox*>(EinstellungsElement(QLatin1String(name))))
      connect(c, &QCheckBox::toggled, this, [this, feld = feld](bool an) { Optionen.*feld = an; });
  // The width is kept as the text typed, without being turned into a number here.
  if (auto* e = qobject_cast<QLineEdit*>(EinstellungsElement(QStringLiteral("EditEBreite"))))
    connect(e, &QLineEdit::textChanged, this, [this](const QString& t) { Optionen.EinstellungenBreite = t; });
  if (auto* c = qobject_cast<QComboBox*>(EinstellungsElement(QStringLiteral("ComboBoxStartRegister"))))
    connect(c, &QComboBox::activated, this, [this](int i) { Optionen.StartRegister = i; });
}

void TSendEmpf1::SchnittstellenSeiteZeigen() {
  // Index 0 is COM/RS232, index 1 is TCP/IP. The second page is also chosen when neither button is
  // checked. Only the visible page changes, no setting.
  const auto* com = qobject_cast<QRadioButton*>(EinstellungsElement(QStringLiteral("RadioButtonCOM")));
  if (PageControl3 && com) PageControl3->setCurrentIndex(com->isChecked() ? 0 : 1);
}

// --- the page and the values ------------------------------------------------------------------------

void TSendEmpf1::SeiteSchreiben(const TSeitenWerte& w) {
  // Fills the page from three maps keyed by control name: texts, check marks and list positions.
  // The type of the control found decides how a value is set, and a name without a matching
  // control is skipped. Since the program sets the values, EinstellungenChange is not called and
  // the settings do not count as changed.
  for (auto it = w.Text.cbegin(); it != w.Text.cend(); ++it) {
    QWidget* el = EinstellungsElement(it.key());
    if (auto* e = qobject_cast<QLineEdit*>(el)) {
      // Unchanged text is left alone, because setting it again would reset the cursor and the undo
      // history.
      if (e->text() != it.value()) e->setText(it.value());
    } else if (auto* l = qobject_cast<QLabel*>(el)) {
      l->setText(it.value());
    } else if (auto* c = qobject_cast<QComboBox*>(el)) {
      // A value without an item shows as the box's hint and is kept on applying.
      const int i = c->findText(it.value(), Qt::MatchFixedString);
      // The search compares the whole text but ignores upper and lower case. With the items 1, 1.5
      // and 2, the value "1.5" selects index 1, while "3" gives -1: nothing is selected and "3"
      // appears as the hint. A value that is found clears an earlier hint.
      c->setCurrentIndex(i);
      c->setPlaceholderText(i < 0 ? it.value() : QString());
    }
  }
  for (auto it = w.Haken.cbegin(); it != w.Haken.cend(); ++it) {
    QWidget* el = EinstellungsElement(it.key());
    // Qt does not let the checked button of an exclusive pair be unchecked directly; it goes out
    // when the other one is checked. The result is therefore the same whichever of the two radio
    // buttons comes first in the map.
    if (auto* c = qobject_cast<QCheckBox*>(el)) c->setChecked(it.value());
    else if (auto* r = qobject_cast<QRadioButton*>(el)) r->setChecked(it.value());
  }
  // Only positions from 0 to count - 1 are accepted. In a box with three items, 2 selects the last
  // one, while 3 or a negative number leaves the box without a selection.
  for (auto it = w.Position.cbegin(); it != w.Position.cend(); ++it)
    if (auto* c = qobject_cast<QComboBox*>(EinstellungsElement(it.key())))
      c->setCurrentIndex(it.value() >= 0 && it.value() < c->count() ? it.value() : -1);
}

// The reverse of SeiteSchreiben. The values in vorlage are ignored; only its names matter, as they
// tell which controls to read and in which of the three maps the result goes. A name without a
// matching control is missing from the result.
TSeitenWerte TSendEmpf1::SeiteLesen(const TSeitenWerte& vorlage) const {
  TSeitenWerte w;
  for (auto it = vorlage.Text.cbegin(); it != vorlage.Text.cend(); ++it) {
    QWidget* el = EinstellungsElement(it.key());
    // A combo box without a selection gives an empty text. The hint showing a value that is not in
    // the list is not read as the user's choice.
    if (auto* e = qobject_cast<QLineEdit*>(el)) w.Text[it.key()] = e->text();
    else if (auto* l = qobject_cast<QLabel*>(el)) w.Text[it.key()] = l->text();
    else if (auto* c = qobject_cast<QComboBox*>(el)) w.Text[it.key()] = c->currentIndex() < 0 ? QString() : c->currentText();
  }
  for (auto it = vorlage.Haken.cbegin(); it != vorlage.Haken.cend(); ++it) {
    QWidget* el = EinstellungsElement(it.key());
    if (auto* c = qobject_cast<QCheckBox*>(el)) w.Haken[it.key()] = c->isChecked();
    else if (auto* r = qobject_cast<QRadioButton*>(el)) w.Haken[it.key()] = r->isChecked();
  }
  // A box without a selection comes back as -1.
  for (auto it = vorlage.Position.cbegin(); it != vorlage.Position.cend(); ++it)
    if (auto* c = qobject_cast<QComboBox*>(EinstellungsElement(it.key()))) w.Position[it.key()] = c->currentIndex();
  return w;
}

// Shows the active settings on the page, for instance after another machine has been chosen. The
// page is written first, since the calls after it read the new positions of the boxes.
void TSendEmpf1::EinstellungUebergeben() {
  try {
    SeiteSchreiben(EinstellungenZuSeite(AktiveEinstellungen()));
    // Boxes set by the program do not cause the activated signal, so the controls that depend on
    // connection type and protocol have to be updated explicitly.
    SetzeComboBoxPTypChange(EinstellungsElement(QStringLiteral("ComboBoxPTyp")));
    SetzeComboBoxKPTChange(EinstellungsElement(QStringLiteral("ComboBoxKPT")));
    // The inner page is switched only while the interface page is the one on view.
    if (PageControl2 && PageControl2->currentIndex() == 0) SchnittstellenSeiteZeigen();
    // EinstPfad is kept with a separator at the end but shown without it; EinstellungUebernehmen
    // appends it again.
    if (auto* e = qobject_cast<QLineEdit*>(EinstellungsElement(QStringLiteral("EditSOPEM"))))
      e->setText(OhneEndTrenner(EinstPfad));
    if (auto* e = qobject_cast<QLineEdit*>(EinstellungsElement(QStringLiteral("EditLoffileP")))) e->setText(LogfilePfad);
    if (EditZETerminal) EditZETerminal->setText(ZeilenEnde);
    ProgrammOptionenAnzeigen();
  } catch (...) {
  }
}

void TSendEmpf1::ProgrammOptionenAnzeigen() {
  // The values are copied into the list before the first box is set. Setting a box causes toggled,
  // and its handler writes the same value back into Optionen, so nothing changes.
  const QList<QPair<const char*, bool>> haken = {
      {"CheckBox17", Optionen.DatumUndGroesseEinblenden}, {"CheckBox3", Optionen.MaximiertStarten},
      {"CheckBox4", Optionen.FensterpositionMerken},      {"CheckBox18", Optionen.BeiEmpfangFensterAktiveren},
      {"CheckBoxImportierenDisketteDialog", Optionen.ImportierenDisketteDialog},
      {"CheckBox16", Optionen.XPStyle},                   {"CheckBox19", Optionen.DateiLoeschen},
      {"CheckBox20", Optionen.EinstellungenAlsListe}};
  for (const auto& [name, an] : haken)
    if (auto* c = qobject_cast<QCheckBox*>(EinstellungsElement(QLatin1String(name)))) c->setChecked(an);
  if (auto* e = qobject_cast<QLineEdit*>(EinstellungsElement(QStringLiteral("EditEBreite"))))
    e->setText(Optionen.EinstellungenBreite);
  // This does not cause activated, so the stored start tab is not written again.
  if (auto* c = qobject_cast<QComboBox*>(EinstellungsElement(QStringLiteral("ComboBoxStartRegister"))))
    c->setCurrentIndex(Optionen.StartRegister);
}

// Asks to make a missing data folder; a folder that cannot be made is reported.
static void FrageOrdnerAnlegen(TSendEmpf1& w, const QString& art, const QString& ordner) {
  // An existing folder needs no question. The function gives no result: whatever the user answers,
  // applying the settings goes on.
  if (QFileInfo(ordner).isDir()) return;
  // Every answer other than Ja leaves the folder uncreated, including closing the dialog in
  // another way.
  if (MessageDlg(art + QStringLiteral("\"") + ordner + QStringLiteral("\" existiert noch nicht!\n\nVerzeichnis anlegen?"),
                 dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) != dlg::Ja)
    return;
  // mkpath also makes missing parent folders, so a path several levels deep needs just one
  // question.
  if (!QDir().mkpath(ordner))
    w.FehlerProdo(QStringLiteral("Fehler (104) Verzeichnis anlegen"),
                  QStringLiteral("Fehler beim erstellen des Verzeichnis \"") + ordner +
                      QStringLiteral("\" es kann nicht erstellt werden"));
}

// Takes the edited page over as the active settings without writing the machine's settings file.
// The page is read and checked, then the port is closed, the settings are exchanged, everything
// that depends on them is updated and the port is opened again if wanted. The result tells whether
// the values were accepted: with false, the port and the active settings are untouched.
bool TSendEmpf1::EinstellungUebernehmen() {
  MultiTaskAuswahlUebernommen = true;
  MultiTaskAuswahlAktuell = true;
  // A working copy of the active settings. It supplies the names of the controls to read and takes
  // in the checked values, while the active settings stay as they are until
  // SetzeAktiveEinstellungen.
  MachineSettings e = AktiveEinstellungen();
  TSeitenWerte w = SeiteLesen(EinstellungenZuSeite(e));
  // Every value is checked before anything changes: a refused field leaves
  // the settings and the port as they were.
  if (const auto fehler = SeiteZuEinstellungen(w, e)) {
    MessageDlg(QStringLiteral("Die Einstellungen wurden nicht \u00fcbernommen!\r\r\"") + fehler->Bezeichnung +
                   QStringLiteral("\": ung\u00fcltiger Wert \"") + fehler->Wert + QStringLiteral("\""),
               dlg::Typ::Fehler, dlg::OK);
    if (QWidget* feld = EinstellungsElement(fehler->Feld)) {
      for (QWidget* p = feld->parentWidget(); p && p != TabSheet2; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
          tabs->setCurrentWidget(p->parentWidget());
      // Puts the cursor into the refused field, so the value can be corrected there.
      feld->setFocus();
    }
    return false;
  }
  try {
    // The port is closed while the old settings still apply. For TCP/IP this happens even if no
    // connection stands at the moment.
    if (CpDrv && (IfConnected() || CpDrv->SchnittstType() == stTCPIP)) TrennenClick(this);
    SeiteSchreiben(w);
    // From here on the new values are in force. The steps below work with them and have to stay
    // behind this call.
    SetzeAktiveEinstellungen(e);
    // The Kermit server holds its own copies of the three remote settings, which need renewing
    // with every change.
    KermitServer.RemoteSenden = RemoteSenden;
    KermitServer.RemoteSendeverz = RemoteSendeverz;
    KermitServer.RemoteUnterVerz = RemoteUnterVerz;
    KermitManagerAnzeigen(CpDrv->ProtokollMode() == pkmKermit);
    LSV2ManagerNachEinstellungen();
    // The setting is in seconds and the timer wants milliseconds: 30 becomes 30000.
    TimerCTSTimeout->setInterval(CTSSendeTimeout * 1000);
    Timer1->setInterval(EmpfangsEndeIntervallMs(AutoEmpfEnde));
    // The file masks are built from the extensions and must be renewed when these may have
    // changed.
    SetzeFilter();

    if (auto* f = qobject_cast<QLineEdit*>(EinstellungsElement(QStringLiteral("EditSOPEM")))) {
      f->setText(OhneEndTrenner(f->text()));
      // An empty field leaves the previous path in force. Otherwise the path gets its closing
      // slash here, so other code can append a file name directly.
      if (!f->text().isEmpty()) EinstPfad = ErstelleDatenPfad(f->text()) + QLatin1Char('/');
    }
    if (auto* f = qobject_cast<QLineEdit*>(EinstellungsElement(QStringLiteral("EditLoffileP")))) {
      f->setText(OhneEndTrenner(f->text()));
      LogfilePfad = ErstelleDatenPfad(f->text());
    }
    OrdnerFelderZeigen();
    // Asked only after the new paths are in force, once for the folder to open from and once for
    // the folder to save to.
    FrageOrdnerAnlegen(*this, QStringLiteral("Datenverzeichnis f\u00fcr \u00f6ffnen "), DatenPfadO);
    FrageOrdnerAnlegen(*this, QStringLiteral("Datenverzeichnis f\u00fcr sichern "), DatenPfadS);
    if (EditZETerminal) EditZETerminal->setText(ZeilenEnde);

    // The background channels that may no longer run stop; the buttons that
    // applied start the others once the main port is back.
    MultiTaskTrennen();
    // Connecting comes near the end, when all settings, timers and paths are in place. Without
    // automatic connecting the port stays closed and the display says so.
    if (SchnittstelleAutoVerbinden) VerbindungClick(this);
    else if (Edit1) Edit1->setText(QStringLiteral("nicht verbunden"));
    try {
      SetzeShellNotifyO(true);
    } catch (...) {
    }
  } catch (...) {
  }
  return true;
}

// Builds the file masks from the extensions in use and spreads them to the file filter box and to
// the boxes of both remote managers. To be called again whenever an extension changes.
void TSendEmpf1::SetzeFilter() {
  try {
    DateiFilter = BerechneDateiFilter(DatenEXTLaden, DatenEXTSichern, DatenEXTKopie, DatenEXTBem, DatenEXTDoku,
                                      EditorVergleichKonvertierenTyp == 2);
    DatenEXTLadenStern = DateiFilter.Stern;
    if (auto* c = findChild<QComboBox*>(QStringLiteral("FilterComboBox1"))) {
      // The text holds pairs of description and mask separated by "|". From "A|*.a|B|*.b" come two
      // items: A with the data *.a and B with *.b. The loop condition requires a complete pair, so
      // a leftover part, such as the empty one after a closing "|", is dropped.
      const QStringList teile = DateiFilter.FilterCombo.split(u'|');
      c->clear();
      for (int i = 0; i + 1 < teile.size(); i += 2) c->addItem(teile[i], teile[i + 1]);
      // The list is new, so an earlier choice is given up and the first item applies.
      c->setCurrentIndex(0);
    }
    // The order is all files, the masks for loading, then saving and backup copy. With
    // "*.MPF;*.CNC" for loading, ".MPF" for saving and ".BAK" for copies the list reads *.*,
    // *.MPF, *.CNC, *.MPF, *.BAK; duplicates are kept.
    QStringList masken{QStringLiteral("*.*")};
    masken += DateiFilter.Stern.split(u';', Qt::SkipEmptyParts);
    masken << QStringLiteral("*") + DatenEXTSichern << QStringLiteral("*") + DatenEXTKopie;
    for (QComboBox* c : {KermitManager1 ? KermitManager1->ComboBox1 : nullptr,
                         LSV2Manager1 ? LSV2Manager1->ComboBoxFilter : nullptr}) {
      // Either manager may not have been created, in which case its box is left out.
      if (!c) continue;
      c->clear();
      c->addItems(masken);
      // Selects the first mask after *.*, normally the first one for loading. The index is valid
      // in any case, as the masks for saving and copying are always added.
      c->setCurrentIndex(1);
    }
  } catch (...) {
  }
}

// --- dependent controls -------------------------------------------------------------------------------

void TSendEmpf1::SetzeComboBoxPTypChange(QObject* Sender) {
  // Accepts any sender and acts only for the box named ComboBoxPTyp. That lets EinstellungenChange
  // pass on every control without checking first; a null sender is ignored as well.
  auto* c = qobject_cast<QComboBox*>(Sender);
  if (!c || c->objectName() != QStringLiteral("ComboBoxPTyp")) return;
  const auto felder = TCPIPFelderFuer(c->currentIndex());
  // For a position without an entry, such as no selection, the fields keep their present state.
  if (!felder) return;
  // The fields are disabled, not hidden, so their values stay readable and are still read by
  // SeiteLesen.
  if (QWidget* w = EinstellungsElement(QStringLiteral("EditLPort"))) w->setEnabled(felder->LokalerPort);
  if (QWidget* w = EinstellungsElement(QStringLiteral("EditRPort"))) w->setEnabled(felder->RemotePort);
  if (QWidget* w = EinstellungsElement(QStringLiteral("EditRHost"))) w->setEnabled(felder->RemoteHost);
}

// Built like the method above, but for the protocol box, and it hides controls that do not belong
// to the chosen protocol instead of disabling them. Hidden controls keep their values and are read
// on applying all the same.
void TSendEmpf1::SetzeComboBoxKPTChange(QObject* Sender) {
  auto* c = qobject_cast<QComboBox*>(Sender);
  if (!c || c->objectName() != QStringLiteral("ComboBoxKPT")) return;
  const auto felder = ProtokollFelderFuer(c->currentIndex());
  if (!felder) return;
  CheckBoxProdokollLogfile->setVisible(felder->ProdokollLogfile);
  if (QWidget* w = EinstellungsElement(QStringLiteral("GroupBoxKermitE"))) w->setVisible(felder->KermitGruppe);
  if (QWidget* w = EinstellungsElement(QStringLiteral("CheckBoxLSV2eB"))) w->setVisible(felder->LSV2eB);
}

// The common handler for changes made by the user. Both calls get every sender and pick out their
// own box by its name, so a new dependent control can be hooked in here in the same way.
void TSendEmpf1::EinstellungenChange(QObject* Sender) {
  EinstellungenGeaendert = true;
  SetzeComboBoxPTypChange(Sender);
  SetzeComboBoxKPTChange(Sender);
}

// --- waking the screen ----------------------------------------------------------------------------------

void TSendEmpf1::BildschirmschonerAusblenden() {
  // Called when data arrive: it keeps the screen awake and brings the window to the front. The
  // whole of it depends on the user's option, which is tested first.
  try {
    if (!Optionen.BeiEmpfangFensterAktiveren) return;
    // A desktop session ends its screen saver on simulated user activity; without
    // a session bus there is no screen saver of ours to end.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // NoBlock sends the call without waiting for an answer, so receiving is not held up by a slow
    // or missing service. Whether the call had any effect is not known here.
    if (bus.isConnected())
      bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("SimulateUserActivity")),
               QDBus::NoBlock);
    // While an error message is open, the main window must not push itself in front of it. The
    // screen has been woken by then, so the message can be seen.
    if (FehlerProdoMessageDlgActivCount != 0) return;
    // A window already in front is left so: activating it waits for the
    // display's answer, for every program a machine uploads.
    if (isActiveWindow() && !isMinimized()) return;
    // raise and activateWindow do not bring back a minimised window, so it has to be restored
    // first. After that raise puts it above the others and activateWindow asks for the keyboard
    // focus.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
  } catch (...) {
  }
}
