// The timing of the force-loop benchmarks: the process CPU time, the median
// of a series, and one call timed per iteration on state.range(0) threads
// with the counters every force benchmark reports:
//   ns_per_elem  real time per element and step (median);
//   efficiency   real time on one thread / (threads x real time);
//   cpu_ratio    process CPU time on one thread / process CPU time on n
//                threads: below 1 when the work per element grows with the
//                threads (memory traffic, shared lines). Meaningful with
//                OMP_WAIT_POLICY=passive (no spinning at the barriers), and
//                hardly disturbed by other processes on the cores, unlike
//                the efficiency.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vosk::bench {

inline double bench_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1.0e-9 * double(ts.tv_nsec);
}

inline double bench_median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The one-thread medians of a case (its first argument run) that the others
// compare with.
struct one_thread {
  double wall = 0.0, cpu = 0.0;
};

// Times call() per iteration on state.range(0) threads; ierr is the call's
// error flag.
template <class Call>
void bench_forces(benchmark::State& state, int nelem, one_thread& one, const int& ierr, Call call) {
  const int threads = int(state.range(0));
  omp_set_num_threads(threads);
  std::vector<double> wall, cpu;
  wall.reserve(1000);
  cpu.reserve(1000);
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = bench_cpu_seconds();
    call();
    benchmark::ClobberMemory();
    const double c1 = bench_cpu_seconds();
    const double dw = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    state.SetIterationTime(dw);
    wall.push_back(dw);
    cpu.push_back(c1 - c0);
  }
  if (ierr != 0) state.SkipWithError("the internal forces failed");
  const double mw = bench_median(wall), mc = bench_median(cpu);
  if (threads == 1) {
    one.wall = mw;
    one.cpu = mc;
  }
  state.counters["ns_per_elem"] = 1.0e9 * mw / nelem;
  if (one.wall > 0.0) {
    state.counters["efficiency"] = one.wall / (threads * mw);
    state.counters["cpu_ratio"] = one.cpu / mc;
  }
}

}  // namespace vosk::bench
