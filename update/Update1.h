#pragma once
// The update wizard's window: seven pages over one button bar, driven by the
// page order of UpdateAblauf; the installation runs from the ready page.
#include "update/UpdateAblauf.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QTreeView;
class UpdateDateisystem;

class TUpdate2 : public QWidget {
  Q_OBJECT
public:
  // wizardOrdner: the folder holding "Update-Files".
  explicit TUpdate2(const QString& wizardOrdner, QWidget* parent = nullptr);
  ~TUpdate2() override;

  // Where the uninstall entry is looked for, user first (tests set their own).
  QStringList KonfigOrdner;
  // File operations (tests put a seam here).
  UpdateDateisystem* Dateisystem;

  update::Seite AktuelleSeite() const { return m_seite; }
  bool SchliessenOhneFrage() const { return m_schliessen; }

  void WeiterClick();
  void ZurueckClick();
  void AbbrechenClick();
  bool InstallFiles();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void FormCreate();
  void LadeLizensDatei();
  void LadeText(QTextEdit* ziel, const QString& name);
  void OrdnerVorschlag();
  void SezteZusammenfassung();
  void ZeigeZustand(const update::SeitenZustand& z);
  void DirectoryListBox1Change();
  void BitBtn1Click();
  void SetzeLaufwerk(const QString& ordner);
  void ZeigeOrdnerInListe(const QString& ordner);
  QWidget* Seite(update::Seite s) const;

  QString m_wizardOrdner;
  bool m_schliessen = false;
  bool m_installiert = false;  // the installation runs: the window stays
  QString m_zuZeigen;          // folder to show in the list once it is read
  update::Seite m_seite = update::Seite::Willkommen;

  QStackedWidget* m_seiten = nullptr;
  QWidget* Panel0 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel4 = nullptr;
  QWidget* Panel7 = nullptr;
  QWidget* Panel8 = nullptr;
  QWidget* Panel9 = nullptr;
  QPushButton* Zurueck = nullptr;
  QPushButton* Weiter = nullptr;
  QPushButton* Abbrechen = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label36 = nullptr;
  QLabel* Label37 = nullptr;
  QTextEdit* RichEdit1 = nullptr;
  QTextEdit* RichEdit2 = nullptr;
  QTextEdit* RichEdit3 = nullptr;
  QRadioButton* RadioButtonJa = nullptr;
  QRadioButton* RadioButtonNein = nullptr;
  QLabel* LabelStandartOrdner = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTreeView* DirectoryListBox1 = nullptr;
  QFileSystemModel* m_ordnerModell = nullptr;
  QComboBox* DriveComboBox1 = nullptr;
  QPlainTextEdit* Zusammenfassung = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
};
