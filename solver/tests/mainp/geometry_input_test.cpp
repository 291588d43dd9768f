// Geometry input: the nodes and node sets of a first strategy, the
// coordinate systems and the scale factor, the merge of a later strategy with
// the nodes in the model and the relabelling chain it runs, and the input
// errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "input/c_input.h"
#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/rdcoor.h"
#include "mainp/sms_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The deck says nothing about the problem size, so these are set before the first rdcoor call.
// neulr is the number of values stored per node in euler, not the number of angles on a card: 1
// goes with one angle on the node line, 9 with three, and 0 with coordinates alone.
void dims(int ndime, int ndofn, int neulr) {
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::neulr = neulr;
}

// Walks the internal numbers 1 to npoin, so comparing the result with a sorted list checks the
// count and the numbering order together.
std::vector<int> labels() {
  std::vector<int> v;
  for (int i = 1; i <= ctrl_db::npoin; ++i) v.push_back(npo_db::label(i));
  return v;
}

std::vector<int> vec(const ivec& a) { return std::vector<int>(a.begin(), a.end()); }

// Gives the labels in stored order, duplicates included. An unknown name gives an empty vector, so
// a match with a non-empty list also proves that the set exists. The position of the walk belongs
// to the set and not to the loop, so a second walk over the same set inside this one would disturb
// it.
std::vector<int> set_labels(const std::string& name) {
  bool found = false;
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search(name, found, ns);
  std::vector<int> v;
  if (!found) return v;
  for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) v.push_back(nsets_db::get_label(*ns));
  return v;
}

bool has_line(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// Takes the values of node number n; the first index runs over the components and the second over
// the nodes, both from 1.
std::vector<double> column(const rmat& a, int n) {
  std::vector<double> v;
  for (int i = 1; i <= int(a.size(1)); ++i) v.push_back(a(i, n));
  return v;
}

// The relabelling participants as they are called, with the state of the
// label warnings at each call.
std::vector<std::string> calls;
// The suffix makes the state of echo_chnode part of the recorded name. An expected list of plain
// names therefore also asserts that the label warnings were off at each of those calls.
void record_call(std::string_view who) {
  calls.push_back(std::string(who) + (ctrl_db::echo_chnode ? " (warnings on)" : ""));
}

// Create it after the first strategy has been read, so that the list holds the calls of the later
// one alone. The destructor takes the hook away even when an ASSERT leaves the test early;
// otherwise later tests would go on recording.
struct trace_guard {
  trace_guard() {
    calls.clear();
    updlon_trace = record_call;
  }
  ~trace_guard() { updlon_trace = nullptr; }
};

// The labels are out of order and 30 comes twice with different values, so one deck covers
// sorting, duplicates and scaling. Node 30 ends as 3.5 1.0 0.25 times 2, which is 7.0 2.0 0.5.
const char* const first_strategy =
    "GEOMETRY_DEFINITION\n"
    "GENERAL, GSCALE=2\n"
    "SET 'BLANK'\n"
    "30 3.0 0.5 0.0\n"
    "10 1.0 0.0 0.0\n"
    "20 2.0 0.0 0.0\n"
    "30 3.5 1.0 0.25\n"
    "END_SET\n"
    "END_GEOMETRY_DEFINITION\n";

TEST(GeometryInput, FirstStrategyOrdersLabelsKeepsTheSetOrderAndLetsTheLastLineWin) {
  tk::card_deck deck{first_strategy};
  dims(3, 3, 0);
  outp_db::iwrit = 1;
  auto* stale = new nrem_db::nrem_nod;  // a new problem starts without kept nodes
  nrem_db::add_nrem(stale, nrem_db::head_nrem, nrem_db::tail_nrem);

  // rdcoor takes the action by reference and may change it, so it has to be a named string that
  // the test can look at afterwards.
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;

  EXPECT_EQ(actio, "NEW");
  EXPECT_EQ(ctrl_db::npoin, 3);
  EXPECT_EQ(labels(), (std::vector<int>{10, 20, 30}));
  // The set keeps an entry for each line read, so 30 stands in it twice although the model has
  // three nodes.
  EXPECT_EQ(set_labels("BLANK"), (std::vector<int>{30, 10, 20, 30}));
  bool found = false;
  int kind = 1;
  esets_db::search_name("BLANK", found, kind);
  EXPECT_TRUE(found);

  // The given coordinates times GSCALE; node 30 from its last line.
  const std::vector<std::vector<double>> want = {{2.0, 0.0, 0.0}, {4.0, 0.0, 0.0}, {7.0, 2.0, 0.5}};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(column(npo_db::coord, n), want[std::size_t(n - 1)]) << n;
    EXPECT_EQ(column(npo_db::coora, n), want[std::size_t(n - 1)]) << n;
    EXPECT_EQ(column(npo_db::coorc, n), want[std::size_t(n - 1)]) << n;
    EXPECT_EQ(column(npo_db::velnp, n), (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_TRUE(npo_db::isabletocontact(n));
  }
  EXPECT_EQ(npo_db::coors.size(1), 3);
  EXPECT_EQ(npo_db::coors.size(2), 3);
  // With neulr 0 the array is not empty but holds a single entry, so its size can't be used to
  // tell whether there are nodal systems.
  EXPECT_EQ(npo_db::euler.size(), 1);
  // After the read, the old count and the old labels already match the new numbering.
  EXPECT_EQ(ctrl_db::npoio, 3);
  EXPECT_EQ(vec(npo_db::oldlb), labels());
  EXPECT_EQ(nrem_db::head_nrem, nullptr);
  EXPECT_EQ(nrem_db::nnrems, 0);

  // The count is of lines that hit a label already present: four lines for three labels give 1.
  // The text goes to the screen as well as to the listing.
  const std::string info = "  INFO: 1 nodes in set BLANK has been updated with new values.";
  EXPECT_NE(s.screen.find(info + "\n"), std::string::npos) << s.screen;
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, info));
  EXPECT_TRUE(has_line(l, "=============  nodes in set BLANK ============"));
  EXPECT_TRUE(has_line(l, "  G E O M E T R Y   DEFINITION"));
  EXPECT_TRUE(has_line(l, std::string(80, '-')));
  EXPECT_TRUE(has_line(l, "   ECHO of the Coordinate Data "));
  EXPECT_TRUE(has_line(l, "  Counter  NodeLabel        X            Y            Z            Alfa        Beta       Gamma"));
  // The echo shows the values as read, before the scale factor.
  EXPECT_TRUE(has_line(l, "         4        30      3.50000      1.00000      0.25000"));
  // The counter numbers the lines read, not the nodes, so the overwritten first line of node 30 is
  // echoed as 1 and its last line as 4.
  EXPECT_TRUE(has_line(l, "         1        30      3.00000      0.50000      0.00000"));
}

TEST(GeometryInput, WithoutTheEchoOnlyTheSetLinesAreListed) {
  tk::card_deck deck{first_strategy};
  dims(3, 3, 0);
  outp_db::iwrit = 0;
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  const auto l = deck.listing();
  EXPECT_TRUE(has_line(l, "=============  nodes in set BLANK ============"));
  EXPECT_FALSE(has_line(l, "   ECHO of the Coordinate Data "));
  EXPECT_FALSE(has_line(l, "         1        30      3.00000      0.50000      0.00000"));
}

TEST(GeometryInput, CylindricalAndSphericalCoordinates) {
  // x = r sin(theta), y = r cos(theta), z kept (NRADS 1);
  // x = r sin(phi) sin(theta), y = r sin(phi) cos(theta), z = r cos(phi) (NRADS 2); then times GSCALE.
  const struct {
    const char* general;
    const char* node;
    double x, y, z;
  } cases[] = {
      {"GENERAL NRADS=1", "1 2.0 90.0 5.0", 2.0, 0.0, 5.0},
      {"GENERAL NRADS=1 GSCALE=3", "1 2.0 30.0 -1.0", 3.0, 3.0 * std::sqrt(3.0), -3.0},
      {"GENERAL NRADS=2", "1 1.0 0.0 0.0", 0.0, 0.0, 1.0},
      {"GENERAL NRADS=2", "1 2.0 90.0 90.0", 2.0, 0.0, 0.0},
      {"GENERAL NRADS=2 GSCALE=0.5", "1 4.0 0.0 60.0", 0.0, std::sqrt(3.0), 1.0},
      {"GENERAL", "1 4.0 0.0 60.0", 4.0, 0.0, 60.0},
  };
  // A node line gives r, theta, phi in degrees for NRADS 2. With 4.0 0.0 60.0 and GSCALE 0.5, y is
  // 4 sin(60) cos(0) 0.5 = sqrt(3) and z is 4 cos(60) 0.5 = 1. For NRADS 1, 2.0 30.0 -1.0 with
  // GSCALE 3 gives x = 2 sin(30) 3 = 3 and z = -3, so the scale applies to z too. The last case
  // has no NRADS and its numbers stay as they are.
  for (const auto& c : cases) {
    tk::card_deck deck{std::string("GEOMETRY_DEFINITION\n") + c.general + "\nSET 'S'\n" + c.node +
                       "\nEND_SET\nEND_GEOMETRY_DEFINITION\n"};
    dims(3, 3, 0);
    std::string actio = "NEW";
    auto s = tk::catch_stop([&] { rdcoor(actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    // A tolerance is needed because the sine and cosine of converted degrees are not exact: cos(90
    // degrees) comes out near 6e-17, not 0.
    EXPECT_NEAR(npo_db::coord(1, 1), c.x, 1e-14) << c.general << " / " << c.node;
    EXPECT_NEAR(npo_db::coord(2, 1), c.y, 1e-14) << c.general << " / " << c.node;
    EXPECT_NEAR(npo_db::coord(3, 1), c.z, 1e-14) << c.general << " / " << c.node;
  }
}

TEST(GeometryInput, NodalSystemsInTwoAndThreeDimensions) {
  {
    tk::card_deck deck{
        "GEOMETRY_DEFINITION\nGENERAL\nSET 'S'\n5 1.0 2.0 90.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"};
    // In the plane a node line holds two coordinates and one angle, which is read in degrees and
    // stored in radians.
    dims(2, 2, 1);
    outp_db::iwrit = 1;
    std::string actio = "NEW";
    auto s = tk::catch_stop([&] { rdcoor(actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_DOUBLE_EQ(npo_db::euler(1, 1), std::acos(0.0));
    EXPECT_DOUBLE_EQ(npo_db::eule0(1, 1), std::acos(0.0));
    EXPECT_EQ(npo_db::euler.size(1), 1);
    // The echo shows the angle in degrees as read; the 13 blanks fill the column of the missing
    // third coordinate.
    EXPECT_TRUE(has_line(deck.listing(), "         1         5      1.00000      2.00000" + std::string(13, ' ') +
                                             "     90.00000"));
  }
  {
    tk::card_deck deck{
        "GEOMETRY_DEFINITION\nGENERAL\nSET 'S'\n5 1 2 3 90 180 45\nEND_SET\nEND_GEOMETRY_DEFINITION\n"};
    dims(3, 6, 9);
    std::string actio = "NEW";
    auto s = tk::catch_stop([&] { rdcoor(actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    const double pi = std::acos(-1.0);
    // euler has nine rows so that it can hold a full rotation matrix later, while eule0 keeps just
    // the three initial angles. Straight after the read the first three rows of euler are angles
    // and the other six are zero.
    EXPECT_EQ(npo_db::euler.size(1), 9);
    EXPECT_EQ(npo_db::eule0.size(1), 3);
    const std::vector<double> ang = {pi / 2, pi, pi / 4};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(npo_db::euler(i, 1), ang[std::size_t(i - 1)], 1e-15);
      EXPECT_NEAR(npo_db::eule0(i, 1), ang[std::size_t(i - 1)], 1e-15);
    }
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 1), 0.0);
    EXPECT_EQ(column(npo_db::coord, 1), (std::vector<double>{1.0, 2.0, 3.0}));
  }
}

// The second block removes 20 and adds 15, so the count stays 3 while number 2 passes from node 20
// to node 15. An index left unconverted would still be in range but point to the wrong node.
const char* const two_strategies =
    "GEOMETRY_DEFINITION\n"
    "GENERAL\n"
    "SET 'A'\n"
    "10 0.0 0.0 0.0\n"
    "20 1.0 0.0 0.0\n"
    "30 2.0 0.0 0.0\n"
    "END_SET\n"
    "END_GEOMETRY_DEFINITION\n"
    "GEOMETRY_DEFINITION\n"
    "DELETE\n"
    "20\n"
    "END_DELETE\n"
    "GENERAL\n"
    "SET 'B'\n"
    "15 0.5 0.0 0.0\n"
    "END_SET\n"
    "END_GEOMETRY_DEFINITION\n";

TEST(GeometryInput, ALaterStrategyDeletesAddsAndRelabelsInTheFixedOrder) {
  tk::card_deck deck{two_strategies};
  dims(3, 3, 0);
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;

  // State carried by the kept nodes.
  npo_db::coora(1, 3) = 2.5;
  npo_db::coorc(1, 3) = 2.25;
  npo_db::velnp(2, 3) = -4.0;
  npo_db::isabletocontact(1) = false;
  outp_db::nreqd = 2;  // displacement histories of nodes 20 and 30
  outp_db::nprqd.allocate(2);
  // nprqd holds node numbers, not labels. Number 2 belongs to node 20 now and to node 15 after the
  // merge, so the entry has to be dropped rather than kept.
  outp_db::nprqd(1) = 2;
  outp_db::nprqd(2) = 3;

  trace_guard tg;
  actio = "NSTRA1";
  // The second call goes on in the same deck where the first one stopped and reads the second
  // block.
  s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;

  // A merged block turns NSTRA1 into NSTRA2, while NEW comes back unchanged, and so does NSTRA0
  // when there is no block.
  EXPECT_EQ(actio, "NSTRA2");
  EXPECT_EQ(labels(), (std::vector<int>{10, 15, 30}));
  EXPECT_EQ(calls, (std::vector<std::string>{"elemnt UPDLON", "updlon_kc", "nrem_db::updlon_nrem",
                                             "outp_db::updlon_outp", "damp_db::updlon_damp", "loa_db::updlon_lo",
                                             "contac UPDLON"}));
  // The warnings were off during the chain, as the names without a suffix show, and must be on
  // again afterwards.
  EXPECT_TRUE(ctrl_db::echo_chnode);
  EXPECT_EQ(vec(npo_db::oldlb), (std::vector<int>{10, 15, 30}));
  EXPECT_EQ(ctrl_db::npoio, 3);

  // Node 30 (now number 3) keeps its state; the new node 15 starts at rest.
  EXPECT_EQ(column(npo_db::coord, 3), (std::vector<double>{2.0, 0.0, 0.0}));
  EXPECT_EQ(column(npo_db::coora, 3), (std::vector<double>{2.5, 0.0, 0.0}));
  EXPECT_EQ(column(npo_db::coorc, 3), (std::vector<double>{2.25, 0.0, 0.0}));
  EXPECT_EQ(column(npo_db::velnp, 3), (std::vector<double>{0.0, -4.0, 0.0}));
  EXPECT_EQ(column(npo_db::coord, 2), (std::vector<double>{0.5, 0.0, 0.0}));
  EXPECT_EQ(column(npo_db::velnp, 2), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_FALSE(npo_db::isabletocontact(1));
  EXPECT_TRUE(npo_db::isabletocontact(2));

  // The history of the deleted node 20 is gone, node 30 keeps number 3.
  EXPECT_EQ(outp_db::nreqd, 1);
  EXPECT_EQ(outp_db::nprqd(1), 3);
  // The deleted node left set A; B is new.
  EXPECT_EQ(set_labels("A"), (std::vector<int>{10, 30}));
  EXPECT_EQ(set_labels("B"), (std::vector<int>{15}));
  EXPECT_EQ(deck.run_log().find("WARNING"), std::string::npos);
  // Nodes 10 and 30 make the 2; the new node 15 is not counted.
  EXPECT_TRUE(has_line(deck.listing(), "Number of nodes kept from the previous strategy:      2"));
}

TEST(GeometryInput, EveryParticipantRunsWhenItHasData) {
  tk::card_deck deck{
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'A'\n10 0 0 0\n20 1 0 0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'B'\n15 0.5 0 0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"};
  dims(3, 3, 0);
  // Switched on before the first read, because that read already sizes reflevel to the two nodes.
  mautorefinement::autorefinement.statusautorefinement = true;
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(npo_db::reflevel.size(), 2);

  // A kept node 20 (number 2) inheriting from node 10 (number 1), and masses on both.
  auto* k = new nrem_db::nrem_nod;
  k->ipoin = 2;
  k->color_dep(1) = 1;
  nrem_db::add_nrem(k, nrem_db::head_nrem, nrem_db::tail_nrem);
  cms_db::nconm = 2;
  cms_db::nodcms.allocate(2);
  // The masses are stored by label, unlike the kept nodes above, which are stored by number.
  // Renumbering must therefore change ipoin but leave these entries alone.
  cms_db::nodcms(1) = 20;
  cms_db::nodcms(2) = 10;
  cms_db::cmass.allocate(3, 2);
  sms_db::selective_mass_scaling = true;

  trace_guard tg;
  actio = "NSTRA0";
  s = tk::catch_stop([&] { rdcoor(actio); });
  // Cleared before the ASSERT, which may return from the test and would otherwise leave the switch
  // on for the tests that follow.
  sms_db::selective_mass_scaling = false;
  ASSERT_FALSE(s.stopped) << s.message;

  // Compared with the plain merge, four calls are added: two for the refinement right after the
  // elements, then the masses and the mass scaling between the kept nodes and the output.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "elemnt UPDLON", "elemnt AUTOREFINEMENT_ELEMENTS_REFLENGTH",
                       "elemnt AUTOREFINEMENT_NODES_REFLEVEL", "updlon_kc", "nrem_db::updlon_nrem",
                       "cms_db::updlon_cm", "sms_db::updlon_sms", "outp_db::updlon_outp", "damp_db::updlon_damp",
                       "loa_db::updlon_lo", "contac UPDLON"}));
  // Node 20 moved from number 2 to 3; the masses keep their labels.
  EXPECT_EQ(labels(), (std::vector<int>{10, 15, 20}));
  ASSERT_NE(nrem_db::head_nrem, nullptr);
  EXPECT_EQ(nrem_db::head_nrem->ipoin, 3);
  EXPECT_EQ(nrem_db::head_nrem->color_dep(1), 1);
  EXPECT_EQ(cms_db::nconm, 2);
  EXPECT_EQ(npo_db::reflevel.size(), 3);
  EXPECT_EQ(npo_db::reflengthcurrent.size(), 3);
}

TEST(GeometryInput, ALaterLineForAnExistingLabelReplacesItAndStopsItsMotion) {
  tk::card_deck deck{
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'A'\n10 0 0 0\n20 1 0 0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'B'\n20 5 6 7\nEND_SET\nEND_GEOMETRY_DEFINITION\n"};
  dims(3, 3, 0);
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  // Moves node 20 away from its input position and gives it a velocity, so that the reset by the
  // new line can be seen.
  npo_db::coora(1, 2) = 1.5;
  npo_db::velnp(1, 2) = 3.0;
  actio = "NSTRA1";
  s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(labels(), (std::vector<int>{10, 20}));
  // The new values go into all three coordinate arrays, so no displacement from the earlier
  // strategy survives. A kept node without a new line would carry its state over instead.
  for (const rmat* a : {&npo_db::coord, &npo_db::coora, &npo_db::coorc})
    EXPECT_EQ(column(*a, 2), (std::vector<double>{5.0, 6.0, 7.0}));
  EXPECT_EQ(column(npo_db::velnp, 2), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_NE(s.screen.find("  INFO: 1 nodes in set B has been updated with new values."), std::string::npos);
}

// A rotation matrix from three Euler angles: Rz(a1) Rx(a2) Rz(a3), columns the axes.
std::vector<double> matrix_of(double a1, double a2, double a3) {
  const double ca = std::cos(a1), sa = std::sin(a1), cb = std::cos(a2), sb = std::sin(a2), cg = std::cos(a3),
               sg = std::sin(a3);
  // The nine values run column by column, the order in which euler stores them: entries 1 to 3 are
  // the first axis and entry 9 is cos(a2). Three zero angles give the identity.
  return {ca * cg - cb * sa * sg, ca * cb * sg + cg * sa, sb * sg, -(ca * sg + cg * cb * sa), ca * cb * cg - sg * sa,
          cg * sb, sa * sb, -ca * sb, cb};
}

TEST(GeometryInput, ALaterStrategyTurnsOnlyMatricesBackIntoAngles) {
  // The second block has no set and no deletion, so labels and numbers stay the same and what
  // changes in euler comes from the conversion.
  tk::card_deck deck{
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'A'\n10 0 0 0\n20 1 0 0\nEND_SET\nEND_GEOMETRY_DEFINITION\n"
      "GEOMETRY_DEFINITION\nGENERAL\nEND_GEOMETRY_DEFINITION\n"};
  dims(3, 6, 9);
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  // Node 10 turned into a matrix by the numbering; node 20 still holds angles.
  const std::vector<double> m = matrix_of(0.3, 0.5, 0.7);
  for (int i = 1; i <= 9; ++i) npo_db::euler(i, 1) = m[std::size_t(i - 1)];
  npo_db::euler(1, 2) = 0.1;
  npo_db::euler(2, 2) = 0.2;
  npo_db::euler(3, 2) = 0.3;
  // These differ from the angles in euler, so the checks below show that eule0 is carried over and
  // not filled from the converted matrix.
  npo_db::eule0(1, 1) = 0.25;
  npo_db::eule0(3, 2) = -0.5;

  actio = "NSTRA1";
  s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  const std::vector<double> a1 = {0.3, 0.5, 0.7}, a2 = {0.1, 0.2, 0.3};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(npo_db::euler(i, 1), a1[std::size_t(i - 1)], 1e-14) << i;
    // Exact comparison: angles that are already angles must pass through untouched, whereas the
    // converted ones above are allowed rounding.
    EXPECT_EQ(npo_db::euler(i, 2), a2[std::size_t(i - 1)]) << i;
  }
  // The matrix entries left in rows 4 to 9 must be cleared, giving the same layout as a fresh
  // read.
  for (int i = 4; i <= 9; ++i) EXPECT_EQ(npo_db::euler(i, 1), 0.0);
  EXPECT_EQ(column(npo_db::eule0, 1), (std::vector<double>{0.25, 0.0, 0.0}));
  EXPECT_EQ(column(npo_db::eule0, 2), (std::vector<double>{0.0, 0.0, -0.5}));
}

TEST(GeometryInput, WithoutABlockALaterStrategyKeepsItsNodes) {
  tk::card_deck deck{first_strategy + std::string("END_STRATEGY\n")};
  dims(3, 3, 0);
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  // Set out of step with the three nodes on purpose, to show that the old count and labels are
  // refreshed even when no block is read.
  ctrl_db::npoio = 7;
  npo_db::oldlb.allocate(7);
  trace_guard tg;
  actio = "NSTRA0";
  s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "NSTRA0");
  // The card found here does not open a geometry block, and backs is left on after it. For a NEW
  // problem the same absence is an error, as the first case of the next test shows.
  EXPECT_TRUE(c_input::backs);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(labels(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(ctrl_db::npoio, 3);
  EXPECT_EQ(vec(npo_db::oldlb), labels());
}

TEST(GeometryInput, InputErrorsStopTheRun) {
  const struct {
    std::string deck;
    const char* message;
  } cases[] = {
      {"NEW_STRATEGY\n", "RDCOOR: GEOMETRY_DEFINITION EXPECTED"},
      {"GEOMETRY_DEFINITION\nSET 'A'\n", "RDCOOR: GENERAL CARD EXPECTED"},
      {"GEOMETRY_DEFINITION\nGENERAL\nNODES\n", "RDCOOR: SET card for nodes expected"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET 'A'\n0 1 2 3\n", "NODE label must be positive integers"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET 'A'\n-4 1 2 3\n", "NODE label must be positive integers"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET 'A'\n1 0 0 0\nEND_SET\nSET 'A'\n", "same name used for different objects"},
      {"GEOMETRY_DEFINITION\nGENERAL NRADS=3\n", "RDCOOR: NRADS must be 0 (Cartesian), 1 (cylindrical) or 2"},
  };
  // Each deck breaks off at its faulty card. The text is looked for in the stop message and in the
  // run log, since a bare stop would not tell which check had fired.
  for (const auto& c : cases) {
    tk::card_deck deck{c.deck};
    dims(3, 3, 0);
    std::string actio = "NEW";
    auto s = tk::catch_stop([&] { rdcoor(actio); });
    EXPECT_TRUE(s.stopped) << c.deck;
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    EXPECT_NE(deck.run_log().find(c.message), std::string::npos) << deck.run_log();
  }
  // Spherical coordinates need a third coordinate.
  tk::card_deck deck{"GEOMETRY_DEFINITION\nGENERAL NRADS=2\n"};
  dims(2, 2, 0);
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] { rdcoor(actio); });
  EXPECT_TRUE(s.stopped);
  // The deck holds no node line, so the combination is refused on the GENERAL card itself.
  EXPECT_NE(s.message.find("NRADS=2"), std::string::npos) << s.message;
}

}  // namespace
