// The threads of the parallel loops: how many a loop takes for its amount
// of work, and how its body runs on them.
//
// A loop over n elements (slave nodes, entries) takes n / grain threads, at
// least one and at most the runtime's maximum (the CPU= count): no thread
// gets fewer than its loop's grain, so the region's fork, barriers and join
// never cost more than they gain, and a small set runs on one thread. A
// loop on one thread enters no parallel region: its body runs on the
// calling thread (the worksharing constructs in it bind to no team and
// give it every iteration), so the waiting of a region is never paid for a
// small set, also not on a machine whose cores are shared with other
// programs. It still counts as a parallel loop for the stops met inside
// it: they are recorded and made after the loop, as on several threads, so
// that a run does the same on any thread count.
#pragma once

#include <omp.h>

#include <algorithm>

namespace vosk {

// The grains: the fewest elements (slave nodes, entries) of one thread of
// each loop, from the grain benchmarks (solver/bench/loop_grains.cpp) on
// the development machine (8 cores). Each is about the block at which two
// threads first take no more than two thirds of the one-thread time of the
// same set, with the region's fork and join paid; a larger set gets one
// more thread per further grain. They are constants of the program; tests
// lower them to put small sets on several threads.
namespace loop_grains {
inline int lbst = 256;          // LBST internal forces (resv14)
inline int nbst = 256;          // NBST internal forces (resv13)
inline int tlbst = 256;         // TLBST internal forces (resv24)
inline int tlbst_heat = 256;    // TLBST heat residual (tres24)
inline int rbst = 128;          // RBST internal forces and assembly (resv15)
inline int solag = 8;           // SOLAG internal forces (resv18)
inline int cont4_search = 256;  // contact-4 projection loop, slave nodes
inline int cont4_force = 256;   // contact-4 force loop, force-list entries
inline int cont4_bound = 200000;  // contact-4 displacement bound, velocity entries
}  // namespace loop_grains

// The threads of a loop over n items with the given grain.
inline int loop_threads(long long n, int grain) {
  const long long blocks = n / std::max(grain, 1);
  return int(std::clamp<long long>(blocks, 1, std::max(omp_get_max_threads(), 1)));
}

namespace loop_threads_detail {
inline thread_local int serial_loops = 0;  // serial bodies of parallel loops open on this thread
}  // namespace loop_threads_detail

// True inside the body of a parallel loop, on any thread count: a stop met
// here is recorded and made by the loop's caller after the loop.
inline bool in_parallel_loop() { return loop_threads_detail::serial_loops > 0 || omp_get_level() > 0; }

// Runs body(tid, nt) once on each of nth threads (a parallel region), or,
// for nth = 1, once on the calling thread as body(0, 1) without a region.
template <class Body>
void run_on_threads(int nth, Body&& body) {
  if (nth > 1) {
#pragma omp parallel num_threads(nth)
    body(omp_get_thread_num(), omp_get_num_threads());
    return;
  }
  struct serial_scope {
    serial_scope() { ++loop_threads_detail::serial_loops; }
    ~serial_scope() { --loop_threads_detail::serial_loops; }
  } scope;
  body(0, 1);
}

// The waiting of the runtime's threads, which the program sets at its
// start (the first thing main does), unless the environment already asks
// for a wait policy (OMP_WAIT_POLICY, GOMP_SPINCOUNT, KMP_BLOCKTIME). A
// thread that waits (at a barrier, at the end of a region, for the next
// region) spins by default for long before it sleeps: on a machine whose
// cores are shared with other programs the spinning threads take the cores
// of the threads they wait for, and a region then lasts for the slices the
// scheduler gives its slowest thread. A thread here sleeps at once.
inline constexpr const char* thread_wait_policy = "PASSIVE";
inline constexpr const char* thread_spin_count = "0";
// Sets the waiting; the runtime of g++ reads it when it is loaded, before
// main, so the program then starts again as the same process with the
// same words (argv, as main received it).
void thread_waiting(char** argv);

}  // namespace vosk
