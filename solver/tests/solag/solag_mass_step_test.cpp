// The critical increment of SOLAG sets (two-constant and matrix materials,
// mass scaling, BTSCAL, selective mass scaling), the reference side length,
// and the lumped and fictitious masses. The expected increments are the
// independent figures of testkit/critical_steps.h (the cube's uniform
// expansion, the eigenvalues of other shapes with their lumped masses);
// the masses rho/8 of a unit cube per node, and the fictitious density that
// makes the dilatational wave's time over the shortest edge or height
// 1/(DTSCAL BTSCAL), c^2 = E(1 - nu)/(rho(1 + nu)(1 - 2nu)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "solag/geometry18.h"
#include "solag/mass_step18.h"
#include "solag_geometry_fixture.h"
#include "testkit/cards.h"
#include "testkit/critical_steps.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

constexpr double ms_e = 210000.0, ms_nu = 0.3, ms_rho = 7.8e-9;

// The stable increment of the unit cube with its corner 7 moved by 0.3
// along x, fully integrated, at nu = 0.3 (E = 1, rho = 1), with its lumped
// masses: orthotropic_step_values.py.
constexpr double ms_distorted_cube = 0.643700;

// The estimate of a unit cube: the margin times its stable increment.
double ms_cube() { return tk::multilinear_margin * tk::cube_critical_step(1.0, ms_e, ms_nu, ms_rho); }

// An estimate within [0.9, 0.95] of the stable increment of figure f (E = 1,
// rho = 1).
void ms_expect_within(double dt, double f, double rho = ms_rho) {
  const double limit = f * std::sqrt(rho / ms_e);
  EXPECT_LE(dt, tk::multilinear_margin * limit * (1.0 + 1e-5));
  EXPECT_GE(dt, 0.9 * limit);
}

// The isotropic matrix of E and nu (11, 22, 33, 12, 13, 23; engineering
// shears): lambda + 2 mu on the normal diagonal, lambda off it, mu for the
// shears.
std::vector<double> ms_isotropic() {
  const double lam = ms_e * ms_nu / ((1.0 + ms_nu) * (1.0 - 2.0 * ms_nu)), mu = ms_e / (2.0 * (1.0 + ms_nu));
  std::vector<double> d(36, 0.0);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) d[std::size_t(i + 6 * j)] = i == j ? lam + 2.0 * mu : lam;
  for (int i = 3; i < 6; ++i) d[std::size_t(i + 6 * i)] = mu;
  return d;
}

// Section 1 of the given kind: 1 an isotropic type-1 material, 5 a type-5
// material with the isotropic matrix in prope(45..80), -1 a section of its
// own (no base material) with density rprop(3) and the matrix in
// rprop(6..41).
void ms_section(int kind, const std::vector<double>& d = ms_isotropic()) {
  if (kind == 1) {
    tk::solag_section(1, 0, &tk::add_elastic1(1, ms_e, ms_nu, ms_rho));
    return;
  }
  if (kind == 5) {
    std::vector<double> p(80, 0.0);
    p[4] = ms_rho;
    for (int k = 0; k < 36; ++k) p[std::size_t(44 + k)] = d[std::size_t(k)];
    tk::solag_section(1, 0, &tk::add_material(1, 5, {}, p));
    return;
  }
  mat_dba::section& s = tk::solag_section(1, 0, nullptr);
  s.rprop = rvec(41);
  s.rprop(3) = ms_rho;
  for (int k = 0; k < 36; ++k) s.rprop(6 + k) = d[std::size_t(k)];
}

tk::hex8 ms_box(double a, double b, double c, double shift = 0.0) {
  return tk::geo_box({shift, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, c});
}

class SolagMassStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrl_db::mscal = 1.0;
    ctrl_db::rleng = 1.0;  // no reference length unless a test asks for it
    ASSERT_EQ(fio::open(58, deck.dir().file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  }
  // The set's geometry (cartd of the matrix cases), then its increment.
  double increment(ele18_set& s, double entry = 1.0e30, bool sms = false, double alp = 0.0) {
    int istop = 0;
    gaus18(s, istop);
    double deltc = entry;
    delt18(s.nelem, s.head.get(), deltc, npo_db::coord, s.btscal, sms, alp, 0.0);
    return deltc;
  }
  std::string debug_file() {
    fio::close(58);
    return tk::slurp(deck.dir().file("job.deb"));
  }
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(SolagMassStep, IncrementOfTheUnitCube) {
  const double dt = ms_cube();
  struct row {
    const char* what;
    int kind;
    double mscal, btscal, entry, want;
  };
  const row rows[] = {
      {"type 1", 1, 1.0, 1.0, 1.0e30, dt},
      {"type 1, a smaller entry stays", 1, 1.0, 1.0, 0.5 * dt, 0.5 * dt},
      {"type 1, MSCALE 4", 1, 4.0, 1.0, 1.0e30, 2.0 * dt},
      {"type 1, BTSCAL 0.5", 1, 1.0, 0.5, 1.0e30, 0.5 * dt},
      {"type 5, the isotropic matrix", 5, 1.0, 1.0, 1.0e30, dt},
      {"type 5, MSCALE 4", 5, 4.0, 1.0, 1.0e30, 2.0 * dt},
      {"section matrix", -1, 1.0, 1.0, 1.0e30, dt},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    tk::card_deck d("");
    ctrl_db::mscal = w.mscal;
    ctrl_db::rleng = 1.0;
    ms_section(w.kind);
    ele18_set& s = tk::geo_set({ms_box(1, 1, 1)});
    s.btscal = w.btscal;
    EXPECT_NEAR(increment(s, w.entry), w.want, 1e-12 * w.want);
  }
}

// A matrix material takes the largest eigenvalue of its matrix over the
// element's centre strains, exact for a parallelepiped: a 2 x 0.5 x 1.5 box
// of the isotropic matrix, turned by its angles, comes within the margin of
// its own stable increment, as the two-constant material of the same box.
TEST_F(SolagMassStep, MatrixEstimateOfTurnedAndStretchedElements) {
  ms_section(5);
  ele18_set& s = tk::geo_set({ms_box(2.0, 0.5, 1.5)});
  s.head->angle(1) = 30.0;
  s.head->angle(2) = 20.0;
  const double dt = increment(s);
  EXPECT_NEAR(dt, tk::multilinear_margin * tk::hex_box_2x05x15 * std::sqrt(ms_rho / ms_e), 2e-5 * dt);
  tk::card_deck d("");
  ctrl_db::mscal = 1.0;
  ctrl_db::rleng = 1.0;
  ms_section(1);
  ele18_set& t = tk::geo_set({ms_box(2.0, 0.5, 1.5)});
  ms_expect_within(increment(t), tk::hex_box_2x05x15);
}

// A sheet 1 x 1 x 0.05 of an orthotropic matrix (Poisson's ratios 0): E1 =
// 210000, E2 = E3 = 21000, G12 = G13 = 105000, G23 = 10500. Its centre
// gradients make G = diag(0.5, 0.5, 200), whose largest strain energy is
// the shear 13 across the sheet, G13 (0.5 + 200): the increment is the
// margin times sqrt(rho / (2 G13 200.5)), where the largest row sum of the
// matrix (210000, the stretch along axis 1 at the gradient 200) gave
// sqrt(rho / (2 210000 200)). With the material axis 1 turned across the
// sheet (angles 0, 90, 90: axis 1 along z, 2 along -x, 3 along -y) the
// stretch along it governs, E1 200.
TEST_F(SolagMassStep, OrthotropicSheetFollowsItsMaterialAxes) {
  std::vector<double> d(36, 0.0);
  const double dd[6] = {210000.0, 21000.0, 21000.0, 105000.0, 105000.0, 10500.0};
  for (int i = 0; i < 6; ++i) d[std::size_t(i + 6 * i)] = dd[i];
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned);
    tk::card_deck k("");
    ctrl_db::mscal = 1.0;
    ctrl_db::rleng = 1.0;
    ms_section(5, d);
    ele18_set& s = tk::geo_set({ms_box(1.0, 1.0, 0.05)});
    if (turned) s.head->angle(2) = s.head->angle(3) = 90.0;
    const double lam = turned ? 210000.0 * 200.0 : 105000.0 * 200.5;
    const double want = tk::multilinear_margin * std::sqrt(ms_rho / (2.0 * lam));
    EXPECT_NEAR(increment(s), want, 1e-9 * want);
  }
}

// A hexahedron that is no parallelepiped couples its centre strains with
// its hourglass modes: the unit cube with its corner 7 moved by 0.3 along x
// (squared distortion 4 (0.0375 / 0.5375)^2 = 0.01947) takes 1 + 1.5 d^2 +
// 5 d^4 on its squared frequency: the estimate 0.6030149 sqrt(rho / E) (0.6123201
// without it), below its own stable increment, by an eigen-solve of the
// fully integrated element with its lumped masses (both figures from
// orthotropic_step_values.py).
TEST_F(SolagMassStep, ADistortedElementOfAMatrixMaterialStaysBelowItsStableIncrement) {
  ms_section(5);
  tk::hex8 h = ms_box(1.0, 1.0, 1.0);
  h[6][0] += 0.3;
  ele18_set& s = tk::geo_set({h});
  const double dt = increment(s), scale = std::sqrt(ms_rho / ms_e);
  EXPECT_NEAR(dt, 0.6030149 * scale, 2e-7 * scale);
  EXPECT_LT(dt, ms_distorted_cube * scale);
}

// An element of two constants grows its bound by its distortion as the
// matrix materials do: the distorted cube above, and a cube tending to a
// tetrahedron (its bottom face narrowed to half its width along y, its top
// face to a tenth along x: squared distortion 0.7805, growth 5.217),
// whose estimate without the growth would be 1.23 times its stable
// increment. Estimates and stable increments of the fully integrated
// element (nu = 0.3, E = 1, rho = 1) from isotropic_step_values.py.
TEST_F(SolagMassStep, ADistortedElementOfTwoConstantsStaysBelowItsStableIncrement) {
  tk::hex8 corner = ms_box(1.0, 1.0, 1.0), wedge = corner;
  corner[6][0] += 0.3;
  for (int n = 0; n < 8; ++n) {
    if (n < 4) wedge[std::size_t(n)][1] = 0.25 + 0.5 * wedge[std::size_t(n)][1];
    else wedge[std::size_t(n)][0] = 0.45 + 0.1 * wedge[std::size_t(n)][0];
  }
  const struct {
    const char* what;
    tk::hex8 h;
    double estimate, stable;
  } rows[] = {{"corner 7 moved", corner, 0.5953206, 0.6437000},
              {"tending to a tetrahedron", wedge, 0.1690604, 0.3144624}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck d("");
    ctrl_db::mscal = 1.0;
    ctrl_db::rleng = 1.0;
    ms_section(1);
    ele18_set& s = tk::geo_set({r.h});
    const double dt = increment(s), scale = std::sqrt(ms_rho / ms_e);
    EXPECT_NEAR(dt, r.estimate * scale, 2e-7 * scale);
    EXPECT_LT(dt, r.stable * scale);
  }
}

// A parallelepiped of unit edges skewed by theta (edge 1-5 along (sin
// theta, 0, cos theta)) has its faces 1-2-3-4 and 5-6-7-8, and its faces
// 1-4-8-5 and 2-3-7-6, cos(theta) apart: its increment follows from them,
// within the margin of its stable one for every material.
TEST_F(SolagMassStep, ASkewedElementTakesItsSmallestHeight) {
  for (const int kind : {1, 5, -1})
    for (const double deg : {30.0, 45.0}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(deg));
      tk::card_deck d("");
      ctrl_db::mscal = 1.0;
      ctrl_db::rleng = 1.0;
      ms_section(kind);
      const double th = deg * std::acos(-1.0) / 180.0;
      ele18_set& s = tk::geo_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {std::sin(th), 0, std::cos(th)})});
      ms_expect_within(increment(s), deg == 30.0 ? tk::hex_skew30 : tk::hex_skew45);
    }
}

TEST_F(SolagMassStep, SelectiveMassScalingLengthensTheThicknessEdges) {
  ms_section(1);
  ele18_set& s = tk::geo_set({ms_box(1, 1, 0.1)});
  const double dt = increment(s, 1.0e30, false);
  ms_expect_within(dt, tk::hex_box_1x1x01);
  s.gauss = false;
  // alp 0.25: the squared 0.1 edges and height count 0.04, the shortest
  // length doubles and the increment with it
  EXPECT_NEAR(increment(s, 1.0e30, true, 0.25), 2.0 * dt, 1e-12 * dt);
}

TEST_F(SolagMassStep, InactiveElementsAreIgnored) {
  ms_section(1);
  ctrl_db::rleng = 0.0;
  ele18_set& s = tk::geo_set({ms_box(1, 1, 1), ms_box(0.01, 0.01, 0.01, 5.0)});
  s.pelems(2).p->active = false;
  EXPECT_NEAR(increment(s), ms_cube(), 1e-12);
  EXPECT_EQ(ctrl_db::rleng, 1.0);

  // only inactive elements: the increment and the reference length stay
  ele18_db::reset();
  ctrl_db::rleng = 0.0;
  ele18_set& t = tk::geo_set({ms_box(1, 1, 1)});
  t.head->active = false;
  EXPECT_EQ(increment(t, 3.0), 3.0);
  EXPECT_EQ(ctrl_db::rleng, 0.0);
  // the line of the first set only, the inactive element left out
  EXPECT_EQ(debug_file(), "     Reference side length:  rleng =    1.0000E+03 mm\n");
}

TEST_F(SolagMassStep, ReferenceLengthOfEqualElements) {
  ms_section(1);
  ctrl_db::rleng = 0.0;
  ele18_set& s = tk::geo_set({ms_box(2, 3, 0.5), ms_box(3, 2, 0.5, 10.0)});
  increment(s);
  EXPECT_EQ(ctrl_db::rleng, 0.5);
  EXPECT_EQ(ctrl_db::rlengmininplane, 2.0);  // the shortest in-plane edge of each element
  EXPECT_EQ(ctrl_db::rlengmaxinplane, 2.0);
  // a second call writes nothing more
  s.gauss = false;
  increment(s);
  EXPECT_EQ(debug_file(), "     Reference side length:  rleng =  500.0000E+00 mm\n");
}

// Shortest edges 1 and 2 (squared 1 and 4): the first and the last of the
// eleven bins hold as many, the first wins (p = 1).
TEST_F(SolagMassStep, ReferenceLengthFromTheFullestBin) {
  ms_section(1);
  ctrl_db::rleng = 0.0;
  ele18_set& s = tk::geo_set({ms_box(3, 3, 1), ms_box(3, 3, 2, 10), ms_box(3, 3, 1, 20), ms_box(3, 3, 2, 30)});
  increment(s);
  EXPECT_NEAR(ctrl_db::rleng, std::sqrt(1.0 + 3.0 * 0.064), 1e-15);
  EXPECT_EQ(ctrl_db::rlengmininplane, 3.0);
  EXPECT_EQ(ctrl_db::rlengmaxinplane, 3.0);

  // three elements of 3.17, one of 1: the last bin is the fullest (p = 11);
  // (3.17^2 - 1) x 10 / (3.17^2 - 1) rounds above 10, and the largest
  // elements still count in the last bin
  ele18_db::reset();
  ctrl_db::rleng = 0.0;
  ele18_set& t = tk::geo_set({ms_box(4, 4, 3.17), ms_box(4, 4, 3.17, 10), ms_box(4, 4, 1, 20), ms_box(4, 4, 3.17, 30)});
  increment(t);
  const double d = 3.17 * 3.17 - 1.0;
  ASSERT_GT(d * (10.0 / d), 10.0);
  EXPECT_NEAR(ctrl_db::rleng, std::sqrt(1.0 + d * 0.064 * 11), 1e-15);
  EXPECT_EQ(debug_file(),
            "     Reference side length:  rleng =    1.0918E+03 mm\n"
            "     Reference side length:  rleng =    2.7149E+03 mm\n");
}

TEST_F(SolagMassStep, LumpedMassesOfCubes) {
  // two unit cubes sharing the face x = 1 (nodes 2 3 7 6 of the first) and
  // an inactive (flat) element on nodes of the second
  tk::solag_nodes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {{0, 0, 0},
                                                            {1, 0, 0},
                                                            {1, 1, 0},
                                                            {0, 1, 0},
                                                            {0, 0, 1},
                                                            {1, 0, 1},
                                                            {1, 1, 1},
                                                            {0, 1, 1},
                                                            {2, 0, 0},
                                                            {2, 1, 0},
                                                            {2, 0, 1},
                                                            {2, 1, 1}});
  ms_section(1);
  ele18_set s;
  for (const fvec<int, 8>& l : {fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}, fvec<int, 8>{{2, 9, 10, 3, 6, 11, 12, 7}},
                                fvec<int, 8>{{9, 9, 9, 9, 10, 10, 10, 10}}}) {
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->lnods = l;
    e->matno = 1;
    add_ele18e(std::move(e), s.head, s.tail);
  }
  s.tail->active = false;
  rmat mass(3, 12);
  double sumat = 0.5;
  luma18(s.head.get(), mass, sumat, npo_db::coord);
  EXPECT_NEAR(sumat, 0.5 + 2.0 * ms_rho, 1e-15);
  const std::vector<int> shared = {2, 3, 6, 7};
  for (int n = 1; n <= 12; ++n) {
    const bool two = std::find(shared.begin(), shared.end(), n) != shared.end();
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(mass(i, n), (two ? 0.25 : 0.125) * ms_rho, 1e-14 * ms_rho) << n;
  }
}

// A section without a base material gives its own density.
TEST_F(SolagMassStep, LumpedMassOfASectionOfItsOwn) {
  ms_section(-1);
  ele18_set& s = tk::geo_set({ms_box(1, 2, 0.5)});
  rmat mass(3, 8);
  double sumat = 0.0;
  luma18(s.head.get(), mass, sumat, npo_db::coord);
  EXPECT_NEAR(sumat, ms_rho, 1e-14 * ms_rho);
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(mass(2, n), ms_rho / 8.0, 1e-14 * ms_rho);
}

TEST_F(SolagMassStep, FictitiousMasses) {
  struct row {
    const char* what;
    int kind;
    tk::hex8 box;
    bool sms;
    double shortest2, modulus;  // the squared edge and the modulus that give the increment
  };
  const double mu = ms_e / (2.0 * (1.0 + ms_nu));
  const double m = ms_e * ms_nu / ((1.0 + ms_nu) * (1.0 - 2.0 * ms_nu)) + 2.0 * mu;  // lambda + 2 mu
  const row rows[] = {
      {"type 1: Young's modulus", 1, ms_box(1, 1, 1), false, 1.0, ms_e},
      // thl 0.5: the 0.2 edges count 0.4 long
      {"type 1, selective mass scaling", 1, ms_box(1, 1, 0.2), true, 0.16, ms_e},
      {"type 1 without it", 1, ms_box(1, 1, 0.2), false, 0.04, ms_e},
      // skewed by 30 degrees: the height cos 30 below the unit edges
      {"type 1, skewed", 1, tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, std::sqrt(0.75)}), false, 0.75,
       ms_e},
      {"type 5: the dilatational modulus", 5, ms_box(1, 1, 1), false, 1.0, m},
      {"section matrix", -1, ms_box(1, 1, 1), false, 1.0, m},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    tk::card_deck d("");
    ms_section(w.kind);
    ele18_set& s = tk::geo_set({w.box});
    int istop = 0;
    gaus18(s, istop);
    rmat mass(3, 8);
    slum18(s.nelem, s.head.get(), mass, npo_db::coord, 0.9, 1.0, w.sms, 0.25, 0.5);
    const double vol = w.box[6][2];  // 1 x 1 x c
    const double want = vol / 8.0 * w.modulus / w.shortest2 / 0.81;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(mass(i, n), want, 1e-12 * want) << n;
  }
}

// A mass point with a non-positive Jacobian: the report names element 999,
// the other elements still get their masses, then the run stops.
TEST_F(SolagMassStep, InvertedElementsStopAfterTheLoop) {
  tk::hex8 inverted = ms_box(1, 1, 1);
  for (int n = 0; n < 4; ++n) std::swap(inverted[std::size_t(n)], inverted[std::size_t(n + 4)]);
  for (bool fictitious : {false, true}) {
    SCOPED_TRACE(fictitious);
    tk::card_deck d("");
    ms_section(1);
    ele18_set& s = tk::geo_set({inverted, ms_box(1, 1, 1, 5.0)});
    rmat mass(3, 16);
    double sumat = 0.0;
    const tk::stop_info st = tk::catch_stop([&] {
      if (fictitious)
        slum18(s.nelem, s.head.get(), mass, npo_db::coord, 1.0, 1.0, false, 0.0, 0.0);
      else
        luma18(s.head.get(), mass, sumat, npo_db::coord);
    });
    ASSERT_TRUE(st.stopped);
    EXPECT_EQ(st.message, fictitious ? "SLUM18: zero or negative volume: ELEMENT 1" : "LUMA18: zero or negative volume: ELEMENT 1");
    EXPECT_TRUE(tk::has_line(d.listing(), "           element number   999"));
    EXPECT_GT(mass(1, 16), 0.0);
  }
}
