// The main window's side of the background transfer channels: the MultiTask
// sub-tab of the settings, its [MultiTask] keys, the start and stop passes,
// the status list, and what the channels see of this window.
#include "app/SendEmpf.h"

#include "transfer/MultiTaskKanal.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "common/CFileListBox.h"
#include "platform/MemIniFile.h"
#include "transfer/EmpfSichern.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/SendEmpfMultiTask1.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The section holds one yes/no key per setting name, and under kMultiTaskAktiv the switch for the
// whole background operation.
const QString kMultiTask = QStringLiteral("MultiTask");
const QString kMultiTaskAktiv = QStringLiteral("MultiTaskAktiv");
// Spent after a TCP/IP channel is disconnected in MultiTaskTrennen, before the channel is marked
// free for another setting.
constexpr int kKanalTCPIPWarteMs = 300;
} // namespace

// What a channel sees of the main window: its logs, labels and error box.
class TKanalWirtFenster final : public TKanalWirt {
public:
  // Keeps only a reference, so the window has to outlive this object and whatever still calls
  // through it.
  explicit TKanalWirtFenster(TSendEmpf1& w) : W(w) {}
  QString ProgPfad() const override { return W.ProgPfad; }
  QString EinstPfad() const override { return W.EinstPfad; }
  // A missing check box counts as not ticked, so the channels can ask before the settings pages
  // are built.
  bool ProdokollLogfile() const override { return W.CheckBoxProdokollLogfile && W.CheckBoxProdokollLogfile->isChecked(); }
  QString DatenEXTDoku() const override { return W.DatenEXTDoku; }
  bool MaschinenLogAktiv() const override { return W.CheckBox22 && W.CheckBox22->isChecked(); }
  QString LogfilePfad() const override { return W.LogfilePfad; }
  // Besides the new row, this log also notes a pending write with its writer; the other two log
  // methods here add only the row.
  void FehlerLogEintrag(const QStringList& e) override {
    W.LogEintragOben(W.m_fehlerLog, W.TabSheetFehler, e, true);
    W.m_fehlerLogSchreiber->Vormerken();
  }
  // The channel decides by begrenzt whether the limit applies, while the error and receive logs
  // pass true for it.
  void SendenLogEintrag(const QStringList& e, bool begrenzt) override {
    W.LogEintragOben(W.m_sendenLog, W.TabSheetSendenLogfile, e, begrenzt);
  }
  void EmpfangenLogEintrag(const QStringList& e) override {
    W.LogEintragOben(W.m_empfangenLog, W.TabSheetEmpfangenLogfile, e, true);
  }
  void FehlerMelden(bool NurHinweis, const QString& Text) override { W.FehlerAnzeigen(NurHinweis, Text); }
  void SetzeMultiTaskStatus(const QString& Text) override {
    if (W.LabelMultiTaskStatus) W.LabelMultiTaskStatus->setText(Text);
  }
  bool DateiLoeschenErlaubt() const override { return W.CheckBox19 && W.CheckBox19->isChecked(); }
  void SendenLogAnhaengen(const QStringList& Zeilen) override { W.LogfileSendenAnhaengen(Zeilen); }
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) override {
    W.ZeigeInfoLabelMultiTaskStatus(Farbe, Info);
  }
  void BildschirmschonerAusblenden() override { W.BildschirmschonerAusblenden(); }
  // Every call opens a window of its own, so that several channels can save by hand at once.
  QString HandSichern(TSendEmpfMultiTask1& K, const QString& DateiName, const QString& DateiPfad) override {
    // Serves as the preset result, so a dialog that is left without setting Ergebnis reports that
    // nothing was saved.
    const QString abgebrochen = QStringLiteral(", von Hand nicht gesichert!");
    // A folder that can't be created is reported through the channel, but the dialog opens all the
    // same.
    if (QString grund; !QFileInfo(DateiPfad).isDir() && !ErstelleOrdner(DateiPfad, &grund))
      K.FehlerProdo(QStringLiteral("Fehler (104) Hand-Sichern"), QStringLiteral("Fehler beim Hand-Sichern, Verzeichnis ") +
                                                                   DateiPfad + QStringLiteral(" kann nicht erstellt werden! ") +
                                                                   grund);
    // Has to live as long as the dialog, which is deleted before this method returns.
    TransferUmgebung u = K.Umgebung();
    auto* d = new TEmpfSichern1(u, nullptr);
    // The result is read from the dialog after it has closed, so closing must not delete it; the
    // delete below does that.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->EditFile->setText(DateiName);
    d->DatenEXT = K.Einst.F.DatenEXTSichern;
    d->DatenPfad = DateiPfad;
    // A channel without a receive engine gives an empty program text.
    d->EmpfDaten = K.Empfang ? K.Empfang->EmpfDaten : QString();
    d->MultitaskAktiv = true;
    d->FehlerNurInLogfile = K.Einst.F.FehlerNurInLogfile;
    d->AktEinstellung = K.AktEinstellung;
    d->Sicherung = K.SicherungsEinstellungenKanal().Kopie;
    d->setWindowTitle(QStringLiteral("Multitask Einstellung: ") + K.AktEinstellung +
                      QStringLiteral(" (Empfangene Daten Sichern)"));
    d->Ergebnis = abgebrochen;
    // Runs a nested event loop: this call waits for the user, while events of other channels are
    // still handled.
    d->exec();
    const QString ergebnis = d->Ergebnis;
    delete d;
    return ergebnis;
  }

private:
  TSendEmpf1& W;
};

// Creates the channels' view of the window first, so that it exists even when the tab page is not
// found. Without the page the two lists stay unmade by this method, and the passes below return
// early on the null pointers.
void TSendEmpf1::MultiTaskEinrichten() {
  KanalWirt = std::make_shared<TKanalWirtFenster>(*this);
  QWidget* seite = PageControl2 ? PageControl2->findChild<QWidget*>(QStringLiteral("TabSheetMultiTask")) : nullptr;
  if (!seite) seite = findChild<QWidget*>(QStringLiteral("TabSheetMultiTask"));
  if (!seite) return;
  // The name the tab rules of the frame know it by.
  seite->setObjectName(QStringLiteral("TabSheet14"));
  // Installed on the page, the layout makes the page the parent of each added widget, so nothing
  // here needs deleting.
  auto* l = new QVBoxLayout(seite);
  auto* label122 = new QLabel(QStringLiteral("MultiTask Einstellungen (senden und empfangen im Hindergrund):"));
  label122->setObjectName(QStringLiteral("Label122"));
  auto* label123 = new QLabel(QStringLiteral("Auswahl (Gesetzter Hacken = Aktiv)"));
  label123->setObjectName(QStringLiteral("Label123"));
  MultiTaskCheckListBox1 = new QListWidget;
  MultiTaskCheckListBox1->setObjectName(QStringLiteral("MultiTaskCheckListBox1"));
  CheckBoxMultiTask = new QCheckBox(QStringLiteral("Multi-Task aktiv"));
  CheckBoxMultiTask->setObjectName(QStringLiteral("CheckBoxMultiTask"));
  auto* label124 = new QLabel(QStringLiteral("Aktive Tasks"));
  label124->setObjectName(QStringLiteral("Label124"));
  ListBox1 = new QListWidget;
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  auto* button3 = new QPushButton(QStringLiteral("Aktualisieren"));
  button3->setObjectName(QStringLiteral("Button3"));
  button3->setToolTip(QStringLiteral("Status Informationen aktualisieren"));
  for (QWidget* w : {static_cast<QWidget*>(label122), static_cast<QWidget*>(label123),
                     static_cast<QWidget*>(MultiTaskCheckListBox1), static_cast<QWidget*>(CheckBoxMultiTask),
                     static_cast<QWidget*>(label124), static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(button3)})
    l->addWidget(w);
  // itemChanged also fires when code changes a row, not only on a user's click, which is why
  // MultiTaskCheckListBox1NeuSetzen blocks the list's signals. The check box uses clicked, which
  // setChecked does not emit.
  connect(MultiTaskCheckListBox1, &QListWidget::itemChanged, this, [this] { CheckBoxMultiTaskClick(); });
  connect(CheckBoxMultiTask, &QCheckBox::clicked, this, [this] { CheckBoxMultiTaskClick(); });
  connect(button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  TastenHandler.insert(QStringLiteral("MultiTaskCheckListBox1NeuSetzen"), [this] { MultiTaskCheckListBox1NeuSetzen(); });
  TastenHandler.insert(QStringLiteral("Button3Click"), [this] { Button3Click(); });
}

// Rebuilds the rows from the settings in ComboBox1 and takes each tick from the options. A setting
// without a key, or options not opened yet, gives an unticked row.
void TSendEmpf1::MultiTaskCheckListBox1NeuSetzen() {
  try {
    if (!MultiTaskCheckListBox1) return;
    // Without the blocker, filling the list would run CheckBoxMultiTaskClick and mark the settings
    // as changed although the user did nothing.
    const QSignalBlocker sperre(MultiTaskCheckListBox1);
    MultiTaskCheckListBox1->clear();
    for (int i = 0; i < ComboBox1->count(); ++i) {
      const QString name = ComboBox1->itemText(i);
      auto* item = new QListWidgetItem(name, MultiTaskCheckListBox1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(ProgIni && ProgIni->ReadBool(kMultiTask, name, false) ? Qt::Checked : Qt::Unchecked);
    }
    const QSignalBlocker sperre2(CheckBoxMultiTask);
    CheckBoxMultiTask->setChecked(ProgIni && ProgIni->ReadBool(kMultiTask, kMultiTaskAktiv, false));
    // Set only after list and switch have been read completely; an exception on the way leaves
    // both flags as they were.
    MultiTaskAuswahlAktuell = true;
    MultiTaskAuswahlUebernommen = true;
  } catch (...) {
  }
}

// Writes each row's tick and the switch into the options object; the file follows with its
// UpdateFile, as in SichereProgrammOptionen. Keys of settings no longer listed are not removed
// here.
void TSendEmpf1::MultiTaskCheckListBox1IniSichern() {
  try {
    if (!ProgIni || !MultiTaskCheckListBox1) return;
    for (int i = 0; i < MultiTaskCheckListBox1->count(); ++i) {
      const QListWidgetItem* item = MultiTaskCheckListBox1->item(i);
      ProgIni->WriteBool(kMultiTask, item->text(), item->checkState() == Qt::Checked);
    }
    ProgIni->WriteBool(kMultiTask, kMultiTaskAktiv, CheckBoxMultiTask->isChecked());
  } catch (...) {
  }
}

// Only records that the selection differs from what was last read; no channel is connected or
// disconnected by the click itself.
void TSendEmpf1::CheckBoxMultiTaskClick() {
  MultiTaskAuswahlAktuell = false;
  EinstellungenGeaendert = true;
}

namespace {
// A channel running "M1" on port "COM3" gives "M1 (COM3)".
QString LaufZeile(const MultiTaskKanal& k) {
  return k.AktEinstellung + QStringLiteral(" (") + k.GetAktivePortName() + u')';
}
// A null list or a name without a row counts as not ticked, so in MultiTaskTrennen a running
// setting that has left the list is stopped.
bool Angehakt(QListWidget* liste, const QString& name) {
  for (int i = 0; liste && i < liste->count(); ++i)
    if (liste->item(i)->text() == name) return liste->item(i)->checkState() == Qt::Checked;
  return false;
}
} // namespace

// Goes through the ticked rows and gives each a channel. An empty AktEinstellung marks a channel
// as free. With A, B and C ticked, A current in the main window and B already running, A is
// skipped, B is only listed, and C takes a free channel or a new one.
void TSendEmpf1::MultiTaskVerbinden() {
  try {
    if (!ListBox1) return;
    ListBox1->clear();
    if (!CheckBoxMultiTask->isChecked()) return;
    if (LabelMultiTaskStatus) LabelMultiTaskStatus->setText(QStringLiteral("MultiTask verbinden..."));
    // A copy taken once, so that each channel in this pass is compared with the same state of the
    // main window.
    const MaschinenFelder haupt = AktiveEinstellungen().F;
    for (int i = 0; i < MultiTaskCheckListBox1->count(); ++i) {
      const QListWidgetItem* item = MultiTaskCheckListBox1->item(i);
      if (item->checkState() != Qt::Checked) continue;
      const QString n = item->text();
      // The main window serves its current setting itself.
      if (n == ComboBox1->currentText()) continue;
      bool laeuft = false;
      for (MultiTaskKanal* mk : MultiTaskListe)
        if (mk->AktEinstellung == n) {
          ListBox1->addItem(LaufZeile(*mk));
          laeuft = true;
          break;
        }
      if (laeuft) continue;
      TSendEmpfMultiTask1* k = nullptr;
      // The cast stands in the condition, so k is set only when the loop breaks on a free channel
      // of this class; otherwise it is null and a new one is made.
      for (MultiTaskKanal* mk : MultiTaskListe)
        if (mk->AktEinstellung.isEmpty() && (k = dynamic_cast<TSendEmpfMultiTask1*>(mk))) break;
      if (!k) {
        auto* neu = new TSendEmpfMultiTask1(*KanalWirt, this);
        neu->AktEinstellung = n;
        if (!neu->FormCreate()) {
          // A channel whose set-up failed is never connected, read or reused.
          FehlerProdo(QStringLiteral("Fehler MultiTask erzeugen"),
                      QStringLiteral("Fehler beim erstellen der MultiTask Prozedure ") + n);
          neu->FormClose();
          delete neu;
          continue;
        }
        // Joins the list only after FormCreate succeeded. From here on SchliesseKanaele closes and
        // deletes it.
        MultiTaskListe.append(neu);
        k = neu;
      } else {
        k->AktEinstellung = n;
        k->ZuruecksetzenUndIniLesen();
      }
      // Two connections can't share one interface, so the main window's has precedence. This can
      // be checked only now that the channel has its settings. Emptying the name frees the
      // channel, and the next ticked row can take the same object.
      if (GleicheSchnittstelle(*k, *CpDrv, haupt)) {
        ListBox1->addItem(k->AktEinstellung + QStringLiteral(" (Nicht aktiv, da gleiche Schnittstelle wie aktuelle Einstellung"));
        k->AktEinstellung.clear();
        continue;
      }
      // A failed connection adds no row and leaves the channel in the list, free for reuse.
      if (k->VerbindungClick()) ListBox1->addItem(LaufZeile(*k));
      else k->AktEinstellung.clear();
    }
    if (LabelMultiTaskStatus)
      LabelMultiTaskStatus->setText(ListBox1->count() > 0 ? QStringLiteral("Multitask Aktiv") : QString());
  } catch (...) {
  }
}

// Counterpart of MultiTaskVerbinden: stops running channels whose setting is no longer wanted. A
// channel stays when the switch is on, its row is ticked, it is not the main window's current
// setting and it does not use the main window's interface.
void TSendEmpf1::MultiTaskTrennen() {
  try {
    if (!ListBox1) return;
    ListBox1->clear();
    if (LabelMultiTaskStatus) LabelMultiTaskStatus->clear();
    const MaschinenFelder haupt = AktiveEinstellungen().F;
    for (MultiTaskKanal* k : MultiTaskListe) {
      const QString n = k->AktEinstellung;
      if (n.isEmpty()) continue;
      bool bleibt = CheckBoxMultiTask->isChecked() && n != ComboBox1->currentText() && Angehakt(MultiTaskCheckListBox1, n);
      if (bleibt) {
        // Compared again here because the main window may have changed to this interface since the
        // channel was connected.
        const auto* kanal = dynamic_cast<const TSendEmpfMultiTask1*>(k);
        if (kanal && GleicheSchnittstelle(*kanal, *CpDrv, haupt)) {
          ListBox1->addItem(n + QStringLiteral(" (Nicht aktiv, da gleiche Schnittstelle wie aktuelle Einstellung"));
          bleibt = false;
        }
      }
      if (bleibt) {
        ListBox1->addItem(LaufZeile(*k));
        continue;
      }
      // Either answer leads to TrennenClick; "Warten" merely delays it until the transfer has
      // ended. The name must still be set here, as the question shows it.
      if (k->EmpfDatenAktiv) WarteAufKanal(k, true);
      if (k->DatenSendenAktiv) WarteAufKanal(k, false);
      k->TrennenClick();
      if (k->IstTCPIP()) WarteMitNachrichten(kKanalTCPIPWarteMs);
      // Cleared last, since it releases the channel. The object stays in the list for the next
      // MultiTaskVerbinden.
      k->AktEinstellung.clear();
    }
    if (LabelMultiTaskStatus && ListBox1->count() > 0) LabelMultiTaskStatus->setText(QStringLiteral("Multitask Aktiv"));
  } catch (...) {
  }
}

// Lists anew from the channels without touching a connection. Rows marked "Nicht aktiv" disappear,
// because those channels have an empty name.
void TSendEmpf1::Button3Click() {
  if (!ListBox1) return;
  ListBox1->clear();
  for (MultiTaskKanal* k : MultiTaskListe) {
    if (k->AktEinstellung.isEmpty()) continue;
    ListBox1->addItem(LaufZeile(*k) + (k->IfConnected() ? QStringLiteral(" verbunden") : QStringLiteral(" nicht verbunden")));
  }
}

// Feeds the program to be sent into the first channel of the class as if its port had received it,
// whether or not that channel is connected.
void TSendEmpf1::BitBtn47Click() {
  SetzeSanduhr(true);
  try {
    TSendEmpfMultiTask1* kanal = nullptr;
    for (MultiTaskKanal* k : MultiTaskListe)
      if ((kanal = dynamic_cast<TSendEmpfMultiTask1*>(k))) break;
    if (kanal) {
      const QString abschluss = SendAbschlussZ.isEmpty() ? QString() : HEXStriToStri(SendAbschlussZ);
      // Whole pieces as the port would deliver them, then the rest with the end characters.
      const auto fuettern = [&](const QByteArray& programm) {
        constexpr size_t stueck = TEmpfangsEngine::kSimulationsStueck;
        const std::u16string daten = cp1252::alsLeitungsBytes(programm);
        // Rounds down to whole pieces. With 10 characters and a piece of 4, ganze is 8: two calls
        // start at 0 and 4, and the last one carries the remaining 2 plus the end characters.
        const size_t ganze = daten.size() - daten.size() % stueck;
        for (size_t i = 0; i < ganze; i += stueck) kanal->CpDrvReceiveData(daten.data() + i, stueck, 0);
        // When the length divides evenly, substr starts exactly at the end, which is allowed and
        // yields an empty text, so only the end characters remain.
        const std::u16string rest = daten.substr(ganze) + cp1252::alsLeitungsBytes(abschluss);
        if (!rest.empty()) kanal->CpDrvReceiveData(rest.data(), quint32(rest.size()), 0);
      };
      if (MehrfachauswahlBeimSenden && FileListBox1->AusgewaehltAnzahl() > 1) {
        GewaehlteDateienLaden([&] {
          fuettern(SendDaten());
          return true;
        });
      } else {
        fuettern(SendDaten());
      }
    }
  } catch (...) {
  }
  // Stands after the catch so that the hourglass also goes when feeding throws.
  SetzeSanduhr(false);
}
