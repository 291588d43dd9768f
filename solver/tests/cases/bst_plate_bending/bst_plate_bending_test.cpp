// Whole runs of square BST plates (side 100, thickness 1, E 210000,
// Poisson's ratio 0.3, an elastic SHELL1 section) on 8 x 8 cells whose
// diagonals are drawn at random and whose inner nodes are moved by up to a
// fifth of a cell (or diagonals alternating cell by cell), brought to rest
// by mass-proportional damping, against thin-plate theory,
// D = E t^3 / (12 (1 - nu^2)):
//  - held at three corners and loaded by P at the fourth, a constant
//    twisting moment: P a^2 / (2 D (1 - nu)) under the load;
//  - simply supported under a uniform pressure q: 0.00406 q a^4 / D.
// The averaged side gradients gave about a third (alternating) and a half
// (random) of the twist. solver/tools/plate_bending.py runs the whole table.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr int n = 8;
constexpr double a = 100.0, t = 1.0, e = 210000.0, nu = 0.3, rho = 7.85e-9;
const double d = e * t * t * t / (12.0 * (1.0 - nu * nu));

std::string plate(bool random, bool twist) {
  const double h = a / n;
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> move(-0.2, 0.2);
  std::bernoulli_distribution diag(0.5);
  auto node = [](int i, int j) { return j * (n + 1) + i + 1; };
  const double period = twist ? 2 * std::numbers::pi / std::sqrt(2 * d * (1 - nu) / (a * a) / (rho * t * a * a / 9))
                              : 2 * std::numbers::pi / (2 * std::numbers::pi * std::numbers::pi / (a * a) *
                                                        std::sqrt(d / (rho * t)));
  const int watch = twist ? node(n, n) : node(n / 2, n / 2);
  std::ostringstream o;
  o.precision(10);
  o << "TITLE: Plate bending\nCONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = " << 5 * period
    << ", DTSCAL = 0.9\nOUTPUT: TOUTD = " << period / 20 << "\nEND_CONTROL\n";
  o << "GEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // The loaded node stays in place: the centre under the pressure.
      const bool inner = random && i > 0 && i < n && j > 0 && j < n && node(i, j) != watch;
      const double dx = inner ? move(gen) * h : 0.0, dy = inner ? move(gen) * h : 0.0;
      o << node(i, j) << " " << i * h + dx << " " << j * h + dy << " 0.0\n";
    }
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\n"
    << "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 1.0E9, HARDS = 1000, RM = 1.0\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1, NLAYR = 5\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'PLATE'\nNREQS = 0\n";
  int k = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int p = node(i, j), q = node(i + 1, j), r = node(i + 1, j + 1), s = node(i, j + 1);
      const bool one = random ? diag(gen) : (i + j) % 2 == 0;
      const int first[3] = {p, q, one ? s : r}, second[3] = {one ? q : p, r, s};
      for (const int* v : {first, second}) o << ++k << " 1 " << v[0] << " " << v[1] << " " << v[2] << "\n";
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const bool edge = i == 0 || j == 0 || i == n || j == n;
      const bool held = (i == 0 || i == n) && (j == 0 || j == n) && !(i == n && j == n);
      if (twist ? held : edge) o << node(i, j) << " 1 1 1\n";
    }
  o << "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n" << watch
    << "\nEND_DISPLACEMENTS\nEND_HISTORY\n";
  o << "DAMPING, DTYPE = 1\nDAMP_SET: 'ALL'\nAMPLI = 1.0, FREQ = " << period << "\nFROM = 1, TO = " << node(n, n)
    << "\nEND_DAMP_SET\nEND_DAMPING\n";
  o << "LOAD_DATA\nLOAD_SET 'L', FACTOR = 1.0\nThe load\nCURVE_DATA, LTYPE = 3, NUMPTS = 3\n0.0 0.0\n" << period
    << " 1.0\n1.0 1.0\n";
  if (twist)
    o << "POINT_LOAD\n" << watch << " 0.0 0.0 -0.01\nEND_POINT_LOAD\n";
  else
    o << "FOLLOWER\nELSET = PLATE, PRESS = -1.0E-4\nEND_FOLLOWER\n";
  o << "END_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The deflection under the load at the end of the run, over the plate value.
double ratio(bool random, bool twist) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), plate(random, twist));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const rs::history hist = rs::read_history(dir.file("job.@1.p11"));
  const double w = -hist.values.back()[2];
  return twist ? w / (0.01 * a * a / (2 * d * (1 - nu))) : w / (0.00406 * 1.0e-4 * a * a * a * a / d);
}

}  // namespace

TEST(BstPlateBending, IrregularMeshesTwistAndBendAsThinPlateTheorySays) {
  EXPECT_NEAR(ratio(false, true), 1.0, 0.005);
  EXPECT_NEAR(ratio(true, true), 1.0, 0.005);
  EXPECT_NEAR(ratio(true, false), 1.0, 0.04);
}
