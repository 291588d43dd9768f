// The operations that rebuild a BST set's element list, on sheets of n x n/2
// squares (two triangles each): refinement that bisects every element
// (mrel12, with the tensors turned into the axes of each half) and trimming
// that removes every other element and repairs the sides of the elements left
// (cutt12, including the mesh file of all nodes and elements). Both must grow
// linearly with the set: the complexity fit is printed with the figures.
// Each iteration starts from a fresh copy of the set (not timed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bst/ele12_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "sheet_grid.h"

namespace {

using namespace vosk;

// A Mises section of three layers at position 1 and the sheet of nx x nx/2
// squares with its patch data.
void bst_list_model(int nx, ele12_db::ele12_set& set) {
  const int ny = nx / 2;
  mat_dba::empty_lists();
  auto m = mat_dba::ini_mat();
  m->matno = 1;
  m->matdef(5) = 1;
  mat_dba::mater& mat = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  mat_dba::numats = 1;
  mat_dba::set_pmats();
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 11;
  s->mabas = 1;
  s->mtbas = &mat;
  s->iprop = ivec(3);
  s->iprop(1) = 3;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  mat_dba::nusect = 1;
  mat_dba::set_psecs();

  const int npoin = (nx + 1) * (ny + 1);
  auto node = [nx](int i, int j) { return 1 + i + (nx + 1) * j; };
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(3, npoin);
  npo_db::label = ivec(npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      npo_db::coord(1, node(i, j)) = i;
      npo_db::coord(2, node(i, j)) = j;
      npo_db::label(node(i, j)) = node(i, j);
    }
  npo_db::coora = npo_db::coord;

  set = ele12_db::ele12_set{};
  set.sname = "SHEET";
  int label = 0;
  bench::for_each_grid_triangle(nx, ny, [&](const int (&t)[3]) {
    ele12_db::ele12 e = ele12_db::new_ele12();
    e.numel = ++label;
    e.matno = 1;
    e.nvare = 4;
    for (int k = 0; k < 3; ++k) e.lnods(k + 1) = t[k];
    e.gausv = rmat(4, 3);
    e.gausv(1, 1) = 100.0;
    e.elvar(1) = 0.5;
    e.elvar(7) = 10.0;
    set.elems.push_back(std::move(e));
  });
  set.nelem = label;
  ele12_db::nghb12(set.lside, set.nelem, set.elems);
}

void BM_mrel12_bisect_all(benchmark::State& state) {
  ele12_db::ele12_set model, set;
  bst_list_model(int(state.range(0)), model);
  const int nelem = model.nelem, newel = 2 * nelem;
  // Each triangle (a, b, c) into (a, b, c) and (c, a, b): the corners are
  // nodes of the sheet, so the list and the tensors are handled as for a
  // real bisection.
  imat nwlnd(3, newel);
  ivec lindi(newel);
  for (int p = 1; p <= nelem; ++p) {
    const ele12_db::ele12& e = model.elem(p);
    for (int i = 1; i <= 3; ++i) {
      nwlnd(i, 2 * p - 1) = e.lnods(i);
      nwlnd(i, 2 * p) = e.lnods(i == 1 ? 3 : i - 1);
    }
    lindi(2 * p - 1) = lindi(2 * p) = p;
  }
  for (auto _ : state) {
    state.PauseTiming();
    set = model;
    state.ResumeTiming();
    ele12_db::mrel12(set, newel, nwlnd, lindi, 0);
    benchmark::DoNotOptimize(set.elems.data());
  }
  state.SetComplexityN(nelem);
  state.counters["per_elem"] = benchmark::Counter(double(nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_cutt12_every_other(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / "vosk_bench_cutt12";
  fs::create_directories(dir);
  fs::current_path(dir);  // "sheet.msh" goes to the working folder
  ele12_db::ele12_set model, set;
  bst_list_model(int(state.range(0)), model);
  ivec inside(model.nelem);
  for (int p = 1; p <= model.nelem; ++p) inside(p) = p % 2;
  for (auto _ : state) {
    state.PauseTiming();
    set = model;
    state.ResumeTiming();
    ele12_db::cutt12(set, inside, npo_db::coora, 0);
    benchmark::DoNotOptimize(set.elems.data());
  }
  state.SetComplexityN(model.nelem);
  state.counters["per_elem"] = benchmark::Counter(double(model.nelem) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::current_path(here);
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_mrel12_bisect_all)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_cutt12_every_other)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();
