// The main window's side of Kermit: the server orders of the machine, the
// packet trace, directory listings from a Kermit server and the manager
// window's life. The logic is in KermitServer and KermitManager; these methods
// only connect it to the window.
#include "app/SendEmpf.h"
#include "common/FensterPlatz.h"
#include "transfer/EmpfangsEngine.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "port/EntfernterPfad.h"
#include "port/KermitManager.h"
#include "port/LSV2ManagerHilfen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kSonstiges = QStringLiteral("Sonstiges");
constexpr int kManagerAbstandOben = 310;  // default place below the main window's top
constexpr int kManagerAbstandLinks = 10;

void managerStatus(const QString& text) {
  if (KermitManager1) KermitManager1->EditS->setText(text);
}

// The main window as the Kermit manager and the directory reception see it.
class KermitUmgebung final : public TKermitManagerUmgebung, public TKermitVerzeichnisDienste {
public:
  TSendEmpf1& w() { return *SendEmpf1; }
  TCommPortDriver* Port() override { return SendEmpf1 ? w().CpDrv : nullptr; }
  QString DatenPfadO() override { return w().DatenPfadO; }
  QString DatenPfadS() override { return w().DatenPfadS; }
  void SetzeDatenPfadO(const QString& p) override { w().DatenPfadO = p; }
  void SetzeDatenPfadS(const QString& p) override {
    w().DatenPfadS = p;
    if (w().KermitNachbarn.EmpfangsOrdnerZeigen) w().KermitNachbarn.EmpfangsOrdnerZeigen(p);
  }
  void SetzeEnabled(bool s) override {
    if (w().KermitNachbarn.SetzeEnabled) w().KermitNachbarn.SetzeEnabled(s);
  }
  void Timer1Starten(int ms) override {
    if (w().KermitNachbarn.Timer1Starten) w().KermitNachbarn.Timer1Starten(ms);
  }
  void Timer1Stoppen() override {
    if (w().KermitNachbarn.Timer1Stoppen) w().KermitNachbarn.Timer1Stoppen();
  }
  void FehlerProdo(const QString& m1, const QString& m2) override { w().FehlerProdo(m1, m2); }
  bool AutoDateiname() override { return w().AutoDateiname; }
  TKermitVerzeichnisEmpfang& VerzeichnisEmpfang() override { return w().KermitVerzeichnis; }
  bool EmpfRemoteDateiAktiv() override { return SendEmpf1 && w().Empfang && w().Empfang->EmpfRemoteDateiAktiv; }
  void SetzeEmpfRemoteDateiAktiv(bool a) override {
    if (!w().Empfang) return;
    w().Empfang->EmpfRemoteDateiAktiv = a;
    // The manager's lock now waits with the request: its end unlocks.
    if (a) w().Empfang->AnforderungsSperre = true;
  }
  void VerzeichnisWartet(bool a) override {
    if (SendEmpf1 && w().Empfang) w().Empfang->EmpfVerzeichnisAktiv = a;
  }
  void SetzeToolHelpContext(int k) override { w().ToolHelpContext = k; }
  void ManagerStatus(const QString& t) override { managerStatus(t); }
  void VerzeichnisFertig() override { w().SetzteKermitEmpfVerzeichnisDaten(); }
  bool SchnittstellenFehlerMelden() override { return ::SchnittstellenFehlerMelden; }
  void Nachrichten() override { QCoreApplication::processEvents(); }
};
KermitUmgebung g_umgebung;

} // namespace

void TSendEmpf1::KermitEinrichten() {
  if (!CpDrv) return;
  CpDrv->OnKermitOrder = [this](TCommPortDriver* s, const QString& o, const QString& d, QString& e) {
    CpDrvKermitOrder(s, o, d, e);
  };
  CpDrv->OnKermitLogfile = [this](TCommPortDriver* s, const QString& art, const char16_t* p, quint32 n) {
    CpDrvKermitLogfile(s, art, p, n);
  };
  CpDrv->OnKermitReceiveDirectory = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32 f) {
    CpDrvKermitReceiveDirectory(s, p, n, f);
  };
  if (CheckBoxProdokollLogfile) CpDrv->KermitLogfileActive = CheckBoxProdokollLogfile->isChecked();
}

void TSendEmpf1::CpDrvKermitOrder(TCommPortDriver*, const QString& Order, const QString& Daten, QString& Error) {
  // The configured send folder is the server's root; a folder the user chose
  // by hand outside it serves on its own.
  const QString aktuell = ErstelleDatenPfad(DatenPfadO);
  const QString konfiguriert = ErstelleDatenPfad(DatenPfadOSave);
  TKermitServerOrdner ordner{LiegtUnterhalb(konfiguriert, aktuell) ? konfiguriert : aktuell, aktuell,
                             ErstelleDatenPfad(DatenPfadS)};
  const TKermitAuftrag a = KermitAuftragAusfuehren(Order, Daten, KermitServer, ordner);
  Error = a.Error;
  if (a.OrdnerGewechselt) {
    DatenPfadO = ordner.DatenPfadO;
    DatenPfadS = ordner.DatenPfadS;
    if (KermitNachbarn.EmpfangsOrdnerZeigen) KermitNachbarn.EmpfangsOrdnerZeigen(DatenPfadS);
    if (KermitManager1) {
      KermitManager1->EditEEmpfV->setText(DatenPfadS);
      KermitManager1->EditESendeV->setText(DatenPfadO);
    }
  }
  if (!a.GeloeschteDatei.isEmpty()) {
    GeladenerBemerkungDateiName.clear();
    if (KermitNachbarn.ProgrammGeloescht) KermitNachbarn.ProgrammGeloescht(a.GeloeschteDatei);
  }
  if (!a.ManagerStatus.isEmpty()) managerStatus(a.ManagerStatus);
  if (a.TimerRemoteMs > 0 && KermitNachbarn.RemoteAnfordern) KermitNachbarn.RemoteAnfordern(a);
}

void TSendEmpf1::CpDrvKermitLogfile(TCommPortDriver*, const QString& Art, const char16_t* DataPtr, quint32 DataSize) {
  QString text = cp1252::ausLeitungsBytes(DataPtr, qsizetype(DataSize));
  if (!text.isEmpty()) text = WandleStriMitSteuerzeichenNachHEXimStri(u'$', text);
  const QString zeile = Art + QStringLiteral(" (L=%1)  ").arg(DataSize, 2) + text;
  if (Art.startsWith(QLatin1String("Sende")))
    LogfileSenden(zeile);
  else
    LogfileEmpfangen(zeile);
}

void TSendEmpf1::CpDrvKermitReceiveDirectory(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize,
                                             quint32 Error) {
  if (Sender) KermitVerzeichnis.Daten(*Sender, g_umgebung, DataPtr, DataSize, Error);
}

void TSendEmpf1::SetzteKermitEmpfVerzeichnisDaten() {
  if (!KermitManager1) return;
  KermitManager1->ZeigeVerzeichnis(KermitVerzeichnisZerlegen(KermitVerzeichnis.EmpfDatenVerz),
                                   CpDrv ? CpDrv->FKermitDirectory : QString());
}

QList<QRect> TSendEmpf1::KermitManagerFreihalten() {
  // The send page is laid out, shown or not, so that its places are known.
  if (TabSheet3->layout()) TabSheet3->layout()->activate();
  QList<QRect> frei;
  const auto merke = [&](QWidget* w) {
    // On the send page, or in the frame around the pages; not on the other pages.
    QWidget* seite = nullptr;
    for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
      if (p->parentWidget() && p->parentWidget()->parentWidget() == PageControl1) seite = p;
    if (seite ? seite == TabSheet3 && w->isVisibleTo(seite) : w->isVisibleTo(this))
      frei << QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  };
  for (QPushButton* b : findChildren<QPushButton*>()) merke(b);
  for (QWidget* status : std::initializer_list<QWidget*>{Edit1, EditS2, EditS3})
    if (status) merke(status);
  return frei;
}

void TSendEmpf1::KermitManagerAnzeigen(bool Anzeigen) {
  try {
    if (!Anzeigen) {
      if (!KermitManager1) return;
      if (ProgIni) {
        const QRect r = KermitManager1->geometry();
        ProgIni->WriteInteger(kSonstiges, QStringLiteral("MaschinenManager-Oben"), r.top());
        ProgIni->WriteInteger(kSonstiges, QStringLiteral("MaschinenManager-Links"), r.left());
        ProgIni->WriteInteger(kSonstiges, QStringLiteral("MaschinenManager-Breite"), r.width());
        ProgIni->WriteInteger(kSonstiges, QStringLiteral("MaschinenManager-Hoehe"), r.height());
      }
      KermitManager1->close();
      delete KermitManager1;
      KermitManager1 = nullptr;
      return;
    }
    if (!KermitManager1) {
      // A tool window of the main window: it stays in front of it while the
      // focus goes back there, as the LSV2 manager does.
      KermitManager1 = new TKermitManager1(g_umgebung, this);
      const QSize gross = KermitManager1->size();
      const auto lies = [this](const char* schluessel, int standard) {
        return ProgIni ? ProgIni->ReadInteger(kSonstiges, QString::fromLatin1(schluessel), standard) : standard;
      };
      QList<QRect> monitore;
      for (QScreen* s : QGuiApplication::screens()) monitore.append(s->geometry());
      QRect platz = KermitManagerPlatz(lies("MaschinenManager-Oben", y() + kManagerAbstandOben),
                                       lies("MaschinenManager-Links", x() + kManagerAbstandLinks),
                                       lies("MaschinenManager-Breite", gross.width()),
                                       lies("MaschinenManager-Hoehe", gross.height()), monitore);
      // Whole on the screen it opens on, with its frame: the default place below
      // the main window runs off a small screen, as a size stored on a larger one does.
      const QScreen* bildschirm = QGuiApplication::screenAt(platz.topLeft());
      if (!bildschirm) bildschirm = screen();
      const QMargins rahmen = FensterRahmen(*KermitManager1);
      if (bildschirm) platz = FensterImBildschirm(platz, rahmen, bildschirm->availableGeometry());
      // The place no one chose yet keeps the main window's buttons and status
      // fields in sight: the send result must not hide under the manager.
      const bool gespeichert = ProgIni && ProgIni->ValueExists(kSonstiges, QStringLiteral("MaschinenManager-Oben")) &&
                               ProgIni->ValueExists(kSonstiges, QStringLiteral("MaschinenManager-Links"));
      if (bildschirm && !gespeichert) {
        const QSize mindest = KermitManager1->minimumSizeHint().grownBy(rahmen);
        platz = FreierPlatz(platz.marginsAdded(rahmen), mindest, KermitManagerFreihalten(), bildschirm->availableGeometry())
                    .marginsRemoved(rahmen);
      }
      KermitManager1->setGeometry(platz);
    }
    KermitManager1->EditEEmpfV->setText(DatenPfadS);
    KermitManager1->EditESendeV->setText(DatenPfadO);
    KermitManager1->show();
    activateWindow();
  } catch (...) {
    // The manager is a help; its place is not worth a failure.
  }
}
