// The further slots of the nodal sums (lbst/rf_force_sums.h): kept apart
// from the regular slots, yet each node adds its slots in element order, an
// element's further slots between its regular slots below and from xafter;
// a failed loop's cut leaves out the later elements' further slots too; a
// new layout reaches the gather table; and each further slot adds its
// factor times its element's direction, more than five slots too.
#include <gtest/gtest.h>

#include "lbst/rf_force_sums.h"

using namespace vosk;

namespace {

// The sums into node 1..3 of every slot of the elements up to last.
rmat gathered(nodal_slots<3>& s, int last) {
  s.build();
  rmat to(3, 3), cb(3, 3), ct(3, 3);
  ivec f(3);
  slots_gather_nodes(s, last, to, false, cb, false, ct, f, 1, s.nodes() + 1);
  return to;
}

// Two elements of two regular slots, the first with one further slot after
// its regular slot 0, the second with two; the values are chosen so that
// the order of the sum shows: 1e16 + 1 rounds back to 1e16. The further
// slots add factors times the direction (1, 2, 0).
void fill(nodal_slots<3>& s) {
  s.size(2, 2, false);
  s.further([](int ie) { return ie; }, [](int ie, int j) { return ie == 1 || j == 1 ? 1 : 2; }, 1);
  const auto put = [](double* v, double x) { v[0] = x, v[1] = 2.0 * x, v[2] = 0.0; };
  put(s.at(1, 0, 1), 1e16);
  double* f1 = s.further_values(1);
  put(f1, 1.0);
  f1[3] = 1.0;  // node 1
  put(s.at(1, 1, 1), -1e16);
  put(s.at(2, 0, 1), 1.0);
  s.none(2, 1);
  double* f2 = s.further_values(2);
  put(f2, 1.0);
  f2[3] = 5.0;  // node 2
  f2[4] = 3.0;  // node 1
}

}  // namespace

TEST(FurtherSlots, NodesAddTheirSlotsInElementOrder) {
  nodal_slots<3> s;
  fill(s);
  // Node 1: ((1e16 + 1) - 1e16) + 1 + 3 = 4 in element order (the further
  // slot of element 1 after its slot 0); 5 had it come after slot 1.
  const rmat to = gathered(s, 2);
  EXPECT_EQ(to(1, 1), 4.0);
  EXPECT_EQ(to(2, 1), 8.0);
  EXPECT_EQ(to(1, 2), 5.0);
  EXPECT_EQ(to(3, 1), 0.0);
  // The cut after element 1 leaves out element 2's regular and further slots.
  const rmat cut = gathered(s, 1);
  EXPECT_EQ(cut(1, 1), 0.0);
  EXPECT_EQ(cut(1, 2), 0.0);
}

TEST(FurtherSlots, ANewLayoutOrANoneReachesTheTable) {
  nodal_slots<3> s;
  fill(s);
  s.build();
  // The same layout again changes nothing.
  s.size(2, 2, false);
  s.further([](int ie) { return ie; }, [](int ie, int j) { return ie == 1 || j == 1 ? 1 : 2; }, 1);
  EXPECT_EQ(s.changed, 0);
  // Element 2's first further slot given to node 3: the table follows.
  s.further([](int ie) { return ie; }, [](int ie, int j) { return ie == 1 || j == 1 ? 1 : 3; }, 1);
  EXPECT_EQ(s.changed, 1);
  EXPECT_EQ(gathered(s, 2)(1, 3), 5.0);
  // Element 1 without further slots: slots laid out anew, node 1 adds
  // 1e16 - 1e16 + 1 + 3.
  s.size(2, 2, false);
  s.further([](int ie) { return ie == 1 ? 0 : 2; }, [](int, int j) { return j == 1 ? 1 : 3; }, 1);
  EXPECT_EQ(s.further_of(1), 0);
  EXPECT_EQ(s.further_of(2), 2);
  s.at(1, 0, 1)[0] = 1e16;
  s.at(1, 1, 1)[0] = -1e16;
  s.at(2, 0, 1)[0] = 1.0;
  s.none(2, 1);
  double* f2 = s.further_values(2);
  f2[0] = 1.0, f2[1] = f2[2] = 0.0;
  f2[3] = 5.0;
  f2[4] = 3.0;
  // A further slot that adds nothing leaves its node.
  s.further_none(2, 0);
  const rmat to = gathered(s, 2);
  EXPECT_EQ(to(1, 1), 4.0);
  EXPECT_EQ(to(1, 3), 0.0);
}

// Elements of six further slots (a longer run of factors) beside ones of
// one and five, each slot to its own node: node n gathers factor times
// direction of each slot it holds.
TEST(FurtherSlots, FactorsTimesTheDirectionForAnyCount) {
  nodal_slots<3> s;
  const int counts[3] = {6, 1, 5};
  s.size(3, 1, false);
  // Element ie's further slot j to node 1 + j (node 7 holds the regular
  // slots).
  s.further([&](int ie) { return counts[ie - 1]; }, [](int, int j) { return 1 + j; }, 1);
  const double dir[3][3] = {{1.0, -2.0, 0.5}, {4.0, 0.0, -1.0}, {0.25, 3.0, 2.0}};
  for (int ie = 1; ie <= 3; ++ie) {
    double* v = s.at(ie, 0, 7);
    v[0] = v[1] = v[2] = 0.0;
    double* f = s.further_values(ie);
    for (int d = 0; d < 3; ++d) f[d] = dir[ie - 1][d];
    for (int j = 0; j < counts[ie - 1]; ++j) f[3 + j] = 10.0 * ie + j;  // factor
  }
  s.build();
  rmat to(3, 7), cb(3, 7), ct(3, 7);
  ivec fc(7);
  slots_gather_nodes(s, 3, to, false, cb, false, ct, fc, 1, s.nodes() + 1);
  // Node 1 + j: the slots j of the elements that have one; node 6 holds
  // element 1's sixth slot alone: 15 (1, -2, 0.5).
  const double want[6][3] = {{10 + 80 + 7.5, -20 + 90, 5 - 20 + 60},
                             {11 + 7.75, -22 + 93, 5.5 + 62},
                             {12 + 8.0, -24 + 96, 6 + 64},
                             {13 + 8.25, -26 + 99, 6.5 + 66},
                             {14 + 8.5, -28 + 102, 7 + 68},
                             {15, -30, 7.5}};
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(to(d, n), want[n - 1][d - 1]) << "node " << n << " component " << d;
}
