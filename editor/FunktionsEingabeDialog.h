#pragma once
// "Funktionen Eingabedialog": one row per argument of an NC function (at most
// ten), each an edit or a selection list with its begin and end text; builds the
// function text while the user types and hands it back on "Übernehmen (F2)".
#include "editor/FunktionsEingabe.h"
#include "editor/FunktionsTabelle.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TFunktionEingabe1 : public QDialog {
  Q_OBJECT
public:
  explicit TFunktionEingabe1(QWidget* parent = nullptr);

  // Set by the caller before showing.
  int AktPosA = 0;
  const TSatzListe* TabelleAS = nullptr;
  // Selection lists 1 to 3: value and remark of rows 1 to 20.
  std::array<QList<QPair<QString, QString>>, 3> AuswahlListen;
  bool KommaAlsPunkt = false;  // a typed comma becomes a point
  std::function<void()> RechnerZeigen;  // F8

  // Result: the function text with real line breaks, set while OK is enabled.
  QString ErgebnisString;
  bool TextBlockAktiv = false;
  int AngezeigteZeilen() const { return m_zeilen; }

  struct Zeile {
    QWidget* Panel = nullptr;
    QLabel *LabelS = nullptr, *LabelB = nullptr, *LabelE = nullptr, *LabelI = nullptr, *LabelM = nullptr;
    QLineEdit* Edit = nullptr;
    QComboBox* Liste = nullptr;
    int Typ = -1;
  };
  std::array<Zeile, kMaxEingabeZeilen> Zeilen;
  QLabel *LabelFU1 = nullptr, *LabelBE1 = nullptr, *LabelVorschau = nullptr;
  QPushButton *BitBtn2 = nullptr, *BitBtn1 = nullptr, *BitBtn4 = nullptr, *BitBtn12 = nullptr;

  // The building rule; enables "Übernehmen" and may accept by itself.
  void ActionList1Update();
  // Accept: the field being left is checked first; a failing check keeps the window open.
  void BitBtn2Click();
  void BitBtn1Click() { reject(); }
  // Check of an edit's text; false (with the message shown) when it fails.
  bool PruefeEingabe(QLineEdit* edit);

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void FormShow();
  void WandernFunktionen(QWidget* feld, int taste);
  int ZeileVon(QObject* feld) const;
  // A list moved to opens its drop-down when it has no text (oeffnen).
  void FokusAufZeile(int z, bool oeffnen = true);
  const ASatz* m_satz = nullptr;
  int m_zeilen = 0;
  bool m_selbstUebernommen = false;  // accept by itself at most once per showing
  bool m_pruefungLaeuft = false;
};
