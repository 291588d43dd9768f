// Checks shared by the whole-run cases of the thermo-mechanical solids
// (TSOLAG, TSSOLA) compressed into uniform yielding along x: a run whose
// histories hold the displacements with node 3 second (its x the face
// displacement u) and two requested Gauss points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

// The stress histories of the run in dir (the requests and the family's
// type in the header): at every output with a plastic strain ep = |ln(1 +
// u/10)| - 250/E of 1 % or more, both requested points are at the yield
// stress in uniaxial compression (the normal stresses summing to -250 in
// the element's axes, von Mises 250, within 1 %) and their plastic strain
// is ep within 2 %.
inline void expect_yield_histories(const tmpdir& dir, const std::vector<int>& requests, int family) {
  const results::history d = results::read_history(dir.file("job.@1.p11"));
  const results::solag_history h = results::read_solag_history(dir.file("job.@1.p21"));
  EXPECT_EQ(h.requests, requests);
  EXPECT_EQ(h.code, family);
  ASSERT_EQ(h.nvals, 9);
  const double sigma0 = 250.0, young = 210000.0;
  int checked = 0;
  for (std::size_t s = 0; s < h.times.size(); ++s) {
    SCOPED_TRACE(h.times[s]);
    std::size_t at = 0;
    while (at < d.times.size() && d.times[at] != h.times[s]) ++at;
    if (at == d.times.size()) continue;
    const double u = d.values[at][std::size_t(d.nvals)];  // node 3, x
    const double ep = std::abs(std::log(1.0 + u / 10.0)) - sigma0 / young;
    if (ep < 0.01) continue;
    ASSERT_EQ(h.points[s].size(), requests.size());
    for (const std::vector<double>& p : h.points[s]) {
      EXPECT_NEAR(p[0] + p[1] + p[2], -sigma0, 0.01 * sigma0);
      EXPECT_NEAR(p[7], sigma0, 0.01 * sigma0);
      EXPECT_NEAR(p[6], ep, 0.02 * ep);
      EXPECT_EQ(p[8], 0.0);
    }
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

// The compressed run dumped every 400 steps, stopped at its end-of-stage
// dump and restarted with RES from the dump before, on one thread: the
// histories, temperatures, results and the last dump are those of the
// uninterrupted run bit for bit.
inline void expect_restart_as_whole(const std::string& data) {
  const std::vector<std::string> words{"FRQ=-400", "CPU=1"};
  tmpdir whole, dir;
  spit(whole.file("job.dat"), data);
  const run_result run = run_vosk({"job.dat", "FRQ=-400", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data, words), "");
  for (const char* f : {"job.@1.p11", "job.@1.p70", "job.@1.p21", "job.@1.f16", "job.@1.f17"}) {
    SCOPED_TRACE(f);
    const std::string a = slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(slurp(dir.file(f)) == a);
  }
  std::string last = slurp(whole.file("job.@1.rsf"));
  ASSERT_FALSE(last.empty());
  last.pop_back();
  EXPECT_EQ(dump_differences(whole.file(last), dir.file(last)), std::vector<std::size_t>{});
}

}  // namespace vosk::testkit
