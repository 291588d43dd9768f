// Whole runs of a strip of six LBST triangles (3 x 1 cells of 10 x 10,
// clamped at x = 0 and pulled into the plastic range at x = 30) with the
// stress history of elements 5 and 2 requested.
//
// The LBST block of the complete-result mesh holds the set, the section
// number, the six node labels of every element (the patch nodes found by
// hand from the strip's sides, 0 on its edges) and the angles; the set's
// history file starts with its two header records and holds a time record
// and two records of eight resultants per history output; every complete
// output gives one record of 13 reals per element.
//
// Initial stresses of 100 along x in every layer of element 1 (an INIG14
// block) give it N11 = 100 x the unit thickness, an equivalent stress of
// 100 and the effective plastic strain given, at the first output, before
// the strip has moved; the other elements start free of stress.
//
// The same run dumped every 40 steps (multiples of NCDLT) and stopped at its
// end, restarted with RES from the dump before, writes the same element
// results, node history and set history as the uninterrupted run, byte for
// byte, and the same last dump apart from the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string lbst_results_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/lbst_results/strip.dat"); }

// The LBST block after its first record, for a section without
// post-process groups: (3, 1, 13, locax), a connectivity record and an
// angle record per element.
void lbst_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  EXPECT_EQ(b.body.back().size(), 16u);
  for (int k = 0; k < 2 * b.nelem; ++k) {
    b.body.push_back(c.next());
    EXPECT_EQ(b.body.back().size(), k < b.nelem ? 28u : 8u) << k;
  }
}

}  // namespace

TEST(LbstResultsRun, TheMeshBlockTheSetHistoryAndTheElementRecords) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), lbst_results_data());
  const tk::run_result run = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, &lbst_block);
  ASSERT_EQ(m.sets.size(), 1u);
  rs::set_block& b = m.sets[0];
  EXPECT_EQ(b.type, 14);
  EXPECT_EQ(b.nelem, 6);
  EXPECT_EQ(b.name, "STRIP" + std::string(25, ' '));
  ASSERT_EQ(b.body.size(), 13u);
  for (int v : {3, 1, 13, 3}) EXPECT_EQ(b.body[0].i4(), v);
  // Section 1, the vertices, then the node across the side facing each
  // vertex.
  const int conn[6][7] = {{1, 1, 2, 6, 7, 5, 0}, {1, 1, 6, 5, 0, 0, 2}, {1, 2, 3, 7, 8, 6, 0},
                          {1, 2, 7, 6, 0, 1, 3}, {1, 3, 4, 8, 0, 7, 0}, {1, 3, 8, 7, 0, 2, 4}};
  for (int e = 0; e < 6; ++e)
    for (int v : conn[e]) EXPECT_EQ(b.body[std::size_t(1 + e)].i4(), v) << e;
  for (int e = 0; e < 6; ++e) EXPECT_EQ(b.body[std::size_t(7 + e)].r8(), 0.0);

  // History outputs at 0, 1e-4, ..., 1e-3: the header, then per output the
  // time and the two requested elements.
  rs::cursor h(dir.file("strip.@1.p21"));
  rs::rec& h1 = h.next();
  ASSERT_EQ(h1.size(), 16u);
  for (int v : {2, 8, 5, 2}) EXPECT_EQ(h1.i4(), v);
  rs::rec& h2 = h.next();
  ASSERT_EQ(h2.size(), 4u + 30u + 8u * 5u);
  EXPECT_EQ(h2.i4(), 14);
  EXPECT_EQ(h2.s(30), "STRIP" + std::string(25, ' '));
  EXPECT_EQ(h2.s(40), "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  ");
  int outputs = 0;
  double last_nxx = 0.0;
  while (!h.done()) {
    ASSERT_EQ(h.next().size(), 8u);
    for (int k = 0; k < 2; ++k) {
      rs::rec& r = h.next();
      ASSERT_EQ(r.size(), 64u);
      if (k == 0) last_nxx = r.r8();
    }
    ++outputs;
  }
  EXPECT_EQ(outputs, 11);
  // The pulled element near the free end is stretched past the yield
  // stress of 250 at the end (a unit thickness makes N11 a stress).
  EXPECT_GT(last_nxx, 250.0);

  // Complete outputs at 0, 2e-4, ..., 1e-3: 13 reals per element; the
  // thickness ratio of a stretched sheet is below 1.
  const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(f16.size(), 6u * m.steps.size());
  EXPECT_EQ(m.steps.size(), 6u);
  for (rs::rec r : f16) {
    ASSERT_EQ(r.size(), 13u * 8u);
    for (int k = 0; k < 8; ++k) r.r8();
    const double lb = r.r8();
    EXPECT_GT(lb, 0.99);
    EXPECT_LE(lb, 1.0);
  }
}

TEST(LbstResultsRun, ARunRestartedInsideItsStrategyWritesTheSameResults) {
  const std::string data = lbst_results_data();
  tk::tmpdir whole, dir;
  tk::spit(whole.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "FRQ=-40", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "strip.dat", data,
                                         {"FRQ=-40", "CPU=1"}),
            "");
  for (const char* x : {".f16", ".p11", ".p21"}) {
    const std::string name = std::string("strip.@1") + x;
    const std::string a = tk::slurp(whole.file(name));
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_TRUE(tk::slurp(dir.file(name)) == a) << name;
  }
  // The end-of-strategy dumps of both runs.
  EXPECT_EQ(tk::dump_differences(whole.file("strip.@1.022"), dir.file("strip.@1.022")),
            std::vector<std::size_t>{});
}

TEST(LbstResultsRun, InitialStressesOfTheDataFileReachTheFirstResults) {
  std::string data = lbst_results_data();
  const std::string block =
      "INITIAL_CONDITIONS\nGAUSSIAN 'STRIP'\nSTRESS\nNUMEL = 1\n1 100 0 0 0.01\n2 100 0 0 0.01\n"
      "3 100 0 0 0.01\nENDSTR\nEND_INITIAL_CONDITIONS\n";
  data.replace(data.find("END_STRATEGY"), 0, block);
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_GE(f16.size(), 6u);
  const std::vector<double> want[2] = {{100, 0, 0, 0, 0, 0, 0, 0, 1, 0.01, 0.01, 100, 100},
                                       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}};
  for (int e = 0; e < 6; ++e) {
    const std::vector<double>& w = want[e == 0 ? 0 : 1];
    for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(f16[std::size_t(e)].r8(), w[k], 1e-9 * 100) << e << " " << k;
  }
}
