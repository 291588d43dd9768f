// The critical time step of every solid family against the element's own
// stability: a free body of a few elements, given random nodal velocities
// (no mean), runs some thousands of steps at DTSCAL 0.8 and 0.9 in each of
// the shapes the family has (cubes; a thin sheet, its height a twentieth of
// its width; a block whose top is sheared by its height; cells with one
// short side, which split into prisms and tetrahedra with a short side) and
// for Poisson's ratio 0, 0.3, 0.35, 0.45, 0.49. An increment above the
// element's stable one makes its highest mode grow by a factor each step,
// so the run stops (an inverted element, a value that is not finite) or the
// nodes move far beyond what their velocities carry them; a stable run
// keeps every displacement within a few times v t.
//
// The disabled test DISABLED_HighestStableFactors finds, per family, shape
// and Poisson's ratio, the highest stable DTSCAL by bisection and prints
// it (run it with --gtest_also_run_disabled_tests): it should lie between
// 1 and 1.5, the estimate being no more careful than it must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double st_e = 210000.0, st_rho = 7.85e-9;
constexpr int st_steps = 3000;  // the run lasts about 0.6 to 0.9 of this many steps

using st_cell = std::vector<int>;
struct st_mesh {
  std::vector<std::array<double, 3>> x;  // node n + 1 at x[n]
  std::vector<st_cell> cells;
  double hmin = 1.0;  // the smallest spacing of the grid
};

enum class st_shape { cube, thin, sheared, short_side };
constexpr st_shape st_shapes[] = {st_shape::cube, st_shape::thin, st_shape::sheared, st_shape::short_side};
const char* st_shape_name(st_shape s) {
  switch (s) {
    case st_shape::cube: return "cubes";
    case st_shape::thin: return "thin sheet";
    case st_shape::sheared: return "sheared block";
    default: return "short side";
  }
}

// 2 x 2 x 1 hexahedral cells (nodes 1-4 below, 5-8 above).
st_mesh st_box(st_shape s) {
  const double dy = s == st_shape::short_side ? 0.2 : 1.0, dz = s == st_shape::thin ? 0.05 : 1.0;
  const double shear = s == st_shape::sheared ? 1.0 : 0.0;
  st_mesh m;
  m.hmin = std::min(dy, dz);
  auto lab = [](int i, int j, int k) { return k * 9 + j * 3 + i + 1; };
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) m.x.push_back({i * 1.0 + shear * k * dz, j * dy, k * dz});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      m.cells.push_back({lab(i, j, 0), lab(i + 1, j, 0), lab(i + 1, j + 1, 0), lab(i, j + 1, 0), lab(i, j, 1),
                         lab(i + 1, j, 1), lab(i + 1, j + 1, 1), lab(i, j + 1, 1)});
  return m;
}

// Each cell as two prisms, or as six tetrahedra about its diagonal 1-7.
void st_prisms(st_mesh& m) {
  std::vector<st_cell> out;
  for (const st_cell& c : m.cells) {
    out.push_back({c[0], c[1], c[2], c[4], c[5], c[6]});
    out.push_back({c[0], c[2], c[3], c[4], c[6], c[7]});
  }
  m.cells = out;
}
void st_tetrahedra(st_mesh& m) {
  static constexpr int t[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  std::vector<st_cell> out;
  for (const st_cell& c : m.cells)
    for (const auto& q : t) out.push_back({c[q[0]], c[q[1]], c[q[2]], c[q[3]]});
  m.cells = out;
}

enum class st_cells { hexahedra, prisms, tetrahedra };
struct st_family {
  const char* name;      // the test's name of it
  const char* elm_type;  // the ELM_TYPE word
  st_cells cells;
  const char* options;  // the set's cards before its elements
  bool thermal;         // a coupled thermo-mechanical family (material type 4)
  bool nelem;           // the set card gives NELEM
};

const st_family st_families[] = {
    {"SOLAG", "SOLAG", st_cells::hexahedra, "NGAUS = 8\n", false, false},
    {"SSOLAG", "SSOLAG", st_cells::hexahedra, "NGAUS = 2\n", false, false},
    {"SPRISM", "SPRISM", st_cells::prisms, "NGAUS = 2\n", false, false},
    {"TSOLAG", "TSOLAG", st_cells::hexahedra, "", true, false},
    {"TSSOLA", "TSSOLA", st_cells::hexahedra, "", true, false},
    {"SOLID", "SOLID", st_cells::hexahedra, "NGAUS = 8, NREQS = 0\n", false, true},
    {"PRISM", "PRISM", st_cells::prisms, "", false, false},
    {"TETRA standard", "TETRA", st_cells::tetrahedra, "STANDA\n", false, false},
    {"TETRA nodal", "TETRA", st_cells::tetrahedra, "", false, false},
};

struct st_case {
  std::string data;
  double endtm = 0.0, v0 = 0.0;
};

// The data file of a free body of family f and shape s, Poisson's ratio nu,
// step factor dtscal; its end time about st_steps increments of the
// dilatational wave across the smallest spacing.
st_case st_data(const st_family& f, st_shape s, double nu, double dtscal) {
  st_mesh m = st_box(s);
  if (f.cells == st_cells::prisms) st_prisms(m);
  if (f.cells == st_cells::tetrahedra) st_tetrahedra(m);
  // POISS = 0 of the thermal material reads as no value: a ratio that rounds to it
  if (f.thermal && nu == 0.0) nu = 1.0e-4;
  const double lambda = st_e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu)), mu = st_e / (2.0 * (1.0 + nu));
  const double cd = std::sqrt((lambda + 2.0 * mu) / st_rho);
  st_case c;
  c.endtm = st_steps * dtscal * m.hmin / cd * 0.6;
  c.v0 = 1.0e-4 * cd;

  // Velocities from a fixed seed, their mean taken out (no drift of the body).
  std::mt19937 gen(20261228u);
  std::vector<std::array<double, 3>> v(m.x.size());
  std::array<double, 3> mean{};
  for (auto& w : v)
    for (int i = 0; i < 3; ++i) {
      w[i] = (double(gen()) / 4294967295.0 * 2.0 - 1.0) * c.v0;
      mean[i] += w[i] / double(v.size());
    }

  std::ostringstream d;
  d.precision(12);
  d << "TITLE: free body\nCONTROL: NDIME = 3, NDOFN = 3, OFFAEM" << (f.thermal ? ", COUPLE, NDOFT = 1" : "") << "\n"
    << "TIME: ENDTM = " << c.endtm << ", DTSCAL = " << dtscal << "\nOUTPUT: TOUTD = " << c.endtm / 10.0 << "\n"
    << (f.thermal ? "THERMAL: TDTUSE = 0\n" : "") << "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n";
  for (std::size_t n = 0; n < m.x.size(); ++n)
    d << n + 1 << " " << m.x[n][0] << " " << m.x[n][1] << " " << m.x[n][2] << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n";
  if (f.thermal)
    d << "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHNONE, THERMA\nDENS = " << st_rho << ", YOUNG = " << st_e
      << ", POISS = " << nu << "\nUNIAX = 1.0E9\nHCAPC = 4.6E8, HCOND = 50\n";
  else
    d << "DEFINITION: MATNO = 1, MATYPE = " << (f.nelem ? "3, ELASTI" : "1") << "\nYOUNG = " << st_e
      << ", POISS = " << nu << ", DENS = " << st_rho << "\n";
  d << "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\nSET_DEFINITION\n"
    << "ELM_TYPE: " << f.elm_type << ", ELSNAM = 'BODY'";
  if (f.nelem) d << ", NELEM = " << m.cells.size();
  d << "\n" << f.options;
  for (std::size_t e = 0; e < m.cells.size(); ++e) {
    d << e + 1 << " 1";
    for (int n : m.cells[e]) d << " " << n;
    d << "\n";
  }
  d << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n";
  for (std::size_t n = 0; n < m.x.size(); ++n) d << n + 1 << (n + 1 < m.x.size() ? " " : "\n");
  d << "END_DISPLACEMENTS\nEND_HISTORY\nINITIAL_CONDITIONS\nVELOCITY\n";
  for (std::size_t n = 0; n < v.size(); ++n)
    d << n + 1 << " " << v[n][0] - mean[0] << " " << v[n][1] - mean[1] << " " << v[n][2] - mean[2] << "\n";
  d << "END_VELOCITY\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  c.data = d.str();
  return c;
}

// Runs the case; an empty text when it ended normally with every
// displacement within 5 v t (v the largest velocity, sqrt(3) v0), else why not.
std::string st_run(const st_family& f, st_shape s, double nu, double dtscal) {
  const st_case c = st_data(f, s, nu, dtscal);
  tk::tmpdir dir;
  tk::spit(dir.file("body.dat"), c.data);
  const tk::run_result r = tk::run_vosk({"body.dat", "CPU=1"}, dir.path().string());
  if (r.status != 0) return "the run stopped with status " + std::to_string(r.status);
  const rs::history h = rs::read_history(dir.file("body.@1.p11"));
  double umax = 0.0;
  for (const auto& rec : h.values)
    for (double u : rec) umax = std::max(umax, std::isfinite(u) ? std::abs(u) : HUGE_VAL);
  const double bound = 5.0 * std::sqrt(3.0) * c.v0 * c.endtm;
  if (h.values.size() < 5) return "only " + std::to_string(h.values.size()) + " history records";
  if (!(umax <= bound)) return "a displacement of " + std::to_string(umax / bound * 5.0) + " v t";
  return "";
}

constexpr double st_poisson[] = {0.0, 0.3, 0.35, 0.45, 0.49};

class StepStability : public testing::TestWithParam<int> {};

TEST_P(StepStability, AFreeBodyWithRandomVelocitiesStaysBoundedAtDtscal08And09) {
  const st_family& f = st_families[GetParam()];
  for (st_shape s : st_shapes)
    for (double nu : st_poisson)
      for (double dtscal : {0.8, 0.9}) {
        const std::string why = st_run(f, s, nu, dtscal);
        EXPECT_EQ(why, "") << f.name << ", " << st_shape_name(s) << ", nu " << nu << ", DTSCAL " << dtscal;
      }
}

INSTANTIATE_TEST_SUITE_P(Families, StepStability, testing::Range(0, int(std::size(st_families))),
                         [](const testing::TestParamInfo<int>& i) {
                           std::string n = st_families[i.param].name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// The highest stable DTSCAL by bisection between 0.3 and 3 (to 1/512 of
// the interval), per family, shape and Poisson's ratio.
TEST(StepStabilityFactors, DISABLED_HighestStableFactors) {
  for (const st_family& f : st_families)
    for (st_shape s : st_shapes) {
      std::string line = std::string(f.name) + ", " + st_shape_name(s) + ":";
      for (double nu : st_poisson) {
        double lo = 0.3, hi = 3.0;
        if (!st_run(f, s, nu, lo).empty()) {
          hi = lo = 0.0;
        } else if (st_run(f, s, nu, hi).empty()) {
          lo = hi;
        } else {
          for (int k = 0; k < 9; ++k) {
            const double mid = 0.5 * (lo + hi);
            (st_run(f, s, nu, mid).empty() ? lo : hi) = mid;
          }
        }
        char b[32];
        std::snprintf(b, sizeof b, " %.3f", lo);
        line += b;
      }
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
}

}  // namespace
