#pragma once
// "Block Eingabe": the text block of a function argument, typed or replaced by
// the contents of a file before it is accepted.
#include <QDialog>

class QPushButton;
class TSynEdit;

class TBlockEingabe1 : public QDialog {
  Q_OBJECT
public:
  explicit TBlockEingabe1(QWidget* parent = nullptr);

  TSynEdit* SynMemoB = nullptr;
  // Where "Datei öffnen" starts and the extension its first filter offers (".CNC").
  QString StartOrdner;
  QString DatenEXT = QStringLiteral(".CNC");
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn8 = nullptr, *BitBtn4 = nullptr;

  void UebernehmenClick() { accept(); }
  void Abbrechen1Click() { reject(); }
  // "Datei öffnen (F3)": the chosen file's text replaces the block.
  void BitBtn8Click();
  void SynMemoBEnter();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
};
