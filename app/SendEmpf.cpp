#include "app/SendEmpf.h"

#include "app/Anwendung.h"
#include "app/LogAnzeige.h"
#include "transfer/MultiTaskKanal.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/RemoteAnforderung.h"
#include "common/MalTakt.h"
#include "common/Mil_VAR.h"
#include "common/SteuerelementeTrennen.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

TSendEmpf1* SendEmpf1 = nullptr;
bool EditorGesichert = true;
bool StartAusgefuehrt = false;

const char* const kProgrammTitel = "Millora  Datentransfer CNC <-> PC";
const char* const kAnwendungsTitel = "Millora Datentransfer";

namespace {
// Interval of the one-shot start timer and of the info panel's hide timer.
constexpr int kTimerEnterMs = 600;
constexpr int kTimerSIMs = 30000;
// The error log reaches its file this long after the last of a burst of entries.
constexpr int kFehlerLogSchreibenMs = 200;
// The log memos follow their logs at most this often.
constexpr int kLogAnzeigeMs = 100;
} // namespace

TSendEmpf1::TSendEmpf1(QWidget* parent) : QMainWindow(parent) {
  SendEmpf1 = this;
  MalTakt = new TMalTakt(this);
  ErzeugeOberflaeche();
  ErzeugePortTreiber();
  ErzeugeDruckEinrichtung();
  RegisterEinrichten();
  DokuSeitenEinrichten();
  FormCreate();
}

TSendEmpf1::~TSendEmpf1() {
  qApp->removeEventFilter(this);
  // Children hidden while they are freed move the focus: nothing of this window may answer then.
  disconnect(qApp, nullptr, this, nullptr);
  TrenneSteuerelemente(*this);
  if (!m_geschlossen) FormClose();
  FreigebenPortTreiber();
  delete m_fehlerAnzeige;
  delete m_sendenAnzeige;
  delete m_empfangenAnzeige;
  if (SendEmpf1 == this) {
    setzeHilfeAnzeige(nullptr);
    SetzeAnwendungsAusnahme(nullptr);
    SendEmpf1 = nullptr;
  }
}

// Creation in the order the rest relies on: the exception hook before
// anything can fail, the defaults before the watchers and the help file.
void TSendEmpf1::FormCreate() {
  AusnahmeProtokollEinrichten();
  ActiveSynMemo = nullptr;
  FehlerMessageAktiv = false;
  AnwendungEinhaengen();
  ErzeugeSockets();
  ErzeugeEinstellungsSeite();
  ErzeugeFarbRegister();
  MausradEinrichten();
  SetzeStartwerte();
  ZentriereFenster();
  ErzeugeOrdnerWaechter();
  ErzeugeDokuVariablen();
  TestKnoepfeVerbergen();
  HilfeDateiSetzen();
  RegisterHilfeKontexteSetzen();
  // Message boxes of every window show their topic through the main window.
  setzeHilfeAnzeige([this](int kontext) { HilfeAnzeigen(kontext); });
}

void TSendEmpf1::AnwendungEinhaengen() {
  SetzeAnwendungsAusnahme([this](QObject* sender, const QString& meldung) { AppException(sender, meldung); });
}

void TSendEmpf1::SetzeStartwerte() {
  EditorGesichert = true;
  StartAusgefuehrt = false;
  ReplaceDialog1FirstSearch = true;
  BildschirmschonerBereitsAusgeblendet = false;
  FehlerProdoMessageDlgActivCount = 0;
  ClientSocket1ErrorActive = false;
  TimerClientSocketOpen = nullptr;
  OrdnerUeberwTimer = nullptr;

  DatenGeladenDateiname.clear();
  DatenGeladenDateinameMitPfad.clear();
  GeladenFileAge = QDateTime();
  EmpfangKonvertierenTyp = SendenKonvertierenTyp = EditorVergleichKonvertierenTyp = -1;
  DatenPfadO = DatenPfadS = QStringLiteral("CNC-Dateien");
  DatenPfadOSave = DatenPfadO;
  DatenPfadSSave = DatenPfadS;
  DokuPfad = DokuPfadSave = QStringLiteral("Dokumente");
  AutoDateiname = true;
  AutoSichernRueckfrage = false;
  EditFileModified = false;
  RemoteAnforderungLeeren();

  AktTCPProdokollType = ptTCPClient;
  SchnittstelleAutoVerbinden = true;
  LokalerHostPort = RemoteHostPort = QStringLiteral("1470");
  RemoteHostIPName = QStringLiteral("192.168.0.1");
  TCPIPSendeBlocklaenge = 128;
  TCPClientTimeout = 0;
  TCPClientTimeoutStartTime = 0;
  TCPClientReconectDelay = 60;
  TCPClientConnectTest = 10;
  TCPIPBaudrateEmulieren = false;

  for (QString* s : {&GeladeneDokuDatei1, &GeladeneDokuDatei2, &GeladeneDokuDatei3, &GeladeneDokuProgramm1,
                     &GeladeneDokuProgramm2, &GeladeneDokuProgramm3, &ProgrammDokuDatei1, &ProgrammDokuDatei2,
                     &ProgrammDokuDatei3, &GeladenerBemerkungDateiName, &TerminalEmpfDaten})
    s->clear();

  DatenEXTLaden = QStringLiteral(".CNC");
  DatenEXTLadenStern = QStringLiteral("*.CNC");
  DatenEXTSichern = QStringLiteral(".CNC");
  DatenEXTKopie = QStringLiteral(".BAK");
  DatenEXTBem = QStringLiteral(".BEM");
  DatenEXTDoku = QStringLiteral(".DZO");
  DokuExt = QStringLiteral("Dokumentenzuordnung-Dateien (*.DZO)|*.DZO");
  PageControl1->setCurrentWidget(TabSheet3);
  HelpScreenCursor = QCursor();

  ProgPfad = ::ProgPfad();
  EinstPfad = ProgPfad;
  LogfilePfad = ProgPfad + QStringLiteral("Logfile");

  TabelleHSaveStream.clear();
  TabelleHSaveStreamTyp = TabelleHSaveStreamIstSatz = -2;
  NotifyStartTickCountD = NotifyStartTickCountO = 0;

  BefehlAusfuehren = FuehreFehlerBefehlAus;
  TimerEnter->setInterval(kTimerEnterMs);
  TimerSI->setInterval(kTimerSIMs);
  m_fehlerAnzeige = new TLogAnzeige(m_fehlerLog, FehlerPSynMemo1);
  m_sendenAnzeige = new TLogAnzeige(m_sendenLog, LogfileSendenSynMemo1);
  m_empfangenAnzeige = new TLogAnzeige(m_empfangenLog, LogfileEmpfangenSynMemo1);
  m_fehlerLogSchreiber = new TVerzoegertesSchreiben(kFehlerLogSchreibenMs, [this] { FehlerLogSchreiben(); }, this);
  m_empfangenLogSchreiber =
      new TVerzoegertesSchreiben(kFehlerLogSchreibenMs, [this] { EmpfangenLogSchreiben(); }, this);
  m_anzeigeTimer = new QTimer(this);
  m_anzeigeTimer->setSingleShot(true);
  m_anzeigeTimer->setInterval(kLogAnzeigeMs);
  connect(m_anzeigeTimer, &QTimer::timeout, this, [this] { LogAnzeigenAktualisieren(); });
}

// Centred in the screen's free area (without panels) at the size the layout
// will give it; a window larger than that area starts at its top-left corner,
// so that the title bar is always on the screen.
void TSendEmpf1::ZentriereFenster() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect m = s->availableGeometry();
  const QSize g = size().expandedTo(minimumSizeHint());
  move(m.left() + qMax(0, (m.width() - g.width()) / 2), m.top() + qMax(0, (m.height() - g.height() - 30) / 2));
}

void TSendEmpf1::HilfeDateiSetzen() {
  try {
    const QString datei = KopiereHilfeDateiLokal(ProgPfad + QStringLiteral("HILFE/"), QStringLiteral("Millora.CHM"));
    HilfeDatei = QFileInfo::exists(datei) ? datei : QString();
  } catch (...) {
    HilfeDatei.clear();
  }
}
