// The restart section and the export block of TLBST sets: the record
// lengths from the layout (no S5, 13 integers in E1, 101 reals in E2), a dump
// holding an LBST and a TLBST set read back by the restart reader with each
// set taking exactly its own records (dumped again: the same bytes), pwork
// not kept; the binary export with the type 24 imported into a new set,
// the springback option refused, and the cards labelled LBST with vertex
// labels in 10 columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/ele14_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/spb_db.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

std::vector<int> ints_of(const std::string& rec) {
  std::vector<int> v(rec.size() / 4);
  std::memcpy(v.data(), rec.data(), v.size() * 4);
  return v;
}

// Four nodes labelled 3, 5, 7, 9; section 1 SHELL2 of two layers and four
// internal variables on a type-4 material; the TLBST set PLATE of elements
// 11 (nodes 1 2 3, patch node 4 across side 2) and 12 (nodes 1 3 4), every
// field of its own value; element 11 holds gausv, element 12 none; both a
// non-zero pwork.
ele24_set& tlbst_fields_set(int nreqs) {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  for (int k = 1; k <= 4; ++k) npo_db::label(k) = 2 * k + 1;
  tk::lbst_section(tk::add_thermal4(1, 210000, 0.3, 7.8e-9), 12, 2, 1.0, 1).iprop(2) = 4;
  ele24_set& s = tk::tlbst_set("PLATE", {{11, {1, 2, 3}}, {12, {1, 3, 4}}});
  double x = 0.5;
  for (int k = 1; k <= 2; ++k) {
    ele24& e = *s.pelems(k).p;
    e.lside(k) = 3 - k;
    e.area1 = x += 1.0;
    e.lb = x += 1.0;
    e.angle = x += 1.0;
    for (double* v : {e.a.data(), e.b.data()})
      for (int i = 0; i < 12; ++i) v[i] = x += 0.25;
    for (int i = 1; i <= 3; ++i) e.ci(i) = x += 0.5, e.stra0(i) = x += 0.5, e.stra1(i) = x += 0.125;
    for (int i = 1; i <= 10; ++i) e.stint(i) = i;
    for (int i = 1; i <= 3; ++i) e.pwork(i) = x += 2.0;
    e.stres.allocate(3, 2);
    for (double& v : e.stres) v = x += 1.5;
  }
  ele24& a = *s.pelems(1).p;
  a.lnods(5) = 4;
  a.angle = 30.0;
  s.pelems(2).p->angle = -15.0;
  a.gausv.allocate(4, 2);
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= 4; ++i) a.gausv(i, l) = 10 * l + i;
  s.nreqs = nreqs;
  s.ngrqs = ivec(nreqs);
  for (int i = 1; i <= nreqs; ++i) s.ngrqs(i) = 10 + i;
  s.narch = 22;
  s.logst = true;
  s.lside = true;
  s.gauss = true;
  s.angdf = 12.5;
  s.locax = 2;
  s.nnode = 6;
  return s;
}

void open_dump(const std::string& path) {
  ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
}

void end_dump() {
  fio::record r;
  ASSERT_EQ(fio::write_record(50, r.text("ENDSET", 6)), 0);
  fio::close(50);
}

void write_block(const ele24_set& s, bool ascii, int itask, const std::string& path) {
  const int unit = ascii ? 10 : 46;
  fio::open_options o{.f = ascii ? fio::form::formatted : fio::form::unformatted, .st = fio::status::replace};
  ASSERT_EQ(fio::open(unit, path, o), 0);
  expo24(s, ascii, itask);
  ASSERT_EQ(fio::close(unit), 0);
}

}  // namespace

TEST(TlbstRestart, TheRecordsFollowTheLayoutAndAMixedDumpReadsBackAsItWasWritten) {
  tk::card_deck deck("");
  ele24_set& s = tlbst_fields_set(2);
  // An LBST set before it in the dump, on a SHELL2 section of its own.
  tk::lbst_shell2(tk::add_plastic1(2, 210000, 0.3), 3, 1.0, 4, 0.0);
  ele14_db::ele14_set& l = tk::lbst_set("LEFT", {{21, {2, 3, 4}}}, 2);
  l.pelems(1).p->stres.allocate(3, 3);
  l.pelems(1).p->stres = 0.25;
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  open_dump(a);
  ele14_db::dump14(l);
  dump24(s);
  end_dump();

  const std::vector<std::string> recs = tk::dump_records(a);
  const std::size_t first = 8;  // the LBST set's records: S1 to S5, E1 to E3
  // S1 to S4, E1 to E4 of element 11, E1 to E3 of element 12, H1, ENDSET.
  const std::vector<std::size_t> sizes = {6, 36, 4, 48, 52, 816, 48, 64, 52, 816, 48, 8, 6};
  ASSERT_EQ(recs.size(), first + sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(recs[first + k].size(), sizes[k]) << k;
  EXPECT_EQ(recs[first + 1], "TLBST PLATE" + std::string(25, ' '));
  EXPECT_EQ(ints_of(recs[first + 3].substr(44)), std::vector<int>{6});  // nnode ends S4
  EXPECT_EQ(ints_of(recs[first + 4]), (std::vector<int>{11, 1, 1, 2, 3, 0, 4, 0, 2, 0, 0, 4, 2}));
  EXPECT_EQ(ints_of(recs[first + 8]), (std::vector<int>{12, 1, 1, 3, 4, 0, 0, 0, 0, 1, 0, 0, 2}));

  ele14_db::reset();
  ele24_db::reset();
  ASSERT_EQ(fio::open(51, a, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  rest_el();
  fio::close(51);
  ASSERT_TRUE(ele14_db::head && ele24_db::head);
  EXPECT_EQ(ele14_db::head->sname, "LEFT");
  const ele24_set& r = *ele24_db::head;
  EXPECT_EQ(r.nelem, 2);
  EXPECT_EQ(r.nnode, 6);
  ASSERT_EQ(r.pelems.size(), 2);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(r.pelems(k).p->pwork, (fvec<double, 3>{}));
  EXPECT_EQ(r.pelems(1).p->gausv.size(1), 4);
  EXPECT_FALSE(r.pelems(2).p->gausv.allocated());
  open_dump(b);
  ele14_db::dump14(*ele14_db::head);
  dump24(r);
  end_dump();
  EXPECT_TRUE(tk::slurp(a) == tk::slurp(b));
}

TEST(TlbstExport, TheBinaryBlockCarriesType24AndImportsIntoANewSet) {
  tk::card_deck deck("");
  ele24_set& s = tlbst_fields_set(0);
  const std::string path = deck.dir().file("plate.bin");
  write_block(s, false, 1, path);
  const std::vector<std::string> r = tk::dump_records(path);
  ASSERT_EQ(r.size(), 9u);  // X1, X2, X3 to X6 of element 11, X3, X4, X6 of element 12
  EXPECT_EQ(ints_of(r[0].substr(0, 4)), std::vector<int>{24});
  EXPECT_EQ(r[0].substr(4), "PLATE" + std::string(25, ' '));
  EXPECT_EQ(ints_of(r[2].substr(0, 32)), (std::vector<int>{11, 1, 3, 5, 7, 0, 9, 0}));
  EXPECT_EQ(ints_of(r[3]), (std::vector<int>{4, 2}));
  EXPECT_EQ(ints_of(r[7]), (std::vector<int>{0, 0}));

  constexpr int unit = 71;
  ASSERT_EQ(fio::open(unit, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  ASSERT_EQ(fio::skip_record(unit), 0);  // X1, read by the import driver
  gvar_db::fimpo = unit;
  gvar_db::inter = true;
  gvar_db::overw = false;
  mat_dba::snn(1, 1) = 1;
  mat_dba::snn(2, 1) = 1;
  int nelms = 1;
  const tk::stop_info st = tk::catch_stop([&] { inpd24("IMPORT", 0, "COPY", nelms); });
  fio::close(unit);
  gvar_db::inter = false;
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 2);
  ele24_set *anter = nullptr, *copy = nullptr;
  ASSERT_TRUE(srch_ele24(head, anter, copy, "COPY"));
  EXPECT_EQ(copy->nelem, 2);
  EXPECT_EQ(copy->angdf, 12.5);
  EXPECT_EQ(copy->locax, 2);
  for (int k = 1; k <= 2; ++k) {
    const ele24& e = *copy->pelems(k).p;
    EXPECT_EQ(e.numel, 10 + k);
    EXPECT_EQ(e.matno, 1);
    EXPECT_EQ(e.stres.size(2), 2);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(e.stint(i), double(i));
  }
  const ele24& a = *copy->pelems(1).p;
  ASSERT_TRUE(a.gausv.allocated());
  EXPECT_EQ(a.gausv(3, 2), 23.0);
  EXPECT_FALSE(copy->pelems(2).p->gausv.allocated());  // the element cards give none either
}

TEST(TlbstExport, TheSpringbackPassStopsAndTheCardsAreThoseOfLbstWithWideLabels) {
  tk::card_deck deck("");
  ele24_set& s = tlbst_fields_set(0);
  spb_db::spbrvs = true;
  const std::string bin = deck.dir().file("plate.bin");
  ASSERT_EQ(fio::open(46, bin, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  const tk::stop_info st = tk::catch_stop([&] { expo24(s, false, 1); });
  fio::close(46);
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "SPBACK: spring-forward with TLBST Not possible yet");
  EXPECT_TRUE(tk::dump_records(bin).empty());  // nothing of the set was written
  write_block(s, false, 0, bin);               // pass 0 does not look at the option
  EXPECT_EQ(tk::dump_records(bin).size(), 4u);
  spb_db::spbrvs = false;

  const std::string path = deck.dir().file("plate.exp");
  write_block(s, true, 0, path);
  EXPECT_EQ(tk::lines_of(path), (std::vector<std::string>{
                                    "  ELS_NAME:PLATE  ELM_TYPE: LBST   NELEM:      2",
                                    "          NREQS = 0   ANGLE:   0.1250E+02   LOCAL = Y",
                                    "     11  1            3         5         7  0.3000E+02",
                                    "     12  1            3         7         9 -0.1500E+02",
                                }));
}
