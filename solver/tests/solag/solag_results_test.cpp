// The results of SOLAG sets on hand-set element state: the mesh block and
// the history header (read with the test reader of result files), the
// history records with their request decoding, the complete-result records
// by the one-material, damage and layered rules (values by hand), the
// listing table and the output-variables block against hand-written files,
// the sets whose elements are all inactive or that have none, and the
// failed writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "solag/ele18_db.h"
#include "solag/results18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// von Mises stress of (100, 40, 10, 5, 0, -3): p = 50, deviators 50, -10,
// -40; 1.5 (2500 + 100 + 1600 + 2 (25 + 9)) = 6402.
const double vm_sample = std::sqrt(6402.0);

// Sixteen nodes of two boxes (labels 101 .. 108, 201 .. 208) and four
// sections:
//   position 1, number 7: one Mises material (type 1, yielding), 62
//     variables, the four triaxiality groups (four additional values)
//   position 2, number 9: a fibre composite (type 92, two damage modes of
//     two variables, weights 0.5 and 0.25), the five damage groups
//   position 3, number 11: three layers, 0.4 Mises (rows 1 ..), 0.6 type 92
//     (rows 8 ..), 1.0 type 7 (rows 38 ..), total 2, the damage groups
//   position 4, number 13: the same layers with four additional values
class SolagResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    tk::solag_boxes b;
    b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.nodes();
    mat_dba::mater& mises = tk::add_plastic1(1, 210000, 0.3);
    mat_dba::mater& fibre = tk::add_material(2, 92, {{6, 2}, {7, 2}}, {1, 0.3, 0, 0, 0, 0.5, 0.25});
    tk::add_material(3, 7, {}, {1, 0.3});
    mat_dba::section& s1 = tk::solag_section(7, 0, &mises);
    s1.iprop(2) = 62;
    sec_util::attach_groups(s1, {{"Triaxiality", "Smoothed_Triax"},
                                 {"Le_ep", "Linear_EquivEp"},
                                 {"Tfd_map", "Tfd_map"},
                                 {"Hist_ep", "Hist_ep"}});
    mat_dba::section& s2 = tk::solag_section(9, 0, &fibre);
    s2.iprop(2) = 30;
    sec_util::attach_damage_groups(s2);
    for (int secno : {11, 13}) {
      mat_dba::section& s = tk::solag_section(secno, 0, nullptr);
      s.iprop = ivec(10);
      const int ip[10] = {3, 45, 1, 0, 1, 2, 3, 1, 8, 38};
      for (int k = 1; k <= 10; ++k) s.iprop(k) = ip[k - 1];
      s.rprop = rvec(60);
      s.rprop(1) = 2.0;
      s.rprop(42) = 0.4;
      s.rprop(43) = 0.6;
      s.rprop(44) = 1.0;
      if (secno == 11) {
        sec_util::attach_damage_groups(s);
      } else {
        sec_util::attach_groups(s, {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"D", "D"}});
      }
    }
    name_db::input_path = deck.dir().path().string();
    name_db::output = "m";
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  // A set of n elements on the two boxes in turn, labels and sections as
  // given.
  static ele18_set& set(const std::string& name, int ngaus, const std::vector<int>& labels,
                        const std::vector<int>& sections) {
    std::vector<std::array<int, 8>> conn;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      std::array<int, 8> c{};
      for (int i = 0; i < 8; ++i) c[std::size_t(i)] = int(k % 2) * 8 + i + 1;
      conn.push_back(c);
    }
    ele18_set& s = tk::solag_hex_set(name, conn);
    s.ngaus = ngaus;
    s.locax = 3;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      ele18& e = *s.pelems(int(k) + 1).p;
      e.numel = labels[k];
      e.matno = sections[k];
    }
    return s;
  }
  static ele18& at(ele18_set& s, int k) { return *s.pelems(k).p; }
  // The set BLANK of the listing and output-variables files: element A
  // (label a), type 92, st2pk(i, g) = 10 g + i, damage at point 3 (value
  // 0.2), stint of point 1 the sample state; element 7, Mises without
  // internal variables, sxx -1.5 at point 1, von Mises stresses 1e-120 and
  // 1e150 at points 7 and 8.
  static ele18_set& blank_set(int a) {
    ele18_set& s = set("BLANK", 8, {a, 7}, {2, 1});
    ele18& ea = at(s, 1);
    for (int g = 1; g <= 8; ++g)
      for (int i = 1; i <= 6; ++i) ea.st2pk(i, g) = 10 * g + i;
    rmat& v = variables(ea, 30, 8);
    v(26, 3) = 0.2;
    v(28, 3) = 0.4;
    stresses(ea, 1, {100, 40, 10, 5, 0, -3});
    ele18& eb = at(s, 2);
    eb.st2pk(1, 1) = -1.5;
    eb.stint(1, 7) = 1e-120;
    eb.stint(1, 8) = 1e150;
    return s;
  }
  static void stresses(ele18& e, int g, std::initializer_list<double> v) {
    int i = 1;
    for (double x : v) e.stint(i++, g) = x;
  }
  static rmat& variables(ele18& e, int rows, int ngaus) {
    e.gausv.allocate(rows, ngaus);
    return e.gausv;
  }
};

std::vector<double> reals(rs::rec& r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * (1 + std::abs(want[k]))) << k;
}

std::string solag_expected(const std::string& name) {
  return tk::slurp(std::string(VOSK_SOURCE_DIR) + "/solver/tests/solag/" + name);
}

}  // namespace

TEST_F(SolagResults, MeshBlockAndHistoryHeader) {
  const std::string path = open(17, "m.f17");
  ele18_set& s = set("BLOCK", 8, {5, 1234567890, 9}, {1, 2, 1});
  at(s, 3).active = false;  // split by the refinement
  s.angdf = {{10, 20, 30}};
  at(s, 2).angle = {{1, 2, 3}};
  s.nreqs = 2;
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 10;
  s.ngrqs(2) = 3;
  mase18(s);
  fio::close(17);
  EXPECT_EQ(s.narch, 21);
  fio::close(21);

  rs::cursor c(path);
  rs::rec& r1 = c.next();
  rs::set_block b;
  b.type = r1.i4();
  b.nelem = r1.i4();
  b.name = r1.s(30);
  c.end_of(r1);
  EXPECT_EQ(b.type, 18);
  EXPECT_EQ(b.nelem, 2);  // the active elements
  EXPECT_EQ(b.name, "BLOCK" + std::string(25, ' '));
  rs::solag_set(c, b);
  const rs::solag_mesh m = rs::solag_of(b);
  EXPECT_EQ(m.ngaus, 8);
  EXPECT_EQ(m.nnode, 8);
  EXPECT_EQ(m.nvals, 12);  // 8 + the four values of the first element's section
  EXPECT_EQ(m.locax, 3);
  ASSERT_EQ(m.groups.size(), 4u);
  EXPECT_EQ(m.groups[0].type, 0);
  EXPECT_EQ(m.groups[0].dim, 1);
  EXPECT_EQ(m.groups[0].names[0], "Triaxiality    ");
  EXPECT_EQ(m.groups[0].names[1], "Smoothed_Triax ");
  EXPECT_EQ(m.groups[3].names[2], std::string(15, ' '));
  ASSERT_EQ(m.elements.size(), 2u);
  EXPECT_EQ(m.elements[0], (std::vector<int>{5, 7, 101, 102, 103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(m.elements[1], (std::vector<int>{1234567890, 9, 201, 202, 203, 204, 205, 206, 207, 208}));
  EXPECT_EQ(m.surface, "Not_TOPBOTTOM" + std::string(17, ' '));
  EXPECT_EQ(m.angdf, (std::vector<double>{10, 20, 30}));
  ASSERT_EQ(m.angles.size(), 2u);
  EXPECT_EQ(m.angles[0], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(m.angles[1], (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(c.done());

  // The history header, byte for byte: (2, 9, 10, 3), then 18, the name
  // and the nine names.
  const std::string h = tk::slurp(deck.dir().file("m.p21"));
  std::string want;
  auto frame = [&want](const std::string& payload) {
    const std::int32_t n = std::int32_t(payload.size());
    want.append(reinterpret_cast<const char*>(&n), 4).append(payload).append(reinterpret_cast<const char*>(&n), 4);
  };
  auto i4 = [](std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  frame(i4(2) + i4(9) + i4(10) + i4(3));
  frame(i4(18) + "BLOCK" + std::string(25, ' ') + "S_xx S_yy S_zz S_xy S_xz S_yz Eps  Eqs  S_y  ");
  EXPECT_TRUE(h == want);
}

TEST_F(SolagResults, MeshBlocksOfSetsWithoutActiveElementsOrWithoutElements) {
  const std::string path = open(17, "m.f17");
  ele18_set& split = set("SPLIT", 8, {1, 2}, {2, 2});
  for (int k = 1; k <= 2; ++k) at(split, k).active = false;
  mase18(split);
  EXPECT_EQ(split.narch, 0);  // no requests: no history file
  ele18_set& empty = set("EMPTY", 4, {}, {});
  mase18(empty);
  fio::close(17);
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("m.p21")));

  std::vector<rs::rec> r = rs::records(path);
  // SPLIT: M1 with 0 elements, M2 to M4 (five damage groups), M6 and M7.
  ASSERT_EQ(r.size(), 1u + 1 + 1 + 5 + 2 + 4u);
  EXPECT_EQ(r[0].i4(), 18);
  EXPECT_EQ(r[0].i4(), 0);
  for (int v : {8, 8, 13, 3}) EXPECT_EQ(r[1].i4(), v);
  EXPECT_EQ(r[2].i4(), 5);
  EXPECT_EQ(r[8].size(), 30u);
  EXPECT_EQ(r[9].size(), 24u);
  // EMPTY: M1, M2 with 8 values and no groups, M6, M7.
  EXPECT_EQ(r[10].i4(), 18);
  EXPECT_EQ(r[10].i4(), 0);
  ASSERT_EQ(r[11].size(), 16u);
  for (int v : {4, 8, 8, 3}) EXPECT_EQ(r[11].i4(), v);
  EXPECT_EQ(r[12].size(), 30u);
  EXPECT_EQ(r[13].size(), 24u);
}

TEST_F(SolagResults, HistoryRecordsOfTheRequestedPoints) {
  open(21, "h.p21");
  ele18_set& s = set("BLOCK", 8, {1, 2, 3, 4}, {1, 1, 1, 3});
  at(s, 3).active = false;
  // Element 2, point 2: a Mises point with its plastic strain.
  stresses(at(s, 2), 2, {100, 40, 10, 5, 0, -3});
  variables(at(s, 2), 62, 8)(7, 2) = 0.02;
  // Element 1, point 8: hydrostatic, no internal variables.
  stresses(at(s, 1), 8, {5, 5, 5, 0, 0, 0});
  // Element 4, point 1 (layered): 0.4 0.05 / 2 from the Mises layer.
  rmat& v4 = variables(at(s, 4), 45, 8);
  v4(7, 1) = 0.05;
  v4(39, 1) = 0.6;
  // 17: element 3 (inactive), 33: label 5 (none), 0: no element; 9:
  // element 2 again, point 1.
  const int codes[7] = {10, 8, 17, 33, 25, 0, 9};
  s.nreqs = 7;
  s.ngrqs = ivec(7);
  for (int k = 1; k <= 7; ++k) s.ngrqs(k) = codes[k - 1];
  at(s, 2).gausv(7, 1) = 0.5;
  s.narch = 21;
  outd18(s, true, false, 0, 0.5);
  outd18(s, true, false, 0, 0.75);
  fio::close(21);

  std::vector<rs::rec> r = rs::records(deck.dir().file("h.p21"));
  ASSERT_EQ(r.size(), 2u * 5u);
  expect_near(reals(r[0]), {0.5});
  expect_near(reals(r[1]), {100, 40, 10, 5, 0, -3, 0.02, vm_sample, 0});
  expect_near(reals(r[2]), {5, 5, 5, 0, 0, 0, 0, 0, 0});
  expect_near(reals(r[3]), {0, 0, 0, 0, 0, 0, 0.01, 0, 0});
  expect_near(reals(r[4]), {0, 0, 0, 0, 0, 0, 0.5, 0, 0});
  expect_near(reals(r[5]), {0.75});

  // Without requests the history gets nothing, not even the time (the
  // unit is closed: a write would stop the run).
  s.nreqs = 0;
  EXPECT_FALSE(tk::catch_stop([&] { outd18(s, true, false, 0, 1.0); }).stopped);
}

TEST_F(SolagResults, CompleteRecordsByTheOneMaterialAndDamageRules) {
  open(16, "r.f16");
  outp_db::tfdpost = true;
  ele18_set& s = set("MIX", 4, {1, 2, 3}, {1, 2, 1});
  // Element 1 (Mises with triaxiality): row 7 and the rows 58, 60, 61
  // before the end of its 62.
  rmat& v1 = variables(at(s, 1), 62, 4);
  v1(7, 2) = 0.03;
  v1(58, 2) = 0.3;
  v1(60, 2) = 0.4;
  v1(61, 2) = 0.5;
  for (int i = 1; i <= 6; ++i) at(s, 1).st2pk(i, 2) = i;
  stresses(at(s, 1), 2, {7, 7, 7, 0, 0, 0});
  // Element 2 (type 92): dfib 0.2 (row 26), dmat 0.4 (row 28); value
  // 0.5 0.2 + 0.25 0.4 = 0.2.
  rmat& v2 = variables(at(s, 2), 30, 4);
  v2(26, 2) = 0.2;
  v2(28, 2) = 0.4;
  stresses(at(s, 2), 2, {100, 40, 10, 5, 0, -3});
  // Element 3: no internal variables.
  stresses(at(s, 3), 2, {100, 40, 10, 5, 0, -3});
  outd18(s, false, true, 0, 0.0);
  fio::close(16);

  std::vector<rs::rec> r = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(r.size(), 12u);
  for (rs::rec& x : r) ASSERT_EQ(x.size(), 12u * 8u);  // 8 + the four of the first section
  expect_near(reals(r[1]), {1, 2, 3, 4, 5, 6, 0.03, 0, 0.3, 0.4, 0.5, 0});
  expect_near(reals(r[0]), std::vector<double>(12, 0.0));
  // The damage values cut to the set's four: value, value, flag, dfib;
  // the value replaces the plastic strain.
  expect_near(reals(r[5]), {0, 0, 0, 0, 0, 0, 0.2, vm_sample, 0.2, 0.2, 1, 0.2});
  // A point without damage: flag 0.
  expect_near(reals(r[4]), std::vector<double>(12, 0.0));
  expect_near(reals(r[9]), {0, 0, 0, 0, 0, 0, 0, vm_sample, 0, 0, 0, 0});
  EXPECT_TRUE(deck.listing().empty());
}

TEST_F(SolagResults, CompleteRecordsByTheLayeredRule) {
  open(16, "r.f16");
  ele18_set& s = set("LAYERS", 4, {1, 2, 3}, {3, 4, 1});
  // Layer 1 (Mises, 0.4): plastic strain 0.05 (row 7); layer 2 (type 92,
  // 0.6, rows 8 ..): dfib 0.2 (row 33), dmat 0.4 (row 35), value 0.2;
  // layer 3 (type 7, 1.0, rows 38 ..): value 0.6 (row 39). Total 2.
  for (int k = 1; k <= 2; ++k) {
    rmat& v = variables(at(s, k), 45, 4);
    v(7, 3) = 0.05;
    v(33, 3) = 0.2;
    v(35, 3) = 0.4;
    v(39, 3) = 0.6;
  }
  outp_db::tfdpost = true;
  rmat& v3 = variables(at(s, 3), 62, 4);
  v3(58, 3) = 0.3;
  v3(60, 3) = 0.4;
  v3(61, 3) = 0.5;
  outd18(s, false, true, 0, 0.0);
  fio::close(16);

  std::vector<rs::rec> r = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(r.size(), 12u);
  for (rs::rec& x : r) ASSERT_EQ(x.size(), 13u * 8u);
  // Value 1 (0.6 0.2 + 1.0 0.6) / 2 = 0.36 (also the plastic strain
  // column), 2 the largest layer value 0.6, 3 one damaged layer, 4 0.6 0.2
  // / 2, 5 0.6 0.4 / 2.
  expect_near(reals(r[2]), {0, 0, 0, 0, 0, 0, 0.36, 0, 0.36, 0.6, 1, 0.06, 0.12});
  // Four additional values: no damage columns, the plastic strain 0.4
  // 0.05 / 2 of the Mises layer, zeros padded to five.
  expect_near(reals(r[6]), {0, 0, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0});
  // A one-material element after them: its four values and one zero.
  expect_near(reals(r[10]), {0, 0, 0, 0, 0, 0, 0, 0, 0.3, 0.4, 0.5, 0, 0});
}

TEST_F(SolagResults, ListingTableOfTwoElements) {
  ele18_set& s = blank_set(12345);
  open(16, "r.f16");
  outd18(s, false, true, 1, 0.0);
  fio::close(16);
  std::string listing;
  for (const std::string& line : deck.listing()) listing += line + "\n";
  EXPECT_EQ(listing, solag_expected("results18_listing.txt"));
  // The records hold the same values: element A, point 3, its five damage
  // values (value, value, flag, dfib, dmat); element 7 padded with zeros.
  std::vector<rs::rec> r = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(r.size(), 16u);
  expect_near(reals(r[2]), {31, 32, 33, 34, 35, 36, 0.2, 0, 0.2, 0.2, 1, 0.2, 0.4});
  expect_near(reals(r[8]), {-1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(SolagResults, OutputVariablesBlockOfTwoElements) {
  ele18_set& s = blank_set(1234567890);
  const std::string path = deck.dir().file("m.opv");
  ASSERT_EQ(fio::open(500, path, {.st = fio::status::replace}), 0);
  outputvariables18(s);
  fio::close(500);
  EXPECT_EQ(tk::slurp(path), solag_expected("results18_block.opv"));
}

TEST_F(SolagResults, OutputVariablesOfASetWithoutActiveElements) {
  ele18_set& s = set("SPLIT", 8, {1, 2}, {1, 1});
  for (int k = 1; k <= 2; ++k) at(s, k).active = false;
  const std::string path = deck.dir().file("m.opv");
  ASSERT_EQ(fio::open(500, path, {.st = fio::status::replace}), 0);
  outputvariables18(s);
  fio::close(500);
  EXPECT_EQ(tk::slurp(path),
            " SET\n   NAME=SPLIT\n   GAUSS_VARIABLES\n#    ElementLabel GaussLabel EfPlasticStrain SXX SYY SZZ SXY "
            "SXZ SYZ (2do Piola Kirchhoff)\n   END_GAUSS_VARIABLES\n END_SET\n");
}

TEST_F(SolagResults, FailedWritesStopTheRun) {
  ele18_set& s = set("BLOCK", 8, {1}, {1});
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 1;
  s.narch = 21;
  // No unit is open.
  for (int which = 0; which < 4; ++which) {
    const tk::stop_info st = tk::catch_stop([&] {
      if (which == 0) mase18(s);
      if (which == 1) outd18(s, false, true, 0, 0.0);
      if (which == 2) outd18(s, true, false, 0, 0.0);
      if (which == 3) outputvariables18(s);
    });
    EXPECT_TRUE(st.stopped) << which;
    // A failed record names its unit; a failed line stops without a text.
    if (which < 3)
      EXPECT_NE(st.message.find("is not open"), std::string::npos) << which << st.message;
    else
      EXPECT_EQ(st.message, "") << which;
  }
}
