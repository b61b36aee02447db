#pragma once
// Helpers of the program are the program itself started again with a hidden
// first argument, so that the update installs nothing more than the program.
// A library that a hostile file can keep busy for minutes or gigabytes runs in
// such a helper, where it can be ended and bounded. Whoever starts a helper
// registers its main here; the program's main (and a test program's) asks first.
namespace helferprozess {

using THauptprogramm = int (*)(int argc, char** argv);

// Registers a helper's main under its argument; true, for a static initializer.
bool Melde(const char* argument, THauptprogramm haupt);
// When argv[1] names a registered helper, runs it and gives its exit code; else -1.
int StarteWennVerlangt(int argc, char** argv);

} // namespace helferprozess
