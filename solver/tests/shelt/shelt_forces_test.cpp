// The internal forces of six-node SHELT triangles (resvp7, intrf7) on small
// sets read from element cards: no strain and no force in the initial state
// and after a finite rigid rotation with the nodal systems; a distorted
// patch under a uniform stretch carrying the resultants of its Green strain
// worked out by hand, with its inner nodes in balance and the thickness of
// an incompressible sheet on the surfaces; the forces of a curved, warped
// element with turned nodal systems as the virtual work of its resultants
// (finite differences of the strain measures), in balance as a rigid body;
// the yield resultants of a resultant and a layered plastic section under
// an equibiaxial stretch; and the report of a director in the surface.
// The three-shear-point triangle (NGAUS 1, with and without QUAD): its
// geometry worked out by hand, the unit metric of a flat patch, rigid
// motions and a uniform stretch of the distorted patch, its forces as the
// virtual work of its resultants, the stabilisation of the side-shear sum,
// the hardening of a resultant section over several steps, and the stops
// of degenerate elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../lbst/lbst_patch_fixture.h"
#include "../shelq/shell_test_models.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelq/shell_section.h"
#include "shelt/ele07_db.h"
#include "shelt/elemt7.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;

namespace {

constexpr double E = 210000.0, NU = 0.3, SIGY = 200.0, C11 = E / (1 - NU * NU), G = E / (2 * (1 + NU));

// Sections 1 elastic (h 1), 2 Mises without hardening as resultants (h 1),
// 3 the same in three layers, 4 Mises with linear hardening HARD as
// resultants (h 1).
constexpr double HARD = 20000.0;
std::string with_hardening(std::string m) {
  m.replace(m.find("END_MATERIAL\n"), 13,
            "DEFINITION: MATNO = 3, MATYPE = 1, MISES, IHLINE\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
            "UNIAX = 200, HARDS = 20000\nEND_MATERIAL\n");
  return m;
}
const std::string materials =
    with_hardening(tk::shell_materials) +
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SHELL4\nNUMAT = 1, THICK = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SHELL4\nNUMAT = 2, THICK = 1\n"
    "DEFINITION: SECNO = 3, SECTYP = SHELL4\nNUMAT = 2, THICK = 1, NLAYR = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SHELL4\nNUMAT = 3, THICK = 1\n"
    "END_SECTION\n";

using xyz = tk::xyz3;
using triad = tk::rot3;
using six = std::array<int, 6>;
using tk::shell_rotation;
using tk::shell_turn;

// The patch of four straight-sided triangles around an inner vertex moved
// off the centre of the square [0, 2]^2: corners 1-4, the inner vertex 5,
// the mid-sides of the boundary 6-9 and of the spokes 10-13 (the inner
// nodes are 5 and 10-13).
std::vector<xyz> patch_nodes() {
  const xyz c[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const xyz m = {1.15, 0.8, 0};
  std::vector<xyz> p(c, c + 4);
  p.push_back(m);
  for (int k = 0; k < 4; ++k) {
    const xyz& a = c[k];
    const xyz& b = c[(k + 1) % 4];
    p.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0});
  }
  for (int k = 0; k < 4; ++k) p.push_back({(c[k][0] + m[0]) / 2, (c[k][1] + m[1]) / 2, 0});
  return p;
}
// Element k: corners k, k+1, the inner vertex; mid-sides boundary, spoke of
// corner k+1, spoke of corner k.
std::vector<six> patch_elements() {
  std::vector<six> e;
  for (int k = 1; k <= 4; ++k) {
    const int k1 = k % 4 + 1;
    e.push_back({k, k1, 5, 5 + k, 9 + k1, 9 + k});
  }
  return e;
}

class SheltForces : public ::testing::Test {
 protected:
  // Nodes at pts (labels 1..n, nodal systems along the global axes) and
  // the set SHEET of the elements on section sec with the given STYPE and
  // further options, read from its cards; geometry set up.
  ele07_set& read(const std::vector<xyz>& pts, const std::vector<six>& elems, int sec, int stype,
                  const std::string& options = "", bool setup = true) {
    std::string cards = materials + "NREQS = 0, STYPE = " + std::to_string(stype) + options + "\n";
    int label = 0;
    for (const six& e : elems) {
      cards += std::to_string(++label) + " " + std::to_string(sec);
      for (int n : e) cards += " " + std::to_string(n);
      cards += "\n";
    }
    cards += "END_ELEMENTS\n";
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    tk::read_materials();
    tk::lbst_nodes(pts);
    const int n = int(pts.size());
    ctrl_db::ndofn = 5;
    ctrl_db::mscal = 1.0;
    npo_db::eule0 = rmat(3, n);
    npo_db::euler = rmat(9, n);
    npo_db::resid = rmat(5, n);
    npo_db::coort = rmat(3, n);
    npo_db::coorb = rmat(3, n);
    npo_db::ifact = ivec(n);
    for (int k = 1; k <= n; ++k) npo_db::euler(1, k) = npo_db::euler(5, k) = npo_db::euler(9, k) = 1.0;
    int nelem = 0, nelms = 0;
    const tk::stop_info st = tk::catch_stop(
        [&] { inpda7("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "SHEET", nelms); });
    EXPECT_FALSE(st.stopped) << st.message;
    esets_db::nelms(7) = nelms;
    // the QUAD patch nodes, as the activation finds them
    npo_db::ifpre = imat(5, n);
    npo_db::naeul = lvec(n);
    elemt7(etask::NEW, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!setup) return *head;
    int istop = 0;
    elemt7(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr);
    EXPECT_EQ(istop, 0);
    return *head;
  }

  // Current positions x = f(X), every nodal system turned by r.
  void move(const std::function<xyz(const xyz&)>& f, const triad& r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    for (int k = 1; k <= ctrl_db::npoin; ++k) {
      const xyz x = f({npo_db::coord(1, k), npo_db::coord(2, k), npo_db::coord(3, k)});
      for (int i = 0; i < 3; ++i) npo_db::coora(i + 1, k) = x[std::size_t(i)];
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) npo_db::euler(3 * c + i + 1, k) = r[std::size_t(i)][std::size_t(c)];
    }
  }

  // RESVPL through the dispatcher; istop returned.
  int forces() {
    npo_db::resid.fill(0.0);
    int istop = 0;
    double dt = 0.0, time = 0.0;
    elemt7(etask::RESVPL, esets_db::nelms, "", &dt, &time, &istop, nullptr, nullptr, nullptr);
    return istop;
  }

  double largest_force() const {
    double m = 0.0;
    for (int k = 1; k <= ctrl_db::npoin; ++k)
      for (int i = 1; i <= 5; ++i) m = std::max(m, std::abs(npo_db::resid(i, k)));
    return m;
  }

  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(SheltForces, InitialStateAndFiniteRigidRotationsGiveNoStrainNorForce) {
  for (int stype = 0; stype <= 3; ++stype) {
    SCOPED_TRACE(stype);
    ele07_set& set = read(patch_nodes(), patch_elements(), 1, stype);
    move([](const xyz& x) { return x; });
    ASSERT_EQ(forces(), 0);
    EXPECT_EQ(largest_force(), 0.0);
    for (const ele07* e = set.head.get(); e; e = e->next.get())
      for (int g = 1; g <= 3; ++g) {
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(e->strsg(k, g), 0.0);
        EXPECT_NEAR(e->ambda(2, g), 1.0, 1e-14);
      }

    // 100 degrees about a skew axis, with a translation: positions and
    // nodal systems turned together
    const triad r = shell_rotation({0.48, 0.6, 0.64}, 1.745);
    move([&](const xyz& x) {
      xyz y = shell_turn(r, x);
      y[0] += 3.0;
      y[2] -= 1.0;
      return y;
    }, r);
    ASSERT_EQ(forces(), 0);
    EXPECT_LT(largest_force(), E * 1e-10);
    for (const ele07* e = set.head.get(); e; e = e->next.get())
      for (int g = 1; g <= 3; ++g) {
        for (int k = 1; k <= 8; ++k) EXPECT_NEAR(e->strsg(k, g), 0.0, E * 1e-10) << e->numel << " " << g << " " << k;
        EXPECT_NEAR(e->ambda(2, g), 1.0, 1e-12);
      }
  }
}

TEST_F(SheltForces, AStretchedDistortedPatchCarriesTheResultantsOfItsGreenStrain) {
  // x = F X with F = [[1.02, 0.01], [0.005, 0.99]]: E = (F^T F - I)/2 at
  // every point, and the thickness ratio of an incompressible sheet 1/det F
  const double f11 = 1.02, f12 = 0.01, f21 = 0.005, f22 = 0.99;
  const double e11 = (f11 * f11 + f21 * f21 - 1) / 2, e22 = (f12 * f12 + f22 * f22 - 1) / 2,
               g12 = f11 * f12 + f21 * f22;
  const double n11 = C11 * (e11 + NU * e22), n22 = C11 * (NU * e11 + e22), n12 = G * g12;
  const double ratio = 1.0 / (f11 * f22 - f12 * f21);
  for (int stype : {0, 2, 3}) {
    SCOPED_TRACE(stype);
    ele07_set& set = read(patch_nodes(), patch_elements(), 1, stype);
    move([&](const xyz& x) { return xyz{f11 * x[0] + f12 * x[1], f21 * x[0] + f22 * x[1], 0.0}; });
    ctrl_db::top = ctrl_db::bottom = true;
    const int istop = forces();
    ctrl_db::top = ctrl_db::bottom = false;
    ASSERT_EQ(istop, 0);
    for (const ele07* e = set.head.get(); e; e = e->next.get())
      for (int g = 1; g <= 3; ++g) {
        EXPECT_NEAR(e->strsg(1, g), n11, 1e-9 * C11);
        EXPECT_NEAR(e->strsg(2, g), n22, 1e-9 * C11);
        EXPECT_NEAR(e->strsg(3, g), n12, 1e-9 * C11);
        for (int k = 4; k <= 8; ++k) EXPECT_NEAR(e->strsg(k, g), 0.0, 1e-9 * C11);
        EXPECT_NEAR(e->ambda(2, g), ratio, 1e-12);
      }
    for (int n : {5, 10, 11, 12, 13})
      for (int i = 1; i <= 5; ++i) EXPECT_NEAR(npo_db::resid(i, n), 0.0, 1e-9 * C11) << n << " " << i;
    // each element's current thickness along each of its nodes' directors
    // (the z axis), counted twice a node: corners in two elements, the
    // inner vertex in four
    for (int n = 1; n <= 13; ++n) {
      const int elems = n == 5 ? 4 : (n <= 4 || n >= 10 ? 2 : 1);
      EXPECT_EQ(npo_db::ifact(n), 2 * elems) << n;
      EXPECT_NEAR(npo_db::coort(3, n), elems * ratio, 1e-12) << n;
      EXPECT_NEAR(npo_db::coorb(3, n), -elems * ratio, 1e-12) << n;
      EXPECT_EQ(npo_db::coort(1, n), 0.0);
    }
  }
}

TEST_F(SheltForces, ForcesAreTheVirtualWorkOfTheResultantsAndBalanceAsARigidBody) {
  // One curved, warped element: every nodal force and moment equals the
  // work of the resultants on the change of the strain measures (central
  // differences) when that dof moves, translations along the global axes
  // and rotations about the node's first and second axes; and the element
  // is in balance as a rigid body. Translations with directors each turned
  // its own way; rotations with one director for all nodes and the nodal
  // axes spun about it node by node, where the operators are the exact
  // first variation (they leave out the change of the length of the
  // interpolated director, which vanishes there).
  const std::vector<xyz> ref = {{0, 0, 0}, {2, 0, 0}, {0.4, 1.7, 0}, {1, 0, 0}, {1.2, 0.85, 0}, {0.2, 0.85, 0}};
  for (int stype : {0, 2, 3})
    for (const bool common : {false, true}) {
      SCOPED_TRACE(std::to_string(stype) + (common ? " one director" : " own directors"));
      ele07_set& set = read(ref, {{1, 2, 3, 4, 5, 6}}, 1, stype);
      ele07& e = *set.head;
      xmat x{}, t{};
      lbmat lb{};
      const triad tilt = shell_rotation({0.6, 0.8, 0.0}, 0.2);
      for (int n = 1; n <= 6; ++n) {
        const xyz& p = ref[std::size_t(n - 1)];
        const xyz cur = {1.03 * p[0] + 0.02 * p[1], -0.01 * p[0] + 0.98 * p[1],
                         0.05 * p[0] * p[0] - 0.04 * p[0] * p[1] + 0.03 * std::sin(3.0 * n)};
        triad r = shell_rotation({std::cos(1.0 * n), std::sin(1.0 * n), 2.0}, 0.05 + 0.01 * n);
        if (common) {
          // tilt, then a spin of its own about the tilted z axis
          const triad spin = shell_rotation({0, 0, 1}, 0.7 * n);
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
              double v = 0.0;
              for (int k = 0; k < 3; ++k) v += tilt[std::size_t(i)][std::size_t(k)] * spin[std::size_t(k)][std::size_t(j)];
              r[std::size_t(i)][std::size_t(j)] = v;
            }
        }
        for (int i = 1; i <= 3; ++i) {
          x(i, n) = cur[std::size_t(i - 1)];
          lb(i, 1, n) = r[std::size_t(i - 1)][0];
          lb(i, 2, n) = r[std::size_t(i - 1)][1];
          t(i, n) = r[std::size_t(i - 1)][2];
        }
      }
      shmat sh{};
      for (int g = 1; g <= 3; ++g)
        for (int n = 1; n <= 6; ++n) sh(n, g) = set.shape(n, g);
      shell_section sec;
      sec.load(e.matno);
      intrf7_work w;
      fvec<double, 8> energ{};
      // the measures (w.auxil after the call) and resultants of a state
      auto state = [&](const xmat& xs, const xmat& ts, const lbmat& ls, fmat<double, 8, 3>& strain) {
        w.bmsig = {};
        double thick = 1.0;
        int istop = 0;
        intrf7(stype, sh, set.posgp, set.ap1, sec, xs, ts, ls, e, w, energ, thick, istop);
        EXPECT_EQ(istop, 0);
        strain = w.auxil;
      };
      fmat<double, 8, 3> e0{};
      state(x, t, lb, e0);
      const bmsmat force = w.bmsig;
      const rmat res = e.strsg;
      double scale = 0.0;
      for (int k = 0; k < 30; ++k) scale = std::max(scale, std::abs(force.v[k]));
      ASSERT_GT(scale, 1.0);

      const double h = 1e-6;
      for (int n = 1; n <= 6; ++n)
        for (int r = 1; r <= (common ? 5 : 3); ++r) {
          fmat<double, 8, 3> ep{}, em{};
          for (const double sgn : {1.0, -1.0}) {
            xmat xs = x, ts = t;
            lbmat ls = lb;
            if (r <= 3) {
              xs(r, n) += sgn * h;
            } else {
              // the nodal system turned about its first (r 4) or second (r 5) axis
              const xyz axis = {lb(1, r - 3, n), lb(2, r - 3, n), lb(3, r - 3, n)};
              const triad q = shell_rotation(axis, sgn * h);
              const xyz tn = shell_turn(q, {t(1, n), t(2, n), t(3, n)});
              const xyz l1 = shell_turn(q, {lb(1, 1, n), lb(2, 1, n), lb(3, 1, n)});
              const xyz l2 = shell_turn(q, {lb(1, 2, n), lb(2, 2, n), lb(3, 2, n)});
              for (int i = 1; i <= 3; ++i) {
                ts(i, n) = tn[std::size_t(i - 1)];
                ls(i, 1, n) = l1[std::size_t(i - 1)];
                ls(i, 2, n) = l2[std::size_t(i - 1)];
              }
            }
            state(xs, ts, ls, sgn > 0 ? ep : em);
          }
          double work = 0.0;
          for (int g = 1; g <= 3; ++g)
            for (int k = 1; k <= 8; ++k) work += res(k, g) * e.dvolu(g) * (ep(k, g) - em(k, g)) / (2 * h);
          EXPECT_NEAR(force(r, n), work, 1e-6 * scale) << "node " << n << " dof " << r;
        }

      // rigid-body balance: sum f = 0 and sum (x x f + m1 lb1 + m2 lb2) = 0
      double fsum[3] = {}, msum[3] = {};
      for (int n = 1; n <= 6; ++n) {
        const double f[3] = {force(1, n), force(2, n), force(3, n)};
        const double xn[3] = {x(1, n), x(2, n), x(3, n)};
        const double c[3] = {xn[1] * f[2] - xn[2] * f[1], xn[2] * f[0] - xn[0] * f[2], xn[0] * f[1] - xn[1] * f[0]};
        for (int i = 0; i < 3; ++i) {
          fsum[i] += f[i];
          msum[i] += c[i] + force(4, n) * lb(i + 1, 1, n) + force(5, n) * lb(i + 1, 2, n);
        }
      }
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(fsum[i], 0.0, 1e-9 * scale);
        if (common) {
          EXPECT_NEAR(msum[i], 0.0, 1e-8 * scale);
        }
      }
    }
}

TEST_F(SheltForces, PlasticSectionsReachTheYieldResultantUnderEquibiaxialStretch) {
  // An equibiaxial stretch s of perfectly plastic Mises sheets (yield 200,
  // h 1), six-node and three-shear-point: N11 = N22 = the yield force. The resultant section works on small
  // strains (sigma_y h); the layers integrate the stress conjugate to the
  // metric, sigma_y / s^2, each layer at the plastic strain of its Hencky
  // strain, 2 (ln s - sigma_y (1 - nu) / E) (half of it in each direction).
  const double s = 1.0008;  // the elastic trial 1.2 times the yield stress
  const double ep = 2 * (std::log(s) - SIGY * (1 - NU) / E);
  struct row {
    int sec;
    double n;
    bool layered;
  };
  for (const char* options : {"", ", NGAUS = 1"}) {
    for (const row& c : {row{2, SIGY, false}, row{3, SIGY / (s * s), true}}) {
      SCOPED_TRACE(std::to_string(c.sec) + options);
      ele07_set& set = read(patch_nodes(), patch_elements(), c.sec, 0, options);
      const int ngaus = set.ngaus;
      ele07& e = *set.head;
      ASSERT_TRUE(e.ehist.allocated());
      EXPECT_EQ(e.stres.allocated(), c.layered);
      move([&](const xyz& x) { return xyz{s * x[0], s * x[1], x[2]}; });
      ASSERT_EQ(forces(), 0);
      for (int g = 1; g <= ngaus; ++g) {
        EXPECT_NEAR(e.strsg(1, g), c.n, 1e-5 * SIGY);
        EXPECT_NEAR(e.strsg(2, g), c.n, 1e-5 * SIGY);
        EXPECT_GT(e.ehist(1, g), 0.0);
        if (c.layered) {
          EXPECT_NEAR(e.ehist(1, g), ep, 1e-3 * ep);  // thickness average
          EXPECT_NEAR(e.ehist(2, g), SIGY, 1e-5 * SIGY);
        }
      }
      // The same deformation again: no further flow, the same resultants and
      // history (the layered rows 1 and 2 hold that step's averages only).
      const rmat hist = e.ehist;
      const rmat first = e.strsg;
      ASSERT_EQ(forces(), 0);
      for (int g = 1; g <= ngaus; ++g) {
        for (int k = 1; k <= 8; ++k) EXPECT_NEAR(e.strsg(k, g), first(k, g), 1e-5 * SIGY);
        for (int k = 1; k <= (c.layered ? 5 : 3); ++k)
          EXPECT_NEAR(e.ehist(k, g), hist(k, g), 1e-4 * std::abs(hist(k, g)) + 1e-12) << g << " " << k;
      }
    }
  }
}

TEST_F(SheltForces, ADirectorInTheSurfaceIsReportedAndStopsTheStep) {
  for (const char* options : {"", ", NGAUS = 1"}) {
    SCOPED_TRACE(options);
    ele07_set& set = read(patch_nodes(), patch_elements(), 1, 0, options);
    // the sheet unmoved, every nodal system turned a quarter about y: the
    // directors along x, in the surface
    move([](const xyz& x) { return x; }, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}});
    EXPECT_EQ(forces(), 1);
    EXPECT_TRUE(tk::has_line(deck->listing(),
                             " SHELT element       1 Gauss point 1: the director lies in the surface, no thickness ratio"));
    EXPECT_EQ(set.head->ambda(2, 1), 1.0);  // the last step's ratio kept
  }
}

// ---- the three-shear-point triangle (NGAUS 1): vertices that translate,
// mid-side nodes that turn ----

namespace {

// The patch of patch_elements with every element's vertices taken in the
// order (corner k+1, the inner vertex, corner k): side 2 of each (opposite
// the inner vertex) is then the patch's boundary, without a QUAD patch node.
std::vector<six> turned_elements() {
  std::vector<six> e;
  for (int k = 1; k <= 4; ++k) {
    const int k1 = k % 4 + 1;
    e.push_back({k1, 5, k, 9 + k1, 9 + k, 5 + k});
  }
  return e;
}

// The element's current state for intr07: vertices (and patch nodes) in x,
// the directors and first two axes of its mid-side nodes.
struct one_point_state {
  xmat x{};
  t3mat t{};
  lb3mat lb{};
  bool mems[3] = {false, false, false};
};

one_point_state current_state(const ele07& e, bool quad) {
  one_point_state c;
  gather07(e, quad, npo_db::coora, c.x, c.mems);
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) {
      c.lb(i, 1, k) = npo_db::euler(i, e.lnods(3 + k));
      c.lb(i, 2, k) = npo_db::euler(3 + i, e.lnods(3 + k));
      c.t(i, k) = npo_db::euler(6 + i, e.lnods(3 + k));
    }
  return c;
}

}  // namespace

TEST_F(SheltForces, TheThreeShearPointTriangleHasTheGeometryWorkedOutByHand) {
  // (0,0,0), (2,0,0), (0,1,0) with LOCAL 3: area 1; the gradients of the
  // area coordinates along x, y (angle 0) or along y, -x (angle 90)
  const std::vector<xyz> tri = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}};
  struct row {
    std::string options;
    double c1[3], c2[3];
  };
  const row rows[] = {{", NGAUS = 1", {-0.5, 0.5, 0.0}, {-1.0, 0.0, 1.0}},
                      {", NGAUS = 1, ANGLE = 90", {-1.0, 0.0, 1.0}, {0.5, -0.5, 0.0}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.options);
    const ele07& e = *read(tri, {{1, 2, 3, 4, 5, 6}}, 1, 0, r.options).head;
    EXPECT_NEAR(e.dvolu(1), 1.0, 1e-15);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_NEAR(e.cartd(n, 1, 1), r.c1[n - 1], 1e-15) << n;
      EXPECT_NEAR(e.cartd(n, 2, 1), r.c2[n - 1], 1e-15) << n;
    }
    // jacin(a, b) = cartd(b, a)
    EXPECT_NEAR(e.jacin(1, 1, 1), r.c1[0], 1e-15);
    EXPECT_NEAR(e.jacin(1, 2, 1), r.c1[1], 1e-15);
    EXPECT_NEAR(e.jacin(2, 1, 1), r.c2[0], 1e-15);
    EXPECT_NEAR(e.jacin(2, 2, 1), r.c2[1], 1e-15);
    const double stra0[6] = {1, 1, 0, 0, 0, 0};
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e.stra0(k, 1), stra0[k - 1], 1e-15) << k;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.gamm0(k), 0.0);
    EXPECT_NEAR(e.ambda(1, 1), 1.0, 1e-15);
    EXPECT_EQ(e.ambda(2, 1), 1.0);
  }
}

TEST_F(SheltForces, AFlatQuadPatchHasTheUnitMetricAtEveryMidSidePoint) {
  for (const char* options : {", NGAUS = 1, QUAD", ", NGAUS = 1, QUAD, ANGLE = 35"}) {
    SCOPED_TRACE(options);
    ele07_set& set = read(patch_nodes(), turned_elements(), 1, 0, options);
    for (const ele07* e = set.head.get(); e; e = e->next.get()) {
      const one_point_state c = current_state(*e, true);
      EXPECT_TRUE(c.mems[0] && !c.mems[1] && c.mems[2]) << e->numel;
      c3mat cartd{}, dx{}, dt{};
      for (int n = 1; n <= 3; ++n)
        for (int j = 1; j <= 2; ++j) cartd(n, j) = e->cartd(n, j, 1);
      cd3mat cd{};
      for (int k = 0; k < 24; ++k) cd.v[k] = e->cd.data()[k];
      double stran[6], gamma[3], tt[3];
      tmmat tm{};
      stra07(cartd, c.x, c.t, stran, dx, dt, gamma, tt, true, c.mems, tm, cd);
      for (int i : {1, 3}) {
        const double* a = &tm(1, 1, i);
        const double* b = &tm(1, 2, i);
        EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0, 1e-14) << i;
        EXPECT_NEAR(b[0] * b[0] + b[1] * b[1] + b[2] * b[2], 1.0, 1e-14) << i;
        EXPECT_NEAR(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0, 1e-14) << i;
      }
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e->stra0(k, 1), k < 3 ? 1.0 : 0.0, 1e-14);
    }
  }
}

TEST_F(SheltForces, ThreeShearPointSetsUnderRigidMotionsAndAUniformStretch) {
  // x = F X on the distorted patch: the resultants of E = (F^T F - I)/2 in
  // every element, the inner nodes in balance; rigid motions with the
  // nodal systems: no strain, no force
  const double f11 = 1.02, f12 = 0.01, f21 = 0.005, f22 = 0.99;
  const double e11 = (f11 * f11 + f21 * f21 - 1) / 2, e22 = (f12 * f12 + f22 * f22 - 1) / 2,
               g12 = f11 * f12 + f21 * f22;
  const double n11 = C11 * (e11 + NU * e22), n22 = C11 * (NU * e11 + e22), n12 = G * g12;
  const double ratio = 1.0 / (f11 * f22 - f12 * f21);
  for (const char* options : {", NGAUS = 1", ", NGAUS = 1, QUAD"}) {
    SCOPED_TRACE(options);
    ele07_set& set = read(patch_nodes(), turned_elements(), 1, 0, options);
    move([](const xyz& x) { return x; });
    ASSERT_EQ(forces(), 0);
    EXPECT_EQ(largest_force(), 0.0);

    const triad r = shell_rotation({0.48, 0.6, 0.64}, 1.745);
    move([&](const xyz& x) {
      xyz y = shell_turn(r, x);
      y[0] += 3.0;
      y[2] -= 1.0;
      return y;
    }, r);
    ASSERT_EQ(forces(), 0);
    EXPECT_LT(largest_force(), E * 1e-10);
    for (const ele07* e = set.head.get(); e; e = e->next.get()) {
      for (int k = 1; k <= 8; ++k) EXPECT_NEAR(e->strsg(k, 1), 0.0, E * 1e-10) << e->numel << " " << k;
      EXPECT_NEAR(e->ambda(2, 1), 1.0, 1e-12);
    }

    move([&](const xyz& x) { return xyz{f11 * x[0] + f12 * x[1], f21 * x[0] + f22 * x[1], 0.0}; });
    ctrl_db::top = ctrl_db::bottom = true;
    const int istop = forces();
    ctrl_db::top = ctrl_db::bottom = false;
    ASSERT_EQ(istop, 0);
    for (const ele07* e = set.head.get(); e; e = e->next.get()) {
      EXPECT_NEAR(e->strsg(1, 1), n11, 1e-9 * C11);
      EXPECT_NEAR(e->strsg(2, 1), n22, 1e-9 * C11);
      EXPECT_NEAR(e->strsg(3, 1), n12, 1e-9 * C11);
      for (int k = 4; k <= 8; ++k) EXPECT_NEAR(e->strsg(k, 1), 0.0, 1e-9 * C11);
      EXPECT_NEAR(e->ambda(2, 1), ratio, 1e-12);
    }
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::resid(i, 5), 0.0, 1e-9 * C11) << i;
    for (int n = 10; n <= 13; ++n)
      for (int i = 4; i <= 5; ++i) EXPECT_NEAR(npo_db::resid(i, n), 0.0, 1e-9 * C11) << n << " " << i;
    // the thickness along the element director, at the vertices only
    for (int n = 1; n <= 13; ++n) {
      const int elems = n == 5 ? 4 : (n <= 4 ? 2 : 0);
      EXPECT_EQ(npo_db::ifact(n), 2 * elems) << n;
      EXPECT_NEAR(npo_db::coort(3, n), elems * ratio, 1e-12) << n;
      EXPECT_NEAR(npo_db::coorb(3, n), -elems * ratio, 1e-12) << n;
    }
  }
}

TEST_F(SheltForces, ThreeShearPointForcesAreTheVirtualWorkOfTheResultants) {
  // Element 1 of the patch, warped, its mid-side nodes turned each their
  // own way, without and with QUAD (side 2 without its patch node): every
  // force and moment equals the work of the resultants on the change of
  // the strain measures when that dof moves (central differences); the
  // element is in balance as a rigid body; the entries of the absent patch
  // node stay 0. STABQ 0 keeps the stabilisation, which no strain sees, out.
  for (const bool quad : {false, true}) {
    SCOPED_TRACE(quad ? "QUAD" : "plain");
    ele07_set& set = read(patch_nodes(), turned_elements(), 1, 0, quad ? ", NGAUS = 1, QUAD, STABQ = 0" : ", NGAUS = 1, STABQ = 0");
    ele07& e = *set.head;
    one_point_state c = current_state(e, quad);
    for (int n = 1; n <= 6; ++n) {
      if (n > 3 && !c.mems[n - 4]) continue;
      const double p[3] = {c.x(1, n), c.x(2, n), c.x(3, n)};
      c.x(1, n) = 1.03 * p[0] + 0.02 * p[1];
      c.x(2, n) = -0.01 * p[0] + 0.98 * p[1];
      c.x(3, n) = 0.05 * p[0] * p[0] - 0.04 * p[0] * p[1] + 0.03 * std::sin(3.0 * n);
    }
    for (int k = 1; k <= 3; ++k) {
      const double l = std::sqrt(5.0);  // a unit axis
      const triad r = shell_rotation({std::cos(1.0 * k) / l, std::sin(1.0 * k) / l, 2.0 / l}, 0.05 + 0.03 * k);
      for (int i = 1; i <= 3; ++i) {
        c.lb(i, 1, k) = r[std::size_t(i - 1)][0];
        c.lb(i, 2, k) = r[std::size_t(i - 1)][1];
        c.t(i, k) = r[std::size_t(i - 1)][2];
      }
    }
    shell_section sec;
    sec.load(e.matno);
    intr07_work w;
    auto state = [&](const one_point_state& s, double* strain) {
      double thick = 1.0;
      int istop = 0;
      intr07(sec, 0.0, &set.ap1(1, 1, 1), set.stabq, quad, s.x, s.t, s.lb, s.mems, e, w, thick, istop);
      EXPECT_EQ(istop, 0);
      for (int k = 0; k < 8; ++k) strain[k] = w.e[k];
    };
    double e0[8];
    state(c, e0);
    double force[24];
    for (int k = 0; k < 24; ++k) force[k] = w.bts[k];
    double res[8];
    for (int k = 0; k < 8; ++k) res[k] = e.strsg(k + 1, 1) * e.dvolu(1);
    double scale = 0.0;
    for (double f : force) scale = std::max(scale, std::abs(f));
    ASSERT_GT(scale, 1.0);

    const double h = 1e-6;
    auto work = [&](const std::function<void(one_point_state&, double)>& turn) {
      double ep[8], em[8];
      one_point_state s = c;
      turn(s, h);
      state(s, ep);
      s = c;
      turn(s, -h);
      state(s, em);
      double wk = 0.0;
      for (int k = 0; k < 8; ++k) wk += res[k] * (ep[k] - em[k]) / (2 * h);
      return wk;
    };
    // translations of the vertices (entries 1-9) and patch nodes (16-24)
    for (int n = 1; n <= 6; ++n) {
      if (n > 3 && !quad) break;
      for (int r = 1; r <= 3; ++r) {
        const int entry = n <= 3 ? 3 * (n - 1) + r : 12 + 3 * (n - 3) + r;
        if (n > 3 && !c.mems[n - 4]) {
          EXPECT_EQ(force[entry - 1], 0.0) << entry;
          continue;
        }
        const double wk = work([&](one_point_state& s, double d) { s.x(r, n) += d; });
        EXPECT_NEAR(force[entry - 1], wk, 1e-6 * scale) << "node " << n << " dof " << r;
      }
    }
    // rotations of the mid-side nodes about their first and second axes (10-15)
    for (int k = 1; k <= 3; ++k)
      for (int r = 1; r <= 2; ++r) {
        const double wk = work([&](one_point_state& s, double d) {
          const triad q = shell_rotation({c.lb(1, r, k), c.lb(2, r, k), c.lb(3, r, k)}, d);
          const xyz tn = shell_turn(q, {c.t(1, k), c.t(2, k), c.t(3, k)});
          const xyz l1 = shell_turn(q, {c.lb(1, 1, k), c.lb(2, 1, k), c.lb(3, 1, k)});
          const xyz l2 = shell_turn(q, {c.lb(1, 2, k), c.lb(2, 2, k), c.lb(3, 2, k)});
          for (int i = 1; i <= 3; ++i) {
            s.t(i, k) = tn[std::size_t(i - 1)];
            s.lb(i, 1, k) = l1[std::size_t(i - 1)];
            s.lb(i, 2, k) = l2[std::size_t(i - 1)];
          }
        });
        EXPECT_NEAR(force[8 + 2 * k + r - 2], wk, 1e-6 * scale) << "mid-side " << k << " rotation " << r;
      }
    // rigid-body balance: sum f = 0, sum (x x f + m1 lb1 + m2 lb2) = 0
    double fsum[3] = {}, msum[3] = {};
    auto add_force = [&](const double* f, const double* xn) {
      const double m[3] = {xn[1] * f[2] - xn[2] * f[1], xn[2] * f[0] - xn[0] * f[2], xn[0] * f[1] - xn[1] * f[0]};
      for (int i = 0; i < 3; ++i) {
        fsum[i] += f[i];
        msum[i] += m[i];
      }
    };
    for (int n = 1; n <= 3; ++n) add_force(force + 3 * (n - 1), &c.x(1, n));
    for (int j = 1; quad && j <= 3; ++j) add_force(force + 12 + 3 * j, &c.x(1, 3 + j));
    for (int k = 1; k <= 3; ++k)
      for (int i = 0; i < 3; ++i)
        msum[i] += force[8 + 2 * k - 1] * c.lb(i + 1, 1, k) + force[9 + 2 * k - 1] * c.lb(i + 1, 2, k);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(fsum[i], 0.0, 1e-9 * scale);
      EXPECT_NEAR(msum[i], 0.0, 1e-8 * scale);
    }
  }
}

TEST_F(SheltForces, TheStabilisationStiffensOnlyTheSumOfTheSideShears) {
  // The triangle of the hand values (area 1; grad L1 = (-0.5, -1), grad L2 =
  // (0.5, 0): |grad L1|^2 + |grad L2|^2 + grad L1 . grad L2 = 1.25), section 1
  // (h 1, ds = 5/6 G h), STABQ 2.5, with a shear strain of its own: a change
  // d of all three side shears adds 2.5/18 ds 1.25 3 d to every q(k);
  // without the stabilisation q sums to 0, the table not seeing the sum.
  const std::vector<xyz> tri = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}};
  ele07_set& set = read(tri, {{1, 2, 3, 4, 5, 6}}, 1, 0, ", NGAUS = 1, STABQ = 2.5");
  ele07& e = *set.head;
  one_point_state c = current_state(e, false);
  const triad r = shell_rotation({0.8, 0.6, 0.0}, 0.01);  // the director of mid-side node 2 tilted
  for (int i = 1; i <= 3; ++i) {
    c.t(i, 2) = r[std::size_t(i - 1)][2];
    c.lb(i, 1, 2) = r[std::size_t(i - 1)][0];
    c.lb(i, 2, 2) = r[std::size_t(i - 1)][1];
  }
  shell_section sec;
  sec.load(e.matno);
  const double ds = 5.0 / 6.0 * G;
  intr07_work w;
  auto q_of = [&](double stabq, double shift) {
    for (int k = 1; k <= 3; ++k) e.gamm0(k) = -shift;
    double thick = 1.0;
    int istop = 0;
    intr07(sec, ds, &set.ap1(1, 1, 1), stabq, false, c.x, c.t, c.lb, c.mems, e, w, thick, istop);
    return std::array<double, 3>{e.qbar(1), e.qbar(2), e.qbar(3)};
  };
  const std::array<double, 3> plain = q_of(0.0, 0.0);
  EXPECT_GT(std::abs(plain[0]) + std::abs(plain[1]) + std::abs(plain[2]), 1.0);
  EXPECT_NEAR(plain[0] + plain[1] + plain[2], 0.0, 1e-9 * std::abs(plain[0]));
  const double d = 1e-4;
  const std::array<double, 3> base = q_of(2.5, 0.0), shifted = q_of(2.5, d);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shifted[k] - base[k], 2.5 / 18.0 * ds * 1.25 * 3 * d, 1e-9 * ds * d) << k;
  // the shift leaves the Cartesian shear, and so the table's share, as it was
  const std::array<double, 3> shifted_plain = q_of(0.0, d);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shifted_plain[k], plain[k], 1e-9 * std::abs(plain[0])) << k;
}

TEST_F(SheltForces, DegenerateThreeShearPointElementsStopTheRun) {
  // Collinear vertices; with QUAD the patch node across side 1 of the
  // hand triangle, (4, -1, 0), on the line of that side (its side element
  // of the patch node, vertex 3 and vertex 2 has no area).
  const std::string z = "    0.00000E+00", one = "    0.10000E+01", two = "    0.20000E+01";
  struct row {
    std::vector<xyz> pts;
    std::vector<six> elems;
    std::string options, head, log, message;
  };
  const row rows[] = {
      {{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {0.5, 0, 0}},
       {{1, 2, 3, 4, 5, 6}},
       ", NGAUS = 1",
       " ERROR: AREA2 == 0",
       "\n" + z + z + z + "\n" + two + z + z + "\n" + one + z + z + "\n",
       "AXEP03: WRONG ELEMENT DEFINITION: ELEMENT 1 OF SET SHEET"},
      {{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}, {4, -1, 0}, {3, -0.5, 0}, {2, 0, 0}},
       {{1, 2, 3, 4, 5, 6}, {3, 2, 7, 5, 8, 9}},
       ", NGAUS = 1, QUAD",
       " ERROR: AREA2 == 0, side element:",
       "2\n    0.40000E+01   -0.10000E+01" + z + "\n" + z + one + z + "\n" + two + z + z + "\n",
       "AXEP13: WRONG ELEMENT DEFINITION: ELEMENT 1 OF SET SHEET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    read(r.pts, r.elems, 1, 0, r.options, false);
    int istop = 0;
    const tk::stop_info st = tk::catch_stop(
        [&] { elemt7(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    const std::string log = deck->run_log();
    const std::size_t at = log.find(r.head);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find(r.log, at), std::string::npos) << log;
  }
}

TEST_F(SheltForces, AThreeShearPointResultantSectionHardensAlongItsLaw) {
  // Equibiaxial stretches growing step by step, Green strain e = 4e-4 k:
  // elastic up to e = sigma_y (1 - nu) / E = 6.67e-4, then the linear law
  // sigma = sigma_y + H ep of a Mises sheet with ep = 2 e1p, and
  // E / (1 - nu) (e - e1p) = sigma: N11 = N22 = h sigma at every step, the
  // accumulated plastic strain carried from step to step (were it cleared,
  // every step would start again from sigma_y).
  ele07_set& set = read(patch_nodes(), turned_elements(), 4, 0, ", NGAUS = 1");
  const double k = E / (1 - NU);
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    const double e = 4e-4 * step, s = std::sqrt(1 + 2 * e);
    const double e1p = std::max(0.0, (k * e - SIGY) / (k + 2 * HARD));
    const double sigma = e1p > 0.0 ? SIGY + 2 * HARD * e1p : k * e;
    move([&](const xyz& x) { return xyz{s * x[0], s * x[1], x[2]}; });
    ASSERT_EQ(forces(), 0);
    for (const ele07* el = set.head.get(); el; el = el->next.get()) {
      // within the tolerance of the return, 1e-4 of the yield stress
      EXPECT_NEAR(el->strsg(1, 1), sigma, 1e-4 * SIGY) << el->numel;
      EXPECT_NEAR(el->strsg(2, 1), sigma, 1e-4 * SIGY) << el->numel;
      EXPECT_NEAR(el->ehist(1, 1), 2 * e1p, 1e-3 * (2 * e1p) + 1e-15) << el->numel;
    }
  }
}
