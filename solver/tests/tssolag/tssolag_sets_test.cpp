// TSSOLA sets: the set input of a thermal strategy (defaults, corrected
// options, the refusal outside a thermal strategy and of other materials),
// the activation of the displacement and temperature codes, the reference
// geometry of a brick worked out by hand and the LOCAL 2 frame of the
// twin, and the dispatcher's set-up once per set, thickness query and stops
// of the tasks not built yet.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "ssolag/ele23_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"
#include "tssolag/ele28_db.h"
#include "tssolag/elem28.h"

using namespace vosk;
using namespace vosk::ele28_db;
namespace tk = vosk::testkit;

namespace {

// Sections: 1 SOLID on a thermo-elastic material (type 4), 2 SOLID on an
// elastic material (type 1), 3 a shell section, 4 SOLID without base
// material; two bricks of nodes 101-108 and 201-208.
class TssolagSets : public ::testing::Test {
 protected:
  // Starts a fresh model for the given cards, so a test may call it more than once. The
  // temperature codes begin at 1 at every node, which lets a test see which ones the activation
  // has cleared.
  void open(const std::string& cards, bool thermal = true) {
    // The old deck goes before the new one is built: the assignment alone would construct the new
    // deck while the old one still exists and destroy the old one afterwards.
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    tk::solag_boxes b;
    b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.nodes();
    mat_dba::mater& thermo = tk::add_material(1, 4, {}, std::vector<double>(40, 1.0));
    mat_dba::mater& elastic = tk::add_elastic1(2, 210000, 0.3);
    tk::solag_section(1, 0, &thermo);
    tk::solag_section(2, 0, &elastic);
    tk::solag_section(3, 11, &thermo);
    tk::solag_section(4, 0, nullptr);
    ctrl_db::therm = thermal;
    ctrl_db::ndoft = 1;
    npo_db::iftmp = imat(1, ctrl_db::npoin);
    npo_db::iftmp.fill(1);
  }
  // Runs the INPUT task on the deck and hands back a stop as data instead of ending the test;
  // nelms carries the set count out.
  tk::stop_info read(const std::string& name = "HOT") {
    return tk::catch_stop([&] { inpd28("INPUT", 1, name, nelms); });
  }
  // Searches the list by name and returns null when no set was linked under it, which is how the
  // error test shows that a refused set leaves nothing behind.
  static ele28_set* find(const std::string& name) {
    ele28_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    srch_ele28(head, anter, posic, name, found);
    return posic;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

// The second card ends in a ninth number, the angle of 15 degrees; the first leaves it out and
// must get 0.
const std::string two_cards =
    "1 1 101 102 103 104 105 106 107 108\n2 1 201 202 203 204 205 206 207 208 15\nEND_ELEMENTS\n";

}  // namespace

TEST_F(TssolagSets, AThermalStrategyReadsTheSetWithItsDefaults) {
  open("OPTIONS\n" + two_cards + "NEXT\n");
  ASSERT_FALSE(read().stopped);
  // nelms counts sets, not elements: one set with two elements gives 1.
  EXPECT_EQ(nelms, 1);
  ele28_set* s = find("HOT");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 2);
  EXPECT_EQ(s->locax, 3);
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_EQ(s->beta, (fvec<double, 3>{{0.15, 0.15, 0.5}}));
  EXPECT_FALSE(s->small || s->gauss || s->iscomputedinitialminthickness);
  // The minimum starts at the largest double, so that a thickness worked out later is below it.
  EXPECT_EQ(s->initialminthickness, std::numeric_limits<double>::max());
  const ele28& a = *s->head;
  const ele28& b = *s->tail;
  // Connectivities hold the internal node numbers: labels 101 to 108 become 1 to 8.
  EXPECT_EQ(a.lnods, (fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}));
  EXPECT_EQ(a.matno, 1);
  EXPECT_EQ(a.angle, 0.0);
  EXPECT_EQ(b.angle, 15.0);
  EXPECT_EQ(a.fac, (fvec<double, 2>{{1.0, 1.0}}));
  EXPECT_FALSE(a.gausv.allocated());
  for (double v : a.cdq.v) EXPECT_EQ(v, 0.0);
  for (double v : a.stint.v) EXPECT_EQ(v, 0.0);
  for (double v : a.pwork.v) EXPECT_EQ(v, 0.0);
  for (double v : a.strpl.v) EXPECT_EQ(v, 0.0);
  for (double v : a.therf.v) EXPECT_EQ(v, 0.0);
  const std::vector<std::string> l = deck->listing();
  // The columns have fixed widths, so the last node 208 and the angle 15.0000 run together without
  // a blank.
  EXPECT_GE(tk::line_at(l, "     2  1   201   202   203   204   205   206   207   20815.0000"), 0);
}

TEST_F(TssolagSets, CorrectedOptions) {
  open("NGAUS=1, BETA=0.2, 0.3, 0\n" + two_cards + "NEXT\n");
  ASSERT_FALSE(read().stopped);
  ele28_set* s = find("HOT");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ngaus, 2);
  // Only the third factor is corrected, from 0 to 0.05; 0.2 and 0.3 stay as given.
  EXPECT_EQ(s->beta, (fvec<double, 3>{{0.2, 0.3, 0.05}}));
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, " Minimumn number of gauss points is 2 ........"));
  // The listing echoes the factors as they were read, hence 0.00000 here although the set holds
  // 0.05.
  EXPECT_TRUE(tk::has_line(l, " Stabilization factors : 0.20000 0.30000 0.00000"));
}

// Each row breaks one rule and keeps the rest of its input valid up to that point, so the message
// tells which check stopped the run. Section numbers on the cards pick the case: 9 does not exist,
// 3 is a shell, 2 is elastic, 4 has no base material.
TEST_F(TssolagSets, InputErrorsStopTheRun) {
  struct row {
    std::string cards;
    bool thermal;
    std::string message;
  } rows[] = {
      {"OPTIONS\n" + two_cards, false, "TSSOLAG: ONLY FOR THERMO-MECH PROB"},
      {"OPTIONS\n1 9 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true, "ELMD28: Invalid Section Number used"},
      {"OPTIONS\n1 3 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true, "ELMD28: Invalid sect. type for SOLIDS"},
      {"OPTIONS\n1 2 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true, "ELMD28: Invalid Mat. type for SOLIDS"},
      {"OPTIONS\n1 4 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", true,
       "ELMD28: TSSOLAG needs a base material of type 4"},
      {"BTSCAL=0\n" + two_cards, true, "INPD28: BTSCAL must be positive"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    open(r.cards, r.thermal);
    const tk::stop_info st = read();
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    // The set must not be in the list after the stop, whether the error came from the options or
    // from an element card.
    EXPECT_EQ(find("HOT"), nullptr);
  }
  open("");
  const tk::stop_info st = tk::catch_stop([&] { inpd28("OUTPUT", 1, "HOT", nelms); });
  EXPECT_EQ(st.message, "INPD28: NON-EXISTENT TASK .");
}

// Only the first brick is read, so nodes 9 to 16 belong to no element and show what the activation
// leaves alone.
TEST_F(TssolagSets, ActivationClearsTheTemperatureCodesOfItsNodes) {
  open("OPTIONS\n1 1 101 102 103 104 105 106 107 108\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  npo_db::ifpre(1, 2) = -1;  // node 2 held by a condition
  // Unlike the displacement code of node 2, which stays -1, this -1 is overwritten: the activation
  // sets the temperature code of its nodes to 0 whatever it was.
  npo_db::iftmp(1, 3) = -1;  // a fixed temperature before the activation
  esets_db::nelms(28) = nelms;
  esets_db::elsets();
  elemnt(etask::NEW);
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(npo_db::iftmp(1, n), n <= 8 ? 0 : 1);
    EXPECT_EQ(npo_db::ifpre(1, n), n == 2 ? -1 : (n <= 8 ? 0 : 1));
  }
}

namespace {

// A set of one element on the brick of sides a, b, h along x, y, z.
template <class Set, class Elem>
Set& brick_set(std::unique_ptr<Set>& list, double a, double b, double h, int ngaus, int locax) {
  // The corner (1, 2, 3) is off the origin, so a result that depended on the position of the brick
  // would show up in the expected values, which use the sides alone.
  const auto box = tk::solag_box({1, 2, 3}, {a, 0, 0}, {0, b, 0}, {0, 0, h});
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int n = 0; n < 8; ++n) {
    labels.push_back(n + 1);
    pts.push_back(box[std::size_t(n)]);
  }
  tk::solag_nodes(labels, pts);
  list = std::make_unique<Set>();
  list->sname = "B";
  list->ngaus = ngaus;
  list->locax = locax;
  list->head = std::make_unique<Elem>();
  // The list owns its elements through head and next; tail is a plain pointer to the last one and
  // must be set by hand here.
  list->tail = list->head.get();
  list->head->numel = 5;
  for (int i = 1; i <= 8; ++i) list->head->lnods(i) = i;
  list->nelem = 1;
  return *list;
}

}  // namespace

// With a = 2, b = 3 and h = 0.5 the three sides differ, so exchanged axes cannot pass unnoticed.
TEST_F(TssolagSets, TheBrickHasTheGeometryOfItsSidesAsForSsolag) {
  open("");
  const double a = 2.0, b = 3.0, h = 0.5;
  std::unique_ptr<ele28_set> own;
  ele28_set& s = brick_set<ele28_set, ele28>(own, a, b, h, 2, 3);
  int istop = 0;
  gaus28(s.head.get(), npo_db::coord, istop, 0.0, 3, s.isg, s.psg, 2);
  ASSERT_EQ(istop, 0);
  const ele28& e = *s.head;
  const double tol = 1e-14;
  // Two points: each surface from both, (1 + sqrt 3)/2 and (1 - sqrt 3)/2.
  EXPECT_EQ(std::vector<int>(s.isg.v, s.isg.v + 4), (std::vector<int>{1, 2, 1, 2}));
  // Linear extrapolation from points at -+1/sqrt 3 to the faces at -+1: the weights are about
  // 1.366 and -0.366 and add up to 1, so a constant stress is kept.
  const double near = (1 + std::sqrt(3.0)) / 2, far = (1 - std::sqrt(3.0)) / 2;
  EXPECT_NEAR(s.psg(1, 1), near, tol);
  EXPECT_NEAR(s.psg(2, 1), far, tol);
  EXPECT_NEAR(s.psg(1, 2), far, tol);
  EXPECT_NEAR(s.psg(2, 2), near, tol);
  // The volume over the 8 of the natural cube, 2 * 3 * 0.5 / 8 = 0.375, the same at both faces and
  // at the centre.
  for (int f = 1; f <= 3; ++f) EXPECT_NEAR(e.dvol(f), a * b * h / 8, tol);
  for (int f = 1; f <= 2; ++f) {
    // A natural coordinate runs over 2 while x runs over a, so the inverse Jacobian is 2 / a = 1
    // here and 2 / b along y.
    EXPECT_NEAR(e.jacin(1, 1, f), 2 / a, tol);
    EXPECT_NEAR(e.jacin(2, 2, f), 2 / b, tol);
    EXPECT_NEAR(e.jacin(1, 2, f), 0.0, tol);
    EXPECT_NEAR(e.jacin(2, 1, f), 0.0, tol);
    for (int p = 1; p <= 4; ++p) EXPECT_NEAR(e.area(p, f), 0.25, tol);
  }
  // At the centre each of the four in-plane functions is 1/4 and the linear one through the
  // thickness has the slope -+1/h, which gives -+0.5 for h = 0.5.
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(e.cartd(n), (n <= 4 ? -1 : 1) / (4 * h), tol) << n;
  // At the middle of the side between nodes 1 and 4 those two functions are 1/2 and the others 0,
  // so the slope is -+1/(2h) = -+1 at nodes 1, 4, 5 and 8.
  const double nf[8] = {-1, 0, 0, -1, 1, 0, 0, 1};
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(e.nfdas(n, 1, 1), nf[n - 1] / (2 * h), tol) << n;
  const double c1[4] = {-1 / (2 * a), 1 / (2 * a), 1 / (2 * a), -1 / (2 * a)};
  // The derivatives at the same midside point: along y only the end nodes 1 and 4 take part, with
  // -+1/b, while along x all four have the size 1/(2a).
  const double c2[4] = {-1 / b, 0, 0, 1 / b};
  for (int m = 1; m <= 4; ++m) {
    EXPECT_NEAR(e.cdq(m, 1, 1, 1), c1[m - 1], tol) << m;
    EXPECT_NEAR(e.cdq(m, 2, 1, 1), c2[m - 1], tol) << m;
  }

  // The SSOLAG element on the same brick has the same geometry, bit for bit.
  std::unique_ptr<ele23_db::ele23_set> twin;
  ele23_db::ele23_set& t = brick_set<ele23_db::ele23_set, ele23_db::ele23>(twin, a, b, h, 2, 3);
  ele23_db::gaus23(t.head.get(), npo_db::coord, istop, 0.0, 3, t.isg, t.psg, 2);
  const ele23_db::ele23& g = *t.head;
  EXPECT_EQ(std::vector<double>(e.cdq.v, e.cdq.v + 64), std::vector<double>(g.cdq.v, g.cdq.v + 64));
  EXPECT_EQ(std::vector<double>(e.nfdas.v, e.nfdas.v + 64), std::vector<double>(g.nfdas.v, g.nfdas.v + 64));
  EXPECT_EQ(e.dvol, g.dvol);
  EXPECT_EQ(e.cartd, g.cartd);
}

TEST_F(TssolagSets, TheLocalSystemAlongYTakesTheZAxis) {
  // A flat element whose normal is +y: LOCAL 2 gives t2 = n x e_z = +x and
  // t1 = t2 x n = +z (SSOLAG: t2 = n x e_x = -z, t1 = +x). The other axes
  // are those of SSOLAG.
  fmat<double, 3, 8> x;
  // The third side is the thickness: (2,0,0) x (0,0,-1) points to +y, the direction of (0,0.1,0),
  // so the element is not inverted.
  const auto box = tk::solag_box({0, 0, 0}, {2, 0, 0}, {0, 0, -1}, {0, 0.1, 0});
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = box[std::size_t(n - 1)][std::size_t(i - 1)];
  auto axes = [](const fmat<double, 3, 3>& lb) {
    std::vector<double> v(lb.v, lb.v + 9);
    // Rounds to twelve decimals so that the axes can be compared exactly; adding 0.0 turns a -0.0
    // left by the rounding into 0.0.
    for (double& c : v) c = std::round(c * 1e12) / 1e12 + 0.0;
    return v;
  };
  fmat<double, 3, 3> lb, twin;
  lcsy28(lb, x, 2, 0.0);
  // The nine values go column by column: t1 = +z, t2 = +x, n = +y.
  EXPECT_EQ(axes(lb), (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 1, 0}));
  ele23_db::lcsy23(twin, x, 2, 0.0);
  EXPECT_EQ(axes(twin), (std::vector<double>{1, 0, 0, 0, 0, -1, 0, 1, 0}));
  for (int locax : {1, 3}) {
    lcsy28(lb, x, locax, 0.5);
    ele23_db::lcsy23(twin, x, locax, 0.5);
    EXPECT_EQ(axes(lb), axes(twin)) << locax;
  }
}

TEST_F(TssolagSets, TheDispatcherSetsUpOnceAndAnswersItsQueries) {
  open("");
  const std::string debug = deck->dir().file("job.deb");
  // Unit 58 must be open before GAUSSC, which writes the extrapolation table there.
  ASSERT_EQ(fio::open(58, debug, {fio::form::formatted, fio::status::replace}), 0);
  brick_set<ele28_set, ele28>(head, 2.0, 3.0, 0.5, 3, 3);
  tail = head.get();
  esets_db::nelms(28) = 1;
  esets_db::elsets();
  ele28& e = *head->head;
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(head->gauss);
  EXPECT_NEAR(e.dvol(2), 0.375, 1e-15);
  // Without the flush the table could still be in the buffer when the file is read below.
  fio::flush(58);
  // Three points: the extrapolation table goes to the debug file.
  EXPECT_EQ(tk::slurp(debug), "           1           2           2           3\n"
                              "  0.1291E+01 -0.2910E+00 -0.2910E+00  0.1291E+01\n");
  // Values that the set-up would not produce: if the second GAUSSC worked the element out again,
  // they would be overwritten.
  e.dvol(2) = -1.0;
  e.stint(1, 1) = 7.0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(e.dvol(2), -1.0);
  EXPECT_EQ(e.stint(1, 1), 7.0);

  ivec nelms(28);
  double raux1 = 0.0;
  bool flag2 = false;
  // Asked directly, the set answers through flag2 that it was found and through raux1 with its
  // stored thickness.
  elem28(etask::GET_INIMINTHICKNESS, nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2,
         nullptr, &raux1);
  EXPECT_TRUE(flag2);
  EXPECT_EQ(raux1, std::numeric_limits<double>::max());
  // A marker: the thickness tasks below must run without a stop and change neither this global
  // value nor that of the set.
  ctrl_db::initialminthickness = 1.0;
  for (etask t : {etask::THICKN, etask::COMPUTE_INIMINTHICKNESS, etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS,
                  etask::SLUMAS})
    EXPECT_FALSE(tk::catch_stop([&] { elemnt(t); }).stopped);
  EXPECT_EQ(ctrl_db::initialminthickness, 1.0);
  EXPECT_EQ(head->initialminthickness, std::numeric_limits<double>::max());

  // The tasks that write files reach the set: each writes to its unit,
  // and EXPORT finds the set by name.
  for (ele28* e = head->head.get(); e; e = e->next.get()) e->matno = 1;
  const struct {
    const char* task;
    int unit;
  } writers[] = {{"DUMPIN", 50}, {"WRTPOS", 17}, {"OUTDYN", 16}, {"EXPORT", 46}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.task);
    const std::string path = deck->dir().file(std::string(w.task) + ".bin");
    ASSERT_EQ(fio::open(w.unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    // EXPORT uses the two flags in its own way: flag1 selects a binary file and flag2 reports that
    // the name was found. The other tasks get both flags as true.
    const bool exporting = std::string(w.task) == "EXPORT";
    bool binary = false, yes = true, hit = false;
    int option = 0;
    const tk::stop_info st = tk::catch_stop([&] {
      elemnt(w.task,
             {.name = "B", .istop = &option, .flag1 = exporting ? &binary : &yes, .flag2 = exporting ? &hit : &yes});
    });
    // Closed before the file is read, so that the buffered records are on disk.
    fio::close(w.unit);
    EXPECT_FALSE(st.stopped) << st.message;
    EXPECT_FALSE(tk::slurp(path).empty());
    if (exporting) {
      EXPECT_TRUE(hit);
    }
  }
}

TEST_F(TssolagSets, AnInvertedElementIsReportedAndTheNextOneSetUp) {
  open("");
  const double a = 2.0, b = 3.0, h = 0.5;
  std::unique_ptr<ele28_set> own;
  ele28_set& s = brick_set<ele28_set, ele28>(own, a, b, h, 2, 3);
  // In front of the brick the same brick upside down: its top face (nodes
  // 1 to 4 of the brick) below its bottom face.
  auto turned = std::make_unique<ele28>();
  turned->numel = 4;
  turned->lnods = {{5, 6, 7, 8, 1, 2, 3, 4}};
  // Only the ownership moves, not the element itself, so the tail pointer set by brick_set still
  // points to the good brick.
  turned->next = std::move(s.head);
  s.head = std::move(turned);
  int istop = 0;
  gaus28(s.head.get(), npo_db::coord, istop, 0.0, 3, s.isg, s.psg, 2);
  // The inverted element is reported through istop and the listing; gaus28 returns and does not
  // stop the run.
  EXPECT_EQ(istop, 1);
  const std::vector<std::string> l = deck->listing();
  const int at = tk::line_at(l, " PROGRAM halted in SUBROUTINE jacob28");
  ASSERT_GE(at, 2);
  EXPECT_EQ(l[std::size_t(at) + 2], "           element number     4");
  // The brick behind the inverted element still got its geometry, so one bad element does not hide
  // the state of the next.
  EXPECT_NEAR(s.tail->dvol(2), a * b * h / 8, 1e-14);
}
