#pragma once
// The calculator's small info box: the tool's lines and the machine's memory.
#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  // Centred on mitte (the main window) when given; frees itself when closed.
  explicit TAboutBox(QWidget* parent = nullptr, QWidget* mitte = nullptr);
  ~TAboutBox() override;

  QLabel* PhysMem = nullptr;
  QLabel* FreeRes = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  QWidget* m_mitte = nullptr;
};

// The info box while it is open.
extern TAboutBox* AboutBox;
