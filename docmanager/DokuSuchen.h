#pragma once
// The document manager window: the assignment list of one NC program, the
// explorer panes below it and the preview area on the right. Every opening
// makes a window of its own, which frees itself when closed.
#include "docmanager/DokuAktionen.h"
#include "docmanager/DokuAnsicht.h"
#include "docmanager/DokuArchivTabelle.h"
#include "docmanager/DokuListen.h"
#include "docmanager/DokuTabelleB.h"
#include "docmanager/DokuZuordnung.h"

#include <QIcon>
#include <QItemSelection>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QDropEvent;
class QDragMoveEvent;
class QKeyEvent;
class QMouseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolBar;
class QToolButton;
class QThread;
class QTimer;
class QTreeView;
class QUrl;
class QWheelEvent;
class TStatusBar;
class TSynEdit;
class TCComboboxDraw;
class TOrdnerExplorerVT;
class TPathExplorerVT;
class TVirtualStringTree;
class TKopfKasten;
class QProgressBar;
class QRadioButton;
class QScrollArea;
class ShellPfad;
struct TShellItem;
class TTabelleZModell;
class TZeilenAuswahl;
class THexAnsicht;
class TVorschauBereich;

// What the window needs of the main window; the opener fills it.
struct DokuHaken {
  QString DokuPfad;  // documentation folder of the active machine settings
  QString DokuExt;   // save filter of assignment files
  std::function<void(int)> HilfeZeigen;
  // Direct help: the main window keeps the topic and shows its own menu.
  std::function<void(int)> SetzeToolHelpContext;
  QMenu* DirektHilfeMenue = nullptr;
};

// What a page of the main window hands over when it opens a window.
struct DokuOeffnenDaten {
  QString GeladeneDokuDatei;   // the program's assignment file
  QString ProgrammDokuDatei;   // the program's file name, for the caption
  QString BemerkungDatei;      // the program's remark file
  QString Programm;            // the program's full path
  bool NeueZuordnung = false;  // the page shows its create button: no assignment file yet
  bool VorschauBreiteSetzen = false;
  QIcon Symbol;
};

class TDokuSuchen : public QMainWindow {
  Q_OBJECT
public:
  explicit TDokuSuchen(const DokuHaken& haken, QWidget* parent = nullptr);
  ~TDokuSuchen() override;

  // The opener's steps after showing: caption, layout, wiring, automatic entries.
  void Oeffne(const DokuOeffnenDaten& d);

  // Quitting the program asks this window before the main window changes
  // anything, then closes it without asking again (the main window reaches
  // both by name, as it does the compare windows').
  Q_INVOKABLE bool FormCloseQuery();
  Q_INVOKABLE void SchliessenBeimBeenden();

  // --- frame --------------------------------------------------------------------
  void SetzeDaten(QObject* Sender);
  void SetzeLastFocus();
  void SetzeDefaultPanelSaveWerte();
  void SetzePanelErgVorWidth();
  void VorschauBreiteHalten();
  void SetzePanelPVT1Height();
  void PruefeSetzeSplitterPVT1();
  void FormResize();
  void AHilfeClick();
  void Beenden1Execute();
  void OrdnerAnzeigenClick();
  // True when the control is the text preview or lies in it.
  bool IstTextVorschau(QWidget* w) const;

  // --- view settings --------------------------------------------------------------
  void LeseAnsichtEinstellungen();
  void SichereAnsichtEinstellungen(QObject* Sender);
  void PopupMenuEPopup();
  // x: the click's position in the main toolbar's coordinates.
  void AnsichtSichernClick(QAction* Eintrag, int x);
  void Ansichtzurcksetzen1Click();
  void EinstellungenClick();
  // The tick column of the settings menu: a click there toggles the autosave switch.
  static bool KlickInHakenSpalte(int x, int knopfLinks);
  DokuVorschauWerte VorschauWerte() const;
  void SetzeVorschauWerte(const DokuVorschauWerte& w);

  // --- assignment list ----------------------------------------------------------
  // Reads the file in a thread of its own; the list shows the entries once all
  // are read, followed by any added meanwhile. Esc ends the reading.
  void TabelleBLesen();
  bool ZuordnungWirdGelesen() const { return m_bFaden != nullptr; }
  bool ZuordnungWirdSortiert() const { return m_bSort != nullptr; }
  // Waits for a reading under way, the window painting meanwhile. False when
  // the list does not hold the whole file (the reading was ended by Esc).
  bool ZuordnungGanzGelesen();
  // False when writing failed or the list does not hold the whole file; the
  // list then stays changed.
  bool TabelleBSichern();
  bool ToolButton8Click();
  void ToolButton9Click();
  void TabelleBAddEintrag(const QString& Stri, const QString& Bem);
  void SetzeGroupBoxBOCaption();
  // Header click on a column (-1: beside the columns).
  void TabelleB1HeaderClick(int Spalte, Qt::MouseButton Knopf, Qt::KeyboardModifiers Tasten);
  void TabelleB1HeaderMouseUp(const QPoint& globalPos);
  // Carries out the column menu's choice (its entry's tag) for TabelleB1.
  void TabelleB1SpaltenAuswahl(int Auswahl);
  void TabelleB1PasteVonClipboard();
  // Inserts the files and folders directly behind Nach (none: appended); false
  // when there was nothing usable (then it beeped).
  bool TabelleBEintragHinzufuegen(TVirtualNode* Nach, const QList<QUrl>& Urls);
  // The list's events.
  void TabelleB1GetText(TVirtualStringTree* Sender, TVirtualNode* Node, int Column, TTextArt TextType, QString& CellText);
  QIcon TabelleB1GetImageIndexEx(TVirtualStringTree* Sender, TVirtualNode* Node, int Column, TBildArt Kind);
  void TabelleB1GetHint(TVirtualStringTree* Sender, TVirtualNode* Node, int Column, QString& HintText);
  int TabelleB1CompareNodes(TVirtualStringTree* Sender, TVirtualNode* Node1, TVirtualNode* Node2, int Column);
  void TabelleB1NewText(TVirtualStringTree* Sender, TVirtualNode* Node, int Column, const QString& NewText);
  void TabelleB1Change(TVirtualNode* Node);
  // A click (Sender: the list) or the list taking the focus (no sender).
  void TabelleB1Click(QObject* Sender);
  void TabelleB1Enter();
  bool TabelleB1KeyDown(QKeyEvent* Ereignis);
  bool TabelleB1KeyPress(QKeyEvent* Ereignis);
  bool TabelleB1KeyUp(QKeyEvent* Ereignis);
  bool TabelleB1MouseDown(QMouseEvent* Ereignis);
  void TabelleB1DragOver(QDragMoveEvent* Ereignis);
  // The timed preview runs.
  bool ZeitVorschauAktiv() const;
  void TabelleB1DblClick(Qt::KeyboardModifiers Tasten);
  void TabelleB1DragDrop(QDropEvent* Ereignis);
  void EintragausListeentfernen1Click();
  void SortierenAuswahl1Click(QAction* Eintrag);

  // --- archive table ----------------------------------------------------------------
  void LeseTabelleZVorschau(bool Baum);
  void ZeigeArchivBaum(ZBaum baum, bool Baum);
  void BaumansichtClick();
  void ListenansichtClick();
  void TabelleZHeaderClick(int Spalte, Qt::MouseButton Knopf, Qt::KeyboardModifiers Tasten);
  void TabelleZHeaderMouseUp(const QPoint& globalPos);
  void TabelleZSpaltenAuswahl(int Auswahl);
  void SpalteAnzeigen1Click(QAction* Eintrag);
  void TabelleZClick();
  void alleKnotenReduzieren1Click();
  void alleKnotenErweitern1Click();
  // The selected nodes of the archive table.
  QSet<int> TabelleZMarkiert() const;
  // "Alle anwählen" of the table: every node, or (nachTyp) every node of a
  // type among the selected ones; "Markierung umkehren": every node toggled.
  // Each sets the selection in one step and runs the click handler once.
  void TabelleZAlleAnwaehlen(bool nachTyp);
  void TabelleZMarkierungUmkehren();
  // Fits a column to its text, measuring at most so many nodes in tree order.
  void PasseSpalteAn(int spalte, int hoechstens);
  int ZellenGemessen = 0;  // nodes measured by PasseSpalteAn, for tests
  QList<TMyASatzZ1> TabelleZS;
  TzipMil zip1;
  TTabelleZModell* TabelleZModell = nullptr;
  TKopfKasten* TabelleZKopfKasten = nullptr;  // the check box in the table's header
  int LastColumnClickZ = 0, LastSortZ = 0;

  // --- actions, context menu, keys ---------------------------------------------------
  // Recomputes which actions are enabled; runs on idle while ActionListAUpdateEnabled.
  void ActionListAUpdate();
  AktionsFakten AktuelleFakten() const;
  void AlleAnW1Execute();
  void AlleAbW1Execute();
  void Markierungumkehren1Click();
  void DateinameKopieren1Click();
  void PfadDateinamenkopieren1Click();
  void OeffnenmitStandardAnwendung1Click();
  void OeffnenMitExecute();
  void DruckenMitStandardanwendungExecute();
  void PopupMenuTPopup();
  QAction *DateinameKopieren2 = nullptr, *PfadDateinamenkopieren2 = nullptr, *OeffnenStAnwendung = nullptr,
          *OeffnenMit = nullptr, *DruckenMitStandardanwendung = nullptr, *Vorschau = nullptr;
  QMenu* PopupMenuT = nullptr;
  QAction *OeffnenmitParameter1 = nullptr, *Markierungumkehren1 = nullptr, *EintragausListeentfernen1 = nullptr,
          *alleKnotenReduzieren1 = nullptr, *alleKnotenErweitern1 = nullptr, *Extrahierenach1 = nullptr,
          *Extrahierehierher1 = nullptr, *ExtrahiereindenOrdner1 = nullptr, *Kopieren1 = nullptr,
          *ZuordnungSichern1 = nullptr, *ZuordnungSichernAls1 = nullptr, *Abbruch2 = nullptr;
  // Entries of PopupMenuT that stand for a window action.
  QList<std::pair<QAction*, QAction*>> m_popupSpiegel;

  // Seams to the desktop: opening with the desktop's handler, the own properties
  // dialog, and the preview (which joins later).
  std::function<bool(const QUrl&)> DesktopOeffnen;
  std::function<void(const QString&)> EigenschaftenZeigen;
  std::function<void(QObject*)> VorschauAnzeigen;
  // Hands one file to the print set-up; false for a kind that cannot be printed there.
  std::function<bool(const QString&)> DateiDrucken;
  QMenu* PopupMenuColum = nullptr;

  // --- explorer panes -----------------------------------------------------------------
  void OrdnerExplorerVT1Click(QObject* Sender);
  void OrdnerExplorerVT1Enter();
  void OrdnerExplorerVT1DblClick();
  void OrdnerExplorerVT3Click(QObject* Sender);
  void OrdnerExplorerVT3DblClick();
  // The header check box: checked when every row (in a folder list every row
  // after the two back rows) is selected.
  void TabelleSetColumnCheckboxStade(TVirtualStringTree* tabelle, bool ordnerListe);
  // The fixed options of the explorer panes: check boxes, archive entries and
  // extensions, system items hidden and hidden folders shown.
  void SetzeEinstellungenNachOptionen();
  void PathExplorerVT1FocusChanged();
  // The history buttons of the folder tree: enabled and hinted by its back and forward lists.
  void VerlaufKnoepfeAktualisieren();
  void PopupMenuZurueckVT1Popup();
  void PopupMenuVorVT1Popup();
  void PopupMenuZurueckVT1Click(int Tag);
  void PopupMenuVorVT1Click(int Tag);
  void ComboBoxVT1Enter();
  void ComboBoxVT1Exit();
  void SetzeFocusDateiOrdnerExplorerVT(TPathExplorerVT* Sender, const QString& FileName);
  void SetErrorModeGlobalVT(bool SetMode);
  void SetSaveCursorGlobalVT(bool SetMode);
  // The edit actions go to the view that has the focus.
  void LoeschenExecute();
  void KopierenExecute();
  void AusschneidenExecute();
  void EinfuegenExecute();
  void SetzeFilterStringVT(TOrdnerExplorerVT* liste);
  // What the status text of a folder list is made of, read from the list.
  OrdnerListenZustand OrdnerListeZustand(TOrdnerExplorerVT* liste) const;

  // --- filter and options panel of the folder list ------------------------------------
  void FilterVT1Click();
  void CheckBoxDateiTypFilterVTClick(QObject* Sender);
  void VTFilterAlleBekanntenDateien1Click();
  void SetzeFilterVTClick();
  void SpeedButton7Click();
  void VTSonstigeEinstellungenSichern1Click();
  void VTFilterEinstellungenSichern1Click();
  int FilterVT1ActiveVT = 0;
  QFrame* PanelOptionenVT = nullptr;
  QScrollArea* ScrollBox2 = nullptr;
  QGroupBox *PanelSonstigeOptVT = nullptr, *PanelVTFilter = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QCheckBox *OrdnerObenListenVT = nullptr, *CheckBoxDateiTypFilterVT = nullptr;
  QRadioButton *OrdnerUndDateienListenVT = nullptr, *NurDateienListenVT = nullptr, *NurOrdnerListenVT = nullptr,
               *VTFilterAlleBekanntenDateien1 = nullptr, *VTFilterAlleMarkiertenTypen1 = nullptr;
  // The kind check boxes for the flags 3 to 9: text, pictures, PDF, office, media, archives, own extensions.
  QCheckBox* VTFilterArten[7] = {};
  QComboBox* VTFilterEditAngegebeneDateien1 = nullptr;
  QPushButton *VTSonstigeEinstellungenSichern1 = nullptr, *VTFilterEinstellungenSichern1 = nullptr;

  // --- archive operations -----------------------------------------------------------
  // Lists the archive into TabelleZS and builds the table (the preview's archive
  // view), at most VorschauEintraege entries; the status bar says how many
  // there are when there are more. The listing runs in a thread of its own
  // while the window's events go on; false when abbrechen (asked every 100 ms)
  // ended it.
  qsizetype VorschauEintraege = 50000;
  bool LeseArchivInTabelleZ(const QString& archiv, const std::function<bool()>& abbrechen = {});
  void ZipProgress(qint64 Wert, int Stufe, const QString& Datei);
  void Extrahierehierher1Click();
  void ExtrahiereindenOrdner1Click();
  void Extrahierenach1Click();
  // zip: the zip entry of the pack menu, else 7z.
  void PackeInDateiClick(bool zip);
  void KomprimierungZLibDateiClick();
  void DeKomprimierungZLibDateiClick();
  void Kopieren1Click();
  // Extracts the selection into "_Copy_" and gives the paths of what is to be handed on; empty: nothing.
  QStringList TabelleZKopieBereitstellen(bool Attribute);
  void OeffnenmitParameter1Click();
  QProgressBar* FProgressBar = nullptr;
  bool ArchivEscGetippt = false;  // Esc tapped while an archive operation painted

  // --- fields ---------------------------------------------------------------------
  DokuHaken Haken;
  QString GeladeneDokuDatei;
  bool FormResizeEnabled = false;
  bool ActionListAUpdateEnabled = false;
  bool ZuordnungGeaendert = false;
  QPointer<QWidget> LastFocus;
  double PanelPVT1HorHeightSave = 60;
  double PanelErgVorWidthSave = 50;
  int TabelleB1HorHeightSave = 150;
  int LastFormResizeHeight = 0, LastFormResizeWidth = 0;
  bool SynEditFormatierungAutoSave = true;
  bool TabelleB1AutoFitColumns = true, TabelleZAutoFitColumns = true;
  bool AutoVorschau = true, TabelleZBaumAnsicht = true;
  QStringList ZipStringList;
  int VorschauDrehenWinkel = 0, DefaultVorschauDrehenWinkel = 0;
  QString DefaultZoomBoxText = QStringLiteral("Optimal");
  QString LetzteVorschauDatei, OrdnerExplorerVT1_Directory, OrdnerExplorerVT3_Directory;
  QString OeffnenMitParameterText, TabelleBDragDropAktFolder;
  // The tree's folder as it is stored (its parsing name).
  QString PathExplorerVT1AktFolder;
  int PopupMenuColumAuswahl = 0;
  int SortFolgeAufB = 1, LastSortedB = -1, LastSortB = 0, LastColumnClickB = 0;
  int SortFolgeAufZ = 1, LastSortedZ = -1;

  // --- controls (named as in the layout; tests find them by objectName) ------------
  QToolBar* ToolBarA = nullptr;
  QAction *Beenden1 = nullptr, *Hilfe1 = nullptr, *AlleAnW1 = nullptr, *AlleAbW1 = nullptr;
  QAction *Ausschneiden = nullptr, *Kopieren = nullptr, *Einfuegen = nullptr, *Loeschen = nullptr;
  QAction *OrdnerAnzeigen = nullptr, *Einstellungen = nullptr;
  QToolButton *ToolButtonEinstellung = nullptr, *ToolButton8 = nullptr, *ToolButton9 = nullptr;
  QMenu* PopupMenuE = nullptr;
  QAction *AnsichtAllesSichern1 = nullptr, *AnsichtFensterPosUndGroeseSichern1 = nullptr,
          *AnsichtFensterAufteilungSichern1 = nullptr, *AnsichtPfadEinstellungenSichern1 = nullptr,
          *AnsichtVorschauEinstelungenSichern1 = nullptr, *Ansichtzurcksetzen1 = nullptr, *MenuItem9 = nullptr;
  TStatusBar* StatusBar = nullptr;
  QSplitter *SplitterR = nullptr, *SplitterLO = nullptr, *SplitterPVT1 = nullptr;
  QGroupBox *GroupBoxBO = nullptr, *GroupBoxVor = nullptr;
  QWidget *PanelErgVor = nullptr, *PanelLO = nullptr, *PanelPVT1 = nullptr, *PanelOVT1 = nullptr,
          *PanelO1Kopf = nullptr;
  TTabelleB1* TabelleB1 = nullptr;
  // The explorer panes.
  TOrdnerExplorerVT *OrdnerExplorerVT1 = nullptr, *OrdnerExplorerVT3 = nullptr;
  TPathExplorerVT* PathExplorerVT1 = nullptr;
  QToolBar* ToolBarVT1 = nullptr;
  QToolButton *VerlaufZurueckVT1 = nullptr, *VerlaufVorVT1 = nullptr, *FilterVT1 = nullptr;
  TCComboboxDraw* ComboBoxVT1 = nullptr;
  QMenu *PopupMenuZurueckVT1 = nullptr, *PopupMenuVorVT1 = nullptr;
  // Preview area.
  QWidget *PanelVTop = nullptr, *PanelVor = nullptr, *PanelSynMemo = nullptr, *PanelBMP = nullptr,
          *PanelPDFViewer1 = nullptr, *PanelMedia = nullptr, *ScrollBoxOle = nullptr;
  QToolBar* ToolBarV = nullptr;
  QToolButton *ToolButtonVAuto = nullptr, *ToolButtonVText = nullptr, *ToolButtonVBild = nullptr,
              *ToolButtonVPDF = nullptr, *ToolButtonVOLE = nullptr, *ToolButtonVMedia = nullptr,
              *ToolButtonVZip = nullptr, *ToolButtonVHex = nullptr;
  QPushButton *BitBtn9 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr, *BitBtnZeitVorschau = nullptr;
  QPushButton *Baumansicht = nullptr, *Listenansicht = nullptr;
  QCheckBox *CheckBoxAutovorschau = nullptr, *CheckBoxO = nullptr, *CheckBoxZU = nullptr, *CheckBoxFarbigS = nullptr;
  QCheckBox *ZoomDauerhaft = nullptr, *RotationDauerhaft = nullptr;
  QComboBox* ZoomBox = nullptr;
  QSpinBox* ZeitVorschauZeit = nullptr;
  QMenu* PopupMenuV = nullptr;
  QAction *AutoKeineDateien1 = nullptr, *AutoAlleDateien1 = nullptr, *AutoAlleBekanntenDateien1 = nullptr,
          *AutoMarkiertenTypen1 = nullptr, *AutoAlleTextDateien1 = nullptr, *AutoAlleBildDateien1 = nullptr,
          *AutoAllePDFDateien1 = nullptr, *AutoAlleOLEDateien1 = nullptr, *AutoAlleMediaDateien1 = nullptr,
          *AutoAlleZIPDateien1 = nullptr, *AutoAlleOrdner1 = nullptr;
  QTreeView* TabelleZ = nullptr;
  TSynEdit* SynMemo1 = nullptr;
  QLabel* LabelKInfo = nullptr;
  QLineEdit *DummyImageEdit = nullptr, *DummyOleEdit = nullptr, *DummyPDFEdit = nullptr;
  // The hex view joins with the preview.
  QPointer<QWidget> TabelleH;
  // The preview: dispatcher, views, automatic and timed preview.
  TVorschauBereich* VorschauBereich = nullptr;
  void BitBtn9Click(QObject* Sender);

protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  void ErzeugeOberflaeche();
  void TabelleB1Einrichten();
  void ErzeugeSpaltenMenue();
  void SetzeSortBild(QTreeView* tabelle, int spalte, int richtung);
  // The column menu's "sichern" and "Standard" for either table.
  void SpaltenSichern(QTreeView* tabelle, const QString& abschnitt, bool autoBreite, bool mitSichtbar);
  void SpaltenStandard(const QString& abschnitt);
  void TabelleZEinrichten();
  void ErzeugeExplorer();
  void SetzeExplorerDaten();
  bool ExplorerEreignis(QObject* obj, QEvent* ev);
  bool OrdnerExplorerVT3Gehe(const ShellPfad& ziel);
  // The folder list that has the focus, or none.
  TOrdnerExplorerVT* AktiveOrdnerListe() const;
  // A folder list's own command on the list that has the focus: 2 select all,
  // 3 deselect all, 4 invert, 5 names and 6 paths to the clipboard; false
  // when no folder list has the focus.
  bool OrdnerListeBefehl(int Befehl);
  // The selected items of a folder list that are files or folders (not the back rows).
  QList<const TShellItem*> OrdnerListeMarkiert(TOrdnerExplorerVT* l) const;
  // A shell verb on those items.
  void OrdnerListeVerb(TOrdnerExplorerVT* l, const QString& verb);
  void OeffneMitDesktop(const QString& pfad);
  // Extracts the selected archive entries into the temporary folder and opens
  // them, with the desktop's handler or (mitDialog) the open-with dialog.
  void OeffneArchivEintraege(bool mitDialog);
  // The selected file entries extracted below the temporary folder, as paths there;
  // a single ".EXE" brings the whole archive when asked.
  QStringList EntpackeMarkierteArchivDateien(bool ganzesArchivBeiExe);
  // The folder the archive shown in the table lies in, with "/".
  QString ArchivOrdner() const;
  // Ziel: 0 here, 1 into a folder named like the archive, 2 a chosen folder.
  void Extrahiere(int Ziel);
  void ExtrahiereArchivDatei(const QString& archiv, const QString& ziel);
  bool WaehleExtraktZiel(const QString& start, QString& ziel);
  void TabelleZZiehenEinrichten();
  void ErzeugeOrdnerListenMenue();
  void ErzeugeFilterPanel();
  bool FilterEreignis(QObject* obj, QEvent* ev);
  void ErzeugeAktionen();
  QTimer* m_aktionsTimer = nullptr;
  bool TabelleZEreignis(QObject* obj, QEvent* ev);
  QList<int> m_b1BreitenVorAnpassung;
  QList<int> m_zBreitenEntwurf;
  int m_zSortRichtung = 0;
  TZeilenAuswahl* m_zAuswahl = nullptr;
  bool m_zAuswahlSetzen = false;  // a selection command runs: the status follows once, after it
  void SetzeTabelleZAuswahl(const QItemSelection& neu);
  // The hex view when it has the focus.
  THexAnsicht* FokusHexAnsicht() const;
  // The node when exactly one is selected, else -1.
  int TabelleZEinzigMarkiert() const;
  // What the idle update asks of the archive table, read once per change of its selection.
  mutable quint64 m_zFaktenStand = 0;
  mutable int m_zFaktenMarkiert = 0;
  mutable bool m_zFaktenNurDateien = false;
  int m_b1SortRichtung = 0;  // direction the list was last sorted in
  struct ZuordnungsLesen;
  std::shared_ptr<ZuordnungsLesen> m_bLauf;
  QThread* m_bFaden = nullptr;
  QTimer* m_bFortschritt = nullptr;
  // Esc counted from the window's creation on: a tap while it is set up (its
  // folder panes let the events run meanwhile) ends its first reading too.
  std::optional<quint64> m_escBeimOeffnen;
  // The reading was ended early: saving would overwrite the file with part of it.
  bool m_bNichtGanzGelesen = false;
  void TabelleBGelesen();
  void TabelleBLesenFortschritt();
  void TabelleBLesenBeenden();
  // Sorts the assignment list in a worker thread while the window goes on; the
  // finished order is applied, worked out again when the rows changed meanwhile.
  // False: Esc or closing the window ended it and the order stays.
  bool TabelleBSortieren(int spalte, Qt::SortOrder richtung);
  struct ZuordnungsSortieren;
  std::shared_ptr<ZuordnungsSortieren> m_bSort;  // the sort under way
  // Sorts the list by spalte (folge 1 rising, 2 falling, 3 the present order
  // stays) and shows its arrow. Asked while a sort runs, it stops that one and
  // its order is worked out instead, by the running sort's caller.
  void SortiereB(int spalte, int folge);
  std::optional<std::pair<int, int>> m_bSortFolgt;  // column and folge asked meanwhile
  // A save chosen while a sort runs waits for its order beside the window and
  // puts it in place; Esc ends the sort instead.
  void SortAbwarten();
  // Runs arbeit in a worker thread, the window's events going on; after a second
  // the status bar shows text, Esc (or halt) gives up on it (false).
  bool ZuordnungImFaden(const QString& text, std::function<void()> arbeit, std::function<bool()> halt = {});
  // The list's own waits under way (a sort, a save, the rest of a reading):
  // the window's events run inside them, so a close meanwhile follows their
  // end instead of deleting the window under them; a sort gives up at once.
  int m_warten = 0;
  bool m_schliessenDanach = false;
  void WartenBeginnt() { ++m_warten; }
  void WartenEndet();
  void ErzeugeVorschauBereich();
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void FormClose();
  void SetzeStatusText(int panel, const QString& text);
  void DirektHilfePopup(QWidget* Sender, const QPoint& globalPos);
  void WendeSpaltenAn(QTreeView* tabelle, const SpaltenGelesen& g, bool& autoBreite);
  QRect NormalesRechteck() const;
  bool m_gezeigt = false;
  bool m_geschlossen = false;
  bool m_ohneFrage = false;  // asked already: the program ends
  QMetaObject::Connection m_fokusWechsel;  // the options panel closing when the focus leaves it
  // The wheel over the options panels scrolls ScrollBox2.
  void OptionenRad(QWheelEvent* e);
  int m_optionenRadRest = 0;
};
