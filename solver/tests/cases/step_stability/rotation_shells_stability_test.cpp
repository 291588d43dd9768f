// The critical time step of the shells with rotations (SHELQ, SHELT, SHREV)
// and of the BST triangle against the element's own stability: a free body
// of a few elements, given random nodal velocities (no mean), runs some
// thousands of steps at DTSCAL 0.8 and 0.9. The 3-D shells: a plate of 3 x 3
// unit cells (split into triangles for BST and SHELT) as thick as its cells,
// a twentieth of that, its cells sheared by their width, its cells of a
// short side. SHREV: a line of elements in plane stress, plane strain and
// axisymmetry, as long as thick, thin, short (a fifth of the thickness) and,
// in plane stress, with directors given 10 to 40 degrees off the normal of
// the line. An increment above the element's stable one makes its highest
// mode grow by a factor each step, so the run stops or the nodes move far
// beyond what their velocities carry them; a stable run keeps every
// displacement within a few times v t.
//
// The disabled test DISABLED_HighestStableFactors finds, per family, shape
// and Poisson's ratio, the highest stable DTSCAL by bisection and prints
// it (run it with --gtest_also_run_disabled_tests): it should lie between
// 1 and 1.5, the estimate being no more careful than it must be.
//
// BST's Hill-plastic case runs in two strategies. The first, at the
// default DTSCAL, yields the body: its velocities reach ten times the
// yield strain. A body in plastic flow measures no step bound: its
// tangent is softer than the elastic stiffness the bound takes, so that
// a single run that yields throughout kept its energy balanced to 1.84
// times the step on jittered meshes at nu 0.49, and the yield caps the
// displacements of a mode that grows (bounded to 2.98 times the step).
// The second strategy runs the yielded body, its stresses, strains and
// thickness as the flow left them, at the DTSCAL in question, its
// velocities a hundredth of the first ones (a tenth of the yield strain),
// so that the body unloads and reloads elastically, as every unloading
// does, with the stiffness the bound takes: a step above the stable one
// makes energy from nothing, and the strategy's energy balance stops the
// run beyond ten times the energy put in (a step 5 % inside the stable one
// keeps it below 2, below 1.5 at DTSCAL 0.9; an unstable one takes it to
// 1e3 and beyond within a few percent of the stable limit). Velocities a thirtieth of
// the first ones still yield the body enough to run to 1.62 times the
// step. The elastic BST cases run the same law (HILL48 that never
// yields).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testkit/free_body_runs.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

constexpr double sr_e = 210000.0, sr_rho = 7.85e-9;
constexpr int sr_steps = 2500;  // increments of the reference step in a run
// Hill's plastic case: the largest energy balance error of the unloaded
// body's strategy, and its velocities against those of the first
constexpr double sr_hill_ebtol = 10.0, sr_hill_unloaded = 0.01;

enum class sr_form { bst, rbst, shelq, shelt1, shelt3, shrev };
// BST's variants: its standard approach, its quadratic approach, and
// Hill's anisotropic law yielding from the first steps.
enum class sr_bst { standard, quadratic, hill_plastic };
struct sr_family {
  const char* name;
  sr_form form;
  int ntype = 0, nnode = 0;  // SHREV: the problem type and the nodes of an element
  sr_bst bst = sr_bst::standard;
  bool quad = false;  // SHELT of three shear points: the QUAD membrane patch
};
// RBST runs its stability cases in the shared test of the other families
// (step_stability_test.cpp); here it has its factors only.
const sr_family sr_families[] = {
    {"BST", sr_form::bst},
    {"BST quadratic", sr_form::bst, 0, 0, sr_bst::quadratic},
    {"BST Hill plastic", sr_form::bst, 0, 0, sr_bst::hill_plastic},
    {"RBST", sr_form::rbst},
    {"SHELQ", sr_form::shelq},
    {"SHELT three shear points", sr_form::shelt1},
    {"SHELT three shear points QUAD", sr_form::shelt1, 0, 0, sr_bst::standard, true},
    {"SHELT six nodes", sr_form::shelt3},
    {"SHREV plane stress", sr_form::shrev, 1, 2},
    {"SHREV plane stress three nodes", sr_form::shrev, 1, 3},
    {"SHREV plane strain", sr_form::shrev, 2, 2},
    {"SHREV axisymmetric", sr_form::shrev, 3, 2},
    {"SHREV axisymmetric three nodes", sr_form::shrev, 3, 3},
};

// The shapes: thick (cells as wide as thick), thin (a twentieth), sheared
// cells (SHREV: a zigzag line, its elements 45 degrees off the axis), cells
// of a short side (SHREV: elements a fifth as long as thick), and for SHREV
// in plane stress directors tilted by 10 to 40 degrees.
// The plates also come irregular: jittered (4 x 4 cells, the inner nodes
// moved by up to 0.3 of a cell, each cell cut along a diagonal drawn at
// random), graded (cells of widths 0.25, 0.5, 1 and 2 along x), random (3
// x 3 cells, each of four triangles about a node moved off its centre, the
// inner nodes moved too: the fans of a Delaunay-like mesh, angles down to
// about 16 degrees) and curved (the 3 x 3 plate bent to a cylindrical
// panel of radius 3, an arc of one radian), all a tenth as thick as a cell.
enum class sr_shape { thick, thin, sheared, short_side, tilt10, tilt20, tilt30, tilt40, jittered, graded, random,
                      curved };
constexpr sr_shape sr_shapes[] = {sr_shape::thick,  sr_shape::thin,     sr_shape::sheared, sr_shape::short_side,
                                  sr_shape::tilt10, sr_shape::tilt20,   sr_shape::tilt30,  sr_shape::tilt40,
                                  sr_shape::jittered, sr_shape::graded, sr_shape::random,  sr_shape::curved};
bool sr_irregular(sr_shape s) {
  return s == sr_shape::jittered || s == sr_shape::graded || s == sr_shape::random || s == sr_shape::curved;
}
const char* sr_shape_name(sr_shape s) {
  switch (s) {
    case sr_shape::thick: return "thick";
    case sr_shape::thin: return "thin";
    case sr_shape::sheared: return "sheared";
    case sr_shape::short_side: return "short side";
    case sr_shape::tilt10: return "director 10 degrees off";
    case sr_shape::tilt20: return "director 20 degrees off";
    case sr_shape::tilt30: return "director 30 degrees off";
    case sr_shape::jittered: return "jittered";
    case sr_shape::graded: return "graded";
    case sr_shape::random: return "random";
    case sr_shape::curved: return "curved";
    default: return "director 40 degrees off";
  }
}
double sr_tilt(sr_shape s) {
  switch (s) {
    case sr_shape::tilt10: return 10.0;
    case sr_shape::tilt20: return 20.0;
    case sr_shape::tilt30: return 30.0;
    case sr_shape::tilt40: return 40.0;
    default: return 0.0;
  }
}
// The irregular plates are the shells' but SHREV's (the random one not for
// SHELT, which its mid-side nodes make long to run, nor for SHELQ, whose
// quadrilaterals take no fans of triangles).
bool sr_applies(const sr_family& f, sr_shape s) {
  if (sr_irregular(s))
    return f.form != sr_form::shrev && f.form != sr_form::rbst &&
           (s != sr_shape::random || f.form == sr_form::bst);
  return sr_tilt(s) == 0.0 || (f.form == sr_form::shrev && f.ntype == 1);
}

struct sr_mesh {
  std::vector<std::array<double, 4>> x;  // node n + 1: its coordinates (and SHREV's nodal angle)
  std::vector<std::vector<int>> cells;
  std::vector<bool> moves;  // the node gets a velocity (not SHELT's mid-side nodes)
  double thick = 1.0, hmin = 1.0;
};

// The mesh of family f in shape s.
sr_mesh sr_mesh_of(const sr_family& f, sr_shape s) {
  sr_mesh m;
  m.thick = s == sr_shape::thin ? 0.05 : s == sr_shape::thick ? 1.0 : s == sr_shape::random ? 0.25 : 0.1;
  if (f.form == sr_form::shrev) {
    // A line of 4 elements along x (from x = 2 in axisymmetry), a zigzag
    // for the sheared shape; middle nodes of three-node elements half-way.
    const double len = s == sr_shape::short_side ? 0.2 : 1.0;
    if (s == sr_shape::short_side) m.thick = 1.0;
    const double x0 = f.ntype == 3 ? 2.0 : 0.0, tilt = sr_tilt(s);
    const int ends = 5, per = f.nnode - 1;
    for (int k = 0; k < ends - 1; ++k)
      for (int j = 0; j < per; ++j) {
        const double t = double(j) / per;
        const double y0 = s == sr_shape::sheared ? (k % 2) * len : 0.0;
        const double y1 = s == sr_shape::sheared ? ((k + 1) % 2) * len : 0.0;
        m.x.push_back({x0 + (k + t) * len, y0 + t * (y1 - y0), 0.0, tilt});
      }
    m.x.push_back({x0 + (ends - 1) * len, s == sr_shape::sheared ? ((ends - 1) % 2) * len : 0.0, 0.0, tilt});
    for (int k = 0; k < ends - 1; ++k) {
      std::vector<int> c;
      for (int j = 0; j <= per; ++j) c.push_back(k * per + j + 1);
      m.cells.push_back(c);
    }
    m.moves.assign(m.x.size(), true);
    m.hmin = std::min(len, m.thick);
    return m;
  }
  const int n = s == sr_shape::random ? 6 : s == sr_shape::jittered || s == sr_shape::graded ? 4 : 3;
  const double dy = s == sr_shape::short_side ? 0.2 : 1.0, shear = s == sr_shape::sheared ? 1.0 : 0.0;
  m.hmin = s == sr_shape::graded ? 0.25 : s == sr_shape::jittered || s == sr_shape::random ? 0.4 : dy;
  std::mt19937 gen(11u);
  const auto jitter = [&gen](double a) { return (double(gen()) / 4294967295.0 * 2.0 - 1.0) * a; };
  const double graded_at[5] = {0.0, 0.25, 0.75, 1.75, 3.75};
  auto lab = [n](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      double x = s == sr_shape::graded ? graded_at[i] : i * 1.0 + shear * j * dy, y = j * dy;
      if (inner && (s == sr_shape::jittered || s == sr_shape::random)) {
        const double a = s == sr_shape::jittered ? 0.3 : 0.15;
        x += jitter(a);
        y += jitter(a);
      }
      m.x.push_back({x, y, 0.0, 0.0});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = lab(i, j), b = lab(i + 1, j), c = lab(i + 1, j + 1), d = lab(i, j + 1);
      if (f.form == sr_form::shelq) {
        m.cells.push_back({a, b, c, d});
      } else if (s == sr_shape::random) {
        // a fan of four about a node near the cell's centre
        double cx = 0.0, cy = 0.0;
        for (int k : {a, b, c, d}) {
          cx += 0.25 * m.x[std::size_t(k - 1)][0];
          cy += 0.25 * m.x[std::size_t(k - 1)][1];
        }
        m.x.push_back({cx + jitter(0.2), cy + jitter(0.2), 0.0, 0.0});
        const int o = int(m.x.size());
        m.cells.push_back({a, b, o});
        m.cells.push_back({b, c, o});
        m.cells.push_back({c, d, o});
        m.cells.push_back({d, a, o});
      } else if (s == sr_shape::jittered && (gen() & 1u)) {
        m.cells.push_back({a, b, d});
        m.cells.push_back({b, c, d});
      } else {
        m.cells.push_back({a, b, c});
        m.cells.push_back({a, c, d});
      }
    }
  if (s == sr_shape::curved)
    for (auto& p : m.x) {
      const double r = 3.0, phi = p[0] / r;
      p = {r * std::sin(phi), p[1], r * (1.0 - std::cos(phi)), 0.0};
    }
  m.moves.assign(m.x.size(), true);
  if (f.form == sr_form::shelt1 || f.form == sr_form::shelt3) {
    // The mid-side nodes (sides 1-2, 2-3, 3-1), one a side of the mesh.
    std::map<std::pair<int, int>, int> mid;
    for (auto& c : m.cells) {
      const std::array<int, 3> v = {c[0], c[1], c[2]};
      for (int k = 0; k < 3; ++k) {
        const int p = v[std::size_t(k)], q = v[std::size_t((k + 1) % 3)];
        const auto key = std::minmax(p, q);
        auto it = mid.find(key);
        if (it == mid.end()) {
          const auto& xp = m.x[std::size_t(p - 1)];
          const auto& xq = m.x[std::size_t(q - 1)];
          m.x.push_back({0.5 * (xp[0] + xq[0]), 0.5 * (xp[1] + xq[1]), 0.0, 0.0});
          m.moves.push_back(false);
          it = mid.emplace(key, int(m.x.size())).first;
        }
        c.push_back(it->second);
      }
    }
  }
  return m;
}

struct sr_case {
  std::string data;
  double endtm = 0.0, v0 = 0.0;  // of the first strategy
  int ndime = 3;
};

// The data file of a free body of family f and shape s, Poisson's ratio nu,
// step factor dtscal; its end time sr_steps increments of half the
// dilatational wave's time across the smallest spacing. Hill's plastic
// case: a first strategy of that length at DTSCAL 0.8 and a second at
// dtscal.
sr_case sr_data(const sr_family& f, sr_shape s, double nu, double dtscal) {
  const sr_mesh m = sr_mesh_of(f, s);
  const bool shrev = f.form == sr_form::shrev, rotations = f.form != sr_form::bst && f.form != sr_form::rbst;
  const int ndime = shrev ? 2 : 3, ndofn = shrev || !rotations ? 3 : 5;
  const double lambda = sr_e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu)), mu = sr_e / (2.0 * (1.0 + nu));
  const double cd = std::sqrt((lambda + 2.0 * mu) / sr_rho);
  const bool hill = f.bst == sr_bst::hill_plastic;
  const double first_dtscal = hill ? 0.8 : dtscal;
  sr_case c;
  c.endtm = sr_steps * first_dtscal * m.hmin / cd * 0.5;
  c.v0 = 1.0e-4 * cd;
  c.ndime = ndime;

  const std::vector<std::array<double, 3>> v = tk::free_body_velocities(m.x.size(), ndime, c.v0, m.moves);

  std::ostringstream d;
  d.precision(12);
  d << "TITLE: free body\nCONTROL: NDIME = " << ndime << ", NDOFN = " << ndofn << (rotations ? ", NEULR = 1" : "")
    << (shrev ? ", NTYPE = " + std::to_string(f.ntype) : "") << ", OFFAEM\nTIME: ENDTM = " << c.endtm
    << ", DTSCAL = " << first_dtscal << "\nOUTPUT: TOUTD = " << c.endtm / 10.0
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n";
  for (std::size_t n = 0; n < m.x.size(); ++n) {
    d << n + 1;
    for (int i = 0; i < ndime; ++i) d << " " << m.x[n][std::size_t(i)];
    if (shrev) d << " " << m.x[n][3];
    d << "\n";
  }
  // BST takes a material of type 2 (an elastic-plastic one that never yields here)
  // (Hill's plastic variant yields at a tenth of the strain the velocities
  // reach, its r-values 0.6 and 2)
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, "
    << (f.form == sr_form::bst ? "HILL48, IHLINE, MATYPE = 2" : "MATYPE = 1, ELASTI") << "\nYOUNG = " << sr_e
    << ", POISS = " << nu << ", DENS = " << sr_rho << "\n"
    << (f.form != sr_form::bst ? ""
        : hill                 ? "UNIAX = 2.0, HARDS = 1000, R0 = 0.6, R45 = 2.0, R90 = 1.2\n"
                               : "UNIAX = 1.0E9, HARDS = 1000, RM = 1.0\n")
    << "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = ";
  switch (f.form) {
    case sr_form::bst: d << "SHELL1\nNUMAT = 1, THICK = " << m.thick << "\n"; break;
    case sr_form::rbst: d << "SHELL2\nNUMAT = 1, THICK = " << m.thick << ", NLAYR = 3\n"; break;
    case sr_form::shrev: d << "SHREV1\nNUMAT = 1, THICK = " << m.thick << "\n"; break;
    default: d << "SHELL4\nNUMAT = 1, THICK = " << m.thick << "\n";
  }
  d << "END_SECTION\nSET_DEFINITION\nELM_TYPE: ";
  switch (f.form) {
    case sr_form::bst:
      d << "BST, ELSNAM = 'BODY'\nNREQS = 0" << (f.bst == sr_bst::quadratic ? ", QUAD" : "") << "\n";
      break;
    case sr_form::rbst: d << "RBST, ELSNAM = 'BODY'\nNREQS = 0\n"; break;
    case sr_form::shelq: d << "SHELQ, ELSNAM = 'BODY'\nNREQS = 0\n"; break;
    case sr_form::shelt1:
      d << "SHELT, ELSNAM = 'BODY'\nNREQS = 0, STYPE = 0, NGAUS = 1" << (f.quad ? ", QUAD" : "") << "\n";
      break;
    case sr_form::shelt3: d << "SHELT, ELSNAM = 'BODY'\nNREQS = 0, STYPE = 0\n"; break;
    case sr_form::shrev: d << "SHREV, ELSNAM = 'BODY'\nNNODE = " << f.nnode << ", NREQS = 0\n"; break;
  }
  for (std::size_t e = 0; e < m.cells.size(); ++e) {
    d << e + 1 << " 1";
    for (int n : m.cells[e]) d << " " << n;
    d << "\n";
  }
  // The history of the vertices (one card of at most 88 columns: SHELT's
  // mid-side nodes, which follow the vertices, are left out, and so are the
  // random mesh's nodes after its first 24).
  const std::size_t shown = std::min<std::size_t>(std::size_t(std::count(m.moves.begin(), m.moves.end(), true)), 24);
  tk::write_free_body_end(d, shown, v, ndime, m.moves);
  c.data = d.str();
  if (hill) {
    // The unloaded body at dtscal, its velocities replaced.
    c.data.erase(c.data.rfind("END_DATA\n"));
    const double endtm = c.endtm + sr_steps * dtscal * m.hmin / cd * 0.5;
    std::ostringstream u;
    u.precision(12);
    u << "NEW_STRATEGY\nTITLE: unloaded\nTIME: ENDTM = " << endtm << ", DTSCAL = " << dtscal
      << ", EBTOL = " << sr_hill_ebtol << "\nOUTPUT: TOUTD = " << (endtm - c.endtm) / 10.0
      << "\nEND_CONTROL\nINITIAL_CONDITIONS\nVELOCITY\n";
    for (std::size_t n = 0; n < v.size(); ++n) {
      u << n + 1;
      for (int i = 0; i < ndime; ++i) u << " " << v[n][std::size_t(i)] * sr_hill_unloaded;
      u << "\n";
    }
    u << "END_VELOCITY\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
    c.data += u.str();
  }
  return c;
}

// Runs the case (testkit/free_body_runs.h): empty when it ended normally
// within its bound (Hill's plastic case: the first strategy within it, the
// second within its energy balance), else why not.
std::string sr_run(const sr_family& f, sr_shape s, double nu, double dtscal) {
  const sr_case c = sr_data(f, s, nu, dtscal);
  return tk::free_body_run(c.data, c.ndime, c.v0, c.endtm);
}

constexpr double sr_poisson[] = {0.0, 0.3, 0.35, 0.45, 0.49};

class RotationShellStability : public testing::TestWithParam<int> {};

// Every shape and Poisson's ratio at DTSCAL 0.9; at 0.8 (which a linear
// central-difference step stable at 0.9 keeps stable) nu = 0.3 only.
TEST_P(RotationShellStability, AFreeBodyWithRandomVelocitiesStaysBoundedAtDtscal08And09) {
  const sr_family& f = sr_families[GetParam()];
  if (f.form == sr_form::rbst) GTEST_SKIP() << "RBST runs these cases in the shared stability test";
  for (sr_shape s : sr_shapes) {
    if (!sr_applies(f, s)) continue;
    for (double nu : sr_poisson)
      for (double dtscal : {0.8, 0.9}) {
        if (dtscal == 0.8 && nu != 0.3) continue;
        const std::string why = sr_run(f, s, nu, dtscal);
        EXPECT_EQ(why, "") << f.name << ", " << sr_shape_name(s) << ", nu " << nu << ", DTSCAL " << dtscal;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, RotationShellStability, testing::Range(0, int(std::size(sr_families))),
                         [](const testing::TestParamInfo<int>& i) {
                           std::string n = sr_families[i.param].name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// Nor is BST's bound more careful than it must be: plates of both
// approaches and of the yielded Hill law, regular and irregular, fail at
// DTSCAL 1.5 (the membrane and the bending bounded apart, their masses
// shared in proportion to the demands, left the quadratic approach stable
// to 1.84 on the thick plate and 1.57 on the thin one).
TEST(RotationShellStability, BstPlatesOfBothApproachesFailAtDtscal15) {
  for (const sr_family& f : sr_families) {
    if (f.form != sr_form::bst) continue;
    for (sr_shape s : {sr_shape::thick, sr_shape::thin, sr_shape::sheared, sr_shape::jittered, sr_shape::random,
                       sr_shape::curved})
      EXPECT_NE(sr_run(f, s, 0.3, 1.5), "") << f.name << ", " << sr_shape_name(s);
  }
}

// The energy balance counts the work of the plastic flow as internal
// energy: the yielding Hill body of the thick and the random plates
// (the first strategy of its case) ends with its kinetic energy and its
// internal work adding up to the kinetic energy of its initial
// velocities, worked out from the lumped masses of its triangles (a third
// of each element's mass at each of its nodes), while the flow has taken
// most of that energy, far beyond the share an elastic body keeps as
// strain energy (about half).
TEST(RotationShellStability, TheYieldingHillBodysPlasticWorkIsInItsInternalEnergy) {
  const sr_family& f = sr_families[2];
  ASSERT_EQ(f.bst, sr_bst::hill_plastic);
  for (sr_shape s : {sr_shape::thick, sr_shape::random}) {
    SCOPED_TRACE(sr_shape_name(s));
    const sr_case c = sr_data(f, s, 0.3, 0.8);
    const sr_mesh m = sr_mesh_of(f, s);
    std::vector<double> mass(m.x.size(), 0.0);
    for (const auto& e : m.cells) {
      const auto& a = m.x[std::size_t(e[0] - 1)];
      const auto& b = m.x[std::size_t(e[1] - 1)];
      const auto& d = m.x[std::size_t(e[2] - 1)];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
      const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      const double area = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int k : e) mass[std::size_t(k - 1)] += sr_rho * m.thick * area / 3.0;
    }
    const auto v = tk::free_body_velocities(m.x.size(), 3, c.v0, m.moves);
    double start = 0.0;
    for (std::size_t k = 0; k < v.size(); ++k)
      start += 0.5 * mass[k] * (v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]);

    tk::tmpdir dir;
    tk::spit(dir.file("body.dat"), c.data);
    const tk::run_result r = tk::run_vosk({"body.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen;
    std::istringstream ebl(tk::slurp(dir.file("body.@1.ebl")));
    std::string line, last;
    std::getline(ebl, line);  // the heading
    while (std::getline(ebl, line))
      if (!line.empty()) last = line;
    std::istringstream row(last);
    double time = 0.0, kinetic = 0.0, internal = 0.0;
    row >> time >> kinetic >> internal;
    ASSERT_TRUE(row) << last;
    EXPECT_NEAR(time, c.endtm, 1e-4 * c.endtm);  // five digits
    EXPECT_NEAR(kinetic + internal, start, 1e-3 * start) << last;
    EXPECT_GT(internal, 0.8 * start) << last;
  }
}

// Nor are SHELQ's and the three-shear-point SHELT's bounds of their
// elements' stiffness: every plate of theirs fails at DTSCAL 1.5 (the
// plane-stress wave across the smallest height left jittered SHELT plates
// stable to 1.7, the element's own membrane in place of the QUAD patch's
// to 1.58, the gradients' bound at the points jittered SHELQ plates to
// 1.59).
TEST(RotationShellStability, ShelqAndThreeShearPointSheltPlatesFailAtDtscal15) {
  for (const sr_family& f : sr_families) {
    if (f.form != sr_form::shelq && f.form != sr_form::shelt1) continue;
    for (sr_shape s : sr_shapes) {
      if (sr_applies(f, s)) {
        EXPECT_NE(sr_run(f, s, 0.3, 1.5), "") << f.name << ", " << sr_shape_name(s);
      }
    }
  }
}

// The highest stable DTSCAL by bisection between 0.3 and 3 (to 1/512 of
// the interval), per family, shape and Poisson's ratio.
TEST_P(RotationShellStability, DISABLED_HighestStableFactors) {
  const sr_family& f = sr_families[GetParam()];
  for (sr_shape s : sr_shapes) {
    if (!sr_applies(f, s)) continue;
    std::string line = std::string(f.name) + ", " + sr_shape_name(s) + ":";
    for (double nu : sr_poisson) {
      const double lo = tk::highest_stable_factor([&](double dtscal) { return sr_run(f, s, nu, dtscal).empty(); });
      char b[32];
      std::snprintf(b, sizeof b, " %.3f", lo);
      line += b;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
}

}  // namespace
