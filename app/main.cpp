#include "app/ProgrammStart.h"
#include "platform/GrossSpeicher.h"

int main(int argc, char** argv) {
  grossspeicher::MallocInGrossenSeiten(argv);
  return StarteProgramm(argc, argv);
}
