// The section block of the complete-result file: the FLC labels of the
// sections with their distinct list, the curve blocks in the strain measure
// of their input, the section records and the fracture curves they name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "input/fio.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "matdb/wrt_mat_db.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Writes hand-built sections, forming limit curves and fracture curves to a temporary unformatted
// file on unit 17, then reads it back and compares it record by record. The helpers put their data
// straight into the global lists, so no input deck is parsed. A test first fills the lists, then
// calls wrt_mat_db or wrflc, and closes the unit before a cursor opens the same path. Since the
// lists and counters are global, they are reset before and after each test.
class PostMaterialData : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  // Initialised from dir, so it has to stay declared after it: members are built in declaration
  // order.
  std::string path = dir.file("m.f17");
  void SetUp() override {
    tk::reset_all();
    ASSERT_EQ(fio::open(17, path, {fio::form::unformatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }

  // A section with the given integer and real properties.
  static void section(int secno, int secty, std::vector<int> ip, std::vector<double> rp, int mabas = 1) {
    auto s = mat_dba::ini_sect();
    s->secno = secno;
    s->secty = secty;
    s->mabas = mabas;
    // The counts come from the argument lists, not from the arrays, which get at least one slot
    // even when a list is empty. An empty rp therefore gives secdef(2) = 0 beside an rprop of size
    // 1, and the second section of the distinct-label test must come back with no real values.
    s->secdef(1) = int(ip.size());
    s->secdef(2) = int(rp.size());
    s->secdef(3) = 7;
    s->iprop.allocate(std::max<int>(1, int(ip.size())));
    for (std::size_t i = 0; i < ip.size(); ++i) s->iprop(int(i) + 1) = ip[i];
    s->rprop.allocate(std::max<int>(1, int(rp.size())));
    for (std::size_t i = 0; i < rp.size(); ++i) s->rprop(int(i) + 1) = rp[i];
    mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
    // Rebuilt after each added section, so psecs covers the whole list by the time the writer
    // runs.
    mat_dba::set_psecs();
  }
  // Each point fills one column of cv, the first coordinate in row 1 and the second in row 2; read
  // back, the points appear as x1, y1, x2, y2. Only lmls can be chosen, because it is the one
  // limit the strain-measure test expects to be converted.
  static void flc(int lbl, int sttyp, std::vector<std::pair<double, double>> pts, double lmls = 0.01) {
    auto f = flc_db::new_flc();
    f->lbl = lbl;
    f->sttyp = sttyp;
    f->npt = int(pts.size());
    f->cv.allocate(2, std::max<int>(1, f->npt));
    for (int i = 0; i < f->npt; ++i) {
      f->cv(1, i + 1) = pts[std::size_t(i)].first;
      f->cv(2, i + 1) = pts[std::size_t(i)].second;
    }
    f->lmm = 0.1;
    f->lmps = 0.25;
    f->lmls = lmls;
    f->lmt = 0.3;
    flc_db::add_flc(std::move(f), flc_db::hpflc, flc_db::tpflc);
    ++flc_db::nflc;
  }
  static void tfc(int lbl, std::vector<std::pair<double, double>> pts) {
    auto t = tfc_db::new_tfc();
    t->lbl = lbl;
    t->npt = int(pts.size());
    t->cv.allocate(2, std::max<int>(1, t->npt));
    for (int i = 0; i < t->npt; ++i) {
      t->cv(1, i + 1) = pts[std::size_t(i)].first;
      t->cv(2, i + 1) = pts[std::size_t(i)].second;
    }
    // Four different limits, so that a swapped pair shows up in the comparison with {1, 2, 3, 4}.
    t->lmm = 1.0;
    t->lmps = 2.0;
    t->lmls = 3.0;
    t->lmt = 4.0;
    tfc_db::add_tfc(std::move(t), tfc_db::hptfc, tfc_db::tptfc);
    ++tfc_db::ntfc;
  }
  // Unit 17 must be closed before the cursor reads the path, or buffered records could be absent.
  // The section count is taken from nusect, so the helpers have to keep it in step with the list;
  // the final check catches surplus records.
  rs::f17 read_back() {
    fio::close(17);
    rs::cursor c(path);
    rs::f17 m;
    rs::read_sections(c, mat_dba::nusect, m);
    EXPECT_TRUE(c.done()) << "records left after the section block";
    return m;
  }
};

TEST_F(PostMaterialData, OneShellSectionWithTheBuiltInCurveAndNoFractureCurve) {
  flc_db::ini_flc_db();
  section(5, 11, {3, 0, 0, 0}, {1.5e-3, 0.5, 2.0});
  mat_dba::wrt_mat_db();
  const rs::f17 m = read_back();
  EXPECT_EQ(m.flcs, std::vector<int>{0});
  ASSERT_EQ(m.nfl, 1);
  const rs::curve_block& b = m.flc[0];
  EXPECT_EQ(b.lbl, 0);
  EXPECT_EQ(b.kind, 1);
  EXPECT_EQ(b.npt, 7);
  EXPECT_EQ(b.limits, (std::vector<double>{0.1, std::numbers::pi / 36.0, 0.005, 0.2}));
  // Seven points of two values each; index 13 is thus the second coordinate of the last point.
  ASSERT_EQ(b.points.size(), 14u);
  EXPECT_EQ(b.points[0], -0.2);
  EXPECT_EQ(b.points[1], 0.53);
  EXPECT_EQ(b.points[13], 0.47);
  ASSERT_EQ(m.sections.size(), 1u);
  const rs::section_rec& s = m.sections[0];
  EXPECT_EQ(s.secno, 5);
  EXPECT_EQ(s.secty, 11);
  EXPECT_EQ(s.n_i, 4);
  EXPECT_EQ(s.n_r, 3);
  EXPECT_EQ(s.code, 7);
  EXPECT_EQ(s.iprop, (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(s.rprop, (std::vector<double>{1.5e-3, 0.5, 2.0}));
  EXPECT_FALSE(s.has_tfc);
}

// Label 3 is expected ahead of label 0 although the built-in curve was set up first: the order
// follows the sections, not the curve list. The per-section list keeps repeats, {3, 3, 0, 0},
// while only two curve blocks are written.
TEST_F(PostMaterialData, DistinctLabelsInOrderOfFirstUseAndTheFractureCurvesNamed) {
  flc_db::ini_flc_db();
  flc(3, 1, {{0.0, 0.3}});
  tfc(7, {{-0.3, 0.9}, {0.6, 0.2}});
  // SHELL2 carries its TFC in iprop(5); the second names a TFC that does not
  // exist; the BEAM section has no curves; the SOLID section has no base
  // material, so it adds no label.
  section(1, 12, {1, 0, 3, 0, 7}, {1.0});
  section(2, 12, {1, 0, 3, 0, 9}, {});
  section(3, 42, {}, {2.0, 3.0});
  // With mabas = -1 the 8 in iprop(3) must not reach the label list, where this section shows 0;
  // the 7 in iprop(4) must still bring its fracture curve.
  section(4, 0, {1, 0, 8, 7}, {}, -1);
  mat_dba::wrt_mat_db();
  const rs::f17 m = read_back();
  EXPECT_EQ(m.flcs, (std::vector<int>{3, 3, 0, 0}));
  ASSERT_EQ(m.nfl, 2);
  EXPECT_EQ(m.flc[0].lbl, 3);
  EXPECT_EQ(m.flc[1].lbl, 0);
  ASSERT_EQ(m.sections.size(), 4u);
  EXPECT_TRUE(m.sections[0].has_tfc);
  EXPECT_EQ(m.sections[0].tfc.lbl, 7);
  EXPECT_EQ(m.sections[0].tfc.npt, 2);
  EXPECT_EQ(m.sections[0].tfc.limits, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(m.sections[0].tfc.points, (std::vector<double>{-0.3, 0.9, 0.6, 0.2}));
  EXPECT_FALSE(m.sections[1].has_tfc);
  EXPECT_TRUE(m.sections[1].rprop.empty());
  EXPECT_EQ(m.sections[2].secty, 42);
  EXPECT_TRUE(m.sections[2].iprop.empty());
  EXPECT_FALSE(m.sections[2].has_tfc);
  // A SOLID section names its TFC in iprop(4), with or without a material.
  EXPECT_TRUE(m.sections[3].has_tfc);
  EXPECT_EQ(m.sections[3].tfc.lbl, 7);
}

// Calls wrflc directly, so the file holds curve blocks alone and is read with a bare cursor. For
// example, lmls = 0.02 becomes 2.0 in percent and ln(1.02) in logarithmic strain, and the point
// (-0.1, 0.4) becomes (-10, 40) or (ln 0.9, ln 1.4).
TEST_F(PostMaterialData, CurvesGoBackInTheStrainMeasureOfTheirInput) {
  // Stored as engineering strain fractions: percent gives 100 times the
  // value, logarithmic ln(1 + value); the angles and fractions stay.
  flc(1, 1, {{-0.1, 0.4}}, 0.02);
  flc(2, 2, {{-0.1, 0.4}, {0.2, 0.5}}, 0.02);
  flc(3, 3, {{-0.1, 0.4}}, 0.02);
  flc(4, 5, {{-0.1, 0.4}}, 0.02);
  // Label 6 is never added; it exercises the lookup that finds nothing.
  for (int l : {1, 2, 3, 4, 6}) wrflc(l, 17);
  fio::close(17);
  rs::cursor c(path);
  const struct {
    int lbl, kind, npt;
    std::vector<double> limits, points;
  } expect[] = {
      {1, 1, 1, {0.1, 0.25, 0.02, 0.3}, {-0.1, 0.4}},
      {2, 2, 2, {0.1, 0.25, 2.0, 0.3}, {-10.0, 40.0, 20.0, 50.0}},
      {3, 3, 1, {0.1, 0.25, std::log(1.02), 0.3}, {std::log(0.9), std::log(1.4)}},
      {4, 5, 1, {}, {}},        // unknown strain type: the first record only
      {6, 1, 0, {0, 0, 0, 0}, {}},  // no such curve: the empty curve
  };
  // The rows must stand in the order of the wrflc calls, since the cursor only moves forward. A
  // curve takes three records: label, kind and point count; four limits; then the points.
  for (const auto& e : expect) {
    rs::rec& r1 = c.next();
    EXPECT_EQ(r1.i4(), e.lbl);
    EXPECT_EQ(r1.i4(), e.kind);
    EXPECT_EQ(r1.i4(), e.npt);
    c.end_of(r1);
    // An unknown strain type has no further records, so reading on here would consume the header
    // of the next curve.
    if (e.limits.empty()) continue;
    rs::rec& r2 = c.next();
    for (double x : e.limits) EXPECT_NEAR(r2.r8(), x, 1e-14) << "label " << e.lbl;
    c.end_of(r2);
    rs::rec& r3 = c.next();
    // Eight bytes per value; for the empty curve this requires a third record that is present but
    // has length zero.
    EXPECT_EQ(r3.size(), 8 * e.points.size());
    for (double x : e.points) EXPECT_NEAR(r3.r8(), x, 1e-13) << "label " << e.lbl;
  }
  EXPECT_TRUE(c.done());
}

// Neither label has a curve in the database, as ini_flc_db is not called. Label 12 must still get
// a block with zero points, because the reader expects one block per distinct label; the 2.0 read
// from the last section shows that the records stayed aligned.
TEST_F(PostMaterialData, ALabelWithoutACurveStillKeepsTheSectionsReadable) {
  section(1, 11, {1, 0, 12, 0}, {1.0});
  section(2, 11, {1, 0, 0, 0}, {2.0});
  mat_dba::wrt_mat_db();
  const rs::f17 m = read_back();
  EXPECT_EQ(m.flcs, (std::vector<int>{12, 0}));
  ASSERT_EQ(m.nfl, 2);
  EXPECT_EQ(m.flc[0].lbl, 12);
  EXPECT_EQ(m.flc[0].npt, 0);
  EXPECT_EQ(m.flc[1].lbl, 0);
  ASSERT_EQ(m.sections.size(), 2u);
  EXPECT_EQ(m.sections[1].rprop, std::vector<double>{2.0});
}

}  // namespace
