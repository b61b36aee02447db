#!/usr/bin/python3
"""A small LSV2 client over TCP/IP, as a control's file manager speaks it.

Usage: LSV2Kunde.py PORT VORHANDEN NEU INHALT_DATEI

Runs one session against the server on 127.0.0.1:PORT and prints what it saw:
  connection 1: login, listing, fetch VORHANDEN, then upload NEU (the lines of
                INHALT_DATEI) and close at once, all in one write;
  connection 2: a request before the login (must be refused), login, fetch NEU
                (must equal what was uploaded), delete NEU, listing, close.
Exit status 0 when every answer was as expected.
"""
import socket
import struct
import sys


def telegramm(befehl, daten=b""):
    return struct.pack(">I", len(daten)) + befehl + daten


class Kunde:
    def __init__(self, port):
        self.s = socket.create_connection(("127.0.0.1", port), timeout=20)

    def lies(self, n):
        b = b""
        while len(b) < n:
            stueck = self.s.recv(n - len(b))
            if not stueck:
                raise EOFError("Server hat die Verbindung beendet")
            b += stueck
        return b

    def empfange(self):
        laenge = struct.unpack(">I", self.lies(4))[0]
        befehl = self.lies(4)
        return befehl, self.lies(laenge)

    def sende(self, befehl, daten=b""):
        self.s.sendall(telegramm(befehl, daten))

    def erwarte(self, befehl):
        b, d = self.empfange()
        if b != befehl:
            raise AssertionError("erwartet %r, erhalten %r %r" % (befehl, b, d))
        return d

    def anmelden(self):
        self.sende(b"A_LG", b"FILE\0")
        self.erwarte(b"T_OK")

    def liste(self):
        self.sende(b"R_DR", b"*.*\0")
        namen = []
        while True:
            b, d = self.empfange()
            if b == b"T_FD":
                return namen
            if b != b"S_DR":
                raise AssertionError("Verzeichnis: %r %r" % (b, d))
            namen.append(d[12:].split(b"\0")[0].decode("cp1252"))
            self.sende(b"T_OK")

    def hole(self, name):
        self.sende(b"R_FL", name.encode("cp1252") + b"\0")
        zeilen = b""
        while True:
            b, d = self.empfange()
            if b == b"T_FD":
                return zeilen
            if b != b"S_FL":
                raise AssertionError("Datei %s: %r %r" % (name, b, d))
            zeilen += d
            self.sende(b"T_OK")

    def schliesse(self):
        self.s.close()


def main():
    port, vorhanden, neu, inhalt_datei = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    with open(inhalt_datei, "rb") as f:
        zeilen = [z for z in f.read().split(b"\r\n") if z]
    # Each line ends in NUL on the line.
    hochladen = b"".join(z + b"\0" for z in zeilen)

    k = Kunde(port)
    k.anmelden()
    print("Liste:", " ".join(sorted(k.liste())))
    geholt = k.hole(vorhanden)
    print("Geholt:", len(geholt), "Byte")
    # Upload and close in one go, as a client library that sends a file and disconnects.
    k.s.sendall(telegramm(b"C_FL", neu.encode("cp1252") + b"\0")
                + b"".join(telegramm(b"S_FL", z + b"\0") for z in zeilen)
                + telegramm(b"T_FD"))
    k.schliesse()

    k = Kunde(port)
    k.sende(b"R_DR", b"*.*\0")
    k.erwarte(b"T_ER")
    k.anmelden()
    zurueck = k.hole(neu)
    if zurueck != hochladen:
        raise AssertionError("Hochgeladen %r, zurueck %r" % (hochladen[:80], zurueck[:80]))
    print("Zurueck: gleich")
    k.sende(b"C_FD", neu.encode("cp1252") + b"\0")
    k.erwarte(b"T_OK")
    namen = k.liste()
    if neu.upper() in (n.upper() for n in namen):
        raise AssertionError("%s nach dem Loeschen noch da" % neu)
    print("Geloescht:", neu)
    k.schliesse()
    return 0


if __name__ == "__main__":
    sys.exit(main())
