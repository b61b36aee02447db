#pragma once
// Line settings through the kernel's termios2 interface: one call sets the
// flags and any baud rate, also those without a B-constant (14400, 56000,
// 128000, 250000, ...). Kept apart because the kernel's termios header cannot
// share a translation unit with <termios.h>.
#include "platform/PortSchnittstelle.h"

// Raw line with the given frame, flow control and rate; false with errno set.
bool SetzeTermios(int fd, const PortEinstellungen& e);
// The output rate the terminal holds; 0 when it cannot be read.
quint32 LeseBaudrate(int fd);
