// The contact-3 task dispatcher: the time records of "OUTDY1" and "OUTDY2",
// the bookkeeping of "FORCES" around the contact step (contact increment,
// search distance, thermal factor, pseudo-static resets, contact time), the
// surface mass of "LUMASS", and the tasks that stop because the program
// does not have them yet.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "cont3/conta3.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

void c3d_task(const char* word, double dt, double t, rmat* velnp = nullptr, std::string* sname = nullptr) {
  conta3(contac_task(word), &dt, &t, 0, nullptr, velnp, nullptr, sname);
}

// Two pairs on a slave of 3 nodes: the first keeps normal forces and gaps,
// the second neither.
void c3d_pairs() {
  for (int j = 1; j <= 2; ++j) {
    std::unique_ptr<cont3_db::pair3_db> p;
    cont3_db::new_pair3(p);
    p->pname = "PAIR" + std::to_string(j);
    p->ncnod = 3;
    p->press = p->wrink = j == 1;
    p->rssdb.allocate(3, 3);
    if (j == 1) {
      p->presn.allocate(3);
      p->mingp.allocate(3);
    }
    cont3_db::add_pair3(std::move(p), cont3_db::headp, cont3_db::tailp);
    ++cont3_db::npair;
  }
  cont3_db::surtf.allocate(3, 2);
}

std::vector<std::vector<double>> c3d_reals(const std::string& path) {
  std::vector<std::vector<double>> out;
  for (rs::rec r : rs::records(path)) {
    std::vector<double> v;
    while (r.left() >= 8) v.push_back(r.r8());
    out.push_back(v);
  }
  return out;
}

// What the force task handed to the contact step.
struct c3d_step {
  double ttime, dtime, td, disma;
};
std::vector<c3d_step> c3d_steps;
void c3d_spy(double ttime, double dtime, double td, double disma, rmat&, rmat&, rmat&, rmat&, rmat&) {
  c3d_steps.push_back({ttime, dtime, td, disma});
}

}  // namespace

TEST(Contact3History, MeanForcesNormalForcesGapsAndWear) {
  tk::card_deck deck("");
  ctrl_db::npoin = 4;
  c3d_pairs();
  for (int u : {41, 44, 45}) c_input::openfi(u);
  cont3_db::wear = true;
  cont3_db::wwear.allocate(4);
  for (int n = 1; n <= 4; ++n) cont3_db::wwear(n) = 0.25 * n;
  cont3_db::pair3_db& p1 = *cont3_db::headp;
  // 0.5 of contact time with the totals (1, 2, 3) and (0.5, 0, 1), and the
  // impulses (2, 4, 6) of the first pair.
  cont3_db::timpr = 0.5;
  for (int k = 1; k <= 3; ++k) cont3_db::surtf(k, 1) = double(k);
  cont3_db::surtf(1, 2) = 0.5, cont3_db::surtf(3, 2) = 1.0;
  for (int i = 1; i <= 3; ++i) {
    p1.presn(i) = 2.0 * i;
    p1.rssdb(3, i) = -0.01 * i;
    p1.mingp(i) = -0.02 * i;
  }
  c3d_task("OUTDY1", 0.1, 7.0);
  // The impulses become their share of one increment: 2i / 0.6 * 0.1.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p1.presn(i), 2.0 * i / 6.0, 1e-15);
  c3d_task("OUTDY1", 0.1, 8.0);  // no force step since: the raw totals, zero
  c3d_task("OUTDY2", 0.1, 8.0);  // no contact time: over one increment only
  for (int u : {41, 44, 45}) fio::close(u);

  EXPECT_EQ(c3d_reals(deck.dir().file("deck.ctc")),
            (std::vector<std::vector<double>>{{7.0}, {2, 4, 6}, {1, 0, 2}, {8.0}, {0, 0, 0}, {0, 0, 0}}));
  const auto fc4 = c3d_reals(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.size(), 3u);  // the second pair adds nothing
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(fc4[0][std::size_t(i)], 2.0 * (i + 1) / 6.0 / 0.1, 1e-14);
    EXPECT_EQ(fc4[1][std::size_t(i)], -0.01 * (i + 1));
    EXPECT_EQ(fc4[2][std::size_t(i)], -0.02 * (i + 1));
  }
  EXPECT_EQ(c3d_reals(deck.dir().file("deck.fw4")), (std::vector<std::vector<double>>{{0.25, 0.5, 0.75, 1.0}}));

  // A record that cannot be written stops the run.
  const tk::stop_info s = tk::catch_stop([] { c3d_task("OUTDY1", 0.1, 9.0); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("conta3: writing error."), std::string::npos) << s.message;
}

TEST(Contact3Forces, IncrementSearchDistanceAndContactTime) {
  tk::card_deck deck("");
  c3d_pairs();
  c3d_steps.clear();
  cont3_db::celmn3_entry = &c3d_spy;
  // DTIME 0 on the card: the first step's increment serves the whole run.
  cont3_db::ctime = -1.0;
  // Velocities from -2 to 3: disma = 5 * 11 * 0.1 * sqrt(3).
  rmat velnp(2, 2);
  velnp(1, 1) = -2.0, velnp(2, 1) = 3.0, velnp(1, 2) = 1.0, velnp(2, 2) = 0.5;
  c3d_task("FORCES", 0.1, 1.0, &velnp);
  rmat still(3, 2);
  still.fill(4.0);
  c3d_task("FORCES", 0.05, 1.05, &still);
  ctrl_db::tdtime = 0.5;
  c3d_task("FORCES", 0.05, 1.1);
  ASSERT_EQ(c3d_steps.size(), 3u);
  EXPECT_EQ(c3d_steps[0].ttime, 1.0);
  EXPECT_NEAR(c3d_steps[0].disma, 5.0 * 11.0 * 0.1 * std::sqrt(3.0), 1e-12);
  EXPECT_EQ(c3d_steps[1].disma, 0.0);  // every entry equal
  EXPECT_EQ(c3d_steps[2].disma, 0.0);  // no velocities
  for (const c3d_step& s : c3d_steps) EXPECT_EQ(s.dtime, 0.1);
  EXPECT_EQ(c3d_steps[0].td, 1.0);  // no thermal increment
  EXPECT_EQ(c3d_steps[2].td, 0.5);
  EXPECT_NEAR(cont3_db::timpr, 0.3, 1e-15);

  // The step's own increment when DTIME is absent.
  cont3_db::ctime = 0.0;
  c3d_task("FORCES", 0.02, 1.12);
  EXPECT_EQ(c3d_steps.back().dtime, 0.02);

  // A pseudo-static stage starts its sums again on its update steps only.
  gvar_db::static_ = true;
  for (bool update : {false, true}) {
    gvar_db::updiv = update;
    cont3_db::timpr = 0.7;
    cont3_db::surtf.fill(3.0);
    cont3_db::headp->presn.fill(2.0);
    c3d_task("FORCES", 0.02, 1.14);
    EXPECT_NEAR(cont3_db::timpr, update ? 0.02 : 0.72, 1e-15) << update;
    EXPECT_EQ(cont3_db::surtf(3, 2), update ? 0.0 : 3.0) << update;
    EXPECT_EQ(cont3_db::headp->presn(3), update ? 0.0 : 2.0) << update;
  }
}

TEST(Contact3Dispatcher, SurfaceMassOfTheInitialCoordinates) {
  tk::card_deck deck("");
  // A unit right triangle (1, 2, 3) of density 6 adds 6 * 0.5 / 3 = 1 to
  // each component of each of its nodes: given twice, 2; a surface of
  // density 0 and a surface without segments add nothing. The current
  // coordinates (a triangle twice as large) play no part.
  ctrl_db::npoin = 4;
  const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  npo_db::coord.allocate(3, 4);
  npo_db::coora.allocate(3, 4);
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 3; ++k) {
      npo_db::coord(k, n) = xyz[n - 1][k - 1];
      npo_db::coora(k, n) = 2.0 * xyz[n - 1][k - 1];
    }
  npo_db::emass.allocate(3, 4);
  npo_db::emass.fill(0.5);
  const struct {
    double density;
    std::vector<int> nodes;
  } surfaces[] = {{6.0, {1, 2, 3}}, {6.0, {1, 2, 3}}, {0.0, {1, 2, 4}}, {6.0, {}}};
  for (const auto& s : surfaces) {
    std::unique_ptr<cont3_db::surf3_db> p;
    cont3_db::new_surf3(p);
    p->density = s.density;
    p->nsegm = int(s.nodes.size()) / 3;
    p->lcseg.allocate(3, p->nsegm);
    for (std::size_t i = 0; i < s.nodes.size(); ++i) p->lcseg.data()[i] = s.nodes[i];
    cont3_db::add3_srf(std::move(p), cont3_db::shead, cont3_db::stail);
  }
  c3d_task("LUMASS", 0.0, 0.0);
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(npo_db::emass(k, n), n == 4 ? 0.5 : 2.5, 1e-15) << n << " " << k;
}

TEST(Contact3Dispatcher, WordsWithoutAnythingToDo) {
  // An unknown word does nothing.
  tk::card_deck deck("");
  c3d_pairs();
  namespace fs = std::filesystem;
  const auto files = [&] { return std::distance(fs::directory_iterator(deck.dir().path()), fs::directory_iterator()); };
  const auto before = files();
  for (const char* word : {"CUTMUL", "ANYTHING"}) {
    const tk::stop_info q = tk::catch_stop([&] { c3d_task(word, 0.1, 0.0); });
    EXPECT_FALSE(q.stopped) << word << ": " << q.message;
  }
  EXPECT_EQ(files(), before);
}
