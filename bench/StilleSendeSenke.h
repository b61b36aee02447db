/*
 * Lets the send loop run without a window and supplies its input. The sink's fixed answers
 * (connected, no Esc, no CTS timeout) give the loop no reason to stop, and most display calls do
 * nothing. Nachrichten still runs the Qt event loop, so timers and sockets are served during a
 * send. The result text stays in ergebnis, where the benchmarks read it after an error.
 */
#pragma once
// The send loop's sink for benchmarks: shows nothing, keeps the result line;
// the network offer goes to a non-blocking socket.
#include "transfer/SendeEngine.h"

#include <QByteArray>
#include <QCoreApplication>

#include <sys/socket.h>

struct StilleSenke : TSendeSenke {
  int socket = -1;
  void Nachrichten() override { QCoreApplication::processEvents(); }
  bool IfConnected() override { return true; }
  bool EscGedrueckt() override { return false; }
  int TCPIPSendeBytes(const QByteArray& b) override {
    // A full send buffer gives -1 at once, returned as 0 like any other failure; a partial send
    // returns the smaller count. MSG_NOSIGNAL keeps a closed peer from ending the process through
    // SIGPIPE.
    const ssize_t n = ::send(socket, b.constData(), size_t(b.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    return n > 0 ? int(n) : 0;
  }
  void StarteTimerCTSTimeout() override {}
  void StoppeTimerCTSTimeout() override {}
  bool CTSTimeout() const override { return false; }
  void SetzeCTSTimeout(bool) override {}
  void SetzeSendeStatus(const QString&) override {}
  void SetzeEmpfangsStatus(const QString&) override {}
  void SetzeSendeErgebnis(const QString& t, int f) override { ergebnis = t; farbe = f; }
  void SetzeCTSLampe(bool) override {}
  void ZeigeFortschritt(bool) override {}
  void SetzeFortschrittMax(int) override {}
  void SetzeFortschritt(int) override {}
  void SetzeLSV2ManagerStatus(const QString&) override {}
  void FehlerProdo(const QString&, const QString&) override {}
  void LogfileSenden(const QString&) override {}
  QString DateiInfo() const override { return {}; }
  void SendeSeiteZuruecksetzen(QObject*) override {}
  void SetzeFilterDaten(const QString&, const QString&, QString&) override {}
  void KonvertiereDatenSenden(int, QString&) override {}
  QString HEXStriToStri(const QString& h) override { return h; }
  QString ergebnis;
  int farbe = 0;
};

// A program of n bytes of NC lines.
inline QByteArray SendeProgramm(qsizetype n) {
  QByteArray p;
  p.reserve(n);
  while (p.size() < n) p += "N10 G01 X12.5 Y-3 F200\r\n";
  // A line has 24 bytes, so 10,485,760 bytes need 436,907 lines; the 8 bytes too many are cut from
  // the last one.
  p.truncate(n);
  return p;
}
