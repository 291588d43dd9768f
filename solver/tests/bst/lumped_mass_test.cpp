// Lumped masses of BST sets: the total is rho t0 (sum of initial areas), a
// node receives a third of the mass of every element around it, patch nodes
// nothing, and a SHELL5 laminate uses its own density.
#include <gtest/gtest.h>

#include "bst/ele12_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "mass_step_fixture.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

TEST(BstLumpedMass, ThirdsOfTheInitialMassOnTheVertices) {
  tk::card_deck deck("");
  const double t0 = 0.8, rho = 2.5;
  const int shell1 = tk::ms_section(tk::ms_material(1000.0, 0.3, rho), t0);
  const int shell5 = tk::ms_laminate(t0, rho, {1000, 300, 0, 300, 1000, 0, 0, 0, 350}, {});
  for (const int sec : {shell1, shell5}) {
    SCOPED_TRACE(sec);
    // Two cells 2 x 1 and 1 x 1: elements of area 1 (cell 1) and 0.5 (cell 2).
    tk::ms_sheet sheet({0.0, 2.0, 3.0}, {0.0, 1.0}, sec);
    // Moving the nodes changes nothing: the mass is the initial one.
    npo_db::coora(1, 3) = 7.0;
    rmat ymass(3, sheet.npoin);
    ymass.fill(1.0);  // added to
    double sumat = 10.0;
    luma12(sheet.set, ymass, sumat);
    const double m1 = rho * t0 * 1.0, m2 = rho * t0 * 0.5;
    EXPECT_DOUBLE_EQ(sumat, 10.0 + 2 * m1 + 2 * m2);
    // Nodes 1 2 3 along y = 0, 4 5 6 along y = 1; elements (1,2,5) (1,5,4)
    // (2,3,6) (2,6,5): node 1 in elements 1, 2; node 2 in 1, 3, 4; node 3 in
    // 3; node 4 in 2; node 5 in 1, 2, 4; node 6 in 3, 4.
    const double want[6] = {2 * m1 / 3, m1 / 3 + 2 * m2 / 3, m2 / 3, m1 / 3, 2 * m1 / 3 + m2 / 3, 2 * m2 / 3};
    for (int n = 1; n <= 6; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(ymass(d, n), 1.0 + want[n - 1], 1e-12) << n << " " << d;
  }
}
