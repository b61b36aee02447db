#pragma once
// Reasons of failed system calls in German, as the logs and messages show
// them: the C library and Qt give English texts ("No space left on device").
#include <QString>

class QFileDevice;

// The German text of an errno value; an unknown one is named by its number.
QString SystemFehlerText(int fehler);
// The reason of a failed file operation, read directly after the failing
// call: the system error behind the device's message, else the kind of error.
QString DateiFehlerGrund(const QFileDevice& datei);
