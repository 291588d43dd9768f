// Massless springs (SPOT, TMASS 0) welding two BST sheets node to node: a
// free body of two 4 x 4 plates of unit cells, 0.1 thick, one on the
// other, every pair of coincident nodes joined by a spring, given random
// nodal velocities (no mean), runs some thousands of steps at DTSCAL 0.9.
// The springs bound their step against their share of the sheets' masses,
// which the sheets count for their own stiffness too: taking the whole of
// them, a spring as stiff as the sheets (ASTIFF 1e4, 3e4) let the body fly
// apart at 0.9 (its nodes 10^5 to 10^7 away) and end normally.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/free_body_runs.h"

namespace tk = vosk::testkit;

namespace {

constexpr double ws_e = 210000.0, ws_rho = 7.85e-9;
constexpr int ws_cells = 4;

std::string ws_run(double astiff, double dtscal) {
  const int side = ws_cells + 1, per = side * side;
  const double cd = std::sqrt(ws_e / ws_rho), v0 = 1.0e-4 * cd, endtm = 2000.0 * dtscal * 0.5 / cd;
  const std::vector<std::array<double, 3>> v = tk::free_body_velocities(std::size_t(2 * per), 3, v0);
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: welded sheets\nCONTROL: NDIME = 3, NDOFN = 3, OFFAEM\nTIME: ENDTM = " << endtm
    << ", DTSCAL = " << dtscal << "\nOUTPUT: TOUTD = " << endtm / 10.0
    << "\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n";
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) d << s * per + j * side + i + 1 << " " << i << " " << j << " 0\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\nYOUNG = "
    << ws_e << ", POISS = 0.3, DENS = " << ws_rho
    << "\nUNIAX = 1.0E9, HARDS = 1000, RM = 1.0\nDEFINITION: MATNO = 2, MATYPE = 20\nYOUNG = " << ws_e
    << ", POISS = 0.3\nEND_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = "
       "0.1\nDEFINITION: SECNO = 2, SECTYP = SPOT\nNUMAT = 2, ASTIFF = "
    << astiff << ", TMASS = 0\nEND_SECTION\nSET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'BODY'\nNREQS = 0\n";
  int e = 0;
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < ws_cells; ++j)
      for (int i = 0; i < ws_cells; ++i) {
        const int a = s * per + j * side + i + 1, b = a + 1, c = a + side + 1, q = a + side;
        d << e + 1 << " 1 " << a << " " << b << " " << c << "\n" << e + 2 << " 1 " << a << " " << c << " " << q << "\n";
        e += 2;
      }
  d << "END_ELEMENTS\nELM_TYPE: SPOT, ELSNAM = 'WELDS'\nNNODE = 2, NREQS = 0\n";
  for (int n = 1; n <= per; ++n) d << n << " 2 " << n << " " << n + per << "\n";
  tk::write_free_body_end(d, 20, v, 3);
  return tk::free_body_run(d.str(), 3, v0, endtm);
}

TEST(WeldedSheetsStability, MasslessSpringsBetweenSheetsStayBoundedAtDtscal09) {
  for (double astiff : {1.0e3, 1.0e4, 3.0e4, 1.0e5})
    EXPECT_EQ(ws_run(astiff, 0.9), "") << "ASTIFF " << astiff;
}

}  // namespace
