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

#include <algorithm>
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

constexpr double stretch = 1.25;

// The block's cells along x, y and z.
struct tt_cells {
  int nx, ny, nz;
  int nelem() const { return 6 * nx * ny * nz; }
  int label(int i, int j, int k) const { return 1 + i + (nx + 1) * j + (nx + 1) * (ny + 1) * k; }
};

std::string tt_num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// The data file of a block of cells c (material, set and elements);
// options is the set's options card, kinematics the block of conditions.
std::string tt_block(const tt_cells& c, double endtm, const std::string& options, const std::string& kinematics) {
  const int nx = c.nx, ny = c.ny, nz = c.nz;
  auto tt_label = [&c](int i, int j, int k) { return c.label(i, j, k); };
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
          for (const auto& v : t) d += " " + std::to_string(tt_label(i + v[0], j + v[1], k + v[2]));
          d += "\n";
        }
  return d + "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\n" + kinematics +
         "END_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
}

// The pull of the block to the stretch: the face x = 0 held in x, its
// corner at the origin in all directions and the corner (0, 2, 0) in z; the
// face x = nx moved along x at a constant velocity.
std::string tt_pull(const tt_cells& c, double endtm) {
  const int nx = c.nx, ny = c.ny, nz = c.nz;
  auto tt_label = [&c](int i, int j, int k) { return c.label(i, j, k); };
  const double v = (stretch - 1.0) * nx / endtm;
  std::string d = "BOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) {
      const char* code = (j == 0 && k == 0) ? "1 1 1" : (j == ny && k == 0) ? "1 0 1" : "1 0 0";
      d += std::to_string(tt_label(0, j, k)) + " " + code + "\n";
    }
  d += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=1\n";
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j) d += std::to_string(tt_label(nx, j, k)) + " " + tt_num(v) + " 0.0 0.0\n";
  return d + "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\n";
}

}  // namespace

TEST(TetraTension, BothFormsWriteTheYieldStressAtTheirPlasticStrain) {
  // the uniaxial state at the stretch, by a fixed-point solution of
  // sigma = 120 + 600 (ln(1.25) - sigma / E)
  const double young = 70000.0, logs = std::log(stretch);
  double sigma = 120.0;
  for (int k = 0; k < 50; ++k) sigma = 120.0 + 600.0 * (logs - sigma / young);
  const double epsp = logs - sigma / young;
  const tt_cells c{3, 2, 2};
  const double endtm = 4.0e-4;
  for (const std::string options : {"NREQS = 0", "STANDA"}) {
    SCOPED_TRACE(options);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), tt_block(c, endtm, options, tt_pull(c, endtm)));
    const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
    // the last output: the six stresses, eps and vm of each element and,
    // in the nodal-averaged form, of each of its four nodes after it
    const std::size_t per = options == "STANDA" ? 1 : 5;
    const std::vector<rs::rec> f16 = rs::records(dir.file("job.@1.f16"));
    ASSERT_GE(f16.size(), per * std::size_t(c.nelem()));
    for (std::size_t p = f16.size() - per * std::size_t(c.nelem()); p < f16.size(); ++p) {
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

// A cantilever of 8 x 1 x 2 cells, clamped at x = 0, its end face driven
// along z to a deflection of 0.4, ten times that of first yield at the root
// (sigma_y L^2 / (3 E c) = 120 * 64 / (3 * 70000 * 1) = 0.037), over about
// twenty periods of its first bending mode. The nodal-averaged form keeps
// its stress at the nodes: every node that has flowed lies on its yield
// surface 120 + 600 epsp, within the waves of the drive (no node beyond
// it), while the element values are the means of their four nodes', which
// in the hinge lie well inside it.
TEST(TetraTension, NodalFormWritesItsNodesStressesOnTheYieldSurface) {
  const tt_cells c{8, 1, 2};
  const double endtm = 8.0e-4, vz = 0.4 / endtm;
  std::string kin = "BOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= c.nz; ++k)
    for (int j = 0; j <= c.ny; ++j) kin += std::to_string(c.label(0, j, k)) + " 1 1 1\n";
  kin += "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'TIP'\nCURVE_DATA, LTYPE=1\n";
  for (int k = 0; k <= c.nz; ++k)
    for (int j = 0; j <= c.ny; ++j) kin += std::to_string(c.label(c.nx, j, k)) + " 0.0 0.0 " + tt_num(vz) + "\n";
  kin += "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\n";
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tt_block(c, endtm, "NREQS = 0", kin));
  const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
  const std::size_t ne = std::size_t(c.nelem());
  const std::vector<rs::rec> f16 = rs::records(dir.file("job.@1.f16"));
  ASSERT_GE(f16.size(), 5 * ne);
  int flowed = 0, on_surface = 0, inside_elements = 0;
  for (std::size_t e = 0; e < ne; ++e) {
    double v[5][8];
    for (std::size_t q = 0; q < 5; ++q) {
      rs::rec r = f16[f16.size() - 5 * ne + 5 * e + q];
      ASSERT_GE(r.size(), 64u);
      for (double& x : v[q]) x = r.r8();
    }
    for (int m = 0; m < 6; ++m) {
      const double mean = 0.25 * (v[1][m] + v[2][m] + v[3][m] + v[4][m]);
      EXPECT_NEAR(v[0][m], mean, 1e-9 * (std::fabs(mean) + 120.0)) << e << " " << m;
    }
    bool any_node_flows = false;
    for (int q = 1; q <= 4; ++q) {
      if (v[q][6] <= 0.0) continue;
      any_node_flows = true;
      const double yield = 120.0 + 600.0 * v[q][6];
      EXPECT_LE(v[q][7], 1.01 * yield) << e << " " << q;
      ++flowed;
      if (v[q][7] >= 0.99 * yield) ++on_surface;
    }
    if (any_node_flows && v[0][7] < 0.9 * 120.0) ++inside_elements;
  }
  // The listing's last table of the set's nodes names each of its
  // (8 + 1) x (1 + 1) x (2 + 1) = 54 nodes once.
  const std::vector<std::string> listing = tk::lines_of(dir.file("job.rsn"));
  std::size_t head = listing.size();
  for (std::size_t k = 0; k < listing.size(); ++k)
    if (listing[k].find("NODAL STRESSES OF THE NODAL-AVERAGED SET BLOCK") != std::string::npos) head = k;
  ASSERT_LT(head + 2, listing.size());
  std::vector<int> labels;
  for (std::size_t k = head + 3; k < listing.size(); ++k) {
    int label = 0;
    double v[8];
    if (std::sscanf(listing[k].c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf", &label, &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &v[6], &v[7]) != 9)
      break;
    labels.push_back(label);
    EXPECT_LE(v[7], 1.01 * (120.0 + 600.0 * v[6]) + 1e-9) << "node " << label;
  }
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels.size(), 54u);
  EXPECT_EQ(std::unique(labels.begin(), labels.end()), labels.end());
  // corner nodes are counted once per element they belong to
  ASSERT_GT(flowed, 0);
  EXPECT_GE(on_surface, 0.8 * flowed) << on_surface << " of " << flowed;
  EXPECT_GT(inside_elements, 0);
}
