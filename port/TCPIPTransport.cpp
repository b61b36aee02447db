#include "port/TCPIPTransport.h"

#include "common/Mil_VAR.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {
constexpr int kBitsJeZeichen = 12;

QString zahl(int n) { return QString::number(n); }

QStringList verbindungsZeilen(const TTCPVerbindungsStand& s) {
  return {s.verbunden ? QStringLiteral("Verbindungsstatus : verbunden") : QStringLiteral("Verbindungsstatus : nicht verbunden"),
          QStringLiteral("Lokale  IP        : ") + s.lokaleIP,
          QStringLiteral("Lokaler Name      : ") + s.lokalerName,
          QStringLiteral("Lokaler Port      : ") + zahl(s.lokalerPort),
          QStringLiteral("Remote  IP        : ") + s.remoteIP,
          QStringLiteral("Remote  Port      : ") + zahl(s.remotePort)};
}
} // namespace

int TCPIPPortZahl(const QString& text) {
  try {
    return TextZuGanzzahl(text.trimmed());
  } catch (const std::exception&) {
    return 0;
  }
}

int UDPPortZahl(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 0 || n > 65535)
    throw std::invalid_argument("'" + text.toStdString() + "' ist kein gueltiger Port (0 bis 65535)");
  return n;
}

qint64 TCPIPBaudEmulationMs(qint64 n, quint32 baud, int sendeVerzoegerung) {
  if (n <= 0) return 0;
  qint64 ms = 0;
  if (baud > 0) ms = qint64(std::nearbyint(double(n) * kBitsJeZeichen / double(baud) * 1000.0));
  return ms + n * sendeVerzoegerung;
}

QStringList TCPIPBloecke(const QString& text, int blocklaenge) {
  const int b = blocklaenge < 1 ? kTCPIPBlocklaengeStandard : blocklaenge;
  QStringList bloecke;
  const qsizetype anzahl = text.size() / b + 1;
  bloecke.reserve(anzahl);
  for (qsizetype i = 0; i < anzahl; ++i) bloecke.append(text.mid(i * b, b));
  return bloecke;
}

QStringList TCPIPInfoClient(const TTCPVerbindungsStand& s) {
  return QStringList{QStringLiteral("Status TCP/IP Client Verbindung:"), QString()} + verbindungsZeilen(s);
}

QStringList TCPIPInfoServer(int lauschPort, int verbindungen, const TTCPVerbindungsStand& s) {
  QStringList z{QStringLiteral("Status TCP/IP Server Verbindung:"), QString()};
  if (verbindungen <= 0)
    return z + QStringList{QStringLiteral("Verbindungsstatus : nicht verbunden"),
                           QStringLiteral("Lokaler Port      : ") + zahl(lauschPort),
                           QStringLiteral("Verbindungen      : 0")};
  return z + verbindungsZeilen(s) + QStringList{QStringLiteral("Verbindungen      : ") + zahl(verbindungen)};
}

QStringList TCPIPInfoUDP(bool vorhanden, int lokalerPort, const QString& remoteHost, int remotePort) {
  QStringList z{QStringLiteral("Status TCP/IP UDP Verbindung:"), QString()};
  if (!vorhanden) return z + QStringList{QStringLiteral("Verbindungsstatus : nicht verbunden")};
  return z + QStringList{QStringLiteral("Verbindungsstatus : verbunden"),
                         QStringLiteral("Lokaler Port      : ") + zahl(lokalerPort),
                         QStringLiteral("Remote  Name/IP   : ") + remoteHost,
                         QStringLiteral("Remote  Port      : ") + zahl(remotePort)};
}
