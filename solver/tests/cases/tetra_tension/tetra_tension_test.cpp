// Whole runs of a block of 3 x 2 x 2 unit cubes of six tetrahedra, of an
// elastic-plastic type-1 material (Mises, sigma_y = 120 + 600 epsp, E 70000,
// nu 0.33), pulled along x to a stretch of 1.25 by a prescribed velocity of
// its face x = 3 (the face x = 0 held in x, its corner at the origin in all
// directions and the corner (0, 2, 0) in z), in the nodal-averaged form and
// in the standard form (STANDA). The block deforms homogeneously in
// uniaxial stress, so each form writes, for every element, the same stress:
// the stress work-conjugate to the logarithmic strain, whose von Mises value
// is the yield stress 120 + 600 epsp at the element's plastic strain, with
// epsp = ln(1.25) - sigma/E. The time of the stretch is about 700 transit
// times of the elastic wave along the block, so that the waves of the
// sudden start leave the stress within a fraction of a percent.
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

constexpr int nx = 3, ny = 2, nz = 2, nelem = 6 * nx * ny * nz;
constexpr double stretch = 1.25, endtm = 4.0e-4;

std::string tt_num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

int tt_label(int i, int j, int k) { return 1 + i + (nx + 1) * j + (nx + 1) * (ny + 1) * k; }

// The data file of the block; options is the set's options card.
std::string tt_block(const std::string& options) {
  const double v = (stretch - 1.0) * nx / endtm;
  std::string d = "TITLE: Tetrahedral block pulled\nCONTROL: NDIME = 3, NDOFN = 3, OFFAEM\n";
  d += "TIME: ENDTM = " + tt_num(endtm) + ", DTSCAL = 0.9\nOUTPUT: TOUTD = " + tt_num(endtm) + "\n";
  d += "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        d += std::to_string(tt_label(i, j, k)) + " " + std::to_string(i) + " " + std::to_string(j) + " " +
             std::to_string(k) + "\n";
  d += "END_SET\nEND_GEOMETRY_DEFINITION\n";
  d += "MATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\nYOUNG = 70000, POISS = 0.33, DENS = 2.7E-9\n";
  d += "UNIAX = 120, HARDS = 600\nEND_MATERIAL\n";
  d += "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n";
  d += "SET_DEFINITION\nELM_TYPE: TETRA, ELSNAM = 'BLOCK'\n" + options + "\n";
  // six tetrahedra about the diagonal from corner 000 to corner 111 of each cube
  static constexpr int tets[6][4][3] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}},
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& t : tets) {
          d += std::to_string(++e) + " 1";
          for (const auto& c : t) d += " " + std::to_string(tt_label(i + c[0], j + c[1], k + c[2]));
          d += "\n";
        }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) {
      const char* code = (j == 0 && k == 0) ? "1 1 1" : (j == ny && k == 0) ? "1 0 1" : "1 0 0";
      d += std::to_string(tt_label(0, j, k)) + " " + code + "\n";
    }
  d += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) d += std::to_string(tt_label(nx, j, k)) + " " + tt_num(v) + " 0.0 0.0\n";
  d += "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return d;
}

}  // namespace

TEST(TetraTension, BothFormsWriteTheYieldStressAtTheirPlasticStrain) {
  // the uniaxial state at the stretch, by a fixed-point solution of
  // sigma = 120 + 600 (ln(1.25) - sigma / E)
  const double young = 70000.0, logs = std::log(stretch);
  double sigma = 120.0;
  for (int k = 0; k < 50; ++k) sigma = 120.0 + 600.0 * (logs - sigma / young);
  const double epsp = logs - sigma / young;
  for (const std::string options : {"NREQS = 0", "STANDA"}) {
    SCOPED_TRACE(options);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), tt_block(options));
    const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
    // the last output: one record an element, its six stresses, eps, vm
    const std::vector<rs::rec> f16 = rs::records(dir.file("job.@1.f16"));
    ASSERT_GE(f16.size(), std::size_t(nelem));
    for (std::size_t p = f16.size() - nelem; p < f16.size(); ++p) {
      rs::rec r = f16[p];
      ASSERT_GE(r.size(), 64u);
      double s[8];
      for (double& x : s) x = r.r8();
      EXPECT_NEAR(s[6], epsp, 0.01 * epsp) << p;
      const double yield = 120.0 + 600.0 * s[6];
      EXPECT_NEAR(s[7], yield, 0.01 * yield) << p;
      EXPECT_NEAR(s[0], sigma, 0.01 * sigma) << p;
      for (int m = 1; m < 6; ++m) EXPECT_NEAR(s[m], 0.0, 0.01 * sigma) << p << " " << m;
    }
  }
}
