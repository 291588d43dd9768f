// The PRISM set kernels on a block of 100 x 100 x 5 cells, each split into
// two prisms (100 000 elements, slightly distorted): the critical time step
// (INCDLT, every NCDLT steps) with an isotropic material and with an
// elasticity matrix, the pseudo-static masses (SLUMAS) and the lumped
// masses (LUMASS), per element; the reference geometry (GAUSSC, once per
// set), per element.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "prism/ele16_db.h"
#include "shell_models.h"

namespace {

using namespace vosk;
using namespace vosk::ele16_db;

// The block has 101 x 101 x 6 = 61 206 nodes, so a change of these sizes alters the node arrays as
// well as the element count.
constexpr int nx = 100, ny = 100, nz = 5;

// Node numbers start at 1 and run fastest in i, then j, then k: (1, 0, 0) is 2, (0, 1, 0) is 102
// and (0, 0, 1) is 10 202.
int prism_node(int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

// Section positions: 1 isotropic elastic, 2 its own elasticity matrix.
void prism_sections() {
  mat_dba::mater& m = bench::add_mises(1, 250.0);
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(4);
  s->rprop = rvec(2);
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  auto t = mat_dba::ini_sect();
  t->secno = 2;
  t->secty = 0;
  t->mabas = -1;
  t->iprop = ivec(4);
  t->rprop = rvec(41);
  t->rprop(3) = 7.8e-9;
  // The 6 x 6 matrix is stored column by column in rprop(6) to rprop(41), which is why rprop has
  // 41 entries: i = j = 1 gives 6, i = j = 6 gives 41.
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) t->rprop(5 + i + 6 * (j - 1)) = i == j ? (i <= 3 ? 2.8e5 : 8.0e4) : (i <= 3 && j <= 3 ? 1.2e5 : 0.0);
  mat_dba::add_sect(std::move(t), mat_dba::shead, mat_dba::stail);
  mat_dba::nusect = 2;
  mat_dba::set_psecs();
}

// The block's nodes (unit cells, 0.2 thick layers, a small distortion) and
// the set of its prisms on section position sec, with its geometry.
std::unique_ptr<ele16_set> prism_block(int sec) {
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = npoin;
  ctrl_db::mscal = 1.0;
  npo_db::label.allocate(npoin);
  npo_db::coord.allocate(3, npoin);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int p = prism_node(i, j, k);
        npo_db::label(p) = p;
        // The shift depends on the node number alone, so prisms sharing a node stay joined. At
        // 0.05 or less per axis on unit cells it cannot turn a triangle over.
        npo_db::coord(1, p) = i + 0.05 * std::sin(1.3 * p);
        npo_db::coord(2, p) = j + 0.05 * std::cos(0.7 * p);
        npo_db::coord(3, p) = 0.2 * k;
      }
  npo_db::coora = npo_db::coord;
  npo_db::emass.allocate(3, npoin);
  auto s = std::make_unique<ele16_set>();
  s->ngaus = 2;
  s->btscal = 1.0;
  int count = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and run counterclockwise
        // seen from above.
        const int tri[2][3][2] = {{{i, j}, {i + 1, j}, {i + 1, j + 1}}, {{i, j}, {i + 1, j + 1}, {i, j + 1}}};
        for (const auto& t : tri) {
          std::unique_ptr<ele16> e;
          new_ele16e(e);
          e->numel = ++count;
          e->matno = sec;
          // Nodes 1 to 3 form the lower face and 4 to 6 the upper one in the same order. The first
          // prism has nodes 1, 2, 103 and 10202, 10203, 10304.
          for (int a = 0; a < 3; ++a) {
            e->lnods(a + 1) = prism_node(t[a][0], t[a][1], k);
            e->lnods(a + 4) = prism_node(t[a][0], t[a][1], k + 1);
          }
          add_ele16e(std::move(e), s->head, s->tail);
        }
      }
  s->nelem = count;
  int istop = 0;
  gaus16(s->head.get(), npo_db::coord, istop, s->gauss, s->angdf, 2, 0);
  return s;
}

// Builds a set at its first request and keeps it for the whole program. sec must be 1 or 2, as it
// indexes sets. Building the second set refills the global node arrays with the same positions, so
// the first set still matches them.
std::unique_ptr<ele16_set>& prism_set(int sec) {
  static std::unique_ptr<ele16_set> sets[2];
  static bool made = false;
  if (!made) {
    // The sections go into global lists, so a second call would append them again.
    prism_sections();
    made = true;
  }
  std::unique_ptr<ele16_set>& s = sets[sec - 1];
  if (!s) s = prism_block(sec);
  return s;
}

// The set is fetched before the loop, which keeps its construction out of the timing.
void critical_step(benchmark::State& state) {
  const ele16_set& s = *prism_set(int(state.range(0)));
  for (auto _ : state) {
    // Reset in each pass so that no pass starts from the step the previous one left.
    double dt = 1.0;
    delt16(s.nelem, s.head.get(), dt, npo_db::coora, s.btscal, false, 0.0, 0.0);
    benchmark::DoNotOptimize(dt);
  }
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(critical_step)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void pseudo_static_masses(benchmark::State& state) {
  const ele16_set& s = *prism_set(int(state.range(0)));
  for (auto _ : state) {
    slum16(s.nelem, s.head.get(), npo_db::emass, npo_db::coora, 1.0, 1.0, false, 0.0, 0.0);
    benchmark::DoNotOptimize(npo_db::emass.data());
  }
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(pseudo_static_masses)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Works on the reference positions coord, where the two kernels above take coora.
void lumped_masses(benchmark::State& state) {
  const ele16_set& s = *prism_set(1);
  double sumat = 0.0;
  for (auto _ : state) {
    luma16(s.head.get(), npo_db::emass, sumat, npo_db::coord);
    benchmark::DoNotOptimize(sumat);
  }
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(lumped_masses)->Unit(benchmark::kMillisecond);

void reference_geometry(benchmark::State& state) {
  ele16_set& s = *prism_set(1);
  for (auto _ : state) {
    // prism_block has already run gaus16 on these elements, so their flags are cleared to give
    // each pass the same start. This walk along the list is part of the measured time.
    for (ele16* e = s.head.get(); e; e = e->next.get()) e->gauss = false;
    // A local flag stands in for the set's own, which keeps its value.
    bool gauss = false;
    int istop = 0;
    gaus16(s.head.get(), npo_db::coord, istop, gauss, s.angdf, 2, 3);
    benchmark::DoNotOptimize(s.head->cartd);
  }
  state.SetItemsProcessed(state.iterations() * s.nelem);
}
BENCHMARK(reference_geometry)->Unit(benchmark::kMillisecond);

}  // namespace
