#pragma once
// The main window's answers to the block protocol's orders: the machine
// announces a program it sends, requests one from the send folder, reports
// errors, and the engine reports waiting for the machine. Also the test
// request of a program. No widgets here: the window offers what is needed
// through TBLOCKFenster and stays a thin caller.
#include <QString>

class TCommPortDriver;

// What the main window offers the block orders.
class TBLOCKFenster {
public:
  enum class Seite { Empfangen, Senden };  // receive and send tab of the page control

  virtual ~TBLOCKFenster() = default;
  virtual void ZeigeSeite(Seite seite) = 0;
  virtual QString SendeStatus() const = 0;  // send status field
  virtual void SetzeSendeStatus(const QString& text) = 0;
  // Send result field with its colour: 1 normal, 2 green, 3 red.
  virtual void SetzeSendeErgebnis(const QString& text, int farbe) = 0;
  virtual void SetzeEmpfangsStatus(const QString& text) = 0;  // receive status field
  // Empties the send tab's file-name edit as if the program had changed it.
  virtual void LeereDateiEingabe() = 0;
  // Locks (false) or unlocks (true) the window; calls nest.
  virtual void SetzeEnabled(bool setze) = 0;
  virtual QString SendeOrdner() const = 0;
  virtual QString EmpfangsOrdner() const = 0;
  // Loads a program into the send tab; true when it can be sent.
  virtual bool DatenLadenZumSenden(const QString& pfad) = 0;
  // Sends the loaded program through the port driver.
  virtual void DatenSenden() = 0;
  virtual void LogfileSenden(const QString& text) = 0;
  virtual void LogfileEmpfangen(const QString& text) = 0;
  virtual void FehlerProdo(const QString& wo, const QString& was) = 0;
  // Background channel: the machine holds the send (Unterbrochen) or goes on.
  virtual void SetzeMultiTaskSendeStatus(bool /*Unterbrochen*/, const QString& /*Daten*/) {}
};

class TBLOCKDateiAnfragen {
public:
  TBLOCKDateiAnfragen(TCommPortDriver& cpDrv, TBLOCKFenster& fenster) : CpDrv(cpDrv), Fenster(fenster) {}

  // Handler of the driver's OnBLOCKOrder; a text left in Error goes back to
  // the machine as an error telegram.
  void CpDrvBLOCKOrder(const QString& TelegrammFunktion, const QString& Daten, QString& Error);
  // The test button: asks for a program name and requests that program from
  // the machine. The program arrives through the normal reception.
  void TestAnfordern();

  // Background channel: no waiting text in the send status, "F" goes to the
  // receive log, a missing program is "Programm nicht vorhanden!" and a failed
  // send is logged in the send log too.
  bool KanalModus = false;

private:
  void DateiAnforderung(const QString& Daten, QString& Error);
  void Ankuendigung(const QString& Daten, QString& Error);

  TCommPortDriver& CpDrv;
  TBLOCKFenster& Fenster;
  bool m_anforderungLaeuft = false;  // a requested program is being sent
};
