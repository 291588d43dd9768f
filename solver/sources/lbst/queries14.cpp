// Queries of an LBST set by the rest of the program: its node list, its
// surface segments, its connectivity and side data for the shell
// refinement, the sections it uses, and the relabelling of its
// connectivities after a renumbering of the nodes.
//
// The side data handed out (SLSIDE, SDV2SD) numbers side k from vertex k to
// vertex k + 1, the side opposite vertex k + 2: entry 1 comes from the
// element's side 3, entry 2 from side 1, entry 3 from side 2.
#include <algorithm>
#include <vector>

#include "lbst/ele14_db.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"

namespace vosk::ele14_db {

namespace {

// Row k of the handed-out side data takes the element's side refined_side(k).
constexpr int refined_side[3] = {3, 1, 2};

// The number of elements in the list.
int lbst_count(const ele14* heade) {
  int n = 0;
  for (const ele14* e = heade; e; e = e->next.get()) ++n;
  return n;
}

// The caller's 3 x n array, replaced when it has another shape.
void lbst_shape(imat& a, int n) {
  if (!a.allocated() || a.size(1) != 3 || a.size(2) != n) a.allocate(3, n);
}

// Per element, the entries of one of its per-side arrays in the side order
// of the refinement.
template <class F>
void lbst_side_data(const ele14* heade, imat& out, F entry) {
  const int n = lbst_count(heade);
  if (!out.allocated() || out.size(1) < 3 || out.size(2) < n) lbst_shape(out, n);
  int col = 0;
  for (const ele14* e = heade; e; e = e->next.get()) {
    ++col;
    for (int k = 1; k <= 3; ++k) out(k, col) = entry(*e)(refined_side[k - 1]);
  }
}

}  // namespace

void nods14(int nelem, const ele14* heade, const ivec& label) { rf_vertex_labels(nelem, heade, label); }

// A triangle is handed over as a quadrilateral whose fourth node repeats the
// third. The surface takes the thickness of the first element's section.
void surf14(const ele14_set& elset) {
  rf_surface(elset.head.get(), elset.nelem);
  if (elset.head) surf_db::surfa->initialminthickness = mat_dba::psecs(elset.head->matno).p->rprop(1);
}

void slnods14(const ele14* heade, imat& lnods, int nelem) {
  const int n = std::max(nelem, 0);
  lbst_shape(lnods, n);
  int col = 0;
  for (const ele14* e = heade; e && col < n; e = e->next.get()) {
    ++col;
    for (int i = 1; i <= 3; ++i) lnods(i, col) = e->lnods(i);
  }
}

void slside14(const ele14* heade, imat& lside) {
  lbst_side_data(heade, lside, [](const ele14& e) -> const fvec<int, 3>& { return e.lside; });
}

void sdv2sd14(const ele14* heade, imat& ldv2sd) {
  lbst_side_data(heade, ldv2sd, [](const ele14& e) -> const fvec<int, 3>& { return e.ldv2sd; });
}

void secd14(const ele14* heade, int nelem, ivec& secs) { rf_sections(heade, nelem, secs); }

void updl14(ele14_set& elset, const ivec& oldlb) { rf_relabel(elset, oldlb); }

}  // namespace vosk::ele14_db
