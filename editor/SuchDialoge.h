#pragma once
// The find and replace dialogs of the main window: small modeless windows that
// keep their texts and options and report find, replace and close.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog : public QDialog {
  Q_OBJECT
public:
  // Ersetzen: the replace dialog with its replace text and buttons.
  explicit TFindDialog(bool Ersetzen, QWidget* parent = nullptr);

  QString FindText() const;
  void SetFindText(const QString& text);
  QString ReplaceText() const;
  void SetReplaceText(const QString& text);
  bool Down() const;  // direction "Nach unten"
  void SetDown(bool an);
  bool MatchCase() const;
  bool WholeWord() const;
  // Shows the dialog without taking it modal, in front.
  void Execute();

  std::function<void(TFindDialog* Sender)> OnFind;
  std::function<void(TFindDialog* Sender, bool Alle)> OnReplace;
  std::function<void(TFindDialog* Sender)> OnClose;

  QLineEdit* EditSuchen = nullptr;
  QLineEdit* EditErsetzen = nullptr;
  QCheckBox* CheckBoxGrossKlein = nullptr;
  QCheckBox* CheckBoxGanzesWort = nullptr;
  QRadioButton* RadioHoch = nullptr;
  QRadioButton* RadioRunter = nullptr;
  QPushButton* ButtonWeiter = nullptr;
  QPushButton* ButtonErsetzen = nullptr;
  QPushButton* ButtonAlle = nullptr;

protected:
  void reject() override;
};
