#pragma once
// Launches of the main window that open windows of the compare and editor
// subsystems with what the current tab holds.
#include <functional>

class TSendEmpf1;
class TBemSuchen1;

// "Su&chen nach" of the send tab: the remark search for the send tab's folder
// with the options the main window keeps between calls. zeigen shows the
// dialog (tests answer it there); unset, it is shown modally.
void BemSuchenStarten(TSendEmpf1& W, const std::function<void(TBemSuchen1&)>& zeigen = {});
