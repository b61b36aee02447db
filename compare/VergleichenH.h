#pragma once
// The program compare window: two sides, each a text pane with a line-number
// pane beside it, shown in one colour per character. What it needs of the main
// window (error log, remarks, the Hurco conversions, a new compare, help)
// comes through hooks that its creator sets.
#include "compare/ProgrammAnzeige.h"
#include "compare/VergleichsPane.h"
#include "compare/ZeilenVergleich.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QFont;
class QGroupBox;
class QMenu;
class QPrinter;
class TFindDialog;
class THurcoBaum;
class THurcoFunktionen;
class THurcoZeichen;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMemIniFile;
class TSynEdit;
class VergleichsFortschritt;
struct THurcoVorlauf;

class TVergleichenH1 : public QWidget {
  Q_OBJECT
public:
  explicit TVergleichenH1(QWidget* parent = nullptr);
  ~TVergleichenH1() override;

  // --- hooks --------------------------------------------------------------------------
  std::function<void(const QString& FehlerM1, const QString& FehlerM2)> FehlerProdo;
  std::function<void(const QString& DateiName, QPlainTextEdit* EditFeld)> ProgBemLesen;
  std::function<void(const QString& DateiName, QPlainTextEdit* EditFeld)> ProgBemSichern;
  // Hurco transfer or disk data to text; gives -1 (no Hurco data), 1 or 2.
  std::function<int(QString& Daten)> KonvertiereDatenEmpfangen;
  // Text back into the form Typ (100 transfer, 200 disk).
  std::function<QString(int Typ, const QString& Daten)> KonvertiereDatenSenden;
  std::function<void(const QString& Datei1, const QString& Datei2)> VergleichNeuOeffnen;
  std::function<void(int Kontext)> HilfeZeigen;
  // The settings' colour text form (a colour name or "$" and eight hex digits).
  std::function<QString(TFarbe)> FarbeZuText;
  std::function<std::optional<TFarbe>(const QString&)> TextZuFarbe;
  // The main window's direct-help cursor on or off.
  std::function<void()> DirekthilfeUmschalten;
  // The main window's function insertion into a tree of this window.
  std::function<bool(THurcoBaum* Tabelle, int FunktionPos)> TabelleHFunktionEinfuegen;
  // The print dialog of the print window; unset: the platform's.
  std::function<bool(QPrinter&)> PrintDialog1;
  // The font dialog; unset: the platform's. No value: cancelled.
  std::function<std::optional<QFont>(const QFont&)> FontDialog1;

  // --- set-up by the creator ----------------------------------------------------------
  // Reads "Einstellungen-VergleichFensterH"; the object is not owned.
  void SetProgIni(TMemIniFile* ini);
  ZFarbenTabelle Farben;
  QString EditKAText = QStringLiteral("(;");
  QString DatenEXTBem = QStringLiteral(".BEM");
  int EditorVergleichKonvertierenTyp = -1;
  QString OpenDialogFilter = QStringLiteral("Alle Dateien (*)");
  QString OpenDialogInitialDir;
  QString OpenDialog1FileName;
  QString SaveDialogFilter = QStringLiteral("Alle Dateien (*)");
  // The Hurco code table for the coded forms of a tree side (not owned).
  const THurcoZeichen* HurcoZeichen = nullptr;
  // The function table the trees take their remarks from (not owned; nullptr: none).
  void SetzeHurcoFunktionen(const THurcoFunktionen* f);
  // The close question of both sides; false while a compare runs.
  Q_INVOKABLE bool FormCloseQuery();
  // The program ends: the window settings go into the options object while it
  // still exists, and the window closes without asking again.
  Q_INVOKABLE void SchliessenBeimBeenden();

  // --- state ----------------------------------------------------------------------------
  QString GeladenerDateiName1, GeladenerDateiName3;
  QString VerzeichnisGeLadenPfad1, VerzeichnisGeLadenPfad3;
  QString EditZEText1 = QStringLiteral("\r\n"), EditZEText3 = QStringLiteral("\r\n");
  int EditorGeladenKonvertierenTyp1 = -1, EditorGeladenKonvertierenTyp3 = -1;
  bool DateiVonExternLaden = false;
  bool VerzeichnisGeladen = false;
  bool Verglichen = false;
  bool Uebergeben = false;
  bool CheckBox1Checked = true;
  bool FensterAnordnenN = true;
  bool RichEdWndProcAktive = false;
  TFarbe RichEditFontColor = 0;
  // The pane that had the focus last (1 to 4) and the text pane of its side.
  int LetztesRTF = 1;
  TSynEdit* RichEditS = nullptr;
  // Tree mode: the tree last entered, the node clipboard, mirroring in progress.
  THurcoBaum* TabelleH = nullptr;
  QByteArray TabelleHSaveStream;
  int TabelleHSaveStreamTyp = -2, TabelleHSaveStreamIstSatz = -2;
  bool TabelleHExternGesteuert = false;
  // Start of what the last search selected (a pane position), or -1.
  long SelStartSuchenInErsetzen = -1;
  // Kept as stored; Qt picks glyphs by the text itself.
  int FontCharset = 1;
  // The font colour as stored ("clWindowText" shows as black).
  quint32 FontColorWert = 0xFF000008;
  QString FontPitch = QStringLiteral("Default");

  // --- operations -----------------------------------------------------------------------
  void BitBtn8Click(QObject* Sender);
  void BitBtn5Click(QObject* Sender);
  // Opens Datei1 on side 1, then Datei2 on side 2 (an empty name leaves its
  // side), each as its open button does without the file dialog. With Hurco
  // trees side 2's program is read and built on another thread meanwhile, and
  // side 2 takes it over when it opens: its questions and messages come where
  // and when they came.
  void ZweiDateienOeffnen(const QString& Datei1, const QString& Datei2);
  void BitBtn16Click(QObject* Sender);
  void BitBtn17Click(QObject* Sender);
  void BitBtn6Click();
  void BitBtn7Click();
  void VergleichenClick();
  void CheckBox7Click(QObject* Sender);
  // Working with differences (VergleichenHArbeiten.cpp)
  void BitBtn3Click();
  void BitBtn9Click();
  void BitBtn10Click();
  void BitBtn11Click();
  void RichEdit1Enter(TSynEdit* pane);
  void ZeigeZeilevonZeilen();
  void ZeilennummerGleichSetzen(TSynEdit* RichEditZ, TSynEdit* RichEditT);
  void VerglichenTextZeilenGleichSetzen();
  void AktZeilemarkieren();
  void SetzeLetzesRichEdit();
  void SetzeFocus(int Typ);
  void RichEdit1Change();
  void BitBtn23Click(QObject* Sender);
  // Find, replace, clipboard (VergleichenHBefehle.cpp)
  void BitBtn21Click();
  void ReplaceDialog1Find();
  void ReplaceDialog1Replace(bool Alle);
  void ReplaceDialog1Close();
  void Ausschneiden1Click();
  void Kopieren1Click();
  void Einfuegen1Click();
  void Loeschen1Click();
  void Allesauswaehlen1Click();
  void RueckgaengigClick();
  void Hilfestellung1Click();
  // Commands and settings
  void BitBtn18Click();
  void BitBtn12Click();
  void BitBtn13Click();
  void BitBtn19Click();
  void BitBtn20Click();
  void CheckBox1Click();
  void CheckBox2Click();
  // Hurco trees (VergleichenHBaum.cpp)
  void SetzeTabelleHVisible(bool Tabelle);
  bool TabellenSichtbar() const;
  void TabelleH1Click(THurcoBaum* Sender);
  void BitBtn57Click();
  void BitBtn58Click();
  void SetzeTabelleHFont(THurcoBaum* Sender);
  void SetzeVergleichUngueltig();
  // The trees' program lines with placeholders, as the tree shows them.
  QStringList TabelleHInStringlist(THurcoBaum* Tabelle) const;
  // Colours one row (0-based) by the single-line rule until the next whole pass.
  void SetzeFarbeZeile(int Zeile, TSynEdit* RichEditL);
  // The rows of a text pane; the text as the file would get it.
  QStringList Zeilen(TSynEdit* RichEditL) const;
  // The text colour and background of a character as shown (0-based row and character).
  TFarbe AngezeigteTextFarbe(TSynEdit* p, int zeile, int zeichen);
  TFarbe AngezeigterHintergrund(TSynEdit* p, int zeile, int zeichen);

  // --- controls -------------------------------------------------------------------------
  QGroupBox *GroupBox1 = nullptr, *GroupBox3 = nullptr;
  TSynEdit *RichEdit1 = nullptr, *RichEdit2 = nullptr, *RichEdit3 = nullptr, *RichEdit4 = nullptr;
  QLabel *LabelZvZ1 = nullptr, *LabelZvZ3 = nullptr, *LabelVergl = nullptr, *LabelVergl1 = nullptr,
         *LabelVergl3 = nullptr;
  QPushButton *BitBtn8 = nullptr, *BitBtn5 = nullptr, *BitBtn16 = nullptr, *BitBtn17 = nullptr, *BitBtn6 = nullptr,
              *BitBtn7 = nullptr, *BitBtn12 = nullptr, *BitBtn13 = nullptr, *BitBtn10 = nullptr,
              *BitBtn11 = nullptr, *BitBtn23 = nullptr, *BitBtn24 = nullptr;
  QPlainTextEdit *EditBBem1 = nullptr, *EditBBem3 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn9 = nullptr, *BitBtn22 = nullptr, *BitBtn2 = nullptr,
              *BitBtn4 = nullptr, *BitBtn14 = nullptr, *BitBtn15 = nullptr, *BitBtn18 = nullptr,
              *BitBtn19 = nullptr, *BitBtn20 = nullptr, *BitBtn21 = nullptr, *DirekthilfeMaus = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox7 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
  QLabel* PanelEsc = nullptr;
  TFindDialog *ReplaceDialog1 = nullptr, *FindDialog1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  THurcoBaum *TabelleH1 = nullptr, *TabelleH3 = nullptr;
  QPushButton *BitBtn57 = nullptr, *BitBtn58 = nullptr;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  struct Seite;
  Seite& seite(TSynEdit* pane);
  Seite& andere(const Seite& s);
  void OberflaecheAufbauen();
  void BefehleAufbauen();
  QGroupBox* BaueSeite(int nr);
  void FormResize();
  void Spiegeln(TSynEdit* quelle, bool senkrecht);
  bool SchliessenFrage(Seite& s);
  // The split marks of the pane RichEditS follow the edit a menu command makes.
  void BenutzerAenderung();
  void Fehler(const QString& wo, const QString& was) const {
    if (FehlerProdo) FehlerProdo(wo, was);
  }

  // Loading and saving (VergleichenHLaden.cpp)
  void OeffnenClick(Seite& s, QObject* Sender);
  void DateiLaden(Seite& s);
  void VerzeichnisLaden(Seite& s);
  void SetzeSeitenZeilen(Seite& s, const QStringList& zeilen, const QVector<bool>& geteilt);
  // The same with the rows joined by CR LF.
  void SetzeSeitenText(Seite& s, const QString& text, const QVector<bool>& geteilt);
  // fuellen sets the side's text; geteilt holds the split rows once it has.
  void SeiteFuellen(Seite& s, const std::function<void()>& fuellen, const QVector<bool>& geteilt);
  // The placeholder rows of a compare into a side that shows the rows the
  // compare was given (and, after a compare, its old placeholders).
  void PlatzhalterSetzen(Seite& s, const QVector<int>& platzhalter, const EinfuegeSchritt& schritt = {});
  void SetzeZeilenNummern(Seite& s, int anzahl);
  void AndereSeiteZurueck(Seite& s);
  // The side without placeholders, backgrounds and flags, its numbers rebuilt.
  void SeiteOhneVergleich(Seite& s);
  void ProgrammSichern(Seite& s);
  void SeiteSichern(Seite& s);
  void LadenEnde(Seite& s);
  void VergleichsAnzeigeZuruecksetzen();
  void SeiteGefuellt(Seite& s);
  QString BaumDateiText(Seite& s, int form) const;
  bool BaumInTextPane(Seite& s);

  // Colours and differences
  void VorDekoration(TSynEdit* p, int von, int bis);
  void FarbenZuruecksetzen(TSynEdit* p);
  void DifferenzenLoeschen();
  // Rows with text, or a file loaded (an empty file too): the side can be compared.
  bool SeiteHatText(const Seite& s) const;
  TSynEdit* Pane(int nr) const;
  void ZeilenUebergeben(Seite& quelle);
  void Drucken(Seite& s, const QString& titel);
  void Folgen();
  void VergleichBeginnen();
  bool ErgebnisAnzeigen(const ProgrammVergleichErgebnis& e, VergleichsFortschritt& fortschritt);
  // Stopped while a result went in: each side back to its own rows, numbered anew.
  void ErgebnisZuruecknehmen();
  // Tree mode
  void BaeumeAufbauen();
  int DateiLadenHurco(Seite& s);
  void ProgrammSichernHurco(Seite& s);
  void HurcoVergleichen();
  void BaumWandern(int richtung);
  void KnotenUebergeben(Seite& quelle);
  void BaumVerwerfen(Seite& s);
  void BaumSuchen();
  void BaumSpiegeln(THurcoBaum* quelle);
  void BaumFokusGeaendert(THurcoBaum* baum);
  void BaumBefehl(int befehl);
  Seite& seite(THurcoBaum* baum);
  void Wandern(int richtung);
  long SucheText(TSynEdit* p, long ab, const QString& text, bool grossKlein, bool ganzesWort) const;

  TMemIniFile* fProgIni = nullptr;
  // Side 2's program being read ahead while ZweiDateienOeffnen runs (not owned).
  THurcoVorlauf* fVorlauf = nullptr;
  bool fOhneFrage = false;
  ProgrammVergleich fVergleich;
  std::unique_ptr<Seite> fSeite1, fSeite3;
};
