// Showing, activating, closing and the two watchers of the send folder.
#include "app/SendEmpf.h"
#include "app/Anwendung.h"
#include "app/HilfeFenster.h"

#include "transfer/EmpfangsEngine.h"
#include "transfer/MultiTaskKanal.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "platform/BeendenSignal.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {
// Watcher events within this time of the last refresh wait for its end.
constexpr qint64 kNotifySperreMs = 400;
// A TCP/IP channel's socket needs a moment after disconnecting.
constexpr qint64 kKanalTCPIPWarteAbfrageMs = 300;
constexpr qint64 kKanalTCPIPWarteSchliessenMs = 200;
constexpr int kKanalWarteSchlafMs = 2;
constexpr int kSollDpi = 96;
// A close asked for by a signal is asked again this often until it comes through.
constexpr int kSignalSchliessenMs = 100;

const QString kDialogmeldungen = QStringLiteral("Dialogmeldungen");
const QString kMeldung96DPI = QStringLiteral("Meldung96DPI");

bool gleicherOrdner(const QString& a, const QString& b) {
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Windows of other subsystems that may hold unsaved work or write their
// settings into the options objects when they close (the compare windows, the
// document manager) offer their close question "FormCloseQuery" and
// "SchliessenBeimBeenden", which closes them without asking again; the main
// window reaches them without knowing their classes. They are asked before
// anything of the main window's end runs, so that "cancel" leaves all as it was.
bool SchliesstBeimBeenden(const QWidget* w) {
  return w->metaObject()->indexOfMethod("SchliessenBeimBeenden()") >= 0;
}

bool FensterMitEinstellungenFragen() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !SchliesstBeimBeenden(w)) continue;
    bool darf = true;
    QMetaObject::invokeMethod(w, "FormCloseQuery", Qt::DirectConnection, Q_RETURN_ARG(bool, darf));
    if (!darf) return false;
  }
  return true;
}

// Before the options are stored and freed: the windows store theirs and close.
void FensterMitEinstellungenSchliessen() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (SchliesstBeimBeenden(w)) QMetaObject::invokeMethod(w, "SchliessenBeimBeenden", Qt::DirectConnection);
}
} // namespace

void TSendEmpf1::showEvent(QShowEvent* ev) {
  QMainWindow::showEvent(ev);
  if (ev->spontaneous() || m_gezeigt) return;
  m_gezeigt = true;
  // Now that the layout has its size: centred on the screen (a stored position comes later).
  ZentriereFenster();
  FormShow();
}

void TSendEmpf1::changeEvent(QEvent* ev) {
  QMainWindow::changeEvent(ev);
  if (ev->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TSendEmpf1::closeEvent(QCloseEvent* ev) {
  if (m_geschlossen) {
    ev->accept();
    return;
  }
  if (m_schliesst) {  // a close query is already asking
    ev->ignore();
    return;
  }
  if (m_empfangSichern > 0) {  // closes when the save is done
    m_schliessenNachSichern = true;
    ev->ignore();
    return;
  }
  // Asked inside a port's poll tick (a key handled while a packet is), the
  // query's waits would hold that port: the close comes again after the tick.
  if (TCommPortDriver::TickLaeuft()) {
    ev->ignore();
    TCommPortDriver::NachDemTick(this, [this] { close(); });
    return;
  }
  if (m_beendenAufSignal) {
    BeendenOhneFragen();
    FormClose();
    ev->accept();
    Q_EMIT Geschlossen();
    return;
  }
  // A query that fails keeps the window, its error reported as any handler's,
  // and the window can still be closed: a flag left set would refuse every
  // later close.
  bool darf = false;
  {
    const QScopedValueRollback<bool> fragt(m_schliesst, true);
    LiefereGeschuetzt(this, [&] { return darf = FormCloseQuery(); });
  }
  if (!darf) {
    ev->ignore();
    return;
  }
  FormClose();
  ev->accept();
  Q_EMIT Geschlossen();
}

// Reads the display options the window needs before the start-up, then arms
// the start timer whatever happened before.
void TSendEmpf1::FormShow() {
  try {
    const QString ini = ProgPfad + QStringLiteral("Millora.INI");
    if (QFileInfo::exists(ini)) {
      const TMemIniFile p(ini);
      AnzeigeOptionenLesen(p);
      m_96DpiGemerkt = p.ReadBool(kDialogmeldungen, kMeldung96DPI, false);
    }
    Zeige96DpiHinweis();
    ActiveSynMemo = nullptr;
    EditorOptionenLaden();
  } catch (...) {
  }
  TimerEnter->start();
}

void TSendEmpf1::Zeige96DpiHinweis() {
  const int dpi = BildschirmDpi ? BildschirmDpi() : (screen() ? qRound(screen()->logicalDotsPerInch()) : kSollDpi);
  if (dpi == kSollDpi || m_96DpiGemerkt) return;
  LoescheDialogBeiMaus();
  bool merken = false;
  MeldungMitMerken(
      QStringLiteral("Warnung! Ihre Systemeinstellung f\u00fcr den Schriftgrad ist ") + QString::number(dpi) +
          QStringLiteral(" dpi !\r\rDas Programm ben\u00f6tigt eine Einstellung von 96 dpi !\r\r"
                         "Bitte stellen Sie f\u00fcr eine korrekte Darstellung (Fensteraufteilung und Texte) den "
                         "Schriftgrad Ihres Systems um!\r\rF\u00fcr weitere Informationen wenden Sie sich bitte an uns!"),
      dlg::Typ::Information, dlg::OK, 0, dlg::OK, {QStringLiteral("OK")}, merken,
      QStringLiteral("Diese Meldung nicht mehr anzeigen"));
  m_96DpiGemerkt = merken;
}

void TSendEmpf1::FormActivate() {
  // Options changed in another window's editor take effect here as well.
  EditorOptionenLaden();
}

bool TSendEmpf1::FormCloseQuery() {
  bool CanClose = true;
  auto frage = [](const QString& text) {
    Nachricht n;
    n.typ = dlg::Typ::Bestaetigung;
    n.knoepfe = dlg::Ja | dlg::Nein | dlg::Abbrechen;
    n.text = text;
    return dialoge().zeige(n);
  };
  if (!EditorGesichert) {
    const int a = frage(QStringLiteral("Programm \"") + LabelBDateiName->text() +
                        QStringLiteral("\" wurde noch nicht gesichert!\r\n\r\nSichern?"));
    if (a != dlg::Ja && a != dlg::Nein) return false;
    if (a == dlg::Ja) {
      BitBtn6Click(nullptr);
      if (!EditorGesichert) CanClose = false;
    }
  }
  if (!GesichertA) {
    const int a = frage(QStringLiteral("Die Funktionen wurden ge\u00e4ndert, sind aber noch nicht gesichert!\r\n\r\nSichern?"));
    if (a != dlg::Ja && a != dlg::Nein) return false;
    if (a == dlg::Ja) {
      ASichernClick(nullptr);
      if (!GesichertA) CanClose = false;
    }
  }
  // The window stays open when a save failed: then the channels keep running too.
  if (!CanClose) return false;
  if (!FensterMitEinstellungenFragen()) return false;
  try {
    // A program arriving in the main window is saved whole or not at all, as
    // a channel's: "Warten" lets it end as it would, "Abbrechen" drops it.
    if (Empfang && Empfang->EmpfDatenAktiv &&
        !WarteBeimBeenden(QStringLiteral("Warnung! Ihre Einstellung\r\n") + Einstellung() +
                              QStringLiteral("\r\nempf\u00e4ngt gerade Daten von der Maschine\r\n\r\n"
                                             "Soll der Empfang abgebrochen werden?"),
                          dlg::OK, [this] { return Empfang && Empfang->EmpfDatenAktiv; })) {
      EmpfangBeimBeendenVerwerfen();
    }
    for (qsizetype i = 0; i < MultiTaskListe.size(); ++i) {
      MultiTaskKanal* kanal = MultiTaskListe[i];
      if (kanal->AktEinstellung.isEmpty()) continue;
      if (kanal->EmpfDatenAktiv && !WarteAufKanal(kanal, true)) {
        QScopedValueRollback<bool> ohneBox(m_fehlerOhneBox, true);
        kanal->EmpfangBeimBeendenVerwerfen();
      }
      if (kanal->DatenSendenAktiv) WarteAufKanal(kanal, false);
      kanal->TrennenClick();
      if (kanal->IstTCPIP()) WarteMitNachrichten(kKanalTCPIPWarteAbfrageMs);
      kanal->AktEinstellung.clear();
    }
  } catch (...) {
  }
  return CanClose;
}

// Asks whether a busy channel is to be stopped; "Warten" waits until it is done.
bool TSendEmpf1::WarteAufKanal(MultiTaskKanal* kanal, bool empfang) {
  return WarteBeimBeenden(
      QStringLiteral("Warnung! Ihre im Hindergrund laufende Einstellung\r\n") + kanal->AktEinstellung +
          (empfang ? QStringLiteral("\r\nempf\u00e4ngt gerade Daten von der Maschine\r\n\r\n"
                                    "Soll der Empfang abgebrochen werden?")
                   : QStringLiteral("\r\nsendet gerade Daten an die Maschine\r\n\r\n"
                                    "Soll das Senden abgebrochen werden?")),
      empfang ? dlg::OK : dlg::Abbrechen,
      [kanal, empfang] { return empfang ? kanal->EmpfDatenAktiv : kanal->DatenSendenAktiv; });
}

// The warning with "Warten" and "Abbrechen"; "Warten" waits, serving the
// ports, while Laeuft holds. False when the user chose "Abbrechen" (or Esc).
bool TSendEmpf1::WarteBeimBeenden(const QString& Text, int Vorgabe, const std::function<bool()>& Laeuft) {
  LoescheDialogBeiMaus();
  bool merken = false;
  const int antwort = MeldungMitMerken(Text, dlg::Typ::Warnung, dlg::OK | dlg::Abbrechen, 0, Vorgabe,
                                       {QStringLiteral("Warten"), QStringLiteral("Abbrechen")}, merken);
  if (antwort == dlg::Abbrechen) return false;
  while (Laeuft()) {
    QCoreApplication::processEvents();
    uhr().schlafe(kKanalWarteSchlafMs);
  }
  return true;
}

// A reception the user chose not to wait for is not saved, and the error log
// says so; no box holds the close.
void TSendEmpf1::EmpfangBeimBeendenVerwerfen() {
  QScopedValueRollback<bool> ohneBox(m_fehlerOhneBox, true);
  if (Empfang) Empfang->BeimBeendenVerwerfen();
}

// The end the system asks for (log-out, shut-down, kill) cannot wait for
// answers: receptions are dropped as with "Abbrechen", the rest ends as by
// "Ende". The close is asked again until it comes through (a save or a poll
// tick under way, a close question that was open); a safety exit follows.
void TSendEmpf1::BeendeAufSignal() {
  TBeendenSignal::StarteNotausgang();
  if (m_beendenAufSignal) return;
  m_beendenAufSignal = true;
  setzeDialoge(nullptr);  // nothing more waits for a user
  // A program being written now stays as it was: its half file goes.
  VerwerfeOffeneSchreiber();
  // Open boxes close; the loops they run return to what the close needs.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowModality() != Qt::NonModal) d->reject();
  auto* nochmal = new QTimer(this);
  connect(nochmal, &QTimer::timeout, this, [this] {
    if (!m_geschlossen) close();
  });
  nochmal->start(kSignalSchliessenMs);
  QTimer::singleShot(0, this, [this] {
    if (!m_geschlossen) close();
  });
}

void TSendEmpf1::BeendenOhneFragen() {
  try {
    EmpfangBeimBeendenVerwerfen();
    QScopedValueRollback<bool> ohneBox(m_fehlerOhneBox, true);
    for (MultiTaskKanal* kanal : MultiTaskListe) {
      if (kanal->AktEinstellung.isEmpty()) continue;
      if (kanal->EmpfDatenAktiv) kanal->EmpfangBeimBeendenVerwerfen();
      kanal->TrennenClick();
      kanal->AktEinstellung.clear();
    }
  } catch (...) {
  }
}

// Every step runs under its own guard, so that closing always completes.
void TSendEmpf1::FormClose() {
  if (m_geschlossen) return;
  m_geschlossen = true;
  try {
    // What is still arriving now (begun after the query) is not saved; the
    // logs written next say so.
    try {
      EmpfangBeimBeendenVerwerfen();
      QScopedValueRollback<bool> ohneBox(m_fehlerOhneBox, true);
      for (MultiTaskKanal* kanal : MultiTaskListe)
        if (!kanal->AktEinstellung.isEmpty()) kanal->EmpfangBeimBeendenVerwerfen();
    } catch (...) {
    }
    try {
      TrennenClick(nullptr);
    } catch (...) {
    }
    try {
      LogfilesSichern();
    } catch (...) {
    }
    try {
      SichereProgrammOptionen();
    } catch (...) {
    }
    try {
      ProtokollListenFreigeben();
    } catch (...) {
    }
    try {
      FunktionsTabellenFreigeben();
    } catch (...) {
    }
    try {
      SchliesseKanaele();
    } catch (...) {
    }
    try {
      TabelleHSaveStream.clear();
      FreigebenOrdnerWaechter();
      FreeTimerClientSocketOpen();
      OrdnerUeberwTimerFree();
      FreigebenSockets();
      SendeDateiListeLeeren();
    } catch (...) {
    }
  } catch (...) {
  }
}

void TSendEmpf1::SichereProgrammOptionen() {
  try {
    FensterMitEinstellungenSchliessen();
  } catch (...) {
  }
  if (!ProgIni) {  // closed before the start-up opened the options: nothing to write
    FreigebenDokuVariablen();
    return;
  }
  const QString name = ProgIni->FileName();
  bool gesichert = false;
  QString grund;
  try {
    ProgrammOptionenSchreiben();
    if (m_96DpiGemerkt) ProgIni->WriteBool(kDialogmeldungen, kMeldung96DPI, true);
    ManagerFensterSchliessen();
    // A write-protected file is refused as the file system would refuse it to a user.
    if (DateiIstSchreibgeschuetzt(name))
      grund = SchreibschutzGrund(name);
    else
      gesichert = ProgIni->UpdateFile(&grund);
  } catch (...) {
    gesichert = false;
  }
  ProgIni.reset();
  FreigebenDokuVariablen();
  if (!gesichert)
    MessageDlg(QStringLiteral("Das sichern der allgemeinen Einstellungen ist nicht m\u00f6glich!\r\n\r\n"
                              "Pr\u00fcfen Sie bitte, ob Sie auf den Ordner und Datei\r\n\r\n") +
                   name + QStringLiteral("\r\n\r\nschreibrechte haben?") +
                   (grund.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + grund),
               dlg::Typ::Fehler, dlg::OK);
}

void TSendEmpf1::SchliesseKanaele() {
  for (qsizetype i = MultiTaskListe.size() - 1; i >= 0; --i) {
    MultiTaskKanal* kanal = MultiTaskListe[i];
    try {
      if (!kanal->AktEinstellung.isEmpty()) {
        kanal->TrennenClick();
        if (kanal->IstTCPIP()) WarteMitNachrichten(kKanalTCPIPWarteSchliessenMs);
      }
      kanal->FormClose();
    } catch (...) {
    }
    delete kanal;
  }
  MultiTaskListe.clear();
}

// --- watchers of the send folder ------------------------------------------------------

void TSendEmpf1::SetzeShellNotifyD(bool Setze) {
  try {
    if (!ShellNotifyD) return;
    ShellNotifyD->SetActive(false);
    if (Setze) {
      ShellNotifyStringListD = {AngezeigterSendeOrdner()};
      ShellNotifyD->SetPathList(ShellNotifyStringListD);
      ShellNotifyD->SetActive(true);
    }
    DirectoryListBox1ItemIndexSave = qMax(0, DirectoryListBox1ItemIndexSave);
  } catch (...) {
  }
}

// Watches for folders made, removed or renamed beside the send folder and
// above it, so that the folder list stays current.
void TSendEmpf1::SetzeShellNotifyO(bool Setze) {
  try {
    if (!ShellNotifyO) return;
    ShellNotifyO->SetActive(false);
    if (Setze) {
      ShellNotifyStringListO = OrdnerUndEltern(AngezeigterSendeOrdner());
      ShellNotifyO->SetPathList(ShellNotifyStringListO);
      ShellNotifyO->SetActive(true);
    }
  } catch (...) {
  }
}

// A change a watcher reports within its pause or during a transfer would
// otherwise never show: programs saved one after the other kept only the
// first of each pause in the list. A list is read at once when the window is
// free and its pause is over; otherwise one refresh follows when both are, so
// a burst of changes costs one folder read.
void TSendEmpf1::OrdnerListeFolgen(QTimer*& Nachholen, qint64& SperreBis, void (TSendEmpf1::*NeuLesen)(),
                                   bool PauseVorbei) {
  const bool frei = SperrTiefe == 0 && PageControl1->isEnabled();
  if (frei && (PauseVorbei || GebeTickCount() >= SperreBis)) {
    if (Nachholen) Nachholen->stop();
    (this->*NeuLesen)();
    SperreBis = GebeTickCount() + kNotifySperreMs;
    return;
  }
  if (!Nachholen) {
    Nachholen = new QTimer(this);
    Nachholen->setSingleShot(true);
    // The two arguments are members of the window, which outlives its timers.
    connect(Nachholen, &QTimer::timeout, this, [this, timer = &Nachholen, sperre = &SperreBis, NeuLesen] {
      try {
        OrdnerListeFolgen(*timer, *sperre, NeuLesen, true);  // the timer ran out the pause
      } catch (...) {
      }
    });
  }
  if (Nachholen->isActive()) return;
  Nachholen->start(frei ? int(std::clamp<qint64>(SperreBis - GebeTickCount(), 0, kNotifySperreMs))
                        : int(kNotifySperreMs));
}

void TSendEmpf1::ShellNotifyDNotify(QObject*, int, const QString&, const QString&) {
  try {
    OrdnerListeFolgen(NotifyNachholenD, NotifyStartTickCountD, &TSendEmpf1::SendeDateiListeAktualisieren);
  } catch (...) {
  }
}

void TSendEmpf1::ShellNotifyONotify(QObject* Sender, int Event, const QString& Path1, const QString& Path2) {
  try {
    OrdnerListeFolgen(NotifyNachholenO, NotifyStartTickCountO, &TSendEmpf1::SendeOrdnerListeAktualisieren);
    // A folder event for the shown folder is one for its file list too (which has its own pause).
    if (gleicherOrdner(Path1, AngezeigterSendeOrdner())) ShellNotifyDNotify(Sender, Event, Path1, Path2);
  } catch (...) {
  }
}

// A help file the user put in place opens in the desktop's viewer, which
// takes no topic numbers; otherwise the program's own help shows the topic's page.
void TSendEmpf1::HilfeAnzeigen(int kontext) {
  if (kontext == 0) return;
  if (!HilfeDatei.isEmpty()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(HilfeDatei));
    return;
  }
  const QString ordner = HilfeOrdnerFinden(ProgPfad + QStringLiteral("HILFE/"), MitgelieferteHilfe);
  if (ordner.isEmpty()) return;
  // The help belongs to the window it is asked from, so that it opens in front
  // of it (a window that stays on top would cover it otherwise); asked from a
  // modal dialog, any other window would stay locked behind the dialog.
  QWidget* eltern = QApplication::activeModalWidget();
  if (!eltern) eltern = QApplication::activeWindow();
  if (eltern && eltern == HilfeFenster) eltern = HilfeFenster->parentWidget();
  if (!eltern) eltern = this;
  if (HilfeFenster && HilfeFenster->parentWidget() != eltern) {
    // Later: the key or click that asks may be on its way through that window.
    HilfeFenster->hide();
    HilfeFenster->deleteLater();
    HilfeFenster = nullptr;
  }
  if (!HilfeFenster) {
    HilfeFenster = new THilfeFenster(ordner, eltern);
    HilfeFenster->setWindowFlag(Qt::WindowStaysOnTopHint, eltern->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  }
  HilfeFenster->ZeigeThema(kontext);
}
