// The internal forces of the rotation-free shell triangles on a pulled
// plate: 400 x 200 squares of 1 mm, two triangles each (160 000 triangles,
// 80 601 nodes), 1 mm of steel on a SHELL2 section of five layers, Mises
// with linear hardening (yield 250, slope 1000), logarithmic strains.
//
// The plate is pulled along x and sheared in its plane by the velocity
// field v = k (x - 200) (1, 1/4, 0), k = 400 per second, in increments of
// 1e-7: every layer of every element yields near the 30th increment and
// hardens after.
//
//  - BM_plate_lbst, BM_plate_nbst, BM_plate_bsq, BM_plate_bst (argument:
//    threads): the force loop alone (resv14, resv13, resv25, resv12; BSQ on
//    the plate's 80 000 squares, with the set's default stabilisation; BST
//    on the triangles, a SHELL1 section of the same steel, thickness and
//    layers: transversely isotropic Hill 1948 with r = 1, which is Mises)
//    per element and step,
//    each call one increment of the pull further, the internal variables
//    stored as in a run; the first 60 increments are taken before the
//    timing. Counters of force_timing.h.
//  - BM_plate_lbst_mixed, BM_plate_nbst_mixed (argument: threads): the same
//    on the plate with each square split along one of its two diagonals at
//    random (a fixed draw), the mesh on which the curvature's mending of
//    the bending stencil does not vanish.
//  - BM_plate_run_lbst, BM_plate_run_nbst, BM_plate_run_bsq (argument:
//    threads): the vosk
//    program on the same plate, its two ends moved with the pull and every
//    node starting at its velocity, 100 increments; us_per_step is the wall
//    time of the steps per element and increment: the rows of the run's
//    timing table that every step adds to (time integration, internal
//    forces, contact, time increment), us_forces that of the internal
//    forces alone ("RESIDUAL FORCES COMPUTATION"), us_output that of the
//    results output (the listing and files of the first and last step and
//    the restart dump, once per run however long, on the same scale). The
//    "DYNAMIC ANALYSIS" row itself also holds the reading of the data
//    file, and so is no measure of a step. The program is the vosk of this
//    build, or the one the environment variable VOSK_BENCH_PROGRAM names
//    (to time another build with the same benchmark).
//
// The loops take the threads asked for also on a busy machine
// (leave_busy_cores off); on a shared machine pin the runs to free cores.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "bsq/ele25_db.h"
#include "bsq_sheet.h"
#include "bst/ele12_db.h"
#include "bst/resv12.h"
#include "lbst/resv_p0.h"
#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"
#include "force_timing.h"
#include "sheet_grid.h"
#include "shell_models.h"

extern char** environ;

namespace {

using namespace vosk;

constexpr int pp_nx = 400, pp_ny = 200;
constexpr double pp_rate = 400.0, pp_dt = 1.0e-7;
constexpr int pp_warm = 60, pp_run_steps = 100;

// The velocity of the pull at x.
void pp_velocity(double x, double* v) {
  v[0] = pp_rate * (x - 0.5 * pp_nx);
  v[1] = 0.25 * v[0];
  v[2] = 0.0;
}

ele14_db::ele14_set* pp14 = nullptr;
ele13_db::ele13_set* pp13 = nullptr;
ele25_db::ele25_set* pp25 = nullptr;
ele14_db::ele14_set* pp14m = nullptr;  // the mixed diagonals
ele13_db::ele13_set* pp13m = nullptr;
ele12_db::ele12_set pp12;
int pp_step = 0;  // increments of the pull taken so far

// coora at increment pp_step.
void pp_place() {
  const double t = pp_step * pp_dt;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    double v[3];
    pp_velocity(npo_db::coord(1, n), v);
    for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) = npo_db::coord(d, n) + t * v[d - 1];
  }
}

// The BST plate: material and section next in the lists (a SHELL1 section
// of thickness 1 and five Gauss layers on a transversely isotropic Hill
// 1948 material with r = 1, yield 250 and a hardening modulus of 1000),
// the plate's triangles on it. Its step reads the last positions from
// coorc.
void pp_build12() {
  const int isec = bench::add_shell1(bench::add_shell1_material(true, 1.0), 1.0, 5);
  npo_db::coorc = npo_db::coord;
  pp12.sname = "PLATE12";
  int label = 0;
  bench::for_each_grid_triangle(pp_nx, pp_ny, [&](const int* v) {
    ele12_db::ele12 e = ele12_db::new_ele12();
    e.numel = ++label;
    e.matno = isec;
    e.nvare = 4;
    for (int k = 1; k <= 3; ++k) e.lnods(k) = v[k - 1];
    e.gausv = rmat(4, 5);
    e.elvar(1) = 0.5;  // the triangle's area
    e.elvar(6) = 1.0;
    pp12.elems.push_back(std::move(e));
  });
  pp12.nelem = label;
  ele12_db::nghb12(pp12.lside, pp12.nelem, pp12.elems);
}

void pp_build() {
  if (pp14) return;
  const int npoin = (pp_nx + 1) * (pp_ny + 1);
  ctrl_db::npoin = npoin;
  for (rmat* a : {&npo_db::coord, &npo_db::coora, &npo_db::resid, &npo_db::coorb, &npo_db::coort})
    *a = rmat(3, npoin);
  npo_db::iffix = ivec(npoin);
  npo_db::ifact = ivec(npoin);
  npo_db::label = ivec(npoin);
  npo_db::ifpre = imat(3, npoin);
  npo_db::ifpre = 1;
  npo_db::skipnodes = ivec(npoin);
  npo_db::velnp = rmat(3, npoin);
  for (int j = 0; j <= pp_ny; ++j)
    for (int i = 0; i <= pp_nx; ++i) {
      const int n = bench::grid_node(pp_nx, i, j);
      npo_db::label(n) = n;
      npo_db::coord(1, n) = i;
      npo_db::coord(2, n) = j;
    }
  npo_db::coora = npo_db::coord;
  bench::add_shell2(bench::add_mises(1, 250.0), 5.0e-4);
  mat_dba::psecs(1).p->rprop(3) = 1000.0;  // BSQ's thickness-ratio limit

  // The LBST and NBST sets named n14 and n13 of the triangles that
  // cells(add) gives, add(v) taking triangle v as the next element of both.
  const auto sets = [](const char* n14, const char* n13, auto cells, ele14_db::ele14_set*& p14,
                       ele13_db::ele13_set*& p13) {
    auto s14 = ele14_db::new_ele14();
    s14->sname = n14;
    auto s13 = ele13_db::new_ele13();
    s13->sname = n13;
    int label = 0;
    cells([&](const int* v) {
      ++label;
      auto e14 = ele14_db::new_ele14e();
      auto e13 = ele13_db::new_ele13e();
      e14->numel = e13->numel = label;
      e14->matno = e13->matno = 1;
      for (int k = 1; k <= 3; ++k) e14->lnods(k) = e13->lnods(k) = v[k - 1];
      ele14_db::add_ele14e(std::move(e14), s14->head, s14->tail);
      ele13_db::add_ele13e(std::move(e13), s13->head, s13->tail);
    });
    s14->nelem = s13->nelem = label;
    s14->logst = s13->logst = true;
    ele14_db::updatepelems14(*s14);
    ele13_db::updatepelems13(*s13);
    p14 = s14.get();
    p13 = s13.get();
    ele14_db::add_ele14(std::move(s14), ele14_db::head, ele14_db::tail);
    ele13_db::add_ele13(std::move(s13), ele13_db::head, ele13_db::tail);
    int istop = 0;
    ele14_db::acvd14(npo_db::ifpre, p14->head.get(), p14->nelem, p14->lside);
    ele14_db::gaus14(*p14, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
    ele13_db::acvd13(npo_db::ifpre, p13->head.get(), p13->lside, p13->nelem, p13->nbs, p13->bhead, p13->btail, 0,
                     npo_db::skipnodes);
    ele13_db::gaus13(*p13, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  };
  sets("PLATE14", "PLATE13", [](auto add) { bench::for_each_grid_triangle(pp_nx, pp_ny, add); }, pp14, pp13);

  pp25 = bench::bsq_sheet(pp_nx, pp_ny, "PLATE25");

  // The same plate, each square split along its rising or its falling
  // diagonal as a fixed linear congruential draw gives, the lower triangle
  // first.
  sets("MIXED14", "MIXED13", [](auto add) {
    unsigned draw = 12345u;
    for (int j = 0; j < pp_ny; ++j)
      for (int i = 0; i < pp_nx; ++i) {
        draw = draw * 1103515245u + 12345u;
        const int n00 = bench::grid_node(pp_nx, i, j), n10 = bench::grid_node(pp_nx, i + 1, j),
                  n11 = bench::grid_node(pp_nx, i + 1, j + 1), n01 = bench::grid_node(pp_nx, i, j + 1);
        const bool rising = (draw >> 16) & 1u;
        const int tri[2][3] = {{n00, n10, rising ? n11 : n01}, {rising ? n00 : n10, n11, n01}};
        for (const auto& v : tri) add(v);
      }
  }, pp14m, pp13m);
  pp_build12();
  leave_busy_cores = false;
}

void pp_resv14_on(ele14_db::ele14_set& set, int& ierr) {
  ele14_db::resv14(set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false,
                   npo_db::coorb, npo_db::coort, npo_db::ifact, false);
}

void pp_resv14(int& ierr) { pp_resv14_on(*pp14, ierr); }
void pp_resv14m(int& ierr) { pp_resv14_on(*pp14m, ierr); }

void pp_resv13_on(ele13_db::ele13_set& s, int& ierr) {
  ele13_db::resv13(s, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
                   npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), s.shear, s.moments, s.factors, s.ninv,
                   npo_db::velnp);
}

void pp_resv13(int& ierr) { pp_resv13_on(*pp13, ierr); }
void pp_resv13m(int& ierr) { pp_resv13_on(*pp13m, ierr); }

void pp_resv25(int& ierr) {
  ele25_db::ele25_set& s = *pp25;
  ele25_db::resv25(s, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
                   npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), s.stabs, s.stabb);
}

// BST's step takes the increment from the last positions: coorc at
// increment pp_step - 1.
void pp_last12() {
  const double t = (pp_step - 1) * pp_dt;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    double v[3];
    pp_velocity(npo_db::coord(1, n), v);
    for (int d = 1; d <= 3; ++d) npo_db::coorc(d, n) = npo_db::coord(d, n) + t * v[d - 1];
  }
}

void pp_resv12(int& ierr) {
  ele12_db::resv12(pp12, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, 0.0, npo_db::coorb,
                   npo_db::coort, npo_db::ifact, npo_db::coord);
}

// The pull to increment pp_warm (once), then one increment further before
// every timed call (not timed: the call's own clock starts after it);
// place() sets what else a family's call reads of the positions.
template <class Call, class Place>
void pp_kernel(benchmark::State& state, int nelem, bench::one_thread& one, Call call, Place place) {
  int ierr = 0;
  for (; pp_step < pp_warm; ++pp_step) {
    pp_place();
    place();
    call(ierr);
  }
  bench::bench_forces(
      state, nelem, one, ierr,
      [&] {
        ++pp_step;
        pp_place();
        place();
      },
      [&] { call(ierr); });
}
template <class Call>
void pp_kernel(benchmark::State& state, int nelem, bench::one_thread& one, Call call) {
  pp_kernel(state, nelem, one, call, [] {});
}

bench::one_thread one14, one13, one25, one14m, one13m, one12;

// The families warm up on the same nodes: each keeps its own step count of
// the pull.
int pp_step14 = 0, pp_step13 = 0, pp_step25 = 0, pp_step14m = 0, pp_step13m = 0, pp_step12 = 0;

// The kernel call on set (made by pp_build), from the family's own step
// count of the pull (steps).
template <class Set, class Call>
void pp_family(benchmark::State& state, Set*& set, int& steps, bench::one_thread& one, Call call) {
  pp_build();
  pp_step = steps;
  pp_kernel(state, set->nelem, one, call);
  steps = pp_step;
}

void BM_plate_lbst(benchmark::State& state) { pp_family(state, pp14, pp_step14, one14, pp_resv14); }
void BM_plate_nbst(benchmark::State& state) { pp_family(state, pp13, pp_step13, one13, pp_resv13); }
void BM_plate_lbst_mixed(benchmark::State& state) { pp_family(state, pp14m, pp_step14m, one14m, pp_resv14m); }
void BM_plate_nbst_mixed(benchmark::State& state) { pp_family(state, pp13m, pp_step13m, one13m, pp_resv13m); }
void BM_plate_bsq(benchmark::State& state) { pp_family(state, pp25, pp_step25, one25, pp_resv25); }

void BM_plate_bst(benchmark::State& state) {
  pp_build();
  pp_step = pp_step12;
  pp_kernel(state, pp12.nelem, one12, pp_resv12, pp_last12);
  pp_step12 = pp_step;
}

// ---- what the machine gives a loop of arithmetic alone ----

// BM_machine_chains, BM_machine_lanes (argument: threads): 160 000 items of
// arithmetic in registers in the force loops' schedule, one double written
// per item and nothing read from memory: chains, each item's roots and
// divisions in a chain (bound by their latency), and lanes, products and
// sums of 32 independent values a step (bound by the cores' arithmetic
// units, as vectorised kernels are). Their efficiencies are what the
// machine's cores give such loops when all of them work: on a machine whose
// cores share their units or their clock, below 1 whatever the loop does.
// The force loops' efficiencies are to be read against them.
std::vector<double> pm_out;
owned_runs pm_runs;

template <bool chains>
void pm_items(int first, int last) {
  constexpr int lanes = 32;
  for (int i = first; i < last; i += chains ? 8 : 1) {
    double x[lanes], y = 0.0;
    for (int k = 0; k < lanes; ++k) x[k] = 1.0 + 1.0e-7 * (i + k);
    if (chains) {
      for (int r = 0; r < 50; ++r) {
#pragma omp simd
        for (int k = 0; k < 8; ++k) x[k] = std::sqrt(x[k] * x[k] + 0.25) * 0.75 + 0.5 / (x[k] + 2.0);
      }
      for (int k = 0; k < 8 && i + k < last; ++k) pm_out[std::size_t(i + k)] = x[k];
      continue;
    }
    for (int r = 0; r < 100; ++r) {
#pragma omp simd
      for (int k = 0; k < lanes; ++k) x[k] = x[k] * 0.9999 + 1.0e-4;
    }
    for (int k = 0; k < lanes; ++k) y += x[k];
    pm_out[std::size_t(i)] = y;
  }
}

template <bool chains>
void pm_machine(benchmark::State& state, bench::one_thread& one) {
  const int n = 2 * pp_nx * pp_ny;
  pm_out.assign(std::size_t(n), 0.0);
  leave_busy_cores = false;
  const int ierr = 0;
  bench::bench_forces(state, n, one, ierr, [&] {
    const int nth = loop_threads(n, loop_grains::lbst);
    pm_runs.reserve(nth);
    run_on_threads(nth, [&](int tid, int nt) {
      const int take = resv_elements_per_take(n, nt);
      pm_runs.run(tid, nt, (n + take - 1) / take,
                  [&](int b) { pm_items<chains>(b * take, std::min(n, (b + 1) * take)); });
    });
  });
}

bench::one_thread one_chains, one_lanes;
void BM_machine_chains(benchmark::State& state) { pm_machine<true>(state, one_chains); }
void BM_machine_lanes(benchmark::State& state) { pm_machine<false>(state, one_lanes); }

// ---- the whole run ----

namespace fs = std::filesystem;

std::string pp_data(const char* etype) {
  std::ostringstream o;
  const auto id = [](int i, int j) { return bench::grid_node(pp_nx, i, j); };
  o << "TITLE: Pulled plate\nCONTROL: NDIME = 3, NDOFN = 3\n";
  o << "TIME: ENDTM = " << pp_run_steps * pp_dt << ", DTUSER = " << pp_dt << "\n";
  o << "OUTPUT: TOUTD = 1.0, TOUTP = 1.0\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int j = 0; j <= pp_ny; ++j)
    for (int i = 0; i <= pp_nx; ++i) o << id(i, j) << " " << i << " " << j << " 0.0\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL2\nNUMAT = 1, THICK = 1, NLAYR = 5\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: "
    << etype << ", ELSNAM = 'PLATE'\nNREQS = 0\n";
  int e = 0;
  if (std::string(etype) == "BSQ") {
    for (int j = 0; j < pp_ny; ++j)
      for (int i = 0; i < pp_nx; ++i)
        o << ++e << " 1 " << id(i, j) << " " << id(i + 1, j) << " " << id(i + 1, j + 1) << " " << id(i, j + 1) << "\n";
  } else {
    bench::for_each_grid_triangle(pp_nx, pp_ny, [&](const int* v) {
      o << ++e << " 1 " << v[0] << " " << v[1] << " " << v[2] << "\n";
    });
  }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int i : {0, pp_nx}) {
    double v[3];
    pp_velocity(i, v);
    for (int j = 0; j <= pp_ny; ++j) o << id(i, j) << " " << v[0] << " " << v[1] << " " << v[2] << "\n";
  }
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
       "INITIAL_CONDITIONS\nVELOCITY\n";
  for (int j = 0; j <= pp_ny; ++j)
    for (int i = 1; i < pp_nx; ++i) {
      double v[3];
      pp_velocity(i, v);
      o << id(i, j) << " " << v[0] << " " << v[1] << " " << v[2] << "\n";
    }
  o << "END_VELOCITY\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// Runs vosk in dir with the words; false when it did not end normally.
bool pp_run(const fs::path& dir, const std::vector<std::string>& words) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string out = (dir / "screen.txt").string();
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  const char* other = std::getenv("VOSK_BENCH_PROGRAM");
  std::string prog = other && *other ? other : VOSK_BENCH_EXE;
  std::vector<std::string> copy = words;
  std::vector<char*> argv{prog.data()};
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// The seconds of a row of the run's timing table, -1 when it is missing.
double pp_row_seconds(const fs::path& tim, const std::string& row) {
  std::ifstream in(tim);
  std::string l;
  while (std::getline(in, l)) {
    const auto p = l.find(row);
    if (p == std::string::npos) continue;
    std::istringstream s(l.substr(l.find_first_not_of(". ", p + row.size())));
    double v = -1.0;
    s >> v;
    return v;
  }
  return -1.0;
}

void pp_whole_run(benchmark::State& state, const char* etype) {
  const fs::path dir = fs::temp_directory_path() /
                       (std::string("vosk_bench_plate_") + etype + "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "plate.dat");
    f << pp_data(etype);
  }
  const double elems = std::string(etype) == "BSQ" ? 1.0 : 2.0;  // elements a square
  const double per = 1.0e6 / (elems * pp_nx * pp_ny * double(pp_run_steps));
  for (auto _ : state) {
    if (!pp_run(dir, {"plate.dat", "CPU=" + std::to_string(state.range(0))})) {
      state.SkipWithError("the plate run did not end normally");
      break;
    }
    const fs::path tim = dir / "plate.@1.tim";
    const double forces = pp_row_seconds(tim, "RESIDUAL FORCES COMPUTATION");
    const double rows[] = {forces, pp_row_seconds(tim, "TIME INTEGRATION"), pp_row_seconds(tim, "CONTACT COMPUTATIONS"),
                           pp_row_seconds(tim, "TIME INCREMENT EVALUATION")};
    const double output = pp_row_seconds(tim, "RESULTS OUTPUT");
    double steps = 0.0;
    bool missing = output < 0.0;
    for (double r : rows) {
      missing = missing || r < 0.0;
      steps += r;
    }
    if (missing) {
      state.SkipWithError("a row of the steps is missing in the timing table");
      break;
    }
    state.SetIterationTime(steps);
    state.counters["us_per_step"] = steps * per;
    state.counters["us_forces"] = forces * per;
    state.counters["us_output"] = output * per;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_plate_run_lbst(benchmark::State& state) { pp_whole_run(state, "LBST"); }
void BM_plate_run_nbst(benchmark::State& state) { pp_whole_run(state, "NBST"); }
void BM_plate_run_bsq(benchmark::State& state) { pp_whole_run(state, "BSQ"); }

}  // namespace

#ifdef _OPENMP
BENCHMARK(BM_plate_lbst)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_nbst)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_lbst_mixed)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_nbst_mixed)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_bsq)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_bst)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_run_lbst)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_run_nbst)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_run_bsq)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_machine_chains)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_machine_lanes)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
#else
// The serial preset (no OpenMP): the same loops built serially, one thread.
BENCHMARK(BM_plate_lbst)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_nbst)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_lbst_mixed)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_nbst_mixed)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_bsq)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_bst)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_run_lbst)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_run_nbst)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_run_bsq)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_machine_chains)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_machine_lanes)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
