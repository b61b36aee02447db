#pragma once
// The file compare window: two editor panes that show two files or two folder
// listings, compared line by line. The window carries no main-window code: what
// it needs of the main window (error log, the line-end conversions of loading
// and saving, a new program compare on two files, printing) comes through hooks
// that its creator sets.
#include "compare/ZeilenVergleich.h"
#include "editor/SynEditTypen.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolButton;
class QsciLexer;
class TCComboBox;
class TMemIniFile;
class TStatusBar;
class TSynEdit;
class VergleichsFortschritt;

// State of the "Fenster" check box carried from one compare window to the next.
extern bool FensterPosMerken;

// A push button of the compare windows with its control name and hint.
QPushButton* VergleichKnopf(QWidget* eltern, const QByteArray& name, const QString& text, const QString& hinweis);

// Asks whether the changes of a modified file may be dropped; true for "Verwerfen".
bool AenderungenVerwerfenFrage(const QString& DateiName);

// The panes' painting stays off while many rows change, on every way out too.
struct OhneZeichnen {
  explicit OhneZeichnen(std::initializer_list<QWidget*> w);
  ~OhneZeichnen();
  OhneZeichnen(const OhneZeichnen&) = delete;
  OhneZeichnen& operator=(const OhneZeichnen&) = delete;
  std::vector<QWidget*> widgets;
};

class TVergleichen1 : public QWidget {
  Q_OBJECT
public:
  using TVergleichNeuOeffnenEvent = std::function<void(const QString& Datei1, const QString& Datei2)>;
  using TFehlerProdoEvent = std::function<void(const QString& FehlerM1, const QString& FehlerM2)>;
  // Raw file text in, pane text out (the last line without its line end).
  using TDatenFormatiereInZeilenendeCRLF =
      std::function<QString(const QString& Stri, bool MemoAktiv, int& GeladenKonvertierenTyp, QString& ZEnde)>;
  // The file's bytes straight into the pane as the text the hook above would
  // make of them, without a decoded copy of the whole file; false when that
  // is not possible (a conversion of the whole text is set), so the hook above
  // serves. Throws with the reason when the bytes cannot be read.
  using TDatenInPaneLaden =
      std::function<bool(QByteArrayView Bytes, TSynEdit& Pane, int& GeladenKonvertierenTyp, QString& ZEnde)>;
  // Writes the pane text (lines joined by CR LF) to the file; throws with the reason.
  using TDatenFormatiereCRLFInZeilenendeSichereDatei = std::function<void(
      const QString& Stri, const QString& DateiName, const QString& ZEnde, int GeladenKonvertierenTyp)>;
  // Prints lines (tabs expanded) under a document caption.
  using TDruckenEvent = std::function<void(const QStringList& Zeilen, const QString& Titel)>;

  explicit TVergleichen1(QWidget* parent = nullptr);
  ~TVergleichen1() override;

  // --- hooks -------------------------------------------------------------------------
  TVergleichNeuOeffnenEvent FOnVergleichNeuOeffnenEvent;
  TFehlerProdoEvent FOnFehlerProdoEvent;
  TDatenFormatiereInZeilenendeCRLF FDatenFormatiereInZeilenendeCRLF;
  TDatenInPaneLaden FDatenInPaneLaden;
  TDatenFormatiereCRLFInZeilenendeSichereDatei FDatenFormatiereCRLFInZeilenendeSichereDatei;
  TDruckenEvent FOnDruckenEvent;

  // --- set-up by the creator ----------------------------------------------------------
  // Reads "Nebeneinander", "AutoVergleich" and "Synchron"; the object is not owned.
  void SetUserIni(TMemIniFile* ini);
  TMemIniFile* UserIni() const { return fUserIni; }
  QsciLexer* DefaultHighlighter1 = nullptr;
  QsciLexer* DefaultHighlighter2 = nullptr;
  QString OpenDialogFilter = QStringLiteral("Alle-Dateien (*.*)|*.*");
  QString OpenDialogInitialDir;
  QString SaveDialogFilter = QStringLiteral("Alle-Dateien (*.*)|*.*");

  // --- pane state ---------------------------------------------------------------------
  QString GroupBox1Caption, GroupBox2Caption, GroupBox1CaptionEx, GroupBox2CaptionEx;
  QString VerzeichnisGeLadenPfad1, VerzeichnisGeLadenPfad2;
  QString GeladenerDateiName1, GeladenerDateiName2;
  QString GeladenerDateiZEnde1 = QStringLiteral("\r\n"), GeladenerDateiZEnde2 = QStringLiteral("\r\n");
  int GeladenKonvertierenTyp1 = -1, GeladenKonvertierenTyp2 = -1;
  bool DateiVonExternLaden = false;
  bool VergleichKodZeilGemeldet = false;
  bool Verglichen = false;
  bool Uebergeben = false;
  bool VerzeichnisGeladen = false;
  bool CheckBoxSynchronChecked = true;
  int FensterAnordnen = 3;
  bool SynEditFormatierungAutoSave = true;
  int ToolHelpContext = 0;
  QPointer<TSynEdit> LastSynMemo;

  // --- operations ---------------------------------------------------------------------
  void VergleichenClick(bool nurZeilen = false);
  void SetzeVergleichInfo(int Typ, int Count);
  void BitBtnDOeffnen1Click(QObject* Sender);
  void BitBtnDOeffnen2Click(QObject* Sender);
  void BitBtnVOeffnen1Click(QObject* Sender);
  void BitBtnVOeffnen2Click(QObject* Sender);
  void BitBtnSichernAls1Click(QObject* Sender);
  void BitBtnSichernAls2Click(QObject* Sender);
  void BitBtnNeu1Click(QObject* Sender);
  void BitBtnNUClick();
  void BitBtnVUClick();
  void BitBtnUeberg1Click();
  void BitBtnUeberg2Click();
  void BitBtnDrucken1Click();
  void BitBtnDrucken2Click();
  void BitBtnVNeuLClick();
  void BitBtnZoomMClick();
  void BitBtnZoomPClick();
  void BitBtnAnsichtClick(int Anordnung);
  void FindDialog1Find();
  void ReplaceDialog1Replace();
  void SuchenTextDialogClick();
  void ErsetzenTextDialogClick();
  void AuswahlInsFeld(TCComboBox* Feld);
  void SetzeGroupBoxCaption();
  // The idle upkeep: equal row counts, synchronous panes, enabling.
  void ActionListAUpdate();
  // Marks of a pane, in the gutter: kind 1 to 4; 0 only clears.
  void SetzeZeilenMarke(TSynEdit* SynMemo, int Zeile, int Art, bool ZeileLoeschen);
  // Mark kind (1 to 4) on a 0-based row, 0 when none.
  int ZeilenMarke(TSynEdit* SynMemo, int Zeile) const;
  TStatusBar* GetAktStatusBar() const;
  // The close question of both panes; false while a compare runs.
  Q_INVOKABLE bool FormCloseQuery();
  // The program ends: the settings go into the settings object while it still
  // exists, and the window closes without asking again.
  Q_INVOKABLE void SchliessenBeimBeenden();

  // --- controls -----------------------------------------------------------------------
  TSynEdit* SynMemo1 = nullptr;
  TSynEdit* SynMemo2 = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  QSplitter* SplitterM = nullptr;
  TStatusBar *StatusBarSynMemo1 = nullptr, *StatusBarSynMemo2 = nullptr;
  TStatusBar* StatusBar = nullptr;
  QPushButton *BitBtnDOeffnen1 = nullptr, *BitBtnDOeffnen2 = nullptr, *BitBtnVOeffnen1 = nullptr,
              *BitBtnVOeffnen2 = nullptr, *BitBtnSichernAls1 = nullptr, *BitBtnSichernAls2 = nullptr,
              *BitBtnSichern1 = nullptr, *BitBtnSichern2 = nullptr, *BitBtnNeu1 = nullptr, *BitBtnNeu2 = nullptr,
              *BitBtnDrucken1 = nullptr, *BitBtnDrucken2 = nullptr, *BitBtnUeberg1 = nullptr,
              *BitBtnUeberg2 = nullptr;
  QPushButton *BitBtnNU = nullptr, *BitBtnVU = nullptr, *BitBtnVergl = nullptr, *BitBtnAbbruch = nullptr,
              *BitBtnHilfe = nullptr, *BitBtnAnsichtU = nullptr, *BitBtnAnsichtN = nullptr, *BitBtnAnsicht1 = nullptr,
              *BitBtnAnsicht2 = nullptr, *BitBtnVNeuL = nullptr, *BitBtnOptionen = nullptr, *BitBtnZoomM = nullptr,
              *BitBtnZoomP = nullptr;
  QComboBox *CComboBoxHighlighter1 = nullptr, *CComboBoxHighlighter2 = nullptr, *CComboBoxEncoding1 = nullptr,
            *CComboBoxEncoding2 = nullptr, *CComboBoxFileFormat1 = nullptr, *CComboBoxFileFormat2 = nullptr;
  TCComboBox *CComboBoxSuchtext = nullptr, *CComboBoxErsetztext = nullptr;
  QToolButton *SpeedButtonSuchenVorw = nullptr, *SpeedButtonSuchenRueck = nullptr, *SpeedButtonErsetzen = nullptr,
              *SpeedButton16 = nullptr;
  QCheckBox *CheckBoxSuchenGanzesWort = nullptr, *CheckBoxSuchenGrossKlein = nullptr,
            *CheckBoxSuchenPlatzhalter = nullptr, *CheckBoxSuchenRegulaer = nullptr;
  QCheckBox *CheckBoxSynchron = nullptr, *CheckBoxAutoVergl = nullptr, *CheckBoxFensterPos = nullptr;
  QLabel* PanelVInfo = nullptr;
  QLabel* PanelEsc = nullptr;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  struct Seite;
  Seite& seite(TSynEdit* pane);
  Seite& seite(int nr);
  TSynEdit* anderer(TSynEdit* pane) const { return pane == SynMemo1 ? SynMemo2 : SynMemo1; }

  void OberflaecheAufbauen();
  QWidget* BaueSeite(int nr);
  QWidget* BaueWerkzeugLeiste();
  void FormResize();
  void SetSynEditDataModuleSynMemo();
  void PaneBetreten(TSynEdit* pane);
  void AktualisierungAnstossen();
  void FehlerMelden(const QString& wo, const QString& was) const;

  // Loading and saving (VergleichenLaden.cpp)
  void DateiLaden(int nr);
  void VerzeichnisLaden(int nr);
  void AnderenSeiteBereinigen(int nr);
  bool ProgrammSichern(int nr);
  bool OeffnenErlaubt(int nr);
  bool SchliessenFrage(int nr);
  QString GroessenDatumText(const QString& datei) const;

  // Compare results on the panes
  // False when the user stopped it with Esc; the panes then hold part of it.
  bool ErgebnisAnzeigen(const DateiVergleichErgebnis& e, VergleichsFortschritt& fortschritt);
  void LoescheVergleichsDarstellung(TSynEdit* pane);
  void LoescheHindergrundFarbeZeile(int Zeile, TSynEdit* SynMemo);
  void SetzeHindergrundFarbeZeichen(int Zeile, int AbZeichen, int BisZeichen, TSynEdit* SynMemo);

  // Working with differences (VergleichenArbeiten.cpp)
  void ZeilenUebergeben(TSynEdit* quelle, TSynEdit* ziel);
  void VerglichenTextZeilenGleichSetzen();
  void SynMemoChange(TSynEdit* pane);
  void SynchronAusrichten(TSynEdit* von);
  void SuchOptionenGeaendert(QCheckBox* Sender);
  TSynSearchOptions SuchOptionen() const;
  // An empty search box: beep, message and focus; true then.
  bool SuchtextFehlt();
  void Drucken(TSynEdit* pane);

  TMemIniFile* fUserIni = nullptr;
  DateiVergleich fVergleich;
  QWidget* fKopf1 = nullptr;
  bool fLaeuft = false;
  bool fOhneFrage = false;
  bool fSynchronLaeuft = false;
  bool fAktualisierungGeplant = false;
  int fSplitterProzent = -1;
  std::unique_ptr<Seite> fSeite1, fSeite2;
};
