#pragma once
// The picture view window "Bild-Ansicht": the previewed picture, drawing or PDF
// page in the zoomable pane at full size, with print, save and save as. It
// remembers its place and the smoothing switch; it frees itself when closed.
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class TBildEinrichten;
class TBildZoomPanel;
class TDxfCanvas;
class TFreeMultiBitmap;
class TFreeWinBitmap;
class TPdfDokument;
class TPdfSeitenZeichnung;

// "Pos und Größe" for the run of the program.
extern bool BildAnsichtPosUndGroese;

class TBildAnsicht : public QWidget {
  Q_OBJECT
public:
  explicit TBildAnsicht(QWidget* parent = nullptr);
  ~TBildAnsicht() override;

  // --- what the opener hands over ----------------------------------------------------
  QString LetzteVorschauDatei;
  void SetzeBild(const QImage& bild);
  // A single FreeImage picture; nothing changes it, so the window may share it.
  void SetzeFreeImage(std::shared_ptr<TFreeWinBitmap> bild);
  // A multi-page picture stays the lender's; the window locks its pages while open.
  void SetzeMultiBitmap(std::shared_ptr<TFreeMultiBitmap> multi, int seite);
  // The PDF document is shared, so the window works on after the lender moved on.
  void SetzePdf(std::shared_ptr<TPdfDokument> dok, int seite, int drehung);
  void SetzeDxf(std::shared_ptr<TDxfCanvas> dxf);
  void SetzeVorschauSichern(bool an);

  // --- operations --------------------------------------------------------------------
  void FormShow();
  void BitBtn1Click();
  void DruckAusgClick();
  // The save-kind menu under a save button; tags 1, 2, 3.
  void VorschauSichernPopup(QPushButton* Knopf);
  bool VorschauSichernClick(int Tag, bool ausSichernAls = false);
  bool VorschauSichernAlsClick(int Tag);
  void SetzeBeschriftung();

  // --- controls ------------------------------------------------------------------------
  TBildZoomPanel* Pane = nullptr;
  QPushButton *DruckAusg = nullptr, *BitBtn1 = nullptr, *VorschauSichern = nullptr, *VorschauSichernAls = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBoxAutoKopie = nullptr;
  QComboBox* ComboBoxJpegQ = nullptr;
  QMenu* PopupMenuBS = nullptr;
  // The three plain save entries of the picture's context menu; they follow VorschauSichern.
  QList<QAction*> PopupMenuBSichern;
  QStatusBar* StatusBar = nullptr;
  int DateiTyp = 0;  // the save dialog's filter index of the last save as

  // --- seams ---------------------------------------------------------------------------
  // The save-kind menu's choice (0 nothing, 1 to 3).
  std::function<int(QMenu*, const QPoint&)> MenuZeigen;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void FormClose();
  QImage SicherungsBild(int Tag);

  std::shared_ptr<TFreeWinBitmap> m_seite;
  std::shared_ptr<TFreeMultiBitmap> m_multi;
  std::shared_ptr<TPdfSeitenZeichnung> m_pdf;
  std::shared_ptr<TDxfCanvas> m_dxf;
  bool m_gezeigt = false;
};
