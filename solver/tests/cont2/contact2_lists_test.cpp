// The contact-2 lists: search by name, unlinking of the head, a middle
// record, the tail and the only record, for pairs and surfaces alike; the
// default records; the surface positions, which follow every change of the
// surface list; and the surface that holds a node.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

class Contact2Lists : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

using names = std::vector<std::string>;

// The list operations of one record type under one set of names.
struct pair_list {
  using rec = cont2_db::pair2_db;
  static std::unique_ptr<rec>& head() { return cont2_db::headp; }
  static rec*& tail() { return cont2_db::tailp; }
  static const std::string& name(const rec& r) { return r.pname; }
  static void add(const std::string& n) {
    std::unique_ptr<rec> p;
    cont2_db::new_pair2(p);
    p->pname = n;
    cont2_db::add_pair2(std::move(p), head(), tail());
  }
  static void search(rec*& anter, rec*& posic, const std::string& n, bool& found) {
    cont2_db::srch_pair2(head(), anter, posic, n, found);
  }
  static void remove(rec* anter, rec*& posic) { cont2_db::del_pair2(head(), tail(), anter, posic); }
};

struct surf_list {
  using rec = cont2_db::surf2_db;
  static std::unique_ptr<rec>& head() { return cont2_db::shead; }
  static rec*& tail() { return cont2_db::stail; }
  static const std::string& name(const rec& r) { return r.sname; }
  static void add(const std::string& n) {
    std::unique_ptr<rec> s;
    cont2_db::new_surf2(s);
    s->sname = n;
    cont2_db::add2_srf(std::move(s), head(), tail());
  }
  static void search(rec*& anter, rec*& posic, const std::string& n, bool& found) {
    cont2_db::srch2_srf(head(), anter, posic, n, found);
  }
  static void remove(rec* anter, rec*& posic) { cont2_db::del2_srf(head(), tail(), anter, posic); }
};

template <class L>
names c2l_walk() {
  names v;
  for (auto* p = L::head().get(); p; p = p->next.get()) v.push_back(L::name(*p));
  return v;
}

struct list_case {
  names start;
  std::string target;  // searched for, then deleted when found
  bool found;
  int anter;           // position of the predecessor found (0 none)
  names after;
};

const list_case c2l_cases[] = {
    {{}, "PAIR1", false, 0, {}},                                    // empty list
    {{"PAIR1", "PAIR2", "PAIR3"}, "PAIR1", true, 0, {"PAIR2", "PAIR3"}},  // the head
    {{"PAIR1", "PAIR2", "PAIR3"}, "PAIR2", true, 1, {"PAIR1", "PAIR3"}},  // a middle record
    {{"PAIR1", "PAIR2", "PAIR3"}, "PAIR3", true, 2, {"PAIR1", "PAIR2"}},  // the tail
    {{"PAIR1"}, "PAIR1", true, 0, {}},                                    // the only record
    {{"PAIR2", "PAIR1"}, "PAIR1   ", true, 1, {"PAIR2"}},  // trailing blanks do not count
    {{"PAIR1   ", "X"}, "PAIR1", true, 0, {"X"}},          // on either side
    {{"PAIR1"}, "pair1", false, 0, {"PAIR1"}},             // case does
    {{"PAIR1"}, " PAIR1", false, 0, {"PAIR1"}},            // and leading blanks
    {{"PAIR12"}, "PAIR1", false, 0, {"PAIR12"}},           // the whole text compares
};

template <class L>
void c2l_run_table() {
  for (const list_case& c : c2l_cases) {
    SCOPED_TRACE(testing::Message() << "list of " << c.start.size() << ", target '" << c.target << "'");
    testkit::reset_all();
    for (const std::string& n : c.start) L::add(n);
    typename L::rec stale;  // the search must overwrite both links
    typename L::rec *anter = &stale, *posic = &stale;
    bool found = !c.found;
    L::search(anter, posic, c.target, found);
    ASSERT_EQ(found, c.found);
    if (!found) {
      EXPECT_TRUE(!anter && !posic);
      EXPECT_EQ(c2l_walk<L>(), c.after);
      continue;
    }
    typename L::rec* want = c.anter ? L::head().get() : nullptr;
    for (int k = 1; k < c.anter; ++k) want = want->next.get();
    EXPECT_EQ(anter, want);
    EXPECT_EQ(anter ? anter->next.get() : L::head().get(), posic);
    L::remove(anter, posic);
    EXPECT_EQ(posic, nullptr);
    EXPECT_EQ(c2l_walk<L>(), c.after);
    // The tail is the last record left, with no successor; appending goes
    // behind it.
    if (c.after.empty()) {
      EXPECT_TRUE(!L::head() && !L::tail());
    } else {
      ASSERT_NE(L::tail(), nullptr);
      EXPECT_EQ(L::name(*L::tail()), c.after.back());
      EXPECT_EQ(L::tail()->next, nullptr);
    }
    L::add("NEW");
    names more = c.after;
    more.push_back("NEW");
    EXPECT_EQ(c2l_walk<L>(), more);
    EXPECT_EQ(L::name(*L::tail()), "NEW");
  }
}

std::vector<std::string> c2l_positions() {
  std::vector<std::string> v;
  for (int k = 1; cont2_db::surface_at(k); ++k) v.push_back(cont2_db::surface_at(k)->sname);
  return v;
}

}  // namespace

TEST_F(Contact2Lists, SearchAndDeletePairsAndSurfaces) {
  c2l_run_table<pair_list>();
  c2l_run_table<surf_list>();
}

TEST_F(Contact2Lists, RecordsStartEmptyAndPositionsFollowTheList) {
  std::unique_ptr<cont2_db::pair2_db> p;
  cont2_db::new_pair2(p);
  EXPECT_FALSE(p->issdb.allocated() || p->rssdb.allocated() || p->presn.allocated() || p->mingp.allocated());
  EXPECT_FALSE(p->prev || p->press || p->wrink || p->auto_);
  std::unique_ptr<cont2_db::surf2_db> s;
  cont2_db::new_surf2(s);
  const cont2_db::surf2_db& d = *s;
  EXPECT_FALSE(d.cxc || d.bottom || d.confor || d.iwrit || d.press || d.imcod || d.iscod || d.curved || d.auto_);
  EXPECT_EQ(d.ncnod + d.nsegm, 0);
  EXPECT_EQ(d.density, 0.0);
  EXPECT_FALSE(d.lcnod.allocated() || d.lcseg.allocated() || d.nhseg.allocated() || d.lcseb.allocated() ||
               d.nhseb.allocated() || d.xc.allocated() || d.tc.allocated() || d.cu.allocated() ||
               d.tn.allocated() || d.area.allocated());
  EXPECT_EQ(d.initialminthickness, std::numeric_limits<double>::max());
  EXPECT_EQ(d.next, nullptr);

  // Positions (imast, islav) count from 1 at the head and follow appending,
  // deleting and emptying at once; a list other than the module's has no
  // positions.
  for (const char* n : {"DIE", "PUNCH", "BLANK"}) surf_list::add(n);
  EXPECT_EQ(c2l_positions(), (names{"DIE", "PUNCH", "BLANK"}));
  EXPECT_EQ(cont2_db::surface_at(0), nullptr);
  EXPECT_EQ(cont2_db::surface_at(4), nullptr);
  cont2_db::surf2_db *anter, *posic;
  bool found;
  surf_list::search(anter, posic, "DIE", found);
  surf_list::remove(anter, posic);
  EXPECT_EQ(c2l_positions(), (names{"PUNCH", "BLANK"}));
  std::unique_ptr<cont2_db::surf2_db> other_head;
  cont2_db::surf2_db* other_tail = nullptr;
  cont2_db::add2_srf(std::move(s), other_head, other_tail);
  EXPECT_EQ(c2l_positions(), (names{"PUNCH", "BLANK"}));
  cont2_db::ini2_srf(cont2_db::shead, cont2_db::stail);
  EXPECT_EQ(cont2_db::surface_at(1), nullptr);
  EXPECT_EQ(cont2_db::stail, nullptr);
  cont2_db::ini_srf2(other_head, other_tail);
  EXPECT_TRUE(!other_head && !other_tail);

  // Releasing a pair frees what it holds, with or without its flags' arrays:
  // a pair without press and wrink holds only issdb and rssdb, a pair with
  // neither flag may still hold a stale pressure array. (Leaks would show
  // in the sanitizer build.)
  p->issdb.allocate(3, 4);
  p->rssdb.allocate(2, 4);
  cont2_db::dalloc_pair2(p);
  EXPECT_EQ(p, nullptr);
  cont2_db::new_pair2(p);
  p->presn.allocate(4);
  cont2_db::dalloc_pair2(p);
  EXPECT_EQ(p, nullptr);
  cont2_db::new_pair2(p);
  cont2_db::dalloc_pair2(p);  // nothing to release
  EXPECT_EQ(p, nullptr);
}

TEST_F(Contact2Lists, SurfaceHoldingANode) {
  // S1: node list {1, 2, 3} and segments over 7 and 8, searched only
  // through its node list; S2: segments over 7 and 2, no node list; S3:
  // neither; S4: node list {9}, after S3.
  const auto add = [](const std::string& n, std::vector<int> nodes, std::vector<int> segs) {
    surf_list::add(n);
    cont2_db::surf2_db& s = *cont2_db::stail;
    if (!nodes.empty()) {
      s.lcnod.allocate(int(nodes.size()));
      for (std::size_t i = 0; i < nodes.size(); ++i) s.lcnod(int(i) + 1) = nodes[i];
    }
    if (!segs.empty()) {
      s.lcseg.allocate(2, int(segs.size()) / 2);
      for (std::size_t i = 0; i < segs.size(); ++i) s.lcseg.flat(std::ptrdiff_t(i)) = segs[i];
    }
  };
  add("S1", {1, 2, 3}, {7, 8});
  add("S2", {}, {7, 2});
  add("S3", {}, {});
  add("S4 ", {9}, {});
  struct {
    int node;
    bool found;
    std::string name;
  } cases[] = {{2, true, "S1"}, {3, true, "S1"}, {7, true, "S2"}, {8, false, ""}, {9, true, "S4"}, {4, false, ""}};
  for (const auto& c : cases) {
    std::string name = "stale";
    bool found = !c.found;
    cont2_db::srch_nod_in_srf2(c.node, name, found);
    EXPECT_EQ(found, c.found) << c.node;
    EXPECT_EQ(name, c.name) << c.node;
  }
}
