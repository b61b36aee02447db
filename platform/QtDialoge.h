/*
 * Declares the DialogService overrides that bring up Qt's own dialogs; the class adds no data
 * members, so one call leaves nothing behind here for the next.
 */
#pragma once
#include "platform/Dialoge.h"

// The real dialogs on Qt widgets.
class QtDialoge final : public DialogService {
public:
  int zeige(Nachricht& n) override;
  bool eingabe(const QString& titel, const QString& frage, QString& wert) override;
  bool passwortEingabe(const QString& titel, const QString& frage, QString& wert) override;
  QString oeffneDatei(const QString& titel, const QString& start, const QString& filter) override;
  QStringList oeffneDateien(const QString& titel, const QString& start, const QString& filter) override;
  QString speichereDatei(const QString& titel, const QString& start, const QString& filter) override;
  // A default argument follows the static type at the call: through a DialogService reference the
  // default declared there applies, not this one.
  QString speichereDatei(const QString& titel, const QString& start, const QString& filter, int& typ,
                         Ueberschreiben frage = Ueberschreiben::DialogFragt) override;
  bool waehleVerzeichnis(const QString& titel, QString& verzeichnis) override;
  void piep() override;
};

