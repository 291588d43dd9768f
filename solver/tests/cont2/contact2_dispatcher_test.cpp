// The contact-2 task dispatcher: the time records of "OUTDY1" and "OUTDY2",
// the bookkeeping of "FORCES" around the contact step (contact increment,
// displacement bound, contact time), and the words that do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "cont2/conta2.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

void c2d_task(const char* word, double dt, double t, rmat* velnp = nullptr) {
  conta2(contac_task(word), &dt, &t, 0, nullptr, velnp, nullptr, nullptr);
}

// Two pairs on a slave of 3 nodes: the first keeps pressures and gaps, the
// second neither. Neither is active at any time after 0 (window 0 to 0), so
// a force step does no contact work.
void c2d_pairs() {
  for (int j = 1; j <= 2; ++j) {
    std::unique_ptr<cont2_db::pair2_db> p;
    cont2_db::new_pair2(p);
    p->pname = "PAIR" + std::to_string(j);
    p->ncnod = 3;
    p->press = p->wrink = j == 1;
    p->issdb.allocate(3, 3);
    p->rssdb.allocate(2, 3);
    if (j == 1) {
      p->presn.allocate(3);
      p->mingp.allocate(3);
    }
    cont2_db::add_pair2(std::move(p), cont2_db::headp, cont2_db::tailp);
    ++cont2_db::npair;
  }
  cont2_db::surtf.allocate(2, 2);
}

std::vector<std::vector<double>> c2d_reals(const std::string& path) {
  std::vector<std::vector<double>> out;
  for (rs::rec r : rs::records(path)) {
    std::vector<double> v;
    while (r.left() >= 8) v.push_back(r.r8());
    out.push_back(v);
  }
  return out;
}

}  // namespace

TEST(Contact2History, MeanForcesPressuresGapsAndWear) {
  tk::card_deck deck("");
  ctrl_db::npoin = 4;
  c2d_pairs();
  for (int u : {41, 44, 45}) c_input::openfi(u);
  cont2_db::wear = true;
  cont2_db::wwear.allocate(4);
  for (int n = 1; n <= 4; ++n) cont2_db::wwear(n) = 0.25 * n;
  cont2_db::pair2_db& p1 = *cont2_db::headp;
  // 0.5 of contact time with the totals (1, 2) and (0.5, -1), and the
  // pressure impulses (2, 4, 6) of the first pair.
  cont2_db::timpr = 0.5;
  cont2_db::surtf(1, 1) = 1.0, cont2_db::surtf(2, 1) = 2.0;
  cont2_db::surtf(1, 2) = 0.5, cont2_db::surtf(2, 2) = -1.0;
  for (int i = 1; i <= 3; ++i) {
    p1.presn(i) = 2.0 * i;
    p1.rssdb(1, i) = 99.0;  // the friction anchor is not a gap
    p1.rssdb(2, i) = -0.01 * i;
    p1.mingp(i) = -0.02 * i;
  }
  c2d_task("OUTDY1", 0.1, 7.0);
  // The impulses become their share of one increment: 2i / (0.5 + 0.1) * 0.1.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p1.presn(i), 2.0 * i / 6.0, 1e-15);
  EXPECT_EQ(cont2_db::timpr, 0.0);
  c2d_task("OUTDY1", 0.1, 8.0);  // no force step since: the raw totals, zero
  c2d_task("OUTDY2", 0.1, 8.0);  // no contact time: over one increment only
  // Nothing starts again at OUTDY2: the same records once more.
  c2d_task("OUTDY2", 0.1, 8.5);
  for (int u : {41, 44, 45}) fio::close(u);

  EXPECT_EQ(c2d_reals(deck.dir().file("deck.ctc")),
            (std::vector<std::vector<double>>{{7.0}, {2, 4}, {1, -2}, {8.0}, {0, 0}, {0, 0}}));
  const auto fc4 = c2d_reals(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.size(), 6u);  // the second pair adds nothing
  for (std::size_t k : {0u, 3u})
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(fc4[k][i], 2.0 * double(i + 1) / 6.0 / 0.1, 1e-14);
      EXPECT_EQ(fc4[k + 1][i], -0.01 * double(i + 1));
      EXPECT_EQ(fc4[k + 2][i], -0.02 * double(i + 1));
    }
  const std::vector<double> wear{0.25, 0.5, 0.75, 1.0};
  EXPECT_EQ(c2d_reals(deck.dir().file("deck.fw4")), (std::vector<std::vector<double>>{wear, wear}));

  // A record that cannot be written stops the run.
  const tk::stop_info s = tk::catch_stop([] { c2d_task("OUTDY1", 0.1, 9.0); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("conta2: writing error."), std::string::npos) << s.message;
}

TEST(Contact2History, WithoutPairsTheTimeAndTheWearAlone) {
  tk::card_deck deck("");
  ctrl_db::npoin = 2;
  for (int u : {41, 44, 45}) c_input::openfi(u);
  cont2_db::wear = true;
  cont2_db::wwear.allocate(2);
  cont2_db::wwear(2) = 3.0;
  // Without any pressure an OUTDY2 with no contact time and a zero
  // increment divides by 1.
  c2d_pairs();
  cont2_db::npair = 0;
  c2d_task("OUTDY1", 0.0, 1.5);
  c2d_task("OUTDY2", 0.0, 1.5);
  cont2_db::npair = 2;
  cont2_db::headp->presn.fill(0.75);
  c2d_task("OUTDY2", 0.0, 1.5);
  for (int u : {41, 44, 45}) fio::close(u);
  EXPECT_EQ(c2d_reals(deck.dir().file("deck.ctc")), (std::vector<std::vector<double>>{{1.5}}));
  EXPECT_EQ(c2d_reals(deck.dir().file("deck.fw4")), (std::vector<std::vector<double>>{{0, 3}, {0, 3}}));
  const auto fc4 = c2d_reals(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.size(), 3u);
  EXPECT_EQ(fc4[0], (std::vector<double>{0.75, 0.75, 0.75}));
}

TEST(Contact2Forces, IncrementDisplacementBoundAndContactTime) {
  tk::card_deck deck("");
  c2d_pairs();
  // DTIME 0 on the card: the first step's increment serves the whole run.
  cont2_db::ctime = -1.0;
  // Velocities from -2 to 3: disma = 5 * 11 * 0.1 * sqrt(2), which the step
  // keeps as the bound of the previous step.
  rmat velnp(2, 2);
  velnp(1, 1) = -2.0, velnp(2, 1) = 3.0, velnp(1, 2) = 1.0, velnp(2, 2) = 0.5;
  c2d_task("FORCES", 0.1, 1.0, &velnp);
  EXPECT_NEAR(cont2_db::oldis, 5.0 * 11.0 * 0.1 * std::sqrt(2.0), 1e-12);
  EXPECT_EQ(cont2_db::ctime, 0.1);
  rmat still(2, 2);
  still.fill(4.0);
  c2d_task("FORCES", 0.05, 1.05, &still);
  EXPECT_EQ(cont2_db::oldis, 0.0);  // every entry equal
  c2d_task("FORCES", 0.05, 1.1, &velnp);
  c2d_task("FORCES", 0.05, 1.1);
  EXPECT_EQ(cont2_db::oldis, 0.0);  // no velocities
  EXPECT_EQ(cont2_db::istep, 4);
  EXPECT_EQ(cont2_db::ctime, 0.1);
  EXPECT_NEAR(cont2_db::timpr, 0.4, 1e-15);

  // A fixed increment, whatever the step's; then the step's own.
  cont2_db::timpr = 0.0;
  cont2_db::ctime = 0.25;
  c2d_task("FORCES", 0.02, 1.12);
  EXPECT_EQ(cont2_db::timpr, 0.25);
  cont2_db::ctime = 0.0;
  c2d_task("FORCES", 0.02, 1.14);
  EXPECT_NEAR(cont2_db::timpr, 0.27, 1e-15);
}

TEST(Contact2Dispatcher, WordsThatDoNothing) {
  tk::card_deck deck("");
  c2d_pairs();
  namespace fs = std::filesystem;
  const auto files = [&] { return std::distance(fs::directory_iterator(deck.dir().path()), fs::directory_iterator()); };
  const auto before = files();
  // Lower case, unknown words and the words of other algorithms do nothing.
  for (const char* word : {"forces", "outdy1", "CUTMUL", "UPDSEG", "ANYTHING"}) {
    const tk::stop_info q = tk::catch_stop([&] { c2d_task(word, 0.1, 0.0); });
    EXPECT_FALSE(q.stopped) << word << ": " << q.message;
  }
  EXPECT_EQ(files(), before);
  EXPECT_EQ(cont2_db::istep, 0);
  EXPECT_EQ(cont2_db::timpr, 0.0);
}
