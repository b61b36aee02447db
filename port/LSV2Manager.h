#pragma once
// The LSV2 remote manager: a tool window beside the main window that browses
// and manages the files and folders of a Heidenhain control over the main
// window's LSV2 line, and shows every step of the file service in its status
// list. Requests go out through the main window's port driver; the answers
// come back through the file service, which fills this window.
//
// The window exists only while the active settings use the LSV2 protocol
// (TSendEmpf1::LSV2ManagerAnzeigen).
#include "common/LSV2Felder.h"

#include <QListWidget>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TCommPortDriver;
class TLSV2DateiDienst;
class TSendEmpf1;

class TLSV2Manager1 : public QWidget {
  Q_OBJECT
public:
  explicit TLSV2Manager1(TSendEmpf1& Hauptfenster, QWidget* parent = nullptr);
  ~TLSV2Manager1() override;

  // --- used by the file service, the transfer engine and the main window ---
  void SetzeEditSText(const QString& Stri);
  void ResetData(bool All);
  void SpeedButton1Click();  // "Anfordern"
  // True when the request ended by time-out or by the control's refusal;
  // WarteFehler then names which.
  bool WaitEmpfangFertigResultIstError();
  QString WarteFehler();
  void SetzeLabelDateienInfo();
  void ActionUpdate();
  // Answers of the control (S_VR, S_DI, S_DR).
  void OrdnerHinzu(const TLSV2FileListBoxExData& Eintrag);
  void DateiHinzu(const QString& Text, const TLSV2FileListBoxExData& Eintrag);
  // The masks of the filter box: "*.*" and the given ones; the second is selected.
  void SetzeFilterListe(const QStringList& Masken);
  // Locks (false) and unlocks (true) the main window and this window's panel;
  // calls nest. Until the transfer engine's lock joins, the main window's
  // central widget stands for the main window.
  std::function<void(bool Setze)> SetzeEnabled;
  // Whether the port can carry data; empty: the port driver is asked.
  std::function<bool()> IfConnected;

  // --- commands ---
  void SpeedButton2Click();   // "Wechseln"
  void SpeedButton7Click();   // "Löschen" (folder)
  void SpeedButton8Click();   // "Neu"
  void SpeedButton3Click(QObject* Sender);  // "Empfangen", "Empf. als..."
  void SpeedButton4Click();   // "Löschen" (files)
  void SpeedButton5Click();   // "Umbenennen"
  void SpeedButton10Click();  // "Kopieren"
  void SpeedButton6Click();   // "Schreibschutz"

  // --- selection and typing, local folders ---
  void ListBoxOrdnerClick();
  void ListBoxDateienClick();
  void AktOrdnerChange();
  void AktDateiChange();
  void BitBtn1Click();
  void BitBtn2Click();
  void EditEEmpfVExit();
  void EditESendeVExit();

  // The entry record of a list item.
  static TLSV2FileListBoxExData Eintrag(const QListWidgetItem* Item);
  int AnzahlAusgewaehlt() const;

  static constexpr int kStatusZeilen = 50;
  static constexpr int kDesignBreite = 343;
  static constexpr int kDesignHoehe = 525;
  static constexpr int kHilfeKontext = 6750;
  static constexpr int kNachAnforderungMs = 300;  // pause between the files of a multiple fetch

  QFrame* Panel1 = nullptr;
  QLabel* LabelDummy = nullptr;
  QComboBox* EditS = nullptr;
  QLabel* LabelMaschinenInfo = nullptr;
  QLabel* LabelFreierSpeicher = nullptr;
  QLabel* LabelAktVerz = nullptr;
  QLineEdit* AktVerz = nullptr;
  QComboBox* ComboBoxFilter = nullptr;
  QLineEdit* AktOrdner = nullptr;
  QListWidget* ListBoxOrdner = nullptr;
  QLineEdit* AktDatei = nullptr;
  QListWidget* ListBoxDateien = nullptr;
  QLabel* LabelDateien = nullptr;
  QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
              *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr,
              *SpeedButton9 = nullptr, *SpeedButton10 = nullptr;
  QLineEdit* EditEEmpfV = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QLineEdit* EditESendeV = nullptr;
  QPushButton* BitBtn1 = nullptr;

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  // Locks for a scope and unlocks on every way out.
  class Sperre {
  public:
    explicit Sperre(TLSV2Manager1& m) : m_m(m) { m_m.Sperren(true); }
    ~Sperre() { m_m.Sperren(false); }
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;

  private:
    TLSV2Manager1& m_m;
  };
  void ErzeugeOberflaeche();
  void Sperren(bool gesperrt);
  void Pumpe();
  bool Verbunden();
  TCommPortDriver& CpDrv();
  TLSV2DateiDienst* Dienst();
  void WarteVorbereiten();
  void FehlerProdo(const QString& m1, const QString& m2);
  bool LoginFile();
  // One command telegram with its status lines and error-log entry.
  bool Befehl(const QString& Telegramm, const QString& Daten, const QString& Start, const QString& Fertig,
              const QString& Fehler, const QString& FehlerTitel, const QString& FehlerText);
  // The same with the status lines "<Wort>: in Arbeit ...", "<Wort>: fertig" and "<Wort>: Fehler ".
  bool BefehlMitWort(const QString& Telegramm, const QString& Daten, const QString& Wort, const QString& FehlerTitel,
                     const QString& FehlerText);
  void UmbenennenOderKopieren(bool Kopieren);
  void MehrereDateien(bool Loeschen);
  // Fetches Name under NeuerName; false when it failed or was skipped.
  bool Anfordern(const QString& Name, const QString& NeuerName, bool& Uebersprungen);
  bool NeuerDateiname(const QString& Name, QString& Neu);
  QListWidgetItem* AktuelleDatei() const;
  // Deselects a finished file without the user's click handling.
  void Abwaehlen(QListWidgetItem* Item);
  void LokalerOrdnerUebernehmen(QLineEdit* Edit, bool Empfang);

  TSendEmpf1& m_haupt;
  bool m_programmAenderung = false;  // the program changes a selection or an edit, not the user
  bool m_fetchAls = false;           // "Empf. als...": a new name is asked per file
};

// The single manager window while the LSV2 protocol is selected, else nullptr.
extern TLSV2Manager1* LSV2Manager1;
