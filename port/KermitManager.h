#pragma once
// The Kermit remote manager: works on the files of a machine whose control is
// a Kermit server (list, change folder, fetch, delete) through the main
// window's port as a Kermit client, and shows the two local folders that our
// own Kermit server works on. It reaches the main window only through
// TKermitManagerUmgebung.
#include "port/KermitServer.h"

#include <QRect>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TCommPortDriver;

// What the manager needs of the main window.
class TKermitManagerUmgebung {
public:
  virtual ~TKermitManagerUmgebung() = default;
  virtual TCommPortDriver* Port() = 0;
  virtual QString DatenPfadO() = 0;
  virtual QString DatenPfadS() = 0;
  virtual void SetzeDatenPfadO(const QString& Pfad) = 0;
  // Also shows the folder in the main window's save-folder edit.
  virtual void SetzeDatenPfadS(const QString& Pfad) = 0;
  virtual void SetzeEnabled(bool Setze) = 0;
  virtual void Timer1Starten(int ms) = 0;
  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  virtual bool AutoDateiname() = 0;
  virtual TKermitVerzeichnisEmpfang& VerzeichnisEmpfang() = 0;
  // A requested listing is awaited: the reception's time-out watches it.
  virtual void VerzeichnisWartet(bool) {}
  // A requested file is awaited; the main window's reception or time-out clears it.
  virtual bool EmpfRemoteDateiAktiv() = 0;
  virtual void SetzeEmpfRemoteDateiAktiv(bool Aktiv) = 0;
  virtual void SetzeToolHelpContext(int Kontext) = 0;
};

class TKermitManager1 : public QWidget {
  Q_OBJECT
public:
  // With a parent (the main window) it is a tool window that stays in front of it.
  explicit TKermitManager1(TKermitManagerUmgebung& Umgebung, QWidget* parent = nullptr);
  ~TKermitManager1() override;

  void SpeedButton1Click();  // list the machine's folder
  void SpeedButton2Click();  // change the machine's folder
  void SpeedButton3Click();  // fetch the chosen files
  void SpeedButton4Click();  // delete the chosen files
  void ListBoxOrdnerClick();
  void ListBoxDateienClick();
  void BitBtn1Click();  // choose the send folder
  void BitBtn2Click();  // choose the save folder
  void EditESendeVExit();
  void EditEEmpfVExit();
  // Shows a received listing; kopf is the name from the server's text header.
  void ZeigeVerzeichnis(const TKermitVerzeichnis& v, const QString& kopf);

  QLabel* LabelAktVerz = nullptr;
  QLineEdit* AktVerz = nullptr;
  QListWidget* ListBoxOrdner = nullptr;
  QListWidget* ListBoxDateien = nullptr;
  QLineEdit* AktOrdner = nullptr;
  QLineEdit* AktDatei = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  QPushButton* SpeedButton4 = nullptr;
  QLineEdit* EditS = nullptr;
  QLineEdit* EditEEmpfV = nullptr;
  QLineEdit* EditESendeV = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QWidget* Panel1 = nullptr;  // the command panel that a transfer locks

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  void Aufbauen();
  bool Auftrag(QChar Order, const QString& Daten);
  QString Fehlertext() const;
  QStringList GewaehlteDateien() const;
  void DateienEmpfangen(const QStringList& namen);
  void DateienLoeschen(const QStringList& namen);
  bool Weitermachen(const QString& frage);

  TKermitManagerUmgebung& u;
};

// The manager window while it exists; it exists while Kermit is the selected protocol.
extern TKermitManager1* KermitManager1;

// Where the manager window goes: the stored place, or beside the main window,
// pulled back onto the screens (the right and bottom edges of all monitors).
QRect KermitManagerPlatz(int Oben, int Links, int Breite, int Hoehe, const QList<QRect>& Monitore);

// A generic command's parameter: the length as a character, then the text.
QString KermitParameter(const QString& Text);
