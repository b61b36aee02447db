/*
 * Runs one transfer channel beside the main window: a port driver, a receive engine and a send
 * engine that report to the host object Wirt instead of to controls. Incoming data pass from CpDrv
 * through CpDrvReceiveData into Empfang, which calls back into a sink that saves them with the
 * shared saving core. Outgoing programs are loaded into Senden by DatenLadenZumSenden and sent by
 * DatenSenden. Both engines work on the one driver and on the settings that IniLesen puts into
 * Einst. FormCreate builds the parts in order of dependence, and FormClose takes them down.
 */
#include "transfer/SendEmpfMultiTask1.h"

#include "settings/DatenPfad.h"
#include "common/Protokolle.h"
#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "editor/HurcoPruefziffer.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPTransport.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/IntervallTimer.h"
#include "transfer/RemoteAnforderung.h"
#include "transfer/SendeEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <exception>
#include <stdexcept>

namespace {

const QString kMultitask = QStringLiteral("Multitask: ");

// The reception engine's view of a channel: results live in fields, status
// lines go to the main window's multitask label.
class KanalEmpfangsSenke final : public TEmpfangsSenke {
public:
  explicit KanalEmpfangsSenke(TSendEmpfMultiTask1& k) : K(k) {}
  // Calls that only concern window controls have empty bodies here and below, as a channel has
  // none of them.
  void SetzeEnabled(bool) override {}
  // Runs the event loop from inside the engine, so timers and port events of this and other
  // channels can arrive before it returns.
  void Nachrichten() override { QCoreApplication::processEvents(); }
  void SetzeSendeStatus(const QString&) override {}
  void SetzeEmpfangsStatus(const QString&) override {}
  QString EmpfangsStatus() const override { return QString(); }
  // The engine reads this text back through EmpfangsErgebnis, so it must be stored even though
  // nothing displays it; the colour is dropped.
  void SetzeEmpfangsErgebnis(const QString& Text, int) override { K.EditE3Text = Text; }
  QString EmpfangsErgebnis() const override { return K.EditE3Text; }
  // Clears text and file name together, so that the result of the last reception cannot be taken
  // for that of the new one.
  void EmpfangBeginnt() override {
    K.EditE3Text.clear();
    K.EmpfangenerDateiName.clear();
  }
  void ZeigeEmpfangsSeite() override {}
  void BildschirmschonerAusblenden() override { K.Wirt.BildschirmschonerAusblenden(); }
  void ZeigeDaten(const QString&) override {}
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) override {
    K.Wirt.ZeigeInfoLabelMultiTaskStatus(Farbe, Info);
  }
  void FehlerProdo(const QString& M1, const QString& M2) override { K.FehlerProdo(M1, M2); }
  // Every caller of the engine logs the result of a save or a failure: green
  // unless it says "nicht gesichert" (the log makes that red).
  void LogfileEmpfangen(const QString& Text) override { K.LogfileEmpfangen(2, Text); }
  // Defined further down, because the saving needs KanalSicherung, which is declared after this
  // class.
  void EmpfDatenSichern() override;
  void EmpfDatenMehrfacherkennungSichern() override;
  void PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) override {
    K.PruefeUndSetzteRemoteStatusSenden(Fehler, Status);
  }
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, K.Umgebung());
  }
  QString HEXStriToStri(const QString& HStri) override { return K.HEXStriToStri(HStri); }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) override {
    return K.WandleHEXimStriNachStrimitSteuerzeichen(Stri);
  }
  void SetzeManagerStatus(bool, const QString&) override {}

private:
  // The channel owns this sink, so the reference stays valid as long as the sink exists.
  TSendEmpfMultiTask1& K;
};

// The saving core's view of a channel.
class KanalSicherung final : public TSicherungsSenke {
public:
  explicit KanalSicherung(TSendEmpfMultiTask1& k) : K(k) {}
  void Nachrichten() override { QCoreApplication::processEvents(); }
  void SetzeSanduhr(bool An) override { ::SetzeSanduhr(An); }
  void SetzeEmpfangsStatus(const QString&) override {}
  QString EmpfangsStatus() const override { return QString(); }
  // Keeps the colour for the log entry that follows. Colour 0 changes only the text: a result set
  // with 3 and then with 0 is still logged with 3.
  void SetzeEmpfangsErgebnis(const QString& t, int Farbe) override {
    K.EditE3Text = t;
    if (Farbe != 0) m_farbe = Farbe;
  }
  QString EmpfangsErgebnis() const override { return K.EditE3Text; }
  void SetzeMehrfachInfo(const QString&) override {}
  void SetzeBakInfo(const QString&) override {}
  void ZeigeDaten(const QString&) override {}
  void LeereDaten() override {}
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) override {
    // An empty Info stays empty, so that clearing the label does not leave the bare prefix
    // standing.
    K.Wirt.ZeigeInfoLabelMultiTaskStatus(Farbe, Info.isEmpty() ? Info : kMultitask + Info);
  }
  void FehlerProdo(const QString& a, const QString& b) override { K.FehlerProdo(a, b); }
  // The colour the result was given: a remote request keeps 1.
  void LogfileEmpfangen(const QString& t) override { K.LogfileEmpfangen(m_farbe, t); }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override {
    return K.WandleHEXimStriNachStrimitSteuerzeichen(s);
  }
  void Gesichert(const QString& Datei) override { K.EmpfangenerDateiName = Datei; }
  // The window's dialog texts as error-log entries: the first line is the
  // heading, the rest the text; the data are saved all the same.
  void PruefzifferPruefung(QString& Stri) override {
    // The two outcomes tested next are reported; any other passes without an entry. Stri itself is
    // not changed here.
    const THurcoPruefung p = PruefzifferPruefen(K.HurcoZeichen, Stri);
    if (p.Status != HurcoPruefStatus::NichtGefunden && p.Status != HurcoPruefStatus::Abweichung) return;
    const QString text = HurcoPruefMeldung(p).Text;
    // With "A\r\rB" zeile is 1 and rest stops at 3, giving heading "A" and text "B". Without a
    // carriage return zeile is -1, left(-1) returns the whole text as the heading and the second
    // part is empty.
    const qsizetype zeile = text.indexOf(u'\r');
    qsizetype rest = zeile;
    while (rest >= 0 && rest < text.size() && text[rest] == u'\r') ++rest;
    K.FehlerProdo(text.left(zeile), zeile < 0 ? QString() : text.mid(rest));
  }
  void HandSichernAuto(const QString& N, const QString& Pfad) override {
    try {
      // The host's message is added to the result text. An exception is dropped here, so that this
      // extra step cannot break off the saving.
      K.EditE3Text += K.Wirt.HandSichern(K, N, Pfad);
    } catch (...) {
    }
  }
  bool PruefeUndSetzteRemote(QString& Daten) override { return K.PruefeUndSetzteRemote(Daten); }
  void PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) override {
    K.PruefeUndSetzteRemoteStatusSenden(Fehler, Status);
  }
  void RemoteAntwortenLeeren() override { K.RemoteKern().Anforderung.EmpfangsEndeLeeren(); }

private:
  TSendEmpfMultiTask1& K;
  // Starts at 1 for each save, because sichereKanal creates a new object every time.
  int m_farbe = 1;
};

// Saves the reception with the shared core, one program or several.
void sichereKanal(TSendEmpfMultiTask1& K, void (*sichern)(TSicherungsSenke&, SicherungsEinstellungen, EmpfangsDaten)) {
  KanalSicherung s(K);
  try {
    // Settings and received data are gathered anew for each save, so a change of settings counts
    // from the next program on.
    sichern(s, K.SicherungsEinstellungenKanal(), EmpfangsDatenVon(*K.Empfang, *K.CpDrv));
  } catch (...) {
    // Exceptions end here as a log entry and do not reach the receive engine, which called the
    // save.
    K.FehlerProdo(QStringLiteral("Fehler (105) Sichern"), QStringLiteral("Fehler beim Sichern der Daten! "));
  }
}

// The leading :: picks the free function of the saving core; without it the name would mean this
// member.
void KanalEmpfangsSenke::EmpfDatenSichern() { sichereKanal(K, ::EmpfDatenSichern); }

void KanalEmpfangsSenke::EmpfDatenMehrfacherkennungSichern() { sichereKanal(K, ::EmpfDatenMehrfacherkennungSichern); }

// The send engine's view of a channel: no Esc, no progress, no lamps.
class KanalSendeSenke final : public TSendeSenke {
public:
  // The start of the timer comes in as a function, because the timer is created on demand and its
  // duration depends on the current settings.
  KanalSendeSenke(TSendEmpfMultiTask1& k, std::function<void()> starteCTS) : K(k), m_starteCTS(std::move(starteCTS)) {}
  void Nachrichten() override { QCoreApplication::processEvents(); }
  bool IfConnected() override { return K.IfConnected(); }
  bool EscGedrueckt() override { return false; }
  int TCPIPSendeBytes(const QByteArray& Bytes) override { return K.TCPIPSendeBytes(Bytes); }
  void StarteTimerCTSTimeout() override { m_starteCTS(); }
  void StoppeTimerCTSTimeout() override {
    // The timer exists only after the first wait for CTS, so a stop may come before there is one.
    if (K.TimerCTSTimeout) K.TimerCTSTimeout->stop();
  }
  // The timer sets this flag when it runs out; the engine polls it here and resets it through
  // SetzeCTSTimeout.
  bool CTSTimeout() const override { return K.CTSTimeout; }
  void SetzeCTSTimeout(bool An) override { K.CTSTimeout = An; }
  void SetzeSendeStatus(const QString&) override {}
  void SetzeEmpfangsStatus(const QString&) override {}
  void SetzeSendeErgebnis(const QString& Text, int) override { K.EditS3Text = Text; }
  void SetzeCTSLampe(bool) override {}
  void ZeigeFortschritt(bool) override {}
  void SetzeFortschrittMax(int) override {}
  void SetzeFortschritt(int) override {}
  void SetzeLSV2ManagerStatus(const QString&) override {}
  void FehlerProdo(const QString& a, const QString& b) override { K.FehlerProdo(a, b); }
  void LogfileSenden(const QString& Text) override { K.LogfileSenden(Text); }
  // The caption is built by DatenLadenZumSenden and describes the file loaded last.
  QString DateiInfo() const override { return K.Label18Caption; }
  void SendeSeiteZuruecksetzen(QObject*) override {}
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, K.Umgebung());
  }
  void KonvertiereDatenSenden(int Typ, QString& Daten) override {
    ::KonvertiereDatenSenden(K.HurcoZeichen, Typ, Daten, K.Umgebung());
  }
  QString HEXStriToStri(const QString& HStri) override { return K.HEXStriToStri(HStri); }

private:
  TSendEmpfMultiTask1& K;
  std::function<void()> m_starteCTS;
};

} // namespace

TSendEmpfMultiTask1::TSendEmpfMultiTask1(TKanalWirt& W, QObject* Owner) : QObject(Owner), Wirt(W) {}

TSendEmpfMultiTask1::~TSendEmpfMultiTask1() {
  // The engines hold references to the driver and the sinks: they go first.
  FreigebenSockets();
  // CpDrv is a child of this object and is deleted by the QObject base after this body, so it
  // outlives both engines.
  Senden.reset();
  Empfang.reset();
}

// Turns a list of extensions into a file mask: ".H;.NC" gets a leading star and becomes
// "*.H;*.NC". A single "." would give "*.", which is widened to "*.*". An empty list gives "*".
QString TSendEmpfMultiTask1::LadeMaske(const QString& DatenEXT) {
  QString m = u'*' + DatenEXT;
  // Runs from the back, so an inserted star does not shift the positions still to be checked.
  for (qsizetype i = m.size() - 2; i >= 0; --i)
    if (m[i] == u';' && m[i + 1] == u'.') m.insert(i + 1, u'*');
  return m == u"*." ? QStringLiteral("*.*") : m;
}

bool TSendEmpfMultiTask1::FormCreate() {
  ProgPfad = Wirt.ProgPfad();
  EinstPfad = Wirt.EinstPfad();
  // Checked before anything is created. A missing settings file would otherwise read as empty, and
  // the channel would run on defaults.
  if (AktEinstellung.isEmpty() || !QFileInfo(EinstPfad + AktEinstellung).isFile()) {
    FehlerProdo(QStringLiteral("MultTaskstart"), QStringLiteral("Die Einstellungen-Laden Datei \"") + AktEinstellung +
                                                      QStringLiteral("\" wurde nicht gefunden!\r\n"
                                                                     "Das Multitask empfangen und senden wurde nicht gestartet!"));
    return false;
  }
  EmpfDatenAktiv = false;
  DatenSendenAktiv = false;
  try {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once per start; the interval is set by IniLesen.
    Timer1->setSingleShot(true);
    CpDrv = new TCommPortDriver(this);
    CpDrv->setObjectName(QStringLiteral("CpDrv"));
    // Gives the driver its basic values first; IniLesen reads them back as defaults for keys
    // missing in the file.
    SetzePortWerte(*CpDrv, MaschinenPortWerte());
    CpDrv->OnReceiveData = [this](TCommPortDriver*, const char16_t* p, quint32 n, quint32 e) {
      CpDrvReceiveData(p, n, e);
    };
    CpDrv->OnLeitungGetrennt = [this](TCommPortDriver*) {
      // The driver exists before the engine and also after it in FormClose, so the engine may be
      // absent when this comes.
      if (Empfang) Empfang->LeitungGetrennt();
    };
    CpDrv->OnTCPIPSendeString = [this](const QString& s) { return TCPIPSendeString(s); };
    CpDrv->OnTCPIPIfConnected = [this] { return IfConnected(); };
    CpDrv->OnTCPIPDatenEmpfangen = [this](const QString& s) { TCPIPDatenEmpfangen(s); };
    CpDrv->OnTCPIPVerbindungsEnde = [this](TCommPortDriver*) { TCPIPVerbindungsEnde(); };
    CpDrv->OnProtokollFehler = [this](TCommPortDriver*, const QString& t) { TCPIPProtokollFehler(t); };
    RemoteEinrichten();
    ErzeugeSockets();
    // The table serves both the check and conversion of received data and the conversion before
    // sending.
    HurcoZeichen.Fuellen();
    // The sink must exist before the engine, whose constructor takes it by reference.
    m_empfangsSenke = std::make_unique<KanalEmpfangsSenke>(*this);
    Empfang = std::make_unique<TEmpfangsEngine>(*m_empfangsSenke, Einst.U, *CpDrv, Timer1);
    Empfang->KanalModus = true;
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Called by the send sink when a wait for CTS begins.
    m_sendeSenke = std::make_unique<KanalSendeSenke>(*this, [this] {
      if (!TimerCTSTimeout) CreateTimerCTSTimeout();
      // The time-out of the settings now in use, also for a reused channel.
      const int s = Einst.U.CTSSendeTimeout < kCTSMindestens ? kCTSErsatz : Einst.U.CTSSendeTimeout;
      // A running timer is left alone, so repeated calls during one wait do not push the time-out
      // back. The setting is in seconds: 30 gives 30000 ms.
      if (!TimerCTSTimeout->isActive()) {
        TimerCTSTimeout->setInterval(s * 1000);
        TimerCTSTimeout->start();
      }
    });
    Senden = std::make_unique<TSendeEngine>(*m_sendeSenke, Einst.U, *CpDrv, DatenSendenAktiv, DatenSendenFehler);
    Senden->KanalModus = true;
    ProtokolleEinrichten();
    m_eingerichtet = true;
    // Comes last, because IniLesen passes the values on to driver, engines and timer and skips
    // those that do not exist yet.
    ZuruecksetzenUndIniLesen();
    return true;
  } catch (...) {
    // Exceptions are not passed on; the caller learns of the failure only from the return value.
    return false;
  }
}

void TSendEmpfMultiTask1::CreateTimerCTSTimeout() {
  TimerCTSTimeout = new QTimer(this);
  TimerCTSTimeout->setObjectName(QStringLiteral("TimerCTSTimeout"));
  TimerCTSTimeout->setSingleShot(true);
  // The timer only raises the flag; the send engine sees it at its next poll and acts on it.
  connect(TimerCTSTimeout, &QTimer::timeout, this, [this] { CTSTimeout = true; });
}

// Puts the channel in its starting state, also when it is used again with other settings.
void TSendEmpfMultiTask1::ZuruecksetzenUndIniLesen() {
  EmpfangenerDateiName.clear();
  // Old data are dropped before the new settings are read, so that nothing from the previous use
  // is saved or sent under them.
  if (Empfang) Empfang->EmpfDaten.clear();
  if (Senden) Senden->SendDaten.clear();
  try {
    // A missing file reads as empty: every key takes its default.
    TMemIniFile ini(EinstPfad + AktEinstellung);
    IniLesen(ini);
  } catch (...) {
  }
  // Follows the reading, so that the protocols are brought up to date with the new values.
  ProtokolleAktualisieren();
}

// Reads the settings into Einst and hands them to the parts that keep values of their own. It can
// be called again at any time; whatever does not exist is skipped.
void TSendEmpfMultiTask1::IniLesen(const TMemIniFile& Ini) {
  try {
    // The Kermit keys default to the driver's values, as in the main window.
    if (CpDrv) Einst.P = LesePortWerte(*CpDrv);
    const QStringList fehler = LeseMaschinenEinstellungen(Ini, Einst, true);
    // Invalid values are reported together in one entry, and the reading goes on with the values
    // in Einst.
    if (!fehler.isEmpty())
      FehlerProdo(QStringLiteral("Fehler (113) Fehler beim Laden der Einstellungen"),
                  QStringLiteral("Ung\u00fcltige Werte in ") + Ini.FileName() + QStringLiteral("\r\n") +
                      fehler.join(QStringLiteral("\r\n")));
    // The same lower limit as at the start of the timer, applied here so that other users of
    // Einst.U see the corrected value too.
    if (Einst.U.CTSSendeTimeout < kCTSMindestens) Einst.U.CTSSendeTimeout = kCTSErsatz;
    DatenEXTLadenStern = LadeMaske(Einst.F.DatenEXTLaden);
    if (CpDrv) {
      SetzePortWerte(*CpDrv, Einst.P);
      CpDrv->LSV2Zeilenende = HEXStriToStri(Einst.U.ZeilenEnde);
    }
    if (Senden) {
      Senden->TCPIPSendeBlocklaenge = Einst.F.TCPIPSendeBlocklaenge;
      // Stream sending needs both conditions: a protocol other than UDP and no baud rate
      // emulation. If either fails, it is off.
      Senden->TCPIPStrom = Einst.F.AktTCPProdokollType != ptUDP && !Einst.F.TCPIPBaudrateEmulieren;
      Senden->SendenKonvertierenTyp = Einst.F.SendenKonvertierenTyp;
    }
    if (Timer1) Timer1->setInterval(EmpfangsEndeIntervallMs(Einst.U.AutoEmpfEnde));
    SocketEinstellungen();
  } catch (...) {
  }
}

void TSendEmpfMultiTask1::FormClose() {
  OrdnerUeberwTimerFree();
  // Has its own try block, so that a failed disconnect does not keep the parts below from being
  // released.
  try {
    TrennenClick();
  } catch (...) {
  }
  try {
    // The timers stop first, since their handlers work on the engines released below.
    if (Timer1) Timer1->stop();
    if (TimerCTSTimeout) TimerCTSTimeout->stop();
    RemoteFreigeben();
    FreeTimerClientSocketOpen();
    FreigebenSockets();
    Senden.reset();
    Empfang.reset();
    ProtokolleFreigeben();
    // The driver goes after sockets, engines and protocols, which use it. The pointer is then
    // cleared because IniLesen and GleicheSchnittstelle test it.
    delete CpDrv;
    CpDrv = nullptr;
    m_eingerichtet = false;
  } catch (...) {
  }
}

void TSendEmpfMultiTask1::EmpfangBeimBeendenVerwerfen() {
  if (Empfang) Empfang->BeimBeendenVerwerfen();
  StatusUebernehmen();
}

// Copies the engine's state into the channel's own field, which does not follow by itself. Call it
// after each engine call that can begin or end a reception.
void TSendEmpfMultiTask1::StatusUebernehmen() {
  if (Empfang) EmpfDatenAktiv = Empfang->EmpfDatenAktiv;
}

// Entry point for data from the driver. The status is taken over after every packet, since a
// single one may begin or end a reception.
void TSendEmpfMultiTask1::CpDrvReceiveData(const char16_t* DataPtr, quint32 DataSize, quint32 Error) {
  if (!Empfang) return;
  Empfang->PaketEmpfangen(DataPtr, DataSize, Error);
  StatusUebernehmen();
}

// Runs when the interval derived from AutoEmpfEnde is over and leaves the decision to the engine.
void TSendEmpfMultiTask1::Timer1Timer() {
  if (!Empfang) return;
  Empfang->Timer1Timer();
  StatusUebernehmen();
}

// Returns true only if the complete load succeeded; call DatenSenden after that.
bool TSendEmpfMultiTask1::DatenLadenZumSenden(const QString& Pfad) {
  if (!Senden) return false;
  // Emptied before the file is opened, so that a failed load does not leave the previous program
  // ready for sending.
  Senden->SendDaten.clear();
  EditS3Text.clear();
  try {
    QFile f(Pfad);
    // The message travels as local 8-bit text, because std::runtime_error takes no QString; the
    // handler below converts it back the same way.
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toLocal8Bit().constData());
    Senden->SendDaten = f.readAll();
    const QFileInfo info(Pfad);
    // For a file P1.H of 1200 bytes this gives "P1.H (1200 Byte)  " followed by the file's date.
    // The sink returns it as DateiInfo.
    Label18Caption = info.fileName() + QStringLiteral(" (") + QString::number(info.size()) + QStringLiteral(" Byte)  ") +
                     GebeDateiDatumText(Pfad);
    Wirt.SetzeMultiTaskStatus(kMultitask + AktEinstellung + QStringLiteral("  Sende Datei: ") + Label18Caption);
    return true;
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler (109) Daten-Laden"), QStringLiteral("Fehler beim Laden der Datei (") + Pfad +
                                                                QStringLiteral(")! ") + QString::fromLocal8Bit(e.what()));
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (109) Daten-Laden"),
                QStringLiteral("Fehler beim Laden der Datei (") + Pfad + QStringLiteral(")! "));
  }
  return false;
}

void TSendEmpfMultiTask1::DatenSenden() {
  if (!Senden) return;
  Senden->DatenSenden(this);
}

// --- logs ---------------------------------------------------------------------------

void TSendEmpfMultiTask1::FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) {
  try {
    Wirt.FehlerLogEintrag(FehlerEintrag(uhr().jetzt(), FehlerM1, FehlerM2, AktEinstellung, true));
    MaschinenLogfile(FehlerM1, FehlerM2, true);
    Wirt.BildschirmschonerAusblenden();
    Wirt.FehlerMelden(Einst.F.FehlerNurInLogfile, QStringLiteral("Multitask Einstellung: ") + AktEinstellung +
                                                      QStringLiteral("\r\r") + FehlerM1 + QStringLiteral("\r\r") + FehlerM2);
  } catch (...) {
  }
}

void TSendEmpfMultiTask1::MaschinenLogfile(const QString& FehlerM1, const QString& FehlerM2, bool Fehler) {
  try {
    if (!Wirt.MaschinenLogAktiv()) return;
    // Taken once, so that the date in the file name and the time in the entry agree even around
    // midnight.
    const QDateTime jetzt = uhr().jetzt();
    MaschinenLogAnhaengen(MaschinenLogDateiname(Wirt.LogfilePfad(), jetzt.date(), AktEinstellung),
                          Fehler ? FehlerEintrag(jetzt, FehlerM1, FehlerM2, AktEinstellung, true)
                                 : QStringList{QStringLiteral("Wann: ") + LogZeitStempel(jetzt) +
                                                   QStringLiteral("  Multitask Einstellung: ") + AktEinstellung,
                                               QStringLiteral("Info: ") + FehlerM1, QStringLiteral(" ")});
  } catch (...) {
  }
}

void TSendEmpfMultiTask1::LogfileSenden(const QString& Text) {
  try {
    Wirt.SetzeMultiTaskStatus(kMultitask + Text);
    Wirt.SendenLogEintrag(InfoEintrag(uhr().jetzt(), Text, AktEinstellung, true), !Wirt.ProdokollLogfile());
    MaschinenLogfile(Text, QString(), false);
  } catch (...) {
  }
}

void TSendEmpfMultiTask1::LogfileEmpfangen(int Farbe, const QString& Text) {
  try {
    // The wording overrides the colour passed in. Whoever rewords the messages of the saving core
    // must keep this phrase, or failed saves will be logged in the colour of good ones.
    if (Text.contains(QStringLiteral("nicht gesichert"))) Farbe = 3;
    Wirt.SetzeMultiTaskStatus(kMultitask + Text);
    Wirt.ZeigeInfoLabelMultiTaskStatus(Farbe, kMultitask + Text);
    Wirt.EmpfangenLogEintrag(InfoEintrag(uhr().jetzt(), Text, AktEinstellung, true));
    MaschinenLogfile(Text, QString(), false);
  } catch (...) {
  }
}

QString TSendEmpfMultiTask1::HEXStriToStri(const QString& HStri) {
  // The leading :: calls the free function; the channel adds its own error handler, so that a bad
  // hex string is logged under this channel's settings name.
  return ::HEXStriToStri(HStri, [this](const QString& a, const QString& b) { FehlerProdo(a, b); });
}

QString TSendEmpfMultiTask1::WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) {
  return ::WandleHEXimStriNachStrimitSteuerzeichen(Stri, [this](const QString& a, const QString& b) { FehlerProdo(a, b); });
}

// Bundles the callbacks for the shared conversion functions. They capture this, so the result must
// not be kept longer than the channel.
TransferUmgebung TSendEmpfMultiTask1::Umgebung() {
  TransferUmgebung u;
  u.FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  u.WandleHEXimStriNachStrimitSteuerzeichen = [this](const QString& t) {
    return WandleHEXimStriNachStrimitSteuerzeichen(t);
  };
  return u;
}

SicherungsEinstellungen TSendEmpfMultiTask1::SicherungsEinstellungenKanal() const {
  SicherungsEinstellungen e = SicherungsEinstellungenAus(Einst, Wirt.DatenEXTDoku());
  e.DatenPfadS = Einst.F.DatenPfadS;
  // A pointer to the channel's own table, not a copy; the returned settings are valid only while
  // the channel lives.
  e.Hurco = &HurcoZeichen;
  // Naming, copying and the saving itself each have their own switch for channel mode, and all
  // three must be set.
  e.Namen.KanalModus = true;
  e.KanalModus = true;
  e.Kopie.KanalModus = true;
  e.AktEinstellung = AktEinstellung;
  e.EmpfFensterZuruecksetzen = false;
  return e;
}

// Tells whether a channel and the main window would use the same connection. The interface types
// must match first; serial ports are then compared by name, network connections by the addresses
// that count for the protocol type.
bool GleicheSchnittstelle(const TSendEmpfMultiTask1& Kanal, const TCommPortDriver& HauptPort,
                          const MaschinenFelder& Haupt) {
  // A channel without a driver, as before FormCreate or after FormClose, occupies nothing.
  if (!Kanal.CpDrv || Kanal.CpDrv->SchnittstType() != HauptPort.SchnittstType()) return false;
  if (HauptPort.SchnittstType() == stCOMRS232) return HauptPort.PortName() == Kanal.GetAktivePortName();
  const MaschinenFelder& k = Kanal.Einst.F;
  if (k.AktTCPProdokollType != Haupt.AktTCPProdokollType) return false;
  // Host and port of the remote side must both match.
  const bool gegenstelle = k.RemoteHostIPName == Haupt.RemoteHostIPName && k.RemoteHostPort == Haupt.RemoteHostPort;
  switch (Haupt.AktTCPProdokollType) {
  case 0:
    return gegenstelle;
  case 1:
    return k.LokalerHostPort == Haupt.LokalerHostPort;
  case 2:
    // Either match is enough here. With local port 5000 on both sides and different remote hosts,
    // types 1 and 2 give true and type 0 gives false.
    return k.LokalerHostPort == Haupt.LokalerHostPort || gegenstelle;
  default:
    return false;
  }
}
