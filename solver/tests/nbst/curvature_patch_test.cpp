// The bending patch test of the NBST triangle on irregular meshes (inner
// nodes moved by up to a fifth of a cell, diagonals drawn at random): the
// positions of a quadratic deflection give each element the curvatures of
// the field in its own axes (every element two rings in from the free
// boundary for any quadratic, every element for a pure twist, which the
// free sides allow), also at a clamped side, and a pure twist, a constant moment, leaves no
// force at any inner node. The curvature of the sides' rotations alone
// passes neither on such meshes. The restart of a mended set: dump, read
// and dump again give the same bytes and the same next step; a dump whose
// element records lack the mending (written before it) still reads, and its
// elements go on with the bending they were written with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"
#include "nbst_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/irregular_sheets.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

constexpr int cells = 6;

// The side x = 0 free, or clamped (its nodes given the rotation-free code;
// a side of two such nodes is clamped). A simply supported side is a free
// side of the bending: its nodes are held in translation only.
enum class held { free, clamped };

// cells x cells unit cells, inner nodes moved at random, each cell cut
// along a diagonal drawn at random; an elastic SHELL2 section, the set's
// topology and reference geometry (the modules reset first unless fresh is
// false).
ele13_set& irregular_model(unsigned seed, held side = held::free, bool fresh = true) {
  const tk::irregular_sheet sheet = tk::make_irregular_sheet(cells, seed);
  std::vector<tk::nbst_elem> elems;
  int label = 0;
  for (const std::array<int, 3>& t : sheet.tris) elems.push_back({++label, {t[0], t[1], t[2], 0, 0, 0}});
  auto node = [](int i, int j) { return j * (cells + 1) + i + 1; };
  if (fresh) tk::reset_all();
  tk::lbst_nodes(sheet.pts);
  npo_db::skipnodes = ivec(ctrl_db::npoin);
  npo_db::velnp = rmat(3, ctrl_db::npoin);
  if (side == held::clamped)
    for (int j = 0; j <= cells; ++j) npo_db::iffix(node(0, j)) = 1;
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, 3, 0.1, 0, 1.0);
  ele13_set& set = tk::nbst_set("SHEET", elems);
  acvd13(npo_db::ifpre, set.head.get(), set.lside, set.nelem, set.nbs, set.bhead, set.btail, 0, npo_db::skipnodes);
  int istop = 0;
  gaus13(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  EXPECT_EQ(istop, 0);
  return set;
}

void lift(const double* f, double amp) { tk::lift_quadratic(f, amp); }

rmat forces(ele13_set& set) {
  const int np = ctrl_db::npoin;
  npo_db::resid = rmat(3, np);
  npo_db::coorb = rmat(3, np);
  npo_db::coort = rmat(3, np);
  npo_db::ifact = ivec(np);
  int ierr = 0;
  resv13(set, npo_db::iffix, npo_db::coora, npo_db::resid, false, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, set.nbs, set.bhead.get(), set.shear, set.moments, set.factors, set.ninv,
         npo_db::velnp);
  EXPECT_EQ(ierr, 0);
  return npo_db::resid;
}

}  // namespace

TEST(NbstCurvaturePatch, QuadraticDeflectionsGiveTheirCurvaturesOnIrregularMeshes) {
  const double amp = 1e-6;
  for (unsigned seed : {3u, 8u})
    for (const tk::quadratic_field& fc : tk::quadratic_fields) {
      SCOPED_TRACE(std::string(fc.what) + ", seed " + std::to_string(seed));
      ele13_set& set = irregular_model(seed);
      lift(fc.f, amp);
      forces(set);
      const int checked =
          tk::expect_quadratic_curvatures(set, fc.f, amp, [&](int k) { return fc.every || tk::deep_element(set, k); });
      EXPECT_GT(checked, 6);
    }
}

TEST(NbstCurvaturePatch, AFieldWithoutNormalMomentAtAFreeSideIsExactAlongIt) {
  // k_yy + nu k_xx = 0 (nu = 0.3): no normal moment across y = 0 and y = 6,
  // a curvature along them.
  const double f[3] = {0.3, -0.09, 0.45}, amp = 1e-6;
  for (unsigned seed : {3u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ele13_set& set = irregular_model(seed);
    lift(f, amp);
    forces(set);
    tk::expect_exact_along_free_lines(set, f, amp, cells);
  }
}

TEST(NbstCurvaturePatch, AClampedSideKeepsTheCurvaturesOfAFieldWithoutSlopeThere) {
  // w = 0.4 y^2 has no slope across the clamped side x = 0; the elements
  // at that side away from the free sides y = 0 and y = cells (where w has
  // a normal curvature that a free side does not hold) get its curvatures,
  // those whose side is shared with another clamped element too.
  const double f[3] = {0.0, 0.4, 0.0}, amp = 1e-6;
  ele13_set& set = irregular_model(4u, held::clamped);
  lift(f, amp);
  forces(set);
  const int checked = tk::expect_quadratic_curvatures(set, f, amp, [&](int k) {
    const ele13& e = *set.pelems(k).p;
    bool touches_clamp = false, away = true;
    for (int i = 1; i <= 3; ++i) {
      const double y = npo_db::coord(2, e.lnods(i));
      touches_clamp = touches_clamp || npo_db::coord(1, e.lnods(i)) == 0.0;
      away = away && y > 0.75 && y < cells - 0.75;
    }
    return touches_clamp && away;
  });
  EXPECT_GT(checked, 5);
}

TEST(NbstCurvaturePatch, APureTwistLeavesNoForceAtAnInnerNode) {
  // A constant twisting moment; the boundary carries the twist's reactions.
  // The membrane strains of the lifted sheet (amp^2) are far below.
  const double f[3] = {0.0, 0.0, 1.0}, amp = 1e-8;
  for (unsigned seed : {5u, 9u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ele13_set& set = irregular_model(seed);
    lift(f, amp);
    tk::expect_no_inner_force(forces(set), cells);
  }
}

namespace {

// The set's restart section at path (unit 50), its records' payloads.
std::vector<std::string> dump_set(const ele13_set& s, const std::string& path) {
  EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  dump13(s);
  fio::close(50);
  return tk::dump_records(path);
}

// The records written back framed (4-byte counts each side).
void write_records(const std::string& path, const std::vector<std::string>& recs) {
  std::string out;
  for (const std::string& r : recs) {
    const auto n = std::int32_t(r.size());
    const std::string len(reinterpret_cast<const char*>(&n), 4);
    out += len + r + len;
  }
  tk::spit(path, out);
}

// The set of the dump at path read back as the set named as.
ele13_set* read_set(const std::string& path, const std::string& as) {
  EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old, .act = fio::action::read}), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fio::skip_record(51), 0);
  int nelms = 1;
  const tk::stop_info st = tk::catch_stop([&] { inpd13("RESTAR", 0, as, nelms); });
  fio::close(51);
  EXPECT_FALSE(st.stopped) << st.message;
  ele13_set *anter = nullptr, *posic = nullptr;
  return srch_ele13(ele13_db::head, anter, posic, as) ? posic : nullptr;
}

void expect_same_forces(const rmat& r1, const rmat& r2) {
  ASSERT_EQ(r1.size(), r2.size());
  for (std::ptrdiff_t i = 0; i < r1.size(); ++i) EXPECT_EQ(r2.data()[i], r1.data()[i]) << i;
}

}  // namespace

TEST(NbstCurvaturePatch, AMendedSetRestartsExactlyAndADumpWithoutTheMendingStillReads) {
  tk::reset_all();
  tk::card_deck deck("");  // the run log of the read; it resets the modules
  tk::tmpdir dir;
  const double f[3] = {0.3, -0.2, 0.45};
  ele13_set& s = irregular_model(7u, held::free, false);
  lift(f, 1e-4);
  forces(s);
  const std::vector<std::string> recs = dump_set(s, dir.file("a.rst"));

  ele13_set* c = read_set(dir.file("a.rst"), "COPY");
  ASSERT_NE(c, nullptr);
  c->sname = "SHEET";
  EXPECT_TRUE(dump_set(*c, dir.file("b.rst")) == recs);
  lift(f, 2e-4);
  expect_same_forces(forces(s), forces(*c));

  // The same dump with every element record cut back to the form without
  // the mending: the elements keep the bending of the sides' rotations.
  std::vector<std::string> old = recs;
  int cut = 0;
  for (std::string& r : old)
    if (r.size() == 1100) {
      r.resize(636);
      ++cut;
    }
  ASSERT_EQ(cut, s.nelem);
  write_records(dir.file("old.rst"), old);
  ele13_set* o = read_set(dir.file("old.rst"), "OLD");
  ASSERT_NE(o, nullptr);
  for (int k = 1; k <= o->nelem; ++k) EXPECT_EQ(o->pelems(k).p->bend.form, 0) << k;
  for (ele13* e = s.head.get(); e; e = e->next.get()) {
    e->bend = ele14_db::bend14{};
    e->k0 = fvec<double, 3>{};
  }
  s.mend_stale = true;
  lift(f, 3e-4);
  expect_same_forces(forces(s), forces(*o));
  // which the mended set does not give.
  const rmat unmended = forces(s), mended = forces(*c);
  double differ = 0.0;
  for (std::ptrdiff_t i = 0; i < mended.size(); ++i)
    differ = std::max(differ, std::abs(mended.data()[i] - unmended.data()[i]));
  EXPECT_GT(differ, 0.0);
}
