#pragma once
// Dialogs for tests: records what would have been shown and answers from a
// script, or with the default button when the script is empty.
#include "platform/Dialoge.h"

#include <QList>
#include <deque>

class ScriptedDialogs final : public DialogService {
public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  // The test-wide instance installed by the test main.
  static ScriptedDialogs& aktiv();

  void antworte(int knopf) { m_antworten.push_back(knopf); }
  // The next box is answered as the Esc key or its close button would.
  void antworteEsc() { m_antworten.push_back(kEsc); }
  void antworteEingabe(const QString& text) { m_eingaben.push_back(text); }
  void antworteDatei(const QString& pfad) { m_dateien.push_back(pfad); }
  // The file type the next save choice reports (1 = the filter's first).
  void antworteDateiTyp(int typ) { m_dateiTypen.push_back(typ); }
  void reset();

  QList<Nachricht> gezeigt;
  int piepser = 0;
  int eingabeFragen = 0;  // input boxes asked, answered or not

  int zeige(Nachricht& n) override;
  bool eingabe(const QString& titel, const QString& frage, QString& wert) override;
  QString oeffneDatei(const QString& titel, const QString& start, const QString& filter) override;
  QStringList oeffneDateien(const QString& titel, const QString& start, const QString& filter) override;
  // As the real dialog, a name without extension gets the chosen filter's
  // unless the caller asks about replacing the file itself.
  QString speichereDatei(const QString& titel, const QString& start, const QString& filter) override;
  QString speichereDatei(const QString& titel, const QString& start, const QString& filter, int& typ,
                         Ueberschreiben frage = Ueberschreiben::DialogFragt) override;
  bool waehleVerzeichnis(const QString& titel, QString& verzeichnis) override;
  void piep() override { ++piepser; }

private:
  static constexpr int kEsc = -1;
  std::deque<int> m_antworten;
  std::deque<QString> m_eingaben;
  std::deque<QString> m_dateien;
  std::deque<int> m_dateiTypen;
};
