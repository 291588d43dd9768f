// Whole run: a QUAD4 block remeshed to the same mesh keeps the volume
// integral of its mean stress. Four unit squares (nodes j * 3 + i + 1 at
// (i, j)) are stretched along x at vx = 0.02 x^2 until t = 0.05 and then
// held still; every node is held across. The elements stay rectangles of
// height 1, each column uniformly strained, the right column four times the
// left: an uneven field that either transfer smooths. At t = 0.08 the
// stand-in hands back the same mesh (a fixture written from where a first
// run left the nodes); nothing moves after, so the first output after the
// remesh holds the transferred state, recomputed from its b^-1 by a step
// without motion. Its integral of the mean stress is the one before (each
// point's volume a quarter of its rectangle), while its points differ from
// the old ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string quad_jack(const char* transfer) {
  std::ostringstream d;
  d.precision(17);
  d << "TITLE: Identity remesh\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    << "TIME: ENDTM = 0.12, DTUSER = 0.01\nOUTPUT: TOUTD = 0.01, TOUTP = 0.01\nEND_CONTROL\n"
    << "MESH_MODIFICATION\nREMESH\nREFSET = 'BLOCK'\nELMSIZ = 1.0, CRIT = 0, " << transfer << "TIME = 0.08"
    << "\nEND_REMESH\nEND_MESHMO\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int n = 0; n < 9; ++n) d << n + 1 << " " << n % 3 << " " << n / 3 << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n"
    << "DEFINITION: MATNO = 1, MATYPE = 3, MISES, ELAPLA, IHLINE\n"
    << "YOUNG = 1000, POISS = 0.3, DENS = 1.0\nUNIAX = 1.0E6, HARDS = 10.0\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: QUAD4, ELSNAM = 'BLOCK', NELEM = 4\nNGAUS = 2, NREQS = 0\n"
    << "1 1 1 2 5 4\n2 1 2 3 6 5\n3 1 4 5 8 7\n4 1 5 6 9 8\nEND_ELEMENTS\nEND_SET\n"
    << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int n = 0; n < 9; ++n) d << n + 1 << (n % 3 == 0 ? " 1 1\n" : " 0 1\n");
  d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\n"
    << "CURVE_DATA, LTYPE = 3, NUMPTS = 4\n0.0 1.0\n0.05 1.0\n0.050001 0.0\n10.0 0.0\n";
  for (int n = 0; n < 9; ++n)
    if (n % 3 != 0) d << n + 1 << " " << 0.02 * (n % 3) * (n % 3) << " 0.0\n";
  d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
    << "HISTORY\nDISPLACEMENTS\n1 2 3 4 5 6 7 8 9\nEND_DISPLACEMENTS\n"
    << "END_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// The mean stress of the 16 points of the last output before the remesh
// (last) or of the first after it.
std::vector<double> means(const std::string& path, bool last) {
  std::vector<rs::rec> recs = rs::records(path);
  std::vector<double> p;
  EXPECT_GE(recs.size(), 16u);
  if (recs.size() < 16) return p;
  for (std::size_t k = last ? recs.size() - 16 : 0, g = 0; g < 16; ++k, ++g) {
    const double sxx = recs[k].r8(), syy = recs[k].r8();
    recs[k].r8();
    p.push_back((sxx + syy + recs[k].r8()) / 3.0);
  }
  return p;
}

}  // namespace

TEST(Quad4IdentityRemesh, TheSameMeshKeepsTheIntegralOfTheMeanStressByEitherTransfer) {
  for (const char* transfer : {"TRANSF, AVERNO, ", "TRANSF, SCPREC, "}) {
    SCOPED_TRACE(transfer);
    const std::string data = quad_jack(transfer);
    unsetenv("TALVERON");
    // where the nodes stand at the remesh: still since t = 0.05
    std::array<double, 3> x{0.0, 1.0, 2.0};
    {
      tk::tmpdir probe;
      tk::spit(probe.file("block.dat"), data);
      ASSERT_EQ(tk::run_vosk({"block.dat", "CPU=1"}, probe.path().string()).status, 0);
      const rs::history h = rs::read_history(probe.file("block.@1.p11"));
      ASSERT_EQ(h.count, 9);
      ASSERT_FALSE(h.values.empty());
      for (int n = 0; n < 9; ++n) {
        EXPECT_NEAR(h.values.back()[std::size_t(2 * n)], h.values.back()[std::size_t(2 * (n % 3))], 1e-15) << n;
        EXPECT_EQ(h.values.back()[std::size_t(2 * n + 1)], 0.0) << n;
      }
      for (int i = 1; i < 3; ++i) x[std::size_t(i)] += h.values.back()[std::size_t(2 * i)];
    }
    ASSERT_GT(x[2] - x[1], x[1] - x[0]);  // the right column stretched more
    tk::tmpdir dir;
    std::ostringstream f;
    f.precision(17);
    f << "NUMNP= 9\n";
    for (int n = 0; n < 9; ++n) f << n + 1 << " " << x[std::size_t(n % 3)] * 1e4 << " " << (n / 3) * 1e4 << "\n";
    f << "NNODE= 4, NELEM= 4\n1 1 2 5 4\n2 2 3 6 5\n3 4 5 8 7\n4 5 6 9 8\nNEWFIX\n";
    for (int n = 0; n < 9; ++n) f << n + 1 << " " << (n == 4 || n % 3 == 0 ? "1 1" : "0 1") << "\n";
    f << "ENDBOU\n";
    tk::spit(dir.file("fixture.nms"), f.str());
    tk::spit(dir.file("block.dat"), data);
    setenv("NUQ_STANDIN_FIXTURE", dir.file("fixture.nms").c_str(), 1);
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
    unsetenv("NUQ_STANDIN_FIXTURE");
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
    ASSERT_NE(r.screen.find("***  END OF REMESH NUMBER 1\n"), std::string::npos) << r.screen;

    const std::vector<double> before = means(dir.file("block.@1.f16"), true);
    const std::vector<double> after = means(dir.file("block.@1_rm1.f16"), false);
    ASSERT_EQ(before.size(), 16u);
    ASSERT_EQ(after.size(), 16u);
    // elements 1 and 3 are the left column, 2 and 4 the right
    double old_p = 0.0, new_p = 0.0, scale = 0.0, moved = 0.0;
    for (int e = 0; e < 4; ++e)
      for (int g = 0; g < 4; ++g) {
        const std::size_t k = std::size_t(4 * e + g);
        const double vol = (e % 2 == 0 ? x[1] - x[0] : x[2] - x[1]) / 4.0;
        old_p += vol * before[k];
        new_p += vol * after[k];
        scale = std::max(scale, std::abs(before[k]));
        moved = std::max(moved, std::abs(after[k] - before[k]));
      }
    ASSERT_GT(scale, 0.1);
    EXPECT_GT(moved, 1e-3 * scale);  // the transfer smoothed the points
    EXPECT_NEAR(new_p, old_p, 1e-9 * scale);
  }
}
