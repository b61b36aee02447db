#pragma once
// A machine control on the scripted test port that speaks the block protocol:
// it splits what the driver writes into telegrams and single characters and
// answers each telegram from a script (ACK once the script is used up).
#include "platform/TestPort.h"

#include <QByteArray>
#include <QList>
#include <deque>
#include <memory>

namespace block {

constexpr char SOH = 1;
constexpr char STX = 2;
constexpr char ETX = 3;
constexpr char EOT = 4;
constexpr char ACK = 6;
constexpr char DC1 = 17;
constexpr char NAK = 21;
constexpr char ETB = 23;

// A telegram as the line carries it: start, data, ETB and the XOR of all of them.
inline QByteArray tel(char start, const QByteArray& daten) {
  QByteArray t = start + daten + ETB;
  char bcc = 0;
  for (char c : t) bcc = char(bcc ^ c);
  return t + bcc;
}

class Steuerung {
public:
  explicit Steuerung(std::shared_ptr<TestPortZustand> port) : m_port(std::move(port)) {
    m_port->beiStatus = [this](TestPortZustand& z) { pruefe(z); };
  }
  ~Steuerung() { m_port->beiStatus = nullptr; }
  Steuerung(const Steuerung&) = delete;
  Steuerung& operator=(const Steuerung&) = delete;

  // Answers to the next telegrams, in order; an empty one leaves a telegram unanswered.
  std::deque<QByteArray> antworten;
  bool mitDC1 = false;  // telegrams end with DC1
  // What the driver sent: whole telegrams and single characters. The control
  // looks at the line whenever the driver asks for the port state; this also
  // takes in what the driver wrote last.
  QList<QByteArray> gesendet;
  const QList<QByteArray>& alles() {
    pruefe(*m_port);
    return gesendet;
  }

private:
  void pruefe(TestPortZustand& z) {
    const QByteArray& w = z.geschrieben;
    if (w.size() < m_pos) m_pos = 0;  // the test emptied the record
    while (m_pos < w.size()) {
      const char c = w[m_pos];
      if (c != SOH && c != STX) {
        gesendet << QByteArray(1, c);
        ++m_pos;
        continue;
      }
      const qsizetype etb = w.indexOf(ETB, m_pos + 1);
      if (etb < 0 || etb + 1 >= w.size()) return;
      qsizetype ende = etb + 2;
      if (mitDC1 && ende < w.size() && w[ende] == DC1) ++ende;
      gesendet << w.mid(m_pos, ende - m_pos);
      m_pos = ende;
      QByteArray antwort(1, ACK);
      if (!antworten.empty()) {
        antwort = antworten.front();
        antworten.pop_front();
      }
      z.eingang += antwort;
    }
  }

  std::shared_ptr<TestPortZustand> m_port;
  qsizetype m_pos = 0;
};

} // namespace block
