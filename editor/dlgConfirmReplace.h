#pragma once
// Asks, for each match of a search and replace with prompting, whether this
// occurrence is to be replaced. One instance lives in ConfirmReplaceDialog; its
// destruction empties that variable, so the next user creates a new one.
#include <QDialog>
#include <QRect>

class QLabel;
class QPushButton;

// Modal results, as the replace handler maps them.
enum TErsetzenAntwort : int { mrYes = 6, mrNo = 7, mrCancel = 2, mrYesToAll = 14 };

class TConfirmReplaceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TConfirmReplaceDialog(QWidget* parent = nullptr);
  ~TConfirmReplaceDialog() override;

  // Sets the question for the text and places the window at (X, Y), kept on the monitor.
  void PrepareShow(int X, int Y, const QString& AReplaceText, const QRect& Monitor);

  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;
  QLabel* lblConfirmation = nullptr;
  QLabel* Image1 = nullptr;

protected:
  void reject() override { done(mrCancel); }
};

extern TConfirmReplaceDialog* ConfirmReplaceDialog;
