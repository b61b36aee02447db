/*
 * Hands a print choice to the installed service and answers false without one.
 */
#include "platform/DruckDialog.h"

namespace {
DruckDialogService* g_druckDialog = nullptr;
}

bool DruckDialog(TDruckAuswahl& wahl) { return g_druckDialog && g_druckDialog->zeige(wahl); }
void SetzeDruckDialog(DruckDialogService* d) { g_druckDialog = d; }
