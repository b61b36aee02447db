#pragma once
// A scripted machine for the LSV2 engine: when the driver has written the
// next expected bytes, the machine puts its answer on the line. Everything the
// driver should have written is collected in `erwartet`, so a test compares
// the whole conversation byte for byte.
#include <QByteArray>
#include <deque>
#include <functional>

namespace lsv2test {

constexpr char DLE = 0x10, STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, NAK = 0x15;
inline const QByteArray kEnq(1, ENQ);
inline const QByteArray kEot(1, EOT);
inline const QByteArray kNak(1, NAK);
inline const QByteArray kDle0("\x10\x30", 2);
inline const QByteArray kDle1("\x10\x31", 2);

inline QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }

// A serial telegram as the line carries it: DLE STX, command, data with DLE
// doubled, DLE ETX and the XOR of command, data and ETX.
inline QByteArray seriell(const QByteArray& befehl, const QByteArray& daten = {}) {
  quint8 bcc = ETX;
  const QByteArray alles = befehl + daten;
  for (char c : alles) bcc ^= quint8(c);
  QByteArray d = daten;
  d.replace(QByteArray(1, DLE), QByteArray(2, DLE));
  return QByteArray("\x10\x02", 2) + befehl + d + QByteArray("\x10\x03", 2) + char(bcc);
}

// A TCP/IP telegram: data length in 4 bytes, command, data.
inline QByteArray tcp(const QByteArray& befehl, const QByteArray& daten = {}) {
  const quint32 n = quint32(daten.size());
  QByteArray t;
  t.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  return t + befehl + daten;
}

class Skript {
public:
  // geschrieben: what the driver has written so far; liefere: puts bytes on the line.
  Skript(std::function<const QByteArray&()> geschrieben, std::function<void(const QByteArray&)> liefere)
      : m_geschrieben(std::move(geschrieben)), m_liefere(std::move(liefere)) {}

  Skript& wenn(const QByteArray& geschrieben, const QByteArray& antwort = {}) {
    m_schritte.push_back({geschrieben, antwort});
    erwartet += geschrieben;
    return *this;
  }
  // Serial: the driver sends `telegramm` with its handshake; the machine
  // acknowledges it and, when `antwort` is given, sends that telegram back.
  Skript& telegramm(const QByteArray& telegramm, const QByteArray& antwort = {}) {
    wenn(kEnq, kDle0).wenn(telegramm, kDle1);
    if (antwort.isEmpty()) return wenn(kEot);
    return wenn(kEot, kEnq).wenn(kDle0, antwort).wenn(kDle1, kEot);
  }
  // Reacts to what has been written since the last call.
  void weiter() {
    while (!m_schritte.empty()) {
      const Schritt& s = m_schritte.front();
      const QByteArray& ist = m_geschrieben();
      if (ist.size() < m_gelesen + s.geschrieben.size()) return;
      if (ist.mid(m_gelesen, s.geschrieben.size()) != s.geschrieben) return;  // the comparison of erwartet shows it
      m_gelesen += s.geschrieben.size();
      const QByteArray antwort = s.antwort;
      m_schritte.pop_front();
      if (!antwort.isEmpty()) m_liefere(antwort);
    }
  }
  bool fertig() const { return m_schritte.empty(); }

  QByteArray erwartet;

private:
  struct Schritt {
    QByteArray geschrieben;
    QByteArray antwort;
  };
  std::function<const QByteArray&()> m_geschrieben;
  std::function<void(const QByteArray&)> m_liefere;
  std::deque<Schritt> m_schritte;
  qsizetype m_gelesen = 0;
};

} // namespace lsv2test
