#pragma once
// The preview area of the document manager window: the dispatcher that finds
// the object of the list used last and shows it in one of the views (folder,
// picture, text, hex, PDF, archive contents, media), the view buttons, and the
// automatic and timed preview on the one-shot timer TimerV.
#include "docmanager/VorschauEntscheidung.h"
#include "docmanager/VorschauObjekt.h"
#include "drawing/PdfProzess.h"
#include "shell/ZipMil.h"

#include <QElapsedTimer>

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QAudioOutput;
class QPushButton;
class QTimer;
class QToolButton;
class QVideoWidget;
class QWidget;
class TBildAnsicht;
class TBildZoomPanel;
class TDxfCanvas;
class TDokuSuchen;
class TFreeMultiBitmap;
class TFreeWinBitmap;
class TOleWandler;
class THexAnsicht;
class TPdfAnsicht;
class TPdfSuche;
class TPdfSuche;
class TVorschauSuche;
class TVorschauText;

class TVorschauBereich : public QObject {
  Q_OBJECT
public:
  explicit TVorschauBereich(TDokuSuchen& fenster);
  ~TVorschauBereich() override;
  // Unhooks the views from the window before its members go (its destructor).
  void Abbauen();

  // --- dispatcher --------------------------------------------------------------------
  void BitBtn9Click(QObject* Sender);
  // A dispatch runs (it may wait for the PDF helper, the window going on meanwhile).
  bool Laeuft() const { return m_laeuft; }
  // Closes the window once the running dispatch has given up.
  void SchliessenNachLauf();
  void SetzeVorschauZurueck();
  void SetzeVorschauButtonZurueck();
  void ToolButtonVAutoClick(QToolButton* Knopf);
  void ToolBarVResize();
  void DummyEditSetFocus();

  // --- zoom, rotation and keys of the views -----------------------------------------
  void BitBtn5Click();
  void BitBtn6Click();
  void BitBtn7Click();
  void BitBtn8Click();
  // Applies the zoom box to the view shown.
  void SetzeZoom();
  void SeiteDrehenClick(bool links);
  // Keys and wheel notches that zoom: counted, then applied in one batch 150 ms after the last.
  void ZoomAnfrage(bool hinein);
  void ActionListAUpdate();
  // A typed "+" or "-" anywhere in the window zooms the view shown, unless a
  // control that types or edits has the focus; the character goes on as usual.
  void FormKeyPress(QWidget* aktiv, const QString& zeichen);
  int WheelZoomCount = 0;
  qint64 WheelZoomLastTickCount = 0;
  QString LastZoomGesetzt;  // the zoom box text the last SetzeZoom applied
  int SynMemo1FontSize = 9;

  // --- saving the text and hex views ----------------------------------------------
  // "Sichern": writes the visible view to LetzteVorschauDatei; a failure is
  // reported and leaves the file as it was.
  bool VorschauSichernClick();
  // "Sichern als": asks for a name; once written, the preview stands for it.
  bool VorschauSichernAlsClick();
  // The text view's status bar, and "Sichern" following its modified flag.
  void TextStatusAktualisieren();
  // An edit of the shown file that is not saved yet (typed text, hex bytes):
  // true when nothing is lost or the user lets it go; the question ends in
  // what would be stopped (" Neue Vorschau abbrechen?\r").
  bool AenderungDarfVerlorenGehen(const QString& abbrechenFrage);

  // --- handing on ------------------------------------------------------------------
  void DruckAusgClick();
  // Shows a text, picture or PDF file and hands it to the print set-up as DruckAusgClick does.
  bool DateiDrucken(const QString& datei);
  void BildansichtOeffnenClick();
  void SeiteAlsBildKopieren();
  // The text of the pages from von to bis, joined; empty when the helper gave
  // up or Esc stopped it (the reason in the status bar).
  QString PdfText(int von, int bis);
  void PDFAlsTextClick();
  // One PDF search run with the find dialog's text and options.
  void PdfSuchen();
  void TextvonSeitekopieren1Click(int art);  // 0 whole document, 1 selection, 2 page
  void AlsPDFAnzeigenClick();
  QPointer<TBildAnsicht> BildAnsicht;
  // Shows the picture view (modal: several pages); tests look instead.
  std::function<void(TBildAnsicht*, bool modal)> BildAnsichtZeigen;

  // --- automatic and timed preview -----------------------------------------------
  void TimerVTimer(QObject* Sender);
  void BitBtnZeitVorschauClick();
  void SetzeTimmerAutoVorschauZeit(bool Geladen);
  void SetzeNextDateiAutoVorschauZeit();
  void BitBtn3Click();
  void AutoVorschauSetzenClick(QAction* Eintrag);
  void CheckBoxAutovorschauClick();
  // A list's click: arms the automatic preview when it may run.
  void ListeGeklickt(QWidget* Liste);
  TAutoVorschauHaken Haken() const;

  // --- views ---------------------------------------------------------------------
  TVorschauText* Text = nullptr;
  THexAnsicht* Hex = nullptr;
  TBildZoomPanel* Bild = nullptr;
  TPdfAnsicht* PDFViewer1 = nullptr;
  TVorschauSuche* Suche = nullptr;
  QWidget* PanelPDFLeiste = nullptr;
  QComboBox* ComboBoxSeiten = nullptr;  // the PDF pages
  QToolButton *SeiteZurueck = nullptr, *SeiteVor = nullptr;
  QLabel *LabelSeiteVon = nullptr, *LabelBildGroese = nullptr, *LabelWinkel = nullptr;
  // Why the object could not be shown, in the place of the view.
  QLabel* LabelVorschauMeldung = nullptr;
  QPushButton *BitBtn5 = nullptr, *BitBtn6 = nullptr, *SeiteDrehen = nullptr, *BildansichtOeffnen = nullptr,
              *SuchenTextDialog = nullptr, *VorschauSichern = nullptr, *VorschauSichernAls = nullptr,
              *PDFAlsText = nullptr, *AlsPDFAnzeigen = nullptr, *DruckAusg = nullptr, *BitBtn3 = nullptr;
  QAction *VorschauEinstellungensichern1 = nullptr, *MenuItem8 = nullptr;
  QMediaPlayer* WMP90 = nullptr;
  QVideoWidget* Video = nullptr;
  QAudioOutput* Ton = nullptr;
  QTimer* TimerV = nullptr;
  QTimer* ZoomTakt = nullptr;

  // --- state ---------------------------------------------------------------------
  bool AutoVorschauZeitAktiv = false;
  bool FreeImageBildGeladen = false;
  bool SetzeZoomVonVorschau = false;
  TVorschauArt Gezeigt = TVorschauArt::Keine;
  std::shared_ptr<TFreeWinBitmap> FPage;
  std::shared_ptr<TFreeMultiBitmap> FMultiBitmap;
  std::shared_ptr<TDxfCanvas> m_dxf;  // the drawing shown
  TzipMil zip1;
  TVorschauFilter Filter;
  std::unique_ptr<TPdfSuche> PdfSuche;

  // --- seams ---------------------------------------------------------------------
  // The OLE class of a file; Linux has no OLE server, so every file is a "Package".
  std::function<QString(const QString& datei)> OleKlasse;
  // Office documents become PDF pages where a converter is installed.
  std::unique_ptr<TOleWandler> OleWandler;
  // Plays a media file in the panel; false when the player reports an error.
  std::function<bool(const QString& datei)> MediaAbspielen;
  bool StandardMediaAbspielen(const QString& datei);
  // A media file given to the player is played within this time, or counts as not shown.
  int MediaWarteMs = 3000;
  // Ends the wait for the dispatcher's loading steps (tests).
  std::function<void()> Ereignisse;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  // PDF work the user started, while it lasts: after a second a busy bar in the
  // window's status bar; with escStoppt, Esc ends it (and the helper with it).
  class TPdfArbeit {
  public:
    static constexpr int kAnzeigeAbMs = 1000;
    TPdfArbeit(TVorschauBereich& v, bool escStoppt);
    ~TPdfArbeit();
    TPdfArbeit(const TPdfArbeit&) = delete;
    TPdfArbeit& operator=(const TPdfArbeit&) = delete;

  private:
    TVorschauBereich& m_v;
    TPdfWarten m_vorher, m_vorherBild;
    QElapsedTimer m_uhr;
    bool m_gezeigt = false;
  };

  void Erzeugen();
  void Verbinden();
  void Abfertigen(QObject* Sender);
  TVorschauListenStand ListenStand(bool mitSender, bool nachEndung) const;
  bool Extrahiere(const TVorschauObjekt& o);
  void AlleAnsichtenVerbergen(QWidget* ausser = nullptr);
  void ZeigeAnsicht(QWidget* ansicht, QToolButton* knopf, int hoehe);
  void SetzeBeschriftung(const QString& text);
  void VorHoehe(int hoehe);
  void ZoomSchrittKlick(bool hinein);
  void SetzeObjektBeschriftung(const QString& pfad);
  bool TextAnsichtSichtbar() const;
  bool HexAnsichtSichtbar() const;
  static void SichernFehler(const QString& FehlerM1, const QString& FehlerM2);
  bool ZeigeOrdner(const TVorschauObjekt& o);
  TSchrittErgebnis LadeSchritt(const TVorschauSchritt& s, bool fehlversuch, const QString& datei,
                               bool alleArten, QObject* Sender);
  TSchrittErgebnis LadeBild(const QString& datei, const TVorschauSchritt& s);
  TSchrittErgebnis LadeText(const QString& datei, QToolButton* knopf);
  TSchrittErgebnis LadeHex(const QString& datei);
  // knopf: the kind button marked (the PDF button when none).
  TSchrittErgebnis LadePdf(const QString& datei, QToolButton* knopf = nullptr);
  TSchrittErgebnis LadeArchiv(const QString& datei);
  TSchrittErgebnis LadeMedia(const QString& datei);
  bool GroesseBestaetigt(const QString& datei, const QString& frage, qint64 abMiB);
  // Keeps the first reason of this call's failed kinds: the later ones only tried
  // what the first could not show.
  void MerkeGrund(const QString& grund);
  void ZeigeGrund();
  void PDFViewer1PageChange();
  void PDFViewer1LabelBildGroese();
  void ComboBoxSeitenChange();
  void WarteKurz();
  QToolButton* ArtKnopf() const;
  QWidget* ListeVon(QObject* o) const;
  TVorschauArt ArtVonKnopf(QToolButton* k) const;

  TDokuSuchen& F;
  bool m_laeuft = false;
  bool m_wartet = false;
  bool m_schliessen = false;
  void LaufEnde();
  QPointer<QObject> m_wartenderSender;
  bool m_wartenderOhneSender = false;
  bool m_pdfSucheLaeuft = false;
  QString m_grund;
  QLineEdit* m_sekunden = nullptr;
  QList<std::pair<QWidget*, QWidget*>> m_listen;  // the lists that arm the automatic preview, and their viewports
};
