// A data file with a six-node SHELT set (assumed membrane strain, one
// requested point, automatic nodal systems) and a three-shear-point set
// (QUAD, automatic nodal systems): both are read and echoed on the
// listing, their degrees of freedom are activated and both get their
// reference geometry; the data check ends normally.
#include <gtest/gtest.h>

#include <string>

#include "testkit/paths.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(SheltSets, BothFormulationsAreReadAndChecked) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/shelt_sets/two_sets.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string lst = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(run.status, 0) << run.screen << rep;
  for (const char* line : {
           "         Formulation type for this set ......... STYPE   =            2\n",
           "         1    1     1     2     3     4     5     6        0.0000\n",
           "      Quadratic approach for membrane behavior Selected\n",
           "      Automatic Evaluation of Local Nodal Systems Selected\n",
           "         2    1     2     7     3     8     9     5        0.0000\n",
       })
    EXPECT_NE(lst.find(line), std::string::npos) << line;
}
