/*
 * Holds the single definition of a global with static lifetime.
 */
#include "app/SendEmpfVariablen.h"

MaschinenVariablen SendEmpfVariablen;
