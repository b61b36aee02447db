// Block protocol engine of the port driver. The engine itself comes with the
// block protocol; here are the entry points the driver calls, which refuse to
// send and ignore what arrives until then.
#include "port/CommPortDriver.h"

bool TCommPortDriver::BLOCKSendChar(quint8) { return false; }

void TCommPortDriver::BLOCKEmpfangen(const char16_t*, quint32, quint32) {}

QString TCommPortDriver::GetFileNameFromBLOCKName(const QString&) { return QString(); }

QString TCommPortDriver::GetBLOCKNameFromFileName(const QString&) { return QString(); }

bool TCommPortDriver::SendDataBLOCK(const QString&, const QString&) { return false; }
