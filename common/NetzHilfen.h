#pragma once
// Two helpers of the TCP/IP transport: one ICMP echo to see whether a machine's
// address answers, and TCP keep-alive on a connected socket so that a dead
// connection to a machine is noticed.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// True when the host answered one echo request within PingTimeout (Doku_VAR).
// Throws std::runtime_error when the name cannot be resolved, resolves to no
// IPv4 address, or no way to send an echo is available.
//
// The echo goes out through an unprivileged ICMP datagram socket where the
// kernel allows it (net.ipv4.ping_group_range), else through a raw socket
// (root or CAP_NET_RAW), else through the system's ping program, which gets the
// resolved address as one argument.
bool SendePing(const QString& Host);

// Switches TCP keep-alive on for a connected socket descriptor: the first probe
// after Sekunden of silence, then one every second. 0 does nothing; a failing
// system call beeps.
void SetzeKeepAlive(qintptr Socket, int Sekunden);

// Test seam: runs the ping program instead of the sockets. The runner gets the
// program name and its arguments and returns the exit code (-1: could not run).
using PingProgrammAufruf = std::function<int(const QString& programm, const QStringList& argumente)>;
// An empty runner restores the sockets first.
void SetzePingProgrammErzwingen(PingProgrammAufruf aufruf);
