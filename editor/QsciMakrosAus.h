// No include guard: closes a block opened by QsciMakrosAn.h.
#ifdef MILLORA_QSCI_SIGNALS
#undef signals
#undef MILLORA_QSCI_SIGNALS
#endif
#ifdef MILLORA_QSCI_SLOTS
#undef slots
#undef MILLORA_QSCI_SLOTS
#endif
