#pragma once
// The dialog that edits a file-name template ("Dateiname Modifizierung"):
// insert buttons for each placeholder, their explanations and a live preview
// of what the template makes of an example name.
#include "transfer/TransferUmgebung.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

class TDateinameEx1 : public QDialog {
  Q_OBJECT
public:
  // The help has no topic of its own for this window: its start page.
  static constexpr int kHilfeKontext = 0;

  explicit TDateinameEx1(const TransferUmgebung& Umgebung, QWidget* parent = nullptr);

  // Extension appended to the preview (the save or the backup extension).
  QString DateiEndung;

  void AktualisiereVorschau();
  // Replaces the template's selection (or inserts at the cursor) by Text.
  void FuegePlatzhalterEin(const QString& Text);
  void UebernehmenClick();
  void HilfeClick();

  QLineEdit* EditBesNrAufbau;    // "Aufbau des Dateinamen"
  QLineEdit* EditTestDateiName;  // "Beispiel Dateinamen"
  QLabel* LabelBVorschau;
  QList<QPushButton*> SpeedButtons;  // SpeedButton1 to SpeedButton9, in the order of the list
  QPushButton* BitBtn1;  // "Übernehmen (F2)"
  QPushButton* BitBtn2;  // "&Abbrechen (Esc)"
  QPushButton* BitBtn4;  // "Hilfe (F1)"

protected:
  void showEvent(QShowEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  TransferUmgebung m_umgebung;
};

// The preview text: the template expanded for the example name (checked as a
// file name unless the template builds a folder) followed by the extension.
QString DateinameVorschau(const QString& Vorlage, const QString& Beispiel, const QString& DateiEndung);

// Edits Vorlage in the dialog (modal); true, with Vorlage replaced, on "Übernehmen".
bool BearbeiteDateinamenVorlage(QString& Vorlage, const QString& DateiEndung, const TransferUmgebung& Umgebung,
                                QWidget* parent = nullptr);
