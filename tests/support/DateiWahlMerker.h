#pragma once
// The scripted dialogs, also noting where the last file choice started and
// which filter it offered.
#include "platform/Dialoge.h"
#include "support/ScriptedDialogs.h"

struct DateiWahlMerker final : DialogService {
  QString start, filter;
  DateiWahlMerker() { setzeDialoge(this); }
  ~DateiWahlMerker() override { setzeDialoge(&ScriptedDialogs::aktiv()); }
  DateiWahlMerker(const DateiWahlMerker&) = delete;
  DateiWahlMerker& operator=(const DateiWahlMerker&) = delete;
  int zeige(Nachricht& n) override { return ScriptedDialogs::aktiv().zeige(n); }
  QString oeffneDatei(const QString& t, const QString& s, const QString& f) override {
    start = s;
    filter = f;
    return ScriptedDialogs::aktiv().oeffneDatei(t, s, f);
  }
};
