// BEAM element cards and local systems read through the card reader: the
// cards of two- and three-node sets with their echo (the middle node
// completed), the systems of a LOCALS block, the triads of auxiliary nodes,
// the activation, the critical step, and the input that stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam_model.h"

using namespace vosk;
using namespace vosk::ele08_db;
namespace tk = vosk::testkit;

namespace {

using Beam8Cards = tk::beam_model;

const std::vector<std::array<double, 3>> four_nodes = {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {4, 0, 0}};

}  // namespace

TEST_F(Beam8Cards, CardsOfTwoAndThreeNodesAreReadAndEchoed) {
  build({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}, "7 1 1 2\n8 1 2 3\nENDELE\nEND_SET\n", 2, 1, 0);
  EXPECT_EQ(set->nelem, 2);
  EXPECT_EQ(element(2).numel, 8);
  EXPECT_EQ(element(2).matno, 1);
  EXPECT_EQ(element(2).lnods(1), 2);
  EXPECT_EQ(element(2).lnods(2), 3);
  EXPECT_EQ(element(1).jac(1), 0.0);  // not set up
  const std::vector<std::string> l = listing_from("      Element");
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], "      Element    Mat       Node Numbers ");
  EXPECT_EQ(l[1], "          7        1         1    2");
  EXPECT_EQ(l[2], "          8        1         2    3");

  // Node 3, the middle of element 5, has neither coordinates nor angles: it
  // takes the means of nodes 2 and 4; node 5, the middle of element 6, keeps
  // its coordinates and takes the mean angles only.
  build({{0, 0, 0}, {2, 1, 0}, {0, 0, 0}, {4, 3, 2}, {1, 1, 1}, {6, 0, 0}},
        "5 1 2 3 4\n6 1 4 5 6\nENDELE\nEND_SET\n", 3, 2, 0,
        {{0, 0, 0}, {0.2, 0.4, 0}, {0, 0, 0}, {0.4, 0, 0.6}, {0, 0, 0}, {0.6, 0.2, 0.2}});
  EXPECT_EQ((std::array<double, 3>{npo_db::coord(1, 3), npo_db::coord(2, 3), npo_db::coord(3, 3)}),
            (std::array<double, 3>{3, 2, 1}));
  EXPECT_DOUBLE_EQ(npo_db::eule0(1, 3), 0.3);
  EXPECT_DOUBLE_EQ(npo_db::eule0(2, 3), 0.2);
  EXPECT_DOUBLE_EQ(npo_db::euler(3, 3), 0.3);
  EXPECT_EQ(npo_db::coord(1, 5), 1.0);
  EXPECT_DOUBLE_EQ(npo_db::eule0(1, 5), 0.5);
  EXPECT_DOUBLE_EQ(npo_db::eule0(3, 5), 0.4);
}

TEST_F(Beam8Cards, ALocalsBlockGivesEachListedElementItsSystem) {
  // AXESCO 1: element 2 is given (0, 90, 0) degrees, whose matrix has the
  // columns (1, 0, 0), (0, 0, 1), (0, -1, 0); element 1 the identity.
  build(four_nodes, "1 1 1 2\n2 1 2 4\nENDELE\nLOCALS\nIEL = 2\n0 90 0\nIEL = 1\n0 0 0\nENDLOC\nEND_SET\n", 2, 1, 1);
  const double want[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(element(2).llbd.data()[k], want[k], 1e-15) << k;
    EXPECT_EQ(element(1).llbd.data()[k], k % 4 == 0 ? 1.0 : 0.0) << k;
  }
  const std::vector<std::string> l = listing_from("          Angles");
  ASSERT_GE(l.size(), 1u);
  EXPECT_EQ(l[0], "          Angles   0.00000  90.00000   0.00000");

  // Element 1 left without its system.
  const tk::stop_info st = tk::catch_stop(
      [&] { build(four_nodes, "1 1 1 2\n2 1 2 4\nENDELE\nLOCALS\nIEL = 2\n0 90 0\nENDLOC\nEND_SET\n", 2, 1, 1); });
  EXPECT_EQ(st.message, "LOCLA8: ELEMENT SYSTEM MISSING ....");
  EXPECT_EQ(listing_from(" ERROR, Element").at(0), " ERROR, Element      1 expects Euler Angles");
}

TEST_F(Beam8Cards, AnAuxiliaryNodeGivesATriadAlongTheChord) {
  // Chord along x, auxiliary node 3 above the middle: e1 = x, e3 = z, e2 =
  // e3 x e1 = y. The echo shows the auxiliary node's internal number.
  build({{0, 0, 0}, {2, 0, 0}, {1, 0, 5}}, "1 1 1 2 3\nENDELE\nEND_SET\n", 2, 1, -1);
  const double want[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(element(1).llbd.data()[k], want[k], 1e-15) << k;
  EXPECT_EQ(listing_from("      Element")[1], "          1        1         1    2    3");
}

TEST_F(Beam8Cards, ActivationAndCriticalStep) {
  build({{0, 0, 0}, {1, 0, 0}, {9, 9, 9}, {3, 0, 0}}, "1 1 1 2\n2 1 2 4\nENDELE\nEND_SET\n", 2, 1, 0);
  acvdf8(set->nelem, 2, npo_db::ifpre, set->head);
  for (int n : {1, 2, 4}) {
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(npo_db::ifpre(j, n), 0);
    EXPECT_TRUE(npo_db::naeul(n));
  }
  EXPECT_EQ(npo_db::ifpre(1, 3), 1);
  EXPECT_FALSE(npo_db::naeul(3));
  // E 1000, rho 2, nu 0 (G 500), a unit square section: A 1, shear area
  // 5/6, I 1/12, J 1/6. The element of length 1 at one point has nodal
  // masses rho A / 2 = 1 and, being long against its section (sqrt(A / 2I)
  // jac = 1.22 >= 1), bending inertias 4 (jac^2 rho A / 2) / 2 = 0.5 and a
  // torsional one 0.25. Its frequencies: stretch 2 E A / (L m) = 2000,
  // torsion 2 G J / (L Jt) = 667, bending 2 E I / (L J) + shear 2 G As / (L m)
  // + G As L / (2 J) = 333 + 833 + 417: the stretch sets 2 / sqrt(2000) =
  // sqrt(rho / E) for the element alone. Its node 2 carries the mass 2 of the
  // element of length 2 too (its own step squared 4 / 500 = 0.008), which
  // shares it out by their demands m / dt^2 (500 and 250): the short one
  // takes 3 500 / 750 = 2 of the node's 3, twice its own, and its squared
  // step grows by the root of the harmonic mean of its shares over its
  // masses, (1 + 1) / (1 + 1 / 2) = 4 / 3 (the chain's own axial limit is
  // 0.0536, above it); a smaller step stays.
  setup();
  const double fac = std::sqrt(2.0 / 1000.0);
  double deltc = 1.0;
  deltc8(set->nelem, 3, 2, 1, deltc, set->head, npo_db::coord, set->weigh, set->shape, set->deriv);
  EXPECT_NEAR(deltc, fac * std::pow(4.0 / 3.0, 0.25), 1e-14);
  deltc = 0.01;
  deltc8(set->nelem, 3, 2, 1, deltc, set->head, npo_db::coord, set->weigh, set->shape, set->deriv);
  EXPECT_EQ(deltc, 0.01);
  // Stretched by a tenth (E A / L over the same masses), the stretch's
  // frequency falls by 1.1 (1818) and stays above the bending and shear
  // (303 + 758 + 458, the shear of the rotations growing with the length):
  // its own step squared grows to 0.0022, the other element's, shortened to
  // 1.9, falls to 0.0076; its share of node 2 becomes 3 (1 / 0.0022) / (1 /
  // 0.0022 + 2 / 0.0076) = 1.9, and its step squared 0.0022 times the root
  // of (1 + 1) / (1 + 1 / 1.9).
  npo_db::coora = npo_db::coord;
  npo_db::coora(1, 2) = 1.1;
  deltc = 1.0;
  deltc8(set->nelem, 3, 2, 1, deltc, set->head, npo_db::coora, set->weigh, set->shape, set->deriv);
  EXPECT_NEAR(deltc, std::sqrt(0.0022 * std::sqrt(2.0 / (1.0 + 1.0 / 1.9))), 1e-12);
  // A three-node element of chord 4 at two points: its masses are 1/6, 2/3,
  // 1/6 of rho A L and its stretch's M^-1 K has the eigenvalues 24, 12 and
  // 0 times E / (rho L^2), whose sum 36 bounds the highest: 2 / sqrt(36
  // 500 / 16), 0.82 of the element's own limit, where the chord over sqrt
  // 2.5 overshot it by 1.55.
  build({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, "1 1 1 2 3\nENDELE\nEND_SET\n", 3, 2, 0);
  setup();
  deltc = 1.0;
  deltc8(set->nelem, 3, 3, 2, deltc, set->head, npo_db::coord, set->weigh, set->shape, set->deriv);
  EXPECT_NEAR(deltc, 2.0 / std::sqrt(36.0 * 500.0 / 16.0), 1e-13);
}

TEST_F(Beam8Cards, BadInputStops) {
  struct row {
    std::string cards;
    int nnode, ngaus, axesc, ndime, ndofn;
    std::string message;
  };
  const std::string no_node = "ELMDA8: ELEMENT 1 NAMES NODE ";
  const std::vector<row> rows = {
      {"1 1 1 9\nENDELE\n", 2, 1, 0, 3, 6, no_node + "9, WHICH DOES NOT EXIST"},
      {"1 1 0 2\nENDELE\n", 2, 1, 0, 3, 6, no_node + "0, WHICH DOES NOT EXIST"},
      {"1 1 1 2 7\nENDELE\n", 2, 1, -1, 3, 6, no_node + "7, WHICH DOES NOT EXIST"},
      {"1 1 1 2\nENDELE\n", 2, 3, 0, 3, 6, "ELMDA8: BEAM ELEMENTS OF 2 NODES TAKE NO RULE OF 3 POINTS"},
      {"1 1 1 2 3\nENDELE\n", 3, 1, 0, 3, 6, "ELMDA8: BEAM ELEMENTS OF 3 NODES TAKE NO RULE OF 1 POINTS"},
      {"1 1 1 2\nENDELE\n", 2, 1, 0, 2, 6, "ELMDA8: BEAM ELEMENTS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)"},
      {"1 3 1 2\nENDELE\n", 2, 1, 0, 3, 6, "BEAME:  Invalid Section Number used"},
      {"1 2 1 2\nENDELE\n", 2, 1, 0, 3, 6, "BEAME : Invalid sect. type for BEAME"},
      {"1 1 1 2\nENDELE\nLOCALS\nIEL = 4\n0 0 0\nENDLOC\n", 2, 1, 1, 3, 6,
       "LOCLA8: ELEMENT 4 OF THE LOCALS BLOCK IS NOT IN THE SET"},
      {"1 1 1 2\nENDELE\nLOCALS\nIEL = 1\n0 0 0\nENDLOC\n", 2, 1, 0, 3, 6, "LOCLA8: ELEMENT SYSTEM not EXPECTED"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    const tk::stop_info st = tk::catch_stop([&] {
      build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, r.cards + "END_SET\n", r.nnode, r.ngaus, r.axesc, {}, r.ndime, r.ndofn);
    });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message.substr(0, r.message.size()), r.message);
  }
  // Fewer than six degrees of freedom a node stop the activation.
  build({{0, 0, 0}, {1, 0, 0}}, "1 1 1 2\nENDELE\nEND_SET\n", 2, 1, 0, {}, 3, 3);
  const tk::stop_info st = tk::catch_stop([&] { acvdf8(set->nelem, 2, npo_db::ifpre, set->head); });
  EXPECT_EQ(st.message, "ACVDF8: BEAM ELEMENTS NEED SIX DEGREES OF FREEDOM A NODE (NDOFN = 6)");
}
