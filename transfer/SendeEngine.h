#pragma once
// Sending of a loaded program to a machine: start characters, each character
// of the program, end characters, with the machine's handshake (CTS, XON/XOFF,
// a socket that takes less than offered) watched under a time-out. The main
// window and each background channel run one engine on their own port; what
// the engine shows and logs goes through the owner's sink.
#include "settings/MaschinenEinstellungen.h"
#include "port/CommPortDriver.h"
#include "port/SendeWarten.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

class QObject;

// What the engine needs of its owner.
class TSendeSenke {
public:
  virtual ~TSendeSenke() = default;
  virtual void Nachrichten() = 0;
  virtual bool IfConnected() = 0;
  // Esc is held down while the owner's window is active.
  virtual bool EscGedrueckt() = 0;
  // Puts bytes on the network connection; the number taken.
  virtual int TCPIPSendeBytes(const QByteArray& Bytes) = 0;
  // The CTS/XON time-out: arm it (a running one keeps running), stop it, and its flag.
  virtual void StarteTimerCTSTimeout() = 0;
  virtual void StoppeTimerCTSTimeout() = 0;
  virtual bool CTSTimeout() const = 0;
  virtual void SetzeCTSTimeout(bool An) = 0;

  virtual void SetzeSendeStatus(const QString& Text) = 0;     // EditS2
  virtual void SetzeEmpfangsStatus(const QString& Text) = 0;  // EditE2
  // EditS3; Farbe 1 normal, 2 green, 3 red.
  virtual void SetzeSendeErgebnis(const QString& Text, int Farbe) = 0;
  virtual void SetzeCTSLampe(bool An) = 0;  // MilLed5
  virtual void ZeigeFortschritt(bool Zeigen) = 0;
  virtual void SetzeFortschrittMax(int Max) = 0;
  virtual void SetzeFortschritt(int Position) = 0;
  // Status line of the LSV2 manager window.
  virtual void SetzeLSV2ManagerStatus(const QString& Text) = 0;

  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  virtual void LogfileSenden(const QString& Text) = 0;
  // The loaded program's file information (name, size, date) for every message.
  virtual QString DateiInfo() const = 0;
  // Resets the send side after a successful send (SendFensterZuruecksetzen).
  virtual void SendeSeiteZuruecksetzen(QObject* Sender) = 0;
  virtual void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) = 0;
  virtual void KonvertiereDatenSenden(int Typ, QString& Daten) = 0;
  // Hex text of a setting into characters.
  virtual QString HEXStriToStri(const QString& HStri) = 0;
};

class TSendeEngine {
public:
  // Settings and driver belong to the owner and outlive the engine; so do the
  // two state flags, which other parts of the owner read.
  TSendeEngine(TSendeSenke& Senke, const MaschinenVariablen& Einstellungen, TCommPortDriver& CpDrv,
               bool& DatenSendenAktiv, bool& DatenSendenFehler);

  // Sends SendDaten. The outcome is DatenSendenFehler, the result line, a
  // send log entry on success and an error log entry on failure. TestBlock:
  // the block protocol's test send, which first announces the file.
  void DatenSenden(QObject* Sender, bool TestBlock = false);

  // The loaded program as its bytes go on the line (Windows-1252): a large
  // program is held once at its file's size, and sent without a copy.
  QByteArray SendDaten;
  // Owner settings held outside the machine variables.
  int TCPIPSendeBlocklaenge = 128;
  // The owner's connection is a TCP stream whose writes are not paced (no
  // baud-rate emulation): the machine sees no block borders there.
  bool TCPIPStrom = false;
  bool SendFensterZuruecksetzen = false;
  int SendenKonvertierenTyp = -1;
  // A background channel reports every wait for CTS or XON that ends without
  // the signal as one time-out under "Fehler (106) Senden", without a
  // character number; a lost connection reads as the time-out.
  bool KanalModus = false;

  // Labels and events are served at most this often while characters flow.
  static constexpr qint64 kAnzeigeAbstandMs = 10;
  // A Kermit send: four updates a second, looked for at every 25th character.
  // Each costs a paint of a millisecond or two, which the next packet waits
  // for (a packet's round trip is a tenth of a millisecond).
  static constexpr qint64 kKermitAnzeigeAbstandMs = 250;
  static constexpr qsizetype kKermitStatusSchritt = 25;
  static constexpr int kPufferLeerenWarteMs = 200;
  // Characters of one write when no pause lies between them.
  static constexpr qsizetype kSendeBlock = 65536;
  // Whether the block path may write in pieces of kSendeBlock: a TCP stream
  // without any pause between the characters.
  bool TCPIPOhneBlockgrenzen() const { return TCPIPStrom && E.SendeVerzoegerung <= 0; }

private:
  enum class Phase { Beginn, Daten, Abschluss };
  enum class Schritt { Gesendet, RestUnwichtig, Fehler };

  void ZeichenPfad(QObject* Sender, bool TestBlock);
  void BlockPfad(QObject* Sender);
  // SendDaten after the send filter and conversion (shared when neither applies).
  QByteArray Vorbereiten();
  // Abgelehnt: the character was refused already (by a block write), so the
  // step starts with the reason and sends it again only once that is cleared.
  Schritt ZeichenSchritt(QChar c, Phase p, qsizetype Nr, const std::function<bool()>& RestUnwichtig,
                         bool Abgelehnt = false);
  // The characters from Ab on that go out in one write: up to the block size
  // or the next one left out (a NUL that is not sent).
  qsizetype BlockLaenge(QByteArrayView Daten, qsizetype Ab) const;
  // One write; the number of characters the port took.
  qsizetype BlockSchreiben(QByteArrayView Block);
  bool Abbruch();
  // Esc pressed (or held) in the owner's window since the send began; once
  // seen, it holds for the rest of the send.
  bool EscAbbruch();
  // A send stopped by the user's Esc, or by a line the other end hung up:
  // the phase's heading, the reason, the character number in the data.
  void AbbruchMelden(const QString& Kopf, const QString& Grund, qint64 Nr);
  void EscAbbruchMelden(const QString& Kopf, qint64 Nr) { AbbruchMelden(Kopf, QString::fromUtf16(kSendeAbbruchEsc), Nr); }
  TWarteEnde Warte(const std::function<bool()>& Halt, const std::function<QString()>& Text);
  // Fortschritt: the bar's position once the piece is out (-1: leave it).
  // EscImLauf: Esc ends the send also while the piece is taken (the program's blocks).
  bool StueckSenden(QByteArray Stueck, const std::function<bool(QByteArrayView Rest)>& RestUnwichtig,
                    qsizetype Fortschritt = -1, bool EscImLauf = false);
  void Erfolg(QObject* Sender);
  void Aufraeumen(bool ZeichenPfad);
  void Fehler(const QString& Kopf, const QString& Text, const QString& Ergebnis);
  void WarteFehler(bool Xon, const QString& Kopf, const QString& Text, const QString& Ergebnis);
  void Ausnahme(const QString& Meldung);
  QString Sekunden() const;
  QString GesendetText(const QString& Warte) const;
  QString PortFehlerText() const;
  // True when it showed (at most every kAnzeigeAbstandMs): the moment to look for Esc too.
  bool Anzeigen(qsizetype Position, bool Erzwingen);

  TSendeSenke& S;
  const MaschinenVariablen& E;
  TCommPortDriver& Drv;
  bool& Aktiv;
  bool& Fehlerhaft;
  qint64 m_start = 0;
  qint64 m_gesendet = 0;
  qint64 m_letzteAnzeige = 0;
  bool m_escAbbruch = false;
  std::u16string m_block;  // bytes of one block write
};

// Control characters that may stay unsent at the end of a program.
bool NurUnwichtigeZeichen(QStringView Rest);
bool NurUnwichtigeZeichen(QByteArrayView Rest);
