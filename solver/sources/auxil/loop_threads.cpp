#include "auxil/loop_threads.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace vosk {

namespace {

// The busy CPU time (user, nice, system, interrupts, steal) in clock ticks
// of the processors this process may run on (its affinity mask: a job of a
// cluster or a `taskset` is given a part of the machine, and the programs on
// the other processors take nothing from it), from their lines of
// /proc/stat; of the whole machine (the first line) when the mask or those
// lines cannot be read. False when /proc/stat cannot be read.
bool lt_machine_busy(long long& ticks) {
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (!f) return false;
  std::string text;
  char buf[4096];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
  std::fclose(f);
  std::vector<char> cpus;
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    cpus.assign(CPU_SETSIZE, 0);
    for (int c = 0; c < CPU_SETSIZE; ++c) cpus[std::size_t(c)] = CPU_ISSET(c, &mask) ? 1 : 0;
  }
  return cpu_busy_ticks(text, cpus, ticks);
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

bool cpu_busy_ticks(const std::string& stat, const std::vector<char>& cpus, long long& ticks) {
  long long total = 0, mine = 0;
  bool have_total = false, have_mine = false;
  std::size_t at = 0;
  while (at < stat.size()) {
    std::size_t end = stat.find('\n', at);
    if (end == std::string::npos) end = stat.size();
    const std::string line = stat.substr(at, end - at);
    at = end + 1;
    if (line.compare(0, 3, "cpu") != 0) continue;
    long long v[8] = {};
    int cpu = -1;
    const bool whole = line.size() > 3 && line[3] == ' ';
    const int got = whole ? std::sscanf(line.c_str(), "cpu %lld %lld %lld %lld %lld %lld %lld %lld", &v[0], &v[1], &v[2],
                                        &v[3], &v[4], &v[5], &v[6], &v[7])
                          : std::sscanf(line.c_str(), "cpu%d %lld %lld %lld %lld %lld %lld %lld %lld", &cpu, &v[0],
                                        &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) - 1;
    if (got != 8) continue;
    const long long busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];  // without idle (3) and iowait (4)
    if (whole) {
      total = busy;
      have_total = true;
    } else if (cpu >= 0 && std::size_t(cpu) < cpus.size() && cpus[std::size_t(cpu)]) {
      mine += busy;
      have_mine = true;
    }
  }
  if (have_mine) {
    ticks = mine;
    return true;
  }
  ticks = total;
  return have_total;
}

int free_threads(double others, int nprocs, bool saturated) {
  const double free = double(nprocs) - std::max(others, 0.0);
  return int(std::clamp<double>(std::floor(free + (saturated ? 0.25 : 0.5)), 1.0, double(std::max(nprocs, 1))));
}

double saturated_demand(double others, double own, int used) {
  if (!(others > 0.0)) return others;
  return std::max(others, double(std::max(used, 1)) * others / std::max(own, 1.0e-3));
}

int machine_threads() {
  const int nprocs = std::max(omp_get_num_procs(), 1);
  const int known = share.threads.load(std::memory_order_relaxed);
  if (known < 0) return nprocs;
  const double now = lt_wall_seconds();
  const double last = share.wall.load(std::memory_order_relaxed);
  if (known > 0 && now - last < 1.0) return known;
  // Before the first measurement (less than a twentieth of a second after
  // the start): every processor, as a loop then is met only by a model too
  // small for more than one thread.
  if (known == 0 && last >= 0.0 && now - last < 0.05) return nprocs;
  std::unique_lock<std::mutex> l(share.lock, std::try_to_lock);
  if (!l.owns_lock()) return known > 0 ? known : nprocs;
  long long busy = 0;
  if (!lt_machine_busy(busy)) {
    share.threads.store(-1, std::memory_order_relaxed);
    return nprocs;
  }
  const double cpu = lt_process_seconds();
  int threads = nprocs;
  if (last >= 0.0 && now > last) {
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const double span = now - last;
    const double machine = double(busy - share.busy) / (ticks > 0.0 ? ticks : 100.0) / span;
    const double own = (cpu - share.cpu) / span;
    // A clock tick a processor over the span: the resolution of machine.
    const double resolution = double(nprocs) / ((ticks > 0.0 ? ticks : 100.0) * span);
    const bool saturated = machine >= double(nprocs) - 0.25 - resolution;
    const int used = std::min(omp_get_max_threads(), known > 0 ? known : nprocs);
    const double others = saturated ? saturated_demand(machine - own, own, used) : machine - own;
    threads = free_threads(others, nprocs, saturated);
  }
  share.busy = busy;
  share.cpu = cpu;
  share.wall.store(now, std::memory_order_relaxed);
  share.threads.store(threads, std::memory_order_relaxed);
  return threads;
}

void machine_threads_start() {
  std::lock_guard<std::mutex> l(share.lock);
  if (share.wall.load(std::memory_order_relaxed) >= 0.0) return;
  long long busy = 0;
  if (!lt_machine_busy(busy)) return;
  share.busy = busy;
  share.cpu = lt_process_seconds();
  share.wall.store(lt_wall_seconds(), std::memory_order_relaxed);
}

}  // namespace vosk
