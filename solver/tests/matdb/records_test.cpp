// Material and section records: searches and positions, the accessors, the
// count of internal variables and the Hill coefficient iteration.
#include <gtest/gtest.h>

#include <string>

#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// Appends a material to the global list and returns a plain pointer to it, taken before the move
// because the list then owns the record. The pointer is for use until the next reset_all. The
// counter is raised here, but pmats is not rebuilt: a test that needs positions calls set_pmats
// after its last addition.
mater* new_material(int matno, int mtype) {
  auto m = ini_mat();
  m->matno = matno;
  m->mtype = mtype;
  mater* raw = m.get();
  add_mat(std::move(m), mhead, mtail);
  ++numats;
  return raw;
}

// Sets the pointer and the number of the base material together so that they agree; a null base
// gives mabas = -1. As with materials, the caller rebuilds psecs itself.
section* new_section(int secno, mater* base) {
  auto s = ini_sect();
  s->secno = secno;
  s->mtbas = base;
  s->mabas = base ? base->matno : -1;
  section* raw = s.get();
  add_sect(std::move(s), shead, stail);
  ++nusect;
  return raw;
}

}  // namespace

// The two records are never added to the lists, so they are freed when the test ends.
TEST(MaterialRecords, StartValuesOfNewRecords) {
  tk::reset_all();
  auto m = ini_mat();
  const int expect[12] = {3, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(m->matdef(i), expect[i - 1]) << i;
  EXPECT_FALSE(m->prope.allocated());
  EXPECT_EQ(m->chead, nullptr);
  auto s = ini_sect();
  const int sexp[5] = {1, 1, 0, 0, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s->secdef(i), sexp[i - 1]) << i;
  EXPECT_EQ(s->mtbas, nullptr);
  EXPECT_EQ(s->postp, nullptr);
  EXPECT_EQ(nsmoothpoints, 52);
}

TEST(MaterialRecords, SearchesFollowListOrderAndPointerArraysGivePositions) {
  tk::reset_all();
  set_pmats();
  EXPECT_EQ(pmats.size(), 0);
  bool found = true;
  // A non-null marker that is never dereferenced: finding null afterwards proves that the failed
  // search cleared the pointer, and found starts as true for the same reason.
  mater* m = reinterpret_cast<mater*>(1);
  int mid = -7;
  mat_search(1, found, m, &mid);
  EXPECT_FALSE(found);
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(mid, -7);  // untouched

  // The numbers 10, 3, 7 are deliberately unsorted, so a position can only come from insertion
  // order: material 7 has to be found at position 3.
  mater* a = new_material(10, 20);
  mater* b = new_material(3, 8);
  mater* c = new_material(7, 20);
  set_pmats();
  ASSERT_EQ(pmats.size(), 3);
  EXPECT_EQ(pmats(1).p, a);
  EXPECT_EQ(pmats(2).p, b);
  EXPECT_EQ(pmats(3).p, c);
  mat_search(7, found, m, &mid);
  EXPECT_TRUE(found);
  EXPECT_EQ(m, c);
  EXPECT_EQ(mid, 3);
  mat_search(3, found, m);  // no position asked
  EXPECT_EQ(m, b);

  section* s1 = new_section(21, b);
  section* s2 = new_section(4, nullptr);
  set_psecs();
  ASSERT_EQ(psecs.size(), 2);
  EXPECT_EQ(psecs(1).p, s1);
  EXPECT_EQ(psecs(2).p, s2);
  section* s = nullptr;
  int sid = 0;
  sect_search(4, found, s, &sid);
  EXPECT_TRUE(found);
  EXPECT_EQ(s, s2);
  EXPECT_EQ(sid, 2);
  // s still points to section 4 from the search before, so the null check shows that a miss
  // overwrites an old result.
  sect_search(5, found, s, &sid);
  EXPECT_FALSE(found);
  EXPECT_EQ(s, nullptr);
  tk::reset_all();
}

TEST(MaterialRecords, AccessorsReadTheBaseMaterialSlots) {
  tk::reset_all();
  mater* m = new_material(1, 4);
  m->prope = rvec(6);
  m->prope(1) = 210000.0;
  m->prope(2) = 0.3;
  m->prope(4) = 175000.0;
  m->prope(5) = 7.8e-9;
  m->props = rvec(2);
  m->props(1) = 4.5e8;
  m->props(2) = 45.0;
  m->matdef(8) = 3;
  section* s = new_section(1, m);
  s->rprop = rvec(12);
  // Each slot holds 100 plus its own index, so a value names the slot it was read from: afini =
  // 109 means rprop(9), and tmass = 105 means rprop(5).
  for (int i = 1; i <= 12; ++i) s->rprop(i) = 100.0 + i;

  EXPECT_EQ(get_mat_type(*s), 4);
  EXPECT_EQ(get_thick(*s), 101.0);
  EXPECT_EQ(get_young(*s), 210000.0);
  EXPECT_EQ(get_poiss(*s), 0.3);
  EXPECT_EQ(get_bulk(*s), 175000.0);
  EXPECT_EQ(get_dens(*s), 7.8e-9);
  EXPECT_EQ(get_dens(*s, 1000.0), 7.8e-9 * 1000.0);
  // An explicit factor of zero has to be applied as given, not taken as "no factor".
  EXPECT_EQ(get_dens(*s, 0.0), 0.0);
  EXPECT_EQ(get_submodel(*s), 3);
  EXPECT_EQ(get_myoung(*m), 210000.0);
  EXPECT_EQ(get_mpoiss(*m), 0.3);
  EXPECT_EQ(get_hcapac(*s), 4.5e8);
  EXPECT_EQ(get_hcond(*s), 45.0);

  secspot sp;
  sp.getprops(*s);
  EXPECT_EQ(sp.afini, 109.0);
  EXPECT_EQ(sp.afend, 110.0);
  EXPECT_EQ(sp.stroke, 111.0);
  EXPECT_EQ(sp.stopst, 112.0);
  EXPECT_EQ(sp.astiff, 101.0);
  EXPECT_EQ(sp.adampi, 103.0);
  EXPECT_EQ(sp.tmass, 105.0);
  tk::reset_all();
}

// The second argument of get_nvar selects the count: 0 for the nvar3d column, 1 for nvarps, and 2
// gives zero for every row. The rows show what the count depends on: types 4 and 3 with kin = 2
// both need 13 values in 3-D, but 4 and 7 in plane stress.
TEST(MaterialRecords, InternalVariablesPerPoint) {
  struct row {
    int mtype, yield, kin, sub, nvar3d, nvarps;
  };
  const row rows[] = {
      {1, 1, 6, 0, 0, 0},    // elastic: none
      {1, 0, 0, 0, 0, 0},    // no yield word
      {1, 2, 6, 0, 28, 16},  // Mises with Yoshida-Uemori
      {1, 2, 0, 0, 7, 4},    {1, 2, 1, 0, 7, 4},  {4, 3, 2, 0, 13, 4}, {5, 2, 3, 0, 13, 4},
      {6, 2, 4, 0, 7, 4},    {7, 7, 5, 0, 7, 4},  {2, 2, 1, 0, 7, 4},  {3, 2, 2, 0, 13, 7},
      {9, 2, 0, 3, 21, 12},  {91, 9, 0, 0, 9, 9}, {92, 5, 2, 0, 5, 5}, {20, 2, 0, 0, 7, 0},
  };
  for (const row& r : rows) {
    // A fresh record on the stack for each row, outside the global lists, so no reset is needed
    // and no value carries over from the row before.
    mater m;
    m.mtype = r.mtype;
    m.matdef(3) = r.yield;
    m.matdef(5) = r.kin;
    m.matdef(8) = r.sub;
    EXPECT_EQ(get_nvar(m, 0), r.nvar3d) << "type " << r.mtype << " kin " << r.kin;
    EXPECT_EQ(get_nvar(m, 1), r.nvarps) << "type " << r.mtype << " kin " << r.kin;
    EXPECT_EQ(get_nvar(m, 2), 0);
  }
}

// Checks the result against a closed form where one exists, then against independently found
// roots. With r = 2 and unit stress ratios, d = 2/3 and lb = 4/3; r = 1 gives exactly 1.
TEST(MaterialRecords, HillCoefficientIteration) {
  tk::card_deck deck("");
  double lb = 0.0;
  // Isotropic ratios: the root is d = r/(r + 1), so lb = 2r/(r + 1).
  coef_l(1.0, 1.0, 1.0, lb);
  EXPECT_DOUBLE_EQ(lb, 1.0);
  coef_l(2.0, 1.0, 1.0, lb);
  EXPECT_NEAR(lb, 4.0 / 3.0, 1e-12);
  // Roots found by bisection in exact rational arithmetic.
  coef_l(1.8, 1.05, 1.02, lb);
  EXPECT_NEAR(lb, 1.2801210770870868, 1e-12);
  coef_l(0.6, 0.95, 1.1, lb);
  EXPECT_NEAR(lb, 0.8837632597841142, 1e-12);

  // A zero stress ratio gives no number to iterate on: a stop, not garbage.
  lb = -1.0;
  // lb is set to -1 beforehand, a value no root above comes near, so finding it unchanged shows
  // that the stop came before any result was stored.
  auto r = tk::catch_stop([&] { coef_l(1.0, 1.0, 0.0, lb); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "COEF_L: Hill coefficient iteration does not converge; check R, S90 and S45");
  EXPECT_EQ(lb, -1.0);
}
