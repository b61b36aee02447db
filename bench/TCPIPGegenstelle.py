#!/usr/bin/python3
"""Peers of the TCP/IP window benchmarks: a machine that uploads programs, and
the minimal reference servers it is measured against.

  TCPIPGegenstelle.py kunde lsv2|plain PORT ANZAHL PRAEFIX
      ANZAHL connect-upload-close cycles against 127.0.0.1:PORT, one after the
      other; the program of cycle i is named PRAEFIX + i. LSV2: login, C_FL,
      each line as S_FL, T_FD, each waiting for the server's T_OK as a control
      does (none after T_FD), then close. Plain: the program in one write
      ("_N_<name>_MPF" heads it), then its end of the connection, waiting
      until the server closes its own. Prints the seconds taken.
  TCPIPGegenstelle.py server lsv2|plain ORDNER
      Serves 127.0.0.1 on a free port, which it prints first, one connection at
      a time, until killed; each program goes to ORDNER as the program writes
      one (temporary file, synced, renamed): the reference of the same work.
  TCPIPGegenstelle.py udpsenke PORTDATEI
      Reads every datagram on a free port (written to PORTDATEI) until killed;
      prints the byte count on SIGTERM.
"""
import os
import re
import signal
import socket
import struct
import sys
import time

ZEILEN = [b"N10 G00 X10 Y20", b"N20 G01 Z-5 F200", b"N30 G01 X40", b"N40 M30"]


def telegramm(befehl, daten=b""):
    return struct.pack(">I", len(daten)) + befehl + daten


def lies(s, n):
    b = b""
    while len(b) < n:
        stueck = s.recv(n - len(b))
        if not stueck:
            return None
        b += stueck
    return b


def empfange(s):
    kopf = lies(s, 8)
    if kopf is None:
        return None, None
    laenge = struct.unpack(">I", kopf[:4])[0]
    return kopf[4:], lies(s, laenge) if laenge else b""


def erwarte(s, befehl):
    b, d = empfange(s)
    if b != befehl:
        raise AssertionError("erwartet %r, erhalten %r %r" % (befehl, b, d))


def verbinde(port):
    # A server that has not yet seen the last close may refuse a new client once.
    for _ in range(200):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=30)
        except OSError:
            time.sleep(0.005)
    raise OSError("keine Verbindung")


def lsv2_zyklus(port, name):
    s = verbinde(port)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.sendall(telegramm(b"A_LG", b"FILE\0"))
    erwarte(s, b"T_OK")
    s.sendall(telegramm(b"C_FL", name.encode() + b"\0"))
    erwarte(s, b"T_OK")
    for z in [b"%" + name.encode()] + ZEILEN:
        s.sendall(telegramm(b"S_FL", z + b"\0"))
        erwarte(s, b"T_OK")
    s.sendall(telegramm(b"T_FD"))
    s.close()


def plain_zyklus(port, name):
    s = verbinde(port)
    s.sendall(b"_N_" + name.encode() + b"_MPF\r\n" + b"\r\n".join(ZEILEN) + b"\r\n")
    # The end of the program is the close; the server closes its side when it has taken it.
    s.shutdown(socket.SHUT_WR)
    while s.recv(4096):
        pass
    s.close()


def schreibe(ordner, name, daten):
    ziel = os.path.join(ordner, name)
    tmp = ziel + ".tmp"
    with open(tmp, "wb") as f:
        f.write(daten)
        f.flush()
        os.fdatasync(f.fileno())
    os.rename(tmp, ziel)


def lsv2_server(s, ordner):
    name, daten = None, []
    while True:
        b, d = empfange(s)
        if b is None:
            return
        if b == b"A_LG":
            s.sendall(telegramm(b"T_OK"))
        elif b == b"C_FL":
            name, daten = d.split(b"\0")[0].decode("cp1252"), []
            s.sendall(telegramm(b"T_OK"))
        elif b == b"S_FL":
            daten.append(d.rstrip(b"\0"))
            s.sendall(telegramm(b"T_OK"))
        elif b == b"T_FD" and name:
            schreibe(ordner, name, b"".join(z + b"\r\n" for z in daten))
            name = None
        else:
            s.sendall(telegramm(b"T_ER"))


def plain_server(s, ordner):
    daten = b""
    while True:
        stueck = s.recv(65536)
        if not stueck:
            break
        daten += stueck
    m = re.match(rb"_N_(\w+)_MPF", daten)
    if m:
        schreibe(ordner, m.group(1).decode() + ".CNC", daten)


def server(art, ordner):
    l = socket.socket()
    l.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    l.bind(("127.0.0.1", 0))
    l.listen(8)
    print(l.getsockname()[1], flush=True)
    while True:
        s, _ = l.accept()
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        (lsv2_server if art == "lsv2" else plain_server)(s, ordner)
        s.close()


def udpsenke(portdatei):
    u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    u.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    u.bind(("127.0.0.1", 0))
    anzahl = [0]

    def ende(*_):
        print(anzahl[0], flush=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, ende)
    with open(portdatei + ".tmp", "w") as f:
        f.write(str(u.getsockname()[1]))
    os.rename(portdatei + ".tmp", portdatei)
    while True:
        anzahl[0] += len(u.recv(65536))


def main():
    if sys.argv[1] == "kunde":
        art, port, anzahl, praefix = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        zyklus = lsv2_zyklus if art == "lsv2" else plain_zyklus
        start = time.monotonic()
        for i in range(anzahl):
            zyklus(port, praefix + str(i) + (".H" if art == "lsv2" else ""))
        print("%.6f" % (time.monotonic() - start), flush=True)
    elif sys.argv[1] == "server":
        server(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "udpsenke":
        udpsenke(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
