// The internal forces of an LBST set per element and step: a sheet of
// 100 000 triangles on an elastic-plastic SHELL2 section of five layers,
// bent and stretched so that every element is integrated through the
// thickness, on 1, 2, 4, 6 and 8 threads (the argument). Real time is the
// figure that counts for the parallel efficiency.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>

#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele14_db;

constexpr int nx = 250, ny = 200;  // 100 000 triangles

ele14_set* bench_set = nullptr;

void build() {
  if (bench_set) return;
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(3, npoin);
  npo_db::coora = rmat(3, npoin);
  npo_db::resid = rmat(3, npoin);
  npo_db::iffix = ivec(npoin);
  npo_db::iffix = 0;
  npo_db::ifpre = imat(3, npoin);
  npo_db::ifpre = 1;
  npo_db::coorb = rmat(3, npoin);
  npo_db::coort = rmat(3, npoin);
  npo_db::ifact = ivec(npoin);
  const double h = 1.0;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = j * (nx + 1) + i + 1;
      const double x = i * h, y = j * h;
      npo_db::coord(1, n) = x;
      npo_db::coord(2, n) = y;
      npo_db::coord(3, n) = 0.0;
      // Stretched by 2 % and bent into a shallow dome.
      npo_db::coora(1, n) = 1.02 * x;
      npo_db::coora(2, n) = 1.01 * y;
      npo_db::coora(3, n) = 0.01 * std::sin(0.05 * x) * std::sin(0.05 * y) * 10.0;
    }

  bench::add_shell2(bench::add_mises(1, 200.0), 5.0e-4);

  auto set = new_ele14();
  set->sname = "SHEET";
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n1 = j * (nx + 1) + i + 1, n2 = n1 + 1, n3 = n2 + nx + 1, n4 = n1 + nx + 1;
      const int tri[2][3] = {{n1, n2, n3}, {n1, n3, n4}};
      for (const auto& v : tri) {
        auto el = new_ele14e();
        el->numel = ++label;
        el->matno = 1;
        for (int k = 1; k <= 3; ++k) el->lnods(k) = v[k - 1];
        add_ele14e(std::move(el), set->head, set->tail);
      }
    }
  set->nelem = label;
  set->logst = true;
  updatepelems14(*set);
  bench_set = set.get();
  add_ele14(std::move(set), head, tail);
  acvd14(npo_db::ifpre, bench_set->head.get(), bench_set->nelem, bench_set->lside);
  int istop = 0;
  gaus14(*bench_set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
}

void BM_resv14(benchmark::State& state) {
  build();
  const int threads = int(state.range(0));
  omp_set_num_threads(threads);
  int ierr = 0;
  for (auto _ : state) {
    resv14(*bench_set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, false);
    benchmark::ClobberMemory();
  }
  if (ierr != 0) state.SkipWithError("the internal forces failed");
  state.SetItemsProcessed(state.iterations() * bench_set->nelem);  // elements per second
}

}  // namespace

BENCHMARK(BM_resv14)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
