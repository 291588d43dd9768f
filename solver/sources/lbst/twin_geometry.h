// What the reference geometry and the patch topology of the LBST triangle
// and its twin TLBST share: the geometry of one element from its gathered
// patch, and the neighbour search through node-to-element incidence lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_neighbours.h"
#include "lbst/rf_side_table.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::lbst_twin {

// The reference geometry of element e of set from its patch x (columns 3+j
// of the sides with a neighbour filled), the side kinds and the clamped
// flags: area1, the coefficients a, b and ci of the patch (axep14), and
// from the strains of the reference shape (stra14) stra0 = the reference
// curvatures and lb, unless the set's gpcut asks to keep lb.
template <class S, class E>
void reference_geometry(const S& set, E& e, const ele14_db::patch14& x, const fvec<bool, 3>& sides,
                        const fvec<bool, 3>& is) {
  const double deg = 1.5707963267948966 / 90.0;  // pi/180
  const double angle = (e.angle + set.angdf) * deg;
  double dben[9];
  const bool bending = ele14_db::section_bending14(*mat_dba::psecs(e.matno).p, dben);
  ele14_db::axep14(x, e.a, e.b, e.area1, sides, is, angle, e.ci, set.nonrg, set.locax, bending ? dben : nullptr);
  fvec<double, 3> t3;
  ele14_db::tang14 t;
  ele14_db::hess14 h;
  fvec<double, 6> stran;
  double scratch = 0.0;
  ele14_db::stra14(e.a, e.b, x, t3, t, h, sides, is, e.ci, set.nonrg, &stran, set.gpcut ? &scratch : &e.lb);
  for (int c = 1; c <= 3; ++c) e.stra0(c) = stran(3 + c);
}

// The condition of a free side of element e in its patch quadratic
// (rf_mending::mend_maps): no moment normal to it in the stiffness d(9) of
// the element's free-side projection (axep14: that of its section).
template <class E>
bool free_side_condition(const E& e, int /*j*/, double* d) {
  double dben[9];
  const bool bending = ele14_db::section_bending14(*mat_dba::psecs(e.matno).p, dben);
  ele14_db::free_side_stiffness14(bending ? dben : nullptr, d);
  return true;
}

// A message of the topology pass for the listing file, the screen and the
// run log.
inline void topology_announce(const std::string& text) {
  wline(lispa0::lures, text);
  fio::screen(text);
  wline(55, text);
}

// The report of a side of the table shared by three or more elements: the
// announcement before the first such side (first), then the side's node
// pair and each element on it (list position, local side) on the listing.
inline void report_branched(const rf_side_table& table, const rf_side_row& r, bool first) {
  if (first) topology_announce(" error in connectivities, more than 2 elements sharing a side (Branching)");
  wline(lispa0::lures, " Side nodes: " + fmt::I(r.lo, 7) + fmt::I(r.hi, 7));
  for (int c = r.first; c >= 0; c = table.codes[std::size_t(c)].next)
    wline(lispa0::lures, fmt::I(table.codes[std::size_t(c)].pos, 7) + fmt::I(table.codes[std::size_t(c)].side, 3));
}

// The next and the previous vertex of vertex k: side k joins them, and the
// element runs it from next(k) to prev(k).
constexpr int next_vertex(int k) { return k % 3 + 1; }
constexpr int prev_vertex(int k) { return (k + 1) % 3 + 1; }

// The neighbour search of TLBST through node-to-element incidence lists
// (lbst/rf_neighbours.h), for nelem elements from heade while lside is
// false: lnods(3+i) the patch node across side i and lside(next(i)) the
// list position of the element across side i (0 on a free side), so that
// lside(k) names the element across the side from vertex k to vertex
// next(k); each connected piece takes the orientation of its first element.
// A side shared by three or more elements stops the run, as the side pass
// of LBST does, before any record is changed; who names the routine in the
// stop of a list shorter than nelem. With iwrit > 0 the listing gets the
// extended connectivities as node labels. Sets lside true.
template <class E>
void incidence_neighbours(bool& lside, int nelem, E* heade, std::string_view who) {
  if (lside) return;
  const std::vector<E*> at = rf_positions(heade, nelem);
  for (int p = 1; p <= nelem; ++p)
    if (!at[std::size_t(p)]) runen3("Internal error in subroutine '" + std::string(who) + "'.");
  {
    rf_side_table table;
    table.build(at, nelem, [](int j) { return next_vertex(j); }, [](int j) { return prev_vertex(j); });
    int branched = 0;
    for (const rf_side_row& r : table.rows)
      if (r.count >= 3) report_branched(table, r, branched++ == 0);
    if (branched > 0) runen3("branched surface not allowed");
  }
  rf_neighbours(lside, nelem, heade, [](int k) { return prev_vertex(k); }, [](int k) { return next_vertex(k); }, who,
                &npo_db::label);
  for (int p = 1; p <= nelem; ++p) {
    E& e = *at[std::size_t(p)];
    const fvec<int, 3> across = e.lside;  // across side i
    for (int i = 1; i <= 3; ++i) e.lside(next_vertex(i)) = across(i);
  }
}

}  // namespace vosk::lbst_twin
