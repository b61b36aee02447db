#pragma once
// The workshop calculator window: the pocket calculator on the left, the geometry
// or the special area on the right. It keeps its options in its own settings file
// and frees itself when closed; what it needs of the main window comes through hooks.
#include "calculator/GeometrieLoeser.h"
#include "calculator/RechnerOptionen.h"
#include "calculator/RechnerZustand.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPrinter;
class QPushButton;
class TDEdit;
class TMemIniFile;
class TZEdit;

class TTRechner : public QMainWindow {
  Q_OBJECT
public:
  explicit TTRechner(QWidget* parent = nullptr);
  ~TTRechner() override;

  // Shows the window modally and returns when it is closed (it frees itself).
  void ZeigeModal();

  // Hooks of the creator.
  std::function<void(int Kontext)> HilfeZeigen;
  // The print dialog; false when cancelled. Tests choose a PDF file instead.
  std::function<bool(QPrinter&)> DruckDialog;
  // The info box is centred on it.
  QPointer<QWidget> Hauptfenster;

  const RechnerZustand& Zustand() const { return m_zustand; }

  // Calculator keys and displays.
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QLineEdit* Edit1 = nullptr;  // hidden clipboard buffer
  QPushButton* Button[35] = {};  // Button1..Button34 by number
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn7 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *Aus1 = nullptr, *Kopieren1 = nullptr, *Einfuegen1 = nullptr;
  QAction *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
  QAction *Geometrieberechnungenanzeigen1 = nullptr, *Spezialberechnungenanzeigen1 = nullptr;
  QAction *Whrungsumrechnungndern1 = nullptr, *Inhalt1 = nullptr, *Info1 = nullptr;

  // Geometry area.
  QFrame* Panel6 = nullptr;
  QPushButton *DreickB = nullptr, *KreisB = nullptr, *RechteckB = nullptr, *BitBtn5 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QFrame *Panel7 = nullptr, *Panel8 = nullptr, *Panel9 = nullptr;
  TZEdit* ZEditD[20] = {};  // ZEditD1..ZEditD19 by number
  TZEdit* ZEditK[18] = {};  // ZEditK1..ZEditK17 by number
  QWidget *PaintBox1 = nullptr, *PaintBox2 = nullptr;
  QWidget *Image1 = nullptr, *Image2 = nullptr; // the figures with the letters of their quantities

  // Special area.
  QFrame* Panel10 = nullptr;
  QPushButton *BarcodeB = nullptr, *DatumUhrB = nullptr, *ZahlensystemeB = nullptr, *BitBtn9 = nullptr;
  QFrame *Panel11 = nullptr, *Panel12 = nullptr, *Panel13 = nullptr;
  QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  TDEdit* DEdit1 = nullptr;
  QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr;
  QLineEdit *Edit9 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr;
  QLineEdit *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr, *Edit16 = nullptr, *Edit17 = nullptr,
            *Edit18 = nullptr;

  // Handlers of the calculator part.
  void ZeiButtonClick(QPushButton* Sender);
  void OpButtonClick(QPushButton* Sender);
  void IstButtonClick();
  void TasteClick(RechnerZustand::Taste t);
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void ComboBox1Change();
  void WhrungSetzen();
  void Whrungsumrechnungndern1Click();
  void Geometrieberechnungenanzeigen1Click();
  void Spezialberechnungenanzeigen1Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void Info1Click();
  void Direkthilfe1Click();
  void BitBtn5Click();

  // Geometry pages.
  void DreickBClick();
  void KreisBClick();
  void RechteckBClick();
  void Button33Click();
  void Button34Click();
  // vomKasten: the box itself changed, so a recalculation follows.
  void ComboBox2Change(bool vomKasten);
  void BerechneDreieck(TZEdit* Sender);
  void BerechneKreis(TZEdit* Sender);

  // Special pages.
  void BarcodeBClick();
  void DatumUhrBClick();
  void ZahlensystemeBClick();
  void Edit2Change();
  void DEdit1Change();

Q_SIGNALS:
  void Geschlossen();

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QPushButton* NeuerKnopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis,
                          const QRect& ort, int hilfe);
  void ErzeugeMenue();
  void ErzeugeRechner();
  void ErzeugeGeometrieBereich();
  void ErzeugeDreieckSeite();
  TZEdit* NeuesGeometrieFeld(QWidget* seite, const QString& name, const QString& hinweis, const QString& beschriftung,
                             const QRect& ort);
  template <typename Lauf>
  void LoeseSeite(TZEdit* const* felder, TZEdit* Sender, void (*loeser)(Lauf&), QWidget* vorschau);
  void PaintBox1Paint(QPainter& maler);
  void PaintBox2Paint(QPainter& maler);
  void ErzeugeKreisSeite();
  void ErzeugeSpezialBereich();
  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  void FormActivate();
  void FormDeactivate();
  // Keys of the form and its calculator buttons; true when the key is used up.
  bool FormShortCut(QKeyEvent* e);
  bool Button7KeyDown(QKeyEvent* e);
  bool FormKeyPress(QKeyEvent* e);
  bool IstRechnerTaste(QObject* o) const;
  // The key filters of the number fields and the moves between geometry fields.
  bool FeldTaste(QObject* o, QKeyEvent* e);
  bool SpezialTaste(QObject* o, QKeyEvent* e);
  bool FokusInEingabe() const;
  QLineEdit* FokusEdit() const;
  void ZeigeZustand();
  void SetzeHinweise(bool an);
  void SetzeBreite(int breite);
  bool SchalteBereich(QAction* haken, QAction* andererHaken, QFrame* bereich, QFrame* andererBereich,
                      std::initializer_list<QFrame*> seiten, QFrame* vorgabe);
  void SetzeKlientHoehe(int hoehe);
  void FokusErstesGeometrieFeld();
  int SichtbareSeite() const;
  QImage SeitenBild() const;
  void ZahlFeldGeaendert(QLineEdit* feld);

  RechnerZustand m_zustand;
  RechnerOptionen m_optionen;
  std::unique_ptr<TMemIniFile> RechnerIni;
  QWidget* m_rechnerTeil = nullptr;
  bool m_gezeigt = false;
  bool m_hinweiseAn = true;
  // The geometry field whose typing was refused: its further keys keep quiet
  // until the focus moves on inside the window (a message box taking it does not count).
  QPointer<TZEdit> m_abgelehntesFeld;
  // The triangle field whose entry made sides that form no triangle, told when the entry ends.
  struct KeinDreieckStand {
    QPointer<TZEdit> feld;
    GeometrieMeldung meldung = GeometrieMeldung::Keine;
  } m_keinDreieck;
  void ZeigeGeometrieMeldung(GeometrieMeldung meldung);
  // nullptr: whichever field made it (the recalculation).
  void MeldeKeinDreieck(const TZEdit* feld);
};

// Glyphs of the print and date buttons.
enum class RechnerSymbolArt { Drucker, Kalender };
QIcon RechnerSymbol(RechnerSymbolArt art);

// The calculator window while it exists; cleared only by the window it points to.
extern TTRechner* TRechner;
