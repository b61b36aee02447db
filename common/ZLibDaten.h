#pragma once
// zlib streams of whole byte blocks (default level), and their bytes back.
#include <QByteArray>
#include <QString>

bool ZLibPacken(const QByteArray& roh, QByteArray& aus);
// A stream that inflates beyond hoechstens bytes (when given) fails.
bool ZLibEntpacken(const QByteArray& gepackt, QByteArray& aus, QString& fehler, qint64 hoechstens = -1);
