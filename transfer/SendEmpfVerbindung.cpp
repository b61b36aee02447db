// Connecting and disconnecting the main port of the active settings, the
// search for a free COM port, the lock of the window during a transfer and
// the CTS/XON time-out of the send loops.
#include "app/SendEmpf.h"
#include "platform/SeriellerPort.h"

#include "settings/SendEmpfVariablen.h"
#include "common/FensterSperre.h"
#include "common/MalTakt.h"
#include "common/Mil_VAR.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"
#include "transfer/EmpfangsEngine.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <stdexcept>

namespace {
// Opens and closes the window's port, COM or TCP/IP, and writes the outcome into the status
// fields. Connecting either takes the COM port that is set or tries the entries of the port list
// until one opens, then resets the reception state; disconnecting undoes the timer set up at
// connecting and gives back one level of the window lock. That lock is a counter, so calls to lock
// and release have to come in pairs. The time-out is a timer that only raises the flag CTSTimeout,
// which the waiting send loops look at.
constexpr int kComPorts = 32;  // "\\.\COM1" ... "\\.\COM32"
const QString kBereitSenden = QStringLiteral("bereit zum senden");
const QString kBereitEmpfangen = QStringLiteral("bereit zum empfangen");
const QString kNichtBereit = QStringLiteral("nicht bereit");
} // namespace

// Cuts the four-character device prefix and keeps up to six characters: "\\.\COM12" is shown as
// "COM12". A name without the prefix is returned whole.
QString TSendEmpf1::PortAnzeige() const {
  const QString& name = CpDrv->PortName();
  if (name.startsWith(QStringLiteral("\\\\.\\"))) return name.mid(4, 6);
  return name;
}

// Sender also decides how much is reset: with null the received text, the result line and
// EmpfDatenVerz stay on display, and VerbindungZuruecksetzen is told so by false.
void TSendEmpf1::VerbindungClick(QObject* Sender) {
  TrennenClickAktiv = false;
  auto bereit = [this] {
    EditS2->setText(kBereitSenden);
    LabelTerminalSStatus->setText(kBereitSenden);
    EditE2->setText(kBereitEmpfangen);
  };
  auto zuruecksetzen = [this, Sender] {
    if (Sender) {
      EmpfDatenVerz.clear();
      EditE3->clear();
      SynMemoE->clear();
    }
    Empfang->VerbindungZuruecksetzen(Sender != nullptr);
    DatenSendenAktiv = false;
  };
  try {
    if (CpDrv->SchnittstType() == stCOMRS232) {
      SetTCPIPInfo(nullptr);
      bool ok = false;
      if (VerbindungSuchenTyp == 0) {
        ok = CpDrv->Connect();
        if (ok) {
          Edit1->setText(QStringLiteral("Schnittstelle verbunden (") + PortAnzeige() + u')');
          bereit();
        }
      } else {
        // The search writes the ready texts itself, so bereit is called only for the direct
        // connection.
        ok = VerbindungSuchen();
      }
      if (!ok) {
        FehlerProdo(QStringLiteral("Fehler (151) Verbindung aufbauen"),
                    QStringLiteral("Keine Verbindung mit dem COM-Port (") + PortAnzeige() +
                        QStringLiteral(")! Einstellungen pr\u00fcfen!\r\n") + SeriellerPortFehlerText(CpDrv->PortName()));
        Edit1->setText(QStringLiteral("Fehler! COM-Port Einstellungen pr\u00fcfen (") + PortAnzeige() + u')');
        // Leaving before zuruecksetzen keeps the text received earlier on display when the COM
        // port does not open.
        return;
      }
      zuruecksetzen();
      OrdnerUeberwTimerCreate();
      return;
    }
    // Unlike the COM branch, the reset comes before the attempt to connect, and the result of the
    // attempt is not looked at here.
    zuruecksetzen();
    VerbindeTCPIP();
    OrdnerUeberwTimerCreate();
  } catch (const std::exception& e) {
    FehlerProdo(QStringLiteral("Fehler beim Verbinden"),
                QStringLiteral("Unerwarteter Fehler beim Verbinden mit der Schnittstelle\r\n") +
                    QString::fromLocal8Bit(e.what()));
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler beim Verbinden"),
                QStringLiteral("Unerwarteter Fehler beim Verbinden mit der Schnittstelle\r\n"));
  }
}

// Type 1 tries the list upwards, type 2 downwards. The first port that opens is kept.
bool TSendEmpf1::VerbindungSuchen() {
  const QString gemerkt = CpDrv->PortName();
  try {
    if (VerbindungSuchenTyp == 1 || VerbindungSuchenTyp == 2) {
      const bool auf = VerbindungSuchenTyp == 1;
      for (int k = 0; k < kComPorts; ++k) {
        // Upwards k = 0 gives entry 0; downwards it gives 32 - 1 - 0 = 31, the last one. The
        // entries of ComboBoxCP are taken as port names by index.
        const int i = auf ? k : kComPorts - 1 - k;
        // Closed before the name changes, so that a connection still open does not carry over to
        // the next port.
        CpDrv->Disconnect();
        CpDrv->SetPortName(ComboBoxCP->itemText(i));
        if (CpDrv->Connect()) {
          Edit1->setText(QStringLiteral("Schnittstelle verbunden (") + PortAnzeige() + u')');
          EditS2->setText(kBereitSenden);
          LabelTerminalSStatus->setText(kBereitSenden);
          EditE2->setText(kBereitEmpfangen);
          // Only after success, so the list moves to the port found and does not jump along with
          // each try.
          ComboBoxCP->setCurrentIndex(i);
          return true;
        }
      }
      return false;
    }
  } catch (...) {
  }
  CpDrv->Disconnect();
  CpDrv->SetPortName(gemerkt);
  return false;
}

void TSendEmpf1::TrennenClick(QObject*) {
  TrennenClickAktiv = true;
  // Has its own try block: a failure here must not keep the port from being closed.
  try {
    OrdnerUeberwTimerFree();
  } catch (...) {
  }
  if (!CpDrv) return;
  try {
    if (CpDrv->SchnittstType() != stCOMRS232) {
      TrenneTCPIP();  // with its own status texts and release of the window
      return;
    }
    if (CpDrv->Connected()) CpDrv->Disconnect();
    Edit1->setText(QStringLiteral("Schnittstelle getrennt (") + PortAnzeige() + u')');
    EditS2->setText(kNichtBereit);
    EditE2->setText(kNichtBereit);
    LabelTerminalSStatus->setText(kNichtBereit);
    SetTCPIPInfo(nullptr);
    // Gives back one lock level; if none is held, the depth stays 0.
    SetzeEnabled(true);
  } catch (...) {
  }
}

// Nested: the controls come back when the last lock is released, so that a
// reception ending inside a send does not free the window under the send.
// The lock is in force at once; the controls show it once it lasts (FensterSperre).
void TSendEmpf1::SetzeEnabled(bool Setze) {
  // A send locks to 1, a reception inside it to 2; the reception's end goes back to 1 and the
  // window stays locked until the send releases it. A surplus release stops at 0, so the next lock
  // counts from 1 again.
  if (!Setze)
    ++SperrTiefe;
  else if (SperrTiefe > 0)
    --SperrTiefe;
  if (!FensterSperre) {
    FensterSperre = new TFensterSperre(
        this, [this] { return GesperrteElemente(); },
        [this](bool gesperrt) {
          // The list is fetched again at each switch, so panels created since the last one are
          // included.
          for (QWidget* w : GesperrteElemente()) w->setEnabled(!gesperrt);
        },
        [this](QObject* obj, QEvent* ev) { TasteVorschau(obj, ev); });
  }
  FensterSperre->Setze(SperrTiefe > 0);
  if (MalTakt) MalTakt->SetzeUebertragung(SperrTiefe > 0);
}

QList<QWidget*> TSendEmpf1::GesperrteElemente() const {
  QList<QWidget*> e;
  for (QWidget* w : {static_cast<QWidget*>(PageControl1), static_cast<QWidget*>(BitBtn1),
                     static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn12),
                     static_cast<QWidget*>(BitBtn45), static_cast<QWidget*>(ComboBox1)})
    if (w) e.append(w);
  // Looked up by object name and left out if there is no such widget, as are controls and manager
  // panels that are null.
  if (auto* liste = findChild<QWidget*>(QStringLiteral("ListBoxMEinst"))) e.append(liste);
  if (KermitManager1 && KermitManager1->Panel1) e.append(KermitManager1->Panel1);
  if (LSV2Manager1 && LSV2Manager1->Panel1) e.append(LSV2Manager1->Panel1);
  return e;
}

// False until SetzeEnabled has run once, since the lock object is created there.
bool TSendEmpf1::VonSperreErfasst(const QWidget* w) const { return FensterSperre && FensterSperre->Gesperrt(w); }

void TSendEmpf1::TimerCTSTimeoutTimer() {
  // Stopped at its first tick, so the timer raises the flag once per start.
  CTSTimer->stop();
  CTSTimeout = true;
}

void TSendEmpf1::StarteTimerCTSTimeout() {
  // The setting is in seconds: 5 becomes 5000 ms. Starting a running timer begins the full time
  // anew. The flag is not cleared here; the send loops do that themselves right after this call.
  CTSTimer->setInterval(CTSSendeTimeout * 1000);
  CTSTimer->start();
}
