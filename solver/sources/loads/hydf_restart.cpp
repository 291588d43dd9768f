// The hydroforming records of the loads section of the restart file: the
// name, the axes, the counts, the pressure, the node tables, the inside
// flags and projected coordinates, then, with a sealing line, the nearest
// vertices (once they have been searched) and the polygon.
//
// Record 3 carries after the four counts the state of the nearest-vertex
// table: 1 found (record 10 follows), 0 not searched yet (the first search
// clears the inside flags), 2 not searched since a renumbering (the search
// keeps them). So a run restarted from a dump taken before the first force
// call, or after a renumbering, continues as the uninterrupted one.
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "loads/hydf_db.h"
#include "mainp/ctrl_db.h"

namespace vosk::hydf_db {

namespace {

constexpr int hydf_uout = 50;
constexpr int hydf_uin = 51;

[[noreturn]] void hydf_bad(const std::string& what) {
  runen3("REST_HYDFL: ERROR WHILE READING THE RESTART FILE: " + what);
}

// The next record, which must hold exactly n items of item_bytes each.
fio::record_in hydf_table(long long n, std::size_t item_bytes, const char* what) {
  fio::record_in r = rrec(hydf_uin, "REST_HYDFL");
  if (!r.counts_fit(n, item_bytes) || r.remaining() != std::size_t(n) * item_bytes)
    hydf_bad(std::string("the ") + what + " do not fit their record");
  return r;
}

}  // namespace

void dump_hydfl(const hydf_load& h) {
  const int state = h.ilocs.allocated() ? 1 : (h.keepin ? 2 : 0);
  wrec(hydf_uout, fio::record().text(h.sname, 30));
  wrec(hydf_uout, fio::record().i4(h.ix).i4(h.iy).i4(h.iz));
  wrec(hydf_uout, fio::record().i4(h.npoic).i4(h.nelem).i4(h.nnode).i4(h.numps).i4(state));
  wrec(hydf_uout, fio::record().r8(h.press));
  wrec(hydf_uout, fio::record().ints(h.nodes.data(), h.numps));
  wrec(hydf_uout, fio::record().ints(h.lnods.data(), std::ptrdiff_t(h.nnode) * h.nelem));
  wrec(hydf_uout, fio::record().ints(h.insidn.data(), h.numps));
  wrec(hydf_uout, fio::record().reals(h.xs.data(), h.numps));
  wrec(hydf_uout, fio::record().reals(h.ys.data(), h.numps));
  if (h.npoic < 1) return;
  if (state == 1) wrec(hydf_uout, fio::record().ints(h.ilocs.data(), h.numps));
  wrec(hydf_uout, fio::record().reals(h.xl.data(), h.npoic));
  wrec(hydf_uout, fio::record().reals(h.yl.data(), h.npoic));
}

void rest_hydfl(hydf_load& h) {
  const char* who = "REST_HYDFL";
  fio::record_in r = rrec(hydf_uin, who);
  h.sname = r.text(30);
  r = rrec(hydf_uin, who);
  h.ix = r.i4();
  h.iy = r.i4();
  h.iz = r.i4();
  // The axes are a permutation of 1, 2, 3.
  if (h.ix < 1 || h.ix > 3 || h.iy < 1 || h.iy > 3 || h.iz < 1 || h.iz > 3 || h.ix == h.iy || h.iy == h.iz ||
      h.ix == h.iz)
    hydf_bad("axes " + std::to_string(h.ix) + " " + std::to_string(h.iy) + " " + std::to_string(h.iz));
  r = rrec(hydf_uin, who);
  h.npoic = r.i4();
  h.nelem = r.i4();
  h.nnode = r.i4();
  h.numps = r.i4();
  const int state = r.i4();
  if (h.npoic < 0 || h.nelem < 0 || h.numps < 0) hydf_bad("a negative count");
  if (h.nnode < 3 || h.nnode > 4) hydf_bad("faces of " + std::to_string(h.nnode) + " nodes");
  if (state < 0 || state > 2) hydf_bad("nearest-vertex state " + std::to_string(state));
  if (h.numps > ctrl_db::npoin) hydf_bad("more nodes than the model has");
  r = rrec(hydf_uin, who);
  h.press = r.r8();

  r = hydf_table(h.numps, 4, "nodes");
  h.nodes.allocate(h.numps);
  r.ints(h.nodes);
  for (int i = 1; i <= h.numps; ++i)
    if (h.nodes(i) < 1 || h.nodes(i) > ctrl_db::npoin || (i > 1 && h.nodes(i) <= h.nodes(i - 1)))
      hydf_bad("node " + std::to_string(h.nodes(i)) + " out of order or range");
  r = hydf_table(static_cast<long long>(h.nnode) * h.nelem, 4, "faces");
  h.lnods.allocate(h.nnode, h.nelem);
  r.ints(h.lnods);
  for (int v : h.lnods)
    if (v < 0 || v > h.numps) hydf_bad("a face slot " + std::to_string(v));
  r = hydf_table(h.numps, 4, "inside flags");
  h.insidn.allocate(h.numps);
  r.ints(h.insidn);
  for (int v : h.insidn)
    if (v != 0 && v != 1) hydf_bad("an inside flag " + std::to_string(v));
  r = hydf_table(h.numps, 8, "projected coordinates");
  h.xs.allocate(h.numps);
  r.reals(h.xs);
  r = hydf_table(h.numps, 8, "projected coordinates");
  h.ys.allocate(h.numps);
  r.reals(h.ys);

  h.ilocs.deallocate();
  h.xl.deallocate();
  h.yl.deallocate();
  h.keepin = state == 2;
  if (h.npoic < 1) return;
  if (state == 1) {
    r = hydf_table(h.numps, 4, "nearest vertices");
    h.ilocs.allocate(h.numps);
    r.ints(h.ilocs);
    for (int v : h.ilocs)
      if (v < 1 || v > h.npoic) hydf_bad("a nearest vertex " + std::to_string(v));
  }
  r = hydf_table(h.npoic, 8, "sealing-line vertices");
  h.xl.allocate(h.npoic);
  r.reals(h.xl);
  r = hydf_table(h.npoic, 8, "sealing-line vertices");
  h.yl.allocate(h.npoic);
  r.reals(h.yl);
}

}  // namespace vosk::hydf_db
