// Whole runs on 1, 2, 4 and 8 threads (as many as the machine has, at
// most) write the same result files byte for byte, and so do two runs on
// the most threads: a BST sheet drawn by three contact-4 tools (7700 slave
// nodes, with pressures, gaps and wear) and by the same tools of contact 3
// (2560 slave nodes), a smaller one with a drawbead line under the holder
// on each side, a wire pulled in a contact-1 tube (2401) and one sliding
// through a finely divided tube (4801), a TR2D
// strip pressed and dragged between two contact-2 lines (its boundary of
// 2402 nodes, with wear, pressures and gaps), BSQ, BST, LBST, NBST, RBST, SHELQ
// and SHELT plates (SHELT with three points and with one, its membrane
// patch), a SHREV plate, SOLAG, SOLID, TETRA (both forms) and PRISM blocks,
// QUAD4 and QUADL blocks (with one point and with more), a TLBST plate and a
// TTR2D block in coupled thermal runs, HEAT2 and HEAT3 blocks that conduct
// heat, TRUSS, BEAM and SPOT lattices, BEAM2 strips tied by branching nodes
// and a RIGID block conducting heat, each large enough that every parallel
// loop of its family runs on several threads (loop_threads.h: two grains or
// more); and the contact-4 forming data files of the suite and the bundled
// example (shortened), whose small pairs run their steps together on one
// thread. The runs are those of the test program whose loops take their threads also
// on a busy machine.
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

// The block of tc_solag as HEAT3 hexahedra (eight nodes, two points a
// direction) with a heat source, held everywhere, its ends at x = 0 and
// x = nx kept at 0 and 100 degrees.
std::string tc_heat3(int nx, int ny, int nz, int steps) {
  std::string d = tc_solag(nx, ny, nz, steps);
  const auto swap = [&](const std::string& from, const std::string& to) { d.replace(d.find(from), from.size(), to); };
  const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  swap("CONTROL: NDIME = 3, NDOFN = 3\n", "CONTROL: NDIME = 3, NDOFN = 3, COUPLED, NDOFT = 1\n");
  swap("END_CONTROL\n", "THERM: TDTUSE = 0\nEND_CONTROL\n");
  swap("DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "UNIAX = 250, HARDS = 1000\n",
       "DEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "THERMAL, HCAPC = 4.6E8, HCOND = 5.0E6\n");
  swap("ELM_TYPE: SOLAG, ELSNAM = 'BLOCK'\nNGAUS = 8\n", "ELM_TYPE: HEAT3, ELSNAM = 'BLOCK', NELEM = " +
                                                             std::to_string(nx * ny * nz) +
                                                             "\nNNODE = 8, NGAUS = 2, HGS = 1.0E6\n");
  const std::size_t from = d.find("KINEMATIC_CONDITIONS\n"), to = d.find("HISTORY\n");
  std::ostringstream o;
  o << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int n = 1; n <= (nx + 1) * (ny + 1) * (nz + 1); ++n) o << n << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nTEMPERATURE\nFIXED_CONDITIONS\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) o << id(0, j, k) << " 1 0.0\n" << id(nx, j, k) << " 1 100.0\n";
  o << "END_FIXED\nEND_TEMPERATURE\n";
  d.replace(from, to - from, o.str());
  swap("END_DISPLACEMENTS\n", "END_DISPLACEMENTS\nTEMPERATURE\n" + std::to_string(id(1, ny / 2, nz / 2)) + " " +
                                  std::to_string(id(nx / 2, ny / 2, nz / 2)) + "\nEND_TEMPERATURE\n");
  return d;
}

// An axisymmetric annular plate from r = 100 of n three-node SHREV
// elements of length 1 on an elastic-plastic SHREV1 section 0.5 thick,
// clamped at its inner edge and driven at its outer one out of its plane
// and outwards, for `steps` increments of 1e-7.
std::string tc_shrev(int n, int steps) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  o << "TITLE: SHREV plate on any thread count\nCONTROL: NDIME = 2, NDOFN = 3, NEULR = 1, NTYPE = 3\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int i = 0; i <= 2 * n; ++i) o << i + 1 << " " << 100.0 + 0.5 * i << " 0.0\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 25, HARDS = 1000\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHREV1\nNUMAT = 1, THICK = 0.5\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: SHREV, ELSNAM = 'PLATE'\nNNODE = 3, NREQS = 0\n";
  for (int e = 1; e <= n; ++e) o << e << " 1 " << 2 * e - 1 << " " << 2 * e << " " << 2 * e + 1 << "\n";
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 1 1 1\nEND_BOUNDARY_CONDITIONS\n"
    << "PRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n" << 2 * n + 1
    << " 2000.0 3000.0 0.0\nEND_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\n"
    << "DISPLACEMENTS\n" << n + 1 << " " << 2 * n + 1 << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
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

// The same block of nodal-averaged TETRA elements.
std::string tc_tetra_nodal(int nx, int ny, int nz, int steps) {
  std::string d = tc_tetra(nx, ny, nz, steps);
  d.replace(d.find("STANDA\n"), 7, "OPTIONS\n");
  return d;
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

// A lattice of nx x ny cells of side 1 in the plane z = 0 of two-node
// elements of a family on section 1 (the cards from head on): bars along
// x and, unless along_x, along y and the cells' diagonals. Clamped along x
// = 0 (fix, a code a degree of freedom) and driven along x = nx along x,
// out of the plane more at larger y, for `steps` increments of 1e-7.
std::string tc_lattice(const std::string& control, const std::string& materials, const std::string& head, int nx,
                       int ny, int steps, bool along_x, const std::string& fix) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  const auto id = [&](int i, int j) { return 1 + i + (nx + 1) * j; };
  o << "TITLE: lattice on any thread count\nCONTROL: " << control << "\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'LATTICE'\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) o << id(i, j) << " " << i << " " << j << " 0.0\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\n" << materials << "SET_DEFINITION\n" << head;
  int e = 0;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      if (i < nx) o << ++e << " 1 " << id(i, j) << " " << id(i + 1, j) << "\n";
      if (along_x || j == ny) continue;
      o << ++e << " 1 " << id(i, j) << " " << id(i, j + 1) << "\n";
      if (i < nx) o << ++e << " 1 " << id(i, j) << " " << id(i + 1, j + 1) << "\n";
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j) o << id(0, j) << fix << "\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int j = 0; j <= ny; ++j) o << id(nx, j) << " 2000.0 0.0 " << 3000.0 * (1.0 + double(j) / ny) << "\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(nx / 2, ny / 2) << " " << id(nx, ny) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The plates' elastic-plastic material on a section of the family.
std::string tc_line_material(const std::string& section) {
  return "MATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
         "UNIAX = 250, HARDS = 1000\nEND_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, " +
         section + "\nEND_SECTION\n";
}

// TRUSS bars of the lattice, engineering strain.
std::string tc_truss(int nx, int ny, int steps) {
  return tc_lattice("NDIME = 3, NDOFN = 3", tc_line_material("SECTYP = TRUSS\nNUMAT = 1, AREA = 2, STYPE = 3"),
                    "ELM_TYPE: TRUSS, ELSNAM = 'LATTICE'\nNREQS = 0\n", nx, ny, steps, false, " 1 1 1");
}

// Strips of BEAM elements along x (the nodal systems their section axes),
// on an elastic rectangular section.
std::string tc_beam(int nx, int ny, int steps) {
  return tc_lattice("NDIME = 3, NDOFN = 6, NEULR = 1",
                    "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
                    "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = BEAM\nNUMAT = 1, B = 1, H = 0.5\n"
                    "END_SECTION\n",
                    "ELM_TYPE: BEAM, ELSNAM = 'LATTICE'\nNREQS = 0\n", nx, ny, steps, true, " 1 1 1 1 1 1");
}

// Two-node SPOT springs and dampers of the lattice, the nodes' masses
// theirs.
std::string tc_spot(int nx, int ny, int steps) {
  return tc_lattice("NDIME = 3, NDOFN = 3",
                    "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 20\nYOUNG = 210000, POISS = 0.3\nEND_MATERIAL\n"
                    "SECTION\nDEFINITION: SECNO = 1, SECTYP = SPOT\nNUMAT = 1, ASTIFF = 1000, ADAMPI = 0.01, "
                    "TMASS = 1.0E-5\nEND_SECTION\n",
                    "ELM_TYPE: SPOT, ELSNAM = 'LATTICE'\nNNODE = 2, NREQS = 0\n", nx, ny, steps, false, " 1 1 1");
}

// Strips of BEAM2 elements along x in the plane (plane stress, the plates'
// elastic-plastic material on a five-layer section), ny + 1 of nx
// elements each, tied by a chain along y at x = nx / 2 (whose nodes are
// branching nodes); clamped at x = 0 and driven at x = nx.
std::string tc_beam2(int nx, int ny, int steps) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  const auto id = [&](int i, int j) { return 1 + i + (nx + 1) * j; };
  o << "TITLE: BEAM2 strips on any thread count\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 1\n"
    << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'STRIPS'\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) o << id(i, j) << " " << i << " " << j << "\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000\nEND_MATERIAL\nSECTION\n"
       "DEFINITION: SECNO = 1, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 5, THICK = 0.5\nEND_SECTION\nSET_DEFINITION\n"
       "ELM_TYPE: BEAM2, ELSNAM = 'STRIPS'\nNREQS = 0\n";
  int e = 0;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) o << ++e << " 1 " << id(i, j) << " " << id(i + 1, j) << "\n";
  for (int j = 0; j < ny; ++j) o << ++e << " 1 " << id(nx / 2, j) << " " << id(nx / 2, j + 1) << "\n";
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j) o << id(0, j) << " 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int j = 0; j <= ny; ++j) o << id(nx, j) << " 2000.0 " << 3000.0 * (1.0 + double(j) / ny) << "\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(nx / 2, ny / 2) << " " << id(nx, ny) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// A RIGID block of nx x ny x nz unit cubes that conducts heat (material
// type 4: rho 1, c 2, k 1), its master node after the block's nodes held
// in place; its faces x = 0 and x = nx held at 0 and 100, the block at 0.
std::string tc_rigid_heat(int nx, int ny, int nz, int steps) {
  std::ostringstream o;
  const double endtm = steps * 0.02;
  const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  const int master = id(nx, ny, nz) + 1;
  o << "TITLE: RIGID heat block on any thread count\nCONTROL: NDIME = 3, NDOFN = 3, COUPLED, NDOFT = 1\n"
    << "TIME: ENDTM = " << endtm << ", DTUSER = 0.02, NCDLT = 1\nOUTPUT: TOUTD = " << endtm / 4
    << "\nTHERMAL: TDTUSE = 0\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'NODES'\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) o << id(i, j, k) << " " << i << " " << j << " " << k << "\n";
  o << master << " " << nx / 2.0 << " " << ny / 2.0 << " " << nz / 2.0 << "\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHNONE, "
       "THERMA\nDENS = 1.0, YOUNG = 1000, POISS = 0.3\nUNIAX = 1.0E6\nHCAPC = 2.0, HCOND = 1.0\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\nSET_DEFINITION\n"
       "ELM_TYPE: RIGID, ELSNAM = 'BLOCK', NELEM = "
    << nx * ny * nz << "\nNNODE = 8, RBNODE = " << master << ", HEAT\n";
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
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n" << master
    << " 1 1 1\nEND_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nTEMPERATURE\nFIXED_CONDITIONS\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) o << id(0, j, k) << " 1 0.0\n" << id(nx, j, k) << " 1 100.0\n";
  o << "END_FIXED\nEND_TEMPERATURE\nHISTORY\nTEMPERATURE\n"
    << id(nx / 2, ny / 2, nz / 2) << " " << id(1, 0, 0) << "\nEND_TEMPERATURE\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// A plane-strain block of nx x ny cells of side 1 of a plane family (QUAD4,
// QUADL: a quadrilateral a cell; TTR2D: two triangles, in a coupled run
// whose plastic work heats the block, its ends held at 0 and 100 degrees;
// HEAT2: quadrilaterals that only conduct between such ends), clamped at
// x = 0 and driven at x = nx in and across the block's plane, for `steps`
// increments of 1e-7.
std::string tc_plane(const std::string& etype, int nx, int ny, int steps) {
  const bool heat = etype == "HEAT2", coupled = heat || etype == "TTR2D", tri = etype == "TTR2D";
  std::ostringstream o;
  const double endtm = steps * 1.0e-7;
  const auto id = [&](int i, int j) { return 1 + i + (nx + 1) * j; };
  o << "TITLE: " << etype << " block on any thread count\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2"
    << (coupled ? ", COUPLED, NDOFT = 1" : "") << "\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-7\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << (coupled ? "\nTHERMAL: TDTUSE = 0" : "") << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) o << id(i, j) << " " << i << " " << j << "\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n";
  if (etype == "QUAD4")
    o << "DEFINITION: MATNO = 1, MATYPE = 3, MISES, ELAPLA, IHLINE\n";
  else if (etype == "QUADL")
    o << "DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n";
  else if (tri)
    o << "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n";
  else
    o << "DEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\n";
  o << "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9" << (tri ? ", ALPHAT = 1.2E-5" : "") << "\n";
  if (heat)
    o << "THERMAL, HCAPC = 4.6E8, HCOND = 5.0E6\n";
  else
    o << "UNIAX = 25, HARDS = 1000\n" << (tri ? "HCAPC = 4.6E8, HCOND = 5.0E6, INHFR = 0.9\n" : "");
  o << "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: " << etype << ", ELSNAM = 'BLOCK'";
  if (etype == "QUAD4" || heat) o << ", NELEM = " << nx * ny;
  o << "\n"
    << (tri ? "EULFRM, NREQS = 0\n" : heat ? "NNODE = 4\n" : etype == "QUADL" ? "NGAUS = 4, NREQS = 0\n" : "NGAUS = 2, NREQS = 0\n");
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      if (tri) {
        o << ++e << " 1 " << a << " " << b << " " << c << "\n";
        o << ++e << " 1 " << a << " " << c << " " << d << "\n";
      } else {
        o << ++e << " 1 " << a << " " << b << " " << c << " " << d << "\n";
      }
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      if (heat || i == 0) o << id(i, j) << " 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\n";
  if (!heat) {
    o << "PRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
    for (int j = 0; j <= ny; ++j) o << id(nx, j) << " 3000.0 " << 2000.0 * (1.0 + double(j) / ny) << "\n";
    o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\n";
  }
  o << "END_KINEMATIC_CONDITIONS\n";
  if (coupled) {
    o << "TEMPERATURE\nFIXED_CONDITIONS\n";
    for (int j = 0; j <= ny; ++j) o << id(0, j) << " 1 0.0\n" << id(nx, j) << " 1 100.0\n";
    o << "END_FIXED\nEND_TEMPERATURE\n";
  }
  o << "HISTORY\nDISPLACEMENTS\n" << id(nx / 2, ny / 2) << " " << id(nx, ny) << "\nEND_DISPLACEMENTS\n";
  if (coupled) o << "TEMPERATURE\n" << id(1, ny / 2) << " " << id(nx / 2, ny / 2) << "\nEND_TEMPERATURE\n";
  o << "END_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The QUAD4 or QUADL block with one point an element and hourglass forces.
std::string tc_one_point(const std::string& etype, int nx, int ny, int steps) {
  std::string d = tc_plane(etype, nx, ny, steps);
  d.replace(d.find("NGAUS = "), 9, "NGAUS = 1, STABS = 0.05");
  return d;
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
std::string tc_forming(int nx, int ny, int steps, int ncont = 4) {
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
       "CONTACT\nNCONT = "
    << ncont << "\nCONTROL: WEARINFO, IWRIC = 1\nPAIR_INFO\n";
  for (const tool& t : tools)
    o << "IPAIR = '" << t.name << "P', SLAVE = BLANK, MASTER = " << t.name
      << ", INDCON = 0, /\nNPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINET = 0.1"
      << (t.name == "DIE" ? ", PRESS, WRINKL" : "") << (ncont == 3 ? ", CUTOFF = 0.5" : "") << "\n";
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

// The drawn strip with a drawbead line under the holder on each side: a
// line of 4 x ny + 1 points (nodes held in space) along y at x = -/+ 9,
// swinging by 0.3 in x, so that each crosses the two triangles of a cell
// in most rows; the force totals of both are written.
std::string tc_drawbeads(int nx, int ny, int steps) {
  std::string d = tc_forming(nx, ny, steps);
  const auto insert_before = [&](const std::string& at, const std::string& text) { d.insert(d.find(at), text); };
  std::ostringstream nodes, fixed, beads;
  char line[160];
  const int npts = 4 * ny + 1;
  nodes << "SET 'BEADS'\n";
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < npts; ++k) {
      const int n = 400001 + side * npts + k;
      const double x = (side == 0 ? -9.0 : 9.0) + (k % 2 == 0 ? 0.3 : -0.3);
      std::snprintf(line, sizeof line, "%d %.10g %.10g 0.0\n", n, x, -0.5 + (ny + 1.0) * k / (npts - 1));
      nodes << line;
      fixed << n << " 1 1 1\n";
    }
  nodes << "END_SET\n";
  insert_before("END_GEOMETRY_DEFINITION", nodes.str());
  insert_before("END_BOUNDARY_CONDITIONS", fixed.str());
  beads << "DRAWBEAD\nINTERFACE\n";
  for (int side = 0; side < 2; ++side)
    beads << "PAIR = 'BEAD" << side + 1 << "', TMAX = 25.0, ELMOD = 1000.0, NNODE = 3, IDBFOU = 1\n";
  beads << "END_INTERFACE\nSEGMENT\n";
  for (int side = 0; side < 2; ++side) {
    beads << "'BEAD" << side + 1 << "'\nDRAWBEAD_LINE\n";
    for (int k = 0; k + 1 < npts; ++k) beads << 400001 + side * npts + k << " " << 400002 + side * npts + k << "\n";
    beads << "END_DRAWBEAD_LINE\nSURFACE = 'BLANK'\nEND_SURFACE\n";
  }
  beads << "END_SEGMENT\nEND_DRAWBEAD\n";
  insert_before("END_CONTACT", beads.str());
  return d;
}

// A TRUSS wire of n segments of 0.002 (diameter 0.1) lying across the
// wall of a fixed tube (diameter 0.2) of m segments along x, pressed into
// it by 0.002 from the start and pulled along it by its first node at 20,
// for `steps` increments of 1e-5: contact 1 with friction and pressures.
// With a slide speed, every node of the wire moves along the tube at it
// instead, over several segments of a finely divided tube.
std::string tc_wire(int n, int m, int steps, double slide = 0.0) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-5, len = 0.002 * n;
  o << "TITLE: Wire pulled in a tube on any thread count\nCONTROL: NDIME = 3, NDOFN = 3\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-5\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'NODES'\n";
  char line[160];
  for (int i = 0; i <= n; ++i) {
    // a slight wave across the tube, so that the nodes press unequally
    std::snprintf(line, sizeof line, "%d %.10g %.10g 0.0\n", i + 1, 0.002 * i, 0.052 + 0.001 * std::sin(0.05 * i));
    o << line;
  }
  for (int k = 0; k <= m; ++k) {
    std::snprintf(line, sizeof line, "%d %.10g 0.0 0.0\n", 100001 + k, -0.1 + (len + 0.2) * k / m);
    o << line;
  }
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1\n"
       "YOUNG = 1000, POISS = 0.3, DENS = 1.0\nEND_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = TRUSS\n"
       "NUMAT = 1, AREA = 0.01, STYPE = 3\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: TRUSS, ELSNAM = 'WIRE'\n"
       "NREQS = 0\n";
  for (int i = 1; i <= n; ++i) o << i << " 1 " << i << " " << i + 1 << "\n";
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= m; ++k) o << 100001 + k << " 1 1 1\n";
  for (int i = 1; i <= n + 1; ++i) o << i << " 0 0 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  if (slide > 0.0)
    for (int i = 1; i <= n + 1; ++i) o << i << " " << slide << " 0.0 0.0\n";
  else
    o << "1 20.0 0.0 0.0\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << n / 2 << " " << n + 1 << "\nEND_DISPLACEMENTS\nEND_HISTORY\nCONTACT\nNCONT = 1\nPAIR_INFO\n"
       "IPAIR = P1, SLAVE = WIRE, MASTER = TUBE, /\nINDCON = 0, NPENAL = 0.1, TPENAL = 0.1, STATIC = 0.2, "
       "KINET = 0.1, PRESS\nEND_PAIR_INFO\nISURF = WIRE\nDENSIT = 0, DIAMET = 0.1, NCNOD = "
    << n + 1 << "\nNODE_DESCRIPTION\n";
  for (int i = 1; i <= n + 1; ++i) o << i << (i == n + 1 ? "\n" : i % 10 == 0 ? " /\n" : " ");
  o << "END_NODE_DESCRIPTION\nEND_SURFACE\nISURF = TUBE\nDENSIT = 1.0, DIAMET = 0.2\nELEMENTS\n";
  for (int k = 0; k < m; ++k) o << 100001 + k << " " << 100002 + k << "\n";
  o << "END_ELEMENTS\nEND_SURFACE\nEND_CONTACT\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// A TR2D strip of nx x 1 cells of side 0.01 (two triangles each) between a
// fixed bottom line of m segments, into which it sinks by 0.0002, and a top
// line that presses down at 2 and drags the strip along x at 5, for
// `steps` increments of 1e-6: contact 2 on the strip's whole boundary, with
// friction, wear, pressures and gaps.
std::string tc_strip2d(int nx, int m, int steps) {
  std::ostringstream o;
  const double endtm = steps * 1.0e-6, len = 0.01 * nx;
  const auto id = [&](int i, int j) { return 1 + i + (nx + 1) * j; };
  o << "TITLE: Strip pressed and dragged on any thread count\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n";
  o << "TIME: ENDTM = " << endtm << ", DTUSER = 1.0E-6\nOUTPUT: TOUTD = " << endtm / 4 << ", TOUTP = " << endtm / 2
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  char line[160];
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= nx; ++i) {
      std::snprintf(line, sizeof line, "%d %.10g %.10g\n", id(i, j), 0.01 * i, 0.01 * j);
      o << line;
    }
  o << "END_SET\nSET 'TOOLS'\n";
  for (int k = 0; k <= m; ++k) {
    std::snprintf(line, sizeof line, "%d %.10g 0.0002\n", 100001 + k, len + 0.1 - (len + 0.2) * k / m);
    o << line;
  }
  std::snprintf(line, sizeof line, "200001 -0.1 0.0098\n200002 %.10g 0.0098\n", len + 0.1);
  o << line << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
       "YOUNG = 1000, POISS = 0.3, DENS = 0.0001\nUNIAX = 1.0, HARDS = 10.0\nEND_MATERIAL\nSECTION\n"
       "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\nSET_DEFINITION\n"
       "ELM_TYPE: TR2D, ELSNAM = 'BLOCK'\nNREQS = 0\n";
  int e = 0;
  for (int i = 0; i < nx; ++i) {
    const int a = id(i, 0), b = id(i + 1, 0), c = id(i + 1, 1), d = id(i, 1);
    o << e + 1 << " 1 " << a << " " << b << " " << c << "\n" << e + 2 << " 1 " << a << " " << c << " " << d << "\n";
    e += 2;
  }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= m; ++k) o << 100001 + k << " 1 1\n";
  o << "200001 1 1\n200002 1 1\nEND_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PRESS'\n"
       "CURVE_DATA, LTYPE = 1\n200001 5.0 -2.0\n200002 5.0 -2.0\nEND_VEL_SET\nEND_PRESCRIBED_VELOCITIES\n"
       "END_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(nx / 2, 1) << " " << id(nx, 0) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nCONTACT\nCONTROL: WEARIN\n"
       "PAIR_INFO\nIPAIR = PTOP, SLAVE = BLOCK, MASTER = TOP, INDCON = 0, NPENAL = 0.1, TPENAL = 0.1, /\n"
       "STATIC = 0.3, KINET = 0.2, CUTOFF = 0.5\n"
       "IPAIR = PBOT, SLAVE = BLOCK, MASTER = BOT, INDCON = 0, NPENAL = 0.1, TPENAL = 0.1, /\n"
       "STATIC = 0.3, KINET = 0.2, CUTOFF = 0.5, PRESS, WRINKL\nEND_PAIR_INFO\nISURF = BLOCK\n"
       "NCNOD = 0, NSEGM = 1, DENSIT = 0\nEND_SURFACE\nISURF = TOP\nDENSIT = 1.0\nELEMENTS\n200002 200001\n"
       "END_ELEMENTS\nEND_SURFACE\nISURF = BOT\nDENSIT = 1.0\nELEMENTS\n";
  for (int k = 0; k < m; ++k) o << 100001 + k << " " << 100002 + k << "\n";
  o << "END_ELEMENTS\nEND_SURFACE\nEND_CONTACT\nEND_STRATEGY\nEND_DATA\n";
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

// A case: its data, the result files that must be there (not empty) and
// the test program's words of its runs.
struct tc_case {
  const char* name;
  std::string (*deck)();
  std::vector<std::string> files;
  std::vector<std::string> hooks = {};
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
  const tk::run_result first = tc_run(one, deck, {"CPU=1"}, c.hooks);
  ASSERT_EQ(first.status, 0) << first.screen;
  const auto ref = tc_results(one);
  for (const std::string& f : c.files) {
    ASSERT_TRUE(ref.count(f)) << f;
    EXPECT_FALSE(ref.at(f).empty()) << f;
  }
  for (int threads : {2, 4, 8, 8}) {
    tk::tmpdir dir;
    const tk::run_result run = tc_run(dir, deck, {"CPU=" + std::to_string(threads)}, c.hooks);
    ASSERT_EQ(run.status, 0) << run.screen;
    tc_expect_same(ref, tc_results(dir), "CPU=" + std::to_string(threads));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, ThreadCounts,
    ::testing::Values(
        tc_case{"Contact4", tc_forming_deck, {"job.@1.f16", "job.@1.ctc", "job.@1.fc4", "job.@1.fw4"}},
        // Each line's sweep examines some 300 elements, two units of work
        // each: on eight threads with a grain of 16 units.
        tc_case{"Drawbeads", [] { return tc_drawbeads(59, 45, 15); }, {"job.@1.f16", "job.@1.p42", "job.@1.dbl"},
                {"--drawbead-grain=16"}},
        tc_case{"Contact1", [] { return tc_wire(2400, 40, 40); }, {"job.@1.f16", "job.@1.ctc"}},
        // The nodes slide over some ten segments of 0.002: the loop's
        // targets move from step to step among the threads.
        tc_case{"Contact1Sliding", [] { return tc_wire(4800, 5000, 40, 50.0); }, {"job.@1.f16", "job.@1.ctc"}},
        tc_case{"Contact2", [] { return tc_strip2d(1200, 40, 40); }, {"job.@1.f16", "job.@1.ctc"}},
        tc_case{"Contact3", [] { return tc_forming(63, 39, 15, 3); }, {"job.@1.f16", "job.@1.ctc"}},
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
        tc_case{"TetraNodal", [] { return tc_tetra_nodal(16, 12, 8, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Truss", [] { return tc_truss(64, 48, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Beam", [] { return tc_beam(64, 48, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Spot", [] { return tc_spot(64, 48, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Beam2", [] { return tc_beam2(64, 31, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"RigidHeat", [] { return tc_rigid_heat(16, 16, 8, 30); }, {"job.@1.f17", "job.@1.p70"}},
        tc_case{"Solag", [] { return tc_solag(16, 16, 4, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"TlbstCoupled", [] { return tc_tlbst(48, 24, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Quad4", [] { return tc_plane("QUAD4", 64, 32, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Quad4OnePoint", [] { return tc_one_point("QUAD4", 64, 32, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Quadl", [] { return tc_plane("QUADL", 64, 32, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"QuadlOnePoint", [] { return tc_one_point("QUADL", 64, 32, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Shrev", [] { return tc_shrev(2048, 30); }, {"job.@1.f16", "job.@1.p11"}},
        tc_case{"Heat2", [] { return tc_plane("HEAT2", 96, 48, 30); }, {"job.@1.p70"}},
        tc_case{"Heat3", [] { return tc_heat3(16, 16, 8, 30); }, {"job.@1.p70"}},
        tc_case{"Ttr2dCoupled", [] { return tc_plane("TTR2D", 48, 24, 30); }, {"job.@1.f16", "job.@1.p11", "job.@1.p70"}}),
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
