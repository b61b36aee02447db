/*
 * Defines the one shared set of the unit variables, with their start values.
 */
#include "settings/SendEmpfVariablen.h"

MaschinenVariablen SendEmpfVariablen;
