// Started by the platform tests: starts itself again as the program does,
// then tells whether a large malloc block carries the huge-page hint and what
// environment the programs it would start get, and under which name it runs.
#include "platform/GrossSpeicher.h"
#include "tests/platform/SmapsFlags.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int, char** argv) {
  grossspeicher::MallocInGrossenSeiten(argv);
  const std::size_t n = std::size_t(16) << 20;
  char* p = static_cast<char*>(std::malloc(n));
  if (!p) return 1;
  std::memset(p, 1, n);
  const char* t = std::getenv("GLIBC_TUNABLES");
  const char* m = std::getenv("MILLORA_GLIBC_TUNABLES");
  QFile comm(QStringLiteral("/proc/self/comm"));
  const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray("?");
  std::printf("hg=%d\ntunables=%s\nmerker=%s\nname=%s\n", FlagsDerAbbildung(p + n / 2).contains(" hg") ? 1 : 0,
              t ? t : "-", m ? m : "-", name.constData());
  std::free(p);
  return 0;
}
