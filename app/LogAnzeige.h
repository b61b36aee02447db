#pragma once
// Shows a log in a memo and follows its changes: new lines on top are inserted,
// cut lines removed and appended lines added, instead of redrawing the whole log.
class QPlainTextEdit;
class TLogListe;

class TLogAnzeige {
public:
  TLogAnzeige(TLogListe& log, QPlainTextEdit* memo) : m_log(log), m_memo(memo) {}
  void Aktualisieren();

private:
  TLogListe& m_log;
  QPlainTextEdit* m_memo;
};
