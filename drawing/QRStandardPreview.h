#pragma once
// The print preview window: the pages of a report with zoom, page buttons,
// thumbnails, search, copy as picture and print. Pages are prepared in timer
// slices, so the window stays responsive and can be cancelled.
#include "drawing/SeitenBericht.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TVorschauSeitenBild;
struct TVorschauEinstellungen;

// One click of the preview's zoom buttons (percent).
int VorschauZoomSchritt(int z, bool vergroessern);

class TQRStandardPreview : public QDialog {
  Q_OBJECT
public:
  TQRStandardPreview(TSeitenBericht& bericht, TVorschauEinstellungen& einstellungen, QWidget* parent = nullptr);
  ~TQRStandardPreview() override;

  // Printing and the printer set-up go back to the print set-up window.
  std::function<void(TSeitenBericht&)> Drucken;
  std::function<void()> DruckerEinrichten;
  // Saving and loading reports; the buttons stay hidden while unset.
  std::function<void(bool oeffnen)> Speichern;
  std::function<void()> Laden;
  void SetzeSpeichernLaden(std::function<void(bool)> speichern, std::function<void()> laden);

  // The search dialog: the text and whether case matters; false: cancelled.
  // Unset: our own small dialog.
  std::function<bool(QString& text, Qt::CaseSensitivity& fall)> SuchDialog;
  // Pages prepared per timer tick.
  int SeitenProSchritt = 25;

  int Zoom() const { return m_zoom; }
  int AktuelleSeite() const { return m_seite; }
  int Seitenzahl() const { return m_fertig; }
  bool Bereit() const { return !m_vorbereiten; }
  void SelectPage(int seite);
  void SetzeZoom(int prozent);
  void ZoomToFitClick();
  void ZoomTo100Click();
  void ZoomToWidthClick();
  void ZoomPlusClick();
  void ZoomMinusClick();
  void GotoPageButtonClick();
  // Text search over every page; mitDialog asks for the text and the case first.
  void FindButtonClick(bool mitDialog);
  void copybuttonClick();
  void copybutton2Click();
  void PrintClick();
  // The save buttons: saving runs as a print does, Esc and a close waiting for it.
  void SaveClick(bool oeffnen);
  void CancelButtonClick();
  void UpdateInfo();
  // The report shown from now on (after loading a saved one).
  void ZeigeBericht(TSeitenBericht& bericht, const QString& titel);
  // A loaded saved report; printing prints its pages from now on.
  void ZeigeGeladen(std::unique_ptr<TSeitenBericht> bericht, const QString& titel);
  TSeitenBericht& Bericht() { return *m_bericht; }
  QImage SeitenBild(int seite, double pxProMm);
  // Progress as the status bar shows it ("" at 0 and 100).
  void QRPreviewProgressUpdate(int prozent);

  QToolButton *ZoomFit, *Zoom100, *ZoomToWidth, *ZoomPlus, *ZoomMinus, *FirstPage, *PreviousPage, *nextPage,
      *LastPage, *GotoPageButton, *FindButton, *copybutton2, *copybutton, *PrintSetup, *Print, *LoadReport,
      *SaveReport, *SaveReportOpen, *CancelButton, *ExitButton;
  QLabel *Panel0, *Panel1, *Panel2;
  QStatusBar* StatusBar;
  QScrollArea* QRPreview;
  QTabWidget* Tabs;
  QListWidget *ThumbGrid, *SearchResultBox;
  QLineEdit *SearchText, *DummyEdit;
  QToolButton* FindButton1;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void VorbereitenSchritt();
  void PageAvailable();
  void SeiteZeichnen();
  void ZoomAnwenden();
  void Scrolle(int richtung, bool vertikal);
  void Seitenleiste(bool zeigen);
  double BildschirmPxProMm() const;
  void ResizeThumb();
  void SchreibeEinstellungen();
  // Runs a print or a save: the close button is off meanwhile, Esc is left to
  // the output (which watches for it), and a close waits for its end.
  void Ausgabe(const std::function<void()>& ausgabe);

  TSeitenBericht* m_bericht;
  std::unique_ptr<TSeitenBericht> m_geladen;
  TVorschauEinstellungen& m_einstellungen;
  TVorschauSeitenBild* m_bild;
  QTimer* m_timer;
  QString m_titel;
  int m_zoom = 100, m_seite = 1, m_fertig = 0, m_gesamt = 0, m_letzterFortschritt = 0;
  bool m_vorbereiten = false, m_ausgabeLaeuft = false, m_schliesst = false, m_auswahlIntern = false;
  bool m_schliessenNachAusgabe = false;  // closed while printing or saving: closes when that is done
  bool m_gesucht = false;
  enum class Modus { Fit, Breite, Hundert, Andere } m_modus = Modus::Fit;
  friend class TVorschauSeitenBild;
  friend class TVorschauMiniaturen;
};
