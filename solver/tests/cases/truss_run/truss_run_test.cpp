// A plane model with a TRUSS set read from its data file: the element echo
// reaches the listing with the labels as read, and the run (and its data
// check) goes to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(TrussRun, TheSetIsListedAndTheRunEnds) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/truss_run/job.dat"));
  const std::vector<std::vector<std::string>> runs = {{"job.dat"}, {"job.dat", "CHK"}};
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.back());
    const tk::run_result run = tk::run_vosk(args, dir.path().string());
    const std::string rep = tk::slurp(dir.file("job.rep"));
    const std::string rsn = tk::slurp(dir.file("job.rsn"));
    EXPECT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rsn.find("    element  mat        node numbers  Prestress\n\n"
                       "          7    1        10        20  0.1000E+03\n"
                       "          8    1        20        30  0.0000E+00\n"),
              std::string::npos)
        << rsn;
  }
}
