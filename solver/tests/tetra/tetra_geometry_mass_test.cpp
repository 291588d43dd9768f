// Element geometry, lumped masses and critical time step of TETRA sets, on
// the corner tetrahedron of the unit cube and the cube of six tetrahedra:
// volumes and derivatives along the material axes, the element check, the
// masses rho V / 4, the scalar and the matrix cases of the step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "tetra_forces_fixture.h"
#include "testkit/critical_steps.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele04_db;
namespace tk = vosk::testkit;

namespace {

struct TetraGeometry : tk::tetra_forces_fixture {
  // The corner tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) of section
  // position sec, its geometry not yet computed.
  ele04_set& corner(int sec) {
    tk::tetra_nodes({1, 2, 3, 4}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    return tk::tetra_set("CORNER", {{1, 2, 3, 4}}, false, sec);
  }
  static void geometry(ele04_set& s) {
    int istop = 0;
    gaus04(s.elems, npo_db::coord, istop, s.gauss, s.angdf, s.nodvo);
  }
  static double step(ele04_set& s, double start = 1e30) {
    double d = start;
    delt04(s.nelem, s.elems, d, npo_db::coora, s.btscal);
    return d;
  }
};

// d N_a / d (x, y, z) of the corner tetrahedron.
constexpr double corner_cd[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

TEST_F(TetraGeometry, VolumeAndDerivativesAlongTheMaterialAxes) {
  ele04_set& s = corner(1);
  geometry(s);
  ASSERT_TRUE(s.gauss);
  const ele04& e = s.elem(1);
  EXPECT_NEAR(e.dvol, 1.0 / 6.0, 1e-15);
  for (int a = 1; a <= 4; ++a)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(e.cd(a, j), corner_cd[a - 1][j - 1], 1e-15) << a << j;
  // A second GAUSSC leaves the geometry of the set as it is.
  npo_db::coord(1, 2) = 2.0;
  geometry(s);
  EXPECT_NEAR(s.elem(1).dvol, 1.0 / 6.0, 1e-15);

  // ALPHA 90: the first material axis is y, the second -x. With an element
  // angle BETA 90 besides, the element's rotation comes after the set's:
  // the axes y, z, x.
  struct row {
    std::array<double, 3> set, elem;
    std::array<int, 3> axis;  // global axis (from 1, negative: reversed) of each material axis
  };
  const row rows[] = {{{90, 0, 0}, {0, 0, 0}, {2, -1, 3}}, {{90, 0, 0}, {0, 90, 0}, {2, 3, 1}}};
  for (const row& r : rows) {
    fresh();
    ele04_set& t = corner(1);
    for (int k = 1; k <= 3; ++k) {
      t.angdf(k) = r.set[std::size_t(k - 1)];
      t.elem(1).angle(k) = r.elem[std::size_t(k - 1)];
    }
    geometry(t);
    for (int a = 1; a <= 4; ++a)
      for (int j = 1; j <= 3; ++j) {
        const int ax = r.axis[std::size_t(j - 1)];
        const double want = (ax > 0 ? 1 : -1) * corner_cd[a - 1][std::abs(ax) - 1];
        EXPECT_NEAR(t.elem(1).cd(a, j), want, 1e-15) << r.elem[1] << " " << a << " " << j;
      }
  }

}

TEST_F(TetraGeometry, AnElementWithoutVolumeStopsTheRun) {
  // vertices 3 and 4 exchanged (negative determinant); a flat element
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat);
    fresh();
    ele04_set& s = corner(1);
    if (flat)
      npo_db::coord(3, 4) = 0.0;
    else
      s.elem(1).lnods = fvec<int, 4>{{1, 2, 4, 3}};
    const tk::stop_info st = tk::catch_stop([&] { geometry(s); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "AXEP04: WRONG ELEMENT DEFINITION: ELEMENT 1");
    const std::string log = deck->run_log();
    EXPECT_NE(log.find(" ERROR: VOLUME <= 0 \n"), std::string::npos) << log;
    EXPECT_NE(log.find(fmt::E(0, 15, 5) + fmt::E(1, 15, 5) + fmt::E(0, 15, 5) + "\n"), std::string::npos) << log;
  }
}

TEST_F(TetraGeometry, LumpedMassesAreAQuarterOfTheElementMass) {
  // section 11: density 2; the cube of six tetrahedra has the mass 2
  ele04_set& s = block(tk::tetra_block(1, 1, 1), 11);
  ctrl_db::mscal = 4.0;  // not applied to the masses
  npo_db::emass.fill(0.0);
  double sumat = 0.5;
  luma04(s.elems, npo_db::emass, sumat);
  EXPECT_NEAR(sumat, 2.5, 1e-14);
  // each node: 2 / 24 for every element on it
  std::vector<int> count(std::size_t(ctrl_db::npoin + 1), 0);
  for (const ele04& e : s.elems)
    for (int a = 1; a <= 4; ++a) ++count[std::size_t(e.lnods(a))];
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), count[std::size_t(n)] * 2.0 / 24.0, 1e-15) << n;
  EXPECT_TRUE(tk::has_line(deck->listing(), "  total mass for TETRA element :" + fmt::E(2.0, 15, 7)));
}

TEST_F(TetraGeometry, TheCriticalStepOfTheCornerTetrahedron) {
  // Scalar case: the bound of the element's uniform strain with its lumped
  // masses, at or below the element's own limit, 2 / sqrt(largest
  // eigenvalue of its lumped system) worked out by a short script: 0.4071
  // sqrt(rho / E) at nu = 0.3, and within a tenth of it; mscal 4 doubles
  // it, btscal halves it, a smaller start stays.
  const double rho = 7.8e-9, limit = tk::tet_corner * std::sqrt(rho / 210000);
  fresh();
  ctrl_db::mscal = 1;
  ele04_set& c = corner(1);
  geometry(c);
  const double base = step(c);
  EXPECT_LE(base, limit * (1.0 + 1e-5));
  EXPECT_GE(base, 0.9 * limit);
  struct row {
    double mscal, btscal, start, want;
  };
  const row rows[] = {{4, 1, 1e30, 2 * base}, {1, 0.5, 1e30, 0.5 * base}, {1, 1, 0.1 * base, 0.1 * base}};
  for (const row& r : rows) {
    fresh();
    ctrl_db::mscal = r.mscal;
    ele04_set& s = corner(1);
    s.btscal = r.btscal;
    geometry(s);
    EXPECT_NEAR(step(s, r.start), r.want, 1e-12 * r.want) << r.mscal << " " << r.btscal;
  }
  // A flat element, (0.3, 0.3, 0.1) over the unit right triangle: the
  // script's element limit is 0.07425 sqrt(rho / E), its shortest edge
  // sqrt(0.19) would overshoot it six times.
  {
    fresh();
    ctrl_db::mscal = 1;
    tk::tetra_nodes({1, 2, 3, 4}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0.1}});
    ele04_set& s = tk::tetra_set("FLAT", {{1, 2, 3, 4}}, false, 1);
    geometry(s);
    const double flat = 0.0742457 * std::sqrt(rho / 210000);
    EXPECT_LE(step(s), flat);
    EXPECT_GE(step(s), 0.9 * flat);
  }
  // Matrix case, the orthotropic material (density 1e-9, rho' = 1.5 rho):
  // an edge of squared length L2 along the unit direction b gives L2^3 /
  // (sum of a_i b_i^4 + a_ij b_i^2 b_j^2), the x, y and z edges rho'/C11,
  // rho'/C22 and rho'/C33, the diagonals 8 rho' / 554758 (xy), 8 rho' /
  // 416828 (xz) and 8 rho' / 272828 (yz): the x edge, of the stiffest
  // direction, limits the step to sqrt(rho' / C11), scaled by the squared
  // ratio 1/3 of the smallest height to the shortest edge.
  for (const double mscal : {1.0, 4.0}) {
    fresh();
    ctrl_db::mscal = mscal;
    ele04_set& s = corner(3);
    geometry(s);
    const double rp = 1.5e-9 * mscal;
    const double want = std::sqrt(rp / tk::tx_c11 / 3);
    EXPECT_NEAR(step(s), want, 1e-9 * want) << mscal;
  }
}
