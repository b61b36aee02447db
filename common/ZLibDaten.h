#pragma once
// zlib streams of whole byte blocks (default level), and their bytes back.
#include <QByteArray>
#include <QString>

bool ZLibPacken(const QByteArray& roh, QByteArray& aus);
bool ZLibEntpacken(const QByteArray& gepackt, QByteArray& aus, QString& fehler);
