#pragma once
// The save-received-data dialog ("Empfangene Daten Sichern"): saves the data
// of a reception by hand under a chosen name and folder with a program remark,
// and manages the data folders a little (new folder, delete an empty folder,
// delete a file with its remark, document assignment and backup copy).
#include "transfer/Sicherungskopie.h"
#include "transfer/TransferUmgebung.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TCFileListBox;

// What the dialog uses of the document manager (remark files and document
// assignments of a program). Empty hooks do nothing.
struct TDokuHaken {
  std::function<void(const QString& Datei, QPlainTextEdit* Memo)> ProgBemLesen;
  std::function<void(const QString& Datei, QPlainTextEdit* Memo)> ProgBemSichern;
  std::function<void(const QString& Datei)> LoescheDokuDatei;
};

class TEmpfSichern1 : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHilfeKontext = 6500;

  explicit TEmpfSichern1(const TransferUmgebung& Umgebung, QWidget* parent = nullptr);

  // Filled by the opener before showing.
  QString EmpfDaten;
  QString DatenEXT;   // extension of saved programs; "." means none
  QString DatenPfad;  // folder shown first
  QString AktEinstellung;  // background channel's settings name; empty for the main window
  QString Ergebnis;        // ", von Hand gesichert (" + name + ")" after a save
  bool MultitaskAktiv = false;
  bool FehlerNurInLogfile = false;
  // The opener's options: date and size columns, deleting allowed, file masks,
  // backup copies.
  bool DatumUndGroesse = false;
  bool DateiLoeschenErlaubt = false;
  QStringList Filter = {QStringLiteral("Alle Dateien (*.*)|*.*")};
  SicherungsRegeln Sicherung;
  TDokuHaken Doku;
  // Main window only: the receive tab learns of a save (full name, file name).
  std::function<void(const QString& Datei, const QString& Name)> EmpfangsSeiteGesichert;

  QString Verzeichnis() const { return m_verzeichnis; }
  void SetzeVerzeichnis(const QString& Ordner);
  void Aktualisieren();

  void EditFileChange();
  void FileListBox1Click();
  void DirectoryListBox1Click(int Zeile);
  void Sichern1Click();
  void BitBtn35Click();
  void Button1Click();  // "Neues Verzeichnis"
  void Button2Click();  // "Verzeichnis Löschen"
  void Button3Click();  // "Datei löschen"
  // The dialog's error report: through the owner's error log.
  void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2);

  QListWidget* DirectoryListBox1;
  QLabel* LabelVerzeichnis;
  TCFileListBox* FileListBox1;
  QComboBox* FilterComboBox1;
  QLineEdit* EditFile;
  QPlainTextEdit* EditSBem;
  QPushButton* Sichern1;
  QPushButton* Abbrechen1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* BitBtn35;
  QPushButton* BitBtn4;

protected:
  void showEvent(QShowEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void done(int r) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  QString NameMitEndung(const QString& Name) const;
  void LoescheMitBemerkung(const QString& Datei);
  void FuelleVerzeichnisse();
  TransferUmgebung m_umgebung;
  QString m_verzeichnis;
};

// The main window's one instance, created at the first hand-save.
extern TEmpfSichern1* EmpfSichern1;
