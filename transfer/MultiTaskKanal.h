#pragma once
// What the main window needs of a background transfer channel: its settings
// name, whether it receives or sends, and how to stop it. The channels of the
// transfer engine implement it; the main window owns them in MultiTaskListe.
#include <QString>

class MultiTaskKanal {
public:
  virtual ~MultiTaskKanal() = default;
  QString AktEinstellung;  // settings name; empty: the channel is not in use
  bool EmpfDatenAktiv = false;
  bool DatenSendenAktiv = false;
  // Its port driver works over TCP/IP (then the socket needs a moment after disconnecting).
  virtual bool IstTCPIP() const = 0;
  virtual void TrennenClick() = 0;
  // The port text of the status list, and whether the port is connected.
  virtual QString GetAktivePortName() const { return QStringLiteral("?"); }
  virtual bool IfConnected() const { return false; }
  // The program quits without waiting for the reception: it is not saved,
  // and the error log says so.
  virtual void EmpfangBeimBeendenVerwerfen() {}
  // The channel's own shut-down, before the main window frees it.
  virtual void FormClose() = 0;
};
