// The LBST block of the export file: the binary records of both passes (the
// springback variant included) and the card form, read back by the set
// input into a new set or over an existing one, and the element states that
// do not fit the section they are read into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "mainp/gvar_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

constexpr int lbst_import_unit = 71;

// Four nodes labelled 3, 5, 7, 9; sections 1 and 2 of two layers and five
// internal variables; the set PLATE of elements 11 (nodes 1 2 3, patch node
// 4 across side 2) and 12 (nodes 1 3 4, patch node 2 across side 3).
// Element 11 holds gausv(i, l) = 10 l + i, element 12 none; stint(i) = i.
ele14_set& lbst_export_set() {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  for (int k = 1; k <= 4; ++k) npo_db::label(k) = 2 * k + 1;
  const mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
  tk::lbst_shell2(m, 2, 1.0, 5, 0.0);
  tk::lbst_shell2(m, 2, 1.0, 5, 0.0);
  ele14_set& s = tk::lbst_set("PLATE", {{11, {1, 2, 3}}, {12, {1, 3, 4}}});
  s.angdf = 12.5;
  s.logst = true;
  s.nonrg = false;
  s.locax = 2;
  ele14& a = *s.pelems(1).p;
  ele14& b = *s.pelems(2).p;
  a.lnods(5) = 4;
  b.lnods(6) = 2;
  a.angle = 30.0;
  b.angle = -15.0;
  a.gausv.allocate(5, 2);
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 5; ++i) a.gausv(i, l) = 10 * l + i;
  for (ele14* e : {&a, &b}) {
    e->lb = 1.0;
    for (int i = 1; i <= 10; ++i) e->stint(i) = i;
  }
  return s;
}

void lbst_write_block(const ele14_set& s, bool ascii, int itask, const std::string& path) {
  const int unit = ascii ? 10 : 46;
  fio::open_options o{.f = ascii ? fio::form::formatted : fio::form::unformatted, .st = fio::status::replace};
  ASSERT_EQ(fio::open(unit, path, o), 0);
  expo14(s, ascii, itask);
  ASSERT_EQ(fio::close(unit), 0);
}

// The file on the import unit with X1 taken, as the import driver leaves it;
// the file's section 1 is section 2 of the model.
void lbst_open_import(const std::string& path, bool inter, bool overw) {
  ASSERT_EQ(fio::open(lbst_import_unit, path,
                      {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  ASSERT_EQ(fio::skip_record(lbst_import_unit), 0);
  gvar_db::fimpo = lbst_import_unit;
  gvar_db::inter = inter;
  gvar_db::overw = overw;
  mat_dba::snn(1, 1) = 1;
  mat_dba::snn(2, 1) = 2;
}

tk::stop_info lbst_import(const std::string& name, int& nelms) {
  return tk::catch_stop([&] { inpd14("IMPORT", 0, name, nelms); });
}

std::vector<int> ints_of(const std::string& rec) {
  std::vector<int> v(rec.size() / 4);
  std::memcpy(v.data(), rec.data(), v.size() * 4);
  return v;
}
std::vector<double> reals_of(const std::string& rec, std::size_t from = 0) {
  std::vector<double> v((rec.size() - from) / 8);
  std::memcpy(v.data(), rec.data() + from, v.size() * 8);
  return v;
}

// A record file written item by item, for blocks no export writes.
struct lbst_file {
  explicit lbst_file(const std::string& path) {
    EXPECT_EQ(fio::open(47, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  }
  ~lbst_file() { fio::close(47); }
  void put(const fio::record& r) { EXPECT_EQ(fio::write_record(47, r), 0); }
};

}  // namespace

TEST(LbstExport, PassZeroHoldsTheSetAndOneRecordPerElement) {
  tk::card_deck deck("");
  const ele14_set& s = lbst_export_set();
  const std::string path = deck.dir().file("plate.bin");
  lbst_write_block(s, false, 0, path);
  const std::vector<std::string> r = tk::dump_records(path);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(ints_of(r[0].substr(0, 4)), std::vector<int>{14});
  EXPECT_EQ(r[0].substr(4), "PLATE" + std::string(25, ' '));
  // nelem 2, angdf 12.5, logst true (-1), nonrg false, locax 2.
  ASSERT_EQ(r[1].size(), 24u);
  EXPECT_EQ(ints_of(r[1].substr(0, 4)), std::vector<int>{2});
  EXPECT_EQ(reals_of(r[1].substr(4, 8)), std::vector<double>{12.5});
  EXPECT_EQ(ints_of(r[1].substr(12)), (std::vector<int>{-1, 0, 2}));
  // Label, section number, vertex labels, patch labels (0 on a free side), angle.
  ASSERT_EQ(r[2].size(), 40u);
  EXPECT_EQ(ints_of(r[2].substr(0, 32)), (std::vector<int>{11, 1, 3, 5, 7, 0, 9, 0}));
  EXPECT_EQ(reals_of(r[2], 32), std::vector<double>{30.0});
  EXPECT_EQ(ints_of(r[3].substr(0, 32)), (std::vector<int>{12, 1, 3, 7, 9, 0, 0, 5}));
  EXPECT_EQ(reals_of(r[3], 32), std::vector<double>{-15.0});
}

TEST(LbstImport, ANewSetRebuildsLabelsConnectivitySectionsAndState) {
  for (bool inter : {false, true}) {
    SCOPED_TRACE(inter);
    tk::card_deck deck("");
    ele14_set& s = lbst_export_set();
    const std::string path = deck.dir().file("plate.bin");
    lbst_write_block(s, false, inter ? 1 : 0, path);
    if (inter) {
      // Element 11: X4 (5, 2), X5, X6; element 12: X4 (0, 0), X6.
      const std::vector<std::string> r = tk::dump_records(path);
      ASSERT_EQ(r.size(), 9u);
      EXPECT_EQ(ints_of(r[3]), (std::vector<int>{5, 2}));
      EXPECT_EQ(r[4].size(), 80u);
      EXPECT_EQ(reals_of(r[5]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
      EXPECT_EQ(ints_of(r[7]), (std::vector<int>{0, 0}));
      EXPECT_EQ(r[8].size(), 80u);
    }
    lbst_open_import(path, inter, false);
    int nelms = 1;
    const tk::stop_info st = lbst_import("COPY", nelms);
    fio::close(lbst_import_unit);
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(nelms, 2);
    ele14_set* anter = nullptr;
    ele14_set* copy = nullptr;
    ASSERT_TRUE(srch_ele14(head, anter, copy, "COPY"));
    EXPECT_EQ(copy->nelem, 2);
    EXPECT_EQ(copy->angdf, 12.5);
    EXPECT_TRUE(copy->logst);
    EXPECT_FALSE(copy->nonrg);
    EXPECT_EQ(copy->locax, 2);
    EXPECT_EQ(copy->nreqs, 0);
    EXPECT_FALSE(copy->origl);
    ASSERT_EQ(copy->pelems.size(), 2);
    for (int k = 1; k <= 2; ++k) {
      const ele14& a = *s.pelems(k).p;
      const ele14& b = *copy->pelems(k).p;
      EXPECT_EQ(b.numel, a.numel);
      for (int v = 1; v <= 3; ++v) EXPECT_EQ(b.lnods(v), a.lnods(v));
      EXPECT_EQ(b.matno, 2);  // the file's section 1 is the model's section 2
      EXPECT_EQ(b.angle, a.angle);
      EXPECT_EQ(b.stres.size(1), 3);
      EXPECT_EQ(b.stres.size(2), 2);
      for (int i = 1; i <= 10; ++i) EXPECT_EQ(b.stint(i), inter ? double(i) : 0.0);
    }
    const ele14& a = *copy->pelems(1).p;
    ASSERT_TRUE(a.gausv.allocated());
    for (int l = 1; l <= 2; ++l)
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(a.gausv(i, l), inter ? 10 * l + i : 0.0);
    // Without the state the element is as the cards leave it; with it the
    // file's (0, 0) releases the array.
    EXPECT_EQ(copy->pelems(2).p->gausv.allocated(), !inter);
  }
}

TEST(LbstExport, TheSpringbackOptionWritesElasticStrainsOfEveryLayer) {
  tk::card_deck deck("");
  ele14_set& s = lbst_export_set();
  spb_db::spbrvs = true;
  // A stretch along local axis 1 with a curvature term: the metric of a layer
  // at height z is diag(1.21 + 0.1 z, 1), whose logarithmic strains are
  // (ln C11 / 2, 0, 0). Two layers of the unit thickness at -+0.5/sqrt 3, the
  // thickness ratio 0.8 scaling the heights.
  for (int k = 1; k <= 2; ++k) {
    ele14& e = *s.pelems(k).p;
    e.stra1 = fvec<double, 6>{{1.21, 1.0, 0.0, 0.1, 0.0, 0.0}};
    e.lb = 0.8;
  }
  const std::string path = deck.dir().file("plate.bin");
  lbst_write_block(s, false, 1, path);
  const std::vector<std::string> r = tk::dump_records(path);
  ASSERT_EQ(r.size(), 10u);
  for (std::size_t at : {3u, 7u}) EXPECT_EQ(ints_of(r[at]), (std::vector<int>{4, 2}));
  const double z = 0.5 / std::sqrt(3.0) * 0.8;
  for (int k = 0; k < 2; ++k) {
    const std::vector<double> v = reals_of(r[k == 0 ? 4 : 8]);
    ASSERT_EQ(v.size(), 8u);
    for (int l = 1; l <= 2; ++l) {
      const double e11 = 0.5 * std::log(1.21 + 0.1 * (l == 1 ? -z : z));
      const double* w = &v[std::size_t(4 * (l - 1))];
      const double g = k == 0 ? 10 * l : 0.0;  // gausv(i, l) = 10 l + i on element 11
      EXPECT_NEAR(w[0], 2 * e11 - (k == 0 ? g + 1 : 0.0), 1e-14) << k << l;
      EXPECT_NEAR(w[1], k == 0 ? -(g + 2) : 0.0, 1e-14);
      EXPECT_NEAR(w[2], k == 0 ? -(g + 3) : 0.0, 1e-14);
      EXPECT_EQ(w[3], k == 0 ? g + 4 : 0.0);
    }
  }
}

// The card form: the set and element lines, then the state blocks, whose
// value cards hold six values a line and are read back whole.
TEST(LbstExport, TheCardFormHasTheSetElementAndStateLines) {
  struct row {
    bool logst;
    int locax;
    std::string second;
  };
  const row rows[] = {
      {true, 2, "          NREQS = 0   ANGLE:   0.1250E+02   LOCAL = Y"},
      {false, 1, "          NREQS = 0   ANGLE:   0.1250E+02  SMALL LOCAL = X"},
  };
  for (const row& w : rows) {
    tk::card_deck deck("");
    ele14_set& s = lbst_export_set();
    s.logst = w.logst;
    s.locax = w.locax;
    const std::string path = deck.dir().file("plate.exp");
    lbst_write_block(s, true, 0, path);
    EXPECT_EQ(tk::lines_of(path), (std::vector<std::string>{
                                      "  ELS_NAME:PLATE  ELM_TYPE: LBST   NELEM:      2",
                                      w.second,
                                      "     11  1         3      5      7  0.3000E+02",
                                      "     12  1         3      7      9 -0.1500E+02",
                                  }));
  }
  tk::card_deck deck("");
  const std::string path = deck.dir().file("state.exp");
  ele14_set& s = lbst_export_set();
  // eight variables a layer: a layer's values continue onto a second line
  ele14& a = *s.pelems(1).p;
  a.gausv.allocate(8, 2);
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 8; ++i) a.gausv(i, l) = 10 * l + i;
  lbst_write_block(s, true, 1, path);
  const std::string six = "  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01 /";
  const std::string rest = "  0.7000E+01  0.8000E+01  0.9000E+01  0.1000E+02";
  const std::vector<std::string> lines = tk::lines_of(path);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "INTERNAL_VARIABLES",
                       "        11",
                       "    1  0.1100E+02  0.1200E+02  0.1300E+02  0.1400E+02  0.1500E+02  0.1600E+02 /",
                       "       0.1700E+02  0.1800E+02",
                       "    2  0.2100E+02  0.2200E+02  0.2300E+02  0.2400E+02  0.2500E+02  0.2600E+02 /",
                       "       0.2700E+02  0.2800E+02",
                       "END_INTERNAL",
                       "STINT_VARIABLE",
                       "        11",
                       "     " + six,
                       "     " + rest,
                       "        12",
                       "     " + six,
                       "     " + rest,
                       "STINT_VARIABLE",
                   }));
  // Read back by the card reader: each continued card gives all its values.
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  tk::card_deck back(text);
  const std::vector<std::vector<double>> cards = {
      {},   {11}, {1, 11, 12, 13, 14, 15, 16, 17, 18}, {2, 21, 22, 23, 24, 25, 26, 27, 28},
      {},   {},   {11},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {}};
  for (std::size_t c = 0; c < cards.size(); ++c) {
    SCOPED_TRACE(c);
    const tk::stop_info st = tk::catch_stop([] { c_input::listen("TEST"); });
    ASSERT_FALSE(st.stopped) << st.message;
    ASSERT_EQ(lispa0::nnpar, int(cards[c].size()));
    for (std::size_t k = 0; k < cards[c].size(); ++k) EXPECT_EQ(lispa0::param(int(k) + 1), cards[c][k]) << k;
  }
}

// Over the existing set PLATE: the file's element 21 in place of 11, values
// for one layer and two variables, and (0, 0) for element 12.
TEST(LbstImport, OverwritingKeepsTheSetsLabelsAndReplacesOnlyTheValuesRead) {
  tk::card_deck deck("");
  ele14_set& s = lbst_export_set();
  s.pelems(2).p->gausv.allocate(5, 2);
  const std::string path = deck.dir().file("over.bin");
  {
    lbst_file f(path);
    f.put(fio::record().i4(14).text("PLATE", 30));
    f.put(fio::record().i4(2).r8(0.0).l4(true).l4(false).i4(3));
    f.put(fio::record().i4(21).i4(1).i4(3).i4(5).i4(9).i4(0).i4(0).i4(0).r8(90.0));
    f.put(fio::record().i4(2).i4(1));
    f.put(fio::record().r8(-1.0).r8(-2.0));
    f.put(fio::record().reals(std::vector<double>(10, 0.5).data(), 10));
    f.put(fio::record().i4(12).i4(1).i4(3).i4(7).i4(9).i4(0).i4(0).i4(0).r8(0.0));
    f.put(fio::record().i4(0).i4(0));
    f.put(fio::record().reals(std::vector<double>(10, 0.25).data(), 10));
  }
  lbst_open_import(path, true, true);
  int nelms = 1;
  const tk::stop_info st = lbst_import("PLATE", nelms);
  fio::close(lbst_import_unit);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s.nelem, 2);
  const ele14& a = *s.pelems(1).p;
  EXPECT_EQ(a.numel, 11);
  EXPECT_EQ(a.lnods(3), 3);
  EXPECT_EQ(a.angle, 30.0);
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(a.gausv(i, l), l == 1 && i <= 2 ? -double(i) : 10 * l + i);
  EXPECT_EQ(a.stint(10), 0.5);
  EXPECT_FALSE(s.pelems(2).p->gausv.allocated());
  EXPECT_EQ(s.pelems(2).p->stint(1), 0.25);
  const std::string log = deck.run_log();
  const std::string msg = " import set element label changed from     11 to     21";
  EXPECT_NE(log.find(msg), std::string::npos) << log;
  EXPECT_EQ(log.find(msg), log.rfind(msg));
  EXPECT_EQ(log.find("changed from     12"), std::string::npos);
}

TEST(LbstImport, RecordsThatDoNotFitTheModelStop) {
  struct row {
    int secno, nv, nl;
    bool overw;
    std::string message;
  };
  const row rows[] = {
      {1, 6, 1, false, "error in NLAYR or NVARE"},
      {1, 2, 3, true, "error in NLAYR or NVARE"},
      {7, 0, 0, false, "IMPO14: SECTION 7 OF THE EXPORT FILE HAS NO SECTION IN THIS MODEL"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.message);
    tk::card_deck deck("");
    lbst_export_set();
    const std::string path = deck.dir().file("bad.bin");
    {
      lbst_file f(path);
      f.put(fio::record().i4(14).text("PLATE", 30));
      f.put(fio::record().i4(w.overw ? 2 : 1).r8(0.0).l4(true).l4(false).i4(3));
      f.put(fio::record().i4(11).i4(w.secno).i4(3).i4(5).i4(7).i4(0).i4(0).i4(0).r8(0.0));
      f.put(fio::record().i4(w.nv).i4(w.nl));
      f.put(fio::record().reals(std::vector<double>(18, 1.0).data(), 18));
    }
    lbst_open_import(path, true, w.overw);
    int nelms = 1;
    const tk::stop_info st = lbst_import(w.overw ? "PLATE" : "NEW", nelms);
    fio::close(lbst_import_unit);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, w.message);
  }
}
