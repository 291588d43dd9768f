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
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vosk {

// The grains: the fewest elements (slave nodes, entries) of one thread of
// each loop. Measured with the grain benchmarks of solver/bench (resv14,
// resv15, resv18, resvp1, resvp8, resv11, resv04, contact_pair_step:
// *_grain) on the development machine
// (8 cores), with the runtime's threads asleep when a loop starts
// (OMP_WAIT_POLICY=passive: a start then costs 0.1 to 0.3 ms, the worst
// case of a run, whose serial parts often outlast the runtime's spinning):
// each grain is the smallest block of the benchmarks' sizes at which the
// thread counts the grain gives (2, 4 and 8 threads for 2, 4 and 8 grains)
// all take at most 1/1.2 of the one-thread time of the same set. Speedups
// at 2, 4 and 8 grains (the one-thread time of 2 grains):
//   LBST 512: 1.13-1.67, 1.76-2.19, 2.64-3.50 (364-509 us), four runs; at
//     256 two threads gain 1.05-1.10 (the elements' stress steps in batches,
//     a third of the earlier cost of an element)
//   NBST 256: 1.38, 2.16, 3.37 (237 us); at 128: 1.00
//   TLBST 64: 1.30, 1.52, 2.13 (112 us); at 32: 1.02
//   TLBST heat 1024: 1.57, 2.08 (193 us); at 512: 0.79
//   RBST 256: 1.27, 1.54, 2.38 (328 us); at 128: 0.95
//   BSQ 256: taken from NBST and RBST (an element of four to six times an
//     NBST element's work, so that the grain is the larger block of
//     work); its grain benchmark (resv25) ran only on a machine busy with
//     about twice as many programs as cores: 1024 elements on 2, 4 and 8
//     threads 1.94, 3.73, 5.21 (4.8 ms), larger sets no gain at all
//   BST 256: 1.46-1.80, 2.30-2.59, 1.84-4.30 (169 us; the loop with its
//     groups of eight in lanes, three runs at load 13 on 15 cores); at 128:
//     1.19-1.50 on two threads (earlier, before the lanes: 1.71, 2.70, 3.12
//     at 256, 621 us)
//   SOLAG 256: 1.79, 2.34, 5.08 (476 us); at 128: 1.08
//   SSOLAG 256: taken from SOLAG (eight-node elements of about as much
//     work each); its grain benchmark (resv23) ran only on a machine busy
//     with four times as many programs as cores, where no size gained
//     from further threads
//   TSOLAG and TSSOLA heat 1024 (TSSOLA measured): 1.67, 2.63 (1005 us);
//     at 512: 1.01
//   TR2D 512: 1.69, 3.00, 3.79 (378 us); at 256: 1.06
//   SHELQ 256: taken from SOLAG and TR2D (a block of about 0.17 ms at
//     0.66 us an element on one thread); its grain benchmark (resvp6) ran
//     only on a machine busy with more programs than cores, where sets up
//     to 8192 elements gained 1.0-1.3 at most on 2, 4 and 8 threads (2048
//     once 2.64 on 8)
//   SHELT 128 (six nodes) and 512 (three shear points): blocks of about
//     0.2 ms as SHELQ's, at 1.75 and 0.47 us an element on one thread (the
//     same busy machine)
//   SOLID 128: the same block of about 0.2 ms, at 1.84 us an element on
//     one thread (a machine busy with 40 programs on 15 cores, where the
//     100 000-element block gained 1.5 on two threads and no more)
//   TETRA 512 (standard form): the same block, at 0.41 us an element on
//     one thread (the same busy machine)
//   PRISM 256: the same block, at 0.81 us an element on one thread (the
//     same busy machine)
//   TRUSS 1024: 2048, 4096 and 8192 bars on 2, 4 and 8 threads 1.24, 1.95,
//     2.80 (86 us on one thread); at 512: 0.88 on two (a machine at load
//     10-20 on 15 cores)
//   BEAM 256: 512, 1024 and 2048 elements 1.46, 1.81, 2.38 (160 us on one
//     thread) and 1.18, 1.18, 1.92 (two runs at load 12-19 on 15 cores);
//     at 128: 2.02, 1.38, 4.15 and 0.85, 0.93, 1.31
//   BEAM2 128: 1.26, 1.20, 1.59 and 1.28, 2.20, 2.38 (105 us, the same
//     runs); at 64: 0.99 and 1.02 on two threads
//   SPOT 512 (six-node welds): 1.40, 1.20, 1.38 (180 us for 1024, load 15);
//     at 256: 1.12 on two threads. SPOT two-node 1024: 2048, 4096 and 8192
//     spots 1.30, 2.30, 2.86 (149 us for 2048, the same run); at 512: 1.05
//     on two threads. A later run at load 19 found no size that gained on
//     two threads (the machine had no free core)
//   TETRA nodal-averaged 256 nodes (the node loop): 1.23, 1.71, 1.28 and
//     1.26, 2.39, 4.03 (285 and 244 us for 512 nodes, two runs at load 12-
//     18); at 128: 0.89 and 0.88 on two threads. 2048 elements (its
//     element pass): 4096 and 8192 on 2 and 4 threads 1.51, 1.17 and 1.72,
//     1.36 (442 and 389 us), 8 threads not measured (the benchmark's sizes
//     end at 8192); at 1024: 1.18, 1.41, 0.80 and 0.77, 1.36, 1.56
//   RIGID heat 256: a block of at least TRUSS's (about 45 us) at its one-
//     thread cost on the same machine (310 ns an element); the RIGID heat
//     step 32, at 3.9 us an element (its largest eigenvalue)
//   TTR2D 512: taken from TR2D (the same triangles, the Eulerian form)
//   TTR2D heat 1024: taken from the TSOLAG and TSSOLA heat residual (a
//     loop of some tens of nanoseconds an element)
//   QUAD4 256, QUADL 256: blocks of about 0.1 ms at 0.4-0.6 us an element
//     on one thread, as SHELQ's
//   QUAD4 step 64: a block of about 0.3 ms at 5 us an element (the
//     element's own stable limit); QUADL step 256, at about 1 us
//   SHREV 512: a block of about 0.1 ms at about 0.2 us an element
//   HEAT2 1024, HEAT3 512: taken from the thermal solids' heat residual
//     (HEAT3's hexahedra of eight points some times HEAT2's work)
//   contact-4 search 512: the projection loop alone (contact_pair_step,
//     the rest of the pair step on one thread) of 1024, 2025 and 4096
//     slave nodes 1.24-1.48, 1.90-3.19, 1.85-2.81 (298-318 us for 1024);
//     at 256: 2.03 and 1.09 on two threads of 529 (two runs, a machine busy
//     with 12 programs on 15 cores). In the forming run (903 pair steps of
//     10 251 slave nodes, CPU=8, load 3-7) the projection's threads
//     together spend 1.05-1.25 times one thread's time (5.2-6.9 s against
//     4.5-5.6), and the loop runs 5-6.7 times as fast: not from imbalance
//     (the threads reach the loop's end within 0.005 s a run), waiting or
//     preemption (each thread's CPU time equals its time in the runs),
//     duplicated work (a run taken from another thread's block costs what
//     an own run costs) nor a lower clock (a compute-bound loop runs as
//     fast on 8 threads as on one): the slave records of the three pairs
//     (about 160 bytes a node and pair) do not stay in a core's cache over
//     the element loop between two steps and come from the shared cache,
//     whose latency grows with the cores that use it (a pointer chase over
//     1 MB a thread takes 15-17 ns a load on 8 threads against 14-15 on
//     one); prefetching the next nodes' records gained nothing measurable
//   contact-4 forces 256: the force loop runs in the projection loop's
//     region, on no more of its threads than the grain gives (the others
//     go on to the region's end); measured when it started some
//     microseconds after the projection loop, whose threads still spun
//     (the runtime's default wait policy; without the additions of its
//     entries into the nodal arrays, which follow its runs in list order on
//     one thread at a time): 512, 1024 and 2025 entries 1.30, 2.42, 2.35
//     (196 us for 1024); at 128: 1.01; with the threads asleep it gains
//     only from 2048 entries on. In the forming run (bench forming_contact's
//     deck, about 1355 entries a pair and step, CPU=8, four runs at load
//     6-7 on 15 cores) all eight threads instead of the grain's five gave
//     the force loop 0.054-0.059 s a run against 0.051-0.061, and runs of
//     32 entries instead of 64 0.056-0.060. The same threads now also run
//     the second list and the additions (each into the nodal entries it
//     owns), and the pairs of a step share one region: the grains count
//     the slave nodes and entries of all its pairs (not measured again)
//   drawbead relocations 1024 units (an examined element is one unit and
//     one more for every 128 segments of its line, some 0.3 us of work a
//     unit on one thread; drawbead_forces' grain benchmark, lines of 21
//     points, load 20 on 15 cores, threads asleep): 2048 units on 2 and 4
//     threads 1.54, 1.66 (706 us), 4096 on 4 and 8 1.79, 1.88; at 1024: 1.01
//     on two. The list of the elements to examine and the additions into
//     fcont stay on one thread (a fifth of the sweep for lines this short)
//   contacts 1, 2 and 3, the slave-node loops (slave_loop.h; contact1_step,
//     contact2_search, contact3_search: *_grain, one run each on a machine
//     busy with 15-20 programs on 15 cores, the threads spinning): contact
//     3 256: 512, 1024 and 2048 slave nodes 1.28, 1.75, 2.54 (108 us for
//     512; at 128: 1.20, 1.66, 2.02); contact 1 1024: 2048, 4096 and 8192
//     nodes 1.25, 1.97, 1.41 (290 us for 2048; at 512: 1.18 on two threads
//     of 1024, 1.88 on four of 2048); contact 2 (about as much work a node
//     as contact 1, 125 ns against 140 on one thread) takes contact 1's:
//     its runs below 4096 nodes found no free cores on that machine
//   the contact's displacement bound (a pass over the nodal velocities)
//     takes the blocks of the explicit update's nodal loops (below), which
//     have just written them
// With the threads spinning (a loop that follows another closely) the same
// benchmarks gain from blocks of 16 to 128 elements. A larger set gets one
// more thread per further grain. They are constants of the program; tests
// lower them to put small sets on several threads.
namespace loop_grains {
inline int lbst = 512;           // LBST internal forces (resv14)
inline int nbst = 256;           // NBST internal forces (resv13)
inline int tlbst = 64;           // TLBST internal forces (resv24)
inline int tlbst_heat = 1024;    // TLBST heat residual (tres24)
inline int rbst = 256;           // RBST internal forces and assembly (resv15)
inline int bsq = 256;            // BSQ internal forces (resv25)
inline int bst = 256;            // BST internal forces (resv12); also its step bound's passes
inline int solag = 256;          // SOLAG internal forces (resv18)
inline int ssolag = 256;         // SSOLAG internal forces (resv23)
inline int sprism = 256;         // SPRISM internal forces (resv26)
inline int thermal_solid_heat = 1024;  // TSOLAG and TSSOLA heat residual (tres27, tres28)
inline int tr2d = 512;           // TR2D internal forces (resv20)
inline int shelq = 256;          // SHELQ internal forces (resvp6)
inline int shelt = 128;          // SHELT six-node internal forces (resvp7)
inline int shelt_one_point = 512;  // SHELT three-shear-point internal forces (resvp07)
inline int solid = 128;          // SOLID internal forces (resvp5)
inline int tetra = 512;          // TETRA standard-form internal forces (resv04)
inline int prism = 256;          // PRISM internal forces (resv16)
inline int truss = 1024;         // TRUSS internal forces (resvp2)
inline int beam = 256;           // BEAM internal forces (resvp8)
inline int beam2 = 128;          // BEAM2 internal forces (resv11)
inline int spot = 512;           // SPOT six-node internal forces (resvp1)
inline int spot_two_node = 1024; // SPOT two-node internal forces (resvp1)
inline int rigid_heat = 256;     // RIGID heat residual (tres10)
inline int rigid_heat_step = 32; // RIGID heat step (code10)
inline int tetra_nodes = 256;    // TETRA nodal-averaged forces, nodes (resv04n)
inline int tetra_nodal = 2048;   // TETRA nodal-averaged forces, elements (resv04e)
inline int ttr2d = 512;          // TTR2D internal forces (resv19)
inline int ttr2d_heat = 1024;    // TTR2D heat capacities and residual (tlma19, tres19)
inline int quad4 = 256;          // QUAD4 internal forces (resvp3)
inline int quadl = 256;          // QUADL internal forces (resv17)
inline int quad4_step = 64;      // QUAD4 critical step (codelt3)
inline int quadl_step = 256;     // QUADL critical step (delt17)
inline int shelq_step = 32;      // SHELQ critical step (codel6)
inline int shelt_step = 64;      // SHELT three-shear-point critical step (codel7)
inline int shrev = 512;          // SHREV internal forces (resvp9)
inline int heat2 = 1024;         // HEAT2 conduction and capacities (heat21)
inline int heat3 = 512;          // HEAT3 conduction and capacities (heat22)
inline int cont4_search = 512;   // contact-4 projection loop, slave nodes
inline int cont4_force = 256;    // contact-4 force loop, force-list entries
inline int drawbead = 1024;      // drawbead relocations, units of work of a pair (drawbead_forces)
inline int cont1 = 1024;         // contact-1 slave loop, slave nodes (contact1_step)
inline int cont2 = 1024;         // contact-2 slave loop, slave nodes (contact2_search)
inline int cont3 = 256;          // contact-3 slave loop, slave nodes (contact3_search)
// The explicit update's loops over equations and nodal values, and the
// most threads they take. They follow the contact and element loops of the
// step closely, so that the runtime's threads still spin when they start
// (its default: a region then starts in 3-8 us, against 50-150 us for one
// whose threads sleep, OMP_WAIT_POLICY=passive, on the development
// machine); with sleeping threads every region of the update costs more
// than its blocks gain, and the update keeps the large grain.
//   Threads asleep (bench explicit_update, BM_ExplicitStepThreads): 196 608
//     equations take 6.5 ms on one thread, 5.0 on two, 5.2 on four and
//     11.1 on eight (with the threads spinning 4.9, 3.2, 2.9 and 2.4): 49 152
//     equations a thread, at most four.
//   Threads spinning: the same benchmark without a load set, 6144
//     equations 99 us on one thread, 52 on two, 46 on four and eight;
//     12 288 equations 125, 76, 72 and 55 us (passive: 83 against 118 on
//     two, 77 against 145). In the forming run (bench forming_contact's deck:
//     30 753 equations, 10 251 nodes, three contact-4 pairs, 300 steps,
//     CPU=8, three rounds at load 6) the time integration took 0.057-0.080 s
//     with 4096 equations a thread against 0.107-0.125 on one thread and
//     0.090-0.100 with 8192 at most four; passive, 4096 gave 0.15-0.16 s
//     against 0.09-0.13. Earlier trials of small grains lost because their
//     regions were smaller than the loops' around them (see kept_team).
inline bool runtime_threads_sleep() {
  const char* p = std::getenv("OMP_WAIT_POLICY");
  if (!p) return false;
  std::string v(p);
  for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
  return v.find("passive") != std::string::npos;
}
inline int nodal_update = runtime_threads_sleep() ? 49152 : 4096;
inline int nodal_update_threads = runtime_threads_sleep() ? 4 : 8;
// The least block of a thread of the update's loops that the team of their
// region lends them (update_threads), equations. Measured with bench
// explicit_update, BM_ExplicitStepProgramGrains/3700 (11 100 equations,
// best of 3 x 5 runs at load 13-16 on 15 cores): 145, 100, 115, 114 us on
// 1, 2, 4 and 8 threads with the update on the threads of its grains
// alone, 142, 90, 76, 68 us with the team's threads at work.
inline int nodal_update_least = runtime_threads_sleep() ? 49152 : 1024;
// The position update (coract's translations), nodes: on as many threads
// as the contact search over the same nodes would take, in one block of
// nodes each, so that the loops after it find the coordinates in the
// caches of the threads that read them. Measured in the forming run
// (bench forming_contact's deck: 10 251 nodes, 20 000 BST triangles, three
// contact-4 pairs, 300 steps, CPU=8; eight rounds against the update on
// one thread, load 7-9 on 15 cores): the time integration 0.071-0.091 s
// (one run 0.147) against 0.100-0.151, the element loops 0.51-0.66 against
// 0.53-0.68, the contact 0.70-0.88 against 0.73-0.95, the whole run 1.59-
// 1.99 s (median 1.69) against 1.68-2.03 (median 1.93). Four blocks (on
// the threads of the update's other loops) were slower: 2.08-2.54 s. At
// load 10-12 the time integration took 0.22-0.38 s in some runs (a thread
// of the region held up by the other programs; owned runs of four a thread
// keep its work from waiting for it, not the region's end), the whole run
// still 2.9-3.4 s against 3.1-4.3 with the update on one thread.
inline int position_update = 512;
// The reference mending of the rotation-free triangles' curvature (the
// patch quadratics, the side maps, the reference curvatures and the stencil
// rows of rf_mending.h), elements: a pass over a set, once at its start,
// of some microseconds an element (BST's 20 000-element forming blank: the
// passes 0.07 s on one thread), so that a block of 512 elements outweighs
// the start of a region whose threads sleep.
inline int mending = 512;
}  // namespace loop_grains

// The threads of a loop over n items with the given grain when at most
// `most` may run.
inline int grain_threads(long long n, int grain, int most) {
  const long long blocks = n / std::max(grain, 1);
  return int(std::clamp<long long>(blocks, 1, std::max(most, 1)));
}

// The threads the machine leaves this process: its processors (those of its
// affinity mask) less the cores that other programs kept busy on them over
// the last second or so, at least one, measured again at most once a second
// from those processors' CPU times (/proc/stat) and the process's own; all the processors when the machine's
// times cannot be read. A thread that waits in the runtime spins for a
// while before it sleeps (the runtime's own wait policy: on the development
// machine a region whose threads slept costs 0.15 to 0.3 ms to start, one
// whose threads spin 5 microseconds), and on cores that other programs use
// the spinning takes the core from the thread it waits for: a region then
// lasts for the scheduler's slices (a contact step of 10 000 slave nodes
// four times as long on 8 threads as on one beside 8 busy programs). The
// loops so take only the cores that are free.
//
// Where the machine was saturated over the last measurement (its processors
// busy to within a quarter of one, or within the measurement's resolution,
// a clock tick a processor), the cores this process took were taken from
// the other programs, whose use then shows less than they ask: their demand
// is taken from the shares, this process's threads having got its use and
// theirs the rest, and the free share is rounded down (free_threads).
// Threads beyond the free cores would wait at every barrier for those the
// scheduler has set aside.
int machine_threads();
// Takes the machine's times at the start of the run, so that the first
// measurement (a twentieth of a second on) covers what other programs do
// while the data is read; without it the loops of the first second took
// every processor of a busy machine.
void machine_threads_start();
// The same from a measurement: the cores other programs used (or, on a
// saturated machine, asked for) on a machine of nprocs processors, the free
// share rounded to the nearest, or on a saturated machine down unless it is
// within a quarter of a core of the next count.
int free_threads(double others, int nprocs, bool saturated = false);
// The other programs' demand on a saturated machine: this process's used
// threads got own cores, the others got others; shared alike, their
// demand is used x others / own (at least others).
double saturated_demand(double others, double own, int used);
// The busy ticks (user, nice, system, interrupts, steal) of the processors
// N with cpus[N] set, summed over their "cpuN" lines of the text of
// /proc/stat, or of the whole machine (the "cpu" line) when none of those
// lines is there; false when neither is.
bool cpu_busy_ticks(const std::string& stat, const std::vector<char>& cpus, long long& ticks);

// Whether the loops leave the cores that other programs use (the
// program's setting; tests that compare thread counts turn it off, so that
// their loops take the threads asked for on a busy machine too).
inline bool leave_busy_cores = true;

// The threads of a loop over n items with the given grain: at most the
// runtime's maximum (the CPU= count) and the free cores of the machine.
inline int loop_threads(long long n, int grain) {
  const int most = omp_get_max_threads();
  return grain_threads(n, grain, leave_busy_cores ? std::min(most, machine_threads()) : most);
}

namespace loop_threads_detail {
inline thread_local int serial_loops = 0;  // serial bodies of parallel loops open on this thread
inline int last_team = 0;                  // threads asked for by the last region started
}  // namespace loop_threads_detail

// True inside the body of a parallel loop, on any thread count: a stop met
// here is recorded and made by the loop's caller after the loop.
inline bool in_parallel_loop() { return loop_threads_detail::serial_loops > 0 || omp_get_level() > 0; }

// Runs body(tid, nt) once on each of nth threads (a parallel region), or,
// for nth = 1, once on the calling thread as body(0, 1) without a region.
template <class Body>
void run_on_threads(int nth, Body&& body) {
  if (nth > 1) {
    loop_threads_detail::last_team = nth;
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

// The threads a region of nth working threads starts: the runtime keeps
// the threads of its last region and ends those that a smaller region
// leaves out (GNU's runtime does), to create them anew for the next larger
// one, which costs some ten microseconds a thread (a loop on four threads
// between the contact search's and the element loop's eight threads lost
// about 0.35 ms a step so). A region whose threads beyond its nth do
// nothing therefore starts as many as the last region had, where the
// cores are free (at most the runtime's maximum and the machine's free
// cores).
inline int kept_team(int nth) {
  if (nth <= 1) return nth;
  const int most = omp_get_max_threads();
  const int cap = leave_busy_cores ? std::min(most, machine_threads()) : most;
  return std::max(nth, std::min(loop_threads_detail::last_team, cap));
}

// Runs body(tid, nt) once on each of nt = nth threads (or fewer, should the
// runtime give fewer) in a region of kept_team(nth) threads, whose further
// threads do nothing; for bodies without worksharing constructs or
// barriers. For nth = 1 body(0, 1) on the calling thread, without a region.
template <class Body>
void run_working(int nth, Body&& body) {
  const int team = kept_team(nth);
  if (team <= nth) {
    run_on_threads(nth, body);
    return;
  }
  run_on_threads(team, [&](int tid, int nt) {
    const int work = std::min(nth, nt);
    if (tid < work) body(tid, work);
  });
}

// Runs body(begin, end) over [0, n) in one block of consecutive items per
// thread, on as many threads as the loop has grains and at most `most` (for
// loops whose items are independent, so that the results do not depend on
// the split).
template <class Body>
void in_blocks(long long n, int grain, int most, Body&& body) {
  const int nth = std::min(loop_threads(n, grain), std::max(most, 1));
  run_working(nth, [&](int tid, int nt) { body(n * tid / nt, n * (tid + 1) / nt); });
}

// The least of step(i) over the items i of [0, n) (a NaN left out), in one
// block of consecutive items per thread on at most most threads, each
// keeping the least of its block, the least of those taken at the end: a
// minimum, the same on any thread count. The largest double when there is
// none.
template <class Step>
double least_in_blocks(long long n, int most, Step step) {
  constexpr int cap = 64;
  double least[cap];
  const int nb = std::clamp(most, 1, cap);
  std::fill(least, least + nb, std::numeric_limits<double>::max());
  run_working(nb, [&](int tid, int nt) {
    double d = std::numeric_limits<double>::max();
    for (long long i = n * tid / nt; i < n * (tid + 1) / nt; ++i) {
      const double v = step(i);
      if (v < d) d = v;
    }
    least[tid] = d;
  });
  double r = std::numeric_limits<double>::max();
  for (int t = 0; t < nb; ++t)
    if (least[t] < r) r = least[t];
  return r;
}

// The largest of value(i) over the items i of [0, n) and the first item
// that has it (a NaN above every number: the first NaN), in one block of
// consecutive items per thread on at most most threads, each keeping the
// first largest of its block, the blocks' combined in block order: the
// same item on any thread count. {0, -1} when no value is above 0.
template <class Value>
std::pair<double, long long> largest_in_blocks(long long n, int most, Value value) {
  constexpr int cap = 64;
  std::pair<double, long long> largest[cap];
  const int nb = std::clamp(most, 1, cap);
  // whether a is above b, a NaN above every number and a later NaN not
  const auto above = [](double a, double b) { return !(b != b) && (a != a || a > b); };
  std::fill(largest, largest + nb, std::pair<double, long long>{0.0, -1});
  run_working(nb, [&](int tid, int nt) {
    std::pair<double, long long> l{0.0, -1};
    for (long long i = n * tid / nt; i < n * (tid + 1) / nt; ++i) {
      const double v = value(i);
      if (above(v, l.first)) l = {v, i};
    }
    largest[tid] = l;
  });
  std::pair<double, long long> r{0.0, -1};
  for (int t = 0; t < nb; ++t)
    if (above(largest[t].first, r.first)) r = largest[t];
  return r;
}

// The same for the explicit update's loops over n items of `per` values
// each (equations, or nodes of per degrees of freedom or coordinates).
inline int update_grain(int per) { return std::max(loop_grains::nodal_update / std::max(per, 1), 1); }
// The threads in_update_blocks(n, per, ...) runs on: those its grains pay
// for, and when they are more than one, also the further threads of the
// team that its region starts anyway (kept_team), down to blocks of
// loop_grains::nodal_update_least equations: a thread of the team that
// does nothing costs the region's start and end as much as one that works.
inline int update_threads(long long n, int per) {
  const int cap = std::max(loop_grains::nodal_update_threads, 1);
  const int nth = std::min(loop_threads(n, update_grain(per)), cap);
  if (nth <= 1) return nth;
  const long long least = std::max(loop_grains::nodal_update_least / std::max(per, 1), 1);
  const long long blocks = std::max<long long>(n / least, 1);
  return int(std::max<long long>(nth, std::min<long long>({kept_team(nth), cap, blocks})));
}
template <class Body>
void in_update_blocks(long long n, int per, Body&& body) {
  run_working(update_threads(n, per), [&](int tid, int nt) { body(n * tid / nt, n * (tid + 1) / nt); });
}

// Sets the n values from p to zero in the explicit update's blocks (a
// nodal or equation array before the step adds into it).
inline void zero_in_update_blocks(double* p, long long n) {
  in_update_blocks(n, 1, [p](long long b, long long e) { std::fill(p + b, p + e, 0.0); });
}

// The runs of a loop shared among the threads of a parallel region so that
// each thread takes the same items on every call: thread tid of nt first
// takes, in order, the runs of its own block of consecutive runs (the
// tid-th of nt), then those left in the blocks of the threads after it. A
// dynamic schedule hands an item to whichever thread comes free, so that
// every step most items' data sits in the caches of another core (on the
// development machine the cores form groups with a cache of their own, and
// a line that another group holds takes 230 ns to fetch against 50 within
// the group); with the blocks an item stays where it was, and a slow or
// shared core still holds no one up, the others taking what it leaves.
// Every run is taken by one thread once; which thread takes it depends on
// timing, so the loops' results must not.
class owned_runs {
 public:
  // Room for nt threads; called before the region.
  void reserve(int nt) {
    if (nt <= cap_) return;
    blocks_ = std::make_unique<block[]>(std::size_t(nt));
    cap_ = nt;
  }
  // Opens a loop of nruns runs, and of a second list of nruns2 runs taken
  // alongside, for the region of nt threads that takes it: on one thread,
  // before the region (the loop then starts without a barrier: a thread
  // that the system starts late finds its runs taken by the others) or in
  // a single construct of it (whose barrier starts the loop).
  void open(int nt, int nruns, int nruns2 = 0) {
    reserve(nt);
    for (int t = 0; t < nt; ++t) {
      block& b = blocks_[std::size_t(t)];
      b.next[0].store(int(static_cast<long long>(nruns) * t / nt), std::memory_order_relaxed);
      b.end[0] = int(static_cast<long long>(nruns) * (t + 1) / nt);
      b.next[1].store(int(static_cast<long long>(nruns2) * t / nt), std::memory_order_relaxed);
      b.end[1] = int(static_cast<long long>(nruns2) * (t + 1) / nt);
    }
    open_ = nt;
  }
  // Thread tid takes the opened runs: body(run) for the first list and
  // body2(run) for the second, those of its own block first (the first
  // list's, then the second's), then block by block those left in the
  // blocks after it (all blocks, should the region have fewer threads than
  // were opened). No barrier: the loop ends at the region's next one.
  template <class Body, class Body2>
  void take(int tid, Body&& body, Body2&& body2) {
    const int nb = std::max(open_, 1);
    for (int k = 0; k < nb; ++k) {
      block& b = blocks_[std::size_t((tid + k) % nb)];
      for (int r = b.next[0].fetch_add(1, std::memory_order_relaxed); r < b.end[0];
           r = b.next[0].fetch_add(1, std::memory_order_relaxed))
        body(r);
      for (int r = b.next[1].fetch_add(1, std::memory_order_relaxed); r < b.end[1];
           r = b.next[1].fetch_add(1, std::memory_order_relaxed))
        body2(r);
    }
  }
  template <class Body>
  void take(int tid, Body&& body) {
    take(tid, body, [](int) {});
  }
  // The thread whose block holds run r of nruns opened for nt threads.
  static int home(int r, int nruns, int nt) {
    return int((static_cast<long long>(r + 1) * nt - 1) / std::max(nruns, 1));
  }
  // Called by every thread tid of the region's nt: body(run) for the runs
  // 0 .. nruns - 1 this thread takes; opened in a single construct, and
  // ends with a barrier of the region (none on one thread).
  template <class Body>
  void run(int tid, int nt, int nruns, Body&& body) {
#pragma omp single
    open(nt, nruns);
    take(tid, body);
#pragma omp barrier
  }

 private:
  struct alignas(64) block {
    std::atomic<int> next[2] = {0, 0};
    int end[2] = {0, 0};
  };
  std::unique_ptr<block[]> blocks_;
  int cap_ = 0;
  int open_ = 0;  // the blocks of the open loop
};

}  // namespace vosk
