// The internal forces of a SHELQ set per element and step (resvp6): a sheet
// of 200 x 100 unit quadrilaterals, stretched by 2 % along x and 1 % along
// y and bent into a shallow dome, with nodal systems along the global axes,
// on an elastic one-layer SHELL4 section and on an elastic-plastic SHELL4
// section of five layers (Mises, yield stress 3000, hardening modulus 1000,
// so that every layer of every point flows in the first step and returns
// afterwards). The loop is serial: one thread.
//
// Counters: those of force_timing.h.
#include <benchmark/benchmark.h>

#include <memory>

#include "dome_sheet.h"
#include "force_timing.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shell_models.h"
#include "shelq/ele06_db.h"

namespace {

using namespace vosk;
using namespace vosk::ele06_db;

constexpr int nx = 200, ny = 100;

ele06_set* elastic6 = nullptr;
ele06_set* layered6 = nullptr;
bench::one_thread one_elastic, one_layered;

// A SHELL4 section of thickness 1 on material m as its reader leaves it:
// one elastic layer (kind 2) or five elastic-plastic layers (kind 0).
void add_shell4(mat_dba::mater& m, bool layers) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 14;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->secdef = 0;
  s->secdef(1) = 2;
  s->secdef(2) = layers ? 36 : 11;
  s->secdef(3) = layers ? 0 : 2;
  s->iprop = ivec(2);
  s->iprop(1) = layers ? 5 : 1;
  s->iprop(2) = 1;
  s->rprop = rvec(s->secdef(2));
  s->rprop = 0.0;
  rvec& r = s->rprop;
  const rvec& e = m.prope;
  r(1) = 1.0;
  r(3) = 1000.0;
  if (!layers) {
    r(5) = e(7);
    r(6) = e(8);
    r(7) = e(10);
    for (int i = 0; i < 3; ++i) r(8 + i) = r(5 + i) / 12.0;
    r(11) = 5.0 / 6.0 * r(7);
  } else {
    for (int i = 0; i < 4; ++i) r(5 + i) = e(7 + i);
    r(9) = 5.0 / 6.0 * r(8);
    r(10) = 1.0;
    const rvec& p = m.propp;
    r(11) = p(1);
    for (int i = 0; i < 3; ++i) r(12 + i) = p(2 + i);
    r(15) = p(6);
    r(22) = p(23) + p(24);
    r(23) = -p(24);
    r(24) = p(24) + p(22);
    for (int i = 0; i < 3; ++i) r(25 + i) = 2.0 * p(25 + i);
    r(16) = p(17) + p(18);
    r(17) = -p(18);
    r(18) = p(18) + p(16);
    for (int i = 0; i < 3; ++i) r(19 + i) = 2.0 * p(19 + i);
  }
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

ele06_set* shelq_sheet(const char* name, int sec) {
  auto s = std::make_unique<ele06_set>();
  s->sname = name;
  int label = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      ele06 e;
      e.numel = ++label;
      e.matno = sec;
      const int p = bench::grid_node(nx, i, j);
      e.lnods = {p, p + 1, p + nx + 2, p + nx + 1};
      make_plastic_arrays(e, *mat_dba::psecs(sec).p);
      s->elems.push_back(std::move(e));
    }
  s->nelem = label;
  ele06_set* r = s.get();
  add_ele06(std::move(s));
  int istop = 0;
  gauss6(npo_db::coord, npo_db::eule0, istop, *r);
  return r;
}

void build() {
  if (elastic6) return;
  bench::dome_sheet_nodes(nx, ny);
  const int npoin = ctrl_db::npoin;
  npo_db::resid = rmat(5, npoin);
  npo_db::eule0 = rmat(3, npoin);
  npo_db::euler = rmat(9, npoin);
  for (int n = 1; n <= npoin; ++n) npo_db::euler(1, n) = npo_db::euler(5, n) = npo_db::euler(9, n) = 1.0;
  mat_dba::mater& elastic = bench::add_mises(1, 1.0e30);
  elastic.matdef(3) = 1;  // elastic
  mat_dba::mater& plastic = bench::add_mises(2, 3000.0);
  add_shell4(elastic, false);
  add_shell4(plastic, true);
  fill_tables();
  elastic6 = shelq_sheet("ELASTIC", 1);
  layered6 = shelq_sheet("LAYERED", 2);
}

void forces_of(ele06_set& s, int& ierr) {
  resvp6(s.elems, npo_db::coora, npo_db::euler, npo_db::resid, ierr, false, false, npo_db::coorb, npo_db::coort,
         npo_db::ifact);
}

void BM_resvp6_elastic(benchmark::State& state) {
  build();
  int ierr = 0;
  bench::bench_forces(state, elastic6->nelem, one_elastic, ierr, [&] { forces_of(*elastic6, ierr); });
}

void BM_resvp6_layered_plastic(benchmark::State& state) {
  build();
  int ierr = 0;
  bench::bench_forces(state, layered6->nelem, one_layered, ierr, [&] { forces_of(*layered6, ierr); });
}

}  // namespace

BENCHMARK(BM_resvp6_elastic)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resvp6_layered_plastic)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
