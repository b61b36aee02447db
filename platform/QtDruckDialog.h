#pragma once
#include "platform/DruckDialog.h"

// The real print dialog on Qt's print support.
class QtDruckDialog final : public DruckDialogService {
public:
  bool zeige(TDruckAuswahl& wahl) override;
};
