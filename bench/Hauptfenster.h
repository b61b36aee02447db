#pragma once
// The main window for benchmarks, with the editor module and dialogs that
// answer every question with "Nein" (load the large file after all, keep an
// existing file) and every other message with OK; received programs go into
// the given folder.
#include "app/EditorModul.h"
#include "app/SendEmpf.h"
#include "platform/Dialoge.h"

#include <memory>

class NeinDialoge final : public DialogService {
public:
  int zeige(Nachricht& n) override { return (n.knoepfe & dlg::Nein) ? dlg::Nein : dlg::OK; }
};

struct Hauptfenster {
  NeinDialoge dialoge;
  std::unique_ptr<TSendEmpf1> w;
  explicit Hauptfenster(const QString& empfangsOrdner) {
    setzeDialoge(&dialoge);
    ErzeugeEditorModul();
    w = std::make_unique<TSendEmpf1>();
    w->DatenPfadS = empfangsOrdner;
  }
  ~Hauptfenster() {
    w.reset();
    FreigebenEditorModul();
    setzeDialoge(nullptr);
  }
};
