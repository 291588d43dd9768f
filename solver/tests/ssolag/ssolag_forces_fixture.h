// SSOLAG sets for the tests of the internal forces, the critical increment
// and the masses: materials and sections read from cards, elements on nodes
// of their own or a block of shared nodes, their reference geometry from
// gaus23, and the forces of given current coordinates.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "solag/solag_forces_fixture.h"
#include "ssolag/ele23_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

// Sections (positions alike): 1 to 4 on materials 1 to 4 of the SOLAG
// force tests (elastic type 1, orthotropic type 5, neo-Hooke rubber, Mises
// with linear hardening); 5 an elastic laminate of two halves, of material
// 1 and of material 5 (type 1, E 70000, nu 0.3, turned 30 degrees).
inline const std::string ss_deck =
    "MATERIAL\n" + fx_materials +
    "DEFINITION: MATNO = 5, MATYPE = 1\n"
    "YOUNG = 70000, POISS = 0.3, DENS = 2.7E-9\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNLAYR = 2\n"
    "NUMAT = 1, THICKL = 50\nNUMAT = 5, THICKL = 50, ANGLE = 30\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

using ss_hex = std::array<point3, 8>;

// The nodal arrays of the step for the nodes in npo_db::coord: current
// coordinates at the reference ones, no force, no mass.
inline void ss_nodal_arrays() {
  const int n = ctrl_db::npoin;
  npo_db::coora = npo_db::coord;
  npo_db::resid = rmat(3, n);
  npo_db::emass = rmat(3, n);
}

// A set of the elements given by their internal node numbers, of section
// sec, appended to the module's list, with its reference geometry.
inline ele23_db::ele23_set& ss_set_of(const std::vector<std::array<int, 8>>& conn, int sec, bool small, int ngaus,
                                      const char* name = "SHELL") {
  using namespace ele23_db;
  auto s = std::make_unique<ele23_set>();
  s->sname = name;
  s->ngaus = ngaus;
  s->small = small;
  s->beta = {{0.15, 0.15, 0.5}};
  s->locax = 3;
  s->btscal = 1.0;
  for (std::size_t k = 0; k < conn.size(); ++k) {
    std::unique_ptr<ele23> e;
    new_ele23e(e);
    e->numel = int(k) + 1;
    e->matno = sec;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = conn[k][std::size_t(i - 1)];
    add_ele23e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(conn.size());
  ele23_set& r = *s;
  add_ele23(std::move(s), head, tail);
  int istop = 0;
  gaus23(r.head.get(), npo_db::coord, istop, r.angdf, r.locax, r.isg, r.psg, r.ngaus);
  EXPECT_EQ(istop, 0);
  r.gauss = true;
  ss_nodal_arrays();
  return r;
}

// A set of hexahedra on nodes of their own (element k has the nodes 8 k - 7
// to 8 k).
inline ele23_db::ele23_set& ss_set(const std::vector<ss_hex>& h, int sec, bool small = true, int ngaus = 2) {
  std::vector<int> labels;
  std::vector<point3> pts;
  std::vector<std::array<int, 8>> conn;
  for (const ss_hex& b : h) {
    std::array<int, 8> c{};
    for (int i = 0; i < 8; ++i) {
      pts.push_back(b[std::size_t(i)]);
      labels.push_back(int(pts.size()));
      c[std::size_t(i)] = int(pts.size());
    }
    conn.push_back(c);
  }
  solag_nodes(labels, pts);
  return ss_set_of(conn, sec, small, ngaus);
}

// A sheet of nx x ny x nz boxes of sides hx, hy, hz sharing their nodes
// (grid point (i, j, k) is node 1 + i + (nx + 1)(j + (ny + 1) k)); shake
// moves the nodes of the mid-plane grid in plane (the same at every k), so
// that the elements are distorted and the sheet stays flat.
inline ele23_db::ele23_set& ss_sheet(int nx, int ny, int nz, double hx, double hy, double hz, int sec, bool small,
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
  for (int k = 0; k <= nz; ++k)
    for (const point3& p : plane) {
      labels.push_back(int(pts.size()) + 1);
      pts.push_back({p[0], p[1], k * hz});
    }
  solag_nodes(labels, pts);
  std::vector<std::array<int, 8>> conn;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        conn.push_back({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                        node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)});
  return ss_set_of(conn, sec, small, ngaus);
}

// The forces of the set at the current coordinates x (3 per node), from
// zero; ierr back in *err when given.
inline std::vector<double> ss_forces(ele23_db::ele23_set& set, const std::vector<double>& x, double ttime = 0.0,
                                     int* err = nullptr) {
  int ierr = 0;
  std::vector<double> r = fx_residual_at(x, [&] { ele23_db::resv23(set, ierr, ttime); });
  if (err) *err = ierr;
  return r;
}

// x = q X + c with q(3, 3) by columns.
inline std::vector<double> ss_moved(const std::vector<double>& x, const double* q, const double* c) {
  std::vector<double> y(x.size());
  for (std::size_t n = 0; n < x.size() / 3; ++n)
    for (int i = 0; i < 3; ++i)
      y[3 * n + i] = q[i] * x[3 * n] + q[3 + i] * x[3 * n + 1] + q[6 + i] * x[3 * n + 2] + c[i];
  return y;
}

// The reference coordinates moved by amp times a random field.
inline std::vector<double> ss_shaken(double amp, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x = fx_reference();
  for (double& v : x) v += amp * u(gen);
  return x;
}

// The reference coordinates of a flat sheet (ss_sheet, its thickness along
// z) with every node moved across the sheet by c (-1)^(i + j), i, j its
// grid position in the plane: the checkerboard deflection, which bends and
// stretches no element and which the one in-plane point of the elements
// sees as no transverse shear, so that only the stabilisation of the shear
// hourglass resists it.
inline std::vector<double> ss_checkerboard(int nx, int ny, double c) {
  std::vector<double> x = fx_reference();
  const int per_layer = (nx + 1) * (ny + 1);
  for (std::size_t n = 0; n < x.size() / 3; ++n) {
    const int in_layer = int(n) % per_layer, i = in_layer % (nx + 1), j = in_layer / (nx + 1);
    x[3 * n + 2] += (i + j) % 2 == 0 ? c : -c;
  }
  return x;
}

// The work of forces f over the move from the reference to x.
inline double ss_work(const std::vector<double>& f, const std::vector<double>& x) {
  const std::vector<double> x0 = fx_reference();
  double w = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) w += f[k] * (x[k] - x0[k]);
  return w;
}

// The elements of a set in list order.
inline std::vector<ele23_db::ele23*> ss_elements(const ele23_db::ele23_set& s) {
  std::vector<ele23_db::ele23*> out;
  for (ele23_db::ele23* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
  return out;
}

// Runs f on t threads, every loop taking a thread per element, then gives
// the runtime its former count back.
template <class F>
void ss_on_threads(int t, F f) {
  const small_grains every;
  fx_on_threads(t, f);
}

// The fixture: the materials of ss_deck read, internal variables advanced,
// no mass scaling; fresh() starts again from there.
struct ssolag_fixture : forces_fixture {
  ssolag_fixture() : forces_fixture(ss_deck) { ctrl_db::mscal = 1.0; }
  void fresh() {
    forces_fixture::fresh();
    ctrl_db::mscal = 1.0;
  }
};

}  // namespace vosk::testkit
