// The plate of the export tests: 3 x 3 nodes labelled 101 to 109 (internal
// numbers 1 to 9) on a unit grid, node n at x = (n-1) mod 3, y = (n-1) div 3,
// cut into eight BST triangles of the set SHEET on one SHELL1 section of two
// layers (elastic material 1, four Gauss-point rows a layer):
//
//     107 - 108 - 109        elements 1: 101 102 105   5: 104 105 108
//      |  \  |  \  |                  2: 101 105 104   6: 104 108 107
//     104 - 105 - 106                 3: 102 103 106   7: 105 106 109
//      |  \  |  \  |                  4: 102 106 105   8: 105 109 108
//     101 - 102 - 103
//
// The edge x = 0 (101, 104, 107) is fixed (dof codes below -10000000) and
// clamped (rotation-free code 1); the other nodes have equations. The
// current coordinates lift the edge x = 2 by 0.5 in z. Element k carries
// elvar = (0.5, 0.1 k, pi/4) and gausv(r, l) = 100 k + 10 r + l; element 1
// has the patch nodes 106 (side 1) and 104 (side 2). The set's default angle
// is 30 degrees, PLASF 1.
#pragma once

#include <numbers>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/materials.h"

namespace vosk::testkit {

inline mat_dba::section& export_plate_section() {
  mat_dba::mater& m = add_elastic1(1, 210000.0, 0.3);
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 11;
  s->mabas = 1;
  s->mtbas = &m;
  s->iprop = ivec(3);
  s->iprop(1) = 2;
  s->rprop = rvec(3);
  s->rprop(1) = 1.0;
  s->secdef(1) = 3;
  s->secdef(2) = 3;
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

inline void export_plate_nodes() {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::neulr = 0;
  ctrl_db::ndoft = 0;
  ctrl_db::npoin = 9;
  npo_db::label = ivec(9);
  npo_db::coord = rmat(3, 9);
  npo_db::coora = rmat(3, 9);
  npo_db::ifpre = imat(3, 9);
  npo_db::iffix = ivec(9);
  npo_db::naeul = lvec(9);
  int eq = 0;
  for (int n = 1; n <= 9; ++n) {
    npo_db::label(n) = 100 + n;
    const int ix = (n - 1) % 3, iy = (n - 1) / 3;
    npo_db::coord(1, n) = ix;
    npo_db::coord(2, n) = iy;
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) = npo_db::coord(i, n);
    if (ix == 2) npo_db::coora(3, n) = 0.5;
    for (int i = 1; i <= 3; ++i) npo_db::ifpre(i, n) = ix == 0 ? -10000001 : ++eq;
    npo_db::iffix(n) = ix == 0 ? 1 : 0;
  }
}

// The model of the plate: nodes, material, section, the set SHEET
// registered as an element set.
inline ele12_db::ele12_set& export_plate() {
  export_plate_nodes();
  export_plate_section();
  const int corners[8][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}};
  auto set = std::make_unique<ele12_db::ele12_set>();
  set->sname = "SHEET";
  set->angdf = 30.0;
  set->plasf = 1;
  for (int k = 1; k <= 8; ++k) {
    ele12_db::ele12 e = ele12_db::new_ele12();
    e.numel = k;
    e.matno = 1;
    e.nvare = 4;
    for (int v = 1; v <= 3; ++v) e.lnods(v) = corners[k - 1][v - 1];
    e.elvar(1) = 0.5;
    e.elvar(2) = 0.1 * k;
    e.elvar(3) = std::numbers::pi / 4;
    e.elvar(6) = 0.9;
    e.gausv.allocate(4, 2);
    for (int r = 1; r <= 4; ++r)
      for (int l = 1; l <= 2; ++l) e.gausv(r, l) = 100 * k + 10 * r + l;
    ele12_db::add_ele12e(std::move(e), set->elems);
  }
  set->elems[0].lnods(4) = 6;
  set->elems[0].lnods(5) = 4;
  set->nelem = 8;
  ele12_db::ele12_set& raw = *set;
  ele12_db::add_ele12(std::move(set));
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  esets_db::add_name("SHEET", 2);
  return raw;
}

}  // namespace vosk::testkit
