#pragma once
// QScintilla's headers use Qt's keyword macros, which the project switches off
// (QT_NO_KEYWORDS); they are defined for these headers only.
#ifndef signals
#define MILLORA_QSCI_SIGNALS
#define signals Q_SIGNALS
#endif
#ifndef slots
#define MILLORA_QSCI_SLOTS
#define slots Q_SLOTS
#endif

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#ifdef MILLORA_QSCI_SIGNALS
#undef signals
#undef MILLORA_QSCI_SIGNALS
#endif
#ifdef MILLORA_QSCI_SLOTS
#undef slots
#undef MILLORA_QSCI_SLOTS
#endif
