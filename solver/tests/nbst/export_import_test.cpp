// The NBST block of the export file: the binary records of pass 0 (type 13,
// X2 of four fields, a branching entry exported as 0) and pass 1, the set
// cards (the NBST type word, five blanks where SMALL would stand), and the
// import of the records into a new set (no history requests, no history
// unit) and over the set they came from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "nbst_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

constexpr int x13_import_unit = 71;

// Five nodes labelled 3, 5, 7, 9, 11; section 1 (number 4) of two layers
// and five internal variables; the set PLATE of elements 11 (nodes 1 2 3,
// patch node 4 across side 2, a branching side 3) and 12 (nodes 1 3 4).
// Element 11 holds gausv(i, l) = 10 l + i, element 12 none; stint(i) = i.
ele13_set& x13set() {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
  for (int k = 1; k <= 5; ++k) npo_db::label(k) = 2 * k + 1;
  const mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
  mat_dba::section& sec = tk::lbst_shell2(m, 2, 1.0, 5, 0.0);
  sec.secno = 4;
  ele13_set& s = tk::nbst_set("PLATE", {{11, {1, 2, 3, 0, 4, -2}}, {12, {1, 3, 4, 0, 0, 0}}});
  s.angdf = 12.5;
  s.logst = true;
  s.locax = 2;
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 12;
  s.narch = 23;
  ele13& a = *s.pelems(1).p;
  ele13& b = *s.pelems(2).p;
  a.angle = 30.0;
  b.angle = -15.0;
  a.gausv.allocate(5, 2);
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 5; ++i) a.gausv(i, l) = 10 * l + i;
  for (ele13* e : {&a, &b}) {
    e->lb = 1.0;
    for (int i = 1; i <= 10; ++i) e->stint(i) = i;
  }
  return s;
}

void x13write(const ele13_set& s, bool ascii, int itask, const std::string& path) {
  const int unit = ascii ? 10 : 46;
  fio::open_options o{.f = ascii ? fio::form::formatted : fio::form::unformatted, .st = fio::status::replace};
  ASSERT_EQ(fio::open(unit, path, o), 0);
  expo13(s, ascii, itask);
  ASSERT_EQ(fio::close(unit), 0);
}

std::vector<int> x13ints(const std::string& rec) {
  std::vector<int> v(rec.size() / 4);
  std::memcpy(v.data(), rec.data(), v.size() * 4);
  return v;
}

// The file on the import unit with X1 taken, as the import driver leaves
// it; the file's section 4 is section 4 of the model.
void x13open_import(const std::string& path, bool inter, bool overw) {
  ASSERT_EQ(fio::open(x13_import_unit, path,
                      {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  ASSERT_EQ(fio::skip_record(x13_import_unit), 0);
  gvar_db::fimpo = x13_import_unit;
  gvar_db::inter = inter;
  gvar_db::overw = overw;
  mat_dba::snn(1, 1) = 4;
  mat_dba::snn(2, 1) = 4;
}

}  // namespace

TEST(NbstExport, PassZeroHoldsTheSetAndOneRecordPerElement) {
  tk::card_deck deck("");
  const ele13_set& s = x13set();
  const std::string path = deck.dir().file("plate.bin");
  x13write(s, false, 0, path);
  const std::vector<std::string> r = tk::dump_records(path);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(x13ints(r[0].substr(0, 4)), std::vector<int>{13});
  EXPECT_EQ(r[0].substr(4), "PLATE" + std::string(25, ' '));
  // nelem 2, angdf 12.5, logst true (-1), locax 2: no nonrg.
  ASSERT_EQ(r[1].size(), 20u);
  EXPECT_EQ(x13ints(r[1].substr(0, 4)), std::vector<int>{2});
  double angdf = 0.0;
  std::memcpy(&angdf, r[1].data() + 4, 8);
  EXPECT_EQ(angdf, 12.5);
  EXPECT_EQ(x13ints(r[1].substr(12)), (std::vector<int>{-1, 2}));
  // numel, section number, the vertex labels, the patch labels (0 for the
  // free and the branching entry), the angle.
  ASSERT_EQ(r[2].size(), 40u);
  EXPECT_EQ(x13ints(r[2].substr(0, 32)), (std::vector<int>{11, 4, 3, 5, 7, 0, 9, 0}));
  EXPECT_EQ(x13ints(r[3].substr(0, 32)), (std::vector<int>{12, 4, 3, 7, 9, 0, 0, 0}));
  double angle = 0.0;
  std::memcpy(&angle, r[2].data() + 32, 8);
  EXPECT_EQ(angle, 30.0);
}

TEST(NbstExport, TheSetCardsNameNbstAndKeepTheSmallField) {
  for (bool logst : {true, false}) {
    tk::reset_all();
    tk::card_deck deck("");
    ele13_set& s = x13set();
    s.logst = logst;
    const std::string path = deck.dir().file("plate.dat");
    x13write(s, true, 0, path);
    const std::vector<std::string> lines = tk::lines_of(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "  ELS_NAME:PLATE  ELM_TYPE: NBST   NELEM:      2");
    EXPECT_EQ(lines[1], std::string(10, ' ') + "NREQS = 0   ANGLE:   0.1250E+02  " +
                            (logst ? std::string(5, ' ') : std::string("SMALL")) + " LOCAL = Y");
    tk::reset_all();
  }
}

TEST(NbstImport, ANewSetTakesTheElementsWithoutRequestsAndAnOldOneItsState) {
  tk::card_deck deck("");
  const ele13_set& s = x13set();
  const std::string path = deck.dir().file("plate.bin");
  x13write(s, false, 1, path);

  // Into a new set: the labels, sections, vertices (internal numbers) and
  // angles, the patch entries as read, the state of pass 1; the set's
  // options from X2, no requests, no history unit.
  x13open_import(path, true, false);
  int nelms = 1;
  ASSERT_FALSE(tk::catch_stop([&] { inpd13("IMPORT", 0, "COPY", nelms); }).stopped);
  EXPECT_EQ(nelms, 2);
  fio::close(x13_import_unit);
  ele13_set *anter = nullptr, *copy = nullptr;
  ASSERT_TRUE(srch_ele13(ele13_db::head, anter, copy, "COPY"));
  EXPECT_EQ(copy->nelem, 2);
  EXPECT_EQ(copy->nreqs, 0);
  EXPECT_EQ(copy->narch, 0);
  EXPECT_EQ(copy->angdf, 12.5);
  EXPECT_TRUE(copy->logst);
  EXPECT_EQ(copy->locax, 2);
  EXPECT_FALSE(copy->lside);
  EXPECT_EQ(copy->nbs, 0);
  const ele13& a = *copy->pelems(1).p;
  const ele13& b = *copy->pelems(2).p;
  EXPECT_EQ(a.numel, 11);
  EXPECT_EQ(b.numel, 12);
  EXPECT_EQ(a.matno, 1);
  EXPECT_EQ((std::vector<int>{a.lnods(1), a.lnods(2), a.lnods(3)}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.angle, 30.0);
  EXPECT_EQ(b.angle, -15.0);
  ASSERT_TRUE(a.gausv.allocated());
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(a.gausv(i, l), 10 * l + i);
  EXPECT_FALSE(b.gausv.allocated());  // the file holds none for it
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(b.stint(i), i);

  // Over the set it came from: the state only, the options kept.
  ele13_set& old = *ele13_db::head;
  for (int i = 1; i <= 10; ++i) old.pelems(2).p->stint(i) = 0.0;
  x13open_import(path, true, true);
  ASSERT_FALSE(tk::catch_stop([&] { inpd13("IMPORT", 0, "PLATE", nelms); }).stopped);
  fio::close(x13_import_unit);
  EXPECT_EQ(nelms, 2);
  EXPECT_EQ(old.nreqs, 1);
  EXPECT_EQ(old.narch, 23);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(old.pelems(2).p->stint(i), i);
  tk::reset_all();
}
