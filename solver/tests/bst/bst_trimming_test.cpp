// Elements taken out of a BST set: trimming by the driver's marks (the mesh
// file of the set before the cut, the listing, the free sides and side codes
// of the elements left) and deletion of listed labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst_fixture.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;
namespace bt = vosk::bst_test;
namespace fs = std::filesystem;

namespace {

struct trim_topo {
  std::vector<int> lnods, lside, marks;
};

trim_topo trim_topo_of(const ele12& e) {
  return {{e.lnods(1), e.lnods(2), e.lnods(3), e.lnods(4), e.lnods(5), e.lnods(6)},
          {e.lside(1), e.lside(2), e.lside(3)},
          {e.ldv2sd(1), e.ldv2sd(2), e.ldv2sd(3)}};
}

bool operator==(const trim_topo& a, const trim_topo& b) { return a.lnods == b.lnods && a.lside == b.lside && a.marks == b.marks; }

std::ostream& operator<<(std::ostream& o, const trim_topo& t) {
  for (const auto* v : {&t.lnods, &t.lside, &t.marks}) {
    o << " (";
    for (int x : *v) o << x << " ";
    o << ")";
  }
  return o;
}

ele12 trim_tri(int label, std::vector<int> lnods, std::vector<int> lside, std::vector<int> marks) {
  ele12 e = bt::element(label, 1, {lnods[0], lnods[1], lnods[2], lnods[3], lnods[4], lnods[5]}, 4, 1);
  for (int k = 1; k <= 3; ++k) {
    e.lside(k) = lside[std::size_t(k - 1)];
    e.ldv2sd(k) = marks[std::size_t(k - 1)];
  }
  return e;
}

class BstTrimming : public ::testing::Test {
 protected:
  // The square A(0,0) B(2,0) C(0,2) D(2,2) with M its centre, nodes 1 to 5.
  enum node { A = 1, B, C, D, M };

  // The square as two regular triangles (A, B, D) and (A, D, C), their patch
  // data as the neighbour search leaves them; the second carries code 2 on its
  // shared side.
  static std::vector<ele12> two_regular() {
    return {trim_tri(1, {A, B, D, 0, C, 0}, {0, 0, 2}, {1, 1, 1}), trim_tri(2, {A, D, C, 0, 0, B}, {1, 0, 0}, {2, 1, 1})};
  }

  // The square as two bisected pairs meeting along the split diagonal B-C at
  // M: (A, B, M) and (M, C, A) from ABC, (D, C, M) and (M, B, D) from BDC.
  static std::vector<ele12> two_pairs() {
    return {trim_tri(11, {A, B, M, D, C, 0}, {0, 4, 2}, {1, 2, 0}), trim_tri(12, {M, C, A, 0, B, D}, {3, 0, 1}, {2, 1, 0}),
            trim_tri(13, {D, C, M, A, B, 0}, {0, 2, 4}, {1, 2, 0}), trim_tri(14, {M, B, D, 0, C, A}, {1, 0, 3}, {2, 1, 0})};
  }

  std::unique_ptr<tk::card_deck> deck;
  fs::path was = fs::current_path();
  rmat coora = rmat(3, 5);

  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    fs::current_path(deck->dir().path());  // "sheet.msh" goes to the working folder
    bt::nodes({10, 20, 30, 40, 50});
    // Current coordinates: the square moved, one value large, one negative.
    const double x[5][3] = {{0, 0, 0}, {2, -0.25, 1234.5}, {0, 2, 0}, {2, 2, 0}, {1, 1, 0.000125}};
    for (int n = 1; n <= 5; ++n)
      for (int i = 1; i <= 3; ++i) coora(i, n) = x[n - 1][i - 1];
  }
  void TearDown() override {
    fs::current_path(was);
    gvar_db::actchk = false;
  }

  std::vector<std::string> mesh() const { return tk::lines_of(deck->dir().file("sheet.msh")); }
};

// The node block of "sheet.msh" for the coordinates above (I10, 3E15.6).
const std::vector<std::string> trim_mesh_nodes = {
    "         1   0.000000E+00   0.000000E+00   0.000000E+00",
    "         2   0.200000E+01  -0.250000E+00   0.123450E+04",
    "         3   0.000000E+00   0.200000E+01   0.000000E+00",
    "         4   0.200000E+01   0.200000E+01   0.000000E+00",
    "         5   0.100000E+01   0.100000E+01   0.125000E-03",
};

std::vector<std::string> trim_mesh_file(const std::vector<std::string>& elements) {
  std::vector<std::string> v = {" MESH \"FIRST\"    dimension = 3 ElemType Triangle      Nnode =  3", " Coordinates"};
  v.insert(v.end(), trim_mesh_nodes.begin(), trim_mesh_nodes.end());
  v.push_back(" End Coordinates");
  v.push_back(" Elements");
  v.insert(v.end(), elements.begin(), elements.end());
  v.push_back(" End Elements");
  return v;
}

ivec trim_marks(std::vector<int> v) {
  ivec m(int(v.size()));
  for (int k = 1; k <= int(v.size()); ++k) m(k) = v[std::size_t(k - 1)];
  return m;
}

}  // namespace

TEST_F(BstTrimming, TheElementsLeftGetFreeSidesWhereTheRemovedOnesWere) {
  struct row {
    const char* what;
    std::vector<ele12> (*mesh)();
    std::vector<int> inside;
    std::vector<int> labels;   // left
    std::vector<trim_topo> after;   // their patch data
  };
  const row rows[] = {
      // A regular neighbour after the removed element: free side 1, its
      // patch node (lnods(6), across from vertex 3) 0, code 1.
      {"first removed", &two_regular, {0, 1}, {2}, {{{A, D, C, 0, 0, 0}, {0, 0, 0}, {1, 1, 1}}}},
      // Found from the head: free side 3, patch node lnods(5).
      {"second removed", &two_regular, {5, 0}, {1}, {{{A, B, D, 0, 0, 0}, {0, 0, 0}, {1, 1, 1}}}},
      // (M, C, A) goes: its partner (A, B, M) becomes regular with a free
      // side 3 (patch node lnods(5) 0); (M, B, D), across the partner's half
      // of the split side, becomes regular; (D, C, M), a pair member across
      // the removed half, keeps its side.
      {"pair member removed",
       &two_pairs,
       {3, 0, 1, 1},
       {11, 13, 14},
       {{{A, B, M, D, 0, 0}, {0, 4, 0}, {1, 1, 1}},
        {{D, C, M, A, B, 0}, {0, 2, 4}, {1, 2, 0}},
        {{M, B, D, 0, C, A}, {1, 0, 3}, {1, 1, 1}}}},
  };
  for (const row& r : rows) {
    ele12_db::reset();
    ele12_set& s = bt::add_set("BLANK", r.mesh());
    cutt12(s, trim_marks(r.inside), coora, 0);
    EXPECT_EQ(s.nelem, int(r.labels.size())) << r.what;
    ASSERT_EQ(s.elems.size(), r.labels.size()) << r.what;
    for (std::size_t k = 0; k < r.labels.size(); ++k) {
      EXPECT_EQ(s.elems[k].numel, r.labels[k]) << r.what;
      EXPECT_EQ(trim_topo_of(s.elems[k]), r.after[k]) << r.what << " element " << r.labels[k];
    }
  }
}

TEST_F(BstTrimming, TheMeshFileHoldsTheSetBeforeTheCutAndTheListingTheRemovedLabels) {
  ele12_set& pairs = bt::add_set("PAIRS", two_pairs());
  cutt12(pairs, trim_marks({1, 0, 1, 0}), coora, 1);
  EXPECT_EQ(mesh(), trim_mesh_file({"       1       1       2       5", "       2       5       3       1",
                               "       3       4       3       5", "       4       5       2       4"}));
  EXPECT_EQ(deck->listing(),
            (std::vector<std::string>{" Cut elements", "      Element no.        12", "      Element no.        14",
                                      " Number of elements left in the set:         2"}));
  // A second trimmed set writes the file afresh.
  ele12_set& square = bt::add_set("SQUARE", two_regular());
  cutt12(square, trim_marks({1, 1}), coora, 0);
  EXPECT_EQ(mesh(), trim_mesh_file({"       1       1       2       4", "       2       1       4       3"}));
  EXPECT_EQ(square.nelem, 2);
}

TEST_F(BstTrimming, ADataCheckWritesTheMeshAndRemovesNothing) {
  gvar_db::actchk = true;
  ele12_set& s = bt::add_set("SQUARE", two_regular());
  cutt12(s, trim_marks({0, 0}), coora, 1);
  EXPECT_EQ(mesh(), trim_mesh_file({"       1       1       2       4", "       2       1       4       3"}));
  EXPECT_EQ(s.nelem, 2);
  ASSERT_EQ(s.elems.size(), 2u);
  EXPECT_EQ(trim_topo_of(s.elems[1]), trim_topo_of(two_regular()[1]));
  EXPECT_EQ(deck->listing(), std::vector<std::string>{});
}

TEST_F(BstTrimming, RemovingEveryElementStopsTheRun) {
  ele12_set& s = bt::add_set("SQUARE", two_regular());
  const tk::stop_info st = tk::catch_stop([&] { cutt12(s, trim_marks({0, 0}), coora, 0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "Cutt12: All the elements removed");
  EXPECT_EQ(s.nelem, 0);
  EXPECT_TRUE(s.elems.empty());
}

TEST(BstDeletion, TheListedLabelsLeaveTheSet) {
  struct row {
    const char* what;
    std::string cards;
    int nelem;  // elements labelled 1 to nelem
    std::vector<int> left;
    std::vector<std::string> listing;
  };
  const std::string count = " Number of elements left in the set:";
  const auto deleted = [](int l) {
    std::string s = std::to_string(l);
    return "      Element no." + std::string(10 - s.size(), ' ') + s;
  };
  // Forty labels on one line continued over four cards.
  std::string forty;
  for (int l = 1; l <= 40; ++l) forty += std::to_string(l) + (l == 40 ? "" : l % 10 == 0 ? " /\n" : " ");
  const row rows[] = {
      // An unknown label and a second occurrence are passed over; the line
      // is continued.
      {"continued", "7 3 99 7 /\n  5\nENDDEL\nNEXT\n", 11, {1, 2, 4, 6, 8, 9, 10, 11},
       {" Deleted elements", deleted(7), deleted(3), deleted(5), count + "         8"}},
      {"every element", "3 1\n2\nEND_DELELE\n", 3, {}, {" Deleted elements", deleted(3), deleted(1), deleted(2),
                                                      count + "         0"}},
      {"forty a line", forty + "\n41 42\nENDDEL\n", 43, {43}, {}},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.cards);
    std::vector<ele12> elems;
    for (int l = 1; l <= r.nelem; ++l) elems.push_back(bt::element(l, 1, {1, 2, 3, 0, 0, 0}, 4, 1));
    ele12_set& s = bt::add_set("SHEET", std::move(elems));
    const tk::stop_info st = tk::catch_stop([&] { dele12(s, r.listing.empty() ? 0 : 1); });
    EXPECT_FALSE(st.stopped) << r.what << ": " << st.message;
    std::vector<int> left;
    for (const ele12& e : s.elems) left.push_back(e.numel);
    EXPECT_EQ(left, r.left) << r.what;
    EXPECT_EQ(s.nelem, int(r.left.size())) << r.what;
    EXPECT_EQ(deck.listing(), r.listing) << r.what;
  }
}
