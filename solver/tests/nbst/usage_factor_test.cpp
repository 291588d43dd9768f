// Usage factors of NBST elements: the capacity table, the column envelopes
// at points worked out by hand from their segments, the per-step update
// with its check codes, and the history lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/outp_db.h"
#include "nbst/usage13.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

TEST(NbstUsage, SectionCapacities) {
  struct cap_case {
    int isec, secty;
    usage13_caps want;
  };
  const cap_case cases[] = {
      {5, 12, {}},
      {40, 13, {}},
      {0, 13, {}},
      {1, 13, {1, 2575100, 0, 0, 809600, 0, 0}},
      {20, 13, {1, 15450800, 0, 0, 4461900, 0, 0}},
      {21, 13, {2, 0, 75300, 128400, 0, 0, 0}},
      {33, 13, {2, 0, 1638900, 836300, 0, 0, 0}},
      {34, 13, {3, 0, 0, 0, 1561915, 0.6, 1}},
      {35, 13, {3, 0, 0, 0, 1661394, 0.7, 2}},
      {36, 13, {3, 0, 0, 0, 2878352, 1.0, 3}},
      {39, 13, {4, 5460417, 0, 0, 1239230, 0, 0}},
  };
  for (const cap_case& c : cases) {
    const usage13_caps got = usage13_capacities(c.isec, c.secty);
    EXPECT_EQ(got.usagetype, c.want.usagetype) << c.isec << " " << c.secty;
    EXPECT_EQ(got.rn, c.want.rn) << c.isec;
    EXPECT_EQ(got.rm, c.want.rm) << c.isec;
    EXPECT_EQ(got.rq, c.want.rq) << c.isec;
    EXPECT_EQ(got.rnxy, c.want.rnxy) << c.isec;
    EXPECT_EQ(got.edge, c.want.edge) << c.isec;
    EXPECT_EQ(got.envelopid, c.want.envelopid) << c.isec;
  }
}

TEST(NbstUsage, ColumnEnvelopes) {
  struct env_case {
    const char* what;
    int env;
    double p, m, want;
  };
  const env_case cases[] = {
      // Ray 1e9: the flat top segment, capacity 7500000.
      {"pure compression", 1, 7500000.0, 0.0, 1.0},
      {"pure compression, envelope 2", 2, 11900000.0, 0.0, 1.0},
      // Ray -1e9: no segment lies below it.
      {"pure tension", 1, -1000.0, 0.0, 0.0},
      {"no load", 1, 0.0, 1e-9, 0.0},
      // Ray 4 meets the segment P = 18100000 - 18 M: M = 18100000/22.
      {"compression and bending", 1, 2000000.0, 500000.0, 2000000.0 / (4.0 * 18100000.0 / 22.0)},
      // Ray -5 meets P = -3000000 + 4.28571 M.
      {"tension and bending", 1, -1000000.0, 200000.0, 9.28571 / 15.0},
      // Ray 0 on envelope 3 (any id beyond 2): the last segment,
      // M = 13000000/2.49042 at P = 0, the moment governs.
      {"bending alone", 7, 0.0, 1000000.0, 2.49042 / 13.0},
  };
  for (const env_case& c : cases) EXPECT_NEAR(usagecolumns(c.env, c.p, c.m), c.want, 1e-14) << c.what;
}

TEST(NbstUsage, UpdateKeepsTheLargestFactorAndItsCheck) {
  struct step_case {
    const char* what;
    int isec;
    double n11, n22, n12, m11, m22, q1, q2;
    double before;  // usage(1) before the step (usage(2) is 77)
    double u1, u2, after1, after2;
  };
  const double rn1 = 2575100, rnxy1 = 809600;
  const step_case cases[] = {
      {"type 1, u1 first", 1, 0.5 * rn1, -0.1, 0.7 * rnxy1, 9, 9, 9, 9, 0.0, 0.5, 0.7, 0.5, 1000.25},
      {"type 1, u2", 1, -0.4 * rn1, 0.0, -0.7 * rnxy1, 0, 0, 0, 0, 0.5, 0.4, 0.7, 0.7, 2000.25},
      {"type 1, neither", 1, 0.4 * rn1, 0.0, 0.3 * rnxy1, 0, 0, 0, 0, 0.5, 0.4, 0.3, 0.5, 77},
      {"type 2, moment", 21, 0, 0, 0, 1.0, -2.0 * 75300, 0.5 * 128400, 0, 0.0, 2.0, 0.5, 2.0, 3000.25},
      {"type 2, shear", 21, 0, 0, 0, 1.0, -2.0 * 75300, 0.0, -3.0 * 128400, 2.5, 2.0, 3.0, 3.0, 4000.25},
      // N22 has the larger magnitude and is negative (tension):
      // P = 0.6 N22 = -2000000, M = 500000, the ray -4 meets the last segment.
      {"type 3, column", 34, 1.5e6 / 0.6, -2e6 / 0.6, 0.0, -5e5 / 0.6, 1.0, 0, 0, 0.0, 8.28571 / 6.0, 0.0,
       8.28571 / 6.0, 5000.25},
      {"type 3, in-plane shear", 34, 0, 0, 2.0 * 1561915, 0, 0, 0, 0, 1.0, 0.0, 2.0, 2.0, 6000.25},
      {"type 4, normal", 37, 0, 3.0 * 2649796, 0, 0, 0, 0, 0, 0.0, 3.0, 0.0, 3.0, 7000.25},
      {"type 4, shear", 38, 0, 0, 0.9 * 1154700, 0, 0, 0, 0, 0.1, 0.0, 0.9, 0.9, 8000.25},
      {"no check", 40, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 0.3, 0.0, 0.0, 0.3, 77},
  };
  for (const step_case& c : cases) {
    fvec<double, 2> usage{{c.before, 77.0}};
    double u1 = -1, u2 = -1;
    usage13_update(usage13_capacities(c.isec, 13), c.n11, c.n22, c.n12, c.m11, c.m22, c.q1, c.q2, 0.25, u1, u2,
                   usage);
    EXPECT_NEAR(u1, c.u1, 1e-14) << c.what;
    EXPECT_NEAR(u2, c.u2, 1e-14) << c.what;
    EXPECT_NEAR(usage(1), c.after1, 1e-14) << c.what;
    EXPECT_EQ(usage(2), c.after2) << c.what;
  }

  // A fresh element at time 2.5: u1 = 0.5 is tested first; a later step
  // with u1 = 0.4, u2 = 0.7 takes u2.
  const usage13_caps cap = usage13_capacities(1, 13);
  fvec<double, 2> usage{};
  double u1, u2;
  usage13_update(cap, 0.5 * rn1, 0, 0.7 * rnxy1, 0, 0, 0, 0, 2.5, u1, u2, usage);
  EXPECT_NEAR(usage(1), 0.5, 1e-15);
  EXPECT_EQ(usage(2), 1002.5);
  usage13_update(cap, 0.4 * rn1, 0, 0.7 * rnxy1, 0, 0, 0, 0, 3.75, u1, u2, usage);
  EXPECT_NEAR(usage(1), 0.7, 1e-15);
  EXPECT_EQ(usage(2), 2003.75);
  // u1 equal to usage(1), u2 not above it: nothing changes.
  usage(1) = (0.4 * rn1) / rn1;
  usage13_update(cap, 0.4 * rn1, 0, 0.1 * rnxy1, 0, 0, 0, 0, 5.0, u1, u2, usage);
  EXPECT_EQ(u1, usage(1));
  EXPECT_EQ(usage(2), 2003.75);
}

TEST(NbstUsage, HistoryLines) {
  tk::reset_all();
  tk::tmpdir dir;
  name_db::input_path = dir.path().string();
  name_db::output = "job";
  outp_db::nrequ = 2;
  outp_db::nprqu = ivec(2);
  outp_db::nprqu(1) = 12, outp_db::nprqu(2) = 7;
  EXPECT_TRUE(usage13_requested(7));
  EXPECT_TRUE(usage13_requested(12));
  EXPECT_FALSE(usage13_requested(8));

  // An old file of that name is made anew at the first line of a run.
  tk::spit(dir.file("job.usg7"), "old\n");
  usage13_line(7, 2.5, 0.5, 0.7);
  usage13_line(12, 2.5, 0.25, 0.0);
  usage13_line(7, 3.0, 0.4, 0.75);
  fio::close_all();
  EXPECT_EQ(tk::lines_of(dir.file("job.usg7")),
            (std::vector<std::string>{fmt::ld(2.5, 0.5, 0.7), fmt::ld(3.0, 0.4, 0.75)}));
  EXPECT_EQ(tk::lines_of(dir.file("job.usg12")), (std::vector<std::string>{fmt::ld(2.5, 0.25, 0.0)}));
  tk::reset_all();
}

TEST(NbstUsage, FailedHistoryWriteStops) {
  tk::reset_all();
  tk::tmpdir dir;
  name_db::input_path = dir.file("missing");  // no such folder
  name_db::output = "job";
  EXPECT_THROW(usage13_line(7, 1.0, 0.0, 0.0), run_stopped);
  // Inside a parallel region the stop waits for the end of the region.
  bool thrown = false;
#pragma omp parallel num_threads(2)
  {
    try {
      usage13_line(7, 1.0, 0.0, 0.0);
    } catch (const run_stopped&) {
#pragma omp atomic write
      thrown = true;
    }
  }
  EXPECT_FALSE(thrown);
  EXPECT_THROW(usage13_pending_stop(), run_stopped);
  EXPECT_NO_THROW(usage13_pending_stop());
  tk::reset_all();
}
