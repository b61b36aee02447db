#pragma once
// Single-line edit for numbers: filters typed and pasted keys, takes "," as
// the decimal point, rewrites its text with a fixed number of decimals when
// the focus leaves, keeps the focus while the text is no number, shows a unit
// text inside its right edge and takes a colour of its own once edited.
#include "common/EingabeHilfen.h"

#include <QLineEdit>
#include <functional>

class TZEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TZEdit(QWidget* parent = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  bool CheckChar() const { return DCheckChar; }
  void SetCheckChar(bool v) { DCheckChar = v; }
  bool CheckValue() const { return DCheckValue; }
  void SetCheckValue(bool v) { DCheckValue = v; }
  bool CheckValueMessageBox() const { return CheckValueMBox; }
  void SetCheckValueMessageBox(bool v) { CheckValueMBox = v; }
  bool ValueNegativEnabled() const { return ValueNegativE; }
  void SetValueNegativEnabled(bool v) { ValueNegativE = v; }
  int ValueStellenOnExit() const { return ZFormat; }
  void SetValueStellenOnExit(int n);
  int ValueInteger() const;
  void SetValueInteger(int v);
  double ValueReal() const;
  void SetValueReal(double v);
  QColor ColorOfChange() const { return ColorOfC; }
  void SetColorOfChange(const QColor& c) { ColorOfC = c; }
  QString EinheitMask() const { return FEinheitMask; }
  void SetEinheitMask(const QString& v);
  // The background; the edit sets ColorOfChange itself, the owner sets it back.
  void SetColor(const QColor& c) { SetzeHintergrund(this, c); }
  QColor Color() const { return palette().color(QPalette::Base); }
  // The last exit found an invalid number.
  bool ErrorOnExit() const { return FErrorOnExit; }

  virtual bool IsValidChar(QChar key) const;
  // Checks a number text; "," is normalised to "." (unless integers only) and kept so.
  bool PruefeZahlText(QString& s) const;
  // Rewrites the text with the decimals set; false when the text is no number.
  bool FormatiereZahlText();
  // Pastes the clipboard if it holds a number (see the paste rule).
  void Einfuegen();

  std::function<void()> OnExitError;
  std::function<void()> OnExit;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void EinheitPlatz();
  bool ZahlText(const QString& s, double& wert) const;

  bool DCheckChar = true;
  bool DCheckValue = true;
  bool ValueOnlyI = false;
  bool ValueNegativE = true;
  bool CheckValueMBox = true;
  bool EditedIsActive = false;
  bool SelectOnMouseUp = false;
  int ZFormat = 2;
  QColor ColorOfC = QColor(0xE5, 0xEE, 0xEE);  // $EEEEE5 as $00BBGGRR
  TAlignment FAlignment = TAlignment::taLeftJustify;
  QString FEinheitMask;
  bool FErrorOnExit = false;
  bool FHoltFokus = false;  // the focus comes back after a refused exit
};
