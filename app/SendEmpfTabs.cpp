// Entering and leaving the tabs, the idle update of buttons, menu items and
// port lamps, and the layout rules of the window.
#include "app/SendEmpf.h"
#include "common/HilfeKontext.h"
#include "transfer/OrdnerListe.h"

#include "app/FensterLayout.h"
#include "calculator/TaschenRechner.h"
#include "common/CFileListBox.h"
#include "common/Meldungen.h"
#include "common/MilLed.h"
#include "platform/TastenStatus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How often the idle update runs; it only reads states and sets flags.
constexpr int kLeerlaufMs = 100;
// The tab page does not shrink below its design height (pixels).
constexpr int kRegisterMindestHoehe = 435;
constexpr int kListenAbstand = 6;

// Help contexts of the tabs and of the settings sub-tabs.
struct RegisterKontext {
  const char* name;
  int kontext;
};
constexpr RegisterKontext kRegisterKontexte[] = {
    {"TabSheet3", 6100}, {"TabSheet1", 6200}, {"TabSheet6", 6800},        {"TabSheet7", 6700}, {"TabSheet8", 6900},
    {"TabSheetTerminal", 6650}, {"TabSheet2", 7100}, {"TabSheet4", 8420}, {"TabSheet5", 6300},
    {"TabSheet9", 7110}, {"TabSheet17", 7111}, {"TabSheet18", 7112}, {"TabSheet16", 7120}, {"TabSheet10", 7130},
    {"TabSheet11", 7140}, {"TabSheet13", 7145}, {"TabSheet19", 7150}, {"TabSheet14", 7152}, {"TabSheet12", 7153},
};

// The first field of each settings sub-tab.
struct UnterRegisterFokus {
  const char* seite;
  const char* feld;
};
constexpr UnterRegisterFokus kEinstellungsFokus[] = {
    {"TabSheet17", "ComboBoxCP"},   {"TabSheet18", "ComboBoxPTyp"},  {"TabSheet10", "EditAE"},
    {"TabSheet11", "EditDPO"},      {"TabSheet12", "EditSOSe"},      {"TabSheet20", "EditRVerz"},
    {"TabSheet21", "EditRVerBE"},   {"TabSheet22", "EditSV1"},       {"TabSheet19", "EditOrdnerUeberwUPfad"},
    {"TabSheet14", "MultiTaskCheckListBox1"},
};

void fokus(QWidget* w) {
  if (w && w->isVisible() && w->isEnabled()) w->setFocus();
}

} // namespace

// The settings sub-tabs exist only once the settings page is made; set again then.
void TSendEmpf1::RegisterHilfeKontexteSetzen() {
  for (const RegisterKontext& r : kRegisterKontexte)
    if (QWidget* seite = findChild<QWidget*>(QString::fromLatin1(r.name))) seite->setProperty("HelpContext", r.kontext);
  setProperty("HelpContext", 6300);
}

void TSendEmpf1::RegisterEinrichten() {
  RegisterHilfeKontexteSetzen();
  // The connection status stays readable from its start; a text longer than its row shows whole as the hint.
  connect(Edit1, &QLineEdit::textChanged, Edit1, [this](const QString& text) {
    Edit1->setCursorPosition(0);
    Edit1->setToolTip(text);
  });

  // The settings list beside the tabs.
  if (!ListBoxMEinst) {
    ListBoxMEinst = new QListWidget;
    ListBoxMEinst->setObjectName(QStringLiteral("ListBoxMEinst"));
    ListBoxMEinst->setVisible(false);
  }
  if (auto* l = qobject_cast<QVBoxLayout*>(centralWidget()->layout())) {
    const int i = l->indexOf(PageControl1);
    auto* reihe = new QHBoxLayout;
    reihe->setSpacing(kListenAbstand);
    l->removeWidget(PageControl1);
    reihe->addWidget(ListBoxMEinst);
    // The tabs are never lower than this, nor lower than their pages need (an
    // explicit minimum on the tabs would hide what the pages need).
    auto* mindestens = new QHBoxLayout;
    mindestens->setSpacing(0);
    mindestens->addWidget(PageControl1, 1);
    mindestens->addSpacerItem(new QSpacerItem(0, kRegisterMindestHoehe, QSizePolicy::Fixed, QSizePolicy::Minimum));
    reihe->addLayout(mindestens, 1);
    l->insertLayout(i, reihe, 1);
  }
  // The list's own row changes load (ListBoxMEinstClick); the box's move it along.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { EinstellungsListeAbgleichen(); });

  ErzeugeSendenRegister();
  ErzeugeInfoRegister();
  ErzeugeHilfe();
  connect(BitBtn12, &QPushButton::clicked, this, [this] { BitBtn12Click(); });
  // The calculator goes with the program.
  connect(this, &QObject::destroyed, [] { delete TRechner; });

  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (m_registerWechsel) return;
    QWidget* neu = PageControl1->currentWidget();
    QWidget* alt = m_vorigesRegister;
    if (alt && alt != neu && !PageControl1Changing(alt)) {
      m_registerWechsel = true;
      PageControl1->setCurrentWidget(alt);
      m_registerWechsel = false;
      return;
    }
    m_vorigesRegister = neu;
    PageControl1Change(PageControl1);
  });
  m_vorigesRegister = PageControl1->currentWidget();

  TimerLeerlauf = new QTimer(this);
  TimerLeerlauf->setObjectName(QStringLiteral("TimerLeerlauf"));
  TimerLeerlauf->setInterval(kLeerlaufMs);
  connect(TimerLeerlauf, &QTimer::timeout, this, [this] { ActionListAUpdate(); });
  qApp->installEventFilter(this);
}

THauptRegister TSendEmpf1::GezeigtesRegister() const {
  QWidget* s = PageControl1->currentWidget();
  if (s == TabSheet1) return THauptRegister::Empfangen;
  if (s == TabSheet6) return THauptRegister::Bearbeiten;
  if (s == TabSheet7) return THauptRegister::Farben;
  if (s == TabSheet8) return THauptRegister::Funktionen;
  if (s == TabSheetTerminal) return THauptRegister::Terminal;
  if (s == TabSheet2) return THauptRegister::Einstellungen;
  if (s == TabSheet4) return THauptRegister::Logfile;
  if (s == TabSheet5) return THauptRegister::Info;
  return THauptRegister::Senden;
}

bool TSendEmpf1::PageControl1Changing(QWidget* verlassen) {
  try {
    if (verlassen == TabSheet2 && EinstellungenGeaendert) {
      LoescheDialogBeiMaus();
      bool merken = false;
      const int antwort = MeldungMitMerken(
          QStringLiteral("Sie haben Einstellungen ver\u00e4ndert!\n\n"
                         "Wenn Sie jetzt das Register verlassen, werden diese \u00c4nderungen verworfen!\n\n"
                         "Das verlassen mit Zur\u00fcck abbrechen?"),
          dlg::Typ::Warnung, dlg::Ja | dlg::Nein, 0, dlg::Ja, {QStringLiteral("Zur\u00fcck"), QStringLiteral("Verwerfen")},
          merken, {}, {}, nullptr, dlg::Ja);  // Esc and close keep the changes
      if (antwort != dlg::Nein) return false;
      // The changes stay on the page only; showing it again fills it from the active settings.
      EinstellungenGeaendert = false;
    } else if (verlassen == TabSheet7) {
      FarbenZuweisen();
    } else if (verlassen == TabSheet8) {
      FunktionanBearbeitenAuswahl();
    } else if (verlassen == TabSheet4) {
      LabelFehlerHinweis->clear();
      QPalette p = LabelFehlerHinweis->palette();
      p.setColor(QPalette::WindowText, QColor(0x00, 0x5B, 0x00));
      LabelFehlerHinweis->setPalette(p);
      LabelFehlerHinweis->setVisible(false);
    }
  } catch (...) {
  }
  return true;
}

void TSendEmpf1::EinstellungsFokus(QWidget* unterRegister) {
  if (!unterRegister) return;
  // The sub-tab's first field is the one of the table that lies on it.
  for (const UnterRegisterFokus& f : kEinstellungsFokus)
    if (unterRegister->objectName() == QLatin1String(f.seite) ||
        unterRegister->findChild<QWidget*>(QString::fromLatin1(f.feld))) {
      fokus(findChild<QWidget*>(QString::fromLatin1(f.feld)));
      return;
    }
}

void TSendEmpf1::PageControl1Change(QObject* Sender) {
  try {
    QWidget* seite = PageControl1->currentWidget();
    auto* sniffer = ComboBoxPortSniffler;
    // Hidden with its tab, the choice still counts as shown.
    if (seite != TabSheetTerminal && sniffer && !sniffer->isHidden()) {
      // Leaving the terminal ends sniffing.
      sniffer->setCurrentIndex(sniffer->count() - 1);
      ComboBoxPortSnifflerChange();
      sniffer->setVisible(false);
    }
    if (seite == TabSheet2) {
      if (!Passwort(false)) {
        PageControl1->setCurrentWidget(TabSheet3);
        return;
      }
      TCPIPInfoZurueckstellen();
      auto* unter = findChild<QTabWidget*>(QStringLiteral("PageControl2"));
      if (unter && !unter->property("MitFokusRegel").toBool()) {
        // The settings page joins after the frame: its sub-tabs take their rule on first entry.
        unter->setProperty("MitFokusRegel", true);
        connect(unter, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
      }
      QWidget* unterSeite = InnersteSeite(unter);
      EinstellungsFokus(unterSeite);
      if (unter && unter->currentWidget() && unter->currentWidget()->objectName() == QLatin1String("TabSheet9"))
        SetTCPIPInfo(nullptr);
      if (unterSeite && unterSeite->objectName() == QLatin1String("TabSheet14"))
        Button3Click();
      EinstellungUebergeben();
      MultiTaskCheckListBox1NeuSetzen();
      EinstellungenGeaendert = false;
    } else if (seite == TabSheet4) {
      PageControlLogfileChange();
    } else if (seite == TabSheet1) {
      if (SynMemoE) {
        fokus(SynMemoE);
        SynMemoEnter(SynMemoE);
      }
    } else if (seite == TabSheet3) {
      const bool cts = CpDrv && CpDrv->HwFlow() == hfRTSCTS && CpDrv->SchnittstType() == stCOMRS232;
      MilLed5->setVisible(cts);
      LabelCTSLed5->setVisible(cts);
      if (Sender) FormResize(nullptr);
      fokus(DirectoryListBox1);
      ActiveSynMemo = SynMemoS;
    } else if (seite == TabSheet5) {
      InfoRegisterAktualisieren(Sender != nullptr);
    } else if (seite == TabSheet6) {
      BearbeitenRegisterBetreten();
      QWidget* text = findChild<QWidget*>(QStringLiteral("SynMemoB"));
      fokus(TabelleHAktiv() ? findChild<QWidget*>(QStringLiteral("TabelleH")) : text);
      if (text) SynMemoEnter(text);
    } else if (seite == TabSheet7) {
      fokus(findChild<QWidget*>(QStringLiteral("ListBoxFarben")));
      if (ListBoxFarben) ListBoxFarbenClick();
    } else if (seite == TabSheet8) {
      // The function tab shows its current function itself when it is entered, and hands
      // its list to the edit tab when it is left (SendEmpfFunktionsTabelle.cpp).
      fokus(TabelleA);
    } else if (seite == TabSheetTerminal) {
      fokus(MemoTerminalS);
      const bool strg = tastenStatus().gedrueckt(Taste::Strg) ||
                        QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
      if (strg && sniffer) sniffer->setVisible(true);
    }
    if (FarbenGeaendert) CheckBox7Click(nullptr);
  } catch (...) {
  }
}

void TSendEmpf1::PageControl2Change() {
  try {
    auto* unter = findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    QWidget* seite = unter ? unter->currentWidget() : nullptr;
    if (seite && seite->objectName() == QLatin1String("TabSheet9")) {
      auto* port = findChild<QTabWidget*>(QStringLiteral("PageControl3"));
      auto* com = findChild<QAbstractButton*>(QStringLiteral("RadioButtonCOM"));
      QWidget* ziel = findChild<QWidget*>(com && com->isChecked() ? QStringLiteral("TabSheet17") : QStringLiteral("TabSheet18"));
      if (port && ziel) port->setCurrentWidget(ziel);
      if (!com || !com->isChecked()) SetTCPIPInfo(nullptr);
    }
    QWidget* tief = InnersteSeite(unter);
    EinstellungsFokus(tief);
    if (tief && tief->objectName() == QLatin1String("TabSheet14")) Button3Click();
  } catch (...) {
  }
}

// Runs whenever the program is idle; reads states only where they are shown.
void TSendEmpf1::ActionListAUpdate() {
  try {
    // Counted by selection ranges: a list of thousands of selected files is not walked.
    int gewaehlt = 0;
    for (const QItemSelectionRange& r : FileListBox1->selectionModel()->selection()) gewaehlt += r.height();
    LabelMehrfachInfo->setText(gewaehlt >= 2 ? QStringLiteral("Achtung! es sind ") + QString::number(gewaehlt) +
                                                   QStringLiteral(" Dateien zum Senden ausgew\u00e4hlt!")
                                             : QString());
  } catch (...) {
  }
  try {
    // The function table's menu items follow the focused list.
    FunktionsAktionenAktualisieren();
  } catch (...) {
  }
  try {
    // The port lamps from the line state, only while they are shown.
    const THauptRegister r = GezeigtesRegister();
    const bool verbunden = CpDrv && CpDrv->Connected();
    TLineStatusSet linien;
    if (verbunden && (r == THauptRegister::Info || (r == THauptRegister::Senden && MilLed5->isVisible())))
      linien = CpDrv->GetLineStatus();
    if (r == THauptRegister::Senden && MilLed5->isVisible()) MilLed5->SetLedOn(linien.contains(lsCTS));
    if (r == THauptRegister::Info) {
      const THwFlowControl hw = CpDrv ? CpDrv->HwFlow() : hfNONE;
      MilLed1->SetLedOn(linien.contains(lsCTS));
      MilLed2->SetLedOn(verbunden && (hw == hfNONERTSON || hw == hfRTSCTS));
      MilLed3->SetLedOn(linien.contains(lsDSR));
      MilLed4->SetLedOn(verbunden);
    }
  } catch (...) {
  }
  try {
    BearbeitenAktionenAktualisieren();
  } catch (...) {
  }
}

void TSendEmpf1::FormResize(QObject* Sender) {
  try {
    const bool liste = CheckBox20->isChecked();
    if (liste) ListBoxMEinst->setFixedWidth(EinstellungsListenBreite(EditEBreite->text(), centralWidget()->width()));
    ListBoxMEinst->setVisible(liste);
    FileListBox1->viewport()->update();
    if (Sender)
      StatusBar1->showMessage(QStringLiteral("Fenster Breite: ") + QString::number(frameGeometry().width()) +
                              QStringLiteral(" px  H\u00f6he: ") + QString::number(frameGeometry().height()) +
                              QStringLiteral(" px"));
  } catch (...) {
  }
}

void TSendEmpf1::BitBtn3Click() { close(); }
