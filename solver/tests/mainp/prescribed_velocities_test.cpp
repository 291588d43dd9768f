// Prescribed velocities: the block reader with its DELETE, MODIFY and
// PARAMETERS parts, the node cards of a set, the prescribed rows and the
// tables velor and lcvel built at a numbering, and a BOUNDARY_CONDITIONS
// block followed by a prescribed displacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rve_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Feeds card decks to rdvel0 and rdvelr and checks what they leave in the global databases.
// Reading a block fills two linked lists, the velocity sets in rve_db and their curves in curv_db,
// and sets the count nvelr. At a numbering rdvelr then turns the sets into negative codes in
// ifpre, values in velor and curve numbers in lcvel, continuing the row count nvfix that the
// fixities began. The helpers build node sets and a small mesh, and flatten the lists into vectors
// so that one comparison checks both content and order.
bool prescribed_velocities_test_has_line(const std::vector<std::string>& l, const std::string& s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

// Labels are appended in the order given, not sorted, and the tests rely on that: {9, 7} must come
// back as node 9, then node 7. The finished set is moved into the database list, so the local
// pointer must not be used afterwards.
void node_set(const std::string& name, std::vector<int> labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
}

// A mesh of nodes with the given labels, every code 0 (used by an element).
void mesh(std::vector<int> labels, int ndofn) {
  ctrl_db::npoin = int(labels.size());
  ctrl_db::ndofn = ndofn;
  npo_db::label.allocate(ctrl_db::npoin);
  for (int i = 1; i <= ctrl_db::npoin; ++i) npo_db::label(i) = labels[i - 1];
  npo_db::ifpre.allocate(ndofn, ctrl_db::npoin);
}

std::vector<std::string> set_names() {
  std::vector<std::string> v;
  for (const rve_db::rve_set* s = rve_db::headv.get(); s; s = s->next.get()) v.push_back(s->lc);
  return v;
}

std::vector<std::string> curve_names() {
  std::vector<std::string> v;
  for (const curv_db::curpar* p = curv_db::headcp.get(); p; p = p->next.get()) v.push_back(p->name);
  return v;
}

// The defaulted comparison lets a test compare a whole list of nodes at once, with exact equality
// of the values.
struct node_values {
  int node;
  std::vector<double> v;
  bool operator==(const node_values&) const = default;
};

// Copies only the first ndofn components of a node, so whatever the stored array holds beyond them
// does not enter the comparison.
std::vector<node_values> nodes_of(const rve_db::rve_set& s, int ndofn) {
  std::vector<node_values> r;
  for (const rve_db::rve_nod* p = s.head.get(); p; p = p->next.get())
    r.push_back({p->node, std::vector<double>(p->v.begin(), p->v.begin() + ndofn)});
  return r;
}

// Reads the opening card of a block, as the strategy input does, then the block.
void read_prescribed(std::string& actio, int iwrit = 1) {
  // rdvel0 expects its opening card to be the current one, so that card is read here first;
  // without it the block would start one card too early.
  c_input::listen("INPDAT");
  rdvel0(iwrit, 3, 3, actio, kinc_db::nvelr);
}

}  // namespace

TEST(PrescribedVelocities, NewSetsWithNodeAndSetCards) {
  tk::card_deck deck(
      "PRESCRIBED_VELOCITIES\n"
      "VEL_SET 'TOOL', FACTOR=2\n"
      "CURVE_DATA, LTYPE=1\n"
      "5 1 0 -1\n"
      "SET 'TOP' 0 2 0\n"
      "END_VEL_SET\n"
      "VEL_SET 12\n"
      "CURVE_DATA, LTYPE=1\n"
      "5 0 0 1\n"
      "END_VEL_SET\n"
      "END_PRESCRIBED_VELOCITIES\n");
  // The labels are in descending order on purpose: the nodes expected from the SET card, 9 before
  // 7, show that the order of the set is kept.
  node_set("TOP", {9, 7});
  std::string actio = "NSTRA0";
  read_prescribed(actio);
  EXPECT_EQ(actio, "NSTRA1");
  EXPECT_EQ(kinc_db::nvelr, 2);
  // A set given by number instead of a quoted name is called VELS plus three digits, so 12 becomes
  // VELS012, and its curve takes the same name.
  EXPECT_EQ(set_names(), (std::vector<std::string>{"TOOL", "VELS012"}));
  EXPECT_EQ(curve_names(), (std::vector<std::string>{"TOOL", "VELS012"}));
  const rve_db::rve_set& s = *rve_db::headv;
  EXPECT_EQ(s.factor, 2.0);
  EXPECT_EQ(s.dspflg, 0);
  EXPECT_EQ(s.nrv, 3);
  // The SET card expands into one entry for each node of TOP, both with the values 0 2 0, so two
  // cards give nrv = 3.
  EXPECT_EQ(nodes_of(s, 3), (std::vector<node_values>{{5, {1, 0, -1}}, {9, {0, 2, 0}}, {7, {0, 2, 0}}}));
  EXPECT_EQ(s.tail->node, 7);
  EXPECT_EQ(rve_db::tailv->factor, 1.0);
  const auto l = deck.listing();
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " P R E S C R I B E D   V E L O C I T I E S "));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "RIGID BODY VELOCITIES"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "      NODE       X-VELO.       Y-VELO.       Z-VELO."));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "         5   0.10000E+01   0.00000E+00  -0.10000E+01"));

  // A later block only with new sets keeps a changed action word.
  std::string other = "NSTRA2";
  tk::card_deck again("PRESCRIBED\nEND_PRESCRIBED\n");
  read_prescribed(other);
  EXPECT_EQ(other, "NSTRA2");
}

TEST(PrescribedVelocities, DeleteModifyAndParameterCurves) {
  tk::card_deck deck(
      "PRESCRIBED_VELOCITIES\n"
      "VEL_SET 'A'\n"
      "CURVE_DATA, LTYPE=1\n"
      "1 1 0 0\n"
      "END_VEL_SET\n"
      "VEL_SET 'B'\n"
      "CURVE_DATA, LTYPE=1\n"
      "2 0 1 0\n"
      "END_VEL_SET\n"
      "END_PRESCRIBED\n"
      "PRESCRIBED_VELOCITIES\n"
      "DELETE\n"
      "VEL_SET 'A'\n"
      "VEL_SET 'NOPE'\n"
      "END_DELETE\n"
      "MODIFY\n"
      "VEL_SET 'B', FACTOR=3, DISPLACEMENT, LINACC\n"
      "CURVE_DATA, LTYPE=3, NUMPTS=2\n"
      "0 0\n"
      "1 1\n"
      "END_MODIFY\n"
      "PARAMETERS_DEFINITION\n"
      "CURVE_DATA 'AUX' LTYPE=1 CONST=4\n"
      "ANY OTHER CARD\n"
      "END_PARAMETERS\n"
      "VEL_SET 'A'\n"
      "CURVE_DATA, LTYPE=1\n"
      "3 1 1 1\n"
      "END_VEL_SET\n"
      "END_PRESCRIBED\n");
  std::string actio = "NEW";
  read_prescribed(actio);
  // An assertion, since the second block deletes and modifies sets that this first read must have
  // stored.
  ASSERT_EQ(kinc_db::nvelr, 2);
  std::string second = "NSTRA0";
  const auto st = tk::catch_stop([&] { read_prescribed(second); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(actio, "NEW");
  EXPECT_EQ(second, "NSTRA1");
  // Two sets, less the deleted A, plus the new A, give 2 again. The unknown name NOPE draws only a
  // warning and leaves the count alone.
  EXPECT_EQ(kinc_db::nvelr, 2);
  // The new A is appended at the end, so B now leads. That A can be defined again at all shows
  // that DELETE freed its name.
  EXPECT_EQ(set_names(), (std::vector<std::string>{"B", "A"}));
  // Deleting set A removed its curve too, and the modified curve of B stays ahead of the later
  // ones. AUX comes from the PARAMETERS part and belongs to no set, so it appears here but not
  // among the sets.
  EXPECT_EQ(curve_names(), (std::vector<std::string>{"B", "AUX", "A"}));
  const rve_db::rve_set& b = *rve_db::headv;
  EXPECT_EQ(b.factor, 3.0);
  EXPECT_EQ(b.dspflg, 1);
  EXPECT_EQ(nodes_of(b, 3), (std::vector<node_values>{{2, {0, 1, 0}}}));  // its nodes are kept
  // The modified curve is converted: displacement 1 in one second with linear acceleration.
  const curv_db::curpar& cb = *curv_db::headcp;
  // Five leading slots and two (time, velocity) pairs make 9. Slots 7 and 9 are the velocities at
  // the ends: rising linearly from 0 to 2 over one second covers (0 + 2) / 2 * 1 = 1, the
  // displacement asked for.
  ASSERT_EQ(cb.dim, 9);
  EXPECT_EQ(cb.vec(7), 0.0);
  EXPECT_EQ(cb.vec(9), 2.0);
  EXPECT_EQ(curv_db::headcp->next->vec(5), 4.0);
  EXPECT_EQ(nodes_of(*rve_db::tailv, 3), (std::vector<node_values>{{3, {1, 1, 1}}}));

  const auto l = deck.listing();
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " Deleting prescribed velocity sets "));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " Warning! Prescribed Velocity Set name NOPE does not exist"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " Modifying prescribed velocity curves "));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " Info: Prescribed Displacement set nameB will use curve type: LINACC"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " PARAMETERS_DEFINITION curves reading. "));
  EXPECT_NE(st.screen.find(" Info: Prescribed Displacement set name B will use curve type: LINACC"),
            std::string::npos);
}

TEST(PrescribedVelocities, DisplacementSetsChooseTheirConversion) {
  // The word is CONSTA, else SMOOTH, else AUTOSM, else the last present of
  // SMOOT2, SMOOT3, SIMPLE, LINACC; CONSTA when none is given.
  struct row {
    const char* keys;
    const char* word;
  };
  // The order of the words on the card does not matter. SIMPLE SMOOTH gives SMOOTH because that is
  // looked for earlier, and LINACC SMOOT2 gives LINACC, although written first, because it comes
  // last in the fixed order.
  for (const row& r : {row{"", "CONSTA"}, row{"SIMPLE SMOOTH", "SMOOTH"}, row{"LINACC SMOOT2", "LINACC"},
                       row{"AUTOSM SMOOT3", "AUTOSM"}, row{"CONSTANT SMOOTH", "CONSTA"}}) {
    SCOPED_TRACE(r.keys);
    tk::card_deck deck(std::string("PRESCRIBED\nVEL_SET 'D' DISPLACEMENT INCREMENTAL ") + r.keys +
                       "\nCURVE_DATA, LTYPE=3, NUMPTS=2\n0 0\n1 1\n1 0 0 1\nEND_VEL_SET\nEND_PRESCRIBED\n");
    std::string actio = "NEW";
    const auto st = tk::catch_stop([&] { read_prescribed(actio, 0); });
    ASSERT_FALSE(st.stopped) << st.message;
    const std::string info = std::string(" Info: Prescribed Displacement set name D will use curve type: ") + r.word;
    EXPECT_NE(st.screen.find(info), std::string::npos);
    EXPECT_TRUE(prescribed_velocities_test_has_line(deck.listing(), info));
    // INCREMENTAL makes the flag 2; the other tests see 1 for DISPLACEMENT alone and 0 for a
    // velocity set.
    EXPECT_EQ(rve_db::headv->dspflg, 2);
  }
}

TEST(PrescribedVelocities, InputErrorsStop) {
  struct row {
    const char* deck;
    const char* message;
    const char* line;
  };
  const char* set_a = "PRESCRIBED\nVEL_SET 'A'\nCURVE_DATA LTYPE=1\n1 1 0 0\nEND_VEL_SET\n";
  // Each row breaks the second block in its own way: a name already used, MODIFY of an unknown
  // set, a set without its end card, an unknown node set, and a wrong card where the block should
  // end. Unlike DELETE, which warns, MODIFY of an unknown name stops the run.
  const std::vector<row> rows = {
      {"VEL_SET 'A'\nCURVE_DATA LTYPE=1\nEND_VEL_SET\nEND_PRESCRIBED\n", "RDVEL0: Set using this name already", ""},
      {"MODIFY\nVEL_SET 'X'\nEND_MODIFY\nEND_PRESCRIBED\n", "Prescribed velocity set not found",
       " ERROR!!! Prescribed Velocity Set nameX does not exist"},
      {"VEL_SET 'C'\nCURVE_DATA LTYPE=1\n1 1 0 0\nEND\n", "RDVELS: END_VEL_SET card expected!", ""},
      {"VEL_SET 'C'\nCURVE_DATA LTYPE=1\nSET 'NONE' 1 0 0\n", "Intime: Set not found", " Set NONE  not found"},
      {"VEL_SET 'C'\nCURVE_DATA LTYPE=1\nEND_VEL_SET\nEND_DATA\n", "RDVEL0:end_prescribed_veloci expc.", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.deck);
    // The first block stores set A, so the row under test meets a list that is not empty. That
    // matters for the repeated name, and for MODIFY, which needs existing sets to be looked for.
    tk::card_deck deck(std::string(set_a) + "END_PRESCRIBED\nPRESCRIBED\n" + r.deck);
    std::string actio = "NEW";
    read_prescribed(actio, 0);
    const auto st = tk::catch_stop([&] { read_prescribed(actio, 0); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    if (*r.line) {
      EXPECT_TRUE(prescribed_velocities_test_has_line(tk::lines_of(deck.dir().file("deck.rsn")), r.line));
    }
  }
  // Without sets a DELETE card is not looked for: it ends the block wrongly.
  tk::card_deck deck("PRESCRIBED\nDELETE\nVEL_SET 'A'\nEND_DELETE\nEND_PRESCRIBED\n");
  std::string actio = "NEW";
  const auto st = tk::catch_stop([&] { read_prescribed(actio, 0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "RDVEL0:end_prescribed_veloci expc.");
}

TEST(PrescribedVelocities, RowsAndTablesAtANumbering) {
  tk::card_deck deck(
      "PRESCRIBED\n"
      "VEL_SET 'S1' FACTOR=2\n"
      "CURVE_DATA LTYPE=1\n"
      "10 1 0 0\n"
      "20 0 5 0\n"
      "30 7 0 0\n"
      "40 0 0 4\n"
      "99 1 1 1\n"
      "END_VEL_SET\n"
      "VEL_SET 'S2'\n"
      "CURVE_DATA LTYPE=1\n"
      "10 3 0 0\n"
      "10 6 0 0\n"
      "20 0 0 0\n"
      "END_VEL_SET\n"
      "END_PRESCRIBED\n");
  std::string actio = "NEW";
  read_prescribed(actio, 0);
  // A curve of another user first, so that the set curves are not 1 and 2.
  auto other = std::make_unique<curv_db::curpar>();
  other->name = "LOAD";
  other->dim = 5;
  other->vec.allocate(5);
  // The swap hands the old list to the new curve, whose next was null, before the curve becomes
  // the head. Assigning the head first would destroy the curves of the sets. Afterwards LOAD is
  // curve 1, S1 curve 2 and S2 curve 3.
  curv_db::headcp.swap(other->next);
  curv_db::headcp = std::move(other);
  curv_db::gen_curpa();

  mesh({10, 20, 30, 40}, 3);
  npo_db::ifpre(2, 2) = -10000001;  // a fixity took row 1
  npo_db::ifpre(1, 3) = -3;         // a slave
  npo_db::ifpre(3, 4) = 1;          // used by no element
  int nvfix = 1;
  rdvelr(kinc_db::nvelr, 3, 3, ctrl_db::npoin, 1, npo_db::label, npo_db::ifpre, nvfix, kinc_db::lcvel,
         kinc_db::velor);
  // Row 1 was already taken; node 10 in direction 1 gets row 2 and node 40 in direction 3 gets row
  // 3. A row k is coded as -(10000000 + k), so row 2 reads -10000002.
  EXPECT_EQ(nvfix, 3);
  EXPECT_EQ(npo_db::ifpre(1, 1), -10000002);
  EXPECT_EQ(npo_db::ifpre(2, 1), 0);  // a zero value prescribes nothing
  EXPECT_EQ(npo_db::ifpre(2, 2), -10000001);
  EXPECT_EQ(npo_db::ifpre(1, 3), -3);
  EXPECT_EQ(npo_db::ifpre(3, 4), -10000003);
  ASSERT_EQ(kinc_db::lcvel.size(), 3);
  // lcvel links the column of a set to its curve by position in the curve list, hence 2 and 3
  // after the inserted LOAD.
  EXPECT_EQ(kinc_db::lcvel(1), 2);
  EXPECT_EQ(kinc_db::lcvel(2), 3);
  ASSERT_EQ(kinc_db::velor.size(1), 4);
  ASSERT_EQ(kinc_db::velor.size(2), 3);
  // One row for each prescribed freedom plus a last row with the set factors, and one column for
  // each set plus a last one of zeros. The 5 of node 20 lands in row 1, the row its fixity owns.
  // In column 2 the second card of node 10 replaces the first, giving 6 and not 9. The factors 2
  // and 1 are kept apart, not multiplied into the values.
  const double want[4][3] = {{5, 0, 0}, {1, 6, 0}, {4, 0, 0}, {2, 1, 0}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(kinc_db::velor(r, c), want[r - 1][c - 1]) << r << "," << c;

  const auto l = deck.listing();
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "Curve scaling this velocity set ....         2"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "Scaling factor ..................... 0.2000000E+01"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "RIGID BODY VELOCITIES"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, " WARNING: imposed veloc   0.7000E+01on node       30 DOF  1 not possible"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "        30   0.00000E+00   0.00000E+00   0.00000E+00"));  // as applied
  EXPECT_NE(deck.run_log().find(" WARNING, check node label:        99"), std::string::npos);
}

// With no sets the tables still get their extra row and column: three fixed rows give a velor of 4
// by 1, all zero, and an lcvel of size 1.
TEST(PrescribedVelocities, NoSetLeavesTheFixedRows) {
  tk::card_deck deck("");
  mesh({1, 2}, 2);
  int nvfix = 3;
  rdvelr(0, 2, 2, 2, 1, npo_db::label, npo_db::ifpre, nvfix, kinc_db::lcvel, kinc_db::velor);
  EXPECT_EQ(nvfix, 3);
  EXPECT_EQ(kinc_db::lcvel.size(), 1);
  ASSERT_EQ(kinc_db::velor.size(1), 4);
  ASSERT_EQ(kinc_db::velor.size(2), 1);
  for (double v : kinc_db::velor) EXPECT_EQ(v, 0.0);
}

// Fixities from a node set, then a displacement set of one node on a SMOOTH
// curve: the fixed rows come first in list order, the prescribed row after
// them, and the curve is the velocity curve that moves the node by 10 in the
// first second.
TEST(PrescribedVelocities, FixitiesThenAPrescribedDisplacement) {
  tk::card_deck deck(
      "KINEMATIC_CONDITIONS\n"
      "BOUNDARY_CONDITIONS\n"
      "SET 'CLAMP' 1 1 0\n"
      "4 0 1 1\n"
      "END_BOUNDARY_CONDITIONS\n"
      "PRESCRIBED_VELOCITIES\n"
      "VEL_SET 'PUNCH', DISPLACEMENT, SMOOTH\n"
      "CURVE_DATA, LTYPE=3, NUMPTS=3\n"
      "0 0\n"
      "1 10\n"
      "2 10\n"
      "3 0 0 1\n"
      "END_VEL_SET\n"
      "END_PRESCRIBED_VELOCITIES\n");
  node_set("CLAMP", {2, 1});
  mesh({1, 2, 3, 4}, 3);
  std::string actio = "NSTRA0";
  // Each reader starts from a current opening card, so the second listen passes
  // BOUNDARY_CONDITIONS to fixva0 and the third passes PRESCRIBED_VELOCITIES to rdvel0. The calls
  // must follow the order of the deck.
  c_input::listen("INPDAT");  // KINEMATIC_CONDITIONS
  c_input::listen("INPDAT");
  fixva0(1, 3, 3, actio, false, kinc_db::nvelr);
  c_input::listen("INPDAT");
  const auto st = tk::catch_stop([&] { rdvel0(1, 3, 3, actio, kinc_db::nvelr); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(actio, "NSTRA1");

  // The numbering: packing, fixities, prescribed velocities.
  curv_db::gen_curpa();
  int nvfix = 0;
  ivec iffix(1);
  // fixval has to run before rdvelr, which adds its rows after the count it receives. CLAMP fixes
  // two freedoms on each of nodes 2 and 1, and the card of node 4 two more, which makes 6.
  fixval(1, 3, 3, npo_db::ifpre, nvfix, false, iffix, npo_db::label);
  EXPECT_EQ(nvfix, 6);
  rdvelr(kinc_db::nvelr, 3, 3, 4, 1, npo_db::label, npo_db::ifpre, nvfix, kinc_db::lcvel, kinc_db::velor);
  EXPECT_EQ(nvfix, 7);

  // Fixed rows in list order (node 2, node 1, node 4), in dof order within a
  // node; the prescribed dof of node 3 takes the row after them.
  const int codes[4][3] = {{-10000003, -10000004, 0},
                           {-10000001, -10000002, 0},
                           {0, 0, -10000007},
                           {0, -10000005, -10000006}};
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::ifpre(i, n), codes[n - 1][i - 1]) << "dof " << i << " node " << n;
  // Seven rows and the factor row, one set and the spare column.
  ASSERT_EQ(kinc_db::velor.size(1), 8);
  ASSERT_EQ(kinc_db::velor.size(2), 2);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(kinc_db::velor(r, 1), 0.0);
  EXPECT_EQ(kinc_db::velor(7, 1), 1.0);
  EXPECT_EQ(kinc_db::velor(8, 1), 1.0);  // the factor
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(kinc_db::velor(r, 2), 0.0);
  ASSERT_EQ(kinc_db::lcvel.size(), 2);
  EXPECT_EQ(kinc_db::lcvel(1), 1);

  const curv_db::curpar& c = *curv_db::tailcp;
  // The velocity rises during the first 0.05 s, holds p until 0.95 s and falls to zero at 1 s. The
  // area is p * (0.9 + 0.05) = 0.95 p, which must equal the displacement 10, so p is about 10.526.
  const double p = 10 / 0.95;
  // Five leading slots are followed by seven (time, velocity) pairs, 5 + 14 = 19 slots. The
  // displacement stays at 10 from 1 s to 2 s, so every velocity in that second is zero.
  const std::vector<double> want = {3, -1, 0, 2, 1, 0, 0, 0.05, p, 0.95, p, 1, 0, 1.05, 0, 1.95, 0, 2, 0};
  ASSERT_EQ(c.dim, int(want.size()));
  for (int i = 1; i <= c.dim; ++i) EXPECT_DOUBLE_EQ(c.vec(i), want[i - 1]) << "slot " << i;

  const std::string info = " Info: Prescribed Displacement set name PUNCH will use curve type: SMOOTH";
  EXPECT_NE(st.screen.find(info), std::string::npos);
  const auto l = deck.listing();
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, info));
  // A displacement set is listed under its own headings, DISPLACEMENT and DISP., where a velocity
  // set has VELOCITIES and VELO.
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "RIGID BODY DISPLACEMENT"));
  EXPECT_TRUE(prescribed_velocities_test_has_line(l, "      NODE       X-DISP.       Y-DISP.       Z-DISP."));
}
