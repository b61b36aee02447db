#include "platform/HelferProzess.h"

#include <cstring>
#include <vector>

namespace helferprozess {

namespace {
struct THelfer {
  const char* argument;
  THauptprogramm haupt;
};
// Filled by static initializers of other files: made on first use.
std::vector<THelfer>& Helfer() {
  static std::vector<THelfer> helfer;
  return helfer;
}
} // namespace

bool Melde(const char* argument, THauptprogramm haupt) {
  Helfer().push_back({argument, haupt});
  return true;
}

int StarteWennVerlangt(int argc, char** argv) {
  if (argc < 2) return -1;
  for (const THelfer& h : Helfer())
    if (std::strcmp(argv[1], h.argument) == 0) return h.haupt(argc, argv);
  return -1;
}

} // namespace helferprozess
