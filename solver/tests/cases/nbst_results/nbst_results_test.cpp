// Whole runs of a T-joint of 96 NBST triangles with NSHEAR (a plate 16 x 8
// and a stiffener 16 x 4 on its middle line, a branching side of three
// elements all along), clamped at one end and pushed down at the other,
// with the stress history of elements 18 (plate, at the joint) and 65
// (stiffener) requested.
//
// The NBST block of the complete-result mesh (code 14, as LBST) holds the
// set, 3, 1, 13, locax for a section without post-process groups, the
// section number and six node labels of every element (0 for a free and for
// a branching side) and the angles; the set's history file starts with its
// two header records (code 13) and holds a time record and two records of
// eight resultants per history output; every complete output gives one
// record of 13 reals per element.
//
// The same run dumped every 40 steps (multiples of NCDLT) and stopped at its
// end, restarted with RES from the dump before, writes the same element
// results, node history and set history as the uninterrupted run, byte for
// byte, and the same last dump apart from the clock. The set history of the
// first step after the restart holds the shear forces of the nodal moments
// that the restart read rebuilds.
//
// Initial stresses of 100 along x in every layer of element 1 (an INIG13
// block) give it N11 = 100 x 0.5 at the first output, before the joint has
// moved.
//
// Exported at its end (binary, with its state) and imported into a new
// problem with its node labels shifted by 100 (again.dat), the joint runs a
// step there, its branching sides found anew, and is exported as NBST cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string nbst_results_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/nbst_results/tee.dat"); }

constexpr int nbst_nelem = 96;

// The NBST block after its first record, for a section without
// post-process groups: (3, 1, 13, locax), a connectivity record and an
// angle record per element.
void nbst_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  EXPECT_EQ(b.body.back().size(), 16u);
  for (int k = 0; k < 2 * b.nelem; ++k) {
    b.body.push_back(c.next());
    EXPECT_EQ(b.body.back().size(), k < b.nelem ? 28u : 8u) << k;
  }
}

}  // namespace

TEST(NbstResultsRun, TheMeshBlockTheSetHistoryAndTheElementRecords) {
  tk::tmpdir dir;
  tk::spit(dir.file("tee.dat"), nbst_results_data());
  const tk::run_result run = tk::run_vosk({"tee.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  rs::f17 m = rs::read_f17(dir.file("tee.@1.f17"), false, &nbst_block);
  ASSERT_EQ(m.sets.size(), 1u);
  rs::set_block& b = m.sets[0];
  EXPECT_EQ(b.type, 14);
  EXPECT_EQ(b.nelem, nbst_nelem);
  EXPECT_EQ(b.name, "TEE" + std::string(27, ' '));
  ASSERT_EQ(b.body.size(), 1u + 2u * nbst_nelem);
  for (int v : {3, 1, 13, 3}) EXPECT_EQ(b.body[0].i4(), v);
  // Element 18 (nodes 2, 8, 3 of the plate, labels numbered along y first,
  // five to a row): its side 1 (8-3, on y = 0) is the branching side, its
  // side 2 lies on the clamped edge, across its side 3 lies node 7.
  for (int v : {1, 2, 8, 3, 0, 0, 7}) EXPECT_EQ(b.body[18].i4(), v);
  for (int e = 0; e < nbst_nelem; ++e) EXPECT_EQ(b.body[std::size_t(1 + nbst_nelem + e)].r8(), 0.0);

  // History outputs at about every step (TOUTD 2e-7) up to 4e-5: the
  // header, then per output the time and the two requested elements.
  rs::cursor h(dir.file("tee.@1.p21"));
  rs::rec& h1 = h.next();
  ASSERT_EQ(h1.size(), 16u);
  for (int v : {2, 8, 18, 65}) EXPECT_EQ(h1.i4(), v);
  rs::rec& h2 = h.next();
  ASSERT_EQ(h2.size(), 4u + 30u + 8u * 5u);
  EXPECT_EQ(h2.i4(), 13);
  EXPECT_EQ(h2.s(30), "TEE" + std::string(27, ' '));
  EXPECT_EQ(h2.s(40), "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  ");
  int outputs = 0;
  double shear = 0.0;
  while (!h.done()) {
    ASSERT_EQ(h.next().size(), 8u);
    for (int k = 0; k < 2; ++k) {
      rs::rec& r = h.next();
      ASSERT_EQ(r.size(), 64u);
      for (int i = 0; i < 6; ++i) r.r8();
      shear = std::max(shear, std::abs(r.r8()) + std::abs(r.r8()));
    }
    ++outputs;
  }
  EXPECT_GT(outputs, 150);
  EXPECT_GT(shear, 0.0);  // the nodal shear forces of the bent joint

  // Complete outputs at 0, 1e-5, ..., 4e-5: 13 reals per element.
  const std::vector<rs::rec> f16 = rs::records(dir.file("tee.@1.f16"));
  EXPECT_EQ(m.steps.size(), 5u);
  ASSERT_EQ(f16.size(), std::size_t(nbst_nelem) * m.steps.size());
  for (const rs::rec& r : f16) ASSERT_EQ(r.size(), 13u * 8u);
}

TEST(NbstResultsRun, ARunRestartedInsideItsStrategyWritesTheSameResults) {
  const std::string data = nbst_results_data();
  tk::tmpdir whole, dir;
  tk::spit(whole.file("tee.dat"), data);
  const tk::run_result run = tk::run_vosk({"tee.dat", "FRQ=-40", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "tee.dat", data,
                                         {"FRQ=-40", "CPU=1"}),
            "");
  for (const char* x : {".f16", ".p11", ".p21"}) {
    const std::string name = std::string("tee.@1") + x;
    const std::string a = tk::slurp(whole.file(name));
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_TRUE(tk::slurp(dir.file(name)) == a) << name;
  }
  // The end-of-strategy dumps of both runs.
  EXPECT_EQ(tk::dump_differences(whole.file("tee.@1.005"), dir.file("tee.@1.005")), std::vector<std::size_t>{});
}

TEST(NbstResultsRun, InitialStressesOfTheDataFileReachTheFirstResults) {
  std::string data = nbst_results_data();
  const std::string block =
      "INITIAL_CONDITIONS\nGAUSSIAN 'TEE'\nSTRESS\nNUMEL = 1\n1 100 0 0 0.01\n2 100 0 0 0.01\n"
      "3 100 0 0 0.01\nENDSTR\nEND_INITIAL_CONDITIONS\n";
  data.replace(data.find("END_STRATEGY"), 0, block);
  tk::tmpdir dir;
  tk::spit(dir.file("tee.dat"), data);
  const tk::run_result run = tk::run_vosk({"tee.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  std::vector<rs::rec> f16 = rs::records(dir.file("tee.@1.f16"));
  ASSERT_GE(f16.size(), std::size_t(nbst_nelem));
  // N11 = 100 t, no other resultant; h/h0 1; the plastic strains 0.01 of
  // the first and last layer; the equivalent stress 100 of both.
  const std::vector<double> want = {50, 0, 0, 0, 0, 0, 0, 0, 1, 0.01, 0.01, 100, 100};
  for (std::size_t k = 0; k < want.size(); ++k) {
    const double v = f16[0].r8();
    if (k == 6 || k == 7) continue;  // the shear forces of the unbalanced element
    EXPECT_NEAR(v, want[k], 1e-7 * 100) << k;
  }
  // The other elements start free of stress.
  for (int e = 1; e < nbst_nelem; ++e) EXPECT_NEAR(f16[std::size_t(e)].r8(), 0.0, 1e-7) << e;
}

TEST(NbstResultsRun, ANewProblemImportsTheExportedJoint) {
  std::string data = nbst_results_data();
  data.replace(data.find("END_STRATEGY"), 0,
               "EXPORT\nELMSET = 'TEE'\nFILE = 'tee.bin', MATERIAL, BOUNDARY\nEND_EXPORT\n");
  tk::tmpdir dir;
  tk::spit(dir.file("tee.dat"), data);
  tk::spit(dir.file("again.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/nbst_results/again.dat"));
  const tk::run_result a = tk::run_vosk({"tee.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(a.status, 0) << a.screen;

  // The set's block: X1 (13, name), X2 of four fields (96 elements, angle 0,
  // logarithmic strains, local axis 3).
  const std::vector<std::string> recs = tk::dump_records(dir.file("tee.bin"));
  std::size_t at = 0;
  while (at < recs.size() && recs[at] != std::string("\x0d\0\0\0", 4) + "TEE" + std::string(27, ' ')) ++at;
  ASSERT_LT(at + 2, recs.size());
  ASSERT_EQ(recs[at + 1].size(), 20u);
  int v[2] = {0, 0};
  std::memcpy(&v[0], recs[at + 1].data(), 4);
  std::memcpy(&v[1], recs[at + 1].data() + 16, 4);
  EXPECT_EQ(v[0], nbst_nelem);
  EXPECT_EQ(v[1], 3);

  const tk::run_result b = tk::run_vosk({"again.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(b.status, 0) << b.screen;
  const std::vector<std::string> cards = tk::lines_of(dir.file("again.exp"));
  std::size_t s = 0;
  while (s < cards.size() && cards[s].rfind("  ELS_NAME:", 0) != 0) ++s;
  ASSERT_LE(s + 2 + nbst_nelem, cards.size());
  EXPECT_EQ(cards[s], "  ELS_NAME:TEE  ELM_TYPE: NBST   NELEM:     96");
  EXPECT_EQ(cards[s + 1], std::string(10, ' ') + "NREQS = 0   ANGLE:   0.0000E+00        LOCAL = Z");
  // Element 1 on section 1 and the nodes 1, 6, 7 of the first run.
  EXPECT_EQ(cards[s + 2], "      1  1       101    106    107  0.0000E+00");
}
