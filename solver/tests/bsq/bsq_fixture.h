// Small BSQ sets for the tests: nodes at given points (lbst_nodes), elements
// given by label, own nodes and section position, appended to the module's
// list with their pointer array; the patch search and initial geometry of a
// set; the patch coordinates of an element.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"

namespace vosk::testkit {

// Nodes 1 and 2 joined to a solid whose face runs from nodes 5, 6 below
// to 7, 8 above: their dependent-node entries and their codes -1 and -2.
inline void bsq_side_12_on_solid_5678() {
  kinc_db::nndpd = imat(3, 2);
  const int rows[2][3] = {{1, 5, 7}, {2, 6, 8}};
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) kinc_db::nndpd(i, k) = rows[k - 1][i - 1];
  npo_db::iffix(1) = -1;
  npo_db::iffix(2) = -2;
}

struct bsq_elem {
  int label;
  std::array<int, 4> nodes;
  int matno = 1;
};

inline ele25_db::ele25_set& bsq_set(const std::string& name, const std::vector<bsq_elem>& elems) {
  auto s = ele25_db::new_ele25();
  s->sname = name;
  for (const bsq_elem& es : elems) {
    auto e = ele25_db::new_ele25e();
    e->numel = es.label;
    e->matno = es.matno;
    for (int i = 1; i <= 4; ++i) e->lnods(i) = es.nodes[std::size_t(i - 1)];
    ele25_db::add_ele25e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  ele25_db::updatepelems25(*s);
  ele25_db::ele25_set& r = *s;
  ele25_db::add_ele25(std::move(s), ele25_db::head, ele25_db::tail);
  return r;
}

// The patch search and the initial geometry of set s on npo_db::coord.
inline void bsq_geometry(ele25_db::ele25_set& s) {
  ele25_db::nghb25(s.lside, s.nelem, s.nbs, s.head.get(), s.bhead, s.btail);
  ele25_db::gaus25(s, npo_db::coord, npo_db::iffix);
}

// Element at list position p.
inline ele25_db::ele25& bsq_at(ele25_db::ele25_set& s, int p) { return *s.pelems(p).p; }

// The strain measures of element e on the coordinates coor, with its side
// rotations carried in e.gamma.
inline ele25_db::strain25 bsq_strains(ele25_db::ele25& e, const rmat& coor) {
  ele25_db::patch25 x{};
  fvec<int, 4> sides{};
  fvec<bool, 4> is{};
  ele25_db::gather25(e, coor, npo_db::iffix, x, sides, is, false);
  ele25_db::strain25 w;
  ele25_db::stra25(e, x, sides, is, e.gamma, w, true);
  return w;
}

}  // namespace vosk::testkit
