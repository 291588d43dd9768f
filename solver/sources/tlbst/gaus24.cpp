// Reference geometry of the TLBST elements (task GAUSSC) from the initial
// coordinates, as LBST computes it (lbst/twin_geometry.h), without hanging
// sides and without the conversion of given layer stresses.
#include "input/runend.h"
#include "lbst/rf_mending.h"
#include "lbst/twin_geometry.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void gaus24(ele24_set& elset, const rmat& coord, const ivec& iffix, int& /*istop*/) {
  if (!elset.gauss) {
    for (ele24* e = elset.head.get(); e; e = e->next.get()) {
      const stop_element at({}, e->numel);
      patch14 x{};
      fvec<bool, 3> sides{}, is{};
      for (int i = 1; i <= 3; ++i)
        for (int d = 1; d <= 3; ++d) x(d, i) = coord(d, e->lnods(i));
      for (int j = 1; j <= 3; ++j) {
        const int n = e->lnods(3 + j);
        sides(j) = n != 0;
        if (sides(j)) {
          for (int d = 1; d <= 3; ++d) x(d, 3 + j) = coord(d, n);
          continue;
        }
        for (int i = 1; i <= 3; ++i) e->b(i, j) = 0.0;
        is(j) = iffix(e->lnods(hh(1, j))) == 1 && iffix(e->lnods(hh(2, j))) == 1;
      }
      lbst_twin::reference_geometry(elset, *e, x, sides, is);
    }
    rf_mending::mend_set(
        elset, coord, [](const ele24& e, int j) { return e.lside(lbst_twin::next_vertex(j)); },
        [&iffix](const ele24& e, int j) { return iffix(e.lnods(hh(1, j))) == 1 && iffix(e.lnods(hh(2, j))) == 1; },
        lbst_twin::free_side_condition<ele24>);
  }
  elset.gauss = true;
  elset.gpcut = false;
  elset.plstr = 0;
}

}  // namespace vosk::ele24_db
