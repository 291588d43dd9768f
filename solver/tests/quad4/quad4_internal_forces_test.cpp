// QUAD4 stress update and internal forces (task RESVPL) against closed
// forms: Hooke's law of a linear displacement field on a patch of distorted
// elements, the stress-free rigid rotation, the pressure of the mean
// dilatation against that of each point, the Kirchhoff-to-Cauchy pressure
// of a rubber-like point, the hourglass forces of a one-point square
// worked out by hand, and the loop's stop at the first inverted element on
// several threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

// Five distorted elements filling the square [x0, x0 + 1] x [0, 1]: the four
// corners (nodes 1-4) and four interior nodes (5-8).
void if_patch(int ntype, double x0, int mtype = 3) {
  std::vector<tk::point2> p = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.2, 0.3}, {0.8, 0.15}, {0.75, 0.7}, {0.3, 0.8}};
  for (tk::point2& q : p) q[0] += x0;
  tk::quad4_nodes(p, ntype);
  tk::quad4_section(1, 1000.0, 0.3, 1.0, 0.5, mtype);
  tk::quad4_set("PATCH", {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}});
}

}  // namespace

// A linear field u = H x on every node: each point carries Hooke's stress
// of the strain sym(H) (plane stress with the thickness, plane strain, and
// in axisymmetry u_r = a r, u_z = d z), and the interior nodes are in
// equilibrium.
TEST(Quad4InternalForces, PatchOfDistortedElements) {
  const double e = 1000.0, nu = 0.3, g = e / (2 * (1 + nu)), lam = e * nu / ((1 + nu) * (1 - 2 * nu));
  const double a = 2e-4, b = 1e-4, c = -3e-4, d = -1.5e-4;  // du_x/dx, du_x/dy, du_y/dx, du_y/dy
  for (int ntype : {1, 2, 3}) {
    SCOPED_TRACE("ntype " + std::to_string(ntype));
    tk::card_deck deck("");
    if_patch(ntype, ntype == 3 ? 1.0 : 0.0);
    double hx = a, hxy = ntype == 3 ? 0.0 : b, hyx = ntype == 3 ? 0.0 : c, hy = d;
    for (int n = 1; n <= 8; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      // axisymmetry: u_r = a r with r itself (no shift)
      npo_db::coora(1, n) = x + hx * x + hxy * y;
      npo_db::coora(2, n) = y + hyx * x + hy * y;
    }
    ASSERT_EQ(tk::quad4_step(), 0);
    double want[4];
    const double exx = hx, eyy = hy, gxy = hxy + hyx;
    if (ntype == 1) {
      want[0] = e / (1 - nu * nu) * (exx + nu * eyy);
      want[1] = e / (1 - nu * nu) * (eyy + nu * exx);
      want[3] = 0.0;
    } else {
      const double ezz = ntype == 3 ? hx : 0.0;  // the hoop strain u_r / r
      const double tr = exx + eyy + ezz;
      want[0] = lam * tr + 2 * g * exx;
      want[1] = lam * tr + 2 * g * eyy;
      want[3] = lam * tr + 2 * g * ezz;
    }
    want[2] = g * gxy;
    const ele03_set& s = *head;
    double smax = 0.0;
    for (double w : want) smax = std::max(smax, std::abs(w));
    for (int col = 1; col <= 20; ++col)
      for (int k = 0; k < 4; ++k) {
        // Hooke's law is the small-strain limit: agreement to the order of the strains
        EXPECT_NEAR(s.strsg(k + 1, col), want[k], 2e-3 * smax) << col << " " << k;
        EXPECT_NEAR(s.strsg(k + 1, col), s.strsg(k + 1, 1), 1e-10 * smax) << col << " " << k;
      }
    double fmax = 0.0;
    for (int n = 1; n <= 4; ++n) fmax = std::max({fmax, std::abs(npo_db::resid(1, n)), std::abs(npo_db::resid(2, n))});
    EXPECT_GT(fmax, 0.0);
    for (int n = 5; n <= 8; ++n)
      for (int i = 1; i <= 2; ++i) EXPECT_LE(std::abs(npo_db::resid(i, n)), 1e-10 * fmax) << n << " " << i;
  }
}

// A rigid rotation of 0.4 rad in one step leaves b^-1 the identity (plane
// stress: row 8 the reference area) and the elastic patch stress-free.
TEST(Quad4InternalForces, RigidRotationLeavesTheSetStressFree) {
  for (int ntype : {1, 2}) {
    tk::card_deck deck("");
    if_patch(ntype, 0.0);
    const double t = 0.4, cs = std::cos(t), sn = std::sin(t);
    for (int n = 1; n <= 8; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = cs * x - sn * y;
      npo_db::coora(2, n) = sn * x + cs * y;
    }
    ASSERT_EQ(tk::quad4_step(), 0);
    const ele03_set& s = *head;
    for (int col = 1; col <= 20; ++col) {
      for (int k = 1; k <= 4; ++k) EXPECT_NEAR(s.strsg(k, col), 0.0, 1e-10) << ntype << " " << col;
      EXPECT_NEAR(s.strsg(5, col), 1.0, 1e-13);
      EXPECT_NEAR(s.strsg(6, col), 1.0, 1e-13);
      EXPECT_NEAR(s.strsg(7, col), 0.0, 1e-13);
      if (ntype == 2) {
        EXPECT_NEAR(s.strsg(8, col), 1.0, 1e-13);
      }
    }
  }
}

// u_x = eps x y / 2 on the square [0, 2]^2 in plane strain: the volume
// change eps y / 2 varies over the element. With mean dilatation every
// point has the mean stress K eps / 2 (the element's mean volume change);
// with the +1000 mark each point K eps y_g / 2 of its own height.
TEST(Quad4InternalForces, MeanDilatationAgainstPointPressures) {
  const double e = 1000.0, nu = 0.3, k = e / (3 * (1 - 2 * nu)), eps = 1e-6;
  for (int code : {1, 1001}) {
    tk::card_deck deck("");
    tk::quad4_nodes({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2);
    tk::quad4_section(1, e, nu, 1.0);
    tk::quad4_set("Q", {{1, 2, 3, 4}}, {code});
    for (int n = 1; n <= 4; ++n)
      npo_db::coora(1, n) += eps * npo_db::coord(1, n) * npo_db::coord(2, n) / 2;
    ASSERT_EQ(tk::quad4_step(), 0);
    const ele03_set& s = *head;
    const double q = 1.0 / std::sqrt(3.0);
    for (int gp = 1; gp <= 4; ++gp) {
      const double y = 1.0 + (gp % 2 == 1 ? -q : q);  // second natural coordinate runs fastest
      const double mean = (s.strsg(1, gp) + s.strsg(2, gp) + s.strsg(4, gp)) / 3;
      const double want = code == 1 ? k * eps / 2 : k * eps * y / 2;
      EXPECT_NEAR(mean, want, 1e-4 * k * eps) << code << " " << gp;
    }
  }
}

// A rubber-like point (type 12, no Ogden terms) stretched equally in all
// three directions (axisymmetry, u = a x): J = (1 + a)^3, the Cauchy stress
// K (J - 1) on the three normal components and no shear.
TEST(Quad4InternalForces, RubberPointUnderUniformStretch) {
  tk::card_deck deck("");
  if_patch(3, 1.0, 12);
  const double a = 0.01, kb = 1000.0 / (3 * (1 - 2 * 0.3));
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 2; ++i) npo_db::coora(i, n) = (1 + a) * npo_db::coord(i, n);
  ASSERT_EQ(tk::quad4_step(), 0);
  const double want = kb * (std::pow(1 + a, 3) - 1);
  const ele03_set& s = *head;
  for (int col = 1; col <= 20; ++col) {
    for (int r : {1, 2, 4}) EXPECT_NEAR(s.strsg(r, col), want, 1e-10 * want) << col << " " << r;
    EXPECT_NEAR(s.strsg(3, col), 0.0, 1e-10 * want);
  }
}

// A one-point square of side 2 (area 4, dN/dx = +-1/4 at the centre) moved
// in its x hourglass mode u_x = delta h, h = (1, -1, 1, -1), twice: the
// accumulated hourglass displacement is 4 delta and then 8 delta, the
// nodal forces cq h fs with cq = STABS E 4 (4 / 16 + 4 / 16) = 2 STABS E,
// nothing with STABS 0, where the accumulator still grows. A rubber-like
// material keeps the accumulator apart from rows 12 and 13.
TEST(Quad4InternalForces, HourglassResistanceOfOnePointElements) {
  const double e = 1000.0, delta = 1e-7, h[4] = {1, -1, 1, -1};
  struct row {
    double stabs;
    int mtype;
  };
  for (const row r : {row{0.01, 3}, row{0.0, 3}, row{0.01, 12}}) {
    SCOPED_TRACE("stabs " + std::to_string(r.stabs) + ", mtype " + std::to_string(r.mtype));
    tk::card_deck deck("");
    tk::quad4_nodes({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2);
    tk::quad4_section(1, e, 0.3, 1.0, 1.0, r.mtype);
    ele03_set& s = tk::quad4_set("Q", {{1, 2, 3, 4}}, {}, 1);
    s.stabs = r.stabs;
    for (int step = 1; step <= 2; ++step) {
      npo_db::coorc = npo_db::coora;
      for (int n = 1; n <= 4; ++n) npo_db::coora(1, n) += delta * h[n - 1];
      ASSERT_EQ(tk::quad4_step(), 0);
      const double fs = 4.0 * delta * step;
      const double acc = r.mtype == 12 ? s.hgacc(1, 1) : s.strsg(12, 1);
      EXPECT_NEAR(acc, fs, 1e-6 * fs);
      EXPECT_NEAR(r.mtype == 12 ? s.hgacc(2, 1) : s.strsg(13, 1), 0.0, 1e-12 * fs);
      if (r.mtype == 12) {
        EXPECT_EQ(s.strsg(12, 1), 0.0);
        EXPECT_EQ(s.strsg(13, 1), 0.0);
      }
      const double cq = 2.0 * r.stabs * e;
      for (int n = 1; n <= 4; ++n) {
        EXPECT_NEAR(npo_db::resid(1, n), cq * h[n - 1] * fs, 1e-4 * 2.0 * 0.01 * e * fs) << step << " " << n;
        EXPECT_NEAR(npo_db::resid(2, n), 0.0, 1e-4 * 2.0 * 0.01 * e * fs);
      }
    }
  }
}

// A row of twelve separate unit squares stretched by 1e-4 along x, of which
// the fifth and the ninth are turned inside out, on four threads of three
// elements each: the run stops after the step with one report, the fifth
// element's (jacob3's lines in the listing); the four elements before it
// carry the plane-strain stress (lambda + 2 G) 1e-4 and push their right
// nodes by half of it, those after it add nothing and keep the point
// states they had, with 2 x 2 points and with one.
TEST(Quad4InternalForces, TheFirstInvertedElementInListOrderStopsTheLoopOnAnyThreadCount) {
  const double e = 1000.0, nu = 0.3, g = e / (2 * (1 + nu)), lam = e * nu / ((1 + nu) * (1 - 2 * nu));
  const double a = 1e-4, sxx = (lam + 2 * g) * a;
  const tk::small_grains grains;
  const tk::busy_cores_used all;
  const int threads = omp_get_max_threads();
  omp_set_num_threads(4);
  for (const int ngaus : {2, 1}) {
    SCOPED_TRACE("ngaus " + std::to_string(ngaus));
    tk::card_deck deck("");
    std::vector<tk::point2> p;
    std::vector<std::array<int, 4>> elems;
    for (int k = 0; k < 12; ++k) {
      for (const tk::point2 q : {tk::point2{0, 0}, {1, 0}, {1, 1}, {0, 1}}) p.push_back({2.0 * k + q[0], q[1]});
      elems.push_back({4 * k + 1, 4 * k + 2, 4 * k + 3, 4 * k + 4});
    }
    tk::quad4_nodes(p, 2);
    tk::quad4_section(1, e, nu, 1.0, 1.0);
    ele03_set& s = tk::quad4_set("ROW", elems, {}, ngaus);
    for (int n = 1; n <= 48; ++n)
      npo_db::coora(1, n) = npo_db::coord(1, n) + a * (npo_db::coord(1, n) - 2.0 * ((n - 1) / 4));
    for (const int k : {4, 8})  // corners 3 and 4 below the base
      for (const int c : {3, 4}) npo_db::coora(2, 4 * k + c) = -1.0;
    const rmat before = s.strsg;
    EXPECT_EQ(tk::quad4_step(), 1);
    const std::vector<std::string> listing = deck.listing();
    EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                            [](const std::string& l) { return l.find("SUBROUTINE jacob3") != std::string::npos; }),
              1);
    EXPECT_TRUE(tk::has_line(listing, "            element number     5"));
    const int ng = ngaus * ngaus;
    for (int k = 1; k <= 12; ++k) {
      const double fx = k <= 4 ? sxx / 2.0 : 0.0;
      EXPECT_NEAR(npo_db::resid(1, 4 * k - 2), fx, 2e-3 * sxx) << k;
      EXPECT_NEAR(npo_db::resid(1, 4 * k - 1), fx, 2e-3 * sxx) << k;
      EXPECT_NEAR(npo_db::resid(1, 4 * k - 3), -fx, 2e-3 * sxx) << k;
      for (int q = (k - 1) * ng + 1; q <= k * ng; ++q) {
        if (k <= 4) {
          EXPECT_NEAR(s.strsg(1, q), sxx, 2e-3 * sxx) << k;
        } else if (k > 5) {
          for (int r = 1; r <= nstrsg; ++r) EXPECT_EQ(s.strsg(r, q), before(r, q)) << k << " " << r;
        }
      }
    }
  }
  omp_set_num_threads(threads);
}
