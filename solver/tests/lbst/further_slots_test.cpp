// The further slots of the nodal sums (lbst/rf_force_sums.h): kept apart
// from the regular slots, yet each node adds its slots in element order, an
// element's further slots between its regular slots below and from xafter;
// a failed loop's cut leaves out the later elements' further slots too; a
// new layout reaches the gather table; each further slot adds its factor
// times its element's direction, more than five slots too; and a stencil
// row's forces reach its further slots through the place the row keeps.
#include <gtest/gtest.h>

#include "lbst/rf_force_sums.h"
#include "lbst/rf_mending.h"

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

// The forces of stencil rows of 0, 1, 5, 6 and 5 further nodes, the
// elements side by side, through the place each row keeps of its further
// slots (as stencil_further leaves it): each further node gathers the work
// of the moments (1, 2, 3) on its coefficients, 1 + 2 (k + 1) + 3 / 2 for
// the node of place k of element ie (coefficients 1, k + 1, 1/2 in the
// rows of the three curvatures), times the element's normal, and nothing
// else; an element's five factors formed whatever its count spill into no
// other element's values. Node 20 holds every element's regular slot, 1.
TEST(FurtherSlots, StencilRowsReachTheirFurtherSlots) {
  nodal_slots<3> s;
  const int counts[5] = {0, 1, 5, 6, 5};
  s.size(5, 1, false);
  // Element ie's further node k: node 3 ie + k (elements 3, 4 and 5 share
  // nodes: 9 + k, 12 + k, 15 + k overlap).
  const auto node_of = [](int ie, int k) { return 3 * ie + k; };
  s.further([&](int ie) { return counts[ie - 1]; }, node_of, 1);
  ele14_db::stencil14_row rows[5];
  for (int ie = 1; ie <= 5; ++ie) {
    ele14_db::stencil14_row& r = rows[ie - 1];
    for (int k = 0; k < counts[ie - 1]; ++k) {
      r.node[k] = node_of(ie, k);
      r.q[6 + k] = 1.0;
      r.q[18 + k] = k + 1.0;
      r.q[30 + k] = 0.5;
    }
    r.further = s.further_place(ie);
    EXPECT_EQ(nodal_slots<3>::further_count(r.further), counts[ie - 1]);
  }
  const double normal[5][3] = {{0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.5, 0.0, -2.0}, {0.0, 4.0, 0.25}};
  const double stine[6] = {0.0, 0.0, 0.0, 1.0, 2.0, 3.0};
  for (int ie = 1; ie <= 5; ++ie) {
    double* v = s.at(ie, 0, 20);
    v[0] = v[1] = v[2] = 1.0;
  }
  // The last element first: a value written past an element's own would
  // land on one already written.
  for (int ie = 5; ie >= 1; --ie)
    rf_mending::stencil_forces(rows[ie - 1], true, 0, nullptr, stine, normal[ie - 1], s, ie);
  s.build();
  rmat to(3, 20), cb(3, 20), ct(3, 20);
  ivec fc(20);
  slots_gather_nodes(s, 5, to, false, cb, false, ct, fc, 1, s.nodes() + 1);
  rmat want(3, 20);
  for (int d = 1; d <= 3; ++d) want(d, 20) = 5.0;
  for (int ie = 1; ie <= 5; ++ie)
    for (int k = 0; k < counts[ie - 1]; ++k)
      for (int d = 1; d <= 3; ++d) want(d, node_of(ie, k)) += (1.0 + 2.0 * (k + 1.0) + 1.5) * normal[ie - 1][d - 1];
  for (int n = 1; n <= 20; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(to(d, n), want(d, n)) << "node " << n << " component " << d;
}
