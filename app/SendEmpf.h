#pragma once
// The main window: the hub that the tabs, the port driver, the transfer engine
// and the other windows meet at. Its methods stay short and call the logic of
// their subsystems.
#include <QMainWindow>

class TSendEmpf1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TSendEmpf1(QWidget* parent = nullptr);
  ~TSendEmpf1() override;

protected:
  void closeEvent(QCloseEvent* ev) override;
};

// The single main window while it exists, as the other windows reach it.
extern TSendEmpf1* SendEmpf1;

extern const char* const kProgrammTitel;   // window title
extern const char* const kAnwendungsTitel; // application title the update wizard looks for
