// SHELQ sets outside the element loop: the option and element cards with
// the arrays each section kind asks for, a set continued by a second block,
// the input stops, the dispatcher's tasks that name a set, activation and
// renumbering, the mesh, history and result records with their listing,
// and the restart section written and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"
#include "shelq/elemt6.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele06_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Six nodes labelled 10 to 60 on a 2 x 1 grid of unit cells,
//   40 50 60
//   10 20 30
// and the SHELL4 sections 1 elastic, 2 resultant plastic, 3 plastic in
// three layers, 4 orthotropic and 5 coupled on a plastic material, 6
// plastic in six layers, 7 of another section type.
class ShelqSets : public ::testing::Test {
 protected:
  void open(const std::string& cards, int ndime = 3) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 6;
    ctrl_db::ndofn = 5;
    npo_db::label = ivec(6);
    npo_db::coord = rmat(ndime, 6);
    npo_db::eule0 = rmat(3, 6);
    npo_db::euler = rmat(9, 6);
    for (int n = 1; n <= 6; ++n) {
      npo_db::label(n) = 10 * n;
      npo_db::coord(1, n) = (n - 1) % 3;
      npo_db::coord(2, n) = (n - 1) / 3;
    }
    mat_dba::mater& el = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& pl = tk::add_plastic1(2, 210000, 0.3);
    const int kinds[7][3] = {{1, 2, 1}, {2, 2, 1}, {2, 0, 3}, {2, 3, 1}, {2, 5, 1}, {2, 0, 6}, {1, 2, 1}};
    for (int s = 1; s <= 7; ++s) tk::add_shell4(kinds[s - 1][0] == 1 ? el : pl, s, kinds[s - 1][1], kinds[s - 1][2]);
    mat_dba::psecs(7).p->secty = 12;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  tk::stop_info input(const std::string& name = "PLATE", int iwrit = 0, const std::string& task = "INPUT") {
    int nelem = 0;
    return tk::catch_stop(
        [&] { inpda6(task, nelem, npo_db::eule0, npo_db::euler, npo_db::coord, iwrit, name, nelms); });
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(ShelqSets, OptionsElementCardsAndASecondBlock) {
  open("NREQS = 2, EULER, ANGLE = 12.5\n1 1 10 20 50 40 30\n2 2 20 30 60 50\n3 3 10 20 50 40\n4 4 10 20 50 40\n"
       "5 5 10 20 50 40\nENDELE\nGAUSS_POINTS\n1 8\n6 1 20 30 60 50\nENDELE\n");
  ASSERT_FALSE(input("PLATE", 1).stopped);
  ele06_set* s = srch_ele06("PLATE");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s->nelem, 5);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(s->ngrqs(2), 8);
  EXPECT_EQ(s->angdf, 12.5);
  EXPECT_EQ(s->locax, 3);
  EXPECT_FALSE(s->gauss);
  EXPECT_EQ(s->elem(1).angle, 30.0);
  EXPECT_EQ(s->elem(2).lnods(2), 3);
  // plastic arrays: a plastic material on a section of kind 0 (layers), 1
  // or 2 only
  struct arrays {
    int ehist, strap, stres;
  };
  const arrays want[5] = {{0, 0, 0}, {20, 32, 0}, {20, 72, 60}, {0, 0, 0}, {0, 0, 0}};
  for (int k = 1; k <= 5; ++k) {
    const ele06& e = s->elem(k);
    EXPECT_EQ(e.ehist.allocated() ? e.ehist.size() : 0, want[k - 1].ehist) << k;
    EXPECT_EQ(e.strap.allocated() ? e.strap.size() : 0, want[k - 1].strap) << k;
    EXPECT_EQ(e.stres.allocated() ? e.stres.size() : 0, want[k - 1].stres) << k;
  }
  // Automatic nodal systems: node 10, a corner, takes the chord from node
  // 40 to node 20 as its first axis; the normal is +Z.
  double m[9];
  inrotm(&npo_db::eule0(1, 1), m);
  const double r = 1 / std::sqrt(2.0);
  const double axes[9] = {r, -r, 0, r, r, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], axes[k], 1e-12) << k;
  EXPECT_EQ(npo_db::euler(1, 1), npo_db::eule0(1, 1));
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "      Automatic Evaluation of Local Nodal Systems Selected"));
  EXPECT_TRUE(tk::has_line(l, "      Element     Secc         Node Numbers             angle  "));
  EXPECT_TRUE(tk::has_line(l, "            1       1     10     20     50     40       30.0000"));

  // The second block: element cards only, no nodal systems.
  npo_db::eule0 = 0.0;
  npo_db::euler = 0.0;
  ASSERT_FALSE(input().stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s->nelem, 6);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(s->elem(6).numel, 6);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(npo_db::eule0(1, n) + npo_db::eule0(2, n) + npo_db::eule0(3, n), 0.0);
}

TEST_F(ShelqSets, BadInputStops) {
  struct row {
    std::string cards, message;
    int ndime = 3;
  };
  const row rows[] = {
      {"ANGLE = 0\n1 1 10 20 50 40\nENDELE\n", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"NREQS = 0\n1 8 10 20 50 40\nENDELE\n", "SHELQ:  Invalid Section Number used"},
      {"NREQS = 0\n1 7 10 20 50 40\nENDELE\n", "SHELQ : Invalid sect. type for SHELQ"},
      {"NREQS = 0\n1 6 10 20 50 40\nENDELE\n", "SHELQ: SECTION 6 HAS 6 LAYERS, AT MOST 5 ARE INTEGRATED"},
      {"NREQS = 0\n1 1 10 20 0 40\nENDELE\n", "ELMDA6: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 50 40\nENDELE\n", "ELMDA6: SHELQ ELEMENTS NEED THREE COORDINATE DIMENSIONS", 2},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.cards);
    open(c.cards, c.ndime);
    const tk::stop_info st = input();
    EXPECT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
  }
  open("");
  EXPECT_EQ(input("PLATE", 0, "IMPORT").message, "INPD06: NON-EXISTENT TASK .");
}

TEST_F(ShelqSets, NamedTasksActivationAndRenumbering) {
  open("NREQS = 0\n1 1 10 20 50 40\n2 1 20 30 60 50\nENDELE\nNREQS = 0\n3 1 10 20 50 40\nENDELE\n");
  ASSERT_FALSE(input("A").stopped);
  ASSERT_FALSE(input("B").stopped);
  esets_db::nelms(6) = 2;
  bool f1 = false, f2 = false;
  auto task = [&](etask t, const std::string& name) {
    elemt6(t, esets_db::nelms, name, nullptr, nullptr, nullptr, nullptr, &f1, &f2);
  };
  task(etask::SEARCH, "C");
  EXPECT_FALSE(f2);
  task(etask::SEARCH, "B");
  EXPECT_TRUE(f2);
  // SURFAC answers only while flag2 is false, and for its set only
  surf_db::surfa.reset();
  task(etask::SURFAC, "A");
  EXPECT_FALSE(surf_db::surfa);
  f2 = false;
  task(etask::SURFAC, "A");
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 2);
  const int quads[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
  int k = 0;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get(), ++k)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(g->nodes(i), quads[k][i - 1]) << k;
  EXPECT_EQ(k, 2);
  // OUTDYN with both flags false writes nothing (no unit is open)
  f1 = f2 = false;
  EXPECT_FALSE(tk::catch_stop([&] { task(etask::OUTDYN, ""); }).stopped);

  // Activation: a node whose first code is taken keeps all its codes.
  npo_db::ifpre = imat(5, 6);
  npo_db::ifpre = 1;
  npo_db::ifpre(1, 6) = 0;
  npo_db::naeul = lvec(6);
  task(etask::NEW, "");
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(npo_db::ifpre(i, n), 0) << n << " " << i;
  EXPECT_EQ(npo_db::ifpre(4, 6), 1);
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(npo_db::naeul(n)) << n;

  // Renumbering: label 60 is gone, the others keep their order.
  npo_db::oldlb = ivec(6);
  for (int n = 1; n <= 6; ++n) npo_db::oldlb(n) = 10 * n;
  ctrl_db::npoin = 5;
  npo_db::label = ivec(5);
  for (int n = 1; n <= 5; ++n) npo_db::label(n) = 10 * n;
  task(etask::UPDLON, "");
  ele06_set& a = *srch_ele06("A");
  ASSERT_EQ(a.nelem, 1);
  ASSERT_EQ(a.elems.size(), 1u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(a.elem(1).lnods(i), quads[0][i - 1]);
  EXPECT_EQ(srch_ele06("B")->nelem, 1);

  // DELETE: the set named, once.
  f2 = false;
  task(etask::DELETE, "A");
  EXPECT_TRUE(f2);
  EXPECT_EQ(srch_ele06("A"), nullptr);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(esets_db::nelms(6), 1);
}

namespace {

// Three elements labelled 1 to 3 on the sections 2 (resultant plastic), 3
// (layers) and 1 (elastic), each with values that tell its fields apart.
ele06_set& filled_set() {
  fill_tables();
  auto s = std::make_unique<ele06_set>();
  s->sname = "PLATE";
  s->angdf = 7.5;
  s->locax = 2;
  s->gauss = true;
  s->narch = 23;
  s->nreqs = 2;
  s->ngrqs = ivec(2);
  s->ngrqs(1) = 1;  // element 1, point 1
  s->ngrqs(2) = 8;  // element 2, point 4
  const int secs[3] = {2, 3, 1};
  for (int k = 1; k <= 3; ++k) {
    ele06 e;
    e.numel = k;
    e.matno = secs[k - 1];
    static constexpr int nodes[3][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {1, 2, 5, 4}};
    e.lnods = {nodes[k - 1][0], nodes[k - 1][1], nodes[k - 1][2], nodes[k - 1][3]};
    e.angle = 10.0 * k;
    make_plastic_arrays(e, *mat_dba::psecs(e.matno).p);
    auto fill = [k](double* p, std::ptrdiff_t n, double base) {
      for (std::ptrdiff_t i = 0; i < n; ++i) p[i] = base * k + 0.001 * double(i);
    };
    fill(e.dvolu.data(), 4, 1.0);
    fill(e.cartd.data(), 32, 2.0);
    fill(e.jacin.data(), 16, 3.0);
    fill(e.stra0.data(), 24, 4.0);
    fill(e.gamm0.data(), 4, 5.0);
    for (int g = 1; g <= 4; ++g) {
      for (int i = 1; i <= 8; ++i) e.strsg(i, g) = 100.0 * k + 10.0 * g + i;
      e.ambda(1, g) = 0.5;
      e.ambda(2, g) = 1.0 - 0.01 * g;
    }
    if (e.ehist.allocated()) {
      for (int g = 1; g <= 4; ++g) {
        e.ehist(1, g) = 0.01 * g;
        e.ehist(2, g) = 2500.0 * g * g;
        e.ehist(4, g) = 0.1 * g;
      }
      fill(e.strap.data(), e.strap.size(), 6.0);
    }
    if (e.stres.allocated()) fill(e.stres.data(), e.stres.size(), 7.0);
    s->elems.push_back(std::move(e));
  }
  s->nelem = 3;
  ele06_set& r = *s;
  add_ele06(std::move(s));
  return r;
}

// The eleven values of point g of element k: the resultants, then the
// equivalent plastic strain and stress (the root of the stored square of a
// resultant section, the stored thickness average of a layered one, 0 for
// an elastic element) and the thickness ratio.
std::vector<double> expected(int k, int g) {
  std::vector<double> v;
  for (int i = 1; i <= 8; ++i) v.push_back(100.0 * k + 10.0 * g + i);
  v.push_back(k == 3 ? 0.0 : 0.01 * g);
  v.push_back(k == 1 ? 50.0 * g : k == 2 ? 2500.0 * g * g : 0.0);
  v.push_back(1.0 - 0.01 * g);
  return v;
}

void expect_reals(rs::rec& r, const std::vector<double>& want) {
  ASSERT_EQ(r.size(), 8 * want.size());
  for (double w : want) EXPECT_NEAR(r.r8(), w, 1e-12 * std::max(1.0, std::abs(w)));
}

}  // namespace

TEST_F(ShelqSets, MeshHistoryAndResultRecords) {
  open("");
  ele06_set& s = filled_set();
  const std::string mesh = deck->dir().file("m.f17"), f16 = deck->dir().file("m.f16");
  ASSERT_EQ(fio::open(17, mesh, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  ASSERT_EQ(fio::open(16, f16, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  masel6(s);
  fio::close(17);
  EXPECT_GT(s.narch, 20);
  auto recs = rs::records(mesh);
  ASSERT_EQ(recs.size(), 8u);
  for (int v : {6, 3}) EXPECT_EQ(recs[0].i4(), v);
  EXPECT_EQ(recs[0].s(30), "PLATE" + std::string(25, ' '));
  for (int v : {4, 4, 11}) EXPECT_EQ(recs[1].i4(), v);
  const int secno[3] = {2, 3, 1};
  for (int k = 1; k <= 3; ++k) {
    rs::rec& r = recs[std::size_t(1 + k)];
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r.i4(), secno[k - 1]);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.i4(), 10 * s.elem(k).lnods(i));
    EXPECT_EQ(recs[std::size_t(4 + k)].r8(), 10.0 * k + 7.5);
  }

  outdy6(true, true, s, 1, 0.25);
  fio::close(16);
  fio::close(s.narch);
  auto hist = rs::records(deck->dir().file("m.p" + std::to_string(s.narch)));
  ASSERT_EQ(hist.size(), 5u);
  for (int v : {2, 11, 1, 8}) EXPECT_EQ(hist[0].i4(), v);
  EXPECT_EQ(hist[1].i4(), 6);
  EXPECT_EQ(hist[1].s(30), "PLATE" + std::string(25, ' '));
  EXPECT_EQ(hist[1].s(55), "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  EPS_BEPS_TTh_rt");
  EXPECT_EQ(hist[2].r8(), 0.25);
  expect_reals(hist[3], expected(1, 1));
  expect_reals(hist[4], expected(2, 4));
  auto res = rs::records(f16);
  ASSERT_EQ(res.size(), 12u);
  for (int k = 1; k <= 3; ++k)
    for (int g = 1; g <= 4; ++g) expect_reals(res[std::size_t(4 * (k - 1) + g - 1)], expected(k, g));

  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "     STRESSES FOR SHELL ELEMENTS"));
  const int at = tk::line_at(l, "      Element No.    1");
  ASSERT_GE(at, 1);
  const std::vector<std::string> want = {
      "      ----------------",
      " g.p.      N-xx         N-yy         N-xy        Eepd      Equi.Stres   Lambda",
      "  1     0.11100E+03  0.11200E+03  0.11300E+03  0.10000E-01 0.50000E+02 0.99000",
      "  2     0.12100E+03  0.12200E+03  0.12300E+03  0.20000E-01 0.10000E+03 0.98000",
      "  3     0.13100E+03  0.13200E+03  0.13300E+03  0.30000E-01 0.15000E+03 0.97000",
      "  4     0.14100E+03  0.14200E+03  0.14300E+03  0.40000E-01 0.20000E+03 0.96000",
      " G.p.     M-xx           M-yy           M-xy           Q-x            Q-y",
      "  1    0.114000E+03   0.115000E+03   0.116000E+03   0.117000E+03   0.118000E+03"};
  ASSERT_LE(std::size_t(at) + want.size(), l.size());
  for (std::size_t j = 0; j < want.size(); ++j) EXPECT_EQ(l[std::size_t(at) + 1 + j], want[j]) << j;
}

TEST_F(ShelqSets, RestartSectionIsReadBackWhole) {
  open("");
  const ele06_set& s = filled_set();
  const std::vector<ele06> ref(s.elems.begin(), s.elems.end());
  const std::string dump = deck->dir().file("m.rst");
  ASSERT_EQ(fio::open(50, dump, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  dump06(s);
  fio::close(50);
  // the record lengths of the layout: R1 to R4, per element R5, R6 (121
  // reals), R7 (ehist and strap) and R8 (layer stresses) as it holds
  // them, then R9 (the requests)
  std::vector<std::size_t> sizes;
  for (const rs::rec& r : rs::records(dump)) sizes.push_back(r.size());
  const std::vector<std::size_t> want = {6, 36, 4, 32, 24, 968, 8 * (20 + 32), 24, 968, 8 * (20 + 72), 8 * 60,
                                         24, 968, 8};
  EXPECT_EQ(sizes, want);

  auto read_back = [&](int npoin) {
    ele06_db::reset();
    ctrl_db::npoin = npoin;
    EXPECT_EQ(fio::open(51, dump, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
    for (int k = 0; k < 3; ++k) rrec(51, "TEST");  // the driver's records
    const tk::stop_info st = tk::catch_stop([] { rest06_set("PLATE"); });
    fio::close(51);
    return st;
  };
  // A node beyond the model's nodes is a damaged file.
  const tk::stop_info bad = read_back(5);
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.message.find("REST06: THE RESTART FILE IS DAMAGED: NODE 6 IN RECORD R5 OF ELEMENT 2"),
            std::string::npos)
      << bad.message;

  ASSERT_FALSE(read_back(6).stopped);
  const ele06_set* r = srch_ele06("PLATE");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nelem, 3);
  EXPECT_EQ(r->nreqs, 2);
  EXPECT_EQ(r->narch, 23);
  EXPECT_TRUE(r->gauss);
  EXPECT_EQ(r->angdf, 7.5);
  EXPECT_EQ(r->locax, 2);
  ASSERT_EQ(r->ngrqs.size(), 2);
  EXPECT_EQ(r->ngrqs(2), 8);
  ASSERT_EQ(r->elems.size(), 3u);
  auto same = [](const auto& a, const auto& b, std::ptrdiff_t n) {
    for (std::ptrdiff_t i = 0; i < n; ++i)
      if (a.data()[i] != b.data()[i]) return false;
    return true;
  };
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const ele06 &a = r->elems[k], &b = ref[k];
    EXPECT_EQ(a.numel, b.numel);
    EXPECT_EQ(a.matno, b.matno);
    EXPECT_TRUE(same(a.lnods, b.lnods, 4));
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_TRUE(same(a.dvolu, b.dvolu, 4) && same(a.cartd, b.cartd, 32) && same(a.jacin, b.jacin, 16));
    EXPECT_TRUE(same(a.stra0, b.stra0, 24) && same(a.gamm0, b.gamm0, 4) && same(a.strsg, b.strsg, 32));
    EXPECT_TRUE(same(a.ambda, b.ambda, 8));
    ASSERT_EQ(a.ehist.allocated(), b.ehist.allocated());
    ASSERT_EQ(a.stres.allocated(), b.stres.allocated());
    if (b.ehist.allocated()) {
      EXPECT_TRUE(same(a.ehist, b.ehist, 20));
      ASSERT_EQ(a.strap.size(), b.strap.size());
      EXPECT_TRUE(same(a.strap, b.strap, b.strap.size()));
    }
    if (b.stres.allocated()) {
      ASSERT_EQ(a.stres.size(), b.stres.size());
      EXPECT_TRUE(same(a.stres, b.stres, b.stres.size()));
    }
  }
}
