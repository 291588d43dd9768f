// Whole runs of an NBST, a TLBST and an RBST set whose data file asks for
// selective mass scaling of the set (a SELECT block after the kinematic
// conditions): the fibres are built on solid elements only, and the run
// stops with status 1, saying that the type of the set is not admissible
// (and not that the set was not found).
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(SelectRefusalRun, AShellSetOfAnotherTypeIsNotAdmissible) {
  const std::string select = "SELECTIVE_MASS_SCALING\nELSNAM = 'STRIP', BETA = 100, THLAY = 0.2\nEND_SELECT\n";
  for (const char* file : {"nbst_plate/strip.dat", "tlbst_input/job.dat", "rbst_results/steps.dat"}) {
    SCOPED_TRACE(file);
    std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/" + file);
    // after the kinematic conditions, or after the element set when the file has none
    const std::string after = data.find("END_KINEMATIC_CONDITIONS\n") != std::string::npos
                                  ? "END_KINEMATIC_CONDITIONS\n"
                                  : "END_ELEMENTS\nEND_SET\n";
    const std::size_t at = data.find(after);
    ASSERT_NE(at, std::string::npos);
    data.insert(at + after.size(), select);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data);
    const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
    EXPECT_EQ(r.status, 1) << r.screen;
    const std::string log = tk::slurp(dir.file("job.rep"));
    EXPECT_NE(log.find("SMS_INF: elm_type not admissible"), std::string::npos) << log;
  }
}
