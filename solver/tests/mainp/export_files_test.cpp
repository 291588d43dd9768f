// The export files of an element set: the card form of a small plate line by
// line against a file worked out by hand, the node lines with nodal systems,
// the binary form record by record through a reader written from the record
// layout, the rules for hanging nodes and boundary codes, the forming-limit
// curves that a springback export leaves out, and the card form taken back
// into the data of a new model.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/export_db.h"
#include "mainp/ifx_db.h"
#include "mainp/inpdat.h"
#include "mainp/intime.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "export_plate.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The card form of the plate with TYPE=ASCII GEOMETRY=STAGE MATERIAL
// BOUNDARY DISPLACEMENTS INTERNAL, worked out by hand (the node lines hold
// the current coordinates).
const std::string plate_cards =
    "GEOMETRY_DEFINITION\n"
    "GENERAL:  GSCALE= 1.00\n"
    "SET SHEET\n"
    "       101   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       102   0.100000E+01   0.000000E+00   0.000000E+00\n"
    "       103   0.200000E+01   0.000000E+00   0.500000E+00\n"
    "       104   0.000000E+00   0.100000E+01   0.000000E+00\n"
    "       105   0.100000E+01   0.100000E+01   0.000000E+00\n"
    "       106   0.200000E+01   0.100000E+01   0.500000E+00\n"
    "       107   0.000000E+00   0.200000E+01   0.000000E+00\n"
    "       108   0.100000E+01   0.200000E+01   0.000000E+00\n"
    "       109   0.200000E+01   0.200000E+01   0.500000E+00\n"
    "END_SET SHEET\n"
    "END_GEOMETRY_DEFINITION\n"
    "MATERIAL_DEFINITION\n"
    "\n"
    "END_MATERIAL_DEFINITION\n"
    "\n"
    "SECTION_DEFINITION\n"
    "\n"
    "END_SECTION_DEFINITION\n"
    "\n"
    "SET_DEFINITION\n"
    "  ELS_NAME:SHEET  ELM_TYPE: BST    NELEM:      8\n"
    "          NREQS = 0   ANGLE:   0.3000E+02 PLASF =    1\n"
    "      1  1       101    102    105  0.1000E+00  0.5000E+00  0.7854E+00\n"
    "      2  1       101    105    104  0.2000E+00  0.5000E+00  0.7854E+00\n"
    "      3  1       102    103    106  0.3000E+00  0.5000E+00  0.7854E+00\n"
    "      4  1       102    106    105  0.4000E+00  0.5000E+00  0.7854E+00\n"
    "      5  1       104    105    108  0.5000E+00  0.5000E+00  0.7854E+00\n"
    "      6  1       104    108    107  0.6000E+00  0.5000E+00  0.7854E+00\n"
    "      7  1       105    106    109  0.7000E+00  0.5000E+00  0.7854E+00\n"
    "      8  1       105    109    108  0.8000E+00  0.5000E+00  0.7854E+00\n"
    "  END_ELEMENT_DEFINITON\n"
    "END_SET_DEFINITON\n"
    "KINEMATIC_CONDITIONS\n"
    "\n"
    "BOUNDARY_CONDITIONS\n"
    "       101     1 1 1 1\n"
    "       104     1 1 1 1\n"
    "       107     1 1 1 1\n"
    "END_BOUNDARY_CONDITIONS\n"
    "\n"
    "END_KINEMATIC_CONDITIONS\n"
    "INITIAL_CONDITIONS\n"
    "DISPLACEMENTS\n"
    "       101   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       102   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       103   0.000000E+00   0.000000E+00   0.500000E+00\n"
    "       104   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       105   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       106   0.000000E+00   0.000000E+00   0.500000E+00\n"
    "       107   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       108   0.000000E+00   0.000000E+00   0.000000E+00\n"
    "       109   0.000000E+00   0.000000E+00   0.500000E+00\n"
    "END_DISPLACEMENTS\n"
    "GAUSS_INITIALIZATION SHEET\n"
    "STRESSES\n"
    "         1\n"
    "    1  0.1110E+03  0.1210E+03  0.1310E+03  0.1410E+03\n"
    "    2  0.1120E+03  0.1220E+03  0.1320E+03  0.1420E+03\n"
    "         2\n"
    "    1  0.2110E+03  0.2210E+03  0.2310E+03  0.2410E+03\n"
    "    2  0.2120E+03  0.2220E+03  0.2320E+03  0.2420E+03\n"
    "         3\n"
    "    1  0.3110E+03  0.3210E+03  0.3310E+03  0.3410E+03\n"
    "    2  0.3120E+03  0.3220E+03  0.3320E+03  0.3420E+03\n"
    "         4\n"
    "    1  0.4110E+03  0.4210E+03  0.4310E+03  0.4410E+03\n"
    "    2  0.4120E+03  0.4220E+03  0.4320E+03  0.4420E+03\n"
    "         5\n"
    "    1  0.5110E+03  0.5210E+03  0.5310E+03  0.5410E+03\n"
    "    2  0.5120E+03  0.5220E+03  0.5320E+03  0.5420E+03\n"
    "         6\n"
    "    1  0.6110E+03  0.6210E+03  0.6310E+03  0.6410E+03\n"
    "    2  0.6120E+03  0.6220E+03  0.6320E+03  0.6420E+03\n"
    "         7\n"
    "    1  0.7110E+03  0.7210E+03  0.7310E+03  0.7410E+03\n"
    "    2  0.7120E+03  0.7220E+03  0.7320E+03  0.7420E+03\n"
    "         8\n"
    "    1  0.8110E+03  0.8210E+03  0.8310E+03  0.8410E+03\n"
    "    2  0.8120E+03  0.8220E+03  0.8320E+03  0.8420E+03\n"
    "END_STRESSES\n"
    "END_GAUSS_INITIALIZATION\n"
    "END_INITIAL_CONDITIONS\n";

export_db::export_set request(const std::string& file) {
  export_db::export_set e;
  e.name = "SHEET";
  e.fname = file;
  return e;
}

void export_one(const export_db::export_set& e, std::string_view flag = {}) {
  export_db::exp_d = {e};
  export_db::neset = 1;
  export_db::export_(flag);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t q = text.find('\n', p);
    out.push_back(text.substr(p, q - p));
    p = q + 1;
  }
  return out;
}

// Reals of a record as doubles.
std::vector<double> reals(rs::rec& r, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(r.r8());
  return v;
}
std::vector<bool> logicals(rs::rec& r, int n) {
  std::vector<bool> v;
  for (int i = 0; i < n; ++i) v.push_back(r.l4());
  return v;
}
std::vector<int> ints(rs::rec& r, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(r.i4());
  return v;
}

}  // namespace

TEST(ExportFiles, TheCardFormOfThePlateIsTheFileWorkedOutByHand) {
  tk::card_deck deck("");
  tk::export_plate();
  ctrl_db::ndoft = 1;  // a request without temperatures leaves the run's count
  export_db::export_set e = request("sheet.dat");
  e.ascii = true;
  e.cooro = false;
  e.matsc = e.bound = e.displ = e.inter = true;
  const auto s = tk::catch_stop([&] { export_one(e); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(lines(tk::slurp(deck.dir().file("sheet.dat"))), lines(plate_cards));
  EXPECT_EQ(ctrl_db::ndoft, 1);
}

// Node 101 has a system of its own (a rotation of 90 degrees about z), node
// 102 none; both carry the initial angles 0.1, 0.2, 0.3 radians.
TEST(ExportFiles, NodesWithNodalSystemsCarryInitialAndCurrentAngles) {
  tk::card_deck deck("");
  tk::export_plate();
  ctrl_db::neulr = 9;
  npo_db::eule0 = rmat(3, 9);
  npo_db::euler = rmat(9, 9);
  for (int n = 1; n <= 9; ++n) {
    npo_db::eule0(1, n) = 0.1;
    npo_db::eule0(2, n) = 0.2;
    npo_db::eule0(3, n) = 0.3;
    const double rz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // columns of Rz(90)
    for (int i = 1; i <= 9; ++i) npo_db::euler(i, n) = rz[i - 1];
  }
  npo_db::naeul(1) = true;
  export_db::export_set card = request("sheet.dat"), bin = request("sheet.bin");
  card.ascii = true;
  const auto s = tk::catch_stop([&] {
    export_one(card);
    export_one(bin);
  });
  ASSERT_FALSE(s.stopped) << s.message;

  // I8, then 9 x E13.5: coordinates, initial angles and current angles in
  // degrees (0.1 rad = 5.72958, 0.2 rad = 11.4592, 0.3 rad = 17.1887).
  const std::vector<std::string> l = lines(tk::slurp(deck.dir().file("sheet.dat")));
  ASSERT_GE(l.size(), 5u);
  const std::string a0 = "  0.57296E+01  0.11459E+02  0.17189E+02";
  const std::string zero = "  0.00000E+00";
  EXPECT_EQ(l[3], "     101" + zero + zero + zero + a0 + zero + zero + "  0.90000E+02");
  EXPECT_EQ(l[4], "     102  0.10000E+01" + zero + zero + a0 + zero + zero + zero);

  // Binary: label, x, a0 and a in radians.
  rs::cursor c(deck.dir().file("sheet.bin"));
  c.next();
  c.next();
  rs::rec& r3 = c.next();
  EXPECT_EQ(ints(r3, 3), (std::vector<int>{9, 3, 9}));
  rs::rec& n1 = c.next();
  EXPECT_EQ(n1.i4(), 101);
  const std::vector<double> v = reals(n1, 9);
  c.end_of(n1);
  const std::vector<double> want = {0, 0, 0, 0.1, 0.2, 0.3, 0, 0, std::numbers::pi / 2};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(v[std::size_t(i)], want[std::size_t(i)], 1e-15) << i;
  rs::rec& n2 = c.next();
  EXPECT_EQ(n2.i4(), 102);
  EXPECT_EQ(reals(n2, 9), (std::vector<double>{1, 0, 0, 0.1, 0.2, 0.3, 0, 0, 0}));
}

// Every record of the binary form of the plate with all the flags, read in
// the order of the layout: head, nodes with displacements and temperatures,
// material and section, node list, the BST block, the conditions.
TEST(ExportFiles, TheBinaryFormHoldsEveryRecordOfTheLayout) {
  tk::card_deck deck("");
  tk::export_plate();
  ctrl_db::ndoft = 1;
  npo_db::tempe = rmat(1, 9);
  npo_db::dtemp = rmat(1, 9);
  for (int n = 1; n <= 9; ++n) {
    npo_db::tempe(1, n) = 20.0 + n;
    npo_db::dtemp(1, n) = 0.5 * n;
  }
  export_db::export_set e = request("sheet.bin");
  e.matsc = e.bound = e.narin = e.displ = e.tempr = e.inter = true;
  const auto s = tk::catch_stop([&] { export_one(e); });
  ASSERT_FALSE(s.stopped) << s.message;

  rs::cursor c(deck.dir().file("sheet.bin"));
  EXPECT_EQ(c.next().s(30), "SHEET" + std::string(25, ' '));                  // 1
  rs::rec& flags = c.next();                                                   // 2
  ASSERT_EQ(flags.size(), 28u);
  EXPECT_EQ(logicals(flags, 7), (std::vector<bool>{true, true, true, true, true, true, true}));
  EXPECT_EQ(ints(c.next(), 3), (std::vector<int>{9, 3, 0}));                  // 3
  EXPECT_EQ(ints(c.next(), 1), (std::vector<int>{1}));                        // 4
  for (int n = 1; n <= 9; ++n) {                                               // 5, 5a, 5b
    rs::rec& r = c.next();
    EXPECT_EQ(r.i4(), 100 + n);
    const double x = (n - 1) % 3, y = (n - 1) / 3;
    EXPECT_EQ(reals(r, 3), (std::vector<double>{x, y, 0.0}));
    c.end_of(r);
    EXPECT_EQ(reals(c.next(), 3), (std::vector<double>{0.0, 0.0, x == 2 ? 0.5 : 0.0}));
    EXPECT_EQ(reals(c.next(), 2), (std::vector<double>{20.0 + n, 0.5 * n}));
  }
  EXPECT_EQ(ints(c.next(), 2), (std::vector<int>{1, 1}));                     // 6
  const mat_dba::mater& mat = *mat_dba::mhead;
  std::vector<int> head = {mat.matno, mat.mtype};
  for (int i = 1; i <= 12; ++i) head.push_back(mat.matdef(i));
  ASSERT_EQ(mat.matdef(12), 0);
  rs::rec& m = c.next();                                                       // 7
  EXPECT_EQ(ints(m, 14), head);
  c.end_of(m);
  rs::rec& p = c.next();                                                       // 7a (no curves: no 7b, 7c)
  EXPECT_EQ(p.size(), 8u * std::size_t(mat.matdef(9) + mat.matdef(10) + mat.matdef(11)));
  EXPECT_EQ(p.r8(), 210000.0);
  rs::rec& sec = c.next();                                                     // 8
  EXPECT_EQ(ints(sec, 8), (std::vector<int>{1, 11, 1, 3, 3, 0, 0, 0}));
  rs::rec& sp = c.next();                                                      // 8a
  EXPECT_EQ(ints(sp, 3), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(reals(sp, 3), (std::vector<double>{1.0, 0.0, 0.0}));
  c.end_of(sp);
  EXPECT_EQ(ints(c.next(), 1), (std::vector<int>{9}));                        // 9
  EXPECT_EQ(ints(c.next(), 9), (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 109}));  // 10

  rs::rec& x1 = c.next();                                                      // 11: X1
  EXPECT_EQ(x1.i4(), 12);
  EXPECT_EQ(x1.s(30), "SHEET" + std::string(25, ' '));
  rs::rec& x2 = c.next();                                                      // X2
  EXPECT_EQ(x2.i4(), 8);
  EXPECT_EQ(x2.r8(), 30.0);
  EXPECT_EQ(x2.i4(), 1);
  EXPECT_FALSE(x2.l4());
  c.end_of(x2);
  for (int k = 1; k <= 8; ++k) {
    rs::rec& x3 = c.next();
    const std::vector<int> head = ints(x3, 8);
    EXPECT_EQ(head[0], k);
    EXPECT_EQ(head[1], 1);
    if (k == 1) {
      EXPECT_EQ(head, (std::vector<int>{1, 1, 101, 102, 105, 106, 104, 0}));
    }
    EXPECT_EQ(reals(x3, 3), (std::vector<double>{0.5, 0.1 * k, std::numbers::pi / 4}));
    c.end_of(x3);
    rs::rec& x4 = c.next();
    EXPECT_EQ(ints(x4, 2), (std::vector<int>{4, 2}));
    const std::vector<double> g = reals(x4, 8);
    c.end_of(x4);
    for (int l = 1; l <= 2; ++l)
      for (int r = 1; r <= 4; ++r) EXPECT_EQ(g[std::size_t((l - 1) * 4 + r - 1)], 100 * k + 10 * r + l);
  }
  EXPECT_EQ(ints(c.next(), 3), (std::vector<int>{9, 3, 0}));                  // 12
  EXPECT_EQ(c.next().size(), 36u);                                             // 13
  EXPECT_EQ(ints(c.next(), 1), (std::vector<int>{0}));                        // 14: no hanging node
  EXPECT_EQ(ints(c.next(), 2), (std::vector<int>{3, 4}));                     // 16
  for (int lab : {101, 104, 107}) EXPECT_EQ(ints(c.next(), 5), (std::vector<int>{lab, 1, 1, 1, 1}));  // 17
  EXPECT_TRUE(c.done());
}

// The plate with hanging nodes: 105 slides between 104 and 106, 108 hangs
// between 107 and 109 without sliding, 109 has all its dofs dependent but no
// entry in the table; 103 is clamped (rotation-free code 1) with free dofs.
// Every dependent or fixed dof has code 1; 103 gets a record for its
// rotation-free code alone.
class ExportRules : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    tk::export_plate();
    const int dep[3][2] = {{5, -1}, {8, -4}, {9, -7}};
    for (const auto& d : dep)
      for (int i = 1; i <= 3; ++i) npo_db::ifpre(i, d[0]) = d[1] - (i - 1);
    npo_db::iffix(3) = 1;
    nar_db::nardat = imat(3, 2);
    const int t[2][3] = {{-105, 104, 106}, {108, 107, 109}};
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 3; ++i) nar_db::nardat(i, j) = t[j - 1][i - 1];
  }
  std::string file(const std::string& name) { return deck->dir().file(name); }
  std::unique_ptr<tk::card_deck> deck;
};

const std::vector<std::vector<int>> rules_boundary = {
    {101, 1, 1, 1, 1}, {103, 0, 0, 0, 1}, {104, 1, 1, 1, 1}, {105, 1, 1, 1, 0},
    {107, 1, 1, 1, 1}, {108, 1, 1, 1, 0}, {109, 1, 1, 1, 0}};

TEST_F(ExportRules, TheCardFormListsHangingNodesAndBoundaryCodes) {
  export_db::export_set e = request("sheet.dat");
  e.ascii = e.narin = e.bound = true;
  const auto s = tk::catch_stop([&] { export_one(e); });
  ASSERT_FALSE(s.stopped) << s.message;
  const std::vector<std::string> l = lines(tk::slurp(file("sheet.dat")));
  const int k = tk::line_at(l, "KINEMATIC_CONDITIONS");
  ASSERT_GT(k, 0);
  std::vector<std::string> want = {
      "KINEMATIC_CONDITIONS", "", "NARIS_NODES",
      " SLIDE     SLAVE =        105 MAST01 =        104 MAST02 =        106",
      "    SLAVE =        108 MAST01 =        107 MAST02 =        109", "END_NARIS_NODES", "", "BOUNDARY_CONDITIONS"};
  for (const auto& b : rules_boundary) {
    std::string line = std::to_string(b[0]);
    line = std::string(10 - line.size(), ' ') + line + "    ";
    for (std::size_t i = 1; i < b.size(); ++i) line += " " + std::to_string(b[i]);
    want.push_back(line);
  }
  for (const char* w : {"END_BOUNDARY_CONDITIONS", "", "END_KINEMATIC_CONDITIONS"}) want.push_back(w);
  EXPECT_EQ(std::vector<std::string>(l.begin() + k, l.end()), want);
}

// In binary the hanging-node section stands whenever either flag is set;
// record 2 tells which was asked for. The card form writes only the blocks
// of its own flags.
TEST_F(ExportRules, BoundaryCodesAloneStillCarryTheHangingNodesInBinary) {
  export_db::export_set bin = request("sheet.bin"), card = request("sheet.dat");
  bin.bound = card.bound = card.ascii = true;
  const auto s = tk::catch_stop([&] {
    export_one(bin);
    export_one(card);
  });
  ASSERT_FALSE(s.stopped) << s.message;
  rs::cursor c(file("sheet.bin"));
  c.next();
  EXPECT_EQ(logicals(c.next(), 7), (std::vector<bool>{true, false, true, false, false, false, false}));
  // 3, nine node records, 9, 10, X1, X2, eight X3: record 12 follows.
  for (int i = 0; i < 1 + 9 + 2 + 2 + 8; ++i) c.next();
  EXPECT_EQ(ints(c.next(), 3), (std::vector<int>{9, 3, 0}));
  c.next();
  EXPECT_EQ(ints(c.next(), 1), (std::vector<int>{2}));
  EXPECT_EQ(ints(c.next(), 4), (std::vector<int>{105, 104, 106, 1}));
  EXPECT_EQ(ints(c.next(), 4), (std::vector<int>{108, 107, 109, -1}));
  EXPECT_EQ(ints(c.next(), 2), (std::vector<int>{7, 4}));
  for (const auto& b : rules_boundary) EXPECT_EQ(ints(c.next(), 5), b);
  EXPECT_TRUE(c.done());

  const std::string text = tk::slurp(file("sheet.dat"));
  EXPECT_EQ(text.find("NARIS_NODES"), std::string::npos);
  EXPECT_NE(text.find("BOUNDARY_CONDITIONS\n       101     1 1 1 1\n       103     0 0 0 1\n"), std::string::npos);
}

// A section with a forming-limit curve label: the ordinary export writes the
// curve (an unknown label gives the empty curve of three records); the
// springback export writes none and warns on the screen.
TEST(ExportFiles, ASpringbackExportLeavesTheFormingLimitCurveOut) {
  tk::card_deck deck("");
  tk::export_plate();
  mat_dba::section& sec = *mat_dba::psecs(1).p;
  sec.secdef(5) = 3;
  sec.iprop(3) = 5;
  export_db::export_set e = request("sheet.bin");
  e.matsc = true;
  // Records 1, 2, 3, nine nodes, 6, 7, 7a, 8, 8a: then the curve or record 9.
  const int before = 3 + 9 + 5;
  for (const bool spback : {false, true}) {
    const auto s = tk::catch_stop([&] { export_one(e, spback ? "spback" : ""); });
    ASSERT_FALSE(s.stopped) << s.message;
    rs::cursor c(deck.dir().file("sheet.bin"));
    for (int i = 0; i < before; ++i) c.next();
    const std::string warning = "     WARNING: FLC curves aren\xB4t allowed in this elastic springback version";
    if (spback) {
      EXPECT_NE(s.screen.find(warning), std::string::npos) << s.screen;
    } else {
      EXPECT_EQ(s.screen.find("WARNING"), std::string::npos);
      EXPECT_EQ(ints(c.next(), 3), (std::vector<int>{5, 1, 0}));
      EXPECT_EQ(reals(c.next(), 4), (std::vector<double>{0, 0, 0, 0}));
      EXPECT_EQ(c.next().size(), 0u);
    }
    EXPECT_EQ(ints(c.next(), 1), (std::vector<int>{9})) << spback;  // record 9
  }
}

// The card form taken into the data of a new model, with the model's own
// material and section in the empty definition blocks: the set comes back
// from the long element cards (angle, area and corner angle as written, not
// recomputed), with the stresses of its Gauss-point block, on the linear
// approach; the fixed edge comes back as fixities.
TEST(ExportFiles, TheCardFormReadBackRebuildsTheSet) {
  std::string data = plate_cards;
  auto put = [&](const std::string& block, const std::string& body) {
    const std::size_t at = data.find(block + "\n\n");
    ASSERT_NE(at, std::string::npos) << block;
    data.replace(at, block.size() + 2, block + "\n" + body);
  };
  put("MATERIAL_DEFINITION",
      "DEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\n"
      "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
      "UNIAX = 250, HARDS = 1000, RM = 1.5\n");
  put("SECTION_DEFINITION",
      "DEFINITION: SECNO = 1, SECTYP = SHELL1\n"
      "NUMAT = 1, THICK = 1, NLAYR = 2\n");
  tk::card_deck deck(data + "END_STRATEGY\n");
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::memo = 1000;
  ctrl_db::ifunc = 1;
  std::string actio = "NEW";
  const auto s = tk::catch_stop([&] {
    inpdat(actio);
    intime();
  });
  ASSERT_FALSE(s.stopped) << s.message;
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "ENDSTRATEGY");

  ele12_db::ele12_set* set = ele12_db::srch_ele12("SHEET");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->nelem, 8);
  EXPECT_FALSE(set->quad);
  const int corners[8][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}};
  for (int k = 1; k <= 8; ++k) {
    const ele12_db::ele12& el = set->elem(k);
    EXPECT_EQ(el.numel, k);
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(npo_db::label(el.lnods(v)), 100 + corners[k - 1][v - 1]) << k;
    // The written values (4 digits), not the geometry: pi/4 is 0.785398.
    EXPECT_EQ(el.elvar(1), 0.5);
    EXPECT_NEAR(el.elvar(2), 0.1 * k, 1e-12);
    EXPECT_EQ(el.elvar(3), 0.7854);
    EXPECT_EQ(el.elvar(6), 1.0);
    ASSERT_EQ(el.gausv.size(1), 4);
    ASSERT_EQ(el.gausv.size(2), 2);
    for (int l = 1; l <= 2; ++l)
      for (int r = 1; r <= 4; ++r) EXPECT_EQ(el.gausv(r, l), 100 * k + 10 * r + l) << k << " " << r << " " << l;
  }
  EXPECT_EQ(ctrl_db::npoin, 9);
  EXPECT_EQ(npo_db::coord(3, 3), 0.5);  // the stage coordinates of node 103
  EXPECT_EQ(ifx_db::nifx, 3);
}
