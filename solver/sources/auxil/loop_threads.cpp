#include "auxil/loop_threads.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace vosk {

namespace {

// The machine's busy CPU time (user, nice, system, interrupts, steal) in
// clock ticks, from the first line of /proc/stat; false when unreadable.
bool lt_machine_busy(long long& ticks) {
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (!f) return false;
  long long v[8] = {};
  const int got = std::fscanf(f, "cpu %lld %lld %lld %lld %lld %lld %lld %lld", &v[0], &v[1], &v[2], &v[3], &v[4],
                              &v[5], &v[6], &v[7]);
  std::fclose(f);
  if (got != 8) return false;
  ticks = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];  // without idle (3) and iowait (4)
  return true;
}

double lt_process_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1.0e-9 * double(ts.tv_nsec);
}

double lt_wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The last measurement: its time, the machine's busy ticks and the
// process's CPU seconds then, and the free threads it gave (0 before the
// first, -1 when the machine's times cannot be read).
struct lt_share {
  std::mutex lock;
  std::atomic<double> wall{-1.0};
  long long busy = 0;
  double cpu = 0.0;
  std::atomic<int> threads{0};
};
lt_share share;

}  // namespace

int free_threads(double others, int nprocs) {
  const double free = double(nprocs) - std::max(others, 0.0);
  return int(std::clamp<double>(std::floor(free + 0.5), 1.0, double(std::max(nprocs, 1))));
}

int machine_threads() {
  const int nprocs = std::max(omp_get_num_procs(), 1);
  const int known = share.threads.load(std::memory_order_relaxed);
  if (known < 0) return nprocs;
  const double now = lt_wall_seconds();
  if (known > 0 && now - share.wall.load(std::memory_order_relaxed) < 1.0) return known;
  std::unique_lock<std::mutex> l(share.lock, std::try_to_lock);
  if (!l.owns_lock()) return known > 0 ? known : nprocs;
  long long busy = 0;
  if (!lt_machine_busy(busy)) {
    share.threads.store(-1, std::memory_order_relaxed);
    return nprocs;
  }
  const double cpu = lt_process_seconds(), last = share.wall.load(std::memory_order_relaxed);
  int threads = nprocs;
  if (last >= 0.0 && now > last) {
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const double machine = double(busy - share.busy) / (ticks > 0.0 ? ticks : 100.0);
    threads = free_threads((machine - (cpu - share.cpu)) / (now - last), nprocs);
  }
  share.busy = busy;
  share.cpu = cpu;
  share.wall.store(now, std::memory_order_relaxed);
  share.threads.store(threads, std::memory_order_relaxed);
  return threads;
}

}  // namespace vosk
