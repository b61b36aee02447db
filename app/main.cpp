#include "app/ProgrammStart.h"

int main(int argc, char** argv) { return StarteProgramm(argc, argv); }
