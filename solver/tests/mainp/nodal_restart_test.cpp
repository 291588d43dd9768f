// The nodal section of the restart file: its records and their lengths for
// the configurations that switch records on and off, a read-back that
// restores every array (including nheat, the unscaled masses and the whole
// skipnodes array, which the classic layout lost), and a second dump that
// is byte-identical to the first.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace npo = vosk::npo_db;

namespace {

template <class A>
void fill_seq(A& a, double base) {
  for (std::ptrdiff_t k = 0; k < a.size(); ++k) a.flat(k) = std::remove_reference_t<decltype(a.flat(k))>(base + k);
}

template <class A>
bool same(const A& a, const A& b) {
  if (a.allocated() != b.allocated() || a.size() != b.size()) return false;
  return a.size() == 0 || std::memcmp(a.data(), b.data(), sizeof(*a.data()) * a.size()) == 0;
}

class NodalRestart : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_dimensions(); }
  void TearDown() override { tk::reset_dimensions(); }

  // A fresh process before the nodal section: the dimensions as the control
  // section restores them, nothing else.
  void fresh_process() {
    const auto keep = std::tuple(ctrl_db::ndime, ctrl_db::ndofn, ctrl_db::ndoft, ctrl_db::neulr, ctrl_db::npoin,
                                 ctrl_db::neq, ctrl_db::neqt, ctrl_db::nload, ctrl_db::nacce, ctrl_db::ndimc,
                                 ctrl_db::numct, ctrl_db::aemsc, ctrl_db::rleng, ctrl_db::itemp, ctrl_db::therm,
                                 ctrl_db::isactiveautorefinement);
    const auto nelms = esets_db::nelms;
    npo::reset();
    outp_db::reset();
    esets_db::reset();
    tk::reset_dimensions();
    std::tie(ctrl_db::ndime, ctrl_db::ndofn, ctrl_db::ndoft, ctrl_db::neulr, ctrl_db::npoin, ctrl_db::neq,
             ctrl_db::neqt, ctrl_db::nload, ctrl_db::nacce, ctrl_db::ndimc, ctrl_db::numct, ctrl_db::aemsc,
             ctrl_db::rleng, ctrl_db::itemp, ctrl_db::therm, ctrl_db::isactiveautorefinement) = keep;
    esets_db::nelms = nelms;  // the element-set section comes before this one
    esets_db::elsets();
  }
  tk::card_deck deck{""};
};

TEST_F(NodalRestart, SmallModelWritesSingleValuesForAbsentFeatures) {
  // Two dimensions, 3 nodes, 2 dofs, 4 equations; no rotation-free shells,
  // contact, skip names, loads, temperatures, nodal systems or mass scaling.
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::ndoft = 1;
  ctrl_db::npoin = 3;
  ctrl_db::neq = 4;
  ctrl_db::nacce = 1;
  ctrl_db::aemsc = false;
  npo::ifpre.allocate(2, 3);
  fill_seq(npo::ifpre, 1);
  npo::ifpre(2, 3) = -10000000;  // equations 1 to 4 and unused codes
  npo::ifpre(1, 3) = -10000000;
  npo::label.allocate(3);
  npo::label(1) = 4;
  npo::label(2) = 8;
  npo::label(3) = 15;
  for (rmat* a : {&npo::coora, &npo::coorc, &npo::coord, &npo::coors}) a->allocate(2, 3);
  fill_seq(npo::coora, 0.5);
  npo::emass.allocate(2, 3);
  npo::resid.allocate(2, 3);
  npo::velnp.allocate(2, 3);
  fill_seq(npo::velnp, -3.25);
  npo::acceg.allocate(1, 2);
  npo::euler.allocate(1, 1);
  npo::euler(1, 1) = 0.75;
  npo::iffix.allocate(1);
  npo::iffix(1) = 9;
  npo::skipnodes.allocate(1);
  npo::fcont.allocate(1, 1);
  for (rvec* a : {&npo::veloc, &npo::acelr, &npo::ddisp, &npo::ymass}) a->allocate(4);
  fill_seq(npo::ymass, 100);

  const std::string f1 = deck.dir().file("a.001"), f2 = deck.dir().file("a.002");
  tk::write_section(f1, [] { npo::dump_npo(); });
  // ifpre + nheat, iffix(1), label, the coordinate/mass/force record, acceg,
  // euler(1,1), skipnodes(1), fcont(1,1), velnp, the equation arrays, the
  // whole skipnodes array (its count and one entry).
  const std::vector<int> expected{6 * 4 + 4, 4, 12, 4 * 6 * 8 + 2 * 6 * 8, 2 * 8, 8, 4, 8, 6 * 8, 4 * 4 * 8, 4 + 4};
  EXPECT_EQ(tk::record_lengths(f1), expected);

  const imat ifpre = npo::ifpre;
  const ivec label = npo::label;
  const rmat coora = npo::coora, velnp = npo::velnp;
  const rvec ymass = npo::ymass;
  fresh_process();
  tk::read_section(f1, [] { npo::rest_npo(); });
  EXPECT_TRUE(same(npo::ifpre, ifpre));
  EXPECT_TRUE(same(npo::label, label));
  EXPECT_TRUE(same(npo::oldlb, label));
  EXPECT_TRUE(same(npo::coora, coora));
  EXPECT_TRUE(same(npo::velnp, velnp));
  EXPECT_TRUE(same(npo::ymass, ymass));
  EXPECT_EQ(npo::iffix.size(), 1);
  EXPECT_EQ(npo::iffix(1), 9);
  EXPECT_EQ(npo::euler(1, 1), 0.75);
  EXPECT_EQ(npo::tempe.size(), 1);
  EXPECT_FALSE(npo::force.allocated());
  EXPECT_FALSE(npo::loadv.allocated());
  ASSERT_EQ(npo::isabletocontact.size(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(npo::isabletocontact(i));
  EXPECT_FALSE(npo::reflevel.allocated());

  tk::write_section(f2, [] { npo::dump_npo(); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

TEST_F(NodalRestart, EveryConditionalRecordRoundTripsExactly) {
  using namespace ctrl_db;
  ndime = 3;
  ndofn = 3;
  ndoft = 2;
  neulr = 9;
  npoin = 4;
  neq = 10;
  neqt = 5;
  nload = 2;
  nheat = 2;
  nacce = 3;
  numct = 1;
  ndimc = 3;
  aemsc = true;
  rleng = 2.5;
  itemp = therm = true;
  isactiveautorefinement = true;
  esets_db::nelms(12) = 1;  // a BST set: rotation-free shells
  esets_db::elsets();
  outp_db::nskip = 1;

  double base = 1;
  auto seq = [&](auto& a, auto... dims) {
    a.allocate(dims...);
    fill_seq(a, base);
    base += 1000;
  };
  seq(npo::ifpre, 3, 4);
  npo::ifpre(2, 4) = npo::ifpre(3, 4) = -10000000;  // equations 1 to 10 and unused codes
  seq(npo::iffix, 4);
  npo::label.allocate(4);
  for (int i = 1; i <= 4; ++i) npo::label(i) = 10 * i;
  for (rmat* a : {&npo::coora, &npo::coorc, &npo::coord, &npo::coors}) seq(*a, 3, 4);
  seq(npo::emass, 3, 4);
  seq(npo::resid, 3, 4);
  seq(npo::acceg, 3, 3);
  seq(npo::emsca, 4);
  seq(npo::amass, 3, 4);
  seq(npo::force, 11, 3);
  seq(npo::tempe, 2, 4);
  seq(npo::dtemp, 2, 4);
  seq(npo::iftmp, 2, 4);
  seq(npo::heata, 2);
  seq(npo::heati, 6, 3);  // neqt + 1 rows: the factors in the last
  seq(npo::tresi, 5);
  seq(npo::eule0, 3, 4);
  seq(npo::euler, 9, 4);
  npo::naeul.allocate(4);
  npo::naeul(2) = npo::naeul(3) = true;
  seq(npo::skipnodes, 4);
  seq(npo::fcont, 3, 4);
  seq(npo::loass, 2);
  seq(npo::loadv, 3, 4, 2);
  seq(npo::velnp, 3, 4);
  for (rvec* a : {&npo::acelr, &npo::ddisp, &npo::veloc, &npo::ymass}) seq(*a, 10);
  seq(npo::trate, 5);
  seq(npo::tmass, 5);

  const std::string f1 = deck.dir().file("b.001"), f2 = deck.dir().file("b.002");
  tk::write_section(f1, [] { npo::dump_npo(); });
  const std::vector<int> expected{
      3 * 4 * 4 + 4,                    // 1 ifpre, nheat
      4 * 4,                            // 2 iffix
      4 * 4,                            // 3 label
      4 * 12 * 8 + 2 * 12 * 8,          // 4
      9 * 8,                            // 5 acceg
      8,                                // 6 rleng
      4 * 8,                            // 7 emsca
      11 * 3 * 8,                       // 8 force
      8 * 8, 8 * 8, 8 * 4,              // 9-11 tempe, dtemp, iftmp
      2 * 4,                            // 12 heata
      6 * 3 * 8,                        // 13 heati
      5 * 8,                            // 14 tresi
      3 * 4 * 8,                        // 15 eule0
      9 * 4 * 8 + 4 * 4,                // 16 euler, naeul
      4 * 4,                            // 17 skipnodes
      3 * 4 * 8,                        // 18 fcont
      2 * 4,                            // 19 loass
      3 * 4 * 2 * 8,                    // 20 loadv
      3 * 4 * 8,                        // 21 velnp
      4 * 10 * 8,                       // 22
      2 * 5 * 8,                        // 23 trate, tmass
      3 * 4 * 8,                        // unscaled masses
      4 + 4 * 4};                       // whole skipnodes
  EXPECT_EQ(tk::record_lengths(f1), expected);
  // The logicals of record 16 are written as -1 and 0.
  const std::string r16 = tk::record_payload(f1, 16);
  int flags[4];
  std::memcpy(flags, r16.data() + 9 * 4 * 8, 16);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], -1);
  EXPECT_EQ(flags[2], -1);
  EXPECT_EQ(flags[3], 0);

  const rmat amass = npo::amass, heati = npo::heati, euler = npo::euler;
  const ivec skipnodes = npo::skipnodes, heata = npo::heata;
  const rarr3 loadv = npo::loadv;
  fresh_process();
  ASSERT_EQ(ctrl_db::nheat, 0);
  ASSERT_EQ(outp_db::nskip, 0);
  tk::read_section(f1, [] { npo::rest_npo(); });
  EXPECT_EQ(ctrl_db::nheat, 2);
  EXPECT_EQ(ctrl_db::rleng, 2.5);
  EXPECT_TRUE(same(npo::amass, amass));
  EXPECT_TRUE(same(npo::heata, heata));
  EXPECT_TRUE(same(npo::heati, heati));
  EXPECT_TRUE(same(npo::euler, euler));
  EXPECT_TRUE(same(npo::loadv, loadv));
  EXPECT_TRUE(same(npo::skipnodes, skipnodes));
  EXPECT_TRUE(npo::naeul(2) && npo::naeul(3) && !npo::naeul(1) && !npo::naeul(4));
  EXPECT_EQ(npo::reflevel.size(), 4);
  EXPECT_EQ(npo::reflengthcurrent.size(), 4);

  outp_db::nskip = 1;  // restored by the output-control section, which follows
  tk::write_section(f2, [] { npo::dump_npo(); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

class NodalRestartFaults : public NodalRestart {
 protected:
  void SetUp() override {
    NodalRestart::SetUp();
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
    ctrl_db::npoin = 3;
    ctrl_db::nacce = 1;
    ctrl_db::aemsc = false;
    tk::write_section(file, [] { npo::dump_npo(); });
  }
  tk::stop_info read() {
    fio::open(51, file, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
    return tk::catch_stop([] { npo::rest_npo(); });
  }
  const std::string file = deck.dir().file("c.001");
};

TEST_F(NodalRestartFaults, ASectionOfAnotherModelSizeStops) {
  ctrl_db::npoin = 1000;
  const tk::stop_info s = read();
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "REST_NPO: THE RESTART FILE DOES NOT MATCH THE MODEL DIMENSIONS");
}

TEST_F(NodalRestartFaults, ASectionCutShortStops) {
  std::filesystem::resize_file(file, 60);  // inside record 3
  const tk::stop_info s = read();
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message.rfind("REST_NPO: ERROR WHILE READING THE RESTART FILE", 0), 0u) << s.message;
}

}  // namespace
