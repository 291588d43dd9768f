// Writing and reading whole restart dumps: the dump names and their counter
// (including the wrap after .999), the older dump deleted with its copies
// and both pointer files naming the latest, the result copies of a dump
// inside a strategy, a failed copy that keeps the older dump as the restart
// point; a dump read back and dumped again byte for byte, record by record;
// the time carry-over, the names of the continued run, the data file skipped
// to the next strategy, the closing message; and the clear stops on a
// truncated or damaged file, whatever record it ends in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/dumpin.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/restar.h"
#include "mainp/rve_db.h"
#include "mainp/wrtst2_oif.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

const char* const three_strategies =
    "TITLE: Strip stretched\n"
    "CONTROL: NDIME = 2   ! a STRange comment\n"
    "\n"
    "END_CONTROL\n"
    "END_STRATEGY\n"
    "NEW_STRATEGY\n"
    "TITLE: second\n"
    "END_STRATEGY\n"
    "NEW_STRATEGY: the third\n"
    "END_DATA\n";

// The records of a file by its raw framing: the payloads in order.
std::vector<std::string> records(const std::string& path) {
  const std::string b = tk::slurp(path);
  std::vector<std::string> v;
  std::size_t p = 0;
  while (p + 4 <= b.size()) {
    std::int32_t n;
    std::memcpy(&n, b.data() + p, 4);
    v.push_back(b.substr(p + 4, std::size_t(n)));
    p += 8 + std::size_t(n);
  }
  EXPECT_EQ(p, b.size());
  return v;
}

class RestartDump : public ::testing::Test {
 protected:
  void SetUp() override { start_process(); }
  void TearDown() override { tk::reset_all(); }

  // A fresh process: every module at its start, the data file on unit 4,
  // the listing and the run log open, the files in the test's folder.
  void start_process(const std::string& deck = three_strategies) {
    tk::reset_all();
    name_db::gen_data_file = false;
    name_db::input_path = dir.path().string();
    tk::spit(f("job.dat"), deck);
    const fio::open_options data{fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read};
    ASSERT_EQ(fio::open(4, f("job.dat"), data), 0);
    ASSERT_EQ(fio::open(3, f("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(55, f("job.rep"), {fio::form::formatted, fio::status::unknown, fio::position::append}), 0);
  }

  // The stage names of strategy n of project job.
  void stage(int n) {
    ctrl_db::nstra = n;
    name_db::output = "job.@" + std::to_string(n);
    name_db::rsfprj = "job";
    name_db::rsfstg = ".@" + std::to_string(n);
  }

  // A small model with something in most sections: three nodes in two
  // dimensions, a linear constraint, a velocity set with its curve, a
  // fixity, the output memory and the step counters.
  void model() {
    using namespace ctrl_db;
    stage(2);
    ndime = ndofn = 2;
    npoin = 3;
    neq = 4;
    nacce = 1;
    aemsc = false;
    ttime = 0.25;
    endtm = 1.0;
    dtime = 0.001;
    istep = 250;
    istepstrategy = 125;
    jstep = 37;
    npo_db::label.allocate(3);
    npo_db::label(1) = 4;
    npo_db::label(2) = 8;
    npo_db::label(3) = 15;
    npo_db::coora.allocate(2, 3);
    for (int k = 0; k < 6; ++k) npo_db::coora.flat(k) = 0.5 * k - 1.0;
    npo_db::veloc.allocate(4);
    for (int k = 1; k <= 4; ++k) npo_db::veloc(k) = 1.0 / k;

    nes_db::nnes = 2;
    nes_db::nesdat.allocate(2);
    nes_db::nesdat(1) = {8, 1, 0.0};
    nes_db::nesdat(2) = {4, 1, 0.5};

    auto s = std::make_unique<rve_db::rve_set>();
    s->lc = "PULL";
    s->factor = 2.0;
    s->dspflg = 1;
    auto n = std::make_unique<rve_db::rve_nod>();
    n->node = 15;
    n->v[0] = 3.0;
    n->v[1] = -1.5;
    rve_db::add_rven(std::move(n), s->head, s->tail);
    s->nrv = 1;
    rve_db::add_rves(std::move(s), rve_db::headv, rve_db::tailv);
    kinc_db::nvelr = 1;
    auto c = std::make_unique<curv_db::curpar>();
    c->name = "PULL";
    c->dim = 3;
    c->vec.allocate(3);
    c->vec(1) = 1.0;
    c->vec(2) = 0.0;
    c->vec(3) = 2.0;
    curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
    curv_db::gen_curpa();

    std::unique_ptr<ifx_db::ifx_nod> fx;
    ifx_db::new_ifx(fx);
    fx->ifix(1) = 4;
    fx->ifix(2) = 1;
    ifx_db::add_ifx(std::move(fx), ifx_db::head, ifx_db::tail);
    ifx_db::nifx = 1;
    ifx_db::nd1 = 2;

    outp_db::lastst = true;
    outp_db::lasthist = 0.2;
    outp_db::time(19) = 7.0;
    outp_db::time(39) = 2.0;
    wrtst2_oif::istep_oif = 6;
  }

  std::string f(const std::string& n) const { return dir.file(n); }
  bool there(const std::string& n) const { return fs::exists(f(n)); }
  std::vector<std::string> left() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string n = e.path().filename().string();
      if (n != "job.dat" && n != "job.rsn" && n != "job.rep") v.push_back(n);
    }
    std::sort(v.begin(), v.end());
    return v;
  }

  tk::tmpdir dir;
};

}  // namespace

TEST_F(RestartDump, EachDumpReplacesTheOlderOneAndThePointersNameIt) {
  stage(1);
  int ircon = 0;
  dumpin(ircon, true, false, false);
  EXPECT_EQ(ircon, 1);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.001", "job.@1.rsf", "job.rsf"}));
  EXPECT_EQ(records(f("job.@1.001"))[0], std::string("\xff\xff\xff\xff", 4));
  dumpin(ircon, true, false, false);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.002", "job.@1.rsf", "job.rsf"}));
  EXPECT_EQ(tk::slurp(f("job.@1.rsf")), "job.@1.002\n");
  EXPECT_EQ(tk::slurp(f("job.rsf")), "job.@1.002\n");
}

TEST_F(RestartDump, AMidStageDumpKeepsTheResultFilesAndTheNextTakesThemAway) {
  stage(1);
  tk::spit(f("job.@1.f16"), "mesh");
  tk::spit(f("job.@1.f17"), "steps");
  int ircon = 0;
  dumpin(ircon, false, false, false);
  EXPECT_EQ(records(f("job.@1.001"))[0], std::string(4, '\0'));
  EXPECT_EQ(tk::slurp(f("job.@1.001.f16")), "mesh");
  EXPECT_EQ(tk::slurp(f("job.@1.001.f17")), "steps");
  dumpin(ircon, true, false, false);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.002", "job.@1.f16", "job.@1.f17", "job.@1.rsf", "job.rsf"}));
}

TEST_F(RestartDump, TheCounterWrapsAfter999) {
  stage(1);
  int ircon = 998;
  dumpin(ircon, false, false, false);
  EXPECT_TRUE(there("job.@1.999"));
  tk::spit(f("job.@1.999.f16"), "copy");
  dumpin(ircon, true, false, false);
  EXPECT_EQ(ircon, 1000);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.000", "job.@1.rsf", "job.rsf"}));
  dumpin(ircon, true, false, false);
  EXPECT_EQ(left(), (std::vector<std::string>{"job.@1.001", "job.@1.rsf", "job.rsf"}));
}

TEST_F(RestartDump, AFailedCopyLeavesTheOlderDumpAsTheRestartPoint) {
  stage(1);
  tk::spit(f("job.@1.f16"), "mesh");
  tk::spit(f("job.@1.f17"), "steps");
  int ircon = 0;
  dumpin(ircon, true, false, false);
  fs::create_directory(f("job.@1.002.f17"));  // the copy of .f17 cannot be made
  dumpin(ircon, false, false, false);
  EXPECT_TRUE(there("job.@1.001"));
  EXPECT_TRUE(there("job.@1.002"));
  EXPECT_EQ(tk::slurp(f("job.rsf")), "job.@1.001\n");
  EXPECT_EQ(tk::slurp(f("job.@1.rsf")), "job.@1.001\n");
}

TEST_F(RestartDump, ADumpReadBackIsDumpedAgainRecordForRecord) {
  model();
  int ircon = 0;
  dumpin(ircon, false, true, false);
  fs::copy_file(f("job.@2.001"), f("first"));
  const rvec time = outp_db::time;
  const double cpui = outp_db::cpui;
  const double cpuac = [&] {
    double v;
    std::memcpy(&v, records(f("first"))[1].data() + 4, 8);
    return v;
  }();

  start_process();
  name_db::output = "job";
  name_db::namr = "job.rsf";  // through the project pointer
  outp_db::cpui = 100.0;      // this run's start
  bool actmsh = false, endmsh = true;
  ircon = -7;
  restar(ircon, actmsh, endmsh);
  EXPECT_EQ(ircon, 1);
  EXPECT_TRUE(actmsh);
  EXPECT_FALSE(endmsh);
  EXPECT_EQ(name_db::namr, "job.@2.001");
  EXPECT_EQ(name_db::output, "job.@2");
  EXPECT_EQ(name_db::rsfprj, "job");
  EXPECT_EQ(name_db::rsfstg, ".@2");
  EXPECT_EQ(tk::slurp(f("job.@2.rsf")), "job.@2.001\n");
  EXPECT_EQ(wrtst2_oif::istep_oif, 6);
  EXPECT_EQ(ctrl_db::istepstrategy, 125);
  EXPECT_EQ(ctrl_db::jstep, 37);
  EXPECT_TRUE(outp_db::lastst);
  EXPECT_EQ(outp_db::lasthist, 0.2);
  ASSERT_EQ(nes_db::nnes, 2);
  EXPECT_EQ(nes_db::nesdat(2).node, 4);
  EXPECT_EQ(nes_db::nesdat(2).factor, 0.5);
  ASSERT_TRUE(rve_db::headv);
  EXPECT_EQ(rve_db::headv->lc, "PULL");
  EXPECT_EQ(rve_db::headv->head->v[1], -1.5);
  EXPECT_EQ(ifx_db::nifx, 1);

  // Activity 19 goes on from its total at the dump: 7 + cpuac - 2 seconds
  // before this run's start at 100.
  EXPECT_DOUBLE_EQ(outp_db::time(19), 7.0 + cpuac - 2.0);
  EXPECT_EQ(outp_db::time(39), 100.0);
  EXPECT_DOUBLE_EQ(outp_db::cpui, 100.0 - (5.0 + cpuac));

  // The next card is the one after the second END_STRATEGY.
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEWSTR"));
  EXPECT_NE(lispa0::card.find("the third"), std::string::npos);

  fio::flush(55);
  const std::string log = tk::slurp(f("job.rep"));
  EXPECT_NE(log.find("\n     +++++ Program succesfully restarted +++++\n\n"), std::string::npos) << log;

  // Dumped again with the same counter and activity times: only the CPU
  // time of the header may differ, and with it the header's checksum (the
  // first of the last record, after its marker and count).
  outp_db::time = time;
  outp_db::cpui = cpui;
  ircon = 0;
  dumpin(ircon, false, true, false);
  const std::vector<std::string> a = records(f("first")), b = records(f("job.@2.001"));
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a[1].substr(0, 4), b[1].substr(0, 4));  // the counter
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (k == 1) continue;
    if (k + 1 == a.size()) {
      EXPECT_EQ(a[k].substr(0, 10), std::string("CHECKS") + std::string("\x1b\0\0\0", 4));  // 27 checksums
      EXPECT_EQ(a[k].substr(14), b[k].substr(14));
      continue;
    }
    EXPECT_EQ(a[k], b[k]) << "record " << k;
  }
}

TEST_F(RestartDump, ARestartUnderAnotherNameStartsItsCounterAgain) {
  model();
  int ircon = 4;
  dumpin(ircon, true, false, false);
  start_process();
  name_db::output = "new";
  name_db::namr = "job.@2.005";
  bool actmsh = true, endmsh = true;
  restar(ircon, actmsh, endmsh);
  EXPECT_EQ(ircon, 0);
  EXPECT_EQ(name_db::output, "new.@2");
  EXPECT_EQ(name_db::rsfprj, "new");
  EXPECT_EQ(name_db::rsfstg, ".@2");
  EXPECT_EQ(tk::slurp(f("new.@2.rsf")), "job.@2.005\n");
  dumpin(ircon, true, false, false);
  EXPECT_TRUE(there("new.@2.001"));
  EXPECT_TRUE(there("job.@2.005"));
}

TEST_F(RestartDump, ADataFileWithoutTheDumpedStrategyStops) {
  model();
  int ircon = 0;
  dumpin(ircon, true, false, false);
  start_process("TITLE: one strategy only\nEND_STRATEGY\nEND_DATA\n");
  name_db::output = "job";
  name_db::namr = "job.@2.001";
  bool actmsh = false, endmsh = false;
  auto s = tk::catch_stop([&] { restar(ircon, actmsh, endmsh); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message,
            "RESTAR: THE DATA FILE ENDS BEFORE THE END_STRATEGY CARD OF STRATEGY 2, THE STRATEGY OF THE RESTART FILE");
}

TEST_F(RestartDump, ATruncatedOrDamagedFileStopsClearly) {
  model();
  int ircon = 0;
  dumpin(ircon, false, false, false);
  const std::string whole = tk::slurp(f("job.@2.001"));
  std::vector<std::size_t> cuts;
  std::vector<std::size_t> starts;  // offsets of the length fields
  for (std::size_t p = 0; p + 4 <= whole.size();) {
    std::int32_t n;
    std::memcpy(&n, whole.data() + p, 4);
    starts.push_back(p);
    cuts.push_back(p);      // before a record
    cuts.push_back(p + 2);  // inside its length
    cuts.push_back(p + 4 + std::size_t(n) / 2);  // inside its payload
    p += 8 + std::size_t(n);
  }
  cuts.push_back(whole.size() - 1);
  for (std::size_t cut : cuts) {
    start_process();
    name_db::output = "job";
    tk::spit(f("cut.@2.001"), whole.substr(0, cut));
    name_db::namr = "cut.@2.001";
    bool actmsh = false, endmsh = false;
    auto s = tk::catch_stop([&] { restar(ircon, actmsh, endmsh); });
    EXPECT_TRUE(s.stopped) << "cut at " << cut;
  }
  // Every length field in turn made huge or negative.
  for (std::size_t p : starts) {
    for (std::int32_t bad : {std::int32_t(0x7fffffff), std::int32_t(-8)}) {
      start_process();
      name_db::output = "job";
      std::string b = whole;
      std::memcpy(b.data() + p, &bad, 4);
      tk::spit(f("bad.@2.001"), b);
      name_db::namr = "bad.@2.001";
      bool actmsh = false, endmsh = false;
      auto s = tk::catch_stop([&] { restar(ircon, actmsh, endmsh); });
      EXPECT_TRUE(s.stopped) << "length at " << p;
    }
  }
}
