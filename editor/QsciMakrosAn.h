// No include guard: opens a block of QScintilla includes. QScintilla's headers
// use Qt's keyword macros, which the project switches off (QT_NO_KEYWORDS);
// they are defined for the block only. QsciMakrosAus.h closes it.
#ifndef signals
#define MILLORA_QSCI_SIGNALS
#define signals Q_SIGNALS
#endif
#ifndef slots
#define MILLORA_QSCI_SLOTS
#define slots Q_SLOTS
#endif
