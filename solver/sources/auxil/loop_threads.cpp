#include "auxil/loop_threads.h"

#include <unistd.h>

#include <cstdlib>

// The OpenMP runtime of clang answers this query; that of g++ has no such
// function (the weak reference is then null).
extern "C" int kmp_get_blocktime(void) __attribute__((weak));

namespace vosk {

void thread_waiting(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") || std::getenv("GOMP_SPINCOUNT") || std::getenv("KMP_BLOCKTIME")) return;
  if (setenv("OMP_WAIT_POLICY", thread_wait_policy, 1) != 0) return;
  if (kmp_get_blocktime) return;  // read at the first OpenMP call: in time
  if (setenv("GOMP_SPINCOUNT", thread_spin_count, 1) != 0) return;
  // Read when the runtime was loaded: the program starts again, the same
  // process with the same words, and finds the setting made. When that is
  // not possible the run goes on with the runtime's own waiting.
  if (argv && argv[0]) execv("/proc/self/exe", argv);
}

}  // namespace vosk
