// The timing of the force-loop benchmarks: the process CPU time, the median
// of a series, and one call timed per iteration on state.range(0) threads
// with the counters every force benchmark reports:
//   ns_per_elem  real time per element and step (median);
//   cpu_ns_per_elem  process CPU time per element and step (median): the
//                work of all threads, less disturbed than the real time on
//                a machine whose cores other programs share;
//   efficiency   real time on one thread / (threads x real time);
//   cpu_ratio    process CPU time on one thread / process CPU time on n
//                threads: below 1 when the work per element grows with the
//                threads (memory traffic, shared lines). Meaningful with
//                OMP_WAIT_POLICY=passive (no spinning at the barriers), and
//                hardly disturbed by other processes on the cores, unlike
//                the efficiency.
// The grain benchmarks (bench_grain) time small sets on 1 to 8 threads with
// every loop allowed a thread per item, for the grains of the loops
// (auxil/loop_threads.h). As in the vosk program, a loop takes no more
// threads than the machine has free cores (machine_threads): on a busy
// machine a benchmark's thread count is an upper bound.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <utility>
#include <vector>

#include "auxil/loop_threads.h"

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

// Times call() per iteration on state.range(0) threads, after prepare()
// (not timed: the inputs of the next call); ierr is the call's error flag.
template <class Prepare, class Call>
void bench_forces(benchmark::State& state, int nelem, one_thread& one, const int& ierr, Prepare prepare,
                  Call call) {
  const int threads = int(state.range(0));
  omp_set_num_threads(threads);
  std::vector<double> wall, cpu;
  wall.reserve(1000);
  cpu.reserve(1000);
  for (auto _ : state) {
    prepare();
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
  state.counters["cpu_ns_per_elem"] = 1.0e9 * mc / nelem;
  if (one.wall > 0.0) {
    state.counters["efficiency"] = one.wall / (threads * mw);
    state.counters["cpu_ratio"] = one.cpu / mc;
  }
}

// The same without a preparation.
template <class Call>
void bench_forces(benchmark::State& state, int nelem, one_thread& one, const int& ierr, Call call) {
  bench_forces(state, nelem, one, ierr, [] {}, call);
}

}  // namespace vosk::bench

namespace vosk::bench {

// While it lives, every parallel loop takes a thread per item (the grains
// lowered to 1), so that a small set runs on as many threads as asked.
class grains_of_one {
 public:
  grains_of_one() {
    for (int* g : all()) {
      saved_.push_back(*g);
      *g = 1;
    }
  }
  ~grains_of_one() {
    std::size_t k = 0;
    for (int* g : all()) *g = saved_[k++];
  }
  grains_of_one(const grains_of_one&) = delete;
  grains_of_one& operator=(const grains_of_one&) = delete;

 private:
  static std::vector<int*> all() {
    namespace lg = loop_grains;
    return {&lg::lbst, &lg::nbst, &lg::tlbst, &lg::tlbst_heat, &lg::rbst, &lg::bsq, &lg::bst,
            &lg::solag, &lg::ssolag, &lg::shelq, &lg::shelt, &lg::shelt_one_point, &lg::solid, &lg::tetra, &lg::prism, &lg::truss, &lg::beam, &lg::beam2, &lg::spot, &lg::spot_two_node, &lg::rigid_heat, &lg::rigid_heat_step, &lg::tetra_nodes, &lg::tetra_nodal,
            &lg::ttr2d, &lg::ttr2d_heat, &lg::quad4, &lg::quadl, &lg::quad4_step, &lg::quadl_step, &lg::shrev, &lg::heat2, &lg::heat3, &lg::cont4_search, &lg::cont4_force,
            &lg::cont1, &lg::cont2, &lg::cont3, &lg::drawbead};
  }
  std::vector<int> saved_;
};

// The thread counts of a benchmark of a loop on threads, its one-thread run
// first: run one with --benchmark_filter='NAME/8' (8 threads).
inline void thread_args(benchmark::internal::Benchmark* b) {
  for (int t : {1, 2, 4, 8}) b->Arg(t);
}

// The sizes and thread counts of the grain benchmarks: (n, threads) with
// the one-thread run of each size first.
inline void grain_args(benchmark::internal::Benchmark* b) {
  for (int n : {16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192})
    for (int t : {1, 2, 4, 8}) b->Args({n, t});
}

// A grain benchmark: call() on a set of state.range(0) items, on
// state.range(1) threads with every grain 1, one call timed per iteration
// (or, when call() returns a time in seconds, the part of the call it
// times: one loop of a step).
// Counters:
//   us_per_call  real time of a call (median);
//   per_thread   the items of one thread;
//   speedup      the one-thread median of the same size / this median.
template <class Call>
void bench_grain(benchmark::State& state, Call call) {
  static std::vector<std::pair<long long, double>> one;  // (n, one-thread median)
  const long long n = state.range(0);
  const int threads = int(state.range(1));
  const grains_of_one small;
  omp_set_num_threads(threads);
  call();  // the threads started, the work arrays sized
  std::vector<double> wall;
  wall.reserve(100000);
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    double dw = 0.0;
    if constexpr (std::is_same_v<decltype(call()), double>) {
      dw = call();
      benchmark::ClobberMemory();
    } else {
      call();
      benchmark::ClobberMemory();
      dw = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.SetIterationTime(dw);
    wall.push_back(dw);
  }
  const double m = bench_median(wall);
  if (threads == 1) one.emplace_back(n, m);
  state.counters["us_per_call"] = 1.0e6 * m;
  state.counters["per_thread"] = double(n) / threads;
  for (const auto& [size, t1] : one)
    if (size == n) state.counters["speedup"] = t1 / m;
}

// The grain benchmark of a set held in a list (head, tail, nelem; a force
// loop taking its list positions anew when the count or the ends differ):
// call() on the set's first state.range(0) elements, the set's count and
// tail set back after it.
template <class Set, class Call>
void bench_grain_first(benchmark::State& state, Set& s, Call call) {
  const int n = int(std::min<long long>(state.range(0), s.nelem)), saved = s.nelem;
  auto* tail = s.tail;
  auto* last = s.head.get();
  for (int k = 1; k < n; ++k) last = last->next.get();
  s.nelem = n;
  s.tail = last;
  bench_grain(state, call);
  s.nelem = saved;
  s.tail = tail;
}

}  // namespace vosk::bench
