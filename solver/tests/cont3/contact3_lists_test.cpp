// The contact-3 lists: appending, search by name, unlinking of the head, a
// middle and the tail record, the default surface record, and the surface
// positions of the pairs, which follow every change of the surface list.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

class Contact3Lists : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

void c3l_add_surface(const std::string& name) {
  std::unique_ptr<cont3_db::surf3_db> s;
  cont3_db::new_surf3(s);
  s->sname = name;
  cont3_db::add3_srf(std::move(s), cont3_db::shead, cont3_db::stail);
  ++cont3_db::nsurf;
}

std::vector<std::string> c3l_names() {
  std::vector<std::string> v;
  for (int k = 1; cont3_db::surface_at(k); ++k) v.push_back(cont3_db::surface_at(k)->sname);
  return v;
}

}  // namespace

TEST_F(Contact3Lists, SurfacesByNameAndByPosition) {
  using cont3_db::surf3_db;
  for (const char* n : {"DIE", "PUNCH", "BLANK", "HOLDER"}) c3l_add_surface(n);
  const surf3_db& d = *cont3_db::shead;
  EXPECT_FALSE(d.cxc || d.bottom || d.confor || d.iwrit || d.press || d.imcod || d.iscod || d.curved || d.auto_);
  EXPECT_EQ(d.ncnod + d.nsegm, 0);
  EXPECT_EQ(d.density, 0.0);
  EXPECT_FALSE(d.lcnod.allocated() || d.lcseg.allocated() || d.tn.allocated());
  EXPECT_EQ(d.initialminthickness, std::numeric_limits<double>::max());
  EXPECT_EQ(c3l_names(), (std::vector<std::string>{"DIE", "PUNCH", "BLANK", "HOLDER"}));
  EXPECT_EQ(cont3_db::surface_at(0), nullptr);
  EXPECT_EQ(cont3_db::surface_at(5), nullptr);

  // A name with trailing blanks finds its surface; anter is the predecessor.
  surf3_db *anter = nullptr, *posic = nullptr;
  bool found = false;
  cont3_db::srch3_srf(cont3_db::shead, anter, posic, "BLANK   ", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(posic, cont3_db::surface_at(3));
  EXPECT_EQ(anter, cont3_db::surface_at(2));
  cont3_db::srch3_srf(cont3_db::shead, anter, posic, "NONE", found);
  EXPECT_TRUE(!found && !anter && !posic);

  // Deleting a middle record shifts the later positions at once.
  cont3_db::srch3_srf(cont3_db::shead, anter, posic, "PUNCH", found);
  cont3_db::del3_srf(cont3_db::shead, cont3_db::stail, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(c3l_names(), (std::vector<std::string>{"DIE", "BLANK", "HOLDER"}));
  // The tail and then the head; appending goes behind the new tail.
  cont3_db::srch3_srf(cont3_db::shead, anter, posic, "HOLDER", found);
  cont3_db::del3_srf(cont3_db::shead, cont3_db::stail, anter, posic);
  cont3_db::srch3_srf(cont3_db::shead, anter, posic, "DIE", found);
  cont3_db::del3_srf(cont3_db::shead, cont3_db::stail, anter, posic);
  c3l_add_surface("PAD");
  EXPECT_EQ(c3l_names(), (std::vector<std::string>{"BLANK", "PAD"}));
  EXPECT_EQ(cont3_db::stail->sname, "PAD");
  cont3_db::ini_srf3(cont3_db::shead, cont3_db::stail);
  EXPECT_EQ(cont3_db::surface_at(1), nullptr);
}

TEST_F(Contact3Lists, PairsByName) {
  using cont3_db::pair3_db;
  for (const char* n : {"PAIR1", "PAIR2", "PAIR3"}) {
    std::unique_ptr<pair3_db> p;
    cont3_db::new_pair3(p);
    EXPECT_FALSE(p->issdb.allocated() || p->rssdb.allocated() || p->vscdb.allocated() || p->presn.allocated());
    p->pname = n;
    p->next = std::make_unique<pair3_db>();  // a stale successor is dropped on appending
    cont3_db::add_pair3(std::move(p), cont3_db::headp, cont3_db::tailp);
  }
  pair3_db *anter = nullptr, *posic = nullptr;
  bool found = false;
  cont3_db::srch_pair3(cont3_db::headp, anter, posic, "PAIR3 ", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(posic, cont3_db::tailp);
  EXPECT_EQ(posic->next, nullptr);
  cont3_db::del_pair3(cont3_db::headp, cont3_db::tailp, anter, posic);
  EXPECT_EQ(cont3_db::tailp->pname, "PAIR2");
  cont3_db::srch_pair3(cont3_db::headp, anter, posic, "PAIR1", found);
  EXPECT_EQ(anter, nullptr);
  cont3_db::del_pair3(cont3_db::headp, cont3_db::tailp, anter, posic);
  EXPECT_EQ(cont3_db::headp.get(), cont3_db::tailp);
  EXPECT_EQ(cont3_db::headp->pname, "PAIR2");
}
