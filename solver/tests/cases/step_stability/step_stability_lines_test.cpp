// The critical time step of the line and point families (BEAM, BEAM2,
// TRUSS, SPOT, RIGID links), of the axisymmetric QUADL and of solids whose law has its
// own stiffness (the neo-Hooke QUADL, the Ogden SOLID, the orthotropic
// SOLAG) against their own stability: a free body of a few elements, given
// random nodal velocities (no mean), runs some thousands of steps at DTSCAL
// 0.8 and 0.9 in each of the shapes the family has: short and long
// elements, slender and stocky sections, straight and bent chains, two-
// and three-node beams, a lone bar, chains and frames of bars, the plane,
// strip and axisymmetric beams near the axis and far from it, chains of
// unequal and of graded beams, springs between equal and unequal masses
// and to the ground, two sets of springs
// on one chain (welds and springs given apart), beam chains closed by a
// RIGID link (a rigid body of two nodes), rings on the axis
// and far from it (square, thin, narrow, sheared and slanted cells),
// cubes, thin sheets and sheared blocks of a rubber up to near
// incompressibility (Poisson's ratio 0.49) and of a material ten times
// stiffer along one axis (its axes turned, cubes distorted). An increment
// above the body's stable one makes its highest mode grow by a factor each
// step, so the run stops or the nodes move far beyond what their
// velocities carry them; a stable run keeps every displacement within a
// few times v t.
//
// The disabled test DISABLED_HighestStableFactors finds, per case, the
// highest stable DTSCAL by bisection and prints it (run it with
// --gtest_also_run_disabled_tests): it should lie between 1 and 1.5. A
// step exactly at the body's limit prints 0.996, the last stable point of
// the bisection below 1 (the next one, 1.0014, lies above the limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/free_body_runs.h"

namespace tk = vosk::testkit;

namespace {

constexpr double ls_e = 210000.0, ls_rho = 7.85e-9;
constexpr int ls_steps = 2000;  // the run lasts about this many steps of its shortest wave

// A body: its nodes, its elements (node labels; a 0 is an absent node) with
// their section numbers, and the cards of the model around them.
struct ls_body {
  int ndime = 3, ndofn = 3;
  std::string control;  // more CONTROL words (", NTYPE = 1")
  std::vector<std::array<double, 3>> x;
  std::vector<std::vector<int>> elems;  // section number, then nodes
  std::string sections, set_options, elm_type;
  std::string material;  // the material cards, when not the elastic steel of ls_material
  double speed = std::sqrt(ls_e / ls_rho);  // a wave speed of the material (sets the velocities)
  double tcrit = 0.0;  // the shortest stable increment of one element alone (sets the run's length)
  bool twice = false;  // the elements given again in a second set on the same nodes
  std::vector<int> link;  // nodes tied by a RIGID link (a set of its own, its master a node of its own)
};

std::string ls_material(double nu) {
  std::ostringstream d;
  d.precision(12);
  d << "DEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = " << ls_e << ", POISS = " << nu << ", DENS = " << ls_rho
    << "\n";
  return d.str();
}

// The bar's wave across length l.
double ls_bar_time(double l) { return l * std::sqrt(ls_rho / ls_e); }

// A 3-D frame: a tetrahedron's six edges as bars (TRUSS) or beams (BEAM),
// its fourth corner at height h above a triangle of side a.
void ls_frame(ls_body& b, double a, double h) {
  b.x = {{0.0, 0.0, 0.0}, {a, 0.0, 0.0}, {0.5 * a, 0.8 * a, 0.0}, {0.4 * a, 0.3 * a, h}};
  const int e[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};
  for (const auto& p : e) b.elems.push_back({1, p[0], p[1]});
}

// A chain of beam elements along a bent line in 3-D (or in the plane):
// lengths lens, each turned by turn (radians) from the one before.
void ls_chain(ls_body& b, const std::vector<double>& lens, bool plane, int nnode, double turn = 0.5236) {
  std::array<double, 3> p{plane ? 1.0 : 0.0, 0.0, 0.0};
  b.x.push_back(p);
  for (std::size_t k = 0; k < lens.size(); ++k) {
    const double a = turn * double(k);
    const std::array<double, 3> d = plane ? std::array<double, 3>{std::cos(a), std::sin(a), 0.0}
                                          : std::array<double, 3>{std::cos(a), std::sin(a) * 0.8, std::sin(a) * 0.6};
    const int first = int(b.x.size());
    if (nnode == 3) {
      b.x.push_back({p[0] + 0.5 * lens[k] * d[0], p[1] + 0.5 * lens[k] * d[1], p[2] + 0.5 * lens[k] * d[2]});
    }
    for (int i = 0; i < 3; ++i) p[std::size_t(i)] += lens[k] * d[std::size_t(i)];
    b.x.push_back(p);
    if (nnode == 3)
      b.elems.push_back({1, first, first + 1, first + 2});
    else
      b.elems.push_back({1, first, first + 1});
  }
}

struct ls_case {
  const char* family;
  const char* shape;
  ls_body (*make)(double nu);
};

ls_body ls_truss(double a, double h) {
  ls_body b;
  ls_frame(b, a, h);
  b.elm_type = "TRUSS";
  b.sections = "DEFINITION: SECNO = 1, SECTYP = TRUSS\nNUMAT = 1, AREA = 0.5\n";
  b.tcrit = ls_bar_time(std::min(a, h));
  return b;
}

// Bars of the given lengths end to end along one oblique line (one bar
// alone when lens has one length).
ls_body ls_bars_in_line(const std::vector<double>& lens) {
  ls_body b;
  const double d[3] = {0.6, 0.48, 0.64};  // a unit vector
  double s = 0.0;
  b.x.push_back({0.0, 0.0, 0.0});
  for (std::size_t k = 0; k < lens.size(); ++k) {
    s += lens[k];
    b.x.push_back({s * d[0], s * d[1], s * d[2]});
    b.elems.push_back({1, int(k) + 1, int(k) + 2});
  }
  b.elm_type = "TRUSS";
  b.sections = "DEFINITION: SECNO = 1, SECTYP = TRUSS\nNUMAT = 1, AREA = 0.5\n";
  b.tcrit = ls_bar_time(*std::min_element(lens.begin(), lens.end()));
  return b;
}

ls_body ls_beam(const std::vector<double>& lens, const char* section, int nnode, double shortest,
                double turn = 0.5236) {
  ls_body b;
  b.ndofn = 6;
  b.control = ", NEULR = 1";
  ls_chain(b, lens, false, nnode, turn);
  b.elm_type = "BEAM";
  b.set_options = nnode == 3 ? "NNODE = 3, " : "";
  b.sections = std::string("DEFINITION: SECNO = 1, SECTYP = BEAM\nNUMAT = 1, ") + section + "\n";
  b.tcrit = ls_bar_time(shortest);
  return b;
}

ls_body ls_beam2(const std::vector<double>& lens, double thick, int ntype) {
  ls_body b;
  b.ndime = b.ndofn = 2;
  b.control = ", NTYPE = " + std::to_string(ntype);
  ls_chain(b, lens, true, 2);
  b.elm_type = "BEAM2";
  std::ostringstream s;
  s << "DEFINITION: SECNO = 1, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 5, THICK = " << thick << "\n";
  b.sections = s.str();
  b.tcrit = ls_bar_time(*std::min_element(lens.begin(), lens.end()));
  return b;
}

// Two-node spots carrying their own masses: sections of translational
// masses tm (1e-6 each by default) and stiffness 1000.
ls_body ls_spots(const std::vector<double>& tmass, bool grounded) {
  ls_body b;
  b.elm_type = "SPOT";
  b.set_options = "NNODE = 2, ";
  std::ostringstream s;
  s.precision(12);
  for (std::size_t k = 0; k < tmass.size(); ++k)
    s << "DEFINITION: SECNO = " << k + 1 << ", SECTYP = SPOT\nNUMAT = 2, ASTIFF = 1000, TMASS = " << tmass[k]
      << "\n";
  b.sections = s.str();
  for (std::size_t k = 0; k <= tmass.size(); ++k) b.x.push_back({double(k), 0.3 * double(k % 2), 0.0});
  for (std::size_t k = 0; k < tmass.size(); ++k) b.elems.push_back({int(k) + 1, int(k) + 1, int(k) + 2});
  if (grounded) b.elems.push_back({1, int(tmass.size()) + 1, 0});
  const double mmin = *std::min_element(tmass.begin(), tmass.end());
  b.tcrit = std::sqrt(0.5 * mmin / 1000.0);
  return b;
}

// The solids of a law with its own stiffness: 2 x 2 x 1 hexahedral cells
// (cubes, a sheet a twentieth thick, a block sheared by its height, cubes
// whose nodes are moved by up to a quarter of their edge along each axis) or 2 x
// 2 plane cells of width w and height h starting at radius r0 (nodes 1 to 4
// of a hexahedron below, 5 to 8 above; plane cells counter-clockwise).
enum class ls_solid { cubes, thin, sheared, distorted };
void ls_hexahedra(ls_body& b, ls_solid s) {
  const double dz = s == ls_solid::thin ? 0.05 : 1.0, shear = s == ls_solid::sheared ? 1.0 : 0.0;
  auto lab = [](int i, int j, int k) { return k * 9 + j * 3 + i + 1; };
  std::mt19937 gen(5u);
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) {
        b.x.push_back({i + shear * k * dz, double(j), k * dz});
        if (s == ls_solid::distorted)
          for (double& c : b.x.back()) c += (double(gen()) / 4294967295.0 * 2.0 - 1.0) * 0.25;
      }
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      b.elems.push_back({1, lab(i, j, 0), lab(i + 1, j, 0), lab(i + 1, j + 1, 0), lab(i, j + 1, 0), lab(i, j, 1),
                         lab(i + 1, j, 1), lab(i + 1, j + 1, 1), lab(i, j + 1, 1)});
  b.sections = "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n";
}
void ls_quadrilaterals(ls_body& b, double w, double h, double r0, double shear = 0.0) {
  b.ndime = b.ndofn = 2;
  auto lab = [](int i, int j) { return j * 3 + i + 1; };
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) b.x.push_back({r0 + i * w + j * shear * h, j * h, 0.0});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) b.elems.push_back({1, lab(i, j), lab(i + 1, j), lab(i + 1, j + 1), lab(i, j + 1)});
  b.elm_type = "QUADL";
  b.set_options = "NGAUS = 4, ";
  b.sections = "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n";
}

// A rubber of initial shear modulus 1 whose bulk modulus makes the small-
// strain Poisson's ratio nu, density 1e-9: the compressible neo-Hooke law
// (its bulk modulus the inverse of COMPRE) or the Ogden law of the solid
// (pressure BULK (J^2 - 1), of the bulk modulus 2 BULK).
constexpr double ls_rubber_rho = 1.0e-9;
double ls_rubber_bulk(double nu) { return 2.0 * (1.0 + nu) / (3.0 * (1.0 - 2.0 * nu)); }
std::string ls_neo_hooke(double nu) {
  std::ostringstream d;
  d.precision(12);
  d << "DEFINITION: MATNO = 1, MATYPE = 6, ELASTI\nHYPERE NEOHOO\nDENS = " << ls_rubber_rho
    << ", C10 = 0.5, COMPRE = " << 1.0 / ls_rubber_bulk(nu) << "\n";
  return d.str();
}
std::string ls_ogden(double nu) {
  std::ostringstream d;
  d.precision(12);
  d << "DEFINITION: MATNO = 1, MATYPE = 12, ELASTI\nALPHA1 = 2, MU1 = 1, BULK = " << 0.5 * ls_rubber_bulk(nu)
    << ", DENS = " << ls_rubber_rho << "\n";
  return d.str();
}
// The longest increment of the rubber's dilatational wave across h.
double ls_rubber_time(double h, double nu) {
  return h * std::sqrt(ls_rubber_rho / (ls_rubber_bulk(nu) + 4.0 / 3.0));
}
// An orthotropic elastic steel whose E2 and E3 are E1 over contrast, its
// Poisson's ratios nu.
std::string ls_orthotropic(double nu, double contrast) {
  std::ostringstream d;
  d.precision(12);
  const double e2 = ls_e / contrast, g = ls_e / (2.0 * (1.0 + nu));
  d << "DEFINITION: MATNO = 1, MATYPE = 5, ELASTI\nE1 " << ls_e << " E2 " << e2 << " E3 " << e2 << " NU12 " << nu
    << " NU13 " << nu << " NU23 " << nu << " /\nG12 " << g << " G13 " << g << " G23 " << g / contrast << " DENS "
    << ls_rho << "\n";
  return d.str();
}

ls_body ls_axisymmetric(double w, double h, double r0, double nu, double shear = 0.0) {
  ls_body b;
  b.control = ", NTYPE = 3";
  ls_quadrilaterals(b, w, h, r0, shear);
  b.tcrit = ls_bar_time(std::min(w, h)) * std::sqrt((1.0 + nu) * (1.0 - 2.0 * nu) / (1.0 - nu));
  return b;
}
// One slanted element of short sides 0.25 and 0.1 (a node on the axis in
// axisymmetry), whose highest mode is not its centre's.
ls_body ls_quadl_slanted(int ntype, double nu) {
  ls_body b;
  b.ndime = b.ndofn = 2;
  b.control = ", NTYPE = " + std::to_string(ntype);
  b.x = {{0.0, 0.0, 0.0}, {0.25, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.9, 1.0, 0.0}};
  b.elems = {{1, 1, 2, 3, 4}};
  b.elm_type = "QUADL";
  b.set_options = "NGAUS = 4, ";
  b.sections = "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n";
  b.tcrit = ls_bar_time(0.1) * std::sqrt((1.0 + nu) * (1.0 - 2.0 * nu) / (1.0 - nu));
  return b;
}
ls_body ls_quadl_plane(double h, double shear, double nu) {
  ls_body b;
  b.control = ", NTYPE = 2";
  ls_quadrilaterals(b, 1.0, h, 0.0, shear);
  b.tcrit = ls_bar_time(h) * std::sqrt((1.0 + nu) * (1.0 - 2.0 * nu) / (1.0 - nu));
  return b;
}
ls_body ls_quadl_rubber(double h, double nu) {
  ls_body b;
  b.control = ", NTYPE = 2";
  ls_quadrilaterals(b, 1.0, h, 0.0);
  b.material = ls_neo_hooke(nu);
  b.tcrit = ls_rubber_time(h, nu);
  b.speed = 1.0 / ls_rubber_time(1.0, nu);
  return b;
}
ls_body ls_solid_rubber(ls_solid s, double nu) {
  ls_body b;
  ls_hexahedra(b, s);
  b.elm_type = "SOLID, NELEM = 4";  // the set card of SOLID counts its elements
  b.set_options = "NGAUS = 8, ";
  b.material = ls_ogden(nu);
  b.tcrit = ls_rubber_time(s == ls_solid::thin ? 0.05 : 1.0, nu);
  b.speed = 1.0 / ls_rubber_time(1.0, nu);
  return b;
}
// angles: the set's Euler angles of the material axes ("ALPHA = ..., ").
ls_body ls_solag_orthotropic(ls_solid s, double nu, double contrast, const char* angles = "") {
  ls_body b;
  ls_hexahedra(b, s);
  b.elm_type = "SOLAG";
  b.set_options = std::string("NGAUS = 8, ") + angles;
  b.material = ls_orthotropic(nu, contrast);
  b.tcrit = ls_bar_time(s == ls_solid::thin ? 0.05 : s == ls_solid::distorted ? 0.5 : 1.0) * std::sqrt(contrast);
  return b;
}

// A BEAM chain of three elements bent in 3-D whose ends a RIGID link ties
// into a closed loop: the link's rotation about its line is left to the
// beams.
ls_body ls_linked_chain(const std::vector<double>& lens) {
  ls_body b = ls_beam(lens, "B = 1, H = 1", 2, *std::min_element(lens.begin(), lens.end()));
  b.link = {1, int(b.x.size())};
  return b;
}

const ls_case ls_cases[] = {
    {"TRUSS", "equal bars", [](double) { return ls_truss(1.0, 1.0); }},
    {"TRUSS", "flat frame", [](double) { return ls_truss(1.0, 0.1); }},
    {"TRUSS", "one bar", [](double) { return ls_bars_in_line({1.0}); }},
    {"TRUSS", "straight chain", [](double) { return ls_bars_in_line({1.0, 1.0, 1.0}); }},
    {"TRUSS", "chain of short and long bars", [](double) { return ls_bars_in_line({0.3, 1.0, 0.3}); }},
    {"BEAM", "one element", [](double) { return ls_beam({10.0}, "B = 1, H = 1", 2, 10.0); }},
    {"BEAM", "slender, bent", [](double) { return ls_beam({10.0, 10.0, 10.0}, "B = 1, H = 1", 2, 10.0); }},
    {"BEAM", "slender, straight", [](double) { return ls_beam({10.0, 10.0, 10.0}, "B = 1, H = 1", 2, 10.0, 0.0); }},
    {"BEAM", "slender, square corners",
     [](double) { return ls_beam({10.0, 10.0, 10.0}, "B = 1, H = 1", 2, 10.0, 1.5708); }},
    {"BEAM", "stocky", [](double) { return ls_beam({1.0, 1.0, 1.0}, "B = 1, H = 2", 2, 1.0); }},
    {"BEAM", "short and stocky", [](double) { return ls_beam({0.5, 0.5, 0.5}, "B = 2, H = 2", 2, 0.5); }},
    {"BEAM", "short and long", [](double) { return ls_beam({1.0, 10.0, 1.0}, "DIAM = 1", 2, 1.0); }},
    {"BEAM", "three-node", [](double) { return ls_beam({4.0, 4.0}, "B = 1, H = 2", 3, 2.0); }},
    {"BEAM", "helix of short and long elements",
     [](double) { return ls_beam({1.0, 3.0, 1.0, 3.0, 1.0}, "B = 0.5, H = 0.5", 2, 1.0); }},
    {"BEAM", "frame", [](double) {
       ls_body b = ls_beam({}, "B = 0.5, H = 1", 2, 1.0);
       ls_frame(b, 2.0, 1.0);
       return b;
     }},
    {"BEAM2 plane stress", "slender", [](double) { return ls_beam2({10.0, 10.0, 10.0, 10.0}, 1.0, 1); }},
    {"BEAM2 plane stress", "stocky", [](double) { return ls_beam2({1.0, 1.0, 1.0, 1.0}, 2.0, 1); }},
    {"BEAM2 plane strain", "slender", [](double) { return ls_beam2({10.0, 10.0, 10.0, 10.0}, 1.0, 2); }},
    {"BEAM2 plane strain", "stocky", [](double) { return ls_beam2({1.0, 1.0, 1.0, 1.0}, 2.0, 2); }},
    {"BEAM2 plane strain", "short and long", [](double) { return ls_beam2({1.0, 10.0, 1.0, 10.0}, 0.5, 2); }},
    {"BEAM2 plane stress", "short between long", [](double) { return ls_beam2({10.0, 1.0, 10.0}, 1.0, 1); }},
    {"BEAM2 plane strain", "graded", [](double) { return ls_beam2({0.25, 0.5, 1.0, 2.0, 4.0}, 0.2, 2); }},
    {"BEAM2 axisymmetric", "short and long", [](double) { return ls_beam2({0.2, 1.0, 0.2, 1.0}, 0.1, 3); }},
    {"BEAM2 axisymmetric", "near the axis", [](double) { return ls_beam2({1.0, 1.0, 1.0, 1.0}, 0.5, 3); }},
    {"BEAM2 axisymmetric", "far from the axis", [](double) {
       ls_body b = ls_beam2({1.0, 1.0, 1.0, 1.0}, 0.5, 3);
       for (auto& p : b.x) p[0] += 100.0;
       return b;
     }},
    {"QUADL axisymmetric", "on the axis", [](double nu) { return ls_axisymmetric(1.0, 1.0, 0.0, nu); }},
    {"QUADL axisymmetric", "thin, on the axis", [](double nu) { return ls_axisymmetric(1.0, 0.05, 0.0, nu); }},
    {"QUADL axisymmetric", "narrow, on the axis", [](double nu) { return ls_axisymmetric(0.05, 1.0, 0.0, nu); }},
    {"QUADL axisymmetric", "sheared, on the axis",
     [](double nu) { return ls_axisymmetric(1.0, 1.0, 0.0, nu, 1.0); }},
    {"QUADL axisymmetric", "slanted, on the axis", [](double nu) { return ls_quadl_slanted(3, nu); }},
    {"QUADL axisymmetric", "near the axis", [](double nu) { return ls_axisymmetric(1.0, 1.0, 0.2, nu); }},
    {"QUADL axisymmetric", "sheared, far from the axis",
     [](double nu) { return ls_axisymmetric(1.0, 1.0, 100.0, nu, 1.0); }},
    {"QUADL axisymmetric", "far from the axis", [](double nu) { return ls_axisymmetric(1.0, 1.0, 100.0, nu); }},
    {"QUADL plane strain", "sheared", [](double nu) { return ls_quadl_plane(1.0, 1.0, nu); }},
    {"QUADL plane strain", "slanted", [](double nu) { return ls_quadl_slanted(2, nu); }},
    {"QUADL neo-Hooke", "squares", [](double nu) { return ls_quadl_rubber(1.0, nu); }},
    {"QUADL neo-Hooke", "thin strip", [](double nu) { return ls_quadl_rubber(0.05, nu); }},
    {"SOLID Ogden", "cubes", [](double nu) { return ls_solid_rubber(ls_solid::cubes, nu); }},
    {"SOLID Ogden", "thin sheet", [](double nu) { return ls_solid_rubber(ls_solid::thin, nu); }},
    {"SOLID Ogden", "sheared block", [](double nu) { return ls_solid_rubber(ls_solid::sheared, nu); }},
    {"SOLAG orthotropic", "cubes, E1 = E2", [](double nu) { return ls_solag_orthotropic(ls_solid::cubes, nu, 1.0); }},
    {"SOLAG orthotropic", "cubes, E1 = 10 E2",
     [](double nu) { return ls_solag_orthotropic(ls_solid::cubes, nu, 10.0); }},
    {"SOLAG orthotropic", "thin sheet, E1 = 10 E2",
     [](double nu) { return ls_solag_orthotropic(ls_solid::thin, nu, 10.0); }},
    {"SOLAG orthotropic", "sheared block, E1 = 10 E2",
     [](double nu) { return ls_solag_orthotropic(ls_solid::sheared, nu, 10.0); }},
    {"SOLAG orthotropic", "thin sheet, E1 = 10 E2, turned axes",
     [](double nu) {
       return ls_solag_orthotropic(ls_solid::thin, nu, 10.0, "ALPHA = 30, BETA = 50, GAMMA = 20, ");
     }},
    {"SOLAG orthotropic", "thin sheet, E1 = 10 E2 across it",
     [](double nu) { return ls_solag_orthotropic(ls_solid::thin, nu, 10.0, "BETA = 90, GAMMA = 90, "); }},
    {"SOLAG orthotropic", "distorted cubes, E1 = 10 E2",
     [](double nu) { return ls_solag_orthotropic(ls_solid::distorted, nu, 10.0); }},
    {"RIGID link", "closing a beam chain", [](double) { return ls_linked_chain({3.0, 3.0, 3.0}); }},
    {"RIGID link", "closing a chain of short and long beams",
     [](double) { return ls_linked_chain({1.0, 3.0, 1.0}); }},
    {"SPOT", "equal masses", [](double) { return ls_spots({1.0e-6, 1.0e-6, 1.0e-6}, false); }},
    {"SPOT", "unequal masses", [](double) { return ls_spots({1.0e-6, 1.0e-4, 1.0e-6}, false); }},
    {"SPOT", "grounded", [](double) { return ls_spots({1.0e-6, 1.0e-5}, true); }},
    {"SPOT", "two sets on one chain", [](double) {
       ls_body b = ls_spots({1.0e-6, 1.0e-6}, false);
       b.twice = true;
       b.tcrit /= std::sqrt(2.0);
       return b;
     }},
};

struct ls_run_data {
  std::string data;
  double endtm = 0.0, v0 = 0.0;
  int ndime = 3;
};

ls_run_data ls_data(const ls_case& c, double nu, double dtscal) {
  ls_body b = c.make(nu);
  if (!b.link.empty()) {
    // the link's master at the middle of its first and last nodes
    const auto& p = b.x[std::size_t(b.link.front() - 1)];
    const auto& q = b.x[std::size_t(b.link.back() - 1)];
    b.x.push_back({0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])});
  }
  ls_run_data r;
  r.ndime = b.ndime;
  r.endtm = ls_steps * dtscal * b.tcrit;
  // velocities of a small strain rate against the waves (a tenth of the
  // bar speed's 1e-3); the spots, of no wave, a step's move of 1e-4
  r.v0 = 1.0e-4 * b.speed;
  // a grounded body keeps its drift: the ground holds it
  const bool grounded = std::any_of(b.elems.begin(), b.elems.end(), [](const auto& e) { return e.back() == 0; });
  const auto v = tk::free_body_velocities(b.x.size(), b.ndime, r.v0, {}, grounded);

  std::ostringstream d;
  d.precision(12);
  d << "TITLE: free body\nCONTROL: NDIME = " << b.ndime << ", NDOFN = " << b.ndofn << b.control
    << ", OFFAEM\nTIME: ENDTM = " << r.endtm << ", DTSCAL = " << dtscal << "\nOUTPUT: TOUTD = " << r.endtm / 10.0
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n";
  for (std::size_t n = 0; n < b.x.size(); ++n) {
    d << n + 1;
    for (int i = 0; i < b.ndime; ++i) d << " " << b.x[n][std::size_t(i)];
    d << "\n";
  }
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n" << (b.material.empty() ? ls_material(nu) : b.material);
  if (b.elm_type == "SPOT") d << "DEFINITION: MATNO = 2, MATYPE = 20\nYOUNG = " << ls_e << ", POISS = 0.3\n";
  d << "END_MATERIAL\nSECTION\n" << b.sections << "END_SECTION\nSET_DEFINITION\nELM_TYPE: " << b.elm_type
    << ", ELSNAM = 'BODY'\n"
    << b.set_options << "NREQS = 0\n";
  for (int set = 0; set < (b.twice ? 2 : 1); ++set) {
    if (set == 1)
      d << "END_ELEMENTS\nELM_TYPE: " << b.elm_type << ", ELSNAM = 'SECOND'\n" << b.set_options << "NREQS = 0\n";
    for (std::size_t e = 0; e < b.elems.size(); ++e) {
      d << e + 1;
      for (int n : b.elems[e])
        if (n != 0) d << " " << n;  // a grounded spot names one node
      d << "\n";
    }
  }
  if (!b.link.empty()) {
    d << "END_ELEMENTS\nELM_TYPE: RIGID, ELSNAM = 'LINK'\nNNODE = 1, RBNODE = " << b.x.size() << ", TMASS = 1e-12\n";
    for (std::size_t k = 0; k < b.link.size(); ++k) d << b.link[k] << (k + 1 < b.link.size() ? " " : "\n");
  }
  tk::write_free_body_end(d, v.size(), v, b.ndime);
  r.data = d.str();
  return r;
}

// Runs the case: an empty text when it stayed bounded, else why not.
std::string ls_run(const ls_case& c, double nu, double dtscal) {
  const ls_run_data r = ls_data(c, nu, dtscal);
  return tk::free_body_run(r.data, r.ndime, r.v0, r.endtm);
}

constexpr double ls_poisson[] = {0.0, 0.3, 0.49};

class LineStepStability : public testing::TestWithParam<int> {};

TEST_P(LineStepStability, AFreeBodyWithRandomVelocitiesStaysBoundedAtDtscal08And09) {
  const ls_case& c = ls_cases[GetParam()];
  for (double nu : ls_poisson)
    for (double dtscal : {0.8, 0.9}) {
      if (dtscal == 0.8 && nu != 0.3) continue;
      EXPECT_EQ(ls_run(c, nu, dtscal), "") << c.family << ", " << c.shape << ", nu " << nu << ", DTSCAL " << dtscal;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineStepStability, testing::Range(0, int(std::size(ls_cases))),
                         [](const testing::TestParamInfo<int>& i) {
                           std::string n = std::string(ls_cases[i.param].family) + "_" + ls_cases[i.param].shape;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Chains bent at their nodes, whose elements share the nodal triads and so
// start with their tangents off the section axes: their step must hold a
// little above DTSCAL 1 (they ran stable only to 0.94-0.95 while the step
// left out the rotations' share of the axial strain) without being more
// careful than 1.5 asks.
const ls_case* ls_find(const std::string& family, const std::string& shape) {
  for (const ls_case& k : ls_cases)
    if (family == k.family && shape == k.shape) return &k;
  return nullptr;
}

TEST(LineStepStability, BeamChainsBentAtTheirNodesAreStableJustAboveOneAndUnstableAt15) {
  for (const char* shape : {"slender, bent", "slender, square corners", "stocky"}) {
    const ls_case* c = ls_find("BEAM", shape);
    ASSERT_NE(c, nullptr) << shape;
    EXPECT_EQ(ls_run(*c, 0.3, 1.02), "") << shape;
    EXPECT_NE(ls_run(*c, 0.3, 1.5), "") << shape;
  }
}

// Axisymmetric elements touching the axis, whose light nodes on the axis
// and stiff hoop strain near it set the highest mode: stable a little
// above DTSCAL 1 at Poisson's ratio 0 (they ran stable only to 0.91-0.94
// while the step took the hoop strain at the centre with equal masses)
// and unstable at 1.5 at 0.35 (they ran stable to 1.39-1.55 there).
TEST(LineStepStability, AxisymmetricQuadlOnTheAxisIsStableJustAboveOneAndUnstableAt15) {
  for (const char* shape : {"on the axis", "narrow, on the axis", "slanted, on the axis"}) {
    const ls_case* c = ls_find("QUADL axisymmetric", shape);
    ASSERT_NE(c, nullptr) << shape;
    EXPECT_EQ(ls_run(*c, 0.0, 1.02), "") << shape;
    if (std::string(shape) != "slanted, on the axis") {
      EXPECT_NE(ls_run(*c, 0.35, 1.5), "") << shape;
    }
  }
}

// A lone bar and a straight chain take the exact limit of their fastest
// mode (stable just below it, unstable just above); a frame, whose joints
// carry the mass of bars along other directions, is no longer bounded as
// if each bar moved alone (the flat frame ran stable up to 1.65).
TEST(LineStepStability, TrussBarsTakeTheirExactLimitAndFramesAreUnstableAt15) {
  for (const char* shape : {"one bar", "straight chain"}) {
    const ls_case* c = ls_find("TRUSS", shape);
    ASSERT_NE(c, nullptr) << shape;
    EXPECT_EQ(ls_run(*c, 0.3, 0.99), "") << shape;
    EXPECT_NE(ls_run(*c, 0.3, 1.01), "") << shape;
  }
  for (const char* shape : {"equal bars", "flat frame"}) {
    const ls_case* c = ls_find("TRUSS", shape);
    ASSERT_NE(c, nullptr) << shape;
    EXPECT_NE(ls_run(*c, 0.3, 1.5), "") << shape;
  }
}

// Chains of BEAM2 elements of unequal lengths: a short element amid long
// ones, whose nodes carry the long ones' masses, no longer holds the chain
// to its own step (a short element between two ten times its length ran
// stable to more than DTSCAL 3, a graded chain to 1.2), and stays stable
// at its limit.
TEST(LineStepStability, Beam2ChainsOfUnequalElementsAreStableAtOneAndUnstableAt15) {
  const char* const cases[][2] = {{"BEAM2 plane stress", "short between long"},
                                  {"BEAM2 plane strain", "short and long"},
                                  {"BEAM2 plane strain", "graded"}};
  for (const auto& fs : cases) {
    const ls_case* c = ls_find(fs[0], fs[1]);
    ASSERT_NE(c, nullptr) << fs[1];
    EXPECT_EQ(ls_run(*c, 0.3, 0.99), "") << fs[0] << ", " << fs[1];
    EXPECT_NE(ls_run(*c, 0.3, 1.5), "") << fs[0] << ", " << fs[1];
  }
}

// Sheets of a material ten times stiffer along one axis than across, its
// stiff axis in the sheet or turned out of it: the step follows the
// stiffness the sheet's thin direction meets, not the matrix's largest, so
// the sheet is no longer stable at DTSCAL 1.5 (it was to 1.4-2.1).
TEST(LineStepStability, OrthotropicSolagSheetsAreUnstableAt15) {
  for (const char* shape : {"thin sheet, E1 = 10 E2", "thin sheet, E1 = 10 E2, turned axes"}) {
    const ls_case* c = ls_find("SOLAG orthotropic", shape);
    ASSERT_NE(c, nullptr) << shape;
    for (double nu : {0.0, 0.3, 0.49}) EXPECT_NE(ls_run(*c, nu, 1.5), "") << shape << ", nu " << nu;
  }
}

// The highest stable DTSCAL by bisection between 0.3 and 3 (to 1/512 of
// the interval), per case and Poisson's ratio.
TEST(LineStepStabilityFactors, DISABLED_HighestStableFactors) {
  for (const ls_case& c : ls_cases)
    tk::print_highest_stable_factors(std::string(c.family) + ", " + c.shape, ls_poisson,
                                     [&](double nu, double f) { return ls_run(c, nu, f).empty(); });
}

}  // namespace
