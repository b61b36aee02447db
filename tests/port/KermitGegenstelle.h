#pragma once
// Real Kermit peers for the tests: a socat pseudo-terminal pair, C-Kermit or
// G-Kermit on one end, and the send loop of the transfer engine for the driver.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;

class TCommPortDriver;

// A packet as the other side builds it; the data field is given as it goes on the line.
QByteArray paket(char typ, int seq, const QByteArray& daten, int pruefTyp = 1);
// The same as a long packet (extended header: LEN 0, LENX1, LENX2, header check).
QByteArray langesPaket(char typ, int seq, const QByteArray& daten, int pruefTyp = 1);

struct Paket {
  char typ = 0;
  int seq = 0;
  QByteArray daten;  // as on the line, with the check characters cut off
  QByteArray roh;
};

// Splits what the driver wrote into packets (check length of the configured type);
// long packets come with their data field like short ones.
QList<Paket> zerlege(const QByteArray& b, int pruefLaenge = 1);

// Two linked pseudo-terminals; socat ends with the object.
class KermitLeitung {
public:
  ~KermitLeitung();
  bool starte(const QString& ordner);
  // Ends socat: both ends hang up.
  void beende();
  bool laeuft() const { return m_socat.state() != QProcess::NotRunning; }
  QString seiteA() const { return m_a; }
  QString seiteB() const { return m_b; }

private:
  QProcess m_socat;
  QString m_a, m_b;
};

// The other end of a line played packet by packet, from the event loop: each
// packet read is kept and answered through antwort (an empty answer sends nothing).
class PaketSchreiber {
public:
  explicit PaketSchreiber(const QString& leitung, int pruefLaenge = 1);
  ~PaketSchreiber();
  bool offen() const { return m_fd >= 0; }
  void schreibe(const QByteArray& b) const;
  std::function<QByteArray(const Paket&)> antwort;
  QList<Paket> gelesen;

private:
  void lies();
  int m_fd = -1;
  int m_pruefLaenge = 1;
  QByteArray m_rest;
  std::unique_ptr<QSocketNotifier> m_melder;
};

// A running peer; killed with the object unless it ended.
class KermitPeer {
public:
  KermitPeer() = default;
  KermitPeer(KermitPeer&&) = default;
  ~KermitPeer();
  // C-Kermit on the line with the settings that match the driver's defaults, then the command.
  static KermitPeer cKermit(const QString& leitung, const QString& ordner, const QString& befehl,
                            const QString& zusatz = {});
  // G-Kermit reading and writing the line on its standard input and output.
  static KermitPeer gKermit(const QString& leitung, const QString& ordner, const QStringList& argumente);
  bool laeuft() const;
  // Waits until the peer has the line open and sleeps reading it (a receive
  // is listening: what comes now is not flushed away by its set-up).
  bool liest(const QString& leitung, int ms = 30000);
  // Waits for the end; true when it ended with exit code 0.
  bool warteEnde(int ms = 30000);
  // Waits for the end whatever the exit code.
  bool endet(int ms = 30000);
  QByteArray ausgabe();
  qint64 pid() const { return m_p ? m_p->processId() : 0; }

private:
  std::unique_ptr<QProcess> m_p;
};

// Sends one file as the transfer engine does: SendChar per byte, then end of
// file and end of transfer; returns the driver's error text ("" = sent).
QString KermitSende(TCommPortDriver& d, const QString& name, const QByteArray& datei);
