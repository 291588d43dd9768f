// SOLAG sets for the tests of the internal forces: materials and sections
// read from cards, elements on nodes of their own or a structured block of
// shared nodes, their reference geometry from gaus18, and the forces of
// given current coordinates.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "solag/forces18.h"
#include "solag/geometry18.h"
#include "solag_geometry_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

// E 210000, nu 0.3 (G 80769.23, K 175000).
constexpr double fx_e = 210000.0, fx_nu = 0.3;
constexpr double fx_g = fx_e / (2 * (1 + fx_nu)), fx_k = fx_e / (3 * (1 - 2 * fx_nu));

// Materials 1 to 4: 1 elastic type 1; 2 orthotropic type 5; 3 neo-Hooke
// rubber (C10 0.5, D 0.1); 4 Mises type 1 with linear hardening (yield 200,
// H 1000, DEATHT 5).
inline const std::string fx_materials =
    "DEFINITION: MATNO = 1, MATYPE = 1\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "DEFINITION: MATNO = 2, MATYPE = 5, ELASTI\n"
    "E1 200000 E2 100000 E3 50000 NU12 0.3 NU13 0.2 NU23 0.25 /\n"
    "G12 40000 G13 30000 G23 20000 DENS 1E-9\n"
    "DEFINITION: MATNO = 3, MATYPE = 6, ELASTI\n"
    "HYPERE NEOHOO\nDENS 2 C10 0.5 COMPRE 0.1\n"
    "DEFINITION: MATNO = 4, MATYPE = 1, MISES, IHLINE\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX = 200, HARDS = 1000, DEATHT = 5\n";

// The 3-D matrix of material 2 by meaning (the values of the orthotropic
// material tests): D1111 D1122 D1133 D2222 D2233 D3333 D1212 D1313 D2323.
constexpr double fx_ortho[9] = {213793.10344827586, 35862.068965517239, 15172.413793103447,
                                109241.37931034483, 15448.275862068969, 52689.655172413797,
                                40000, 30000, 20000};

// Sections: 1 to 4 on materials 1 to 4; 5 viscous type 8 (G 80, K 200,
// VISCO 0.5); 6 elastic type 1 with the thermal expansion coefficient 1e-5.
inline const std::string fx_deck =
    "MATERIAL\n" + fx_materials +
    "DEFINITION: MATNO = 5, MATYPE = 8\n"
    "SHEAR = 80, BULK = 200, DENS = 1E-9, VISCO = 0.5\n"
    "DEFINITION: MATNO = 6, MATYPE = 1\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9, ALPHAT = 1E-5\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNUMAT = 5\n"
    "DEFINITION: SECNO = 6, SECTYP = SOLID\nNUMAT = 6\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

// The nodal arrays of the force loop for the nodes in npo_db::coord: the
// current coordinates at the reference ones, no velocity, no force.
inline void fx_nodal_arrays() {
  const int n = ctrl_db::npoin;
  npo_db::coora = npo_db::coord;
  npo_db::velnp = rmat(3, n);
  npo_db::resid = rmat(3, n);
}

// The reference geometry of a set whose elements all take section sec.
inline void fx_geometry(ele18_db::ele18_set& set, int sec, bool small) {
  set.small = small;
  for (ele18_db::ele18* e = set.head.get(); e; e = e->next.get()) e->matno = sec;
  int istop = 0;
  ele18_db::gaus18(set, istop);
  EXPECT_EQ(istop, 0);
  fx_nodal_arrays();
}

// A set of hexahedra on nodes of their own, of section sec.
inline ele18_db::ele18_set& fx_set(const std::vector<hex8>& elems, const geo_options& o, int sec, bool small,
                                   const char* name = "GEO") {
  ele18_db::ele18_set& set = geo_set(elems, o, name);
  fx_geometry(set, sec, small);
  return set;
}

// A block of nx x ny x nz cubes of side h sharing their nodes (node of
// grid point (i, j, k): 1 + i + (nx + 1)(j + (ny + 1) k)), all of section 1.
inline ele18_db::ele18_set& fx_block(int nx, int ny, int nz, double h, const geo_options& o,
                                     const char* name = "BLOCK") {
  using namespace ele18_db;
  auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::vector<int> labels;
  std::vector<point3> pts;
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        labels.push_back(int(pts.size()) + 1);
        pts.push_back({i * h, j * h, k * h});
      }
  solag_nodes(labels, pts);
  auto s = std::make_unique<ele18_set>();
  s->sname = name;
  s->ngaus = o.ngaus;
  s->shell = o.shell;
  s->alshf = o.alshf;
  s->stabl = o.stabl;
  s->locax = o.locax;
  s->fstab = o.stabl ? 0.0005 : 0.0;
  s->gpc.allocate(3, o.ngaus);
  int label = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        std::unique_ptr<ele18> e;
        new_ele18e(e);
        e->numel = ++label;
        e->matno = 1;
        const int c[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                          node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (int n = 1; n <= 8; ++n) e->lnods(n) = c[n - 1];
        if (o.shell) {
          e->nfdas.allocate(2, 8, 4);
          e->jacin.allocate(2, 2, o.ngaus);
        }
        add_ele18e(std::move(e), s->head, s->tail);
      }
  s->nelem = label;
  updatepelems18(*s);
  ele18_set& r = *s;
  add_ele18(std::move(s), ele18_db::head, ele18_db::tail);
  int istop = 0;
  gaus18(r, istop);
  EXPECT_EQ(istop, 0);
  fx_nodal_arrays();
  return r;
}

// The residual after call() at the current coordinates x (3 per node),
// from zero.
template <class Call>
std::vector<double> fx_residual_at(const std::vector<double>& x, Call call) {
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) {
      npo_db::coora(i, n) = x[std::size_t(3 * (n - 1) + i - 1)];
      npo_db::resid(i, n) = 0.0;
    }
  call();
  return std::vector<double>(npo_db::resid.begin(), npo_db::resid.end());
}

// The forces of the set at the current coordinates x, from zero; ierr back
// in *err when given.
inline std::vector<double> fx_forces(ele18_db::ele18_set& set, const std::vector<double>& x, double ttime = 0.0,
                                     int* err = nullptr) {
  int ierr = 0;
  std::vector<double> r = fx_residual_at(x, [&] { ele18_db::resv18(set, ierr, ttime); });
  if (err) *err = ierr;
  return r;
}

// The reference coordinates, 3 per node.
inline std::vector<double> fx_reference() { return std::vector<double>(npo_db::coord.begin(), npo_db::coord.end()); }

// The largest magnitude of a vector.
inline double fx_largest(const std::vector<double>& v) {
  double m = 0.0;
  for (double a : v) m = std::max(m, std::abs(a));
  return m;
}

// Runs f on t threads, then gives the runtime its former count back.
template <class F>
void fx_on_threads(int t, F f) {
  const int before = omp_get_max_threads();
  omp_set_num_threads(t);
  const busy_cores_used asked;
  f();
  omp_set_num_threads(before);
}

// The single distortion report of the run log (" Too distorted mesh" to
// " CALLED FROM RESVPL"), checked to be of U^2 = 1, the unit tensor, which
// an element mirrored through a plane alone has.
inline std::string fx_mirror_report(const std::string& log) {
  const std::string head = " Too distorted mesh, negative eigen-value detected";
  const std::size_t at = log.find(head);
  EXPECT_NE(at, std::string::npos) << log;
  if (at == std::string::npos) return "";
  EXPECT_EQ(log.find(head, at + 1), std::string::npos) << log;
  const std::size_t end = log.find(" CALLED FROM RESVPL", at);
  EXPECT_NE(end, std::string::npos) << log;
  const std::string report = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
  for (const char* l : {"l1 =", "l2 =", "l3 ="}) {
    const std::size_t k = report.find(l);
    EXPECT_NE(k, std::string::npos) << report;
    if (k != std::string::npos) {
      EXPECT_NEAR(std::strtod(report.c_str() + k + 4, nullptr), 1.0, 1e-12) << report;
    }
  }
  return report;
}

// The fixture: the materials of cards (fx_deck by default) read, internal
// variables advanced; fresh() starts again from there (the modules reset,
// the cards read again).
struct forces_fixture : ::testing::Test {
  std::string cards;
  std::unique_ptr<card_deck> deck;
  explicit forces_fixture(std::string c = fx_deck) : cards(std::move(c)) { fresh(); }
  ~forces_fixture() override {
    gvar_db::updiv = true;
    gvar_db::elastic = false;
  }
  void fresh() {
    deck.reset();
    deck = std::make_unique<card_deck>(cards);
    read_materials();
    gvar_db::updiv = true;
    gvar_db::elastic = false;
    gvar_db::newiv = false;
  }
};

}  // namespace vosk::testkit
