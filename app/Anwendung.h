#pragma once
// The application object: an exception that escapes an event handler is caught
// where Qt delivers the event and handed to the application's exception event
// (the main window's error log), instead of ending the program.
#include <QApplication>
#include <functional>

class TMilloraAnwendung : public QApplication {
  Q_OBJECT
public:
  TMilloraAnwendung(int& argc, char** argv);
  bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

// The application's exception event: Sender is the object whose event handler raised.
using TAusnahmeEreignis = std::function<void(QObject* Sender, const QString& meldung)>;
void SetzeAnwendungsAusnahme(TAusnahmeEreignis ereignis);

// Delivers one event through zustellen; an escaping exception goes to the
// exception event (or to the warning output while none is set) and the event
// counts as not handled.
bool LiefereGeschuetzt(QObject* empfaenger, const std::function<bool()>& zustellen);
