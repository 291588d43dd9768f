// Initial lengths, strains, stresses and nodal forces of the TRUSS sets.
#include <cmath>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "truss/ele02_db.h"
#include "truss/stre02.h"

namespace vosk::ele02_db {

void gauss2(int ndime, int nelem, ele02* heade, const rmat& coord, bool flag, int& istop) {
  if (!flag) return;
  int k = 0;
  for (ele02* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->gausv(1) != 0.0) continue;  // a bar keeps its first initial length
    double l2 = 0.0;
    for (int i = 1; i <= ndime; ++i) {
      const double d = coord(i, e->lnods[1]) - coord(i, e->lnods[0]);
      l2 += d * d;
    }
    e->gausv(1) = std::sqrt(l2);
    if (!(e->gausv(1) > 0.0)) {
      wline(lispa0::lures, " null length for truss element (1) " + fmt::I(e->numel, 5));
      wline(lispa0::lures, " jacobian = " + fmt::E(e->gausv(1), 12, 4));
      note_failed_element(e->numel);
      istop = 1;
      return;
    }
  }
}

void stra02(int ndime, int gtype, double l0, double& e, const double* dx, double& l) {
  double l2 = 0.0;
  for (int i = 0; i < ndime; ++i) l2 += dx[i] * dx[i];
  l = std::sqrt(l2) / l0;
  switch (gtype) {
    case 0:
      e = (l * l - 1.0) / 2.0;
      break;
    case 1:
    case 2:
      e = std::log(l);
      break;
    case 3:
      e = l - 1.0;
      break;
    default:
      break;
  }
}

void stre02(const mat_dba::section& sec, double& dstra, rvec& gausv, bool hyper, bool& newm, double xl,
            stress_stop* stop, int label) {
  dstra += sec.rprop(2);
  const mat_dba::mater& mat = *sec.mtbas;
  double j = 0.0;
  double* slice = &gausv(2);  // initial stress, stress, force, plastic strain, back stress, eq. plastic strain
  switch (mat.mtype) {
    case 1:
    case 2:
    case 5:
      stre02_1(mat, dstra, slice, hyper, newm, j);
      break;
    case 6:
      stre02_6(mat, xl, slice, newm, j, stop, label);
      break;
    default:
      fio::screen(fmt::ld(" matyp ", mat.mtype));
      break;
  }
  // The force from the stress measure paired with the strain type.
  double n = gausv(3) * sec.rprop(1);
  switch (sec.iprop(1)) {
    case 0:
      n *= xl;
      break;
    case 1:
      n *= j / xl;
      break;
    case 2:
      n /= xl;
      break;
    default:
      break;
  }
  gausv(4) = n;
}

namespace {

// The section in hand of one thread of the force loop.
struct alignas(64) resvp2_thread {
  int osec = -1, gtype = 0;
  const mat_dba::section* sec = nullptr;
  bool newm = true;
  int failed = 0;       // the position it failed at, 0 none
  bool rubber = false;  // and whether a rubber return failed there, else a zero length
  stress_stop stop;     // a stop of the rubber law met in the loop
};

std::vector<resvp2_thread> resvp2_pool;

// The forces of element ie into its two slots; false when it failed.
template <int NC>
bool resvp2_element(resvp2_thread& w, ele02& e, int ie, const rmat& coora, nodal_slots<NC>& slots) {
  if (e.matno != w.osec) {
    w.sec = mat_dba::psecs(e.matno).p;
    w.gtype = w.sec->iprop(1);
    w.newm = true;
    w.osec = e.matno;
  }
  const int n1 = e.lnods[0], n2 = e.lnods[1];
  double dx[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= NC; ++i) dx[i - 1] = coora(i, n2) - coora(i, n1);
  double strain = 0.0, l = 0.0;
  stra02(NC, w.gtype, e.gausv(1), strain, dx, l);
  // Both ends at one point: neither the strain nor the direction of the
  // force is defined.
  if (!(l > 0.0)) {
    w.failed = ie;
    return false;
  }
  stre02(*w.sec, strain, e.gausv, true, w.newm, l, &w.stop, e.numel);
  if (stre02_rubber_failed()) {
    w.failed = ie;
    w.rubber = true;
    return false;
  }
  const double f = e.gausv(4) / e.gausv(1) / l;  // N / L
  double* a = slots.at(ie, 0, n1);
  double* b = slots.at(ie, 1, n2);
  for (int i = 0; i < NC; ++i) {
    a[i] = -f * dx[i];
    b[i] = f * dx[i];
  }
  return true;
}

template <int NC>
void resvp2_loop(ele02_set& set, const rmat& coora, rmat& resid, nodal_slots<NC>& slots) {
  list_positions(set);
  const int count = int(set.pelems.size());
  const int nth = loop_threads(count, loop_grains::truss);
  if (int(resvp2_pool.size()) < nth) resvp2_pool.resize(std::size_t(nth));
  for (resvp2_thread& w : resvp2_pool) w = resvp2_thread{};
  const int fail = slot_loop(count, 2, nth, slots, resid, [&](int tid, int ie) {
    return resvp2_element(resvp2_pool[std::size_t(tid)], *set.pelems[std::size_t(ie - 1)], ie, coora, slots);
  });
  // Stops of the rubber law met inside the loop, the first thread's first.
  for (int t = 0; t < nth; ++t) resvp2_pool[std::size_t(t)].stop.make_pending();
  if (fail == slot_loop_none) return;
  // The first element in loop order that failed stops the run.
  for (int t = 0; t < nth; ++t) {
    const resvp2_thread& w = resvp2_pool[std::size_t(t)];
    if (w.failed == fail && w.rubber) stre02_rubber_stop();
  }
  runen3("RESVP2: ZERO LENGTH OF TRUSS ELEMENT " + std::to_string(set.pelems[std::size_t(fail - 1)]->numel));
}

}  // namespace

void resvp2(int ndime, ele02_set& set, const rmat& coora, rmat& resid, double /*ttime*/) {
  if (ndime == 2)
    resvp2_loop(set, coora, resid, set.slots.s2);
  else
    resvp2_loop(set, coora, resid, set.slots.s3);
}

}  // namespace vosk::ele02_db
