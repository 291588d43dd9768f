// The threads of the parallel loops: a loop takes a thread per grain of its
// items up to the runtime's maximum, runs on one thread without entering a
// parallel region, and counts as a parallel loop for the stops met inside
// it on any thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/text_lines.h"
#include "matdb/bst_cache.h"

using namespace vosk;

namespace {

// The maximum thread count while it lives.
struct lt_max_threads {
  int saved = omp_get_max_threads();
  explicit lt_max_threads(int n) { omp_set_num_threads(n); }
  ~lt_max_threads() { omp_set_num_threads(saved); }
};

}  // namespace

TEST(LoopThreads, AThreadPerGrainUpToTheMost) {
  struct row {
    long long n;
    int grain, most, threads;
  } rows[] = {
      {0, 100, 8, 1},   {99, 100, 8, 1},     {199, 100, 8, 1}, {200, 100, 8, 2},
      {399, 100, 8, 3}, {800, 100, 8, 8},    {100000, 100, 8, 8}, {5, 1, 8, 5},
      {5, 0, 8, 5},     {3000000000LL, 1000, 8, 8}, {800, 100, 2, 2}, {800, 100, 0, 1},
  };
  for (const row& r : rows) EXPECT_EQ(grain_threads(r.n, r.grain, r.most), r.threads) << r.n << " " << r.grain;
  // A loop takes no more than the runtime's maximum.
  const lt_max_threads two(2);
  EXPECT_LE(loop_threads(800, 100), 2);
  EXPECT_GE(loop_threads(800, 100), 1);
}

TEST(LoopThreads, TheFreeCoresAreThoseOtherProgramsLeave) {
  // Of 8 processors: nothing used elsewhere, a fraction of a core, cores
  // that were all taken, a measurement below zero (clock skew).
  struct row {
    double others;
    int threads;
  } rows[] = {{0.0, 8}, {0.4, 8}, {0.6, 7}, {3.0, 5}, {7.4, 1}, {8.0, 1}, {12.0, 1}, {-0.5, 8}};
  for (const row& r : rows) EXPECT_EQ(free_threads(r.others, 8), r.threads) << r.others;
  EXPECT_EQ(free_threads(0.0, 1), 1);
  // A saturated machine of 15 processors: the free share is rounded down
  // unless it is within a quarter of a core of the next. 14 others leave
  // one thread; 8 others with 7.5 free leave 7; 8 others and the tick noise
  // of a second (8.02) still 7; a trace of 0.05 elsewhere keeps every
  // thread. Rounded to the nearest, 13.125 others would leave two.
  struct sat_row {
    double others;
    bool saturated;
    int threads;
  } sat[] = {{13.125, false, 2}, {14.0, true, 1}, {14.3, true, 1}, {7.5, true, 7},
             {8.02, true, 7},     {0.05, true, 15}, {0.0, true, 15}};
  for (const sat_row& r : sat) EXPECT_EQ(free_threads(r.others, 15, r.saturated), r.threads) << r.others;
  // Their demand from the shares, 14 others and this process on two threads
  // sharing the 15 cores alike (15/16 of one each): two threads got 1.875
  // cores and the others 13.125: 2 x 13.125 / 1.875 = 14, one thread. Three threads
  // got 2.228 and the others 12.76 (a measured second): 17.18, one thread
  // left. Eight threads and eight others at 7.5 each: 8, seven threads. Alone
  // on the machine beside a trace of 0.05: 0.05, every thread. Nothing
  // measured elsewhere stays nothing.
  EXPECT_DOUBLE_EQ(saturated_demand(13.125, 1.875, 2), 14.0);
  EXPECT_EQ(free_threads(saturated_demand(13.125, 1.875, 2), 15, true), 1);
  EXPECT_NEAR(saturated_demand(12.76, 2.228, 3), 17.1813, 1e-4);
  EXPECT_EQ(free_threads(saturated_demand(12.76, 2.228, 3), 15, true), 1);
  EXPECT_EQ(free_threads(saturated_demand(7.5, 7.5, 8), 15, true), 7);
  EXPECT_NEAR(saturated_demand(0.05, 14.95, 15), 0.050167, 1e-6);
  EXPECT_EQ(free_threads(saturated_demand(0.05, 14.95, 15), 15, true), 15);
  EXPECT_EQ(saturated_demand(0.0, 3.0, 4), 0.0);
  EXPECT_GE(saturated_demand(14.9, 0.0, 1), 14.9);
  // The machine's answer is a count of its processors.
  const int m = machine_threads();
  EXPECT_GE(m, 1);
  EXPECT_LE(m, omp_get_num_procs());
}

TEST(LoopThreads, TheBusyTimeIsThatOfTheProcessorsTheProcessMayUse) {
  // user nice system idle iowait irq softirq steal: busy = all but idle and iowait.
  const std::string stat =
      "cpu  100 1 20 900 50 2 3 4 0 0\n"
      "cpu0 10 0 5 100 7 1 0 0 0 0\n"
      "cpu1 40 1 5 300 9 0 1 2 0 0\n"
      "cpu2 20 0 5 200 3 1 1 1 0 0\n"
      "cpu3 30 0 5 300 31 0 1 1 0 0\n"
      "intr 12345 6 7\nctxt 999\n";
  struct row {
    std::vector<char> cpus;
    long long ticks;
  } rows[] = {
      {{1, 0, 1, 0}, 16 + 28},        // cpu0 and cpu2
      {{0, 1}, 49},                   // cpu1 alone
      {{1, 1, 1, 1}, 16 + 49 + 28 + 37},
      {{}, 130},                      // no mask: the whole machine's line
      {{0, 0, 0, 0, 0, 0, 0, 0, 1}, 130},  // a processor without a line
  };
  for (const row& r : rows) {
    long long ticks = -1;
    EXPECT_TRUE(cpu_busy_ticks(stat, r.cpus, ticks));
    EXPECT_EQ(ticks, r.ticks);
  }
  long long ticks = -1;
  EXPECT_FALSE(cpu_busy_ticks("intr 1 2 3\n", {1}, ticks));
  EXPECT_FALSE(cpu_busy_ticks("", {}, ticks));
}

TEST(LoopThreads, OneThreadRunsTheBodyWithoutARegion) {
  const lt_max_threads four(4);
  EXPECT_FALSE(in_parallel_loop());
  int calls = 0, level = -1, seen_tid = -1, seen_nt = -1, iterations = 0;
  bool inside = false;
  run_on_threads(1, [&](int tid, int nt) {
    ++calls;
    seen_tid = tid;
    seen_nt = nt;
    level = omp_get_level();
    inside = in_parallel_loop();
    // A worksharing loop in the body gives every iteration to the thread.
#pragma omp for schedule(static)
    for (int i = 0; i < 10; ++i) ++iterations;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen_tid, 0);
  EXPECT_EQ(seen_nt, 1);
  EXPECT_EQ(level, 0);
  EXPECT_TRUE(inside);
  EXPECT_EQ(iterations, 10);
  EXPECT_FALSE(in_parallel_loop());
}

TEST(LoopThreads, SeveralThreadsRunTheBodyOnceEach) {
  const lt_max_threads four(4);
  std::vector<int> seen(4, 0);
  std::atomic<int> teams{0}, iterations{0};
  run_on_threads(4, [&](int tid, int nt) {
    if (tid == 0) teams.store(nt);
    ++seen[std::size_t(tid)];
    EXPECT_TRUE(in_parallel_loop());
#pragma omp for schedule(static)
    for (int i = 0; i < 100; ++i) iterations.fetch_add(1);
  });
  ASSERT_EQ(teams.load(), 4);
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(iterations.load(), 100);
}

TEST(LoopThreads, ALoopOnFewerThreadsKeepsTheThreadsOfTheLoopsAroundIt) {
  // Loops of two and three working threads between loops of six: each
  // working loop's blocks are run once, by threads 0 .. nth - 1, and the
  // six-thread loops run on the same six system threads every time (a
  // runtime that ends the threads a smaller region leaves out makes new
  // ones for every larger region).
  const lt_max_threads six(6);
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  std::vector<long> first(6, 0);
  bool same = true;
  int teams_of_six = 0;
  for (int round = 0; round < 20; ++round) {
    std::vector<long> ids(6, 0);
    run_on_threads(6, [&](int tid, int nt) {
      if (tid == 0) teams_of_six = nt == 6 ? teams_of_six + 1 : teams_of_six;
      ids[std::size_t(tid)] = long(syscall(SYS_gettid));
    });
    std::sort(ids.begin(), ids.end());
    if (round == 0) first = ids;
    same = same && ids == first;
    const int nth = 2 + round % 2;
    std::vector<int> calls(6, 0), team(6, 0), given(6, 0);
    run_working(nth, [&](int tid, int nt) {
      ++calls[std::size_t(tid)];
      team[std::size_t(tid)] = omp_get_num_threads();
      given[std::size_t(tid)] = nt;
    });
    for (int t = 0; t < 6; ++t) {
      EXPECT_EQ(calls[std::size_t(t)], t < nth ? 1 : 0) << round << " " << t;
      if (t < nth) {
        EXPECT_EQ(given[std::size_t(t)], nth);
        EXPECT_EQ(team[std::size_t(t)], 6);  // the region kept the six threads
      }
    }
    // Blocks of consecutive items: every item once, in nth blocks.
    std::vector<int> hits(37, 0);
    std::atomic<int> blocks{0};
    in_blocks(37, 13, 6, [&](long long b, long long e) {
      blocks.fetch_add(1);
      for (long long i = b; i < e; ++i) ++hits[std::size_t(i)];
    });
    EXPECT_EQ(blocks.load(), 2);
    EXPECT_EQ(hits, std::vector<int>(37, 1));
  }
  EXPECT_EQ(teams_of_six, 20);
  EXPECT_TRUE(same);
  leave_busy_cores = leave;
}

TEST(LoopThreads, TheUpdateLoopsWorkOnTheTeamTheirRegionStarts) {
  // After a region of six threads, with the update's grain of 4096
  // equations a thread and blocks of at least 1024 lent: (equations,
  // threads) worked out from the grains by hand. Below two grains the loop
  // stays on one thread; from two on it works on as many of the six as
  // have 1024 equations each, and at most on the update's cap.
  const lt_max_threads six(6);
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  const int grain = loop_grains::nodal_update, least = loop_grains::nodal_update_least;
  const int cap = loop_grains::nodal_update_threads;
  loop_grains::nodal_update = 4096;
  loop_grains::nodal_update_least = 1024;
  loop_grains::nodal_update_threads = 8;
  run_on_threads(6, [](int, int) {});
  struct lt_case {
    long long n;
    int per, threads;
  } cases[] = {{8000, 1, 1}, {8192, 1, 6}, {11100, 1, 6}, {100000, 1, 6}, {3700, 3, 6}, {2729, 3, 1}};
  for (const lt_case& c : cases) {
    EXPECT_EQ(update_threads(c.n, c.per), c.threads) << c.n << " x " << c.per;
    std::vector<int> hits(std::size_t(c.n), 0);
    std::atomic<int> blocks{0};
    in_update_blocks(c.n, c.per, [&](long long b, long long e) {
      blocks.fetch_add(1);
      for (long long i = b; i < e; ++i) ++hits[std::size_t(i)];
    });
    EXPECT_EQ(blocks.load(), c.threads);
    EXPECT_EQ(hits, std::vector<int>(std::size_t(c.n), 1));
  }
  // Nine thousand equations hold two grains but only eight blocks of 1024:
  // eight threads when the team has them, the update's cap of eight.
  {
    const lt_max_threads twelve(12);
    run_on_threads(12, [](int, int) {});
    EXPECT_EQ(update_threads(9000, 1), 8);
    loop_grains::nodal_update_threads = 4;
    EXPECT_EQ(update_threads(9000, 1), 4);
  }
  loop_grains::nodal_update = grain;
  loop_grains::nodal_update_least = least;
  loop_grains::nodal_update_threads = cap;
  leave_busy_cores = leave;
}

TEST(LoopThreads, AStopMetInTheBodyOfOneThreadIsKeptForAfterTheLoop) {
  // A stress routine's stop inside the body is recorded, not made, on one
  // thread as on several.
  stress_stop stop;
  EXPECT_NO_THROW(run_on_threads(1, [&](int, int) { stop.raise(stress_stop::kind::bad_layer, 7, 0); }));
  EXPECT_EQ(stop.k, stress_stop::kind::bad_layer);
  EXPECT_EQ(stop.ielem, 7);
}

TEST(LoopThreads, OwnedRunsAreTakenOnceEachAndALateThreadsRunsByTheOthers) {
  const lt_max_threads four(4);
  owned_runs runs;
  runs.reserve(4);
  // One thread: the runs in order. Several: each run once, for counts
  // below, at and above the thread count.
  for (int nruns : {0, 1, 3, 4, 37, 1000}) {
    std::vector<int> order;
    run_on_threads(1, [&](int tid, int nt) { runs.run(tid, nt, nruns, [&](int r) { order.push_back(r); }); });
    ASSERT_EQ(int(order.size()), nruns);
    for (int r = 0; r < nruns; ++r) EXPECT_EQ(order[std::size_t(r)], r);

    std::vector<std::atomic<int>> taken(std::size_t(nruns) + 1);
    run_on_threads(4, [&](int tid, int nt) {
      runs.run(tid, nt, nruns, [&](int r) { taken[std::size_t(r)].fetch_add(1); });
    });
    for (int r = 0; r < nruns; ++r) EXPECT_EQ(taken[std::size_t(r)].load(), 1) << nruns << " " << r;
  }
  // Each thread's first run is the first of its own block: every thread
  // waits in its first run until all have begun one, so none can have
  // taken another's yet. Thread 0 then stalls in it, and the others take
  // all the rest, its block included; still every run once.
  std::vector<std::atomic<int>> by(40);
  for (auto& b : by) b.store(-1);
  std::atomic<int> begun{0};
  int first[4] = {-1, -1, -1, -1}, count[4] = {0, 0, 0, 0};
  run_on_threads(4, [&](int tid, int nt) {
    runs.run(tid, nt, 40, [&](int r) {
      int none = -1;
      EXPECT_TRUE(by[std::size_t(r)].compare_exchange_strong(none, tid)) << r;
      if (count[tid]++ == 0) {
        first[tid] = r;
        begun.fetch_add(1);
        while (begun.load() < nt) std::this_thread::yield();
        if (tid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  });
  for (int t = 0; t < 4; ++t) EXPECT_EQ(first[t], 10 * t) << t;
  EXPECT_EQ(count[0], 1);
  EXPECT_EQ(count[0] + count[1] + count[2] + count[3], 40);
  for (int r = 0; r < 40; ++r) EXPECT_GE(by[std::size_t(r)].load(), 0) << r;
}

TEST(LoopThreads, TheHomeOfARunIsTheThreadWhoseBlockHoldsIt) {
  // Blocks of 37 runs on 3 threads: [0, 12), [12, 24), [24, 37); of 3 on 4:
  // none for thread 0, then one each.
  const struct {
    int r, nruns, nt, home;
  } cases[] = {{0, 37, 3, 0},  {11, 37, 3, 0}, {12, 37, 3, 1}, {23, 37, 3, 1}, {24, 37, 3, 2},
               {36, 37, 3, 2}, {0, 3, 4, 1},   {1, 3, 4, 2},   {2, 3, 4, 3},   {39, 40, 4, 3}};
  for (const auto& c : cases) EXPECT_EQ(owned_runs::home(c.r, c.nruns, c.nt), c.home) << c.r << " of " << c.nruns;
}

TEST(LoopThreads, OwnedRunsOpenedBeforeTheRegionNeedNoThreadToArrive) {
  const lt_max_threads four(4);
  owned_runs runs;
  // Two lists opened for four threads: threads 1 to 3 each begin with the
  // first run of their own block (each waits in it until all three have
  // begun); thread 0 comes 200 ms late and finds both lists taken, each
  // run once.
  runs.open(4, 12, 8);
  std::vector<std::atomic<int>> a(12), b(8);
  std::atomic<int> begun{0}, late{0};
  int first[4] = {-1, -1, -1, -1};
  run_on_threads(4, [&](int tid, int) {
    if (tid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto took = [&](int r) {
      if (tid == 0) late.fetch_add(1);
      if (first[tid] >= 0) return;
      first[tid] = r;
      begun.fetch_add(1);
      while (begun.load() < 3) std::this_thread::yield();
    };
    runs.take(
        tid,
        [&](int r) {
          a[std::size_t(r)].fetch_add(1);
          took(r);
        },
        [&](int r) {
          b[std::size_t(r)].fetch_add(1);
          took(100 + r);
        });
  });
  for (auto& c : a) EXPECT_EQ(c.load(), 1);
  for (auto& c : b) EXPECT_EQ(c.load(), 1);
  EXPECT_EQ(late.load(), 0);
  for (int t = 1; t < 4; ++t) EXPECT_EQ(first[t], 3 * t) << t;
  // One thread in a region of fewer threads than were opened: each block
  // in turn, its first-list runs before its second-list ones.
  runs.open(2, 5, 3);
  std::vector<int> order;
  run_on_threads(1, [&](int tid, int) {
    runs.take(
        tid, [&](int r) { order.push_back(r); }, [&](int r) { order.push_back(100 + r); });
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 100, 2, 3, 4, 101, 102}));
}

// Lines made on threads, one line a grain: every line is its own text, in
// its place, on thread counts that leave blocks empty (fewer lines than
// threads) or uneven, empty lines included; a second make replaces the
// first's lines.
TEST(LoopThreads, LinesMadeOnThreadsAreGivenInTheirPlaces) {
  const int grain = loop_grains::text_lines;
  const bool leave = leave_busy_cores;
  loop_grains::text_lines = 1;
  leave_busy_cores = false;
  const auto text = [](int i) { return i % 3 == 1 ? std::string() : "line " + std::to_string(i); };
  for (int nth : {1, 2, 3, 5})
    for (int n : {1, 2, 4, 11}) {
      const lt_max_threads on(nth);
      text_lines lines;
      lines.make(7, [](int, std::string& t) { t += "old"; });
      lines.make(n, [&text](int i, std::string& t) { t += text(i); });
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(lines.at(i), text(i)) << "line " << i << " of " << n << " on " << nth << " threads";
    }
  leave_busy_cores = leave;
  loop_grains::text_lines = grain;
}
