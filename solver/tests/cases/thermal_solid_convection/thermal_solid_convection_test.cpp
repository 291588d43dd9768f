// Coupled runs of a slab of 25 cubes of side 0.04 along x (length L = 1,
// every displacement held, rho = c = k = 1, no expansion) of the one-point
// thermo-mechanical hexahedra TSOLAG and TSSOLA, held at T0 = 200 on its
// face x = 0 and convecting to the ambient Ta = 20 with h = 2.5 (the Biot
// number h L / k = 2.5) on its face x = L, given as two triangles or as one
// quadrilateral, or as two triangles on the other diagonal (which the face
// matching leaves as triangles: the hexahedra's conduction has no
// zero-energy temperature modes to let their uneven nodal loads through).
// At steady state the temperature is linear along the slab,
//   T(x) = T0 - (T0 - Ta) Bi / (1 + Bi) x / L,
// the end face at 71.43. The run lasts t = 2 rho c L^2 / k, in which the
// slowest mode (mu^2 k / (rho c L^2) with mu cot mu = -Bi, mu = 2.38)
// decays by exp(-11); every node, the four of the convecting face among
// them, is within 1 % of the temperature drop T0 - T(L).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr int nx = 25;
constexpr double side = 1.0 / nx, t0 = 200.0, ta = 20.0, biot = 2.5;

std::string cv_num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// Nodes 4i + 1 .. 4i + 4 at station i (x = i side): (y, z) = (0, 0), (s, 0),
// (s, s), (0, s).
int cv_node(int station, int corner) { return 4 * station + corner; }

// The slab of the family; faces is the convection surface's card (NN) and
// its face list.
std::string cv_slab(const std::string& family, const std::string& faces) {
  std::string d = "TITLE: Convecting slab\nCONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 1\n";
  d += "TIME: ENDTM = 2.0\nOUTPUT: TOUTD = 0.5\nTHERMAL: TDTUSE = 0\nEND_CONTROL\n";
  d += "GEOMETRY_DEFINITION\nGENERAL\nSET 'SLAB'\n";
  const double yz[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  for (int i = 0; i <= nx; ++i)
    for (int j = 1; j <= 4; ++j)
      d += std::to_string(cv_node(i, j)) + " " + cv_num(i * side) + " " + cv_num(yz[j - 1][0]) + " " +
           cv_num(yz[j - 1][1]) + "\n";
  d += "END_SET\nEND_GEOMETRY_DEFINITION\n";
  d += "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, THERMA\nDENS = 1.0, YOUNG = 1.0, POISS = 0.3\n";
  d += "HCAPC = 1.0, HCOND = 1.0\nEND_MATERIAL\n";
  d += "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n";
  d += "SET_DEFINITION\nELM_TYPE: " + family + ", ELSNAM = 'SLAB'\nOPTIONS\n";
  for (int i = 0; i < nx; ++i) {
    const int n[8] = {cv_node(i, 1),     cv_node(i + 1, 1), cv_node(i + 1, 2), cv_node(i, 2),
                      cv_node(i, 4),     cv_node(i + 1, 4), cv_node(i + 1, 3), cv_node(i, 3)};
    d += std::to_string(i + 1) + " 1";
    for (int a : n) d += " " + std::to_string(a);
    d += "\n";
  }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int m = 1; m <= cv_node(nx, 4); ++m) d += std::to_string(m) + " 1 1 1\n";
  d += "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nTEMPERATURE\nFIXED_CONDITIONS\n";
  for (int j = 1; j <= 4; ++j) d += std::to_string(cv_node(0, j)) + " 1 " + cv_num(t0) + "\n";
  d += "END_FIXED\nCONVECTION\n" + faces + "END_CONVECTION\nEND_TEMPERATURE\n";
  d += "HISTORY\nTEMPERATURE\n";
  for (int m = 1; m <= cv_node(nx, 4); ++m) d += std::to_string(m) + (m % 20 == 0 ? " /\n" : " ");
  d += "\nEND_TEMPERATURE\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return d;
}

}  // namespace

TEST(ThermalSolidConvection, TheConvectingSlabReachesTheBiotProfile) {
  const int a = cv_node(nx, 1), b = cv_node(nx, 2), c = cv_node(nx, 3), e = cv_node(nx, 4);
  const std::string s = std::to_string(a) + " ", t = std::to_string(b) + " ", u = std::to_string(c) + " ",
                    v = std::to_string(e);
  const std::string hc = "HCONV = " + cv_num(biot) + ", TAMBN = " + cv_num(ta) + "\n";
  const std::string triangles =
      "SURF, ISURF = 'END', NN = 3\n" + hc + "ELEMENTS\n" + s + t + u + "\n" + s + u + v + "\nEND_ELEMENTS\nEND_SURF\n";
  const std::string other_diagonal =
      "SURF, ISURF = 'END', NN = 3\n" + hc + "ELEMENTS\n" + s + t + v + "\n" + t + u + v + "\nEND_ELEMENTS\nEND_SURF\n";
  const std::string quadrilateral =
      "SURF, ISURF = 'END', NN = 4\n" + hc + "ELEMENTS\n" + s + t + u + v + "\nEND_ELEMENTS\nEND_SURF\n";
  const double drop = (t0 - ta) * biot / (1.0 + biot);
  for (const char* family : {"TSOLAG", "TSSOLA"})
    for (const auto& [what, faces] :
         {std::pair{"two triangles", triangles}, std::pair{"two triangles on the other diagonal", other_diagonal},
          std::pair{"a quadrilateral", quadrilateral}}) {
      SCOPED_TRACE(std::string(family) + ", " + what);
      tk::tmpdir dir;
      tk::spit(dir.file("job.dat"), cv_slab(family, faces));
      const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
      ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));
      const rs::history h = rs::read_history(dir.file("job.@1.p70"));
      ASSERT_EQ(h.count, cv_node(nx, 4));
      ASSERT_FALSE(h.times.empty());
      EXPECT_GE(h.times.back(), 2.0 - 0.01);
      for (int i = 0; i <= nx; ++i)
        for (int j = 1; j <= 4; ++j) {
          const double want = t0 - drop * i / nx;
          EXPECT_NEAR(h.values.back()[std::size_t(cv_node(i, j) - 1)], want, 0.01 * drop) << i << " " << j;
        }
    }
}

// A slab of 12 x 2 x 2 cubes of side 1/12 (rho = c = k = 1), held at 200 on
// its face x = 0, with one of the four quadrilaterals of its end face
// convecting (h = 2.5 to 20): the one-point hexahedra TSOLAG and TSSOLA
// reach the field of the fully integrated HEAT3 hexahedra on the same mesh,
// every node within 1 % of the largest temperature drop, with no pattern
// alternating from node to node over the partly cooled face.
TEST(ThermalSolidConvection, APartlyCooledEndFaceGivesTheFullyIntegratedField) {
  constexpr int n = 12, m = 2;
  const double h = 1.0 / n;
  auto node = [&](int i, int j, int k) { return i * (m + 1) * (m + 1) + j * (m + 1) + k + 1; };
  const int nodes = node(n, m, m);
  auto deck = [&](const std::string& family) {
    const bool heat3 = family == "HEAT3";
    std::string d = "TITLE: Partly cooled slab\nCONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 1\n";
    d += "TIME: ENDTM = 2.0\nOUTPUT: TOUTD = 1.0\nTHERMAL: TDTUSE = 0\nEND_CONTROL\n";
    d += "GEOMETRY_DEFINITION\nGENERAL\nSET 'SLAB'\n";
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= m; ++j)
        for (int k = 0; k <= m; ++k)
          d += std::to_string(node(i, j, k)) + " " + cv_num(i * h) + " " + cv_num(j * h) + " " + cv_num(k * h) + "\n";
    d += "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n";
    d += heat3 ? "DEFINITION: MATNO = 1, ELASTI, THERMA, MATYPE = 3\nYOUNG = 1.0, POISS = 0.0, DENS = 1.0\n"
                 "THERMAL, HCAPC = 1.0, HCOND = 1.0\n"
               : "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, THERMA\nDENS = 1.0, YOUNG = 1.0, POISS = 0.3\n"
                 "HCAPC = 1.0, HCOND = 1.0\n";
    d += "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n";
    d += "SET_DEFINITION\nELM_TYPE: " + family + ", ELSNAM = 'SLAB'" +
         (heat3 ? ", NELEM = " + std::to_string(n * m * m) + "\nNNODE = 8, NGAUS = 2\n" : std::string("\nOPTIONS\n"));
    int e = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j)
        for (int k = 0; k < m; ++k) {
          const int c[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                            node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
          d += std::to_string(++e) + " 1";
          for (int a : c) d += " " + std::to_string(a);
          d += "\n";
        }
    d += "END_ELEMENTS\nEND_SET\n";
    if (!heat3) {
      d += "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
      for (int q = 1; q <= nodes; ++q) d += std::to_string(q) + " 1 1 1\n";
      d += "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n";
    }
    d += "TEMPERATURE\nFIXED_CONDITIONS\n";
    for (int j = 0; j <= m; ++j)
      for (int k = 0; k <= m; ++k) d += std::to_string(node(0, j, k)) + " 1 " + cv_num(t0) + "\n";
    d += "END_FIXED\nCONVECTION\nSURF, ISURF = 'END', NN = 4\nHCONV = " + cv_num(biot) + ", TAMBN = " + cv_num(ta) +
         "\nELEMENTS\n" + std::to_string(node(n, 0, 0)) + " " + std::to_string(node(n, 1, 0)) + " " +
         std::to_string(node(n, 1, 1)) + " " + std::to_string(node(n, 0, 1)) +
         "\nEND_ELEMENTS\nEND_SURF\nEND_CONVECTION\nEND_TEMPERATURE\nHISTORY\nTEMPERATURE\n";
    for (int q = 1; q <= nodes; ++q) d += std::to_string(q) + (q % 20 == 0 ? " /\n" : " ");
    d += "\nEND_TEMPERATURE\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
    return d;
  };
  auto final_field = [&](const std::string& family) {
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), deck(family));
    const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    EXPECT_EQ(r.status, 0) << family << r.screen << tk::slurp(dir.file("job.rep"));
    const rs::history hist = rs::read_history(dir.file("job.@1.p70"));
    EXPECT_EQ(hist.count, nodes);
    EXPECT_FALSE(hist.times.empty());
    return hist.values.empty() ? std::vector<double>() : hist.values.back();
  };
  const std::vector<double> want = final_field("HEAT3");
  ASSERT_EQ(int(want.size()), nodes);
  const double drop = t0 - *std::min_element(want.begin(), want.end());
  ASSERT_GT(drop, 5.0);  // the corner cools
  for (const char* family : {"TSOLAG", "TSSOLA"}) {
    SCOPED_TRACE(family);
    const std::vector<double> got = final_field(family);
    ASSERT_EQ(got.size(), want.size());
    for (int q = 0; q < nodes; ++q) EXPECT_NEAR(got[std::size_t(q)], want[std::size_t(q)], 0.01 * drop) << q + 1;
  }
}
