// The contact-4 task dispatcher and its history files: the headers of
// "WRTSUR" (fresh and reopened), the time records of "OUTDY1" and "OUTDY2"
// with the means over the contact time, the bookkeeping of "FORCES" (the
// displacement bound and ratio, the frozen contact increment, the resets
// of a pseudo-static commit), the property vector, the pairs of a step run
// together giving the results of the pairs one after the other, and the
// initial penetration check with its reports and its stop without a
// thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_force.h"
#include "cont4/conta4.h"
#include "cont4/cont4_pairsearch.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "pair_search_fixture.h"
#include "surface_fixture.h"
#include "testkit/cards.h"
#include "testkit/contact4_files.h"
#include "testkit/result_files.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

surf3_db& c4d_add_surface(const std::string& name, const std::vector<tk::tri3>& tris, bool iwrit, bool iscod) {
  std::unique_ptr<surf3_db> s = tk::surface_of(name, tris);
  s->iwrit = iwrit;
  s->iscod = iscod;
  surf3_db& raw = *s;
  cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
  ++cont4_db::nsurf;
  return raw;
}

pair3_db& c4d_add_pair(const std::string& name, const std::string& master, int imast, int islav, bool press,
                       bool wrink, int ncnod) {
  std::unique_ptr<pair3_db> p;
  cont4_db::new_pair3(p);
  p->pname = name;
  p->master = master;
  p->imast = imast;
  p->islav = islav;
  p->press = press;
  p->wrink = wrink;
  p->mtsur = p->slsur = 1;
  p->end = 1.0e9;
  cont4_db::slavearrays_pair3_db(*p, ncnod, -1.0e9);
  pair3_db& raw = *p;
  cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
  ++cont4_db::npair;
  cont4_db::surtf_columns();
  return raw;
}

void c4d_task(const char* word, double dt, double t, int iwrit = 0, bool* flag1 = nullptr, rmat* velnp = nullptr) {
  conta4(contac_task(word), &dt, &t, iwrit, nullptr, velnp, nullptr, nullptr, flag1);
}

// Two tool surfaces and a slave strip on 8 nodes; pair 1 records pressures
// and gaps, pair 2 neither.
struct c4d_model {
  c4d_model() {
    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    c4d_add_surface("SHEET", {{1, 2, 3}}, false, true);
    c4d_add_surface("DIE", {{5, 6, 7}, {5, 7, 8}}, true, false);
    c4d_add_surface("SPARE", {}, true, false);
    c4d_add_pair("P1", "DIE", 2, 1, true, true, 3);
    c4d_add_pair("P2", "SPARE", 3, 1, false, false, 3);
    cont4_db::wear = true;
    npo_db::wwear.allocate(8);
    for (int n = 1; n <= 8; ++n) npo_db::wwear(n) = 0.25 * n;
  }
};

}  // namespace

TEST(Contact4History, HeadersThenTheMeanForcesPressuresGapsAndWear) {
  tk::card_deck deck("");
  c4d_model model;
  c4d_task("WRTSUR", 0.0, 0.0, 0);

  pair3_db& p1 = *cont4_db::headp;
  // 0.5 of contact time with totals (1, 2, 3) and (0.5, 0, 1), impulses
  // (2, 4, 6) of the pressure output.
  cont4_db::timpr = 0.5;
  for (int k = 1; k <= 3; ++k) cont4_db::surtf(k, 1) = double(k);
  cont4_db::surtf(1, 2) = 0.5;
  cont4_db::surtf(3, 2) = 1.0;
  for (int i = 1; i <= 3; ++i) p1.presn(i) = 2.0 * i;
  for (int i = 1; i <= 3; ++i) p1.rssdb(3, i) = -0.01 * i;
  for (int i = 1; i <= 3; ++i) p1.mingp(i) = -0.02 * i;
  c4d_task("OUTDY1", 0.1, 7.0);
  // The impulses become their share of one increment of the mean.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p1.presn(i), 2.0 * i / 0.6 * 0.1, 1e-15);
  EXPECT_EQ(cont4_db::timpr, 0.0);
  c4d_task("OUTDY1", 0.1, 8.0);  // after the reset: the raw totals, zero
  c4d_task("OUTDY2", 0.1, 8.0);  // no contact time: pressures over one increment
  bool reset = true;
  c4d_task("OUTDY2 ", 0.1, 9.0, 0, &reset);
  for (int u : {41, 44, 45}) fio::close(u);

  const rs::ctc_file ctc = rs::read_ctc(deck.dir().file("deck.ctc"));
  EXPECT_EQ(ctc.npair, 2);
  EXPECT_EQ(ctc.nvals, 3);
  EXPECT_EQ(ctc.index, (std::vector<int>{1, 2}));
  EXPECT_EQ(ctc.masters, (std::vector<std::string>{pad("DIE", 30), pad("SPARE", 30)}));
  EXPECT_EQ(ctc.times, (std::vector<double>{7.0, 8.0}));
  ASSERT_EQ(ctc.values.size(), 2u);
  EXPECT_EQ(ctc.values[0][0], (std::vector<double>{2.0, 4.0, 6.0}));
  EXPECT_EQ(ctc.values[0][1], (std::vector<double>{1.0, 0.0, 2.0}));
  EXPECT_EQ(ctc.values[1][0], (std::vector<double>{0.0, 0.0, 0.0}));

  const rs::fc4_file fc4 = rs::read_fc4(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 1u);  // only the pair with pressure or wrinkle output
  EXPECT_EQ(fc4.pairs[0].slave, pad("SHEET", 30));
  EXPECT_TRUE(fc4.pairs[0].press && fc4.pairs[0].wrink && !fc4.pairs[0].cpress);
  EXPECT_EQ(fc4.pairs[0].lcnod, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(fc4.pairs[0].lcseg, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(fc4.outputs.size(), 2u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(fc4.outputs[0].press[0][std::size_t(i)], 2.0 * (i + 1) / 0.6 * 0.1 / 0.1, 1e-14);
    EXPECT_EQ(fc4.outputs[0].gaps[0][std::size_t(i)], -0.01 * (i + 1));
    EXPECT_EQ(fc4.outputs[0].mingaps[0][std::size_t(i)], -0.02 * (i + 1));
    EXPECT_EQ(fc4.outputs[1].press[0][std::size_t(i)], 0.0);  // the reset comes first
  }

  const rs::fw4_file fw4 = rs::read_fw4(deck.dir().file("deck.fw4"), 8);
  ASSERT_EQ(fw4.surfaces.size(), 2u);  // every surface with segments, printed or not
  EXPECT_TRUE(fw4.surfaces[0].iscod);
  EXPECT_EQ(fw4.surfaces[1].lcseg, (std::vector<int>{5, 6, 7, 5, 7, 8}));
  ASSERT_EQ(fw4.wear.size(), 2u);
  EXPECT_EQ(fw4.wear[1][7], 2.0);

  // ".f18": the one printed surface with segments.
  const std::vector<rs::rec> f18 = rs::records(deck.dir().file("deck.f18"));
  ASSERT_EQ(f18.size(), 3u);
  rs::rec a = f18[0];
  EXPECT_EQ(a.i4(), 2);
  EXPECT_EQ(a.s(128), pad("DIE", 128));
  rs::rec b = f18[1];
  EXPECT_EQ(b.i4(), 3);
  EXPECT_EQ(f18[2].size(), 24u);
}

TEST(Contact4History, AContinuedRunReopensTheFilesAndWritesNoHeader) {
  tk::card_deck deck("");
  c4d_model model;
  c4d_task("WRTSUR", 0.0, 0.0, 0);
  for (int u : {41, 44, 45}) fio::close(u);
  const auto size = [&](const char* f) { return std::filesystem::file_size(deck.dir().file(f)); };
  const auto ctc = size("deck.ctc"), fc4 = size("deck.fc4"), fw4 = size("deck.fw4"), f18 = size("deck.f18");
  c4d_task("WRTSUR", 0.0, 0.0, 1);
  EXPECT_TRUE(fio::is_open(41) && fio::is_open(44) && fio::is_open(45));
  c4d_task("OUTDY1", 0.1, 1.0);
  for (int u : {41, 44, 45}) fio::close(u);
  EXPECT_EQ(size("deck.ctc"), ctc + 16 + 2 * 32);  // one time record, two pair records
  EXPECT_EQ(size("deck.fc4"), fc4);
  EXPECT_EQ(size("deck.fw4"), fw4);
  EXPECT_EQ(size("deck.f18"), f18);
  // A second fresh printout appends the surfaces to ".f18" once more.
  c4d_task("WRTSUR", 0.0, 0.0, 0);
  EXPECT_EQ(size("deck.f18"), 2 * f18);
}

TEST(Contact4Forces, TheBoundRatioAndIncrementOfEachStep) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}});
  cont4_db::ctime = -1.0;
  rmat v(3, 2);
  v.fill(1.0);
  v(2, 1) = -2.0;
  v(3, 2) = 3.0;
  const double root3 = std::sqrt(3.0);
  struct row {
    double scale, dtcal, ffdis;
  } rows[] = {
      {1.0, 0.01, 0.0},     // first step after the input: ratio 0
      {1.0, 0.02, 0.5},     // the same spread over twice the increment: the bound doubles
      {1.0, 0.0201, 1.0},   // grows by 0.5 %: treated as equal
      {0.5, 0.0201, 1.0},   // shrinks
  };
  double timpr = 0.0;
  for (const row& r : rows) {
    rmat w = v;
    for (int i = 1; i <= w.size(); ++i) w.data()[i - 1] *= r.scale;
    c4d_task("FORCES", r.dtcal, 0.0, 0, nullptr, &w);
    EXPECT_NEAR(cont4_db::oldis, 5.0 * r.scale * 11.0 * r.dtcal * root3, 1e-14) << r.dtcal;
    EXPECT_EQ(cont4_db::ffdis, r.ffdis) << r.dtcal;
    // The first increment is kept as the contact increment.
    EXPECT_EQ(cont4_db::ctime, 0.01);
    timpr += 0.01;
    EXPECT_NEAR(cont4_db::timpr, timpr, 1e-15);
  }
  // No velocities, or all alike: no bound.
  EXPECT_EQ(cont4_db::displacementbound(nullptr, 0.01), 0.0);
  rmat same(3, 2);
  same.fill(4.0);
  EXPECT_EQ(cont4_db::displacementbound(&same, 0.01), 0.0);

  // A committing pass of a pseudo-static stage starts the sums again.
  gvar_db::static_ = true;
  gvar_db::updiv = true;
  c4d_task("FORCES", 0.01, 0.0, 0, nullptr, &v);
  EXPECT_EQ(cont4_db::timpr, 0.01);
  gvar_db::updiv = false;
  c4d_task("FORCES", 0.01, 0.0, 0, nullptr, &v);
  EXPECT_EQ(cont4_db::timpr, 0.02);
  gvar_db::static_ = false;
  gvar_db::updiv = true;
}

TEST(Contact4Forces, TheDisplacementBoundIsTheVelocitySpreadOnAnyThreadCount) {
  // 11 x dt x diagonal x (largest - smallest velocity entry); NaN entries
  // are passed over, and signed zeros give the spread of zeros.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    std::vector<double> v;
    double spread;
  } rows[] = {
      {{3.0}, 0.0},
      {{1.0, -2.0, 0.5}, 3.0},                                   // shorter than the four side-by-side extremes
      {{0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, -7.0, 8.0}, 15.0},    // extremes in different places of four and the tail
      {{nan, 2.0, nan, nan, -1.0, nan, nan}, 3.0},
      {{nan, nan, nan, nan, nan}, 0.0},                          // no spread is known
      {{-0.0, 0.0, -0.0, 0.0, 0.0}, 0.0},
      {{-0.0, 0.0, -0.0, 0.0, -4.0}, 4.0},
      {{0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, -0.5}, 0.75},
  };
  for (int grain : {1 << 30, 1, 2, 3}) {
    const int saved = loop_grains::nodal_update;
    loop_grains::nodal_update = grain;  // one thread, then blocks of 1, 2 and 3 nodes of one entry
    const bool leave = leave_busy_cores;
    leave_busy_cores = false;
    for (const row& r : rows) {
      rmat v(1, int(r.v.size()));
      for (std::size_t i = 0; i < r.v.size(); ++i) v.data()[i] = r.v[i];
      EXPECT_EQ(cont4_db::displacementbound(&v, 0.5, 2.0), 11.0 * r.spread) << grain << " " << r.v.size();
    }
    leave_busy_cores = leave;
    loop_grains::nodal_update = saved;
  }
}

TEST(Contact4Forces, ThePropertyVectorTakesTheAutomaticPenaltyForBoth) {
  pair3_db p;
  p.npenal = 0.3;
  p.tpenal = 0.2;
  p.static_ = 0.1;
  p.kinet = 0.05;
  p.cutoff = -0.4;
  p.hcont = 7;
  p.econt = 8;
  p.hv = 9;
  p.rec = 0.6;
  p.d_hard = -0.01;
  p.nvisco = 1.5;
  p.autopnlt.alpha = 0.002;
  cont4_db::cprop4 c;
  ctrl_db::flag_autopnlt = false;
  cont4_db::cprop_pair3(p, c);
  const double want[11] = {0.3, 0.2, 0.1, -0.4, 1.5, 0.05, 7, 8, 9, 0.6, -0.01};
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(c(k), want[k - 1]) << k;
  ctrl_db::flag_autopnlt = true;
  cont4_db::cprop_pair3(p, c);
  EXPECT_EQ(c(1), 0.002);
  EXPECT_EQ(c(2), 0.002);
  ctrl_db::flag_autopnlt = false;
}

namespace {

// A sheet of 40 x 30 cells between two wavy tools of 30 x 30 cells over
// [0, 60]^2: it lies 0.004 inside the die below it and 0.002 inside the
// holder above it, and runs on beyond their border at x = 60 (border
// candidates). Pair 1 (die) records pressures, both have friction, and the
// tools' wear is computed. Two steps, the sheet sliding 0.02 along x in
// the second; together: the driver's step (the pairs in one region), else
// each pair's step in turn. What the steps leave.
struct c4d_pairs_result {
  rmat fcont, rssdb[2], prdat[2], surtf;
  imat issdb[2];
  rvec wwear, presn;
};

double c4d_wave(double x, double y) { return 0.3 * std::sin(0.05 * x) * std::cos(0.04 * y); }

c4d_pairs_result c4d_two_pairs(bool together, int nth) {
  tk::card_deck deck("");
  std::vector<tk::point3> pts;
  std::vector<tk::tri3> die, holder, sheet;
  const int d = tk::grid_points(pts, 30, 30, 0.0, 0.0, 2.0, 2.0, c4d_wave);
  tk::grid_triangles(die, d, 30, 30, true);
  const int h = tk::grid_points(pts, 30, 30, 0.0, 0.0, 2.0, 2.0, [](double x, double y) { return c4d_wave(x, y) - 0.006; });
  tk::grid_triangles(holder, h, 30, 30, false);
  const int s = tk::grid_points(pts, 40, 30, 4.8, 5.0, 1.625, 50.0 / 30,
                                [](double x, double y) { return c4d_wave(x, y) - 0.004; });
  tk::grid_triangles(sheet, s, 40, 30, false);
  tk::surface_nodes(pts);
  const int np = ctrl_db::npoin;
  npo_db::coorc = npo_db::coora;
  npo_db::emass.allocate(3, np);
  npo_db::emass.fill(1.0);
  npo_db::fcont.allocate(3, np);
  npo_db::fcont.fill(0.0);
  npo_db::wwear.allocate(np);
  npo_db::wwear.fill(0.0);
  cont4_db::wear = true;
  ctrl_db::dtime = 0.01;
  ctrl_db::istep = 1;
  gvar_db::updiv = true;
  surf3_db& sd = c4d_add_surface("DIE", die, true, false);
  surf3_db& sh = c4d_add_surface("HOLDER", holder, true, false);
  surf3_db& ss = c4d_add_surface("SHEET", sheet, false, true);
  for (surf3_db* f : {&sd, &sh, &ss}) cont4_db::setupsurface_surf3_db(*f, {});
  pair3_db* pairs[2] = {&c4d_add_pair("P1", "DIE", 1, 3, true, true, ss.ncnod),
                        &c4d_add_pair("P2", "HOLDER", 2, 3, false, false, ss.ncnod)};
  for (pair3_db* p : pairs) {
    p->slave = "SHEET";
    p->prev = true;
    p->cutoff = -0.1;
    p->cutoffborders = -0.375;
    p->gapdisabledmax = -0.01;
    p->deltagapadmisible = -0.0025;
    p->cutoffnodal.fill(-0.1);
    p->npenal = p->tpenal = 1.0;
    p->static_ = 0.2;
    p->kinet = 0.1;
  }
  const int before = omp_get_max_threads();
  omp_set_num_threads(nth);
  const tk::small_grains one_each;
  for (int step = 1; step <= 2; ++step) {
    if (step == 2) {
      npo_db::coorc = npo_db::coora;
      for (int n = s; n <= np; ++n) npo_db::coora(1, n) += 0.02;
      ctrl_db::istep = 2;
    }
    if (together) {
      cont4_db::celmn4(0.0, 0.01, 1.0, 0.05, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb,
                       npo_db::coort);
    } else {
      for (int k = 0; k < 2; ++k)
        cont4_db::csrfc4(k + 1, npo_db::coora, npo_db::coora, 0.05, 1.0, *pairs[k], k == 0 ? sd : sh, ss, 0.01,
                         npo_db::emass, npo_db::fcont, true, 1.0);
    }
  }
  omp_set_num_threads(before);
  c4d_pairs_result r;
  r.fcont = npo_db::fcont;
  r.surtf = cont4_db::surtf;
  r.wwear = npo_db::wwear;
  r.presn = pairs[0]->presn;
  for (int k = 0; k < 2; ++k) {
    r.issdb[k] = pairs[k]->issdb;
    r.rssdb[k] = pairs[k]->rssdb;
    r.prdat[k] = pairs[k]->prdat;
  }
  return r;
}

template <class A>
void c4d_expect_bits(const A& a, const A& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::ptrdiff_t i = 0; i < a.size(); ++i) ASSERT_EQ(a.data()[i], b.data()[i]) << what << " " << i;
}

}  // namespace

TEST(Contact4Forces, PairsRunTogetherGiveTheStepsOfThePairsInTurnOnAnyThreadCount) {
  const c4d_pairs_result a = c4d_two_pairs(false, 1);
  // Both tools carry the sheet: forces and totals in both pairs, nodes in
  // force contact, border candidates promoted, wear on both tools.
  for (int k = 0; k < 2; ++k) {
    int in = 0, promoted = 0;
    for (int i = 1; i <= a.issdb[k].size(2); ++i) {
      in += a.issdb[k](4, i) >= 12;
      promoted += a.prdat[k](7, i) == 11.0;
    }
    EXPECT_GT(in, 600) << k;
    EXPECT_GT(promoted, 0) << k;
    EXPECT_NE(a.surtf(3, k + 1), 0.0) << k;
  }
  EXPECT_LT(a.surtf(3, 1), 0.0);  // the tools' totals: the sheet pushes the die down, the holder up
  EXPECT_GT(a.surtf(3, 2), 0.0);
  double wear = 0.0;
  for (std::ptrdiff_t i = 0; i < a.wwear.size(); ++i) wear += a.wwear.data()[i];
  EXPECT_GT(wear, 0.0);
  for (int nth : {1, 3, 8}) {
    SCOPED_TRACE(testing::Message() << nth << " threads");
    const c4d_pairs_result b = c4d_two_pairs(true, nth);
    c4d_expect_bits(a.fcont, b.fcont, "fcont");
    c4d_expect_bits(a.wwear, b.wwear, "wwear");
    c4d_expect_bits(a.surtf, b.surtf, "surtf");
    c4d_expect_bits(a.presn, b.presn, "presn");
    for (int k = 0; k < 2; ++k) {
      c4d_expect_bits(a.issdb[k], b.issdb[k], "issdb");
      c4d_expect_bits(a.rssdb[k], b.rssdb[k], "rssdb");
      c4d_expect_bits(a.prdat[k], b.prdat[k], "prdat");
    }
  }
}

namespace {

// A die of two triangles at z 0 (normal +z, nodes 1..4) and a tilted 3 x 3
// node sheet (nodes 5..13, labels 50..130) at z = 0.05 - 0.1 x: its columns
// x = 1 and x = 2 are 0.05 and 0.15 inside the die; the pair's cut-off 0.9.
struct c4d_initial {
  tk::card_deck deck{""};
  pair3_db* pair = nullptr;
  c4d_initial() {
    std::vector<tk::point3> pts = {{-1, -1, 0}, {3, -1, 0}, {3, 3, 0}, {-1, 3, 0}};
    const int first = tk::grid_points(pts, 2, 2, 0.0, 0.0, 1.0, 1.0, [](double x, double) { return 0.05 - 0.1 * x; });
    tk::surface_nodes(pts);
    npo_db::coorc = npo_db::coora;
    std::vector<tk::tri3> sheet;
    tk::grid_triangles(sheet, first, 2, 2, true);
    surf3_db& die = c4d_add_surface("DIE", {{1, 2, 3}, {1, 3, 4}}, true, false);
    surf3_db& blank = c4d_add_surface("SHEET", sheet, false, true);
    cont4_db::setupsurface_surf3_db(die, {});
    cont4_db::setupsurface_surf3_db(blank, {});
    pair = &c4d_add_pair("PAIR1", "DIE", 1, 2, false, false, blank.ncnod);
    pair->slave = "SHEET";
    pair->cutoff = -0.9;  // CUTOFF = 0.9: cubes of 0.18, room for the depths
    name_db::rsfprj = "deck";
    name_db::rsfstg = ".@1";
  }
};

}  // namespace

TEST(Contact4Initial, APenetratingNodeIsReportedAndNeutralised) {
  c4d_initial m;
  ctrl_db::initialminthickness = 1.0;
  cont4_db::print_data = true;
  const tk::stop_info st = tk::catch_stop([&] { c4d_task("INITIA", 0.0, 0.0); });
  ASSERT_FALSE(st.stopped) << st.message;
  pair3_db& p = *m.pair;
  EXPECT_TRUE(p.prev);
  // Limits from the sheet thickness 1 (no element set of the slave's name).
  EXPECT_EQ(p.cutoffborders, -0.75);
  EXPECT_EQ(p.gapdisabledmax, -1.0 / 50.0);
  EXPECT_EQ(p.deltagapadmisible, -1.0 / 200.0);
  // Six nodes inside: neutralised; the column x = 0 keeps its gap 0.05.
  for (int i = 1; i <= 9; ++i) {
    if ((i - 1) % 3 == 0)
      EXPECT_NEAR(p.rssdb(3, i), 0.05, 1e-12) << i;
    else
      EXPECT_EQ(p.rssdb(3, i), std::numeric_limits<double>::max()) << i;
  }
  EXPECT_NE(st.screen.find("     *** WARNING Initial Penetrations in pair: PAIR1\n"), std::string::npos) << st.screen;
  const std::string log = m.deck.run_log();
  const std::string b15(15, ' ');
  EXPECT_NE(log.find("     *** WARNING: Initial penetrations in pair: " + pad("PAIR1", 30) + "\n" + b15 +
                     "   Master Surface            : " + pad("DIE", 128) + "\n" + b15 +
                     "   Slave Surface             : " + pad("SHEET", 128) + "\n" + b15 +
                     "   Number of penetrated nodes:        6\n" + b15 +
                     "   Max penetration found:   1.5000E-01  in node:        70\n\n" + b15 +
                     ">>>Please check post results when first reported!<<<\n\n"),
            std::string::npos)
      << log;
  const std::vector<std::string> pai = tk::lines_of(m.deck.dir().file("deck.@1.pai"));
  ASSERT_EQ(pai.size(), 13u);
  EXPECT_EQ(pai[1], b15 + "   Master Surface            :" + pad("DIE", 128));
  EXPECT_EQ(pai[3], b15 + "   Number of penetrated nodes:       6");
  EXPECT_EQ(pai[6], "   Node   Penetration");
  EXPECT_EQ(std::stoi(pai[7]), 60);
  EXPECT_NEAR(std::stod(pai[7].substr(12)), -0.05, 1e-12);
  EXPECT_EQ(std::stoi(pai[8]), 70);
  EXPECT_NEAR(std::stod(pai[8].substr(12)), -0.15, 1e-12);
  // The pair's mesh (sheet, then die) and its gaps.
  const std::vector<std::string> msh = tk::lines_of(m.deck.dir().file("deck.@1-PAIR-PAIR1.msh"));
  ASSERT_EQ(msh.size(), 2 * 5 + 9 + 8 + 4 + 2u);
  EXPECT_EQ(msh[0], " MESH \"SHEET\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_EQ(msh[2], "        50   0.000000E+00   0.000000E+00   0.500000E-01");
  EXPECT_EQ(msh[13], "       1      50      60      90");
  EXPECT_EQ(msh[22], " MESH \"DIE\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_EQ(msh.back(), " end elements");
  const std::vector<std::string> res = tk::lines_of(m.deck.dir().file("deck.@1-PAIR-PAIR1.res"));
  ASSERT_EQ(res.size(), 2 * 9 + 9u);
  EXPECT_EQ(res[0], " NuQ Post Results File 1.0");
  EXPECT_EQ(res[4], "        50  0.0000E+00");  // the penetration
  EXPECT_EQ(res[6], "        70 -0.1500E+00");
  EXPECT_EQ(res[17], "        50  0.5000E-01");  // the distance
  EXPECT_EQ(res[19], "        70 -0.1500E+00");
}

TEST(Contact4Initial, NoThicknessStopsNamingThePair) {
  c4d_initial m;
  const tk::stop_info st = tk::catch_stop([&] { c4d_task("INITIA", 0.0, 0.0); });
  ASSERT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "CELMN4P: NO SHEET THICKNESS FOR THE AUTOMATIC PARAMETERS OF CONTACT PAIR PAIR1");
}
