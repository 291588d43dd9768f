// Small RBST sets for the tests of the geometry, the internal forces and
// the results: a deck (for the listing and the run log), nodes given by
// their coordinates (internal number = label = position), SHELL2 and BEAM
// sections with the stiffness slots their readers fill, and a set built
// from element and bar node lists, activated and initialised.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

// A SHELL2 section of nlayr layers and thickness t on the material m as its
// reader leaves it, with thickness-ratio limits 0 and 1000.
inline mat_dba::section& rbst_shell2(mat_dba::mater& m, int nlayr, double t) {
  mat_dba::section& s = lbst_shell2(m, nlayr, t, 0, 5.0e-4);
  s.rprop(3) = 1000.0;
  return s;
}

// A BEAM section: axial, torsional and bending stiffness, density and E.
inline mat_dba::section& rbst_beam(mat_dba::mater& m, double ea, double gj, double ei, double dens, double e) {
  mat_dba::section& s = lbst_section(m, 42, 1, 1.0);
  s.rprop = rvec(17);
  s.rprop(1) = ea;
  s.rprop(4) = gj;
  s.rprop(5) = ei;
  s.rprop(15) = dens;
  s.rprop(16) = e;
  return s;
}

struct rbst_bar {
  int label;
  std::array<int, 2> nodes;
  int secpos;
};

// A set (named SHEET unless named) of the given triangles (labels 1..n, section position secpos)
// and bars, activated (neighbours, bars on their sides) but not initialised.
inline ele15_db::ele15_set& rbst_set(const std::vector<std::array<int, 3>>& tri, int secpos = 1,
                                     const std::vector<rbst_bar>& bars = {}, int shear = 0,
                                     const std::string& name = "SHEET") {
  auto s = ele15_db::new_ele15();
  s->sname = name;
  s->shear = shear;
  s->logst = true;
  for (std::size_t k = 0; k < tri.size(); ++k) {
    ele15_db::ele15 e = ele15_db::new_ele15e();
    e.numel = int(k) + 1;
    e.matno = secpos;
    for (int v = 0; v < 3; ++v) e.lnods(v + 1) = tri[k][std::size_t(v)];
    e.mems = fvec<bool, 3>{};
    ele15_db::add_ele15e(std::move(e), *s);
  }
  for (const rbst_bar& b : bars) {
    auto r = ele15_db::new_reinf();
    r->numel = b.label;
    r->secno = b.secpos;
    r->lnods(1) = b.nodes[0];
    r->lnods(2) = b.nodes[1];
    s->bars.push_back(std::move(r));
  }
  s->nelem = int(tri.size());
  s->nrf = int(bars.size());
  ele15_db::ele15_set& set = *s;
  ele15_db::add_ele15(std::move(s));
  ele15_db::acvd15(npo_db::ifpre, set);
  return set;
}

// The triangles of an nx x ny grid of cells (nodes numbered row by row from
// 1, nx + 1 a row), each cell cut along its diagonal from lower left to
// upper right.
inline std::vector<std::array<int, 3>> rbst_grid_triangles(int nx, int ny) {
  std::vector<std::array<int, 3>> t;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1, b = a + 1, c = b + nx + 1, d = a + nx + 1;
      t.push_back({a, b, c});
      t.push_back({a, c, d});
    }
  return t;
}

// The nodes of that grid with cells of size hx x hy in the plane z = 0.
inline void rbst_grid_nodes(int nx, int ny, double hx, double hy) {
  std::vector<std::array<double, 3>> p;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) p.push_back({i * hx, j * hy, 0.0});
  lbst_nodes(p);
  npo_db::resid = rmat(3, int(p.size()));
}

}  // namespace vosk::testkit
