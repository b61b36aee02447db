#include "app/SendEmpf.h"

#include <QCloseEvent>

TSendEmpf1* SendEmpf1 = nullptr;

const char* const kProgrammTitel = "Millora  Datentransfer CNC <-> PC";
const char* const kAnwendungsTitel = "Millora Datentransfer";

TSendEmpf1::TSendEmpf1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("SendEmpf1"));
  setWindowTitle(QString::fromUtf8(kProgrammTitel));
  resize(900, 650);
  SendEmpf1 = this;
}

TSendEmpf1::~TSendEmpf1() {
  if (SendEmpf1 == this) SendEmpf1 = nullptr;
}

void TSendEmpf1::closeEvent(QCloseEvent* ev) { ev->accept(); }
