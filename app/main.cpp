#include "app/ProgrammStart.h"
#include "platform/GrossSpeicher.h"
#include "platform/HelferProzess.h"

int main(int argc, char** argv) {
  // A helper is the program started again by itself; it needs none of what follows.
  if (const int code = helferprozess::StarteWennVerlangt(argc, argv); code >= 0) return code;
  grossspeicher::MallocInGrossenSeiten(argv);
  return StarteProgramm(argc, argv);
}
