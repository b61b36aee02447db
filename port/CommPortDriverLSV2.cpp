// LSV2 engine of the port driver. The engine itself comes with the LSV2
// protocol; here are its reset, its trace and the entry points the driver
// calls, which refuse to send and ignore what arrives until then.
#include "port/CommPortDriver.h"

void TCommPortDriver::ResetLSV2() {
  TCPIPReadFileInBufferString.clear();
  TLSV2BlockRecord& r = LSV2BlockRecord;
  r.LSV2EmpfPhase = leRuhephase;
  r.LSV2SendPhase = lsRuhephase;
  r.LSV2DateiSendPhase = ldRuhephase;
  r.LSV2VerbStatus = lvNone;
  r.BCC = 0;
  r.TelegrammTyp = lt_Unbekannt;
  r.TelegrammFunktion.clear();
  r.LoginPasswort.clear();
  r.T_Kontrolle.clear();
  r.DataP = nullptr;
  r.DataLen = 0;
  r.BCCOK = false;
  r.NochDatenErwartet = false;
  r.DNCModusAktiv = false;
  r.DNCModusWartenEnde = false;
  LSV2RetryLimitSendAkt = 0;
  LSV2RetryLimitEmpfAkt = 0;
  FirstTimeTimeoutSend = 0;
  FirstTimeTimeoutReceive = 0;
  LSV2SendBufferAktP = 0;
  LSV2InBufferAktP = 0;
  FLSV2SendError.clear();
  FLSV2ReciveError.clear();
  FProtokollDateiname.clear();
}

void TCommPortDriver::LSV2LogEintrag(const QString& Art, const QString& Text) {
  if (!OnLSV2Logfile || !LSV2LogfileActive) return;
  OnLSV2Logfile(this, Art, reinterpret_cast<const char16_t*>(Text.constData()), quint32(Text.size()));
}

bool TCommPortDriver::LSV2SendChar(quint8) { return false; }

void TCommPortDriver::LSV2Empfangen(const char16_t*, quint32, quint32) {}

bool TCommPortDriver::CheckLoginStatusLSV2(const QString&) { return false; }

bool TCommPortDriver::SendDataLSV2(TLSV2TelegrammTyp, const QString&, const QString&) { return false; }
