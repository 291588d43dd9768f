// The contact-1 lists: search by name and unlinking of the head, a middle
// record, the tail and the only record, for pairs and surfaces alike; the
// default records; the surface at a list position; the surface that holds
// a node; and the distance of two points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cont1/cont1_db.h"
#include "testkit/testkit.h"

using namespace vosk;
using names = std::vector<std::string>;

namespace {

class Contact1Lists : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

struct pair_list {
  using rec = cont1_db::pair1_db;
  static std::unique_ptr<rec>& head() { return cont1_db::headp; }
  static rec*& tail() { return cont1_db::tailp; }
  static const std::string& name(const rec& r) { return r.pname; }
  static void add(const std::string& n) {
    std::unique_ptr<rec> p;
    cont1_db::new_pair1(p);
    p->pname = n;
    cont1_db::add_pair1(std::move(p), head(), tail());
  }
  static void search(rec*& anter, rec*& posic, const std::string& n, bool& found) {
    cont1_db::srch_pair1(head(), anter, posic, n, found);
  }
  static void remove(rec*& anter, rec*& posic) { cont1_db::del_pair1(head(), tail(), anter, posic); }
};

struct surf_list {
  using rec = cont1_db::surf1_db;
  static std::unique_ptr<rec>& head() { return cont1_db::shead; }
  static rec*& tail() { return cont1_db::stail; }
  static const std::string& name(const rec& r) { return r.sname; }
  static void add(const std::string& n) {
    std::unique_ptr<rec> s;
    cont1_db::new_surf1(s);
    s->sname = n;
    cont1_db::add1_srf(std::move(s), head(), tail());
  }
  static void search(rec*& anter, rec*& posic, const std::string& n, bool& found) {
    cont1_db::srch1_srf(head(), anter, posic, n, found);
  }
  static void remove(rec*& anter, rec*& posic) { cont1_db::del1_srf(head(), tail(), anter, posic); }
};

template <class L>
names c1l_walk() {
  names v;
  for (auto* p = L::head().get(); p; p = p->next.get()) v.push_back(L::name(*p));
  return v;
}

template <class L>
void c1l_run_table() {
  const struct {
    names start;
    std::string target;  // searched for, then deleted when found
    bool found;
    int anter;  // position of the predecessor found (0 none)
    names after;
  } cases[] = {
      {{}, "A", false, 0, {}},                               // empty list
      {{"A", "B", "C"}, "A", true, 0, {"B", "C"}},           // the head
      {{"A", "B", "C"}, "B", true, 1, {"A", "C"}},           // a middle record
      {{"A", "B", "C"}, "C", true, 2, {"A", "B"}},           // the tail
      {{"A"}, "A", true, 0, {}},                             // the only record
      {{"B", "A  "}, "A    ", true, 1, {"B"}},               // blank-padded on both sides
      {{"A", "A"}, "A", true, 0, {"A"}},                     // the first match
      {{"AB"}, "A", false, 0, {"AB"}},                       // the whole text compares
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "list of " << c.start.size() << ", target '" << c.target << "'");
    testkit::reset_all();
    for (const std::string& n : c.start) L::add(n);
    typename L::rec stale;
    typename L::rec *anter = &stale, *posic = &stale;
    bool found = !c.found;
    L::search(anter, posic, c.target, found);
    ASSERT_EQ(found, c.found);
    if (!found) {
      EXPECT_TRUE(!anter && !posic);
      continue;
    }
    typename L::rec* want = c.anter ? L::head().get() : nullptr;
    for (int k = 1; k < c.anter; ++k) want = want->next.get();
    EXPECT_EQ(anter, want);
    L::remove(anter, posic);
    EXPECT_TRUE(!anter && !posic);
    EXPECT_EQ(c1l_walk<L>(), c.after);
    if (c.after.empty()) {
      EXPECT_TRUE(!L::head() && !L::tail());
    } else {
      ASSERT_NE(L::tail(), nullptr);
      EXPECT_EQ(L::tail()->next, nullptr);
    }
    // Appending goes behind the tail left.
    L::add("NEW");
    names more = c.after;
    more.push_back("NEW");
    EXPECT_EQ(c1l_walk<L>(), more);
  }
}

}  // namespace

TEST_F(Contact1Lists, SearchAndDeletePairsAndSurfaces) {
  c1l_run_table<pair_list>();
  c1l_run_table<surf_list>();
}

TEST_F(Contact1Lists, RecordsPositionsAndDistance) {
  std::unique_ptr<cont1_db::pair1_db> p;
  cont1_db::new_pair1(p);
  EXPECT_FALSE(p->issdb.allocated() || p->rssdb.allocated() || p->presn.allocated() || p->prev || p->press);
  // A pair without press holds no presn; releasing it frees what it holds
  // (leaks show in the sanitizer build).
  p->issdb.allocate(3, 2);
  p->rssdb.allocate(2, 2);
  cont1_db::dalloc_pair1(p);
  EXPECT_EQ(p, nullptr);
  std::unique_ptr<cont1_db::surf1_db> s;
  cont1_db::new_surf1(s);
  EXPECT_FALSE(s->iwrit || s->imcod || s->iscod || s->lcnod.allocated() || s->lcseg.allocated());
  EXPECT_EQ(s->ncnod + s->nsegm, 0);
  EXPECT_EQ(s->density + s->diam, 0.0);
  EXPECT_EQ(s->initialminthickness, std::numeric_limits<double>::max());
  cont1_db::dallo1_srf(s);
  EXPECT_EQ(s, nullptr);

  for (const char* n : {"TUBE", "WIRE", "CABLE"}) surf_list::add(n);
  EXPECT_EQ(cont1_db::surface_at(0), nullptr);
  EXPECT_EQ(cont1_db::surface_at(1)->sname, "TUBE");
  EXPECT_EQ(cont1_db::surface_at(3)->sname, "CABLE");
  EXPECT_EQ(cont1_db::surface_at(4), nullptr);

  const double a[3] = {1, 2, 3}, b[3] = {4, -2, 15};
  EXPECT_EQ(cont1_db::dist(a, b), 13.0);
}

TEST_F(Contact1Lists, SurfaceHoldingANode) {
  // S1: node list {1, 2, 3} and segments over 7 and 8, searched only
  // through its node list; S2: segments over 7 and 2, no node list; S3:
  // neither; S4: node list {9}.
  const auto add = [](const std::string& n, std::vector<int> nodes, std::vector<int> segs) {
    surf_list::add(n);
    cont1_db::surf1_db& s = *cont1_db::stail;
    if (!nodes.empty()) {
      s.lcnod.allocate(int(nodes.size()));
      for (std::size_t i = 0; i < nodes.size(); ++i) s.lcnod(int(i) + 1) = nodes[i];
    }
    if (!segs.empty()) {
      s.lcseg.allocate(2, int(segs.size()) / 2);
      for (std::size_t i = 0; i < segs.size(); ++i) s.lcseg.flat(std::ptrdiff_t(i)) = segs[i];
    }
  };
  std::string name = "stale";
  bool found = true;
  cont1_db::srch_nod_in_srf1(1, name, found);  // no surfaces
  EXPECT_FALSE(found);
  EXPECT_EQ(name, "");
  add("S1", {1, 2, 3}, {7, 8});
  add("S2", {}, {7, 2});
  add("S3", {}, {});
  add("S4 ", {9}, {});
  const struct {
    int node;
    bool found;
    std::string name;
  } cases[] = {{2, true, "S1"}, {7, true, "S2"}, {8, false, ""}, {9, true, "S4"}, {4, false, ""}};
  for (const auto& c : cases) {
    name = "stale";
    found = !c.found;
    cont1_db::srch_nod_in_srf1(c.node, name, found);
    EXPECT_EQ(found, c.found) << c.node;
    EXPECT_EQ(name, c.name) << c.node;
  }
}
