#pragma once
// The editor services live for the whole run: created before the main window,
// freed after it.
void ErzeugeEditorModul();
void FreigebenEditorModul();
