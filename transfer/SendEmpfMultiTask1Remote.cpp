// A background channel's side of DNC remote requests and Kermit server
// orders: its sink for the shared remote logic, its answer timer and its
// order handler. Everything a window would show goes into the channel's
// fields; the Kermit listing always covers all files.
#include "transfer/SendEmpfMultiTask1.h"
#include "transfer/Sicherungskopie.h"

#include "settings/DatenPfad.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/EntfernterPfad.h"
#include "port/KermitServer.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/RemoteAnforderung.h"
#include "transfer/SendeEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

// Bytes per read in LeseBemerkungErsteZeile. The size does not change the result, because blocks
// are joined until a line end turns up: a first line of 5000 bytes takes two reads.
constexpr qint64 kLeseBlock = 4096;

// Lets the shared remote logic work on a channel without knowing it. It holds a plain reference to
// the channel, so it must not outlive it; RemoteKern creates it and RemoteFreigeben drops it.
class KanalRemoteSenke final : public TRemoteSenke {
public:
  explicit KanalRemoteSenke(TSendEmpfMultiTask1& k) : K(k) {}

  // Builds a fresh copy at call time, so a folder that CpDrvKermitOrder has just changed is seen
  // by the next call.
  Felder GebeFelder() const override {
    Felder f;
    f.DatenPfadO = K.Einst.F.DatenPfadO;
    f.DatenEXTSichern = K.Einst.F.DatenEXTSichern;
    f.DatenEXTLadenStern = K.DatenEXTLadenStern;
    f.DatenEXTBem = K.Einst.F.DatenEXTBem;
    return f;
  }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) override {
    return K.WandleHEXimStriNachStrimitSteuerzeichen(Stri);
  }
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, K.Umgebung());
  }
  void FehlerProdo(const QString& M1, const QString& M2) override { K.FehlerProdo(M1, M2); }
  // Runs pending events inside the call. Timer and port handlers can therefore run before it
  // returns, and channel state may have changed afterwards.
  void Nachrichten() override { QCoreApplication::processEvents(); }

  // No status line and no control window; the result lives in a field.
  void SetzeEmpfangsErgebnis(const QString& Text, int) override { K.EditE3Text = Text; }
  QString EmpfangsErgebnis() const override { return K.EditE3Text; }
  void SetzeEmpfangsStatus(const QString&) override {}
  void ZeigeEmpfangsDaten(const QString&) override {}
  void SetzeEmpfangsZiel(const QString& Verzeichnis, const QString& Name, const QDateTime& Zeit) override {
    // Without a reception engine there is nowhere to keep the target, and it is dropped.
    if (!K.Empfang) return;
    K.Empfang->RemoteVerzeichnisEmpfangenStri = Verzeichnis;
    K.Empfang->RemoteDateinameEmpfangenStri = Name;
    K.Empfang->RemoteVerzeichnisDateinameEmpfangenDateTime = Zeit;
  }
  // The timer is made on first use. Starting it while it runs begins the interval again, so the
  // latest request sets the moment of the answer.
  void TimerRemoteStarten(int ms) override {
    if (!K.TimerRemote) K.CreateTimerRemote();
    K.TimerRemote->setInterval(ms);
    K.TimerRemote->start();
  }
  void TimerRemoteStoppen() override {
    if (K.TimerRemote) K.TimerRemote->stop();
  }

  // No window to lock, no send tab.
  void SetzeEnabled(bool) override {}
  void SendeSeiteVorbereiten() override {}
  void SendeSeiteFokus() override {}
  // The bytes go to the send engine as cp1252, while the file information is kept even when there
  // is no engine, so DateiInformation can still return it.
  void SetzeSendDaten(const QString& Daten, const QString& DateiInfo) override {
    if (K.Senden) K.Senden->SendDaten = cp1252::encode(Daten);
    K.Label18Caption = DateiInfo;
  }
  bool DatenLadenZumSenden(const QString& Datei) override { return K.DatenLadenZumSenden(Datei); }
  // The channel's send reports through its error flag, which is read right after the call and
  // turned into the result.
  bool DatenSenden() override {
    K.DatenSenden();
    return !K.DatenSendenFehler;
  }
  QString DateiInformation() const override { return K.Label18Caption; }
  // The send engine writes the result itself; a Kermit answer adds no
  // " (Remotemodus)" and colours nothing.
  void SetzeSendeErgebnis(const QString&, int) override {}
  QString SendeErgebnis() const override { return K.EditS3Text; }
  QString ProgrammBemerkung(const QString& Datei) override { return K.LeseBemerkungErsteZeile(Datei); }
  bool SendetGerade() const override { return K.DatenSendenAktiv; }
  void Warten(int ms) override { uhr().schlafe(ms); }

  void SetzeKermitStatus(const QString&) override {}
  QString KermitDateifilter() const override { return QStringLiteral("*.*"); }

private:
  TSendEmpfMultiTask1& K;
};

} // namespace

// The handler captures this, so the driver must not raise an order once the channel is gone.
void TSendEmpfMultiTask1::RemoteEinrichten() {
  if (!CpDrv) return;
  CpDrv->OnKermitOrder = [this](TCommPortDriver*, const QString& Order, const QString& Daten, QString& Error) {
    CpDrvKermitOrder(Order, Daten, Error);
  };
}

// The timer goes first: a late timeout would call RemoteKern and build the logic again. Then the
// logic goes before the sink, since it was constructed on that sink. A later RemoteKern call
// starts afresh.
void TSendEmpfMultiTask1::RemoteFreigeben() {
  if (TimerRemote) {
    TimerRemote->stop();
    delete TimerRemote;
    TimerRemote = nullptr;
  }
  m_remote.reset();
  m_remoteSenke.reset();
}

// Builds sink and logic on first use, the sink first because the logic needs it. Testing m_remote
// is enough, as both are created and released together.
TRemoteBearbeitung& TSendEmpfMultiTask1::RemoteKern() {
  if (!m_remote) {
    m_remoteSenke = std::make_unique<KanalRemoteSenke>(*this);
    m_remote = std::make_unique<TRemoteBearbeitung>(*m_remoteSenke, Einst.U);
    m_remote->KanalModus = true;
  }
  return *m_remote;
}

// Call it only while TimerRemote is null, as TimerRemoteStarten does; otherwise the old timer
// would stay alive as a child of the channel. Being single-shot, it fires once per start.
void TSendEmpfMultiTask1::CreateTimerRemote() {
  TimerRemote = new QTimer(this);
  TimerRemote->setObjectName(QStringLiteral("TimerRemote"));
  TimerRemote->setSingleShot(true);
  connect(TimerRemote, &QTimer::timeout, this, [this] { TimerRemoteTimer(); });
}

void TSendEmpfMultiTask1::TimerRemoteTimer() { RemoteKern().TimerRemoteTimer(CpDrv); }

// The length comes from the reception engine when there is one; otherwise it is the number of
// characters in Daten.
bool TSendEmpfMultiTask1::PruefeUndSetzteRemote(QString& Daten) {
  return RemoteKern().PruefeUndSetzteRemote(Daten, Empfang ? Empfang->EmpfDatenLaenge() : int(Daten.size()));
}

bool TSendEmpfMultiTask1::PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) {
  return RemoteKern().PruefeUndSetzteRemoteStatusSenden(Fehler, Status);
}

// Runs one Kermit order: it gathers rights and folders, lets KermitAuftragAusfuehren do the work,
// hands its error text back through Error and takes over changed folders. A result with a positive
// TimerRemoteMs goes on to the remote logic, which answers later.
void TSendEmpfMultiTask1::CpDrvKermitOrder(const QString& Order, const QString& Daten, QString& Error) {
  TKermitServerEinstellungen e;
  e.RemoteSenden = Einst.U.RemoteSenden;
  e.RemoteSendeverz = Einst.U.RemoteSendeverz;
  e.RemoteUnterVerz = Einst.U.RemoteUnterVerz;
  e.DateiLoeschenErlaubt = Wirt.DateiLoeschenErlaubt();
  e.NurVerzeichnisOhneMaske = true;
  // The configured send folder is the server's root, also after folder changes.
  const QString aktuell = Einst.F.DatenPfadO;
  // Built from the saved setting, which a folder change here does not touch. If LiegtUnterhalb
  // rejects the pair, the current folder serves as root as well.
  const QString konfiguriert = ErstelleDatenPfad(Einst.F.DatenPfadOSave);
  TKermitServerOrdner ordner{LiegtUnterhalb(konfiguriert, aktuell) ? konfiguriert : aktuell, aktuell,
                             Einst.F.DatenPfadS};
  const TKermitAuftrag a = KermitAuftragAusfuehren(Order, Daten, e, ordner);
  Error = a.Error;
  // ordner is both input and output of the order. Without this copy the next order would start in
  // the old folder again.
  if (a.OrdnerGewechselt) {
    Einst.F.DatenPfadO = ordner.DatenPfadO;
    Einst.F.DatenPfadS = ordner.DatenPfadS;
  }
  // A deleted program's remark and document files stay: a channel shows no remark.
  if (a.TimerRemoteMs > 0) RemoteKern().KermitAnforderung(a);
}

// Returns an empty text for an empty path, a file that does not open or an exception, so callers
// need no error handling of their own.
QString TSendEmpfMultiTask1::LeseBemerkungErsteZeile(const QString& Pfad) const {
  if (Pfad.isEmpty()) return QString();
  try {
    QFile f(BegleitdateiName(Pfad, Einst.F.DatenEXTBem, SicherungsEinstellungenKanal().Kopie));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QByteArray zeile;
    for (;;) {
      const QByteArray block = f.read(kLeseBlock);
      // An empty block means the end of the file. What was gathered so far is kept, so a last line
      // without a line break still counts.
      if (block.isEmpty()) break;
      const qsizetype cr = block.indexOf('\r'), lf = block.indexOf('\n');
      // Takes the nearer of the two line ends, or the one that exists. For "O1000\r\nX", cr is 5
      // and lf is 6, so five bytes are kept; with neither, ende is -1 and the whole block is
      // added.
      const qsizetype ende = cr < 0 ? lf : lf < 0 ? cr : qMin(cr, lf);
      if (ende >= 0) {
        zeile += block.left(ende);
        break;
      }
      zeile += block;
    }
    // Decoded after joining; cp1252 uses one byte per character, so a block border cannot split
    // one.
    return cp1252::decode(zeile);
  } catch (...) {
    return QString();
  }
}
