// Whole runs of a block of 4 x 2 x 2 SOLAG hexahedra of side h = 0.5 whose
// nodes are skewed by x += tan(theta) z (every element a parallelepiped,
// its faces x = const a height h cos(theta) apart, below its edges), elastic
// (E 1000, nu 0.3), stretched along y to lambda = 1.1 by a prescribed
// velocity of its face y = 1 (the face y = 0 held in y, two of its nodes in
// z and one in x). The block deforms homogeneously at any angle, in
// uniaxial stress: the logarithmic strain ln(lambda) along y gives the
// second Piola-Kirchhoff stress E ln(lambda) / lambda^2 (the Kirchhoff
// stress E ln(lambda) pulled back), whatever the element's axes. The time
// of the stretch is 700 times the dilatational transit time of the block,
// so that the stress waves of the sudden start leave it within 0.3 %.
//
// Also: constants no elastic body has stop the run at the material card,
// and a mechanical run refuses heat sets and warns that its fixed
// temperatures are imposed without conduction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr int nx = 4, ny = 2, nz = 2;
constexpr double h = 0.5, young = 1000.0, stretch = 1.1, endtm = 0.02;

std::string sk_num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

int sk_label(int i, int j, int k) { return 1 + i + (nx + 1) * j + (nx + 1) * (ny + 1) * k; }

// The data file of the block skewed by deg degrees; extra goes before
// END_STRATEGY.
std::string skewed_block(double deg, const std::string& dtscal = "0.9", const std::string& extra = "") {
  const double t = std::tan(deg * std::acos(-1.0) / 180.0);
  const double v = (stretch - 1.0) * ny * h / endtm;
  std::string d = "TITLE: Skewed block stretched\nCONTROL: NDIME = 3, NDOFN = 3, OFFAEM\n";
  d += "TIME: ENDTM = " + sk_num(endtm) + ", DTSCAL = " + dtscal + "\nOUTPUT: TOUTD = " + sk_num(endtm) + "\n";
  d += "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        d += std::to_string(sk_label(i, j, k)) + " " + sk_num(h * i + t * h * k) + " " + sk_num(h * j) + " " +
             sk_num(h * k) + "\n";
  d += "END_SET\nEND_GEOMETRY_DEFINITION\n";
  d += "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0E-6\nEND_MATERIAL\n";
  d += "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n";
  d += "SET_DEFINITION\nELM_TYPE: SOLAG, ELSNAM = 'BLOCK'\nNGAUS = 8\n";
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int n[8] = {sk_label(i, j, k),     sk_label(i + 1, j, k),     sk_label(i + 1, j + 1, k),
                          sk_label(i, j + 1, k), sk_label(i, j, k + 1),     sk_label(i + 1, j, k + 1),
                          sk_label(i + 1, j + 1, k + 1), sk_label(i, j + 1, k + 1)};
        d += std::to_string(++e) + " 1";
        for (int a : n) d += " " + std::to_string(a);
        d += "\n";
      }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= nz; ++k)
    for (int i = 0; i <= nx; ++i) {
      const char* code = (i == 0 && k == 0) ? "1 1 1" : (i == nx && k == 0) ? "0 1 1" : "0 1 0";
      d += std::to_string(sk_label(i, 0, k)) + " " + code + "\n";
    }
  d += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int k = 0; k <= nz; ++k)
    for (int i = 0; i <= nx; ++i) d += std::to_string(sk_label(i, ny, k)) + " 0.0 " + sk_num(v) + " 0.0\n";
  d += "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n";
  d += extra;
  d += "END_STRATEGY\nEND_DATA\n";
  return d;
}

}  // namespace

TEST(SolagSkewedBlocks, StretchedBlocksRunAtDtscal09AndGiveTheUniaxialStress) {
  const double expected = young * std::log(stretch) / (stretch * stretch);
  const int npoints = nx * ny * nz * 8;
  for (const double deg : {10.0, 20.0, 30.0, 45.0}) {
    SCOPED_TRACE(deg);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), skewed_block(deg));
    const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
    // the last output: one record a Gauss point, the stress first
    const std::vector<rs::rec> f16 = rs::records(dir.file("job.@1.f16"));
    ASSERT_GE(f16.size(), std::size_t(npoints));
    for (std::size_t p = f16.size() - npoints; p < f16.size(); ++p) {
      rs::rec r = f16[p];
      double s[6];
      for (double& v : s) v = r.r8();
      // uniaxial in any axes: the trace is the stress, and so is the norm
      const double trace = s[0] + s[1] + s[2];
      const double norm =
          std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + 2.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
      EXPECT_NEAR(trace, expected, 0.01 * expected) << p;
      EXPECT_NEAR(norm, expected, 0.01 * expected) << p;
    }
  }
}

// Data checks of the block with one card changed: exit status 1 and the
// message naming the material and the constant, or the missing COUPLED of
// a heat block; fixed temperatures in the mechanical run end normally with
// the warning in the run log.
TEST(SolagSkewedBlocks, ImpossibleConstantsAndHeatDataWithoutCoupled) {
  struct row {
    const char* what;
    std::string from, to, extra;
    int status;
    std::string message;
  };
  const std::string heat =
      "HEAT_DATA\nHEAT_SET 'Q'\npoint source\nCURVE_DATA, LTYPE=1\nPOINTS\n1 2.0\nEND_POINTS\nEND_SET\n"
      "END_HEAT_DATA\n";
  const std::string fixed = "TEMPERATURE\nFIXED_CONDITIONS\n1 1 100.0\nEND_FIXED\nEND_TEMPERATURE\n";
  const row rows[] = {
      {"no Young's modulus", "YOUNG = 1000", "YOUNG = 0", "", 1,
       "INPMAT: material 1, YOUNG must be positive (it is 0.0000E+00)"},
      {"Poisson's ratio 0.5", "POISS = 0.3", "POISS = 0.5", "", 1,
       "INPMAT: material 1, POISS must lie between -1 and 0.5 (it is 5.0000E-01)"},
      {"Poisson's ratio -1", "POISS = 0.3", "POISS = -1", "", 1,
       "INPMAT: material 1, POISS must lie between -1 and 0.5 (it is -1.0000E+00)"},
      {"no density", "DENS = 1.0E-6", "DENS = 0", "", 1, "INPMAT: material 1, DENS must be positive"},
      {"a shear modulus of 0", "YOUNG = 1000, POISS = 0.3", "SHEAR = 0, BULK = 800", "", 1,
       "INPMAT: material 1, YOUNG must be positive"},
      {"heat sets", "", "", heat, 1,
       "HEATPL: HEAT SETS NEED A COUPLED ANALYSIS: COUPLED IS MISSING ON THE CONTROL CARD"},
      {"fixed temperatures", "", "", fixed, 0,
       " WARNING: TEMPERATURE conditions without COUPLED on the CONTROL card: the fixed and prescribed "
       "temperatures are imposed, no heat is conducted"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string d = skewed_block(30.0, "0.9", r.extra);
    if (!r.from.empty()) {
      const std::size_t k = d.find(r.from);
      ASSERT_NE(k, std::string::npos);
      d.replace(k, r.from.size(), r.to);
    }
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), d);
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, r.status) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_NE(rep.find(r.message), std::string::npos) << rep;
  }
}
