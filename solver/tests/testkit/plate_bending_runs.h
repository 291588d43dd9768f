// Whole runs of square plates of rotation-free shell triangles (side 100,
// thickness 1, E 210000, Poisson's ratio 0.3) brought to rest under a small
// load by mass-proportional damping (the slowest mode to 1 % in each of its
// periods, five of them), against thin-plate theory, D = E t^3 / (12 (1 -
// nu^2)):
//  - simply supported under a uniform pressure q: 0.00406 q a^4 / D at the
//    centre;
//  - held at three corners and loaded by P at the fourth, a constant
//    twisting moment: P a^2 / (2 D (1 - nu)) under the load (P = 0.01: a
//    deflection of a hundredth of the thickness, far from the membrane
//    stiffening a larger one brings).
// The mesh: n x n cells, the diagonals alternating cell by cell, or drawn at
// random with the inner nodes moved by up to a fifth of a cell (a fixed
// seed). solver/tools/plate_bending.py runs the whole table (supports,
// loads, patterns, 8 to 32 cells, every family).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace vosk::testkit::plates {

inline constexpr double a = 100.0, t = 1.0, e = 210000.0, nu = 0.3, rho = 7.85e-9;
inline const double d = e * t * t * t / (12.0 * (1.0 - nu * nu));

enum class pattern { alternating, random };

// The deck of an n x n plate of the family's triangles (BST, and BSTQ: BST
// with its quadratic approach, on a SHELL1 section of a law that never
// yields, the others on an elastic SHELL2 section); twist: held at three corners and loaded at the fourth, else
// simply supported under a pressure (for RBST, which takes no follower
// load, as nodal loads: a third of each triangle's share at each of its
// nodes).
inline std::string plate(const std::string& name, int n, bool twist, pattern mesh = pattern::alternating) {
  const bool quad = name == "BSTQ";
  const std::string family = quad ? "BST" : name;
  const double h = a / n;
  auto node = [n](int i, int j) { return j * (n + 1) + i + 1; };
  const double period = twist ? 2 * std::numbers::pi / std::sqrt(2 * d * (1 - nu) / (a * a) / (rho * t * a * a / 9))
                              : 2 * std::numbers::pi / (2 * std::numbers::pi * std::numbers::pi / (a * a) *
                                                        std::sqrt(d / (rho * t)));
  const int watch = twist ? node(n, n) : node(n / 2, n / 2);
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> moved(-0.2, 0.2);
  std::bernoulli_distribution diagonal(0.5);
  const bool bst = family == "BST", rbst = family == "RBST";
  std::vector<std::array<double, 2>> xy;
  std::ostringstream o;
  o.precision(10);
  o << "TITLE: Plate bending\nCONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = " << 5 * period
    << ", DTSCAL = 0.9\nOUTPUT: TOUTD = " << period / 20 << "\nEND_CONTROL\n";
  o << "GEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // The loaded node stays in place: the centre under the pressure.
      const bool inner = mesh == pattern::random && i > 0 && j > 0 && i < n && j < n && node(i, j) != watch;
      const double dx = inner ? moved(gen) * h : 0.0, dy = inner ? moved(gen) * h : 0.0;
      o << node(i, j) << " " << i * h + dx << " " << j * h + dy << " 0.0\n";
      xy.push_back({i * h + dx, j * h + dy});
    }
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n"
    << "DEFINITION: MATNO = 1, "
    << (bst ? "HILL48, IHLINE, MATYPE = 2\n" : rbst ? "MATYPE = 1\n" : "MISES, IHLINE, MATYPE = 1\n")
    << "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
    << (rbst ? "" : bst ? "UNIAX = 1.0E9, HARDS = 1000, RM = 1.0\n" : "UNIAX = 1.0E9, HARDS = 1000\n")
    << "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = " << (bst ? "SHELL1" : "SHELL2")
    << "\nNUMAT = 1, THICK = 1, NLAYR = 5\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: " << family << ", ELSNAM = 'PLATE'\nNREQS = 0" << (quad ? ", QUAD" : "") << "\n";
  int k = 0;
  std::vector<double> share(xy.size(), 0.0);  // the nodal loads of the pressure
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int p = node(i, j), q = node(i + 1, j), r = node(i + 1, j + 1), s = node(i, j + 1);
      const bool rising = mesh == pattern::random ? diagonal(gen) : (i + j) % 2 != 0;
      const int first[3] = {p, q, rising ? r : s}, second[3] = {rising ? p : q, r, s};
      for (const int* v : {first, second}) {
        o << ++k << " 1 " << v[0] << " " << v[1] << " " << v[2] << "\n";
        const auto& [x1, y1] = xy[std::size_t(v[0] - 1)];
        const auto& [x2, y2] = xy[std::size_t(v[1] - 1)];
        const auto& [x3, y3] = xy[std::size_t(v[2] - 1)];
        const double third = 1.0e-4 * std::abs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / 6.0;
        for (int m = 0; m < 3; ++m) share[std::size_t(v[m] - 1)] += third;
      }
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
  if (twist) {
    o << "POINT_LOAD\n" << watch << " 0.0 0.0 -0.01\nEND_POINT_LOAD\n";
  } else if (rbst) {
    o << "POINT_LOAD\n";
    for (std::size_t m = 0; m < share.size(); ++m)
      if (share[m] > 0.0) o << m + 1 << " 0.0 0.0 " << -share[m] << "\n";
    o << "END_POINT_LOAD\n";
  } else
    o << "FOLLOWER\nELSET = PLATE, PRESS = -1.0E-4\nEND_FOLLOWER\n";
  o << "END_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The deflection under the load at the end of the run, over the plate value.
inline double ratio(const std::string& family, int n, bool twist, pattern mesh = pattern::alternating) {
  tmpdir dir;
  spit(dir.file("job.dat"), plate(family, n, twist, mesh));
  const run_result r = run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const results::history hist = results::read_history(dir.file("job.@1.p11"));
  if (hist.values.empty()) return 0.0;
  const double w = -hist.values.back()[2];
  return twist ? w / (0.01 * a * a / (2 * d * (1 - nu))) : w / (0.00406 * 1.0e-4 * a * a * a * a / d);
}

}  // namespace vosk::testkit::plates
