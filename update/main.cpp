/*
 * Passes the command line unchanged to StarteUpdate, whose return value becomes the process exit
 * code.
 */
#include "update/UpdateStart.h"

int main(int argc, char** argv) { return StarteUpdate(argc, argv); }
