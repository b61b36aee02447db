#pragma once
// A message box that the user leaves open: while it "stands", waehrend runs
// (with its own waiting, as the box's loop would run the program meanwhile);
// what was shown is recorded by the scripted dialogs as usual.
#include "platform/Dialoge.h"
#include "support/ScriptedDialogs.h"

#include <functional>

struct OffeneBox final : DialogService {
  std::function<void()> waehrend;
  int zeige(Nachricht& n) override {
    ScriptedDialogs::aktiv().zeige(n);
    if (waehrend) waehrend();
    return dlg::OK;
  }
};

// Installs the box for its scope and the scripted dialogs again after it.
class OffeneBoxEingesetzt {
public:
  explicit OffeneBoxEingesetzt(OffeneBox& box) { setzeDialoge(&box); }
  ~OffeneBoxEingesetzt() { setzeDialoge(&ScriptedDialogs::aktiv()); }
  OffeneBoxEingesetzt(const OffeneBoxEingesetzt&) = delete;
  OffeneBoxEingesetzt& operator=(const OffeneBoxEingesetzt&) = delete;
};
