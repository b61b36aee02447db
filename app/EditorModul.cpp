/*
 * Creates the editor's two global objects as a pair; one delete of the data module ends both.
 */
#include "app/EditorModul.h"

#include "editor/SynEditDataModule.h"
#include "editor/dlgConfirmReplace.h"

void ErzeugeEditorModul() {
  SynEditDataModule1 = new TSynEditDataModule1;
  ConfirmReplaceDialog = new TConfirmReplaceDialog;
}

void FreigebenEditorModul() {
  delete SynEditDataModule1;  // frees the replace dialog as well
  SynEditDataModule1 = nullptr;
}
