#pragma once
// How a running main program makes itself known: from before its main window
// shows until it ends, each one listens on a local socket "millora-<pid>" in
// the user's runtime folder. Another program (the update wizard) asks each
// socket there; one that answers is running, and may be asked to come to the
// front. A socket whose program died answers nothing and counts as stale.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

class LaufendesProgrammSignal : public QObject {
  Q_OBJECT
public:
  // ordner empty: the user's runtime folder.
  explicit LaufendesProgrammSignal(QObject* parent = nullptr, const QString& ordner = QString());
  ~LaufendesProgrammSignal() override;
  bool lauscht() const;
  QString socketPfad() const;
  // Called when another program asks this one to come to the front.
  std::function<void()> NachVorne;

private:
  void neueVerbindung();
  void lies(QLocalSocket* s);
  QLocalServer* m_server = nullptr;
};

// The folder of the sockets: the user's runtime folder (private to the user).
QString LaufendesProgrammOrdner();

// Asks every "millora-<pid>" socket in the folder (empty: the runtime folder)
// and returns the path of the first that answers, or an empty string. Waits at
// most wartezeitMs per socket, letting events through meanwhile.
QString FindeLaufendesProgramm(const QString& ordner = QString(), int wartezeitMs = 1500);
// Asks the program behind the socket to come to the front; true when it took the request.
bool BitteNachVorne(const QString& socketPfad, int wartezeitMs = 1500);
