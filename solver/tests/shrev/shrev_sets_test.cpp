// SHREV sets outside the element loop: the options and element cards with
// the arrays each section asks for, the local angle offsets (an SHRLOC
// block, the chord angles), a set continued by a second block, the input
// stops, the dispatcher's tasks that name a set, activation and
// renumbering, the mesh, history and result records with their listing,
// and the restart section written and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "shrev/ele09_db.h"
#include "shrev/elemt9.h"
#include "shrev_model.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele09_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double sets_pi = std::numbers::pi;
constexpr double degree = 0.0174532925199433;

using ShrevSets = tk::shrev_model;

}  // namespace

TEST_F(ShrevSets, OptionsElementCardsLocalAnglesAndASecondBlock) {
  // AXESCO 5 with three nodes: one offset a node; NGAUS by default 2; the
  // SHRLOC cards out of list order (element 1 after 3 is found past the
  // wrap); section 4 is plastic.
  const std::string cards =
      "NNODE = 3, AXESCO = 5, NREQS = 1\n1 2 1 2 3\n3 4 3 4 5\nENDELE\n"
      "SHRLOC\nIELEM = 3, 10.0, 20.0, 30.0\nIELEM = 1, -45.0, 0.0, 45.0\nENDLOC\nGAUSS_POINTS\n6\n"
      "4 2 5 6 7\nENDELE\nSHRLOC\nIELEM = 4, 90.0, 90.0, 90.0\nENDLOC\n";
  const std::vector<tk::shrev_node> nodes = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
  ASSERT_FALSE(build(nodes, cards, 2, 1, false).stopped);
  ele09_set& s = set();
  EXPECT_EQ(esets_db::nelms(9), 1);
  EXPECT_EQ(s.nnode, 3);
  EXPECT_EQ(s.ngaus, 2);
  EXPECT_EQ(s.nstre, 5);
  EXPECT_EQ(s.axesc, 3);
  EXPECT_EQ(s.nelem, 2);
  EXPECT_EQ(s.ngrqs(1), 6);  // element 3, point 2
  EXPECT_FALSE(s.gauss);
  const double phil1[3] = {-45.0, 0.0, 45.0}, phil3[3] = {10.0, 20.0, 30.0};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(element(1).phil(k), degree * phil1[k - 1]);
    EXPECT_EQ(element(2).phil(k), degree * phil3[k - 1]);
  }
  EXPECT_FALSE(element(1).ehist.allocated());
  ASSERT_TRUE(element(2).ehist.allocated());
  EXPECT_EQ(element(2).ehist.size(), 10);
  EXPECT_EQ(element(2).strap.size(1), 5);
  EXPECT_EQ(element(2).stra0.size(1), 5);
  EXPECT_EQ(element(2).lnods(3), 5);
  const std::vector<std::string> l = deck->listing();
  for (const char* line : {"     Control parameters for beam element", "     No of elements  (NELEM) =         0",
                           "          Plane strain", "          No of stresses  (NSTRE) =  5",
                           "   local cartesian systems for SHREV elements", "       3    4      3      4      5",
                           " -45.00000"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  // The second block (element cards and its own SHRLOC block) extends the
  // set and keeps its options and requests.
  int nelem = 0;
  ASSERT_FALSE(tk::catch_stop([&] {
                 inpda9("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "SHELL", esets_db::nelms(9));
               }).stopped);
  EXPECT_EQ(nelem, 3);
  EXPECT_EQ(esets_db::nelms(9), 1);
  EXPECT_EQ(s.nreqs, 1);
  EXPECT_EQ(element(3).numel, 4);
  EXPECT_EQ(element(3).phil(2), degree * 90.0);

  // ntype 1: three resultants; NGAUS of two nodes by default 1; AXESCO 1.
  ASSERT_FALSE(build({{0, 0}, {1, 0}}, "NNODE = 2, AXESCO = 1\n1 2 1 2\nENDELE\nSHRLOC\nIELEM = 1, 30\nENDLOC\n", 1)
                   .stopped);
  EXPECT_EQ(set().nstre, 3);
  EXPECT_EQ(set().ngaus, 1);
  EXPECT_EQ(set().axesc, 1);
  EXPECT_EQ(element(1).stres.size(1), 3);
  EXPECT_EQ(element(1).phil.size(), 1);
}

TEST_F(ShrevSets, AutomaticAnglesAreTheChordAnglesLessTheMeanNodalAngle) {
  // AXESCO -7 with two nodes: -2 at input, 2 after the chord angles.
  struct row {
    tk::shrev_node a, b;
    double phil;
  };
  const row rows[] = {
      {{0, 0}, {-2, 0}, sets_pi},                      // -x: the acos branch
      {{0, 0}, {0, -3}, 360 * degree - sets_pi / 2},  // -y
      {{0, 0}, {1, -1}, -sets_pi / 4},                // x > 0, y < 0: asin
      {{0, 0}, {-1, -1}, 360 * degree - 3 * sets_pi / 4},
      {{0, 0, 0.2}, {2, 0, 0.4}, -0.3},          // +x less the mean angle
      {{1, 1}, {1, 1}, 0.0},                     // no chord
  };
  for (const row& r : rows) {
    ASSERT_FALSE(build({r.a, r.b}, "NNODE = 2, AXESCO = -7\n1 2 1 2\nENDELE\n", 2, 0, false).stopped);
    EXPECT_EQ(set().axesc, 2);
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(element(1).phil(k), r.phil, 1e-15) << r.b.x << " " << r.b.y;
  }
}

TEST_F(ShrevSets, BadInputStops) {
  struct row {
    std::string cards, message;
    std::function<void()> prepare = nullptr;
  };
  const row rows[] = {
      {"NGAUS = 1\n1 2 1 2\nENDELE\n", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"NNODE = 3, NGAUS = 1\n1 2 1 2 3\nENDELE\n",
       "INPDA9: NNODE = 3 WITH NGAUS = 1 IS NOT A SHREV ELEMENT (2 NODES TAKE 1 OR 2 POINTS, 3 NODES 2 OR 3)"},
      {"NNODE = 4\n1 2 1 2 3 3\nENDELE\n", "INPDA9: NNODE = 4 WITH NGAUS = 3 IS NOT A SHREV ELEMENT"},
      {"NNODE = 2\n1 9 1 2\nENDELE\n", "SHREV:  Invalid Section Number used"},
      {"NNODE = 2\n1 6 1 2\nENDELE\n", "SHREV : Invalid sect. type for SHREV",
       [] { mat_dba::psecs(6).p->secty = 12; }},
      {"NNODE = 2\n1 4 1 2\nENDELE\n", "SHREV:  Invalid Isotropic hard type",
       [] { mat_dba::psecs(4).p->mtbas->matdef(4) = 5; }},
      {"NNODE = 2\n1 2 1 0\nENDELE\n", "ELMDA9: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NNODE = 2\n1 2 1 2 3\nENDELE\n", "ELMDA9: ELEMENT 1 HOLDS 5 NUMBERS, AT MOST 4"},
      {"NNODE = 2, AXESCO = 1\n1 2 1 2\nENDELE\nIELEM = 1, 30\n", "ELMDA9: SHR_LOCAL_SYSTEM EXPECTED ."},
      {"NNODE = 2, AXESCO = 1\n1 2 1 2\nENDELE\nSHRLOC\nIELEM = 2, 30\nENDLOC\n",
       "LOCLA9: element label not found nelem=    2 IN SHREV SET SHELL"},
      {"NNODE = 2, NREQS = 1\n1 2 1 2\nENDELE\nGAUSS_POINTS\n2\n",
       "INPDA9: REQUESTED ELEMENT 2 IS NOT IN SET SHELL"},
      {"NNODE = 2\n1 2 1 2\nENDELE\n", "ELMDA9: SHREV ELEMENTS NEED TWO COORDINATE DIMENSIONS (NDIME = 2)",
       [] { npo_db::coord = rmat(3, 3); }},
      {"NNODE = 2\n1 2 1 2\nENDELE\n", "ELMDA9: SHREV ELEMENTS NEED A ROTATION A NODE (NDOFN = 3)",
       [] { ctrl_db::ndofn = 2; }},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.cards);
    prepare = c.prepare;
    const tk::stop_info st = build({{0, 0}, {1, 0}, {2, 0}}, c.cards, 2, 0, false);
    EXPECT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
  }
  prepare = nullptr;
  // the three lines of the hardening stop, on the listing and the run log
  prepare = [] { mat_dba::psecs(4).p->mtbas->matdef(4) = 5; };
  build({{0, 0}, {1, 0}}, "NNODE = 2\n1 4 1 2\nENDELE\n", 2, 0, false);
  prepare = nullptr;
  EXPECT_TRUE(tk::has_line(deck->listing(), "                      IHNONE,IHLINE,IHLUDW or IHSATU"));
  EXPECT_NE(deck->run_log().find("   use only the following isotropic hardening types:"), std::string::npos);
  int nelem = 0;
  const tk::stop_info st = tk::catch_stop([&] {
    inpda9("IMPORT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "SHELL", esets_db::nelms(9));
  });
  EXPECT_EQ(st.message, "INPDA9: NON-EXISTENT TASK .");
}

TEST_F(ShrevSets, NamedTasksActivationAndRenumbering) {
  // The set SHELL and a second set B of one element.
  ASSERT_FALSE(build({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
                     "NNODE = 3\n1 2 1 2 3\n2 2 3 4 5\nENDELE\nNNODE = 2\n5 2 4 5\nENDELE\n", 2, 0, false)
                   .stopped);
  int nelem = 0;
  ASSERT_FALSE(tk::catch_stop([&] {
                 inpda9("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "B", esets_db::nelms(9));
               }).stopped);
  EXPECT_EQ(esets_db::nelms(9), 2);
  bool f1 = false, f2 = false;
  auto named = [&](etask t, const std::string& name) {
    elemt9(t, esets_db::nelms, name, nullptr, nullptr, nullptr, nullptr, &f1, &f2);
  };
  // NEW: rows 1 to 3 of every node of the sets are 0, whatever they held.
  npo_db::ifpre.fill(1);
  npo_db::ifpre(3, 2) = -4;
  npo_db::ifpre(1, 5) = 0;
  npo_db::naeul = lvec(5);
  named(etask::NEW, "");
  for (int n = 1; n <= 5; ++n) {
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::ifpre(i, n), 0) << n << " " << i;
    EXPECT_TRUE(npo_db::naeul(n)) << n;
  }
  // SEARCH is not answered; SURFAC only while flag2 is false, for its set:
  // the three-node segments join node 1 and the middle node.
  named(etask::SEARCH, "SHELL");
  EXPECT_FALSE(f2);
  surf_db::surfa.reset();
  f2 = true;
  named(etask::SURFAC, "SHELL");
  EXPECT_FALSE(surf_db::surfa);
  f2 = false;
  named(etask::SURFAC, "SHELL");
  EXPECT_TRUE(f2);
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 2);
  const int segs[2][2] = {{1, 2}, {3, 4}};
  int k = 0;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get(), ++k)
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(g->nodes(i), segs[k][i - 1]) << k;
  EXPECT_EQ(k, 2);
  // OUTDYN with both flags false writes nothing (no unit is open).
  f1 = f2 = false;
  EXPECT_FALSE(tk::catch_stop([&] { named(etask::OUTDYN, ""); }).stopped);

  // Renumbering: label 5 is gone, so element 2 of SHELL and B leave.
  npo_db::oldlb = ivec(5);
  for (int n = 1; n <= 5; ++n) npo_db::oldlb(n) = n;
  ctrl_db::npoin = 4;
  npo_db::label = ivec(4);
  for (int n = 1; n <= 4; ++n) npo_db::label(n) = n;
  named(etask::UPDLON, "");
  EXPECT_EQ(srch_ele09("SHELL")->nelem, 1);
  EXPECT_EQ(srch_ele09("B")->nelem, 0);

  // DELETE: the set named, once.
  f2 = false;
  named(etask::DELETE, "SHELL");
  EXPECT_TRUE(f2);
  EXPECT_EQ(srch_ele09("SHELL"), nullptr);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(esets_db::nelms(9), 1);
}

namespace {

// The eight values a point of the plane-strain set below writes: the five
// resultants, the two plastic values (0 without history) and h/h0.
void expect_point(rs::rec& r, const ele09& e, int g) {
  ASSERT_EQ(r.size(), 64u);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(r.r8(), e.stres(k, g)) << k;
  EXPECT_EQ(r.r8(), e.ehist.allocated() ? e.ehist(1, g) : 0.0);
  EXPECT_EQ(r.r8(), e.ehist.allocated() ? std::sqrt(std::abs(e.ehist(2, g))) : 0.0);
  EXPECT_EQ(r.r8(), e.sedef(g));
}

}  // namespace

TEST_F(ShrevSets, MeshHistoryResultAndRestartRecords) {
  // Elements labelled 5 (elastic) and 2 (plastic) of two points, pulled so
  // that the plastic one flows; requests 3 and 4: points 1 and 2 of the
  // element labelled 2.
  ASSERT_FALSE(build({{0, 0}, {1, 0}, {2, 0}}, "NNODE = 2, NGAUS = 2, NREQS = 2\n5 2 1 2\n2 4 2 3\nENDELE\n"
                                              "GAUSS_POINTS\n3 4\n", 2)
                   .stopped);
  npo_db::coora(1, 2) = 1.01;
  npo_db::coora(1, 3) = 2.03;
  npo_db::euler(1, 3) = 0.01;
  forces();
  ASSERT_GT(element(2).ehist(1, 1), 0.0);
  ele09_set& s = set();

  name_db::input_path = deck->dir().path().string();
  name_db::output = "m";
  const std::string mesh = deck->dir().file("m.f17"), f16 = deck->dir().file("m.f16");
  ASSERT_EQ(fio::open(17, mesh, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  ASSERT_EQ(fio::open(16, f16, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  task(etask::WRTPOS);
  fio::close(17);
  EXPECT_GT(s.narch, 20);
  auto recs = rs::records(mesh);
  ASSERT_EQ(recs.size(), 4u);
  for (int v : {9, 2}) EXPECT_EQ(recs[0].i4(), v);
  EXPECT_EQ(recs[0].s(30), "SHELL" + std::string(25, ' '));
  for (int v : {2, 8, 2, 2}) EXPECT_EQ(recs[1].i4(), v);
  for (int v : {2, 1, 2}) EXPECT_EQ(recs[2].i4(), v);
  for (int v : {4, 2, 3}) EXPECT_EQ(recs[3].i4(), v);

  task(etask::OUTDYN, 0.25, nullptr, true, false);
  const std::size_t quiet = deck->listing().size();
  task(etask::OUTDYN, 0.5, nullptr, false, true);
  EXPECT_EQ(deck->listing().size(), quiet);  // iwrit 0: no listing
  outp_db::iwrit = 1;
  task(etask::OUTDYN, 0.75, nullptr, false, true);
  outp_db::iwrit = 0;
  fio::close(16);
  fio::close(s.narch);
  auto hist = rs::records(deck->dir().file("m.p" + std::to_string(s.narch)));
  ASSERT_EQ(hist.size(), 5u);
  for (int v : {2, 8, 3, 4}) EXPECT_EQ(hist[0].i4(), v);
  EXPECT_EQ(hist[1].i4(), 11);
  EXPECT_EQ(hist[1].s(30), "SHELL" + std::string(25, ' '));
  EXPECT_EQ(hist[1].s(40), "N_1  N_2  M_1  M_2  Q_1  EP_B EP_T Lambd");
  EXPECT_EQ(hist[2].r8(), 0.25);
  expect_point(hist[3], element(2), 1);
  expect_point(hist[4], element(2), 2);
  auto res = rs::records(f16);
  ASSERT_EQ(res.size(), 8u);
  for (int k = 0; k < 8; ++k) expect_point(res[std::size_t(k)], element(k % 4 / 2 + 1), k % 2 + 1);
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "     STRESSES FOR BEAM/SHELL 2-D ELEMENTS"));
  // by position: the element labelled 2 is "Element No. 2"
  const int at = tk::line_at(l, "      Element No.    2");
  ASSERT_GE(at, 1);
  EXPECT_EQ(l[std::size_t(at) + 2],
            " g.p.     N1          N2          M1          M2          Q           EPD       Eq-str      h/h0");
  EXPECT_EQ(l[std::size_t(at) + 3].substr(0, 4), "  1 ");
  EXPECT_EQ(l[std::size_t(at) + 3].size(), 4u + 8 * 12);

  // The restart section, and the set read back from it.
  const std::vector<ele09> ref(s.elems.begin(), s.elems.end());
  const std::string dump = deck->dir().file("m.rst");
  ASSERT_EQ(fio::open(50, dump, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  task(etask::DUMPIN);
  fio::close(50);
  std::vector<std::size_t> sizes;
  for (const rs::rec& r : rs::records(dump)) sizes.push_back(r.size());
  // R1 to R5, per element R6 (and R7 for the plastic one), R8
  const std::size_t r6 = 4 * 4 + 8 * (1 + 4 * 2 + 2 * 5 * 2);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 36, 4, 28, 8 * 12, r6, r6, 8 * (10 + 10), 8}));
  const int narch = s.narch;
  const rmat shape = s.shape, deriv = s.deriv;
  const rvec weigh = s.weigh, posgp = s.posgp;
  ele09_db::reset();
  ASSERT_EQ(fio::open(51, dump, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) rrec(51, "TEST");  // the driver's records
  int nelem = 2;
  ASSERT_FALSE(tk::catch_stop([&] {
                 inpda9("RESTAR", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "SHELL", esets_db::nelms(9));
               }).stopped);
  fio::close(51);
  ASSERT_EQ(sets.size(), 1u);
  const ele09_set& b = set();
  EXPECT_EQ(b.nelem, 2);
  EXPECT_EQ(b.narch, narch);
  EXPECT_TRUE(b.gauss);
  EXPECT_EQ(b.ngrqs(2), 4);
  for (int g = 1; g <= 2; ++g) {
    EXPECT_EQ(b.posgp(g), posgp(g));
    EXPECT_EQ(b.weigh(g), weigh(g));
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(b.shape(n, g), shape(n, g));
      EXPECT_EQ(b.deriv(n, g), deriv(n, g));
    }
  }
  for (std::size_t k = 0; k < 2; ++k) {
    const ele09 &e = b.elems[k], &r = ref[k];
    EXPECT_EQ(e.numel, r.numel);
    EXPECT_EQ(e.matno, r.matno);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(e.lnods(i), r.lnods(i));
    for (int g = 1; g <= 2; ++g) {
      EXPECT_EQ(e.jac(g), r.jac(g));
      EXPECT_EQ(e.r0(g), r.r0(g));
      EXPECT_EQ(e.sede0(g), r.sede0(g));
      EXPECT_EQ(e.sedef(g), r.sedef(g));
      for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(e.stra0(j, g), r.stra0(j, g));
        EXPECT_EQ(e.stres(j, g), r.stres(j, g));
        EXPECT_EQ(e.ehist.allocated() ? e.ehist(j, g) : -1.0, r.ehist.allocated() ? r.ehist(j, g) : -1.0);
        EXPECT_EQ(e.strap.allocated() ? e.strap(j, g) : -1.0, r.strap.allocated() ? r.strap(j, g) : -1.0);
      }
    }
  }
}
