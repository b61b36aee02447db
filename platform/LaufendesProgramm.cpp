/*
 * Lets a later start find a running instance and ask it to come forward, over a local socket named
 * after the process id. The running side answers requests of one line each from its event loop.
 * The asking side tries the sockets of the folder in name order and takes the first that gives the
 * expected answer; that path is what BitteNachVorne needs.
 */
#include "platform/LaufendesProgramm.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {
const QByteArray kFrage = "MILLORA?\n";
const QByteArray kAntwort = "MILLORA\n";
const QByteArray kNachVorne = "VORNE\n";
const QByteArray kGenommen = "OK\n";

// Sends one request and waits for a line in answer; empty when none came.
QByteArray frage(const QString& pfad, const QByteArray& anfrage, int wartezeitMs) {
  QLocalSocket s;
  QEventLoop schleife;
  QTimer uhr;
  uhr.setSingleShot(true);
  QObject::connect(&uhr, &QTimer::timeout, &schleife, &QEventLoop::quit);
  QObject::connect(&s, &QLocalSocket::readyRead, &schleife, [&] {
    if (s.canReadLine()) schleife.quit();
  });
  QObject::connect(&s, &QLocalSocket::errorOccurred, &schleife, &QEventLoop::quit);
  QObject::connect(&s, &QLocalSocket::disconnected, &schleife, &QEventLoop::quit);
  QObject::connect(&s, &QLocalSocket::connected, &s, [&] { s.write(anfrage); });
  // Started before connecting, so one time limit covers connecting, sending and waiting for the
  // answer.
  uhr.start(wartezeitMs);
  s.connectToServer(pfad);
  // A connection can fail inside connectToServer. The quit from errorOccurred then comes before
  // the loop runs and has no effect, so exec would wait until the timer ends it.
  if (s.state() != QLocalSocket::UnconnectedState && !s.canReadLine()) schleife.exec();
  const QByteArray zeile = s.canReadLine() ? s.readLine() : QByteArray();
  s.abort();
  return zeile;
}
} // namespace

QString LaufendesProgrammOrdner() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

LaufendesProgrammSignal::LaufendesProgrammSignal(QObject* parent, const QString& ordner) : QObject(parent) {
  const QString basis = ordner.isEmpty() ? LaufendesProgrammOrdner() : ordner;
  // No server is made then, and lauscht() gives false and socketPfad() the empty text.
  if (basis.isEmpty()) return;
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString pfad = QDir(basis).filePath(QStringLiteral("millora-%1").arg(QCoreApplication::applicationPid()));
  // A socket file of our own pid can only be left by a dead program.
  if (!m_server->listen(pfad)) {
    QLocalServer::removeServer(pfad);
    m_server->listen(pfad);
  }
  connect(m_server, &QLocalServer::newConnection, this, &LaufendesProgrammSignal::neueVerbindung);
}

LaufendesProgrammSignal::~LaufendesProgrammSignal() {
  if (m_server) m_server->close();
}

bool LaufendesProgrammSignal::lauscht() const { return m_server && m_server->isListening(); }

QString LaufendesProgrammSignal::socketPfad() const { return m_server ? m_server->fullServerName() : QString(); }

void LaufendesProgrammSignal::neueVerbindung() {
  while (QLocalSocket* s = m_server->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] { lies(s); });
    // A request may have arrived before readyRead was connected; without this call it could lie
    // unread.
    lies(s);
  }
}

void LaufendesProgrammSignal::lies(QLocalSocket* s) {
  while (s->canReadLine()) {
    // A line of more than 64 bytes comes back in part, matches no request and ends the connection.
    const QByteArray zeile = s->readLine(64);
    if (zeile == kFrage) {
      s->write(kAntwort);
    } else if (zeile == kNachVorne) {
      s->write(kGenommen);
      // Raised after this handler has returned, never inside it.
      QTimer::singleShot(0, this, [this] {
        if (NachVorne) NachVorne();
      });
    } else {
      s->abort();
      return;
    }
  }
  // An unfinished line waits for the next readyRead, but not once it is longer than any request
  // could be.
  if (s->bytesAvailable() > 64) s->abort();
}

QString FindeLaufendesProgramm(const QString& ordner, int wartezeitMs) {
  const QString basis = ordner.isEmpty() ? LaufendesProgrammOrdner() : ordner;
  if (basis.isEmpty()) return QString();
  static const QRegularExpression kName(QStringLiteral("^millora-\\d+$"));
  QDir d(basis);
  // Sockets are not regular files: entryList names them only with QDir::System.
  const QStringList namen = d.entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : namen) {
    if (!kName.match(name).hasMatch()) continue;
    const QString pfad = d.filePath(name);
    // A socket left by a dead program gives no answer and the search goes on. The waiting time
    // applies to each socket, not to the whole search.
    if (frage(pfad, kFrage, wartezeitMs) == kAntwort) return pfad;
  }
  return QString();
}

bool BitteNachVorne(const QString& socketPfad, int wartezeitMs) {
  return frage(socketPfad, kNachVorne, wartezeitMs) == kGenommen;
}
