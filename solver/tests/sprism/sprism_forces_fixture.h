// SPRISM sets for the tests of the internal forces: the materials and
// sections of the SSOLAG force tests (ssolag_forces_fixture.h), a flat sheet
// of prisms (two per quadrilateral, shared nodes, one layer) with or
// without QUAD, its reference geometry from gaus26, and the forces of given
// current coordinates.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "sprism/ele26_db.h"
#include "ssolag/ssolag_forces_fixture.h"

namespace vosk::testkit {

// A set of the prisms of the given own nodes, of section sec, appended to
// the module's list; with quad its neighbours searched; its reference
// geometry; the nodal arrays of the step at the reference coordinates.
inline ele26_db::ele26_set& sp_set_of(const std::vector<std::array<int, 6>>& conn, int sec, bool small, int ngaus,
                                      bool quad) {
  using namespace ele26_db;
  auto s = std::make_unique<ele26_set>();
  s->sname = "SHEET";
  s->ngaus = ngaus;
  s->small = small;
  s->quad = quad;
  s->nnode = quad ? 12 : 6;
  s->locax = 3;
  s->btscal = 1.0;
  for (std::size_t k = 0; k < conn.size(); ++k) {
    std::unique_ptr<ele26> e;
    new_ele26e(e);
    size26e(*e, s->nnode);
    e->numel = int(k) + 1;
    e->matno = sec;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = conn[k][std::size_t(i - 1)];
    add_ele26e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(conn.size());
  ele26_set& r = *s;
  add_ele26(std::move(s), ele26_db::head, ele26_db::tail);
  if (quad) toar26(r.lface, r.nelem, r.head.get());
  int istop = 0;
  gaus26(r.head.get(), npo_db::coord, istop, r.angdf, r.locax, r.nnode, r.quad, r.isg, r.psg, r.ngaus);
  EXPECT_EQ(istop, 0);
  r.gauss = true;
  ss_nodal_arrays();
  return r;
}

// A sheet of nx x ny quadrilaterals of sides hx, hy, thickness h, each cut
// into two prisms along its diagonal from (i, j) to (i + 1, j + 1); shake
// moves the inner nodes of the grid in plane (the same at both faces), so
// that the elements are distorted and the sheet stays flat. Grid point (i,
// j, k) is node 1 + i + (nx + 1)(j + (ny + 1) k).
inline ele26_db::ele26_set& sp_sheet(int nx, int ny, double hx, double hy, double h, int sec, bool small, bool quad,
                                     int ngaus = 2, double shake = 0.0, unsigned seed = 7) {
  auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<point3> plane;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const bool inner = i > 0 && i < nx && j > 0 && j < ny;
      plane.push_back({i * hx + (inner ? shake * hx * u(gen) : 0.0), j * hy + (inner ? shake * hy * u(gen) : 0.0), 0});
    }
  std::vector<int> labels;
  std::vector<point3> pts;
  for (int k = 0; k <= 1; ++k)
    for (const point3& p : plane) {
      labels.push_back(int(pts.size()) + 1);
      pts.push_back({p[0], p[1], k * h});
    }
  solag_nodes(labels, pts);
  std::vector<std::array<int, 6>> conn;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j, 0), b = node(i + 1, j, 0), c = node(i + 1, j + 1, 0), d = node(i, j + 1, 0);
      const int up = (nx + 1) * (ny + 1);
      conn.push_back({a, b, c, a + up, b + up, c + up});
      conn.push_back({a, c, d, a + up, c + up, d + up});
    }
  return sp_set_of(conn, sec, small, ngaus, quad);
}

// The forces of the set at the current coordinates x (3 per node), from
// zero; ierr back in *err when given.
inline std::vector<double> sp_forces(ele26_db::ele26_set& set, const std::vector<double>& x, double ttime = 0.0,
                                     int* err = nullptr) {
  int ierr = 0;
  std::vector<double> r = fx_residual_at(x, [&] { ele26_db::resv26(set, ierr, ttime); });
  if (err) *err = ierr;
  return r;
}

// The elements of a set in list order.
inline std::vector<ele26_db::ele26*> sp_elements(const ele26_db::ele26_set& s) {
  std::vector<ele26_db::ele26*> out;
  for (ele26_db::ele26* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
  return out;
}

}  // namespace vosk::testkit
