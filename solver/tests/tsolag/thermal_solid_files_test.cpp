// The files of the thermo-mechanical solids TSOLAG and TSSOLA on sets laid
// out by hand: the mesh block, the history header and records and the
// complete-result records against records built by hand (von Mises stress
// 0 for a hydrostatic state, |s| for a uniaxial one, the plastic strain of
// a yielding material only, the TSSOLA faces extrapolated by isg and psg);
// the restart section dumped, read back through the restart driver and
// dumped again byte for byte, with its checks; the export block, binary and
// cards, imported into a new set (labels shifted by ADD, or renumbered
// FROM by their places in a node set) and over the set it came from, with
// the NVARE stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "ssolag/solid_shell_sets.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"
#include "tsolag/ele27_db.h"
#include "tssolag/ele28_db.h"

using namespace vosk;
namespace tk = vosk::testkit;
using ele27_db::ele27;
using ele27_db::ele27_set;
using ele28_db::ele28;
using ele28_db::ele28_set;

namespace {

std::string payload(const fio::record& r) { return {r.payload().begin(), r.payload().end()}; }

fio::record reals(std::initializer_list<double> v) {
  fio::record r;
  for (double x : v) r.r8(x);
  return r;
}

fio::record ints(std::initializer_list<int> v) {
  fio::record r;
  for (int x : v) r.i4(x);
  return r;
}

// von Mises stress of (100, 40, 10, 5, 0, -3): p = 50, deviators 50, -10,
// -40; 1.5 (2500 + 100 + 1600 + 2 (25 + 9)) = 6402.
const double vm_sample = std::sqrt(6402.0);

// Distinct reals with full mantissas.
struct values {
  double x = 0.1;
  double next() { return x = x * 1.0137 + 0.3141592653589793; }
  void fill(double* p, std::ptrdiff_t n) {
    for (std::ptrdiff_t k = 0; k < n; ++k) p[k] = next();
  }
};

constexpr int import_unit = 71;

// Nodes 1 to 16 (labels 101 .. 108 and 201 .. 208); section position 1
// (number 7) on a yielding material of type 4 with three extra values and
// 7 internal variables, position 2 (number 9) on an elastic one of type 4
// with 7 internal variables.
class ThermalSolidFiles : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    for (int u : {10, 16, 17, 21, 22, 46, 50, 51, import_unit}) fio::close(u);
    gvar_db::overw = gvar_db::inter = gvar_db::renum = gvar_db::seque = false;
    gvar_db::lab1 = 0;
    deck.reset();
  }
  // A stop closes the run's files: each stop case starts from a fresh deck.
  void fresh() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    tk::solag_boxes b;
    b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.nodes();
    mat_dba::mater& hot = tk::add_material(1, 4, {{3, 2}}, std::vector<double>(40, 1.0));
    mat_dba::mater& cold = tk::add_material(2, 4, {}, std::vector<double>(40, 1.0));
    mat_dba::section& s1 = tk::solag_section(7, 0, &hot);
    s1.iprop(2) = 7;
    s1.secdef(5) = 3;
    tk::solag_section(9, 0, &cold).iprop(2) = 7;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  std::string open(int unit, const std::string& name, bool text = false) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(unit, path,
                        {.f = text ? fio::form::formatted : fio::form::unformatted, .st = fio::status::replace}),
              0);
    return path;
  }
  // A set of elements labelled labels on the sections secs, on the first
  // and the second box in turn, appended to its module's list.
  template <class S>
  static S& make(std::unique_ptr<S>& head, S*& tail, const std::string& name, int ngaus,
                 const std::vector<int>& labels, const std::vector<int>& secs) {
    using E = std::remove_reference_t<decltype(*head->head)>;
    auto s = std::make_unique<S>();
    s->sname = name;
    s->ngaus = ngaus;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      auto e = std::make_unique<E>();
      e->numel = labels[k];
      e->matno = secs[k];
      for (int i = 1; i <= 8; ++i) e->lnods(i) = int(k % 2) * 8 + i;
      solid_shell::add_element(std::move(e), s->head, s->tail);
    }
    s->nelem = int(labels.size());
    S& r = *s;
    solid_shell::add_set(std::move(s), head, tail);
    return r;
  }
  static ele27_set& set27(const std::string& name, int ngaus, const std::vector<int>& labels,
                          const std::vector<int>& secs) {
    ele27_set& s = make(ele27_db::head, ele27_db::tail, name, ngaus, labels, secs);
    s.gpc.allocate(3, ngaus);
    return s;
  }
  static ele28_set& set28(const std::string& name, int ngaus, const std::vector<int>& labels,
                          const std::vector<int>& secs) {
    return make(ele28_db::head, ele28_db::tail, name, ngaus, labels, secs);
  }
  template <class E>
  static E& at(E* head, int k) {
    for (int i = 1; i < k; ++i) head = head->next.get();
    return *head;
  }
  template <class E>
  static void stresses(E& e, int g, std::initializer_list<double> v) {
    int i = 1;
    for (double x : v) e.stint(i++, g) = x;
  }
  // Every dumped set of both types and the driver's closing word.
  std::string dump(const std::string& name) {
    const std::string path = open(50, name);
    for (const ele27_set* s = ele27_db::head.get(); s; s = s->next.get()) ele27_db::dump27(*s);
    for (const ele28_set* s = ele28_db::head.get(); s; s = s->next.get()) ele28_db::dump28(*s);
    wrec(50, fio::record().text("ENDSET", 6));
    fio::close(50);
    return path;
  }
  // The sets of path read back by the restart driver's element section.
  tk::stop_info restart(const std::string& path) {
    ele27_db::reset();
    ele28_db::reset();
    EXPECT_EQ(fio::open(51, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    tk::stop_info st = tk::catch_stop([] { rest_el(); });
    fio::close(51);
    return st;
  }
  // The file on the import unit with B1 taken, as the import driver leaves
  // it; sections 7 and 9 of the file are those of the model.
  void open_import(const std::string& path, bool inter, bool overw) {
    fio::close(import_unit);
    ASSERT_EQ(fio::open(import_unit, path,
                        {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    ASSERT_EQ(fio::skip_record(import_unit), 0);
    gvar_db::fimpo = import_unit;
    gvar_db::inter = inter;
    gvar_db::overw = overw;
    mat_dba::snn = imat(2, 2);
    mat_dba::snn(1, 1) = mat_dba::snn(2, 1) = 7;
    mat_dba::snn(1, 2) = mat_dba::snn(2, 2) = 9;
  }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

// Element 5 (yielding section, its point 8 uniaxial at -150 with plastic
// strain 0.02, its point 1 hydrostatic), element 9 (elastic section, the
// sample state at point 1, a gausv whose row 7 is no plastic strain);
// requests on the last point of element 5 (code 5 * 8) and the first of
// element 9 (code 8 * 8 + 1).
TEST_F(ThermalSolidFiles, TsolagMeshBlockHistoryAndResultRecords) {
  const std::string f17 = open(17, "m.f17"), f16 = open(16, "m.f16");
  ele27_set& s = set27("BLOCK", 8, {5, 9}, {1, 2});
  s.locax = 3;
  s.angdf = {{10, 20, 30}};
  ele27& a = at(s.head.get(), 1);
  ele27& b = at(s.head.get(), 2);
  b.angle = {{1, 2, 3}};
  stresses(a, 1, {50, 50, 50, 0, 0, 0});
  stresses(a, 8, {-150, 0, 0, 0, 0, 0});
  a.gausv.allocate(7, 8);
  a.gausv(7, 8) = 0.02;
  stresses(b, 1, {100, 40, 10, 5, 0, -3});
  b.gausv.allocate(7, 8);
  b.gausv(7, 1) = 0.5;
  s.nreqs = 2;
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 40;
  s.ngrqs(2) = 65;
  ele27_db::mase27(s);
  EXPECT_EQ(s.narch, 21);
  ele27_db::outd27(s, true, true, 0, 0.25);
  for (int u : {16, 17, 21}) fio::close(u);

  const std::vector<std::string> m = tk::dump_records(f17);
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0], payload(fio::record().i4(27).i4(2).text("BLOCK", 30)));
  EXPECT_EQ(m[1], payload(ints({8, 8, 11, 3})));  // 8 + the section's three extra values
  EXPECT_EQ(m[2], payload(ints({5, 7, 101, 102, 103, 104, 105, 106, 107, 108})));
  EXPECT_EQ(m[3], payload(ints({9, 9, 201, 202, 203, 204, 205, 206, 207, 208})));
  EXPECT_EQ(m[4], payload(reals({10, 20, 30})));
  EXPECT_EQ(m[5], payload(reals({0, 0, 0})));
  EXPECT_EQ(m[6], payload(reals({1, 2, 3})));

  const std::vector<std::string> h = tk::dump_records(deck->dir().file("m.p21"));
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0], payload(ints({2, 9, 40, 65})));
  EXPECT_EQ(h[1], payload(fio::record().i4(27).text("BLOCK", 30).text("S_xx S_yy S_zz S_xy S_xz S_yz Eps  Eqs  S_y  ", 45)));
  EXPECT_EQ(h[2], payload(reals({0.25})));
  EXPECT_EQ(h[3], payload(reals({-150, 0, 0, 0, 0, 0, 0.02, 150, 0})));
  EXPECT_EQ(h[4], payload(reals({100, 40, 10, 5, 0, -3, 0, vm_sample, 0})));

  const std::vector<std::string> r = tk::dump_records(f16);
  ASSERT_EQ(r.size(), 16u);
  EXPECT_EQ(r[0], payload(reals({50, 50, 50, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(r[7], payload(reals({-150, 0, 0, 0, 0, 0, 0.02, 150, 0, 0, 0})));
  EXPECT_EQ(r[8], payload(reals({100, 40, 10, 5, 0, -3, 0, vm_sample, 0, 0, 0})));
  EXPECT_EQ(r[15], payload(reals({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
  for (const std::string& line : deck->listing()) EXPECT_EQ(line.find("STRESSES"), std::string::npos) << line;
}

// A section of four extra values reports the plastic strain as 0, and an
// element without internal variables reports 0 (element 6, uniaxial at
// -80 along z, von Mises 80); the listing table with iwrit 1; the history
// records of a set without requests and a request that names no element.
TEST_F(ThermalSolidFiles, TsolagStandInStrainListingAndRequests) {
  mat_dba::psecs(1).p->secdef(5) = 4;
  const std::string f16 = open(16, "m.f16");
  ele27_set& s = set27("BLOCK", 4, {5, 6}, {1, 1});
  ele27& a = *s.head;
  stresses(a, 4, {-150, 0, 0, 0, 0, 0});
  a.gausv.allocate(7, 4);
  a.gausv(7, 4) = 0.02;
  stresses(*s.tail, 1, {0, 0, -80, 0, 0, 0});
  ele27_db::outd27(s, true, true, 1, 0.25);  // no requests: no history unit is touched
  fio::close(16);
  const std::vector<std::string> r = tk::dump_records(f16);
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[3], payload(reals({-150, 0, 0, 0, 0, 0, 0, 150, 0, 0, 0, 0})));
  // With three extra values the strain is the element's own: none.
  mat_dba::psecs(1).p->secdef(5) = 3;
  open(16, "m.f16");
  ele27_db::outd27(s, false, true, 0, 0.25);
  fio::close(16);
  EXPECT_EQ(tk::dump_records(f16)[4], payload(reals({0, 0, -80, 0, 0, 0, 0, 80, 0, 0, 0})));
  const std::vector<std::string> l = deck->listing();
  const int at = tk::line_at(l, "     STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
  ASSERT_GE(at, 0);
  ASSERT_EQ(l.size(), std::size_t(at) + 11);
  EXPECT_EQ(l[std::size_t(at) + 1], "");
  EXPECT_EQ(l[std::size_t(at) + 2], " ELEM G   S-XX         S-YY         S-ZZ         S-XY         S-XZ         S-YZ"
                                    "         EPST         VMST");
  EXPECT_EQ(l[std::size_t(at) + 6], "    5 4  -0.1500E+03   0.0000E+00   0.0000E+00   0.0000E+00   0.0000E+00   "
                                    "0.0000E+00   0.0000E+00   0.1500E+03   0.0000E+00   0.0000E+00   0.0000E+00   "
                                    "0.0000E+00");

  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 9;  // label 3: no such element
  open(17, "m.f17");
  const tk::stop_info st = tk::catch_stop([&] { ele27_db::mase27(s); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "MASE27: THE HISTORY REQUEST 9 OF SET BLOCK NAMES NO ELEMENT OF THE SET");
}

// Three thickness points; face 1 takes points 1 and 2 with weights (1, 0),
// face 2 points 3 and 2 with (1.5, -0.5): p1 the sample state, p2
// hydrostatic, p3 uniaxial at -150, plastic strains 0.25 g. The section of
// the head element has two post-process groups.
TEST_F(ThermalSolidFiles, TssolaMeshBlockFacesAndListing) {
  mat_dba::section& g = tk::solag_section(11, 0, mat_dba::psecs(1).p->mtbas);
  sec_util::attach_groups(g, {{"A", "A"}, {"B", "B"}});
  const std::string f17 = open(17, "m.f17"), f16 = open(16, "m.f16");
  ele28_set& s = set28("PLATE", 3, {4}, {3});
  s.locax = 2;
  s.angdf = 15.0;
  s.isg(1, 1) = 1;
  s.isg(2, 1) = 2;
  s.psg(1, 1) = 1.0;
  s.psg(2, 1) = 0.0;
  s.isg(1, 2) = 3;
  s.isg(2, 2) = 2;
  s.psg(1, 2) = 1.5;
  s.psg(2, 2) = -0.5;
  ele28& e = *s.head;
  e.angle = 4.0;
  e.alpha = 0.125;
  stresses(e, 1, {100, 40, 10, 5, 0, -3});
  stresses(e, 2, {50, 50, 50, 0, 0, 0});
  stresses(e, 3, {-150, 0, 0, 0, 0, 0});
  e.gausv.allocate(7, 3);
  for (int p = 1; p <= 3; ++p) e.gausv(7, p) = 0.25 * p;
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 12;  // (4 - 1) 3 + 3
  const tk::stop_info st = tk::catch_stop([&] {
    ele28_db::mase28(s);
    ele28_db::outd28(s, true, true, 1, 1.5);
  });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_NE(st.screen.find(fmt::ld(1, 9, 12)), std::string::npos) << st.screen;  // the request list
  for (int u : {16, 17, 21}) fio::close(u);

  const std::vector<std::string> m = tk::dump_records(f17);
  ASSERT_EQ(m.size(), 8u);
  EXPECT_EQ(m[0], payload(fio::record().i4(28).i4(1).text("PLATE", 30)));
  EXPECT_EQ(m[1], payload(ints({2, 8, 10, 2})));
  EXPECT_EQ(m[2], payload(ints({2})));
  fio::record group;
  group.i4(0).i4(1).text("A", 15).text("A", 15);
  for (int k = 0; k < 5; ++k) group.text("", 15);
  EXPECT_EQ(m[3], payload(group));
  EXPECT_EQ(m[5], payload(ints({4, 11, 101, 102, 103, 104, 105, 106, 107, 108})));
  EXPECT_EQ(m[6], payload(reals({15, 0, 0})));
  EXPECT_EQ(m[7], payload(reals({4, 0, 0})));
  const std::vector<std::string> h = tk::dump_records(deck->dir().file("m.p21"));
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[1].substr(0, 4), payload(ints({28})));
  EXPECT_EQ(h[3], payload(reals({-150, 0, 0, 0, 0, 0, 0.75, 150, 0})));

  const std::vector<std::string> r = tk::dump_records(f16);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], payload(reals({100, 40, 10, 5, 0, -3, 0.25, vm_sample})));
  EXPECT_EQ(r[1], payload(reals({-250, -25, -25, 0, 0, 0, 0.875, 225})));
  const std::vector<std::string> l = deck->listing();
  const int at = tk::line_at(l, "     STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
  ASSERT_GE(at, 0);
  ASSERT_EQ(l.size(), std::size_t(at) + 9);
  EXPECT_EQ(l[std::size_t(at) + 2].substr(0, 18), "      G   S-XX    ");
  EXPECT_EQ(l[std::size_t(at) + 3], "elem =     4 alpha=   0.1250E+00");
  EXPECT_EQ(l[std::size_t(at) + 8], "      2  -0.2500E+03  -0.2500E+02  -0.2500E+02   0.0000E+00   0.0000E+00   "
                                    "0.0000E+00   0.8750E+00   0.2250E+03");
}

// A set whose head section has no groups announces 8 values and no M2a.
TEST_F(ThermalSolidFiles, TssolaWithoutGroupsAnnouncesEightValues) {
  const std::string f17 = open(17, "m.f17");
  ele28_set& s = set28("PLATE", 2, {4, 6}, {1, 2});
  s.angdf = 15.0;
  ele28_db::mase28(s);
  fio::close(17);
  const std::vector<std::string> m = tk::dump_records(f17);
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[1], payload(ints({2, 8, 8, 0})));
  EXPECT_EQ(m[3], payload(ints({6, 9, 201, 202, 203, 204, 205, 206, 207, 208})));
  EXPECT_EQ(s.narch, 0);  // no requests: no history file
}

// Both types with every array distinct: a TSOLAG set with SHELL, STABIL
// and CHECK (element 11 with gausv (5, 8), element 12 without), a TSOLAG set
// of no elements and no requests, and a TSSOLA set whose element has a
// gausv of 7 rows and no points (an empty record) and one with none.
TEST_F(ThermalSolidFiles, RestartSectionsReadBackWhole) {
  values v;
  ele27_set& a = set27("HOT", 8, {11, 12}, {1, 2});
  a.shell = a.stabl = a.check = a.gauss = a.small = true;
  a.bbar = false;
  a.fstab = 0.0005;
  a.locax = 2;
  a.plstr = 1;
  a.narch = 23;
  a.btscal = 0.9;
  a.angdf = {{10, 20, 30}};
  v.fill(a.gpc.data(), 24);
  a.nreqs = 2;
  a.ngrqs = ivec(2);
  a.ngrqs(1) = 83;
  a.ngrqs(2) = 96;
  for (ele27* e = a.head.get(); e; e = e->next.get()) {
    e->gauss = true;
    v.fill(e->dvol.data(), 8);
    v.fill(e->angle.data(), 3);
    v.fill(e->cartd.data(), 192);
    v.fill(e->stint.data(), 48);
    v.fill(e->stabe.data(), 12);
    v.fill(e->bmthg.data(), 24);
    v.fill(e->strpl.data(), 56);
    v.fill(e->pwork.data(), 24);
    v.fill(e->therf.data(), 3);  // not in the file
    e->nfdas.allocate(2, 8, 4);
    e->jacin.allocate(2, 2, 8);
    v.fill(e->nfdas.data(), 64);
    v.fill(e->jacin.data(), 32);
  }
  a.head->gausv.allocate(5, 8);
  v.fill(a.head->gausv.data(), 40);
  set27("EMPTY", 4, {}, {});
  ele28_set& t = set28("PLATE", 3, {4, 6}, {2, 1});
  t.gauss = t.small = true;
  t.angdf = 15;
  t.locax = 1;
  t.btscal = 0.8;
  t.beta = {{0.1, 0.2, 0.3}};
  t.isg = {{1, 2, 3, 2}};
  v.fill(t.psg.data(), 4);
  t.initialminthickness = 0.5;
  for (ele28* e = t.head.get(); e; e = e->next.get()) {
    e->angle = v.next();
    e->alpha = v.next();
    v.fill(e->dvol.data(), 3);
    v.fill(e->cdq.data(), 64);
    v.fill(e->cartd.data(), 8);
    v.fill(e->nfdas.data(), 64);
    v.fill(e->area.data(), 8);
    v.fill(e->jacin.data(), 8);
    v.fill(e->stint.data(), 18);
    v.fill(e->strpl.data(), 21);
    v.fill(e->pwork.data(), 9);
  }
  t.head->gausv.allocate(7, 0);

  const std::string first = dump("a.rst");
  const std::vector<std::string> rec = tk::dump_records(first);
  // HOT: S1 to S5; per element E1, E2, (E3), E4, E5, E6; S6. EMPTY: S1 to
  // S5. PLATE: S1 to S5; E1 to E5 (E4 empty) and E1, E2, E3, E5. ENDSET.
  const std::vector<std::size_t> sizes = {6,  36, 4,  88, 192, 48, 8 * 251, 320, 768, 288, 640, 48, 8 * 251, 768,
                                          288, 640, 8, 6, 36, 4, 88, 96,    6,   36,  4,   120, 12, 48,  1256,
                                          144, 0,  240, 48, 1256, 144, 240, 6};
  ASSERT_EQ(rec.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(rec[k].size(), sizes[k]) << "record " << k + 1;
  EXPECT_EQ(rec[1], "TSOLAGHOT" + std::string(27, ' '));
  EXPECT_EQ(rec[23], "TSSOLAPLATE" + std::string(25, ' '));
  EXPECT_EQ(rec[5], payload(ints({11, 1, 1, 2, 3, 4, 5, 6, 7, 8, 5, 8})));
  EXPECT_EQ(rec[27], payload(ints({4, 2, 1, 2, 3, 4, 5, 6, 7, 8, 7, 0})));

  ASSERT_FALSE(restart(first).stopped);
  ASSERT_NE(ele27_db::head, nullptr);
  const ele27_set& ra = *ele27_db::head;
  EXPECT_EQ(ra.sname, "HOT");
  EXPECT_EQ(ra.nelem, 2);
  EXPECT_EQ(ra.narch, 23);
  EXPECT_TRUE(ra.check && ra.shell && ra.stabl && !ra.bbar);
  EXPECT_TRUE(ra.head->gauss && ra.tail->gauss);
  EXPECT_EQ(ra.head->therf, (fvec<double, 3>{}));
  EXPECT_FALSE(ra.tail->gausv.allocated());
  ASSERT_NE(ra.next, nullptr);
  EXPECT_EQ(ra.next->sname, "EMPTY");
  EXPECT_EQ(ra.next->head, nullptr);
  ASSERT_NE(ele28_db::head, nullptr);
  EXPECT_EQ(ele28_db::head->head->gausv.size(1), 7);
  EXPECT_EQ(ele28_db::head->head->fac, (fvec<double, 2>{{1.0, 1.0}}));
  EXPECT_FALSE(ele28_db::head->tail->gausv.allocated());
  // Dumped again, the file is the same byte for byte.
  EXPECT_TRUE(tk::slurp(dump("b.rst")) == tk::slurp(first));
}

// A node beyond the model and a Gauss-point count other than 4 or 8 in a
// TSOLAG section, an extrapolation point beyond ngaus in a TSSOLA one.
TEST_F(ThermalSolidFiles, ADamagedRestartSectionStops) {
  struct row {
    const char* what;
    std::size_t record, offset;
    int value;
    std::string message;
  } rows[] = {
      {"node", 5, 8, 99,
       "REST27: THE RESTART FILE IS DAMAGED: NODE 99 IN RECORD E1 OF ELEMENT 1 OF THE TSOLAG SET IS NOT IN 1 TO 16"},
      {"points", 3, 80, 6,
       "INPD27: THE RESTART FILE IS DAMAGED: A GAUSS-POINT COUNT OTHER THAN 4 OR 8 IN RECORD S4 OF THE TSOLAG SET "
       "HOT"},
      {"isg", 3, 104, 4,
       "INPD28: THE RESTART FILE IS DAMAGED: THICKNESS POINT 4 IN RECORD S4 OF THE TSSOLA SET PLATE IS NOT IN 1 TO 3"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ele27_db::reset();
    ele28_db::reset();
    if (std::string(r.what) == "isg") {
      ele28_set& t = set28("PLATE", 3, {4}, {1});
      t.isg = {{1, 2, 3, 2}};
    } else {
      set27("HOT", 8, {11}, {1});
    }
    std::vector<std::string> rec = tk::dump_records(dump("a.rst"));
    std::memcpy(rec[r.record].data() + r.offset, &r.value, 4);
    const std::string path = open(50, "b.rst");
    for (const std::string& p : rec) wrec(50, fio::record().bytes(p.data(), p.size()));
    fio::close(50);
    const tk::stop_info st = restart(path);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
}

// Element 5 (section 7, gausv (7, 8)) and element 6 (section 9, none) on
// the first box, exported with internal variables and imported as a new
// set with the labels shifted by ADD 100 (onto the second box); then over
// the set it came from, whose element 6 meanwhile holds a gausv (released)
// and whose element 5 is labelled 15 (noted in the run log); then into a
// section that keeps fewer variables.
TEST_F(ThermalSolidFiles, TsolagExportAndImport) {
  values v;
  ele27_set& s = set27("HOT", 8, {5, 6}, {1, 2});
  at(s.head.get(), 2).lnods = s.head->lnods;
  s.shell = true;
  s.locax = 3;
  s.small = true;
  s.angdf = {{10, 20, 30}};
  for (ele27* e = s.head.get(); e; e = e->next.get()) v.fill(e->angle.data(), 3);
  s.head->gausv.allocate(7, 8);
  v.fill(s.head->gausv.data(), 56);
  const std::string path = deck->dir().file("a.bin");
  ASSERT_EQ(fio::open(46, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  ele27_db::expo27(s, false, 1);
  fio::close(46);
  const std::vector<std::string> r = tk::dump_records(path);
  ASSERT_EQ(r.size(), 7u);  // B1, B2; E1, E2, E3; E1, E2
  EXPECT_EQ(r[0], payload(ints({27})));
  EXPECT_EQ(r[1], payload(fio::record().i4(2).i4(8).reals(s.angdf).l4(true).l4(true).l4(true).i4(3)));
  EXPECT_EQ(r[2], payload(ints({5, 7, 101, 102, 103, 104, 105, 106, 107, 108}).reals(s.head->angle)));
  EXPECT_EQ(r[3], payload(ints({7})));
  EXPECT_EQ(r[4], payload(fio::record().reals(s.head->gausv)));
  EXPECT_EQ(r[6], payload(ints({0})));

  open_import(path, true, false);
  gvar_db::renum = true;
  gvar_db::lab1 = 100;
  int nel = 0, nelms = 1;
  tk::stop_info st = tk::catch_stop([&] { inpd27("IMPORT", nel, 0, "NEW", nelms); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 2);
  EXPECT_EQ(nel, 2);
  const ele27_set& n = *s.next;
  EXPECT_EQ(n.sname, "NEW");
  EXPECT_EQ(n.nelem, 2);
  EXPECT_EQ(n.ngaus, 8);
  EXPECT_FALSE(n.gauss || n.check);
  EXPECT_TRUE(n.shell && n.small && n.bbar);
  EXPECT_EQ(n.locax, 3);
  EXPECT_EQ(n.angdf, s.angdf);
  EXPECT_EQ(n.head->lnods, (fvec<int, 8>{{9, 10, 11, 12, 13, 14, 15, 16}}));
  EXPECT_EQ(n.head->matno, 1);
  EXPECT_EQ(n.tail->matno, 2);
  EXPECT_EQ(n.head->angle, s.head->angle);
  EXPECT_FALSE(n.head->gauss);
  EXPECT_TRUE(n.head->nfdas.allocated());
  ASSERT_TRUE(n.head->gausv.allocated());
  EXPECT_TRUE(std::equal(n.head->gausv.data(), n.head->gausv.data() + 56, s.head->gausv.data()));
  EXPECT_FALSE(n.tail->gausv.allocated());

  s.head->numel = 15;
  s.tail->gausv.allocate(7, 8);
  open_import(path, true, true);
  st = tk::catch_stop([&] { inpd27("IMPORT", nel, 0, "HOT", nelms); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 2);
  EXPECT_EQ(s.head->numel, 15);
  EXPECT_FALSE(s.tail->gausv.allocated());
  EXPECT_NE(deck->run_log().find(" import set element label changed from     15 to      5"), std::string::npos);

  mat_dba::psecs(1).p->iprop(2) = 6;
  open_import(path, true, false);
  st = tk::catch_stop([&] { inpd27("IMPORT", nel, 0, "OTHER", nelms); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "error in NVARE: number of internal variables");
}

// The binary form of TSSOLA with alpha, imported without renumbering; the
// file written without internal variables, imported with the setting off
// and the labels renumbered FROM 201 by their places in the node set
// 108, 107, ..., 101 (label 101, the eighth, becomes 208), leaves gausv
// unallocated.
TEST_F(ThermalSolidFiles, TssolaExportAndImport) {
  ele28_set& s = set28("PLATE", 3, {4}, {1});
  s.angdf = 15;
  s.small = true;
  s.locax = 1;
  s.beta = {{0.1, 0.2, 0.3}};
  s.head->angle = 2.5;
  s.head->alpha = 0.125;
  s.head->gausv.allocate(7, 3);
  for (int k = 0; k < 21; ++k) s.head->gausv.data()[k] = k + 0.5;
  for (int itask : {1, 0}) {
    SCOPED_TRACE(itask);
    const std::string path = deck->dir().file("a" + std::to_string(itask) + ".bin");
    ASSERT_EQ(fio::open(46, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    ele28_db::expo28(s, false, itask);
    fio::close(46);
    const std::vector<std::string> r = tk::dump_records(path);
    ASSERT_EQ(r.size(), itask == 1 ? 6u : 3u);
    EXPECT_EQ(r[0], payload(fio::record().i4(28).text("PLATE", 30)));
    EXPECT_EQ(r[1], payload(fio::record().i4(1).i4(3).r8(15).l4(true).i4(1).reals(s.beta)));
    EXPECT_EQ(r[2], payload(ints({4, 7, 101, 102, 103, 104, 105, 106, 107, 108}).r8(2.5)));
    if (itask == 1) {
      EXPECT_EQ(r[3], payload(reals({0.125})));
    }

    open_import(path, itask == 1, false);
    if (itask == 0) {
      gvar_db::renum = gvar_db::seque = true;
      gvar_db::lab1 = 200;
      meshmo_db::numpo = 8;
      meshmo_db::nodset = ivec(8);
      for (int p = 1; p <= 8; ++p) meshmo_db::nodset(p) = 109 - p;
    }
    int nelms = 1;
    const std::string name = "NEW" + std::to_string(itask);
    const tk::stop_info st = tk::catch_stop([&] { inpd28("IMPORT", 0, name, nelms); });
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(nelms, 2);
    const ele28_set& n = *ele28_db::tail;
    EXPECT_EQ(n.sname, name);
    EXPECT_FALSE(n.gauss);
    EXPECT_TRUE(n.small);
    EXPECT_EQ(n.locax, 1);
    EXPECT_EQ(n.beta, s.beta);
    EXPECT_EQ(n.head->lnods, itask == 1 ? s.head->lnods : (fvec<int, 8>{{16, 15, 14, 13, 12, 11, 10, 9}}));
    EXPECT_EQ(n.head->angle, 2.5);
    EXPECT_EQ(n.head->alpha, itask == 1 ? 0.125 : 0.0);
    EXPECT_EQ(n.head->gausv.allocated(), itask == 1);
    if (itask == 1) {
      EXPECT_EQ(n.head->gausv(7, 3), 20.5);
    }
  }
}

// The cards: a TSSOLA set of no elements with SMALL, a TSOLAG element
// (its angles on a continuation line) and its eight internal variables a
// point (seven on the line of the point number, the eighth behind five
// blanks).
TEST_F(ThermalSolidFiles, ExportCards) {
  ele28_set& t = set28("PLATE", 3, {}, {});
  t.angdf = 15;
  t.small = true;
  t.beta = {{0.15, 0.15, 0.5}};
  ele27_set& s = set27("HOT", 4, {5}, {1});
  s.head->angle = {{1, 2, 3}};
  s.head->gausv.allocate(8, 4);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 8; ++i) s.head->gausv(i, j) = i + 10 * j;
  const std::string path = open(10, "a.txt", true);
  ele28_db::expo28(t, true, 0);
  ele27_db::expo27(s, true, 0);
  ele27_db::expo27(s, true, 1);
  fio::close(10);
  const std::vector<std::string> want = {
      "  ELS_NAME:PLATE  ELM_TYPE: TSSOLAG  NELEM:      0",
      "          NREQS = 0 , NGAUS = 3 ANGLE:   0.1500E+02 \\",
      "          SMALL  BETA =  0.150000  0.150000  0.500000",
      "  ELS_NAME:HOT  ELM_TYPE: TSOLAG  NELEM:      1",
      "          NREQS = 0  NNODE = 8  NGAUS = 4 ANGLE:   0.0000E+00  0.0000E+00  0.0000E+00",
      "      5  7       101    102    103    104    105    106    107    108 \\",
      "  0.1000E+01  0.2000E+01  0.3000E+01",
      "INTERNAL_VARIABLES",
      "         5",
      "    1  0.1100E+02  0.1200E+02  0.1300E+02  0.1400E+02  0.1500E+02  0.1600E+02  0.1700E+02",
      "       0.1800E+02",
  };
  const std::string text = tk::slurp(path);
  std::string head;
  for (const std::string& l : want) head += l + "\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("\n    4  0.4100E+02"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "END_INTERNAL\n");
}
