// Box domains: layout with and without a cell cap, point location, the sparse
// cell marks, movement, copies and the domain lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "cont4/container.h"
#include "cont4/mdomain.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "testkit/testkit.h"

using namespace vosk;
using a3 = std::array<double, 3>;
using i3 = std::array<int, 3>;

namespace {

// Fills from index 1 because the program's arrays count from 1; {7, 3, 7} gives a(1) = 7, a(2) =
// 3, a(3) = 7, and an empty list gives a size of 0.
ivec boxdomain_ids(std::initializer_list<int> v) {
  ivec a(int(v.size()));
  int i = 1;
  for (int x : v) a(i++) = x;
  return a;
}
// Same filling for factors; entry i belongs to entry i of the cell numbers passed beside it, so
// both lists must keep one order.
rvec boxdomain_vals(std::initializer_list<double> v) {
  rvec a(int(v.size()));
  int i = 1;
  for (double x : v) a(i++) = x;
  return a;
}

}  // namespace

TEST(BoxDomain, TenByTenExampleWithBothInitialisers) {
  for (int form = 0; form < 2; ++form) {
    // A new domain for each form, so the second initialiser cannot pass on values left by the
    // first.
    domain_ d;
    mdomain::initializerdefault_typedomain_(d);
    if (form == 0)
      mdomain::initializerlongbyminmaxpoints_domain_(d, 5, "  BLANK_CLO ", {1, 1, 1}, {0, 0, 0, 10, 10, 10}, 1);
    else
      mdomain::initializershortbyminmaxpoints_domain_(d, 5, "BLANK_CLO", {1, 1, 1}, {0, 0, 0, 10, 10, 10});
    EXPECT_EQ(d.getname(), "BLANK_CLO");
    EXPECT_EQ(d.getid(), 5);
    // The half extent 5 over side 1 gives int(5) + 1 = 6 cells, and one more layer makes 7 on each
    // side of the centre 5: from 5 - 7 = -2 to 5 + 7 = 12, hence 14 cells per axis.
    EXPECT_EQ(d.getpoint("MIN"), (a3{-2, -2, -2}));
    EXPECT_EQ(d.getpoint("MAX"), (a3{12, 12, 12}));
    EXPECT_EQ(d.getndiv(), (i3{14, 14, 14}));
    EXPECT_EQ(d.getnhexa(), 2744);
    // The big domain is made of blocks as large as the whole box, ten on each side of it: -2 - 10
    // * 14 = -142, 12 + 10 * 14 = 152, and 21^3 = 9261 blocks.
    EXPECT_EQ(d.pminbd, (a3{-142, -142, -142}));
    EXPECT_EQ(d.pmaxbd, (a3{152, 152, 152}));
    EXPECT_EQ(d.nhexabd, 9261);
    EXPECT_EQ(d.ndivbd, (i3{21, 21, 21}));
    // The box is the middle block, counted from 1 with x fastest: 1 + 10 + 10 * 21 + 10 * 441 =
    // 4631.
    EXPECT_EQ(d.myhexabd, 4631);
    // The position table has an entry for each cell, while records are made only by marking, so a
    // fresh layout has none.
    EXPECT_EQ(d.info.nposhexa, 2744);
    EXPECT_EQ(d.info.nhexa, 0);
    struct row {
      a3 p;
      bool inside;
      int cell;
    };
    // Cells count from 1 with x fastest, then y, then z, and 0 means outside. The point 11.5 is
    // 13.5 sides from the minimum, so 13 whole steps per axis give 1 + 13 + 13 * 14 + 13 * 196 =
    // 2744.
    const row rows[] = {
        {{0, 0, 0}, true, 1 + 2 + 2 * 14 + 2 * 196},
        {{-2, -2, -2}, true, 1},
        {{11.5, 11.5, 11.5}, true, 2744},
        {{12, 0, 0}, false, 0},  // upper face
        {{-2.01, 0, 0}, false, 0},
        {{0, 0, 1000}, false, 0},  // beyond the big domain: no block of its own
        {{0, 0, -5000}, false, 0},
    };
    for (const row& r : rows) {
      EXPECT_EQ(d.ispointindomain(r.p), r.inside) << r.p[0] << " " << r.p[1] << " " << r.p[2];
      EXPECT_EQ(d.locatepointindomain(r.p), r.cell) << r.p[0] << " " << r.p[1] << " " << r.p[2];
    }
  }
}

TEST(BoxDomain, CellCapFromTheMemoryFigure) {
  domain_ d;
  mdomain::initializerdefault_typedomain_(d);
  // 201^3 = 8120601 estimated cells exceed the default cap 1923076.
  mdomain::initializerlongbyminmaxpoints_domain_(d, -1, "CAP", {0.5, 0.5, 0.5}, {0, 0, 0, 100, 100, 100}, 0);
  // The estimate counts 100 / 0.5 + 1 = 201 cells per axis. Over the cap, the side is chosen anew
  // so that a cube of edge 100 holds the capped number of cells.
  const double side = 100.0 / std::pow(1923076.0, 1.0 / 3.0);  // 0.80414528...
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.sides[k], 0.80414528038, 1e-10);
  EXPECT_NEAR(d.sides[0], side, 1e-14);
  EXPECT_EQ(d.sides[0], d.sides[1]);
  // The cap sets the side, not the final count: int(50 / 0.80414) + 1 = 63 cells on each side of
  // the centre give 126 per axis, and 126^3 = 2000376 lies above 1923076.
  EXPECT_EQ(d.getndiv(), (i3{126, 126, 126}));
  EXPECT_EQ(d.getnhexa(), 2000376);

  // The first argument returns the cap, here 5200 / 5.2 = 1000, and the domain's own count is cut
  // down to it. A later call with a larger cap reports that cap but does not raise the count
  // again.
  int nhexas = 0;
  d.checkmaxnumberofcubes(nhexas, 5200.0);
  EXPECT_EQ(nhexas, 1000);
  EXPECT_EQ(d.getnhexa(), 1000);
  d.checkmaxnumberofcubes(nhexas);
  EXPECT_EQ(nhexas, 1923076);
  EXPECT_EQ(d.getnhexa(), 1000);

  // Unequal sides keep their proportions: 11 x 21 x 1 cells of 1 x 0.5 x 1
  // estimated, 231 over a cap of int(520 / 5.2) = 100.
  domain_ e;
  mdomain::initializerlongbyminmaxpoints_domain_(e, -1, "FLAT", {1, 0.5, 1}, {0, 0, 0, 10, 10, 0}, 0, 520.0);
  // r is the number of cells along x when the counts keep the ratio 11 : 21 : 1 and their product
  // is 100: r * (21 / 11) r * (1 / 11) r = 100 gives r of about 8.32, so the sides become about
  // 1.20 and 0.63.
  const double r = std::pow(100.0 / ((21.0 / 11.0) * (1.0 / 11.0)), 1.0 / 3.0);
  EXPECT_NEAR(e.sides[0], 10.0 / r, 1e-12);
  EXPECT_NEAR(e.sides[1], 10.0 / (r * 21.0 / 11.0), 1e-12);
  EXPECT_EQ(e.sides[2], 1.0);  // the flat axis keeps its side
  EXPECT_EQ(e.ndiv[2], 2);
}

TEST(BoxDomain, AccessorsAndWrongPointWords) {
  domain_ d;
  // A plain domain_ starts from zeros; the default initialiser replaces them with -1.
  EXPECT_EQ(d.id, 0);
  EXPECT_EQ(d.nhexa, 0);
  mdomain::initializerdefault_typedomain_(d);
  EXPECT_EQ(d.id, -1);
  EXPECT_EQ(d.getndiv(), (i3{-1, -1, -1}));
  // Both rejected words only print a message and the run goes on, so the screen text is captured.
  // The words are case sensitive: "min" yields (-1, -1, -1), and "max" leaves the stored point as
  // it was.
  testing::internal::CaptureStdout();
  const a3 got = d.getpoint("min");
  d.setpoint("MAXI", {1, 2, 3});  // the first three characters count
  d.setpoint("max", {7, 7, 7});
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_EQ(got, (a3{-1, -1, -1}));
  EXPECT_EQ(d.getpoint("MAX"), (a3{1, 2, 3}));
  EXPECT_NE(screen.find("ERROR. inCORRECT GET POinT doMAin"), std::string::npos);
  EXPECT_NE(screen.find("ERROR. inCORRECT SET OF POinT doMAin"), std::string::npos);
  d.setname("   TOOL_REF_0   ");
  EXPECT_EQ(d.getname(), "TOOL_REF_0");
  d.setsides({1, 2, 3});
  EXPECT_EQ(d.getsides(), (a3{1, 2, 3}));
}

TEST(BoxDomain, ContainerRecordsAndFactors) {
  container_ c;
  EXPECT_TRUE(c.initialize(10));
  // An empty list of cells makes no record and does not even allocate the record array.
  c.markhexa("CURVE", ivec(0), rvec(0));
  EXPECT_EQ(c.nhexa, 0);
  EXPECT_FALSE(c.hexas.allocated());

  // Records are numbered in the order cells first appear, so 7 gets 1 and 3 gets 2. The repeated 7
  // reuses its record, and its factor goes from 0.5 to 0.8.
  c.markhexa("CURVE", boxdomain_ids({7, 3, 7}), boxdomain_vals({0.5, 0.9, 0.8}));
  EXPECT_EQ(c.nhexa, 2);
  EXPECT_EQ(c.poshexas(7), 1);
  EXPECT_EQ(c.poshexas(3), 2);
  EXPECT_TRUE(c.hexas(1).curve);
  EXPECT_EQ(c.hexas(1).reflengthtargetfactor, 0.8);  // the later entry wins
  // Trailing blanks in the word do not matter. Cell 3 gains the second flag beside the first, but
  // both share one factor, so 0.9 is overwritten by 0.4.
  c.markhexa("BORDER  ", boxdomain_ids({3, 5}), boxdomain_vals({0.4, 0.6}));
  EXPECT_EQ(c.nhexa, 3);
  EXPECT_EQ(c.poshexas(3), 2);  // records keep their positions
  EXPECT_EQ(c.poshexas(5), 3);
  EXPECT_TRUE(c.hexas(2).curve);
  EXPECT_TRUE(c.hexas(2).border);
  EXPECT_EQ(c.hexas(2).reflengthtargetfactor, 0.4);
  // A word in lower case matches neither kind: the cell still gets a record, but no flag is set
  // and the factor 0.1 is not stored.
  c.markhexa("curve", boxdomain_ids({9}), boxdomain_vals({0.1}));
  EXPECT_EQ(c.poshexas(9), 4);
  EXPECT_FALSE(c.hexas(4).curve);
  EXPECT_FALSE(c.hexas(4).border);
  EXPECT_EQ(c.hexas(4).reflengthtargetfactor, 0.0);

  container_ copy;
  copy.assign_container_(c);
  // Releasing the source after the copy shows that the copy holds records of its own.
  c.dalloc();
  EXPECT_EQ(c.nposhexa, 0);
  EXPECT_FALSE(c.poshexas.allocated());
  EXPECT_EQ(copy.nhexa, 4);
  EXPECT_EQ(copy.hexas(2).reflengthtargetfactor, 0.4);

  container_ n;
  // A negative size is accepted and kept as given, with an empty position table.
  EXPECT_TRUE(n.initialize(-3));
  EXPECT_EQ(n.nposhexa, -3);
  EXPECT_EQ(n.poshexas.size(), 0);
}

TEST(BoxDomain, MovingAndCopyingKeepTheMarks) {
  domain_ d;
  mdomain::initializershortbyminmaxpoints_domain_(d, 1, "D", {1, 1, 1}, {0, 0, 0, 10, 10, 10});
  rmat p(3, 1);
  p(1, 1) = 0.5, p(2, 1) = 0.5, p(3, 1) = 0.5;
  d.markhexaedras(p, "CURVE", 0, boxdomain_vals({0.7}));
  const int cell = d.locatepointindomain(a3{0.5, 0.5, 0.5});
  double f = 0;
  EXPECT_TRUE(d.ishexacurved(cell, f));
  EXPECT_EQ(f, 0.7);
  EXPECT_FALSE(d.ishexaborder(cell, f));
  // When the asked flag is missing, the factor is set to the largest double, so the 0.7 of the
  // call before does not survive.
  EXPECT_EQ(f, std::numeric_limits<double>::max());
  EXPECT_FALSE(d.ishexacurved(cell + 1));
  // The vector is scaled by the first argument: 2 * (0.5, 0, 1) moves the box by (1, 0, 2). Marks
  // are kept by cell number, so they travel with the box unchanged.
  d.translate(2.0, {0.5, 0, 1});
  EXPECT_EQ(d.getpoint("MIN"), (a3{-1, -2, 0}));
  EXPECT_EQ(d.locatepointindomain(a3{1.5, 0.5, 2.5}), cell);  // the point moved with the box
  EXPECT_TRUE(d.hashexainfo(cell));

  domain_ copy;
  copy.assign_domain_(d);
  EXPECT_EQ(copy.getnhexa(), d.getnhexa());
  EXPECT_TRUE(copy.ishexacurvedwithoutreflength_domain_(cell));
  EXPECT_FALSE(copy.ispointindomain(a3{1.5, 0.5, 2.5}));  // no cached factors until laid out again
}

TEST(BoxDomain, BoxFromPointsAndTheCellLimit) {
  domain_ d;
  // The sides must be set first, since the cell counts come from dividing by them.
  d.sides = {1, 1, 1};
  rmat none;
  d.computedomain(none, 1);
  // Without points the limits keep their starting values, which leaves an inverted box with its
  // minimum above its maximum.
  EXPECT_EQ(d.pmin[0], std::numeric_limits<double>::max());
  EXPECT_EQ(d.pmax[0], -std::numeric_limits<double>::max());
  rmat pts(3, 2);
  pts(1, 1) = 1, pts(2, 1) = 0, pts(3, 1) = 3;
  pts(1, 2) = 3, pts(2, 2) = 4, pts(3, 2) = 3;
  d.computedomain(pts, 0);
  // Centres (2, 2, 3): k = int(1 / 1) + 1 = 2, int(2 / 1) + 1 = 3, 0 + 1 = 1.
  EXPECT_EQ(d.ndiv, (i3{4, 6, 2}));
  // Each axis runs k sides both ways from its centre, as in y: 2 - 3 = -1. The added 1 in k keeps
  // the largest point off the excluded upper face even when the extent is a whole number of sides.
  EXPECT_EQ(d.pmin, (a3{0, -1, 2}));
  EXPECT_EQ(d.nhexa, 48);

  // 2^31 cells or more stop the run instead of wrapping the count.
  testkit::tmpdir tmp;
  name_db::input_path = tmp.path().string();  // what the stop writes stays in the folder
  name_db::output = "job";
  ASSERT_EQ(fio::open(55, tmp.file("job.rep")), 0);  // the run log
  testing::internal::CaptureStdout();
  domain_ big;
  // Stays in place if nothing is thrown, so the check on the message then fails with this text.
  std::string stopped = "the run did not stop";
  try {
    mdomain::initializershortbyminmaxpoints_domain_(big, 1, "HUGE", {0.001, 0.001, 0.001}, {0, 0, 0, 10, 10, 10});
  } catch (const run_stopped& e) {
    stopped = e.message;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_NE(stopped.find("DOMAIN HUGE"), std::string::npos) << stopped;
  testkit::reset_all();
  EXPECT_NE(testkit::slurp(tmp.file("job.rep")).find(" ERROR: DOMAIN HUGE"), std::string::npos);
}

TEST(BoxDomain, ListsOfDomains) {
  std::unique_ptr<domain_> head;
  domain_* tail = nullptr;
  const std::string longname = "A_SURFACE_NAME_OF_MORE_THAN_THIRTY_FOUR_CHARACTERS_REF_0";
  // The name of more than 34 characters goes last, so it is the tail in the searches below.
  for (const char* n : {"S_CLO", "S_SWP", longname.c_str()}) {
    std::unique_ptr<domain_> d;
    ASSERT_TRUE(mdomain::constructordefault_typedomain_(d));
    mdomain::initializerlongbyminmaxpoints_domain_(*d, -1, n, {1, 1, 1}, {0, 0, 0, 1, 1, 1}, 1);
    // Ownership passes to the list: head and the next links own the domains, tail only points at
    // the last one.
    mdomain::add_domain_(std::move(d), head, tail);
  }
  domain_ *anter = nullptr, *posic = nullptr;
  // A search sets posic to the match and anter to its predecessor, the pair that a deletion takes.
  // Trailing blanks are ignored, but a 34-character prefix is no match and leaves posic null.
  ASSERT_TRUE(mdomain::srch_domain_(head, anter, posic, longname + "   "));  // kept whole
  EXPECT_EQ(posic, tail);
  EXPECT_FALSE(mdomain::srch_domain_(head, anter, posic, longname.substr(0, 34)));
  EXPECT_EQ(posic, nullptr);
  ASSERT_TRUE(mdomain::srch_domain_(head, anter, posic, "S_SWP"));
  EXPECT_EQ(anter, head.get());
  // Delete the middle one: posic moves to its successor.
  mdomain::del_domain_(head, tail, anter, posic);
  EXPECT_EQ(posic, tail);
  EXPECT_EQ(head->next.get(), tail);
  // Delete the tail: the predecessor becomes the tail.
  ASSERT_TRUE(mdomain::srch_domain_(head, anter, posic, longname));
  mdomain::del_domain_(head, tail, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(tail, head.get());
  // Delete the head of a one-domain list.
  ASSERT_TRUE(mdomain::srch_domain_(head, anter, posic, "S_CLO"));
  EXPECT_EQ(anter, nullptr);
  mdomain::del_domain_(head, tail, anter, posic);
  EXPECT_FALSE(head);
  EXPECT_EQ(tail, nullptr);
  EXPECT_FALSE(mdomain::srch_domain_(head, anter, posic, "S_CLO"));

  std::unique_ptr<domain_> one;
  // Destroying an empty pointer also counts as success.
  EXPECT_TRUE(mdomain::destructordefault_typedomain_(one));
  ASSERT_TRUE(mdomain::constructordefault_typedomain_(one));
  EXPECT_EQ(one->nhexa, -1);
  EXPECT_TRUE(mdomain::destructordefault_typedomain_(one));
  EXPECT_FALSE(one);
}
