// Kermit engine of the port driver. The engine itself comes with the Kermit
// protocol; here are its reset and the entry points the driver calls, which
// refuse to send and ignore what arrives until then.
#include "port/CommPortDriver.h"

#include <algorithm>

namespace {
char16_t tochar(int x) { return char16_t((x + 32) & 0xFF); }
} // namespace

void TCommPortDriver::ResetKermit() {
  TCPIPReadFileInBufferString.clear();
  KermitSendBufferInitValue = 2 + int(KermitBlockCheck) + 1;
  KermitSendBufferAktP = 4;  // data starts at the fifth character
  KermitSendBufferCount = KermitSendBufferInitValue;
  KermitSendBufferFull = false;
  KermitSendStatus = kssNoStatus;
  KermitInBufferAktP = 0;
  FKermitDateiEnde = false;
  FProtokollUebertragungsEnde = false;
  FKermitSendDateiende = false;
  FKermitSendUebertragungsEnde = false;
  FKermitSendDateiendeFinished = false;
  FKermitSendUebertragungsendeFinished = false;
  FKermitSendError.clear();
  FProtokollSendDateiname.clear();
  FKermitSendVerzeichnisname.clear();
  FProtokollDateiname.clear();
  FKermitAttrib.clear();
  FKermitDirectory.clear();
  FKermitInit.clear();
  FKermitSendAttrib = QStringLiteral("!!0");
  KermitBlockNummer = 0;
  KermitSendBlockNummer = 0;
  KermitBlockRecord.TYP = u' ';
  KermitRetryLimitSendAkt = 0;
  KermitReceiveDirectoryAktiv = false;
  FirstTimeTimeoutSend = 0;
  FirstTimeTimeoutReceive = 0;
  const char16_t init[] = {tochar(KermitPacketSizeSend),
                           tochar(KermitTimeoutSend / 1000),
                           tochar(KermitPaddingCountSend),
                           char16_t((KermitPaddingValueSend + 64) & 0xFF),
                           tochar(KermitEndBlockSend),
                           char16_t(KermitCtrlZeichen),
                           u'Y',
                           char16_t(u'1' + int(KermitBlockCheck)),
                           char16_t(KermitWdhlZeichen)};
  FKermitSendInit = QString::fromUtf16(init, std::size(init));
}

bool TCommPortDriver::KermitSendChar(quint8) { return false; }

void TCommPortDriver::KermitEmpfangen(const char16_t*, quint32, quint32) {}

bool TCommPortDriver::KermitSendOrder(QChar, const QString&) { return false; }

void TCommPortDriver::HandleKermitSend() {}
