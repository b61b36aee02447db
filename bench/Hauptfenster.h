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
  QString ordner;
  std::unique_ptr<TSendEmpf1> w;
  explicit Hauptfenster(const QString& empfangsOrdner) : ordner(empfangsOrdner) {
    setzeDialoge(&dialoge);
    ErzeugeEditorModul();
    w = std::make_unique<TSendEmpf1>();
    // The benchmark connects its own port.
    w->StartVerbindet = false;
    w->DatenPfadS = ordner;
  }
  // Shown and started as the program does it, before a port is connected:
  // the deferred start forgets what was received, and would empty a reception
  // that began before it ran.
  void starte() {
    w->show();
    w->TimerEnterTimer();
    w->DatenPfadS = ordner;
  }
  ~Hauptfenster() {
    w.reset();
    FreigebenEditorModul();
    setzeDialoge(nullptr);
  }
};
