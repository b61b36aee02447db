#pragma once
// The print set-up window "Einrichten für Druck": lays one text or picture out
// on a printer page, prints it, previews it or exports it. Callers create it,
// hand the document over through its public fields and show it modally; it
// frees itself when closed. What it needs of the main window comes through
// the hooks below.
#include "drawing/BerichtExport.h"
#include "drawing/BildPlatzierung.h"
#include "drawing/DruckBild.h"
#include "drawing/DruckLayout.h"
#include "drawing/DruckerDienst.h"
#include "drawing/SeitenBericht.h"

#include <QDialog>
#include <QToolButton>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class TMemIniFile;
class TSeitenAnsicht;
class TSeitenQuelle;

// The report's printer settings (Windows paper and bin codes, so presets keep working).
struct TBerichtDruckerEinstellungen {
  int Copies = 1;
  int Collate = 1;
  bool UseCustomBinCode = false;
  int CustomBinCode = 0;
  bool UseCustomPaperCode = false;
  int CustomPaperCode = 0;
  int PaperSize = 0; // Windows code, 0: as in the printer
  int PrinterIndex = 0;
  int FirstPage = 0, LastPage = 0; // 0, 0: all pages
};

// The header or footer line as it lies on the page.
struct TKopfzeileLabel {
  QRectF Size{0, 0, 100, 1}; // millimetres from the page's top-left corner
  QFont Font;
  int Degree = 0;
  TBerichtAusrichtung Alignment = TBerichtAusrichtung::Links;
  bool Visible = true;
  QString Caption;
  QColor Farbe = Qt::black;
};

// How the preview window opens and what it hands back when it closes.
struct TVorschauEinstellungen {
  bool Maximiert = false;
  int Breite = 800, Hoehe = 600;
  enum class Zoom { Fit, Width, Hundert, Andere } ZoomModus = Zoom::Fit;
};

class TBildEinrichten : public QDialog {
  Q_OBJECT
public:
  // Null service: the printers of the system.
  explicit TBildEinrichten(QWidget* parent = nullptr, std::unique_ptr<TDruckerDienst> dienst = {});
  ~TBildEinrichten() override;

  // --- what a caller hands over ------------------------------------------------------
  bool TextModusAktiv = false;
  TBerichtMemo QRMemo1;                            // text mode: Zeilen and Schrift
  std::unique_ptr<TDruckBild> PaintBox1Picture;    // picture mode
  int PaintBox1PictureWidth = 0, PaintBox1PictureHeight = 0;
  int VorschauDrehenWinkel = 0, PDFRotationAngle = 0;
  QImage::Format OrgPixelFormat = QImage::Format_RGB32;
  QStringList& QRStringsBand1Items() { return QuickRep1.BandItems; }
  void SetzeDateiname(const QString& pfad);        // the caption of GBox2
  QString Dateiname() const;
  void SetzeZoomText(const QString& text);         // the zoom box
  void SetzePaintBoxBild();                        // after a picture was handed over
  // Multi-page pictures: the picture of a band item at print time, and the
  // caller's page shown again after an output (0-based).
  std::function<QImage(int item, const QRectF& teilMM)> SeitenBild;
  std::function<void(int seite)> ZeigeSeiteWieder;
  int FPageStartSeite = 0;
  bool PDFViewer1 = false; // the document is a PDF
  TSeitenQuelle* FMultiBitmap = nullptr; // the caller's pages, one band item each (not owned)
  bool PdfAktiv() const { return PDFViewer1; }

  // --- hooks into the main window ----------------------------------------------------
  QString FirmenName;
  std::function<void(int kontext)> HilfeZeigen;
  std::function<void(int kontext)> ToolHelpContextSetzen;
  std::function<void(const QString& bereich, const QString& text)> FehlerProdo;
  TMemIniFile* UserIni = nullptr;
  // Date and time of the header line; the clock by default.
  std::function<QDateTime()> Jetzt;

  // --- state ---------------------------------------------------------------------------
  TDruckLayout Layout;          // page, margins and document in millimetres
  TDruckerMetrik Metrik;        // of the chosen printer, in page orientation
  TBerichtDruckerEinstellungen PrinterSettings;
  int PagePaperSize = 256;      // the page's paper: Windows code, 0 Default, 256 Custom
  bool PageQuer = false;
  TKopfzeileLabel QRLabel1;
  TSeitenBericht QuickRep1;
  TVorschauEinstellungen VorschauEinstellungen;
  QList<TPapierquelle> Papierformate, Papierquellen;

  bool BildEinrichtenAktiv = false, EinstellungenLesenActiv = true, ErsteMalTimmer2 = true;
  bool LastZommOptimal = true;
  bool LastXZentriert = false, LastYZentriert = false, LastLBuendig = false, LastRBuendig = false,
       LastOBuendig = false, LastUBuendig = false;
  bool PrepareAktiv = false, PaintBox1PaintErlaubt = false, PaintBoxBildGesetzt = false;
  bool AusgabeLaeuft = false;
  QString AktEinstellung;

  TDruckerDienst& Dienst() { return *m_dienst; }

  // --- contract and page set-up ----------------------------------------------------------
  void FormShow();
  void DruckerSetzen(QObject* Sender);
  void BitBtn3Click();
  void ListBox2Click(QObject* Sender);
  void RadioButton1Click(QObject* Sender);
  bool GetAutoPapierformat() const;
  void SpinEdit1Change();
  void CheckBox4Click();
  void PapierquelleChange();
  void Direkthilfe1Click();

  // --- layout, zoom and scrolling ------------------------------------------------------
  void DruckPosBerechen(QObject* Sender);
  void BerechneZoomNachBild(bool BreiteHoehe);
  void SetzeZoom(QObject* Sender);
  void ScrollBarPos();
  void ScrollBar1Scroll(int pos);
  void ScrollBar2Scroll(int pos);
  void FormResize(QObject* Sender);
  void SetzePaintBox1Memo2();
  void ZoomBoxChange();
  void ZoomBoxExit();
  void BitBtn7Click(); // zoom in
  void BitBtn8Click(); // zoom out
  bool FormShortCut(int key, Qt::KeyboardModifiers mod);
  void BitBtn20Click();
  void BitBtn21Click(bool zurueck);
  void CheckBox5Click();
  void DummyImageEditSetFocus();
  double QRStringsBand1SizeHeight() const { return Layout.BandHoehe(); }
  double QRStringsBand1SizeWidth() const { return Layout.BandBreite(); }
  int AnsichtZoom() const { return m_ansichtZoom; }

  // --- options: ratio, margins, alignment --------------------------------------------------
  void Edit1Change(QLineEdit* edit);
  void Edit6Change(QLineEdit* edit);
  void SpinButton1DownClick();
  void SpinButton1UpClick();
  void BitBtn4Click(QObject* Sender);
  void BitBtn5Click(QObject* Sender);
  void BitBtn9Click(QObject* Sender);
  void BitBtn10Click(QObject* Sender);
  void BitBtn2Click(QObject* Sender);
  void BitBtn24Click(QObject* Sender);
  void ZentrierenX(QObject* Sender);
  void ZentrierenY(QObject* Sender);
  void BitBtn6Click(QObject* Sender);
  void BitBtn11Click(QObject* Sender);
  void SetzeAutoAusrichtungen(QObject* Sender);
  void BerechneRatioNeu(bool Neu);
  void CheckBoxSVClick();
  void Timer2Timer();
  void ActionList1Update();
  void SetzeMemoSchrift(const QFont& schrift);

  // --- header line -------------------------------------------------------------------------
  QString FusszeileFormatiert(int seite = 1);
  void Edit13Change();
  void SetzeQRLabel1();
  void SetzeQRLabel1NeuePosition(double Links, double Rechts, double Oben, double Unten);
  void ComboBox1Change();
  void SetzeKopfSchrift(const QFont& schrift);

  // After a rubber band on the picture: true when "Zoom Auswahl" was chosen.
  std::function<bool()> ZoomAuswahlFragen;

  // --- export and presets ------------------------------------------------------------------
  int AnzahlGrafikDateien = 0;
  QString SaveDialog1FileName; // the last export's file
  // Opens a file with the desktop's program; tests record instead.
  std::function<void(const QString&)> Oeffnen;
  void SpeichernClick(bool oeffnen);
  void DateienOeffnen(const QString& Datei);
  // The preview's save and load, on the report it shows.
  void VorschauSpeichern(TSeitenBericht& bericht, bool oeffnen);
  // Writes the report into the file in the format, with progress in the
  // status bar and Esc stopping it.
  TExportErgebnis Exportiere(TSeitenBericht& bericht, int format, const QString& datei, QStatusBar* leiste);
  bool VorschauLaden(TSeitenBericht& ziel, QString& titel);
  void EinstellungenSichern(const QString& Name);
  void EinstellungenLesen(const QString& Name);
  void LeseVoreinstellungsDateien();
  void ListBox3Click(QListWidget* liste);
  void BitBtn16Click(QObject* Sender);
  static QString VoreinstellungsDatei(const QString& name);
  QLineEdit* Edit16;
  QListWidget* ListBox3;
  QPushButton *BitBtn16, *BitBtn17, *BitBtn22, *BitBtn18, *BitBtn19;

  // --- printing and preview ----------------------------------------------------------------
  // Builds the report as it is printed: memo or picture per page, header line.
  void BerichtAufbauen();
  // The background picture of Edit17. Sender: the control the user chose it
  // with, who is told when it is missing or unreadable; nullptr while a preset
  // is read, which stays quiet.
  bool LadeHintergrundbild(QObject* Sender);
  QImage DruckSeitenBild(int item);
  // The "own" pixel size of a PDF page for the print resolution.
  QSize PdfEigeneGroesse(int item) const;
  // The picture turned by VorschauDrehenWinkel into the target.
  void ZeichneGedreht(QPainter& p, const QRectF& ziel) const;
  void DruckAusgClick(bool mitDialog);
  // Prints the built report: copies, collation and bin from the settings, or
  // printer, copies and page range from the print dialog. leiste: the status
  // bar that shows the progress; nullptr: this window's.
  void DruckeBericht(TSeitenBericht& bericht, bool mitDialog, QStatusBar* leiste = nullptr);
  // Runs an output that works pages von..bis (0: the last) in a worker
  // thread, for printing and saving alike: one at a time (one asked for
  // meanwhile is not started), its progress in leiste as aktion, Esc
  // stopping it. lauf runs it with the wait and the page notice and tells
  // whether it was stopped.
  using TAusgabeLauf = std::function<bool(const TFadenWarten& warten, const std::function<void(int seite)>& seite)>;
  void AusgabeImFaden(TSeitenBericht& bericht, int von, int bis, QStatusBar* leiste, const QString& aktion,
                      const TAusgabeLauf& lauf);
  // The printer choice of the preview; false: cancelled.
  bool DruckerEinrichtenFuerBericht();
  void BitBtn12Click();
  // The preview window; tests replace it (it gets the report and the settings).
  std::function<void(TSeitenBericht&, TVorschauEinstellungen&)> VorschauZeigen;
  // Where printing goes: the system printer by default; tests print into a PDF file.
  QString DruckDatei;

  // Controls, named as the window's parts.
  QGroupBox *GroupBox1, *GBox2, *GroupBox2;
  QPushButton *DruckAusg, *BitBtn15, *BitBtn12, *Speichern, *SpeichernOeffnen;
  QPushButton *BitBtn6, *BitBtn11, *BitBtn2, *BitBtn23, *BitBtn24, *BitBtn4, *BitBtn5, *BitBtn9, *BitBtn10;
  QPushButton *BitBtn7, *BitBtn8, *BitBtn21, *BitBtn1, *BitBtn20, *BitBtn3, *BitBtn13, *BitBtn14, *BitBtn25;
  QComboBox *ZoomBox, *ComboBoxQ, *Papierquelle, *ComboBox1;
  QLabel *LabelZoomTyp, *LabelSeite, *Label28, *Label23, *LabelText, *LabelBild, *LabelPDF;
  QCheckBox *CheckBoxO, *CheckBoxSV, *CheckBox5, *CheckBox4, *CheckBox1, *CheckBox2, *CheckBox3;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;
  QLineEdit *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit17, *DummyImageEdit;
  QListWidget *ListBox1, *ListBox2, *ListBox4;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton9;
  QRadioButton *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6, *RadioButton7, *RadioButton8;
  QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinEdit5;
  QToolButton *SpinButton1Up, *SpinButton1Down;
  QScrollBar *ScrollBar1, *ScrollBar2;
  QTabWidget* PageControl1;
  QStatusBar* StatusBar;
  QTimer *Timer2, *ActionList1;
  QMenu *PopupMenu2, *PopupMenuZoom;
  TSeitenAnsicht* QuickRep1Ansicht;
  QWidget* PaintBox1;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void FormCreate();
  void BaueWerkzeuge();
  void BaueSeite();
  void BaueDrucker();
  void BaueTextformat();
  void BaueVoreinstellungen();
  void FormClose();
  void LeseFensterEinstellungen();
  void SetzeRandFeld(QLineEdit* e, double wert); // as a user edit
  void SchreibeFensterEinstellungen();
  void SetzeZahl(QLineEdit* e, double wert);
  bool IstBenutzerformat() const;
  void SeiteNeuLegen(QObject* Sender); // step 15 of a printer or paper change
  void PdfBildDrehen(int grad);
  void RahmenUebernehmen();
  void TextAufbau();
  void Wiederherstellen();
  bool WheelEvent(QObject* o, class QWheelEvent* e);
  double BildschirmPxProMm() const;

  std::unique_ptr<TDruckerDienst> m_dienst;
  QString m_dateiname;
  double m_gesicherterUntererRand = 0;
  TAusgabeZiel m_ausgabeZiel = TAusgabeZiel::Drucker;
  bool m_schliessenNachAusgabe = false;  // closed during an output: closes when it is done
  bool m_ausgabeImFaden = false;         // a print or export paints in its worker thread
  const TFadenWarten* m_ausgabeWarten = nullptr;  // that output's wait: its Esc stops a page's picture too
  QImage m_hintergrund;
  int m_ansichtZoom = 35;
};

// The window while a caller shows it.
extern QPointer<TBildEinrichten> BildEinrichten;

// Runs the caller's steps: wait cursor, create, fill, caption, zoom "100", show
// modally. A failure while filling goes to the error hook and frees the window.
void ZeigeBildEinrichten(const std::function<void(TBildEinrichten&)>& fuellen, const QString& dateiname,
                         const std::function<void(const QString&, const QString&)>& fehler,
                         std::unique_ptr<TDruckerDienst> dienst = {});
