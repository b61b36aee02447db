/*
 * Answers block orders by changing the window's display and the driver's file-name fields. An
 * announced name is checked against the receive folder; a requested one is looked up in the send
 * folder, loaded and sent while the window is locked. Events are processed between the steps, so a
 * further order can arrive inside one still running. The request flag and the driver's send phases
 * keep such an order from starting a second send.
 */
#include "port/BLOCKDateiAnfragen.h"

#include "platform/Dialoge.h"
#include "port/CommPortDriver.h"
#include "port/DateinameImOrdner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <exception>

namespace {
const QString kDateiFehlt = QStringLiteral("Datei nicht vorhanden!");
const QString kProgrammFehlt = QStringLiteral("Programm nicht vorhanden!");
const QString kLadeFehler = QStringLiteral("Kann Datei nicht Laden!");
const QString kAnforderungsFehler = QStringLiteral("Fehler bei Dateianforderung");
constexpr int kRot = 3;

// Lets the window repaint, but also runs whatever handlers are waiting; state checked before this
// call may have changed after it.
void Nachrichten() { QCoreApplication::processEvents(); }
} // namespace

void TBLOCKDateiAnfragen::CpDrvBLOCKOrder(const QString& TelegrammFunktion, const QString& Daten, QString& Error) {
  Error.clear();
  if (TelegrammFunktion == u"A") {
    Ankuendigung(Daten, Error);
  } else if (TelegrammFunktion == u"E") {
    DateiAnforderung(Daten, Error);
  } else if (KanalModus && (TelegrammFunktion == u"W" || TelegrammFunktion == u"WE")) {
    // This branch must stand before the plain "W" and "WE" ones, or the background channel would
    // write into the send status and switch tabs.
    Fenster.SetzeMultiTaskSendeStatus(TelegrammFunktion == u"W", Daten);
  } else if (TelegrammFunktion == u"W") {
    Fenster.SetzeSendeStatus(Fenster.SendeStatus() + u' ' + Daten + QStringLiteral(" (Abbruch mit \"Trennen\")"));
    Fenster.ZeigeSeite(TBLOCKFenster::Seite::Senden);
    Nachrichten();
  } else if (TelegrammFunktion == u"WE") {
    Fenster.SetzeSendeStatus(Fenster.SendeStatus() + u' ' + Daten);
    Fenster.ZeigeSeite(TBLOCKFenster::Seite::Senden);
    Nachrichten();
  } else if (TelegrammFunktion == u"F") {
    const QString text = (KanalModus ? QStringLiteral("Empfang Info/Fehler: ") : QStringLiteral("Empfang Info: ")) + Daten;
    Fenster.SetzeEmpfangsStatus(text);
    Fenster.LogfileEmpfangen(text);
    Fenster.ZeigeSeite(TBLOCKFenster::Seite::Empfangen);
    Nachrichten();
  }
  // "P", "U" and anything else need no answer.
}

void TBLOCKDateiAnfragen::Ankuendigung(const QString& Daten, QString& Error) {
  const QString name = CpDrv.GetFileNameFromBLOCKName(Daten);
  // The reception saves under this name in the receive folder: only a plain
  // name that stays there is taken, in the spelling a file there already has.
  const QString pfad = DateiImOrdner(Fenster.EmpfangsOrdner(), name);
  if (pfad.isEmpty() || QFileInfo(pfad).isDir()) {
    // Clears the field so that the name of an earlier program does not stay in it after a refusal.
    CpDrv.FProtokollDateiname.clear();
    const QString text = QStringLiteral("Empfang von Datei ") + name + QStringLiteral(" abgewiesen");
    Fenster.SetzeEmpfangsStatus(text);
    Fenster.LogfileEmpfangen(text);
    Error = kDateiFehlt;
  } else {
    CpDrv.FProtokollDateiname = QFileInfo(pfad).fileName();
    Fenster.SetzeEmpfangsStatus(QStringLiteral("Empfang von Datei ") + CpDrv.FProtokollDateiname +
                                QStringLiteral(" angeküntigt"));
  }
  Fenster.ZeigeSeite(TBLOCKFenster::Seite::Empfangen);
  Nachrichten();
}

void TBLOCKDateiAnfragen::DateiAnforderung(const QString& Daten, QString& Error) {
  Fenster.ZeigeSeite(TBLOCKFenster::Seite::Senden);
  // Fewer than two characters name no program: the machine only says it is ready to receive. Error
  // stays empty, so this is not answered as a failure.
  if (Daten.size() < 2) {
    if (KanalModus) return;
    Fenster.SetzeSendeStatus(QStringLiteral("Datei Anforderung: Maschine ist Empfangsbereit"));
    Nachrichten();
    return;
  }
  const QString name = CpDrv.GetFileNameFromBLOCKName(Daten);
  // Used for a request that comes while a send is running and for an exception during the send; it
  // shows and logs the failure and fills Error.
  auto fehlschlag = [&] {
    const QString text = QStringLiteral("Fehler bei Dateianforderung: ") + name;
    Fenster.SetzeSendeErgebnis(text, kRot);
    Fenster.LogfileSenden(text);
    Error = kAnforderungsFehler;
  };
  // The request arrives while the driver waits and processes messages: a
  // program being sent, by request or by hand, is not interrupted by another.
  if (m_anforderungLaeuft || CpDrv.LSV2BlockRecord.LSV2DateiSendPhase != ldRuhephase ||
      CpDrv.LSV2BlockRecord.LSV2SendPhase != lsRuhephase) {
    fehlschlag();
    return;
  }
  // Set only after the check above, so a refused nested request leaves the flag of the running one
  // alone. The rollback also works on an exception; a flag left set would refuse each later
  // request.
  QScopedValueRollback<bool> laeuft(m_anforderungLaeuft, true);

  Fenster.SetzeSendeStatus(QStringLiteral("Datei Anforderung: ") + Daten);
  Nachrichten();
  Fenster.LeereDateiEingabe();
  // Must be matched by the unlocking at the end, as these calls nest.
  Fenster.SetzeEnabled(false);
  Nachrichten();
  try {
    CpDrv.FProtokollDateiname = name;
    const QString pfad = DateiImOrdner(Fenster.SendeOrdner(), name);
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
      const QString text = QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: ") + name;
      Fenster.SetzeSendeErgebnis(text, kRot);
      Fenster.LogfileSenden(text);
      Error = KanalModus ? kProgrammFehlt : kDateiFehlt;
    } else if (!Fenster.DatenLadenZumSenden(pfad)) {
      Error = kLadeFehler;
    } else {
      CpDrv.FProtokollSendDateiname = name;
      Fenster.DatenSenden();
      // A send that fails here is shown and reported on this side only: Error stays empty, unlike
      // for a missing file or a failed load.
      if (!CpDrv.FLSV2SendError.isEmpty()) {
        const QString fehler = CpDrv.FLSV2SendError;
        const QString text = QStringLiteral("Fehler beim senden von ") + name + QStringLiteral(": ") + fehler;
        Fenster.SetzeSendeErgebnis(text, kRot);
        if (KanalModus) Fenster.LogfileSenden(text);
        Fenster.FehlerProdo(QStringLiteral("Fehler (106) Senden"),
                            QStringLiteral("Dateianforderung, Fehler beim Senden (") + fehler +
                                QStringLiteral(") Datei: ") + pfad);
      }
    }
  } catch (...) {
    // The exception ends here, so the unlocking below is still reached and the driver that called
    // the handler does not see it.
    fehlschlag();
  }
  Fenster.SetzeEnabled(true);
  Nachrichten();
}

void TBLOCKDateiAnfragen::TestAnfordern() {
  QString name;
  if (!InputQuery(QStringLiteral("Datei empfangen"), QStringLiteral("Name (z.b. 123.H)"), name)) return;
  // The name is in place before the request goes out, so it is known when the machine answers. A
  // cancelled dialog has returned by now and changed nothing.
  CpDrv.FProtokollDateiname = name;
  CpDrv.PausePolling();
  // Resumes polling when the method is left, also by an exception from the send; otherwise the
  // pause would stay in force.
  struct Weiter {
    TCommPortDriver& d;
    ~Weiter() { d.ContinuePolling(); }
  } weiter{CpDrv};
  CpDrv.SendDataBLOCK(QStringLiteral("A"), CpDrv.GetBLOCKNameFromFileName(name));
}
