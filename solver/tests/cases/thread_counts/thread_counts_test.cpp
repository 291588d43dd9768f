// Whole runs on 1, 2, 4 and 8 threads (as many as the machine has, at
// most) write the same result files byte for byte, and so do two runs on
// the most threads: a BST sheet drawn by three contact-4 tools (7700 slave
// nodes, with pressures, gaps and wear), BSQ, BST, LBST, NBST, RBST, SHELQ
// and SHELT plates (SHELT with three points and with one, its membrane
// patch), SOLAG, SOLID, TETRA and PRISM blocks and a TLBST plate in a
// coupled thermal run, each large enough that every parallel loop of its
// family runs on several threads (loop_threads.h: two grains or more); and
// the contact-4 forming data files of the suite and the bundled example
// (shortened), whose small pairs run their steps together on one thread.
// The runs are those of the test program whose loops take their threads
// also on a busy machine.
// A run dumped on four threads and restarted on two continues to the bits
// of the uninterrupted run on one.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testkit/paths.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

// A plate of nx x ny cells of side 1, two triangles a cell (a
// quadrilateral for BSQ), of an element type on an elastic-plastic SHELL2
// section, clamped along x = 0 and driven
// along x = nx in its plane and out of it, for `steps` increments of 1e-7.
std::string tc_plate(const std::string& etype, int nx, int ny, int steps) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  const auto id = [&](int i, int j) { return 1 + i + (nx + 1) * j; };
  o << "TITLE: " << etype << " plate on any thread count\nCONTROL: NDIME = 3, NDOFN = 3\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) o << id(i, j) << " " << i << " " << j << " 0.0\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL2\nNUMAT = 1, THICK = 0.5, NLAYR = 5\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: "
    << etype << ", ELSNAM = 'PLATE'\nNREQS = 0\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      if (etype == "BSQ" || etype == "SHELQ") {
        o << ++e << " 1 " << a << " " << b << " " << c << " " << d << "\n";
        continue;
      }
      o << ++e << " 1 " << a << " " << b << " " << c << "\n";
      o << ++e << " 1 " << a << " " << c << " " << d << "\n";
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j) o << id(0, j) << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int j = 0; j <= ny; ++j) o << id(nx, j) << " 2000.0 0.0 " << 3000.0 * (1.0 + double(j) / ny) << "\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(nx / 2, ny / 2) << " " << id(nx, ny) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The TLBST plate in a coupled analysis: a thermo-mechanical material that
// expands and whose plastic work heats the sheet, one temperature a node.
std::string tc_tlbst(int nx, int ny, int steps) {
  std::string d = tc_plate("TLBST", nx, ny, steps);
  const auto swap = [&](const std::string& from, const std::string& to) { d.replace(d.find(from), from.size(), to); };
  swap("CONTROL: NDIME = 3, NDOFN = 3\n", "CONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 1\n");
  swap("END_CONTROL\n", "THERMAL: TDTUSE = 0\nEND_CONTROL\n");
  swap("DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "UNIAX = 250, HARDS = 1000\n",
       "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHNONE, THERMA\n"
       "DENS = 7.85E-9, YOUNG = 210000, POISS = 0.3, ALPHAT = 1.2E-5\nUNIAX = 250\nHCAPC = 4.6E8, HCOND = 50\n");
  return d;
}

// The plate of a shell with rotations (five degrees of freedom a node, a
// nodal system each) on an elastic-plastic SHELL4 section of five layers.
std::string tc_rotation_shell(const std::string& etype, int nx, int ny, int steps) {
  std::string d = tc_plate(etype, nx, ny, steps);
  const auto swap = [&](const std::string& from, const std::string& to) { d.replace(d.find(from), from.size(), to); };
  swap("NDOFN = 3\n", "NDOFN = 5, NEULR = 1\n");
  swap("SECTYP = SHELL2", "SECTYP = SHELL4");
  return d;
}

// A plate of nx x ny cells of side 2 of two six-node SHELT triangles each
// (the mid-side nodes at the sides' middles), with three points (ngaus 3)
// or one point and three shear points (ngaus 1, with QUAD the
// membrane patch of the neighbours), on an elastic-plastic SHELL4 section
// of nlayr layers (one: resultant plasticity) of the plates' material, the
// point strains (STYPE 0), clamped and driven as the plates above.
std::string tc_shelt(int nx, int ny, int steps, int ngaus, bool quad, int nlayr) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  const int mx = 2 * nx, my = 2 * ny;
  const auto id = [&](int i, int j) { return 1 + i + (mx + 1) * j; };
  o << "TITLE: SHELT plate on any thread count\nCONTROL: NDIME = 3, NDOFN = 5, NEULR = 1\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int j = 0; j <= my; ++j)
    for (int i = 0; i <= mx; ++i) o << id(i, j) << " " << i << " " << j << " 0.0\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL4\nNUMAT = 1, THICK = 0.5, NLAYR = "
    << nlayr << "\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: SHELT, ELSNAM = 'PLATE'\nNREQS = 0, "
    << (ngaus == 1 ? std::string("NGAUS = 1, STYPE = 0") + (quad ? ", QUAD" : "") : std::string("STYPE = 0"))
    << "\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const auto p = [&](int a, int b) { return id(2 * i + a, 2 * j + b); };
      // vertices, then the mid-sides of 1-2, 2-3 and 3-1
      const int tri[2][6] = {{p(0, 0), p(2, 0), p(2, 2), p(1, 0), p(2, 1), p(1, 1)},
                             {p(0, 0), p(2, 2), p(0, 2), p(1, 1), p(1, 2), p(0, 1)}};
      for (const auto& t : tri) {
        o << ++e << " 1";
        for (const int n : t) o << " " << n;
        o << "\n";
      }
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= my; ++j) o << id(0, j) << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int j = 0; j <= my; ++j) o << id(mx, j) << " 2000.0 0.0 " << 3000.0 * (1.0 + double(j) / my) << "\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(mx / 2, my / 2) << " " << id(mx, my) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The RBST plate: its sections are elastic (the stress resultants from the
// section's stiffnesses).
std::string tc_rbst(int nx, int ny, int steps) {
  std::string d = tc_plate("RBST", nx, ny, steps);
  const std::string from = "DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, "
                           "DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000\n";
  d.replace(d.find(from), from.size(), "DEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n");
  return d;
}

// The BST plate: a SHELL1 section on a transversely isotropic Hill 1948
// material of r = 1 (the Mises plate's), the quadratic approach over the
// six-node patch when asked for.
std::string tc_bst(int nx, int ny, int steps) {
  std::string d = tc_plate("BST", nx, ny, steps);
  const auto swap = [&](const std::string& from, const std::string& to) { d.replace(d.find(from), from.size(), to); };
  swap("DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "UNIAX = 250, HARDS = 1000\n",
       "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "UNIAX = 250, HARDS = 1000, RM = 1.0\n");
  swap("SECTYP = SHELL2", "SECTYP = SHELL1");
  return d;
}

// A block of nx x ny x nz elastic-plastic SOLAG cubes of side 1, clamped at
// x = 0 and driven at x = nx.
std::string tc_solag(int nx, int ny, int nz, int steps) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  o << "TITLE: SOLAG block on any thread count\nCONTROL: NDIME = 3, NDOFN = 3\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) o << id(i, j, k) << " " << i << " " << j << " " << k << "\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: SOLAG, ELSNAM = 'BLOCK'\nNGAUS = 8\n";
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        o << ++e << " 1";
        for (const auto& [di, dj, dk] : {std::tuple{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                         {1, 1, 1}, {0, 1, 1}})
          o << " " << id(i + di, j + dj, k + dk);
        o << "\n";
      }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) o << id(0, j, k) << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      o << id(nx, j, k) << " 3000.0 " << 500.0 * k << " " << 2000.0 * (1.0 + double(j) / ny) << "\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(nx / 2, ny / 2, nz) << " " << id(nx, ny, nz) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The same block of SOLID hexahedra on an elastic-plastic type-3 material
// (Mises, linear hardening).
std::string tc_solid(int nx, int ny, int nz, int steps) {
  std::string d = tc_solag(nx, ny, nz, steps);
  const auto swap = [&](const std::string& from, const std::string& to) { d.replace(d.find(from), from.size(), to); };
  swap("DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n",
       "DEFINITION: MATNO = 1, MATYPE = 3, MISES, ELAPLA, IHLINE\n");
  swap("ELM_TYPE: SOLAG, ELSNAM = 'BLOCK'\n",
       "ELM_TYPE: SOLID, ELSNAM = 'BLOCK', NELEM = " + std::to_string(nx * ny * nz) + "\n");
  swap("NGAUS = 8\n", "NGAUS = 8, NREQS = 0\n");
  return d;
}

// The elements of tc_solag's block replaced by others of a family: cards
// (label, section 1, nodes) from the corners c(0 .. 7) of each cube (in
// SOLAG's order), after the set card and its options.
template <class Cube>
std::string tc_block_of(int nx, int ny, int nz, int steps, const std::string& head, Cube cube) {
  std::string d = tc_solag(nx, ny, nz, steps);
  const std::size_t from = d.find("ELM_TYPE: SOLAG"), to = d.find("END_ELEMENTS");
  const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::ostringstream o;
  o << head;
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int c[8] = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        cube(o, e, c);
      }
  d.replace(from, to - from, o.str());
  return d;
}

// The same block of standard-form TETRA elements, six a cube about its
// diagonal from corner 0 to corner 6.
std::string tc_tetra(int nx, int ny, int nz, int steps) {
  return tc_block_of(nx, ny, nz, steps, "ELM_TYPE: TETRA, ELSNAM = 'BLOCK'\nSTANDA\n",
                     [](std::ostringstream& o, int& e, const int* c) {
                       // corner 0, two corners next along the cube's faces, corner 6
                       static constexpr int tets[6][2] = {{1, 2}, {2, 3}, {3, 7}, {7, 4}, {4, 5}, {5, 1}};
                       for (const auto& t : tets)
                         o << ++e << " 1 " << c[0] << " " << c[t[0]] << " " << c[t[1]] << " " << c[6] << "\n";
                     });
}

// The same block of PRISM elements, two a cube split along its diagonal
// face from corner 0 to corner 6.
std::string tc_prism(int nx, int ny, int nz, int steps) {
  return tc_block_of(nx, ny, nz, steps, "ELM_TYPE: PRISM, ELSNAM = 'BLOCK'\nOPTIONS\n",
                     [](std::ostringstream& o, int& e, const int* c) {
                       static constexpr int wedges[2][6] = {{0, 1, 2, 4, 5, 6}, {0, 2, 3, 4, 6, 7}};
                       for (const auto& w : wedges) {
                         o << ++e << " 1";
                         for (const int n : w) o << " " << c[n];
                         o << "\n";
                       }
                     });
}

using tc_profile = std::vector<std::pair<double, double>>;  // (x, z)

// A profile of the left half continued by its mirror image about x = 0.
tc_profile tc_mirror(const tc_profile& left) {
  tc_profile p = left;
  for (auto it = left.rbegin(); it != left.rend(); ++it)
    if (it->first < -1e-12) p.push_back({-it->first, it->second});
  return p;
}

// A quarter arc from angle a0 to a1 (degrees) about (cx, cz), its first
// point left out.
void tc_arc(tc_profile& p, double cx, double cz, double r, double a0, double a1) {
  const double d = std::acos(-1.0) / 180.0;
  for (int k = 1; k <= 4; ++k) {
    const double a = (a0 + (a1 - a0) * k / 4.0) * d;
    p.push_back({cx + r * std::cos(a), cz + r * std::sin(a)});
  }
}

// A BST sheet of (nx + 1) x (ny + 1) nodes 1 apart, held in y, on a die at
// z = 0 and under a blank holder that presses into it by 0.002 (every node
// under it in its force list from the first step), the two covering it but
// for a band 12 wide across its middle, where a punch that starts on it
// moves down at 4000,
// for `steps` increments of 1e-7; the die pair records pressures and gaps,
// and the tools' wear is computed.
std::string tc_forming(int nx, int ny, int steps) {
  std::ostringstream o;
  const double len = nx, width = ny, endtm = steps * 1.0e-7, edge = len / 2 + 2.0;
  const auto id = [&](int i, int j) { return 1 + i + (nx + 1) * j; };
  o << "TITLE: Strip drawn on any thread count\nCONTROL: NDIME = 3, NDOFN = 3\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLANK'\n";
  char line[160];
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      std::snprintf(line, sizeof line, "%d %.10g %.10g 0.0\n", id(i, j), -len / 2 + len * i / nx, width * j / ny);
      o << line;
    }
  o << "END_SET\n";
  tc_profile punch{{-4.0, 15.0}, {-4.0, 1.0}};
  tc_arc(punch, -3.0, 1.0, 1.0, 180.0, 270.0);
  punch.push_back({0.0, 0.0});
  tc_profile die{{-edge, 0.0}, {-6.0, 0.0}};
  tc_arc(die, -6.0, -1.0, 1.0, 90.0, 0.0);
  die.push_back({-5.0, -15.0});
  struct tool {
    std::string name;
    int first;
    tc_profile prof;
    bool up;    // normal +z on a flat part
    int skip;   // segment left out (-1 none)
    bool fixed;
  };
  const std::vector<tool> tools = {{"PUNCH", 100001, tc_mirror(punch), false, -1, false},
                                   {"DIE", 200001, tc_mirror(die), true, -1, true},
                                   {"HOLDER", 300001, tc_mirror({{-edge, -0.002}, {-6.5, -0.002}}), false, 1, true}};
  for (const tool& t : tools) {
    o << "SET '" << t.name << "'\n";
    for (std::size_t k = 0; k < t.prof.size(); ++k)
      for (int m = 0; m < 2; ++m) {
        std::snprintf(line, sizeof line, "%d %.10g %.10g %.10g\n", t.first + int(2 * k) + m, t.prof[k].first,
                      m == 0 ? -1.0 : width + 1.0, t.prof[k].second);
        o << line;
      }
    o << "END_SET\n";
  }
  o << "END_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000, RM = 1.0\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1, NLAYR = 5\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'BLANK'\nNREQS = 0\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      o << ++e << " 1 " << a << " " << b << " " << c << "\n";
      o << ++e << " 1 " << a << " " << c << " " << d << "\n";
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) o << id(i, j) << " 0 1 0\n";
  for (const tool& t : tools)
    if (t.fixed)
      for (std::size_t n = 0; n < 2 * t.prof.size(); ++n) o << t.first + int(n) << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'STROKE'\nCURVE_DATA, LTYPE=3, NUMPTS=2\n"
       "0.0 1.0\n1.0 1.0\n";
  for (std::size_t n = 0; n < 2 * tools[0].prof.size(); ++n) o << tools[0].first + int(n) << " 0.0 0.0 -4000.0\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
       "CONTACT\nNCONT = 4\nCONTROL: WEARINFO, IWRIC = 1\nPAIR_INFO\n";
  for (const tool& t : tools)
    o << "IPAIR = '" << t.name << "P', SLAVE = BLANK, MASTER = " << t.name
      << ", INDCON = 0, /\nNPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINET = 0.1"
      << (t.name == "DIE" ? ", PRESS, WRINKL" : "") << "\n";
  o << "END_PAIR_INFO\nISURF = BLANK\nNCNOD = 0\nEND_SURFACE\n";
  for (const tool& t : tools) {
    o << "ISURF = " << t.name << "\nDENSIT = 7.85E-9\nELEMENTS\n";
    for (int k = 0; k + 1 < int(t.prof.size()); ++k) {
      if (k == t.skip) continue;
      const int a = t.first + 2 * k, b = a + 1, c = a + 2, d = a + 3;
      if (t.up)
        o << a << " " << c << " " << d << "\n" << a << " " << d << " " << b << "\n";
      else
        o << a << " " << d << " " << c << "\n" << a << " " << b << " " << d << "\n";
    }
    o << "END_ELEMENTS\nEND_SURFACE\n";
  }
  o << "END_CONTACT\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The files a run wrote for its results: all in the folder but the data
// file, the run log (it names the thread count), the report and the timing
// table (they hold clock times) and the restart dumps and their pointer
// files (they hold the elapsed time).
std::map<std::string, std::string> tc_results(const tk::tmpdir& dir) {
  std::map<std::string, std::string> r;
  for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = f.path().filename().string();
    const std::string ext = f.path().extension().string();
    if (name == "job.dat" || ext == ".rep" || ext == ".rpt" || ext == ".tim" || ext == ".rsf") continue;
    if (ext.size() == 4 && std::isdigit(static_cast<unsigned char>(ext[1]))) continue;  // job.@1.001
    r[name] = tk::slurp(f.path().string());
  }
  return r;
}

// A run of the data in the folder (written there when not yet), its loops
// on as many threads as their work pays for whatever else the machine runs;
// hooks are the test program's words ahead of the data file's name.
tk::run_result tc_run(const tk::tmpdir& dir, const std::string& deck, const std::vector<std::string>& words,
                      const std::vector<std::string>& hooks = {}) {
  if (!std::filesystem::exists(dir.file("job.dat"))) tk::spit(dir.file("job.dat"), deck);
  std::vector<std::string> args = {"--all-threads"};
  args.insert(args.end(), hooks.begin(), hooks.end());
  args.push_back("job.dat");
  args.insert(args.end(), words.begin(), words.end());
  return tk::run_program(VOSK_HOOKED_EXE, args, dir.path().string());
}

// The files of two runs are the same, name by name and byte for byte
// (but for the listing, when a restart has written its own there).
void tc_expect_same(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b,
                    const std::string& what, bool restarted = false) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (const auto& [name, bytes] : a) {
    if (restarted && name == "job.rsn") continue;
    const auto it = b.find(name);
    ASSERT_NE(it, b.end()) << what << ": no " << name;
    EXPECT_TRUE(it->second == bytes) << what << ": " << name << " differs";
  }
}

}  // namespace

namespace {

// A case: its data and the result files that must be there (not empty).
struct tc_case {
  const char* name;
  std::string (*deck)();
  std::vector<std::string> files;
};

// 7700 slave nodes, some 6700 of them on the die and under the holder.
std::string tc_forming_deck() { return tc_forming(109, 69, 15); }

// A data file of the suite or of examples/ with some of its words replaced.
std::string tc_file(const std::string& path, const std::vector<std::pair<std::string, std::string>>& swaps = {}) {
  std::string d = tk::slurp(path);
  for (const auto& [from, to] : swaps) {
    const std::size_t at = d.find(from);
    if (at == std::string::npos) return "missing: " + from;  // the run then stops at its first card
    d.replace(at, from.size(), to);
  }
  return d;
}

// The bundled example over its first 2000 steps or so (the punch has come
// down onto the strip and drawn it into the die a little), its records
// and results written several times meanwhile.
std::string tc_example_deck() {
  return tc_file(std::string(VOSK_SOURCE_DIR) + "/examples/forming.dat",
                 {{"ENDTM = 0.00175", "ENDTM = 0.00006"}, {"TOUTD = 0.00025, TOUTP = 1.0E-3", "TOUTD = 1.5E-5, TOUTP = 3.0E-5"}});
}
std::string tc_pressed_deck() { return tc_file(std::string(VOSK_CASES_DIR) + "/pressed_sheet/press.dat"); }
std::string tc_closing_deck() { return tc_file(std::string(VOSK_CASES_DIR) + "/autoclosing/closing.dat"); }
// The capstan strip over a quarter of its time.
std::string tc_capstan_deck() {
  return tc_file(std::string(VOSK_CASES_DIR) + "/capstan/strip.dat", {{"ENDTM = 8.0E-4", "ENDTM = 2.0E-4"}});
}

}  // namespace

class ThreadCounts : public ::testing::TestWithParam<tc_case> {};

TEST_P(ThreadCounts, TheSameResultsOnOneTwoFourAndEightThreadsAndTwiceOnEight) {
  const tc_case& c = GetParam();
  const std::string deck = c.deck();
  tk::tmpdir one;
  const tk::run_result first = tc_run(one, deck, {"CPU=1"});
  ASSERT_EQ(first.status, 0) << first.screen;
  const auto ref = tc_results(one);
  for (const std::string& f : c.files) {
    ASSERT_TRUE(ref.count(f)) << f;
    EXPECT_FALSE(ref.at(f).empty()) << f;
  }
  for (int threads : {2, 4, 8, 8}) {
    tk::tmpdir dir;
    const tk::run_result run = tc_run(dir, deck, {"CPU=" + std::to_string(threads)});
    ASSERT_EQ(run.status, 0) << run.screen;
    tc_expect_same(ref, tc_results(dir), "CPU=" + std::to_string(threads));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, ThreadCounts,
    ::testing::Values(
        tc_case{"Contact4", tc_forming_deck, {"job.@1.f16", "job.@1.ctc", "job.@1.fc4", "job.@1.fw4"}},
        tc_case{"Contact4Example", tc_example_deck, {"job.@1.f16", "job.@1.ctc", "job.@1.fc4", "job.@1.fw4"}},
        tc_case{"Contact4PressedSheet", tc_pressed_deck, {"job.@1.f16", "job.@1.ctc", "job.@1.fc4"}},
        tc_case{"Contact4Closing", tc_closing_deck, {"job.@1.f16", "job.@1.ctc"}},
        tc_case{"Contact4Capstan", tc_capstan_deck, {"job.@1.f16", "job.@1.ctc", "job.@1.p11"}},
        tc_case{"Bsq", [] { return tc_plate("BSQ", 64, 32, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Bst", [] { return tc_bst(48, 24, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Lbst", [] { return tc_plate("LBST", 48, 24, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Nbst", [] { return tc_plate("NBST", 48, 24, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Rbst", [] { return tc_rbst(48, 24, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Shelq", [] { return tc_rotation_shell("SHELQ", 64, 32, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Shelt", [] { return tc_shelt(32, 32, 30, 3, false, 5); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"SheltOnePointQuad", [] { return tc_shelt(32, 32, 30, 1, true, 1); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Solid", [] { return tc_solid(16, 16, 8, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Tetra", [] { return tc_tetra(16, 8, 6, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Prism", [] { return tc_prism(16, 16, 4, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Solag", [] { return tc_solag(16, 16, 4, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"TlbstCoupled", [] { return tc_tlbst(48, 24, 30); }, {"job.@1.f16", "job.@1.p11"}}),
    [](const ::testing::TestParamInfo<tc_case>& i) { return std::string(i.param.name); });

TEST(ThreadCountsRestart, ARunDumpedOnFourThreadsAndRestartedOnTwoEndsWithTheBitsOfOne) {
  const std::string deck = tc_forming_deck();
  tk::tmpdir whole, dir;
  ASSERT_EQ(tc_run(whole, deck, {"FRQ=-5", "CPU=1"}).status, 0);
  // Stopped as it is about to write its second dump (step 10 of 15).
  const tk::run_result first = tc_run(dir, deck, {"FRQ=-5", "CPU=4"}, {"--stop-after-dump=1"});
  ASSERT_EQ(first.status, 1) << first.screen;
  const tk::run_result again = tc_run(dir, deck, {"RES", "RSF=job.rsf", "FRQ=-5", "CPU=2"});
  ASSERT_EQ(again.status, 0) << again.screen;
  ASSERT_NE(again.screen.find("Program succesfully restarted"), std::string::npos) << again.screen;
  tc_expect_same(tc_results(whole), tc_results(dir), "restarted", true);
}
